#include "bench/support/AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define STRIKE_COUNT_BY_SANITIZER_HOOK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STRIKE_COUNT_BY_SANITIZER_HOOK 1
#endif
#endif

namespace {
std::atomic<uint64_t> g_allocations{0};
// Initial-exec thread locals of the executable: reading them never allocates.
thread_local uint64_t t_allocations = 0;
thread_local strike::bench::AllocationObserver t_observer = nullptr;
thread_local bool t_inObserver = false;

void Count(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    ++t_allocations;
    if (t_observer && !t_inObserver) {
        t_inObserver = true;  // the observer may allocate itself
        t_observer(size);
        t_inObserver = false;
    }
}
}  // namespace

namespace strike::bench {
uint64_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
uint64_t ThreadAllocationCount() { return t_allocations; }
void SetThreadAllocationObserver(AllocationObserver observer) { t_observer = observer; }
}  // namespace strike::bench

#ifdef STRIKE_COUNT_BY_SANITIZER_HOOK

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
namespace {
void OnSanitizerMalloc(const volatile void*, std::size_t size) { Count(size); }
void OnSanitizerFree(const volatile void*) {}
// Installed before main, so allocations of static constructors after this one count too.
[[maybe_unused]] const int g_hooked = __sanitizer_install_malloc_and_free_hooks(OnSanitizerMalloc, OnSanitizerFree);
}  // namespace

#else

// The C library's own entry points, which the interposed functions forward to.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

void* malloc(std::size_t size) {
    Count(size);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    Count(count * size);
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
    if (size) Count(size);  // growing or moving a block is an allocation; size 0 frees
    return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    Count(size);
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    Count(size);
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    Count(size);
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}  // extern "C"

#endif
