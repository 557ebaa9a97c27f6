/*
 * Describes the named fields of a dataset and gives typed access to the cell each field maps to in
 * the current or previous record. A field is bound to storage once its DSIndex is non-negative.
 * Every read and write first finds the owning dataset through the collection and checks its state.
 * It then picks the stored kind and converts between text, integer, float, extended and date-time.
 * Writes skip equal values and notify the dataset's interfaces. Editor requests go to optional
 * event handlers and otherwise fall back to the typed accessors. TMFields owns the fields, keeps
 * each index_ equal to its position, and maps fields to dataset and database indexes.
 */
#include "data/MField.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/Collation.h"
#include "base/TextBasics.h"
#include "base/TfTools.h"
#include "base/TxTools.h"
#include "data/DataError.h"
#include "data/MDataSet.h"

namespace {

// The only bytes ValidateName lets through in a trimmed name. A leading digit is rejected
// separately, so "a_1" passes while "1a" and "a-b" do not.
const std::string kNameChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";

// Compares in long double, so 2147483647.0 and -2147483648.0 pass and 2147483648.0 fails. A NaN
// fails both comparisons and so never fits.
bool FitsInt32(long double v) {
    return v >= static_cast<long double>(std::numeric_limits<std::int32_t>::min()) &&
           v <= static_cast<long double>(std::numeric_limits<std::int32_t>::max());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Collection item

TMField::TMField(TMFields* collection) : collection_(collection) {
    // A field made without a collection stays unregistered: it has no index from here, no dataset,
    // and its name path is its class name.
    if (collection_) {
        // Read before the push, so index_ equals the position the field takes, e.g. 3 when three
        // fields are already present.
        index_ = collection_->Count();
        collection_->items_.push_back(this);
    }
}

TMField::~TMField() {
    // No record may keep a cell for a field that no longer exists.
    if (DSIndex >= 0) {
        if (TMCustomDataSet* ds = GetDataSet()) {
            // Deactivation can throw, and an exception leaving a destructor would end the program,
            // so any error is dropped here.
            try {
                ds->SetActive(false);
            } catch (...) {
            }
        }
    }
    if (collection_) {
        auto& items = collection_->items_;
        auto it = std::find(items.begin(), items.end(), this);
        if (it != items.end()) {
            int at = static_cast<int>(it - items.begin());
            items.erase(it);
            // Keeps each index_ equal to its position: removing position 1 of four renumbers the
            // old positions 2 and 3 to 1 and 2.
            collection_->Renumber(at);
        }
    }
}

TMCustomDataSet* TMField::GetDataSet() const {
    // Null for a field made without a collection or one whose collection has no owner.
    return collection_ ? collection_->GetOwner() : nullptr;
}

std::string TMField::GetDisplayName() const {
    // An unnamed field is shown by its class name.
    return fieldName_.empty() ? std::string(ClassName()) : fieldName_;
}

// With an owner named "Orders", a field named "Price" gives "Orders.Fields.Price", and an unnamed
// field at position 2 gives "Orders.Fields[2]".
std::string TMField::GetNamePath() const {
    if (!collection_) return ClassName();
    if (fieldName_.empty()) return collection_->GetNamePath() + "[" + std::to_string(index_) + "]";
    return collection_->GetNamePath() + "." + fieldName_;
}

// ---------------------------------------------------------------------------------------------
// Naming and structure

bool TMField::IsTheSameName(const std::string& a, const std::string& b) {
    // Views, not copies: every field added to a collection is compared with all the others.
    const std::string_view ta = text_basics::TrimmedView(a), tb = text_basics::TrimmedView(b);
    // Texts that compare equal ignoring case have as many bytes.
    if (ta.empty() || ta.size() != tb.size()) return false;
    // The empty check above means an empty or blank name never matches, not even another empty
    // one. Unnamed fields therefore never clash, and Find never returns a field for a blank name.
    return collation::Compare(ta, tb, true) == 0;
}

// Returns the trimmed name and accepts the empty one. " a b " throws on the inner space, and "9x"
// throws for its first digit. Both errors carry the untrimmed input.
std::string TMField::ValidateName(const std::string& name) {
    std::string t = text_basics::Trim(name);
    if (t.find_first_not_of(kNameChars) != std::string::npos) throw EMDataError(332, name);
    if (!t.empty() && text_basics::IsDigit(t[0])) throw EMDataError(333, name);
    return t;
}

// Compares the trimmed value first, so setting the current name again is a no-op even on an active
// dataset. Any real rename of a bound field needs the dataset inactive. The duplicate scan throws
// before the assignment, so a failed rename leaves the old name.
void TMField::SetName(const std::string& name) {
    std::string t = text_basics::Trim(name);
    if (t == fieldName_) return;
    if (DSIndex >= 0)
        if (TMCustomDataSet* ds = GetDataSet()) ds->CheckNotActive();
    t = ValidateName(t);
    if (!t.empty() && collection_) {
        // Names are kept trimmed, and equal ones have as many bytes: a table of many fields
        // compares few names in full.
        for (const TMField* f : collection_->items_)
            if (f != this && f->fieldName_.size() == t.size() && IsTheSameName(f->fieldName_, t))
                throw EMDataError(334, name);
    }
    fieldName_ = std::move(t);
}

// Sets both kinds together. FindOrAddDBField may later change dbType_ alone, which is what
// StorageKind reads for database-typed datasets.
void TMField::SetType(TMFieldType kind) {
    if (kind == dataType_) return;
    if (DSIndex >= 0)
        if (TMCustomDataSet* ds = GetDataSet()) ds->CheckNotActive();
    dataType_ = kind;
    dbType_ = kind;
}

// A null list leaves the current drop list unchanged.
void TMField::SetDropList(const TStringList* list) {
    if (list) dropList_ = *list;
}

// Accepts only TMField-derived sources and copies settings, not cell values.
void TMField::Assign(const TObject* source) {
    if (!source) return;
    const auto* other = source->InheritsFromName("TMField") ? static_cast<const TMField*>(source) : nullptr;
    if (!other)
        throw EConvertError("Cannot assign a " + std::string(source->ClassName()) + " to a " + ClassName());
    try {
        // A name that fails (a duplicate, bad characters or an active dataset) leaves this field
        // unnamed rather than aborting the copy.
        SetName(other->fieldName_);
    } catch (...) {
        fieldName_.clear();
    }
    try {
        // A type change refused on an active dataset keeps this field's old type, and the copy
        // goes on.
        SetType(other->dataType_);
    } catch (...) {
    }
    Param = other->Param;
    SetEditLimit(other->editLimit_);
    EditMask = other->EditMask;
    EditStyle = other->EditStyle;
    AllowEdit = other->AllowEdit;
    SetDropDownRows(other->dropDownRows_);
    // Skipped when assigning to itself, where the list would be its own source.
    if (other != this) dropList_ = other->dropList_;
}

void TMField::Refresh() {
    // Announces a change of this field to the dataset's interfaces without touching any value.
    if (TMCustomDataSet* ds = GetDataSet()) ds->NotifyInterfaces(mdiaFieldChanged, index_);
}

// ---------------------------------------------------------------------------------------------
// Value access

// Every value read and write passes here: inline, with the error raised out of line.
namespace {
[[noreturn, gnu::noinline, gnu::cold]] void ThrowValueError(int code) {
    throw EMDataError(code, "");
}
} // namespace

// Checks run in order: no owner, then inactive dataset, then, for current-record access only, an
// empty dataset. Previous-value readers pass false and skip the empty check. An unbound field
// passes all three and gets null, which callers turn into a default value with no error.
inline TMCustomDataSet* TMField::ValueDataSet(bool current) const {
    TMCustomDataSet* ds = collection_ ? collection_->GetOwner() : nullptr;
    if (!ds) ThrowValueError(331);
    if (!ds->Active()) ThrowValueError(341);
    if (current && ds->EmptyNow()) ThrowValueError(343);
    return DSIndex >= 0 ? ds : nullptr;
}

// dbType_ applies only to a dataset that is not plain memory and uses database types. Such a field
// with dataType_ integer and dbType_ string is read from a string cell and converted.
inline TMFieldType TMField::StorageKind(const TMCustomDataSet* ds) const {
    return !ds->PlainMemory() && ds->UseFieldDBTypes() ? dbType_ : dataType_;
}

// Every conversion failure is raised with the field's name.
void TMField::ConversionError(int code) const {
    throw EMDataError(code, fieldName_);
}

inline void TMField::Changed(TMCustomDataSet* ds) {
    // Passes this field's position as the changed index.
    ds->NotifyInterfaces(mdiaFieldChanged, index_);
}

// The open, non-empty plain in-memory dataset whose cells of this field are of the field's kind:
// the readers below take the value straight from the cell there; anything else, and every error,
// goes the general way.
inline TMDataSet* TMField::DirectStorage() const {
    TMCustomDataSet* owner = collection_ ? collection_->GetOwner() : nullptr;
    if (!owner || DSIndex < 0) return nullptr;
    TMDataSet* memory = owner->PlainMemory();
    if (!memory || memory->TMDataSet::GetIsEmpty()) return nullptr;
    const auto at = static_cast<std::size_t>(DSIndex);
    // The cell is read as the field's own kind, so a cell of another kind, or a DSIndex past the
    // kind table, is left to the converting path.
    if (at >= memory->kinds_.size() || memory->kinds_[at] != dataType_) return nullptr;
    return memory;
}

bool TMField::GetIsNull() const {
    // On the direct path a null cell pointer is the null value.
    if (const TMDataSet* memory = DirectStorage()) return memory->Cell(DSIndex) == nullptr;
    TMCustomDataSet* ds = ValueDataSet(true);
    // An unbound field counts as null.
    return !ds || ds->IsCurrentFieldNull(DSIndex, DBIndex);
}

void TMField::SetNull() {
    TMCustomDataSet* ds = ValueDataSet(true);
    if (!ds || ds->IsCurrentFieldNull(DSIndex, DBIndex)) return;
    ds->CheckNotReadOnly();
    ds->SetCurrentFieldNull(DSIndex, DBIndex);
    Changed(ds);
}

bool TMField::GetWasNull() const {
    TMCustomDataSet* ds = ValueDataSet(false);
    // Reads the previous record's null state, so it works on an empty dataset where the
    // current-record readers raise.
    return !ds || ds->WasPreviousFieldNull(DSIndex, DBIndex);
}

// Null and the empty string both return "", so only GetIsNull tells them apart. A date-time cell
// is shown in the four-digit-year format, while a date-time kept in a string cell is read back in
// the compressed format.
std::string TMField::GetAsString() const {
    if (dataType_ == mftString)
        if (const TMDataSet* memory = DirectStorage())
            return memory->TMDataSet::GetCurrentStringFieldValue(DSIndex, DBIndex); // empty for null
    TMCustomDataSet* ds = ValueDataSet(true);
    if (!ds || ds->IsCurrentFieldNull(DSIndex, DBIndex)) return {};
    switch (StorageKind(ds)) {
    case mftString:
        return ds->GetCurrentStringFieldValue(DSIndex, DBIndex);
    case mftInteger:
        return IntegerToString(ds->GetCurrentIntegerFieldValue(DSIndex, DBIndex));
    case mftFloat:
        return FloatToString(ds->GetCurrentFloatFieldValue(DSIndex, DBIndex));
    case mftExtended:
        return ExtendedToString(ds->GetCurrentExtendedFieldValue(DSIndex, DBIndex));
    case mftDateTime:
        return DateTimeToString(ds->GetCurrentDateTimeFieldValue(DSIndex, DBIndex));
    }
    return {};
}

std::int32_t TMField::GetAsInteger() const {
    // A sort reads its key this way once per comparison: from an open, non-empty, plain
    // in-memory dataset straight out of the integer cell; anything else, and every error, below.
    const TMCustomDataSet* owner = collection_ ? collection_->GetOwner() : nullptr;
    if (owner && dataType_ == mftInteger && DSIndex >= 0) {
        const TMDataSet* memory = owner->PlainMemory();
        if (memory && !memory->TMDataSet::GetIsEmpty()) {
            const void* cell = memory->Cell(DSIndex);
            // A null cell reads as 0, the same as on the general path.
            if (!cell) return 0;
            // A cell of another kind falls through to ReadAsInteger, which converts it.
            if (memory->kinds_[static_cast<std::size_t>(DSIndex)] == mftInteger) {
                std::int32_t v;
                std::memcpy(&v, cell, sizeof v);
                return v;
            }
        }
    }
    return ReadAsInteger();
}

// Null and unbound fields read as 0. Non-integer text also reads as 0, but a float, extended or
// date-time outside the int32 range raises a conversion error.
std::int32_t TMField::ReadAsInteger() const {
    TMCustomDataSet* ds = ValueDataSet(true);
    if (!ds) return 0;
    if (ds->IsCurrentFieldNull(DSIndex, DBIndex)) return 0;
    switch (StorageKind(ds)) {
    case mftString:
        return StringToInteger(ds->GetCurrentStringFieldValue(DSIndex, DBIndex));
    case mftInteger:
        return ds->GetCurrentIntegerFieldValue(DSIndex, DBIndex);
    case mftFloat:
        return FloatToInteger(ds->GetCurrentFloatFieldValue(DSIndex, DBIndex));
    case mftExtended:
        return ExtendedToInteger(ds->GetCurrentExtendedFieldValue(DSIndex, DBIndex));
    case mftDateTime:
        return DateTimeToInteger(ds->GetCurrentDateTimeFieldValue(DSIndex, DBIndex));
    }
    return 0;
}

// Null reads as 0.0 on both paths. Text that does not parse raises rather than giving 0.
double TMField::GetAsFloat() const {
    if (dataType_ == mftFloat)
        if (const TMDataSet* memory = DirectStorage())
            return memory->TMDataSet::GetCurrentFloatFieldValue(DSIndex, DBIndex); // 0 for null
    TMCustomDataSet* ds = ValueDataSet(true);
    if (!ds || ds->IsCurrentFieldNull(DSIndex, DBIndex)) return 0.0;
    switch (StorageKind(ds)) {
    case mftString:
        return StringToFloat(ds->GetCurrentStringFieldValue(DSIndex, DBIndex));
    case mftInteger:
        return IntegerToFloat(ds->GetCurrentIntegerFieldValue(DSIndex, DBIndex));
    case mftFloat:
        return ds->GetCurrentFloatFieldValue(DSIndex, DBIndex);
    case mftExtended:
        return ExtendedToFloat(ds->GetCurrentExtendedFieldValue(DSIndex, DBIndex));
    case mftDateTime:
        return DateTimeToFloat(ds->GetCurrentDateTimeFieldValue(DSIndex, DBIndex));
    }
    return 0.0;
}

// Null reads as 0 on both paths. Unparsable text raises.
mextended TMField::GetAsExtended() const {
    if (dataType_ == mftExtended)
        if (const TMDataSet* memory = DirectStorage())
            return memory->TMDataSet::GetCurrentExtendedFieldValue(DSIndex, DBIndex); // 0 for null
    TMCustomDataSet* ds = ValueDataSet(true);
    if (!ds || ds->IsCurrentFieldNull(DSIndex, DBIndex)) return 0.0L;
    switch (StorageKind(ds)) {
    case mftString:
        return StringToExtended(ds->GetCurrentStringFieldValue(DSIndex, DBIndex));
    case mftInteger:
        return IntegerToExtended(ds->GetCurrentIntegerFieldValue(DSIndex, DBIndex));
    case mftFloat:
        return FloatToExtended(ds->GetCurrentFloatFieldValue(DSIndex, DBIndex));
    case mftExtended:
        return ds->GetCurrentExtendedFieldValue(DSIndex, DBIndex);
    case mftDateTime:
        return DateTimeToExtended(ds->GetCurrentDateTimeFieldValue(DSIndex, DBIndex));
    }
    return 0.0L;
}

// Null gives kNullDateTime. The direct path tests the cell itself because the cell reader alone
// would not return that value.
TDateTime TMField::GetAsDateTime() const {
    if (dataType_ == mftDateTime)
        if (const TMDataSet* memory = DirectStorage())
            return memory->Cell(DSIndex) ? memory->TMDataSet::GetCurrentDateTimeFieldValue(DSIndex, DBIndex)
                                         : kNullDateTime;
    TMCustomDataSet* ds = ValueDataSet(true);
    if (!ds || ds->IsCurrentFieldNull(DSIndex, DBIndex)) return kNullDateTime;
    switch (StorageKind(ds)) {
    case mftString:
        return StringFieldToDateTime(ds->GetCurrentStringFieldValue(DSIndex, DBIndex));
    case mftInteger:
        return IntegerToDateTime(ds->GetCurrentIntegerFieldValue(DSIndex, DBIndex));
    case mftFloat:
        return FloatToDateTime(ds->GetCurrentFloatFieldValue(DSIndex, DBIndex));
    case mftExtended:
        return ExtendedToDateTime(ds->GetCurrentExtendedFieldValue(DSIndex, DBIndex));
    case mftDateTime:
        return ds->GetCurrentDateTimeFieldValue(DSIndex, DBIndex);
    }
    return kNullDateTime;
}

// The change test: an equal value is not stored and announces nothing.
// A plain in-memory dataset takes the same steps without their virtual calls.
#define VX_CHANGE_BODY(Kind, value)                                                                          \
    TMCustomDataSet* ds = collection_ ? collection_->GetOwner() : nullptr;                                   \
    if (!ds || DSIndex < 0) return;                                                                          \
    if (TMDataSet* memory = ds->PlainMemory()) {                                                             \
        if (!memory->TMDataSet::IsCurrentFieldNull(DSIndex, DBIndex) &&                                      \
            memory->TMDataSet::GetCurrent##Kind##FieldValue(DSIndex, DBIndex) == value)                      \
            return;                                                                                          \
        ds->CheckNotReadOnly();                                                                              \
        memory->TMDataSet::SetCurrent##Kind##FieldValue(DSIndex, DBIndex, value);                            \
        Changed(ds);                                                                                         \
        return;                                                                                              \
    }                                                                                                        \
    if (!ds->IsCurrentFieldNull(DSIndex, DBIndex) &&                                                         \
        ds->GetCurrent##Kind##FieldValue(DSIndex, DBIndex) == value)                                         \
        return;                                                                                              \
    ds->CheckNotReadOnly();                                                                                  \
    ds->SetCurrent##Kind##FieldValue(DSIndex, DBIndex, value);                                               \
    Changed(ds);

// Follows the macro's steps but compares through SameCurrentString instead of reading the cell. A
// null cell is never treated as equal, so writing "" to a null string cell stores it and announces
// a change.
inline void TMField::StoreString(const std::string& value) {
    TMCustomDataSet* ds = collection_ ? collection_->GetOwner() : nullptr;
    // Store steps neither raise nor act for an ownerless or unbound field. The Set methods have
    // already checked the dataset through ValueDataSet.
    if (!ds || DSIndex < 0) return;
    if (TMDataSet* memory = ds->PlainMemory()) {
        if (!memory->TMDataSet::IsCurrentFieldNull(DSIndex, DBIndex) &&
            memory->TMDataSet::SameCurrentString(DSIndex, DBIndex, value))
            return;
        ds->CheckNotReadOnly();
        memory->TMDataSet::SetCurrentStringFieldValue(DSIndex, DBIndex, value);
        Changed(ds);
        return;
    }
    if (!ds->IsCurrentFieldNull(DSIndex, DBIndex) && ds->SameCurrentString(DSIndex, DBIndex, value)) return;
    ds->CheckNotReadOnly();
    ds->SetCurrentStringFieldValue(DSIndex, DBIndex, value);
    Changed(ds);
}
// Compares with ==, so writing the stored integer again does not call CheckNotReadOnly.
inline void TMField::StoreInteger(std::int32_t value) {
    VX_CHANGE_BODY(Integer, value)
}
inline void TMField::StoreFloat(double value) {
    // A NaN never compares equal, so storing NaN over NaN still writes and announces.
    VX_CHANGE_BODY(Float, value)
}
inline void TMField::StoreExtended(mextended value) {
    VX_CHANGE_BODY(Extended, value)
}
inline void TMField::StoreDateTime(TDateTime value) {
    VX_CHANGE_BODY(DateTime, value)
}
#undef VX_CHANGE_BODY

// Converts before storing, so a failed conversion raises and leaves the cell unchanged. An integer
// field is the exception: text such as "12.7" or "x" converts to 0 without error, and 0 is stored.
void TMField::SetAsString(const std::string& value) {
    TMCustomDataSet* ds = ValueDataSet(true);
    if (!ds) return;
    switch (StorageKind(ds)) {
    case mftString:
        StoreString(value);
        break;
    case mftInteger:
        StoreInteger(StringToInteger(value));
        break;
    case mftFloat:
        StoreFloat(StringToFloat(value));
        break;
    case mftExtended:
        StoreExtended(StringToExtended(value));
        break;
    case mftDateTime:
        // Parses the four-digit-year format, the same one GetAsString produces for a date-time
        // cell.
        StoreDateTime(StringToDateTime(value));
        break;
    }
}

// Into float, extended or date-time storage the integer converts directly. Into text it is written
// as plain digits.
void TMField::SetAsInteger(std::int32_t value) {
    TMCustomDataSet* ds = ValueDataSet(true);
    if (!ds) return;
    switch (StorageKind(ds)) {
    case mftString:
        StoreString(IntegerToString(value));
        break;
    case mftInteger:
        StoreInteger(value);
        break;
    case mftFloat:
        StoreFloat(IntegerToFloat(value));
        break;
    case mftExtended:
        StoreExtended(IntegerToExtended(value));
        break;
    case mftDateTime:
        StoreDateTime(IntegerToDateTime(value));
        break;
    }
}

// Into an integer cell the value is rounded. Anything outside the int32 range, e.g. 3e9, raises,
// as does an infinity or NaN written as text.
void TMField::SetAsFloat(double value) {
    TMCustomDataSet* ds = ValueDataSet(true);
    if (!ds) return;
    switch (StorageKind(ds)) {
    case mftString:
        StoreString(FloatToString(value));
        break;
    case mftInteger:
        StoreInteger(FloatToInteger(value));
        break;
    case mftFloat:
        StoreFloat(value);
        break;
    case mftExtended:
        StoreExtended(FloatToExtended(value));
        break;
    case mftDateTime:
        StoreDateTime(FloatToDateTime(value));
        break;
    }
}

// Same steps as SetAsFloat. Into a float cell the value is narrowed to double.
void TMField::SetAsExtended(mextended value) {
    TMCustomDataSet* ds = ValueDataSet(true);
    if (!ds) return;
    switch (StorageKind(ds)) {
    case mftString:
        StoreString(ExtendedToString(value));
        break;
    case mftInteger:
        StoreInteger(ExtendedToInteger(value));
        break;
    case mftFloat:
        StoreFloat(ExtendedToFloat(value));
        break;
    case mftExtended:
        StoreExtended(value);
        break;
    case mftDateTime:
        StoreDateTime(ExtendedToDateTime(value));
        break;
    }
}

// Text storage uses the compressed format, which is the one GetAsDateTime reads back from a string
// cell. Integer storage truncates the value.
void TMField::SetAsDateTime(TDateTime value) {
    TMCustomDataSet* ds = ValueDataSet(true);
    if (!ds) return;
    switch (StorageKind(ds)) {
    case mftString:
        StoreString(DateTimeToStringField(value));
        break;
    case mftInteger:
        StoreInteger(DateTimeToInteger(value));
        break;
    case mftFloat:
        StoreFloat(DateTimeToFloat(value));
        break;
    case mftExtended:
        StoreExtended(DateTimeToExtended(value));
        break;
    case mftDateTime:
        StoreDateTime(value);
        break;
    }
}

// The change steps: an equal value is neither stored nor announced, so that even a read-only
// dataset accepts it.
void TMField::ChangeString(const std::string& value) {
    // Goes straight to the store step without ValueDataSet. An ownerless or unbound field changes
    // nothing and raises nothing, and the active and empty checks are left to the dataset.
    StoreString(value);
}
void TMField::ChangeInteger(std::int32_t value) {
    StoreInteger(value);
}
void TMField::ChangeFloat(double value) {
    StoreFloat(value);
}
void TMField::ChangeExtended(mextended value) {
    StoreExtended(value);
}
void TMField::ChangeDateTime(TDateTime value) {
    StoreDateTime(value);
}

// Previous-value reads mirror the current ones: a null or unbound field gives the default, and the
// same conversions apply.
std::string TMField::GetPreviousString() const {
    TMCustomDataSet* ds = ValueDataSet(false);
    if (!ds || ds->WasPreviousFieldNull(DSIndex, DBIndex)) return {};
    switch (StorageKind(ds)) {
    case mftString:
        return ds->GetPreviousStringFieldValue(DSIndex, DBIndex);
    case mftInteger:
        return IntegerToString(ds->GetPreviousIntegerFieldValue(DSIndex, DBIndex));
    case mftFloat:
        return FloatToString(ds->GetPreviousFloatFieldValue(DSIndex, DBIndex));
    case mftExtended:
        return ExtendedToString(ds->GetPreviousExtendedFieldValue(DSIndex, DBIndex));
    case mftDateTime:
        return DateTimeToString(ds->GetPreviousDateTimeFieldValue(DSIndex, DBIndex));
    }
    return {};
}

// Unlike GetAsInteger, there is no direct path into plain memory here.
std::int32_t TMField::GetPreviousInteger() const {
    TMCustomDataSet* ds = ValueDataSet(false);
    if (!ds || ds->WasPreviousFieldNull(DSIndex, DBIndex)) return 0;
    switch (StorageKind(ds)) {
    case mftString:
        return StringToInteger(ds->GetPreviousStringFieldValue(DSIndex, DBIndex));
    case mftInteger:
        return ds->GetPreviousIntegerFieldValue(DSIndex, DBIndex);
    case mftFloat:
        return FloatToInteger(ds->GetPreviousFloatFieldValue(DSIndex, DBIndex));
    case mftExtended:
        return ExtendedToInteger(ds->GetPreviousExtendedFieldValue(DSIndex, DBIndex));
    case mftDateTime:
        return DateTimeToInteger(ds->GetPreviousDateTimeFieldValue(DSIndex, DBIndex));
    }
    return 0;
}

double TMField::GetPreviousFloat() const {
    TMCustomDataSet* ds = ValueDataSet(false);
    if (!ds || ds->WasPreviousFieldNull(DSIndex, DBIndex)) return 0.0;
    switch (StorageKind(ds)) {
    case mftString:
        return StringToFloat(ds->GetPreviousStringFieldValue(DSIndex, DBIndex));
    case mftInteger:
        return IntegerToFloat(ds->GetPreviousIntegerFieldValue(DSIndex, DBIndex));
    case mftFloat:
        return ds->GetPreviousFloatFieldValue(DSIndex, DBIndex);
    case mftExtended:
        return ExtendedToFloat(ds->GetPreviousExtendedFieldValue(DSIndex, DBIndex));
    case mftDateTime:
        return DateTimeToFloat(ds->GetPreviousDateTimeFieldValue(DSIndex, DBIndex));
    }
    return 0.0;
}

mextended TMField::GetPreviousExtended() const {
    TMCustomDataSet* ds = ValueDataSet(false);
    if (!ds || ds->WasPreviousFieldNull(DSIndex, DBIndex)) return 0.0L;
    switch (StorageKind(ds)) {
    case mftString:
        return StringToExtended(ds->GetPreviousStringFieldValue(DSIndex, DBIndex));
    case mftInteger:
        return IntegerToExtended(ds->GetPreviousIntegerFieldValue(DSIndex, DBIndex));
    case mftFloat:
        return FloatToExtended(ds->GetPreviousFloatFieldValue(DSIndex, DBIndex));
    case mftExtended:
        return ds->GetPreviousExtendedFieldValue(DSIndex, DBIndex);
    case mftDateTime:
        return DateTimeToExtended(ds->GetPreviousDateTimeFieldValue(DSIndex, DBIndex));
    }
    return 0.0L;
}

// A null previous value gives kNullDateTime, and a date-time kept as text is parsed in the
// compressed format.
TDateTime TMField::GetPreviousDateTime() const {
    TMCustomDataSet* ds = ValueDataSet(false);
    if (!ds || ds->WasPreviousFieldNull(DSIndex, DBIndex)) return kNullDateTime;
    switch (StorageKind(ds)) {
    case mftString:
        return StringFieldToDateTime(ds->GetPreviousStringFieldValue(DSIndex, DBIndex));
    case mftInteger:
        return IntegerToDateTime(ds->GetPreviousIntegerFieldValue(DSIndex, DBIndex));
    case mftFloat:
        return FloatToDateTime(ds->GetPreviousFloatFieldValue(DSIndex, DBIndex));
    case mftExtended:
        return ExtendedToDateTime(ds->GetPreviousExtendedFieldValue(DSIndex, DBIndex));
    case mftDateTime:
        return ds->GetPreviousDateTimeFieldValue(DSIndex, DBIndex);
    }
    return kNullDateTime;
}

// ---------------------------------------------------------------------------------------------
// Database literals and comparison

std::string TMField::ToStringSQL(int maxLength) const {
    if (GetIsNull()) return "null";
    // Any negative maxLength is passed on as -1.
    return TxTools(GetAsString()).ToDBField(maxLength < 0 ? -1 : maxLength);
}

std::string TMField::ToIntegerSQL() const {
    if (GetIsNull()) return "null";
    return std::to_string(GetAsInteger());
}

std::string TMField::ToFloatSQL(int minDecimals, int maxDecimals) const {
    if (GetIsNull()) return "null";
    const double v = GetAsFloat();
    if (!std::isfinite(v)) ConversionError(309); // "inf" is no literal a database takes
    return TfTools(v).ToDBField(minDecimals, maxDecimals);
}

std::string TMField::ToExtendedSQL(int minDecimals, int maxDecimals) const {
    if (GetIsNull()) return "null";
    const mextended v = GetAsExtended();
    // Same rule as for floats: an infinite or NaN extended value has no literal and raises.
    if (!std::isfinite(v)) ConversionError(313);
    return TxfTools(v).ToDBField(minDecimals, maxDecimals);
}

// A null field gives the literal null. A value the date tools cannot format is raised again with
// the field's name.
std::string TMField::ToDateTimeSQL(TdtTools::TdtFormat format) const {
    if (GetIsNull()) return "null";
    TDateTime v = GetAsDateTime();
    try {
        return TdtTools(v).ToDBField(format);
    } catch (...) {
        ConversionError(317); // a number beyond the calendar
    }
}

namespace {
// A NaN on either side makes both tests false and yields 0.
template <class T> int Sign3(T a, T b) {
    return a > b ? 1 : (a < b ? -1 : 0);
}
} // namespace

// Nulls sort first: null against a value is -1, and two nulls are 0. The first rule that matches
// wins: any string side compares as collated text, two extended sides as extended, two date-times
// as date-times, and any integer side as integers, so a float side is rounded first. Every other
// mix, such as extended against date-time, compares as double.
int TMField::Compare(const TMField* other, bool ignoreCase) const {
    bool n1 = GetIsNull(), n2 = other->GetIsNull();
    if (n1 || n2) return n1 == n2 ? 0 : (n1 ? -1 : 1);
    TMFieldType a = dataType_, b = other->dataType_;
    if (a == mftString || b == mftString)
        return collation::Compare(GetAsString(), other->GetAsString(), ignoreCase);
    if (a == mftExtended && b == mftExtended) return Sign3(GetAsExtended(), other->GetAsExtended());
    if (a == mftDateTime && b == mftDateTime) return Sign3(GetAsDateTime(), other->GetAsDateTime());
    if (a == mftInteger || b == mftInteger) return Sign3(GetAsInteger(), other->GetAsInteger());
    return Sign3(GetAsFloat(), other->GetAsFloat());
}

// ---------------------------------------------------------------------------------------------
// Conversions

std::int32_t TMField::StringToInteger(const std::string& v) const {
    // Text that is no integer reads as 0.
    std::size_t i = 0, n = v.size();
    while (i < n && v[i] == ' ') ++i;
    // Only leading spaces are skipped. Trailing spaces, inner signs and a lone sign all give 0.
    bool negative = false;
    if (i < n && (v[i] == '-' || v[i] == '+')) negative = v[i++] == '-';
    if (i == n) return 0;
    std::int64_t value = 0;
    for (; i < n; ++i) {
        if (!text_basics::IsDigit(v[i])) return 0;
        value = value * 10 + (v[i] - '0');
        // Stops a long digit run from overflowing and still admits 2147483648, which only the
        // minus sign can make fit: "-2147483648" gives the minimum.
        if (value > 2147483648LL) return 0;
    }
    if (negative) value = -value;
    // "2147483648" gets past the digit guard but not this check, so it reads as 0.
    if (value > std::numeric_limits<std::int32_t>::max()) return 0;
    return static_cast<std::int32_t>(value);
}

std::string TMField::IntegerToString(std::int32_t v) const {
    return std::to_string(v);
}

// Trims before parsing. Any parse failure becomes a conversion error naming the field.
double TMField::StringToFloat(const std::string& v) const {
    try {
        return TfTools().FromString(text_basics::Trim(v), 12, true).Value();
    } catch (...) {
        ConversionError(302);
    }
}

std::string TMField::FloatToString(double v) const {
    // An infinity or NaN has no text that the conversion back would take: refused.
    if (!std::isfinite(v)) ConversionError(309);
    try {
        return TfTools(v).ToString(0, 12);
    } catch (...) {
        ConversionError(309);
    }
}

// Same steps as StringToFloat, with the extended parser and its own error.
mextended TMField::StringToExtended(const std::string& v) const {
    try {
        return TxfTools().FromString(text_basics::Trim(v), 12, true).Value();
    } catch (...) {
        ConversionError(303);
    }
}

std::string TMField::ExtendedToString(mextended v) const {
    if (!std::isfinite(v)) ConversionError(313);
    try {
        return TxfTools(v).ToString(0, 12);
    } catch (...) {
        ConversionError(313);
    }
}

// Parses text given by the user in the four-digit-year format. Text stored in a string cell goes
// through StringFieldToDateTime instead.
TDateTime TMField::StringToDateTime(const std::string& v) const {
    try {
        return TdtTools(0.0).FromString(v, TdtTools::fmt4YDateTime).Value();
    } catch (...) {
        ConversionError(304);
    }
}

std::string TMField::DateTimeToString(TDateTime v) const {
    try {
        return TdtTools(v).ToString(TdtTools::fmt4YDateTime);
    } catch (...) {
        ConversionError(317);
    }
}

// The compressed format is the one used for date-times kept in string cells, both written and
// read.
TDateTime TMField::StringFieldToDateTime(const std::string& v) const {
    try {
        return TdtTools(0.0).FromString(v, TdtTools::fmtDateTimeCompressed).Value();
    } catch (...) {
        ConversionError(322);
    }
}

std::string TMField::DateTimeToStringField(TDateTime v) const {
    try {
        return TdtTools(v).ToString(TdtTools::fmtDateTimeCompressed);
    } catch (...) {
        ConversionError(321);
    }
}

// Rounds first and then range-checks. 2147483647.4 fits once rounded, while 3e9, infinities and
// NaN raise.
std::int32_t TMField::FloatToInteger(double v) const {
    double r = 0;
    try {
        r = TfTools(v).Round(0);
    } catch (...) {
        ConversionError(310);
    }
    if (!FitsInt32(r)) ConversionError(310);
    return static_cast<std::int32_t>(r);
}

// Same as FloatToInteger at extended precision.
std::int32_t TMField::ExtendedToInteger(mextended v) const {
    mextended r = 0;
    try {
        r = TxfTools(v).Round(0);
    } catch (...) {
        ConversionError(314);
    }
    if (!FitsInt32(r)) ConversionError(314);
    return static_cast<std::int32_t>(r);
}

TDateTime TMField::IntegerToDateTime(std::int32_t v) const {
    return static_cast<TDateTime>(v);
}

// Truncates toward zero, so -1.5 gives -1 and 2.9 gives 2. The truncated value must fit int32.
std::int32_t TMField::DateTimeToInteger(TDateTime v) const {
    if (!FitsInt32(std::trunc(v))) ConversionError(318);
    return static_cast<std::int32_t>(std::trunc(v));
}

TDateTime TMField::FloatToDateTime(double v) const {
    return v;
}

double TMField::DateTimeToFloat(TDateTime v) const {
    return v;
}

TDateTime TMField::ExtendedToDateTime(mextended v) const {
    // Narrows to double, so digits beyond double precision are lost.
    return static_cast<double>(v);
}

mextended TMField::DateTimeToExtended(TDateTime v) const {
    return v;
}

// ---------------------------------------------------------------------------------------------
// Editor support

std::string TMField::GetEditText() const {
    // The handler starts from an empty string and fills it. Its last argument is false for edit
    // text and true for display text. The cast is there because the handler takes a mutable field.
    if (!OnGetText) return GetAsString();
    std::string text;
    OnGetText(const_cast<TMField*>(this), text, false);
    return text;
}

std::string TMField::GetDisplayText() const {
    if (!OnGetText) return GetAsString();
    std::string text;
    OnGetText(const_cast<TMField*>(this), text, true);
    return text;
}

void TMField::SetEditText(const std::string& text) {
    // Passes row -1 for typed text, which SetFromDropList replaces with the chosen row.
    if (OnSetText)
        OnSetText(this, text, -1);
    else
        SetAsString(text);
}

void TMField::SetFromDropList(const std::string& text, int row) {
    if (OnSetText)
        OnSetText(this, text, row);
    else
        SetAsString(text);
}

void TMField::GetDropList(TStringList* lines, int& rows) {
    // Runs first so the handler can refill dropList_ before it is copied. A null lines pointer
    // still returns the row count.
    if (OnPrepareDropList) OnPrepareDropList(this);
    if (lines) *lines = dropList_;
    rows = dropDownRows_;
}

void TMField::RetrieveEditStyle(TMEditStyle& style, bool& allowEdit) {
    // The field's own settings are the defaults, and the handler may override either one.
    style = EditStyle;
    allowEdit = AllowEdit;
    if (OnGetEditStyle) OnGetEditStyle(this, style, allowEdit);
}

void TMField::SetFromDateTimeEditor(TDateTime value) {
    if (OnSetDateTime)
        OnSetDateTime(this, value);
    else
        SetAsDateTime(value);
}

void TMField::PrepareCalendar(TMCalendarData& data) {
    if (OnPrepareCalendar) OnPrepareCalendar(this, data);
}

void TMField::GetBoldDays(int year, int month, TMacSetOfIntegers* days) {
    if (OnGetBoldDays) OnGetBoldDays(this, year, month, days);
}

void TMField::RiseBtnClickEvent(bool& down) {
    // A check style stores 1 or 0 first, with its change notice, so the handler sees the new
    // value. A change the handler makes to down is not stored again.
    if (EditStyle == mesRightCheck || EditStyle == mesLeftCheck) SetAsInteger(down ? 1 : 0);
    if (OnBtnClick) OnBtnClick(this, down);
}

void TMField::GetCheckState(bool& checked, bool& enabled) {
    try {
        // Any read error, such as an inactive or empty dataset or text that does not convert,
        // shows as unchecked rather than raising.
        checked = !GetIsNull() && GetAsInteger() != 0;
    } catch (...) {
        checked = false;
    }
    enabled = true;
    if (OnGetCheckState) OnGetCheckState(this, checked, enabled);
}

// ---------------------------------------------------------------------------------------------
// TMFields

TMFields::TMFields(TMCustomDataSet* owner) : owner_(owner) {}

TMFields::~TMFields() {
    // The collection owns its fields, so destroying it deletes every one.
    Clear();
}

void TMFields::Renumber(int from) {
    // Restores index_ equal to position for every field from the given one on.
    for (int i = from; i < Count(); ++i) items_[static_cast<std::size_t>(i)]->index_ = i;
}

std::string TMFields::GetNamePath() const {
    // An owner without a name gives just "Fields".
    return owner_ && !owner_->Name().empty() ? owner_->Name() + ".Fields" : std::string("Fields");
}

TMField* TMFields::GetFields(int i) const {
    // Out-of-range positions raise with the index as text, e.g. "-1" or "5" in a collection of
    // five.
    if (i < 0 || i >= Count()) throw EMDataError(336, std::to_string(i));
    return items_[static_cast<std::size_t>(i)];
}

void TMFields::SetFields(int i, const TMField* source) {
    GetFields(i)->Assign(source);
}

TMField* TMFields::Add() {
    // The constructor registers the new field in items_.
    TMField* f = new TMField(this);
    // Anything other than this collection means the field was not registered here, so it is freed
    // and the call raises.
    if (f->collection_ != this) {
        delete f;
        throw EMDataError(335, "");
    }
    return f;
}

void TMFields::Delete(int i) {
    delete GetFields(i);
}

// Deleting from the back means each destructor's Renumber has nothing to shift, and every
// destructor removes its own entry until the vector is empty. A bound field still deactivates the
// owner as it goes.
void TMFields::Clear() {
    while (!items_.empty()) delete items_.back();
}

TMField* TMFields::Find(const std::string& name) const {
    // Linear scan that returns the first match with the same trimmed, case-insensitive name.
    for (TMField* f : items_)
        if (TMField::IsTheSameName(f->fieldName_, name)) return f;
    return nullptr;
}

TMField* TMFields::ByName(const std::string& name) const {
    TMField* f = Find(name);
    if (!f) throw EMDataError(337, name);
    return f;
}

TMField* TMFields::ByDSIndex(int dsIndex) const {
    // A negative index raises without scanning, since unbound fields all carry negative DSIndex
    // values.
    if (dsIndex >= 0)
        for (TMField* f : items_)
            if (f->DSIndex == dsIndex) return f;
    throw EMDataError(338, std::to_string(dsIndex));
}

// A field found by name keeps its dataType_ and takes the database kind and index, and is marked
// as not created here. A new field gets both kinds and is marked AutoCreated, so ResetDSIndexes
// removes it again. If the name is refused, the new field stays unnamed, Find cannot see it, and a
// later call with that name adds another field.
TMField* TMFields::FindOrAddDBField(const std::string& name, TMFieldType kind, int dbIndex) {
    if (TMField* f = Find(name)) {
        f->dbType_ = kind;
        f->DBIndex = dbIndex;
        f->AutoCreated = false;
        return f;
    }
    TMField* f = Add();
    try {
        f->SetName(name);
    } catch (...) {
    }
    f->dataType_ = kind;
    f->dbType_ = kind;
    f->DBIndex = dbIndex;
    f->AutoCreated = true;
    return f;
}

void TMFields::SetDSIndexes() {
    // Binds each field to the dataset cell at its own position.
    for (TMField* f : items_) f->DSIndex = f->index_;
}

// DSIndex is cleared before the delete so the destructor does not deactivate the dataset. Fields
// [A auto, B, C auto] leave only B, renumbered to 0, with DSIndex and DBIndex both -1.
void TMFields::ResetDSIndexes() {
    std::size_t i = 0;
    while (i < items_.size()) {
        TMField* f = items_[i];
        f->DSIndex = -1;
        if (f->AutoCreated) {
            delete f; // leaves the collection; the next field moves to position i
            continue;
        }
        f->DBIndex = -1;
        ++i;
    }
}

void TMFields::SetDBIndex(const std::string& name, int dbIndex) {
    // An unknown name is ignored.
    if (TMField* f = Find(name)) f->DBIndex = dbIndex;
}

void TMFields::RefreshAll() {
    // Passes -1 in place of a single field's index. Does nothing without an owner.
    if (owner_) owner_->NotifyInterfaces(mdiaFieldChanged, -1);
}
