#pragma once
/// \file
/// The import buffer: what a driver reads back from a device, written as the host's sales file.
// What a driver reads back from a cash register or scale - sales per goods, tax totals, payments,
// hourly turnover, currency exchanges, the register's cash state, receipts and other operations -
// written as the sales file the host imports, and the receipt-lines file of "PAR" lines.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "driver/LQuickSort.h"
#include "exchange/ExchangeTypes.h"
#include "exchange/KSImpTowRec.h"
#include "exchange/SKXParagon.h"

class TMDataSet;
class TMField;
class TMFile;

/// One currency exchange: the currency text, an integer, and the amount added up per both.
struct VXLUMO_API KSWymiana {
    std::string waluta;      ///< The currency text (Windows-1250), first half of the entry's key.
    std::int32_t liczba = 0; ///< The integer that completes the key; its meaning is the driver's.
    std::int64_t kwota = 0;  ///< The amount added to the entry, a whole number.
};

/// What a driver reads back from a cash register or scale, written as the sales file that the
/// host imports (Save) and as the receipt-lines file of "PAR" lines (SaveOneParag).
///
/// The buffer only writes: it never reads a sales file. Amounts are kept as long double and
/// written rounded to whole numbers ("%.0Lf"), in the units the host expects of the device.
/// Texts are Windows-1250. Errors are raised as Exception with the message text; file errors as
/// EMFileError. Lines end in CR LF.
class VXLUMO_API KSImpBuf : public TLQuickSort {
    VX_CLASS(KSImpBuf, TLQuickSort)
public:
    /// An empty buffer with its datasets open and the settings at their defaults.
    KSImpBuf();
    /// Frees the datasets and the receipts and other operations still held.
    ~KSImpBuf() override;
    KSImpBuf(const KSImpBuf&) = delete;            ///< Not copyable: the buffer owns its receipts.
    KSImpBuf& operator=(const KSImpBuf&) = delete; ///< Not copyable.

    /// Empties the sales and tax rows, the totals, counters, hourly report, receipt lines and cash
    /// state fields; parameters, currency exchanges, receipts and the cash-state text stay.
    void Clear();

    /// Appends a sales row (plu: the PLU number or barcode as text; ident: which of the two, 0
    /// for the IdentByBarcode setting) to be saved. A sorted index stays sorted.
    void AddPlu(const std::string& plu, long double quantity, long double value, e_identifier ident);
    /// Adds quantity and value to the row holding plu, or appends one (AddPlu).
    void AddToPlu(const std::string& plu, long double quantity, long double value, e_identifier ident);
    /// Adds quantity and value to the row holding plu; a plu that no row holds is ignored.
    void ExclAddToPlu(const std::string& plu, long double quantity, long double value);
    /// Copies sales row row (0-based) into rec.
    void GetPlu(int row, KSImpTowRec& rec) const;
    /// Overwrites sales row row with rec; the index is rebuilt at the next search.
    void PutPlu(int row, KSImpTowRec& rec);
    /// Whether sales row row is written to the sales file.
    void SetSaveFlag(int row, bool value);
    /// The number of sales rows.
    int CountPlu() const;
    /// The sales row holding plu (exact, case-sensitive), or -1.
    int FindRec(const std::string& plu);

    /// @name Tax totals
    ///@{
    /**
     * Add x to the net, VAT or gross total of tax number taxno, making its row when it is new.
     */
    void AddNetTax(int taxno, long double x);
    void AddVatTax(int taxno, long double x);
    void AddBruTax(int taxno, long double x);
    ///@}

    /// @name Totals and counters
    ///@{
    /**
     * Each adds to its total of the "[FINANSOWE]" section: pay-ins, pay-outs, discounts (the
     * absolute value when absolute is set), containers returned and sold (always the absolute
     * value), payments by voucher, cheque, card and other means, baskets and receipt lines.
     */
    void AddPayIn(long double x) { payIn_ += x; }
    void AddPayOut(long double x) { payOut_ += x; }
    void AddDiscount(long double x, bool absolute) { discounts_ += absolute && x < 0 ? -x : x; }
    void AddBottlesTurned(long double x) { bottlesTurned_ += x < 0 ? -x : x; }
    void AddBottlesSaled(long double x) { bottlesSold_ += x < 0 ? -x : x; }
    void AddBony(long double x) { bony_ += x; }
    void AddCzeki(long double x) { czeki_ += x; }
    void AddKarty(long double x) { karty_ += x; }
    void AddInne(long double x) { inne_ += x; }
    void AddKoszyk(int n) { koszyki_ += n; }
    void AddLiniaPar(int n) { liniePar_ += n; }
    ///@}
    /// Adds to the hourly report of hour 0..23 (another hour is ignored). An hour whose turnover
    /// stays 0 is not written.
    void AddGodzinowy(int hour, long double turnover, int receipts, int lines);
    /// With FiskZPlu the sum of the saved sales rows' values, else the sum of the gross tax totals.
    long double GetTotalValue() const;

    /// Takes ownership of a receipt and keeps it for the sales file; with SumReceipts, its lines,
    /// payments, hour and discount are added to the totals first.
    void AddReceipt(SKXParagon* receipt);
    /// Takes ownership of another register operation and keeps it for the sales file.
    void AddReceiptOtherInfo(SKXOther* other);
    /// Receipt i, still owned by the buffer; null after Save has consumed it.
    SKXParagon* GetReceipts(int i) const;
    /// The number of receipts given, consumed ones included.
    int GetReceiptsCount() const { return static_cast<int>(receipts_.size()); }
    /// Other operation i, still owned by the buffer; null after Save has consumed it.
    SKXOther* GetReceiptsOther(int i) const;
    /// The number of other operations given, consumed ones included.
    int GetReceiptsOtherCount() const { return static_cast<int>(others_.size()); }
    /// Adds a receipt line to the sales rows (by its trimmed barcode, or else its PLU number), to
    /// the hourly turnover and, for a container, to containers sold or returned.
    KSImpBuf& operator+=(const SKXPosition& line);
    /// Adds a payment (amount times multiplier / 100) to the total of its kind: 1 voucher,
    /// 2 cheque, 3 card, 4 other; other kinds add nothing.
    KSImpBuf& operator+=(const SKXPayment& payment);
    /// As the reference form; line must not be null.
    KSImpBuf& operator+=(const SKXPosition* line) { return *this += *line; }
    /// As the reference form; payment must not be null.
    KSImpBuf& operator+=(const SKXPayment* payment) { return *this += *payment; }
    /// Adds the amount to the currency exchange entry of its currency text and integer.
    KSImpBuf& operator+=(const KSWymiana& exchange);
    /// Sets a parameter of the "[OPERACJE]" section; an empty value removes it.
    void AddParameter(const std::string& name, const std::string& value);

    /// Appends one line "PAR;plu;barcode;amount1;amount2;amount3;text;time;number1;number2" (the
    /// identifier in the field of its kind, 0 for the IdentByBarcode setting; time a TDateTime
    /// written as 17 digits; a negative number is left empty). Raises Exception
    /// "KSExpBuf::AddLiniaParEx() - nieprawidłowy _ident" for a kind other than 1 or 2.
    void AddLiniaParEx(const std::string& ident, long double amount1, long double amount2,
                       long double amount3, const std::string& text, double time, int number1, int number2,
                       e_identifier kind);
    /// Writes the "PAR" lines added so far to path, replacing its contents.
    void SaveOneParag(const std::string& path);
    /// The "PAR" lines added so far, each ending in CR LF.
    const std::string& LiniePar() const { return liniaParText_; }

    /// Zeroes the cash-state fields and their set marks, drops the currency blocks and clears the
    /// active-cashier-section mark. The cash-state text stays.
    void Kas_Clear();
    /// The register number, "KAS_NUMER"; with 0 no other cash-state field is written.
    void Kas_SetNumer(int v);
    /// @name Cash-state fields
    ///@{
    /**
     * Each sets (or adds to) one field of the "[STAN_KASY]" section and marks it to be written:
     * cashier number, surname (Windows-1250), permission level, shift start and current time
     * (TDateTime), cash, card, voucher, cheque, transfer, additional and other payment totals,
     * receipts, cancelled receipts and their value, voids and their value.
     */
    void Kas_SetNrKasjera(int v);
    void Kas_SetNazwisko(const std::string& v);
    void Kas_SetUprawn(int v);
    void Kas_SetZmstart(double v);
    void Kas_SetBiez(double v);
    void Kas_SetStankasy(long double v) { SetAmount(aStankasy, v, false); }
    void Kas_AddStankasy(long double v) { SetAmount(aStankasy, v, true); }
    void Kas_SetKarty(long double v) { SetAmount(aKarty, v, false); }
    void Kas_AddKarty(long double v) { SetAmount(aKarty, v, true); }
    void Kas_SetBony(long double v) { SetAmount(aBony, v, false); }
    void Kas_AddBony(long double v) { SetAmount(aBony, v, true); }
    void Kas_SetCzeki(long double v) { SetAmount(aCzeki, v, false); }
    void Kas_AddCzeki(long double v) { SetAmount(aCzeki, v, true); }
    void Kas_SetPrzelewy(long double v) { SetAmount(aPrzelewy, v, false); }
    void Kas_AddPrzelewy(long double v) { SetAmount(aPrzelewy, v, true); }
    void Kas_SetDodfplat(long double v) { SetAmount(aDodfplat, v, false); }
    void Kas_AddDodfplat(long double v) { SetAmount(aDodfplat, v, true); }
    void Kas_SetInnefplat(long double v) { SetAmount(aInnefplat, v, false); }
    void Kas_AddInnefplat(long double v) { SetAmount(aInnefplat, v, true); }
    void Kas_SetParagonow(int v) { SetCount(cParagonow, v, false); }
    void Kas_AddParagonow(int v) { SetCount(cParagonow, v, true); }
    void Kas_SetIlParAnulowanych(int v) { SetCount(cIlParAnulowanych, v, false); }
    void Kas_AddIlParAnulowanych(int v) { SetCount(cIlParAnulowanych, v, true); }
    void Kas_SetWartParAnulowanych(long double v) { SetAmount(aWartParAnulowanych, v, false); }
    void Kas_AddWartParAnulowanych(long double v) { SetAmount(aWartParAnulowanych, v, true); }
    void Kas_SetIlStorno(int v) { SetCount(cIlStorno, v, false); }
    void Kas_AddIlStorno(int v) { SetCount(cIlStorno, v, true); }
    void Kas_SetWartStorno(long double v) { SetAmount(aWartStorno, v, false); }
    void Kas_AddWartStorno(long double v) { SetAmount(aWartStorno, v, true); }
    ///@}
    /// Adds a currency to the cash state. A currency already added by that name gets the stock
    /// and balance added and its rate replaced only by a rate above 0; a new one becomes the next
    /// numbered block "KAS_WALn_NAZWA/KURS/STAN/BILANS".
    void Kas_AddWaluta(const std::string& name, long double rate, long double stock, long double balance);
    /// Marks the cash state to be rebuilt from its fields when the file is written.
    void Kas_ActiveKasjerSection() { kasActive_ = true; }
    /// Whether Kas_ActiveKasjerSection was called since the last Kas_Clear.
    bool Kas_IsActiveKasjerSection() const { return kasActive_; }
    /// Replaces the cash-state text with the "KAS_" lines of the fields that were set.
    void MakeStanKasyStr();
    /// Appends line and CR LF to the cash-state text.
    void AddLinieStanuKasy(const std::string& line);
    /// The cash-state text written under "[STAN_KASY]" (nothing when empty).
    const std::string& StanKasy() const { return stanKasy_; }

    /// Writes the sales file (Windows-1250, CR LF): goods, operations, hourly report, currencies,
    /// finances, cash state, flags, then the receipts (with SaveReceipts). The file is replaced
    /// only when complete. Consumes the receipts and other operations: they are freed whether
    /// written or not. stripZeros drops the leading zeros of barcodes. Raises Exception
    /// "KSExpBuf::WriteToFile() - nieprawidłowy ident" for a row of unknown kind, EMFileError
    /// when the file cannot be written. A ";", CR, LF or NUL inside a text (a code, a parameter, a
    /// name) is written as a blank, so that every line keeps its fields; so is an "=" inside a
    /// parameter's name or value.
    void Save(const std::string& path, bool stripZeros);
    /// Writes the sales file's contents into an open file, as Save does.
    void WriteToFile(TMFile& file, bool stripZeros);

    double DataSprzedazy = 0;    ///< The sale date (TDateTime), "DATA_SPRZEDAZY".
    bool FiskZPlu = false;       ///< "FISK_Z_PLU"; when set no "VAT" lines are written.
    bool NadpiszFisk = false;    ///< "NADPISZ_FISK": the host overwrites its fiscal totals.
    bool NadpiszOpak = true;     ///< "NADPISZ_OPAK": the host overwrites its container totals.
    bool PodsumujOpak = false;   ///< "PODSUMUJ_OPAK": the host sums the containers.
    bool NadpiszPlu = false;     ///< "NADPISZ_PLU": the host overwrites its goods sales.
    bool DoklejPlu = false;      ///< "DOKLEJ_PLU": the host appends the goods sales.
    bool IdentByBarcode = false; ///< The identifier kind where none is given: barcode, else PLU.
    bool SumReceipts = false;    ///< AddReceipt adds each receipt to the totals.
    bool SaveReceipts = false;   ///< The receipts and other operations are written into the file.

    /// The sales rows (plu, quantity, value, save, identifier), owned by the buffer.
    TMDataSet* Sprzedaz() const { return plu_.get(); }
    /// The tax rows (taxno, netto, vat, brutto), owned by the buffer.
    TMDataSet* Podatki() const { return tax_.get(); }
    /// The index: sales row numbers sorted by plu.
    TMDataSet* Index() const { return index_.get(); }

protected:
    /// Compares the plu texts of the sales rows named by index rows a and b.
    int SortCompare(int a, int b) override;
    /// Swaps index rows a and b; the sales rows never move.
    int ExChange(int a, int b) override;
    /// Compares searchKey with the plu of the sales row named by index row a.
    int FindCompare(int a) override;
    /// Refills the index with 0 .. sales rows - 1.
    void CreateIndex();

    std::string searchKey; ///< The plu text FindRec and AddPlu are placing.

private:
    enum Amount : int {
        aStankasy,
        aKarty,
        aBony,
        aCzeki,
        aPrzelewy,
        aDodfplat,
        aInnefplat,
        aWartParAnulowanych,
        aWartStorno,
        aCount
    };
    enum Counter : int { cParagonow, cIlParAnulowanych, cIlStorno, cCount };
    void SetAmount(Amount a, long double v, bool add);
    void SetCount(Counter c, int v, bool add);
    void AddTax(int taxno, int column, long double x);
    void WriteIndex();
    e_identifier Effective(e_identifier ident) const;

    std::unique_ptr<TMDataSet> plu_, tax_, index_;
    std::vector<TMField*> pf_, xf_;
    std::vector<std::string> kody_; ///< the plu text of each sales row, mirrored for sorting
    std::vector<int> idx_;

    long double payIn_ = 0, payOut_ = 0, discounts_ = 0, bottlesTurned_ = 0, bottlesSold_ = 0;
    long double bony_ = 0, czeki_ = 0, karty_ = 0, inne_ = 0;
    std::int32_t koszyki_ = 0, liniePar_ = 0;
    std::array<long double, 24> hourTurnover_{};
    std::array<std::int32_t, 24> hourReceipts_{}, hourLines_{};

    std::vector<std::pair<std::string, std::string>> parameters_;
    std::vector<std::pair<std::string, std::int64_t>> wymiany_;
    std::vector<std::unique_ptr<SKXParagon>> receipts_;
    std::vector<std::unique_ptr<SKXOther>> others_;
    std::string liniaParText_;
    std::string stanKasy_;

    std::int32_t kasNumer_ = 0;
    std::int32_t kasNrKasjera_ = 0, kasUprawn_ = 0;
    std::string kasNazwisko_;
    double kasZmstart_ = 0, kasBiez_ = 0;
    bool kasNrKasjeraSet_ = false, kasNazwiskoSet_ = false, kasUprawnSet_ = false, kasZmstartSet_ = false,
         kasBiezSet_ = false;
    std::array<long double, aCount> kasAmounts_{};
    std::array<bool, aCount> kasAmountSet_{};
    std::array<std::int32_t, cCount> kasCounts_{};
    std::array<bool, cCount> kasCountSet_{};
    std::vector<std::string> kasWaluty_;
    bool kasActive_ = false;
};
