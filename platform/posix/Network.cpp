/*
 * Tells whether a TCP listener answers at a numeric IPv4 address and port within a time limit. It
 * does a non-blocking connect, waits with poll, and then reads the socket's pending error. Any
 * socket it made is closed before the outcome returns.
 */
#include "platform/Network.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

ConnectOutcome TryTcpConnect(const std::string& address, std::uint16_t port, int timeoutMs) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    // Only numeric IPv4 text is accepted; a host name fails without any lookup.
    if (::inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1) return ConnectOutcome::Failed;
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return ConnectOutcome::Failed;
    // Without blocking, so that the wait for an answer is ours to limit.
    ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL) | O_NONBLOCK);
    ConnectOutcome outcome = ConnectOutcome::Failed;
    if (::connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) {
        outcome = ConnectOutcome::Connected;
    } else if (errno == ECONNREFUSED) {
        outcome = ConnectOutcome::Refused;
    } else if (errno == EINPROGRESS) {
        pollfd p{s, POLLOUT, 0};
        int ready;
        // A negative timeout polls once without waiting; an interrupted poll is retried with the
        // full timeout again.
        do ready = ::poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
        while (ready < 0 && errno == EINTR);
        if (ready == 0) {
            outcome = ConnectOutcome::TimedOut;
        } else if (ready > 0) {
            int error = 0;
            socklen_t size = sizeof error;
            // Once the socket is writable, SO_ERROR holds the connect's result: 0 for connected,
            // otherwise its errno.
            if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &size) == 0)
                outcome = error == 0              ? ConnectOutcome::Connected
                          : error == ECONNREFUSED ? ConnectOutcome::Refused
                          : error == ETIMEDOUT    ? ConnectOutcome::TimedOut
                                                  : ConnectOutcome::Failed;
        }
    }
    ::close(s);
    return outcome;
}

} // namespace platform
