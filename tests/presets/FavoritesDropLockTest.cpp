#include "DragDropFixture.h"

#include "files/AdvisoryLock.h"
#include "support/StoppedLockHolder.h"

#include <chrono>
#include <thread>

// A user's own folder named "FAV" in the presets folder: the Favorites row
// stands for it, and so do the rows of its folders once Favorites is opened.
// What a drop there changes lies in the presets folder, so it waits for that
// folder's lock, not for a lock of its own inside FAV.
namespace
{
struct LockedFavoritesDrop
{
    const char* name;
    enum Dragged
    {
        presetFromTheList,
        folderFromTheTree,
        presetFromOutside
    } dragged;
    const char* below; // the folder below Favorites dropped onto; null for the Favorites row
    const char* title;
    const char* message;
};

void PrintTo (const LockedFavoritesDrop& locked, std::ostream* os)
{
    *os << locked.name;
}

class LockedFavoritesDrops : public DragDrop, public ::testing::WithParamInterface<LockedFavoritesDrop>
{
protected:
    void SetUp() override
    {
        presets = documents.presetsFolder();
        DragDrop::SetUp();
        fav = presets.getChildFile ("FAV");
        inner = fav.getChildFile ("Sub/Inner");
        outside = elsewhere.get().getChildFile (preset ("b"));
        listed = makePreset ("FAV/Sub/" + preset ("a"));
        ASSERT_TRUE (inner.createDirectory());
        ASSERT_TRUE (fav.getChildFile ("Other").createDirectory());
        ASSERT_TRUE (outside.replaceWithText ("outside"));
        build();
        favorites->setOpen (false);
        favorites->setOpen (true); // lists FAV's own folders below it
    }

    juce::File draggedItem (LockedFavoritesDrop::Dragged dragged) const
    {
        return dragged == LockedFavoritesDrop::presetFromTheList   ? listed
               : dragged == LockedFavoritesDrop::folderFromTheTree ? inner
                                                                   : outside;
    }

    MTreeViewItem* targetOf (const LockedFavoritesDrop& locked)
    {
        return locked.below == nullptr ? favorites
                                       : MTreeViewItem::findItemForFolder (favorites, fav.getChildFile (locked.below));
    }

    void dropOnto (MTreeViewItem& target, LockedFavoritesDrop::Dragged dragged)
    {
        const auto path = draggedItem (dragged).getFullPathName();
        if (dragged == LockedFavoritesDrop::presetFromTheList)
            drop (&target, filesDescription (juce::StringArray (path)), false);
        else if (dragged == LockedFavoritesDrop::folderFromTheTree)
            drop (&target, dirDescription (path), false);
        else
            target.filesDropped (juce::StringArray (path), 0);
    }

    testing_support::FreshSharedDocuments documents;
    testing_support::TemporaryFolder elsewhere;
    juce::File fav, inner, outside, listed;
};

// The other process, let go a little later, takes the name this drop would
// take: a drop that waited for it finds the name taken and moves nothing; one
// that went ahead at once would have made its own there first.
TEST_P (LockedFavoritesDrops, WaitForThePresetsFolderAndOverwriteNothing)
{
    const auto& locked = GetParam();
    auto* target = targetOf (locked);
    ASSERT_NE (target, nullptr);
    const auto takenByOther = target->folder.getChildFile (draggedItem (locked.dragged).getFileName());
    testing_support::StoppedLockHolder other (presets,
                                              [takenByOther] { takenByOther.replaceWithText ("the other's"); });
    ASSERT_TRUE (other.isHolding());

    std::thread goesOnSoon (
        [&other]
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
            other.resumeAndWait();
        });
    dropOnto (*target, locked.dragged);
    goesOnSoon.join();

    EXPECT_EQ (alerts, std::vector<Alert> ({{locked.title, locked.message}}));
    EXPECT_EQ (takenByOther.loadFileAsString(), "the other's");
    EXPECT_TRUE (listed.existsAsFile());
    EXPECT_TRUE (inner.isDirectory());
    EXPECT_FALSE (fav.getChildFile (AdvisoryLock::fileName).exists()) << "a lock file made in the user's folder";
}

INSTANTIATE_TEST_SUITE_P (
    Drops, LockedFavoritesDrops,
    ::testing::Values (LockedFavoritesDrop{"a preset onto Favorites", LockedFavoritesDrop::presetFromTheList, nullptr,
                                           "Move Preset", "Some files could not be moved."},
                       LockedFavoritesDrop{"a folder onto Favorites", LockedFavoritesDrop::folderFromTheTree, nullptr,
                                           "Move Folder", "A folder with the same name already exists here."},
                       LockedFavoritesDrop{"a file from outside onto Favorites", LockedFavoritesDrop::presetFromOutside,
                                           nullptr, "Import Preset", "Some files could not be copied."},
                       LockedFavoritesDrop{"a preset onto a folder below Favorites",
                                           LockedFavoritesDrop::presetFromTheList, "Other", "Move Preset",
                                           "Some files could not be moved."}));
} // namespace
