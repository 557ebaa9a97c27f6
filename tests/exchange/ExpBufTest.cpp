/*
 * Tests of KSExpBuf, the export buffer. The tests cover reading export files of goods, VAT rates,
 * units, cashiers, currencies, assortments, contractors and the euro rate, the archive copy, and
 * the line reported when a read fails. They also cover writing the export result, the status
 * counters, FindRec's use of the sorted index, and matching the host's goods against codes
 * reported by the device. Each test writes its input into a TempDir, reads it with ReadFromFile or
 * fills rows with DodajRec, then checks the result through the buffer's accessors.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <typeinfo>

#include "base/Exception.h"
#include "base/Mfierror.h"
#include "data/MDataSet.h"
#include "exchange/KSExpBuf.h"
#include "platform/Cp1250.h"
#include "support/TempDir.h"

namespace {

using testing_support::TempDir;

// Builds one goods line whose second field is ten times the number. For example, Plu(2, "2",
// "usu") gives "PLU;2;20;2;Towar 2;1.00;1.00;1.00;1.00;23;1;F;0;F;F;T;0;;1;usu". The tests use the
// lower-case status "usu" as the line the reader rejects.
std::string Plu(int plu, const std::string& kod, const std::string& status, const std::string& tail = "") {
    return "PLU;" + std::to_string(plu) + ";" + std::to_string(plu * 10) + ";" + kod + ";Towar " +
           std::to_string(plu) + ";1.00;1.00;1.00;1.00;23;1;F;0;F;F;T;0;;1;" + status + tail;
}

// Returns the message of an Exception thrown by f, or "(no error)" if f returns normally.
// Exceptions of other types pass through.
std::string Message(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "(no error)";
}

TEST(KSExpBuf, ReadsEveryKindOfLine) {
    TempDir dir;
    // The file mixes a comment, a section header, a padded goods line, a goods line commented out
    // with "#", a blank line, a bare "VAT", and the unknown words "eur" and "XYZ". None of these
    // may stop the read.
    dir.Write("kasa.exp", "# komentarz\r\n[TOWARY]\r\n   " + Plu(1, "200", "DOD") + "  \r\n#" +
                              Plu(9, "9", "DOD") + "\r\n\r\n" + Plu(2, "100", "AKT") +
                              "\r\nVAT;23\r\nVAT\r\nJM;1;0;szt\r\nJM;2;3;kg\r\n"
                              "OPER;12;Kowalski;2;ID;\r\nWAL;EUR;Euro;43210;T;N\r\nASS;4;Pieczywo\r\n"
                              "KON;5;Jan;;;;;;;C1;;T;0;1;7\r\nKONA;6;Ola;;;;;;;;;F;0;0\r\n"
                              "EURO;45678\r\neur;1\r\nXYZ;1\r\n");
    KSExpBuf buf;
    // With these arguments the read leaves ARCH2.EXP beside the file, which is checked below.
    buf.ReadFromFile(dir.File("kasa.exp"), true, 2);
    ASSERT_EQ(buf.CountTowary(), 2);
    KSTowRec r;
    buf.CzytajRec(0, &r);
    EXPECT_EQ(r.plu, 1);
    EXPECT_EQ(r.nr_buf, 0);
    EXPECT_EQ(buf.IloscTowarow, 2);
    EXPECT_EQ(buf.IloscDOD, 1);
    EXPECT_EQ(buf.IloscAKT, 1);
    EXPECT_TRUE(buf.sorted);
    // FindRec answers with the row in file order, not the position in the sorted index: "100"
    // sorts first but was read second.
    EXPECT_EQ(buf.FindRec("100", 2), 1);
    EXPECT_EQ(buf.FindRec("200", 2), 0);
    // The bare "VAT" line still counts as a rate, with empty text.
    EXPECT_EQ(buf.CountStawki(), 2);
    EXPECT_EQ(buf.Stawki()[1], "");
    EXPECT_EQ(buf.CountJedn(), 2);
    EXPECT_EQ(buf.IdxJednNazwa(1), "kg");
    EXPECT_EQ(buf.IdxJednPrec(1), 3);
    EXPECT_EQ(buf.CountKasjer(), 1);
    EXPECT_EQ(buf.GetKasjer(0)->GetNazwisko(), "Kowalski");
    // The lookup by number uses the number from the OPER line and returns the same object as the
    // lookup by position. An unknown number gives nullptr, while a bad position throws (checked
    // below).
    EXPECT_EQ(buf.GetKasjerByNumer(12), buf.GetKasjer(0));
    EXPECT_EQ(buf.GetKasjerByNumer(13), nullptr);
    EXPECT_EQ(buf.CountWaluty(), 1);
    EXPECT_EQ(buf.GetWaluta(0)->GetKurs(), 43210);
    EXPECT_EQ(buf.CountAsort(), 1);
    EXPECT_EQ(buf.CountKontrahents(), 2);
    EXPECT_FALSE(buf.KontrahenciKON);
    KSKontrRec k;
    buf.CzytajRec(0, &k);
    // The KON line's tenth field is the card code, its last field the points, and "T" marks the
    // card active.
    EXPECT_EQ(k.KodKarty, "C1");
    EXPECT_EQ(k.IloscPunktow, 7);
    EXPECT_TRUE(k.KartaAktywna);
    // EURO;45678 gives 4.5678, the number divided by 10000. The later "eur;1" line does not change
    // it.
    EXPECT_NEAR(static_cast<double>(buf.KursEuro), 4.5678, 1e-12);

    // The archive beside the file: a header with the export kind, then the file's lines.
    std::string arch = dir.Read("ARCH2.EXP");
    // Only the fixed start of the header is compared, because the rest of that line is the time of
    // the read.
    EXPECT_EQ(arch.substr(0, 40), "\r\n----------- [EKSPORT WYKONANY DNIA: 20");
    EXPECT_NE(arch.find("] ------------\r\nWSZYSTKIE\r\n# komentarz\r\n"), std::string::npos);

    EXPECT_EQ(Message([&] { buf.GetKasjer(1); }), std::string("Nieprawidłowy numer kasjera"_pl));
    EXPECT_EQ(Message([&] { buf.GetWaluta(-1); }), std::string("Nieprawidłowy numer waluty"_pl));
}

TEST(KSExpBuf, AMalformedLineStopsTheReadAndKeepsEarlierRows) {
    TempDir dir;
    dir.Write("kasa.exp",
              Plu(1, "1", "DOD") + "\r\n" + Plu(2, "2", "usu") + "\r\n" + Plu(3, "3", "DOD") + "\r\n");
    KSExpBuf buf;
    // The second line's lower-case status stops the read with this message.
    EXPECT_EQ(Message([&] { buf.ReadFromFile(dir.File("kasa.exp"), true, 0); }),
              std::string("Nieprawidłowy format pliku eksportowego"_pl));
    // The row read before the bad line stays, and the third line is never reached.
    EXPECT_EQ(buf.CountTowary(), 1);
    EXPECT_THROW(buf.ReadFromFile(dir.File("brak.exp"), true, 0), Exception);
}

// A failed read says which line failed and what it held, counting lines as the file's readers
// split them; a good read, or a failure before any line, leaves no line behind.
TEST(KSExpBuf, AFailedReadNamesTheLineAndItsText) {
    const std::string bad = Plu(2, "2", "usu");
    const std::string many = [] {
        std::string s;
        for (int i = 1; i <= 20000; ++i) s += Plu(i, std::to_string(i), "DOD") + "\r\n";
        return s;
    }();
    const struct {
        const char* name;
        std::string file;
        int line;
        std::string text;
    } cases[] = {
        {"first line", bad + "\r\n" + Plu(1, "1", "DOD") + "\r\n", 1, bad},
        {"after comments and blank lines", "# x\r\n\r\n[TOWARY]\r\n\r\n" + bad + "\r\n", 5, bad},
        {"mixed line ends", Plu(1, "1", "DOD") + "\n\r" + Plu(3, "3", "DOD") + "\r" + bad + "\n", 4, bad},
        {"zero byte ends a line", Plu(1, "1", "DOD") + std::string(1, '\0') + bad, 2, bad},
        {"kept as read, spaces and all", "VAT;23\r\n  " + bad + " \t\r\n", 2, "  " + bad + " \t"},
        {"last line without its end", Plu(1, "1", "DOD") + "\r\n" + bad, 2, bad},
        {"not a number", "PLU;x1;1;;SER;1;0;0;0;1;1;F;3;F;F;F;0;;2;DOD\r\n", 1,
         "PLU;x1;1;;SER;1;0;0;0;1;1;F;3;F;F;F;0;;2;DOD"},
        {"Polish text",
         Plu(1, "1", "DOD") + "\r\nPLU;2;1;;" + std::string("ŻÓŁW"_pl) +
             ";1;0;0;0;1;1;F;3;F;F;F;0;;2;ZŁY\r\n",
         2, "PLU;2;1;;" + std::string("ŻÓŁW"_pl) + ";1;0;0;0;1;1;F;3;F;F;F;0;;2;ZŁY"},
        {"far into a long file", many + bad + "\r\n", 20001, bad},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.Write("kasa.exp", c.file);
        KSExpBuf buf;
        EXPECT_THROW(buf.ReadFromFile(dir.File("kasa.exp"), true, 0), Exception);
        EXPECT_EQ(buf.ErrorLineNumber(), c.line);
        EXPECT_EQ(buf.ErrorLineText(), c.text);
    }
}

TEST(KSExpBuf, TheNextReadForgetsTheFailedLine) {
    TempDir dir;
    dir.Write("zly.exp", Plu(1, "1", "DOD") + "\r\n" + Plu(2, "2", "usu") + "\r\n");
    dir.Write("dobry.exp", Plu(3, "3", "DOD") + "\r\n");
    KSExpBuf buf;
    // Before any read the reported line is 0.
    EXPECT_EQ(buf.ErrorLineNumber(), 0);
    EXPECT_THROW(buf.ReadFromFile(dir.File("zly.exp"), false, 0), Exception);
    EXPECT_EQ(buf.ErrorLineNumber(), 2);
    buf.ReadFromFile(dir.File("dobry.exp"), false, 0);
    EXPECT_EQ(buf.ErrorLineNumber(), 0);
    EXPECT_EQ(buf.ErrorLineText(), "");
    EXPECT_THROW(buf.ReadFromFile(dir.File("zly.exp"), false, 0), Exception);
    EXPECT_EQ(buf.ErrorLineNumber(), 2);
    // A missing file also clears what the earlier failure reported.
    EXPECT_THROW(buf.ReadFromFile(dir.File("brak.exp"), false, 0), Exception); // no line was read
    EXPECT_EQ(buf.ErrorLineNumber(), 0);
    EXPECT_EQ(buf.ErrorLineText(), "");
}

// Every field of a goods record as one text, amounts to the last bit.
std::string AllFields(const KSTowRec& r) {
    std::ostringstream out;
    // The precision is large enough that long double amounts which differ in any bit print
    // differently.
    out.precision(21);
    out << r.plu << '|' << r.koldod << '|' << r.kod << '|' << r.nazwa << '|' << r.cena << '|' << r.cena_hurt
        << '|' << r.cena_noc << '|' << r.cena_dod << '|' << r.stawka << '|' << r.jedn << '|' << r.czy_wazony
        << '|' << r.precyzja << '|' << r.wagowo_ilosciowy << '|' << r.opakowanie << '|' << r.cena_otwarta
        << '|' << r.kod_opakowania << '|' << r.plu_opakowania << '|' << r.nr_asort << '|' << r.status << '|'
        << r.opis1 << '|' << r.opis2 << '|' << r.opis3 << '|' << r.opis4 << '|' << r.PKWiU << '|' << r.SWW
        << '|' << r.TerminW << '|' << r.poziom_cen << '|' << r.ile_w_kodzie << '|' << r.fd_dod_rabat_tow
        << '|' << r.nr_buf << '|' << r.plu_rec << '|' << r.tr_ok << '|' << r.flag << '|' << r.add_rec << '|'
        << r.org_barcode << '|' << r.org_status << '|' << r.fd_nr_src_buf << '|' << r.fd_from_ecr << '|'
        << r.fd_tow_z_kontr;
    return out.str();
}

// A goods line read from a file gives the record (or the error) that KSTowRec::FromLine gives
// for the same line: the reader of whole files takes the fields without the word list.
TEST(KSExpBuf, GoodsLinesReadAsTheRecordReadsThem) {
    const std::string base = "PLU;12;7;5900001;Chleb;3.50;3.20;3.00;2.90;23;1;T;3;F;f;t;0;;4;AKT";
    // The lines cover a trailing separator, full and partial tails, extra and empty tail fields,
    // empty fields throughout, padded numbers written as 1e2, -0.5, +7 and .25, an empty flag, a
    // lower-case or missing status, a non-numeric PLU and a bare "PLU".
    const std::string lines[] = {
        base,
        base + ";",
        base + ";o1;o2;PK;SW;30;2;500;o3;o4;1.25",
        base + ";o1;o2;PK;SW;30;;;o3;o4;1.25;extra;;",
        base + ";;;;;;;;;;",
        base + ";o1",
        "PLU;;;;;;;;;;;T;;F;F;F;;;;DOD",
        "PLU; 5 ;0;0456;  spaces  ; 1e2;-0.5;+7;.25;0;0;t;0;f;f;f;X;17;0;CEN;;;;;x;y;z",
        "PLU;1;0;1;n;1;1;1;1;0;0;;0;F;F;F;0;;0;DOD",
        "PLU;1;0;1;n;1;1;1;1;0;0;T;0;F;F;F;0;;0;usu",
        "PLU;1;0;1;n;1;1;1;1;0;0;T;0;F;F;F;0;;0",
        "PLU;x;0;1;n;1;1;1;1;0;0;T;0;F;F;F;0;;0;DOD",
        "PLU",
        "PLU;",
    };
    for (const std::string& line : lines) {
        KSTowRec expected;
        std::string expectedError;
        try {
            expected.FromLine(line);
        } catch (const std::exception& e) {
            // The error is recorded as the exception's dynamic type name plus its text, so both
            // paths must throw the same type with the same message.
            expectedError = typeid(e).name() + std::string(": ") + e.what();
        }
        TempDir dir;
        dir.Write("kasa.exp", line + "\r\n");
        KSExpBuf buf;
        std::string error;
        try {
            buf.ReadFromFile(dir.File("kasa.exp"), false, 0);
        } catch (const std::exception& e) {
            error = typeid(e).name() + std::string(": ") + e.what();
        }
        EXPECT_EQ(error, expectedError) << line;
        if (!expectedError.empty()) continue;
        ASSERT_EQ(buf.CountTowary(), 1) << line;
        KSTowRec got;
        buf.CzytajRec(0, &got);
        // The buffer's record carries its row number, so that field is set to the first row's 0
        // and only the parsed fields decide the comparison.
        expected.nr_buf = 0;
        EXPECT_EQ(AllFields(got), AllFields(expected)) << line;
    }
}

// Appended goods are written straight into their cells unless a view watches the goods; either
// way every cell must hold the same, null where the other is null.
TEST(KSExpBuf, WatchedGoodsHoldTheSameCellsAndAreAnnounced) {
    TempDir dir;
    const std::string base = "PLU;12;7;5900001;Chleb;3.50;3.20;3.00;2.90;23;1;T;3;F;f;t;0;;4;AKT";
    dir.Write("kasa.exp", base + "\r\n" + base + ";o1;o2;PK;SW;30;2;500;o3;o4;1.25\r\n" +
                              "PLU; 5 ;0;0456;  spaces  ; 1e2;-0.5;+7;.25;0;0;t;0;f;f;f;X;17;0;CEN\r\n" +
                              base + ";;;;;;;;;;\r\n");
    KSTowRec extra;
    // The code starts with a byte above 127, and the 300 letters make it a long text cell.
    extra.kod = "\xA5" + std::string(300, 'z'); // a text cell larger than the pool's small cells
    // The length is given explicitly so that the zero byte and the 0xFF byte stay in the value.
    extra.plu_rec = std::string("\0\x01\xFF", 3);
    extra.cena = -12345.6789L;
    extra.status = stUSU;
    extra.tr_ok = extra.fd_from_ecr = true;

    KSExpBuf plain, watched;
    TMDataInterface view;
    int changes = 0;
    view.OnNotify = [&](TMDataInterface*, TMDataInterfaceAction action, int) {
        if (action == mdiaFieldChanged) ++changes;
    };
    // Attaching the view makes the watched buffer announce its appended cells through OnNotify,
    // which counts field changes.
    view.SetDataSet(watched.Towary());
    for (KSExpBuf* buf : {&plain, &watched}) {
        buf->ReadFromFile(dir.File("kasa.exp"), true, 2);
        KSTowRec copy = extra;
        buf->DodajRec(&copy);
    }
    const int columns = plain.Towary()->GetFieldCount();
    // With 5 rows, at least half of all their cells must have been announced.
    EXPECT_GE(changes, watched.CountTowary() * columns / 2);
    ASSERT_EQ(plain.CountTowary(), 5);
    ASSERT_EQ(watched.CountTowary(), 5);
    for (int row = 0; row < plain.CountTowary(); ++row) {
        plain.Towary()->SetPosition(row);
        watched.Towary()->SetPosition(row);
        for (int c = 0; c < columns; ++c) {
            TMField* a = plain.Towary()->Fields()->GetFields(c);
            TMField* b = watched.Towary()->Fields()->GetFields(c);
            // Nullness is compared as well as text, because a null cell and an empty one can print
            // alike.
            EXPECT_EQ(a->IsNull(), b->IsNull()) << row << " " << a->FieldName();
            EXPECT_EQ(a->AsString(), b->AsString()) << row << " " << a->FieldName();
        }
    }
    // The appended record's stUSU status must be counted the same way on both paths.
    EXPECT_EQ(plain.IloscUSU, watched.IloscUSU);
}

TEST(KSExpBuf, ExportResultListsOnlyGoodsThatReachedTheDevice) {
    TempDir dir;
    KSExpBuf buf;
    auto add = [&](int plu, const char* kod, stTow status, bool trOk, bool addRec) {
        KSTowRec r;
        r.plu = plu;
        r.koldod = plu + 100;
        r.kod = kod;
        r.org_barcode = std::string(kod) + "o";
        r.status = r.org_status = status;
        r.tr_ok = trOk;
        r.add_rec = addRec;
        buf.DodajRec(&r);
    };
    add(1, "11", stDOD, true, false);
    add(2, "22", stUSU, true, false);
    add(3, "33", stAKT, false, false); // not sent
    add(4, "44", stCEN, true, true);   // added record
    add(0, "55", stDOD, true, false);  // no PLU number
    add(6, "66", stNONE, true, false); // nothing to do
    add(7, "77", stCEN, true, false);
    // The old content must be replaced, not appended to.
    dir.Write("wynik.exp", "stary");
    buf.ZapiszWynikEksp(dir.File("wynik.exp"));
    // Only rows 1, 2 and 7 are written, each as plu, koldod, the original barcode and the status
    // in capitals. Row 3 was not sent, row 4 is an added record, row 5 has PLU 0 and row 6 has
    // nothing to do.
    EXPECT_EQ(dir.Read("wynik.exp"), "PLU;1;101;11o;DOD\r\nPLU;2;102;22o;USU\r\nPLU;7;107;77o;CEN\r\n");
    EXPECT_EQ(buf.IloscWynik, 3);
    // The result is written through a temporary file that must not remain afterwards.
    EXPECT_EQ(dir.NamesStartingWith("wynik.exp.tmp"), std::vector<std::string>{});

    // A result that cannot be put in place (the target is a folder) is a file error with the
    // system's reason, and leaves nothing behind.
    std::filesystem::create_directory(dir.Path() / "folder.exp");
    try {
        buf.ZapiszWynikEksp(dir.File("folder.exp"));
        ADD_FAILURE() << "no error";
    } catch (const EMFileError& e) {
        // The file error carries code 109, and its inner cause is the system error from the call
        // that moves the result into place.
        EXPECT_EQ(e.Code(), 109);
        auto* cause = dynamic_cast<const EMWin32LastError*>(e.Inner.get());
        ASSERT_NE(cause, nullptr) << "the cause is not the system error";
#ifdef _WIN32
        EXPECT_EQ(cause->ApiName(), "MoveFileEx");
#else
        EXPECT_EQ(cause->ApiName(), "rename");
#endif
        EXPECT_NE(cause->Code(), 0);
    }
    EXPECT_EQ(dir.NamesStartingWith("folder.exp.tmp"), std::vector<std::string>{});
}

TEST(KSExpBuf, GoodsRowsAndCounters) {
    KSExpBuf buf;
    KSTowRec r;
    r.kod = "1";
    r.status = stDOD;
    r.opakowanie = true;
    r.plu_rec = "ABCDEF";
    buf.DodajRec(&r);
    EXPECT_EQ(buf.IloscOpakowan, 1);
    r.status = stUSU;
    // Rewriting a row moves its status between counters, here from DOD to USU.
    buf.ZapiszRec(0, &r);
    EXPECT_EQ(buf.IloscDOD, 0);
    EXPECT_EQ(buf.IloscUSU, 1);
    buf.UstawStatus(0, stAKT);
    EXPECT_EQ(buf.IloscUSU, 1); // counters are not touched
    // PrzeliczTowary recounts every counter from the rows' current statuses.
    buf.PrzeliczTowary();
    EXPECT_EQ(buf.IloscUSU, 0);
    EXPECT_EQ(buf.IloscAKT, 1);
    char bytes[4] = {'.', '.', '.', '.'};
    // At most the given count of bytes is copied and no terminator is added, so the fourth byte
    // keeps its '.'.
    EXPECT_EQ(buf.CzytajPluRec(0, bytes, 3), 3);
    EXPECT_EQ(std::string(bytes, 4), "ABC.");
    EXPECT_EQ(buf.CzytajAnsiPluRec(0), "ABCDEF");
    EXPECT_THROW(buf.CzytajPluRec(1, bytes, 4), Exception);
    EXPECT_THROW(buf.CzytajRec(-1, &r), Exception);
    buf.SetTrOk(0, true);
    EXPECT_TRUE(buf.TrOk(0));
    buf.ResetTrOk(false);
    EXPECT_FALSE(buf.TrOk(0));
}

TEST(KSExpBuf, FindRecKeepsToTheIndexedRows) {
    KSExpBuf buf;
    for (const char* kod : {"30", "10", "20"}) {
        KSTowRec r;
        r.kod = kod;
        buf.DodajRec(&r);
    }
    // A count of 0 finds nothing and does not sort the index.
    EXPECT_EQ(buf.FindRec("10", 0), -1);
    EXPECT_FALSE(buf.sorted);
    // A count of 3 sorts the index. "10" is found at file row 1.
    EXPECT_EQ(buf.FindRec("10", 3), 1);
    KSTowRec late;
    late.kod = "05";
    buf.DodajRec(&late);
    // A count above the indexed rows is clamped; the late row is not in the index.
    EXPECT_EQ(buf.FindRec("05", 4), -1);
    // The count of 1000 is clamped to the three indexed rows, and "30" is still found at its file
    // row 0.
    EXPECT_EQ(buf.FindRec("30", 1000), 0);
}

// A device that keeps its own record per goods and deletes what the host no longer lists.
class DeletingDevice : public KSExpBuf {
public:
    // Stores the device's text for a code in the record's plu_rec.
    void DodInfo2TowRec(const std::string& dodinfo, KSTowRec* rec) override { rec->plu_rec = dodinfo; }
    // Marks a code for deletion from the device when the host's status is stUSU.
    bool CheckIfDeletePLU(KSTowRec& host, KSTowRec&) override { return host.status == stUSU; }
};

TEST(KSExpBuf, ComparePLUSets) {
    struct Host {
        const char* kod;
        stTow status;
        stTow after;
    } hosts[] = {
        {"100", stDOD, stAKT},  // both hold it: update
        {"200", stCEN, stAKT},  // both hold it
        {"300", stAKT, stDOD},  // only the host: add
        {"400", stCEN, stDOD},  // only the host
        {"500", stUSU, stNONE}, // only the host and deleted: nothing to do
        {"0456", stAKT, stAKT}, // leading zeros on the host's side match the device's code
        {"600", stUSU, stUSU},  // both hold it, to be deleted
    };
    for (bool strip : {true, false}) {
        DeletingDevice buf;
        for (const Host& h : hosts) {
            KSTowRec r;
            r.kod = h.kod;
            r.status = h.status;
            buf.DodajRec(&r);
        }
        buf.AddInPlu("100", "i100");
        // "000200" matches the host's "200", so leading zeros on the device's side are ignored
        // when matching.
        buf.AddInPlu("000200", "i200");
        buf.AddInPlu("0000", "zero"); // only zeros: skipped
        buf.AddInPlu("0456", "i456");
        buf.AddInPlu("0700", "i700"); // the device only: delete
        buf.AddInPlu("600", "i600");
        // Statuses after matching: codes both sides hold go to stAKT, host-only codes go to stDOD,
        // and a host-only deletion goes to stNONE. Device-only codes and codes to delete are
        // appended as stUSU rows.
        buf.ComparePLUSets(strip);
        for (int row = 0; row < 7; ++row) {
            EXPECT_EQ(buf.CzytajStatus(row), hosts[row].after) << hosts[row].kod;
        }
        ASSERT_EQ(buf.CountTowary(), 9);
        KSTowRec added;
        buf.CzytajRec(7, &added);
        // Stripping only changes the code stored for the appended device-only row.
        EXPECT_EQ(added.kod, strip ? "700" : "0700");
        EXPECT_EQ(added.status, stUSU);
        EXPECT_TRUE(added.fd_from_ecr);
        EXPECT_EQ(added.plu_rec, "i700");
        buf.CzytajRec(8, &added);
        // "600" is held on both sides and deleted by the host, so it is also appended with the
        // device's text.
        EXPECT_EQ(added.kod, "600");
        EXPECT_EQ(added.plu_rec, "i600");
        EXPECT_EQ(buf.IloscTowarow, 9);
        // The counts are USU 3 (600 and the two appended rows), DOD 2 (300 and 400), AKT 3 (100,
        // 200 and 0456) and one NONE, which adds up to the 9 rows.
        EXPECT_EQ(buf.IloscUSU, 3);
        EXPECT_EQ(buf.IloscDOD, 2);
        EXPECT_EQ(buf.IloscAKT, 3);
    }
}

TEST(KSExpBuf, AnalizujCancelBuforKeepsTheDeviceCodeAsReceived) {
    KSExpBuf buf;
    KSTowRec r;
    r.kod = "1";
    r.status = stCEN;
    buf.DodajRec(&r);
    buf.AddInPlu("001", "");
    buf.AddInPlu("0099", "");
    buf.AnalizujCancelBufor(false);
    // Host code "1" matches device code "001", so the stCEN row becomes stAKT.
    EXPECT_EQ(buf.CzytajStatus(0), stAKT);
    KSTowRec added;
    buf.CzytajRec(1, &added);
    // The device-only code is appended with its leading zeros kept, and with its flag set.
    EXPECT_EQ(added.kod, "0099");
    EXPECT_TRUE(added.flag);
}

TEST(KSExpBuf, UnitsAndRates) {
    TempDir dir;
    dir.Write("kasa.exp", "VAT;23\r\nVAT;8\r\nVAT;23\r\nJM;5;2;kg\r\nJM;x;;op.\r\n");
    KSExpBuf buf;
    buf.ReadFromFile(dir.File("kasa.exp"), false, 0);
    // NumerStawki gives the 1-based position of the last matching entry: 23 appears at positions 1
    // and 3, so the answer is 3.
    EXPECT_EQ(buf.NumerStawki(23), 3); // the last entry that holds the rate
    EXPECT_EQ(buf.NumerStawki(8), 2);
    EXPECT_EQ(buf.NumerStawki(5), 0); // not held: 0, not the previous answer
    EXPECT_EQ(buf.NumerStawki(8), 2);
    EXPECT_EQ(buf.NazwaJedn(5), "kg");
    // The entry whose id field is "x" answers id 1, and its empty precision reads as 0.
    EXPECT_EQ(buf.IdxJednId(1), 1);
    EXPECT_EQ(buf.IdxJednPrec(1), 0);
    EXPECT_EQ(Message([&] { buf.IdxJednId(2); }), std::string("Indeks jednostki miary poza zakresem"_pl));
    // Looking for id 6 passes "kg" and reaches the "x" entry, whose id cannot be converted.
    EXPECT_THROW(buf.NazwaJedn(6), EConvertError); // the search reaches the entry "x"

    // Clear forgets what the previous file answered.
    buf.Clear();
    dir.Write("kasa.exp", "VAT;5\r\nVAT;8\r\nJM;5;0;szt.\r\n");
    buf.ReadFromFile(dir.File("kasa.exp"), false, 0);
    EXPECT_EQ(buf.NumerStawki(8), 2);
    EXPECT_EQ(buf.NazwaJedn(5), "szt.");
    // With one unit held, an id not among them still answers with that unit's name.
    EXPECT_EQ(buf.NazwaJedn(7), "szt.");
}

} // namespace
