#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

// A gain whose target any thread may publish; the audio thread reaches it by a
// linear ramp across the next block, so changes never click.
class MasterGain
{
public:
    // Linear gain; any thread.
    void setTargetGain (double newGain) { targetGain.store (newGain, std::memory_order_relaxed); }
    double getTargetGain() const { return targetGain.load (std::memory_order_relaxed); }
    double getPreviousGain() const { return previousGain.load (std::memory_order_relaxed); }

    // Ramps from the gain the last block ended on to the target, in place. A buffer
    // marked silent is left alone, but the gain still moves on.
    void process (juce::AudioBuffer<double>& buffer);

private:
    const double scale = 1.0;
    // Both start at 0, so the first block fades in from silence.
    std::atomic<double> targetGain{0.0};
    std::atomic<double> previousGain{0.0};
};
