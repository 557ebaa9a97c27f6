#pragma once
// The six scale settings of the window, as texts, with the defaults of a fresh window.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "bridge/XmlScanner.h"

namespace bridge {

enum class SettingsField { Model, Name, IpAddress, Port, Timeout, Retry };
inline constexpr int kSettingsFieldCount = 6;

struct ScaleSettings {
    std::string Model = "CL5000";
    std::string Name = "Waga []";
    std::string IpAddress = "10.10.1.233";
    std::string Port = "20304";
    std::string Timeout = "5000";
    std::string Retry = "3";

    std::string& operator[](SettingsField field);
    const std::string& operator[](SettingsField field) const;
};

// The entries of the model list, in their order (positions 0 to 3).
inline constexpr std::array<std::string_view, 4> kModelEntries = {"CL5000", "LP 1.6", "POSSCALE", "CL5000JR"};

// The text of Prog_kom.cfg for these settings.
std::string SettingsFileText(const ScaleSettings& settings);

// A number field (port, timeout, retry) as the connection test reads it: a signed 32-bit whole
// number; leading spaces are allowed, trailing ones are not.
bool ReadWholeNumber(const std::string& text, std::int32_t& value);

// The setting a CAS-POLSKA attribute (its upper-cased name) fills; false for any other name.
bool SettingsAttribute(std::string_view upperName, SettingsField& field);

// What a Prog_kom.cfg holds, read as pondero reads it: the values of the CAS-POLSKA element
// (upper-cased, the last of several winning) over the defaults of a fresh window, and which
// attributes were there at all.
struct SettingsFileContents {
    ScaleSettings Values;
    std::array<bool, kSettingsFieldCount> Present{};
    bool HasElement = false; // a CAS-POLSKA element was found
    XmlEnding Ending;        // how the file ended: pondero refuses to work with one that broke off
};
SettingsFileContents ReadSettingsFileText(std::string_view fileText);

} // namespace bridge
