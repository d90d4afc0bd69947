#pragma once

#include <juce_core/juce_core.h>

// Renames done by the system call itself. The framework's own rename falls
// back to deleting the destination and copying the source when the rename
// fails, which empties the destination when the source has gone.
namespace FileRename
{
enum class Result
{
    done,
    crossDevice,
    failed
};

// Puts the source in the destination's place in one step, replacing what is
// there.
Result replacing (const juce::File& source, const juce::File& destination);

// Refuses an existing destination (a dangling link included), atomically
// where the file system can.
Result withoutReplacing (const juce::File& source, const juce::File& destination);

// Makes the folder's entries (a rename into it) last through a power cut.
void syncFolder (const juce::File& folder);
} // namespace FileRename
