// The logit scale's tickers and numpy's "stone" bin rule against matplotlib 3.6.3 and numpy
// (fixture from tools/oracles/plot_logit.py): major and minor tick locations and labels over
// a table of view ranges and axes sizes, taken on real logit axes, and the stone rule's edges.

#include "lib/plot/figure.h"
#include "lib/plot/histogram.h"

#include "fixture_p.h"
#include "support/testsupport.h"

#include <nlohmann/json.hpp>

using namespace orvane::plot;
using nlohmann::json;
using orvane::test::arraysClose;

TEST(PlotLogit, ticksAndLabelsEqualMatplotlibs)
{
    for (const json &c : orvane::test::plotFixture("logit.json")["ticks"]) {
        SCOPED_TRACE(c["lim"].dump() + " " + c["size"].dump());
        Figure fig(c["size"][0].get<double>(), c["size"][1].get<double>());
        Axes *ax = fig.add_subplot();
        ScaleSpec logit;
        logit.name = "logit";
        ax->set_yscale(logit);
        ax->set_ylim(c["lim"][0].get<double>(), c["lim"][1].get<double>());
        EXPECT_EQ(ax->tickSpace(false), c["tick_space"].get<int>());
        EXPECT_TRUE(arraysClose(ax->get_yticks(), c["major"], 1e-12));
        EXPECT_EQ(ax->get_yticklabels(), c["major_labels"].get<std::vector<std::string>>());
        EXPECT_TRUE(arraysClose(ax->get_yticks(true), c["minor"], 1e-12));
        EXPECT_EQ(ax->get_yticklabels(true), c["minor_labels"].get<std::vector<std::string>>());
    }
}

TEST(PlotLogit, stoneBinEdgesEqualNumpys)
{
    for (const json &c : orvane::test::plotFixture("logit.json")["stone"]) {
        SCOPED_TRACE(c["x"].size());
        EXPECT_TRUE(arraysClose(histogramBinEdges(c["x"].get<std::vector<double>>(), "stone"),
                                c["edges"], 1e-12));
    }
}
