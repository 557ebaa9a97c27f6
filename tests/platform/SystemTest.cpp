#include <gtest/gtest.h>

#include <thread>

#include "platform/CommandLine.h"
#include "platform/Cp1250.h"
#include "platform/FileNames.h"
#include "platform/Files.h"
#include "platform/Library.h"
#include "platform/Locale.h"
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
