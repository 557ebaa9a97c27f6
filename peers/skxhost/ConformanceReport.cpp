// The parent's side of skxhost sprawdz: one process per rule, their ends judged, one line per rule.
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Conformance.h"
#include "Host.h"
#include "HostText.h"
#include "platform/Cp1250.h"
#include "platform/FileMask.h"
#include "platform/FileNames.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/System.h"

namespace skxhost {

namespace {

// A rule's process dies at most once per entry point: each time the one it died in is skipped.
constexpr int kMaxAttempts = 15;
// Only the first twelve details of a rule go into the text report, followed by a count of the
// rest; the JSON report always lists every detail.
constexpr std::size_t kShownDetails = 12;

// Collects what went wrong for one rule; an empty list is what makes the rule count as met.
struct RuleOutcome {
    std::vector<std::string> details; // Windows-1250
};

// What one child process left behind in its result file, rebuilt line by line by RunConformance.
struct ChildEnd {
    bool loadFailed = false;
    std::string loadError;
    bool finished = false;
    std::string openEntry; // the entry point it was inside when it ended
};

// Splits on every tab and keeps empty fields, so the result always has at least one element:
// "W\tSKXDLLParametr" gives {"W", "SKXDLLParametr"}, "a\t\tb" gives {"a", "", "b"}, and "" gives
// {""}. That is why callers may read f[0] without a size check.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

// Codes 0 to 255 are shown in decimal. Anything else, negatives included, is shown as eight hex
// digits of its unsigned value, so 3 gives "3", 256 gives "0x00000100" and -1 gives "0xFFFFFFFF".
std::string ExitCodeText(int code) {
    if (code >= 0 && code < 256) return std::to_string(code);
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
    return hex;
}

// Owns a uniquely named folder under the system temp directory and the sub-folders made in it, and
// deletes their files and the folders themselves on destruction.
class TempFolder {
public:
    // Up to 1000 candidate names are tried, each offset from the tick count by a multiple of 7919,
    // and the first one CreateDirectory accepts wins. If none is accepted, Path() stays empty,
    // which RunConformance treats as fatal.
    TempFolder() {
        for (std::uint32_t i = 0; i < 1000 && path_.empty(); ++i) {
            std::string candidate =
                platform::JoinPath(platform::TempDirectory(),
                                   "skxhost-sprawdz-" + std::to_string(platform::TickCount() + i * 7919u));
            if (platform::CreateDirectory(candidate)) path_ = candidate;
        }
    }
    // Sub-folders are cleared before the root, so the root holds only files by the time it is
    // removed.
    ~TempFolder() {
        for (const std::string& folder : folders_) Clear(folder);
        if (!path_.empty()) Clear(path_);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return path_; }
    // The result of CreateDirectory is not checked here; the folder is recorded for cleanup either
    // way.
    std::string Folder(const std::string& name) {
        std::string folder = platform::JoinPath(path_, name);
        platform::CreateDirectory(folder);
        folders_.push_back(folder);
        return folder;
    }

private:
    // Deletes each name FileNamesIn lists as a file, then removes the folder.
    static void Clear(const std::string& folder) {
        for (const std::string& name : platform::FileNamesIn(folder))
            platform::DeleteFile(platform::JoinPath(folder, name));
        platform::RemoveDirectory(folder);
    }
    std::string path_;
    std::vector<std::string> folders_;
};

std::string JsonString(const std::string& utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += esc;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

} // namespace

// Built once on first call. Descriptions are UTF-8 and are converted for the text report. Each
// rule with ownProcess true is checked in a child process of its own; kExceptionRule has none and
// collects what the other rules' children report.
const std::vector<ConformanceRule>& ConformanceRules() {
    static const std::vector<ConformanceRule> rules = {
        {"eksporty", "czternaście funkcji SKXDLL pod swoimi nazwami (bez ozdobników stdcall)", true},
        {"teksty",
         "każdy tekst w buforze hosta: najwyżej 300 znaków, zero na pozycji 300, nic za 301 bajtami", true},
        {"parametry", "tabela parametrów i listy wartości poprawne", true},
        {"rejestracja",
         "rejestracja daje uchwyt; wywołania zwrotne: najpierw środowisko, z wartością hosta i akcją", true},
        {"operacje", "każdy kod operacji ma określony wynik, nieznany kod dostaje odmowę interfejsu", true},
        {"wiersze", "wiersze stanu: rodzaj 0, 1 lub 2, separator 0x01 przed kolumną stanu", true},
        {"sesja", "sprawdzenie sesji: inna sesja to wynik 1, jeden wiersz oczekiwania, tekst bez zmian",
         true},
        {kExceptionRule, "żaden wyjątek ani awaria nie wydostaje się z funkcji sterownika", false},
        {"pamiec", "zwolnienie zwalnia; 10 000 operacji bez przyrostu pamięci i uchwytów", true},
    };
    return rules;
}

// Runs this executable again with the "regula" command once per own-process rule and reads the
// result file each child writes. It turns those files into a list of details per rule, retrying
// past entry points the process died in, then prints one line per rule as text or JSON. Returns 2
// when the check cannot run at all (no temp folder, no driver file, a child that cannot start, or
// a driver that cannot load), 1 when any rule is broken, and 0 otherwise.
int RunConformance(const CheckOptions& options) {
    const std::string self = platform::ExecutablePath();
    TempFolder temp;
    if (temp.Path().empty() || self.empty()) {
        Print(stderr, S("skxhost: nie można utworzyć folderu tymczasowego sprawdzania\n"_pl));
        return 2;
    }
    const std::string driver = platform::FullPath(options.driver);
    if (!platform::FileExists(driver)) {
        Print(stderr, S("skxhost: nie ma pliku sterownika "_pl) + options.driver + "\n");
        return 2;
    }

    // operator[] creates an entry on first use, so every rule has an outcome even if nothing was
    // recorded for it.
    std::map<std::string, RuleOutcome> outcomes;
    std::vector<std::string> exceptions; // "entry: what", each once
    // The same crash or exception can be reported by several attempts and rules; it is kept once,
    // in the order first seen.
    auto exception = [&](const std::string& text) {
        for (const std::string& seen : exceptions)
            if (seen == text) return;
        exceptions.push_back(text);
    };

    for (const ConformanceRule& rule : ConformanceRules()) {
        if (!rule.ownProcess) continue;
        RuleOutcome& outcome = outcomes[rule.id];
        // Comma-separated entry points the next attempt must not call, passed as --pomin; it grows
        // by one name for each attempt that dies inside the driver.
        std::string skip;
        for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
            // Each attempt gets a fresh work folder, for example "teksty-0", then "teksty-1", so
            // files left by a dead attempt cannot affect the next one.
            const std::string name = std::string(rule.id) + "-" + std::to_string(attempt);
            const std::string work = platform::JoinPath(temp.Folder(name), "");
            // The result file sits outside the work folder and is deleted once read, so a later
            // attempt never sees an earlier one's lines.
            const std::string resultFile = platform::JoinPath(temp.Path(), name + ".txt");
            std::vector<std::string> args = {"regula",  "--driver", driver,      "--regula", rule.id,
                                             "--wynik", resultFile, "--katalog", work};
            if (!skip.empty()) {
                args.push_back("--pomin");
                args.push_back(skip);
            }
            std::unique_ptr<platform::Process> child = platform::Process::Start(self, args, work);
            if (!child) {
                Print(stderr, S("skxhost: nie można uruchomić "_pl) + self + ": " +
                                  platform::SystemErrorMessage(platform::LastError()) + "\n");
                return 2;
            }
            // The timeout is in seconds and Wait takes milliseconds. After Kill, the unbounded
            // Wait makes sure the process has ended before its exit code and result file are read.
            const bool ended = child->Wait(options.timeoutSeconds * 1000);
            if (!ended) {
                child->Kill();
                child->Wait(-1);
            }
            const int code = child->ExitCode();

            // A missing result file leaves contents empty, so the child counts as neither finished
            // nor inside an entry point, and the rule gets the detail for a process that ended
            // outside the driver.
            std::string contents;
            platform::ReadWholeFile(resultFile, contents);
            platform::DeleteFile(resultFile);
            ChildEnd end;
            std::size_t start = 0;
            // Record letters: W opens entry point f[1], Z closes it, K marks a finished rule, B
            // adds detail f[2], E reports exception f[2] in entry f[1], and L reports load error
            // f[1]. Unknown letters and short lines are skipped. A W not followed by Z names the
            // entry point the process was in when it stopped.
            while (start < contents.size()) {
                std::size_t stop = contents.find('\n', start);
                if (stop == std::string::npos) break; // a line cut off by the end of the process
                std::vector<std::string> f = SplitTabs(contents.substr(start, stop - start));
                start = stop + 1;
                if (f[0] == "W" && f.size() > 1)
                    end.openEntry = f[1];
                else if (f[0] == "Z")
                    end.openEntry.clear();
                else if (f[0] == "K")
                    end.finished = true;
                else if (f[0] == "B" && f.size() > 2)
                    outcome.details.push_back(f[2]);
                else if (f[0] == "E" && f.size() > 2)
                    exception(f[1] + ": " + f[2]);
                else if (f[0] == "L" && f.size() > 1) {
                    end.loadFailed = true;
                    end.loadError = f[1];
                }
            }
            // A library that will not load would fail every rule the same way, so the whole check
            // stops with code 2.
            if (end.loadFailed) {
                Print(stderr, "skxhost: " + end.loadError + "\n");
                return 2;
            }
            // A hung process is not retried: the rule gets one detail naming the last open call,
            // and the attempts end.
            if (!ended) {
                outcome.details.push_back(S("sprawdzanie nie skończyło się w "_pl) +
                                          std::to_string(options.timeoutSeconds) +
                                          S(" s; ostatnie wywołanie: "_pl) +
                                          (end.openEntry.empty() ? S("żadne"_pl) : end.openEntry));
                break;
            }
            // A clean finish needs both the K line and exit code 0; either one alone falls through
            // to the checks below.
            if (end.finished && code == 0) break;
            if (!end.openEntry.empty()) {
                // The host's process ended inside the driver: the host survives it, names the entry point
                // and checks the rest of the rule without calling it again.
                exception(end.openEntry + S(": proces hosta zakończył się w tej funkcji (kod "_pl) +
                          ExitCodeText(code) + S("): wyjątek lub awaria wydostały się ze sterownika"_pl));
                skip += (skip.empty() ? "" : ",") + end.openEntry;
                continue;
            }
            // The process ended with no open entry point but without a clean finish, for example
            // after a nonzero exit from the host's own code.
            outcome.details.push_back(S("proces sprawdzania zakończył się kodem "_pl) + ExitCodeText(code) +
                                      S(" poza wywołaniem sterownika"_pl));
            break;
        }
    }
    // Filled only after every rule has run, since any rule's child can add to it.
    outcomes[kExceptionRule].details = exceptions;

    int broken = 0;
    std::string json = "{\"sterownik\": " + JsonString(cp1250::ToUtf8(options.driver)) + ", \"reguly\": [";
    std::string text;
    bool firstRule = true;
    for (const ConformanceRule& rule : ConformanceRules()) {
        const RuleOutcome& outcome = outcomes[rule.id];
        const bool ok = outcome.details.empty();
        broken += ok ? 0 : 1;
        char id[32];
        // Pads the id to twelve columns plus a space so the descriptions line up.
        std::snprintf(id, sizeof id, "%-12s ", rule.id);
        text += (ok ? S("OK    "_pl) : S("BŁĄD  "_pl)) + id + cp1250::FromUtf8(rule.description) + "\n";
        // With 15 details, 12 are printed, followed by a line saying 3 more remain.
        for (std::size_t i = 0; i < outcome.details.size() && i < kShownDetails; ++i)
            text += "      " + outcome.details[i] + "\n";
        if (outcome.details.size() > kShownDetails)
            text +=
                S("      ... i jeszcze "_pl) + std::to_string(outcome.details.size() - kShownDetails) + "\n";
        // Details are Windows-1250 and are converted to UTF-8 for JSON; ids and descriptions are
        // passed as they stand.
        json += std::string(firstRule ? "\n  " : ",\n  ") + "{\"regula\": " + JsonString(rule.id) +
                ", \"stan\": " + JsonString(ok ? "OK" : "BŁĄD") +
                ", \"opis\": " + JsonString(rule.description) + ", \"szczegoly\": [";
        for (std::size_t i = 0; i < outcome.details.size(); ++i)
            json += (i ? ", " : "") + JsonString(cp1250::ToUtf8(outcome.details[i]));
        json += "]}";
        firstRule = false;
    }
    // Any broken rule, the exception rule included, makes the exit code 1.
    const int code = broken ? 1 : 0;
    json += "\n], \"wynik\": " + std::to_string(code) + "}\n";
    // The summary counts broken rules against every rule in ConformanceRules, the exception rule
    // included.
    text += S("skxhost sprawdz: "_pl) + options.driver + ": " +
            (broken ? S("złamane reguły: "_pl) + std::to_string(broken) + S(" z "_pl) +
                          std::to_string(ConformanceRules().size())
                    : S("wszystkie reguły ("_pl) + std::to_string(ConformanceRules().size()) +
                          S(") spełnione"_pl)) +
            "\n";
    // The JSON string is already UTF-8 and is written as is. The text report is Windows-1250 and
    // goes through Print, which converts it.
    if (options.json) {
        std::fwrite(json.data(), 1, json.size(), stdout);
        std::fflush(stdout);
    } else {
        Print(stdout, text);
    }
    return code;
}

} // namespace skxhost
