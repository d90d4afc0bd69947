#pragma once

#include <juce_core/juce_core.h>

// The texts hosts and the editor show for parameter values, and the parsing of
// typed texts back into values. Pure functions of their arguments and the
// constant tables, so a host may call them on any thread. None of them cuts
// its text to the maximum length the framework passes.
namespace ValueTexts
{
// 0, 1, 2, 0.5: the number with no fixed decimals.
juce::String plainNumber (float value, int maximumLength);
// -37.5, 0.0, 100.0
juce::String oneDecimal (float value, int maximumLength);
// 1.5:1 ... 40:1 from the ratio step.
juce::String ratio (float value, int maximumLength);
// Truncated to thousandths in single precision, then two decimals: -3.46 dB.
juce::String decibels (float value, int maximumLength);
// Dry share: 50.0 %D
juce::String dryPercent (float value, int maximumLength);
// "OFF" for step 0, otherwise the step's frequency: 130 Hz.
juce::String sidechainHighPass (float value, int maximumLength);
// "ON" above 0.5, otherwise "OFF".
juce::String onOff (float value, int maximumLength);

// The text's leading number ("4:1" gives 4, "-3.00 dB" gives -3, no number gives 0).
float leadingNumber (const juce::String& text);
// The step whose frequency is nearest to the text's leading number; on a tie
// the lower step. A number that is not finite comes back as it is.
float sidechainHighPassStep (const juce::String& text);

// A parsed value a parameter can take: "nan" leaves the parameter at its
// current value and an infinity goes to the nearer limit, since the
// framework's parse has no answer for "no change".
float finiteOr (float parsed, float current, float minimum, float maximum);
} // namespace ValueTexts
