#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/Library.h"
#include "platform/System.h"
#include "support/TempDir.h"

namespace {

std::string LibraryPath() {
#ifdef VX_LIBRARY_NAME
    // Under wine the test runs beside the DLL.
    return platform::ExecutableDirectory() + VX_LIBRARY_NAME;
#else
    return VX_LIBRARY_PATH;
#endif
}

TEST(LibraryLoad, TheSharedLibraryLoadsAndShowsItsInterface) {
    platform::LibraryHandle lib = platform::LoadLibrary(LibraryPath());
    ASSERT_NE(lib, nullptr) << platform::LibraryError();
    EXPECT_EQ(platform::LibrarySymbol(lib, "no_such_export"), nullptr);
    platform::FreeLibrary(lib);
}

// A file that is no library: the error names it, even after other calls in between, and holds no
// raw insert of the system's text.
TEST(LibraryLoad, AFileThatIsNoLibraryIsNamedInTheError) {
    testing_support::TempDir dir;
    dir.Write(platform::LibraryFileName("USZKODZONA"), "MZ" + std::string(0x200, '\x01'));
    const std::string path = dir.File(platform::LibraryFileName("USZKODZONA"));
    ASSERT_EQ(platform::LoadLibrary(path), nullptr);
    std::string contents;
    ASSERT_TRUE(platform::ReadWholeFile(path, contents)); // changes the thread's last error
    const std::string error = platform::LibraryError();
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(error.find('%'), std::string::npos) << error;
#ifdef _WIN32
    EXPECT_TRUE(platform::LibraryErrorIsBadFormat()) << error;
#endif
}

} // namespace
