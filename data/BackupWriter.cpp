#include "data/MBackup.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <typeinfo>

#include "base/ExactDecimal.h"
#include "base/ExtendedBits.h"
#include "base/TdtTools.h"
#include "base/TextBasics.h"
#include "base/TfTools.h"
#include "base/TxTools.h"
#include "data/DataError.h"
#include "data/internal/BackupFormat.h"

using namespace backup_format;

namespace {

std::string Compressed(TDateTime v) {
    return TdtTools(v).ToString(TdtTools::fmtDateTimeCompressed);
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
    if constexpr (extended_bits::kX87) {
        const long double sum = x + 0x1p63L;
        std::uint64_t mantissa = 0;
        int exponent = 0; // 64: the mantissa is the sum itself
        extended_bits::Decompose(sum, mantissa, exponent);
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
