// How a device driver uses the exchange files, end to end:
//   1. read the host's export file "kasa.exp" with KSExpBuf,
//   2. compare its goods with the codes the device holds and send what changed,
//   3. write the export result "wynik.exp" with the goods that reached the device,
//   4. fill KSImpBuf with what the device sold (two receipts) and write the sales file.
// Run: exchange_example FOLDER [EXPORT_FILE]   (without EXPORT_FILE a demo kasa.exp is written into
//      FOLDER first, as the host would)
#include <cstdio>
#include <fstream>
#include <string>

#include "base/Exception.h"
#include "exchange/KSExpBuf.h"
#include "exchange/KSImpBuf.h"

namespace {

// A device driver overrides the hooks it needs: here the device's own PLU number is kept with
// each goods the device holds, so that goods can be deleted by it.
class MyDeviceExpBuf : public KSExpBuf {
public:
    void DodInfo2TowRec(const std::string& dodinfo, KSTowRec* rec) override { rec->plu_rec = dodinfo; }
};

void WriteDemoExportFile(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "# export file of the host\r\n"
           "VAT;23\r\nJM;1;0;szt.\r\n"
           "PLU;1;11;5900001;Bread;3.50;3.50;3.50;3.50;23;1;F;0;F;F;F;0;;1;DOD\r\n"
           "PLU;2;12;5900002;Milk;2.99;2.99;2.99;2.99;23;1;F;0;F;F;F;0;;1;CEN\r\n"
           "PLU;3;13;5900003;Butter;6.49;6.49;6.49;6.49;23;1;F;0;F;F;F;0;;1;AKT\r\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: exchange_example FOLDER [EXPORT_FILE]\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const std::string exportFile = argc == 3 ? argv[2] : folder + "kasa.exp";
    MyDeviceExpBuf exp;
    try {
        if (argc == 2) WriteDemoExportFile(exportFile);

        // 1. Read the export file; true: index the goods by barcode for the comparison. When a
        //    line cannot be read, the buffer tells which one (see the catch below).
        exp.ReadFromFile(exportFile, true, 3);

        // 2. The device holds Milk (as its PLU 7) and an old goods the host no longer lists.
        exp.AddInPlu("5900002", "7");
        exp.AddInPlu("5900099", "8");
        exp.ComparePLUSets(true);
        KSTowRec rec;
        for (int row = 0; row < exp.CountTowary(); ++row) {
            exp.CzytajRec(row, &rec);
            if (rec.status > stUSU) continue; // nothing to do
            // ... send rec to the device (add/update for DOD, AKT, CEN; delete for USU) ...
            std::printf("%s %s %s\n", StatusKeyword(rec.status), rec.kod.c_str(),
                        rec.fd_from_ecr ? ("(device PLU " + rec.plu_rec + ")").c_str() : rec.nazwa.c_str());
            exp.SetTrOk(row, true); // it reached the device
        }

        // 3. The export result: one line per host goods that reached the device.
        exp.ZapiszWynikEksp(folder + "wynik.exp");
        std::printf("wynik.exp: %d lines\n", exp.IloscWynik);

        // 4. Sales read back from the device: two receipts, totalled into the sales file.
        KSImpBuf imp;
        imp.SumReceipts = true;
        imp.SaveReceipts = true;
        for (int number = 1; number <= 2; ++number) {
            auto* receipt = new SKXParagon; // the buffer takes ownership
            receipt->numer = number;
            receipt->time = 46000.5 + number / 24.0; // days since 30 December 1899
            SKXPosition& line = receipt->AddPosition();
            line.barcode = "5900001";
            line.quantity = number;
            line.value = 350LL * number;
            line.time = receipt->time;
            SKXPayment& payment = receipt->AddPayment();
            payment.kind = 3; // card
            payment.amount = 350LL * number;
            imp.AddReceipt(receipt);
        }
        imp.AddBruTax(1, 1050);
        imp.DataSprzedazy = 46000;
        imp.Save(folder + "sprzedaz.txt", false);
        std::printf("sprzedaz.txt written, total %.2Lf\n", imp.GetTotalValue());
    } catch (const Exception& e) {
        // The library's texts are Windows-1250, as the host's files are.
        if (exp.ErrorLineNumber() > 0)
            std::fprintf(stderr, "error: %s (linia %d: %s)\n", e.Message().c_str(), exp.ErrorLineNumber(),
                         exp.ErrorLineText().c_str());
        else
            std::fprintf(stderr, "error: %s\n", e.Message().c_str());
        return 1;
    }
    return 0;
}
