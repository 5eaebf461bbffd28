// The marginal axes settings panel on its own: without settings, or with `--sample` showing
// a small marginal figure (main axes, top and right marginal axes); applying prints the list.
#include "apps/visualization/figureeditwidget/artistsetter/axesmarginalprefs.h"
#include "demo/demo.h"
#include "widget/basewidget/asker.h"

#include <QApplication>

#include <cstdio>

using orvane::Value;
using orvane::ValueDict;

namespace {

// The keys of one axis of a settings dictionary, for axis letter `a`.
ValueDict axisSample(char a, bool minor)
{
    // A one-letter string, because adding a char to a literal would move a pointer instead of
    // joining text. With 'x' the keys come out as "xlabel", "pad_xl" and "direction_majorxt".
    const std::string x(1, a);
    ValueDict d{{x + "label", a == 'x' ? "dwell time (s)" : "current (A)"},
                {"pad_" + x + "l", 4.0},
                {"fontname_" + x + "l", "DejaVu Sans"},
                {"fontstyle_" + x + "l", "normal"},
                {"fontweight_" + x + "l", "normal"},
                {"fontsize_" + x + "l", 10.0},
                {"fontcolor_" + x + "l", "#000000ff"},
                {x + "lim", a == 'x' ? Value::tuple({0.0, 2.5}) : Value::tuple({1e-05, 2.5e-05})},
                {x + "axisPos", a == 'x' ? "bottom" : "left"},
                {"direction_major" + x + "t", "out"},
                {"length_major" + x + "t", 3.5},
                {"width_major" + x + "t", 0.8},
                {"color_major" + x + "t", "#000000ff"},
                {"pad_major" + x + "t", 3.5},
                {x + "locator", "MaxNLocator"},
                {x + "lctvalue", ValueDict{{"nbins", 5}}}};
    // The minor locator keys are optional: sample() asks for them for the main axes and leaves
    // them out of the two marginal ones.
    if (minor) {
        d.set(x + "mlocator", "AutoLocator");
        d.set(x + "mlctvalue", ValueDict{});
    }
    // None of these keys is set above, so the merge adds entries and overwrites nothing.
    // ScalarFormatter goes with an empty argument dictionary, EngFormatter with its unit.
    d.update(ValueDict{{x + "fmt", a == 'x' ? "ScalarFormatter" : "EngFormatter"},
                       {x + "fmtvalue", a == 'x' ? ValueDict{} : ValueDict{{"unit", "A"}}},
                       {"fontname_" + x + "tl", "DejaVu Sans"},
                       {"fontstyle_" + x + "tl", "normal"},
                       {"fontweight_" + x + "tl", "normal"},
                       {"fontsize_" + x + "tl", 10.0},
                       {"color_" + x + "tl", "#000000ff"},
                       {x + "tl_deg", 0}});
    return d;
}

// Builds the part of an axes dictionary that does not depend on an axis letter. Face colour, grid,
// and the width and colour of the four sides are common to both kinds; visibility and position of
// the sides go to marginal axes, the legend keys to the main axes.
ValueDict frame(bool marginal)
{
    ValueDict d{{"axfc", "#ffffffff"}};
    for (const char *s : {"left", "bottom", "right", "top"}) {
        const std::string n = s;
        d.set(n + "width", 0.8);
        d.set(n + "color", "#000000ff");
        if (marginal) {
            d.set(n + "Vis", n == "left" || n == "bottom");
            d.set(n + "loc", Value::tuple({"outward", 0.0}));
        }
    }
    if (!marginal)
        d.update(ValueDict{{"lengedShow", false},
                           {"lengedloc", 0},
                           {"lgframeon", true},
                           {"fontname_lg", "DejaVu Sans"},
                           {"fontstyle_lg", "normal"},
                           {"fontweight_lg", "normal"},
                           {"fontsize_lg", 10.0},
                           {"lgcolor", "#000000ff"},
                           {"lgncol", 1}});
    d.update(
        ValueDict{{"gridshow", false}, {"gridlw", 0.8}, {"gridls", "-"}, {"gridlc", "#b0b0b0ff"}});
    return d;
}

// The list order is main, top, right. The main dictionary takes the keys of both axes, the top one
// those of y and the right one those of x. Each axis key contains its letter, so merging x and y
// loses nothing.
Value sample()
{
    ValueDict main = frame(false);
    main.update(axisSample('x', true));
    main.update(axisSample('y', true));
    ValueDict top = frame(true);
    top.update(axisSample('y', false));
    ValueDict right = frame(true);
    right.update(axisSample('x', false));
    return Value::list({Value(main), Value(top), Value(right)});
}

} // namespace

// With `--sample` the form is filled before the window appears, and a false result from guarded
// ends the run with 1. Otherwise the event loop's status is returned.
int orvane::demo::axesmarginalprefs(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool withSample = app.arguments().contains(QStringLiteral("--sample"));
    using orvane::visualization::axesmarginalprefs::AxesmarginalEdit;
    AxesmarginalEdit panel(withSample ? sample() : Value());
    if (withSample &&
        !orvane::gui::guarded(&panel, QT_TRANSLATE_NOOP("Barrier", "Marginal axes settings"),
                              [&] { panel.writesetting(); }))
        return 1;
    // Connected after the fill, so anything the panel emits while writesetting runs is not
    // printed.
    orvane::gui::connectGuarded(&panel, &AxesmarginalEdit::applyall, &panel,
                                QT_TRANSLATE_NOOP("Barrier", "Apply to all axes"),
                                [](const Value &settings) {
                                    std::printf("%s\n", settings.repr().c_str());
                                    // The loop goes on after printing and a piped stdout is
                                    // block-buffered, so without the flush a reading program might
                                    // not see the line until exit.
                                    std::fflush(stdout);
                                });
    return exec(app, panel, "axesmarginalprefs");
}
