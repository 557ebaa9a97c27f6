/*
 * Holds the test fault hook in one atomic pointer: SetFileFaultHook swaps it and returns the
 * previous hook, and FileCallFails asks it, recording a nonzero code as the last error.
 */
#include "platform/FileFaults.h"

#include <atomic>

#include "platform/System.h"

namespace platform {

namespace {
std::atomic<FileFaultHook> g_fileFaultHook{nullptr};
}

FileFaultHook SetFileFaultHook(FileFaultHook hook) {
    return g_fileFaultHook.exchange(hook);
}

bool FileCallFails(FileCall call) {
    FileFaultHook hook = g_fileFaultHook.load(std::memory_order_relaxed);
    if (!hook) return false;
    std::uint32_t error = hook(call);
    if (error == 0) return false;
    SetLastError(error);
    return true;
}

} // namespace platform
