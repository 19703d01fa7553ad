#pragma once
// Bullet's memory comes from pools of fixed-size blocks kept by the engine. Bullet grows its
// arrays to exactly the size asked (a solver pool one contact larger, a compound pair's child
// list), so play with ever more contacts or fresh overlapping pairs would otherwise reach malloc
// in the middle of a step. Freed blocks return to their pool and serve the next request of their
// size class, so once play has reached its working set, steps allocate nothing from the heap.
#include <cstdint>

namespace engine::physics_memory {

struct Figures {
    std::uint64_t chunksAllocated = 0;   // times a pool took a new chunk from the heap
    std::uint64_t largeAllocations = 0;  // requests above the largest block, served by the heap
    std::uint64_t blocksInUse = 0;
};

/// Whether Bullet allocates from the pools (not in sanitizer builds, whose checks need each
/// allocation to be the heap's own).
bool Installed();
Figures Read();

}  // namespace engine::physics_memory
