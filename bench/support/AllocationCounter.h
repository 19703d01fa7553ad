// Counts heap allocations made through operator new, so benchmarks can report allocations per
// frame. Linking this file replaces the global operator new and delete.
#pragma once

#include <cstdint>

namespace strike::bench {

/// Allocations since the program started (all threads).
uint64_t AllocationCount();

/// Counts allocations made while it is alive.
class AllocationScope {
public:
    AllocationScope() : m_start(AllocationCount()) {}
    uint64_t count() const { return AllocationCount() - m_start; }

private:
    uint64_t m_start;
};

}  // namespace strike::bench
