// Markers as matplotlib draws them: every code in every fill style (the two halves of a
// half-filled marker, the face and edge ink against its Agg render), integer codes apart from
// the text codes that share their digits, the codes of no marker, the scatter's edges of the
// markers it does not fill, and text markers ("$...$") by the box of their ink.

#include "lib/plot/artistkind.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"
#include "lib/plot/markercodes.h"

#include "fixture_p.h"
#include "support/qtestmain.h"

#include <QDir>
#include <QPainter>
#include <QtTest>

#include <array>
#include <cmath>
#include <cstddef>

using namespace orvane;
using namespace orvane::plot;

namespace {

using Halves = std::array<double, 4>; // left, right, top, bottom

// Face (red) and edge (blue) coverage by half. On white a pixel's blue channel falls by the red
// coverage and its red channel by the blue: the sums do not hang on where antialiasing puts
// the ink.
struct Ink {
    Halves face{}, edge{};
};

// A 72x72 pixel figure (one pixel a point) whose only axes fills it, axis off, -1..1 both ways.
struct Canvas {
    Figure fig{1, 1, 72};
    Axes *ax = fig.add_axes(Bbox{0, 0, 1, 1});
    Canvas()
    {
        ax->set_axis_off();
        ax->set_xlim(-1, 1);
        ax->set_ylim(-1, 1);
    }
    QImage render() const { return renderFigure(fig, 72); }
};

Ink inkOf(const QImage &img)
{
    Ink ink;
    const int w = img.width(), h = img.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb c = img.pixel(x, y);
            const double face = 1 - qBlue(c) / 255.0, edge = 1 - qRed(c) / 255.0;
            for (const size_t half : {size_t(x < w / 2 ? 0 : 1), size_t(y < h / 2 ? 2 : 3)}) {
                ink.face[half] += face;
                ink.edge[half] += edge;
            }
        }
    return ink;
}

Line2D *marked(Axes *ax, const Value &code, const std::string &fill)
{
    Line2D *l = ax->plot({0}, {0});
    setArtistProperty(*l, "marker", code);
    l->linestyle = "None";
    l->markersize = 40;
    l->markeredgewidth = 2;
    l->markerfacecolor = toRgba("red");
    l->markeredgecolor = toRgba("blue");
    l->fillstyle = fill;
    return l;
}

Value codeOfKey(const std::string &key)
{
    static const char *named[] = {
        "tickleft", "tickright", "tickup",        "tickdown",       "caretleft",   "caretright",
        "caretup",  "caretdown", "caretleftbase", "caretrightbase", "caretupbase", "caretdownbase"};
    for (int i = 0; i < 12; ++i)
        if (key == named[i])
            return Value(i);
    return Value(key);
}

double total(const Halves &h)
{
    return h[0] + h[1];
}

// x0, x1, y0, y1 of the pixels whose ink (1 - the darkest channel) passes one half.
std::array<int, 4> inkBox(const QImage &img)
{
    std::array<int, 4> b{img.width(), -1, img.height(), -1};
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (255 - std::min({qRed(c), qGreen(c), qBlue(c)}) <= 127)
                continue;
            b = {std::min(b[0], x), std::max(b[1], x), std::min(b[2], y), std::max(b[3], y)};
        }
    return b;
}

} // namespace

class MarkersTest : public QObject {
    Q_OBJECT
private slots:
    void drawsAsMatplotlib_data();
    void drawsAsMatplotlib();
    void integerCodesStayIntegers();
    void noMarkerCodesDrawNothing_data();
    void noMarkerCodesDrawNothing();
    void scatterStrokesUnfilledMarkersInTheirFace_data();
    void scatterStrokesUnfilledMarkersInTheirFace();
    void textMarkersDrawAsMatplotlib_data();
    void textMarkersDrawAsMatplotlib();
    void textMarkersSplitAtTheirDollars_data();
    void textMarkersSplitAtTheirDollars();
    void manyColouredMarkersDrawAsOneColourEach();
    void screenshot();
};

void MarkersTest::drawsAsMatplotlib_data()
{
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QString>("fill");
    for (const auto &[key, ink] : test::plotFixture("markerfill.json").items()) {
        const auto space = key.rfind(' ');
        const std::string marker = key.substr(0, space), fill = key.substr(space + 1);
        QTest::newRow(key.c_str())
            << QString::fromStdString(marker) << QString::fromStdString(fill);
    }
}

// Each half's ink within a fifth (and 20 pixels, a stroke's antialiasing) of Agg's: a half fill
// style puts the face on its half only, and "none" none at all.
void MarkersTest::drawsAsMatplotlib()
{
    QFETCH(QString, marker);
    QFETCH(QString, fill);
    const nlohmann::json &want =
        test::plotFixture("markerfill.json")[(marker + " " + fill).toStdString()];
    Canvas c;
    marked(c.ax, codeOfKey(marker.toStdString()), fill.toStdString());
    const Ink got = inkOf(c.render());
    for (int part = 0; part < 2; ++part) {
        const Halves &g = part ? got.edge : got.face;
        const nlohmann::json &w = want[part ? "edge" : "face"];
        for (int h = 0; h < 4; ++h) {
            const double expected = w[size_t(h)].get<double>();
            const double slack = 20 + expected / 5;
            QVERIFY2(std::abs(g[size_t(h)] - expected) <= slack,
                     qPrintable(QStringLiteral("%1 half %2: %3 pixels, matplotlib %4")
                                    .arg(part ? "edge" : "face")
                                    .arg(h)
                                    .arg(g[size_t(h)])
                                    .arg(expected)));
        }
    }
}

// 8 is the caret with a base, "8" the octagon: each keeps its kind through the property and
// draws its own shape.
void MarkersTest::integerCodesStayIntegers()
{
    for (const Value &code : {Value(8), Value("8"), Value(10), Value("1"), Value(1)}) {
        Canvas c;
        Line2D *l = marked(c.ax, code, "full");
        QCOMPARE(artistProperty(*l, "marker"), code);
    }
    Canvas caret, octagon;
    marked(caret.ax, Value(8), "full");
    marked(octagon.ax, Value("8"), "full");
    const Ink a = inkOf(caret.render()), b = inkOf(octagon.render());
    QVERIFY(a.face[1] < 1); // the left caret's base is at the centre: nothing on the right
    QVERIFY(b.face[1] > 300);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             setArtistProperty(*caret.ax->plot({0}, {0}), "marker", Value(12)));
}

void MarkersTest::noMarkerCodesDrawNothing_data()
{
    QTest::addColumn<QString>("code");
    for (const char *c : {"None", "none", " ", ""})
        QTest::newRow(c[0] ? c : "empty") << QString(c);
}

void MarkersTest::noMarkerCodesDrawNothing()
{
    QFETCH(QString, code);
    Canvas line;
    marked(line.ax, Value(code.toStdString()), "full");
    Canvas scatter;
    Scatter *s = scatter.ax->scatter({0}, {0}, {1600});
    s->facecolors = {toRgba("red")};
    setArtistProperty(*s, "marker", Value(code.toStdString()));
    for (const Canvas *c : {&line, &scatter}) {
        const Ink ink = inkOf(c->render());
        QVERIFY(total(ink.face) + total(ink.edge) < 0.5);
    }
}

void MarkersTest::scatterStrokesUnfilledMarkersInTheirFace_data()
{
    QTest::addColumn<QVariant>("shown");
    QTest::newRow("plus") << QVariant("+");
    QTest::newRow("x") << QVariant("x");
    QTest::newRow("tri_down") << QVariant("1");
    QTest::newRow("hline") << QVariant("_");
    QTest::newRow("tickleft") << QVariant(0);
    QTest::newRow("caretleft") << QVariant(4);
    QTest::newRow("caretdownbase") << QVariant(11);
}

// Given no edge colour (the scatter's clear "face" edge), a marker without area would draw
// nothing; matplotlib strokes it in the face colour. Many points of many faces each get their
// own.
void MarkersTest::scatterStrokesUnfilledMarkersInTheirFace()
{
    QFETCH(QVariant, shown);
    const Value code = shown.typeId() == QMetaType::Int ? Value(shown.toInt())
                                                        : Value(shown.toString().toStdString());
    Canvas c;
    Scatter *s = c.ax->scatter({-0.5, 0.5}, {0, 0}, {144});
    s->facecolors = {toRgba("red"), toRgba("blue")};
    setArtistProperty(*s, "marker", code);
    const Ink ink = inkOf(c.render());
    QVERIFY2(ink.face[0] > 4 && ink.face[1] < 0.5, qPrintable(QString::number(ink.face[0])));
    QVERIFY2(ink.edge[1] > 4 && ink.edge[0] < 0.5, qPrintable(QString::number(ink.edge[1])));
}

void MarkersTest::textMarkersDrawAsMatplotlib_data()
{
    QTest::addColumn<QString>("key");
    for (const auto &[key, box] : test::plotFixture("textmarkers.json").items())
        QTest::newRow(key.c_str()) << QString::fromStdString(key);
}

// The glyphs' ink centred and sized as Agg draws them, on a line (face and edge) and on a
// scatter (filled in its face colour), within a pixel and a half.
void MarkersTest::textMarkersDrawAsMatplotlib()
{
    QFETCH(QString, key);
    const nlohmann::json &want = test::plotFixture("textmarkers.json")[key.toStdString()];
    const std::string k = key.toStdString();
    const std::string code = k.substr(k.find(' ') + 1);
    Canvas c;
    if (key.startsWith("line")) {
        marked(c.ax, Value(code), "full")->markeredgewidth = 1;
    } else {
        // Edged in the face colour, as matplotlib's "face" edge is.
        Scatter *s = c.ax->scatter({0}, {0}, {1600});
        s->facecolors = s->edgecolors = {toRgba("red")};
        setArtistProperty(*s, "marker", Value(code));
    }
    const std::array<int, 4> got = inkBox(c.render());
    const double w[4] = {want[0].get<double>(), want[1].get<double>(), want[2].get<double>(),
                         want[3].get<double>()};
    const QString shown = QStringLiteral("ink x %1..%2, y %3..%4; matplotlib %5..%6, %7..%8")
                              .arg(got[0])
                              .arg(got[1])
                              .arg(got[2])
                              .arg(got[3])
                              .arg(w[0])
                              .arg(w[1])
                              .arg(w[2])
                              .arg(w[3]);
    QVERIFY2(std::abs((got[0] + got[1]) / 2.0 - (w[0] + w[1]) / 2) <= 1.5, qPrintable(shown));
    QVERIFY2(std::abs((got[2] + got[3]) / 2.0 - (w[2] + w[3]) / 2) <= 1.5, qPrintable(shown));
    QVERIFY2(std::abs((got[1] - got[0]) - (w[1] - w[0])) <= 1.5, qPrintable(shown));
    QVERIFY2(std::abs((got[3] - got[2]) - (w[3] - w[2])) <= 1.5, qPrintable(shown));
}

void MarkersTest::textMarkersSplitAtTheirDollars_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("runs"); // "m:" formula, "t:" plain text
    QTest::newRow("formula") << "$\\alpha$" << QStringList{"m:\\alpha"};
    QTest::newRow("mixed") << "$a$ and $b$" << QStringList{"m:a", "t: and ", "m:b"};
    QTest::newRow("escaped inside") << "$a\\$b$" << QStringList{"m:a\\$b"};
    QTest::newRow("odd count is text") << "$a$b$" << QStringList{"t:$a$b$"};
    QTest::newRow("empty formula") << "$$" << QStringList{};
}

// matplotlib reads a text marker as any text: runs between unescaped '$' alternate, and an odd
// count of them is plain text. A formula it cannot read is refused when set.
void MarkersTest::textMarkersSplitAtTheirDollars()
{
    QFETCH(QString, code);
    QFETCH(QStringList, runs);
    QStringList got;
    for (const TextMarkerRun &r : textMarkerRuns(code.toStdString()))
        got << (r.math ? "m:" : "t:") + QString::fromStdString(r.text);
    QCOMPARE(got, runs);
    QCOMPARE(keptMarker(Value(code.toStdString())), code.toStdString());
    Canvas c;
    try {
        setArtistProperty(*c.ax->plot({0}, {0}), "marker", Value("$\\frac{1}$"));
        QFAIL("an unreadable formula was kept");
    } catch (const std::invalid_argument &e) {
        QVERIFY2(QString(e.what()).contains("frac{1}"), e.what());
    }
}

// A scatter of many points in a few colours draws each point as a scatter of that colour
// alone would: the same stamps at the same places, whatever the mix. Each group is given its
// colour per point, which keeps it the path collection the mixed one is to matplotlib (a
// scatter of one colour rounds its points to pixels).
void MarkersTest::manyColouredMarkersDrawAsOneColourEach()
{
    const Rgba colours[] = {Rgba{0.12, 0.47, 0.71, 1}, Rgba{1, 0.5, 0.05, 0.6},
                            Rgba{0.17, 0.63, 0.17, 1}};
    std::vector<double> x, y;
    for (int r = 0; r < 100; ++r)
        for (int c = 0; c < 160; ++c) {
            x.push_back(c + 0.37 * (r % 7) / 7);
            y.push_back(r + 0.29 * (c % 5) / 5);
        }
    const auto drawn = [&](bool mixed) {
        Figure fig{8, 6, 100};
        Axes *ax = fig.add_axes(Bbox{0, 0, 1, 1});
        ax->set_axis_off();
        ax->set_xlim(-1, 160);
        ax->set_ylim(-1, 100);
        const auto style = [](Scatter *sc) {
            sc->sizes = {2.0};
            sc->linewidths = {0.5};
        };
        if (mixed) {
            Scatter *sc = ax->scatter(x, y);
            style(sc);
            sc->facecolors.clear();
            for (size_t i = 0; i < x.size(); ++i)
                sc->facecolors.push_back(colours[i % 3]);
        } else {
            for (size_t k = 0; k < 3; ++k) {
                std::vector<double> gx, gy;
                for (size_t i = k; i < x.size(); i += 3) {
                    gx.push_back(x[i]);
                    gy.push_back(y[i]);
                }
                Scatter *sc = ax->scatter(gx, gy);
                style(sc);
                sc->facecolors.assign(gx.size(), colours[k]);
            }
        }
        return renderFigure(fig, 100).convertToFormat(QImage::Format_ARGB32);
    };
    const QImage mixed = drawn(true), apart = drawn(false);
    QCOMPARE(mixed.size(), apart.size());
    long differing = 0;
    for (int r = 0; r < mixed.height(); ++r)
        for (int c = 0; c < mixed.width(); ++c)
            differing += mixed.pixel(c, r) != apart.pixel(c, r);
    QCOMPARE(differing, 0L);
}

void MarkersTest::screenshot()
{
    const QString dir = qEnvironmentVariable("ORVANE_SHOT_DIR");
    if (dir.isEmpty())
        QSKIP("set ORVANE_SHOT_DIR to write the marker sheet");
    const std::vector<std::string> fills = {"full", "left", "right", "bottom", "top", "none"};
    std::vector<Value> codes;
    for (const char *c : {"o", "v", "^", "<", ">", "8", "s", "p", "*", "h", "H", "D", "d", "P", "X",
                          "+", "x", "1", "|"})
        codes.emplace_back(c);
    for (const char *c : {"$x$", "$\\alpha$", "$T_1$"})
        codes.emplace_back(c);
    for (int i = 0; i < 12; ++i)
        codes.emplace_back(i);
    Figure fig(8, 4, 100);
    Axes *ax = fig.add_axes(Bbox{0, 0, 1, 1});
    ax->set_axis_off();
    ax->set_xlim(-1, double(codes.size()));
    ax->set_ylim(-1, double(fills.size()));
    for (size_t i = 0; i < codes.size(); ++i)
        for (size_t j = 0; j < fills.size(); ++j) {
            Line2D *l = ax->plot({double(i)}, {double(j)});
            setArtistProperty(*l, "marker", codes[i]);
            l->linestyle = "None";
            l->markersize = 14;
            l->markerfacecolor = toRgba("tab:red");
            l->markeredgecolor = toRgba("k");
            l->fillstyle = fills[j];
        }
    QVERIFY(renderFigure(fig, 100).save(QDir(dir).filePath("markers.png")));
}

ORVANE_QTEST_MAIN(MarkersTest)
#include "markers_test.moc"
