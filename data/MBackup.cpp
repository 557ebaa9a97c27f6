#include "data/MBackup.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <typeinfo>

#include "base/ExactDecimal.h"
#include "base/TdtTools.h"
#include "base/TextBasics.h"
#include "base/TfTools.h"
#include "base/TxTools.h"
#include "data/DataError.h"
#include "platform/Cp1250.h"

namespace {

constexpr std::uint8_t kMarker = 0x01;
constexpr std::uint8_t kEscape = 0x02;
constexpr char kLowByte = 0x03; // a value byte below 0x10 follows as one hex digit
constexpr char kSeparator = 0x04;
constexpr char kNull = 0x05;
// An empty text where the plain form would leave nothing: a record of one empty text would be an
// empty line, which readers skip, and an empty first value would not be stored. Writers of the
// first format never wrote 0x03 before anything but a hexadecimal digit.
constexpr char kEmptyText[] = {kLowByte, '-'};
constexpr int kPiece = 4096;
const char kFirstLine[] = "DI5DATA_BACKUP_FILE";
const std::string kNameChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";

std::string Hex(unsigned value, int digits) {
    return TxTools::FromHexN(value, digits, true);
}

// 0..15, or -1 for a byte that is no hexadecimal digit of either case.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool ReadHex(std::string_view s, std::size_t at, int digits, std::uint32_t& out) {
    if (at + static_cast<std::size_t>(digits) > s.size()) return false;
    std::uint32_t v = 0;
    for (int i = 0; i < digits; ++i) {
        int d = HexDigit(s[at + static_cast<std::size_t>(i)]);
        if (d < 0) return false;
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    out = v;
    return true;
}

std::uint8_t XorOf(std::string_view s) {
    std::uint8_t x = 0;
    for (char c : s) x ^= static_cast<std::uint8_t>(c);
    return x;
}

std::string Compressed(TDateTime v) {
    return TdtTools(v).ToString(TdtTools::fmtDateTimeCompressed);
}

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

// The shortest decimal text that reads back to the value, appended to out: plain where that is
// short, with an exponent where it is not, so that any finite value fits in the smallest block.
void AppendShortest(std::string& out, long double v, bool extended) {
    if (extended)
        exact_decimal::AppendCompact(out, v);
    else
        exact_decimal::AppendCompact(out, static_cast<double>(v));
}

// Whether a number text as written below (an optional "-", digits, an optional "." and decimals)
// reads back to the value.
bool ReadsBack(std::string_view text, long double v, bool extended) {
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) text.remove_prefix(1);
    const std::size_t point = text.find('.');
    const long double back = extended ? exact_decimal::NearestExtended(text, point)
                                      : static_cast<long double>(exact_decimal::NearestDouble(text, point));
    return (negative ? -back : back) == v;
}

// The whole number nearest to 0 <= x < 2^63, ties to even, as an integer and as a value, in the
// unit's default rounding: a change of the rounding mode for a conversion costs more than the rest
// of a number's text. With 64 bits of mantissa, x + 2^63 keeps no fraction, and its mantissa is
// 2^63 plus the answer.
long long NearestWhole(long double x, long double& whole) {
    if constexpr (std::numeric_limits<long double>::digits == 64 && sizeof(long double) >= 10) {
        const long double sum = x + 0x1p63L;
        std::uint64_t mantissa = 0;
        std::memcpy(&mantissa, &sum, sizeof mantissa); // x87 layout: the mantissa comes first
        whole = sum - 0x1p63L;
        return static_cast<long long>(mantissa - (std::uint64_t{1} << 63));
    } else {
        const long long n = std::llrint(x);
        whole = static_cast<long double>(n);
        return n;
    }
}

// A number as the decimal tools write it for a database with at most 12 decimals, as long as that
// text reads back to the value; otherwise the shortest text that does, so that every value comes
// back bit for bit while files of ordinary values keep their bytes. Most values are formatted
// here directly; where the last decimal could round either way the tools decide. Appended to out.
void AppendDBNumber(std::string& out, long double v, bool extended) {
    // A negative zero keeps its sign, which any reader of numbers takes: "-0".
    if (v == 0 && std::signbit(v)) {
        out += "-0";
        return;
    }
    const long double magnitude = std::fabs(v);
    const long double scaled = magnitude * 1e12L;
    bool checked = false;
    if (scaled < 9e18L) {
        long double whole = 0;
        const long long nearest = NearestWhole(scaled, whole);
        const long double off = std::fabs(scaled - whole);
        // The product may be off by a few units in its last place (64 bits of mantissa).
        const long double slack = scaled * 1e-18L + 1e-30L;
        if (0.5L - off > slack) {
            const auto units = static_cast<unsigned long long>(nearest);
            // The text is units / 10^12, which reads back as one correctly rounded division of
            // exact operands: for an extended always, for a double while units has 53 bits.
            if (extended) {
                if (static_cast<long double>(units) / 1e12L != magnitude)
                    return AppendShortest(out, v, extended);
                checked = true;
            } else if (units < (1ULL << 53)) {
                if (static_cast<double>(units) / 1e12 != magnitude) return AppendShortest(out, v, extended);
                checked = true;
            }
            const unsigned long long ip = units / 1000000000000ULL;
            unsigned long long fp = units % 1000000000000ULL;
            char buf[48];
            char* p = buf;
            if (v < 0 && units != 0) *p++ = '-';
            p = std::to_chars(p, buf + sizeof buf, ip).ptr;
            if (fp) {
                // The decimals without their trailing zeros (at most 11), taken off in steps of
                // 6, 3, 2 and 1, then written two at a time from the last.
                int digits = 12;
                const auto strip = [&](unsigned long long scale, int step) {
                    if (fp % scale != 0) return;
                    fp /= scale;
                    digits -= step;
                };
                strip(1000000, 6);
                strip(1000, 3);
                strip(100, 2);
                strip(10, 1);
                *p++ = '.';
                char* at = p + digits;
                p = at;
                for (; digits >= 2; digits -= 2, fp /= 100) {
                    at -= 2;
                    text_basics::WriteTwoDigits(at, static_cast<unsigned>(fp % 100));
                }
                if (digits) *--at = static_cast<char>('0' + fp);
            }
            const std::string_view text(buf, static_cast<std::size_t>(p - buf));
            if (checked || ReadsBack(text, v, extended)) {
                out += text;
                return;
            }
            return AppendShortest(out, v, extended);
        }
    }
    // From 10^32 on the plain text is long (33 digits and more, thousands at the ends of the
    // range): the compact one goes in its place.
    if (magnitude >= 1e32L) return AppendShortest(out, v, extended);
    const std::string text =
        extended ? TxfTools(v).ToDBField(0, 12) : TfTools(static_cast<double>(v)).ToDBField(0, 12);
    if (!std::isfinite(v) || (text.size() <= exact_decimal::kLongestPlain && ReadsBack(text, v, extended)))
        out += text;
    else
        AppendShortest(out, v, extended);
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
    T value = 0;
    if (exact_decimal::ReadExact(text, value)) return value;
    if constexpr (std::is_same_v<T, double>)
        return TfTools().FromDBField(std::string(text)).Value();
    else
        return TxfTools().FromDBField(std::string(text)).Value();
}

// Trimmed, and without CR, LF and zero bytes, so that a text stays on its header line.
std::string OneLine(const std::string& text) {
    std::string t = text_basics::Trim(text);
    t.erase(std::remove_if(t.begin(), t.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; }),
            t.end());
    return text_basics::Trim(t);
}

void AppendValueText(std::string& line, const char* p, std::size_t n) {
    // Texts hardly ever hold a byte below 0x10: eight bytes at a time are looked at, and the text
    // goes in one piece when none does.
    std::size_t i = static_cast<std::size_t>(text_basics::SkipPlainWords(p, p + n, 0x10) - p);
    std::size_t run = 0; // bytes from run up to i go as they are
    for (; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(p[i]);
        if (c >= 0x10) continue;
        line.append(p + run, i - run);
        line += kLowByte;
        line += TxTools::Hex2Char(c, true);
        run = i + 1;
    }
    line.append(p + run, n - run);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Header record

void TMBackupHeader::Reset() {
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

void TMBackupHeader::Validate() {
    if (FileIndex < 0) FileIndex = 0;
    BlockSize = std::clamp(BlockSize, TMBackup::kMinBlockSize, TMBackup::kMaxBlockSize);
    if (!Incremental)
        PreviousBackup = 0;
    else if (PreviousBackup > CurrentBackup)
        PreviousBackup = CurrentBackup;
    for (std::string* t : {&EncryptionMethod, &ProgramName, &ProgramVersion, &DatabaseID, &BackupType, &User,
                           &Station, &Comment})
        *t = OneLine(*t);
    for (auto& p : Params) p = OneLine(p);
}

// ---------------------------------------------------------------------------------------------
// Component state

TMBackup::TMBackup(TComponent* owner) : TMCustomFile(owner) {}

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
        if (!GetActive() && !allowOpen_) throw EMDataError(1301, "");
        TMCustomFile::SetActive(true);
        return;
    }
    backingUp_ = restoring_ = false;
    FreeBlockIndex();
    FreeBlocks();
    TMCustomFile::SetActive(false);
}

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
    std::string t = TxTools(TxTools(text_basics::Trim(dataType)).NoPl()).DelAnyOtherChar(kNameChars);
    if (!t.empty() && text_basics::IsDigit(t[0])) t.insert(t.begin(), '_');
    return t;
}

std::string TMBackup::GeneratedFieldName(const TMCustomDataSet* ds, int fieldIdx) {
    std::string name = "_Field" + std::to_string(fieldIdx + 1);
    while (ds && ds->FindField(name)) name += '_';
    return name;
}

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
    index_.clear();
    hasIndex_ = false;
    cursorIndex_ = cursorOccurrence_ = -1;
}

TMBackupIndexNode* TMBackup::GetBlockIndexNodes(int i) const {
    if (i < 0 || i >= GetBlockIndexSize()) return nullptr;
    return index_[static_cast<std::size_t>(i)].get();
}

// ---------------------------------------------------------------------------------------------
// Backing up

void TMBackup::BeginBackup(TMBackupHeader& header) {
    CheckNotActive();
    try {
        header.Validate();
        SetReadOnly(false);
        SetRandomAccess(false);
        blockCounter_ = 0;
        AllocBlocks(header.BlockSize);
        backingUp_ = true;
        restoring_ = false;
        OpenFromInside();
        SetPointer(0);
        WriteHeader(header, -1, true, Now(), 0);
        DoSetEof();
        DoFlush();
    } catch (...) {
        Abandon();
        throw;
    }
}

void TMBackup::WriteHeader(const TMBackupHeader& header, int blocks, bool lastFile, TDateTime start,
                           TDateTime finish) {
    std::uint8_t checksum = 0;
    std::string out;
    auto line = [&](const std::string& text) {
        checksum ^= XorOf(text_basics::Trim(text));
        out += text;
        out += "\r\n";
    };
    line(kFirstLine);
    line(blocks < 0 ? "<UNFINISHED FILE>" : "Blocks: " + TxTools(std::to_string(blocks)).PadLeft('0', 9, 9));
    line("File index: " + std::to_string(header.FileIndex));
    line(std::string("Last file: ") + (lastFile ? "Y" : "N"));
    line("Block size: " + std::to_string(header.BlockSize));
    line("Start: " + Compressed(start));
    line("Finish: " + Compressed(finish));
    line("Current backup: " + Compressed(header.CurrentBackup));
    line(std::string("Incremental: ") + (header.Incremental ? "Y" : "N"));
    line("Previous backup: " + Compressed(header.PreviousBackup));
    line("Encryption method: " + header.EncryptionMethod);
    line("Program name: " + header.ProgramName);
    line("Program version: " + header.ProgramVersion);
    line("Database ID: " + header.DatabaseID);
    line("Backup type: " + header.BackupType);
    line("User: " + header.User);
    line("Station: " + header.Station);
    line("Comment: " + header.Comment);
    for (int i = 0; i < 8; ++i)
        if (!header.Params[i].empty()) line("Param" + std::to_string(i + 1) + ": " + header.Params[i]);
    out += "Checksum: " + Hex(checksum, 2) + "\r\n";
    DoWrite(out.data(), static_cast<std::int64_t>(out.size()));
}

int TMBackup::StoreFieldDefinitions(const std::string& dataType, TMCustomDataSet* ds,
                                    std::vector<Definition>& defs) {
    defs.clear();
    std::string line;
    int count = ds->GetFieldCount();
    for (int i = 0;; ++i) {
        TMFieldType kind = mftString;
        std::string name;
        if (i < count) {
            TMField* f = ds->Fields()->GetFields(i);
            kind = f->DataType();
            name = f->FieldName();
            if (text_basics::Trim(name).empty()) name = GeneratedFieldName(ds, i);
        }
        if (OnStoreFieldDefinition) OnStoreFieldDefinition(this, dataType, ds, i, kind, name);
        if (text_basics::Trim(name).empty()) break;
        if (!defs.empty()) line += kSeparator;
        static const char kLetters[] = {'S', 'I', 'F', 'X', 'D'};
        line += kLetters[kind <= mftDateTime ? kind : 0];
        line += name;
        defs.push_back(
            {kind <= mftDateTime ? kind : mftString, name, i < count ? ds->Fields()->GetFields(i) : nullptr});
    }
    line += "\r\n";
    if (line.size() > static_cast<std::size_t>(blockSize_)) throw EMDataError(1303, "");
    std::memcpy(block_.data(), line.data(), line.size());
    blockUsed_ = static_cast<int>(line.size());
    return static_cast<int>(defs.size());
}

void TMBackup::ReadFieldValue(const std::string& dataType, TMCustomDataSet* ds, int i, TMFieldType kind,
                              TMField* f, std::string& s, TMCellValue& value) {
    bool isNull = true;
    std::int32_t iv = 0;
    double fv = 0;
    mextended xv = 0;
    TDateTime dv = 0;
    s.clear();
    if (f) {
        // A null field reads as the kind's empty value, so only that value needs asking whether
        // the field is null: one look at the record where there were two.
        switch (kind) {
        case mftString:
            s = f->AsString();
            isNull = s.empty() && f->IsNull();
            break;
        case mftInteger:
            iv = f->AsInteger();
            isNull = iv == 0 && f->IsNull();
            break;
        case mftFloat:
            fv = f->AsFloat();
            isNull = fv == 0 && f->IsNull();
            break;
        case mftExtended:
            xv = f->AsExtended();
            isNull = xv == 0 && f->IsNull();
            break;
        case mftDateTime:
            dv = f->AsDateTime();
            isNull = dv == TMField::kNullDateTime && f->IsNull();
            break;
        }
    }
    if (OnStoreFieldValue) OnStoreFieldValue(this, dataType, ds, i, kind, isNull, s, iv, fv, xv, dv);
    value.Null = isNull;
    value.Text = s;
    value.Integer = iv;
    value.Float = kind == mftDateTime ? dv : fv;
    value.Extended = xv;
}

bool TMBackup::StoreValues(const std::string& dataType, TMCustomDataSet* ds, const TMDataSet* memory,
                           const std::vector<Definition>& defs) {
    line_.clear();
    std::string s;
    for (std::size_t i = 0; i < defs.size(); ++i) {
        const TMFieldType kind = defs[i].Kind;
        TMField* f = defs[i].Field;
        TMCellValue value;
        if (!f || !memory || f->DataType() != kind || !memory->ReadCurrentCell(f->DSIndex, kind, value))
            ReadFieldValue(dataType, ds, static_cast<int>(i), kind, f, s, value);
        if (i > 0) line_ += kSeparator;
        if (value.Null) {
            line_ += kNull;
            continue;
        }
        // Numbers and date-times are digits, a sign and a point: nothing in them needs escaping.
        switch (kind) {
        case mftString:
            if (value.Text.empty() && i == 0)
                line_.append(kEmptyText, sizeof kEmptyText);
            else
                AppendValueText(line_, value.Text.data(), value.Text.size());
            break;
        case mftInteger: {
            char digits[16];
            auto end = std::to_chars(digits, digits + sizeof digits, value.Integer).ptr;
            line_.append(digits, static_cast<std::size_t>(end - digits));
            break;
        }
        case mftFloat:
            // An infinity or NaN has no text that readers of numbers take: refused, as the
            // conversion to text refuses it, before anything of the block is written.
            if (!std::isfinite(value.Float)) throw EMDataError(309, defs[i].Name);
            AppendDBNumber(line_, value.Float, false);
            break;
        case mftExtended:
            if (!std::isfinite(value.Extended)) throw EMDataError(313, defs[i].Name);
            AppendDBNumber(line_, value.Extended, true);
            break;
        case mftDateTime:
            TdtTools(value.Float).AppendCompressed(line_);
            break;
        }
    }
    line_ += "\r\n";
    if (blockUsed_ + static_cast<int>(line_.size()) > blockSize_) return false;
    std::memcpy(block_.data() + blockUsed_, line_.data(), line_.size());
    blockUsed_ += static_cast<int>(line_.size());
    return true;
}

int TMBackup::EncodeBlock(std::uint8_t& checksum) {
    const std::uint8_t* src = block_.data();
    int size = blockUsed_;
    if (OnCodeBlock) {
        int dest = blockUsed_;
        OnCodeBlock(this, mbcmEncode, coded_.data(), dest, block_.data(), blockUsed_);
        if (dest < 0 || dest > codedSize_) throw EMDataError(1307, "");
        src = coded_.data();
        size = dest;
    }
    checksum = 0;
    std::uint8_t* out = escaped_.data();
    // Record lines hardly ever hold the three bytes that need escaping: eight bytes at a time go
    // through as they are, and only a word that holds one goes byte by byte.
    std::uint64_t x8 = 0;
    for (int i = 0; i < size;) {
        if (i + 8 <= size) {
            std::uint64_t w;
            std::memcpy(&w, src + i, 8);
            if (!text_basics::AnyByteBelow(w, kEscape + 1)) { // none of zero, marker, escape
                std::memcpy(out, &w, 8);
                out += 8;
                x8 ^= w;
                i += 8;
                continue;
            }
        }
        for (const int stop = std::min(size, i + 8); i < stop; ++i) {
            std::uint8_t c = src[i];
            checksum ^= c;
            if (c <= kEscape) {
                *out++ = kEscape;
                *out++ = static_cast<std::uint8_t>('0' + c);
            } else {
                *out++ = c;
            }
        }
    }
    for (int k = 0; k < 8; ++k) checksum ^= static_cast<std::uint8_t>(x8 >> (8 * k));
    return static_cast<int>(out - escaped_.data());
}

void TMBackup::WriteBlockHeader(int blockNo, const std::string& dataType, int size, std::uint8_t checksum) {
    std::string line(1, static_cast<char>(kMarker));
    line += Hex(static_cast<unsigned>(blockNo), 8) + Hex(static_cast<unsigned>(size), 8) + Hex(checksum, 2) +
            dataType;
    line += Hex(XorOf(line), 2);
    line += "\r\n";
    DoWrite(line.data(), static_cast<std::int64_t>(line.size()));
}

void TMBackup::WriteBlockData(int size) {
    for (int at = 0; at < size; at += kPiece) DoWrite(escaped_.data() + at, std::min(kPiece, size - at));
}

bool TMBackup::WriteBlock(const std::string& dataType, TMCustomDataSet* ds) {
    CheckBackingUp();
    CheckActive(true);
    try {
        std::string name = ValidateDataType(dataType);
        if (!ds || !ds->Active() || ds->Eof()) return false;
        ClearBlock();
        std::vector<Definition> defs;
        StoreFieldDefinitions(name, ds, defs);
        // A plain in-memory dataset is read cell by cell where the values lie, unless a handler may
        // change the values written (it takes them as strings and numbers of its own).
        const TMDataSet* memory = !OnStoreFieldValue && typeid(*ds) == typeid(TMDataSet)
                                      ? static_cast<const TMDataSet*>(ds)
                                      : nullptr;
        int stored = 0;
        while (!ds->Eof()) {
            bool canStore = true;
            if (OnCanStoreRecord) OnCanStoreRecord(this, name, ds, canStore);
            if (canStore) {
                if (!StoreValues(name, ds, memory, defs)) {
                    if (stored > 0) break; // the record starts the next block
                    throw EMDataError(1304, "");
                }
                ++stored;
            }
            ds->Next();
        }
        if (stored == 0) return false;
        std::uint8_t checksum = 0;
        int size = EncodeBlock(checksum);
        WriteBlockHeader(blockCounter_, name, size, checksum);
        WriteBlockData(size);
        ++blockCounter_;
        DoFlush();
        return true;
    } catch (...) {
        Abandon();
        throw;
    }
}

bool TMBackup::CanWriteMoreBlocks(std::uint64_t limit) const {
    return backingUp_ && GetSize() + 2 * static_cast<std::uint64_t>(codedSize_) < limit;
}

void TMBackup::EndBackup(int& blocks, TDateTime& elapsed, bool lastFile) {
    CheckBackingUp();
    CheckActive(true);
    try {
        blocks = blockCounter_;
        SetPointer(0);
        TMBackupHeader header;
        int ignoredBlocks = 0;
        bool ignoredLast = true;
        TDateTime start = 0, finish = 0;
        ReadHeader(header, ignoredBlocks, ignoredLast, start, finish);
        header.Validate();
        SetPointer(0);
        finish = Now();
        elapsed = finish - start;
        WriteHeader(header, blocks, lastFile, start, finish);
    } catch (...) {
        Abandon();
        throw;
    }
    SetActive(false);
}

// ---------------------------------------------------------------------------------------------
// Restoring

int TMBackup::BeginRestore(TMBackupHeader& header, int& blocks, bool& lastFile) {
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
        SeekNextMarker();
        return status;
    } catch (...) {
        Abandon();
        throw;
    }
}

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
            for (int i = 0; i < 8 && !matched; ++i)
                if (is(kParamKeys[i])) {
                    header.Params[i] = value;
                    matched = true;
                }
        }
    }
}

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
    headerErrors = dataErrors = 0;
    try {
        AllocBlockIndex();
        for (;;) {
            auto node = std::make_unique<TMBackupIndexNode>();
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
        if (!DoReadLine(line, "\r\n")) return false;
        if (line.empty() || static_cast<std::uint8_t>(line[0]) != kMarker) throw EMDataError(1301, "");
        // A header line that lost its end must not swallow the next block.
        std::size_t next = line.find(static_cast<char>(kMarker), 1);
        if (next != std::string::npos) {
            line.resize(next);
            SetPointer(lineStart + next);
        }
        node.HeaderLine = line;
        node.Position = GetPointer();
        ParseBlockHeader(node);
        const std::uint64_t fileSize = restoreSize_;
        if (node.DataSize > 0 && node.Position + static_cast<std::uint64_t>(node.DataSize) <= fileSize) {
            std::uint64_t end = node.Position + static_cast<std::uint64_t>(node.DataSize);
            SetPointer(end);
            std::uint8_t b = 0;
            if (end == fileSize || (DoRead(&b, 1) == 1 && b == kMarker)) {
                SetPointer(end);
                node.DataError = false;
            }
        }
        if (node.DataError) {
            // The size is wrong, or points past the end: the block ends at the next marker.
            SetPointer(node.Position);
            SeekNextMarker();
            std::uint64_t distance = GetPointer() - node.Position;
            node.DataSize = distance > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(distance);
        }
        return true;
    } catch (...) {
        Abandon();
        throw;
    }
}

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
        std::int64_t got = DoRead(escaped_.data() + at, size - at);
        if (got <= 0) return false;
        at += static_cast<int>(got);
    }
    return true;
}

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
    if (OnCodeBlock) {
        int dest = out;
        OnCodeBlock(this, mbcmDecode, block_.data(), dest, coded_.data(), out);
        if (dest < 0 || dest > static_cast<int>(block_.size()) - 1) return false;
        out = dest;
    }
    blockUsed_ = out;
    return true;
}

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
    readPos_ = end;
    while (readPos_ < blockUsed_ && (p[readPos_] == '\r' || p[readPos_] == '\n')) ++readPos_;
    return true;
}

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
        if (raw.size() == 1 && raw[0] == kNull) {
            f->SetNull();
            continue;
        }
        // Most values hold no escaped byte and are read where they lie.
        std::string_view value = raw;
        if (raw.find(kLowByte) != std::string_view::npos) {
            std::string& text = line_;
            text.clear();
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
    if (TdtTools::ReadWholeCompressed(value, v)) return v;
    try {
        return TdtTools(0.0).FromString(std::string(value), TdtTools::fmtDateTimeCompressed).Value();
    } catch (...) {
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
    if (!ds) return false;
    CheckRestoring();
    std::uint64_t saved = GetPointer();
    try {
        TMDataSet defs;
        if (!ReadBlockData(position, size) || !DecodeBlock(size, checksum) ||
            !RestoreFieldDefinitions(defs)) {
            SetPointer(saved);
            return false;
        }
        if (!ds->Active()) {
            ds->SetFields(defs.Fields());
            ds->Open();
        }
        MapFields(defs, ds);
        while (RestoreValues(ds)) {
        }
        SetPointer(saved);
        return true;
    } catch (...) {
        Abandon();
        throw;
    }
}

void TMBackup::EndRestore() {
    CheckRestoring();
    CheckActive(false);
    SetActive(false);
}
