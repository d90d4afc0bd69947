/*
 * Checks that special files standing where the preset browser reads or writes cannot stall it or
 * be taken for data. For each kind, the favourites' settings file, a preset named Odd in the
 * presets folder and an Odd preset in an outside Import folder are all replaced by that special
 * file. A fresh manager in a child process then stars Bass, loads the odd preset and drops the odd
 * import onto the presets row, collecting any failures as text. The parent then requires that the
 * child finished, reported nothing, left the settings path as something other than a regular file,
 * and made no renamed import.
 */
#include "PresetPanelFixture.h"

#include "presets/MTreeViewItem.h"
#include "support/ChildProcessCheck.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A FIFO waits for a writer that never comes, and a device such as /dev/zero
// never ends. As the favourites' settings file or as a preset they must not
// stall the browser: it is built, loads, stars and imports in a child process
// that is stopped if it stalls.
class BrowserOddFiles : public PresetPanelTest
{
protected:
    juce::File settingsFile() const { return panel->presetListModel.favoritesFile; }

    static bool isRegularFile (const juce::File& file)
    {
        struct stat status
        {
        };
        // lstat does not follow links, so the link to /dev/zero counts as not regular; a path that
        // lstat cannot read also gives false.
        return ::lstat (file.getFullPathName().toRawUTF8(), &status) == 0 && S_ISREG (status.st_mode);
    }
};

TEST_F (BrowserOddFiles, NeitherAFifoNorAnEndlessFileStallsIt)
{
    const std::pair<const char*, std::function<bool (const juce::File&)>> oddFiles[] = {
        {"FIFO", [] (const juce::File& at) { return ::mkfifo (at.getFullPathName().toRawUTF8(), 0644) == 0; }},
        {"link to /dev/zero",
         [] (const juce::File& at) { return ::symlink ("/dev/zero", at.getFullPathName().toRawUTF8()) == 0; }},
    };
    const auto settings = settingsFile();
    const auto bass = writePreset (presets(), "Bass", 3.0f);
    const auto elsewhere = homeFolder.get().getChildFile ("Import");

    for (const auto& [kind, makeOddFile] : oddFiles)
    {
        SCOPED_TRACE (kind);
        const auto odd = presetIn (presets(), "Odd");
        const auto imported = presetIn (elsewhere, "Odd");
        elsewhere.createDirectory();
        for (const auto& file : {settings, odd, imported})
        {
            file.getParentDirectory().createDirectory();
            // mkfifo and symlink fail on a name that already exists, so whatever an earlier kind
            // or run left there is removed first.
            file.deleteFile();
            ASSERT_TRUE (makeOddFile (file));
        }
        // Read before the child starts, so the child can tell whether loading the odd preset
        // changed the attack value.
        const auto attack = attackNow();

        testing_support::ChildProcessCheck browser (
            [&]
            {
                std::string failures;
                MPresetManager other (*processor);
                // Alerts are silenced so that no dialog can hold up the child.
                other.showAlert = [] (const juce::String&, const juce::String&) {};
                other.presetListModel.setFavorite (bass);
                // Starring must still be kept in memory when the settings file behind it is a FIFO
                // or an endless device.
                if (other.presetListModel.favoritePaths != juce::StringArray (bass.getFullPathName()))
                    failures += "the star was not kept in memory; ";

                if (other.loadPresetIntoProcessor (odd))
                    failures += "the odd preset was taken as loaded; ";
                if (attackNow() != attack)
                    failures += "the odd preset changed the state; ";

                MTreeViewItem::showDropAlert = [] (const juce::String&, const juce::String&) {};
                // The import goes through the row of the presets folder, the same path a drop from
                // a file manager takes.
                if (auto* root = MPresetManager::findItemForDir (other.treeRoot, presets()))
                    root->filesDropped (juce::StringArray (imported.getFullPathName()), 0);
                return failures;
            },
            20);

        const auto result = browser.wait();
        EXPECT_TRUE (result.finished) << result.report;
        EXPECT_EQ (result.report, "");
        EXPECT_FALSE (isRegularFile (settings)) << "the settings were written over";
        EXPECT_FALSE (presetIn (presets(), "Odd (2)").exists());
        for (const auto& file : {settings, odd, imported})
            file.deleteFile();
    }
}
} // namespace
