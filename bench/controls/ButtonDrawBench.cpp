#include <benchmark/benchmark.h>

#include "controls/ButtonLAF.h"

namespace
{
using LAFs::ButtonLAF;

// One draw of a switch through its look-and-feel, as the panel repaints it.
// Arguments: the button type and the scale of the button over its strip frame.
void drawSwitch (benchmark::State& state)
{
    const auto type = static_cast<ButtonLAF::ButtonTypes> (state.range (0));
    const auto scale = static_cast<int> (state.range (1));

    ButtonLAF laf (type, false, false);
    juce::ToggleButton button ("Save");
    button.setLookAndFeel (&laf);
    button.setBounds (0, 0, 49 * scale, 42 * scale);
    laf.setImageArea (button);
    button.setToggleState (true, juce::dontSendNotification);

    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);

    for (auto _ : state)
    {
        laf.drawToggleButton (g, button, false, false);
        benchmark::DoNotOptimize (image.getPixelAt (0, 0));
    }

    button.setLookAndFeel (nullptr);
}

BENCHMARK (drawSwitch)
    ->ArgNames ({"type", "scale"})
    ->Args ({ButtonLAF::bypassBtn, 1})
    ->Args ({ButtonLAF::bypassBtn, 2})
    ->Args ({ButtonLAF::textBtn, 1});
} // namespace
