#include "bridge/ImageResources.h"

#include <algorithm>

#include "bridge/ImageBytes.h"
#include "platform/Cp1250.h"

namespace bridge {

namespace {

using image_bytes::Fits;
using image_bytes::Little;

// The headers of a PE file: where its sections lie in the file and where its resources are.
class PeFile {
public:
    explicit PeFile(std::string_view image) : image_(image) { valid_ = Open(); }

    bool Valid() const { return valid_; }
    // The bytes at this address of the loaded image, when the file holds all of them.
    std::optional<std::string_view> At(std::uint64_t rva, std::uint64_t size) const {
        if (rva > 0xFFFFFFFFu) return std::nullopt;
        for (std::size_t i = 0; i < sectionCount_; ++i) {
            const std::size_t header = sectionTable_ + 40 * i;
            const std::uint32_t address = Little(image_, header + 12, 4);
            const std::uint32_t rawSize = Little(image_, header + 16, 4);
            const std::uint32_t rawStart = Little(image_, header + 20, 4);
            if (rva < address || rva - address >= rawSize) continue;
            const std::uint64_t inSection = rva - address;
            if (size > rawSize - inSection) return std::nullopt;
            const std::uint64_t offset = rawStart + inSection;
            if (!Fits(image_, offset, size)) return std::nullopt;
            return image_.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
        }
        return std::nullopt;
    }

    // A little-endian number of the resource directories, by its offset from their root. They lie
    // in the section that holds the root, found once: a directory of many entries costs no
    // search of the section table per entry.
    std::optional<std::uint32_t> Resource(std::uint64_t offset, std::size_t width) const {
        if (offset > resources_.size() || width > resources_.size() - offset) return std::nullopt;
        return Little(resources_, static_cast<std::size_t>(offset), width);
    }

private:
    bool Open() {
        if (image_.size() < 0x40 || image_.substr(0, 2) != "MZ") return false;
        const std::uint32_t pe = Little(image_, 0x3C, 4);
        // Signature and file header.
        if (!Fits(image_, pe, 24) || image_.substr(pe, 4) != std::string_view("PE\0\0", 4)) return false;
        sectionCount_ = Little(image_, pe + 6, 2);
        const std::uint32_t optionalSize = Little(image_, pe + 20, 2);
        const std::size_t optional = pe + 24;
        if (!Fits(image_, optional, optionalSize) || optionalSize < 2) return false;
        // The data directories: after 96 bytes of a PE32 optional header, 112 of a PE32+ one,
        // preceded by their count; the resource directory is the third.
        const std::uint32_t magic = Little(image_, optional, 2);
        std::size_t directories = 0;
        if (magic == 0x10B)
            directories = 96;
        else if (magic == 0x20B)
            directories = 112;
        else
            return false;
        if (optionalSize < directories + 3 * 8 || Little(image_, optional + directories - 4, 4) < 3)
            return false;
        resourceRva_ = Little(image_, optional + directories + 2 * 8, 4);
        if (resourceRva_ == 0) return false;
        sectionTable_ = optional + optionalSize;
        if (!Fits(image_, sectionTable_, std::uint64_t(40) * sectionCount_)) return false;
        // From the root to the end of its section's bytes in the file.
        for (std::size_t i = 0; i < sectionCount_; ++i) {
            const std::size_t header = sectionTable_ + 40 * i;
            const std::uint32_t address = Little(image_, header + 12, 4);
            const std::uint32_t rawSize = Little(image_, header + 16, 4);
            const std::uint64_t rawStart = Little(image_, header + 20, 4);
            if (resourceRva_ < address || resourceRva_ - address >= rawSize) continue;
            const std::uint64_t start = rawStart + (resourceRva_ - address);
            if (start >= image_.size()) return false;
            const std::uint64_t size =
                std::min<std::uint64_t>(rawSize - (resourceRva_ - address), image_.size() - start);
            resources_ = image_.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(size));
            return true;
        }
        return false;
    }

    std::string_view image_;
    bool valid_ = false;
    std::size_t sectionCount_ = 0;
    std::size_t sectionTable_ = 0;
    std::uint32_t resourceRva_ = 0;
    std::string_view resources_; // the resource section from the root on
};

constexpr std::uint32_t kHighBit = 0x80000000u;

// The offset an entry of the resource directory at directory points to: the entry with this
// numeric id, or the first entry of any name when id is none. Bit 31 of the result tells a
// directory from a data entry, as in the file.
std::optional<std::uint32_t> Entry(const PeFile& pe, std::uint32_t directory,
                                   std::optional<std::uint16_t> id) {
    std::optional<std::uint32_t> named = pe.Resource(directory + std::uint64_t(12), 2);
    std::optional<std::uint32_t> numbered = pe.Resource(directory + std::uint64_t(14), 2);
    if (!named || !numbered) return std::nullopt;
    const std::uint32_t count = *named + *numbered;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t entry = directory + std::uint64_t(16) + 8 * std::uint64_t(i);
        std::optional<std::uint32_t> name = pe.Resource(entry, 4);
        std::optional<std::uint32_t> target = pe.Resource(entry + 4, 4);
        if (!name || !target) return std::nullopt;
        if (!id || ((*name & kHighBit) == 0 && *name == *id)) return *target;
    }
    return std::nullopt;
}

// The subdirectory an entry points to, or none when it points to data.
std::optional<std::uint32_t> Subdirectory(std::optional<std::uint32_t> entry) {
    if (!entry || (*entry & kHighBit) == 0) return std::nullopt;
    return *entry & ~kHighBit;
}

// One block of a version resource: its length, value and name, its children after them, each
// part on a 4-byte boundary of the resource.
struct VersionBlock {
    std::u16string Key;
    std::string_view Value;
    bool Text = false;
    std::size_t Children = 0; // the offset of the first child
    std::size_t End = 0;      // the offset past the block
};

std::size_t Aligned(std::size_t offset) {
    return (offset + 3) & ~std::size_t(3);
}

std::optional<VersionBlock> ReadBlock(std::string_view data, std::size_t at, std::size_t limit) {
    if (at > limit || limit - at < 6) return std::nullopt;
    const std::size_t length = Little(data, at, 2);
    const std::size_t valueLength = Little(data, at + 2, 2);
    VersionBlock block;
    block.Text = Little(data, at + 4, 2) == 1;
    if (length < 6 || length > limit - at) return std::nullopt;
    block.End = at + length;
    std::size_t p = at + 6;
    for (;; p += 2) {
        if (block.End - p < 2) return std::nullopt; // a name without its end
        const char16_t c = static_cast<char16_t>(Little(data, p, 2));
        if (c == 0) break;
        block.Key += c;
    }
    p = std::min(Aligned(p + 2), block.End);
    // A text's length counts its characters, other values' their bytes; writers differ, so a value
    // is cut at the block's end rather than refused.
    const std::size_t valueBytes = std::min(block.Text ? 2 * valueLength : valueLength, block.End - p);
    block.Value = data.substr(p, valueBytes);
    block.Children = std::min(Aligned(p + valueBytes), block.End);
    return block;
}

// Calls visit for each child of the block, in order; a damaged child ends the list.
template <class Visit> void Children(std::string_view data, const VersionBlock& block, Visit visit) {
    for (std::size_t at = block.Children; at < block.End;) {
        std::optional<VersionBlock> child = ReadBlock(data, at, block.End);
        if (!child) return;
        visit(*child);
        at = Aligned(child->End);
    }
}

std::string TextValue(std::string_view value) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < value.size(); i += 2) {
        const char16_t c = static_cast<char16_t>(Little(value, i, 2));
        if (c == 0) break;
        text += c;
    }
    return cp1250::FromUtf16(text);
}

VersionNumber Version(std::string_view fixed, std::size_t at) {
    const std::uint32_t high = Little(fixed, at, 4), low = Little(fixed, at + 4, 4);
    return {static_cast<std::uint16_t>(high >> 16), static_cast<std::uint16_t>(high & 0xFFFF),
            static_cast<std::uint16_t>(low >> 16), static_cast<std::uint16_t>(low & 0xFFFF)};
}

} // namespace

std::optional<std::string_view> FindImageResource(std::string_view image, std::uint16_t type,
                                                  std::uint16_t id) {
    PeFile pe(image);
    if (!pe.Valid()) return std::nullopt;
    // Three levels: type, name, language.
    std::optional<std::uint32_t> names = Subdirectory(Entry(pe, 0, type));
    if (!names) return std::nullopt;
    std::optional<std::uint32_t> languages = Subdirectory(Entry(pe, *names, id));
    if (!languages) return std::nullopt;
    std::optional<std::uint32_t> data = Entry(pe, *languages, std::nullopt);
    if (!data || (*data & kHighBit) != 0) return std::nullopt;
    std::optional<std::uint32_t> rva = pe.Resource(*data, 4), size = pe.Resource(*data + std::uint64_t(4), 4);
    if (!rva || !size) return std::nullopt;
    return pe.At(*rva, *size);
}

int CountImageResources(std::string_view image, std::uint16_t type) {
    PeFile pe(image);
    if (!pe.Valid()) return 0;
    std::optional<std::uint32_t> names = Subdirectory(Entry(pe, 0, type));
    if (!names) return 0;
    std::optional<std::uint32_t> named = pe.Resource(*names + std::uint64_t(12), 2);
    std::optional<std::uint32_t> numbered = pe.Resource(*names + std::uint64_t(14), 2);
    if (!named || !numbered) return 0;
    int count = 0;
    for (std::uint32_t i = 0; i < *named + *numbered; ++i) {
        const std::uint64_t entry = *names + std::uint64_t(16) + 8 * std::uint64_t(i);
        std::optional<std::uint32_t> languages = Subdirectory(pe.Resource(entry + 4, 4));
        if (!languages) {
            ++count; // data straight under the name: one resource, however unusual
            continue;
        }
        std::optional<std::uint32_t> a = pe.Resource(*languages + std::uint64_t(12), 2);
        std::optional<std::uint32_t> b = pe.Resource(*languages + std::uint64_t(14), 2);
        if (a && b) count += static_cast<int>(*a + *b);
    }
    return count;
}

std::string VersionText(const VersionNumber& version) {
    std::string text =
        std::to_string(version[0]) + "." + std::to_string(version[1]) + "." + std::to_string(version[2]);
    if (version[3] != 0) text += "." + std::to_string(version[3]);
    return text;
}

std::optional<std::string> ImageVersion::String(std::string_view name) const {
    for (const auto& [key, value] : Strings)
        if (key == name) return value;
    return std::nullopt;
}

std::optional<ImageVersion> ReadImageVersion(std::string_view image) {
    std::optional<std::string_view> data = FindImageResource(image, kVersionResource, 1);
    if (!data) return std::nullopt;
    std::optional<VersionBlock> root = ReadBlock(*data, 0, data->size());
    // The fixed part: its signature, then the file and the product version, most significant half first.
    if (!root || root->Key != u"VS_VERSION_INFO" || root->Value.size() < 52 ||
        Little(root->Value, 0, 4) != 0xFEEF04BDu)
        return std::nullopt;
    ImageVersion version;
    version.File = Version(root->Value, 8);
    version.Product = Version(root->Value, 16);
    Children(*data, *root, [&](const VersionBlock& part) {
        if (part.Key == u"StringFileInfo") {
            Children(*data, part, [&](const VersionBlock& table) {
                version.StringTables.push_back(cp1250::FromUtf16(table.Key));
                if (version.StringTables.size() > 1) return;
                Children(*data, table, [&](const VersionBlock& entry) {
                    version.Strings.emplace_back(cp1250::FromUtf16(entry.Key), TextValue(entry.Value));
                });
            });
        } else if (part.Key == u"VarFileInfo") {
            Children(*data, part, [&](const VersionBlock& var) {
                if (var.Key != u"Translation") return;
                for (std::size_t i = 0; i + 4 <= var.Value.size(); i += 4)
                    version.Translations.emplace_back(
                        static_cast<std::uint16_t>(Little(var.Value, i, 2)),
                        static_cast<std::uint16_t>(Little(var.Value, i + 2, 2)));
            });
        }
    });
    return version;
}

} // namespace bridge
