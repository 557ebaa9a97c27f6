// The export file through KSExpBuf::ReadFromFile, from a file written in the fuzzer's own folder in
// RAM, then the questions a driver asks of what was read. Only the library's errors may come out.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/Exception.h"
#include "exchange/KSExpBuf.h"
#include "fuzz/support/ScratchFolder.h"
#include "platform/Files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& folder = fuzz_support::Scratch("export-file");
    // Each input starts without the files the last one left: the archive of the file read would
    // grow with every input, and the previous result must not stand in for this one's. (Named
    // rather than listed: a folder's listing costs more than the rest of a small input.)
    static const std::string path = folder.File("kasa.exp"), archive = folder.File("ARCH2.EXP"),
                             result = folder.File("wynik.exp");
    platform::DeleteFile(archive);
    platform::DeleteFile(result);
    if (!platform::WriteWholeFile(path, std::string(reinterpret_cast<const char*>(data), size))) return 0;
    KSExpBuf buf;
    try {
        buf.ReadFromFile(path, true, static_cast<int>(size % 5));
    } catch (const Exception&) {
    }
    auto ask = [](auto&& question) {
        try {
            question();
        } catch (const Exception&) {
        }
    };
    for (int i = 0; i < buf.CountKasjer(); ++i) {
        KSKasjer* k = buf.GetKasjer(i);
        ask([&] { k->GetNumer(); });
        ask([&] { k->GetNazwisko(); });
        ask([&] { k->GetPoziomUprawnien(); });
        ask([&] { k->GetIdentyfikator(); });
        ask([&] { k->GetKodKarty(); });
    }
    for (int i = 0; i < buf.CountWaluty(); ++i) {
        KSWaluta* w = buf.GetWaluta(i);
        ask([&] { w->GetKod(); });
        ask([&] { w->GetNazwa(); });
        ask([&] { w->GetKurs(); });
        ask([&] { w->GetCzyDomyslna(); });
        ask([&] { w->GetCzyMoznaWydawacReszte(); });
    }
    ask([&] { buf.GetKasjerByNumer(1); });
    ask([&] { buf.NazwaJedn(1); });
    ask([&] { buf.NumerStawki(23); });
    ask([&] { buf.IdxJednId(0); });
    ask([&] { buf.IdxJednNazwa(0); });
    int n = buf.CountTowary();
    for (int row = 0; row < n && row < 50; ++row) {
        KSTowRec r;
        buf.CzytajRec(row, &r);
        buf.FindRec(r.kod, n + 5);
        buf.AddInPlu(r.kod, "");
    }
    buf.AddInPlu("000", "");
    buf.AddInPlu("0123", "x");
    buf.ComparePLUSets(size % 2 == 0);
    // Every goods row with a number reaches the result; whatever its texts hold, each gives one
    // whole line of five fields.
    buf.ResetTrOk(true);
    int written = -1;
    ask([&] {
        buf.IloscWynik = 0;
        buf.ZapiszWynikEksp(result);
        written = buf.IloscWynik;
    });
    if (written >= 0) {
        std::string text; // a missing result reads as no lines
        platform::ReadWholeFile(result, text);
        int lines = 0;
        std::size_t from = 0;
        while (from < text.size()) {
            const std::size_t end = text.find("\r\n", from);
            if (end == std::string::npos) std::abort();
            const std::string line = text.substr(from, end - from);
            if (line.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) std::abort();
            if (std::count(line.begin(), line.end(), ';') != 4) std::abort();
            ++lines;
            from = end + 2;
        }
        if (lines != written) std::abort();
    }
    return 0;
}
