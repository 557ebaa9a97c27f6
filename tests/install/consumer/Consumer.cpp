// What a driver writer does with the installed library: asks the host interface who it is, splits
// an exchange line, sorts through the sorting base and catches a library error.
#include <cstdio>
#include <string>
#include <vector>

#include "base/StringList.h"
#include "data/DataError.h"
#include "driver/LJWords.h"
#include "driver/LQuickSort.h"
#include "driver/SKXDLL.h"

// The installed package, not this program, asks for the language version the headers need.
static_assert(__cplusplus >= 202002L, "vxlumo's usage requirements did not ask for C++20");

namespace {

class IntSorter : public TLQuickSort {
public:
    explicit IntSorter(std::vector<int>& items) : items_(items) {}

protected:
    int SortCompare(int a, int b) override {
        return items_[a] < items_[b] ? -1 : items_[a] > items_[b] ? 1 : 0;
    }
    int ExChange(int a, int b) override {
        std::swap(items_[a], items_[b]);
        return 0;
    }

private:
    std::vector<int>& items_;
};

int Fail(const char* what) {
    std::fprintf(stderr, "consumer: %s\n", what);
    return 1;
}

} // namespace

int main() {
    if (SKXDLLTypBiblioteki() != 2) return Fail("library type");

    TLJWords words;
    words.separator = ";";
    if (words.Split("TOW;12;Chleb") != 3 || words.Word(2) != "Chleb") return Fail("split");

    std::vector<int> items = {3, 1, 2};
    IntSorter sorter(items);
    sorter.Sort(0, 2);
    if (items != std::vector<int>{1, 2, 3}) return Fail("sort");

    TStringList list;
    list.SetValue("PORT", "5001");
    if (list.Values("PORT") != "5001") return Fail("string list");

    try {
        throw EMDataError(1301, "");
    } catch (const Exception& e) {
        if (e.Message().find("DT/1301") == std::string::npos) return Fail("data error");
    }
    return 0;
}
