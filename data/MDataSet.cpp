/*
 * Implements a navigable record set that tells attached interfaces about its changes, and an
 * in-memory storage that keeps each record as an array of pooled value cells. TMCustomDataSet owns
 * the active flag, the position, the eof/bof flags, the bookmarks (kept as positions) and the list
 * of attached TMDataInterface objects. Its public operations check state, call a virtual Do* step
 * that a storage overrides, re-read the position with ReapplyPosition, shift bookmarks, then
 * notify interfaces. TMDataSet keeps records in the TMacDeque of its TMFieldValueList and takes
 * their memory from TMCellPool. When the object is exactly a TMDataSet, plainMemory_ lets
 * navigation and sorting call its Seek and DoExchange directly.
 */
#include "data/MDataSet.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>
#include <typeinfo>
#include <vector>

#include "data/DataError.h"
#include "platform/Memory.h"

// ---------------------------------------------------------------------------------------------
// TMCustomDataSet: state

TMCustomDataSet::TMCustomDataSet(TComponent* owner)
    : TComponent(owner), fields_(std::make_unique<TMFields>(this)) {}

// Interfaces are detached before the fields are released, so none is left pointing here. The flag
// is dropped without calling DoDeactivate, because descendants have already closed their storage
// in ShutDown.
TMCustomDataSet::~TMCustomDataSet() {
    DetachInterfaces();
    bookmarks_.Clear();
    // The storage is gone by now (descendants close in ShutDown); fields only unbind.
    for (int i = 0; i < fields_->Count(); ++i) fields_->GetFields(i)->DSIndex = -1;
    active_ = false;
    fields_.reset();
}

// TMDataSet's destructor calls this so that DoDeactivate still runs through the descendant's
// overrides. A failure to close is swallowed because it happens during destruction.
void TMCustomDataSet::ShutDown() {
    DetachInterfaces();
    bookmarks_.Clear();
    try {
        SetActive(false);
    } catch (...) {
    }
}

// On opening, DS indexes are bound only after DoActivate succeeds, and a failure leaves the set
// closed with eof and bof both true. On closing, active_ is cleared before mdiaClosed goes out, so
// handlers already see a closed set, and a throwing handler does not stop the close.
void TMCustomDataSet::SetActive(bool value) {
    if (value == active_) return;
    if (value) {
        fields_->ResetDSIndexes();
        try {
            DoActivate();
            fields_->SetDSIndexes();
        } catch (...) {
            eof_ = bof_ = true;
            fields_->ResetDSIndexes();
            throw;
        }
        active_ = true;
        // position_ must match the storage before First runs, because MoveTo skips a move to the
        // position it already records.
        position_ = GetRealPosition();
        First();
        NotifyInterfaces(mdiaOpened, 0);
        return;
    }
    bookmarks_.Clear();
    active_ = false;
    try {
        NotifyInterfaces(mdiaClosed, 0);
    } catch (...) {
    }
    fields_->ResetDSIndexes();
    try {
        // Even when DoDeactivate throws, the set is left closed with position -1 before the error
        // is passed on.
        DoDeactivate();
    } catch (...) {
        eof_ = bof_ = true;
        position_ = -1;
        fields_->ResetDSIndexes();
        throw;
    }
    eof_ = bof_ = true;
    position_ = -1;
    fields_->ResetDSIndexes();
}

// Each of these checks throws EMDataError with its own code and empty text.
void TMCustomDataSet::CheckActive() const {
    if (!active_) throw EMDataError(341, "");
}
void TMCustomDataSet::CheckNotActive() const {
    if (active_) throw EMDataError(342, "");
}
void TMCustomDataSet::CheckNotEmpty() const {
    if (GetIsEmpty()) throw EMDataError(343, "");
}
void TMCustomDataSet::CheckNotReadOnly() const {
    if (GetReadOnly()) throw EMDataError(344, "");
}

// ---------------------------------------------------------------------------------------------
// Position and navigation

inline void TMCustomDataSet::MoveTo(int p, Ahead ahead) {
    // This is the fast path for an exact TMDataSet: Seek only clamps, so DoSetPosition and
    // ReapplyPosition are skipped. For example, with 5 records at position 2, MoveTo(9) makes Seek
    // return 4, so position_ becomes 4 and mdiaPositionChanged is sent.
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

// A descendant's DoSetPosition may throw partway through. ReapplyPosition runs on both paths, so
// position_ follows wherever the storage really stopped, and interfaces hear of any move even when
// the step fails.
void TMCustomDataSet::MoveThroughStorage(int p) {
    if (!active_ || GetIsEmpty()) return;
    int before = position_;
    if (p == before) return;
    try {
        DoSetPosition(p);
    } catch (...) {
        ReapplyPosition();
        if (position_ != before) NotifyInterfaces(mdiaPositionChanged, 0);
        throw;
    }
    ReapplyPosition();
    if (position_ != before) NotifyInterfaces(mdiaPositionChanged, 0);
}

void TMCustomDataSet::SetPosition(int p) {
    MoveTo(p);
}

// eof and bof are both set when position 0 cannot be reached. On an empty set the position stays
// -1.
void TMCustomDataSet::First() {
    if (!active_) return;
    SetPosition(0);
    eof_ = bof_ = GetPosition() != 0;
}

// eof is set only when the storage clamps the move. For example, on record 4 of 5 the target is 5,
// Seek stays at 4, so eof becomes true.
void TMCustomDataSet::Next() {
    if (!active_ || eof_) return;
    int target = GetPosition() + 1;
    SetPosition(target);
    if (GetPosition() != target) eof_ = true;
}

// bof is set when the storage cannot go below the current record, for example at position 0, where
// the target -1 is clamped back to 0.
void TMCustomDataSet::Prior() {
    if (!active_ || bof_) return;
    int target = GetPosition() - 1;
    SetPosition(target);
    if (GetPosition() != target) bof_ = true;
}

// MoveBy does nothing while either flag is set. For example, from 3 of 5 records, MoveBy(4)
// targets 7 and lands on 4, so eof is true and bof false. MoveBy(-5) targets -2 and lands on 0, so
// bof is true.
void TMCustomDataSet::MoveBy(int n) {
    if (!active_ || eof_ || bof_ || n == 0) return;
    int target = GetPosition() + n;
    SetPosition(target);
    eof_ = GetPosition() < target;
    bof_ = GetPosition() > target;
}

void TMCustomDataSet::Last() {
    if (!active_) return;
    int target = GetCount() - 1;
    SetPosition(target);
    // On an empty set the target is -1, so both flags are set.
    eof_ = bof_ = target < 0 || GetPosition() != target;
}

// ---------------------------------------------------------------------------------------------
// Changing the record set

void TMCustomDataSet::Insert() {
    // DoInsert puts the new record before the current one, and ReapplyPosition picks up its index.
    // Bookmarks at or after that index then move up by one, so they keep marking the same records.
    CheckActive();
    CheckNotReadOnly();
    DoInsert();
    ReapplyPosition();
    MoveBookmarks(GetPosition(), true);
    NotifyInterfaces(mdiaInserted, 0);
}

void TMCustomDataSet::Append() {
    CheckActive();
    CheckCanModify();
    // Bookmarks are not shifted here, because the new record goes after every existing one.
    DoAppend();
    ReapplyPosition();
    NotifyInterfaces(mdiaInserted, 0);
}

// The current record's bookmark is removed before the delete, so MoveBookmarks only pulls later
// bookmarks down by one. For example, bookmarks {2,5} after deleting record 2 become {4}.
void TMCustomDataSet::DeleteSteps() {
    int p = GetPosition();
    SetBookmark(false);
    DoDelete();
    ReapplyPosition();
    // Deleting the last remaining record leaves the position at -1.
    if (position_ < 0) eof_ = bof_ = true;
    MoveBookmarks(p, false);
    NotifyInterfaces(mdiaDeleted, 0);
}

void TMCustomDataSet::Delete() {
    CheckActive();
    CheckNotReadOnly();
    CheckNotEmpty();
    DeleteSteps();
}

// Records are deleted one at a time inside BeginUpdate/EndUpdate, so interfaces get each
// mdiaDeleted within one update bracket. The loop ends when the storage reports position -1, and
// EndUpdate is sent on failure too.
void TMCustomDataSet::Clear() {
    CheckActive();
    CheckNotReadOnly();
    if (GetIsEmpty()) return;
    BeginUpdate();
    try {
        while (GetPosition() >= 0) DeleteSteps();
        eof_ = bof_ = true;
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// The target is clamped to [0, Count-1] when the count is known. DoExchange(p) is called while
// positioned on q, and the bookmark flags b1 and b2 are written back crosswise so each bookmark
// follows its record. The set ends on q, where the original current record now sits. If the
// storage cannot reach n (q == p), nothing is exchanged.
void TMCustomDataSet::Exchange(int n) {
    CheckActive();
    CheckNotReadOnly();
    CheckNotEmpty();
    int p = GetPosition();
    n = std::max(n, 0);
    if (GetCountKnown()) n = std::min(n, GetCount() - 1);
    if (n == p) return;
    BeginUpdate();
    try {
        bool b1 = GetBookmark();
        SetPosition(n);
        int q = GetPosition();
        bool b2 = GetBookmark();
        if (q != p) {
            DoExchange(p);
            SetPosition(p);
            SetBookmark(b2);
            SetPosition(q);
            SetBookmark(b1);
        }
        ReapplyPosition();
    } catch (...) {
        ReapplyPosition();
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// In the base class SetData throws error 346. TMDataSet keeps the pointer in the record's extra
// slot and returns it back.
void* TMCustomDataSet::InsertData(void* data) {
    Insert();
    SetData(data);
    return GetData();
}

void* TMCustomDataSet::AppendData(void* data) {
    Append();
    SetData(data);
    return GetData();
}

// ---------------------------------------------------------------------------------------------
// Fields and copying

void TMCustomDataSet::SetFields(const TMFields* source) {
    // Field definitions are copied with Assign. Passing this set's own fields does nothing, and
    // passing nullptr only clears.
    if (source == fields_.get()) return;
    fields_->Clear();
    if (!source) return;
    for (int i = 0; i < source->Count(); ++i) fields_->Add()->Assign(source->GetFields(i));
}

namespace {
// The copy goes by the source field's type, and a null source makes the target null. A type that
// is not listed leaves the target unchanged.
void CopyValue(TMField* to, const TMField* from) {
    if (from->IsNull()) {
        to->SetNull();
        return;
    }
    switch (from->DataType()) {
    case mftInteger:
        to->SetAsInteger(from->AsInteger());
        break;
    case mftFloat:
        to->SetAsFloat(from->AsFloat());
        break;
    case mftExtended:
        to->SetAsExtended(from->AsExtended());
        break;
    case mftDateTime:
        to->SetAsDateTime(from->AsDateTime());
        break;
    case mftString:
        to->SetAsString(from->AsString());
        break;
    }
}
} // namespace

// Source fields that have no field of the same name here are skipped.
void TMCustomDataSet::CopyFieldValuesByName(TMCustomDataSet* source) {
    if (!source) return;
    for (int i = 0; i < source->GetFieldCount(); ++i) {
        TMField* from = source->Fields()->GetFields(i);
        if (TMField* to = FindField(from->FieldName())) CopyValue(to, from);
    }
}

void TMCustomDataSet::CopyFieldValuesByIndex(TMCustomDataSet* source) {
    if (!source) return;
    // Fields are paired by index up to the shorter of the two counts.
    int n = std::min(source->GetFieldCount(), GetFieldCount());
    for (int i = 0; i < n; ++i) CopyValue(fields_->GetFields(i), source->Fields()->GetFields(i));
}

// ---------------------------------------------------------------------------------------------
// Sorting and searching

void TMCustomDataSet::QuickSort() {
    CheckActive();
    CheckNotReadOnly();
    if (GetIsEmpty()) return;
    // The sort needs both callbacks: one caches the pivot's key and one compares the current
    // record with it.
    if (!OnCacheCurrentValue || !OnCompareCurrentValue) throw EMDataError(347, "");
    BeginUpdate();
    try {
        // Bookmarks are positions and the records are about to move, so they are dropped rather
        // than left on the wrong records.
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

// OnCacheCurrentValue keeps the pivot's key, and later CompareAt calls compare each record against
// it.
inline void TMCustomDataSet::CacheAt(int i) {
    MoveTo(i, Ahead::None); // the pivot: the scans fetch their own records
    if (OnCacheCurrentValue) OnCacheCurrentValue(this);
}

// The handler starts from mdcrEqual, so a handler that sets nothing reports equal. The result maps
// mdcrLess to 1, equal to 0 and anything else to -1. The partition advances i while this is
// positive and moves j back while it is negative.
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

// Out-of-range or equal indexes are ignored. On the fast path, TMDataSet::DoExchange swaps the
// record at i with record j, and position_ is then read back from the storage without a further
// notification.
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
    // The count is taken once when the sort starts, and every report divides by it.
    explicit SortProgressQueue(TMCustomDataSet* dataSet) : dataSet_(dataSet), count_(dataSet->GetCount()) {}

    // Reporting needs an OnProgress handler and at least one record, so count_ is never zero when
    // Report divides.
    bool Active() const { return dataSet_->OnProgress && count_ > 0; }
    void Partitioned(int r) {
        held_.push_back(r);
        // std::greater turns the heap into a min-heap, so front() is the smallest held right end.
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
        // The product is formed in long long so that r*100 cannot overflow int. For example, right
        // end 9 of 10 records reports 90.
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
        // i scans up from l and j down from r. p holds the pivot's index and is re-cached at the
        // start of every round.
        int i = l, j = r, p = l + (r - l) / 2;
        do {
            CacheAt(p);
            while (i != p && CompareAt(i, Ahead::Up) > 0) ++i;
            while (j != p && CompareAt(j, Ahead::Down) < 0) --j;
            if (i <= j) {
                // When the pivot record itself is about to be swapped, p follows it to its new
                // index, so the next CacheAt reads the same key.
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
        // When the scans cross, [l, j] and [i, r] still need sorting.
        SortRange smaller{l, j}, larger{i, r};
        if (!(j - l < r - i)) std::swap(smaller, larger);
        // Ranges of one record or none are already in place, so they are never queued.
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
            // firstOpen is the smallest left end among the range just chosen and the waiting ones.
            // Held reports whose right end lies below it are released.
            long long firstOpen = l;
            for (const SortRange& w : waiting) firstOpen = std::min<long long>(firstOpen, w.l);
            progress.ReportUpTo(firstOpen);
        }
    }
    // Once nothing is left open, every held report goes out in ascending order.
    if (reporting) progress.ReportUpTo(std::numeric_limits<long long>::max());
}

// Returns 0 when a record compares equal. It returns -1 or 1 when the probes close in on
// neighbours, or run off the end, without a match, and the set is left on the last probe. The step
// halves before each move. For example, with n=8 the first probe is 4; if the compare is positive
// the next is 6, and if negative there, the next is 5. If 5 is positive again, 6 is the previous
// probe, so the result is -1 at 5.
int TMCustomDataSet::QuickFind() {
    CheckActive();
    if (GetIsEmpty()) return -1;
    if (!OnCompareCurrentValue) throw EMDataError(348, "");
    // The scroll bracket holds interfaces during the probes and moves back to the starting
    // position. The final SetPosition then makes a single move to the result.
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

// ---------------------------------------------------------------------------------------------
// Bookmarks

void TMCustomDataSet::SetBookmark(bool on) {
    // Bookmarks are stored as positions, and mdiaBookmarkChanged carries the position as its
    // parameter.
    CheckActive();
    CheckNotEmpty();
    if (GetBookmark() == on) return;
    int p = GetPosition();
    if (on)
        bookmarks_.Add(p);
    else
        bookmarks_.Remove(p);
    NotifyInterfaces(mdiaBookmarkChanged, p);
}

bool TMCustomDataSet::GetBookmark() const {
    if (!active_ || GetIsEmpty()) return false;
    return bookmarks_.Contains(GetPosition());
}

bool TMCustomDataSet::IsPositionBookmarked(int p) const {
    if (!active_ || GetIsEmpty()) return false;
    return bookmarks_.Contains(p);
}

int TMCustomDataSet::GetBookmarkCount() const {
    return bookmarks_.GetCount();
}

int TMCustomDataSet::GetBookmarkPositions(int i) const {
    return bookmarks_.GetValues(i);
}

// Every bookmark at or after p is collected, largest first. On insert they move up largest first,
// so m+1 is always free. On delete they move down smallest first, so m-1 is already vacated. For
// example, {3,4,7} after an insert at 4 becomes {3,5,8}.
void TMCustomDataSet::MoveBookmarks(int p, bool inserted) {
    if (bookmarks_.GetIsEmpty()) return;
    std::vector<int> moved; // from the largest down
    int v = 0;
    if (bookmarks_.GetLast(v)) {
        while (v >= p) {
            moved.push_back(v);
            if (!bookmarks_.GetPrevious(v)) break;
        }
    }
    if (inserted) {
        for (int m : moved) {
            bookmarks_.Remove(m);
            bookmarks_.Add(m + 1);
        }
    } else {
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
            bookmarks_.Remove(*it);
            bookmarks_.Add(*it - 1);
        }
    }
}

// If the storage cannot reach the bookmarked position, that bookmark is dropped and false is
// returned.
bool TMCustomDataSet::GotoFirstBookmark() {
    if (!active_ || GetIsEmpty()) return false;
    int v = 0;
    if (!bookmarks_.GetFirst(v)) return false;
    SetPosition(v);
    if (GetPosition() == v) return true;
    bookmarks_.Remove(v);
    return false;
}

bool TMCustomDataSet::GotoNextBookmark() {
    if (!active_ || GetIsEmpty()) return false;
    int v = GetPosition();
    // The search is for the next bookmark after the current position. An unreachable one is
    // removed in the same way as in GotoFirstBookmark.
    if (!bookmarks_.GetNext(v)) return false;
    SetPosition(v);
    if (GetPosition() == v) return true;
    bookmarks_.Remove(v);
    return false;
}

// ---------------------------------------------------------------------------------------------
// Notifications

void TMCustomDataSet::BeginUpdate() {
    NotifyInterfaces(mdiaBeginUpdate, 0);
}

void TMCustomDataSet::EndUpdate() {
    NotifyInterfaces(mdiaEndUpdate, 0);
}

// The current position is pushed so that EndScrollUpdate can return to it. Calls may nest.
void TMCustomDataSet::BeginScrollUpdate() {
    scrollStack_.Add(GetPosition());
    NotifyInterfaces(mdiaScrollUpdate, 0);
}

// The saved position is popped and restored, and mdiaScrollUpdate is sent even when the move
// fails. With nothing saved, the set stays where it is.
void TMCustomDataSet::EndScrollUpdate() {
    int p = GetPosition();
    int n = scrollStack_.GetCount();
    if (n > 0) {
        p = scrollStack_.GetValues(n - 1);
        scrollStack_.Delete(n - 1);
    }
    try {
        SetPosition(p);
    } catch (...) {
        NotifyInterfaces(mdiaScrollUpdate, 0);
        throw;
    }
    NotifyInterfaces(mdiaScrollUpdate, 0);
}

int TMCustomDataSet::GetScrollUpdateCount() const {
    return scrollStack_.GetCount();
}

void TMCustomDataSet::NotifyAttached(TMDataInterfaceAction action, int param) {
    // A handler may detach interfaces while it runs.
    std::vector<TMDataInterface*> copy = interfaces_;
    // Interfaces removed by an earlier handler are skipped. NotifyOwner also ignores an interface
    // now bound to another set.
    for (TMDataInterface* i : copy)
        if (std::find(interfaces_.begin(), interfaces_.end(), i) != interfaces_.end())
            i->NotifyOwner(this, action, param);
}

void TMCustomDataSet::DetachInterfaces() {
    while (!interfaces_.empty()) {
        TMDataInterface* first = interfaces_.front();
        first->SetDataSet(nullptr);
        // A handler that re-attaches cannot keep the loop going.
        if (!interfaces_.empty() && interfaces_.front() == first) interfaces_.erase(interfaces_.begin());
    }
}

// ---------------------------------------------------------------------------------------------
// Storage defaults

void TMCustomDataSet::SetCurrentFieldNull(int, int) {}
// The base storage keeps no values: writes are ignored, previous values read as null or zero,
// there is no user data, and SetData throws error 346 with the class name.
void TMCustomDataSet::SetCurrentStringFieldValue(int, int, const std::string&) {}
void TMCustomDataSet::SetCurrentIntegerFieldValue(int, int, std::int32_t) {}
void TMCustomDataSet::SetCurrentFloatFieldValue(int, int, double) {}
void TMCustomDataSet::SetCurrentExtendedFieldValue(int, int, mextended) {}
void TMCustomDataSet::SetCurrentDateTimeFieldValue(int, int, TDateTime) {}
bool TMCustomDataSet::WasPreviousFieldNull(int, int) const {
    return true;
}
std::string TMCustomDataSet::GetPreviousStringFieldValue(int, int) const {
    return {};
}
std::int32_t TMCustomDataSet::GetPreviousIntegerFieldValue(int, int) const {
    return 0;
}
double TMCustomDataSet::GetPreviousFloatFieldValue(int, int) const {
    return 0.0;
}
mextended TMCustomDataSet::GetPreviousExtendedFieldValue(int, int) const {
    return 0.0L;
}
TDateTime TMCustomDataSet::GetPreviousDateTimeFieldValue(int, int) const {
    return 0.0;
}
void* TMCustomDataSet::GetData() const {
    return nullptr;
}
void TMCustomDataSet::SetData(void*) {
    throw EMDataError(346, ClassName());
}

// ---------------------------------------------------------------------------------------------
// TMCellPool

TMCellPool::~TMCellPool() {
    Release();
}

// Requests up to kHalf take half a granule: the spare half from the last split, a freed half, or a
// fresh granule split in two. Larger requests round up to whole granules, with one free list per
// size class. Anything past kClasses granules comes from operator new.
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
        // The nested call also clears spare_ and takes a class-0 cell, and its second half becomes
        // the new spare.
        char* p = static_cast<char*>(Allocate(kGranule));
        spare_ = p + kHalf;
        return p;
    }
    // The other half of a granule goes only to the very next cell, so that a record's cells stay
    // together in the order they were written (a record is read with its neighbours in memory).
    spare_ = nullptr;
    // The class is the granule count minus one. For example, kGranule bytes gives class 0, and
    // kGranule+1 bytes gives class 1, a cell of two granules.
    std::size_t cls = (std::max<std::size_t>(bytes, 1) + kGranule - 1) / kGranule - 1;
    if (cls >= kClasses) return ::operator new(bytes);
    if (FreeItem* item = free_[cls]) {
        free_[cls] = item->Next;
        return item;
    }
    std::size_t size = (cls + 1) * kGranule;
    // The rest of the current chunk is abandoned. The first kSmallChunks chunks are kChunk bytes
    // from operator new, and later ones are platform large pages. Release tells the two kinds
    // apart by their size.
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

// The size must be the one the cell was allocated with, so that it lands in the same half list or
// class. A class cell's free-list link is stored inside the freed cell itself.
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
        ::operator delete(p);
        return;
    }
    auto* item = static_cast<FreeItem*>(p);
    item->Next = free_[cls];
    free_[cls] = item;
}

// Only chunk memory is counted. Cells too large for a class, taken from operator new, are not.
std::size_t TMCellPool::Reserved() const {
    std::size_t bytes = 0;
    for (const Chunk& c : chunks_) bytes += c.Size;
    return bytes;
}

// Every chunk is freed at once, so each cell handed out before becomes invalid. The bookkeeping is
// reset, so the pool can serve again from scratch.
void TMCellPool::Release() {
    for (const Chunk& c : chunks_) {
        if (c.Size == kChunk)
            ::operator delete(c.Data);
        else
            platform::FreeLarge(c.Data, c.Size);
    }
    chunks_.clear();
    halves_.clear();
    halves_.shrink_to_fit();
    spare_ = nullptr;
    std::fill(std::begin(free_), std::end(free_), nullptr);
    cursor_ = nullptr;
    left_ = 0;
}

// ---------------------------------------------------------------------------------------------
// TMFieldValueList and TMDataSet

TMFieldValueList::TMFieldValueList(TMDataSet* owner) : owner_(owner) {
    // When the deque drops a record, its cells and user data are returned through the owner's
    // ReleaseRecord.
    records_.OnDeleteData = [this](TObject*, void* data) {
        owner_->ReleaseRecord(static_cast<void**>(data));
    };
}

TMFieldValueList::~TMFieldValueList() {
    // Clearing fires OnDeleteData for each record that is still held.
    records_.Clear();
}

namespace {
// A text cell is its length (four bytes) and its bytes, in a cell of that size: a short text
// costs a few bytes instead of a string object and its own allocation.
constexpr std::size_t kTextHead = sizeof(std::uint32_t);

// The length is copied out with memcpy, so reading it makes no alignment demand on the cell.
std::uint32_t TextLength(const void* cell) {
    std::uint32_t n;
    std::memcpy(&n, cell, sizeof n);
    return n;
}

const char* TextBytes(const void* cell) {
    return static_cast<const char*>(cell) + kTextHead;
}

std::size_t TextCellBytes(std::size_t length) {
    return kTextHead + length;
}

void WriteText(void* cell, const std::string& value) {
    const auto n = static_cast<std::uint32_t>(value.size());
    std::memcpy(cell, &n, sizeof n);
    std::memcpy(static_cast<char*>(cell) + kTextHead, value.data(), value.size());
}

// For text the size is only the header. A text cell's real size always comes from its stored
// length.
std::size_t CellSize(TMFieldType kind) {
    switch (kind) {
    case mftString:
        return TextCellBytes(0);
    case mftInteger:
        return sizeof(std::int32_t);
    case mftFloat:
        return sizeof(double);
    case mftExtended:
        return sizeof(mextended);
    case mftDateTime:
        return sizeof(TDateTime);
    }
    return sizeof(double);
}
} // namespace

TMDataSet::TMDataSet(TComponent* owner)
    : TMCustomDataSet(owner), store_(std::make_unique<TMFieldValueList>(this)) {}

TMDataSet::~TMDataSet() {
    ShutDown();
}

// Each record holds fieldCount_ cell pointers plus one slot for user data, all starting null. A
// null cell means a null field.
void** TMDataSet::NewRecord() {
    std::size_t bytes = sizeof(void*) * static_cast<std::size_t>(fieldCount_ + 1);
    void** record = static_cast<void**>(store_->Pool().Allocate(bytes));
    std::fill(record, record + fieldCount_ + 1, nullptr);
    return record;
}

// Each cell is freed with the size it was allocated with, and text cells use their stored length.
// External is cleared if it names this record. If OnDeleteData throws, the record array is still
// freed before the error is passed on.
void TMDataSet::ReleaseRecord(void** record) {
    if (!record) return;
    TMCellPool& pool = store_->Pool();
    for (int i = 0; i < fieldCount_; ++i) {
        void* cell = record[i];
        if (!cell) continue;
        TMFieldType kind = kinds_[static_cast<std::size_t>(i)];
        pool.Free(cell, kind == mftString ? TextCellBytes(TextLength(cell)) : CellSize(kind));
    }
    void* user = record[fieldCount_];
    if (store_->External == record) store_->External = nullptr;
    if (user && OnDeleteData) {
        try {
            OnDeleteData(this, user);
        } catch (...) {
            pool.Free(record, sizeof(void*) * static_cast<std::size_t>(fieldCount_ + 1));
            throw;
        }
    }
    pool.Free(record, sizeof(void*) * static_cast<std::size_t>(fieldCount_ + 1));
}

// The index is clamped into range. With the node index built, lookup goes straight through
// recordAt_; otherwise the deque cursor walks to it. For example, with 10000 records the threshold
// is 50 jumps of more than 200 positions. The walk cache is kept only when currentIndex_ was
// already in range.
void** TMDataSet::WalkToRecord() const {
    TMacDeque& records = store_->Records();
    int n = records.Count();
    if (n == 0) return nullptr;
    int i = std::clamp(currentIndex_, 0, n - 1);
    if (nodesValid_) return recordAt_[static_cast<std::size_t>(i)];
    int at = records.GetCurrentPosition();
    if (at != i) {
        // Jumping far again and again walks the chain of blocks each time; once that has cost
        // about as much as one pass over it, every position gets its node.
        if ((at - i > 200 || i - at > 200) && ++farJumps_ > std::max(16, n / 200)) {
            BuildNodeIndex();
            return recordAt_[static_cast<std::size_t>(i)];
        }
        records.SetCurrentPosition(i);
    }
    void** record = static_cast<void**>(records.GetCurrentData());
    if (i == currentIndex_) {
        walkAt_ = i;
        walkRecord_ = record;
    }
    return record;
}

// Every position is visited once to record its node and its record array. After this, DoExchange
// swaps only recordAt_ entries.
void TMDataSet::BuildNodeIndex() const {
    TMacDeque& records = store_->Records();
    int n = records.Count();
    nodes_.resize(static_cast<std::size_t>(n));
    recordAt_.resize(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        records.SetCurrentPosition(k);
        nodes_[static_cast<std::size_t>(k)] = records.GetCurrentNode();
        recordAt_[static_cast<std::size_t>(k)] = static_cast<void**>(records.GetCurrentData());
    }
    nodesValid_ = true;
}

// Record pointers swapped in recordAt_ are written back into the deque nodes, so the deque's own
// order matches again before anything walks it.
void TMDataSet::SyncNodes() const {
    if (!nodesStale_) return;
    for (std::size_t k = 0; k < nodes_.size(); ++k) nodes_[k]->Data = recordAt_[k];
    nodesStale_ = false;
}

void TMDataSet::DropNodeIndex() const {
    SyncNodes();
    nodesValid_ = false;
    nodes_.clear();
    recordAt_.clear();
    farJumps_ = 0;
}

// A cell is allocated on the first write, and a text cell starts as an empty string. The result is
// nullptr when the index is out of range or there is no current record.
void* TMDataSet::CellForWrite(int ds) {
    if (ds < 0 || ds >= fieldCount_) return nullptr;
    void** record = CurrentRecord();
    if (!record) return nullptr;
    void*& cell = record[ds];
    if (!cell) {
        TMFieldType kind = kinds_[static_cast<std::size_t>(ds)];
        cell = store_->Pool().Allocate(CellSize(kind));
        if (kind == mftString) WriteText(cell, std::string());
    }
    return cell;
}

bool TMDataSet::IsCurrentFieldNull(int ds, int) const {
    return Cell(ds) == nullptr;
}

// Cells are read in the kind captured for the field; a read in another kind converts plainly.
namespace {
// Date-time cells are read as double, and text cells give T{}.
template <class T> T ReadCell(const void* cell, TMFieldType kind) {
    switch (kind) {
    case mftInteger:
        return static_cast<T>(*static_cast<const std::int32_t*>(cell));
    case mftFloat:
    case mftDateTime:
        return static_cast<T>(*static_cast<const double*>(cell));
    case mftExtended: {
        // Cells sit on 8-byte steps; the extended value may need more alignment than that.
        mextended v;
        std::memcpy(&v, cell, sizeof v);
        return static_cast<T>(v);
    }
    case mftString:
        break;
    }
    return T{};
}
} // namespace

std::string TMDataSet::GetCurrentStringFieldValue(int ds, int) const {
    const void* cell = Cell(ds);
    // Only text cells yield text. Null or numeric fields give an empty string.
    if (!cell || kinds_[static_cast<std::size_t>(ds)] != mftString) return {};
    return std::string(TextBytes(cell), TextLength(cell));
}

// The comparison is made without building a string. A null or non-text field matches only an empty
// value.
bool TMDataSet::SameCurrentString(int ds, int, const std::string& value) const {
    const void* cell = Cell(ds);
    if (!cell || kinds_[static_cast<std::size_t>(ds)] != mftString) return value.empty();
    return TextLength(cell) == value.size() && std::memcmp(TextBytes(cell), value.data(), value.size()) == 0;
}

// Returns false when the requested kind differs from the kind captured at open. Text is a view
// into pool memory and stays valid only until that cell is rewritten or freed.
bool TMDataSet::ReadCurrentCell(int ds, TMFieldType kind, TMCellValue& value) const {
    if (ds < 0 || static_cast<std::size_t>(ds) >= kinds_.size() ||
        kinds_[static_cast<std::size_t>(ds)] != kind)
        return false;
    const void* cell = Cell(ds);
    value.Null = cell == nullptr;
    if (!cell) return true;
    switch (kind) {
    case mftString:
        value.Text = std::string_view(TextBytes(cell), TextLength(cell));
        break;
    case mftInteger:
        value.Integer = ReadCell<std::int32_t>(cell, kind);
        break;
    case mftFloat:
    case mftDateTime:
        value.Float = ReadCell<double>(cell, kind);
        break;
    case mftExtended:
        value.Extended = ReadCell<mextended>(cell, kind);
        break;
    }
    return true;
}

std::int32_t TMDataSet::GetCurrentIntegerFieldValue(int ds, int) const {
    const void* cell = Cell(ds);
    return cell ? ReadCell<std::int32_t>(cell, kinds_[static_cast<std::size_t>(ds)]) : 0;
}

double TMDataSet::GetCurrentFloatFieldValue(int ds, int) const {
    const void* cell = Cell(ds);
    return cell ? ReadCell<double>(cell, kinds_[static_cast<std::size_t>(ds)]) : 0.0;
}

mextended TMDataSet::GetCurrentExtendedFieldValue(int ds, int) const {
    const void* cell = Cell(ds);
    return cell ? ReadCell<mextended>(cell, kinds_[static_cast<std::size_t>(ds)]) : 0.0L;
}

TDateTime TMDataSet::GetCurrentDateTimeFieldValue(int ds, int) const {
    const void* cell = Cell(ds);
    return cell ? ReadCell<double>(cell, kinds_[static_cast<std::size_t>(ds)]) : 0.0;
}

// The pointer is cleared before the cell goes back to the pool with its size.
void TMDataSet::SetCurrentFieldNull(int ds, int) {
    if (ds < 0 || ds >= fieldCount_) return;
    void** record = CurrentRecord();
    if (!record || !record[ds]) return;
    TMFieldType kind = kinds_[static_cast<std::size_t>(ds)];
    void* cell = record[ds];
    record[ds] = nullptr;
    store_->Pool().Free(cell, kind == mftString ? TextCellBytes(TextLength(cell)) : CellSize(kind));
}

// Writes to non-text fields are ignored. The length is limited so that header plus text still fits
// the stored 32-bit size.
void TMDataSet::SetCurrentStringFieldValue(int ds, int, const std::string& value) {
    if (kinds_.size() <= static_cast<std::size_t>(std::max(ds, 0)) ||
        kinds_[static_cast<std::size_t>(ds)] != mftString)
        return;
    if (ds >= fieldCount_) return;
    void** record = CurrentRecord();
    if (!record) return;
    if (value.size() > 0xFFFFFFFFu - kTextHead) throw std::length_error("text cell");
    TMCellPool& pool = store_->Pool();
    void*& cell = record[ds];
    const std::size_t want = TextCellBytes(value.size());
    if (cell) {
        const std::size_t have = TextCellBytes(TextLength(cell));
        // When the old and new sizes need the same pool capacity, the text is rewritten in place.
        if (TMCellPool::Capacity(have) == TMCellPool::Capacity(want)) {
            WriteText(cell, value);
            return;
        }
        // The new cell first: without memory the old value stays.
        void* fresh = pool.Allocate(want);
        WriteText(fresh, value);
        pool.Free(cell, have);
        cell = fresh;
        return;
    }
    cell = pool.Allocate(want);
    WriteText(cell, value);
}

namespace {
// The value is converted to the stored kind. A write of a number into a text cell does nothing.
template <class T> void WriteCell(void* cell, TMFieldType kind, T value) {
    switch (kind) {
    case mftInteger:
        *static_cast<std::int32_t*>(cell) = static_cast<std::int32_t>(value);
        break;
    case mftFloat:
    case mftDateTime:
        *static_cast<double*>(cell) = static_cast<double>(value);
        break;
    case mftExtended: {
        const mextended v = static_cast<mextended>(value);
        std::memcpy(cell, &v, sizeof v);
    } break;
    case mftString:
        break;
    }
}
} // namespace

void TMDataSet::SetCurrentIntegerFieldValue(int ds, int, std::int32_t value) {
    if (void* cell = CellForWrite(ds)) WriteCell(cell, kinds_[static_cast<std::size_t>(ds)], value);
}

void TMDataSet::SetCurrentFloatFieldValue(int ds, int, double value) {
    if (void* cell = CellForWrite(ds)) WriteCell(cell, kinds_[static_cast<std::size_t>(ds)], value);
}

void TMDataSet::SetCurrentExtendedFieldValue(int ds, int, mextended value) {
    if (void* cell = CellForWrite(ds)) WriteCell(cell, kinds_[static_cast<std::size_t>(ds)], value);
}

void TMDataSet::SetCurrentDateTimeFieldValue(int ds, int, TDateTime value) {
    if (void* cell = CellForWrite(ds)) WriteCell(cell, kinds_[static_cast<std::size_t>(ds)], value);
}

// User data lives in the extra slot at index fieldCount_.
void* TMDataSet::GetData() const {
    if (!Active()) return nullptr;
    void** record = CurrentRecord();
    return record ? record[fieldCount_] : nullptr;
}

void TMDataSet::SetData(void* data) {
    if (!Active()) return;
    if (void** record = CurrentRecord()) record[fieldCount_] = data;
}

void* TMDataSet::GetExternalIndexData() const {
    if (!Active()) return nullptr;
    return PositionRecord();
}

// The record stays stored in External until ReleaseRecord, DoActivate or DoDeactivate clears it.
void TMDataSet::UseExternalIndex(void* record) {
    if (Active()) store_->External = static_cast<void**>(record);
}

// The node index is dropped because every later position shifts. The new record goes before the
// clamped current one and becomes current.
void TMDataSet::DoInsert() {
    ForgetWalk();
    TMacDeque& records = store_->Records();
    DropNodeIndex();
    if (!records.GetIsEmpty()) records.SetCurrentPosition(std::clamp(currentIndex_, 0, records.Count() - 1));
    records.DoInsertBeforeCurrent(NewRecord());
    currentIndex_ = records.GetCurrentPosition();
}

// The node index stays valid: no existing position changes, so the new node and record are simply
// added at the end.
void TMDataSet::DoAppend() {
    ForgetWalk();
    TMacDeque& records = store_->Records();
    if (!records.GetIsEmpty()) records.SetCurrentPosition(records.Count() - 1);
    records.DoInsertAfterCurrent(NewRecord());
    currentIndex_ = records.GetCurrentPosition();
    if (nodesValid_) {
        nodes_.push_back(records.GetCurrentNode());
        recordAt_.push_back(static_cast<void**>(records.GetCurrentData()));
    }
}

// The node index is dropped because later positions shift down. The deque's cursor after the
// delete becomes the current index.
void TMDataSet::DoDelete() {
    ForgetWalk();
    TMacDeque& records = store_->Records();
    if (records.GetIsEmpty()) return;
    DropNodeIndex();
    records.SetCurrentPosition(std::clamp(currentIndex_, 0, records.Count() - 1));
    records.DoDeleteCurrent();
    currentIndex_ = records.GetCurrentPosition();
}

void TMDataSet::DoExchange(int n) {
    ForgetWalk();
    TMacDeque& records = store_->Records();
    if (records.GetIsEmpty()) return;
    int count = records.Count();
    // With the node index built, only the two record pointers are swapped, and the nodes are
    // marked stale until SyncNodes writes them back.
    if (nodesValid_) {
        std::size_t a = static_cast<std::size_t>(std::clamp(currentIndex_, 0, count - 1));
        std::size_t b = static_cast<std::size_t>(std::clamp(n, 0, count - 1));
        std::swap(recordAt_[a], recordAt_[b]);
        nodesStale_ = true;
        return;
    }
    records.SetCurrentPosition(std::clamp(currentIndex_, 0, count - 1));
    records.Exchange(n);
}

void TMDataSet::DoActivate() {
    ForgetWalk();
    // A descendant may override any step; only this class itself takes the direct calls.
    plainMemory_ = typeid(*this) == typeid(TMDataSet) ? this : nullptr;
    lastField_ = 0; // the fields may be fewer now
    // Field kinds are captured once here, and every cell is read and sized by them until the set
    // is closed.
    kinds_.clear();
    TMFields* fields = Fields();
    for (int i = 0; i < fields->Count(); ++i) kinds_.push_back(fields->GetFields(i)->DataType());
    fieldCount_ = static_cast<int>(kinds_.size());
    currentIndex_ = -1;
    store_->External = nullptr;
    DropNodeIndex();
}

void TMDataSet::DoDeactivate() {
    ForgetWalk();
    plainMemory_ = nullptr;
    DropNodeIndex();
    nodes_.shrink_to_fit();
    recordAt_.shrink_to_fit();
    store_->External = nullptr;
    // Records are cleared before the pool is released, because releasing each record frees its
    // cells into the pool and calls OnDeleteData.
    store_->Records().Clear();
    store_->Pool().Release();
    fieldCount_ = 0;
    currentIndex_ = -1;
    kinds_.clear();
}

inline int TMDataSet::Seek(int p, Ahead ahead) {
    const int n = store_->Records().Count();
    // With no records, p is kept unclamped and -1 is returned as the position.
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

void TMDataSet::DoSetPosition(int p) {
    Seek(p, Ahead::Both);
}

int TMDataSet::GetRealPosition() const {
    int n = store_->Records().Count();
    // Returns -1 when there are no records, otherwise the current index clamped into range.
    return n == 0 ? -1 : std::clamp(currentIndex_, 0, n - 1);
}

// ---------------------------------------------------------------------------------------------
// TMDataInterface

TMDataInterface::TMDataInterface(TComponent* owner, TControl* control)
    : TComponent(owner), control_(control) {}

TMDataInterface::~TMDataInterface() {
    try {
        SetDataSet(nullptr);
    } catch (...) {
    }
    OnNotify = nullptr;
}

// The old set's interface gets mdiaDetach before it leaves the old set's list, and mdiaAttach
// after it joins the new one. Both lists are edited directly.
void TMDataInterface::SetDataSet(TMCustomDataSet* ds) {
    if (ds == dataSet_) return;
    if (dataSet_) {
        TMCustomDataSet* old = dataSet_;
        if (OnNotify) OnNotify(this, mdiaDetach, 0);
        auto& list = old->interfaces_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        dataSet_ = nullptr;
    }
    dataSet_ = ds;
    if (ds) {
        ds->interfaces_.push_back(this);
        if (OnNotify) OnNotify(this, mdiaAttach, 0);
    }
}

void TMDataInterface::NotifyOwner(const TMCustomDataSet* ds, TMDataInterfaceAction action, int param) {
    if (OnNotify && ds == dataSet_) OnNotify(this, action, param);
}

// Returns nullptr when there is no set, it is closed or empty, writing is asked of a read-only
// set, or the field is unknown. The wrappers below then do nothing or return empty text.
TMField* TMDataInterface::Usable(const std::string& field, bool forWriting) const {
    if (!dataSet_ || (forWriting && dataSet_->GetReadOnly())) return nullptr;
    if (!dataSet_->Active() || dataSet_->GetIsEmpty()) return nullptr;
    return dataSet_->FindField(field);
}

std::string TMDataInterface::GetEditText(const std::string& field) {
    TMField* f = Usable(field, false);
    return f ? f->GetEditText() : std::string();
}

std::string TMDataInterface::GetDisplayText(const std::string& field) {
    TMField* f = Usable(field, false);
    return f ? f->GetDisplayText() : std::string();
}

void TMDataInterface::SetEditText(const std::string& field, const std::string& value) {
    if (TMField* f = Usable(field, true)) f->SetEditText(value);
}

void TMDataInterface::SetFromDropList(const std::string& field, const std::string& value, int row) {
    if (TMField* f = Usable(field, true)) f->SetFromDropList(value, row);
}

void TMDataInterface::SetFromDateTimeEditor(const std::string& field, TDateTime value) {
    if (TMField* f = Usable(field, true)) f->SetFromDateTimeEditor(value);
}

void TMDataInterface::GetDropList(const std::string& field, TStringList* lines, int& rows) {
    if (TMField* f = Usable(field, false)) f->GetDropList(lines, rows);
}

void TMDataInterface::PrepareCalendar(const std::string& field, TMCalendarData& data) {
    if (TMField* f = Usable(field, false)) f->PrepareCalendar(data);
}

void TMDataInterface::RiseBtnClickEvent(const std::string& field, bool& down) {
    if (TMField* f = Usable(field, false)) f->RiseBtnClickEvent(down);
}
