#pragma once

#include "support/ProcessorTesting.h"

namespace testing_support
{
// Makes a fresh empty folder the process's working folder for its lifetime,
// so a path that wrongly resolves against the working folder lands somewhere
// a test can look, and never in the build tree.
class ScopedWorkingFolder
{
public:
    ScopedWorkingFolder() { folder.get().setAsCurrentWorkingDirectory(); }
    ~ScopedWorkingFolder() { previous.setAsCurrentWorkingDirectory(); }

    // Everything that ended up in the working folder.
    juce::Array<juce::File> contents() const
    {
        return folder.get().findChildFiles (juce::File::findFilesAndDirectories, true, "*");
    }

private:
    juce::File previous = juce::File::getCurrentWorkingDirectory();
    TemporaryFolder folder;
};
} // namespace testing_support
