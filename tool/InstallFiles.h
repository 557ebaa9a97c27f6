#pragma once
// Readers of the files an installation check looks into, besides those the system reads itself:
// scale.cfg (KEY;value lines the driver writes for PCas.exe), the export result wynik.exp, the
// report Raport.xml, and the temporary files a killed writer leaves behind. All text is Windows-1250.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vxtool {

struct ScaleCfgFile {
    std::vector<std::pair<std::string, std::string>> Entries; // in file order
    int BadLine = 0;                                          // 1-based; 0 when every line is sound
    std::string BadLineText;
    // The value of the last line with this key.
    std::optional<std::string> Value(std::string_view key) const;
};
ScaleCfgFile ReadScaleCfg(std::string_view text);

struct ExportResultFile {
    int Goods = 0;
    int Dod = 0, Akt = 0, Cen = 0, Usu = 0;
    int BadLine = 0; // 1-based; 0 when every line is sound
    std::string BadLineText;
};
// wynik.exp: one "PLU;plu;koldod;barcode;DOD|AKT|CEN|USU" line per goods that reached the scale.
ExportResultFile ReadExportResult(std::string_view text);

struct ReportFile {
    bool HasType = false;       // a Typ element was found
    std::string Type;           // its text: "OK" or "C"
    std::string Message;        // the text of Treść, empty when absent
    std::size_t BrokenLine = 0; // the line where the file breaks off or cannot be read; 0 when whole
};
ReportFile ReadReport(std::string_view text);

// A dotted IPv4 address: four numbers of 0 to 255, one to three digits each.
bool IsIpv4Address(std::string_view text);
// A decimal whole number between low and high, digits only.
bool ReadNumberInRange(std::string_view text, long long low, long long high, long long& value);

// A path that leads to another computer or to a device: two separators at its start
// (\\serwer\CAS, //serwer/CAS, \\?\UNC\serwer\CAS, \\.\COM1). Opening one on
// Windows would hand the user's credentials to that computer.
bool IsNetworkPath(std::string_view path);

// A name for a write probe that no one can foresee: "vxlumo-tool-proba-", 16 random hexadecimal
// digits, ".tmp".
std::string NewProbeName();

// The target's name when name is a temporary file a replacing writer leaves behind when it is
// killed before its rename (as platform::IsReplacementLeftover recognises them); none otherwise.
std::optional<std::string> ReplacementLeftoverTarget(const std::string& name);

} // namespace vxtool
