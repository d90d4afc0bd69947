#pragma once

// The system's readdir as this test binary sees it: the C library's own, or,
// while an object below lives, one that reports every entry's kind as
// unknown (DT_UNKNOWN), as some network and overlay file systems do, so that
// callers have to look each entry up themselves.
namespace testing_support
{
class ScopedUnknownEntryKinds
{
public:
    ScopedUnknownEntryKinds();
    ~ScopedUnknownEntryKinds();

    ScopedUnknownEntryKinds (const ScopedUnknownEntryKinds&) = delete;
    ScopedUnknownEntryKinds& operator= (const ScopedUnknownEntryKinds&) = delete;
};
} // namespace testing_support
