/*
 * Reads the ScaleFolder and SkxDriverFolder values under a key of HKEY_LOCAL_MACHINE and returns
 * the non-empty string ones in that order. A missing key gives an empty list.
 */
#include "platform/InstalledFolders.h"

#include "platform/win32/Wide.h"
#include "platform/win32/WindowsApi.h"

namespace platform {

std::vector<std::string> InstalledFolders(const std::string& uninstallKey) {
    std::vector<std::string> folders;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, win32::Wide(uninstallKey).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return folders;
    for (const wchar_t* name : {L"ScaleFolder", L"SkxDriverFolder"}) {
        wchar_t value[1024] = {};
        // One wide character is held back so the value stays terminated even if the registry
        // stored it without a terminator.
        DWORD size = sizeof value - sizeof(wchar_t), type = 0;
        if (::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) ==
                ERROR_SUCCESS &&
            type == REG_SZ && value[0] != L'\0')
            folders.push_back(win32::Narrow(value));
    }
    ::RegCloseKey(key);
    return folders;
}

} // namespace platform
