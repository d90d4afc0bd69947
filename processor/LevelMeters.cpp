/*
 * Meters levels at several points, one Channel per point and channel. measure() turns each block
 * into a peak mail in an atomic mailbox and a step of a moving window of RMS decibels whose mean
 * raises an atomic maximum. collect() empties the mailboxes into each channel's ramped level,
 * which jumps up to a new peak and falls to the floor as advance() moves it on. takeMaximum()
 * hands out and clears the window maximum.
 */
#include "processor/LevelMeters.h"

#include <cmath>
#include <cstring>

namespace
{
// A mail packs into one 64-bit word, the peak's float bits low and the two flags above them, so it
// is swapped in one atomic step; a zero word unpacks as no mail.
constexpr std::uint64_t waitingBit = std::uint64_t{1} << 32;
constexpr std::uint64_t fallsBit = std::uint64_t{1} << 33;

int rampLengthFor (double sampleRate)
{
    return (int)std::floor (LevelMeters::rampSeconds * sampleRate);
}

// A level that is not finite (a sample that is not) is nothing to show: it
// counts as silence, so that neither a ramp nor a window keeps it.
double decibelsOf (double magnitude)
{
    // Example: a magnitude of 0.5 gives 20 * log10 (0.5), about -6.02 dB; zero, negative, NaN or
    // anything below silenceDb gives silenceDb.
    return magnitude > 0.0 && std::isfinite (magnitude)
               ? juce::jmax (20.0 * std::log10 (magnitude), (double)LevelMeters::silenceDb)
               : (double)LevelMeters::silenceDb;
}
} // namespace

//==============================================================================
std::uint64_t LevelMeters::Mail::pack() const
{
    std::uint32_t bits = 0;
    std::memcpy (&bits, &peakDb, sizeof (bits));
    return bits | (waiting ? waitingBit : 0) | (fallsAfterPeak ? fallsBit : 0);
}

LevelMeters::Mail LevelMeters::Mail::unpack (std::uint64_t bits)
{
    Mail mail;
    const auto low = (std::uint32_t) (bits & 0xffffffffu);
    std::memcpy (&mail.peakDb, &low, sizeof (low));
    mail.waiting = (bits & waitingBit) != 0;
    mail.fallsAfterPeak = (bits & fallsBit) != 0;
    return mail;
}

//==============================================================================
void LevelMeters::Channel::publishPeak (float levelDb)
{
    auto current = mailbox.load (std::memory_order_relaxed);

    for (;;)
    {
        const auto mail = Mail::unpack (current);
        Mail next;
        next.waiting = true;

        // A fresh mail or a louder level becomes the waiting peak; a quieter one keeps it and
        // marks a drop. Example: -6 waiting, then -12: the mail stays at -6 with the fall flag, so
        // the reader shows -6 and starts falling at once.
        if (!mail.waiting || levelDb > mail.peakDb)
            next.peakDb = levelDb;
        else
            next = {mail.peakDb, true, true};

        // A failed exchange reloads current and the mail is rebuilt; release pairs with the
        // reader's acquire.
        if (mailbox.compare_exchange_weak (current, next.pack(), std::memory_order_release, std::memory_order_relaxed))
            return;
    }
}

double LevelMeters::Channel::stepWindow (double entryDb, int length)
{
    // Oldest entry first; the newest goes to the end, in single precision.
    for (int i = 0; i + 1 < length; ++i)
        window[(size_t)i] = window[(size_t)i + 1];
    window[(size_t)length - 1] = (float)entryDb;

    float sum = 0.0f;
    for (int i = 0; i < length; ++i)
        sum += window[(size_t)i];

    return sum / (float)length;
}

void LevelMeters::Channel::raiseMaximum (double meanDb)
{
    auto current = maxHold.load (std::memory_order_relaxed);

    // Retries only while the stored maximum is below meanDb, so a higher value stored meanwhile
    // ends the loop.
    while (current < meanDb && !maxHold.compare_exchange_weak (current, meanDb, std::memory_order_relaxed))
    {
    }

    // Every block announces a maximum, raised or not.
    maxHoldNew.store (true, std::memory_order_release);
}

void LevelMeters::Channel::startFall()
{
    const double floor = meterFloorDb;

    // A fall already on its way continues from where it is.
    if (!juce::approximatelyEqual (level.getTargetValue(), floor))
        level.setTargetValue (floor);
}

void LevelMeters::Channel::applyMail()
{
    // Taking the mail and emptying the box in one step applies each mail once.
    const auto mail = Mail::unpack (mailbox.exchange (0, std::memory_order_acquire));

    if (!mail.waiting)
        return;

    // A higher peak jumps the display and stays until a later mail starts the fall, unless a drop
    // already followed it; a lower peak only starts or continues the fall.
    if (mail.peakDb > level.getCurrentValue())
    {
        level.setCurrentAndTargetValue (mail.peakDb); // rises at once, no ramp

        if (mail.fallsAfterPeak)
            startFall();
    }
    else
    {
        startFall();
    }
}

//==============================================================================
LevelMeters::LevelMeters (double sampleRate)
{
    for (auto& point : points)
    {
        for (auto& channel : point)
        {
            channel.level.reset (rampLengthFor (sampleRate));
            channel.level.setCurrentAndTargetValue (meterFloorDb);
        }
    }
}

float LevelMeters::levelDb (const juce::AudioBuffer<double>& block, int channel, int busChannels,
                            Globals::LevelType type)
{
    // A channel the bus lacks shows the meter floor, while an unreadable channel or empty block
    // measures as silenceDb.
    if (channel >= busChannels)
        return meterFloorDb;

    const int numSamples = block.getNumSamples();
    const bool readable = juce::isPositiveAndBelow (channel, block.getNumChannels()) && numSamples > 0;
    double magnitude = 0.0;

    if (readable && type == Globals::LevelType::Peak)
        magnitude = block.getMagnitude (channel, 0, numSamples);
    else if (readable && type == Globals::LevelType::Rms)
        magnitude = block.getRMSLevel (channel, 0, numSamples);

    return (float)decibelsOf (magnitude);
}

double LevelMeters::windowEntryDb (const juce::AudioBuffer<double>& block, int channel, int preparedChannels)
{
    const int numSamples = block.getNumSamples();

    if (numSamples <= 0 || block.hasBeenCleared())
        return silenceDb;

    // With fewer than two prepared channels every channel meters channel 0.
    const int measured = preparedChannels < 2 ? 0 : channel;

    if (!juce::isPositiveAndBelow (measured, block.getNumChannels()))
        return silenceDb;

    return decibelsOf (block.getRMSLevel (measured, 0, numSamples));
}

int LevelMeters::windowLengthFor (int blockSize)
{
    // The window grows as blocks shrink: 1024 samples give 2 entries, 32 give 2 * 32^0.2 = 4, 4096
    // give 1; a non-positive size, or one so large the result truncates to 0, gets
    // maximumWindowLength.
    const int length = blockSize > 0 ? (int)(2.0 * std::pow (1024.0 / blockSize, 0.2)) : 0;
    return length > 0 ? juce::jmin (length, maximumWindowLength) : maximumWindowLength;
}

int LevelMeters::advanceStepsFor (double sampleRate)
{
    // One tenth of a second of samples, e.g. 4410 steps at 44100 Hz.
    return (int)(float)(sampleRate * 0.1);
}

LevelMeters::Channel& LevelMeters::channelOf (Point point, int channel)
{
    // The channel is clamped into range (5 reads the last, -1 reads channel 0); point is not.
    return points[(size_t)point][(size_t)juce::jlimit (0, numChannels - 1, channel)];
}

//==============================================================================
void LevelMeters::reset (double sampleRate, int blockSize)
{
    const int length = windowLengthFor (blockSize);
    windowLength.store (length, std::memory_order_relaxed);

    for (auto& point : points)
    {
        for (auto& channel : point)
        {
            channel.mailbox.store (0, std::memory_order_relaxed);
            channel.window.fill (0.0f);
        }
    }

    // The ramps are not touched here: the new length waits in pendingRampLength until collect()
    // applies it, release pairing with its acquire.
    pendingRampLength.store (rampLengthFor (sampleRate), std::memory_order_release);
}

// windowEntryDb() for channels 0 and 1 from one pass over the block: each
// channel's sum of squares runs in its own order, as the buffer's RMS adds
// it, beside the other's.
std::array<double, 2> LevelMeters::windowEntriesDb (const juce::AudioBuffer<double>& block, int preparedChannels)
{
    const int numSamples = block.getNumSamples();
    if (numSamples <= 0 || block.hasBeenCleared() || block.getNumChannels() == 0)
        return { silenceDb, silenceDb };

    const bool second = preparedChannels >= 2 && block.getNumChannels() >= 2;
    const double* left = block.getReadPointer (0);
    const double* right = block.getReadPointer (second ? 1 : 0);
    double leftSum = 0.0, rightSum = 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        leftSum += left[i] * left[i];
        rightSum += right[i] * right[i];
    }

    const double leftDb = decibelsOf (std::sqrt (leftSum / numSamples));
    // Mono preparation gives both channels channel 0's entry; two prepared channels with a
    // one-channel block give the second silenceDb, as windowEntryDb would.
    if (preparedChannels < 2)
        return { leftDb, leftDb };

    return { leftDb, second ? decibelsOf (std::sqrt (rightSum / numSamples)) : (double)silenceDb };
}

void LevelMeters::measure (Point point, const juce::AudioBuffer<double>& block, int busChannels, int preparedChannels)
{
    auto& channels = points[(size_t)point];

    channels[0].publishPeak (levelDb (block, 0, busChannels, Globals::LevelType::Peak));
    // Without a second bus channel channel 1 gets no mail, so its displayed level stays where it
    // is.
    if (busChannels >= 2)
        channels[1].publishPeak (levelDb (block, 1, busChannels, Globals::LevelType::Peak));

    const int length = getWindowLength();
    const auto entries = windowEntriesDb (block, preparedChannels);

    for (int c = 0; c < numChannels; ++c)
    {
        auto& channel = channels[(size_t)c];
        channel.raiseMaximum (channel.stepWindow (entries[(size_t)c], length));
    }
}

//==============================================================================
void LevelMeters::collect()
{
    // -1 means no pending length; 0 or more resets every ramp to the floor before the mail is
    // applied, so a peak posted after a reset still shows.
    const int rampLength = pendingRampLength.exchange (-1, std::memory_order_acquire);

    for (auto& point : points)
    {
        for (auto& channel : point)
        {
            if (rampLength >= 0)
            {
                channel.level.reset (rampLength);
                channel.level.setCurrentAndTargetValue (meterFloorDb);
            }

            channel.applyMail();
        }
    }
}

void LevelMeters::advance (double sampleRate)
{
    collect();

    const int steps = advanceStepsFor (sampleRate);

    for (auto& point : points)
        for (auto& channel : point)
            channel.level.skip (steps);
}

double LevelMeters::getLevel (Point point, int channel)
{
    // Collecting shows the latest peak without moving the fall, which only advance() does.
    collect();
    return channelOf (point, channel).level.getCurrentValue();
}

double LevelMeters::takeMaximum (Point point, int channel)
{
    auto& state = channelOf (point, channel);

    // Only after a block has announced a maximum does this take it and reset the hold to
    // holdFloorDb; between blocks repeated calls return the same heldPeak.
    if (state.maxHoldNew.exchange (false, std::memory_order_acquire))
        state.heldPeak = state.maxHold.exchange (holdFloorDb, std::memory_order_relaxed);

    return state.heldPeak;
}
