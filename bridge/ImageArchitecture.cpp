/*
 * Tells which processor a program or library file is built for from its first bytes, choosing the
 * PE or ELF reading by the file's magic, and builds the Polish message for a connection library of
 * the other bitness.
 */
#include "bridge/ImageArchitecture.h"

#include <cstdint>

#include "bridge/ImageBytes.h"
#include "platform/Cp1250.h"

namespace bridge {

namespace {

using image_bytes::Little;

ImageArchitecture PeArchitecture(std::string_view head) {
    // The DOS header's field at 0x3C holds the offset of the "PE\0\0" signature; the machine
    // word follows it.
    if (head.size() < 0x40) return ImageArchitecture::Unknown;
    std::uint32_t pe = Little(head, 0x3C, 4);
    // The offset read from the header can point anywhere; these checks keep the signature and the
    // two-byte machine word after it inside head.
    if (pe > head.size() || head.size() - pe < 6 || head.substr(pe, 4) != std::string_view("PE\0\0", 4))
        return ImageArchitecture::Unknown;
    switch (Little(head, pe + 4, 2)) {
    case 0x014C:
        return ImageArchitecture::X86;
    case 0x8664:
        return ImageArchitecture::X64;
    default:
        return ImageArchitecture::Unknown;
    }
}

ImageArchitecture ElfArchitecture(std::string_view head) {
    // Class (1: 32-bit, 2: 64-bit) and byte order (1: little-endian) in the identification,
    // the machine word at 18.
    if (head.size() < 20 || head[5] != 1) return ImageArchitecture::Unknown;
    std::uint32_t machine = Little(head, 18, 2);
    if (head[4] == 1 && machine == 3) return ImageArchitecture::X86;
    if (head[4] == 2 && machine == 62) return ImageArchitecture::X64;
    return ImageArchitecture::Unknown;
}

const char* Bits(ImageArchitecture architecture) {
    // Unknown counts as 32-bit here.
    return architecture == ImageArchitecture::X64 ? "64" : "32";
}

} // namespace

ImageArchitecture ReadImageArchitecture(std::string_view head) {
    if (head.substr(0, 2) == "MZ") return PeArchitecture(head);
    if (head.substr(0, 4) == "\x7F"
                             "ELF")
        return ElfArchitecture(head);
    return ImageArchitecture::Unknown;
}

std::string OtherArchitectureLibraryMessage(const std::string& path, ImageArchitecture library) {
    const char* own = Bits(ThisProgramArchitecture());
    const char* other = Bits(library);
    // The library's bit count names the package to install, this program's bit count the library
    // to use instead.
    return std::string("Biblioteka komunikacyjna wagi "_pl) + path + " jest " + other +
           std::string("-bitowa, a ten program pondero.exe jest "_pl) + own +
           std::string("-bitowy i nie może jej załadować. Zainstaluj "_pl) + other +
           "-bitowy pondero.exe (pakiet win" + other + ") albo " + own +
           std::string("-bitową bibliotekę CASPRTC.DLL."_pl);
}

} // namespace bridge
