#pragma once
// Files the support tool's installation check opens in folders other users can write: a write
// probe that never follows a link or truncates a file, and a reader that takes only regular files
// of a bounded size, never blocking on a pipe or a device. Only the support tool uses this.
#include <cstddef>
#include <string>

namespace platform {

enum class ProbeOutcome {
    Removed,    // made, written and removed again
    NameTaken,  // something (a file, a folder, a link) already has the name: nothing touched
    NotCreated, // the folder refuses a new file, or the file could not be written (it is removed)
    NotRemoved  // made, but it cannot be removed (or the name no longer is the file made)
};

// Creates name in folder as a new file only (an existing name, a link included, is never opened),
// writes a few bytes and removes it through what it was made with: on Windows the handle's
// delete disposition, on POSIX the name only while it still is the file made (same device and
// inode).
ProbeOutcome ProbeWrite(const std::string& folder, const std::string& name);

enum class CheckedRead {
    Read,       // contents holds the file (or its first limit bytes, with headOnly)
    Missing,    // no such file
    Link,       // a symbolic link or another reparse point: not followed
    NotRegular, // a folder, a pipe, a device...
    TooLarge,   // more than limit bytes (not with headOnly)
    Failed      // it could not be opened or read; LastError() tells why
};

// Reads a regular file of at most limit bytes, or with headOnly its first limit bytes. A link in
// the file's own place is not followed, and the file is opened without waiting on a pipe or
// device; whatever is not a regular file is refused before anything is read.
CheckedRead ReadRegularFile(const std::string& path, std::size_t limit, bool headOnly, std::string& contents);

} // namespace platform
