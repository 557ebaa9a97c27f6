/*
 * Hands out memory cells: half-granule cells split from granules, whole-granule size classes
 * bump-allocated from chunks, and over-size blocks taken straight from operator new. The byte
 * count given to Free must match the one given to Allocate, because that count alone picks the
 * path and the class. Freed cells go on per-class lists or the halves list and are reused from
 * there. Chunk memory comes back only through Release, which the destructor calls and which
 * invalidates every cell handed out.
 */
#include "data/MDataSet.h"

#include <algorithm>
#include <new>

#include "platform/Memory.h"

// ---------------------------------------------------------------------------------------------
// TMCellPool

TMCellPool::~TMCellPool() {
    Release();
}

void* TMCellPool::Allocate(std::size_t bytes) {
    if (bytes <= kHalf) {
        if (void* p = spare_) {
            spare_ = nullptr;
            return p;
        }
        if (!halves_.empty()) {
            void* p = halves_.back();
            halves_.pop_back();
            return p;
        }
        // The recursive call clears spare_ on its way through, so spare_ may be set only after it
        // returns.
        char* p = static_cast<char*>(Allocate(kGranule));
        spare_ = p + kHalf;
        return p;
    }
    // The other half of a granule goes only to the very next cell, so that a record's cells stay
    // together in the order they were written (a record is read with its neighbours in memory).
    spare_ = nullptr;
    // The class is ceil(bytes / kGranule) - 1. For example, kGranule + 1 bytes gives class 1 and a
    // cell of 2 x kGranule, and zero bytes counts as one.
    std::size_t cls = (std::max<std::size_t>(bytes, 1) + kGranule - 1) / kGranule - 1;
    if (cls >= kClasses) return AllocateBig(bytes);
    if (FreeItem* item = free_[cls]) {
        free_[cls] = item->Next;
        return item;
    }
    std::size_t size = (cls + 1) * kGranule;
    // Whatever is left of the current chunk is abandoned once a new chunk is started.
    if (left_ < size) {
        if (chunks_.size() < kSmallChunks) {
            cursor_ = static_cast<char*>(::operator new(kChunk));
            left_ = kChunk;
        } else {
            cursor_ = static_cast<char*>(platform::AllocateLarge(platform::kLargePage));
            left_ = platform::kLargePage;
        }
        chunks_.push_back({cursor_, left_});
    }
    void* p = cursor_;
    cursor_ += size;
    left_ -= size;
    return p;
}

void TMCellPool::Free(void* p, std::size_t bytes) {
    if (!p) return;
    if (bytes <= kHalf) {
        // Without room for the note the half stays unused until the pool is released.
        try {
            halves_.push_back(p);
        } catch (const std::bad_alloc&) {
        }
        return;
    }
    std::size_t cls = (std::max<std::size_t>(bytes, 1) + kGranule - 1) / kGranule - 1;
    if (cls >= kClasses) {
        FreeBig(p);
        return;
    }
    // The freed cell itself holds the list link, so a class cell needs no extra bookkeeping.
    auto* item = static_cast<FreeItem*>(p);
    item->Next = free_[cls];
    free_[cls] = item;
}

void* TMCellPool::AllocateBig(std::size_t bytes) {
    auto* block = static_cast<BigBlock*>(::operator new(sizeof(BigBlock) + bytes));
    block->Prev = nullptr;
    block->Next = big_;
    if (big_) big_->Prev = block;
    big_ = block;
    // The caller gets the bytes right after the BigBlock header, and FreeBig steps back to that
    // header.
    return block + 1;
}

void TMCellPool::FreeBig(void* p) {
    BigBlock* block = static_cast<BigBlock*>(p) - 1;
    (block->Prev ? block->Prev->Next : big_) = block->Next;
    if (block->Next) block->Next->Prev = block->Prev;
    ::operator delete(block);
}

std::size_t TMCellPool::Reserved() const {
    std::size_t bytes = 0;
    for (const Chunk& c : chunks_) bytes += c.Size;
    return bytes;
}

void TMCellPool::Release() {
    for (const Chunk& c : chunks_) {
        if (c.Size == kChunk)
            ::operator delete(c.Data);
        else
            platform::FreeLarge(c.Data, c.Size);
    }
    chunks_.clear();
    while (BigBlock* block = big_) {
        big_ = block->Next;
        ::operator delete(block);
    }
    halves_.clear();
    halves_.shrink_to_fit();
    spare_ = nullptr;
    std::fill(std::begin(free_), std::end(free_), nullptr);
    cursor_ = nullptr;
    left_ = 0;
}
