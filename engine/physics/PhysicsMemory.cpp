#include "engine/physics/PhysicsMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdlib>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define STRIKE_PHYSICS_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STRIKE_PHYSICS_HEAP 1
#endif
#endif

namespace engine::physics_memory {
namespace {

// Every block starts with a header that says where it came from; the memory handed to Bullet
// follows it, 16-byte aligned as Bullet's vector types need.
struct alignas(16) Header {
    void* heapBlock;       // what the heap returned, for blocks not from a pool
    std::uint32_t sizeClass;
};
static_assert(sizeof(Header) == 16);

constexpr std::uint32_t LARGE = 0xffffffffu;
constexpr int CLASS_COUNT = 10;        // blocks of 64 B .. 32 KB, header included
constexpr std::size_t SMALLEST = 64;
constexpr std::size_t CHUNK_BYTES = 256 * 1024;
constexpr std::size_t ALIGNMENT = alignof(Header);

constexpr std::size_t BlockSize(int sizeClass) { return SMALLEST << sizeClass; }

struct FreeBlock {
    FreeBlock* next;
};

class Pools {
public:
    void* Allocate(std::size_t size, int alignment) {
        std::size_t needed = size + sizeof(Header);
        if (static_cast<std::size_t>(alignment) > ALIGNMENT || needed > BlockSize(CLASS_COUNT - 1)) return AllocateLarge(size, alignment);
        int sizeClass = 0;
        while (BlockSize(sizeClass) < needed) ++sizeClass;
        std::lock_guard lock(m_mutex);
        FreeBlock*& head = m_free[sizeClass];
        if (!head && !Refill(sizeClass)) return nullptr;
        FreeBlock* block = head;
        head = block->next;
        ++m_figures.blocksInUse;
        auto* header = reinterpret_cast<Header*>(block);
        header->heapBlock = nullptr;
        header->sizeClass = static_cast<std::uint32_t>(sizeClass);
        return header + 1;
    }

    void Free(void* memory) {
        if (!memory) return;
        Header* header = static_cast<Header*>(memory) - 1;
        if (header->sizeClass == LARGE) {
            std::free(header->heapBlock);
            return;
        }
        std::lock_guard lock(m_mutex);
        auto* block = reinterpret_cast<FreeBlock*>(header);
        block->next = m_free[header->sizeClass];
        m_free[header->sizeClass] = block;
        --m_figures.blocksInUse;
    }

    Figures Read() {
        std::lock_guard lock(m_mutex);
        return m_figures;
    }

private:
    // A chunk is cut into blocks of one class; chunks live as long as the program (the pools
    // only ever hold what play at its busiest needed).
    bool Refill(int sizeClass) {
        std::size_t blockSize = BlockSize(sizeClass);
        std::size_t bytes = blockSize > CHUNK_BYTES / 4 ? blockSize * 4 : CHUNK_BYTES;
        auto* chunk = static_cast<unsigned char*>(std::aligned_alloc(ALIGNMENT, bytes));
        if (!chunk) return false;
        ++m_figures.chunksAllocated;
        for (std::size_t offset = 0; offset + blockSize <= bytes; offset += blockSize) {
            auto* block = reinterpret_cast<FreeBlock*>(chunk + offset);
            block->next = m_free[sizeClass];
            m_free[sizeClass] = block;
        }
        return true;
    }

    void* AllocateLarge(std::size_t size, int alignment) {
        std::size_t align = static_cast<std::size_t>(alignment) > ALIGNMENT ? static_cast<std::size_t>(alignment) : ALIGNMENT;
        void* raw = std::malloc(size + sizeof(Header) + align);
        if (!raw) return nullptr;
        auto address = reinterpret_cast<std::uintptr_t>(raw) + sizeof(Header);
        address = (address + align - 1) & ~(static_cast<std::uintptr_t>(align) - 1);
        Header* header = reinterpret_cast<Header*>(address) - 1;
        header->heapBlock = raw;
        header->sizeClass = LARGE;
        {
            std::lock_guard lock(m_mutex);
            ++m_figures.largeAllocations;
        }
        return header + 1;
    }

    std::mutex m_mutex;
    FreeBlock* m_free[CLASS_COUNT] = {};
    Figures m_figures;
};

// Never destroyed: Bullet objects owned by statics may be freed after the program's own
// statics are gone.
Pools& ThePools() {
    static Pools* pools = new Pools;
    return *pools;
}

#ifndef STRIKE_PHYSICS_HEAP
void* PoolAllocate(std::size_t size, int alignment) { return ThePools().Allocate(size, alignment); }
void PoolFree(void* memory) { ThePools().Free(memory); }

// Installed while the program starts, before anything can have allocated from Bullet with its
// default allocator (a block must go back to the allocator it came from).
const bool g_installed = [] {
    btAlignedAllocSetCustomAligned(PoolAllocate, PoolFree);
    return true;
}();
#else
const bool g_installed = false;
#endif

}  // namespace

bool Installed() { return g_installed; }
Figures Read() { return ThePools().Read(); }

}  // namespace engine::physics_memory
