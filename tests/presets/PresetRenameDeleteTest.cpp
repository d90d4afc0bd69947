/*
 * Tests the preset browser's rename, delete, new-folder and tree-keyboard actions against a
 * sandboxed presets folder on disk. A fixture derived from PresetPanelTest makes a trash folder,
 * opens the browser and adds a helper that clicks Rename and submits a typed name through the
 * rename panel's save callback. Each test writes preset files, lists a folder, selects a row and
 * drives the panel's buttons and panel callbacks directly. It then checks the files on disk, the
 * listed rows, the stored preset name, the favourites and any alerts raised. Parameterised suites
 * repeat refused renames over several typed names, and confirmations over three ways the user can
 * change the listing between the question and the answer.
 */
#include "PresetPanelFixture.h"

namespace
{
// A trash folder in the sandboxed home, where deleted items go.
class PresetFileOperations : public PresetPanelTest
{
protected:
    // Runs in a fixed order: the trash folder is made first, then the base setup runs, then the
    // browser opens. DeleteFallsBackToDeletingWithoutATrash removes the folder again to reach the
    // path where no trash exists.
    void SetUp() override
    {
        trash().createDirectory();
        PresetPanelTest::SetUp();
        openBrowser();
    }

    // Uses the freedesktop trash layout under the sandboxed home; deleted items are expected to
    // land directly in this files folder.
    juce::File trash() const { return homeFolder.get().getChildFile (".local/share/Trash/files"); }

    // Stands in for a user who clicks Rename and presses save. It does not check that the panel
    // opened, so a test can submit a name even when the click showed nothing.
    void renameSelectedTo (const juce::String& typed)
    {
        click (panel->renameButton);
        panel->renamePanel.onSave (typed);
    }
};

TEST_F (PresetFileOperations, RenamingTheCurrentPresetMovesItAndStoresTheNewName)
{
    // Rows in a subfolder are sorted by name, so here Bass is row 0 and Hat row 1.
    const auto drums = presets().getChildFile ("Drums");
    const auto bass = writePreset (drums, "Bass", 9.0f);
    writePreset (drums, "Hat", 1.0f);
    // Bass is made the current preset, so renaming it must also update the stored name and the
    // name box.
    panel->loadPresetIntoProcessor (bass);
    listFolder (drums);
    selectRow (0);

    click (panel->renameButton);
    EXPECT_TRUE (panel->renamePanel.isVisible());
    EXPECT_EQ (panel->renamePanel.nameEditor.getText(), "Bass");
    panel->renamePanel.onSave ("Lead");

    const auto lead = presetIn (drums, "Lead");
    EXPECT_FALSE (bass.exists());
    ASSERT_TRUE (lead.existsAsFile());
    // After the rename the list is sorted again: Lead now follows Hat, and the selection follows
    // the file from row 0 to row 1.
    EXPECT_EQ (rowNames(), juce::StringArray ({"Hat", "Lead"}));
    EXPECT_EQ (selectedRow(), 1);
    // The stored name is the path relative to the presets folder, without the extension.
    EXPECT_EQ (storedName(), "Drums/Lead");
    EXPECT_EQ (panel->presetNameBox.getButtonText(), "Lead");
    EXPECT_FALSE (panel->renamePanel.isVisible());
    EXPECT_TRUE (alerts.empty());

    // The processor's state still comes from the file.
    testing_support::setRealValue (*processor, pAttackSldr, 0.0f);
    // The attack was set to 0 just before, so reading back 9 shows the value came from the moved
    // file and not from memory.
    panel->loadPresetIntoProcessor (lead);
    EXPECT_NEAR (attackNow(), 9.0f, 0.01f);
}

TEST_F (PresetFileOperations, RenamingAnotherPresetKeepsTheStoredName)
{
    // In the presets folder Default is listed first and then Bass, even though B sorts before D,
    // so row 1 is Bass.
    writePreset (presets(), "Bass", 1.0f);
    panel->loadPresetIntoProcessor (presetIn (presets(), "Default"));
    listFolder (presets());
    selectRow (1);
    renameSelectedTo ("Sub");
    EXPECT_TRUE (presetIn (presets(), "Sub").existsAsFile());
    // Default stays current because the renamed preset was not the loaded one.
    EXPECT_EQ (storedName(), "Default");
}

TEST_F (PresetFileOperations, RenamedFavouritesStayFavourites)
{
    const auto bass = writePreset (presets(), "Bass", 1.0f);
    panel->presetListModel.setFavorite (bass);
    // Listing the presets folder first and the favourites folder second leaves favourites mode
    // active, with Bass as its only row.
    listFolder (presets());
    listFolder (panel->favoritesFolder);
    selectRow (0);

    renameSelectedTo ("Lead");

    const auto lead = presetIn (presets(), "Lead");
    // The favourite is rewritten to the new full path rather than dropped, and the list stays in
    // favourites mode.
    EXPECT_EQ (panel->presetListModel.favoritePaths, juce::StringArray (lead.getFullPathName()));
    EXPECT_TRUE (panel->presetListModel.favoritesMode);
    EXPECT_EQ (rowNames(), juce::StringArray ("Lead"));
    EXPECT_EQ (selectedRow(), 0);
}

// One typed name that must leave the selected Bass where it is; alert says whether the name-clash
// message is expected.
struct RefusedRename
{
    const char* typed;
    bool alert;
};

// GoogleTest uses this to show the typed text, quoted, in the names and failures of parameterised
// tests.
void PrintTo (const RefusedRename& c, std::ostream* os)
{
    *os << '"' << c.typed << '"';
}

class PresetRenameRefusals : public PresetFileOperations, public ::testing::WithParamInterface<RefusedRename>
{
};

TEST_P (PresetRenameRefusals, NothingMovesOnDisk)
{
    // The rows are Default, Bass and Keys, so row 1 is Bass. The Keys bytes are kept to prove that
    // a clash does not overwrite it.
    const auto bass = writePreset (presets(), "Bass", 1.0f);
    const auto keys = writePreset (presets(), "Keys", 2.0f);
    const auto keysBytes = bytesOf (keys);
    listFolder (presets());
    selectRow (1);

    renameSelectedTo (GetParam().typed);

    EXPECT_TRUE (bass.existsAsFile());
    EXPECT_EQ (bytesOf (keys), keysBytes);
    // Three files: Default, Bass and Keys. No new or renamed file may appear beside them.
    EXPECT_EQ (testing_support::entriesButTheLock (presets(), juce::File::findFiles).size(), 3);
    if (GetParam().alert)
    {
        ASSERT_EQ (alerts.size(), 1u);
        EXPECT_EQ (alerts[0].title, "Rename Preset");
        EXPECT_EQ (alerts[0].message, "A file with that name already exists.");
    }
    else
    {
        EXPECT_TRUE (alerts.empty());
    }
    EXPECT_FALSE (panel->renamePanel.isVisible());
}

// Only "Keys" clashes with an existing preset and raises the alert. Every other case expects
// nothing to move on disk and no alert.
INSTANTIATE_TEST_SUITE_P (Names, PresetRenameRefusals,
                          ::testing::Values (RefusedRename{"Keys", true}, RefusedRename{"Bass", false},
                                             RefusedRename{"Bass.. ", false}, RefusedRename{" Ba:ss", false},
                                             RefusedRename{"   ", false}, RefusedRename{"..", false}));

TEST_F (PresetFileOperations, RenamedNamesStayInTheirFolder)
{
    const auto drums = presets().getChildFile ("Drums");
    writePreset (drums, "Kick", 1.0f);
    listFolder (drums);
    selectRow (0);
    // The parent-folder steps in the typed name must not carry the file out of Drums. The result
    // is Drums/Escape and Drums still holds exactly one file.
    renameSelectedTo ("../../Escape");
    EXPECT_TRUE (presetIn (drums, "Escape").existsAsFile());
    EXPECT_EQ (testing_support::entriesButTheLock (drums, juce::File::findFiles).size(), 1);
}

TEST_F (PresetFileOperations, TheDefaultPresetCanNeitherBeRenamedNorDeleted)
{
    const auto defaultPreset = presetIn (presets(), "Default");
    listFolder (presets());
    // Default is always row 0 of the presets folder.
    selectRow (0);

    click (panel->renameButton);
    EXPECT_TRUE (panel->renameWarningPanel.isVisible());
    EXPECT_TRUE (panel->renameWarningPanel.singleButtonMode);
    EXPECT_EQ (panel->renameWarningPanel.message, "Cannot rename the Default Preset!");
    panel->renameWarningPanel.onConfirm();
    EXPECT_FALSE (panel->renameWarningPanel.isVisible());
    EXPECT_FALSE (panel->renamePanel.isVisible());

    // Even a rename box opened by other means leaves it alone.
    panel->renamePanel.onSave ("Other");
    EXPECT_TRUE (defaultPreset.existsAsFile());

    click (panel->deleteButton);
    EXPECT_TRUE (panel->deletePanel.isVisible());
    EXPECT_TRUE (panel->deletePanel.singleButtonMode);
    EXPECT_EQ (panel->deletePanel.message, "Cannot delete the Default Preset!");
    // In single-button mode, confirming only closes the message; the file stays.
    panel->deletePanel.onConfirm();
    EXPECT_FALSE (panel->deletePanel.isVisible());
    EXPECT_TRUE (defaultPreset.existsAsFile());
}

TEST_F (PresetFileOperations, RenameWithoutASelectionWorksOnTheListedSubFolder)
{
    listFolder (presets());
    // Hidden first, so the check after the click proves the click did not open the panel.
    panel->renamePanel.setVisible (false);
    click (panel->renameButton);
    EXPECT_FALSE (panel->renamePanel.isVisible()); // never the presets folder itself

    const auto drums = presets().getChildFile ("Drums");
    drums.createDirectory();
    listFolder (drums);
    click (panel->renameButton);
    EXPECT_TRUE (panel->renamePanel.isVisible());
    EXPECT_EQ (panel->renamePanel.nameEditor.getText(), "Drums");
    // The whole folder name is highlighted, so typing replaces it.
    EXPECT_EQ (panel->renamePanel.nameEditor.getHighlightedText(), "Drums");

    // A second click on Rename closes the open panel again.
    click (panel->renameButton);
    EXPECT_FALSE (panel->renamePanel.isVisible());
}

TEST_F (PresetFileOperations, RenamingAFolderTakesTheStoredNameAndTheFavouritesInsideAlong)
{
    const auto drums = presets().getChildFile ("Drums");
    const auto kick = writePreset (drums.getChildFile ("Old"), "Kick", 1.0f);
    const auto snare = writePreset (drums, "Snare", 2.0f);
    const auto bass = writePreset (presets(), "Bass", 3.0f);
    // "Drums 2" shares the prefix "Drums", so its favourite must not be rewritten when Drums is
    // renamed.
    const auto drumsLike = writePreset (presets().getChildFile ("Drums 2"), "Hat", 4.0f);
    for (const auto& file : {kick, snare, bass, drumsLike})
        panel->presetListModel.setFavorite (file);
    panel->loadPresetIntoProcessor (kick);
    // Set beforehand so the test can see that a folder rename leaves this flag as it was.
    processor->redDotVisible = true;
    panel->rebuildTree (drums);
    listFolder (drums);

    renameSelectedTo ("Percussion");

    const auto percussion = presets().getChildFile ("Percussion");
    EXPECT_FALSE (drums.exists());
    EXPECT_TRUE (presetIn (percussion.getChildFile ("Old"), "Kick").existsAsFile());
    EXPECT_EQ (panel->presetListModel.currentFolder, percussion);
    EXPECT_EQ (selectedFolderInTree(), percussion);
    EXPECT_EQ (storedName(), "Percussion/Old/Kick");
    EXPECT_EQ (panel->currentPresetFile, presetIn (percussion.getChildFile ("Old"), "Kick"));
    EXPECT_EQ (panel->presetNameBox.getButtonText(), "Kick");
    EXPECT_TRUE (processor->redDotVisible) << "the preset itself did not change";
    // The favourites keep their order; only the two paths under the renamed folder change.
    const juce::StringArray followed{presetIn (percussion.getChildFile ("Old"), "Kick").getFullPathName(),
                                     presetIn (percussion, "Snare").getFullPathName(), bass.getFullPathName(),
                                     drumsLike.getFullPathName()};
    EXPECT_EQ (panel->presetListModel.favoritePaths, followed);

    // The stored favourites changed with them: a new browser reads the same.
    makePanel();
    EXPECT_EQ (panel->presetListModel.favoritePaths.size(), 4);
    EXPECT_TRUE (panel->presetListModel.favoritePaths.contains (presetIn (percussion, "Snare").getFullPathName()));
}

TEST_F (PresetFileOperations, RenamingAFolderOntoASiblingIsRefused)
{
    const auto drums = presets().getChildFile ("Drums");
    // File::create also makes the missing Drums folder.
    presetIn (drums, "Kick").create();
    presets().getChildFile ("Keys").createDirectory();
    listFolder (drums);

    renameSelectedTo ("Keys");
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0].title, "Rename Folder");
    EXPECT_EQ (alerts[0].message, "A folder with that name already exists.");
    EXPECT_TRUE (presetIn (drums, "Kick").exists());
}

//==============================================================================
TEST_F (PresetFileOperations, DeletingAPresetMovesItToTheTrash)
{
    const auto bass = writePreset (presets(), "Bass", 1.0f);
    listFolder (presets());
    selectRow (1);

    click (panel->deleteButton);
    EXPECT_FALSE (panel->deletePanel.singleButtonMode);
    EXPECT_EQ (panel->deletePanel.message, "Delete preset 'Bass'?");
    panel->deletePanel.onConfirm();

    EXPECT_FALSE (bass.exists());
    // The trash must hold exactly one file after a single delete.
    EXPECT_EQ (trash().findChildFiles (juce::File::findFiles, false, "*").size(), 1);
    EXPECT_EQ (rowNames(), juce::StringArray ("Default"));
    // No row is selected after a delete, because the selected file is gone.
    EXPECT_EQ (selectedRow(), -1);
    EXPECT_FALSE (panel->deletePanel.isVisible());
}

TEST_F (PresetFileOperations, CancellingADeleteKeepsThePreset)
{
    const auto bass = writePreset (presets(), "Bass", 1.0f);
    listFolder (presets());
    selectRow (1);
    click (panel->deleteButton);
    panel->deletePanel.onCancel();
    EXPECT_FALSE (panel->deletePanel.isVisible());
    EXPECT_TRUE (bass.existsAsFile());
}

TEST_F (PresetFileOperations, DeletingAFavouriteWhileFavouritesAreListed)
{
    const auto drums = presets().getChildFile ("Drums");
    const auto bass = writePreset (presets(), "Bass", 1.0f);
    writePreset (drums, "Kick", 1.0f);
    panel->presetListModel.setFavorite (bass);
    listFolder (drums);
    // The Bass favourite is listed from a folder other than its own.
    listFolder (panel->favoritesFolder);
    selectRow (0);

    click (panel->deleteButton);
    panel->deletePanel.onConfirm();

    // The favourites are listed again, without the deleted one, which stays a favourite.
    EXPECT_FALSE (bass.exists());
    EXPECT_TRUE (panel->presetListModel.favoritesMode);
    // The favourites are listed again: the deleted file drops out of the rows, but its path stays
    // among the favourites.
    EXPECT_TRUE (rowNames().isEmpty());
    EXPECT_EQ (panel->presetListModel.favoritePaths, juce::StringArray (bass.getFullPathName()));
}

TEST_F (PresetFileOperations, DeletingAFolderTakesItsPresetsAndListsTheParent)
{
    const auto drums = presets().getChildFile ("Drums");
    const auto old = drums.getChildFile ("Old");
    writePreset (old, "Kick", 1.0f);
    writePreset (old, "Snare", 1.0f);
    // Lists Old through the tree with no row selected, so Delete targets the folder itself.
    panel->rebuildTree (old);

    click (panel->deleteButton);
    EXPECT_FALSE (panel->deletePanel.singleButtonMode);
    EXPECT_EQ (panel->deletePanel.message, "Delete folder 'Old'?");
    panel->deletePanel.onConfirm();

    EXPECT_FALSE (old.exists());
    // The folder goes to the trash whole, with its presets inside.
    EXPECT_TRUE (trash().getChildFile ("Old").getChildFile ("Kick" + Globals::PresetExtention).existsAsFile());
    EXPECT_EQ (panel->presetListModel.currentFolder, drums);
    EXPECT_EQ (selectedFolderInTree(), drums);
}

TEST_F (PresetFileOperations, ThePresetsFolderAndFoldersOutsideItAreNeverDeleted)
{
    listFolder (presets());
    // Neither delete box opens while the presets root is listed.
    click (panel->deleteButton);
    EXPECT_FALSE (panel->deletePanel.isVisible());

    // A listed folder can come from a stored preset name: outside input.
    const testing_support::TemporaryFolder outside;
    presetIn (outside.get(), "Keep").create();
    // Sets the folder directly and skips the tree, as a stored preset name could point the listing
    // outside the presets folder.
    panel->presetListModel.setDirectory (outside.get());
    panel->presetList.updateContent();
    click (panel->deleteButton);
    EXPECT_FALSE (panel->deletePanel.isVisible());
    // Confirming and saving with no open box must not reach the outside folder either.
    panel->deletePanel.onConfirm();
    click (panel->renameButton);
    panel->renamePanel.onSave ("Moved");
    EXPECT_TRUE (presetIn (outside.get(), "Keep").existsAsFile());
    EXPECT_TRUE (presets().exists());
}

TEST_F (PresetFileOperations, DeleteFallsBackToDeletingWithoutATrash)
{
    trash().deleteRecursively();
    // Both trash locations under the home are removed, so the delete must remove the file without
    // a trash.
    homeFolder.get().getChildFile (".Trash").deleteRecursively();
    const auto bass = writePreset (presets(), "Bass", 1.0f);
    listFolder (presets());
    selectRow (1);
    click (panel->deleteButton);
    panel->deletePanel.onConfirm();
    EXPECT_FALSE (bass.exists());
}

// What the user may do between the moment a box asks and the confirmation.
enum class Drift
{
    pickAFolderInTheTree,
    pickAnotherPreset,
    listTheFavourites
};

// Names each drift in GoogleTest output.
void PrintTo (Drift drift, std::ostream* os)
{
    *os << (drift == Drift::pickAFolderInTheTree ? "a folder picked in the tree"
            : drift == Drift::pickAnotherPreset  ? "another preset picked"
                                                 : "the favourites listed");
}

class ConfirmationsActOnWhatTheyNamed : public PresetFileOperations, public ::testing::WithParamInterface<Drift>
{
protected:
    void SetUp() override
    {
        PresetFileOperations::SetUp();
        // Presets folder rows become Default, Bass and Keys; Keys is the only favourite, and Kick
        // sits in Drums.
        bass = writePreset (presets(), "Bass", 1.0f);
        keys = writePreset (presets(), "Keys", 2.0f);
        kick = writePreset (drums, "Kick", 3.0f);
        panel->presetListModel.setFavorite (keys);
        panel->rebuildTree ({});
    }

    void drift()
    {
        switch (GetParam())
        {
        case Drift::pickAFolderInTheTree:
            listFolder (drums);
            break;
        case Drift::pickAnotherPreset:
            listFolder (presets());
            // Row 2 is Keys.
            selectRow (2);
            break;
        case Drift::listTheFavourites:
            listFolder (panel->favoritesFolder);
            // Row 0 is Keys, the only favourite.
            selectRow (0);
            break;
        }
    }

    // Everything but the named item is still there, as it was.
    void expectOthersUntouched (const juce::File& named)
    {
        // named is the file the action was meant to remove. An empty file equals none of the
        // three, so passing one checks that all three remain.
        for (const auto& file : {bass, keys, kick})
            if (file != named)
                EXPECT_TRUE (file.existsAsFile()) << file.getFullPathName();
        EXPECT_TRUE (drums.isDirectory());
    }

    const juce::File drums = presets().getChildFile ("Drums");
    juce::File bass, keys, kick;
};

TEST_P (ConfirmationsActOnWhatTheyNamed, DeletingAPreset)
{
    listFolder (presets());
    selectRow (1);
    click (panel->deleteButton);
    // The box names Bass; after the drift the confirmation must still act on Bass and not on what
    // is selected now.
    ASSERT_EQ (panel->deletePanel.message, "Delete preset 'Bass'?");

    drift();
    panel->deletePanel.onConfirm();

    EXPECT_FALSE (bass.exists());
    expectOthersUntouched (bass);
    EXPECT_FALSE (panel->deletePanel.isVisible());
}

TEST_P (ConfirmationsActOnWhatTheyNamed, DeletingAFolder)
{
    const auto old = drums.getChildFile ("Old");
    writePreset (old, "Snare", 4.0f);
    panel->rebuildTree (old);
    ASSERT_EQ (panel->presetListModel.currentFolder, old);
    click (panel->deleteButton);
    ASSERT_EQ (panel->deletePanel.message, "Delete folder 'Old'?");

    drift();
    panel->deletePanel.onConfirm();

    EXPECT_FALSE (old.exists());
    // Deleting Old must leave the three presets and Drums itself.
    expectOthersUntouched ({});
}

TEST_P (ConfirmationsActOnWhatTheyNamed, RenamingAPreset)
{
    listFolder (presets());
    selectRow (1);
    click (panel->renameButton);
    ASSERT_EQ (panel->renamePanel.nameEditor.getText(), "Bass");

    drift();
    panel->renamePanel.onSave ("Lead");

    EXPECT_FALSE (bass.exists());
    EXPECT_TRUE (presetIn (presets(), "Lead").existsAsFile());
    expectOthersUntouched (bass);
    EXPECT_FALSE (panel->renamePanel.isVisible());
}

TEST_P (ConfirmationsActOnWhatTheyNamed, RenamingAFolder)
{
    panel->rebuildTree (drums);
    click (panel->renameButton);
    ASSERT_EQ (panel->renamePanel.nameEditor.getText(), "Drums");

    drift();
    panel->renamePanel.onSave ("Percussion");

    EXPECT_FALSE (drums.exists());
    // The folder named when the box opened is renamed, with its contents, whatever the drift
    // listed.
    EXPECT_TRUE (presetIn (presets().getChildFile ("Percussion"), "Kick").existsAsFile());
    EXPECT_TRUE (bass.existsAsFile());
    EXPECT_TRUE (keys.existsAsFile());
}

INSTANTIATE_TEST_SUITE_P (Drifts, ConfirmationsActOnWhatTheyNamed,
                          ::testing::Values (Drift::pickAFolderInTheTree, Drift::pickAnotherPreset,
                                             Drift::listTheFavourites));

//==============================================================================
TEST_F (PresetFileOperations, NewFolderPicksAFreeNameAndOffersToRenameIt)
{
    listFolder (presets());
    click (panel->newFolderButton);

    const auto first = presets().getChildFile ("New Folder");
    // The first free name is "New Folder". The new folder is listed, selected in the tree and
    // opened for renaming.
    EXPECT_TRUE (first.isDirectory());
    EXPECT_EQ (panel->presetListModel.currentFolder, first);
    EXPECT_EQ (selectedFolderInTree(), first);
    EXPECT_TRUE (panel->renamePanel.isVisible());
    EXPECT_EQ (panel->renamePanel.nameEditor.getText(), "New Folder");

    // Cancelling the rename keeps the folder under its default name.
    panel->renamePanel.onCancel();
    EXPECT_FALSE (panel->renamePanel.isVisible());
    listFolder (presets());
    click (panel->newFolderButton);
    // "New Folder" is taken, so the next one gets the " (2)" suffix.
    const auto second = presets().getChildFile ("New Folder (2)");
    EXPECT_TRUE (second.isDirectory());
    EXPECT_EQ (panel->renamePanel.nameEditor.getText(), "New Folder (2)");

    panel->renamePanel.onSave ("Drums");
    EXPECT_TRUE (presets().getChildFile ("Drums").isDirectory());
    EXPECT_FALSE (second.exists());
    EXPECT_EQ (selectedFolderInTree(), presets().getChildFile ("Drums"));
}

//==============================================================================
TEST_F (PresetFileOperations, TreeKeysMoveTheSelectionAndRightEntersTheList)
{
    presets().getChildFile ("A").createDirectory();
    presets().getChildFile ("B").createDirectory();
    writePreset (presets(), "Bass", 7.0f);
    panel->rebuildTree (presets());
    auto& onKey = panel->presetTree.onKeyPress;
    ASSERT_TRUE (onKey);

    // End selects the last folder, B. Home selects the favourites item at the top. Down from there
    // reaches the presets root.
    EXPECT_TRUE (onKey (juce::KeyPress (juce::KeyPress::endKey)));
    EXPECT_EQ (selectedFolderInTree(), presets().getChildFile ("B"));
    EXPECT_TRUE (onKey (juce::KeyPress (juce::KeyPress::homeKey)));
    EXPECT_EQ (panel->presetTree.getSelectedItem (0), panel->favoritesItem);
    EXPECT_TRUE (onKey (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (selectedFolderInTree(), presets());

    // A shifted Down and a Left are not handled: the callback returns false and the selection
    // stays.
    EXPECT_FALSE (onKey (juce::KeyPress (juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (selectedFolderInTree(), presets());
    EXPECT_FALSE (onKey (juce::KeyPress (juce::KeyPress::leftKey)));

    // Right moves focus into the list, selecting row 0 and loading Default, as the name box shows.
    EXPECT_TRUE (onKey (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (selectedRow(), 0);
    EXPECT_EQ (panel->presetNameBox.getButtonText(), "Default");

    selectRow (1);
    listFolder (presets()); // deselects
    selectRow (1);
    // With row 1 already chosen, Right keeps that row and loads it: Bass sets the attack to 7.
    EXPECT_TRUE (onKey (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (selectedRow(), 1);
    EXPECT_NEAR (attackNow(), 7.0f, 0.01f);
}

TEST_F (PresetFileOperations, RightKeyInFavouritesLoadsTheFavourite)
{
    const auto bass = writePreset (presets(), "Bass", 8.0f);
    panel->presetListModel.setFavorite (bass);
    panel->rebuildTree ({});
    panel->favoritesItem->setSelected (true, true);
    // Delete is disabled while the favourites item itself is selected in the tree.
    EXPECT_FALSE (panel->deleteButton.isEnabled());

    // Right loads the first favourite, Bass (attack 8). Delete is then enabled, and the stored
    // name is relative to the presets folder.
    EXPECT_TRUE (panel->presetTree.onKeyPress (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_NEAR (attackNow(), 8.0f, 0.01f);
    EXPECT_TRUE (panel->deleteButton.isEnabled());
    EXPECT_EQ (storedName(), "Bass");
}
} // namespace
