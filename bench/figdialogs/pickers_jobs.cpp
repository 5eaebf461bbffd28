// The pickers behind the colour and font fields, timed as the user meets them: a slider
// step of the listed-colour builder redrawing its strip, the font chooser opening on every
// installed family, and the colour-map pictures drawn the first time a list shows them.
#include "pickers_jobs.h"

#include "apps/visualization/figureeditwidget/mpltool/colorlistdialog.h"
#include "apps/visualization/figureeditwidget/mpltool/fontdialog.h"
#include "lib/plot/colormap.h"
#include "lib/plot/figureview.h"
#include "ui/stylesheet/mplresource/pictures.h"

#include "support/benchsupport.h"

#include "ui_colorlistform.h"

#include <QElapsedTimer>
#include <QIcon>
#include <QPixmapCache>

#include <cstdio>
#include <string>

namespace orvane::bench {

namespace {

void listedColourSteps()
{
    ValueList colors(256, Value("#1f77b4ff"));
    visualization::MplListColor dlg(colors);
    dlg.ui->comboBox_cmap->setCurrentText("viridis");
    dlg.show();
    dlg.canvas->repaint();
    const int steps = 100;
    const double total = timeBest(
        [&] {
            for (int v = 0; v < steps; ++v) {
                dlg.ui->slider_alpha->setValue(v % 2 ? 100 - v : v);
                dlg.canvas->repaint();
            }
        },
        3);
    const double perStep = total / steps;
    report("listed_colour_slider_step", perStep, std::nullopt,
           "256 colours, strip repainted, " + std::to_string(perStep * 1e3) +
               " ms per step (target 16 ms)");
}

void listedColourOpen()
{
    const ValueList colors(256, Value("#1f77b4ff"));
    const double t = timeBest(
        [&] {
            visualization::MplListColor dlg(colors);
            dlg.show();
            (void)dlg.grab();
        },
        5);
    report("listed_colour_first_paint", t, std::nullopt,
           "256 colours, " + std::to_string(t * 1e3) + " ms");
}

void fontChooserOpen()
{
    const size_t families = visualization::MplFont::fontname().size();
    const ValueDict font{
        {"family", "DejaVu Sans"}, {"style", "normal"}, {"weight", "normal"}, {"size", 10}};
    const double t = timeBest(
        [&] {
            visualization::MplFont dlg(font);
            dlg.show();
            (void)dlg.grab();
        },
        5);
    report("font_chooser_first_paint", t, std::nullopt,
           "every installed family (" + std::to_string(families) + "), " + std::to_string(t * 1e3) +
               " ms (target 100 ms)");
}

void colormapPictures()
{
    const std::vector<std::string> &names = plot::colormapNames();
    QElapsedTimer clock;
    clock.start();
    for (const std::string &n : names)
        (void)gui::pictureIcon(QStringLiteral(":/cmap/%1.svg").arg(QString::fromStdString(n)))
            .pixmap(150, 40);
    const double t = clock.nsecsElapsed() * 1e-9;
    // The icons are shared: every later list of colour maps draws from these.
    report("colormap_pictures_once", t, std::nullopt,
           "every map (" + std::to_string(names.size()) + ") drawn at 150x40 once per process, " +
               std::to_string(t * 1e3 / names.size()) + " ms each");
}

} // namespace

void runPickerJobs()
{
    colormapPictures();
    listedColourOpen();
    listedColourSteps();
    fontChooserOpen();
}

} // namespace orvane::bench
