/*
 * Checks discount-card code formats and the codes built from them, then the conversion of customer
 * records from an export file into goods rows. TKartaRab is tested on its own through
 * SprawdzFormat and UtworzKod. KSExpBuf is filled with ReadFromFile or DodajRec before
 * UtworzTowaryZKontrahentow turns its customers into goods.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/DateTimeUtils.h"
#include "base/Exception.h"
#include "driver/LTools.h"
#include "exchange/KSExpBuf.h"
#include "exchange/TKartaRab.h"
#include "platform/Cp1250.h"
#include "support/TempDir.h"

namespace {

// Returns the refusal message, or an empty string when the format is accepted.
std::string Refusal(const std::string& format) {
    TKartaRab k;
    try {
        k.SprawdzFormat(format);
    } catch (const Exception& e) {
        return e.Message();
    }
    return "";
}

TEST(TKartaRab, FormatCheck) {
    struct Case {
        std::string format;
        std::string message;
    } cases[] = {
        {"", std::string("TKartaRab: jak mam przetwarzać karty klienta, jeśli format nie wprowadzony?"_pl)},
        {"kyY", std::string("TKartaRab: w formacie nie mogą występować równocześnie y i Y"_pl)},
        {"kmM", std::string("TKartaRab: w formacie nie mogą występować równocześnie m i M"_pl)},
        {"kdD", std::string("TKartaRab: w formacie nie mogą występować równocześnie d i D"_pl)},
        {"kkkkx",
         std::string("TKartaRab: cyfra kontrolna EAN13 (literka 'x' w formacie karty) może być tylko "
                     "na 13 miejscu, albo wcale"_pl)},
        {"kK", std::string("TKartaRab: niedopuszczalne znaki w formacie karty - używaj tylko 0-9 oraz "
                           "skymdYMDrx"_pl)},
        {"12345",
         std::string("TKartaRab: format karty musi zawierać sekcję z kodem klienta (\"kkk...\")"_pl)},
        {"29kkkkkkkkkkx", ""},
        {"srkYYMMDD", ""},
    };
    // The last accepted format puts x at position 13, the only place where it may stand.
    for (const Case& c : cases) EXPECT_EQ(Refusal(c.format), c.message) << c.format;
}

TEST(TKartaRab, BuildsCodes) {
    struct Case {
        std::string format, kodKarty;
        int poziom;
        std::string code;
    } cases[] = {
        {"kkkkyymmdd", "77", 0, "0077090305"},
        {"kkkkYYmmdd", "77", 0, "0077200305"},
        {"kkk", "123456", 0, "123"}, // a long card code keeps its leftmost characters
        {"sskkr", "9", 4, "00094"},  // the prefix is never set: zeros
        {"kk0kk", "12", 0, "12012"}, // a section appears once per run
        {"yyyyk", "5", 0, "20095"},
    };
    for (const Case& c : cases) {
        TKartaRab k;
        k.KodKarty = c.kodKarty;
        k.PoziomRabatu = c.poziom;
        k.TerminWaznosci = EncodeDate(2009, 3, 5);
        EXPECT_EQ(k.UtworzKod(c.format), c.code) << c.format;
    }
    TKartaRab k;
    k.KodKarty = "4567";
    std::string expected = "290000004567";
    // The expected code is the twelve fixed digits with the check digit set by the EAN-13 routine,
    // giving 13 characters.
    TLTools().KorygujCyfreKontrolnaEAN13(expected);
    EXPECT_EQ(k.UtworzKod("29kkkkkkkkkkx"), expected);
    EXPECT_EQ(expected.size(), 13u);
}

TEST(KSExpBuf, UtworzTowaryZKontrahentow) {
    testing_support::TempDir dir;
    dir.Write("kasa.exp", "VAT;23\r\nJM;4;0;szt\r\n"
                          "KON;15;Jan;;;;;;;77;20090305000000000;T;0;2;7\r\n"
                          "KON;16;Ola;;;;;;;5;;T;0;1;0\r\n");
    KSExpBuf buf;
    buf.ReadFromFile(dir.File("kasa.exp"), false, 0);
    std::string debug;
    // Both customers become goods. The PLU is the base plus the customer id, 1000 + 15 = 1015, and
    // the code is card 77 put through kkkkyymmdd with its expiry.
    EXPECT_EQ(buf.UtworzTowaryZKontrahentow(1000, "kkkkyymmdd", debug), 2);
    EXPECT_EQ(buf.IloscTowZKontr, 2);
    KSTowRec r;
    buf.CzytajRec(0, &r);
    EXPECT_EQ(r.kod, "0077090305");
    EXPECT_EQ(r.plu, 1015);
    EXPECT_EQ(r.nazwa, "Jan");
    EXPECT_EQ(r.cena, 700);
    EXPECT_EQ(r.cena_dod, 700);
    EXPECT_EQ(r.status, stDOD);
    EXPECT_TRUE(r.fd_tow_z_kontr);
    // The unit and the VAT rate come from the only JM and VAT lines in the file.
    EXPECT_EQ(r.jedn, 4);
    EXPECT_EQ(r.stawka, 23);
    // The debug text starts with the header line and then lists each part of the conversion in
    // turn.
    EXPECT_EQ(
        debug.rfind("----------- [DEBUG KONWERSJI DANYCH KONTRAHENTA NA KOD KARTY RABATOWEJ] ------------\r\n"
                    " 0(przedrostek) + ",
                    0),
        0u);
    std::string lines = std::string("(termin ważn.) + 2(poziom rab.) + "_pl);
    lines.append("           77(kod karty) --->    kkkkyymmdd (format)\r\n")
        .append(92, ' ')
        .append("   0077090305 (kod po konwersji)\r\n\r\n");
    EXPECT_NE(debug.find(lines), std::string::npos);

    // A list the conversion needs is missing: the customer's goods is not added.
    KSExpBuf noUnits;
    KSKontrRec k;
    k.KodKarty = "1";
    noUnits.DodajRec(&k);
    std::string d;
    try {
        noUnits.UtworzTowaryZKontrahentow(0, "k", d);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), std::string("Indeks jednostki miary poza zakresem"_pl));
    }
    // The failure leaves no goods row behind.
    EXPECT_EQ(noUnits.CountTowary(), 0);
    // Units are now read but there is still no VAT rate, so the conversion fails on the rate
    // instead.
    dir.Write("kasa.exp", "JM;1;0;szt\r\n");
    noUnits.ReadFromFile(dir.File("kasa.exp"), false, 0);
    try {
        noUnits.UtworzTowaryZKontrahentow(0, "k", d);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), std::string("Konwersja kontrahentów na towary - błąd stawki VAT"_pl));
    }
    // Without customers the format is never checked.
    KSExpBuf empty;
    EXPECT_EQ(empty.UtworzTowaryZKontrahentow(0, "", d), 0);
}

} // namespace
