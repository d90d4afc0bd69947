/*
 * Drives the preset panel in a real desktop window, so synthetic mouse clicks and key presses go
 * through the window's peer and the framework's own hit-testing and focus routing. Each action is
 * followed by a short run of the message loop, so focus changes and queued work settle before the
 * checks. The tests cover the name box opening the browser with the list focused, arrow keys
 * moving between list and tree, a star click toggling only the favourite, and Command+S saving
 * when the panel itself has the focus.
 */
#include "PresetPanelFixture.h"
#include "support/WindowActivation.h"

namespace
{
// The panel in a real window, so clicks and keys travel the framework's own
// dispatch and reach whichever child holds the keyboard focus.
class PresetPanelOnScreen : public PresetPanelTest
{
protected:
    void SetUp() override
    {
        PresetPanelTest::SetUp();
        // The bounds must be set before the panel goes on the desktop, so its peer gets a real
        // window size.
        panel->setBounds (100, 100, 552, 285);
        testing_support::showActiveOnDesktop (*panel);
    }

    void TearDown() override
    {
        // The panel leaves the desktop before the base TearDown destroys it.
        panel->removeFromDesktop();
        PresetPanelTest::TearDown();
    }

    // Runs the message loop for 50 ms, so asynchronous focus and callback work lands before the
    // next check.
    static void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); }

    void clickAt (juce::Point<float> at)
    {
        auto* peer = panel->getPeer();
        ASSERT_NE (peer, nullptr);
        // Three events at one point: a move, a press with the left button, and a release. Together
        // they make one complete click.
        for (auto modifiers :
             {juce::ModifierKeys(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys()})
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, modifiers,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    juce::Time::currentTimeMillis());
        // Lets the click's results settle before the caller checks anything.
        pump();
    }

    // A point of a list row, in the panel: on its star or on its name.
    juce::Point<float> inRow (int row, bool onStar) const
    {
        const auto& list = panel->presetList;
        // The row's rectangle comes in list coordinates; adding the list's position gives panel
        // coordinates, the space the peer's events use.
        const auto area = list.getRowPosition (row, true) + list.getPosition();
        const auto layout = MListBoxModel::rowLayout (area.getHeight());
        // The star's centre, or 10 pixels into the name. Both use the layout the list model itself
        // paints with.
        const auto x = onStar ? layout.pad + layout.star / 2 : layout.nameX() + 10;
        return (area.getPosition() + juce::Point<int> (x, layout.pad + layout.star / 2)).toFloat();
    }

    bool press (const juce::KeyPress& key)
    {
        auto* peer = panel->getPeer();
        // Gives false when there is no peer, so a key that never arrives reads as unused.
        const bool used = peer != nullptr && peer->handleKeyPress (key);
        pump();
        return used;
    }
};

// The list has Default at row 0 and Bass at row 1.
TEST_F (PresetPanelOnScreen, KeysGoToTheListOnceTheNameBoxOpensTheBrowser)
{
    const auto bass = writePreset (presets(), "Bass", 3.0f);
    clickAt (panel->presetNameBox.getBounds().getCentre().toFloat());
    ASSERT_TRUE (isOpen());
    ASSERT_TRUE (panel->presetList.hasKeyboardFocus (true));

    // Down moves into the list and loads; Command+S is the list's key here, so nothing is saved.
    press (juce::KeyPress (juce::KeyPress::downKey));
    // The first Down selects row 0 and the second selects row 1. The stored name and the attack of
    // 3 show that Bass was loaded.
    press (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (storedName(), "Bass");
    EXPECT_NEAR (attackNow(), 3.0f, 0.01f);
    // The file's bytes are compared, so any write, even one with equal content, would fail the
    // check.
    const auto before = bytesOf (bass);
    testing_support::setRealValue (*processor, pAttackSldr, 50.0f);
    press (juce::KeyPress ('s', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ (bytesOf (bass), before);

    // Left hands the focus to the tree; Right brings it back and loads the first row.
    press (juce::KeyPress (juce::KeyPress::leftKey));
    EXPECT_TRUE (panel->presetTree.hasKeyboardFocus (true));
    press (juce::KeyPress (juce::KeyPress::rightKey));
    EXPECT_TRUE (panel->presetList.hasKeyboardFocus (true));
    // The first row is Default, so Right loads it.
    EXPECT_EQ (storedName(), "Default");

    // Return in the list closes the browser.
    press (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_FALSE (isOpen());
}

TEST_F (PresetPanelOnScreen, AStarClickChangesTheFavouriteOnly)
{
    const auto bass = writePreset (presets(), "Bass", 3.0f);
    const auto keys = writePreset (presets(), "Keys", 5.0f);
    clickAt (panel->presetNameBox.getBounds().getCentre().toFloat());
    ASSERT_TRUE (isOpen());
    // A click beside the star on row 1 selects and loads Bass.
    clickAt (inRow (1, false));
    ASSERT_EQ (selectedRow(), 1);
    ASSERT_EQ (storedName(), "Bass");

    // The star of row 2 (Keys) marks Keys as a favourite, while the selection, the stored name and
    // the loaded attack all stay with Bass.
    clickAt (inRow (2, true));
    EXPECT_EQ (panel->presetListModel.favoritePaths, juce::StringArray (keys.getFullPathName()));
    EXPECT_EQ (selectedRow(), 1);
    EXPECT_EQ (storedName(), "Bass");
    EXPECT_NEAR (attackNow(), 3.0f, 0.01f);

    // Save still targets Bass, the loaded preset, not the starred row.
    clickAt (panel->saveButton.getBounds().getCentre().toFloat());
    EXPECT_EQ (panel->overwritePanel.message, "Overwrite the preset 'Bass'?");
    // The overwrite box lies over the list's area, so it is hidden before the next clicks on rows.
    panel->overwritePanel.setVisible (false);

    clickAt (inRow (2, true));
    EXPECT_TRUE (panel->presetListModel.favoritePaths.isEmpty());
    EXPECT_EQ (selectedRow(), 1);

    // Beside the star, a click selects and loads the row.
    clickAt (inRow (2, false));
    EXPECT_EQ (selectedRow(), 2);
    EXPECT_EQ (storedName(), "Keys");

    // Among the favourites, clearing a star takes its row away at once.
    clickAt (inRow (1, true));
    listFolder (panel->favoritesFolder);
    ASSERT_EQ (rowNames(), juce::StringArray ("Bass"));
    // Unstarring the only favourite empties the list, yet favourites mode and the loaded Keys
    // stay.
    clickAt (inRow (0, true));
    EXPECT_TRUE (panel->presetListModel.favoritePaths.isEmpty());
    EXPECT_TRUE (panel->presetListModel.favoritesMode);
    EXPECT_TRUE (rowNames().isEmpty());
    EXPECT_EQ (storedName(), "Keys");
}

TEST_F (PresetPanelOnScreen, CommandSReachesThePanelWhenNoChildHasTheFocus)
{
    const auto bass = writePreset (presets(), "Bass", 3.0f);
    listFolder (presets());
    // Row 1 is Bass, so Command+S has a preset to save into.
    selectRow (1);
    panel->grabKeyboardFocus();
    pump();
    ASSERT_TRUE (panel->hasKeyboardFocus (false));

    testing_support::setRealValue (*processor, pAttackSldr, 50.0f);
    // The key must be used by the panel itself, since no child holds the focus.
    EXPECT_TRUE (press (juce::KeyPress ('s', juce::ModifierKeys::commandModifier, 0)));
    // The attack is reset to 0 before loading, so reading 50 back proves the save wrote the live
    // state into Bass.
    testing_support::setRealValue (*processor, pAttackSldr, 0.0f);
    panel->loadPresetIntoProcessor (bass);
    EXPECT_NEAR (attackNow(), 50.0f, 0.01f);
}
} // namespace
