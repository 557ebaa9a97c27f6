/*
 * Converts each argv entry from UTF-8 to Windows-1250; an entry that is not valid UTF-8 keeps its
 * bytes, and a null entry becomes empty.
 */
#include "platform/CommandLine.h"

#include "platform/Cp1250.h"

namespace platform {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        args.push_back(cp1250::IsValidUtf8(arg) ? cp1250::FromUtf8(arg) : arg);
    }
    return args;
}

} // namespace platform
