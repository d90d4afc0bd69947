/*
 * Turns parameter values into the texts shown for them and typed texts back into values. The
 * step-valued parameters, ratio and side-chain high-pass, use the value to pick an entry from a
 * constant label table. truncated makes any float a usable int first. Parsing goes through
 * NumberText::leading, and finiteOr turns a nan or infinite result into a value the parameter can
 * take.
 */
#include "processor/ValueTexts.h"

#include "processor/Globals.h"
#include "processor/NumberText.h"

namespace
{
// int (v) with truncation toward zero, defined for every float a host may
// hand over (nan gives 0, huge values saturate).
int truncated (float value)
{
    if (std::isnan (value))
        return 0;

    // Clamping to plus or minus this keeps the cast inside int's range: 1e10 gives 2147483520 and
    // -1e10 gives -2147483520.
    constexpr auto limit = 2147483520.0f; // largest float below 2^31
    return static_cast<int> (juce::jlimit (-limit, limit, value));
}
} // namespace

namespace ValueTexts
{
juce::String plainNumber (float value, int)
{
    return juce::String (static_cast<double> (value));
}

juce::String oneDecimal (float value, int)
{
    return juce::String (value, 1);
}

juce::String ratio (float value, int)
{
    // The label text is read as a number and printed again with the same formatting as
    // plainNumber, before ":1" is added.
    const auto label = Globals::ratioLabelPointsArray[truncated (value)];
    return juce::String (static_cast<double> (label.getFloatValue())) + ":1";
}

juce::String decibels (float value, int)
{
    // Truncation works on thousandths: -3.4567 becomes -3456.7, then -3456, then -3.456, and two
    // decimals show "-3.46 dB".
    const float thousandths = static_cast<float> (truncated (value * 1000.0f)) / 1000.0f;
    return juce::String (thousandths, 2) + " dB";
}

juce::String dryPercent (float value, int)
{
    return juce::String (value, 1) + " %D";
}

juce::String sidechainHighPass (float value, int)
{
    // Step 0 never reaches the table. Any other step is truncated first, so 2.7 reads the label at
    // index 2.
    if (value == 0.0f)
        return "OFF";

    return juce::String (Globals::sideChainHpfLabelPointsArray[truncated (value)]) + " Hz";
}

juce::String onOff (float value, int)
{
    // A nan value fails the comparison and shows "OFF".
    return value > 0.5f ? "ON" : "OFF";
}

float leadingNumber (const juce::String& text)
{
    return static_cast<float> (NumberText::leading (text));
}

float sidechainHighPassStep (const juce::String& text)
{
    const auto wanted = static_cast<float> (NumberText::leading (text));
    const auto& labels = Globals::sideChainHpfLabelPointsArray;

    // A nan or an infinity comes back unchanged, so the caller's finiteOr can choose the current
    // value or a limit.
    if (!std::isfinite (wanted))
        return wanted; // no nearest label: finiteOr decides

    int nearest = 0;
    for (int step = 1; step < labels.size(); ++step)
    {
        // The strict less-than keeps the earlier step when two labels are equally near.
        if (std::abs (wanted - static_cast<float> (labels[step])) <
            std::abs (wanted - static_cast<float> (labels[nearest])))
            nearest = step;
    }

    return static_cast<float> (nearest);
}

float finiteOr (float parsed, float current, float minimum, float maximum)
{
    // nan is tested first, so only a real infinity reaches the limit choice.
    if (std::isnan (parsed))
        return current;

    if (std::isinf (parsed))
        return parsed > 0.0f ? maximum : minimum;

    return parsed;
}
} // namespace ValueTexts
