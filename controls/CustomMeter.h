#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "controls/MeterDisplayValue.h"
#include "controls/MeterScales.h"
#include "controls/ScaledFrames.h"

namespace meters
{
// The main panel's gain-reduction meter: one frame of an 11-frame strip
// stretched over the component and the reduction in dB at its right edge. It
// polls its sources on its own 40 ms timer; the picture follows the polled
// value, the number rises at once, holds 700 ms and then falls. The poll
// decides what shows and repaints only what changed; paint draws that.
//
// Message thread only; the reduction source reads a processor field the audio
// thread writes.
class CustomMeter : public juce::Component, public juce::MultiTimer
{
public:
    enum TimerIds
    {
        pollTimer = 0,
        holdTimer = 1
    };

    // The gain reduction in dB (positive), and whether the bypass switch is on.
    CustomMeter (std::function<float()> reductionSource, std::function<bool()> bypassedSource);
    ~CustomMeter() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback (int timerID) override;

    // Loads the strip in the image theme (other themes keep the one they
    // have), cuts it into frames and repaints.
    void setup();

    // The frame that shows a reduction (dB) when not bypassed.
    int frameFor (float reductionDb) const;

    // The editor's theme as the owner last copied it in (1: image theme).
    int theme = 0;

    float getDisplayedValue() const { return reductionDisplay.getCurrentValue(); }
    int getFrameCount() const { return grFrames.size(); }
    // The frame paint draws, as the last poll chose it (whether or not a strip
    // was loaded).
    int getLastDrawnFrame() const { return shownFrame; }
    // What the last poll repainted: nothing when nothing the meter shows changed.
    const juce::RectangleList<int>& getAreaRepaintedByLastPoll() const { return repaintedByLastPoll; }

private:
    // Values below this are shown as no reduction.
    static constexpr float reductionFloor = 0.001f;

    std::function<float()> reductionSource;
    std::function<bool()> bypassedSource;

    int grFrameCount = 11;
    juce::Image grSheet;
    juce::Array<juce::Image> grFrames;

    float lastReduction = reductionFloor;
    MeterDisplayValue reductionDisplay{reductionFloor};

    float rangeMax = MeterScales::reductionRangeDb;
    float rangeSkew = MeterScales::reductionSkew;
    juce::Font valueFont;

    juce::Rectangle<float> imageArea, textArea;
    ScaledFrames scaledFrames;

    // What shows, decided at each poll.
    bool shownBypassed = false;
    int shownFrame = 0;
    float shownValue = 0.0f;
    juce::String shownText;
    juce::RectangleList<int> repaintedByLastPoll;

    void show (bool bypassed, int frame, const juce::String& text);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomMeter)
};
} // namespace meters
