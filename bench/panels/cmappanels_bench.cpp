// The colour-mapped settings panels, timed from construction through loading to their first
// frame painted offscreen. Ours only: no reference library builds these panels.

#include "apps/visualization/figureeditwidget/artistsetter/pcmprefs.h"
#include "apps/visualization/orvfig/artist/orvheatmap.h"
#include "lib/plot/figure.h"

#include "cmappanels_jobs.h"
#include "support/benchsupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>

#include <memory>
#include <vector>

namespace orvane::bench {

using namespace orvane::visualization;

namespace {

// A heat map's settings as its wrapper hands them to the panel.
ValueDict heatmapSettings()
{
    std::vector<double> v(12 * 8);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = double(i) * 1e-12;
    auto block = std::make_shared<frame::Frame>(frame::Frame::fromMatrix(v, 12, 8));
    plot::Figure fig;
    OrvHeatmap w("qm1", block, fig.add_subplot());
    w.create();
    return w.plotparm().dict();
}

void showOnce(SettingPanel &p)
{
    p.writesetting();
    p.show();
    (void)p.grab();
}

} // namespace

void runCmapPanelJobs()
{
    const ValueDict parm = heatmapSettings();
    // The first panel of the process: Qt's first widgets, the colour-map list, and the
    // pictures it shows (each is read on its first paint); only one run is first.
    QElapsedTimer t;
    t.start();
    {
        Pcmstyler p(parm);
        showOnce(p);
    }
    report("cmap_panel_first", double(t.nsecsElapsed()) * 1e-9, std::nullopt,
           "Pcmstyler on a heat map, its pictures read (target 0.060 s)");
    // The colour-map list opened once: the ten pictures it shows are read then.
    t.restart();
    {
        Pcmstyler p(parm);
        showOnce(p);
        auto *maps = p.findChild<QComboBox *>(QStringLiteral("comboBox_cmap"));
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
                   std::vector<std::unique_ptr<Pcmstyler>> panels;
                   for (int i = 0; i < 50; ++i) {
                       panels.push_back(std::make_unique<Pcmstyler>(parm));
                       panels.back()->setObjectName(QStringLiteral("ax0/qm%1").arg(i));
                       panels.back()->writesetting();
                   }
               },
               3),
           std::nullopt, "50 panels built and loaded, as Figure Options does (target 0.500 s)");
}

} // namespace orvane::bench
