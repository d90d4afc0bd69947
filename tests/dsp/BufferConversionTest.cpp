/*
 * Checks the two conversions between double and float audio buffers, both in the form that returns
 * a new buffer and in the form that writes into a given one. The parameterised test follows one
 * non-zero sample through double-to-float rounding. The fixed tests cover exact widening, signed
 * zeros, when the result carries the cleared flag, and that the writing form matches the returning
 * form without touching the heap.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dsp/BufferConversion.h"
#include "support/AllocationCounter.h"

namespace
{
// One rounding case: the double placed in the buffer and the float it must come out as.
struct Rounding
{
    double value;
    float expected;
};

// Lets gtest name each case by its input value instead of dumping the struct's bytes.
void PrintTo (const Rounding& r, std::ostream* os)
{
    *os << r.value;
}

class DoubleToFloat : public ::testing::TestWithParam<Rounding>
{
};

TEST_P (DoubleToFloat, RoundsEachSampleToSinglePrecision)
{
    juce::AudioBuffer<double> source (2, 3);
    // A new AudioBuffer's samples are undefined, so they are cleared before the one sample under
    // test is set.
    source.clear();
    source.setSample (1, 2, GetParam().value);

    const auto result = convertDoubleBufferToFloat (source);

    ASSERT_EQ (result.getNumChannels(), 2);
    ASSERT_EQ (result.getNumSamples(), 3);
    EXPECT_EQ (result.getSample (1, 2), GetParam().expected);
    // The same index on channel 0 must still be zero, so the value has not leaked into the other
    // channel.
    EXPECT_EQ (result.getSample (0, 2), 0.0f);
}

// 1.0 + 1e-12 is far nearer 1.0f than the next float, so it rounds to 1.0f. 1e-50 is below the
// smallest float subnormal (about 1.4e-45), so it becomes 0. 1e40 is above the float maximum
// (about 3.4e38), so it becomes infinity.
INSTANTIATE_TEST_SUITE_P (Values, DoubleToFloat,
                          ::testing::Values (Rounding{0.1, 0.1f}, Rounding{-0.7, -0.7f}, Rounding{1.0 + 1.0e-12, 1.0f},
                                             Rounding{1.0e-50, 0.0f},
                                             Rounding{1.0e40, std::numeric_limits<float>::infinity()}));

TEST (FloatToDouble, WidensExactlyAndKeepsTheShape)
{
    juce::AudioBuffer<float> source (3, 5);

    // Each sample is distinct, for example channel 2 at index 4 gives 0.3 - 1.48 = -1.18, so a
    // swapped channel or index would show.
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 5; ++i)
            source.setSample (c, i, 0.1f * (float)(c + 1) - 0.37f * (float)i);

    const auto result = convertFlaotBufferToDouble (source);

    ASSERT_EQ (result.getNumChannels(), 3);
    ASSERT_EQ (result.getNumSamples(), 5);

    // Every float is exactly representable as a double, so exact equality is the right check here.
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (result.getSample (c, i), (double)source.getSample (c, i));
}

TEST (BufferConversion, NegativeZeroComesOutPositiveAsIfAddedToSilence)
{
    juce::AudioBuffer<double> doubles (2, 3);
    juce::AudioBuffer<float> floats (2, 3);
    for (int c = 0; c < 2; ++c)
    {
        for (int i = 0; i < 3; ++i)
        {
            doubles.setSample (c, i, i == 1 ? -0.0 : -0.25);
            floats.setSample (c, i, i == 1 ? -0.0f : -0.25f);
        }
    }

    const auto toFloat = convertDoubleBufferToFloat (doubles);
    const auto toDouble = convertFlaotBufferToDouble (floats);
    for (int c = 0; c < 2; ++c)
    {
        // In IEEE arithmetic -0 + +0 is +0, so a result with its sign bit clear is what adding to
        // silence gives, while -0.25 keeps its sign.
        EXPECT_FALSE (std::signbit (toFloat.getSample (c, 1)));
        EXPECT_FALSE (std::signbit (toDouble.getSample (c, 1)));
        EXPECT_EQ (toFloat.getSample (c, 2), -0.25f);
        EXPECT_EQ (toDouble.getSample (c, 2), -0.25);
    }
}

TEST (BufferConversion, MarksTheResultSilentOnlyWhenEmpty)
{
    juce::AudioBuffer<double> zeros (2, 4);
    zeros.clear();
    // Zeros that were cleared in the source do not carry the cleared flag into the result.
    EXPECT_FALSE (convertDoubleBufferToFloat (zeros).hasBeenCleared());

    juce::AudioBuffer<float> floatZeros (1, 4);
    floatZeros.clear();
    EXPECT_FALSE (convertFlaotBufferToDouble (floatZeros).hasBeenCleared());

    // Two channels with no samples and no channels with eight samples are both empty, and only
    // empty results are flagged as cleared.
    EXPECT_TRUE (convertDoubleBufferToFloat (juce::AudioBuffer<double> (2, 0)).hasBeenCleared());
    EXPECT_TRUE (convertFlaotBufferToDouble (juce::AudioBuffer<float> (0, 8)).hasBeenCleared());
}

TEST (BufferConversion, IntoABufferMatchesTheReturningFormWithoutAllocating)
{
    juce::AudioBuffer<double> source (2, 64);

    for (int i = 0; i < 64; ++i)
    {
        source.setSample (0, i, std::sin (0.1 * i) / 3.0);
        source.setSample (1, i, std::cos (0.2 * i) / 7.0);
    }

    // The returning form gives the reference that the writing form must reproduce.
    const auto expected = convertDoubleBufferToFloat (source);

    // Previously larger and holding other data: it must take the source's size.
    juce::AudioBuffer<float> destination (2, 128);
    // The stray 5.0 at sample 10 lies past the source's 64 samples, so it drops out once the
    // destination takes the source's length.
    destination.clear();
    destination.setSample (0, 10, 5.0f);
    juce::AudioBuffer<double> back (2, 128);

    {
        // The counter covers only the two writing calls. Both targets already hold 128 samples, so
        // taking 64 must need no new storage, and a count of zero shows it.
        AllocationCounter counter;
        convertDoubleBufferToFloat (source, destination);
        // The widening back starts from the already rounded floats, so it must equal those floats
        // widened, not the original doubles.
        convertFlaotBufferToDouble (destination, back);
        EXPECT_EQ (counter.count(), 0u);
    }

    ASSERT_EQ (destination.getNumSamples(), 64);
    ASSERT_EQ (back.getNumSamples(), 64);

    for (int c = 0; c < 2; ++c)
    {
        for (int i = 0; i < 64; ++i)
        {
            EXPECT_EQ (destination.getSample (c, i), expected.getSample (c, i));
            EXPECT_EQ (back.getSample (c, i), (double)expected.getSample (c, i));
        }
    }
}
} // namespace
