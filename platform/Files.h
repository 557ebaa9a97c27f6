#pragma once
/// \file
/// Files and folders. Paths are Windows-1250 texts; each implementation converts them at the edge
/// (UTF-8 on POSIX, UTF-16 W calls on Windows). Failing calls return false or an invalid handle
/// and leave the reason in LastError().
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Export.h"

/// The operating-system layer: files and folders, the locale settings. Paths and texts are
/// Windows-1250.
namespace platform {

using FileHandle = std::intptr_t;              ///< An open file; kInvalidFile for none.
inline constexpr FileHandle kInvalidFile = -1; ///< No file: what a failed OpenFile returns.

/// What an open file allows.
enum class FileAccess {
    Read,     ///< Reading only.
    Write,    ///< Writing only.
    ReadWrite ///< Both.
};
/// CreateAlways truncates or creates; OpenExisting fails on a missing file; OpenAlways creates it
/// when missing and keeps its contents otherwise.
enum class FileDisposition {
    CreateAlways, ///< Create the file, or empty an existing one.
    OpenExisting, ///< Open an existing file; fail on a missing one.
    OpenAlways    ///< Open an existing file as it is, or create it.
};
/// Where SeekFile counts from.
enum class SeekOrigin {
    Begin,   ///< The file's start.
    Current, ///< The current position.
    End      ///< The file's end.
};

/// Sharing: Windows passes the modes to CreateFile. POSIX has no mandatory sharing; a file opened
/// without write sharing takes an advisory lock there, which our own processes honour.
struct FileShare {
    bool Read = true;    ///< Others may read the file meanwhile.
    bool Write = false;  ///< Others may write it.
    bool Delete = false; ///< Others may delete or rename it.
};

/// Opens or creates a file; kInvalidFile on failure. The caller closes it with CloseFile.
VXLUMO_API FileHandle OpenFile(const std::string& path, FileAccess access, FileDisposition disposition,
                               FileShare share = {});
/// Reads up to size bytes; read tells how many (0 at the end).
VXLUMO_API bool ReadFile(FileHandle file, void* buffer, std::size_t size, std::size_t& read);
/// Writes size bytes; written tells how many were.
VXLUMO_API bool WriteFile(FileHandle file, const void* buffer, std::size_t size, std::size_t& written);
/// Moves the position by offset from origin; position is the new one, in bytes from the start.
VXLUMO_API bool SeekFile(FileHandle file, std::int64_t offset, SeekOrigin origin, std::int64_t& position);
/// The file's length in bytes.
VXLUMO_API bool FileSize(FileHandle file, std::int64_t& size);
/// Hands buffered output to the disk.
VXLUMO_API bool FlushFile(FileHandle file);
/// Cuts the file at the current position.
VXLUMO_API bool SetEndOfFile(FileHandle file);
/// Closes the file; the handle is not to be used afterwards.
VXLUMO_API bool CloseFile(FileHandle file);

VXLUMO_API bool FileExists(const std::string& path);      ///< a file, not a folder
VXLUMO_API bool DirectoryExists(const std::string& path); ///< a folder
VXLUMO_API bool DeleteFile(const std::string& path);      ///< Deletes a file.
/// Replaces an existing target when replaceExisting is set; fails on one otherwise.
VXLUMO_API bool RenameFile(const std::string& from, const std::string& to, bool replaceExisting);
/// Renames a finished file over the target in one step, and returns only when the rename has
/// reached the disk (Windows: write-through; POSIX: the folder is flushed after the rename). Both
/// names must be in one folder.
VXLUMO_API bool ReplaceFileDurably(const std::string& from, const std::string& to);
/// Copies a file; with failIfExists an existing target makes it fail, else it is replaced.
VXLUMO_API bool CopyFile(const std::string& from, const std::string& to, bool failIfExists);
VXLUMO_API bool CreateDirectory(const std::string& path); ///< Creates one folder.
VXLUMO_API bool RemoveDirectory(const std::string& path); ///< Removes an empty folder.

/// Reads or writes a whole file in one go (a small convenience over the calls above).
VXLUMO_API bool ReadWholeFile(const std::string& path, std::string& contents);
/// \copydoc ReadWholeFile
VXLUMO_API bool WriteWholeFile(const std::string& path, const std::string& contents);
/// Replaces the file through a FileReplacement: written under a temporary name beside the target,
/// flushed to the disk and renamed over it, so that the target holds either its old content or the
/// complete new one; false means the old one.
VXLUMO_API bool WriteFileReplacing(const std::string& path, const std::string& contents);

/// The folder separator of the platform, and the path joined with one between (not doubled).
VXLUMO_API char PathSeparator();
/// \copydoc PathSeparator
VXLUMO_API std::string JoinPath(const std::string& folder, const std::string& name);

} // namespace platform
