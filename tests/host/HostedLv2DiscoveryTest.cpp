#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
// A plug-in's bundle in the home folder's LV2 folder, one of the folders the
// framework's LV2 hosting reads by default, where installed plug-ins lie.
class PlantedBundle
{
public:
    PlantedBundle()
    {
        folder.createDirectory();
        folder.getChildFile ("manifest.ttl")
            .replaceWithText ("@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                              "<urn:morvane-tests:planted> a lv2:Plugin ; lv2:binary <planted.so> .\n");
    }

    ~PlantedBundle() { folder.deleteRecursively(); }

    static juce::File home() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }

private:
    juce::File folder = home().getChildFile (".lv2/planted.lv2");
};

// Every LV2 host test makes a format of its own: one that read the default
// folders would take most of each test's time on a machine with plug-ins
// installed, and the tests would read whatever the user has installed.
TEST (HostedLv2Discovery, TheHostSeesTheBuiltPluginAloneNotThoseInTheDefaultFolders)
{
    // The test's main moves the home folder into a sandbox: never plant in a
    // user's own.
    ASSERT_TRUE (PlantedBundle::home().isAChildOf (juce::File::getSpecialLocation (juce::File::tempDirectory)));
    const PlantedBundle planted;

    juce::LV2PluginFormat format;
    const juce::FileSearchPath builtBundles (juce::File (MORVANE_LV2_BUNDLE).getParentDirectory().getFullPathName());
    const auto uris = format.searchPathsForPlugins (builtBundles, false, false);

    ASSERT_EQ (uris.size(), 1) << uris.joinIntoString (" ").substring (0, 1000);
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, uris[0]);
    ASSERT_EQ (found.size(), 1);
    EXPECT_EQ (found[0]->name, "Morvane");
}
} // namespace
