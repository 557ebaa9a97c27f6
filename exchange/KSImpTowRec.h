#pragma once
// One sold-goods total of the sales buffer.
#include <string>

#include "exchange/ExchangeTypes.h"
#include "platform/Export.h"

struct VXLUMO_API KSImpTowRec {
    std::string plu; ///< the PLU number or the barcode, as identifier says
    long double quantity;
    long double value;
    bool save;                        ///< the row goes into the sales file
    e_identifier identifier = eiNone; ///< Clear leaves it

    KSImpTowRec() { Clear(); }
    void Clear() {
        plu.clear();
        quantity = 0;
        value = 0;
        save = true;
    }
};
