/*
 * Tests of the settings form's logic without any widgets. FakeView stands for the window: its
 * fields, shown messages, colour, wait counts and whether it closed. FakeErrors collects what goes
 * to the general error handler, FakeRunner records program starts, and the fake library records
 * connection calls. A test writes the settings and request files into the current folder and calls
 * TimerTick, which reads both and carries out the operation. The test then checks the goods file
 * in the program folder, the runner's calls and the Raport.xml report. The dialog paths are tested
 * by calling the button handlers directly.
 */
#include "bridge/FrmSubiekt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "Fakes.h"
#include "base/Exception.h"
#include "bridge/ProgramFolder.h"
#include "platform/Cp1250.h"
#include "platform/Files.h"
#include "platform/Locale.h"
#include "support/ExpectedReport.h"
#include "support/HostileRequests.h"
#include "support/TempDir.h"

namespace {

using testing_support::ExpectedReport;

using bridge::SettingsField;
using fakes::Cas;

// Element and attribute names are in lower case, so every test that uses these settings also
// checks that names match regardless of case.
const std::string kSettings = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n"
                              "  <cas-polska waga=\"Waga 1\" model=\"lp 1.6\" ip=\"127.0.0.1\" "
                              "port=\"20305\" timeout=\"4000\" retry=\"2\"/>\r\n";

// A request that declares windows-1250, with the operation and an IDMODELU attribute on DANE and
// the given goods between its tags.
std::string Request(const std::string& operation, const std::string& goods = {}) {
    return "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<DANE OPERACJA=\"" + operation +
           "\" IDMODELU=\"7\">\r\n" + goods + "</DANE>\r\n";
}

// The second item's name has surrounding spaces and a line break inside it, and the item carries a
// group as well.
const std::string kTwoGoods =
    "<TOWAR><KP>1</KP><NA>Ser</NA><CE>4.20</CE></TOWAR>\r\n"
    "<TOWAR>\r\n <KP>2</KP>\r\n <NA>  Mleko \r\n 2% </NA>\r\n <CE>3</CE>\r\n <GR>5</GR>\r\n</TOWAR>\r\n";

const std::string kSend = std::string("Przesyłanietowarów"_pl);
const std::string kDelete = std::string("UsuwanieWszystkichTowarów"_pl);
const std::string kTest = std::string("SprawdzeniePołączenia"_pl);

// The expected goods-file header for kSettings; the '@' is where the action is put.
const std::string kLoadedHeader =
    "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n"
    " <CAS_POLSKA> <Komunikacja>\r\n <Typ>TCPIP</Typ>\r\n <Adres>127.0.0.1</Adres>\r\n <Port>20305</Port>\r\n"
    " <Interval>4000</Interval>\r\n <Retry>2</Retry>\r\n <TYPWAGI>LP</TYPWAGI>\r\n"
    " <RODZAJWAGI>LP16</RODZAJWAGI>\r\n <PASEKPOSTEPU>1</PASEKPOSTEPU> \r\n <DEBUGMESS>1</DEBUGMESS>\r\n"
    " <AKCJA>@</AKCJA>\r\n <TYPDANYCH>PLU</TYPDANYCH>\r\n </Komunikacja>\r\n"
    " <DEFAULT DEPARTMENT=\"1\" PLUTYPE=\"1\" />\r\n <DANE> \r\n";

// Replaces only the first '@' with the action.
std::string LoadedHeader(const std::string& action) {
    std::string h = kLoadedHeader;
    return h.replace(h.find('@'), 1, action);
}

class FrmSubiektTest : public testing::Test {
protected:
    testing_support::TempDir current, program;
    fakes::FakeView view;
    fakes::FakeErrors errors;
    fakes::FakeRunner runner;
    bridge::CasPrtcLibrary library{fakes::CasFunctions()};
    platform::ScopedLocale locale{platform::LocaleSettings{}};
    // Members are initialised in declaration order, so the fakes and folders exist before MakeForm
    // runs.
    std::unique_ptr<bridge::TFrmSubiekt> form = MakeForm();

    std::unique_ptr<bridge::TFrmSubiekt> MakeForm() {
        auto f = std::make_unique<bridge::TFrmSubiekt>(
            view, errors, runner, library, bridge::BridgeFolders{current.Cp1250(), program.Cp1250()});
        f->ConnectionSleep = [](std::uint32_t) {};
        return f;
    }
    bool Has(const testing_support::TempDir& d, const char* name) {
        return std::filesystem::exists(d.Path() / name);
    }
    // An empty settings text leaves any existing settings file as it is; the request is carried
    // out by a single TimerTick.
    void Run(const std::string& request, const std::string& settings = kSettings) {
        if (!settings.empty()) current.Write("Prog_kom.cfg", settings);
        current.Write("ster_uni.xml", request);
        form->TimerTick();
    }
};

// Old report, log and error files are planted beforehand so the test can show they are replaced or
// removed.
TEST_F(FrmSubiektTest, SendWritesGoodsFileRunsSenderAndReportsOk) {
    current.Write("Raport.xml", "old");
    program.Write("Cascale.log", "old");
    program.Write("Cascale.err", "old error");
    Run(Request(kSend, kTwoGoods));
    // The streamed message is evaluated only when the check fails, and then Shown is not empty.
    EXPECT_TRUE(errors.Shown.empty()) << errors.Shown[0];
    // Prices lose their decimal point, so 4.20 becomes 420 and 3 becomes 300. The name "  Mleko
    // \r\n 2% " is trimmed, its inner whitespace collapsed to one space, and it is upper-cased to
    // "MLEKO 2%". GR becomes GROUP.
    EXPECT_EQ(program.Read("Plufeed.XML"),
              LoadedHeader("WYSYLKA") +
                  "<REKORD  PLU=\"1\" NAZWA01=\"SER\" UNITPRICE=\"420\"/>\r\n"
                  "<REKORD  PLU=\"2\" NAZWA01=\"MLEKO 2%\" UNITPRICE=\"300\" GROUP=\"5\"/>\r\n"
                  " </DANE> \r\n</CAS_POLSKA>\r\n");
    ASSERT_EQ(runner.Calls.size(), 1u);
    EXPECT_EQ(runner.Calls[0].Program, program.File("CAScale.exe"));
    EXPECT_EQ(runner.Calls[0].Arguments, std::vector<std::string>{"Plufeed.XML"});
    // The working folder is the program folder with a trailing separator.
    EXPECT_EQ(runner.Calls[0].WorkDir, program.Cp1250() + platform::PathSeparator());
    EXPECT_GT(view.KeptAlive, 0);
    EXPECT_EQ(current.Read("Raport.xml"), ExpectedReport("OK", ""));
    EXPECT_FALSE(Has(program, "Cascale.log"));
    EXPECT_FALSE(Has(program, "Cascale.err"));
    EXPECT_TRUE(view.Closed);
}

// The files in a folder, by name.
std::vector<std::string> Files(const testing_support::TempDir& d) {
    // Sorted, so that comparisons do not depend on the order of the directory listing.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(d.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A request whose goods file is several megabytes goes to disk in parts while it is read.
TEST_F(FrmSubiektTest, ManyGoodsReachTheGoodsFileWholeAndInOrder) {
    std::string goods, records;
    // Sixty thousand goods. The price n.5 becomes n50 (for example 12.5 becomes 1250), and the
    // escaped &amp; survives upper-casing unchanged.
    for (int i = 1; i <= 60000; ++i) {
        std::string n = std::to_string(i);
        goods += "<TOWAR>\r\n <KP>" + n + "</KP>\r\n <NA>Towar &amp; nr " + n + "</NA>\r\n <CE>" + n +
                 ".5</CE>\r\n</TOWAR>\r\n";
        records +=
            "<REKORD  PLU=\"" + n + "\" NAZWA01=\"TOWAR &amp; NR " + n + "\" UNITPRICE=\"" + n + "50\"/>\r\n";
    }
    Run(Request(kSend, goods));
    EXPECT_TRUE(errors.Shown.empty());
    EXPECT_EQ(program.Read("Plufeed.XML"),
              LoadedHeader("WYSYLKA") + records + " </DANE> \r\n</CAS_POLSKA>\r\n");
    // Only the finished goods file remains; no partial or temporary file is left beside it.
    EXPECT_EQ(Files(program), std::vector<std::string>{"Plufeed.XML"});
    EXPECT_EQ(current.Read("Raport.xml"), ExpectedReport("OK", ""));
}

TEST_F(FrmSubiektTest, OperationsOtherThanSendLeaveNoGoodsFileBehind) {
    // A new form is made for each operation, because a form handles the request on its first tick
    // only.
    for (const std::string& op : {kTest, std::string("KONFIGURACJA"), std::string("NIEZNANA")}) {
        Run(Request(op, kTwoGoods));
        EXPECT_EQ(Files(program), std::vector<std::string>{}) << op;
        form = MakeForm();
    }
}

// The report that Subiekt reads back, with its type and message, or "" when there is none.
std::string ReportTypeAndMessage(const testing_support::TempDir& d) {
    // Gives "type|message", for example "C|x" for a report with <Typ>C</Typ> and the message x.
    if (!std::filesystem::exists(d.Path() / "Raport.xml")) return "";
    std::string r = d.Read("Raport.xml");
    auto between = [&](const std::string& open, const std::string& close) {
        std::size_t a = r.find(open);
        if (a == std::string::npos) return std::string();
        a += open.size();
        return r.substr(a, r.find(close, a) - a);
    };
    return between("<Typ>", "</Typ>") + "|" + between(std::string("<Treść>"_pl), std::string("</Treść>"_pl));
}

TEST_F(FrmSubiektTest, GoodsFileThatCannotBePutInPlaceIsAFailure) {
    current.Write("Raport.xml", ExpectedReport("OK", ""));
    // A folder with the goods file's name keeps the file from being put in place.
    std::filesystem::create_directory(program.Path() / "Plufeed.XML");
    Run(Request(kSend, kTwoGoods));
    // The failure is the report Subiekt reads, never the previous run's "OK".
    EXPECT_TRUE(errors.Shown.empty());
    const std::string report = ReportTypeAndMessage(current);
    // rfind(..., 0) == 0 tests that the report starts with the failure type and message.
    EXPECT_EQ(report.rfind("C|" + std::string("Nie można zapisać pliku "_pl), 0), 0u) << report;
    EXPECT_NE(report.find(program.File("Plufeed.XML")), std::string::npos) << report;
    EXPECT_TRUE(runner.Calls.empty());
    EXPECT_EQ(Files(program), std::vector<std::string>{"Plufeed.XML"}); // the folder, no temporary file
    EXPECT_TRUE(view.Closed);
}

// A program folder nothing can be written into (here a path through a file, which no user can
// create files in, as a protected folder without file virtualisation): the report says so and
// names the folder, so that the shop knows where to give the rights.
TEST_F(FrmSubiektTest, AProgramFolderThatCannotBeWrittenIsNamedInTheReport) {
    current.Write("Raport.xml", ExpectedReport("OK", ""));
    program.Write("plik", "not a folder");
    // A folder path that runs through an ordinary file, so nothing can ever be created in it.
    const std::string folder = platform::JoinPath(program.File("plik"), "Waga");
    form = std::make_unique<bridge::TFrmSubiekt>(view, errors, runner, library,
                                                 bridge::BridgeFolders{current.Cp1250(), folder});
    Run(Request(kSend, kTwoGoods));
    EXPECT_TRUE(errors.Shown.empty());
    const std::string report = ReportTypeAndMessage(current);
    EXPECT_EQ(report.rfind("C|" + std::string("Nie można zapisać pliku "_pl) + folder, 0), 0u) << report;
    EXPECT_TRUE(runner.Calls.empty());
    EXPECT_TRUE(view.Closed);
}

// The delete operation ignores the goods in the request and sends the header with the KASOWANIE
// action and a single range record from 1 to 9999.
TEST_F(FrmSubiektTest, DeleteSendsHeaderWithDeleteActionWhateverTheRequestHeld) {
    Run(Request(kDelete, kTwoGoods));
    EXPECT_EQ(program.Read("Plufeed.XML"),
              LoadedHeader("KASOWANIE") +
                  "<Record PLUSTART=\"1\" PLUKONIEC=\"9999\" /> </DANE> </CAS_POLSKA>\r\n");
    EXPECT_EQ(runner.Calls.size(), 1u);
    EXPECT_EQ(current.Read("Raport.xml"), ExpectedReport("OK", ""));
    EXPECT_TRUE(view.Closed);
}

struct SenderCase {
    const char* Name;
    bridge::ProgramOutcome Outcome;
    const char* ErrorFile; // written by the program while it runs; nullptr: none
    std::string Message;
};
// Lets GoogleTest print a case by its name.
void PrintTo(const SenderCase& c, std::ostream* os) {
    *os << c.Name;
}

class SenderOutcome : public FrmSubiektTest, public testing::WithParamInterface<SenderCase> {};

// The outcome is a pair of whether the program started and its exit code. An error file, even an
// empty one, decides the report's message, since ErrorFileEmpty exits with 0 yet reports C. Only
// its first line is used, escaped for XML. Without an error file, a non-zero exit code is
// reported. The error file is removed after the run in every case.
TEST_P(SenderOutcome, ReportFollowsErrorFileThenStartThenExitCode) {
    const SenderCase& c = GetParam();
    runner.Outcome = c.Outcome;
    // The file is written during the fake run, so it exists when the form looks after the program
    // has ended.
    if (c.ErrorFile) runner.WhileRunning = [&] { program.Write("Cascale.err", c.ErrorFile); };
    Run(Request(kSend, kTwoGoods));
    EXPECT_EQ(current.Read("Raport.xml"), ExpectedReport("C", c.Message));
    EXPECT_FALSE(Has(program, "Cascale.err"));
    EXPECT_TRUE(view.Closed);
}

INSTANTIATE_TEST_SUITE_P(
    Sender, SenderOutcome,
    testing::Values(
        SenderCase{"ErrorLine", {true, 1}, "Brak wagi 10.0.0.1\r\nsecond line\r\n", "Brak wagi 10.0.0.1"},
        SenderCase{"ErrorFileEmpty", {true, 0}, "", ""},
        SenderCase{"ErrorEscaped", {true, 0}, "a<b&c", "a&lt;b&amp;c"},
        SenderCase{"ExitCode",
                   {true, 3},
                   nullptr,
                   std::string("Program CAScale.exe zakończył pracę z kodem błędu 3"_pl)}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FrmSubiektTest, SenderThatCannotStartNamesTheProgram) {
    // The program could not be started.
    runner.Outcome = {false, 0};
    Run(Request(kSend));
    std::string report = current.Read("Raport.xml");
    EXPECT_NE(report.find(std::string("Nie można uruchomić programu CAScale.exe"_pl)), std::string::npos)
        << report;
}

TEST_F(FrmSubiektTest, SendOrDeleteWithoutCommunicationHeaderDoesNotRunSender) {
    // Two kinds of settings are tried: no settings file at all, and a settings file without the
    // settings element. The file is removed before each run, because an empty settings text writes
    // no file.
    for (const std::string& settings :
         {std::string(), std::string("<?xml version=\"1.0\"?><INNE A=\"1\"/>")}) {
        for (const std::string& op : {kSend, kDelete}) {
            std::filesystem::remove(current.Path() / "Prog_kom.cfg");
            view = fakes::FakeView{};
            form = MakeForm();
            Run(Request(op, kTwoGoods), settings);
            EXPECT_TRUE(runner.Calls.empty());
            EXPECT_FALSE(Has(program, "Plufeed.XML"));
            std::string report = current.Read("Raport.xml");
            EXPECT_NE(report.find("<Typ>C</Typ>"), std::string::npos);
            EXPECT_NE(report.find(std::string("Brak ustawień komunikacji z wagą"_pl)), std::string::npos);
            EXPECT_TRUE(view.Closed);
        }
    }
}

// Requests cut off or made to cost a reader dear: the report, the sending program, the goods file.
// A refused request leaves no goods file, not even one of an earlier run.
TEST_F(FrmSubiektTest, CutOffAndHostileRequestsThroughTheWholeFlow) {
    // Each hostile case gives a request, optional settings, the expected report, whether the
    // sender starts, and the expected goods body. A stale goods file and an OK report are planted
    // first, so that a refused request must remove the one and replace the other.
    for (const testing_support::HostileRequest& c : testing_support::HostileRequests()) {
        SCOPED_TRACE(c.Name);
        view = fakes::FakeView{};
        runner.Calls.clear();
        form = MakeForm();
        program.Write("Plufeed.XML", "old");
        current.Write("Raport.xml", ExpectedReport("OK", ""));
        Run(c.Request, c.Settings.value_or(kSettings));
        EXPECT_TRUE(errors.Shown.empty());
        EXPECT_EQ(current.Read("Raport.xml"), ExpectedReport(c.Type, c.Message));
        EXPECT_EQ(runner.Calls.size(), c.SenderStarted ? 1u : 0u);
        EXPECT_TRUE(view.Closed);
        if (!c.Goods) {
            EXPECT_EQ(Files(program), std::vector<std::string>{});
            continue;
        }
        std::string goods = program.Read("Plufeed.XML");
        // The sizes are compared first, so that a mismatch in a very large file is reported
        // without printing both texts.
        EXPECT_EQ(goods.size(), LoadedHeader("WYSYLKA").size() + c.Goods->size());
        EXPECT_TRUE(goods == LoadedHeader("WYSYLKA") + *c.Goods);
        // Whatever the request, the goods file grows with it at most a few times over.
        EXPECT_LE(goods.size(), 6 * c.Request.size() + 1024);
    }
}

TEST_F(FrmSubiektTest, OperationsThatLeaveTheWindowOpenWriteNoReport) {
    struct Row {
        std::string Request;
        std::string Operation;
    };
    // Operation() holds the name in ASCII capitals. The all-capitals spelling with Ł and Ó is
    // therefore not taken as the send operation, while kSend's ł and ó upper-case only in ASCII.
    // The last two rows show that the second DANE tag decides the operation, and that the
    // attribute name matches in any case.
    std::vector<Row> rows = {
        Row{Request("KONFIGURACJA"), "KONFIGURACJA"},
        Row{Request(std::string("PRZESYŁANIETOWARÓW"_pl)), std::string("PRZESYŁANIETOWARÓW"_pl)},
        Row{Request("Cokolwiek"), "COKOLWIEK"},
        Row{std::string("<DANE OPERACJA=\"x\"/><DANE IDMODELU=\"1\"></DANE>"), std::string()},
        Row{"<DANE OPERACJA=\"" + kSend + "\"/><DANE operacja=\"konfiguracja\"></DANE>", "KONFIGURACJA"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Request);
        view = fakes::FakeView{};
        form = MakeForm();
        current.Write("Raport.xml", "old");
        Run(r.Request);
        EXPECT_EQ(form->Operation(), r.Operation);
        EXPECT_FALSE(view.Closed) << r.Operation;
        EXPECT_EQ(current.Read("Raport.xml"), "old");
        EXPECT_TRUE(runner.Calls.empty());
        // The settings are shown once when the form is created and once more after the request.
        EXPECT_EQ(view.SettingsShown, 2); // at creation and after the request
    }
}

TEST_F(FrmSubiektTest, SecondDaneTagDecidesTheOperation) {
    // The first tag asks for configuration, but the second asks for delete, which runs the sender
    // and closes the view.
    Run("<DANE OPERACJA=\"KONFIGURACJA\"></DANE><DANE OPERACJA=\"" + kDelete + "\"></DANE>");
    EXPECT_EQ(runner.Calls.size(), 1u);
    EXPECT_TRUE(view.Closed);
}

TEST_F(FrmSubiektTest, WithoutRequestNothingHappens) {
    current.Write("Prog_kom.cfg", kSettings);
    form->TimerTick();
    form->TimerTick(); // the timer fires once
    // The settings file is still loaded, and its "lp 1.6" is shown as the entry "LP 1.6".
    EXPECT_EQ(view.Fields.Model, "LP 1.6");
    EXPECT_FALSE(Has(current, "Raport.xml"));
    EXPECT_FALSE(view.Closed);
    EXPECT_TRUE(errors.Shown.empty());
}

// The goods' texts reach the goods file in full capitals, Polish letters included; the element
// names are matched in ASCII capitals only, so "Wł" is the second name and "WŁ" is nothing.
TEST_F(FrmSubiektTest, GoodsTextsAreUpperCasedInFullNamesInAsciiOnly) {
    struct Row {
        std::string_view Goods;
        std::string_view Record;
    };
    const Row rows[] = {
        {"<NA>Ser żółty gouda</NA>"_pl, " NAZWA01=\"SER ŻÓŁTY GOUDA\""_pl},
        {"<NA>Śledź w oleju</NA>"_pl, " NAZWA01=\"ŚLEDŹ W OLEJU\""_pl},
        {"<na>ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ</na>"_pl, " NAZWA01=\"ĄĆĘŁŃÓŚŹŻ ĄĆĘŁŃÓŚŹŻ\""_pl},
        {"<NA>miód &amp; \"pszczeli\"</NA>"_pl, " NAZWA01=\"MIÓD &amp; &quot;PSZCZELI&quot;\""_pl},
        {"<wł>łódź</wł><gr>źródło</gr><kk>żaba</kk><dk>ćma</dk>"_pl,
         " NAZWA02=\"ŁÓDŹ\" GROUP=\"ŹRÓDŁO\" ITEMCODE=\"ŻABA\" BARCODE1=\"ĆMA\""_pl},
        {"<WŁ>łódź</WŁ><NA>x</NA>"_pl, " NAZWA01=\"X\""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Goods);
        form = MakeForm();
        Run(Request(kSend, "<TOWAR>" + std::string(r.Goods) + "</TOWAR>\r\n"));
        EXPECT_EQ(program.Read("Plufeed.XML"), LoadedHeader("WYSYLKA") + "<REKORD " + std::string(r.Record) +
                                                   "/>\r\n </DANE> \r\n</CAS_POLSKA>\r\n");
    }
}

// Every loaded value is upper-cased in full, and the goods file's header is made of those values;
// the attribute names are matched in ASCII capitals as before.
TEST_F(FrmSubiektTest, LoadedSettingsAreUpperCasedAndCountAsAChange) {
    // Written in UTF-8, as declared; the scanner narrows it to Windows-1250.
    Run(Request(kSend),
        "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<cas-polska waga=\"waga łódź ąćęńśż\" "
        "model=\"cl5000\" ip=\"wagą.sklep\" port=\"ż1\" timeout=\"ó2\" retry=\"ś3\" wAgA=\"łódź\"/>");
    EXPECT_EQ(view.Fields.Name, std::string("ŁÓDŹ"_pl)); // the last of two wins
    EXPECT_EQ(view.Fields.IpAddress, std::string("WAGĄ.SKLEP"_pl));
    // Upper-casing changes the loaded texts, so they differ from the file and count as a change.
    EXPECT_FALSE(form->SettingsUnchanged());
    std::string header = LoadedHeader("WYSYLKA");
    const std::pair<std::string_view, std::string_view> replaced[] = {{"127.0.0.1", "WAGĄ.SKLEP"_pl},
                                                                      {"20305", "Ż1"_pl},
                                                                      {"4000", "Ó2"_pl},
                                                                      {"2</Retry", "Ś3</Retry"_pl},
                                                                      {"LP16", "CL5000"}};
    // Each default in the expected header is replaced by the upper-cased loaded value; the model
    // CL5000 takes the place of LP16.
    for (const auto& [from, to] : replaced) header.replace(header.find(from), from.size(), to);
    EXPECT_EQ(program.Read("Plufeed.XML"), header + " </DANE> \r\n</CAS_POLSKA>\r\n");

    view = fakes::FakeView{};
    form = MakeForm();
    // A settings file with no XML declaration, in Windows-1250.
    current.Write("Prog_kom.cfg", std::string("<CAS-POLSKA WAGA=\"waga łódź\" MODEL=\"CL5000\"/>"_pl));
    form->TimerTick();
    EXPECT_EQ(view.Fields.Name, std::string("WAGA ŁÓDŹ"_pl));
    EXPECT_FALSE(form->SettingsUnchanged());

    view = fakes::FakeView{};
    form = MakeForm();
    current.Write("Prog_kom.cfg", "<CAS-POLSKA MODEL=\"lp 1.6\" IP=\"10.10.1.233\"/>");
    form->TimerTick();
    EXPECT_TRUE(form->SettingsUnchanged()); // the model and an equal text are no change
    EXPECT_EQ(view.Fields.Model, "LP 1.6");
}

// The header holds the fields as they stood when the last CAS-POLSKA element ended; the window
// shows the last values loaded.
TEST_F(FrmSubiektTest, HeaderIsMadeOfTheFieldsAtTheLastEndOfTheSettingsElement) {
    Run(Request(kSend), "<a><CAS-POLSKA IP=\"1.1.1.1\" PORT=\"1\"/><CAS-POLSKA PORT=\"2\"></CAS-POLSKA>"
                        "<CAS-POLSKA IP=\"3.3.3.3\"></a></a>");
    EXPECT_EQ(view.Fields.IpAddress, "3.3.3.3");
    EXPECT_EQ(view.Fields.Port, "2");
    const std::string goods = program.Read("Plufeed.XML");
    EXPECT_NE(goods.find(" <Adres>1.1.1.1</Adres>\r\n <Port>2</Port>\r\n"), std::string::npos) << goods;
    EXPECT_EQ(current.Read("Raport.xml"), ExpectedReport("OK", ""));
}

TEST_F(FrmSubiektTest, ConnectionTestOperationReportsAndCloses) {
    Run(Request(kTest));
    EXPECT_EQ(current.Read("Raport.xml"), ExpectedReport("OK", ""));
    EXPECT_TRUE(view.Closed);
    EXPECT_TRUE(form->ConnectionTested());
    // The model came from the file ("LP 1.6"), with no entry picked: its key is (100, 16).
    EXPECT_NE(std::find(Cas().Calls.begin(), Cas().Calls.end(),
                        "AddProcConnection 1 127.0.0.1 20305 100 16 4000 2 10"),
              Cas().Calls.end());

    // The fake's connect check now fails, so the report carries type C.
    Cas().IsConnectResult = 0;
    view = fakes::FakeView{};
    form = MakeForm();
    Run(Request(kTest));
    EXPECT_EQ(current.Read("Raport.xml"), ExpectedReport("C", "Brak Komunikacji"));
    EXPECT_TRUE(view.Closed);
}

struct FieldCase {
    const char* Name;
    SettingsField Field;
    const char* Text;
    int Picked;
    std::string Message; // empty: the test passes
};
void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << c.Name;
}

class TestConnectionFields : public FrmSubiektTest, public testing::WithParamInterface<FieldCase> {};

// Each case sets one field, leaves the others at their defaults, and picks a model entry or none
// (-1). The wait is begun once and always ended. A refused value shows one message prefixed "!",
// makes no call other than dropping every connection, and leaves the connection untested.
TEST_P(TestConnectionFields, RefusedValuesShowTheirMessageAndNeverConnect) {
    const FieldCase& c = GetParam();
    view.Fields[c.Field] = c.Text;
    view.Picked = c.Picked;
    bool ok = form->TestConnection();
    EXPECT_EQ(ok, c.Message.empty());
    EXPECT_EQ(view.Waiting, 0);
    EXPECT_EQ(view.WaitsBegun, 1);
    if (c.Message.empty()) {
        EXPECT_TRUE(view.Shown.empty());
        return;
    }
    EXPECT_EQ(view.Shown, std::vector<std::string>{"!" + c.Message});
    EXPECT_EQ(Cas().Calls, std::vector<std::string>{"DeleteConnection ALL -1"});
    EXPECT_FALSE(form->ConnectionTested());
}

const std::string kPortMessage = std::string("Nieprawidłowy numer portu IP"_pl);
const std::string kValueMessage = std::string("Nieprawidłowa wartość parametru"_pl);
const std::string kModelMessage = std::string("Ten Model wagi nie jest obsługiwany!!!"_pl);

// Ports from 1 to 65535 are accepted. A timeout of 0 passes but 65536 does not. Retry refuses -1
// and an empty text. POSSCALE is refused whether picked or typed, and an unknown model text is
// refused as well.
INSTANTIATE_TEST_SUITE_P(
    Fields, TestConnectionFields,
    testing::Values(FieldCase{"Defaults", SettingsField::Name, "x", -1, ""},
                    FieldCase{"PickedCl5000Jr", SettingsField::Model, "CL5000JR", 3, ""},
                    FieldCase{"PickedPosscale", SettingsField::Model, "POSSCALE", 2, kModelMessage},
                    FieldCase{"TextPosscale", SettingsField::Model, "POSSCALE", -1, kModelMessage},
                    FieldCase{"UnknownModelText", SettingsField::Model, "XYZ", -1, kModelMessage},
                    FieldCase{"PortLetters", SettingsField::Port, "abc", -1, kPortMessage},
                    FieldCase{"PortTooBig", SettingsField::Port, "70000", -1, kPortMessage},
                    FieldCase{"PortZero", SettingsField::Port, "0", -1, kPortMessage},
                    FieldCase{"PortHuge", SettingsField::Port, "99999999999", -1, kPortMessage},
                    FieldCase{"PortHighest", SettingsField::Port, "65535", -1, ""},
                    FieldCase{"TimeoutLetters", SettingsField::Timeout, "5s", -1, kValueMessage},
                    FieldCase{"TimeoutTooBig", SettingsField::Timeout, "65536", -1, kValueMessage},
                    FieldCase{"TimeoutZero", SettingsField::Timeout, "0", -1, ""},
                    FieldCase{"RetryNegative", SettingsField::Retry, "-1", -1, kValueMessage},
                    FieldCase{"RetryEmpty", SettingsField::Retry, "", -1, kValueMessage}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FrmSubiektTest, MissingConnectionLibraryIsNamedToTheUser) {
    testing_support::TempDir empty;
    // A library looked for in an empty folder cannot be loaded, so the message names its file and
    // the wait is ended.
    bridge::CasPrtcLibrary missing(empty.Cp1250());
    bridge::TFrmSubiekt f(view, errors, runner, missing, {current.Cp1250(), empty.Cp1250()});
    EXPECT_FALSE(f.TestConnection());
    ASSERT_EQ(view.Shown.size(), 1u);
    EXPECT_NE(view.Shown[0].find(bridge::CasPrtcFileName()), std::string::npos) << view.Shown[0];
    EXPECT_EQ(view.Waiting, 0);
}

TEST_F(FrmSubiektTest, OkWithoutTestAnsweredNoSavesAndReportsNothing) {
    view.Answer = false;
    // ComboBox1Change marks the settings changed without a test. Answering No to the question
    // closes the view and writes neither the report nor the settings file.
    form->ComboBox1Change();
    form->Button1Click();
    EXPECT_EQ(view.Shown,
              std::vector<std::string>{
                  "?" + std::string("Nie sprawdzono połączenia. Czy chcesz zapisać te parametry?"_pl)});
    EXPECT_TRUE(view.Closed);
    EXPECT_FALSE(Has(current, "Raport.xml"));
    EXPECT_FALSE(Has(current, "PROG_KOM.CFG"));
}

TEST_F(FrmSubiektTest, OkAfterTestSavesChangedSettingsWithoutAsking) {
    // A successful test turns the panel blue and shows an information message. The next change
    // turns it back, and OK then saves without asking, escaping the quotes and the ampersand in
    // the name.
    form->Button3Click();
    EXPECT_EQ(view.Colour, bridge::PanelColour::Blue);
    EXPECT_EQ(view.Shown, std::vector<std::string>{"i " + std::string("jest połączenie z waga"_pl)});
    view.Fields.Name = "Waga \"A&B\"";
    form->ComboBox1Change();
    EXPECT_EQ(view.Colour, bridge::PanelColour::ButtonFace);
    form->Button1Click();
    EXPECT_EQ(view.Shown.size(), 1u); // no question
    EXPECT_EQ(
        current.Read("PROG_KOM.CFG"),
        "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n  <CAS-POLSKA WAGA=\"Waga &quot;A&amp;B&quot;\" "
        "MODEL=\"CL5000\" IP=\"10.10.1.233\" PORT=\"20304\" TIMEOUT=\"5000\" RETRY=\"3\"/>\r\n");
    EXPECT_EQ(current.Read("Raport.xml"), ExpectedReport("OK", ""));
    EXPECT_TRUE(view.Closed);
}

TEST_F(FrmSubiektTest, OkWithUnchangedSettingsDoesNotSave) {
    // With nothing changed, OK writes only the report; no settings file is written.
    form->Button1Click(); // answered Yes
    EXPECT_FALSE(Has(current, "PROG_KOM.CFG"));
    EXPECT_EQ(current.Read("Raport.xml"), ExpectedReport("OK", ""));
}

TEST_F(FrmSubiektTest, CancelReportsTheInterruption) {
    form->Button2Click();
    EXPECT_EQ(current.Read("Raport.xml"), ExpectedReport("C", "Przerwano dzialanie programu"));
    EXPECT_TRUE(view.Closed);
}

TEST_F(FrmSubiektTest, SavedSettingsReadBackUpperCasedFromTheirOwnFile) {
    current.Write("Prog_kom.cfg", kSettings);
    view.Fields.Name = std::string("WAGA ŁÓDŹ żółć"_pl);
    form->Button4Click();
    EXPECT_FALSE(view.Closed);
    // The existing file was replaced under its own name, not joined by a second one.
    int settingsFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(current.Path()))
        if (cp1250::UpperCase(entry.path().filename().string()) == "PROG_KOM.CFG") ++settingsFiles;
    EXPECT_EQ(settingsFiles, 1);
    fakes::FakeView second;
    // A second form reads the saved name back in full capitals.
    bridge::TFrmSubiekt f(second, errors, runner, library, {current.Cp1250(), program.Cp1250()});
    f.TimerTick();
    EXPECT_EQ(second.Fields.Name, std::string("WAGA ŁÓDŹ ŻÓŁĆ"_pl));
    EXPECT_TRUE(errors.Shown.empty());
}

TEST_F(FrmSubiektTest, FailuresGoToTheGeneralHandlerAndTouchNothingElse) {
    // The program folder is missing: the goods file cannot be written.
    auto f = std::make_unique<bridge::TFrmSubiekt>(
        view, errors, runner, library, bridge::BridgeFolders{current.Cp1250(), program.File("none")});
    current.Write("Raport.xml", "old");
    current.Write("Prog_kom.cfg", kSettings);
    current.Write("ster_uni.xml", Request(kSend, kTwoGoods));
    f->TimerTick();
    // A failed send ends with its "C" report in place of the old one, not in the dialog.
    EXPECT_TRUE(errors.Shown.empty());
    const std::string report = ReportTypeAndMessage(current);
    EXPECT_EQ(report.rfind("C|", 0), 0u) << report;
    EXPECT_NE(report.find("Plufeed.XML"), std::string::npos) << report;
    EXPECT_TRUE(runner.Calls.empty());
    EXPECT_TRUE(view.Closed);

    // The current folder cannot take the settings: "OK" writes no report and keeps the window.
    view = fakes::FakeView{};
    errors.Shown.clear();
    // A current folder that does not exist: OK's failure goes to the general handler once, and the
    // view stays open.
    bridge::TFrmSubiekt g(view, errors, runner, library, {current.File("none"), program.Cp1250()});
    g.ComboBox1Change();
    g.Button1Click();
    ASSERT_EQ(errors.Shown.size(), 1u);
    EXPECT_FALSE(view.Closed);
}

TEST_F(FrmSubiektTest, ProgramFolderEndsWithSeparator) {
    EXPECT_EQ(form->ProgramFolder(), program.Cp1250() + platform::PathSeparator());
    // A folder that already ends with a separator is kept as given.
    bridge::TFrmSubiekt f(view, errors, runner, library, {"", "/x/"});
    EXPECT_EQ(f.ProgramFolder(), "/x/");
}

// A run that cannot tell its own folder takes nothing from the current folder in its place: every
// operation is refused with a report, the sending program is not started, and the connection
// library is not looked for by its bare name.
TEST_F(FrmSubiektTest, UnknownProgramFolderRefusesEveryOperation) {
    // A library with an empty path, together with an empty program folder. The closing
    // EXPECT_THROW shows that no operation ever loaded the library.
    bridge::CasPrtcLibrary unloaded{std::string()};
    for (const std::string& operation : {kSend, kDelete, kTest}) {
        SCOPED_TRACE(operation);
        current.Write("Prog_kom.cfg", kSettings);
        current.Write("ster_uni.xml", Request(operation, kTwoGoods));
        bridge::TFrmSubiekt f(view, errors, runner, unloaded, {current.Cp1250(), std::string()});
        f.ConnectionSleep = [](std::uint32_t) {};
        f.TimerTick();
        EXPECT_EQ(current.Read("Raport.xml"), ExpectedReport("C", bridge::UnknownProgramFolderMessage()));
        EXPECT_TRUE(runner.Calls.empty());
        EXPECT_TRUE(errors.Shown.empty());
    }
    EXPECT_THROW(unloaded.Functions(), Exception);
}

} // namespace
