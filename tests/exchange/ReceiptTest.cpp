/*
 * Checks the text lines of receipt records: positions, payments, receipt blocks and other cash
 * operations, each with a 17-digit stamp built from its time. WriteBlock runs a write into a
 * temporary file and returns the bytes. One test swaps the platform sleep for a counter to count
 * the pauses that a long receipt block makes.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/DateTimeUtils.h"
#include "base/Exception.h"
#include "base/MFile.h"
#include "exchange/SKXParagon.h"
#include "platform/Cp1250.h"
#include "platform/System.h"
#include "support/TempDir.h"

namespace {

const double kTime = EncodeDate(2026, 3, 9) + EncodeTime(14, 5, 6, 7);
// The written form of kTime: year, month, day, hour, minute, second, then three millisecond
// digits.
const std::string kStamp = "20260309140506007";

// The file object lives in its own scope and ends before the file is read back.
std::string WriteBlock(const std::function<void(TMFile&)>& write) {
    testing_support::TempDir dir;
    {
        TMFile f(nullptr);
        f.SetPath(dir.File("b.txt"));
        f.Open();
        write(f);
    }
    return dir.Read("b.txt");
}

TEST(SKXPosition, LineText) {
    SKXPosition p;
    p.barcode = "590";
    p.quantity = 2;
    p.value = 1234567890123LL;
    p.field1 = 4;
    p.field2 = -5;
    p.time = kTime;
    // With plu 0 and a barcode set, the plu field is empty and the barcode fills the third field;
    // the 13-digit value is written whole.
    EXPECT_EQ(p.ToString(), "ZAW;;590;2;1234567890123;4;-5;" + kStamp + "\n");
    p.plu = 17;
    p.barcode.clear();
    EXPECT_EQ(p.ToString(), "ZAW;17;;2;1234567890123;4;-5;" + kStamp + "\n");
}

TEST(SKXPayment, PaymentTextWithAndWithoutExtension) {
    SKXPayment p;
    p.kind = 3;
    p.amount = 1500;
    p.multiplier = 100;
    p.field1 = 1;
    p.field2 = 2;
    p.field3 = -3;
    p.flag = true;
    p.text = "Visa";
    p.time = kTime;
    // The two fields before the text are the last mark, off until a block is written, and flag.
    // The extension fields follow the stamp only once they are set.
    EXPECT_EQ(p.ToString(), "PMT;3;1500;100;1;2;-3;0;1;Visa;" + kStamp + "\n");
    p.extNumber = 9;
    p.extText = "ext";
    p.extField1 = 5;
    p.extField2 = 6;
    EXPECT_EQ(p.ToString(), "PMT;3;1500;100;1;2;-3;0;1;Visa;" + kStamp + ";9;ext;5;6\n");
}

TEST(SKXParagon, TrnAndKskBlocks) {
    SKXParagon r;
    r.headField1 = 1;
    r.numer = 42;
    r.headField3 = 8;
    r.headText = "kasa";
    r.time = kTime;
    r.discount = -50;
    r.headField5 = 7;
    r.AddPosition().barcode = "111";
    r.AddPosition().plu = 5;
    r.AddPayment().kind = 1;
    r.AddPayment().kind = 4;
    // The head gives number 42, then the counts of positions and payments, 2 and 2.
    const std::string head = "\r\n[Paragon nr 42]\r\nTRN;1;42;2;2;;8;kasa;;" + kStamp + ";-50;7\r\n";
    // A zero time is written as this stamp.
    const std::string zero = "18991230000000000";
    std::string expected = head + "ZAW;;111;0;0;0;0;" + zero + "\nZAW;5;;0;0;0;0;" + zero + "\n" +
                           "PMT;1;0;100;0;0;0;0;0;;" + zero + "\nPMT;4;0;100;0;0;0;1;0;;" + zero + "\n";
    EXPECT_EQ(WriteBlock([&](TMFile& f) { r.WriteBlock(f); }), expected);
    // Writing the block marks the final payment as last, which its PMT line shows as 1.
    EXPECT_TRUE(r.Payment(1)->last);

    // A KSK head drops the position lines but still counts them as 2, with the one payment that is
    // left.
    r.ksk = true;
    r.payments.pop_back();
    std::string ksk = WriteBlock([&](TMFile& f) { r.WriteBlock(f); });
    EXPECT_EQ(ksk, "\r\n[Paragon nr 42]\r\nKSK;1;42;2;1;;8;kasa;;" + kStamp +
                       ";-50;7\r\nPMT;1;0;100;0;0;0;1;0;;" + zero + "\n");
}

TEST(SKXParagon, ALongHeadIsCutBeforeItsLineEnd) {
    SKXParagon r;
    r.numer = 1;
    r.headText = std::string(400, 'a');
    std::string head = r.HeadText();
    // A 400-character head is cut to 255 bytes and still ends in CR LF.
    EXPECT_EQ(head.size(), 255u);
    EXPECT_EQ(head.substr(253), "\r\n");
    EXPECT_EQ(head.substr(0, 20), "\r\n[Paragon nr 1]\r\nTR");
}

int g_hundredMsPauses = 0;
void CountHundredMsPause(std::uint32_t ms) {
    if (ms == 100) ++g_hundredMsPauses;
}

TEST(SKXParagon, PausesAfterEveryHundredthLine) {
    SKXParagon r;
    for (int k = 0; k < 250; ++k) r.AddPosition().plu = k;
    g_hundredMsPauses = 0;
    auto previous = platform::SetSleepHook(&CountHundredMsPause);
    WriteBlock([&](TMFile& f) { r.WriteBlock(f); });
    platform::SetSleepHook(previous);
    // 250 lines give pauses after the 100th and the 200th line: two in all.
    EXPECT_EQ(g_hundredMsPauses, 2);
}

TEST(SKXOther, OperationTextAndBlock) {
    SKXOther o;
    o.typOperacji = 1;
    o.text1 = "a";
    o.text2 = "b";
    o.text3 = "c";
    o.field1 = 3;
    o.field2 = 4;
    o.time = kTime;
    o.positions.push_back(std::make_unique<SKXPosition>());
    // Type 1 writes OP_WYPL. The block opens with an LF-only heading and lists its positions after
    // the operation line.
    EXPECT_EQ(o.ToString(), "OP_WYPL;a;b;1;0;3;4;;0;" + kStamp + ";;c\r\n");
    EXPECT_EQ(WriteBlock([&](TMFile& f) { o.WriteBlock(f); }),
              "\n[INNA_OPER]\nOP_WYPL;a;b;1;0;3;4;;0;" + kStamp + ";;c\r\nZAW;;;0;0;0;0;18991230000000000\n");
    o.typOperacji = 6;
    try {
        o.ToString();
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), std::string("SKXOther::ToString() - nieobsługiwany tyoOperacji"_pl));
    }
}

TEST(SKXParagon, CompletesFromAnotherRecordOnlyWhatIsMissing) {
    SKXParagon r;
    // Uzupelnij sets the number and time only while they are unset, so the second call changes
    // nothing.
    r.Uzupelnij(9, kTime);
    EXPECT_EQ(r.numer, 9);
    EXPECT_EQ(r.time, kTime);
    r.Uzupelnij(10, 1.0);
    EXPECT_EQ(r.numer, 9);
    EXPECT_EQ(r.time, kTime);
}

} // namespace
