#pragma once

#include <juce_core/juce_core.h>

// The user guides: PDF files at fixed places in the shared documents folder,
// print and dark variants in three languages.
class UserGuides
{
public:
    // The six guide files in menu order: English, German, Japanese print
    // versions, then the same dark versions. Built from constants only.
    static juce::StringArray paths();

    // Opens a document with the system's default application for its type.
    // The path reaches the opener as one argument and never passes through a
    // shell, so no character in it can turn into a command. Returns whether
    // the opener was started.
    static bool openWithSystem (const juce::File& document);
};
