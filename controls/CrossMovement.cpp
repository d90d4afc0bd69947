#include "controls/CrossMovement.h"

CrossMovement::CrossMovement (juce::Slider& first, juce::Slider& second) : firstSlider (&first), secondSlider (&second)
{
    for (auto* slider : {&first, &second})
    {
        slider->addListener (this);
        slider->addMouseListener (this, true);
    }

    addMouseListener (this, true);
}

CrossMovement::~CrossMovement()
{
    stopTimer (followTimer);

    for (auto* slider : {firstSlider.getComponent(), secondSlider.getComponent()})
    {
        if (slider != nullptr)
        {
            slider->removeListener (this);
            slider->removeMouseListener (this);
        }
    }
}

void CrossMovement::mouseDown (const juce::MouseEvent& event)
{
    if (!event.mods.isShiftDown() || event.mods.isCommandDown())
        return;

    // Matched by name later: only a press on the first slider itself links,
    // not one on its value box.
    pressedName = event.eventComponent != nullptr ? event.eventComponent->getName() : juce::String();
    tracking = true;
    startTimer (followTimer, followIntervalMs);

    if (firstSlider != nullptr && secondSlider != nullptr)
    {
        lastFirstValue = firstSlider->getValue();
        lastSecondValue = secondSlider->getValue();
    }
}

void CrossMovement::mouseUp (const juce::MouseEvent&)
{
    stopTimer (followTimer);
    pressedName = "empty";
    tracking = false;
}

void CrossMovement::sliderValueChanged (juce::Slider*) {}

void CrossMovement::timerCallback (int timerId)
{
    if (timerId == followTimer && firstSlider != nullptr && secondSlider != nullptr)
        checkCrossMovement (*firstSlider, *secondSlider);
}

bool CrossMovement::checkCrossMovement (juce::Slider& a, juce::Slider& b)
{
    if (!tracking || !pressedName.equalsIgnoreCase (a.getName()))
        return false;

    const auto value = a.getValue();
    if (value == lastFirstValue)
        return false;

    // Counted from b's value at the last check, so a b held at the end of its
    // range follows again as soon as a turns back.
    b.setValue (lastSecondValue - (value - lastFirstValue), juce::sendNotificationAsync);
    lastFirstValue = a.getValue();
    lastSecondValue = b.getValue();
    return true;
}
