#pragma once
// Makes one file call fail as a full disk or a broken disk would: the N-th call of one kind from
// the moment a FailingCall is made, through the platform's fault hook. Without a call to fail it
// counts the calls of each kind, so that a table can try every one in turn.
#include <array>
#include <cstdint>

#include "platform/FileFaults.h"

namespace fault_injection {

inline constexpr std::array<platform::FileCall, 5> kCalls = {
    platform::FileCall::Open, platform::FileCall::Write, platform::FileCall::Flush,
    platform::FileCall::Rename, platform::FileCall::Close};
const char* CallName(platform::FileCall call);

class FailingCall {
public:
    // failAt 0: fail nothing, only count.
    FailingCall(platform::FileCall call, int failAt, std::uint32_t error);
    FailingCall() : FailingCall(platform::FileCall::Open, 0, 0) {}
    ~FailingCall();
    FailingCall(const FailingCall&) = delete;
    FailingCall& operator=(const FailingCall&) = delete;

    // How many calls of the kind were asked for so far.
    int Count(platform::FileCall call) const;
    // True once the call to fail has been failed.
    bool Struck() const;

private:
    platform::FileFaultHook previous_;
};

} // namespace fault_injection
