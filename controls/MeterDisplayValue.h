#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A number a meter shows: it rises at once, holds while its owner's hold
// timer runs, then falls along a linear ramp of 220 steps that the owner
// advances a fixed number of steps per tick.
class MeterDisplayValue
{
public:
    // Values are never below the floor.
    explicit MeterDisplayValue (float floor);

    // Takes a newly polled value. Returns true when it rose or stayed above
    // the floor (the owner then restarts its hold timer; at the floor nothing
    // can fall, so no hold is needed and the idle meter's timers stay quiet);
    // a lower value moves the ramp by fallSteps once the hold is over and is
    // ignored while it runs.
    bool update (float value, int fallSteps);

    // The owner's hold timer fired.
    void endHold() { holdOver = true; }

    void skip (int steps) { ramp.skip (steps); }
    float getCurrentValue() const { return ramp.getCurrentValue(); }

private:
    // A rise advances by more than the 220 steps of a ramp, so it lands at once.
    static constexpr int riseSteps = 300;

    const float floor;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> ramp;
    bool holdOver = true;
};
