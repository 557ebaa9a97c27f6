// vxlumo-tool's commands on good and damaged files made here, through its command line.
#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <sstream>

#include "data/MBackup.h"
#include "data/MDataSet.h"
#include "data/MField.h"
#include "exchange/KSImpBuf.h"
#include "platform/Cp1250.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "support/TempDir.h"
#include "tool/Commands.h"

using testing_support::TempDir;

namespace {

struct Result {
    int code;
    std::string out, err;
};

// Runs the tool in-process rather than as a child process: the input string stands in for standard
// input, and output and error go to fresh string streams, so no call sees another's text. The
// progress flag goes into Streams unchanged; AProgressBarOnlyForATerminal shows that with true a
// progress bar is drawn on the error stream.
Result Tool(const std::vector<std::string>& args, const std::string& input = {}, bool progress = false) {
    std::istringstream in(input);
    std::ostringstream out, err;
    vxtool::Streams io{in, out, err, progress};
    const int code = vxtool::RunTool(args, io);
    return {code, out.str(), err.str()};
}

// One column for Table: its name and its field type.
struct Field {
    std::string name;
    TMFieldType kind;
};

// A dataset of the fields, opened, empty.
std::unique_ptr<TMDataSet> Table(const std::vector<Field>& fields) {
    // Fields are added before Open, and their order becomes the column order;
    // DumpWritesTheRecordsAsCsv relies on this for its header "Kod,Nazwa,Cena,Ilosc,Kiedy".
    auto ds = std::make_unique<TMDataSet>();
    for (const auto& f : fields) {
        TMField* field = ds->Fields()->Add();
        field->SetName(f.name);
        field->SetType(f.kind);
    }
    ds->Open();
    return ds;
}

// Writes the datasets into a backup file, each under its data type, in blocks of the size.
void WriteBackup(const std::string& path, const std::vector<std::pair<std::string, TMDataSet*>>& sets,
                 int blockSize = 1024) {
    // The header values are the ones InfoShowsTheHeaderAndEveryBlock expects back. Only Params[1]
    // is set, and info prints it as "Parametr 2" with no "Parametr 1" line, so parameters are
    // numbered from one and unset ones are left out.
    TMBackup b;
    b.SetPath(path);
    TMBackupHeader h;
    h.BlockSize = blockSize;
    h.ProgramName = "Sklep";
    h.User = std::string("Łucja"_pl);
    h.Params[1] = "drugi";
    h.CurrentBackup = 46000.5;
    b.BeginBackup(h);
    // First() rewinds the dataset, because WriteBlock moves through its rows. The empty loop calls
    // WriteBlock until it returns false, one block per call: in GoodBackup, 7 rows make 3 blocks.
    for (const auto& [type, ds] : sets) {
        ds->First();
        while (b.WriteBlock(type, ds)) {
        }
    }
    // EndBackup fills these two with the block count and the time taken; the tests never read
    // them.
    int blocks = 0;
    TDateTime elapsed = 0;
    b.EndBackup(blocks, elapsed, true);
}

// Goods: three blocks of "TOWARY" at block size 1024 (Id and a 300-character name), then one of "KLIENCI".
std::string GoodBackup(const TempDir& dir) {
    // At 1024 bytes a block holds three of the 300-character rows, so the three TOWARY blocks
    // carry Ids 1–3, 4–6 and 7. Dump of --block 1 gives "4 5 6". KLIENCI is then block number 3,
    // and the header counts 4 blocks.
    auto goods = Table({{"Id", mftInteger}, {"Nazwa", mftString}});
    for (int i = 1; i <= 7; ++i) {
        goods->Append();
        goods->FieldByName("Id")->SetAsInteger(i);
        goods->FieldByName("Nazwa")->SetAsString(std::string(300, static_cast<char>('a' + i)));
    }
    auto customers = Table({{"Kto", mftString}});
    customers->Append();
    customers->FieldByName("Kto")->SetAsString("Jan");
    const std::string path = dir.File("kopia.bak");
    WriteBackup(path, {{"TOWARY", goods.get()}, {"KLIENCI", customers.get()}});
    return path;
}

// The file's bytes with the byte at the offset (from the n-th block marker) changed.
void ChangeByte(const TempDir& dir, const std::string& name, int block, std::size_t offsetInBlock) {
    // Finds the block-th '\x01' in the file: the search for block 0 starts at byte 0 and each
    // later search starts one past the previous hit. For block 2 it lands on the third '\x01'. The
    // data written by GoodBackup is letters and digits, so it adds no other '\x01' bytes.
    std::string bytes = dir.Read(name);
    std::size_t at = 0;
    for (int i = 0; i <= block; ++i) at = bytes.find('\x01', at + (i ? 1 : 0));
    // ASSERT_NE in a void helper returns only from ChangeByte; the calling test carries on with
    // the file unchanged.
    ASSERT_NE(at, std::string::npos);
    // Swapping '0' and '1' keeps the byte a valid hexadecimal digit, so the block's line is still
    // read and only its check fails. In VerifyReadsEveryBlockAndCountsTheDamagedOnes, offset 26
    // gives "błąd nagłówka bloku" and offset 60 gives a data error.
    char& c = bytes[at + offsetInBlock];
    // A hexadecimal digit of the block's line becomes another digit; anything else changes case.
    if (std::isxdigit(static_cast<unsigned char>(c)) && offsetInBlock < 30)
        c = c == '0' ? '1' : '0';
    else
        c ^= 0x20;
    // Writes the bytes back under the same name, so a later Tool call on that path reads the
    // damaged file.
    dir.Write(name, bytes);
}

// Counts occurrences that may overlap, because each search restarts one byte after the last hit:
// "aa" occurs twice in "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

} // namespace

// Every wrong call: exit code 2, nothing on the output, and on the error stream what was wrong in
// Polish, the usage line of the command the call reached and where its description is.
TEST(ToolUse, WrongUseIsTwoAndHelpIsZeroOnEveryCommand) {
    // One wrong call: its arguments, the message expected after "Błędne wywołanie: ", and the
    // command and usage text expected on the next two lines.
    struct Row {
        std::vector<std::string> args;
        std::string message;
        std::string command; // the command the usage line and the description name
        std::string usage;   // what follows the command on the usage line
    };
    const std::string dump = "vxlumo-tool backup dump", encrypt = "vxlumo-tool des encrypt";
    // The rows cover a missing or unknown command or subcommand, missing positional arguments,
    // extra arguments (singular and plural wording), a non-numeric value and one out of int range
    // for --block, an option with no value, a repeated option, a bad value given with "=", an
    // option that belongs to another command, and missing required options.
    const std::vector<Row> wrong = {
        {{},
         "brak polecenia; do wyboru: backup, exp, sales, des, sprawdz",
         "vxlumo-tool",
         " POLECENIE [OPCJE]"},
        {{"kopia"},
         "nieznane polecenie „kopia”; do wyboru: backup, exp, sales, des, sprawdz",
         "vxlumo-tool",
         " POLECENIE [OPCJE]"},
        {{"--foo"}, "nieznana opcja --foo", "vxlumo-tool", " POLECENIE [OPCJE]"},
        {{"backup"},
         "brak polecenia; do wyboru: info, verify, dump",
         "vxlumo-tool backup",
         " POLECENIE [OPCJE]"},
        {{"backup", "info"}, "brak argumentu PLIK", "vxlumo-tool backup info", " PLIK [OPCJE]"},
        {{"backup", "dump"}, "brak argumentów: PLIK, TYP", dump, " PLIK TYP [OPCJE]"},
        {{"backup", "dump", "f"}, "brak argumentu TYP", dump, " PLIK TYP [OPCJE]"},
        {{"backup", "dump", "f", "T", "--block", "x"},
         "opcja --block: „x” nie jest liczbą całkowitą z dopuszczalnego zakresu",
         dump,
         " PLIK TYP [OPCJE]"},
        {{"backup", "dump", "f", "T", "--block", "99999999999"},
         "opcja --block: „99999999999” nie jest liczbą całkowitą z dopuszczalnego zakresu",
         dump,
         " PLIK TYP [OPCJE]"},
        {{"backup", "dump", "f", "T", "--block"}, "opcja --block wymaga wartości", dump, " PLIK TYP [OPCJE]"},
        {{"backup", "dump", "f", "T", "--block", "1", "--block", "2"},
         "opcja --block podana więcej niż raz",
         dump,
         " PLIK TYP [OPCJE]"},
        {{"backup", "dump", "f", "T", "--cp1250=tak"},
         "opcja --cp1250: nieprawidłowa wartość „tak”",
         dump,
         " PLIK TYP [OPCJE]"},
        {{"backup", "info", "a", "--key1", "x"},
         "nieznana opcja --key1",
         "vxlumo-tool backup info",
         " PLIK [OPCJE]"},
        {{"exp", "check"}, "brak argumentu PLIK", "vxlumo-tool exp check", " PLIK [OPCJE]"},
        {{"sales", "check", "a", "b"}, "zbędny argument „b”", "vxlumo-tool sales check", " PLIK [OPCJE]"},
        {{"sales", "check", "a", "b", "c"},
         "zbędne argumenty: „b”, „c”",
         "vxlumo-tool sales check",
         " PLIK [OPCJE]"},
        {{"des", "encrypt", "--key1", "a"}, "brak opcji --key2", encrypt, " [OPCJE]"},
        {{"des", "decrypt"}, "brak opcji --key1, --key2", "vxlumo-tool des decrypt", " [OPCJE]"},
        {{"des", "encrypt", "--key1"}, "opcja --key1 wymaga wartości", encrypt, " [OPCJE]"},
        {{"des", "encrypt", "--key1", "a", "--key2", "b", "--foo"},
         "nieznana opcja --foo",
         encrypt,
         " [OPCJE]"},
        {{"sprawdz", "--host"},
         "opcja --host wymaga wartości",
         "vxlumo-tool sprawdz",
         " [FOLDER...] [OPCJE]"},
        {{"sprawdz", "--siec"}, "nieznana opcja --siec", "vxlumo-tool sprawdz", " [FOLDER...] [OPCJE]"},
        {{"des", "szyfruj", "--key1", "a", "--key2", "b"},
         "nieznane polecenie „szyfruj”; do wyboru: encrypt, decrypt",
         "vxlumo-tool des",
         " POLECENIE [OPCJE]"},
    };
    for (const Row& row : wrong) {
        SCOPED_TRACE(::testing::PrintToString(row.args));
        Result r = Tool(row.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        // Compared whole, so the error stream must be exactly three lines: the message, the usage
        // of the deepest command reached, and the --help call that describes it.
        EXPECT_EQ(r.err, "Błędne wywołanie: " + row.message + "\nUżycie: " + row.command + row.usage +
                             "\nOpis: " + row.command + " --help\n");
    }
    // Includes "-h" as a short form of --help. Every row must exit with code 0 and leave the error
    // stream empty.
    const std::vector<std::vector<std::string>> help = {
        {"--help"},
        {"backup", "--help"},
        {"backup", "info", "--help"},
        {"backup", "verify", "-h"},
        {"backup", "dump", "--help"},
        {"exp", "check", "--help"},
        {"sales", "check", "--help"},
        {"des", "encrypt", "--help"},
        {"des", "decrypt", "--help"},
        {"sprawdz", "--help"},
    };
    for (const auto& args : help) {
        Result r = Tool(args);
        EXPECT_EQ(r.code, 0) << ::testing::PrintToString(args);
        // The usage line names the whole command.
        std::string command = "vxlumo-tool";
        // Rebuilds the command from the arguments that do not start with '-'. No argument in the
        // list is empty, so arg[0] is always there.
        for (const std::string& arg : args)
            if (arg[0] != '-') command += " " + arg;
        EXPECT_NE(r.out.find("\nUżycie: " + command + " "), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "");
    }
    // Checks that the dump help names its arguments and both of its options, and that encrypt's
    // help marks --key1 as required.
    const std::string dumpHelp = Tool({"backup", "dump", "--help"}).out;
    EXPECT_NE(dumpHelp.find("Użycie: vxlumo-tool backup dump PLIK TYP [OPCJE]\n"), std::string::npos)
        << dumpHelp;
    EXPECT_NE(dumpHelp.find("--block LICZBA"), std::string::npos) << dumpHelp;
    EXPECT_NE(dumpHelp.find("--cp1250"), std::string::npos);
    EXPECT_NE(Tool({"des", "encrypt", "--help"}).out.find("--key1 TEKST WYMAGANE"), std::string::npos);
    // A path that looks like a Windows-style option is a file on every system.
    Result slash = Tool({"sales", "check", "/h"});
    EXPECT_EQ(slash.code, 1);
    EXPECT_EQ(slash.err.find("Błąd pliku /h: "), 0u) << slash.err;
}

TEST(ToolBackup, InfoShowsTheHeaderAndEveryBlock) {
    TempDir dir;
    const std::string path = GoodBackup(dir);
    Result r = Tool({"backup", "info", path});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The header's block count of 4 is the three TOWARY blocks plus the one KLIENCI block. Block
    // lines are matched by their start and by the shared ending, because the text between them
    // varies.
    for (const char* line :
         {"Stan nagłówka: kompletna\n", "Numer pliku: 0\n", "Ostatni plik: tak\n",
          "Liczba bloków w nagłówku: 4\n", "Rozmiar bloku: 1024\n",
          "Bieżąca kopia: 2025-12-09 12:00:00.000\n", "Przyrostowa: nie\n", "Program: Sklep\n",
          "Użytkownik: Łucja\n", "Parametr 2: drugi\n", "Bloki: 4 (błędy nagłówków: 0, błędy danych: 0)\n",
          "blok 0 (numer 0, typ TOWARY): ", "blok 3 (numer 3, typ KLIENCI): ",
          ", nagłówek dobry, dane dobre\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    EXPECT_EQ(r.out.find("Parametr 1:"), std::string::npos);
    EXPECT_EQ(r.out.find("nieczytelny"), std::string::npos) << r.out; // start and finish read
    EXPECT_NE(r.out.find("\nPoczątek: 2"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nKoniec: 2"), std::string::npos) << r.out;

    // A changed user: the header's checksum no longer fits, the blocks stay listed.
    std::string bytes = dir.Read("kopia.bak");
    // Replaces "User: " and the name's first byte with "User: X", so the file keeps its length and
    // every later offset. Exit code 1 shows the header's checksum now fails, yet all 4 blocks are
    // still listed.
    bytes.replace(bytes.find("User: "), 7, "User: X");
    dir.Write("kopia.bak", bytes);
    r = Tool({"backup", "info", path});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("Stan nagłówka: błędna suma kontrolna nagłówka\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Bloki: 4 "), std::string::npos) << r.out;
}

TEST(ToolBackup, VerifyReadsEveryBlockAndCountsTheDamagedOnes) {
    TempDir dir;
    const std::string path = GoodBackup(dir);
    // For a good file, verify prints only the summary line.
    Result r = Tool({"backup", "verify", path});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "Sprawdzone bloki: 4, uszkodzone: 0\n");

    // One data byte of block 1 and the line checksum of block 2: both reported, the rest read.
    ChangeByte(dir, "kopia.bak", 1, 60);
    ChangeByte(dir, "kopia.bak", 2, 26);
    r = Tool({"backup", "verify", path});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("blok 1 (numer 1, typ TOWARY): [DT/1307] Błąd operacji na danych (Danych bloku "
                         "backupu nie można odczytać)"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("blok 2 (numer 2, typ TOWARY): błąd nagłówka bloku"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("blok 0"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("blok 3"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Sprawdzone bloki: 4, uszkodzone: 2\n"), std::string::npos) << r.out;
}

TEST(ToolBackup, AFileThatIsNoBackupIsReportedWithItsName) {
    TempDir dir;
    // A file with the wrong first line and an empty file both give [DT/1302]. A missing file and
    // the path from dir.Cp1250() give a file error "[F/". Each must open the error stream, for all
    // three commands.
    dir.Write("inny.bak", "DI5DATA_BACKUP_FILX\r\n");
    dir.Write("pusty.bak", "");
    const struct {
        std::string file, text;
    } cases[] = {
        {dir.File("inny.bak"), "[DT/1302]"},
        {dir.File("pusty.bak"), "[DT/1302]"},
        {dir.File("brak.bak"), "[F/"},
        {dir.Cp1250(), "[F/"},
    };
    for (const auto& c : cases)
        for (const char* command : {"info", "verify", "dump"}) {
            std::vector<std::string> args{"backup", command, c.file};
            // dump also needs TYP; any type will do, since the file fails before it is looked up.
            if (std::string(command) == "dump") args.push_back("T");
            Result r = Tool(args);
            EXPECT_EQ(r.code, 1) << command << " " << c.file;
            // The expected path goes through cp1250::ToUtf8, so the reported file name is the
            // converted form of the path.
            EXPECT_EQ(r.err.find("Błąd pliku " + cp1250::ToUtf8(c.file) + ": " + c.text), 0u) << r.err;
        }
}

TEST(ToolBackup, DumpWritesTheRecordsAsCsv) {
    TempDir dir;
    // One column of each kind the dump formats: integer, string, float, extended and date-time.
    auto ds = Table({{"Kod", mftInteger},
                     {"Nazwa", mftString},
                     {"Cena", mftFloat},
                     {"Ilosc", mftExtended},
                     {"Kiedy", mftDateTime}});
    auto add = [&](int kod, const std::string& nazwa, double cena, long double ilosc, TDateTime kiedy) {
        ds->Append();
        ds->FieldByName("Kod")->SetAsInteger(kod);
        ds->FieldByName("Nazwa")->SetAsString(nazwa);
        ds->FieldByName("Cena")->SetAsFloat(cena);
        ds->FieldByName("Ilosc")->SetAsExtended(ilosc);
        ds->FieldByName("Kiedy")->SetAsDateTime(kiedy);
    };
    // The first row tests a comma and quotes inside a string. The second tests CR LF inside a
    // string, a negative integer, a whole-number extended value and a zero date-time.
    add(1, std::string("Żółty ser, \"gouda\""_pl), 12.34, 0.5L, 46000.25);
    add(-2, "dwie\r\nlinie", 0.1, -3.0L, 0);
    // An appended row with no values set: all five come out as empty fields, ",,,,".
    ds->Append(); // every value null
    WriteBackup(dir.File("k.bak"), {{"Towary", ds.get()}});

    // The type is asked for as "towary" but was written as "Towary". Exit code 0 with the rows
    // shows the type is matched regardless of case.
    Result r = Tool({"backup", "dump", dir.File("k.bak"), "towary"});
    EXPECT_EQ(r.code, 0) << r.err;
    // Rows end with CR LF. Fields holding a comma, a quote or a line break are quoted, with inner
    // quotes doubled. Numbers take their shortest form (-3.0L prints as "-3"), and date-times
    // carry milliseconds.
    EXPECT_EQ(r.out, "Kod,Nazwa,Cena,Ilosc,Kiedy\r\n"
                     "1,\"Żółty ser, \"\"gouda\"\"\",12.34,0.5,2025-12-09 06:00:00.000\r\n"
                     "-2,\"dwie\r\nlinie\",0.1,-3,1899-12-30 00:00:00.000\r\n"
                     ",,,,\r\n");
    // With --cp1250 the string appears as the bytes of the _pl literal, not in the form printed by
    // the first dump.
    r = Tool({"backup", "dump", dir.File("k.bak"), "Towary", "--cp1250"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find(std::string("\"Żółty ser, \"\"gouda\"\"\""_pl)), std::string::npos);
}

TEST(ToolBackup, DumpTakesOneBlockOrAllAndGoesOnPastADamagedOne) {
    TempDir dir;
    const std::string path = GoodBackup(dir);
    // Collects the first field of every row after the header, as "1 2 3 ". This only works because
    // GoodBackup's rows hold no line breaks.
    auto ids = [](const std::string& csv) {
        std::string out;
        std::istringstream in(csv);
        std::string line;
        std::getline(in, line); // the names
        while (std::getline(in, line)) out += line.substr(0, line.find(',')) + " ";
        return out;
    };
    Result all = Tool({"backup", "dump", path, "TOWARY"});
    EXPECT_EQ(all.code, 0);
    EXPECT_EQ(ids(all.out), "1 2 3 4 5 6 7 ");
    // --block counts from zero among the blocks of the given type: block 1 of TOWARY holds Ids
    // 4–6.
    Result second = Tool({"backup", "dump", path, "TOWARY", "--block", "1"});
    EXPECT_EQ(second.code, 0);
    EXPECT_EQ(ids(second.out), "4 5 6 ");
    EXPECT_EQ(Tool({"backup", "dump", path, "KLIENCI"}).out, "Kto\r\nJan\r\n");

    // TOWARY has blocks 0 to 2, so asking for block 3 fails, and the message gives how many blocks
    // of that type exist.
    Result beyond = Tool({"backup", "dump", path, "TOWARY", "--block", "3"});
    EXPECT_EQ(beyond.code, 1);
    EXPECT_NE(beyond.err.find("brak bloku 3 typu TOWARY (bloków tego typu: 3)"), std::string::npos)
        << beyond.err;
    Result unknown = Tool({"backup", "dump", path, "CENY"});
    EXPECT_EQ(unknown.code, 1);
    EXPECT_NE(unknown.err.find("brak bloków typu CENY"), std::string::npos) << unknown.err;

    // With block 1's data damaged, dump still writes the rows of blocks 0 and 2. It reports block
    // 1 on the error stream and exits with 1.
    ChangeByte(dir, "kopia.bak", 1, 60);
    Result damaged = Tool({"backup", "dump", path, "TOWARY"});
    EXPECT_EQ(damaged.code, 1);
    EXPECT_EQ(ids(damaged.out), "1 2 3 7 ");
    EXPECT_NE(damaged.err.find("blok 1 (numer 1, typ TOWARY): [DT/1307] Błąd operacji na danych (Danych "
                               "bloku backupu nie można odczytać)"),
              std::string::npos)
        << damaged.err;
}

// Parses RFC 4180 records back into fields.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
    // Starts with one row holding one empty field. A quote turns quoting on. Inside quotes a
    // doubled quote adds one quote and a single quote ends quoting. Outside quotes a comma opens a
    // field, and CR LF opens a row. A lone CR or LF, or any line break inside quotes, stays in the
    // field. For example, a,"b""c" followed by CR LF gives the row {a, b"c}.
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                rows.back().back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                rows.back().back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().emplace_back();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            rows.emplace_back(1);
            ++i;
        } else {
            rows.back().back() += c;
        }
    }
    // Drops the empty row opened by the final CR LF. Text that does not end with CR LF loses its
    // last real row, and empty text gives no rows.
    rows.pop_back(); // after the last CR LF
    return rows;
}

TEST(ToolBackup, RandomRecordsComeBackFromTheCsvBitForBit) {
    // A new seed on every run, printed by SCOPED_TRACE so that a failure can be repeated.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    TempDir dir;
    auto ds = Table({{"T", mftString}, {"I", mftInteger}, {"F", mftFloat}});
    std::vector<std::string> texts;
    std::vector<std::int32_t> ints;
    std::vector<double> floats;
    // The alphabet holds the CSV separators, quotes, CR, LF, control bytes and bytes above 0x7F.
    // sizeof minus one leaves out the terminating NUL.
    const char alphabet[] = "ab ,\"\r\n;\x03\x04\x05\x01\x02\xb9\xea\x8c\xff.";
    for (int n = 0; n < 300; ++n) {
        std::string t(1 + rng() % 12, ' ');
        for (auto& c : t) c = alphabet[rng() % (sizeof alphabet - 1)];
        // the backup keeps its texts; a first field that is empty comes back null: never empty here
        const std::int32_t i = static_cast<std::int32_t>(rng());
        // A random int32 scaled by 2 to the power -k, with k from 0 to 39. The result is exact in
        // a double and often has a fraction: 3 with k = 2 gives 0.75.
        const double f =
            std::ldexp(static_cast<double>(static_cast<std::int32_t>(rng())), -static_cast<int>(rng() % 40));
        ds->Append();
        ds->FieldByName("T")->SetAsString(t);
        ds->FieldByName("I")->SetAsInteger(i);
        ds->FieldByName("F")->SetAsFloat(f);
        texts.push_back(t);
        ints.push_back(i);
        floats.push_back(f);
    }
    WriteBackup(dir.File("r.bak"), {{"R", ds.get()}}, 4096);
    // The numbers the CSV must give are those the library reads back from the file.
    TMBackup backup;
    backup.SetPath(dir.File("r.bak"));
    TMBackupHeader header;
    int blocks = 0, headerErrors = 0, dataErrors = 0;
    bool last = false;
    // BeginRestore and CreateBlockIndex come before the first ReadBlock, and EndRestore comes
    // last. ReadBlock is called with n = 0, 1, … until it returns false. The count check shows
    // that every block's rows end up in restored.
    backup.BeginRestore(header, blocks, last);
    backup.CreateBlockIndex(headerErrors, dataErrors);
    TMDataSet restored;
    for (int n = 0; backup.ReadBlock("R", n, &restored, false, false); ++n) {
    }
    backup.EndRestore();
    ASSERT_EQ(restored.Count(), static_cast<int>(floats.size()));
    restored.First();
    for (auto& f : floats) {
        f = restored.FieldByName("F")->AsFloat();
        restored.Next();
    }
    // --cp1250 is used so the strings can be compared with the raw random texts.
    Result r = Tool({"backup", "dump", dir.File("r.bak"), "R", "--cp1250"});
    ASSERT_EQ(r.code, 0) << r.err;
    auto rows = ParseCsv(r.out);
    // One more row than records, for the header line.
    ASSERT_EQ(rows.size(), texts.size() + 1);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"T", "I", "F"}));
    for (std::size_t n = 0; n < texts.size(); ++n) {
        ASSERT_EQ(rows[n + 1].size(), 3u) << n;
        EXPECT_EQ(rows[n + 1][0], texts[n]) << n;
        EXPECT_EQ(rows[n + 1][1], std::to_string(ints[n])) << n;
        double back = 0;
        // from_chars reads the printed number back. memcmp then compares the bit patterns, so the
        // printed form must round-trip to exactly the double the library read.
        std::from_chars(rows[n + 1][2].data(), rows[n + 1][2].data() + rows[n + 1][2].size(), back);
        EXPECT_EQ(std::memcmp(&back, &floats[n], sizeof back), 0) << rows[n + 1][2] << " " << floats[n];
    }
}

TEST(ToolBackup, AProgressBarOnlyForATerminal) {
    TempDir dir;
    const std::string path = GoodBackup(dir);
    // Without progress the error stream stays empty. With it, the output is the same, and the
    // error stream gets a 40-character bar redrawn after each '\r', from all dots at 0% to all '#'
    // at 100%.
    Result quiet = Tool({"backup", "verify", path}, "", false);
    EXPECT_EQ(quiet.err, "");
    Result shown = Tool({"backup", "verify", path}, "", true);
    EXPECT_EQ(shown.out, quiet.out);
    EXPECT_NE(shown.err.find("\r[" + std::string(40, '.') + "] 0%"), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find("\r[" + std::string(40, '#') + "] 100%"), std::string::npos) << shown.err;
    // The last 62 characters are '\r', 60 spaces and '\r', which blank the bar's line.
    EXPECT_EQ(shown.err.substr(shown.err.size() - 62),
              "\r" + std::string(60, ' ') + "\r"); // wiped at the end
}

namespace {

// One PLU line of an export file, ending in CR LF: the PLU number, a code of 590000 plus the PLU
// number, and the status as the last field.
std::string Goods(int plu, const std::string& status) {
    return "PLU;" + std::to_string(plu) + ";1;" + std::to_string(590000 + plu) +
           ";Towar;1.00;1.00;1.00;1.00;23;1;F;0;F;F;F;0;;1;" + status + "\r\n";
}

} // namespace

TEST(ToolExp, CheckCountsBySectionAndStatusAndLeavesTheFolderAsItWas) {
    TempDir dir;
    // A comment line, a section header, five goods (two DOD) and one line of each other record
    // kind, so every count in the summary differs from zero.
    dir.Write("kasa.exp",
              "# eksport\r\n[TOWARY]\r\n" + Goods(1, "DOD") + Goods(2, "DOD") + Goods(3, "AKT") +
                  Goods(4, "CEN") + Goods(5, "USU") +
                  "VAT;23\r\nVAT;8\r\nJM;1;0;szt\r\nOPER;12;Kowalski;2;ID;\r\nWAL;EUR;Euro;43210;T;N\r\n"
                  "ASS;4;Pieczywo\r\nKON;5;Jan;;;;;;;C1;;T;0;1;7\r\nEURO;45678\r\n");
    Result r = Tool({"exp", "check", dir.File("kasa.exp")});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "Plik: " + dir.File("kasa.exp") +
                  "\nTowary: 5 (DOD: 2, AKT: 1, CEN: 1, USU: 1, bez zmian: 0)\nKontrahenci: 1\n"
                  "Grupy asortymentowe: 1\nKasjerzy: 1\nWaluty: 1\nJednostki miary: 1\nStawki VAT: 2\n");
    // The check must leave no ARCH2.EXP in the folder.
    EXPECT_FALSE(platform::FileExists(dir.File("ARCH2.EXP")));
}

TEST(ToolExp, AFailedCheckNamesTheLineAndItsText) {
    TempDir dir;
    const struct {
        const char* name;
        std::string file, message, line;
    } cases[] = {
        {"status", Goods(1, "DOD") + "\r\n" + Goods(2, "usu"), "Nieprawidłowy format pliku eksportowego",
         "linia 3: " + Goods(2, "usu").substr(0, Goods(2, "usu").size() - 2)},
        {"number", "VAT;23\nPLU;x1;1;;SER;1;0;0;0;1;1;F;3;F;F;F;0;;2;DOD\n",
         "'x1' is not a valid integer value", "linia 2: PLU;x1;1;;SER;1;0;0;0;1;1;F;3;F;F;F;0;;2;DOD"},
        {"Polish text", "PLU;1;1;;" + std::string("Żółw"_pl) + ";1;0;0;0;1;1;F;3;F;F;F;0;;2;ZLY\r\n",
         "Nieprawidłowy format pliku eksportowego", "linia 1: PLU;1;1;;Żółw;1;0;0;0;1;1;F;3;F;F;F;0;;2;ZLY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write("kasa.exp", c.file);
        Result r = Tool({"exp", "check", dir.File("kasa.exp")});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        // The report must start with the file error and then contain the message and the whole bad
        // line as a line of its own.
        EXPECT_EQ(r.err.find("Błąd pliku " + dir.File("kasa.exp") + ": "), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("\n" + c.line + "\n"), std::string::npos) << r.err;
    }
    Result missing = Tool({"exp", "check", dir.File("brak.exp")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err.find("Błąd pliku " + dir.File("brak.exp") + ": [F/"), 0u) << missing.err;
    EXPECT_FALSE(platform::FileExists(dir.File("ARCH2.EXP")));
}

// A sales file with every section, receipts and other operations, as the library writes it.
std::string WriteSalesFile(const TempDir& dir) {
    KSImpBuf imp;
    // Fills one record of each section the library can write. Its two receipts (an ordinary one
    // with two payments and one with ksk set) and six other operations give the counts
    // CheckAcceptsEverythingTheLibraryWrites expects.
    imp.SaveReceipts = true;
    imp.SumReceipts = true;
    imp.AddPlu("5900001", 2, 700, eiBarcode);
    imp.AddParameter("DRUKARKA", "1");
    imp.AddGodzinowy(10, 700, 1, 2);
    imp += KSWymiana{"EUR", 1, 500};
    imp.AddBruTax(1, 700);
    imp.Kas_SetNumer(3);
    imp.Kas_SetNazwisko("Nowak");
    imp.Kas_AddWaluta("EUR", 43000, 100, 50);
    imp.Kas_ActiveKasjerSection();
    auto* receipt = new SKXParagon;
    receipt->numer = 7;
    SKXPosition& line = receipt->AddPosition();
    line.barcode = "5900001";
    line.quantity = 2;
    line.value = 700;
    SKXPayment& cash = receipt->AddPayment();
    cash.kind = 3;
    cash.amount = 300;
    SKXPayment& card = receipt->AddPayment();
    card.kind = 1;
    card.amount = 400;
    card.extNumber = 2;
    imp.AddReceipt(receipt);
    auto* ksk = new SKXParagon;
    ksk->numer = 8;
    ksk->ksk = true;
    imp.AddReceipt(ksk);
    // Operation types 0 to 5, one record each.
    for (std::uint8_t type = 0; type <= 5; ++type) {
        auto* other = new SKXOther;
        other->typOperacji = type;
        other->text1 = "op";
        imp.AddReceiptOtherInfo(other);
    }
    // Save writes sprzedaz.txt. SaveOneParag then writes par.txt, which stays in the folder for
    // the check test; only sprzedaz.txt's text is returned.
    imp.Save(dir.File("sprzedaz.txt"), false);
    imp.AddLiniaParEx("5900001", 1, 2, 3, "x", 46000, 1, -1, eiBarcode);
    imp.SaveOneParag(dir.File("par.txt"));
    return dir.Read("sprzedaz.txt");
}

TEST(ToolSales, CheckAcceptsEverythingTheLibraryWrites) {
    TempDir dir;
    const std::string file = WriteSalesFile(dir);
    for (const char* name : {"sprzedaz.txt", "par.txt"}) {
        Result r = Tool({"sales", "check", dir.File(name)});
        EXPECT_EQ(r.code, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("wszystkie poprawne"), std::string::npos) << r.out;
    }
    Result r = Tool({"sales", "check", dir.File("sprzedaz.txt")});
    // PMT is 2 because the one ordinary receipt has two payments, cash and card.
    for (const char* count :
         {"\nPLU: 1\n", "\nKASPAR: 1\n", "\nTRN: 1\n", "\nKSK: 1\n", "\nZAW: 1\n", "\nPMT: 2\n",
          "\nOP_WPL: 1\n", "\nOP_ZAMK_ZM: 1\n", "\nKAS_WAL1_NAZWA: 1\n", "\nDOKLEJ_PLU: 1\n"})
        EXPECT_NE(r.out.find(count), std::string::npos) << count << r.out;
}

TEST(ToolSales, CheckReportsEveryWrongLine) {
    TempDir dir;
    const std::string good = WriteSalesFile(dir);
    const struct {
        std::string line, problem;
    } cases[] = {
        {"PLU;1;;2", "znacznik PLU wymaga pól: 5, jest: 4"},
        {"PLU;1;;2;3;4", "znacznik PLU wymaga pól: 5, jest: 6"},
        {"ZAW;1;;1;1;0;0;1\n", ""},
        {"PMT;1;2;3;4;5;6;7;8;9;10;11", "znacznik PMT wymaga pól: 11 lub 15, jest: 12"},
        {"TOWAR;1", "nieznany znacznik TOWAR"},
        {"plu;1;;2;3", "nieznany znacznik plu"},
        {"[TOWARY]", "nieznany nagłówek sekcji"},
        {"[Paragon nr x]", "nieznany nagłówek sekcji"},
        {"KAS_WALx_NAZWA;EUR", "nieznany znacznik KAS_WALx_NAZWA"},
        {"WPLATY", "znacznik WPLATY wymaga pól: 2, jest: 1"},
    };
    for (const auto& c : cases) {
        dir.Write("zly.txt", "[TOWAROWE]\r\n" + c.line + "\r\n[FLAGI]\r\n");
        Result r = Tool({"sales", "check", dir.File("zly.txt")});
        if (c.problem.empty()) {
            EXPECT_EQ(r.code, 0) << c.line << r.out;
            continue;
        }
        EXPECT_EQ(r.code, 1) << c.line;
        // The whole output is compared: the file, one line for the bad line with its problem and
        // text, and the total.
        EXPECT_EQ(r.out, "Plik: " + dir.File("zly.txt") + "\nlinia 2: " + c.problem + ": " + c.line +
                             "\nBłędne linie: 1 z 3\n");
    }
    // A text with ";" inside a receipt's line shifts its fields.
    dir.Write("zly.txt", good + "ZAW;1;59;00;1;1;0;0;1\n");
    Result r = Tool({"sales", "check", dir.File("zly.txt")});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("znacznik ZAW wymaga pól: 8, jest: 9"), std::string::npos) << r.out;
    Result missing = Tool({"sales", "check", dir.File("brak.txt")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err.find("Błąd pliku " + dir.File("brak.txt") + ": [F/"), 0u) << missing.err;
}

TEST(ToolDes, EncryptsAndDecryptsEachLine) {
    // Polish letters, an empty line, exactly 8 characters, a CR LF line end and a last line with
    // no line end.
    const std::string input = "Zażółć gęślą jaźń\n\n12345678\r\nostatnia";
    for (bool single : {false, true}) {
        // The decrypt keys differ from the encrypt keys in letter case, Ż included, and still
        // recover the text, so keys are matched regardless of case.
        std::vector<std::string> enc{"des",    "encrypt", "--key1", std::string("Klucz-ż"_pl),
                                     "--key2", "drugi"};
        std::vector<std::string> dec{"des",    "decrypt", "--key1", std::string("KLUCZ-Ż"_pl),
                                     "--key2", "DRUGI"};
        if (single) {
            enc.push_back("--single");
            dec.push_back("--single");
        }
        Result e = Tool(enc, input);
        ASSERT_EQ(e.code, 0) << e.err;
        std::istringstream lines(e.out);
        std::string line;
        int n = 0;
        // Each line of cipher text is a multiple of 24 characters long, and the empty input line
        // also gives a line.
        for (; std::getline(lines, line); ++n) EXPECT_EQ(line.size() % 24, 0u) << line;
        EXPECT_EQ(n, 4);
        Result d = Tool(dec, e.out);
        EXPECT_EQ(d.code, 0) << d.err;
        // Decrypted lines end with LF only: the CR is dropped, and the last line gains a line end.
        EXPECT_EQ(d.out, "Zażółć gęślą jaźń\n\n12345678\nostatnia\n");
    }
    // The same text and keys give different cipher text with and without --single.
    EXPECT_NE(Tool({"des", "encrypt", "--key1", "a", "--key2", "b"}, "x").out,
              Tool({"des", "encrypt", "--key1", "a", "--key2", "b", "--single"}, "x").out);

    Result bad = Tool({"des", "decrypt", "--key1", "a", "--key2", "b"},
                      "123\n000000000000000000000000\n25600000000000000000000\nabc000000000000000000000\n");
    EXPECT_EQ(bad.code, 1);
    EXPECT_EQ(Count(bad.out, "\n"), 1u); // the one well-formed cipher text
    EXPECT_EQ(Count(bad.err, "nieprawidłowy szyfrogram"), 3u) << bad.err;
    EXPECT_EQ(bad.err.find("linia 1: "), 0u) << bad.err;
    // Built with an explicit length of 4 so that the NUL byte stays in the input; a plain literal
    // would end at it.
    Result zero = Tool({"des", "encrypt", "--key1", "a", "--key2", "b"}, std::string("a\0b\n", 4));
    EXPECT_EQ(zero.code, 1);
    EXPECT_NE(zero.err.find("linia 1: tekst zawiera bajt zerowy"), std::string::npos);
}

// The files that the program itself is run on by the tests of tests/tool/CMakeLists.txt (natively
// and, in the Windows build, under wine): written into the folder VX_TOOL_FILES names.
TEST(ToolProgramFiles, Write) {
    // Skipped unless VX_TOOL_FILES is set, so a normal test run writes nothing outside its
    // temporary folders.
    const std::string folder = platform::GetEnvironment("VX_TOOL_FILES");
    if (folder.empty()) GTEST_SKIP() << "VX_TOOL_FILES is not set";
    platform::CreateDirectory(folder);
    TempDir dir;
    // The backup is made in a temporary folder, damaged in block 1's data and then copied. The
    // other files are an export file, a sales file with a short ZAW line appended, and a Polish
    // text line.
    GoodBackup(dir);
    ChangeByte(dir, "kopia.bak", 1, 60);
    ASSERT_TRUE(
        platform::WriteWholeFile(platform::JoinPath(folder, "uszkodzona.bak"), dir.Read("kopia.bak")));
    ASSERT_TRUE(platform::WriteWholeFile(platform::JoinPath(folder, "kasa.exp"),
                                         Goods(1, "DOD") + Goods(2, "USU") + "VAT;23\r\n"));
    ASSERT_TRUE(platform::WriteWholeFile(platform::JoinPath(folder, "sprzedaz.txt"),
                                         WriteSalesFile(dir) + "ZAW;1;2\n"));
    ASSERT_TRUE(platform::WriteWholeFile(platform::JoinPath(folder, "tekst.txt"), "Zażółć\n"));
}
