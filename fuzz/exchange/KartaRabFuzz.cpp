// Discount-card formats with customer data: the first line is the format, the rest an export file
// whose customers are turned into goods. Only the library's errors may come out.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Exception.h"
#include "exchange/KSExpBuf.h"
#include "exchange/TKartaRab.h"
#include "fuzz/support/ScratchFolder.h"
#include "platform/Files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t eol = text.find('\n');
    std::string format = text.substr(0, eol);
    std::string rest = eol == std::string::npos ? std::string() : text.substr(eol + 1);

    TKartaRab card;
    card.KodKarty = rest.substr(0, 20);
    card.PoziomRabatu = static_cast<int>(size);
    card.TerminWaznosci = static_cast<double>(size % 60000);
    try {
        card.UtworzKod(format);
    } catch (const Exception&) {
    }

    // The archive of the file read goes for each input, so that it never grows. (Named rather
    // than found by listing the folder: a listing costs more than the rest of a small input.)
    const auto& folder = fuzz_support::Scratch("karta-rab");
    static const std::string path = folder.File("kasa.exp"), archive = folder.File("ARCH2.EXP");
    platform::DeleteFile(archive);
    if (!platform::WriteWholeFile(path, "VAT;23\r\nJM;1;0;szt\r\n" + rest)) return 0;
    KSExpBuf buf;
    try {
        buf.ReadFromFile(path, false, 0);
    } catch (const Exception&) {
    }
    std::string debug;
    try {
        buf.UtworzTowaryZKontrahentow(1000, format, debug);
    } catch (const Exception&) {
    }
    return 0;
}
