// The command line of vxlumo-tool.
#include <CLI/CLI.hpp>

#include <algorithm>

#include "tool/Commands.h"
#include "tool/PolishParser.h"

namespace vxtool {

// Builds the command tree. Each final command's callback stores its exit code in result, and parse
// runs the callback of the one selected. Help returns kOk and a parse error returns kWrongUse.
int RunTool(const std::vector<std::string>& args, Streams& io) {
    CLI::App app{"Narzędzie do plików systemu vxlumo: kopie zapasowe, pliki wymiany, szyfr DES, sprawdzenie "
                 "instalacji",
                 "vxlumo-tool"};
    MakePolish(app);
    // A count of 1 means exactly one command at this level; the same holds at each level below, so
    // one final command runs per call.
    app.require_subcommand(1);

    // Shared by several commands; only one final command runs per call, so they never clash.
    std::string file, dataType, key1, key2;
    std::optional<int> block;
    bool cp1250 = false, single = false;
    int result = kOk;

    CLI::App* backup = Command(app, "backup", "pliki kopii zapasowej");
    backup->require_subcommand(1);
    CLI::App* info = Command(*backup, "info", "nagłówek pliku i lista bloków");
    info->add_option("PLIK", file, "plik kopii")->required();
    info->callback([&] { result = BackupInfo(io, file); });
    CLI::App* verify = Command(*backup, "verify", "sprawdza sumy kontrolne każdego bloku");
    verify->add_option("PLIK", file, "plik kopii")->required();
    verify->callback([&] { result = BackupVerify(io, file); });
    CLI::App* dump = Command(*backup, "dump", "rekordy jednego typu danych jako CSV (RFC 4180)");
    dump->add_option("PLIK", file, "plik kopii")->required();
    dump->add_option("TYP", dataType, "typ danych bloków")->required();
    // block stays empty unless --block is given, which asks for every block of the type.
    dump->add_option("--block", block, "tylko N-ty blok tego typu (od 0)");
    dump->add_flag("--cp1250", cp1250, "tekst w Windows-1250 zamiast UTF-8");
    dump->callback([&] { result = BackupDump(io, file, dataType, block, cp1250); });

    CLI::App* exp = Command(app, "exp", "plik eksportu (kasa.exp)");
    exp->require_subcommand(1);
    CLI::App* expCheck =
        Command(*exp, "check", "czyta plik jak sterownik i liczy wiersze wg sekcji i statusu");
    expCheck->add_option("PLIK", file, "plik eksportu")->required();
    expCheck->callback([&] { result = ExpCheck(io, file); });

    CLI::App* sales = Command(app, "sales", "plik sprzedaży");
    sales->require_subcommand(1);
    CLI::App* salesCheck = Command(*sales, "check", "sprawdza znacznik i liczbę pól każdej linii");
    salesCheck->add_option("PLIK", file, "plik sprzedaży")->required();
    salesCheck->callback([&] { result = SalesCheck(io, file); });

    CLI::App* des = Command(app, "des", "szyfr DES tekstów ze standardowego wejścia, linia po linii");
    des->require_subcommand(1);
    // Both des commands take the same options; encrypt is captured by value because the loop
    // variable ends with each pass, while the rest lives until parse returns.
    for (bool encrypt : {true, false}) {
        CLI::App* c = Command(*des, encrypt ? "encrypt" : "decrypt",
                              encrypt ? "szyfruje każdą linię do cyfr" : "odszyfrowuje każdą linię cyfr");
        c->add_option("--key1", key1, "pierwszy klucz")->required();
        c->add_option("--key2", key2, "drugi klucz")->required();
        c->add_flag("--single", single, "pojedynczy DES (bez --single: potrójny z dwoma kluczami)");
        c->callback([&, encrypt] { result = DesText(io, encrypt, key1, key2, single); });
    }

    std::vector<std::string> folders;
    std::optional<std::string> host;
    bool offline = false, json = false;
    CLI::App* check = Command(
        app, "sprawdz", "sprawdza instalację: programy, ustawienia, wagę, foldery, ostatni raport i eksport");
    check->add_option("FOLDER", folders,
                      "folder pondero.exe, folder sterowników SKX, folder wymiany (bez nich: foldery "
                      "zapisane przez instalator albo folder programu, i bieżący)");
    check->add_option("--host", host, "program SKX, który wczytuje vxlumo.dll (sprawdza ich architekturę)");
    check->add_flag("--bez-sieci", offline, "nie łączy się z wagą");
    check->add_flag("--json", json, "wynik w JSON dla skryptu");
    check->callback([&] { result = InstallationCheck(io, folders, host, offline, json); });

    // CLI11's vector overload of parse takes the arguments in reverse order, hence the reversed
    // copy.
    std::vector<std::string> reversed(args.rbegin(), args.rend()); // the parser takes them last first
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // The help of the command asked for: the parser stopped at it.
        const CLI::App* shown = &app;
        // Same walk as in the parser module: the deepest selected command, so "backup dump --help"
        // shows dump's help.
        while (true) {
            auto used = shown->get_subcommands();
            if (used.empty()) break;
            shown = used.front();
        }
        io.out << shown->help();
        return kOk;
    } catch (const CLI::ParseError& e) {
        // CallForHelp derives from ParseError in CLI11, so it is caught first; swapping the
        // handlers would report help as a wrong call.
        return ReportWrongUse(io.err, e, app);
    }
    // The callback of the selected command has set result by now.
    return result;
}

} // namespace vxtool
