/*
 * Polls a reduction source and a bypass flag every 40 ms. The reduction feeds a held, falling
 * display value for the number, while the strip frame follows the raw polled reduction. show
 * compares the new frame, bypass state and text with what is on screen and repaints the whole
 * meter or only the number; paint just draws that stored choice. Whenever the display's update
 * returns true, a 700 ms hold timer is restarted, and its expiry ends the hold.
 */
#include "controls/CustomMeter.h"

#include <BinaryData.h>

#include <cmath>

#include "controls/Fonts.h"
#include "controls/MeterScales.h"

namespace meters
{
namespace
{
constexpr int pollIntervalMs = 40;
constexpr int holdMs = 700;
constexpr int fallStepsPerTick = 40;
constexpr float bypassedOpacity = 0.4f;

// Antialiased text may spill a pixel beyond its box.
constexpr int textSpill = 2;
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

    // The initial text matches the display's start value, so the first poll formats nothing unless
    // the value moved.
    shownValue = reductionDisplay.getCurrentValue();
    shownText = juce::String (shownValue, 1);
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
    // theme starts at 0, so the constructor loads no strip; the owner sets theme and calls setup
    // again.
    if (theme == 1)
        grSheet = juce::ImageCache::getFromMemory (BinaryData::gr_meter_png, BinaryData::gr_meter_pngSize);

    grFrames.clearQuick();
    if (grSheet.isValid())
    {
        // An 11-frame strip 1100 pixels tall gives 100-pixel frames; with no strip, grFrames stays
        // empty.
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

    // Readings under reductionFloor, negative ones included, are raised to it.
    lastReduction = juce::jmax (reductionFloor, reductionSource());
    if (reductionDisplay.update (lastReduction, fallStepsPerTick))
        startTimer (holdTimer, holdMs);

    // One more step after each poll: a fall moves 41 of its 220 steps a tick.
    reductionDisplay.skip (1);

    // An unchanged value keeps its text: a settled meter formats nothing.
    const auto value = reductionDisplay.getCurrentValue();
    const auto text = value == shownValue ? shownText : juce::String (value, 1);
    shownValue = value;

    const bool bypassed = bypassedSource();
    // Bypass shows frame 0 whatever the reduction.
    show (bypassed, bypassed ? 0 : frameFor (lastReduction), text);
}

void CustomMeter::show (bool bypassed, int frame, const juce::String& text)
{
    repaintedByLastPoll.clear();

    // The picture covers the whole meter.
    if (bypassed != shownBypassed || frame != shownFrame)
        repaintedByLastPoll.add (getLocalBounds());
    else if (text != shownText)
        repaintedByLastPoll.add (textArea.getSmallestIntegerContainer().expanded (textSpill));

    shownBypassed = bypassed;
    shownFrame = frame;
    shownText = text;

    // Clipping keeps repaints inside the component; an empty list repaints nothing.
    repaintedByLastPoll.clipTo (getLocalBounds());
    for (const auto& area : repaintedByLastPoll)
        repaint (area);
}

int CustomMeter::frameFor (float reductionDb) const
{
    const auto position = MeterScales::reductionPosition (reductionDb, rangeMax, rangeSkew);
    // Scales the 0..1 position to frames 0..10 and rounds: a position of 0.34 gives 3.4, so frame
    // 3.
    return static_cast<int> (std::lround (static_cast<float> (grFrameCount - 1) * position));
}

void CustomMeter::paint (juce::Graphics& g)
{
    scaledFrames.draw (g, grFrames, shownFrame, imageArea);

    // The font follows the component height at each paint, squeezed to 80% width; bypass dims the
    // text to 0.4 opacity.
    valueFont.setHeightWithoutChangingWidth (0.6f * static_cast<float> (getHeight()));
    valueFont.setHorizontalScale (0.8f);
    g.setFont (valueFont);
    g.setColour (juce::Colours::white);
    if (shownBypassed)
        g.setOpacity (bypassedOpacity);
    g.drawText (shownText, textArea, juce::Justification::centred, true);
}
} // namespace meters
