/*
 * Checks how each host format exposes bypass. Under VST3, the host's bypass parameter must be the
 * plug-in's own Bypass parameter, and its value must reach the saved state. Under LV2, the test
 * runs all four combinations of the user's Bypass and the host's switch over a loud stereo tone.
 * The output must be unchanged whenever either one is on, while the saved and displayed Bypass
 * follow only the user's switch.
 */
#include "host/HostedPlugin.h"

#include <cmath>

using namespace host_testing;

namespace
{
constexpr double sampleRate = 44100.0;

// Loud enough that the compressor audibly changes it.
juce::AudioBuffer<float> loudTone()
{
    // Four channels match the stereo main input and stereo sidechain; clearing the buffer leaves
    // the sidechain silent.
    juce::AudioBuffer<float> signal (4, 22050);
    signal.clear();

    for (int i = 0; i < signal.getNumSamples(); ++i)
        for (int channel = 0; channel < 2; ++channel)
            signal.setSample (channel, i,
                              0.9f * std::sin (juce::MathConstants<float>::twoPi * 440.0f * static_cast<float> (i) /
                                               static_cast<float> (sampleRate)));

    return signal;
}

// The comparison is exact, sample by sample, over the output's channels, so with a stereo output
// only the main input is compared.
bool passesUnchanged (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& input)
{
    for (int channel = 0; channel < output.getNumChannels(); ++channel)
        for (int i = 0; i < output.getNumSamples(); ++i)
            if (output.getSample (channel, i) != input.getSample (channel, i))
                return false;

    return true;
}

double storedBypass (juce::AudioPluginInstance& plugin, Format format)
{
    // The instance's saved state is read, and the Bypass entry is looked up in the stored values.
    return storedParameterValues (format, hostStateOf (plugin))["kt_morvane_bypass_btn"];
}

// VST3 hosts bypass through the plug-in's own Bypass parameter.
TEST (HostedVst3Bypass, TheHostsBypassIsThePluginsBypass)
{
    auto plugin = loadPlugin (Format::vst3);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (sampleRate, 512);

    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass, findParameter (*plugin, Format::vst3, "kt_morvane_bypass_btn"));

    for (const auto on : {true, false})
    {
        bypass->setValueNotifyingHost (on ? 1.0f : 0.0f);
        // Changes are delivered before the state is read, so the saved value reflects the switch
        // just set.
        deliverChanges (*plugin);
        EXPECT_EQ (storedBypass (*plugin, Format::vst3), on ? 1.0 : 0.0);
    }
}

// LV2 hosts bypass through the plug-in's "enabled" port, beside its Bypass
// parameter: either one bypasses, and the host's switch leaves the user's
// Bypass as it was.
TEST (HostedLv2Bypass, TheHostsSwitchAndThePluginsBypassEachBypassOnTheirOwn)
{
    const auto input = loudTone();

    for (const auto userBypass : {false, true})
        for (const auto hostBypass : {false, true})
        {
            SCOPED_TRACE (juce::String ("Bypass ") + (userBypass ? "on" : "off") + ", host's switch " +
                          (hostBypass ? "on" : "off"));
            // A new instance for each combination keeps a bypass setting from carrying over into
            // the next one.
            auto plugin = loadPlugin (Format::lv2, sampleRate, 512);
            ASSERT_NE (plugin, nullptr);
            plugin->prepareToPlay (sampleRate, 512);

            auto* userSwitch = findParameter (*plugin, Format::lv2, "kt_morvane_bypass_btn");
            ASSERT_NE (userSwitch, nullptr);
            ASSERT_NE (plugin->getBypassParameter(), nullptr);
            // Under LV2, the host's switch and the user's Bypass must be two separate parameters.
            ASSERT_NE (plugin->getBypassParameter(), userSwitch);

            userSwitch->setValueNotifyingHost (userBypass ? 1.0f : 0.0f);
            plugin->getBypassParameter()->setValueNotifyingHost (hostBypass ? 1.0f : 0.0f);

            const auto output = processInBlocks (*plugin, input, 512, [] { return 512; });

            EXPECT_EQ (passesUnchanged (output, input), userBypass || hostBypass);
            EXPECT_EQ (storedBypass (*plugin, Format::lv2), userBypass ? 1.0 : 0.0);
            EXPECT_EQ (userSwitch->getValue(), userBypass ? 1.0f : 0.0f) << "what the host shows";
        }
}
} // namespace
