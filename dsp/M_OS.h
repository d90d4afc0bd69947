#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>

#include "dsp/HalfBandOversampler.h"
#include "dsp/MDelayLine2.h"
#include "dsp/OverSampling.h"

// Oversampling manager of the compressor engine: 2x/4x/8x oversamplers with the
// framework's filters (main and detector), the program's own 2x pair for type 0, the
// choice of power and latency, and the delay lines that keep the processor's dry
// and bypass paths in step. Stereo at most; used from one thread at a time (the
// engine applies switch and type changes at block start), so nothing locks.
class M_OS
{
public:
    // The framework's half-band filters for 2x, 4x and 8x, computed exactly as
    // its own oversampler computes them.
    using FrameworkOversampler = HalfBandOversampler;

    static constexpr int numPowers = 4;
    static constexpr int maxChannels = 2;
    static constexpr int ownPathLatency = 20;

    M_OS();
    ~M_OS();

    // Pure choices, safe on any thread: the power p (factor 2^p) and the latency in
    // base-rate samples for a switch state, a type and a sample rate.
    static int powerFor (bool on, int type, double sampleRate);
    static int latencyFor (bool on, int type, double sampleRate);
    // The factor the engine's rate is raised by: 2^p, or 2 for the own path
    // (type 0), whose power is 0 as no framework oversampler runs.
    static int factorFor (bool on, int type, double sampleRate);

    // Sizes everything for the base rate, block length and channels and clears every state
    // (delay lines, hold states, decimator histories, framework filters), then
    // updateOS(). Allocates only for a block or channel count larger than any
    // prepared before, so it may run on the audio thread.
    void prepareOS (const juce::dsp::ProcessSpec& newSpec);

    // Re-prepares for a block longer than the prepared one; returns true when it did.
    // Shorter blocks carry every state on.
    bool prepareForBlockLength (int numSamples);

    // Chooses power and latency from the switch, type and prepared rate; a changed
    // latency goes to both delay lines at once.
    void updateOS();

    void setOsOn (bool shouldBeOn) { osOn = shouldBeOn; }
    void setOsType (int newType) { osType = newType; }

    bool isOsOn() const { return osOn; }
    int getOsType() const { return osType; }
    int getPower() const { return power; }
    int getFactor() const { return factorFor (osOn, osType, spec.sampleRate); }
    int getLatencySamples() const { return latencySamples; }
    const juce::dsp::ProcessSpec& getSpec() const { return spec; }

    // The up-sampled block the engine's per-sample path runs on: the framework's
    // oversampler at the current power, or the own zero-order hold for type 0.
    // A block longer than prepared re-prepares first.
    juce::dsp::AudioBlock<double> processMainUp (juce::AudioBuffer<double>& main);
    juce::dsp::AudioBlock<double> processDetectorUp (juce::AudioBuffer<double>& detector);

    // Back to the base rate into the buffer given to the matching up call. For type
    // 0 the detector is not brought back (nothing reads it afterwards).
    void processMainDown (juce::AudioBuffer<double>& main);
    void processDetectorDown (juce::AudioBuffer<double>& detector);

    MDelayLine2& getBypassDelay() { return bypassDelay; }
    MDelayLine2& getMixDelay() { return mixDelay; }

    FrameworkOversampler& getMainOversampler (int p) { return *mainOversamplers[powerIndex (p)]; }
    FrameworkOversampler& getDetectorOversampler (int p) { return *detectorOversamplers[powerIndex (p)]; }
    OverSampling& getMainOverSampling() { return mainOverSampling; }
    OverSampling& getDetectorOverSampling() { return detectorOverSampling; }

private:
    static std::unique_ptr<FrameworkOversampler> makeFrameworkOversampler (int p);
    static size_t powerIndex (int p) { return (size_t)juce::jlimit (0, numPowers - 1, p); }
    bool usesOwnPath() const { return osOn && osType == 0; }

    using FrameworkSet = std::array<std::unique_ptr<FrameworkOversampler>, numPowers>;

    juce::dsp::AudioBlock<double> upFramework (FrameworkSet&, int& powerToClear, juce::AudioBuffer<double>&);
    void downFramework (FrameworkSet&, int& powerToClear, juce::AudioBuffer<double>&);
    static void clearIfMarked (FrameworkSet&, int& powerToClear);
    juce::dsp::AudioBlock<double> upOwn (OverSampling&, juce::AudioBuffer<double>& in, juce::AudioBuffer<double>& up);

    MDelayLine2 bypassDelay;
    MDelayLine2 mixDelay;
    int power = 0;
    bool osOn = false;
    int osType = 1;
    int latencySamples = 0;
    FrameworkSet mainOversamplers;
    FrameworkSet detectorOversamplers;
    // The power of the main or detector oversampler whose filters took a
    // sample that is not finite: it starts its next block from silence (-1:
    // none).
    int mainPowerToClear = -1;
    int detectorPowerToClear = -1;
    OverSampling mainOverSampling;
    OverSampling detectorOverSampling;
    juce::AudioBuffer<double> mainUpBuffer;
    juce::AudioBuffer<double> detectorUpBuffer;
    juce::dsp::ProcessSpec spec{44100.0, 512, 2};
};
