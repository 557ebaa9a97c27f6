// The installed pondero.exe as Subiekt starts it for a connection test, with CASPRTC.DLL missing
// from its folder (which has Polish letters) or built for the other architecture (the other
// Windows build's installed library): the program starts, since it loads the library only when
// it needs it, says what is wrong in its own Polish message box (never a loader error box of
// the system), and reports it once the box is answered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Cp1250.h"
#include "platform/Process.h"
#include "platform/System.h"
#include "support/ExpectedReport.h"
#include "support/TempDir.h"
#include "ui/win32/WindowHelpers.h"

namespace fs = std::filesystem;

namespace {

std::string Native(const fs::path& p) {
    auto u8 = p.u8string();
    return cp1250::FromUtf8(std::string(u8.begin(), u8.end()));
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Box {
    HWND window = nullptr;
    std::string caption, text;
};

BOOL CALLBACK FindBox(HWND window, LPARAM found) {
    wchar_t name[16] = {};
    ::GetClassNameW(window, name, 16);
    if (std::wstring(name) != L"#32770" || !::IsWindowVisible(window)) return TRUE;
    reinterpret_cast<Box*>(found)->window = window;
    return FALSE;
}

BOOL CALLBACK ReadStatic(HWND child, LPARAM found) {
    wchar_t name[16] = {};
    ::GetClassNameW(child, name, 16);
    std::string text = win32ui::Text(child);
    if (std::wstring(name) == L"Static" && !text.empty()) reinterpret_cast<Box*>(found)->text = text;
    return TRUE;
}

struct Outcome {
    Box box;
    int exitCode = -1;
    std::string report;
};

// Runs the installed pondero.exe for a connection test in a program folder holding CAScale.exe
// and, when given, this CASPRTC.DLL; answers its message box.
void RunConnectionTest(const fs::path& library, Outcome& outcome) {
    const fs::path bin = VX_INSTALL_BIN;
    for (const char* name : {"pondero.exe", "CAScale.exe"})
        if (!fs::exists(bin / name)) GTEST_SKIP() << (bin / name) << " is not installed (cmake --install)";
    if (!library.empty() && !fs::exists(library))
        GTEST_SKIP() << library << " is not installed (the other Windows build, cmake --install)";
    testing_support::TempDir temp;
    const fs::path program = temp.Path() / u8"Subiekt GT waga Łódź", current = temp.Path() / u8"bieżący";
    fs::create_directory(program);
    fs::create_directory(current);
    for (const char* name : {"pondero.exe", "CAScale.exe"}) fs::copy_file(bin / name, program / name);
    if (!library.empty()) fs::copy_file(library, program / "CASPRTC.DLL");
    WriteBytes(current / "Prog_kom.cfg",
               "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n  <CAS-POLSKA WAGA=\"Waga 1\" "
               "MODEL=\"CL5000\" IP=\"127.0.0.1\" PORT=\"20304\" TIMEOUT=\"500\" "
               "RETRY=\"1\"/>\r\n");
    WriteBytes(current / "ster_uni.xml",
               std::string("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<DANE "
                           "OPERACJA=\"SprawdzeniePołączenia\">\r\n</DANE>\r\n"_pl));

    auto pondero = platform::Process::Start(Native(program / "pondero.exe"), {}, Native(current));
    ASSERT_NE(pondero, nullptr);
    Box& box = outcome.box;
    for (int i = 0; i < 3000 && !box.window && pondero->IsRunning(); ++i) {
        ::EnumWindows(FindBox, reinterpret_cast<LPARAM>(&box));
        if (!box.window) platform::Sleep(20);
    }
    ASSERT_NE(box.window, nullptr) << "no message box; pondero ended with " << pondero->ExitCode();
    box.caption = win32ui::Text(box.window);
    ::EnumChildWindows(box.window, ReadStatic, reinterpret_cast<LPARAM>(&box));
    ::PostMessageW(box.window, WM_COMMAND, IDOK, 0);
    if (!pondero->Wait(60000)) {
        pondero->Kill();
        pondero->Wait(-1);
        FAIL() << "pondero did not end after the message box";
    }
    outcome.exitCode = pondero->ExitCode();
    outcome.report = ReadBytes(current / "Raport.xml");
}

TEST(MissingConnectionLibrary, APolishMessageAndNoConnectionReport) {
    Outcome outcome;
    RunConnectionTest({}, outcome);
    if (HasFatalFailure() || IsSkipped()) return;
    EXPECT_EQ(outcome.box.caption, std::string("Konfiguracja wagi CAS"));
    EXPECT_NE(outcome.box.text.find(std::string("Brak biblioteki komunikacyjnej wagi CASPRTC.DLL"_pl)),
              std::string::npos)
        << outcome.box.text;
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.report, testing_support::ExpectedReport("C", "Brak Komunikacji"));
}

// The other build's CASPRTC.DLL: the system refuses it as a bad executable format, and pondero
// names the library and the pondero.exe of the library's architecture, in the box and the report.
TEST(OtherArchitectureConnectionLibrary, NamesThePonderoToInstallAndReportsIt) {
    Outcome outcome;
    RunConnectionTest(fs::path(VX_OTHER_ARCHITECTURE_BIN) / "CASPRTC.DLL", outcome);
    if (HasFatalFailure() || IsSkipped()) return;
    const bool own64 = sizeof(void*) == 8;
    const std::string own = own64 ? "64" : "32", other = own64 ? "32" : "64";
    // The library's path as the program found it, from its own folder.
    const std::string path = std::string("\\Subiekt GT waga Łódź\\CASPRTC.DLL"_pl);
    const std::string tail = path + " jest " + other + "-bitowa, a ten program pondero.exe jest " + own +
                             std::string("-bitowy i nie może jej załadować. Zainstaluj "_pl) + other +
                             "-bitowy pondero.exe (pakiet win" + other + ") albo " + own +
                             std::string("-bitową bibliotekę CASPRTC.DLL."_pl);
    const std::string& text = outcome.box.text;
    EXPECT_EQ(outcome.box.caption, std::string("Konfiguracja wagi CAS"));
    EXPECT_EQ(text.rfind(std::string("Biblioteka komunikacyjna wagi "_pl), 0), 0u) << text;
    EXPECT_TRUE(text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0)
        << text;
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.report, testing_support::ExpectedReport("C", text));
}

} // namespace
