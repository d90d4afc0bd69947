#pragma once

#include <array>
#include <atomic>
#include <cstddef>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/SamplePair.h"

// One-pole glide of a single filter coefficient towards its target. The
// coefficient is the single-precision 0.001, so a glide takes about a thousand
// samples at any sample rate.
class MSmoother
{
public:
    static constexpr double lowerBound = (double) 1.0e-6f;
    static constexpr double upperBound = (double) 0.9f;
    // The lower bound doubles as the distance below which the glide snaps.
    static constexpr double snapThreshold = lowerBound;

    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;

    void setCurrentValue (double value) noexcept { current = value; }
    double getCurrentValue() const noexcept { return current; }
    double getCoefficient() const noexcept { return coefficient; }

    // Advances one sample towards the target and returns the new value; once
    // within the snap distance the value becomes the target bit for bit.
    double step (double target) noexcept
    {
        current = glide (current, target, coefficient);
        return current;
    }

    // The step itself, for loops that keep their values in registers.
    static double glide (double value, double target, double coefficient) noexcept
    {
        const double next = value + (target - value) * coefficient;
        return std::abs (target - next) < snapThreshold ? target : next;
    }

private:
    double current = 0.0;
    double amount = 0.001;
    double coefficient = (double) 0.001f;
};

namespace smacore
{
// The normalised coefficients of one channel, each in the slot of the smoother
// that glides it: b0, b1, b2, a1, a2. A first-order set (b0, b1, a1) leaves b2
// and a2 at zero. Written by whichever thread changes a setting, read by the
// audio thread once per block: every slot is a relaxed atomic, so a block may
// see a half-written update for one block, which the glide hides.
class Coefficients
{
public:
    enum Slot
    {
        b0 = 0,
        b1,
        b2,
        a1,
        a2
    };
    static constexpr int maxSize = 5;

    struct Snapshot
    {
        std::array<double, maxSize> values;
        int size;

        int getOrder() const noexcept { return (size - 1) / 2; }
    };

    // A new filter is an identity of the first order: 1, 0, 0.
    Coefficients() noexcept;

    // Normalises by a0 (a zero a0 makes every coefficient 0) and makes the
    // result the new second-order targets. A set that is not finite (a
    // degenerate setting such as a zero gain for a peak) is refused and the
    // previous targets stay, so no NaN ever reaches the filter state.
    void assignImpl (double b0, double b1, double b2, double a0, double a1, double a2) noexcept;

    Snapshot load() const noexcept;
    int size() const noexcept { return count.load (std::memory_order_relaxed); }

private:
    std::array<std::atomic<double>, maxSize> values;
    std::atomic<int> count { 3 };
};

// Both channels of one second-order filter through one block, stepped sample
// by sample by whoever runs several filters in one pass: the arithmetic of a
// channel's filter, the two channels side by side. Every coefficient glides
// one step, then
//   y = b0 x + s0;  s0 = b1 x - a1 y + s1;  s1 = b2 x - a2 y
// Once settled, the glide would leave every coefficient where it is, so it is
// skipped.
struct PairStage
{
    static constexpr int numSlots = 5;

    SamplePair current[numSlots], targets[numSlots];
    SamplePair coefficient, snap;
    SamplePair s0, s1;
    bool gliding;

    template <bool glide>
    SamplePair advance (SamplePair x) noexcept
    {
        if constexpr (glide)
        {
            for (int slot = 0; slot < numSlots; ++slot)
                current[slot] = glideStep (current[slot], targets[slot], coefficient, snap);
            return biquad (current, x, s0, s1);
        }
        else
        {
            return biquad (targets, x, s0, s1);
        }
    }

    SamplePair step (SamplePair x) noexcept { return gliding ? advance<true> (x) : advance<false> (x); }

    // The two halves of a step, for loops that keep their values in registers.
    // |target - next| < snap is written as -snap < d < snap: the same test.
    static SamplePair glideStep (SamplePair value, SamplePair target, SamplePair k, SamplePair snap) noexcept
    {
        const SamplePair next = value + (target - value) * k;
        const SamplePair distance = target - next;
#if defined(__GNUC__)
        return ((distance < snap) & (distance > -snap)) ? target : next;
#else
        SamplePair result;
        for (int lane = 0; lane < 2; ++lane)
            result[lane] = (distance[lane] < snap[lane] && distance[lane] > -snap[lane]) ? target[lane] : next[lane];
        return result;
#endif
    }

    static SamplePair biquad (const SamplePair (&c)[numSlots], SamplePair x, SamplePair& s0, SamplePair& s1) noexcept
    {
        const SamplePair y = c[0] * x + s0;
        s0 = c[1] * x - c[3] * y + s1;
        s1 = c[2] * x - c[4] * y;
        return y;
    }
};

// One channel in transposed direct form II whose coefficients glide to the
// targets sample by sample. Smoothed values and state belong to the audio
// thread.
class Filter
{
public:
    Filter() noexcept;

    // Restarts the glide from an identity filter and clears the state.
    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;

    // In place when input == output.
    void processInternal (const double* input, double* output, size_t numSamples) noexcept;

    // Two channels in one pass: the same result as running each filter on its
    // own channel, but the two independent recursions overlap in the CPU.
    static void processInternalPair (Filter& first, double* firstData, Filter& second, double* secondData,
                                     size_t numSamples) noexcept;

    // The pair of channels for an owner's own pass over a block: false unless
    // both are second-order filters (and then the stage is unusable).
    static bool beginPair (Filter& first, Filter& second, PairStage& stage) noexcept;
    static void endPair (Filter& first, Filter& second, const PairStage& stage) noexcept;

    // Once per block: clears state values too small to matter before they
    // turn denormal, and a state that is no longer finite altogether.
    void snapToZero() noexcept;
    void clearState() noexcept { state = {}; }

    Coefficients coefficients;

    // The coefficients this channel filters with, in slot order.
    std::array<double, Coefficients::maxSize> getSmoothedCoefficients() const noexcept;
    // True when every coefficient in use has reached its target exactly.
    bool isSettled() const noexcept;

private:
    struct Lane;
    template <bool gliding>
    static void runSecondOrder (Lane& lane, size_t numSamples) noexcept;
    template <bool gliding>
    static void runSecondOrderPair (Lane& first, Lane& second, size_t numSamples) noexcept;
    template <bool gliding>
    static void runFirstOrder (Lane& lane, size_t numSamples) noexcept;
    static void runLane (Lane& lane, size_t numSamples) noexcept;

    static PairStage pairStageOf (const Lane& first, const Lane& second) noexcept;
    static void keepPairStage (const PairStage& stage, Lane& first, Lane& second) noexcept;

    Lane beginBlock (const double* input, double* output) noexcept;
    void endBlock (const Lane& lane) noexcept;

    std::array<MSmoother, Coefficients::maxSize> smoothers;
    std::array<double, 2> state {};
    int order = 1;
};
} // namespace smacore

// The program's two-channel biquad: each channel has its own settings and
// filter, and every coefficient glides to the targets of the last
// updateCoefficients() call, so settings may change at any moment without
// clicks. Settings, targets and the bypass flag may be written from any
// thread while the audio thread processes.
class MSIIR
{
public:
    enum FilterType : int
    {
        LowPass = 1,
        HighPass = 3,
        Peak = 4,
        BandPass = 5,
        LowShelf = 7,
        HighShelf = 8
    };

    static constexpr int numChannels = 2;

    MSIIR (FilterType type, int unused = 0);

    void prepare (juce::dsp::ProcessSpec spec, int unused = 0);

    // Recomputes both channels' targets from the current settings; setting a
    // value without calling this changes nothing.
    void updateCoefficients() noexcept;

    void process (juce::AudioBuffer<double>& buffer) noexcept;
    void process (juce::dsp::AudioBlock<double>& block) noexcept;

    // For an owner that runs several filters over a stereo block in one pass,
    // stepping each with stage.step(): the same samples as process() on the
    // block. False while bypassed or unless both channels are second-order
    // filters; the owner then uses process(). endPair() after the block.
    bool beginPair (smacore::PairStage& stage) noexcept;
    void endPair (const smacore::PairStage& stage) noexcept;

    // Channels outside 0 and 1 are ignored.
    void setFrequency (int channel, float hz) noexcept;
    void setQ (int channel, float q) noexcept;
    void setGain (int channel, float linearGain) noexcept;
    void setFrequencyModulation (int channel, float factor) noexcept;
    void setQModulation (int channel, float factor) noexcept;
    void setGainModulation (int channel, float factor) noexcept;

    float getFrequency (int channel) const noexcept;
    float getQ (int channel) const noexcept;
    float getGain (int channel) const noexcept;

    void setBypassed (bool shouldBeBypassed) noexcept { bypassed.store (shouldBeBypassed, std::memory_order_relaxed); }
    bool isBypassed() const noexcept { return bypassed.load (std::memory_order_relaxed); }

    FilterType getType() const noexcept { return type; }
    double getSampleRate() const noexcept { return sampleRate.load (std::memory_order_relaxed); }

    // Targets and smoothed values of one channel in the order b0, b1, b2, a1, a2.
    smacore::Coefficients::Snapshot getTargetCoefficients (int channel) const noexcept;
    std::array<double, smacore::Coefficients::maxSize> getSmoothedCoefficients (int channel) const noexcept;
    bool isSettled (int channel) const noexcept;

private:
    struct Settings
    {
        std::atomic<float> frequency { 100.0f };
        std::atomic<float> q { 0.707f };
        std::atomic<float> gain { 1.0f };
        std::atomic<float> frequencyModulation { 0.0f };
        std::atomic<float> qModulation { 0.0f };
        std::atomic<float> gainModulation { 0.0f };
    };

    void processChannels (double* first, double* second, size_t numSamples) noexcept;
    static bool isValidChannel (int channel) noexcept { return channel == 0 || channel == 1; }
    void store (int channel, std::atomic<float> Settings::*field, float value) noexcept;
    float load (int channel, std::atomic<float> Settings::*field) const noexcept;
    // Channels other than 0 and 1 read the first channel's filter.
    const smacore::Filter& filterFor (int channel) const noexcept;

    const FilterType type;
    std::atomic<bool> bypassed { false };
    std::atomic<double> sampleRate { 44100.0 };
    std::array<Settings, numChannels> settings;
    std::array<smacore::Filter, numChannels> filters;
};
