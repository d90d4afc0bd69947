/*
 * Tests MListBoxModel's rows as shown in a real MListBox: the star and name positions rowLayout
 * derives from the row height, clicks delivered on the row components the list builds, double
 * clicks, drag descriptions and the painting of one row, plus MListBox's own background and frame.
 * A click on the star toggles the favourite through onFavoriteToggled and leaves the selection
 * alone. A click elsewhere selects the row and reports it through onPresetClicked, and ClickedList
 * counts both callbacks.
 */
#include "tests/presets/PresetListFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace PresetListFixture;

struct LayoutCase
{
    // Expected pad, star size and name start for a row height. For example, 22 gives pad 2, an
    // 18-pixel star and the name at 26, while a 10-pixel row still gets a 14-pixel star.
    int height, pad, star, nameX;
};

class PresetListRowLayout : public testing::TestWithParam<LayoutCase>
{
};

TEST_P (PresetListRowLayout, StarAndNamePositionsFollowTheRowHeight)
{
    const auto layout = MListBoxModel::rowLayout (GetParam().height);
    EXPECT_EQ (layout.pad, GetParam().pad);
    EXPECT_EQ (layout.star, GetParam().star);
    EXPECT_EQ (layout.nameX(), GetParam().nameX);
}

INSTANTIATE_TEST_SUITE_P (Cases, PresetListRowLayout,
                          testing::Values (LayoutCase{22, 2, 18, 26}, LayoutCase{80, 10, 60, 83},
                                           LayoutCase{10, 2, 14, 22}, LayoutCase{40, 5, 30, 41}));

// Clicks land on the row components the list box builds, as the framework
// delivers them.
struct ClickedList : ListedFolder
{
    // Number of onPresetClicked calls, with clicked holding the last file reported.
    int clicks = 0;
    juce::File clicked;
    // Number of onFavoriteToggled calls.
    int toggles = 0;

    // Twelve rows of 22 pixels in a list 110 high, so only five show at once and row 8 needs
    // scrolling.
    ClickedList() : ListedFolder ({"Default", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"}, 110)
    {
        model.onPresetClicked = [this] (juce::File file)
        {
            ++clicks;
            clicked = file;
        };
        model.onFavoriteToggled = [this] (juce::File) { ++toggles; };
    }

    void click (int row, float x, float y)
    {
        auto* shown = rowComponent (list, row);
        ASSERT_NE (shown, nullptr);
        // The event's position is local to the row component, as the framework gives it, and the
        // model is called directly.
        model.listBoxItemClicked (row, clickOn (*shown, {x, y}));
    }
};

struct ClickCase
{
    int row;
    float x, y;
    bool onStar;
};

class PresetListClick : public testing::TestWithParam<ClickCase>
{
};

TEST_P (PresetListClick, TheStarTogglesTheFavouriteAndTheRestSelectsAndReports)
{
    const auto [row, x, y, onStar] = GetParam();
    ClickedList fixture;
    const auto file = fixture.row (row);

    fixture.click (row, x, y);

    if (onStar)
    {
        // A star click adds the full path as the only favourite and leaves the row unselected.
        EXPECT_EQ (fixture.model.favoritePaths, juce::StringArray (file.getFullPathName()));
        EXPECT_EQ (fixture.toggles, 1);
        EXPECT_EQ (fixture.clicks, 0);
        EXPECT_FALSE (fixture.list.isRowSelected (row));
    }
    else
    {
        EXPECT_TRUE (fixture.model.favoritePaths.isEmpty());
        EXPECT_EQ (fixture.toggles, 0);
        EXPECT_EQ (fixture.clicks, 1);
        EXPECT_EQ (fixture.clicked, file);
        EXPECT_EQ (fixture.list.getNumSelectedRows(), 1);
        EXPECT_TRUE (fixture.list.isRowSelected (row));
    }
}

// Rows 22 high: the star answers x and y from 2 to 19 of the row.
INSTANTIATE_TEST_SUITE_P (Cases, PresetListClick,
                          testing::Values (ClickCase{0, 2.0f, 2.0f, true}, ClickCase{0, 19.0f, 19.0f, true},
                                           ClickCase{3, 10.0f, 10.0f, true}, ClickCase{0, 1.0f, 10.0f, false},
                                           ClickCase{0, 20.0f, 10.0f, false}, ClickCase{2, 10.0f, 1.0f, false},
                                           ClickCase{2, 10.0f, 20.0f, false}, ClickCase{1, 60.0f, 10.0f, false}));

// The star clears the favourite as the file system compares names: in any
// letter case where names ignore it, only the same name where they do not.
TEST (PresetListClicks, StarOfAFavouriteClearsItAsTheFileSystemComparesNames)
{
    for (const bool ignoreCase : {true, false})
    {
        ClickedList fixture;
        fixture.model.pathsIgnoreCase = ignoreCase;
        const auto path = fixture.row (1).getFullPathName();
        // The same path twice, once upper-cased, so what the click clears shows which comparison
        // the model used.
        fixture.model.favoritePaths = {path, path.toUpperCase()};

        fixture.click (1, 10.0f, 10.0f);

        EXPECT_EQ (fixture.model.favoritePaths,
                   ignoreCase ? juce::StringArray() : juce::StringArray (path.toUpperCase()));
        EXPECT_EQ (fixture.toggles, 1);
    }
}

TEST (PresetListClicks, StarHitFollowsTheScrolledRow)
{
    ClickedList fixture;
    // The view starts 117 pixels down, 7 pixels into row 5, so row 8 sits at 176 - 117 = 59 on
    // screen. The star hit must still use the position inside the row.
    fixture.list.getViewport()->setViewPosition (0, 5 * 22 + 7);
    const auto row = 8;

    fixture.click (row, 10.0f, 10.0f);
    EXPECT_EQ (fixture.toggles, 1);
    EXPECT_EQ (fixture.model.favoritePaths, juce::StringArray (fixture.row (row).getFullPathName()));

    // Twenty pixels down misses the star, so this click selects the same row and reports it.
    fixture.click (row, 10.0f, 20.0f);
    EXPECT_EQ (fixture.clicks, 1);
}

TEST (PresetListClicks, RowsOutsideTheListAndAnUnsetListBoxDoNothing)
{
    ClickedList fixture;
    auto* shown = rowComponent (fixture.list, 0);
    ASSERT_NE (shown, nullptr);
    const auto event = clickOn (*shown, {50.0f, 10.0f});

    // Row -1, the row one past the last, a double click past the end, then row 0 with no list box
    // set; none may report or select.
    fixture.model.listBoxItemClicked (-1, event);
    fixture.model.listBoxItemClicked (fixture.model.getNumRows(), event);
    fixture.model.listBoxItemDoubleClicked (fixture.model.getNumRows(), event);
    fixture.model.listBox = nullptr;
    fixture.model.listBoxItemClicked (0, event);

    EXPECT_EQ (fixture.clicks, 0);
    EXPECT_EQ (fixture.list.getNumSelectedRows(), 0);
}

TEST (PresetListClicks, DoubleClickReportsTheRowsFile)
{
    ClickedList fixture;
    juce::File doubleClicked;
    fixture.model.onPresetDoubleClicked = [&] (juce::File file) { doubleClicked = file; };

    // The event is placed on the list itself, not on a row component, and the file of row 2 is
    // still reported.
    fixture.model.listBoxItemDoubleClicked (2, clickOn (fixture.list, {50.0f, 50.0f}));

    EXPECT_EQ (doubleClicked, fixture.row (2));
}

TEST (PresetListDrag, SelectedRowsDescribeTheirFiles)
{
    ListedFolder listed{"Default", "a", "b"};
    juce::SparseSet<int> rows;
    // Rows 1, 2 and 7; row 7 lies past the three files and is left out, so two paths come back in
    // row order.
    rows.addRange ({1, 3});
    rows.addRange ({7, 8});

    const auto description = listed.model.getDragSourceDescription (rows);

    ASSERT_TRUE (description.isObject());
    EXPECT_EQ (description["kind"].toString(), "files");
    const auto* paths = description["paths"].getArray();
    ASSERT_NE (paths, nullptr);
    ASSERT_EQ (paths->size(), 2);
    EXPECT_EQ ((*paths)[0].toString(), listed.row (1).getFullPathName());
    EXPECT_EQ ((*paths)[1].toString(), listed.row (2).getFullPathName());
}

TEST (PresetListDrag, NoSelectionNoRowOrAFileThatIsNoPresetGivesNoDrag)
{
    ListedFolder listed{"a"};
    juce::SparseSet<int> none;
    juce::SparseSet<int> outside;
    outside.addRange ({4, 6});
    EXPECT_TRUE (listed.model.getDragSourceDescription (none).isVoid());
    EXPECT_TRUE (listed.model.getDragSourceDescription (outside).isVoid());

    // A .txt file appended as row 1; a selection that takes it together with a preset gives no
    // drag at all.
    listed.model.presetFiles.add (listed.scratch.folder.getChildFile ("x.txt"));
    juce::SparseSet<int> both;
    both.addRange ({0, 2});
    EXPECT_TRUE (listed.model.getDragSourceDescription (both).isVoid());
}

// Paints one row the way the list box does.
juce::Image paintRow (MListBoxModel& model, int row, bool selected, int width = 200, int height = 22)
{
    // The last argument clears the image, so untouched pixels stay fully transparent.
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    model.paintListBoxItem (row, g, width, height, selected);
    return image;
}

bool hasPixel (const juce::Image& image, juce::Rectangle<int> area, std::function<bool (juce::Colour)> matches)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (matches (image.getPixelAt (x, y)))
                return true;
    return false;
}

bool isYellow (juce::Colour c)
{
    return c.getAlpha() > 128 && c.getRed() > 150 && c.getGreen() > 150 && c.getBlue() < 60;
}

bool isLight (juce::Colour c)
{
    // Bright, mostly opaque pixels, as the name text and a plain star leave them.
    return c.getAlpha() > 128 && c.getBrightness() > 0.6f;
}

TEST (PresetListPainting, SelectedRowsAreDarkGreyAndOthersStayClear)
{
    ListedFolder listed{"a"};
    // Pixel (199, 0) lies clear of the star and the name, so it shows only the background fill.
    EXPECT_EQ (paintRow (listed.model, 0, true).getPixelAt (199, 0), juce::Colours::darkgrey);
    EXPECT_EQ (paintRow (listed.model, 0, false).getPixelAt (199, 0).getAlpha(), 0);
    // A row beyond the list still shows its selection and nothing else.
    const auto beyond = paintRow (listed.model, 5, true);
    EXPECT_FALSE (hasPixel (beyond, beyond.getBounds(), isLight));
}

TEST (PresetListPainting, FavouritesHaveAYellowStarAndTheNameFollowsIt)
{
    ListedFolder listed{"Default", "MMMM"};
    listed.model.favoritePaths = {listed.row (1).getFullPathName()};
    // These match rowLayout (22): the star at pad 2 and 18 wide, and the name from 26.
    const juce::Rectangle<int> star{2, 2, 18, 18};
    const juce::Rectangle<int> name{26, 0, 170, 22};

    const auto favourite = paintRow (listed.model, 1, false);
    const auto plain = paintRow (listed.model, 0, false);

    EXPECT_TRUE (hasPixel (favourite, star, isYellow));
    EXPECT_FALSE (hasPixel (plain, star, isYellow));
    // A plain star is still drawn, only not in yellow.
    EXPECT_TRUE (hasPixel (plain, star, isLight));
    EXPECT_TRUE (hasPixel (favourite, name, isLight));
    // The six pixels between the star and the name stay free of light pixels.
    EXPECT_FALSE (hasPixel (favourite, {20, 0, 6, 22}, isLight));
}

TEST (PresetListBox, FillsItsBackgroundAndFramesOnlyTopLeftAndBottom)
{
    MListBox list;
    list.setBounds (0, 0, 100, 60);
    juce::Image image (juce::Image::ARGB, 100, 60, true);
    juce::Graphics g (image);
    // Background first, then the frame drawn over the children, as the component paints itself.
    list.paint (g);
    list.paintOverChildren (g);

    const auto inside = image.getPixelAt (50, 30);
    EXPECT_EQ (inside.getAlpha(), 255);
    // 0x55 * 76 / 255 is 25 in integer arithmetic, and the fill must land within one of that.
    EXPECT_NEAR (inside.getRed(), 0x55 * 76 / 255, 1);
    // The left, top and bottom edges are at least 40 redder than the fill, while the right edge
    // matches it exactly.
    EXPECT_GT (image.getPixelAt (0, 30).getRed(), inside.getRed() + 40);
    EXPECT_GT (image.getPixelAt (50, 0).getRed(), inside.getRed() + 40);
    EXPECT_GT (image.getPixelAt (50, 59).getRed(), inside.getRed() + 40);
    EXPECT_EQ (image.getPixelAt (99, 30), inside);
}
} // namespace
