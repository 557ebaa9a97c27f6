#pragma once
// Helpers shared by the data library's tests: a Polish locale, error-code expectations and a
// recorder of dataset notifications.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/DataError.h"
#include "data/MDataSet.h"
#include "platform/Locale.h"
#include "support/PolishLocale.h"

namespace data_test {

using test_support::PolishLocale;

// Runs f and answers the EMDataError code it raised (0 for none, -1 for another exception).
template <class F> int DataErrorCode(F&& f, std::string* detail = nullptr) {
    try {
        f();
    } catch (const EMDataError& e) {
        if (detail) *detail = e.Detail();
        return e.Code();
    } catch (...) {
        return -1;
    }
    return 0;
}

// Every notification an interface receives, in order.
struct Recorder {
    std::vector<std::pair<TMDataInterfaceAction, int>> events; // outlives the interface's detach
    TMDataInterface iface;
    explicit Recorder(TMCustomDataSet* ds) {
        iface.OnNotify = [this](TMDataInterface*, TMDataInterfaceAction a, int p) {
            events.emplace_back(a, p);
        };
        iface.SetDataSet(ds);
        events.clear();
    }
    int Count(TMDataInterfaceAction a) const {
        int n = 0;
        for (const auto& e : events) n += e.first == a;
        return n;
    }
};

// A dataset of the given fields (name, kind), opened.
inline void AddFields(TMCustomDataSet& ds, const std::vector<std::pair<std::string, TMFieldType>>& defs) {
    for (const auto& d : defs) {
        TMField* f = ds.Fields()->Add();
        f->SetName(d.first);
        f->SetType(d.second);
    }
}

} // namespace data_test
