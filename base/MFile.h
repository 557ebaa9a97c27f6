#pragma once
/// \file
/// Files of the class library: one file on disk, opened through the platform's file calls. Every
/// failure is an EMFileError carrying, where a system call failed, the system error as its cause.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/Component.h"
#include "platform/Files.h"

class TStringList;

/// One file on disk: set its path and access, open it, read and write bytes or lines, close it.
/// Paths are Windows-1250 (converted for the system). Every failure is an EMFileError with the
/// file's path; where a system call failed, the system's error rides along as its cause. Used
/// from one thread at a time.
class VXLUMO_API TMCustomFile : public TComponent {
    VX_CLASS(TMCustomFile, TComponent)
public:
    /// A closed file without a path, owned by owner when given.
    explicit TMCustomFile(TComponent* owner = nullptr) : TComponent(owner) {}
    ~TMCustomFile() override; ///< Closes the file.

    /// The file's path, as given.
    const std::string& FileName() const { return fileName_; }
    /// \copydoc FileName
    const std::string& Path() const { return fileName_; }
    /// Sets the path; EMFileError 105 while open.
    void SetPath(const std::string& path);
    /// Open for reading only (false at first).
    bool ReadOnly() const { return readOnly_; }
    /// Sets read-only access for the next opening; EMFileError 106 while open.
    void SetReadOnly(bool value);
    /// Open for random access rather than sequential (a hint to the system; false at first).
    bool RandomAccess() const { return randomAccess_; }
    /// Sets random access for the next opening; EMFileError 107 while open.
    void SetRandomAccess(bool value);

    /// The Active property: open or closed.
    virtual bool GetActive() const;
    /// Opens (creating a missing file unless read-only; EMFileError 104 on failure) or closes.
    virtual void SetActive(bool value);
    /// SetActive(true).
    void Open() { SetActive(true); }
    /// SetActive(false).
    void Close() { SetActive(false); }

    /// The position of the next read or write; 0 when closed.
    std::uint64_t GetPointer() const;
    /// Moves the position, in bytes from the start; EMFileError 108 on failure.
    void SetPointer(std::uint64_t position);
    /// The file's length; 0 when closed.
    std::uint64_t GetSize() const;
    /// Hands the open handle to the caller, who flushes and closes it with its own checks; the
    /// file object is closed afterwards. The invalid handle when closed.
    platform::FileHandle ReleaseHandle();

protected:
    /// Code 101 when closed; 102 when writing is asked of a file open for reading only.
    void CheckActive(bool forWriting) const;
    /// Code 103 when open.
    void CheckNotActive() const;

    /// Writes count bytes at the position; EMFileError 109, or 110 when not all were written.
    void DoWrite(const void* buffer, std::int64_t count);
    /// Reads up to count bytes at the position and returns how many (0 at the end); EMFileError 111.
    /// Small reads are served from a block read ahead.
    std::int64_t DoRead(void* buffer, std::int64_t count);
    /// Writes text followed by terminator (e.g. CR LF).
    void DoWriteLine(std::string_view text, std::string_view terminator);
    /// One line ending at any byte of the terminator text or at a zero byte; false at the end of
    /// the file with nothing read. The position is left right after the line's end.
    bool DoReadLine(std::string& line, std::string_view terminator);
    /// Hands buffered output to the system; EMFileError 112.
    void DoFlush();
    /// Cuts the file at the position; EMFileError 113.
    void DoSetEof();

    std::string fileName_; ///< The path; set it through SetPath.

private:
    /// CheckActive, with its failure raised again under the operation's own code.
    void CheckActiveFor(std::int32_t code, bool forWriting) const;

    /// Copies up to count of the bytes read ahead, from the position on; returns how many.
    std::int64_t TakeAhead(char* to, std::int64_t count);
    /// Reads the next block ahead of the position, the last one used up; false at the end.
    bool FillAhead();
    /// Sets the handle's pointer back to the position and forgets what was read ahead, for an
    /// operation that works where the handle stands; EMFileError code when it cannot be moved.
    void SyncAhead(std::int32_t code);
    void DropAhead() { aheadAt_ = aheadEnd_ = 0; }

    platform::FileHandle handle_ = platform::kInvalidFile;
    // Where the handle's pointer stands, as this object moved it, or -1 when not known: readers
    // that ask for it per line or per block cost no system call for it then.
    mutable std::int64_t pointer_ = -1;
    // Bytes read beyond the position, so that lines and small reads cost no system call each (a
    // line reader used to read a block and set the pointer back per line). While there are any,
    // the handle's pointer (pointer_) stands at their end and the position is aheadAt_ into them.
    std::unique_ptr<char[]> ahead_;
    std::size_t aheadAt_ = 0;
    std::size_t aheadEnd_ = 0;
    bool readOnly_ = false;
    bool randomAccess_ = false;
};

/// A file with its reading and writing operations public.
class VXLUMO_API TMFile : public TMCustomFile {
    VX_CLASS(TMFile, TMCustomFile)
public:
    using TMCustomFile::TMCustomFile;

    /// \copydoc TMCustomFile::DoWrite
    void Write(const void* buffer, std::int64_t count) { DoWrite(buffer, count); }
    /// \copydoc TMCustomFile::DoRead
    std::int64_t Read(void* buffer, std::int64_t count) { return DoRead(buffer, count); }
    /// \copydoc TMCustomFile::DoWriteLine
    void WriteLine(std::string_view text, std::string_view terminator) { DoWriteLine(text, terminator); }
    /// \copydoc TMCustomFile::DoReadLine
    bool ReadLine(std::string& line, std::string_view terminator) { return DoReadLine(line, terminator); }
    /// \copydoc TMCustomFile::DoFlush
    void Flush() { DoFlush(); }
    /// \copydoc TMCustomFile::DoSetEof
    void SetEof() { DoSetEof(); }

    /// Replaces the file's content by the strings, each followed by CR LF, moving them through a
    /// block of bufferSize bytes (64 to 65536; none below 1).
    static void WriteStringsToFile(const std::string& fileName, const TStringList& strings, int bufferSize);
    /// Fills the list with the file's lines, ended by CR LF, CR, LF or a zero byte, reading in
    /// chunks of bufferSize bytes (64 to 65536). On failure the list is left empty.
    static void ReadStringsFromFile(const std::string& fileName, TStringList& strings, int bufferSize);
};
