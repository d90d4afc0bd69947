#include "PresetPanelFixture.h"

#include "files/FolderListing.h"
#include "presets/MTreeViewItem.h"
#include "presets/PresetFileTransfer.h"

#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Names of preset files are whatever the file system holds: other programs,
// archives from other systems and users make them. Every one the plug-in
// stores, as a favourite or as the current preset of a state, reads back as
// it was; one that no XML text can carry is left out alone, and names that
// are not UTF-8 are never handed to the framework at all.
namespace
{
// The bytes as they are, copied whole: the framework's other ways of making
// a string misread some of them.
juce::String rawString (const std::string& bytes)
{
    return juce::String::fromUTF8 (bytes.data(), static_cast<int> (bytes.size()));
}

std::string bytesIn (const juce::String& text)
{
    return text.toRawUTF8();
}

struct Name
{
    const char* description;
    std::string name;
    bool readsBack;
};

// Names that are UTF-8, as any listing hands them on.
const Name listedNames[] = {
    {"accents, euro sign, emoji", "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", true},
    {"quotes, ampersand, angles", "Pad & \"Lead\" <1>", true},
    {"tab", "Tab\there", true},
    {"line break", "Line\nBreak", true},
    {"control character", "Bell\x07", false},
    {"character that is no character", "Odd \xef\xbf\xbe", false},
};

class StoredNames : public PresetPanelTest
{
protected:
    juce::File presetNamed (const std::string& name) { return writePreset (presets(), rawString (name), 5.0f); }

    // A preset file under a name that may not be UTF-8, made as the system
    // makes it, and the framework's file for its path.
    juce::File rawPreset (const std::string& name)
    {
        const auto fileName = name + ".MorvanePreset";
        EXPECT_TRUE (makeRaw (presets(), fileName, false));
        return juce::File (rawString (bytesIn (presets().getFullPathName()) + "/" + fileName));
    }

    // Compared as bytes: the framework's string comparison misreads bytes
    // that are not UTF-8.
    static void expectSameBytes (const juce::StringArray& actual, const juce::StringArray& expected)
    {
        ASSERT_EQ (actual.size(), expected.size()) << actual.joinIntoString ("|");
        for (int i = 0; i < expected.size(); ++i)
            EXPECT_EQ (bytesIn (actual[i]), bytesIn (expected[i])) << i;
    }

    // A file or folder made by the system alone, its name never a string of
    // the framework's.
    bool makeRaw (const juce::File& folder, const std::string& name, bool asFolder)
    {
        const auto path = bytesIn (folder.getFullPathName()) + "/" + name;
        if (asFolder)
            return ::mkdir (path.c_str(), 0755) == 0;

        const auto state = testing_support::stateOf (*processor);
        const auto descriptor = ::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        const bool written =
            descriptor >= 0 && ::write (descriptor, state.getData(), state.getSize()) == (ssize_t)state.getSize();
        if (descriptor >= 0)
            ::close (descriptor);
        return written;
    }
};

// A favourite's line break split it in two, and the framework's writer ended
// the whole stored value at some characters.
TEST_F (StoredNames, EveryFavouriteThatCanBeStoredReadsBackAndCostsNoOther)
{
    juce::StringArray starred, expected, memoryOnly;
    const auto star = [&] (const std::string& name, bool readsBack)
    {
        const auto file = presetNamed (name);
        panel->presetListModel.setFavorite (file);
        starred.add (file.getFullPathName());
        (readsBack ? expected : memoryOnly).add (file.getFullPathName());
    };

    for (const auto& name : listedNames)
        star (name.name, name.readsBack && name.name.find ('\n') == std::string::npos);
    star ("Return\rHere", false);
    star ("Last", true);

    expectSameBytes (panel->presetListModel.favoritePaths, starred);

    MPresetManager other (*processor);
    expectSameBytes (other.presetListModel.favoritePaths, expected);

    // Those no file can hold stay starred here for as long as the browser
    // lives, through the stars that follow.
    const auto later = presetNamed ("Later");
    panel->presetListModel.setFavorite (later);
    auto afterAnotherStar = expected;
    afterAnotherStar.addArray (memoryOnly);
    afterAnotherStar.add (later.getFullPathName());
    expectSameBytes (panel->presetListModel.favoritePaths, afterAnotherStar);
}

TEST_F (StoredNames, AFavouritesFileWithAByteOrderMarkIsReadAndKeepsStars)
{
    const auto bass = presetNamed ("Bass");
    const auto lead = presetNamed ("Lead");
    const auto settings = configFolder.get().getChildFile ("Kestrune").getChildFile ("Morvane_Presets.settings");
    const auto text = std::string ("\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE "
                                   "name=\"favoritePresets\" val=\"") +
                      bytesIn (bass.getFullPathName()) + "\"/>\n</PROPERTIES>\n";
    ASSERT_TRUE (settings.getParentDirectory().createDirectory());
    ASSERT_TRUE (settings.replaceWithData (text.data(), text.size()));

    makePanel();
    EXPECT_EQ (panel->presetListModel.favoritePaths, juce::StringArray (bass.getFullPathName()));
    panel->presetListModel.setFavorite (lead);

    makePanel();
    EXPECT_EQ (panel->presetListModel.favoritePaths,
               juce::StringArray (bass.getFullPathName(), lead.getFullPathName()));
}

// A host saves the session after a preset was loaded: the state names the
// preset, and must restore every parameter whatever that name is. (A name
// with bytes the framework keeps as they are, such as an encoded surrogate,
// once made the whole state unreadable.)
TEST_F (StoredNames, ASessionRestoresItsParametersWhateverPresetWasLoaded)
{
    auto names = std::vector<Name> (std::begin (listedNames), std::end (listedNames));
    names.push_back ({"encoded surrogate", "Old \xed\xa0\x80 Java", false});

    for (const auto& [description, name, readsBack] : names)
    {
        SCOPED_TRACE (description);
        const auto file = rawPreset (name);
        ASSERT_TRUE (file.existsAsFile());
        panel->loadPresetIntoProcessor (file);
        testing_support::setRealValue (*processor, pAttackSldr, 12.5f);
        const auto session = testing_support::stateOf (*processor);

        PluginProcessor restored;
        testing_support::restore (restored, session);
        EXPECT_EQ (testing_support::realValue (restored, pAttackSldr), 12.5f);
        const auto storedName = restored.getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString();
        EXPECT_EQ (bytesIn (storedName), readsBack ? name : "Invalid Tree!!");

        // The restored session saves a state that restores to itself.
        const auto saved = testing_support::stateOf (restored);
        testing_support::restore (restored, saved);
        EXPECT_EQ (testing_support::stateOf (restored), saved);
    }
}

// A Windows-1252 euro sign or a Latin-1 accent from an unpacked archive: the
// framework's listing would write past a string's memory for the first. Such
// a name is left out of every list, and costs nothing else.
TEST_F (StoredNames, NamesThatAreNotUtf8AreLeftOutAndCostNothingElse)
{
    const std::string foreign[] = {"Price \x80 10", "Voil\xe0", "Caf\xe9", "Nul \xc0\x80", "Cut \xe2\x82"};
    const auto bass = presetNamed ("Bass");
    for (const auto& name : foreign)
    {
        ASSERT_TRUE (makeRaw (presets(), name + ".MorvanePreset", false));
        ASSERT_TRUE (makeRaw (presets(), name + " Pads", true));
    }
    const auto pads = presets().getChildFile ("Pads");
    ASSERT_TRUE (writePreset (pads, "Kick", 2.0f).existsAsFile());
    ASSERT_TRUE (makeRaw (pads, "Snare \x80.MorvanePreset", false));

    PluginProcessor started; // lists the top of the folder
    makePanel();
    EXPECT_EQ (rowNames(), juce::StringArray ("Default", "Bass"));
    panel->rebuildTree ({});
    auto* presetsItem = MPresetManager::findItemForDir (panel->treeRoot, presets());
    ASSERT_NE (presetsItem, nullptr);
    ASSERT_EQ (presetsItem->getNumSubItems(), 1);
    EXPECT_EQ (static_cast<MTreeViewItem*> (presetsItem->getSubItem (0))->folder, pads);

    panel->presetListModel.setFavorite (bass);
    makePanel();
    EXPECT_EQ (panel->presetListModel.favoritePaths, juce::StringArray (bass.getFullPathName()));

    // A copy would be short of the name: none is made. A delete takes it.
    EXPECT_FALSE (PresetFileTransfer::copyFolder (pads, presets().getChildFile ("Copy")));
    EXPECT_FALSE (presets().getChildFile ("Copy").exists());
    EXPECT_TRUE (FolderListing::deleteRecursively (pads));
    EXPECT_FALSE (pads.exists());
}
} // namespace
