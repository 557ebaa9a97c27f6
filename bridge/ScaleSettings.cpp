/*
 * Maps the six fields to their strings, and writes and reads the Prog_kom.cfg text: one CAS-POLSKA
 * element whose attributes carry the settings, read back through XmlScanner.
 */
#include "bridge/ScaleSettings.h"

#include "base/TextBasics.h"
#include "bridge/BridgeText.h"
#include "bridge/XmlScanner.h"

namespace bridge {

std::string& ScaleSettings::operator[](SettingsField field) {
    // Writes go through the const overload so that one switch serves both; the cast only drops a
    // const that this non-const object never had.
    return const_cast<std::string&>(static_cast<const ScaleSettings&>(*this)[field]);
}

const std::string& ScaleSettings::operator[](SettingsField field) const {
    switch (field) {
    case SettingsField::Model:
        return Model;
    case SettingsField::Name:
        return Name;
    case SettingsField::IpAddress:
        return IpAddress;
    case SettingsField::Port:
        return Port;
    case SettingsField::Timeout:
        return Timeout;
    case SettingsField::Retry:
        return Retry;
    }
    // Reached only for a value outside the six enumerators, which then reads as Model.
    return Model;
}

std::string SettingsFileText(const ScaleSettings& s) {
    // The six attributes always follow in this fixed order, each written by XmlAttributeText, and
    // lines end in CR LF.
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n  <CAS-POLSKA";
    text += XmlAttributeText("WAGA", s.Name);
    text += XmlAttributeText("MODEL", s.Model);
    text += XmlAttributeText("IP", s.IpAddress);
    text += XmlAttributeText("PORT", s.Port);
    text += XmlAttributeText("TIMEOUT", s.Timeout);
    text += XmlAttributeText("RETRY", s.Retry);
    text += "/>\r\n";
    return text;
}

bool ReadWholeNumber(const std::string& text, std::int32_t& value) {
    // Only leading spaces are skipped: "  80" reads as 80, while "80 " reaches ReadInt32 with its
    // space, and an all-space text reaches it empty.
    const std::size_t start = text.find_first_not_of(' ');
    return text_basics::ReadInt32(
        std::string_view(text).substr(start == std::string::npos ? text.size() : start), value);
}

bool SettingsAttribute(std::string_view name, SettingsField& field) {
    if (name == "WAGA")
        field = SettingsField::Name;
    else if (name == "MODEL")
        field = SettingsField::Model;
    else if (name == "IP")
        field = SettingsField::IpAddress;
    else if (name == "PORT")
        field = SettingsField::Port;
    else if (name == "TIMEOUT")
        field = SettingsField::Timeout;
    else if (name == "RETRY")
        field = SettingsField::Retry;
    else
        return false;
    return true;
}

SettingsFileContents ReadSettingsFileText(std::string_view fileText) {
    SettingsFileContents contents;
    auto tag = [&](const std::string& name, const XmlAttributes& attributes) {
        // Element names match without regard to case, and tags of any other name are ignored
        // wherever they stand.
        if (AsciiUpperCase(name) != "CAS-POLSKA") return;
        contents.HasElement = true;
        for (const XmlAttribute& a : attributes) {
            SettingsField field;
            if (!SettingsAttribute(AsciiUpperCase(a.Name), field)) continue;
            // Each matching attribute overwrites its field, so a later attribute or a later
            // CAS-POLSKA element wins, and fields never named keep their fresh-window defaults.
            contents.Values[field] = AsciiUpperCase(a.Value);
            contents.Present[static_cast<std::size_t>(field)] = true;
        }
    };
    XmlScanner scanner;
    scanner.OnStartTag = tag;
    scanner.OnEmptyTag = tag;
    // Scan first decodes UTF-8 to Windows-1250 when the text declares or implies UTF-8 and is
    // valid UTF-8. Ending records a break even after values were taken.
    scanner.Scan(fileText);
    contents.Ending = scanner.Ending();
    return contents;
}

} // namespace bridge
