/*
 * Keeps the one process-wide sleep hook in an atomic, so any thread may swap or read it while
 * others sleep.
 */
#include <atomic>

#include "platform/System.h"

namespace platform {

namespace {
std::atomic<SleepHook> g_sleepHook{nullptr};
}

SleepHook SetSleepHook(SleepHook hook) {
    return g_sleepHook.exchange(hook);
}

SleepHook CurrentSleepHook() {
    return g_sleepHook.load();
}

} // namespace platform
