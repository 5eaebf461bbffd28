#include "lib/memory/pages.h"
#include "lib/memory/readahead.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdio>
#include <unistd.h>
#include <vector>

using namespace orvane::memory;

namespace {

constexpr size_t kMiB = size_t(1) << 20;

// A file of `mib` MiB the page cache has let go of, mapped read-only.
struct ColdFile {
    explicit ColdFile(size_t mib) : size(mib * kMiB)
    {
        const std::vector<char> block(kMiB, 'x');
        for (size_t at = 0; at < size; at += block.size())
            EXPECT_EQ(::pwrite(fd, block.data(), block.size(), off_t(at)), ssize_t(block.size()));
        ::fdatasync(fd);
        dropFileCache(fd);
        data = static_cast<char *>(mapFile(fd, 0, size, Access::Read, false));
    }
    ~ColdFile()
    {
        if (data)
            unmap(data, size);
        std::fclose(file);
    }
    // The share of the pages of [from, to) MiB the page cache holds.
    double resident(size_t from, size_t to) const
    {
        std::vector<unsigned char> pages((to - from) * kMiB / pageSize());
        EXPECT_EQ(mincore(data + from * kMiB, (to - from) * kMiB, pages.data()), 0);
        size_t in = 0;
        for (unsigned char c : pages)
            in += c & 1;
        return double(in) / double(pages.size());
    }
    Stretch stretch(size_t from, size_t to, bool fromEnd) const
    {
        return {{data + from * kMiB, data + to * kMiB}, fromEnd};
    }
    std::FILE *file = std::tmpfile();
    int fd = fileno(file);
    size_t size;
    char *data = nullptr;
};

} // namespace

TEST(Readahead, readsTheAskedStretchesOnlyAndSkipsWhatIsIn)
{
    const ColdFile f(32);
    ASSERT_NE(f.data, nullptr);
    if (f.resident(0, 32) > 0.5)
        GTEST_SKIP() << "the page cache keeps this folder's files (a memory file system)";
    Readahead reader;
    reader.request({f.stretch(4, 12, false), f.stretch(20, 28, true)});
    ASSERT_TRUE(reader.waitIdle(20000));
    EXPECT_EQ(f.resident(4, 12), 1.0);
    EXPECT_EQ(f.resident(20, 28), 1.0);
    EXPECT_LT(f.resident(13, 19), 0.25);
    EXPECT_LT(f.resident(29, 32), 0.25);
    const uint64_t advised = reader.advisedBlocks();
    EXPECT_GE(advised, 4u);
    // Asked again, every block is found in memory and none is asked of the disk.
    reader.request({f.stretch(4, 12, false), f.stretch(20, 28, true)});
    ASSERT_TRUE(reader.waitIdle(20000));
    EXPECT_EQ(reader.advisedBlocks(), advised);
}

// The reader only looks residency up and advises: a mapping unmapped under it, or a request
// replaced before it is read, ends the reading without a fault.
TEST(Readahead, aMappingGoneOrARequestReplacedEndsQuietly)
{
    ColdFile f(64);
    ASSERT_NE(f.data, nullptr);
    Readahead reader;
    reader.request({f.stretch(0, 64, false)});
    unmap(f.data, f.size);
    f.data = nullptr;
    EXPECT_TRUE(reader.waitIdle(20000));

    const ColdFile g(64);
    reader.request({g.stretch(0, 64, true)});
    reader.cancel();
    EXPECT_TRUE(reader.waitIdle(20000));
}
