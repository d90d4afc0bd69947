/*
 * Tests Decimator, an FIR low-pass that brings a signal at a multiple of the base rate down to it,
 * and OverSampling, which doubles the rate by holding each sample twice in single precision and
 * decimates back. Decimator is set up from base rate, cutoff, factor and order. Its tests check
 * the tap layout, symmetry and unit sum, pass- and stopband gain, delay, and that every output
 * equals a direct sum over a ring of inputs however the calls are split. OverSampling's tests
 * check the hold across blocks, gain at 0 Hz, the prepared channel count and that prepare clears
 * both stages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "dsp/Decimator.h"
#include "dsp/OverSampling.h"
#include "support/TestSignals.h"

namespace
{
// Order 80 gives 81 taps; factor 2 pads them to 82 with 1 leading zero, factor 3 to 84 with 3.
// Order 79 is expected to give the same 82 with 1 zero as order 80.
struct Layout
{
    unsigned int order;
    unsigned int factor;
    int leadingZeros;
    int length;
};

void PrintTo (const Layout& l, std::ostream* os)
{
    *os << "order " << l.order << " factor " << l.factor;
}

class DecimatorLayout : public ::testing::TestWithParam<Layout>
{
};

TEST_P (DecimatorLayout, PadsTheOddTapCountToAMultipleOfTheFactor)
{
    const auto param = GetParam();
    Decimator<double> decimator;
    decimator.initialize (48000.0, 0.43 * 48000.0, param.factor, param.order);

    ASSERT_EQ (decimator.getLength(), param.length);
    const auto& taps = decimator.getTaps();

    for (int k = 0; k < param.leadingZeros; ++k)
        EXPECT_EQ (taps[(size_t)k], 0.0) << k;

    // The first tap after the zeros is nonzero, so padding sits only at the front.
    EXPECT_NE (taps[(size_t)param.leadingZeros], 0.0);
}

INSTANTIATE_TEST_SUITE_P (Orders, DecimatorLayout,
                          ::testing::Values (Layout{80, 2, 1, 82}, Layout{79, 2, 1, 82}, Layout{80, 3, 3, 84},
                                             Layout{10, 4, 1, 12}));

TEST (Decimator, TheProgramsFilterHas81SymmetricTapsSummingToOne)
{
    Decimator<double> decimator;
    // The cutoff is 0.43 of the base rate, rounded through float first.
    decimator.initialize (44100.0, (double)0.43f * 44100.0, 2, 80);
    const auto& taps = decimator.getTaps();

    ASSERT_EQ (taps.size(), 82u);
    EXPECT_EQ (taps[0], 0.0);

    // The normalising factor is single precision, so the sum is one to about 1e-7.
    EXPECT_NEAR (std::accumulate (taps.begin(), taps.end(), 0.0), 1.0, 2.0e-7);

    // Taps 1 to 81 mirror about tap 41.
    for (int k = 0; k < 40; ++k)
        EXPECT_NEAR (taps[(size_t)(1 + k)], taps[(size_t)(81 - k)], 1.0e-15) << k;

    // The peak is the centre tap, 1 + 40.
    EXPECT_EQ (std::max_element (taps.begin(), taps.end()) - taps.begin(), 41);
}

// Gain of the 2x decimator for a tone at `frequency` (Hz, at the 2x rate), base
// rate 48 kHz, from the output's mean square over whole periods of 1 and 15 kHz.
double decimatorGain (double frequency)
{
    constexpr double fs = 48000.0;
    constexpr int settle = 80;
    // 1920 outputs are 40 periods of 1 kHz and 600 of 15 kHz at 48 kHz.
    constexpr int measured = 1920;
    Decimator<double> decimator;
    decimator.initialize (fs, (double)0.43f * fs, 2, 80);

    // Factor 2: two inputs per output.
    std::vector<double> input (2 * (settle + measured));
    std::vector<double> output (settle + measured);

    for (size_t i = 0; i < input.size(); ++i)
        input[i] = testsignals::sine (frequency, 2.0 * fs, (int)i);

    decimator.decimate (input.data(), output.data(), output.size());

    double sumOfSquares = 0.0;

    for (int i = settle; i < settle + measured; ++i)
        sumOfSquares += output[(size_t)i] * output[(size_t)i];

    // The square root of twice a sine's mean square is its amplitude, so a tone passed at unit
    // gain gives 1.
    return std::sqrt (2.0 * sumOfSquares / measured);
}

TEST (Decimator, PassesTheAudioBandAndStopsWhatWouldAlias)
{
    EXPECT_NEAR (decimatorGain (1000.0), 1.0, 1.0e-3);
    EXPECT_NEAR (decimatorGain (15000.0), 1.0, 1.0e-3);
    // Above the base-rate Nyquist frequency (24 kHz) plus the transition.
    EXPECT_LT (decimatorGain (30000.0), 1.0e-3);
    EXPECT_LT (decimatorGain (40000.0), 1.0e-3);
}

TEST (Decimator, BringsAnImpulseOut20BaseSamplesLater)
{
    Decimator<double> decimator;
    decimator.initialize (48000.0, (double)0.43f * 48000.0, 2, 80);

    std::vector<double> input (200, 0.0);
    input[1] = 1.0; // the newer sample of the first pair
    std::vector<double> output (100);
    decimator.decimate (input.data(), output.data(), output.size());

    // Output n weights input 2n - 80 + k by tap k, so the impulse at input 1 meets the peak tap 41
    // at n = 20.
    EXPECT_EQ (std::max_element (output.begin(), output.end()) - output.begin(), 20);
}

// Each output is the sum over the taps of tap k times the k-th of the last L
// inputs, oldest first, summed in that order from 0: kept here as a plain
// ring, whatever the counts the inputs come in.
TEST (Decimator, SumsEveryWindowInOrderAcrossCalls)
{
    Decimator<double> decimator;
    decimator.initialize (44100.0, (double)0.43f * 44100.0, 2, 80);
    const auto& taps = decimator.getTaps();
    const int length = decimator.getLength();
    // Mirrors the decimator's history, starting from zeros as it does after initialize.
    std::vector<double> ring ((size_t)length, 0.0);
    size_t written = 0;

    juce::Random random (12);
    // Counts straddle 8, 256 and 512 and change from call to call, so the history must carry over
    // any split.
    for (const size_t count : {1, 7, 8, 255, 256, 257, 1000, 3, 512})
    {
        std::vector<double> input (2 * count), output (count);
        for (auto& x : input)
            x = random.nextInt (40) == 0 ? 0.0 : random.nextDouble() - 0.5;

        decimator.decimate (input.data(), output.data(), count);

        for (size_t n = 0; n < count; ++n)
        {
            for (int m = 0; m < 2; ++m)
                ring[written++ % (size_t)length] = input[2 * n + (size_t)m];

            double expected = 0.0;
            for (int k = 0; k < length; ++k)
                expected += taps[(size_t)k] * ring[(written + (size_t)k) % (size_t)length];

            ASSERT_EQ (output[n], expected) << "count " << count << " output " << n;
        }
    }
}

constexpr juce::dsp::ProcessSpec stereo48k{48000.0, 32, 2};

TEST (OverSampling, HoldsEachSampleTwiceAcrossBlocks)
{
    OverSampling oversampling;
    oversampling.prepare (stereo48k);
    juce::AudioBuffer<double> up;

    for (int block = 0; block < 3; ++block)
    {
        auto input = testsignals::ramp (2, 32, 1.0 + 32 * block);
        oversampling.process (input, up);

        ASSERT_EQ (up.getNumChannels(), 2);
        ASSERT_EQ (up.getNumSamples(), 64);

        for (int c = 0; c < 2; ++c)
            for (int j = 0; j < 64; ++j)
                ASSERT_EQ (up.getSample (c, j), input.getSample (c, j / 2)) << block << " " << c << " " << j;
    }
}

TEST (OverSampling, HoldsInSinglePrecision)
{
    OverSampling oversampling;
    oversampling.prepare (stereo48k);
    juce::AudioBuffer<double> up;

    auto input = testsignals::constant (2, 32, 0.1);
    oversampling.process (input, up);

    // The held value is 0.1 rounded to float, not the double 0.1.
    EXPECT_EQ (up.getSample (0, 5), (double)0.1f);
    EXPECT_NE (up.getSample (0, 5), 0.1);
}

TEST (OverSampling, OwnPathHasUnityGainAtZeroHertzOnceFilled)
{
    OverSampling oversampling;
    oversampling.prepare (stereo48k);
    juce::AudioBuffer<double> up;
    juce::AudioBuffer<double> output (2, 32);

    for (int block = 0; block < 4; ++block)
    {
        auto input = testsignals::make (2, 32, [] (int c, int) { return c == 0 ? 0.3 : -0.8; });
        oversampling.process (input, up);
        oversampling.decimate (up, output, 32);

        // The 82-sample history is full after 41 outputs.
        for (int i = 0; i < 32; ++i)
        {
            if (block * 32 + i < 41)
                continue;

            // The tolerances cover the float hold and taps that sum to one only to about 1e-7; the
            // larger -0.8 gets twice the room.
            EXPECT_NEAR (output.getSample (0, i), 0.3, 1.0e-7);
            EXPECT_NEAR (output.getSample (1, i), -0.8, 2.0e-7);
        }
    }
}

TEST (OverSampling, DecimatesOnlyTheChannelsItWasPreparedFor)
{
    OverSampling oversampling;
    oversampling.prepare ({48000.0, 32, 1});
    juce::AudioBuffer<double> up;

    auto input = testsignals::constant (2, 32, 0.5);
    oversampling.process (input, up);
    // The upsampled buffer has the prepared channel count, not the input's.
    ASSERT_EQ (up.getNumChannels(), 1);

    auto output = testsignals::constant (2, 32, 7.0);
    oversampling.decimate (up, output, 32);
    // Channel 1 was not prepared, so decimate leaves its 7.0 in place.
    EXPECT_EQ (output.getSample (1, 31), 7.0);
}

TEST (OverSampling, PrepareClearsTheHoldAndTheDecimator)
{
    OverSampling oversampling;
    oversampling.prepare (stereo48k);
    juce::AudioBuffer<double> up;
    juce::AudioBuffer<double> output (2, 32);

    auto loud = testsignals::constant (2, 32, 1.0);
    oversampling.process (loud, up);
    oversampling.decimate (up, output, 32);

    // Preparing again must clear the held sample and the filter history, or the loud block would
    // leak into the silent one.
    oversampling.prepare (stereo48k);
    auto silence = testsignals::constant (2, 32, 0.0);
    oversampling.process (silence, up);
    oversampling.decimate (up, output, 32);

    EXPECT_EQ (testsignals::peak (up, 0, 0, 64), 0.0);
    EXPECT_EQ (testsignals::peak (output, 0, 0, 32), 0.0);
    EXPECT_EQ (testsignals::peak (output, 1, 0, 32), 0.0);
}
} // namespace
