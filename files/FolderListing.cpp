/*
 * Reads a folder through opendir and readdir, so each name is checked as UTF-8 before any string
 * is made of it. Every entry other than "." and ".." is matched against the wildcard on its raw
 * bytes, then decoded; names that fail to decode are counted and left out. A folder is told from a
 * file through the listing's own kind where possible, through stat otherwise. files drops the kind
 * flag, and deleteRecursively is std::filesystem::remove_all.
 */
#include "files/FolderListing.h"

#include "files/Utf8Text.h"

#include <cstring>
#include <filesystem>
#include <memory>

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

namespace
{
struct FolderCloser
{
    void operator() (DIR* folder) const { ::closedir (folder); }
};

bool isFolderAt (const juce::String& path)
{
    struct stat status
    {
    };
    return ::stat (path.toRawUTF8(), &status) == 0 && S_ISDIR (status.st_mode);
}
} // namespace

std::vector<FolderListing::Entry> FolderListing::list (const juce::File& folder, int whatToLookFor,
                                                       const juce::String& wildcard, int* namesLeftOut)
{
    std::vector<Entry> entries;
    const auto path = folder.getFullPathName();
    if (path.isEmpty())
        return entries;

    // The closer shuts the listing on every return, early ones included.
    const std::unique_ptr<DIR, FolderCloser> listing (::opendir (path.toRawUTF8()));
    if (listing == nullptr)
        return entries;

    const auto pattern = wildcard.toStdString();
    const auto parent = juce::File::addTrailingSeparator (path);

    while (const auto* entry = ::readdir (listing.get()))
    {
        const char* name = entry->d_name;
        // Matching runs on the raw bytes before decoding, so only names that match the wildcard
        // and are not UTF-8 reach the count in namesLeftOut.
        if (std::strcmp (name, ".") == 0 || std::strcmp (name, "..") == 0 ||
            ::fnmatch (pattern.c_str(), name, FNM_CASEFOLD) != 0)
            continue;

        // An empty optional means the name is skipped without ever becoming a string.
        const auto nameText = Utf8Text::toString (name, std::strlen (name));
        if (!nameText.has_value())
        {
            if (namesLeftOut != nullptr)
                ++*namesLeftOut;
            continue;
        }

        // The kind the listing gives spares a look-up of each plain file and
        // folder; links (followed) and entries of unknown kind are looked up.
        const auto fullPath = parent + *nameText;
        // A link to a folder, or an entry of kind DT_UNKNOWN, goes through stat and so follows the
        // link; when stat fails, as for a broken link, the entry counts as a file.
        const bool isFolder = entry->d_type == DT_DIR || entry->d_type == DT_REG ? entry->d_type == DT_DIR
                                                                                 : isFolderAt (fullPath);

        // findFilesAndDirectories has both bits set and keeps every entry.
        if ((whatToLookFor & (isFolder ? juce::File::findDirectories : juce::File::findFiles)) != 0)
            entries.push_back ({juce::File (fullPath), isFolder});
    }
    return entries;
}

juce::Array<juce::File> FolderListing::files (const juce::File& folder, int whatToLookFor, const juce::String& wildcard)
{
    juce::Array<juce::File> found;
    for (const auto& entry : list (folder, whatToLookFor, wildcard))
        found.add (entry.file);
    return found;
}

bool FolderListing::deleteRecursively (const juce::File& item)
{
    std::error_code error;
    // A missing item is not an error to remove_all, so it returns true.
    std::filesystem::remove_all (item.getFullPathName().toStdString(), error);
    return !error;
}
