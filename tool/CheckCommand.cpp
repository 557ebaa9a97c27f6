// vxlumo-tool sprawdz: the installation check's lines for a person or, with --json, for a script.
#include <algorithm>

#include "platform/InstalledFolders.h"
#include "platform/System.h"
#include "tool/Commands.h"
#include "tool/InstallationCheck.h"

namespace vxtool {

namespace {

std::string JsonString(const std::string& utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                static const char digits[] = "0123456789abcdef";
                out += "\\u00";
                out += digits[(c >> 4) & 0xF];
                out += digits[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

} // namespace

// Runs CheckInstallation over the chosen folders and prints its lines either as text or as one
// JSON object. The exit code is kDamaged when any line is in the Error state, otherwise kOk.
int InstallationCheck(Streams& io, std::vector<std::string> folders, const std::optional<std::string>& host,
                      bool offline, bool json) {
    CheckRequest request;
    if (folders.empty()) {
        // Where the installer put pondero.exe and vxlumo.dll, else the tool's own folder (beside
        // pondero.exe); and the folder it is started from.
        folders = platform::InstalledFolders(
            "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" VX_PACKAGE_NAME);
        // If the installer's record yields no folder, the tool's own folder takes its place.
        if (folders.empty()) folders.push_back(platform::ExecutableDirectory());
        const std::string current = platform::CurrentDirectory();
        // The current folder is added only when it is not already listed, so no folder is checked
        // twice.
        if (std::find(folders.begin(), folders.end(), current) == folders.end()) folders.push_back(current);
    }
    request.Folders = std::move(folders);
    request.Host = host;
    request.Network = !offline;
    const std::vector<CheckLine> lines = CheckInstallation(request);
    bool failed = false;
    // Only the Error state fails the check; lines in every other state still leave the code at
    // kOk.
    for (const CheckLine& line : lines) failed = failed || line.State == CheckState::Error;
    const int code = failed ? kDamaged : kOk;
    if (json) {
        // JSON shape: {"wynik": code, "sprawdzenia": [...]}, with one object per line and each
        // object on its own line.
        io.out << "{\"wynik\": " << code << ", \"sprawdzenia\": [";
        for (std::size_t i = 0; i < lines.size(); ++i) {
            io.out << (i ? ",\n  " : "\n  ") << "{\"stan\": " << JsonString(StateWord(lines[i].State))
                   << ", \"obszar\": " << JsonString(lines[i].Area)
                   << ", \"opis\": " << JsonString(lines[i].Text);
            // The plik and wersja keys appear only for lines about a file; an empty version is
            // written as null rather than "".
            if (!lines[i].File.empty())
                io.out << ", \"plik\": " << JsonString(lines[i].File) << ", \"wersja\": "
                       << (lines[i].Version.empty() ? std::string("null") : JsonString(lines[i].Version));
            io.out << "}";
        }
        io.out << "\n]}\n";
    } else {
        for (const CheckLine& line : lines) io.out << StateWord(line.State) << ": " << line.Text << "\n";
    }
    return code;
}

} // namespace vxtool
