#pragma once
/// \file
/// One sold-goods total of the sales buffer.
#include <string>

#include "exchange/ExchangeTypes.h"
#include "platform/Export.h"

/// One sales row of KSImpBuf: the total sold of one goods.
struct VXLUMO_API KSImpTowRec {
    std::string plu;                  ///< the PLU number or the barcode, as identifier says
    long double quantity;             ///< Quantity sold, written rounded to a whole number.
    long double value;                ///< Value sold, written rounded to a whole number.
    bool save;                        ///< the row goes into the sales file
    e_identifier identifier = eiNone; ///< Clear leaves it

    KSImpTowRec() { Clear(); } ///< An empty row to be saved.
    /// Empty plu, quantity and value 0, save set; identifier stays.
    void Clear() {
        plu.clear();
        quantity = 0;
        value = 0;
        save = true;
    }
};
