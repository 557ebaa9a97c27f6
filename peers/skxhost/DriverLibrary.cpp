/*
 * Loads a driver library by path and binds its fourteen SKXDLL entry points to the
 * function-pointer fields of DriverLibrary, listing those it cannot find. Load must succeed before
 * DecoratedName can find anything. A library that exports only stdcall-decorated names still
 * loads, but its entry points stay missing; DecoratedName then reports the names it used instead.
 */
#include "DriverLibrary.h"

#include <type_traits>

#include "platform/Cp1250.h"

namespace skxhost {

DriverLibrary::~DriverLibrary() {
    platform::FreeLibrary(handle_);
}

bool DriverLibrary::Load(const std::string& path, std::string& error) {
    handle_ = platform::LoadLibrary(path);
    if (!handle_) {
        // The architecture flag is set only here, on a failed load, and only then does the error
        // carry the architecture hint.
        wrongArchitecture_ = platform::LibraryErrorIsBadFormat();
        error = std::string("nie można załadować biblioteki "_pl) + path + ": " + platform::LibraryError();
        if (wrongArchitecture_)
            error += std::string(" (biblioteka innej architektury niż ten host: sterownik 32-bitowy "
                                 "sprawdza 32-bitowy skxhost.exe, 64-bitowy 64-bitowy)"_pl);
        return false;
    }
    missing_.clear();
    // Casts the symbol address to the field's own pointer type through decltype, so each field
    // keeps the type it is declared with. A null symbol leaves the field null and adds the name to
    // missing_.
    auto find = [&](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(platform::LibrarySymbol(handle_, name));
        if (!fn) missing_.push_back(name);
    };
    find(TypBiblioteki, "SKXDLLTypBiblioteki");
    find(Wlasciwosci, "SKXDLLWlasciwosci");
    find(WlasciwosciUrzadzenia, "SKXDLLWlasciwosciUrzadzenia");
    find(RejestrujBiblioteke, "SKXDLLRejestrujBiblioteke");
    find(RejestrujCallback, "SKXDLLRejestrujCallback");
    find(ZwolnijBiblioteke, "SKXDLLZwolnijBiblioteke");
    find(Parametr, "SKXDLLParametr");
    find(TekstListyParametru, "SKXDLLTekstListyParametru");
    find(SerKasJakSzukacParagonu, "SKXDLLSerKasJakSzukacParagonu");
    find(SerKasOpisOkna, "SKXDLLSerKasOpisOkna");
    find(SerKasPokazOkno, "SKXDLLSerKasPokazOkno");
    find(SerKasNazwaZasobuDzielonego, "SKXDLLSerKasNazwaZasobuDzielonego");
    find(SerKasOperacja, "SKXDLLSerKasOperacja");
    find(SerKasPodtrzymajSesje, "SKXDLLSerKasPodtrzymajSesje");
    return true;
}

// Tries "_Name@N" then "Name@N", for example "_SKXDLLParametr@32" and "SKXDLLParametr@32", and
// returns the first the library exports. Returns empty when neither is exported or nothing is
// loaded.
std::string DriverLibrary::DecoratedName(const EntryPointName& entry) const {
    if (!handle_) return {};
    const std::string suffix = "@" + std::to_string(entry.argumentBytes32);
    for (const std::string& name : {"_" + std::string(entry.name) + suffix, std::string(entry.name) + suffix})
        if (platform::LibrarySymbol(handle_, name.c_str())) return name;
    return {};
}

} // namespace skxhost
