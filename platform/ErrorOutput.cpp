/*
 * Sends a Windows-1250 text to the error output as UTF-8, flushed at once.
 */
#include "platform/ErrorOutput.h"

#include <cstdio>

#include "platform/Cp1250.h"

namespace platform {

void WriteErrorOutput(const std::string& text) {
    const std::string utf8 = cp1250::ToUtf8(text);
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    std::fflush(stderr);
}

} // namespace platform
