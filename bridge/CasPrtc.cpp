/*
 * Loads the scale's connection library at first use and keeps it for the object's life. Once
 * loaded, Functions returns the stored table at once. Before that, it checks the folder and the
 * file, loads the library, and tells a wrong-architecture build apart from other load failures. It
 * then binds the eight entry points by name. A failure leaves the object unloaded, so a later call
 * tries again. The test constructor marks the table loaded with no handle, so the destructor frees
 * nothing.
 */
#include "bridge/CasPrtc.h"

#include <type_traits>

#include "base/Exception.h"
#include "bridge/ImageArchitecture.h"
#include "bridge/ProgramFolder.h"
#include "platform/Cp1250.h"
#include "platform/Files.h"

namespace bridge {

std::string CasPrtcFileName() {
    return platform::LibraryFileName("CASPRTC");
}

CasPrtcLibrary::CasPrtcLibrary(std::string folder) : folder_(std::move(folder)) {}

CasPrtcLibrary::CasPrtcLibrary(const CasPrtcFunctions& functions) : functions_(functions), loaded_(true) {}

CasPrtcLibrary::~CasPrtcLibrary() {
    if (handle_) platform::FreeLibrary(handle_);
}

const CasPrtcFunctions& CasPrtcLibrary::Functions() {
    if (loaded_) return functions_;
    // Joined to an empty folder the name alone would go to the system's library search.
    RequireProgramFolder(folder_);
    std::string path = platform::JoinPath(folder_, CasPrtcFileName());
    if (!platform::FileExists(path))
        throw Exception(std::string("Brak biblioteki komunikacyjnej wagi "_pl) + CasPrtcFileName() +
                        std::string(" w folderze programu: "_pl) + folder_);
    platform::LibraryHandle handle = platform::LoadLibrary(path);
    // The architecture is checked only after a failed load. A file that reads as this program's
    // architecture, or as unknown, falls through to the general load error below.
    if (!handle && platform::LibraryErrorIsBadFormat()) {
        // A library built for the other architecture is named as such, with the cure; a damaged
        // file keeps the general message.
        std::string contents;
        ImageArchitecture architecture = platform::ReadWholeFile(path, contents)
                                             ? ReadImageArchitecture(contents)
                                             : ImageArchitecture::Unknown;
        if (architecture != ImageArchitecture::Unknown && architecture != ThisProgramArchitecture())
            throw CasPrtcArchitectureError(OtherArchitectureLibraryMessage(path, architecture));
    }
    if (!handle)
        throw Exception(std::string("Nie można załadować biblioteki komunikacyjnej wagi "_pl) + path + ": " +
                        platform::LibraryError());
    CasPrtcFunctions f;
    bool complete = true;
    // The cast takes the exact pointer type of the member being filled, so one lambda serves all
    // eight signatures. A miss is only recorded, so every name is tried before the single error.
    auto bind = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
            platform::LibrarySymbol(handle, name));
        if (!function) complete = false;
    };
    bind(f.SetCommLibrary, "SetCommLibrary");
    bind(f.AddInterpreter, "AddInterpreter");
    bind(f.GetLibraryInfo, "GetLibraryInfo");
    bind(f.AddProcConnection, "AddProcConnection");
    bind(f.Connect, "Connect");
    bind(f.IsConnect, "IsConnect");
    bind(f.DeleteConnection, "DeleteConnection");
    bind(f.Disconnect, "Disconnect");
    if (!complete) {
        platform::FreeLibrary(handle);
        throw Exception(std::string("Biblioteka komunikacyjna wagi "_pl) + path +
                        std::string(" nie ma wszystkich potrzebnych funkcji"_pl));
    }
    // State is stored last, once nothing can throw. Without this order, a failed call could leave
    // a half-bound table marked as loaded.
    handle_ = handle;
    functions_ = f;
    loaded_ = true;
    return functions_;
}

} // namespace bridge
