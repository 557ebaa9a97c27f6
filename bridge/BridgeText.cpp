/*
 * Text helpers for matching names, writing XML and reporting unreadable files. The case functions
 * copy their input and change it one byte at a time; the Polish one does so through
 * TdesTools::ToUpperPl. XmlEscape and AppendXmlAttribute both pass through AppendXmlEscaped.
 * XmlAttributeText is the copying form of AppendXmlAttribute. BrokenFileMessage turns an
 * XmlEnding's break kind and line into a Polish sentence.
 */
#include "bridge/BridgeText.h"

#include "base/TdesTools.h"
#include "platform/Cp1250.h"

namespace bridge {

std::string AsciiUpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

void PolishUpperCaseInPlace(std::string& text) {
    for (char& c : text) c = TdesTools::ToUpperPl(c);
}

std::string PolishUpperCase(std::string_view text) {
    std::string out(text);
    PolishUpperCaseInPlace(out);
    return out;
}

void AppendXmlEscaped(std::string& out, std::string_view text, bool attributeValue) {
    // A long text is measured first, so that out grows once to the size it needs rather than by
    // doubling, which would hold both the old and the new block, up to twice the text's size.
    constexpr std::size_t kMeasured = 4096;
    if (text.size() >= kMeasured) {
        std::size_t size = out.size() + text.size();
        // Each '&' adds four bytes, because "&amp;" replaces one byte with five. Each '<' adds
        // three, and an attribute's '"' adds five. For example, 5000 bytes with ten '&' and two
        // '<' need out.size() + 5046.
        for (char c : text) size += c == '&' ? 4 : c == '<' ? 3 : c == '"' && attributeValue ? 5 : 0;
        // Room for what usually follows (a closing quote, the end of a record) without a regrowth.
        constexpr std::size_t kFollowing = 64;
        if (size + kFollowing > out.capacity()) out.reserve(size + kFollowing);
    }
    // from marks the start of the run not yet copied. A run is appended only when an escaped byte
    // ends it, and the tail is appended after the loop, so a text with nothing to escape costs a
    // single append.
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // '>' and the single quote stay as they are. The double quote is escaped only in attribute
        // values, which AppendXmlAttribute writes inside double quotes.
        std::string_view replacement = c == '&'                     ? std::string_view("&amp;")
                                       : c == '<'                   ? std::string_view("&lt;")
                                       : c == '"' && attributeValue ? std::string_view("&quot;")
                                                                    : std::string_view();
        if (replacement.empty()) continue;
        out.append(text.substr(from, i - from));
        out.append(replacement);
        from = i + 1;
    }
    out.append(text.substr(from));
}

std::string XmlEscape(std::string_view text, bool attributeValue) {
    std::string out;
    // Reserves only the unescaped size; for texts of 4096 bytes or more, AppendXmlEscaped reserves
    // the exact size itself.
    out.reserve(text.size());
    AppendXmlEscaped(out, text, attributeValue);
    return out;
}

void AppendXmlAttribute(std::string& out, std::string_view name, std::string_view value) {
    out += ' ';
    out += name;
    out += "=\"";
    AppendXmlEscaped(out, value, true);
    out += '"';
}

std::string XmlAttributeText(std::string_view name, std::string_view value) {
    std::string out;
    AppendXmlAttribute(out, name, value);
    return out;
}

std::string BrokenFileMessage(std::string_view fileName, const XmlEnding& ending) {
    std::string line = std::to_string(ending.Line);
    std::string text = "Plik " + std::string(fileName);
    // A malformed record gets a sentence of its own. Every other break says the file is incomplete
    // and gives the line where it stopped.
    if (ending.Break == XmlBreak::Malformed)
        return text + std::string(" jest uszkodzony: w wierszu "_pl) + line +
               std::string(" stoi zapis, którego nie można odczytać; polecenie nie zostało wykonane"_pl);
    text += std::string(" jest niekompletny: urywa się w wierszu "_pl) + line + " ";
    switch (ending.Break) {
    case XmlBreak::Tag:
        text += std::string("wewnątrz znacznika"_pl);
        break;
    case XmlBreak::AttributeValue:
        text += std::string("wewnątrz wartości atrybutu"_pl);
        break;
    case XmlBreak::Cdata:
        text += std::string("wewnątrz sekcji CDATA"_pl);
        break;
    case XmlBreak::Comment:
        text += std::string("wewnątrz komentarza"_pl);
        break;
    case XmlBreak::Declaration:
        text += std::string("wewnątrz deklaracji"_pl);
        break;
    default: {
        // A name of any length may stand there; the report keeps a readable part of it.
        constexpr std::size_t kShownName = 40;
        // The limit counts bytes, so a 50-byte name shows its first 40 bytes and an ellipsis.
        std::string name = ending.OpenElement.substr(0, kShownName);
        if (ending.OpenElement.size() > kShownName) name += std::string("…"_pl);
        text += std::string("przed zamknięciem elementu "_pl) + name;
        break;
    }
    }
    return text + std::string("; polecenie nie zostało wykonane"_pl);
}

} // namespace bridge
