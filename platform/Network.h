#pragma once
// Whether something listens at a TCP address: a connection opened and closed at once, nothing
// sent. Only the support tool links this (with the system's socket library); the driver and
// pondero never open a connection themselves.
#include <cstdint>
#include <string>

namespace platform {

enum class ConnectOutcome {
    Connected, // something accepted the connection
    Refused,   // the address answered that nothing listens on the port
    TimedOut,  // no answer within the time given
    Failed     // the address is not a dotted IPv4 one, or the system refused the attempt
};

// Connects to address:port (a dotted IPv4 address) within timeoutMs and closes the connection
// again at once, without sending or receiving anything.
ConnectOutcome TryTcpConnect(const std::string& address, std::uint16_t port, int timeoutMs);

} // namespace platform
