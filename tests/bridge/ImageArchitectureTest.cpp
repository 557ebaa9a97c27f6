// The architecture of a library file read from its header, and what pondero says and reports
// when its connection library is built for the other architecture.
#include "bridge/ImageArchitecture.h"

#include <gtest/gtest.h>

#include "Fakes.h"
#include "bridge/CasPrtc.h"
#include "bridge/FrmSubiekt.h"
#include "platform/Cp1250.h"
#include "platform/Locale.h"
#include "support/ExpectedReport.h"
#include "support/TempDir.h"

namespace {

using bridge::ImageArchitecture;

void Put(std::string& bytes, std::size_t at, std::uint32_t value, std::size_t width) {
    if (bytes.size() < at + width) bytes.resize(at + width, '\0');
    for (std::size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// A PE header: the DOS stub's "MZ", the offset of "PE\0\0" at 0x3C, the machine word after it.
std::string Pe(std::uint32_t peOffset, std::uint32_t machine, std::size_t size = 0x100) {
    std::string bytes(size, '\0');
    bytes[0] = 'M', bytes[1] = 'Z';
    Put(bytes, 0x3C, peOffset, 4);
    // Compared as a remainder, so that an offset near 4 GiB cannot wrap a 32-bit size_t.
    if (size >= 6 && peOffset <= size - 6) {
        bytes.replace(peOffset, 4, std::string("PE\0\0", 4));
        Put(bytes, peOffset + 4, machine, 2);
    }
    return bytes;
}

// An ELF header: class (1 or 2), byte order (1 little-endian), machine word at 18.
std::string Elf(char elfClass, char byteOrder, std::uint32_t machine) {
    std::string bytes(64, '\0');
    bytes.replace(0, 4,
                  "\x7F"
                  "ELF");
    bytes[4] = elfClass, bytes[5] = byteOrder, bytes[6] = 1;
    Put(bytes, 16, 3, 2); // a shared object
    Put(bytes, 18, machine, 2);
    Put(bytes, 20, 1, 4);
    return bytes;
}

struct HeaderCase {
    const char* Name;
    std::string Bytes;
    ImageArchitecture Expected;
};
void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << c.Name;
}

class Headers : public testing::TestWithParam<HeaderCase> {};

TEST_P(Headers, GiveTheirArchitecture) {
    EXPECT_EQ(bridge::ReadImageArchitecture(GetParam().Bytes), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, Headers,
    testing::Values(
        HeaderCase{"Pe32", Pe(0x80, 0x014C), ImageArchitecture::X86},
        HeaderCase{"Pe64", Pe(0x80, 0x8664), ImageArchitecture::X64},
        HeaderCase{"PeArm64", Pe(0x80, 0xAA64), ImageArchitecture::Unknown},
        HeaderCase{"PeSignatureAtTheVeryEnd", Pe(0xFA, 0x8664), ImageArchitecture::X64},
        HeaderCase{"PeMachineCutOff", Pe(0xFA, 0x8664).substr(0, 0xFF), ImageArchitecture::Unknown},
        HeaderCase{"PeOffsetPastTheEnd", Pe(0x100, 0x8664), ImageArchitecture::Unknown},
        HeaderCase{"PeOffsetHuge", Pe(0xFFFFFFFF, 0x8664), ImageArchitecture::Unknown},
        HeaderCase{"MzWithoutPe", std::string("MZ") + std::string(0x80, 'x'), ImageArchitecture::Unknown},
        HeaderCase{"MzShorterThanItsHeader", "MZ\x90", ImageArchitecture::Unknown},
        HeaderCase{"Elf32", Elf(1, 1, 3), ImageArchitecture::X86},
        HeaderCase{"Elf64", Elf(2, 1, 62), ImageArchitecture::X64},
        HeaderCase{"Elf64ClassWithI386Machine", Elf(2, 1, 3), ImageArchitecture::Unknown},
        HeaderCase{"ElfBigEndian", Elf(2, 2, 62), ImageArchitecture::Unknown},
        HeaderCase{"ElfCutOff", Elf(1, 1, 3).substr(0, 19), ImageArchitecture::Unknown},
        HeaderCase{"Empty", "", ImageArchitecture::Unknown},
        HeaderCase{"Text", "not a library at all", ImageArchitecture::Unknown}),
    [](const auto& info) { return std::string(info.param.Name); });

// The header of a library of the other architecture than this program's, which the system
// refuses to load as a bad executable format.
std::string OtherArchitectureHeader() {
#ifdef _WIN32
    return Pe(0x80, bridge::ThisProgramArchitecture() == ImageArchitecture::X64 ? 0x014C : 0x8664, 0x400);
#else
    return bridge::ThisProgramArchitecture() == ImageArchitecture::X64 ? Elf(1, 1, 3) : Elf(2, 1, 62);
#endif
}

class OtherArchitectureLibrary : public testing::Test {
protected:
    testing_support::TempDir current, program;
    fakes::FakeView view;
    fakes::FakeErrors errors;
    fakes::FakeRunner runner;
    platform::ScopedLocale locale{platform::LocaleSettings{}};
    bridge::CasPrtcLibrary library{program.Cp1250()};

    void RunConnectionTest() {
        current.Write("Prog_kom.cfg", "<CAS-POLSKA MODEL=\"CL5000\" IP=\"127.0.0.1\" PORT=\"20304\"/>\r\n");
        current.Write("ster_uni.xml", std::string("<DANE OPERACJA=\"SprawdzeniePołączenia\"></DANE>"_pl));
        bridge::TFrmSubiekt form(view, errors, runner, library, {current.Cp1250(), program.Cp1250()});
        form.ConnectionSleep = [](std::uint32_t) {};
        form.TimerTick();
        EXPECT_TRUE(view.Closed);
        EXPECT_FALSE(form.ConnectionTested());
    }
};

TEST_F(OtherArchitectureLibrary, IsNamedWithThePonderoToInstallAndReported) {
#ifdef _WIN32
    GTEST_SKIP() << "on Windows the other build's real CASPRTC.DLL is used (win32-ui tests)";
#endif
    program.Write(bridge::CasPrtcFileName(), OtherArchitectureHeader());
    RunConnectionTest();
    const bool own64 = bridge::ThisProgramArchitecture() == ImageArchitecture::X64;
    const std::string other = own64 ? "32" : "64", own = own64 ? "64" : "32";
    const std::string message = std::string("Biblioteka komunikacyjna wagi "_pl) +
                                program.File(bridge::CasPrtcFileName()) + " jest " + other +
                                "-bitowa, a ten program pondero.exe jest " + own +
                                std::string("-bitowy i nie może jej załadować. Zainstaluj "_pl) + other +
                                "-bitowy pondero.exe (pakiet win" + other + ") albo " + own +
                                std::string("-bitową bibliotekę CASPRTC.DLL."_pl);
    EXPECT_EQ(view.Shown, std::vector<std::string>{"!" + message});
    EXPECT_EQ(current.Read("Raport.xml"), testing_support::ExpectedReport("C", message));
}

TEST_F(OtherArchitectureLibrary, ADamagedLibraryKeepsTheGeneralMessage) {
    // Not a library at all: no architecture to name, and the report says only "no connection".
    program.Write(bridge::CasPrtcFileName(), "MZ" + std::string(0x200, '\x01'));
    RunConnectionTest();
    ASSERT_EQ(view.Shown.size(), 1u);
    const std::string path = program.File(bridge::CasPrtcFileName());
    const std::string prefix =
        std::string("!Nie można załadować biblioteki komunikacyjnej wagi "_pl) + path + ": ";
    EXPECT_EQ(view.Shown[0].find(prefix), 0u) << view.Shown[0];
    EXPECT_EQ(view.Shown[0].find("-bitow"), std::string::npos) << view.Shown[0];
    // The system's text says what is wrong with the file and names it, with no raw "%1" left.
    EXPECT_NE(view.Shown[0].find(path, prefix.size()), std::string::npos) << view.Shown[0];
    EXPECT_EQ(view.Shown[0].find('%'), std::string::npos) << view.Shown[0];
    EXPECT_EQ(current.Read("Raport.xml"), testing_support::ExpectedReport("C", "Brak Komunikacji"));
}

} // namespace
