// PCas.exe stand-in: started by the scale driver with the path of scale.cfg. Written as a driver
// writer would write it, on the library's exchange classes: reads the export file with
// KSExpBuf; for an ACTUAL export compares the goods with the codes the scale holds (goods the
// host does not list are deleted, goods both hold are updated, goods the scale lacks are added);
// for REPLACE empties the scale and sends everything. Each goods that reached the scale is marked
// and reported in the export result. Messages go to the terminal and to PCas.log beside scale.cfg.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "common/Console.h"
#include "common/ScaleClient.h"
#include "exchange/KSExpBuf.h"
#include "pcas/ScaleCfg.h"
#include "platform/Cp1250.h"
#include "platform/Files.h"

namespace {

// The scale's own PLU number rides in plu_rec of the goods the scale holds.
class ScaleExpBuf : public KSExpBuf {
public:
    void DodInfo2TowRec(const std::string& dodinfo, KSTowRec* rec) override { rec->plu_rec = dodinfo; }
};

class Export {
public:
    explicit Export(std::string cfgPath)
        : cfgPath_(std::move(cfgPath)), logPath_(peers::FolderOf(cfgPath_) + "PCas.log") {}

    int Run() {
        std::string text, error;
        if (!platform::ReadWholeFile(cfgPath_, text))
            return Fail(std::string("Nie można odczytać pliku konfiguracji "_pl) + cfgPath_);
        peers::ScaleCfg cfg;
        if (!peers::ReadScaleCfg(text, peers::FolderOf(cfgPath_), cfg, error)) return Fail(error);

        // The old result must never stand for this run: it is emptied before anything else.
        if (!platform::WriteWholeFile(cfg.wynikExp, ""))
            return Fail(std::string("Nie można zapisać pliku wyniku "_pl) + cfg.wynikExp);
        try {
            return Send(cfg);
        } catch (const Exception& e) {
            return Fail(e.Message());
        }
    }

private:
    int Send(const peers::ScaleCfg& cfg) {
        std::string error;
        ScaleExpBuf buf;
        // The whole file is read before the scale is contacted: a malformed file sends nothing.
        try {
            buf.ReadFromFile(cfg.kasaExp, true, cfg.replace ? 2 : 3);
        } catch (const Exception& e) {
            if (buf.ErrorLineNumber() == 0) throw;
            return Fail(e.Message() + " (linia " + std::to_string(buf.ErrorLineNumber()) + ": " +
                        buf.ErrorLineText() + ")");
        }

        std::string scale = cfg.ipAddress + ":" + std::to_string(cfg.ipPort);
        peers::ScaleClient client;
        if (!client.Connect(cfg.ipAddress, static_cast<std::uint16_t>(cfg.ipPort), error))
            return Fail(std::string("Brak połączenia z wagą "_pl) + scale + " (" + error + ")");
        Note(std::string("Połączono z wagą "_pl) + scale);

        if (cfg.replace) {
            int deleted = 0;
            if (!client.Clear(deleted, error))
                return Fail(std::string("Błąd usuwania towarów z wagi "_pl) + scale + " (" + error + ")");
            Note(std::string("Usunięto wszystkie towary z wagi: "_pl) + std::to_string(deleted));
        } else {
            std::vector<peers::PluRecord> held;
            if (!client.Dump(held, error))
                return Fail(std::string("Błąd odczytu towarów z wagi "_pl) + scale + " (" + error + ")");
            // The scale's goods are known by barcode, or by their PLU number when that is the barcode.
            for (const auto& r : held)
                buf.AddInPlu(cfg.pluFromBarcode ? std::to_string(r.plu) : r.barcode, std::to_string(r.plu));
            buf.ComparePLUSets(true);
        }

        int sent = 0, deleted = 0, skipped = 0;
        KSTowRec g;
        for (int row = 0; row < buf.CountTowary(); ++row) {
            buf.CzytajRec(row, &g);
            if (g.status > stUSU) continue;
            int plu = g.fd_from_ecr ? std::atoi(g.plu_rec.c_str()) : PluNumber(cfg, g);
            if (plu == 0) {
                ++skipped;
                Note(std::string("Pominięto towar "_pl) + g.nazwa +
                     std::string(": brak prawidłowego numeru PLU"_pl));
                continue;
            }
            bool ok = g.status == stUSU ? client.Delete(plu, error) : client.Set(Record(plu, g), error);
            if (!ok) {
                buf.ZapiszWynikEksp(cfg.wynikExp);
                return Fail(std::string("Błąd wysyłania PLU "_pl) + std::to_string(plu) +
                            std::string(" do wagi "_pl) + scale + " (" + error + ")");
            }
            buf.SetTrOk(row, true);
            ++(g.status == stUSU ? deleted : sent);
        }
        std::string reply;
        client.Request("QUIT", reply);
        buf.ZapiszWynikEksp(cfg.wynikExp);
        Note(std::string("Wysłano towarów: "_pl) + std::to_string(sent) + std::string(", usunięto: "_pl) +
             std::to_string(deleted) +
             (skipped ? std::string(", pominięto: "_pl) + std::to_string(skipped) : std::string()));
        return 0;
    }

    static int PluNumber(const peers::ScaleCfg& cfg, const KSTowRec& g) {
        if (!cfg.pluFromBarcode) return g.plu >= peers::kMinPlu && g.plu <= peers::kMaxPlu ? g.plu : 0;
        auto code = peers::ParseInteger(g.kod, peers::kMinPlu, peers::kMaxPlu);
        if (!code || *code < cfg.barcodeMin || *code > cfg.barcodeMax) return 0;
        return static_cast<int>(*code);
    }

    static peers::PluRecord Record(int plu, const KSTowRec& g) {
        peers::PluRecord r;
        r.plu = plu;
        r.name1 = g.nazwa;
        r.name2 = g.opis1;
        long double hundredths = std::round(g.cena * 100);
        r.price = hundredths < 0                  ? 0
                  : hundredths > peers::kMaxPrice ? peers::kMaxPrice
                                                  : static_cast<std::int64_t>(hundredths);
        r.group = std::to_string(g.nr_asort);
        r.itemCode = std::to_string(g.plu);
        r.barcode = g.kod;
        r.department = "1";
        r.pluType = g.czy_wazony ? "1" : "2";
        return r;
    }

    void Note(const std::string& line) {
        peers::PrintLine(stdout, line);
        log_ += line + "\r\n";
        platform::WriteWholeFile(logPath_, log_);
    }

    int Fail(const std::string& message) {
        peers::PrintLine(stderr, "PCas: " + message);
        log_ += std::string("BŁĄD: "_pl) + message + "\r\n";
        platform::WriteWholeFile(logPath_, log_);
        return 1;
    }

    std::string cfgPath_, logPath_, log_;
};

} // namespace

int main(int argc, char** argv) {
    peers::Arguments args(argc, argv);
    if (args.Count() != 2) {
        peers::PrintLine(stderr, "PCas: wywołanie: PCas.exe <ścieżka pliku scale.cfg>"_pl);
        return 2;
    }
    return Export(args.Texts()[1]).Run();
}
