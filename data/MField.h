#pragma once
/// \file
/// A typed column of a dataset and the collection of them. A field holds no value: every read and
/// write goes to the cell of the dataset's current record, converted between five value kinds.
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
class TMDataSet;
class TMFields;

/// The extended-precision number of fields and the exchange buffers (80 bits on x86).
using mextended = long double;

/// The five value kinds of a field.
enum TMFieldType : std::uint8_t {
    mftString,   ///< 8-bit text (Windows-1250), any length.
    mftInteger,  ///< Signed 32-bit integer.
    mftFloat,    ///< IEEE 754 double.
    mftExtended, ///< mextended.
    mftDateTime  ///< TDateTime: days since 30 December 1899, time of day as the fraction.
};
/// The in-place editor an editing grid shows for a field.
enum TMEditStyle : int {
    mesStatic,     ///< No editor.
    mesEdit,       ///< A text editor.
    mesButton,     ///< A text editor with a button (OnBtnClick).
    mesUpDown,     ///< A text editor with up and down arrows.
    mesDrop,       ///< A drop-down list (DropList).
    mesCalendar,   ///< A calendar (OnPrepareCalendar, OnGetBoldDays).
    mesRightCheck, ///< A check box at the right; the value is 1 or 0.
    mesLeftCheck   ///< A check box at the left; the value is 1 or 0.
};
/// Text alignment for editors.
enum TMAlignment : int {
    maLeftTop,     ///< Left (or top).
    maRightBottom, ///< Right (or bottom).
    maCenter       ///< Centred.
};

/// Handed through to a calendar editor's preparation handler; the field never reads it.
struct TMCalendarData {
    TDateTime Date = 0;    ///< The date shown.
    TDateTime MinDate = 0; ///< The earliest date offered.
    TDateTime MaxDate = 0; ///< The latest date offered.
    void* Tag = nullptr;   ///< The handler's own value.
};

/// One named, typed column of a dataset. It holds no value: every read and write goes to the cell
/// of the dataset's current record, converted between the five kinds (TMFieldType) on the way.
/// Besides the value it carries what an editing grid needs (style, mask, drop list, events).
///
/// Fields are made and owned by their collection (TMFields::Add). Every failure is raised as
/// EMDataError with its code (e.g. 331 no dataset, 341 dataset closed, 343 dataset empty, 344
/// read-only, 301-322 a failed conversion with the field's name as detail). Used from one thread.
class VXLUMO_API TMField : public TObject {
    VX_CLASS(TMField, TObject)
public:
    /// What a null field reads as through AsDateTime: 1 January 1970.
    static constexpr TDateTime kNullDateTime = 25569.0;
    /// Gives the text an editor shows (displayText) or edits; the handler fills text.
    using TGetTextEvent = std::function<void(TMField* sender, std::string& text, bool displayText)>;
    /// Stores an edited text; dropPos is the drop list row, -1 when typed.
    using TSetTextEvent = std::function<void(TMField* sender, const std::string& value, int dropPos)>;
    /// Tells the handler something is about to happen (OnPrepareDropList: it may refill DropList).
    using TNotifyEvent = std::function<void(TMField* sender)>;
    /// Stores a date picked in a calendar editor.
    using TSetDateTimeEvent = std::function<void(TMField* sender, TDateTime value)>;
    /// Prepares a calendar editor's dates.
    using TPrepareCalendarEvent = std::function<void(TMField* sender, TMCalendarData& calData)>;
    /// Fills boldDays with the days of year and month to show in bold.
    using TGetBoldDaysEvent =
        std::function<void(TMField* sender, int year, int month, TMacSetOfIntegers* boldDays)>;
    /// The editor's button was pressed; down is the check box's new state.
    using TBtnClickEvent = std::function<void(TMField* sender, bool& down)>;
    /// May change a check box's state and whether it is enabled.
    using TGetCheckStateEvent = std::function<void(TMField* sender, bool& checked, bool& enabled)>;
    /// May change the editor style and the edit permission of the current record.
    using TGetEditStyleEvent = std::function<void(TMField* sender, TMEditStyle& style, bool& allowEdit)>;

    /// Fields are made by their collection (TMFields::Add); a field made without one is unbound.
    explicit TMField(TMFields* collection = nullptr);
    /// Destroying a bound field closes its dataset first, so that no record keeps its cell.
    ~TMField() override;
    TMField(const TMField&) = delete;            ///< Not copyable: see Assign.
    TMField& operator=(const TMField&) = delete; ///< Not copyable: see Assign.

    /// The owning collection, or null.
    TMFields* GetFields() const { return collection_; }
    /// The owning collection, or null.
    TMFields* Collection() const { return collection_; }
    /// The position in the collection.
    int Index() const { return index_; }
    /// The collection's dataset, or null.
    TMCustomDataSet* GetDataSet() const;
    /// FieldName, or the class name when it is empty.
    std::string GetDisplayName() const;
    /// The collection's name path and ".FieldName" (or "[index]" when unnamed); the class name
    /// without a collection.
    std::string GetNamePath() const;

    int Param = 0;            ///< A free integer for the owner's use.
    int DBIndex = -1;         ///< The column's position in an external source row; -1 none.
    bool AutoCreated = false; ///< Made by FindOrAddDBField for a source column; dropped on close.
    int DSIndex = -1;         ///< The storage slot while the dataset is open; -1 unbound.
    /// The column name: letters, digits and "_", not starting with a digit, unique in the
    /// collection ignoring case; may be empty.
    const std::string& FieldName() const { return fieldName_; }
    /// The kind the field presents and stores.
    TMFieldType DataType() const { return dataType_; }
    /// The kind of the column in an external source.
    TMFieldType DBType() const { return dbType_; }
    /// Sets DBType alone.
    void SetDBType(TMFieldType kind) { dbType_ = kind; }
    /// Names the field (trimmed). Raises EMDataError 342 on a bound field of an open dataset, 332
    /// or 333 for a bad name, 334 for a name another field has.
    void SetName(const std::string& name);
    /// Sets DataType and DBType; EMDataError 342 on a bound field of an open dataset.
    void SetType(TMFieldType kind);
    /// True when the field is named so (IsTheSameName).
    bool HasName(const std::string& name) const { return IsTheSameName(fieldName_, name); }
    /// Both trimmed, neither empty, equal ignoring case.
    static bool IsTheSameName(const std::string& a, const std::string& b);
    /// The trimmed name; raises EMDataError 332 for a character other than letters, digits and
    /// "_", 333 for a leading digit.
    static std::string ValidateName(const std::string& name);
    /// Copies another field's definition (not its binding, alignment or events). Any source that
    /// is not a field is refused with EConvertError; a null source does nothing.
    void Assign(const TObject* source);
    /// Tells the dataset's editors that this field's value changed.
    void Refresh();

    /// Text alignment for editors.
    TMAlignment Alignment() const { return alignment_; }
    /// Sets the alignment.
    void SetAlignment(TMAlignment value) { alignment_ = value; }
    /// The maximum input length for editors (0 none).
    int EditLimit() const { return editLimit_; }
    /// Sets the limit; a negative value becomes 0.
    void SetEditLimit(int value) { editLimit_ = value < 0 ? 0 : value; }
    std::string EditMask;            ///< The input mask for editors.
    TMEditStyle EditStyle = mesEdit; ///< The in-place editor.
    bool AllowEdit = true;           ///< Editors may change the value.
    /// The choices of the drop-down editor, owned by the field.
    TStringList& DropList() { return dropList_; }
    /// \copydoc DropList()
    const TStringList& DropList() const { return dropList_; }
    /// Copies the list's lines into DropList; null is ignored.
    void SetDropList(const TStringList* list);
    /// The drop-down's visible rows (at least 1, 7 at first).
    int DropDownRows() const { return dropDownRows_; }
    /// Sets the rows; below 1 becomes 1.
    void SetDropDownRows(int value) { dropDownRows_ = value < 1 ? 1 : value; }

    /// True when the current record's cell is null (or the field is unbound).
    bool GetIsNull() const;
    /// \copydoc GetIsNull
    bool IsNull() const { return GetIsNull(); }
    /// Clears the current record's cell; EMDataError 344 on a read-only dataset.
    void SetNull();
    /// True when the previous value (before the last change of the record) was null.
    bool GetWasNull() const;
    /// \copydoc GetWasNull
    bool WasNull() const { return GetWasNull(); }

    /// @name Current value
    ///@{
    /**
     * The current record's value converted from the storage kind. A null cell or an unbound
     * field gives "", 0, 0.0 and 1 January 1970 (25569.0). Raises EMDataError 331, 341 or 343
     * when there is no open, non-empty dataset, and the conversion's code when it fails. As text,
     * numbers have up to 12 decimals and the system's decimal separator, date-times the system's
     * date with a four-digit year, a blank and the time.
     */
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

    ///@}

    /// @name Writing
    ///@{
    /**
     * Converted to the storage kind and stored unless the cell already holds the value (then
     * nothing is checked or sent). Raises EMDataError 344 on a read-only dataset and the
     * conversion's code when it fails (a float given "1.5" or "1,5" stores 1.5; an empty text is
     * refused by float and extended, stored as 0 by integer). An unbound field ignores the write.
     */
    void SetAsString(const std::string& value);
    void SetAsInteger(std::int32_t value);
    void SetAsFloat(double value);
    void SetAsExtended(mextended value);
    void SetAsDateTime(TDateTime value);
    ///@}

    /// @name Storing in the storage kind
    ///@{
    /**
     * Stores a value already in the storage kind: nothing when the cell holds it already (texts
     * byte for byte); else EMDataError 344 on a read-only dataset, then the store and a change
     * notice to the dataset's editors.
     */
    void ChangeString(const std::string& value);
    void ChangeInteger(std::int32_t value);
    void ChangeFloat(double value);
    void ChangeExtended(mextended value);
    void ChangeDateTime(TDateTime value);
    ///@}

    /// @name Previous value
    ///@{
    /**
     * The value the current record had before its last change, converted as the current value
     * is; a previous null gives "", 0, 0.0 and 1 January 1970.
     */
    std::string GetPreviousString() const;
    std::int32_t GetPreviousInteger() const;
    double GetPreviousFloat() const;
    mextended GetPreviousExtended() const;
    TDateTime GetPreviousDateTime() const;
    ///@}

    /// @name Database literals
    ///@{
    /**
     * The value as a database literal: "null" for a null value; a quoted text cut to maxLength
     * (when not negative); a decimal integer; a number with minDecimals to maxDecimals decimals
     * and "." as separator; a quoted date-time in the given format.
     */
    std::string ToStringSQL(int maxLength) const;
    std::string ToIntegerSQL() const;
    std::string ToFloatSQL(int minDecimals, int maxDecimals) const;
    std::string ToExtendedSQL(int minDecimals, int maxDecimals) const;
    std::string ToDateTimeSQL(TdtTools::TdtFormat format) const;
    ///@}

    /// Negative, zero or positive as this field's value sorts against the other's; null first.
    /// Texts when either is a string field (ignoreCase for case), else numbers or date-times.
    int Compare(const TMField* other, bool ignoreCase) const;

    /// @name Conversions
    ///@{
    /**
     * The conversions between the kinds; each failure becomes EMDataError with its own code
     * (301-322) and the field's name. Texts read a decimal "." or ","; numbers are written with
     * up to 12 decimals; numbers become integers rounded half away from zero, date-times
     * truncated to whole days; date-times are texts with a four-digit year, or 17 digits
     * (YYYYMMDDHHNNSSmmm) in a string field (StringFieldToDateTime, DateTimeToStringField). A
     * text that is not an integer gives 0.
     */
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
    ///@}

    /// The text an editor edits: OnGetText's text, or AsString.
    std::string GetEditText() const;
    /// The text an editor shows: OnGetText's text (displayText set), or AsString.
    std::string GetDisplayText() const;
    /// Stores an edited text: through OnSetText (row -1), or SetAsString.
    void SetEditText(const std::string& text);
    /// Stores a drop list choice: through OnSetText with its row, or SetAsString.
    void SetFromDropList(const std::string& text, int row);
    /// Calls OnPrepareDropList, then copies DropList into lines and DropDownRows into rows.
    void GetDropList(TStringList* lines, int& rows);
    /// EditStyle and AllowEdit, as OnGetEditStyle may change them.
    void RetrieveEditStyle(TMEditStyle& style, bool& allowEdit);
    /// Stores a calendar's date: through OnSetDateTime, or SetAsDateTime.
    void SetFromDateTimeEditor(TDateTime value);
    /// Calls OnPrepareCalendar.
    void PrepareCalendar(TMCalendarData& data);
    /// Calls OnGetBoldDays to fill days.
    void GetBoldDays(int year, int month, TMacSetOfIntegers* days);
    /// For a check box style stores down as 1 or 0, then calls OnBtnClick.
    void RiseBtnClickEvent(bool& down);
    /// Checked when the value is not null and not 0 (a reading error gives unchecked), enabled;
    /// then OnGetCheckState may change both. Never raises.
    void GetCheckState(bool& checked, bool& enabled);

    TGetTextEvent OnGetText;                 ///< See TGetTextEvent; empty for none.
    TSetTextEvent OnSetText;                 ///< See TSetTextEvent; empty for none.
    TNotifyEvent OnPrepareDropList;          ///< Called before the drop list is shown.
    TSetDateTimeEvent OnSetDateTime;         ///< See TSetDateTimeEvent.
    TPrepareCalendarEvent OnPrepareCalendar; ///< See TPrepareCalendarEvent.
    TGetBoldDaysEvent OnGetBoldDays;         ///< See TGetBoldDaysEvent.
    TBtnClickEvent OnBtnClick;               ///< See TBtnClickEvent.
    TGetCheckStateEvent OnGetCheckState;     ///< See TGetCheckStateEvent.
    TGetEditStyleEvent OnGetEditStyle;       ///< See TGetEditStyleEvent.

private:
    friend class TMFields;
    /// The dataset to read or write, after its checks; null when the field is unbound.
    TMCustomDataSet* ValueDataSet(bool current) const;
    TMFieldType StorageKind(const TMCustomDataSet* ds) const;
    /// GetAsInteger through the storage's virtual steps, with every conversion.
    [[gnu::noinline]] std::int32_t ReadAsInteger() const;
    /// The plain in-memory dataset whose cells this field reads directly, or null.
    TMDataSet* DirectStorage() const;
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

/// The ordered fields of a dataset: it makes and owns them, finds them by name and binds them to
/// the dataset's storage slots. Failures are EMDataError.
class VXLUMO_API TMFields : public TObject {
    VX_CLASS(TMFields, TObject)
public:
    /// An empty collection of the dataset (not owned; the dataset owns the collection).
    explicit TMFields(TMCustomDataSet* owner = nullptr);
    ~TMFields() override;                          ///< Destroys the fields.
    TMFields(const TMFields&) = delete;            ///< Not copyable.
    TMFields& operator=(const TMFields&) = delete; ///< Not copyable.

    /// The owning dataset, or null.
    TMCustomDataSet* GetOwner() const { return owner_; }
    /// The number of fields.
    int Count() const { return static_cast<int>(items_.size()); }
    /// Field i, owned by the collection; EMDataError 336 outside 0..Count()-1.
    TMField* GetFields(int i) const;
    /// \copydoc GetFields
    TMField* operator[](int i) const { return GetFields(i); }
    /// Field i copies source's definition (TMField::Assign); EMDataError 336 outside the range.
    void SetFields(int i, const TMField* source);
    /// Appends a new unnamed string field, owned by the collection.
    TMField* Add();
    /// Destroys the field (closing a dataset it is bound to first).
    void Delete(int i);
    /// Destroys every field.
    void Clear();
    /// "Owner.Fields" (the owning dataset's name), or "Fields".
    std::string GetNamePath() const;

    /// The first field named so (TMField::IsTheSameName), or null.
    TMField* Find(const std::string& name) const;
    /// The field named so; EMDataError 337 with the name when there is none.
    TMField* ByName(const std::string& name) const;
    /// The field bound to storage slot dsIndex; EMDataError 338 when there is none.
    TMField* ByDSIndex(int dsIndex) const;
    /// The field for an external source column: the one named so (its DBType and DBIndex set),
    /// or a new one marked AutoCreated.
    TMField* FindOrAddDBField(const std::string& name, TMFieldType kind, int dbIndex);
    /// Binds every field: DSIndex becomes its position. Called by the dataset when it opens.
    void SetDSIndexes();
    /// Unbinds every field and destroys the AutoCreated ones. Called when the dataset closes.
    void ResetDSIndexes();
    /// Sets DBIndex of the field named so; nothing when there is none.
    void SetDBIndex(const std::string& name, int dbIndex);
    /// Tells the dataset's editors that every field changed.
    void RefreshAll();

private:
    friend class TMField;
    void Renumber(int from);

    TMCustomDataSet* owner_;
    std::vector<TMField*> items_; ///< owned
};
