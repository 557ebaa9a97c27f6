#pragma once
/// \file
/// The block cipher under TdesTools: two key schedules and single or two-key triple DES on 8-byte
/// blocks. The tables are those of DES, but bits are numbered from the least significant bit of
/// each byte and the S-box indices, the output of the S-boxes and the key rotation follow that
/// numbering, so the cipher text is this library's own and not interchangeable with standard DES.
#include <array>
#include <cstdint>

#include "platform/Export.h"

/// The block cipher under TdesTools: two key schedules and single or two-key triple DES on 8-byte
/// blocks, with this library's own bit numbering (not interchangeable with standard DES).
class VXLUMO_API TdesContext {
public:
    using Block = std::array<std::uint8_t, 8>;    ///< One 8-byte block or key.
    using RoundKey = std::array<std::uint8_t, 6>; ///< 48 bits, bit n in byte n / 8 at weight 2^(n % 8)

    /// One key's schedule. A schedule that was never set leaves the block alone.
    struct Schedule {
        bool Valid = false;                   ///< A key was set.
        std::array<RoundKey, 16> RoundKeys{}; ///< The sixteen round keys.
    };

    /// Key 0 or key 1 (the first and the second key of the triple mode).
    void SetKey(int which, const Block& key);
    /// The schedule of key 0 or 1.
    const Schedule& Key(int which) const { return keys_[which & 1].Plain; }

    void SetTriple(bool triple) { triple_ = triple; } ///< Two-key triple (true) or single mode.
    bool Triple() const { return triple_; }           ///< Triple mode is on (false at first).

    /// Single mode: key 0 alone. Triple mode: encrypt 0, decrypt 1, encrypt 0, and the reverse.
    void Encrypt(std::uint8_t* block) const;
    /// \copydoc Encrypt
    void Decrypt(std::uint8_t* block) const;

    /// One pass with one key, whatever the mode.
    void EncryptWith(int which, std::uint8_t* block) const;
    /// \copydoc EncryptWith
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
