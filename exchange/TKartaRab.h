#pragma once
/// \file
/// The barcode of a customer's discount card, built from the customer's data and a format text
/// the user configures: runs of letters are sections (s prefix, k card code, r discount level,
/// y/Y m/M d/D the expiry date), digits stand for themselves, "x" as the 13th character asks for
/// the EAN-13 check digit.
#include <cstdint>
#include <string>

#include "platform/Export.h"

/// The inputs of one discount card barcode and its making (see the file's description of the
/// format). KSExpBuf::UtworzTowaryZKontrahentow fills it from each customer.
class VXLUMO_API TKartaRab {
public:
    TKartaRab() { Clear(); } ///< Empty inputs.
    /// Przedrostek and PoziomRabatu 0, KodKarty empty; TerminWaznosci stays.
    void Clear();
    /// Checks a format: not empty, not both cases of y, m or d, "x" only as the 13th character,
    /// only the letters D M Y d k m r s y and digits. Raises Exception with the rule's own Polish
    /// message.
    void SprawdzFormat(const std::string& format) const;
    /// Checks the format and returns the barcode it makes of the inputs: each section padded on the
    /// left with "0" or cut to its width (a small y, m or d keeps the rightmost digits), with the
    /// EAN-13 check digit when the format ends in "x". Raises Exception when the format is refused.
    std::string UtworzKod(const std::string& format) const;

    std::int32_t Przedrostek;  ///< The "s" section: a prefix number (0).
    double TerminWaznosci = 0; ///< Card expiry (TDateTime) for the y, m, d sections; Clear leaves it.
    std::int32_t PoziomRabatu; ///< The "r" section: the discount level (0).
    std::string KodKarty;      ///< The "k" section: the card code (""), required by every format.
};
