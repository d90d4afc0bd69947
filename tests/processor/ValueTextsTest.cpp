/*
 * Table-driven tests of the conversions between parameter values and their display texts. Each
 * text case names its function for the failure message, holds a pointer with the shared (value,
 * maximum length) signature, and gives an input and the exact string expected. The parse cases
 * pair a text with the number it must yield, both for the sidechain high-pass steps and for the
 * leading-number parser that the other parameters use.
 */
#include <gtest/gtest.h>

#include <limits>

#include "processor/ValueTexts.h"

namespace
{
using TextFunction = juce::String (*) (float, int);

struct TextCase
{
    // Only a label printed when a case fails. The call itself goes through text, so a wrong label
    // would misreport a failure without changing what is tested.
    const char* function;
    TextFunction text;
    float value;
    const char* expected;
};

// ratio and sidechainHighPass take a step index rather than a physical value: ratio steps 0 to 6
// read 1.5:1 up to 40:1, and high-pass steps 0 to 9 read OFF, then 10 to 350 Hz. A fractional step
// such as 7.5 reads as step 7. onOff reads ON only above 0.5, so 0.5 itself reads OFF.
const TextCase textCases[] = {
    {"plainNumber", ValueTexts::plainNumber, 0.0f, "0"},
    {"plainNumber", ValueTexts::plainNumber, 1.0f, "1"},
    {"plainNumber", ValueTexts::plainNumber, 2.0f, "2"},
    {"plainNumber", ValueTexts::plainNumber, 0.5f, "0.5"},

    {"oneDecimal", ValueTexts::oneDecimal, -37.5f, "-37.5"},
    {"oneDecimal", ValueTexts::oneDecimal, 0.0f, "0.0"},
    {"oneDecimal", ValueTexts::oneDecimal, 100.0f, "100.0"},
    {"oneDecimal", ValueTexts::oneDecimal, 12.34f, "12.3"},

    {"ratio", ValueTexts::ratio, 0.0f, "1.5:1"},
    {"ratio", ValueTexts::ratio, 1.0f, "2.5:1"},
    {"ratio", ValueTexts::ratio, 2.0f, "4:1"},
    {"ratio", ValueTexts::ratio, 3.0f, "7:1"},
    {"ratio", ValueTexts::ratio, 4.0f, "10:1"},
    {"ratio", ValueTexts::ratio, 5.0f, "20:1"},
    {"ratio", ValueTexts::ratio, 6.0f, "40:1"},
    {"ratio", ValueTexts::ratio, 2.9f, "4:1"}, // the step is truncated, not rounded

    {"decibels", ValueTexts::decibels, -3.46f, "-3.46 dB"},
    {"decibels", ValueTexts::decibels, 0.01f, "0.01 dB"},
    {"decibels", ValueTexts::decibels, -24.0f, "-24.00 dB"},
    {"decibels", ValueTexts::decibels, 24.0f, "24.00 dB"},
    {"decibels", ValueTexts::decibels, 0.0f, "0.00 dB"},
    // Truncated to thousandths (0.015), then rounded to two decimals.
    {"decibels", ValueTexts::decibels, 0.015f, "0.01 dB"},
    // In single precision v x 1000 rounds up to -23986 before truncation; in
    // double precision it truncates to -23985 and would read -23.98 dB.
    {"decibels", ValueTexts::decibels, -23.9859982f, "-23.99 dB"},
    // A host may ask for any value; nothing undefined happens.
    {"decibels", ValueTexts::decibels, std::numeric_limits<float>::quiet_NaN(), "0.00 dB"},

    {"dryPercent", ValueTexts::dryPercent, 50.0f, "50.0 %D"},
    {"dryPercent", ValueTexts::dryPercent, 0.0f, "0.0 %D"},
    {"dryPercent", ValueTexts::dryPercent, 100.0f, "100.0 %D"},

    {"sidechainHighPass", ValueTexts::sidechainHighPass, 0.0f, "OFF"},
    {"sidechainHighPass", ValueTexts::sidechainHighPass, 1.0f, "10 Hz"},
    {"sidechainHighPass", ValueTexts::sidechainHighPass, 2.0f, "20 Hz"},
    {"sidechainHighPass", ValueTexts::sidechainHighPass, 3.0f, "30 Hz"},
    {"sidechainHighPass", ValueTexts::sidechainHighPass, 4.0f, "50 Hz"},
    {"sidechainHighPass", ValueTexts::sidechainHighPass, 5.0f, "70 Hz"},
    {"sidechainHighPass", ValueTexts::sidechainHighPass, 6.0f, "80 Hz"},
    {"sidechainHighPass", ValueTexts::sidechainHighPass, 7.0f, "130 Hz"},
    {"sidechainHighPass", ValueTexts::sidechainHighPass, 8.0f, "220 Hz"},
    {"sidechainHighPass", ValueTexts::sidechainHighPass, 9.0f, "350 Hz"},
    {"sidechainHighPass", ValueTexts::sidechainHighPass, 7.5f, "130 Hz"},

    {"onOff", ValueTexts::onOff, 0.0f, "OFF"},
    {"onOff", ValueTexts::onOff, 0.5f, "OFF"},
    {"onOff", ValueTexts::onOff, 0.51f, "ON"},
    {"onOff", ValueTexts::onOff, 1.0f, "ON"},
};

// Every case passes 100 as the maximum length, which is longer than any expected text here, so the
// limit cannot shorten these results.
TEST (ValueTexts, TextOfEveryKindOfValue)
{
    for (const auto& c : textCases)
        EXPECT_EQ (c.text (c.value, 100), juce::String (c.expected)) << c.function << " (" << c.value << ")";
}

// Each limit is shorter than its text (2 against the eight characters of -3.46 dB, for example),
// and the whole text is still expected.
TEST (ValueTexts, TextsAreNeverCutToTheMaximumLength)
{
    EXPECT_EQ (ValueTexts::decibels (-3.46f, 2), "-3.46 dB");
    EXPECT_EQ (ValueTexts::sidechainHighPass (9.0f, 1), "350 Hz");
    EXPECT_EQ (ValueTexts::ratio (6.0f, 3), "40:1");
}

struct ParseCase
{
    const char* text;
    float expectedStep;
};

// Parsing accepts text with or without the Hz unit and with leading spaces. OFF and empty text
// give step 0. Values below 10 Hz settle at step 0 and values above 350 Hz at step 9, as 1000
// shows. OFF counts as 0 Hz when finding the nearest step: 5 lies midway between 0 and 10, so it
// goes to step 0.
const ParseCase sidechainHighPassParses[] = {
    {"130 Hz", 7.0f},
    {"130", 7.0f},
    {"OFF", 0.0f},
    {"", 0.0f},
    {"22", 2.0f},
    {"1000", 9.0f},
    {"-5", 0.0f},
    {"  50 Hz", 4.0f},
    // Ties go to the lower step.
    {"25", 2.0f},
    {"15", 1.0f},
    {"75", 5.0f},
    {"175 Hz", 7.0f},
    {"5", 0.0f},
    {"285", 8.0f},
};

TEST (ValueTexts, SidechainHighPassParsesToTheNearestStep)
{
    for (const auto& c : sidechainHighPassParses)
        EXPECT_EQ (ValueTexts::sidechainHighPassStep (c.text), c.expectedStep) << '"' << c.text << '"';
}

// The expected number is the one at the start of the text, with units and a ratio's :1 ignored.
// Text with no leading number, such as ON or abc, gives 0. The field named expectedStep holds a
// plain value here.
const ParseCase leadingNumberParses[] = {
    {"4:1", 4.0f}, {"-3.00 dB", -3.0f}, {"ON", 0.0f},  {"  12.5 %D", 12.5f},
    {"abc", 0.0f}, {"", 0.0f},          {"0.5", 0.5f}, {"350 Hz", 350.0f},
};

TEST (ValueTexts, OtherParametersParseTheLeadingNumber)
{
    for (const auto& c : leadingNumberParses)
        EXPECT_EQ (ValueTexts::leadingNumber (c.text), c.expectedStep) << '"' << c.text << '"';
}
} // namespace
