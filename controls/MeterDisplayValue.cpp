/*
 * One linear ramp carries the shown value. A value at or above it lands there at once. A lower one
 * moves the ramp down only after the owner's hold timer has called endHold.
 */
#include "controls/MeterDisplayValue.h"

MeterDisplayValue::MeterDisplayValue (float lowest) : floor (lowest)
{
    // 5 ms at 44.1 kHz: 220 steps from one value to the next.
    ramp.reset (44100.0, 0.005);
}

bool MeterDisplayValue::update (float value, int fallSteps)
{
    if (value >= ramp.getCurrentValue())
    {
        ramp.setTargetValue (value);
        ramp.skip (riseSteps);
        holdOver = false;
        return value > floor;
    }

    if (holdOver)
    {
        ramp.setTargetValue (value);
        ramp.skip (fallSteps);
    }

    return false;
}
