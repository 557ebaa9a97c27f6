/*
 * Keeps the items as a chain of blocks, each a short doubly linked list of nodes with its own
 * current node, plus one current block whose first item sits at position currentStart_. Inserts
 * link a node into the current block and then halve it with SplitCurrentIfFull once it passes
 * blockSize_; deletes unlink a node, drop an emptied block and join small neighbours with
 * MergeCurrent. A move to a far position starts from the current block, one of three saved
 * accelerators or a binary search of the block table, then MoveInBlock walks from the nearest
 * known node. Every step that changes current_ must also move currentStart_ to that block's first
 * position, and every insert or delete clears the accelerators because their stored starts go out
 * of date.
 */
#include "base/MacDeque.h"

#include <algorithm>
#include <new>
#include <utility>

#include "platform/Memory.h"

namespace {

std::int32_t Distance(std::int32_t a, std::int32_t b) {
    return a < b ? b - a : a - b;
}

// Called whenever a block's nodes are relinked: the stored index would then name a different node.
void ForgetAccelerator(TMacDequeList* block) {
    block->AccelIndex = -1;
    block->AccelNode = nullptr;
}

} // namespace

// Sizes below 2 become 2, so a blockSize of 0 or 1 still gives blocks of up to 2 items.
TMacDeque::TMacDeque(std::int32_t blockSize) : blockSize_(blockSize < 2 ? 2 : blockSize) {}

TMacDeque::~TMacDeque() {
    // Clear hands each item to OnDeleteData when one is set; ReleaseNodes then gives back any node
    // chunks still held.
    Clear();
    ReleaseNodes();
}

std::int32_t TMacDeque::GetCurrentPosition() const {
    // The current block's start plus the index within it, e.g. a block starting at 128 with
    // CurrentIndex 5 gives 133.
    return current_ ? currentStart_ + current_->CurrentIndex : -1;
}

void* TMacDeque::GetCurrentData() const {
    return current_ ? current_->CurrentNode->Data : nullptr;
}

TMacDequeList* TMacDeque::NewBlock() {
    auto* block = new TMacDequeList;
    block->Owner = this;
    return block;
}

TMacDequeNode* TMacDeque::NewNode(void* data) {
    // Freed nodes are reused first; FreeNode chains them through Next.
    TMacDequeNode* node = freeNodes_;
    if (node) {
        freeNodes_ = node->Next;
    } else {
        if (chunkUsed_ == chunkSize_) {
            // Chunks double from a few nodes; a long deque goes on in large pages, whose memory
            // costs far fewer page faults to fill.
            constexpr std::size_t kFirstChunk = 16, kLastSmallChunk = 4096;
            // Sizes run 16, 32, 64 … 4096 nodes from operator new; the next doubling passes 4096,
            // so it and every later chunk is one large page, with size recomputed as the nodes
            // that fit in it.
            std::size_t size = std::max(kFirstChunk, 2 * chunkSize_);
            std::size_t bytes = size * sizeof(TMacDequeNode);
            void* memory = nullptr;
            const bool large = size > kLastSmallChunk;
            if (large) {
                bytes = platform::kLargePage;
                size = bytes / sizeof(TMacDequeNode);
                memory = platform::AllocateLarge(bytes);
            } else {
                memory = ::operator new(bytes);
            }
            nodeChunks_.reserve(nodeChunks_.size() + 1);
            nodeChunks_.push_back(NodeChunk{static_cast<TMacDequeNode*>(memory), bytes, large});
            chunkSize_ = size;
            chunkUsed_ = 0;
        }
        // Only the newest chunk can have unused room; older chunks were filled before it was made.
        node = nodeChunks_.back().Nodes + chunkUsed_++;
    }
    // Placement new over the raw chunk memory, with both links cleared.
    return new (node) TMacDequeNode{nullptr, nullptr, data};
}

void TMacDeque::FreeNode(TMacDequeNode* node) {
    // Callers lower count_ before freeing, so a count of 0 means no node is in use and every chunk
    // can go back at once.
    if (count_ == 0) {
        ReleaseNodes();
        return;
    }
    node->Next = freeNodes_;
    freeNodes_ = node;
}

std::size_t TMacDeque::LargeNodeBytes() const {
    std::size_t bytes = 0;
    for (const NodeChunk& c : nodeChunks_)
        if (c.Large) bytes += c.Bytes;
    return bytes;
}

void TMacDeque::ReleaseNodes() noexcept {
    for (const NodeChunk& c : nodeChunks_) {
        if (c.Large)
            platform::FreeLarge(c.Nodes, c.Bytes);
        else
            ::operator delete(c.Nodes);
    }
    nodeChunks_.clear();
    // Zero sizes make the next NewNode start again from a 16-node chunk.
    chunkUsed_ = chunkSize_ = 0;
    freeNodes_ = nullptr;
}

void TMacDeque::UnlinkBlock(TMacDequeList* block) {
    if (block->Prev) block->Prev->Next = block->Next;
    if (block->Next) block->Next->Prev = block->Prev;
    block->Prev = block->Next = nullptr;
}

// Reaches index k of the block from the nearest known node: the block's current node, its
// first or last node, or its accelerator.
void TMacDeque::MoveInBlock(TMacDequeList* block, std::int32_t k) {
    // Picks the nearest start among the current node, the first node (k steps), the last node
    // (Count - 1 - k steps) and the accelerator; e.g. Count 64, current 10, k 60 walks back 3 from
    // the last node.
    std::int32_t from = block->CurrentIndex;
    if (from == k) return;
    TMacDequeNode* node = block->CurrentNode;
    std::int32_t best = Distance(from, k);
    TMacDequeNode* start = node;
    std::int32_t index = from;
    if (k < best) {
        best = k;
        start = block->First;
        index = 0;
    }
    if (block->Count - 1 - k < best) {
        best = block->Count - 1 - k;
        start = block->Last;
        index = block->Count - 1;
    }
    if (block->AccelIndex >= 0 && Distance(block->AccelIndex, k) < best) {
        best = Distance(block->AccelIndex, k);
        start = block->AccelNode;
        index = block->AccelIndex;
    }
    // Remember a node in the middle of the block before leaving it, so that coming back near it
    // is cheap too.
    if (node != block->First && node != block->Last && (block->AccelIndex < 0 || best > 15)) {
        block->AccelIndex = from;
        block->AccelNode = node;
    }
    while (index < k) {
        start = start->Next;
        ++index;
    }
    while (index > k) {
        start = start->Prev;
        --index;
    }
    block->CurrentIndex = k;
    block->CurrentNode = start;
}

void TMacDeque::SetCurrentPosition(std::int32_t i) {
    if (!current_) return;
    // Clamped to 0 .. count_ - 1, so any i lands on an item.
    if (i < 0) i = 0;
    if (i > count_ - 1) i = count_ - 1;
    std::int32_t end = currentStart_ + current_->Count;
    if (i < currentStart_ || i >= end) {
        // d is how far i lies outside the current block; leaving a block more than 10 blocks away
        // saves it as an accelerator first.
        std::int32_t d = i < currentStart_ ? currentStart_ - i : i - (end - 1);
        if (d > 10 * blockSize_) SaveAccelerator();
        const Accelerator* chosen = nullptr;
        // Every insert and delete clears the accelerators, so each saved Start still matches its
        // block here; ad is 0 when i lies inside that block.
        for (const auto& a : accelerators_) {
            if (!a.Block) continue;
            std::int32_t last = a.Start + a.Block->Count - 1;
            std::int32_t ad = i < a.Start ? a.Start - i : i > last ? i - last : 0;
            if (ad < d) {
                d = ad;
                chosen = &a;
            }
        }
        // Past two blocks the table search is used; closer, the chosen block or the current one is
        // walked block by block by the two loops below.
        if (d > 2 * blockSize_) {
            JumpToBlockOf(i);
        } else if (chosen) {
            current_ = chosen->Block;
            currentStart_ = chosen->Start;
        }
        while (i >= currentStart_ + current_->Count && current_->Next) {
            currentStart_ += current_->Count;
            current_ = current_->Next;
        }
        while (i < currentStart_ && current_->Prev) {
            current_ = current_->Prev;
            currentStart_ -= current_->Count;
        }
    }
    MoveInBlock(current_, i - currentStart_);
}

void TMacDeque::CountChanged(const TMacDequeList* block) {
    // Only the starts after this block change; with no valid table there is nothing to mark, as
    // the next UpdateTable rebuilds it.
    if (tableValid_ && block->TableIndex >= 0)
        staleFrom_ = std::min(staleFrom_, static_cast<std::size_t>(block->TableIndex) + 1);
}

void TMacDeque::UpdateTable() {
    // Rebuilds from the first block; e.g. counts 64, 32, 64 give starts 0, 64, 96.
    if (!tableValid_) {
        table_.clear();
        TMacDequeList* b = current_;
        while (b->Prev) b = b->Prev;
        for (; b; b = b->Next) {
            b->TableIndex = static_cast<std::int32_t>(table_.size());
            table_.push_back(b);
        }
        starts_.resize(table_.size());
        if (!starts_.empty()) starts_[0] = 0;
        staleFrom_ = 1;
        tableValid_ = true;
    }
    // Recounts only the stale starts, each from the previous start and count.
    for (std::size_t k = staleFrom_; k < table_.size(); ++k)
        starts_[k] = starts_[k - 1] + table_[k - 1]->Count;
    staleFrom_ = table_.size();
}

// Makes the block holding position i current, through the block table.
void TMacDeque::JumpToBlockOf(std::int32_t i) {
    UpdateTable();
    // upper_bound finds the first start past i, and the block before it holds i; with starts 0,
    // 64, 96 and i 70, k is 1 and the start 64. i is at least 0 and starts_[0] is 0, so k never
    // drops below 0.
    auto at = std::upper_bound(starts_.begin(), starts_.end(), i);
    std::size_t k = static_cast<std::size_t>(at - starts_.begin()) - 1;
    current_ = table_[k];
    currentStart_ = starts_[k];
}

void TMacDeque::InsertNodeBefore(TMacDequeList* block, TMacDequeNode* at, TMacDequeNode* node) {
    node->Next = at;
    node->Prev = at->Prev;
    if (at->Prev)
        at->Prev->Next = node;
    else
        block->First = node;
    at->Prev = node;
    ++block->Count;
    CountChanged(block);
    // The insertion shifts the indexes of later nodes, so the block accelerator could name the
    // wrong index.
    ForgetAccelerator(block);
}

void TMacDeque::InsertNodeAfter(TMacDequeList* block, TMacDequeNode* at, TMacDequeNode* node) {
    node->Prev = at;
    node->Next = at->Next;
    if (at->Next)
        at->Next->Prev = node;
    else
        block->Last = node;
    at->Next = node;
    ++block->Count;
    CountChanged(block);
    ForgetAccelerator(block);
}

void TMacDeque::DoInsertBeforeCurrent(void* data) {
    // The node is taken before the block; if NewBlock throws, the node goes back (count_ is still
    // 0, so its chunk is released) and the exception passes on.
    if (!current_) {
        TMacDequeNode* node = NewNode(data);
        TMacDequeList* block = nullptr;
        try {
            block = NewBlock();
        } catch (...) {
            FreeNode(node);
            throw;
        }
        block->First = block->Last = block->CurrentNode = node;
        block->Count = 1;
        current_ = block;
        currentStart_ = 0;
        count_ = 1;
        BlocksChanged();
        ClearAccelerators();
        return;
    }
    TMacDequeNode* node = NewNode(data);
    TMacDequeList* block = current_;
    // Before a block's first item, a shorter previous block takes the item at its end.
    if (block->CurrentIndex == 0 && block->Prev && block->Prev->Count < block->Count) {
        TMacDequeList* prev = block->Prev;
        currentStart_ -= prev->Count;
        InsertNodeAfter(prev, prev->Last, node);
        prev->CurrentIndex = prev->Count - 1;
        prev->CurrentNode = node;
        current_ = prev;
    } else {
        InsertNodeBefore(block, block->CurrentNode, node);
        // The new node takes the old current node's index, so CurrentIndex stays.
        block->CurrentNode = node;
    }
    ++count_;
    ClearAccelerators();
    SplitCurrentIfFull();
}

void TMacDeque::DoInsertAfterCurrent(void* data) {
    if (!current_) {
        DoInsertBeforeCurrent(data);
        return;
    }
    TMacDequeNode* node = NewNode(data);
    TMacDequeList* block = current_;
    // After a block's last item, a shorter next block takes the item at its start.
    if (block->CurrentIndex == block->Count - 1 && block->Next && block->Next->Count < block->Count) {
        TMacDequeList* next = block->Next;
        // The next block's start; the new item at its index 0 sits just after the old current
        // item.
        currentStart_ += block->Count;
        InsertNodeBefore(next, next->First, node);
        next->CurrentIndex = 0;
        next->CurrentNode = node;
        current_ = next;
    } else {
        InsertNodeAfter(block, block->CurrentNode, node);
        ++block->CurrentIndex;
        block->CurrentNode = node;
    }
    ++count_;
    ClearAccelerators();
    SplitCurrentIfFull();
}

void TMacDeque::SplitCurrentIfFull() {
    TMacDequeList* block = current_;
    if (block->Count <= blockSize_) return;
    // The upper half moves to a new block; 65 items give 32 moved and 33 kept.
    std::int32_t moved = block->Count / 2;
    std::int32_t kept = block->Count - moved;
    TMacDequeNode* firstMoved = block->Last;
    for (std::int32_t k = 1; k < moved; ++k) firstMoved = firstMoved->Prev;

    auto* tail = NewBlock();
    // A new block drops the table; the starts of later blocks change as well.
    BlocksChanged();
    tail->Prev = block;
    tail->Next = block->Next;
    if (block->Next) block->Next->Prev = tail;
    block->Next = tail;

    tail->First = firstMoved;
    tail->Last = block->Last;
    tail->Count = moved;
    block->Last = firstMoved->Prev;
    block->Last->Next = nullptr;
    firstMoved->Prev = nullptr;
    block->Count = kept;
    ForgetAccelerator(block);

    // The current item follows its node: an index at or past kept moves to the tail, shifted by
    // kept, and the tail's start becomes currentStart_ + kept.
    if (block->CurrentIndex >= kept) {
        tail->CurrentIndex = block->CurrentIndex - kept;
        tail->CurrentNode = block->CurrentNode;
        block->CurrentIndex = 0;
        block->CurrentNode = block->First;
        current_ = tail;
        currentStart_ += kept;
    } else {
        tail->CurrentIndex = 0;
        tail->CurrentNode = tail->First;
    }
}

void TMacDeque::DoDeleteCurrent() {
    if (!current_) return;
    TMacDequeList* block = current_;
    TMacDequeNode* node = block->CurrentNode;
    void* data = node->Data;

    if (node->Prev)
        node->Prev->Next = node->Next;
    else
        block->First = node->Next;
    if (node->Next)
        node->Next->Prev = node->Prev;
    else
        block->Last = node->Prev;
    // count_ drops before FreeNode below, so removing the last item releases every chunk.
    --block->Count;
    --count_;
    CountChanged(block);
    ForgetAccelerator(block);

    if (block->Count == 0) {
        BlocksChanged();
        TMacDequeList* next = block->Next;
        TMacDequeList* prev = block->Prev;
        UnlinkBlock(block);
        delete block;
        // The next block now starts where the removed one did, so currentStart_ needs no change;
        // without a next block the previous block's last item becomes current.
        if (next) {
            current_ = next;
            MoveInBlock(next, 0);
        } else if (prev) {
            current_ = prev;
            currentStart_ -= prev->Count;
            MoveInBlock(prev, prev->Count - 1);
        } else {
            current_ = nullptr;
            currentStart_ = 0;
        }
    } else if (node->Next) {
        // The following node takes the deleted node's index, so CurrentIndex stays.
        block->CurrentNode = node->Next;
    } else {
        // The block's last item went: the next block's first item follows it, or with no next
        // block the new last item of the deque becomes current.
        block->CurrentIndex = block->Count - 1;
        block->CurrentNode = block->Last;
        if (block->Next) {
            currentStart_ += block->Count;
            current_ = block->Next;
            MoveInBlock(current_, 0);
        }
    }
    FreeNode(node);
    if (current_) MergeCurrent();
    ClearAccelerators();
    // The handler runs last, when the deque is consistent again.
    DoDeleteData(data);
}

void TMacDeque::MergeCurrent() {
    const std::int32_t half = blockSize_ / 2;
    TMacDequeList* block = current_;
    // Blocks join while together they hold at most half a block; with blockSize 64, a 20-item
    // previous block and a 10-item current one become one of 30, CurrentIndex and currentStart_
    // shifting by 20.
    while (block->Prev && block->Prev->Count + block->Count <= half) {
        TMacDequeList* prev = block->Prev;
        prev->Last->Next = block->First;
        block->First->Prev = prev->Last;
        block->First = prev->First;
        block->CurrentIndex += prev->Count;
        block->Count += prev->Count;
        currentStart_ -= prev->Count;
        UnlinkBlock(prev);
        delete prev;
        BlocksChanged();
        ForgetAccelerator(block);
    }
    while (block->Next && block->Next->Count + block->Count <= half) {
        TMacDequeList* next = block->Next;
        block->Last->Next = next->First;
        next->First->Prev = block->Last;
        block->Last = next->Last;
        block->Count += next->Count;
        UnlinkBlock(next);
        delete next;
        BlocksChanged();
        ForgetAccelerator(block);
    }
}

int TMacDeque::DoCompareAB(void* a, void* b) {
    int result = 0;
    // result stays 0 when no handler is set.
    if (OnCompareAB) OnCompareAB(this, result, a, b);
    return result;
}

void TMacDeque::DoDeleteData(void* data) {
    if (OnDeleteData) OnDeleteData(this, data);
}

void TMacDeque::GoToFirstOf(TMacDequeList* block, std::int32_t start) {
    current_ = block;
    currentStart_ = start;
    MoveInBlock(block, 0);
}

int TMacDeque::DoFindPosition(void* data) {
    if (!current_) return -1;
    // Each turn looks at one block and moves at most one block to either side.
    for (;;) {
        TMacDequeList* block = current_;
        MoveInBlock(block, 0);
        int atFirst = DoCompareAB(data, block->First->Data);
        if (atFirst == 0) return 0;
        if (block->Count > 1) {
            MoveInBlock(block, block->Count - 1);
            int atLast = DoCompareAB(data, block->Last->Data);
            if (atLast == 0) return 0;
            // Strictly between the ends: a 2-item block leaves no room inside, so data belongs
            // just before the last item, which is current.
            if (atFirst > 0 && atLast < 0) {
                if (block->Count == 2) return 1;
                return SearchInBlock(data);
            }
        }
        if (atFirst > 0) {
            // Data at or past the next block's first item continues there; otherwise it belongs
            // just after this block's last item.
            if (block->Next && DoCompareAB(data, block->Next->First->Data) >= 0) {
                GoToFirstOf(block->Next, currentStart_ + block->Count);
                continue;
            }
            MoveInBlock(block, block->Count - 1);
            return -1;
        }
        // Data at or before the previous block's last item continues there; otherwise it belongs
        // just before this block's first item.
        if (block->Prev && DoCompareAB(data, block->Prev->Last->Data) <= 0) {
            GoToFirstOf(block->Prev, currentStart_ - block->Prev->Count);
            continue;
        }
        MoveInBlock(block, 0);
        return 1;
    }
}

// Data lies strictly between the first and the last item of the current block, whose last item
// is current. Steps toward data from the last node, or from the block accelerator.
int TMacDeque::SearchInBlock(void* data) {
    TMacDequeList* block = current_;
    TMacDequeNode* node = block->CurrentNode;
    std::int32_t index = block->CurrentIndex;
    int direction = -1;
    // The accelerator is used only strictly inside the block, where data may lie on either side of
    // it.
    if (block->AccelIndex > 0 && block->AccelIndex < block->Count - 1) {
        int c = DoCompareAB(data, block->AccelNode->Data);
        node = block->AccelNode;
        index = block->AccelIndex;
        if (c == 0) {
            block->CurrentIndex = index;
            block->CurrentNode = node;
            return 0;
        }
        direction = c < 0 ? -1 : 1;
    }
    int result;
    // Walks until data is found or passed; e.g. items 10, 20, 30, 40 from 40 with data 25 pass 30
    // and stop at 20 with -1: after 20.
    for (;;) {
        TMacDequeNode* step = direction < 0 ? node->Prev : node->Next;
        if (!step) { // only with an order that contradicts itself
            result = direction < 0 ? 1 : -1;
            break;
        }
        node = step;
        index += direction;
        int c = DoCompareAB(data, node->Data);
        if (c == 0) {
            result = 0;
            break;
        }
        if (direction > 0 && c < 0) {
            result = 1;
            break;
        }
        if (direction < 0 && c > 0) {
            result = -1;
            break;
        }
    }
    block->CurrentIndex = index;
    block->CurrentNode = node;
    return result;
}

void TMacDeque::Exchange(std::int32_t j) {
    if (!current_) return;
    if (j < 0) j = 0;
    if (j > count_ - 1) j = count_ - 1;
    if (j == GetCurrentPosition()) return;
    TMacDequeNode* from = current_->CurrentNode;
    SetCurrentPosition(j);
    // Only the data pointers swap; the nodes stay linked where they were.
    std::swap(from->Data, current_->CurrentNode->Data);
}

void TMacDeque::Clear() {
    if (!current_) return;
    if (!OnDeleteData) {
        // Nobody sees the items go: the blocks go at once, and the nodes with their chunks,
        // instead of one item at a time with the blocks merging as they empty.
        TMacDequeList* block = current_;
        while (block->Prev) block = block->Prev;
        while (block) delete std::exchange(block, block->Next);
        current_ = nullptr;
        currentStart_ = 0;
        count_ = 0;
        table_.clear();
        starts_.clear();
        staleFrom_ = 0;
        BlocksChanged();
        ReleaseNodes();
        ClearAccelerators();
        return;
    }
    // Starting at the last item, each delete leaves the new last item current, so OnDeleteData
    // sees the items from last to first.
    SetCurrentPosition(count_ - 1);
    while (current_) DoDeleteCurrent();
    ClearAccelerators();
}

void TMacDeque::ClearAccelerators() {
    for (auto& a : accelerators_) a = Accelerator{};
}

void TMacDeque::SaveAccelerator() {
    if (!current_) {
        ClearAccelerators();
        return;
    }
    // An entry for the current block moves to the front instead of being repeated; e.g. [A, B, C]
    // saving B gives [B, A, C], saving D gives [D, A, B].
    int found = kAccelerators - 1; // the oldest drops out unless the block is already there
    for (int k = 0; k < kAccelerators; ++k)
        if (accelerators_[k].Block == current_) {
            found = k;
            break;
        }
    for (int k = found; k > 0; --k) accelerators_[k] = accelerators_[k - 1];
    accelerators_[0] = Accelerator{current_, currentStart_};
}

std::int32_t TMacDeque::BlockCount() const {
    if (!current_) return 0;
    const TMacDequeList* b = current_;
    while (b->Prev) b = b->Prev;
    std::int32_t n = 0;
    for (; b; b = b->Next) ++n;
    return n;
}

std::int32_t TMacDeque::BlockItemCount(std::int32_t index) const {
    if (!current_ || index < 0) return 0;
    const TMacDequeList* b = current_;
    while (b->Prev) b = b->Prev;
    // An index past the last block gives 0.
    for (; b && index > 0; b = b->Next) --index;
    return b ? b->Count : 0;
}
