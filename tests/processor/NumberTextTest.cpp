/*
 * Tests NumberText's two readers. leading parses the number a text begins with and gives 0 when
 * there is none; it turns huge exponents into an infinity or zero without overflowing.
 * isFiniteFloat accepts only a whole text that is a plain decimal number fitting a finite float,
 * with surrounding spaces allowed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "processor/NumberText.h"

namespace
{
TEST (NumberText, LeadingNumberReadsAsTheFrameworkDoesWithoutOverflowingOnLongExponents)
{
    constexpr auto inf = std::numeric_limits<double>::infinity();

    const std::pair<const char*, double> cases[] = {
        {"12.5abc", 12.5},
        {"  -3 dB", -3.0},
        {"", 0.0},
        {"abc", 0.0},
        {"1e1", 10.0},
        {"2E-2", 0.02},
        {"1e0000000001", 10.0},
        {"1e4699999999", inf},
        {"-1e4699999999", -inf},
        {"1e-4699999999", 0.0},
        {"5e+12345678901 Hz", inf},
    };

    // Each failure prints the text in quotes, so an empty or space-led case can be told apart.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ (NumberText::leading (text), expected) << '"' << text << '"';
}

TEST (NumberText, OnlyWholePlainFiniteNumbersCount)
{
    // "1e39" fails because it exceeds the largest float. "1e-4699999999" passes because it
    // underflows to zero, which is finite.
    const std::pair<const char*, bool> cases[] = {
        {"37.5", true},   {" -12.5 ", true}, {"+3", true},
        {"1e1", true},    {"1E+01", true},   {".5", true},
        {"5.", true},     {"-0.0", true},    {"1e-4699999999", true},
        {"nan", false},   {"NaN", false},    {"inf", false},
        {"-inf", false},  {"1e39", false},   {"12abc", false},
        {"0x10", false},  {"", false},       {"-", false},
        {".", false},     {"1e", false},     {"1e+", false},
        {"1.2.3", false}, {"1 2", false},    {"1e4699999999", false},
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (NumberText::isFiniteFloat (text), expected) << '"' << text << '"';
}
} // namespace
