/*
 * Checks the popup menu that EditorMenu::build makes from a labels option, and the helpers that
 * map a chosen item id to a guide index and flip or read that option. Two local helpers flatten a
 * menu into plain Entry records and find a sub-menu by its text, so each test compares item text,
 * id, tick, enabled state and sub-menu presence. The top level, the nested guide menus, the labels
 * item across many option values, and the ids that name no guide are each covered in turn.
 */
#include <gtest/gtest.h>

#include "editor/EditorMenu.h"

namespace
{
struct Entry
{
    juce::String text;
    int id;
    bool ticked;
    bool enabled;
    bool hasSubMenu;
};

// Flattens only the menu's own items, not those inside sub-menus, since the iterator is made
// without recursion; each record keeps the text, id, tick, enabled flag and whether a sub-menu
// hangs off the item.
std::vector<Entry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<Entry> entries;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        entries.push_back ({item.text, item.itemID, item.isTicked, item.isEnabled, item.subMenu != nullptr});
    }
    return entries;
}

// Returns the first item whose text matches and that carries a sub-menu, so a plain item with the
// same text is passed over.
const juce::PopupMenu& subMenuOf (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text && it.getItem().subMenu != nullptr)
            return *it.getItem().subMenu;

    // When nothing matches, a non-fatal failure is recorded and a static empty menu is returned,
    // so the reference stays valid and callers see zero entries instead of crashing.
    static const juce::PopupMenu none;
    ADD_FAILURE() << "no sub-menu " << text;
    return none;
}

TEST (EditorMenuItems, TopLevelReadsAboutGuidesLabelsAndDefaultSize)
{
    const auto top = entriesOf (EditorMenu::build (2));
    // With option 2 the one labels item reads ON, so four items means About, User Guide, the
    // labels item and Set Default Size, in that order.
    ASSERT_EQ (top.size(), 4u);

    EXPECT_EQ (top[0].text, "About");
    EXPECT_EQ (top[0].id, 1);
    EXPECT_EQ (top[1].text, "User Guide");
    EXPECT_TRUE (top[1].hasSubMenu);
    // The third item is checked only by id here; its text and tick are checked by the labels suite
    // below.
    EXPECT_EQ (top[2].id, 24);
    EXPECT_EQ (top[3].text, "Set Default Size");
    EXPECT_EQ (top[3].id, 19);

    for (const auto& entry : top)
        EXPECT_TRUE (entry.enabled) << entry.text;
    EXPECT_FALSE (top[0].ticked);
    EXPECT_FALSE (top[3].ticked);
}

TEST (EditorMenuItems, GuidesComeInPrintAndDarkModeByLanguage)
{
    const auto menu = EditorMenu::build (2);
    const auto& guide = subMenuOf (menu, "User Guide");

    const auto modes = entriesOf (guide);
    ASSERT_EQ (modes.size(), 2u);
    EXPECT_EQ (modes[0].text, "Print Mode");
    EXPECT_EQ (modes[1].text, "Dark Mode");

    const struct
    {
        const char* mode;
        int ids[3];
    } expected[] = {{"Print Mode", {4, 6, 8}}, {"Dark Mode", {11, 13, 15}}};

    for (const auto& e : expected)
    {
        const auto languages = entriesOf (subMenuOf (guide, e.mode));
        ASSERT_EQ (languages.size(), 3u) << e.mode;
        const char* names[] = {"English", "German", "Japanese"};
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ (languages[i].text, names[i]) << e.mode;
            EXPECT_EQ (languages[i].id, e.ids[i]) << e.mode;
            // Print ids 4, 6 and 8 map to guide indices 0 to 2 and dark ids 11, 13 and 15 to 3 to
            // 5, so id 13 (Dark Mode, German) gives 1 + 3 = 4.
            EXPECT_EQ (EditorMenu::guideIndexFor (e.ids[i]), static_cast<int> (i) + (e.ids[0] == 4 ? 0 : 3));
        }
    }
}

struct LabelsCase
{
    const char* name;
    juce::var option;
    const char* text;
    int afterChoice;
};

class EditorMenuLabels : public ::testing::TestWithParam<LabelsCase>
{
};

TEST_P (EditorMenuLabels, ShowsOneTickedItemAndChoosingItFlipsTheOption)
{
    const auto& c = GetParam();
    // Every case expects the labels item ticked, whichever text it shows; only the ON or OFF
    // suffix follows the option.
    const auto top = entriesOf (EditorMenu::build (c.option));

    int labelItems = 0;
    for (const auto& entry : top)
        if (entry.text.startsWith ("Show Labels"))
        {
            ++labelItems;
            EXPECT_EQ (entry.text, c.text);
            EXPECT_TRUE (entry.ticked);
        }
    EXPECT_EQ (labelItems, 1);

    // Only an option of 1, as number or text, reads as hidden and toggles to 2; every other value
    // reads as shown and toggles to 1, and labelsShown agrees with that reading.
    EXPECT_EQ (EditorMenu::toggledLabelsValue (c.option), c.afterChoice);
    EXPECT_EQ (EditorMenu::labelsShown (c.option), c.afterChoice == 1);
}

// Text "1" and "2" behave like the numbers, while an unreadable string, -1 and 0 all fall to the
// shown case.
INSTANTIATE_TEST_SUITE_P (Options, EditorMenuLabels,
                          ::testing::Values (LabelsCase{"hidden", juce::var (1), "Show Labels: OFF", 2},
                                             LabelsCase{"hiddenAsText", juce::var ("1"), "Show Labels: OFF", 2},
                                             LabelsCase{"shown", juce::var (2), "Show Labels: ON", 1},
                                             LabelsCase{"shownAsText", juce::var ("2"), "Show Labels: ON", 1},
                                             LabelsCase{"noOptionInAnyFile", juce::var ("InvalidTree"),
                                                        "Show Labels: ON", 1},
                                             LabelsCase{"emptyFirstFile", juce::var (-1), "Show Labels: ON", 1},
                                             LabelsCase{"zero", juce::var (0), "Show Labels: ON", 1}),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (EditorMenuLabelsSequence, ChoosingTwiceReturnsToTheStart)
{
    // Starting from an unreadable value the first choice hides labels (1), and from then on the
    // value alternates between 1 and 2.
    juce::var option ("InvalidTree");
    option = EditorMenu::toggledLabelsValue (option);
    EXPECT_EQ (static_cast<int> (option), 1);
    option = EditorMenu::toggledLabelsValue (option);
    EXPECT_EQ (static_cast<int> (option), 2);
    option = EditorMenu::toggledLabelsValue (option);
    EXPECT_EQ (static_cast<int> (option), 1);
}

TEST (EditorMenuResults, OnlyGuideItemsNameAGuide)
{
    // Covers About (1), Set Default Size (19), the labels item (24), 5 lying between two guide
    // ids, and values outside every item; each must give -1.
    for (int id : {0, 1, 2, 5, 19, 24, -1, 100})
        EXPECT_EQ (EditorMenu::guideIndexFor (id), -1) << id;
}
} // namespace
