/*
 * Tests whether a TCP connection to an IPv4 address and port can be made within a time limit, then
 * closes the socket at once. The connect runs without blocking and select waits for it, so the
 * outcome tells an answer, a refusal and silence apart.
 */
#include "platform/Network.h"

// Winsock before <windows.h>, which would bring the old socket header otherwise.
#include <winsock2.h>
#include <ws2tcpip.h>

namespace platform {

ConnectOutcome TryTcpConnect(const std::string& address, std::uint16_t port, int timeoutMs) {
    // Winsock is started once per process, before the first socket.
    static const bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    // A failed WSAStartup is remembered, so every later call fails at once too.
    if (!started) return ConnectOutcome::Failed;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = ::htons(port);
    // Only dotted IPv4 text is accepted; a host name fails here without any lookup.
    if (::inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1) return ConnectOutcome::Failed;
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return ConnectOutcome::Failed;
    // Without blocking, so that the wait for an answer is ours to limit.
    u_long nonBlocking = 1;
    ::ioctlsocket(s, FIONBIO, &nonBlocking);
    ConnectOutcome outcome = ConnectOutcome::Failed;
    if (::connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) {
        outcome = ConnectOutcome::Connected;
    } else if (::WSAGetLastError() == WSAEWOULDBLOCK) {
        fd_set writable, failed;
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        FD_SET(s, &writable);
        FD_SET(s, &failed);
        // The milliseconds split into seconds and microseconds: 2500 gives 2 s and 500000 µs.
        timeval wait{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
        // On Windows a failed connect shows in the exception set, not the write set. Either way
        // SO_ERROR gives the reason.
        int ready = ::select(0, nullptr, &writable, &failed, &wait);
        if (ready == 0) {
            outcome = ConnectOutcome::TimedOut;
        } else if (ready > 0) {
            int error = 0;
            int size = sizeof error;
            ::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size);
            if (FD_ISSET(s, &writable) && error == 0)
                outcome = ConnectOutcome::Connected;
            else
                outcome = error == WSAECONNREFUSED ? ConnectOutcome::Refused
                          : error == WSAETIMEDOUT  ? ConnectOutcome::TimedOut
                                                   : ConnectOutcome::Failed;
        }
    }
    ::closesocket(s);
    return outcome;
}

} // namespace platform
