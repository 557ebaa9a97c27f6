/*
 * Parses the texts an installation check reads: a key;value scale configuration, a per-goods
 * export result and an XML report. It also checks addresses, numbers and temporary file names.
 * Each text reader splits its input with Lines and records only the first bad line, numbered from
 * 1 with empty lines counted. ReadNumberInRange underlies both the export and the address checks.
 */
#include "tool/InstallFiles.h"

#include <cstdint>
#include <random>

#include "bridge/XmlScanner.h"
#include "platform/Cp1250.h"
#include "platform/FileReplacement.h"
#include "tool/TextChecks.h"

namespace vxtool {

namespace {

// The lines of a text, without their CR LF, LF or CR ends.
std::vector<std::string_view> Lines(std::string_view text) {
    // For example, "a\r\nb\nc\r" gives "a", "b", "c". Empty lines are kept, and a final line end
    // adds no empty line.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        // A CR directly followed by LF is one line end; a CR alone also ends a line.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return lines;
}

} // namespace

// When a key occurs more than once, the last entry wins.
std::optional<std::string> ScaleCfgFile::Value(std::string_view key) const {
    std::optional<std::string> value;
    for (const auto& [k, v] : Entries)
        if (k == key) value = v;
    return value;
}

ScaleCfgFile ReadScaleCfg(std::string_view text) {
    ScaleCfgFile file;
    int number = 0;
    for (std::string_view line : Lines(text)) {
        ++number;
        if (line.empty()) continue;
        std::size_t separator = line.find(';');
        // A line with no ';', or with an empty key, is bad.
        if (separator == std::string_view::npos || separator == 0) {
            if (file.BadLine == 0) file.BadLine = number, file.BadLineText = std::string(line);
            continue;
        }
        // Only the first ';' splits the line, so the value may itself contain ';'.
        file.Entries.emplace_back(std::string(line.substr(0, separator)),
                                  std::string(line.substr(separator + 1)));
    }
    return file;
}

ExportResultFile ReadExportResult(std::string_view text) {
    ExportResultFile file;
    int number = 0;
    for (std::string_view line : Lines(text)) {
        ++number;
        if (line.empty()) continue;
        std::vector<std::string_view> fields;
        for (std::size_t start = 0;;) {
            std::size_t end = line.find(';', start);
            fields.push_back(
                line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
        int* status = nullptr;
        // A good line has exactly 5 fields: PLU, a number from 1 to 2147483647, koldod, any two
        // fields, and the status DOD, AKT, CEN or USU.
        if (fields.size() == 5) {
            if (fields[4] == "DOD") status = &file.Dod;
            if (fields[4] == "AKT") status = &file.Akt;
            if (fields[4] == "CEN") status = &file.Cen;
            if (fields[4] == "USU") status = &file.Usu;
        }
        long long value = 0;
        // koldod is any 32-bit number of the host's, negative ones included.
        std::string_view koldod = fields.size() > 2 ? fields[2] : std::string_view();
        if (koldod.starts_with('-')) koldod.remove_prefix(1);
        if (!status || fields[0] != "PLU" || !ReadNumberInRange(fields[1], 1, 2147483647LL, value) ||
            !ReadNumberInRange(koldod, 0, 2147483648LL, value)) {
            if (file.BadLine == 0) file.BadLine = number, file.BadLineText = std::string(line);
            continue;
        }
        ++*status;
        ++file.Goods;
    }
    return file;
}

ReportFile ReadReport(std::string_view text) {
    ReportFile report;
    std::string element;
    XmlScanner scanner;
    // element holds the last opened tag; any closing or empty tag clears it, so content is taken
    // only directly inside Typ or Treść.
    scanner.OnStartTag = [&](const std::string& name, const XmlAttributes&) { element = name; };
    scanner.OnEmptyTag = [&](const std::string& name, const XmlAttributes&) {
        if (name == "Typ") report.HasType = true;
        element.clear();
    };
    scanner.OnEndTag = [&](const std::string& name) {
        if (name == "Typ") report.HasType = true;
        element.clear();
    };
    scanner.OnContent = [&](const std::string& content) {
        if (element == "Typ") report.Type = content;
        if (element == "Treść"_pl) report.Message = content;
    };
    scanner.Scan(text);
    // A scan that ended on a break records the line where it stopped.
    if (scanner.Ending().Break != XmlBreak::None) report.BrokenLine = scanner.Ending().Line;
    return report;
}

bool IsIpv4Address(std::string_view text) {
    int parts = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('.', start);
        std::string_view part =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        long long value = 0;
        if (part.size() > 3 || !ReadNumberInRange(part, 0, 255, value)) return false;
        ++parts;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts == 4;
}

bool ReadNumberInRange(std::string_view text, long long low, long long high, long long& value) {
    // Ten digits at most keep v under 10^10, so the sum cannot overflow a long long.
    if (!AllDigits(text) || text.size() > 10) return false;
    long long v = 0;
    for (char c : text) v = v * 10 + (c - '0');
    if (v < low || v > high) return false;
    value = v;
    return true;
}

std::string NewProbeName() {
    // The static generator is seeded once per process from two random_device draws combined into
    // 64 bits.
    static std::mt19937_64 random(std::random_device{}() ^ (std::uint64_t{std::random_device{}()} << 32));
    static const char digits[] = "0123456789abcdef";
    std::string name = "vxlumo-tool-proba-";
    std::uint64_t bits = random();
    // Each of the 16 hex digits takes one nibble of a 64-bit value, lowest nibble first.
    for (int i = 0; i < 16; ++i, bits >>= 4) name += digits[bits & 0xF];
    return name + ".tmp";
}

bool IsNetworkPath(std::string_view path) {
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    // Two leading separators, as in \\server\share or //server, mark a network path.
    return path.size() >= 2 && separator(path[0]) && separator(path[1]);
}

std::optional<std::string> ReplacementLeftoverTarget(const std::string& name) {
    // The target's name is what stands before the last ".tmp"; the file is its leftover when the
    // rest is a replacing writer's unique part.
    std::size_t marker = name.rfind(".tmp");
    // A ".tmp" at position 0 would leave an empty target, so it is rejected.
    if (marker == std::string::npos || marker == 0) return std::nullopt;
    std::string target = name.substr(0, marker);
    if (!platform::IsReplacementLeftover(name, target)) return std::nullopt;
    return target;
}

} // namespace vxtool
