#include "support/ProcessorTesting.h"

#include "processor/StateBytes.h"

#include <chrono>
#include <string>
#include <vector>

// Mutation fuzzing of the state restore: bytes derived from real states by
// random edits, hostile tokens and broken framing. Whatever the bytes, the
// restore must not crash, must leave every parameter a finite value in its
// range, and must either change nothing or leave a state of this plug-in that
// saves and restores to itself.
//
// Environment: MORVANE_FUZZ_SECONDS runs for that long (seed from the clock,
// printed); otherwise MORVANE_FUZZ_ITERATIONS runs (default 2000) from
// MORVANE_FUZZ_SEED (default 1).

using namespace testing_support;

namespace
{
juce::int64 environmentNumber (const char* name, juce::int64 fallback)
{
    const auto text = juce::SystemStats::getEnvironmentVariable (name, {});
    return text.isEmpty() ? fallback : text.getLargeIntValue();
}

const std::vector<std::string> hostileTokens = {
    "<",
    ">",
    "/>",
    "</",
    "<a>",
    "</a>",
    "<MRVN>",
    "</MRVN>",
    "<mrvn/>",
    "<PARAM",
    "<EXTRA",
    " id=\"kt_morvane_attack_sldr\"",
    " value=\"",
    "\"",
    "'",
    "=",
    "&",
    "&#",
    "&#x",
    "&#x;",
    "&#0;",
    "&#1114112;",
    "&#xD800;",
    "&amp;",
    "&lt;",
    "&unknown;",
    "<!--",
    "-->",
    "<![CDATA[",
    "]]>",
    "<!DOCTYPE a [<!ENTITY e \"&e;&e;\">]>",
    "<?",
    "?>",
    "<?xml version=\"1.0\"?>",
    "\xc3",
    "\xf0\x9f",
    "\xff",
    "\x80",
    std::string (1, '\0'),
    "nan",
    "inf",
    "-inf",
    "1e39",
    "e4699999999",
    "e-4699999999",
    "e+0000000000000001",
    "-0",
    "1e-45",
    "   ",
    "\r\n",
    "\t",
    "kt_morvane_ratio_sldr",
    "kt_morvane_width",
    "<PARAM id=\"kt_morvane_mix_sldr\" value=\"nan\"/>",
};

class StateMutator
{
public:
    explicit StateMutator (juce::int64 seed) : random (seed) {}

    void addSeed (std::string text)
    {
        if (corpus.size() < 64)
            corpus.push_back (std::move (text));
        else
            corpus[static_cast<size_t> (random.nextInt (static_cast<int> (corpus.size())))] = std::move (text);
    }

    juce::MemoryBlock next()
    {
        if (random.nextInt (50) == 0)
            return randomBytes();

        auto text = corpus[static_cast<size_t> (random.nextInt (static_cast<int> (corpus.size())))];
        for (int edits = 1 + random.nextInt (4); --edits >= 0;)
            mutate (text);

        lastText = text;
        return frame (text);
    }

    const std::string& lastMutatedText() const { return lastText; }

private:
    size_t position (const std::string& text)
    {
        return static_cast<size_t> (random.nextInt (static_cast<int> (text.size()) + 1));
    }

    void mutate (std::string& text)
    {
        switch (random.nextInt (9))
        {
        case 0: // flip a bit
            if (!text.empty())
                text[position (text) % text.size()] ^= static_cast<char> (1 << random.nextInt (8));
            break;
        case 1: // a hostile token
            text.insert (position (text),
                         hostileTokens[static_cast<size_t> (random.nextInt (static_cast<int> (hostileTokens.size())))]);
            break;
        case 2: // delete a range
        {
            const auto start = position (text);
            text.erase (start, static_cast<size_t> (random.nextInt (64)));
            break;
        }
        case 3: // repeat a range, which nests or multiplies elements
        {
            const auto start = position (text);
            const auto piece = text.substr (start, static_cast<size_t> (1 + random.nextInt (48)));
            for (int copies = 1 + random.nextInt (random.nextBool() ? 4 : 400); --copies >= 0;)
                text.insert (start, piece);
            break;
        }
        case 4: // truncate
            text.resize (position (text));
            break;
        case 5: // an odd number where a number was
        {
            const auto at = text.find ("value=\"", position (text) / 2);
            if (at != std::string::npos)
            {
                const std::vector<const char*> numbers = {"nan",   "-inf",        "1e39",  "",    "0x10",
                                                          "7e-46", "99999999999", "-1e30", " 5 ", "1e-4699999999"};
                text.insert (at + 7, numbers[static_cast<size_t> (random.nextInt (static_cast<int> (numbers.size())))]);
            }
            break;
        }
        case 6: // splice another state in
        {
            const auto& other = corpus[static_cast<size_t> (random.nextInt (static_cast<int> (corpus.size())))];
            text = text.substr (0, position (text)) +
                   other.substr (static_cast<size_t> (random.nextInt (static_cast<int> (other.size()) + 1)));
            break;
        }
        case 7: // many different attribute names, around the most a state may use
        {
            std::string names;
            for (int count = random.nextInt (80), i = 0; i < count; ++i)
                names += " n" + std::to_string (random.nextInt (1000)) + "=\"1\"";
            const auto at = text.find ("/>", position (text) / 2);
            text.insert (at != std::string::npos ? at : position (text), names);
            break;
        }
        default: // change the letter case of the root or a tag
        {
            const auto at = text.find ('<', position (text));
            if (at != std::string::npos && at + 1 < text.size())
                text[at + 1] = static_cast<char> (text[at + 1] ^ 0x20);
            break;
        }
        }
    }

    juce::MemoryBlock frame (const std::string& text)
    {
        auto length = static_cast<juce::uint32> (text.size());

        switch (random.nextInt (10))
        {
        case 0:
            length = static_cast<juce::uint32> (random.nextInt());
            break;
        case 1:
            length += static_cast<juce::uint32> (random.nextInt (9) - 4);
            break;
        case 2:
            length = random.nextBool() ? 0u : 0xffffffffu;
            break;
        default:
            break;
        }

        auto bytes = stateBytes (text, length);

        if (random.nextInt (10) == 0)
            bytes.setSize (static_cast<size_t> (random.nextInt (static_cast<int> (bytes.getSize()) + 1)));
        if (random.nextInt (20) == 0 && bytes.getSize() > 0)
            static_cast<char*> (bytes.getData())[random.nextInt (juce::jmin (4, static_cast<int> (bytes.getSize())))] ^=
                1;

        return bytes;
    }

    juce::MemoryBlock randomBytes()
    {
        juce::MemoryBlock bytes (static_cast<size_t> (random.nextInt (200)));
        random.fillBitsRandomly (bytes.getData(), bytes.getSize());
        return bytes;
    }

    juce::Random random;
    std::vector<std::string> corpus;
    std::string lastText;
};

void expectUsableParameters (PluginProcessor& processor)
{
    for (const auto& identifier : processor.parameterIDs)
    {
        const auto value = processor.valueTreeState.getRawParameterValue (identifier)->load();
        const auto& range = parameter (processor, identifier).getNormalisableRange();

        ASSERT_TRUE (std::isfinite (value)) << identifier;
        ASSERT_GE (value, range.start) << identifier;
        ASSERT_LE (value, range.end) << identifier;
    }

    ASSERT_EQ (processor.attackValue.get(), realValue (processor, pAttackSldr));
    ASSERT_EQ (processor.mixValue.get(), realValue (processor, pMixSldr));
    ASSERT_EQ (processor.ratioValue.get(), realValue (processor, pRatioSldr));
}

std::string textOf (const juce::MemoryBlock& bytes)
{
    return xmlTextOf (bytes).toStdString();
}

// Exponents too long for an int, in values that are otherwise plain numbers:
// built with the undefined-behaviour checks, a reader that overflows fails here
// whatever the seed.
TEST (StateFuzz, LongExponentsAreReadWithoutOverflow)
{
    FreshSharedDocuments documents;
    PluginProcessor processor;

    for (const auto* value : {"1e-4699999999", "-1.25e+0000000000001", "1e4699999999", "5e-99999999999999999999"})
    {
        for (const auto* tag : {"PARAM", "EXTRA"})
        {
            restore (processor, stateBytes ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <MRVN><" + juce::String (tag) +
                                            " id=\"" + pAttackSldr + "\" value=\"" + value + "\"/></MRVN>"));
            expectUsableParameters (processor);
        }
    }
}

TEST (StateFuzz, AnyBytesLeaveAUsableStateOrNoChange)
{
    FreshSharedDocuments documents;
    PluginProcessor processor;

    const auto seconds = environmentNumber ("MORVANE_FUZZ_SECONDS", 0);
    const auto iterations = environmentNumber ("MORVANE_FUZZ_ITERATIONS", 2000);
    const auto seed = environmentNumber ("MORVANE_FUZZ_SEED", seconds > 0 ? juce::Time::currentTimeMillis() : 1);
    std::cout << "state fuzz seed " << seed << std::endl;

    StateMutator mutator (seed);
    const auto base = stateOf (processor);
    mutator.addSeed (textOf (base));

    setRealValue (processor, pAttackSldr, -42.5f);
    setRealValue (processor, pInSldr, 12.25f);
    processor.setEXTRAState (2, Globals::pThemeBtn, Globals::pEXTRATree);
    processor.setEXTRAState ("Folder/Preset", Globals::pPresetName, Globals::pEXTRATree);
    mutator.addSeed (textOf (stateOf (processor)));

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (seconds);
    juce::int64 done = 0;

    while (seconds > 0 ? std::chrono::steady_clock::now() < deadline : done < iterations)
    {
        if (++done % 64 == 0)
            restore (processor, base);

        const auto before = stateOf (processor);
        const auto bytes = mutator.next();
        restore (processor, bytes);

        expectUsableParameters (processor);
        const auto after = stateOf (processor);

        if (after != before)
        {
            ASSERT_TRUE (processor.valueTreeState.state.getType().toString().equalsIgnoreCase ("MRVN"));
            ASSERT_NE (StateBytes::read (after.getData(), static_cast<int> (after.getSize())), nullptr)
                << "the saved state is refused:\n"
                << textOf (after) << "\ninput: " << mutator.lastMutatedText();
            restore (processor, after);
            ASSERT_EQ (stateOf (processor), after)
                << "restoring the saved state changed it:\n"
                << textOf (after) << "\nbecame\n"
                << textOf (stateOf (processor)) << "\ninput: " << mutator.lastMutatedText();
            mutator.addSeed (mutator.lastMutatedText());
        }

        if (HasFatalFailure())
        {
            ADD_FAILURE() << "seed " << seed << ", iteration " << done << ", input: " << mutator.lastMutatedText();
            return;
        }
    }

    std::cout << "state fuzz ran " << done << " inputs" << std::endl;
}
} // namespace
