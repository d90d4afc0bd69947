#include "presets/MTreeItemFoldersFirstNaturalComparator.h"

#include "presets/MTreeViewItem.h"

#include <cctype>

namespace
{
bool isExistingFolder (const juce::File& f)
{
    return f.getFullPathName().isNotEmpty() && f.isDirectory();
}

bool isDigit (juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}

juce::juce_wchar lowered (juce::juce_wchar c)
{
    // Only ASCII is lowered, as tolower does in the default locale.
    return c < 128 ? (juce::juce_wchar)std::tolower ((int)c) : c;
}

// Reads a digit run without its leading zeros; returns the significant digits.
juce::String readNumber (juce::CharPointer_UTF8& p)
{
    while (*p == '0')
        ++p;

    juce::String digits;
    while (isDigit (*p))
        digits += p.getAndAdvance();
    return digits;
}

// Compares two digit runs by value. Comparing the digits rather than a
// converted integer keeps runs longer than 64 bits in order too.
int compareNumbers (const juce::String& a, const juce::String& b)
{
    if (a.length() != b.length())
        return a.length() < b.length() ? -1 : 1;
    const int c = a.compare (b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
} // namespace

int MTreeItemFoldersFirstNaturalComparator::compareNames (const juce::String& a, const juce::String& b)
{
    auto pa = a.getCharPointer();
    auto pb = b.getCharPointer();

    for (;;)
    {
        if (pa.isEmpty())
            return pb.isEmpty() ? 0 : -1;
        if (pb.isEmpty())
            return 1;

        if (isDigit (*pa) && isDigit (*pb))
        {
            const auto na = readNumber (pa);
            const auto nb = readNumber (pb);
            if (const int c = compareNumbers (na, nb); c != 0)
                return c;
            continue;
        }

        const auto ca = lowered (pa.getAndAdvance());
        const auto cb = lowered (pb.getAndAdvance());
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
}

int MTreeItemFoldersFirstNaturalComparator::compareElements (const MTreeViewItem* a, const MTreeViewItem* b)
{
    const bool aIsFolder = isExistingFolder (a->folder);
    const bool bIsFolder = isExistingFolder (b->folder);
    if (aIsFolder != bIsFolder)
        return aIsFolder ? -1 : 1;

    return compareNames (a->folder.getFileName(), b->folder.getFileName());
}
