/*
 * Checks the pure naming rules of the preset browser against files on disk. Typed names are
 * cleaned into one legal file name, and preset files map to stored names relative to the presets
 * folder. Stored names map back to files that never leave that folder. Clashes with existing files
 * or folders are found in any letter case, and free names are picked for new folders and Save As.
 * Tests that touch the disk each work in their own temporary folder.
 */
#include <gtest/gtest.h>

#include "presets/PresetNaming.h"
#include "processor/Globals.h"
#include "support/ProcessorTesting.h"

namespace
{
// Joined as text: the framework's child look-up takes a name beginning with
// "~" as a path from the home folder.
juce::File presetIn (const juce::File& folder, const juce::String& name)
{
    // The name gets Globals::PresetExtention appended, which is ".MorvanePreset" (14 characters)
    // as the look-ups further down show.
    return juce::File (folder.getFullPathName() + "/" + name + Globals::PresetExtention);
}

// One typed name and the legal name it must become.
struct LegalNameCase
{
    const char* typed;
    const char* legal;
};

// Lets gtest print a failing case as its quoted input instead of raw bytes.
void PrintTo (const LegalNameCase& c, std::ostream* os)
{
    *os << '"' << c.typed << '"';
}

class LegalPresetNames : public ::testing::TestWithParam<LegalNameCase>
{
};

TEST_P (LegalPresetNames, TypedNamesBecomeOneFileNameInsideTheFolder)
{
    EXPECT_EQ (PresetNaming::makeLegalName (GetParam().typed), juce::String (GetParam().legal));
}

// Spaces and dots are stripped from both ends, repeatedly, so ". . x" gives "x". Colons, slashes
// and backslashes are dropped, and inner dots survive ("Vocal 1.5"). Input made only of blanks or
// dots gives the empty string.
INSTANTIATE_TEST_SUITE_P (Cases, LegalPresetNames,
                          ::testing::Values (LegalNameCase{"Lead", "Lead"}, LegalNameCase{"   Lead.. ", "Lead"},
                                             LegalNameCase{"Lead: x", "Lead x"},
                                             LegalNameCase{"Vocal 1.5", "Vocal 1.5"}, LegalNameCase{"   ", ""},
                                             LegalNameCase{"..", ""}, LegalNameCase{"../../etc", "etc"},
                                             LegalNameCase{"a/b\\c", "abc"}, LegalNameCase{".hidden", "hidden"},
                                             LegalNameCase{". . x", "x"}, LegalNameCase{"Bass(2)", "Bass(2)"}));

// A stored name is the file's path below the presets folder, with '/' between folders and the
// extension cut off.
TEST (StoredPresetNames, PathBelowThePresetsFolderWithoutExtension)
{
    const testing_support::TemporaryFolder root;
    const auto presets = root.get().getChildFile ("Presets");

    EXPECT_EQ (PresetNaming::storedNameFor (presetIn (presets, "Bass"), presets), "Bass");
    EXPECT_EQ (PresetNaming::storedNameFor (presetIn (presets.getChildFile ("Drums"), "Kick"), presets), "Drums/Kick");
    // The presets folder itself lies below nothing, so its stored name is empty.
    EXPECT_EQ (PresetNaming::storedNameFor (presets, presets), "");
    // The extension's length comes off whatever the file is called.
    EXPECT_EQ (PresetNaming::storedNameFor (presets.getChildFile ("Lead.txt"), presets), "");
    // The name is 16 characters and the extension is 14, so 16 - 14 leaves "AB". "Lead.txt" is
    // only 8 characters, which is shorter than the extension, so it gives "".
    EXPECT_EQ (PresetNaming::storedNameFor (presets.getChildFile ("ABCDEFGHIJKLMNOP"), presets), "AB");
}

// Parent steps, absolute paths and "~" never lead out of the presets folder. "..", "/" and leading
// folders that would climb out are dropped, while "~" stays a literal name, even as a folder
// ("~/Pad"). The look-up's sentinel text maps to a file like any other name.
TEST (StoredPresetNames, NamesLeadToTheirFileAndNeverOutOfThePresetsFolder)
{
    const testing_support::TemporaryFolder root;
    const auto presets = root.get().getChildFile ("Presets");

    const std::pair<const char*, juce::File> cases[] = {
        {"Bass", presetIn (presets, "Bass")},
        {"Drums/Kick", presetIn (presets.getChildFile ("Drums"), "Kick")},
        {"Invalid Tree!!", presetIn (presets, "Invalid Tree!!")},
        {"../../outside", presetIn (presets, "outside")},
        {"/etc/passwd", presetIn (presets, "passwd")},
        {"Drums/../../x", presetIn (presets, "x")},
        {"~Pad", presetIn (presets, "~Pad")},
        {"~", presetIn (presets, "~")},
        {"~/Pad", presetIn (juce::File (presets.getFullPathName() + "/~"), "Pad")},
        {"Drums/~Kick", presetIn (presets.getChildFile ("Drums"), "~Kick")},
    };

    // Each stored name is streamed into the failure message, so a failing case shows which input
    // it was.
    for (const auto& [stored, expected] : cases)
        EXPECT_EQ (PresetNaming::fileForStoredName (stored, presets), expected) << stored;
}

TEST (StoredPresetNames, RoundTripThroughTheStoredName)
{
    const testing_support::TemporaryFolder root;
    const auto presets = root.get().getChildFile ("Presets");
    // The name has an inner dot and sits two folders deep, so the round trip must keep both the
    // dot and the folders.
    const auto kick = presetIn (presets.getChildFile ("Drums").getChildFile ("Old"), "Kick 1.5");

    EXPECT_EQ (PresetNaming::fileForStoredName (PresetNaming::storedNameFor (kick, presets), presets), kick);
}

// A name counts only as exactly one path component. Anything with a slash, ".", "..", the empty
// string or an absolute path gives an empty File. "~", "..." and a trailing space are accepted as
// they are.
TEST (ChildNames, OnlyOnePathComponentNamesAChildOfTheFolder)
{
    const testing_support::TemporaryFolder root;
    const auto& folder = root.get();
    // Built by text, like presetIn, so "~" is not read as the home folder.
    const auto inside = [&] (const char* name) { return juce::File (folder.getFullPathName() + "/" + name); };

    const std::pair<const char*, juce::File> cases[] = {
        {"Pad", inside ("Pad")},
        {"~", inside ("~")},
        {"~Pad", inside ("~Pad")},
        {"Pad ", inside ("Pad ")},
        {"...", inside ("...")},
        {"~/x", {}},
        {"a/b", {}},
        {"..", {}},
        {".", {}},
        {"", {}},
        {"/etc", {}},
    };

    for (const auto& [name, expected] : cases)
        EXPECT_EQ (PresetNaming::childOf (folder, name), expected) << name;
    // With no folder there is no child, whatever the name.
    EXPECT_EQ (PresetNaming::childOf ({}, "Pad"), juce::File());
}

TEST (ChildNames, ANameIsTakenByAnyOtherItemOfThatNameInAnyLetterCase)
{
    const testing_support::TemporaryFolder root;
    const auto& folder = root.get();
    const auto bass = presetIn (folder, "Bass");
    // The clash check reads the disk, so the file and folder must really exist.
    bass.replaceWithText ("x");
    folder.getChildFile ("Drums").createDirectory();

    EXPECT_EQ (PresetNaming::otherItemNamed (folder, "Bass.MorvanePreset"), bass);
    EXPECT_EQ (PresetNaming::otherItemNamed (folder, "BASS.morvanepreset"), bass);
    EXPECT_EQ (PresetNaming::otherItemNamed (folder, "drums"), folder.getChildFile ("Drums"));
    EXPECT_EQ (PresetNaming::otherItemNamed (folder, "Keys.MorvanePreset"), juce::File());
    // The item itself does not take its own name, in any case.
    EXPECT_EQ (PresetNaming::otherItemNamed (folder, "bass.MorvanePreset", bass), juce::File());
    // A name that is not a single component never matches anything.
    EXPECT_EQ (PresetNaming::otherItemNamed (folder, "a/b"), juce::File());
}

TEST (NewFolderNames, FirstFreeNumberedName)
{
    const testing_support::TemporaryFolder root;
    const auto& parent = root.get();

    // The first candidate has no number. After that, numbering starts at 2 with a space before the
    // bracket.
    EXPECT_EQ (PresetNaming::freeNewFolderName (parent), parent.getChildFile ("New Folder"));
    parent.getChildFile ("New Folder").createDirectory();
    EXPECT_EQ (PresetNaming::freeNewFolderName (parent), parent.getChildFile ("New Folder (2)"));
    // A file of that name counts as taken too, in any letter case.
    parent.getChildFile ("new folder (2)").replaceWithText ("x");
    EXPECT_EQ (PresetNaming::freeNewFolderName (parent), parent.getChildFile ("New Folder (3)"));
}

// Save As keeps a free name as it is. A taken name gets "(n)" with no space before it, starting at
// 2.
TEST (SaveAsTargets, FreeNamesCountInBracketsAndTheExtensionReplacesTheLastDot)
{
    const testing_support::TemporaryFolder root;
    const auto& folder = root.get();
    presetIn (folder, "Bass").replaceWithText ("x");

    EXPECT_EQ (PresetNaming::saveAsTarget (folder, "Lead"), presetIn (folder, "Lead"));
    // The extension replaces everything after the last dot, so "Vocal 1.5" is saved as "Vocal
    // 1.MorvanePreset".
    EXPECT_EQ (PresetNaming::saveAsTarget (folder, "Vocal 1.5"), presetIn (folder, "Vocal 1"));
    EXPECT_EQ (PresetNaming::saveAsTarget (folder, "Bass"), presetIn (folder, "Bass(2)"));

    presetIn (folder, "Bass(2)").replaceWithText ("x");
    // A name that already ends in "(2)" is counted on to "(3)", not given a second bracket.
    EXPECT_EQ (PresetNaming::saveAsTarget (folder, "Bass(2)"), presetIn (folder, "Bass(3)"));

    // Names differing only in letter case are taken as well.
    EXPECT_EQ (PresetNaming::saveAsTarget (folder, "BASS"), presetIn (folder, "BASS(3)"));
    // "~" is written into the folder literally, not into the home folder.
    EXPECT_EQ (PresetNaming::saveAsTarget (folder, "~"), presetIn (folder, "~"));

    // A folder of that name is not replaced by a numbered name: the write fails instead.
    presetIn (folder, "Pad").createDirectory();
    EXPECT_EQ (PresetNaming::saveAsTarget (folder, "Pad"), presetIn (folder, "Pad"));
}

TEST (RenameTargets, OnlyTheItemItselfCountsAsTheSameItem)
{
    const testing_support::TemporaryFolder root;
    const auto a = presetIn (root.get(), "A");
    const auto b = presetIn (root.get(), "B");
    a.replaceWithText ("a");

    // A separate File built from the same path text still counts as the same item.
    EXPECT_TRUE (PresetNaming::isSameItem (a, juce::File (a.getFullPathName())));
    // When B is missing, A is not taken as the same item.
    EXPECT_FALSE (PresetNaming::isSameItem (a, b)); // missing
    b.replaceWithText ("b");
    EXPECT_FALSE (PresetNaming::isSameItem (a, b));
}

TEST (DefaultPresetTest, NameWithoutExtensionIgnoringCase)
{
    // The name without its extension is compared with "Default" ignoring letter case. Any other
    // text, such as " 2", breaks the match.
    EXPECT_TRUE (PresetNaming::isDefaultPreset (juce::File ("/p/Default.MorvanePreset")));
    EXPECT_TRUE (PresetNaming::isDefaultPreset (juce::File ("/p/dEFAULT.MorvanePreset")));
    EXPECT_FALSE (PresetNaming::isDefaultPreset (juce::File ("/p/Default 2.MorvanePreset")));
}
} // namespace
