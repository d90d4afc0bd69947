#include "editor/UserGuides.h"

#include "platform/SystemFolders.h"
#include "processor/Globals.h"

#if JUCE_LINUX || JUCE_BSD
#include <cerrno>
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

bool UserGuides::openWithSystem (const juce::File& document)
{
#if JUCE_LINUX || JUCE_BSD
    // The framework's opener builds a shell command from the path (and runs
    // the file itself when it is executable); launch xdg-open directly. The
    // opener runs in a grandchild, so nothing is left to reap here.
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
            execvp (arguments[0], const_cast<char* const*> (arguments));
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
