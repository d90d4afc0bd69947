/*
 * Checks the values the processor derives when a parameter changes: timing factors, gains, the
 * dry/wet share, the second dynamic band's ratio, the gain-reduction meter value, and which timers
 * an instance starts. A second group counts the latency changes an AudioProcessorListener hears as
 * the oversampling switch, the type and the sample rate change after a prepare.
 */
#include "support/ChainTesting.h"

using namespace chain_testing;

namespace
{
TEST (ListenerValues, TimingFactorsSpanTheAttackAndReleaseControls)
{
    // The four cases lie on one line, 0.05 + 0.00975 × (control + 100). So -50 gives 0.05 + 0.4875
    // = 0.5375, and 100 gives 2.0.
    const std::pair<float, float> cases[] = {{-100.0f, 0.05f}, {0.0f, 1.025f}, {100.0f, 2.0f}, {-50.0f, 0.5375f}};

    for (const auto& [control, factor] : cases)
        EXPECT_FLOAT_EQ (PluginProcessor::timingFactorFor (control), factor) << control;
}

TEST (ListenerValues, GainsReachBothInputUnitsInSinglePrecision)
{
    Host host;

    host.set (pInSldr, -24.0f);
    // -24 dB is 10^(-24/20) = 10^-1.2. The expected gain is computed in float and then widened,
    // and both inputs' target gains must match it exactly.
    const double expected = (double)std::pow (10.0f, -1.2f);
    EXPECT_EQ (host.get().mainInputGain.getTargetGain(), expected);
    EXPECT_EQ (host.get().sidechainInputGain.getTargetGain(), expected);
    EXPECT_NE (expected, std::pow (10.0, -1.2)); // a double computation would differ

    host.set (pOutSldr, 6.0f);
    // +6 dB is 10^(6/20) = 10^0.3, likewise computed in float.
    EXPECT_EQ (host.get().outputGain.getTargetGain(), (double)std::pow (10.0f, 0.3f));

    // Out of the controls' range, from a direct call: -100 dB or less is silence.
    host.get().parameterChanged (pInSldr, -100.0f);
    EXPECT_EQ (host.get().mainInputGain.getTargetGain(), 0.0);
    EXPECT_EQ (host.get().sidechainInputGain.getTargetGain(), 0.0);
    host.get().parameterChanged (pOutSldr, -99.0f);
    // -99 dB is just above the silence threshold, so the output gain stays positive.
    EXPECT_GT (host.get().outputGain.getTargetGain(), 0.0);
}

TEST (ListenerValues, TheMixControlIsADryShareUnlessDisabled)
{
    struct Case
    {
        float mix;
        int enabled;
        double wetProportion;
    };

    // While enabled, the wet share is 1 − mix/100, clamped to 0..1. So 25 gives 0.75, 150 gives 0
    // and -10 gives 1. While disabled, the share is 1 whatever the mix.
    const Case cases[] = {{0.0f, 1, 1.0},   {100.0f, 1, 0.0}, {50.0f, 1, 0.5},  {25.0f, 1, (double)(1.0f - 0.25f)},
                          {100.0f, 0, 1.0}, {40.0f, 0, 1.0},  {150.0f, 1, 0.0}, {-10.0f, 1, 1.0}};

    Host host;
    for (const auto& c : cases)
    {
        // One host serves every case, so each case sets the enable flag before the mix change that
        // depends on it.
        host.get().mixControlEnabled = c.enabled;
        host.get().parameterChanged (pMixSldr, c.mix);
        EXPECT_EQ (host.get().dryWetMixer.getWetProportion(), c.wetProportion) << c.mix << ", enabled " << c.enabled;
    }
}

TEST (ListenerValues, TheRatioStepSetsTheSecondDynamicBand)
{
    Host host;
    const std::pair<float, float> cases[] = {{6.0f, 35.888f}, {0.0f, 1.618033f}, {3.0f, 6.85408f}};

    for (const auto& [step, ratio] : cases)
    {
        host.set (pRatioSldr, step);
        EXPECT_EQ (host.get().dynamicEqSecond.getParameter (Z51::Ratio), ratio) << step;
        EXPECT_EQ (host.get().dynamicEqFirst.getParameter (Z51::Ratio), 0.0f); // never given one
    }
}

TEST (ListenerValues, GainReductionParameterIsCurvedOverThirtyFiveDecibels)
{
    // Worked case: 7 dB is a fifth of 35, so the value is 0.2^0.43, near 0.5. Below 0 dB the value
    // stays 0, and from 35 dB on it stays 1.
    const std::pair<double, float> cases[] = {
        {0.0, 0.0f}, {7.0, std::pow (0.2f, 0.43f)}, {35.0, 1.0f}, {50.0, 1.0f}, {-50.0, 0.0f}};

    for (const auto& [reduction, value] : cases)
        EXPECT_FLOAT_EQ (PluginProcessor::gainReductionParameterFor (reduction), value) << reduction;

    EXPECT_NEAR (PluginProcessor::gainReductionParameterFor (7.0), 0.50, 0.01);
}

TEST (ListenerValues, OnlyAnAaxInstancePublishesItsGainReduction)
{
    for (const auto wrapper : {juce::AudioProcessor::wrapperType_AAX, juce::AudioProcessor::wrapperType_VST3})
    {
        testing_support::ScopedWrapperType type (wrapper);
        Host host;
        host.prepare (48000.0, 256);

        const bool aax = wrapper == juce::AudioProcessor::wrapperType_AAX;
        // The gain-reduction timer and the pGRMeter parameter exist only under AAX. The meter
        // timer runs under either wrapper.
        EXPECT_EQ (host.get().isTimerRunning (PluginProcessor::gainReductionTimer), aax);
        EXPECT_EQ (host.get().valueTreeState.getParameter (pGRMeter) != nullptr, aax);
        EXPECT_TRUE (host.get().isTimerRunning (PluginProcessor::meterTimer));
    }
}

//==============================================================================
// Counts the latency changes the host hears of.
class LatencyReports : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    // Only latency changes are counted. Other change notifications and all parameter callbacks are
    // ignored.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.latencyChanged)
            ++count;
    }

    int count = 0;
};

// One scenario: a prepare at sampleRate, then the changes in order. It gives the expected latency
// in samples and the number of latency reports heard.
struct LatencyCase
{
    const char* description;
    double sampleRate;
    std::vector<std::pair<juce::String, float>> changes; // after the prepare
    int latency;
    int reports;
};

TEST (LatencyReport, FollowsTheOversamplingSwitchTypeAndRate)
{
    // Off gives latency 0 whatever the type. Type 0 gives 20 at 48 kHz, and type 1 gives 49 at
    // both 44.1 and 192 kHz. Type 2 depends on the rate: 64 up to 48 kHz, 49 at 64 kHz, 59 at 88.2
    // and 96 kHz, and 49 at 192 kHz. A type change that keeps the latency, such as 1 to 2 at 192
    // kHz, adds no report.
    const LatencyCase cases[] = {
        {"off", 48000.0, {{pOSTypeSldr, 1.0f}}, 0, 0},
        {"type 0", 48000.0, {{pOSTypeSldr, 0.0f}, {pOSBtn, 1.0f}}, 20, 1},
        {"type 1 at 44.1 kHz", 44100.0, {{pOSTypeSldr, 1.0f}, {pOSBtn, 1.0f}}, 49, 1},
        {"type 1 at 192 kHz", 192000.0, {{pOSTypeSldr, 1.0f}, {pOSBtn, 1.0f}}, 49, 1},
        {"type 2 at 44.1 kHz", 44100.0, {{pOSTypeSldr, 2.0f}, {pOSBtn, 1.0f}}, 64, 1},
        {"type 2 at 48 kHz", 48000.0, {{pOSTypeSldr, 2.0f}, {pOSBtn, 1.0f}}, 64, 1},
        {"type 2 at 64 kHz", 64000.0, {{pOSTypeSldr, 2.0f}, {pOSBtn, 1.0f}}, 49, 1},
        {"type 2 at 88.2 kHz", 88200.0, {{pOSTypeSldr, 2.0f}, {pOSBtn, 1.0f}}, 59, 1},
        {"type 2 at 96 kHz", 96000.0, {{pOSTypeSldr, 2.0f}, {pOSBtn, 1.0f}}, 59, 1},
        {"type 2 at 192 kHz", 192000.0, {{pOSTypeSldr, 2.0f}, {pOSBtn, 1.0f}}, 49, 1},
        {"type changes while off", 48000.0, {{pOSTypeSldr, 0.0f}, {pOSTypeSldr, 2.0f}}, 0, 0},
        {"on, then off", 48000.0, {{pOSTypeSldr, 1.0f}, {pOSBtn, 1.0f}, {pOSBtn, 0.0f}}, 0, 2},
        {"type change with the same latency",
         192000.0,
         {{pOSTypeSldr, 1.0f}, {pOSBtn, 1.0f}, {pOSTypeSldr, 2.0f}},
         49,
         1},
        {"type change while on", 48000.0, {{pOSTypeSldr, 1.0f}, {pOSBtn, 1.0f}, {pOSTypeSldr, 0.0f}}, 20, 2},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        Host host;
        host.prepare (c.sampleRate, 512);
        LatencyReports reports;
        // The listener is added after the prepare, so any report caused by the prepare itself is
        // not counted.
        host.get().addListener (&reports);

        for (const auto& [identifier, value] : c.changes)
            host.set (identifier, value);

        EXPECT_EQ (host.get().getLatencySamples(), c.latency);
        EXPECT_EQ (reports.count, c.reports);
        // reports is destroyed before host at the end of each iteration, so it must be removed
        // first; otherwise the host would still hold a pointer to it.
        host.get().removeListener (&reports);
    }
}

TEST (LatencyReport, APrepareAtAnotherRateReportsThatRatesLatency)
{
    Host host;
    host.prepare (48000.0, 512);
    host.set (pOSTypeSldr, 2.0f);
    host.set (pOSBtn, 1.0f);
    ASSERT_EQ (host.get().getLatencySamples(), 64);

    // A prepare at another rate recomputes the latency for the current type without any parameter
    // change. Type 2 goes from 64 at 48 kHz to 59 at 96 kHz.
    host.prepare (96000.0, 512);
    EXPECT_EQ (host.get().getLatencySamples(), 59);
}

} // namespace
