/*
 * Builds the message for a run that cannot tell its own folder, and throws an Exception carrying
 * it when the folder given is empty.
 */
#include "bridge/ProgramFolder.h"

#include "base/Exception.h"
#include "platform/Cp1250.h"

namespace bridge {

std::string UnknownProgramFolderMessage() {
    return std::string("Nie można ustalić folderu programu pondero, w którym są CAScale.exe i CASPRTC.DLL. "
                       "Program niczego nie uruchamia ani nie wczytuje z bieżącego folderu."_pl);
}

void RequireProgramFolder(const std::string& folder) {
    if (folder.empty()) throw Exception(UnknownProgramFolderMessage());
}

} // namespace bridge
