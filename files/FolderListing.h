#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Lists a folder as the framework's listing does (names matched to a wildcard
// ignoring case, links followed to tell folders from files, hidden names
// included), but leaves out every name that is not UTF-8. Such names come
// with archives and disks from other systems; the framework makes a string of
// each name it lists, and some of those bytes (a Windows-1252 euro sign, for
// one) make it write past the end of that string's memory. No string is ever
// made of a name left out.
class FolderListing
{
public:
    struct Entry
    {
        juce::File file;
        bool isFolder = false;
    };

    // whatToLookFor: juce::File::findFiles, findDirectories or both. Counts
    // the names left out into namesLeftOut when given.
    static std::vector<Entry> list (const juce::File& folder, int whatToLookFor, const juce::String& wildcard = "*",
                                    int* namesLeftOut = nullptr);

    static juce::Array<juce::File> files (const juce::File& folder, int whatToLookFor,
                                          const juce::String& wildcard = "*");

    // Deletes a file, or a folder with everything in it whatever its names;
    // links are removed, never followed.
    static bool deleteRecursively (const juce::File& item);
};
