/*
 * Holds one export file for a cash register driver and compares its goods with the codes already
 * on a device. ReadFromFile archives the file, reads its lines and passes each to ReadLine, which
 * sends it by its tag to the DodajRec, DodajAsort or list methods; goods become rows of towary_,
 * with their codes kept in step in kody_ and their statuses counted in the Ilosc fields.
 * StartIndex, SortIndex and WriteIndex build a sorted row order in idx_, mirrored into index_,
 * which FindRec searches and builds the first time it is needed. RunComparison takes the device
 * codes collected by AddInPlu, marks or appends goods rows and then recounts them. ZapiszWynikEksp
 * writes out the rows the transfer accepted. Every goods accessor moves the one shared cursor of
 * towary_ with Go before it reads or writes through tf_.
 */
#include "exchange/KSExpBuf.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <typeinfo>

#include "base/Collation.h"
#include "base/Exception.h"
#include "base/MFile.h"
#include "base/ReplacedFile.h"
#include "base/StringList.h"
#include "data/MDataSet.h"
#include "driver/HostText.h"
#include "driver/KSAction.h"
#include "driver/LJWords.h"
#include "driver/LTools.h"
#include "driver/QuickSortSteps.h"
#include "exchange/internal/Columns.h"
#include "exchange/internal/Convert.h"
#include "exchange/internal/LineText.h"
#include "exchange/internal/LineWords.h"
#include "platform/Cp1250.h"
#include "platform/System.h"

using namespace exchange_columns;
using exchange_convert::StrToInt;
using exchange_convert::StrToIntDef;

namespace {

// Progress goes out about once a second (0.0000116 days) while reading, every 0.864 s elsewhere.
constexpr std::uint32_t kReadReportMs = 1000;
constexpr std::uint32_t kReportMs = 864;

// The folder part of a path, keeping its trailing separator: "C:\exp\a.exp" gives "C:\exp\", and a
// bare name gives an empty string, so the archive copy is then named just ARCH2.EXP.
std::string FolderOf(const std::string& path) {
    std::size_t at = path.find_last_of("\\/");
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

// "00123" gives "123"; an empty code or one made only of zeros gives an empty string, which
// RunComparison treats as no code at all.
std::string WithoutLeadingZeros(const std::string& code) {
    std::size_t at = code.find_first_not_of('0');
    return at == std::string::npos ? std::string() : code.substr(at);
}

// A JM entry is stored by ReadLine as words 1 to 3 of its line joined by ';', so word 0 here is
// the unit's id, word 1 its precision and word 2 its name.
std::string UnitWord(const std::string& entry, int word) {
    TLJWords w;
    w.separator.push_back(';');
    w.Split(entry);
    return w.Word(word);
}

} // namespace

// The goods columns are later reached through tf_ by the t-prefixed column numbers, so the order
// of this list and those numbers go together.
KSExpBuf::KSExpBuf(TKSActionBase* action) : action_(action) {
    towary_ = MakeDataSet({{"plu", mftInteger},
                           {"koldod", mftInteger},
                           {"kod", mftString},
                           {"cena", mftExtended},
                           {"cena_hurt", mftExtended},
                           {"cena_noc", mftExtended},
                           {"cena_dod", mftExtended},
                           {"nazwa", mftString},
                           {"stawka", mftInteger},
                           {"jedn", mftInteger},
                           {"czy_wazony", mftInteger},
                           {"precyzja", mftInteger},
                           {"wagowo_ilosciowy", mftInteger},
                           {"opakowanie", mftInteger},
                           {"cena_otwarta", mftInteger},
                           {"kod_opakowania", mftString},
                           {"plu_opakowania", mftInteger},
                           {"nr_asort", mftInteger},
                           {"status", mftInteger},
                           {"nr_buf", mftInteger},
                           {"plu_rec", mftString},
                           {"tr_ok", mftInteger},
                           {"flag", mftInteger},
                           {"add_rec", mftInteger},
                           {"org_barcode", mftString},
                           {"org_status", mftInteger},
                           {"opis1", mftString},
                           {"opis2", mftString},
                           {"PKWiU", mftString},
                           {"SWW", mftString},
                           {"TerminW", mftInteger},
                           {"fd_nr_src_buf", mftInteger},
                           {"fd_from_ecr", mftInteger},
                           {"fd_tow_z_kontr", mftInteger},
                           {"opis3", mftString},
                           {"opis4", mftString},
                           {"poziom_cen", mftInteger},
                           {"ile_w_kodzie", mftInteger},
                           {"fd_dod_rabat_tow", mftExtended}},
                          &tf_);
    // Device codes and their extra text, one row per AddInPlu call; both columns are read by
    // position, 0 and 1.
    inPlu_ = MakeDataSet({{"kod", mftString}, {"dodinfo", mftString}});
    // One integer column: the goods row numbers in sorted order, written by WriteIndex.
    index_ = MakeDataSet({{"index", mftInteger}});
    asort_ = MakeDataSet({{"as_asno", mftInteger}, {"as_name", mftString}});
    kontr_ = MakeDataSet({{"KontrId", mftInteger},
                          {"Nazwa", mftString},
                          {"Skrot", mftString},
                          {"Ulica", mftString},
                          {"Kod", mftString},
                          {"Miasto", mftString},
                          {"Telefon", mftString},
                          {"NIP", mftString},
                          {"KodKarty", mftString},
                          {"TermWaznKarty", mftDateTime},
                          {"KartaAktywna", mftInteger},
                          {"PoziomRabatu", mftInteger},
                          {"RabatOdbiorcy", mftExtended},
                          {"NrBuf", mftInteger},
                          {"IloscPunktow", mftInteger}},
                         &kf_);
}

KSExpBuf::~KSExpBuf() = default;

// Empties the buffer so that another file can be read into the same object.
void KSExpBuf::Clear() {
    Empty(*towary_);
    Empty(*inPlu_);
    Empty(*index_);
    Empty(*asort_);
    Empty(*kontr_);
    kody_.clear();
    idx_.clear();
    stawki_.clear();
    jednostki_.clear();
    kasjerzy_.clear();
    waluty_.clear();
    IloscTowarow = IloscDOD = IloscAKT = IloscCEN = IloscUSU = IloscOpakowan = IloscKontrahentow = 0;
    // With sorted false, the next sorted read or FindRec rebuilds the index over the new rows.
    sorted = false;
    // The memories answered from the previous file otherwise.
    jednKnown_ = false;
    stawkaKnown_ = false;
}

// ---------------------------------------------------------------------------------------------
// Reading and writing files.

void KSExpBuf::ReadFromFile(const std::string& path, bool sort, int exportKind) {
    if (action_) action_->StartStatus("Wczytywanie listy towarów"_pl, sskPlain, 100);
    // Cleared first so that a failure of an earlier read is not reported for this one.
    errorLineNumber_ = 0;
    errorLineText_.clear();
    TStringList lines;
    try {
        // A copy of the file goes to ARCH2.EXP in its own folder before the file is read.
        TLTools().ArchiveFile(path, FolderOf(path) + "ARCH2.EXP", true, exportKind, true, "");
        TMFile::ReadStringsFromFile(path, lines, 65536);
        const int count = lines.Count();
        if (action_) {
            action_->SetStatusKind(sskSuccess);
            // From here progress counts lines, out of the number read.
            action_->StartStatus("Analiza listy towarów"_pl, sskPercent, count);
        }
        // Most lines of an export file are goods: their codes go in one allocation.
        kody_.reserve(kody_.size() + static_cast<std::size_t>(count));
        TLJWords words;
        words.separator.push_back(';');
        exchange_words::LineWords views;
        std::uint32_t lastReport = platform::TickCount();
        for (int i = 0; i < count; ++i) {
            try {
                ReadLine(hosttext::TrimmedView(lines[i]), words, views);
            } catch (...) {
                // Only the failing line is remembered, so a good read costs nothing for it.
                errorLineNumber_ = i + 1;
                errorLineText_ = lines[i];
                throw;
            }
            // The difference of two unsigned tick counts stays right across a wrap of the counter,
            // so a report is never held back by it.
            if (platform::TickCount() - lastReport > kReadReportMs) {
                if (action_) action_->SetProgress(i);
                platform::Sleep(20);
                lastReport = platform::TickCount();
            }
        }
        if (action_) action_->SetProgress(count);
        // The file's text is no longer needed: the index below is built without it.
        lines = TStringList();
        // Sorting is skipped when the caller does not ask for it, when there are no goods, or when
        // the index is already valid.
        if (sort && CountTowary() > 0 && !sorted) {
            // The index dataset is written once, sorted.
            StartIndex();
            SortIndex(CountTowary());
            sorted = true;
        }
        if (action_) action_->SetStatusKind(sskSuccess);
    } catch (...) {
        if (action_) action_->SetStatusKind(sskError);
        throw;
    }
}

void KSExpBuf::ReadLine(std::string_view view, TLJWords& words, exchange_words::LineWords& views) {
    // Empty lines and lines starting with '#' or '[' carry nothing to read.
    if (view.empty() || view[0] == '#' || view[0] == '[') return;
    // Goods lines, nearly the whole file, are read from views into the line; the rarer kinds
    // go through the word list.
    if (view.substr(0, 4) == "PLU;" || view == "PLU") {
        views.Split(view, ';');
        KSTowRec rec;
        exchange_words::ReadTowRec(rec, views);
        DodajRec(&rec);
        return;
    }
    const std::string line(view);
    words.Split(line);
    const std::string tag = words.Word(0);
    // Joins words from..to again with ';': for "JM;3;2;kg", joined(1, 3) gives "3;2;kg".
    auto joined = [&](int from, int to) {
        std::string s = words.Word(from);
        for (int k = from + 1; k <= to; ++k) s += ";" + words.Word(k);
        return s;
    };
    if (tag == "PLU") {
        KSTowRec rec;
        rec.FromLine(words);
        DodajRec(&rec);
    } else if (tag == "KON" || tag == "KONA") {
        // Set by the latest customer line: true for KON, false for KONA.
        KontrahenciKON = tag == "KON";
        KSKontrRec rec;
        rec.FromLine(line);
        DodajRec(&rec);
    } else if (tag == "VAT") {
        // Only word 1 is kept; an entry's position in stawki_ plus one is the number NumerStawki
        // returns for it.
        stawki_.push_back(words.Word(1));
    } else if (tag == "JM") {
        jednostki_.push_back(joined(1, 3));
    } else if (tag == "OPER") {
        std::string text = joined(1, 5);
        // The cashier is made from the same joined text that is kept beside it.
        kasjerzy_.emplace_back(text, std::make_unique<KSKasjer>(text));
    } else if (tag == "WAL") {
        std::string text = joined(1, 5);
        waluty_.emplace_back(text, std::make_unique<KSWaluta>(text));
    } else if (tag == "ASS") {
        KSAsort rec;
        rec.FromLine(line);
        DodajAsort(&rec);
    } else if (tag.compare(0, 3, "EUR") == 0) {
        // The word holds the rate times 10000: "43215" gives 4.3215.
        KursEuro = exchange_convert::StrToFloat(words.Word(1)) * 0.0001L;
    }
}

// Writes one line per goods row that the transfer marked tr_ok, that RunComparison did not append
// (add_rec 0), that has a PLU other than 0, and whose original status is stDOD to stUSU, so stNONE
// rows are left out. Each line reads "PLU;plu;koldod;barcode;keyword".
void KSExpBuf::ZapiszWynikEksp(const std::string& path) {
    const int count = CountTowary();
    if (action_) action_->StartStatus("Zapis wyniku eksportu:"_pl, sskPercent, count);
    try {
        replaced_file::WriteReplacing(path, [&](TMFile& file) {
            std::string out;
            std::uint32_t lastReport = platform::TickCount();
            int written = 0;
            for (int row = 0; row < count; ++row) {
                Go(row);
                if (tf_[tTrOk]->AsInteger() != 0 && tf_[tAddRec]->AsInteger() == 0 &&
                    tf_[tPlu]->AsInteger() != 0) {
                    int orgStatus = tf_[tOrgStatus]->AsInteger();
                    if (orgStatus >= 0 && orgStatus < 4) {
                        out += "PLU;" + std::to_string(tf_[tPlu]->AsInteger()) + ";" +
                               std::to_string(tf_[tKoldod]->AsInteger()) + ";" +
                               exchange_text::Field(tf_[tOrgBarcode]->AsString()) + ";" +
                               StatusKeyword(orgStatus) + "\r\n";
                        ++written;
                    }
                }
                // The text goes out in chunks once at least 65536 bytes have gathered, and not as
                // one string for the whole buffer.
                if (out.size() >= 65536) {
                    file.Write(out.data(), static_cast<std::int64_t>(out.size()));
                    out.clear();
                }
                if (action_ && platform::TickCount() - lastReport > kReportMs) {
                    action_->SetProgress(row + 1);
                    lastReport = platform::TickCount();
                }
            }
            // The rest, which may be empty, after the last row.
            file.Write(out.data(), static_cast<std::int64_t>(out.size()));
            // IloscWynik is added to and not reset here, so it sums over every call.
            IloscWynik += written;
        });
        if (action_) {
            action_->SetProgress(count);
            action_->SetStatusKind(sskSuccess);
        }
    } catch (...) {
        if (action_) action_->SetStatusKind(sskError);
        throw;
    }
}

// ---------------------------------------------------------------------------------------------
// Goods.

int KSExpBuf::CountTowary() const {
    return towary_->Count();
}

// towary_ has one cursor, so even const readers move it; each accessor below calls Go before it
// touches tf_.
void KSExpBuf::Go(int row) const {
    towary_->SetPosition(row);
}

void KSExpBuf::CheckRow(int row) const {
    if (row < 0 || row >= CountTowary())
        throw Exception(std::string("Numer wiersza towaru poza zakresem: "_pl) + std::to_string(row));
}

// sign is +1 or -1; DodajRec passes +1. stNONE and other statuses count only in IloscTowarow.
void KSExpBuf::Count(const KSTowRec& rec, int sign) {
    IloscTowarow += sign;
    switch (rec.status) {
    case stDOD:
        IloscDOD += sign;
        break;
    case stAKT:
        IloscAKT += sign;
        break;
    case stCEN:
        IloscCEN += sign;
        break;
    case stUSU:
        IloscUSU += sign;
        break;
    default:
        break;
    }
    if (rec.opakowanie) IloscOpakowan += sign;
    if (rec.fd_tow_z_kontr) IloscTowZKontr += sign;
}

namespace {

// Every column of a goods row from a record, through put(column, value); the order of the columns
// is the order their cells are made in, so both writers below leave the same memory.
template <class Put> void PutColumns(const KSTowRec& r, Put&& put) {
    put(tPlu, r.plu);
    put(tKoldod, r.koldod);
    put(tKod, r.kod);
    put(tCena, r.cena);
    put(tCenaHurt, r.cena_hurt);
    put(tCenaNoc, r.cena_noc);
    put(tCenaDod, r.cena_dod);
    put(tNazwa, r.nazwa);
    put(tStawka, r.stawka);
    put(tJedn, r.jedn);
    put(tCzyWazony, r.czy_wazony);
    put(tPrecyzja, r.precyzja);
    put(tWagowoIlosciowy, r.wagowo_ilosciowy);
    put(tOpakowanie, r.opakowanie);
    put(tCenaOtwarta, r.cena_otwarta);
    put(tKodOpakowania, r.kod_opakowania);
    put(tPluOpakowania, r.plu_opakowania);
    put(tNrAsort, r.nr_asort);
    put(tStatus, r.status);
    put(tNrBuf, r.nr_buf);
    put(tPluRec, r.plu_rec);
    put(tTrOk, r.tr_ok);
    put(tFlag, r.flag);
    put(tAddRec, r.add_rec);
    put(tOrgBarcode, r.org_barcode);
    put(tOrgStatus, r.org_status);
    put(tOpis1, r.opis1);
    put(tOpis2, r.opis2);
    put(tPKWiU, r.PKWiU);
    put(tSWW, r.SWW);
    put(tTerminW, r.TerminW);
    put(tFdNrSrcBuf, r.fd_nr_src_buf);
    put(tFdFromEcr, r.fd_from_ecr);
    put(tFdTowZKontr, r.fd_tow_z_kontr);
    put(tOpis3, r.opis3);
    put(tOpis4, r.opis4);
    put(tPoziomCen, r.poziom_cen);
    put(tIleWKodzie, r.ile_w_kodzie);
    put(tFdDodRabatTow, r.fd_dod_rabat_tow);
}

} // namespace

// Goes through the field setters, then keeps kody_[row] in step with the kod column, since sorting
// and FindCompare read codes from kody_ and not from the dataset.
void KSExpBuf::PutRow(int row, const KSTowRec& r) {
    Go(row);
    PutColumns(r, [&](int column, const auto& value) {
        TMField& f = *tf_[static_cast<std::size_t>(column)];
        using T = std::decay_t<decltype(value)>;
        // Strings and long double prices have their own setters; everything else, ints, bools and
        // enums, is stored as a 32-bit integer, so a flag becomes 0 or 1.
        if constexpr (std::is_same_v<T, std::string>)
            f.SetAsString(value);
        else if constexpr (std::is_same_v<T, long double>)
            f.SetAsExtended(value);
        else
            f.SetAsInteger(static_cast<std::int32_t>(value));
    });
    kody_[static_cast<std::size_t>(row)] = r.kod;
}

// A row just appended has only null cells, so the fields would store every value; written straight
// into the cells it skips their checks, which the append has just made, and their change
// notices, which reach nobody while no view is attached to the goods.
void KSExpBuf::PutNewRow(int row, const KSTowRec& r) {
    // With a view attached, its change notices matter, so the setters of PutRow are used.
    if (towary_->InterfaceCount() > 0) {
        PutRow(row, r);
        return;
    }
    Go(row);
    TMDataSet& ds = *towary_;
    PutColumns(r, [&](int column, const auto& value) {
        const TMField& f = *tf_[static_cast<std::size_t>(column)];
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::string>)
            ds.SetCurrentStringFieldValue(f.DSIndex, f.DBIndex, value);
        else if constexpr (std::is_same_v<T, long double>)
            ds.SetCurrentExtendedFieldValue(f.DSIndex, f.DBIndex, value);
        else
            ds.SetCurrentIntegerFieldValue(f.DSIndex, f.DBIndex, static_cast<std::int32_t>(value));
    });
    kody_[static_cast<std::size_t>(row)] = r.kod;
}

// The caller's record gets its row number in nr_buf: with 5 rows already, the new one is row 5.
// The kody_ slot must exist before PutNewRow writes into it.
void KSExpBuf::DodajRec(KSTowRec* rec) {
    towary_->Append();
    int row = CountTowary() - 1;
    rec->nr_buf = row;
    kody_.emplace_back();
    PutNewRow(row, *rec);
    Count(*rec, 1);
}

// The reverse of PutColumns: integer flags come back true for any value other than 0, and both
// statuses are cast to stTow as stored.
void KSExpBuf::CzytajRec(int row, KSTowRec* r) const {
    CheckRow(row);
    Go(row);
    auto& f = tf_;
    auto b = [&](int c) { return f[static_cast<std::size_t>(c)]->AsInteger() != 0; };
    r->plu = f[tPlu]->AsInteger();
    r->koldod = f[tKoldod]->AsInteger();
    r->kod = f[tKod]->AsString();
    r->cena = f[tCena]->AsExtended();
    r->cena_hurt = f[tCenaHurt]->AsExtended();
    r->cena_noc = f[tCenaNoc]->AsExtended();
    r->cena_dod = f[tCenaDod]->AsExtended();
    r->nazwa = f[tNazwa]->AsString();
    r->stawka = f[tStawka]->AsInteger();
    r->jedn = f[tJedn]->AsInteger();
    r->czy_wazony = b(tCzyWazony);
    r->precyzja = f[tPrecyzja]->AsInteger();
    r->wagowo_ilosciowy = b(tWagowoIlosciowy);
    r->opakowanie = b(tOpakowanie);
    r->cena_otwarta = b(tCenaOtwarta);
    r->kod_opakowania = f[tKodOpakowania]->AsString();
    r->plu_opakowania = f[tPluOpakowania]->AsInteger();
    r->nr_asort = f[tNrAsort]->AsInteger();
    r->status = static_cast<stTow>(f[tStatus]->AsInteger());
    r->nr_buf = f[tNrBuf]->AsInteger();
    r->plu_rec = f[tPluRec]->AsString();
    r->tr_ok = b(tTrOk);
    r->flag = b(tFlag);
    r->add_rec = b(tAddRec);
    r->org_barcode = f[tOrgBarcode]->AsString();
    r->org_status = static_cast<stTow>(f[tOrgStatus]->AsInteger());
    r->opis1 = f[tOpis1]->AsString();
    r->opis2 = f[tOpis2]->AsString();
    r->PKWiU = f[tPKWiU]->AsString();
    r->SWW = f[tSWW]->AsString();
    r->TerminW = f[tTerminW]->AsInteger();
    r->fd_nr_src_buf = f[tFdNrSrcBuf]->AsInteger();
    r->fd_from_ecr = b(tFdFromEcr);
    r->fd_tow_z_kontr = b(tFdTowZKontr);
    r->opis3 = f[tOpis3]->AsString();
    r->opis4 = f[tOpis4]->AsString();
    r->poziom_cen = f[tPoziomCen]->AsInteger();
    r->ile_w_kodzie = f[tIleWKodzie]->AsInteger();
    r->fd_dod_rabat_tow = f[tFdDodRabatTow]->AsExtended();
}

// Moves a status count from the row's old status to the new one: a row going from stDOD to stAKT
// takes 1 from IloscDOD and adds 1 to IloscAKT. The other counters stay as they are.
void KSExpBuf::ZapiszRec(int row, KSTowRec* rec) {
    CheckRow(row);
    Go(row);
    // Read before PutRow overwrites the status.
    int old = tf_[tStatus]->AsInteger();
    auto counter = [&](int status) -> std::int32_t* {
        switch (status) {
        case stDOD:
            return &IloscDOD;
        case stAKT:
            return &IloscAKT;
        case stCEN:
            return &IloscCEN;
        case stUSU:
            return &IloscUSU;
        default:
            return nullptr;
        }
    };
    PutRow(row, *rec);
    if (auto* c = counter(old)) --*c;
    if (auto* c = counter(rec->status)) ++*c;
}

// No terminating zero is written, and the whole code is copied, so the buffer has to hold it.
void KSExpBuf::CzytajPluRec(int row, char* buffer) const {
    std::string s = CzytajAnsiPluRec(row);
    std::copy(s.begin(), s.end(), buffer);
}

int KSExpBuf::CzytajPluRec(int row, char* buffer, int size) const {
    std::string s = CzytajAnsiPluRec(row);
    // A negative size copies nothing; "ABCDEF" with size 4 copies "ABCD" and returns 4.
    int n = std::min(static_cast<int>(s.size()), std::max(size, 0));
    std::copy_n(s.begin(), n, buffer);
    return n;
}

std::string KSExpBuf::CzytajAnsiPluRec(int row) const {
    CheckRow(row);
    Go(row);
    return tf_[tPluRec]->AsString();
}

int KSExpBuf::CzytajStatus(int row) const {
    CheckRow(row);
    Go(row);
    return tf_[tStatus]->AsInteger();
}

// The status counters are left as they are; PrzeliczTowary recounts them.
void KSExpBuf::UstawStatus(int row, stTow status) {
    CheckRow(row);
    Go(row);
    tf_[tStatus]->SetAsInteger(status);
}

void KSExpBuf::ResetFlags(bool value) {
    for (int row = 0; row < CountTowary(); ++row) {
        Go(row);
        tf_[tFlag]->SetAsInteger(value);
    }
}

void KSExpBuf::SetFlag(int row, bool value) {
    CheckRow(row);
    Go(row);
    tf_[tFlag]->SetAsInteger(value);
}

bool KSExpBuf::Flag(int row) const {
    CheckRow(row);
    Go(row);
    return tf_[tFlag]->AsInteger() != 0;
}

void KSExpBuf::ResetTrOk(bool value) {
    for (int row = 0; row < CountTowary(); ++row) {
        Go(row);
        tf_[tTrOk]->SetAsInteger(value);
    }
}

void KSExpBuf::SetTrOk(int row, bool value) {
    CheckRow(row);
    Go(row);
    tf_[tTrOk]->SetAsInteger(value);
}

bool KSExpBuf::TrOk(int row) const {
    CheckRow(row);
    Go(row);
    return tf_[tTrOk]->AsInteger() != 0;
}

// Rebuilds the status and package counts from the stored rows; IloscTowZKontr and
// IloscKontrahentow are not touched.
void KSExpBuf::PrzeliczTowary() {
    IloscTowarow = IloscDOD = IloscAKT = IloscCEN = IloscUSU = IloscOpakowan = 0;
    for (int row = 0; row < CountTowary(); ++row) {
        Go(row);
        ++IloscTowarow;
        switch (tf_[tStatus]->AsInteger()) {
        case stDOD:
            ++IloscDOD;
            break;
        case stAKT:
            ++IloscAKT;
            break;
        case stCEN:
            ++IloscCEN;
            break;
        case stUSU:
            ++IloscUSU;
            break;
        default:
            break;
        }
        if (tf_[tOpakowanie]->AsInteger() != 0) ++IloscOpakowan;
    }
}

// ---------------------------------------------------------------------------------------------
// The index.

void KSExpBuf::CreateIndex() {
    // The index in row order, unsorted; sorted stays as it is.
    StartIndex();
    WriteIndex();
}

// Row order: with 3 goods, idx_ becomes 0, 1, 2.
void KSExpBuf::StartIndex() {
    idx_.resize(static_cast<std::size_t>(CountTowary()));
    for (std::size_t k = 0; k < idx_.size(); ++k) idx_[k] = static_cast<int>(k);
}

// Sorts the first count entries of idx_ by the rows' codes, then writes the index dataset.
void KSExpBuf::SortIndex(int count) {
    // The codes ride along with the index rows while sorting, so that a comparison reads two
    // entries of one array instead of two codes anywhere in memory. A code too long for an entry
    // leaves them out: the rows' codes are compared where they are.
    sortKeys_.clear();
    if (std::all_of(kody_.begin(), kody_.end(),
                    [](const std::string& k) { return k.size() <= kSortKeyBytes; })) {
        sortKeys_.resize(idx_.size());
        for (std::size_t k = 0; k < idx_.size(); ++k) {
            const std::string& code = kody_[static_cast<std::size_t>(idx_[k])];
            // Only the code's own bytes are copied; the check above ensures every code fits in an
            // entry.
            std::memcpy(sortKeys_[k].bytes, code.data(), code.size());
            sortKeys_[k].size = static_cast<unsigned char>(code.size());
        }
    }
    if (!sortKeys_.empty() && typeid(*this) == typeid(KSExpBuf)) {
        // No driver's override can be in the way: the same steps as SortCompare, ExChange and
        // SetNumDone, called inline.
        struct Steps {
            std::vector<int>& idx;
            std::vector<SortKey>& keys;
            KSExpBuf& buf;
            int Compare(int a, int b) const {
                const SortKey& x = keys[static_cast<std::size_t>(a)];
                const SortKey& y = keys[static_cast<std::size_t>(b)];
                return collation::Compare(std::string_view(x.bytes, x.size),
                                          std::string_view(y.bytes, y.size), false);
            }
            void Exchange(int a, int b) const {
                std::swap(idx[static_cast<std::size_t>(a)], idx[static_cast<std::size_t>(b)]);
                std::swap(keys[static_cast<std::size_t>(a)], keys[static_cast<std::size_t>(b)]);
            }
            void Done(int last) const { buf.SetNumDone(last); }
        } steps{idx_, sortKeys_, *this};
        // Sorts positions 0 to count-1 through the steps above.
        quicksort_steps::Sort(steps, 0, count - 1);
    } else {
        // The member Sort, going through SortCompare and ExChange, which a derived class may
        // change.
        Sort(0, count - 1);
    }
    // Swapping with an empty vector frees the keys and leaves sortKeys_ empty, so any later
    // SortCompare reads codes from kody_.
    std::vector<SortKey>().swap(sortKeys_);
    WriteIndex();
}

// Rebuilds index_ from idx_, one row per entry, in idx_ order.
void KSExpBuf::WriteIndex() {
    Empty(*index_);
    TMField* f = index_->Fields()->GetFields(0);
    // Fresh rows, as in PutNewRow: straight into the cells while no view watches the index.
    const bool watched = index_->InterfaceCount() > 0;
    for (int row : idx_) {
        index_->Append();
        if (watched)
            f->SetAsInteger(row);
        else
            index_->SetCurrentIntegerFieldValue(f->DSIndex, f->DBIndex, row);
    }
}

// a and b are positions in idx_; while sortKeys_ is filled, its entries stay at the same positions
// because ExChange swaps them together with idx_.
int KSExpBuf::SortCompare(int a, int b) {
    if (!sortKeys_.empty()) {
        const SortKey& x = sortKeys_[static_cast<std::size_t>(a)];
        const SortKey& y = sortKeys_[static_cast<std::size_t>(b)];
        return collation::Compare(std::string_view(x.bytes, x.size), std::string_view(y.bytes, y.size),
                                  false);
    }
    const std::string& x = kody_[static_cast<std::size_t>(idx_[static_cast<std::size_t>(a)])];
    const std::string& y = kody_[static_cast<std::size_t>(idx_[static_cast<std::size_t>(b)])];
    return collation::Compare(x, y, false);
}

int KSExpBuf::ExChange(int a, int b) {
    std::swap(idx_[static_cast<std::size_t>(a)], idx_[static_cast<std::size_t>(b)]);
    if (!sortKeys_.empty())
        std::swap(sortKeys_[static_cast<std::size_t>(a)], sortKeys_[static_cast<std::size_t>(b)]);
    return 0;
}

// Compares searchKey, which FindRec sets before it searches, with the code of the row at index
// position a.
int KSExpBuf::FindCompare(int a) {
    return collation::Compare(searchKey, kody_[static_cast<std::size_t>(idx_[static_cast<std::size_t>(a)])],
                              false);
}

// Returns the goods row whose code matches kod, or -1; count limits the search to the first count
// index positions. The index is built and sorted the first time it is needed.
int KSExpBuf::FindRec(const std::string& kod, int count) {
    if (count <= 0) return -1;
    searchKey = kod;
    if (!sorted) {
        StartIndex();
        SortIndex(std::min(count, static_cast<int>(idx_.size())));
        sorted = true;
    }
    // The index knows only the rows present when it was built.
    count = std::min(count, static_cast<int>(idx_.size()));
    if (count <= 0) return -1;
    int at = Find(0, count - 1);
    return at < 0 ? -1 : idx_[static_cast<std::size_t>(at)];
}

// ---------------------------------------------------------------------------------------------
// The comparison with the device's codes.

void KSExpBuf::AddInPlu(const std::string& kod, const std::string& dodinfo) {
    inPlu_->Append();
    inPlu_->Fields()->GetFields(0)->SetAsString(kod);
    inPlu_->Fields()->GetFields(1)->SetAsString(dodinfo);
}

int KSExpBuf::CountInPlu() const {
    return inPlu_->Count();
}

// Leaves the record as it is in this class.
void KSExpBuf::DodInfo2TowRec(const std::string&, KSTowRec*) {}

void KSExpBuf::ModifyPLUStatus(KSTowRec& fromHost, KSTowRec&) {
    // A code the device already has is updated rather than added, and a price-only change becomes
    // a full update: stDOD and stCEN both become stAKT, other statuses stay.
    if (fromHost.status == stDOD || fromHost.status == stCEN) fromHost.status = stAKT;
}

// Never asks for a delete here, so ComparePLUSets appends no delete rows for codes that matched.
bool KSExpBuf::CheckIfDeletePLU(KSTowRec&, KSTowRec&) {
    return false;
}

void KSExpBuf::ComparePLUSets(bool stripZeros) {
    RunComparison(stripZeros, false);
}

// The same comparison as ComparePLUSets, with cancel set: matched rows only get their status
// changed, and no progress is reported.
void KSExpBuf::AnalizujCancelBufor(bool stripZeros) {
    RunComparison(stripZeros, true);
}

void KSExpBuf::RunComparison(bool stripZeros, bool cancel) {
    // Fixed before device rows are appended, so the search and the second pass cover only the
    // host's rows.
    const int n = CountTowary();
    ResetFlags(false);
    // Host codes written with leading zeros match the device's code without them too; a code
    // without leading zeros is found through the index exactly as before.
    std::unordered_map<std::string, int> zeroCodes;
    // Maps the bare form of each host code written with leading zeros to its row: "000123" is
    // found under "123". For duplicate bare forms, emplace keeps the first row.
    for (int row = 0; row < n; ++row) {
        const std::string& code = kody_[static_cast<std::size_t>(row)];
        if (!code.empty() && code[0] == '0') {
            std::string bare = WithoutLeadingZeros(code);
            if (!bare.empty()) zeroCodes.emplace(bare, row);
        }
    }
    int step = 1;
    std::uint32_t lastReport = platform::TickCount();
    auto progress = [&] {
        ++step;
        if (!cancel && action_ && platform::TickCount() - lastReport > kReportMs) {
            action_->SetProgress(step);
            lastReport = platform::TickCount();
        }
    };
    TMField* codeField = inPlu_->Fields()->GetFields(0);
    TMField* infoField = inPlu_->Fields()->GetFields(1);
    const int devices = inPlu_->Count();
    // Every device code may become a row of its own: the codes' table grows once.
    kody_.reserve(kody_.size() + static_cast<std::size_t>(devices));
    for (int d = 0; d < devices; ++d) {
        inPlu_->SetPosition(d);
        const std::string code = codeField->AsString();
        const std::string info = infoField->AsString();
        const std::string search = WithoutLeadingZeros(code);
        // A device code that is empty or made only of zeros matches nothing and is skipped.
        if (search.empty()) {
            progress();
            continue;
        }
        // An exact match on the host's codes comes first, then the zero-padded ones: for the
        // device code "0123", the search is "123", which finds a host row "123" through the index
        // or a host row "00123" through zeroCodes.
        int row = FindRec(search, n);
        if (row < 0) {
            auto it = zeroCodes.find(search);
            if (it != zeroCodes.end()) row = it->second;
        }
        // By default the device's code is to be deleted; it is flagged as handled and marked as
        // coming from the device.
        KSTowRec device;
        device.flag = true;
        device.status = stUSU;
        device.fd_from_ecr = true;
        // The driver deletes the device's goods by this code.
        device.kod = stripZeros ? search : code;
        // A code on the device that the host lacks is appended as a delete row.
        if (row < 0) {
            DodInfo2TowRec(info, &device);
            DodajRec(&device);
        } else {
            KSTowRec host;
            CzytajRec(row, &host);
            if (cancel) {
                // With cancel, the record filled from the device's text only feeds
                // ModifyPLUStatus; no row is added.
                KSTowRec fresh;
                DodInfo2TowRec(info, &fresh);
                ModifyPLUStatus(host, fresh);
            } else {
                DodInfo2TowRec(info, &device);
                ModifyPLUStatus(host, device);
                if (CheckIfDeletePLU(host, device)) {
                    device.status = stUSU;
                    DodajRec(&device);
                }
            }
            // Flagged so that the second pass leaves the row alone; ZapiszRec also moves its
            // status count.
            host.flag = true;
            ZapiszRec(row, &host);
        }
        progress();
    }
    // Host rows no device code matched: an update or price change becomes an add, since the device
    // lacks the code, and a delete becomes stNONE, since there is nothing to delete.
    for (int row = 0; row < n; ++row) {
        Go(row);
        if (tf_[tFlag]->AsInteger() == 0) {
            int status = tf_[tStatus]->AsInteger();
            if (status == stAKT || status == stCEN)
                tf_[tStatus]->SetAsInteger(stDOD);
            else if (status == stUSU)
                tf_[tStatus]->SetAsInteger(stNONE);
        }
        progress();
    }
    // The second pass changed statuses without the counters, and rows were appended, so everything
    // is counted again.
    PrzeliczTowary();
}

// ---------------------------------------------------------------------------------------------
// Customers, assortment, cashiers, currencies.

int KSExpBuf::CountKontrahents() const {
    return kontr_->Count();
}

// NrBuf is the new row's number, written with the other fields into the row the append made
// current.
void KSExpBuf::DodajRec(KSKontrRec* r) {
    kontr_->Append();
    r->NrBuf = kontr_->Count() - 1;
    auto& f = kf_;
    f[kKontrId]->SetAsInteger(r->KontrId);
    f[kNazwa]->SetAsString(r->Nazwa);
    f[kSkrot]->SetAsString(r->Skrot);
    f[kUlica]->SetAsString(r->Ulica);
    f[kKod]->SetAsString(r->Kod);
    f[kMiasto]->SetAsString(r->Miasto);
    f[kTelefon]->SetAsString(r->Telefon);
    f[kNIP]->SetAsString(r->NIP);
    f[kKodKarty]->SetAsString(r->KodKarty);
    f[kTermWaznKarty]->SetAsDateTime(r->TermWaznKarty);
    f[kKartaAktywna]->SetAsInteger(r->KartaAktywna);
    f[kPoziomRabatu]->SetAsInteger(r->PoziomRabatu);
    f[kRabatOdbiorcy]->SetAsExtended(r->RabatOdbiorcy);
    f[kNrBuf]->SetAsInteger(r->NrBuf);
    f[kIloscPunktow]->SetAsInteger(r->IloscPunktow);
    ++IloscKontrahentow;
}

void KSExpBuf::CzytajRec(int row, KSKontrRec* r) const {
    if (row < 0 || row >= CountKontrahents())
        throw Exception(std::string("Numer wiersza kontrahenta poza zakresem: "_pl) + std::to_string(row));
    kontr_->SetPosition(row);
    auto& f = kf_;
    r->KontrId = f[kKontrId]->AsInteger();
    r->Nazwa = f[kNazwa]->AsString();
    r->Skrot = f[kSkrot]->AsString();
    r->Ulica = f[kUlica]->AsString();
    r->Kod = f[kKod]->AsString();
    r->Miasto = f[kMiasto]->AsString();
    r->Telefon = f[kTelefon]->AsString();
    r->NIP = f[kNIP]->AsString();
    r->KodKarty = f[kKodKarty]->AsString();
    r->TermWaznKarty = f[kTermWaznKarty]->AsDateTime();
    // Only a stored 1 counts as an active card, unlike the goods flags, where any value other than
    // 0 is true.
    r->KartaAktywna = f[kKartaAktywna]->AsInteger() == 1;
    r->PoziomRabatu = f[kPoziomRabatu]->AsInteger();
    r->RabatOdbiorcy = f[kRabatOdbiorcy]->AsExtended();
    r->NrBuf = f[kNrBuf]->AsInteger();
    r->IloscPunktow = f[kIloscPunktow]->AsInteger();
}

int KSExpBuf::CountAsort() const {
    return asort_->Count();
}

void KSExpBuf::DodajAsort(KSAsort* rec) {
    asort_->Append();
    asort_->Fields()->GetFields(0)->SetAsInteger(rec->as_asno);
    asort_->Fields()->GetFields(1)->SetAsString(rec->as_name);
}

void KSExpBuf::CzytajAsort(int row, KSAsort* rec) const {
    if (row < 0 || row >= CountAsort())
        throw Exception(std::string("Numer wiersza asortymentu poza zakresem: "_pl) + std::to_string(row));
    asort_->SetPosition(row);
    // Columns are read by position: 0 the number, 1 the name.
    rec->as_asno = asort_->Fields()->GetFields(0)->AsInteger();
    rec->as_name = asort_->Fields()->GetFields(1)->AsString();
}

// Index in file order; the cashier stays owned by kasjerzy_, so the pointer lasts only as long as
// that entry.
KSKasjer* KSExpBuf::GetKasjer(int i) const {
    if (i < 0 || i >= CountKasjer()) throw Exception(std::string("Nieprawidłowy numer kasjera"_pl));
    return kasjerzy_[static_cast<std::size_t>(i)].second.get();
}

// The first cashier whose GetNumer equals numer, or nullptr if none does.
KSKasjer* KSExpBuf::GetKasjerByNumer(int numer) const {
    for (const auto& k : kasjerzy_)
        if (k.second->GetNumer() == numer) return k.second.get();
    return nullptr;
}

KSWaluta* KSExpBuf::GetWaluta(int i) const {
    if (i < 0 || i >= CountWaluty()) throw Exception(std::string("Nieprawidłowy numer waluty"_pl));
    return waluty_[static_cast<std::size_t>(i)].second.get();
}

// ---------------------------------------------------------------------------------------------
// Units and VAT rates.

namespace {
[[noreturn]] void UnitOutOfRange() {
    throw Exception(std::string("Indeks jednostki miary poza zakresem"_pl));
}
} // namespace

int KSExpBuf::IdxJednId(int i) const {
    if (i < 0 || i >= CountJedn()) UnitOutOfRange();
    // 1 is passed as the default for an id word that does not convert.
    return StrToIntDef(UnitWord(jednostki_[static_cast<std::size_t>(i)], 0), 1);
}

int KSExpBuf::IdxJednPrec(int i) const {
    if (i < 0 || i >= CountJedn()) UnitOutOfRange();
    return StrToIntDef(UnitWord(jednostki_[static_cast<std::size_t>(i)], 1), 0);
}

std::string KSExpBuf::IdxJednNazwa(int i) const {
    if (i < 0 || i >= CountJedn()) UnitOutOfRange();
    return UnitWord(jednostki_[static_cast<std::size_t>(i)], 2);
}

// Remembers the last id found, so repeated lookups of one unit skip the scan; the first entry with
// a matching id wins. An unknown id gives "szt." and is not remembered. Clear forgets the
// remembered id.
std::string KSExpBuf::NazwaJedn(int id) {
    if (jednKnown_ && jednId_ == id) return jednNazwa_;
    for (const std::string& entry : jednostki_) {
        if (StrToInt(UnitWord(entry, 0)) == id) {
            jednKnown_ = true;
            jednId_ = id;
            jednNazwa_ = UnitWord(entry, 2);
            return jednNazwa_;
        }
    }
    return "szt.";
}

// Returns the 1-based position of the rate in stawki_; the loop does not stop, so a later
// duplicate wins. For stawki_ {"23", "8", "5"}, rate 8 gives 2.
int KSExpBuf::NumerStawki(int rate) {
    if (stawkaKnown_ && stawkaRate_ == rate) return stawkaNumer_;
    int found = 0;
    for (std::size_t k = 0; k < stawki_.size(); ++k)
        if (StrToInt(stawki_[k]) == rate) found = static_cast<int>(k) + 1;
    // A rate the list does not hold is 0, and is not remembered.
    if (found == 0) return 0;
    stawkaKnown_ = true;
    stawkaRate_ = rate;
    stawkaNumer_ = found;
    return found;
}
