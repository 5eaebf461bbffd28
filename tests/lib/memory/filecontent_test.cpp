// A file is changed when its bytes are, not its times: a touch leaves it whole, a rewrite in
// place is named by the bytes it changed even when its modification time was set back.
#include "lib/memory/filecontent.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvane::memory;

namespace {

constexpr uint64_t kMiB = uint64_t(1) << 20;

struct TempFile {
    explicit TempFile(uint64_t bytes)
    {
        fd = fileno(file);
        std::string b(size_t(bytes), '\0');
        for (size_t i = 0; i < b.size(); ++i)
            b[i] = char(i * 7 % 251);
        EXPECT_EQ(::pwrite(fd, b.data(), b.size(), 0), ssize_t(b.size()));
    }
    ~TempFile() { std::fclose(file); }
    void touch() const
    {
        const timespec now[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
        ASSERT_EQ(::futimens(fd, now), 0);
    }
    // One byte flipped in place, the modification time then set back to what it was.
    void rewriteKeepingTime(uint64_t at) const
    {
        struct stat st {};
        ASSERT_EQ(::fstat(fd, &st), 0);
        char c = 0;
        ASSERT_EQ(::pread(fd, &c, 1, off_t(at)), 1);
        c = char(~c);
        ASSERT_EQ(::pwrite(fd, &c, 1, off_t(at)), 1);
        const timespec times[2] = {st.st_atim, st.st_mtim};
        ASSERT_EQ(::futimens(fd, times), 0);
    }
    std::FILE *file = std::tmpfile();
    int fd = -1;
};

// The inode's change time moves on the next tick of the file system's clock: a test may run
// within one, so it waits for it rather than assume it.
void waitForTimeToMove(int fd)
{
    struct stat before {};
    ASSERT_EQ(::fstat(fd, &before), 0);
    TempFile probe(1);
    for (;;) {
        probe.touch();
        struct stat st {};
        ASSERT_EQ(::fstat(probe.fd, &st), 0);
        if (st.st_ctim.tv_sec != before.st_ctim.tv_sec ||
            st.st_ctim.tv_nsec != before.st_ctim.tv_nsec)
            return;
        ::usleep(1000);
    }
}

} // namespace

TEST(FileContent, aTouchKeepsTheFileAndARewriteIsNamedByItsBytes)
{
    // A range from a page in, of three whole blocks and a short one; digested when opened
    // and, past 16 MiB, on the worker.
    for (const uint64_t blocks : {uint64_t(3), uint64_t(20)}) {
        SCOPED_TRACE(std::to_string(blocks) + " blocks");
        const uint64_t offset = 4096, bytes = blocks * kMiB + 100;
        const TempFile f(offset + bytes);
        const FileContent content(f.fd, offset, bytes);
        content.waitForDigests();
        EXPECT_EQ(content.change(), "");

        waitForTimeToMove(f.fd);
        f.touch();
        EXPECT_EQ(content.change(), "") << "touched";
        // Outside the range (a header): not the samples'.
        waitForTimeToMove(f.fd);
        f.rewriteKeepingTime(10);
        EXPECT_EQ(content.change(), "") << "the header rewritten";

        waitForTimeToMove(f.fd);
        f.rewriteKeepingTime(offset + 2 * kMiB + 5);
        const std::string block2 = "was rewritten in its bytes " +
                                   std::to_string(offset + 2 * kMiB) + " to " +
                                   std::to_string(offset + 3 * kMiB);
        EXPECT_EQ(content.change(), block2);
        // Put back, it stays changed: samples may have been read in between.
        f.rewriteKeepingTime(offset + 2 * kMiB + 5);
        EXPECT_EQ(content.change(), block2);
    }
}

TEST(FileContent, aFileCutShortOrGrownIsNamedBySize)
{
    const TempFile f(2 * kMiB);
    const FileContent content(f.fd, 0, 2 * kMiB);
    ASSERT_EQ(::ftruncate(f.fd, off_t(kMiB)), 0);
    EXPECT_EQ(content.change(), "is 1048576 bytes long, was 2097152");
}

// Bytes whose digest could not be taken before the file was written to cannot be told the
// same: the file counts as changed, and says which were not compared.
TEST(FileContent, bytesNeverDigestedCountAsChangedOnceTheFileMoves)
{
    const TempFile f(kMiB + 10);
    char name[64];
    std::snprintf(name, sizeof name, "/proc/self/fd/%d", f.fd);
    const int unreadable = ::open(name, O_WRONLY); // its digests cannot be read
    ASSERT_GE(unreadable, 0);
    const FileContent content(unreadable, 0, kMiB + 10);
    EXPECT_EQ(content.change(), "");
    waitForTimeToMove(f.fd);
    f.touch();
    EXPECT_EQ(content.change(),
              "was written to before its bytes 0 to 1048586 were compared with those opened");
    ::close(unreadable);
}

// A read asks about the bytes it read: after a touch only their blocks are compared at once, the
// others on the worker. A rewrite elsewhere refuses no read of other bytes until the worker
// finds it, then every read; a rewrite within them refuses the read at once.
TEST(FileContent, aReadComparesItsOwnBlocksAndTheWorkerTheOthers)
{
    const uint64_t bytes = 40 * kMiB;
    const TempFile f(bytes);
    const FileContent content(f.fd, 0, bytes);
    content.waitForDigests();
    struct Held {
        Held() { FileContent::holdComparisons(true); }
        ~Held() { FileContent::holdComparisons(false); }
    };
    const std::string block30 = "was rewritten in its bytes " + std::to_string(30 * kMiB) + " to " +
                                std::to_string(31 * kMiB);
    {
        const Held held;
        waitForTimeToMove(f.fd);
        f.rewriteKeepingTime(30 * kMiB + 9);
        // Blocks 2 and 3.
        EXPECT_EQ(content.change(2 * kMiB + 5, 3 * kMiB + 1), "");
        EXPECT_EQ(content.knownChange(), "");
        // Within the read's bytes: named now, and for every read after.
        EXPECT_EQ(content.change(29 * kMiB + 1, 30 * kMiB + 10), block30);
        EXPECT_EQ(content.change(0, 100), block30);
        EXPECT_EQ(content.knownChange(), block30);
    }

    const TempFile g(bytes);
    const FileContent other(g.fd, 0, bytes);
    other.waitForDigests();
    {
        const Held held;
        waitForTimeToMove(g.fd);
        g.touch();
        EXPECT_EQ(other.change(kMiB, 2 * kMiB), "");
        waitForTimeToMove(g.fd);
        g.rewriteKeepingTime(30 * kMiB + 9);
        EXPECT_EQ(other.change(kMiB, 2 * kMiB), "") << "compared again at the new state";
    }
    // The worker compares the rest; from then on every read is refused.
    for (int i = 0; i < 6000 && other.knownChange().empty(); ++i)
        ::usleep(10000);
    EXPECT_EQ(other.knownChange(), block30);
    EXPECT_EQ(other.change(kMiB, 2 * kMiB), block30);
}

// A block's digest is taken by its first read when the worker has not reached it, so a touch
// moments after opening changes nothing; a block nobody read is digested when the times move.
// Only bytes that differ from their digest are a change.
TEST(FileContent, aTouchBeforeTheWorkerDigestedChangesNothing)
{
    struct HeldDigests {
        HeldDigests() { FileContent::holdDigests(true); }
        ~HeldDigests() { FileContent::holdDigests(false); }
    } held;
    const uint64_t bytes = 40 * kMiB;
    const TempFile f(bytes);
    const FileContent content(f.fd, 0, bytes);
    content.prepareRead(5, 100); // block 0 is read
    waitForTimeToMove(f.fd);
    f.touch();
    EXPECT_EQ(content.change(3 * kMiB, 3 * kMiB + 1), "");
    EXPECT_EQ(content.change(), "") << "touched";
    // Block 0 as it was read, block 30 as it was when first compared.
    waitForTimeToMove(f.fd);
    f.rewriteKeepingTime(9);
    EXPECT_EQ(content.change(), "was rewritten in its bytes 0 to 1048576");

    // Rewritten before anyone read it: those bytes are the ones every read gets.
    const TempFile g(bytes);
    const FileContent unread(g.fd, 0, bytes);
    waitForTimeToMove(g.fd);
    g.rewriteKeepingTime(30 * kMiB + 9);
    EXPECT_EQ(unread.change(), "");
    waitForTimeToMove(g.fd);
    g.rewriteKeepingTime(30 * kMiB + 9);
    EXPECT_EQ(unread.change(), "was rewritten in its bytes 31457280 to 32505856");
}

// A first read of a few bytes of a block digests those alone; the block's digest is taken
// later, and only if they still hold what was read: a rewrite of them in between is a change
// whoever digests the block (a comparison after the times moved, a save's check of the bytes,
// another read of the block), while one of bytes nobody read counts as the opened ones.
TEST(FileContent, bytesReadFirstMustStillHoldWhenTheirBlockIsDigested)
{
    struct HeldDigests {
        HeldDigests() { FileContent::holdDigests(true); }
        ~HeldDigests() { FileContent::holdDigests(false); }
    } held;
    const uint64_t bytes = 40 * kMiB, sample = kMiB + 96;
    const std::string block1 =
        "was rewritten in its bytes " + std::to_string(kMiB) + " to " + std::to_string(2 * kMiB);
    enum class Ask { Change, Verify, ReadElsewhere };
    struct Case {
        const char *name;
        uint64_t rewritten;
        Ask ask;
        std::string change;
    };
    const Case cases[] = {
        {"the sample read, compared", sample + 2, Ask::Change, block1},
        {"the sample read, verified", sample + 2, Ask::Verify, block1},
        {"the sample read, the block read elsewhere", sample + 2, Ask::ReadElsewhere, block1},
        {"a byte of its page", sample + 2000, Ask::Verify, block1},
        {"bytes never read, compared", kMiB + 900000, Ask::Change, ""},
        {"bytes never read, verified", kMiB + 900000, Ask::Verify, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TempFile f(bytes);
        const FileContent content(f.fd, 0, bytes);
        content.prepareRead(sample, sample + 4);
        waitForTimeToMove(f.fd);
        f.rewriteKeepingTime(c.rewritten);
        switch (c.ask) {
        case Ask::Change:
            EXPECT_EQ(content.change(), c.change);
            break;
        case Ask::Verify:
            EXPECT_EQ(content.verify(0, bytes), c.change);
            break;
        case Ask::ReadElsewhere:
            content.prepareRead(kMiB + 700000, kMiB + 700004);
            EXPECT_EQ(content.knownChange(), c.change);
            break;
        }
        // Found once, it stays.
        EXPECT_EQ(content.change(), c.change);
    }
}

// The worker starts on a long range a moment after it opens, also when it had nothing to
// look at before and waits for no time (a file opened long after the last was closed).
TEST(FileContent, aLongRangeOpenedWhileTheWorkerIdlesIsDigested)
{
    const uint64_t bytes = 40 * kMiB;
    const TempFile f(bytes);
    {
        const FileContent first(f.fd, 0, bytes);
        first.waitForDigests();
    }
    // The worker lets the closed one go at its next look, then waits for a notice.
    ::usleep(700000);
    const FileContent next(f.fd, 0, bytes);
    next.waitForDigests();
    waitForTimeToMove(f.fd);
    f.rewriteKeepingTime(30 * kMiB + 9);
    EXPECT_EQ(next.change(), "was rewritten in its bytes 31457280 to 32505856")
        << "digested before the rewrite";
}
