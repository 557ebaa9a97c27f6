// Arbitrary bytes as the file of each of vxlumo-tool's file commands: backup info, verify and
// dump, exp check and sales check. Every answer is an exit code with a message; crashes, hangs
// and leaks are not. The first byte picks the command (its low bits), the data type and block of
// a dump and the progress bar, so each command sees the rest whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fuzz/support/ScratchFolder.h"
#include "platform/Files.h"
#include "tool/Commands.h"

namespace {

// In the fuzzer's folder in RAM, removed when it ends. exp check copies the file into a folder of
// its own under the system's temporary folder: that is pointed into RAM too, so that no input
// costs a folder made and a file flushed on the disk.
const std::string& ScratchFile() {
    static const std::string path = [] {
        const fuzz_support::ScratchFolder& folder = fuzz_support::Scratch("tool");
        ::setenv("TMPDIR", folder.Path().c_str(), 1);
        return folder.File("input.dat");
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (!platform::WriteWholeFile(ScratchFile(), file)) return 0;
    std::istringstream in;
    std::ostringstream out, err;
    vxtool::Streams io{in, out, err, (data[0] & 0x20) != 0};
    const std::string& path = ScratchFile();
    int code = 0;
    switch ((data[0] & 7) % 5) {
    case 0:
        code = vxtool::BackupInfo(io, path);
        break;
    case 1:
        code = vxtool::BackupVerify(io, path);
        break;
    case 2:
        code = vxtool::BackupDump(io, path, data[0] & 0x80 ? "T" : "TOWARY",
                                  data[0] & 0x40 ? std::optional<int>((data[0] >> 3) & 3) : std::nullopt,
                                  (data[0] & 0x10) != 0);
        break;
    case 3:
        code = vxtool::ExpCheck(io, path);
        break;
    default:
        code = vxtool::SalesCheck(io, path);
        break;
    }
    if (code != 0 && code != 1) __builtin_trap(); // a file is never wrong use
    return 0;
}
