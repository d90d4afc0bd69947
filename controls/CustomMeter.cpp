#include "controls/CustomMeter.h"

#include <BinaryData.h>

#include <cmath>

#include "controls/Fonts.h"

namespace meters
{
namespace
{
constexpr int pollIntervalMs = 40;
constexpr int holdMs = 700;
constexpr int fallStepsPerTick = 40;
constexpr float bypassedOpacity = 0.4f;
} // namespace

CustomMeter::CustomMeter (std::function<float()> reduction, std::function<bool()> bypassed)
    : reductionSource (std::move (reduction)), bypassedSource (std::move (bypassed)), valueFont (Fonts::plain (17.0f))
{
    // An empty source would throw on every poll: it reads as no reduction, not bypassed.
    jassert (reductionSource != nullptr && bypassedSource != nullptr);
    if (reductionSource == nullptr)
        reductionSource = [] { return 0.0f; };
    if (bypassedSource == nullptr)
        bypassedSource = [] { return false; };

    setup();
    startTimer (pollTimer, pollIntervalMs);
}

CustomMeter::~CustomMeter()
{
    stopTimer (pollTimer);
    stopTimer (holdTimer);
}

void CustomMeter::setup()
{
    if (theme == 1)
        grSheet = juce::ImageCache::getFromMemory (BinaryData::gr_meter_png, BinaryData::gr_meter_pngSize);

    grFrames.clearQuick();
    if (grSheet.isValid())
    {
        const int frameHeight = grSheet.getHeight() / grFrameCount;
        for (int i = 0; i < grFrameCount; ++i)
            grFrames.add (grSheet.getClippedImage ({0, i * frameHeight, grSheet.getWidth(), frameHeight}));
    }

    repaint();
}

void CustomMeter::resized()
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    imageArea = {0.0f, 0.0f, w, h};
    textArea = {0.84f * w, 0.0f, 0.16f * w, h};
}

void CustomMeter::timerCallback (int timerID)
{
    if (timerID == holdTimer)
    {
        stopTimer (holdTimer);
        reductionDisplay.endHold();
        return;
    }

    if (timerID != pollTimer)
        return;

    lastReduction = juce::jmax (reductionFloor, reductionSource());
    if (reductionDisplay.update (lastReduction, fallStepsPerTick))
        startTimer (holdTimer, holdMs);

    repaint();
    reductionDisplay.skip (1);
}

int CustomMeter::frameFor (float reductionDb) const
{
    const auto position = juce::jlimit (0.0f, 1.0f, juce::jmin (rangeMax, reductionDb) / rangeMax);
    const auto skewed = std::pow (position, rangeSkew);
    return static_cast<int> (std::lround (static_cast<float> (grFrameCount - 1) * skewed));
}

void CustomMeter::paint (juce::Graphics& g)
{
    const bool bypassed = bypassedSource();
    lastDrawnFrame = bypassed ? 0 : frameFor (lastReduction);
    if (juce::isPositiveAndBelow (lastDrawnFrame, grFrames.size()))
        g.drawImage (grFrames.getReference (lastDrawnFrame), imageArea);

    valueFont.setHeightWithoutChangingWidth (0.6f * static_cast<float> (getHeight()));
    valueFont.setHorizontalScale (0.8f);
    g.setFont (valueFont);
    g.setColour (juce::Colours::white);
    if (bypassed)
        g.setOpacity (bypassedOpacity);
    g.drawText (juce::String (reductionDisplay.getCurrentValue(), 1), textArea, juce::Justification::centred, true);
}
} // namespace meters
