/*
 * Works out what the machine's ordinary user groups may do with a file or folder, judged from the
 * access list of its security descriptor. RightsOfOrdinaryUsers checks that the path exists, notes
 * whether it is a folder, fetches the descriptor's access list and hands it to
 * RightsInSecurityDescriptor. That function walks the entries that apply to the object itself,
 * gathering the file-specific rights granted to those groups, and turns them into the Write and
 * ReplaceEntries flags. Known stays false whenever the descriptor cannot be read.
 */
#include "platform/UserRights.h"

#include "platform/win32/Wide.h"
#include "platform/win32/WindowsApi.h"
// After <windows.h>.
#include <aclapi.h>

namespace platform {

namespace {

// The groups every ordinary user of the machine belongs to.
bool IsOrdinaryUsersGroup(PSID sid) {
    // Entries for any other SID, such as a single account or the administrators, are ignored by
    // the walk.
    static const WELL_KNOWN_SID_TYPE kGroups[] = {WinBuiltinUsersSid, WinAuthenticatedUserSid, WinWorldSid,
                                                  WinInteractiveSid};
    for (WELL_KNOWN_SID_TYPE type : kGroups)
        if (::IsWellKnownSid(sid, type)) return true;
    return false;
}

// Turns generic rights into file-specific bits, so that an entry granting GENERIC_WRITE counts as
// granting FILE_GENERIC_WRITE's bits; specific bits already in the mask are kept.
ACCESS_MASK Specific(ACCESS_MASK mask) {
    GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    ::MapGenericMask(&mask, &mapping);
    return mask;
}

} // namespace

OrdinaryUserRights RightsInSecurityDescriptor(const void* descriptor, bool folder) {
    OrdinaryUserRights rights;
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    // A null descriptor, or one whose access list cannot be read, gives the default rights with
    // Known unset.
    if (!descriptor || !::GetSecurityDescriptorDacl(const_cast<PSECURITY_DESCRIPTOR>(descriptor), &present,
                                                    &dacl, &defaulted))
        return rights;
    rights.Known = true;
    ACCESS_MASK granted = 0;
    if (!present || !dacl) {
        granted = FILE_ALL_ACCESS; // no access list: everyone may do everything
    } else {
        // Windows reads the entries in order: an access denied before it is allowed stays denied.
        ACCESS_MASK denied = 0;
        // Each bit is decided by the first entry that names it, because allowed bits are masked by
        // what is denied so far and denied bits by what is granted so far. Example: a deny of
        // FILE_WRITE_DATA followed by an allow of GENERIC_WRITE still grants FILE_APPEND_DATA, so
        // Write comes out true.
        for (DWORD i = 0; i < dacl->AceCount; ++i) {
            void* entry = nullptr;
            // An entry that cannot be read is skipped rather than ending the walk.
            if (!::GetAce(dacl, i, &entry)) continue;
            const ACE_HEADER* header = static_cast<const ACE_HEADER*>(entry);
            // Inherit-only entries apply to children, not to this object.
            if (header->AceFlags & INHERIT_ONLY_ACE) continue;
            // Entry types other than plain allow and deny fall through both branches and count for
            // nothing.
            if (header->AceType == ACCESS_ALLOWED_ACE_TYPE) {
                const ACCESS_ALLOWED_ACE* ace = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
                // The SID begins at SidStart inside the entry; IsWellKnownSid takes a non-const
                // PSID, hence the cast.
                if (IsOrdinaryUsersGroup(const_cast<DWORD*>(&ace->SidStart)))
                    granted |= Specific(ace->Mask) & ~denied;
            } else if (header->AceType == ACCESS_DENIED_ACE_TYPE) {
                const ACCESS_DENIED_ACE* ace = static_cast<const ACCESS_DENIED_ACE*>(entry);
                if (IsOrdinaryUsersGroup(const_cast<DWORD*>(&ace->SidStart)))
                    denied |= Specific(ace->Mask) & ~granted;
            }
        }
    }
    // Changing the rights or the owner gives every other right.
    const bool anything = (granted & (WRITE_DAC | WRITE_OWNER)) != 0;
    // For a folder, adding files or subfolders or deleting children counts as writing, and only
    // deleting children allows replacing entries; for a file, ReplaceEntries keeps its default.
    if (folder) {
        rights.Write =
            anything || (granted & (FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD)) != 0;
        rights.ReplaceEntries = anything || (granted & FILE_DELETE_CHILD) != 0;
    } else {
        rights.Write = anything || (granted & (FILE_WRITE_DATA | FILE_APPEND_DATA | DELETE)) != 0;
    }
    return rights;
}

OrdinaryUserRights RightsOfOrdinaryUsers(const std::string& path) {
    const std::wstring wide = win32::Wide(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    // A path that does not exist gives the default, unknown rights.
    if (attributes == INVALID_FILE_ATTRIBUTES) return {};
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(wide.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return {};
    // The descriptor returned by GetNamedSecurityInfoW is freed with LocalFree only once it has
    // been evaluated.
    OrdinaryUserRights rights =
        RightsInSecurityDescriptor(descriptor, (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    ::LocalFree(descriptor);
    return rights;
}

} // namespace platform
