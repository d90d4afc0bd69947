#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

#include "controls/MeterDisplayValue.h"
#include "controls/ScaledFrames.h"

class PluginProcessor;

// The main panel's input/output meter: two needles, an arc for the input
// level after the input gain, two peak bars and four read-outs over a
// background picture, laid out on a 482 x 256 grid stretched to the
// component. It polls its value sources on its own 30 ms timer, decides
// there what it shows and repaints only the parts that changed; paint draws
// what the last poll decided, however often the window asks for it.
//
// Message thread only. The sources read processor fields the audio thread
// writes; the bypass and input gain values are atomics read once per poll.
class IOMeter : public juce::Component,
                public juce::MultiTimer,
                public juce::Slider::Listener,
                public juce::Button::Listener
{
public:
    // A level in dB.
    using LevelSource = std::function<float()>;

    enum TimerIds
    {
        pollTimer = 0,
        rmsInHoldTimer = 1,
        rmsOutHoldTimer = 2,
        peakInHoldTimer = 3,
        peakOutHoldTimer = 4
    };

    static constexpr int needleFrameCount = 140;
    static constexpr int barFrameCount = 35;
    static constexpr float gridWidth = 482.0f;
    static constexpr float gridHeight = 256.0f;

    IOMeter (PluginProcessor& processor, LevelSource inputRmsSource, LevelSource inputPeakSource,
             LevelSource outputRmsSource, LevelSource outputPeakSource);
    ~IOMeter() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback (int timerID) override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;

    // Loads and cuts the strips in the image theme and repaints; other themes
    // keep what was loaded before.
    void checkTheme();

    // Cuts an image into equal vertical frames, replacing the list's contents.
    static void setup (const juce::Image& image, juce::Array<juce::Image>& frames, int frameCount);

    // The frame of a strip of frameCount frames that shows a level (-60..0 dB).
    static int frameFor (float levelDb, int frameCount);

    // Needle ballistics on the squared linear level: fast rise, slower fall.
    struct NeedleSmoother
    {
        float step (float levelDb);

        float y = 0.0f;
    };

    // The editor's theme as the owner last copied it in (1: image theme).
    int theme = 0;

    // What the read-outs show.
    struct Readouts
    {
        float rmsIn, peakIn, rmsOut, peakOut;
    };
    Readouts getReadouts() const;

    // The frames paint draws, as the last poll chose them (whether or not a
    // strip was loaded).
    struct DrawnFrames
    {
        int inArc = 0, outNeedle = 0, inNeedle = 0, inBar = 0, outBar = 0;
    };
    DrawnFrames getLastDrawnFrames() const { return shown.frames; }

    // What the last poll repainted: nothing when nothing the meter shows changed.
    const juce::RectangleList<int>& getAreaRepaintedByLastPoll() const { return repaintedByLastPoll; }

    juce::Rectangle<float> getNeedleArea() const { return needleArea; }
    juce::Rectangle<float> getArcArea() const { return arcArea; }

    // The read-outs, in the order of Readouts, in grid units.
    static juce::Rectangle<float> readoutGridArea (int readout);

private:
    // Everything the meter shows, decided at each poll.
    struct Look
    {
        bool bypassed = false;
        DrawnFrames frames;
        std::array<float, 4> values{};
        std::array<juce::String, 4> texts;
        std::array<bool, 4> loud{};
    };

    static float clampLevel (float levelDb);
    void poll (MeterDisplayValue& display, float value, int holdTimer, int holdMs);
    bool isBypassed() const;
    Look nextLook();
    void show (const Look& next);
    juce::Rectangle<float> toComponent (juce::Rectangle<float> gridArea) const;
    juce::Rectangle<int> readoutArea (int readout) const;
    void drawReadouts (juce::Graphics& g, float opacity) const;

    PluginProcessor& processor;
    LevelSource inputRmsSource, inputPeakSource, outputRmsSource, outputPeakSource;

    float rmsIn = -60.0f, rmsOut = -60.0f, peakIn = -60.0f, peakOut = -60.0f;
    static constexpr float levelFloorDb = -60.0f;
    MeterDisplayValue rmsInDisplay{levelFloorDb}, peakInDisplay{levelFloorDb}, rmsOutDisplay{levelFloorDb},
        peakOutDisplay{levelFloorDb};
    NeedleSmoother inNeedleSmoother, outNeedleSmoother;

    juce::Array<juce::Image> inNeedleFrames, outNeedleFrames, inArcFrames, inBarFrames, outBarFrames;
    // The background (0) and the bypassed background (1).
    juce::Array<juce::Image> backgrounds;
    // The needles and the arc keep the frames they showed last: music moves
    // them over a part of their range, and a window-filling strip of all 140
    // would take tens of megabytes.
    static constexpr int needleFramesKept = 48;
    ScaledFrames scaledBackgrounds, scaledInBars, scaledOutBars;
    ScaledFrames scaledInNeedles{needleFramesKept}, scaledOutNeedles{needleFramesKept}, scaledArcs{needleFramesKept};

    juce::Rectangle<float> needleArea, arcArea, inBarArea, outBarArea;
    float readoutOpacity = 0.9f;
    float bypassedOpacity = 0.4f;

    Look shown;
    juce::RectangleList<int> repaintedByLastPoll;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IOMeter)
};
