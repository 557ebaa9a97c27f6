/*
 * Tests the text tool TxTools and the class-name check IsNameOfObjectParentClass through tables of
 * rows, each of which runs one call and compares its result with an expected string, number or
 * flag. Rows are grouped by topic into named suites: editing, words, paths, wrapping, database
 * literals, finding and counting, and fields. Polish letters are written with _pl literals and Pl
 * from Cp1250.h. Two tests touch process-wide state and put it back: TxToolsConcatenation sets the
 * static DBLiterals and resets it, and DirectoriesComeFromTheSystem changes the current directory
 * and returns to the one it found.
 */
#include <gtest/gtest.h>

#include <functional>

#include "PlainText.h"
#include "ToolsLocale.h"
#include "base/Exception.h"
#include "base/StringList.h"
#include "base/TxTools.h"
#include "platform/Cp1250.h"
#include "support/TempDir.h"

namespace {

// One operation on a text and its expected result.
struct TextCase {
    const char* name;
    // Wrapped in a function so each row makes its call when the test runs, not when the table is
    // built.
    std::function<std::string()> run;
    std::string expected;
};
std::ostream& operator<<(std::ostream& os, const TextCase& c) {
    return os << c.name;
}
// Shared name generator for all the TxToolsText suites, so a failing row reports the name given in
// the table.
std::string CaseName(const ::testing::TestParamInfo<TextCase>& info) {
    return info.param.name;
}

class TxToolsText : public ::testing::TestWithParam<TextCase> {};
TEST_P(TxToolsText, GivesTheExpectedText) {
    EXPECT_EQ(GetParam().run(), GetParam().expected);
}

// Positions are zero-based, and an insert or replace position past the end, or negative, appends
// instead. Chars2Chars maps character by character only as far as the shorter set goes, so "c" is
// left alone. PadLeft fills to the minimum and cuts from the front beyond the maximum; a maximum
// below the minimum is raised to it, so "123456" with 3 and 1 keeps "456". PadRight cuts from the
// end and treats a negative minimum as zero. Str2Str replaces only the first match. FromHexN
// writes the low digits asked for, at most eight, and none for a negative count.
INSTANTIATE_TEST_SUITE_P(
    Editing, TxToolsText,
    ::testing::Values(
        TextCase{"InsStrInside", [] { return TxTools("abcd").InsStr(1, "XY"); }, "aXYbcd"},
        TextCase{"InsStrOutsideAppends", [] { return TxTools("ab").InsStr(5, "X"); }, "abX"},
        TextCase{"InsCharNegativeAppends", [] { return TxTools("ab").InsChar(-1, 'X'); }, "abX"},
        TextCase{"CharNo2Str", [] { return TxTools("abc").CharNo2Str(1, "XY"); }, "aXYc"},
        TextCase{"CharNo2CharOutsideAppends", [] { return TxTools("abc").CharNo2Char(3, 'X'); }, "abcX"},
        TextCase{"Chars2Str", [] { return TxTools("a;b;c").Chars2Str(';', "--"); }, "a--b--c"},
        TextCase{"AnyChar2Char", [] { return TxTools("a;b,c").AnyChar2Char(";,", ' '); }, "a b c"},
        TextCase{"Chars2CharsUsesTheShorterSet", [] { return TxTools("abcabc").Chars2Chars("abc", "XY"); },
                 "XYcXYc"},
        TextCase{"DelCharsFromClampsTheCount", [] { return TxTools("abcdef").DelCharsFrom(4, 10); }, "abcd"},
        TextCase{"DelCharsFromOutsideKeeps", [] { return TxTools("abc").DelCharsFrom(3, 1); }, "abc"},
        TextCase{"DelCharNo", [] { return TxTools("abc").DelCharNo(0); }, "bc"},
        TextCase{"DelAnyChar", [] { return TxTools("a-b_c").DelAnyChar("-_"); }, "abc"},
        TextCase{"DelAnyOtherChar", [] { return TxTools("12a3-4").DelAnyOtherChar("0123456789"); }, "1234"},
        TextCase{"Str2StrFirstOnlyIgnoringCase",
                 [] { return TxTools(Pl("xĄbyąb"_pl)).Str2Str(Pl("ąB"_pl), "-", true); }, Pl("x-yąb"_pl)},
        TextCase{"Str2StrNotFoundKeeps", [] { return TxTools("abc").Str2Str("x", "y"); }, "abc"},
        TextCase{"NoPl", [] { return TxTools(Pl("Zażółć ĄĘŚŹŻĆŃŁÓ"_pl)).NoPl(); }, "Zazolc AESZZCNLO"},
        TextCase{"PadLeftFills", [] { return TxTools("7").PadLeft('0', 3, 5); }, "007"},
        TextCase{"PadLeftCutsTheFront", [] { return TxTools("123456").PadLeft('0', 3, 4); }, "3456"},
        TextCase{"PadLeftMaximumBelowMinimum", [] { return TxTools("123456").PadLeft('0', 3, 1); }, "456"},
        TextCase{"PadRightCutsTheEnd", [] { return TxTools("123456").PadRight(' ', 2, 4); }, "1234"},
        TextCase{"PadRightFillsNegativeMinimumIsZero", [] { return TxTools("ab").PadRight('.', -3, 5); },
                 "ab"},
        TextCase{"PadRightFills", [] { return TxTools("ab").PadRight('.', 4, 5); }, "ab.."},
        TextCase{"ToASEParamTrims", [] { return TxTools("  a b\t").ToASEParam(); }, "a b"},
        TextCase{"ToASEParamEmptyIsBlank", [] { return TxTools(" \t ").ToASEParam(); }, " "},
        TextCase{"FromHexNUpper", [] { return TxTools::FromHexN(0x1A2Bu, 4, true); }, "1A2B"},
        TextCase{"FromHexNKeepsLowDigits", [] { return TxTools::FromHexN(0x1A2Bu, 2, false); }, "2b"},
        TextCase{"FromHexNAtMostEight", [] { return TxTools::FromHexN(0xABCDEF12u, 12, false); }, "abcdef12"},
        TextCase{"FromHexNNone", [] { return TxTools::FromHexN(5, -1, false); }, ""}),
    CaseName);

// SelectWord counts words separated by runs of delimiters, skipping leading ones. An index past
// the last word, or an empty text, gives an empty string, and no delimiters make the whole text
// one word.
INSTANTIATE_TEST_SUITE_P(
    Words, TxToolsText,
    ::testing::Values(
        TextCase{"SelectWordAfterBlankRun", [] { return TxTools("ab   cd").SelectWord(1, " \t"); }, "cd"},
        TextCase{"SelectWordPastTheLast", [] { return TxTools("ab   cd").SelectWord(2, " \t"); }, ""},
        TextCase{"SelectWordLeadingDelimiters", [] { return TxTools(" \tab cd").SelectWord(0, " \t"); },
                 "ab"},
        TextCase{"SelectWordNoDelimiters", [] { return TxTools("a b").SelectWord(3, ""); }, "a b"},
        TextCase{"SelectWordEmptyText", [] { return TxTools("").SelectWord(0, " "); }, ""}),
    CaseName);

// Drive is the part through the colon, and a path without a colon has none. Directory runs up to
// the last slash or backslash, and FileName is the rest up to the last dot. That dot starts the
// extension only if it comes after the last separator. MakePath adds a colon, a closing backslash
// and a dot where they are missing and keeps those already given. Its result is cut to 260
// characters.
INSTANTIATE_TEST_SUITE_P(
    Paths, TxToolsText,
    ::testing::Values(
        TextCase{"Drive", [] { return TxTools("C:\\dir\\sub\\name.ext").Drive(); }, "C:"},
        TextCase{"Directory", [] { return TxTools("C:\\dir\\sub\\name.ext").Directory(); }, "\\dir\\sub\\"},
        TextCase{"FileName", [] { return TxTools("C:\\dir\\sub\\name.ext").FileName(); }, "name"},
        TextCase{"FileExtension", [] { return TxTools("C:\\dir\\sub\\name.ext").FileExtension(); }, ".ext"},
        TextCase{"ForwardSlashes", [] { return TxTools("dir/sub.d/name").Directory(); }, "dir/sub.d/"},
        TextCase{"DotInFolderIsNoExtension", [] { return TxTools("dir/sub.d/name").FileExtension(); }, ""},
        TextCase{"LastDotStartsExtension", [] { return TxTools("a.tar.gz").FileName(); }, "a.tar"},
        TextCase{"DriveRelativeName", [] { return TxTools("D:name.").FileExtension(); }, "."},
        TextCase{"NoDriveWithoutColon", [] { return TxTools("\\\\srv\\share\\f").Drive(); }, ""},
        TextCase{"MakePathAddsColonSlashDot", [] { return TxTools::MakePath("C", "\\dir", "name", "txt"); },
                 "C:\\dir\\name.txt"},
        TextCase{"MakePathKeepsGivenSeparators", [] { return TxTools::MakePath("C:", "dir/", "n", ".e"); },
                 "C:dir/n.e"},
        TextCase{"MakePathNameOnly", [] { return TxTools::MakePath("", "", "n", ""); }, "n"},
        TextCase{"MakePathAtMost260", [] { return TxTools::MakePath("", std::string(300, 'd'), "n", ""); },
                 std::string(260, 'd')}),
    CaseName);

// AutoBreakText breaks at the last blank that fits the width, or inside a word longer than the
// width, and ends each line with CR LF. A lone LF or CR ends a line, while CR LF is kept once.
// Tabs become the given number of blanks, or vanish for zero, and a zero width still puts one
// character on each line. AutoBreak measures with the given measure. When the last argument is
// false each ampersand is a character; when it is true a single ampersand is not counted and a
// doubled one counts once.
INSTANTIATE_TEST_SUITE_P(
    Wrapping, TxToolsText,
    ::testing::Values(
        TextCase{"BreaksAtLastBlank", [] { return TxTools("aaa bbb ccc").AutoBreakText(7, 0); },
                 "aaa bbb\r\nccc"},
        TextCase{"BreaksLongWordByCharacter", [] { return TxTools("abcdefgh").AutoBreakText(3, 0); },
                 "abc\r\ndef\r\ngh"},
        TextCase{"KeepsCrLfOnce", [] { return TxTools("ab\r\ncd").AutoBreakText(10, 0); }, "ab\r\ncd"},
        TextCase{"LfAloneEndsLine", [] { return TxTools("ab\ncd\r").AutoBreakText(10, 0); }, "ab\r\ncd\r\n"},
        TextCase{"CrCrIsTwoLines", [] { return TxTools("a\r\rb").AutoBreakText(10, 0); }, "a\r\n\r\nb"},
        TextCase{"TabsBecomeBlanks", [] { return TxTools("a\tb").AutoBreakText(10, 2); }, "a  b"},
        TextCase{"TabsVanishWithZeroSize", [] { return TxTools("a\tb").AutoBreakText(10, 0); }, "ab"},
        TextCase{"ZeroWidthKeepsOneCharacterPerLine", [] { return TxTools("abc").AutoBreakText(0, 0); },
                 "a\r\nb\r\nc"},
        TextCase{"PixelsWithoutAmpersands",
                 [] { return TxTools("&a&b&c").AutoBreak(TMFixedWidthMeasure(2), 6, 0, false); },
                 "&a&\r\nb&c"},
        TextCase{"PixelsAsLabelShowsIt",
                 [] { return TxTools("&a&b&c").AutoBreak(TMFixedWidthMeasure(2), 6, 0, true); }, "&a&b&c"},
        TextCase{"DoubledAmpersandCountsOnce",
                 [] { return TxTools("a&&b c").AutoBreak(TMFixedWidthMeasure(1), 3, 0, true); },
                 "a&&b\r\nc"}),
    CaseName);

// ToDBField quotes the text. Inside it a quote is doubled, a backslash is doubled, and CR and LF
// become \x0D and \x0A. The maximum cuts the text before quoting, so "it's" cut to 3 gives 'it'''
// and a maximum of 0 gives an empty literal; −1 keeps the whole text.
INSTANTIATE_TEST_SUITE_P(
    DBField, TxToolsText,
    ::testing::Values(TextCase{"EscapesQuoteAndLineBreak", [] { return TxTools("it's\r\nok").ToDBField(-1); },
                               "'it''s\\x0D\\x0Aok'"},
                      TextCase{"EscapesBackslash", [] { return TxTools("a\\b").ToDBField(-1); }, "'a\\\\b'"},
                      TextCase{"CutsBeforeQuoting", [] { return TxTools("it's").ToDBField(3); }, "'it'''"},
                      TextCase{"ZeroMaximumGivesEmpty", [] { return TxTools("abc").ToDBField(0); }, "''"}),
    CaseName);

// The concatenation style is class-wide: set it only for the test that needs it.
class TxToolsConcatenation : public ::testing::Test {
protected:
    // TearDown puts back 0, the style that the DBField rows above expect.
    void SetUp() override { TxTools::DBLiterals = 1; }
    void TearDown() override { TxTools::DBLiterals = 0; }
};

// With DBLiterals at 1, each run of printable characters is quoted and each other character is
// written as char(code), the parts joined by " + ". A quote becomes char(39) here instead of being
// doubled. A text made of one such character has no quotes at all, and an empty text is still an
// empty literal.
TEST_F(TxToolsConcatenation, WritesUnprintableCharactersAsCharCodes) {
    EXPECT_EQ(TxTools("ab'c\xB9\x80").ToDBField(-1), "'ab' + char(39) + 'c\xB9' + char(128)");
    EXPECT_EQ(TxTools("\n").ToDBField(-1), "char(10)");
    EXPECT_EQ(TxTools("").ToDBField(-1), "''");
}

// Of bytes 16 to 127 only the double quote, the quote and the backslash are refused. Every byte
// below 16 is refused, and exactly 18 bytes from 128 up are accepted.
TEST(TxTools, DBPrintableCharFollowsTheTable) {
    std::string refused;
    for (int b = 16; b < 128; ++b)
        if (!TxTools::DBPrintableChar(static_cast<char>(b))) refused += char(b);
    EXPECT_EQ(refused, "\"'\\");
    for (int b = 0; b < 16; ++b) EXPECT_FALSE(TxTools::DBPrintableChar(static_cast<char>(b)));
    int polish = 0;
    for (int b = 128; b < 256; ++b) polish += TxTools::DBPrintableChar(static_cast<char>(b));
    EXPECT_EQ(polish, 18);
    EXPECT_TRUE(TxTools::DBPrintableChar('\xB3'));  // ł
    EXPECT_FALSE(TxTools::DBPrintableChar('\xA0')); // no-break space
}

struct CountCase {
    const char* name;
    std::function<int()> run;
    int expected;
};
std::ostream& operator<<(std::ostream& os, const CountCase& c) {
    return os << c.name;
}

// Numbers and flags share one table; flags are turned into 0 or 1.
class TxToolsNumber : public ::testing::TestWithParam<CountCase> {};
TEST_P(TxToolsNumber, GivesTheExpectedNumber) {
    EXPECT_EQ(GetParam().run(), GetParam().expected);
}

// FindStr searches from the given start and gives −1 when nothing matches or the start is past the
// end. Ignoring case covers Polish letters. CountStr counts matches that do not overlap and gives
// 0 for an empty pattern. Compare goes byte by byte on unsigned values, so "a" sorts before 0xB9
// and "B" before "a". NCompare looks only at the first n characters.
INSTANTIATE_TEST_SUITE_P(
    FindAndCount, TxToolsNumber,
    ::testing::Values(
        CountCase{"FindStrFromStart", [] { return TxTools("abcabc").FindStr("bc", false, 2); }, 4},
        CountCase{"FindStrStartPastEnd", [] { return TxTools("abc").FindStr("c", false, 9); }, -1},
        CountCase{"FindStrIgnoringPolishCase",
                  [] { return TxTools(Pl("xŁÓDŹ"_pl)).FindStr(Pl("łódź"_pl), true); }, 1},
        CountCase{"FindStrCaseMatters", [] { return TxTools("ABC").FindStr("b"); }, -1},
        CountCase{"FindChar", [] { return TxTools("a;b;c").FindChar(';', 2); }, 3},
        CountCase{"FindAnyChar", [] { return TxTools("abc,d").FindAnyChar(";,"); }, 3},
        CountCase{"FindAnyOtherChar", [] { return TxTools("   x").FindAnyOtherChar(" "); }, 3},
        CountCase{"FindAnyOtherCharNone", [] { return TxTools("   ").FindAnyOtherChar(" "); }, -1},
        CountCase{"CountStrNonOverlapping", [] { return TxTools("aaaa").CountStr("aa"); }, 2},
        CountCase{"CountStrIgnoringCase", [] { return TxTools("aAbA").CountStr("a", true); }, 3},
        CountCase{"CountStrEmptyIsZero", [] { return TxTools("abc").CountStr(""); }, 0},
        CountCase{"CountChar", [] { return TxTools("a;b;;").CountChar(';'); }, 3},
        CountCase{"CountAnyChar", [] { return TxTools("a;b,c").CountAnyChar(";,"); }, 2},
        CountCase{"CountAnyOtherChar", [] { return TxTools("a;b,c").CountAnyOtherChar(";,"); }, 3},
        CountCase{"CompareIsByteWise", [] { return TxTools("a").Compare("\xB9") < 0; }, 1},
        CountCase{"CompareIgnoringPolishCase",
                  [] { return TxTools(Pl("żółw"_pl)).Compare(Pl("ŻÓŁW"_pl), true); }, 0},
        CountCase{"CompareCaseMatters", [] { return TxTools("B").Compare("a") < 0; }, 1},
        CountCase{"NCompareFirstCharacters", [] { return TxTools("abcX").NCompare("abcY", 3); }, 0},
        CountCase{"NCompareSeesDifference", [] { return TxTools("abcX").NCompare("abcY", 4) < 0; }, 1},
        CountCase{"ContainsStr", [] { return int(TxTools("abc").ContainsStr("BC", true)); }, 1},
        CountCase{"ContainsAnyOtherChar",
                  [] { return int(TxTools("123").ContainsAnyOtherChar("0123456789")); }, 0},
        CountCase{"IsFileMask", [] { return int(TxTools("C:\\a?.txt").IsFileMask()); }, 1}),
    [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

// pastEnd is the value SelectWordEx must leave in its flag.
struct FieldCase {
    const char* name;
    const char* text;
    int index;
    const char* delimiters;
    const char* expected;
    bool pastEnd;
};
std::ostream& operator<<(std::ostream& os, const FieldCase& c) {
    return os << c.name;
}

class TxToolsSelectWordEx : public ::testing::TestWithParam<FieldCase> {};

TEST_P(TxToolsSelectWordEx, SelectsTheField) {
    const FieldCase& c = GetParam();
    // Starting from the opposite value makes a call that never writes the flag fail.
    bool pastEnd = !c.pastEnd; // the flag is reset on entry
    EXPECT_EQ(TxTools(c.text).SelectWordEx(c.index, pastEnd, c.delimiters), c.expected);
    EXPECT_EQ(pastEnd, c.pastEnd);
}

// Unlike SelectWord, a repeated delimiter leaves an empty field between, and a leading or trailing
// one leaves an empty first or last field. A run of different delimiters still separates only
// once. The flag is set only when the index lies past the last field.
INSTANTIATE_TEST_SUITE_P(
    Fields, TxToolsSelectWordEx,
    ::testing::Values(FieldCase{"DoubledDelimiterLeavesEmptyField", "a;;b", 1, ";", "", false},
                      FieldCase{"FieldAfterEmptyOne", "a;;b", 2, ";", "b", false},
                      FieldCase{"DifferentDelimitersSeparateOnce", "a; b", 1, "; ", "b", false},
                      FieldCase{"LeadingDelimiterEndsEmptyField", ";a", 0, ";", "", false},
                      FieldCase{"FieldAfterLeadingDelimiter", ";a", 1, ";", "a", false},
                      FieldCase{"TrailingDelimiterLeavesEmptyLast", "a;", 1, ";", "", false},
                      FieldCase{"PastTheEnd", "a;b", 2, ";", "", true},
                      FieldCase{"EmptyText", "", 1, ";", "", true},
                      FieldCase{"NoDelimitersWholeText", "a;b", 0, "", "a;b", false}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

// ParseLineFields returns the number of fields and replaces the list's former lines with them.
// Empty fields inside are kept, but a trailing delimiter adds none, so ";" gives one field and an
// empty text gives none and leaves the list empty.
TEST(TxTools, ParseLineFieldsKeepsEmptyFieldsButNoTrailingOne) {
    TStringList list;
    EXPECT_EQ(TxTools("a;;b").ParseLineFields(list, ';'), 3);
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(TxTools("a;b;").ParseLineFields(list, ';'), 2);
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(TxTools(";").ParseLineFields(list, ';'), 1);
    EXPECT_EQ(TxTools("").ParseLineFields(list, ';'), 0);
    EXPECT_TRUE(list.Empty());
}

// ToHexN reads exactly the asked number of digits, at most eight. On a bad digit or a text too
// short it returns 0 and clears ok. It never sets ok, so a cleared flag stays cleared, and asking
// for no digits gives 0 with ok kept. Char2Hex clears ok the same way, and Hex2Char writes
// lowercase when its flag is false.
TEST(TxTools, HexDigitsClearTheFlagOnBadInput) {
    bool ok = true;
    EXPECT_EQ(TxTools("1a2F").ToHexN(4, ok), 0x1A2Fu);
    EXPECT_TRUE(ok);
    EXPECT_EQ(TxTools("FFFFFFFFFF").ToHexN(10, ok), 0xFFFFFFFFu); // at most eight digits
    EXPECT_EQ(TxTools("12G4").ToHexN(4, ok), 0u);
    EXPECT_FALSE(ok);
    EXPECT_EQ(TxTools("12").ToHexN(2, ok), 0u); // a cleared flag stays cleared
    ok = true;
    EXPECT_EQ(TxTools("12").ToHexN(3, ok), 0u); // shorter than asked
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_EQ(TxTools("12").ToHexN(0, ok), 0u);
    EXPECT_TRUE(ok);
    EXPECT_EQ(TxTools::Char2Hex('z', ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(TxTools::Hex2Char(0x1B, false), 'b');
}

// The smallest byte from 1 upward that the text lacks comes back through c. Byte 0 is never
// offered, so a text holding every byte from 1 to 255 gives false.
TEST(TxTools, FindCharNotContainedGivesTheSmallestFreeByte) {
    char c = 0;
    EXPECT_TRUE(TxTools("").FindCharNotContained(c));
    EXPECT_EQ(c, '\x01');
    EXPECT_TRUE(TxTools("\x01\x02\x04").FindCharNotContained(c));
    EXPECT_EQ(c, '\x03');
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_FALSE(TxTools(all).FindCharNotContained(c));
}

// DecodeSubStringToUnsignedInt reads count decimal digits from start within a buffer of the given
// length. It refuses a range past the end, a negative start, a non-digit, or a value above
// 4294967295; for a range past the end it also sets the value to 0. EncodeUnsignedIntToSubString
// writes the number zero-padded to the width. It refuses a number wider than the width or a range
// past the end, and leaves the buffer unchanged when it does.
TEST(TxTools, FixedWidthNumbersInsideATextRejectBadRangesAndOverflow) {
    unsigned v = 7;
    EXPECT_TRUE(TxTools::DecodeSubStringToUnsignedInt(v, 2, 3, "ab0123", 6));
    EXPECT_EQ(v, 12u);
    EXPECT_FALSE(TxTools::DecodeSubStringToUnsignedInt(v, 4, 3, "ab0123", 6));
    EXPECT_EQ(v, 0u);
    EXPECT_FALSE(TxTools::DecodeSubStringToUnsignedInt(v, 0, 3, "1x3", 3));
    EXPECT_FALSE(TxTools::DecodeSubStringToUnsignedInt(v, -1, 1, "1", 1));
    EXPECT_TRUE(TxTools::DecodeSubStringToUnsignedInt(v, 0, 10, "4294967295", 10));
    EXPECT_EQ(v, 4294967295u);
    EXPECT_FALSE(TxTools::DecodeSubStringToUnsignedInt(v, 0, 10, "4294967296", 10));

    std::string buffer = "..........";
    EXPECT_TRUE(TxTools::EncodeUnsignedIntToSubString(2, 4, buffer, 42));
    EXPECT_EQ(buffer, "..0042....");
    EXPECT_FALSE(TxTools::EncodeUnsignedIntToSubString(0, 2, buffer, 123));
    EXPECT_FALSE(TxTools::EncodeUnsignedIntToSubString(8, 4, buffer, 1)); // past the end
    EXPECT_EQ(buffer, "..0042....");

    EXPECT_EQ(TxTools("PLU000123").SubStringToUnsignedInt(3, 6), 123u);
    try {
        // A text too short for the asked range throws an Exception instead of returning a flag.
        TxTools("PLU").SubStringToUnsignedInt(3, 6);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "[TxTools::SubStringToUnsignedInt] Zły format analizowanego tekstu"_pl);
    }
}

TEST(TxTools, OemConversionKeepsPlainTextAndRoundTrips) {
    // Plain ASCII passes unchanged both ways; the Polish round trip is checked only off Windows.
    EXPECT_EQ(TxTools("abc 123").ToOEM(), "abc 123");
    EXPECT_EQ(TxTools("abc 123").FromOEM(), "abc 123");
#ifndef _WIN32
    EXPECT_EQ(TxTools(Pl("ą"_pl)).ToOEM(), "\xA5"); // code page 852
    EXPECT_EQ(TxTools(TxTools(Pl("Łódź"_pl)).ToOEM()).FromOEM(), "Łódź"_pl);
#endif
}

// The current directory belongs to the whole process, so the test returns to the one it found. It
// then checks that a failed change leaves the directory where it was.
TEST(TxTools, DirectoriesComeFromTheSystem) {
    EXPECT_FALSE(TxTools::TempDirectory().empty());
    EXPECT_FALSE(TxTools::SystemDirectory().empty());
    EXPECT_FALSE(TxTools::WindowsDirectory().empty());
    const std::string before = TxTools::CurrentDirectory();
    testing_support::TempDir dir;
    ASSERT_TRUE(TxTools::SetCurrentDirectoryA(dir.Cp1250()));
    const std::string inside = TxTools::CurrentDirectory();
    EXPECT_TRUE(TxTools::SetCurrentDirectoryA(before));
    EXPECT_NE(inside, before);
    EXPECT_FALSE(TxTools::SetCurrentDirectoryA(dir.File("no such folder")));
    EXPECT_EQ(TxTools::CurrentDirectory(), before);
}

// A class one step below EAbort, so membership can be seen to reach a parent class.
class EDerivedAbort : public EAbort {
    VX_CLASS(EDerivedAbort, EAbort)
public:
    using EAbort::EAbort;
};

struct ClassCase {
    const char* name;
    std::function<bool()> run;
    bool expected;
};
std::ostream& operator<<(std::ostream& os, const ClassCase& c) {
    return os << c.name;
}

class IsNameOfObjectParentClassTest : public ::testing::TestWithParam<ClassCase> {};
TEST_P(IsNameOfObjectParentClassTest, TellsMembership) {
    EXPECT_EQ(GetParam().run(), GetParam().expected);
}

// With the flag true the object's own class counts: EAbort matches "EAbort". With it false the own
// class does not count, but a derived class and any ancestor still match. Names are compared
// case-sensitively, a sibling class does not match, and a null object gives false.
INSTANTIATE_TEST_SUITE_P(
    Classes, IsNameOfObjectParentClassTest,
    ::testing::Values(ClassCase{"OwnClassWithFlag",
                                [] {
                                    EAbort e;
                                    return IsNameOfObjectParentClass(&e, "EAbort", true);
                                },
                                true},
                      ClassCase{"OwnClassWithoutFlag",
                                [] {
                                    EAbort e;
                                    return IsNameOfObjectParentClass(&e, "EAbort", false);
                                },
                                false},
                      ClassCase{"DerivedWithoutFlag",
                                [] {
                                    EDerivedAbort e;
                                    return IsNameOfObjectParentClass(&e, "EAbort", false);
                                },
                                true},
                      ClassCase{"Ancestor",
                                [] {
                                    EAbort e;
                                    return IsNameOfObjectParentClass(&e, "Exception", false);
                                },
                                true},
                      ClassCase{"Sibling",
                                [] {
                                    EConvertError e;
                                    return IsNameOfObjectParentClass(&e, "EAbort", true);
                                },
                                false},
                      ClassCase{"CaseSensitive",
                                [] {
                                    EAbort e;
                                    return IsNameOfObjectParentClass(&e, "eabort", true);
                                },
                                false},
                      ClassCase{"Null", [] { return IsNameOfObjectParentClass(nullptr, "TObject", true); },
                                false}),
    [](const ::testing::TestParamInfo<ClassCase>& info) { return std::string(info.param.name); });

} // namespace
