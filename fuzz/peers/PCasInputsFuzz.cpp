// The communication program's configuration reader (its export file is KSExpBuf's, fuzzed apart).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pcas/ScaleCfg.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    peers::ScaleCfg cfg;
    if (!peers::ReadScaleCfg(text, "", cfg, error) && error.empty()) __builtin_trap();
    return 0;
}
