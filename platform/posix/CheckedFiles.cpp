#include "platform/CheckedFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Cp1250.h"
#include "platform/FileFaults.h"
#include "platform/Files.h"

namespace platform {

ProbeOutcome ProbeWrite(const std::string& folder, const std::string& name) {
    if (FileCallFails(FileCall::Open)) return ProbeOutcome::NotCreated;
    const std::string path = cp1250::ToUtf8(JoinPath(folder, name));
    // O_EXCL with O_CREAT fails on any existing name, a dangling link included; O_NOFOLLOW says so
    // twice.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) return errno == EEXIST || errno == ELOOP ? ProbeOutcome::NameTaken : ProbeOutcome::NotCreated;
    static const char kText[] = "vxlumo-tool";
    const bool written = ::write(fd, kText, sizeof kText - 1) == static_cast<ssize_t>(sizeof kText - 1);
    // The name is removed only while it still is the file made here: unlink never follows a
    // link, and a file someone put in its place meanwhile is left alone.
    struct stat made {};
    struct stat named {};
    const bool ours = ::fstat(fd, &made) == 0 && ::lstat(path.c_str(), &named) == 0 &&
                      S_ISREG(named.st_mode) && made.st_dev == named.st_dev && made.st_ino == named.st_ino;
    const bool removed = ours && ::unlink(path.c_str()) == 0;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    if (!removed) return ProbeOutcome::NotRemoved;
    return written ? ProbeOutcome::Removed : ProbeOutcome::NotCreated;
}

CheckedRead ReadRegularFile(const std::string& path, std::size_t limit, bool headOnly,
                            std::string& contents) {
    contents.clear();
    // O_NONBLOCK: opening a pipe without a writer would wait for one.
    const int fd =
        ::open(cp1250::ToUtf8(path).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return CheckedRead::Missing;
        return errno == ELOOP ? CheckedRead::Link : CheckedRead::Failed;
    }
    struct stat st {};
    CheckedRead outcome = CheckedRead::Read;
    if (::fstat(fd, &st) != 0)
        outcome = CheckedRead::Failed;
    else if (!S_ISREG(st.st_mode))
        outcome = CheckedRead::NotRegular;
    else if (!headOnly && static_cast<unsigned long long>(st.st_size) > limit)
        outcome = CheckedRead::TooLarge;
    else {
        // One byte past the limit tells a file that grew since fstat.
        const std::size_t wanted = headOnly ? limit : limit + 1;
        contents.resize(wanted);
        std::size_t have = 0;
        while (have < wanted) {
            const ssize_t n = ::read(fd, contents.data() + have, wanted - have);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                outcome = CheckedRead::Failed;
                break;
            }
            if (n == 0) break;
            have += static_cast<std::size_t>(n);
        }
        contents.resize(outcome == CheckedRead::Read ? have : 0);
        if (outcome == CheckedRead::Read && !headOnly && have > limit) {
            contents.clear();
            outcome = CheckedRead::TooLarge;
        }
    }
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return outcome;
}

} // namespace platform
