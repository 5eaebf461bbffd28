// Contour labels against matplotlib 3.6.3 (fixture from tools/oracles/plot_clabel.py). Placed
// on contourpy's own lines with matplotlib's label widths, every label lands where clabel put
// it, turned as it turned it. On our marching-squares lines (the same vertices, possibly
// another start vertex on a closed line) clabel makes the same labels with the same texts.

#include "lib/plot/contour.h"
#include "lib/plot/figure.h"

#include "fixture_p.h"
#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

using namespace orvane::plot;
using nlohmann::json;

TEST(PlotClabel, placesLabelsOnMatplotlibsLinesAsClabelDoes)
{
    for (const json &f : orvane::test::plotFixture("clabel.json")["fields"]) {
        SCOPED_TRACE(f["name"].get<std::string>());
        const auto levels = f["levels"].get<std::vector<double>>();
        std::vector<std::pair<double, double>> placed;
        size_t k = 0;
        for (const json &l : f["lines"]) {
            ContourLine line;
            for (const json &p : l["pixels"])
                line.emplace_back(p[0].get<double>(), p[1].get<double>());
            const size_t level = size_t(
                std::find(levels.begin(), levels.end(), l["level"].get<double>()) - levels.begin());
            const double width = f["widths"][level];
            if (!contourLabelFits(line, width))
                continue;
            const ContourLabelPlace at = placeContourLabel(line, width, placed, &line);
            placed.emplace_back(at.x, at.y);
            ASSERT_LT(k, f["labelXYs"].size());
            EXPECT_NEAR(at.x, f["labelXYs"][k][0].get<double>(), 1e-9);
            EXPECT_NEAR(at.y, f["labelXYs"][k][1].get<double>(), 1e-9);
            EXPECT_NEAR(std::fmod(at.rotation + 360, 360), f["labels"][k]["rotation"].get<double>(),
                        1e-9);
            ++k;
        }
        EXPECT_EQ(k, f["labels"].size());
    }
}

TEST(PlotClabel, clabelOnOurLinesMakesMatplotlibsLabels)
{
    for (const json &f : orvane::test::plotFixture("clabel.json")["fields"]) {
        SCOPED_TRACE(f["name"].get<std::string>());
        Figure fig;
        Axes *ax = fig.add_subplot();
        ax->contour(f["x"].get<std::vector<double>>(), f["y"].get<std::vector<double>>(),
                    f["z"].get<std::vector<double>>());
        const auto texts = ax->clabel();
        std::vector<std::string> ours, theirs;
        for (const Text *t : texts) {
            ours.push_back(t->text);
            EXPECT_GT(t->rotation, -90 - 1e-9);
            EXPECT_LE(t->rotation, 90 + 1e-9);
        }
        for (const json &l : f["labels"])
            theirs.push_back(l["text"]);
        std::sort(ours.begin(), ours.end());
        std::sort(theirs.begin(), theirs.end());
        EXPECT_EQ(ours, theirs);
    }
}
