#pragma once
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
    std::string waluta;
    std::int32_t liczba = 0;
    std::int64_t kwota = 0;
};

class VXLUMO_API KSImpBuf : public TLQuickSort {
    VX_CLASS(KSImpBuf, TLQuickSort)
public:
    KSImpBuf();
    ~KSImpBuf() override;
    KSImpBuf(const KSImpBuf&) = delete;
    KSImpBuf& operator=(const KSImpBuf&) = delete;

    /// Empties the sales and tax rows, the totals, counters, hourly report, receipt lines and cash
    /// state fields; parameters, currency exchanges, receipts and the cash-state text stay.
    void Clear();

    /// Sales rows.
    void AddPlu(const std::string& plu, long double quantity, long double value, e_identifier ident);
    void AddToPlu(const std::string& plu, long double quantity, long double value, e_identifier ident);
    void ExclAddToPlu(const std::string& plu, long double quantity, long double value);
    void GetPlu(int row, KSImpTowRec& rec) const;
    void PutPlu(int row, KSImpTowRec& rec);
    void SetSaveFlag(int row, bool value);
    int CountPlu() const;
    int FindRec(const std::string& plu);

    /// Tax totals by tax number.
    void AddNetTax(int taxno, long double x);
    void AddVatTax(int taxno, long double x);
    void AddBruTax(int taxno, long double x);

    /// Totals and counters.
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
    void AddGodzinowy(int hour, long double turnover, int receipts, int lines);
    long double GetTotalValue() const;

    /// Receipts and other operations; the buffer owns what it is given.
    void AddReceipt(SKXParagon* receipt);
    void AddReceiptOtherInfo(SKXOther* other);
    SKXParagon* GetReceipts(int i) const;
    int GetReceiptsCount() const { return static_cast<int>(receipts_.size()); }
    SKXOther* GetReceiptsOther(int i) const;
    int GetReceiptsOtherCount() const { return static_cast<int>(others_.size()); }
    KSImpBuf& operator+=(const SKXPosition& line);
    KSImpBuf& operator+=(const SKXPayment& payment);
    KSImpBuf& operator+=(const SKXPosition* line) { return *this += *line; }
    KSImpBuf& operator+=(const SKXPayment* payment) { return *this += *payment; }
    KSImpBuf& operator+=(const KSWymiana& exchange);
    /// Sets a parameter of the "[OPERACJE]" section; an empty value removes it.
    void AddParameter(const std::string& name, const std::string& value);

    /// Receipt lines.
    void AddLiniaParEx(const std::string& ident, long double amount1, long double amount2,
                       long double amount3, const std::string& text, double time, int number1, int number2,
                       e_identifier kind);
    void SaveOneParag(const std::string& path);
    const std::string& LiniePar() const { return liniaParText_; }

    /// The register's cash state.
    void Kas_Clear();
    void Kas_SetNumer(int v);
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
    void Kas_AddWaluta(const std::string& name, long double rate, long double stock, long double balance);
    void Kas_ActiveKasjerSection() { kasActive_ = true; }
    bool Kas_IsActiveKasjerSection() const { return kasActive_; }
    void MakeStanKasyStr();
    void AddLinieStanuKasy(const std::string& line);
    const std::string& StanKasy() const { return stanKasy_; }

    /// Writes the sales file (in place only when complete); consumes the receipts and other operations.
    void Save(const std::string& path, bool stripZeros);
    void WriteToFile(TMFile& file, bool stripZeros);

    /// Settings, read when the file is written.
    double DataSprzedazy = 0;
    bool FiskZPlu = false;
    bool NadpiszFisk = false;
    bool NadpiszOpak = true;
    bool PodsumujOpak = false;
    bool NadpiszPlu = false;
    bool DoklejPlu = false;
    bool IdentByBarcode = false;
    bool SumReceipts = false;
    bool SaveReceipts = false;

    TMDataSet* Sprzedaz() const { return plu_.get(); }
    TMDataSet* Podatki() const { return tax_.get(); }
    TMDataSet* Index() const { return index_.get(); }

protected:
    int SortCompare(int a, int b) override;
    int ExChange(int a, int b) override;
    int FindCompare(int a) override;
    void CreateIndex();

    std::string searchKey;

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
