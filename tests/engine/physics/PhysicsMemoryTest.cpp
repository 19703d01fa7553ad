// Bullet's allocations come from the engine's block pools: blocks are aligned for Bullet's vector
// types, a freed block serves the next request of its size, and requests too large for a block
// or over-aligned still work.
#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/physics/PhysicsMemory.h"

namespace {

namespace pm = engine::physics_memory;

bool Aligned(const void* p, std::uintptr_t alignment) { return reinterpret_cast<std::uintptr_t>(p) % alignment == 0; }

class PhysicsMemory : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pm::Installed()) GTEST_SKIP() << "sanitizer builds give Bullet the heap";
    }
};

TEST_F(PhysicsMemory, FreedBlocksServeLaterRequestsWithoutNewChunks) {
    // Every size a step asks for, from a one-pointer array to a few kilobytes, filled so that
    // overlapping blocks would show.
    const std::size_t sizes[] = {1, 8, 48, 49, 100, 183, 1000, 2999, 16000};
    std::vector<void*> blocks;
    for (int round = 0; round < 2; ++round) {
        pm::Figures before = pm::Read();
        for (int copy = 0; copy < 50; ++copy)
            for (std::size_t size : sizes) {
                void* p = btAlignedAlloc(size, 16);
                ASSERT_NE(p, nullptr);
                EXPECT_TRUE(Aligned(p, 16)) << size;
                std::memset(p, static_cast<int>(blocks.size() & 0xff), size);
                blocks.push_back(p);
            }
        EXPECT_EQ(pm::Read().blocksInUse, before.blocksInUse + blocks.size());
        int index = 0;
        for (int copy = 0; copy < 50; ++copy)
            for (std::size_t size : sizes) {
                auto* bytes = static_cast<unsigned char*>(blocks[index]);
                EXPECT_EQ(bytes[0], index & 0xff);
                EXPECT_EQ(bytes[size - 1], index & 0xff);
                ++index;
            }
        for (void* p : blocks) btAlignedFree(p);
        blocks.clear();
        EXPECT_EQ(pm::Read().blocksInUse, before.blocksInUse);
        // The second round finds every block it needs on the free lists.
        if (round == 1) {
            EXPECT_EQ(pm::Read().chunksAllocated, before.chunksAllocated);
        }
    }
}

TEST_F(PhysicsMemory, LargeAndOverAlignedRequestsComeFromTheHeap) {
    struct Case {
        std::size_t size;
        int alignment;
    };
    for (Case c : {Case{1 << 20, 16}, Case{64, 64}, Case{100, 128}}) {
        pm::Figures before = pm::Read();
        void* p = btAlignedAlloc(c.size, c.alignment);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(Aligned(p, static_cast<std::uintptr_t>(c.alignment))) << c.size << " / " << c.alignment;
        std::memset(p, 0x5a, c.size);
        EXPECT_EQ(pm::Read().largeAllocations, before.largeAllocations + 1);
        btAlignedFree(p);
        EXPECT_EQ(pm::Read().blocksInUse, before.blocksInUse);
    }
}

}  // namespace
