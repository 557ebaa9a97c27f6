// The installed pondero.exe as Subiekt starts it for a connection test, with CASPRTC.DLL missing
// from its folder (which has Polish letters): the program starts, since it loads the library
// only when it needs it, says what is missing in its own Polish message box (never a loader
// error box of the system), and reports no connection once the box is answered.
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

TEST(MissingConnectionLibrary, APolishMessageAndNoConnectionReport) {
    const fs::path bin = VX_INSTALL_BIN;
    for (const char* name : {"pondero.exe", "CAScale.exe"})
        if (!fs::exists(bin / name)) GTEST_SKIP() << (bin / name) << " is not installed (cmake --install)";
    testing_support::TempDir temp;
    const fs::path program = temp.Path() / u8"Subiekt GT waga Łódź", current = temp.Path() / u8"bieżący";
    fs::create_directory(program);
    fs::create_directory(current);
    for (const char* name : {"pondero.exe", "CAScale.exe"}) fs::copy_file(bin / name, program / name);
    WriteBytes(current / "Prog_kom.cfg",
               "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n  <CAS-POLSKA WAGA=\"Waga 1\" "
               "MODEL=\"CL5000\" IP=\"127.0.0.1\" PORT=\"20304\" TIMEOUT=\"500\" "
               "RETRY=\"1\"/>\r\n");
    WriteBytes(current / "ster_uni.xml",
               std::string("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<DANE "
                           "OPERACJA=\"SprawdzeniePołączenia\">\r\n</DANE>\r\n"_pl));

    auto pondero = platform::Process::Start(Native(program / "pondero.exe"), {}, Native(current));
    ASSERT_NE(pondero, nullptr);
    Box box;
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

    EXPECT_EQ(box.caption, std::string("Konfiguracja wagi CAS"));
    EXPECT_NE(box.text.find(std::string("Brak biblioteki komunikacyjnej wagi CASPRTC.DLL"_pl)),
              std::string::npos)
        << box.text;
    EXPECT_EQ(pondero->ExitCode(), 0);
    EXPECT_EQ(ReadBytes(current / "Raport.xml"), testing_support::ExpectedReport("C", "Brak Komunikacji"));
}

} // namespace
