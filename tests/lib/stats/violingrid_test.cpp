// Violin densities nested by hue against seaborn 0.12.2's _ViolinPlotter (fixture from
// tools/oracles/stats_violingrid.py): wide and long data, rules and factors, cut and grid
// size, the three scales with and without scale_hue, empty and one-value cells, and the
// hue offsets and half widths of dodge and split. Supports to 1e-12, densities to 1e-10.

#include "lib/stats/violingrid.h"

#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <stdexcept>

using namespace orvane::stats;
using nlohmann::json;
using orvane::test::arraysClose;

namespace {

std::vector<double> values(const json &a)
{
    std::vector<double> v;
    for (const json &e : a)
        v.push_back(e.is_null() ? std::numeric_limits<double>::quiet_NaN() : e.get<double>());
    return v;
}

} // namespace

TEST(StatsViolinGrid, cellsEqualSeaborns)
{
    const json j =
        json::parse(orvane::test::readFile(orvane::test::dataPath("stats/violingrid.json")));
    ASSERT_EQ(j["cases"].size(), 11u);
    for (const json &c : j["cases"]) {
        SCOPED_TRACE(c["name"].get<std::string>());
        std::vector<std::vector<std::vector<double>>> input;
        for (const json &g : c["inputs"]) {
            input.emplace_back();
            for (const json &cell : g)
                input.back().push_back(values(cell));
        }
        ViolinGridOptions o;
        o.bw = c["bw"].get<std::string>();
        o.cut = c["cut"].get<double>();
        o.gridsize = c["gridsize"].get<int>();
        o.scale = c["scale"].get<std::string>();
        o.scaleHue = c["scale_hue"].get<bool>();
        const bool nested = c["nested"].get<bool>();
        const auto cells = seabornViolinCells(input, nested, o);
        ASSERT_EQ(cells.size(), c["cells"].size());
        for (size_t i = 0; i < cells.size(); ++i)
            for (size_t k = 0; k < cells[i].size(); ++k) {
                SCOPED_TRACE("group " + std::to_string(i) + " level " + std::to_string(k));
                const json &want = c["cells"][i][k];
                EXPECT_TRUE(
                    arraysClose(cells[i][k].support, values(want["support"]), 1e-12, 1e-12));
                EXPECT_TRUE(
                    arraysClose(cells[i][k].density, values(want["density"]), 1e-10, 1e-13));
            }
        if (nested) {
            const size_t levels = c["hues"].size();
            const bool dodge = c["dodge"].get<bool>(), split = c["split"].get<bool>();
            EXPECT_TRUE(arraysClose(violinHueOffsets(levels, 0.8, dodge), values(c["offsets"]),
                                    1e-15, 1e-15));
            EXPECT_DOUBLE_EQ(violinHalfWidth(levels, 0.8, dodge, split), c["dwidth"].get<double>());
        } else {
            EXPECT_DOUBLE_EQ(violinHalfWidth(0, 0.8, true, false), c["dwidth"].get<double>());
        }
    }
}

TEST(StatsViolinGrid, badOptionsAreNamed)
{
    const std::vector<std::vector<std::vector<double>>> cells = {{{1, 2, 3}}};
    const std::pair<const char *, ViolinGridOptions> bad[] = {
        {"bw", {"wide", 2, 100, "area", true}},     {"bw", {"-1", 2, 100, "area", true}},
        {"cut", {"scott", -1, 100, "area", true}},  {"gridsize", {"scott", 2, 1, "area", true}},
        {"scale", {"scott", 2, 100, "peak", true}},
    };
    for (const auto &[field, o] : bad) {
        SCOPED_TRACE(field);
        try {
            seabornViolinCells(cells, false, o);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument &e) {
            EXPECT_NE(std::string(e.what()).find(field), std::string::npos) << e.what();
        }
    }
}

// Long data nested by group and hue keeps each cell's values in row order and leaves out a
// value whose group or level is missing; without a hue a group is one cell, and a hue of no
// level leaves a group no cell.
TEST(ViolinNesting, groupsAndLevelsInRowOrder)
{
    const std::vector<double> v{1, 2, 3, 4, 5, 6, 7};
    const std::vector<int> group{0, 1, 0, -1, 1, 0, 1};
    const std::vector<int> hue{1, 0, 1, 0, -1, 0, 0};
    using Cells = std::vector<std::vector<std::vector<double>>>;
    EXPECT_EQ(violinNesting(v, group, 2, true, hue, 2), (Cells{{{6}, {1, 3}}, {{2, 7}, {}}}));
    EXPECT_EQ(violinNesting(v, group, 3, false, {}, 0), (Cells{{{1, 3, 6}}, {{2, 5, 7}}, {{}}}));
    EXPECT_EQ(violinNesting({}, {}, 1, true, {}, 0), (Cells{{}}));
    // An inner line meets the outline at the first of two equally near support points.
    EXPECT_EQ(nearestSupport(std::vector<double>{0, 1, 2, 3}, 1.5), size_t(1));
    EXPECT_EQ(nearestSupport(std::vector<double>{0, 1, 2, 3}, 9), size_t(3));
}
