// The flat axes settings panel on its own: without settings, as the module starts it, or with
// `--sample` showing a small 2-D axes dictionary; "Apply to all axes" prints what it emits.
#include "apps/visualization/figureeditwidget/artistsetter/axesprefs.h"
#include "demo/demo.h"
#include "widget/basewidget/asker.h"

#include <QApplication>

#include <cstdio>

using orvane::Value;
using orvane::ValueDict;

namespace {

// Builds the keys of one axis, minor locator included. Each key contains the letter, so sample()
// can merge the x and y results into one level without a collision. Any letter other than 'x'
// takes the second value of each choice.
ValueDict axisSample(char a)
{
    const std::string x(1, a);
    // In "{x:.2f}" the x is the field name StrMethodFormatter uses for the tick value, not the
    // axis letter; a y axis would need the same text. A tick at 2.5 then reads "2.50".
    return ValueDict{
        {x + "label", a == 'x' ? "time (s)" : "current (A)"},
        {"pad_" + x + "l", 4.0},
        {"fontname_" + x + "l", "DejaVu Sans"},
        {"fontstyle_" + x + "l", "normal"},
        {"fontweight_" + x + "l", "normal"},
        {"fontsize_" + x + "l", 10.0},
        {"fontcolor_" + x + "l", "#000000ff"},
        {x + "lim", a == 'x' ? Value::list({0.0, 2.5}) : Value::list({1e-05, 2.5})},
        {x + "axisPos", a == 'x' ? "bottom" : "top"},
        {"direction_major" + x + "t", "out"},
        {"length_major" + x + "t", 3.5},
        {"width_major" + x + "t", 0.8},
        {"color_major" + x + "t", "#000000ff"},
        {"pad_major" + x + "t", 3.5},
        {x + "locator", "MaxNLocator"},
        {x + "lctvalue", ValueDict{{"nbins", 7}}},
        {x + "mlocator", "MaxNLocator"},
        {x + "mlctvalue", ValueDict{{"nbins", 5}}},
        {x + "fmt", a == 'x' ? "StrMethodFormatter" : "EngFormatter"},
        {x + "fmtvalue", a == 'x' ? ValueDict{{"fmt", "{x:.2f}"}} : ValueDict{{"unit", "A"}}},
        {"fontname_" + x + "tl", "DejaVu Sans"},
        {"fontstyle_" + x + "tl", "normal"},
        {"fontweight_" + x + "tl", "normal"},
        {"fontsize_" + x + "tl", 10.0},
        {"color_" + x + "tl", "#000000ff"},
        {x + "tl_deg", 0}};
}

// Title, face colour, aspect, sides, legend, grid and both axes all lie in one flat dictionary, so
// a key added here must not repeat one that axisSample makes.
ValueDict sample()
{
    ValueDict d{
        {"title", "Event trace"},  {"fontname_tl", "DejaVu Sans"}, {"fontstyle_tl", "normal"},
        {"fontweight_tl", "bold"}, {"fontsize_tl", 12.0},          {"titleColor", "#000000ff"},
        {"axfc", "#ffffffff"},     {"aspecttype", "auto"},         {"aspectvalue", 1.0}};
    for (const char *s : {"left", "bottom", "right", "top"}) {
        // Copied into a std::string because two char pointers cannot be added. Four sides with
        // four keys each give 16 entries, from "leftVis" to "topcolor".
        const std::string n = s;
        d.set(n + "Vis", n == "left" || n == "bottom");
        d.set(n + "loc", Value::list({"outward", 0.0}));
        d.set(n + "width", 0.8);
        d.set(n + "color", "#000000ff");
    }
    d.update(ValueDict{{"lengedShow", true},
                       {"lengedloc", 0},
                       {"lgframeon", true},
                       {"fontname_lg", "DejaVu Sans"},
                       {"fontstyle_lg", "normal"},
                       {"fontweight_lg", "normal"},
                       {"fontsize_lg", 10.0},
                       {"lgcolor", "#000000ff"},
                       {"lgncol", 1},
                       {"gridshow", false},
                       {"gridlw", 0.8},
                       {"gridls", "-"},
                       {"gridlc", "#b0b0b0ff"}});
    d.update(axisSample('x'));
    d.update(axisSample('y'));
    return d;
}

} // namespace

// The application is made first, since Qt needs it before any widget. A sample that cannot be
// written into the form ends the run with 1, before the window is shown.
int orvane::demo::axesprefs(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool withSample = app.arguments().contains(QStringLiteral("--sample"));
    // Both branches have to be a Value, hence the wrapping of the dictionary; the default Value
    // stands for no settings.
    orvane::visualization::axesprefs::AxesEdit panel(withSample ? Value(sample()) : Value());
    if (withSample && !orvane::gui::guarded(&panel, QT_TRANSLATE_NOOP("Barrier", "Axes settings"),
                                            [&] { panel.writesetting(); }))
        return 1;
    orvane::gui::connectGuarded(&panel, &orvane::visualization::axesprefs::AxesEdit::applyall,
                                &panel, QT_TRANSLATE_NOOP("Barrier", "Apply to all axes"),
                                [](const ValueDict &settings) {
                                    // The signal delivers a dictionary, which is wrapped in a
                                    // Value to get the printable text of the whole. The flush
                                    // below lets a piped reader see it while the loop still runs.
                                    std::printf("%s\n", Value(settings).repr().c_str());
                                    std::fflush(stdout);
                                });
    // The name also forms the screenshot's file name, here demo_axesprefs.png.
    return exec(app, panel, "axesprefs");
}
