/*
 * Reads numbers from text in two ways. leading shortens an overlong exponent and then hands the
 * text to the framework's getDoubleValue. isFiniteFloat first checks by hand that the text holds
 * only a sign, digits with at most one point and an optional exponent, and then checks that the
 * value is finite in single precision. Leading zeros of the exponent are skipped and do not count
 * toward the six digits.
 */
#include "processor/NumberText.h"

namespace
{
constexpr int longestExponent = 6;

// The text with the leading number's exponent shortened when it is too long.
juce::String withShortExponent (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();

    if (*p == '+' || *p == '-')
        ++p;

    while (p.isDigit() || *p == '.')
        ++p;

    if (*p != 'e' && *p != 'E')
        return text;

    ++p;

    if (*p == '+' || *p == '-')
        ++p;

    while (*p == '0')
        ++p;

    const auto digitsStart = p;
    int digits = 0;

    while (p.isDigit())
    {
        ++p;
        ++digits;
    }

    if (digits <= longestExponent)
        return text;

    // The prefix keeps the exponent's sign and its skipped zeros, and only the significant digits
    // are swapped. For example, "2e-00012345678x" becomes "2e-000999999x".
    return juce::String (text.getCharPointer(), digitsStart) + "999999" + juce::String (p);
}
} // namespace

namespace NumberText
{
double leading (const juce::String& text)
{
    return withShortExponent (text).getDoubleValue();
}

bool isFiniteFloat (const juce::String& text)
{
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();

    if (*p == '+' || *p == '-')
        ++p;

    int mantissaDigits = 0;
    for (; p.isDigit(); ++p)
        ++mantissaDigits;

    if (*p == '.')
        for (++p; p.isDigit(); ++p)
            ++mantissaDigits;

    if (mantissaDigits == 0)
        return false;

    if (*p == 'e' || *p == 'E')
    {
        ++p;

        if (*p == '+' || *p == '-')
            ++p;

        if (!p.isDigit())
            return false;

        while (p.isDigit())
            ++p;
    }

    return p.isEmpty() && std::isfinite (static_cast<float> (leading (trimmed)));
}
} // namespace NumberText
