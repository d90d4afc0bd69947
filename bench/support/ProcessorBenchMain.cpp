#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <string>

// Main of the benchmarks that build processors. The processor creates and
// reads preset files: every folder it touches lies below a fresh temporary
// folder, never the user's real presets or settings. Home moves there too:
// the system's trash, where deleted presets go, lies below it.
int main (int argc, char** argv)
{
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile ("morvane-bench-XXXXXX")
                       .getFullPathName()
                       .toStdString();
    if (mkdtemp (pattern.data()) == nullptr)
        return 1;
    const juce::File sandbox (pattern);

    // An X client finds its credentials below home unless told otherwise.
    if (const char* home = std::getenv ("HOME"); home != nullptr && std::getenv ("XAUTHORITY") == nullptr)
        setenv ("XAUTHORITY", (std::string (home) + "/.Xauthority").c_str(), 1);

    for (const auto& [variable, folder] :
         {std::pair{"XDG_DATA_HOME", "data"}, std::pair{"XDG_CONFIG_HOME", "config"}, std::pair{"HOME", "home"}})
    {
        const auto path = sandbox.getChildFile (folder);
        path.createDirectory();
        setenv (variable, path.getFullPathName().toRawUTF8(), 1);
    }

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ::benchmark::Initialize (&argc, argv);
        if (::benchmark::ReportUnrecognizedArguments (argc, argv))
            result = 1;
        else
            ::benchmark::RunSpecifiedBenchmarks();
        ::benchmark::Shutdown();
    }

    sandbox.deleteRecursively();
    return result;
}
