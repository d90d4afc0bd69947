#include "support/SystemReaddir.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include <dirent.h>
#include <dlfcn.h>

namespace
{
// A count, so that scopes may nest.
std::atomic<int> unknownKindScopes{0};

using Readdir = dirent* (*)(DIR*);

Readdir systemReaddir()
{
    // Looked up once, thread-safely; under a sanitizer the next readdir is
    // the sanitizer's, which calls the C library's.
    static const auto found = reinterpret_cast<Readdir> (::dlsym (RTLD_NEXT, "readdir"));
    if (found == nullptr)
    {
        std::fputs ("SystemReaddir: the C library's readdir is not found\n", stderr);
        std::abort();
    }
    return found;
}
} // namespace

namespace testing_support
{
ScopedUnknownEntryKinds::ScopedUnknownEntryKinds()
{
    ++unknownKindScopes;
}

ScopedUnknownEntryKinds::~ScopedUnknownEntryKinds()
{
    --unknownKindScopes;
}
} // namespace testing_support

// Takes the place of the C library's readdir for the whole test binary, the
// plug-in's code and the framework's linked into it included. On x86_64
// glibc's readdir64 is the same function under a second name, and the code
// here is built without _FILE_OFFSET_BITS=64, so only readdir is called; the
// tests check that the kinds they see are the ones set here.
extern "C" dirent* readdir (DIR* folder)
{
    auto* entry = systemReaddir() (folder);
    // The entry lives in the stream's own buffer until its next read, so its
    // kind can be changed there.
    if (entry != nullptr && unknownKindScopes.load() > 0)
        entry->d_type = DT_UNKNOWN;
    return entry;
}
