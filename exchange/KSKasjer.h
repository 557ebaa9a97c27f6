#pragma once
/// \file
/// A cashier ("OPER") and a currency ("WAL") of the host's export file. Each keeps the words of its
/// record and converts one only when asked, so that a bad field fails only the question about it.
#include <memory>
#include <string>

#include "platform/Export.h"

class TLJWords;

/// A cashier of an "OPER" line: number, surname, permission level, identifier, card code.
/// Each getter converts its word when called and raises Exception with its own message
/// ("Błąd odczytu numeru kasjera", "... nazwiska ...", "... poziomu uprawnień ...",
/// "... identyfikatora ...", "... kodu karty kasjera") when it cannot. Texts are Windows-1250.
class VXLUMO_API KSKasjer {
public:
    /// From the line's words 1 to 5 joined with ";".
    explicit KSKasjer(const std::string& text);
    /// From values, as the text "numer;nazwisko;poziom;identyfikator;kod".
    KSKasjer(int numer, const std::string& nazwisko, int poziomUprawnien, const std::string& identyfikator,
             const std::string& kodKarty);
    ~KSKasjer();                                   ///< Frees the words.
    KSKasjer(const KSKasjer&) = delete;            ///< Not copyable.
    KSKasjer& operator=(const KSKasjer&) = delete; ///< Not copyable.

    int GetNumer() const;                 ///< The cashier's number.
    std::string GetNazwisko() const;      ///< The surname.
    int GetPoziomUprawnien() const;       ///< The permission level.
    std::string GetIdentyfikator() const; ///< The identifier.
    std::string GetKodKarty() const;      ///< The card code; empty when the line ends before it.

private:
    std::unique_ptr<TLJWords> words_;
};

/// A currency of a "WAL" line: code, name, rate, default mark, change mark. Each getter converts
/// its word when called and raises Exception with its own message ("Błąd odczytu kodu waluty",
/// "... nazwy ...", "... kursu waluty", ...) when it cannot.
class VXLUMO_API KSWaluta {
public:
    /// From the line's words 1 to 5 joined with ";".
    explicit KSWaluta(const std::string& text);
    ~KSWaluta();                                   ///< Frees the words.
    KSWaluta(const KSWaluta&) = delete;            ///< Not copyable.
    KSWaluta& operator=(const KSWaluta&) = delete; ///< Not copyable.

    std::string GetKod() const;            ///< The currency code.
    std::string GetNazwa() const;          ///< The name, Windows-1250.
    int GetKurs() const;                   ///< The exchange rate, a whole number as the host writes it.
    bool GetCzyDomyslna() const;           ///< The default currency: only a capital "T" means yes.
    bool GetCzyMoznaWydawacReszte() const; ///< Change may be given in it: only a capital "T" means yes.

private:
    std::unique_ptr<TLJWords> words_;
};
