#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <csignal>
#include <functional>
#include <cstdlib>
#include <sys/resource.h>
#include <optional>
#include <stdexcept>
#include <string>

#include "files/AdvisoryLock.h"
#include "files/FolderListing.h"
#include "processor/PluginProcessor.h"

namespace juce
{
// Shows a var's text and kind in test failures.
inline void PrintTo (const var& value, std::ostream* os)
{
    *os << '"' << value.toString() << '"' << (value.isString() ? " (text)" : value.isInt() ? " (int)" : "");
}
} // namespace juce

// Helpers shared by the processor tests.
namespace testing_support
{
// Sets (or, with nullopt, unsets) an environment variable for its lifetime.
class ScopedEnvironment
{
public:
    ScopedEnvironment (const char* variableName, std::optional<juce::String> value) : name (variableName)
    {
        if (const char* old = std::getenv (name))
            previous = juce::String (old);

        if (value.has_value())
            setenv (name, value->toRawUTF8(), 1);
        else
            unsetenv (name);
    }

    ~ScopedEnvironment()
    {
        if (previous.has_value())
            setenv (name, previous->toRawUTF8(), 1);
        else
            unsetenv (name);
    }

private:
    const char* name;
    std::optional<juce::String> previous;
};

// A new empty folder in the system's temporary folder, made atomically so
// tests in parallel processes never share one; deleted with its content.
inline juce::File makeUniqueFolder (const juce::String& prefix)
{
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile (prefix + "-XXXXXX")
                       .getFullPathName()
                       .toStdString();
    if (mkdtemp (pattern.data()) == nullptr)
        throw std::runtime_error ("cannot create a temporary folder");
    return juce::File (pattern);
}

// The entries of a folder (and below it, when asked) but the folder's lock
// file, which every file action of the plug-in's may leave there.
inline juce::Array<juce::File> entriesButTheLock (const juce::File& folder, int whatToLookFor,
                                                  bool searchRecursively = false, const juce::String& pattern = "*")
{
    auto entries = folder.findChildFiles (whatToLookFor, searchRecursively, pattern);
    entries.removeIf ([] (const juce::File& entry) { return entry.getFileName() == AdvisoryLock::fileName; });
    return entries;
}

class TemporaryFolder
{
public:
    TemporaryFolder() : folder (makeUniqueFolder ("morvane-test-folder")) {}
    ~TemporaryFolder() { FolderListing::deleteRecursively (folder); }

    const juce::File& get() const { return folder; }

private:
    juce::File folder;
};

// Gives every processor built within its lifetime a new, empty shared
// documents folder, hence an empty presets folder.
class FreshSharedDocuments
{
public:
    FreshSharedDocuments() : environment ("XDG_DATA_HOME", root.get().getFullPathName()) {}

    juce::File presetsFolder() const { return root.get().getChildFile ("Kestrune/Morvane/Presets"); }

private:
    TemporaryFolder root;
    ScopedEnvironment environment;
};

// Limits the size of any file this process writes, so writes beyond it fail
// part-way (as on a full disk), whoever runs the test.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &previous);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit limit = previous;
        limit.rlim_cur = bytes;
        setrlimit (RLIMIT_FSIZE, &limit);
    }

    ~ScopedFileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

private:
    rlimit previous{};
    void (*previousHandler) (int) = nullptr;
};

// Creates processors as a plug-in client of the given kind does.
class ScopedWrapperType
{
public:
    explicit ScopedWrapperType (juce::AudioProcessor::WrapperType type)
        : previous (juce::PluginHostType::jucePlugInClientCurrentWrapperType)
    {
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = type;
        juce::AudioProcessor::setTypeOfNextNewPlugin (type);
    }

    ~ScopedWrapperType()
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = previous;
    }

private:
    juce::AudioProcessor::WrapperType previous;
};

// State bytes around any text (raw bytes here): magic number, the given
// length (the text's by default), the text and a zero byte.
inline juce::MemoryBlock stateBytes (const std::string& text, std::optional<juce::uint32> statedLength = {})
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt (static_cast<int> (statedLength.value_or (static_cast<juce::uint32> (text.size()))));
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

inline juce::MemoryBlock stateBytes (const juce::String& text, std::optional<juce::uint32> statedLength = {})
{
    return stateBytes (text.toStdString(), statedLength);
}

inline juce::MemoryBlock stateBytes (const char* text, std::optional<juce::uint32> statedLength = {})
{
    return stateBytes (std::string (text), statedLength);
}

// The XML text inside state bytes.
inline juce::String xmlTextOf (const juce::MemoryBlock& bytes)
{
    if (bytes.getSize() < 9)
        return {};

    return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()) + 8,
                                   static_cast<int> (bytes.getSize()) - 9);
}

inline juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock bytes;
    processor.getStateInformation (bytes);
    return bytes;
}

inline void restore (juce::AudioProcessor& processor, const juce::MemoryBlock& bytes)
{
    processor.setStateInformation (bytes.getData(), static_cast<int> (bytes.getSize()));
}

inline juce::RangedAudioParameter& parameter (PluginProcessor& processor, const juce::String& identifier)
{
    auto* found = processor.valueTreeState.getParameter (identifier);
    if (found == nullptr)
        throw std::runtime_error ("no parameter " + identifier.toStdString());
    return *found;
}

// Runs the message loop until the condition holds or the time is up; says
// whether it holds.
inline bool runLoopUntil (const std::function<bool()>& holds, int maximumMilliseconds = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)maximumMilliseconds;
    while (!holds() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    return holds();
}

// Sets a parameter to a real value as a host does.
inline void setRealValue (PluginProcessor& processor, const juce::String& identifier, float value)
{
    auto& p = parameter (processor, identifier);
    p.setValueNotifyingHost (p.convertTo0to1 (value));
}

inline float realValue (PluginProcessor& processor, const juce::String& identifier)
{
    auto& p = parameter (processor, identifier);
    return p.convertFrom0to1 (p.getValue());
}
} // namespace testing_support
