/*
 * Checks how exchange records read their text lines: goods rows, customers, assortments, cashiers
 * and currencies, along with the import row's reset and the reading of amounts. KSTowRec is filled
 * by FromLine from a line whose first twenty fields are required and whose tail is optional.
 * Errors surface as ERangeError, EConvertError or an Exception with a fixed message. KSKasjer and
 * KSWaluta keep their text and convert it only when a getter is called. The last test compares the
 * amount reader with strtold bit for bit.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/DateTimeUtils.h"
#include "base/Exception.h"
#include "exchange/KSImpTowRec.h"
#include "exchange/KSKasjer.h"
#include "exchange/KSKontrRec.h"
#include "exchange/KSTowRec.h"
#include "exchange/internal/Convert.h"
#include "platform/Cp1250.h"

namespace {

// The twenty required fields of a goods line: PLU number, koldod, code, name, four prices, VAT
// rate, unit, weighed flag, precision, three more flags, container code, container PLU, assortment
// number and status.
const std::string kRequired = "PLU;12;7;5900001;Chleb;3.50;3.20;3.00;2.90;23;1;T;3;F;f;t;0;;4;AKT";

TEST(KSTowRec, ResetValues) {
    KSTowRec r;
    r.plu = 5;
    r.kod_opakowania = "X";
    // Clear sets the defaults checked below rather than all zeros: an open price, container code
    // 0, no buffer slot, no price level and a scale of 1000.
    r.Clear();
    EXPECT_EQ(r.plu, 0);
    EXPECT_EQ(r.kod_opakowania, "0");
    EXPECT_TRUE(r.cena_otwarta);
    EXPECT_EQ(r.status, stNONE);
    EXPECT_EQ(r.org_status, stNONE);
    EXPECT_EQ(r.nr_buf, -1);
    EXPECT_EQ(r.poziom_cen, -1);
    EXPECT_EQ(r.ile_w_kodzie, 1000);
}

TEST(KSTowRec, ReadsTheRequiredFieldsAndDefaultsTheTail) {
    KSTowRec r;
    r.FromLine(kRequired);
    EXPECT_EQ(r.plu, 12);
    EXPECT_EQ(r.koldod, 7);
    EXPECT_EQ(r.kod, "5900001");
    EXPECT_EQ(r.nazwa, "Chleb");
    EXPECT_DOUBLE_EQ(static_cast<double>(r.cena), 3.5);
    EXPECT_DOUBLE_EQ(static_cast<double>(r.cena_dod), 2.9);
    EXPECT_EQ(r.stawka, 23);
    EXPECT_EQ(r.jedn, 1);
    // A lowercase t is read as true, as the cena_otwarta check below shows, and F and f as false.
    EXPECT_TRUE(r.czy_wazony);
    EXPECT_EQ(r.precyzja, 3);
    EXPECT_FALSE(r.wagowo_ilosciowy);
    EXPECT_FALSE(r.opakowanie);
    EXPECT_TRUE(r.cena_otwarta);
    EXPECT_EQ(r.kod_opakowania, "0");
    EXPECT_EQ(r.plu_opakowania, 0); // empty field accepted
    EXPECT_EQ(r.nr_asort, 4);
    EXPECT_EQ(r.status, stAKT);
    // The original status and barcode are copied from what was read.
    EXPECT_EQ(r.org_status, stAKT);
    EXPECT_EQ(r.org_barcode, "5900001");
    EXPECT_EQ(r.opis1, "");
    EXPECT_EQ(r.opis4, "");
    // Without the tail, its fields keep their defaults.
    EXPECT_EQ(r.TerminW, 0);
    EXPECT_EQ(r.poziom_cen, -1);
    EXPECT_EQ(r.ile_w_kodzie, 1000);
    EXPECT_EQ(r.fd_dod_rabat_tow, 0);
}

TEST(KSTowRec, ReadsTheOptionalTail) {
    KSTowRec r;
    // The tail runs: two descriptions, PKWiU, SWW, TerminW, price level, scale, two more
    // descriptions and the extra discount. Empty level and scale fields keep -1 and 1000.
    r.FromLine(kRequired + ";o1;o2;PK;SW;30;;;o3;o4;1.25");
    EXPECT_EQ(r.opis1, "o1");
    EXPECT_EQ(r.opis2, "o2");
    EXPECT_EQ(r.PKWiU, "PK");
    EXPECT_EQ(r.SWW, "SW");
    EXPECT_EQ(r.TerminW, 30);
    EXPECT_EQ(r.poziom_cen, -1);
    EXPECT_EQ(r.ile_w_kodzie, 1000);
    EXPECT_EQ(r.opis3, "o3");
    EXPECT_EQ(r.opis4, "o4");
    EXPECT_DOUBLE_EQ(static_cast<double>(r.fd_dod_rabat_tow), 1.25);
}

TEST(KSTowRec, PriceLevelAndScale) {
    // Level 1 takes cena_hurt as the price, level 2 cena_dod and level 3 cena_noc; any other level
    // leaves the price as read. A scale of 500 multiplies every price by 500 / 1000, so 3.5
    // becomes 1.75 and 2.9 becomes 1.45, and level 2 then picks the scaled 1.45.
    struct Case {
        std::string tail;
        double cena, hurt, noc, dod;
    } cases[] = {
        {";;;;;;1", 3.2, 3.2, 3.0, 2.9},      {";;;;;;2", 2.9, 3.2, 3.0, 2.9},
        {";;;;;;3", 3.0, 3.2, 3.0, 2.9},      {";;;;;;7", 3.5, 3.2, 3.0, 2.9},
        {";;;;;;;500", 1.75, 1.6, 1.5, 1.45}, {";;;;;;2;500", 1.45, 1.6, 1.5, 1.45},
        {";;;;;;;", 3.5, 3.2, 3.0, 2.9},
    };
    for (const Case& c : cases) {
        KSTowRec r;
        r.FromLine(kRequired + c.tail);
        EXPECT_NEAR(static_cast<double>(r.cena), c.cena, 1e-9) << c.tail;
        EXPECT_NEAR(static_cast<double>(r.cena_hurt), c.hurt, 1e-9) << c.tail;
        EXPECT_NEAR(static_cast<double>(r.cena_noc), c.noc, 1e-9) << c.tail;
        EXPECT_NEAR(static_cast<double>(r.cena_dod), c.dod, 1e-9) << c.tail;
    }
    KSTowRec r;
    r.FromLine(kRequired);
    // Level 2 gives cena_noc and level 3 gives cena_dod, swapped against FromLine; any other level
    // gives the plain price.
    EXPECT_EQ(r.CenaAkt(2), r.cena_noc); // CenaAkt maps the levels its own way
    EXPECT_EQ(r.CenaAkt(3), r.cena_dod);
    EXPECT_EQ(r.CenaAkt(9), r.cena);
}

TEST(KSTowRec, FlagsAndStatusWords) {
    // Words are accepted for the weighed flag, so Tak reads as true and fałsz as false.
    struct Case {
        const char* line;
        bool wazony;
    } good[] = {{"PLU;1;0;1;n;1;1;1;1;0;0;Tak;0;F;F;F;0;;0;DOD", true},
                {"PLU;1;0;1;n;1;1;1;1;0;0;fałsz;0;F;F;F;0;;0;USU", false}};
    for (const Case& c : good) {
        KSTowRec r;
        r.FromLine(c.line);
        EXPECT_EQ(r.czy_wazony, c.wazony) << c.line;
    }
    for (const char* line :
         {"PLU;1;0;1;n;1;1;1;1;0;0;X;0;F;F;F;0;;0;DOD", "PLU;1;0;1;n;1;1;1;1;0;0;T;0;F;F;F;0;;0;usu",
          "PLU;1;0;1;n;1;1;1;1;0;0;T;0;F;F;F;0;;0"}) {
        // An unknown flag word, a lowercase status and a missing status field all fail with the
        // same file-format message.
        KSTowRec r;
        try {
            r.FromLine(line);
            ADD_FAILURE() << line;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), std::string("Nieprawidłowy format pliku eksportowego"_pl)) << line;
        }
    }
}

TEST(KSTowRec, BadFieldsFailWithTheirErrors) {
    KSTowRec r;
    // An empty flag field: an index error, never a read past the text.
    EXPECT_THROW(r.FromLine("PLU;1;0;1;n;1;1;1;1;0;0;;0;F;F;F;0;;0;DOD"), ERangeError);
    // Strict numbers: an empty nr_asort or a word for the PLU number.
    EXPECT_THROW(r.FromLine("PLU;1;0;1;n;1;1;1;1;0;0;T;0;F;F;F;0;;;DOD"), EConvertError);
    EXPECT_THROW(r.FromLine("PLU;x;0;1;n;1;1;1;1;0;0;T;0;F;F;F;0;;1;DOD"), EConvertError);
    // A line holding only its tag fails as a conversion error, not a range error.
    EXPECT_THROW(r.FromLine("PLU"), EConvertError);
}

TEST(KSKontrRec, ReadsACustomerLine) {
    KSKontrRec k;
    // After the id and name come six free texts, then the card code, expiry stamp, card-active
    // flag, discount, discount level and points.
    k.FromLine("KON;15;Jan;JK;Polna 1;00-001;Wawa;123;555;CARD77;20090305000000000;T;2.5;3;40");
    EXPECT_EQ(k.KontrId, 15);
    EXPECT_EQ(k.Nazwa, "Jan");
    EXPECT_EQ(k.KodKarty, "CARD77");
    int y = 0, m = 0, d = 0;
    DecodeDate(k.TermWaznKarty, y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20090305);
    EXPECT_TRUE(k.KartaAktywna);
    EXPECT_DOUBLE_EQ(static_cast<double>(k.RabatOdbiorcy), 2.5);
    EXPECT_EQ(k.PoziomRabatu, 3);
    EXPECT_EQ(k.IloscPunktow, 40);
    // NrBuf is not set from the line and stays at -1.
    EXPECT_EQ(k.NrBuf, -1);

    // The KONA tag is read like KON, and a line without the points field leaves them at 0.
    k.FromLine("KONA;16;Ola;;;;;;;;;F;0;1");
    EXPECT_EQ(k.TermWaznKarty, 0); // an empty expiry is no date, not an aborted file
    EXPECT_EQ(k.IloscPunktow, 0);
    // A malformed expiry throws, while an empty card-active flag is a range error.
    EXPECT_THROW(k.FromLine("KON;16;Ola;;;;;;;;2009-03;F;0;1"), Exception);
    EXPECT_THROW(k.FromLine("KON;16;Ola;;;;;;;;;;0;1"), ERangeError);
}

TEST(KSAsort, ReadsAnAssortmentLine) {
    KSAsort a;
    a.FromLine("ASS;7;Pieczywo");
    EXPECT_EQ(a.as_asno, 7);
    EXPECT_EQ(a.as_name, "Pieczywo");
    // An empty number is refused as a conversion error.
    EXPECT_THROW(a.FromLine("ASS;;x"), EConvertError);
}

TEST(KSKasjer, GettersConvertOnRequest) {
    // Only the getters convert, so the record with bad numbers below is built without error. An
    // empty last field gives an empty card code.
    KSKasjer k("12;Kowalski;2;ID5;");
    EXPECT_EQ(k.GetNumer(), 12);
    EXPECT_EQ(k.GetNazwisko(), "Kowalski");
    EXPECT_EQ(k.GetPoziomUprawnien(), 2);
    EXPECT_EQ(k.GetIdentyfikator(), "ID5");
    EXPECT_EQ(k.GetKodKarty(), "");
    KSKasjer fromValues(3, "Nowak", 1, "N", "C9");
    EXPECT_EQ(fromValues.GetKodKarty(), "C9");
    KSKasjer bad("x;A;y;B;C");
    struct Case {
        std::function<void()> ask;
        std::string message;
    } cases[] = {
        {[&] { bad.GetNumer(); }, std::string("Błąd odczytu numeru kasjera"_pl)},
        {[&] { bad.GetPoziomUprawnien(); }, std::string("Błąd odczytu poziomu uprawnień kasjera"_pl)}};
    for (const Case& c : cases) {
        try {
            c.ask();
            ADD_FAILURE() << c.message;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

TEST(KSWaluta, GettersAndMarks) {
    // The fields are code, name, rate, default mark and change mark.
    KSWaluta w("EUR;Euro;43210;T;t");
    EXPECT_EQ(w.GetKod(), "EUR");
    EXPECT_EQ(w.GetNazwa(), "Euro");
    EXPECT_EQ(w.GetKurs(), 43210);
    EXPECT_TRUE(w.GetCzyDomyslna());
    EXPECT_FALSE(w.GetCzyMoznaWydawacReszte()); // only the capital letter counts
    KSWaluta bad("USD;Dolar;abc");
    try {
        bad.GetKurs();
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), std::string("Błąd odczytu kursu waluty"_pl));
    }
}

// Clear resets the code and the save mark but keeps the identifier kind.
TEST(KSImpTowRec, ResetKeepsTheIdentifier) {
    KSImpTowRec r;
    EXPECT_EQ(r.identifier, eiNone);
    EXPECT_TRUE(r.save);
    r.identifier = eiBarcode;
    r.plu = "1";
    r.save = false;
    r.Clear();
    EXPECT_EQ(r.identifier, eiBarcode);
    EXPECT_EQ(r.plu, "");
    EXPECT_TRUE(r.save);
}

} // namespace

namespace {

// Amounts are read as the C library reads them, to the last bit: plain decimals go by a path of
// their own, which must round exactly as strtold does (ties, carries into a new power of two,
// the most digits it takes, and the texts it leaves to strtold).
TEST(ExchangeConvert, AmountsReadAsStrtoldReadsThem) {
    // The fixed cases cover signs, leading blanks, rounding ties, more digits than a long double
    // holds, exponents and texts that end early.
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "0.00",
                                      "-0.000",
                                      "12.34",
                                      "  7",
                                      "\t+3.5",
                                      "0.1",
                                      "0.3",
                                      "2.675",
                                      "1.005",
                                      "-1234.5678",
                                      "999999999.999999999",
                                      "0.000000001",
                                      "18446744073709551615",
                                      "9999999999999999999",
                                      "99999999999.99999999",
                                      "1e3",
                                      "1.5E-2",
                                      "0.0000000001",
                                      "123456789012345678901",
                                      ".5",
                                      "5.",
                                      "-.25x",
                                      "00012.3400",
                                      "11.00",
                                      "-0.50",
                                      "1.0000000000",
                                      "0.1000000000000000000000",
                                      "1234567890123456789.0",
                                      "0.000000000100",
                                      "1;2"};
    // A fixed seed keeps the random part repeatable.
    std::mt19937_64 rng(7);
    for (int n = 0; n < 20000; ++n) {
        std::string t = rng() % 4 == 0 ? "-" : "";
        // Random decimals have up to 11 whole and 10 fractional digits. A point is added when
        // there are decimals or no whole digits, so a bare . or -. can occur and must read as 0.
        const int whole = static_cast<int>(rng() % 12), decimals = static_cast<int>(rng() % 11);
        for (int k = 0; k < whole; ++k) t += static_cast<char>('0' + rng() % 10);
        if (decimals > 0 || whole == 0) t += '.';
        for (int k = 0; k < decimals; ++k) t += static_cast<char>('0' + rng() % 10);
        texts.push_back(t);
    }
    for (const std::string& t : texts) {
        // strtold stops at the first character that cannot continue a number, as the reader does.
        std::string number;
        std::size_t i = 0;
        while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
        number = t.substr(i);
        // A text with no digit at all is expected to read as 0.
        const long double expected = number.find_first_of("0123456789") == std::string::npos
                                         ? 0.0L
                                         : std::strtold(number.c_str(), nullptr);
        const long double got = exchange_convert::ReadAmount(t);
        // Where long double is the 80-bit extended format, comparing the first 10 bytes checks
        // every bit, including the sign of zero, and skips the padding.
        ASSERT_EQ(std::memcmp(&got, &expected, 10), 0) << t << " read as " << static_cast<double>(got);
    }
}

} // namespace
