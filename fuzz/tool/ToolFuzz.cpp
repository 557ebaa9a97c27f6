// Arbitrary bytes as the file of each of vxlumo-tool's file commands: backup info, verify and
// dump, exp check and sales check. Every answer is an exit code with a message; crashes, hangs
// and leaks are not. The first byte picks the command (its low bits), the data type and block of
// a dump and the progress bar, so each command sees the rest whole.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "platform/Files.h"
#include "platform/System.h"
#include "tool/Commands.h"

namespace {

const std::string& ScratchFile() {
    static const std::string path = platform::JoinPath(
        platform::TempDirectory(), "vxfuzz-tool-" + std::to_string(platform::CurrentThreadId()) + ".dat");
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (!platform::WriteWholeFile(ScratchFile(), file)) return 0;
    static const std::vector<std::vector<std::string>> commands = {
        {"backup", "info"}, {"backup", "verify"}, {"backup", "dump"}, {"exp", "check"}, {"sales", "check"},
    };
    std::vector<std::string> args = commands[(data[0] & 7) % commands.size()];
    args.push_back(ScratchFile());
    if (args[1] == "dump") {
        args.push_back(data[0] & 0x80 ? "T" : "TOWARY");
        if (data[0] & 0x40) args.insert(args.end(), {"--block", std::to_string((data[0] >> 3) & 3)});
    }
    std::istringstream in;
    std::ostringstream out, err;
    vxtool::Streams io{in, out, err, (data[0] & 0x20) != 0};
    const int code = vxtool::RunTool(args, io);
    if (code != 0 && code != 1) __builtin_trap(); // a file is never wrong use
    return 0;
}
