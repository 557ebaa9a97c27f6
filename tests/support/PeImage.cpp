/*
 * Builds small Windows program images and version-resource bytes in memory, for tests that read
 * them back or damage them byte by byte. PutLittle writes little-endian integers into a byte
 * string that grows as needed, and every other routine here builds on it. Block nests
 * length-prefixed records on four-byte boundaries, and VersionResource stacks these into a fixed
 * value, a string table and a translation list. PeWithResources sorts the resources into a type,
 * id and language tree and sizes all three directory levels, so every offset is known before an
 * entry is written. It then appends the data entries and the data, and wraps the section in a
 * minimal header whose offsets it returns beside the image.
 */
#include "support/PeImage.h"

#include <map>

namespace testing_support {

// Zero bytes are added when the field would run past the end, so a caller may write at the current
// size to append. The low byte goes first: value 0x1234 with width 2 at offset 0 gives 0x34, then
// 0x12. Bits above width bytes are dropped.
void PutLittle(std::string& bytes, std::size_t at, std::uint32_t value, std::size_t width) {
    if (bytes.size() < at + width) bytes.resize(at + width, '\0');
    for (std::size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

namespace {

void Pad(std::string& bytes, std::size_t alignment) {
    // Rounds the size up to the next multiple of alignment and zero-fills the gap: 13 with
    // alignment 4 becomes 16, and 16 stays 16.
    bytes.resize((bytes.size() + alignment - 1) / alignment * alignment, '\0');
}

std::string Utf16(const std::u16string& text) {
    std::string bytes;
    // Each code unit is written low byte first, and two zero bytes close the text, so u"AB" yields
    // six bytes.
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes + std::string(2, '\0');
}

// One block: length, value length, type, name, value, children, each on a 4-byte boundary.
std::string Block(const std::u16string& key, const std::string& value, std::uint16_t valueLength, bool text,
                  const std::vector<std::string>& children) {
    // Six placeholder bytes hold the length, value length and type words, which are filled in once
    // the whole block, children included, has its final size.
    std::string block(6, '\0');
    block += Utf16(key);
    Pad(block, 4);
    block += value;
    for (const std::string& child : children) {
        // Padding goes before each child, never after the last one, so a block's length counts no
        // trailing padding.
        Pad(block, 4);
        block += child;
    }
    PutLittle(block, 0, static_cast<std::uint32_t>(block.size()), 2);
    PutLittle(block, 2, valueLength, 2);
    PutLittle(block, 4, text ? 1 : 0, 2);
    return block;
}

// Packs two version parts into one word, the earlier part in the upper half: {1, 2, 0, 7} gives
// 0x00010002 here and 0x00000007 from Low.
std::uint32_t High(const std::array<std::uint16_t, 4>& v) {
    return std::uint32_t(v[0]) << 16 | v[1];
}
std::uint32_t Low(const std::array<std::uint16_t, 4>& v) {
    return std::uint32_t(v[2]) << 16 | v[3];
}

} // namespace

std::string VersionResource(const VersionResourceContents& contents) {
    std::string fixed;
    // Thirteen 32-bit words in a fixed order. The file version and the product version each take
    // two of them, split by High and Low.
    const std::uint32_t words[13] = {0xFEEF04BD,
                                     0x10000,
                                     High(contents.File),
                                     Low(contents.File),
                                     High(contents.Product),
                                     Low(contents.Product),
                                     0x3F,
                                     0,
                                     0x40004,
                                     1,
                                     0,
                                     0,
                                     0};
    // Each word is appended at the current end, which gives 52 bytes, the value length the root
    // block declares.
    for (std::uint32_t w : words) PutLittle(fixed, fixed.size(), w, 4);
    std::vector<std::string> strings;
    // A string's value length counts UTF-16 units plus the terminator, whereas the translation's
    // value length is given in bytes.
    for (const auto& [key, value] : contents.Strings)
        strings.push_back(Block(key, Utf16(value), static_cast<std::uint16_t>(value.size() + 1), true, {}));
    std::string translation;
    // Each pair becomes the language and then the code page, two bytes each: {0x0415, 1250} yields
    // 15 04 E2 04.
    for (auto [language, codePage] : contents.Translations) {
        PutLittle(translation, translation.size(), language, 2);
        PutLittle(translation, translation.size(), codePage, 2);
    }
    // The strings nest inside the named table, the table inside StringFileInfo, the translation
    // inside VarFileInfo, and both of those inside the root block.
    const std::string table = Block(contents.Table, "", 0, true, strings);
    const std::string stringInfo = Block(u"StringFileInfo", "", 0, true, {table});
    const std::string var =
        Block(u"Translation", translation, static_cast<std::uint16_t>(translation.size()), false, {});
    const std::string varInfo = Block(u"VarFileInfo", "", 0, true, {var});
    // The root's value is the fixed words, and false marks the root and the translation as binary
    // values, unlike the text blocks.
    return Block(u"VS_VERSION_INFO", fixed, 52, false, {stringInfo, varInfo});
}

PeLayout PeWithResources(const std::vector<PeResource>& resources, bool wide) {
    // The address the section is mapped at. Each data entry records kAddress plus the data's
    // offset within the section.
    constexpr std::uint32_t kAddress = 0x1000;
    // type -> id -> the resources of each language, in the order given
    std::map<std::uint16_t, std::map<std::uint16_t, std::vector<const PeResource*>>> tree;
    // The std::map keys sort types and ids ascending, while the languages of one id keep the
    // caller's order. The pointers point into resources, which outlives this call.
    for (const PeResource& r : resources) tree[r.Type][r.Id].push_back(&r);

    // Directories first (root, types, names), then the data entries, then the data.
    std::size_t size = 16 + 8 * tree.size();
    // Each directory is a 16-byte header plus 8 bytes per entry. With two types the root takes 16
    // + 16 = 32 bytes, so the first type directory starts at offset 32.
    std::map<std::uint16_t, std::size_t> typeDirectory;
    for (const auto& [type, ids] : tree) {
        typeDirectory[type] = size;
        size += 16 + 8 * ids.size();
    }
    std::map<std::pair<std::uint16_t, std::uint16_t>, std::size_t> nameDirectory;
    for (const auto& [type, ids] : tree)
        for (const auto& [id, languages] : ids) {
            nameDirectory[{type, id}] = size;
            size += 16 + 8 * languages.size();
        }
    std::string section(size, '\0');
    // The 16-byte data entries, one per resource, start right after the last name directory. Their
    // space is reserved here, and the data is appended after them as the loop writes each
    // resource.
    std::size_t entries = size;
    std::size_t dataEntries = resources.size();
    section.resize(entries + 16 * dataEntries, '\0');

    // Only the entry count is written, in the header's last two bytes; the rest of the header
    // stays zero.
    auto directory = [&](std::size_t at, std::size_t count) { PutLittle(section, at + 14, count, 2); };
    directory(0, tree.size());
    std::size_t i = 0;
    std::size_t nextEntry = entries;
    for (const auto& [type, ids] : tree) {
        PutLittle(section, 16 + 8 * i, type, 4);
        // The high bit marks an entry that leads to a subdirectory rather than to a data entry.
        // The offset counts from the start of the section.
        PutLittle(section, 16 + 8 * i + 4, 0x80000000u | typeDirectory[type], 4);
        ++i;
        directory(typeDirectory[type], ids.size());
        std::size_t j = 0;
        for (const auto& [id, languages] : ids) {
            // A type directory's entries follow its 16-byte header, 8 bytes each, in id order.
            const std::size_t at = typeDirectory[type] + 16 + 8 * j++;
            PutLittle(section, at, id, 4);
            PutLittle(section, at + 4, 0x80000000u | nameDirectory[{type, id}], 4);
            directory(nameDirectory[{type, id}], languages.size());
            std::size_t k = 0;
            for (const PeResource* r : languages) {
                const std::size_t entry = nameDirectory[{type, id}] + 16 + 8 * k++;
                PutLittle(section, entry, r->Language, 4);
                // A language entry leads to a data entry, so the high bit stays clear.
                PutLittle(section, entry + 4, static_cast<std::uint32_t>(nextEntry), 4);
                Pad(section, 4);
                const std::size_t data = section.size();
                section += r->Data;
                // The data entry holds an address, not a file offset: with data at section offset
                // 0x90 it records 0x1090.
                PutLittle(section, nextEntry, static_cast<std::uint32_t>(kAddress + data), 4);
                PutLittle(section, nextEntry + 4, static_cast<std::uint32_t>(r->Data.size()), 4);
                nextEntry += 16;
            }
        }
    }

    PeLayout pe;
    std::string& image = pe.Image;
    // A 64-byte header that starts with MZ. Its word at 0x3C points to the signature appended at
    // 0x40.
    image.assign(0x40, '\0');
    image[0] = 'M', image[1] = 'Z';
    PutLittle(image, 0x3C, 0x40, 4);
    image += std::string("PE\0\0", 4);
    // The two header layouts place the directory table at different distances from the optional
    // header's start, and the table is 16 entries of 8 bytes.
    const std::size_t directories = wide ? 112 : 96;
    const std::size_t optionalSize = directories + 16 * 8;
    PutLittle(image, 0x44, wide ? 0x8664 : 0x014C, 2);
    PutLittle(image, 0x46, 1, 2); // one section
    PutLittle(image, 0x54, static_cast<std::uint32_t>(optionalSize), 2);
    pe.OptionalHeader = 0x58;
    PutLittle(image, pe.OptionalHeader, wide ? 0x20B : 0x10B, 2);
    PutLittle(image, pe.OptionalHeader + directories - 4, 16, 4);
    // Sets the third directory, 16 bytes into the table, to the section's address and to its size
    // before padding.
    PutLittle(image, pe.OptionalHeader + directories + 16, kAddress, 4);
    PutLittle(image, pe.OptionalHeader + directories + 20, static_cast<std::uint32_t>(section.size()), 4);
    pe.SectionHeader = pe.OptionalHeader + optionalSize;
    image.resize(pe.SectionHeader + 40, '\0');
    image.replace(pe.SectionHeader, 5, ".rsrc");
    // The section is padded to 0x200 only after its size went into the directory, so the directory
    // keeps the unpadded size while the section header's two sizes include the padding.
    Pad(section, 0x200);
    PutLittle(image, pe.SectionHeader + 8, static_cast<std::uint32_t>(section.size()), 4);
    PutLittle(image, pe.SectionHeader + 12, kAddress, 4);
    PutLittle(image, pe.SectionHeader + 16, static_cast<std::uint32_t>(section.size()), 4);
    // The headers are padded to 0x200 too, so the section starts on that boundary, and that file
    // offset goes into the section header.
    Pad(image, 0x200);
    pe.Section = image.size();
    PutLittle(image, pe.SectionHeader + 20, static_cast<std::uint32_t>(pe.Section), 4);
    image += section;
    return pe;
}

} // namespace testing_support
