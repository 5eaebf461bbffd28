#include "lib/memory/pages.h"
#include "lib/memory/processusage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

using namespace orvane::memory;

namespace {

// A temporary file of `pages` pages, page i filled with the byte 'a' + i.
struct PageFile {
    explicit PageFile(size_t pages)
    {
        fd = fileno(file);
        for (size_t i = 0; i < pages; ++i) {
            const std::string page(pageSize(), char('a' + i));
            EXPECT_EQ(::pwrite(fd, page.data(), page.size(), off_t(i * pageSize())),
                      ssize_t(page.size()));
        }
    }
    ~PageFile() { std::fclose(file); }
    char at(size_t offset) const
    {
        char c = 0;
        EXPECT_EQ(::pread(fd, &c, 1, off_t(offset)), 1);
        return c;
    }
    std::FILE *file = std::tmpfile();
    int fd = -1;
};

} // namespace

// What the sample buffers rely on: a private map turned writable is copy-on-write, a shared
// one reads the file, and an offset picks whole pages.
TEST(Pages, privateMappingsCopyOnWriteAndSharedOnesReadTheFile)
{
    const PageFile f(3);
    const size_t page = pageSize();
    ASSERT_GT(page, 0u);
    ASSERT_EQ(page & (page - 1), 0u);

    auto *p = static_cast<char *>(mapFile(f.fd, page, 2 * page, Access::Read, false));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 'b');
    EXPECT_EQ(p[page], 'c');
    ASSERT_TRUE(protect(p, 2 * page, Access::ReadWrite));
    p[0] = 'X';
    EXPECT_EQ(f.at(page), 'b');
    unmap(p, 2 * page);

    auto *s = static_cast<char *>(mapFile(f.fd, 0, page, Access::Read, true));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s[page - 1], 'a');
    unmap(s, page);
    EXPECT_EQ(mapFile(-1, 0, page, Access::Read, false), nullptr);
}

// The assembly of chunks: a reserve, file pages mapped over part of it, a hole filled again,
// and only the pages opened by protect() readable.
TEST(Pages, fileMappedOverAReserveAndHolesRefilled)
{
    const PageFile f(2);
    const size_t page = pageSize();
    auto *base = static_cast<char *>(reserve(4 * page));
    ASSERT_NE(base, nullptr);
    ASSERT_TRUE(mapFileOver(base + page, f.fd, page, page));
    EXPECT_EQ(base[page], 'b');
    EXPECT_FALSE(mapFileOver(base + 2 * page, -1, 0, page));
    ASSERT_EQ(reserve(page, base + 2 * page), base + 2 * page);
    ASSERT_TRUE(protect(base + 2 * page, 2 * page, Access::ReadWrite));
    EXPECT_EQ(base[2 * page], 0);
    base[3 * page] = 7;
    // Dropped anonymous pages come back as zeros; dropped file pages from the file.
    dropPages(base + page, 3 * page);
    EXPECT_EQ(base[3 * page], 0);
    EXPECT_EQ(base[page], 'b');
    unmap(base, 4 * page);
}

// A block about to be written whole has its pages made resident at once; the pages only partly
// inside the range, and what the range already held, are left as they were.
TEST(Pages, populatedPagesAreResidentAndKeepTheirBytes)
{
    const size_t page = pageSize(), pages = 16;
    auto *base = static_cast<char *>(reserve(pages * page));
    ASSERT_NE(base, nullptr);
    ASSERT_TRUE(protect(base, pages * page, Access::ReadWrite));
    base[2 * page + 5] = 'k';
    auto resident = [&] {
        std::vector<unsigned char> in(pages);
        EXPECT_EQ(::mincore(base, pages * page, in.data()), 0);
        std::string map;
        for (unsigned char c : in)
            map += (c & 1) ? 'R' : '.';
        return map;
    };
    EXPECT_EQ(resident(), "..R.............");
    populateForWrite(base + page + 1, page - 2); // inside one page: nothing whole
    populateForWrite(base + page / 2, 5 * page);
    populateForWrite(base + 10 * page, 3 * page + 1);
#ifdef MADV_POPULATE_WRITE
    EXPECT_EQ(resident(), ".RRRR.....RRR...");
#endif
    EXPECT_EQ(base[2 * page + 5], 'k');
    EXPECT_EQ(base[3 * page], 0);
    unmap(base, pages * page);
}

TEST(ProcessUsage, countsWhatThisProcessUses)
{
    EXPECT_GT(physicalMemoryBytes(), 0);
    const double resident = residentBytes();
    EXPECT_GT(resident, 0);
    EXPECT_LT(resident, physicalMemoryBytes());
    EXPECT_EQ(std::fmod(resident, double(pageSize())), 0);

    const double process = processCpuSeconds(), thread = threadCpuSeconds();
    volatile double x = 0;
    for (int i = 0; i < 30'000'000; ++i)
        x = x + 1e-9 * i;
    EXPECT_GT(threadCpuSeconds(), thread);
    EXPECT_GE(processCpuSeconds(), process);
    EXPECT_GE(processCpuSeconds(), threadCpuSeconds() - 0.02);
}
