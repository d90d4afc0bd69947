/*
 * Checks the natural order used to sort tree items: digit runs compare by their value, letters
 * compare without regard to case, and existing folders come before other items.
 */
#include <gtest/gtest.h>

#include "presets/MTreeItemFoldersFirstNaturalComparator.h"
#include "presets/MTreeViewItem.h"

namespace
{
struct NameCase
{
    const char* a;
    const char* b;
    int expected;
};

// Reduces any result to its direction, e.g. 7 gives 1 and -3 gives -1, since compareNames may
// return other magnitudes.
int sign (int v)
{
    return (v > 0) - (v < 0);
}
} // namespace

TEST (NaturalOrder, NamesCompareByNumberAndWithoutCase)
{
    // Leading zeros do not count (007 equals 7), a digit sorts before a letter, and a name that is
    // a prefix of another comes first; the two twenty-digit numbers exceed 64 bits, so the result
    // must not rely on fitting them in an integer.
    const NameCase cases[] = {
        {"Take 2", "Take 10", -1},
        {"Take 10", "Take 2", 1},
        {"007", "7", 0},
        {"a007b", "a7c", -1},
        {"B", "b", 0},
        {"_Old", "a", -1},
        {"9", "a", -1},
        {"abc", "abcd", -1},
        {"abcd", "abc", 1},
        {"", "", 0},
        {"Z", "a", 1},
        {"file0", "file", 1},
        {"x99999999999999999999", "x100000000000000000000", -1},
        {"x18446744073709551617", "x18446744073709551616", 1},
        {"\xc3\xa9", "f", 1},         // é is code point 233
        {"\xc3\x89", "\xc3\xa9", -1}, // É is not lowered
    };
    for (const auto& c : cases)
        EXPECT_EQ (sign (MTreeItemFoldersFirstNaturalComparator::compareNames (juce::String::fromUTF8 (c.a),
                                                                               juce::String::fromUTF8 (c.b))),
                   c.expected)
            << c.a << " vs " << c.b;
}

TEST (NaturalOrder, ExistingFoldersComeFirst)
{
    const auto dir =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("order-" + juce::Uuid().toString());
    // Only zz exists on disk, so it sorts first although aa comes before it by name; the item with
    // an empty File sorts before the missing one.
    ASSERT_TRUE (dir.getChildFile ("zz").createDirectory());
    MTreeViewItem folder (dir.getChildFile ("zz"), {});
    MTreeViewItem missing (dir.getChildFile ("aa"), {});
    MTreeViewItem empty (juce::File(), {});

    EXPECT_EQ (MTreeItemFoldersFirstNaturalComparator::compareElements (&folder, &missing), -1);
    EXPECT_EQ (MTreeItemFoldersFirstNaturalComparator::compareElements (&missing, &folder), 1);
    EXPECT_EQ (MTreeItemFoldersFirstNaturalComparator::compareElements (&missing, &empty), 1);
    dir.deleteRecursively();
}
