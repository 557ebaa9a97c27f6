#pragma once
// A driver library loaded by path, with its fourteen entry points.
#include <string>
#include <vector>

#include "driver/SKXDLL.h"
#include "platform/Library.h"

namespace skxhost {

// The entry points by name, with the bytes of arguments a 32-bit stdcall function pops (the N of
// its decorated name _Name@N).
struct EntryPointName {
    const char* name;
    int argumentBytes32;
};
inline constexpr EntryPointName kEntryPoints[] = {
    {"SKXDLLTypBiblioteki", 0},
    {"SKXDLLWlasciwosci", 8},
    {"SKXDLLWlasciwosciUrzadzenia", 16},
    {"SKXDLLRejestrujBiblioteke", 16},
    {"SKXDLLRejestrujCallback", 12},
    {"SKXDLLZwolnijBiblioteke", 4},
    {"SKXDLLParametr", 32},
    {"SKXDLLTekstListyParametru", 12},
    {"SKXDLLSerKasJakSzukacParagonu", 20},
    {"SKXDLLSerKasOpisOkna", 8},
    {"SKXDLLSerKasPokazOkno", 24},
    {"SKXDLLSerKasNazwaZasobuDzielonego", 12},
    {"SKXDLLSerKasOperacja", 24},
    {"SKXDLLSerKasPodtrzymajSesje", 20},
};

class DriverLibrary {
public:
    DriverLibrary() = default;
    ~DriverLibrary();
    DriverLibrary(const DriverLibrary&) = delete;
    DriverLibrary& operator=(const DriverLibrary&) = delete;

    // False with the reason in error (Polish, Windows-1250) when the library cannot be loaded.
    // Entry points it lacks stay null and are listed in Missing().
    bool Load(const std::string& path, std::string& error);
    // The names of the entry points the library does not export, in the order of kEntryPoints.
    const std::vector<std::string>& Missing() const { return missing_; }
    // A name under which the library exports entry point name instead of its plain one (a 32-bit
    // stdcall name left decorated), or empty.
    std::string DecoratedName(const EntryPointName& entry) const;
    // Whether the last failed Load found a library of the wrong architecture.
    bool WrongArchitecture() const { return wrongArchitecture_; }

    TSKXDLLTypBiblioteki TypBiblioteki = nullptr;
    TSKXDLLWlasciwosci Wlasciwosci = nullptr;
    TSKXDLLWlasciwosciUrzadzenia WlasciwosciUrzadzenia = nullptr;
    TSKXDLLRejestrujBiblioteke RejestrujBiblioteke = nullptr;
    TSKXDLLRejestrujCallback RejestrujCallback = nullptr;
    TSKXDLLZwolnijBiblioteke ZwolnijBiblioteke = nullptr;
    TSKXDLLParametr Parametr = nullptr;
    TSKXDLLTekstListyParametru TekstListyParametru = nullptr;
    TSKXDLLSerKasJakSzukacParagonu SerKasJakSzukacParagonu = nullptr;
    TSKXDLLSerKasOpisOkna SerKasOpisOkna = nullptr;
    TSKXDLLSerKasPokazOkno SerKasPokazOkno = nullptr;
    TSKXDLLSerKasNazwaZasobuDzielonego SerKasNazwaZasobuDzielonego = nullptr;
    TSKXDLLSerKasOperacja SerKasOperacja = nullptr;
    TSKXDLLSerKasPodtrzymajSesje SerKasPodtrzymajSesje = nullptr;

private:
    platform::LibraryHandle handle_ = nullptr;
    std::vector<std::string> missing_;
    bool wrongArchitecture_ = false;
};

} // namespace skxhost
