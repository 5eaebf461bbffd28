// The colour-mapped settings panels, timed from construction through loading to their first
// frame painted offscreen. Ours only: no reference library builds these panels.

#include "apps/visualization/figureeditwidget/artistsetter/pcmprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/scatterlabelprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/scattermarginprefs.h"
#include "apps/visualization/figureeditwidget/figpropssetter/artisteditlookup.h"
#include "apps/visualization/orvfig/artist/orvcontour.h"
#include "apps/visualization/orvfig/artist/orvframedhist.h"
#include "apps/visualization/orvfig/artist/orvheatmap.h"
#include "apps/visualization/orvfig/artist/orvhist2d.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/artist/orvscatter.h"
#include "apps/visualization/orvfig/artist/orvscatterkde.h"
#include "lib/plot/figure.h"

#include "cmappanels_jobs.h"
#include "support/benchsupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>

#include <cmath>
#include <memory>
#include <vector>

namespace orvane::bench {

using namespace orvane::visualization;

namespace {

// A heat map's settings as its wrapper hands them to the panel.
ValueDict heatmapSettings()
{
    // 96 cells rising from 0 to 9.5e-11, so the panel is loaded with very small magnitudes.
    std::vector<double> v(12 * 8);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = double(i) * 1e-12;
    auto block = std::make_shared<frame::Frame>(frame::Frame::fromMatrix(v, 12, 8));
    plot::Figure fig;
    OrvHeatmap w("qm1", block, fig.add_subplot());
    w.create();
    // The settings are returned by value, since the wrapper and its figure end with this function.
    // The figure is declared first and so outlives the wrapper drawn on its axes.
    return w.plotparm().dict();
}

// 2000 events: dwell (ms) against blockade (pA).
XYData events()
{
    // Formula data, the same on every run: x stays within 0.3 to 5.3, as the factor 1 + i % 5 runs
    // from 1 to 5, and y within 140 to 240.
    XYData d;
    for (int i = 0; i < 2000; ++i) {
        d.x.push_back(0.3 + std::fabs(std::sin(i * 1.7)) * (1 + i % 5));
        d.y.push_back(180 + 40 * std::cos(i * 0.9) + 0.01 * i);
    }
    return d;
}

// The settings each wrapper kind hands its panel, drawn once.
std::vector<std::pair<std::string, ValueDict>> kindSettings()
{
    // All the wrappers draw on this one axes, and each is created before its settings are read.
    // The strings stored with the settings are the kinds later passed to panelKind, so they must
    // be names it knows.
    plot::Figure fig;
    plot::Axes *ax = fig.add_subplot();
    std::vector<std::pair<std::string, ValueDict>> out;
    auto z = std::make_shared<ZData>();
    z->rows = 40;
    z->cols = 60;
    // Values are laid out row by row: with 60 columns, i = 125 is row 2, column 5. The division by
    // the column count is an integer one, done before the conversion to double.
    for (size_t i = 0; i < z->rows * z->cols; ++i)
        z->values.push_back(std::sin(double(i % z->cols) / 9) * std::cos(double(i / z->cols) / 7));
    OrvContour contour("qcs1", z, ax);
    contour.create();
    out.emplace_back("QuadContourSet", contour.plotparm().dict());
    OrvHist2d hist("histmesh0", std::make_shared<XYData>(events()), ax);
    hist.create();
    out.emplace_back("Hist2d", hist.plotparm().dict());
    std::vector<double> v(3 * 500);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = 1e-10 * std::sin(double(i) * 0.37);
    OrvFrmeHist framed("qm1", std::make_shared<frame::Frame>(frame::Frame::fromMatrix(v, 500, 3)),
                       ax);
    framed.create();
    out.emplace_back("histmesh", framed.plotparm().dict());
    const XYData e = events();
    auto cloud = std::make_shared<KdeScatterData>();
    cloud->x = e.x;
    cloud->y = e.y;
    OrvScatterKDE kde("sckde0", cloud, ax);
    kde.create();
    // The same settings serve two kinds: first with s as the wrapper gave it, then with s replaced
    // by a list of two sizes.
    ValueDict kde2 = kde.plotparm().dict();
    out.emplace_back("scatterkde2", kde2);
    kde2.set("s", Value::list({5, 2}));
    out.emplace_back("scatterkde", kde2);
    OrvScatter sc("sc0", std::make_shared<XYData>(e), ax);
    sc.create();
    // This entry must stay last: runCmapPanelJobs takes the back of the list as the scatter
    // settings for the margin and label panels.
    out.emplace_back("scatter", sc.plotparm().dict());
    return out;
}

// Nests a scatter's settings beside those of two histograms. The histograms differ only in bins, a
// count of 30 for x and the text fd for y, so the panel has to load both forms.
ValueDict marginSettings(const ValueDict &scatter)
{
    const auto hist = [](Value bins) {
        return ValueDict{{"bins", std::move(bins)},
                         {"range", Value::tuple({0.0, 15.0})},
                         {"density", false},
                         {"histtype", "bar"},
                         {"facecolor", "#ff7f0eff"},
                         {"edgecolor", "#000000ff"},
                         {"linewidth", 0.5},
                         {"label", "dwell"},
                         {"stacked", false},
                         {"orientation", "vertical"},
                         {"rwidth", 0.8}};
    };
    return ValueDict{{"scaterparm", scatter}, {"histxparm", hist(30)}, {"histyparm", hist("fd")}};
}

// Loads the settings before showing, so the first frame already has them. The grab renders the
// widget at once, without waiting for an event loop pass, which puts the painting inside the
// caller's timing.
void showOnce(SettingPanel &p)
{
    p.writesetting();
    p.show();
    (void)p.grab();
}

} // namespace

// The order of the jobs is part of the measurement. The two single-run jobs come first because
// pictures read by an earlier panel stay cached, and the repeated jobs after them rely on that
// cache.
void runCmapPanelJobs()
{
    // Built before the clock starts, so drawing the heat map is not counted.
    const ValueDict parm = heatmapSettings();
    // The first panel of the process: Qt's first widgets, the colour-map list, and the
    // pictures it shows (each is read on its first paint); only one run is first.
    QElapsedTimer t;
    t.start();
    {
        // The inner block ends the panel's life before the clock is read, so its destruction is
        // part of the reported time.
        Pcmstyler p(parm);
        showOnce(p);
    }
    // There is no reference time to compare with, hence the nullopt here and in the other reports.
    report("cmap_panel_first", double(t.nsecsElapsed()) * 1e-9, std::nullopt,
           "Pcmstyler on a heat map, its pictures read (target 0.060 s)");
    // The colour-map list opened once: the ten pictures it shows are read then.
    t.restart();
    {
        // A new panel is built for this job, so its time covers construction, loading and a first
        // paint as well as opening the list.
        Pcmstyler p(parm);
        showOnce(p);
        // The object name ties this job to the panel's form; if the combo box is renamed there, it
        // must be renamed here too.
        auto *maps = p.findChild<QComboBox *>(QStringLiteral("comboBox_cmap"));
        // The popup is opened before its view is grabbed, so the view is painted at the size the
        // popup gives it.
        maps->showPopup();
        (void)maps->view()->grab();
        maps->hidePopup();
    }
    report("cmap_list_first_open", double(t.nsecsElapsed()) * 1e-9, std::nullopt,
           "a panel with its colour-map list opened the first time");
    report("cmap_panel_next",
           timeBest(
               [&] {
                   Pcmstyler p(parm);
                   showOnce(p);
               },
               10),
           std::nullopt, "Pcmstyler, pictures cached (target 0.010 s)");
    report("cmap_panels_50",
           timeBest(
               [&] {
                   // The vector lives inside the timed block, so all 50 panels exist together and
                   // their destruction is counted. They are loaded but never shown or grabbed,
                   // which leaves painting out of this figure.
                   std::vector<std::unique_ptr<Pcmstyler>> panels;
                   for (int i = 0; i < 50; ++i) {
                       panels.push_back(std::make_unique<Pcmstyler>(parm));
                       // Gives each panel its own name, from ax0/qm0 to ax0/qm49.
                       panels.back()->setObjectName(QStringLiteral("ax0/qm%1").arg(i));
                       panels.back()->writesetting();
                   }
               },
               3),
           std::nullopt, "50 panels built and loaded, as Figure Options does (target 0.500 s)");
    // Each further panel of the other colour-mapped and scatter kinds, pictures cached.
    const auto kinds = kindSettings();
    for (const auto &[kind, settings] : kinds)
        report("panel_" + kind,
               timeBest(
                   [&] {
                       // The panel is made without a parent, so the unique_ptr is its only owner
                       // and deletes it at the end of each run.
                       std::unique_ptr<SettingPanel> p(panelKind(kind).make(settings, nullptr));
                       showOnce(*p);
                   },
                   10),
               std::nullopt, "(target 0.010 s)");
    const ValueDict scatter = kinds.back().second;
    report("panel_scattermargin",
           timeBest(
               [&] {
                   // The nested settings are put together inside the timed block, so that small
                   // cost is included.
                   Scattermarginstyler p(marginSettings(scatter));
                   showOnce(p);
               },
               10),
           std::nullopt, "(target 0.010 s)");
    report("panel_scatterlabel_5",
           timeBest(
               [&] {
                   // The same scatter settings are repeated five times, so the groups differ only
                   // in their position in the list.
                   Scatterlabelstyler p(Value::list({scatter, scatter, scatter, scatter, scatter}));
                   p.writesetting();
                   p.show();
                   (void)p.grab();
               },
               10),
           std::nullopt, "five label groups, one marker panel each");
}

} // namespace orvane::bench
