#pragma once
// One customer of the host's export file (the "KON" and "KONA" lines).
#include <cstdint>
#include <string>

#include "platform/Export.h"

struct VXLUMO_API KSKontrRec {
    std::int32_t KontrId;
    std::string Nazwa;
    std::string Skrot;
    std::string Ulica;
    std::string Kod;
    std::string Miasto;
    std::string Telefon;
    std::string NIP;
    std::string KodKarty;
    double TermWaznKarty = 0; ///< every line read sets it; Clear leaves it
    bool KartaAktywna;
    std::int32_t PoziomRabatu;
    long double RabatOdbiorcy = 0; ///< every line read sets it; Clear leaves it
    std::int32_t IloscPunktow;
    std::int32_t NrBuf;

    KSKontrRec();
    void Clear();
    /// Reads a customer line (the record is reset first). An empty card expiry means no date.
    void FromLine(const std::string& line);
    static bool Bool(char letter);
};

/// One assortment group (the "ASS" line).
struct VXLUMO_API KSAsort {
    std::int32_t as_asno;
    std::string as_name;

    KSAsort();
    void Clear();
    void FromLine(const std::string& line);
};
