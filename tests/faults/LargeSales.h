#pragma once
// A large sales buffer, the same in the test and in the child process it kills.
class KSImpBuf;

namespace large_sales {

void Fill(KSImpBuf& buf, int rows);

} // namespace large_sales
