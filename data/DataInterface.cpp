/*
 * Links a control-side component to at most one dataset. SetDataSet keeps the dataset's interface
 * list in step with dataSet_ and tells OnNotify of each detach and attach. The field accessors
 * route reads and writes through Usable to the named field of the current record.
 */
#include "data/MDataSet.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// TMDataInterface

TMDataInterface::TMDataInterface(TComponent* owner, TControl* control)
    : TComponent(owner), control_(control) {}

TMDataInterface::~TMDataInterface() {
    try {
        // Detaching runs the handler and may throw, and a destructor must not let that escape.
        SetDataSet(nullptr);
    } catch (...) {
    }
    OnNotify = nullptr;
}

void TMDataInterface::SetDataSet(TMCustomDataSet* ds) {
    if (ds == dataSet_) return;
    if (dataSet_) {
        TMCustomDataSet* old = dataSet_;
        // Sent while still attached, so the handler can still reach the old dataset.
        if (OnNotify) OnNotify(this, mdiaDetach, 0);
        auto& list = old->interfaces_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        dataSet_ = nullptr;
    }
    dataSet_ = ds;
    if (ds) {
        ds->interfaces_.push_back(this);
        // Sent after the list holds this interface, so the handler sees it attached.
        if (OnNotify) OnNotify(this, mdiaAttach, 0);
    }
}

void TMDataInterface::NotifyOwner(const TMCustomDataSet* ds, TMDataInterfaceAction action, int param) {
    // Messages from a dataset this interface has since left are dropped.
    if (OnNotify && ds == dataSet_) OnNotify(this, action, param);
}

TMField* TMDataInterface::Usable(const std::string& field, bool forWriting) const {
    if (!dataSet_ || (forWriting && dataSet_->GetReadOnly())) return nullptr;
    // Null whenever no record can be used: no dataset, a closed or empty set, or a write to a
    // read-only set. FindField may also give null for an unknown name. Every caller then does
    // nothing or returns an empty string.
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
