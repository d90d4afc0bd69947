#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cstddef>
#include <vector>

// Oversampling by 2^p through p stages of 2x half-band FIR filters, for up to
// two channels: the framework's equiripple filters at maximum quality with
// fractional latency, computed exactly as juce::dsp::Oversampling<double>
// computes them (every output the same sum of the same terms in the same
// order, so the same to the bit), only faster: it keeps each history where it
// is instead of shifting it every sample, and works out neighbouring outputs
// side by side.
//
// Used from one thread at a time; initProcessing() allocates only for a block
// or channel count larger than any before.
class HalfBandOversampler
{
public:
    static constexpr int maxChannels = 2;

    // Power 0 passes the signal through a copy.
    explicit HalfBandOversampler (int power);
    ~HalfBandOversampler();

    // Sizes every buffer for blocks of up to maxSamples base-rate samples of
    // numChannels channels (at most two), then reset().
    void initProcessing (int numChannels, size_t maxSamples);

    // Clears every history.
    void reset() noexcept;

    // Up-samples the input's channels (no more than prepared) and returns them
    // at 2^p times the length; the caller may change them in place before
    // processSamplesDown().
    juce::dsp::AudioBlock<double> processSamplesUp (const juce::dsp::AudioBlock<const double>& input) noexcept;

    // Brings the last up-sampled block back down into output's channels and
    // length.
    void processSamplesDown (juce::dsp::AudioBlock<double>& output) noexcept;

    // As the framework reports it: the sum over the stages of each stage's
    // half filter order, divided by the factor up to that stage.
    double getLatencyInSamples() const noexcept;
    size_t getOversamplingFactor() const noexcept { return (size_t) 1 << stages.size(); }
    int getPower() const noexcept { return (int) stages.size(); }

private:
    class Stage;

    std::vector<std::unique_ptr<Stage>> stages;
    juce::AudioBuffer<double> passThrough;
    int numChannels = 0;
    size_t maxSamples = 0;
};
