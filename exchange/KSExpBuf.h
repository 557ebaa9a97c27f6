#pragma once
// Everything the host exports for a device in one export file: goods with a status each,
// customers, assortment groups, cashiers, currencies, VAT rates, units and the euro rate. Reads
// the export file, finds goods by barcode through a sorted index, compares the goods with the
// codes the device holds, and writes the export result that tells the host which goods arrived.
// A driver for a particular device derives from it and overrides the three hooks.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "driver/LQuickSort.h"
#include "exchange/ExchangeTypes.h"
#include "exchange/KSKasjer.h"
#include "exchange/KSKontrRec.h"
#include "exchange/KSTowRec.h"

class TKSActionBase;
class TMDataSet;
class TMField;
class TLJWords;
namespace exchange_words {
class LineWords;
}

class VXLUMO_API KSExpBuf : public TLQuickSort {
    VX_CLASS(KSExpBuf, TLQuickSort)
public:
    explicit KSExpBuf(TKSActionBase* action = nullptr);
    ~KSExpBuf() override;
    KSExpBuf(const KSExpBuf&) = delete;
    KSExpBuf& operator=(const KSExpBuf&) = delete;

    /// Empties the datasets and lists, zeroes the counters, forgets the unit and rate memories.
    void Clear();

    /// Reads the host's export file (archiving a copy in "ARCH2.EXP" beside it); with sort, the
    /// goods are indexed by barcode at the end. Rows read before an error stay in the buffer.
    void ReadFromFile(const std::string& path, bool sort, int exportKind);
    /// Writes the export result: one "PLU" line per goods that reached the device.
    void ZapiszWynikEksp(const std::string& path);

    /// Goods.
    int CountTowary() const;
    void DodajRec(KSTowRec* rec);
    void CzytajRec(int row, KSTowRec* rec) const;
    void ZapiszRec(int row, KSTowRec* rec);
    /// Copies the row's plu_rec without a terminator; the sized form copies at most size bytes and
    /// returns how many it copied. A row outside the goods fails.
    void CzytajPluRec(int row, char* buffer) const;
    int CzytajPluRec(int row, char* buffer, int size) const;
    std::string CzytajAnsiPluRec(int row) const;
    int CzytajStatus(int row) const;
    int PluStatus(int row) const { return CzytajStatus(row); }
    void UstawStatus(int row, stTow status);
    void ResetFlags(bool value);
    void SetFlag(int row, bool value);
    bool Flag(int row) const;
    void ResetTrOk(bool value);
    void SetTrOk(int row, bool value);
    bool TrOk(int row) const;
    void PrzeliczTowary();
    /// The goods row of a barcode among the first count rows, or -1.
    int FindRec(const std::string& kod, int count);

    /// The device's own codes, and the comparison of the goods list with them.
    void AddInPlu(const std::string& kod, const std::string& dodinfo);
    int CountInPlu() const;
    void ComparePLUSets(bool stripZeros);
    void AnalizujCancelBufor(bool stripZeros);

    /// Hooks for a particular device.
    virtual void DodInfo2TowRec(const std::string& dodinfo, KSTowRec* rec);
    virtual void ModifyPLUStatus(KSTowRec& fromHost, KSTowRec& fromDevice);
    virtual bool CheckIfDeletePLU(KSTowRec& fromHost, KSTowRec& fromDevice);

    /// Customers, assortment, cashiers, currencies.
    int CountKontrahents() const;
    void DodajRec(KSKontrRec* rec);
    void CzytajRec(int row, KSKontrRec* rec) const;
    int CountAsort() const;
    void DodajAsort(KSAsort* rec);
    void CzytajAsort(int row, KSAsort* rec) const;
    int CountKasjer() const { return static_cast<int>(kasjerzy_.size()); }
    KSKasjer* GetKasjer(int i) const;
    KSKasjer* GetKasjerByNumer(int numer) const;
    int CountWaluty() const { return static_cast<int>(waluty_.size()); }
    KSWaluta* GetWaluta(int i) const;

    /// Units and VAT rates.
    std::string NazwaJedn(int id);
    int IdxJednId(int i) const;
    int IdxJednPrec(int i) const;
    std::string IdxJednNazwa(int i) const;
    int NumerStawki(int rate);
    int CountJedn() const { return static_cast<int>(jednostki_.size()); }
    int CountStawki() const { return static_cast<int>(stawki_.size()); }
    const std::vector<std::string>& Stawki() const { return stawki_; }
    const std::vector<std::string>& Jednostki() const { return jednostki_; }

    /// One goods per customer, its barcode made from the customer's card with the format; the
    /// debug text shows each conversion. Returns the number of goods made.
    int UtworzTowaryZKontrahentow(int pluOffset, const std::string& format, std::string& debug);

    TMDataSet* Towary() const { return towary_.get(); }
    TMDataSet* InPlu() const { return inPlu_.get(); }
    TMDataSet* Index() const { return index_.get(); }
    TMDataSet* Asort() const { return asort_.get(); }
    TMDataSet* Kontrahenci() const { return kontr_.get(); }
    TKSActionBase* Action() const { return action_; }

    /// Counters.
    std::int32_t IloscTowarow = 0;
    std::int32_t IloscDOD = 0;
    std::int32_t IloscAKT = 0;
    std::int32_t IloscCEN = 0;
    std::int32_t IloscUSU = 0;
    std::int32_t IloscOpakowan = 0;
    std::int32_t IloscKontrahentow = 0;
    std::int32_t IloscTowZKontr = 0;
    std::int32_t IloscWynik = 0;
    bool KontrahenciKON = false; ///< true after a "KON" line, false after "KONA"
    long double KursEuro = 0;

protected:
    int SortCompare(int a, int b) override;
    int ExChange(int a, int b) override;
    int FindCompare(int a) override;
    void CreateIndex();

    std::string searchKey;

private:
    void ReadLine(const std::string& line, TLJWords& words, exchange_words::LineWords& views);
    void Count(const KSTowRec& rec, int sign);
    void PutRow(int row, const KSTowRec& rec);
    void Go(int row) const;
    void CheckRow(int row) const;
    void SortIndex(int count);
    void StartIndex(); ///< idx_ in row order
    void WriteIndex();
    void RunComparison(bool stripZeros, bool cancel);

    TKSActionBase* action_;
    std::unique_ptr<TMDataSet> towary_, inPlu_, index_, asort_, kontr_;
    std::vector<TMField*> tf_, kf_;
    /// The barcodes of the goods rows and the index rows, mirrored so that sorting and searching do
    /// not go through the cells; the index dataset is rewritten after each sort.
    std::vector<std::string> kody_;
    std::vector<int> idx_;
    std::vector<std::string> stawki_, jednostki_;
    std::vector<std::pair<std::string, std::unique_ptr<KSKasjer>>> kasjerzy_;
    std::vector<std::pair<std::string, std::unique_ptr<KSWaluta>>> waluty_;
    bool jednKnown_ = false;
    int jednId_ = 0;
    std::string jednNazwa_;
    bool stawkaKnown_ = false;
    int stawkaRate_ = 0;
    int stawkaNumer_ = 0;
};
