/*
 * Checks where the user guides are looked for and how one is handed to the desktop opener. A
 * script named xdg-open, put first on PATH, writes how many arguments it got and the first one to
 * a record file. Each test reads that record back to see that the path arrived as one argument and
 * was neither run nor expanded by a shell. With no opener on PATH, opening must report failure.
 */
#include <gtest/gtest.h>

#include <thread>

#include "editor/UserGuides.h"
#include "support/ProcessorTesting.h"

namespace
{
using testing_support::ScopedEnvironment;
using testing_support::TemporaryFolder;

TEST (UserGuidePaths, AreTheSixGuidesInTheSharedDocumentsFolder)
{
    TemporaryFolder documents;
    // The expected folder below is built from this variable, so paths() must find the shared
    // documents folder through XDG_DATA_HOME.
    ScopedEnvironment data ("XDG_DATA_HOME", documents.get().getFullPathName());

    const auto folder = documents.get().getChildFile ("Kestrune/Morvane/User Guides");
    const juce::StringArray expected{"Morvane User Guide-EN.pdf",   "Morvane User Guide-DE.pdf",
                                     "Morvane User Guide-JA.pdf",   "Morvane User Guide-EN_D.pdf",
                                     "Morvane User Guide-DE_D.pdf", "Morvane User Guide-JA_D.pdf"};

    const auto paths = UserGuides::paths();
    // Both the count and the order matter: each path is compared with the name at the same index.
    ASSERT_EQ (paths.size(), expected.size());
    for (int i = 0; i < paths.size(); ++i)
        EXPECT_EQ (paths[i], folder.getChildFile (expected[i]).getFullPathName());
}

// A stand-in for the desktop's opener, first on the search path: it records
// how many arguments it got and the first one.
class RecordingOpener
{
public:
    // PATH keeps the usual binary folders after the temporary one, so the script's printf and mv
    // are still found.
    RecordingOpener() : path ("PATH", bin.get().getFullPathName() + ":/usr/bin:/bin")
    {
        const auto script = bin.get().getChildFile ("xdg-open");
        // The script writes to a .tmp name and then renames it, so the record only appears once
        // both lines are in it and waitForRecord never reads half of it. For one argument the
        // record holds "1" and then the path.
        script.replaceWithText ("#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > '" + record().getFullPathName() +
                                    ".tmp'\nmv '" + record().getFullPathName() + ".tmp' '" +
                                    record().getFullPathName() + "'\n",
                                false, false, "\n");
        script.setExecutePermission (true);
    }

    juce::File record() const { return bin.get().getChildFile ("record"); }

    // Waits for the opener to have run (it runs detached from the caller).
    juce::StringArray waitForRecord() const
    {
        // Polls up to 500 times at 10 ms each, about five seconds. If the opener never runs,
        // whatever is read back fails the callers' size checks.
        for (int i = 0; i < 500 && !record().existsAsFile(); ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        return juce::StringArray::fromLines (record().loadFileAsString());
    }

private:
    // Declared before path so the folder already exists when the constructor builds the PATH value
    // from it.
    TemporaryFolder bin;
    ScopedEnvironment path;
};

TEST (UserGuideOpening, HandsThePathOverAsOneArgumentWithoutAShell)
{
    RecordingOpener opener;
    TemporaryFolder documents;

    // A shell would expand $MARKER inside any of these names.
    const auto marker = documents.get().getChildFile ("marker");
    ScopedEnvironment markerPath ("MARKER", marker.getFullPathName());
    const juce::String hostileNames[] = {
        "guide $(touch $MARKER).pdf",
        "guide `touch $MARKER`.pdf",
        "guide\"; touch $MARKER; \".pdf",
        "guide' ; touch $MARKER ; '.pdf",
    };

    for (const auto& name : hostileNames)
    {
        // Cleared each round so waitForRecord waits for this call's record, not the one left by
        // the previous name.
        opener.record().deleteFile();
        const auto document = documents.get().getChildFile (name);
        ASSERT_TRUE (document.replaceWithText ("%PDF-1.4\n"));

        // If the name had gone through a shell, its command substitution or broken quoting would
        // run touch and create the marker.
        EXPECT_TRUE (UserGuides::openWithSystem (document));
        const auto record = opener.waitForRecord();
        ASSERT_EQ (record.size(), 2) << name;
        EXPECT_EQ (record[0], "1") << name;
        EXPECT_EQ (record[1], document.getFullPathName()) << name;
        EXPECT_FALSE (marker.exists()) << name;
    }
}

TEST (UserGuideOpening, AnExecutableDocumentIsOpenedNotRun)
{
    RecordingOpener opener;
    TemporaryFolder documents;

    const auto marker = documents.get().getChildFile ("ran");
    const auto document = documents.get().getChildFile ("Morvane User Guide-EN.pdf");
    // The document is an executable shell script, so the opener must receive it as a path; if it
    // were run, it would create the marker.
    ASSERT_TRUE (
        document.replaceWithText ("#!/bin/sh\ntouch '" + marker.getFullPathName() + "'\n", false, false, "\n"));
    ASSERT_TRUE (document.setExecutePermission (true));

    EXPECT_TRUE (UserGuides::openWithSystem (document));
    const auto record = opener.waitForRecord();
    ASSERT_EQ (record.size(), 2);
    EXPECT_EQ (record[1], document.getFullPathName());
    EXPECT_FALSE (marker.exists());
}
} // namespace

namespace
{
TEST (UserGuideOpening, WithoutAnOpenerOnTheSearchPathNothingStarts)
{
    testing_support::TemporaryFolder emptyBin;
    // PATH holds only an empty folder and a relative entry, so no opener is found and
    // openWithSystem must return false without starting anything.
    testing_support::ScopedEnvironment path ("PATH", emptyBin.get().getFullPathName() + ":relative/bin");
    testing_support::TemporaryFolder documents;
    const auto document = documents.get().getChildFile ("Morvane User Guide-EN.pdf");
    ASSERT_TRUE (document.replaceWithText ("%PDF-1.4\n"));

    EXPECT_FALSE (UserGuides::openWithSystem (document));
}
} // namespace
