// Who may replace programs on Windows: the access list of a folder or file read for the groups
// every ordinary user belongs to, on security descriptors made from their text form, and on a
// folder whose access list is set for real.
#include <gtest/gtest.h>

#include "platform/UserRights.h"
#include "platform/win32/WindowsApi.h"
#include "support/TempDir.h"
// After <windows.h>.
#include <aclapi.h>
#include <sddl.h>

namespace {

// A security descriptor from its text form (SDDL), freed with the object.
class Descriptor {
public:
    explicit Descriptor(const wchar_t* sddl) {
        EXPECT_TRUE(
            ::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &sd_, nullptr))
            << ::GetLastError();
    }
    ~Descriptor() { ::LocalFree(sd_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    PSECURITY_DESCRIPTOR Get() const { return sd_; }

private:
    PSECURITY_DESCRIPTOR sd_ = nullptr;
};

TEST(UserRightsWin32, AccessListsOfFolders) {
    struct Row {
        const wchar_t* sddl;
        bool write, replace;
    } rows[] = {
        // Administrators and the system may do anything, Users read and run: what Program Files has.
        {L"D:P(A;;FA;;;BA)(A;;FA;;;SY)(A;;0x1200a9;;;BU)", false, false},
        // Users may change (add files, delete the folder itself) but not delete others' files.
        {L"D:P(A;;FA;;;BA)(A;;0x1301bf;;;BU)", true, false},
        {L"D:P(A;;FA;;;WD)", true, true},                      // Everyone: full control
        {L"D:P(A;;0x40;;;AU)", true, true},                    // Authenticated Users: delete children
        {L"D:P(A;;GA;;;IU)", true, true},                      // INTERACTIVE: generic all
        {L"D:P(A;;GW;;;BU)", true, false},                     // generic write: add files only
        {L"D:P(A;;WD;;;BU)", true, true},                      // may change the access list
        {L"D:P(A;;WO;;;BU)", true, true},                      // may take ownership
        {L"D:P(D;;0x40;;;BU)(A;;0x1301ff;;;BU)", true, false}, // denied before allowed: stays denied
        {L"D:P(A;;0x1301ff;;;BU)(D;;0x40;;;BU)", true, true},  // allowed before denied: stays allowed
        {L"D:P(D;;0x40;;;BU)(A;;FA;;;BU)", true, true},        // full control: may change the list itself
        {L"D:P(D;;FA;;;WD)(A;;FA;;;BU)", false, false},        // everything denied to everyone first
        {L"D:P(A;OICIIO;FA;;;BU)(A;;0x1200a9;;;BU)", false, false}, // for what is inside only
        {L"D:P(A;;FA;;;S-1-5-21-1-2-3-1001)", false, false},        // one named account, not a group of all
        {L"D:P(A;;FA;;;BA)", false, false},
    };
    for (const Row& r : rows) {
        Descriptor sd(r.sddl);
        const platform::OrdinaryUserRights rights = platform::RightsInSecurityDescriptor(sd.Get(), true);
        EXPECT_TRUE(rights.Known);
        EXPECT_EQ(rights.Write, r.write) << testing::PrintToString(std::wstring(r.sddl));
        EXPECT_EQ(rights.ReplaceEntries, r.replace) << testing::PrintToString(std::wstring(r.sddl));
    }
    // No access list at all: anyone may do anything.
    SECURITY_DESCRIPTOR open{};
    ASSERT_TRUE(::InitializeSecurityDescriptor(&open, SECURITY_DESCRIPTOR_REVISION));
    ASSERT_TRUE(::SetSecurityDescriptorDacl(&open, TRUE, nullptr, FALSE));
    const platform::OrdinaryUserRights rights = platform::RightsInSecurityDescriptor(&open, true);
    EXPECT_TRUE(rights.Known && rights.Write && rights.ReplaceEntries);
}

TEST(UserRightsWin32, AccessListsOfFiles) {
    struct Row {
        const wchar_t* sddl;
        bool write;
    } rows[] = {
        {L"D:P(A;;FA;;;BA)(A;;0x1200a9;;;BU)", false},
        {L"D:P(A;;0x1301bf;;;BU)", true}, // modify
        {L"D:P(A;;0x10000;;;BU)", true},  // delete alone: the file can be put aside and replaced
        {L"D:P(A;;FW;;;AU)", true},
        {L"D:P(A;;0x4;;;WD)", true},   // append
        {L"D:P(A;;0x40;;;BU)", false}, // delete children means nothing for a file
        {L"D:P(D;;FA;;;BU)(A;;FA;;;BU)", false},
    };
    for (const Row& r : rows) {
        Descriptor sd(r.sddl);
        EXPECT_EQ(platform::RightsInSecurityDescriptor(sd.Get(), false).Write, r.write)
            << testing::PrintToString(std::wstring(r.sddl));
    }
}

// The access list set on a real folder and read back through its name. Where the system does not
// keep what was set (wine on a file system without extended attributes), the test says so.
TEST(UserRightsWin32, AFolderWhoseAccessListWasSet) {
    testing_support::TempDir dir;
    const std::wstring folder = dir.Path().wstring();
    for (auto [sddl, replace] : std::initializer_list<std::pair<const wchar_t*, bool>>{
             {L"D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;WD)", true},
             {L"D:P(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)", false}}) {
        Descriptor sd(sddl);
        BOOL present = FALSE, defaulted = FALSE;
        PACL dacl = nullptr;
        ASSERT_TRUE(::GetSecurityDescriptorDacl(sd.Get(), &present, &dacl, &defaulted));
        const DWORD set = ::SetNamedSecurityInfoW(
            const_cast<wchar_t*>(folder.c_str()), SE_FILE_OBJECT,
            DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr, dacl, nullptr);
        if (set != ERROR_SUCCESS) GTEST_SKIP() << "the access list cannot be set here: " << set;
        PSECURITY_DESCRIPTOR back = nullptr;
        PACL backDacl = nullptr;
        ASSERT_EQ(::GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                          nullptr, &backDacl, nullptr, &back),
                  static_cast<DWORD>(ERROR_SUCCESS));
        const int readBack = backDacl ? backDacl->AceCount : -1;
        ::LocalFree(back);
        if (readBack != dacl->AceCount)
            GTEST_SKIP() << "the system did not keep the access list that was set (" << readBack
                         << " entries read back, " << dacl->AceCount << " set)";
        const platform::OrdinaryUserRights rights = platform::RightsOfOrdinaryUsers(dir.Cp1250());
        EXPECT_TRUE(rights.Known);
        EXPECT_EQ(rights.ReplaceEntries, replace);
        EXPECT_EQ(rights.Write, replace);
    }
}

} // namespace
