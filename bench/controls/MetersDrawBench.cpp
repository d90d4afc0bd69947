#include <benchmark/benchmark.h>

#include "controls/CustomMeter.h"
#include "controls/IOMeter.h"
#include "processor/PluginProcessor.h"

namespace
{
// The input/output meter in the image theme at the benchmark's width (the
// grid's aspect), polled only when the benchmark says, its level read from
// `level`.
struct PolledIOMeter
{
    explicit PolledIOMeter (int meterWidth) : width (meterWidth), height (meterWidth * 256 / 482)
    {
        meter.stopTimer (IOMeter::pollTimer);
        meter.setSize (width, height);
        meter.theme = 1;
        meter.checkTheme();
    }

    // The next level of a slow rise and a drop, then a poll.
    void poll()
    {
        level = level > -10.0f ? -40.0f : level + 1.0f;
        meter.timerCallback (IOMeter::pollTimer);
    }

    PluginProcessor processor;
    float level = -20.0f;
    std::function<float()> source = [this] { return level; };
    IOMeter meter{processor, source, source, source, source};
    const int width;
    const int height;
};

// One poll and one paint of the input/output meter in the image theme, at
// the width given (the grid's aspect): what the meter costs every 30 ms.
void ioMeterPollAndPaint (benchmark::State& state)
{
    PolledIOMeter polled (static_cast<int> (state.range (0)));
    const auto width = polled.width;
    const auto height = polled.height;

    juce::Image target (juce::Image::ARGB, width, height, true);
    juce::Graphics g (target);
    for (auto _ : state)
    {
        polled.poll();
        polled.meter.paint (g);
    }
}
BENCHMARK (ioMeterPollAndPaint)->Arg (241)->Arg (482)->Arg (964)->Unit (benchmark::kMicrosecond);

// What a window paints of the meter every 30 ms with audio running: one poll
// and a paint of the parts it changed. Counter: the share of the meter
// repainted on average.
void ioMeterPollAndRepaint (benchmark::State& state)
{
    PolledIOMeter polled (static_cast<int> (state.range (0)));
    const auto width = polled.width;
    const auto height = polled.height;

    juce::Image target (juce::Image::ARGB, width, height, true);
    double repainted = 0.0;
    for (auto _ : state)
    {
        polled.poll();

        juce::Graphics g (target);
        const auto& changed = polled.meter.getAreaRepaintedByLastPoll();
        g.reduceClipRegion (changed);
        if (!g.isClipEmpty())
            polled.meter.paint (g);

        for (const auto& area : changed)
            repainted += area.getWidth() * area.getHeight();
    }

    state.counters["repainted"] =
        repainted / (static_cast<double> (state.iterations()) * static_cast<double> (width * height));
}
BENCHMARK (ioMeterPollAndRepaint)->Arg (241)->Arg (482)->Arg (964)->Unit (benchmark::kMicrosecond);

// The same for the gain-reduction meter, every 40 ms.
void gainReductionPollAndPaint (benchmark::State& state)
{
    float reduction = 0.0f;
    meters::CustomMeter meter ([&reduction] { return reduction; }, [] { return false; });
    meter.stopTimer (meters::CustomMeter::pollTimer);
    const auto width = static_cast<int> (state.range (0));
    const auto height = width * 57 / 500;
    meter.setSize (width, height);
    meter.theme = 1;
    meter.setup();

    juce::Image target (juce::Image::ARGB, width, height, true);
    juce::Graphics g (target);
    for (auto _ : state)
    {
        reduction = reduction > 20.0f ? 0.0f : reduction + 0.5f;
        meter.timerCallback (meters::CustomMeter::pollTimer);
        meter.paint (g);
    }
}
BENCHMARK (gainReductionPollAndPaint)->Arg (250)->Arg (500)->Arg (1000)->Unit (benchmark::kMicrosecond);

// Loading and cutting every strip, as a theme change does.
void ioMeterThemeChange (benchmark::State& state)
{
    PluginProcessor processor;
    const auto source = [] { return -20.0f; };
    IOMeter meter (processor, source, source, source, source);
    meter.stopTimer (IOMeter::pollTimer);
    meter.theme = 1;
    for (auto _ : state)
        meter.checkTheme();
}
BENCHMARK (ioMeterThemeChange)->Unit (benchmark::kMicrosecond);
} // namespace
