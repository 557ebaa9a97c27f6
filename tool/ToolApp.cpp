// The command line of vxlumo-tool.
#include <CLI/CLI.hpp>

#include <algorithm>

#include "tool/Commands.h"

namespace vxtool {

namespace {

void PolishLabels(CLI::App& app) {
    auto formatter = app.get_formatter();
    formatter->label("Usage", "Użycie");
    formatter->label("OPTIONS", "OPCJE");
    formatter->label("Options", "Opcje");
    formatter->label("Positionals", "Argumenty");
    formatter->label("REQUIRED", "WYMAGANE");
    formatter->label("SUBCOMMAND", "POLECENIE");
    formatter->label("SUBCOMMANDS", "POLECENIA");
    formatter->label("Subcommands", "Polecenia");
    formatter->label("Needs", "Wymaga");
    formatter->label("Excludes", "Wyklucza");
}

CLI::App* Command(CLI::App& parent, const std::string& name, const std::string& description) {
    CLI::App* command = parent.add_subcommand(name, description);
    command->group("Polecenia");
    command->option_defaults()->group("Opcje");
    command->set_help_flag("-h,--help", "pokazuje ten opis i kończy");
    return command;
}

} // namespace

int RunTool(const std::vector<std::string>& args, Streams& io) {
    CLI::App app{"Narzędzie do plików systemu vxlumo: kopie zapasowe, pliki wymiany, szyfr DES, sprawdzenie "
                 "instalacji",
                 "vxlumo-tool"};
    app.option_defaults()->group("Opcje");
    app.set_help_flag("-h,--help", "pokazuje ten opis i kończy");
    app.require_subcommand(1);
    // A path such as "/home/x" is a file, not a Windows-style option, on every system.
    app.allow_windows_style_options(false);
    PolishLabels(app);

    std::string file, dataType, key1, key2;
    std::optional<int> block;
    bool cp1250 = false, single = false;
    int result = kOk;

    CLI::App* backup = Command(app, "backup", "pliki kopii zapasowej");
    backup->require_subcommand(1);
    CLI::App* info = Command(*backup, "info", "nagłówek pliku i lista bloków");
    info->add_option("FILE", file, "plik kopii")->required();
    info->callback([&] { result = BackupInfo(io, file); });
    CLI::App* verify = Command(*backup, "verify", "sprawdza sumy kontrolne każdego bloku");
    verify->add_option("FILE", file, "plik kopii")->required();
    verify->callback([&] { result = BackupVerify(io, file); });
    CLI::App* dump = Command(*backup, "dump", "rekordy jednego typu danych jako CSV (RFC 4180)");
    dump->add_option("FILE", file, "plik kopii")->required();
    dump->add_option("TYPE", dataType, "typ danych bloków")->required();
    dump->add_option("--block", block, "tylko N-ty blok tego typu (od 0)");
    dump->add_flag("--cp1250", cp1250, "tekst w Windows-1250 zamiast UTF-8");
    dump->callback([&] { result = BackupDump(io, file, dataType, block, cp1250); });

    CLI::App* exp = Command(app, "exp", "plik eksportu (kasa.exp)");
    exp->require_subcommand(1);
    CLI::App* expCheck =
        Command(*exp, "check", "czyta plik jak sterownik i liczy wiersze wg sekcji i statusu");
    expCheck->add_option("FILE", file, "plik eksportu")->required();
    expCheck->callback([&] { result = ExpCheck(io, file); });

    CLI::App* sales = Command(app, "sales", "plik sprzedaży");
    sales->require_subcommand(1);
    CLI::App* salesCheck = Command(*sales, "check", "sprawdza znacznik i liczbę pól każdej linii");
    salesCheck->add_option("FILE", file, "plik sprzedaży")->required();
    salesCheck->callback([&] { result = SalesCheck(io, file); });

    CLI::App* des = Command(app, "des", "szyfr DES tekstów ze standardowego wejścia, linia po linii");
    des->require_subcommand(1);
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
    check->add_option(
        "FOLDER", folders,
        "folder pondero.exe, folder sterowników SKX, folder wymiany (bez: folder programu i bieżący)");
    check->add_option("--host", host, "program SKX, który wczytuje vxlumo.dll (sprawdza ich architekturę)");
    check->add_flag("--bez-sieci", offline, "nie łączy się z wagą");
    check->add_flag("--json", json, "wynik w JSON dla skryptu");
    check->callback([&] { result = InstallationCheck(io, folders, host, offline, json); });

    std::vector<std::string> reversed(args.rbegin(), args.rend()); // the parser takes them last first
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // The help of the command asked for: the parser stopped at it.
        const CLI::App* shown = &app;
        while (true) {
            auto used = shown->get_subcommands();
            if (used.empty()) break;
            shown = used.front();
        }
        io.out << shown->help();
        return kOk;
    } catch (const CLI::ParseError& e) {
        io.err << "Błędne wywołanie: " << e.what() << "\nOpis: vxlumo-tool --help\n";
        return kWrongUse;
    }
    return result;
}

} // namespace vxtool
