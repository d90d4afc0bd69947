#pragma once

#include <juce_dsp/juce_dsp.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <cmath>
#include <vector>

#include "dsp/SamplePair.h"
#include "dsp/ThreadRandom.h"

// Analogue-style colour stage: a one-band state-variable filter whose filtered
// part is scaled by a level t that a timer re-draws at random, so the colour
// never stays exactly the same. Frequency and Q stay fixed after set-up.
//
// t is written on the message thread (or by a direct timerCallback() on the
// preparing thread) and read per sample on the audio thread; so are the drift
// amount and depth it is drawn from. Everything else is set while the audio
// thread is not processing.
template <typename SampleType> class ZOV5500 : public juce::MultiTimer
{
public:
    static constexpr int highPassMode = 1;
    static constexpr int bandBoostMode = 5;

    explicit ZOV5500 (const juce::String& stageName) : name (stageName)
    {
        updateCoefficients();
        // Construction leaves the coefficients for Q 0.7071 until the next update.
        Q = 0.5;
        startTimer (timerId, interval.load (std::memory_order_relaxed));
    }

    ~ZOV5500() override { stopTimer (timerId); }

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        sampleRate = spec.sampleRate;
        s1.assign (spec.numChannels, SampleType (0));
        s2.assign (spec.numChannels, SampleType (0));
        updateCoefficients();
    }

    // Output mode: 1 high-pass, 5 band boost; any other passes the input.
    void setMode (int newMode) { mode = newMode; }
    // Cutoff and Q take effect at the next updateCoefficients() or prepare().
    void setCutoff (double newCutoffHz) { cutoff = newCutoffHz; }
    void setQ (double newQ) { Q = newQ; }

    void updateCoefficients()
    {
        g = std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate);
        R2 = 1.0 / Q;
        h = 1.0 / (1.0 + R2 * g + g * g);
    }

    // The drift t = amount x (1 + depth x r), r uniform in [0, 0.01). These three
    // take effect at the next draw; the owner draws at once with
    // timerCallback (getTimerId()).
    void setAmount (double newAmount) { amount.store (newAmount, std::memory_order_relaxed); }
    void setDepth (double newDepth) { depth.store (newDepth, std::memory_order_relaxed); }
    void setInterval (int newIntervalMs) { interval.store (newIntervalMs, std::memory_order_relaxed); }

    // Starts (or restarts) the drift timer with the interval.
    void restartTimer() { startTimer (timerId, interval.load (std::memory_order_relaxed)); }

    // An owner's whole set-up; the constants are single precision, widened.
    struct Setup
    {
        int mode;
        float cutoff;
        float q;
        float amount;
        float depth;
        int interval;
    };

    // Mode, prepare, corner and Q, then amount, depth and interval, each
    // followed by a fresh draw so the first one already uses them; then the
    // timer restarts with the interval.
    void setUp (const Setup& setup, const juce::dsp::ProcessSpec& spec)
    {
        setMode (setup.mode);
        prepare (spec);
        setCutoff ((double) setup.cutoff);
        setQ ((double) setup.q);
        updateCoefficients();
        setAmount ((double) setup.amount);
        timerCallback (timerId);
        setDepth ((double) setup.depth);
        timerCallback (timerId);
        setInterval (setup.interval);
        timerCallback (timerId);
        restartTimer();
    }

    SampleType processSample (int channel, SampleType x)
    {
        if (!juce::isPositiveAndBelow (channel, (int)s1.size()))
            return x;

        auto& z1 = s1[(size_t)channel];
        auto& z2 = s2[(size_t)channel];

        const SampleType yHP = h * (x - (R2 + g) * z1 - z2);
        const SampleType yBP = g * yHP + z1;
        z1 = g * yHP + yBP;
        const SampleType yLP = g * yBP + z2;
        z2 = g * yBP + yLP;

        const double level = t.load (std::memory_order_relaxed);

        if (mode == highPassMode)
            return level * yHP;

        if (mode == bandBoostMode)
        {
            // The band-pass peaks at Q times the input, so the added band peaks at t
            // (at a third of it when cutting).
            const double divisor = level < 0.0 ? 3.0 * Q : Q;
            return dryGain * x + level * yBP / divisor;
        }

        return x;
    }

    // Channels 0 and 1 of a stereo block side by side, sample by sample: the
    // arithmetic of processSample() on each, with the drift level as it stands
    // at the start of the block (a draw during the block applies from the
    // next one). Taken with beginPair() and handed back with endPair().
    struct PairStage
    {
        SamplePair s1, s2, g, h, feedback, level, dryGain, divisor;
        int mode;

        SamplePair step (SamplePair x) noexcept
        {
            const SamplePair yHP = h * (x - feedback * s1 - s2);
            const SamplePair yBP = g * yHP + s1;
            s1 = g * yHP + yBP;
            const SamplePair yLP = g * yBP + s2;
            s2 = g * yBP + yLP;

            if (mode == highPassMode)
                return level * yHP;
            if (mode == bandBoostMode)
                return dryGain * x + level * yBP / divisor;
            return x;
        }
    };

    // False unless prepared for at least two channels.
    bool beginPair (PairStage& stage) const
    {
        if (s1.size() < 2)
            return false;

        const double level = t.load (std::memory_order_relaxed);
        stage.s1 = samplePair (s1[0], s1[1]);
        stage.s2 = samplePair (s2[0], s2[1]);
        stage.g = samplePair (g);
        stage.h = samplePair (h);
        stage.feedback = samplePair (R2 + g);
        stage.level = samplePair (level);
        stage.dryGain = samplePair (dryGain);
        stage.divisor = samplePair (level < 0.0 ? 3.0 * Q : Q);
        stage.mode = mode;
        return true;
    }

    void endPair (const PairStage& stage)
    {
        s1[0] = stage.s1[0];
        s1[1] = stage.s1[1];
        s2[0] = stage.s2[0];
        s2[1] = stage.s2[1];
    }

    // Flushes tiny states to zero once per block, keeping denormals away. A
    // channel whose states are no longer finite (a sample that was not a number,
    // or infinite, went in) starts again from silence instead of keeping it.
    void snapToZero()
    {
        constexpr double threshold = (double)1.0e-8f;

        for (size_t c = 0; c < s1.size(); ++c)
        {
            if (!std::isfinite (s1[c]) || !std::isfinite (s2[c]))
            {
                s1[c] = SampleType (0);
                s2[c] = SampleType (0);
            }
        }

        for (auto* states : {&s1, &s2})
            for (auto& s : *states)
                if (std::abs (s) <= threshold)
                    s = SampleType (0);
    }

    void timerCallback (int timerID) override
    {
        if (timerID != timerId)
            return;

        const double r = threadRandomDrift();
        t.store (amount.load (std::memory_order_relaxed) * (1.0 + depth.load (std::memory_order_relaxed) * r),
                 std::memory_order_relaxed);
    }

    static constexpr int getTimerId() { return timerId; }
    double getDriftLevel() const { return t.load (std::memory_order_relaxed); }
    int getInterval() const { return interval.load (std::memory_order_relaxed); }
    const juce::String& getName() const { return name; }

private:
    static constexpr int timerId = 1;

    const juce::String name;
    std::atomic<int> interval{10000};
    double sampleRate = 44100.0;
    int mode = bandBoostMode;
    double cutoff = 1000.0;
    double Q = 0.7071067811865475;
    double g = 0.0;
    double R2 = 0.0;
    double h = 0.0;
    std::vector<SampleType> s1;
    std::vector<SampleType> s2;
    double dryGain = 1.0;
    std::atomic<double> amount{1.0};
    std::atomic<double> depth{0.0};
    std::atomic<double> t{1.0};
};
