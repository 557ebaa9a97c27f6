/*
 * Tests the data library's field layer against an in-memory dataset: conversions between text,
 * integer, float, extended and date-time cells, error codes and their details, null handling,
 * naming rules, comparison, binding to dataset and database indexes, copying and the editor hooks.
 * Most tests use the FieldTest fixture, which sets a Polish locale, defines one field of each
 * kind, opens the dataset and appends one record to write into. Errors are checked through
 * DataErrorCode, which turns a thrown EMDataError into its code and detail string. The order of
 * set-up matters: fields must be added before Open, and a record must be appended before any value
 * is read or written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "DataTestSupport.h"
#include "base/DateTimeUtils.h"
#include "platform/Cp1250.h"

namespace {
using namespace data_test;

// Fixture for the single-record tests; it is set up through Field, which each test calls once at
// most, because each call adds five more fields.
class FieldTest : public ::testing::Test {
protected:
    // Kept for the whole test, so decimal text uses a comma: "1.5" is accepted on input but reads
    // back as "1,5".
    platform::ScopedLocale locale{PolishLocale()};
    TMDataSet ds;
    TMField* Field(TMFieldType kind) {
        AddFields(
            ds,
            {{"S", mftString}, {"I", mftInteger}, {"F", mftFloat}, {"X", mftExtended}, {"D", mftDateTime}});
        ds.Open();
        ds.Append();
        // Picks the field whose position equals the kind's numeric value, so the five definitions
        // above must stay in the order of those values.
        return ds.Fields()->GetFields(static_cast<int>(kind));
    }
};

// Text written through SetAsString into each storage kind, and what every reader gives back.
struct TextCase {
    TMFieldType kind;
    std::string in;
    // Any other value is the EMDataError code SetAsString must raise, with the field's name as the
    // detail.
    int error; // 0 when the write succeeds
    std::string asString;
    int asInteger;
    // Also compared with AsExtended, so both float readers must agree for every kind.
    double asFloat;
};

// Lets gtest name a failing case by kind number and input text instead of dumping the struct's raw
// bytes.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << int(c.kind) << " '" << c.in << "'";
}

class FieldTextTest : public FieldTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(FieldTextTest, WritesTextAndReadsEveryKind) {
    const TextCase& c = GetParam();
    TMField* f = Field(c.kind);
    std::string detail;
    // ASSERT rather than EXPECT, because the reads below mean nothing if the write failed or did
    // not fail as expected.
    ASSERT_EQ(DataErrorCode([&] { f->SetAsString(c.in); }, &detail), c.error);
    if (c.error) {
        EXPECT_EQ(detail, f->FieldName());
        // The cell was null right after Append, so still being null shows that the refused text
        // stored nothing.
        EXPECT_TRUE(f->IsNull()); // a failed write leaves the cell as it was
        return;
    }
    EXPECT_EQ(f->AsString(), c.asString);
    EXPECT_EQ(f->AsInteger(), c.asInteger);
    EXPECT_DOUBLE_EQ(f->AsFloat(), c.asFloat);
    EXPECT_DOUBLE_EQ(static_cast<double>(f->AsExtended()), c.asFloat);
}

// Integer reads of float values round half away from zero: 1.5 gives 2, -2.5 gives -3, 0.25 gives
// 0. Bad text in a float cell raises 302 and in an extended cell 303. Integer cells take
// unparsable or too-large text (99999999999 is above 2147483647) as 0 without an error. For the
// date-time case the float value adds the day fraction 37230 / 86400 (10:20:30 in seconds) to the
// day number, and AsInteger drops that fraction.
INSTANTIATE_TEST_SUITE_P(
    Conversions, FieldTextTest,
    ::testing::Values(
        TextCase{mftFloat, "1.5", 0, "1,5", 2, 1.5}, TextCase{mftFloat, "1,5", 0, "1,5", 2, 1.5},
        TextCase{mftFloat, " 2 ", 0, "2", 2, 2.0}, TextCase{mftFloat, "0.25", 0, "0,25", 0, 0.25},
        TextCase{mftFloat, "-2.5", 0, "-2,5", -3, -2.5}, TextCase{mftFloat, "", 302, "", 0, 0},
        TextCase{mftFloat, "abc", 302, "", 0, 0}, TextCase{mftExtended, "", 303, "", 0, 0},
        TextCase{mftExtended, "2,5", 0, "2,5", 3, 2.5}, TextCase{mftInteger, "", 0, "0", 0, 0},
        TextCase{mftInteger, "abc", 0, "0", 0, 0}, TextCase{mftInteger, "-17", 0, "-17", -17, -17},
        TextCase{mftInteger, "99999999999", 0, "0", 0, 0}, TextCase{mftString, "12", 0, "12", 12, 12},
        TextCase{mftDateTime, "2024-03-05 10:20:30", 0, "2024-03-05 10:20:30", 45356,
                 45356.0 + (10 * 3600 + 20 * 60 + 30) / 86400.0},
        TextCase{mftDateTime, "yesterday", 304, "", 0, 0}));

// These are the same codes the float and extended kinds raise on bad text, so the code depends on
// the kind being read, not on the kind being stored.
TEST_F(FieldTest, StringFieldRejectsNumberReadsWithTheFieldsCode) {
    TMField* f = Field(mftString);
    f->SetAsString("x");
    EXPECT_EQ(DataErrorCode([&] { f->AsFloat(); }), 302);
    EXPECT_EQ(DataErrorCode([&] { f->AsExtended(); }), 303);
    EXPECT_EQ(DataErrorCode([&] { f->AsDateTime(); }), 322);
}

// Each stored kind has its own code for a value that does not fit an int: 310 for float, 314 for
// extended and 318 for date-time.
TEST_F(FieldTest, NumbersBeyondTheIntegerRangeFailToRead) {
    TMField* f = Field(mftFloat);
    f->SetAsFloat(1e12);
    EXPECT_EQ(DataErrorCode([&] { f->AsInteger(); }), 310);
    TMField* x = ds.FieldByName("X");
    x->SetAsExtended(-1e12L);
    EXPECT_EQ(DataErrorCode([&] { x->AsInteger(); }), 314);
    TMField* d = ds.FieldByName("D");
    d->SetAsDateTime(1e300);
    EXPECT_EQ(DataErrorCode([&] { d->AsInteger(); }), 318);
    // A day number of 1e300 has no calendar form either, so both text and the SQL date literal
    // fail with 317.
    EXPECT_EQ(DataErrorCode([&] { d->AsString(); }), 317);
    EXPECT_EQ(DataErrorCode([&] { d->ToDateTimeSQL(TdtTools::fmtSQLAnyDateTime); }), 317);
}

// A negative zero, an infinity and a NaN pass between the two float kinds as they are; text has
// none for an infinity or a NaN, so the conversion to text refuses them naming the field, and a
// text cell given one keeps what it held.
TEST_F(FieldTest, SignedZeroInfinityAndNaNBetweenTheFloatKinds) {
    const long double values[] = {-0.0L, HUGE_VALL, -HUGE_VALL,
                                  std::numeric_limits<long double>::quiet_NaN()};
    // NaN never equals itself, so NaNs are matched by isnan alone; -0.0 == 0.0 is true, so the
    // sign bit is compared as well.
    const auto same = [](long double a, long double b) {
        return std::isnan(a) ? std::isnan(b) : a == b && std::signbit(a) == std::signbit(b);
    };
    Field(mftFloat);
    TMField* s = ds.FieldByName("S");
    for (long double v : values) {
        SCOPED_TRACE(static_cast<double>(v));
        for (const char* name : {"F", "X"}) {
            TMField* f = ds.FieldByName(name);
            // Only AsString's code depends on the field's kind; the SQL literal calls below raise
            // 309 and 313 whichever of the two fields they run on.
            const int toText = f->DataType() == mftFloat ? 309 : 313;
            f->SetAsFloat(static_cast<double>(v));
            EXPECT_TRUE(same(f->AsFloat(), v));
            EXPECT_TRUE(same(f->AsExtended(), v));
            f->SetAsExtended(v);
            EXPECT_TRUE(same(f->AsFloat(), v));
            EXPECT_TRUE(same(f->AsExtended(), v));
            std::string detail;
            if (std::isfinite(v)) {
                // The only finite value in the list is -0.0, and its text is "0": the sign is lost
                // in text but kept between the float kinds.
                EXPECT_EQ(f->AsString(), "0");
                continue;
            }
            EXPECT_EQ(DataErrorCode([&] { f->AsString(); }, &detail), toText);
            EXPECT_EQ(detail, name);
            EXPECT_EQ(DataErrorCode([&] { f->ToFloatSQL(0, 2); }), 309);
            EXPECT_EQ(DataErrorCode([&] { f->ToExtendedSQL(0, 2); }), 313);
        }
        if (std::isfinite(v)) continue;
        // A known value first, so the check after the two refused writes can show the cell kept
        // it.
        s->SetAsString("stare");
        std::string detail;
        EXPECT_EQ(DataErrorCode([&] { s->SetAsFloat(static_cast<double>(v)); }, &detail), 309);
        EXPECT_EQ(detail, "S");
        EXPECT_EQ(DataErrorCode([&] { s->SetAsExtended(v); }, &detail), 313);
        EXPECT_EQ(s->AsString(), "stare");
    }
    // Text spellings of infinity and NaN are refused by the parser with the same codes as any
    // other bad text.
    for (const char* text : {"inf", "-inf", "nan", "INF"}) {
        EXPECT_EQ(DataErrorCode([&] { ds.FieldByName("F")->SetAsString(text); }), 302) << text;
        EXPECT_EQ(DataErrorCode([&] { ds.FieldByName("X")->SetAsString(text); }), 303) << text;
    }
}

TEST_F(FieldTest, DateTimeInAStringCellUsesTheCompressedForm) {
    TMField* f = Field(mftString);
    TDateTime v = EncodeDate(2023, 12, 31) + EncodeTime(23, 59, 58, 123);
    f->SetAsDateTime(v);
    // Digits of year, month, day, hour, minute, second and milliseconds with no separators.
    EXPECT_EQ(f->AsString(), "20231231235958123");
    // The tolerance of 1e-8 days is about 0.86 ms, so the round trip must keep the time to the
    // millisecond.
    EXPECT_NEAR(f->AsDateTime(), v, 1e-8);
    TMField* d = ds.FieldByName("D");
    d->SetAsDateTime(2.75);
    // A date-time's integer read drops the fraction (2.75 gives 2), while a float cell rounds
    // (3.75 gives 4 in the integer-read test below).
    EXPECT_EQ(d->AsInteger(), 2);
    // The fraction 0.75 of a day is 18 hours, hence 18:00:00.
    EXPECT_EQ(d->AsString(), "1900-01-01 18:00:00");
}

TEST_F(FieldTest, NullCellsReadAsDefaults) {
    Field(mftString);
    for (int i = 0; i < 5; ++i) {
        TMField* f = ds.Fields()->GetFields(i);
        EXPECT_TRUE(f->IsNull());
        EXPECT_EQ(f->AsString(), "");
        EXPECT_EQ(f->AsInteger(), 0);
        EXPECT_EQ(f->AsFloat(), 0.0);
        // Every kind, text included, gives the same default date-time for a null cell.
        EXPECT_EQ(f->AsDateTime(), 25569.0);
        EXPECT_TRUE(f->WasNull());
        EXPECT_EQ(f->GetPreviousDateTime(), 25569.0);
        // SQL literals write null as the keyword instead of a default value.
        EXPECT_EQ(f->ToIntegerSQL(), "null");
    }
    TMField* i = ds.FieldByName("I");
    // Writing zero makes the cell non-null: null and zero stay different states.
    i->SetAsInteger(0);
    EXPECT_FALSE(i->IsNull());
    i->SetNull();
    EXPECT_TRUE(i->IsNull());
}

TEST_F(FieldTest, EqualValueIsNotStoredNorAnnounced) {
    TMField* f = Field(mftInteger);
    f->SetAsInteger(5);
    // Attached after the first write, so only the writes that follow are recorded.
    Recorder r(&ds);
    // Read-only is checked only when a value would change: the equal writes below go through the
    // integer, text and float setters without an error or a notification.
    ds.ReadOnly = true;
    f->SetAsInteger(5);
    f->SetAsString("5");
    f->SetAsFloat(5.0);
    EXPECT_TRUE(r.events.empty());
    EXPECT_EQ(DataErrorCode([&] { f->SetAsInteger(6); }), 344);
    EXPECT_EQ(DataErrorCode([&] { f->SetNull(); }), 344);
    EXPECT_EQ(f->AsInteger(), 5);
    ds.ReadOnly = false;
    f->SetAsInteger(6);
    ASSERT_EQ(r.events.size(), 1u);
    // One mdiaFieldChanged event whose parameter is the field's index.
    EXPECT_EQ(r.events[0], std::make_pair(mdiaFieldChanged, f->Index()));
    // Texts compare byte for byte.
    TMField* s = ds.FieldByName("S");
    s->SetAsString("a");
    s->SetAsString("A");
    // One from the field above and two here, because "a" and "A" differ.
    EXPECT_EQ(r.Count(mdiaFieldChanged), 3);
}

TEST_F(FieldTest, ValueAccessChecksTheDataset) {
    TMField loose;
    // A field that belongs to no dataset answers 331; one in a closed dataset answers 341; one in
    // an open dataset with no record answers 343.
    EXPECT_EQ(DataErrorCode([&] { loose.AsString(); }), 331);
    TMField* f = ds.Fields()->Add();
    EXPECT_EQ(DataErrorCode([&] { f->AsString(); }), 341);
    EXPECT_EQ(DataErrorCode([&] { f->WasNull(); }), 341);
    ds.Open();
    EXPECT_EQ(DataErrorCode([&] { f->AsString(); }), 343);
    EXPECT_EQ(DataErrorCode([&] { f->SetAsInteger(1); }), 343);
    // WasNull needs only an open dataset, not a current record.
    EXPECT_EQ(DataErrorCode([&] { f->WasNull(); }), 0);
}

// Integer reads take a direct way on a plain in-memory dataset and the storage's virtual steps on
// a descendant: both give the same values and the same errors, also after reopening.
class DescendantDataSet : public TMDataSet {
public:
    // No other override, so the class differs from TMDataSet only by its dynamic type.
    ~DescendantDataSet() override { ShutDown(); }
};

TEST(FieldIntegerRead, PlainAndDescendantDatasetsAnswerAlike) {
    TMDataSet plain;
    DescendantDataSet descendant;
    // Both datasets run the same steps, so any difference between the two read paths shows up as a
    // failure under the scoped trace.
    for (TMDataSet* ds : {&plain, static_cast<TMDataSet*>(&descendant)}) {
        SCOPED_TRACE(ds == &plain ? "plain" : "descendant");
        AddFields(*ds, {{"I", mftInteger}, {"S", mftString}, {"F", mftFloat}});
        TMField* i = ds->FieldByName("I");
        TMField* s = ds->FieldByName("S");
        TMField* f = ds->FieldByName("F");
        EXPECT_EQ(DataErrorCode([&] { i->AsInteger(); }), 341);
        // The second round reopens the same fields, checking that reading still works after Close
        // and Open.
        for (int round = 0; round < 2; ++round) {
            ds->Open();
            EXPECT_EQ(DataErrorCode([&] { i->AsInteger(); }), 343);
            ds->Append();
            EXPECT_EQ(i->AsInteger(), 0); // null
            i->SetAsInteger(-7);
            s->SetAsString("12");
            f->SetAsFloat(3.75);
            ds->Append();
            i->SetAsInteger(2147483647);
            ds->First();
            EXPECT_EQ(i->AsInteger(), -7);
            EXPECT_EQ(s->AsInteger(), 12);
            EXPECT_EQ(f->AsInteger(), 4);
            ds->Next();
            EXPECT_EQ(i->AsInteger(), 2147483647);
            // The second record never had S written, so its null text reads as 0.
            EXPECT_EQ(s->AsInteger(), 0);
            i->SetNull();
            EXPECT_EQ(i->AsInteger(), 0);
            // Through an external record, the cursor staying where it is.
            ds->First();
            void* first = ds->GetExternalIndexData();
            ds->Last();
            ds->UseExternalIndex(first);
            EXPECT_EQ(i->AsInteger(), -7);
            ds->UseExternalIndex(nullptr);
            EXPECT_EQ(i->AsInteger(), 0);
            ds->Close();
            EXPECT_EQ(DataErrorCode([&] { i->AsInteger(); }), 341);
        }
    }
}

TEST_F(FieldTest, DatabaseLiterals) {
    Field(mftString);
    ds.FieldByName("S")->SetAsString("O'Neil");
    ds.FieldByName("F")->SetAsFloat(2.5);
    ds.FieldByName("I")->SetAsInteger(-3);
    // The literal uses a decimal point even under the Polish locale, whose text form would use a
    // comma.
    EXPECT_EQ(ds.FieldByName("F")->ToFloatSQL(2, 4), "2.50");
    EXPECT_EQ(ds.FieldByName("I")->ToIntegerSQL(), "-3");
    EXPECT_EQ(ds.FieldByName("X")->ToExtendedSQL(0, 2), "null");
    // Only checks that a text holding a quote gives some literal other than null.
    EXPECT_NE(ds.FieldByName("S")->ToStringSQL(-1), "null");
}

// Naming: the name given, what is stored or the error raised with its detail.
struct NameCase {
    std::string name;
    std::string stored;
    int error;
    std::string detail;
};

class FieldNameTest : public ::testing::TestWithParam<NameCase> {};

// Each case adds its field after an existing "Cena" field, so a name equal to it can be refused as
// a duplicate.
TEST_P(FieldNameTest, SetNameValidates) {
    const NameCase& c = GetParam();
    TMDataSet ds;
    AddFields(ds, {{"Cena", mftFloat}});
    TMField* f = ds.Fields()->Add();
    std::string detail;
    EXPECT_EQ(DataErrorCode([&] { f->SetName(c.name); }, &detail), c.error);
    if (c.error)
        EXPECT_EQ(detail, c.detail);
    else
        EXPECT_EQ(f->FieldName(), c.stored);
}

// Blanks around the name are trimmed and an empty name is allowed. A name starting with a digit
// raises 333 with the trimmed name as detail, while an inner blank or a Polish letter raises 332.
// " CENA " matches "Cena" after trimming and ignoring case, and its 334 detail is the name as it
// was given.
INSTANTIATE_TEST_SUITE_P(Names, FieldNameTest,
                         ::testing::Values(NameCase{"  Ilosc ", "Ilosc", 0, ""}, NameCase{"", "", 0, ""},
                                           NameCase{"a_1", "a_1", 0, ""}, NameCase{" 1abc", "", 333, "1abc"},
                                           NameCase{"a b", "", 332, "a b"},
                                           NameCase{std::string("Ilość"_pl), "", 332,
                                                    std::string("Ilość"_pl)},
                                           NameCase{" CENA ", "", 334, " CENA "}));

TEST(FieldNames, BoundFieldKeepsNameAndKindWhileOpen) {
    TMDataSet ds;
    AddFields(ds, {{"A", mftString}});
    // Lower-case "a" finds the field named "A".
    TMField* f = ds.FieldByName("a");
    ds.Open();
    EXPECT_EQ(DataErrorCode([&] { f->SetName("B"); }), 342);
    EXPECT_EQ(DataErrorCode([&] { f->SetType(mftInteger); }), 342);
    // Renaming to a name that equals the current one after trimming is not a change, so it passes
    // while open.
    EXPECT_EQ(DataErrorCode([&] { f->SetName(" A "); }), 0); // same name after trimming
    ds.Close();
    f->SetType(mftInteger);
    EXPECT_EQ(f->DataType(), mftInteger);
    // Changing the kind while closed changes the database kind as well.
    EXPECT_EQ(f->DBType(), mftInteger);
}

TEST(FieldNames, FindIgnoresCaseAndBlanksNeverMatchesEmpty) {
    TMDataSet ds;
    AddFields(ds, {{"", mftString}, {"Nazwa", mftString}});
    // The search trims blanks and ignores case.
    EXPECT_EQ(ds.FindField(" nAZWA "), ds.Fields()->GetFields(1));
    // The unnamed field in position 0 is never found, not even by an empty or blank name.
    EXPECT_EQ(ds.FindField(""), nullptr);
    EXPECT_EQ(ds.FindField("  "), nullptr);
    std::string detail;
    EXPECT_EQ(DataErrorCode([&] { ds.FieldByName("X"); }, &detail), 337);
    EXPECT_EQ(detail, "X");
    EXPECT_EQ(DataErrorCode([&] { ds.Fields()->GetFields(-1); }, &detail), 336);
    EXPECT_EQ(detail, "-1");
    EXPECT_EQ(DataErrorCode([&] { ds.Fields()->GetFields(2); }, &detail), 336);
    EXPECT_EQ(detail, "2");
    // Dataset indexes are given only on Open, so before that position 0 has no dataset index and
    // raises 338.
    EXPECT_EQ(DataErrorCode([&] { ds.Fields()->ByDSIndex(0); }, &detail), 338);
    ds.Open();
    EXPECT_EQ(ds.Fields()->ByDSIndex(1)->FieldName(), "Nazwa");
    EXPECT_EQ(DataErrorCode([&] { ds.Fields()->ByDSIndex(-1); }, &detail), 338);
    // Case folding also covers Polish letters, and a leading blank is ignored.
    EXPECT_TRUE(TMField::IsTheSameName(std::string("ŁÓDŹ"_pl), " " + std::string("łódź"_pl)));
}

// Compare: the kind of comparison follows the two declared kinds.
struct CompareCase {
    TMFieldType a, b;
    // An empty string leaves the cell null, because the test then skips the write.
    std::string va, vb; // "" = null
    bool ignoreCase;
    int sign;
};

class FieldCompareTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(FieldCompareTest, ComparesByKindNullFirst) {
    const CompareCase& c = GetParam();
    platform::ScopedLocale locale{PolishLocale()};
    TMDataSet ds;
    AddFields(ds, {{"A", c.a}, {"B", c.b}});
    ds.Open();
    ds.Append();
    if (!c.va.empty()) ds.FieldByName("A")->SetAsString(c.va);
    if (!c.vb.empty()) ds.FieldByName("B")->SetAsString(c.vb);
    int r = ds.FieldByName("A")->Compare(ds.FieldByName("B"), c.ignoreCase);
    // Compare's result is reduced to -1, 0 or 1, so only its sign is checked.
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
}

// With case respected, "abc" sorts before "ABC" and "ą" before "b", which is the locale's order,
// not the order of the bytes. A text field against an integer field compares as text, so "10"
// comes before "9". An integer field against a float compares as integers, and 2,6 rounds to 3. A
// null sorts before any value, and two nulls are equal.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FieldCompareTest,
    ::testing::Values(CompareCase{mftString, mftString, "abc", "ABC", true, 0},
                      CompareCase{mftString, mftString, "abc", "ABC", false, -1},
                      CompareCase{mftString, mftString, std::string("ą"_pl), "b", false, -1},
                      CompareCase{mftString, mftString, "z", std::string("ż"_pl), true, -1},
                      CompareCase{mftString, mftInteger, "10", "9", false, -1}, // as text
                      CompareCase{mftInteger, mftFloat, "3", "2,6", false, 0},  // as integers (2,6 -> 3)
                      CompareCase{mftFloat, mftExtended, "2,5", "2,6", false, -1},
                      CompareCase{mftExtended, mftExtended, "2,6", "2,5", false, 1},
                      CompareCase{mftString, mftString, "", "a", false, -1},
                      CompareCase{mftString, mftString, "a", "", false, 1},
                      CompareCase{mftInteger, mftInteger, "", "", false, 0}));

TEST(FieldBinding, ResetDropsAutoCreatedFieldsAndUnbinds) {
    TMDataSet ds;
    AddFields(ds, {{"A", mftString}, {"C", mftString}});
    TMFields* fields = ds.Fields();
    // An existing field found by name keeps its declared kind but records the database kind and
    // index, and is not marked auto-created.
    TMField* a = fields->FindOrAddDBField("a", mftInteger, 4);
    EXPECT_EQ(a->DataType(), mftString);
    EXPECT_EQ(a->DBType(), mftInteger);
    EXPECT_EQ(a->DBIndex, 4);
    EXPECT_FALSE(a->AutoCreated);
    TMField* b = fields->FindOrAddDBField("B", mftFloat, 2);
    EXPECT_TRUE(b->AutoCreated);
    EXPECT_EQ(b->DataType(), mftFloat);
    // A name the naming rules refuse does not stop the call: the field is still added, with no
    // name.
    fields->FindOrAddDBField("1bad", mftFloat, 3); // unnamed, auto-created
    ASSERT_EQ(fields->Count(), 4);
    // Dataset indexes follow position, so the fourth field gets 3.
    fields->SetDSIndexes();
    EXPECT_EQ(fields->GetFields(3)->DSIndex, 3);
    fields->ResetDSIndexes();
    // Reset removes the two auto-created fields and unbinds the two declared ones from both index
    // kinds; the survivors keep positions 0 and 1.
    ASSERT_EQ(fields->Count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(fields->GetFields(i)->DSIndex, -1);
        EXPECT_EQ(fields->GetFields(i)->DBIndex, -1);
        EXPECT_EQ(fields->GetFields(i)->Index(), i);
    }
}

TEST(FieldBinding, DestroyingABoundFieldClosesTheDataset) {
    TMDataSet ds;
    AddFields(ds, {{"A", mftString}, {"B", mftInteger}});
    ds.Open();
    ds.Append();
    ds.FieldByName("B")->SetAsInteger(1);
    // Deleting a field of an open dataset closes it, and the remaining field moves to position 0
    // with its Index updated.
    ds.Fields()->Delete(0);
    EXPECT_FALSE(ds.Active());
    EXPECT_EQ(ds.Fields()->GetFields(0)->Index(), 0);
}

TEST(FieldCopy, AssignCopiesDefinitionNotBindingOrEvents) {
    TMDataSet a, b;
    AddFields(a, {{"Nazwa", mftInteger}});
    TMField* src = a.FieldByName("Nazwa");
    src->Param = 7;
    src->SetEditLimit(-5);
    src->EditMask = "999";
    src->EditStyle = mesDrop;
    src->AllowEdit = false;
    src->SetDropDownRows(0);
    src->DropList().Add("x");
    src->SetAlignment(maCenter);
    src->OnPrepareDropList = [](TMField*) {};
    AddFields(b, {{"Nazwa", mftString}});
    TMField* dst = b.Fields()->Add();
    // Assign copies the definition, but the name "Nazwa" is already taken in b, so the copy's name
    // becomes empty.
    dst->Assign(src); // the name is taken: it becomes empty
    EXPECT_EQ(dst->FieldName(), "");
    EXPECT_EQ(dst->DataType(), mftInteger);
    EXPECT_EQ(dst->Param, 7);
    // The read-back values are 0 for the limit given as -5 and 1 for the rows given as 0.
    EXPECT_EQ(dst->EditLimit(), 0);
    EXPECT_EQ(dst->EditMask, "999");
    EXPECT_EQ(dst->EditStyle, mesDrop);
    EXPECT_FALSE(dst->AllowEdit);
    EXPECT_EQ(dst->DropDownRows(), 1);
    EXPECT_EQ(dst->DropList().Count(), 1);
    // The centred alignment does not reach the copy, and neither does the drop-list event.
    EXPECT_EQ(dst->Alignment(), maLeftTop);
    EXPECT_FALSE(dst->OnPrepareDropList);
    TMDataSet other;
    // Assign accepts only a field; any other source raises EConvertError.
    EXPECT_THROW(dst->Assign(&other), EConvertError);
    // SetFields replaces b's field list with a copy of a's, so b ends with one field.
    b.SetFields(a.Fields());
    ASSERT_EQ(b.GetFieldCount(), 1);
    EXPECT_EQ(b.Fields()->GetFields(0)->FieldName(), "Nazwa");
}

TEST_F(FieldTest, EditorSupportGoesThroughTheEvents) {
    TMField* f = Field(mftInteger);
    // With no OnSetText handler, edit text is written into the cell.
    f->SetEditText("12");
    EXPECT_EQ(f->GetEditText(), "12");
    std::vector<std::string> calls;
    f->OnGetText = [&](TMField*, std::string& text, bool display) { text = display ? "D" : "E"; };
    f->OnSetText = [&](TMField*, const std::string& v, int row) { calls.push_back(v + std::to_string(row)); };
    EXPECT_EQ(f->GetEditText(), "E");
    EXPECT_EQ(f->GetDisplayText(), "D");
    f->SetEditText("a");
    f->SetFromDropList("b", 2);
    // With a handler, the text goes to it instead: -1 is the row passed for plain edit text and
    // the drop-list row for a drop-list choice, and the stored 12 is left as it was.
    EXPECT_EQ(calls, (std::vector<std::string>{"a-1", "b2"}));
    EXPECT_EQ(f->AsInteger(), 12);

    f->EditStyle = mesRightCheck;
    bool down = true, checked = false, enabled = false;
    f->RiseBtnClickEvent(down);
    f->GetCheckState(checked, enabled);
    // The box state comes from reading the cell as an integer, and 12 is not zero.
    EXPECT_TRUE(checked);
    EXPECT_TRUE(enabled);
    TMField* s = ds.FieldByName("S");
    s->SetAsString("x"); // reading it as integer gives 0, never an error
    s->GetCheckState(checked, enabled);
    EXPECT_FALSE(checked);
    TMField* fl = ds.FieldByName("F");
    fl->SetAsFloat(1e12); // reading it as an integer fails: the box stays unticked
    fl->GetCheckState(checked, enabled);
    EXPECT_FALSE(checked);

    f->OnGetEditStyle = [](TMField*, TMEditStyle& st, bool& allow) {
        st = mesButton;
        allow = !allow;
    };
    TMEditStyle st = mesStatic;
    bool allow = false;
    f->RetrieveEditStyle(st, allow);
    EXPECT_EQ(st, mesButton);
    // The handler turns allow around, so ending with false means it was given true, not the
    // caller's false: the field fills both outputs before calling the event.
    EXPECT_FALSE(allow);

    f->DropList().Add("one");
    f->SetDropDownRows(3);
    f->OnPrepareDropList = [](TMField* s2) { s2->DropList().Add("two"); };
    TStringList lines;
    lines.Add("old");
    int rows = 0;
    f->GetDropList(&lines, rows);
    // The caller's lines are replaced by the field's drop list after the prepare event has added
    // its entry.
    EXPECT_EQ(lines.Lines(), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(rows, 3);

    TMField* d = ds.FieldByName("D");
    d->SetFromDateTimeEditor(100.5);
    EXPECT_EQ(d->AsDateTime(), 100.5);
    TMacSetOfIntegers days(10);
    d->OnGetBoldDays = [](TMField*, int, int month, TMacSetOfIntegers* set) { set->Add(month); };
    // The handler is passed the year, the month and the set, and here adds the month to the set.
    d->GetBoldDays(2024, 5, &days);
    EXPECT_TRUE(days.Contains(5));
}

} // namespace
