#include "platform/SystemFolders.h"

#include "files/Utf8Text.h"

#include <cstdlib>
#include <cstring>
#include <optional>

#if JUCE_LINUX || JUCE_BSD
#include <pwd.h>
#include <unistd.h>
#endif

namespace
{
// A path from the root held in the bytes, as a string; none when they are not
// UTF-8. The framework's own reading of the environment copies such bytes past
// the end of the string it makes.
std::optional<juce::String> absolutePathIn (const char* bytes)
{
    if (bytes == nullptr || bytes[0] != '/')
        return std::nullopt;
    return Utf8Text::toString (bytes, std::strlen (bytes));
}

#if JUCE_LINUX || JUCE_BSD
// As the framework finds it ($HOME, else the user's entry in the password
// database), leaving out either when it is not UTF-8.
juce::File homeFolder()
{
    if (const auto home = absolutePathIn (std::getenv ("HOME")))
        return juce::File (*home);
    if (const auto* user = ::getpwuid (::getuid()); user != nullptr)
        if (const auto home = absolutePathIn (user->pw_dir))
            return juce::File (*home);
    return {};
}
#endif
} // namespace

namespace SystemFolders
{
juce::File xdgFolder (const char* variableName, const juce::String& fallbackBelowHome)
{
    // Only a path from the root counts: "~" is not expanded in these variables.
    if (const auto value = absolutePathIn (std::getenv (variableName)))
        return juce::File (*value);

#if JUCE_LINUX || JUCE_BSD
    return homeFolder().getChildFile (fallbackBelowHome);
#else
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (fallbackBelowHome);
#endif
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
