// The 77 named palettes: order, sizes, the stored spelling of each colour and the glasbey
// sets' 256 distinct colours.
#include "ui/stylesheet/mplresource/colorpalettes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

using orvane::colorpalettes::all;

TEST(ColorPalettes, namesSizesAndSpelling)
{
    const auto &p = all();
    // Fatal, because front() and back() below need a list that is not empty.
    ASSERT_EQ(p.size(), 77u);
    EXPECT_EQ(p.front().name, "npg");
    EXPECT_EQ(p.back().name, "isleofdogs2");
    size_t entries = 0;
    // These point into the list itself, so that the two palettes can be compared after the loop.
    const orvane::colorpalettes::Palette *rush1 = nullptr, *rush2 = nullptr;
    for (const auto &pal : p) {
        entries += pal.colours.size();
        EXPECT_FALSE(pal.colours.empty()) << pal.name;
        if (pal.name == "npg") {
            EXPECT_EQ(pal.colours.size(), 10u);
        }
        if (pal.name == "igv") {
            EXPECT_EQ(pal.colours.size(), 51u);
        }
        if (pal.name == "yoshi") {
            EXPECT_EQ(pal.colours.size(), 4u);
        }
        if (pal.name == "economist") {
            EXPECT_EQ(pal.colours[6], "#91D1C2FF");
        }
        // Counts distinct colours, so repeated entries do not add to the 3.
        if (pal.name == "tomnook") {
            EXPECT_EQ(std::set<std::string>(pal.colours.begin(), pal.colours.end()).size(), 3u);
        }
        if (pal.name == "rushmore1")
            rush1 = &pal;
        if (pal.name == "rushmore2")
            rush2 = &pal;
        // rfind with position 0 tests only for the prefix, so every palette whose name starts this
        // way is checked.
        if (pal.name.rfind("glasbey", 0) == 0) {
            EXPECT_EQ(pal.colours.size(), 256u) << pal.name;
            std::set<std::string> lower;
            // A copy, lower-cased so that two spellings of one colour count as one in the set; the
            // stored text is not changed.
            for (std::string c : pal.colours) {
                EXPECT_EQ(c.size(), 7u);
                std::transform(c.begin(), c.end(), c.begin(), ::tolower);
                EXPECT_NE(c, "#000000");
                EXPECT_NE(c, "#ffffff");
                lower.insert(c);
            }
            EXPECT_EQ(lower.size(), 256u) << pal.name;
        }
        // Seven characters are # and six hex digits; nine add two for alpha, as in #91D1C2FF.
        for (const std::string &c : pal.colours)
            EXPECT_TRUE((c.size() == 7 || c.size() == 9) && c[0] == '#') << c;
    }
    // The total catches an entry lost or added in a palette whose own size is not checked above.
    EXPECT_EQ(entries, 2628u);
    ASSERT_TRUE(rush1 && rush2);
    EXPECT_EQ(rush1->colours, rush2->colours);
}
