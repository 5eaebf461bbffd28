#include "apps/visualization/orvfig/base/markerpaths.h"

#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace orvane;
using namespace orvane::visualization;

// The table equals the plotting library's marker table (tools/oracles/figure_markers.py):
// distinct names in order, each with its last code, integer codes kept as integers.
TEST(Markerpaths, matchesReferenceTable)
{
    std::ifstream in(orvane::test::dataPath("figure/markernames.txt"));
    ASSERT_TRUE(in);
    std::vector<std::pair<std::string, std::string>> expected;
    for (std::string line; std::getline(in, line);) {
        const auto tab = line.find('\t');
        expected.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    const auto &table = mplpaths();
    ASSERT_EQ(table.size(), expected.size());
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].first, expected[i].first);
        EXPECT_EQ(table[i].second.repr(), expected[i].second) << table[i].first;
    }
    EXPECT_EQ(mplpath("circle"), Value("o"));
    EXPECT_EQ(mplpath("nothing"), Value(""));
    EXPECT_THROW(mplpath("blob"), std::out_of_range);
}
