// skxhost: plays the SKX back-office host for a driver library given by path.
//   skxhost describe --driver LIB
//   skxhost run --driver LIB --workdir DIR --params FILE [--list FILE] [--scale-no N] [--session N]
//               [--op CODE[,CODE...]] [--arg N] [--text T] [--refuse-result] [--repeat N]
//   skxhost sprawdz --driver LIB [--json] [--limit-czasu S]
// With --repeat, N operations run in this one process, cycling through the codes, each with an
// action id of its own; the status lines are compared with the first round's instead of printed,
// and every callback must hand back the host's context value and the running action's id.
// sprawdz checks the library against every rule of the host interface (Conformance.h).
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <vector>

#include "Conformance.h"
#include "DriverLibrary.h"
#include "Host.h"
#include "common/Console.h"
#include "platform/Cp1250.h"
#include "platform/FileNames.h"
#include "platform/Files.h"
#include "tool/PolishParser.h"

namespace {

using skxhost::Print;

// Takes at most kSkxTextBufferSize - 1 bytes, stopping at the first zero byte, so a buffer the
// driver left without a closing zero still gives a bounded string.
std::string Column(const char* buffer) {
    return std::string(buffer, strnlen(buffer, kSkxTextBufferSize - 1));
}

// Asks for the library type and properties 1, 2, 3, 102 and 103, then probes every slot of
// parameter groups 100..110, indices 0..99. A slot whose type comes back 0 holds no parameter and
// is skipped, so gaps do not end the scan. Always returns 0.
int Describe(skxhost::DriverLibrary& lib) {
    char b[kSkxTextBufferSize];
    Print(stdout, "Typ biblioteki: " + std::to_string(lib.TypBiblioteki()) + "\n");
    for (int property : {1, 2, 3, 102, 103}) {
        lib.Wlasciwosci(b, property);
        Print(stdout, std::string("Właściwość "_pl) + std::to_string(property) + ": " + Column(b) + "\n");
    }
    // All five buffers have the full text size, so Column can read each one up to its bound.
    char name[kSkxTextBufferSize], caption[kSkxTextBufferSize], def[kSkxTextBufferSize],
        min[kSkxTextBufferSize], max[kSkxTextBufferSize];
    for (int group = 100; group <= 110; ++group) {
        for (int index = 0; index < 100; ++index) {
            std::int32_t flags = 0;
            int type = lib.Parametr(group, index, name, caption, def, min, max, &flags);
            if (type == 0) continue;
            std::string line = "Parametr " + std::to_string(group) + "/" + std::to_string(index) + ": " +
                               Column(name) + " | typ " + std::to_string(type) + " | " + Column(caption) +
                               std::string(" | domyślnie \""_pl) + Column(def) + "\"";
            // The range is shown only when min or max starts with a non-zero byte, that is when
            // the driver filled in at least one of them.
            if (*min || *max) line += " | zakres " + Column(min) + ".." + Column(max);
            Print(stdout, line + "\n");
            // List entries are asked for by the parameter's name, counting from 0, until the
            // driver answers 0.
            for (int entry = 0; lib.TekstListyParametru(name, entry, b) != 0; ++entry)
                Print(stdout, "    lista " + std::to_string(entry) + ": " + Column(b) + "\n");
        }
    }
    return 0;
}

// Runs count operations, cycling through ops; 0 when every one matched the first round (result and
// status lines) and every callback handed back the host's values, 3 otherwise.
int LongRun(skxhost::Host& host, int count, const std::vector<int>& ops, int session, const std::string& text,
            int arg) {
    // The result and status lines one operation gave in the first round, kept as the reference for
    // that code.
    struct Round {
        std::int32_t result;
        std::vector<std::string> lines;
    };
    std::vector<Round> first;
    long differing = 0;
    for (int i = 0; i < count; ++i) {
        // Codes repeat in order. For example, ops {-2, -1} with count 5 runs -2, -1, -2, -1, -2,
        // and round i is always compared with first[i % ops.size()], the round of the same code.
        int op = ops[static_cast<std::size_t>(i) % ops.size()];
        // Action ids spread over the whole 32-bit range, negative ones included.
        auto actionId = static_cast<std::int32_t>(0x9E3779B9u * static_cast<std::uint32_t>(i + 1));
        std::int32_t sessionValue = session;
        std::int32_t result = host.Run(actionId, sessionValue, text, op, arg);
        // Only the first ops.size() rounds are recorded. If count is smaller, first holds just
        // count rounds, and the report loop below stops there as well.
        if (first.size() < ops.size()) {
            first.push_back({result, host.Lines()});
        } else {
            const Round& expected = first[static_cast<std::size_t>(i) % ops.size()];
            if (result != expected.result || host.Lines() != expected.lines) {
                // Every difference is counted, but only the first five are printed, so a long run
                // does not flood the output.
                if (++differing <= 5)
                    Print(stdout, "skxhost: operacja " + std::to_string(i + 1) + " (" + std::to_string(op) +
                                      std::string(") różni się od pierwszej: wynik "_pl) +
                                      std::to_string(result) + "\n");
            }
        }
    }
    // The mismatch texts and the tally are reported only once the host has been released.
    host.Release();
    for (const std::string& mismatch : host.MismatchTexts())
        Print(stdout, std::string("skxhost: błędne wywołanie zwrotne: "_pl) + mismatch + "\n");
    // With --repeat the host was quiet, so these status lines were kept but not printed until now;
    // each code's first-round lines are shown once here.
    for (std::size_t i = 0; i < first.size(); ++i) {
        Print(stdout, "skxhost: operacja " + std::to_string(ops[i]) + ": wynik " +
                          std::to_string(first[i].result) + "\n");
        for (const std::string& line : first[i].lines) Print(stdout, line + "\n");
    }
    Print(stdout, "skxhost: " + std::to_string(count) + " operacji, " + std::to_string(host.Mismatches()) +
                      std::string(" błędnych wywołań zwrotnych, "_pl) + std::to_string(differing) +
                      std::string(" operacji innych niż pierwsze\n"_pl));
    // Exit code 3 covers both failures, any bad callback or any round differing from its code's
    // first round; the help text promises 0 or 3 for --repeat.
    return host.Mismatches() == 0 && differing == 0 ? 0 : 3;
}

// The commands the call reached, the last one first shown by --help.
const CLI::App* Reached(const CLI::App& app) {
    // Walks down through the first parsed subcommand at each level. For example, "skxhost run
    // --help" stops at run, so --help prints run's options rather than the whole program's.
    const CLI::App* shown = &app;
    for (auto used = shown->get_subcommands(); !used.empty(); used = shown->get_subcommands())
        shown = used.front();
    return shown;
}

// Splits on commas, drops empty names and merges duplicates. Tracing "a,,b,a,": the pieces are
// "a", "", "b", "a", "" and the result is {a, b}. The start <= size loop test keeps substr in
// range even after a trailing comma, and an empty list gives an empty set.
std::set<std::string> SplitNames(const std::string& list) {
    std::set<std::string> names;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t comma = list.find(',', start);
        std::string name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!name.empty()) names.insert(name);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return names;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"skxhost: host SKX dla biblioteki sterownika. Kody wyjścia: describe 0; run: wynik operacji "
                 "(z --repeat 0 albo 3); sprawdz: 0 wszystkie reguły spełnione, 1 złamana reguła; 2 błędne "
                 "wywołanie albo biblioteka, której nie można załadować",
                 "skxhost"};
    vxtool::MakePolish(app);
    app.require_subcommand(1);
    std::string driver, workDir, paramsFile, listFile, text, rule, resultFile, skip;
    // With --repeat left at 0, run performs a single operation; --limit-czasu defaults to 300
    // seconds a rule.
    int scaleNo = 1, session = 0, arg = 0, repeat = 0, timeoutSeconds = 300;
    // Without --op, run performs the single code -2, which the help text names as export.
    std::vector<int> ops{-2};
    bool refuse = false, json = false;

    CLI::App* describe =
        vxtool::Command(app, "describe", "pokazuje typ biblioteki, jej właściwości, parametry i listy");
    describe->add_option("--driver", driver, "biblioteka sterownika (.dll, .so)")->required();

    CLI::App* run = vxtool::Command(app, "run", "wykonuje operację sterownika i pokazuje, co host zobaczył");
    run->add_option("--driver", driver, "biblioteka sterownika (.dll, .so)")->required();
    run->add_option("--workdir", workDir, "folder wymiany (kasa.exp, wynik.exp)")->required();
    run->add_option("--params", paramsFile, "plik linii NAZWA=WARTOŚĆ: wartości parametrów")->required();
    run->add_option("--list", listFile, "plik linii listy hosta (formaty kodów kreskowych)");
    run->add_option("--scale-no", scaleNo, "numer wagi ze środowiska");
    run->add_option("--session", session, "typ sesji hosta (0: zwykła)");
    run->add_option("--op", ops,
                    "kod operacji (-2 eksport, -1 test połączenia...); z --repeat lista po przecinku")
        ->delimiter(',');
    run->add_option("--arg", arg, "argument operacji");
    run->add_option("--text", text, "tekst przekazany operacji");
    run->add_flag("--refuse-result", refuse, "host nie przyjmuje wyniku eksportu");
    // The check rejects 0 and negative counts, so a given --repeat is at least 1 and 0 stays the
    // "not repeating" marker.
    run->add_option("--repeat", repeat, "tyle operacji w jednym procesie hosta")->check(CLI::PositiveNumber);

    CLI::App* check = vxtool::Command(
        app, "sprawdz", "sprawdza sterownik ze wszystkimi regułami interfejsu hosta, po linii na regułę");
    check->add_option("--driver", driver, "biblioteka sterownika (.dll, .so)")->required();
    check->add_flag("--json", json, "wynik w JSON dla skryptu");
    check->add_option("--limit-czasu", timeoutSeconds, "najdłuższy czas jednej reguły w sekundach")
        ->check(CLI::PositiveNumber);

    // One rule in a process of its own, started by sprawdz; not for people.
    CLI::App* oneRule = app.add_subcommand("regula", "");
    // The empty group keeps this internal command out of the help listing.
    oneRule->group("");
    oneRule->add_option("--driver", driver)->required();
    oneRule->add_option("--regula", rule)->required();
    oneRule->add_option("--wynik", resultFile)->required();
    oneRule->add_option("--katalog", workDir)->required();
    oneRule->add_option("--pomin", skip);

    peers::Arguments args(argc, argv);
    try {
        app.parse(args.Count(), args.Values());
    } catch (const CLI::CallForHelp&) {
        std::string help = Reached(app)->help();
        std::fwrite(help.data(), 1, help.size(), stdout);
        return 0;
    } catch (const CLI::ParseError& e) {
        std::ostringstream err;
        int code = vxtool::ReportWrongUse(err, e, app);
        std::string message = err.str();
        std::fwrite(message.data(), 1, message.size(), stderr);
        return code;
    }

    // regula and sprawdz take the driver path itself rather than a loaded library, so they return
    // before this process loads anything.
    if (oneRule->parsed())
        return skxhost::RunConformanceRule(driver, rule, resultFile, workDir, SplitNames(skip));
    if (check->parsed()) {
        skxhost::CheckOptions options;
        options.driver = driver;
        options.json = json;
        options.timeoutSeconds = timeoutSeconds;
        return skxhost::RunConformance(options);
    }

    skxhost::DriverLibrary lib;
    std::string error;
    if (!lib.Load(driver, error)) {
        Print(stderr, "skxhost: " + error + "\n");
        return 2;
    }
    // Every function the loader found missing is named in one comma-separated line. This check
    // comes before describe, so describe also needs a complete library.
    if (!lib.Missing().empty()) {
        std::string names;
        for (const std::string& name : lib.Missing()) names += (names.empty() ? "" : ", ") + name;
        Print(stderr, "skxhost: " + driver + std::string(" nie eksportuje funkcji: "_pl) + names + "\n");
        return 2;
    }
    // describe needs only the loaded library, not settings, parameters or a registered host.
    if (describe->parsed()) return Describe(lib);

    skxhost::HostSettings settings;
    // The driver hands the folder to PCas.exe, which runs elsewhere: give it the full path.
    settings.workDir = platform::JoinPath(platform::FullPath(workDir), "");
    settings.scaleNo = scaleNo;
    settings.refuseResult = refuse;
    // When repeating, status lines are kept for LongRun's comparison instead of being printed as
    // they come.
    settings.quiet = repeat > 0;
    // The list file is optional. A failure in either reader leaves its message in error and the
    // program exits with code 2.
    if (!skxhost::ReadParams(paramsFile, settings.params, error) ||
        (!listFile.empty() && !skxhost::ReadList(listFile, settings.list, error))) {
        Print(stderr, "skxhost: " + error + "\n");
        return 2;
    }
    skxhost::Host host(std::move(settings));
    if (!host.Register(lib)) {
        Print(stderr,
              std::string("skxhost: biblioteka odmówiła rejestracji (SKXDLLRejestrujBiblioteke dała pusty "
                          "uchwyt)\n"_pl));
        return 2;
    }
    // The single run below uses action id 1, and the operation's result is also the program's exit
    // code.
    if (repeat > 0) return LongRun(host, repeat, ops, session, text, arg);
    std::int32_t result = host.Run(1, session, text, ops.front(), arg);
    host.Release();
    Print(stdout,
          "skxhost: wynik operacji " + std::to_string(ops.front()) + ": " + std::to_string(result) + "\n");
    return result;
}
