#pragma once
// The check of a shop's installation: which programs and libraries are where and whether their
// architectures fit, the settings of pondero (Prog_kom.cfg) and of the driver (scale.cfg),
// whether the scale answers, whether the folders can be written, and the outcome of the last
// operations (Raport.xml, wynik.exp). Each check is one line a support person reads.
#include <optional>
#include <string>
#include <vector>

namespace vxtool {

enum class CheckState { Ok, Warning, Error };

struct CheckLine {
    CheckState State;
    std::string Area; // what was looked at: "programy", "Prog_kom.cfg", "waga"...
    std::string Text; // UTF-8: what was found and, when not OK, what to do
    // A program's line: its file name and the version its version resource states, empty when it
    // has none (a Linux build's file, a Windows one of before version resources, a damaged one).
    std::string File;
    std::string Version;
};

struct CheckRequest {
    std::vector<std::string> Folders; // Windows-1250 paths
    std::optional<std::string> Host;  // the program that loads vxlumo.dll, when given
    bool Network = true;              // false: the scale is not asked
    int MaxWaitMs = 1000;             // the longest wait for the scale, whatever the settings say
};

std::vector<CheckLine> CheckInstallation(const CheckRequest& request);

// "OK", "UWAGA" or "BŁĄD".
const char* StateWord(CheckState state);

} // namespace vxtool
