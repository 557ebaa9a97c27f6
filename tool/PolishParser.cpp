/*
 * Makes the CLI11 parser speak Polish: one shared formatter with Polish labels and full-path usage
 * lines, and for each command made by Command the Polish option group, command group and help
 * flag. When a parse fails, WrongUseText follows the chain of commands the call selected down to
 * the one it reached. It then builds a Polish message chosen by the error's type, picking the
 * option name and value out of CLI11's English message text where only that text carries them.
 * ReportWrongUse prints that message, the reached command's usage line and the --help hint.
 */
#include "tool/PolishParser.h"

#include <vector>

#include "tool/Console.h"

namespace vxtool {

namespace {

// Usage lines that name the whole command, its arguments before the options.
class PolishFormatter : public CLI::Formatter {
public:
    // CLI11 passes the usage name of the command alone; it is ignored so the usage shows the whole
    // path from the top command, e.g. "Użycie: vxlumo-tool backup dump PLIK TYP [OPCJE]".
    std::string make_usage(const CLI::App* app, std::string) const override { return UsageLine(*app) + "\n"; }
};

// Replaces the English labels the formatter prints; the number kinds INT, UINT and FLOAT all show
// as the same word.
void Label(CLI::Formatter& f) {
    f.label("Usage", "Użycie");
    f.label("OPTIONS", "OPCJE");
    f.label("Options", "Opcje");
    f.label("Positionals", "Argumenty");
    f.label("REQUIRED", "WYMAGANE");
    f.label("SUBCOMMAND", "POLECENIE");
    f.label("SUBCOMMANDS", "POLECENIA");
    f.label("Subcommands", "Polecenia");
    f.label("Needs", "Wymaga");
    f.label("Excludes", "Wyklucza");
    // The kinds of value an option takes, as the help shows them.
    f.label("TEXT", "TEKST");
    f.label("INT", "LICZBA");
    f.label("UINT", "LICZBA");
    f.label("FLOAT", "LICZBA");
}

// option_defaults applies only to options added afterwards, so this runs before a command's
// options are added, putting them in the "Opcje" group.
void PolishDefaults(CLI::App& command) {
    command.option_defaults()->group("Opcje");
    command.set_help_flag("-h,--help", "pokazuje ten opis i kończy");
}

// The command the call reached: the last of the chain of commands it selected.
const CLI::App& Reached(const CLI::App& app) {
    const CLI::App* at = &app;
    // get_subcommands() without a filter lists the commands selected in this call; the first is
    // followed at each level, e.g. "backup dump f t" goes app, backup, dump.
    for (auto used = at->get_subcommands(); !used.empty(); used = at->get_subcommands()) at = used.front();
    return *at;
}

// The commands the call selected, from the top.
std::vector<const CLI::App*> Chain(const CLI::App& app) {
    // Like Reached, but keeps every level from the top, so a caller can look for leftovers at each
    // command in turn.
    std::vector<const CLI::App*> chain{&app};
    for (auto used = app.get_subcommands(); !used.empty(); used = chain.back()->get_subcommands())
        chain.push_back(used.front());
    return chain;
}

std::string Quoted(const std::string& text) {
    return "„" + text + "”";
}

bool IsOption(const std::string& arg) {
    // A lone "-" is longer than nothing but not over one character, so it counts as an ordinary
    // argument.
    return arg.size() > 1 && arg[0] == '-';
}

std::string Join(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
    return out;
}

// get_subcommands({}) with an empty filter lists every defined command, not only the selected
// ones; yields "; do wyboru: info, verify, dump", or nothing when there are none.
std::string Choices(const CLI::App& command) {
    std::vector<std::string> names;
    for (const CLI::App* sub : command.get_subcommands({})) names.push_back(sub->get_name());
    return names.empty() ? std::string() : "; do wyboru: " + Join(names);
}

// Arguments left over after the call was matched to the commands: an unknown option, an unknown
// command or an argument too many.
std::string LeftOver(const CLI::App& command, const std::vector<std::string>& extras) {
    // When the command has commands under it but none was selected, the first non-option leftover
    // is taken as a mistyped command: "backup lista" gives "nieznane polecenie „lista”; do wyboru:
    // info, verify, dump". Otherwise an option-like leftover wins over plain ones.
    if (!command.get_subcommands({}).empty() && command.get_subcommands().empty())
        for (const std::string& arg : extras)
            if (!IsOption(arg)) return "nieznane polecenie " + Quoted(arg) + Choices(command);
    for (const std::string& arg : extras)
        if (IsOption(arg)) return "nieznana opcja " + arg;
    std::vector<std::string> quoted;
    for (const std::string& arg : extras) quoted.push_back(Quoted(arg));
    // One leftover gets the singular wording, more get the plural and are all listed.
    return (extras.size() == 1 ? "zbędny argument " : "zbędne argumenty: ") + Join(quoted);
}

// Required positionals are reported before required options; e.g. "backup dump plik" gives "brak
// argumentu TYP". When nothing required is missing, the error came from a required command, so
// leftovers or the list of commands are shown.
std::string Missing(const CLI::App& command) {
    std::vector<std::string> positionals, options;
    for (const CLI::Option* opt : command.get_options()) {
        if (!opt->get_required() || opt->count() > 0) continue;
        if (opt->get_positional())
            positionals.push_back(opt->get_name(true));
        else
            options.push_back(opt->get_name());
    }
    if (!positionals.empty())
        return (positionals.size() == 1 ? "brak argumentu " : "brak argumentów: ") + Join(positionals);
    if (!options.empty()) return "brak opcji " + Join(options);
    const std::vector<std::string> extras = command.remaining();
    if (!extras.empty()) return LeftOver(command, extras);
    return "brak polecenia" + Choices(command);
}

// The option a message of the parser begins with ("--block: ..."), when it names one.
std::string LeadingName(const std::string& message) {
    // Cuts at the first colon or space: "--block: ..." gives "--block". A message not starting
    // with an option gives empty.
    const auto end = message.find_first_of(": ");
    std::string name = message.substr(0, end);
    return IsOption(name) ? name : std::string();
}

const CLI::Option* FindOption(const CLI::App& command, const std::string& name) {
    for (const CLI::Option* opt : command.get_options())
        if (opt->get_name() == name) return opt;
    return nullptr;
}

// Parses CLI11's conversion text. "Could not convert: --block = abc" gives name "--block" and
// value "abc"; an INT-typed option then yields "opcja --block: „abc” nie jest liczbą całkowitą…".
// A type size of 0 marks a flag, which takes no value.
std::string BadValue(const CLI::App& command, const std::string& message) {
    // "Could not convert: NAME = VALUE"
    const std::string prefix = "Could not convert: ";
    const auto eq = message.find(" = ");
    // rfind at position 0 is a starts-with test.
    if (message.rfind(prefix, 0) != 0 || eq == std::string::npos) return "nieprawidłowa wartość opcji";
    const std::string name = message.substr(prefix.size(), eq - prefix.size());
    // Skips the three characters of " = ".
    const std::string value = message.substr(eq + 3);
    const CLI::Option* opt = FindOption(command, name);
    const std::string kind = opt ? opt->get_type_name() : std::string();
    if (kind == "INT" || kind == "UINT")
        return "opcja " + name + ": " + Quoted(value) + " nie jest liczbą całkowitą z dopuszczalnego zakresu";
    if (opt && opt->get_type_size() == 0) return "opcja " + name + " nie przyjmuje wartości " + Quoted(value);
    return "opcja " + name + ": nieprawidłowa wartość " + Quoted(value);
}

// The bad value is the last one the option received; without a named option or any result, only a
// general message is possible.
std::string Invalid(const CLI::App& command, const std::string& message) {
    const std::string name = LeadingName(message);
    const CLI::Option* opt = name.empty() ? nullptr : FindOption(command, name);
    if (!opt || opt->results().empty()) return "nieprawidłowa wartość opcji";
    return "opcja " + name + ": nieprawidłowa wartość " + Quoted(opt->results().back());
}

// Chooses the wording by words in CLI11's English message: "missing" means no value was given, "At
// Most" means too many.
std::string WrongCount(const std::string& message) {
    const std::string name = LeadingName(message);
    if (name.empty()) return "nieprawidłowa liczba wartości";
    if (message.find("missing") != std::string::npos) return "opcja " + name + " wymaga wartości";
    if (message.find("At Most") != std::string::npos) return "opcja " + name + " podana więcej niż raz";
    return "opcja " + name + ": nieprawidłowa liczba wartości";
}

} // namespace

// The commands under app share this formatter, so this runs before Command adds them, as RunTool
// does.
void MakePolish(CLI::App& app) {
    auto formatter = std::make_shared<PolishFormatter>();
    Label(*formatter);
    app.formatter(formatter);
    PolishDefaults(app);
    // A path such as "/home/x" is a file, not a Windows-style option, on every system.
    app.allow_windows_style_options(false);
}

// The "Polecenia" group matches the label the formatter shows for commands.
CLI::App* Command(CLI::App& parent, const std::string& name, const std::string& description) {
    CLI::App* command = parent.add_subcommand(name, description);
    command->group("Polecenia");
    PolishDefaults(*command);
    return command;
}

// Recurses to the top: dump under backup under vxlumo-tool gives "vxlumo-tool backup dump".
std::string CommandPath(const CLI::App& command) {
    const CLI::App* parent = command.get_parent();
    return parent ? CommandPath(*parent) + " " + command.get_name() : command.get_name();
}

// Positionals keep their declaration order. For sprawdz, FOLDER is an optional vector, giving
// "Użycie: vxlumo-tool sprawdz [FOLDER...] [OPCJE]". The help flag is non-positional, so each
// command made here ends in "[OPCJE]".
std::string UsageLine(const CLI::App& command) {
    std::string line = "Użycie: " + CommandPath(command);
    for (const CLI::Option* opt :
         command.get_options([](const CLI::Option* o) { return o->get_positional(); })) {
        // An argument that may come many times ends in "...", one that may be left out is bracketed.
        std::string name = opt->get_name(true);
        if (opt->get_items_expected_max() > 1) name += "...";
        line += " " + (opt->get_required() ? name : "[" + name + "]");
    }
    if (!command.get_subcommands({}).empty()) line += " POLECENIE";
    if (!command.get_options([](const CLI::Option* o) { return o->nonpositional(); }).empty())
        line += " [OPCJE]";
    return line;
}

// Leftovers can stay with a command above the one reached, so ExtrasError searches the whole chain
// from the top for the first command holding any; the other kinds read the reached command.
std::string WrongUseText(const CLI::ParseError& error, const CLI::App& app) {
    const CLI::App& reached = Reached(app);
    const std::string message = error.what();
    if (dynamic_cast<const CLI::RequiredError*>(&error)) return Missing(reached);
    if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
        for (const CLI::App* command : Chain(app)) {
            const std::vector<std::string> extras = command->remaining();
            if (!extras.empty()) return LeftOver(*command, extras);
        }
        return "zbędne argumenty";
    }
    if (dynamic_cast<const CLI::ConversionError*>(&error)) return BadValue(reached, message);
    if (dynamic_cast<const CLI::ValidationError*>(&error)) return Invalid(reached, message);
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) return WrongCount(message);
    if (dynamic_cast<const CLI::RequiresError*>(&error) || dynamic_cast<const CLI::ExcludesError*>(&error))
        return "te opcje nie mogą być użyte razem";
    return "nieprawidłowe argumenty";
}

// Returns kWrongUse, the exit code for a wrong call.
int ReportWrongUse(std::ostream& err, const CLI::ParseError& error, const CLI::App& app) {
    const CLI::App& reached = Reached(app);
    err << "Błędne wywołanie: " << WrongUseText(error, app) << "\n"
        << UsageLine(reached) << "\n"
        << "Opis: " << CommandPath(reached) << " --help\n";
    return kWrongUse;
}

} // namespace vxtool
