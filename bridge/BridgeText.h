#pragma once
// Small text rules of the bridge's files.
#include <string>
#include <string_view>

#include "bridge/XmlScanner.h"

namespace bridge {

// Upper-cases the ASCII letters a to z only; Polish letters keep their case. For the names and
// values the bridge matches (element, attribute and operation names), which Subiekt's requests
// are written against.
std::string AsciiUpperCase(std::string_view text);

// Upper-cases the ASCII letters and the Polish ones (ą to Ą … ż to Ż, Windows-1250), in place.
// For texts that are stored or shown: the goods' names on the scale, the loaded settings.
void PolishUpperCaseInPlace(std::string& text);
std::string PolishUpperCase(std::string_view text);

// Escapes a text for an XML file: "&" and "<" always, the double quote inside attribute values.
std::string XmlEscape(std::string_view text, bool attributeValue);

// Appends the escaped text to out (the same rules as XmlEscape), without a copy of its own.
void AppendXmlEscaped(std::string& out, std::string_view text, bool attributeValue);

// One attribute as the bridge writes it: a space, the name, "=" and the escaped value in quotes.
std::string XmlAttributeText(std::string_view name, std::string_view value);
// Appends what XmlAttributeText gives to out.
void AppendXmlAttribute(std::string& out, std::string_view name, std::string_view value);

// Why a file the bridge reads cannot be used, in Polish (Windows-1250): what it broke off in and
// the line, e.g. "Plik ster_uni.xml jest niekompletny: urywa się w wierszu 7 wewnątrz znacznika".
// Only for an ending other than XmlBreak::None.
std::string BrokenFileMessage(std::string_view fileName, const XmlEnding& ending);

} // namespace bridge
