// pondero as Subiekt starts it: a program folder holding pondero and the scale maker's programs,
// a current folder holding the request, a scale simulator on 127.0.0.1; both folders carry
// Polish letters, as on a shop's machine. The same cases run the Linux programs (pondero
// offscreen) and the Windows ones (this test built for Windows, under wine). The configuration
// and an unknown operation, which wait for a user, are ended by the test-only switch
// --test-close-after-timer, which closes the window as its close box does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/ScaleClient.h"
#include "common/ScaleProtocol.h"
#include "platform/Cp1250.h"
#include "platform/Process.h"
#include "platform/System.h"
#include "support/ExpectedReport.h"
#include "support/HostileRequests.h"
#include "support/PortFile.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using testing_support::ExpectedReport;

const fs::path kBin = VX_INSTALL_BIN;
#ifdef _WIN32
const char* const kPondero = "pondero.exe";
const char* const kCasPrtc = "CASPRTC.DLL";
const char* const kScaleSim = "scalesim.exe";
#else
const char* const kPondero = "pondero";
const char* const kCasPrtc = "libcasprtc.so";
const char* const kScaleSim = "scalesim";
#endif

std::string Settings(int port, const std::string& ip = "127.0.0.1") {
    return "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n  <CAS-POLSKA WAGA=\"Waga 1\" MODEL=\"CL5000\" "
           "IP=\"" +
           ip + "\" PORT=\"" + std::to_string(port) + "\" TIMEOUT=\"2000\" RETRY=\"1\"/>\r\n";
}

std::string Request(std::string_view operation, const std::string& goods = {}) {
    return "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<DANE OPERACJA=\"" + std::string(operation) +
           "\">\r\n" + goods + "</DANE>\r\n";
}

const std::string kGoods =
    std::string("<TOWAR><KP>1</KP><NA>Ser żółty</NA><CE>4.20</CE><Wł>Łódź</Wł><GR>2</GR></TOWAR>\r\n"
                "<TOWAR><KP>2</KP><NA>Mleko &amp; miód</NA><CE>3</CE><DK>5900000000001</DK></TOWAR>\r\n"_pl);

std::string Header(int port, std::string_view action) {
    return "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n <CAS_POLSKA> <Komunikacja>\r\n "
           "<Typ>TCPIP</Typ>\r\n"
           " <Adres>127.0.0.1</Adres>\r\n <Port>" +
           std::to_string(port) +
           "</Port>\r\n <Interval>2000</Interval>\r\n <Retry>1</Retry>\r\n <TYPWAGI>LP</TYPWAGI>\r\n"
           " <RODZAJWAGI>CL5000</RODZAJWAGI>\r\n <PASEKPOSTEPU>1</PASEKPOSTEPU> \r\n "
           "<DEBUGMESS>1</DEBUGMESS>\r\n"
           " <AKCJA>" +
           std::string(action) +
           "</AKCJA>\r\n <TYPDANYCH>PLU</TYPDANYCH>\r\n </Komunikacja>\r\n"
           " <DEFAULT DEPARTMENT=\"1\" PLUTYPE=\"1\" />\r\n <DANE> \r\n";
}

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// The Windows-1250 text the platform layer takes, from the path's own Unicode form.
std::string Native(const fs::path& p) {
    auto u8 = p.u8string();
    return cp1250::FromUtf8(std::string(u8.begin(), u8.end()));
}

class BridgeE2e : public testing::Test {
protected:
#ifndef _WIN32
    static void SetUpTestSuite() {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
#endif

    void SetUp() override {
        for (const char* name : {kPondero, "CAScale.exe", kCasPrtc, kScaleSim})
            if (!fs::exists(kBin / name))
                GTEST_SKIP() << (kBin / name) << " is not installed (cmake --install)";
        fs::create_directory(programDir);
        fs::create_directory(currentDir);
        for (const char* name : {kPondero, "CAScale.exe", kCasPrtc})
            fs::copy_file(kBin / name, programDir / name);
    }

    void TearDown() override {
        if (scale) {
            scale->Kill();
            scale->Wait(5000);
        }
    }

    // Starts the simulator on a free port and returns the port.
    int StartScale() {
        fs::path portFile = currentDir / "scale.port";
        scale = platform::Process::Start(
            Native(kBin / kScaleSim), {"--port", "0", "--port-file", Native(portFile)}, Native(currentDir));
        if (!scale) return 0;
        return testing_support::WaitForPortFile(*scale, Native(portFile));
    }

    // The simulator's PLU table, one record a line.
    std::string PluTable(int port) {
        peers::ScaleClient client;
        std::vector<peers::PluRecord> records;
        std::string error, table;
        EXPECT_TRUE(client.Connect("127.0.0.1", static_cast<std::uint16_t>(port), error)) << error;
        EXPECT_TRUE(client.Dump(records, error)) << error;
        for (const auto& r : records) table += peers::EncodeRecord(r) + "\n";
        return table;
    }

    // Runs pondero from the program folder in the current folder; its exit code.
    int RunPondero(bool closeAfterTimer = false) {
        std::vector<std::string> args;
        if (closeAfterTimer) args.push_back("--test-close-after-timer");
        auto p = platform::Process::Start(Native(programDir / kPondero), args, Native(currentDir));
        if (!p) return -1;
        if (!p->Wait(60000)) {
            p->Kill();
            p->Wait(-1);
            ADD_FAILURE() << "pondero did not end";
            return -1;
        }
        return p->ExitCode();
    }

    std::string Plufeed() {
        return ReadBytes(programDir / "Plufeed.XML");
    }
    std::string RaportXml() {
        return ReadBytes(currentDir / "Raport.xml");
    }

    testing_support::TempDir temp;
    const fs::path programDir = temp.Path() / u8"Subiekt GT waga Łódź";
    const fs::path currentDir = temp.Path() / u8"bieżący źdźbło";
    std::unique_ptr<platform::Process> scale;
};

TEST_F(BridgeE2e, SendPutsTheGoodsOnTheScale) {
    int port = StartScale();
    ASSERT_GT(port, 0);
    WriteBytes(currentDir / "Prog_kom.cfg", Settings(port));
    WriteBytes(currentDir / "ster_uni.xml", Request("PrzesyłanieTowarów"_pl, kGoods));
    WriteBytes(currentDir / "Raport.xml", "old");
    ASSERT_EQ(RunPondero(), 0);
    EXPECT_EQ(Plufeed(),
              Header(port, "WYSYLKA") +
                  std::string("<REKORD  PLU=\"1\" NAZWA01=\"SER ŻÓŁTY\" UNITPRICE=\"420\" NAZWA02=\"ŁÓDŹ\" "
                              "GROUP=\"2\"/>\r\n"
                              "<REKORD  PLU=\"2\" NAZWA01=\"MLEKO &amp; MIÓD\" UNITPRICE=\"300\" "
                              "BARCODE1=\"5900000000001\"/>\r\n"
                              " </DANE> \r\n</CAS_POLSKA>\r\n"_pl));
    EXPECT_EQ(RaportXml(), ExpectedReport("OK"));
    std::string table = PluTable(port);
    EXPECT_NE(table.find(std::string("1;SER ŻÓŁTY;ŁÓDŹ;420;2"_pl)), std::string::npos) << table;
    EXPECT_NE(table.find(std::string("2;MLEKO & MIÓD;;300;;;5900000000001"_pl)), std::string::npos) << table;
}

// The names the scale prints, from Subiekt's request to the scale's PLU table: in capitals,
// Polish letters included.
TEST_F(BridgeE2e, NamesReachTheScaleInFullCapitals) {
    struct Row {
        std::string_view Name1, Name2;
        std::string_view Expected1, Expected2;
    };
    const Row rows[] = {
        {"Ser żółty gouda"_pl, "", "SER ŻÓŁTY GOUDA"_pl, ""},
        {"Śledź w oleju"_pl, "kg", "ŚLEDŹ W OLEJU"_pl, "KG"},
        {"Łódź"_pl, "szt.", "ŁÓDŹ"_pl, "SZT."},
        {"ąćęłńóśźż"_pl, "ĄĆĘŁŃÓŚŹŻ"_pl, "ĄĆĘŁŃÓŚŹŻ"_pl, "ĄĆĘŁŃÓŚŹŻ"_pl},
        {"Chleb żytni 0,5 kg"_pl, "Piekarnia Zięba"_pl, "CHLEB ŻYTNI 0,5 KG"_pl, "PIEKARNIA ZIĘBA"_pl},
    };
    std::string goods;
    int plu = 0;
    const std::string secondName(("Wł"_pl));
    for (const Row& r : rows)
        goods += "<TOWAR><KP>" + std::to_string(++plu) + "</KP><NA>" + std::string(r.Name1) +
                 "</NA><CE>1</CE><" + secondName + ">" + std::string(r.Name2) + "</" + secondName +
                 "></TOWAR>\r\n";
    int port = StartScale();
    ASSERT_GT(port, 0);
    WriteBytes(currentDir / "Prog_kom.cfg", Settings(port));
    WriteBytes(currentDir / "ster_uni.xml", Request("PrzesyłanieTowarów"_pl, goods));
    ASSERT_EQ(RunPondero(), 0);
    EXPECT_EQ(RaportXml(), ExpectedReport("OK"));

    peers::ScaleClient client;
    std::vector<peers::PluRecord> records;
    std::string error;
    ASSERT_TRUE(client.Connect("127.0.0.1", static_cast<std::uint16_t>(port), error)) << error;
    ASSERT_TRUE(client.Dump(records, error)) << error;
    ASSERT_EQ(records.size(), std::size(rows));
    for (const peers::PluRecord& record : records) {
        ASSERT_GE(record.plu, 1);
        ASSERT_LE(record.plu, static_cast<int>(std::size(rows)));
        const Row& r = rows[record.plu - 1];
        EXPECT_EQ(record.name1, r.Expected1) << record.plu;
        EXPECT_EQ(record.name2, r.Expected2) << record.plu;
    }
}

TEST_F(BridgeE2e, DeleteAllEmptiesTheScale) {
    int port = StartScale();
    ASSERT_GT(port, 0);
    WriteBytes(currentDir / "Prog_kom.cfg", Settings(port));
    WriteBytes(currentDir / "ster_uni.xml", Request("PrzesyłanieTowarów"_pl, kGoods));
    ASSERT_EQ(RunPondero(), 0);
    ASSERT_NE(PluTable(port), "");

    WriteBytes(currentDir / "ster_uni.xml", Request("UsuwanieWszystkichTowarów"_pl, kGoods));
    ASSERT_EQ(RunPondero(), 0);
    EXPECT_EQ(Plufeed(), Header(port, "KASOWANIE") +
                             "<Record PLUSTART=\"1\" PLUKONIEC=\"9999\" /> </DANE> </CAS_POLSKA>\r\n");
    EXPECT_EQ(RaportXml(), ExpectedReport("OK"));
    EXPECT_EQ(PluTable(port), "");
}

TEST_F(BridgeE2e, SendToAScaleThatIsDownReportsTheSendersError) {
    int port = StartScale();
    ASSERT_GT(port, 0);
    scale->Kill();
    scale->Wait(5000);
    WriteBytes(currentDir / "Prog_kom.cfg", Settings(port));
    WriteBytes(currentDir / "ster_uni.xml", Request("PrzesyłanieTowarów"_pl, kGoods));
    ASSERT_EQ(RunPondero(), 0);
    std::string report = RaportXml();
    EXPECT_NE(report.find("<Typ>C</Typ>"), std::string::npos) << report;
    EXPECT_NE(report.find(std::string("Brak połączenia z wagą 127.0.0.1:"_pl)), std::string::npos) << report;
    EXPECT_FALSE(fs::exists(programDir / "Cascale.err"));
}

// Requests cut off or made to cost a reader dear, through the installed programs: the report,
// whether the sending program ran (it writes its log), the goods file. A refused request leaves no
// goods file, not even one of an earlier run.
TEST_F(BridgeE2e, CutOffAndHostileRequests) {
    int port = StartScale();
    ASSERT_GT(port, 0);
    for (const testing_support::HostileRequest& c : testing_support::HostileRequests()) {
        SCOPED_TRACE(c.Name);
        fs::remove(programDir / "Cascale.log");
        WriteBytes(programDir / "Plufeed.XML", "old");
        WriteBytes(currentDir / "Raport.xml", ExpectedReport("OK"));
        WriteBytes(currentDir / "Prog_kom.cfg", c.Settings.value_or(Settings(port)));
        WriteBytes(currentDir / "ster_uni.xml", c.Request);
        EXPECT_EQ(RunPondero(), 0);
        EXPECT_EQ(RaportXml(), ExpectedReport(c.Type, c.Message));
        EXPECT_EQ(fs::exists(programDir / "Cascale.log"), c.SenderStarted);
        EXPECT_EQ(fs::exists(programDir / "Plufeed.XML"), c.Goods.has_value());
        if (!c.Goods) continue;
        const std::string expected = Header(port, "WYSYLKA") + *c.Goods;
        const std::string goods = Plufeed();
        EXPECT_EQ(goods.size(), expected.size());
        EXPECT_TRUE(goods == expected);
    }
}

TEST_F(BridgeE2e, ConnectionTestWithTheScaleUpAndDown) {
    int port = StartScale();
    ASSERT_GT(port, 0);
    WriteBytes(currentDir / "Prog_kom.cfg", Settings(port));
    WriteBytes(currentDir / "ster_uni.xml", Request("SprawdzeniePołączenia"_pl));
    ASSERT_EQ(RunPondero(), 0);
    EXPECT_EQ(RaportXml(), ExpectedReport("OK"));

    scale->Kill();
    scale->Wait(5000);
    scale.reset();
    ASSERT_EQ(RunPondero(), 0);
    EXPECT_EQ(RaportXml(), ExpectedReport("C", "Brak Komunikacji"));
}

TEST_F(BridgeE2e, ConfigurationLeftThroughTheCloseBoxChangesNothing) {
    WriteBytes(currentDir / "Prog_kom.cfg", Settings(20304));
    WriteBytes(currentDir / "ster_uni.xml", Request("Konfiguracja"));
    WriteBytes(currentDir / "Raport.xml", "old");
    ASSERT_EQ(RunPondero(true), 0);
    EXPECT_EQ(RaportXml(), "old");
    EXPECT_EQ(ReadBytes(currentDir / "Prog_kom.cfg"), Settings(20304));
    EXPECT_FALSE(fs::exists(programDir / "Plufeed.XML"));
}

TEST_F(BridgeE2e, UnknownOperationDoesNothing) {
    WriteBytes(currentDir / "Prog_kom.cfg", Settings(20304));
    WriteBytes(currentDir / "ster_uni.xml", Request("PRZESYŁANIETOWARÓW"_pl, kGoods));
    ASSERT_EQ(RunPondero(true), 0);
    EXPECT_FALSE(fs::exists(currentDir / "Raport.xml"));
    EXPECT_FALSE(fs::exists(programDir / "Plufeed.XML"));
}

// The connection library is loaded only when a connection is tested: without it the program
// still starts (no loader error from the system) and a send works.
TEST_F(BridgeE2e, SendWithoutTheConnectionLibraryWorks) {
    fs::remove(programDir / kCasPrtc);
    int port = StartScale();
    ASSERT_GT(port, 0);
    WriteBytes(currentDir / "Prog_kom.cfg", Settings(port));
    WriteBytes(currentDir / "ster_uni.xml", Request("PrzesyłanieTowarów"_pl, kGoods));
    ASSERT_EQ(RunPondero(), 0);
    EXPECT_EQ(RaportXml(), ExpectedReport("OK"));
    EXPECT_NE(PluTable(port), "");
}

TEST_F(BridgeE2e, SendWithoutTheSendingProgramReportsIt) {
    fs::remove(programDir / "CAScale.exe");
    WriteBytes(currentDir / "Prog_kom.cfg", Settings(20304));
    WriteBytes(currentDir / "ster_uni.xml", Request("PrzesyłanieTowarów"_pl, kGoods));
    ASSERT_EQ(RunPondero(), 0);
    EXPECT_NE(RaportXml().find(std::string("Nie można uruchomić programu CAScale.exe"_pl)),
              std::string::npos);
}

#ifdef VX_MARKER_LIBRARY
// The names pondero hands to the connection library are looked for beside pondero.exe, where the
// scale maker puts them, and in the system folder, never in the current folder: Subiekt's
// exchange folder, which every user of the shop can write. A library that leaves a mark in the
// current folder when loaded stands under each name, first in the current folder alone, then
// beside pondero.exe (which shows that the connection library does load them).
TEST_F(BridgeE2e, LibrariesNamedToTheConnectionLibraryNeverComeFromTheCurrentFolder) {
    const fs::path marker = VX_MARKER_LIBRARY;
    const fs::path mark = currentDir / "biblioteka-wczytana.txt";
    const char* const names[] = {"CASTCPIP.DLL", "CLInterpreter.dll", "LPInterpreter.dll"};
    int port = StartScale();
    ASSERT_GT(port, 0);
    WriteBytes(currentDir / "Prog_kom.cfg", Settings(port));
    WriteBytes(currentDir / "ster_uni.xml", Request("SprawdzeniePołączenia"_pl));
    for (const char* name : names) fs::copy_file(marker, currentDir / name);
    ASSERT_EQ(RunPondero(), 0);
    EXPECT_EQ(RaportXml(), ExpectedReport("OK"));
    EXPECT_FALSE(fs::exists(mark)) << "loaded from the current folder: " << ReadBytes(mark);

    for (const char* name : names) fs::rename(currentDir / name, programDir / name);
    ASSERT_EQ(RunPondero(), 0);
    EXPECT_EQ(RaportXml(), ExpectedReport("OK"));
    EXPECT_EQ(ReadBytes(mark), "loaded\nloaded\nloaded\n");
}
#endif

} // namespace
