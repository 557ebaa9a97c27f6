#pragma once
// Replacing a file that another program reads, so that it holds either its old content or the
// complete new one: the new content goes to a temporary file in the target's folder, which is
// flushed to the disk, closed (both checked) and then renamed over the target for good. Any
// failure leaves the old file as it was and removes the temporary one.
//
// A writer killed mid-write (or a power cut) leaves its temporary file behind. Such a leftover has
// a name that tells whose target it was (target + ".tmp" + a unique part), and the next successful
// replacement of the same target removes every leftover of it that no live writer holds: each
// writer holds its temporary file from before it is created until it is renamed or removed, across
// processes too, so two writers of one target never remove each other's files.
#include <string>

#include "platform/Export.h"
#include "platform/Files.h"

namespace platform {

class ReplacementHold;

class VXLUMO_API FileReplacement {
public:
    explicit FileReplacement(std::string target);
    // A replacement not committed removes its temporary file.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    const std::string& Target() const { return target_; }
    // The temporary file's name: unique to this replacement, in the target's folder.
    const std::string& TemporaryPath() const { return temp_; }

    // Flushes the temporary file (open as handle) to the disk, closes it and renames it over the
    // target; then removes the target's leftovers that no live writer holds. The handle is closed
    // and invalid afterwards whatever happens. False on a failure, with the reason in LastError()
    // and the failed call's name in FailedCall(); the temporary file is then gone.
    bool Commit(FileHandle& handle);
    // Closes the handle when it is open and removes the temporary file.
    void Discard(FileHandle& handle);
    // The system call that failed in Commit, by its Windows name ("FlushFileBuffers",
    // "CloseHandle", "MoveFileEx"; NativeCallName gives this system's own).
    const char* FailedCall() const { return failedCall_; }

private:
    void Release();

    std::string target_;
    std::string temp_;
    ReplacementHold* hold_ = nullptr;
    const char* failedCall_ = "";
    bool done_ = false;
};

// True when name (a file name or a path; only its last part counts) is a temporary file that a
// replacement of target (a path or a name; only its last part counts) makes: the target's name,
// ".tmp" and the unique part. Compared as the system compares names (case-insensitively on
// Windows). Readers and tools use it to leave such files alone.
VXLUMO_API bool IsReplacementLeftover(const std::string& name, const std::string& target);

// Removes the leftovers of target in its folder that no live writer holds (a writer of this or any
// other process); returns how many went. Files that cannot be removed stay, silently.
VXLUMO_API int RemoveReplacementLeftovers(const std::string& target);

} // namespace platform
