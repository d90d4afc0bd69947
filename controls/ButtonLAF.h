#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace LAFs
{
// Draws a switch as one frame of an embedded strip (off or on by its toggle
// state), or as a text pill. Each button has an object of its own, which hooks
// itself to the button at its first draw; a momentary object turns its button
// off again 300 ms after each mouse release.
class ButtonLAF : public juce::Component,
                  public juce::LookAndFeel_V4,
                  public juce::MultiTimer,
                  public juce::Button::Listener
{
public:
    // Owners pass these as numbers: the values never change.
    enum ButtonTypes : int
    {
        plainBtn = 0,
        bypassBtn = 2,
        phaseflipBtn = 3,
        osBtn = 4,
        scBtn = 6,
        abBtn = 7,
        abCopyBtn = 8,
        menuBtn = 9,
        prevPresetBtn = 14,
        nextPresetBtn = 15,
        sizeSaveBtn = 16,
        subBtn = 25,
        themeBtn = 27,
        hammerBtn = 28,
        textBtn = 29
    };

    // The last flag has no effect.
    ButtonLAF (ButtonTypes type, bool isMomentary, bool unused = false);
    ~ButtonLAF() override;

    // Loads the type's strip (the sub switch's only in the image theme) and
    // selects its off and on frames. Owners call it again after changing theme.
    void setupLAF (ButtonTypes type);

    // A/B copy button only: shows slot B's frames when slot is not 0.
    void changeImageOfLAF (ButtonTypes type, int slot);

    // The owner hands the button over after every layout.
    void setImageArea (juce::Component& button);

    void mouseUp (const juce::MouseEvent& event) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void timerCallback (int timerID) override;
    void buttonClicked (juce::Button* button) override;

    // 1 the image theme, 0 the plain theme; only the sub switch looks at it.
    int theme = 1;

protected:
    // What the text pill shows inside its frame, in the colour already set:
    // the button's text, fitted to the area.
    virtual void drawPillContent (juce::Graphics& g, juce::ToggleButton& button, juce::Rectangle<int> area) const;

private:
    static constexpr int autoOffTimer = 3;

    void cutSheet();
    void selectFrames (int offFrame);
    void hookTo (juce::ToggleButton& button);
    void drawPill (juce::Graphics& g, juce::ToggleButton& button) const;
    void drawFrame (juce::Graphics& g, const juce::Image& frame) const;

    const ButtonTypes buttonType;
    const bool momentary;
    int frameCount = 2;
    juce::Image sheet;
    juce::Array<juce::Image> frames;
    juce::Image offImage;
    juce::Image onImage;
    // Safe pointer: a pending switch-off never reaches a button that is gone.
    juce::Component::SafePointer<juce::ToggleButton> hookedButton;
    bool needsHook = true;
    juce::Point<float> pillSize{90.0f, 90.0f};
    juce::Point<float> imageSize{0.0f, 0.0f};
    juce::Point<float> imageCentre{0.0f, 0.0f};
    juce::Rectangle<float> drawArea;
    int autoOffDelayMs = 300;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonLAF)
};
} // namespace LAFs
