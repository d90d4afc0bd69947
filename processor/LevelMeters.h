#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

#include "processor/Globals.h"

// The processor's input and output level meters: per channel a peak level on a
// linear falling ramp (the needles and bars) and a moving-window RMS maximum
// with a new-value flag (the numeric read-outs).
//
// Threads: the audio thread measures; the message thread (the meter timer and
// the editor's sources) owns the ramps. The audio thread never touches a ramp:
// it leaves each block's peak in a lock-free mailbox, and the message thread
// applies what waits there before it advances or reads a ramp, so a reader
// still sees a new peak at once. The maxima and their flags are atomics; a
// reader takes a maximum by exchanging it, so none is ever lost.
class LevelMeters
{
public:
    static constexpr float meterFloorDb = -60.0f; // where the meters rest
    static constexpr float holdFloorDb = -63.0f;  // what a reader resets a maximum to
    static constexpr float silenceDb = -100.0f;   // a silent block's level
    static constexpr double heldPeakStartDb = -90.0;
    static constexpr double rampSeconds = 4.0; // a fall from any height takes this much audio time
    static constexpr int numChannels = 2;
    static constexpr int constructionWindowLength = 8;
    static constexpr int maximumWindowLength = 16;

    enum class Point
    {
        input = 0,
        output = 1
    };

    explicit LevelMeters (double sampleRate);

    // A channel's block level in dB, in single precision: peak (largest
    // magnitude) or RMS, -100 for silence, a block marked silent, a missing
    // channel or a level that is not finite; the floor for a channel at or
    // above busChannels.
    static float levelDb (const juce::AudioBuffer<double>& block, int channel, int busChannels,
                          Globals::LevelType type);

    // The RMS in dB (not below -100, and -100 when not finite) that a
    // channel's window takes from a block.
    // With fewer than two prepared channels it is always channel 0.
    static double windowEntryDb (const juce::AudioBuffer<double>& block, int channel, int preparedChannels);
    static std::array<double, 2> windowEntriesDb (const juce::AudioBuffer<double>& block, int preparedChannels);

    // Blocks in each RMS window: the integer part of 2 (1024 / blockSize)^0.2,
    // or 16 when that is not positive.
    static int windowLengthFor (int blockSize);

    // Ramp steps one timer tick advances: 0.1 s of samples.
    static int advanceStepsFor (double sampleRate);

    // Prepare step, never while a block is measured: the ramps go back to the
    // floor with a length of 4 s of samples (the message thread applies this at
    // its next call), the windows to the new length full of zeros. The maxima,
    // their flags and the held values stay.
    void reset (double sampleRate, int blockSize);

    // Audio thread: one block at the input or the output point. Peaks of
    // channels 0 and 1 (1 only with two or more bus channels), then one RMS
    // window step for each of the two channels.
    void measure (Point point, const juce::AudioBuffer<double>& block, int busChannels, int preparedChannels);

    // Message thread: the ramps skip one tick's worth of steps (timer).
    void advance (double sampleRate);

    // Message thread: the current ramped level of a channel (0 or 1), in dB.
    double getLevel (Point point, int channel);

    // Message thread, the readers' contract: when a new maximum has come, it
    // becomes the held value and the maximum restarts at holdFloorDb. Returns
    // the held value.
    double takeMaximum (Point point, int channel);

    // Any thread: the window length the last reset chose.
    int getWindowLength() const { return windowLength.load (std::memory_order_relaxed); }

private:
    // One block peak waiting for the message thread, packed into one word so
    // the two threads hand it over without a lock: the highest peak since the
    // message thread last looked, and whether a block came after it (which
    // starts the fall, as it does when the peak is not above the meter).
    struct Mail
    {
        float peakDb = 0.0f;
        bool waiting = false;
        bool fallsAfterPeak = false;

        std::uint64_t pack() const;
        static Mail unpack (std::uint64_t bits);
    };

    struct Channel
    {
        // Audio thread.
        void publishPeak (float levelDb);
        double stepWindow (double entryDb, int length);
        void raiseMaximum (double meanDb);

        // Message thread.
        void applyMail();
        void startFall();

        std::atomic<std::uint64_t> mailbox{0};
        juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> level;
        std::array<float, maximumWindowLength> window{};
        std::atomic<double> maxHold{meterFloorDb};
        std::atomic<bool> maxHoldNew{false};
        double heldPeak = heldPeakStartDb;
    };

    Channel& channelOf (Point point, int channel);
    // Message thread: applies a pending reset and every waiting peak.
    void collect();

    std::array<std::array<Channel, numChannels>, 2> points;
    std::atomic<int> windowLength{constructionWindowLength};
    std::atomic<int> pendingRampLength{-1}; // a reset the message thread has not applied yet
};
