// The resources of Windows program files read from their bytes: the version resource and the
// manifest found in sound files of both widths, nothing (and no crash) in damaged ones.
#include "bridge/ImageResources.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "platform/Cp1250.h"
#include "support/PeImage.h"

namespace {

using testing_support::PeLayout;
using testing_support::PeResource;
using testing_support::PeWithResources;
using testing_support::PutLittle;
using testing_support::VersionResource;
using testing_support::VersionResourceContents;

// The manifest's bytes, stored as resource type 24 id 1; tests compare what is found with it byte
// for byte, so any shift or cut in the read shows.
const std::string kManifest = "<?xml version=\"1.0\"?><assembly/>";

// Version contents shared by Sound and VersionAt: VersionAt finds the version data in an image by
// rebuilding these same bytes, so both must take them from here.
VersionResourceContents SoundContents() {
    VersionResourceContents contents;
    contents.File = {1, 2, 3, 0};
    contents.Product = {1, 2, 3, 4};
    // The description holds letters outside ASCII, stored as UTF-16 in the resource, so reading it
    // back checks the conversion to Windows-1250 bytes (the _pl literal in the test).
    contents.Strings = {{u"CompanyName", u"vxlumo"},
                        {u"FileDescription", u"Wysyłanie towarów do wag"},
                        {u"FileVersion", u"1.2.3"}};
    return contents;
}

// A file with a version resource (type 16) and the manifest (type 24), both id 1 in language
// 0x0415; wide picks the PE32+ layout, false the PE32 one, whose optional header places its fields
// at other offsets.
PeLayout Sound(bool wide = true) {
    return PeWithResources({{16, 1, 0x0415, VersionResource(SoundContents())}, {24, 1, 0x0415, kManifest}},
                           wide);
}

TEST(ImageResources, VersionAndManifestOfBothWidths) {
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "PE32+" : "PE32");
        const std::string image = Sound(wide).Image;
        std::optional<bridge::ImageVersion> version = bridge::ReadImageVersion(image);
        ASSERT_TRUE(version);
        EXPECT_EQ(bridge::VersionText(version->File), "1.2.3");
        EXPECT_EQ(bridge::VersionText(version->Product), "1.2.3.4");
        // One string table, named by language and code page in hex: 0x0415 and 0x04E2, which is
        // 1250, matching the translation checked next.
        EXPECT_EQ(version->StringTables, std::vector<std::string>{"041504E2"});
        ASSERT_EQ(version->Translations.size(), 1u);
        EXPECT_EQ(version->Translations[0], std::make_pair(std::uint16_t(0x0415), std::uint16_t(1250)));
        EXPECT_EQ(version->String("CompanyName"), "vxlumo");
        EXPECT_EQ(version->String("FileDescription"), std::string("Wysyłanie towarów do wag"_pl));
        EXPECT_EQ(version->String("ProductName"), std::nullopt);
        EXPECT_EQ(bridge::FindImageResource(image, 24, 1), kManifest);
        EXPECT_EQ(bridge::FindImageResource(image, 24, 2), std::nullopt);
        EXPECT_EQ(bridge::CountImageResources(image, 24), 1);
        // Type 3 is absent from this file, so its count is 0 rather than a failure.
        EXPECT_EQ(bridge::CountImageResources(image, 3), 0);
    }
}

TEST(ImageResources, EveryManifestIsCounted) {
    // Two languages of id 1 and an id 2: what a second, default manifest linked in would add.
    const std::string image =
        PeWithResources({{24, 1, 0x0415, kManifest}, {24, 1, 0x0409, "<other/>"}, {24, 2, 0x0409, "<x/>"}})
            .Image;
    // The count takes every language entry under every id of the type: two under id 1 plus one
    // under id 2 make 3.
    EXPECT_EQ(bridge::CountImageResources(image, 24), 3);
    EXPECT_EQ(bridge::FindImageResource(image, 24, 1), kManifest); // the first language
}

TEST(ImageResources, FilesWithoutResources) {
    const std::string elf = std::string("\x7F"
                                        "ELF",
                                        4) +
                            std::string(200, '\0');
    // Inputs with no version resource: empty, only the two bytes MZ, an ELF header padded with
    // zeros, a PE with no resources, and a PE whose only resource is a manifest; each must give
    // nullopt and a count of 0.
    for (const std::string& image : {std::string(), std::string("MZ"), elf, PeWithResources({}).Image,
                                     PeWithResources({{24, 1, 0x0415, kManifest}}).Image}) {
        EXPECT_EQ(bridge::ReadImageVersion(image), std::nullopt);
        EXPECT_EQ(bridge::CountImageResources(image, 16), 0);
    }
}

// One damage to a sound file, and what must then be read.
struct Damage {
    const char* Name;
    std::function<void(PeLayout&)> Make;
    // Whether ReadImageVersion must still succeed after the damage; ManifestRead is the same for
    // FindImageResource with type 24 id 1.
    bool VersionRead;
    bool ManifestRead;
};

void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.Name;
}

class DamagedFiles : public testing::TestWithParam<Damage> {};

TEST_P(DamagedFiles, GiveNothingOrTheWholeResource) {
    PeLayout pe = Sound();
    // Each case starts from a fresh, undamaged PE32+ file, so the offsets the damages use are
    // those of the wide layout.
    GetParam().Make(pe);
    std::optional<bridge::ImageVersion> version = bridge::ReadImageVersion(pe.Image);
    EXPECT_EQ(version.has_value(), GetParam().VersionRead);
    if (version) {
        EXPECT_EQ(bridge::VersionText(version->File), "1.2.3");
    }
    std::optional<std::string_view> manifest = bridge::FindImageResource(pe.Image, 24, 1);
    EXPECT_EQ(manifest.has_value(), GetParam().ManifestRead);
    if (manifest) {
        EXPECT_EQ(*manifest, kManifest);
    }
    // The count is only run, not checked: it must return on every damaged file without crashing.
    bridge::CountImageResources(pe.Image, 24);
}

// The offset in the file of a resource's data.
std::size_t DataOf(const PeLayout& pe, std::string_view data) {
    // Searching from the section's start keeps bytes in the headers from matching; npos when the
    // data is not there.
    return pe.Image.find(data, pe.Section);
}
// The version resource's first byte in the file.
std::size_t VersionAt(const PeLayout& pe) {
    // Damages write at this offset: the block's 16-bit length at +0, and at +40 the fixed part's
    // signature, which follows the 6-byte header and the 15-letter UTF-16 name with its terminator
    // and padding.
    return DataOf(pe, VersionResource(SoundContents()));
}
// Offsets in the resource section: the root directory's first entry (type 16 sorts first).
constexpr std::size_t kFirstTypeEntry = 16;

// Offsets follow the PE32+ layout of Sound(): 0x3C holds the PE header's offset, whose signature
// sits at 0x40, with the section count at 0x46 and the optional header's size at 0x54.
// OptionalHeader+108 is the directory count and +112+16 the resource directory; section header +16
// is the raw size, +20 the raw offset. In the resource section +14 is the root's id count, and a
// set top bit marks a subdirectory, so 0x80000000 is the root again. Type 16 sorts first, so
// damage there loses only the version.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFiles,
    testing::Values(
        Damage{"PeSignatureGone", [](PeLayout& p) { p.Image[0x40] = 'X'; }, false, false},
        Damage{"PeOffsetHuge", [](PeLayout& p) { PutLittle(p.Image, 0x3C, 0xFFFFFFF0u, 4); }, false, false},
        Damage{"OptionalHeaderMagicUnknown",
               [](PeLayout& p) { PutLittle(p.Image, p.OptionalHeader, 0x107, 2); }, false, false},
        Damage{"OptionalHeaderTooSmallForTheDirectories",
               [](PeLayout& p) { PutLittle(p.Image, 0x54, 100, 2); }, false, false},
        Damage{"OptionalHeaderLargerThanTheFile", [](PeLayout& p) { PutLittle(p.Image, 0x54, 0xFFFF, 2); },
               false, false},
        Damage{"TwoDirectoriesOnly", [](PeLayout& p) { PutLittle(p.Image, p.OptionalHeader + 108, 2, 4); },
               false, false},
        Damage{"NoResourceDirectory",
               [](PeLayout& p) { PutLittle(p.Image, p.OptionalHeader + 112 + 16, 0, 4); }, false, false},
        Damage{"SectionsPastTheEnd", [](PeLayout& p) { PutLittle(p.Image, 0x46, 0xFFFF, 2); }, false, false},
        Damage{"ResourcesOutsideEverySection",
               [](PeLayout& p) { PutLittle(p.Image, p.OptionalHeader + 112 + 16, 0x9000, 4); }, false, false},
        Damage{"SectionRawDataPastTheEnd",
               [](PeLayout& p) { PutLittle(p.Image, p.SectionHeader + 20, 0xFFFFFE00u, 4); }, false, false},
        Damage{"SectionRawSizeHuge",
               [](PeLayout& p) { PutLittle(p.Image, p.SectionHeader + 16, 0xFFFFFFFFu, 4); }, true, true},
        Damage{"RootEntryCountHuge", [](PeLayout& p) { PutLittle(p.Image, p.Section + 14, 0xFFFF, 2); }, true,
               true},
        Damage{"TypeDirectoryOffsetPastTheSection",
               [](PeLayout& p) { PutLittle(p.Image, p.Section + kFirstTypeEntry + 4, 0xFFFFFFFFu, 4); },
               false, true},
        Damage{"TypePointsToDataNotADirectory",
               [](PeLayout& p) { PutLittle(p.Image, p.Section + kFirstTypeEntry + 4, 0x10, 4); }, false,
               true},
        Damage{"TypeDirectoryIsTheRootAgain",
               [](PeLayout& p) { PutLittle(p.Image, p.Section + kFirstTypeEntry + 4, 0x80000000u, 4); },
               false, true},
        Damage{"DataLargerThanTheFile",
               [](PeLayout& p) {
                   // The data entry holding the version's address gets a size past the file's end.
                   const std::size_t at = VersionAt(p);
                   // The version data's address, taking the section to start at 0x1000: data 0x60
                   // bytes into a section at file offset 0x400 gives 0x1060.
                   const std::uint32_t rva = static_cast<std::uint32_t>(0x1000 + at - p.Section);
                   std::string key(4, '\0');
                   PutLittle(key, 0, rva, 4);
                   // The data entry begins with that address as four little-endian bytes; the
                   // first match after the section start is taken as it, and its size field
                   // follows at +4.
                   const std::size_t dataEntry = p.Image.find(key, p.Section);
                   // 0x7FFFFFFF is past the end of any test file, so the version must be refused
                   // while the manifest's entry stays intact.
                   PutLittle(p.Image, dataEntry + 4, 0x7FFFFFFF, 4);
               },
               false, true},
        Damage{"VersionBlockLongerThanItsData",
               [](PeLayout& p) { PutLittle(p.Image, VersionAt(p), 0xFFFF, 2); }, false, true},
        Damage{"VersionBlockShorterThanItsHeader",
               [](PeLayout& p) { PutLittle(p.Image, VersionAt(p), 4, 2); }, false, true},
        Damage{"VersionNameWithoutItsEnd",
               [](PeLayout& p) {
                   // Cut the block right after its name's letters.
                   PutLittle(p.Image, VersionAt(p), 6 + 2 * 15, 2);
               },
               false, true},
        Damage{"FixedPartSignatureWrong",
               [](PeLayout& p) { PutLittle(p.Image, VersionAt(p) + 40, 0x12345678, 4); }, false, true},
        Damage{"TruncatedInTheVersion", [](PeLayout& p) { p.Image.resize(VersionAt(p) + 20); }, false, false},
        Damage{"TruncatedInTheHeaders", [](PeLayout& p) { p.Image.resize(0x60); }, false, false}));

// Every prefix of a sound file: never a crash, never part of a resource.
TEST(ImageResources, EveryTruncationGivesAllOrNothing) {
    const std::string image = Sound().Image;
    const std::string manifest = kManifest;
    // Sizes run from 0 to the whole file inclusive; each prefix must give the full manifest or
    // none, and any version read must carry all three strings.
    for (std::size_t size = 0; size <= image.size(); ++size) {
        const std::string_view cut(image.data(), size);
        if (auto found = bridge::FindImageResource(cut, 24, 1)) {
            EXPECT_EQ(*found, manifest) << size;
        }
        if (auto version = bridge::ReadImageVersion(cut)) {
            EXPECT_EQ(version->Strings.size(), 3u) << size;
        }
    }
}

// Strings of the version resource that stop early or hold what Windows-1250 lacks.
TEST(ImageResources, StringsAreReadAsFarAsTheyGo) {
    VersionResourceContents contents = SoundContents();
    // The first value mixes letters Windows-1250 lacks with ones it has; the second is empty and
    // must still read as a present, empty string.
    contents.Strings = {{u"Comments", u"日本 żółć"}, {u"Empty", u""}};
    std::optional<bridge::ImageVersion> version =
        bridge::ReadImageVersion(PeWithResources({{16, 1, 0x0415, VersionResource(contents)}}).Image);
    ASSERT_TRUE(version);
    // Each of the two letters with no Windows-1250 form becomes one '?', and the rest convert
    // letter by letter.
    EXPECT_EQ(version->String("Comments"), std::string("?? żółć"_pl));
    EXPECT_EQ(version->String("Empty"), "");
}

// Random versions and strings written as a resource compiler lays them out, read back bit for bit.
TEST(ImageResources, VersionRandomRoundTrip) {
    // A fresh seed each run, shown in every failure through SCOPED_TRACE so a failing run can be
    // repeated with it.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int round = 0; round < 200; ++round) {
        VersionResourceContents contents;
        for (std::size_t i = 0; i < 4; ++i) {
            contents.File[i] = static_cast<std::uint16_t>(random());
            contents.Product[i] = static_cast<std::uint16_t>(random());
        }
        std::vector<std::pair<std::string, std::string>> expected;
        // 0 to 9 strings; keys are 1 to 12 capital letters, values 0 to 39 bytes from 1 to 255, so
        // no value holds a zero byte; each passes through UTF-16 and must come back unchanged.
        for (int n = static_cast<int>(random() % 10); n-- > 0;) {
            std::string key, value;
            for (int k = 1 + static_cast<int>(random() % 12); k-- > 0;)
                key += static_cast<char>('A' + random() % 26);
            for (int k = static_cast<int>(random() % 40); k-- > 0;)
                value += static_cast<char>(1 + random() % 255);
            const std::u16string k16 = cp1250::ToUtf16(key), v16 = cp1250::ToUtf16(value);
            contents.Strings.emplace_back(k16, v16);
            expected.emplace_back(key, value);
        }
        // Cleared so that only the 0 to 2 random pairs follow, whatever a default-built contents
        // holds.
        contents.Translations.clear();
        for (int n = static_cast<int>(random() % 3); n-- > 0;)
            contents.Translations.emplace_back(static_cast<std::uint16_t>(random()),
                                               static_cast<std::uint16_t>(random()));
        const bool wide = random() % 2 == 0;
        std::optional<bridge::ImageVersion> read = bridge::ReadImageVersion(
            PeWithResources({{16, 1, 0x0415, VersionResource(contents)}}, wide).Image);
        ASSERT_TRUE(read) << round;
        EXPECT_EQ(read->File, contents.File);
        EXPECT_EQ(read->Product, contents.Product);
        EXPECT_EQ(read->Strings, expected);
        EXPECT_EQ(read->Translations, contents.Translations);
    }
}

} // namespace
