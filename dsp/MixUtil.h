#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>

// The framework's dry/wet mixer with the buffer that carries the wet signal. The
// wet proportion may be set from any thread; the audio thread hands it to the
// framework mixer at the start of the next block, which then ramps its gains over
// 0.05 s.
class DSPMixer
{
public:
    // Sine rule with squared gains: dry = sin^2 (pi/2 (1 - p)), wet = sin^2 (pi/2 p).
    static constexpr int mixingRule = 4;

    DSPMixer();
    ~DSPMixer();

    // Not concurrently with process(). A proportion set before takes effect
    // without a ramp.
    void prepare (const juce::dsp::ProcessSpec& spec);

    // Wet share 0..1 (clamped; a NaN is ignored); any thread.
    void setWetProportion (double newProportion);
    double getWetProportion() const { return wetProportion.load (std::memory_order_relaxed); }

    // The whole per-block job: copies the wet signal in, queues the dry signal, mixes
    // and returns the result, valid until the next call. Covers the channels and
    // samples both inputs have (at most the prepared channels); a block longer than
    // the prepared one is mixed in pieces, so no dry sample is lost. Allocates only
    // for a block longer than any before.
    const juce::AudioBuffer<double>& process (const juce::AudioBuffer<double>& wet,
                                              const juce::AudioBuffer<double>& dry);

private:
    void applyPendingProportion();

    juce::AudioBuffer<double> wetBuffer{2, 4096};
    juce::dsp::DryWetMixer<double> mixer{0};
    std::atomic<double> wetProportion{1.0};
    double appliedProportion = 1.0;
    int preparedBlockSize = 0;
    int preparedChannels = 0;
};
