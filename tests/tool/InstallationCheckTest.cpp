// vxlumo-tool sprawdz: installations made in a temporary folder, healthy and each with one fault,
// the scale stand-in listening and not, and the readers of the files the check looks into.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <random>
#include <regex>
#include <sstream>
#include <thread>
#include <tuple>

#include "FakeHost.h"
#include "bridge/ScaleSettings.h"
#include "common/Socket.h"
#include "driver/VXLumo.h"
#include "exchange/KSExpBuf.h"
#include "platform/Cp1250.h"
#include "platform/Files.h"
#include "scalesim/ScaleServer.h"
#include "support/TempDir.h"
#include "tool/Commands.h"
#include "tool/InstallFiles.h"
#include "tool/InstallationCheck.h"

using testing_support::TempDir;
using vxtool::CheckLine;
using vxtool::CheckState;

namespace {

// The start of a Windows program file built for the machine (0x014C: x86, 0x8664: x64).
std::string Pe(unsigned machine) {
    std::string head(0x40, '\0');
    head[0] = 'M', head[1] = 'Z', head[0x3C] = 0x40;
    head += std::string("PE\0\0", 4);
    head += static_cast<char>(machine & 0xFF);
    head += static_cast<char>(machine >> 8);
    return head + std::string(200, '\0');
}
const std::string k32 = Pe(0x014C), k64 = Pe(0x8664);

std::string SettingsFile(const std::string& ip, const std::string& port) {
    bridge::ScaleSettings s;
    s.Name = "WAGA 1";
    s.IpAddress = ip;
    s.Port = port;
    return bridge::SettingsFileText(s);
}

std::string ScaleCfgFile(const std::string& workDir, const std::string& ip, const std::string& port) {
    return "SCALE_NO;1\r\nCAS_SCALE_TYPE;CL5000\r\nMEDIUM;TCPIP\r\nIP_ADDRESS;" + ip + "\r\nIP_PORT;" + port +
           "\r\nRS232_PORT;COM1\r\nRS232_SPEED;19200\r\nADD_CFG;\r\n\r\nFILE_KASA_EXP;" + workDir +
           "kasa.exp\r\nFILE_WYNIK_EXP;" + workDir +
           "wynik.exp\r\n\r\nEXPORT_KIND;ACTUAL\r\nWEIGHED_ITEMS;LONG\r\nPLU_FROM;BARCODE\r\nBARCODE_MIN;"
           "1\r\n"
           "BARCODE_MAX;999\r\nPREFIX;29\r\nSUBGROUP;N\r\nSUBGROUP_NO;\r\n";
}

std::string Report(const std::string& type, const std::string& message) {
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<Raport operacja=\"Konfiguracja\" "
                       "xmlns=\"http://www.insert.com.pl/UF/Raport.xsd\">\r\n <Status>\r\n <Typ>" +
                       type + "</Typ>\r\n";
    if (!message.empty()) text += std::string(" <Treść>"_pl) + message + std::string("</Treść>\r\n"_pl);
    return text + " </Status>\r\n</Raport>\r\n<!-- vi: set encoding=utf-8 ts=4: -->\r\n";
}

// A shop's installation: pondero's folder (also Subiekt's current one), the SKX driver folder and
// the SKX exchange folder, every file in place and sound.
struct Installation {
    TempDir dir;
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
        Put(exchange, "scale.cfg", ScaleCfgFile(platform::JoinPath(exchange, ""), "127.0.0.1", "20304"));
        Put(exchange, "kasa.exp", "");
        Put(exchange, "wynik.exp", "PLU;7;0;2000007;DOD\r\nPLU;8;-3;;CEN\r\n");
    }
    std::string Folder(const std::string& name) {
        std::string path = platform::JoinPath(dir.Cp1250(), name);
        platform::CreateDirectory(path);
        return path;
    }
    static void Put(const std::string& folder, const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(platform::WriteWholeFile(platform::JoinPath(folder, name), bytes));
    }
    static void Remove(const std::string& folder, const std::string& name) {
        ASSERT_TRUE(platform::DeleteFile(platform::JoinPath(folder, name)));
    }
    vxtool::CheckRequest Request() const {
        vxtool::CheckRequest r;
        r.Folders = {program, drivers, exchange};
        r.Network = false;
        return r;
    }
};

std::string Listing(const std::vector<CheckLine>& lines) {
    std::string text;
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
    EXPECT_FALSE(platform::FileExists(platform::JoinPath(shop.exchange, "vxlumo-tool-proba.tmp")));

    // A folder given again, with a separator at its end, is looked at once.
    vxtool::CheckRequest twice = shop.Request();
    twice.Folders.push_back(shop.program + platform::PathSeparator());
    EXPECT_EQ(Listing(vxtool::CheckInstallation(twice)), all);
}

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
             I::Put(s.program, "Prog_kom.cfg",
                    "<?xml version=\"1.0\"?>\r\n<CAS-POLSKA WAGA=\"W\"\r\n IP=\"10.0");
         },
         CheckState::Error,
         "Prog_kom.cfg” jest niekompletny: urywa się w wierszu 3, więc pondero odmówi wykonania poleceń "
         "Subiekta — otwórz w Subiekcie konfigurację",
         1},
        {"settings file unreadable in the middle",
         [](I& s) {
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
             I::Put(s.program, "Prog_kom.cfg",
                    "<CAS-POLSKA WAGA=\"W\" MODEL=\"CL5000\" IP=\"10.0.0.5\" TIMEOUT=\"1\" RETRY=\"1\"/>");
         },
         CheckState::Error, "w Prog_kom.cfg brak PORT: pondero użyje wartości domyślnej „20304”", 1},
        {"settings model not supported",
         [](I& s) {
             I::Put(s.program, "Prog_kom.cfg",
                    "<CAS-POLSKA WAGA=\"W\" MODEL=\"POSSCALE\" IP=\"10.0.0.5\" PORT=\"1\" TIMEOUT=\"1\" "
                    "RETRY=\"1\"/>");
         },
         CheckState::Error, "model „POSSCALE” nie jest obsługiwany", 1},
        {"settings file missing", [](I& s) { I::Remove(s.program, "Prog_kom.cfg"); }, CheckState::Warning,
         "nie ma pliku Prog_kom.cfg: pondero użyje ustawień domyślnych", 0},
        {"scale.cfg port out of range",
         [](I& s) { I::Put(s.exchange, "scale.cfg", ScaleCfgFile("", "127.0.0.1", "40000")); },
         CheckState::Error, "port „40000” w scale.cfg jest spoza zakresu od 1 do 32767.*Port IP", 1},
        {"scale.cfg address not an address",
         [](I& s) { I::Put(s.exchange, "scale.cfg", ScaleCfgFile("", "waga", "20304")); }, CheckState::Error,
         "adres „waga” w scale.cfg nie jest adresem IP", 1},
        {"scale.cfg cut short",
         [](I& s) { I::Put(s.exchange, "scale.cfg", "SCALE_NO;1\r\nCAS_SCALE_TYPE;CL5000\r\n"); },
         CheckState::Error, "brak: MEDIUM, IP_ADDRESS, IP_PORT, FILE_KASA_EXP, FILE_WYNIK_EXP", 1},
        {"exchange folder cannot be written",
         [](I& s) {
             // A folder in the probe file's place: no one, an administrator included, can write it.
             ASSERT_TRUE(platform::CreateDirectory(platform::JoinPath(s.exchange, "vxlumo-tool-proba.tmp")));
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
        Installation shop;
        f.make(shop);
        std::vector<CheckLine> lines = vxtool::CheckInstallation(shop.Request());
        SCOPED_TRACE(Listing(lines));
        // The fault's line, and nothing else wrong.
        int matching = 0;
        for (const CheckLine& l : lines)
            if (l.State == f.state && std::regex_search(l.Text, std::regex(f.expected))) ++matching;
        EXPECT_EQ(matching, 1);
        EXPECT_EQ(Count(lines, CheckState::Error) + Count(lines, CheckState::Warning), 1);

        std::istringstream in;
        std::ostringstream out, err;
        vxtool::Streams io{in, out, err, false};
        EXPECT_EQ(vxtool::InstallationCheck(io, shop.Request().Folders, {}, true, false), f.exitCode);
    }
}

TEST(InstallationCheck, TheHostProgramMustMatchTheDriver) {
    Installation shop;
    Installation::Put(shop.program, "skx32.exe", k32);
    Installation::Put(shop.program, "skx64.exe", k64);
    vxtool::CheckRequest request = shop.Request();
    request.Host = platform::JoinPath(shop.program, "skx32.exe");
    std::vector<CheckLine> lines = vxtool::CheckInstallation(request);
    EXPECT_NE(Listing(lines).find("BŁĄD: program „" + cp1250::ToUtf8(*request.Host) +
                                  "” jest 32-bitowy, a vxlumo.dll 64-bitowa: program nie wczyta sterownika — "
                                  "zainstaluj vxlumo.dll z pakietu win32"),
              std::string::npos)
        << Listing(lines);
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
        peers::Socket listener = peers::Listen(port_, error);
        EXPECT_TRUE(listener.Valid()) << error;
        peers::PluRecord goods;
        goods.plu = 1;
        goods.name1 = "SER";
        table_.Set(goods);
        before_ = table_.Records().size();
        thread_ = std::thread([this, l = std::move(listener)]() mutable {
            peers::ScaleServer(std::move(l), service_).Run(stop_);
        });
    }
    ~ScaleStandIn() {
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
    Installation::Remove(shop.exchange, "scale.cfg");
    ScaleStandIn scale;
    std::uint16_t silentPort = 0;
    {
        std::string error;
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
        EXPECT_EQ(Count(lines, CheckState::Error), state == CheckState::Error ? 1 : 0) << all;
        // Offline, nothing is asked.
        request.Network = false;
        EXPECT_EQ(Count(vxtool::CheckInstallation(request), CheckState::Error), 0);
        request.Network = true;
    }
    // Connected and closed: no goods sent, none deleted.
    EXPECT_TRUE(scale.Untouched());
}

TEST(InstallationCheck, JsonCarriesTheSameChecks) {
    Installation shop;
    Installation::Put(shop.program, "Raport.xml", Report("C", std::string("Błąd \"wagi\"\\"_pl)));
    std::istringstream in;
    std::ostringstream out, err;
    vxtool::Streams io{in, out, err, false};
    EXPECT_EQ(
        vxtool::RunTool({"sprawdz", "--bez-sieci", "--json", shop.program, shop.drivers, shop.exchange}, io),
        1);
    const std::string json = out.str();
    EXPECT_EQ(json.rfind("{\"wynik\": 1, \"sprawdzenia\": [", 0), 0u) << json;
    EXPECT_NE(json.find("{\"stan\": \"BŁĄD\", \"obszar\": \"Raport.xml\", \"opis\": \"ostatnia operacja"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("„Błąd \\\"wagi\\\"\\\\”"), std::string::npos) << json;
    EXPECT_EQ(std::count(json.begin(), json.end(), '{') - 1,
              static_cast<long>(vxtool::CheckInstallation(shop.Request()).size()));
}

TEST(InstallationCheck, AWrongCallIsExitCodeTwo) {
    std::istringstream in;
    std::ostringstream out, err;
    vxtool::Streams io{in, out, err, false};
    EXPECT_EQ(vxtool::RunTool({"sprawdz", "--siec"}, io), 2);
    EXPECT_EQ(vxtool::RunTool({"sprawdz", "--host"}, io), 2);
}

TEST(InstallationCheckFiles, TheReadersTakeWhatTheWritersWrite) {
    vxtool::ScaleCfgFile cfg = vxtool::ReadScaleCfg(ScaleCfgFile("C:\\WYM\\", "192.168.0.12", "20304"));
    EXPECT_EQ(cfg.BadLine, 0);
    EXPECT_EQ(cfg.Value("IP_PORT"), "20304");
    EXPECT_EQ(cfg.Value("ADD_CFG"), "");
    EXPECT_EQ(cfg.Value("FILE_WYNIK_EXP"), "C:\\WYM\\wynik.exp");
    EXPECT_EQ(cfg.Value("NONE"), std::nullopt);
    cfg = vxtool::ReadScaleCfg("A;1\nbez separatora\r\n;2");
    EXPECT_EQ(cfg.BadLine, 2);
    EXPECT_EQ(cfg.BadLineText, "bez separatora");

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

    vxtool::ReportFile report = vxtool::ReadReport(Report("C", "Brak Komunikacji"));
    EXPECT_TRUE(report.HasType);
    EXPECT_EQ(report.Type, "C");
    EXPECT_EQ(report.Message, "Brak Komunikacji");
}

// The driver's export result, random goods written by the export buffer, read back by the check.
TEST(InstallationCheckFiles, ExportResultRandomRoundTrip) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    TempDir dir;
    for (int round = 0; round < 20; ++round) {
        KSExpBuf buf;
        int expected[4] = {};
        const int goods = static_cast<int>(random() % 50);
        for (int i = 0; i < goods; ++i) {
            KSTowRec r;
            r.plu = static_cast<std::int32_t>(random() % 3 == 0 ? 0 : random() % 2147483647u + 1);
            r.koldod = static_cast<std::int32_t>(random());
            for (int n = static_cast<int>(random() % 12); n-- > 0;)
                r.org_barcode += static_cast<char>(random() % 256);
            r.kod = r.org_barcode;
            r.status = r.org_status = static_cast<stTow>(random() % 5);
            r.tr_ok = random() % 4 != 0;
            r.add_rec = random() % 5 == 0;
            if (r.tr_ok && !r.add_rec && r.plu != 0 && static_cast<int>(r.org_status) < 4)
                ++expected[static_cast<int>(r.org_status)];
            buf.DodajRec(&r);
        }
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
    const bool wide = sizeof(void*) == 8;
    for (const auto& [library, expected] : std::initializer_list<std::pair<std::string, std::string>>{
             {own, std::string("OK: pondero.exe i CASPRTC.DLL pasują do siebie (oba pliki ") +
                       (wide ? "64" : "32") + "-bitowe)"},
             {other,
              std::string("BŁĄD: pondero.exe jest ") +
                  (wide ? "64-bitowy, a CASPRTC.DLL 32-bitowa" : "32-bitowy, a CASPRTC.DLL 64-bitowa") +
                  ": pondero.exe nie wczyta tej biblioteki — zainstaluj pondero.exe z pakietu " +
                  (wide ? "win32" : "win64")}}) {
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

// A text the host may hold in a parameter (a C string): any byte but the line ends and zero,
// separators included.
std::string RandomText(std::mt19937& random, std::size_t longest) {
    std::string text;
    for (std::size_t n = random() % (longest + 1); n-- > 0;) {
        char c = static_cast<char>(random() % 256);
        text += c == '\r' || c == '\n' || c == '\0' ? ';' : c;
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
        host.workDir = "C:\\WYM " + RandomText(random, 8) + "\\";
        host.scaleNo = static_cast<std::int32_t>(random());
        for (const char* name :
             {"VxLumoCasScaleType", "VxLumoIPAddress", "VxLumoRS232Port", "VxLumoAddCfg", "VxLumoSubgroupNo"})
            host.params[name] = RandomText(random, 20);
        for (const char* name : {"VxLumoMedium", "VxLumoIPPort", "VxLumoRS232Speed", "VxLumoPrefix"})
            host.params[name] =
                random() % 2 ? std::to_string(static_cast<std::int32_t>(random())) : RandomText(random, 6);
        for (int n = static_cast<int>(random() % 4); n-- > 0;)
            host.list.push_back("2" + std::string(random() % 8, '?'));
        VXLumoAction action(static_cast<TKSLibrary*>(host.Library()), 1);
        const std::string text = action.ScaleCfgText();

        vxtool::ScaleCfgFile cfg = vxtool::ReadScaleCfg(text);
        ASSERT_EQ(cfg.BadLine, 0) << cfg.BadLineText;
        std::string again, whole;
        for (const auto& [key, value] : cfg.Entries) again += key + ";" + value + "\r\n";
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = text.find("\r\n", at) + 2;
            if (end - at > 2) whole += text.substr(at, end - at);
            at = end;
        }
        ASSERT_EQ(again, whole);
        EXPECT_EQ(cfg.Value("IP_ADDRESS"), host.params["VxLumoIPAddress"]);
        EXPECT_EQ(cfg.Value("CAS_SCALE_TYPE"), host.params["VxLumoCasScaleType"]);
        EXPECT_EQ(cfg.Value("FILE_WYNIK_EXP"), host.workDir + "wynik.exp");
        EXPECT_EQ(cfg.Value("SCALE_NO"), std::to_string(host.scaleNo));
    }
}

} // namespace
