/*
 * Encodes and decodes the scale's line protocol. A PLU record becomes one line of nine
 * ";"-separated fields, and its free-text fields are percent-escaped so that no raw ";" or control
 * byte appears in them. A received line is split, then checked field by field into a PluRecord.
 * ParseInteger bounds every number that is read, and SplitRequest takes the verb off a request
 * line. EncodeRecord writes the fields in the same order that DecodeRecord's texts table reads
 * them back.
 */
#include "common/ScaleProtocol.h"

#include <vector>

namespace peers {
namespace {

// Returns the value of one hex digit in either case, or -1 for any other byte. UnescapeField
// relies on that -1 to reject a bad escape.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Splits at every ";" with no escape handling, because EscapeField keeps raw ";" out of field
// texts. An empty line gives one empty field, and a trailing ";" gives an empty last field: "1;;x"
// gives "1", "", "x".
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        auto semi = line.find(';');
        fields.push_back(line.substr(0, semi));
        if (semi == std::string_view::npos) break;
        line.remove_prefix(semi + 1);
    }
    return fields;
}

} // namespace

std::string EscapeField(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        // Escapes "%", ";", every byte below 0x20 and DEL. Bytes 0x80 and up, such as Windows-1250
        // letters, pass through unchanged. For example, ";" (0x3B) becomes "%3B" and LF becomes
        // "%0A".
        if (c == '%' || c == ';' || b < 0x20 || b == 0x7F) {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += c;
        }
    }
    return out;
}

bool UnescapeField(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both hex digits must lie inside text. A "%4" at the end, or a lone "%", returns false
        // instead of reading past the end.
        if (i + 2 >= text.size()) return false;
        int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// Accepts an optional sign and then digits only. An empty text, a bare sign, spaces or any other
// byte give nullopt.
std::optional<std::int64_t> ParseInteger(std::string_view text, std::int64_t min, std::int64_t max) {
    if (text.empty()) return std::nullopt;
    bool negative = false;
    std::size_t i = 0;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        i = 1;
        if (text.size() == 1) return std::nullopt;
    }
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
        // Caps the magnitude at twelve digits while reading, so value * 10 stays far inside int64
        // before the [min, max] check runs.
        if (value > 999999999999LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < min || value > max) return std::nullopt;
    return value;
}

std::string EncodeRecord(const PluRecord& r) {
    std::string line = std::to_string(r.plu);
    // The names are escaped and the price goes as plain digits. This field order must match the
    // texts table in DecodeRecord.
    for (const std::string* text : {&r.name1, &r.name2}) line += ';' + EscapeField(*text);
    line += ';' + std::to_string(r.price);
    for (const std::string* text : {&r.group, &r.itemCode, &r.barcode, &r.department, &r.pluType})
        line += ';' + EscapeField(*text);
    return line;
}

bool DecodeRecord(std::string_view line, PluRecord& record, std::string& error) {
    auto fields = SplitFields(line);
    if (fields.size() > 9) {
        error = "too many fields";
        return false;
    }
    // Missing trailing fields become empty, so "12;Bread" decodes with price 0 and the remaining
    // texts empty.
    fields.resize(9);
    PluRecord r;
    auto plu = ParseInteger(fields[0], kMinPlu, kMaxPlu);
    if (!plu) {
        error = "bad PLU number '" + std::string(fields[0]) + "'";
        return false;
    }
    r.plu = static_cast<int>(*plu);
    // An empty price field keeps 0 instead of failing.
    if (!fields[3].empty()) {
        auto price = ParseInteger(fields[3], 0, kMaxPrice);
        if (!price) {
            error = "bad price '" + std::string(fields[3]) + "'";
            return false;
        }
        r.price = *price;
    }
    // Indexed by field position. The nullptr entries stand for the PLU and price fields, which are
    // parsed above.
    std::string* texts[] = {nullptr,     &r.name1,   &r.name2,      nullptr,   &r.group,
                            &r.itemCode, &r.barcode, &r.department, &r.pluType};
    for (std::size_t i = 1; i < 9; ++i) {
        if (!texts[i]) continue;
        if (!UnescapeField(fields[i], *texts[i])) {
            error = "bad escape in field " + std::to_string(i + 1);
            return false;
        }
    }
    // The caller's record changes only after every field has passed, so a failure leaves it as it
    // was and only error is set.
    record = std::move(r);
    return true;
}

// Only the first space separates the verb from the rest. "del 12" gives "DEL" and "12", and a line
// without a space gives an empty rest. Only ASCII a-z are upper-cased.
void SplitRequest(std::string_view line, std::string& verb, std::string& rest) {
    auto space = line.find(' ');
    verb.assign(line.substr(0, space));
    for (char& c : verb)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    rest = space == std::string_view::npos ? std::string() : std::string(line.substr(space + 1));
}

} // namespace peers
