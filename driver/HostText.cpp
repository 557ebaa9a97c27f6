/*
 * Moves texts in and out of host buffers of 300 characters plus a closing zero. CopyToBuffer cuts
 * the text and fills with zeros, FromBuffer stops at the first zero or at 300, and trimming comes
 * from text_basics.
 */
#include "driver/HostText.h"

#include <cstdint>
#include <cstring>

#include "base/TextBasics.h"

namespace hosttext {

namespace {
constexpr std::size_t kMaxText = 300;
} // namespace

std::string_view TrimmedView(std::string_view text) {
    return text_basics::TrimmedView(text); // the characters of code 32 or below
}

std::string Trim(std::string_view text) {
    return std::string(TrimmedView(text));
}

void CopyToBuffer(char* buffer, std::string_view text) {
    if (!buffer) return;
    std::size_t n = text.size() < kMaxText ? text.size() : kMaxText;
    if (n) std::memcpy(buffer, text.data(), n);
    // A 5-character text writes 5 bytes and then 296 zeros, 301 bytes in all.
    std::memset(buffer + n, 0, kMaxText + 1 - n);
}

std::string FromBuffer(const char* buffer) {
    if (!buffer) return {};
    std::size_t n = 0;
    while (n < kMaxText && buffer[n] != '\0') ++n;
    return std::string(buffer, n);
}

int ToIntDef(std::string_view text, int fallback) {
    std::int32_t value = 0;
    return text_basics::ReadInt32(TrimmedView(text), value) ? value : fallback;
}

} // namespace hosttext
