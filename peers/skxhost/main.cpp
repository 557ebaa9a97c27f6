// skxhost: plays the SKX back-office host for a driver library given by path.
//   skxhost describe --driver LIB
//   skxhost run --driver LIB --workdir DIR --params FILE [--list FILE] [--scale-no N] [--session N]
//               [--op CODE[,CODE...]] [--arg N] [--text T] [--refuse-result] [--repeat N]
// With --repeat, N operations run in this one process, cycling through the codes, each with an
// action id of its own; the status lines are compared with the first round's instead of printed,
// and every callback must hand back the host's context value and the running action's id.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstring>
#include <vector>

#include "DriverLibrary.h"
#include "Host.h"
#include "common/Console.h"
#include "platform/Cp1250.h"
#include "platform/FileNames.h"
#include "platform/Files.h"

namespace {

using skxhost::Print;

std::string Column(const char* buffer) {
    return std::string(buffer, strnlen(buffer, kSkxTextBufferSize - 1));
}

int Describe(skxhost::DriverLibrary& lib) {
    char b[kSkxTextBufferSize];
    Print(stdout, "Typ biblioteki: " + std::to_string(lib.TypBiblioteki()) + "\n");
    for (int property : {1, 2, 3, 102, 103}) {
        lib.Wlasciwosci(b, property);
        Print(stdout, std::string("Właściwość "_pl) + std::to_string(property) + ": " + Column(b) + "\n");
    }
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
            if (*min || *max) line += " | zakres " + Column(min) + ".." + Column(max);
            Print(stdout, line + "\n");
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
    struct Round {
        std::int32_t result;
        std::vector<std::string> lines;
    };
    std::vector<Round> first;
    long differing = 0;
    for (int i = 0; i < count; ++i) {
        int op = ops[static_cast<std::size_t>(i) % ops.size()];
        // Action ids spread over the whole 32-bit range, negative ones included.
        auto actionId = static_cast<std::int32_t>(0x9E3779B9u * static_cast<std::uint32_t>(i + 1));
        std::int32_t sessionValue = session;
        std::int32_t result = host.Run(actionId, sessionValue, text, op, arg);
        if (first.size() < ops.size()) {
            first.push_back({result, host.Lines()});
        } else {
            const Round& expected = first[static_cast<std::size_t>(i) % ops.size()];
            if (result != expected.result || host.Lines() != expected.lines) {
                if (++differing <= 5)
                    Print(stdout, "skxhost: operacja " + std::to_string(i + 1) + " (" + std::to_string(op) +
                                      std::string(") różni się od pierwszej: wynik "_pl) +
                                      std::to_string(result) + "\n");
            }
        }
    }
    host.Release();
    for (const std::string& mismatch : host.MismatchTexts())
        Print(stdout, std::string("skxhost: błędne wywołanie zwrotne: "_pl) + mismatch + "\n");
    for (std::size_t i = 0; i < first.size(); ++i) {
        Print(stdout, "skxhost: operacja " + std::to_string(ops[i]) + ": wynik " +
                          std::to_string(first[i].result) + "\n");
        for (const std::string& line : first[i].lines) Print(stdout, line + "\n");
    }
    Print(stdout, "skxhost: " + std::to_string(count) + " operacji, " + std::to_string(host.Mismatches()) +
                      std::string(" błędnych wywołań zwrotnych, "_pl) + std::to_string(differing) +
                      std::string(" operacji innych niż pierwsze\n"_pl));
    return host.Mismatches() == 0 && differing == 0 ? 0 : 3;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"skxhost: the SKX back-office host for a driver library"};
    app.require_subcommand(1);
    std::string driver, workDir, paramsFile, listFile, text;
    int scaleNo = 1, session = 0, arg = 0, repeat = 0;
    std::vector<int> ops{-2};
    bool refuse = false;

    CLI::App* describe =
        app.add_subcommand("describe", "print the library's type, properties, parameters and lists");
    describe->add_option("--driver", driver, "the driver library")->required();

    CLI::App* run = app.add_subcommand("run", "run one operation of the driver");
    run->add_option("--driver", driver, "the driver library")->required();
    run->add_option("--workdir", workDir, "the exchange folder")->required();
    run->add_option("--params", paramsFile, "NAME=VALUE lines answering the parameters")->required();
    run->add_option("--list", listFile, "the lines of the host list");
    run->add_option("--scale-no", scaleNo, "the scale number");
    run->add_option("--session", session, "the host's session type");
    run->add_option("--op", ops, "the operation code (with --repeat, a list to cycle through)")
        ->delimiter(',');
    run->add_option("--arg", arg, "the operation argument");
    run->add_option("--text", text, "the text handed to the operation");
    run->add_flag("--refuse-result", refuse, "do not store the export result");
    run->add_option("--repeat", repeat, "run this many operations in one process")
        ->check(CLI::PositiveNumber);
    peers::Arguments args(argc, argv);
    CLI11_PARSE(app, args.Count(), args.Values());

    skxhost::DriverLibrary lib;
    std::string error;
    if (!lib.Load(driver, error)) {
        Print(stderr, "skxhost: " + error + "\n");
        return 2;
    }
    if (describe->parsed()) return Describe(lib);

    skxhost::HostSettings settings;
    // The driver hands the folder to PCas.exe, which runs elsewhere: give it the full path.
    settings.workDir = platform::JoinPath(platform::FullPath(workDir), "");
    settings.scaleNo = scaleNo;
    settings.refuseResult = refuse;
    settings.quiet = repeat > 0;
    if (!skxhost::ReadParams(paramsFile, settings.params, error) ||
        (!listFile.empty() && !skxhost::ReadList(listFile, settings.list, error))) {
        Print(stderr, "skxhost: " + error + "\n");
        return 2;
    }
    skxhost::Host host(std::move(settings));
    if (!host.Register(lib)) {
        Print(stderr, "skxhost: the library refused the registration\n");
        return 2;
    }
    if (repeat > 0) return LongRun(host, repeat, ops, session, text, arg);
    std::int32_t result = host.Run(1, session, text, ops.front(), arg);
    host.Release();
    Print(stdout,
          "skxhost: wynik operacji " + std::to_string(ops.front()) + ": " + std::to_string(result) + "\n");
    return result;
}
