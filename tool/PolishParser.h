#pragma once
// The command-line parser as a Polish user meets it: help and usage lines in Polish that name the
// whole command ("vxlumo-tool backup dump PLIK TYP"), and the parser's own errors (a missing or
// extra argument, an unknown option or command, a bad number) told in Polish. Every command of
// vxlumo-tool is made with Command, so that a new one gets all of this too.
#include <CLI/CLI.hpp>

#include <ostream>
#include <string>

namespace vxtool {

// The top-level command: the Polish formatter (which the commands under it share), the help flag.
void MakePolish(CLI::App& app);

// A command under parent, in the Polish groups and with the Polish help flag.
CLI::App* Command(CLI::App& parent, const std::string& name, const std::string& description);

// The command's whole name: "vxlumo-tool backup dump".
std::string CommandPath(const CLI::App& command);

// The usage line of a command: "Użycie: vxlumo-tool backup dump PLIK TYP [OPCJE]".
std::string UsageLine(const CLI::App& command);

// What was wrong with the call, in Polish (without the "Błędne wywołanie: " in front). app is the
// top-level command the error came from; the commands the call selected are read from it.
std::string WrongUseText(const CLI::ParseError& error, const CLI::App& app);

// The whole report of a wrong call on err: the message, the usage line of the command the call
// reached and where its description is. Returns kWrongUse.
int ReportWrongUse(std::ostream& err, const CLI::ParseError& error, const CLI::App& app);

} // namespace vxtool
