#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Links two sliders: while the first is dragged after a Shift-press (without
// Command), the second moves by the same amount the other way, so the sum of
// the two values stays as it was at the press, within the second's range.
// A component only to hear the sliders' mouse events; it draws nothing.
class CrossMovement : public juce::Component, public juce::MultiTimer, public juce::Slider::Listener
{
public:
    CrossMovement (juce::Slider& first, juce::Slider& second);
    ~CrossMovement() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void timerCallback (int timerId) override;

    // Moves b opposite to a's change since the last check; true when it moved.
    bool checkCrossMovement (juce::Slider& a, juce::Slider& b);

private:
    static constexpr int followTimer = 3;
    static constexpr int followIntervalMs = 50;

    juce::Component::SafePointer<juce::Slider> firstSlider;
    juce::Component::SafePointer<juce::Slider> secondSlider;
    juce::String pressedName{"empty"};
    bool tracking = false;
    double lastFirstValue = 0.0;
    double lastSecondValue = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CrossMovement)
};
