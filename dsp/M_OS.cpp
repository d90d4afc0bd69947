/*
 * Picks an oversampling power and a latency from the on switch, the type and the sample rate. It
 * then routes the main and detector blocks either through the program's own 2x OverSampling pair
 * (type 0) or through one of four per-power framework oversamplers, and keeps the bypass and mix
 * delay lines at that latency. prepareOS() must run before any block, and updateOS() after a
 * switch or type change. Each up call is paired with the down call on the same buffer. A framework
 * oversampler that emits a non-finite sample is marked and reset at the start of the next up call.
 */
#include "dsp/M_OS.h"

namespace
{
using Framework = juce::dsp::Oversampling<double>;

// Truncated latency of each framework oversampler as built by M_OS, read once
// from throwaway instances so it can be answered on any thread.
int frameworkLatency (int p)
{
    // The table is built once, on the first call. juce's Oversampling is created with i stages
    // (factor 2^i), the equiripple half-band FIR, maximum quality and non-integer latency, and its
    // latency is truncated to an int.
    static const std::array<int, M_OS::numPowers> latencies = []
    {
        std::array<int, M_OS::numPowers> result{};

        for (int i = 0; i < M_OS::numPowers; ++i)
        {
            Framework oversampler (M_OS::maxChannels, (size_t)i, Framework::filterHalfBandFIREquiripple, true, false);
            result[(size_t)i] = (int)oversampler.getLatencyInSamples();
        }

        return result;
    }();

    // Powers outside 0 to 3 are clamped to the nearest table entry.
    return latencies[(size_t)juce::jlimit (0, M_OS::numPowers - 1, p)];
}

// At least one channel, so a zero-channel spec still initialises the oversamplers; at most two,
// since M_OS handles stereo at most.
int frameworkChannels (juce::uint32 numChannels)
{
    return juce::jlimit (1, M_OS::maxChannels, (int)numChannels);
}

// The framework's filter states are out of reach, but a sample that is not
// finite held there shows in the newest outputs: the up filter's newest pair
// sums every sample it holds; the down filter's newest output sums every other
// one, and such a sample never comes alone, the up filter having spread it
// over its neighbours.
bool endsFinite (const juce::dsp::AudioBlock<double>& block, size_t numLast)
{
    // Checks the last min(numLast, numSamples) samples of every channel, so a block shorter than
    // numLast is checked whole and an empty block counts as finite.
    const auto numSamples = block.getNumSamples();

    for (size_t c = 0; c < block.getNumChannels(); ++c)
        for (size_t i = numSamples - juce::jmin (numLast, numSamples); i < numSamples; ++i)
            if (!std::isfinite (block.getSample ((int)c, (int)i)))
                return false;

    return true;
}
} // namespace

M_OS::M_OS()
{
    for (int p = 0; p < numPowers; ++p)
    {
        mainOversamplers[(size_t)p] = makeFrameworkOversampler (p);
        detectorOversamplers[(size_t)p] = makeFrameworkOversampler (p);
    }

    // Forces the static latency table to be built here, so a later latencyFor() call made while
    // preparing on the audio thread only reads it.
    frameworkLatency (0);
}

M_OS::~M_OS() = default;

std::unique_ptr<M_OS::FrameworkOversampler> M_OS::makeFrameworkOversampler (int p)
{
    return std::make_unique<FrameworkOversampler> (p);
}

int M_OS::powerFor (bool on, int type, double sampleRate)
{
    if (!on)
        return 0;

    // Type 2 keeps the raised rate near 352.8 or 384 kHz where it can: 44100 gives power 3 (x8),
    // 96000 gives 2 (x4), 192000 or 60000 gives 1 (x2).
    if (type == 2)
    {
        if (sampleRate <= 48000.0)
            return 3;

        return (sampleRate >= 88200.0 && sampleRate <= 96000.0) ? 2 : 1;
    }

    return type == 1 ? 1 : 0;
}

int M_OS::factorFor (bool on, int type, double sampleRate)
{
    // The conditional binds last, so this is (on && type 0) ? 2 : 1 << power. On with type 2 at
    // 44100 gives 8; off gives 1 << 0 = 1.
    return on && type == 0 ? 2 : 1 << powerFor (on, type, sampleRate);
}

int M_OS::latencyFor (bool on, int type, double sampleRate)
{
    if (!on)
        return 0;

    if (type == 0)
        return ownPathLatency;

    // Any other type runs at power 0 with no delay.
    if (type == 1 || type == 2)
        return frameworkLatency (powerFor (on, type, sampleRate));

    return 0;
}

void M_OS::prepareOS (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;

    mainOverSampling.prepare (spec);
    detectorOverSampling.prepare (spec);

    const int upChannels = juce::jmin ((int)spec.numChannels, maxChannels);
    // The own path raises the rate by 2, so twice the block length is enough for its up buffers.
    const int upLength = 2 * (int)spec.maximumBlockSize;
    mainUpBuffer.setSize (upChannels, upLength, false, false, true);
    detectorUpBuffer.setSize (upChannels, upLength, false, false, true);

    bypassDelay.prepare (spec);
    mixDelay.prepare (spec);

    for (auto* set : {&mainOversamplers, &detectorOversamplers})
    {
        for (auto& oversampler : *set)
            oversampler->initProcessing (frameworkChannels (spec.numChannels), spec.maximumBlockSize);
    }

    updateOS();
}

bool M_OS::prepareForBlockLength (int numSamples)
{
    // Every buffer and oversampler handles any shorter block, so only a longer
    // one needs a new preparation; re-preparing for a shorter one would clear
    // the delay lines and filters under a running stream and make it click.
    if (numSamples <= (int)spec.maximumBlockSize)
        return false;

    // Keeps the sample rate and channel count and raises only the maximum block size.
    prepareOS ({spec.sampleRate, (juce::uint32)numSamples, spec.numChannels});
    return true;
}

void M_OS::updateOS()
{
    power = powerFor (osOn, osType, spec.sampleRate);
    const int latency = latencyFor (osOn, osType, spec.sampleRate);

    // The delay lines are told only when the latency actually changes.
    if (latency != latencySamples)
    {
        bypassDelay.setDelay (latency);
        mixDelay.setDelay (latency);
        latencySamples = latency;
    }
}

void M_OS::clearIfMarked (FrameworkSet& set, int& powerToClear)
{
    // The mark is always cleared, whether or not an oversampler was reset.
    if (powerToClear >= 0)
        set[powerIndex (powerToClear)]->reset();

    powerToClear = -1;
}

juce::dsp::AudioBlock<double> M_OS::upFramework (FrameworkSet& set, int& powerToClear,
                                                 juce::AudioBuffer<double>& buffer)
{
    const auto numChannels = (size_t)juce::jmin (buffer.getNumChannels(), maxChannels);

    if (numChannels == 0 || buffer.getNumSamples() == 0)
        return {};

    // The reset happens before this block is processed, so a marked oversampler restarts from
    // silence at the block boundary.
    clearIfMarked (set, powerToClear);

    const juce::dsp::AudioBlock<const double> input =
        juce::dsp::AudioBlock<const double> (buffer).getSubsetChannelBlock (0, numChannels);
    // Uses the power from the last updateOS(), so switch changes take effect only after that call.
    const auto up = set[(size_t)power]->processSamplesUp (input).getSubsetChannelBlock (0, numChannels);

    // Two samples are checked because the newest up pair together covers every held sample (see
    // endsFinite).
    if (!endsFinite (up, 2))
        powerToClear = power;

    return up;
}

void M_OS::downFramework (FrameworkSet& set, int& powerToClear, juce::AudioBuffer<double>& buffer)
{
    const auto numChannels = (size_t)juce::jmin (buffer.getNumChannels(), maxChannels);

    if (numChannels == 0 || buffer.getNumSamples() == 0)
        return;

    auto output = juce::dsp::AudioBlock<double> (buffer).getSubsetChannelBlock (0, numChannels);
    set[(size_t)power]->processSamplesDown (output);

    // The down filter is judged by its single newest output. The mark is acted on at the next up
    // call on the same set.
    if (!endsFinite (output, 1))
        powerToClear = power;
}

juce::dsp::AudioBlock<double> M_OS::upOwn (OverSampling& oversampling, juce::AudioBuffer<double>& input,
                                           juce::AudioBuffer<double>& upsampled)
{
    oversampling.process (input, upsampled);

    const auto numChannels = (size_t)juce::jmin (input.getNumChannels(), upsampled.getNumChannels());

    // The check comes after process(), so an empty input still reaches the own oversampler.
    if (numChannels == 0 || input.getNumSamples() == 0)
        return {};

    // Two samples per input sample, limited to the buffer's length. A 512-sample input with a
    // 1024-sample buffer gives 1024.
    return juce::dsp::AudioBlock<double> (upsampled)
        .getSubsetChannelBlock (0, numChannels)
        .getSubBlock (0, (size_t)juce::jmin (2 * input.getNumSamples(), upsampled.getNumSamples()));
}

juce::dsp::AudioBlock<double> M_OS::processMainUp (juce::AudioBuffer<double>& main)
{
    // The result is ignored. The call only ensures the up buffers and oversamplers fit this block
    // before it is used.
    prepareForBlockLength (main.getNumSamples());

    if (usesOwnPath())
        return upOwn (mainOverSampling, main, mainUpBuffer);

    return upFramework (mainOversamplers, mainPowerToClear, main);
}

juce::dsp::AudioBlock<double> M_OS::processDetectorUp (juce::AudioBuffer<double>& detector)
{
    prepareForBlockLength (detector.getNumSamples());

    if (usesOwnPath())
        return upOwn (detectorOverSampling, detector, detectorUpBuffer);

    return upFramework (detectorOversamplers, detectorPowerToClear, detector);
}

void M_OS::processMainDown (juce::AudioBuffer<double>& main)
{
    if (usesOwnPath())
        mainOverSampling.decimate (mainUpBuffer, main, main.getNumSamples());
    else
        downFramework (mainOversamplers, mainPowerToClear, main);
}

void M_OS::processDetectorDown (juce::AudioBuffer<double>& detector)
{
    if (!usesOwnPath())
        downFramework (detectorOversamplers, detectorPowerToClear, detector);
}
