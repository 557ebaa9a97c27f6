#pragma once
/// \file
/// An indexable sequence of data pointers kept as a chain of short linked blocks with a current
/// position: inserting or deleting anywhere and moving to a nearby position stay cheap for long
/// sequences. The data pointers belong to the user; the deque only hands them to its two events.
#include <cstdint>
#include <functional>
#include <vector>

#include "base/Object.h"

class TMacDeque;

/// One item of a TMacDeque.
struct TMacDequeNode {
    TMacDequeNode* Prev = nullptr; ///< within the block; none at the block's first node
    TMacDequeNode* Next = nullptr; ///< within the block; none at the block's last node
    void* Data = nullptr;          ///< The user's data pointer, not owned by the deque.
};

/// One block of 1 to M nodes. Each block remembers its own current node, so that coming back to
/// a block resumes where it was left, and a block accelerator: one more known node to start from.
struct TMacDequeList {
    TMacDeque* Owner = nullptr;           ///< The deque.
    TMacDequeList* Prev = nullptr;        ///< The previous block, or none.
    TMacDequeList* Next = nullptr;        ///< The next block, or none.
    TMacDequeNode* First = nullptr;       ///< The block's first node.
    TMacDequeNode* Last = nullptr;        ///< The block's last node.
    std::int32_t Count = 0;               ///< Nodes in the block.
    std::int32_t CurrentIndex = 0;        ///< The block's current node's index within it.
    TMacDequeNode* CurrentNode = nullptr; ///< The block's current node.
    std::int32_t AccelIndex = -1;         ///< -1: no block accelerator
    TMacDequeNode* AccelNode = nullptr;   ///< The accelerator's node.
    std::int32_t TableIndex = -1;         ///< the block's place in the owner's block table while it is valid
};

/// An indexable sequence of data pointers with a current position, as a chain of short blocks:
/// inserting or deleting anywhere and moving to a nearby position stay cheap for long sequences.
/// The data pointers belong to the user; the deque hands each one that leaves to OnDeleteData.
/// Positions count from 0 and are clamped; nothing here raises an error.
class VXLUMO_API TMacDeque : public TObject {
    VX_CLASS(TMacDeque, TObject)
public:
    /// An item's data leaves the deque; the handler frees it.
    using TDeleteDataEvent = std::function<void(TObject* sender, void* data)>;
    /// Sets result negative, 0 or positive as a sorts before, equal to or after b.
    using TCompareABEvent = std::function<void(TObject* sender, int& result, void* a, void* b)>;

    /// An empty deque with blocks of up to blockSize items.
    explicit TMacDeque(std::int32_t blockSize);
    ~TMacDeque() override;                           ///< Clears the deque.
    TMacDeque(const TMacDeque&) = delete;            ///< Not copyable.
    TMacDeque& operator=(const TMacDeque&) = delete; ///< Not copyable.

    std::int32_t BlockSize() const { return blockSize_; } ///< Items per block at most.
    std::int32_t Count() const { return count_; }         ///< The number of items.
    bool GetIsEmpty() const { return count_ == 0; }       ///< No items.

    /// -1 when empty.
    std::int32_t GetCurrentPosition() const;
    /// Clamped to 0 .. Count() - 1; nothing when empty.
    void SetCurrentPosition(std::int32_t i);
    /// None when empty.
    void* GetCurrentData() const;
    /// The current item's node (none when empty): it keeps its place in the sequence until an
    /// item is inserted or deleted, so a caller may index the nodes of a sequence it only reads.
    TMacDequeNode* GetCurrentNode() const { return current_ ? current_->CurrentNode : nullptr; }

    /// The new item becomes current.
    void DoInsertBeforeCurrent(void* data);
    /// The new item becomes current.
    void DoInsertAfterCurrent(void* data);
    /// The following item becomes current, or the new last one when the last item went.
    void DoDeleteCurrent();
    /// On a deque sorted by OnCompareAB: 0 found (and current); 1 absent, belongs just before the
    /// current item; -1 absent, belongs just after it (also for an empty deque).
    int DoFindPosition(void* data);
    /// OnCompareAB's result for a and b (0 without a handler).
    int DoCompareAB(void* a, void* b);
    /// Hands data to OnDeleteData.
    void DoDeleteData(void* data);

    /// Swaps the data of the current item and of the item at j (clamped); j becomes current.
    void Exchange(std::int32_t j);
    /// Deletes from the last item to the first (at once when there is no OnDeleteData).
    void Clear();

    void ClearAccelerators(); ///< Forgets the remembered positions that speed up far moves.
    void SaveAccelerator();   ///< Remembers the current position for later far moves.

    TDeleteDataEvent OnDeleteData; ///< Sees the data of each item deleted; empty for none.
    TCompareABEvent OnCompareAB;   ///< The order of a sorted deque, for DoFindPosition.

    /// For tests and diagnostics: the number of blocks and the item count of block b (from the
    /// first); walks the chain.
    std::int32_t BlockCount() const;
    std::int32_t BlockItemCount(std::int32_t b) const; ///< \copydoc BlockCount
    /// Bytes of node chunks taken as large pages from the system (past operator new).
    std::size_t LargeNodeBytes() const;

private:
    struct Accelerator {
        TMacDequeList* Block = nullptr;
        std::int32_t Start = -1;
    };
    static constexpr int kAccelerators = 3;

    TMacDequeList* NewBlock();
    /// Nodes come from chunks of the deque's own, reused through a free list: a million items
    /// cost a few hundred allocations instead of a million. An emptied deque gives them back.
    TMacDequeNode* NewNode(void* data);
    void FreeNode(TMacDequeNode* node);
    void UnlinkBlock(TMacDequeList* block);
    void MoveInBlock(TMacDequeList* block, std::int32_t k);
    void InsertNodeBefore(TMacDequeList* block, TMacDequeNode* at, TMacDequeNode* node);
    void InsertNodeAfter(TMacDequeList* block, TMacDequeNode* at, TMacDequeNode* node);
    void SplitCurrentIfFull();
    void MergeCurrent();
    int SearchInBlock(void* data);
    void GoToFirstOf(TMacDequeList* block, std::int32_t start);
    /// The block table: every block in order with the position of its first item, so that a far
    /// position is found by a binary search instead of a walk along the chain. Built when a far
    /// jump needs it; a new or removed block drops it, an item count change only makes the
    /// starts after that block stale.
    void BlocksChanged() { tableValid_ = false; }
    void CountChanged(const TMacDequeList* block);
    void UpdateTable();
    void JumpToBlockOf(std::int32_t i);

    std::int32_t blockSize_;
    TMacDequeList* current_ = nullptr;
    std::int32_t currentStart_ = 0;
    std::int32_t count_ = 0;
    Accelerator accelerators_[kAccelerators];
    std::vector<TMacDequeList*> table_;
    std::vector<std::int32_t> starts_;
    bool tableValid_ = false;
    std::size_t staleFrom_ = 0; ///< starts_ from this entry on need counting again
    struct NodeChunk {
        TMacDequeNode* Nodes;
        std::size_t Bytes;
        bool Large;
    };
    void ReleaseNodes() noexcept;
    std::vector<NodeChunk> nodeChunks_;
    std::size_t chunkUsed_ = 0;
    std::size_t chunkSize_ = 0;
    TMacDequeNode* freeNodes_ = nullptr; ///< chained through Next
};
