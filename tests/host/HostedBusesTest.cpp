/*
 * Checks the buses the plug-in declares under each host format and which layouts it lets a host
 * set. The fixture loads a new instance for every test. One test reads the declared buses. Another
 * proposes layouts and expects VST3 to take the mono and bus-off variants, while LV2 takes only
 * its declared stereo layout. A third processes a test signal in every layout the host manages to
 * set and expects audible, finite output on every main output channel.
 */
#include "host/HostedPlugin.h"

using namespace host_testing;

namespace
{
class HostedBuses : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        // When loading fails, the assertion in SetUp stops the test before the body uses the null
        // instance.
        plugin = loadPlugin (GetParam());
        ASSERT_NE (plugin, nullptr);
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

TEST_P (HostedBuses, ShowStereoMainBusesAndAnEnabledStereoSidechain)
{
    ASSERT_EQ (plugin->getBusCount (true), 2);
    ASSERT_EQ (plugin->getBusCount (false), 1);

    // The expected order is the main input first, then the sidechain, then the single output; the
    // indices stay within the counts asserted above.
    const std::tuple<bool, int, const char*> buses[] = {
        {true, 0, "Input"}, {true, 1, "sidechain"}, {false, 0, "Output"}};

    for (const auto& [isInput, index, name] : buses)
    {
        const auto* bus = plugin->getBus (isInput, index);
        EXPECT_EQ (bus->getName(), name);
        EXPECT_EQ (bus->getCurrentLayout(), juce::AudioChannelSet::stereo()) << bus->getName();
        EXPECT_TRUE (bus->isEnabled()) << bus->getName();
    }

    // Two enabled stereo input buses give four input channels.
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 4);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
}

juce::AudioProcessor::BusesLayout layoutOf (juce::AudioChannelSet main, juce::AudioChannelSet sidechain,
                                            juce::AudioChannelSet output)
{
    juce::AudioProcessor::BusesLayout layout;
    // The main input is added first so that it takes bus index 0 and the sidechain takes index 1,
    // the same order the plug-in declares.
    layout.inputBuses.add (main, sidechain);
    layout.outputBuses.add (output);
    return layout;
}

TEST_P (HostedBuses, LetTheHostSetUpOnlyTheLayoutsThePluginTakes)
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto off = juce::AudioChannelSet::disabled();

    struct Case
    {
        const char* description;
        juce::AudioProcessor::BusesLayout layout;
        bool vst3Accepts;
        bool lv2Accepts; // LV2 ports are fixed: only the declared layout
    };

    const Case cases[] = {
        {"stereo, stereo sidechain", layoutOf (stereo, stereo, stereo), true, true},
        {"stereo, mono sidechain", layoutOf (stereo, mono, stereo), true, false},
        {"mono, stereo sidechain", layoutOf (mono, stereo, mono), true, false},
        {"mono, mono sidechain", layoutOf (mono, mono, mono), true, false},
        {"mono in, stereo out", layoutOf (mono, stereo, stereo), false, false},
        {"stereo in, mono out", layoutOf (stereo, stereo, mono), false, false},
        // VST3 lets a host switch any bus off; the plug-in then hears silence there.
        {"main input off", layoutOf (off, stereo, stereo), true, false},
        {"sidechain off", layoutOf (stereo, off, stereo), true, false},
    };

    // The declared layout is saved so that each case can be restored to it and starts from the
    // same point.
    const auto original = plugin->getBusesLayout();

    for (const auto& c : cases)
    {
        const auto accepts = GetParam() == Format::vst3 ? c.vst3Accepts : c.lv2Accepts;
        EXPECT_EQ (plugin->checkBusesLayoutSupported (c.layout), accepts) << c.description;
        EXPECT_EQ (plugin->setBusesLayout (c.layout), accepts) << c.description;
        // A rejected layout must leave the layout unchanged, so it is compared with the saved one.
        EXPECT_EQ (plugin->getBusesLayout(), accepts ? c.layout : original) << c.description;
        // Restoring here keeps an accepted layout from affecting the next case.
        plugin->setBusesLayout (original);
    }
}

TEST_P (HostedBuses, ProcessInEveryLayoutTheHostCanSetUp)
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto off = juce::AudioChannelSet::disabled();

    for (const auto& layout :
         {layoutOf (stereo, stereo, stereo), layoutOf (stereo, mono, stereo), layoutOf (mono, stereo, mono),
          layoutOf (mono, mono, mono), layoutOf (stereo, off, stereo)})
    {
        // Layouts the format refuses are skipped, so LV2 processes only the first one.
        if (!plugin->setBusesLayout (layout))
            continue;

        SCOPED_TRACE (plugin->getTotalNumInputChannels());
        plugin->prepareToPlay (48000.0, 256);
        // The sidechain switch is turned on in every layout, including the one where the sidechain
        // bus is off.
        setFromText (*findParameter (*plugin, GetParam(), "kt_morvane_sc_btn"), "1");

        // The buffer is sized to the layout's total input channels: two for mono with a mono
        // sidechain, and two for stereo with the sidechain off.
        juce::AudioBuffer<float> input (plugin->getTotalNumInputChannels(), 4800);
        for (int channel = 0; channel < input.getNumChannels(); ++channel)
            for (int i = 0; i < input.getNumSamples(); ++i)
                input.setSample (channel, i, 0.5f * std::sin (0.05f * static_cast<float> (i * (channel + 1))));

        const auto output = processInBlocks (*plugin, input, 256, [] { return 256; });
        // Resources are released before the next layout is set, and prepareToPlay runs again for
        // each layout.
        plugin->releaseResources();

        // The output has as many channels as the main output set of the layout, so mono layouts
        // produce one channel.
        ASSERT_EQ (output.getNumChannels(), layout.getMainOutputChannelSet().size());
        for (int channel = 0; channel < output.getNumChannels(); ++channel)
        {
            EXPECT_GT (output.getMagnitude (channel, 0, output.getNumSamples()), 0.01f) << channel;
            EXPECT_TRUE (std::isfinite (output.getRMSLevel (channel, 0, output.getNumSamples()))) << channel;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedBuses, bothFormats, FormatName{});
} // namespace
