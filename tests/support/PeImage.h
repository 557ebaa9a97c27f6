#pragma once
// Windows program files made in a test: a PE header and one resource section holding the
// resources given, and the bytes of a version resource, as a linker and a resource compiler
// lay them out. Tests damage them byte by byte.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct PeResource {
    std::uint16_t Type = 0, Id = 0, Language = 0x0415;
    std::string Data;
};

struct PeLayout {
    std::string Image;
    // Offsets in the file: of the resource section, the optional header, the section header.
    std::size_t Section = 0, OptionalHeader = 0, SectionHeader = 0;
};

// A 64-bit (or 32-bit) PE file whose one section, at address 0x1000, holds the resources.
PeLayout PeWithResources(const std::vector<PeResource>& resources, bool wide = true);

struct VersionResourceContents {
    std::array<std::uint16_t, 4> File{1, 0, 0, 0}, Product{1, 0, 0, 0};
    std::u16string Table = u"041504E2";
    std::vector<std::pair<std::u16string, std::u16string>> Strings;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> Translations{{0x0415, 1250}};
};

// The bytes of a version resource (VS_VERSIONINFO).
std::string VersionResource(const VersionResourceContents& contents);

void PutLittle(std::string& bytes, std::size_t at, std::uint32_t value, std::size_t width);

} // namespace testing_support
