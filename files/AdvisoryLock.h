#pragma once

#include <juce_core/juce_core.h>

#include <chrono>

// An exclusive lock on a folder, shared with every other process of ours: a
// read-modify-write of the presets or the favourites takes it, so no process
// writes back what it read before another one's save, delete or star.
//
// It is the system's advisory lock (flock) on the hidden file ".morvane-lock"
// in the folder, made where missing; a process that dies releases it. Within
// one process it may be taken again on the thread that holds it. It waits for
// other holders, in this process and in others, at most the given time in
// all; then it is not held, and the caller writes nothing. Where the lock
// file cannot be had, or the system refuses the lock for any other reason, it
// is not held either; only a file system that has no such locks at all counts
// it as held without taking it. Never on the audio thread.
class AdvisoryLock
{
public:
    explicit AdvisoryLock (const juce::File& folder, int maximumWaitMilliseconds = waitMilliseconds);
    ~AdvisoryLock();

    bool isHeld() const { return held; }

    static const char* const fileName;
    static constexpr int waitMilliseconds = 10000;

private:
    bool lockFolder (const std::string& folder, std::chrono::steady_clock::time_point deadline);

    std::string key;
    bool held = false;
    bool counted = false;

    JUCE_DECLARE_NON_COPYABLE (AdvisoryLock)
};
