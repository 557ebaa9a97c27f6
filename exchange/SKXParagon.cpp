/*
 * Writes receipts (SKXParagon) and other register operations (SKXOther) to the sales file as text
 * blocks. A receipt block is a CR LF framed head, then its "ZAW" lines for TRN receipts, then its
 * "PMT" lines. An operation block is an LF-framed "[INNA_OPER]" line followed by its lines and
 * payments. Optional numbers use -1 to mean absent, and Optional writes them as an empty field.
 */
#include "exchange/SKXParagon.h"

#include "base/Exception.h"
#include "base/MFile.h"
#include "base/TdtTools.h"
#include "exchange/internal/LineText.h"
#include "platform/Cp1250.h"
#include "platform/System.h"

namespace {

// Example: -1 gives "" and 42 gives "42".
std::string Optional(std::int32_t v) {
    return v == -1 ? std::string() : std::to_string(v);
}

// Writes the raw bytes of the text with no terminator added; each caller supplies its own line
// end.
void Put(TMFile& file, const std::string& text) {
    file.Write(text.data(), static_cast<std::int64_t>(text.size()));
}

} // namespace

// The receipt line ends in LF alone, unlike the head, which ends in CR LF.
std::string SKXPosition::ToString() const {
    return "ZAW;" + Optional(plu) + ";" + exchange_text::Field(barcode) + ";" + std::to_string(quantity) +
           ";" + std::to_string(value) + ";" + std::to_string(field1) + ";" + std::to_string(field2) + ";" +
           exchange_text::Time17(time) + "\n";
}

std::string SKXPayment::ToString() const {
    std::string s = "PMT;" + std::to_string(kind) + ";" + std::to_string(amount) + ";" +
                    std::to_string(multiplier) + ";" + std::to_string(field1) + ";" + std::to_string(field2) +
                    ";" + std::to_string(field3) + ";" + (last ? "1" : "0") + ";" + (flag ? "1" : "0") + ";" +
                    exchange_text::Field(text) + ";" + exchange_text::Time17(time);
    // The four extension fields are appended only when extNumber is given; with -1 the line ends
    // after the time.
    if (extNumber != -1)
        s += ";" + std::to_string(extNumber) + ";" + exchange_text::Field(extText) + ";" +
             std::to_string(extField1) + ";" + std::to_string(extField2);
    return s + "\n";
}

// Only empty values are filled: a numer already set (not -1) or a time already set (not 0) is
// kept.
void SKXParagon::Uzupelnij(std::int32_t otherNumer, double otherTime) {
    if (numer == -1) numer = otherNumer;
    if (time == 0) time = otherTime;
}

SKXParagon::~SKXParagon() = default;

std::string SKXParagon::HeadText() const {
    // The line and payment counts are taken when the head is built, so they match what WriteBlock
    // writes next.
    std::string head =
        "\r\n[Paragon nr " + std::to_string(numer) + "]\r\n" + (ksk ? "KSK;" : "TRN;") +
        std::to_string(headField1) + ";" + std::to_string(numer) + ";" + std::to_string(CountPositions()) +
        ";" + std::to_string(CountPayments()) + ";" + Optional(headField2) + ";" + Optional(headField3) +
        ";" + exchange_text::Field(headText) + ";" + Optional(headField4) + ";" +
        exchange_text::Time17(time) + ";" + std::to_string(discount) + ";" + std::to_string(headField5);
    // The head has room for 255 characters: a long header text is cut, the line end stays.
    constexpr std::size_t kHead = 255;
    // Example: a 300-character head is cut to 253 characters, and adding CR LF gives 255. The cut
    // drops whatever comes last, possibly part of the time or the trailing numbers.
    if (head.size() + 2 > kHead) head.resize(kHead - 2);
    return head + "\r\n";
}

void SKXParagon::WriteBlock(TMFile& file) {
    Put(file, HeadText());
    // A KSK receipt is written without its lines, even when positions holds some.
    if (!ksk) {
        int written = 0;
        for (const auto& p : positions) {
            Put(file, p->ToString());
            // Hosts on slow machines stay responsive while long receipts are written.
            if (++written % 100 == 0) platform::Sleep(100);
        }
    }
    for (std::size_t i = 0; i < payments.size(); ++i) {
        // Marks only the final payment before writing it, which is why WriteBlock is not const;
        // with no payments nothing is marked or written.
        if (i + 1 == payments.size()) payments[i]->last = true;
        Put(file, payments[i]->ToString());
    }
}

std::string SKXOther::ToString() const {
    static const char* const kKeywords[] = {"OP_WPL;",  "OP_WYPL;",   "OP_STORNO;",
                                            "OP_ANUL;", "OP_OTW_ZW;", "OP_ZAMK_ZM;"};
    // typOperacji is unsigned, so only values above 5 can fall outside the six-entry table.
    if (typOperacji > 5) throw Exception(std::string("SKXOther::ToString() - nieobsługiwany tyoOperacji"_pl));
    // Each keyword already carries its ';'. The counts written are the current sizes of positions
    // and payments, which WriteBlock then writes in that order.
    return std::string(kKeywords[typOperacji]) + exchange_text::Field(text1) + ";" +
           exchange_text::Field(text2) + ";" + std::to_string(positions.size()) + ";" +
           std::to_string(payments.size()) + ";" + std::to_string(field1) + ";" + std::to_string(field2) +
           ";;0;" + exchange_text::Time17(time) + ";;" + exchange_text::Field(text3) + "\r\n";
}

void SKXOther::WriteBlock(TMFile& file) const {
    std::string text = ToString();
    Put(file, "\n[INNA_OPER]\n" + text);
    for (const auto& p : positions) Put(file, p->ToString());
    for (const auto& p : payments) Put(file, p->ToString());
}
