#include "platform/Memory.h"

#include <atomic>
#include <mutex>
#include <new>
#include <vector>

#include "platform/win32/WindowsApi.h"

namespace platform {

namespace {

// Blocks of one large page freed while the process keeps freed memory (KeepFreedMemory), for the
// next allocation: pages fresh from the system cost a fault each on first touch, which repeated
// the cost of a large table every time one was built. At most kStockBlocks are kept.
constexpr std::size_t kStockBlocks = 128;
std::atomic<bool> keepFreed{false};

struct Stock {
    std::mutex lock;
    std::vector<void*> blocks;
};

Stock& TheStock() {
    static Stock stock;
    return stock;
}

} // namespace

// The system allocator keeps freed blocks of ordinary sizes itself; large ones, which it hands
// back to the system, are kept here.
void KeepFreedMemory() {
    Stock& stock = TheStock();
    std::lock_guard<std::mutex> hold(stock.lock);
    stock.blocks.reserve(kStockBlocks); // FreeLarge then never allocates
    keepFreed = true;
}

// Large pages on Windows need a privilege users do not have; committed pages straight from the
// system at least keep big buffers out of the heap.
void* AllocateLarge(std::size_t bytes) {
    if (bytes == kLargePage && keepFreed) {
        Stock& stock = TheStock();
        std::lock_guard<std::mutex> hold(stock.lock);
        if (!stock.blocks.empty()) {
            void* block = stock.blocks.back();
            stock.blocks.pop_back();
            return block;
        }
    }
    void* block = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void FreeLarge(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) return;
    if (bytes == kLargePage && keepFreed) {
        Stock& stock = TheStock();
        std::lock_guard<std::mutex> hold(stock.lock);
        if (stock.blocks.size() < kStockBlocks) {
            stock.blocks.push_back(block); // within the reserved room: no allocation
            return;
        }
    }
    VirtualFree(block, 0, MEM_RELEASE);
}

} // namespace platform
