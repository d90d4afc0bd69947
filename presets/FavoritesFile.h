#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

// The browser's settings file, where the favourites are kept: the framework's
// XML properties format (<PROPERTIES><VALUE name=".." val=".."/>...). Every
// browser of every process reads and writes it, so a change is made under the
// lock of its folder on what the file holds at that moment. Only a regular
// file of no more bytes than a state may have is read, through the reader
// made for untrusted text, and a file that cannot be read is never written
// over.
class FavoritesFile
{
public:
    // The value stored under the key: empty text when the file or the key is
    // missing, none when the file exists but cannot be read as properties.
    static std::optional<juce::String> read (const juce::File& file, const juce::String& key);

    // Hands the value stored now to the change and stores what it returns,
    // keeping every other key; writes nothing when that is what is stored.
    // False, without calling the change, when the file cannot be read or the
    // lock cannot be had; false also when the write fails.
    static bool change (const juce::File& file, const juce::String& key,
                        const std::function<juce::String (const juce::String&)>& change);

private:
    // The parsed file: a new empty one when it is missing, none when unreadable.
    static std::unique_ptr<juce::XmlElement> load (const juce::File& file);
    static juce::XmlElement* entryOf (juce::XmlElement& properties, const juce::String& key);
    static juce::String valueOf (const juce::XmlElement& entry);
};
