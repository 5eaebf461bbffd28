// Each figure type at its defaults, laid out as matplotlib 3.6 lays out the same figure
// (fixture from tools/oracles/figure_layout.py): every axes where matplotlib puts it, and the
// ink of every axis label, title and tick label row (and a pie's own texts) where matplotlib's
// render shows it, so no label is cut at the figure's edge or drawn over a neighbouring axes.
// Each type is drawn at its dialogs' first answers; the statistical windows' grids are named
// ax0, ax1, ... in figure order.
// ORVANE_SHOTS=<folder> also writes each render as <type>_ours.png; ORVANE_LAYOUT_DEBUG=1 prints
// each axes' box as the layout measured it.
#include "apps/visualization/figureentry.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/plotterprotocol.h"
#include "lib/plot/axes3d.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"
#include "support/testsupport.h"
#include "widget/basewidget/asker.h"

#include <QDir>
#include <QImage>
#include <QtTest>

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

using namespace orvane;
using namespace orvane::visualization;
using nlohmann::json;

Q_DECLARE_METATYPE(std::string)

namespace {

// One pixel at the figure's 100 dpi, for the axes. The ink of a text is held to three pixels
// across its axis (what cuts a label or lays it over a neighbour) and to five and a half
// along it: Qt draws DejaVu Sans at whole pixel sizes, centres a y tick label by its box
// where matplotlib centres its baseline, and turns the y label about its box, which leaves
// y tick labels and y labels up to 5 pixels along their axis and 3 across it from
// matplotlib's; a twin's right-hand label sits 4 pixels nearer its axis. A short y label
// ("hist", "Items") is drawn a pixel longer at Qt's whole pixel size on top of that offset,
// which takes its far end 6 pixels from matplotlib's.
constexpr double kAxesTolerance = 0.01;
constexpr double kAcrossTolerance = 0.035, kAlongTolerance = 0.055, kTwinAcross = 0.045;
constexpr double kYLabelAlong = 0.065;

OrvSeriers column(const std::string &name, const std::string &unit, std::vector<double> v)
{
    return OrvSeriers(frame::Series(frame::Column::float64(std::move(v)), Value(name)),
                      ValueList{Value(name), Value("X"), Value(unit), Value("float64")});
}

// The oracle's data: t = 0.25 i s, a = 100 + 30 sin(0.35 i), b = 60 + 25 cos(0.2 i),
// ea = 4 + i mod 3, the label i mod 3, i = 0..39; the bars' categories p1..p5 with the first
// five of a, b and ea.
struct Data {
    OrvSeriers t, a, b, ea, group, pores, a5, b5, ea5;
    Data()
    {
        std::vector<double> vt, va, vb, ve;
        std::vector<int64_t> vg;
        ValueList names;
        for (int i = 0; i < 40; ++i) {
            vt.push_back(0.25 * i);
            va.push_back(100 + 30 * std::sin(0.35 * i));
            vb.push_back(60 + 25 * std::cos(0.2 * i));
            ve.push_back(4.0 + i % 3);
            vg.push_back(i % 3);
        }
        for (int i = 1; i <= 5; ++i)
            names.emplace_back("p" + std::to_string(i));
        t = column("t", "s", vt);
        a = column("a", "pA", va);
        b = column("b", "pA", vb);
        ea = column("ea", "pA", ve);
        group = OrvSeriers(frame::Series(frame::Column::int64(std::move(vg))),
                           ValueList{Value("label"), Value("label"), Value(""), Value("int64")});
        pores =
            OrvSeriers(frame::Series(frame::Column::fromValues(std::move(names)), Value("Pore")),
                       ValueList{Value("Pore"), Value("X"), Value(""), Value("object")});
        a5 = column("a", "pA", {va.begin(), va.begin() + 5});
        b5 = column("b", "pA", {vb.begin(), vb.begin() + 5});
        ea5 = column("ea", "pA", {ve.begin(), ve.begin() + 5});
    }
};

// z = sin(0.6 c) cos(0.5 r) + 0.1 r, 8 rows by 6 columns (or its first `cols`).
OrvArrayPtr block(int cols = 6)
{
    std::vector<double> cells;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < cols; ++c)
            cells.push_back(std::sin(0.6 * c) * std::cos(0.5 * r) + 0.1 * r);
    return OrvArray::fromMatrix(cells, 8, size_t(cols));
}

const std::map<std::string, std::function<PlotInput(const Data &)>> &inputs()
{
    static const std::map<std::string, std::function<PlotInput(const Data &)>> table{
        {"xy",
         [](const Data &d) {
             return PlotInput::fromRoles({{"X", {d.t}}, {"Y", {d.a, d.b}}});
         }},
        {"xye",
         [](const Data &d) {
             return PlotInput::fromRoles({{"X", {d.t}}, {"Y", {d.a, d.b}}, {"yerr", {d.ea}}});
         }},
        {"xa",
         [](const Data &d) {
             return PlotInput::fromRoles({{"X", {d.t}}, {"Y", {d.a}}});
         }},
        {"a",
         [](const Data &d) {
             return PlotInput::fromRoles({{"Y", {d.a}}});
         }},
        {"z", [](const Data &) { return PlotInput::fromBlock(block()); }},
        {"xyz",
         [](const Data &d) {
             return PlotInput::fromRoles({{"X", {d.t}}, {"Y", {d.a}}, {"Z", {d.b}}});
         }},
        {"tf",
         [](const Data &d) {
             // The block as the amplitudes over (0, 4) s and (0, 50) Hz, a as the trace at
             // 10 Hz.
             ValueList rows;
             for (int r = 0; r < 8; ++r) {
                 ValueList row;
                 for (int c = 0; c < 6; ++c)
                     row.emplace_back(std::sin(0.6 * c) * std::cos(0.5 * r) + 0.1 * r);
                 rows.push_back(Value::list(std::move(row)));
             }
             ValueList trace;
             for (const Value &v : d.a.values())
                 trace.push_back(v);
             PlotInput p;
             p.kind = PlotInput::Kind::Items;
             p.items = {Value::list(std::move(rows)), Value::tuple({0.0, 4.0, 0.0, 50.0}),
                        Value::list(std::move(trace)), Value(10.0)};
             return p;
         }},
        {"sheet3",
         [](const Data &) { return PlotInput::fromBlock(block(3), PlotInput::Kind::Sheet); }},
        {"sheet",
         [](const Data &) { return PlotInput::fromBlock(block(), PlotInput::Kind::Sheet); }},
        {"bars",
         [](const Data &d) {
             return PlotInput::fromRoles(
                 {{"X", {d.pores}}, {"Y", {d.a5, d.b5}}, {"yerr", {d.ea5}}});
         }},
        {"fit",
         [](const Data &d) {
             return PlotInput::fromRoles({{"X", {d.t, d.t}}, {"Y", {d.a, d.b}}});
         }},
        {"aw",
         [](const Data &d) {
             return PlotInput::fromRoles({{"Y", {d.a}}, {"weights", {d.ea}}});
         }},
        {"pie",
         [](const Data &d) {
             return PlotInput::fromRoles({{"X", {d.pores}}, {"Y", {d.a5}}});
         }},
        {"xal",
         [](const Data &d) {
             return PlotInput::fromRoles({{"X", {d.t}}, {"Y", {d.a}}, {"label", {d.group}}});
         }},
    };
    return table;
}

// The input each type of the fixture draws from.
const char *inputOf(const std::string &figtype)
{
    static const std::map<std::string, const char *> of{
        {"Linechart1ax", "xy"},
        {"Stemchart1ax", "xy"},
        {"2DScattering1ax", "xy"},
        {"Stackchart", "xy"},
        {"Lineerrorband1ax", "xye"},
        {"Linesharedx", "xye"},
        {"Linetwinxy", "xye"},
        {"Linehistcombo", "xye"},
        {"Scattermargins", "xa"},
        {"1DHist", "a"},
        {"Imshow", "z"},
        {"Contourchart", "z"},
        {"Contourfillchart", "z"},
        {"Scatterkdehist", "xa"},
        {"BarPlot1ax", "bars"},
        {"Barhchart1ax", "bars"},
        {"Box", "z"},
        {"Violin", "z"},
        {"Framedhist", "z"},
        {"Histfitline1ax", "fit"},
        {"1DHistweighted", "aw"},
        {"Kdechart", "z"},
        {"Hist2d", "xa"},
        {"Heatmap", "z"},
        {"Pcolormeshchart", "z"},
        {"Event", "z"},
        {"LineYoffset", "xy"},
        {"ConfidenceEllipse", "xy"},
        {"Scatternlabel", "xal"},
        {"Pie", "pie"},
        {"SNS_regplot", "xy"},
        {"TimeFreq", "tf"},
        {"SNS_DIS", "sheet"},
        {"SNS_PAIR", "sheet3"},
        {"3DScattering", "xyz"},
        {"3DLine", "xyz"},
        {"Wireframe3D", "z"},
        {"Surface3D", "z"},
        {"SNS_Violin", "sheet"},
    };
    const auto it = of.find(figtype);
    return it == of.end() ? nullptr : it->second;
}

struct Closing {
    QPointer<OrvPlotter> win;
    ~Closing()
    {
        if (win) {
            win->closewithoutconfirm = true;
            win->close();
        }
    }
};

// The figure drawn: the editable figure's, or the one a statistical window adopted.
plot::Figure &figureOf(OrvPlotter &w)
{
    return w.setupio && w.setupio->fig ? *w.setupio->fig : *w.fig;
}

// The axes the fixture names: a registered one, the colour bar of the figure, or else "axN",
// the figure's N-th axes that is no colour bar (statistical windows register none).
plot::Axes *axesNamed(OrvPlotter &w, const std::string &name)
{
    if (w.setupio && w.setupio->axs.contains(name))
        return w.setupio->axs.at(name).ax;
    size_t n = 0;
    for (const auto &ax : figureOf(w).get_axes()) {
        if (ax->get_colorbar()) {
            if (name == "colorbar")
                return ax.get();
            continue;
        }
        if (name == "ax" + std::to_string(n++))
            return ax.get();
    }
    return nullptr;
}

QImage render(const plot::Figure &fig)
{
    return plot::renderFigure(fig, fig.get_dpi()).convertToFormat(QImage::Format_ARGB32);
}

// What drawing a text adds to the render, in inches from the lower left: the render without
// it (the layout held) against the full one.
std::optional<std::vector<double>> ink(plot::Figure &fig, const QImage &base,
                                       const std::function<void()> &hide,
                                       const std::function<void()> &restore)
{
    hide();
    const QImage img = render(fig);
    restore();
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.height() && y < base.height(); ++y) {
        const QRgb *p = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        const QRgb *q = reinterpret_cast<const QRgb *>(base.constScanLine(y));
        for (int x = 0; x < img.width() && x < base.width(); ++x)
            if (p[x] != q[x]) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    }
    if (x1 < 0)
        return std::nullopt;
    const double dpi = fig.get_dpi(), h = base.height();
    return std::vector<double>{x0 / dpi, (h - y1 - 1) / dpi, (x1 + 1) / dpi, (h - y0) / dpi};
}

std::vector<std::string> shownTickLabels(const plot::Axes &ax, bool x)
{
    std::vector<std::string> out;
    // A 3-D axes draws its own axes, switched off as flat ones.
    if (!ax.axison() && !dynamic_cast<const plot::Axes3D *>(&ax))
        return out;
    const auto lim = x ? ax.get_xlim() : ax.get_ylim();
    const auto locs = x ? ax.get_xticks() : ax.get_yticks();
    const auto labels = x ? ax.get_xticklabels() : ax.get_yticklabels();
    const double lo = std::min(lim.first, lim.second), hi = std::max(lim.first, lim.second);
    const double eps = 1e-10 * (hi - lo);
    for (size_t i = 0; i < locs.size() && i < labels.size(); ++i)
        if (locs[i] >= lo - eps && locs[i] <= hi + eps && !labels[i].empty())
            out.push_back(labels[i]);
    return out;
}

QString boxText(const std::optional<std::vector<double>> &b)
{
    if (!b)
        return QStringLiteral("none");
    return QStringLiteral("[%1, %2, %3, %4] px")
        .arg((*b)[0] * 100, 0, 'f', 1)
        .arg((*b)[1] * 100, 0, 'f', 1)
        .arg((*b)[2] * 100, 0, 'f', 1)
        .arg((*b)[3] * 100, 0, 'f', 1);
}

bool near(const std::vector<double> &a, const json &b, double tolX, double tolY);

bool near(const std::vector<double> &a, const json &b, double tol)
{
    return near(a, b, tol, tol);
}

// Within `across` on the coordinates across a text's axis and `along` on those along it: y
// for an x-axis text (x0, x1 along), x for a y-axis text.
bool near(const std::vector<double> &a, const json &b, double tolX, double tolY)
{
    for (size_t k = 0; k < 4; ++k)
        if (std::fabs(a[k] - b[k].get<double>()) > (k % 2 == 0 ? tolX : tolY))
            return false;
    return true;
}

} // namespace

class LayoutTest : public QObject {
    Q_OBJECT
    ScriptedDrawAsker drawAsker;
    std::unique_ptr<DrawAskerScope> drawScope;
    json fixture;

    // The answers of the type's questions as their dialogs first offer them.
    void answer(const std::string &figtype)
    {
        drawAsker.choices.assign(4, std::nullopt);
        drawAsker.pies.clear();
        drawAsker.boxes.clear();
        drawAsker.meshes.clear();
        drawAsker.drawparms.clear();
        if (figtype == "Event")
            drawAsker.choices.push_front("horizontal");
        if (figtype == "Pie")
            drawAsker.pies.push_back(ValueDict{{"explode", Value()},
                                               {"autopct", "%1.1f%%"},
                                               {"pctdistance", 0.6},
                                               {"shadow", false},
                                               {"normalize", true},
                                               {"labeldistance", 1.1},
                                               {"startangle", 90.0},
                                               {"radius", 1.0}});
        if (figtype == "SNS_Violin")
            drawAsker.drawparms.push_back(ValueDict{{"x", Value()},
                                                    {"y", Value()},
                                                    {"hue", Value()},
                                                    {"bw", "scott"},
                                                    {"inner", "box"}});
        if (figtype == "SNS_DIS")
            drawAsker.drawparms.push_back(ValueDict{{"x", "col0"}, {"kind", "hist"}});
        if (figtype == "SNS_PAIR") // the rest at the plotter's defaults (2.5 in cells)
            drawAsker.drawparms.push_back(ValueDict{{"kind", "scatter"}, {"diag_kind", "auto"}});
        if (figtype == "Pcolormeshchart" || figtype == "Wireframe3D" || figtype == "Surface3D")
            drawAsker.meshes.push_back(ValueDict{{"xlabel", "None"},
                                                 {"ylabel", "RowIndex"},
                                                 {"annot", false},
                                                 {"fmt", ".2g"},
                                                 {"trs", false}});
    }

private slots:
    void initTestCase()
    {
        drawScope = std::make_unique<DrawAskerScope>(drawAsker);
        std::ifstream in(test::dataPath("figure/layout.json"));
        QVERIFY(in.good());
        fixture = json::parse(in);
        provideBuiltFigures();
    }
    void cleanupTestCase() { drawScope.reset(); }

    void defaultLayoutIsMatplotlibs_data()
    {
        QTest::addColumn<std::string>("figtype");
        for (const json &c : fixture["cases"]) {
            const std::string figtype = c["figtype"];
            QTest::newRow(figtype.c_str()) << figtype;
        }
    }
    void defaultLayoutIsMatplotlibs()
    {
        QFETCH(std::string, figtype);
        const json *found = nullptr;
        for (const json &c : fixture["cases"])
            if (c["figtype"] == figtype)
                found = &c;
        QVERIFY(found);
        const json &c = *found;
        const char *input = inputOf(figtype);
        QVERIFY2(input, ("no input for \"" + figtype + "\" in this test's table").c_str());
        answer(figtype);
        Visual2D entry(ValueDict{{"rootitem", "Figure"}, {"childitem", "f"}}, figtype);
        entry.loaddata(inputs().at(input)(Data()));
        std::string message;
        auto [ok, drawn] = entry.draw(&message);
        QVERIFY2(ok, message.c_str());
        Closing made{drawn};
        plot::Figure &fig = figureOf(*made.win);
        QVERIFY(std::fabs(fig.get_size_inches().first - c["size"][0].get<double>()) < 1e-5);
        QVERIFY(std::fabs(fig.get_size_inches().second - c["size"][1].get<double>()) < 1e-5);
        QCOMPARE(fig.get_dpi(), c["dpi"].get<double>());
        // What the first draw does.
        fig.execute_layout();
        // The first render settles what the view caches; the measure is taken from the next.
        render(fig);
        QImage base = render(fig);
        if (const QByteArray shots = qgetenv("ORVANE_SHOTS"); !shots.isEmpty()) {
            const QDir to(QString::fromLocal8Bit(shots));
            base.save(to.filePath(QString::fromStdString(figtype) + "_ours.png"));
            // The window as a user meets it (run on a display for this one).
            made.win->resize(900, 560);
            made.win->show();
            QTest::qWait(200);
            made.win->grab().save(to.filePath(QString::fromStdString(figtype) + "_window.png"));
            // Shown, the view renders anew: the measure is taken from there. A window draws
            // several times and lays out at each: a colour bar's figure then settles where
            // matplotlib's settles after repeated draws, up to 3 pixels from the fixture's
            // first draw.
            render(fig);
            base = render(fig);
        }
        const auto [w, h] = fig.get_size_inches();
        if (qEnvironmentVariableIsSet("ORVANE_LAYOUT_DEBUG"))
            for (const auto &ax : fig.get_axes()) {
                const plot::Bbox t = ax->tightBboxForLayout(), p = ax->get_position();
                qInfo("tight %.1f %.1f %.1f %.1f pos %.1f %.1f reach %.1f %.1f", t.x0, t.y0, t.x1,
                      t.y1, p.x0 * w * 100, p.y0 * h * 100, ax->labelReach(true),
                      ax->labelReach(false));
            }
        QStringList faults;
        double worstAxes = 0, worstText = 0;
        for (const json &e : c["axes"]) {
            const std::string name = e["name"];
            plot::Axes *ax = axesNamed(*made.win, name);
            if (!ax) {
                faults << QString::fromStdString(name + ": no such axes");
                continue;
            }
            const plot::Bbox p = ax->get_position();
            const std::vector<double> pos{p.x0 * w, p.y0 * h, p.x1 * w, p.y1 * h};
            for (size_t k = 0; k < 4; ++k)
                worstAxes = std::max(worstAxes, std::fabs(pos[k] - e["position"][k].get<double>()));
            if (!near(pos, e["position"], kAxesTolerance))
                faults << QString::fromStdString(name) + ": axes at " + boxText(pos) +
                              ", matplotlib's at " +
                              boxText(e["position"].get<std::vector<double>>());
            for (const bool x : {true, false}) {
                const auto want = e[x ? "xticklabels" : "yticklabels"];
                const std::vector<std::string> have = shownTickLabels(*ax, x);
                if (have != want.get<std::vector<std::string>>() &&
                    !(ax->isTwin() && x == bool(ax->sharedX())))
                    faults << QString::fromStdString(name + (x ? " x" : " y") + " tick labels " +
                                                     json(have).dump() + ", matplotlib's " +
                                                     want.dump());
            }
            std::string saved;
            plot::Rgba savedColor;
            std::vector<std::pair<plot::Text *, plot::Rgba>> savedTexts;
            struct Part {
                const char *key;
                std::function<void()> hide, restore;
            };
            const Part parts[] = {
                {"xlabel", [&] { saved = std::exchange(ax->xaxis.label, ""); },
                 [&] { ax->xaxis.label = saved; }},
                {"ylabel", [&] { saved = std::exchange(ax->yaxis.label, ""); },
                 [&] { ax->yaxis.label = saved; }},
                {"title", [&] { saved = std::exchange(ax->titleCenter.text, ""); },
                 [&] { ax->titleCenter.text = saved; }},
                {"xticks",
                 [&] {
                     savedColor = std::exchange(ax->xaxis.tickLabelColor, plot::Rgba{0, 0, 0, 0});
                 },
                 [&] { ax->xaxis.tickLabelColor = savedColor; }},
                {"yticks",
                 [&] {
                     savedColor = std::exchange(ax->yaxis.tickLabelColor, plot::Rgba{0, 0, 0, 0});
                 },
                 [&] { ax->yaxis.tickLabelColor = savedColor; }},
                {"texts",
                 [&] {
                     savedTexts.clear();
                     for (const auto &a : ax->artists())
                         if (auto *t = dynamic_cast<plot::Text *>(a.get())) {
                             savedTexts.emplace_back(t, std::exchange(t->color, {0, 0, 0, 0}));
                             t->touch();
                         }
                 },
                 [&] {
                     for (auto &[t, color] : savedTexts) {
                         t->color = color;
                         t->touch();
                     }
                 }},
            };
            for (const Part &part : parts) {
                // The axes' own texts only where the fixture measures them.
                if (std::string(part.key) == "texts" && e["ink"].value("texts", json()).is_null())
                    continue;
                const auto ours = ink(fig, base, part.hide, part.restore);
                const json &theirs = e["ink"][part.key];
                const bool xText = part.key[0] == 'x' || part.key[0] == 't';
                const double across = ax->isTwin() ? kTwinAcross : kAcrossTolerance;
                const double along =
                    std::string(part.key) == "ylabel" ? kYLabelAlong : kAlongTolerance;
                const bool same = theirs.is_null()
                                      ? !ours
                                      : ours && near(*ours, theirs, xText ? along : across,
                                                     xText ? across : along);
                if (ours && !theirs.is_null())
                    for (size_t k = 0; k < 4; ++k)
                        worstText =
                            std::max(worstText, std::fabs((*ours)[k] - theirs[k].get<double>()));
                if (!same)
                    faults << QString::fromStdString(name + " " + part.key) + ": ink at " +
                                  boxText(ours) + ", matplotlib's at " +
                                  boxText(theirs.is_null()
                                              ? std::nullopt
                                              : std::optional(theirs.get<std::vector<double>>()));
            }
        }
        qInfo("%s: axes within %.1f px, texts within %.1f px of matplotlib's", figtype.c_str(),
              worstAxes * 100, worstText * 100);
        // One line each: the verdict's message is cut at a thousand characters.
        for (const QString &f : faults)
            qInfo("%s: %s", figtype.c_str(), qPrintable(f));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    }
};

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
