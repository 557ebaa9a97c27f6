#pragma once
/// \file
/// One customer of the host's export file (the "KON" and "KONA" lines).
#include <cstdint>
#include <string>

#include "platform/Export.h"

/// One customer: a "KON" or "KONA" line of the host's export file, or a copy of a customer row of
/// KSExpBuf. Texts are Windows-1250; the values after Clear are given in brackets.
struct VXLUMO_API KSKontrRec {
    std::int32_t KontrId; ///< Customer number (0).
    std::string Nazwa;    ///< Name ("").
    std::string Skrot;    ///< Short name ("").
    std::string Ulica;    ///< Street ("").
    std::string Kod;      ///< Postal code ("").
    std::string Miasto;   ///< Town ("").
    std::string Telefon;  ///< Telephone ("").
    std::string NIP;      ///< Tax number ("").
    std::string KodKarty; ///< Loyalty card code; the discount card barcode is made from it ("").
    double TermWaznKarty =
        0;             ///< Card expiry (TDateTime, 0 for none); every line read sets it; Clear leaves it.
    bool KartaAktywna; ///< The card is active (false).
    std::int32_t PoziomRabatu;     ///< Discount level (0).
    long double RabatOdbiorcy = 0; ///< Customer discount; every line read sets it; Clear leaves it.
    std::int32_t IloscPunktow;     ///< Loyalty points (0).
    std::int32_t NrBuf;            ///< The record's row in the customer buffer; -1 not stored (-1).

    /// A record with the values after Clear.
    KSKontrRec();
    /// Gives every field but TermWaznKarty and RabatOdbiorcy its value shown in brackets.
    void Clear();
    /// Reads a customer line (the record is reset first): number, eight texts, card expiry
    /// (17-digit date-time; empty means no date), active flag, discount, discount level and
    /// optional points. Raises EConvertError for a number that does not convert.
    void FromLine(const std::string& line);
    /// "T"/"t" true, "F"/"f" false; anything else raises Exception "Nieprawidłowy format pliku
    /// eksportowego".
    static bool Bool(char letter);
};

/// One assortment group (the "ASS" line).
struct VXLUMO_API KSAsort {
    std::int32_t as_asno; ///< Group number (0).
    std::string as_name;  ///< Group name, Windows-1250 ("").

    /// A record with the values after Clear.
    KSAsort();
    /// Number 0, name empty.
    void Clear();
    /// Reads "ASS;number;name"; raises EConvertError for a number that does not convert.
    void FromLine(const std::string& line);
};
