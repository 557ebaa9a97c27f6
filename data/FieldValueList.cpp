/*
 * Hands each record's data back to the owning dataset's ReleaseRecord through the list's delete
 * hook, which the destructor's clear relies on.
 */
#include "data/MDataSet.h"

// ---------------------------------------------------------------------------------------------
// TMFieldValueList

TMFieldValueList::TMFieldValueList(TMDataSet* owner) : owner_(owner) {
    records_.OnDeleteData = [this](TObject*, void* data) {
        owner_->ReleaseRecord(static_cast<void**>(data));
    };
}

TMFieldValueList::~TMFieldValueList() {
    records_.Clear();
}
