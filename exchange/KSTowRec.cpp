#include "exchange/KSTowRec.h"

#include "base/Exception.h"
#include "driver/LJWords.h"
#include "exchange/internal/Convert.h"
#include "platform/Cp1250.h"

using exchange_convert::ReadAmount;
using exchange_convert::StrToInt;
using exchange_convert::StrToIntDef;

namespace {

[[noreturn]] void BadFormat() {
    throw Exception(std::string("Nieprawidłowy format pliku eksportowego"_pl));
}

stTow StatusFromWord(const std::string& word) {
    if (word == "DOD") return stDOD;
    if (word == "AKT") return stAKT;
    if (word == "CEN") return stCEN;
    if (word == "USU") return stUSU;
    BadFormat();
}

} // namespace

const char* StatusKeyword(int status) {
    static const char* const kWords[] = {"DOD", "AKT", "CEN", "USU"};
    return status >= 0 && status < 4 ? kWords[status] : "";
}

KSTowRec::KSTowRec() {
    Clear();
}

void KSTowRec::Clear() {
    plu = 0;
    koldod = 0;
    kod.clear();
    nazwa.clear();
    cena = cena_hurt = cena_noc = cena_dod = 0;
    stawka = 0;
    jedn = 0;
    czy_wazony = false;
    precyzja = 0;
    wagowo_ilosciowy = false;
    opakowanie = false;
    cena_otwarta = true;
    kod_opakowania.assign(1, '0'); // "0"
    plu_opakowania = 0;
    nr_asort = 0;
    status = stNONE;
    opis1.clear();
    opis2.clear();
    opis3.clear();
    opis4.clear();
    PKWiU.clear();
    SWW.clear();
    TerminW = 0;
    poziom_cen = -1;
    ile_w_kodzie = 1000;
    fd_dod_rabat_tow = 0;
    nr_buf = -1;
    plu_rec.clear();
    tr_ok = false;
    flag = false;
    add_rec = false;
    org_barcode.clear();
    org_status = stNONE;
    fd_nr_src_buf = 0;
    fd_from_ecr = false;
    fd_tow_z_kontr = false;
}

bool KSTowRec::Bool(char letter) {
    switch (letter) {
    case 'T':
    case 't':
        return true;
    case 'F':
    case 'f':
        return false;
    default:
        BadFormat();
    }
}

bool KSTowRec::FlagField(const std::string& field) {
    // The first letter of an empty text does not exist: fail as the string library does.
    if (field.empty()) throw ERangeError(std::string("Indeks poza zakresem (1)"_pl));
    return Bool(field[0]);
}

long double KSTowRec::CenaAkt(int level) const {
    switch (level) {
    case 1:
        return cena_hurt;
    case 2:
        return cena_noc;
    case 3:
        return cena_dod;
    default:
        return cena;
    }
}

void KSTowRec::FromLine(const std::string& line) {
    TLJWords words;
    words.separator.push_back(';');
    words.Split(line);
    FromLine(words);
}

void KSTowRec::FromLine(TLJWords& w) {
    Clear();
    w.pastEnd = false;
    plu = StrToInt(w.Word(1));
    koldod = StrToInt(w.Word(2));
    kod = w.Word(3);
    nazwa = w.Word(4);
    cena = ReadAmount(w.Word(5));
    cena_hurt = ReadAmount(w.Word(6));
    cena_noc = ReadAmount(w.Word(7));
    cena_dod = ReadAmount(w.Word(8));
    stawka = StrToInt(w.Word(9));
    jedn = StrToInt(w.Word(10));
    czy_wazony = FlagField(w.Word(11));
    precyzja = StrToInt(w.Word(12));
    wagowo_ilosciowy = FlagField(w.Word(13));
    opakowanie = FlagField(w.Word(14));
    cena_otwarta = FlagField(w.Word(15));
    kod_opakowania = w.Word(16);
    std::string word = w.Word(17);
    if (!word.empty()) plu_opakowania = StrToInt(word);
    nr_asort = StrToInt(w.Word(18));
    status = StatusFromWord(w.Word(19));
    org_barcode = kod;
    org_status = status;

    // The optional tail: once the line has ended, every later field keeps its reset value.
    w.pastEnd = false;
    opis1 = w.Word(20);
    if (!w.pastEnd) opis2 = w.Word(21);
    if (!w.pastEnd) PKWiU = w.Word(22);
    if (!w.pastEnd) SWW = w.Word(23);
    if (!w.pastEnd) TerminW = StrToIntDef(w.Word(24), 0);
    if (!w.pastEnd) poziom_cen = StrToIntDef(w.Word(25), -1);
    if (!w.pastEnd) ile_w_kodzie = StrToIntDef(w.Word(26), 1000);
    switch (poziom_cen) {
    case 1:
        cena = cena_hurt;
        break;
    case 2:
        cena = cena_dod;
        break;
    case 3:
        cena = cena_noc;
        break;
    default:
        break;
    }
    if (ile_w_kodzie != 1000) {
        long double scale = ile_w_kodzie * 0.001L;
        cena *= scale;
        cena_hurt *= scale;
        cena_noc *= scale;
        cena_dod *= scale;
    }
    if (!w.pastEnd) opis3 = w.Word(27);
    if (!w.pastEnd) opis4 = w.Word(28);
    if (!w.pastEnd) fd_dod_rabat_tow = ReadAmount(w.Word(29));
}
