/*
 * Checks the plug-in's parameters as a host sees them, first in both formats and then in VST3
 * alone. It covers identifiers, names and default texts, the absence of extra parameters, and
 * whether typed texts and NaN values end up in the plug-in's stored state. For VST3 it also covers
 * parameter order and the names of the stepped values. parameterTable is the shared reference
 * list. SetUp gives every test a freshly loaded and prepared instance. Tests find parameters
 * through the host's identifiers and read results either from the host's parameter objects or from
 * the plug-in's own XML inside the host's saved state.
 */
#include "host/HostedPlugin.h"

#include <limits>
#include <set>
#include <stdexcept>

using namespace host_testing;

namespace
{
// Each row has two default texts because the VST3 host is checked against defaultText and the LV2
// host against lv2DefaultText. For Ratio that is "4:1" against "2".
struct ParameterRow
{
    const char* identifier;
    const char* name;
    const char* defaultText;    // as the plug-in shows it, and VST3 hosts with it
    const char* lv2DefaultText; // the real value, or the switch's state
};

// Every parameter in creation order: hosts store sessions and automation
// under these identifiers.
const ParameterRow parameterTable[] = {
    {"kt_morvane_infodump_btn", "InfoDump", "0", "0"},    {"kt_morvane_bypass_btn", "Bypass", "Off", "Off"},
    {"kt_morvane_phaseflip_btn", "Phase Flip", "0", "0"}, {"kt_morvane_os_btn", "OS SW", "0", "0"},
    {"kt_morvane_ostype_sldr", "OS Type", "0", "0"},      {"kt_morvane_sc_btn", "SC SW", "0", "0"},
    {"kt_morvane_attack_sldr", "Attack", "0.0", "0"},     {"kt_morvane_release_sldr", "Release", "0.0", "0"},
    {"kt_morvane_ratio_sldr", "Ratio", "4:1", "2"},       {"kt_morvane_in_sldr", "IN", "0.00 dB", "0"},
    {"kt_morvane_out_sldr", "Out", "0.00 dB", "0"},       {"kt_morvane_mix_sldr", "Mix", "0.0 %D", "0"},
    {"kt_morvane_schpf_freq_sldr", "Sc/HPF", "OFF", "0"}, {"kt_morvane_sub_btn", "Sub SW", "OFF", "0"},
    {"kt_morvane_hammer_btn", "Hammer SW", "OFF", "0"},
};

// HostedVst3Parameters reuses this fixture. A failed load stops the test inside SetUp, so test
// bodies may dereference plugin.
class HostedParameters : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        plugin = loadPlugin (GetParam());
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (44100.0, 512);
    }

    // This throws instead of returning null, so a missing parameter ends the test with its
    // identifier in the message rather than with a null dereference. GoogleTest reports the
    // exception as a failure.
    juce::AudioProcessorParameter& parameter (const juce::String& identifier)
    {
        auto* found = findParameter (*plugin, GetParam(), identifier);
        if (found == nullptr)
            throw std::runtime_error ("the host sees no parameter " + identifier.toStdString());
        return *found;
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

TEST_P (HostedParameters, ShowsTheFifteenParametersUnderTheirIdentifiersAndNames)
{
    for (const auto& row : parameterTable)
    {
        SCOPED_TRACE (row.identifier);
        auto& p = parameter (row.identifier);
        EXPECT_EQ (p.getName (1024), row.name);
        EXPECT_TRUE (p.isAutomatable());

        // VST3 hosts show the plug-in's own value text. LV2 shows the plain value or switch state.
        EXPECT_EQ (p.getCurrentValueAsText(), GetParam() == Format::vst3 ? row.defaultText : row.lv2DefaultText);
    }
}

TEST_P (HostedParameters, ShowNoParameterBeyondTheFifteenButTheFormatsOwnBypass)
{
    std::set<juce::AudioProcessorParameter*> known;
    for (const auto& row : parameterTable)
        known.insert (&parameter (row.identifier));

    // Distinct pointers are counted here: if two identifiers resolved to the same host parameter,
    // the set would hold fewer than fifteen.
    EXPECT_EQ (known.size(), std::size (parameterTable));

    for (auto* p : plugin->getParameters())
    {
        if (known.count (p) != 0)
            continue;

        // An LV2 host adds a switch for the plug-in's "enabled" port.
        const auto identifier = dynamic_cast<juce::HostedAudioProcessorParameter&> (*p).getParameterID();
        // Any other leftover parameter fails. Under VST3 that means every leftover parameter.
        EXPECT_TRUE (GetParam() == Format::lv2 && identifier == "sym:enabled") << identifier;
    }
}

TEST_P (HostedParameters, ValuesTypedIntoTheHostReachThePlugin)
{
    // Under LV2, enter types realValue as a number and ignores typed. Sc/HPF "130 Hz" stores 7.0
    // because 130 Hz is the eighth label (index 7) in the list that SteppedControlsNameEveryStep
    // checks.
    const Setting settings[] = {
        {"kt_morvane_ratio_sldr", "4:1", 4.0f}, // the leading number is the step
        {"kt_morvane_schpf_freq_sldr", "130 Hz", 7.0f}, {"kt_morvane_in_sldr", "-3.00 dB", -3.0f},
        {"kt_morvane_out_sldr", "12.5", 12.5f},         {"kt_morvane_attack_sldr", "-37.5", -37.5f},
        {"kt_morvane_release_sldr", "64.2", 64.2f},     {"kt_morvane_mix_sldr", "40 %D", 40.0f},
        {"kt_morvane_ostype_sldr", "2", 2.0f},          {"kt_morvane_sc_btn", "1", 1.0f},
        {"kt_morvane_hammer_btn", "1", 1.0f},
    };

    for (const auto& s : settings)
        enter (*plugin, GetParam(), s);

    deliverChanges (*plugin);
    // Values are read from the plug-in's own XML within the host's state, not from the host's
    // parameter objects, so they show what the plug-in itself stored.
    const auto stored = storedParameterValues (GetParam(), hostStateOf (*plugin));
    ASSERT_FALSE (stored.empty()) << "the plug-in's state is missing from the host's";

    for (const auto& s : settings)
    {
        // count comes before at because at would throw on a missing identifier.
        ASSERT_EQ (stored.count (s.identifier), 1u) << s.identifier;
        EXPECT_NEAR (stored.at (s.identifier), s.realValue, 1.0e-4) << s.identifier;
    }
}

// A host may hand over nan as a parameter's value (an LV2 host also when the
// user types "nan"): the parameter stays where it was.
TEST_P (HostedParameters, ANanFromTheHostLeavesTheValue)
{
    // Every value here differs from its parameter's default, so "left unchanged" can be told apart
    // from a reset.
    const Setting settings[] = {
        {"kt_morvane_in_sldr", "-3.5", -3.5f},
        {"kt_morvane_mix_sldr", "40", 40.0f},
        {"kt_morvane_attack_sldr", "-37.5", -37.5f},
        {"kt_morvane_ratio_sldr", "3", 3.0f},
        {"kt_morvane_sc_btn", "1", 1.0f},
    };

    for (const auto& s : settings)
        enter (*plugin, GetParam(), s);
    deliverChanges (*plugin);

    // NaN is handed over as the normalised value directly, with no text parsing involved.
    for (const auto& s : settings)
        parameter (s.identifier).setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
    deliverChanges (*plugin);

    // operator[] is used here, so a missing identifier reads as 0.0. None of the expected values
    // is 0, so that case fails the comparison instead of throwing.
    auto stored = storedParameterValues (GetParam(), hostStateOf (*plugin));
    for (const auto& s : settings)
        EXPECT_NEAR (stored[s.identifier], s.realValue, 1.0e-4) << s.identifier;
}

// Each test runs once per format, and the test name carries VST3 or LV2.
INSTANTIATE_TEST_SUITE_P (Formats, HostedParameters, bothFormats, FormatName{});

//==============================================================================
// What only VST3 carries to the host: the parameters' order and the plug-in's
// value texts.
class HostedVst3Parameters : public HostedParameters
{
};

// The host's parameter at index i must be the very object found for row i. The size assertion
// first keeps index within the table.
TEST_P (HostedVst3Parameters, HostsAddressThemInCreationOrder)
{
    const auto& parameters = plugin->getParameters();
    ASSERT_EQ (parameters.size(), static_cast<int> (std::size (parameterTable)));

    for (int index = 0; index < parameters.size(); ++index)
        EXPECT_EQ (parameters[index], &parameter (parameterTable[index].identifier)) << index;
}

TEST_P (HostedVst3Parameters, TypedTextsReadBackAsThePluginShowsThem)
{
    // Each case is an identifier, the typed text and the text expected afterwards. For Sc/HPF a
    // number snaps to a label: 22 gives 20 Hz, and 1000 gives the top label, 350 Hz.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"kt_morvane_ratio_sldr", "4:1", "10:1"}, // step 4
        {"kt_morvane_ratio_sldr", "0", "1.5:1"},
        {"kt_morvane_schpf_freq_sldr", "25", "20 Hz"}, // tie: the lower label
        {"kt_morvane_schpf_freq_sldr", "22", "20 Hz"},
        {"kt_morvane_schpf_freq_sldr", "1000", "350 Hz"},
        {"kt_morvane_schpf_freq_sldr", "OFF", "OFF"},
        {"kt_morvane_in_sldr", "-3.00 dB", "-3.00 dB"},
        {"kt_morvane_in_sldr", "-3.46", "-3.46 dB"},
        {"kt_morvane_out_sldr", "-24", "-24.00 dB"},
        {"kt_morvane_out_sldr", "99", "24.00 dB"}, // clamped to the range
        {"kt_morvane_attack_sldr", "-37.5", "-37.5"},
        {"kt_morvane_release_sldr", "100", "100.0"},
        {"kt_morvane_mix_sldr", "50", "50.0 %D"},
        {"kt_morvane_sub_btn", "1", "ON"},
        {"kt_morvane_sub_btn", "ON", "OFF"}, // only a number switches it
        {"kt_morvane_ostype_sldr", "1", "1"},
        {"kt_morvane_bypass_btn", "On", "On"},
    };

    // All cases share one instance and run in table order. Each case checks only the text just
    // set.
    for (const auto& [identifier, typed, shown] : cases)
    {
        auto& p = parameter (identifier);
        setFromText (p, typed);
        EXPECT_EQ (p.getCurrentValueAsText(), shown) << identifier << " typed " << typed;
    }
}

// "nan" typed into a host leaves the parameter where it was; an infinity
// takes it to the nearer limit. Nothing that is no finite number reaches the
// plug-in's values or its state.
TEST_P (HostedVst3Parameters, TextsThatAreNoFiniteNumberLeaveTheValueOrGoToTheLimit)
{
    // value is what typedFirst stores, and minimum and maximum are the stored limits. For Sc/HPF,
    // "70" stores step 5 of the range 0 to 9.
    struct Row
    {
        const char* identifier;
        const char* typedFirst;
        double value, minimum, maximum;
    };
    const Row rows[] = {
        {"kt_morvane_in_sldr", "-3.5", -3.5, -24, 24},
        {"kt_morvane_out_sldr", "6", 6, -24, 24},
        {"kt_morvane_mix_sldr", "40", 40, 0, 100},
        {"kt_morvane_attack_sldr", "-37.5", -37.5, -100, 100},
        {"kt_morvane_release_sldr", "64.2", 64.2, -100, 100},
        {"kt_morvane_ratio_sldr", "3", 3, 0, 6},
        {"kt_morvane_ostype_sldr", "1", 1, 0, 2},
        {"kt_morvane_phaseflip_btn", "1", 1, 0, 1},
        {"kt_morvane_os_btn", "1", 1, 0, 1},
        {"kt_morvane_sc_btn", "1", 1, 0, 1},
        {"kt_morvane_sub_btn", "1", 1, 0, 1},
        {"kt_morvane_hammer_btn", "1", 1, 0, 1},
        {"kt_morvane_infodump_btn", "1", 1, 0, 1},
        {"kt_morvane_schpf_freq_sldr", "70", 5, 0, 9},
    };
    // Says which of a row's three numbers the stored value must equal after the text.
    enum class Expected
    {
        unchanged,
        minimum,
        maximum
    };
    // 1e39 lies beyond the largest float and is expected to reach the maximum, as "inf" does. Unit
    // suffixes such as " dB" and " %D" ride along with the special values.
    const std::pair<const char*, Expected> texts[] = {
        {"nan", Expected::unchanged},    {"NaN dB", Expected::unchanged}, {"-nan", Expected::unchanged},
        {"inf", Expected::maximum},      {"-inf", Expected::minimum},     {"1e39", Expected::maximum},
        {"-1e39 %D", Expected::minimum},
    };

    // Before every text, each row is reset to its first value. An "unchanged" result therefore
    // cannot be left over from the previous text.
    for (const auto& [text, expected] : texts)
    {
        for (const auto& row : rows)
            setFromText (parameter (row.identifier), row.typedFirst);
        deliverChanges (*plugin);

        for (const auto& row : rows)
            setFromText (parameter (row.identifier), text);
        deliverChanges (*plugin);

        auto stored = storedParameterValues (GetParam(), hostStateOf (*plugin));
        for (const auto& row : rows)
        {
            // For Mix, "nan" expects 40, "-inf" expects 0 and "inf" expects 100.
            const auto wanted = expected == Expected::unchanged ? row.value
                                : expected == Expected::minimum ? row.minimum
                                                                : row.maximum;
            EXPECT_NEAR (stored[row.identifier], wanted, 1.0e-4) << row.identifier << " typed " << text;
        }
    }
}

TEST_P (HostedVst3Parameters, SteppedControlsNameEveryStep)
{
    const std::pair<const char*, juce::StringArray> steppedTexts[] = {
        {"kt_morvane_ratio_sldr", {"1.5:1", "2.5:1", "4:1", "7:1", "10:1", "20:1", "40:1"}},
        {"kt_morvane_schpf_freq_sldr",
         {"OFF", "10 Hz", "20 Hz", "30 Hz", "50 Hz", "70 Hz", "80 Hz", "130 Hz", "220 Hz", "350 Hz"}},
    };

    for (const auto& [identifier, texts] : steppedTexts)
    {
        auto& p = parameter (identifier);
        // Step i has the normalised value i / (n - 1). Among the ten Sc/HPF labels, step 7 is 7/9,
        // about 0.778, and must show "130 Hz".
        const auto lastStep = static_cast<float> (texts.size() - 1);

        for (int step = 0; step < texts.size(); ++step)
            EXPECT_EQ (p.getText (static_cast<float> (step) / lastStep, 1024), texts[step])
                << identifier << " step " << step;
    }
}

// These tests run under VST3 only, since they check the order and value texts that only VST3
// carries to the host.
INSTANTIATE_TEST_SUITE_P (Formats, HostedVst3Parameters, ::testing::Values (Format::vst3), FormatName{});
} // namespace
