/*
 * Checks and cleans backup header records, tracks whether the component is backing up or
 * restoring, sizes its block buffers and builds the index of blocks in a backup file being
 * restored. CreateBlockIndex calls FindNextBlock once per block; FindNextBlock reads a header line
 * that starts with the marker byte, hands it to ParseBlockHeader, and checks the stated data size
 * against the bytes that follow. When the size cannot be confirmed, SeekNextMarker finds where the
 * block really ends. The file may be opened only through OpenFromInside. Any exception during
 * indexing closes the component through Abandon before it is rethrown.
 */
#include "data/MBackup.h"

#include <algorithm>
#include <cstring>

#include "base/TextBasics.h"
#include "data/DataError.h"
#include "data/internal/BackupFormat.h"

using namespace backup_format;

namespace {

// The characters a data type name keeps in ValidateDataType; any other character is dropped.
const std::string kNameChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";

// Trimmed, and without CR, LF and zero bytes, so that a text stays on its header line.
std::string OneLine(const std::string& text) {
    // Removing CR, LF and zero bytes can leave blanks at an end that the first trim could not
    // reach, so the text is trimmed again after the removal.
    std::string t = text_basics::Trim(text);
    t.erase(std::remove_if(t.begin(), t.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; }),
            t.end());
    return text_basics::Trim(t);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Header record

void TMBackupHeader::Reset() {
    // A reset header has block size 16384 and the current time as its backup time; every text,
    // every parameter included, is emptied.
    FileIndex = 0;
    BlockSize = 16384;
    CurrentBackup = Now();
    Incremental = false;
    PreviousBackup = 0;
    EncryptionMethod.clear();
    ProgramName.clear();
    ProgramVersion.clear();
    DatabaseID.clear();
    BackupType.clear();
    User.clear();
    Station.clear();
    Comment.clear();
    for (auto& p : Params) p.clear();
}

// Forces a header into a form a backup can write: negative file indexes become 0, and the block
// size is clamped to the component's limits. A full backup has no previous backup, and an
// incremental one cannot point to a time after its own.
void TMBackupHeader::Validate() {
    if (FileIndex < 0) FileIndex = 0;
    BlockSize = std::clamp(BlockSize, TMBackup::kMinBlockSize, TMBackup::kMaxBlockSize);
    if (!Incremental)
        PreviousBackup = 0;
    else if (PreviousBackup > CurrentBackup)
        PreviousBackup = CurrentBackup;
    // Each text goes through OneLine, so no header value can break its header line.
    for (std::string* t : {&EncryptionMethod, &ProgramName, &ProgramVersion, &DatabaseID, &BackupType, &User,
                           &Station, &Comment})
        *t = OneLine(*t);
    for (auto& p : Params) p = OneLine(p);
}

// ---------------------------------------------------------------------------------------------
// Component state

TMBackup::TMBackup(TComponent* owner) : TMCustomFile(owner) {}

// A destructor must not throw, so any failure while closing the file is swallowed.
TMBackup::~TMBackup() {
    FreeBlockIndex();
    FreeBlocks();
    try {
        TMCustomFile::SetActive(false);
    } catch (...) {
    }
}

// Backing up and restoring open the file themselves; a caller's own Open is refused (1301).
void TMBackup::OpenFromInside() {
    // The flag is lowered on both paths, so Open works only while this method runs.
    allowOpen_ = true;
    try {
        Open();
    } catch (...) {
        allowOpen_ = false;
        throw;
    }
    allowOpen_ = false;
}

void TMBackup::SetActive(bool value) {
    if (value) {
        // An open from outside is refused only when the file is not already open. Closing always
        // clears both modes and drops the index and buffers before the file is closed.
        if (!GetActive() && !allowOpen_) throw EMDataError(1301, "");
        TMCustomFile::SetActive(true);
        return;
    }
    backingUp_ = restoring_ = false;
    FreeBlockIndex();
    FreeBlocks();
    TMCustomFile::SetActive(false);
}

// Used on failure paths just before rethrowing, so any error from the close itself is dropped and
// cannot replace the original one.
void TMBackup::Abandon() {
    try {
        SetActive(false);
    } catch (...) {
    }
}

void TMBackup::CheckBackingUp() const {
    if (!backingUp_) throw EMDataError(1301, "");
}

void TMBackup::CheckRestoring() const {
    if (!restoring_) throw EMDataError(1301, "");
}

std::string TMBackup::ValidateDataType(const std::string& dataType) {
    // Keeps only kNameChars and puts an underscore before a leading digit, so "9rows" becomes
    // "_9rows". Text with no allowed character gives an empty name.
    std::string t = TxTools(TxTools(text_basics::Trim(dataType)).NoPl()).DelAnyOtherChar(kNameChars);
    if (!t.empty() && text_basics::IsDigit(t[0])) t.insert(t.begin(), '_');
    return t;
}

std::string TMBackup::GeneratedFieldName(const TMCustomDataSet* ds, int fieldIdx) {
    // For field index 2 this gives "_Field3". While the dataset already has a field of that name,
    // an underscore is appended, for example "_Field3_".
    std::string name = "_Field" + std::to_string(fieldIdx + 1);
    while (ds && ds->FindField(name)) name += '_';
    return name;
}

// With a coding hook, mbcmGetSize may change the coded size, but never below kMinBlockSize. Each
// buffer is one byte longer than its size. escaped_ is twice the coded size, since an escape
// stores one byte as two.
void TMBackup::AllocBlocks(int size) {
    FreeBlocks();
    size = std::max(size, kMinBlockSize);
    blockSize_ = codedSize_ = size;
    if (OnCodeBlock) {
        int coded = codedSize_;
        OnCodeBlock(this, mbcmGetSize, nullptr, coded, nullptr, size);
        codedSize_ = std::max(coded, kMinBlockSize);
    }
    block_.assign(static_cast<std::size_t>(blockSize_) + 1, 0);
    coded_.assign(static_cast<std::size_t>(codedSize_) + 1, 0);
    escaped_.assign(2 * static_cast<std::size_t>(codedSize_) + 1, 0);
    blockUsed_ = 0;
}

void TMBackup::AllocRestoreBlocks(int size) {
    // A coder may decode a block to any size it likes: its buffers keep the header's size.
    if (OnCodeBlock) return AllocBlocks(size);
    // Without one a block never decodes to more bytes than it has in the file (escapes only
    // shrink it): the buffers grow to the largest block read (FitBuffers), which reads and
    // refuses the same blocks as buffers of the header's size, while indexing a file allocates
    // none and a small file whose header names megabytes gets no megabytes.
    FreeBlocks();
    blockSize_ = codedSize_ = std::max(size, kMinBlockSize);
}

void TMBackup::FreeBlocks() {
    block_ = {};
    coded_ = {};
    escaped_ = {};
    blockUsed_ = 0;
}

void TMBackup::ClearBlock() {
    std::fill(block_.begin(), block_.end(), 0);
    blockUsed_ = 0;
}

void TMBackup::AllocBlockIndex() {
    FreeBlockIndex();
    hasIndex_ = true;
}

void TMBackup::FreeBlockIndex() {
    // The cursor reset makes the next ReadBlock search from the first block.
    index_.clear();
    hasIndex_ = false;
    cursorIndex_ = cursorOccurrence_ = -1;
}

TMBackupIndexNode* TMBackup::GetBlockIndexNodes(int i) const {
    // Out-of-range positions give nullptr rather than throwing.
    if (i < 0 || i >= GetBlockIndexSize()) return nullptr;
    return index_[static_cast<std::size_t>(i)].get();
}

// Leaves the pointer on the next marker byte. When no marker follows, the pointer ends after the
// last byte read, which is the end of the file.
void TMBackup::SeekNextMarker() {
    std::uint8_t piece[kPiece];
    for (;;) {
        std::uint64_t at = GetPointer();
        std::int64_t n = DoRead(piece, kPiece);
        if (n <= 0) return;
        const void* hit = std::memchr(piece, kMarker, static_cast<std::size_t>(n));
        if (hit) {
            SetPointer(at + static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(hit) - piece));
            return;
        }
        if (n < kPiece) return;
    }
}

int TMBackup::CreateBlockIndex(int& headerErrors, int& dataErrors) {
    CheckRestoring();
    CheckActive(false);
    // The counters are errors summed over the blocks, not counts of damaged blocks.
    headerErrors = dataErrors = 0;
    try {
        AllocBlockIndex();
        for (;;) {
            auto node = std::make_unique<TMBackupIndexNode>();
            // The loop ends when FindNextBlock reaches the end of the file.
            if (!FindNextBlock(*node)) break;
            headerErrors += node->HeaderError;
            dataErrors += node->DataError;
            index_.push_back(std::move(node));
        }
    } catch (...) {
        Abandon();
        throw;
    }
    return GetBlockIndexSize();
}

// A header line is the marker, 8 hex digits for the block number, 8 for the data size, 2 for the
// data checksum, then the data type and 2 hex digits of the line's XOR. That XOR covers every byte
// before those two digits, the marker included. Trailing spaces are dropped first. HeaderError is
// cleared only when all three numbers read, a type field is present, the size fits in an int and
// the line checksum matches.
void TMBackup::ParseBlockHeader(TMBackupIndexNode& node) {
    std::string s = node.HeaderLine;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    node.HeaderError = true;
    if (s.size() < 3) return;
    std::uint8_t x = XorOf(std::string_view(s).substr(0, s.size() - 2));
    std::string_view body = std::string_view(s).substr(1);
    // Each number that reads goes into its member, whatever became of the others.
    std::uint32_t blockNo = 0, size = 0, dataSum = 0, lineSum = 0;
    const bool blockNoRead = ReadHex(body, 0, 8, blockNo);
    const bool sizeRead = ReadHex(body, 8, 8, size);
    const bool dataSumRead = ReadHex(body, 16, 2, dataSum);
    if (blockNoRead) node.BlockNo = static_cast<int>(blockNo);
    if (sizeRead) node.DataSize = size > 0x7FFFFFFFu ? -1 : static_cast<int>(size);
    if (dataSumRead) node.DataChecksum = static_cast<std::uint8_t>(dataSum);
    std::string_view rest = body.size() >= 18 ? body.substr(18) : std::string_view();
    if (rest.size() >= 2)
        node.DataType = TMBackup::ValidateDataType(std::string(rest.substr(0, rest.size() - 2)));
    if (!blockNoRead || !sizeRead || !dataSumRead || rest.size() < 2 || size > 0x7FFFFFFFu) return;
    if (!ReadHex(rest, rest.size() - 2, 2, lineSum) || lineSum != x) return;
    node.HeaderError = false;
}

bool TMBackup::FindNextBlock(TMBackupIndexNode& node) {
    node = TMBackupIndexNode();
    CheckRestoring();
    CheckActive(false);
    try {
        std::uint64_t lineStart = GetPointer();
        std::string line;
        // False only when no further line can be read, which ends the index.
        if (!DoReadLine(line, "\r\n")) return false;
        // A line that does not start with the marker throws; the catch below then closes the
        // component.
        if (line.empty() || static_cast<std::uint8_t>(line[0]) != kMarker) throw EMDataError(1301, "");
        // A header line that lost its end must not swallow the next block.
        std::size_t next = line.find(static_cast<char>(kMarker), 1);
        if (next != std::string::npos) {
            line.resize(next);
            SetPointer(lineStart + next);
        }
        node.HeaderLine = line;
        // The data starts right after the header line and its line end, or at the cut when the
        // line was shortened above.
        node.Position = GetPointer();
        ParseBlockHeader(node);
        const std::uint64_t fileSize = restoreSize_;
        // A stated size is trusted only when the data ends at the end of the file or right before
        // a marker. For example, data at position 100 with size 50 must have a marker at byte 150,
        // or the file must be 150 bytes long.
        if (node.DataSize > 0 && node.Position + static_cast<std::uint64_t>(node.DataSize) <= fileSize) {
            std::uint64_t end = node.Position + static_cast<std::uint64_t>(node.DataSize);
            SetPointer(end);
            std::uint8_t b = 0;
            if (end == fileSize || (DoRead(&b, 1) == 1 && b == kMarker)) {
                // The test read moved the pointer one byte past the data, so it is set back to the
                // byte after the data.
                SetPointer(end);
                node.DataError = false;
            }
        }
        if (node.DataError) {
            // The size is wrong, or points past the end: the block ends at the next marker.
            SetPointer(node.Position);
            SeekNextMarker();
            std::uint64_t distance = GetPointer() - node.Position;
            // The measured length is capped at 0x7FFFFFFF so it fits DataSize.
            node.DataSize = distance > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(distance);
        }
        return true;
    } catch (...) {
        Abandon();
        throw;
    }
}
