// The line family's panel jobs of bench_panels. Ours only (no reference library has them).
// - marker_pictures_first: the 38 marker pictures drawn for the first choice box of the
//   process (later boxes share them);
// - panel_<kind>: build the kind's panel on a real artist's settings (or its own dictionary
//   where no wrapper draws the kind here), writesetting and readsetting, warm, best of 20;
// - figoptions_200_lines: 200 line panels built as Figure Options builds them (no parent,
//   named, applyall connected, loaded);
// - figoptions_apply_all: one of them offers its settings, the other 199 take them in place
//   and reload.
// Targets: panel ≤ 5 ms warm; 200 panels ≤ 300 ms; 199 reloads ≤ 100 ms.

#include "apps/visualization/figureeditwidget/artistsetter/linexyerrorprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/lineyoffsetprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/styletables.h"
#include "apps/visualization/figureeditwidget/figpropssetter/artisteditlookup.h"
#include "apps/visualization/figureeditwidget/mpltool/linestyledialog.h"
#include "apps/visualization/orvfig/artist/orvevplot.h"
#include "apps/visualization/orvfig/artist/orvinfline.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/artist/orvlinewithfill.h"
#include "apps/visualization/orvfig/artist/orvstem.h"
#include "lib/plot/figure.h"
#include "widget/basewidget/asker.h"

#include "linepanels_jobs.h"
#include "support/benchsupport.h"

#include <QComboBox>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace orvane;
using namespace orvane::visualization;

namespace {

double seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One panel job: a name and what builds, loads and reads the panel once.
struct PanelJob {
    std::string name;
    std::function<void()> run;
};

// A panel from the registry on `settings`, loaded and read back.
std::function<void()> viaRegistry(std::string kind, ValueDict settings)
{
    return [kind = std::move(kind), settings = std::move(settings)] {
        std::unique_ptr<SettingPanel> p(panelKind(kind).make(settings, nullptr));
        p->writesetting();
        (void)p->readsetting();
    };
}

ValueDict lineKeys()
{
    return ValueDict{{"linelabel", "mean"},
                     {"linewidth", 1.5},
                     {"linestyle", "-"},
                     {"drawstyle", "default"},
                     {"linecolor", "#1f77b4ff"},
                     {"markerstyle", "o"},
                     {"markersize", 6.0},
                     {"markeredgewidth", 1.0},
                     {"markeredgecolor", "#1f77b4ff"},
                     {"markerfacecolor", "#1f77b4ff"},
                     {"fillstyle", "full"}};
}

ValueDict errorPart()
{
    return ValueDict{
        {"exist", true},
        {"errorline",
         ValueDict{{"linewidth", 1.0}, {"linestyle", "-"}, {"linecolor", "#2ca02cff"}}},
        {"errormarker", ValueDict{{"markerstyle", "_"},
                                  {"markersize", 8.0},
                                  {"markeredgewidth", 1.0},
                                  {"markeredgecolor", "#2ca02cff"},
                                  {"markerfacecolor", "#2ca02cff"},
                                  {"fillstyle", "full"}}}};
}

} // namespace

void orvane::bench::runLinePanelJobs()
{
    {
        QComboBox first;
        const double t0 = seconds();
        styletables::fillMarkerChoices(&first);
        for (int i = 0; i < first.count(); ++i)
            (void)first.itemIcon(i).pixmap(50, 50);
        bench::report("marker_pictures_first", seconds() - t0, std::nullopt);
    }

    // Real artists' settings.
    plot::Figure figure;
    plot::Axes *ax = figure.add_subplot();
    std::vector<double> x(200), y(200);
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = 0.01 * double(i);
        y[i] = 180 + 40 * double(i % 7);
    }
    auto xy = std::make_shared<XYData>(XYData{x, y});
    OrvLine2d line("line0", xy, ax, {"Dwell", "Blockade"}, {"ms", "pA"});
    line.create();
    OrvInfLine ref("infline0", ax,
                   Value(ValueDict{{"linetype", "VLine"}, {"pos", 0.5}, {"min", 0}, {"max", 1}}));
    ref.create();
    OrvStem stem("stem0", xy, ax, {"Dwell", "Blockade"}, {"ms", "pA"}, Value(), "C1-");
    stem.create();
    OrvEvent ev("ev1", std::make_shared<EventData>(EventData{{x, y, x}}), ax, {"X", "Y"});
    ev.setOrientation("horizontal");
    ev.create();
    std::vector<double> spread(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        spread[i] = 5 + double(i % 5);
    OrvLine2dfill band("errfill0", std::make_shared<XYErrData>(XYErrData{x, y, spread}), ax,
                       {"Dwell", "Blockade"}, {"ms", "pA"});
    band.create();

    std::vector<PanelJob> jobs{
        {"panel_Line2d", viaRegistry("Line2d", line.plotparm().dict())},
        {"panel_InfLine", viaRegistry("Line2d", ref.plotparm().dict())},
        {"panel_stem", viaRegistry("stem", stem.plotparm().dict())},
        {"panel_ev", viaRegistry("ev", ev.plotparm().dict())},
        {"panel_Line2d_fill", viaRegistry("Line2d_fill", band.plotparm().dict())},
        {"panel_errorbar", viaRegistry("errorbar", errorPart())},
        {"panel_LineXYerrEditer",
         [] {
             LineXYerrEditer p(
                 ValueDict{{"lineparm", lineKeys()},
                           {"errorparm", ValueDict{{"xerr", errorPart()}, {"yerr", errorPart()}}}});
             p.writesetting();
             (void)p.readsetting();
         }},
        {"panel_Lineyoffsetstyler",
         [] {
             ValueDict d = lineKeys();
             d.set("yoffset", 2.5);
             Lineyoffsetstyler p(d);
             p.writesetting();
             (void)p.readsetting();
         }},
        {"panel_FigLineprefs", [] { (void)FigLineprefs(lineKeys()).readsetting(); }},
    };
    for (const PanelJob &job : jobs) {
        job.run(); // warm
        bench::report(job.name, bench::timeBest(job.run, 20), std::nullopt);
    }

    // Figure Options over 200 lines.
    const ValueDict settings = line.plotparm().dict();
    std::vector<std::unique_ptr<SettingPanel>> panels;
    const double t0 = seconds();
    for (int i = 0; i < 200; ++i) {
        std::unique_ptr<SettingPanel> p(panelKind("Line2d").make(settings, nullptr));
        p->setObjectName(QString("ax%1/line0").arg(i));
        gui::connectGuarded(p.get(), &SettingPanel::applyall, p.get(), "Figure Options",
                            [&panels](const QString &from, const ValueDict &parts) {
                                for (auto &other : panels)
                                    if (other->objectName() != from) {
                                        other->settingparm.update(parts);
                                        other->writesetting();
                                    }
                            });
        p->writesetting();
        panels.push_back(std::move(p));
    }
    bench::report("figoptions_200_lines", seconds() - t0, std::nullopt);
    const double t1 = seconds();
    panels.front()->applytoall();
    bench::report("figoptions_apply_all", seconds() - t1, std::nullopt, "199 panels reloaded");
}
