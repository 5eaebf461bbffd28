// Stored recordings and spectra: the order their groups come back in without a list.
#include "support/testsupport.h"

#include "lib/h5/h5object.h"
#include "utils/orvbase/orvstorage.h"

#include <QTemporaryDir>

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
