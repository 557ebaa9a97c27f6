#pragma once
/// \file
/// Everyday handling of one Windows-1250 text: replacing, deleting, finding and counting characters,
/// words and fields, hexadecimal and fixed-width numbers, database quoting, the OEM code page,
/// paths and word wrapping. Positions count from 0; almost every operation returns a new text.
#include <string>

#include "platform/Export.h"

class TObject;
class TStringList;

/// The width of a text as a canvas would draw it, in pixels.
class VXLUMO_API TMTextMeasure {
public:
    virtual ~TMTextMeasure();
    /// The width of text (Windows-1250) in pixels.
    virtual int TextWidth(const std::string& text) const = 0;
};

/// Every character equally wide: for wrapping without a canvas.
class VXLUMO_API TMFixedWidthMeasure : public TMTextMeasure {
public:
    /// Every character charWidth pixels wide.
    explicit TMFixedWidthMeasure(int charWidth) : charWidth_(charWidth) {}
    /// The number of characters times the character width.
    int TextWidth(const std::string& text) const override {
        return static_cast<int>(text.size()) * charWidth_;
    }

private:
    int charWidth_;
};

/// Tools for one Windows-1250 text held by value: replacing, deleting, finding and counting
/// characters, words and fields, hexadecimal and fixed-width numbers, database quoting, the OEM
/// code page, paths and word wrapping. Positions count from 0; operations return a new text and
/// leave the held one alone.
class VXLUMO_API TxTools {
public:
    /// The quoting style of ToDBField: 1 concatenation of quoted runs and char(n), else escapes.
    static unsigned char DBLiterals;

    TxTools() = default; ///< An empty text.
    /// Holds text.
    explicit TxTools(std::string text) : text_(std::move(text)) {}
    /// The text held.
    const std::string& Value() const { return text_; }

    /// The hexadecimal digit of value's low four bits, in upper or lower case.
    static char Hex2Char(int value, bool upper);
    /// 0..15 for a hexadecimal digit; any other character clears ok and gives 0 (as does a cleared
    /// ok on entry).
    static int Char2Hex(char c, bool& ok);
    /// The lowest digits (0..8) hexadecimal digits of value, most significant first.
    static std::string FromHexN(unsigned value, int digits, bool upper);
    /// The first digits (at most 8) characters read as hexadecimal; 0 and ok cleared when one is no
    /// digit or the text is shorter.
    unsigned ToHexN(int digits, bool& ok) const;

    /// @name Insertion and replacement
    ///@{
    /** The text with s or c inserted before pos (InsStr, InsChar), the character at pos replaced
     * (CharNo2Str, CharNo2Char), every c or every character of set replaced (Chars2..., AnyChar2...),
     * or each character of fromSet replaced by the one at the same place in toSet (Chars2Chars). A
     * position outside the text appends. */
    std::string InsStr(int pos, const std::string& s) const;
    std::string InsChar(int pos, char c) const;
    std::string CharNo2Str(int pos, const std::string& s) const;
    std::string CharNo2Char(int pos, char c) const;
    std::string Chars2Str(char c, const std::string& s) const;
    std::string Chars2Char(char c, char replacement) const;
    std::string AnyChar2Str(const std::string& set, const std::string& s) const;
    std::string AnyChar2Char(const std::string& set, char replacement) const;
    std::string Chars2Chars(const std::string& fromSet, const std::string& toSet) const;
    ///@}

    /// @name Deletion
    ///@{
    /** The text without count characters from pos (DelCharsFrom), without every c (DelChars),
     * without the character at pos (DelCharNo), without the characters of set (DelAnyChar), or
     * with only those of set kept (DelAnyOtherChar). */
    std::string DelCharsFrom(int pos, int count) const;
    std::string DelChars(char c) const;
    std::string DelCharNo(int pos) const;
    std::string DelAnyChar(const std::string& set) const;
    std::string DelAnyOtherChar(const std::string& set) const;
    ///@}

    /// @name Searching
    ///@{
    /** The position of the first s, c, character of set or character not in set at or after
     * start, or -1 (Find...); whether there is one (Contains...). */
    int FindStr(const std::string& s, bool ignoreCase = false, int start = 0) const;
    int FindChar(char c, int start = 0) const;
    int FindAnyChar(const std::string& set, int start = 0) const;
    int FindAnyOtherChar(const std::string& set, int start = 0) const;
    /// The text with the first search replaced; unchanged when there is none.
    std::string Str2Str(const std::string& search, const std::string& replacement,
                        bool ignoreCase = false) const;
    bool ContainsStr(const std::string& s, bool ignoreCase = false, int start = 0) const;
    bool ContainsChar(char c, int start = 0) const;
    bool ContainsAnyChar(const std::string& set, int start = 0) const;
    bool ContainsAnyOtherChar(const std::string& set, int start = 0) const;
    ///@}

    /// @name Counting
    ///@{
    /** The number of s (not overlapping, left to right), of c, of characters of set or of
     * characters not in set. */
    int CountStr(const std::string& s, bool ignoreCase = false) const;
    int CountChar(char c) const;
    int CountAnyChar(const std::string& set) const;
    int CountAnyOtherChar(const std::string& set) const;
    ///@}

    /// Byte-wise comparison: negative, 0 or positive; ignoring case compares both upper-cased.
    int Compare(const std::string& s, bool ignoreCase = false) const;
    /// As Compare, over the first length characters.
    int NCompare(const std::string& s, int length, bool ignoreCase = false) const;

    /// Words are runs of non-delimiters; index from 0; empty past the last word.
    std::string SelectWord(int index, const std::string& delimiters) const;
    /// Fields between delimiters: a doubled delimiter leaves an empty field, two different ones in a
    /// row separate once. pastEnd tells that the text ended before the field.
    std::string SelectWordEx(int index, bool& pastEnd, const std::string& delimiters) const;
    /// Fills the list with the fields between separators; a trailing separator adds no empty field.
    int ParseLineFields(TStringList& list, char separator) const;

    /// Polish letters as plain ones.
    std::string NoPl() const;
    /// The smallest byte 1..255 that the text does not hold.
    bool FindCharNotContained(char& c) const;

    /// At least minimum and at most maximum characters: cut from the front, filled in front.
    std::string PadLeft(char fill, int minimum, int maximum) const;
    /// At least minimum and at most maximum characters: cut at the end, filled at the end.
    std::string PadRight(char fill, int minimum, int maximum) const;

    /// True and the value of count decimal digits of chars from start; false and 0 when the range
    /// passes length or a character is not a digit.
    static bool DecodeSubStringToUnsignedInt(unsigned& result, int start, int count, const char* chars,
                                             int length);
    /// Writes value's digits right-aligned and zero-padded into count characters from start; false
    /// (nothing written) when it has more digits.
    static bool EncodeUnsignedIntToSubString(int start, int count, std::string& chars, unsigned value);
    /// The value of count decimal digits of the text from start; raises Exception
    /// "[TxTools::SubStringToUnsignedInt] Zły format analizowanego tekstu" when they are not.
    unsigned SubStringToUnsignedInt(int start, int count) const; ///< throws Exception

    std::string ToOEM() const;   ///< The text in the system's OEM code page (852 on a Polish system).
    std::string FromOEM() const; ///< The text from the OEM code page back to Windows-1250.

    /// Whether a character may stand inside a quoted database literal: not codes 0..15, the
    /// quotes and the backslash; plain ASCII and the Polish letters.
    static bool DBPrintableChar(char c);
    /// The text (cut to maximum when given) as a quoted database literal, in the DBLiterals style.
    std::string ToDBField(int maximum = -1) const;
    /// The trimmed text, or one blank when it is empty.
    std::string ToASEParam() const;

    /// The path made of its parts (at most 260 characters). Paths follow Windows rules here: a
    /// backslash or "/" between folders, "C:" drives.
    static std::string MakePath(const std::string& drive, const std::string& directory,
                                const std::string& name, const std::string& extension);
    std::string Drive() const;             ///< The drive with its colon, or empty.
    std::string Directory() const;         ///< The folder with its trailing separator, or empty.
    std::string FileName() const;          ///< The name without its extension.
    std::string FileExtension() const;     ///< The extension with its dot, or empty.
    bool IsFileMask() const;               ///< The text holds "*" or "?".
    static std::string SystemDirectory();  ///< The system's folder.
    static std::string WindowsDirectory(); ///< The Windows folder (elsewhere, its stand-in).
    static std::string TempDirectory();    ///< The folder for temporary files.
    static std::string CurrentDirectory(); ///< The process's current folder.
    /// Changes the process's current folder; false on failure.
    static bool SetCurrentDirectoryA(const std::string& directory);

    /// Word wrapping to a width in pixels (as a label would show the text when ampersand is set) or
    /// to a number of characters; lines end with CR LF, the last one without.
    std::string AutoBreak(const TMTextMeasure& canvas, int width, int tabSize, bool ampersand) const;
    /// \copydoc AutoBreak
    std::string AutoBreakText(int maximum, int tabSize) const;

private:
    std::string text_;
};

/// True when the object's class (only with includeOwnClass) or one of its ancestors has the name.
VXLUMO_API bool IsNameOfObjectParentClass(const TObject* object, const std::string& className,
                                          bool includeOwnClass);
