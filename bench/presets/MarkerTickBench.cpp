#include <benchmark/benchmark.h>

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

// What keeping the modified marker and the name box true costs while nothing
// happens: the processor's change watch (once a second, editor or not) and
// the browser's tick (twice a second while an editor is open), idle and with
// a change to mark.
namespace
{
void processorWatchTick (benchmark::State& state)
{
    const bool changed = state.range (0) != 0;
    PluginProcessor processor;
    for (auto _ : state)
    {
        if (changed)
            processor.redDotPending = true;
        processor.timerCallback (PluginProcessor::changeWatchTimer);
    }
}
BENCHMARK (processorWatchTick)->ArgName ("changed")->Arg (0)->Arg (1)->Unit (benchmark::kNanosecond);

void browserTick (benchmark::State& state)
{
    const bool changed = state.range (0) != 0;
    PluginProcessor processor;
    PluginEditor editor (processor);
    auto& browser = editor.mainPanel.presetManager;
    for (auto _ : state)
    {
        if (changed)
            processor.redDotPending = true;
        browser.timerCallback (MPresetManager::redDotRepaintTimer);
    }
    processor.editorBeingDeleted (&editor);
}
BENCHMARK (browserTick)->ArgName ("changed")->Arg (0)->Arg (1)->Unit (benchmark::kNanosecond);
} // namespace
