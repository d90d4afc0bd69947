/*
 * Tests the drag descriptions that folder rows build and the way MTreeViewItem parses them back. A
 * folder row that exists gives an object with kind "dir" and its full path. The favourites row,
 * the root and a row whose folder has vanished give void. parseDirDrag and parseFilesDrag each
 * accept only their own kind, matched exactly. A described path that is relative, empty or holds
 * "." or ".." parts still parses but comes back as an empty File. isPresetFile needs an existing
 * regular file whose extension matches in any case and whose name is not Default in any case.
 */
#include "DragDropFixture.h"

using DragDescription = DragDrop;

TEST_F (DragDescription, FolderRowsDescribeTheirFolderOthersStartNoDrag)
{
    makeFolders ({"A"});
    build();

    for (auto* row : {presetsItem, item ("A")})
    {
        const auto d = row->getDragSourceDescription();
        // A null dynamic object means the row gave no object at all, so the property checks below
        // would be meaningless.
        ASSERT_NE (d.getDynamicObject(), nullptr) << row->folder.getFullPathName();
        EXPECT_EQ (d.getProperty ("kind", {}).toString(), "dir");
        EXPECT_EQ (d.getProperty ("path", {}).toString(), row->folder.getFullPathName());
    }

    EXPECT_TRUE (favorites->getDragSourceDescription().isVoid()) << "its folder never exists";
    EXPECT_TRUE (root->getDragSourceDescription().isVoid());

    auto* a = item ("A");
    const auto aFolder = a->folder;
    // The folder is deleted after build, so the row remains in the tree while its folder is gone.
    ASSERT_TRUE (aFolder.deleteRecursively());
    EXPECT_TRUE (a->getDragSourceDescription().isVoid()) << "a folder deleted behind the browser's back";
}

TEST_F (DragDescription, FolderDescriptionRoundTripsAndOthersAreRefused)
{
    makeFolders ({"A"});
    build();
    const auto a = presets.getChildFile ("A");

    juce::File read;
    ASSERT_TRUE (MTreeViewItem::parseDirDrag (item ("A")->getDragSourceDescription(), read));
    EXPECT_EQ (read, a);

    auto wrongCase = dirDescription (a.getFullPathName());
    // Only the letter case of the kind differs, which shows that "dir" is compared exactly.
    wrongCase.getDynamicObject()->setProperty ("kind", "Dir");

    const struct
    {
        const char* what;
        juce::var description;
    } refused[] = {
        {"void", {}},
        {"a string", juce::var ("dir")},
        {"kind compared exactly", wrongCase},
        {"presets description", filesDescription (juce::StringArray{a.getFullPathName()})},
    };
    for (const auto& c : refused)
    {
        // Seeded with a marker, so the next check proves that a refused description leaves the
        // output unchanged.
        juce::File untouched ("/untouched");
        EXPECT_FALSE (MTreeViewItem::parseDirDrag (c.description, untouched)) << c.what;
        EXPECT_EQ (untouched, juce::File ("/untouched")) << c.what;
    }
}

TEST_F (DragDescription, DescribedPathsThatCouldLeadElsewhereReadAsNoFile)
{
    const auto inside = presets.getChildFile (preset ("a")).getFullPathName();
    const struct
    {
        const char* what;
        juce::String path;
        bool kept;
    } cases[] = {
        {"absolute", inside, true},
        {"relative", "a" + Globals::PresetExtention, false},
        {"climbing out", presets.getFullPathName() + "/../x" + Globals::PresetExtention, false},
        {"ending in ..", presets.getFullPathName() + "/A/..", false},
        {"a dot part", presets.getFullPathName() + "/./a" + Globals::PresetExtention, false},
        {"empty", "", false},
    };

    for (const auto& c : cases)
    {
        juce::Array<juce::File> files;
        // Each case parses successfully; only the resulting file differs. For example, presets +
        // "/A/.." would resolve to the presets folder but comes back empty instead of being
        // normalised.
        ASSERT_TRUE (MTreeViewItem::parseFilesDrag (filesDescription (juce::StringArray{c.path}), files)) << c.what;
        ASSERT_EQ (files.size(), 1) << c.what;
        EXPECT_EQ (files[0].getFullPathName(), c.kept ? c.path : juce::String()) << c.what;

        juce::File folder;
        ASSERT_TRUE (MTreeViewItem::parseDirDrag (dirDescription (c.path), folder)) << c.what;
        EXPECT_EQ (folder.getFullPathName(), c.kept ? c.path : juce::String()) << c.what;
    }
}

TEST_F (DragDescription, PresetsDescriptionKeepsOrderAndNeedsAFile)
{
    build();
    const juce::StringArray paths{presets.getChildFile ("b").getFullPathName(),
                                  presets.getChildFile ("a").getFullPathName()};
    // The stale entry must be gone after parsing, and the two paths keep their dropped order, b
    // before a.
    juce::Array<juce::File> files{juce::File ("/stale")};
    ASSERT_TRUE (MTreeViewItem::parseFilesDrag (filesDescription (paths), files));
    ASSERT_EQ (files.size(), 2) << "the array is emptied first";
    EXPECT_EQ (files[0].getFullPathName(), paths[0]);
    EXPECT_EQ (files[1].getFullPathName(), paths[1]);

    // A files description with an empty path list counts as no drag.
    auto noPaths = filesDescription (juce::StringArray{});
    auto pathsNotAList = filesDescription (paths);
    pathsNotAList.getDynamicObject()->setProperty ("paths", paths[0]);

    const struct
    {
        const char* what;
        juce::var description;
    } refused[] = {
        {"void", {}},
        {"no paths", noPaths},
        {"paths not a list", pathsNotAList},
        {"folder description", dirDescription (paths[0])},
    };
    for (const auto& c : refused)
    {
        juce::Array<juce::File> out;
        EXPECT_FALSE (MTreeViewItem::parseFilesDrag (c.description, out)) << c.what;
        // The presets row must refuse each of these too, not just the parser.
        EXPECT_FALSE (accepts (presetsItem, c.description)) << c.what;
    }
}

TEST_F (DragDescription, PresetFileMeansExistingPresetExtensionNotDefault)
{
    // A folder that carries the preset extension, used below to show that isPresetFile needs an
    // actual file.
    ASSERT_TRUE (presets.getChildFile ("Folder" + Globals::PresetExtention).createDirectory());
    const struct
    {
        const char* name;
        bool isPreset;
    } cases[] = {
        {"Lead.MorvanePreset", true},     {"Lead.morvanepreset", true}, {"Default.MorvanePreset", false},
        {"DEFAULT.morvanepreset", false}, {"Lead.txt", false},          {"Lead", false},
    };
    for (const auto& c : cases)
    {
        const auto f = presets.getChildFile (c.name);
        ASSERT_TRUE (f.replaceWithText ("x"));
        EXPECT_EQ (MTreeViewItem::isPresetFile (f), c.isPreset) << c.name;
        ASSERT_TRUE (f.deleteFile());
    }
    // A name with the right extension is not enough; the file must exist.
    EXPECT_FALSE (MTreeViewItem::isPresetFile (presets.getChildFile ("Missing" + Globals::PresetExtention)));
    EXPECT_FALSE (MTreeViewItem::isPresetFile (presets.getChildFile ("Folder" + Globals::PresetExtention)));
    EXPECT_FALSE (MTreeViewItem::isPresetFile (juce::File()));
}
