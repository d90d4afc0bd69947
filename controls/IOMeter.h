#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "controls/MeterDisplayValue.h"

class PluginProcessor;

// The main panel's input/output meter: two needles, an arc for the input
// level after the input gain, two peak bars and four read-outs over a
// background picture, laid out on a 482 x 256 grid stretched to the
// component. It polls its value sources on its own 30 ms timer.
//
// Message thread only. The sources read processor fields the audio thread
// writes; the bypass and input gain values are atomics read once per paint.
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

    // Loads and cuts the strips in the image theme; other themes keep what
    // was loaded before.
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

    // The frames the last paint chose (whether or not a strip was loaded).
    struct DrawnFrames
    {
        int inArc = -1, outNeedle = -1, inNeedle = -1, inBar = -1, outBar = -1;
    };
    DrawnFrames getLastDrawnFrames() const { return lastDrawn; }

    juce::Rectangle<float> getNeedleArea() const { return needleArea; }
    juce::Rectangle<float> getArcArea() const { return arcArea; }

private:
    static float clampLevel (float levelDb);
    void poll (MeterDisplayValue& display, float value, int holdTimer, int holdMs);
    bool isBypassed() const;
    juce::Rectangle<float> toComponent (juce::Rectangle<float> gridArea) const;
    void drawFrame (juce::Graphics& g, const juce::Array<juce::Image>& frames, int frame,
                    juce::Rectangle<float> area) const;
    void drawReadouts (juce::Graphics& g, float opacity) const;

    PluginProcessor& processor;
    LevelSource inputRmsSource, inputPeakSource, outputRmsSource, outputPeakSource;

    float rmsIn = -60.0f, rmsOut = -60.0f, peakIn = -60.0f, peakOut = -60.0f;
    MeterDisplayValue rmsInDisplay, peakInDisplay, rmsOutDisplay, peakOutDisplay;
    NeedleSmoother inNeedleSmoother, outNeedleSmoother;

    juce::Array<juce::Image> inNeedleFrames, outNeedleFrames, inArcFrames, inBarFrames, outBarFrames;
    juce::Image background, bypassedBackground;

    juce::Rectangle<float> needleArea, arcArea;
    float readoutOpacity = 0.9f;
    float bypassedOpacity = 0.4f;

    DrawnFrames lastDrawn;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IOMeter)
};
