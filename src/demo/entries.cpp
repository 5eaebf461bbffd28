// The registry of stand-alone runs. A panel is built with no settings (an empty dictionary:
// its constructor reads none, so it shows its form's values and filled lists) unless its
// constructor or its read-back needs parts of them, which then come empty or as defaults.
#include "apps/visualization/figureeditwidget/artistsetter/barprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/boxprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/contourprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/ellipseprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/errorbarprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/eventprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/framedhistprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/hist2dprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/histlinefitprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/histprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/linefillprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/lineprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/linexyerrorprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/lineyoffsetprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/pcmprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/pieprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/polygonprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/scatterlabelprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/scattermarginprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/scatterprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/sckdeprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/sckdeprefs2.h"
#include "apps/visualization/figureeditwidget/artistsetter/stemprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/violinprefs.h"
#include "apps/visualization/figureeditwidget/mpltool/figuresaver.h"
#include "apps/visualization/figureeditwidget/mpltool/spectraldensitydialog.h"
#include "demo/demo.h"
#include "utils/orvbase/orvmodelview.h"
#include "widget/basewidget/asker.h"
#include "widget/divizadeduvovur/consolepanel.h"
#include "widget/tablewidget/frametablemodel.h"
#include "widget/tablewidget/itemsheetmodel.h"
#include "widget/tablewidget/orvtablewidget.h"
#include "widget/tablewidget/tableui/sheettabtools.h"
#include "widget/toolwidget/settingsbox.h"
#include "widget/workspacewidget.h"

#include <QMainWindow>

#include <cstdio>

namespace orvane::demo {

namespace {

using namespace visualization;

// An error-bar part with its two dictionaries, as the error-bar panel's constructor needs.
ValueDict errorPart()
{
    // Made afresh on each call, so the x and y parts of the line with x and y error bars get a
    // dictionary each. "exist" is true and both inner dictionaries are present but empty.
    return ValueDict{{"exist", true}, {"errorline", ValueDict{}}, {"errormarker", ValueDict{}}};
}

// Runs the window that collapsibleDemo builds. The caller owns it through the unique_ptr, and exec
// returns after the loop has ended, so the window lives as long as it is needed.
int settingsbox(int argc, char **argv)
{
    // Declared before the window, so it is destroyed after it; Qt requires the application to
    // outlive its widgets. The other runs here keep the same order.
    QApplication app(argc, argv);
    const std::unique_ptr<QMainWindow> w = toolwidget::collapsibleDemo();
    // An explicit resize sets Qt's WA_Resized attribute, which makes exec skip adjustSize. Without
    // it the window would open at its size hint instead of 640 x 480.
    w->resize(640, 480);
    return exec(app, *w, "settingsbox");
}

// The frame alone, without the controller: the commands the controller serves stay
// unconnected.
int workspacewidget(int argc, char **argv)
{
    QApplication app(argc, argv);
    gui::Workspacewidget window;
    // exec keeps this pointer, not a copy of the text, for the screenshot timer that fires inside
    // the loop, so the name has to stay valid that long. A string literal does.
    return exec(app, window, "workspacewidget");
}

// No tab is added and no size is set, so exec lets the strip adjust to its own size hint before it
// is placed on the screen.
int sheettabtools(int argc, char **argv)
{
    QApplication app(argc, argv);
    gui::ToolTabwidget strip;
    return exec(app, strip, "sheettabtools");
}

// Nothing saves here: OK prints "accept", Cancel "cancel", and either closes the dialog.
int figuresaver(int argc, char **argv)
{
    QApplication app(argc, argv);
    Figuresave dialog;
    // This must come before exec: with ORVANE_DEMO_PRESS set, the button is clicked in the first
    // turn of the loop, and an answer given before the connection would not be printed. The
    // settings dictionary that comes with the signal is ignored.
    gui::connectGuarded(&dialog, &Figuresave::saveSignal, &dialog,
                        QT_TRANSLATE_NOOP("Barrier", "Figure Save"),
                        [](bool ok, const ValueDict &) {
                            std::puts(ok ? "accept" : "cancel");
                            // Pushes the word out at once, since a smoke test that reads a pipe
                            // would otherwise depend on the buffer being written at exit.
                            std::fflush(stdout);
                        });
    // The handler leaves the exit status alone, so a caller tells OK from Cancel by the printed
    // word.
    return exec(app, dialog, "figuresaver");
}

// Nothing is connected to the dialog here; the run shows it with the values its constructor gives.
int spectraldensitydialog(int argc, char **argv)
{
    QApplication app(argc, argv);
    Spectraldensitydialog dialog;
    return exec(app, dialog, "spectraldensitydialog");
}

} // namespace

// The list is built on the first call and lives until the program ends. The launcher keeps a
// pointer to the entry it found, which stays valid because the vector is const. Names have to be
// unique: the launcher's search does not stop at a match, so of two equal names the later entry
// would run.
const std::vector<Entry> &entries()
{
    // `run` is a plain function pointer, so a lambda used here must capture nothing; what a panel
    // needs is built inside its body. The name is written twice in the panel entries, once for the
    // list and once for the screenshot, and both should agree. The launcher pads names to 22
    // characters, one more than the longest, "spectraldensitydialog".
    static const std::vector<Entry> all = {
        {"orvmodel", "the project item table under its check-all header", itemTableDemo},
        {"orvqtwidget", "the pop-up text box, without a text object", gui::textBoxDemo},
        {"consolepanel", "the console on a kernel of its own", consolepanel::consolePanelDemo},
        {"workspacewidget", "the main-window frame without the controller", workspacewidget},
        {"frametablemodel", "the plain frame model on a 256 x 256 random frame",
         gui::frameModelDemo},
        {"itemsheetmodel", "the check-list example model", gui::itemSheetDemo},
        {"sheettabtools", "an empty tool-tab strip", sheettabtools},
        {"orvtablewidget", "a spreadsheet window over the sheets of test.xlsx here",
         gui::demoStart},
        {"settingsbox", "ten collapsible sections in a dock", settingsbox},
        {"axesprefs", "the flat axes panel (--sample: a 2-D axes)", axesprefs},
        {"axesmarginalprefs", "the marginal axes panel (--sample: a marginal figure)",
         axesmarginalprefs},
        {"figuresaver", "the figure save dialog; prints accept or cancel", figuresaver},
        {"spectraldensitydialog", "the spectral-density options dialog", spectraldensitydialog},
        {"lineprefs", "the line panel",
         [](int c, char **v) { return panel<Linestyler>(c, v, "lineprefs", ValueDict()); }},
        {"linefillprefs", "the line-with-band panel",
         [](int c, char **v) {
             // Its read-back takes the band part from the settings.
             const ValueDict band{{"exist", true},
                                  {"pgparm", ValueDict{{"fc", "#1f77b433"}, {"alpha", 0.2}}}};
             // The line part may stay empty while the band part is filled. The colour's last pair,
             // hex 33, is 51 of 255 or 0.2, the same opacity as "alpha".
             return panel<Linefillstyler>(c, v, "linefillprefs",
                                          ValueDict{{"lineparm", ValueDict{}}, {"fillparm", band}});
         }},
        {"lineyoffsetprefs", "the offset-line panel",
         [](int c, char **v) {
             // The panel type alone is named in the template call; the settings type is deduced
             // from the last argument, here a dictionary.
             return panel<Lineyoffsetstyler>(c, v, "lineyoffsetprefs", ValueDict());
         }},
        {"stemprefs", "the stem panel",
         [](int c, char **v) { return panel<Stemstyler>(c, v, "stemprefs", ValueDict()); }},
        {"errorbarprefs", "the error-bar panel",
         [](int c, char **v) { return panel<Errorbarstyler>(c, v, "errorbarprefs", errorPart()); }},
        {"linexyerrorprefs", "the line with x and y error bars panel",
         [](int c, char **v) {
             // The two error-bar parts sit one level down, under "xerr" and "yerr", each with the
             // same shape that the plain error-bar panel gets directly.
             const ValueDict errors{{"xerr", errorPart()}, {"yerr", errorPart()}};
             // Both keys are passed even though the line part is empty, so that a lookup of either
             // one finds a dictionary.
             return panel<LineXYerrEditer>(
                 c, v, "linexyerrorprefs",
                 ValueDict{{"lineparm", ValueDict{}}, {"errorparm", errors}});
         }},
        {"eventprefs", "the event-raster panel",
         [](int c, char **v) { return panel<EventEditer>(c, v, "eventprefs", ValueDict()); }},
        {"framedhistprefs", "the frame-histogram panel",
         [](int c, char **v) {
             return panel<Framedhiststyler>(c, v, "framedhistprefs", ValueDict());
         }},
        {"histprefs", "the histogram panel",
         [](int c, char **v) { return panel<Histstyler>(c, v, "histprefs", ValueDict()); }},
        {"boxprefs", "the box-plot panel",
         [](int c, char **v) { return panel<Boxstyler>(c, v, "boxprefs", ValueDict()); }},
        {"violinprefs", "the violin panel",
         [](int c, char **v) { return panel<Violinstyler>(c, v, "violinprefs", ValueDict()); }},
        {"polygonprefs", "the outlined polygon panel",
         [](int c, char **v) { return panel<Polygonstyler2>(c, v, "polygonprefs", ValueDict()); }},
        {"histlinefitprefs", "the histogram-with-fit-line panel",
         [](int c, char **v) {
             return panel<Histfitlinestyler>(c, v, "histlinefitprefs", ValueDict());
         }},
        {"sckdeprefs", "the density-scatter panel with a size pair",
         [](int c, char **v) { return panel<SCEditer>(c, v, "sckdeprefs", ValueDict()); }},
        {"sckdeprefs2", "the density-scatter panel",
         [](int c, char **v) { return panel<SCEditer2>(c, v, "sckdeprefs2", ValueDict()); }},
        {"scatterprefs", "the scatter marker panel",
         [](int c, char **v) { return panel<Scatterstyler>(c, v, "scatterprefs", ValueDict()); }},
        {"scatterlabelprefs", "the labelled-scatter panel with three empty groups",
         [](int c, char **v) {
             // This panel takes a list of groups instead of a dictionary, so the settings type is
             // deduced as Value. The outer list has three members and each group is an empty list.
             const Value groups = Value::list({Value::list({}), Value::list({}), Value::list({})});
             return panel<Scatterlabelstyler>(c, v, "scatterlabelprefs", groups);
         }},
        {"scattermarginprefs", "the marginal-scatter panel",
         [](int c, char **v) {
             return panel<Scattermarginstyler>(c, v, "scattermarginprefs", ValueDict());
         }},
        {"contourprefs", "the contour-set panel",
         [](int c, char **v) { return panel<ContourEditer>(c, v, "contourprefs", ValueDict()); }},
        {"hist2dprefs", "the 2-D histogram panel",
         [](int c, char **v) { return panel<Hist2dstyler>(c, v, "hist2dprefs", ValueDict()); }},
        {"pcmprefs", "the colour-mesh panel",
         [](int c, char **v) { return panel<Pcmstyler>(c, v, "pcmprefs", ValueDict()); }},
        {"barprefs", "the bar panel",
         [](int c, char **v) { return panel<Barpatchstyler>(c, v, "barprefs", ValueDict()); }},
        {"ellipseprefs", "the ellipse panel",
         [](int c, char **v) { return panel<Ellipsestyler>(c, v, "ellipseprefs", ValueDict()); }},
        {"pieprefs", "the pie panel",
         [](int c, char **v) { return panel<Piestyler>(c, v, "pieprefs", ValueDict()); }},
    };
    // Returned by reference, so repeated calls, as when the launcher first searches and then lists
    // the names, see the same entries.
    return all;
}

} // namespace orvane::demo
