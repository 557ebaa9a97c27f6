#include "base/ReplacedFile.h"

#include "base/MFile.h"
#include "base/Mfierror.h"
#include "platform/FileReplacement.h"
#include "platform/System.h"

namespace replaced_file {

void WriteReplacing(const std::string& path, const std::function<void(TMFile&)>& write) {
    platform::FileReplacement replacement(path);
    TMFile file(nullptr);
    file.SetPath(replacement.TemporaryPath());
    // A failure before the commit closes the file as it goes, and the replacement removes it.
    file.Open();
    file.SetPointer(0);
    file.SetEof();
    write(file);
    platform::FileHandle handle = file.ReleaseHandle();
    if (replacement.Commit(handle)) return;
    // The error names the file that was to be replaced: the temporary one is gone.
    const std::uint32_t error = platform::LastError();
    file.SetPath(path);
    platform::SetLastError(error);
    const std::string call = replacement.FailedCall();
    EMFileError::Generate(&file, call == "FlushFileBuffers" ? 112 : 109, call);
}

} // namespace replaced_file
