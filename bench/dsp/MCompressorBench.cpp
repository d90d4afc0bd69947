/*
 * Times MCompressor<double> per stereo frame in three ways: the per-sample gain at a loud and a
 * quiet detector level, the block gain computer turning envelopes into changes and then gains, and
 * the crest-factor followers run channel by channel against both as a pair. Each benchmark builds
 * its own compressor and prepares it before setting the curve or the timing. setEngineCurve calls
 * update() only after its three setters.
 */
#include "bench/dsp/BenchSignals.h"
#include "dsp/MCompressor.h"

namespace
{
// A stereo compressor prepared for the benchmark's rate and block.
void prepareStereo (MCompressor<double>& compressor)
{
    // The spec is 48 kHz, a 512-sample maximum block and two channels, matching the buffers every
    // benchmark builds.
    compressor.prepare ({ bench::sampleRate, (juce::uint32) bench::blockSize, 2 });
}

// The engine's settings: T -14 dB, ratio 4, knee 12 dB.
void setEngineCurve (MCompressor<double>& compressor)
{
    compressor.setThreshold (-14.0f);
    compressor.setRatio (4.0f);
    compressor.setKnee (12.0f);
    compressor.update();
}

// Both followers timed by the crest factor.
void setCrestFactorTiming (MCompressor<double>& compressor)
{
    // Indices 0 and 1 are the two channels' followers, the ones crestFactor and crestFactorPair
    // use.
    for (int index = 0; index < 2; ++index)
    {
        compressor.getFollower (index).setAutoAttack (true);
        compressor.getFollower (index).setAutoRelease (true);
    }
}

// The argument is the detector's peak level in dB: -6 keeps it in
// compression, -40 below the knee.
void processSampleAndGetGain (benchmark::State& state)
{
    MCompressor<double> compressor ("processor1");
    prepareStereo (compressor);
    setEngineCurve (compressor);

    // The amplitude is 10^(dB/20), so -6 gives about 0.501 and -40 gives 0.01, the peak of the
    // noise.
    const auto detector = bench::noise (2, bench::blockSize, std::pow (10.0, (double) state.range (0) / 20.0));
    bench::FrameTimer timer (state, bench::blockSize);
    for (auto _ : state)
    {
        double sum = 0.0;
        // Samples go in left then right for each index, and the gains are summed so that the calls
        // cannot be optimised away.
        for (int i = 0; i < bench::blockSize; ++i)
            for (int c = 0; c < 2; ++c)
                sum += compressor.processSampleAndGetGain (c, detector.getSample (c, i));
        benchmark::DoNotOptimize (sum);
    }
}
BENCHMARK (processSampleAndGetGain)->Name ("MCompressor::processSampleAndGetGain/stereo512/loud")->Arg (-6);
BENCHMARK (processSampleAndGetGain)->Name ("MCompressor::processSampleAndGetGain/stereo512/quiet")->Arg (-40);

// The engine's stereo gain computer over a block of envelopes: the curve's
// changes for both channels at once, then the gains.
void changesAndGains (benchmark::State& state)
{
    MCompressor<double> compressor ("processor1");
    prepareStereo (compressor);
    setEngineCurve (compressor);

    auto envelopes = bench::noise (2, bench::blockSize, 0.5);
    // Adding 0.1 to |noise| keeps every envelope between 0.1 and 0.6, so none is zero.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < bench::blockSize; ++i)
            envelopes.setSample (c, i, 0.1 + std::abs (envelopes.getSample (c, i)));
    juce::AudioBuffer<double> work (2, bench::blockSize);

    bench::FrameTimer timer (state, bench::blockSize);
    for (auto _ : state)
    {
        // changesForEnvelopes overwrites the envelopes in place, so each iteration restores them
        // first.
        work.makeCopyOf (envelopes, true);
        double* left = work.getWritePointer (0);
        double* right = work.getWritePointer (1);
        compressor.changesForEnvelopes (left, right, bench::blockSize);
        for (int i = 0; i < bench::blockSize; ++i)
        {
            // Each change is narrowed to float before gainForChange, and the gain replaces it in
            // the same slot.
            left[i] = MCompressor<double>::gainForChange ((float) left[i]);
            right[i] = MCompressor<double>::gainForChange ((float) right[i]);
        }
        benchmark::DoNotOptimize (left);
    }
}
BENCHMARK (changesAndGains)->Name ("MCompressor::changesForEnvelopes+gainForChange/stereo512");

void crestFactor (benchmark::State& state)
{
    MCompressor<double> compressor ("processor1");
    prepareStereo (compressor);
    setCrestFactorTiming (compressor);

    const auto main = bench::noise (2, bench::blockSize);
    bench::FrameTimer timer (state, bench::blockSize);
    // Each channel's follower measures its own channel of the same fixed noise.
    for (auto _ : state)
        for (int c = 0; c < 2; ++c)
            compressor.getFollower (c).processCrestFactor (main.getReadPointer (c), bench::blockSize);
}
BENCHMARK (crestFactor)->Name ("MBallisticsFilter::processCrestFactor/stereo512");

// Both channels measured side by side.
void crestFactorPair (benchmark::State& state)
{
    MCompressor<double> compressor ("processor1");
    prepareStereo (compressor);
    setCrestFactorTiming (compressor);

    const auto main = bench::noise (2, bench::blockSize);
    bench::FrameTimer timer (state, bench::blockSize);
    // The same followers and samples as in crestFactor are handed over together in one call.
    for (auto _ : state)
        MBallisticsFilter<double>::processCrestFactorPair (compressor.getFollower (0), main.getReadPointer (0),
                                                           compressor.getFollower (1), main.getReadPointer (1),
                                                           bench::blockSize);
}
BENCHMARK (crestFactorPair)->Name ("MBallisticsFilter::processCrestFactorPair/stereo512");
} // namespace
