#pragma once
// Where the shop's installer put the programs, as it recorded them under its uninstall key in
// the local machine's registry (in the view of this program's architecture, where the installer
// of the same architecture writes): the folder of pondero.exe (ScaleFolder) and the SKX driver
// folder (SkxDriverFolder). Only the support tool reads this.
#include <string>
#include <vector>

namespace platform {

// The recorded folders that are set, in that order; empty when the key is missing (always on
// systems without a registry). uninstallKey: the key's path under HKEY_LOCAL_MACHINE.
std::vector<std::string> InstalledFolders(const std::string& uninstallKey);

} // namespace platform
