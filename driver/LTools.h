#pragma once
/// \file
/// File and text tools shared by the driver and the exchange files: whole-file writes and archive
/// copies, a safe rename, Polish code-set conversion, VAT codes, hexadecimal and packed-decimal
/// conversion, a debug log, fixed-width text fitting and the EAN-13 check digit.
#include <cstdint>
#include <string>

#include "platform/Export.h"

class TStringList;

/// File and text tools of the driver and the exchange files; embedded by value (KSAction::Tools).
/// Texts are 8-bit strings handled byte for byte. File errors are raised as EMFileError.
class VXLUMO_API TLTools {
public:
    /// Where StrSize pads or cuts: 0 at the left end, any other value at the right end.
    enum e_just : int {
        jLeft = 0, ///< At the left end.
        jRight = 1 ///< At the right end.
    };

    static constexpr int kCodeSets = 14; ///< Rows of the letter table of plstring: 0 CP852, 1 Mazovia, 2
                                         ///< Windows-1250, 6 no diacritics, others devices' sets.
    static constexpr int kLetters = 18; ///< Letters per row: Ą Ć Ę Ł Ń Ó Ś Ż Ź ą ć ę ł ń ó ś ż ź.
    /// The bytes of the Polish letters in each code set, one row per set.
    static const std::uint8_t kPolishLetters[kCodeSets][kLetters];

    TLTools() = default; ///< Code sets 2 to 2 (no change), debug log off.

    /// Writes text's bytes to the file, created or emptied.
    void BufToFile(const std::string& text, const std::string& fileName);
    /// Writes text's bytes at the end of the file, created when missing.
    void BufToAppendFile(const std::string& text, const std::string& fileName);
    /// Writes (or appends) through tempName and renames it to fileName, so that fileName only ever
    /// holds a complete file.
    void BufToFileEx(const std::string& text, const std::string& fileName, const std::string& tempName,
                     bool append);
    /// Moves oldName to newName, replacing it. Raises Exception "Błąd usunięcia pliku ..." when
    /// newName cannot be deleted and "Błąd zmiany nazwy pliku..." when the move fails.
    void RenFile(const std::string& oldName, const std::string& newName);
    /// True when an ordinary file (not a folder, hidden or system file) matches the mask.
    bool IsFile(const std::string& mask);
    /// Appends a copy of sourceFile to archiveFile (nothing when the source is missing). With
    /// header, a dated line first: for an export, then the scope (0 open fiscal day, 1 closed,
    /// 2 all, 3 list change); for an import with the note.
    void ArchiveFile(const std::string& sourceFile, const std::string& archiveFile, bool exportFlag,
                     int scope, bool header, const std::string& note);
    /// Replaces the file with the list's lines, each ending in CR LF; nothing for a null list.
    /// Errors are swallowed.
    void SaveListToFile(const TStringList* list, const std::string& fileName);

    /// Converts the Polish letters of text, in place, from code set codePageFrom to codePageTo, and
    /// returns it.
    std::string plstring(std::string& text) const;
    /// A VAT code as text: -1 "zw" (exempt), any other its digits.
    std::string Vat2Str(int vat) const;
    /// "zw" -1, any other text read as a decimal integer; raises EConvertError when it is not one.
    int Str2Vat(const std::string& text) const;
    /// Copies source from position start (counting from 1) up to the first of stopChars into
    /// destination, and returns it.
    std::string CopyTill(const std::string& source, std::string& destination, const std::string& stopChars,
                         int start) const;
    /// True on a Windows NT-family system.
    bool Is_Win_NT() const;

    /// count bytes as 2 * count upper-case hexadecimal characters into out (no terminator).
    void Bin2Hex(const std::uint8_t* bytes, char* out, int count) const;
    /// A byte of two hexadecimal digits; only upper-case A to F.
    std::uint8_t Hex2BinDigit(char high, char low) const;
    /// count bytes from 2 * count hexadecimal characters.
    void Hex2Bin(const char* chars, std::uint8_t* out, int count) const;
    /// A packed-decimal byte of two decimal digits.
    std::uint8_t Dec2BinDigit(char high, char low) const;
    /// count packed-decimal bytes from 2 * count digits.
    void Dec2Bin(const char* chars, std::uint8_t* out, int count) const;
    /// count packed-decimal bytes as 2 * count digits into out (no terminator).
    void Bin2Dec(const std::uint8_t* bytes, char* out, int count) const;

    /// Starts the debug log in fileName with a dated line and turns it on; a failure is swallowed
    /// and leaves it off.
    void InitDebug(const std::string& fileName);
    /// Appends "time first second" to the debug log when it is on.
    void DebugIt(const std::string& first, const std::string& second);
    /// Appends count bytes as a hexadecimal and character dump, 16 per line, when the log is on.
    void DebugItHex(const std::uint8_t* bytes, int count);

    /// text cut to maximum characters, ending in "..." when cut with dots; text is not changed.
    std::string StrMax(std::string& text, int maximum, bool dots) const;
    /// Fits text to size characters in place and returns it: cut at the cutting side (jLeft keeps
    /// the end), padded with fill at the padding side.
    std::string StrSize(std::string& text, int size, char fill, e_just padding, e_just cutting) const;
    /// A decimal text times 10 to the power decimals, rounded to a whole number (e.g. "1.25", 2
    /// gives 125).
    int Str2Int(const std::string& text, int decimals) const;
    /// Makes code a valid EAN-13 in place: keeps its digits, cuts or pads them with "0" to 12 and
    /// appends the check digit.
    void KorygujCyfreKontrolnaEAN13(std::string& code) const;

    int codePageFrom = 2;  ///< The code set row plstring converts from (2 Windows-1250).
    int codePageTo = 2;    ///< The code set row plstring converts to.
    bool debugOn = false;  ///< Set by InitDebug; the debug log is written only when set.
    std::string debugFile; ///< The debug log's path, set by InitDebug.
};
