#pragma once
// The barcode of a customer's discount card, built from the customer's data and a format text
// the user configures: runs of letters are sections (s prefix, k card code, r discount level,
// y/Y m/M d/D the expiry date), digits stand for themselves, "x" as the 13th character asks for
// the EAN-13 check digit.
#include <cstdint>
#include <string>

#include "platform/Export.h"

class VXLUMO_API TKartaRab {
public:
    TKartaRab() { Clear(); }
    void Clear();
    /// Fails with the format's own message.
    void SprawdzFormat(const std::string& format) const;
    std::string UtworzKod(const std::string& format) const;

    std::int32_t Przedrostek;
    double TerminWaznosci = 0; ///< Clear leaves it
    std::int32_t PoziomRabatu;
    std::string KodKarty;
};
