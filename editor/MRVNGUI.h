#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "controls/ButtonLAF.h"
#include "controls/CrossMovement.h"
#include "controls/CustomMeter.h"
#include "controls/IOMeter.h"
#include "controls/MSlider.h"
#include "controls/MToggleButton.h"
#include "controls/SliderLAF.h"
#include "presets/MPresetManager.h"
#include "processor/PluginProcessor.h"

// The main control panel: every knob, selector and switch attached to its
// parameter, the two meters, the A/B comparison, the step areas under the two
// stepped selectors and the preset browser over the upper half, laid out on
// the 285 x 552 design grid. The editor
// shows it as a child covering its whole area.
//
// Message thread only. The meter sources read processor fields the audio
// thread writes through the processor's lock-free meter accessors.
class MRVNGUI : public juce::AudioProcessorEditor,
                public juce::Button::Listener,
                public juce::Slider::Listener,
                public juce::MultiTimer
{
public:
    enum TimerIds
    {
        hostAndModifierTimer = 0, // every 100 ms
        osTypeOpacityTimer = 4    // every 30 ms
    };

    static constexpr float gridWidth = 285.0f;

    explicit MRVNGUI (PluginProcessor& processor);
    ~MRVNGUI() override;

    void mouseMove (const juce::MouseEvent&) override {}
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    // The editor paints the background; the panel draws nothing of its own.
    void paint (juce::Graphics&) override {}
    void paintOverChildren (juce::Graphics&) override {}
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider*) override {}
    void timerCallback (int timerID) override;

    // Resolves the theme from the theme option and the theme switch, loads the
    // background in the image theme and re-skins the themed controls.
    void checkBackgroundImg();
    // Stores the panel's size as the window size and asks the host to notice.
    void saveCurrentPluginWindowSize();

    // While exactly Alt and Command are held over one of the controls, switch
    // the controls off in the engine and on screen; back on once neither key
    // is held. Each takes the same control twice from the timer.
    void disableParam (juce::Component& first, juce::Component& second);
    void enableParam (juce::Component& first, juce::Component& second);

    // Places a slider from coordinates on the doubled design grid (570 x 1104);
    // the trailing values narrow the picture and are 0 at every call.
    void setSliderPos (float x, float y, float w, float h, MSlider& slider, LAFs::SliderLAF& laf, float = 0.0f,
                       float = 0.0f, float = 0.0f, float = 0.0f);
    // One step area per value, named prefix + value + "btn".
    void setupButtonArray (juce::OwnedArray<juce::ToggleButton>& areas, const juce::String& prefix,
                           const juce::Array<float>& values);

    // What the meters poll, on the message thread. The RMS sources take the
    // maxima collected since the previous poll.
    float inputRmsSource();
    float inputPeakSource();
    float outputRmsSource();
    float outputPeakSource();
    float reductionSource() const;
    bool bypassedSource() const;

    // The preset file the current state names (settings entry, sentinel text
    // when missing), always inside the shared presets folder.
    juce::File presetFileNamedInState() const;

    //==========================================================================
    juce::Image backgroundImage;
    PluginProcessor& processor;

    LAFs::ButtonLAF themeLAF{LAFs::ButtonLAF::themeBtn, false};
    MToggleButton themeToggle;
    LAFs::ButtonLAF stepAreaLAF{LAFs::ButtonLAF::plainBtn, false};
    // Never shown: flipping it through its attachment tells the host that a
    // setting outside the parameters changed.
    MToggleButton infoDumpToggle;
    LAFs::ButtonLAF bypassLAF{LAFs::ButtonLAF::bypassBtn, false};
    MToggleButton bypassToggle;
    LAFs::ButtonLAF phaseLAF{LAFs::ButtonLAF::phaseflipBtn, false};
    MToggleButton phaseToggle;
    LAFs::ButtonLAF osLAF{LAFs::ButtonLAF::osBtn, false};
    MToggleButton osToggle;
    LAFs::SliderLAF osTypeLAF{LAFs::SliderLAF::osTypeSldr, true};
    MSlider osTypeSelector;
    MPresetManager presetManager;
    LAFs::ButtonLAF abLAF{LAFs::ButtonLAF::abBtn, false};
    MToggleButton abToggle;
    LAFs::ButtonLAF abCopyLAF{LAFs::ButtonLAF::abCopyBtn, true};
    MToggleButton abCopyButton;
    LAFs::ButtonLAF sizeSaveLAF{LAFs::ButtonLAF::sizeSaveBtn, true};
    MToggleButton sizeSaveButton;
    LAFs::SliderLAF attackLAF{LAFs::SliderLAF::attackSldr, false};
    MSlider attackKnob;
    LAFs::SliderLAF releaseLAF{LAFs::SliderLAF::releaseSldr, false};
    MSlider releaseKnob;
    LAFs::SliderLAF ratioLAF{LAFs::SliderLAF::ratioSldr, false};
    MSlider ratioSelector;
    LAFs::SliderLAF inLAF{LAFs::SliderLAF::inSldr, false};
    MSlider inKnob;
    LAFs::SliderLAF outLAF{LAFs::SliderLAF::outSldr, false};
    MSlider outKnob;
    LAFs::SliderLAF mixLAF{LAFs::SliderLAF::mixSldr, false};
    MSlider mixKnob;
    LAFs::SliderLAF scHpfLAF{LAFs::SliderLAF::schpfSldr, false};
    MSlider scHpfSelector;
    LAFs::ButtonLAF hammerLAF{LAFs::ButtonLAF::hammerBtn, false};
    MToggleButton hammerToggle;
    IOMeter ioMeter;
    LAFs::ButtonLAF scLAF{LAFs::ButtonLAF::scBtn, false};
    MToggleButton scToggle;
    meters::CustomMeter grMeter;
    LAFs::ButtonLAF subLAF{LAFs::ButtonLAF::subBtn, false};
    MToggleButton subToggle;
    CrossMovement crossMovement;
    juce::OwnedArray<juce::ToggleButton> ratioStepButtons;
    juce::OwnedArray<juce::ToggleButton> schpStepButtons;

    // Last, so they go first: no attachment outlives its control.
    struct Attachments
    {
        juce::OwnedArray<juce::AudioProcessorValueTreeState::ButtonAttachment> buttons;
        juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> sliders;
    };
    Attachments parameterAttachments;

private:
    float rmsSource (LevelMeters::Point point);
    float peakSource (LevelMeters::Point point);
    bool firstInputBusIsStereo() const;

    void createAttachments();
    void setUpThemeToggle();
    void addSwitch (MToggleButton& button, LAFs::ButtonLAF& laf);
    void addKnob (MSlider& slider, LAFs::SliderLAF& laf, juce::Slider::SliderStyle style);
    void addStepSelector (MSlider& selector, LAFs::SliderLAF& laf, float hitHeight,
                          juce::OwnedArray<juce::ToggleButton>& areas, const juce::String& prefix,
                          const juce::Array<float>& values);
    void addControls();

    juce::Rectangle<int> designToPixels (float x, float y, float w, float h) const;
    void placeSwitch (MToggleButton& button, LAFs::ButtonLAF& laf, float x, float y, float w, float h);
    void placeStepAreas (juce::OwnedArray<juce::ToggleButton>& areas, juce::Rectangle<int> selector, float g, float b,
                         const float* f, const float* a);

    void switchAbSlot();
    void showRestoredPresetInBrowser();
    void setStepFromArea (juce::Button* button);
    void updateOsTypeOpacity();

    // The control-enable flag behind a control, by its component name; -1 for
    // a control without one.
    int controlFlag (const juce::Component& control) const;
    void setControlFlag (juce::Component& control, int enabled);
    static void showControlEnabled (juce::Component& control, bool enabled);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MRVNGUI)
};
