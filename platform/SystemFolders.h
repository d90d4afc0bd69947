#pragma once

#include <juce_core/juce_core.h>

// The two system folders the program keeps files in. Neither is created here;
// both are read afresh on every call, so a changed environment takes effect at
// once.
namespace SystemFolders
{
// Folder for documents shared by every user of the machine.
//   macOS: /Users/Shared (File::commonDocumentsDirectory).
//   Linux: $XDG_DATA_HOME, else ~/.local/share. The framework's answer there
//          (/opt) is not writable by a user.
//   Elsewhere: File::commonDocumentsDirectory.
juce::File sharedDocuments();

// The user's application-support folder itself; callers join only their own
// sub-folder (the maker's folder).
//   macOS: ~/Library/Application Support.
//   Linux: $XDG_CONFIG_HOME, else ~/.config. The framework ignores the
//          variable there.
//   Elsewhere: File::userApplicationDataDirectory.
juce::File applicationSupport();

// The folder an XDG base-directory variable names: its value when that is an
// absolute path, otherwise home joined with the fallback. Relative values are
// ignored, as the base-directory rules require, and so are values that are
// not UTF-8 (the home folder's too), which no file of the framework can hold.
juce::File xdgFolder (const char* variableName, const juce::String& fallbackBelowHome);
} // namespace SystemFolders
