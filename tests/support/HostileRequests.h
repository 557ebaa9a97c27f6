#pragma once
// Requests as Subiekt leaves them when its disk fills or it dies while writing (cut off inside a
// tag, an attribute value, a character data section, a comment, or before the last end tags),
// and requests made to cost a reader dear (one text ended again and again, goods fields outside
// any goods item, long runs of "&"), each with what pondero must make of it: the report, whether
// the sending program runs, and the goods file (beyond its communication header) or none. The
// logic's tests and the end-to-end tests (Linux and Windows) run the same table.
#include <optional>
#include <string>
#include <vector>

#include "platform/Cp1250.h"

namespace testing_support {

struct HostileRequest {
    const char* Name;
    std::string Request;                 // ster_uni.xml
    std::optional<std::string> Settings; // Prog_kom.cfg in place of the test's sound one
    std::string Type;                    // of Raport.xml
    std::string Message;                 // its Treść, Windows-1250; empty: none
    bool SenderStarted;
    std::optional<std::string> Goods; // Plufeed.XML after its header; none: no file at all
};

inline std::string HostileRequestStart() {
    return "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<DANE OPERACJA=\"" +
           std::string("Przesyłanietowarów"_pl) + "\">\r\n";
}

inline std::string Repeated(const std::string& text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}

inline std::string CutOffMessage(const char* file, int line, const std::string& where) {
    return "Plik " + std::string(file) + std::string(" jest niekompletny: urywa się w wierszu "_pl) +
           std::to_string(line) + " " + where + std::string("; polecenie nie zostało wykonane"_pl);
}

inline std::vector<HostileRequest> HostileRequests() {
    const std::string start = HostileRequestStart();
    // Lines 3 and 4 of a request that breaks off in its second goods item.
    const std::string first = "<TOWAR><KP>1</KP><NA>Ser</NA></TOWAR>\r\n";
    const std::string second = "<TOWAR><KP>2</KP>";
    const std::string closing = " </DANE> \r\n</CAS_POLSKA>\r\n";
    const std::string name = std::string(40, 'A');
    const std::string ampersands(4u << 20, '&');
    return {
        {"CutInsideAnElementsText", start + first + second + "<NA>Mle", std::nullopt, "C",
         CutOffMessage("ster_uni.xml", 4, std::string("przed zamknięciem elementu NA"_pl)), false,
         std::nullopt},
        {"CutInsideATag", start + first + second + "<NA", std::nullopt, "C",
         CutOffMessage("ster_uni.xml", 4, std::string("wewnątrz znacznika"_pl)), false, std::nullopt},
        {"CutInsideAnAttributeValue",
         "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<DANE OPERACJA=\"Przesy", std::nullopt, "C",
         CutOffMessage("ster_uni.xml", 2, std::string("wewnątrz wartości atrybutu"_pl)), false, std::nullopt},
        {"CutInsideCharacterData", start + first + second + "<NA><![CDATA[Mleko", std::nullopt, "C",
         CutOffMessage("ster_uni.xml", 4, std::string("wewnątrz sekcji CDATA"_pl)), false, std::nullopt},
        {"CutInsideAComment", start + first + "<!-- koniec\r\n listy", std::nullopt, "C",
         CutOffMessage("ster_uni.xml", 5, std::string("wewnątrz komentarza"_pl)), false, std::nullopt},
        {"CutBeforeTheEndOfDane", start + first, std::nullopt, "C",
         CutOffMessage("ster_uni.xml", 3, std::string("przed zamknięciem elementu DANE"_pl)), false,
         std::nullopt},
        {"UnreadableInTheMiddle", start + first + "<TOWAR><KP nr=2>2</KP></TOWAR>\r\n</DANE>\r\n",
         std::nullopt, "C",
         std::string("Plik ster_uni.xml jest uszkodzony: w wierszu 4 stoi zapis, którego nie można "
                     "odczytać; polecenie nie zostało wykonane"_pl),
         false, std::nullopt},
        {"SettingsCutOff", start + first + "</DANE>\r\n",
         "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n  <CAS-POLSKA WAGA=\"Waga 1\" MODEL=\"CL5000\" "
         "IP=\"127.0.0.1\" PO",
         "C", CutOffMessage("Prog_kom.cfg", 2, std::string("wewnątrz znacznika"_pl)), false, std::nullopt},
        // The element's text belongs to its own end tag: the further ones give empty names.
        {"OneTextEndedAgainAndAgain",
         start + "<TOWAR><KP>1</KP><NA>" + name + "</NA>" + Repeated("</NA>", 2000) +
             "</TOWAR>\r\n</DANE>\r\n",
         std::nullopt, "OK", "", true,
         "<REKORD  PLU=\"1\" NAZWA01=\"" + name + "\"" + Repeated(" NAZWA01=\"\"", 2000) + "/>\r\n" +
             closing},
        // Goods fields outside a goods item, and an item's end tag without its start, add nothing.
        {"GoodsFieldsOutsideAnItem",
         start + first + "<KP>" + name + "</KP>" + Repeated("</KP>", 2000) + "</TOWAR>\r\n</DANE>\r\n",
         std::nullopt, "OK", "", true, "<REKORD  PLU=\"1\" NAZWA01=\"SER\"/>\r\n" + closing},
        // "&" with no ";" after it, in an element's text and in an attribute value.
        {"AmpersandsInAText", start + "<TOWAR><KP>1</KP><OP>" + ampersands + "</OP></TOWAR>\r\n</DANE>\r\n",
         std::nullopt, "OK", "", true, "<REKORD  PLU=\"1\"/>\r\n" + closing},
        {"AmpersandsInAnAttributeValue",
         "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<DANE IDMODELU=\"" + ampersands +
             "\" OPERACJA=\"" + std::string("Przesyłanietowarów"_pl) + "\">\r\n" + first + "</DANE>\r\n",
         std::nullopt, "OK", "", true, "<REKORD  PLU=\"1\" NAZWA01=\"SER\"/>\r\n" + closing},
        // Whole, though it has no end tag: the goods file stays open, as it always has.
        {"EmptyElementDaneWithoutGoods",
         "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<DANE OPERACJA=\"" +
             std::string("Przesyłanietowarów"_pl) + "\"/>\r\n",
         std::nullopt, "OK", "", true, "\r\n"},
    };
}

} // namespace testing_support
