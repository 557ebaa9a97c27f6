#pragma once
// For tests only: a hook asked before each open, write, flush, rename and close of the file calls,
// so that a test can make any one of them fail as a full disk or a broken disk would. Without a
// hook (always, outside tests) the calls run as they are.
#include <cstdint>

#include "platform/Export.h"

namespace platform {

enum class FileCall { Open, Write, Flush, Rename, Close };

// Returns 0 to let the call run, or the system error code the call then fails with.
using FileFaultHook = std::uint32_t (*)(FileCall call);
VXLUMO_API FileFaultHook SetFileFaultHook(FileFaultHook hook);

// The system's codes for a full disk and for an input/output error, as a hook hands them out.
VXLUMO_API std::uint32_t DiskFullError();
VXLUMO_API std::uint32_t InputOutputError();

// Asked by the file calls: true when the hook fails this call (the last error is then set).
bool FileCallFails(FileCall call);

} // namespace platform
