// Arbitrary bytes as the head of a connection library file whose architecture pondero reads
// when the system refuses to load it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bridge/ImageArchitecture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bridge::ReadImageArchitecture(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
