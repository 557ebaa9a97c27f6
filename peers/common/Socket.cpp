#include "common/Socket.h"

#include <chrono>
#include <cstring>

#include "platform/Cp1250.h"

#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace peers {
namespace {

#if defined(_WIN32)
using Native = SOCKET;
Native ToNative(SocketHandle h) {
    return static_cast<Native>(h);
}
SocketHandle FromNative(Native s) {
    // On Windows, INVALID_SOCKET is an unsigned value rather than a negative one, so a failed call
    // is mapped to kNoSocket explicitly.
    return s == INVALID_SOCKET ? kNoSocket : static_cast<SocketHandle>(s);
}
void CloseNative(SocketHandle h) {
    ::closesocket(ToNative(h));
}
std::string LastSocketError() {
    return "kod " + std::to_string(::WSAGetLastError());
}

// Winsock must be started once per process before the first socket.
bool StartSockets() {
    // The static initializer calls WSAStartup once, even with several threads. Every later call
    // returns the cached result, and a failed start is not tried again.
    static const bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}
#else
using Native = int;
Native ToNative(SocketHandle h) {
    return static_cast<Native>(h);
}
SocketHandle FromNative(Native s) {
    return s < 0 ? kNoSocket : static_cast<SocketHandle>(s);
}
void CloseNative(SocketHandle h) {
    ::close(ToNative(h));
}
std::string LastSocketError() {
    return std::strerror(errno);
}
bool StartSockets() {
    return true;
}
#endif

bool ParseIpv4(const std::string& address, unsigned char (&octets)[4]) {
    int part = 0;
    std::size_t i = 0;
    for (; part < 4; ++part) {
        if (i >= address.size() || address[i] < '0' || address[i] > '9') return false;
        unsigned value = 0;
        std::size_t digits = 0;
        while (i < address.size() && address[i] >= '0' && address[i] <= '9' && digits < 4) {
            value = value * 10 + unsigned(address[i] - '0');
            ++i;
            ++digits;
        }
        if (value > 255 || digits > 3) return false;
        octets[part] = static_cast<unsigned char>(value);
        if (part < 3) {
            if (i >= address.size() || address[i] != '.') return false;
            ++i;
        }
    }
    return i == address.size();
}

} // namespace

Socket& Socket::operator=(Socket&& other) noexcept {
    if (this != &other) {
        // Closes this socket's old handle before taking the other one. The self-check keeps a
        // socket from closing its own handle.
        Close();
        handle_ = other.handle_;
        other.handle_ = kNoSocket;
    }
    return *this;
}

void Socket::Close() {
    if (handle_ != kNoSocket) CloseNative(handle_);
    handle_ = kNoSocket;
}

// Accepts only the word "localhost" and dotted quads whose first octet is 127.
bool IsLoopbackAddress(const std::string& address) {
    if (address == "localhost") return true;
    unsigned char octets[4];
    return ParseIpv4(address, octets) && octets[0] == 127;
}

Socket NewTcpSocket(std::string& error) {
    if (!StartSockets()) {
        error = std::string("nie można uruchomić obsługi gniazd"_pl);
        return {};
    }
    Socket s(FromNative(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)));
    if (!s.Valid()) error = "socket: " + LastSocketError();
    return s;
}

Socket Listen(std::uint16_t& port, std::string& error) {
    Socket s = NewTcpSocket(error);
    if (!s.Valid()) return {};
#if !defined(_WIN32)
    // SO_REUSEADDR is set on POSIX only, so that a fixed port can be bound again while connections
    // from an earlier run linger.
    int yes = 1;
    ::setsockopt(ToNative(s.Handle()), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
#endif
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // The listener always binds to loopback, whatever port is asked for.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    if (::bind(ToNative(s.Handle()), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        error = "bind 127.0.0.1:" + std::to_string(port) + ": " + LastSocketError();
        return {};
    }
    // Allows a backlog of 16 pending connections.
    if (::listen(ToNative(s.Handle()), 16) != 0) {
        error = "listen: " + LastSocketError();
        return {};
    }
    // With port 0 the system picks a free port. getsockname reads it back, and the caller learns
    // it through the port reference.
    socklen_t len = sizeof addr;
    if (::getsockname(ToNative(s.Handle()), reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        error = "getsockname: " + LastSocketError();
        return {};
    }
    port = ntohs(addr.sin_port);
    return s;
}

Socket Accept(const Socket& listener) {
    // Does not ask for the peer address. On failure the result holds kNoSocket, so the caller
    // checks Valid().
    return Socket(FromNative(::accept(ToNative(listener.Handle()), nullptr, nullptr)));
}

Socket Connect(const std::string& address, std::uint16_t port, std::string& error) {
    unsigned char octets[4] = {127, 0, 0, 1};
    // The first test limits the target to loopback, and the second fills octets from the text.
    // "localhost" keeps the preset 127.0.0.1.
    if (!IsLoopbackAddress(address) || (address != "localhost" && !ParseIpv4(address, octets))) {
        error = "adres poza komputerem lokalnym";
        return {};
    }
    Socket s = NewTcpSocket(error);
    if (!s.Valid()) return {};
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    std::memcpy(&addr.sin_addr, octets, 4);
    addr.sin_port = htons(port);
    if (::connect(ToNative(s.Handle()), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        error = LastSocketError();
        return {};
    }
    // TCP_NODELAY makes each short request line go out at once instead of being held back by
    // Nagle's algorithm.
    int yes = 1;
    ::setsockopt(ToNative(s.Handle()), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&yes),
                 sizeof yes);
    return s;
}

// Loops until every byte has gone, because send may accept only part of the data.
bool SendAll(const Socket& socket, std::string_view data) {
    while (!data.empty()) {
#if defined(_WIN32)
        // Windows send takes an int length, so data is sent in chunks of at most 64 KiB.
        int chunk = data.size() > 65536 ? 65536 : static_cast<int>(data.size());
        int sent = ::send(ToNative(socket.Handle()), data.data(), chunk, 0);
#else
        // With MSG_NOSIGNAL, a peer that has closed gives an error return instead of a SIGPIPE
        // that would end the process. A call interrupted by a signal is retried.
        ssize_t sent = ::send(ToNative(socket.Handle()), data.data(), data.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
#endif
        // A zero or negative result returns false, and bytes already sent are not taken back.
        if (sent <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Returns recv's count: 0 when the peer has closed, negative on error. On Windows the size is
// clamped to 64 KiB to fit recv's int length.
long Receive(const Socket& socket, char* buffer, std::size_t size) {
#if defined(_WIN32)
    int chunk = size > 65536 ? 65536 : static_cast<int>(size);
    return ::recv(ToNative(socket.Handle()), buffer, chunk, 0);
#else
    for (;;) {
        ssize_t got = ::recv(ToNative(socket.Handle()), buffer, size, 0);
        if (got < 0 && errno == EINTR) continue;
        return static_cast<long>(got);
    }
#endif
}

// readable[i] answers for sockets[i]. Hangup and error count as readable, so the next Receive
// reports 0 or failure instead of the caller waiting. On POSIX an interrupted poll returns true
// with nothing readable, and the caller simply waits again.
bool WaitReadable(const std::vector<SocketHandle>& sockets, int timeoutMs, std::vector<bool>& readable) {
    readable.assign(sockets.size(), false);
#if defined(_WIN32)
    std::vector<WSAPOLLFD> fds(sockets.size());
    for (std::size_t i = 0; i < sockets.size(); ++i) fds[i] = WSAPOLLFD{ToNative(sockets[i]), POLLRDNORM, 0};
    int n = ::WSAPoll(fds.data(), static_cast<ULONG>(fds.size()), timeoutMs);
    if (n < 0) return false;
    for (std::size_t i = 0; i < fds.size(); ++i)
        readable[i] = (fds[i].revents & (POLLRDNORM | POLLHUP | POLLERR)) != 0;
#else
    std::vector<pollfd> fds(sockets.size());
    for (std::size_t i = 0; i < sockets.size(); ++i) fds[i] = pollfd{ToNative(sockets[i]), POLLIN, 0};
    int n = ::poll(fds.data(), fds.size(), timeoutMs);
    if (n < 0) return errno == EINTR;
    for (std::size_t i = 0; i < fds.size(); ++i)
        readable[i] = (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
#endif
    return true;
}

// Takes one line through the first LF out of buffer and drops the LF and one CR before it. A
// partial line stays in buffer for the next call.
bool TakeLine(std::string& buffer, std::string& line) {
    auto lf = buffer.find('\n');
    if (lf == std::string::npos) return false;
    line.assign(buffer, 0, lf);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    buffer.erase(0, lf + 1);
    return true;
}

// One deadline covers the whole call, however many chunks arrive. A complete line already in
// buffer_ is returned before any wait, so several lines from one recv come out one call at a time.
// More than kMaxLine bytes without an LF is a failure. With timeoutMs 500 and a chunk after 300
// ms, the next wait gets about 200 ms.
LineReader::Result LineReader::ReadLine(const Socket& socket, std::string& line, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<bool> readable;
    char chunk[4096];
    for (;;) {
        if (TakeLine(buffer_, line)) return Result::Line;
        if (buffer_.size() > kMaxLine) return Result::Failed;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) return Result::Timeout;
        if (!WaitReadable({socket.Handle()}, static_cast<int>(left.count()), readable)) return Result::Failed;
        // When nothing is readable but time is left, the loop recomputes the remaining time and
        // waits again.
        if (!readable[0]) continue;
        long got = Receive(socket, chunk, sizeof chunk);
        if (got == 0) return Result::Closed;
        if (got < 0) return Result::Failed;
        buffer_.append(chunk, static_cast<std::size_t>(got));
    }
}

} // namespace peers
