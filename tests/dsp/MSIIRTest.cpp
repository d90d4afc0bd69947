/*
 * Tests MSIIR, a two-channel biquad whose coefficients glide each sample from their current values
 * towards targets designed from each channel's frequency, Q and gain. Targets are computed when
 * prepare or updateCoefficients runs, so the setters alone change nothing. After prepare the
 * smoothed coefficients sit at the identity and move a fixed fraction per sample until they snap
 * onto the targets, after which isSettled reports true. The tests compare settled impulse
 * responses with the prewarped analogue designs and cover frequency limits, degenerate settings,
 * channel and block handling, bypass and thread safety. Others check that the settled path, and
 * stepping a PairStage between beginPair and endPair, give process()'s samples bit for bit.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <complex>
#include <cstring>
#include <thread>

#include "dsp/MSIIR.h"

namespace
{
constexpr double fs = 48000.0;
constexpr double pi = juce::MathConstants<double>::pi;

struct Setting
{
    MSIIR::FilterType type;
    float frequency, q, gain;
};

std::unique_ptr<MSIIR> makeFilter (const Setting& s, double sampleRate = fs)
{
    // The settings go in before prepare, which designs the first targets; the second arguments are
    // 0 throughout.
    auto filter = std::make_unique<MSIIR> (s.type, 0);
    for (int channel = 0; channel < 2; ++channel)
    {
        filter->setFrequency (channel, s.frequency);
        filter->setQ (channel, s.q);
        filter->setGain (channel, s.gain);
    }
    filter->prepare ({ sampleRate, 512, 2 }, 0);
    return filter;
}

// Runs silence until both channels filter with their targets exactly.
void settle (MSIIR& filter)
{
    juce::AudioBuffer<double> silence (2, 4096);
    // Allows at most 100 blocks of 4096 samples, far more than the glide's 1000-sample time
    // constant needs to snap. The buffer is cleared each round so that the input stays silent
    // whatever the filter wrote into it.
    for (int block = 0; block < 100 && ! (filter.isSettled (0) && filter.isSettled (1)); ++block)
    {
        silence.clear();
        filter.process (silence);
    }
    ASSERT_TRUE (filter.isSettled (0) && filter.isSettled (1));
}

juce::AudioBuffer<double> noise (int channels, int samples, int seed = 1)
{
    // A fixed seed makes the same noise for every filter given that seed, so two filters can be
    // compared sample for sample.
    juce::Random random (seed);
    juce::AudioBuffer<double> buffer (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, random.nextDouble() * 2.0 - 1.0);
    return buffer;
}

// The magnitude in dB at one frequency, from the impulse response of channel 0.
double measuredResponseDb (MSIIR& filter, double frequency)
{
    // 65536 samples of impulse response are summed, and the 1e-6 dB tolerances used with this
    // measurement rely on the responses having died away by then. The impulse leaves its state in
    // the filter, so each measurement needs a fresh filter.
    constexpr int length = 1 << 16;
    juce::AudioBuffer<double> impulse (2, length);
    impulse.clear();
    impulse.setSample (0, 0, 1.0);
    filter.process (impulse);

    std::complex<double> sum;
    for (int n = 0; n < length; ++n)
        sum += impulse.getSample (0, n) * std::polar (1.0, -2.0 * pi * frequency * n / fs);
    return 20.0 * std::log10 (std::abs (sum));
}

// The analogue prototypes the bilinear transform maps, prewarped so that the
// corner frequency lands exactly.
double analyticResponseDb (const Setting& s, double frequency)
{
    // p is the normalised analogue frequency that the bilinear transform maps to f, tan(pi f / fs)
    // / tan(pi f0 / fs), which is exactly j at the corner f = f0.
    const std::complex<double> p (0.0, std::tan (pi * frequency / fs) / std::tan (pi * s.frequency / fs));
    const double q = s.q;
    // The gain is a linear amplitude and A is its square root, so the peak at its corner and the
    // low shelf at DC both reach A^2 = gain; gain 4 gives 12.04 dB.
    const double A = std::sqrt ((double) s.gain);
    const double rootA = std::sqrt (A);
    std::complex<double> h;

    switch (s.type)
    {
        // At p = j the low-pass and the high-pass give |H| = q and the band-pass gives 1, the
        // figures that KnownFiguresAtTheCorner checks.
        case MSIIR::LowPass: h = 1.0 / (p * p + p / q + 1.0); break;
        case MSIIR::HighPass: h = p * p / (p * p + p / q + 1.0); break;
        case MSIIR::BandPass: h = (p / q) / (p * p + p / q + 1.0); break;
        case MSIIR::Peak: h = (p * p + p * A / q + 1.0) / (p * p + p / (A * q) + 1.0); break;
        case MSIIR::LowShelf: h = A * (p * p + rootA / q * p + A) / (A * p * p + rootA / q * p + 1.0); break;
        case MSIIR::HighShelf: h = A * (A * p * p + rootA / q * p + 1.0) / (p * p + rootA / q * p + A); break;
    }
    return 20.0 * std::log10 (std::abs (h));
}

// One setting per designed type, with corners from 200 Hz to 8 kHz and shelf gains above and below
// unity.
const Setting allTypes[] = {
    { MSIIR::LowPass, 1000.0f, 0.707f, 1.0f },  { MSIIR::HighPass, 200.0f, 2.0f, 1.0f },
    { MSIIR::BandPass, 3000.0f, 4.0f, 1.0f },   { MSIIR::Peak, 2000.0f, 1.5f, 4.0f },
    { MSIIR::LowShelf, 300.0f, 0.707f, 0.25f }, { MSIIR::HighShelf, 8000.0f, 0.9f, 2.0f },
};

bool sameTargets (const MSIIR& a, const MSIIR& b)
{
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto x = a.getTargetCoefficients (channel), y = b.getTargetCoefficients (channel);
        // Exact comparison of size and values: two filters agree only if their designs came out
        // bit for bit the same.
        if (x.size != y.size || x.values != y.values)
            return false;
    }
    return true;
}
} // namespace

//==============================================================================
class SettledResponse : public ::testing::TestWithParam<Setting>
{
};

TEST_P (SettledResponse, MatchesTheAnalogueDesignAtCornerAndEitherSide)
{
    const auto setting = GetParam();
    // A new filter is built for each frequency because measuring leaves state behind; factor 2.5
    // keeps the highest probe, 20 kHz, below half the sample rate.
    for (const double factor : { 0.25, 1.0, 2.5 })
    {
        auto filter = makeFilter (setting);
        settle (*filter);
        const double frequency = setting.frequency * factor;
        EXPECT_NEAR (measuredResponseDb (*filter, frequency), analyticResponseDb (setting, frequency), 1e-6)
            << "at " << frequency << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (EveryType, SettledResponse, ::testing::ValuesIn (allTypes));

TEST (SettledResponse, KnownFiguresAtTheCorner)
{
    struct Case
    {
        Setting setting;
        double probe, expectedDb;
    };
    // The shelves are probed at 0 Hz, where the low shelf's gain of 4 reads as 12.04 dB and the
    // high shelf is at unity.
    const Case cases[] = {
        { { MSIIR::LowPass, 1000.0f, 2.0f, 1.0f }, 1000.0, 20.0 * std::log10 (2.0) }, // |H| = Q at the corner
        { { MSIIR::HighPass, 1000.0f, 0.5f, 1.0f }, 1000.0, 20.0 * std::log10 (0.5) },
        { { MSIIR::BandPass, 1000.0f, 3.0f, 1.0f }, 1000.0, 0.0 },
        { { MSIIR::Peak, 1000.0f, 1.0f, 2.0f }, 1000.0, 20.0 * std::log10 (2.0) },
        { { MSIIR::LowShelf, 1000.0f, 0.707f, 4.0f }, 0.0, 20.0 * std::log10 (4.0) },
        { { MSIIR::HighShelf, 1000.0f, 0.707f, 4.0f }, 0.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        auto filter = makeFilter (c.setting);
        settle (*filter);
        EXPECT_NEAR (measuredResponseDb (*filter, c.probe), c.expectedDb, 1e-5) << "type " << c.setting.type;
    }
}

//==============================================================================
TEST (FrequencyLimits, EveryTypeStopsAt0476TimesTheSampleRate)
{
    for (const auto& setting : allTypes)
    {
        // 0.476 x 48000 is 22848 Hz, so the first requested value sits exactly on the limit and
        // the rest lie above it.
        auto limited = makeFilter ({ setting.type, 0.476f * (float) fs, setting.q, setting.gain });
        for (const float asked : { 22848.0f, 23000.0f, 30000.0f, 1.0e6f })
        {
            auto filter = makeFilter ({ setting.type, asked, setting.q, setting.gain });
            EXPECT_TRUE (sameTargets (*filter, *limited)) << "type " << setting.type << " at " << asked;
        }

        // The modulated frequency is what gets limited.
        auto modulated = makeFilter ({ setting.type, 20000.0f, setting.q, setting.gain });
        // Modulation multiplies the frequency by 1 + 0.5, taking 20000 Hz to 30000 Hz, which is
        // then clamped to 22848 Hz like a direct setting.
        modulated->setFrequencyModulation (0, 0.5f);
        modulated->setFrequencyModulation (1, 0.5f);
        modulated->updateCoefficients();
        EXPECT_TRUE (sameTargets (*modulated, *limited)) << "type " << setting.type;
    }
}

TEST (FrequencyLimits, PeakAndShelvesFloorAt2HzOthersDoNot)
{
    for (const auto type : { MSIIR::Peak, MSIIR::LowShelf, MSIIR::HighShelf })
    {
        // For these three types 0.5 Hz is raised to 2 Hz, giving identical targets.
        auto asked = makeFilter ({ type, 0.5f, 0.707f, 2.0f });
        auto floor = makeFilter ({ type, 2.0f, 0.707f, 2.0f });
        EXPECT_TRUE (sameTargets (*asked, *floor)) << "type " << type;
    }

    // A low-pass keeps 0.5 Hz: its b0 is close to (pi f / fs)^2.
    for (const float frequency : { 0.5f, 2.0f })
    {
        auto lowPass = makeFilter ({ MSIIR::LowPass, frequency, 0.707f, 1.0f });
        // b0 of the bilinear low-pass is K^2 / (1 + K/Q + K^2) with K = tan(pi f / fs), almost
        // exactly K^2 for a tiny f. A 2 Hz floor would make the 0.5 Hz value 16 times too large
        // and fail the 0.1 % check.
        const double expected = std::pow (pi * frequency / fs, 2.0);
        EXPECT_NEAR (lowPass->getTargetCoefficients (0).values[0] / expected, 1.0, 1e-3) << frequency;
    }
}

//==============================================================================
TEST (Transparency, PeakOfUnityGainPassesTheSignal)
{
    // With gain 1, A is 1, the peak's numerator and denominator coincide and the response is flat;
    // only coefficient rounding remains, hence the 1e-12 tolerance.
    auto filter = makeFilter ({ MSIIR::Peak, 6012.7f, 10.0f, 1.0f });
    settle (*filter);
    auto buffer = noise (2, 4096);
    const auto input = buffer;
    filter->process (buffer);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_NEAR (buffer.getSample (c, i), input.getSample (c, i), 1e-12);
}

TEST (Transparency, TypesWithoutDesignPassTheSignalUnchanged)
{
    // These integers, cast to the enum, have no design: the target holds three coefficients and
    // the signal passes through bit for bit.
    for (const int value : { 2, 6, 0, 9 })
    {
        MSIIR filter (static_cast<MSIIR::FilterType> (value), 0);
        filter.prepare ({ fs, 512, 2 }, 0);
        filter.setFrequency (0, 1000.0f);
        filter.updateCoefficients();
        EXPECT_EQ (filter.getTargetCoefficients (0).size, 3);

        auto buffer = noise (2, 2048);
        const auto input = buffer;
        filter.process (buffer);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_EQ (buffer.getSample (c, i), input.getSample (c, i)) << "type " << value;
    }
}

TEST (Transparency, DegenerateSettingKeepsThePreviousTargets)
{
    // A peak asked for a gain of 0 (or a low-pass for 0 Hz) has no finite
    // design; the filter keeps its previous targets and stays finite.
    struct Case
    {
        MSIIR::FilterType type;
        float frequency, gain;
    };
    // Gain 0 makes A zero, and the peak's denominator divides by it; frequency 0 puts tan(0) = 0
    // under the low-pass prototype. In both cases updateCoefficients keeps the previous targets.
    for (const auto& c : { Case { MSIIR::Peak, 1000.0f, 0.0f }, Case { MSIIR::LowPass, 0.0f, 1.0f } })
    {
        auto filter = makeFilter ({ c.type, 1000.0f, 1.0f, 2.0f });
        const auto before = filter->getTargetCoefficients (0);
        for (int channel = 0; channel < 2; ++channel)
        {
            filter->setFrequency (channel, c.frequency);
            filter->setGain (channel, c.gain);
        }
        filter->updateCoefficients();
        EXPECT_EQ (filter->getTargetCoefficients (0).values, before.values);

        auto buffer = noise (2, 2048);
        filter->process (buffer);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)));
    }
}

//==============================================================================
TEST (Glide, StartsFromIdentityAfterPrepare)
{
    auto filter = makeFilter ({ MSIIR::LowPass, 1000.0f, 0.707f, 1.0f });
    auto buffer = noise (2, 1);
    const double x = buffer.getSample (0, 0);
    // Processes one sample straight after prepare, before any settling.
    filter->process (buffer);

    // One step of 0.001 from the identity: the first output is the input
    // within 0.1 %, nothing like the low-pass yet.
    EXPECT_NEAR (buffer.getSample (0, 0), x, 0.001 * std::abs (x));
    const double target = filter->getTargetCoefficients (0).values[0];
    // Each step moves the smoothed value by the float 0.001 times the remaining distance; the
    // inequality with the double 0.001 shows which precision the factor has.
    EXPECT_EQ (filter->getSmoothedCoefficients (0)[0], 1.0 + (target - 1.0) * (double) 0.001f);
    EXPECT_NE (filter->getSmoothedCoefficients (0)[0], 1.0 + (target - 1.0) * 0.001);
}

TEST (Glide, TimeConstantIsAThousandSamplesAtAnyRate)
{
    for (const double rate : { 44100.0, 352800.0 })
    {
        auto filter = makeFilter ({ MSIIR::LowPass, 1000.0f, 0.707f, 1.0f }, rate);
        const double target = filter->getTargetCoefficients (0).values[0];
        juce::AudioBuffer<double> silence (2, 1000);
        silence.clear();
        filter->process (silence);
        const double remaining = (filter->getSmoothedCoefficients (0)[0] - target) / (1.0 - target);
        // After 1000 steps, (1 - 0.001)^1000, about 0.3677, of the distance remains, close to
        // e^-1, at both rates, so the glide is counted in samples, not seconds.
        EXPECT_NEAR (remaining, std::pow (1.0 - (double) 0.001f, 1000.0), 1e-9) << rate;
        EXPECT_NEAR (remaining, std::exp (-1.0), 0.001);
    }
}

TEST (Glide, MovesAtMostAThousandthOfTheDistanceWhenTheTargetChangesEverySample)
{
    auto filter = makeFilter ({ MSIIR::HighPass, 20.0f, 0.707f, 1.0f });
    juce::Random random (7);
    juce::AudioBuffer<double> one (2, 1);

    for (int i = 0; i < 5000; ++i)
    {
        const float frequency = 20.0f + 30.0f * random.nextFloat();
        // A new target between 20 and 50 Hz every sample keeps the glide from ever settling.
        filter->setFrequency (0, frequency);
        filter->setFrequency (1, frequency);
        filter->updateCoefficients();

        const auto before = filter->getSmoothedCoefficients (0);
        const auto targets = filter->getTargetCoefficients (0).values;
        one.setSample (0, 0, random.nextDouble());
        one.setSample (1, 0, 0.0);
        filter->process (one);
        const auto after = filter->getSmoothedCoefficients (0);

        for (size_t slot = 0; slot < targets.size(); ++slot)
        {
            const double distance = targets[slot] - before[slot];
            const double moved = after[slot] - before[slot];
            // A slot may jump onto its target once the remaining distance is about 1e-6 or less.
            // Any other slot must move no more than a thousandth of the distance, with 1e-6
            // relative slack for rounding, and never away from the target.
            if (after[slot] == targets[slot] && std::abs (distance) < 1.01e-6)
                continue; // snapped
            ASSERT_LE (std::abs (moved), 0.001 * std::abs (distance) * (1.0 + 1e-6)) << "sample " << i;
            ASSERT_GE (moved * distance, 0.0) << "moves towards the target";
        }
    }
}

TEST (Glide, SettledBlocksMatchAContinuedGlideBitForBit)
{
    // One filter settles in a first block and filters the next one settled;
    // the other filters both as one block, gliding all the way.
    for (const auto& setting : allTypes)
    {
        auto split = makeFilter (setting);
        auto whole = makeFilter (setting);
        // 48000 samples are enough to settle, as the assertion below requires, so split runs the
        // tail in the settled path. Matching tails show that the settled path computes exactly
        // what the glide computes once the coefficients have snapped.
        const int settleLength = 48000, tailLength = 4096;
        const auto input = noise (2, settleLength + tailLength, 3);

        juce::AudioBuffer<double> head (2, settleLength), tail (2, tailLength);
        for (int c = 0; c < 2; ++c)
        {
            head.copyFrom (c, 0, input, c, 0, settleLength);
            tail.copyFrom (c, 0, input, c, settleLength, tailLength);
        }
        split->process (head);
        ASSERT_TRUE (split->isSettled (0) && split->isSettled (1)) << "type " << setting.type;
        split->process (tail);

        auto all = input;
        whole->process (all);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < tailLength; ++i)
                ASSERT_EQ (tail.getSample (c, i), all.getSample (c, settleLength + i))
                    << "type " << setting.type << " channel " << c << " sample " << i;
    }
}

TEST (Glide, OneChannelSettledAndTheOtherGlidingMatchesSeparateRuns)
{
    auto pair = makeFilter ({ MSIIR::Peak, 1000.0f, 1.0f, 2.0f });
    auto reference = makeFilter ({ MSIIR::Peak, 1000.0f, 1.0f, 2.0f });
    settle (*pair);
    settle (*reference);
    for (auto* filter : { pair.get(), reference.get() })
    {
        // Channel 1 gets a new gain in both filters, so it glides while channel 0 stays settled.
        filter->setGain (1, 0.5f);
        filter->updateCoefficients();
    }

    auto stereo = noise (2, 2048);
    auto left = juce::AudioBuffer<double> (1, 2048);
    left.copyFrom (0, 0, stereo, 0, 0, 2048);
    pair->process (stereo);
    // The reference runs channel 0 alone, so equal output shows that a gliding neighbour does not
    // alter channel 0's samples.
    reference->process (left);

    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ (stereo.getSample (0, i), left.getSample (0, i));
    EXPECT_FALSE (pair->isSettled (1));
}

TEST (Glide, DecayingStateSnapsToSilenceAtTheEndOfABlock)
{
    auto filter = makeFilter ({ MSIIR::LowPass, 1000.0f, 0.707f, 1.0f });
    settle (*filter);
    auto buffer = noise (2, 512);
    filter->process (buffer);

    // Once a block ends with the state below 1e-8 the next one is exact
    // silence instead of a tail sinking towards denormals.
    bool quiet = false;
    // Allows up to 200 silent blocks for the tail to fall below 1e-9 on both channels.
    for (int block = 0; block < 200 && ! quiet; ++block)
    {
        buffer.clear();
        filter->process (buffer);
        quiet = buffer.getMagnitude (0, 0, 512) < 1.0e-9 && buffer.getMagnitude (1, 0, 512) < 1.0e-9;
    }
    ASSERT_TRUE (quiet);
    buffer.clear();
    filter->process (buffer);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (buffer.getSample (c, i), 0.0);
}

//==============================================================================
TEST (Channels, OneChannelUsesTheFirstFilterOnly)
{
    auto mono = makeFilter ({ MSIIR::LowPass, 1000.0f, 0.707f, 1.0f });
    auto stereo = makeFilter ({ MSIIR::LowPass, 1000.0f, 0.707f, 1.0f });
    auto one = noise (1, 1024);
    auto two = noise (2, 1024);
    two.copyFrom (0, 0, one, 0, 0, 1024);

    // A one-channel buffer drives only the first channel's filter.
    mono->process (one);
    stereo->process (two);
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ (one.getSample (0, i), two.getSample (0, i));

    // The second filter never advanced: it still sits at the identity.
    EXPECT_EQ (mono->getSmoothedCoefficients (1)[0], 1.0);
    EXPECT_NE (stereo->getSmoothedCoefficients (1)[0], 1.0);
}

TEST (Channels, AThirdChannelIsLeftAlone)
{
    auto filter = makeFilter ({ MSIIR::HighPass, 500.0f, 0.707f, 1.0f });
    auto reference = makeFilter ({ MSIIR::HighPass, 500.0f, 0.707f, 1.0f });
    auto three = noise (3, 1024);
    const auto input = three;
    // The noise in two is overwritten with the first two channels of three, so the reference sees
    // the same input.
    auto two = noise (2, 1024);
    for (int c = 0; c < 2; ++c)
        two.copyFrom (c, 0, three, c, 0, 1024);

    filter->process (three);
    reference->process (two);
    for (int i = 0; i < 1024; ++i)
    {
        ASSERT_EQ (three.getSample (0, i), two.getSample (0, i));
        ASSERT_EQ (three.getSample (1, i), two.getSample (1, i));
        ASSERT_EQ (three.getSample (2, i), input.getSample (2, i));
    }
}

TEST (Channels, BlockHonoursItsOffsetAndLength)
{
    auto filter = makeFilter ({ MSIIR::LowPass, 1000.0f, 0.707f, 1.0f });
    auto reference = makeFilter ({ MSIIR::LowPass, 1000.0f, 0.707f, 1.0f });
    auto buffer = noise (2, 1024);
    const auto input = buffer;

    juce::dsp::AudioBlock<double> block (buffer);
    // A 200-sample sub-block starting at sample 100; samples outside it must stay as they were.
    auto middle = block.getSubBlock (100, 200);
    filter->process (middle);

    juce::AudioBuffer<double> part (2, 200);
    for (int c = 0; c < 2; ++c)
        part.copyFrom (c, 0, input, c, 100, 200);
    reference->process (part);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 1024; ++i)
        {
            const bool inside = i >= 100 && i < 300;
            ASSERT_EQ (buffer.getSample (c, i), inside ? part.getSample (c, i - 100) : input.getSample (c, i));
        }
}

TEST (Channels, EmptyBufferTouchesNothing)
{
    auto filter = makeFilter ({ MSIIR::LowPass, 1000.0f, 0.707f, 1.0f });
    juce::AudioBuffer<double> empty;
    filter->process (empty);
    // With no samples the glide takes no step, and b0 stays at the identity.
    EXPECT_EQ (filter->getSmoothedCoefficients (0)[0], 1.0);
}

//==============================================================================
TEST (Bypass, LeavesSignalAndStateAlone)
{
    auto filter = makeFilter ({ MSIIR::LowPass, 1000.0f, 0.707f, 1.0f });
    auto reference = makeFilter ({ MSIIR::LowPass, 1000.0f, 0.707f, 1.0f });
    auto first = noise (2, 512, 1);
    auto firstCopy = first;
    filter->process (first);
    reference->process (firstCopy);

    filter->setBypassed (true);
    EXPECT_TRUE (filter->isBypassed());
    auto skipped = noise (2, 512, 2);
    const auto skippedInput = skipped;
    // Both process overloads, for a buffer and for an AudioBlock, must leave a bypassed signal
    // untouched.
    filter->process (skipped);
    juce::dsp::AudioBlock<double> skippedBlock (skipped);
    filter->process (skippedBlock);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (skipped.getSample (c, i), skippedInput.getSample (c, i));

    // Back on, it resumes exactly where it stopped.
    filter->setBypassed (false);
    auto next = noise (2, 512, 3);
    auto nextCopy = next;
    // The reference never saw the skipped blocks, so equal output shows that bypass kept the state
    // and the glide where they were.
    filter->process (next);
    reference->process (nextCopy);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (next.getSample (c, i), nextCopy.getSample (c, i));
}

//==============================================================================
TEST (Settings, ModulationScalesEachSetting)
{
    auto modulated = makeFilter ({ MSIIR::Peak, 1000.0f, 1.0f, 2.0f });
    auto direct = makeFilter ({ MSIIR::Peak, 1500.0f, 0.5f, 3.0f });
    for (int channel = 0; channel < 2; ++channel)
    {
        // Each modulation scales its setting by 1 + m: 1000 Hz becomes 1500, Q 1 becomes 0.5 and
        // gain 2 becomes 3, matching direct.
        modulated->setFrequencyModulation (channel, 0.5f);
        modulated->setQModulation (channel, -0.5f);
        modulated->setGainModulation (channel, 0.5f);
    }
    EXPECT_FALSE (sameTargets (*modulated, *direct)); // nothing until the update
    modulated->updateCoefficients();
    EXPECT_TRUE (sameTargets (*modulated, *direct));
}

TEST (Settings, EachChannelHasItsOwnSettings)
{
    auto filter = makeFilter ({ MSIIR::Peak, 1000.0f, 1.0f, 2.0f });
    auto other = makeFilter ({ MSIIR::Peak, 1000.0f, 1.0f, 0.5f });
    filter->setGain (1, 0.5f);
    // An index past the second channel is ignored and leaves both channels as they were.
    filter->setGain (2, 0.1f); // no such channel
    filter->updateCoefficients();
    EXPECT_NE (filter->getTargetCoefficients (0).values, filter->getTargetCoefficients (1).values);
    // Channel 1 with gain 0.5 gets the same targets as a filter set to 0.5 from the start.
    EXPECT_EQ (filter->getTargetCoefficients (1).values, other->getTargetCoefficients (1).values);
}

TEST (Settings, WritesFromAnotherThreadWhileProcessingStayFinite)
{
    auto filter = makeFilter ({ MSIIR::Peak, 1000.0f, 1.0f, 2.0f });
    std::atomic<bool> running { true };
    std::thread writer ([&]
                        {
                            juce::Random random (5);
                            while (running.load())
                            {
                                // Settings, updates and bypass toggles, with bypass turned on one
                                // time in eight, race the audio loop; the test only requires the
                                // output to stay finite.
                                filter->setFrequency (random.nextInt (2), 100.0f + 5000.0f * random.nextFloat());
                                filter->setGain (random.nextInt (2), 0.25f + 4.0f * random.nextFloat());
                                filter->updateCoefficients();
                                filter->setBypassed (random.nextInt (8) == 0);
                            }
                        });

    const auto input = noise (2, 512);
    for (int block = 0; block < 400; ++block)
    {
        auto buffer = input;
        filter->process (buffer);
        for (int i = 0; i < 512; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)) && std::isfinite (buffer.getSample (1, i)));
    }
    running.store (false);
    writer.join();
}

//==============================================================================
namespace
{
// Runs a stereo block through a filter's pair stage, sample by sample, as an
// owner's own pass does.
void stepThrough (MSIIR& filter, juce::AudioBuffer<double>& buffer)
{
    smacore::PairStage stage;
    // After beginPair succeeds, every sample pair goes through stage.step and endPair closes the
    // pass; the PairStage test checks that the filter then matches one run through process().
    ASSERT_TRUE (filter.beginPair (stage));
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const SamplePair y = stage.step (samplePair (buffer.getSample (0, i), buffer.getSample (1, i)));
        buffer.setSample (0, i, y[0]);
        buffer.setSample (1, i, y[1]);
    }
    filter.endPair (stage);
}

bool sameBits (double a, double b)
{
    // memcmp compares the representation, so -0.0 and 0.0 differ and identical NaNs match, which
    // == would not give.
    return std::memcmp (&a, &b, sizeof (double)) == 0;
}
} // namespace

// Gliding from identity, settled, one channel gliding beside a settled one,
// targets moved between blocks, a state decaying to its snap: stepping gives
// process()'s samples to the bit and leaves the filter as process() does.
TEST (PairStage, StepsGiveTheSamplesOfProcessToTheBit)
{
    for (const auto& setting : allTypes)
    {
        auto stepped = makeFilter (setting);
        auto processed = makeFilter (setting);
        // The 48000-sample block is long enough to settle, as
        // SettledBlocksMatchAContinuedGlideBitForBit asserts; block 3 is a single sample.
        const int lengths[] = { 512, 48000, 512, 1, 300, 512, 512 };

        for (int block = 0; block < (int) std::size (lengths); ++block)
        {
            // At block 2 only channel 1's frequency moves. At block 4 channel 0's Q changes as
            // well, while channel 1 is given the same frequency again.
            if (block == 2 || block == 4)
            {
                // The second channel moves alone, then both.
                for (auto* filter : { stepped.get(), processed.get() })
                {
                    filter->setFrequency (1, setting.frequency * 1.1f);
                    if (block == 4)
                        filter->setQ (0, setting.q * 0.8f);
                    filter->updateCoefficients();
                }
            }

            // The block index seeds the noise, so every block differs; block 6 is silence, which
            // covers a decaying state.
            auto expected = noise (2, lengths[block], block);
            if (block == 6)
                expected.clear();
            auto actual = expected;
            processed->process (expected);
            stepThrough (*stepped, actual);

            for (int c = 0; c < 2; ++c)
            {
                for (int i = 0; i < lengths[block]; ++i)
                    ASSERT_TRUE (sameBits (actual.getSample (c, i), expected.getSample (c, i)))
                        << "type " << setting.type << " block " << block << " channel " << c << " sample " << i;
                // Besides the samples, the coefficients and settled flags must match, so that
                // later blocks start from the same place.
                ASSERT_EQ (stepped->getSmoothedCoefficients (c), processed->getSmoothedCoefficients (c));
                ASSERT_EQ (stepped->isSettled (c), processed->isSettled (c));
            }
        }
    }
}

TEST (PairStage, RefusedWhileBypassedOrWithoutASecondOrderDesign)
{
    smacore::PairStage stage;
    auto filter = makeFilter ({ MSIIR::Peak, 1000.0f, 1.0f, 2.0f });
    EXPECT_TRUE (filter->beginPair (stage));
    filter->setBypassed (true);
    // A bypassed filter refuses to start a pair stage, and so do the integer types 2 and 6, which
    // have no design.
    EXPECT_FALSE (filter->beginPair (stage));

    for (const int type : { 2, 6 })
        EXPECT_FALSE (makeFilter ({ (MSIIR::FilterType) type, 1000.0f, 1.0f, 1.0f })->beginPair (stage)) << type;
}
