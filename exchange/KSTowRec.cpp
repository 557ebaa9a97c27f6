/*
 * Turns semicolon-split "PLU" lines into KSTowRec records. It also provides the flag-letter and
 * status-word readers that customer lines reuse. One template reader serves both a TLJWords
 * splitter (through the TextWords adapter) and exchange_words::LineWords. Each read resets the
 * record, so fields missing from the optional tail keep their reset values. The reader then
 * applies the price level and the thousandths scale to the prices it read.
 */
#include "exchange/KSTowRec.h"

#include "base/Exception.h"
#include "driver/LJWords.h"
#include "exchange/internal/Convert.h"
#include "exchange/internal/LineWords.h"
#include "platform/Cp1250.h"

using exchange_convert::ReadAmount;
using exchange_convert::StrToInt;
using exchange_convert::StrToIntDef;

namespace {

// A single message is used for every bad flag letter or status word, so a caller sees the same
// Exception whichever field failed.
[[noreturn]] void BadFormat() {
    throw Exception(std::string("Nieprawidłowy format pliku eksportowego"_pl));
}

// The first letter of an empty text does not exist: fail as the string library does.
bool Flag(std::string_view field) {
    if (field.empty()) throw ERangeError(std::string("Indeks poza zakresem (1)"_pl));
    return KSTowRec::Bool(field[0]);
}

// Only these four exact upper-case words are accepted; "dod", an empty word or any other text
// raises BadFormat.
stTow StatusFromWord(std::string_view word) {
    if (word == "DOD") return stDOD;
    if (word == "AKT") return stAKT;
    if (word == "CEN") return stCEN;
    if (word == "USU") return stUSU;
    BadFormat();
}

} // namespace

// Maps 0..3 onto the keyword table by position; any other value, for example 4 or -1, gives an
// empty text rather than reading outside the table.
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
    // The reset value is true, so a record that is cleared but never read counts as open-price.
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
    // These two reset values mean "no level" and "no scaling"; ReadWords leaves them in place when
    // the line ends before words 25 and 26.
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
    return Flag(field);
}

// Level 1 gives cena_hurt, 2 gives cena_noc and 3 gives cena_dod; 0, -1 or any other level falls
// back to cena.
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

// Splits the line only at ';', then hands the words to the splitter overload.
void KSTowRec::FromLine(const std::string& line) {
    TLJWords words;
    words.separator.push_back(';');
    words.Split(line);
    FromLine(words);
}

namespace {

// The words of a line through TLJWords, as texts.
struct TextWords {
    // Binding pastEnd by reference to the splitter's own flag means the template's writes and
    // reads of w.pastEnd act on TLJWords itself.
    TLJWords& words;
    bool& pastEnd;
    std::string Word(int index) { return words.Word(index); }
};

// One reader for both kinds of words.
template <class Words> void ReadWords(KSTowRec& r, Words& w) {
    r.Clear();
    // The end-of-line flag is cleared so that the leading required words are read from a known
    // state.
    w.pastEnd = false;
    r.plu = StrToInt(w.Word(1));
    r.koldod = StrToInt(w.Word(2));
    r.kod.assign(w.Word(3));
    r.nazwa.assign(w.Word(4));
    r.cena = ReadAmount(w.Word(5));
    r.cena_hurt = ReadAmount(w.Word(6));
    r.cena_noc = ReadAmount(w.Word(7));
    r.cena_dod = ReadAmount(w.Word(8));
    r.stawka = StrToInt(w.Word(9));
    r.jedn = StrToInt(w.Word(10));
    r.czy_wazony = Flag(w.Word(11));
    r.precyzja = StrToInt(w.Word(12));
    r.wagowo_ilosciowy = Flag(w.Word(13));
    r.opakowanie = Flag(w.Word(14));
    r.cena_otwarta = Flag(w.Word(15));
    r.kod_opakowania.assign(w.Word(16));
    const auto word = w.Word(17); // a text of its own from the word list, a view from the line
    // An empty word 17 leaves plu_opakowania at its reset 0 instead of failing the conversion.
    if (!word.empty()) r.plu_opakowania = StrToInt(word);
    r.nr_asort = StrToInt(w.Word(18));
    r.status = StatusFromWord(w.Word(19));
    // The barcode and status are copied right after they are read, so later changes to kod or
    // status still leave the line's values available for the export result.
    r.org_barcode = r.kod;
    r.org_status = r.status;

    // The optional tail: once the line has ended, every later field keeps its reset value.
    w.pastEnd = false;
    r.opis1.assign(w.Word(20));
    // Each tail word is read only while the line has not ended. Once a read runs past the end,
    // every later field keeps its reset value, for example TerminW 0, poziom_cen -1 and
    // ile_w_kodzie 1000.
    if (!w.pastEnd) r.opis2.assign(w.Word(21));
    if (!w.pastEnd) r.PKWiU.assign(w.Word(22));
    if (!w.pastEnd) r.SWW.assign(w.Word(23));
    if (!w.pastEnd) r.TerminW = StrToIntDef(w.Word(24), 0);
    if (!w.pastEnd) r.poziom_cen = StrToIntDef(w.Word(25), -1);
    if (!w.pastEnd) r.ile_w_kodzie = StrToIntDef(w.Word(26), 1000);
    // The chosen level's price replaces cena before scaling. Because cena is scaled together with
    // the other three prices, the copied price is scaled exactly once.
    switch (r.poziom_cen) {
    case 1:
        r.cena = r.cena_hurt;
        break;
    case 2:
        r.cena = r.cena_dod;
        break;
    case 3:
        r.cena = r.cena_noc;
        break;
    default:
        break;
    }
    // Example: ile_w_kodzie 500 gives a scale of 0.5, so a written price of 12.00 becomes 6.00 on
    // all four levels; 1000 skips the multiplication.
    if (r.ile_w_kodzie != 1000) {
        long double scale = r.ile_w_kodzie * 0.001L;
        r.cena *= scale;
        r.cena_hurt *= scale;
        r.cena_noc *= scale;
        r.cena_dod *= scale;
    }
    if (!w.pastEnd) r.opis3.assign(w.Word(27));
    if (!w.pastEnd) r.opis4.assign(w.Word(28));
    if (!w.pastEnd) r.fd_dod_rabat_tow = ReadAmount(w.Word(29));
}

} // namespace

// Reads words 1 onward from a splitter that already holds the line; word 0 is never read.
void KSTowRec::FromLine(TLJWords& w) {
    TextWords words{w, w.pastEnd};
    ReadWords(*this, words);
}

// Runs the same field order and tail rules on a LineWords source.
void exchange_words::ReadTowRec(KSTowRec& rec, LineWords& words) {
    ReadWords(rec, words);
}
