/*
 * Checks the preset panel without a window. The layout is verified at three sizes, and the name
 * box's open and close behaviour is checked together with the wash and inline boxes. Other tests
 * cover how stored names choose the current file, switching between folders and favourites,
 * building and walking the folder tree, the painted red marker, the marker's stored entry and its
 * timers, and favourites persisting across panels. Every test uses the fixture's fresh processor,
 * panel and redirected folders, and alerts are recorded instead of shown.
 */
#include "PresetPanelFixture.h"

namespace
{
// Expected bounds, sizes and positions for one panel size.
struct PanelLayoutCase
{
    int width, height;
    juce::Rectangle<int> nameBox, previous, next, inlineBox, tree, list;
    int indent, rowHeight, buttonWidth, buttonY;
    std::vector<int> buttonX;
    std::vector<int> itemWidthByDepth; // root, depth 1, depth 2
};

void PrintTo (const PanelLayoutCase& c, std::ostream* os)
{
    *os << c.width << "x" << c.height;
}

class PresetPanelLayout : public PresetPanelTest, public ::testing::WithParamInterface<PanelLayoutCase>
{
};

TEST_P (PresetPanelLayout, PlacesEveryPartOnThePanelsOwnGrid)
{
    const auto& c = GetParam();
    // Two folder levels, so the tree has items at depths 1 and 2 below the root.
    presets().getChildFile ("Drums").getChildFile ("Old").createDirectory();
    // An empty File rebuilds the tree with the root selected.
    panel->rebuildTree ({});
    panel->setSize (c.width, c.height);
    panel->resized();

    EXPECT_EQ (panel->presetNameBox.getBounds(), c.nameBox);
    EXPECT_EQ (panel->previousPresetButton.getBounds(), c.previous);
    EXPECT_EQ (panel->nextPresetButton.getBounds(), c.next);
    // All five inline boxes share one rectangle.
    for (auto* box :
         std::initializer_list<juce::Component*>{&panel->overwritePanel, &panel->deletePanel,
                                                 &panel->renameWarningPanel, &panel->saveAsPanel, &panel->renamePanel})
        EXPECT_EQ (box->getBounds(), c.inlineBox);
    EXPECT_EQ (panel->presetTree.getBounds(), c.tree);
    EXPECT_EQ (panel->presetList.getBounds(), c.list);
    EXPECT_EQ (panel->presetTree.getIndentSize(), c.indent);
    EXPECT_EQ (panel->presetList.getRowHeight(), c.rowHeight);

    // The six bottom buttons are each buttonWidth wide and as tall as the name box, at buttonY and
    // the case's x positions.
    const juce::ToggleButton* bottom[] = {&panel->newFolderButton, &panel->saveButton,   &panel->saveAsButton,
                                          &panel->renameButton,    &panel->deleteButton, &panel->closeButton};
    for (size_t k = 0; k < 6; ++k)
        EXPECT_EQ (bottom[k]->getBounds(),
                   juce::Rectangle<int> (c.buttonX[k], c.buttonY, c.buttonWidth, c.nameBox.getHeight()))
            << k;

    auto* drums = MPresetManager::findItemForDir (panel->treeRoot, presets().getChildFile ("Drums"));
    auto* old = MPresetManager::findItemForDir (panel->treeRoot, presets().getChildFile ("Drums").getChildFile ("Old"));
    ASSERT_NE (drums, nullptr);
    ASSERT_NE (old, nullptr);
    panel->resized();
    // Item width grows by one indent per depth. At 282 wide that is 84, 92 and 100, and at 552
    // wide 165, 181 and 197.
    EXPECT_EQ (panel->treeRoot->itemWidth, c.itemWidthByDepth[0]);
    EXPECT_EQ (panel->presetsRootItem->itemWidth, c.itemWidthByDepth[1]);
    EXPECT_EQ (panel->favoritesItem->itemWidth, c.itemWidthByDepth[1]);
    EXPECT_EQ (drums->itemWidth, c.itemWidthByDepth[2]);
    // Tree items are exactly as tall as list rows.
    for (auto* item : {(MTreeViewItem*)panel->treeRoot, drums, old})
        EXPECT_EQ (item->itemHeight, c.rowHeight);
}

// Worked numbers: 282 / 6 = 47, so the buttons sit at k * 47. For 557, 557 / 6 = 92.83 in float
// gives x = 0, 92, 185, 278, 371 and 464 after truncation, while the width stays 92. The tree
// takes W / 2 (278 for 557) and spans from the name box's bottom to buttonY = H - nameBox height,
// e.g. 276 - 18 = 258.
INSTANTIATE_TEST_SUITE_P (
    Sizes, PresetPanelLayout,
    ::testing::Values (PanelLayoutCase{282,
                                       276,
                                       {38, 0, 204, 18},
                                       {22, 0, 15, 19},
                                       {244, 0, 15, 19},
                                       {28, 82, 225, 110},
                                       {0, 18, 141, 240},
                                       {141, 18, 141, 240},
                                       8,
                                       22,
                                       47,
                                       258,
                                       {0, 47, 94, 141, 188, 235},
                                       {84, 92, 100}},
                       PanelLayoutCase{552,
                                       285,
                                       {76, 0, 400, 19},
                                       {44, 0, 30, 20},
                                       {478, 0, 30, 20},
                                       {55, 85, 441, 114},
                                       {0, 19, 276, 247},
                                       {276, 19, 276, 247},
                                       16,
                                       22,
                                       92,
                                       266,
                                       {0, 92, 184, 276, 368, 460},
                                       {165, 181, 197}},
                       // W / 6 in single precision places the buttons, the integer quotient sizes them.
                       PanelLayoutCase{557,
                                       285,
                                       {76, 0, 403, 19},
                                       {44, 0, 30, 20},
                                       {482, 0, 30, 20},
                                       {55, 85, 445, 114},
                                       {0, 19, 278, 247},
                                       {278, 19, 278, 247},
                                       16,
                                       22,
                                       92,
                                       266,
                                       {0, 92, 185, 278, 371, 464},
                                       {167, 183, 199}}));

TEST_F (PresetPanelTest, FreshInstanceShowsTheDefaultPresetClosed)
{
    EXPECT_FALSE (isOpen());
    EXPECT_EQ (panel->presetNameBox.getButtonText(), "Default");
    // The current file is Default inside the presets folder, even though no row is selected.
    EXPECT_EQ (panel->currentPresetFile, presetIn (presets(), "Default"));
    EXPECT_EQ (rowNames(), juce::StringArray ("Default"));
    EXPECT_EQ (selectedRow(), -1);
    ASSERT_NE (panel->treeRoot, nullptr);
    // The tree root holds exactly two items, favourites first.
    EXPECT_EQ (panel->treeRoot->getNumSubItems(), 2);
    EXPECT_EQ (panel->treeRoot->getSubItem (0), panel->favoritesItem);
    EXPECT_EQ (panel->treeRoot->getSubItem (1), panel->presetsRootItem);
    EXPECT_EQ (panel->presetsRootItem->folder, presets());
    EXPECT_FALSE (panel->presetTree.isVisible());
    EXPECT_TRUE (panel->presetNameBox.isVisible());
    // Both flags start at the opposite of the expected answer, so the call must really set them.
    bool self = true, children = false;
    panel->getInterceptsMouseClicks (self, children);
    // The panel itself lets clicks pass through, while its children still take them.
    EXPECT_FALSE (self);
    EXPECT_TRUE (children);
}

TEST_F (PresetPanelTest, NameBoxOpensAndClosesTheBrowserRevealingTheCurrentPreset)
{
    const auto drums = presets().getChildFile ("Drums");
    // Hat lists above Kick, so Kick's row is 1.
    writePreset (drums, "Hat", 10.0f);
    const auto kick = writePreset (drums, "Kick", 20.0f);
    panel->loadPresetIntoProcessor (kick);
    panel->rebuildTree ({});
    // The list shows the presets folder first, so opening must switch it to Drums.
    listFolder (presets());

    // An inline box is visible beforehand, to prove that opening hides it.
    panel->saveAsPanel.setVisible (true);
    click (panel->presetNameBox);
    EXPECT_TRUE (isOpen());
    // The dim level is 0.7 while the browser is open and 0 once it closes.
    EXPECT_FLOAT_EQ (panel->dimAlpha, 0.7f);
    EXPECT_TRUE (panel->presetTree.isVisible());
    EXPECT_EQ (selectedFolderInTree(), drums);
    EXPECT_EQ (panel->presetListModel.currentFolder, drums);
    EXPECT_EQ (selectedRow(), 1);
    for (auto* box :
         std::initializer_list<juce::Component*>{&panel->overwritePanel, &panel->deletePanel,
                                                 &panel->renameWarningPanel, &panel->saveAsPanel, &panel->renamePanel})
        EXPECT_FALSE (box->isVisible());

    click (panel->presetNameBox);
    EXPECT_FALSE (isOpen());
    EXPECT_FLOAT_EQ (panel->dimAlpha, 0.0f);
    EXPECT_FALSE (panel->presetList.isVisible());
    EXPECT_TRUE (panel->presetNameBox.isVisible());
    EXPECT_TRUE (panel->nextPresetButton.isVisible());
}

TEST_F (PresetPanelTest, NameBoxWithAMissingStoredPresetOnlyToggles)
{
    // A stored name whose file does not exist.
    processor->setEXTRAState ("Gone/Away", Globals::pPresetName, Globals::pEXTRATree);
    click (panel->presetNameBox);
    EXPECT_TRUE (isOpen());
    // The name box shows the last path component, and the current file points into the missing
    // folder. The list stays on the presets folder.
    EXPECT_EQ (panel->presetNameBox.getButtonText(), "Away");
    EXPECT_EQ (panel->currentPresetFile, presetIn (presets().getChildFile ("Gone"), "Away"));
    EXPECT_EQ (panel->presetListModel.currentFolder, presets());
}

TEST_F (PresetPanelTest, StoredNamesNeverPointOutsideThePresetsFolder)
{
    // The parent steps are dropped, so the file stays directly inside the presets folder.
    processor->setEXTRAState ("../../../Elsewhere", Globals::pPresetName, Globals::pEXTRATree);
    panel->updatePresetNameBox();
    EXPECT_EQ (panel->currentPresetFile, presetIn (presets(), "Elsewhere"));
}

TEST_F (PresetPanelTest, MissingNameEntryShowsTheLookUpsSentinel)
{
    auto& state = processor->valueTreeState.state;
    // The loop walks backwards, so removing a child does not shift the indices still to be
    // visited.
    for (int i = state.getNumChildren(); --i >= 0;)
        if (state.getChild (i).getProperty ("id").toString() == Globals::pPresetName)
            state.removeChild (i, nullptr);

    panel->updatePresetNameBox();
    // With the entry gone, the look-up yields the text "Invalid Tree!!", and the box shows it as
    // it is.
    EXPECT_EQ (panel->presetNameBox.getButtonText(), "Invalid Tree!!");
}

TEST_F (PresetPanelTest, FolderHandlerSwitchesBetweenFavouritesAndFolders)
{
    const auto bass = writePreset (presets(), "Bass", 5.0f);
    // Bass becomes a favourite, and Drums/Kick becomes the one file of a plain folder.
    panel->presetListModel.setFavorite (bass);
    const auto drums = presets().getChildFile ("Drums");
    writePreset (drums, "Kick", 1.0f);

    listFolder (drums);
    selectRow (0);
    listFolder (panel->favoritesFolder.getFullPathName().toUpperCase()); // ignoring case
    EXPECT_TRUE (panel->presetListModel.favoritesMode);
    EXPECT_EQ (rowNames(), juce::StringArray ("Bass"));
    // In favourites mode New Folder and Delete are disabled.
    EXPECT_FALSE (panel->newFolderButton.isEnabled());
    EXPECT_FALSE (panel->deleteButton.isEnabled());

    for (int repeat = 0; repeat < 2; ++repeat) // one click may call it several times
    {
        selectRow (0);
        listFolder (drums);
        EXPECT_FALSE (panel->presetListModel.favoritesMode);
        EXPECT_EQ (rowNames(), juce::StringArray ("Kick"));
        // Switching folders clears the list's selection and enables both buttons again.
        EXPECT_EQ (selectedRow(), -1);
        EXPECT_TRUE (panel->newFolderButton.isEnabled());
        EXPECT_TRUE (panel->deleteButton.isEnabled());
    }
}

TEST_F (PresetPanelTest, UnstarringAListedFavouriteKeepsTheFavouritesListed)
{
    const auto a = writePreset (presets(), "A", 1.0f);
    const auto b = writePreset (presets(), "B", 2.0f);
    panel->presetListModel.setFavorite (a);
    panel->presetListModel.setFavorite (b);
    // Selecting the favourites item lists both favourites.
    panel->favoritesItem->setSelected (true, true);
    EXPECT_EQ (rowNames(), juce::StringArray ({"A", "B"}));

    // What a click on A's star does.
    panel->presetListModel.clearFavorite (a);
    panel->presetListModel.onFavoriteToggled (a);

    EXPECT_TRUE (panel->presetListModel.favoritesMode);
    EXPECT_EQ (rowNames(), juce::StringArray ("B"));
    // The tree's selection stays on the favourites item.
    EXPECT_EQ (panel->presetTree.getSelectedItem (0), panel->favoritesItem);
    EXPECT_FALSE (panel->deleteButton.isEnabled());
}

TEST_F (PresetPanelTest, RebuildTreeOpensAndSelectsTheFolder)
{
    const auto deep = presets().getChildFile ("A").getChildFile ("B").getChildFile ("C");
    deep.createDirectory();

    panel->rebuildTree ({});
    // With an empty File the root is selected.
    EXPECT_EQ (panel->presetTree.getSelectedItem (0), panel->treeRoot);

    panel->rebuildTree (deep);
    EXPECT_EQ (selectedFolderInTree(), deep);
    EXPECT_EQ (panel->presetListModel.currentFolder, deep);
    auto* item = panel->presetTree.getSelectedItem (0);
    // Every ancestor of the selected item must be open for that item to show.
    for (auto* parent = item; parent != nullptr; parent = parent->parentItem)
        EXPECT_TRUE (parent->isOpen());
    // Exactly one item stays selected.
    EXPECT_EQ (panel->presetTree.getNumSelectedItems(), 1);
}

TEST_F (PresetPanelTest, ForEachSubtreeVisitsParentsBeforeChildren)
{
    presets().getChildFile ("A").getChildFile ("A1").createDirectory();
    presets().getChildFile ("B").createDirectory();
    panel->rebuildTree ({});

    juce::StringArray visited;
    MPresetManager::forEachSubtree (*panel->presetsRootItem,
                                    [&] (MTreeViewItem& item) { visited.add (item.folder.getFileName()); });
    // Parents come before their children, and a whole subtree (A, A1) before the next sibling (B).
    EXPECT_EQ (visited, juce::StringArray ({"Presets", "A", "A1", "B"}));
}

//==============================================================================
juce::Colour pixelAt (juce::Component& component, int x, int y)
{
    // A cleared ARGB image of the component's size, so pixels nothing paints keep alpha 0.
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    // Paints the component with all its children.
    component.paintEntireComponent (g, false);
    return image.getPixelAt (x, y);
}

TEST_F (PresetPanelTest, RedDotFollowsTheProcessorsMarker)
{
    panel->setSize (282, 276);
    const int x = panel->presetNameBox.getX() + 3; // inside the 7.2 wide dot
    const int y = 3;

    processor->redDotVisible = false;
    // With the marker hidden, the point is not strongly red.
    EXPECT_LT (pixelAt (*panel, x, y).getRed() - pixelAt (*panel, x, y).getGreen(), 100);

    processor->redDotVisible = true;
    const auto dot = pixelAt (*panel, x, y);
    // With the marker shown, the point is strongly red with little green.
    EXPECT_GT (dot.getRed(), 200);
    EXPECT_LT (dot.getGreen(), 60);
    // The dot's square is N / 2.5 = 7.2 wide: nothing red at x + 9.
    const auto beside = pixelAt (*panel, panel->presetNameBox.getX() + 9, y);
    EXPECT_FALSE (beside.getRed() > 200 && beside.getGreen() < 60);
}

TEST_F (PresetPanelTest, WashCoversAllButTheTopTenthOnlyWhileOpen)
{
    panel->setSize (282, 276);
    // While closed, nothing paints the lower area.
    EXPECT_EQ (pixelAt (*panel, 5, 200).getAlpha(), 0);

    // Opening the panel draws the wash at 0.7.
    panel->setPMVisibility (true);
    // Between the tree's right edge and nothing else: a point the wash alone covers.
    panel->presetTree.setVisible (false);
    panel->presetList.setVisible (false);
    EXPECT_NEAR (pixelAt (*panel, 5, 100).getAlpha(), 179, 1); // 0.7 * 255 rounded
    EXPECT_EQ (pixelAt (*panel, 5, 26).getAlpha(), 0);         // above 0.1 * H, left of the name box
}

TEST_F (PresetPanelTest, MarkerEntrySurvivesANewPanel)
{
    processor->setEXTRAState ("1", Globals::pRedDotState, Globals::pEXTRATree);
    processor->redDotVisible = false;
    // A new panel over the same processor reads the stored "1" or "0" into the marker flag.
    makePanel();
    EXPECT_TRUE (processor->redDotVisible);

    processor->setEXTRAState ("0", Globals::pRedDotState, Globals::pEXTRATree);
    makePanel();
    EXPECT_FALSE (processor->redDotVisible);
}

// Clearing drops what is pending but leaves the watch running: a change at
// once after a load or a save is unsaved work too.
TEST_F (PresetPanelTest, ClearingTheMarkerLeavesTheChangeWatchRunning)
{
    processor->redDotVisible = true;
    processor->redDotPending = true;

    // Clearing resets both flags and stores "0". The processor's change watch keeps running.
    panel->clearRedDot();
    EXPECT_FALSE (processor->redDotVisible);
    EXPECT_FALSE (processor->redDotPending);
    EXPECT_EQ (processor->getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree).toString(), "0");
    EXPECT_TRUE (processor->isTimerRunning (PluginProcessor::changeWatchTimer));

    // A parameter change and one tick of the repaint timer show the marker again and store "1".
    testing_support::setRealValue (*processor, pAttackSldr, 12.0f);
    // The timer callback is called directly instead of waiting for the interval.
    panel->timerCallback (MPresetManager::redDotRepaintTimer);
    EXPECT_TRUE (processor->redDotVisible);
    EXPECT_EQ (processor->getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree).toString(), "1");
}

TEST_F (PresetPanelTest, ConstructionStartsTheRepaintTimer)
{
    // The repaint timer runs every 500 ms from construction on.
    EXPECT_EQ (panel->getTimerInterval (MPresetManager::redDotRepaintTimer), 500);
}

TEST_F (PresetPanelTest, FavouritesAreReadOnceAndWrittenWhenThePanelCloses)
{
    const auto a = writePreset (presets(), "A", 1.0f);
    panel->presetListModel.setFavorite (a);
    // Destroying the panel is what writes the favourites.
    panel.reset();

    makePanel();
    // The new panel reads the favourite back as its full path.
    EXPECT_EQ (panel->presetListModel.favoritePaths, juce::StringArray (a.getFullPathName()));
    // The settings file lands under the fixture's config folder, which the fixture sets as
    // XDG_CONFIG_HOME.
    const auto settings = configFolder.get().getChildFile ("Kestrune").getChildFile ("Morvane_Presets.settings");
    EXPECT_TRUE (settings.existsAsFile());
}
} // namespace
