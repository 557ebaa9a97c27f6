#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "DataTestSupport.h"
#include "base/ExactDecimal.h"
#include "base/TfTools.h"
#include "data/MBackup.h"
#include "support/TempDir.h"

namespace {
using namespace data_test;
using testing_support::TempDir;

// Fills a dataset with n records of every kind; record r has the field r % 6 null (none for 5).
void FillAllKinds(TMDataSet& ds, int n) {
    AddFields(ds,
              {{"S", mftString}, {"I", mftInteger}, {"F", mftFloat}, {"X", mftExtended}, {"D", mftDateTime}});
    ds.Open();
    for (int r = 0; r < n; ++r) {
        ds.Append();
        std::string text = "t" + std::to_string(r);
        if (r % 7 == 3)
            text = std::string("z\x01\x02\x03\x04\x05\r\n\x0f\xb9", 11); // bytes the format escapes
        ds.FieldByName("S")->SetAsString(text);
        ds.FieldByName("I")->SetAsInteger(r * 37 - 1000);
        ds.FieldByName("F")->SetAsFloat(r + 0.125);
        ds.FieldByName("X")->SetAsExtended(-r - 0.5L);
        ds.FieldByName("D")->SetAsDateTime(45000.5 + r);
        if (r % 6 < 5) ds.Fields()->GetFields(r % 6)->SetNull();
    }
}

// Every value of every record as text with the null state, for comparing two datasets.
std::vector<std::string> Dump(TMCustomDataSet& ds) {
    std::vector<std::string> out;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        std::string row;
        for (int i = 0; i < ds.GetFieldCount(); ++i) {
            TMField* f = ds.Fields()->GetFields(i);
            row += f->FieldName() + "=" + (f->IsNull() ? std::string("<null>") : "[" + f->AsString() + "]") +
                   ";";
        }
        out.push_back(row);
    }
    return out;
}

class BackupTest : public ::testing::Test {
protected:
    platform::ScopedLocale locale{PolishLocale()};
    TempDir dir;
    std::string path = dir.File("kopia.bak");

    // Writes the datasets as blocks of the given data types; returns the number of blocks.
    int Write(const std::vector<std::pair<std::string, TMCustomDataSet*>>& sets, int blockSize = 1024,
              TMBackup* with = nullptr) {
        TMBackup own;
        TMBackup& b = with ? *with : own;
        b.SetPath(path);
        TMBackupHeader h;
        h.BlockSize = blockSize;
        h.ProgramName = "Test";
        b.BeginBackup(h);
        for (const auto& s : sets) {
            s.second->First();
            while (b.WriteBlock(s.first, s.second)) {
            }
        }
        int blocks = 0;
        TDateTime elapsed = 0;
        b.EndBackup(blocks, elapsed, true);
        return blocks;
    }

    // Opens the file for restoring and indexes it; answers the status.
    int Index(TMBackup& b, int& headerErrors, int& dataErrors) {
        b.SetPath(path);
        TMBackupHeader h;
        int blocks = 0;
        bool last = false;
        int status = b.BeginRestore(h, blocks, last);
        b.CreateBlockIndex(headerErrors, dataErrors);
        return status;
    }

    // Reads every block of the data type into ds (errors accepted as asked).
    int ReadAll(TMBackup& b, const std::string& type, TMCustomDataSet& ds, bool acceptHeader = false,
                bool acceptData = false) {
        int n = 0;
        while (b.ReadBlock(type, n, &ds, acceptHeader, acceptData)) ++n;
        return n;
    }

    std::string Bytes() { return dir.Read("kopia.bak"); }
    // Replaces the file's bytes, and keeps a copy for the fuzzer's corpus when asked to.
    void Damage(const std::string& bytes, const std::string& name) {
        dir.Write("kopia.bak", bytes);
        if (const char* seeds = std::getenv("VX_BACKUP_SEED_DIR")) {
            std::ofstream(std::string(seeds) + "/" + name, std::ios::binary) << bytes;
        }
    }
    // The offset of the n-th block marker.
    std::size_t Marker(const std::string& bytes, int n) {
        std::size_t at = bytes.find('\x01');
        while (n-- > 0) at = bytes.find('\x01', at + 1);
        return at;
    }
};

TEST_F(BackupTest, RoundTripOfEveryKindAndNullOverManyBlocks) {
    TMDataSet src;
    FillAllKinds(src, 300);
    EXPECT_GT(Write({{"Towary", &src}}), 5);
    TMBackup b;
    int he = 0, de = 0;
    EXPECT_EQ(Index(b, he, de), 0);
    EXPECT_EQ(he + de, 0);
    TMDataSet back; // closed: takes the block's fields
    EXPECT_GT(ReadAll(b, " towary ", back), 5);
    EXPECT_EQ(Dump(back), Dump(src));
    EXPECT_EQ(back.FieldByName("X")->DataType(), mftExtended);
    b.EndRestore();
    EXPECT_FALSE(b.GetActive());
}

// A dataset of its own kind.
class LoggingDataSet : public TMDataSet {};

// A plain dataset nobody watches takes the values straight into its cells; a watched one and a
// descendant take them through the fields. All three hold the same values, and the watcher hears
// every value that was not null.
TEST_F(BackupTest, RestoreGivesTheSameRecordsWhateverTheDatasetAndItsWatchers) {
    TMDataSet src;
    FillAllKinds(src, 300);
    Write({{"Towary", &src}});
    const auto restore = [&](TMDataSet& into) {
        AddFields(
            into,
            {{"S", mftString}, {"I", mftInteger}, {"F", mftFloat}, {"X", mftExtended}, {"D", mftDateTime}});
        into.Open();
        TMBackup b;
        int he = 0, de = 0;
        Index(b, he, de);
        ReadAll(b, "Towary", into);
    };
    TMDataSet plain;
    restore(plain);
    LoggingDataSet descendant;
    restore(descendant);
    TMDataSet watched;
    int changes = 0;
    TMDataInterface iface;
    iface.OnNotify = [&](TMDataInterface*, TMDataInterfaceAction a, int) {
        changes += a == mdiaFieldChanged;
    };
    iface.SetDataSet(&watched);
    restore(watched);
    EXPECT_EQ(Dump(plain), Dump(src));
    EXPECT_EQ(Dump(descendant), Dump(src));
    EXPECT_EQ(Dump(watched), Dump(src));
    EXPECT_EQ(changes, 300 * 5 - 250); // one null in each of the 250 records whose r % 6 < 5
    iface.SetDataSet(nullptr);
}

// A plain dataset is written from its cells where they lie, a descendant through its fields: the
// blocks are the same to the byte, empty values that are not null included.
TEST_F(BackupTest, WritingGivesTheSameBlocksWhateverTheDataset) {
    const auto blocks = [&](TMDataSet& src) {
        FillAllKinds(src, 300);
        src.Append();
        src.FieldByName("S")->SetAsString("");
        src.FieldByName("I")->SetAsInteger(0);
        src.FieldByName("F")->SetAsFloat(0);
        src.FieldByName("X")->SetAsExtended(0);
        src.FieldByName("D")->SetAsDateTime(0);
        Write({{"Towary", &src}});
        const std::string bytes = Bytes();
        return bytes.substr(bytes.find('\x01'));
    };
    TMDataSet plain;
    LoggingDataSet descendant;
    const std::string written = blocks(plain);
    EXPECT_EQ(written, blocks(descendant));
    EXPECT_NE(written.find("\r\n\x03-\x04"
                           "0\x04"
                           "0\x04"
                           "0\x04"
                           "18991230000000000\r\n"),
              std::string::npos);
}

TEST_F(BackupTest, RestoreIntoAnOpenDatasetMapsByName) {
    TMDataSet src;
    FillAllKinds(src, 20);
    Write({{"T", &src}});
    TMDataSet into;
    AddFields(into, {{"D", mftString}, {"Other", mftInteger}, {"I", mftFloat}});
    into.Open();
    TMBackup b;
    int he = 0, de = 0;
    Index(b, he, de);
    ReadAll(b, "T", into);
    ASSERT_EQ(into.Count(), 20);
    into.SetPosition(5); // record 5: nothing null
    EXPECT_EQ(into.FieldByName("I")->AsFloat(), 5 * 37 - 1000);
    EXPECT_EQ(into.FieldByName("D")->AsString().size(), 17u); // a date-time in a text cell: compressed
    EXPECT_TRUE(into.FieldByName("Other")->IsNull());
    into.SetPosition(1); // record 1: I null
    EXPECT_TRUE(into.FieldByName("I")->IsNull());
}

// Empty texts and unnamed fields must survive: the table gives the fields and each record's
// values ("" empty text, "~" null).
struct LossCase {
    const char* name;
    std::vector<std::string> fields;
    std::vector<std::vector<std::string>> records;
};

void PrintTo(const LossCase& c, std::ostream* os) {
    *os << c.name;
}

class BackupLossTest : public BackupTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(BackupLossTest, EveryRecordComesBackInOrder) {
    const LossCase& c = GetParam();
    TMDataSet src;
    for (const std::string& n : c.fields) src.Fields()->Add()->SetName(n);
    src.Open();
    for (const auto& rec : c.records) {
        src.Append();
        for (std::size_t i = 0; i < rec.size(); ++i)
            if (rec[i] != "~") src.Fields()->GetFields(static_cast<int>(i))->SetAsString(rec[i]);
    }
    Write({{"T", &src}});
    auto dumpValues = [](TMCustomDataSet& ds) {
        std::vector<std::string> out;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            std::string row;
            for (int i = 0; i < ds.GetFieldCount(); ++i) {
                TMField* f = ds.Fields()->GetFields(i);
                row += f->IsNull() ? "~|" : f->AsString() + "|";
            }
            out.push_back(row);
        }
        return out;
    };
    // Into a closed dataset, and into an open one with the same fields.
    TMDataSet closed, open;
    for (const std::string& n : c.fields) open.Fields()->Add()->SetName(n);
    open.Open();
    for (TMDataSet* target : {&closed, &open}) {
        TMBackup b;
        int he = 0, de = 0;
        Index(b, he, de);
        ReadAll(b, "T", *target);
        EXPECT_EQ(dumpValues(*target), dumpValues(src));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackupLossTest,
    ::testing::Values(LossCase{"OneFieldEmptyText", {"A"}, {{"x"}, {""}, {"y"}, {""}, {"~"}}},
                      LossCase{
                          "FirstOfSeveralEmpty", {"A", "B"}, {{"", "1"}, {"", ""}, {"~", ""}, {"2", ""}}},
                      LossCase{"UnnamedFirstField", {"", "B"}, {{"a", "b"}, {"", "c"}}},
                      LossCase{"UnnamedMiddleField", {"A", "", "C"}, {{"1", "2", "3"}, {"~", "", "6"}}}));

TEST_F(BackupTest, UnnamedFieldIsWrittenUnderAGeneratedName) {
    TMDataSet src;
    AddFields(src, {{"", mftInteger}, {"_Field1", mftString}});
    src.Open();
    src.Append();
    src.Fields()->GetFields(0)->SetAsInteger(5);
    src.Fields()->GetFields(1)->SetAsString("b");
    EXPECT_EQ(TMBackup::GeneratedFieldName(&src, 0), "_Field1_");
    Write({{"T", &src}});
    std::string bytes = Bytes();
    EXPECT_NE(bytes.find("I_Field1_\x04S_Field1\r\n"), std::string::npos);
    TMBackup b;
    int he = 0, de = 0;
    Index(b, he, de);
    TMDataSet back;
    ReadAll(b, "T", back);
    back.First();
    EXPECT_EQ(back.FieldByName("_Field1_")->AsInteger(), 5);
    EXPECT_EQ(back.FieldByName("_Field1")->AsString(), "b");
}

TEST_F(BackupTest, FileOfTheFirstFormatStaysReadable) {
    // Written by hand by the first format's rules: escaped low bytes, a null, an empty text after
    // the first value.
    std::string data = std::string("SName\x04IQty\x04") + "FPrice\r\n" +
                       "a\x03"
                       "1b\x04"
                       "5\x04"
                       "1.5\r\n" +
                       "\x04"
                       "-7\x04\x05\r\n" +
                       "c\x04"
                       "\x04"
                       "2\r\n";
    std::uint8_t sum = 0;
    for (char ch : data) sum ^= static_cast<std::uint8_t>(ch);
    std::string escaped;
    for (char ch : data) {
        if (static_cast<unsigned char>(ch) <= 2) {
            escaped += '\x02';
            escaped += static_cast<char>('0' + ch);
        } else {
            escaped += ch;
        }
    }
    char head[64];
    std::snprintf(head, sizeof head, "\x01%08X%08X%02XGoods", 0u, static_cast<unsigned>(escaped.size()), sum);
    std::string line = head;
    std::uint8_t ls = 0;
    for (char ch : line) ls ^= static_cast<std::uint8_t>(ch);
    std::snprintf(head, sizeof head, "%02X\r\n", ls);
    std::string file = "DI5DATA_BACKUP_FILE\r\nBlocks: 000000001\r\nChecksum: 00\r\n" + line + head + escaped;
    dir.Write("kopia.bak", file);
    TMBackup b;
    int he = 0, de = 0;
    EXPECT_EQ(Index(b, he, de), 1); // the hand-made checksum is wrong
    EXPECT_EQ(he + de, 0);
    TMDataSet back;
    EXPECT_EQ(ReadAll(b, "GOODS", back), 1);
    ASSERT_EQ(back.Count(), 3);
    back.First();
    EXPECT_EQ(back.FieldByName("Name")->AsString(), std::string("a\x01"
                                                                "b"));
    EXPECT_EQ(back.FieldByName("Price")->AsString(), "1,5");
    back.Next();
    EXPECT_EQ(back.FieldByName("Name")->AsString(), ""); // an empty first text is a text, not null
    EXPECT_FALSE(back.FieldByName("Name")->IsNull());
    EXPECT_TRUE(back.FieldByName("Price")->IsNull());
    back.Next();
    EXPECT_EQ(back.FieldByName("Qty")->AsInteger(), 0);
}

TEST_F(BackupTest, HeaderIsWrittenAndReadBack) {
    TMBackup b;
    b.SetPath(path);
    TMBackupHeader h;
    h.FileIndex = -4;
    h.BlockSize = 10;
    h.Incremental = true;
    h.PreviousBackup = h.CurrentBackup + 5;
    h.User = std::string(" Jan\r\nKowal\0ski ", 16);
    h.Params[2] = "trzy";
    b.BeginBackup(h);
    EXPECT_EQ(h.FileIndex, 0);
    EXPECT_EQ(h.BlockSize, 1024);
    EXPECT_EQ(h.PreviousBackup, h.CurrentBackup);
    EXPECT_EQ(h.User, "JanKowalski");
    int blocks = -1;
    TDateTime elapsed = -1;
    std::size_t unfinished = Bytes().size();
    EXPECT_NE(Bytes().find("<UNFINISHED FILE>\r\n"), std::string::npos);
    b.EndBackup(blocks, elapsed, false);
    EXPECT_EQ(blocks, 0);
    EXPECT_GE(elapsed, 0);
    std::string bytes = Bytes();
    EXPECT_EQ(bytes.size(), unfinished); // rewritten in place
    EXPECT_NE(bytes.find("Blocks: 000000000\r\nFile index: 0\r\nLast file: N\r\nBlock size: 1024\r\n"),
              std::string::npos);
    EXPECT_NE(bytes.find("Param3: trzy\r\nChecksum: "), std::string::npos);
    EXPECT_EQ(bytes.find("Param1"), std::string::npos);

    TMBackupHeader r;
    bool last = true;
    EXPECT_EQ(b.BeginRestore(r, blocks, last), 0);
    EXPECT_FALSE(last);
    EXPECT_EQ(r.User, "JanKowalski");
    EXPECT_EQ(r.Params[2], "trzy");
    EXPECT_TRUE(r.Incremental);
    EXPECT_NEAR(r.CurrentBackup, h.CurrentBackup, 1e-7);
    b.EndRestore();
}

TEST_F(BackupTest, SequenceAndFormatErrors) {
    TMBackup b;
    b.SetPath(path);
    TMDataSet ds;
    FillAllKinds(ds, 2);
    EXPECT_EQ(DataErrorCode([&] { b.WriteBlock("T", &ds); }), 1301);
    EXPECT_EQ(DataErrorCode([&] { b.Open(); }), 1301);
    EXPECT_EQ(DataErrorCode([&] { b.ReadBlock("T", 0, &ds, true, true); }), 1301);
    int he = 0, de = 0;
    EXPECT_EQ(DataErrorCode([&] { b.CreateBlockIndex(he, de); }), 1301);
    dir.Write("kopia.bak", "DI5DATA_BACKUP_FILE\n\r");
    TMBackupHeader h;
    int blocks = 0;
    bool last = false;
    EXPECT_EQ(DataErrorCode([&] { b.BeginRestore(h, blocks, last); }), 1302);
    EXPECT_FALSE(b.GetActive());
    Write({{"T", &ds}});
    EXPECT_EQ(b.BeginRestore(h, blocks, last), 0);
    EXPECT_EQ(blocks, 1);
    EXPECT_EQ(DataErrorCode([&] { b.ReadBlock("T", 0, &ds, true, true); }), 1301); // no index yet
    EXPECT_EQ(DataErrorCode([&] { b.ReadIndexedBlock(0, &ds); }), 1301);
    EXPECT_EQ(DataErrorCode([&] { b.EndBackup(blocks, h.CurrentBackup, true); }), 1301);
    b.EndRestore();
}

TEST_F(BackupTest, BlockTooSmallForDefinitionsOrARecord) {
    TMDataSet ds;
    AddFields(ds, {{std::string(1100, 'N'), mftString}});
    ds.Open();
    ds.Append();
    ds.First();
    TMBackup b;
    b.SetPath(path);
    TMBackupHeader h;
    h.BlockSize = 1024;
    b.BeginBackup(h);
    EXPECT_EQ(DataErrorCode([&] { b.WriteBlock("T", &ds); }), 1303);
    EXPECT_FALSE(b.GetActive());
    TMDataSet big;
    AddFields(big, {{"A", mftString}});
    big.Open();
    big.Append();
    big.FieldByName("A")->SetAsString(std::string(2000, 'x'));
    b.BeginBackup(h);
    big.First();
    EXPECT_EQ(DataErrorCode([&] { b.WriteBlock("T", &big); }), 1304);
    TMBackupHeader r;
    int blocks = 0;
    bool last = false;
    EXPECT_EQ(b.BeginRestore(r, blocks, last), 2); // a failed backup stays unfinished
    b.EndRestore();
}

TEST_F(BackupTest, EventsFilterRenameAndCode) {
    TMDataSet src;
    FillAllKinds(src, 50);
    TMBackup w;
    w.OnCanStoreRecord = [](TMBackup*, const std::string&, TMCustomDataSet* ds, bool& can) {
        can = ds->FieldByName("I")->IsNull() || ds->FieldByName("I")->AsInteger() % 2 == 0;
    };
    w.OnStoreFieldDefinition = [](TMBackup*, const std::string&, TMCustomDataSet*, int i, TMFieldType& kind,
                                  std::string& name) {
        if (i == 5) {
            name = "Extra";
            kind = mftInteger;
        }
        if (i == 2) kind = mftString; // F written as text
    };
    w.OnStoreFieldValue = [](TMBackup*, const std::string&, TMCustomDataSet*, int i, TMFieldType&,
                             bool& isNull, std::string&, std::int32_t& iv, double&, mextended&, TDateTime&) {
        if (i == 5) {
            isNull = false;
            iv = 77;
        }
    };
    // A reversible coding that needs one more byte than the data.
    auto code = [](TMBackup*, TMBackupCodeMode mode, std::uint8_t* dest, int& destSize,
                   const std::uint8_t* src, int srcSize) {
        if (mode == mbcmGetSize) {
            destSize = srcSize + 1;
            return;
        }
        if (mode == mbcmEncode) {
            dest[0] = 0xAA;
            for (int i = 0; i < srcSize; ++i) dest[i + 1] = src[i] ^ 0x5A;
            destSize = srcSize + 1;
        } else {
            for (int i = 1; i < srcSize; ++i) dest[i - 1] = src[i] ^ 0x5A;
            destSize = srcSize - 1;
        }
    };
    w.OnCodeBlock = code;
    Write({{"T", &src}}, 4096, &w);
    EXPECT_EQ(Bytes().find("Extra"), std::string::npos); // coded
    TMBackup r;
    r.OnCodeBlock = code;
    int he = 0, de = 0;
    Index(r, he, de);
    EXPECT_EQ(r.CodedSize(), 4097);
    TMDataSet back;
    ReadAll(r, "T", back);
    int expected = 0;
    for (src.First(); !src.Eof(); src.Next())
        expected += src.FieldByName("I")->IsNull() || src.FieldByName("I")->AsInteger() % 2 == 0;
    ASSERT_EQ(back.Count(), expected);
    EXPECT_EQ(back.FieldByName("F")->DataType(), mftString);
    back.Last();
    EXPECT_EQ(back.FieldByName("Extra")->AsInteger(), 77);
}

TEST_F(BackupTest, ReadBlockResumesPerDataType) {
    TMDataSet a, b2;
    FillAllKinds(a, 120);
    FillAllKinds(b2, 60);
    Write({{"A", &a}, {"B", &b2}, {"A", &a}});
    TMBackup b;
    int he = 0, de = 0;
    Index(b, he, de);
    TMDataSet ra, rb;
    int na = 0, nb = 0;
    for (;;) {
        bool gotA = b.ReadBlock("A", na, &ra, false, false);
        bool gotB = b.ReadBlock("B", nb, &rb, false, false);
        na += gotA;
        nb += gotB;
        if (!gotA && !gotB) break;
    }
    EXPECT_EQ(ra.Count(), 240);
    EXPECT_EQ(rb.Count(), 60);
    TMDataSet again; // going back to an earlier block starts the walk over
    EXPECT_TRUE(b.ReadBlock("A", 0, &again, false, false));
    EXPECT_FALSE(b.ReadBlock("A", -1, &again, false, false));
    EXPECT_FALSE(b.ReadBlock("C", 0, &again, false, false));
    EXPECT_NE(b.GetBlockIndexNodes(0), nullptr);
    EXPECT_EQ(b.GetBlockIndexNodes(b.GetBlockIndexSize()), nullptr);
}

// Damaged files: each case changes a good file of three blocks ("T", block size 4096) and tells
// what the index shows and which blocks' records are lost when every block is read with its
// errors accepted.
struct DamageCase {
    const char* name;
    std::string (*damage)(const std::string& good, std::size_t m0, std::size_t m1, std::size_t m2);
    int status; // of BeginRestore
    int blocks; // index size
    int headerErrors, dataErrors;
    int strictError; // of reading every block without accepting errors (0 none)
    int lost;        // bit b: the records of block b are lost
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class BackupDamageTest : public BackupTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(BackupDamageTest, IntactBlocksStayReadable) {
    const DamageCase& c = GetParam();
    TMDataSet src;
    FillAllKinds(src, 260);
    ASSERT_EQ(Write({{"T", &src}}, 4096), 3);
    std::string good = Bytes();
    int perBlock[3] = {};
    {
        TMBackup b;
        int he = 0, de = 0;
        Index(b, he, de);
        for (int n = 0, before = 0; n < 3; ++n) {
            TMDataSet ds;
            for (int k = 0; k <= n; ++k) b.ReadBlock("T", k, &ds, false, false);
            perBlock[n] = ds.Count() - before;
            before = ds.Count();
        }
    }
    Damage(c.damage(good, Marker(good, 0), Marker(good, 1), Marker(good, 2)), c.name);
    {
        TMBackup b;
        int he = -1, de = -1;
        ASSERT_EQ(Index(b, he, de), c.status);
        EXPECT_EQ(b.GetBlockIndexSize(), c.blocks);
        EXPECT_EQ(he, c.headerErrors);
        EXPECT_EQ(de, c.dataErrors);
        TMDataSet ds;
        EXPECT_EQ(DataErrorCode([&] { ReadAll(b, "T", ds); }), c.strictError);
        // Unreadable data closes the file; a refused block leaves it open for another try.
        EXPECT_EQ(b.GetActive(), c.strictError != 1307);
    }
    TMDataSet ds;
    for (int n = 0; n < c.blocks; ++n) {
        TMBackup one; // a fresh reader per block: unreadable data closes the file
        int he = 0, de = 0;
        Index(one, he, de);
        DataErrorCode([&] { one.ReadBlock("T", n, &ds, true, true); });
    }
    int expected = 0;
    for (int n = 0; n < 3; ++n)
        if (!(c.lost & (1 << n))) expected += perBlock[n];
    EXPECT_EQ(ds.Count(), expected);

    // Block by block in the index, with one reader: the same records, and the file stays open
    // past unreadable data.
    TMBackup b;
    int he = 0, de = 0;
    Index(b, he, de);
    TMDataSet indexed;
    int unreadable = 0;
    for (int i = 0; i < b.GetBlockIndexSize(); ++i) {
        if (!b.ReadIndexedBlock(i, &indexed)) ++unreadable;
        EXPECT_TRUE(b.GetActive()) << "block " << i;
    }
    EXPECT_FALSE(b.ReadIndexedBlock(b.GetBlockIndexSize(), &indexed));
    EXPECT_EQ(indexed.Count(), expected);
    EXPECT_TRUE(c.lost != 0 || unreadable == 0) << unreadable;
}

std::string Flip(std::string s, std::size_t at, char to) {
    s[at] = to;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BackupDamageTest,
    ::testing::Values(DamageCase{"Intact",
                                 [](const std::string& g, std::size_t, std::size_t, std::size_t) {
                                     return g;
                                 },
                                 0, 3, 0, 0, 0, 0},
                      // The first block's size now points past the end of the file.
                      DamageCase{"SizePastEnd",
                                 [](const std::string& g, std::size_t m0, std::size_t, std::size_t) {
                                     return Flip(g, m0 + 12, '9');
                                 },
                                 0, 3, 1, 1, 1305, 0},
                      // A size one digit smaller: the block is cut short and its rest is a data error.
                      DamageCase{"SizeSmaller",
                                 [](const std::string& g, std::size_t m0, std::size_t, std::size_t) {
                                     std::string s = g;
                                     std::size_t size = std::stoul(g.substr(m0 + 9, 8), nullptr, 16) - 16;
                                     char hex[9];
                                     std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(size));
                                     s.replace(m0 + 9, 8, hex);
                                     return s;
                                 },
                                 0, 3, 1, 1, 1305, 0},
                      DamageCase{"TruncatedLastBlock",
                                 [](const std::string& g, std::size_t, std::size_t, std::size_t) {
                                     return g.substr(0, g.size() - 9);
                                 },
                                 0, 3, 0, 1, 1306, 4},
                      DamageCase{"TruncatedInBlockHeader",
                                 [](const std::string& g, std::size_t, std::size_t, std::size_t m2) {
                                     return g.substr(0, m2 + 12);
                                 },
                                 0, 3, 1, 1, 0, 4},
                      DamageCase{"BitFlipInData",
                                 [](const std::string& g, std::size_t, std::size_t m1, std::size_t) {
                                     return Flip(g, m1 + 60, static_cast<char>(g[m1 + 60] ^ 0x20));
                                 },
                                 0, 3, 0, 0, 1307, 2},
                      DamageCase{"BlockClaims2GB",
                                 [](const std::string& g, std::size_t, std::size_t m1, std::size_t) {
                                     std::string s = g;
                                     s.replace(m1 + 9, 8, "7FFFFFFF");
                                     return s;
                                 },
                                 0, 3, 1, 1, 1305, 0},
                      DamageCase{"ChecksumLabelDamaged",
                                 [](const std::string& g, std::size_t, std::size_t, std::size_t) {
                                     std::string s = g;
                                     s[s.find("Checksum:") + 3] = 'X';
                                     return s;
                                 },
                                 1, 3, 0, 0, 0, 0},
                      DamageCase{"HeaderBlockSizeDigit",
                                 [](const std::string& g, std::size_t, std::size_t, std::size_t) {
                                     std::string s = g;
                                     s.replace(s.find("Block size: 4096"), 16, "Block size: 0096");
                                     return s;
                                 },
                                 1, 3, 0, 0, 0, 0},
                      DamageCase{"HeaderBlockSizeHuge",
                                 [](const std::string& g, std::size_t, std::size_t, std::size_t) {
                                     std::string s = g;
                                     s.replace(s.find("Block size: 4096"), 16, "Block size: 999999999");
                                     return s;
                                 },
                                 1, 3, 0, 0, 0, 0},
                      DamageCase{"MarkerLostLineEnd",
                                 [](const std::string& g, std::size_t, std::size_t m1, std::size_t m2) {
                                     // The second block's header runs on to the third block.
                                     std::string s = g;
                                     s.erase(m1 + 1, m2 - m1 - 1);
                                     return s;
                                 },
                                 0, 3, 1, 1, 0, 2}));

// Blocks built by hand: data that decodes and checks right but holds bad content.
class BackupContentTest : public BackupTest {
protected:
    // A file with one block of the given plain content.
    void Block(const std::string& data, const std::string& name, const std::string& blockSize = "1024") {
        std::uint8_t sum = 0;
        std::string escaped;
        for (char ch : data) {
            sum ^= static_cast<std::uint8_t>(ch);
            if (static_cast<unsigned char>(ch) <= 2) {
                escaped += '\x02';
                escaped += static_cast<char>('0' + ch);
            } else {
                escaped += ch;
            }
        }
        Raw(escaped, sum, name, blockSize);
    }
    void Raw(const std::string& escaped, std::uint8_t sum, const std::string& name,
             const std::string& blockSize = "1024") {
        char head[64];
        std::snprintf(head, sizeof head, "\x01%08X%08X%02XT", 0u, static_cast<unsigned>(escaped.size()), sum);
        std::string line = head;
        std::uint8_t ls = 0;
        for (char ch : line) ls ^= static_cast<std::uint8_t>(ch);
        std::snprintf(head, sizeof head, "%02X\r\n", ls);
        Damage("DI5DATA_BACKUP_FILE\r\nBlock size: " + blockSize + "\r\nChecksum: 00\r\n" + line + head +
                   escaped,
               name);
    }
    // Reads block 0 and answers the error code (0 none) and the records.
    int Read(TMDataSet& ds) {
        TMBackup b;
        int he = 0, de = 0;
        Index(b, he, de);
        return DataErrorCode([&] { b.ReadBlock("T", 0, &ds, false, false); });
    }
};

TEST_F(BackupContentTest, BadContentGivesErrorsNotCrashes) {
    struct Case {
        const char* name;
        std::string data;
        int error;
        int records;
    };
    const Case cases[] = {
        {"NoFields", "\r\nabc\r\n", 0, 0},
        {"MoreValuesThanDefinitions", "SA\r\nx\r\ny\x04z\r\nw\r\n", 0, 1},
        {"BadKindLetter", "QA\r\nx\r\n", 1307, 0},
        {"BadFieldName", "S1A\r\nx\r\n", 333, 0},
        {"DuplicateNames", "SA\x04Sa\r\nx\x04y\r\n", 334, 0},
        {"BadDate", "DA\r\n2024\r\n", 1307, 0},
        {"OnlyDefinitions", "SA\x04IB", 0, 0},
    };
    for (const Case& c : cases) {
        Block(c.data, c.name);
        TMDataSet ds;
        EXPECT_EQ(Read(ds), c.error) << c.name;
        EXPECT_EQ(ds.Count(), c.records) << c.name;
    }
    // An escape at the very end, and an escape of an unknown byte.
    for (const char* bad : {"SA\r\nx\x02", "SA\r\nx\x02"
                                           "7"}) {
        Raw(bad, 0, "BadEscape");
        TMDataSet ds;
        EXPECT_EQ(Read(ds), 1307);
    }
}

// Whatever block size the header names, damaged or far beyond the file's size, an intact block of
// any size reads whole: the reader's buffers follow the block, not the header.
TEST_F(BackupContentTest, IntactBlockReadsWhateverTheHeaderBlockSize) {
    const char* headerSizes[] = {"1024", "0096", "4096", "1048576", "999999999"};
    for (int values : {1, 150, 200, 400, 3000}) {
        std::string data = "SA\r\n";
        for (int i = 0; i < values; ++i) data += "w" + std::to_string(i) + "\r\n";
        for (const char* size : headerSizes) {
            const std::string name = std::to_string(values) + " values, block size " + size;
            Block(data, "Sized", size);
            TMDataSet ds;
            EXPECT_EQ(Read(ds), 0) << name << " (" << data.size() << " bytes)";
            ASSERT_EQ(ds.Count(), values) << name;
            ds.Last();
            EXPECT_EQ(ds.FieldByName("A")->AsString(), "w" + std::to_string(values - 1)) << name;
        }
    }
}

TEST_F(BackupContentTest, BlockLargerThanTheHeaderSaysIsStillRead) {
    std::string data = "SA\r\n";
    for (int i = 0; i < 400; ++i) data += "value" + std::to_string(i) + "\r\n";
    Block(data, "LargeBlock");
    TMDataSet ds;
    EXPECT_EQ(Read(ds), 0);
    EXPECT_EQ(ds.Count(), 400);
}

// A damaged block size in the header never hides an intact block: whatever size it says, each
// block reads on a fresh restore, and all of them read in order and in reverse.
TEST_F(BackupTest, HeaderBlockSizeNeverHidesAnIntactBlock) {
    // One block per data type, of about 1300, 3000 and 7000 bytes.
    const int lengths[] = {1300, 3000, 7000};
    constexpr int kBlocks = 3;
    std::vector<std::unique_ptr<TMDataSet>> sets;
    std::vector<std::pair<std::string, TMCustomDataSet*>> blocks;
    for (int k = 0; k < kBlocks; ++k) {
        sets.push_back(std::make_unique<TMDataSet>());
        AddFields(*sets.back(), {{"A", mftString}});
        sets.back()->Open();
        sets.back()->Append();
        sets.back()->FieldByName("A")->SetAsString(std::string(static_cast<std::size_t>(lengths[k]), 'x'));
        blocks.emplace_back("T" + std::to_string(k), sets.back().get());
    }
    ASSERT_EQ(Write(blocks, 8192), kBlocks);
    const std::string good = Bytes();
    std::vector<int> sizes;
    {
        TMBackup b;
        int he = 0, de = 0;
        Index(b, he, de);
        ASSERT_EQ(b.GetBlockIndexSize(), kBlocks);
        for (int k = 0; k < kBlocks; ++k) sizes.push_back(b.GetBlockIndexNodes(k)->DataSize);
    }
    std::vector<std::string> headerSizes{"0", "-5", "abc", "1024", "999999999"};
    for (int size : sizes)
        for (int near : {size / 2 - 1, size / 2, size / 2 + 1, size - 1, size, size + 1})
            headerSizes.push_back(std::to_string(near));
    const std::size_t line = good.find("Block size: 8192");
    ASSERT_NE(line, std::string::npos);
    for (const std::string& headerSize : headerSizes) {
        SCOPED_TRACE("Block size: " + headerSize);
        std::string damaged = good;
        damaged.replace(line, 16, "Block size: " + headerSize);
        Damage(damaged, "HeaderBlockSize" + headerSize);
        for (int k = 0; k < kBlocks; ++k) {
            TMBackup b;
            int he = 0, de = 0;
            Index(b, he, de);
            TMDataSet ds;
            EXPECT_EQ(DataErrorCode([&] { b.ReadBlock("T" + std::to_string(k), 0, &ds, false, false); }), 0)
                << "block " << k << " read first";
            EXPECT_EQ(ds.Count(), 1);
            if (ds.Count() == 1) {
                EXPECT_EQ(ds.FieldByName("A")->AsString().size(), static_cast<std::size_t>(lengths[k]));
            }
        }
        for (bool reverse : {false, true}) {
            TMBackup b;
            int he = 0, de = 0;
            Index(b, he, de);
            TMDataSet ds;
            for (int n = 0; n < kBlocks; ++n) {
                const int k = reverse ? kBlocks - 1 - n : n;
                EXPECT_EQ(DataErrorCode([&] { b.ReadBlock("T" + std::to_string(k), 0, &ds, false, false); }),
                          0)
                    << "block " << k << (reverse ? " in reverse" : " in order");
            }
            EXPECT_EQ(ds.Count(), kBlocks);
        }
    }
}

// Each number of a block line goes into its own member when it reads, whatever became of the
// rest of the line; the line is a header error all the same.
TEST_F(BackupTest, BlockLineNumbersAreReadOneByOne) {
    TMDataSet src;
    FillAllKinds(src, 40);
    ASSERT_EQ(Write({{"Towary", &src}, {"Inne", &src}}, 16384), 2);
    const std::string good = Bytes();
    const std::size_t marker = Marker(good, 0);
    const std::size_t lineEnd = good.find("\r\n", marker);
    TMBackupIndexNode intact;
    {
        TMBackup b;
        int he = 0, de = 0;
        Index(b, he, de);
        intact = *b.GetBlockIndexNodes(0);
        ASSERT_FALSE(intact.HeaderError);
    }
    struct Case {
        std::string name;
        std::string line;                     // the damaged line, marker to line end
        bool blockNo, dataSize, dataChecksum; // which of the three still read
    };
    const std::string line = good.substr(marker, lineEnd - marker);
    std::vector<Case> cases;
    // An unreadable character at each position after the marker: block number at 1-8, data size
    // at 9-16, data checksum at 17-18; the data type and the line checksum follow.
    for (std::size_t at = 1; at < line.size(); ++at) {
        std::string damaged = line;
        damaged[at] = 'G';
        cases.push_back(
            {"DamagedAt" + std::to_string(at), damaged, at > 8, at < 9 || at > 16, at < 17 || at > 18});
    }
    cases.push_back({"CutAfterSize", line.substr(0, 17), true, true, false});
    cases.push_back({"CutAfterDataChecksum", line.substr(0, 19), true, true, true});
    cases.push_back({"CutInsideSize", line.substr(0, 12), true, false, false});
    cases.push_back({"CutAfterMarker", line.substr(0, 1), false, false, false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string damaged = good;
        damaged.replace(marker, line.size(), c.line);
        Damage(damaged, "BlockLine" + c.name);
        TMBackup b;
        int he = 0, de = 0;
        Index(b, he, de);
        ASSERT_EQ(b.GetBlockIndexSize(), 2);
        const TMBackupIndexNode& node = *b.GetBlockIndexNodes(0);
        EXPECT_TRUE(node.HeaderError);
        EXPECT_EQ(node.BlockNo, c.blockNo ? intact.BlockNo : -1);
        EXPECT_EQ(node.DataChecksum, c.dataChecksum ? intact.DataChecksum : 0);
        // A size that reads points at the next block, so the data is whole.
        EXPECT_EQ(node.DataError, !c.dataSize);
        EXPECT_EQ(node.DataSize, intact.DataSize);
        EXPECT_FALSE(b.GetBlockIndexNodes(1)->HeaderError);
        // With only its line checksum damaged, the block reads when header errors are accepted.
        if (c.line.size() == line.size() && c.line.find('G') + 2 >= line.size()) {
            TMDataSet ds;
            EXPECT_EQ(DataErrorCode([&] { b.ReadBlock("Towary", 0, &ds, true, true); }), 0);
            EXPECT_EQ(ds.Count(), 40);
        }
    }
}

} // namespace

namespace {

// Significant digits of a number text: from the first non-zero digit to the last.
int SignificantDigits(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits += c;
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 0;
    return static_cast<int>(digits.find_last_not_of('0') - first + 1);
}

// The text with one unit added in its last decimal place ("0.19" gives "0.20", "-9.9" "-10.0").
std::string NextUp(std::string text) {
    std::size_t i = text.size();
    while (i-- > 0) {
        if (text[i] == '.' || text[i] == '-') continue;
        if (text[i] != '9') {
            ++text[i];
            return text;
        }
        text[i] = '0';
    }
    const std::size_t at = !text.empty() && text[0] == '-' ? 1 : 0;
    return text.insert(at, "1");
}

// The nearest double to a plain decimal text, as the standard library reads it.
double Parsed(const std::string& text) {
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

template <typename T> T ReadBack(const std::string& text) {
    if constexpr (std::is_same_v<T, double>)
        return TfTools().FromDBField(text).Value();
    else
        return TxfTools().FromDBField(text).Value();
}

// A stored number: the database form with 12 decimals where that is short and reads back to the
// value, else the shortest plain text that does, or the exponent form where that one is long.
template <typename T> void ExpectStoredForm(const std::string& written, T value) {
    SCOPED_TRACE(written);
    if (value == 0 && std::signbit(value)) {
        EXPECT_EQ(written, "-0"); // the sign of a zero is kept
        return;
    }
    std::string database;
    if constexpr (std::is_same_v<T, double>)
        database = TfTools(value).ToDBField(0, 12);
    else
        database = TxfTools(value).ToDBField(0, 12);
    if (database.size() <= exact_decimal::kLongestPlain && ReadBack<T>(database) == value) {
        EXPECT_EQ(written, database);
        return;
    }
    std::string plain;
    exact_decimal::AppendShortest(plain, value);
    if (plain.size() > exact_decimal::kLongestPlain) {
        // Long plain texts give way to the exponent form.
        std::string compact;
        exact_decimal::AppendCompact(compact, value);
        EXPECT_EQ(written, compact);
        EXPECT_NE(written.find('e'), std::string::npos);
        return;
    }
    EXPECT_EQ(ReadBack<T>(written), value);
    EXPECT_EQ(written.find_first_not_of("-0123456789."), std::string::npos);
    EXPECT_LE(SignificantDigits(written), (std::is_same_v<T, double> ? 17 : 21));
    const std::size_t point = written.find('.');
    if (point == std::string::npos) return;
    // One decimal fewer, rounded either way, no longer reads back.
    std::string shorter = written.substr(0, written.size() - 1);
    if (shorter.back() == '.') shorter.pop_back();
    EXPECT_NE(ReadBack<T>(shorter), value) << shorter;
    EXPECT_NE(ReadBack<T>(NextUp(shorter)), value) << NextUp(shorter);
}

// The record lines of a one-block file, each split at its value separators.
std::vector<std::vector<std::string>> RecordValues(const std::string& bytes) {
    std::vector<std::vector<std::string>> records;
    std::size_t at = bytes.find("\r\n", bytes.find('\x01')) + 2; // past the block line
    at = bytes.find("\r\n", at) + 2;                             // past the definitions
    while (at < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", at);
        std::vector<std::string> values;
        std::size_t from = at;
        for (std::size_t sep; (sep = bytes.find('\x04', from)) < end; from = sep + 1)
            values.push_back(bytes.substr(from, sep - from));
        values.push_back(bytes.substr(from, end - from));
        records.push_back(values);
        at = end + 2;
    }
    return records;
}

// Numbers are written in the database form wherever that reads back exactly, so files of ordinary
// values keep their bytes; the others in the shortest text that reads back.
TEST_F(BackupTest, NumbersAreWrittenInTheDatabaseForm) {
    std::vector<double> values{0.1,
                               1.0 / 3,
                               -2.5,
                               1e-13,
                               -1e-13,
                               123456.789012345,
                               0.000122070312 + 5e-13,
                               9e6 + 0.25,
                               1e18,
                               -0.0,
                               0.0001220703125,
                               2.675,
                               1e300,
                               4503599627370497.0};
    std::mt19937_64 g(7);
    for (int i = 0; i < 300; ++i)
        values.push_back(std::ldexp(static_cast<double>(g() % 100000000) - 5e7, -static_cast<int>(g() % 40)));
    TMDataSet src;
    AddFields(src, {{"F", mftFloat}, {"X", mftExtended}});
    src.Open();
    for (double v : values) {
        src.Append();
        src.FieldByName("F")->SetAsFloat(v);
        src.FieldByName("X")->SetAsExtended(v / 3.0L);
    }
    Write({{"T", &src}}, 65536);
    const auto records = RecordValues(Bytes());
    ASSERT_EQ(records.size(), values.size());
    for (std::size_t r = 0; r < values.size(); ++r) {
        ASSERT_EQ(records[r].size(), 2u);
        ExpectStoredForm(records[r][0], values[r]);
        ExpectStoredForm(records[r][1], values[r] / 3.0L);
    }
}

// The same value to the last bit: a zero's sign counts, a NaN equals a NaN.
template <typename T> bool SameBits(T a, T b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

// Values of both kinds through a backup and back, compared bit for bit.
class BackupNumberTest : public BackupTest {
protected:
    void RoundTrip(const std::vector<double>& floats, const std::vector<long double>& extendeds,
                   int blockSize = 1048576) {
        TMDataSet src;
        AddFields(src, {{"F", mftFloat}, {"X", mftExtended}});
        src.Open();
        for (std::size_t i = 0; i < floats.size(); ++i) {
            src.Append();
            src.FieldByName("F")->SetAsFloat(floats[i]);
            src.FieldByName("X")->SetAsExtended(extendeds[i]);
        }
        Write({{"T", &src}}, blockSize);
        TMBackup b;
        int he = 0, de = 0;
        Index(b, he, de);
        TMDataSet back;
        ReadAll(b, "T", back);
        ASSERT_EQ(back.Count(), static_cast<int>(floats.size()));
        std::size_t i = 0;
        for (back.First(); !back.Eof(); back.Next(), ++i) {
            const double f = back.FieldByName("F")->AsFloat();
            const long double x = back.FieldByName("X")->AsExtended();
            EXPECT_TRUE(SameBits(f, floats[i])) << std::hexfloat << floats[i] << " came back as " << f;
            EXPECT_TRUE(SameBits(x, extendeds[i])) << std::hexfloat << extendeds[i] << " came back as " << x;
        }
    }
};

TEST_F(BackupNumberTest, TableOfValuesComesBackBitForBit) {
    using D = std::numeric_limits<double>;
    using X = std::numeric_limits<long double>;
    const std::vector<double> floats{12.34,
                                     -0.01,
                                     19.99,
                                     1234567.89,
                                     0.001,
                                     2.5,
                                     0.1,
                                     1.0 / 3,
                                     -3079.34163225386,
                                     1e15 + 0.3,
                                     9007199254740993.0,
                                     D::max(),
                                     -D::max(),
                                     D::min(),
                                     -D::min(),
                                     D::denorm_min(),
                                     -D::denorm_min(),
                                     D::min() / 3,
                                     D::epsilon(),
                                     0.0,
                                     -0.0};
    const std::vector<long double> extendeds{12.34L,
                                             -0.01L,
                                             19.99L,
                                             1234567.89L,
                                             0.001L,
                                             2.5L,
                                             0.1L,
                                             1.0L / 3,
                                             -3079.34163225386L,
                                             1e15L + 0.3L,
                                             18446744073709551617.0L,
                                             X::max(),
                                             -X::max(),
                                             X::min(),
                                             -X::min(),
                                             X::denorm_min(),
                                             -X::denorm_min(),
                                             X::min() / 3,
                                             X::epsilon(),
                                             0.0L,
                                             -0.0L};
    RoundTrip(floats, extendeds);
    // Each of them fits beside the others in the smallest block.
    RoundTrip(floats, extendeds, 1024);
}

// The seed comes from VX_TEST_SEED when set, so that a failure can be repeated.
std::uint64_t TestSeed() {
    if (const char* s = std::getenv("VX_TEST_SEED")) return std::strtoull(s, nullptr, 10);
    return (static_cast<std::uint64_t>(std::random_device()()) << 32) ^ std::random_device()();
}

// Any finite value: random bits, so every magnitude from the subnormals up and both signs.
double RandomDouble(std::mt19937_64& g) {
    for (;;) {
        const std::uint64_t bits = g();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v)) return v;
    }
}

long double RandomExtended(std::mt19937_64& g) {
    for (;;) {
        std::uint64_t mantissa = g();
        const std::uint16_t signAndExponent = static_cast<std::uint16_t>(g());
        // The explicit integer bit is set exactly for normal values (exponent above 0).
        if (signAndExponent & 0x7FFF)
            mantissa |= 1ULL << 63;
        else
            mantissa &= ~(1ULL << 63);
        unsigned char raw[sizeof(long double)] = {};
        std::memcpy(raw, &mantissa, 8);
        std::memcpy(raw + 8, &signAndExponent, 2);
        long double v;
        std::memcpy(&v, raw, sizeof v);
        if (std::isfinite(v)) return v;
    }
}

TEST_F(BackupNumberTest, RandomValuesOfEveryMagnitudeComeBackBitForBit) {
    const std::uint64_t seed = TestSeed();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (VX_TEST_SEED repeats it)");
    std::mt19937_64 g(seed);
    std::vector<double> floats;
    std::vector<long double> extendeds;
    for (int i = 0; i < 1000; ++i) {
        floats.push_back(RandomDouble(g));
        extendeds.push_back(RandomExtended(g));
    }
    // Amounts and quantities as a shop keeps them: a few decimals, read from their text.
    for (int i = 0; i < 1500; ++i) {
        const std::int64_t units = static_cast<std::int64_t>(g() % 2000000000) - 1000000000;
        const int decimals = static_cast<int>(g() % 4);
        std::string text = std::to_string(units);
        if (decimals > 0) {
            const std::size_t digits = text.size() - (units < 0 ? 1 : 0);
            if (digits <= static_cast<std::size_t>(decimals))
                text.insert(text.size() - digits, std::string(decimals - digits + 1, '0'));
            text.insert(text.size() - static_cast<std::size_t>(decimals), ".");
        }
        floats.push_back(Parsed(text));
        extendeds.push_back(ReadBack<long double>(text));
    }
    RoundTrip(floats, extendeds);
    RoundTrip(floats, extendeds, 1024);
}

// Prices written with two decimals read as the nearest double, keep their bytes, and come back as
// they went in.
TEST_F(BackupNumberTest, TwoDecimalPricesKeepTheirText) {
    const std::uint64_t seed = TestSeed();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (VX_TEST_SEED repeats it)");
    std::mt19937_64 g(seed);
    std::vector<std::string> texts, extendedTexts;
    std::vector<double> floats;
    std::vector<long double> extendeds;
    TMDataSet src;
    AddFields(src, {{"F", mftFloat}, {"X", mftExtended}});
    src.Open();
    for (int i = 0; i < 3000; ++i) {
        const unsigned cents = static_cast<unsigned>(g() % 10000000);
        char text[32];
        std::snprintf(text, sizeof text, "%u.%02u", cents / 100, cents % 100);
        const double price = Parsed(text);
        EXPECT_EQ(ReadBack<double>(text), price) << text;
        floats.push_back(price);
        extendeds.push_back(ReadBack<long double>(text));
        texts.push_back(TfTools(price).ToDBField(0, 12));
        extendedTexts.push_back(TxfTools(extendeds.back()).ToDBField(0, 12));
        src.Append();
        src.FieldByName("F")->SetAsFloat(floats.back());
        src.FieldByName("X")->SetAsExtended(extendeds.back());
    }
    Write({{"T", &src}}, 1048576);
    const auto records = RecordValues(Bytes());
    ASSERT_EQ(records.size(), texts.size());
    for (std::size_t r = 0; r < texts.size(); ++r) {
        EXPECT_EQ(records[r][0], texts[r]);
        EXPECT_EQ(records[r][1], extendedTexts[r]);
    }
    RoundTrip(floats, extendeds);
}

// An infinity or NaN is refused with the field's conversion error, before anything of its block
// is written: the file holds what it held before.
TEST_F(BackupNumberTest, InfinityAndNaNAreRefusedNamingTheField) {
    struct Case {
        TMFieldType kind;
        long double value;
        int code;
        const char* field;
    };
    const Case cases[] = {
        {mftFloat, HUGE_VALL, 309, "Cena"},
        {mftFloat, -HUGE_VALL, 309, "Cena"},
        {mftFloat, std::numeric_limits<long double>::quiet_NaN(), 309, "Cena"},
        {mftExtended, HUGE_VALL, 313, "Ilosc"},
        {mftExtended, -std::numeric_limits<long double>::quiet_NaN(), 313, "Ilosc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field + std::string(" ") + std::to_string(static_cast<double>(c.value)));
        TMDataSet ok, bad;
        for (TMDataSet* ds : {&ok, &bad}) {
            AddFields(*ds, {{"Cena", mftFloat}, {"Ilosc", mftExtended}});
            ds->Open();
            ds->Append();
            ds->FieldByName("Cena")->SetAsFloat(1.5);
            ds->FieldByName("Ilosc")->SetAsExtended(2.5L);
        }
        bad.Append();
        if (c.kind == mftFloat)
            bad.FieldByName("Cena")->SetAsFloat(static_cast<double>(c.value));
        else
            bad.FieldByName("Ilosc")->SetAsExtended(c.value);
        TMBackup b;
        b.SetPath(path);
        TMBackupHeader h;
        h.BlockSize = 1024;
        b.BeginBackup(h);
        ok.First();
        ASSERT_TRUE(b.WriteBlock("T", &ok));
        const std::string before = Bytes();
        bad.First();
        std::string detail;
        EXPECT_EQ(DataErrorCode([&] { b.WriteBlock("T", &bad); }, &detail), c.code);
        EXPECT_EQ(detail, c.field);
        EXPECT_FALSE(b.GetActive());
        EXPECT_EQ(Bytes(), before);
    }
}

} // namespace
