// The Windows binaries as the build made them: each states the project's version, product, maker,
// a Polish description and its own file name; the programs carry one manifest, with each entry
// Windows reads. Read through the installation check's reader and the check itself. Skipped
// until the test script has installed the build.
#include <gtest/gtest.h>

#include "bridge/ImageResources.h"
#include "platform/Cp1250.h"
#include "platform/Files.h"
#include "support/TempDir.h"
#include "tool/InstallationCheck.h"

#ifdef VX_OTHER_ARCHITECTURE_BIN

namespace {

std::string Installed(const std::string& name) {
    return std::string(VX_INSTALL_BIN) + "/" + name;
}

std::string ReadInstalled(const std::string& name) {
    std::string image;
    EXPECT_TRUE(platform::ReadWholeFile(Installed(name), image)) << name;
    return image;
}

bool IsInstalled(std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (!platform::FileExists(Installed(name))) return false;
    return true;
}

const char* const kBinaries[] = {"pondero.exe", "vxlumo.dll",  "vxlumo-tool.exe", "skxhost.exe",
                                 "PCas.exe",    "CAScale.exe", "CASPRTC.DLL",     "scalesim.exe"};

TEST(BinaryResources, EveryBinaryStatesWhatItIs) {
    for (const char* name : kBinaries)
        if (!IsInstalled({name})) GTEST_SKIP() << name << " is not installed yet";
    for (const char* name : kBinaries) {
        SCOPED_TRACE(name);
        const std::string image = ReadInstalled(name);
        std::optional<bridge::ImageVersion> version = bridge::ReadImageVersion(image);
        ASSERT_TRUE(version);
        EXPECT_EQ(bridge::VersionText(version->File), VX_PROJECT_VERSION);
        EXPECT_EQ(version->Product, version->File);
        EXPECT_EQ(version->String("FileVersion"), VX_PROJECT_VERSION);
        EXPECT_EQ(version->String("ProductVersion"), VX_PROJECT_VERSION);
        EXPECT_EQ(version->String("ProductName"), "vxlumo");
        EXPECT_EQ(version->String("CompanyName"), "vxlumo");
        EXPECT_EQ(version->String("OriginalFilename"), name);
        const std::string file = name;
        EXPECT_EQ(version->String("InternalName"), file.substr(0, file.rfind('.')));
        EXPECT_EQ(version->String("LegalCopyright").value_or("").rfind(std::string("© "_pl), 0), 0u);
        // Polish, in Windows-1250: the string table and the translation say so.
        EXPECT_EQ(version->StringTables, std::vector<std::string>{"041504E2"});
        EXPECT_EQ(version->Translations,
                  (std::vector<std::pair<std::uint16_t, std::uint16_t>>{{0x0415, 1250}}));
        const std::string description = version->String("FileDescription").value_or("");
        EXPECT_GT(description.size(), 10u);
        EXPECT_EQ(description.find('?'), std::string::npos) << "a letter without a Windows-1250 form";
        // The manifest only where a program has a window or a console of its own.
        const bool manifested = file == "pondero.exe" || file == "vxlumo-tool.exe";
        EXPECT_EQ(bridge::CountImageResources(image, bridge::kManifestResource), manifested ? 1 : 0);
    }
}

// The manifest read back from the program: one, id 1, with every entry Windows looks for.
TEST(BinaryResources, TheProgramsCarryTheirManifest) {
    if (!IsInstalled({"pondero.exe", "vxlumo-tool.exe"})) GTEST_SKIP() << "not installed yet";
    for (const char* name : {"pondero.exe", "vxlumo-tool.exe"}) {
        SCOPED_TRACE(name);
        const std::string image = ReadInstalled(name);
        std::optional<std::string_view> found =
            bridge::FindImageResource(image, bridge::kManifestResource, bridge::kProgramManifestId);
        ASSERT_TRUE(found);
        // Spaces and line ends between attributes do not matter to Windows: compared without them.
        std::string manifest;
        for (char c : *found)
            if (c != ' ' && c != '\n' && c != '\r') manifest += c;
        EXPECT_TRUE(cp1250::IsValidUtf8(*found));
        for (const char* entry :
             {"<?xmlversion=\"1.0\"encoding=\"UTF-8\"standalone=\"yes\"?>",
              "<assemblyxmlns=\"urn:schemas-microsoft-com:asm.v1\"manifestVersion=\"1.0\">",
              "<assemblyIdentitytype=\"win32\"name=\"Microsoft.Windows.Common-Controls\"version=\"6.0.0.0\""
              "processorArchitecture=\"*\"publicKeyToken=\"6595b64144ccf1df\"language=\"*\"/>",
              "<requestedExecutionLevellevel=\"asInvoker\"uiAccess=\"false\"/>",
              "<supportedOSId=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>", // Windows 7
              "<supportedOSId=\"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}\"/>", // Windows 8
              "<supportedOSId=\"{1f676c76-80e1-4239-95bb-83d0f6d0da78}\"/>", // Windows 8.1
              "<supportedOSId=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>", // Windows 10 and 11
              "<dpiAwarexmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>",
              "<dpiAwarenessxmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2,"
              "PerMonitor</dpiAwareness>",
              "<trustInfoxmlns=\"urn:schemas-microsoft-com:asm.v3\">",
              "<compatibilityxmlns=\"urn:schemas-microsoft-com:compatibility.v1\">",
              "<applicationxmlns=\"urn:schemas-microsoft-com:asm.v3\">"})
            EXPECT_NE(manifest.find(entry), std::string::npos) << entry;
    }
}

// The installation check on copies of the installed pondero.exe and vxlumo.dll.
TEST(BinaryResources, TheCheckPrintsTheInstalledVersions) {
    if (!IsInstalled({"pondero.exe", "vxlumo.dll"})) GTEST_SKIP() << "not installed yet";
    testing_support::TempDir dir;
    for (const char* name : {"pondero.exe", "vxlumo.dll"})
        ASSERT_TRUE(platform::CopyFile(Installed(name), dir.File(name), false));
    vxtool::CheckRequest request;
    request.Folders = {dir.Cp1250()};
    request.Network = false;
    std::string all;
    for (const vxtool::CheckLine& line : vxtool::CheckInstallation(request))
        all += std::string(vxtool::StateWord(line.State)) + ": " + line.Text + "\n";
    const std::string bits = sizeof(void*) == 8 ? "64" : "32";
    for (const std::string& expected :
         {"OK: pondero.exe: " + bits + "-bitowy, wersja " VX_PROJECT_VERSION " (",
          "OK: vxlumo.dll: " + bits + "-bitowa, wersja " VX_PROJECT_VERSION " (",
          std::string("OK: pondero.exe i vxlumo.dll mają tę samą wersję " VX_PROJECT_VERSION "\n")})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
}

} // namespace

#endif
