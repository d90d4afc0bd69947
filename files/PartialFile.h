#pragma once

#include <juce_core/juce_core.h>

// A file or folder being made in the folder where it goes, which takes its
// place only once complete; removed with this object unless placed.
//
// Its name is hidden, ours and short: ".morvane-partial-" and 16 random hex
// digits, the same length whatever the destination is called, so any name
// that fits a file system fits its partial too. It never carries the preset
// extension, so preset listings neither show it nor take it for a stray
// dot-file; one left by a crash is recognised by name and age. It is created
// exclusively, never through a link.
class PartialFile
{
public:
    enum class Kind
    {
        file,
        folder
    };

    // A new empty file (permission bits as given, less the umask) or folder
    // in the folder; check isValid().
    PartialFile (const juce::File& folder, Kind kind, int permissions = 0644);
    ~PartialFile();

    bool isValid() const { return file != juce::File(); }
    const juce::File& getFile() const { return file; }

    // Files: appends the bytes; false on any failure.
    bool write (const void* data, size_t size);
    bool writeFrom (juce::InputStream& source);

    // Files: takes the permission bits of the file it is to replace and,
    // where this user may, its owner and group.
    void takePermissionsOf (const juce::File& existing);

    // Puts the complete partial in the target's place, synced to the disk
    // first: replacing what is there, or only where nothing is. On failure the
    // target is as it was.
    bool replace (const juce::File& target);
    bool placeAsNew (const juce::File& destination);

    static bool isPartialName (const juce::String& fileName);

    // Removes the partials in the folder (not below) older than staleAfter:
    // left by a crash, as a save in progress is younger.
    static void removeStaleIn (const juce::File& folder);
    static constexpr juce::int64 staleAfterMilliseconds = 60 * 60 * 1000;

private:
    bool finish();
    bool placed (bool done, const juce::File& where);

    juce::File file;
    Kind kind;
    int descriptor = -1;
    bool failed = false;

    JUCE_DECLARE_NON_COPYABLE (PartialFile)
};
