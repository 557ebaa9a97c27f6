#pragma once
// Receipts and other register operations that a driver reads from a cash register, and the text
// blocks in which the sales file carries them. The classes only hold data and write it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Export.h"

class TMFile;

/// One receipt line. An optional number holding -1 is written as an empty field.
struct VXLUMO_API SKXPosition {
    std::int32_t plu = -1; ///< optional
    std::string barcode;   ///< identifies the goods when not empty
    std::int32_t quantity = 0;
    std::int64_t value = 0;
    std::int32_t field1 = 0;
    std::int32_t field2 = 0;
    double time = 0;                ///< hour of sale for the hourly report
    std::uint8_t containerKind = 0; ///< 0 goods, 1 container sold, 2 container returned

    /// "ZAW;..." ending in LF alone.
    std::string ToString() const;
};

struct VXLUMO_API SKXPayment {
    std::int32_t kind = 0; ///< 1 voucher, 2 cheque, 3 card, 4 other
    std::int64_t amount = 0;
    std::int32_t multiplier = 100; ///< counted in the totals as amount * multiplier / 100
    std::int32_t field1 = 0;
    std::int32_t field2 = 0;
    std::int8_t field3 = 0;
    bool last = false; ///< set by the block writer on the receipt's last payment
    bool flag = false;
    std::string text;
    double time = 0;
    std::int32_t extNumber = -1; ///< optional; when given the extension fields are written
    std::string extText;
    std::int32_t extField1 = 0;
    std::int32_t extField2 = 0;

    /// "PMT;..." ending in LF alone.
    std::string ToString() const;
};

class VXLUMO_API SKXParagon {
public:
    SKXParagon() = default;
    SKXParagon(const SKXParagon&) = delete;
    SKXParagon& operator=(const SKXParagon&) = delete;

    /// Takes the number and the time of another record where this receipt has none yet.
    virtual void Uzupelnij(std::int32_t numer, double czas);
    /// Hooks for drivers that keep more per receipt; nothing here.
    virtual void Hook1() {}
    virtual void Hook2() {}
    virtual void Hook3() {}
    virtual ~SKXParagon();
    /// Called by the sales buffer when the receipt is added.
    virtual void Przygotuj() {}

    int CountPositions() const { return static_cast<int>(positions.size()); }
    SKXPosition* Position(int i) { return positions.at(static_cast<std::size_t>(i)).get(); }
    int CountPayments() const { return static_cast<int>(payments.size()); }
    SKXPayment* Payment(int i) { return payments.at(static_cast<std::size_t>(i)).get(); }
    SKXPosition& AddPosition() { return *positions.emplace_back(std::make_unique<SKXPosition>()); }
    SKXPayment& AddPayment() { return *payments.emplace_back(std::make_unique<SKXPayment>()); }

    /// The head: CR LF, "[Paragon nr N]", CR LF, the "KSK;"/"TRN;" line, CR LF; at most 255
    /// characters, a longer line cut before its line end.
    std::string HeadText() const;
    /// Writes the whole block: head, the lines of a "TRN" receipt (pausing 100 ms after every 100th
    /// line), the payments with the last one marked.
    void WriteBlock(TMFile& file);

    bool ksk = false; ///< "KSK;" without lines, else "TRN;" with them
    std::int32_t headField1 = 0;
    std::int32_t numer = -1;      ///< -1: not given yet
    std::int32_t headField2 = -1; ///< optional
    std::int32_t headField3 = -1; ///< optional
    std::string headText;
    std::int32_t headField4 = -1; ///< optional
    double time = 0;              ///< 0: not given yet
    std::int32_t discount = 0;
    std::int32_t headField5 = 0;
    std::vector<std::unique_ptr<SKXPosition>> positions;
    std::vector<std::unique_ptr<SKXPayment>> payments;
};

/// Another register operation: pay-in, pay-out, void, cancel, shift opening or closing.
class VXLUMO_API SKXOther {
public:
    SKXOther() = default;
    SKXOther(const SKXOther&) = delete;
    SKXOther& operator=(const SKXOther&) = delete;

    SKXPosition* Position(int i) { return positions.at(static_cast<std::size_t>(i)).get(); }
    SKXPayment* Payment(int i) { return payments.at(static_cast<std::size_t>(i)).get(); }

    /// The operation's line with its keyword and CR LF; a typOperacji above 5 fails.
    std::string ToString() const;
    /// LF, "[INNA_OPER]", LF, the operation's line, its lines and its payments.
    void WriteBlock(TMFile& file) const;

    std::vector<std::unique_ptr<SKXPosition>> positions;
    std::vector<std::unique_ptr<SKXPayment>> payments;
    std::uint8_t typOperacji = 0;
    std::string text1;
    std::string text2;
    std::string text3;
    std::int32_t field1 = 0;
    std::int32_t field2 = 0;
    double time = 0;
};
