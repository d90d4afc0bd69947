/*
 * Times Z51 bands per stereo frame. Both bands run in turn or through processInSeries, and a
 * single band gets its detector either as a preallocated copy or as the main buffer itself.
 * setUpFirstBand and setUpSecondBand prepare a band at the benchmark's rate and block, then send
 * each setting through parameterChanged in the order listed. Each benchmark owns its bands, so
 * filter and follower state carries over only between iterations of one benchmark.
 */
#include "bench/dsp/BenchSignals.h"
#include "dsp/EngineTables.h"
#include "dsp/Z51.h"

namespace
{
// The processor's second band, keyed by a copy of its input.
void setUpSecondBand (Z51& band)
{
    band.prepare ({ bench::sampleRate, (juce::uint32) bench::blockSize, 2 });
    // The ratio comes from Globals::ratioPointsArray at index 3, and the detector is limited to 60
    // to 320.31 Hz.
    const std::pair<Z51::Z51Params, float> settings[] = {
        { Z51::On, 1.0f },          { Z51::Frequency, 130.155f },  { Z51::Q, 1.0f },
        { Z51::Gain, 0.0f },        { Z51::Direction, 0.0f },      { Z51::Threshold, -14.0f },
        { Z51::Attack, 24.1f },     { Z51::Release, 5.3f },        { Z51::Knee, 0.0f },
        { Z51::Ratio, Globals::ratioPointsArray[3] },
        { Z51::DetectorHighPass, 60.0f }, { Z51::DetectorLowPass, 320.31f }, { Z51::Listen, 0.0f },
    };
    for (const auto& [parameter, value] : settings)
        band.parameterChanged (parameter, value);
}

// The processor's first band, never sent a ratio.
void setUpFirstBand (Z51& band)
{
    band.prepare ({ bench::sampleRate, (juce::uint32) bench::blockSize, 2 });
    // The threshold is -14 scaled by 1.6180339, about -22.65 dB. With no Ratio entry the band
    // keeps whatever ratio it starts with.
    const std::pair<Z51::Z51Params, float> settings[] = {
        { Z51::On, 1.0f },          { Z51::Frequency, 6012.7f }, { Z51::Q, 10.0f },
        { Z51::Gain, 0.0f },        { Z51::Direction, 1.0f },    { Z51::Threshold, (float) (-14.0 * 1.6180339) },
        { Z51::Attack, 24.1f },     { Z51::Release, 5.3f },      { Z51::Knee, 0.0f },
        { Z51::DetectorHighPass, 60.0f }, { Z51::DetectorLowPass, 20000.0f }, { Z51::Listen, 0.0f },
    };
    for (const auto& [parameter, value] : settings)
        band.parameterChanged (parameter, value);
}

// Both of the processor's bands, each keyed by its input: one after the
// other with detector copies, and in series in one pass.
void bothBands (benchmark::State& state)
{
    const bool inSeries = state.range (0) != 0;
    Z51 first, second;
    setUpFirstBand (first);
    setUpSecondBand (second);
    const auto input = bench::noise (2, bench::blockSize);
    juce::AudioBuffer<double> main (2, bench::blockSize), detector (2, bench::blockSize);

    bench::FrameTimer timer (state, bench::blockSize);
    for (auto _ : state)
    {
        main.makeCopyOf (input, true);
        if (inSeries)
        {
            // One call takes both bands over main, and the detector buffer is left unused on this
            // branch.
            Z51::processInSeries (first, second, main);
        }
        else
        {
            // Each band's detector is copied from main as it stands at that moment, so the second
            // band is keyed by the first band's output.
            for (auto* band : { &first, &second })
            {
                detector.makeCopyOf (main, true);
                band->processDetectorInPlace (main, detector);
            }
        }
        benchmark::DoNotOptimize (main.getReadPointer (0));
    }
}
BENCHMARK (bothBands)->Name ("Z51::process/stereo512/both-bands-in-turn")->Arg (0);
BENCHMARK (bothBands)->Name ("Z51::processInSeries/stereo512/both-bands")->Arg (1);

// With a preallocated detector copy, as the processor runs it.
void inPlace (benchmark::State& state)
{
    Z51 band;
    setUpSecondBand (band);
    const auto input = bench::noise (2, bench::blockSize);
    juce::AudioBuffer<double> main (2, bench::blockSize), detector (2, bench::blockSize);

    bench::FrameTimer timer (state, bench::blockSize);

    for (auto _ : state)
    {
        main.makeCopyOf (input, true);
        // The copy goes into a buffer allocated before the loop, and the true flag lets makeCopyOf
        // reuse that storage.
        detector.makeCopyOf (main, true);
        band.processDetectorInPlace (main, detector);
        benchmark::DoNotOptimize (main.getReadPointer (0));
    }
}
BENCHMARK (inPlace)->Name ("Z51::process/stereo512/detector-in-place");

// The detector passed by value: one buffer allocation per block.
void byValue (benchmark::State& state)
{
    Z51 band;
    setUpSecondBand (band);
    const auto input = bench::noise (2, bench::blockSize);
    juce::AudioBuffer<double> main (2, bench::blockSize);

    bench::FrameTimer timer (state, bench::blockSize);

    for (auto _ : state)
    {
        main.makeCopyOf (input, true);
        // main serves as both the signal and the detector, so the band is keyed by its own input.
        band.process (main, main);
        benchmark::DoNotOptimize (main.getReadPointer (0));
    }
}
BENCHMARK (byValue)->Name ("Z51::process/stereo512/detector-by-value");
} // namespace
