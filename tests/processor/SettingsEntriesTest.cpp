/*
 * Checks how the processor reads and writes settings entries, which are children of its value tree
 * state with id and value properties. It covers the sentinel text for a missing entry, keys and
 * types matched ignoring case, duplicate keys, integers after a save and restore, and how a new
 * entry is appended. The fixture wraps getEXTRAState and setEXTRAState for the EXTRA type and
 * counts entries by key ignoring case.
 */
#include "support/ProcessorTesting.h"

using namespace testing_support;

namespace
{
class SettingsEntries : public ::testing::Test
{
protected:
    int entriesWithKey (const juce::String& key)
    {
        int count = 0;
        for (const auto& child : processor.valueTreeState.state)
            if (child.getProperty ("id").toString().equalsIgnoreCase (key))
                ++count;
        return count;
    }

    juce::var read (const juce::String& key) { return processor.getEXTRAState (key, Globals::pEXTRATree); }

    void write (const juce::var& value, const juce::String& key)
    {
        processor.setEXTRAState (value, key, Globals::pEXTRATree);
    }

    FreshSharedDocuments documents;
    PluginProcessor processor;
};

TEST_F (SettingsEntries, AMissingEntryReadsAsTheSentinelText)
{
    EXPECT_EQ (read (Globals::pThemeOpt), juce::var ("Invalid Tree!!"));

    // With no child of exactly the asked type, even a stored key is not found.
    ASSERT_EQ (read (Globals::pPresetName).toString(), "Default");
    EXPECT_EQ (processor.getEXTRAState (Globals::pPresetName, "extra").toString(), "Invalid Tree!!");
}

TEST_F (SettingsEntries, KeysAndTypesMatchIgnoringCase)
{
    write (300, "KT_MORVANE_WIDTH");
    // Writes under an upper-case key with a type spelled in another case; both still match when
    // read back.
    processor.setEXTRAState (2, Globals::pThemeBtn.toUpperCase(), "Extra");

    EXPECT_EQ (entriesWithKey (Globals::pWindowWidth), 1);
    EXPECT_EQ (read (Globals::pWindowWidth), juce::var (300));
    EXPECT_EQ (read ("Kt_Morvane_Theme_Btn"), juce::var (2));
    EXPECT_EQ (processor.valueTreeState.state.getChildWithProperty ("id", Globals::pThemeBtn.toUpperCase()).getType(),
               juce::Identifier ("Extra"));
}

TEST_F (SettingsEntries, DuplicatesAreAllWrittenAndTheFirstIsRead)
{
    juce::ValueTree older (Globals::pEXTRATree);
    older.setProperty ("id", "KT_MORVANE_REDDOTSTATE", nullptr);
    older.setProperty ("value", 0, nullptr);
    processor.valueTreeState.state.addChild (older, 0, nullptr);
    // Puts another entry between the duplicates, so both must be found by scanning rather than by
    // position.
    write (5, "kt_morvane_reddotstate_other"); // another key in between
    juce::ValueTree newer (Globals::pEXTRATree);
    newer.setProperty ("id", Globals::pRedDotState, nullptr);
    newer.setProperty ("value", 7, nullptr);
    processor.valueTreeState.state.appendChild (newer, nullptr);

    // The first matching child, the older one at index 0, is the one read.
    EXPECT_EQ (read (Globals::pRedDotState), juce::var (0));

    // A write updates every matching entry and adds none.
    write (1, Globals::pRedDotState);
    EXPECT_EQ (older.getProperty ("value"), juce::var (1));
    EXPECT_EQ (newer.getProperty ("value"), juce::var (1));
    EXPECT_EQ (entriesWithKey (Globals::pRedDotState), 2);
}

TEST_F (SettingsEntries, IntegersComeBackAsTextAfterARestore)
{
    write (2, Globals::pThemeBtn);
    ASSERT_TRUE (read (Globals::pThemeBtn).isInt());
    EXPECT_EQ (static_cast<int> (read (Globals::pThemeBtn)), 2);

    // After a save and restore, the integer comes back as text, since the stored XML attribute
    // carries no type.
    restore (processor, stateOf (processor));

    EXPECT_TRUE (read (Globals::pThemeBtn).isString());
    EXPECT_EQ (read (Globals::pThemeBtn).toString(), "2");
}

TEST_F (SettingsEntries, NewEntriesAreAppendedThroughTheUndoManagerWithIdBeforeValue)
{
    processor.undoManager.clearUndoHistory();
    write ("hello", "kt_morvane_new_key");

    EXPECT_TRUE (processor.undoManager.canUndo());
    const auto& root = processor.valueTreeState.state;
    EXPECT_EQ (root.getChild (root.getNumChildren() - 1).getProperty ("id").toString(), "kt_morvane_new_key");
    // The new entry is serialised with id before value and ends the state, because it was appended
    // last.
    EXPECT_TRUE (
        xmlTextOf (stateOf (processor)).endsWith ("<EXTRA id=\"kt_morvane_new_key\" value=\"hello\"/></MRVN>"));
}
} // namespace
