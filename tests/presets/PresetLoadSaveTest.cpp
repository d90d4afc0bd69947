/*
 * Tests the preset panel's loading, stepping and saving against real files in a scratch presets
 * folder, using the PresetPanelTest fixture's panel, processor and recorded alerts. Presets are
 * told apart by their attack value: writePreset stores one, attackNow reads it back, and loadedRow
 * maps it to a list row. The stepping tests drive the previous and next buttons,
 * loadPresetWithOffset and list keys. The saving tests drive Save, Save as, Command-S and the
 * overwrite confirmation, and use a file-size limit to make writes fail. Several tests check that
 * a failed save leaves the files, the modified marker and the stored name as they were.
 */
#include "PresetPanelFixture.h"

#include "processor/GlobalOption.h"
#include "processor/StateBytes.h"
#include "support/StoppedLockHolder.h"

#include <optional>

namespace
{
// Four presets in one folder, each with its own attack value.
class PresetStepping : public PresetPanelTest
{
protected:
    // Writes A, B and C with attack values 10, 20 and 30. The listing puts Default first, so these
    // are rows 1 to 3.
    void SetUp() override
    {
        PresetPanelTest::SetUp();
        for (int i = 0; i < 3; ++i)
            files.add (writePreset (presets(), juce::String::charToString ((juce::juce_wchar) ('A' + i)),
                                    10.0f * (float)(i + 1)));
        listFolder (presets()); // Default, A, B, C
        // -50 matches no row, so loadedRow returns -1 until a test actually loads something.
        testing_support::setRealValue (*processor, pAttackSldr, -50.0f);
    }

    // Which row's preset the processor holds now (-1 for none of them).
    int loadedRow()
    {
        // Maps the attack value back to a row, within 0.01. For example, 20 gives row 2 (B), and a
        // value near 0 gives Default.
        const float attack = attackNow();
        if (std::abs (attack) < 0.01f)
            return 0; // Default
        for (int row = 0; row < 3; ++row)
            if (std::abs (attack - 10.0f * (float)(row + 1)) < 0.01f)
                return row + 1;
        return -1;
    }

    // Holds A, B and C in order, so files[2] is C at row 3.
    juce::Array<juce::File> files;
};

struct OffsetCase
{
    // A selected value of -1 means no selection; a loaded value of -1 means nothing should load.
    int selected, offset, loaded;
};

// Names each case in gtest output by its row and offset.
void PrintTo (const OffsetCase& c, std::ostream* os)
{
    *os << "row " << c.selected << " offset " << c.offset;
}

class PresetOffsets : public PresetStepping, public ::testing::WithParamInterface<OffsetCase>
{
};

TEST_P (PresetOffsets, LoadsTheRowAtTheOffsetWithoutWrappingAround)
{
    const auto& c = GetParam();
    if (c.selected >= 0)
        selectRow (c.selected);

    // Reset so the count covers this one call only.
    panel->presetApplied = 0;
    panel->loadPresetWithOffset (c.offset);

    EXPECT_EQ (loadedRow(), c.loaded);
    if (c.loaded >= 0)
    {
        EXPECT_EQ (selectedRow(), c.loaded);
        EXPECT_EQ (panel->presetApplied, 1);
        EXPECT_EQ (panel->presetNameBox.getButtonText(), rowNames()[c.loaded]);
    }
    else
    {
        // When nothing loads, the selection stays where it was.
        EXPECT_EQ (selectedRow(), c.selected);
        EXPECT_EQ (panel->presetApplied, 0);
    }
}

// {-1, 1, 0}: with no selection, stepping forward loads Default. {3, 1, -1} and {0, -1, -1}:
// stepping past either end loads nothing, with no wrap-around. {2, 0, 2}: offset 0 reloads the
// selected row.
INSTANTIATE_TEST_SUITE_P (Rows, PresetOffsets,
                          ::testing::Values (OffsetCase{2, 0, 2}, OffsetCase{-1, 0, -1}, OffsetCase{-1, 1, 0},
                                             OffsetCase{3, 1, -1}, OffsetCase{0, -1, -1}, OffsetCase{3, -1, 2},
                                             OffsetCase{1, 1, 2}));

TEST_F (PresetStepping, ArrowsStepFromTheCurrentPresetInItsFolder)
{
    // Loads C and then lists the favourites folder; stepping goes by the current preset's own
    // folder and brings that folder back into the list and tree.
    panel->loadPresetIntoProcessor (files[2]); // C, row 3
    listFolder (presets().getChildFile ("FAV"));

    panel->buttonClicked (&panel->previousPresetButton);
    EXPECT_EQ (loadedRow(), 2);
    EXPECT_EQ (selectedRow(), 2);
    EXPECT_EQ (panel->presetNameBox.getButtonText(), "B");
    EXPECT_EQ (storedName(), "B");
    EXPECT_FALSE (panel->presetListModel.favoritesMode);
    EXPECT_EQ (selectedFolderInTree(), presets());

    panel->buttonClicked (&panel->nextPresetButton);
    panel->buttonClicked (&panel->nextPresetButton);
    EXPECT_EQ (panel->presetNameBox.getButtonText(), "C");
    // Reset to -50 so loadedRow can show that the last press loaded nothing.
    testing_support::setRealValue (*processor, pAttackSldr, -50.0f);
    panel->buttonClicked (&panel->nextPresetButton); // last row: nothing more
    EXPECT_EQ (loadedRow(), -1);
    // At the last row, Next leaves row 3 selected.
    EXPECT_EQ (selectedRow(), 3);
}

TEST_F (PresetStepping, ArrowsFromAPresetThatIsNotListed)
{
    // Loaded, then deleted by another program.
    const auto gone = writePreset (presets(), "Gone", -50.0f);
    ASSERT_TRUE (panel->loadPresetIntoProcessor (gone));
    ASSERT_TRUE (gone.deleteFile());
    // From an unlisted preset, Previous loads nothing and selects nothing, while Next starts at
    // Default.
    panel->buttonClicked (&panel->previousPresetButton);
    EXPECT_EQ (loadedRow(), -1);
    EXPECT_EQ (selectedRow(), -1);

    panel->buttonClicked (&panel->nextPresetButton);
    EXPECT_EQ (panel->presetNameBox.getButtonText(), "Default");
    EXPECT_EQ (selectedRow(), 0);
}

// The arrows go on past presets that cannot be read to the next one that
// loads, in their direction, and say once that some could not be read; with
// none to load, nothing changes, the modified marker included.
TEST_F (PresetStepping, ArrowsStepPastPresetsThatCannotBeRead)
{
    // unreadable lists the presets overwritten with text, from is the preset loaded first, next
    // picks the direction, and loaded is the preset expected to end up loaded.
    struct Case
    {
        const char* name;
        juce::StringArray unreadable;
        const char* from;
        bool next;
        const char* loaded; // nullptr: nothing
    };
    // Each case writes the presets anew; the default preset is left unreadable last.
    const Case cases[] = {
        {"a readable neighbour (control)", {}, "A", true, "B"},
        {"next past one", {"B"}, "A", true, "C"},
        {"previous past one", {"B"}, "C", false, "A"},
        {"next past two", {"A", "B"}, "Default", true, "C"},
        {"previous past two", {"A", "B"}, "C", false, "Default"},
        {"none left to the end", {"B", "C"}, "A", true, nullptr},
        {"none left to the start", {"Default", "A"}, "B", false, nullptr},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case needs fresh files, because earlier cases overwrote some of them.
        TearDown();
        SetUp();
        const auto fileNamed = [this] (const juce::String& name) { return presetIn (presets(), name); };
        ASSERT_TRUE (panel->loadPresetIntoProcessor (fileNamed (c.from)));
        for (const auto& name : c.unreadable)
            ASSERT_TRUE (fileNamed (name).replaceWithText ("not a preset"));
        const float attackBefore = attackNow();
        // A changed setting plus a marker update makes the red dot visible, so a step that loads
        // nothing can be seen to keep it.
        testing_support::setRealValue (*processor, pReleaseSldr, 33.0f); // unsaved work
        processor->updateModifiedMarker();
        alerts.clear();

        panel->buttonClicked (c.next ? &panel->nextPresetButton : &panel->previousPresetButton);

        // When nothing loads, the name box, stored name and selected row all stay on the starting
        // preset.
        const juce::String shown = c.loaded != nullptr ? c.loaded : c.from;
        EXPECT_EQ (panel->presetNameBox.getButtonText(), shown);
        EXPECT_EQ (storedName(), shown);
        EXPECT_EQ (rowNames()[selectedRow()], shown);
        EXPECT_EQ (processor->redDotVisible, c.loaded == nullptr);
        if (c.loaded == nullptr)
            EXPECT_EQ (attackNow(), attackBefore);

        // One alert per press, however many presets were skipped; "next past two" skips A and B
        // and still alerts once.
        ASSERT_EQ (alerts.size(), c.unreadable.isEmpty() ? 0u : 1u);
        if (!alerts.empty())
            EXPECT_EQ (alerts[0].message, "Couldn't read the preset file.");
    }
}

TEST_F (PresetPanelTest, ArrowsStepInAFolderTheTreeDoesNotShow)
{
    // A dot-named folder that the tree does not show still lets the arrows step from B to C within
    // it.
    const auto hidden = presets().getChildFile (".old");
    writePreset (hidden, "A", 1.0f);
    const auto b = writePreset (hidden, "B", 2.0f);
    writePreset (hidden, "C", 3.0f);
    panel->loadPresetIntoProcessor (b);
    listFolder (presets());

    panel->buttonClicked (&panel->nextPresetButton);
    EXPECT_NEAR (attackNow(), 3.0f, 0.01f);
    // The stored name is the path relative to the presets folder.
    EXPECT_EQ (storedName(), ".old/C");
}

TEST_F (PresetPanelTest, LoadingRecordsTheFileAsTheCurrentPreset)
{
    const auto kick = writePreset (presets().getChildFile ("Drums"), "Kick", 42.0f);
    processor->redDotVisible = true;
    processor->setEXTRAState (7, Globals::pVersion, Globals::pEXTRATree);

    panel->loadPresetIntoProcessor (kick);

    EXPECT_NEAR (attackNow(), 42.0f, 0.01f);
    // The stored name keeps the subfolder, while the name box shows only the file name. Loading
    // also counts one application and hides the red dot.
    EXPECT_EQ (storedName(), "Drums/Kick");
    EXPECT_EQ (panel->presetNameBox.getButtonText(), "Kick");
    EXPECT_EQ (panel->currentPresetFile, kick);
    EXPECT_EQ (panel->presetApplied, 1);
    EXPECT_FALSE (processor->redDotVisible);
}

TEST_F (PresetPanelTest, ListClicksLoadAndDoubleClicksAlsoClose)
{
    const auto bass = writePreset (presets(), "Bass", 4.0f);
    openBrowser();
    panel->presetListModel.onPresetClicked (bass);
    EXPECT_NEAR (attackNow(), 4.0f, 0.01f);
    EXPECT_TRUE (isOpen());

    // Reset so that the double-click's own load can be seen.
    testing_support::setRealValue (*processor, pAttackSldr, 0.0f);
    panel->presetListModel.onPresetDoubleClicked (bass);
    EXPECT_NEAR (attackNow(), 4.0f, 0.01f);
    EXPECT_FALSE (isOpen());
}

TEST_F (PresetPanelTest, ListKeysStepThroughTheFavouritesAndNeverRecordANonFile)
{
    // With no favourites, Down is claimed but nothing is recorded, and the name box keeps Default.
    listFolder (panel->favoritesFolder); // no favourites
    const auto before = storedName();
    EXPECT_TRUE (panel->presetList.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (storedName(), before);
    EXPECT_EQ (panel->presetNameBox.getButtonText(), "Default");

    const auto a = writePreset (presets(), "A", 1.0f);
    const auto b = writePreset (presets(), "B", 2.0f);
    panel->presetListModel.setFavorite (a);
    panel->presetListModel.setFavorite (b);
    listFolder (panel->favoritesFolder);
    panel->presetList.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    panel->presetList.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    // After two Down presses B, the second favourite, is loaded.
    EXPECT_NEAR (attackNow(), 2.0f, 0.01f);
    EXPECT_EQ (storedName(), "B");
}

//==============================================================================
TEST_F (PresetPanelTest, SaveWithoutASelectionOnlyAsksToPickOne)
{
    listFolder (presets());
    const auto before = bytesOf (presetIn (presets(), "Default"));
    testing_support::setRealValue (*processor, pAttackSldr, 77.0f);

    // With nothing selected, Save shows a one-button prompt; confirming it only hides the prompt,
    // and Default's bytes stay the same.
    click (panel->saveButton);
    EXPECT_TRUE (panel->overwritePanel.isVisible());
    EXPECT_TRUE (panel->overwritePanel.singleButtonMode);
    EXPECT_EQ (panel->overwritePanel.message, "Pick a preset to save!");

    panel->overwritePanel.onConfirm();
    EXPECT_FALSE (panel->overwritePanel.isVisible());
    EXPECT_EQ (bytesOf (presetIn (presets(), "Default")), before);
}

TEST_F (PresetPanelTest, SaveOverwritesTheSelectedPresetAfterConfirmation)
{
    const auto bass = writePreset (presets(), "Bass", 1.0f);
    openBrowser();
    listFolder (presets());
    // Row 1 is Bass, after Default.
    selectRow (1);

    click (panel->saveButton);
    EXPECT_FALSE (panel->overwritePanel.singleButtonMode);
    EXPECT_EQ (panel->overwritePanel.message, "Overwrite the preset 'Bass'?");

    // Changed after the prompt opens; the reload below shows 66, so the save takes the settings at
    // confirmation.
    testing_support::setRealValue (*processor, pAttackSldr, 66.0f);
    processor->redDotVisible = true;
    panel->overwritePanel.onConfirm();

    EXPECT_FALSE (isOpen());
    EXPECT_FALSE (panel->overwritePanel.isVisible());
    EXPECT_FALSE (processor->redDotVisible);
    EXPECT_EQ (selectedRow(), 1);
    EXPECT_EQ (storedName(), "Bass");
    testing_support::setRealValue (*processor, pAttackSldr, 0.0f);
    panel->loadPresetIntoProcessor (bass);
    EXPECT_NEAR (attackNow(), 66.0f, 0.01f);
}

// A file manager or a sync tool deletes the selected preset between Save and
// its confirmation, with the presets folder's lock free or held by another
// instance: the save says it failed, brings nothing back and closes the box,
// which has nothing left to overwrite.
class SaveOfADeletedPreset : public PresetPanelTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P (SaveOfADeletedPreset, SaysItFailedAndClosesTheBox)
{
    const auto bass = writePreset (presets(), "Bass", 1.0f);
    // With the parameter set, a stopped holder keeps the presets folder's lock, and the panel's
    // short wait lets the save give up quickly.
    std::optional<testing_support::StoppedLockHolder> otherInstance;
    if (GetParam())
    {
        otherInstance.emplace (presets());
        ASSERT_TRUE (otherInstance->isHolding());
        panel->lockWaitMilliseconds = 20;
    }
    openBrowser();
    listFolder (presets());
    selectRow (1);
    click (panel->saveButton);
    ASSERT_TRUE (panel->overwritePanel.isVisible());
    ASSERT_TRUE (bass.deleteFile());
    processor->redDotVisible = true;

    panel->overwritePanel.onConfirm();

    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0].title, "Error whilst saving");
    EXPECT_EQ (alerts[0].message, "Couldn't overwrite the selected preset!");
    EXPECT_FALSE (bass.exists());
    EXPECT_FALSE (panel->overwritePanel.isVisible());
    // The save fails, the box closes, the browser stays open, and the red dot stays because
    // nothing was written.
    EXPECT_TRUE (isOpen());
    EXPECT_TRUE (processor->redDotVisible);
}

// Names the two cases after the state of the lock.
INSTANTIATE_TEST_SUITE_P (Lock, SaveOfADeletedPreset, ::testing::Values (false, true),
                          [] (const auto& info) { return info.param ? "HeldElsewhere" : "Free"; });

TEST_F (PresetPanelTest, CommandSOverwritesWithoutAsking)
{
    const auto bass = writePreset (presets(), "Bass", 1.0f);
    listFolder (presets());
    selectRow (1);
    testing_support::setRealValue (*processor, pAttackSldr, 55.0f);

    // Command with S saves at once; a plain s is not claimed, and no prompt appears.
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress ('S', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress ('s', {}, 0)));
    EXPECT_FALSE (panel->overwritePanel.isVisible());

    testing_support::setRealValue (*processor, pAttackSldr, 0.0f);
    panel->loadPresetIntoProcessor (bass);
    EXPECT_NEAR (attackNow(), 55.0f, 0.01f);
}

TEST_F (PresetPanelTest, FailedOverwriteKeepsTheFileWholeAndSaysSo)
{
    const auto bass = writePreset (presets(), "Bass", 1.0f);
    const auto before = bytesOf (bass);
    listFolder (presets());
    selectRow (1);
    openBrowser();

    {
        // Writes fail inside this scope, as the alert below shows.
        testing_support::ScopedFileSizeLimit limit (16);
        panel->saveCurrentPreset();
    }

    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0].title, "Error whilst saving");
    EXPECT_EQ (alerts[0].message, "Couldn't overwrite the selected preset!");
    EXPECT_EQ (bytesOf (bass), before);
    EXPECT_TRUE (isOpen());
    // Only Default and Bass remain, besides the lock.
    EXPECT_EQ (testing_support::entriesButTheLock (presets(), juce::File::findFiles).size(), 2);
}

// The modified marker says whether the settings differ from the current
// preset's file: a save that fails leaves it, and the state the host keeps,
// as they were; the file a save does write holds the settings unmodified.
TEST_F (PresetPanelTest, OnlyASaveThatWritesClearsTheModifiedMarker)
{
    const auto bass = writePreset (presets(), "Bass", 1.0f);
    const auto lead = presetIn (presets(), "Lead");
    // Reads the red-dot option from a state blob, or gives "none" when the bytes do not parse.
    const auto markerIn = [] (const juce::MemoryBlock& bytes)
    {
        const auto root = StateBytes::read (bytes.getData(), static_cast<int> (bytes.getSize()));
        return root != nullptr ? GlobalOption::valueIn (*root, Globals::pRedDotState, Globals::pEXTRATree).toString()
                               : "none";
    };
    // Each entry is a label, the save to run, and the file that save writes.
    const std::tuple<const char*, std::function<void()>, juce::File> saves[] = {
        {"Save", [this] { panel->saveCurrentPreset(); }, bass},
        {"Save as", [this] { panel->saveAsPanel.onSave ("Lead"); }, lead},
    };

    for (const auto& [name, save, written] : saves)
    {
        SCOPED_TRACE (name);
        listFolder (presets());
        selectRow (1);
        // Marks the kept state as modified, so both the host state and the written file can be
        // checked.
        processor->setEXTRAState (1, Globals::pRedDotState, Globals::pEXTRATree);
        processor->redDotVisible = true;

        {
            testing_support::ScopedFileSizeLimit limit (16);
            save();
        }
        EXPECT_EQ (alerts.size(), 1u);
        EXPECT_TRUE (processor->redDotVisible);
        // A failed save leaves the marker at 1 in the host state.
        EXPECT_EQ (markerIn (testing_support::stateOf (*processor)), "1");

        save();
        EXPECT_FALSE (processor->redDotVisible);
        EXPECT_EQ (markerIn (testing_support::stateOf (*processor)), "0");
        // A save that writes stores 0 both in the host state and in the file.
        EXPECT_EQ (markerIn (bytesOf (written)), "0");
        alerts.clear();
    }
}

TEST_F (PresetPanelTest, SavedFilesNameThePreviousPresetUntilLoaded)
{
    writePreset (presets(), "Bass", 1.0f);
    panel->loadPresetIntoProcessor (presetIn (presets(), "Default"));
    listFolder (presets());

    panel->saveAsPanel.onSave ("Lead");
    const auto lead = presetIn (presets(), "Lead");
    ASSERT_TRUE (lead.existsAsFile());
    // The written file names the preset that was loaded before, Default, while the stored name
    // becomes Lead.
    EXPECT_TRUE (testing_support::xmlTextOf (bytesOf (lead)).contains ("value=\"Default\""));
    EXPECT_EQ (storedName(), "Lead");

    panel->loadPresetIntoProcessor (presetIn (presets(), "Default"));
    panel->loadPresetIntoProcessor (lead);
    EXPECT_EQ (storedName(), "Lead");
}

//==============================================================================
struct SaveAsCase
{
    // typed is the text entered in Save as; written is the preset name expected on disk.
    const char* typed;
    const char* written;
};

void PrintTo (const SaveAsCase& c, std::ostream* os)
{
    *os << '"' << c.typed << '"';
}

class SaveAsNames : public PresetPanelTest, public ::testing::WithParamInterface<SaveAsCase>
{
};

TEST_P (SaveAsNames, WritesALegalFreeName)
{
    writePreset (presets(), "Bass", 1.0f);
    writePreset (presets(), "Keys", 1.0f);
    writePreset (presets(), "Keys(2)", 1.0f);
    listFolder (presets());
    openBrowser();
    click (panel->saveAsButton);
    testing_support::setRealValue (*processor, pAttackSldr, 12.0f);

    panel->saveAsPanel.onSave (GetParam().typed);

    const auto written = presetIn (presets(), GetParam().written);
    EXPECT_TRUE (alerts.empty());
    ASSERT_TRUE (written.existsAsFile());
    EXPECT_EQ (panel->currentPresetFile, written);
    EXPECT_EQ (panel->presetNameBox.getButtonText(), GetParam().written);
    EXPECT_EQ (rowNames()[selectedRow()], GetParam().written);
    EXPECT_FALSE (isOpen());
    EXPECT_FALSE (panel->saveAsPanel.isVisible());

    testing_support::setRealValue (*processor, pAttackSldr, 0.0f);
    panel->loadPresetIntoProcessor (written);
    EXPECT_NEAR (attackNow(), 12.0f, 0.01f);
}

// Taken names get the next free number: Bass becomes Bass(2), and Keys(2) becomes Keys(3).
// Surrounding spaces, trailing dots, colons, path parts and a leading dot are dropped, and "Vocal
// 1.5" is written as "Vocal 1".
INSTANTIATE_TEST_SUITE_P (Names, SaveAsNames,
                          ::testing::Values (SaveAsCase{"Lead", "Lead"}, SaveAsCase{"Bass", "Bass(2)"},
                                             SaveAsCase{"Keys(2)", "Keys(3)"}, SaveAsCase{"  Lead.. ", "Lead"},
                                             SaveAsCase{"Le:ad", "Lead"}, SaveAsCase{"Vocal 1.5", "Vocal 1"},
                                             SaveAsCase{"../../Escape", "Escape"}, SaveAsCase{".Hidden", "Hidden"}));

TEST_F (PresetPanelTest, SaveAsButtonSuggestsANameAndTogglesTheBox)
{
    openBrowser();
    panel->saveAsPanel.setVisible (false);

    click (panel->saveAsButton);
    EXPECT_TRUE (panel->saveAsPanel.isVisible());
    // The suggested name is shown fully highlighted; a second click on the button hides the box.
    EXPECT_EQ (panel->saveAsPanel.nameEditor.getText(), "New Preset");
    EXPECT_EQ (panel->saveAsPanel.nameEditor.getHighlightedText(), "New Preset");

    click (panel->saveAsButton);
    EXPECT_FALSE (panel->saveAsPanel.isVisible());
}

TEST_F (PresetPanelTest, SaveAsRefusalsKeepTheBoxOpen)
{
    const auto gone = presets().getChildFile ("Gone");
    gone.createDirectory();
    openBrowser();
    listFolder (presets());
    click (panel->saveAsButton);

    // Three refusals in a row: a blank name, a listed folder deleted before saving, and a write
    // that fails. Each leaves the box and the browser open.
    panel->saveAsPanel.onSave ("   ");
    listFolder (gone);
    gone.deleteRecursively();
    panel->saveAsPanel.onSave ("Lead");
    listFolder (presets());
    {
        testing_support::ScopedFileSizeLimit limit (16);
        panel->saveAsPanel.onSave ("Lead");
    }

    ASSERT_EQ (alerts.size(), 3u);
    EXPECT_EQ (alerts[0].message, "Please enter a name.");
    EXPECT_EQ (alerts[1].message, "Destination folder is invalid.");
    EXPECT_EQ (alerts[2].message, "Couldn't write the preset file.");
    for (const auto& alert : alerts)
        EXPECT_EQ (alert.title, "Save Preset");
    EXPECT_TRUE (panel->saveAsPanel.isVisible());
    EXPECT_TRUE (isOpen());
    EXPECT_FALSE (presetIn (presets(), "Lead").exists());
    // Only Default remains, so no refusal left a file behind.
    EXPECT_EQ (testing_support::entriesButTheLock (presets(), juce::File::findFiles).size(), 1);
}

// A name as long as a file name may be saves and saves over like any other.
TEST_F (PresetPanelTest, ANameAtTheFileNameLimitSavesAndSavesOver)
{
    juce::String name; // 236 bytes, 250 with the extension
    for (int i = 0; i < 118; ++i)
        name += juce::String::fromUTF8 ("\xc3\xa9");
    listFolder (presets());
    openBrowser();
    click (panel->saveAsButton);
    testing_support::setRealValue (*processor, pAttackSldr, 12.0f);

    panel->saveAsPanel.onSave (name);
    const auto written = presetIn (presets(), name);
    ASSERT_TRUE (written.existsAsFile());
    EXPECT_EQ (panel->currentPresetFile, written);

    testing_support::setRealValue (*processor, pAttackSldr, 34.0f);
    // Command-S saves over the long-named file without an alert.
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress ('S', juce::ModifierKeys::commandModifier, 0)));

    EXPECT_TRUE (alerts.empty());
    testing_support::setRealValue (*processor, pAttackSldr, 0.0f);
    panel->loadPresetIntoProcessor (written);
    EXPECT_NEAR (attackNow(), 34.0f, 0.01f);
}

TEST_F (PresetPanelTest, SavingWhileFavouritesAreListedUsesTheLastRealFolder)
{
    const auto drums = presets().getChildFile ("Drums");
    const auto bass = writePreset (presets(), "Bass", 1.0f);
    writePreset (drums, "Kick", 1.0f);
    panel->presetListModel.setFavorite (bass);
    listFolder (drums);
    // The real folder listed last is Drums; the favourites view is listed after it.
    listFolder (panel->favoritesFolder);

    // Save as while favourites are listed writes into Drums and switches the list back to that
    // folder.
    panel->saveAsPanel.onSave ("Snare");
    EXPECT_TRUE (presetIn (drums, "Snare").existsAsFile());
    EXPECT_FALSE (panel->presetListModel.favoritesMode);
    EXPECT_EQ (rowNames(), juce::StringArray ({"Kick", "Snare"}));

    // Saving over a favourite keeps the favourites listed, as the tree shows them.
    listFolder (panel->favoritesFolder);
    selectRow (0); // Bass
    testing_support::setRealValue (*processor, pAttackSldr, 21.0f);
    // Saving over a favourite keeps the favourites view, and the remembered real folder stays
    // Drums.
    panel->saveCurrentPreset();
    EXPECT_TRUE (panel->presetListModel.favoritesMode);
    EXPECT_EQ (panel->presetListModel.currentFolder, drums);
    EXPECT_EQ (rowNames(), juce::StringArray ("Bass"));
    EXPECT_EQ (selectedRow(), 0);
    testing_support::setRealValue (*processor, pAttackSldr, 0.0f);
    panel->loadPresetIntoProcessor (bass);
    EXPECT_NEAR (attackNow(), 21.0f, 0.01f);
}
} // namespace
