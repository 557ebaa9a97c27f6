/*
 * Counts every file call that the platform reports through its fault hook, and fails the chosen
 * call once its count of that kind reaches failAt. A FailingCall resets the counts, installs the
 * hook and puts the previous hook back when destroyed.
 */
#include "FileFaultInjection.h"

namespace fault_injection {
namespace {

// One hook for the whole process: the tests that set it run one at a time.
int g_counts[kCalls.size()];
platform::FileCall g_call = platform::FileCall::Open;
int g_failAt = 0;
std::uint32_t g_error = 0;
bool g_struck = false;

// Counts each call, even when nothing is to fail. It returns the chosen error for the struck call
// and 0 for every other call; for example, failAt 2 on Write fails only the second write.
std::uint32_t Hook(platform::FileCall call) {
    int n = ++g_counts[static_cast<int>(call)];
    if (g_failAt > 0 && call == g_call && n == g_failAt) {
        g_struck = true;
        return g_error;
    }
    return 0;
}

} // namespace

const char* CallName(platform::FileCall call) {
    switch (call) {
    case platform::FileCall::Open:
        return "open";
    case platform::FileCall::Write:
        return "write";
    case platform::FileCall::Flush:
        return "flush";
    case platform::FileCall::Rename:
        return "rename";
    case platform::FileCall::Close:
        return "close";
    }
    return "?";
}

FailingCall::FailingCall(platform::FileCall call, int failAt, std::uint32_t error) {
    for (int& c : g_counts) c = 0;
    g_call = call;
    g_failAt = failAt;
    g_error = error;
    g_struck = false;
    previous_ = platform::SetFileFaultHook(&Hook);
}

FailingCall::~FailingCall() {
    platform::SetFileFaultHook(previous_);
}

int FailingCall::Count(platform::FileCall call) const {
    return g_counts[static_cast<int>(call)];
}

bool FailingCall::Struck() const {
    return g_struck;
}

} // namespace fault_injection
