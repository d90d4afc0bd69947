/*
 * Drives the plugin processor through the chain_testing Host, which sets parameters, prepares it
 * and feeds blocks of main and sidechain signals, then checks the audio, meters and internal
 * buffers that come out. The tests cover the bypass parameter and the bypassed entry points across
 * oversampling modes and their latencies, phase flip at full dry, and a block longer than
 * prepared. They also cover where the detector's signal comes from, the low-pass used above 48
 * kHz, the first block's gain ramps, when a ratio change takes effect, and that outputs carry no
 * subnormal numbers.
 */
#include "support/ChainTesting.h"

using namespace chain_testing;

namespace
{
const auto mono = juce::AudioChannelSet::mono();
const auto stereo = juce::AudioChannelSet::stereo();

// Expects every main channel of the output to be the input's, sign-flipped when
// asked and delayed by the given samples (silence before), and the sidechain
// channels to be silent.
void expectDelayedInput (const juce::AudioBuffer<float>& output, const Host& host, const Signal& input, int delay,
                         float sign = 1.0f)
{
    for (int c = 0; c < host.hostChannels(); ++c)
    {
        for (int i = 0; i < output.getNumSamples(); ++i)
        {
            const bool isMain = c < host.mainChannels();
            // With a delay of 49, samples 0 to 48 must be silent and sample 49 must equal the
            // input's sample 0 times the sign.
            const float expected = isMain && i >= delay ? sign * input (c, i - delay) : 0.0f;
            ASSERT_EQ (output.getSample (c, i), expected) << "channel " << c << ", sample " << i;
        }
    }
}

struct Oversampling
{
    const char* description;
    bool on;
    int type;
    int latency; // at 48 kHz
};

// The off row still sets type 1, so its zero latency shows that the type does not count while
// oversampling is off.
const Oversampling oversamplingModes[] = {
    {"off", false, 1, 0},
    {"type 0", true, 0, 20},
    {"type 1", true, 1, 49},
    {"type 2", true, 2, 64},
};

void setOversampling (Host& host, const Oversampling& mode)
{
    host.set (pOSBtn, mode.on ? 1.0f : 0.0f);
    host.set (pOSTypeSldr, (float)mode.type);
}

//==============================================================================
TEST (BypassParameter, OutputsTheInputDelayedByTheLatencyAndSilencesTheSidechain)
{
    for (const auto& mode : oversamplingModes)
    {
        SCOPED_TRACE (mode.description);
        Host host;
        host.set (pBypassBtn, 1.0f);
        host.set (pOutSldr, -12.0f); // nothing processed may reach the output
        setOversampling (host, mode);
        host.prepare (48000.0, 256);

        const auto output = host.run (1024, 256, music, sidechainMusic);

        expectDelayedInput (output, host, music, mode.latency);
        // The latency reported to the host matches the delay heard at the output.
        EXPECT_EQ (host.get().getLatencySamples(), mode.latency);
    }
}

TEST (BypassParameter, MetersKeepShowingTheProcessedSignal)
{
    Host host;
    host.set (pBypassBtn, 1.0f);
    host.set (pOutSldr, -12.0f);
    host.prepare (48000.0, 512);

    // -30 dBFS, well below the compressor's threshold.
    const auto tone = sine (1000.0, 48000.0, std::pow (10.0, -1.5));
    // An amplitude of 10^-1.5 is about 0.0316.
    const auto output = host.run (512 * 10, 512, tone, sidechainMusic);

    auto& meters = host.get().levelMeters;
    expectDelayedInput (output, host, tone, 0);
    EXPECT_NEAR (meters.getLevel (LevelMeters::Point::input, 0), -30.0, 0.1);
    // The output meters read the input level less the 12 dB output gain, -42 dBFS, though the
    // audio itself is the untouched input.
    EXPECT_NEAR (meters.getLevel (LevelMeters::Point::output, 0), -42.0, 1.5);
    EXPECT_NEAR (meters.getLevel (LevelMeters::Point::output, 1), -42.0, 1.5);
}

TEST (PhaseFlip, AtFullDryGivesTheInvertedInputInStepWithTheLatency)
{
    for (const auto& mode : oversamplingModes)
    {
        SCOPED_TRACE (mode.description);
        Host host;
        host.set (pPhaseBtn, 1.0f);
        // Mix at 100 is full dry, so the output is the flipped input, delayed as much as the
        // processed path would be.
        host.set (pMixSldr, 100.0f);
        setOversampling (host, mode);
        host.prepare (48000.0, 256);

        expectDelayedInput (host.run (1024, 256, music, sidechainMusic), host, music, mode.latency, -1.0f);
    }
}

// The mixer queues one prepared block of dry samples; a longer block from the
// host must not lose the rest.
TEST (DryPath, ABlockLongerThanPreparedKeepsEveryDrySample)
{
    Host host;
    host.set (pMixSldr, 100.0f);
    host.prepare (48000.0, 64);

    // A 1000-sample block against a prepared size of 64 must still give back every input sample
    // unchanged.
    expectDelayedInput (host.process (host.block (1000, music, sidechainMusic)), host, music, 0);
}

//==============================================================================
struct DetectorCase
{
    const char* description;
    Layout layout;
    bool acceptAnyLayout;
    bool sidechainSwitch;
    float inputGainDb;
    bool fromSidechain; // else the main input
};

TEST (DetectorSource, FollowsTheSidechainSwitchAndTheBuses)
{
    // A sidechain feeds every detector channel from its first channel; with the switch off or no
    // sidechain channels, the detector copies the main input channel by channel; either way the
    // input gain scales it.
    const DetectorCase cases[] = {
        {"stereo sidechain: its first channel", busesOf (stereo, stereo), false, true, 0.0f, true},
        {"mono sidechain on a stereo input", busesOf (stereo, mono), false, true, 0.0f, true},
        {"mono input, stereo sidechain", busesOf (mono, stereo), false, true, 0.0f, true},
        {"switch off: the main input", busesOf (stereo, stereo), false, false, 0.0f, false},
        {"sidechain without channels: the main input", busesOf (stereo, juce::AudioChannelSet::disabled()), true, true,
         0.0f, false},
        {"input gain reaches the sidechain", busesOf (stereo, stereo), false, true, 12.0f, true},
        {"input gain reaches the main input's copy", busesOf (stereo, mono), false, false, -6.0f, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        // acceptAnyLayout is set only for the case whose sidechain bus is disabled.
        Host host (c.layout, c.acceptAnyLayout);
        host.set (pSCBtn, c.sidechainSwitch ? 1.0f : 0.0f);
        host.set (pInSldr, c.inputGainDb);
        host.prepare (48000.0, 256);

        host.process (host.block (256, music, sidechainMusic)); // the gains ramp up in the first block
        // The second block starts at sample 256, so the detector is compared with samples 256 to
        // 511 of the sources.
        host.process (host.block (256, music, sidechainMusic, 256));

        const auto& detector = host.get().sidechainBuffer;
        // gainFor turns the input gain in dB into the linear factor the detector samples are
        // expected to carry.
        const double gain = PluginProcessor::gainFor (c.inputGainDb);
        // The detector has one channel per main channel, whatever the sidechain's width.
        ASSERT_EQ (detector.getNumChannels(), host.mainChannels());

        for (int channel = 0; channel < detector.getNumChannels(); ++channel)
        {
            for (int i = 0; i < 256; ++i)
            {
                const float source = c.fromSidechain ? sidechainMusic (0, 256 + i) : music (channel, 256 + i);
                ASSERT_EQ (detector.getSample (channel, i), (double)source * gain) << channel << ", " << i;
            }
        }
    }
}

//==============================================================================
// Smoothed coefficients move from the identity only while a filter runs.
bool lowPassHasRun (PluginProcessor& processor)
{
    const auto coefficients = processor.highRateLowPass.getSmoothedCoefficients (0);
    return coefficients != decltype (coefficients){1.0, 0.0, 0.0, 0.0, 0.0};
}

TEST (HighRateLowPass, FiltersOnlyTheProcessedSignalAboveFortyEightKilohertz)
{
    // 48 kHz itself is not filtered but 48001 Hz is, so the filter begins strictly above 48 kHz.
    const std::pair<double, bool> cases[] = {{44100.0, false}, {48000.0, false}, {48001.0, true}, {96000.0, true}};

    for (const auto& [sampleRate, filters] : cases)
    {
        SCOPED_TRACE (sampleRate);

        Host dryOnly;
        dryOnly.set (pMixSldr, 100.0f);
        dryOnly.prepare (sampleRate, 256);
        // At full dry the output equals the input at every rate, so the filter is not on the dry
        // path.
        expectDelayedInput (dryOnly.run (1024, 256, music, sidechainMusic), dryOnly, music, 0);
        EXPECT_EQ (lowPassHasRun (dryOnly.get()), filters);

        Host bypassed;
        bypassed.set (pBypassBtn, 1.0f);
        bypassed.prepare (sampleRate, 256);
        // The bypass parameter's output is unfiltered too.
        expectDelayedInput (bypassed.run (1024, 256, music, sidechainMusic), bypassed, music, 0);
    }
}

TEST (HighRateLowPass, DampsContentAboveItsCutoff)
{
    const auto processedPeak = [] (double frequency)
    {
        Host host;
        host.prepare (96000.0, 512);
        const auto output = host.run (512 * 40, 512, sine (frequency, 96000.0, 0.03), sidechainMusic);
        // Peak of the last four blocks (blocks 36 to 40 of 512 samples), divided by the 0.03
        // amplitude, so 1 means unchanged.
        return peakOf (output, 0, 512 * 36, 512 * 40) / 0.03f;
    };

    EXPECT_NEAR (processedPeak (1000.0), 1.0, 0.15);
    EXPECT_LT (processedPeak (40000.0), 0.75f); // 31.1 kHz, second order: about 0.52 at 40 kHz
}

TEST (GainRamps, TheFirstBlockRisesFromSilence)
{
    Host host;
    host.prepare (48000.0, 512);

    const auto tone = sine (1000.0, 48000.0, 0.01);
    const auto first = host.process (host.block (512, tone, tone));
    const auto& detector = host.get().sidechainBuffer;

    // Both the output and the detector start at exactly zero on the first sample.
    EXPECT_EQ (first.getSample (0, 0), 0.0f);
    EXPECT_EQ (detector.getSample (0, 0), 0.0);
    EXPECT_LT (peakOf (first, 0, 0, 64), 0.05f * peakOf (first, 0, 448, 512)); // both input and output gain ramp
    for (int i = 1; i < 512; i += 97)
        EXPECT_DOUBLE_EQ (detector.getSample (0, i), (double)tone (0, i) * (i / 512.0)) << i;

    const auto second = host.process (host.block (512, tone, tone, 512));
    // By the second block the ramps are done and the peak is back near the 0.01 amplitude.
    EXPECT_NEAR (peakOf (second, 0, 0, 512), 0.01f, 0.0015f);
}

//==============================================================================
struct BypassedCall
{
    const char* description;
    Layout layout;
    bool doublePrecision;
    bool oversampling;
};

// Hosts that bypass without the parameter call these instead of processBlock.
TEST (BypassedEntryPoints, DelayOnlyTheMainChannelsByTheLatency)
{
    // Unlike the bypass parameter, these leave the sidechain channels as they came in.
    const BypassedCall cases[] = {
        {"single precision, stereo, oversampling off", busesOf (stereo, stereo), false, false},
        {"single precision, stereo, type 1", busesOf (stereo, stereo), false, true},
        {"single precision, mono input, type 1", busesOf (mono, stereo), false, true},
        {"double precision, stereo, oversampling off", busesOf (stereo, mono), true, false},
        {"double precision, mono input, type 1", busesOf (mono, stereo), true, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        Host host (c.layout);
        host.set (pOSBtn, c.oversampling ? 1.0f : 0.0f);
        // Type 1 is set in every case, so switching oversampling on alone gives the 49-sample
        // latency.
        host.set (pOSTypeSldr, 1.0f);
        host.prepare (48000.0, 128);
        const int delay = c.oversampling ? 49 : 0;

        juce::MidiBuffer midi;
        for (int start = 0; start < 512; start += 128)
        {
            auto block = host.block (128, music, sidechainMusic, start);
            // Copied before the call, since processing overwrites the block in place.
            const auto input = block;

            if (c.doublePrecision)
            {
                juce::AudioBuffer<double> wide;
                // The double case runs on a widened copy and is narrowed back for the same checks.
                wide.makeCopyOf (block);
                host.get().processBlockBypassed (wide, midi);
                block.makeCopyOf (wide);
            }
            else
            {
                host.get().processBlockBypassed (block, midi);
            }

            for (int channel = 0; channel < host.hostChannels(); ++channel)
            {
                for (int i = 0; i < 128; ++i)
                {
                    // n counts from the first block, so the delay carries across block boundaries:
                    // with 49 samples of latency, only the first 49 samples of the first block are
                    // silent.
                    const int n = start + i;
                    const float expected = channel >= host.mainChannels() ? input.getSample (channel, i)
                                           : n >= delay                   ? music (channel, n - delay)
                                                                          : 0.0f;
                    ASSERT_EQ (block.getSample (channel, i), expected) << channel << ", " << n;
                }
            }
        }
    }
}

// A wall clock that stands still, as it nearly does in a render far faster
// than real time.
juce::uint32 stoppedClock()
{
    // The clock never advances, so no wall-clock time passes between blocks.
    return 1000;
}

// In a host's offline render a ratio change lands after 39 ms of audio, as in
// playback, however fast the render runs; in real time it waits for the clock.
TEST (OfflineRender, ARatioChangeLandsAfterThirtyNineMillisecondsOfAudio)
{
    for (const bool offline : {true, false})
    {
        SCOPED_TRACE (offline ? "offline" : "real time");
        Host host;
        // With the clock stopped, only the audio processed can bring the ratio change closer.
        host.get().engine.setMillisecondSource (&stoppedClock);
        host.get().setNonRealtime (offline);
        host.prepare (48000.0, 256);
        const auto ratio = [&] { return host.get().engine.getCompressor().getRatio(); };

        host.process (host.block (256, music, sidechainMusic));
        const float before = ratio();
        // Before the change the ratio sits at feel point 2.
        ASSERT_NEAR (before, Globals::ratioFeelPointsArray[2], 0.01f);

        // Blocks of 256 samples: the ninth begins 42.7 ms after the first.
        host.set (pRatioSldr, 6.0f);
        // Blocks 1 to 7 cover 1792 samples, 37.3 ms after the change, short of 39 ms, so the ratio
        // must not move yet.
        for (int b = 1; b < 8; ++b)
        {
            host.process (host.block (256, music, sidechainMusic, 256 * b));
            ASSERT_EQ (ratio(), before) << b;
        }
        // This block carries the audio from 37.3 to 42.7 ms after the change, across the 39 ms
        // mark.
        host.process (host.block (256, music, sidechainMusic, 256 * 8));

        // Offline the ratio reaches feel point 6; in real time the stopped clock holds the change
        // back.
        if (offline)
            EXPECT_NEAR (ratio(), Globals::ratioFeelPointsArray[6], 0.06f);
        else
            EXPECT_EQ (ratio(), before);
    }
}

TEST (DoublePrecisionEntry, RunsTheChainOnTheHostsBuffer)
{
    Host host;
    host.set (pMixSldr, 100.0f);
    host.set (pPhaseBtn, 1.0f);
    host.prepare (48000.0, 256);

    juce::AudioBuffer<double> block;
    block.makeCopyOf (host.block (256, music, sidechainMusic));
    juce::MidiBuffer midi;
    host.get().processBlock (block, midi);

    // Four channels: the two main ones come back as the inverted input with no delay, and the two
    // sidechain ones as silence.
    for (int channel = 0; channel < 4; ++channel)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (block.getSample (channel, i), channel < 2 ? -(double)music (channel, i) : 0.0) << channel;

    juce::AudioBuffer<double> empty (4, 0);
    host.get().processBlock (empty, midi); // nothing to do, nothing done
}
} // namespace

namespace
{
// Tails fading into silence pass below the smallest normal single-precision
// number; whatever the settings, the host must never receive such numbers.
TEST (OutputNumbers, TailsIntoSilenceLeaveOnlyNormalNumbersOrZero)
{
    for (const double sampleRate : {44100.0, 96000.0})
    {
        SCOPED_TRACE (sampleRate);
        Host host;
        host.prepare (sampleRate, 256);
        // A fixed seed keeps the noise and parameter values the same on each run.
        juce::Random random (3);
        // 50 ms of noise, 2205 samples at 44.1 kHz, then silence for the rest of half a second.
        const int burst = (int)(sampleRate * 0.05);
        const Signal burstThenSilence = [&] (int, int i)
        { return i < burst ? 0.8f * (2.0f * random.nextFloat() - 1.0f) : 0.0f; };

        for (int start = 0; start < (int)sampleRate / 2; start += 256)
        {
            // Every block sets every parameter to a new random value, so many settings see the
            // tail.
            for (auto* parameter : host.get().getParameters())
                parameter->setValueNotifyingHost (random.nextFloat());

            const auto output = host.process (host.block (256, burstThenSilence, burstThenSilence, start));

            for (int c = 0; c < host.mainChannels(); ++c)
                for (int i = 0; i < output.getNumSamples(); ++i)
                {
                    const auto kind = std::fpclassify (output.getSample (c, i));
                    // Subnormals, infinities and NaN all fail here.
                    ASSERT_TRUE (kind == FP_NORMAL || kind == FP_ZERO) << c << ", " << start + i;
                }
        }
    }
}
} // namespace
