// Arbitrary cipher text and key texts through both decryptions. Input: a flags byte (bit 0 triple
// mode, bits 1-7 the output buffer size 0..127), the lengths of the two key texts, the key texts,
// then the cipher text. The buffer is exactly that large, so a write past it is caught; ok must be
// false exactly for malformed text, and well-formed text must encrypt back to itself.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/TdesTools.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool WellFormed(const std::string& cipher) {
    if (cipher.size() % 24 != 0) return false;
    for (std::size_t i = 0; i < cipher.size(); i += 3) {
        for (std::size_t k = 0; k < 3; ++k)
            if (cipher[i + k] < '0' || cipher[i + k] > '9') return false;
        if (std::stoi(cipher.substr(i, 3)) > 255) return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const bool triple = (data[0] & 1) != 0;
    const int bufferSize = data[0] >> 1;
    std::size_t pos = 3;
    const std::size_t length1 = std::min<std::size_t>(data[1] % 24, size - pos);
    const std::string key1(reinterpret_cast<const char*>(data + pos), length1);
    pos += length1;
    const std::size_t length2 = std::min<std::size_t>(data[2] % 24, size - pos);
    const std::string key2(reinterpret_cast<const char*>(data + pos), length2);
    pos += length2;
    const std::string cipher(reinterpret_cast<const char*>(data + pos), size - pos);

    const TdesTools des(triple, key1, key2);
    const bool wellFormed = WellFormed(cipher);

    bool ok = !wellFormed;
    const std::string text = des.DecryptFromStr(cipher, ok);
    Check(ok == wellFormed);
    Check(ok || text.empty());
    Check(text.size() <= cipher.size() / 3);
    Check(text.find('\0') == std::string::npos);

    std::unique_ptr<char[]> buffer(new char[static_cast<std::size_t>(bufferSize)]);
    ok = !wellFormed;
    const int count = des.BinaryDecryptFromStr(cipher, buffer.get(), bufferSize, ok);
    Check(ok == wellFormed);
    Check(count >= 0 && count % 8 == 0 && static_cast<std::size_t>(count) <= cipher.size() / 3);
    if (ok) Check(static_cast<std::size_t>(count) == cipher.size() / 3);

    bool okWithoutBuffer = !ok;
    Check(des.BinaryDecryptFromStr(cipher, nullptr, 1000, okWithoutBuffer) == count);
    Check(okWithoutBuffer == ok);

    if (ok) {
        // The whole plain text, re-encrypted, is the same digits again.
        std::string plain(static_cast<std::size_t>(count), '\0');
        Check(des.BinaryDecryptFromStr(cipher, plain.data(), count, ok) == count && ok);
        Check(std::memcmp(plain.data(), buffer.get(), std::min(count, bufferSize)) == 0);
        Check(des.BinaryEncryptToStr(plain.data(), count, true) == cipher);
    }
    return 0;
}
