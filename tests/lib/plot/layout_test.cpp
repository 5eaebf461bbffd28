// Tight layout against matplotlib 3.6.3 on the Agg renderer (fixture from
// tools/oracles/plot_tightlayout.py, twins and their lifted titles among its cases). Heights
// come from the hinted height of "lp" as matplotlib measures it, widths from DejaVu Sans's
// unhinted advances without kerning, which matplotlib's hinted, kerned widths differ from by
// a fraction of a pixel per label (0.3 px for "0.0" at 10 pt). Subplot parameters and
// positions are therefore compared within 1e-3 of the figure (0.64 pixel on a 640-pixel
// side; 3e-4 fails), the ticks' labels exactly.

#include "lib/plot/figure.h"
#include "lib/plot/textmetrics.h"

#include "fixture_p.h"
#include "support/testsupport.h"

#include <nlohmann/json.hpp>

using namespace orvane::plot;
using nlohmann::json;
using orvane::test::arraysClose;

namespace {

constexpr double kTolerance = 1e-3;

std::vector<double> bounds(const Bbox &b)
{
    return {b.x0, b.y0, b.width(), b.height()};
}

} // namespace

TEST(PlotLayout, tightLayoutEqualsMatplotlibsWithinTextMetrics)
{
    for (const json &c : orvane::test::plotFixture("tightlayout.json")["cases"]) {
        SCOPED_TRACE(c["grid"].dump() + c["tight"].dump());
        Figure fig(c["size"][0].get<double>(), c["size"][1].get<double>());
        const auto gs = fig.add_gridspec(c["grid"][0], c["grid"][1]);
        std::vector<Axes *> axs;
        for (const json &a : c["axes"]) {
            const auto s = a["span"].get<std::vector<int>>();
            const std::string twin = a.value("twin", "");
            Axes *ax = twin == "x"   ? axs.back()->twinx()
                       : twin == "y" ? axs.back()->twiny()
                                     : fig.add_subplot(gs->span(s[0], s[1], s[2], s[3]));
            if (twin != "x")
                ax->set_xlim(a["xlim"][0].get<double>(), a["xlim"][1].get<double>());
            if (twin != "y")
                ax->set_ylim(a["ylim"][0].get<double>(), a["ylim"][1].get<double>());
            ax->set_xlabel(a["xlabel"]);
            ax->set_ylabel(a["ylabel"]);
            ax->set_title(a["title"]);
            axs.push_back(ax);
        }
        fig.suptitle(c.value("suptitle", ""));
        fig.supxlabel(c.value("supxlabel", ""));
        fig.supylabel(c.value("supylabel", ""));
        for (size_t i = 0; i < axs.size(); ++i)
            if (!axs[i]->isTwin() || axs[i]->sharedX()) {
                EXPECT_EQ(axs[i]->get_yticklabels(),
                          c["yticklabels"][i].get<std::vector<std::string>>());
            }
        const json &t = c["tight"];
        std::optional<double> hPad, wPad;
        if (t.contains("h_pad"))
            hPad = t["h_pad"].get<double>();
        if (t.contains("w_pad"))
            wPad = t["w_pad"].get<double>();
        ASSERT_TRUE(fig.tight_layout(t.value("pad", 1.08), hPad, wPad));
        const SubplotParams &sp = fig.subplotpars();
        const json &e = c["subplotpars"];
        EXPECT_NEAR(sp.left, e["left"].get<double>(), kTolerance);
        EXPECT_NEAR(sp.right, e["right"].get<double>(), kTolerance);
        EXPECT_NEAR(sp.bottom, e["bottom"].get<double>(), kTolerance);
        EXPECT_NEAR(sp.top, e["top"].get<double>(), kTolerance);
        // Spacing is relative to the mean axes size; compare what it gives, the positions.
        for (size_t i = 0; i < axs.size(); ++i)
            EXPECT_TRUE(
                arraysClose(bounds(axs[i]->get_position()), c["positions"][i], 0, kTolerance));
    }
}

TEST(PlotLayout, tightLayoutRefusesWhatCannotFit)
{
    // Labels wider than the figure: matplotlib warns and leaves the layout; so do we.
    Figure fig(1, 1, 100);
    Axes *ax = fig.add_subplot();
    ax->set_ylim(0, 1e15);
    ax->yaxis.tickLabelSize = 40;
    const SubplotParams before = fig.subplotpars();
    EXPECT_FALSE(fig.tight_layout());
    EXPECT_EQ(fig.subplotpars().left, before.left);
    // Axes added at fractions are not laid out.
    Figure free;
    free.add_axes({0.1, 0.1, 0.9, 0.9});
    EXPECT_FALSE(free.tight_layout());
}

// A draw lays the figure out from the same margins whatever was drawn before: an aspect box
// measured in the cells another aspect left would settle elsewhere, as matplotlib's passes,
// each from the margins the last one left, do.
TEST(PlotLayout, drawnLayoutFollowsTheSettingsNotTheDrawsBefore)
{
    const auto build = [](Figure &fig) {
        Axes *ax = fig.add_subplot();
        ax->set_xlim(0, 10);
        ax->set_ylim(0, 4);
        ax->set_xlabel("time (s)");
        ax->set_ylabel("current (pA)");
        ax->set_title("trace");
        ax->set_aspect(1.0);
        fig.set_layout_engine("tight");
        return ax;
    };
    const auto margins = [](const Figure &fig) {
        const SubplotParams &p = fig.subplotpars();
        return std::vector<double>{p.left, p.bottom, p.right, p.top, p.wspace, p.hspace};
    };
    Figure fresh(6.4, 4.8, 100);
    build(fresh);
    fresh.execute_layout();
    // The first draw is matplotlib's first: one pass from the rc margins.
    Figure once(6.4, 4.8, 100);
    build(once);
    ASSERT_TRUE(once.tight_layout());
    EXPECT_EQ(margins(fresh), margins(once));

    Figure edited(6.4, 4.8, 100);
    Axes *ax = build(edited);
    for (const double aspect : {1.0, 2.0, 2.0, 1.0}) {
        ax->set_aspect(aspect);
        edited.execute_layout();
    }
    EXPECT_EQ(margins(edited), margins(fresh));
    EXPECT_EQ(bounds(ax->get_position()), bounds(fresh.get_axes()[0]->get_position()));

    // The fixture shows the fault: passes from the last margins do not come back.
    Figure chained(6.4, 4.8, 100);
    Axes *c = build(chained);
    for (const double aspect : {1.0, 2.0, 2.0, 1.0}) {
        c->set_aspect(aspect);
        ASSERT_TRUE(chained.tight_layout());
    }
    EXPECT_NE(margins(chained), margins(fresh));
}

TEST(PlotLayout, textExtentsFollowTheHintedFont)
{
    // matplotlib's Agg metrics at 10 pt and 100 dpi: "lp" 12.75 x 14 (descent 3), "0.0"
    // 22.125 wide, "−0.75" 42.625 wide.
    const TextExtent lp = textExtent("lp", 10, 100);
    EXPECT_NEAR(lp.width, 12.75, 0.3);
    EXPECT_EQ(lp.height, 14);
    EXPECT_EQ(lp.descent, 3);
    EXPECT_NEAR(textExtent("0.0", 10, 100).width, 22.125, 0.3);
    EXPECT_NEAR(textExtent("\u22120.75", 10, 100).width, 42.625, 0.3);
    EXPECT_NEAR(textExtent("$\\mathdefault{10^{3}}$", 10, 100).width,
                textExtent("103", 10, 100).width, 1e-12);
}

TEST(PlotLayout, bestLegendLocationIsMatplotlibs)
{
    for (const json &c : orvane::test::plotFixture("legendbest.json")["cases"]) {
        SCOPED_TRACE(c["name"].get<std::string>());
        Figure fig;
        Axes *ax = fig.add_subplot();
        const auto labels = c["labels"].get<std::vector<std::string>>();
        size_t next = 0;
        for (const json &l : c.value("lines", json::array())) {
            Line2D *line =
                ax->plot(l[0].get<std::vector<double>>(), l[1].get<std::vector<double>>());
            line->set_label(next < labels.size() ? labels[next++] : "_nolegend_");
        }
        if (c.contains("scatter"))
            ax->scatter(c["scatter"][0].get<std::vector<double>>(),
                        c["scatter"][1].get<std::vector<double>>());
        if (c.contains("bars"))
            ax->bar(c["bars"][0].get<std::vector<double>>(),
                    c["bars"][1].get<std::vector<double>>())[0]
                ->set_label(labels[0]);
        if (c.contains("ylim"))
            ax->set_ylim(c["ylim"][0].get<double>(), c["ylim"][1].get<double>());
        ax->legend(0);
        const auto [w, h] = ax->legendSize();
        EXPECT_NEAR(w, c["width"].get<double>(), 1.0);
        EXPECT_NEAR(h, c["height"].get<double>(), 1e-9);
        EXPECT_EQ(ax->legendLoc(), c["code"].get<int>());
    }
}

// Label alignment against matplotlib 3.6.3 (fixture from tools/oracles/plot_alignlabels.py):
// the pixels from each spine to its axis label, before and after align_xlabels and
// align_ylabels, within the tick labels' text metrics (widths a fraction of a pixel apart).
TEST(PlotLayout, alignedLabelsLineUpAsMatplotlibs)
{
    for (const json &c : orvane::test::plotFixture("alignlabels.json")["cases"]) {
        SCOPED_TRACE(c["grid"].dump() + c["align"].get<std::string>());
        Figure fig(c["size"][0].get<double>(), c["size"][1].get<double>(), c["dpi"].get<double>());
        const auto gs = fig.add_gridspec(c["grid"][0], c["grid"][1]);
        std::vector<Axes *> axs;
        for (const json &a : c["axes"]) {
            const auto s = a["span"].get<std::vector<int>>();
            Axes *ax = fig.add_subplot(gs->span(s[0], s[1], s[2], s[3]));
            ax->set_xlim(a["xlim"][0].get<double>(), a["xlim"][1].get<double>());
            ax->set_ylim(a["ylim"][0].get<double>(), a["ylim"][1].get<double>());
            ax->set_xlabel("x label");
            ax->set_ylabel("y label");
            if (a.value("noxticks", false))
                ax->xaxis.majorFormatter = std::make_unique<NullFormatter>();
            axs.push_back(ax);
        }
        const double pad = 4 * fig.get_dpi() / 72;
        auto check = [&](const json &want) {
            for (size_t i = 0; i < axs.size(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_NEAR(axs[i]->labelReach(true) + pad, want[i]["x"].get<double>(), 1.0);
                EXPECT_NEAR(axs[i]->labelReach(false) + pad, want[i]["y"].get<double>(), 1.0);
            }
        };
        check(c["before"]);
        const std::string align = c["align"];
        if (align.find('x') != std::string::npos)
            fig.align_xlabels();
        if (align.find('y') != std::string::npos)
            fig.align_ylabels();
        check(c["after"]);
    }
}

TEST(PlotLayout, alignmentGroupsFollowTheGridAndForgetRemovedAxes)
{
    Figure fig;
    const auto gs = fig.add_gridspec(2, 2);
    Axes *a = fig.add_subplot(gs->cell(0, 0));
    Axes *b = fig.add_subplot(gs->cell(1, 0));
    Axes *c = fig.add_subplot(gs->cell(1, 1));
    Axes *free = fig.add_axes({0.1, 0.1, 0.2, 0.2});
    Axes *twin = c->twinx();
    using Group = std::vector<const Axes *>;
    fig.align_ylabels();
    EXPECT_EQ(fig.alignedLabelGroup(a, false), (Group{a, b}));
    // The twin's y axis is on the right: its labels line up with no left one.
    EXPECT_EQ(fig.alignedLabelGroup(c, false), (Group{c}));
    EXPECT_EQ(fig.alignedLabelGroup(twin, false), (Group{twin}));
    EXPECT_EQ(fig.alignedLabelGroup(free, false), (Group{free}));
    // Only the given axes take part; groups grow.
    fig.align_xlabels({b});
    EXPECT_EQ(fig.alignedLabelGroup(c, true), (Group{c}));
    fig.align_xlabels({b, c});
    EXPECT_EQ(fig.alignedLabelGroup(b, true), (Group{b, c}));
    fig.align_xlabels({a});
    EXPECT_EQ(fig.alignedLabelGroup(b, true), (Group{b, c}));
    fig.delaxes(b);
    EXPECT_EQ(fig.alignedLabelGroup(a, false), (Group{a}));
    EXPECT_EQ(fig.alignedLabelGroup(c, true), (Group{c}));
}

// A fresh twin's x axis is on top, ticks and label; set to "bottom" it lays out there (over
// its base's), and the top margin no longer makes room for it.
TEST(PlotLayout, twinAxisLaysOutOnTheSideItsTicksName)
{
    const auto laidOut = [](const char *ticks, const char *label, bool twin) {
        Figure fig(6.4, 4.8, 100);
        Axes *ax = fig.add_subplot();
        ax->set_xlabel("time (s)");
        Axes *far = twin ? ax->twiny() : ax;
        far->set_xlabel("index");
        if (ticks) {
            far->xaxis.ticksPosition = ticks;
            far->xaxis.labelPosition = label;
        }
        EXPECT_TRUE(fig.tight_layout());
        return fig.subplotpars();
    };
    const auto fresh = laidOut(nullptr, nullptr, true);
    EXPECT_EQ(laidOut("top", "top", true).top, fresh.top);
    EXPECT_GT(laidOut("bottom", "bottom", true).top, fresh.top);
    // A plain axes' label set on the far side still stands off the top spine.
    EXPECT_GT(laidOut("bottom", "bottom", false).top, laidOut("bottom", "top", false).top);
}
