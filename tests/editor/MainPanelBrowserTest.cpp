/*
 * Checks that the preset browser follows A/B switching. Restoring a slot whose state names a
 * preset must open that preset's folder, select its row, and update the name box, the current file
 * and the stored name. The fixture saves the processor state as two presets in a Drums sub-folder,
 * and slot B receives a preset name through the copy button. Further tests cover a name with no
 * file, a name that climbs out of the folder, and the browser's bounds.
 */
#include "tests/editor/PanelTesting.h"

#include "processor/PMUtils.h"

namespace
{
using panel_testing::PanelFixture;

// Slot B names a preset in a sub-folder, slot A the default preset. The
// folder holds two presets, so the wrong row cannot be selected by chance.
class MainPanelBrowser : public ::testing::Test
{
protected:
    MainPanelBrowser()
    {
        // The fixture is a member, so it is already built when this body runs and its processor
        // state can serve as preset content.
        const auto state = testing_support::stateOf (fixture.processor());
        EXPECT_TRUE (drums().createDirectory());
        for (const auto* name : {"Another", "Punch"})
            drums()
                .getChildFile (juce::String (name) + Globals::PresetExtention)
                .replaceWithData (state.getData(), state.getSize());
    }

    static juce::File presets() { return PMUtils::standardPresetsFolder(); }
    static juce::File drums() { return presets().getChildFile ("Drums"); }
    static juce::File preset (const juce::String& relativeName)
    {
        return presets().getChildFile (relativeName + Globals::PresetExtention);
    }

    // Fills slot B with a state naming the given preset; A keeps "Default".
    void prepareSlotBNaming (const juce::String& name)
    {
        // Copying on A writes a state carrying this name into B. Resetting the name afterwards
        // leaves the live state, and so A when it is stored, naming Default.
        fixture.setEntry (Globals::pPresetName, name);
        PanelFixture::click (panel().abCopyButton);
        fixture.setEntry (Globals::pPresetName, "Default");
    }

    // Returns the selected row. When no row is selected the result is negative and file is left
    // untouched.
    int selectedRowFile (juce::File& file)
    {
        const auto row = browser().presetList.getSelectedRow();
        if (row >= 0)
            file = browser().presetListModel.presetFiles[row];
        return row;
    }

    MRVNGUI& panel() { return fixture.panel(); }
    MPresetManager& browser() { return fixture.panel().presetManager; }

    PanelFixture fixture;
};

TEST_F (MainPanelBrowser, SwitchingSlotsShowsTheRestoredPresetInTheBrowser)
{
    prepareSlotBNaming ("Drums/Punch");
    // Cleared and raised first, so the checks below can count exactly one preset application and
    // see the red dot cleared.
    browser().presetApplied = 0;
    fixture.processor().redDotVisible = true;

    PanelFixture::click (panel().abToggle); // to B

    EXPECT_EQ (browser().presetListModel.currentFolder, drums());
    juce::File selected;
    EXPECT_GE (selectedRowFile (selected), 0);
    EXPECT_EQ (selected, preset ("Drums/Punch"));
    EXPECT_EQ (browser().presetNameBox.getButtonText(), "Punch");
    EXPECT_EQ (browser().currentPresetFile, preset ("Drums/Punch"));
    EXPECT_EQ (fixture.entry (Globals::pPresetName).toString(), "Drums/Punch");
    EXPECT_EQ (browser().presetApplied, 1);
    EXPECT_FALSE (fixture.processor().redDotVisible);

    PanelFixture::click (panel().abToggle); // back to A

    EXPECT_EQ (browser().presetListModel.currentFolder, presets());
    EXPECT_EQ (browser().presetNameBox.getButtonText(), "Default");
    EXPECT_EQ (selectedRowFile (selected), browser().presetListModel.presetFiles.indexOf (preset ("Default")));
}

TEST_F (MainPanelBrowser, MissingPresetIsRecordedWithNoRowSelected)
{
    prepareSlotBNaming ("Drums/Gone");

    PanelFixture::click (panel().abToggle);

    EXPECT_EQ (browser().presetListModel.currentFolder, drums());
    EXPECT_EQ (browser().presetList.getSelectedRow(), -1);
    // Both presets are still listed, so the empty selection comes only from the named file being
    // absent.
    EXPECT_EQ (browser().presetListModel.presetFiles.size(), 2);
    EXPECT_EQ (browser().currentPresetFile, preset ("Drums/Gone"));
    EXPECT_EQ (fixture.entry (Globals::pPresetName).toString(), "Drums/Gone");
}

// A name from foreign state bytes never points the browser outside the
// presets folder.
TEST_F (MainPanelBrowser, StoredNameLeadingOutsideStaysInThePresetsFolder)
{
    prepareSlotBNaming ("../../Elsewhere/Punch");

    PanelFixture::click (panel().abToggle);

    EXPECT_TRUE (browser().currentPresetFile.isAChildOf (presets()));
    EXPECT_FALSE (fixture.entry (Globals::pPresetName).toString().contains (".."));
}

TEST_F (MainPanelBrowser, BrowserLiesOverTheUpperHalfAboveEverything)
{
    EXPECT_EQ (browser().getBounds(), juce::Rectangle<int> (1, 3, 282, 276));
    // Being the last child means it is painted above all the other children.
    EXPECT_EQ (panel().getIndexOfChildComponent (&browser()), panel().getNumChildComponents() - 1);

    panel().setSize (570, 1104);
    // Doubling the width to 570 doubles every edge of the bounds, so the browser keeps the upper
    // half as the panel scales.
    EXPECT_EQ (browser().getBounds(), juce::Rectangle<int> (2, 6, 564, 552));

    // 282.15 x 400 in single precision lands above 112860, in double below.
    panel().setSize (400, 775);
    EXPECT_EQ (browser().getBounds(), juce::Rectangle<int> (2, 4, 396, 387));
}
} // namespace
