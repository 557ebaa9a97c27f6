#pragma once
/// \file
/// Encrypts texts and byte buffers with single or two-key triple DES (this library's own bit
/// conventions, see TdesContext.h) and writes the cipher text as decimal digits, three per byte,
/// so that it fits ordinary text fields. The two keys come from two key texts.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/Export.h"

class TdesContext;

/// Encrypts texts and bytes with single or two-key triple DES (this library's own bit conventions)
/// and writes the cipher text as decimal digits, three per byte, so that it fits text fields.
class VXLUMO_API TdesTools {
public:
    /// A cipher in the given mode with the keys of two key texts (see SetKeys).
    TdesTools(bool triple, const std::string& key1, const std::string& key2);
    ~TdesTools();
    TdesTools(const TdesTools&) = delete;            ///< Not copyable.
    TdesTools& operator=(const TdesTools&) = delete; ///< Not copyable.

    /// False: single DES with the first key; true: two-key triple DES.
    void SetTriple(bool triple);
    bool Triple() const { return triple_; } ///< Triple DES is on.

    /// The keys are the upper-cased characters of the two texts XORed position by position: the
    /// first 8 give key 1, the next 8 key 2; characters beyond 16 are ignored.
    void SetKeys(const std::string& key1, const std::string& key2);

    /// a to z and the nine Polish lower-case letters of Windows-1250 to upper case; others unchanged.
    static char ToUpperPl(char c);

    /// 24 digits per 8-byte block, the last block padded with zero bytes. Empty input gives one
    /// zero block, or nothing when noEmptyBlock is set.
    std::string EncryptToStr(const std::string& text, bool noEmptyBlock) const;
    /// A null bytes pointer or a negative count is taken as no bytes.
    std::string BinaryEncryptToStr(const void* bytes, int count, bool noEmptyBlock) const;

    /// The text form: each block contributes its bytes up to its first zero byte. A text that is
    /// not whole groups of three digits below 256, 8 groups a block, gives an empty result and ok
    /// false.
    std::string DecryptFromStr(const std::string& cipher, bool& ok) const;
    /// Every block contributes all 8 bytes; bytes at index size and beyond are counted but not
    /// stored (nothing is stored into a null buffer). Returns the count, ok true only when the whole
    /// text was read; a length not a multiple of 24 or a group of 256 or more returns 0, any other
    /// character than a digit returns the bytes of the blocks before it.
    int BinaryDecryptFromStr(const std::string& cipher, void* buffer, int size, bool& ok) const;

private:
    std::string EncryptBytes(const void* bytes, std::size_t count, bool noEmptyBlock) const;

    bool triple_ = false;
    std::unique_ptr<TdesContext> context_;
};
