/*
 * Builds discount-card barcodes from a format string and uses them to turn every customer of the
 * export buffer into a goods record. SprawdzFormat rejects formats with mixed-case date letters,
 * stray characters, a misplaced 'x' or no 'k' run. UtworzKod fits each section to the width of its
 * run and then walks the format, copying digits and inserting sections. UtworzTowaryZKontrahentow
 * reads each customer, builds its card code and adds a goods row. It logs each conversion to the
 * debug text and reports progress and success or error through the buffer's Action.
 */
#include "exchange/TKartaRab.h"

#include <algorithm>

#include "base/DateTimeUtils.h"
#include "base/Exception.h"
#include "base/TdtTools.h"
#include "data/MDataSet.h"
#include "driver/KSAction.h"
#include "driver/LTools.h"
#include "exchange/KSExpBuf.h"
#include "exchange/internal/Convert.h"
#include "platform/Cp1250.h"

namespace {

[[noreturn]] void Refuse(std::string_view message) {
    throw Exception(std::string(message));
}

bool Has(const std::string& s, char c) {
    return s.find(c) != std::string::npos;
}

// The length of the run that starts at the first of the letters.
int RunWidth(const std::string& format, const std::string& letters) {
    // Only the first run counts. Example: for format "ssyymmkkkkkkx" and letters "yY", the run
    // starts at index 2 and its width is 2; with none of the letters present the width is 0.
    std::size_t at = format.find_first_of(letters);
    if (at == std::string::npos) return 0;
    int width = 0;
    while (at < format.size() && letters.find(format[at]) != std::string::npos) ++width, ++at;
    return width;
}

} // namespace

void TKartaRab::Clear() {
    Przedrostek = 0;
    PoziomRabatu = 0;
    KodKarty.clear();
}

void TKartaRab::SprawdzFormat(const std::string& format) const {
    if (format.empty())
        Refuse("TKartaRab: jak mam przetwarzać karty klienta, jeśli format nie wprowadzony?"_pl);
    if (Has(format, 'y') && Has(format, 'Y'))
        Refuse("TKartaRab: w formacie nie mogą występować równocześnie y i Y"_pl);
    if (Has(format, 'm') && Has(format, 'M'))
        Refuse("TKartaRab: w formacie nie mogą występować równocześnie m i M"_pl);
    if (Has(format, 'd') && Has(format, 'D'))
        Refuse("TKartaRab: w formacie nie mogą występować równocześnie d i D"_pl);
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == 'x') {
            // The check-digit letter is allowed only at zero-based index 12, the thirteenth
            // character of an EAN-13 code.
            if (i != 12)
                Refuse("TKartaRab: cyfra kontrolna EAN13 (literka 'x' w formacie karty) może być tylko na 13 "
                       "miejscu, albo wcale"_pl);
        } else if (!(c >= '0' && c <= '9') && std::string("DMYdkmrsy").find(c) == std::string::npos) {
            Refuse("TKartaRab: niedopuszczalne znaki w formacie karty - używaj tylko 0-9 oraz skymdYMDrx"_pl);
        }
    }
    // A format without a customer-code run is refused even when it is otherwise valid.
    if (!Has(format, 'k'))
        Refuse("TKartaRab: format karty musi zawierać sekcję z kodem klienta (\"kkk...\")"_pl);
}

std::string TKartaRab::UtworzKod(const std::string& format) const {
    int year = 0, month = 0, day = 0;
    DecodeDate(TerminWaznosci, year, month, day);
    std::string s = std::to_string(Przedrostek), k = KodKarty, r = std::to_string(PoziomRabatu);
    std::string y = std::to_string(year), m = std::to_string(month), d = std::to_string(day);
    // The check runs after the parts are built but before any of them is used, so an invalid
    // format raises an Exception without producing a code.
    SprawdzFormat(format);

    TLTools tools;
    // Each section is resized with '0' as filler by TLTools::StrSize; keepLeft chooses which
    // justification is passed as its last argument.
    auto fit = [&](std::string& text, int width, bool keepLeft) {
        tools.StrSize(text, width, '0', TLTools::jLeft, keepLeft ? TLTools::jRight : TLTools::jLeft);
    };
    fit(s, RunWidth(format, "s"), true);
    fit(k, RunWidth(format, "k"), true);
    fit(r, RunWidth(format, "r"), true);
    // An upper-case Y, M or D in the format picks the keepLeft justification for that date part,
    // and lower case picks the other one.
    fit(y, RunWidth(format, "yY"), Has(format, 'Y'));
    fit(m, RunWidth(format, "mM"), Has(format, 'M'));
    fit(d, RunWidth(format, "dD"), Has(format, 'D'));

    std::string code;
    for (std::size_t p = 1; p <= format.size(); ++p) {
        const char c = format[p - 1];
        const std::string* section = nullptr;
        switch (c) {
        case 's':
            section = &s;
            break;
        case 'k':
            section = &k;
            break;
        case 'r':
            section = &r;
            break;
        case 'y':
        case 'Y':
            section = &y;
            break;
        case 'm':
        case 'M':
            section = &m;
            break;
        case 'd':
        case 'D':
            section = &d;
            break;
        default:
            // Only the letter 'x' can still reach this point after SprawdzFormat, and it adds
            // nothing here; the check digit is handled after the walk.
            if (c >= '0' && c <= '9') code += c;
            break;
        }
        if (section) {
            code += *section;
            // The walk continues after the run; it never steps back.
            p = std::max(p, code.size());
        }
    }
    // With an 'x' in the format, TLTools recomputes the EAN-13 check digit over the finished code.
    if (Has(format, 'x')) tools.KorygujCyfreKontrolnaEAN13(code);
    return code;
}

int KSExpBuf::UtworzTowaryZKontrahentow(int pluOffset, const std::string& format, std::string& debug) {
    // Customers are processed in order. Any exception marks the status as an error and is
    // rethrown, and rows added before the failure stay in the buffer.
    if (Action()) Action()->StartStatus("Przygotowanie kart stałego klienta..."_pl, sskCounter, 100);
    try {
        debug = "----------- [DEBUG KONWERSJI DANYCH KONTRAHENTA NA KOD KARTY RABATOWEJ] ------------\r\n";
        IloscTowZKontr = 0;
        const std::string line = std::string("%2d(przedrostek) + %10s(termin ważn.) + %1d(poziom rab.) + "
                                             "%13s(kod karty) ---> %13s (format)\r\n%92s%13s (kod po "
                                             "konwersji)\r\n\r\n"_pl);
        // Progress is updated once every 100 customers, at indexes 0, 100, 200 and so on.
        const int count = CountKontrahents();
        for (int i = 0; i < count; ++i) {
            if (Action() && i % 100 == 0) Action()->SetProgress(i);
            KSKontrRec customer;
            CzytajRec(i, &customer);
            KSTowRec rec;
            rec.nazwa = customer.Nazwa;
            TKartaRab card;
            card.TerminWaznosci = customer.TermWaznKarty;
            card.PoziomRabatu = customer.PoziomRabatu;
            card.KodKarty = customer.KodKarty;
            rec.kod = card.UtworzKod(format);
            // The empty argument fills the %92s field, so the converted code on the second debug
            // line lines up under the format.
            debug += exchange_convert::FormatText(
                line.c_str(), card.Przedrostek,
                TdtTools(card.TerminWaznosci).ToString(TdtTools::fmt4YDate).c_str(), card.PoziomRabatu,
                card.KodKarty.c_str(), format.c_str(), "", rec.kod.c_str());
            // Example: customer 15 with pluOffset 10000 becomes PLU 10015.
            rec.plu = customer.KontrId + pluOffset;
            // All four price levels carry the customer's points times 100; for example, 7 points
            // give 700.
            rec.cena = rec.cena_hurt = rec.cena_noc = rec.cena_dod = customer.IloscPunktow * 100.0L;
            rec.status = stDOD;
            rec.fd_tow_z_kontr = true;
            rec.jedn = IdxJednId(0);
            // The check runs for every customer, so an empty rate list fails on the first customer
            // before any row is added.
            if (Stawki().empty())
                throw Exception(std::string("Konwersja kontrahentów na towary - błąd stawki VAT"_pl));
            rec.stawka = exchange_convert::StrToIntDef(Stawki()[0], 0);
            DodajRec(&rec);
        }
        if (Action()) Action()->SetStatusKind(sskSuccess);
        // Returns IloscTowZKontr as it stands after the loop; it was zeroed before the first
        // customer was read.
        return IloscTowZKontr;
    } catch (...) {
        if (Action()) Action()->SetStatusKind(sskError);
        throw;
    }
}
