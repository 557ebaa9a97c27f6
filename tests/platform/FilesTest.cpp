/*
 * Tests the low-level file calls in a temporary folder: opening with each disposition, reading,
 * writing, seeking, truncating, sizing, copying, renaming, deleting, whole-file reads, replacing
 * writes and path joining, with Windows-1250 names.
 */
#include <gtest/gtest.h>

#include "platform/Cp1250.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "support/TempDir.h"

namespace {
using namespace platform;
using testing_support::TempDir;

TEST(Files, CreateWriteSeekTruncateAndReadBack) {
    TempDir dir;
    std::string path = dir.File("dane.txt");
    FileHandle f = OpenFile(path, FileAccess::ReadWrite, FileDisposition::CreateAlways);
    ASSERT_NE(f, kInvalidFile);
    std::size_t n = 0;
    ASSERT_TRUE(WriteFile(f, "0123456789", 10, n));
    EXPECT_EQ(n, 10u);
    std::int64_t pos = 0, size = 0;
    ASSERT_TRUE(SeekFile(f, 4, SeekOrigin::Begin, pos));
    EXPECT_EQ(pos, 4);
    // Cutting the file at position 4 leaves "0123".
    ASSERT_TRUE(SetEndOfFile(f));
    ASSERT_TRUE(FileSize(f, size));
    EXPECT_EQ(size, 4);
    // Seeking -2 from the end of the 4-byte file lands at 2, so the read returns "23" although the
    // buffer holds 8.
    ASSERT_TRUE(SeekFile(f, -2, SeekOrigin::End, pos));
    char buf[8] = {};
    ASSERT_TRUE(ReadFile(f, buf, sizeof buf, n));
    EXPECT_EQ(std::string(buf, n), "23");
    EXPECT_TRUE(FlushFile(f));
    EXPECT_TRUE(CloseFile(f));
    EXPECT_EQ(dir.Read("dane.txt"), "0123");
}

// A file past 4 GiB (sparse: it takes no disk space) cannot be held by a 32-bit program: reading it
// whole fails rather than giving its first bytes, its size modulo 2^32, as the whole file.
TEST(Files, ReadWholeFileRefusesAFileLargerThanMemoryCanAddress) {
    if (sizeof(std::size_t) > 4) GTEST_SKIP() << "a 64-bit program could hold it";
    TempDir dir;
    const std::string path = dir.File("duzy.bin");
    FileHandle f = OpenFile(path, FileAccess::ReadWrite, FileDisposition::CreateAlways);
    ASSERT_NE(f, kInvalidFile);
    std::int64_t pos = 0;
    // The size becomes 2^32 + 10, which would read as only 10 bytes if taken modulo 2^32.
    ASSERT_TRUE(SeekFile(f, (std::int64_t{1} << 32) + 10, SeekOrigin::Begin, pos));
    ASSERT_TRUE(SetEndOfFile(f));
    CloseFile(f);
    std::string contents = "previous";
    EXPECT_FALSE(ReadWholeFile(path, contents));
    // A failed read must clear contents, not leave "previous" in it.
    EXPECT_TRUE(contents.empty());
    EXPECT_NE(LastError(), 0u);
}

TEST(Files, DispositionsAndMissingFiles) {
    TempDir dir;
    std::string path = dir.File("brak.txt");
    EXPECT_EQ(OpenFile(path, FileAccess::Read, FileDisposition::OpenExisting), kInvalidFile);
    EXPECT_NE(LastError(), 0u);
    EXPECT_FALSE(FileExists(path));

    dir.Write("jest.txt", "abc");
    FileHandle f = OpenFile(dir.File("jest.txt"), FileAccess::ReadWrite, FileDisposition::OpenAlways);
    ASSERT_NE(f, kInvalidFile);
    std::int64_t size = 0;
    ASSERT_TRUE(FileSize(f, size));
    EXPECT_EQ(size, 3); // kept, not truncated
    CloseFile(f);
}

TEST(Files, AFolderIsNotAFile) {
    TempDir dir;
    EXPECT_FALSE(FileExists(dir.Cp1250()));
    EXPECT_TRUE(DirectoryExists(dir.Cp1250()));
    EXPECT_EQ(OpenFile(dir.Cp1250(), FileAccess::Read, FileDisposition::OpenExisting), kInvalidFile);
}

TEST(Files, PolishFileNamesRenameCopyDelete) {
    TempDir dir;
    std::string name = std::string("żółw.txt"_pl);
    dir.Write(name, "x");
    EXPECT_TRUE(FileExists(dir.File(name)));
    EXPECT_TRUE(CopyFile(dir.File(name), dir.File("kopia.txt"), true));
    // With true, CopyFile refuses an existing destination; below, RenameFile refuses it with false
    // and replaces it with true.
    EXPECT_FALSE(CopyFile(dir.File(name), dir.File("kopia.txt"), true));
    EXPECT_FALSE(RenameFile(dir.File(name), dir.File("kopia.txt"), false));
    EXPECT_TRUE(RenameFile(dir.File(name), dir.File("kopia.txt"), true));
    EXPECT_FALSE(FileExists(dir.File(name)));
    EXPECT_TRUE(DeleteFile(dir.File("kopia.txt")));
    // Deleting a file that is already gone reports failure.
    EXPECT_FALSE(DeleteFile(dir.File("kopia.txt")));
}

TEST(Files, WriteFileReplacingLeavesOnlyTheNewContents) {
    TempDir dir;
    dir.Write("cfg.xml", "old");
    ASSERT_TRUE(WriteFileReplacing(dir.File("cfg.xml"), "new contents"));
    EXPECT_EQ(dir.Read("cfg.xml"), "new contents");
    int count = 0;
    // Counting only regular files shows that no temporary file was left beside the target.
    for (auto& e : std::filesystem::directory_iterator(dir.Path())) count += e.is_regular_file();
    EXPECT_EQ(count, 1);
}

TEST(Files, JoinPathDoesNotDoubleTheSeparator) {
    std::string sep(1, PathSeparator());
    EXPECT_EQ(JoinPath("a", "b"), "a" + sep + "b");
    EXPECT_EQ(JoinPath("a" + sep, "b"), "a" + sep + "b");
    // An empty first part gives the second part unchanged, with no leading separator.
    EXPECT_EQ(JoinPath("", "b"), "b");
}

} // namespace
