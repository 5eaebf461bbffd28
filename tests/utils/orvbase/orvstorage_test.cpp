// Stored recordings and spectra: the order their groups come back in without a list.
#include "support/testsupport.h"

#include "lib/h5/h5object.h"
#include "lib/memory/faultguard.h"
#include "utils/orvbase/orvstorage.h"

#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

using namespace orvane;

// Subgroups are sorted by the whole number after their first five characters, read as a
// number text is read (blanks, a sign, underscores between digits); one name without such a
// number keeps the file's own listing order, which is by name.
TEST(OrvStorage, numericSuffixOrderFallsBackToListingOrder)
{
    using Names = std::vector<std::string>;
    const struct {
        const char *what;
        Names groups;
        Names expected;
    } cases[] = {
        {"numbers",
         {"sweep0", "sweep1", "sweep10", "sweep2"},
         {"sweep0", "sweep1", "sweep2", "sweep10"}},
        {"a name without a number",
         {"sweep0", "sweep1", "sweep10", "sweep2", "sweepAll"},
         {"sweep0", "sweep1", "sweep10", "sweep2", "sweepAll"}},
        {"a dot is no digit", {"sweep2", "sweep1.5", "sweep10"}, {"sweep1.5", "sweep10", "sweep2"}},
        {"underscores and signs",
         {"frame2", "frame1_0", "frame+3", "frame 4"},
         {"frame2", "frame+3", "frame 4", "frame1_0"}},
        {"too short", {"sweep3", "swp"}, {"sweep3", "swp"}},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.filePath(QString("c%1.h5").arg(n++)).toStdString();
        h5::File f = h5::File::create(path);
        h5::Group root = f.root();
        h5::Group item = root.createGroup("Data1");
        for (const auto &g : c.groups)
            createFilteredGroup(item, g);
        EXPECT_EQ(numericSuffixOrder(item), c.expected);
    }
}

// A save writes no sample a recording's file did not hold when it opened: a mapping that read
// zeros while its file was cut short is refused, also once the bytes are back; so is a block
// rewritten where no time shows it (the file's state kept as it was).
TEST(OrvStorage, samplesAChangedFileHoldsAreNotWritten)
{
    enum class Change { CutWhileRead, RewrittenUnseen };
    const std::pair<Change, const char *> cases[] = {
        {Change::CutWhileRead, "was cut short while its samples were read"},
        {Change::RewrittenUnseen, "was rewritten in its bytes 1048576 to 2097152"},
    };
    for (const auto &[change, says] : cases) {
        SCOPED_TRACE(says);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const std::string path = dir.filePath("rec.dat").toStdString();
        std::vector<float> values(600000);
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = float(i % 401) + 0.5f;
        const char *bytes = reinterpret_cast<const char *>(values.data());
        const size_t n = values.size() * sizeof(float);
        auto put = [&](size_t from, size_t count) {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::pwrite(fd, bytes + from, count, off_t(from)), ssize_t(count));
            ::close(fd);
        };
        put(0, n);
        struct Times {
            explicit Times(bool keep) { memory::keepFileTimesForTesting(keep); }
            ~Times() { memory::keepFileTimesForTesting(false); }
        } times(change == Change::RewrittenUnseen);
        const SampleArray a = SampleArray::mapFile(path, 0, values.size(), SampleType::Float32);
        const auto *kept = static_cast<const float *>(
            a.visit([](auto s) { return static_cast<const void *>(s.data()); }));
        if (change == Change::CutWhileRead) {
            ASSERT_EQ(::truncate(path.c_str(), 1 << 20), 0);
            volatile float last = kept[values.size() - 1]; // read past the cut: zeros
            EXPECT_EQ(last, 0.0f);
            put(0, n);
        } else {
            values[300000] = -7;
            put(300000 * sizeof(float), sizeof(float));
            EXPECT_FALSE(a.changedOnDisk()) << "no time shows it";
        }
        h5::File f = h5::File::create(dir.filePath("out.h5").toStdString());
        h5::Group root = f.root();
        try {
            writePlainArray(root, "I", a);
            ADD_FAILURE() << "written";
        } catch (const FileChangedError &e) {
            EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
        }
    }
}
