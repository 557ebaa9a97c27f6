// The dataset's one step to a record and the in-memory storage's seek behind it, inline in each
// source that walks records: navigation, sort and search, and the storage itself.
#pragma once

#include <algorithm>

#include "data/MDataSet.h"

inline void TMCustomDataSet::MoveTo(int p, Ahead ahead) {
    if (TMDataSet* memory = plainMemory_) {
        // The in-memory steps only clamp and look up: nothing to undo.
        if (!active_ || memory->TMDataSet::GetIsEmpty()) return;
        const int before = position_;
        if (p == before) return;
        position_ = memory->Seek(p, ahead);
        if (position_ != before) NotifyInterfaces(mdiaPositionChanged, 0);
        return;
    }
    MoveThroughStorage(p);
}

inline int TMDataSet::Seek(int p, Ahead ahead) {
    const int n = store_->Records().Count();
    if (n == 0) {
        currentIndex_ = p;
        return -1;
    }
    const int i = std::clamp(p, 0, n - 1);
#if defined(__GNUC__)
    if (nodesValid_) {
        // Sorting and searching walk from both ends and read one field: the record arrays a
        // few steps on are fetched, and nearer on the cell of the field read last; only on the
        // side the caller walks to when it says which.
        constexpr int kFar = 16, kNear = 6;
        const int f = lastField_;
        auto at = [this](int k) { return recordAt_[static_cast<std::size_t>(k)]; };
        if (ahead == Ahead::Up || ahead == Ahead::Both) {
            if (i + kFar < n) __builtin_prefetch(at(i + kFar) + f);
            if (i + kNear < n) __builtin_prefetch(at(i + kNear)[f]);
        }
        if (ahead == Ahead::Down || ahead == Ahead::Both) {
            if (i >= kFar) __builtin_prefetch(at(i - kFar) + f);
            if (i >= kNear) __builtin_prefetch(at(i - kNear)[f]);
        }
    }
#endif
    currentIndex_ = i;
    return i;
}
