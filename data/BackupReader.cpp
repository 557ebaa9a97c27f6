/*
 * Restores data from a backup file. BeginRestore opens the file for reading, checks and reads its
 * text header, sizes the buffers and moves to the first block. Once the index is built, ReadBlock
 * picks a block by data type and occurrence, and ReadIndexedBlock picks one by its index position.
 * Both go through ReadBlockFromPointer, which calls ReadBlockData, DecodeBlock,
 * RestoreFieldDefinitions, MapFields and RestoreValues in turn. These steps share the block
 * buffers, readPos_, targets_ and line_, so their order matters. The file pointer is put back
 * after each block read. EndRestore closes the file.
 */
#include "data/MBackup.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "base/ExactDecimal.h"
#include "base/TdtTools.h"
#include "base/TextBasics.h"
#include "base/TfTools.h"
#include "data/DataError.h"
#include "data/internal/BackupFormat.h"
#include "platform/Cp1250.h"

using namespace backup_format;

namespace {

// Gives -1 for empty text, a lone sign, any non-digit or a magnitude above 2147483647. A written
// "-1" also gives -1, so callers cannot tell it from unreadable text.
int ReadDecimal(const std::string& text) {
    std::string t = text_basics::Trim(text);
    if (t.empty()) return -1;
    std::size_t i = 0;
    bool negative = false;
    if (t[0] == '-' || t[0] == '+') negative = t[i++] == '-';
    if (i == t.size()) return -1;
    long long v = 0;
    for (; i < t.size(); ++i) {
        if (!text_basics::IsDigit(t[i])) return -1;
        v = v * 10 + (t[i] - '0');
        if (v > 2147483647LL) return -1;
    }
    return static_cast<int>(negative ? -v : v);
}

// A record's integer: unreadable text gives 0.
std::int32_t ReadInteger(std::string_view text) {
    std::int32_t v = 0;
    return text_basics::ReadInt32(text, v) ? v : 0;
}

// A record's number: the text a backup writes ("-", digits, "." and decimals, an exponent where
// the plain text would be long) read where it lies, exactly and with the sign of a zero; any other
// text through the decimal tools.
template <typename T> T ReadNumber(std::string_view text) {
    // The exact reader is tried first; only text it refuses goes through the slower decimal tools.
    T value = 0;
    if (exact_decimal::ReadExact(text, value)) return value;
    if constexpr (std::is_same_v<T, double>)
        return TfTools().FromDBField(std::string(text)).Value();
    else
        return TxfTools().FromDBField(std::string(text)).Value();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Restoring

int TMBackup::BeginRestore(TMBackupHeader& header, int& blocks, bool& lastFile) {
    // The returned status is 0 when the header checksum matched and a block count was read, 2 when
    // the checksum matched but the count was missing or unreadable (blocks stays -1), and 1 when
    // the header ended without a matching checksum line.
    CheckNotActive();
    header.Reset();
    blocks = 0;
    lastFile = true;
    SetRandomAccess(true);
    SetReadOnly(true);
    blockCounter_ = 0;
    restoring_ = true;
    backingUp_ = false;
    try {
        OpenFromInside();
        SetPointer(0);
        TDateTime start = 0, finish = 0;
        int status = ReadHeader(header, blocks, lastFile, start, finish) ? (blocks < 0 ? 2 : 0) : 1;
        blockCounter_ = blocks;
        // A damaged size must not make intact blocks unreadable or ask for huge buffers.
        header.BlockSize = std::clamp(header.BlockSize, kMinBlockSize, kMaxBlockSize);
        // The file is open for reading and shared with no writer: its size is taken once.
        restoreSize_ = GetSize();
        AllocRestoreBlocks(header.BlockSize);
        // Leaves the pointer on the first block, where indexing starts.
        SeekNextMarker();
        return status;
    } catch (...) {
        Abandon();
        throw;
    }
}

// The first 21 bytes must be the fixed first line, or the method throws 1302. The checksum starts
// as the XOR of that line, and every later trimmed line is folded in before the Checksum line.
// That line is tested before the fold, so it is left out of its own sum, and its value is compared
// case-blind with the two hex digits. Lines with no known key still count toward the checksum.
bool TMBackup::ReadHeader(TMBackupHeader& header, int& blocks, bool& lastFile, TDateTime& start,
                          TDateTime& finish) {
    header.Reset();
    blocks = -1;
    lastFile = true;
    start = finish = 0;
    char first[21];
    if (DoRead(first, 21) != 21 || std::memcmp(first, "DI5DATA_BACKUP_FILE\r\n", 21) != 0)
        throw EMDataError(1302, "");
    std::uint8_t checksum = XorOf(kFirstLine);
    std::string line, value;
    // A date that cannot be read becomes 0 rather than failing the header.
    auto date = [](const std::string& v) {
        try {
            return TdtTools(0.0).FromString(v, TdtTools::fmtDateTimeCompressed).Value();
        } catch (...) {
            return TDateTime(0);
        }
    };
    struct TextKey {
        const char* key;
        std::string* target;
    };
    const TextKey texts[] = {{"Encryption method:", &header.EncryptionMethod},
                             {"Program name:", &header.ProgramName},
                             {"Program version:", &header.ProgramVersion},
                             {"Database ID:", &header.DatabaseID},
                             {"Backup type:", &header.BackupType},
                             {"User:", &header.User},
                             {"Station:", &header.Station},
                             {"Comment:", &header.Comment}};
    // The line is trimmed once; each key is then a case-blind prefix compared in place (the keys
    // are many and a damaged header line can be long).
    std::string trimmed;
    // On a match, this also sets value to the trimmed text after the key, which the branch below
    // then reads.
    auto is = [&](std::string_view key) {
        const std::string& t = trimmed;
        if (t.empty() || t.size() < key.size()) return false;
        for (std::size_t i = 0; i < key.size(); ++i)
            if (cp1250::ToUpper(t[i]) != cp1250::ToUpper(key[i])) return false;
        value = text_basics::Trim(t.substr(key.size()));
        return true;
    };
    constexpr std::string_view kParamKeys[8] = {
        "Param1:", "Param2:", "Param3:", "Param4:", "Param5:", "Param6:", "Param7:", "Param8:"};
    for (;;) {
        std::uint64_t lineStart = GetPointer();
        if (!DoReadLine(line, "\r\n")) return false;
        // The header ends at the first block at the latest, whatever became of its last line.
        std::size_t marker = line.find(static_cast<char>(kMarker));
        if (marker != std::string::npos) {
            SetPointer(lineStart + marker);
            return false;
        }
        trimmed = text_basics::Trim(line);
        if (is("Checksum:")) return TxTools(value).Compare(Hex(checksum, 2), true) == 0;
        checksum ^= XorOf(trimmed);
        if (is("Blocks:"))
            blocks = ReadDecimal(value);
        else if (is("File index:"))
            header.FileIndex = ReadDecimal(value);
        else if (is("Last file:"))
            lastFile = value.empty() || (value[0] != 'N' && value[0] != 'n');
        else if (is("Block size:"))
            header.BlockSize = ReadDecimal(value);
        else if (is("Start:"))
            start = date(value);
        else if (is("Finish:"))
            finish = date(value);
        else if (is("Current backup:"))
            header.CurrentBackup = date(value);
        else if (is("Incremental:"))
            header.Incremental = value.empty() || (value[0] != 'N' && value[0] != 'n');
        else if (is("Previous backup:"))
            header.PreviousBackup = date(value);
        else {
            bool matched = false;
            for (const TextKey& t : texts)
                if (is(t.key)) {
                    *t.target = value;
                    matched = true;
                    break;
                }
            // The texts are tried first, so a parameter is looked for only when no text key
            // matched.
            for (int i = 0; i < 8 && !matched; ++i)
                if (is(kParamKeys[i])) {
                    header.Params[i] = value;
                    matched = true;
                }
        }
    }
}

// n is the 0-based occurrence among blocks whose type matches the cleaned name, case-blind. The
// search resumes at the cursor when the cursor is on a block of that type and n is not below its
// occurrence. For example, with the cursor at entry 7 as occurrence 1, asking for n = 3 counts
// entry 7 as 2 and stops at the next match after it. A block with a header or data error throws
// unless it is accepted, and a failed read closes the file and throws 1307.
bool TMBackup::ReadBlock(const std::string& dataType, int n, TMCustomDataSet* ds, bool acceptHeaderError,
                         bool acceptDataError) {
    std::string name = ValidateDataType(dataType);
    if (!restoring_ || !hasIndex_) throw EMDataError(1301, "");
    CheckActive(false);
    if (n < 0) return false;
    int at = 0, occurrence = 0;
    if (cursorIndex_ >= 0 && cursorIndex_ < GetBlockIndexSize() && n >= cursorOccurrence_ &&
        TxTools(index_[static_cast<std::size_t>(cursorIndex_)]->DataType).Compare(name, true) == 0) {
        at = cursorIndex_;
        occurrence = cursorOccurrence_;
    } else {
        cursorIndex_ = cursorOccurrence_ = -1;
    }
    for (; at < GetBlockIndexSize(); ++at) {
        const TMBackupIndexNode& node = *index_[static_cast<std::size_t>(at)];
        if (TxTools(node.DataType).Compare(name, true) != 0) continue;
        if (occurrence >= n) break;
        ++occurrence;
    }
    if (at >= GetBlockIndexSize()) return false;
    const TMBackupIndexNode& node = *index_[static_cast<std::size_t>(at)];
    if (node.HeaderError && !acceptHeaderError) throw EMDataError(1305, "");
    if (node.DataError && !acceptDataError) throw EMDataError(1306, "");
    if (!ReadBlockFromPointer(node.Position, node.DataSize, node.DataChecksum, ds)) {
        Abandon();
        throw EMDataError(1307, "");
    }
    cursorIndex_ = at;
    cursorOccurrence_ = occurrence;
    return true;
}

// The block is refused only when it exceeds twice the larger of the coded size and kMaxBlockSize,
// plus 2. Buffers only grow here. The coded buffer is grown only when a coding hook exists,
// because without one the data unescapes straight into the block buffer.
bool TMBackup::FitBuffers(int storedSize) {
    // The data unescapes to at most as many bytes as are stored, into the coded buffer (with a
    // coding hook) or the block buffer: the buffer must hold it, whatever the header's block size
    // said and whatever earlier blocks grew.
    const std::vector<std::uint8_t>& target = OnCodeBlock ? coded_ : block_;
    const std::size_t need = static_cast<std::size_t>(storedSize) + 1;
    if (need <= escaped_.size() && need <= target.size()) return true;
    // Larger than the header's block size promised: still read when it can be a block at all.
    const int largest = 2 * std::max(codedSize_, kMaxBlockSize) + 2;
    if (storedSize > largest) return false;
    // Without a coder the data unescapes straight into the block buffer.
    for (std::vector<std::uint8_t>* b : {&escaped_, &coded_, &block_})
        if ((b != &coded_ || OnCodeBlock) && b->size() < need) b->assign(need, 0);
    return true;
}

bool TMBackup::ReadBlockData(std::uint64_t position, int size) {
    if (size < 0 || !FitBuffers(size)) return false;
    SetPointer(position);
    // The whole block in one call where the system gives it; pieces cost a call each.
    for (int at = 0; at < size;) {
        // A short read is continued; a read of zero or an error fails the block.
        std::int64_t got = DoRead(escaped_.data() + at, size - at);
        if (got <= 0) return false;
        at += static_cast<int>(got);
    }
    return true;
}

// An escape is kEscape followed by '0', '1' or '2', which stands for the byte 0, 1 or 2. For
// example, 'A', kEscape, '1' decodes to 'A', 0x01. The block fails when an escape is cut off,
// carries another digit, or the output would pass the buffer's size less one.
bool TMBackup::DecodeBlock(int size, std::uint8_t checksum) {
    std::vector<std::uint8_t>& target = OnCodeBlock ? coded_ : block_;
    const int capacity = static_cast<int>(target.size()) - 1;
    int out = 0;
    std::uint8_t x = 0;
    const std::uint8_t* in = escaped_.data();
    std::uint8_t* to = target.data();
    for (int i = 0; i < size;) {
        // The bytes up to the next escape are copied as they are.
        const void* found = std::memchr(in + i, kEscape, static_cast<std::size_t>(size - i));
        const int stop = found ? static_cast<int>(static_cast<const std::uint8_t*>(found) - in) : size;
        const int run = stop - i;
        if (run > capacity - out) return false;
        std::memcpy(to + out, in + i, static_cast<std::size_t>(run));
        out += run;
        i = stop;
        if (i == size) break;
        if (++i >= size) return false;
        std::uint8_t e = in[i++];
        if (e < '0' || e > '2') return false;
        if (out >= capacity) return false;
        to[out++] = static_cast<std::uint8_t>(e - '0');
    }
    // The XOR of the data is taken eight bytes at a time, then the eight bytes of that word are
    // folded in. This gives the same value as a byte-by-byte XOR, whatever the byte order.
    std::uint64_t x8 = 0;
    int k = 0;
    for (; k + 8 <= out; k += 8) {
        std::uint64_t w;
        std::memcpy(&w, to + k, 8);
        x8 ^= w;
    }
    for (; k < out; ++k) x ^= to[k];
    for (int b = 0; b < 8; ++b) x ^= static_cast<std::uint8_t>(x8 >> (8 * b));
    if (x != checksum) return false;
    // The hook decodes from the coded buffer into the block buffer, and its result must fit the
    // block buffer less one byte.
    if (OnCodeBlock) {
        int dest = out;
        OnCodeBlock(this, mbcmDecode, block_.data(), dest, coded_.data(), out);
        if (dest < 0 || dest > static_cast<int>(block_.size()) - 1) return false;
        out = dest;
    }
    blockUsed_ = out;
    return true;
}

// The block's first line defines the fields as kSeparator-separated items. Each item is a type
// letter, S, I, F, X or D in either case, followed by the name, so "Sname" gives a string field
// named "name". An empty item or an unknown letter fails the block, and a trailing separator
// yields such an empty item. An empty line defines no fields.
bool TMBackup::RestoreFieldDefinitions(TMDataSet& defs) {
    const char* p = reinterpret_cast<const char*>(block_.data());
    int end = 0;
    while (end < blockUsed_ && p[end] != '\r' && p[end] != '\n') ++end;
    std::string_view line(p, static_cast<std::size_t>(end));
    std::size_t at = 0;
    while (!line.empty() && at <= line.size()) {
        std::size_t sep = line.find(kSeparator, at);
        std::string_view item =
            line.substr(at, sep == std::string_view::npos ? std::string_view::npos : sep - at);
        if (item.empty()) return false;
        TMFieldType kind;
        switch (item[0]) {
        case 'S':
        case 's':
            kind = mftString;
            break;
        case 'I':
        case 'i':
            kind = mftInteger;
            break;
        case 'F':
        case 'f':
            kind = mftFloat;
            break;
        case 'X':
        case 'x':
            kind = mftExtended;
            break;
        case 'D':
        case 'd':
            kind = mftDateTime;
            break;
        default:
            return false;
        }
        TMField* f = defs.Fields()->Add();
        f->SetType(kind);
        f->SetName(text_basics::Trim(std::string(item.substr(1))));
        if (sep == std::string_view::npos) break;
        at = sep + 1;
    }
    // readPos_ now points past the line end, at the first record line.
    readPos_ = end;
    while (readPos_ < blockUsed_ && (p[readPos_] == '\r' || p[readPos_] == '\n')) ++readPos_;
    return true;
}

// A definition maps to the dataset field of the same name. Failing that, it maps to an unnamed
// field at the same position, which is the counterpart of GeneratedFieldName. A definition with
// neither gets no target, and its values are skipped.
void TMBackup::MapFields(TMDataSet& defs, TMCustomDataSet* ds) {
    targets_.clear();
    // A record just appended to a plain in-memory dataset that no view watches: its values go
    // straight into their cells, without the fields' checks (the append made them) and change
    // notices (nobody hears them). Only where the field stores the kind the value was written as.
    const bool plain = typeid(*ds) == typeid(TMDataSet) && ds->InterfaceCount() == 0;
    for (int i = 0; i < defs.GetFieldCount(); ++i) {
        TMField* d = defs.Fields()->GetFields(i);
        d->Param = -1;
        if (TMField* f = ds->FindField(d->FieldName())) {
            d->Param = f->Index();
        } else if (i < ds->GetFieldCount() &&
                   text_basics::Trim(ds->Fields()->GetFields(i)->FieldName()).empty()) {
            // A generated name comes back to the unnamed field at its position.
            d->Param = i;
        }
        TMField* target =
            d->Param >= 0 && d->Param < ds->GetFieldCount() ? ds->Fields()->GetFields(d->Param) : nullptr;
        targets_.push_back({target, d->DataType(),
                            plain && target && target->DSIndex >= 0 && target->DataType() == d->DataType()});
    }
}

// Reads one record line per call. It returns false when the lines run out or the number of values
// differs from the number of definitions. For example, a line with two separators gives three
// values and is taken only when there are three definitions. The caller's loop stops at the first
// false, so any lines after a refused one are not read.
bool TMBackup::RestoreValues(TMCustomDataSet* ds) {
    const char* p = reinterpret_cast<const char*>(block_.data());
    if (readPos_ >= blockUsed_) return false;
    // The line ends at the first CR or LF; the system's scans find it and the separators in it.
    separators_.clear();
    const char* start = p + readPos_;
    const char* limit = p + blockUsed_;
    const char* stop =
        static_cast<const char*>(std::memchr(start, '\n', static_cast<std::size_t>(limit - start)));
    if (!stop) stop = limit;
    if (const void* cr = std::memchr(start, '\r', static_cast<std::size_t>(stop - start)))
        stop = static_cast<const char*>(cr);
    for (const char* at = start;
         (at = static_cast<const char*>(std::memchr(at, kSeparator, static_cast<std::size_t>(stop - at))));
         ++at)
        separators_.push_back(static_cast<std::size_t>(at - start));
    const int end = static_cast<int>(stop - p);
    std::string_view line(p + readPos_, static_cast<std::size_t>(end - readPos_));
    readPos_ = end;
    while (readPos_ < blockUsed_ && (p[readPos_] == '\r' || p[readPos_] == '\n')) ++readPos_;
    // One value per definition, or the record is not taken.
    const int count = static_cast<int>(targets_.size());
    std::size_t values = line.empty() ? 0 : 1 + separators_.size();
    if (count == 0 || values != static_cast<std::size_t>(count)) return false;
    // The record is appended before its values are read, so a later failure must deal with it;
    // ReadDateTime deletes it.
    ds->Append();
    std::size_t at = 0;
    for (int i = 0; i < count; ++i) {
        std::size_t sep = static_cast<std::size_t>(i) < separators_.size()
                              ? separators_[static_cast<std::size_t>(i)]
                              : line.size();
        std::string_view raw = line.substr(at, sep - at);
        at = sep + 1;
        const Target& target = targets_[static_cast<std::size_t>(i)];
        TMField* f = target.Field;
        if (!f) continue;
        // A value that is only kNull makes the field null.
        if (raw.size() == 1 && raw[0] == kNull) {
            f->SetNull();
            continue;
        }
        // Most values hold no escaped byte and are read where they lie.
        std::string_view value = raw;
        if (raw.find(kLowByte) != std::string_view::npos) {
            std::string& text = line_;
            text.clear();
            // A value that is exactly kEmptyText becomes the empty string. Otherwise kLowByte
            // followed by a hex digit becomes the byte of that digit's value, and a kLowByte
            // without a digit after it is kept as it stands.
            if (raw.size() != sizeof kEmptyText ||
                std::memcmp(raw.data(), kEmptyText, sizeof kEmptyText) != 0) {
                for (std::size_t k = 0; k < raw.size(); ++k) {
                    int v = raw[k] == kLowByte && k + 1 < raw.size() ? HexDigit(raw[k + 1]) : -1;
                    if (v >= 0) {
                        text += static_cast<char>(v);
                        ++k;
                    } else {
                        text += raw[k];
                    }
                }
            }
            value = text;
        }
        // Direct targets bypass the field setters; see MapFields for when this is allowed.
        if (target.Direct) {
            StoreDirectly(ds, *f, target.Kind, value);
            continue;
        }
        switch (target.Kind) {
        case mftString:
            line_.assign(value); // value may lie in line_ already; assign copes with that
            f->SetAsString(line_);
            break;
        case mftInteger:
            f->SetAsInteger(ReadInteger(value));
            break;
        case mftFloat:
            f->SetAsFloat(ReadNumber<double>(value));
            break;
        case mftExtended:
            f->SetAsExtended(ReadNumber<long double>(value));
            break;
        case mftDateTime:
            f->SetAsDateTime(ReadDateTime(ds, value));
            break;
        }
    }
    return true;
}

TDateTime TMBackup::ReadDateTime(TMCustomDataSet* ds, std::string_view value) {
    TDateTime v = 0;
    // The whole-text compressed reader handles the usual form; other forms go through the general
    // parser.
    if (TdtTools::ReadWholeCompressed(value, v)) return v;
    try {
        return TdtTools(0.0).FromString(std::string(value), TdtTools::fmtDateTimeCompressed).Value();
    } catch (...) {
        // The half-filled record appended by RestoreValues is removed before the error is thrown.
        ds->Delete();
        throw EMDataError(1307, "");
    }
}

void TMBackup::StoreDirectly(TMCustomDataSet* ds, const TMField& f, TMFieldType kind,
                             std::string_view value) {
    switch (kind) {
    case mftString:
        line_.assign(value); // value may lie in line_ already; assign copes with that
        ds->SetCurrentStringFieldValue(f.DSIndex, f.DBIndex, line_);
        break;
    case mftInteger:
        ds->SetCurrentIntegerFieldValue(f.DSIndex, f.DBIndex, ReadInteger(value));
        break;
    case mftFloat:
        ds->SetCurrentFloatFieldValue(f.DSIndex, f.DBIndex, ReadNumber<double>(value));
        break;
    case mftExtended:
        ds->SetCurrentExtendedFieldValue(f.DSIndex, f.DBIndex, ReadNumber<long double>(value));
        break;
    case mftDateTime:
        ds->SetCurrentDateTimeFieldValue(f.DSIndex, f.DBIndex, ReadDateTime(ds, value));
        break;
    }
}

bool TMBackup::ReadBlockFromPointer(std::uint64_t position, int size, std::uint8_t checksum,
                                    TMCustomDataSet* ds) {
    // A null dataset is refused before any state changes.
    if (!ds) return false;
    CheckRestoring();
    std::uint64_t saved = GetPointer();
    try {
        TMDataSet defs;
        if (!ReadBlockData(position, size) || !DecodeBlock(size, checksum) ||
            !RestoreFieldDefinitions(defs)) {
            // A block that cannot be read or decoded, or whose definitions are unreadable, leaves
            // the pointer where it was and returns false. The caller decides what happens next.
            SetPointer(saved);
            return false;
        }
        // A closed dataset takes the block's field definitions and is opened; an open one keeps
        // its own fields, which MapFields then matches.
        if (!ds->Active()) {
            ds->SetFields(defs.Fields());
            ds->Open();
        }
        MapFields(defs, ds);
        while (RestoreValues(ds)) {
        }
        SetPointer(saved);
        return true;
    } catch (const EMDataError&) {
        // A data error closes the file unless ReadIndexedBlock has asked to keep it open.
        if (!keepOpenOnBadData_) Abandon();
        throw;
    } catch (...) {
        Abandon();
        throw;
    }
}

bool TMBackup::ReadIndexedBlock(int i, TMCustomDataSet* ds) {
    if (!restoring_ || !hasIndex_) throw EMDataError(1301, "");
    CheckActive(false);
    if (!ds || i < 0 || i >= GetBlockIndexSize()) return false;
    const TMBackupIndexNode& node = *index_[static_cast<std::size_t>(i)];
    // The guard lowers the flag on every exit, so only this call keeps the file open on bad data.
    keepOpenOnBadData_ = true;
    struct KeepOpen {
        bool& flag;
        ~KeepOpen() { flag = false; }
    } keep{keepOpenOnBadData_};
    try {
        return ReadBlockFromPointer(node.Position, node.DataSize, node.DataChecksum, ds);
    } catch (const EMDataError&) {
        // Returns false while the file is still open, so one bad block need not end the restore;
        // if the file was closed, the error is passed on.
        if (!GetActive()) throw;
        return false;
    }
}

void TMBackup::EndRestore() {
    // Both checks run before closing, so EndRestore throws when no restore is in progress.
    CheckRestoring();
    CheckActive(false);
    SetActive(false);
}
