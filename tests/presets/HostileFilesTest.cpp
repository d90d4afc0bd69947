/*
 * Feeds damaged XML into four readers: the favourites settings file, a preset load, the Default
 * preset read when a processor is constructed, and a host state restore. Each case in hostileCases
 * builds its text from a Document, a root element plus one entry whose value is replaced, so one
 * set of cases serves both the settings format and the processor state format. Each read runs in a
 * lambda inside ChildProcessCheck. It returns an empty string on success, or the failures it found
 * followed by what playsThrough reports about the processor's sound. Tests that write a file then
 * check in the parent that its bytes are unchanged.
 */
#include "PresetPanelFixture.h"

#include "support/ChildProcessCheck.h"
#include "support/HostileXml.h"

#include <cmath>
#include <functional>
#include <string>

#include <sys/stat.h>

// Damaged or hostile XML where the plug-in reads it from outside: the
// favourites' settings file, a preset, the Default preset at start and a
// host's state. Each is read in a child process with a time limit, so a read
// that crashes, runs away or blocks fails its row instead of the test run.
namespace
{
using testing_support::ChildProcessCheck;
using testing_support::repeated;

const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Prefixes the FF FE byte order mark and follows each byte with a zero byte, so "<a>" becomes FF
// FE 3C 00 61 00 3E 00; this is UTF-16 only for ASCII input.
std::string utf16 (const std::string& ascii)
{
    std::string result = "\xff\xfe";
    for (const auto c : ascii)
        result += std::string ({c, '\0'});
    return result;
}

// What a file of ours holds: its root element and one entry of it, whose
// value the hostile documents replace.
struct Document
{
    std::string root;
    std::function<std::string (const std::string& value)> entry;

    // A well-formed document whose one entry holds "1.0".
    std::string valid() const { return declaration + "<" + root + ">" + entry ("1.0") + "</" + root + ">"; }
    // No declaration is added, so each case decides whether to begin with one.
    std::string around (const std::string& inner) const { return "<" + root + ">" + inner + "</" + root + ">"; }
};

struct HostileCase
{
    const char* name;
    // The text, given the document and the name of a FIFO beside the file.
    std::function<std::string (const Document&, const std::string& fifo)> text;
};

// Lets GoogleTest print a case by its name instead of by its bytes.
void PrintTo (const HostileCase& hostileCase, std::ostream* os)
{
    *os << hostileCase.name;
}

const HostileCase hostileCases[] = {
    {"instructionThenText", [] (const Document& d, const std::string&) { return d.around ("<?p?>x"); }},
    {"entityThroughItself", [] (const Document& d, const std::string&)
     { return "<!DOCTYPE " + d.root + " [<!ENTITY e \"&e;\">]>" + d.around (d.entry ("&e;")); }},
    {"billionLaughs",
     [] (const Document& d, const std::string&)
     {
         return "<!DOCTYPE " + d.root + " [" + testing_support::billionLaughsEntities ('j') + "]>" +
                d.around (d.entry ("&j;"));
     }},
    {"fortyThousandLevels", [] (const Document& d, const std::string&)
     { return declaration + d.around (repeated ("<a>", 40000) + repeated ("</a>", 40000)); }},
    {"externalEndlessFile", [] (const Document& d, const std::string&)
     { return "<!DOCTYPE " + d.root + " SYSTEM \"/dev/zero\">" + d.around (d.entry ("&e;")); }},
    {"externalFifo", [] (const Document& d, const std::string& fifo)
     { return "<!DOCTYPE " + d.root + " SYSTEM \"" + fifo + "\">" + d.around (d.entry ("&e;")); }},
    {"invalidUtf8",
     [] (const Document& d, const std::string&) { return declaration + d.around (d.entry ("\x80 caf\xe9")); }},
    {"cutReference",
     [] (const Document& d, const std::string&)
     {
         // Cut just after "&#x", so the file ends inside a character reference.
         const auto whole = declaration + d.around (d.entry ("&#x20AC;"));
         return whole.substr (0, whole.find ("&#x") + 3);
     }},
    {"utf16", [] (const Document& d, const std::string&) { return utf16 (d.valid()); }},
    {"truncated", [] (const Document& d, const std::string&) { return d.valid().substr (0, d.valid().size() / 2); }},
};

// The settings file holds the favourites list as one VALUE entry named favoritePresets.
const Document favourites{"PROPERTIES", [] (const std::string& value)
                          { return "<VALUE name=\"favoritePresets\" val=\"" + value + "\"/>"; }};

// A state names the attack parameter by its id, so a successful read would show as a changed
// attack value.
const Document state{"MRVN", [] (const std::string& value)
                     { return "<PARAM id=\"" + pAttackSldr.toStdString() + "\" value=\"" + value + "\"/>"; }};

juce::MemoryBlock blockOf (const std::string& text)
{
    // A byte copy of the text, to compare against what is on disk.
    return {text.data(), text.size()};
}

// A block of music through the processor comes out finite and not silent.
std::string playsThrough (PluginProcessor& processor)
{
    // 256 samples at 48 kHz, each channel filled with a 0.25-amplitude sine advancing 0.05 rad per
    // sample, sized for the larger of the input and output channel counts.
    processor.prepareToPlay (48000.0, 256);
    const int channels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, 256);
    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (channel, i, 0.25f * std::sin (0.05f * (float)i));

    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    processor.releaseResources();

    float peak = 0.0f;
    // Only output channels are scanned. A single non-finite sample fails at once, and a peak of
    // exactly 0 counts as silence.
    for (int channel = 0; channel < processor.getTotalNumOutputChannels(); ++channel)
        for (int i = 0; i < 256; ++i)
        {
            const auto sample = buffer.getSample (channel, i);
            if (!std::isfinite (sample))
                return "the processor gave a sample that is not finite; ";
            peak = juce::jmax (peak, std::abs (sample));
        }
    return peak > 0.0f ? "" : "the processor gave silence; ";
}

class HostileFiles : public PresetPanelTest, public ::testing::WithParamInterface<HostileCase>
{
protected:
    // The hostile text of this row for the document, with its FIFO beside
    // the file it is written to.
    std::string hostileText (const Document& document, const juce::File& besideFile)
    {
        // The FIFO is created only if it is absent, so later rows reuse it. Cases receive the bare
        // name "fifo", not its full path.
        const auto besideFifo = besideFile.getSiblingFile ("fifo");
        if (!besideFifo.exists())
            ::mkfifo (besideFifo.getFullPathName().toRawUTF8(), 0644);
        return GetParam().text (document, "fifo");
    }

    juce::File settingsFile() const
    {
        return configFolder.get().getChildFile ("Kestrune").getChildFile ("Morvane_Presets.settings");
    }

    // Runs the read in a child process that must finish within the limit
    // and report no failure.
    static void expectPromptAndSound (const std::function<std::string()>& read)
    {
        // The child has a limit of 30. Passing needs both a finished child and an empty report.
        const auto result = ChildProcessCheck (read, 30).wait();
        EXPECT_TRUE (result.finished) << result.report;
        EXPECT_EQ (result.report, "");
    }
};

TEST_P (HostileFiles, FavouritesStayInMemoryAndTheFileAsItWas)
{
    // The file is written before MPresetManager is constructed, so the constructor is the reader
    // under test.
    const auto file = settingsFile();
    file.getParentDirectory().createDirectory();
    const auto text = hostileText (favourites, file);
    ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));
    const auto bass = writePreset (presets(), "Bass", 3.0f);

    expectPromptAndSound (
        [&]
        {
            std::string failures;
            MPresetManager browser (*processor);
            if (!browser.presetListModel.favoritePaths.isEmpty())
                failures += "favourites were read from it; ";
            // Starring a preset after the damaged read must still work in memory; the parent then
            // checks that the file keeps its damaged bytes.
            browser.presetListModel.setFavorite (bass);
            if (browser.presetListModel.favoritePaths != juce::StringArray (bass.getFullPathName()))
                failures += "the star was not kept in memory; ";
            return failures + playsThrough (*processor);
        });

    EXPECT_EQ (bytesOf (file), blockOf (text)) << "the file was written over";
}

TEST_P (HostileFiles, APresetLoadChangesNoParameter)
{
    const auto file = presetIn (presets(), "Hostile");
    const auto bytes = testing_support::stateBytes (hostileText (state, file));
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    // The attack value is read in the parent before the load, and the child compares against it.
    const auto attack = attackNow();

    expectPromptAndSound (
        [&]
        {
            panel->loadPresetIntoProcessor (file);
            return std::string (attackNow() != attack ? "the preset changed the attack; " : "") +
                   playsThrough (*processor);
        });

    EXPECT_EQ (bytesOf (file), bytes);
}

TEST_P (HostileFiles, ADefaultPresetLetsTheProcessorStart)
{
    // Named Default so a processor reads it when constructed; that construction happens inside the
    // child.
    const auto file = presetIn (presets(), "Default");
    const auto bytes = testing_support::stateBytes (hostileText (state, file));
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    expectPromptAndSound (
        [&]
        {
            PluginProcessor started;
            auto& attack = testing_support::parameter (started, pAttackSldr);
            return std::string (attack.getValue() != attack.getDefaultValue() ? "the attack is not its default; "
                                                                              : "") +
                   playsThrough (started);
        });

    EXPECT_EQ (bytesOf (file), bytes);
}

TEST_P (HostileFiles, AHostStateChangesNothing)
{
    // This text is never written to disk; its FIFO still goes into homeFolder, and the bytes go
    // straight to restore.
    const auto bytes = testing_support::stateBytes (hostileText (state, homeFolder.get().getChildFile ("state")));
    const auto before = testing_support::stateOf (*processor);

    expectPromptAndSound (
        [&]
        {
            testing_support::restore (*processor, bytes);
            return std::string (testing_support::stateOf (*processor) != before ? "the state changed; " : "") +
                   playsThrough (*processor);
        });
}

// Rows are named after their case, so a failing row says which text broke it.
INSTANTIATE_TEST_SUITE_P (Cases, HostileFiles, ::testing::ValuesIn (hostileCases),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
