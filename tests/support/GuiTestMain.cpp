#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Main of the test binaries that build processors, editors or windows.
namespace
{
// Without a window manager (Xvfb) a window on the desktop draws X errors that
// would end the process; JUCE installs its own handler only inside an app.
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

// An X client finds its credentials in ~/.Xauthority unless told otherwise;
// keep that file in reach once home moves into the sandbox.
void keepXAuthority()
{
    const char* home = std::getenv ("HOME");

    if (home != nullptr && std::getenv ("XAUTHORITY") == nullptr)
        setenv ("XAUTHORITY", (std::string (home) + "/.Xauthority").c_str(), 1);
}

// Every folder a test touches lies below one fresh folder, so no test reads or
// writes the user's real presets, settings or installed plug-ins.
juce::File makeSandbox()
{
    // Made atomically: test processes run in parallel.
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile ("morvane-tests-XXXXXX")
                       .getFullPathName()
                       .toStdString();
    if (mkdtemp (pattern.data()) == nullptr)
        std::abort(); // never let a test near the real folders
    const juce::File sandbox (pattern);

    const auto data = sandbox.getChildFile ("data");
    const auto config = sandbox.getChildFile ("config");
    const auto home = sandbox.getChildFile ("home");
    for (const auto& folder : {data, config, home})
        folder.createDirectory();

    keepXAuthority();
    setenv ("XDG_DATA_HOME", data.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    return sandbox;
}
} // namespace

int main (int argc, char** argv)
{
    const auto sandbox = makeSandbox();
    XSetErrorHandler (ignoreXError);
    ::testing::InitGoogleTest (&argc, argv);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    // Not the framework's delete: it misreads names that are not UTF-8, which
    // some tests make.
    std::error_code ignored;
    std::filesystem::remove_all (sandbox.getFullPathName().toStdString(), ignored);
    return result;
}
