#pragma once
// A typed column of a dataset and the collection of them. A field holds no value: every read and
// write goes to the cell of the dataset's current record, converted between five value kinds.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTimeUtils.h"
#include "base/MacList.h"
#include "base/Object.h"
#include "base/StringList.h"
#include "base/TdtTools.h"

class TMCustomDataSet;
class TMFields;

using mextended = long double;

enum TMFieldType : std::uint8_t { mftString, mftInteger, mftFloat, mftExtended, mftDateTime };
enum TMEditStyle : int {
    mesStatic,
    mesEdit,
    mesButton,
    mesUpDown,
    mesDrop,
    mesCalendar,
    mesRightCheck,
    mesLeftCheck
};
enum TMAlignment : int { maLeftTop, maRightBottom, maCenter };

/// Handed through to a calendar editor's preparation handler; the field never reads it.
struct TMCalendarData {
    TDateTime Date = 0;
    TDateTime MinDate = 0;
    TDateTime MaxDate = 0;
    void* Tag = nullptr;
};

class VXLUMO_API TMField : public TObject {
    VX_CLASS(TMField, TObject)
public:
    using TGetTextEvent = std::function<void(TMField* sender, std::string& text, bool displayText)>;
    using TSetTextEvent = std::function<void(TMField* sender, const std::string& value, int dropPos)>;
    using TNotifyEvent = std::function<void(TMField* sender)>;
    using TSetDateTimeEvent = std::function<void(TMField* sender, TDateTime value)>;
    using TPrepareCalendarEvent = std::function<void(TMField* sender, TMCalendarData& calData)>;
    using TGetBoldDaysEvent =
        std::function<void(TMField* sender, int year, int month, TMacSetOfIntegers* boldDays)>;
    using TBtnClickEvent = std::function<void(TMField* sender, bool& down)>;
    using TGetCheckStateEvent = std::function<void(TMField* sender, bool& checked, bool& enabled)>;
    using TGetEditStyleEvent = std::function<void(TMField* sender, TMEditStyle& style, bool& allowEdit)>;

    /// Fields are made by their collection (TMFields::Add); a field made without one is unbound.
    explicit TMField(TMFields* collection = nullptr);
    ~TMField() override;
    TMField(const TMField&) = delete;
    TMField& operator=(const TMField&) = delete;

    /// Collection item.
    TMFields* GetFields() const { return collection_; }
    TMFields* Collection() const { return collection_; }
    int Index() const { return index_; }
    TMCustomDataSet* GetDataSet() const;
    std::string GetDisplayName() const;
    std::string GetNamePath() const;

    /// Structure.
    int Param = 0;
    int DBIndex = -1;
    bool AutoCreated = false;
    int DSIndex = -1;
    const std::string& FieldName() const { return fieldName_; }
    TMFieldType DataType() const { return dataType_; }
    TMFieldType DBType() const { return dbType_; }
    void SetDBType(TMFieldType kind) { dbType_ = kind; }
    void SetName(const std::string& name);
    void SetType(TMFieldType kind);
    bool HasName(const std::string& name) const { return IsTheSameName(fieldName_, name); }
    static bool IsTheSameName(const std::string& a, const std::string& b);
    static std::string ValidateName(const std::string& name);
    /// Copies another field's definition (not its binding, alignment or events). Any source that
    /// is not a field is refused with EConvertError; a null source does nothing.
    void Assign(const TObject* source);
    void Refresh();

    /// Editor properties.
    TMAlignment Alignment() const { return alignment_; }
    void SetAlignment(TMAlignment value) { alignment_ = value; }
    int EditLimit() const { return editLimit_; }
    void SetEditLimit(int value) { editLimit_ = value < 0 ? 0 : value; }
    std::string EditMask;
    TMEditStyle EditStyle = mesEdit;
    bool AllowEdit = true;
    TStringList& DropList() { return dropList_; }
    const TStringList& DropList() const { return dropList_; }
    void SetDropList(const TStringList* list);
    int DropDownRows() const { return dropDownRows_; }
    void SetDropDownRows(int value) { dropDownRows_ = value < 1 ? 1 : value; }

    /// Null state of the current record's cell, and of the previous value.
    bool GetIsNull() const;
    bool IsNull() const { return GetIsNull(); }
    void SetNull();
    bool GetWasNull() const;
    bool WasNull() const { return GetWasNull(); }

    /// The current record's value, converted from the storage kind.
    std::string GetAsString() const;
    std::int32_t GetAsInteger() const;
    double GetAsFloat() const;
    mextended GetAsExtended() const;
    TDateTime GetAsDateTime() const;
    std::string AsString() const { return GetAsString(); }
    std::int32_t AsInteger() const { return GetAsInteger(); }
    double AsFloat() const { return GetAsFloat(); }
    mextended AsExtended() const { return GetAsExtended(); }
    TDateTime AsDateTime() const { return GetAsDateTime(); }

    /// Converted to the storage kind and stored unless the cell already holds the value.
    void SetAsString(const std::string& value);
    void SetAsInteger(std::int32_t value);
    void SetAsFloat(double value);
    void SetAsExtended(mextended value);
    void SetAsDateTime(TDateTime value);

    void ChangeString(const std::string& value);
    void ChangeInteger(std::int32_t value);
    void ChangeFloat(double value);
    void ChangeExtended(mextended value);
    void ChangeDateTime(TDateTime value);

    std::string GetPreviousString() const;
    std::int32_t GetPreviousInteger() const;
    double GetPreviousFloat() const;
    mextended GetPreviousExtended() const;
    TDateTime GetPreviousDateTime() const;

    /// Database literals: "null" for a null value.
    std::string ToStringSQL(int maxLength) const;
    std::string ToIntegerSQL() const;
    std::string ToFloatSQL(int minDecimals, int maxDecimals) const;
    std::string ToExtendedSQL(int minDecimals, int maxDecimals) const;
    std::string ToDateTimeSQL(TdtTools::TdtFormat format) const;

    /// Negative, zero or positive as this field's value sorts against the other's; null first.
    int Compare(const TMField* other, bool ignoreCase) const;

    /// The conversions between the kinds; each failure becomes EMDataError with its own code and
    /// the field's name.
    std::int32_t StringToInteger(const std::string& v) const;
    std::string IntegerToString(std::int32_t v) const;
    double StringToFloat(const std::string& v) const;
    std::string FloatToString(double v) const;
    mextended StringToExtended(const std::string& v) const;
    std::string ExtendedToString(mextended v) const;
    TDateTime StringToDateTime(const std::string& v) const;
    std::string DateTimeToString(TDateTime v) const;
    TDateTime StringFieldToDateTime(const std::string& v) const;
    std::string DateTimeToStringField(TDateTime v) const;
    double IntegerToFloat(std::int32_t v) const { return v; }
    std::int32_t FloatToInteger(double v) const;
    mextended IntegerToExtended(std::int32_t v) const { return v; }
    std::int32_t ExtendedToInteger(mextended v) const;
    TDateTime IntegerToDateTime(std::int32_t v) const;
    std::int32_t DateTimeToInteger(TDateTime v) const;
    mextended FloatToExtended(double v) const { return v; }
    double ExtendedToFloat(mextended v) const { return static_cast<double>(v); }
    TDateTime FloatToDateTime(double v) const;
    double DateTimeToFloat(TDateTime v) const;
    TDateTime ExtendedToDateTime(mextended v) const;
    mextended DateTimeToExtended(TDateTime v) const;

    /// Editor support.
    std::string GetEditText() const;
    std::string GetDisplayText() const;
    void SetEditText(const std::string& text);
    void SetFromDropList(const std::string& text, int row);
    void GetDropList(TStringList* lines, int& rows);
    void RetrieveEditStyle(TMEditStyle& style, bool& allowEdit);
    void SetFromDateTimeEditor(TDateTime value);
    void PrepareCalendar(TMCalendarData& data);
    void GetBoldDays(int year, int month, TMacSetOfIntegers* days);
    void RiseBtnClickEvent(bool& down);
    void GetCheckState(bool& checked, bool& enabled);

    TGetTextEvent OnGetText;
    TSetTextEvent OnSetText;
    TNotifyEvent OnPrepareDropList;
    TSetDateTimeEvent OnSetDateTime;
    TPrepareCalendarEvent OnPrepareCalendar;
    TGetBoldDaysEvent OnGetBoldDays;
    TBtnClickEvent OnBtnClick;
    TGetCheckStateEvent OnGetCheckState;
    TGetEditStyleEvent OnGetEditStyle;

private:
    friend class TMFields;
    /// The dataset to read or write, after its checks; null when the field is unbound.
    TMCustomDataSet* ValueDataSet(bool current) const;
    TMFieldType StorageKind(const TMCustomDataSet* ds) const;
    void Changed(TMCustomDataSet* ds);
    /// The bodies of the Change operations, inlined into the SetAs operations.
    void StoreString(const std::string& value);
    void StoreInteger(std::int32_t value);
    void StoreFloat(double value);
    void StoreExtended(mextended value);
    void StoreDateTime(TDateTime value);
    [[noreturn]] void ConversionError(int code) const;

    TMFields* collection_;
    int index_ = -1;
    std::string fieldName_;
    TMFieldType dataType_ = mftString;
    TMFieldType dbType_ = mftString;
    TMAlignment alignment_ = maLeftTop;
    int editLimit_ = 0;
    TStringList dropList_;
    int dropDownRows_ = 7;
};

class VXLUMO_API TMFields : public TObject {
    VX_CLASS(TMFields, TObject)
public:
    explicit TMFields(TMCustomDataSet* owner = nullptr);
    ~TMFields() override;
    TMFields(const TMFields&) = delete;
    TMFields& operator=(const TMFields&) = delete;

    TMCustomDataSet* GetOwner() const { return owner_; }
    int Count() const { return static_cast<int>(items_.size()); }
    TMField* GetFields(int i) const;
    TMField* operator[](int i) const { return GetFields(i); }
    void SetFields(int i, const TMField* source);
    TMField* Add();
    /// Destroys the field (closing a dataset it is bound to first).
    void Delete(int i);
    void Clear();
    std::string GetNamePath() const;

    TMField* Find(const std::string& name) const;
    TMField* ByName(const std::string& name) const;
    TMField* ByDSIndex(int dsIndex) const;
    TMField* FindOrAddDBField(const std::string& name, TMFieldType kind, int dbIndex);
    void SetDSIndexes();
    void ResetDSIndexes();
    void SetDBIndex(const std::string& name, int dbIndex);
    void RefreshAll();

private:
    friend class TMField;
    void Renumber(int from);

    TMCustomDataSet* owner_;
    std::vector<TMField*> items_; ///< owned
};
