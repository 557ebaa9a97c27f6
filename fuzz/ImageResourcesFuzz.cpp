// Arbitrary bytes as a program or library file whose version resource and manifest the
// installation check and the tests read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bridge/ImageResources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view image(reinterpret_cast<const char*>(data), size);
    bridge::ReadImageVersion(image);
    bridge::FindImageResource(image, bridge::kManifestResource, bridge::kProgramManifestId);
    bridge::CountImageResources(image, bridge::kManifestResource);
    return 0;
}
