// Counts heap allocations where they happen: at malloc and its relatives (calloc, realloc,
// aligned_alloc, posix_memalign, memalign), which is also where operator new and Bullet's own
// allocator end. Linking this file interposes those functions over the C library's; under the
// address sanitizer, whose allocator owns them, it counts through the sanitizer's malloc hook.
// Benchmarks report allocations per frame with it, and a test fails on any in steady frames.
#pragma once

#include <cstdint>

namespace strike::bench {

/// Allocations since the program started, all threads.
uint64_t AllocationCount();
/// Allocations made by the calling thread since it started.
uint64_t ThreadAllocationCount();

/// Called (on the allocating thread, outside the count's own bookkeeping) after every allocation
/// of the calling thread while set; for finding where allocations come from. nullptr clears it.
using AllocationObserver = void (*)(std::uint64_t size);
void SetThreadAllocationObserver(AllocationObserver observer);

/// Counts the calling thread's allocations while it is alive (the frame's work runs on it; GL
/// driver and writer threads are not counted).
class AllocationScope {
public:
    AllocationScope() : m_start(ThreadAllocationCount()) {}
    uint64_t count() const { return ThreadAllocationCount() - m_start; }

private:
    uint64_t m_start;
};

}  // namespace strike::bench
