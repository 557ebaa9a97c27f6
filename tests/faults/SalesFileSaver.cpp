// The child process of the kill test: saves a large sales file (path, rows) and ends.
#include <cstdlib>
#include <string>

#include "builders/LargeSales.h"
#include "exchange/KSImpBuf.h"
#include "platform/System.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    platform::SetSleepHook([](std::uint32_t) {});
    KSImpBuf buf;
    builders::FillSales(buf, std::atoi(argv[2]));
    buf.Save(argv[1], false);
    return 0;
}
