#pragma once

#include <juce_core/juce_core.h>

// Reads a regular file, and nothing else: a FIFO, a device or a folder, also
// behind a link, is refused at once, never waited on or read without end.
// Preset and settings files come from folders other programs and users share.
class RegularFileInputStream : public juce::InputStream
{
public:
    explicit RegularFileInputStream (const juce::File& file);
    ~RegularFileInputStream() override;

    bool openedOk() const { return descriptor >= 0; }

    // The size the file had when it was opened.
    juce::int64 getTotalLength() override { return length; }
    int read (void* destination, int maximumBytes) override;
    bool isExhausted() override { return exhausted; }
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override;

    // The whole content of a regular file of at most maximumBytes; false, with
    // the block empty, for anything else or any failure.
    static bool readWhole (const juce::File& file, juce::MemoryBlock& bytes, juce::int64 maximumBytes);

private:
    int descriptor = -1;
    juce::int64 length = 0;
    juce::int64 position = 0;
    bool exhausted = false;

    JUCE_DECLARE_NON_COPYABLE (RegularFileInputStream)
};
