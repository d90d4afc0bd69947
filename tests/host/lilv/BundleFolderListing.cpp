#include <dirent.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

// The framework's LV2 hosting has lilv list every bundle in the default LV2
// folders (~/.lv2, /usr/lib/lv2, /usr/local/lib/lv2) whenever a format object
// is made, and the host tests make one per loaded instance. With other
// plug-ins installed that reads tens of megabytes of their descriptions each
// time, and the tests would see what the machine has installed. The test
// host's own copy of lilv calls this in place of opendir: it lists the folder
// that holds the built bundle, and every other folder reads as absent.
extern "C" DIR* morvane_lilv_opendir (const char* path)
{
    const auto builtBundles = std::filesystem::path (MORVANE_LV2_BUNDLE).parent_path();
    std::error_code error;

    if (!std::filesystem::equivalent (path, builtBundles, error))
    {
        errno = ENOENT;
        return nullptr;
    }

    return opendir (path);
}
