/*
 * Checks that favourite stars and the stored name of the current preset hold when two browsers or
 * two processes change them together, when presets or folders are moved or copied by a drop, and
 * when the favourites file cannot be written for a while. The FavouritesKept fixture works on the
 * panel from PresetPanelTest and drives a tree row's acceptance and drop the way the tree does,
 * with shift set for copies. The FavouritesNotYetStored suite blocks the file in one of three ways
 * and compares what the browser shows with what the file holds.
 */
#include "PresetPanelFixture.h"

#include "presets/FavoritesFile.h"
#include "support/ChildProcessCheck.h"
#include "support/StoppedLockHolder.h"
#include "support/WithoutRootRights.h"

#include <functional>
#include <memory>
#include <string>

#include <sys/stat.h>

namespace
{
// Favourites and the current preset's name are kept across browsers and
// follow the presets they name when those move.
class FavouritesKept : public PresetPanelTest
{
protected:
    // Runs the message loop for 300 milliseconds, so work that was posted for later, such as a
    // put-off save or a tree refresh, has happened before the checks.
    static void runMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (300); }

    // A drop of the description onto the folder's row, as the tree makes it.
    void dropOnto (const juce::File& folder, const juce::var& description, bool shift = false)
    {
        // An ASSERT in a void helper returns from the helper only, so the test goes on after a
        // failed lookup here.
        auto* item = MPresetManager::findItemForDir (panel->treeRoot, folder);
        ASSERT_NE (item, nullptr);
        // The drop reads the modifiers as it happens: shift makes it a copy and no shift makes it
        // a move. The earlier value is put back afterwards so that later drops see it.
        const auto previous = juce::ModifierKeys::currentModifiers;
        juce::ModifierKeys::currentModifiers = shift ? juce::ModifierKeys::shiftModifier : 0;
        // Acceptance is asked first, as the tree would ask it, so a drop the row refuses fails the
        // test instead of being forced through.
        ASSERT_TRUE (item->isInterestedInDragSource ({description, &panel->presetTree, {}}));
        item->itemDropped ({description, &panel->presetTree, {}}, 0);
        juce::ModifierKeys::currentModifiers = previous;
    }

    // A "files" description carries its paths as an array, here holding one full path; the var
    // owns the DynamicObject through its reference count.
    static juce::var presetsDescription (const juce::File& file)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("kind", "files");
        o->setProperty ("paths", juce::Array<juce::var> (file.getFullPathName()));
        return juce::var (o);
    }

    // A "dir" description carries a single "path" string, not an array.
    static juce::var folderDescription (const juce::File& folder)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("kind", "dir");
        o->setProperty ("path", folder.getFullPathName());
        return juce::var (o);
    }

    // The stars are read through a panel made anew by makePanel, so they show what was stored
    // rather than what the earlier panel held in memory; panel is the new one after this call.
    juce::StringArray storedFavourites()
    {
        makePanel();
        return panel->presetListModel.favoritePaths;
    }

    // Neither folder is made here: each test makes the ones it needs.
    const juce::File drums = presets().getChildFile ("Drums");
    const juce::File perc = presets().getChildFile ("Perc");
};

TEST_F (FavouritesKept, TwoBrowsersKeepEachOthersStars)
{
    const auto a = writePreset (presets(), "A", 1.0f);
    const auto b = writePreset (presets(), "B", 1.0f);
    const auto c = writePreset (presets(), "C", 1.0f);
    const auto d = writePreset (presets(), "D", 1.0f);
    // A second processor and browser in the same process, working on the same stored favourites.
    PluginProcessor otherProcessor;
    auto other = std::make_unique<MPresetManager> (otherProcessor);

    // Each change is made on the list as it stands at that moment: a; a, b; a, b, c; then b, c
    // once the other browser clears a; and b, c, d at the end.
    panel->presetListModel.setFavorite (a);
    other->presetListModel.setFavorite (b);
    panel->presetListModel.setFavorite (c);
    other->presetListModel.clearFavorite (a);
    panel->presetListModel.setFavorite (d);
    // Runs the posted work while both browsers still exist, before the other one is destroyed.
    runMessages(); // no save that was put off may bring back an old list
    other.reset();

    const juce::StringArray expected{b.getFullPathName(), c.getFullPathName(), d.getFullPathName()};
    EXPECT_EQ (panel->presetListModel.favoritePaths, expected);
    EXPECT_EQ (storedFavourites(), expected);
}

// The browser of another process (a standalone beside a host, say) stars
// presets while this one does: each star is made on the favourites as stored
// at that moment, so neither loses the other's.
TEST_F (FavouritesKept, TwoProcessesKeepEachOthersStars)
{
    // The child process uses the same file, so both processes write one favourites list.
    const auto settings = panel->presetListModel.favoritesFile;
    // 150 stars on each side, so 300 paths must be stored at the end.
    constexpr int stars = 150;
    const auto presetOf = [this] (const juce::String& whose, int i)
    { return presetIn (presets(), whose + juce::String (i)); };

    // The lambda runs in a child process with its own MListBoxModel on the same file, starring its
    // presets while this process stars its own.
    testing_support::ChildProcessCheck otherBrowser (
        [&]
        {
            MListBoxModel other;
            other.useFavoritesFile (settings);
            for (int i = 0; i < stars; ++i)
                other.setFavorite (presetOf ("Theirs", i));
            return std::string();
        },
        120);
    ASSERT_TRUE (otherBrowser.started());

    // These stars are made while the child is making its own, so the two write the file at the
    // same time.
    for (int i = 0; i < stars; ++i)
        panel->presetListModel.setFavorite (presetOf ("Ours", i));

    const auto result = otherBrowser.wait();
    EXPECT_TRUE (result.finished) << result.report;
    const auto stored =
        MListBoxModel::parseFavoritePaths (FavoritesFile::read (settings, "favoritePresets").value_or (""), false);
    // A size of 300 together with each of the 300 paths being present means no star was lost and
    // nothing else was stored.
    EXPECT_EQ (stored.size(), 2 * stars);
    for (int i = 0; i < stars; ++i)
        for (const auto* whose : {"Ours", "Theirs"})
            EXPECT_TRUE (stored.contains (presetOf (whose, i).getFullPathName())) << whose << i;
}

// Kick is starred and loaded as the current preset; the tree is rebuilt so that the Perc row
// exists for the drop.
TEST_F (FavouritesKept, AMovedFavouriteKeepsItsStarAndItsName)
{
    const auto kick = writePreset (drums, "Kick", 1.0f);
    perc.createDirectory();
    panel->presetListModel.setFavorite (kick);
    panel->loadPresetIntoProcessor (kick);
    panel->rebuildTree ({});

    // No shift, so the preset is moved.
    dropOnto (perc, presetsDescription (kick));

    const auto moved = presetIn (perc, "Kick");
    ASSERT_TRUE (moved.existsAsFile());
    EXPECT_EQ (panel->presetListModel.favoritePaths, juce::StringArray (moved.getFullPathName()));
    // The stored name is relative to the presets folder and has no extension.
    EXPECT_EQ (storedName(), "Perc/Kick");
    EXPECT_EQ (panel->currentPresetFile, moved);
    EXPECT_EQ (storedFavourites(), juce::StringArray (moved.getFullPathName()));
}

// Kick lies two levels down, inside the folder that is dropped; Bass sits outside it and must keep
// its path.
TEST_F (FavouritesKept, AMovedFolderTakesItsStarsAndTheCurrentNameAlong)
{
    const auto kick = writePreset (drums.getChildFile ("Old"), "Kick", 1.0f);
    const auto bass = writePreset (presets(), "Bass", 1.0f);
    perc.createDirectory();
    panel->presetListModel.setFavorite (kick);
    panel->presetListModel.setFavorite (bass);
    panel->loadPresetIntoProcessor (kick);
    panel->rebuildTree ({});

    dropOnto (perc, folderDescription (drums));

    const auto moved = presetIn (perc.getChildFile ("Drums").getChildFile ("Old"), "Kick");
    ASSERT_TRUE (moved.existsAsFile());
    // The order is kept: the moved Kick stays first and Bass second.
    const juce::StringArray expected{moved.getFullPathName(), bass.getFullPathName()};
    EXPECT_EQ (panel->presetListModel.favoritePaths, expected);
    EXPECT_EQ (storedName(), "Perc/Drums/Old/Kick");
    EXPECT_EQ (storedFavourites(), expected);
}

TEST_F (FavouritesKept, CopiesLeaveStarsAndNameWithTheOriginal)
{
    const auto kick = writePreset (drums, "Kick", 1.0f);
    perc.createDirectory();
    panel->presetListModel.setFavorite (kick);
    panel->loadPresetIntoProcessor (kick);
    panel->rebuildTree ({});

    // Both drops are shift drops, that is copies: first the preset, which gives Perc/Kick, then
    // the folder, which gives Perc/Drums/Kick.
    dropOnto (perc, presetsDescription (kick), true);
    dropOnto (perc, folderDescription (drums), true);

    EXPECT_TRUE (presetIn (perc, "Kick").existsAsFile());
    EXPECT_TRUE (presetIn (perc.getChildFile ("Drums"), "Kick").existsAsFile());
    EXPECT_EQ (panel->presetListModel.favoritePaths, juce::StringArray (kick.getFullPathName()));
    EXPECT_EQ (storedName(), "Drums/Kick");
}

//==============================================================================
// A star or an un-star that could not be stored stays in the browser; the
// next change that can be stored, or the browser's closing, stores it over
// what the file holds then, and what other browsers stored meanwhile stays.
// Before, the next change read the file again and the star was gone.
struct UnstorableCause
{
    // Printed by PrintTo and used as the name of each instance in INSTANTIATE_TEST_SUITE_P.
    const char* name;
    // Keeps changes from being stored in the file; what it returns lets them
    // be stored again.
    std::function<std::function<void()> (const juce::File& file)> block;
};

void PrintTo (const UnstorableCause& cause, std::ostream* os)
{
    *os << cause.name;
}

// Mode 0444 stops writes only for a user without root rights, which is why the test that uses this
// cause runs as such a user; unblocking gives 0644 back.
const UnstorableCause readOnly{"readOnly", [] (const juce::File& file)
                               {
                                   const auto path = file.getFullPathName().toStdString();
                                   ::chmod (path.c_str(), 0444);
                                   return std::function<void()> ([path] { ::chmod (path.c_str(), 0644); });
                               }};

// Held past the wait by another process that is stopped (a host in a
// debugger, say), then let go.
const UnstorableCause lockedElsewhere{"lockHeldByAStoppedProcess", [] (const juce::File& file)
                                      {
                                          // The lock is taken on the file's folder. It is held
                                          // through a shared_ptr so the returned std::function can
                                          // be copied, and the holder lives as long as that
                                          // function does.
                                          auto holder = std::make_shared<testing_support::StoppedLockHolder> (
                                              file.getParentDirectory());
                                          return std::function<void()> ([holder] { holder->resumeAndWait(); });
                                      }};

// Something the reader refuses, then put right by hand.
const UnstorableCause refusedByTheReader{
    "refusedByTheReader", [] (const juce::File& file)
    {
        // Puts a DOCTYPE in front of the PROPERTIES element. The original text is captured so that
        // unblocking writes it back exactly.
        const auto text = file.loadFileAsString();
        file.replaceWithText (text.replace ("<PROPERTIES>", "<!DOCTYPE PROPERTIES><PROPERTIES>"));
        return std::function<void()> ([file, text] { file.replaceWithText (text); });
    }};

juce::StringArray storedLines (const juce::File& file)
{
    // If the file cannot be read, the result is one line that matches none of the expected lists.
    return juce::StringArray::fromLines (FavoritesFile::read (file, "favoritePresets").value_or ("<unreadable>"));
}

juce::String favourite (const char* name)
{
    // These paths are never made on disk; only the strings are stored.
    return "/presets/" + juce::String (name) + ".MorvanePreset";
}

class FavouritesNotYetStored : public ::testing::TestWithParam<UnstorableCause>
{
protected:
    testing_support::TemporaryFolder folder;
    const juce::File file = folder.get().getChildFile ("Morvane_Presets.settings");
};

// Run as a user without root rights, for whom a read-only file is one.
TEST_P (FavouritesNotYetStored, AreStoredWithTheNextChangeBesideAnotherBrowsersChanges)
{
    const auto user = testing_support::unprivilegedUser();
    if (!user.has_value())
        GTEST_SKIP() << "no user without root rights to run as";
    const auto folderPath = folder.get().getFullPathName().toStdString();
    // The folder is handed to that user so the run can write the file and anything it makes beside
    // it.
    ASSERT_EQ (::chown (folderPath.c_str(), user->uid, user->gid), 0);
    ASSERT_EQ (::chmod (folderPath.c_str(), 0755), 0);

    // Failures are gathered into a string that is returned as the run's report, and that report
    // must be empty.
    const auto run = testing_support::runWithoutRootRights (
        [this]
        {
            std::string failures;
            const auto expect =
                [&failures] (const juce::StringArray& actual, const juce::StringArray& expected, const char* what)
            {
                if (actual != expected)
                    failures += std::string (what) + ": " + actual.joinIntoString (" | ").toStdString() + "; ";
            };

            MListBoxModel ours;
            ours.useFavoritesFile (file);
            ours.setFavorite (juce::File (favourite ("Keep")));
            ours.setFavorite (juce::File (favourite ("Drop")));
            // Trace: Keep and Drop are stored. While the file is blocked, Other is starred and
            // Drop un-starred, so the browser shows Keep, Other but the file keeps Keep, Drop,
            // because unblocking alone stores nothing.
            expect (storedLines (file), {favourite ("Keep"), favourite ("Drop")}, "stored at first");

            const auto unblock = GetParam().block (file);
            ours.setFavorite (juce::File (favourite ("Other")));
            ours.clearFavorite (juce::File (favourite ("Drop")));
            expect (ours.favoritePaths, {favourite ("Keep"), favourite ("Other")}, "shown while blocked");
            unblock();
            expect (storedLines (file), {favourite ("Keep"), favourite ("Drop")}, "stored while blocked");

            // Another browser's star and un-star, then this one's next star.
            MListBoxModel theirs;
            // The other browser reads Keep, Drop, stars Theirs and clears Keep, which leaves Drop,
            // Theirs in the file. The next star here applies this browser's pending changes over
            // that (Drop out, Other in) and adds Move, which gives Theirs, Other, Move.
            theirs.useFavoritesFile (file);
            theirs.setFavorite (juce::File (favourite ("Theirs")));
            theirs.clearFavorite (juce::File (favourite ("Keep")));
            ours.setFavorite (juce::File (favourite ("Move")));

            const juce::StringArray expected{favourite ("Theirs"), favourite ("Other"), favourite ("Move")};
            expect (ours.favoritePaths, expected, "shown at last");
            expect (storedLines (file), expected, "stored at last");
            return failures;
        });
    // The run is skipped when the process could not switch to that user.
    if (!run.ran)
        GTEST_SKIP() << run.report;
    EXPECT_EQ (run.report, "");
}

// The third argument names each instance after its cause.
INSTANTIATE_TEST_SUITE_P (Causes, FavouritesNotYetStored,
                          ::testing::Values (readOnly, lockedElsewhere, refusedByTheReader),
                          [] (const auto& info) { return std::string (info.param.name); });

// Nothing follows the star that could not be stored: the browser stores it
// as it closes, beside another browser's star made meanwhile.
TEST_F (FavouritesKept, AStarNotYetStoredIsStoredWhenTheBrowserCloses)
{
    // readOnly is left out: this test does not run under runWithoutRootRights.
    for (const auto& cause : {lockedElsewhere, refusedByTheReader})
    {
        SCOPED_TRACE (cause.name);
        makePanel();
        const auto file = panel->presetListModel.favoritesFile;
        // Deleting the file and attaching the model to it again makes the list start empty; the
        // ASSERT needs makePanel to have made the file.
        ASSERT_TRUE (file.deleteFile());
        panel->presetListModel.useFavoritesFile (file);
        panel->presetListModel.setFavorite (juce::File (favourite ("Keep")));

        const auto unblock = cause.block (file);
        // Other cannot be stored while the file is blocked.
        panel->presetListModel.setFavorite (juce::File (favourite ("Other")));
        unblock();
        MListBoxModel theirs;
        theirs.useFavoritesFile (file);
        theirs.setFavorite (juce::File (favourite ("Theirs")));
        // The other browser reads Keep, adds Theirs, and stores both; this browser's Other is
        // still only held in memory.
        EXPECT_EQ (storedLines (file), juce::StringArray (favourite ("Keep"), favourite ("Theirs")));

        // Closing the browser stores the pending Other over what the file holds then, so Theirs
        // stays in the list.
        panel.reset();

        EXPECT_EQ (storedLines (file),
                   juce::StringArray (favourite ("Keep"), favourite ("Theirs"), favourite ("Other")));
    }
}
} // namespace
