#pragma once
// Datasets: a table of records with a current-record cursor, end-of-data flags, bookmarks, an
// in-place sort and a halving search through two owner events, and change notifications to the
// attached interfaces. TMCustomDataSet leaves the storage to its descendants; TMDataSet keeps
// the records in memory.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Component.h"
#include "base/MacDeque.h"
#include "base/MacList.h"
#include "data/MField.h"

class TControl;
class TMDataInterface;

enum TMDSCompareResult : std::uint8_t { mdcrLess, mdcrEqual, mdcrGreater };

enum TMDataInterfaceAction : int {
    mdiaAttach,
    mdiaDetach,
    mdiaBeginUpdate,
    mdiaEndUpdate,
    mdiaClosed,
    mdiaOpened,
    mdiaDeleted,
    mdiaInserted,
    mdiaFieldChanged,
    mdiaBookmarkChanged,
    mdiaPositionChanged,
    mdiaScrollUpdate
};

class VXLUMO_API TMCustomDataSet : public TComponent {
    VX_CLASS(TMCustomDataSet, TComponent)
public:
    using TDeleteDataEvent = std::function<void(TMCustomDataSet* sender, void* data)>;
    using TNotifyEvent = std::function<void(TMCustomDataSet* sender)>;
    using TCompareEvent = std::function<void(TMCustomDataSet* sender, TMDSCompareResult& result)>;
    using TProgressEvent = std::function<void(TMCustomDataSet* sender, int progress)>;

    explicit TMCustomDataSet(TComponent* owner = nullptr);
    ~TMCustomDataSet() override;

    /// State.
    bool ReadOnly = false;
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool Active() const { return active_; }
    TMFields* Fields() const { return fields_.get(); }
    void SetActive(bool value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }

    virtual bool GetReadOnly() const { return ReadOnly; }
    virtual bool StoreReadOnly() const { return true; }
    virtual bool StoreFields() const { return true; }
    virtual bool GetCountKnown() const { return true; }
    virtual bool GetIsEmpty() const { return GetCount() <= 0; }
    bool IsEmpty() const { return GetIsEmpty(); }
    int GetCount() const { return active_ ? DoGetCount() : 0; }
    int Count() const { return GetCount(); }
    int FetchAll() { return GetCount(); }

    /// Position: -1 when closed or empty.
    int GetPosition() const { return active_ && !GetIsEmpty() ? position_ : -1; }
    int Position() const { return GetPosition(); }
    void SetPosition(int p);
    void First();
    void Next();
    void Prior();
    void Last();
    void MoveBy(int n);
    void ReapplyPosition() { position_ = GetRealPosition(); }

    /// Records.
    void Insert();
    void Append();
    void Delete();
    void Clear();
    void Exchange(int n);
    void* InsertData(void* data);
    void* AppendData(void* data);

    /// Fields.
    int GetFieldCount() const { return fields_->Count(); }
    void SetFields(const TMFields* source);
    TMField* FieldByName(const std::string& name) const { return fields_->ByName(name); }
    TMField* FindField(const std::string& name) const { return fields_->Find(name); }

    void CheckActive() const;
    void CheckNotActive() const;
    void CheckNotEmpty() const;
    void CheckNotReadOnly() const;

    void CopyFieldValuesByName(TMCustomDataSet* source);
    void CopyFieldValuesByIndex(TMCustomDataSet* source);

    /// Sorting and searching through OnCacheCurrentValue and OnCompareCurrentValue.
    void QuickSort();
    int QuickFind();
    void DoSortCacheValue(int i);
    int DoSortCompareValues(int i);
    void DoSortExchange(int i, int j);
    void DoSortRange(int l, int r);

    /// Bookmarks: positions, moved along with insertions and deletions.
    void SetBookmark(bool on);
    bool GetBookmark() const;
    bool Bookmark() const { return GetBookmark(); }
    void MoveBookmarks(int p, bool inserted);
    bool GotoFirstBookmark();
    bool GotoNextBookmark();
    bool IsPositionBookmarked(int p) const;
    int GetBookmarkCount() const;
    int GetBookmarkPositions(int i) const;

    /// Notifications.
    void BeginUpdate();
    void EndUpdate();
    void BeginScrollUpdate();
    void EndScrollUpdate();
    int GetScrollUpdateCount() const;
    void NotifyInterfaces(TMDataInterfaceAction action, int param) {
        // Moving the cursor notifies on every step; most datasets have no interface attached.
        if (!interfaces_.empty()) NotifyAttached(action, param);
    }
    void DetachInterfaces();
    int InterfaceCount() const { return static_cast<int>(interfaces_.size()); }

    /// Storage, on the current record (ds: the field's DSIndex, db: its DBIndex).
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
    virtual void* GetData() const;
    virtual void SetData(void* data);
    virtual void* GetExternalIndexData() const = 0;
    virtual void UseExternalIndex(void* record) = 0;
    virtual void CheckCanModify() const { CheckNotReadOnly(); }
    virtual bool UseFieldDBTypes() const { return false; }
    /// Whether the current text cell holds exactly this text (the change test); storages that
    /// keep text objects answer without a copy.
    virtual bool SameCurrentString(int ds, int db, const std::string& value) const {
        return GetCurrentStringFieldValue(ds, db) == value;
    }

    TDeleteDataEvent OnDeleteData;
    TNotifyEvent OnCacheCurrentValue;
    TCompareEvent OnCompareCurrentValue;
    TProgressEvent OnProgress;

protected:
    virtual int DoGetCount() const = 0;
    virtual void DoInsert() {}
    virtual void DoAppend() {}
    virtual void DoDelete() {}
    virtual void DoExchange(int) {}
    virtual void DoActivate() = 0;
    virtual void DoDeactivate() = 0;
    virtual void DoSetPosition(int p) = 0;
    virtual int GetRealPosition() const = 0;

    /// Descendants call this first in their destructor, while their storage still exists.
    void ShutDown();

private:
    friend class TMDataInterface;
    void DeleteSteps();
    void NotifyAttached(TMDataInterfaceAction action, int param);
    /// The bodies of SetPosition and of the sort steps, inlined into the sort and search loops.
    void MoveTo(int p);
    void CacheAt(int i);
    int CompareAt(int i);

    bool eof_ = true;
    bool bof_ = true;
    bool active_ = false;
    std::unique_ptr<TMFields> fields_;
    std::vector<TMDataInterface*> interfaces_;
    mutable TMacSetOfIntegers bookmarks_{100};
    int position_ = -1;
    TMacListOfIntegers scrollStack_{100};
};

class TMDataSet;

/// Allocates the cells and record arrays of one dataset in chunks, by size, so that a cell costs
/// its own bytes and no allocator header; everything goes when the dataset closes.
class VXLUMO_API TMCellPool {
public:
    TMCellPool() = default;
    ~TMCellPool();
    TMCellPool(const TMCellPool&) = delete;
    TMCellPool& operator=(const TMCellPool&) = delete;

    void* Allocate(std::size_t bytes);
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
};

/// The records of a TMDataSet: arrays of field count + 1 pointers (cells, then the user pointer)
/// in a block deque.
class VXLUMO_API TMFieldValueList : public TObject {
    VX_CLASS(TMFieldValueList, TObject)
public:
    explicit TMFieldValueList(TMDataSet* owner);
    ~TMFieldValueList() override;

    TMDataSet* Owner() const { return owner_; }
    TMacDeque& Records() { return records_; }
    const TMacDeque& Records() const { return records_; }
    void** External = nullptr;
    TMCellPool& Pool() { return pool_; }
    const TMCellPool& Pool() const { return pool_; }

private:
    TMDataSet* owner_;
    TMCellPool pool_;
    TMacDeque records_{200};
};

class VXLUMO_API TMDataSet : public TMCustomDataSet {
    VX_CLASS(TMDataSet, TMCustomDataSet)
public:
    explicit TMDataSet(TComponent* owner = nullptr);
    ~TMDataSet() override;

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

    bool SameCurrentString(int ds, int db, const std::string& value) const override;
    bool GetIsEmpty() const override { return !Active() || store_->Records().GetIsEmpty(); }
    const TMFieldValueList& Store() const {
        SyncNodes();
        return *store_;
    }

protected:
    int DoGetCount() const override { return store_->Records().Count(); }
    void DoInsert() override;
    void DoAppend() override;
    void DoDelete() override;
    void DoExchange(int n) override;
    void DoActivate() override;
    void DoDeactivate() override;
    void DoSetPosition(int p) override;
    int GetRealPosition() const override;

private:
    friend class TMFieldValueList;
    void** NewRecord();
    void ReleaseRecord(void** record);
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

class VXLUMO_API TMDataInterface : public TComponent {
    VX_CLASS(TMDataInterface, TComponent)
public:
    using TNotifyEvent =
        std::function<void(TMDataInterface* sender, TMDataInterfaceAction action, int param)>;

    explicit TMDataInterface(TComponent* owner = nullptr, TControl* control = nullptr);
    ~TMDataInterface() override;

    TControl* Control() const { return control_; }
    TMCustomDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TMCustomDataSet* ds);
    void NotifyOwner(const TMCustomDataSet* ds, TMDataInterfaceAction action, int param);

    std::string GetEditText(const std::string& field);
    std::string GetDisplayText(const std::string& field);
    void SetEditText(const std::string& field, const std::string& value);
    void SetFromDropList(const std::string& field, const std::string& value, int row);
    void SetFromDateTimeEditor(const std::string& field, TDateTime value);
    void GetDropList(const std::string& field, TStringList* lines, int& rows);
    void PrepareCalendar(const std::string& field, TMCalendarData& data);
    void RiseBtnClickEvent(const std::string& field, bool& down);

    TNotifyEvent OnNotify;

private:
    TMField* Usable(const std::string& field, bool forWriting) const;

    TControl* control_;
    TMCustomDataSet* dataSet_ = nullptr;
};
