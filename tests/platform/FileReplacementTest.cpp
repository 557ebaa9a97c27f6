// A replacing writer's temporary files: recognised as its own, removed after a killed writer by
// the next successful save, never while some writer (of this process or another) holds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "platform/FileMask.h"
#include "platform/FileReplacement.h"
#include "platform/Files.h"
#include "support/TempDir.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>
#endif

namespace {
using namespace platform;
using testing_support::TempDir;

// Sorted so that comparisons with expected lists do not depend on the directory's order.
std::vector<std::string> Names(const TempDir& dir, const std::string& prefix = "") {
    std::vector<std::string> names = dir.NamesStartingWith(prefix);
    std::sort(names.begin(), names.end());
    return names;
}

// By these cases a leftover is the target's exact base name, then ".tmp", a decimal number, "_"
// and a decimal number, optionally followed by "_" and exactly 16 lowercase hex digits. Nothing
// may follow. The name may carry a folder the target lacks.
TEST(FileReplacement, RecognisesOnlyItsOwnTemporaryNamesForThatTarget) {
    struct Case {
        const char* name;
        const char* target;
        bool leftover;
    };
    const Case cases[] = {
        {"sprzedaz.txt.tmp4711_0_0123456789abcdef", "sprzedaz.txt", true},
        {"C:\\WYM\\sprzedaz.txt.tmp4711_12_0123456789abcdef", "C:\\WYM\\sprzedaz.txt", true},
        {"/sklep/wym/sprzedaz.txt.tmp1_2_fedcba9876543210", "sprzedaz.txt", true},
        // what earlier versions left behind
        {"sprzedaz.txt.tmp4711_0", "sprzedaz.txt", true},
        {"sprzedaz.txt", "sprzedaz.txt", false},
        {"sprzedaz.txt.tmp", "sprzedaz.txt", false},
        {"sprzedaz.txt.tmp4711", "sprzedaz.txt", false},
        {"sprzedaz.txt.tmp4711_", "sprzedaz.txt", false},
        {"sprzedaz.txt.tmpa_0", "sprzedaz.txt", false},
        {"sprzedaz.txt.tmp4711_0_0123", "sprzedaz.txt", false},
        {"sprzedaz.txt.tmp4711_0_0123456789ABCDEF", "sprzedaz.txt", false},
        {"sprzedaz.txt.tmp4711_0_0123456789abcdef.bak", "sprzedaz.txt", false},
        // another target's temporary file is not this one's leftover
        {"sprzedaz.txt.tmp4711_0_0123456789abcdef", "sprzedaz", false},
        {"xsprzedaz.txt.tmp4711_0_0123456789abcdef", "sprzedaz.txt", false},
        {"kasa.exp.tmp4711_0_0123456789abcdef", "sprzedaz.txt", false},
        {".tmp1_2", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsReplacementLeftover(c.name, c.target), c.leftover) << c.name << " / " << c.target;
}

TEST(FileReplacement, ItsTemporaryNameIsALeftoverOfItsTargetOnly) {
    TempDir dir;
    FileReplacement a(dir.File("cfg.xml")), b(dir.File("cfg.xml"));
    // Two replacements of one target get different temporary paths, so concurrent writers never
    // share a file.
    EXPECT_NE(a.TemporaryPath(), b.TemporaryPath());
    EXPECT_TRUE(IsReplacementLeftover(a.TemporaryPath(), a.Target()));
    // A target that is only a prefix ("cfg.xm") does not claim the temporary file.
    EXPECT_FALSE(IsReplacementLeftover(a.TemporaryPath(), dir.File("cfg.xm")));
}

TEST(FileReplacement, ASaveRemovesDeadLeftoversOfItsTargetOnly) {
    TempDir dir;
    // Nothing holds either of these, so both the two-number form and the hex-suffixed form count
    // as dead leftovers.
    dir.Write("cfg.xml.tmp4711_0", "old debris");
    dir.Write("cfg.xml.tmp4711_1_0123456789abcdef", "debris");
    dir.Write("other.xml.tmp4711_1_0123456789abcdef", "another target's");
    dir.Write("cfg.xml.bak", "not ours");
    ASSERT_TRUE(WriteFileReplacing(dir.File("cfg.xml"), "new"));
    // Only cfg.xml and cfg.xml.bak remain: both leftovers are gone and the .bak file is untouched.
    EXPECT_EQ(Names(dir, "cfg.xml"), std::vector<std::string>({"cfg.xml", "cfg.xml.bak"}));
    EXPECT_EQ(dir.NamesStartingWith("other.xml").size(), 1u);
    EXPECT_EQ(dir.Read("cfg.xml"), "new");
}

TEST(FileReplacement, AFailedSaveLeavesTheLeftoversAlone) {
    TempDir dir;
    dir.Write("cfg.xml.tmp4711_1_0123456789abcdef", "debris");
    ASSERT_TRUE(CreateDirectory(dir.File("cfg.xml"))); // the rename over a folder fails
    EXPECT_FALSE(WriteFileReplacing(dir.File("cfg.xml"), "new"));
    // Cleanup happens only after a successful save, so the leftover is still there.
    EXPECT_EQ(dir.NamesStartingWith("cfg.xml.tmp").size(), 1u);
}

TEST(FileReplacement, TwoWritersOfOneTargetKeepEachOthersFiles) {
    TempDir dir;
    const std::string target = dir.File("cfg.xml");
    // The first writer has created nothing yet, the second is mid-write: the third's save may
    // remove neither.
    FileReplacement early(target);
    // writing creates its temporary file and keeps it open; early has created nothing yet.
    FileReplacement writing(target);
    FileHandle file = OpenFile(writing.TemporaryPath(), FileAccess::Write, FileDisposition::CreateAlways,
                               FileShare{true, false, false});
    ASSERT_NE(file, kInvalidFile);
    std::size_t written = 0;
    ASSERT_TRUE(WriteFile(file, "second", 6, written));
    // This third save must not remove the open file of writing.
    ASSERT_TRUE(WriteFileReplacing(target, "third"));
    EXPECT_TRUE(FileExists(writing.TemporaryPath()));

    // Between its close and its rename a writer holds no open file, only its hold.
    ASSERT_TRUE(FlushFile(file));
    ASSERT_TRUE(CloseFile(file));
    // After the close only the FileReplacement object's hold protects the file, and this save must
    // respect it too.
    ASSERT_TRUE(WriteFileReplacing(target, "fourth"));
    ASSERT_TRUE(FileExists(writing.TemporaryPath()));

    // early creates its file only now, after two other saves have run.
    FileHandle late = OpenFile(early.TemporaryPath(), FileAccess::Write, FileDisposition::CreateAlways,
                               FileShare{true, false, false});
    ASSERT_NE(late, kInvalidFile);
    ASSERT_TRUE(WriteFile(late, "first", 5, written));
    // Committing the still-open handle makes "first" the target's contents.
    ASSERT_TRUE(early.Commit(late));
    EXPECT_EQ(dir.Read("cfg.xml"), "first");
    // The writer mid-write outlived the other saves; its file goes only when it lets it go.
    EXPECT_TRUE(FileExists(writing.TemporaryPath()));
}

TEST(FileReplacement, AFolderSearchPassesOverLeftovers) {
    TempDir dir;
    dir.Write("kasa.exp.tmp4711_1_0123456789abcdef", "debris");
    // With only the temporary file present, the mask "kasa.exp*" matches nothing.
    EXPECT_FALSE(AnyFileMatches(dir.File("kasa.exp*")));
    dir.Write("kasa.exp", "real");
    EXPECT_TRUE(AnyFileMatches(dir.File("kasa.exp*")));
}

#ifndef _WIN32
// A writer of another process, alive mid-write, keeps its file; killed at a random point, the
// next save leaves nothing but the target.
TEST(FileReplacement, AKilledWriterLeavesNothingAfterTheNextSave) {
    // A fresh seed each run, traced so that a failing round's delays can be reproduced.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    TempDir dir;
    const std::string target = dir.File("sprzedaz.txt");
    // 200000 bytes makes each child save long enough to be killed at varying points inside it.
    const std::string rows(200000, 'x');
    for (int round = 0; round < 12; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child never leaves this loop; only the SIGKILL below ends it.
            for (;;) WriteFileReplacing(target, rows);
        }
        // A random delay of up to 20 ms lets the child finish some saves and be somewhere inside
        // another.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        // Meanwhile saves of this process leave the live writer's file alone: it goes on.
        ASSERT_TRUE(WriteFileReplacing(target, "between"));
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 5000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed by itself: round " << round;
        ASSERT_TRUE(WriteFileReplacing(target, "after"));
        // Wherever the child was killed, this save leaves only the target behind.
        EXPECT_EQ(Names(dir), std::vector<std::string>({"sprzedaz.txt"})) << "round " << round;
        EXPECT_EQ(dir.Read("sprzedaz.txt"), "after");
    }
}

TEST(FileReplacement, ALiveWriterOfAnotherProcessKeepsItsFile) {
    TempDir dir;
    const std::string target = dir.File("cfg.xml");
    // The pipes order the steps: the child signals on ready once its file is closed but not
    // committed, the parent saves and checks, then writes to go so the child reopens and commits.
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileReplacement mine(target);
        FileHandle f = OpenFile(mine.TemporaryPath(), FileAccess::Write, FileDisposition::CreateAlways,
                                FileShare{true, false, false});
        std::size_t written = 0;
        bool ok = f != kInvalidFile && WriteFile(f, "child", 5, written) && FlushFile(f) && CloseFile(f);
        f = kInvalidFile;
        // Closed, not yet renamed: only the hold keeps the file now.
        char c = 'r';
        ok = ::write(ready[1], &c, 1) == 1 && ok;
        ok = ::read(go[0], &c, 1) == 1 && ok;
        FileHandle again = OpenFile(mine.TemporaryPath(), FileAccess::Write, FileDisposition::OpenExisting,
                                    FileShare{true, false, false});
        ::_exit(ok && again != kInvalidFile && mine.Commit(again) ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_TRUE(WriteFileReplacing(target, "parent"));
    // The parent's save left exactly one temporary file, the child's, which is still held.
    EXPECT_EQ(dir.NamesStartingWith("cfg.xml.tmp").size(), 1u);
    ASSERT_EQ(::write(go[1], &c, 1), 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(dir.Read("cfg.xml"), "child");
    // Once the child has committed, its temporary file is gone as well.
    EXPECT_EQ(Names(dir), std::vector<std::string>({"cfg.xml"}));
    for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
}
#endif

} // namespace
