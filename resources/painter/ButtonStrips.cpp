#include "resources/painter/Palette.h"
#include "resources/painter/StripCatalogue.h"

namespace
{
// A rounded metal switch with a lamp that is lit in the on frame.
void paintSwitch (juce::Graphics& g, int frame, juce::Rectangle<float> slice)
{
    const auto body = slice.reduced (slice.getWidth() * 0.1f, slice.getHeight() * 0.12f);
    g.setColour (Palette::metalDark);
    g.fillRoundedRectangle (body, 5.0f);
    g.setColour (Palette::metal);
    g.fillRoundedRectangle (body.reduced (2.0f), 4.0f);

    const auto lampSize = juce::jmin (body.getWidth(), body.getHeight()) * 0.35f;
    g.setColour (frame == 1 ? Palette::lampOn : Palette::lampOff);
    g.fillEllipse (juce::Rectangle<float> (lampSize, lampSize).withCentre (body.getCentre()));
}
} // namespace

std::vector<StripDrawing> buttonStrips()
{
    return {
        {"bypass.png", 49, 84, 2, paintSwitch},
    };
}
