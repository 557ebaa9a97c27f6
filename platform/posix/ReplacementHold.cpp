// A hold is a Unix socket bound to a name in the abstract namespace: the name exists while the
// socket is open and goes with it when the process ends, however it ends.
#include "platform/ReplacementHold.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Cp1250.h"

namespace platform {
namespace {

// A socket bound to the hold's name, or -1 when the name is taken (errno EADDRINUSE) or the
// system refuses.
int BindHold(const std::string& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = HoldName(path);
    // The leading zero byte puts the name in the abstract namespace: no file is made for it.
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

} // namespace

ReplacementHold::ReplacementHold(const std::string& path) : handle_(BindHold(path)) {}

ReplacementHold::~ReplacementHold() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

bool IsReplacementHeld(const std::string& path) {
    int fd = BindHold(path);
    if (fd < 0) return true; // taken, or not to be told
    ::close(fd);
    return false;
}

bool RemoveUnusedFile(const std::string& path) {
    const std::string native = cp1250::ToUtf8(path);
    int fd = ::open(native.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // A writer's open file carries its lock (see OpenFile): a writer of another machine, or one
    // that could make no hold, keeps its file this way.
    bool removed = false;
    struct stat opened {
    }, named{};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
        ::lstat(native.c_str(), &named) == 0 && S_ISREG(named.st_mode) && opened.st_ino == named.st_ino &&
        opened.st_dev == named.st_dev)
        removed = ::unlink(native.c_str()) == 0;
    ::close(fd);
    return removed;
}

} // namespace platform
