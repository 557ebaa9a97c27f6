/*
 * Fills an import buffer with rows PLUs whose codes rise from 5900000000000, and with rows/10
 * receipts (none below 10 rows) numbered from 1, each holding five positions of value 250 and one
 * payment of 1250, their sum.
 */
#include "builders/LargeSales.h"

#include <string>

#include "exchange/KSImpBuf.h"
#include "exchange/SKXParagon.h"

namespace builders {

void FillSales(KSImpBuf& buf, int rows) {
    buf.DataSprzedazy = 46090;
    buf.SaveReceipts = true;
    for (int k = 0; k < rows; ++k)
        buf.AddPlu(std::to_string(5900000000000LL + k), 1 + k % 5, 100 + k, eiBarcode);
    for (int k = 0; k < rows / 10; ++k) {
        auto* r = new SKXParagon;
        r->numer = k + 1;
        for (int line = 0; line < 5; ++line) {
            SKXPosition& p = r->AddPosition();
            p.plu = line + 1;
            p.quantity = 1;
            p.value = 250;
        }
        r->AddPayment().amount = 1250;
        buf.AddReceipt(r);
    }
}

} // namespace builders
