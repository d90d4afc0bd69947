#include "support/ProcessorTesting.h"

#include "files/PartialFile.h"

using namespace testing_support;

namespace
{
// When something removes a partial file before it is placed (an earlier
// version's listing deleted such files), placing it fails and the target
// keeps its content: a rename that fell back to delete and copy would have
// left the target empty.
TEST (PartialFile, OneThatVanishedBeforePlacingLeavesTheTargetAsItWas)
{
    TemporaryFolder folder;
    const auto target = folder.get().getChildFile ("Preset.MorvanePreset");
    const auto existing = folder.get().getChildFile ("Existing.MorvanePreset");
    ASSERT_TRUE (target.replaceWithText ("old"));
    ASSERT_TRUE (existing.replaceWithText ("kept"));

    for (const bool asNew : {false, true})
    {
        PartialFile partial (folder.get(), PartialFile::Kind::file);
        ASSERT_TRUE (partial.write ("new", 3));
        ASSERT_TRUE (partial.getFile().deleteFile());

        EXPECT_FALSE (asNew ? partial.placeAsNew (folder.get().getChildFile ("New.MorvanePreset"))
                            : partial.replace (target));
    }

    EXPECT_EQ (target.loadFileAsString(), "old");
    EXPECT_FALSE (folder.get().getChildFile ("New.MorvanePreset").exists());

    // Placing as new never replaces anything.
    PartialFile partial (folder.get(), PartialFile::Kind::file);
    ASSERT_TRUE (partial.write ("new", 3));
    EXPECT_FALSE (partial.placeAsNew (existing));
    EXPECT_EQ (existing.loadFileAsString(), "kept");
    EXPECT_TRUE (partial.getFile().existsAsFile()); // still ours to remove
}
} // namespace
