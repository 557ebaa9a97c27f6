/*
 * Keeps a dataset's records in memory, in a deque of record arrays taken from the store's cell
 * pool. Each record holds one cell pointer per field, where null means a null value, and one extra
 * slot for the user's data pointer. DoActivate fixes the kind of each slot in kinds_ before any
 * record is made, and every later read, write and free uses those kinds. WalkToRecord finds the
 * current record by moving the deque's cursor until far jumps happen often enough to build a node
 * index (nodes_, recordAt_). Exchanges swap only recordAt_ while the index lives, and SyncNodes
 * writes the new order back into the nodes before the index is dropped.
 */
#include "data/MDataSet.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <typeinfo>

#include "data/internal/DataSetMoves.h"

// ---------------------------------------------------------------------------------------------
// TMDataSet

namespace {
// A text cell is its length (four bytes) and its bytes, in a cell of that size: a short text
// costs a few bytes instead of a string object and its own allocation.
constexpr std::size_t kTextHead = sizeof(std::uint32_t);

// The length is copied out byte by byte, so the cell's address needs no particular alignment.
std::uint32_t TextLength(const void* cell) {
    std::uint32_t n;
    std::memcpy(&n, cell, sizeof n);
    return n;
}

const char* TextBytes(const void* cell) {
    return static_cast<const char*>(cell) + kTextHead;
}

// A text of 5 bytes needs a cell of 9: the 4-byte length and the bytes, with no terminator.
std::size_t TextCellBytes(std::size_t length) {
    return kTextHead + length;
}

// The cell must be at least TextCellBytes(value.size()) bytes. The length goes first, so
// TextLength and the pool's free size can be read back from the cell itself.
void WriteText(void* cell, const std::string& value) {
    const auto n = static_cast<std::uint32_t>(value.size());
    std::memcpy(cell, &n, sizeof n);
    std::memcpy(static_cast<char*>(cell) + kTextHead, value.data(), value.size());
}

// For a string this is only the size of an empty text. A filled text cell is sized from its stored
// length, which is why every free of a text cell calls TextCellBytes(TextLength(cell)).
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

// With 3 fields the record holds 4 pointers (32 bytes on a 64-bit build): the last is the user
// data. All start null, so every field of a new record reads as null.
void** TMDataSet::NewRecord() {
    std::size_t bytes = sizeof(void*) * static_cast<std::size_t>(fieldCount_ + 1);
    void** record = static_cast<void**>(store_->Pool().Allocate(bytes));
    std::fill(record, record + fieldCount_ + 1, nullptr);
    return record;
}

// Each cell is freed with the size it was allocated with, and text cells by their current length.
// External is cleared when it points at this record.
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
    // The cells are already freed when the handler runs. If the handler throws, the record's own
    // block is still returned before the exception goes on.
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

void TMDataSet::DropAllRecords() {
    ForgetWalk();
    DropNodeIndex();
    store_->External = nullptr;
    TMacDeque& records = store_->Records();
    // Only the user pointers need a look: what the cells hold goes with the pool.
    TMacDeque::TDeleteDataEvent release = std::move(records.OnDeleteData);
    // The deque's own release step is set aside. The cells need no freeing one by one, because
    // Pool().Release() returns them all at once. Only each record's user pointer is handed to
    // OnDeleteData.
    records.OnDeleteData = nullptr;
    if (OnDeleteData) {
        records.OnDeleteData = [this](TObject*, void* data) {
            if (void* user = static_cast<void**>(data)[fieldCount_]) OnDeleteData(this, user);
        };
    }
    try {
        records.Clear();
    } catch (...) {
        // The records left keep their cells; those gone left theirs in the pool until it goes.
        records.OnDeleteData = std::move(release);
        throw;
    }
    // The set-aside handler is restored on success as well as on failure, so the deque keeps it
    // for later deletes.
    records.OnDeleteData = std::move(release);
    store_->Pool().Release();
    currentIndex_ = -1;
}

// The current index is clamped: currentIndex_ -1 with 10 records reads record 0. walkAt_ and
// walkRecord_ are cached only when no clamping took place.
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

// This is one pass over every record; afterwards the deque's cursor sits on the last one. nodes_
// and recordAt_ run in parallel by position.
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

// This is needed after DoExchange swapped records in recordAt_ only. Each node gets back the
// record now at its position, so the deque's order matches the index.
void TMDataSet::SyncNodes() const {
    if (!nodesStale_) return;
    for (std::size_t k = 0; k < nodes_.size(); ++k) nodes_[k]->Data = recordAt_[k];
    nodesStale_ = false;
}

// SyncNodes must run before the vectors are cleared, or swaps made while indexed would be lost.
// farJumps_ restarts the count toward the next build.
void TMDataSet::DropNodeIndex() const {
    SyncNodes();
    nodesValid_ = false;
    nodes_.clear();
    recordAt_.clear();
    farJumps_ = 0;
}

// The first write to a null slot allocates its cell. A new text cell gets length 0, so it reads as
// an empty text rather than unset bytes. Null comes back for a slot out of range or no current
// record, and callers then drop the write.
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

// A null value is simply a missing cell.
bool TMDataSet::IsCurrentFieldNull(int ds, int) const {
    return Cell(ds) == nullptr;
}

// Cells are read in the kind captured for the field; a read in another kind converts plainly.
namespace {
// The value is read in the slot's captured kind and cast to T. Date-times are stored as doubles. A
// string slot gives T{}: 0 or an empty value.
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

// A null cell or a slot of another kind reads as an empty text.
std::string TMDataSet::GetCurrentStringFieldValue(int ds, int) const {
    const void* cell = Cell(ds);
    if (!cell || kinds_[static_cast<std::size_t>(ds)] != mftString) return {};
    return std::string(TextBytes(cell), TextLength(cell));
}

// A null or non-string slot matches only an empty value. Otherwise the lengths and then the bytes
// are compared, with case counted.
bool TMDataSet::SameCurrentString(int ds, int, const std::string& value) const {
    const void* cell = Cell(ds);
    if (!cell || kinds_[static_cast<std::size_t>(ds)] != mftString) return value.empty();
    return TextLength(cell) == value.size() && std::memcmp(TextBytes(cell), value.data(), value.size()) == 0;
}

// False when the asked kind differs from the slot's captured kind, so the caller can take the
// converting path instead. The text is a view into the cell and stays good only until that cell is
// rewritten or freed.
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

// A null cell reads as 0. A slot of another kind is cast, e.g. 2.7 in a float slot gives 2.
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

// The slot is cleared before its cell goes back to the pool, with the size worked out from the
// stored text length.
void TMDataSet::SetCurrentFieldNull(int ds, int) {
    if (ds < 0 || ds >= fieldCount_) return;
    void** record = CurrentRecord();
    if (!record || !record[ds]) return;
    TMFieldType kind = kinds_[static_cast<std::size_t>(ds)];
    void* cell = record[ds];
    record[ds] = nullptr;
    store_->Pool().Free(cell, kind == mftString ? TextCellBytes(TextLength(cell)) : CellSize(kind));
}

// Only string slots take a text; a write to another kind, or with no current record, is ignored.
void TMDataSet::SetCurrentStringFieldValue(int ds, int, const std::string& value) {
    if (kinds_.size() <= static_cast<std::size_t>(std::max(ds, 0)) ||
        kinds_[static_cast<std::size_t>(ds)] != mftString)
        return;
    if (ds >= fieldCount_) return;
    void** record = CurrentRecord();
    if (!record) return;
    // The length must fit in the 4-byte head.
    if (value.size() > 0xFFFFFFFFu - kTextHead) throw std::length_error("text cell");
    TMCellPool& pool = store_->Pool();
    void*& cell = record[ds];
    const std::size_t want = TextCellBytes(value.size());
    if (cell) {
        const std::size_t have = TextCellBytes(TextLength(cell));
        // When the pool would give both sizes the same block, the text is rewritten in place. A
        // later free then uses the new length, which maps to that same block.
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
// The value is converted to the slot's kind before storing. A string slot takes nothing from here.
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

// A write in another kind is converted: SetCurrentIntegerFieldValue with 7 on a float slot stores
// 7.0.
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

// The user pointer lives in the extra last slot. It is null while inactive or with no current
// record.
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

// The store keeps this record pointer. ReleaseRecord, DropAllRecords and DoActivate clear it, so
// it does not stay on a freed record.
void TMDataSet::UseExternalIndex(void* record) {
    if (Active()) store_->External = static_cast<void**>(record);
}

// Inserting shifts every later position, so the node index is dropped. The new record goes before
// the clamped current one and becomes current.
void TMDataSet::DoInsert() {
    ForgetWalk();
    TMacDeque& records = store_->Records();
    DropNodeIndex();
    if (!records.GetIsEmpty()) records.SetCurrentPosition(std::clamp(currentIndex_, 0, records.Count() - 1));
    records.DoInsertBeforeCurrent(NewRecord());
    currentIndex_ = records.GetCurrentPosition();
}

// Existing positions are unchanged, so a live index grows by one entry instead of being rebuilt.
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

// Nothing happens when empty. Afterwards the current index is whatever position the deque lands on
// after the delete.
void TMDataSet::DoDelete() {
    ForgetWalk();
    TMacDeque& records = store_->Records();
    if (records.GetIsEmpty()) return;
    DropNodeIndex();
    records.SetCurrentPosition(std::clamp(currentIndex_, 0, records.Count() - 1));
    records.DoDeleteCurrent();
    currentIndex_ = records.GetCurrentPosition();
}

// Both positions are clamped while indexed: with 5 records, n = 9 swaps with record 4. Only
// recordAt_ changes then, and the deque is corrected later by SyncNodes.
void TMDataSet::DoExchange(int n) {
    ForgetWalk();
    TMacDeque& records = store_->Records();
    if (records.GetIsEmpty()) return;
    int count = records.Count();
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

// The field kinds are captured here. Every cell read, write and free then goes by kinds_, whatever
// types the fields get later.
void TMDataSet::DoActivate() {
    ForgetWalk();
    // A descendant may override any step; only this class itself takes the direct calls.
    plainMemory_ = typeid(*this) == typeid(TMDataSet) ? this : nullptr;
    lastField_ = 0; // the fields may be fewer now
    kinds_.clear();
    TMFields* fields = Fields();
    for (int i = 0; i < fields->Count(); ++i) kinds_.push_back(fields->GetFields(i)->DataType());
    fieldCount_ = static_cast<int>(kinds_.size());
    currentIndex_ = -1;
    store_->External = nullptr;
    DropNodeIndex();
}

// DropAllRecords runs while fieldCount_ still holds the old count, since its handler reads the
// user slot at that index. The count is reset only afterwards.
void TMDataSet::DoDeactivate() {
    ForgetWalk();
    plainMemory_ = nullptr;
    DropNodeIndex();
    nodes_.shrink_to_fit();
    recordAt_.shrink_to_fit();
    DropAllRecords();
    fieldCount_ = 0;
    currentIndex_ = -1;
    kinds_.clear();
}

void TMDataSet::DoSetPosition(int p) {
    Seek(p, Ahead::Both);
}

// -1 when empty, else the clamped index: currentIndex_ -1 with 3 records gives 0.
int TMDataSet::GetRealPosition() const {
    int n = store_->Records().Count();
    return n == 0 ? -1 : std::clamp(currentIndex_, 0, n - 1);
}
