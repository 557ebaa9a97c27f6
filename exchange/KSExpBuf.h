#pragma once
/// \file
/// The export buffer: the host's export file in memory and the export result.
// Everything the host exports for a device in one export file: goods with a status each,
// customers, assortment groups, cashiers, currencies, VAT rates, units and the euro rate. Reads
// the export file, finds goods by barcode through a sorted index, compares the goods with the
// codes the device holds, and writes the export result that tells the host which goods arrived.
// A driver for a particular device derives from it and overrides the three hooks.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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

/// Everything the host exports for a device in one export file ("kasa.exp"), held in memory.
///
/// The goods live in the Towary() dataset only: the KSTowRec given to and taken from the buffer is
/// a copy. All texts are Windows-1250 as the file holds them. Errors are raised as Exception
/// with a Polish message (a row outside its list: "Numer wiersza ... poza zakresem"); file errors
/// as EMFileError. A driver for a
/// particular device derives from this class and overrides DodInfo2TowRec, ModifyPLUStatus and
/// CheckIfDeletePLU.
///
/// Life of a buffer: ReadFromFile, then AddInPlu for each code the device holds and
/// ComparePLUSets (or AnalizujCancelBufor), then SetTrOk for each goods that reached the device,
/// then ZapiszWynikEksp; Clear empties it for the next file.
class VXLUMO_API KSExpBuf : public TLQuickSort {
    VX_CLASS(KSExpBuf, TLQuickSort)
public:
    /// An empty buffer with its five datasets open. The action (not owned, may be null) receives
    /// the progress of reading, comparing and writing through its status line; it must outlive
    /// the buffer.
    explicit KSExpBuf(TKSActionBase* action = nullptr);
    /// Frees the datasets, the lists and the cashier and currency objects.
    ~KSExpBuf() override;
    KSExpBuf(const KSExpBuf&) = delete;            ///< Not copyable: the buffer owns its datasets.
    KSExpBuf& operator=(const KSExpBuf&) = delete; ///< Not copyable.

    /// Empties the datasets and lists, zeroes the counters, forgets the unit and rate memories and
    /// clears the sorted mark. Cashier and currency objects handed out before are freed.
    void Clear();

    /// Reads the host's export file (Windows-1250, CR LF lines; "PLU", "KON", "KONA", "VAT", "JM",
    /// "OPER", "WAL", "ASS" and "EUR..." lines, others ignored) and appends a copy of it, with a
    /// dated header naming the export kind (0 open fiscal day, 1 closed, 2 all, 3 list change),
    /// to "ARCH2.EXP" beside it. With sort, the goods are indexed by barcode at the end. Raises
    /// the line's error for a malformed goods or customer line and EMFileError for a file that
    /// cannot be read; rows read before an error stay in the buffer.
    void ReadFromFile(const std::string& path, bool sort, int exportKind);
    /// Where the last read failed: the 1-based number of the line (as the file's lines end at CR,
    /// LF, CR LF or a zero byte); 0 when the read succeeded or failed before any line (a file that
    /// cannot be opened). Each read starts it afresh.
    int ErrorLineNumber() const { return errorLineNumber_; }
    /// The text of the line that failed, as read (Windows-1250); empty when ErrorLineNumber is 0.
    const std::string& ErrorLineText() const { return errorLineText_; }
    /// Writes the export result ("wynik.exp", created or emptied): one line
    /// "PLU;plu;koldod;org_barcode;DOD|AKT|CEN|USU" (CR LF) per goods row, in row order, that has
    /// tr_ok set, add_rec not set, plu not 0 and an org_status of 0..3. Counts the lines in
    /// IloscWynik. Raises EMFileError when the file cannot be written.
    void ZapiszWynikEksp(const std::string& path);

    /// The number of goods rows.
    int CountTowary() const;
    /// Appends a goods row copied from rec (not kept), stores the row's number in its nr_buf and
    /// counts it (total, its status, containers, goods made from customers).
    void DodajRec(KSTowRec* rec);
    /// Copies goods row row (0-based) into rec, which the caller owns.
    void CzytajRec(int row, KSTowRec* rec) const;
    /// Overwrites goods row row with rec (every column, nr_buf included) and moves one count from
    /// the row's old status to the new one.
    void ZapiszRec(int row, KSTowRec* rec);
    /// Copies the row's plu_rec without a terminator; the sized form copies at most size bytes and
    /// returns how many it copied. A row outside the goods fails.
    void CzytajPluRec(int row, char* buffer) const;
    int CzytajPluRec(int row, char* buffer, int size) const; ///< \copydoc CzytajPluRec(int,char*) const
    /// The row's plu_rec bytes as a text.
    std::string CzytajAnsiPluRec(int row) const;
    /// The row's status (stTow value; 4 is "nothing to do").
    int CzytajStatus(int row) const;
    /// The row's status, as CzytajStatus.
    int PluStatus(int row) const { return CzytajStatus(row); }
    /// Sets the row's status; the counters are not touched (PrzeliczTowary recounts them).
    void UstawStatus(int row, stTow status);
    /// The flag column of every goods row set to value; the comparison marks with it the goods
    /// that the device holds.
    void ResetFlags(bool value);
    /// Sets the flag of one goods row.
    void SetFlag(int row, bool value);
    /// The flag of one goods row.
    bool Flag(int row) const;
    /// The tr_ok column of every goods row set to value. A driver sets tr_ok for each goods that
    /// reached the device; only those are reported in the export result.
    void ResetTrOk(bool value);
    /// Sets tr_ok of one goods row.
    void SetTrOk(int row, bool value);
    /// tr_ok of one goods row.
    bool TrOk(int row) const;
    /// Recounts IloscTowarow, the four status counters and IloscOpakowan from the goods rows.
    void PrzeliczTowary();
    /// The goods row of a barcode among the first count rows, or -1 (also for a count of 0). The
    /// first call sorts an index of the rows present then; rows appended later are not found, so
    /// count must not exceed that number. With equal codes any one of them is found.
    int FindRec(const std::string& kod, int count);

    /// Adds one code that the device holds, with the device's extra information text for
    /// DodInfo2TowRec.
    void AddInPlu(const std::string& kod, const std::string& dodinfo);
    /// The number of device codes added.
    int CountInPlu() const;
    /// Compares the goods list with the device codes. A device code is looked up without its
    /// leading zeros (a code of zeros only is skipped); a code the host does not list is appended
    /// as a goods row with status USU and fd_from_ecr set; a goods both hold passes through
    /// ModifyPLUStatus (and CheckIfDeletePLU, which may append a USU row too) and gets its flag;
    /// a goods the device lacks turns AKT or CEN into DOD and USU into 4. Then recounts. Reports
    /// progress to the action; the caller starts its status.
    void ComparePLUSets(bool stripZeros);
    /// The comparison for cancelling: as ComparePLUSets without progress and without
    /// CheckIfDeletePLU; with stripZeros false an unknown code keeps its leading zeros.
    void AnalizujCancelBufor(bool stripZeros);

    /// Fills a goods record from the device's extra information text given to AddInPlu. The base
    /// does nothing.
    virtual void DodInfo2TowRec(const std::string& dodinfo, KSTowRec* rec);
    /// Adjusts the status of a goods that both the host and the device hold; fromHost is written
    /// back. The base turns DOD and CEN into AKT and leaves AKT and USU.
    virtual void ModifyPLUStatus(KSTowRec& fromHost, KSTowRec& fromDevice);
    /// True when the device's copy of a goods both hold must be deleted too. The base: false.
    virtual bool CheckIfDeletePLU(KSTowRec& fromHost, KSTowRec& fromDevice);

    /// The number of customer rows.
    int CountKontrahents() const;
    /// Appends a customer row copied from rec, stores its row number in NrBuf and counts it.
    void DodajRec(KSKontrRec* rec);
    /// Copies customer row row into rec (KartaAktywna is true only for a stored 1).
    void CzytajRec(int row, KSKontrRec* rec) const;
    /// The number of assortment groups.
    int CountAsort() const;
    /// Appends an assortment group copied from rec.
    void DodajAsort(KSAsort* rec);
    /// Copies assortment row row into rec.
    void CzytajAsort(int row, KSAsort* rec) const;
    /// The number of cashiers ("OPER" lines).
    int CountKasjer() const { return static_cast<int>(kasjerzy_.size()); }
    /// Cashier i; the buffer owns it until Clear or destruction. Raises Exception
    /// "Nieprawidłowy numer kasjera" for an i outside the list.
    KSKasjer* GetKasjer(int i) const;
    /// The first cashier whose number is numer, or null. Raises "Błąd odczytu numeru kasjera" when
    /// the search reaches a cashier whose number is not a number.
    KSKasjer* GetKasjerByNumer(int numer) const;
    /// The number of currencies ("WAL" lines).
    int CountWaluty() const { return static_cast<int>(waluty_.size()); }
    /// Currency i, owned by the buffer. Raises "Nieprawidłowy numer waluty" outside the list.
    KSWaluta* GetWaluta(int i) const;

    /// The name of the unit whose identifier is id, or "szt." when no "JM" line has it. Raises
    /// EConvertError when an identifier on the way is not a number. Remembers the last answer.
    std::string NazwaJedn(int id);
    /// Unit entry i's identifier (1 when empty). Raises "Indeks jednostki miary poza zakresem"
    /// for an i outside the list, as do IdxJednPrec and IdxJednNazwa.
    int IdxJednId(int i) const;
    /// Unit entry i's precision: decimal places of quantities (0 when empty).
    int IdxJednPrec(int i) const;
    /// Unit entry i's name.
    std::string IdxJednNazwa(int i) const;
    /// The 1-based position of the last VAT rate entry equal to rate (a whole number as the
    /// "VAT" line gives it). Raises EConvertError when an entry is not a number. Remembers the
    /// last answer; for a rate that no entry holds it returns the previous answer (1 at first).
    int NumerStawki(int rate);
    /// The number of units ("JM" lines).
    int CountJedn() const { return static_cast<int>(jednostki_.size()); }
    /// The number of VAT rates ("VAT" lines).
    int CountStawki() const { return static_cast<int>(stawki_.size()); }
    /// The VAT rate texts, in file order.
    const std::vector<std::string>& Stawki() const { return stawki_; }
    /// The unit texts "identifier;precision;name", in file order.
    const std::vector<std::string>& Jednostki() const { return jednostki_; }

    /// One goods per customer, its barcode made from the customer's card with the format; the
    /// debug text shows each conversion. Returns the number of goods made.
    int UtworzTowaryZKontrahentow(int pluOffset, const std::string& format, std::string& debug);

    /// The goods dataset, owned by the buffer: one column per KSTowRec field, in its order.
    TMDataSet* Towary() const { return towary_.get(); }
    /// The device codes dataset (kod, dodinfo), owned by the buffer.
    TMDataSet* InPlu() const { return inPlu_.get(); }
    /// The index dataset (one integer column): goods row numbers sorted by barcode.
    TMDataSet* Index() const { return index_.get(); }
    /// The assortment dataset (as_asno, as_name), owned by the buffer.
    TMDataSet* Asort() const { return asort_.get(); }
    /// The customers dataset, one column per KSKontrRec field, owned by the buffer.
    TMDataSet* Kontrahenci() const { return kontr_.get(); }
    /// The action given to the constructor, or null.
    TKSActionBase* Action() const { return action_; }

    std::int32_t IloscTowarow = 0;      ///< Goods rows.
    std::int32_t IloscDOD = 0;          ///< Goods with status DOD.
    std::int32_t IloscAKT = 0;          ///< Goods with status AKT.
    std::int32_t IloscCEN = 0;          ///< Goods with status CEN.
    std::int32_t IloscUSU = 0;          ///< Goods with status USU.
    std::int32_t IloscOpakowan = 0;     ///< Goods that are containers (opakowanie set).
    std::int32_t IloscKontrahentow = 0; ///< Customer rows.
    std::int32_t IloscTowZKontr = 0;    ///< Goods made from customers (fd_tow_z_kontr set).
    std::int32_t IloscWynik = 0;        ///< Lines written by the last ZapiszWynikEksp.
    bool KontrahenciKON = false;        ///< true after a "KON" line, false after "KONA"
    long double KursEuro = 0;           ///< The euro rate of the "EUR..." line (its number times 0.0001).

protected:
    /// Compares the barcodes of the goods named by index rows a and b (case-sensitive).
    int SortCompare(int a, int b) override;
    /// Swaps index rows a and b; the goods rows never move.
    int ExChange(int a, int b) override;
    /// Compares searchKey with the barcode of the goods named by index row a.
    int FindCompare(int a) override;
    /// Refills the index with 0 .. goods count - 1.
    void CreateIndex();

    std::string searchKey; ///< The barcode FindRec is looking for.

private:
    void ReadLine(std::string_view line, TLJWords& words, exchange_words::LineWords& views);
    void Count(const KSTowRec& rec, int sign);
    void PutRow(int row, const KSTowRec& rec);
    void PutNewRow(int row, const KSTowRec& rec); // a row Append has just made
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
    /// While SortIndex runs: the code of each index row, kept beside it (empty otherwise).
    static constexpr std::size_t kSortKeyBytes = 23;
    struct SortKey {
        char bytes[kSortKeyBytes];
        unsigned char size;
    };
    std::vector<SortKey> sortKeys_;
    std::vector<std::string> stawki_, jednostki_;
    std::vector<std::pair<std::string, std::unique_ptr<KSKasjer>>> kasjerzy_;
    std::vector<std::pair<std::string, std::unique_ptr<KSWaluta>>> waluty_;
    bool jednKnown_ = false;
    int jednId_ = 0;
    std::string jednNazwa_;
    bool stawkaKnown_ = false;
    int stawkaRate_ = 0;
    int stawkaNumer_ = 0;
    int errorLineNumber_ = 0;
    std::string errorLineText_;
};
