/*
 * Types awkward names into the preset panel's Save as and Rename dialogs and checks the files that
 * result, the stored name, the name box, the selection and any alert. Each case gives the typed
 * text, the expected resulting name (null when nothing may change) and the expected alert message.
 * One table of common cases runs against all three suites, and each suite adds its own special
 * cases. Set-up points HOME at a folder inside a temporary one, and tear-down checks that no
 * preset appeared in the working folder or anywhere around that home.
 */
#include "PresetPanelFixture.h"
#include "support/ScopedWorkingFolder.h"

namespace
{
// Names typed into Save as and Rename. Whatever the text, the result is one
// name inside the folder it was typed for, or nothing at all: no file ever
// lands in the working folder, the home folder or beside it, which is where
// the framework takes names beginning with "~" to point.
struct TypedName
{
    const char* typed;
    const char* result; // the name written or renamed to; null when nothing changes
    const char* alert;  // the alert's message, if any
};

// Lets GoogleTest print each case as its typed text in failure output.
void PrintTo (const TypedName& c, std::ostream* os)
{
    *os << '"' << c.typed << '"';
}

class TypedNames : public PresetPanelTest, public ::testing::WithParamInterface<TypedName>
{
protected:
    void SetUp() override
    {
        // The home folder must exist before the base set-up runs with HOME already pointing at it.
        aroundHome.get().getChildFile ("home").createDirectory();
        PresetPanelTest::SetUp();
        openBrowser();
    }

    void TearDown() override
    {
        EXPECT_TRUE (workingFolder.contents().isEmpty());
        // Searches aroundHome recursively, which covers the home folder and everything beside it.
        EXPECT_TRUE (
            aroundHome.get().findChildFiles (juce::File::findFiles, true, "*" + Globals::PresetExtention).isEmpty());
        PresetPanelTest::TearDown();
    }

    // Names of everything directly in the folder, sorted.
    static juce::StringArray namesIn (const juce::File& folder)
    {
        juce::StringArray names;
        for (const auto& f : testing_support::entriesButTheLock (folder, juce::File::findFilesAndDirectories))
            names.add (f.getFileName());
        names.sort (false);
        return names;
    }

    // Sorts a literal list the same way as namesIn, so the two compare regardless of listing
    // order.
    static juce::StringArray sorted (juce::StringArray names)
    {
        names.sort (false);
        return names;
    }

    void expectAlert (const char* title)
    {
        if (GetParam().alert == nullptr)
        {
            EXPECT_TRUE (alerts.empty());
            return;
        }
        // Exactly one alert, with the panel's title and the case's message.
        ASSERT_EQ (alerts.size(), 1u);
        EXPECT_EQ (alerts[0].title, title);
        EXPECT_EQ (alerts[0].message, GetParam().alert);
    }

    testing_support::ScopedWorkingFolder workingFolder;
    testing_support::TemporaryFolder aroundHome;
    // Declared after aroundHome, whose folder its initializer reads; members are built in
    // declaration order.
    testing_support::ScopedEnvironment innerHome{"HOME", aroundHome.get().getChildFile ("home").getFullPathName()};
};

// The typed text is trimmed of spaces and a trailing dot and loses its slashes, while a leading
// "~" stays a plain character of the name: " ~Pad. " becomes "~Pad", and "~/x" becomes "~x".
const TypedName commonCases[] = {
    {"~", "~", nullptr},      {"~Pad", "~Pad", nullptr}, {"~/x", "~x", nullptr},       {"a/b", "ab", nullptr},
    {"Pad ", "Pad", nullptr}, {"Pad.", "Pad", nullptr},  {" ~Pad. ", "~Pad", nullptr},
};

//==============================================================================
using SaveAsTypedNames = TypedNames;

TEST_P (SaveAsTypedNames, WriteOnePresetInTheListedFolder)
{
    writePreset (presets(), "Bass", 1.0f);
    listFolder (presets());
    // Saves into the listed presets folder, which already holds Bass and Default.
    click (panel->saveAsButton);

    panel->saveAsPanel.onSave (GetParam().typed);

    expectAlert ("Save Preset");
    if (GetParam().result == nullptr)
    {
        // Nothing was written: the folder keeps just its two presets.
        EXPECT_EQ (namesIn (presets()), sorted ({"Bass.MorvanePreset", "Default.MorvanePreset"}));
        return;
    }

    const juce::String result (GetParam().result);
    EXPECT_EQ (namesIn (presets()),
               sorted ({"Bass.MorvanePreset", "Default.MorvanePreset", result + ".MorvanePreset"}));
    EXPECT_EQ (panel->currentPresetFile, presetIn (presets(), result));
    EXPECT_EQ (storedName(), result);
    EXPECT_EQ (panel->presetNameBox.getButtonText(), result);

    // The stored name leads back to the same file.
    panel->updatePresetNameBox();
    EXPECT_EQ (panel->currentPresetFile, presetIn (presets(), result));
}

INSTANTIATE_TEST_SUITE_P (Common, SaveAsTypedNames, ::testing::ValuesIn (commonCases));
// "." and ".." leave no name and raise an alert; "bass" matches Bass when case is ignored, so the
// save goes to "bass(2)".
INSTANTIATE_TEST_SUITE_P (Special, SaveAsTypedNames,
                          ::testing::Values (TypedName{"..", nullptr, "Please enter a name."},
                                             TypedName{".", nullptr, "Please enter a name."},
                                             // Names that differ only in letter case are one name.
                                             TypedName{"bass", "bass(2)", nullptr}));

//==============================================================================
using PresetRenameTypedNames = TypedNames;

TEST_P (PresetRenameTypedNames, RenameThePresetInsideItsFolder)
{
    writePreset (presets(), "Bass", 1.0f);
    const auto keys = writePreset (presets(), "Keys", 2.0f);
    const auto keysBytes = bytesOf (keys);
    panel->loadPresetIntoProcessor (keys);
    listFolder (presets());
    // Row 2 has to be Keys, since the renamed file is compared with Keys' bytes below.
    selectRow (2);

    click (panel->renameButton);
    panel->renamePanel.onSave (GetParam().typed);

    expectAlert ("Rename Preset");
    if (GetParam().result == nullptr)
    {
        EXPECT_EQ (namesIn (presets()), sorted ({"Bass.MorvanePreset", "Default.MorvanePreset", "Keys.MorvanePreset"}));
        // A rejected rename leaves the stored name on Keys.
        EXPECT_EQ (storedName(), "Keys");
        return;
    }

    const juce::String result (GetParam().result);
    const auto renamed = presetIn (presets(), result);
    EXPECT_EQ (namesIn (presets()),
               sorted ({"Bass.MorvanePreset", "Default.MorvanePreset", result + ".MorvanePreset"}));
    // The renamed file holds exactly Keys' bytes.
    EXPECT_EQ (bytesOf (renamed), keysBytes);
    EXPECT_EQ (storedName(), result);
    EXPECT_EQ (panel->presetNameBox.getButtonText(), result);
    // The list selection follows the file to its new row.
    EXPECT_EQ (selectedRow(), panel->presetListModel.indexOfFile (renamed));
}

INSTANTIATE_TEST_SUITE_P (Common, PresetRenameTypedNames, ::testing::ValuesIn (commonCases));
// Here "." and ".." change nothing and raise no alert, unlike Save as; "bass" is refused because
// Bass exists when case is ignored.
INSTANTIATE_TEST_SUITE_P (Special, PresetRenameTypedNames,
                          ::testing::Values (TypedName{"..", nullptr, nullptr}, TypedName{".", nullptr, nullptr},
                                             TypedName{"bass", nullptr, "A file with that name already exists."},
                                             // A change of letter case alone renames the preset itself.
                                             TypedName{"KEYS", "KEYS", nullptr}));

//==============================================================================
using FolderRenameTypedNames = TypedNames;

TEST_P (FolderRenameTypedNames, RenameTheFolderInsideItsParent)
{
    const auto drums = presets().getChildFile ("Drums");
    writePreset (drums, "Kick", 1.0f);
    presets().getChildFile ("Keys").createDirectory();
    // Drums becomes both the tree's selected folder and the listed one, so Rename acts on the
    // folder.
    panel->rebuildTree (drums);
    listFolder (drums);

    click (panel->renameButton);
    panel->renamePanel.onSave (GetParam().typed);

    expectAlert ("Rename Folder");
    if (GetParam().result == nullptr)
    {
        EXPECT_EQ (namesIn (presets()), sorted ({"Default.MorvanePreset", "Drums", "Keys"}));
        return;
    }

    const juce::String result (GetParam().result);
    // Joined as text, so the expected path is the result name directly under the presets folder.
    const juce::File renamed (presets().getFullPathName() + "/" + result);
    EXPECT_EQ (namesIn (presets()), sorted ({"Default.MorvanePreset", "Keys", result}));
    EXPECT_TRUE (presetIn (renamed, "Kick").existsAsFile());
    EXPECT_EQ (panel->presetListModel.currentFolder, renamed);
    // Both the list and the tree follow the folder to its new name.
    EXPECT_EQ (selectedFolderInTree(), renamed);
}

INSTANTIATE_TEST_SUITE_P (Common, FolderRenameTypedNames, ::testing::ValuesIn (commonCases));
// "keys" clashes with the Keys folder when case is ignored, while "DRUMS" renames Drums itself.
INSTANTIATE_TEST_SUITE_P (Special, FolderRenameTypedNames,
                          ::testing::Values (TypedName{"..", nullptr, nullptr}, TypedName{".", nullptr, nullptr},
                                             TypedName{"keys", nullptr, "A folder with that name already exists."},
                                             TypedName{"DRUMS", "DRUMS", nullptr}));
} // namespace
