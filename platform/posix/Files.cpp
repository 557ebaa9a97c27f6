/*
 * Carries out the file layer's Windows-shaped calls with POSIX descriptors: a FileHandle is the
 * descriptor itself, paths go from Windows-1250 to UTF-8, and a failure leaves its code in errno
 * for LastError. Open, write, flush, close and rename first ask FileCallFails, so a test can make
 * that call fail on purpose. Exclusive writing is emulated with flock advisory locks. A durable
 * replacement renames the file and then flushes the folder that holds it.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/Cp1250.h"
#include "platform/FileFaults.h"

namespace platform {
namespace {

std::string Native(const std::string& path) {
    return cp1250::ToUtf8(path);
}

int ToFd(FileHandle f) {
    return static_cast<int>(f);
}

} // namespace

FileHandle OpenFile(const std::string& path, FileAccess access, FileDisposition disposition,
                    FileShare share) {
    if (FileCallFails(FileCall::Open)) return kInvalidFile;
    // O_CLOEXEC keeps the descriptor out of programs this process starts.
    int flags = O_CLOEXEC;
    switch (access) {
    case FileAccess::Read:
        flags |= O_RDONLY;
        break;
    case FileAccess::Write:
        flags |= O_WRONLY;
        break;
    case FileAccess::ReadWrite:
        flags |= O_RDWR;
        break;
    }
    switch (disposition) {
    case FileDisposition::CreateAlways:
        flags |= O_CREAT | O_TRUNC;
        break;
    case FileDisposition::OpenExisting:
        break;
    case FileDisposition::OpenAlways:
        flags |= O_CREAT;
        break;
    }
    // POSIX leaves O_TRUNC with O_RDONLY unspecified, so a reader that asks for CreateAlways
    // creates a missing file and leaves an existing one whole.
    if (access == FileAccess::Read && disposition == FileDisposition::CreateAlways) flags &= ~O_TRUNC;
    int fd = ::open(Native(path).c_str(), flags, 0666);
    if (fd < 0) return kInvalidFile;
    struct stat st {};
    // Opening a folder read-only succeeds on POSIX, so it is refused here with EISDIR, since this
    // call is for files only.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return kInvalidFile;
    }
    // Windows sharing is mandatory; here a writer that allows no other writer takes an advisory
    // lock, which our own programs honour and which tells a second writer that the file is busy.
    if (access != FileAccess::Read && !share.Write) {
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // A lock held by another writer is reported as EBUSY, so callers see one code for a
            // file that is busy.
            int err = errno == EWOULDBLOCK ? EBUSY : errno;
            ::close(fd);
            errno = err;
            return kInvalidFile;
        }
    }
    return fd;
}

bool ReadFile(FileHandle file, void* buffer, std::size_t size, std::size_t& read) {
    read = 0;
    for (;;) {
        // A single read: a short count is returned as it is, and 0 means the end of the file.
        ssize_t n = ::read(ToFd(file), buffer, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        read = static_cast<std::size_t>(n);
        return true;
    }
}

bool WriteFile(FileHandle file, const void* buffer, std::size_t size, std::size_t& written) {
    written = 0;
    if (FileCallFails(FileCall::Write)) return false;
    const char* p = static_cast<const char*>(buffer);
    while (written < size) {
        ssize_t n = ::write(ToFd(file), p + written, size - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // A write that takes no bytes would loop forever, so it is reported as a full disk.
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

bool SeekFile(FileHandle file, std::int64_t offset, SeekOrigin origin, std::int64_t& position) {
    int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
    off_t r = ::lseek(ToFd(file), static_cast<off_t>(offset), whence);
    if (r < 0) return false;
    position = r;
    return true;
}

bool FileSize(FileHandle file, std::int64_t& size) {
    struct stat st {};
    if (::fstat(ToFd(file), &st) != 0) return false;
    size = st.st_size;
    return true;
}

bool FlushFile(FileHandle file) {
    if (FileCallFails(FileCall::Flush)) return false;
    // fsync says EINVAL for descriptors that cannot be synced, such as pipes, and that counts as
    // flushed.
    return ::fsync(ToFd(file)) == 0 || errno == EINVAL;
}

bool SetEndOfFile(FileHandle file) {
    // The file is cut at the current position, so the caller seeks there first.
    off_t pos = ::lseek(ToFd(file), 0, SEEK_CUR);
    if (pos < 0) return false;
    return ::ftruncate(ToFd(file), pos) == 0;
}

bool CloseFile(FileHandle file) {
    // An injected failure still closes: the handle is gone either way, as after a real one.
    if (FileCallFails(FileCall::Close)) {
        int err = errno;
        ::close(ToFd(file));
        errno = err;
        return false;
    }
    return ::close(ToFd(file)) == 0;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    // Anything that is not a folder counts, devices and pipes included; stat follows links, so a
    // dangling link does not count.
    return ::stat(Native(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st {};
    return ::stat(Native(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteFile(const std::string& path) {
    if (DirectoryExists(path)) {
        errno = EISDIR;
        return false;
    }
    return ::unlink(Native(path).c_str()) == 0;
}

bool RenameFile(const std::string& from, const std::string& to, bool replaceExisting) {
    if (FileCallFails(FileCall::Rename)) return false;
    if (!replaceExisting) {
        // link() fails on an existing target, so the check and the move are one step.
        if (::link(Native(from).c_str(), Native(to).c_str()) != 0) return false;
        // If unlink fails, the file keeps both names and false is returned.
        return ::unlink(Native(from).c_str()) == 0;
    }
    if (DirectoryExists(to)) {
        errno = EISDIR;
        return false;
    }
    return ::rename(Native(from).c_str(), Native(to).c_str()) == 0;
}

bool ReplaceFileDurably(const std::string& from, const std::string& to) {
    if (!RenameFile(from, to, true)) return false;
    // The new name lives in the folder: until the folder reaches the disk, a power cut can undo
    // the rename.
    std::string native = Native(to);
    std::size_t slash = native.find_last_of('/');
    // For "/a/b" the folder is "/", for "x" it is ".", and for "d/x" it is "d".
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : native.substr(0, slash);
    if (FileCallFails(FileCall::Flush)) return false;
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // File systems that cannot flush a folder say EINVAL: there is nothing more to do.
    bool flushed = ::fsync(fd) == 0 || errno == EINVAL;
    int err = errno;
    ::close(fd);
    errno = err;
    // False after a successful rename means the new contents are in place but may not survive a
    // power cut.
    return flushed;
}

std::uint32_t DiskFullError() {
    return ENOSPC;
}

std::uint32_t InputOutputError() {
    return EIO;
}

bool CopyFile(const std::string& from, const std::string& to, bool failIfExists) {
    if (failIfExists && (FileExists(to) || DirectoryExists(to))) {
        errno = EEXIST;
        return false;
    }
    std::string contents;
    // The whole source is read into memory, then written to the target in one piece.
    if (!ReadWholeFile(from, contents)) return false;
    return WriteWholeFile(to, contents);
}

bool CreateDirectory(const std::string& path) {
    return ::mkdir(Native(path).c_str(), 0777) == 0;
}
bool RemoveDirectory(const std::string& path) {
    return ::rmdir(Native(path).c_str()) == 0;
}

char PathSeparator() {
    return '/';
}

} // namespace platform
