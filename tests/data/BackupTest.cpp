#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "DataTestSupport.h"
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

} // namespace

namespace {

// Numbers are written as the decimal tools write them for a database, whichever way the block
// writer formats them.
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
    std::string bytes = Bytes();
    std::size_t at = bytes.find("FF\x04XX\r\n");
    ASSERT_NE(at, std::string::npos);
    at += 7;
    for (double v : values) {
        std::string line =
            TfTools(v).ToDBField(0, 12) + "\x04" + TxfTools(v / 3.0L).ToDBField(0, 12) + "\r\n";
        ASSERT_EQ(bytes.compare(at, line.size(), line), 0) << v << " " << bytes.substr(at, line.size());
        at += line.size();
    }
}

} // namespace
