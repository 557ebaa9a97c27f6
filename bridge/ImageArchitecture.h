#pragma once
// Which processor a program or library file is built for, read from its header (Windows' PE
// files and ELF files), and the Polish text for a connection library that pondero cannot load
// because it is built for the other architecture.
#include <string>
#include <string_view>

namespace bridge {

enum class ImageArchitecture { Unknown, X86, X64 };

// The architecture a file starting with these bytes is built for; Unknown for anything else,
// truncated or damaged headers included.
ImageArchitecture ReadImageArchitecture(std::string_view head);

// The architecture of this program.
constexpr ImageArchitecture ThisProgramArchitecture() {
    return sizeof(void*) == 8 ? ImageArchitecture::X64 : ImageArchitecture::X86;
}

// The message for the connection library at path built for the library's architecture, which
// this program (of the other one) cannot load: it names the library and the pondero.exe to install.
std::string OtherArchitectureLibraryMessage(const std::string& path, ImageArchitecture library);

} // namespace bridge
