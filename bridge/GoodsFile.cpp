/*
 * Streams the goods document into a temporary file beside the target, which the
 * platform::FileReplacement puts in place of the target on Commit or discards otherwise. A write
 * failure is kept and reported only at Commit.
 */
#include "bridge/GoodsFile.h"

#include <utility>

#include "platform/System.h"

namespace bridge {

GoodsFileWriter::GoodsFileWriter(std::string target) : replacement_(std::move(target)) {
    file_ =
        platform::OpenFile(replacement_.TemporaryPath(), platform::FileAccess::Write,
                           platform::FileDisposition::CreateAlways, platform::FileShare{true, false, false});
}

GoodsFileWriter::~GoodsFileWriter() {
    replacement_.Discard(file_);
}

void GoodsFileWriter::Write(std::string_view text) {
    // After the first failure later writes are skipped, so the error kept is the first one's.
    if (failed_ || file_ == platform::kInvalidFile || text.empty()) return;
    std::size_t written = 0;
    if (!platform::WriteFile(file_, text.data(), text.size(), written) || written != text.size()) {
        error_ = platform::LastError();
        failed_ = true;
    }
}

bool GoodsFileWriter::Commit(std::string_view rest) {
    if (file_ == platform::kInvalidFile) return false;
    Write(rest);
    if (failed_) {
        replacement_.Discard(file_);
        // The kept error is set again after Discard, so the caller reads the write's failure
        // rather than whatever Discard left.
        platform::SetLastError(error_);
        return false;
    }
    return replacement_.Commit(file_);
}

} // namespace bridge
