/*
 * Checks the values the main panel hands its meters: peak and RMS read-outs for input and output,
 * the gain-reduction value and the bypass flag. Every block is measured by the processor's level
 * meters and by a separate LevelMeters twin. The panel's sources are then compared with the twin's
 * per-channel values: the mean of both channels for stereo, channel 0 alone for mono. Bypass pins
 * the level sources to fixed floors, and an RMS source holds its maximum until it is read.
 */
#include "tests/editor/PanelTesting.h"

namespace
{
using panel_testing::PanelFixture;
using Point = LevelMeters::Point;

// A two-channel block with a different level on each channel.
juce::AudioBuffer<double> unevenBlock (double left, double right)
{
    // 512 samples of a sine at 0.05 radians per sample, about four cycles, scaled by left on
    // channel 0 and by right on channel 1.
    juce::AudioBuffer<double> block (2, 512);
    for (int i = 0; i < block.getNumSamples(); ++i)
    {
        const auto wave = std::sin (0.05 * i);
        block.setSample (0, i, left * wave);
        block.setSample (1, i, right * wave);
    }
    return block;
}

// The same blocks measured by the processor and by a twin that the test
// reads directly, so the sources can be checked channel by channel.
struct MeteredPanel
{
    explicit MeteredPanel (const chain_testing::Layout& layout) : fixture (layout) {}

    void measure (const juce::AudioBuffer<double>& block)
    {
        // Both meters get every block at both points, so the twin stays in step with what the
        // panel reads.
        for (auto* meters : {&fixture.processor().levelMeters, &twin})
            for (auto point : {Point::input, Point::output})
                meters->measure (point, block, 2, 2);
    }

    PanelFixture fixture;
    LevelMeters twin{44100.0};
};

const auto stereo = chain_testing::stereoWithStereoSidechain();
const auto mono = chain_testing::busesOf (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono());

TEST (MainPanelMeterSources, StereoInputShowsTheMeanOfBothChannels)
{
    MeteredPanel metered (stereo);
    metered.measure (unevenBlock (0.9, 0.05));
    auto& panel = metered.fixture.panel();

    // Peak sources are compared with getLevel and RMS sources with takeMaximum. Each twin value is
    // read once, just as each panel source is read once below.
    const auto twinMean = [&] (Point point, bool maxima)
    {
        const auto get = [&] (int c) {
            return static_cast<float> (maxima ? metered.twin.takeMaximum (point, c) : metered.twin.getLevel (point, c));
        };
        return (get (0) + get (1)) / 2.0f;
    };

    EXPECT_FLOAT_EQ (panel.inputPeakSource(), twinMean (Point::input, false));
    EXPECT_FLOAT_EQ (panel.outputPeakSource(), twinMean (Point::output, false));
    EXPECT_FLOAT_EQ (panel.inputRmsSource(), twinMean (Point::input, true));
    EXPECT_FLOAT_EQ (panel.outputRmsSource(), twinMean (Point::output, true));
}

TEST (MainPanelMeterSources, MonoInputShowsChannelZeroOnly)
{
    MeteredPanel metered (mono);
    // The mono case prepares the host and resets the twin at the same rate and block size before
    // any block is measured.
    metered.fixture.host.prepare (44100.0, 512);
    metered.twin.reset (44100.0, 512);
    metered.measure (unevenBlock (0.9, 0.05));
    auto& panel = metered.fixture.panel();

    // Channel 1 at 0.05 plays no part; a mean with channel 0 at 0.9 would give a different value.
    EXPECT_FLOAT_EQ (panel.inputPeakSource(), static_cast<float> (metered.twin.getLevel (Point::input, 0)));
    EXPECT_FLOAT_EQ (panel.outputPeakSource(), static_cast<float> (metered.twin.getLevel (Point::output, 0)));
    EXPECT_FLOAT_EQ (panel.inputRmsSource(), static_cast<float> (metered.twin.takeMaximum (Point::input, 0)));
    EXPECT_FLOAT_EQ (panel.outputRmsSource(), static_cast<float> (metered.twin.takeMaximum (Point::output, 0)));
}

// Stereo shows the left reduction, mono the sum of both values; the meter
// rises at once to what it polls.
TEST (MainPanelMeterSources, ReductionIsTheLeftValueForStereoAndTheSumForMono)
{
    for (const auto& layout : {stereo, mono})
    {
        const bool isMono = layout.getMainInputChannels() == 1;
        PanelFixture fixture (layout);
        fixture.host.prepare (44100.0, 512);
        fixture.host.run (44100, 512, chain_testing::sine (100.0, 44100.0, 1.0),
                          chain_testing::sine (100.0, 44100.0, 1.0));
        const auto& engine = fixture.processor().engine;
        auto& panel = fixture.panel();

        const auto left = static_cast<float> (engine.getGrLeft());
        // One second of a full-scale 100 Hz sine must cause more than 0.5 of reduction; otherwise
        // the comparisons below could pass trivially at 0.
        ASSERT_GT (left, 0.5f);
        EXPECT_FLOAT_EQ (panel.reductionSource(), isMono ? left + static_cast<float> (engine.getGrRight()) : left);

        // A single poll is enough: the meter must already show exactly the source's value.
        panel.grMeter.timerCallback (meters::CustomMeter::pollTimer);
        EXPECT_FLOAT_EQ (panel.grMeter.getDisplayedValue(), panel.reductionSource());
    }
}

TEST (MainPanelMeterSources, BypassRestsTheMetersAtTheirFloors)
{
    MeteredPanel metered (stereo);
    metered.measure (unevenBlock (0.9, 0.9));
    metered.fixture.setParameter (pBypassBtn, 1.0f);
    auto& panel = metered.fixture.panel();

    // The floors are -63 for RMS and -60 for peak, even though a 0.9 block was measured just
    // before.
    EXPECT_FLOAT_EQ (panel.inputRmsSource(), -63.0f);
    EXPECT_FLOAT_EQ (panel.inputPeakSource(), -60.0f);
    EXPECT_FLOAT_EQ (panel.outputRmsSource(), -63.0f);
    EXPECT_FLOAT_EQ (panel.outputPeakSource(), -60.0f);
    EXPECT_TRUE (panel.bypassedSource());

    metered.fixture.setParameter (pBypassBtn, 0.0f);
    EXPECT_FALSE (panel.bypassedSource());
    // Once the plugin is no longer bypassed, the earlier 0.9 block shows through again.
    EXPECT_GT (panel.inputPeakSource(), -10.0f);
}

// A held value stays until a new maximum arrives, and a poll consumes it.
TEST (MainPanelMeterSources, RmsSourcesHoldTheLastMaximumBetweenPolls)
{
    MeteredPanel metered (stereo);
    auto& panel = metered.fixture.panel();
    metered.measure (unevenBlock (0.5, 0.5));

    // A 0.5 block lifts the held RMS above -20. The two further reads return the same value
    // because no new maximum arrived in between.
    const auto held = panel.inputRmsSource();
    EXPECT_GT (held, -20.0f);
    EXPECT_FLOAT_EQ (panel.inputRmsSource(), held);
    EXPECT_FLOAT_EQ (panel.inputRmsSource(), held);

    // The maximum restarted at the floor, so a quieter block is news.
    metered.measure (unevenBlock (0.001, 0.001));
    metered.measure (unevenBlock (0.001, 0.001));
    metered.measure (unevenBlock (0.001, 0.001));
    EXPECT_LT (panel.inputRmsSource(), held);
}

// The input/output meter rises at once to what it polls, each read-out from
// its own source.
TEST (MainPanelMeterSources, InputOutputMeterShowsWhatThePanelsSourcesDeliver)
{
    PanelFixture fixture (stereo);
    auto& panel = fixture.panel();
    auto& meter = panel.ioMeter;

    // Rest the read-outs at the floor first (bypassed sources, holds ended).
    fixture.setParameter (pBypassBtn, 1.0f);
    // Each round polls and then fires all four hold timers, so after 100 rounds any hold left over
    // from the panel's start has ended.
    for (int tick = 0; tick < 100; ++tick)
    {
        meter.timerCallback (IOMeter::pollTimer);
        for (auto id :
             {IOMeter::rmsInHoldTimer, IOMeter::rmsOutHoldTimer, IOMeter::peakInHoldTimer, IOMeter::peakOutHoldTimer})
            meter.timerCallback (id);
    }
    fixture.setParameter (pBypassBtn, 0.0f);

    auto& levels = fixture.processor().levelMeters;
    // The output block is much quieter than the input block, so the output peak must sit more than
    // 6 below the input peak.
    levels.measure (Point::input, unevenBlock (0.9, 0.5), 2, 2);
    levels.measure (Point::output, unevenBlock (0.2, 0.1), 2, 2);
    meter.timerCallback (IOMeter::pollTimer);

    const auto readouts = meter.getReadouts();
    EXPECT_FLOAT_EQ (readouts.peakIn, panel.inputPeakSource());
    EXPECT_FLOAT_EQ (readouts.peakOut, panel.outputPeakSource());
    EXPECT_LT (readouts.peakOut, readouts.peakIn - 6.0f);
}
} // namespace
