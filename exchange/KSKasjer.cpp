/*
 * Splits a cashier or currency record on ";" once, at construction, and keeps the words. Each
 * getter reads one word by its position and converts it only when called: to an integer, or by
 * comparing it with "T". Any failure in that step becomes an Exception with the getter's own
 * message, so one bad field fails only its own getter. The KSKasjer value constructor joins its
 * arguments with ";" and splits the result the same way as read text.
 */
#include "exchange/KSKasjer.h"

#include "base/Exception.h"
#include "driver/LJWords.h"
#include "exchange/internal/Convert.h"
#include "platform/Cp1250.h"

namespace {

// The separator is set before Split, so ";" alone divides the words.
std::unique_ptr<TLJWords> SplitWords(const std::string& text) {
    auto words = std::make_unique<TLJWords>();
    words->separator.push_back(';');
    words->Split(text);
    return words;
}

// Any failure while taking a word is reported with the question's own message.
template <class F> auto Ask(F&& take, std::string_view message) -> decltype(take()) {
    // catch (...) turns every exception type, including those from StrToInt, into one Exception
    // with message; the first error's type and text are lost.
    try {
        return take();
    } catch (...) {
        throw Exception(std::string(message));
    }
}

} // namespace

KSKasjer::KSKasjer(const std::string& text) : words_(SplitWords(text)) {}

// For example (7, "N", 2, "A1", "C") becomes "7;N;2;A1;C", and GetNumer reads word 0 back as 7.
KSKasjer::KSKasjer(int numer, const std::string& nazwisko, int poziomUprawnien,
                   const std::string& identyfikator, const std::string& kodKarty)
    : words_(SplitWords(std::to_string(numer) + ";" + nazwisko + ";" + std::to_string(poziomUprawnien) + ";" +
                        identyfikator + ";" + kodKarty)) {}

// Defined here, where TLJWords is complete, because unique_ptr cannot delete a type that is only
// forward-declared.
KSKasjer::~KSKasjer() = default;

int KSKasjer::GetNumer() const {
    return Ask([&] { return exchange_convert::StrToInt(words_->Word(0)); }, "Błąd odczytu numeru kasjera"_pl);
}
std::string KSKasjer::GetNazwisko() const {
    return Ask([&] { return words_->Word(1); }, "Błąd odczytu nazwiska kasjera"_pl);
}
int KSKasjer::GetPoziomUprawnien() const {
    return Ask([&] { return exchange_convert::StrToInt(words_->Word(2)); },
               "Błąd odczytu poziomu uprawnień kasjera"_pl);
}
std::string KSKasjer::GetIdentyfikator() const {
    return Ask([&] { return words_->Word(3); }, "Błąd odczytu identyfikatora kasjera"_pl);
}
std::string KSKasjer::GetKodKarty() const {
    return Ask([&] { return words_->Word(4); }, "Błąd odczytu kodu karty kasjera"_pl);
}

KSWaluta::KSWaluta(const std::string& text) : words_(SplitWords(text)) {}

KSWaluta::~KSWaluta() = default;

std::string KSWaluta::GetKod() const {
    return Ask([&] { return words_->Word(0); }, "Błąd odczytu kodu waluty"_pl);
}
std::string KSWaluta::GetNazwa() const {
    return Ask([&] { return words_->Word(1); }, "Błąd odczytu nazwy waluty"_pl);
}
int KSWaluta::GetKurs() const {
    return Ask([&] { return exchange_convert::StrToInt(words_->Word(2)); }, "Błąd odczytu kursu waluty"_pl);
}
// Only an exact "T" is true; any other word gives false without raising.
bool KSWaluta::GetCzyDomyslna() const {
    return Ask([&] { return words_->Word(3) == "T"; }, "Błąd odczytu statusu \"domyślna\" waluty"_pl);
}
bool KSWaluta::GetCzyMoznaWydawacReszte() const {
    return Ask([&] { return words_->Word(4) == "T"; },
               "Błąd odczytu statusu \"czy można wydawać resztę\" waluty"_pl);
}
