/*
 * Checks the size arithmetic in EditorSizing against a 285 by 552 design at a fixed aspect: the
 * opening size taken from a stored width, the largest size a display area allows, the scaling of
 * design-grid rectangles to a window size, and two pointer helpers. Parameterised suites pair each
 * input with its exact integer result, so any change to truncation, rounding or to which inputs
 * fall back to the design size shows up as one failing case.
 */
#include <gtest/gtest.h>

#include <limits>

#include "editor/EditorSizing.h"

namespace
{
struct StoredWidthCase
{
    const char* name;
    juce::var stored;
    int width;
    int height;
};

class EditorInitialSize : public ::testing::TestWithParam<StoredWidthCase>
{
};

TEST_P (EditorInitialSize, FollowsTheStoredWidthWithTheFixedAspect)
{
    const auto& c = GetParam();
    // The height comes from the width before truncation: 400 gives 400 × 552 / 285 ≈ 774.7, so
    // 774, while "400.9" gives ≈ 776.5, so a width of 400 and a height of 776.
    EXPECT_EQ (EditorSizing::initialSize (c.stored, 552.0), juce::Point<int> (c.width, c.height));
}

// Zero, negative, NaN, infinite, empty and unreadable widths, and 1.0e12, all fall back to 285 by
// 552; text that parses as a number counts like the number itself.
INSTANTIATE_TEST_SUITE_P (
    StoredWidths, EditorInitialSize,
    ::testing::Values (StoredWidthCase{"missing", juce::var ("Invalid Tree!!"), 285, 552},
                       StoredWidthCase{"double", juce::var (570.0), 570, 1104},
                       StoredWidthCase{"truncatedHeight", juce::var (400), 400, 774},
                       StoredWidthCase{"textFromAState", juce::var ("570.0"), 570, 1104},
                       StoredWidthCase{"fractionalWidth", juce::var ("400.9"), 400, 776},
                       StoredWidthCase{"zero", juce::var (0), 285, 552},
                       StoredWidthCase{"negative", juce::var (-300.0), 285, 552},
                       StoredWidthCase{"notANumber", juce::var (std::numeric_limits<double>::quiet_NaN()), 285, 552},
                       StoredWidthCase{"infinite", juce::var (std::numeric_limits<double>::infinity()), 285, 552},
                       StoredWidthCase{"farBeyondAnyDisplay", juce::var (1.0e12), 285, 552},
                       StoredWidthCase{"empty", juce::var(), 285, 552}),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (EditorInitialSizeFallback, AMissingWidthUsesTheGivenHeight)
{
    // With no readable width the fallback height is the second argument itself, not a height
    // derived from 285.
    EXPECT_EQ (EditorSizing::initialSize ("Invalid Tree!!", 600.0), juce::Point<int> (285, 600));
    // A stored width always derives its height from the design aspect.
    EXPECT_EQ (EditorSizing::initialSize (570.0, 600.0), juce::Point<int> (570, 1104));
}

struct DisplayCase
{
    float width, height;
    int maxWidth, maxHeight;
};

class EditorMaximumSize : public ::testing::TestWithParam<DisplayCase>
{
};

TEST_P (EditorMaximumSize, TakesTheWholeAreaOnlyWhenItIsTallEnough)
{
    const auto& c = GetParam();
    // The result is either the whole area or nine tenths of each side, truncated: 3440 × 0.9 =
    // 3096 and 1415 × 0.9 = 1273.5, so 1273, while 1920 by 1055 and 1280 by 800 come back
    // unchanged.
    EXPECT_EQ (EditorSizing::maximumSize (c.width, c.height, 552.0), juce::Point<int> (c.maxWidth, c.maxHeight));
}

INSTANTIATE_TEST_SUITE_P (Displays, EditorMaximumSize,
                          ::testing::Values (DisplayCase{1920.0f, 1055.0f, 1920, 1055},
                                             DisplayCase{3440.0f, 1415.0f, 3096, 1273},
                                             DisplayCase{3840.0f, 1055.0f, 3456, 949},
                                             DisplayCase{1280.0f, 800.0f, 1280, 800}));

struct GridCase
{
    juce::Rectangle<float> design;
    int w, h;
    juce::Rectangle<int> expected;
};

class EditorDesignGrid : public ::testing::TestWithParam<GridCase>
{
};

TEST_P (EditorDesignGrid, ScalesEachSideAndTruncates)
{
    const auto& c = GetParam();
    // Each of x, y, width and height is scaled on its own, x and width by w / 285 and y and height
    // by h / 552, then truncated: at 400 by 774, 260 becomes 364.9, so 364, and 19 becomes 26.6,
    // so 26.
    EXPECT_EQ (EditorSizing::fromDesignGrid (c.design, c.w, c.h, 552.0), c.expected);
}

INSTANTIATE_TEST_SUITE_P (Children, EditorDesignGrid,
                          ::testing::Values (GridCase{{5.0f, 126.0f, 275.0f, 300.0f}, 285, 552, {5, 126, 275, 300}},
                                             GridCase{{5.0f, 126.0f, 275.0f, 300.0f}, 570, 1104, {10, 252, 550, 600}},
                                             GridCase{{260.0f, 3.0f, 23.0f, 19.0f}, 285, 552, {260, 3, 23, 19}},
                                             GridCase{{260.0f, 3.0f, 23.0f, 19.0f}, 400, 774, {364, 4, 32, 26}},
                                             GridCase{{5.0f, 126.0f, 275.0f, 300.0f}, 400, 774, {7, 176, 385, 420}}));

TEST (EditorPointerTests, StrictlyInsideLeavesEveryEdgeOutside)
{
    // The area spans x 10 to 110 and y 20 to 70; unlike Rectangle::contains, which counts the left
    // and top edges, points on any edge are outside, so 109 and 69 are in but 10, 20, 110 and 70
    // are out.
    const juce::Rectangle<int> area (10, 20, 100, 50);
    const struct
    {
        juce::Point<int> point;
        bool inside;
    } cases[] = {{{50, 40}, true},  {{11, 21}, true},   {{109, 69}, true}, {{10, 40}, false},
                 {{50, 20}, false}, {{110, 40}, false}, {{50, 70}, false}, {{5, 5}, false}};

    for (const auto& c : cases)
        EXPECT_EQ (EditorSizing::strictlyInside (area, c.point), c.inside) << c.point.toString();
}

TEST (EditorPointerTests, PointsRoundToTheNearestIntegerWithTiesToEven)
{
    // Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4, -0.5 gives 0 and -1.5 gives
    // -2; values off a half round normally, as 7.51 to 8 and 10.49 to 10.
    EXPECT_EQ (EditorSizing::nearestEven ({2.5f, 3.5f}), juce::Point<int> (2, 4));
    EXPECT_EQ (EditorSizing::nearestEven ({-0.5f, 10.49f}), juce::Point<int> (0, 10));
    EXPECT_EQ (EditorSizing::nearestEven ({7.51f, -1.5f}), juce::Point<int> (8, -2));
}
} // namespace
