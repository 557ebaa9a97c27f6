#include "platform/Memory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void* AllocateLarge(std::size_t bytes) {
    const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    void* block = std::aligned_alloc(kLargePage, rounded);
    if (block == nullptr) throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
    // Only advice: where huge pages are off or scarce the block works with ordinary pages.
    madvise(block, rounded, MADV_HUGEPAGE);
#endif
    return block;
}

void FreeLarge(void* block, std::size_t) noexcept {
    std::free(block);
}

void KeepFreedMemory() {
#if defined(__GLIBC__)
    // glibc gives the top of the heap back above a threshold, and serves large blocks from maps
    // of their own that go back when freed; the largest map threshold it takes is 32 MB.
    mallopt(M_TRIM_THRESHOLD, 0x7fffffff);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
#endif
}

} // namespace platform
