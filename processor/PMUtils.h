#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "files/AdvisoryLock.h"

#include <chrono>
#include <optional>

// The processor's preset utility: works on the top level of the presets
// folder only (never in sub-folders). Message thread, or the thread that
// constructs the processor.
class PMUtils
{
public:
    // The presets folder of this machine: the shared documents folder joined
    // with the maker's and the product's folders and "Presets".
    static juce::File standardPresetsFolder();

    // Writes the content to the target whole or not at all: it goes to a
    // partial file beside the target, which then replaces the target. A link
    // is written through: its target takes the content and keeps its
    // permissions. A file this user may not write (or anything but a file) is
    // left alone and the write fails. On failure the target is as it was and
    // no partial file is left.
    static bool writeWholeFile (const juce::File& target, const juce::MemoryBlock& content);

    // Reads a preset file whole: a regular file (also behind a link) of no more
    // bytes than a state may have. Anything else gives false and no bytes.
    static bool readPreset (const juce::File& file, juce::MemoryBlock& bytes);

    // Appends the preset files (regular files only) at the top of the presets
    // folder to the given array, after deleting those whose names begin with
    // "." (leftovers of interrupted writes of earlier versions) and stale
    // partial files. File system order.
    juce::Array<juce::File> fillTheFileArray (juce::Array<juce::File> files) const;

    // Creates the preset "Default" from the live state when the listing holds
    // no file of that name (any letter case) and appends it to the listing.
    // Before writing, the preset name "Default" and the window size 285 x 552
    // are appended to the live settings entries where they are missing. Only
    // made where nothing has that name: a listing can fail (a folder the user
    // may write but not read) and a Default that exists is never replaced.
    // Every try shares one deadline for the presets folder's lock, so start-up
    // and the editor that follows wait for another process once, not each.
    juce::Array<juce::File> checkDefaultPreset (juce::Array<juce::File> files) const;

    // Makes sure "Default" exists and hands its bytes to the processor's state restore.
    void loadDefaultPreset (juce::AudioProcessor& processor) const;

    juce::File presetsFolder;
    juce::AudioProcessorValueTreeState* valueTreeState = nullptr;
    juce::UndoManager* undoManager = nullptr;
    int lockWaitMilliseconds = AdvisoryLock::waitMilliseconds;

private:
    // The file the links at the end of the path lead to, as the system finds
    // it, or none for a loop, a link that cannot be read, a missing folder or
    // a path that is not UTF-8.
    static juce::File throughLinks (const juce::File& file);
    // Writes the content only where nothing exists under the name.
    static bool writeNewFile (const juce::File& target, const juce::MemoryBlock& content);
    // Whether the file is absent, or a file this user may write.
    static bool isReplaceable (const juce::File& file);

    juce::Array<juce::File> listPresetFiles() const;
    static bool isDefaultPreset (const juce::File& file);
    void appendDefaultPresetSettings() const;
    int remainingLockWait() const;

    mutable std::optional<std::chrono::steady_clock::time_point> lockDeadline;
};
