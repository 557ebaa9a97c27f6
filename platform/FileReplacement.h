#pragma once
// Replacing a file that another program reads, so that it holds either its old content or the
// complete new one: the new content goes to a temporary file in the target's folder, which is
// flushed to the disk, closed (both checked) and then renamed over the target for good. Any
// failure leaves the old file as it was and removes the temporary one.
#include <string>

#include "platform/Export.h"
#include "platform/Files.h"

namespace platform {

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
    // target. The handle is closed and invalid afterwards whatever happens. False on a failure,
    // with the reason in LastError() and the failed call's name in FailedCall(); the temporary
    // file is then gone.
    bool Commit(FileHandle& handle);
    // Closes the handle when it is open and removes the temporary file.
    void Discard(FileHandle& handle);
    // The system call that failed in Commit, by its Windows name ("FlushFileBuffers",
    // "CloseHandle", "MoveFileEx").
    const char* FailedCall() const { return failedCall_; }

private:
    std::string target_;
    std::string temp_;
    const char* failedCall_ = "";
    bool done_ = false;
};

} // namespace platform
