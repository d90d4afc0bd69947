#pragma once

#include <cstddef>

// Counts the heap allocations the calling thread makes while the counter lives,
// whether through operator new or the C allocator (which the framework's heap
// blocks use). Other threads' allocations are not counted. Counters may nest.
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    std::size_t count() const;

private:
    std::size_t start;
};
