#include "controls/SliderLAF.h"

#include <benchmark/benchmark.h>

namespace
{
// One knob or selector of the panel, drawn into an image as the editor paints
// it, at a position that changes every draw.
void drawSlider (benchmark::State& state, int type, int width, int height)
{
    LAFs::SliderLAF laf (type, false);
    juce::Component panel;
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
    panel.setSize (570, 1104);
    panel.addAndMakeVisible (slider);
    slider.setLookAndFeel (&laf);
    slider.setBounds (0, 0, width, height);
    laf.setImageArea (slider);

    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    laf.drawRotarySlider (g, 0, 0, width, height, 0.0f, 0.0f, 0.0f, slider);

    int step = 0;
    for (auto _ : state)
    {
        const auto position = static_cast<float> (step++ % 101) / 100.0f;
        laf.drawRotarySlider (g, 0, 0, width, height, position, 0.0f, 0.0f, slider);
        benchmark::DoNotOptimize (image.getPixelData());
    }

    slider.setLookAndFeel (nullptr);
}

// At the panel's design size and at twice it.
void BM_KnobDraw (benchmark::State& state)
{
    const auto scale = static_cast<int> (state.range (0));
    drawSlider (state, LAFs::SliderLAF::attackSldr, 62 * scale, 75 * scale);
}
BENCHMARK (BM_KnobDraw)->Arg (1)->Arg (2);

void BM_RatioSelectorDraw (benchmark::State& state)
{
    const auto scale = static_cast<int> (state.range (0));
    drawSlider (state, LAFs::SliderLAF::ratioSldr, 211 * scale, 43 * scale);
}
BENCHMARK (BM_RatioSelectorDraw)->Arg (1)->Arg (2);
} // namespace
