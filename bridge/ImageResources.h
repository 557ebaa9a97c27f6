#pragma once
// The resources of a Windows program or library file (PE), read from its bytes without loading
// it: the version resource support reads to tell which version a shop has, the application
// manifest. Any file may be damaged or hostile: every offset is checked against the bytes given,
// and the work stays linear in them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bridge {

// Resource types (RT_VERSION, RT_MANIFEST) and the id a program's own manifest has.
constexpr std::uint16_t kVersionResource = 16;
constexpr std::uint16_t kManifestResource = 24;
constexpr std::uint16_t kProgramManifestId = 1;

// The bytes of the resource of this type and numeric id (its first language) inside image, the
// whole file; none when the file is no PE file, has no such resource or is damaged where it lies.
std::optional<std::string_view> FindImageResource(std::string_view image, std::uint16_t type,
                                                  std::uint16_t id);

// How many resources of this type the file holds, every id and language counted; 0 also for
// anything that is no PE file.
int CountImageResources(std::string_view image, std::uint16_t type);

// Four parts: major, minor, patch, build.
using VersionNumber = std::array<std::uint16_t, 4>;

// "1.2.3", with ".4" when the build part is not 0.
std::string VersionText(const VersionNumber& version);

struct ImageVersion {
    VersionNumber File{};
    VersionNumber Product{};
    // The language and code page of each string table ("041504E2": Polish, Windows-1250) and of
    // the translation list, as the file states them.
    std::vector<std::string> StringTables;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> Translations;
    // Name and value of every string of the first string table, Windows-1250 (letters without a
    // Windows-1250 form as '?').
    std::vector<std::pair<std::string, std::string>> Strings;
    std::optional<std::string> String(std::string_view name) const;
};

// The version resource (type 16, id 1) of the file; none when it has none or it is damaged.
std::optional<ImageVersion> ReadImageVersion(std::string_view image);

} // namespace bridge
