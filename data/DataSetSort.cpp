#include "data/MDataSet.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

#include "data/DataError.h"
#include "data/internal/DataSetMoves.h"

// ---------------------------------------------------------------------------------------------
// Sorting and searching

void TMCustomDataSet::QuickSort() {
    CheckActive();
    CheckNotReadOnly();
    if (GetIsEmpty()) return;
    if (!OnCacheCurrentValue || !OnCompareCurrentValue) throw EMDataError(347, "");
    BeginUpdate();
    try {
        bookmarks_.Clear();
        DoSortRange(0, GetCount() - 1);
        SetPosition(0);
    } catch (...) {
        ReapplyPosition();
        EndUpdate();
        throw;
    }
    ReapplyPosition();
    EndUpdate();
}

inline void TMCustomDataSet::CacheAt(int i) {
    MoveTo(i, Ahead::None); // the pivot: the scans fetch their own records
    if (OnCacheCurrentValue) OnCacheCurrentValue(this);
}

inline int TMCustomDataSet::CompareAt(int i, Ahead ahead) {
    MoveTo(i, ahead);
    TMDSCompareResult r = mdcrEqual;
    if (OnCompareCurrentValue) OnCompareCurrentValue(this, r);
    return r == mdcrLess ? 1 : (r == mdcrEqual ? 0 : -1);
}

void TMCustomDataSet::DoSortCacheValue(int i) {
    CacheAt(i);
}

int TMCustomDataSet::DoSortCompareValues(int i) {
    return CompareAt(i);
}

void TMCustomDataSet::DoSortExchange(int i, int j) {
    if (TMDataSet* memory = plainMemory_; memory && active_) {
        int n = memory->TMDataSet::DoGetCount();
        if (i < 0 || j < 0 || i >= n || j >= n || i == j) return;
        MoveTo(i, Ahead::None); // both records were just compared
        try {
            memory->TMDataSet::DoExchange(j);
        } catch (...) {
            position_ = memory->TMDataSet::GetRealPosition();
            throw;
        }
        position_ = memory->TMDataSet::GetRealPosition();
        return;
    }
    int n = GetCount();
    if (i < 0 || j < 0 || i >= n || j >= n || i == j) return;
    SetPosition(i);
    try {
        DoExchange(j);
    } catch (...) {
        ReapplyPosition();
        throw;
    }
    ReapplyPosition();
}

namespace {

// A range reports its progress (its right end x 100 / Count) after both of its parts, the left part
// first, as a plain recursive sort would: the values climb to the top. The sort itself partitions
// the smaller part first and keeps the larger one waiting, so a range's report is held here until
// no range that is still to be partitioned starts at or before its right end.
class SortProgressQueue {
public:
    explicit SortProgressQueue(TMCustomDataSet* dataSet) : dataSet_(dataSet), count_(dataSet->GetCount()) {}

    bool Active() const { return dataSet_->OnProgress && count_ > 0; }
    void Partitioned(int r) {
        held_.push_back(r);
        std::push_heap(held_.begin(), held_.end(), std::greater<>());
    }
    // Every position before firstOpen is in its final place.
    void ReportUpTo(long long firstOpen) {
        while (!held_.empty() && held_.front() < firstOpen) {
            int r = held_.front();
            std::pop_heap(held_.begin(), held_.end(), std::greater<>());
            held_.pop_back();
            Report(r);
        }
    }
    void Report(int r) {
        dataSet_->OnProgress(dataSet_, static_cast<int>(static_cast<long long>(r) * 100 / count_));
    }

private:
    TMCustomDataSet* dataSet_;
    int count_;
    std::vector<int> held_; // right ends of partitioned ranges not yet reported, a min-heap
};

struct SortRange {
    int l, r;
};

} // namespace

// Each pass partitions a range around its middle record's key. The smaller part is partitioned
// next and the larger one waits on a list, so that list stays below log2(Count) + 2 ranges and
// the stack stays flat on any order of keys.
void TMCustomDataSet::DoSortRange(int l, int r) {
    if (l > r) return;
    SortProgressQueue progress(this);
    const bool reporting = progress.Active();
    if (l == r) {
        if (reporting) progress.Report(r);
        return;
    }
    std::vector<SortRange> waiting;
    for (;;) {
        int i = l, j = r, p = l + (r - l) / 2;
        do {
            CacheAt(p);
            while (i != p && CompareAt(i, Ahead::Up) > 0) ++i;
            while (j != p && CompareAt(j, Ahead::Down) < 0) --j;
            if (i <= j) {
                if (p == i)
                    p = j;
                else if (p == j)
                    p = i;
                if (i != j) DoSortExchange(i, j);
                ++i;
                --j;
            }
        } while (i <= j);
        if (reporting) progress.Partitioned(r);
        SortRange smaller{l, j}, larger{i, r};
        if (!(j - l < r - i)) std::swap(smaller, larger);
        if (larger.l < larger.r) waiting.push_back(larger);
        if (smaller.l < smaller.r) {
            l = smaller.l;
            r = smaller.r;
        } else if (!waiting.empty()) {
            l = waiting.back().l;
            r = waiting.back().r;
            waiting.pop_back();
        } else {
            break;
        }
        if (reporting) {
            long long firstOpen = l;
            for (const SortRange& w : waiting) firstOpen = std::min<long long>(firstOpen, w.l);
            progress.ReportUpTo(firstOpen);
        }
    }
    if (reporting) progress.ReportUpTo(std::numeric_limits<long long>::max());
}

int TMCustomDataSet::QuickFind() {
    CheckActive();
    if (GetIsEmpty()) return -1;
    if (!OnCompareCurrentValue) throw EMDataError(348, "");
    BeginScrollUpdate();
    int n = GetCount(), step = n / 2, pos = step, previous = -1, result = 0;
    try {
        for (;;) {
            int r = CompareAt(pos);
            if (r == 0) {
                result = 0;
                break;
            }
            step = std::max(step / 2, 1);
            if (r > 0) {
                if (pos + step == previous) {
                    result = -1;
                    break;
                }
                previous = pos;
                pos += step;
                if (pos > n - 1) {
                    pos = n - 1;
                    result = -1;
                    break;
                }
            } else {
                if (pos - step == previous) {
                    result = 1;
                    break;
                }
                previous = pos;
                pos -= step;
                if (pos < 0) {
                    pos = 0;
                    result = 1;
                    break;
                }
            }
        }
    } catch (...) {
        EndScrollUpdate();
        throw;
    }
    EndScrollUpdate();
    SetPosition(pos);
    return result;
}
