/*
 * Tests saving a file by writing a temporary beside it and renaming that over the target. A
 * ReplaceFile names the temporary, the test writes to that path, and commit puts it in the
 * target's place; without a commit the destructor removes it. The fixture gives each test an empty
 * folder, so counting its entries tells whether a temporary was left behind. The last test checks
 * that a commit also clears what ended processes left.
 */
#include "lib/io/replacefile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using orvane::io::ReplaceFile;

namespace {

class ReplaceFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process number and test name keep simultaneous runs apart; the folder is removed
        // first in case an earlier process had the same number.
        dir = fs::temp_directory_path() /
              ("orvane-replacefile-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    static void write(const std::string &path, const std::string &text)
    {
        // The stream is a temporary that closes at the end of the statement, so the text is in the
        // file when write returns.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    static std::string read(const fs::path &path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    size_t entries() const
    {
        // Names starting with a dot count too, and subfolders are not entered: 1 means the target
        // alone.
        return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
    static mode_t mode(const fs::path &path)
    {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st.st_mode & 07777;
    }

    fs::path dir;
};

TEST_F(ReplaceFileTest, commitReplacesTheTargetAndKeepsItsMode)
{
    const std::string target = (dir / "table.csv").string();
    write(target, "old");
    ::chmod(target.c_str(), 0640);
    ReplaceFile file(target);
    // The temporary has to share the target's folder, since a rename does not cross file systems.
    EXPECT_EQ(fs::path(file.tempPath()).parent_path(), dir);
    EXPECT_EQ(mode(file.tempPath()), 0640u);
    write(file.tempPath(), "new");
    EXPECT_EQ(read(target), "old");
    file.commit();
    EXPECT_TRUE(file.tempPath().empty());
    EXPECT_EQ(read(target), "new");
    EXPECT_EQ(mode(target), 0640u);
    EXPECT_EQ(entries(), 1u);
    EXPECT_THROW(file.commit(), std::runtime_error);
}

TEST_F(ReplaceFileTest, aTemporaryTheWriterCreatesGetsTheTargetsModeOnCommit)
{
    const std::string target = (dir / "store.orvtb").string();
    write(target, "old");
    ::chmod(target.c_str(), 0604);
    ReplaceFile file(target, ReplaceFile::Creation::ByWriter);
    // ByWriter only picks the name; the writer must create the file before commit.
    EXPECT_FALSE(fs::exists(file.tempPath()));
    write(file.tempPath(), "new");
    file.commit();
    EXPECT_EQ(read(target), "new");
    EXPECT_EQ(mode(target), 0604u);
    EXPECT_EQ(entries(), 1u);

    // Never created by the writer: nothing to rename, the target stays.
    ReplaceFile unused(target, ReplaceFile::Creation::ByWriter);
    EXPECT_THROW(unused.commit(), std::runtime_error);
    EXPECT_EQ(read(target), "new");
    EXPECT_THROW(ReplaceFile((dir / "absent" / "x.h5").string(), ReplaceFile::Creation::ByWriter),
                 std::runtime_error);
}

TEST_F(ReplaceFileTest, aNewFileGetsTheUsualMode)
{
    // The umask belongs to the whole process, so the old one is put back below. With 022 a new
    // file gets 0666 less 022, which is 0644.
    const mode_t mask = ::umask(022);
    const std::string target = (dir / "new.mat").string();
    {
        ReplaceFile file(target);
        write(file.tempPath(), "x");
        file.commit();
    }
    ::umask(mask);
    EXPECT_EQ(mode(target), 0644u);
}

TEST_F(ReplaceFileTest, anUnfinishedSaveLeavesTheTargetAndNoTemporary)
{
    const std::string target = (dir / "book.orvtb").string();
    write(target, "kept");
    {
        ReplaceFile file(target);
        write(file.tempPath(), "half");
        // The move hands over the temporary and leaves the source with an empty path; the new
        // owner is destroyed uncommitted at the end of the block, which removes the temporary.
        ReplaceFile moved(std::move(file));
        EXPECT_TRUE(file.tempPath().empty());
    }
    EXPECT_EQ(read(target), "kept");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(ReplaceFileTest, aFailedRenameRemovesTheTemporaryAndSaysWhy)
{
    // A folder in the target's place cannot be replaced by a file.
    const fs::path target = dir / "busy";
    fs::create_directories(target / "inside");
    ReplaceFile file(target.string());
    write(file.tempPath(), "new");
    try {
        file.commit();
        FAIL() << "the rename over a folder succeeded";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("cannot replace"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::is_directory(target / "inside"));
    // Checked while the ReplaceFile is still alive, so it was the failed commit and not the
    // destructor that removed the temporary.
    EXPECT_EQ(entries(), 1u);
}

TEST_F(ReplaceFileTest, aMissingFolderIsReportedAtOnce)
{
    EXPECT_THROW(ReplaceFile((dir / "absent" / "x.csv").string()), std::runtime_error);
}

} // namespace

TEST_F(ReplaceFileTest, aSuccessfulSaveRemovesTemporariesOfEndedSaves)
{
    // A save killed half way (SIGXFSZ, a crash) leaves its temporary; the next save that
    // succeeds clears those whose process is gone, and nothing else.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    // The waitpid below reaps the child; as a zombie it would still hold its process number and
    // not count as gone.
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const std::string target = (dir / "book.orvtb").string();
    write(target, "old");
    // The name is a dot, the target's name, ".tmp-", a process number and one more number; each
    // name kept below differs in one point that matters.
    const std::string dead = "." + std::string("book.orvtb.tmp-") + std::to_string(child) + "-3";
    const std::vector<std::string> kept = {
        ".book.orvtb.tmp-1-0",                                  // a running process
        ".book.orvtb.tmp-" + std::to_string(::getpid()) + "-9", // a save of this process
        ".book.orvtb.tmp-x-1",                                  // not a name of ours
        ".other.orvtb.tmp-" + std::to_string(child) + "-0",     // another target
    };
    write((dir / dead).string(), "half");
    for (const auto &k : kept)
        write((dir / k).string(), "keep");
    ReplaceFile file(target);
    write(file.tempPath(), "new");
    file.commit();
    EXPECT_EQ(read(target), "new");
    EXPECT_FALSE(fs::exists(dir / dead));
    for (const auto &k : kept)
        EXPECT_TRUE(fs::exists(dir / k)) << k;
}
