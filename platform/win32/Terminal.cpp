/*
 * Small Win32 console helpers: one tells whether a stdio stream is attached to a terminal, the
 * other switches console output to UTF-8.
 */
#include "platform/Terminal.h"

#include <io.h>
#include <windows.h>

namespace platform {

bool IsTerminal(std::FILE* stream) {
    // A null stream gives false without calling _fileno.
    return stream && _isatty(_fileno(stream)) != 0;
}

void UseUtf8Console() {
    SetConsoleOutputCP(CP_UTF8);
}

} // namespace platform
