/*
 * Exercises TMDataSet and TMCustomDataSet under gtest: opening, appending and inserting records,
 * cursor moves with their Eof and Bof flags, bookmarks that follow their records, user pointers
 * handed to OnDeleteData, notices to attached TMDataInterface objects, and copying values between
 * datasets. It also covers the QuickSort and QuickFind pair, which is driven by the owner's
 * OnCacheCurrentValue and OnCompareCurrentValue events. Keys builds a one-field "K" dataset and
 * Order builds key sequences of named shapes. StackDepth measures how deep comparisons run, and
 * SortLog records every event a sort raises, so the dataset's steps and progress can be checked
 * against RecursiveSortProgress, a plain recursive model. The last tests do far jumps and random
 * cell rewrites and compare the results with in-memory models.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "DataTestSupport.h"

namespace {
using namespace data_test;

// A dataset with one integer field "K" holding the given keys, opened.
class Keys {
public:
    // Fields must be added before Open. Each Append leaves the cursor on the new record, so the
    // following SetAsInteger writes into it, and the records keep the order of the vector.
    explicit Keys(const std::vector<int>& keys) {
        AddFields(ds, {{"K", mftInteger}});
        ds.Open();
        for (int k : keys) {
            ds.Append();
            ds.FieldByName("K")->SetAsInteger(k);
        }
    }
    // Walks from First until Eof and collects K. The cursor ends past the last record, so callers
    // that need a position must set it again.
    std::vector<int> Values() {
        std::vector<int> out;
        TMField* k = ds.FieldByName("K");
        for (ds.First(); !ds.Eof(); ds.Next()) out.push_back(k->AsInteger());
        return out;
    }
    TMDataSet ds;
};

// Before and after Open the position is -1. Append moves to record 0 with every field null but
// leaves both flags as Open set them; only a navigation call such as First clears them.
TEST(DataSet, NewDatasetOpensEmptyAndAppendKeepsFlags) {
    TMDataSet ds;
    AddFields(ds, {{"A", mftString}, {"B", mftInteger}});
    EXPECT_EQ(ds.Position(), -1);
    ds.Open();
    EXPECT_EQ(ds.Position(), -1);
    EXPECT_TRUE(ds.Eof());
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.Count(), 0);
    ds.Append();
    EXPECT_EQ(ds.Position(), 0);
    EXPECT_TRUE(ds.FieldByName("A")->IsNull());
    EXPECT_TRUE(ds.FieldByName("B")->IsNull());
    EXPECT_TRUE(ds.Eof());
    EXPECT_TRUE(ds.Bof());
    ds.First();
    EXPECT_FALSE(ds.Eof());
    EXPECT_FALSE(ds.Bof());
}

// Each Insert puts the new record before the current one and lands on it at position 0. Keys
// written in the order 1, 2, 3 therefore read back as 3, 2, 1.
TEST(DataSet, InsertOnEmptyGivesReverseOrder) {
    Keys k({});
    for (int i = 1; i <= 3; ++i) {
        k.ds.Insert();
        EXPECT_EQ(k.ds.Position(), 0);
        k.ds.FieldByName("K")->SetAsInteger(i);
    }
    EXPECT_EQ(k.Values(), (std::vector<int>{3, 2, 1}));
}

// Navigation steps on five records: the operation, then the position and both flags.
struct NavStep {
    // Only these six letters are handled; any other letter runs no operation and still has its
    // expectations checked.
    char op; // F first, N next, P prior, L last, M move by arg, S set position arg
    int arg;
    // The position and flags expected right after the operation, on records 0 to 4.
    int position;
    bool eof, bof;
};

struct NavCase {
    const char* name;
    std::vector<NavStep> steps;
};

// Lets gtest print the case name for a failing parameter instead of the raw bytes of the struct.
void PrintTo(const NavCase& c, std::ostream* os) {
    *os << c.name;
}

class NavigationTest : public ::testing::TestWithParam<NavCase> {};

// Every step runs one operation and then checks all three values; the step index in the message
// tells which step failed.
TEST_P(NavigationTest, FollowsTheFlagRules) {
    Keys k({0, 1, 2, 3, 4});
    TMDataSet& ds = k.ds;
    int i = 0;
    for (const NavStep& s : GetParam().steps) {
        switch (s.op) {
        case 'F':
            ds.First();
            break;
        case 'N':
            ds.Next();
            break;
        case 'P':
            ds.Prior();
            break;
        case 'L':
            ds.Last();
            break;
        case 'M':
            ds.MoveBy(s.arg);
            break;
        case 'S':
            ds.SetPosition(s.arg);
            break;
        }
        EXPECT_EQ(ds.Position(), s.position) << "step " << i;
        EXPECT_EQ(ds.Eof(), s.eof) << "step " << i;
        EXPECT_EQ(ds.Bof(), s.bof) << "step " << i;
        ++i;
    }
}

// In NextPastEnd, Next at 4 stays at 4 and sets Eof. Prior from there still moves to 3 with Eof
// kept, while Next and MoveBy(1) no longer move, and Last clears the flag. PriorPastStart is the
// mirror: Prior at 0 sets Bof, Next still reaches 1, MoveBy(2) stays at 1, and First clears it. In
// MoveByClamps, MoveBy(5) from 3 clamps to 4 and sets Eof. SetPositionKeepsFlags runs before any
// navigation, so both flags are still set from Open: 100 clamps to 4 and -7 clamps to 0, with the
// flags unchanged.
INSTANTIATE_TEST_SUITE_P(Steps, NavigationTest,
                         ::testing::Values(NavCase{"NextPastEnd",
                                                   {{'F', 0, 0, false, false},
                                                    {'N', 0, 1, false, false},
                                                    {'N', 0, 2, false, false},
                                                    {'N', 0, 3, false, false},
                                                    {'N', 0, 4, false, false},
                                                    {'N', 0, 4, true, false},
                                                    {'P', 0, 3, true, false},
                                                    {'N', 0, 3, true, false},
                                                    {'M', 1, 3, true, false},
                                                    {'L', 0, 4, false, false}}},
                                           NavCase{"PriorPastStart",
                                                   {{'L', 0, 4, false, false},
                                                    {'P', 0, 3, false, false},
                                                    {'S', 0, 0, false, false},
                                                    {'P', 0, 0, false, true},
                                                    {'N', 0, 1, false, true},
                                                    {'M', 2, 1, false, true},
                                                    {'F', 0, 0, false, false}}},
                                           NavCase{"MoveByClamps",
                                                   {{'F', 0, 0, false, false},
                                                    {'M', 3, 3, false, false},
                                                    {'M', 5, 4, true, false},
                                                    {'F', 0, 0, false, false},
                                                    {'M', -2, 0, false, true}}},
                                           NavCase{"SetPositionKeepsFlags",
                                                   {{'S', 100, 4, true, true}, {'S', -7, 0, true, true}}}));

// SetPosition(100) from 0 clamps to 4 and sends one position notice. SetPosition(4) is already
// there and sends none, so the count is 1.
TEST(DataSet, SetPositionAnnouncesOnlyRealMoves) {
    Keys k({0, 1, 2, 3, 4});
    k.ds.First();
    Recorder r(&k.ds);
    k.ds.SetPosition(100);
    k.ds.SetPosition(4);
    EXPECT_EQ(k.ds.Position(), 4);
    EXPECT_EQ(r.Count(mdiaPositionChanged), 1);
}

// Deleting the last record (12 at 2) leaves the cursor on the new last record, 1. Deleting the
// first moves to the record that followed, 11. Deleting the only record left gives -1 with both
// flags set, and a further Delete raises 343.
TEST(DataSet, DeleteMovesToFollowingOrNewLast) {
    Keys k({10, 11, 12});
    k.ds.Last();
    k.ds.Delete();
    EXPECT_EQ(k.ds.Position(), 1);
    k.ds.First();
    k.ds.Delete();
    EXPECT_EQ(k.ds.FieldByName("K")->AsInteger(), 11);
    k.ds.Delete();
    EXPECT_EQ(k.ds.Position(), -1);
    EXPECT_TRUE(k.ds.Eof());
    EXPECT_TRUE(k.ds.Bof());
    EXPECT_EQ(DataErrorCode([&] { k.ds.Delete(); }), 343);
}

// Append and Insert before Open raise 341. On an open empty dataset, Exchange and SetBookmark
// raise 343, and CheckNotActive raises 342 because the dataset is open. ReadOnly makes all four
// editing calls raise 344.
TEST(DataSet, ChecksRaiseTheirCodes) {
    TMDataSet ds;
    AddFields(ds, {{"A", mftString}});
    EXPECT_EQ(DataErrorCode([&] { ds.Append(); }), 341);
    EXPECT_EQ(DataErrorCode([&] { ds.Insert(); }), 341);
    ds.Open();
    EXPECT_EQ(DataErrorCode([&] { ds.Exchange(0); }), 343);
    EXPECT_EQ(DataErrorCode([&] { ds.SetBookmark(true); }), 343);
    EXPECT_EQ(DataErrorCode([&] { ds.CheckNotActive(); }), 342);
    ds.ReadOnly = true;
    EXPECT_EQ(DataErrorCode([&] { ds.Append(); }), 344);
    EXPECT_EQ(DataErrorCode([&] { ds.Insert(); }), 344);
    EXPECT_EQ(DataErrorCode([&] { ds.Clear(); }), 344);
    EXPECT_EQ(DataErrorCode([&] { ds.QuickSort(); }), 344); // before the events are checked
    ds.ReadOnly = false;
    ds.QuickSort(); // empty: nothing, even without events
    EXPECT_EQ(ds.QuickFind(), -1);
    ds.Append();
    // With no OnCacheCurrentValue or OnCompareCurrentValue set, sorting and searching one record
    // raise 347 and 348, while on zero records they return quietly.
    EXPECT_EQ(DataErrorCode([&] { ds.QuickSort(); }), 347);
    EXPECT_EQ(DataErrorCode([&] { ds.QuickFind(); }), 348);
}

// The bookmarks start at 1 and 3. Inserting at 2 pushes the record at 3 to 4, and the bookmark at
// 1 stays put because it lies before the new record. Deleting record 0 shifts both down to 0 and
// 3.
TEST(DataSet, BookmarksMoveWithPositions) {
    Keys k({0, 1, 2, 3, 4});
    Recorder r(&k.ds);
    k.ds.SetPosition(1);
    k.ds.SetBookmark(true);
    k.ds.SetPosition(3);
    k.ds.SetBookmark(true);
    k.ds.SetBookmark(true); // already set: no notification
    EXPECT_EQ(r.Count(mdiaBookmarkChanged), 2);
    k.ds.SetPosition(2);
    k.ds.Insert();
    EXPECT_EQ(k.ds.GetBookmarkCount(), 2);
    EXPECT_EQ(k.ds.GetBookmarkPositions(0), 1);
    EXPECT_EQ(k.ds.GetBookmarkPositions(1), 4);
    k.ds.First();
    k.ds.Delete();
    EXPECT_EQ(k.ds.GetBookmarkPositions(0), 0);
    EXPECT_EQ(k.ds.GetBookmarkPositions(1), 3);
    // Deleting a bookmarked record removes its bookmark.
    k.ds.SetPosition(3);
    k.ds.Delete();
    EXPECT_EQ(k.ds.GetBookmarkCount(), 1);
    // After the second delete only the bookmark on record 0 is left, so GotoFirstBookmark lands on
    // 0 and GotoNextBookmark finds nothing.
    EXPECT_TRUE(k.ds.GotoFirstBookmark());
    EXPECT_EQ(k.ds.Position(), 0);
    EXPECT_FALSE(k.ds.GotoNextBookmark());
    // Close drops all bookmarks along with the records.
    k.ds.Close();
    EXPECT_EQ(k.ds.GetBookmarkCount(), 0);
}

// Exchange(10) from position 1 clamps the target to the last index, 4. It swaps records 1 and 4
// and leaves the cursor on 4, and the bookmark moves with its record, so the keys read 0, 4, 2, 3,
// 1.
TEST(DataSet, ExchangeMovesRecordAndItsBookmark) {
    Keys k({0, 1, 2, 3, 4});
    k.ds.SetPosition(1);
    k.ds.SetBookmark(true);
    k.ds.Exchange(10);
    EXPECT_EQ(k.ds.Position(), 4);
    EXPECT_TRUE(k.ds.Bookmark());
    EXPECT_FALSE(k.ds.IsPositionBookmarked(1));
    EXPECT_EQ(k.Values(), (std::vector<int>{0, 4, 2, 3, 1}));
}

TEST(DataSet, ClearAndCloseReleaseUserPointers) {
    Keys k({});
    std::vector<std::intptr_t> released;
    // The pointers are small integers cast to void* and serve only as tags that are compared;
    // nothing dereferences them.
    k.ds.OnDeleteData = [&](TMCustomDataSet*, void* d) {
        released.push_back(reinterpret_cast<std::intptr_t>(d));
    };
    // On the empty dataset this makes three records: record 0 holds pointer 1, record 1 (from
    // Append) holds none, and record 2 holds pointer 3.
    k.ds.AppendData(reinterpret_cast<void*>(1));
    k.ds.Append();
    k.ds.AppendData(reinterpret_cast<void*>(3));
    k.ds.First();
    k.ds.SetData(reinterpret_cast<void*>(7)); // overwritten without the event
    EXPECT_EQ(k.ds.GetData(), reinterpret_cast<void*>(7));
    Recorder r(&k.ds);
    // With an interface attached, Clear sends one deleted notice for each of the three records
    // inside a BeginUpdate/EndUpdate bracket. It hands over 7 and then 3, in record order; record
    // 1 holds no pointer and is not reported.
    k.ds.Clear();
    EXPECT_EQ(released, (std::vector<std::intptr_t>{7, 3}));
    EXPECT_EQ(r.Count(mdiaDeleted), 3);
    EXPECT_EQ(r.events.front().first, mdiaBeginUpdate);
    EXPECT_EQ(r.events.back().first, mdiaEndUpdate);
    EXPECT_TRUE(k.ds.Eof());
    // This record's pointer is released by Close, not by the reopen; Open gives an empty dataset.
    k.ds.AppendData(reinterpret_cast<void*>(9));
    k.ds.Close();
    k.ds.Open();
    EXPECT_EQ(k.ds.Count(), 0);
    EXPECT_EQ(released.back(), 9);
}

// Closing, and clearing with nobody to tell, give the cells back in one piece: the pool holds no
// memory afterwards, the user pointers have gone to OnDeleteData as one by one, and the dataset
// takes new records as before.
TEST(DataSet, ClearAndCloseGiveTheCellsBackInOnePiece) {
    TMDataSet ds;
    // Four field types are used so that several kinds of cell are taken from the pool.
    AddFields(ds, {{"Id", mftInteger}, {"Nazwa", mftString}, {"Cena", mftExtended}, {"Kurs", mftFloat}});
    ds.Open();
    const auto fill = [&ds](int n) {
        for (int i = 0; i < n; ++i) {
            ds.Append();
            ds.FieldByName("Id")->SetAsInteger(i);
            ds.FieldByName("Nazwa")->SetAsString("towar " + std::to_string(i));
            ds.FieldByName("Cena")->SetAsExtended(i * 0.01L);
            ds.FieldByName("Kurs")->SetAsFloat(i / 3.0);
        }
    };
    // 20000 records make the pool reserve memory; the ASSERT below makes sure the later zero check
    // tests a real release.
    fill(20000);
    ds.SetPosition(5);
    ds.SetBookmark(true);
    ASSERT_GT(ds.Store().Pool().Reserved(), 0u);
    ds.Clear();
    EXPECT_EQ(ds.Count(), 0);
    EXPECT_TRUE(ds.Eof() && ds.Bof());
    EXPECT_EQ(ds.Position(), -1);
    EXPECT_EQ(ds.Store().Pool().Reserved(), 0u);
    fill(3);
    // The bookmark on old position 5 must not come back on the new records, which reuse the freed
    // space.
    EXPECT_FALSE(ds.IsPositionBookmarked(0) || ds.IsPositionBookmarked(1) || ds.IsPositionBookmarked(2));
    ds.Last();
    EXPECT_EQ(ds.FieldByName("Nazwa")->AsString(), "towar 2");
    // The expected value is computed the same way as the stored value (2 * 0.01L), so an exact
    // comparison holds.
    EXPECT_EQ(ds.FieldByName("Cena")->AsExtended(), 0.02L);

    std::vector<std::intptr_t> released;
    ds.OnDeleteData = [&](TMCustomDataSet*, void* d) {
        released.push_back(reinterpret_cast<std::intptr_t>(d));
    };
    ds.First();
    ds.SetData(reinterpret_cast<void*>(11));
    ds.Last();
    ds.SetData(reinterpret_cast<void*>(13));
    ds.Close();
    EXPECT_EQ(released, (std::vector<std::intptr_t>{13, 11})); // from the last, as before
    EXPECT_EQ(ds.Store().Pool().Reserved(), 0u);
    ds.Open();
    fill(2);
    EXPECT_EQ(ds.Count(), 2);
}

// A TMCustomDataSet with no record storage: every cell reads as null or zero, the count is 0 and
// the real position is -1. failOpen makes DoActivate throw 391, so a failing Open can be tested.
class PlainStorage : public TMCustomDataSet {
    VX_CLASS(PlainStorage, TMCustomDataSet)
public:
    bool failOpen = false;
    bool IsCurrentFieldNull(int, int) const override { return true; }
    std::string GetCurrentStringFieldValue(int, int) const override { return {}; }
    std::int32_t GetCurrentIntegerFieldValue(int, int) const override { return 0; }
    double GetCurrentFloatFieldValue(int, int) const override { return 0; }
    mextended GetCurrentExtendedFieldValue(int, int) const override { return 0; }
    TDateTime GetCurrentDateTimeFieldValue(int, int) const override { return 0; }
    void* GetExternalIndexData() const override { return nullptr; }
    void UseExternalIndex(void*) override {}

protected:
    int DoGetCount() const override { return 0; }
    void DoActivate() override {
        if (failOpen) throw EMDataError(391, "");
    }
    void DoDeactivate() override {}
    void DoSetPosition(int) override {}
    int GetRealPosition() const override { return -1; }
};

TEST(DataSet, FailedOpenLeavesItClosedAndUserPointersNeedStorage) {
    PlainStorage ds;
    AddFields(ds, {{"A", mftString}});
    ds.failOpen = true;
    // Open passes DoActivate's error on, the dataset stays inactive, and the fields stay unbound
    // (DSIndex -1). A second Open after clearing failOpen succeeds.
    EXPECT_EQ(DataErrorCode([&] { ds.Open(); }), 391);
    EXPECT_FALSE(ds.Active());
    EXPECT_EQ(ds.FieldByName("A")->DSIndex, -1);
    ds.failOpen = false;
    ds.Open();
    std::string detail;
    // With no record storage, SetData raises 346 and names the class as declared by VX_CLASS in
    // the detail.
    EXPECT_EQ(DataErrorCode([&] { ds.SetData(nullptr); }, &detail), 346);
    EXPECT_EQ(detail, "PlainStorage");
}

// The expected list pairs each action with its integer argument. Both Appends report 0, the
// bookmark set on record 1 reports 1, and First reports 0. RefreshAll reports a field change with
// -1, where the single SetAsInteger on field A reported 0.
TEST(DataSet, NotificationsInOrder) {
    TMDataSet ds;
    AddFields(ds, {{"A", mftInteger}});
    std::vector<std::pair<TMDataInterfaceAction, int>> seen;
    TMDataInterface iface;
    iface.OnNotify = [&](TMDataInterface*, TMDataInterfaceAction a, int p) { seen.emplace_back(a, p); };
    iface.SetDataSet(&ds);
    ds.Open();
    ds.Append();
    ds.FieldByName("A")->SetAsInteger(3);
    ds.Append();
    ds.SetBookmark(true);
    ds.First();
    ds.Delete();
    ds.Fields()->RefreshAll();
    ds.Close();
    iface.SetDataSet(nullptr);
    using P = std::pair<TMDataInterfaceAction, int>;
    std::vector<P> expected{{mdiaAttach, 0},          {mdiaOpened, 0},   {mdiaInserted, 0},
                            {mdiaFieldChanged, 0},    {mdiaInserted, 0}, {mdiaBookmarkChanged, 1},
                            {mdiaPositionChanged, 0}, {mdiaDeleted, 0},  {mdiaFieldChanged, -1},
                            {mdiaClosed, 0},          {mdiaDetach, 0}};
    EXPECT_EQ(seen, expected);
}

// Before SetDataSet, GetEditText returns an empty text. SetEditText on an open empty dataset
// changes nothing. Field names match regardless of case ("a" finds "A"). While ReadOnly is set,
// SetEditText leaves the value at "5" without raising.
TEST(DataSet, InterfaceGoesThroughFieldsOnlyWhenUsable) {
    TMDataSet ds;
    AddFields(ds, {{"A", mftInteger}});
    TMDataInterface iface;
    EXPECT_EQ(iface.GetEditText("A"), "");
    iface.SetDataSet(&ds);
    ds.Open();
    iface.SetEditText("A", "5"); // empty: nothing
    ds.Append();
    iface.SetEditText("A", "5");
    EXPECT_EQ(iface.GetDisplayText("a"), "5");
    ds.ReadOnly = true;
    iface.SetEditText("A", "6");
    EXPECT_EQ(iface.GetEditText("A"), "5");
    {
        // Leaving this scope destroys the second interface, which detaches it, so the count drops
        // back to 1.
        TMDataInterface second;
        second.SetDataSet(&ds);
        EXPECT_EQ(ds.InterfaceCount(), 2);
    }
    EXPECT_EQ(ds.InterfaceCount(), 1);
}

// The Polish locale decides the decimal separator expected below ("2,5").
TEST(DataSet, CopyValuesByNameAndByIndex) {
    platform::ScopedLocale locale{PolishLocale()};
    TMDataSet src, byName, byIndex;
    AddFields(src, {{"S", mftString}, {"I", mftInteger}, {"F", mftFloat}, {"N", mftDateTime}});
    AddFields(byName, {{"I", mftString}, {"X", mftInteger}, {"F", mftString}, {"N", mftString}});
    AddFields(byIndex, {{"A", mftString}, {"B", mftFloat}});
    for (TMDataSet* d : {&src, &byName, &byIndex}) {
        d->Open();
        d->Append();
    }
    src.FieldByName("S")->SetAsString("tekst");
    src.FieldByName("I")->SetAsInteger(42);
    src.FieldByName("F")->SetAsFloat(2.5);
    byName.FieldByName("N")->SetAsString("old");
    // Fields are matched by name and converted by type: I 42 becomes "42" and F 2.5 becomes "2,5".
    // N is null in src, so the "old" in byName is replaced by null. X has no counterpart in src
    // and stays null.
    byName.CopyFieldValuesByName(&src);
    EXPECT_EQ(byName.FieldByName("I")->AsString(), "42");
    EXPECT_EQ(byName.FieldByName("F")->AsString(), "2,5");
    EXPECT_TRUE(byName.FieldByName("N")->IsNull());
    EXPECT_TRUE(byName.FieldByName("X")->IsNull());
    byIndex.CopyFieldValuesByIndex(&src);
    EXPECT_EQ(byIndex.FieldByName("A")->AsString(), "tekst");
    EXPECT_EQ(byIndex.FieldByName("B")->AsFloat(), 42.0);
}

// Sorting by the owner's two events, comparing an integer key.
void SortByKey(TMDataSet& ds, int& cached) {
    // The cache event copies the current record's K into cached, and the compare event ranks the
    // current K against it (Less when smaller). cached is also what a search looks for: tests set
    // it directly before QuickFind.
    TMField* k = ds.FieldByName("K");
    ds.OnCacheCurrentValue = [&cached, k](TMCustomDataSet*) { cached = k->AsInteger(); };
    ds.OnCompareCurrentValue = [&cached, k](TMCustomDataSet*, TMDSCompareResult& r) {
        int v = k->AsInteger();
        r = v < cached ? mdcrLess : (v == cached ? mdcrEqual : mdcrGreater);
    };
}

// Builds n keys of the named shape; an unknown name leaves n zeros. "organ" rises and falls, for n
// = 5: min(i, 4 - i) gives 0, 1, 2, 1, 0. "random" uses a fixed seed, so its values below 1000
// repeat from run to run.
std::vector<int> Order(const char* name, int n) {
    std::vector<int> v(static_cast<std::size_t>(n));
    std::string s = name;
    if (s == "sorted") std::iota(v.begin(), v.end(), 0);
    if (s == "reversed") std::iota(v.rbegin(), v.rend(), 0);
    if (s == "equal") std::fill(v.begin(), v.end(), 7);
    if (s == "organ")
        for (int i = 0; i < n; ++i) v[std::size_t(i)] = std::min(i, n - 1 - i);
    if (s == "random") {
        std::mt19937 g(42);
        for (auto& x : v) x = static_cast<int>(g() % 1000);
    }
    if (s == "median3killer") { // Musser's sequence
        int k = n / 2;
        for (int i = 1; i <= k; ++i) {
            if (i % 2) {
                v[std::size_t(i - 1)] = i;
                v[std::size_t(i)] = k + i;
            }
            v[std::size_t(k + i - 1)] = 2 * i;
        }
    }
    return v;
}

// The deepest stack address a comparison sees tells how deep the sort went.
class StackDepth {
public:
    // Wraps whatever compare handler is set at construction, so it must be created after
    // SortByKey. Otherwise it would call an empty handler.
    explicit StackDepth(TMCustomDataSet& ds) {
        auto compare = ds.OnCompareCurrentValue;
        ds.OnCompareCurrentValue = [this, compare](TMCustomDataSet* s, TMDSCompareResult& r) {
            // volatile keeps probe in memory, so its address is a real stack slot of this call.
            volatile char probe = 0;
            char* here = const_cast<char*>(&probe);
            // The first comparison sets the base line, so Bytes measures depth relative to it. top
            // minus deepest is positive on a stack that grows toward lower addresses.
            if (!top_) top_ = deepest_ = here;
            deepest_ = std::min(deepest_, here);
            compare(s, r);
        };
    }
    std::ptrdiff_t Bytes() const { return top_ - deepest_; }

private:
    char* top_ = nullptr;
    char* deepest_ = nullptr;
};

class SortOrderTest : public ::testing::TestWithParam<const char*> {};

// The cursor is set at 2 and record 2 is bookmarked before the sort. Afterwards the cursor is on 0
// and the bookmarks are gone, and the keys must equal std::sort's result.
TEST_P(SortOrderTest, SortsAndKeepsTheStackShallow) {
    const int n = 2000;
    std::vector<int> keys = Order(GetParam(), n);
    Keys k(keys);
    int cached = 0;
    SortByKey(k.ds, cached);
    StackDepth depth(k.ds);
    k.ds.SetPosition(2);
    k.ds.SetBookmark(true);
    k.ds.QuickSort();
    EXPECT_EQ(k.ds.Position(), 0);
    EXPECT_EQ(k.ds.GetBookmarkCount(), 0);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(k.Values(), keys);
    // log2(2000) < 11 levels; unbounded recursion on the bad orders goes hundreds deep.
    EXPECT_LT(depth.Bytes(), 40 * 1024);
}

INSTANTIATE_TEST_SUITE_P(Orders, SortOrderTest,
                         ::testing::Values("sorted", "reversed", "equal", "organ", "random",
                                           "median3killer"));

// The sort reports a range as its right end times 100 over Count. For 5, 1, 4, 2, 3 the ranges
// [1,2] and [0,2] end at 2 (2 * 100 / 5 = 40), and [3,4] and the whole table end at 4 (80).
TEST(DataSetSort, ProgressAndSearch) {
    Keys k({5, 1, 4, 2, 3});
    int cached = 0;
    SortByKey(k.ds, cached);
    std::vector<int> progress;
    k.ds.OnProgress = [&](TMCustomDataSet*, int p) { progress.push_back(p); };
    k.ds.QuickSort();
    EXPECT_EQ(k.Values(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(progress, (std::vector<int>{40, 40, 80, 80})); // the whole range last: 4 * 100 / 5

    // QuickFind: result and the position it ends on, for each sought key.
    struct FindCase {
        int key, result, position;
    };
    // These cases run on the sorted 1 to 5. A found key returns 0 on its record. Key 0, below all,
    // returns 1 at position 0, and key 9, above all, returns -1 at position 4.
    for (FindCase c : {FindCase{3, 0, 2}, FindCase{1, 0, 0}, FindCase{5, 0, 4}, FindCase{0, 1, 0},
                       FindCase{9, -1, 4}, FindCase{4, 0, 3}}) {
        cached = c.key;
        Recorder r(&k.ds);
        EXPECT_EQ(k.ds.QuickFind(), c.result) << c.key;
        EXPECT_EQ(k.ds.Position(), c.position) << c.key;
        // Each search sends two scroll-update notices and leaves the scroll-update count at 0.
        EXPECT_EQ(k.ds.GetScrollUpdateCount(), 0);
        EXPECT_EQ(r.Count(mdiaScrollUpdate), 2);
    }
    // A single record: the key 3 is found there, and 4 returns -1 with the cursor still on 0.
    Keys one({3});
    SortByKey(one.ds, cached);
    cached = 3;
    EXPECT_EQ(one.ds.QuickFind(), 0);
    cached = 4;
    EXPECT_EQ(one.ds.QuickFind(), -1);
    EXPECT_EQ(one.ds.Position(), 0);
}

// The progress of a plain recursive sort: a range reports its right end x 100 / Count after both
// of its parts, the left part first. Comparisons and exchanges are those of the dataset's sort.
void RecursiveSortProgress(std::vector<int>& keys, int l, int r, std::vector<int>& progress) {
    // The pivot starts at the middle index. p follows the pivot's index as swaps move it, so the
    // pivot value is read again from at(p) on each pass.
    int i = l, j = r, p = l + (r - l) / 2;
    auto at = [&](int x) -> int& { return keys[std::size_t(x)]; };
    do {
        int pivot = at(p);
        while (i != p && at(i) < pivot) ++i;
        while (j != p && at(j) > pivot) --j;
        if (i <= j) {
            // When one side of the swap is the pivot itself, p moves to where it goes.
            if (p == i)
                p = j;
            else if (p == j)
                p = i;
            // When i equals j the record is not exchanged with itself, but both scans still step
            // past it.
            if (i != j) std::swap(at(i), at(j));
            ++i;
            --j;
        }
    } while (i <= j);
    if (l < j) RecursiveSortProgress(keys, l, j, progress);
    if (i < r) RecursiveSortProgress(keys, i, r, progress);
    // The report comes after both parts, so a range's report follows those of all its sub-ranges.
    // The product is computed in long long.
    progress.push_back(
        static_cast<int>(static_cast<long long>(r) * 100 / static_cast<long long>(keys.size())));
}

// Sorts a Keys dataset filled with the given keys, checks that every report names that dataset and
// that the result is ordered, and returns the reports.
std::vector<int> SortProgress(const std::vector<int>& keys) {
    Keys k(keys);
    int cached = 0;
    SortByKey(k.ds, cached);
    std::vector<int> progress;
    k.ds.OnProgress = [&](TMCustomDataSet* sender, int p) {
        EXPECT_EQ(sender, &k.ds);
        progress.push_back(p);
    };
    k.ds.QuickSort();
    std::vector<int> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(k.Values(), sorted);
    return progress;
}

TEST(DataSetSort, ProgressClimbsAsARecursiveSortReportsIt) {
    struct Case {
        const char* name;
        std::vector<int> keys;
    };
    std::vector<Case> cases = {
        {"mixed", {5, 3, 9, 1, 3, 7, 3, 0, 9}},
        {"five equal", {4, 4, 4, 4, 4}},
        {"one", {8}},
        {"two", {2, 1}},
    };
    for (const char* order : {"sorted", "reversed", "organ", "equal", "random", "median3killer"})
        for (int n : {3, 10, 101, 1000}) cases.push_back({order, Order(order, n)});
    for (const Case& c : cases) {
        std::vector<int> modelKeys = c.keys, expected;
        // The model sorts in place, so it gets its own copy, leaving c.keys for the dataset.
        RecursiveSortProgress(modelKeys, 0, static_cast<int>(modelKeys.size()) - 1, expected);
        EXPECT_EQ(SortProgress(c.keys), expected) << c.name << ", " << c.keys.size() << " records";
    }
    // The two orders seen go backwards before: a bar must climb to its end.
    EXPECT_EQ(SortProgress({5, 3, 9, 1, 3, 7, 3, 0, 9}), (std::vector<int>{11, 33, 66, 77, 88, 88, 88}));
    // Five equal keys: 1 * 100 / 5 = 20, then 80 twice for ranges ending at 4.
    EXPECT_EQ(SortProgress({4, 4, 4, 4, 4}), (std::vector<int>{20, 80, 80}));
    // One record is a range [0,0], which reports 0 * 100 / 1 = 0.
    EXPECT_EQ(SortProgress({8}), (std::vector<int>{0}));
}

// A million keys: the stack stays flat and the progress climbs to its top. (Keys in organ-pipe
// order take n * n / 4 comparisons with the middle pivot, so that order is tried on fewer above.)
TEST(DataSetSort, MillionKeysEndAtTheTopOfTheProgress) {
    const int n = 1000000;
    std::vector<int> keys(static_cast<std::size_t>(n));
    std::mt19937 g(7);
    // Keys below 100000 among a million give many duplicates.
    for (int& x : keys) x = static_cast<int>(g() % 100000);
    Keys k(keys);
    int cached = 0;
    SortByKey(k.ds, cached);
    StackDepth depth(k.ds);
    int calls = 0, last = -1;
    bool climbs = true;
    k.ds.OnProgress = [&](TMCustomDataSet*, int p) {
        // climbs stays true only if no report is lower than the one before.
        climbs = climbs && p >= last;
        last = p;
        ++calls;
    };
    k.ds.QuickSort();
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(k.Values(), keys);
    EXPECT_TRUE(climbs);
    EXPECT_GT(calls, 0);
    // The whole range reports last: 999999 * 100 / 1000000 = 99.
    EXPECT_EQ(last, (n - 1) * 100 / n);
    EXPECT_LT(depth.Bytes(), 40 * 1024);
}

// A sort of a large dataset moves records by their pointers only; deleting, inserting and
// exchanging afterwards must see the sorted order, and closing must free every record once.
TEST(DataSetSort, EditsAfterALargeSortSeeTheSortedOrder) {
    std::vector<int> keys = Order("random", 5000);
    Keys k(keys);
    int cached = 0;
    SortByKey(k.ds, cached);
    k.ds.QuickSort();
    std::sort(keys.begin(), keys.end());
    ASSERT_EQ(k.Values(), keys);

    // Each edit on the dataset is mirrored on the vector at the same index, so the two must still
    // match afterwards.
    TMField* key = k.ds.FieldByName("K");
    k.ds.SetPosition(4000);
    k.ds.Delete();
    keys.erase(keys.begin() + 4000);
    k.ds.SetPosition(10);
    k.ds.Insert();
    key->SetAsInteger(-1);
    keys.insert(keys.begin() + 10, -1);
    k.ds.SetPosition(3);
    k.ds.Exchange(4500);
    std::swap(keys[3], keys[4500]);
    k.ds.Append();
    key->SetAsInteger(-2);
    keys.push_back(-2);
    EXPECT_EQ(k.Values(), keys);
    k.ds.Close();
    k.ds.Open();
    EXPECT_EQ(k.ds.Count(), 0);
}

// The compare event throws on its first call.
TEST(DataSetSort, FailingComparisonStillClosesTheBracket) {
    Keys k({3, 2, 1});
    k.ds.OnCacheCurrentValue = [](TMCustomDataSet*) {};
    k.ds.OnCompareCurrentValue = [](TMCustomDataSet*, TMDSCompareResult&) { throw EMDataError(301, "K"); };
    Recorder r(&k.ds);
    // The error passes out of QuickSort, yet exactly one BeginUpdate and one EndUpdate are sent.
    EXPECT_EQ(DataErrorCode([&] { k.ds.QuickSort(); }), 301);
    EXPECT_EQ(r.Count(mdiaBeginUpdate), 1);
    EXPECT_EQ(r.Count(mdiaEndUpdate), 1);
    // QuickFind passes the same error on and still leaves the scroll-update count at 0.
    EXPECT_EQ(DataErrorCode([&] { k.ds.QuickFind(); }), 301);
    EXPECT_EQ(k.ds.GetScrollUpdateCount(), 0);
}

// Everything a sort does that its owner can see, in order: each event with the position and the
// key it sees there (C cache, K compare), each exchange of the storage (X position, other; only
// where a descendant logs them), each progress report (P) and each notice an attached interface
// receives (N action).
class SortLog {
public:
    // The owner's events of ds sort by its integer field K and log what they see.
    void Watch(TMCustomDataSet& ds) {
        TMField* key = ds.FieldByName("K");
        // Each event checks that it was raised for ds. cached_ is written by the cache event and
        // read by the compare event, so they pair up like the cached value in SortByKey.
        ds.OnCacheCurrentValue = [this, &ds, key](TMCustomDataSet* sender) {
            EXPECT_EQ(sender, &ds);
            cached_ = key->AsInteger();
            Add("C" + std::to_string(ds.Position()) + ":" + std::to_string(cached_));
        };
        ds.OnCompareCurrentValue = [this, &ds, key](TMCustomDataSet* sender, TMDSCompareResult& r) {
            EXPECT_EQ(sender, &ds);
            int v = key->AsInteger();
            r = v < cached_ ? mdcrLess : (v == cached_ ? mdcrEqual : mdcrGreater);
            Add("K" + std::to_string(ds.Position()) + ":" + std::to_string(v));
        };
        ds.OnProgress = [this](TMCustomDataSet*, int p) { Add("P" + std::to_string(p)); };
    }
    // Steps are joined by single spaces, with no leading space.
    void Add(const std::string& step) { log_ += (log_.empty() ? "" : " ") + step; }
    // Returns the log and empties it, so setup steps can be dropped before the sort.
    std::string Take() { return std::exchange(log_, std::string()); }

private:
    int cached_ = 0;
    std::string log_;
};

// Drops the X steps, which only a descendant overriding DoExchange records, so a plain dataset's
// log can be compared with a descendant's. operator>> yields only non-empty tokens, so step[0]
// exists.
std::string WithoutExchanges(const std::string& log) {
    std::istringstream in(log);
    std::string step, out;
    while (in >> step)
        if (step[0] != 'X') out += (out.empty() ? "" : " ") + step;
    return out;
}

// A descendant that logs the exchanges; it takes the storage's virtual steps, a plain TMDataSet
// the direct ones.
class ExchangeLogged : public TMDataSet {
public:
    explicit ExchangeLogged(SortLog& log) : log_(log) {}
    // ShutDown runs in the descendant's own destructor, while log_ and the DoExchange override are
    // still in place; in the base destructor the dynamic type would already be the base.
    ~ExchangeLogged() override { ShutDown(); }

protected:
    // Records the cursor's position and the target before the base class does the exchange.
    void DoExchange(int n) override {
        log_.Add("X" + std::to_string(Position()) + "," + std::to_string(n));
        TMDataSet::DoExchange(n);
    }

private:
    SortLog& log_;
};

// Sorts ds, filled with keys, and answers its log; watched: with an interface attached and the
// cursor on record 1 before the sort.
std::string SortSteps(TMDataSet& ds, SortLog& log, const std::vector<int>& keys, bool watched) {
    AddFields(ds, {{"K", mftInteger}});
    ds.Open();
    for (int k : keys) {
        ds.Append();
        ds.FieldByName("K")->SetAsInteger(k);
    }
    // The events are set only after filling, and the Take below drops everything logged before
    // QuickSort, including the notices from attaching and from SetPosition.
    log.Watch(ds);
    TMDataInterface iface;
    if (watched) {
        iface.OnNotify = [&log](TMDataInterface*, TMDataInterfaceAction a, int p) {
            log.Add("N" + std::to_string(a) + "," + std::to_string(p));
        };
        iface.SetDataSet(&ds);
        ds.SetPosition(1);
    }
    log.Take();
    ds.QuickSort();
    std::string steps = log.Take();
    iface.SetDataSet(nullptr);
    std::vector<int> sorted = keys, values;
    std::sort(sorted.begin(), sorted.end());
    TMField* key = ds.FieldByName("K");
    for (ds.First(); !ds.Eof(); ds.Next()) values.push_back(key->AsInteger());
    EXPECT_EQ(values, sorted);
    return steps;
}

// For "two", the middle index of [0,1] is 0. So key 2 is cached at 0, key 1 is compared at 1, the
// two are exchanged, and the range reports 1 * 100 / 2 = 50. The watched strings hold the same C,
// K, X and P steps in the same order, with interface notices between them.
TEST(DataSetSort, OwnerSeesTheSameStepsInTheSameOrder) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        std::string steps, watched;
    };
    std::vector<Case> cases = {
        {"mixed",
         {5, 3, 9, 1, 3, 7, 3, 0, 9},
         "C4:3 K0:5 K8:9 K7:0 X0,7 C4:3 K1:3 K6:3 X1,6 C4:3 K2:9 K5:7 X2,4 C2:3 K3:1 K4:9 K3:1 C1:3 K0:0 "
         "K3:1 X1,3 C3:3 K2:3 K2:3 C0:0 K1:1 P11 P33 C6:3 K4:9 K8:9 K7:5 X4,6 C4:3 K5:7 K5:7 C6:9 K5:7 "
         "K8:9 X6,8 C8:9 K7:5 K7:5 C6:9 K5:7 K7:5 X6,7 C5:7 K6:5 X5,6 P66 P77 P88 P88 P88",
         "N2,0 N10,0 C4:3 N10,0 K0:5 N10,0 K8:9 N10,0 K7:0 N10,0 X0,7 N10,0 C4:3 N10,0 K1:3 N10,0 K6:3 "
         "N10,0 X1,6 N10,0 C4:3 N10,0 K2:9 N10,0 K5:7 N10,0 X2,4 C2:3 N10,0 K3:1 N10,0 K4:9 N10,0 K3:1 "
         "N10,0 C1:3 N10,0 K0:0 N10,0 K3:1 N10,0 X1,3 N10,0 C3:3 N10,0 K2:3 K2:3 N10,0 C0:0 N10,0 K1:1 "
         "P11 P33 N10,0 C6:3 N10,0 K4:9 N10,0 K8:9 N10,0 K7:5 N10,0 X4,6 C4:3 N10,0 K5:7 K5:7 N10,0 "
         "C6:9 N10,0 K5:7 N10,0 K8:9 N10,0 X6,8 N10,0 C8:9 N10,0 K7:5 K7:5 N10,0 C6:9 N10,0 K5:7 N10,0 "
         "K7:5 N10,0 X6,7 N10,0 C5:7 N10,0 K6:5 N10,0 X5,6 P66 P77 P88 P88 P88 N10,0 N3,0"},
        {"two", {2, 1}, "C0:2 K1:1 X0,1 P50", "N2,0 N10,0 C0:2 N10,0 K1:1 N10,0 X0,1 P50 N3,0"},
        {"equal",
         {4, 4, 4, 4},
         "C1:4 K0:4 K3:4 X0,3 C1:4 K2:4 X1,2 C2:4 K3:4 X2,3 C0:4 K1:4 X0,1 P25 P75 P75",
         "N2,0 C1:4 N10,0 K0:4 N10,0 K3:4 N10,0 X0,3 N10,0 C1:4 N10,0 K2:4 N10,0 X1,2 N10,0 C2:4 N10,0 "
         "K3:4 N10,0 X2,3 N10,0 C0:4 N10,0 K1:4 N10,0 X0,1 P25 P75 P75 N3,0"},
        {"one", {8}, "P0", "N2,0 P0 N3,0"},
    };
    // Larger tables, where the cursor keeps jumping far: a plain dataset and a descendant see the
    // same steps.
    for (const char* order : {"random", "reversed", "equal"})
        cases.push_back({order, Order(order, 3000), "", ""});
    for (const Case& c : cases) {
        for (bool watched : {false, true}) {
            SortLog log, plainLog;
            ExchangeLogged descendant(log);
            std::string steps = SortSteps(descendant, log, c.keys, watched);
            const std::string& expected = watched ? c.watched : c.steps;
            // The large orders carry no expected strings, so only the comparison with a plain
            // dataset applies to them.
            if (!expected.empty()) {
                EXPECT_EQ(steps, expected) << c.name << (watched ? ", watched" : "");
            }
            TMDataSet plain;
            // A plain TMDataSet must produce the descendant's log without its X steps.
            EXPECT_EQ(SortSteps(plain, plainLog, c.keys, watched), WithoutExchanges(steps))
                << c.name << (watched ? ", watched" : "");
        }
    }
}

// The handle taken on record 0 makes field reads go to that record even while the cursor is on the
// last one. nullptr returns the reads to the cursor's record.
TEST(DataSet, ExternalIndexRoutesCellAccess) {
    Keys k({1, 2});
    k.ds.First();
    void* first = k.ds.GetExternalIndexData();
    k.ds.Last();
    k.ds.UseExternalIndex(first);
    EXPECT_EQ(k.ds.FieldByName("K")->AsInteger(), 1);
    k.ds.UseExternalIndex(nullptr);
    EXPECT_EQ(k.ds.FieldByName("K")->AsInteger(), 2);
}

} // namespace

namespace {

// Far jumps (sorting, searching) give every position its node; records inserted, appended,
// exchanged and deleted afterwards must still be where their positions say.
TEST(DataSetPositions, FarJumpsThenChanges) {
    std::vector<int> keys(5000);
    std::iota(keys.begin(), keys.end(), 0);
    Keys k(keys);
    TMField* f = k.ds.FieldByName("K");
    // Forty rounds of jumps across the whole table, each checked, before any edit.
    for (int round = 0; round < 40; ++round) {
        for (int p : {4999, 0, 2500, 17, 4321}) {
            k.ds.SetPosition(p);
            ASSERT_EQ(f->AsInteger(), keys[std::size_t(p)]);
        }
    }
    k.ds.SetPosition(4000);
    k.ds.Exchange(10);
    std::swap(keys[4000], keys[10]);
    k.ds.Append();
    f->SetAsInteger(-1);
    keys.push_back(-1);
    k.ds.SetPosition(3);
    k.ds.Insert();
    f->SetAsInteger(-2);
    keys.insert(keys.begin() + 3, -2);
    k.ds.SetPosition(4500);
    k.ds.Delete();
    keys.erase(keys.begin() + 4500);
    // After Append, Insert and Delete the count is 5001, so 5000 is the last index and holds the
    // appended -1. 3 holds the inserted -2, and 10 and 4000 check the exchange.
    for (int p : {0, 3, 10, 4000, 4500, 5000, 4999}) {
        k.ds.SetPosition(p);
        EXPECT_EQ(f->AsInteger(), keys[std::size_t(p)]) << p;
    }
    EXPECT_EQ(k.Values(), keys);
}

// Integer cells share a granule in pairs: setting, clearing and setting again in a mixed order
// must never let two live cells overlap.
TEST(DataSetCells, CellsFreedAndTakenAgainKeepTheirValues) {
    TMDataSet ds;
    AddFields(ds, {{"A", mftInteger}, {"B", mftExtended}, {"C", mftInteger}, {"D", mftString}});
    ds.Open();
    constexpr int kRows = 300;
    // The values written are never negative, so -1 can mark null in the model.
    std::vector<std::vector<std::int64_t>> model(kRows, std::vector<std::int64_t>(4, -1)); // -1: null
    for (int r = 0; r < kRows; ++r) ds.Append();
    std::mt19937 rng(77);
    for (int step = 0; step < 20000; ++step) {
        // Each step picks a random record and field. One step in three sets the field to null; the
        // others write a value below 1000000.
        int r = static_cast<int>(rng() % kRows), f = static_cast<int>(rng() % 4);
        ds.SetPosition(r);
        TMField* field = ds.Fields()->GetFields(f);
        if (rng() % 3 == 0) {
            field->SetNull();
            model[std::size_t(r)][std::size_t(f)] = -1;
        } else {
            std::int64_t v = static_cast<std::int64_t>(rng() % 1000000);
            // Only field 3 is a text field. B is an extended field written from an integer, so the
            // final check requires it to read back as the bare integer text.
            if (f == 3)
                field->SetAsString(std::to_string(v));
            else
                field->SetAsInteger(static_cast<std::int32_t>(v));
            model[std::size_t(r)][std::size_t(f)] = v;
        }
    }
    for (int r = 0; r < kRows; ++r) {
        ds.SetPosition(r);
        for (int f = 0; f < 4; ++f) {
            TMField* field = ds.Fields()->GetFields(f);
            std::int64_t v = model[std::size_t(r)][std::size_t(f)];
            ASSERT_EQ(field->IsNull(), v < 0) << r << " " << f;
            if (v >= 0) {
                // Every field is read back as text and compared with the decimal form of the
                // model's value.
                ASSERT_EQ(field->AsString(), std::to_string(v)) << r << " " << f;
            }
        }
    }
}

// Texts are kept in cells of their own length: growing, shrinking, emptying and clearing them
// in a random order, with any bytes and lengths past the pooled sizes, keeps every value whole.
TEST(DataSetCells, TextsOfAnyLengthChangeInPlaceOrMove) {
    TMDataSet ds;
    AddFields(ds, {{"T", mftString}, {"I", mftInteger}, {"U", mftString}});
    ds.Open();
    constexpr int kRows = 120;
    std::vector<std::vector<std::optional<std::string>>> model(kRows,
                                                               std::vector<std::optional<std::string>>(3));
    for (int r = 0; r < kRows; ++r) ds.Append();
    std::mt19937 rng(2024);
    // Lengths run from 0 up to well past the pooled sizes, so texts change in place, move to a
    // cell of another size and move back.
    const std::size_t lengths[] = {0, 1, 3, 4, 5, 8, 12, 13, 17, 100, 1019, 1020, 1021, 3000};
    for (int step = 0; step < 20000; ++step) {
        int r = static_cast<int>(rng() % kRows), f = static_cast<int>(rng() % 3);
        ds.SetPosition(r);
        TMField* field = ds.Fields()->GetFields(f);
        auto& slot = model[std::size_t(r)][std::size_t(f)];
        // One step in five sets the field to null.
        if (rng() % 5 == 0) {
            field->SetNull();
            slot.reset();
        } else if (f == 1) {
            auto v = static_cast<std::int32_t>(rng() % 1000);
            field->SetAsInteger(v);
            slot = std::to_string(v);
        } else {
            // The text has its length set first, so bytes of 0 become part of the value and must
            // come back whole.
            std::string v(lengths[rng() % std::size(lengths)], '\0');
            for (char& c : v) c = static_cast<char>(rng() % 256);
            field->SetAsString(v);
            slot = v;
        }
    }
    for (int r = 0; r < kRows; ++r) {
        ds.SetPosition(r);
        for (int f = 0; f < 3; ++f) {
            const auto& v = model[std::size_t(r)][std::size_t(f)];
            TMField* field = ds.Fields()->GetFields(f);
            ASSERT_EQ(field->IsNull(), !v.has_value()) << r << " " << f;
            if (v) {
                ASSERT_EQ(field->AsString(), *v) << r << " " << f;
            }
        }
    }
    // An empty text is a value, not null, and compares equal only to an empty text.
    ds.SetPosition(0);
    TMField* t = ds.FieldByName("T");
    // Setting an empty text after the random steps must give a value, not null.
    t->SetAsString("");
    EXPECT_FALSE(t->IsNull());
    EXPECT_EQ(t->AsString(), "");
}

} // namespace
