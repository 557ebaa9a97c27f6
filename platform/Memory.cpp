#include "platform/Memory.h"

#include <mutex>
#include <vector>

#include "platform/MemorySystem.h"

namespace platform {
namespace {

// Freed blocks of one large page, kept for the next large table: a block that goes back to the
// system comes back as fresh pages, and each page's first touch is a fault that costs about as
// much as filling it (more on a virtual machine). A program that loads, closes and loads again a
// big table then runs in memory it already holds. At most kKept blocks stay; they go back when the
// library is unloaded.
class FreedBlocks {
public:
    static constexpr std::size_t kKept = 64; // 128 MB

    ~FreedBlocks() {
        for (void* block : blocks_) SystemFreeLarge(block, kLargePage);
    }

    void* Take() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (blocks_.empty()) return nullptr;
        void* block = blocks_.back();
        blocks_.pop_back();
        return block;
    }

    bool Keep(void* block) noexcept {
        std::lock_guard<std::mutex> lock(mutex_);
        if (blocks_.size() >= kKept) return false;
        blocks_.push_back(block); // cannot throw: the room is reserved
        return true;
    }

    FreedBlocks() { blocks_.reserve(kKept); }

private:
    std::mutex mutex_;
    std::vector<void*> blocks_;
};

FreedBlocks& Freed() {
    static FreedBlocks freed;
    return freed;
}

} // namespace

void* AllocateLarge(std::size_t bytes) {
    if (bytes == kLargePage)
        if (void* block = Freed().Take()) return block;
    return SystemAllocateLarge(bytes);
}

void FreeLarge(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) return;
    if (bytes == kLargePage && Freed().Keep(block)) return;
    SystemFreeLarge(block, bytes);
}

} // namespace platform
