/*
 * Times MSIIR peak filters per stereo frame in five cases. These are: settled on a fixed target;
 * gliding toward a target that changes every block; eight in series, run filter by filter or as
 * pair stages in one sample loop; the input copy alone as a baseline; and coefficient updates
 * without any audio. makePeak gives each benchmark fresh filters, with both channels configured
 * and prepared, so no filter state is shared between benchmarks. Only the warm-up loops come
 * before the timer.
 */
#include "bench/dsp/BenchSignals.h"
#include "dsp/MSIIR.h"

namespace
{
std::unique_ptr<MSIIR> makePeak()
{
    // The arguments are the filter type and 0. Frequency, Q and gain are set per channel before
    // prepare is called with the benchmark's rate and block.
    auto filter = std::make_unique<MSIIR> (MSIIR::Peak, 0);
    for (int channel = 0; channel < 2; ++channel)
    {
        filter->setFrequency (channel, 1000.0f);
        filter->setQ (channel, 1.0f);
        filter->setGain (channel, 2.0f);
    }
    filter->prepare ({ bench::sampleRate, (juce::uint32) bench::blockSize, 2 }, 0);
    return filter;
}

// Each iteration filters a fresh copy of the same stereo block (the copy is
// part of the figure), so the signal never grows or decays into denormals.
void settled (benchmark::State& state)
{
    auto filter = makePeak();
    const auto input = bench::noise (2, bench::blockSize);
    juce::AudioBuffer<double> buffer (2, bench::blockSize);
    // Untimed blocks run until both channels report settled, so the timed loop starts with no
    // glide left.
    while (! (filter->isSettled (0) && filter->isSettled (1)))
    {
        buffer.makeCopyOf (input, true);
        filter->process (buffer);
    }

    bench::FrameTimer timer (state, bench::blockSize);
    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        filter->process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
}
BENCHMARK (settled)->Name ("MSIIR::process/stereo512/settled");

// A new target every block, as the engine's modulated high-pass gets: every
// coefficient glides on every sample. The argument is the channel count.
void gliding (benchmark::State& state)
{
    auto filter = makePeak();
    // With one channel only channel 0 of the buffer is processed, yet the loop below still
    // retargets both filter channels.
    const int channels = (int) state.range (0);
    const auto input = bench::noise (channels, bench::blockSize);
    juce::AudioBuffer<double> buffer (channels, bench::blockSize);
    bool up = false;

    bench::FrameTimer timer (state, bench::blockSize);
    for (auto _ : state)
    {
        up = ! up;
        for (int channel = 0; channel < 2; ++channel)
            filter->setFrequency (channel, up ? 1100.0f : 1000.0f);
        filter->updateCoefficients();
        buffer.makeCopyOf (input, true);
        filter->process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
}
BENCHMARK (gliding)->Name ("MSIIR::process/stereo512/gliding")->Arg (2);
BENCHMARK (gliding)->Name ("MSIIR::process/mono512/gliding")->Arg (1);

// Eight settled filters in series: filter after filter over the block, and
// sample by sample through all eight in one pass (as the engine's detector
// runs), the same samples either way.
void eightInSeries (benchmark::State& state)
{
    const bool onePass = state.range (0) != 0;
    std::vector<std::unique_ptr<MSIIR>> filters;
    for (int n = 0; n < 8; ++n)
        filters.push_back (makePeak());

    const auto input = bench::noise (2, bench::blockSize);
    juce::AudioBuffer<double> buffer (2, bench::blockSize);
    // Forty untimed blocks through all eight filters act as the warm-up; unlike settled, there is
    // no isSettled check.
    for (int block = 0; block < 40; ++block)
    {
        buffer.makeCopyOf (input, true);
        for (auto& filter : filters)
            filter->process (buffer);
    }

    bench::FrameTimer timer (state, bench::blockSize);
    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        if (onePass)
        {
            // beginPair hands each filter's state to a PairStage for the block, and endPair takes
            // it back after the sample loop, before the filters are used again.
            std::array<smacore::PairStage, 8> stages;
            for (size_t n = 0; n < stages.size(); ++n)
                filters[n]->beginPair (stages[n]);
            double* left = buffer.getWritePointer (0);
            double* right = buffer.getWritePointer (1);
            for (int i = 0; i < bench::blockSize; ++i)
            {
                // Left and right travel as one SamplePair through stages 0 to 7 before the next
                // frame is read.
                SamplePair x = samplePair (left[i], right[i]);
                for (auto& stage : stages)
                    x = stage.step (x);
                left[i] = x[0];
                right[i] = x[1];
            }
            for (size_t n = 0; n < stages.size(); ++n)
                filters[n]->endPair (stages[n]);
        }
        else
        {
            for (auto& filter : filters)
                filter->process (buffer);
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
}
BENCHMARK (eightInSeries)->Name ("MSIIR/eight-in-series/filter-by-filter")->Arg (0);
BENCHMARK (eightInSeries)->Name ("MSIIR/eight-in-series/pair-stages-in-one-pass")->Arg (1);

void copyOnly (benchmark::State& state)
{
    // This is the same copy the filter benchmarks make, so its time can be subtracted from theirs
    // to leave the filtering alone.
    const auto input = bench::noise (2, bench::blockSize);
    juce::AudioBuffer<double> buffer (2, bench::blockSize);
    bench::FrameTimer timer (state, bench::blockSize);
    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
}
BENCHMARK (copyOnly)->Name ("MSIIR::process/stereo512/input-copy-alone");

void updateCoefficients (benchmark::State& state)
{
    // There is no FrameTimer here, because the figure is per coefficient update rather than per
    // frame.
    auto filter = makePeak();
    bool up = false;
    for (auto _ : state)
    {
        up = ! up;
        filter->setFrequency (0, up ? 1100.0f : 1000.0f);
        filter->setFrequency (1, up ? 1100.0f : 1000.0f);
        filter->updateCoefficients();
    }
}
BENCHMARK (updateCoefficients)->Name ("MSIIR::updateCoefficients/both-channels-alike");
} // namespace
