#include "dsp/HalfBandOversampler.h"

#include <algorithm>
#include <cstring>

#include "dsp/SamplePair.h"

namespace
{
// One symmetric half-band filter as the framework's stage uses it: N taps
// (N odd), of which it sums the pairs (h[k], h[N-1-k]) for even k below N/2,
// each pair's two samples added before the tap multiplies them; the centre
// tap h[N/2] meets the other phase alone.
struct HalfBand
{
    std::vector<double> taps; // h[0], h[2], h[4], ...
    double centre = 0.0;
    int order = 0;

    explicit HalfBand (double transitionWidth, double stopbandDb)
    {
        auto design = juce::dsp::FilterDesign<double>::designFIRLowpassHalfBandEquirippleMethod (transitionWidth,
                                                                                                 stopbandDb);
        const auto* h = design->getRawCoefficients();
        order = (int) design->getFilterOrder();
        const int half = (order + 1) / 2;

        for (int k = 0; k < half; k += 2)
            taps.push_back (h[k]);
        centre = h[half];

        // Orders of 4n + 2 put the centre's partner on a sample, as the
        // framework's designs always do.
        jassert (order % 4 == 2);
    }

    // Samples of one phase the sums reach back over, the newest included.
    int historyLength() const noexcept { return order / 2 + 1; }
};

// Sums for outputs j and j + 1 side by side:
//   acc = 0 + (x[j + m] + x[j + H - m]) h[2m], for m = 0, 1, ... in order,
// where x holds H earlier samples before the newest. Several such pairs run
// at once, so the additions of one never wait on another's.
template <int numPairs>
inline void pairSums (const double* x, int span, const double* taps, int numTaps, SamplePair* sums) noexcept
{
    for (int p = 0; p < numPairs; ++p)
        sums[p] = samplePair (0.0);

    for (int m = 0; m < numTaps; ++m)
    {
        const SamplePair tap = samplePair (taps[m]);
        for (int p = 0; p < numPairs; ++p)
        {
            SamplePair older, newer;
            std::memcpy (&older, x + 2 * p + m, sizeof (older));
            std::memcpy (&newer, x + 2 * p + span - m, sizeof (newer));
            sums[p] = sums[p] + (older + newer) * tap;
        }
    }
}

inline double singleSum (const double* x, int span, const double* taps, int numTaps) noexcept
{
    double sum = 0.0;
    for (int m = 0; m < numTaps; ++m)
        sum = sum + (x[m] + x[span - m]) * taps[m];
    return sum;
}

// A history of one channel: the last `span` samples of the previous blocks,
// then the current block's.
class History
{
public:
    void prepare (int span, size_t maxSamples)
    {
        length = span;
        if (samples.size() < (size_t) span + maxSamples)
            samples.resize ((size_t) span + maxSamples);
        clear();
    }

    void clear() noexcept { std::fill (samples.begin(), samples.end(), 0.0); }

    double* block() noexcept { return samples.data() + length; }
    const double* data() const noexcept { return samples.data(); }

    // Keeps the newest `span` samples for the next block.
    void advance (size_t numSamples) noexcept
    {
        std::copy (samples.begin() + (std::ptrdiff_t) numSamples,
                   samples.begin() + (std::ptrdiff_t) numSamples + length, samples.begin());
    }

private:
    std::vector<double> samples;
    int length = 0;
};
} // namespace

//==============================================================================
class HalfBandOversampler::Stage
{
public:
    Stage (float transitionUp, float stopbandUp, float transitionDown, float stopbandDown)
        : up ((double) transitionUp, (double) stopbandUp), down ((double) transitionDown, (double) stopbandDown)
    {
    }

    void prepare (int numChannels, size_t maxInput)
    {
        buffer.setSize (numChannels, (int) (2 * maxInput), false, false, true);
        for (auto& channel : channels)
        {
            channel.input.prepare (up.historyLength() - 1, maxInput);
            channel.evens.prepare (down.historyLength() - 1, maxInput);
            channel.odds.prepare (oddDelay(), maxInput);
        }
        reset();
    }

    void reset() noexcept
    {
        buffer.clear();
        for (auto& channel : channels)
        {
            channel.input.clear();
            channel.evens.clear();
            channel.odds.clear();
        }
    }

    // Each input sample, doubled, gives the even output through the filter's
    // pairs and the odd output through the centre tap.
    void processUp (int channel, const double* input, size_t numSamples) noexcept
    {
        auto& history = channels[(size_t) channel].input;
        double* newest = history.block();
        for (size_t i = 0; i < numSamples; ++i)
            newest[i] = 2 * input[i];

        const int span = up.historyLength() - 1;
        const int centreAge = (up.order - (up.order + 1) / 2 - 1) / 2;
        const double* x = history.data();
        double* output = buffer.getWritePointer (channel);
        const auto numTaps = (int) up.taps.size();

        size_t i = 0;
        for (; i + 8 <= numSamples; i += 8)
        {
            SamplePair sums[4];
            pairSums<4> (x + i, span, up.taps.data(), numTaps, sums);
            for (int p = 0; p < 4; ++p)
            {
                const size_t j = i + 2 * (size_t) p;
                output[2 * j] = sums[p][0];
                output[2 * j + 1] = x[j + (size_t) (span - centreAge)] * up.centre;
                output[2 * j + 2] = sums[p][1];
                output[2 * j + 3] = x[j + 1 + (size_t) (span - centreAge)] * up.centre;
            }
        }

        for (; i < numSamples; ++i)
        {
            output[2 * i] = singleSum (x + i, span, up.taps.data(), numTaps);
            output[2 * i + 1] = x[i + (size_t) (span - centreAge)] * up.centre;
        }

        history.advance (numSamples);
    }

    // Even samples through the filter's pairs, plus the odd sample from a
    // fixed number of outputs ago through the centre tap.
    void processDown (int channel, double* output, size_t numSamples) noexcept
    {
        auto& state = channels[(size_t) channel];
        const double* upsampled = buffer.getReadPointer (channel);
        double* evens = state.evens.block();
        double* odds = state.odds.block();
        for (size_t i = 0; i < numSamples; ++i)
        {
            evens[i] = upsampled[2 * i];
            odds[i] = upsampled[2 * i + 1];
        }

        const int span = down.historyLength() - 1;
        const double* x = state.evens.data();
        const double* delayed = state.odds.data();
        const auto numTaps = (int) down.taps.size();

        size_t i = 0;
        for (; i + 8 <= numSamples; i += 8)
        {
            SamplePair sums[4];
            pairSums<4> (x + i, span, down.taps.data(), numTaps, sums);
            for (int p = 0; p < 4; ++p)
            {
                const size_t j = i + 2 * (size_t) p;
                output[j] = sums[p][0] + delayed[j] * down.centre;
                output[j + 1] = sums[p][1] + delayed[j + 1] * down.centre;
            }
        }

        for (; i < numSamples; ++i)
            output[i] = singleSum (x + i, span, down.taps.data(), numTaps) + delayed[i] * down.centre;

        state.evens.advance (numSamples);
        state.odds.advance (numSamples);
    }

    juce::AudioBuffer<double>& getBuffer() noexcept { return buffer; }

    double getLatencyInSamples() const noexcept
    {
        return static_cast<double> (up.order + down.order) * 0.5f;
    }

private:
    // The framework keeps the odd samples in a ring of N/4 + 1 places.
    int oddDelay() const noexcept { return (down.order + 1) / 4 + 1; }

    struct Channel
    {
        History input, evens, odds;
    };

    HalfBand up, down;
    std::array<Channel, maxChannels> channels;
    juce::AudioBuffer<double> buffer;
};

//==============================================================================
HalfBandOversampler::HalfBandOversampler (int power)
{
    // The framework's maximum-quality settings, stage by stage.
    for (int n = 0; n < power; ++n)
    {
        const float transitionUp = 0.10f * (n == 0 ? 0.5f : 1.0f);
        const float transitionDown = 0.12f * (n == 0 ? 0.5f : 1.0f);
        stages.push_back (std::make_unique<Stage> (transitionUp, -90.0f + 10.0f * (float) n, transitionDown,
                                                   -75.0f + 10.0f * (float) n));
    }
}

HalfBandOversampler::~HalfBandOversampler() = default;

void HalfBandOversampler::initProcessing (int channels, size_t samples)
{
    numChannels = juce::jlimit (1, maxChannels, channels);
    maxSamples = samples;

    if (stages.empty())
        passThrough.setSize (numChannels, (int) maxSamples, false, false, true);

    size_t length = maxSamples;
    for (auto& stage : stages)
    {
        stage->prepare (numChannels, length);
        length *= 2;
    }
}

void HalfBandOversampler::reset() noexcept
{
    passThrough.clear();
    for (auto& stage : stages)
        stage->reset();
}

juce::dsp::AudioBlock<double>
    HalfBandOversampler::processSamplesUp (const juce::dsp::AudioBlock<const double>& input) noexcept
{
    const auto channels = juce::jmin (input.getNumChannels(), (size_t) numChannels);
    auto length = juce::jmin (input.getNumSamples(), maxSamples);

    // Power 0 hands back a copy, as the framework's single pass-through stage does.
    if (stages.empty())
    {
        for (size_t c = 0; c < channels; ++c)
            passThrough.copyFrom ((int) c, 0, input.getChannelPointer (c), (int) length);
        return juce::dsp::AudioBlock<double> (passThrough).getSubsetChannelBlock (0, channels).getSubBlock (0, length);
    }

    for (size_t s = 0; s < stages.size(); ++s)
    {
        for (size_t c = 0; c < channels; ++c)
        {
            const double* source = s == 0 ? input.getChannelPointer (c)
                                          : stages[s - 1]->getBuffer().getReadPointer ((int) c);
            stages[s]->processUp ((int) c, source, length);
        }
        length *= 2;
    }

    return juce::dsp::AudioBlock<double> (stages.back()->getBuffer())
        .getSubsetChannelBlock (0, channels)
        .getSubBlock (0, length);
}

void HalfBandOversampler::processSamplesDown (juce::dsp::AudioBlock<double>& output) noexcept
{
    const auto channels = juce::jmin (output.getNumChannels(), (size_t) numChannels);
    const auto numSamples = juce::jmin (output.getNumSamples(), maxSamples);

    if (stages.empty())
    {
        output.getSubsetChannelBlock (0, channels)
            .getSubBlock (0, numSamples)
            .copyFrom (juce::dsp::AudioBlock<double> (passThrough).getSubsetChannelBlock (0, channels));
        return;
    }

    // Each stage writes into the buffer of the stage before it, the first
    // into the output.
    for (size_t s = stages.size(); s-- > 0;)
    {
        const size_t length = numSamples << s;
        for (size_t c = 0; c < channels; ++c)
        {
            double* destination = s == 0 ? output.getChannelPointer (c)
                                          : stages[s - 1]->getBuffer().getWritePointer ((int) c);
            stages[s]->processDown ((int) c, destination, length);
        }
    }
}

double HalfBandOversampler::getLatencyInSamples() const noexcept
{
    double latency = 0.0;
    size_t factor = 1;

    for (const auto& stage : stages)
    {
        factor *= 2;
        latency += stage->getLatencyInSamples() / static_cast<double> (factor);
    }

    return latency;
}
