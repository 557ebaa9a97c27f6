#include "base/MFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/LineScanner.h"
#include "base/Mfierror.h"
#include "base/ReplacedFile.h"
#include "base/StringList.h"
#include "base/TextBasics.h"
#include "platform/FileModes.h"

TMCustomFile::~TMCustomFile() {
    // A descendant that guards its state has closed already; this closes the plain file.
    TMCustomFile::SetActive(false);
}

void TMCustomFile::CheckActive(bool forWriting) const {
    if (!GetActive()) throw EMFileError(this, 101);
    if (forWriting && readOnly_) throw EMFileError(this, 102);
}

void TMCustomFile::CheckNotActive() const {
    if (GetActive()) throw EMFileError(this, 103);
}

void TMCustomFile::CheckActiveFor(std::int32_t code, bool forWriting) const {
    try {
        CheckActive(forWriting);
    } catch (const EMException& e) {
        throw EMFileError(this, code, &e);
    }
}

void TMCustomFile::SetPath(const std::string& path) {
    if (path == fileName_) return;
    try {
        CheckNotActive();
    } catch (const EMException& e) {
        throw EMFileError(this, 105, &e);
    }
    fileName_ = path;
}

void TMCustomFile::SetReadOnly(bool value) {
    if (value == readOnly_) return;
    try {
        CheckNotActive();
    } catch (const EMException& e) {
        throw EMFileError(this, 106, &e);
    }
    readOnly_ = value;
}

void TMCustomFile::SetRandomAccess(bool value) {
    if (value == randomAccess_) return;
    try {
        CheckNotActive();
    } catch (const EMException& e) {
        throw EMFileError(this, 107, &e);
    }
    randomAccess_ = value;
}

bool TMCustomFile::GetActive() const {
    return handle_ != platform::kInvalidFile;
}

void TMCustomFile::SetActive(bool value) {
    if (value == (handle_ != platform::kInvalidFile)) return;
    if (value) {
        // Others may read the file while it is open; a missing file is created only for writing.
        platform::FileHandle h = platform::OpenFileForPattern(
            fileName_, readOnly_ ? platform::FileAccess::Read : platform::FileAccess::ReadWrite,
            readOnly_ ? platform::FileDisposition::OpenExisting : platform::FileDisposition::OpenAlways,
            platform::FileShare{true, false, false},
            randomAccess_ ? platform::FileAccessPattern::Random : platform::FileAccessPattern::Sequential);
        if (h == platform::kInvalidFile) EMFileError::Generate(this, 104, "CreateFile");
        handle_ = h;
        pointer_ = 0; // a file opened stands at its start
        DropAhead();
    } else {
        // Failures to flush or close are of no use to anybody here: the handle goes either way.
        if (!readOnly_) platform::FlushFile(handle_);
        platform::CloseFile(handle_);
        handle_ = platform::kInvalidFile;
        pointer_ = -1;
        DropAhead();
    }
}

platform::FileHandle TMCustomFile::ReleaseHandle() {
    // The caller gets the handle where the position is.
    try {
        if (GetActive()) SyncAhead(108);
    } catch (const EMException&) {
        DropAhead();
    }
    platform::FileHandle h = handle_;
    handle_ = platform::kInvalidFile;
    pointer_ = -1;
    return h;
}

std::uint64_t TMCustomFile::GetPointer() const {
    if (!GetActive()) return 0;
    if (pointer_ >= 0) return static_cast<std::uint64_t>(pointer_) - (aheadEnd_ - aheadAt_);
    std::int64_t position = 0;
    if (!platform::SeekFile(handle_, 0, platform::SeekOrigin::Current, position)) return 0;
    pointer_ = position;
    return static_cast<std::uint64_t>(position);
}

void TMCustomFile::SetPointer(std::uint64_t position) {
    CheckActiveFor(108, false);
    if (aheadEnd_ > 0) {
        // Within what was read ahead the position moves without a system call.
        const std::uint64_t end = static_cast<std::uint64_t>(pointer_), start = end - aheadEnd_;
        if (position >= start && position <= end) {
            aheadAt_ = static_cast<std::size_t>(position - start);
            return;
        }
        DropAhead();
    }
    if (pointer_ >= 0 && static_cast<std::uint64_t>(pointer_) == position) return; // already there
    std::int64_t now = 0;
    pointer_ = -1;
    if (!platform::SeekFile(handle_, static_cast<std::int64_t>(position), platform::SeekOrigin::Begin, now))
        EMFileError::Generate(this, 108, "SetFilePointer");
    pointer_ = now;
}

std::uint64_t TMCustomFile::GetSize() const {
    std::int64_t size = 0;
    if (!GetActive() || !platform::FileSize(handle_, size)) return 0;
    return static_cast<std::uint64_t>(size);
}

void TMCustomFile::DoWrite(const void* buffer, std::int64_t count) {
    if (count < 1) return;
    CheckActiveFor(109, true);
    SyncAhead(109);
    std::size_t written = 0;
    const std::int64_t before = pointer_;
    pointer_ = -1; // a failed write may have moved it by any part of the count
    if (!platform::WriteFile(handle_, buffer, static_cast<std::size_t>(count), written))
        EMFileError::Generate(this, 109, "WriteFile");
    if (before >= 0) pointer_ = before + static_cast<std::int64_t>(written);
    if (written < static_cast<std::size_t>(count)) EMFileError::Generate(this, 110, "WriteFile");
}

namespace {

// The block read ahead: a backup's header, or a block's header line with what follows it, and
// the whole of a small file.
constexpr std::int64_t kAheadSize = 16384;
// Reads below this size start a new block read ahead; larger ones go straight to the file, so
// that a reader in pieces of 4 KiB or more copies nothing twice.
constexpr std::int64_t kSmallRead = 4096;

} // namespace

std::int64_t TMCustomFile::TakeAhead(char* to, std::int64_t count) {
    const std::int64_t n = std::min<std::int64_t>(count, static_cast<std::int64_t>(aheadEnd_ - aheadAt_));
    if (n <= 0) return 0;
    std::memcpy(to, ahead_.get() + aheadAt_, static_cast<std::size_t>(n));
    aheadAt_ += static_cast<std::size_t>(n);
    return n;
}

bool TMCustomFile::FillAhead() {
    DropAhead();
    if (pointer_ < 0) GetPointer(); // the block is placed by where the handle stands
    if (pointer_ < 0) EMFileError::Generate(this, 111, "SetFilePointer");
    if (!ahead_) ahead_.reset(new char[kAheadSize]);
    std::size_t read = 0;
    const std::int64_t before = pointer_;
    pointer_ = -1;
    if (!platform::ReadFile(handle_, ahead_.get(), static_cast<std::size_t>(kAheadSize), read))
        EMFileError::Generate(this, 111, "ReadFile");
    read = std::min<std::size_t>(read, static_cast<std::size_t>(kAheadSize));
    pointer_ = before + static_cast<std::int64_t>(read);
    aheadEnd_ = read;
    return read > 0;
}

void TMCustomFile::SyncAhead(std::int32_t code) {
    if (aheadEnd_ == 0) return;
    const std::int64_t position = pointer_ - static_cast<std::int64_t>(aheadEnd_ - aheadAt_);
    DropAhead();
    if (position == pointer_) return;
    std::int64_t now = 0;
    pointer_ = -1;
    if (!platform::SeekFile(handle_, position, platform::SeekOrigin::Begin, now))
        EMFileError::Generate(this, code, "SetFilePointer");
    pointer_ = now;
}

std::int64_t TMCustomFile::DoRead(void* buffer, std::int64_t count) {
    CheckActiveFor(111, false);
    if (count < 1) return 0;
    char* to = static_cast<char*>(buffer);
    std::int64_t done = TakeAhead(to, count);
    if (done == count) return done;
    // What was read ahead is used up: a small rest comes through a new block, a large one
    // straight from the file.
    if (count - done < kSmallRead) return FillAhead() ? done + TakeAhead(to + done, count - done) : done;
    DropAhead();
    std::size_t read = 0;
    const std::int64_t before = pointer_;
    pointer_ = -1;
    if (!platform::ReadFile(handle_, to + done, static_cast<std::size_t>(count - done), read))
        EMFileError::Generate(this, 111, "ReadFile");
    if (before >= 0) pointer_ = before + static_cast<std::int64_t>(read);
    return done + std::min<std::int64_t>(static_cast<std::int64_t>(read), count - done);
}

void TMCustomFile::DoWriteLine(std::string_view text, std::string_view terminator) {
    DoWrite(text.data(), static_cast<std::int64_t>(text.size()));
    DoWrite(terminator.data(), static_cast<std::int64_t>(terminator.size()));
}

// Reads through the block read ahead, which keeps what follows the line for the next one.
bool TMCustomFile::DoReadLine(std::string& line, std::string_view terminator) {
    CheckActiveFor(111, false);
    LineScanner scanner(terminator);
    line.clear();
    for (;;) {
        if (aheadAt_ == aheadEnd_ && !FillAhead()) return !line.empty();
        const char* chunk = ahead_.get() + aheadAt_;
        const LineScanner::Step step = scanner.Scan(chunk, aheadEnd_ - aheadAt_);
        line.append(chunk, step.Text);
        aheadAt_ += step.Used;
        if (step.Complete) return true;
    }
}

void TMCustomFile::DoFlush() {
    CheckActiveFor(112, true);
    if (!platform::FlushFile(handle_)) EMFileError::Generate(this, 112, "FlushFileBuffers");
}

void TMCustomFile::DoSetEof() {
    CheckActiveFor(113, true);
    SyncAhead(113);
    if (!platform::SetEndOfFile(handle_)) EMFileError::Generate(this, 113, "SetEndOfFile");
}

// ---- whole-file operations ----

namespace {

constexpr int kMinBlock = 64;
constexpr int kMaxBlock = 65536;

// CR, LF and a zero byte each end a line; CR LF ends one.
inline bool IsLineEnd(char c) {
    return c == '\r' || c == '\n' || c == '\0';
}

} // namespace

void TMFile::WriteStringsToFile(const std::string& fileName, const TStringList& strings, int bufferSize) {
    std::vector<char> block;
    if (bufferSize >= 1) block.resize(static_cast<std::size_t>(std::clamp(bufferSize, kMinBlock, kMaxBlock)));
    // Replaced rather than written in place: a failure midway keeps the old file whole.
    replaced_file::WriteReplacing(fileName, [&](TMFile& file) {
        std::size_t used = 0;
        const std::size_t size = block.size();
        for (int i = 0; i < strings.Count(); ++i) {
            const std::string_view s = strings[i];
            if (size > 0) {
                if (used + s.size() + 2 > size) {
                    file.Write(block.data(), static_cast<std::int64_t>(used));
                    used = 0;
                }
                if (s.size() + 2 <= size) {
                    std::memcpy(block.data() + used, s.data(), s.size());
                    used += s.size();
                    block[used++] = '\r';
                    block[used++] = '\n';
                    continue;
                }
            }
            file.WriteLine(s, "\r\n");
        }
        file.Write(block.data(), static_cast<std::int64_t>(used));
    });
}

void TMFile::ReadStringsFromFile(const std::string& fileName, TStringList& strings, int bufferSize) {
    strings.Clear();
    std::int64_t chunkSize = std::clamp(bufferSize, kMinBlock, kMaxBlock);
    try {
        TMFile file(nullptr);
        file.SetReadOnly(true);
        file.SetPath(fileName);
        file.Open();
        file.SetPointer(0);
        // A small file needs no larger chunk than itself (one byte more, so that its first read
        // comes back short and ends the loop).
        const std::uint64_t fileSize = file.GetSize();
        if (fileSize < static_cast<std::uint64_t>(chunkSize))
            chunkSize = std::max<std::int64_t>(kMinBlock, static_cast<std::int64_t>(fileSize) + 1);
        std::vector<char> chunk(static_cast<std::size_t>(chunkSize));
        std::string line;     // the piece of a line that began in an earlier chunk
        bool afterCr = false; // the last byte seen ended a line with CR, across chunk borders too
        for (;;) {
            const std::int64_t n = file.Read(chunk.data(), chunkSize);
            const char* p = chunk.data();
            const char* const end = p + n;
            // A LF right after the CR that ended a line belongs to that line's end.
            if (afterCr && p < end && *p == '\n') ++p;
            afterCr = false;
            while (p < end) {
                const char* stop = text_basics::SkipPlainWords(p, end, 14); // CR, LF and zero are below 14
                while (stop < end && !IsLineEnd(*stop)) ++stop;
                if (stop == end) {
                    line.append(p, end);
                    break;
                }
                if (line.empty()) {
                    strings.Add(std::string_view(p, static_cast<std::size_t>(stop - p)));
                } else {
                    line.append(p, stop);
                    strings.Add(line);
                    line.clear();
                }
                p = stop + 1;
                if (*stop == '\r') {
                    if (p == end)
                        afterCr = true;
                    else if (*p == '\n')
                        ++p;
                }
            }
            if (n < chunkSize) break;
        }
        if (!line.empty()) strings.Add(line);
        file.Close();
    } catch (...) {
        strings.Clear();
        throw;
    }
}
