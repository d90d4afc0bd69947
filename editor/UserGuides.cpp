#include "editor/UserGuides.h"

#include "platform/SystemFolders.h"
#include "processor/Globals.h"

#if JUCE_LINUX || JUCE_BSD
#include <cerrno>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#endif

juce::StringArray UserGuides::paths()
{
    const auto folder = SystemFolders::sharedDocuments()
                            .getChildFile (Globals::CompanyFolderName)
                            .getChildFile (Globals::PluginFolderName)
                            .getChildFile ("User Guides");
    const auto stem = Globals::ProjectName + " User Guide-";

    juce::StringArray result;
    for (const auto* variant : {"", "_D"})
        for (const auto* language : {"EN", "DE", "JA"})
            result.add (folder.getChildFile (stem + language + variant + ".pdf").getFullPathName());
    return result;
}

#if JUCE_LINUX || JUCE_BSD
namespace
{
// The desktop's opener, looked up on the search path before any fork: the
// forked children then only make calls that are safe in a copy of a
// multi-threaded host.
juce::String findOpener()
{
    const auto* path = std::getenv ("PATH");
    for (const auto& folder : juce::StringArray::fromTokens (path != nullptr ? path : "/usr/bin:/bin", ":", {}))
    {
        if (!juce::File::isAbsolutePath (folder))
            continue;

        const auto candidate = juce::File (folder).getChildFile ("xdg-open");
        if (candidate.existsAsFile() && candidate.hasReadAccess() &&
            access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
            return candidate.getFullPathName();
    }
    return {};
}
} // namespace
#endif

bool UserGuides::openWithSystem (const juce::File& document)
{
#if JUCE_LINUX || JUCE_BSD
    // The framework's opener builds a shell command from the path (and runs
    // the file itself when it is executable); launch xdg-open directly. It
    // runs in a grandchild, so nothing is left to reap here.
    const auto opener = findOpener().toStdString();
    if (opener.empty())
        return false;

    const auto path = document.getFullPathName().toStdString();
    const char* const arguments[] = {"xdg-open", path.c_str(), nullptr};

    const auto child = fork();
    if (child < 0)
        return false;

    if (child == 0)
    {
        if (fork() == 0)
        {
            setsid();
            execv (opener.c_str(), const_cast<char* const*> (arguments));
        }
        _exit (0);
    }

    int status = 0;
    while (waitpid (child, &status, 0) < 0 && errno == EINTR)
    {
    }
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
#else
    return document.startAsProcess();
#endif
}
