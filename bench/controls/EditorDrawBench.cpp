#include <benchmark/benchmark.h>

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

namespace
{
// The whole editor painted at once, as after a resize, a theme change or a
// preset load: the background, every control and both meters. Argument: the
// window's size over the design size (285 x 552).
void editorRepaint (benchmark::State& state)
{
    const auto scale = static_cast<int> (state.range (0));
    PluginProcessor processor;
    PluginEditor editor (processor);
    editor.setSize (285 * scale, 552 * scale);
    editor.mainPanel.ioMeter.timerCallback (IOMeter::pollTimer);

    juce::Image target (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    juce::Graphics g (target);
    for (auto _ : state)
    {
        editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (target.getPixelAt (0, 0));
    }

    processor.editorBeingDeleted (&editor);
}
BENCHMARK (editorRepaint)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
} // namespace
