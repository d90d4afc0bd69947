#include "fuzz/FuzzRun.h"
#include "fuzz/TextMutator.h"
#include "support/ProcessorTesting.h"

#include "processor/StateBytes.h"

#include <string>
#include <vector>

// Mutation fuzzing of the state restore: bytes derived from real states by
// random edits, hostile tokens and broken framing. Whatever the bytes, the
// restore must not crash, must leave every parameter a finite value in its
// range, and must either change nothing or leave a state of this plug-in that
// saves and restores to itself.
//
// Environment: as any fuzz run (fuzz/FuzzRun.h).

using namespace testing_support;

namespace
{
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

    fuzzing::FuzzRun run ("state");

    fuzzing::TextMutator mutator (run.seedUsed());
    const auto base = stateOf (processor);
    mutator.addSeed (textOf (base));

    setRealValue (processor, pAttackSldr, -42.5f);
    setRealValue (processor, pInSldr, 12.25f);
    processor.setEXTRAState (2, Globals::pThemeBtn, Globals::pEXTRATree);
    processor.setEXTRAState ("Folder/Preset", Globals::pPresetName, Globals::pEXTRATree);
    mutator.addSeed (textOf (stateOf (processor)));

    while (run.next())
    {
        if (run.inputs() % 64 == 0)
            restore (processor, base);

        const auto before = stateOf (processor);
        const auto bytes = mutator.nextState();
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
            ADD_FAILURE() << "seed " << run.seedUsed() << ", iteration " << run.inputs()
                          << ", input: " << mutator.lastMutatedText();
            return;
        }
    }
}
} // namespace
