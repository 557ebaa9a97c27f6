// vxlumo-tool sprawdz: installations made in a temporary folder, healthy and each with one fault,
// the scale stand-in listening and not, and the readers of the files the check looks into.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

#include "FakeHost.h"
#include "bridge/ScaleSettings.h"
#include "common/Socket.h"
#include "driver/VXLumo.h"
#include "exchange/KSExpBuf.h"
#include "platform/CheckedFiles.h"
#include "platform/Cp1250.h"
#include "platform/FileFaults.h"
#include "platform/Files.h"
#include "scalesim/ScaleServer.h"
#include "support/PeImage.h"
#include "support/TempDir.h"
#include "tool/Commands.h"
#include "tool/InstallFiles.h"
#include "tool/InstallationCheck.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

using testing_support::TempDir;
using vxtool::CheckLine;
using vxtool::CheckState;

namespace {

// The start of a Windows program file built for the machine (0x014C: x86, 0x8664: x64).
std::string Pe(unsigned machine) {
    // Only the DOS header with MZ and its pointer at 0x3C, the signature and the two-byte machine
    // field are written, and zeros follow. The images carry no resources, which the version tests
    // below use as a program without version information.
    std::string head(0x40, '\0');
    head[0] = 'M', head[1] = 'Z', head[0x3C] = 0x40;
    head += std::string("PE\0\0", 4);
    head += static_cast<char>(machine & 0xFF);
    head += static_cast<char>(machine >> 8);
    return head + std::string(200, '\0');
}
// Built once and shared by every test: k32 carries machine 0x014C and k64 carries 0x8664.
const std::string k32 = Pe(0x014C), k64 = Pe(0x8664);

// Uses the library's own settings writer, so the healthy file matches what it writes. Tests pass
// bad address or port strings through unchanged to reach the check's range tests.
std::string SettingsFile(const std::string& ip, const std::string& port) {
    bridge::ScaleSettings s;
    s.Name = "WAGA 1";
    s.IpAddress = ip;
    s.Port = port;
    return bridge::SettingsFileText(s);
}

std::string ScaleCfgFile(const std::string& workDir, const std::string& ip, const std::string& port) {
    // workDir is pasted unchanged before kasa.exp and wynik.exp, so it must end with its
    // separator, as In gives it. The empty lines follow the file the driver writes, which the
    // reader has to accept.
    return "SCALE_NO;1\r\nCAS_SCALE_TYPE;CL5000\r\nMEDIUM;TCPIP\r\nIP_ADDRESS;" + ip + "\r\nIP_PORT;" + port +
           "\r\nRS232_PORT;COM1\r\nRS232_SPEED;19200\r\nADD_CFG;\r\n\r\nFILE_KASA_EXP;" + workDir +
           "kasa.exp\r\nFILE_WYNIK_EXP;" + workDir +
           "wynik.exp\r\n\r\nEXPORT_KIND;ACTUAL\r\nWEIGHED_ITEMS;LONG\r\nPLU_FROM;BARCODE\r\nBARCODE_MIN;"
           "1\r\n"
           "BARCODE_MAX;999\r\nPREFIX;29\r\nSUBGROUP;N\r\nSUBGROUP_NO;\r\n";
}

std::string Report(const std::string& type, const std::string& message) {
    // The type element lands on the fourth line, which the test of a report cut off after its type
    // relies on.
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<Raport operacja=\"Konfiguracja\" "
                       "xmlns=\"http://www.insert.com.pl/UF/Raport.xsd\">\r\n <Status>\r\n <Typ>" +
                       type + "</Typ>\r\n";
    // The message element is written only for a non-empty message, so Report("OK", "") is the
    // healthy report.
    if (!message.empty()) text += std::string(" <Treść>"_pl) + message + std::string("</Treść>\r\n"_pl);
    return text + " </Status>\r\n</Raport>\r\n<!-- vi: set encoding=utf-8 ts=4: -->\r\n";
}

// A shop's installation: pondero's folder (also Subiekt's current one), the SKX driver folder and
// the SKX exchange folder, every file in place and sound.
struct Installation {
    // Declared before the folder members so that it is constructed first: their initializers call
    // Folder, which uses dir.
    TempDir dir;
    // The program folder's name has non-ASCII letters, so every path the check takes goes through
    // the Windows-1250 conversions.
    std::string program = Folder(std::string("program waga Łódź"_pl)), drivers = Folder("sterowniki"),
                exchange = Folder("wymiana");

    Installation() {
        Put(program, "pondero.exe", k64);
        Put(program, "CASPRTC.DLL", k64);
        Put(program, "CAScale.exe", k32);
        Put(program, "Prog_kom.cfg", SettingsFile("127.0.0.1", "20304"));
        Put(program, "Raport.xml", Report("OK", ""));
        Put(drivers, "vxlumo.dll", k64);
        Put(drivers, "PCas.exe", k32);
        Put(exchange, "scale.cfg", ScaleCfgFile(In(exchange), "127.0.0.1", "20304"));
        Put(exchange, "kasa.exp", "");
        Put(exchange, "wynik.exp", "PLU;7;0;2000007;DOD\r\nPLU;8;-3;;CEN\r\n");
    }
    // Folders and files as an administrator installs them, whatever the test's umask: only their
    // owner may write them, so the rights check finds nothing.
    std::string Folder(const std::string& name) {
        std::string path = platform::JoinPath(dir.Cp1250(), name);
        platform::CreateDirectory(path);
        // 0755 lets only the owner write, so the rights check finds no folder that users may
        // write, whatever the umask.
        SetMode(path, 0755);
        return path;
    }
    static void Put(const std::string& folder, const std::string& name, const std::string& bytes) {
        // ASSERT in a void function only returns from Put: the failure is recorded and the test
        // goes on.
        ASSERT_TRUE(platform::WriteWholeFile(platform::JoinPath(folder, name), bytes));
        SetMode(platform::JoinPath(folder, name), 0644);
    }
    static void SetMode([[maybe_unused]] const std::string& path, [[maybe_unused]] unsigned mode) {
#ifndef _WIN32
        // The mode is set as given, which overrides what the umask left. On Windows the call is
        // compiled out and files keep their default rights.
        std::filesystem::permissions(cp1250::ToUtf8(path), static_cast<std::filesystem::perms>(mode));
#endif
    }
    // A folder's name with its separator, as the driver gives the exchange folder.
    static std::string In(const std::string& folder) {
        // Joining an empty name leaves the folder with a separator at its end, the form scale.cfg
        // uses for its work folder.
        return platform::JoinPath(folder, "");
    }
    static void Remove(const std::string& folder, const std::string& name) {
        ASSERT_TRUE(platform::DeleteFile(platform::JoinPath(folder, name)));
    }
    vxtool::CheckRequest Request() const {
        vxtool::CheckRequest r;
        r.Folders = {program, drivers, exchange};
        // The network stays off unless a test turns it on, so no check tries to connect by
        // default.
        r.Network = false;
        return r;
    }
};

std::string Listing(const std::vector<CheckLine>& lines) {
    std::string text;
    // Each check becomes one line, STATE: text. Tests search this form for substrings and print it
    // with failures.
    for (const CheckLine& l : lines) text += std::string(vxtool::StateWord(l.State)) + ": " + l.Text + "\n";
    return text;
}

int Count(const std::vector<CheckLine>& lines, CheckState state) {
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const CheckLine& l) { return l.State == state; }));
}

TEST(InstallationCheck, AHealthyInstallationHasOnlyOkLines) {
    Installation shop;
    std::vector<CheckLine> lines = vxtool::CheckInstallation(shop.Request());
    SCOPED_TRACE(Listing(lines));
    // A healthy installation draws neither a warning nor an error. The substrings below then check
    // what the OK lines say.
    EXPECT_EQ(Count(lines, CheckState::Warning) + Count(lines, CheckState::Error), 0);
    const std::string all = Listing(lines);
    for (const char* expected :
         {"OK: pondero.exe: 64-bitowy", "OK: CASPRTC.DLL: 64-bitowa", "OK: CAScale.exe: 32-bitowy",
          "OK: vxlumo.dll: 64-bitowa", "OK: PCas.exe: 32-bitowy", "OK: pondero.exe i CASPRTC.DLL pasują",
          "IP „127.0.0.1”, PORT „20304”", "medium „TCPIP”, adres „127.0.0.1”, port „20304”",
          "połączenia z wagą nie sprawdzano (--bez-sieci)", "zakończyła się: OK",
          "do wagi dotarło towarów: 2 (DOD 1, AKT 0, CEN 1, USU 0)"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected;
    // The two folders written into are probed and left clean.
    EXPECT_NE(all.find("można zapisywać (trafiają tu Plufeed.XML, Raport.xml, Prog_kom.cfg)"),
              std::string::npos);
    EXPECT_NE(all.find("można zapisywać (trafiają tu scale.cfg, wynik.exp)"), std::string::npos);
    // The probe's former fixed name must not stand in the exchange folder after the check.
    EXPECT_FALSE(platform::FileExists(platform::JoinPath(shop.exchange, "vxlumo-tool-proba.tmp")));

    // A folder given again, with a separator at its end, is looked at once.
    vxtool::CheckRequest twice = shop.Request();
    // The program folder is given again with a separator at its end, and the listing must not
    // change, so the check treats the two spellings as one folder.
    twice.Folders.push_back(shop.program + platform::PathSeparator());
    EXPECT_EQ(Listing(vxtool::CheckInstallation(twice)), all);
}

// One scenario: a change made to a fresh healthy installation, the state and pattern of the one
// line it must produce, and the exit code the command must return.
struct Fault {
    const char* name;
    std::function<void(Installation&)> make;
    CheckState state;     // of the line the fault must produce
    const char* expected; // a regular expression the line matches (UTF-8)
    int exitCode;
};

// Each fault alone on an otherwise healthy installation: its own line, the exit code.
TEST(InstallationCheck, EachFaultGetsItsOwnLineNamingTheFix) {
    using I = Installation;
    // Each make lambda turns one healthy file into the fault. Errors must give exit code 1,
    // warnings 0.
    const Fault faults[] = {
        {"pondero.exe and CASPRTC.DLL of different architectures",
         [](I& s) { I::Put(s.program, "CASPRTC.DLL", k32); }, CheckState::Error,
         "pondero.exe jest 64-bitowy, a CASPRTC.DLL 32-bitowa.*zainstaluj pondero.exe z pakietu win32", 1},
        {"pondero.exe missing", [](I& s) { I::Remove(s.program, "pondero.exe"); }, CheckState::Error,
         "brak pondero.exe .*zainstaluj pakiet vxlumo", 1},
        {"CAScale.exe missing", [](I& s) { I::Remove(s.program, "CAScale.exe"); }, CheckState::Error,
         "brak CAScale.exe .*zainstaluj program producenta wagi CAScale.exe", 1},
        {"PCas.exe missing", [](I& s) { I::Remove(s.drivers, "PCas.exe"); }, CheckState::Error,
         "brak PCas.exe .*Katalog programu PCas.exe", 1},
        {"CASPRTC.DLL damaged", [](I& s) { I::Put(s.program, "CASPRTC.DLL", "MZ krótki"); },
         CheckState::Error,
         "CASPRTC.DLL .* nie jest programem ani biblioteką dla Windows albo jest uszkodzony — zainstaluj go",
         1},
        {"settings file without its element",
         [](I& s) { I::Put(s.program, "Prog_kom.cfg", "<?xml version=\"1.0\"?>\r\n<CAS/>"); },
         CheckState::Error,
         "jest uszkodzony: nie ma w nim elementu CAS-POLSKA — otwórz w Subiekcie konfigurację", 1},
        {"settings file cut off",
         [](I& s) {
             // The file ends inside an attribute value on its third line, which is what the
             // expected message names.
             I::Put(s.program, "Prog_kom.cfg",
                    "<?xml version=\"1.0\"?>\r\n<CAS-POLSKA WAGA=\"W\"\r\n IP=\"10.0");
         },
         CheckState::Error,
         "Prog_kom.cfg” jest niekompletny: urywa się w wierszu 3, więc pondero odmówi wykonania poleceń "
         "Subiekta — otwórz w Subiekcie konfigurację",
         1},
        {"settings file unreadable in the middle",
         [](I& s) {
             // The attribute value without quotes makes the second line unreadable as XML.
             I::Put(s.program, "Prog_kom.cfg",
                    "<?xml version=\"1.0\"?>\r\n<CAS-POLSKA IP=10.0.0.5 PORT=\"20304\"/>\r\n");
         },
         CheckState::Error, "Prog_kom.cfg” jest uszkodzony w wierszu 2, więc pondero odmówi", 1},
        {"settings address not an address",
         [](I& s) { I::Put(s.program, "Prog_kom.cfg", SettingsFile("192.168.0.300", "20304")); },
         CheckState::Error, "IP „192.168.0.300” w Prog_kom.cfg nie jest adresem IP", 1},
        {"settings port out of range",
         [](I& s) { I::Put(s.program, "Prog_kom.cfg", SettingsFile("10.0.0.5", "70000")); },
         CheckState::Error, "PORT „70000” w Prog_kom.cfg nie jest numerem portu od 1 do 65535", 1},
        {"settings without the port",
         [](I& s) {
             // The element has no PORT attribute: an error naming the default value, not a quiet
             // fallback.
             I::Put(s.program, "Prog_kom.cfg",
                    "<CAS-POLSKA WAGA=\"W\" MODEL=\"CL5000\" IP=\"10.0.0.5\" TIMEOUT=\"1\" RETRY=\"1\"/>");
         },
         CheckState::Error, "w Prog_kom.cfg brak PORT: pondero użyje wartości domyślnej „20304”", 1},
        {"settings model not supported",
         [](I& s) {
             // A MODEL value the check does not accept.
             I::Put(s.program, "Prog_kom.cfg",
                    "<CAS-POLSKA WAGA=\"W\" MODEL=\"POSSCALE\" IP=\"10.0.0.5\" PORT=\"1\" TIMEOUT=\"1\" "
                    "RETRY=\"1\"/>");
         },
         CheckState::Error, "model „POSSCALE” nie jest obsługiwany", 1},
        {"settings file missing", [](I& s) { I::Remove(s.program, "Prog_kom.cfg"); }, CheckState::Warning,
         "nie ma pliku Prog_kom.cfg: pondero użyje ustawień domyślnych", 0},
        {"scale.cfg port out of range",
         [](I& s) { I::Put(s.exchange, "scale.cfg", ScaleCfgFile(I::In(s.exchange), "127.0.0.1", "40000")); },
         CheckState::Error, "port „40000” w scale.cfg jest spoza zakresu od 1 do 32767.*Port IP", 1},
        {"scale.cfg address not an address",
         [](I& s) { I::Put(s.exchange, "scale.cfg", ScaleCfgFile(I::In(s.exchange), "waga", "20304")); },
         CheckState::Error, "adres „waga” w scale.cfg nie jest adresem IP", 1},
        {"scale.cfg cut short",
         [](I& s) { I::Put(s.exchange, "scale.cfg", "SCALE_NO;1\r\nCAS_SCALE_TYPE;CL5000\r\n"); },
         CheckState::Error, "brak: MEDIUM, IP_ADDRESS, IP_PORT, FILE_KASA_EXP, FILE_WYNIK_EXP", 1},
        {"exchange folder cannot be written",
         [](I&) {
             // No one, an administrator included, can be kept from writing a folder here, so the
             // probe of the second folder written (the exchange folder, after pondero's) fails as
             // on a full disk.
             static int probes;
             // Static, so the captureless lambda below can use it. Resetting it here restarts the
             // count for this installation.
             probes = 0;
             // Every second open fails with the disk-full code, and the line the fault expects is
             // the exchange folder's write probe.
             platform::SetFileFaultHook([](platform::FileCall call) -> std::uint32_t {
                 return call == platform::FileCall::Open && ++probes % 2 == 0 ? platform::DiskFullError() : 0;
             });
         },
         CheckState::Error,
         "wymiana”: nie można w nim zapisać pliku .*nadaj użytkownikom sklepu prawo zapisu", 1},
        {"a killed writer's leftover",
         [](I& s) { I::Put(s.exchange, "wynik.exp.tmp4242_0_00000000deadbeef", "PLU;1"); },
         CheckState::Warning,
         "został plik „wynik.exp.tmp4242_0_00000000deadbeef” przerwanego zapisu \\(program zapisujący "
         "„wynik.exp”",
         0},
        {"the last report has an error",
         [](I& s) { I::Put(s.program, "Raport.xml", Report("C", "Brak Komunikacji")); }, CheckState::Error,
         "zakończyła się błędem: „Brak Komunikacji” — usuń podaną przyczynę", 1},
        {"the last report damaged", [](I& s) { I::Put(s.program, "Raport.xml", "<Raport><Status>"); },
         CheckState::Error, "Raport.xml” jest uszkodzony", 1},
        {"the last report cut off after its type",
         [](I& s) {
             std::string report = Report("OK", "");
             I::Put(s.program, "Raport.xml", report.substr(0, report.find("</Typ>") + 6));
         },
         CheckState::Error, "Raport.xml” jest uszkodzony \\(urywa się albo jest nieczytelny w wierszu 4\\)",
         1},
        {"the export result damaged",
         [](I& s) { I::Put(s.exchange, "wynik.exp", "PLU;7;0;1;DOD\r\nPLU;x\r\n"); }, CheckState::Error,
         "jest uszkodzony w linii 2: „PLU;x” — wykonaj eksport", 1},
        {"the export result empty", [](I& s) { I::Put(s.exchange, "wynik.exp", ""); }, CheckState::Warning,
         "jest pusty: żaden towar nie dotarł do wagi", 0},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        // A fresh installation per fault, so faults never add up across rows.
        Installation shop;
        f.make(shop);
        std::vector<CheckLine> lines = vxtool::CheckInstallation(shop.Request());
        SCOPED_TRACE(Listing(lines));
        // The fault's line, and nothing else wrong.
        int matching = 0;
        for (const CheckLine& l : lines)
            if (l.State == f.state && std::regex_search(l.Text, std::regex(f.expected))) ++matching;
        EXPECT_EQ(matching, 1);
        // Exactly one line that is not OK: the fault must not spill over into other checks.
        EXPECT_EQ(Count(lines, CheckState::Error) + Count(lines, CheckState::Warning), 1);

        std::istringstream in;
        std::ostringstream out, err;
        vxtool::Streams io{in, out, err, false};
        // The same folders through the command's entry point, to check the exit code the fault
        // maps to.
        EXPECT_EQ(vxtool::InstallationCheck(io, shop.Request().Folders, {}, true, false), f.exitCode);
        // Cleared after every row, so the disk-full hook cannot reach later rows or tests.
        platform::SetFileFaultHook(nullptr);
    }
}

TEST(InstallationCheck, TheHostProgramMustMatchTheDriver) {
    Installation shop;
    // Two host programs, one of each architecture, beside pondero.exe.
    Installation::Put(shop.program, "skx32.exe", k32);
    Installation::Put(shop.program, "skx64.exe", k64);
    vxtool::CheckRequest request = shop.Request();
    // The 32-bit host beside the healthy 64-bit vxlumo.dll draws an error naming the host's path
    // and the package to install.
    request.Host = platform::JoinPath(shop.program, "skx32.exe");
    std::vector<CheckLine> lines = vxtool::CheckInstallation(request);
    EXPECT_NE(Listing(lines).find("BŁĄD: program „" + cp1250::ToUtf8(*request.Host) +
                                  "” jest 32-bitowy, a vxlumo.dll 64-bitowa: program nie wczyta sterownika — "
                                  "zainstaluj vxlumo.dll z pakietu win32"),
              std::string::npos)
        << Listing(lines);
    // The 64-bit host matches the driver, which leaves no error and adds an OK line about the
    // match.
    request.Host = platform::JoinPath(shop.program, "skx64.exe");
    lines = vxtool::CheckInstallation(request);
    EXPECT_EQ(Count(lines, CheckState::Error), 0) << Listing(lines);
    EXPECT_NE(Listing(lines).find("vxlumo.dll pasuje do programu"), std::string::npos);
    // Without the driver's folder there is nothing to match the host with.
    request.Folders = {shop.program};
    lines = vxtool::CheckInstallation(request);
    EXPECT_NE(Listing(lines).find("BŁĄD: nie ma vxlumo.dll w podanych folderach, więc nie wiadomo"),
              std::string::npos)
        << Listing(lines);
    // A settings file given as the host is not a program image and gets its own line.
    request.Host = platform::JoinPath(shop.program, "Prog_kom.cfg");
    lines = vxtool::CheckInstallation(request);
    EXPECT_NE(Listing(lines).find("(--host) nie jest programem dla Windows"), std::string::npos)
        << Listing(lines);
}

TEST(InstallationCheck, FoldersWithoutTheSystemAndMissingFoldersAreErrors) {
    TempDir empty;
    vxtool::CheckRequest request;
    request.Folders = {empty.Cp1250(), platform::JoinPath(empty.Cp1250(), "nie ma")};
    request.Network = false;
    std::vector<CheckLine> lines = vxtool::CheckInstallation(request);
    // Two lines and nothing more: the folder that does not exist is reported first, though it was
    // given second, then the empty folder, with no further checks for either.
    ASSERT_EQ(lines.size(), 2u) << Listing(lines);
    EXPECT_EQ(lines[0].State, CheckState::Error);
    EXPECT_NE(lines[0].Text.find("nie ma” nie istnieje"), std::string::npos) << lines[0].Text;
    EXPECT_NE(lines[1].Text.find("nie ma ani pondero.exe, ani vxlumo.dll"), std::string::npos);
}

// The scale stand-in on 127.0.0.1, serving until the test ends.
class ScaleStandIn {
public:
    ScaleStandIn() {
        std::string error;
        // Listen receives port_ at 0 and writes the port it bound into it, which Port() hands to
        // the test.
        peers::Socket listener = peers::Listen(port_, error);
        EXPECT_TRUE(listener.Valid()) << error;
        peers::PluRecord goods;
        goods.plu = 1;
        goods.name1 = "SER";
        // One record is stored before the server starts, and before_ keeps the count, so Untouched
        // shows that the check neither added nor deleted goods.
        table_.Set(goods);
        before_ = table_.Records().size();
        // The listener moves into the thread. table_ and service_ are declared before thread_, so
        // they exist when it starts, and the destructor joins it before any member goes away.
        thread_ = std::thread([this, l = std::move(listener)]() mutable {
            peers::ScaleServer(std::move(l), service_).Run(stop_);
        });
    }
    ~ScaleStandIn() {
        // Setting stop_ makes Run return, and join waits for that before the members the server
        // uses are destroyed.
        stop_ = true;
        thread_.join();
    }
    std::uint16_t Port() const { return port_; }
    bool Untouched() const { return table_.Records().size() == before_; }

private:
    std::uint16_t port_ = 0;
    peers::PluTable table_;
    peers::ScaleService service_{table_};
    std::size_t before_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The settings' address with the stand-in listening, then with nothing listening there.
TEST(InstallationCheck, TheScaleAnswersOrNot) {
    Installation shop;
    // With scale.cfg gone, Prog_kom.cfg holds the one address the check connects to, which keeps
    // the silent port to a single error.
    Installation::Remove(shop.exchange, "scale.cfg");
    ScaleStandIn scale;
    std::uint16_t silentPort = 0;
    {
        std::string error;
        // Listening on port 0 takes a free port. The socket closes at the end of the block,
        // leaving a port where nothing accepts connections.
        peers::Socket closed = peers::Listen(silentPort, error); // a port free a moment ago
    }
    vxtool::CheckRequest request = shop.Request();
    request.Network = true;
    for (auto [port, state, text] : std::initializer_list<std::tuple<std::uint16_t, CheckState, const char*>>{
             {scale.Port(), CheckState::Ok, " (ustawienia pondero, Prog_kom.cfg) odpowiada"},
             {silentPort, CheckState::Error,
              " (ustawienia pondero, Prog_kom.cfg) nie odpowiada: pod tym adresem nic "
              "nie przyjmuje połączeń"}}) {
        Installation::Put(shop.program, "Prog_kom.cfg", SettingsFile("127.0.0.1", std::to_string(port)));
        std::vector<CheckLine> lines = vxtool::CheckInstallation(request);
        const std::string all = Listing(lines);
        EXPECT_NE(all.find(std::string(vxtool::StateWord(state)) +
                           ": waga pod adresem 127.0.0.1:" + std::to_string(port) + text),
                  std::string::npos)
            << all;
        // Only the silent port gives an error, so a connection that is made and closed again
        // counts as an answer.
        EXPECT_EQ(Count(lines, CheckState::Error), state == CheckState::Error ? 1 : 0) << all;
        // Offline, nothing is asked.
        request.Network = false;
        // With the network off the same settings give no error, so the row's error comes only from
        // the connection attempt. Network is turned back on for the next row.
        EXPECT_EQ(Count(vxtool::CheckInstallation(request), CheckState::Error), 0);
        request.Network = true;
    }
    // Connected and closed: no goods sent, none deleted.
    EXPECT_TRUE(scale.Untouched());
}

TEST(InstallationCheck, JsonCarriesTheSameChecks) {
    Installation shop;
    // The message holds a quote and a backslash, so the JSON output has to escape both.
    Installation::Put(shop.program, "Raport.xml", Report("C", std::string("Błąd \"wagi\"\\"_pl)));
    std::istringstream in;
    std::ostringstream out, err;
    vxtool::Streams io{in, out, err, false};
    // Exit code 1, because the report's error is an error line.
    EXPECT_EQ(
        vxtool::RunTool({"sprawdz", "--bez-sieci", "--json", shop.program, shop.drivers, shop.exchange}, io),
        1);
    const std::string json = out.str();
    EXPECT_EQ(json.rfind("{\"wynik\": 1, \"sprawdzenia\": [", 0), 0u) << json;
    EXPECT_NE(json.find("{\"stan\": \"BŁĄD\", \"obszar\": \"Raport.xml\", \"opis\": \"ostatnia operacja"),
              std::string::npos)
        << json;
    // In the output each quote is preceded by a backslash and the backslash is doubled.
    EXPECT_NE(json.find("„Błąd \\\"wagi\\\"\\\\”"), std::string::npos) << json;
    // One brace opens the outer object and one opens each check, so the JSON carries as many
    // checks as CheckInstallation returns for the same folders.
    EXPECT_EQ(std::count(json.begin(), json.end(), '{') - 1,
              static_cast<long>(vxtool::CheckInstallation(shop.Request()).size()));
}

// A 64-bit program file stating this file version.
std::string Versioned(std::array<std::uint16_t, 4> version) {
    testing_support::VersionResourceContents contents;
    contents.File = contents.Product = version;
    // The version bytes become the only resource, type 16, id 1, language 0x0415, in a 64-bit
    // image.
    return testing_support::PeWithResources({{16, 1, 0x0415, testing_support::VersionResource(contents)}})
        .Image;
}

// Each program's version beside its architecture; pondero.exe and vxlumo.dll of other versions
// (a file without a version resource is an older one) are a warning, not a failure.
TEST(InstallationCheck, ProgramVersionsAndTheirMismatch) {
    const struct {
        const char* name;
        std::string pondero, vxlumo;
        std::vector<std::string> expected; // lines, each found whole at a line's start
        bool warned;
    } cases[] = {
        {"the same version",
         Versioned({1, 2, 0, 0}),
         Versioned({1, 2, 0, 0}),
         {"OK: pondero.exe: 64-bitowy, wersja 1.2.0 (", "OK: vxlumo.dll: 64-bitowa, wersja 1.2.0 (",
          "OK: pondero.exe i vxlumo.dll mają tę samą wersję 1.2.0\n"},
         false},
        {"other versions",
         Versioned({1, 2, 0, 0}),
         Versioned({1, 1, 0, 0}),
         {"UWAGA: pondero.exe ma wersję 1.2.0, a vxlumo.dll ma wersję 1.1.0 — zainstaluj obie części z "
          "jednego pakietu vxlumo"},
         true},
        {"builds differ",
         Versioned({1, 2, 0, 7}),
         Versioned({1, 2, 0, 0}),
         {"OK: pondero.exe: 64-bitowy, wersja 1.2.0.7 (",
          "UWAGA: pondero.exe ma wersję 1.2.0.7, a vxlumo.dll ma wersję 1.2.0 —"},
         true},
        {"the library without a version resource",
         Versioned({1, 2, 0, 0}),
         k64,
         {"OK: vxlumo.dll: 64-bitowa, bez informacji o wersji (",
          "UWAGA: pondero.exe ma wersję 1.2.0, a vxlumo.dll nie ma informacji o wersji (starsze wydanie) —"},
         true},
        {"neither with a version resource",
         k64,
         k64,
         {"OK: pondero.exe: 64-bitowy, bez informacji o wersji ("},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Installation shop;
        // Only pondero.exe and vxlumo.dll are replaced. The other programs stay the plain images
        // without version information.
        Installation::Put(shop.program, "pondero.exe", c.pondero);
        Installation::Put(shop.drivers, "vxlumo.dll", c.vxlumo);
        const std::vector<CheckLine> lines = vxtool::CheckInstallation(shop.Request());
        const std::string all = Listing(lines);
        // A line feed is put before the listing and before each expected line, so a match can
        // begin only at a line's start.
        for (const std::string& line : c.expected)
            EXPECT_NE(("\n" + all).find("\n" + line), std::string::npos) << line << "\n" << all;
        // A mismatch, or only one of the two having a version, draws exactly one warning, and no
        // row draws an error.
        EXPECT_EQ(Count(lines, CheckState::Warning), c.warned ? 1 : 0) << all;
        EXPECT_EQ(Count(lines, CheckState::Error), 0) << all;
    }
}

TEST(InstallationCheck, JsonCarriesTheVersions) {
    Installation shop;
    // Only pondero.exe has a version, so it differs from vxlumo.dll's absent one: a warning, and
    // the exit code stays 0.
    Installation::Put(shop.program, "pondero.exe", Versioned({1, 2, 0, 0}));
    std::istringstream in;
    std::ostringstream out, err;
    vxtool::Streams io{in, out, err, false};
    EXPECT_EQ(
        vxtool::RunTool({"sprawdz", "--bez-sieci", "--json", shop.program, shop.drivers, shop.exchange}, io),
        0);
    const std::string json = out.str();
    // Lines about program files carry the file name and its version, with null where the image has
    // none.
    for (const char* expected :
         {"\"plik\": \"pondero.exe\", \"wersja\": \"1.2.0\"}", "\"plik\": \"vxlumo.dll\", \"wersja\": null}",
          "\"plik\": \"CAScale.exe\", \"wersja\": null}",
          "\"stan\": \"UWAGA\", \"obszar\": \"programy\", \"opis\": \"pondero.exe ma wersję 1.2.0"})
        EXPECT_NE(json.find(expected), std::string::npos) << expected << "\n" << json;
    // Lines that are about no program file carry no version.
    const std::size_t settings = json.find("\"obszar\": \"Prog_kom.cfg\"");
    ASSERT_NE(settings, std::string::npos) << json;
    // The settings line is taken up to the next line feed and must hold no plik key.
    EXPECT_EQ(json.substr(settings, json.find('\n', settings) - settings).find("\"plik\""),
              std::string::npos);
    EXPECT_EQ(std::count(json.begin(), json.end(), '{') - 1,
              static_cast<long>(vxtool::CheckInstallation(shop.Request()).size()));
}

TEST(InstallationCheck, AWrongCallIsExitCodeTwo) {
    std::istringstream in;
    std::ostringstream out, err;
    vxtool::Streams io{in, out, err, false};
    // Both calls are usage errors, with exit code 2, not check results: --siec is refused, and
    // --host comes without its value.
    EXPECT_EQ(vxtool::RunTool({"sprawdz", "--siec"}, io), 2);
    EXPECT_EQ(vxtool::RunTool({"sprawdz", "--host"}, io), 2);
}

TEST(InstallationCheckFiles, TheReadersTakeWhatTheWritersWrite) {
    vxtool::ScaleCfgFile cfg = vxtool::ReadScaleCfg(ScaleCfgFile("C:\\WYM\\", "192.168.0.12", "20304"));
    // BadLine 0 means every line was read.
    EXPECT_EQ(cfg.BadLine, 0);
    EXPECT_EQ(cfg.Value("IP_PORT"), "20304");
    // A key with nothing after its separator reads as an empty string, unlike an absent key, which
    // reads as nullopt.
    EXPECT_EQ(cfg.Value("ADD_CFG"), "");
    EXPECT_EQ(cfg.Value("FILE_WYNIK_EXP"), "C:\\WYM\\wynik.exp");
    EXPECT_EQ(cfg.Value("NONE"), std::nullopt);
    // Both \n and \r\n end a line. BadLine is 2, the line without a separator, and its text comes
    // without the line end.
    cfg = vxtool::ReadScaleCfg("A;1\nbez separatora\r\n;2");
    EXPECT_EQ(cfg.BadLine, 2);
    EXPECT_EQ(cfg.BadLineText, "bez separatora");

    // Accepted: four dotted parts of 0 to 255. Refused: a part above 255, three or five parts, an
    // empty part, a leading zero, a leading space or an empty text.
    for (auto [text, ok] : std::initializer_list<std::pair<const char*, bool>>{{"127.0.0.1", true},
                                                                               {"255.255.255.255", true},
                                                                               {"256.0.0.1", false},
                                                                               {"1.2.3", false},
                                                                               {"1.2.3.4.5", false},
                                                                               {"1..2.3", false},
                                                                               {"01.2.3.0004", false},
                                                                               {" 1.2.3.4", false},
                                                                               {"", false}})
        EXPECT_EQ(vxtool::IsIpv4Address(text), ok) << text;

    // A leftover name is the target, .tmp, digits, an underscore and digits, optionally followed
    // by an underscore and exactly 16 hex digits. Refused: 4 hex digits, no digits before the
    // underscore, none after it, an empty target or a letter at the end.
    for (auto [name, target] : std::initializer_list<std::pair<const char*, const char*>>{
             {"wynik.exp.tmp12_0", "wynik.exp"},
             {"wynik.exp.tmp12_0_0123456789abcdef", "wynik.exp"},
             {"wynik.exp.tmp12_0_0123", nullptr},
             {"Raport.xml.tmp1_22", "Raport.xml"},
             {"scale.cfg.tmp_0", nullptr},
             {"a.tmp1_", nullptr},
             {".tmp1_2", nullptr},
             {"kasa.exp", nullptr},
             {"x.tmp1_2x", nullptr}}) {
        auto found = vxtool::ReplacementLeftoverTarget(name);
        EXPECT_EQ(found.has_value(), target != nullptr) << name;
        if (found && target) {
            EXPECT_EQ(*found, target);
        }
    }

    // The error report gives its type and message back as written.
    vxtool::ReportFile report = vxtool::ReadReport(Report("C", "Brak Komunikacji"));
    EXPECT_TRUE(report.HasType);
    EXPECT_EQ(report.Type, "C");
    EXPECT_EQ(report.Message, "Brak Komunikacji");
}

// The driver's export result, random goods written by the export buffer, read back by the check.
TEST(InstallationCheckFiles, ExportResultRandomRoundTrip) {
    const unsigned seed = std::random_device{}();
    // The seed is printed with every failure, so a failing round can be replayed with it.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    TempDir dir;
    for (int round = 0; round < 20; ++round) {
        KSExpBuf buf;
        int expected[4] = {};
        const int goods = static_cast<int>(random() % 50);
        for (int i = 0; i < goods; ++i) {
            KSTowRec r;
            // About a third of the goods get PLU 0, the rest a PLU from 1 to 2147483647.
            r.plu = static_cast<std::int32_t>(random() % 3 == 0 ? 0 : random() % 2147483647u + 1);
            r.koldod = static_cast<std::int32_t>(random());
            // Up to 11 bytes of any value, separators and control bytes included.
            for (int n = static_cast<int>(random() % 12); n-- > 0;)
                r.org_barcode += static_cast<char>(random() % 256);
            r.kod = r.org_barcode;
            r.status = r.org_status = static_cast<stTow>(random() % 5);
            r.tr_ok = random() % 4 != 0;
            r.add_rec = random() % 5 == 0;
            // A record counts only when it was sent, is not an added record, has a non-zero PLU
            // and has one of the first four states. State 4 is drawn but never counted.
            if (r.tr_ok && !r.add_rec && r.plu != 0 && static_cast<int>(r.org_status) < 4)
                ++expected[static_cast<int>(r.org_status)];
            buf.DodajRec(&r);
        }
        // The buffer writes wynik.exp as the driver does. The check's reader must find the
        // buffer's own count of goods and the same total for each state.
        buf.ZapiszWynikEksp(dir.File("wynik.exp"));
        vxtool::ExportResultFile read = vxtool::ReadExportResult(dir.Read("wynik.exp"));
        ASSERT_EQ(read.BadLine, 0) << read.BadLineText;
        EXPECT_EQ(read.Goods, buf.IloscWynik);
        EXPECT_EQ(read.Dod, expected[static_cast<int>(stDOD)]);
        EXPECT_EQ(read.Akt, expected[static_cast<int>(stAKT)]);
        EXPECT_EQ(read.Cen, expected[static_cast<int>(stCEN)]);
        EXPECT_EQ(read.Usu, expected[static_cast<int>(stUSU)]);
    }
}

} // namespace

#ifdef VX_OTHER_ARCHITECTURE_BIN
// The installed pondero.exe beside the installed CASPRTC.DLL of its own build and of the other
// Windows build, read from their real headers. Skipped until both builds are installed.
TEST(InstallationCheckInstalled, BothArchitecturesOfTheConnectionLibrary) {
    const std::string own = VX_INSTALL_BIN, other = VX_OTHER_ARCHITECTURE_BIN;
    for (const std::string& file : {own + "/pondero.exe", own + "/CASPRTC.DLL", other + "/CASPRTC.DLL"})
        if (!platform::FileExists(file)) GTEST_SKIP() << file << " is not installed yet";
    // Which architecture this test build has, and so which message the own build's and the other
    // build's library must draw.
    const bool wide = sizeof(void*) == 8;
    for (const auto& [library, expected] : std::initializer_list<std::pair<std::string, std::string>>{
             {own, std::string("OK: pondero.exe i CASPRTC.DLL pasują do siebie (oba pliki ") +
                       (wide ? "64" : "32") + "-bitowe)"},
             {other,
              std::string("BŁĄD: pondero.exe jest ") +
                  (wide ? "64-bitowy, a CASPRTC.DLL 32-bitowa" : "32-bitowy, a CASPRTC.DLL 64-bitowa") +
                  ": pondero.exe nie wczyta tej biblioteki — zainstaluj pondero.exe z pakietu " +
                  (wide ? "win32" : "win64")}}) {
        // Each row gets its own folder holding the installed pondero.exe and one build's library.
        TempDir dir;
        ASSERT_TRUE(platform::CopyFile(own + "/pondero.exe", dir.File("pondero.exe"), false));
        ASSERT_TRUE(platform::CopyFile(library + "/CASPRTC.DLL", dir.File("CASPRTC.DLL"), false));
        vxtool::CheckRequest request;
        request.Folders = {dir.Cp1250()};
        request.Network = false;
        const std::string all = Listing(vxtool::CheckInstallation(request));
        EXPECT_NE(all.find(expected), std::string::npos) << all;
    }
}
#endif

namespace {

// A text the driver takes from the host for scale.cfg: any byte but the control characters (codes
// 0 to 31 and 127, which it refuses), separators included.
std::string RandomText(std::mt19937& random, std::size_t longest) {
    std::string text;
    // The length is drawn from 0 to longest, and control bytes become ';': byte 10 turns into a
    // separator inside the value.
    for (std::size_t n = random() % (longest + 1); n-- > 0;) {
        const unsigned char c = static_cast<unsigned char>(random() % 256);
        text += c < 32 || c == 127 ? ';' : static_cast<char>(c);
    }
    return text;
}

// scale.cfg as the driver writes it from random parameters, read back: the entries, written out
// again, give the file bit for bit (its empty lines aside).
TEST(InstallationCheckFiles, ScaleCfgRandomRoundTrip) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int round = 0; round < 50; ++round) {
        driver_test::FakeHost host;
        driver_test::SetDefaultParams(host);
        // The work folder keeps its closing backslash, so FILE_WYNIK_EXP must read workDir
        // followed by wynik.exp.
        host.workDir = "C:\\WYM " + RandomText(random, 8) + "\\";
        host.scaleNo = static_cast<std::int32_t>(random());
        for (const char* name :
             {"VxLumoCasScaleType", "VxLumoIPAddress", "VxLumoRS232Port", "VxLumoAddCfg", "VxLumoSubgroupNo"})
            host.params[name] = RandomText(random, 20);
        // Numeric parameters get a random signed number half the time and arbitrary text the other
        // half.
        for (const char* name : {"VxLumoMedium", "VxLumoIPPort", "VxLumoRS232Speed", "VxLumoPrefix"})
            host.params[name] =
                random() % 2 ? std::to_string(static_cast<std::int32_t>(random())) : RandomText(random, 6);
        // Zero to three list entries, each a 2 followed by up to seven question marks.
        for (int n = static_cast<int>(random() % 4); n-- > 0;)
            host.list.push_back("2" + std::string(random() % 8, '?'));
        VXLumoAction action(static_cast<TKSLibrary*>(host.Library()), 1);
        const std::string text = action.ScaleCfgText();

        vxtool::ScaleCfgFile cfg = vxtool::ReadScaleCfg(text);
        ASSERT_EQ(cfg.BadLine, 0) << cfg.BadLineText;
        std::string again, whole;
        // The entries are written back as key;value with CRLF, in the order they were read.
        for (const auto& [key, value] : cfg.Entries) again += key + ";" + value + "\r\n";
        // The original is cut at each CRLF. A chunk of only the two line-end bytes is dropped, so
        // the empty lines are left out.
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = text.find("\r\n", at) + 2;
            if (end - at > 2) whole += text.substr(at, end - at);
            at = end;
        }
        // Equal texts prove that every non-empty line came back in order, with key and value
        // unchanged, separators inside values included.
        ASSERT_EQ(again, whole);
        EXPECT_EQ(cfg.Value("IP_ADDRESS"), host.params["VxLumoIPAddress"]);
        EXPECT_EQ(cfg.Value("CAS_SCALE_TYPE"), host.params["VxLumoCasScaleType"]);
        EXPECT_EQ(cfg.Value("FILE_WYNIK_EXP"), host.workDir + "wynik.exp");
        EXPECT_EQ(cfg.Value("SCALE_NO"), std::to_string(host.scaleNo));
    }
}

} // namespace

namespace {

// A line of the given state whose text matches the expression.
int Matching(const std::vector<CheckLine>& lines, CheckState state, const std::string& expression) {
    // Counts the matching lines rather than asking whether one exists, so a test can demand
    // exactly one.
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const CheckLine& l) {
        return l.State == state && std::regex_search(l.Text, std::regex(expression));
    }));
}

TEST(InstallationCheckFiles, NetworkPathsAndProbeNames) {
    // Two leading separators of either kind make a network path, verbatim UNC and device forms
    // included. A drive path, one leading separator, a relative name and the empty text do not.
    for (auto [path, network] :
         std::initializer_list<std::pair<const char*, bool>>{{"\\\\serwer\\CAS\\wynik.exp", true},
                                                             {"//serwer/CAS/wynik.exp", true},
                                                             {"\\/serwer/CAS", true},
                                                             {"\\\\?\\UNC\\serwer\\CAS\\wynik.exp", true},
                                                             {"\\\\.\\pipe\\wynik", true},
                                                             {"C:\\WYM\\wynik.exp", false},
                                                             {"\\WYM\\wynik.exp", false},
                                                             {"/tmp/wynik.exp", false},
                                                             {"wynik.exp", false},
                                                             {"", false}})
        EXPECT_EQ(vxtool::IsNetworkPath(path), network) << path;
    // Each probe's name is new and cannot be foreseen from the ones before it.
    std::set<std::string> names;
    for (int i = 0; i < 200; ++i) {
        const std::string name = vxtool::NewProbeName();
        // 200 names, each the fixed prefix, 16 hex digits and .tmp, all different from each other.
        EXPECT_TRUE(std::regex_match(name, std::regex("vxlumo-tool-proba-[0-9a-f]{16}\\.tmp"))) << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 200u);
}

// The result file scale.cfg names is read only as the wynik.exp of a folder being checked: a
// network path is never opened, a file elsewhere never read. Outside the checked folders lies a
// damaged wynik.exp that a read would report.
TEST(InstallationCheckFiles, TheResultFileIsReadOnlyInsideTheCheckedFolders) {
    using I = Installation;
    const std::string sep(1, platform::PathSeparator());
    struct Row {
        const char* name;
        std::function<std::string(const Installation&, const std::string& outside)> path;
        CheckState state;
        const char* expected;
    } rows[] = {
        {"the exchange folder's",
         [](const Installation& s, const std::string&) { return I::In(s.exchange) + "wynik.exp"; },
         CheckState::Ok, "ostatni eksport .*do wagi dotarło towarów: 2"},
        {"the exchange folder's, the name in capitals",
         [](const Installation& s, const std::string&) { return I::In(s.exchange) + "WYNIK.EXP"; },
         CheckState::Ok, "do wagi dotarło towarów: 2"},
        {"a folder outside", [](const Installation&, const std::string& o) { return I::In(o) + "wynik.exp"; },
         CheckState::Warning, "nie jest plikiem wynik.exp w sprawdzanych folderach — nie odczytano go"},
        {"outside through ..",
         [sep](const Installation& s, const std::string& o) {
             // Two levels up from the exchange folder is the temporary directory, which also holds
             // the outside folder, so this path reaches the outside wynik.exp through .. steps.
             return I::In(s.exchange) + ".." + sep + ".." + sep +
                    std::filesystem::path(o).filename().string() + sep + "wynik.exp";
         },
         CheckState::Warning, "nie jest plikiem wynik.exp w sprawdzanych folderach"},
        {"another file of a checked folder",
         [](const Installation& s, const std::string&) { return I::In(s.program) + "Raport.xml"; },
         CheckState::Warning, "nie jest plikiem wynik.exp w sprawdzanych folderach"},
        {"relative", [](const Installation&, const std::string&) { return std::string("wynik.exp"); },
         CheckState::Warning, "nie jest plikiem wynik.exp w sprawdzanych folderach"},
#ifndef _WIN32
        // On Linux "//" at the start is a local path: were it opened, the damaged file would be read.
        {"two slashes",
         [](const Installation&, const std::string& o) { return "/" + I::In(o) + "wynik.exp"; },
         CheckState::Warning, "w ścieżce sieciowej .* — nie otwierano jej"},
#endif
        {"a Windows share",
         [](const Installation&, const std::string&) { return std::string("\\\\serwer\\WYM\\wynik.exp"); },
         CheckState::Warning, "w ścieżce sieciowej „\\\\\\\\serwer\\\\WYM\\\\wynik.exp” — nie otwierano jej"},
        {"a verbatim share",
         [](const Installation&, const std::string&) {
             return std::string("\\\\?\\UNC\\serwer\\WYM\\wynik.exp");
         },
         CheckState::Warning, "w ścieżce sieciowej"},
        {"a device",
         [](const Installation&, const std::string&) { return std::string("\\\\.\\pipe\\wynik.exp"); },
         CheckState::Warning, "w ścieżce sieciowej"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Installation shop;
        TempDir outside;
        // The reader would reject this content, so finding ZEPSUTY in the listing would show that
        // the outside file was read.
        outside.Write("wynik.exp", "ZEPSUTY\r\n");
        std::string cfg = ScaleCfgFile(I::In(shop.exchange), "127.0.0.1", "20304");
        const std::string key = "FILE_WYNIK_EXP;";
        const std::size_t at = cfg.find(key) + key.size();
        // Only the FILE_WYNIK_EXP value is replaced, up to its CRLF.
        cfg.replace(at, cfg.find("\r\n", at) - at, r.path(shop, outside.Cp1250()));
        I::Put(shop.exchange, "scale.cfg", cfg);
        std::vector<CheckLine> lines = vxtool::CheckInstallation(shop.Request());
        SCOPED_TRACE(Listing(lines));
        // Exactly one line of the row's state matches, and no error comes from refusing the path.
        EXPECT_EQ(Matching(lines, r.state, r.expected), 1);
        EXPECT_EQ(Listing(lines).find("ZEPSUTY"), std::string::npos) << "the file outside was read";
        EXPECT_EQ(Count(lines, CheckState::Error), 0);
        // A warning row gives that one warning and no other; an OK row gives none.
        EXPECT_EQ(Count(lines, CheckState::Warning), r.state == CheckState::Warning ? 1 : 0);
    }
}

#ifndef _WIN32

std::string Utf8Path(const std::filesystem::path& path) {
    // Copies the UTF-8 bytes into a std::string, whatever character type u8string returns.
    auto u8 = path.u8string();
    return std::string(u8.begin(), u8.end());
}

// Whatever stands under a probe's name, a link to a file of the person running the check above
// all, the probe neither writes nor removes it.
TEST(InstallationCheckProbe, NeverWritesOrRemovesWhatIsThere) {
    TempDir dir, theirs;
    theirs.Write("wazny.txt", "moje dane");
    const std::filesystem::path target = theirs.Path() / "wazny.txt", missing = theirs.Path() / "brak.txt";
    // Four things under fixed names: a link to another folder's file, a link to a file that does
    // not exist, a named pipe and an ordinary file.
    std::filesystem::create_symlink(target, dir.Path() / "link");
    std::filesystem::create_symlink(missing, dir.Path() / "wiszacy");
    ASSERT_EQ(::mkfifo((dir.Path() / "kolejka").c_str(), 0600), 0);
    dir.Write("plik", "cudzy");
    for (const char* name : {"link", "wiszacy", "kolejka", "plik"}) {
        SCOPED_TRACE(name);
        // Every one of them must be reported as a taken name, whatever it is.
        EXPECT_EQ(platform::ProbeWrite(dir.Cp1250(), name), platform::ProbeOutcome::NameTaken);
    }
    EXPECT_EQ(theirs.Read("wazny.txt"), "moje dane");
    // The dangling link was not followed, so its target must still not exist.
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "link"));
    EXPECT_EQ(dir.Read("plik"), "cudzy");
    // A free name is created and removed again, leaving nothing behind.
    EXPECT_EQ(platform::ProbeWrite(dir.Cp1250(), "nowy"), platform::ProbeOutcome::Removed);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "nowy"));

    // The whole check, with links planted under the probe name it used to have and under a few
    // names of the new kind: every folder is probed, nothing of the links' targets changes, and
    // no probe is left behind.
    Installation shop;
    // Each folder written into gets a link under the former fixed probe name and five links under
    // names drawn from NewProbeName.
    for (const std::string& folder : {shop.program, shop.exchange}) {
        std::filesystem::create_symlink(target, std::filesystem::path(cp1250::ToUtf8(folder)) /
                                                    "vxlumo-tool-proba.tmp");
        for (int i = 0; i < 5; ++i)
            std::filesystem::create_symlink(target, std::filesystem::path(cp1250::ToUtf8(folder)) /
                                                        vxtool::NewProbeName());
    }
    const std::vector<CheckLine> lines = vxtool::CheckInstallation(shop.Request());
    EXPECT_EQ(Count(lines, CheckState::Error) + Count(lines, CheckState::Warning), 0) << Listing(lines);
    // Both folders still get their OK line that they can be written.
    EXPECT_EQ(Matching(lines, CheckState::Ok, "można zapisywać"), 2) << Listing(lines);
    EXPECT_EQ(theirs.Read("wazny.txt"), "moje dane");
    for (const std::string& folder : {shop.program, shop.exchange}) {
        int links = 0;
        for (const auto& entry : std::filesystem::directory_iterator(cp1250::ToUtf8(folder))) {
            const std::string name = Utf8Path(entry.path().filename());
            // Only names starting with the probe prefix count. Each must still be one of the
            // planted links, six per folder, so no probe file is left.
            if (name.rfind("vxlumo-tool-proba", 0) != 0) continue;
            EXPECT_TRUE(entry.is_symlink()) << name << " left behind";
            ++links;
        }
        EXPECT_EQ(links, 6);
    }
}

// Files in the checked folders that are not regular files, or too large: refused with a line
// saying so, never waited on (a pipe without a writer would hold the check for good).
TEST(InstallationCheckFiles, OnlyRegularFilesOfBoundedSizeAreRead) {
    using I = Installation;
    // Replaces the file with a named pipe of the same name, removing the file first so mkfifo
    // finds the name free.
    auto fifo = [](const std::string& folder, const char* name) {
        const std::string path = cp1250::ToUtf8(platform::JoinPath(folder, name));
        std::filesystem::remove(path);
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    };
    // resize_file extends with zero bytes or cuts, giving the exact size asked for.
    auto sized = [](const std::string& folder, const char* name, std::uintmax_t size) {
        std::filesystem::resize_file(cp1250::ToUtf8(platform::JoinPath(folder, name)), size);
    };
    // The size limits include their bound: 1 << 20, that is 1048576 bytes, is read, one byte more
    // is refused, and the export result's limit is 32 << 20, 33554432 bytes.
    const Fault faults[] = {
        {"the export result a pipe", [&](I& s) { fifo(s.exchange, "wynik.exp"); }, CheckState::Error,
         "wynik.exp” nie jest zwykłym plikiem i nie został odczytany", 1},
        {"the settings a pipe", [&](I& s) { fifo(s.program, "Prog_kom.cfg"); }, CheckState::Error,
         "Prog_kom.cfg” nie jest zwykłym plikiem", 1},
        {"a program a pipe", [&](I& s) { fifo(s.drivers, "PCas.exe"); }, CheckState::Error,
         "PCas.exe” nie jest zwykłym plikiem i nie został odczytany — zainstaluj go ponownie", 1},
        {"scale.cfg a link out of the folder",
         [](I& s) {
             // scale.cfg moves to the installation's root and a link to it takes its place, so the
             // content is intact but reached through a link.
             const std::string path = cp1250::ToUtf8(platform::JoinPath(s.exchange, "scale.cfg"));
             std::filesystem::rename(path, cp1250::ToUtf8(platform::JoinPath(s.dir.Cp1250(), "scale.cfg")));
             std::filesystem::create_symlink(cp1250::ToUtf8(platform::JoinPath(s.dir.Cp1250(), "scale.cfg")),
                                             path);
         },
         CheckState::Error, "scale.cfg” jest dowiązaniem do innego pliku i nie został odczytany", 1},
        {"the report above 1 MB", [&](I& s) { sized(s.program, "Raport.xml", (1u << 20) + 1); },
         CheckState::Error, "Raport.xml” jest większy niż 1 MB i nie został odczytany", 1},
        {"the report of 1 MB is read", [&](I& s) { sized(s.program, "Raport.xml", 1u << 20); },
         CheckState::Ok, "zakończyła się: OK", 0},
        {"the export result above 32 MB", [&](I& s) { sized(s.exchange, "wynik.exp", (32u << 20) + 1); },
         CheckState::Error, "wynik.exp” jest większy niż 32 MB i nie został odczytany", 1},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        Installation shop;
        f.make(shop);
        std::vector<CheckLine> lines = vxtool::CheckInstallation(shop.Request());
        SCOPED_TRACE(Listing(lines));
        EXPECT_EQ(Matching(lines, f.state, f.expected), 1);
        // An OK row must leave no warning or error, and the other rows exactly one.
        EXPECT_EQ(Count(lines, CheckState::Error) + Count(lines, CheckState::Warning),
                  f.state == CheckState::Ok ? 0 : 1);
    }
}

// Who may replace the programs: the scale folder stays writable for pondero's Plufeed.XML, but
// its programs must not be replaceable by ordinary users; the driver folder must not be writable
// by them at all.
// The mode of a file in folder, or of the folder itself for an empty name.
void Mode(const std::string& folder, const char* name, unsigned mode) {
    // An empty name sets the folder's own mode.
    Installation::SetMode(*name ? platform::JoinPath(folder, name) : folder, mode);
}

TEST(InstallationCheckRights, FoldersWhereUsersCouldReplacePrograms) {
    // In the scale folder, users deleting or replacing others' files is what counts, which the
    // sticky bit of 01777 prevents. In the driver folder any write access by users warns, sticky
    // or not. Program files writable by their group or by others warn in both folders;
    // Prog_kom.cfg does not.
    struct Row {
        const char* name;
        std::function<void(Installation&)> make;
        const char* expected; // null: no warning
    } rows[] = {
        {"scale folder writable by all", [](Installation& s) { Mode(s.program, "", 0777); },
         "folder programów wagi .*: zwykli użytkownicy mogą usuwać i zastępować w nim cudze pliki, więc mogą "
         "podmienić programy.*Usuwanie podfolderów i plików"},
        {"scale folder writable by its group", [](Installation& s) { Mode(s.program, "", 0775); },
         "folder programów wagi .*mogą usuwać i zastępować w nim cudze pliki"},
        {"scale folder writable by all, sticky", [](Installation& s) { Mode(s.program, "", 01777); },
         nullptr},
        {"pondero.exe writable by others, sticky folder",
         [](Installation& s) {
             // Sticky folder, so only the file's own mode 0646 can draw the warning.
             Mode(s.program, "", 01777);
             Mode(s.program, "pondero.exe", 0646);
         },
         "zwykli użytkownicy mogą zmieniać pliki pondero.exe, więc"},
        {"CASPRTC.DLL writable by its group", [](Installation& s) { Mode(s.program, "CASPRTC.DLL", 0664); },
         "mogą zmieniać pliki CASPRTC.DLL"},
        {"Prog_kom.cfg writable by all: not a program",
         [](Installation& s) { Mode(s.program, "Prog_kom.cfg", 0666); }, nullptr},
        {"driver folder writable, sticky", [](Installation& s) { Mode(s.drivers, "", 01777); },
         "folder .*sterowniki” \\(vxlumo.dll, PCas.exe, które wczytuje albo uruchamia program SKX\\): zwykli "
         "użytkownicy mogą w nim zapisywać pliki — nadaj prawo zapisu.*tylko administratorom"},
        {"vxlumo.dll writable by others", [](Installation& s) { Mode(s.drivers, "vxlumo.dll", 0646); },
         "sterowniki” .*mogą zmieniać pliki vxlumo.dll —"},
        {"healthy", [](Installation&) {}, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Installation shop;
        r.make(shop);
        std::vector<CheckLine> lines = vxtool::CheckInstallation(shop.Request());
        SCOPED_TRACE(Listing(lines));
        // Rights problems are warnings, never errors.
        EXPECT_EQ(Count(lines, CheckState::Error), 0);
        EXPECT_EQ(Count(lines, CheckState::Warning), r.expected ? 1 : 0);
        if (r.expected) {
            // With a warning expected, it must be the matching one.
            EXPECT_EQ(Matching(lines, CheckState::Warning, r.expected), 1);
        }
    }
}

#endif

} // namespace
