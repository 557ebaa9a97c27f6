#pragma once
// A simulator started with "--port-file" writes the port it listens on into that file (whole,
// under a temporary name first) once it listens. A program starting under wine on a busy machine
// can take many seconds to get there.
#include <cstdint>
#include <string>

#include "platform/Process.h"

namespace testing_support {

// The port from the file, or 0 when the process ends or the limit passes before it is there.
std::uint16_t WaitForPortFile(platform::Process& process, const std::string& path, int limitSeconds = 30);

} // namespace testing_support
