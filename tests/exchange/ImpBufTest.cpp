/*
 * Fills the sales import buffer and checks what it writes, byte for byte: goods rows, operator
 * parameters, hourly, currency and financial totals, cash state, flags and appended receipt
 * blocks. Each test builds a fresh KSImpBuf and adds through its Add methods. It then reads the
 * getters or saves through Saved, which writes into a temporary directory and returns the file
 * text. The receipt test shows that a save hands out the stored receipts only once. The pacing
 * test swaps the platform sleep for a counter and puts it back afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/DateTimeUtils.h"
#include "base/Exception.h"
#include "exchange/KSImpBuf.h"
#include "platform/Cp1250.h"
#include "platform/System.h"
#include "support/TempDir.h"

namespace {

using testing_support::TempDir;

// A whole day with no time part; in the files it appears as a 17-digit stamp ending in nine zeros.
const double kDay = EncodeDate(2026, 3, 9);

// Every call uses a new temporary directory, so earlier saves cannot leak in. The check on names
// that start with the target plus .tmp requires a save to leave no such file behind.
std::string Saved(KSImpBuf& buf, bool strip) {
    TempDir dir;
    buf.Save(dir.File("sprzedaz.imp"), strip);
    EXPECT_EQ(dir.NamesStartingWith("sprzedaz.imp.tmp"), std::vector<std::string>{});
    return dir.Read("sprzedaz.imp");
}

// Everything a sales file holds, in its order.
TEST(KSImpBuf, WritesTheSalesFileByteForByte) {
    KSImpBuf buf;
    buf.DataSprzedazy = kDay;
    buf.IdentByBarcode = true;
    // Values and quantities are written rounded to whole numbers: 700.4 appears as 700, and the
    // quantity 1.5 on the next row appears as 2.
    buf.AddPlu("12", 2, 700.4L, eiPlu);
    // With IdentByBarcode set, eiNone puts the code into the third field. With strip on, its
    // leading zeros go, so 0059001 is written as 59001.
    buf.AddPlu("0059001", 1.5L, 300, eiNone); // kind from IdentByBarcode
    buf.AddPlu("99", 0, 500, eiPlu);          // quantity 0: left out
    buf.AddPlu("98", 1, 5, eiPlu);
    // Rows keep the order they were added in, so index 3 is the row for 98, which the file then
    // leaves out.
    buf.SetSaveFlag(3, false);
    buf.AddParameter("Zmiana", "3=4");
    buf.AddParameter("Kasjer", "Ola");
    buf.AddParameter("KASJER", ""); // removes it, whatever the case
    buf.AddGodzinowy(9, 1000, 2, 5);
    buf.AddGodzinowy(10, 0, 3, 3); // no turnover: left out
    buf.AddGodzinowy(24, 5, 1, 1); // no such hour
    // Two entries with the same code and rate become one line whose amounts add: 100 + 50 gives
    // 150.
    buf += KSWymiana{"EUR", 4, 100};
    buf += KSWymiana{"EUR", 4, 50};
    // Net, VAT and gross amounts collect per rate number into one VAT line. Rate 2 has only a
    // gross amount, so its line shows 0;0 and 7.6 rounded to 8.
    buf.AddNetTax(1, 100);
    buf.AddVatTax(1, 23);
    buf.AddBruTax(1, 123);
    buf.AddBruTax(2, 7.6L);
    buf.AddPayIn(10);
    buf.AddPayOut(2);
    // Discounts and returned containers are written without their sign: -5 gives RABATY;5 and -3
    // gives ZWROT_OPAKOWAN;3.
    buf.AddDiscount(-5, true);
    buf.AddBottlesTurned(-3);
    buf.AddBottlesSaled(4);
    buf.AddBony(1);
    buf.AddCzeki(2);
    buf.AddKarty(3);
    buf.AddInne(4);
    buf.AddKoszyk(6);
    buf.AddLiniaPar(7);
    buf.AddLinieStanuKasy("KAS_NUMER;3");
    // Before any save, with FiskZPlu off, the total matches the gross amounts added above: 123 +
    // 7.6 = 130.6.
    EXPECT_NEAR(static_cast<double>(buf.GetTotalValue()), 130.6, 1e-9);
    const std::string expected =
        "[TOWAROWE]\r\n"
        "PLU;12;;2;700\r\n"
        "PLU;;59001;2;300\r\n"
        "\r\n[OPERACJE]\r\n"
        "KASPAR;Zmiana;3 4\r\n" // an "=" inside a value is no separator
        "\r\n[RAPORT_GODZINOWY]\r\n"
        "GODZ;9;1000;2;5\r\n"
        "\r\n[RAPORT_WALUTOWY]\r\n"
        "WALUTA;EUR;4;150\r\n"
        "\r\n[FINANSOWE]\r\n"
        "VAT;1;100;23;123\r\n"
        "VAT;2;0;0;8\r\n"
        "WPLATY;10\r\nWYPLATY;2\r\nRABATY;5\r\nZWROT_OPAKOWAN;3\r\nSPRZEDAZ_OPAKOWAN;4\r\n"
        "FPLATN_BON;1\r\nFPLATN_CZEK;2\r\nFPLATN_KARTA;3\r\nFPLATN_INNE;4\r\n"
        "IL_KOSZYKOW;6\r\nIL_LINII_PAR;7\r\n"
        "\r\n[STAN_KASY]\r\nKAS_NUMER;3\r\n"
        "\r\n[FLAGI]\r\nDATA_SPRZEDAZY;20260309000000000\r\n"
        "FISK_Z_PLU;N\r\nNADPISZ_FISK;N\r\nNADPISZ_OPAK;T\r\nPODSUMUJ_OPAK;N\r\n"
        "NADPISZ_PLU;N\r\nDOKLEJ_PLU;N\r\n";
    EXPECT_EQ(Saved(buf, true), expected);

    // With FiskZPlu on, the file has no VAT lines, and saving with strip off keeps the barcode's
    // leading zeros.
    buf.FiskZPlu = true;
    std::string fisk = Saved(buf, false);
    EXPECT_EQ(fisk.find("VAT;"), std::string::npos);
    EXPECT_NE(fisk.find("PLU;;0059001;2;300\r\n"), std::string::npos);
    // The total now follows the goods rows marked for saving: 700.4 + 300 + 500 = 1500.4, leaving
    // out the unsaved row for 98.
    EXPECT_NEAR(static_cast<double>(buf.GetTotalValue()), 1500.4, 1e-9); // saved rows, quantity 0 too
}

// An identifier outside the known kinds throws while writing, and the target file keeps its
// earlier content.
TEST(KSImpBuf, ABadIdentifierFailsTheWriteAndKeepsTheOldFile) {
    TempDir dir;
    dir.Write("s.imp", "stary");
    KSImpBuf buf;
    buf.AddPlu("1", 1, 1, static_cast<e_identifier>(7));
    try {
        buf.Save(dir.File("s.imp"), false);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), std::string("KSExpBuf::WriteToFile() - nieprawidłowy ident"_pl));
    }
    EXPECT_EQ(dir.Read("s.imp"), "stary");
}

// FindRec returns the index at which a row was added, not its place in the search order.
TEST(KSImpBuf, SalesRowsStayFindableWhileAdding) {
    KSImpBuf buf;
    buf.AddToPlu("30", 1, 10, eiPlu);
    buf.AddToPlu("10", 1, 10, eiPlu);
    EXPECT_TRUE(buf.sorted);
    buf.AddPlu("20", 1, 1, eiPlu);
    buf.AddPlu("10", 2, 2, eiPlu); // an equal code goes next to its equal
    buf.AddPlu("05", 1, 1, eiPlu);
    EXPECT_EQ(buf.FindRec("20"), 2);
    EXPECT_EQ(buf.FindRec("05"), 4);
    EXPECT_EQ(buf.FindRec("30"), 0);
    int ten = buf.FindRec("10");
    EXPECT_TRUE(ten == 1 || ten == 3);
    EXPECT_EQ(buf.FindRec("15"), -1);
    // AddToPlu adds into the row with the same code, so 20 ends with quantity 1 + 2 = 3 and value
    // 1 + 5 = 6, and the count stays at five.
    buf.AddToPlu("20", 2, 5, eiPlu);
    buf.ExclAddToPlu("77", 1, 1); // no such row: ignored
    EXPECT_EQ(buf.CountPlu(), 5);
    KSImpTowRec r;
    buf.GetPlu(2, r);
    EXPECT_EQ(r.quantity, 3);
    EXPECT_EQ(r.value, 6);
    r.plu = "01";
    // Replacing a row through PutPlu clears sorted, yet FindRec still finds the new code.
    buf.PutPlu(2, r);
    EXPECT_FALSE(buf.sorted);
    EXPECT_EQ(buf.FindRec("01"), 2);
}

TEST(KSImpBuf, CashState) {
    KSImpBuf buf;
    buf.Kas_ActiveKasjerSection();
    // An active but empty cashier section still writes KAS_NUMER;0.
    buf.MakeStanKasyStr();
    EXPECT_EQ(buf.StanKasy(), "KAS_NUMER;0\r\n");
    buf.Kas_SetNumer(2);
    buf.Kas_SetNrKasjera(5);
    buf.Kas_SetNazwisko("Nowak");
    buf.Kas_SetZmstart(kDay);
    buf.Kas_SetStankasy(100);
    // Cash stock adds up and is written rounded: 100 + 50.6 = 150.6 gives 151.
    buf.Kas_AddStankasy(50.6L);
    // Receipt counts add up: 3 + 4 = 7.
    buf.Kas_AddParagonow(3);
    buf.Kas_AddParagonow(4);
    buf.Kas_SetWartStorno(9);
    // Currencies are numbered in the order they are first added, so EUR is WAL1 and USD is WAL2.
    buf.Kas_AddWaluta("EUR", 43000, 10, 1);
    buf.Kas_AddWaluta("USD", 40000, 1, 1);
    buf.Kas_AddWaluta("EUR", 0, 5, 2); // rate 0 keeps the rate, stock and balance add up
    buf.MakeStanKasyStr();
    EXPECT_EQ(buf.StanKasy(),
              "KAS_NUMER;2\r\nKAS_NR_KASJERA;5\r\nKAS_NAZWISKO;Nowak\r\n"
              "KAS_ZMSTART;20260309000000000\r\nKAS_STANKASY;151\r\nKAS_PARAGONOW;7\r\n"
              "KAS_WART_STORNO;9\r\n"
              "KAS_WAL1_NAZWA;EUR\r\nKAS_WAL1_KURS;43000\r\nKAS_WAL1_STAN;15\r\nKAS_WAL1_BILANS;3\r\n"
              "KAS_WAL2_NAZWA;USD\r\nKAS_WAL2_KURS;40000\r\nKAS_WAL2_STAN;1\r\nKAS_WAL2_BILANS;1\r\n");
    // Kas_Clear also turns the cashier section off.
    buf.Kas_Clear();
    EXPECT_FALSE(buf.Kas_IsActiveKasjerSection());
}

TEST(KSImpBuf, ReceiptLines) {
    KSImpBuf buf;
    // With eiNone and IdentByBarcode off, the code goes into the second field. A -1 writes an
    // empty field, as in the last field of this line and the ninth of the next.
    buf.AddLiniaParEx("123", 1, 2.5L, 3, "t", kDay, 4, -1, eiNone);
    buf.IdentByBarcode = true;
    buf.AddLiniaParEx("590", 1, 2, 3, "u", kDay, -1, 6, eiNone);
    EXPECT_EQ(buf.LiniePar(), "PAR;123;;1;2;3;t;20260309000000000;4;\r\n"
                              "PAR;;590;1;2;3;u;20260309000000000;;6\r\n");
    // Identifier 3 is refused with an exception.
    EXPECT_THROW(buf.AddLiniaParEx("1", 0, 0, 0, "", 0, 0, 0, static_cast<e_identifier>(3)), Exception);
    TempDir dir;
    dir.Write("par.txt", "stare linie, dluzsze niz nowe................................................");
    // The old, longer content is replaced completely, leaving no tail past the new lines.
    buf.SaveOneParag(dir.File("par.txt"));
    EXPECT_EQ(dir.Read("par.txt"), buf.LiniePar());
}

TEST(KSImpBuf, ReceiptsAreTotalledWrittenAndConsumed) {
    KSImpBuf buf;
    // With both flags set, the receipt is folded into the goods rows and totals and is also
    // written as a block of its own.
    buf.SumReceipts = true;
    buf.SaveReceipts = true;
    // The receipt and the other-operation record are passed by pointer from new and are never
    // freed in this test.
    auto* r = new SKXParagon;
    r->numer = 1;
    r->time = kDay + EncodeTime(13, 0, 0, 0);
    r->discount = -20;
    SKXPosition& a = r->AddPosition();
    // The barcode's spaces are trimmed, so the row becomes 590 with eiBarcode. The position with
    // plu 7 becomes row 7 with eiPlu.
    a.barcode = " 590 ";
    a.quantity = 2;
    a.value = 400;
    a.time = r->time;
    a.containerKind = 1;
    SKXPosition& b = r->AddPosition();
    b.plu = 7;
    b.quantity = 1;
    b.value = 100;
    b.time = r->time;
    SKXPayment& p = r->AddPayment();
    p.kind = 3;
    p.amount = 250;
    // The card total is amount × multiplier / 100: 250 × 200 / 100 = 500.
    p.multiplier = 200;
    buf.AddReceipt(r);
    auto* o = new SKXOther;
    o->typOperacji = 0;
    buf.AddReceiptOtherInfo(o);
    EXPECT_EQ(buf.CountPlu(), 2);
    KSImpTowRec row;
    buf.GetPlu(0, row);
    EXPECT_EQ(row.plu, "590");
    EXPECT_EQ(row.identifier, eiBarcode);
    buf.GetPlu(1, row);
    EXPECT_EQ(row.plu, "7");
    EXPECT_EQ(row.identifier, eiPlu);
    std::string file = Saved(buf, false);
    // Hour 13 holds both positions: 400 + 100 = 500.
    EXPECT_NE(file.find("GODZ;13;500;1;2\r\n"), std::string::npos);
    EXPECT_NE(file.find("RABATY;20\r\n"), std::string::npos);
    // Only the position with containerKind set counts as container sales, which gives 400.
    EXPECT_NE(file.find("SPRZEDAZ_OPAKOWAN;400\r\n"), std::string::npos);
    EXPECT_NE(file.find("FPLATN_KARTA;500\r\n"), std::string::npos);
    EXPECT_NE(file.find("DOKLEJ_PLU;N\r\n\r\n[Paragon nr 1]\r\nTRN;0;1;2;1;"), std::string::npos);
    EXPECT_NE(file.find("\n[INNA_OPER]\nOP_WPL;"), std::string::npos);
    // After a save the receipt count stays the same, but its slots are empty and a second save
    // writes no receipt block.
    EXPECT_EQ(buf.GetReceiptsCount(), 1);
    EXPECT_EQ(buf.GetReceipts(0), nullptr);
    EXPECT_EQ(buf.GetReceiptsOther(0), nullptr);
    EXPECT_EQ(Saved(buf, false).find("[Paragon"), std::string::npos);
}

std::uint32_t g_pauseMs = 0;
int g_pauses = 0;
void CountPause(std::uint32_t ms) {
    ++g_pauses;
    g_pauseMs = ms;
}

TEST(KSImpBuf, PacesTheGoodsSectionThroughThePlatformSleep) {
    KSImpBuf buf;
    for (int k = 0; k < 30000; ++k) buf.AddPlu(std::to_string(k), 1, 1, eiPlu);
    g_pauses = 0;
    // The hook is swapped back before any check, so a failing expectation cannot leave it in place
    // for later tests.
    auto previous = platform::SetSleepHook(&CountPause);
    TempDir dir;
    std::uint32_t start = platform::TickCount();
    buf.Save(dir.File("s.imp"), false);
    // Unsigned subtraction keeps the elapsed time right even if the tick counter wraps during the
    // save.
    std::uint32_t took = platform::TickCount() - start;
    platform::SetSleepHook(previous);
    // Pauses come only once the first 0.1 s has measured a batch, one of 20 ms after every batch
    // that follows: none in a quick write, some in a write of several batches.
    if (g_pauses > 0) {
        EXPECT_EQ(g_pauseMs, 20u);
    }
    if (took < 100) {
        EXPECT_EQ(g_pauses, 0);
    }
    if (took >= 300) {
        EXPECT_GT(g_pauses, 0);
    }
}

} // namespace
