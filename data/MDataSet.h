#pragma once
/// \file
/// Datasets: a table of records with a current-record cursor, end-of-data flags, bookmarks, an
/// in-place sort and a halving search through two owner events, and change notifications to the
/// attached interfaces. TMCustomDataSet leaves the storage to its descendants; TMDataSet keeps
/// the records in memory.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Component.h"
#include "base/MacDeque.h"
#include "base/MacList.h"
#include "data/MField.h"

class TControl;
class TMDataInterface;

/// How the current record's key compares with the remembered or sought key.
enum TMDSCompareResult : std::uint8_t {
    mdcrLess,   ///< The current record's key is less.
    mdcrEqual,  ///< Equal.
    mdcrGreater ///< The current record's key is greater.
};

/// What a dataset tells its attached interfaces (TMDataInterface::OnNotify), with the parameter
/// each carries (0 unless said).
enum TMDataInterfaceAction : int {
    mdiaAttach,          ///< The interface was attached.
    mdiaDetach,          ///< The interface is being detached.
    mdiaBeginUpdate,     ///< BeginUpdate.
    mdiaEndUpdate,       ///< EndUpdate.
    mdiaClosed,          ///< The dataset was closed.
    mdiaOpened,          ///< The dataset was opened and is on its first record.
    mdiaDeleted,         ///< A record was deleted.
    mdiaInserted,        ///< A record was inserted or appended.
    mdiaFieldChanged,    ///< A value changed; the field's index, or -1 for all fields.
    mdiaBookmarkChanged, ///< A bookmark was set or cleared; the record's position.
    mdiaPositionChanged, ///< The current position changed.
    mdiaScrollUpdate     ///< BeginScrollUpdate or EndScrollUpdate.
};

class TMDataSet;

/// A table of records with a current-record cursor: fields, opening and closing, navigation with
/// end-of-data flags, inserting and deleting, bookmarks, an in-place sort and a halving search
/// through two owner events, copying values, and notices to attached interfaces. Where the
/// records live is the descendant's business (TMDataSet keeps them in memory).
///
/// Positions count from 0. Every failure is EMDataError: 341 closed, 342 open (for a field's name
/// or kind), 343 empty, 344 read-only, 346 no user pointers, 347 and 348 sort or search events
/// missing. Used from one thread; notices are delivered inside the call that caused them.
class VXLUMO_API TMCustomDataSet : public TComponent {
    VX_CLASS(TMCustomDataSet, TComponent)
public:
    /// A record's user pointer is being discarded; the handler frees what it points to.
    using TDeleteDataEvent = std::function<void(TMCustomDataSet* sender, void* data)>;
    /// Sorting: remember the current record's key.
    using TNotifyEvent = std::function<void(TMCustomDataSet* sender)>;
    /// Sorting and searching: compare the current record with the remembered or sought key.
    using TCompareEvent = std::function<void(TMCustomDataSet* sender, TMDSCompareResult& result)>;
    /// Sorting progress in per cent.
    using TProgressEvent = std::function<void(TMCustomDataSet* sender, int progress)>;

    /// A closed dataset with no fields, owned by owner when given (TComponent).
    explicit TMCustomDataSet(TComponent* owner = nullptr);
    /// Detaches the interfaces, clears the bookmarks, closes and frees the fields.
    ~TMCustomDataSet() override;

    bool ReadOnly = false; ///< Refuse changes (EMDataError 344).
    /// The end was reached by moving forward (also when empty or closed).
    bool Eof() const { return eof_; }
    /// The beginning was reached by moving backward (also when empty or closed).
    bool Bof() const { return bof_; }
    /// The dataset is open.
    bool Active() const { return active_; }
    /// The field collection, owned by the dataset.
    TMFields* Fields() const { return fields_.get(); }
    /// Opens (binds the fields, goes to the first record) or closes (unbinds them, clears the
    /// bookmarks; an in-memory dataset loses its records).
    void SetActive(bool value);
    /// SetActive(true).
    void Open() { SetActive(true); }
    /// SetActive(false).
    void Close() { SetActive(false); }

    /// Whether changes are refused: ReadOnly.
    virtual bool GetReadOnly() const { return ReadOnly; }
    /// Whether ReadOnly is streamed: always.
    virtual bool StoreReadOnly() const { return true; }
    /// Whether the fields are streamed: always.
    virtual bool StoreFields() const { return true; }
    /// Whether Count is known without fetching: true.
    virtual bool GetCountKnown() const { return true; }
    /// True when there is no record (or the dataset is closed).
    virtual bool GetIsEmpty() const { return GetCount() <= 0; }
    /// \copydoc GetIsEmpty
    bool IsEmpty() const { return GetIsEmpty(); }
    /// The number of records; 0 when closed.
    int GetCount() const { return active_ ? DoGetCount() : 0; }
    /// \copydoc GetCount
    int Count() const { return GetCount(); }
    /// Count: every record is at hand.
    int FetchAll() { return GetCount(); }

    /// The current position: -1 when closed or empty.
    int GetPosition() const { return active_ && !GetIsEmpty() ? position_ : -1; }
    /// \copydoc GetPosition
    int Position() const { return GetPosition(); }
    /// Moves to record p (clamped to the records by the in-memory dataset); nothing when closed
    /// or empty. Tells the interfaces when the position changed.
    void SetPosition(int p);
    /// To the first record; Eof and Bof become true exactly when the dataset is empty.
    void First();
    /// To the next record; Eof becomes true when there is none. Nothing when Eof.
    void Next();
    /// To the previous record; Bof becomes true when there is none. Nothing when Bof.
    void Prior();
    /// To the last record.
    void Last();
    /// n records on (or back); Eof or Bof when the move falls short. Nothing when Eof or Bof.
    void MoveBy(int n);
    /// Re-reads the position from the storage.
    void ReapplyPosition() { position_ = GetRealPosition(); }

    /// Inserts an all-null record at the current position (0 when empty) and makes it current;
    /// bookmarks move with the records after it. EMDataError 341, 344.
    void Insert();
    /// Appends an all-null record after the last and makes it current. EMDataError 341, 344.
    void Append();
    /// Deletes the current record (its user pointer goes to OnDeleteData); the next one becomes
    /// current. EMDataError 341, 343, 344.
    void Delete();
    /// Deletes every record. EMDataError 341, 344.
    void Clear();
    /// Swaps the current record with record n (clamped) with their bookmarks; the cursor moves to n.
    void Exchange(int n);
    /// Insert, then the new record's user pointer set to data (not owned; see OnDeleteData).
    void* InsertData(void* data);
    /// Append, then the new record's user pointer set to data (not owned; see OnDeleteData).
    void* AppendData(void* data);

    /// The number of fields.
    int GetFieldCount() const { return fields_->Count(); }
    /// Replaces the fields with copies of source's definitions.
    void SetFields(const TMFields* source);
    /// The field named so; EMDataError 337 when there is none.
    TMField* FieldByName(const std::string& name) const { return fields_->ByName(name); }
    /// The field named so, or null.
    TMField* FindField(const std::string& name) const { return fields_->Find(name); }

    void CheckActive() const;      ///< EMDataError 341 when closed.
    void CheckNotActive() const;   ///< EMDataError 342 when open.
    void CheckNotEmpty() const;    ///< EMDataError 343 when empty.
    void CheckNotReadOnly() const; ///< EMDataError 344 when read-only.

    /// The current record takes the values of source's current record, field by field of the
    /// same name (null stays null).
    void CopyFieldValuesByName(TMCustomDataSet* source);
    /// As CopyFieldValuesByName, field i to field i.
    void CopyFieldValuesByIndex(TMCustomDataSet* source);

    /// Sorts the records in place by OnCacheCurrentValue and OnCompareCurrentValue (EMDataError
    /// 347 when either is missing); clears the bookmarks and goes to the first record.
    void QuickSort();
    /// Searches records sorted by the same comparison for the key OnCompareCurrentValue compares
    /// with (EMDataError 348 without it); leaves the cursor where it ended: 0 it matches, -1 it is
    /// less than the key, 1 greater; -1 for an empty dataset.
    int QuickFind();
    /// A sort step: record i's key remembered (OnCacheCurrentValue).
    void DoSortCacheValue(int i);
    /// A sort step: 1, 0 or -1 as the remembered key sorts after, equal to or before record i.
    int DoSortCompareValues(int i);
    /// A sort step: records i and j change places (nothing outside the records).
    void DoSortExchange(int i, int j);
    /// A sort step: sorts records l..r.
    void DoSortRange(int l, int r);

    /// Sets or clears the current record's bookmark. Bookmarks are positions that move along with
    /// insertions and deletions. EMDataError 341, 343.
    void SetBookmark(bool on);
    /// Whether the current record is bookmarked; false when closed or empty.
    bool GetBookmark() const;
    /// \copydoc GetBookmark
    bool Bookmark() const { return GetBookmark(); }
    /// Moves the bookmarks at or after p one place on (inserted) or back.
    void MoveBookmarks(int p, bool inserted);
    /// To the first bookmarked record; false when there is none.
    bool GotoFirstBookmark();
    /// To the next bookmarked record after the current one; false when there is none.
    bool GotoNextBookmark();
    /// Whether record p is bookmarked.
    bool IsPositionBookmarked(int p) const;
    /// The number of bookmarks.
    int GetBookmarkCount() const;
    /// The i-th smallest bookmarked position.
    int GetBookmarkPositions(int i) const;

    /// Tells the interfaces that many changes follow (no counter is kept).
    void BeginUpdate();
    /// Tells the interfaces that the changes are over.
    void EndUpdate();
    /// Saves the position, so that a search can move the cursor and EndScrollUpdate return it.
    void BeginScrollUpdate();
    /// Goes back to the position the matching BeginScrollUpdate saved.
    void EndScrollUpdate();
    /// The number of saved positions.
    int GetScrollUpdateCount() const;
    /// Tells every attached interface, in attach order.
    void NotifyInterfaces(TMDataInterfaceAction action, int param) {
        // Moving the cursor notifies on every step; most datasets have no interface attached.
        if (!interfaces_.empty()) NotifyAttached(action, param);
    }
    /// Detaches every interface.
    void DetachInterfaces();
    /// The number of attached interfaces.
    int InterfaceCount() const { return static_cast<int>(interfaces_.size()); }

    /// @name Storage
    /// What a descendant provides; fields call these, driver code uses the fields.
    ///@{
    /**
     * Cell access on the current record (ds: the field's DSIndex, db: its DBIndex). Reading a null
     * cell gives "", 0, 0.0, 0.0 or 0; the previous-value family of the base reads null.
     */
    virtual bool IsCurrentFieldNull(int ds, int db) const = 0;
    virtual std::string GetCurrentStringFieldValue(int ds, int db) const = 0;
    virtual std::int32_t GetCurrentIntegerFieldValue(int ds, int db) const = 0;
    virtual double GetCurrentFloatFieldValue(int ds, int db) const = 0;
    virtual mextended GetCurrentExtendedFieldValue(int ds, int db) const = 0;
    virtual TDateTime GetCurrentDateTimeFieldValue(int ds, int db) const = 0;
    virtual void SetCurrentFieldNull(int ds, int db);
    virtual void SetCurrentStringFieldValue(int ds, int db, const std::string& value);
    virtual void SetCurrentIntegerFieldValue(int ds, int db, std::int32_t value);
    virtual void SetCurrentFloatFieldValue(int ds, int db, double value);
    virtual void SetCurrentExtendedFieldValue(int ds, int db, mextended value);
    virtual void SetCurrentDateTimeFieldValue(int ds, int db, TDateTime value);
    virtual bool WasPreviousFieldNull(int ds, int db) const;
    virtual std::string GetPreviousStringFieldValue(int ds, int db) const;
    virtual std::int32_t GetPreviousIntegerFieldValue(int ds, int db) const;
    virtual double GetPreviousFloatFieldValue(int ds, int db) const;
    virtual mextended GetPreviousExtendedFieldValue(int ds, int db) const;
    virtual TDateTime GetPreviousDateTimeFieldValue(int ds, int db) const;
    ///@}
    /// The current record's user pointer (null when closed or empty).
    virtual void* GetData() const;
    /// Sets the current record's user pointer, not owned (OnDeleteData frees it; an overwritten
    /// pointer is not handed to it). The base raises EMDataError 346.
    virtual void SetData(void* data);
    /// The current record's cell array, for UseExternalIndex.
    virtual void* GetExternalIndexData() const = 0;
    /// Routes cell access to the given cell array (null: back to the current record).
    virtual void UseExternalIndex(void* record) = 0;
    /// Raises when the records may not change: CheckNotReadOnly.
    virtual void CheckCanModify() const { CheckNotReadOnly(); }
    /// Whether cells are stored in the fields' DBType: false.
    virtual bool UseFieldDBTypes() const { return false; }
    /// Whether the current text cell holds exactly this text (the change test); storages that
    /// keep text objects answer without a copy.
    virtual bool SameCurrentString(int ds, int db, const std::string& value) const {
        return GetCurrentStringFieldValue(ds, db) == value;
    }

    TDeleteDataEvent OnDeleteData;       ///< Called with each discarded non-null user pointer.
    TNotifyEvent OnCacheCurrentValue;    ///< Sorting: remember the current record's key.
    TCompareEvent OnCompareCurrentValue; ///< Sorting and searching: compare with the key.
    TProgressEvent OnProgress;           ///< Sorting progress in per cent.

protected:
    /// The number of records.
    virtual int DoGetCount() const = 0;
    virtual void DoInsert() {}      ///< A new record at the current position.
    virtual void DoAppend() {}      ///< A new record after the last.
    virtual void DoDelete() {}      ///< Deletes the current record.
    virtual void DoExchange(int) {} ///< Swaps the current record with the given position.
    /// Prepares the storage for the fields' kinds when opening.
    virtual void DoActivate() = 0;
    /// Discards the storage when closing.
    virtual void DoDeactivate() = 0;
    /// Moves the storage's cursor (clamped).
    virtual void DoSetPosition(int p) = 0;
    /// The storage's current position, -1 when empty.
    virtual int GetRealPosition() const = 0;

    /// Descendants call this first in their destructor, while their storage still exists.
    void ShutDown();

private:
    friend class TMDataInterface;
    friend class TMDataSet;
    friend class TMField;
    /// Exactly a TMDataSet while open (no descendant overrides its steps): the cursor and the
    /// fields call its storage steps directly, which the sort does tens of millions of times.
    TMDataSet* PlainMemory() const { return plainMemory_; }
    /// GetIsEmpty, without the virtual call on a plain TMDataSet.
    bool EmptyNow() const;
    void DeleteSteps();
    void NotifyAttached(TMDataInterfaceAction action, int param);
    /// Where the caller goes next, for fetching records ahead of it.
    enum class Ahead { Both, Up, Down, None };
    /// The bodies of SetPosition and of the sort steps, inlined into the sort and search loops.
    void MoveTo(int p, Ahead ahead = Ahead::Both);
    void MoveThroughStorage(int p); ///< MoveTo for any storage, through its virtual steps
    void CacheAt(int i);
    int CompareAt(int i, Ahead ahead = Ahead::Both);

    bool eof_ = true;
    bool bof_ = true;
    bool active_ = false;
    std::unique_ptr<TMFields> fields_;
    std::vector<TMDataInterface*> interfaces_;
    mutable TMacSetOfIntegers bookmarks_{100};
    int position_ = -1;
    TMacListOfIntegers scrollStack_{100};
    TMDataSet* plainMemory_ = nullptr;
};

/// Allocates the cells and record arrays of one dataset in chunks, by size, so that a cell costs
/// its own bytes and no allocator header; everything goes when the dataset closes.
class VXLUMO_API TMCellPool {
public:
    TMCellPool() = default;                            ///< Takes no memory until the first allocation.
    ~TMCellPool();                                     ///< Returns every chunk to the system.
    TMCellPool(const TMCellPool&) = delete;            ///< Not copyable.
    TMCellPool& operator=(const TMCellPool&) = delete; ///< Not copyable.

    /// Memory for bytes bytes, aligned for any cell value; kept until Free or Release.
    void* Allocate(std::size_t bytes);
    /// Gives back memory of Allocate with the same size, for reuse by this pool.
    void Free(void* p, std::size_t bytes);
    /// The bytes an allocation of this size really takes: two sizes with the same answer can
    /// use each other's memory.
    static std::size_t Capacity(std::size_t bytes) {
        if (bytes <= kHalf) return kHalf;
        if (bytes > kGranule * kClasses) return bytes;
        return (bytes + kGranule - 1) / kGranule * kGranule;
    }
    void Release();               ///< every allocation at once
    std::size_t Reserved() const; ///< bytes taken from the system for cells and records

private:
    static constexpr std::size_t kGranule = 8;
    static constexpr std::size_t kClasses = 128; ///< up to 1024 bytes: record arrays of wide tables too
    /// Small chunks first; a large table goes on in 2 MB chunks of the large-page kind, which
    /// cost far fewer page faults to fill.
    static constexpr std::size_t kChunk = 64 * 1024;
    static constexpr std::size_t kSmallChunks = 32;
    struct FreeItem {
        FreeItem* Next;
    };
    struct Chunk {
        char* Data;
        std::size_t Size;
    };
    /// Integer cells take half a granule: two integer cells written one after the other share
    /// one. Freed halves are kept here (a free half has no room for a list link).
    static constexpr std::size_t kHalf = kGranule / 2;
    std::vector<void*> halves_;
    void* spare_ = nullptr; ///< the second half of the granule just handed out
    FreeItem* free_[kClasses] = {};
    std::vector<Chunk> chunks_;
    char* cursor_ = nullptr;
    std::size_t left_ = 0;
    /// A cell too large for the classes has its own block, linked behind this header so that
    /// Release finds it too.
    struct alignas(std::max_align_t) BigBlock {
        BigBlock* Prev;
        BigBlock* Next;
    };
    BigBlock* big_ = nullptr;
    void* AllocateBig(std::size_t bytes);
    void FreeBig(void* p);
};

/// The records of a TMDataSet: arrays of field count + 1 pointers (cells, then the user pointer)
/// in a block deque.
class VXLUMO_API TMFieldValueList : public TObject {
    VX_CLASS(TMFieldValueList, TObject)
public:
    /// An empty store of the dataset (which owns the store).
    explicit TMFieldValueList(TMDataSet* owner);
    ~TMFieldValueList() override; ///< Releases every record.

    TMDataSet* Owner() const { return owner_; }           ///< The dataset.
    TMacDeque& Records() { return records_; }             ///< The records, in order.
    const TMacDeque& Records() const { return records_; } ///< \copydoc Records()
    void** External = nullptr;           ///< The record UseExternalIndex routes access to, or null.
    TMCellPool& Pool() { return pool_; } ///< The memory of the cells and records.
    const TMCellPool& Pool() const { return pool_; } ///< \copydoc Pool()

private:
    TMDataSet* owner_;
    TMCellPool pool_;
    TMacDeque records_{200};
};

/// A cell's value read where it lies (TMDataSet::ReadCurrentCell): null, or the member of the
/// cell's kind.
struct TMCellValue {
    bool Null = true;         ///< The cell is null; the other members say nothing then.
    std::string_view Text;    ///< A text cell's bytes, in the record: valid until that record changes.
    std::int32_t Integer = 0; ///< An integer cell.
    double Float = 0;         ///< A float or date-time cell.
    /// An extended cell; set only for that kind, as a copy of an 80-bit value costs more than the
    /// rest of a small cell.
    mextended Extended;
};

/// The in-memory dataset: each record holds one optional cell per field and a user pointer. The
/// kinds of the fields are fixed while it is open; closing it discards the records. The exchange
/// buffers and backup files keep their tables in it.
///
/// Typical use: Fields()->Add() and name and type each field, Open(), then Append() and write
/// through the fields, or First() / Next() until Eof() and read through them.
class VXLUMO_API TMDataSet : public TMCustomDataSet {
    VX_CLASS(TMDataSet, TMCustomDataSet)
public:
    /// A closed, empty dataset, owned by owner when given.
    explicit TMDataSet(TComponent* owner = nullptr);
    ~TMDataSet() override; ///< Closes (freeing the records, user pointers through OnDeleteData).

    /// @name Storage
    ///@{
    /** The cells of the current record (or of the external record), in the kinds captured when the
     * dataset opened; the user pointer; the external record. */
    bool IsCurrentFieldNull(int ds, int db) const override;
    std::string GetCurrentStringFieldValue(int ds, int db) const override;
    std::int32_t GetCurrentIntegerFieldValue(int ds, int db) const override;
    double GetCurrentFloatFieldValue(int ds, int db) const override;
    mextended GetCurrentExtendedFieldValue(int ds, int db) const override;
    TDateTime GetCurrentDateTimeFieldValue(int ds, int db) const override;
    void SetCurrentFieldNull(int ds, int db) override;
    void SetCurrentStringFieldValue(int ds, int db, const std::string& value) override;
    void SetCurrentIntegerFieldValue(int ds, int db, std::int32_t value) override;
    void SetCurrentFloatFieldValue(int ds, int db, double value) override;
    void SetCurrentExtendedFieldValue(int ds, int db, mextended value) override;
    void SetCurrentDateTimeFieldValue(int ds, int db, TDateTime value) override;
    void* GetData() const override;
    void SetData(void* data) override;
    void* GetExternalIndexData() const override;
    void UseExternalIndex(void* record) override;
    ///@}

    /// Compares the text cell in place, without a copy.
    bool SameCurrentString(int ds, int db, const std::string& value) const override;
    /// Reads the current record's cell of slot ds in place, for writers that read every value of
    /// many records without a copy or a virtual step; false (value untouched) when the slot does
    /// not store its cells as kind.
    bool ReadCurrentCell(int ds, TMFieldType kind, TMCellValue& value) const;
    /// True when closed or without records.
    bool GetIsEmpty() const override { return !Active() || store_->Records().GetIsEmpty(); }
    /// The records, for measuring memory and for tests.
    const TMFieldValueList& Store() const {
        SyncNodes();
        return *store_;
    }

protected:
    /// @name Storage steps
    ///@{
    /** The in-memory versions of the storage steps of TMCustomDataSet. */
    int DoGetCount() const override { return store_->Records().Count(); }
    void DoInsert() override;
    void DoAppend() override;
    void DoDelete() override;
    void DoExchange(int n) override;
    void DoActivate() override;
    void DoDeactivate() override;
    void DoSetPosition(int p) override;
    int GetRealPosition() const override;
    /// DoSetPosition, answering the position it reached (GetRealPosition); ahead as in MoveTo.
    int Seek(int p, Ahead ahead);
    ///@}

private:
    friend class TMFieldValueList;
    friend class TMCustomDataSet;
    friend class TMField;
    void** NewRecord();
    void ReleaseRecord(void** record);
    /// Every record at once, for closing and clearing: each user pointer goes to OnDeleteData as
    /// ReleaseRecord hands it, from the last record to the first, and the cells and record arrays
    /// go back with the pool in one piece instead of one by one.
    void DropAllRecords();
    void** CurrentRecord() const { return store_->External ? store_->External : PositionRecord(); }
    void** PositionRecord() const {
        if (nodesValid_ && currentIndex_ >= 0 && currentIndex_ < static_cast<int>(recordAt_.size()))
            return recordAt_[static_cast<std::size_t>(currentIndex_)];
        if (currentIndex_ == walkAt_) return walkRecord_;
        return WalkToRecord();
    }
    /// The record the last walk found stays known until the sequence changes: a record's fields
    /// are written and read one after another.
    void ForgetWalk() const { walkAt_ = -1; }
    void** WalkToRecord() const;
    /// A node per position, built when the cursor keeps jumping far (sorting, searching) and
    /// dropped when records are inserted or deleted.
    void BuildNodeIndex() const;
    void DropNodeIndex() const;
    /// Exchanges under the node index swap only its record pointers; the nodes take them back
    /// before anything reads the sequence itself.
    void SyncNodes() const;
    void* Cell(int ds) const {
        if (ds < 0 || ds >= fieldCount_) return nullptr;
        lastField_ = ds;
        void** record = CurrentRecord();
        return record ? record[ds] : nullptr;
    }
    void* CellForWrite(int ds);

    int currentIndex_ = -1;
    int fieldCount_ = 0;
    std::vector<TMFieldType> kinds_;
    std::unique_ptr<TMFieldValueList> store_;
    mutable std::vector<TMacDequeNode*> nodes_;
    mutable std::vector<void**> recordAt_; ///< the records of nodes_, one load fewer per access
    mutable bool nodesValid_ = false;
    mutable bool nodesStale_ = false;
    mutable int farJumps_ = 0;
    mutable int walkAt_ = -1;
    mutable void** walkRecord_ = nullptr;
    mutable int lastField_ = 0; ///< the field read last, whose cells the cursor fetches ahead
};

inline bool TMCustomDataSet::EmptyNow() const {
    return plainMemory_ ? plainMemory_->TMDataSet::GetIsEmpty() : GetIsEmpty();
}

/// Connects a grid or form to a dataset: it receives the dataset's notices and reaches the
/// current record's fields by name. At most one dataset at a time; neither side owns the other,
/// and destroying either detaches them.
class VXLUMO_API TMDataInterface : public TComponent {
    VX_CLASS(TMDataInterface, TComponent)
public:
    /// A notice from the dataset.
    using TNotifyEvent =
        std::function<void(TMDataInterface* sender, TMDataInterfaceAction action, int param)>;

    /// An interface for control (not owned), attached to nothing.
    explicit TMDataInterface(TComponent* owner = nullptr, TControl* control = nullptr);
    ~TMDataInterface() override; ///< Detaches.

    TControl* Control() const { return control_; }        ///< The control it serves.
    TMCustomDataSet* DataSet() const { return dataSet_; } ///< The attached dataset, or null.
    /// Detaches from the current dataset (mdiaDetach) and attaches to ds (mdiaAttach); null
    /// detaches only.
    void SetDataSet(TMCustomDataSet* ds);
    /// Passes a notice to OnNotify when ds is the attached dataset.
    void NotifyOwner(const TMCustomDataSet* ds, TMDataInterfaceAction action, int param);

    /// @name Field access by name
    ///@{
    /**
     * The current record's field of that name, through its editor operation (TMField). Nothing
     * (or "") when not attached, closed, empty or the field is missing; writing also needs a
     * dataset that is not read-only.
     */
    std::string GetEditText(const std::string& field);
    std::string GetDisplayText(const std::string& field);
    void SetEditText(const std::string& field, const std::string& value);
    void SetFromDropList(const std::string& field, const std::string& value, int row);
    void SetFromDateTimeEditor(const std::string& field, TDateTime value);
    void GetDropList(const std::string& field, TStringList* lines, int& rows);
    void PrepareCalendar(const std::string& field, TMCalendarData& data);
    void RiseBtnClickEvent(const std::string& field, bool& down);
    ///@}

    TNotifyEvent OnNotify; ///< Receives the dataset's notices; empty for none.

private:
    TMField* Usable(const std::string& field, bool forWriting) const;

    TControl* control_;
    TMCustomDataSet* dataSet_ = nullptr;
};
