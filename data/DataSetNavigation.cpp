/*
 * Keeps the storage-independent state of a dataset: open or closed, the cursor with its eof and
 * bof flags, bookmarks held as positions, and the interfaces to notify. The Do* hooks, GetCount
 * and GetRealPosition belong to the storage. After each hook, including one that throws, this code
 * re-reads the position and keeps the flags and bookmarks consistent with it. Bookmarks are
 * numbers rather than links to records, so every insert or delete shifts them through
 * MoveBookmarks.
 */
#include "data/MDataSet.h"

#include <algorithm>
#include <vector>

#include "data/DataError.h"
#include "data/internal/DataSetMoves.h"

// ---------------------------------------------------------------------------------------------
// TMCustomDataSet: state

TMCustomDataSet::TMCustomDataSet(TComponent* owner)
    : TComponent(owner), fields_(std::make_unique<TMFields>(this)) {}

TMCustomDataSet::~TMCustomDataSet() {
    DetachInterfaces();
    bookmarks_.Clear();
    // The storage is gone by now (descendants close in ShutDown); fields only unbind.
    for (int i = 0; i < fields_->Count(); ++i) fields_->GetFields(i)->DSIndex = -1;
    active_ = false;
    fields_.reset();
}

void TMCustomDataSet::ShutDown() {
    DetachInterfaces();
    bookmarks_.Clear();
    try {
        // Closing during shutdown must finish even if a hook or a handler throws.
        SetActive(false);
    } catch (...) {
    }
}

void TMCustomDataSet::SetActive(bool value) {
    if (value == active_) return;
    if (value) {
        // Fields are unbound before the storage opens and bound only once it has opened, so a
        // failed open leaves no field bound.
        fields_->ResetDSIndexes();
        try {
            DoActivate();
            fields_->SetDSIndexes();
        } catch (...) {
            eof_ = bof_ = true;
            fields_->ResetDSIndexes();
            throw;
        }
        // active_ turns true only after both steps succeed. It must be set before First, because
        // First returns at once on a closed set.
        active_ = true;
        position_ = GetRealPosition();
        First();
        NotifyInterfaces(mdiaOpened, 0);
        return;
    }
    bookmarks_.Clear();
    // Cleared before the closed notice, so handlers already see the set closed. Their exceptions
    // are dropped so that the storage still closes.
    active_ = false;
    try {
        NotifyInterfaces(mdiaClosed, 0);
    } catch (...) {
    }
    fields_->ResetDSIndexes();
    try {
        DoDeactivate();
    } catch (...) {
        // The cursor is reset even when the storage fails to close, and then the error goes on.
        eof_ = bof_ = true;
        position_ = -1;
        fields_->ResetDSIndexes();
        throw;
    }
    eof_ = bof_ = true;
    position_ = -1;
    fields_->ResetDSIndexes();
}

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

void TMCustomDataSet::MoveThroughStorage(int p) {
    // A closed or empty set has nothing to move, and a move to the current position costs no
    // storage call.
    if (!active_ || GetIsEmpty()) return;
    int before = position_;
    if (p == before) return;
    try {
        DoSetPosition(p);
    } catch (...) {
        // The position is re-read on failure too, and interfaces still hear of any move made
        // before the throw.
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

void TMCustomDataSet::First() {
    if (!active_) return;
    SetPosition(0);
    // Both flags end up true only when record 0 could not be reached.
    eof_ = bof_ = GetPosition() != 0;
}

void TMCustomDataSet::Next() {
    if (!active_ || eof_) return;
    int target = GetPosition() + 1;
    SetPosition(target);
    // Landing anywhere but the target means there is no next record.
    if (GetPosition() != target) eof_ = true;
}

void TMCustomDataSet::Prior() {
    if (!active_ || bof_) return;
    int target = GetPosition() - 1;
    SetPosition(target);
    if (GetPosition() != target) bof_ = true;
}

void TMCustomDataSet::MoveBy(int n) {
    if (!active_ || eof_ || bof_ || n == 0) return;
    int target = GetPosition() + n;
    SetPosition(target);
    // For example, at 3, MoveBy(4) aims at 7; if the position lands at 4, eof_ becomes true and
    // bof_ false. Reaching the target clears both flags.
    eof_ = GetPosition() < target;
    bof_ = GetPosition() > target;
}

void TMCustomDataSet::Last() {
    if (!active_) return;
    int target = GetCount() - 1;
    SetPosition(target);
    // An empty set gives a target of -1, so both flags go true.
    eof_ = bof_ = target < 0 || GetPosition() != target;
}

// ---------------------------------------------------------------------------------------------
// Changing the record set

void TMCustomDataSet::Insert() {
    CheckActive();
    CheckNotReadOnly();
    DoInsert();
    ReapplyPosition();
    // The new record takes position p, so bookmarks at p and beyond move one place along.
    MoveBookmarks(GetPosition(), true);
    NotifyInterfaces(mdiaInserted, 0);
}

void TMCustomDataSet::Append() {
    CheckActive();
    CheckCanModify();
    DoAppend();
    ReapplyPosition();
    NotifyInterfaces(mdiaInserted, 0);
}

void TMCustomDataSet::DeleteSteps() {
    int p = GetPosition();
    // The deleted record's own bookmark is removed first, so MoveBookmarks only shifts the ones
    // after it.
    SetBookmark(false);
    DoDelete();
    ReapplyPosition();
    // A negative position leaves no current record, so both flags are set.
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

void TMCustomDataSet::Clear() {
    CheckActive();
    CheckNotReadOnly();
    if (GetIsEmpty()) return;
    // The quick path needs plain memory storage, no attached interface and no OnDeleteData
    // handler, because it skips the per-record steps that would reach them.
    if (plainMemory_ && interfaces_.empty() && !plainMemory_->OnDeleteData) {
        // Nobody to tell of each deletion, nothing to hand over: the records go at once, and
        // every bookmark with them.
        plainMemory_->DropAllRecords();
        bookmarks_.Clear();
        ReapplyPosition();
        eof_ = bof_ = true;
        return;
    }
    BeginUpdate();
    try {
        while (GetPosition() >= 0) DeleteSteps();
        // Reached once the last deletion leaves the position negative.
        eof_ = bof_ = true;
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TMCustomDataSet::Exchange(int n) {
    CheckActive();
    CheckNotReadOnly();
    CheckNotEmpty();
    int p = GetPosition();
    n = std::max(n, 0);
    // For example, Exchange(-2) aims at 0 and, with five records, Exchange(9) aims at 4. When the
    // count is unknown, the move itself finds where it stops.
    if (GetCountKnown()) n = std::min(n, GetCount() - 1);
    if (n == p) return;
    BeginUpdate();
    try {
        bool b1 = GetBookmark();
        SetPosition(n);
        int q = GetPosition();
        bool b2 = GetBookmark();
        // If the move could not leave p, there is nothing to swap. Otherwise the two bookmark
        // flags, read before the swap, are written back crosswise so that each stays with its
        // record.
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

void* TMCustomDataSet::InsertData(void* data) {
    Insert();
    // The base SetData throws 346, so these need storage that keeps custom data. By the time it
    // throws, the record has already been added.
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
    // Without this guard, Clear would empty the very list being copied.
    if (source == fields_.get()) return;
    fields_->Clear();
    if (!source) return;
    for (int i = 0; i < source->Count(); ++i) fields_->Add()->Assign(source->GetFields(i));
}

namespace {
void CopyValue(TMField* to, const TMField* from) {
    // A null value stays null whatever the field types. Otherwise the source type picks the getter
    // and setter, and the target converts the value as its own setter does.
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

void TMCustomDataSet::CopyFieldValuesByName(TMCustomDataSet* source) {
    if (!source) return;
    for (int i = 0; i < source->GetFieldCount(); ++i) {
        TMField* from = source->Fields()->GetFields(i);
        // Source fields with no field of the same name here are skipped.
        if (TMField* to = FindField(from->FieldName())) CopyValue(to, from);
    }
}

void TMCustomDataSet::CopyFieldValuesByIndex(TMCustomDataSet* source) {
    if (!source) return;
    int n = std::min(source->GetFieldCount(), GetFieldCount());
    for (int i = 0; i < n; ++i) CopyValue(fields_->GetFields(i), source->Fields()->GetFields(i));
}

// ---------------------------------------------------------------------------------------------
// Bookmarks

void TMCustomDataSet::SetBookmark(bool on) {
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

void TMCustomDataSet::MoveBookmarks(int p, bool inserted) {
    if (bookmarks_.GetIsEmpty()) return;
    std::vector<int> moved; // from the largest down
    int v = 0;
    // Collects every bookmark at or after p, walking down from the last one.
    if (bookmarks_.GetLast(v)) {
        while (v >= p) {
            moved.push_back(v);
            if (!bookmarks_.GetPrevious(v)) break;
        }
    }
    if (inserted) {
        // Inserts shift from the largest bookmark down and deletes from the smallest up, so no
        // shifted value meets one still waiting. With bookmarks {2, 5}, an insert at 2 moves 5 to
        // 6 and then 2 to 3.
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

bool TMCustomDataSet::GotoFirstBookmark() {
    if (!active_ || GetIsEmpty()) return false;
    int v = 0;
    if (!bookmarks_.GetFirst(v)) return false;
    SetPosition(v);
    // A bookmark the storage can no longer reach is dropped, and false is returned.
    if (GetPosition() == v) return true;
    bookmarks_.Remove(v);
    return false;
}

bool TMCustomDataSet::GotoNextBookmark() {
    if (!active_ || GetIsEmpty()) return false;
    int v = GetPosition();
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

void TMCustomDataSet::BeginScrollUpdate() {
    // Each Begin pushes the current position and the matching End pops it and moves back there, so
    // pairs may nest.
    scrollStack_.Add(GetPosition());
    NotifyInterfaces(mdiaScrollUpdate, 0);
}

void TMCustomDataSet::EndScrollUpdate() {
    int p = GetPosition();
    int n = scrollStack_.GetCount();
    if (n > 0) {
        p = scrollStack_.GetValues(n - 1);
        scrollStack_.Delete(n - 1);
    }
    try {
        // With no Begin outstanding, End stays where it is. The notice is sent even if the move
        // throws, so interfaces see every bracket closed.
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
    // Each interface on the copy is checked against the live list, so one detached by an earlier
    // handler is skipped.
    for (TMDataInterface* i : copy)
        if (std::find(interfaces_.begin(), interfaces_.end(), i) != interfaces_.end())
            i->NotifyOwner(this, action, param);
}

void TMCustomDataSet::DetachInterfaces() {
    while (!interfaces_.empty()) {
        TMDataInterface* first = interfaces_.front();
        // SetDataSet normally removes the interface from interfaces_ itself.
        first->SetDataSet(nullptr);
        // A handler that re-attaches cannot keep the loop going.
        if (!interfaces_.empty() && interfaces_.front() == first) interfaces_.erase(interfaces_.begin());
    }
}

// ---------------------------------------------------------------------------------------------
// Storage defaults

void TMCustomDataSet::SetCurrentFieldNull(int, int) {}
// With no storage behind them, these writes are ignored.
void TMCustomDataSet::SetCurrentStringFieldValue(int, int, const std::string&) {}
void TMCustomDataSet::SetCurrentIntegerFieldValue(int, int, std::int32_t) {}
void TMCustomDataSet::SetCurrentFloatFieldValue(int, int, double) {}
void TMCustomDataSet::SetCurrentExtendedFieldValue(int, int, mextended) {}
void TMCustomDataSet::SetCurrentDateTimeFieldValue(int, int, TDateTime) {}
bool TMCustomDataSet::WasPreviousFieldNull(int, int) const {
    // With no record of earlier values, every previous value reads as null.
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
    // The class name fills the "{}" of description 346.
    throw EMDataError(346, ClassName());
}
