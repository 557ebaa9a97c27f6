// The scale export: scale.cfg, starting PCas.exe and waiting for it, handing the result over.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "FakeHost.h"
#include "driver/VXLumo.h"
#include "platform/Cp1250.h"
#include "platform/FileNames.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "support/TempDir.h"

namespace {

using driver_test::FakeHost;
using driver_test::StatusLine;
using testing_support::TempDir;
namespace fs = std::filesystem;

// Path of the program that is copied in as PCas.exe. When VX_FAKE_PCAS_NAME is defined, it is that
// name beside the test executable; otherwise VX_FAKE_PCAS_PATH is used as it stands.
std::string FakePCas() {
#ifdef VX_FAKE_PCAS_NAME
    return platform::ExecutableDirectory() + VX_FAKE_PCAS_NAME;
#else
    return VX_FAKE_PCAS_PATH;
#endif
}

std::string WithSeparator(const std::string& folder) {
    // Joining with an empty name gives the folder with one trailing separator. That is the form
    // host.workDir takes, and the expected file paths in scale.cfg are built from it.
    return platform::JoinPath(folder, "");
}

// Expected status texts at start and end; each successful export logs exactly these two lines,
// both of kind 0.
const std::string kStarted = "Uruchamianie programu komunikacyjnego\x01OK";
const std::string kEnded = std::string("Zakończono komunikację z wagą"_pl) + "\x01OK";

class ScaleCfg : public testing::Test {
protected:
    ScaleCfg() {
        driver_test::SetDefaultParams(host);
        // A fixed exchange folder makes the kasa.exp and wynik.exp paths in the expected text
        // predictable; these tests only build text and touch no files.
        host.workDir = "C:\\WYM\\";
    }
    // The value of a key in the file the action would write.
    std::string Value(const std::string& key) {
        // The action is rebuilt on each call so it reads the parameters as they are at that
        // moment.
        VXLumoAction action(static_cast<TKSLibrary*>(host.Library()), 1);
        std::string text = action.ScaleCfgText();
        std::size_t at = text.find("\r\n" + key + ";");
        if (at == std::string::npos) return "<none>";
        // This skips the CRLF, the key and the ';'. For "MEDIUM", at moves from the '\r' by 6 + 3
        // to the first letter of its value, which runs up to the next CRLF.
        at += key.size() + 3;
        return text.substr(at, text.find("\r\n", at) - at);
    }
    FakeHost host;
};

TEST_F(ScaleCfg, DefaultsGiveTheKnownFile) {
    VXLumoAction action(static_cast<TKSLibrary*>(host.Library()), 1);
    // The whole default file: CRLF line ends, empty lines between the groups, empty ADD_CFG and
    // SUBGROUP_NO, and file paths made of workDir plus kasa.exp or wynik.exp.
    EXPECT_EQ(action.ScaleCfgText(),
              "SCALE_NO;1\r\nCAS_SCALE_TYPE;CL5000\r\nMEDIUM;TCPIP\r\nIP_ADDRESS;192.168.0.12\r\n"
              "IP_PORT;20304\r\nRS232_PORT;COM1\r\nRS232_SPEED;19200\r\nADD_CFG;\r\n\r\n"
              "FILE_KASA_EXP;C:\\WYM\\kasa.exp\r\nFILE_WYNIK_EXP;C:\\WYM\\wynik.exp\r\n\r\n"
              "EXPORT_KIND;ACTUAL\r\nWEIGHED_ITEMS;LONG\r\nPLU_FROM;BARCODE\r\nBARCODE_MIN;1\r\n"
              "BARCODE_MAX;999\r\nPREFIX;29\r\nSUBGROUP;N\r\nSUBGROUP_NO;\r\n");
}

// One parameter per row. MEDIUM maps 0 to RS232, 1 to TCPIP and any other number to OTHER; a port
// that is not a number gives 0; only transmission kind 3 gives REPLACE; and ADD_CFG keeps its
// blanks.
TEST_F(ScaleCfg, ValuesByParameter) {
    struct Row {
        const char* param;
        const char* value;
        const char* key;
        const char* expected;
    } rows[] = {
        {"VxLumoMedium", "0", "MEDIUM", "RS232"},
        {"VxLumoMedium", "1", "MEDIUM", "TCPIP"},
        {"VxLumoMedium", "2", "MEDIUM", "OTHER"},
        {"VxLumoMedium", "7", "MEDIUM", "OTHER"},
        {"VxLumoIPPort", "port", "IP_PORT", "0"},
        {"RodzajTransmisji", "3", "EXPORT_KIND", "REPLACE"},
        {"RodzajTransmisji", "2", "EXPORT_KIND", "ACTUAL"},
        {"RodzajTransmisji", "4", "EXPORT_KIND", "ACTUAL"},
        {"VxLumoWeighedItems", "0", "WEIGHED_ITEMS", "SHORT"},
        {"VxLumoPluFrom", "0", "PLU_FROM", "PLU"},
        {"VxLumoSubgroup", "1", "SUBGROUP", "Y"},
        {"VxLumoSubgroupNo", "12", "SUBGROUP_NO", "12"},
        {"VxLumoAddCfg", " a b ", "ADD_CFG", " a b "},
        {"VxLumoCasScaleType", "LP16", "CAS_SCALE_TYPE", "LP16"},
    };
    for (const Row& r : rows) {
        std::string old = host.params[r.param];
        host.params[r.param] = r.value;
        EXPECT_EQ(Value(r.key), r.expected) << r.param << "=" << r.value;
        // Restoring each value keeps every row independent, so a failing row cannot change the
        // file seen by the next.
        host.params[r.param] = old;
    }
}

TEST_F(ScaleCfg, BarcodeFormatsFromTheHostList) {
    host.list = {"2??????", "28????"};
    VXLumoAction action(static_cast<TKSLibrary*>(host.Library()), 1);
    std::string text = action.ScaleCfgText();
    EXPECT_NE(text.find("\r\n\r\nBCD_FORMAT;2WWWWWW\r\nBCD_FORMAT;28WWWW\r\n\r\nEXPORT_KIND;"),
              std::string::npos);
}

TEST_F(ScaleCfg, ProgramPathJoinsTheFolderOnce) {
    const char sep = platform::PathSeparator();
    // With or without a trailing separator, the folder and the program name are joined with
    // exactly one separator; an empty folder leaves the bare program name.
    for (std::string dir : {std::string("CAS"), std::string("CAS") + sep}) {
        host.params["VxLumoDriverDir"] = dir;
        VXLumoAction action(static_cast<TKSLibrary*>(host.Library()), 1);
        EXPECT_EQ(action.PCasPath(), std::string("CAS") + sep + "PCas.exe");
    }
    host.params["VxLumoDriverDir"] = "";
    VXLumoAction action(static_cast<TKSLibrary*>(host.Library()), 1);
    EXPECT_EQ(action.PCasPath(), "PCas.exe");
}

class Export : public testing::Test {
protected:
    Export() {
        driver_test::SetDefaultParams(host);
        // Real temporary folders: work acts as the exchange folder, and driverDir holds the copied
        // program and is given as the driver folder. Both are passed in their Cp1250 form, the
        // form in which the host supplies texts.
        host.workDir = WithSeparator(work.Cp1250());
        InstallPCas(driverDir.Path());
        host.params["VxLumoDriverDir"] = driverDir.Cp1250();
    }
    static void InstallPCas(const fs::path& folder) {
        fs::create_directories(folder);
        // overwrite_existing lets a test install into a folder that already has PCas.exe without
        // copy_file throwing.
        fs::copy_file(FakePCas(), folder / "PCas.exe", fs::copy_options::overwrite_existing);
    }
    // What the stand-in recorded: argument count, the arguments, its working folder.
    static std::vector<std::string> Run(const fs::path& folder) {
        // A missing pcas-run.txt makes the stream fail at once, so an empty vector means the
        // program was not run in that folder.
        std::ifstream in(folder / "pcas-run.txt");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::vector<StatusLine> ErrorLines(const std::string& name, const std::string& message) {
        return {
            {false, 2,
             std::string("Podczas wykonywania operacji '"_pl) + name + std::string("' wystąpił błąd:"_pl)},
            {false, 2, message}};
    }
    FakeHost host;
    TempDir work, driverDir;
};

TEST_F(Export, RunsPCasWithTheConfigurationAndHandsTheResultOver) {
    // Codes -2 and -5 must behave alike. wynik.exp is removed before each pass, so the second pass
    // cannot pass on the first pass's result.
    for (int code : {-2, -5}) {
        host.lines.clear();
        fs::remove(work.Path() / "wynik.exp");
        EXPECT_EQ(host.Operation(code), 0);
        EXPECT_EQ(host.lines, (std::vector<StatusLine>{{false, 0, kStarted}, {false, 0, kEnded}})) << code;
        std::vector<std::string> run = Run(driverDir.Path());
        ASSERT_EQ(run.size(), 3u);
        EXPECT_EQ(run[0], "1") << "one argument: the configuration path";
        EXPECT_EQ(fs::path(run[1]), work.Path() / "scale.cfg");
        // fs::equivalent is used because the recorded working folder may be spelled differently
        // from driverDir's path.
        EXPECT_TRUE(fs::equivalent(fs::path(run[2]), driverDir.Path())) << "runs in the driver folder";
        EXPECT_EQ(work.Read("wynik.exp"), "WYNIK\r\n");
        VXLumoAction action(static_cast<TKSLibrary*>(host.Library()), 1);
        // The written scale.cfg must match what ScaleCfgText builds, and saveCalls below counts
        // one hand-over per run.
        EXPECT_EQ(work.Read("scale.cfg"), action.ScaleCfgText());
    }
    EXPECT_EQ(host.saveCalls, 2);
}

TEST_F(Export, MissingPCasFailsBeforeAnythingIsWritten) {
    // The program's absence is detected before scale.cfg is written. The message carries the full
    // program path in Cp1250, exactly as the host was given it.
    fs::remove(driverDir.Path() / "PCas.exe");
    EXPECT_EQ(host.Operation(-2), 0);
    std::string path = platform::JoinPath(driverDir.Cp1250(), "PCas.exe");
    EXPECT_EQ(host.lines, ErrorLines("eksport", "Brak sterownika: " + path));
    EXPECT_FALSE(fs::exists(work.Path() / "scale.cfg"));
    EXPECT_EQ(host.saveCalls, 0);
}

TEST_F(Export, RefusedResultIsAnErrorAfterBothLines) {
    // The host refuses the result, so the two status lines appear first, followed by the error for
    // the -5 operation, named "eksport automatyczny".
    host.saveAnswer = 0;
    EXPECT_EQ(host.Operation(-5), 0);
    std::vector<StatusLine> expected = {{false, 0, kStarted}, {false, 0, kEnded}};
    for (auto& l :
         ErrorLines("eksport automatyczny", std::string("Błąd zapisu wyniku eksportu do bazy danych"_pl)))
        expected.push_back(l);
    EXPECT_EQ(host.lines, expected);
}

TEST_F(Export, AnOldResultIsNeverHandedOverAsTheNewOne) {
    // A stale wynik.exp is put in place, and pcas-nowynik is created in the driver folder.
    // Afterwards no wynik.exp may remain, so old content is never taken as this run's result.
    work.Write("wynik.exp", "STARY\r\n");
    driverDir.Write("pcas-nowynik", "");
    EXPECT_EQ(host.Operation(-2), 0);
    EXPECT_FALSE(fs::exists(work.Path() / "wynik.exp"));
}

TEST_F(Export, UnwritableWorkFolderStartsNothing) {
    // The exchange folder is a subfolder "brak" that does not exist, so writing scale.cfg fails
    // before the program is started.
    host.workDir = WithSeparator(work.File("brak"));
    EXPECT_EQ(host.Operation(-2), 0);
    // The file class's error, with its chain of causes down to the system's error.
    ASSERT_GE(host.lines.size(), 3u);
    EXPECT_EQ(host.lines[0].text, std::string("Podczas wykonywania operacji 'eksport' wystąpił błąd:"_pl));
    for (const auto& l : host.lines) EXPECT_EQ(l.kind, 2) << l.text;
    // The first message line carries the "[F/104] " prefix, and somewhere below it a line starts
    // with "[L/". Every line is of kind 2.
    EXPECT_EQ(host.lines[1].text.rfind("[F/104] ", 0), 0u) << host.lines[1].text;
    EXPECT_TRUE(std::any_of(host.lines.begin(), host.lines.end(), [](const StatusLine& l) {
        return l.text.rfind("[L/", 0) == 0;
    })) << "the system's error rides along";
    EXPECT_FALSE(fs::exists(driverDir.Path() / "pcas-run.txt"));
    EXPECT_EQ(host.saveCalls, 0);
}

TEST_F(Export, ProgramThatCannotStartReportsTheSystemMessage) {
    // The file holds plain text and has only owner read and write permission, so starting it fails
    // after the start line is logged. That is followed by two kind-2 lines, the second holding a
    // non-empty system message.
    driverDir.Write("PCas.exe", "to nie jest program");
    fs::permissions(driverDir.Path() / "PCas.exe", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(host.Operation(-2), 0);
    ASSERT_EQ(host.lines.size(), 3u);
    EXPECT_EQ(host.lines[0].text, kStarted);
    EXPECT_EQ(host.lines[1].kind, 2);
    EXPECT_EQ(host.lines[2].kind, 2);
    EXPECT_FALSE(host.lines[2].text.empty());
    EXPECT_TRUE(fs::exists(work.Path() / "scale.cfg")) << "the configuration stays written";
    EXPECT_EQ(host.saveCalls, 0);
}

TEST_F(Export, FolderWithBlanksStartsThatFolder_sProgram) {
    // A program named after the folder's first word must never be the one started.
    fs::path blanks = driverDir.Path() / "CAS z odstepami";
    InstallPCas(blanks);
    fs::copy_file(FakePCas(), driverDir.Path() / "CAS.exe");
    fs::copy_file(FakePCas(), driverDir.Path() / "CAS");
    // u8string gives UTF-8 code units, which are copied byte for byte into a std::string so they
    // can be converted to the Cp1250 text the host supplies.
    auto u8 = blanks.u8string();
    host.params["VxLumoDriverDir"] = cp1250::FromUtf8(std::string(u8.begin(), u8.end()));
    EXPECT_EQ(host.Operation(-2), 0);
    std::vector<std::string> run = Run(blanks);
    ASSERT_EQ(run.size(), 3u);
    EXPECT_EQ(run[0], "1");
    EXPECT_EQ(fs::path(run[1]), work.Path() / "scale.cfg");
    EXPECT_EQ(host.saveCalls, 1);
}

// What an export refused before anything was written leaves: its two error lines, no scale.cfg,
// PCas.exe not started, nothing handed to the host.
#define EXPECT_REFUSED_UNTOUCHED(message)                                                                    \
    do {                                                                                                     \
        EXPECT_EQ(host.lines, ErrorLines("eksport", message));                                               \
        EXPECT_FALSE(fs::exists(work.Path() / "scale.cfg"));                                                 \
        EXPECT_FALSE(fs::exists(driverDir.Path() / "pcas-run.txt"));                                         \
        EXPECT_EQ(host.saveCalls, 0);                                                                        \
    } while (false)

// A folder that is not a full path is refused, whatever the host's current folder holds: PCas.exe
// beside the host is never the one started.
TEST_F(Export, DriverFolderMustBeAFullPath) {
    // Making driverDir current means a relative name such as "podfolder" would resolve to a real
    // folder holding PCas.exe; the refusal must happen anyway. The previous folder is restored
    // after the loop.
    const std::string saved = platform::CurrentDirectory();
    ASSERT_TRUE(platform::SetCurrentDirectory(driverDir.Cp1250()));
    const std::string parameter = "Parametr „CAS (PCas.exe) - Katalog programu PCas.exe” (VxLumoDriverDir)";
    const std::string fix = " — podaj pełną ścieżkę folderu programu PCas.exe (np. C:\\CAS)";
    // Messages are kept in UTF-8 and converted to Cp1250 before comparing. The Windows-only rows
    // cover drive-relative and root-relative forms.
    struct Row {
        std::string dir;
        std::string message; // UTF-8
    } rows[] = {
        {"", parameter + " jest pusty" + fix},
        {".", parameter + " nie jest pełną ścieżką folderu: „.”" + fix},
        {"podfolder", parameter + " nie jest pełną ścieżką folderu: „podfolder”" + fix},
#ifdef _WIN32
        {"C:podfolder", parameter + " nie jest pełną ścieżką folderu: „C:podfolder”" + fix},
        {"\\podfolder", parameter + " nie jest pełną ścieżką folderu: „\\podfolder”" + fix},
#endif
    };
    fs::create_directories(driverDir.Path() / "podfolder");
    InstallPCas(driverDir.Path() / "podfolder");
    for (const Row& r : rows) {
        SCOPED_TRACE("VxLumoDriverDir = " + r.dir);
        host.lines.clear();
        host.params["VxLumoDriverDir"] = r.dir;
        EXPECT_EQ(host.Operation(-2), 0);
        EXPECT_REFUSED_UNTOUCHED(cp1250::FromUtf8(r.message));
        // The program installed in the relative folder must not have run either.
        EXPECT_FALSE(fs::exists(driverDir.Path() / "podfolder" / "pcas-run.txt"));
    }
    platform::SetCurrentDirectory(saved);
    // The same folder given in full runs.
    host.lines.clear();
    // Given as a full path, the same driver folder passes and logs the two normal status lines.
    host.params["VxLumoDriverDir"] = driverDir.Cp1250();
    EXPECT_EQ(host.Operation(-2), 0);
    EXPECT_EQ(host.lines, (std::vector<StatusLine>{{false, 0, kStarted}, {false, 0, kEnded}}));
}

TEST(DriverFolder, FullPaths) {
    struct Row {
        const char* path;
        bool full;
    } rows[] = {
        {"", false},
        {"CAS", false},
        {"./CAS", false},
        {"..", false},
#ifdef _WIN32
        {"C:\\CAS", true},
        {"c:/CAS", true},
        {"C:\\", true},
        {"C:", false},
        {"C:CAS", false},
        {"\\CAS", false},
        {"/CAS", false},
        {"\\\\serwer\\CAS", true},
        {"//serwer/CAS/PCas", true},
        {"\\\\serwer", false},
        {"\\\\serwer\\", false},
        {"\\\\.\\COM1", false},
        {"\\\\?\\C:\\CAS", false},
        {"\\\\?\\UNC\\serwer\\CAS", false},
        {"1:\\CAS", false},
#else
        {"/opt/cas", true}, {"/", true},    {"C:\\CAS", false},
#endif
    };
    for (const Row& r : rows) EXPECT_EQ(platform::IsAbsolutePath(r.path), r.full) << r.path;
}

// A control character in any text that goes into scale.cfg would end its line early and write one
// of its own; the value is refused with an error naming where it came from, and nothing is
// written or started. The letters of Windows-1250 above 127 are not control characters.
TEST_F(Export, ControlCharactersInValuesAreRefused) {
    struct Source {
        const char* param; // null: the exchange folder or the barcode list
        std::string named; // UTF-8
    } sources[] = {
        {"VxLumoCasScaleType", "Parametr „Typ wagi” (VxLumoCasScaleType)"},
        {"VxLumoIPAddress", "Parametr „(TCP/IP) Adres IP” (VxLumoIPAddress)"},
        {"VxLumoRS232Port", "Parametr „(RS-232) Numer portu” (VxLumoRS232Port)"},
        {"VxLumoAddCfg", "Parametr „Dodatkowe parametry konfiguracji” (VxLumoAddCfg)"},
        {"VxLumoSubgroupNo", "Parametr „Skojarzona podgrupa PLU” (VxLumoSubgroupNo)"},
        {"VxLumoDriverDir", "Parametr „CAS (PCas.exe) - Katalog programu PCas.exe” (VxLumoDriverDir)"},
        {"workDir", "Folder wymiany podany przez SKX"},
        {"list", "Format kodu kreskowego nr 2 z listy SKX"},
    };
    // Each control character is paired with its code, which appears in the expected message. These
    // are CR, LF, tab, 1, 31 and 127.
    const std::pair<char, int> controls[] = {{'\r', 13},  {'\n', 10},   {'\t', 9},
                                             {'\x01', 1}, {'\x1f', 31}, {'\x7f', 127}};
    // Each pass starts again from these defaults, with a two-entry list, so the "list" source is
    // entry 2 (index 1).
    const auto defaults = host.params;
    const std::string workDir = host.workDir;
    for (const Source& source : sources)
        for (auto [c, code] : controls) {
            SCOPED_TRACE(source.named + " with code " + std::to_string(code));
            host.lines.clear();
            host.params = defaults;
            host.workDir = workDir;
            host.list = {"2??????", "28????"};
            const std::string param = source.param;
            // The value ends with a line of its own, as one that tries to add a key would.
            const std::string tail = std::string(1, c) + "FILE_WYNIK_EXP;C:\\inny\\wynik.exp";
            if (param == "workDir")
                host.workDir = WithSeparator(work.Cp1250() + tail);
            else if (param == "list")
                host.list[1] += tail;
            else if (param == "VxLumoDriverDir")
                host.params[param] = driverDir.Cp1250() + tail;
            else
                host.params[param] += tail;
            EXPECT_EQ(host.Operation(-2), 0);
            EXPECT_REFUSED_UNTOUCHED(
                cp1250::FromUtf8(source.named + " zawiera znak sterujący (kod " + std::to_string(code) +
                                 "), którego nie można zapisać w pliku scale.cfg — popraw tę wartość w SKX"));
        }
    // Polish letters whose Windows-1250 codes lie between 128 and 159 (Š, Ś, Ź, š, ś, ź) are kept.
    host.lines.clear();
    host.params = defaults;
    host.workDir = workDir;
    host.list = {};
    // Bytes from 128 to 159, plus 0xA0 and 0xFF, must be accepted and written into ADD_CFG
    // unchanged.
    host.params["VxLumoAddCfg"] = "\x8a\x8c\x8f\x9a\x9c\x9f \xa0\xff";
    EXPECT_EQ(host.Operation(-2), 0);
    EXPECT_EQ(host.lines, (std::vector<StatusLine>{{false, 0, kStarted}, {false, 0, kEnded}}));
    EXPECT_NE(work.Read("scale.cfg").find("\r\nADD_CFG;\x8a\x8c\x8f\x9a\x9c\x9f \xa0\xff\r\n\r\n"),
              std::string::npos);
}

// scale.cfg keeps one line per key: a refused export leaves the last one as it was.
TEST_F(Export, ARefusedValueLeavesTheLastConfiguration) {
    // The first export writes a good scale.cfg; removing pcas-run.txt afterwards lets the check
    // below see whether the refused run started anything.
    EXPECT_EQ(host.Operation(-2), 0);
    const std::string last = work.Read("scale.cfg");
    fs::remove(driverDir.Path() / "pcas-run.txt");
    // A value carrying CRLF and a MEDIUM line is refused with two error lines. The earlier file
    // stays byte for byte, and saveCalls stays at 1 from the first run.
    host.params["VxLumoIPAddress"] = "10.0.0.1\r\nMEDIUM;RS232";
    host.lines.clear();
    EXPECT_EQ(host.Operation(-2), 0);
    ASSERT_EQ(host.lines.size(), 2u);
    EXPECT_EQ(work.Read("scale.cfg"), last);
    EXPECT_FALSE(fs::exists(driverDir.Path() / "pcas-run.txt"));
    EXPECT_EQ(host.saveCalls, 1);
}

TEST_F(Export, TestConnectionLeavesTheConfigurationAlone) {
    work.Write("scale.cfg", "stary");
    // Operation -1 leaves an existing scale.cfg as it was and does not start the program.
    EXPECT_EQ(host.Operation(-1), 0);
    EXPECT_EQ(work.Read("scale.cfg"), "stary");
    EXPECT_FALSE(fs::exists(driverDir.Path() / "pcas-run.txt"));
}

} // namespace
