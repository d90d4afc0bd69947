/*
 * Drives a meter with input and output needles, an input arc, two peak bars and four numeric
 * read-outs, all drawn from embedded strips. Every 30 ms the poll reads four level sources, clamps
 * them and feeds held, falling display values for the numbers. It smooths the RMS levels for the
 * needles and builds a Look. show diffs that Look against the shown one and repaints only the
 * changed frames and read-outs. Geometry is given on a fixed grid that toComponent scales to the
 * component's size.
 */
#include "controls/IOMeter.h"

#include <BinaryData.h>

#include <cmath>

#include "controls/Fonts.h"
#include "controls/MeterScales.h"
#include "processor/PluginProcessor.h"

namespace
{
constexpr float levelCeilingDb = 12.0f;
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
// The exponent is about -0.1425, so rise is about 0.49 and fall about 0.82: a step covers half of
// a rise but under a fifth of a fall.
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

// Red from -3 dB up.
constexpr float loudDb = -3.0f;

// Input RMS, input peak, output RMS, output peak, as in Readouts.
struct Readout
{
    // Position and size on the meter's grid, scaled by toComponent.
    juce::Rectangle<float> gridArea;
    // Colour when not loud: black for the RMS read-outs, white for the peaks.
    juce::Colour quietColour;
};
const Readout readouts[] = {
    {{67.0f, 191.0f, 55.0f, 20.0f}, juce::Colours::black},
    {{30.0f, 25.0f, 44.0f, 22.0f}, juce::Colours::white},
    {{361.0f, 191.0f, 55.0f, 20.0f}, juce::Colours::black},
    {{411.0f, 25.0f, 44.0f, 22.0f}, juce::Colours::white},
};

// Antialiased text may spill a pixel beyond its box.
constexpr int readoutSpill = 2;
} // namespace

IOMeter::IOMeter (PluginProcessor& p, LevelSource inputRms, LevelSource inputPeak, LevelSource outputRms,
                  LevelSource outputPeak)
    : processor (p), inputRmsSource (orSilence (std::move (inputRms))),
      inputPeakSource (orSilence (std::move (inputPeak))), outputRmsSource (orSilence (std::move (outputRms))),
      outputPeakSource (orSilence (std::move (outputPeak)))
{
    // Background 0 is the normal look and 1 the bypassed one; paint picks by shown.bypassed.
    backgrounds.add (loadImage (BinaryData::io_meter_background_png, BinaryData::io_meter_background_pngSize));
    backgrounds.add (
        loadImage (BinaryData::io_meter_background_bypassed_png, BinaryData::io_meter_background_bypassed_pngSize));

    // Until the first poll: everything at rest, the read-outs at their start.
    shown.bypassed = isBypassed();
    const auto start = juce::String (0.0f, 1);
    shown.texts = {start, start, start, start};

    startTimer (pollTimer, pollIntervalMs);
    checkTheme();
}

IOMeter::~IOMeter()
{
    // Stops ids pollTimer through peakOutHoldTimer in turn; a timer id outside that range would
    // not be stopped here.
    for (int id = pollTimer; id <= peakOutHoldTimer; ++id)
        stopTimer (id);
}

void IOMeter::checkTheme()
{
    // Only the image theme loads needle, arc and bar strips; otherwise the frame arrays keep what
    // they hold.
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
    repaint();
}

void IOMeter::setup (const juce::Image& image, juce::Array<juce::Image>& frames, int frameCount)
{
    frames.clearQuick();
    // Clearing first means an invalid image or a non-positive count leaves the array empty.
    if (!image.isValid() || frameCount <= 0)
        return;

    const int frameHeight = image.getHeight() / frameCount;
    for (int i = 0; i < frameCount; ++i)
        frames.add (image.getClippedImage ({0, i * frameHeight, image.getWidth(), frameHeight}));
}

int IOMeter::frameFor (float levelDb, int frameCount)
{
    const auto position = MeterScales::levelPosition (levelDb);
    // Maps the 0..1 scale position to frames 0..frameCount-1, rounding to nearest: 0.5 over 11
    // frames gives frame 5.
    return static_cast<int> (std::lround (static_cast<float> (frameCount - 1) * position));
}

float IOMeter::NeedleSmoother::step (float levelDb)
{
    // Works in power: the level becomes linear amplitude squared, and silence or below counts as
    // 0.
    const float linear = levelDb <= silenceDb ? 0.0f : std::pow (10.0f, levelDb / 20.0f);
    const float squared = linear * linear;
    const double coefficient = squared > y ? needleRise : needleFall;
    // One-pole step toward the new power, with the rise coefficient when power grows. From rest, a
    // 0 dB input gives y = 1 + 0.49 × (0 - 1) = 0.51, read back as about -2.9 dB.
    y = static_cast<float> (squared + coefficient * (y - squared));

    if (y == 0.0f)
        return silenceDb;
    // An exact zero would make log10 give minus infinity, so it maps straight to -100 dB; any
    // other result is floored there as well.
    return juce::jmax (silenceDb, 20.0f * std::log10 (std::sqrt (y)));
}

IOMeter::Readouts IOMeter::getReadouts() const
{
    return {rmsInDisplay.getCurrentValue(), peakInDisplay.getCurrentValue(), rmsOutDisplay.getCurrentValue(),
            peakOutDisplay.getCurrentValue()};
}

float IOMeter::clampLevel (float levelDb)
{
    // Keeps levels between levelFloorDb and +12 dB before they reach the displays and smoothers.
    return juce::jlimit (levelFloorDb, levelCeilingDb, levelDb);
}

void IOMeter::poll (MeterDisplayValue& display, float value, int holdTimer, int holdMs)
{
    // When update returns true, the given hold timer is (re)started for holdMs, after which
    // timerCallback ends that display's hold.
    if (display.update (value, fallStepsPerTick))
        startTimer (holdTimer, holdMs);
}

void IOMeter::timerCallback (int timerID)
{
    switch (timerID)
    {
    case pollTimer:
        // RMS gets the 3 dB offset before clamping, e.g. -20 dB becomes -17; peaks are clamped as
        // read.
        rmsIn = clampLevel (inputRmsSource() + rmsOffsetDb);
        peakIn = clampLevel (inputPeakSource());
        poll (rmsInDisplay, rmsIn, rmsInHoldTimer, inputHoldMs);
        poll (peakInDisplay, peakIn, peakInHoldTimer, inputHoldMs);

        rmsOut = clampLevel (outputRmsSource() + rmsOffsetDb);
        peakOut = clampLevel (outputPeakSource());
        poll (rmsOutDisplay, rmsOut, rmsOutHoldTimer, outputHoldMs);
        poll (peakOutDisplay, peakOut, peakOutHoldTimer, outputHoldMs);

        show (nextLook());
        break;

    case rmsInHoldTimer:
    case rmsOutHoldTimer:
    case peakInHoldTimer:
    case peakOutHoldTimer:
    {
        stopTimer (timerID);
        // Each hold timer ends the hold of its own display only.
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
    // Needle, arc and bar areas are rescaled at each resize; read-out areas are scaled when asked
    // for in readoutArea.
    needleArea = toComponent ({73.0f, 57.0f, 329.0f, 168.0f});
    arcArea = toComponent ({89.0f, 80.0f, 298.0f, 80.0f});
    inBarArea = toComponent ({27.0f, 45.0f, 26.0f, 180.0f});
    outBarArea = toComponent ({429.0f, 45.0f, 26.0f, 180.0f});
}

juce::Rectangle<float> IOMeter::toComponent (juce::Rectangle<float> gridArea) const
{
    const auto sx = static_cast<float> (getWidth()) / gridWidth;
    const auto sy = static_cast<float> (getHeight()) / gridHeight;
    // Each axis scales separately: a component twice the grid's width and height doubles every
    // coordinate.
    return {gridArea.getX() * sx, gridArea.getY() * sy, gridArea.getWidth() * sx, gridArea.getHeight() * sy};
}

juce::Rectangle<float> IOMeter::readoutGridArea (int readout)
{
    return readouts[readout].gridArea;
}

juce::Rectangle<int> IOMeter::readoutArea (int readout) const
{
    const auto area = toComponent (readoutGridArea (readout));
    return {static_cast<int> (area.getX()), static_cast<int> (area.getY()), static_cast<int> (area.getWidth()),
            static_cast<int> (area.getHeight())};
}

bool IOMeter::isBypassed() const
{
    // Any nonzero bypass value counts as bypassed.
    return processor.bypassValue.get() != 0.0f;
}

// The needles move here, once per poll for the output and twice for the
// input (once for the arc, once for the needle), so their speed does not
// depend on how often the window paints.
IOMeter::Look IOMeter::nextLook()
{
    Look look;
    look.bypassed = isBypassed();

    auto& frames = look.frames;
    // The arc's level is the smoothed input RMS plus the processor's inValue, taken from the first
    // of the two input steps.
    frames.inArc = frameFor (inNeedleSmoother.step (rmsIn) + processor.inValue.get(), needleFrameCount);
    frames.outNeedle = frameFor (outNeedleSmoother.step (rmsOut), needleFrameCount);
    frames.inNeedle = frameFor (inNeedleSmoother.step (rmsIn), needleFrameCount);
    // Bars follow the clamped raw peaks, not the smoothed or held values.
    frames.inBar = frameFor (peakIn, barFrameCount);
    frames.outBar = frameFor (peakOut, barFrameCount);

    // The RMS read-outs judge their shown value, the peak read-outs the raw
    // polled peak.
    const auto values = getReadouts();
    const float shownValues[] = {values.rmsIn, values.peakIn, values.rmsOut, values.peakOut};
    const float judged[] = {values.rmsIn, peakIn, values.rmsOut, peakOut};
    for (size_t i = 0; i < look.texts.size(); ++i)
    {
        // An unchanged value keeps its text: a settled meter formats nothing.
        look.values[i] = shownValues[i];
        look.texts[i] = shownValues[i] == shown.values[i] ? shown.texts[i] : juce::String (shownValues[i], 1);
        // A read-out turns red at -3 dB or above; a raw peak of -4 dB is quiet even while the held
        // text still shows -1.0.
        look.loud[i] = judged[i] >= loudDb;
    }

    return look;
}

void IOMeter::show (const Look& next)
{
    repaintedByLastPoll.clear();

    // A bypass change switches background and read-out opacity, so the whole meter repaints.
    if (next.bypassed != shown.bypassed)
        repaintedByLastPoll.add (getLocalBounds());

    const auto moved = [this] (int before, int after, ScaledFrames& scaled, const juce::Array<juce::Image>& frames,
                               juce::Rectangle<float> area)
    {
        if (before == after)
            return;
        // Both the old and the new frame's reach are repainted, so the old position is erased and
        // the new one drawn.
        repaintedByLastPoll.add (scaled.reach (frames, before, area));
        repaintedByLastPoll.add (scaled.reach (frames, after, area));
    };

    const auto& was = shown.frames;
    const auto& now = next.frames;
    moved (was.inArc, now.inArc, scaledArcs, inArcFrames, arcArea);
    moved (was.outNeedle, now.outNeedle, scaledOutNeedles, outNeedleFrames, needleArea);
    moved (was.inNeedle, now.inNeedle, scaledInNeedles, inNeedleFrames, needleArea);
    moved (was.inBar, now.inBar, scaledInBars, inBarFrames, inBarArea);
    moved (was.outBar, now.outBar, scaledOutBars, outBarFrames, outBarArea);

    for (size_t i = 0; i < next.texts.size(); ++i)
        if (next.texts[i] != shown.texts[i] || next.loud[i] != shown.loud[i])
            repaintedByLastPoll.add (readoutArea (static_cast<int> (i)).expanded (readoutSpill));

    // shown is updated before the repaints run, so paint draws this new look.
    shown = next;
    repaintedByLastPoll.clipTo (getLocalBounds());
    for (const auto& area : repaintedByLastPoll)
        repaint (area);
}

void IOMeter::paint (juce::Graphics& g)
{
    // Layers background, arc, needles and read-outs, with the bars drawn last on top.
    scaledBackgrounds.draw (g, backgrounds, shown.bypassed ? 1 : 0, getLocalBounds().toFloat());

    // Read-out font: 8% of the component height, bold, squeezed to 80% width.
    g.setFont (Fonts::plain (0.08f * static_cast<float> (getHeight())).boldened().withHorizontalScale (0.8f));
    g.setColour (juce::Colours::white);

    const auto& frames = shown.frames;
    scaledArcs.draw (g, inArcFrames, frames.inArc, arcArea);
    scaledOutNeedles.draw (g, outNeedleFrames, frames.outNeedle, needleArea);
    scaledInNeedles.draw (g, inNeedleFrames, frames.inNeedle, needleArea);

    drawReadouts (g, shown.bypassed ? bypassedOpacity : readoutOpacity);

    scaledInBars.draw (g, inBarFrames, frames.inBar, inBarArea);
    scaledOutBars.draw (g, outBarFrames, frames.outBar, outBarArea);
}

void IOMeter::drawReadouts (juce::Graphics& g, float opacity) const
{
    for (int i = 0; i < static_cast<int> (shown.texts.size()); ++i)
    {
        const auto index = static_cast<size_t> (i);
        g.setColour (shown.loud[index] ? juce::Colours::red : readouts[i].quietColour);
        // Opacity is set after the colour because it applies to the current colour; loud read-outs
        // are red, the others use their table colour.
        g.setOpacity (opacity);
        g.drawFittedText (shown.texts[index], readoutArea (i), juce::Justification::centred, 1);
    }
}
