#pragma once
// The block cipher under TdesTools: two key schedules and single or two-key triple DES on 8-byte
// blocks. The tables are those of DES, but bits are numbered from the least significant bit of
// each byte and the S-box indices, the output of the S-boxes and the key rotation follow that
// numbering, so the cipher text is this library's own and not interchangeable with standard DES.
#include <array>
#include <cstdint>

#include "platform/Export.h"

class VXLUMO_API TdesContext {
public:
    using Block = std::array<std::uint8_t, 8>;
    using RoundKey = std::array<std::uint8_t, 6>; ///< 48 bits, bit n in byte n / 8 at weight 2^(n % 8)

    /// One key's schedule. A schedule that was never set leaves the block alone.
    struct Schedule {
        bool Valid = false;
        std::array<RoundKey, 16> RoundKeys{};
    };

    /// Key 0 or key 1 (the first and the second key of the triple mode).
    void SetKey(int which, const Block& key);
    const Schedule& Key(int which) const { return keys_[which & 1].Plain; }

    void SetTriple(bool triple) { triple_ = triple; }
    bool Triple() const { return triple_; }

    /// Single mode: key 0 alone. Triple mode: encrypt 0, decrypt 1, encrypt 0, and the reverse.
    void Encrypt(std::uint8_t* block) const;
    void Decrypt(std::uint8_t* block) const;

    /// One pass with one key, whatever the mode.
    void EncryptWith(int which, std::uint8_t* block) const;
    void DecryptWith(int which, std::uint8_t* block) const;

private:
    struct KeyState {
        Schedule Plain;
        /// Each round key as eight six-bit groups, the form the rounds use.
        std::array<std::array<std::uint8_t, 8>, 16> Groups{};
    };

    KeyState keys_[2];
    bool triple_ = false;
};
