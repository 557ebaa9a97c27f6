#include "platform/FileReplacement.h"

#include <atomic>
#include <utility>

#include "platform/System.h"

namespace platform {

FileReplacement::FileReplacement(std::string target) : target_(std::move(target)) {
    // The thread's number and a counter keep two writers of one target (two programs, or two
    // threads) from sharing one temporary file.
    static std::atomic<unsigned> counter{0};
    temp_ = target_ + ".tmp" + std::to_string(CurrentThreadId()) + "_" + std::to_string(counter++);
}

FileReplacement::~FileReplacement() {
    FileHandle none = kInvalidFile;
    if (!done_) Discard(none);
}

void FileReplacement::Discard(FileHandle& handle) {
    const std::uint32_t error = LastError();
    if (handle != kInvalidFile) CloseFile(std::exchange(handle, kInvalidFile));
    DeleteFile(temp_);
    done_ = true;
    SetLastError(error);
}

bool FileReplacement::Commit(FileHandle& handle) {
    failedCall_ = "";
    if (handle == kInvalidFile) {
        failedCall_ = "CreateFile";
    } else if (!FlushFile(handle)) {
        failedCall_ = "FlushFileBuffers";
    } else if (!CloseFile(std::exchange(handle, kInvalidFile))) {
        failedCall_ = "CloseHandle";
    } else if (!ReplaceFileDurably(temp_, target_)) {
        failedCall_ = "MoveFileEx";
    } else {
        done_ = true;
        return true;
    }
    Discard(handle);
    return false;
}

} // namespace platform
