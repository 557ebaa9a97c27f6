#pragma once
// The console of a command-line program: whether a stream is a terminal, and UTF-8 output.
#include <cstdio>

#include "platform/Export.h"

namespace platform {

// True when the stream goes to a terminal (a console window on Windows), not to a file or pipe.
VXLUMO_API bool IsTerminal(std::FILE* stream);
// Makes the console show the UTF-8 the program writes (Windows consoles default to the OEM code
// page); nothing elsewhere, where terminals take UTF-8.
VXLUMO_API void UseUtf8Console();

} // namespace platform
