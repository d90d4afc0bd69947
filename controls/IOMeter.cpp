#include "controls/IOMeter.h"

#include <BinaryData.h>

#include <cmath>

#include "controls/Fonts.h"
#include "processor/PluginProcessor.h"

namespace
{
constexpr float levelFloorDb = -60.0f;
constexpr float levelCeilingDb = 12.0f;
constexpr float pictureLowDb = -60.0f;
constexpr float pictureHighDb = 0.0f;
constexpr float silenceDb = -100.0f;
constexpr int pollIntervalMs = 30;
constexpr int inputHoldMs = 1000;
constexpr int outputHoldMs = 800;
constexpr int fallStepsPerTick = 20;

// The read-outs show RMS 3 dB up, so a full-scale sine reads 0.
constexpr float rmsOffsetDb = 3.0f;

// A one-pole smoother at 1 kHz over 44.1 kHz, with time constants of 0.2
// (rise) and 0.7 (fall).
const double needleExponent = -2.0 * juce::MathConstants<double>::pi * 1000.0 / 44100.0;
const double needleRise = std::exp (needleExponent / 0.2);
const double needleFall = std::exp (needleExponent / 0.7);

// An empty source would throw on every poll: it reads as silence instead.
IOMeter::LevelSource orSilence (IOMeter::LevelSource source)
{
    jassert (source != nullptr);
    if (source == nullptr)
        return [] { return silenceDb; };
    return source;
}

juce::Image loadImage (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

struct Readout
{
    juce::Rectangle<float> gridArea;
    float value;
    bool loud;
    juce::Colour quietColour;
};
} // namespace

IOMeter::IOMeter (PluginProcessor& p, LevelSource inputRms, LevelSource inputPeak, LevelSource outputRms,
                  LevelSource outputPeak)
    : processor (p), inputRmsSource (orSilence (std::move (inputRms))),
      inputPeakSource (orSilence (std::move (inputPeak))), outputRmsSource (orSilence (std::move (outputRms))),
      outputPeakSource (orSilence (std::move (outputPeak)))
{
    background = loadImage (BinaryData::io_meter_background_png, BinaryData::io_meter_background_pngSize);
    bypassedBackground =
        loadImage (BinaryData::io_meter_background_bypassed_png, BinaryData::io_meter_background_bypassed_pngSize);
    startTimer (pollTimer, pollIntervalMs);
    checkTheme();
}

IOMeter::~IOMeter()
{
    for (int id = pollTimer; id <= peakOutHoldTimer; ++id)
        stopTimer (id);
}

void IOMeter::checkTheme()
{
    if (theme != 1)
        return;

    const auto needleIn = loadImage (BinaryData::io_needle_in_png, BinaryData::io_needle_in_pngSize);
    const auto needleOut = loadImage (BinaryData::io_needle_out_png, BinaryData::io_needle_out_pngSize);
    const auto arc = loadImage (BinaryData::io_arc_in_png, BinaryData::io_arc_in_pngSize);
    setup (needleIn, inNeedleFrames, needleFrameCount);
    setup (needleOut, outNeedleFrames, needleFrameCount);
    setup (arc, inArcFrames, needleFrameCount);
    setup (loadImage (BinaryData::io_peak_bar_png, BinaryData::io_peak_bar_pngSize), inBarFrames, barFrameCount);
    setup (loadImage (BinaryData::io_peak_bar_png, BinaryData::io_peak_bar_pngSize), outBarFrames, barFrameCount);
}

void IOMeter::setup (const juce::Image& image, juce::Array<juce::Image>& frames, int frameCount)
{
    frames.clearQuick();
    if (!image.isValid() || frameCount <= 0)
        return;

    const int frameHeight = image.getHeight() / frameCount;
    for (int i = 0; i < frameCount; ++i)
        frames.add (image.getClippedImage ({0, i * frameHeight, image.getWidth(), frameHeight}));
}

int IOMeter::frameFor (float levelDb, int frameCount)
{
    const auto position = juce::jlimit (0.0f, 1.0f,
                                        (juce::jlimit (pictureLowDb, pictureHighDb, levelDb) - pictureLowDb) /
                                            (pictureHighDb - pictureLowDb));
    const auto skewed = std::pow (position, 3.1f);
    return static_cast<int> (std::lround (static_cast<float> (frameCount - 1) * skewed));
}

float IOMeter::NeedleSmoother::step (float levelDb)
{
    const float linear = levelDb <= silenceDb ? 0.0f : std::pow (10.0f, levelDb / 20.0f);
    const float squared = linear * linear;
    const double coefficient = squared > y ? needleRise : needleFall;
    y = static_cast<float> (squared + coefficient * (y - squared));

    if (y == 0.0f)
        return silenceDb;
    return juce::jmax (silenceDb, 20.0f * std::log10 (std::sqrt (y)));
}

IOMeter::Readouts IOMeter::getReadouts() const
{
    return {rmsInDisplay.getCurrentValue(), peakInDisplay.getCurrentValue(), rmsOutDisplay.getCurrentValue(),
            peakOutDisplay.getCurrentValue()};
}

float IOMeter::clampLevel (float levelDb)
{
    return juce::jlimit (levelFloorDb, levelCeilingDb, levelDb);
}

void IOMeter::poll (MeterDisplayValue& display, float value, int holdTimer, int holdMs)
{
    if (display.update (value, fallStepsPerTick))
        startTimer (holdTimer, holdMs);
}

void IOMeter::timerCallback (int timerID)
{
    switch (timerID)
    {
    case pollTimer:
        rmsIn = clampLevel (inputRmsSource() + rmsOffsetDb);
        peakIn = clampLevel (inputPeakSource());
        poll (rmsInDisplay, rmsIn, rmsInHoldTimer, inputHoldMs);
        poll (peakInDisplay, peakIn, peakInHoldTimer, inputHoldMs);

        rmsOut = clampLevel (outputRmsSource() + rmsOffsetDb);
        peakOut = clampLevel (outputPeakSource());
        poll (rmsOutDisplay, rmsOut, rmsOutHoldTimer, outputHoldMs);
        poll (peakOutDisplay, peakOut, peakOutHoldTimer, outputHoldMs);

        repaint();
        break;

    case rmsInHoldTimer:
    case rmsOutHoldTimer:
    case peakInHoldTimer:
    case peakOutHoldTimer:
    {
        stopTimer (timerID);
        auto& display = timerID == rmsInHoldTimer    ? rmsInDisplay
                        : timerID == rmsOutHoldTimer ? rmsOutDisplay
                        : timerID == peakInHoldTimer ? peakInDisplay
                                                     : peakOutDisplay;
        display.endHold();
        break;
    }

    default:
        break;
    }
}

void IOMeter::buttonClicked (juce::Button*) {}

void IOMeter::sliderValueChanged (juce::Slider*) {}

void IOMeter::resized()
{
    needleArea = toComponent ({73.0f, 57.0f, 329.0f, 168.0f});
    arcArea = toComponent ({89.0f, 80.0f, 298.0f, 80.0f});
}

juce::Rectangle<float> IOMeter::toComponent (juce::Rectangle<float> gridArea) const
{
    const auto sx = static_cast<float> (getWidth()) / gridWidth;
    const auto sy = static_cast<float> (getHeight()) / gridHeight;
    return {gridArea.getX() * sx, gridArea.getY() * sy, gridArea.getWidth() * sx, gridArea.getHeight() * sy};
}

bool IOMeter::isBypassed() const
{
    return processor.bypassValue.get() != 0.0f;
}

void IOMeter::drawFrame (juce::Graphics& g, const juce::Array<juce::Image>& frames, int frame,
                         juce::Rectangle<float> area) const
{
    if (juce::isPositiveAndBelow (frame, frames.size()))
        g.drawImage (frames.getReference (frame), area);
}

void IOMeter::paint (juce::Graphics& g)
{
    const bool bypassed = isBypassed();
    const auto& shownBackground = bypassed ? bypassedBackground : background;
    if (shownBackground.isValid())
        g.drawImage (shownBackground, getLocalBounds().toFloat());

    g.setFont (Fonts::plain (0.08f * static_cast<float> (getHeight())).boldened().withHorizontalScale (0.8f));
    g.setColour (juce::Colours::white);

    lastDrawn.inArc = frameFor (inNeedleSmoother.step (rmsIn) + processor.inValue.get(), needleFrameCount);
    drawFrame (g, inArcFrames, lastDrawn.inArc, arcArea);

    lastDrawn.outNeedle = frameFor (outNeedleSmoother.step (rmsOut), needleFrameCount);
    drawFrame (g, outNeedleFrames, lastDrawn.outNeedle, needleArea);

    lastDrawn.inNeedle = frameFor (inNeedleSmoother.step (rmsIn), needleFrameCount);
    drawFrame (g, inNeedleFrames, lastDrawn.inNeedle, needleArea);

    const auto opacity = bypassed ? bypassedOpacity : readoutOpacity;
    drawReadouts (g, opacity);

    lastDrawn.inBar = frameFor (peakIn, barFrameCount);
    lastDrawn.outBar = frameFor (peakOut, barFrameCount);
    drawFrame (g, inBarFrames, lastDrawn.inBar, toComponent ({27.0f, 45.0f, 26.0f, 180.0f}));
    drawFrame (g, outBarFrames, lastDrawn.outBar, toComponent ({429.0f, 45.0f, 26.0f, 180.0f}));
}

void IOMeter::drawReadouts (juce::Graphics& g, float opacity) const
{
    // Red from -3 dB up; the peak read-outs judge the raw polled peak.
    constexpr float loudDb = -3.0f;
    const auto readouts = getReadouts();
    const Readout all[] = {
        {{67.0f, 191.0f, 55.0f, 20.0f}, readouts.rmsIn, readouts.rmsIn >= loudDb, juce::Colours::black},
        {{361.0f, 191.0f, 55.0f, 20.0f}, readouts.rmsOut, readouts.rmsOut >= loudDb, juce::Colours::black},
        {{30.0f, 25.0f, 44.0f, 22.0f}, readouts.peakIn, peakIn >= loudDb, juce::Colours::white},
        {{411.0f, 25.0f, 44.0f, 22.0f}, readouts.peakOut, peakOut >= loudDb, juce::Colours::white},
    };

    for (const auto& readout : all)
    {
        const auto area = toComponent (readout.gridArea);
        const juce::Rectangle<int> textArea (static_cast<int> (area.getX()), static_cast<int> (area.getY()),
                                             static_cast<int> (area.getWidth()), static_cast<int> (area.getHeight()));
        g.setColour (readout.loud ? juce::Colours::red : readout.quietColour);
        g.setOpacity (opacity);
        g.drawFittedText (juce::String (readout.value, 1), textArea, juce::Justification::centred, 1);
    }
}
