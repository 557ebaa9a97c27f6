#pragma once
// pondero takes the sending program and the connection library from the folder of its own file,
// and only from there: where that folder is unknown it stops rather than take the current folder
// (Subiekt's exchange folder, which every user of the shop can write) in its place.
#include <string>

namespace bridge {

// The message of a run that cannot tell its own folder.
std::string UnknownProgramFolderMessage();

// Throws an Exception with that message when folder is empty.
void RequireProgramFolder(const std::string& folder);

} // namespace bridge
