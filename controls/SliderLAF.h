#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace LAFs
{
// Look-and-feel of one knob or selector: draws the frame of an image strip that
// matches the slider's position (or, for a stepped selector, its value), fades
// the value box in while the mouse is over the knob, and steps a stepped
// selector by clicks. It attaches itself to its slider at the first draw.
class SliderLAF : public juce::Component,
                  public juce::LookAndFeel_V4,
                  public juce::MultiTimer,
                  public juce::Label::Listener,
                  public juce::KeyListener,
                  public juce::Slider::Listener
{
public:
    // Owners pass these as numbers: the values never change.
    enum SliderTypes
    {
        osTypeSldr = 1,
        attackSldr = 2,
        releaseSldr = 3,
        ratioSldr = 4,
        inSldr = 5,
        outSldr = 6,
        mixSldr = 7,
        schpfSldr = 8
    };

    // The second flag is accepted for the owners' sake and has no effect.
    SliderLAF (int type, bool isStepped, bool unused = false);
    ~SliderLAF() override;

    // Loads the type's strip (knobs and the two step selectors only in the
    // image theme) and cuts it into frames; call again after changing theme.
    void setupLAF (int type);

    // Shows or hides the slider's value box (the editor's labels option).
    void enableTextBox (bool show);

    // Called by the owner after every layout of the slider.
    void setImageArea (juce::Slider& slider);

    // The editor's theme as the owner last copied it in: 1 image, 0 plain.
    int theme = 1;

    // Whether the slider shows its value box.
    bool textBoxEnabled = true;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position, float startAngle,
                           float endAngle, juce::Slider& slider) override;
    void labelTextChanged (juce::Label* label) override;
    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void timerCallback (int timerId) override;
    void sliderValueChanged (juce::Slider* slider) override;

    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;

    void editorShown (juce::Label* label, juce::TextEditor& editor) override;
    void editorHidden (juce::Label* label, juce::TextEditor& editor) override;
    juce::Label* createSliderTextBox (juce::Slider& slider) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider& slider) override;

    // The value box this object made last, while it exists.
    juce::Label* getValueBox() const noexcept { return valueBox.getComponent(); }

private:
    enum Timers
    {
        fadeInTimer = 0,
        fadeOutTimer = 1,
        waitTimer = 2
    };

    void attach (juce::Slider& slider);
    void applyTextBoxStyle (juce::Slider& slider, bool show) const;
    bool fadesCanRun() const;
    bool mouseIsStillAround() const;

    int sliderType;
    bool stepped;
    int stepCount = 3;
    float frameCount = 100.0f;
    juce::Array<juce::Image> frames;

    // Both belong to the slider, which may replace or drop its value box.
    juce::Component::SafePointer<juce::Label> valueBox;
    juce::Component::SafePointer<juce::Slider> hookedSlider;
    bool needsHook = true;

    juce::Point<float> controlSize{90.0f, 90.0f};
    juce::Point<float> imageSize{0.0f, 0.0f};
    juce::Rectangle<float> drawArea;
    juce::Font valueFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderLAF)
};
} // namespace LAFs
