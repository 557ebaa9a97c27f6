// The same values computed by every build (Linux, win64, win32) give the same results bit for bit:
// seeded values go through the number texts, the date-time encoders and decoders, the DES tools,
// the export's amount reader and the backup writer and reader, and each build compares its
// results with the one expected file beside this test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>

#include "ParityExpected.h"
#include "base/DateTimeUtils.h"
#include "base/TdesTools.h"
#include "base/TfTools.h"
#include "data/MBackup.h"
#include "data/MDataSet.h"
#include "exchange/internal/Convert.h"
#include "support/PolishLocale.h"
#include "support/TempDir.h"

namespace {

std::string Bits(double v) {
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(b));
    return text;
}

// The 80 bits of an extended value, sign and exponent first.
std::string Bits(long double v) {
    unsigned char b[sizeof(long double)] = {};
    std::memcpy(b, &v, sizeof v);
    std::string text;
    char hex[4];
    for (int i = 9; i >= 0; --i) {
        std::snprintf(hex, sizeof hex, "%02x", b[i]);
        text += hex;
    }
    return text;
}

// A double in [0, 1) from the generator's bits: the same on every platform, where a library's
// distribution may differ between standard libraries.
double Unit(std::mt19937_64& g) {
    return static_cast<double>(g() >> 11) * 0x1p-53;
}

void Numbers(std::mt19937_64& g, std::ostringstream& out) {
    for (int i = 0; i < 40; ++i) {
        const unsigned long long cents = g() % 100000000;
        const std::string typed =
            std::to_string(cents / 100) + "." + std::to_string(cents / 10 % 10) + std::to_string(cents % 10);
        const double price = TfTools().FromDBField(typed).Value();
        const double product = price * (1 + static_cast<double>(g() % 5000) / 1000.0);
        const double quotient = product / 3.0 + price / 7.0;
        out << "number " << typed << ' ' << Bits(price) << ' ' << TfTools(price).ToDBField(0, 12) << ' '
            << TfTools(product).ToDBField(0, 12) << ' ' << Bits(TfTools(quotient).Round(2)) << ' '
            << TfTools(quotient).ToDBField(2, 4) << ' ' << TxfTools(product).ToDBField(0, 12) << '\n';
    }
}

void DateTimes(std::mt19937_64& g, std::ostringstream& out) {
    for (int i = 0; i < 40; ++i) {
        double v = kMinDateTime + Unit(g) * (kMaxDateTime - kMinDateTime);
        // Every other value within a step of a half millisecond, where rounding decides.
        if (i % 2) v = (std::floor(v * 86400000.0) + 0.5) / 86400000.0;
        const DateTimeParts p = DecodeDateTime(v);
        const TDateTime back = CombineDateTime(EncodeDate(p.Year, p.Month, p.Day),
                                               EncodeTime(p.Hour, p.Minute, p.Second, p.Millisecond));
        char text[48];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", p.Year, p.Month, p.Day, p.Hour,
                      p.Minute, p.Second, p.Millisecond);
        out << "datetime " << Bits(v) << ' ' << text << ' ' << Bits(back) << ' ' << DayOfWeek(v) << '\n';
    }
}

void Des(std::mt19937_64& g, std::ostringstream& out) {
    for (int i = 0; i < 8; ++i) {
        std::string text(1 + g() % 20, ' '), key1(1 + g() % 16, ' '), key2(1 + g() % 16, ' ');
        for (std::string* s : {&text, &key1, &key2})
            for (char& c : *s) c = static_cast<char>('!' + g() % 94);
        const TdesTools des(i % 2 == 1, key1, key2);
        bool ok = false;
        const std::string cipher = des.EncryptToStr(text, false);
        out << "des " << (i % 2 ? "triple " : "single ") << cipher << ' '
            << (des.DecryptFromStr(cipher, ok) == text && ok ? "back" : "LOST") << '\n';
    }
}

// Amount texts of the shapes an export line carries, through the export's amount reader.
void Amounts(std::mt19937_64& g, std::ostringstream& out) {
    for (int i = 0; i < 30; ++i) {
        std::string text = (g() % 4 == 0 ? "-" : "") + std::to_string(g() % 10000000);
        if (i % 3 != 0) text += "." + std::to_string(g() % 1000000);
        if (i % 5 == 4) text += "e" + std::to_string(static_cast<int>(g() % 9) - 4);
        const long double amount = exchange_convert::ReadAmount(text);
        out << "amount " << text << ' ' << Bits(amount) << ' ' << exchange_convert::Amount0(amount * 100)
            << ' ' << TxfTools(amount).ToDBField(0, 12) << '\n';
    }
}

// Seeded prices, extended values and date-times through the backup writer, as the file stores
// them, and back through its reader.
void Backup(std::mt19937_64& g, std::ostringstream& out) {
    platform::ScopedLocale locale{test_support::PolishLocale()};
    testing_support::TempDir dir;
    TMDataSet src;
    for (const auto& [name, type] : {std::pair{"F", mftFloat}, {"X", mftExtended}, {"D", mftDateTime}}) {
        TMField* f = src.Fields()->Add();
        f->SetName(name);
        f->SetType(type);
    }
    src.Open();
    for (int i = 0; i < 20; ++i) {
        const double price = static_cast<double>(g() % 100000000) / 100.0;
        src.Append();
        src.FieldByName("F")->SetAsFloat(i % 2 ? price : price * Unit(g));
        src.FieldByName("X")->SetAsExtended(static_cast<long double>(price) / 3.0L);
        src.FieldByName("D")->SetAsDateTime(kMinDateTime + Unit(g) * (kMaxDateTime - kMinDateTime));
    }
    TMBackup writer;
    writer.SetPath(dir.File("kopia.bak"));
    TMBackupHeader header;
    header.BlockSize = 1048576;
    header.ProgramName = "Parity";
    writer.BeginBackup(header);
    src.First();
    while (writer.WriteBlock("T", &src)) {
    }
    int blocks = 0;
    TDateTime elapsed = 0;
    writer.EndBackup(blocks, elapsed, true);
    // The record lines as stored: past the block line and the field definitions.
    const std::string bytes = dir.Read("kopia.bak");
    std::size_t at = bytes.find("\r\n", bytes.find('\x01')) + 2;
    at = bytes.find("\r\n", at) + 2;
    for (std::size_t end; at < bytes.size() && (end = bytes.find("\r\n", at)) != std::string::npos;
         at = end + 2) {
        std::string line = bytes.substr(at, end - at);
        for (char& c : line)
            if (c == '\x04') c = '|';
        out << "stored " << line << '\n';
    }
    TMBackup reader;
    reader.SetPath(dir.File("kopia.bak"));
    int last = 0, headerErrors = 0, dataErrors = 0;
    bool isLast = false;
    reader.BeginRestore(header, last, isLast);
    reader.CreateBlockIndex(headerErrors, dataErrors);
    TMDataSet back;
    for (int n = 0; reader.ReadBlock("T", n, &back, false, false); ++n) {
    }
    out << "restored " << back.Count() << " errors " << headerErrors + dataErrors << '\n';
    for (back.First(); !back.Eof(); back.Next())
        out << "restored " << Bits(back.FieldByName("F")->AsFloat()) << ' '
            << TxfTools(back.FieldByName("X")->AsExtended()).ToDBField(0, 12) << ' '
            << Bits(back.FieldByName("D")->AsDateTime()) << '\n';
}

TEST(Parity, EveryBuildGivesTheExpectedResults) {
    std::ostringstream out;
    for (std::uint64_t seed : {1ULL, 20240601ULL, 0x9E3779B97F4A7C15ULL}) {
        std::mt19937_64 g(seed);
        out << "seed " << seed << '\n';
        Numbers(g, out);
        DateTimes(g, out);
        Des(g, out);
        Amounts(g, out);
        Backup(g, out);
    }
    const std::string actual = out.str();
    // VX_PARITY_PRINT=1 prints the results, to make the expected file from a build known to be right.
    if (const char* print = std::getenv("VX_PARITY_PRINT"); print && std::string(print) == "1")
        std::fputs(actual.c_str(), stdout);
    std::istringstream want(kParityExpected), got(actual);
    for (int line = 1;; ++line) {
        std::string w, a;
        const bool hasWant = static_cast<bool>(std::getline(want, w));
        const bool hasGot = static_cast<bool>(std::getline(got, a));
        if (!hasWant && !hasGot) break;
        if (!hasWant) w = "(end)";
        if (!hasGot) a = "(end)";
        ASSERT_EQ(a, w) << "line " << line << " of tests/parity/expected.txt";
    }
}

} // namespace
