#pragma once
// The program's command line.
#include <string>
#include <vector>

#include "platform/Export.h"

namespace platform {

// The arguments as Windows-1250 texts, the program's name first. Windows reads them as Unicode
// from the system (argv would hold them in the ANSI code page, which loses every letter it
// lacks); POSIX converts well-formed UTF-8 arguments and keeps other bytes as they are.
VXLUMO_API std::vector<std::string> CommandLineArguments(int argc, char** argv);

} // namespace platform
