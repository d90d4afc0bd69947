/*
 * Checks HalfBandOversampler against JUCE's Oversampling with equiripple half-band FIR stages, for
 * factors from 1x to 8x on one or two channels. For each block both are run up, the up-sampled
 * samples are compared to the bit, both are shaped identically, then run down and compared again,
 * so any difference in filter state carried across blocks shows. Latency, factor and the effect of
 * a reset must match as well.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "dsp/HalfBandOversampler.h"

namespace
{
using Framework = juce::dsp::Oversampling<double>;

// Compares bit patterns, so +0 and -0 differ.
bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof (double)) == 0;
}

// What the engine does to the up-sampled block between up and down.
void shape (juce::dsp::AudioBlock<double> block, int blockIndex)
{
    // Scales each up-sampled sample by a gain between 0 and 1 that depends on sample, channel and
    // block, so the down path sees something other than what the up path produced.
    for (size_t c = 0; c < block.getNumChannels(); ++c)
        for (size_t i = 0; i < block.getNumSamples(); ++i)
            block.getChannelPointer (c)[i] *= 0.5 + 0.5 * std::sin (0.01 * (double) (i + c) + blockIndex);
}

struct Setup
{
    int power;
    int channels;
};

void PrintTo (const Setup& setup, std::ostream* os)
{
    *os << (1 << setup.power) << "x, " << setup.channels << (setup.channels == 1 ? " channel" : " channels");
}

class HalfBandOversamplerAgainstFramework : public ::testing::TestWithParam<Setup>
{
};
} // namespace

// Block after block of noise, with silence, signed zeros and large values in
// it, at lengths up to the prepared one: the up-sampled blocks and the
// outputs must be the framework's to the bit.
TEST_P (HalfBandOversamplerAgainstFramework, ComputesTheFrameworksSamplesToTheBit)
{
    const auto [power, channels] = GetParam();
    constexpr size_t maxBlock = 64;

    // The two trailing arguments are JUCE's max-quality flag (true) and integer-latency flag
    // (false).
    Framework framework ((size_t) channels, (size_t) power, Framework::filterHalfBandFIREquiripple, true, false);
    framework.initProcessing (maxBlock);
    HalfBandOversampler oversampler (power);
    oversampler.initProcessing (channels, maxBlock);

    EXPECT_EQ (oversampler.getLatencyInSamples(), framework.getLatencyInSamples());
    EXPECT_EQ (oversampler.getOversamplingFactor(), framework.getOversamplingFactor());

    juce::Random random (power * 10 + channels);
    // Lengths run from 1 up to the prepared 64 and include odd, power-of-two and off-by-one
    // lengths.
    const size_t lengths[] = { 64, 1, 7, 8, 9, 64, 33, 64, 2, 63, 16, 64 };
    int blockIndex = 0;

    for (int round = 0; round < 6; ++round)
    {
        for (const size_t length : lengths)
        {
            juce::AudioBuffer<double> input (channels, (int) length);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < (int) length; ++i)
                {
                    // About one sample in fifty is each of +0, -0 and 1e30, and the rest are
                    // uniform in [-0.5, 0.5).
                    const int kind = random.nextInt (50);
                    input.setSample (c, i,
                                     kind == 0   ? 0.0
                                     : kind == 1 ? -0.0
                                     : kind == 2 ? 1.0e30
                                                 : random.nextDouble() - 0.5);
                }

            auto expectedUp = framework.processSamplesUp (juce::dsp::AudioBlock<const double> (input));
            auto up = oversampler.processSamplesUp (juce::dsp::AudioBlock<const double> (input));
            // The up-sampled length is length·2^power, for example 7 samples at power 3 give 56.
            ASSERT_EQ (up.getNumSamples(), length << power);
            ASSERT_EQ (up.getNumChannels(), (size_t) channels);

            for (int c = 0; c < channels; ++c)
                for (size_t i = 0; i < up.getNumSamples(); ++i)
                    ASSERT_TRUE (sameBits (up.getSample (c, (int) i), expectedUp.getSample (c, (int) i)))
                        << "block " << blockIndex << " channel " << c << " up-sampled " << i;

            // The framework's block is cut to the same length as ours, so both are shaped over
            // exactly the same samples.
            shape (expectedUp.getSubBlock (0, up.getNumSamples()), blockIndex);
            shape (up, blockIndex);

            juce::AudioBuffer<double> expected (channels, (int) length), output (channels, (int) length);
            juce::dsp::AudioBlock<double> expectedBlock (expected), outputBlock (output);
            framework.processSamplesDown (expectedBlock);
            oversampler.processSamplesDown (outputBlock);

            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < (int) length; ++i)
                    ASSERT_TRUE (sameBits (output.getSample (c, i), expected.getSample (c, i)))
                        << "block " << blockIndex << " channel " << c << " output " << i;
            ++blockIndex;
        }

        // A reset in between clears both alike.
        if (round == 3)
        {
            // A reset after the fourth round makes the last two rounds start both from cleared
            // state.
            framework.reset();
            oversampler.reset();
        }
    }
}

// Powers 0 to 3 in stereo, plus powers 1 and 3 in mono.
INSTANTIATE_TEST_SUITE_P (PowersAndChannels, HalfBandOversamplerAgainstFramework,
                          ::testing::Values (Setup { 0, 2 }, Setup { 1, 2 }, Setup { 2, 2 }, Setup { 3, 2 }, Setup { 1, 1 },
                                             Setup { 3, 1 }));
