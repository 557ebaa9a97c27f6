// Texts inside the lines of the files the host reads (the sales file, the receipt lines, the export
// result): a ";", CR, LF or NUL in a text is written as a blank, so every line keeps its fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/DateTimeUtils.h"
#include "exchange/KSExpBuf.h"
#include "exchange/KSImpBuf.h"
#include "exchange/SKXParagon.h"
#include "platform/Cp1250.h"
#include "support/TempDir.h"

namespace {

using testing_support::TempDir;

// A fixed time, so every time the writers put into a line is known in advance; it appears as
// 20260309140506007 in the expected lines below.
const double kWrittenAt = EncodeDate(2026, 3, 9) + EncodeTime(14, 5, 6, 7);

// Takes the text by value and swaps each byte found in breakers for a blank, so the length stays
// the same and only those bytes change; this is the form a text is expected to have once written.
std::string Blanked(std::string text, const std::string& breakers) {
    for (char& c : text)
        if (breakers.find(c) != std::string::npos) c = ' ';
    return text;
}
// Built with an explicit length of 4 so that the NUL is one of the breakers; a plain literal would
// end at the NUL.
const std::string kBreakers(";\r\n\0", 4);
std::string Field(const std::string& text) {
    return Blanked(text, kBreakers);
}
// Parameters also lose "=", since it separates a parameter's name from its value; for example,
// "a=b" becomes "a b".
std::string ParameterPart(const std::string& text) {
    return Blanked(text, kBreakers + "=");
}

// The lines of a file as the host reads them: ended by LF, a CR before it dropped. No line may
// hold another CR or a NUL.
std::vector<std::string> Lines(const std::string& file) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < file.size()) {
        std::size_t at = file.find('\n', from);
        if (at == std::string::npos) at = file.size();
        std::string line = file.substr(from, at - from);
        // A CR is dropped only right before its LF; any other CR or NUL left in the line fails the
        // two checks below. A final LF gives no empty last line, so "A\r\nB\r\n" gives "A" and
        // "B", while "A\n\nB" gives "A", "" and "B".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        EXPECT_EQ(line.find('\r'), std::string::npos) << line;
        EXPECT_EQ(line.find('\0'), std::string::npos) << line;
        lines.push_back(line);
        from = at + 1;
    }
    return lines;
}

// Splits at every ";" and keeps empty fields, so "a;;b" gives three fields, "a;" gives two and ""
// gives one; the result is never empty, which ExpectWholeLines relies on when it reads fields[0].
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (;;) {
        std::size_t at = line.find(';', from);
        fields.push_back(line.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return fields;
        from = at + 1;
    }
}

// Field i of a split line, or a mark that it is missing.
std::string At(const std::vector<std::string>& fields, std::size_t i) {
    // With this mark, a line that is too short fails its comparison with a readable value instead
    // of reading past the end.
    return i < fields.size() ? fields[i] : "<no field " + std::to_string(i) + ">";
}

// How many fields a line of each tag has (payments: without and with the extension).
std::vector<std::size_t> ExpectedFields(const std::string& tag) {
    static const std::map<std::string, std::vector<std::size_t>> counts = {
        {"PLU", {5}},  {"KASPAR", {3}}, {"WALUTA", {4}},   {"GODZ", {5}},    {"VAT", {5}},  {"TRN", {12}},
        {"KSK", {12}}, {"ZAW", {8}},    {"PMT", {11, 15}}, {"OP_WPL", {12}}, {"PAR", {10}},
    };
    auto it = counts.find(tag);
    if (it != counts.end()) return it->second;
    return {2}; // totals, flags, cash state: a keyword and a value
}

// Every line is empty, a section header or a line of a known tag with its number of fields.
void ExpectWholeLines(const std::string& file) {
    for (const std::string& line : Lines(file)) {
        // Blank lines and section headers starting with "[" have no fields to count.
        if (line.empty() || line[0] == '[') continue;
        const std::vector<std::string> fields = Fields(line);
        const std::vector<std::size_t> expected = ExpectedFields(fields[0]);
        // The line passes when its field count is any of the counts listed for its tag; a tag not
        // in the table must have exactly two fields.
        EXPECT_NE(std::find(expected.begin(), expected.end(), fields.size()), expected.end())
            << "[" << line << "] has " << fields.size() << " fields";
    }
}

// Writes the buffer to a file in a fresh temporary folder and returns the file's bytes.
std::string SavedSales(KSImpBuf& buf, bool stripZeros = false) {
    TempDir dir;
    buf.Save(dir.File("sprzedaz.imp"), stripZeros);
    return dir.Read("sprzedaz.imp");
}

// A sales file with the text in every place a text goes: codes, a parameter's name and value, a
// currency exchange, the cashier's surname and a currency of the cash state, and the receipts.
// The parameter is given apart, since an "=" in it is a separator too.
std::string SalesFileWith(const std::string& text, const std::string& parameter) {
    KSImpBuf buf;
    buf.DataSprzedazy = kWrittenAt;
    buf.SaveReceipts = true;
    // The code of an eiPlu entry lands in field 1 and that of an eiBarcode entry in field 2, as
    // the expected PLU lines in the first test show.
    buf.AddPlu("1" + text, 1, 5, eiPlu);
    buf.AddPlu("2" + text, 2, 7, eiBarcode);
    buf.AddParameter("P" + parameter, "v" + parameter);
    buf += KSWymiana{text, 4, 100};
    buf.Kas_ActiveKasjerSection();
    buf.Kas_SetNumer(3);
    buf.Kas_SetNazwisko(text);
    buf.Kas_AddWaluta("W" + text, 43000, 10, 1);
    // The third arguments, 10 and 5, are summed into one block: the test expects KAS_WAL1_STAN;15
    // and no second currency name.
    buf.Kas_AddWaluta("W" + text, 0, 5, 2); // found again: one block with the sums
    auto* receipt = new SKXParagon;
    receipt->numer = 1;
    receipt->time = kWrittenAt;
    receipt->headText = text;
    SKXPosition& line = receipt->AddPosition();
    line.barcode = text;
    line.quantity = 1;
    line.time = kWrittenAt;
    SKXPayment& plain = receipt->AddPayment();
    plain.text = text;
    plain.time = kWrittenAt;
    // A payment with extNumber set, so that both PMT forms, with 11 and with 15 fields, are
    // written.
    SKXPayment& extended = receipt->AddPayment();
    extended.text = text;
    extended.extNumber = 5;
    extended.extText = text;
    extended.time = kWrittenAt;
    buf.AddReceipt(receipt);
    auto* other = new SKXOther;
    other->text1 = text;
    other->text2 = text;
    other->text3 = text;
    other->time = kWrittenAt;
    other->positions.push_back(std::make_unique<SKXPosition>());
    other->positions.back()->barcode = text;
    buf.AddReceiptOtherInfo(other);
    return SavedSales(buf);
}

// These texts hold bytes that would split a line or a field if written raw, and some would even
// form a well-made line or section header of their own; "a=b" and "=" break only a parameter.
const std::vector<std::string>& BreakingTexts() {
    static const std::vector<std::string> texts = {
        "v^;",
        "a;b;c",
        "kod\r\nPLU;1;2;3;4",
        "\r",
        "\n",
        "x\ry",
        std::string("a\0b", 3),
        std::string(1, '\0'),
        ";\r\n",
        std::string("\0;\r\n=", 5),
        "a=b",
        "=",
        std::string("Żółw;ąę\r\n"_pl),
        "[Paragon nr 2]\r\nTRN;",
    };
    return texts;
}

TEST(TextsInLines, TheSalesFileKeepsEveryLineWhole) {
    for (const std::string& text : BreakingTexts()) {
        SCOPED_TRACE("text [" + text + "]");
        // The same text goes to every place, the parameter included.
        const std::string file = SalesFileWith(text, text);
        ExpectWholeLines(file);
        // The same file as for the text with the blanks in place: no line more, no field shifted.
        EXPECT_EQ(file, SalesFileWith(Field(text), ParameterPart(text)));
        const std::vector<std::string> lines = Lines(file);
        auto has = [&](const std::string& line) {
            return std::find(lines.begin(), lines.end(), line) != lines.end();
        };
        EXPECT_TRUE(has("PLU;1" + Field(text) + ";;1;5")) << file;
        EXPECT_TRUE(has("PLU;;2" + Field(text) + ";2;7"));
        EXPECT_TRUE(has("KASPAR;P" + ParameterPart(text) + ";v" + ParameterPart(text)));
        EXPECT_TRUE(has("WALUTA;" + Field(text) + ";4;100"));
        EXPECT_TRUE(has("KAS_NAZWISKO;" + Field(text)));
        EXPECT_TRUE(has("KAS_WAL1_NAZWA;W" + Field(text)));
        EXPECT_TRUE(has("KAS_WAL1_STAN;15"));
        EXPECT_FALSE(has("KAS_WAL2_NAZWA;W" + Field(text)));
    }
}

TEST(TextsInLines, CleanTextsAreWrittenAsTheyAre) {
    // Blanks, "=" outside parameters and every other byte stay; the parameter's own separator
    // becomes ";".
    const std::string text = std::string(" Zażółć,gęślą=jaźń\t|\"'\x01\x7f"_pl);
    const std::string file = SalesFileWith(text, "x");
    // Each match is bounded by line ends, so the text must fill the whole field unchanged.
    EXPECT_NE(file.find("\r\nPLU;1" + text + ";;1;5\r\n"), std::string::npos);
    EXPECT_NE(file.find("\r\nKASPAR;Px;vx\r\n"), std::string::npos);
    EXPECT_NE(file.find("\r\nZAW;;" + text + ";1;0;0;0;20260309140506007\n"), std::string::npos);
    EXPECT_NE(file.find("\nOP_WPL;" + text + ";" + text + ";1;0;0;0;;0;20260309140506007;;" + text + "\r\n"),
              std::string::npos);
}

TEST(TextsInLines, TheReceiptLinesKeepEveryLineWhole) {
    for (const std::string& text : BreakingTexts()) {
        SCOPED_TRACE("text [" + text + "]");
        KSImpBuf buf;
        // The same line is written once by PLU number and once by barcode; in the barcode case,
        // the -1 in the last two numbers is expected as two empty fields.
        buf.AddLiniaParEx(text, 1, 2, 3, text, kWrittenAt, 4, 5, eiPlu);
        buf.AddLiniaParEx(text, 1, 2, 3, text, kWrittenAt, -1, -1, eiBarcode);
        const std::string t = Field(text);
        EXPECT_EQ(buf.LiniePar(), "PAR;" + t + ";;1;2;3;" + t + ";20260309140506007;4;5\r\n" + "PAR;;" + t +
                                      ";1;2;3;" + t + ";20260309140506007;;\r\n");
        TempDir dir;
        buf.SaveOneParag(dir.File("par.txt"));
        const std::string file = dir.Read("par.txt");
        ExpectWholeLines(file);
        // Exactly two lines in the file show that no breaker in the text started a line of its
        // own.
        EXPECT_EQ(Lines(file).size(), 2u);
    }
}

TEST(TextsInLines, TheExportResultKeepsEveryLineWhole) {
    KSExpBuf buf;
    for (const std::string& text : BreakingTexts()) {
        KSTowRec r;
        // Numbers 1, 2, … in the order of adding, which the check below compares with k + 1 for
        // line k.
        r.plu = buf.CountTowary() + 1;
        r.koldod = 7;
        r.kod = text;
        r.org_barcode = text;
        r.status = r.org_status = stCEN;
        r.tr_ok = true;
        buf.DodajRec(&r);
    }
    TempDir dir;
    buf.ZapiszWynikEksp(dir.File("wynik.exp"));
    const std::string file = dir.Read("wynik.exp");
    ExpectWholeLines(file);
    const std::vector<std::string> lines = Lines(file);
    // One line per record, in the order of adding.
    ASSERT_EQ(lines.size(), BreakingTexts().size());
    for (std::size_t k = 0; k < lines.size(); ++k)
        EXPECT_EQ(lines[k], "PLU;" + std::to_string(k + 1) + ";7;" + Field(BreakingTexts()[k]) + ";CEN");
}

// Random texts of every byte, the line breakers among them often, through each writer; every text
// is read back from its field of its line.
class RandomTexts {
public:
    // A fixed seed gives the same texts on every run, since the standard fixes the sequence of
    // std::mt19937.
    explicit RandomTexts(unsigned seed) : rng_(seed) {}
    std::string Text() {
        // A length from 0 to 11.
        std::string t(rng_() % 12, ' ');
        for (char& c : t) {
            const unsigned pick = rng_() % 10;
            // About 3 picks in 10 take one of the five bytes NUL, ";", CR, LF and "=" (the first
            // five characters of the literal); the rest take any byte.
            c = pick < 3 ? "\0;\r\n="[rng_() % 5] : static_cast<char>(rng_() % 256);
        }
        return t;
    }
    // A number from 0 to n - 1.
    unsigned Below(unsigned n) { return rng_() % n; }

private:
    std::mt19937 rng_;
};

TEST(TextsInLines, RandomTextsComeBackFromTheirFields) {
    const unsigned seed = 1701u;
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomTexts random(seed);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        KSImpBuf sales;
        sales.SaveReceipts = true;
        KSExpBuf goods;
        std::vector<std::string> codes, names, values, currencies, heads, barcodes, payTexts, parTexts;
        std::vector<e_identifier> kinds;
        // From 1 to 30 rows in each round.
        const int rows = 1 + static_cast<int>(random.Below(30));
        for (int k = 0; k < rows; ++k) {
            codes.push_back(random.Text());
            kinds.push_back(random.Below(2) ? eiPlu : eiBarcode);
            sales.AddPlu(codes.back(), 1, k, kinds.back());
            // Names told apart by their number, values never empty (an empty one removes).
            names.push_back(std::to_string(k) + "_" + random.Text());
            values.push_back("v" + random.Text());
            sales.AddParameter(names.back(), values.back());
            // The currencies also start with their number, so no two are equal.
            currencies.push_back(std::to_string(k) + random.Text());
            // The value k comes back as field 2 of the k-th WALUTA line.
            sales += KSWymiana{currencies.back(), k, 10};
            parTexts.push_back(random.Text());
            // The code is read back from field 1 or 2 of the k-th receipt line, depending on its
            // kind; the text comes from field 6 and k from field 8.
            sales.AddLiniaParEx(codes.back(), 0, 0, 0, parTexts.back(), kWrittenAt, k, -1, kinds.back());
            KSTowRec r;
            r.plu = k + 1;
            r.org_barcode = codes.back();
            // Cycles through four status values.
            r.org_status = static_cast<stTow>(k % 4);
            r.tr_ok = true;
            goods.DodajRec(&r);
        }
        // Three receipts, each with three positions and one extended payment: 3 TRN, 9 ZAW and 3
        // PMT lines. Each payment adds two texts to payTexts.
        for (int k = 0; k < 3; ++k) {
            auto* receipt = new SKXParagon;
            receipt->numer = k;
            // emplace_back returns the new element, so the text is kept and handed over in one
            // step.
            receipt->headText = heads.emplace_back(random.Text());
            for (int n = 0; n < 3; ++n) {
                SKXPosition& p = receipt->AddPosition();
                p.barcode = barcodes.emplace_back(random.Text());
                p.quantity = 1;
            }
            SKXPayment& pay = receipt->AddPayment();
            pay.text = payTexts.emplace_back(random.Text());
            pay.extNumber = 1;
            pay.extText = payTexts.emplace_back(random.Text());
            sales.AddReceipt(receipt);
        }

        TempDir dir;
        sales.Save(dir.File("s.imp"), false);
        sales.SaveOneParag(dir.File("par.txt"));
        goods.ZapiszWynikEksp(dir.File("wynik.exp"));
        const std::string salesFile = dir.Read("s.imp");
        ExpectWholeLines(salesFile);
        // Lines are grouped by tag in file order, and the k-th line of a tag is compared with the
        // k-th text of its kind, so the writers must keep the order of adding.
        std::map<std::string, std::vector<std::vector<std::string>>> byTag;
        for (const std::string& line : Lines(salesFile))
            if (!line.empty() && line[0] != '[') byTag[Fields(line)[0]].push_back(Fields(line));
        ASSERT_EQ(byTag["PLU"].size(), static_cast<std::size_t>(rows));
        ASSERT_EQ(byTag["KASPAR"].size(), static_cast<std::size_t>(rows));
        ASSERT_EQ(byTag["WALUTA"].size(), static_cast<std::size_t>(rows));
        for (std::size_t k = 0; k < static_cast<std::size_t>(rows); ++k) {
            EXPECT_EQ(At(byTag["PLU"][k], kinds[k] == eiPlu ? 1 : 2), Field(codes[k]));
            EXPECT_EQ(At(byTag["KASPAR"][k], 1), ParameterPart(names[k]));
            EXPECT_EQ(At(byTag["KASPAR"][k], 2), ParameterPart(values[k]));
            EXPECT_EQ(At(byTag["WALUTA"][k], 1), Field(currencies[k]));
            EXPECT_EQ(At(byTag["WALUTA"][k], 2), std::to_string(k));
        }
        ASSERT_EQ(byTag["TRN"].size(), heads.size());
        ASSERT_EQ(byTag["ZAW"].size(), barcodes.size());
        // Two texts per payment, so half as many PMT lines.
        ASSERT_EQ(byTag["PMT"].size(), payTexts.size() / 2);
        for (std::size_t k = 0; k < heads.size(); ++k) {
            EXPECT_EQ(At(byTag["TRN"][k], 7), Field(heads[k]));
            // Field 9 holds the payment's text and field 12 its extended text.
            EXPECT_EQ(At(byTag["PMT"][k], 9), Field(payTexts[2 * k]));
            EXPECT_EQ(At(byTag["PMT"][k], 12), Field(payTexts[2 * k + 1]));
        }
        for (std::size_t k = 0; k < barcodes.size(); ++k)
            EXPECT_EQ(At(byTag["ZAW"][k], 2), Field(barcodes[k]));

        const std::string parFile = dir.Read("par.txt");
        ExpectWholeLines(parFile);
        const std::vector<std::string> parLines = Lines(parFile);
        // One receipt line for each AddLiniaParEx call.
        ASSERT_EQ(parLines.size(), static_cast<std::size_t>(rows));
        const std::string resultFile = dir.Read("wynik.exp");
        ExpectWholeLines(resultFile);
        const std::vector<std::string> resultLines = Lines(resultFile);
        ASSERT_EQ(resultLines.size(), static_cast<std::size_t>(rows));
        for (std::size_t k = 0; k < static_cast<std::size_t>(rows); ++k) {
            const std::vector<std::string> par = Fields(parLines[k]);
            EXPECT_EQ(At(par, kinds[k] == eiPlu ? 1 : 2), Field(codes[k]));
            EXPECT_EQ(At(par, 6), Field(parTexts[k]));
            EXPECT_EQ(At(par, 8), std::to_string(k));
            // The result line carries the code given as org_barcode in field 3 and the PLU number
            // in field 1.
            EXPECT_EQ(At(Fields(resultLines[k]), 3), Field(codes[k]));
            EXPECT_EQ(At(Fields(resultLines[k]), 1), std::to_string(k + 1));
        }
    }
}

} // namespace
