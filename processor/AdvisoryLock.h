#pragma once

#include <juce_core/juce_core.h>

// An exclusive lock on a folder, shared with every other process of ours: a
// read-modify-write of the presets or the favourites takes it, so no process
// writes back what it read before another one's save, delete or star.
//
// It is the system's advisory lock (flock) on the folder itself, or, where
// this user may write the folder but not read it, on the hidden file
// ".morvane-lock" in it; a process that dies releases it. Within one process
// it may be taken again on the thread that holds it. It waits for another
// holder at most the given time; then it is not held, and the caller writes
// nothing. A folder that can hold no lock (missing, or neither readable nor
// writable) shares nothing through it: the lock counts as held there. Never on
// the audio thread.
class AdvisoryLock
{
public:
    explicit AdvisoryLock (const juce::File& folder, int maximumWaitMilliseconds = waitMilliseconds);
    ~AdvisoryLock();

    bool isHeld() const { return held; }

    static const char* const fileName;
    static constexpr int waitMilliseconds = 10000;

private:
    bool lockFolder (const std::string& folder, int maximumWaitMilliseconds);

    std::string key;
    bool held = false;
    bool counted = false;

    JUCE_DECLARE_NON_COPYABLE (AdvisoryLock)
};
