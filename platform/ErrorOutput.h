#pragma once
// The process's error output: where a text goes that no window can show yet.
#include <string>

#include "platform/Export.h"

namespace platform {

// Writes a Windows-1250 text, as UTF-8, to the error output and flushes it.
VXLUMO_API void WriteErrorOutput(const std::string& text);

} // namespace platform
