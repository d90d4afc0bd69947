#include "platform/SystemFolders.h"

namespace SystemFolders
{
juce::File xdgFolder (const char* variableName, const juce::String& fallbackBelowHome)
{
    const auto value = juce::SystemStats::getEnvironmentVariable (variableName, {});

    // Only a path from the root counts: "~" is not expanded in these variables.
    if (value.startsWithChar ('/'))
        return juce::File (value);

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (fallbackBelowHome);
}

juce::File sharedDocuments()
{
#if JUCE_LINUX || JUCE_BSD
    return xdgFolder ("XDG_DATA_HOME", ".local/share");
#else
    return juce::File::getSpecialLocation (juce::File::commonDocumentsDirectory);
#endif
}

juce::File applicationSupport()
{
#if JUCE_LINUX || JUCE_BSD
    return xdgFolder ("XDG_CONFIG_HOME", ".config");
#elif JUCE_MAC
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Application Support");
#else
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
#endif
}
} // namespace SystemFolders
