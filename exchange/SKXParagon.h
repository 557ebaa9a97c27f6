#pragma once
// Receipts and other register operations that a driver reads from a cash register, and the text
// blocks in which the sales file carries them. The classes only hold data and write it.
/// \file
/// Receipts and other register operations for the sales file. Times are TDateTime values written
/// as 17 digits (YYYYMMDDHHNNSSmmm); amounts and quantities are whole numbers as the device gives
/// them; texts are Windows-1250. The meaning of the numbered fields is the driver's: they are
/// written as they are.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Export.h"

class TMFile;

/// One receipt line. An optional number holding -1 is written as an empty field.
struct VXLUMO_API SKXPosition {
    std::int32_t plu = -1;          ///< optional
    std::string barcode;            ///< identifies the goods when not empty
    std::int32_t quantity = 0;      ///< Quantity sold.
    std::int64_t value = 0;         ///< Line value.
    std::int32_t field1 = 0;        ///< Written as it is.
    std::int32_t field2 = 0;        ///< Written as it is.
    double time = 0;                ///< hour of sale for the hourly report
    std::uint8_t containerKind = 0; ///< 0 goods, 1 container sold, 2 container returned

    /// "ZAW;..." ending in LF alone.
    std::string ToString() const;
};

/// One payment of a receipt or another operation.
struct VXLUMO_API SKXPayment {
    std::int32_t kind = 0;         ///< 1 voucher, 2 cheque, 3 card, 4 other
    std::int64_t amount = 0;       ///< The amount paid.
    std::int32_t multiplier = 100; ///< counted in the totals as amount * multiplier / 100
    std::int32_t field1 = 0;       ///< Written as it is.
    std::int32_t field2 = 0;       ///< Written as it is.
    std::int8_t field3 = 0;        ///< Written as a decimal number.
    bool last = false;             ///< set by the block writer on the receipt's last payment
    bool flag = false;             ///< Written as "1" or "0".
    std::string text;              ///< Written as it is.
    double time = 0;               ///< When it was paid (TDateTime).
    std::int32_t extNumber = -1;   ///< optional; when given the extension fields are written
    std::string extText;           ///< Extension text.
    std::int32_t extField1 = 0;    ///< Extension field, written as it is.
    std::int32_t extField2 = 0;    ///< Extension field, written as it is.

    /// "PMT;..." ending in LF alone.
    std::string ToString() const;
};

/// One receipt; it owns its lines and payments. A driver may derive from it to keep more per
/// receipt (the virtual hooks). KSImpBuf::AddReceipt takes ownership of it.
class VXLUMO_API SKXParagon {
public:
    SKXParagon() = default;                            ///< An empty receipt without number or time.
    SKXParagon(const SKXParagon&) = delete;            ///< Not copyable: it owns its lines.
    SKXParagon& operator=(const SKXParagon&) = delete; ///< Not copyable.

    /// Takes the number and the time of another record where this receipt has none yet.
    virtual void Uzupelnij(std::int32_t numer, double czas);
    /// Hooks for drivers that keep more per receipt; nothing here.
    virtual void Hook1() {}
    virtual void Hook2() {} ///< \copydoc Hook1
    virtual void Hook3() {} ///< \copydoc Hook1
    /// Frees the lines and the payments.
    virtual ~SKXParagon();
    /// Called by the sales buffer when the receipt is added.
    virtual void Przygotuj() {}

    /// The number of lines.
    int CountPositions() const { return static_cast<int>(positions.size()); }
    /// Line i, owned by the receipt; raises std::out_of_range outside the list.
    SKXPosition* Position(int i) { return positions.at(static_cast<std::size_t>(i)).get(); }
    /// The number of payments.
    int CountPayments() const { return static_cast<int>(payments.size()); }
    /// Payment i, owned by the receipt; raises std::out_of_range outside the list.
    SKXPayment* Payment(int i) { return payments.at(static_cast<std::size_t>(i)).get(); }
    /// Appends an empty line, owned by the receipt, for the caller to fill.
    SKXPosition& AddPosition() { return *positions.emplace_back(std::make_unique<SKXPosition>()); }
    /// Appends an empty payment, owned by the receipt, for the caller to fill.
    SKXPayment& AddPayment() { return *payments.emplace_back(std::make_unique<SKXPayment>()); }

    /// The head: CR LF, "[Paragon nr N]", CR LF, the "KSK;"/"TRN;" line, CR LF; at most 255
    /// characters, a longer line cut before its line end.
    std::string HeadText() const;
    /// Writes the whole block: head, the lines of a "TRN" receipt (pausing 100 ms after every 100th
    /// line), the payments with the last one marked.
    void WriteBlock(TMFile& file);

    bool ksk = false;             ///< "KSK;" without lines, else "TRN;" with them
    std::int32_t headField1 = 0;  ///< Written as it is.
    std::int32_t numer = -1;      ///< -1: not given yet
    std::int32_t headField2 = -1; ///< optional
    std::int32_t headField3 = -1; ///< optional
    std::string headText;         ///< Written as it is; the head is cut at 255 characters.
    std::int32_t headField4 = -1; ///< optional
    double time = 0;              ///< 0: not given yet
    std::int32_t discount = 0;    ///< Added to the sales buffer's discounts as an absolute value.
    std::int32_t headField5 = 0;  ///< Written as it is.
    std::vector<std::unique_ptr<SKXPosition>> positions; ///< The lines, owned.
    std::vector<std::unique_ptr<SKXPayment>> payments;   ///< The payments, owned.
};

/// Another register operation: pay-in, pay-out, void, cancel, shift opening or closing.
class VXLUMO_API SKXOther {
public:
    SKXOther() = default;                          ///< A pay-in without lines.
    SKXOther(const SKXOther&) = delete;            ///< Not copyable: it owns its lines.
    SKXOther& operator=(const SKXOther&) = delete; ///< Not copyable.

    /// Line i, owned by the operation; raises std::out_of_range outside the list.
    SKXPosition* Position(int i) { return positions.at(static_cast<std::size_t>(i)).get(); }
    /// Payment i, owned by the operation; raises std::out_of_range outside the list.
    SKXPayment* Payment(int i) { return payments.at(static_cast<std::size_t>(i)).get(); }

    /// The operation's line with its keyword and CR LF; a typOperacji above 5 raises Exception
    /// "SKXOther::ToString() - nieobsługiwany tyoOperacji".
    std::string ToString() const;
    /// LF, "[INNA_OPER]", LF, the operation's line, its lines and its payments.
    void WriteBlock(TMFile& file) const;

    std::vector<std::unique_ptr<SKXPosition>> positions; ///< The lines, owned.
    std::vector<std::unique_ptr<SKXPayment>> payments;   ///< The payments, owned.
    /// 0 pay-in "OP_WPL", 1 pay-out "OP_WYPL", 2 void "OP_STORNO", 3 cancel "OP_ANUL", 4 shift
    /// opening "OP_OTW_ZW", 5 shift closing "OP_ZAMK_ZM".
    std::uint8_t typOperacji = 0;
    std::string text1;       ///< Operation text 1, written as it is.
    std::string text2;       ///< Operation text 2, written as it is.
    std::string text3;       ///< Operation text 3, written last on the line.
    std::int32_t field1 = 0; ///< Written as it is.
    std::int32_t field2 = 0; ///< Written as it is.
    double time = 0;         ///< When it happened (TDateTime).
};
