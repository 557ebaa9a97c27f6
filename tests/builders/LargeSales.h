#pragma once
// A large sales buffer: the same in the kill test, in the child process it kills and in the bench
// of saving.
class KSImpBuf;

namespace builders {

// rows sales rows and rows / 10 receipts of five lines each, on one sales date.
void FillSales(KSImpBuf& buf, int rows);

} // namespace builders
