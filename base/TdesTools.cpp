/*
 * Wraps TdesContext to turn bytes into a string of decimal digits and back. Each 8-byte block
 * becomes 24 digits, three per byte. Decryption reads the digits back, decrypts the blocks, and
 * then trims them at zero bytes (text) or copies whole blocks (binary). SetKeys folds the two key
 * strings into the context's two 8-byte keys, and SetTriple keeps the tool's mode and the
 * context's mode the same; the constructor runs both, so the context is ready from the start.
 */
#include "base/TdesTools.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "base/TdesContext.h"

namespace {

// Eight bytes at three digits each.
constexpr std::size_t kDigitsPerBlock = 24;

// "%03d" of every byte value.
constexpr std::array<char, 768> MakeDigitTable() {
    // For example, v = 7 is stored as "007" at offset 21 and v = 255 as "255".
    std::array<char, 768> d{};
    for (int v = 0; v < 256; ++v) {
        d[3 * v] = static_cast<char>('0' + v / 100);
        d[3 * v + 1] = static_cast<char>('0' + v / 10 % 10);
        d[3 * v + 2] = static_cast<char>('0' + v % 10);
    }
    return d;
}
constexpr std::array<char, 768> kDigits = MakeDigitTable();

enum class GroupsRead { Ok, NotDigit, TooLarge };

// Reads the 8 groups of one block, in order; the first fault met decides what is reported.
GroupsRead ReadBlock(const char* text, std::uint8_t* block) {
    for (int i = 0; i < 8; ++i, text += 3) {
        // Characters below '0' wrap to large unsigned values, so one comparison with 9 rejects
        // every non-digit.
        const unsigned a = static_cast<unsigned char>(text[0]) - '0';
        const unsigned b = static_cast<unsigned char>(text[1]) - '0';
        const unsigned c = static_cast<unsigned char>(text[2]) - '0';
        if (a > 9 || b > 9 || c > 9) return GroupsRead::NotDigit;
        const unsigned v = a * 100 + b * 10 + c;
        // Three digits can reach 999; for example, "256" passes the digit check but is rejected
        // here.
        if (v > 255) return GroupsRead::TooLarge;
        block[i] = static_cast<std::uint8_t>(v);
    }
    return GroupsRead::Ok;
}

} // namespace

TdesTools::TdesTools(bool triple, const std::string& key1, const std::string& key2)
    : context_(std::make_unique<TdesContext>()) {
    SetTriple(triple);
    SetKeys(key1, key2);
}

TdesTools::~TdesTools() = default;

void TdesTools::SetTriple(bool triple) {
    triple_ = triple;
    context_->SetTriple(triple);
}

void TdesTools::SetKeys(const std::string& key1, const std::string& key2) {
    std::uint8_t m[16] = {};
    // Characters are upper-cased and both strings are XORed byte by byte into 16 bytes; characters
    // past the 16th are ignored, and where one string is shorter the other one alone fills the
    // byte.
    for (std::size_t i = 0; i < 16; ++i) {
        if (i < key1.size()) m[i] ^= static_cast<std::uint8_t>(ToUpperPl(key1[i]));
        if (i < key2.size()) m[i] ^= static_cast<std::uint8_t>(ToUpperPl(key2[i]));
    }
    TdesContext::Block k1, k2;
    // Bytes 0 to 7 become key 0 and bytes 8 to 15 key 1; single mode uses key 0 only.
    std::memcpy(k1.data(), m, 8);
    std::memcpy(k2.data(), m + 8, 8);
    context_->SetKey(0, k1);
    context_->SetKey(1, k2);
}

char TdesTools::ToUpperPl(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Handles ASCII lowercase letters; the switch below maps further single-byte codes to their
    // uppercase pairs, and any other character is returned unchanged.
    if (u >= 'a' && u <= 'z') return static_cast<char>(u - ('a' - 'A'));
    switch (u) {
    case 156:
        return static_cast<char>(140); // ś
    case 159:
        return static_cast<char>(143); // ź
    case 179:
        return static_cast<char>(163); // ł
    case 185:
        return static_cast<char>(165); // ą
    case 191:
        return static_cast<char>(175); // ż
    case 230:
        return static_cast<char>(198); // ć
    case 234:
        return static_cast<char>(202); // ę
    case 241:
        return static_cast<char>(209); // ń
    case 243:
        return static_cast<char>(211); // ó
    default:
        return c;
    }
}

std::string TdesTools::EncryptToStr(const std::string& text, bool noEmptyBlock) const {
    return EncryptBytes(text.data(), text.size(), noEmptyBlock);
}

std::string TdesTools::BinaryEncryptToStr(const void* bytes, int count, bool noEmptyBlock) const {
    // A null pointer or a negative count is treated as no bytes.
    if (bytes == nullptr || count < 0) count = 0;
    return EncryptBytes(bytes, static_cast<std::size_t>(count), noEmptyBlock);
}

std::string TdesTools::EncryptBytes(const void* bytes, std::size_t count, bool noEmptyBlock) const {
    const auto* in = static_cast<const std::uint8_t*>(bytes);
    std::size_t blocks = (count + 7) / 8;
    // For example, 10 bytes give 2 blocks and 48 digits, with the second block holding bytes 8 and
    // 9 followed by six zero bytes. No bytes give one zero block, or an empty string when
    // noEmptyBlock is set.
    if (blocks == 0 && !noEmptyBlock) blocks = 1;
    std::string out(blocks * kDigitsPerBlock, '0');
    char* digits = out.data();
    for (std::size_t b = 0; b < blocks; ++b) {
        std::uint8_t block[8] = {};
        const std::size_t start = b * 8;
        if (start < count) std::memcpy(block, in + start, count - start < 8 ? count - start : 8);
        context_->Encrypt(block);
        for (std::uint8_t v : block) {
            std::memcpy(digits, &kDigits[3u * v], 3);
            digits += 3;
        }
    }
    return out;
}

std::string TdesTools::DecryptFromStr(const std::string& cipher, bool& ok) const {
    ok = false;
    // A length that is not a whole number of blocks fails, with ok false and an empty result.
    if (cipher.size() % kDigitsPerBlock != 0) return {};
    std::string out;
    out.reserve(cipher.size() / 3);
    for (std::size_t pos = 0; pos < cipher.size(); pos += kDigitsPerBlock) {
        std::uint8_t block[8];
        // Any bad group ends the whole decryption and nothing is returned.
        if (ReadBlock(cipher.data() + pos, block) != GroupsRead::Ok) return {};
        context_->Decrypt(block);
        std::size_t used = 0;
        while (used < 8 && block[used] != 0) ++used;
        out.append(reinterpret_cast<const char*>(block), used);
    }
    ok = true;
    return out;
}

int TdesTools::BinaryDecryptFromStr(const std::string& cipher, void* buffer, int size, bool& ok) const {
    ok = false;
    if (cipher.size() % kDigitsPerBlock != 0) return 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    // With a null buffer or a negative size nothing is copied, but the blocks are still read and
    // counted.
    const std::size_t room = (out == nullptr || size < 0) ? 0 : static_cast<std::size_t>(size);
    std::size_t produced = 0;
    for (std::size_t pos = 0; pos < cipher.size(); pos += kDigitsPerBlock) {
        std::uint8_t block[8];
        switch (ReadBlock(cipher.data() + pos, block)) {
        // A non-digit returns the bytes counted so far with ok still false, while a group above
        // 255 returns 0.
        case GroupsRead::NotDigit:
            return static_cast<int>(produced);
        case GroupsRead::TooLarge:
            return 0;
        case GroupsRead::Ok:
            break;
        }
        context_->Decrypt(block);
        // Only what fits in room is copied, and a partial last block is cut at room. produced
        // still counts every decrypted byte, so the result can exceed size; for example, two
        // blocks with size 10 return 16.
        if (produced + 8 <= room) {
            std::memcpy(out + produced, block, 8);
        } else if (produced < room) {
            std::memcpy(out + produced, block, room - produced);
        }
        produced += 8;
    }
    ok = true;
    return static_cast<int>(produced);
}
