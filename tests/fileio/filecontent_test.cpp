// Recordings whose files another program touches or rewrites in place with their times set
// back: a touch leaves the recording whole and readable, a rewrite is refused and names the
// bytes it changed, on every route a recording is read by.
#include "fileio/dataloader.h"
#include "utils/orvbase/orvdata.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvane;
using namespace orvane::fileio;

namespace {

void writeBytes(const std::string &path, const std::string &bytes)
{
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path;
    f.write(bytes.data(), qint64(bytes.size()));
}

std::string floats(size_t n, size_t header = 0)
{
    std::string b(header, '\0');
    if (header) {
        const int32_t codes[2] = {5, 1}; // an XDAT header: 500 kHz, 10 kHz
        std::memcpy(b.data() + 76, codes, sizeof codes);
    }
    for (size_t i = 0; i < n; ++i) {
        const float v = float(i % 401) + 0.5f;
        b.append(reinterpret_cast<const char *>(&v), 4);
    }
    return b;
}

struct stat statOf(const std::string &path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// The file system's clock ticks coarser than a test may run: waits until a write would give
// `path` another change time than it has.
void waitForTimeToMove(const std::string &path)
{
    const struct stat before = statOf(path);
    const std::string probe = path + ".tick";
    for (;;) {
        writeBytes(probe, "t");
        const struct stat st = statOf(probe);
        if (st.st_ctim.tv_sec != before.st_ctim.tv_sec ||
            st.st_ctim.tv_nsec != before.st_ctim.tv_nsec)
            break;
        ::usleep(1000);
    }
    std::remove(probe.c_str());
}

void touch(const std::string &path)
{
    waitForTimeToMove(path);
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), nullptr, 0), 0);
}

// Four bytes at `at` flipped in place; its times then set back to what they were.
void rewriteKeepingTimes(const std::string &path, uint64_t at)
{
    waitForTimeToMove(path);
    const struct stat st = statOf(path);
    const int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    char b[4];
    ASSERT_EQ(::pread(fd, b, 4, off_t(at)), 4);
    for (char &c : b)
        c = char(~c);
    ASSERT_EQ(::pwrite(fd, b, 4, off_t(at)), 4);
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::futimens(fd, times), 0);
    ::close(fd);
    const struct stat after = statOf(path);
    ASSERT_EQ(after.st_mtim.tv_sec, st.st_mtim.tv_sec);
    ASSERT_EQ(after.st_mtim.tv_nsec, st.st_mtim.tv_nsec);
}

SampleArray currentOf(const std::string &path)
{
    const LoadAnswer answer = DataLoad(path).read();
    EXPECT_TRUE(answer.flag) << answer.msg;
    const auto &rec = std::get<OrvSamDataPtr>(answer.datas);
    return rec->begin()->second->channelDict().begin()->second->data();
}

} // namespace

TEST(FileContent, aTouchedRecordingIsWholeAndARewrittenOneIsNamedByItsBytes)
{
    struct Case {
        const char *name;
        std::string bytes;
        bool mapped; // mapped where the samples lie, or read through the file's layout
    };
    const Case cases[] = {
        {"trace.dat", floats(600000), true},
        {"run.xdat", floats(2 * 300000, 96), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const std::string path = dir.filePath(c.name).toStdString();
        writeBytes(path, c.bytes);
        const SampleArray a = currentOf(path);
        ASSERT_EQ(a.isMapped() && !a.isLazy(), c.mapped);
        const std::vector<double> before = a.toDoubles();

        touch(path);
        const auto touched = a.changedOnDisk();
        EXPECT_FALSE(touched) << *touched;
        EXPECT_EQ(a.toDoubles(), before);
        EXPECT_EQ(a.copy().toDoubles(), before);

        // Opened again, then rewritten past its first MiB with the times it had then.
        const SampleArray b = currentOf(path);
        rewriteKeepingTimes(path, (uint64_t(1) << 20) + 400);
        for (const SampleArray *held : {&b, &a}) {
            const auto why = held->changedOnDisk();
            ASSERT_TRUE(why);
            EXPECT_NE(why->find(path), std::string::npos) << *why;
            EXPECT_NE(why->find("was rewritten in its bytes 1048576 to 2097152"), std::string::npos)
                << *why;
            EXPECT_THROW(held->toDoubles(), FileChangedError);
        }
    }
}

// A recording mapped from inside a project file: bytes of the file outside its samples are
// not the recording's.
TEST(FileContent, aRecordingInsideAFileIsChangedOnlyByItsOwnBytes)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("project.orv").toStdString();
    writeBytes(path, std::string(4096 * 3, 'p') + floats(400000) + std::string(4096, 'q'));
    const SampleArray a = SampleArray::mapFile(path, 4096 * 3, 400000, SampleType::Float32);
    ASSERT_TRUE(a.isMapped());
    rewriteKeepingTimes(path, 100);
    touch(path);
    rewriteKeepingTimes(path, 4096 * 3 + 1600000 + 10);
    EXPECT_FALSE(a.changedOnDisk());
    rewriteKeepingTimes(path, 4096 * 3 + 8);
    const auto why = a.changedOnDisk();
    ASSERT_TRUE(why);
    EXPECT_NE(why->find("was rewritten in its bytes 12288 to 1060864"), std::string::npos) << *why;
}

// A file cut short while a span kept past its check reads it (as the viewer's frames do), then
// written back byte for byte: the pages read while it was short hold zeros in the mapping for
// good, so the recording stays refused, and says why, whatever the file holds now.
TEST(FileContent, aRecordingCutShortWhileReadStaysRefusedWhenItsBytesComeBack)
{
    const std::string header(4096 * 3, 'p');
    for (const bool inside : {false, true}) {
        SCOPED_TRACE(inside ? "inside a file" : "a raw file");
        QTemporaryDir dir;
        const std::string path = dir.filePath("trace.dat").toStdString();
        const std::string bytes = (inside ? header : "") + floats(600000);
        writeBytes(path, bytes);
        const SampleArray a =
            inside ? SampleArray::mapFile(path, header.size(), 600000, SampleType::Float32)
                   : currentOf(path);
        ASSERT_TRUE(a.isMapped());
        const std::vector<double> before = a.toDoubles();
        const float *kept = a.visit([](auto s) {
            if constexpr (std::is_same_v<typename decltype(s)::element_type, const float>)
                return s.data();
            return static_cast<const float *>(nullptr);
        });
        ASSERT_TRUE(kept);
        waitForTimeToMove(path);
        ASSERT_EQ(::truncate(path.c_str(), 1 << 20), 0);
        double sum = 0;
        for (size_t i = 0; i < a.size(); i += 1024)
            sum += kept[i];
        EXPECT_LT(sum, 600 * 200.0) << "zeros past the cut";
        const int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
        ::close(fd);
        for (const auto &why : {a.changedOnDisk(), a.knownChange(), a.changedOnDisk(0, 10)}) {
            ASSERT_TRUE(why);
            EXPECT_NE(why->find(path), std::string::npos) << *why;
            EXPECT_NE(why->find("was cut short while its samples were read"), std::string::npos)
                << *why;
        }
        EXPECT_THROW(a.toDoubles(), FileChangedError);
        EXPECT_THROW(a.at(0), FileChangedError);
        EXPECT_THROW(a.copy(), FileChangedError);
        EXPECT_THROW(a.floats(), FileChangedError) << "a view is taken through the check too";
        // Opened again, it reads as it is.
        const SampleArray again =
            inside ? SampleArray::mapFile(path, header.size(), 600000, SampleType::Float32)
                   : currentOf(path);
        EXPECT_EQ(again.toDoubles(), before);
    }
}
