/*
 * Tells whether a stdio stream is a terminal; console setup is empty here.
 */
#include "platform/Terminal.h"

#include <unistd.h>

namespace platform {

bool IsTerminal(std::FILE* stream) {
    return stream && isatty(fileno(stream)) == 1;
}

void UseUtf8Console() {}

} // namespace platform
