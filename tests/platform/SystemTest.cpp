#include <gtest/gtest.h>

#include <locale.h>

#include <cerrno>
#include <thread>

#include "platform/CommandLine.h"
#include "platform/Cp1250.h"
#include "platform/FileNames.h"
#include "platform/Files.h"
#include "platform/Library.h"
#include "platform/Locale.h"
#include "platform/MessageInserts.h"
#include "platform/System.h"
#include "support/TempDir.h"

namespace {
using namespace platform;

TEST(System, LastErrorAndItsSystemText) {
    EXPECT_EQ(
        OpenFile(testing_support::TempDir().File("nie-ma"), FileAccess::Read, FileDisposition::OpenExisting),
        kInvalidFile);
    std::uint32_t code = LastError();
    EXPECT_NE(code, 0u);
    EXPECT_FALSE(SystemErrorMessage(code).empty());
    SetLastError(5);
    EXPECT_EQ(LastError(), 5u);
}

// A raw insert of a system text: "%" and a digit.
bool HasRawInsert(const std::string& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '%' && text[i + 1] >= '0' && text[i + 1] <= '9') return true;
    return false;
}

TEST(System, MessageInsertsAreFilledOrRemovedWithTheirBlank) {
    struct Row {
        std::string_view text, subject, expected;
    };
    const Row rows[] = {
        {"Zły format EXE dla %1."_pl, "C:\\Sklep\\CASPRTC.DLL",
         "Zły format EXE dla C:\\Sklep\\CASPRTC.DLL."_pl},
        {"Zły format EXE dla %1."_pl, "", "Zły format EXE dla."_pl},
        {"%1 nie jest prawidłową aplikacją systemu Win32."_pl, "",
         "nie jest prawidłową aplikacją systemu Win32."_pl},
        {"%1 nie jest prawidłową aplikacją systemu Win32."_pl, "a.dll",
         "a.dll nie jest prawidłową aplikacją systemu Win32."_pl},
        {"Włóż dysk %2 do stacji %1 teraz."_pl, "", "Włóż dysk do stacji teraz."_pl},
        {"Włóż dysk %2 do stacji %1 teraz."_pl, "X", "Włóż dysk X do stacji X teraz."_pl},
        {"Plik %1!s! i %12.", "", "Plik i."},
        {"Plik '%1'.", "", "Plik ''."},
        {"100% gotowe, 50%", "x", "100% gotowe, 50%"},
        {"%1", "", ""},
        {"Bez wstawek.", "x", "Bez wstawek."},
        {"Nazwa %1.", "%1 i %2", "Nazwa %1 i %2."}, // the subject is not read for inserts
    };
    for (const Row& r : rows) EXPECT_EQ(FillMessageInserts(r.text, r.subject), r.expected) << r.text;
}

// Every system text, with the name of what the failed call was about and without one: no raw
// insert in any. Under wine as a Polish Windows this goes through the texts that carry inserts
// (193, a library of the wrong format, among them).
TEST(System, SystemTextsNeverShowARawInsert) {
    for (std::uint32_t code = 0; code < 1400; ++code) {
        EXPECT_FALSE(HasRawInsert(SystemErrorMessage(code))) << code << ": " << SystemErrorMessage(code);
        EXPECT_FALSE(HasRawInsert(SystemErrorMessage(code, "plik.dll"))) << code;
    }
#ifdef _WIN32
    const std::string badFormat = SystemErrorMessage(193, "C:\\Sklep\\CASPRTC.DLL");
    EXPECT_NE(badFormat.find("C:\\Sklep\\CASPRTC.DLL"), std::string::npos) << badFormat;
    EXPECT_EQ(SystemErrorMessage(193).find("CASPRTC"), std::string::npos);
#endif
}

#ifndef _WIN32
// A shop reads the system's part of an error in Polish here too, in the library's code page.
TEST(System, SystemTextsArePolishWhereThePolishLocaleIsThere) {
    locale_t polish = ::newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, "pl_PL.UTF-8", locale_t{});
    if (!polish) GTEST_SKIP() << "no pl_PL.UTF-8 locale";
    ::freelocale(polish);
    EXPECT_EQ(SystemErrorMessage(ENOENT), "Nie ma takiego pliku ani katalogu");
    EXPECT_EQ(SystemErrorMessage(EACCES), "Brak dost\xEApu"); // "ę" in Windows-1250
}
#endif

// What the library and the bridge ask of the platform instead of testing for Windows themselves.
TEST(System, LibraryNameAndSystemFamily) {
#ifdef _WIN32
    EXPECT_EQ(LibraryFileName("CASPRTC"), "CASPRTC.DLL");
    EXPECT_TRUE(IsWindowsNt());
#else
    EXPECT_EQ(LibraryFileName("CASPRTC"), "libcasprtc.so");
    EXPECT_FALSE(IsWindowsNt());
#endif
}

TEST(System, FoldersExist) {
    EXPECT_TRUE(DirectoryExists(CurrentDirectory()));
    EXPECT_TRUE(DirectoryExists(TempDirectory()));
    EXPECT_TRUE(DirectoryExists(SystemDirectory()));
    EXPECT_TRUE(DirectoryExists(WindowsDirectory()));
    std::string exe = ExecutableDirectory();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.back(), PathSeparator() == '\\' ? '\\' : '/');
    EXPECT_TRUE(DirectoryExists(exe));
}

TEST(System, SetCurrentDirectoryChangesAndFails) {
    testing_support::TempDir dir;
    std::string old = CurrentDirectory();
    ASSERT_TRUE(SetCurrentDirectory(dir.Cp1250()));
    EXPECT_TRUE(FileExists(JoinPath(CurrentDirectory(), "x")) == false);
    EXPECT_FALSE(SetCurrentDirectory(dir.File("nie-ma")));
    ASSERT_TRUE(SetCurrentDirectory(old));
}

TEST(System, LocalTimeIsPlausibleAndThreadIdsDiffer) {
    LocalDateTime now = LocalNow();
    EXPECT_GE(now.Year, 2000);
    EXPECT_TRUE(now.Month >= 1 && now.Month <= 12);
    EXPECT_TRUE(now.Millisecond >= 0 && now.Millisecond <= 999);
    std::uint32_t mine = CurrentThreadId(), other = 0;
    std::thread([&] { other = CurrentThreadId(); }).join();
    EXPECT_NE(mine, other);
}

TEST(System, OemConversionKeepsPlainText) {
    EXPECT_EQ(AnsiToOem("Abc 123;"), "Abc 123;");
    EXPECT_EQ(OemToAnsi("Abc 123;"), "Abc 123;");
}

// On Windows the OEM code page is the user's: the Windows tests run wine as a Polish Windows, so
// it is code page 852 there as it is here.
TEST(System, OemConversionOfPolishLetters) {
    std::string ansi = "\xA5\xB9\xA3\xB3\x8C\x9C"; // Ą ą Ł ł Ś ś
    std::string oem = AnsiToOem(ansi);
    EXPECT_EQ(oem, "\xA4\xA5\x9D\x88\x97\x98");
    EXPECT_EQ(OemToAnsi(oem), ansi);
}

TEST(System, FullPathTakesRelativePathsFromTheCurrentFolder) {
    testing_support::TempDir dir;
    std::string saved = CurrentDirectory();
    ASSERT_TRUE(SetCurrentDirectory(dir.Cp1250()));
    std::string here = CurrentDirectory();
    std::string relative = FullPath("wymiana \xBF\xF3\xB3\xE6"); // "wymiana żółć", need not exist
    std::string absolute = FullPath(here);
    ASSERT_TRUE(SetCurrentDirectory(saved));
    EXPECT_EQ(relative, JoinPath(here, "wymiana \xBF\xF3\xB3\xE6"));
    EXPECT_EQ(absolute, here);
}

#ifndef _WIN32
// Windows reads the arguments from the system as Unicode; POSIX converts what it is given.
TEST(System, CommandLineArgumentsBecomeWindows1250) {
    std::string program = "skxhost", polish = "/tmp/Łódź", notUtf8 = "\xB3";
    char* argv[] = {program.data(), polish.data(), notUtf8.data()};
    EXPECT_EQ(CommandLineArguments(3, argv),
              (std::vector<std::string>{"skxhost", std::string("/tmp/Łódź"_pl), "\xB3"}));
}
#endif

TEST(Locale, ScopedSettingsAreRestored) {
    LocaleSettings us;
    us.DecimalSeparator = '.';
    us.ShortDateFormat = "M/d/yyyy";
    char before = Locale().DecimalSeparator;
    {
        ScopedLocale scoped(us);
        EXPECT_EQ(Locale().DecimalSeparator, '.');
    }
    EXPECT_EQ(Locale().DecimalSeparator, before);
}

} // namespace
