#pragma once
// Files that another program reads are replaced, never written in place: the content goes through
// a TMFile on a temporary file beside the target, which is flushed to the disk, closed and renamed
// over the target only when complete. A failure leaves the old file, removes the temporary one and
// raises the EMFileError of the failed call with the system error as its cause.
#include <functional>
#include <string>

class TMFile;

namespace replaced_file {

void WriteReplacing(const std::string& path, const std::function<void(TMFile&)>& write);

} // namespace replaced_file
