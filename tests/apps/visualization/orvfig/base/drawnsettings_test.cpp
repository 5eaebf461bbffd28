// What the figure settings store applies is drawn: each face, axis and canvas key changed
// alone changes the rendered figure (or its row says why matplotlib draws nothing for it),
// reads back as applied, and an unchanged dictionary applied again changes no pixel. Places
// that matplotlib gives as numbers are compared with tools/oracles/figure_drawnplaces.py.

#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/base/figurefile.h"
#include "apps/visualization/orvfig/base/figurestore.h"
#include "apps/visualization/orvfig/base/tickerparm.h"
#include "lib/plot/axes3d.h"
#include "lib/plot/export.h"
#include "lib/value/json.h"

#include "support/testsupport.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <map>

#include <nlohmann/json.hpp>

using namespace orvane;
using namespace orvane::visualization;

namespace {

Value cell(int r, int c)
{
    return Value(ValueDict{{"row", Value::tuple({r, r})}, {"col", Value::tuple({c, c})}});
}

// A 1x2 grid as the figure windows make it (laid out at each draw), "ax0" with a labelled
// line, titles, axis labels, a legend, and the three figure texts; every part read once.
struct Sample {
    plot::Figure figure{12 / 2.54, 9 / 2.54, 100};
    Figurestore store{&figure};

    Sample()
    {
        figure.set_layout_engine("tight");
        store.gs = figure.add_gridspec(1, 2);
        for (int c = 0; c < 2; ++c) {
            const std::string name = "ax" + std::to_string(c);
            plot::Axes *ax = figure.add_subplot(store.gs->cell(0, c));
            store.addaxs(ax, name, {}, cell(0, c));
            auto data = std::make_shared<XYData>(XYData{{0, 1, 2, 3}, {1.0, 0.2, 0.6, 0.9}});
            auto w = std::make_shared<OrvLine2d>("line0", data, ax, NamePair{"time", "trace"});
            w->create();
            store.addartist(name, w->name, w);
            ax->set_title("Blockades");
            ax->set_xlabel("time");
            ax->set_ylabel("current");
            ax->legend();
        }
        figure.suptitle("Run 1");
        figure.supxlabel("all times");
        figure.supylabel("all currents");
        for (const std::string name : {"ax0", "ax1"})
            store.get_axparm(name);
        store.getfigureparm();
    }

    QImage render()
    {
        figure.execute_layout();
        return plot::renderFigure(figure, figure.get_dpi());
    }
    ValueDict part(const std::string &name) const
    {
        return store.parm.at("axesparm").dict().at("ax0").dict().at(name).dict();
    }
    // Applies `changes` to one part of ax0 ("faceparm", "xaxisparm", "yaxisparm") or to the
    // canvas ("figprops") through the store's setters.
    void apply(const std::string &name, const ValueDict &changes)
    {
        if (name == "figprops") {
            ValueDict p = store.parm.at("figprops").deepCopy().dict();
            for (const auto &[k, v] : changes)
                p.set(k, v);
            store.setFigprops(p);
            return;
        }
        ValueDict entry = store.parm.at("axesparm").dict().at("ax0").deepCopy().dict();
        ValueDict &d = entry.at(name).dict();
        for (const auto &[k, v] : changes)
            d.set(k, v);
        store.axsetter(entry, "ax0");
    }
    ValueDict readBack(const std::string &name)
    {
        if (name == "figprops")
            return store.getfigureparm();
        return store.get_axparm("ax0").at(name).dict();
    }
};

long changedPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return long(a.width()) * a.height();
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    long n = 0;
    for (int r = 0; r < x.height(); ++r) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(r));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(r));
        for (int c = 0; c < x.width(); ++c)
            n += p[c] != q[c];
    }
    return n;
}

ValueDict dictOf(const char *json)
{
    return fromJson(json).dict();
}

bool sameJson(const nlohmann::json &a, const nlohmann::json &b)
{
    if (a.is_number() && b.is_number())
        return std::abs(a.get<double>() - b.get<double>()) <=
               1e-12 * std::max(1.0, std::abs(a.get<double>()));
    if (a.type() != b.type() || a.size() != b.size())
        return false;
    if (a.is_array()) {
        for (size_t i = 0; i < a.size(); ++i)
            if (!sameJson(a[i], b[i]))
                return false;
        return true;
    }
    if (a.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !sameJson(it.value(), b[it.key()]))
                return false;
        return true;
    }
    return a == b;
}

// Equal as the settings' JSON: a tuple as its list, 20 as 20.0, numbers to rounding.
bool sameSetting(const Value &a, const Value &b)
{
    return sameJson(nlohmann::json::parse(toJson(a)), nlohmann::json::parse(toJson(b)));
}

// Rows whose ink is darker than grey in column `col`.
std::vector<int> darkRows(const QImage &img, int col)
{
    std::vector<int> rows;
    for (int r = 0; r < img.height(); ++r)
        if (qGray(img.pixel(col, r)) < 100)
            rows.push_back(r);
    return rows;
}

} // namespace

class DrawnSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void keyIsDrawn_data();
    void keyIsDrawn();
    void unchangedApplyChangesNoPixel_data();
    void unchangedApplyChangesNoPixel();
    void placesFollowMatplotlib();
    void reopenedFigureDrawsTheSame();
    void lockedLocatorSwitchesToAuto();
    void everyOfferedTickerIsAccepted();
    void gridWithoutMajorTicksReadsDefaults();
    void symmetricalLogLocatorIsBuiltFromItsParameters();
    void threeDLabelFontsAndPadsAreDrawn_data();
    void threeDLabelFontsAndPadsAreDrawn();
};

void DrawnSettingsTest::keyIsDrawn_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("given");    // applied before the first render (JSON)
    QTest::addColumn<QString>("changes");  // applied before the second (JSON)
    QTest::addColumn<QString>("readBack"); // what the keys read back, when not as applied
    QTest::addColumn<QString>("unchangedBecause");

    auto row = [](const char *name, const char *part, const char *changes, const char *given = "{}",
                  const char *readBack = "", const char *unchangedBecause = "") {
        QTest::newRow(name) << part << given << changes << readBack << unchangedBecause;
    };
    // Axes face.
    row("title family", "faceparm", R"({"fontname_tl": "DejaVu Serif"})");
    row("title generic family", "faceparm", R"({"fontname_tl": "monospace"})");
    row("title style", "faceparm", R"({"fontstyle_tl": "italic"})");
    row("title weight", "faceparm", R"({"fontweight_tl": "bold"})");
    row("title numeric weight", "faceparm", R"({"fontweight_tl": 200})");
    row("title missing family", "faceparm", R"({"fontname_tl": "Times New Roman"})", "{}", "",
        "matplotlib falls back to DejaVu Sans for a family no font carries");
    row("legend family", "faceparm", R"({"fontname_lg": "DejaVu Serif"})");
    row("legend style", "faceparm", R"({"fontstyle_lg": "oblique"})");
    row("legend weight", "faceparm", R"({"fontweight_lg": "bold"})");
    row("legend colour", "faceparm", R"({"lgcolor": "red"})");
    row("spine outward", "faceparm", R"({"bottomloc": ["outward", 20]})", "{}",
        R"({"bottomloc": ["outward", 20.0]})");
    row("spine axes", "faceparm", R"({"leftloc": ["axes", 0.5]})");
    row("spine data", "faceparm", R"({"bottomloc": ["data", 0.5]})");
    row("spine center", "faceparm", R"({"toploc": "center"})", "{}",
        R"({"toploc": ["axes", 0.5]})");
    row("right spine outward", "faceparm", R"({"rightloc": ["outward", 10]})", "{}",
        R"({"rightloc": ["outward", 10.0]})");
    row("aspect value", "faceparm", R"({"aspectvalue": 2.0})", R"({"aspecttype": "customed"})");
    row("aspect value unused", "faceparm", R"({"aspectvalue": 3})", "{}", R"({"aspectvalue": 1})",
        "read only with \"customed\"");
    // x axis.
    row("x label family", "xaxisparm", R"({"fontname_xl": "DejaVu Serif"})");
    row("x label style", "xaxisparm", R"({"fontstyle_xl": "italic"})");
    row("x label weight", "xaxisparm", R"({"fontweight_xl": "bold"})");
    row("x label pad", "xaxisparm", R"({"pad_xl": 20.0})");
    row("x label left", "xaxisparm", R"({"xlabelloc": "left"})");
    row("x label right", "xaxisparm", R"({"xlabelloc": "right"})");
    row("x tick family", "xaxisparm", R"({"fontname_xtl": "DejaVu Serif"})");
    row("x tick style", "xaxisparm", R"({"fontstyle_xtl": "italic"})");
    row("x tick weight", "xaxisparm", R"({"fontweight_xtl": "bold"})");
    row("x ticks top", "xaxisparm", R"({"xaxisPos": "top"})");
    row("x ticks both", "xaxisparm", R"({"xaxisPos": "both"})");
    row("x ticks none", "xaxisparm", R"({"xaxisPos": "none"})");
    row("x minor locator", "xaxisparm",
        R"({"xmlocator": "MaxNLocator", "xmlctvalue": {"nbins": 40}})");
    row("x minor linear", "xaxisparm",
        R"({"xmlocator": "LinearLocator", "xmlctvalue": {"numticks": 9}})");
    row("x minor auto", "xaxisparm", R"({"xmlocator": "AutoLocator"})", "{}", "",
        "its ticks fall on the major ticks, which matplotlib draws instead");
    row("x minor direction", "xaxisparm", R"({"direction_minorxt": "in"})",
        R"({"xmlocator": "MaxNLocator", "xmlctvalue": {"nbins": 40}})");
    row("x minor colour", "xaxisparm", R"({"color_minorxt": "#ff0000ff"})",
        R"({"xmlocator": "MaxNLocator", "xmlctvalue": {"nbins": 40}})");
    row("x minor direction alone", "xaxisparm", R"({"direction_minorxt": "in"})", "{}", "",
        "no minor ticks are drawn");
    row("x prefix", "xaxisparm", R"({"prefix_xtl": "~"})",
        R"({"xfmt": "FuncFormatter", "xfmtvalue": {"func": "Scale Factor",
            "parm": {"scalfactor": 2}}})",
        R"({"xfmtvalue": {"func": null}})");
    row("x suffix", "xaxisparm", R"({"suffix_xtl": "s"})",
        R"({"xfmt": "FuncFormatter", "xfmtvalue": {"func": "Scale Factor",
            "parm": {"scalfactor": 2}}})",
        R"({"xfmtvalue": {"func": null}})");
    row("x prefix plain", "xaxisparm", R"({"prefix_xtl": "~"})", "{}", "",
        "only the Scale Factor labels carry a prefix");
    row("x symlog", "xaxisparm",
        R"({"xlocator": "SymmetricalLogLocator",
            "xlctvalue": {"base": 10, "linthresh": 0.5, "numticks": 15}})",
        "{}", R"({"xlctvalue": {"base": 10.0, "linthresh": 0.5, "numticks": 15}})");
    // y axis.
    row("y label weight", "yaxisparm", R"({"fontweight_yl": "bold"})");
    row("y label pad", "yaxisparm", R"({"pad_yl": 15.0})");
    row("y label top", "yaxisparm", R"({"ylabelloc": "top"})");
    row("y tick style", "yaxisparm", R"({"fontstyle_ytl": "italic"})");
    row("y ticks right", "yaxisparm", R"({"yaxisPos": "right"})");
    // Canvas.
    row("suptitle colour", "figprops",
        R"({"suptitle": {"label": "Run 1", "font": {"family": "DejaVu Sans", "style": "normal",
            "weight": "normal", "size": 12.0}, "ha": "center", "va": "top",
            "pos": [0.5, 0.98], "color": "#ff0000ff"}})");
    row("suptitle font", "figprops",
        R"({"suptitle": {"label": "Run 1", "font": {"family": "DejaVu Serif", "style": "italic",
            "weight": "bold", "size": 20.0}, "ha": "center", "va": "top",
            "pos": [0.5, 0.98], "color": "#000000ff"}})");
    row("suptitle place", "figprops",
        R"({"suptitle": {"label": "Run 1", "font": {"family": "DejaVu Sans", "style": "normal",
            "weight": "normal", "size": 12.0}, "ha": "left", "va": "top",
            "pos": [0.1, 0.9], "color": "#000000ff"}})");
    row("supxlabel", "figprops",
        R"({"supxlabel": {"label": "all the times", "font": {"family": "DejaVu Sans",
            "style": "normal", "weight": "bold", "size": 12.0}, "ha": "center",
            "va": "bottom", "pos": [0.5, 0.01], "color": "#0000ffff"}})");
    row("supylabel", "figprops",
        R"({"supylabel": {"label": "all the currents", "font": {"family": "DejaVu Sans",
            "style": "normal", "weight": "normal", "size": 14.0}, "ha": "left",
            "va": "center", "pos": [0.02, 0.5], "color": "#008000ff"}})");
    row("margins", "figprops", R"({"autolayout": false, "left": 0.2})");
}

void DrawnSettingsTest::keyIsDrawn()
{
    QFETCH(QString, part);
    QFETCH(QString, given);
    QFETCH(QString, changes);
    QFETCH(QString, readBack);
    QFETCH(QString, unchangedBecause);
    const std::string name = part.toStdString();
    Sample s;
    s.apply(name, dictOf(given.toUtf8().constData()));
    const QImage before = s.render();
    const ValueDict applied = dictOf(changes.toUtf8().constData());
    s.apply(name, applied);
    const long changed = changedPixels(before, s.render());
    if (unchangedBecause.isEmpty())
        QVERIFY2(changed > 0, "nothing drawn changed");
    else
        QCOMPARE(changed, 0L);

    ValueDict expected = applied;
    if (!readBack.isEmpty())
        for (const auto &[k, v] : dictOf(readBack.toUtf8().constData()))
            expected.set(k, v);
    const ValueDict read = s.readBack(name);
    for (const auto &[k, v] : expected)
        QVERIFY2(sameSetting(read.at(k), v), (k + " reads " + read.at(k).repr()).c_str());
}

void DrawnSettingsTest::unchangedApplyChangesNoPixel_data()
{
    QTest::addColumn<QString>("part");
    for (const char *p : {"faceparm", "xaxisparm", "yaxisparm", "figprops"})
        QTest::newRow(p) << p;
}

void DrawnSettingsTest::unchangedApplyChangesNoPixel()
{
    QFETCH(QString, part);
    const std::string name = part.toStdString();
    Sample s;
    // Changed once, so the dictionaries hold more than the defaults.
    s.apply("faceparm", dictOf(R"({"fontweight_tl": "bold", "bottomloc": ["outward", 10]})"));
    s.apply("xaxisparm", dictOf(R"({"pad_xl": 10.0, "xmlocator": "MaxNLocator",
                                     "xmlctvalue": {"nbins": 30}})"));
    s.apply("yaxisparm", dictOf(R"({"yaxisPos": "right"})"));
    const QImage before = s.render();
    const ValueDict d = s.readBack(name);
    if (name == "figprops")
        s.store.setFigprops(d);
    else if (name == "faceparm")
        s.store.setaxfaceparm("ax0", d);
    else if (name == "xaxisparm")
        s.store.setxaxisparm("ax0", d);
    else
        s.store.setyaxisparm("ax0", d);
    QCOMPARE(changedPixels(before, s.render()), 0L);
    QVERIFY2(sameSetting(Value(s.readBack(name)), Value(d)),
             (Value(s.readBack(name)).repr() + "\n" + Value(d).repr()).c_str());
}

// The spine's row and the label's move against matplotlib's, on a figure laid out as the
// oracle's (fixed margins).
void DrawnSettingsTest::placesFollowMatplotlib()
{
    const nlohmann::json &oracle =
        nlohmann::json::parse(test::readFile(test::dataPath("figure/drawnplaces.json")));
    auto figureWith = [](const ValueDict &face, const ValueDict &xaxis) {
        auto fig = std::make_unique<plot::Figure>(4, 3, 100);
        fig->subplots_adjust(0.2, 0.25, 0.9, 0.85);
        plot::Axes *ax = fig->add_subplot();
        ax->plot({0, 1, 2}, {1, 0, 1});
        ax->set_ylim(0, 1);
        ax->set_xlabel("time");
        Figurestore store(fig.get());
        store.addaxs(ax, "ax0");
        ValueDict f = store.get_axfaceparm("ax0"), x = store.get_xaxisparm("ax0");
        f.update(face);
        x.update(xaxis);
        store.setaxfaceparm("ax0", f);
        store.setxaxisparm("ax0", x);
        return plot::renderFigure(*fig, 100).convertToFormat(QImage::Format_RGB32);
    };
    // Column 0.3 of the way along the axes: clear of ticks and of the line's corners.
    const int col = int(0.2 * 400 + 0.3 * 0.7 * 400);
    const std::pair<const char *, Value> spines[] = {{"default", Value::tuple({"outward", 0.0})},
                                                     {"outward20", Value::tuple({"outward", 20.0})},
                                                     {"axes05", Value::tuple({"axes", 0.5})},
                                                     {"data05", Value::tuple({"data", 0.5})}};
    for (const auto &[key, pos] : spines) {
        const QImage img = figureWith(ValueDict{{"bottomloc", pos}, {"topVis", false}}, {});
        const std::vector<int> rows = darkRows(img, col);
        const double want = oracle["spine"][key].get<double>();
        // The spine's line, 0.8 points wide, covers the row matplotlib's path lies on.
        QVERIFY2(std::any_of(rows.begin(), rows.end(),
                             [&](int r) { return std::abs(r + 0.5 - want) <= 1.5; }),
                 key);
    }
    // The label moves down by the pad's difference (its lowest ink, below the tick labels).
    auto labelBottom = [&](double pad) {
        const QImage img = figureWith({}, ValueDict{{"pad_xl", pad}});
        const int mid = int(0.2 * 400 + 0.5 * 0.7 * 400);
        for (int r = img.height() - 1; r > 236; --r)
            for (int c = mid - 20; c < mid + 20; ++c)
                if (qGray(img.pixel(c, r)) < 128)
                    return r;
        return -1;
    };
    const double want =
        oracle["labeltop"]["20"].get<double>() - oracle["labeltop"]["4"].get<double>();
    const int moved = labelBottom(20) - labelBottom(4);
    QVERIFY2(std::abs(moved - want) <= 1.5, std::to_string(moved).c_str());
}

// A figure whose settings were changed is saved and reopened: the same pixels.
void DrawnSettingsTest::reopenedFigureDrawsTheSame()
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("drawn.orvfig").toStdString();
    Sample s;
    s.apply("faceparm", dictOf(R"({"fontweight_tl": "bold", "fontname_lg": "DejaVu Serif",
                                    "lgcolor": "#ff0000ff", "bottomloc": ["outward", 15]})"));
    s.apply("xaxisparm", dictOf(R"({"pad_xl": 12.0, "xlabelloc": "right",
                                     "fontstyle_xtl": "italic"})"));
    s.apply("figprops", dictOf(R"({"suptitle": {"label": "Run 2", "font": {"family": "DejaVu Serif",
                "style": "normal", "weight": "bold", "size": 16.0}, "ha": "left", "va": "top",
                "pos": [0.05, 0.97], "color": "#aa0000ff"}})"));
    const QImage before = s.render();
    writeOrvfig(path, "1.0", "Figure 1", [&](h5::HDFStore &hf, h5::Group &g) {
        getsavefigIO(hf, g, s.store, "Line", Value(ValueDict{{"itemname", "f1"}}));
    });
    h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
    plot::Figure figure(12 / 2.54, 9 / 2.54, 100);
    figure.set_layout_engine("tight");
    Figurestore back(&figure);
    StoreHost host(back);
    loadfig(hf, figureGroups(hf).at(0).second, host);
    figure.execute_layout();
    QCOMPARE(changedPixels(before, plot::renderFigure(figure, 100)), 0L);
}

// A fixed-tick axis switched to AutoLocator with the fixed locator's parameters still in
// the dictionary: AutoLocator takes none of them.
void DrawnSettingsTest::lockedLocatorSwitchesToAuto()
{
    Sample s;
    plot::Axes *ax = s.store.axs.at("ax0").ax;
    ax->xaxis.majorLocator = std::make_unique<plot::FixedLocator>(std::vector<double>{0, 1, 2});
    ValueDict x = s.store.get_xaxisparm("ax0");
    QCOMPARE(x.at("xlocator"), Value("FixedLocator"));
    x.set("xlocator", "AutoLocator");
    s.store.setxaxisparm("ax0", x);
    QCOMPARE(ax->xaxis.majorLocator->name(), std::string("AutoLocator"));
    QCOMPARE(s.store.get_xaxisparm("ax0").at("xlctvalue"), Value(ValueDict{}));
}

// Every locator and formatter name the axis panels offer (they list the plot layer's names),
// with the parameters the axes editor writes for it, is accepted as major and as minor
// locator and as formatter.
void DrawnSettingsTest::everyOfferedTickerIsAccepted()
{
    const std::map<std::string, const char *> locatorParams{
        {"LinearLocator", R"({"numticks": 5})"},
        {"MultipleLocator", R"({"base": 0.5})"},
        {"MaxNLocator", R"({"nbins": 5, "integer": false})"},
        {"LogLocator", R"({"numticks": 5, "base": 10})"},
        {"SymmetricalLogLocator", R"({"numticks": 15, "base": 10, "linthresh": 1.0})"},
        {"FixedLocator", R"({"nbins": null})"}};
    const std::map<std::string, const char *> minorParams{{"LinearLocator", R"({"numticks": 5})"},
                                                          {"MaxNLocator", R"({"nbins": 5})"}};
    const std::map<std::string, const char *> formatterParams{
        {"StrMethodFormatter", R"({"fmt": "{x:.1f}"})"},
        {"EngFormatter", R"({"unit": "A", "sep": " "})"},
        {"PercentFormatter", R"({"xmax": 100, "decimals": 1})"},
        {"LogFormatterSciNotation", R"({"base": 10})"},
        {"LogFormatterMathtext", R"({"base": 10})"},
        {"LogFormatterExponent", R"({"base": 10})"},
        {"FuncFormatter", R"({"func": "Scale Factor", "parm": {"scalfactor": 2.0}})"}};
    auto params = [](const std::map<std::string, const char *> &m, const std::string &name) {
        const auto it = m.find(name);
        return it == m.end() ? ValueDict{} : dictOf(it->second);
    };
    for (const std::string &name : Figurestore::orvlocator()) {
        Sample s;
        ValueDict x = s.store.get_xaxisparm("ax0");
        x.set("xlocator", name);
        x.set("xlctvalue", params(locatorParams, name));
        if (name == "FixedLocator")
            x.set("xticks", dictOf(R"({"ticks": [0, 1, 2], "labels": ["a", "b", "c"]})"));
        x.set("xmlocator", name);
        x.set("xmlctvalue", params(minorParams, name));
        try {
            s.store.setxaxisparm("ax0", x);
        } catch (const std::exception &e) {
            // A fixed minor locator needs its ticks, which the editor does not record.
            if (name != "FixedLocator")
                QFAIL((name + ": " + e.what()).c_str());
            x.set("xmlocator", "NullLocator");
            s.store.setxaxisparm("ax0", x);
        }
        s.render();
    }
    for (const std::string &name : Figurestore::orvformatter()) {
        Sample s;
        ValueDict x = s.store.get_xaxisparm("ax0");
        x.set("xfmt", name);
        x.set("xfmtvalue", params(formatterParams, name));
        try {
            s.store.setxaxisparm("ax0", x);
        } catch (const std::exception &e) {
            QFAIL((name + ": " + e.what()).c_str());
        }
        s.render();
    }
}

// With no major ticks there are no grid lines to read: the grid reads its defaults.
void DrawnSettingsTest::gridWithoutMajorTicksReadsDefaults()
{
    Sample s;
    s.apply("faceparm", dictOf(R"({"gridshow": true, "gridlw": 2.0, "gridls": "-",
                                    "gridlc": "#ff0000ff"})"));
    s.store.axs.at("ax0").ax->xaxis.majorLocator = std::make_unique<plot::NullLocator>();
    const ValueDict f = s.store.get_axfaceparm("ax0");
    QCOMPARE(f.at("gridshow"), Value(false));
    QCOMPARE(f.at("gridlw"), Value(1));
    QCOMPARE(f.at("gridls"), Value("--"));
    QCOMPARE(f.at("gridlc"), Value("grey"));
}

// The colour-bar and axis settings name it with the parameters they read from it.
void DrawnSettingsTest::symmetricalLogLocatorIsBuiltFromItsParameters()
{
    const ValueDict kw = dictOf(R"({"base": 10, "linthresh": 0.5, "numticks": 9})");
    const std::unique_ptr<plot::Locator> loc = makeLocator("SymmetricalLogLocator", kw);
    const auto &sl = dynamic_cast<const plot::SymmetricalLogLocator &>(*loc);
    QCOMPARE(sl.linthresh(), 0.5);
    QCOMPARE(sl.numticks(), 9);
    QCOMPARE(Value(locatorParams(*loc)), Value(dictOf(R"({"base": 10.0, "linthresh": 0.5,
                                                          "numticks": 9})")));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             makeLocator("SymmetricalLogLocator", dictOf(R"({"base": 10})")));
}

void DrawnSettingsTest::threeDLabelFontsAndPadsAreDrawn_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("changes");
    QTest::newRow("z label weight") << "zaxisparm"
                                    << R"({"fontweight_zl": "bold"})";
    QTest::newRow("z label family") << "zaxisparm"
                                    << R"({"fontname_zl": "DejaVu Serif"})";
    QTest::newRow("z label pad") << "zaxisparm"
                                 << R"({"pad_zl": 20.0})";
    QTest::newRow("x tick style") << "xaxisparm"
                                  << R"({"fontstyle_xtl": "italic"})";
    QTest::newRow("y tick weight") << "yaxisparm"
                                   << R"({"fontweight_ytl": "bold"})";
}

void DrawnSettingsTest::threeDLabelFontsAndPadsAreDrawn()
{
    QFETCH(QString, part);
    QFETCH(QString, changes);
    plot::Figure figure(4, 3, 100);
    Figurestore store(&figure);
    plot::Axes *ax = figure.add_subplot(1, 1, 1, "3d");
    store.addaxs(ax, "ax0", "3d");
    dynamic_cast<plot::Axes3D &>(*ax).plot({1, 2, 3}, {4, 5, 6}, {0.5, 2.5, 1.0});
    ax->set_xlabel("x");
    ax->set_ylabel("y");
    dynamic_cast<plot::Axes3D &>(*ax).set_zlabel("height");
    const ValueDict entry = store.get_axparm("ax0", false, true, true, true, true);
    const QImage before = plot::renderFigure(figure, 100);
    ValueDict d = entry.at(part.toStdString()).dict();
    for (const auto &[k, v] : dictOf(changes.toUtf8().constData()))
        d.set(k, v);
    if (part == "zaxisparm")
        store.setzaxisparm("ax0", d);
    else if (part == "xaxisparm")
        store.setxaxisparm("ax0", d);
    else
        store.setyaxisparm("ax0", d);
    QVERIFY(changedPixels(before, plot::renderFigure(figure, 100)) > 0);
}

QTEST_MAIN(DrawnSettingsTest)
#include "drawnsettings_test.moc"
