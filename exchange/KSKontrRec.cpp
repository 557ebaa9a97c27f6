/*
 * Parses semicolon-split customer lines into KSKontrRec and assortment lines into KSAsort. Each
 * FromLine resets the record first and then reads fields by position, with word 0 being the line's
 * tag. Flag letters and flag fields go through KSTowRec, so customer and goods lines share one set
 * of flag rules and error messages.
 */
#include "exchange/KSKontrRec.h"

#include "base/TdtTools.h"
#include "base/TxTools.h"
#include "driver/LJWords.h"
#include "exchange/KSTowRec.h"
#include "exchange/internal/Convert.h"

using exchange_convert::ReadAmount;
using exchange_convert::StrToInt;
using exchange_convert::StrToIntDef;

KSKontrRec::KSKontrRec() {
    Clear();
}

void KSKontrRec::Clear() {
    KontrId = 0;
    Nazwa.clear();
    Skrot.clear();
    Ulica.clear();
    Kod.clear();
    Miasto.clear();
    Telefon.clear();
    NIP.clear();
    KodKarty.clear();
    KartaAktywna = false;
    PoziomRabatu = 0;
    IloscPunktow = 0;
    NrBuf = -1;
}

// Delegates to KSTowRec::Bool, so 'T'/'t' and 'F'/'f' are the only accepted letters and anything
// else raises the export-file format Exception.
bool KSKontrRec::Bool(char letter) {
    return KSTowRec::Bool(letter);
}

void KSKontrRec::FromLine(const std::string& line) {
    Clear();
    TLJWords w;
    w.separator.push_back(';');
    w.Split(line);
    KontrId = StrToInt(w.Word(1));
    Nazwa = w.Word(2);
    Skrot = w.Word(3);
    Ulica = w.Word(4);
    Kod = w.Word(5);
    Miasto = w.Word(6);
    Telefon = w.Word(7);
    NIP = w.Word(8);
    KodKarty = w.Word(9);
    // A customer without a card has no expiry: that must not abort the whole export file.
    std::string expiry = w.Word(10);
    TermWaznKarty =
        expiry.empty() ? 0 : TdtTools(0).FromString(expiry, TdtTools::fmtDateTimeCompressed).Value();
    // An empty flag field raises the index-out-of-range ERangeError, not the format Exception.
    KartaAktywna = KSTowRec::FlagField(w.Word(11));
    RabatOdbiorcy = ReadAmount(w.Word(12));
    PoziomRabatu = StrToInt(w.Word(13));
    // The flag is cleared just before word 14 so that only a missing fourteenth word counts: a
    // line ending after the discount level gets 0 points, and a present but unconvertible points
    // word also gives 0.
    w.pastEnd = false;
    std::string points = w.Word(14);
    IloscPunktow = w.pastEnd ? 0 : StrToIntDef(points, 0);
}

KSAsort::KSAsort() {
    Clear();
}

void KSAsort::Clear() {
    as_asno = 0;
    as_name.clear();
}

void KSAsort::FromLine(const std::string& line) {
    TxTools t(line);
    bool pastEnd = false;
    as_asno = StrToInt(t.SelectWordEx(1, pastEnd, ";"));
    as_name = t.SelectWordEx(2, pastEnd, ";");
}
