/*
 * Collects what a device reports back (sales rows keyed by PLU or barcode, tax totals per rate,
 * hourly totals, payments, currency exchanges, parameters, receipts and a cash state) and writes
 * it as one sales file made of sections. Sales rows live in the plu dataset. Their codes are
 * mirrored in kody_, and a sorted index over them (idx_, copied into the index dataset) is built
 * by FindRec on first use; AddPlu keeps it in order while sorted is set, and PutPlu clears sorted
 * so the next lookup sorts again. Receipts pass through operator+= into the totals when
 * SumReceipts is set, and are kept until WriteToFile writes them after the sections and frees
 * them.
 */
#include "exchange/KSImpBuf.h"

#include <algorithm>
#include <cmath>

#include "base/Collation.h"
#include "base/Exception.h"
#include "base/MFile.h"
#include "base/ReplacedFile.h"
#include "base/TdtTools.h"
#include "data/MDataSet.h"
#include "driver/HostText.h"
#include "exchange/internal/Columns.h"
#include "exchange/internal/Convert.h"
#include "exchange/internal/LineText.h"
#include "platform/Cp1250.h"
#include "platform/System.h"

using namespace exchange_columns;
using exchange_convert::Amount0;
using exchange_convert::Format;

namespace {

// Positions in pf_ and xf_; they must match the column order given to MakeDataSet in the
// constructor.
enum SalesColumn : int { sPlu, sQuantity, sValue, sSave, sIdentifier };
enum TaxColumn : int { xTaxno, xNetto, xVat, xBrutto };

// The hour of a time value, picked out by DecodeTime; it chooses the bucket of the hourly report.
int HourOf(double t) {
    int h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(t, h, m, s, ms);
    return h;
}

// Lines are gathered and written in blocks rather than one system call each.
class Output {
public:
    // Keeps a reference only, so the file must outlive the Output.
    explicit Output(TMFile& file) : file_(file) {}
    // Destruction does not flush: text still in the buffer is lost unless Flush was called.
    ~Output() = default;
    // Text is gathered until the buffer holds 64 KiB or more, and then it is written in one call.
    void operator<<(const std::string& text) {
        buffer_ += text;
        if (buffer_.size() >= 65536) Flush();
    }
    // Writes the whole buffer and empties it; an empty buffer writes zero bytes.
    void Flush() {
        file_.Write(buffer_.data(), static_cast<std::int64_t>(buffer_.size()));
        buffer_.clear();
    }

private:
    TMFile& file_;
    std::string buffer_;
};

// Names match when equal after Windows-1250 upper-casing, so "eur;1" and "EUR;1" are one exchange
// entry.
bool SameName(const std::string& a, const std::string& b) {
    return cp1250::UpperCase(a) == cp1250::UpperCase(b);
}

} // namespace

// The field pointers land in pf_ and xf_ in column order, which the enums above index; Clear then
// zeroes the totals and the sorted mark.
KSImpBuf::KSImpBuf() {
    plu_ = MakeDataSet({{"plu", mftString},
                        {"quantity", mftExtended},
                        {"value", mftExtended},
                        {"save", mftInteger},
                        {"identifier", mftInteger}},
                       &pf_);
    tax_ = MakeDataSet(
        {{"taxno", mftInteger}, {"netto", mftExtended}, {"vat", mftExtended}, {"brutto", mftExtended}}, &xf_);
    index_ = MakeDataSet({{"index", mftInteger}});
    Clear();
}

KSImpBuf::~KSImpBuf() = default;

// Receipts, other infos, exchanges, parameters and the cash-state text already built are not
// touched here.
void KSImpBuf::Clear() {
    Empty(*plu_);
    Empty(*tax_);
    Empty(*index_);
    kody_.clear();
    idx_.clear();
    sorted = false;
    payIn_ = payOut_ = discounts_ = bottlesTurned_ = bottlesSold_ = 0;
    bony_ = czeki_ = karty_ = inne_ = 0;
    koszyki_ = liniePar_ = 0;
    hourTurnover_.fill(0);
    hourReceipts_.fill(0);
    hourLines_.fill(0);
    liniaParText_.clear();
    Kas_Clear();
}

// ---------------------------------------------------------------------------------------------
// Sales rows.

void KSImpBuf::AddPlu(const std::string& plu, long double quantity, long double value, e_identifier ident) {
    // The row number the new row will get, because Append adds at the end.
    const int before = CountPlu();
    plu_->Append();
    pf_[sPlu]->SetAsString(plu);
    pf_[sQuantity]->SetAsExtended(quantity);
    pf_[sValue]->SetAsExtended(value);
    pf_[sSave]->SetAsInteger(1);
    pf_[sIdentifier]->SetAsInteger(ident);
    // kody_ grows in step with the dataset, so a position in kody_ is a row number.
    kody_.push_back(plu);
    // While unsorted the index is left as it is; FindRec rebuilds it from scratch.
    if (!sorted) return;
    // Keep the index sorted: the new row goes to its place, next to an equal code if there is one.
    searchKey = plu;
    const int indexed = static_cast<int>(idx_.size());
    // The place comes from FindInsertPlace, else from Find on an equal code, else it is the end of
    // the index (also for an empty index, where the ranges are 0..-1).
    int place = FindInsertPlace(0, indexed - 1);
    if (place < 0) place = Find(0, indexed - 1);
    if (place < 0) place = indexed;
    // idx_ and the index dataset get the same entry at the same place, so both stay in step.
    idx_.insert(idx_.begin() + place, before);
    TMField* f = index_->Fields()->GetFields(0);
    // A place at or past the last index row is appended; otherwise a new row is inserted before
    // that place.
    if (place >= index_->Count()) {
        index_->Append();
    } else {
        index_->SetPosition(place);
        index_->Insert();
    }
    // The field writes to the row that Append or Insert has just made.
    f->SetAsInteger(before);
}

// Rows are merged by code alone: a row for "590" with quantity 2 and value 500, plus quantity 1
// and value 250, becomes 3 and 750, and it keeps its first identifier. The first call sorts the
// index.
void KSImpBuf::AddToPlu(const std::string& plu, long double quantity, long double value, e_identifier ident) {
    int row = FindRec(plu);
    if (row < 0) return AddPlu(plu, quantity, value, ident);
    plu_->SetPosition(row);
    pf_[sQuantity]->SetAsExtended(pf_[sQuantity]->AsExtended() + quantity);
    pf_[sValue]->SetAsExtended(pf_[sValue]->AsExtended() + value);
}

// As AddToPlu, but a code with no row is ignored instead of being added.
void KSImpBuf::ExclAddToPlu(const std::string& plu, long double quantity, long double value) {
    int row = FindRec(plu);
    if (row < 0) return;
    plu_->SetPosition(row);
    pf_[sQuantity]->SetAsExtended(pf_[sQuantity]->AsExtended() + quantity);
    pf_[sValue]->SetAsExtended(pf_[sValue]->AsExtended() + value);
}

// Any nonzero save cell reads as true.
void KSImpBuf::GetPlu(int row, KSImpTowRec& rec) const {
    if (row < 0 || row >= CountPlu())
        throw Exception(std::string("Numer wiersza sprzedaży poza zakresem"_pl));
    plu_->SetPosition(row);
    rec.plu = pf_[sPlu]->AsString();
    rec.quantity = pf_[sQuantity]->AsExtended();
    rec.value = pf_[sValue]->AsExtended();
    rec.save = pf_[sSave]->AsInteger() != 0;
    rec.identifier = static_cast<e_identifier>(pf_[sIdentifier]->AsInteger());
}

// The code may change, so kody_ is updated and the sorted mark is cleared; otherwise FindRec would
// search an index that is out of order.
void KSImpBuf::PutPlu(int row, KSImpTowRec& rec) {
    if (row < 0 || row >= CountPlu())
        throw Exception(std::string("Numer wiersza sprzedaży poza zakresem"_pl));
    plu_->SetPosition(row);
    pf_[sPlu]->SetAsString(rec.plu);
    pf_[sQuantity]->SetAsExtended(rec.quantity);
    pf_[sValue]->SetAsExtended(rec.value);
    pf_[sSave]->SetAsInteger(rec.save);
    pf_[sIdentifier]->SetAsInteger(rec.identifier);
    kody_[static_cast<std::size_t>(row)] = rec.plu;
    sorted = false;
}

// A row with save 0 is left out of the sales file and out of GetTotalValue when FiskZPlu is set.
void KSImpBuf::SetSaveFlag(int row, bool value) {
    if (row < 0 || row >= CountPlu())
        throw Exception(std::string("Numer wiersza sprzedaży poza zakresem"_pl));
    plu_->SetPosition(row);
    pf_[sSave]->SetAsInteger(value);
}

int KSImpBuf::CountPlu() const {
    return plu_->Count();
}

// One entry per code, in row order, ready for sorting.
void KSImpBuf::CreateIndex() {
    idx_.resize(kody_.size());
    for (std::size_t k = 0; k < idx_.size(); ++k) idx_[k] = static_cast<int>(k);
}

// Copies idx_ into the index dataset after a sort.
void KSImpBuf::WriteIndex() {
    Empty(*index_);
    TMField* f = index_->Fields()->GetFields(0);
    for (int row : idx_) {
        index_->Append();
        f->SetAsInteger(row);
    }
}

// Returns the row number, or -1. With no rows it returns at once and builds no index. The sort
// runs only when sorted is clear.
int KSImpBuf::FindRec(const std::string& plu) {
    if (CountPlu() == 0) return -1;
    searchKey = plu;
    if (!sorted) {
        CreateIndex();
        Sort(0, static_cast<int>(idx_.size()) - 1);
        WriteIndex();
        sorted = true;
    }
    int at = Find(0, static_cast<int>(idx_.size()) - 1);
    return at < 0 ? -1 : idx_[static_cast<std::size_t>(at)];
}

// Compares the codes of the rows named by index positions a and b; the rows themselves never move,
// because ExChange swaps only the index entries.
int KSImpBuf::SortCompare(int a, int b) {
    return collation::Compare(kody_[static_cast<std::size_t>(idx_[static_cast<std::size_t>(a)])],
                              kody_[static_cast<std::size_t>(idx_[static_cast<std::size_t>(b)])], false);
}

int KSImpBuf::ExChange(int a, int b) {
    std::swap(idx_[static_cast<std::size_t>(a)], idx_[static_cast<std::size_t>(b)]);
    return 0;
}

// Uses the same comparison as SortCompare, so Find searches in the order that Sort left.
int KSImpBuf::FindCompare(int a) {
    return collation::Compare(searchKey, kody_[static_cast<std::size_t>(idx_[static_cast<std::size_t>(a)])],
                              false);
}

// ---------------------------------------------------------------------------------------------
// Taxes, totals, hours.

void KSImpBuf::AddTax(int taxno, int column, long double x) {
    // A linear search for the rate's row. A new row gets taxno and x, and its other columns stay
    // as the dataset starts them: AddNetTax(2, 100) and then AddVatTax(2, 23) give one row, taxno
    // 2, with netto 100 and vat 23.
    for (int row = 0; row < tax_->Count(); ++row) {
        tax_->SetPosition(row);
        if (xf_[xTaxno]->AsInteger() == taxno) {
            TMField* f = xf_[static_cast<std::size_t>(column)];
            f->SetAsExtended(f->AsExtended() + x);
            return;
        }
    }
    tax_->Append();
    xf_[xTaxno]->SetAsInteger(taxno);
    xf_[static_cast<std::size_t>(column)]->SetAsExtended(x);
}

void KSImpBuf::AddNetTax(int taxno, long double x) {
    AddTax(taxno, xNetto, x);
}
void KSImpBuf::AddVatTax(int taxno, long double x) {
    AddTax(taxno, xVat, x);
}
void KSImpBuf::AddBruTax(int taxno, long double x) {
    AddTax(taxno, xBrutto, x);
}

void KSImpBuf::AddGodzinowy(int hour, long double turnover, int receipts, int lines) {
    // Hours outside 0..23 are dropped without an error.
    if (hour < 0 || hour > 23) return;
    hourTurnover_[static_cast<std::size_t>(hour)] += turnover;
    hourReceipts_[static_cast<std::size_t>(hour)] += receipts;
    hourLines_[static_cast<std::size_t>(hour)] += lines;
}

long double KSImpBuf::GetTotalValue() const {
    long double sum = 0;
    // With FiskZPlu the total is the value of the saved sales rows, because WriteToFile then
    // writes no VAT lines. Otherwise it is the brutto sum of the tax rows.
    if (FiskZPlu) {
        for (int row = 0; row < CountPlu(); ++row) {
            plu_->SetPosition(row);
            if (pf_[sSave]->AsInteger() != 0) sum += pf_[sValue]->AsExtended();
        }
    } else {
        for (int row = 0; row < tax_->Count(); ++row) {
            tax_->SetPosition(row);
            sum += xf_[xBrutto]->AsExtended();
        }
    }
    return sum;
}

// ---------------------------------------------------------------------------------------------
// Receipts, payments, exchanges, parameters.

void KSImpBuf::AddReceipt(SKXParagon* receipt) {
    // Ownership is taken first, so the receipt is freed if Przygotuj or the totals throw.
    std::unique_ptr<SKXParagon> owned(receipt);
    receipt->Przygotuj();
    if (SumReceipts) {
        for (const auto& p : receipt->positions) *this += *p;
        for (const auto& p : receipt->payments) *this += *p;
        // The receipt counts once in its hour, with its positions as lines. The turnover here is 0
        // because each position has already added its value to its own hour.
        AddGodzinowy(HourOf(receipt->time), 0, 1, receipt->CountPositions());
        AddDiscount(receipt->discount, true);
    }
    // Kept until WriteToFile writes and frees it.
    receipts_.push_back(std::move(owned));
}

void KSImpBuf::AddReceiptOtherInfo(SKXOther* other) {
    // Kept like a receipt and freed by WriteToFile.
    others_.emplace_back(other);
}

SKXParagon* KSImpBuf::GetReceipts(int i) const {
    // An index outside the list gives null rather than an error.
    return i >= 0 && i < GetReceiptsCount() ? receipts_[static_cast<std::size_t>(i)].get() : nullptr;
}

SKXOther* KSImpBuf::GetReceiptsOther(int i) const {
    return i >= 0 && i < GetReceiptsOtherCount() ? others_[static_cast<std::size_t>(i)].get() : nullptr;
}

KSImpBuf& KSImpBuf::operator+=(const SKXPosition& line) {
    // A trimmed, non-empty barcode keys the row as eiBarcode; otherwise the PLU number, in
    // decimal, keys it as eiPlu.
    const std::string barcode = hosttext::Trim(line.barcode);
    const long double value = static_cast<long double>(line.value);
    if (!barcode.empty())
        AddToPlu(barcode, line.quantity, value, eiBarcode);
    else
        AddToPlu(std::to_string(line.plu), line.quantity, value, eiPlu);
    AddGodzinowy(HourOf(line.time), value, 0, 0);
    // Container kind 1 counts as bottles sold and 2 as bottles turned; any other kind adds to
    // neither.
    if (line.containerKind == 1)
        AddBottlesSaled(value);
    else if (line.containerKind == 2)
        AddBottlesTurned(value);
    return *this;
}

KSImpBuf& KSImpBuf::operator+=(const SKXPayment& payment) {
    // For example, an amount of 1000 with a multiplier of 50 counts 500. Kinds other than 1..4 are
    // not counted.
    const long double counted = static_cast<long double>(payment.amount * payment.multiplier / 100);
    switch (payment.kind) {
    case 1:
        AddBony(counted);
        break;
    case 2:
        AddCzeki(counted);
        break;
    case 3:
        AddKarty(counted);
        break;
    case 4:
        AddInne(counted);
        break;
    default:
        break;
    }
    return *this;
}

KSImpBuf& KSImpBuf::operator+=(const KSWymiana& exchange) {
    // For example, currency "EUR" with liczba 1 gives "EUR;1"; WriteToFile splits the name again
    // at its last ";".
    const std::string name = exchange.waluta + ";" + std::to_string(exchange.liczba);
    for (auto& entry : wymiany_)
        if (SameName(entry.first, name)) {
            entry.second += exchange.kwota;
            return *this;
        }
    wymiany_.emplace_back(name, exchange.kwota);
    return *this;
}

void KSImpBuf::AddParameter(const std::string& name, const std::string& value) {
    // An empty value removes the parameter. A known name (compared without case) takes the new
    // value but keeps its first spelling and its place. New names go last, and the file lists them
    // in this order.
    auto it = std::find_if(parameters_.begin(), parameters_.end(),
                           [&](const auto& p) { return SameName(p.first, name); });
    if (value.empty()) {
        if (it != parameters_.end()) parameters_.erase(it);
    } else if (it != parameters_.end()) {
        it->second = value;
    } else {
        parameters_.emplace_back(name, value);
    }
}

e_identifier KSImpBuf::Effective(e_identifier ident) const {
    // eiNone takes its meaning from IdentByBarcode.
    return ident != eiNone ? ident : IdentByBarcode ? eiBarcode : eiPlu;
}

void KSImpBuf::AddLiniaParEx(const std::string& ident, long double amount1, long double amount2,
                             long double amount3, const std::string& text, double time, int number1,
                             int number2, e_identifier kind) {
    std::string first, second;
    // The code goes in the first column for a PLU and in the second for a barcode; the other
    // column stays empty.
    switch (Effective(kind)) {
    case eiPlu:
        first = exchange_text::Field(ident);
        break;
    case eiBarcode:
        second = exchange_text::Field(ident);
        break;
    default:
        throw Exception(std::string("KSExpBuf::AddLiniaParEx() - nieprawidłowy _ident"_pl));
    }
    // A negative number1 or number2 writes an empty field. Lines collect in liniaParText_ until
    // SaveOneParag writes them.
    liniaParText_ += "PAR;" + first + ";" + second + ";" + Amount0(amount1) + ";" + Amount0(amount2) + ";" +
                     Amount0(amount3) + ";" + exchange_text::Field(text) + ";" + exchange_text::Time17(time) +
                     ";" + (number1 >= 0 ? std::to_string(number1) : std::string()) + ";" +
                     (number2 >= 0 ? std::to_string(number2) : std::string()) + "\r\n";
}

void KSImpBuf::SaveOneParag(const std::string& path) {
    // The text is not cleared afterwards, so a later call writes it again together with any new
    // lines.
    replaced_file::WriteReplacing(path, [&](TMFile& file) {
        file.Write(liniaParText_.data(), static_cast<std::int64_t>(liniaParText_.size()));
    });
}

// ---------------------------------------------------------------------------------------------
// Cash state.

void KSImpBuf::Kas_Clear() {
    // Every set flag goes back to false, so MakeStanKasyStr writes nothing but the number until
    // setters run again.
    kasNumer_ = kasNrKasjera_ = kasUprawn_ = 0;
    kasNazwisko_.clear();
    kasZmstart_ = kasBiez_ = 0;
    kasNrKasjeraSet_ = kasNazwiskoSet_ = kasUprawnSet_ = kasZmstartSet_ = kasBiezSet_ = false;
    kasAmounts_.fill(0);
    kasAmountSet_.fill(false);
    kasCounts_.fill(0);
    kasCountSet_.fill(false);
    kasWaluty_.clear();
    kasActive_ = false;
}

// The number has no set flag: MakeStanKasyStr always writes it, and a number of 0 ends the cash
// state after that line.
void KSImpBuf::Kas_SetNumer(int v) {
    kasNumer_ = v;
}
void KSImpBuf::Kas_SetNrKasjera(int v) {
    kasNrKasjera_ = v;
    kasNrKasjeraSet_ = true;
}
void KSImpBuf::Kas_SetNazwisko(const std::string& v) {
    kasNazwisko_ = v;
    kasNazwiskoSet_ = true;
}
void KSImpBuf::Kas_SetUprawn(int v) {
    kasUprawn_ = v;
    kasUprawnSet_ = true;
}
void KSImpBuf::Kas_SetZmstart(double v) {
    kasZmstart_ = v;
    kasZmstartSet_ = true;
}
void KSImpBuf::Kas_SetBiez(double v) {
    kasBiez_ = v;
    kasBiezSet_ = true;
}

// With add, v is added to the stored amount; otherwise it replaces it. Either way the amount is
// marked to be written.
void KSImpBuf::SetAmount(Amount a, long double v, bool add) {
    auto k = static_cast<std::size_t>(a);
    kasAmounts_[k] = add ? kasAmounts_[k] + v : v;
    kasAmountSet_[k] = true;
}

// As SetAmount, for the counters.
void KSImpBuf::SetCount(Counter c, int v, bool add) {
    auto k = static_cast<std::size_t>(c);
    kasCounts_[k] = add ? kasCounts_[k] + v : v;
    kasCountSet_[k] = true;
}

void KSImpBuf::Kas_AddWaluta(const std::string& givenName, long double rate, long double stock,
                             long double balance) {
    // The block holds the name as its line shows it, and is found again by that name.
    const std::string name = exchange_text::Field(givenName);
    // One block of four lines per currency, numbered from 1 in the order currencies arrive;
    // amounts are written with no decimals.
    auto block = [](std::size_t n, const std::string& nm, long double r, long double s, long double b) {
        return Format("KAS_WAL%zu_NAZWA;", n) + nm + "\r\n" + Format("KAS_WAL%zu_KURS;%.0Lf\r\n", n, r) +
               Format("KAS_WAL%zu_STAN;%.0Lf\r\n", n, s) + Format("KAS_WAL%zu_BILANS;%.0Lf\r\n", n, b);
    };
    // Each stored block is split back into its words: [1] name, [3] rate, [5] stock and [7]
    // balance, with the labels at the even positions.
    for (std::size_t k = 0; k < kasWaluty_.size(); ++k) {
        // The block's words, a run of ";", CR and LF separating once.
        std::vector<std::string> words;
        std::string word;
        bool inSeparator = false;
        for (char c : kasWaluty_[k]) {
            if (c == ';' || c == '\r' || c == '\n') {
                // A run of separators such as ";" or CR LF closes one word only, so the line
                // breaks give no empty words.
                if (!inSeparator) words.push_back(word), word.clear();
                inSeparator = true;
            } else {
                word += c;
                inSeparator = false;
            }
        }
        if (!inSeparator) words.push_back(word);
        // Fewer than eight words, or another name: not this currency's block.
        if (words.size() < 8 || words[1] != name) continue;
        long double storedRate = exchange_convert::StrToFloat(words[3]);
        long double storedStock = exchange_convert::StrToFloat(words[5]);
        long double storedBalance = exchange_convert::StrToFloat(words[7]);
        // A rate of 0 or less keeps the stored rate. Stock and balance are added: a stock of 100
        // plus 50 gives 150. The block keeps its number k + 1.
        if (rate > 0) storedRate = rate;
        kasWaluty_[k] = block(k + 1, name, storedRate, storedStock + stock, storedBalance + balance);
        return;
    }
    // An unknown currency gets the next number.
    kasWaluty_.push_back(block(kasWaluty_.size() + 1, name, rate, stock, balance));
}

void KSImpBuf::MakeStanKasyStr() {
    // The text is started afresh, so lines that AddLinieStanuKasy added before this call are
    // dropped.
    stanKasy_ = Format("KAS_NUMER;%d\r\n", kasNumer_);
    if (kasNumer_ == 0) return;
    // Only amounts and counters marked as set are written, in the fixed order below, with the
    // currency blocks last.
    auto amount = [&](Amount a, const char* key) {
        if (kasAmountSet_[static_cast<std::size_t>(a)])
            stanKasy_ += std::string(key) + ";" + Amount0(kasAmounts_[static_cast<std::size_t>(a)]) + "\r\n";
    };
    auto count = [&](Counter c, const char* key) {
        if (kasCountSet_[static_cast<std::size_t>(c)])
            stanKasy_ +=
                std::string(key) + ";" + std::to_string(kasCounts_[static_cast<std::size_t>(c)]) + "\r\n";
    };
    if (kasNrKasjeraSet_) stanKasy_ += Format("KAS_NR_KASJERA;%d\r\n", kasNrKasjera_);
    if (kasNazwiskoSet_) stanKasy_ += "KAS_NAZWISKO;" + exchange_text::Field(kasNazwisko_) + "\r\n";
    if (kasUprawnSet_) stanKasy_ += Format("KAS_UPRAWN;%d\r\n", kasUprawn_);
    if (kasZmstartSet_) stanKasy_ += "KAS_ZMSTART;" + exchange_text::Time17(kasZmstart_) + "\r\n";
    if (kasBiezSet_) stanKasy_ += "KAS_BIEZ;" + exchange_text::Time17(kasBiez_) + "\r\n";
    amount(aStankasy, "KAS_STANKASY");
    amount(aKarty, "KAS_KARTY");
    amount(aBony, "KAS_BONY");
    amount(aCzeki, "KAS_CZEKI");
    amount(aPrzelewy, "KAS_PRZELEWY");
    amount(aDodfplat, "KAS_DODFPLAT");
    amount(aInnefplat, "KAS_INNEFPLAT");
    count(cParagonow, "KAS_PARAGONOW");
    count(cIlParAnulowanych, "KAS_IL_PAR_ANULOWANYCH");
    amount(aWartParAnulowanych, "KAS_WART_PAR_ANULOWANYCH");
    count(cIlStorno, "KAS_IL_STORNO");
    amount(aWartStorno, "KAS_WART_STORNO");
    for (const std::string& block : kasWaluty_) stanKasy_ += block;
}

void KSImpBuf::AddLinieStanuKasy(const std::string& line) {
    // When kasActive_ is set, WriteToFile rebuilds the text through MakeStanKasyStr and these
    // lines are lost.
    stanKasy_ += line + "\r\n";
}

// ---------------------------------------------------------------------------------------------
// The sales file.

void KSImpBuf::Save(const std::string& path, bool stripZeros) {
    // The whole sales file is written through replaced_file::WriteReplacing.
    replaced_file::WriteReplacing(path, [&](TMFile& file) { WriteToFile(file, stripZeros); });
}

void KSImpBuf::WriteToFile(TMFile& file, bool stripZeros) {
    // The sections are buffered; receipt blocks go straight to the file after the Flush below.
    Output out(file);
    out << "[TOWAROWE]\r\n";
    // Pacing: rows written in the first 0.1 s make a batch; every batch after it pauses 20 ms.
    const std::uint32_t start = platform::TickCount();
    // batch stays 0 until 100 ms have passed; the number of rows written by then becomes the batch
    // size. For example, 5000 rows in the first 100 ms give a 20 ms pause after rows 10000, 15000
    // and so on.
    int batch = 0, written = 0;
    for (int row = 0; row < CountPlu(); ++row) {
        plu_->SetPosition(row);
        const long double quantity = pf_[sQuantity]->AsExtended();
        // Unsaved rows and rows with a quantity of 0 are skipped, even when their value is not 0.
        if (pf_[sSave]->AsInteger() == 0 || quantity == 0) continue;
        std::string first, second;
        switch (Effective(static_cast<e_identifier>(pf_[sIdentifier]->AsInteger()))) {
        case eiPlu:
            first = exchange_text::Field(pf_[sPlu]->AsString());
            break;
        case eiBarcode:
            second = exchange_text::Field(pf_[sPlu]->AsString());
            // Leading zeros are stripped from barcodes only: "000590" becomes "590", and "000"
            // becomes empty because find_first_not_of gives npos, which the min clamps to the
            // length.
            if (stripZeros) second.erase(0, std::min(second.find_first_not_of('0'), second.size()));
            break;
        default:
            throw Exception(std::string("KSExpBuf::WriteToFile() - nieprawidłowy ident"_pl));
        }
        out << "PLU;" + first + ";" + second + ";" + Amount0(quantity) + ";" +
                   Amount0(pf_[sValue]->AsExtended()) + "\r\n";
        ++written;
        if (batch == 0) {
            if (platform::TickCount() - start >= 100) batch = written;
        } else if (written % batch == 0) {
            platform::Sleep(20);
        }
    }
    out << "\r\n[OPERACJE]\r\n";
    for (const auto& p : parameters_)
        out << "KASPAR;" + exchange_text::ParameterPart(p.first) + ";" +
                   exchange_text::ParameterPart(p.second) + "\r\n";
    out << "\r\n[RAPORT_GODZINOWY]\r\n";
    // Hours with no turnover are left out, even when receipts were counted in them.
    for (std::size_t h = 0; h < 24; ++h)
        if (hourTurnover_[h] != 0)
            out << Format("GODZ;%d;%.0Lf;%d;%d\r\n", static_cast<int>(h), hourTurnover_[h], hourReceipts_[h],
                          hourLines_[h]);
    out << "\r\n[RAPORT_WALUTOWY]\r\n";
    for (const auto& w : wymiany_) {
        // The entry's name is the currency text, ";" and the integer: only the text is cleaned.
        const std::size_t number = w.first.rfind(';');
        out << "WALUTA;" + exchange_text::Field(std::string_view(w.first).substr(0, number)) +
                   w.first.substr(number) + ";" + std::to_string(w.second) + "\r\n";
    }
    out << "\r\n[FINANSOWE]\r\n";
    // As in GetTotalValue, FiskZPlu leaves out the VAT lines.
    if (!FiskZPlu) {
        for (int row = 0; row < tax_->Count(); ++row) {
            tax_->SetPosition(row);
            out << Format("VAT;%d;%.0Lf;%.0Lf;%.0Lf\r\n", xf_[xTaxno]->AsInteger(), xf_[xNetto]->AsExtended(),
                          xf_[xVat]->AsExtended(), xf_[xBrutto]->AsExtended());
        }
    }
    out << Format("WPLATY;%.0Lf\r\nWYPLATY;%.0Lf\r\nRABATY;%.0Lf\r\nZWROT_OPAKOWAN;%.0Lf\r\nSPRZEDAZ_"
                  "OPAKOWAN;%.0Lf\r\n",
                  payIn_, payOut_, discounts_, bottlesTurned_, bottlesSold_);
    out << Format("FPLATN_BON;%.0Lf\r\nFPLATN_CZEK;%.0Lf\r\nFPLATN_KARTA;%.0Lf\r\nFPLATN_INNE;%.0Lf\r\n",
                  bony_, czeki_, karty_, inne_);
    out << Format("IL_KOSZYKOW;%d\r\nIL_LINII_PAR;%d\r\n", koszyki_, liniePar_);
    if (kasActive_) MakeStanKasyStr();
    // Also written without kasActive_ when the text was built earlier or filled by
    // AddLinieStanuKasy.
    if (!stanKasy_.empty()) {
        std::string text = stanKasy_;
        while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
        out << "\r\n[STAN_KASY]\r\n" + text + "\r\n";
    }
    auto flag = [](bool b) { return b ? 'T' : 'N'; };
    out << "\r\n[FLAGI]\r\nDATA_SPRZEDAZY;" + exchange_text::Time17(DataSprzedazy) + "\r\n";
    out << Format(
        "FISK_Z_PLU;%c\r\nNADPISZ_FISK;%c\r\nNADPISZ_OPAK;%c\r\nPODSUMUJ_OPAK;%c\r\nNADPISZ_PLU;%c\r\n"
        "DOKLEJ_PLU;%c\r\n",
        flag(FiskZPlu), flag(NadpiszFisk), flag(NadpiszOpak), flag(PodsumujOpak), flag(NadpiszPlu),
        flag(DoklejPlu));
    // Needed before the receipts: they write straight to the file and would otherwise land before
    // the buffered sections.
    out.Flush();
    // Each receipt is written only with SaveReceipts but freed either way. Its entry stays as
    // null, so GetReceipts then gives null for it and a second write skips it.
    for (auto& receipt : receipts_) {
        if (!receipt) continue;
        if (SaveReceipts) receipt->WriteBlock(file);
        receipt.reset();
    }
    for (auto& other : others_) {
        if (!other) continue;
        if (SaveReceipts) other->WriteBlock(file);
        other.reset();
    }
}
