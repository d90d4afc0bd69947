#pragma once

#include <juce_core/juce_core.h>

// Numbers read from text that comes from outside (hosts, state bytes).
namespace NumberText
{
// The text's leading number as juce::String::getDoubleValue reads it (leading
// white space skipped, no number gives 0). An exponent of more than six
// significant digits is read as 999999 of the same sign, which gives the same
// result without the framework's reader overflowing an int on it.
double leading (const juce::String& text);

// Whether the text, white space around it aside, is one plain decimal number
// (sign, digits with at most one point, optional exponent) that is finite in
// single precision. "nan", "inf", hexadecimal and trailing text are not.
bool isFiniteFloat (const juce::String& text);
} // namespace NumberText
