/*
 * Counts the heap allocations made on the current thread while at least one AllocationCounter is
 * alive. A counter records the thread's running total when it is built, and count returns how many
 * allocations were noted after that. Nested counters share the one total, and each measures from
 * its own start. The allocation entry points reach noteAllocation through sanitizer hooks, through
 * replacements for glibc's C allocator, or otherwise through a replaced global operator new.
 */
#include "AllocationCounter.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <new>

// Thread-local plain integers: readable from inside the allocator without
// allocating or initialising anything.
namespace
{
thread_local int activeCounters = 0;
thread_local std::size_t allocations = 0;

// Counts only while a counter is active on this thread, so allocations outside measured spans
// leave the total unchanged. Frees are never counted.
inline void noteAllocation() noexcept
{
    if (activeCounters > 0)
        ++allocations;
}
} // namespace

// start is a snapshot of the running total, so count is a difference and never includes earlier
// allocations. For example, a counter built at a total of 7 reports 2 once the total reaches 9.
AllocationCounter::AllocationCounter() : start (allocations)
{
    ++activeCounters;
}

// The total is never reset. Later counters still measure correctly because each one subtracts its
// own start.
AllocationCounter::~AllocationCounter()
{
    --activeCounters;
}

std::size_t AllocationCounter::count() const
{
    return allocations - start;
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define MORVANE_TEST_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MORVANE_TEST_SANITIZER 1
#endif

#if defined(MORVANE_TEST_SANITIZER)

// The sanitizers own the allocator; they call these hooks on every allocation.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*mallocHook) (const volatile void*, std::size_t),
                                                          void (*freeHook) (const volatile void*));

namespace
{
void onMalloc (const volatile void*, std::size_t)
{
    noteAllocation();
}
void onFree (const volatile void*) {}

// The call runs during static initialisation of this file; the stored result exists only to force
// that call.
[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onMalloc, onFree);
} // namespace

#elif defined(__GLIBC__)

// Interposes the C allocator's entry points and forwards to glibc's own. Operator
// new reaches malloc (or aligned_alloc) through here as well, so each allocation
// counts once.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void* __libc_valloc (std::size_t);
    void* __libc_pvalloc (std::size_t);

    void* malloc (std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    // Every call is counted, whether the block grows, shrinks or moves.
    void* realloc (void* pointer, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_realloc (pointer, size);
    }

    // Rejects a product that would overflow size_t before multiplying. The call then goes through
    // realloc, so it is counted exactly once.
    void* reallocarray (void* pointer, std::size_t count, std::size_t size) noexcept
    {
        if (size != 0 && count > SIZE_MAX / size)
        {
            errno = ENOMEM;
            return nullptr;
        }

        return realloc (pointer, count * size);
    }

    void* memalign (std::size_t alignment, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    // Forwards to memalign so that the allocation is counted there, once.
    void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
    {
        return memalign (alignment, size);
    }

    // The alignment must be a power of two and a multiple of the pointer size; otherwise EINVAL is
    // returned and *result is left untouched. 16 passes, while 24 is a multiple of 8 but not a
    // power of two, so it fails.
    int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
    {
        if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
            return EINVAL;

        void* pointer = memalign (alignment, size);

        if (pointer == nullptr)
            return ENOMEM;

        *result = pointer;
        return 0;
    }

    void* valloc (std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_valloc (size);
    }

    void* pvalloc (std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_pvalloc (size);
    }
}

#else

// Elsewhere only operator new is seen.
void* operator new (std::size_t size)
{
    noteAllocation();

    // A zero-byte request still asks malloc for one byte, so new returns a non-null pointer or
    // throws.
    if (void* pointer = std::malloc (size == 0 ? 1 : size))
        return pointer;

    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)
{
    return operator new (size);
}
// Every delete form frees with std::free, which matches the std::malloc used by operator new.
void operator delete (void* pointer) noexcept
{
    std::free (pointer);
}
void operator delete[] (void* pointer) noexcept
{
    std::free (pointer);
}
void operator delete (void* pointer, std::size_t) noexcept
{
    std::free (pointer);
}
void operator delete[] (void* pointer, std::size_t) noexcept
{
    std::free (pointer);
}

#endif
