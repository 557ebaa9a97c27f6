// Arbitrary bytes as each file the installation check reads: scale.cfg, wynik.exp, Raport.xml,
// Prog_kom.cfg, a file name that may be a killed writer's leftover and an address. The first byte
// picks the reader, the rest is the file. Every answer is a finding; crashes, hangs and leaks are
// not, and what a reader reports must agree with itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bridge/ScaleSettings.h"
#include "tool/InstallFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 6) {
    case 0: {
        vxtool::ScaleCfgFile cfg = vxtool::ReadScaleCfg(text);
        if (cfg.BadLine == 0 && !cfg.BadLineText.empty()) __builtin_trap();
        for (const auto& [key, value] : cfg.Entries)
            if (key.empty() || key.find(';') != std::string::npos) __builtin_trap();
        break;
    }
    case 1: {
        vxtool::ExportResultFile result = vxtool::ReadExportResult(text);
        if (result.Dod + result.Akt + result.Cen + result.Usu != result.Goods) __builtin_trap();
        break;
    }
    case 2:
        vxtool::ReadReport(text);
        break;
    case 3:
        bridge::ReadSettingsFileText(text);
        break;
    case 4:
        if (auto target = vxtool::ReplacementLeftoverTarget(std::string(text)))
            if (target->empty() || !text.starts_with(*target)) __builtin_trap();
        break;
    default:
        if (vxtool::IsIpv4Address(text) && (text.size() < 7 || text.size() > 15)) __builtin_trap();
        break;
    }
    return 0;
}
