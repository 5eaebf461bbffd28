// The QCustomPlot view of the figure model, rendered off-screen: artists land on the pixels
// their data coordinates give, images take their colour map's colours, and every export format
// is written and read back. With ORVANE_PLOT_SHOTS=<dir> a gallery of every artist kind is
// written there for looking at.

#include "lib/parallel/handoff.h"
#include "lib/plot/artistview.h"
#include "lib/plot/export.h"
#include "lib/plot/figureview.h"
#include "lib/plot/figureview_p.h"

#include <QFileInfo>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

#include "fields_p.h"
#include "mouse_p.h"
#include "shown_p.h"

#include <array>
#include <cmath>

using namespace orvane::plot;

namespace {

// A 4x3 inch figure at 100 dpi with one axes at fixed limits 0..10 both ways.
std::unique_ptr<Figure> fixedFigure(Axes **ax)
{
    auto fig = std::make_unique<Figure>(4, 3, 100);
    *ax = fig->add_subplot();
    (*ax)->set_xlim(0, 10);
    (*ax)->set_ylim(0, 10);
    return fig;
}

using orvane::test::pixelOf;
using orvane::test::Shown;

bool near(QRgb a, QRgb b, int tol = 8)
{
    return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol &&
           std::abs(qBlue(a) - qBlue(b)) <= tol;
}

std::unique_ptr<Figure> gallery()
{
    auto fig = std::make_unique<Figure>(12, 8, 100);
    fig->suptitle("Every artist kind");
    const std::vector<Axes *> axs = fig->subplots(3, 3);
    std::vector<double> x, y, y2;
    for (int i = 0; i < 60; ++i) {
        x.push_back(i * 0.1);
        y.push_back(std::sin(i * 0.1));
        y2.push_back(std::cos(i * 0.1) * 0.5);
    }
    axs[0]->plot(x, y, "r-")->set_label("sin");
    Line2D *l2 = axs[0]->plot(x, y2, "C0--o");
    l2->set_label("cos/2");
    l2->markersize = 3;
    axs[0]->set_title("lines");
    axs[0]->set_xlabel("time (s)");
    axs[0]->set_ylabel("current (pA)");
    axs[0]->legend(1);
    axs[0]->grid(true);
    std::vector<double> c(x.size());
    for (size_t i = 0; i < c.size(); ++i)
        c[i] = y[i] * y2[i];
    std::vector<double> s(x.size());
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = 10 + 60 * std::fabs(y[i]);
    axs[1]->scatter(x, y, s, c, "plasma");
    axs[1]->set_title("scatter");
    axs[2]->bar({1, 2, 3, 4}, {3, -1, 4.5, 2});
    axs[2]->set_title("bar");
    std::vector<double> data;
    for (int i = 0; i < 2000; ++i)
        data.push_back(std::sin(i * 12.9898) * 43758.5453 -
                       std::floor(std::sin(i * 12.9898) * 43758.5453) + std::sin(i * 78.233) * 0.5);
    axs[3]->hist(data, "auto");
    axs[3]->set_title("hist");
    axs[4]->fill_between(x, y, y2);
    axs[4]->axhline(0.5, 0, 1, toRgba("k"));
    axs[4]->axvspan(1, 2, 0, 1, toRgba("C2", 0.3));
    axs[4]->text(3, -0.8, "text $\\mu$A")->fontsize = 12;
    axs[4]->set_title("fill, lines, span, text");
    axs[5]->errorbar({1, 2, 3, 4}, {2, 3, 2.5, 4}, {0.3, 0.5, 0.2, 0.4}, {}, "ko", 4);
    axs[5]->set_title("errorbar");
    std::vector<double> img(20 * 30);
    for (int r = 0; r < 20; ++r)
        for (int q = 0; q < 30; ++q)
            img[size_t(r * 30 + q)] = std::sin(r * 0.3) * std::cos(q * 0.2);
    axs[6]->imshow(20, 30, img, "viridis");
    axs[6]->set_title("imshow");
    std::vector<double> xe, ye, mv;
    for (int i = 0; i <= 15; ++i)
        xe.push_back(i);
    for (int j = 0; j <= 10; ++j)
        ye.push_back(j * j * 0.1);
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 15; ++i)
            mv.push_back(i + j);
    axs[7]->pcolormesh(xe, ye, mv, "RdBu");
    axs[7]->set_title("pcolormesh");
    axs[8]->plot({1, 10, 100, 1000, 1e4}, {1e-3, 1e-2, 0.3, 2, 40}, "C3s-");
    ScaleSpec log;
    log.name = "log";
    axs[8]->set_yscale(log);
    axs[8]->set_xscale(log);
    axs[8]->set_title("log-log");
    return fig;
}

void drag(QWidget *w, QPoint from, QPoint to)
{
    orvane::test::leftDrag(w, from, to);
}

} // namespace

class FigureViewTest : public QObject {
    Q_OBJECT
private slots:
    void linearAxisMapsAsTheAxis();
    void lineLandsOnItsRows();
    void barFillsItsExtent();
    void spinesLieOverGridAndLines_data();
    void spinesLieOverGridAndLines();
    void ticksLieOverPatchesUnderLines_data();
    void ticksLieOverPatchesUnderLines();
    void twinDrawsOverTheBaseLegend();
    void twinAxisMovesToTheSideItsTicksName();
    void selfOverlappingFillsByTheNonzeroRule_data();
    void selfOverlappingFillsByTheNonzeroRule();
    void manyMarkersDrawAsFewDo();
    void imageTakesTheMapsColours();
    void imageCellsOutsideTheNormTakeTheMapsEdgeEntries();
    void everyFormatIsWrittenAndReadBack();
    void failedSaveNamesTheFileAndKeepsTheOldOne();
    void writesGalleryWhenAsked();
    void pickReturnsTheArtistUnderThePointer();
    void draggingTextsMovesThemInTheirCoordinates();
    void draggingLegendAndLineMovesThem();
    void panningWritesTheLimitsBack();
    void anAxisThePanLeavesKeepsItsLimits_data();
    void anAxisThePanLeavesKeepsItsLimits();
    void aBurstOfChangesDrawsOnce();
};

// The batch mapping of linear axes gives exactly the pixels the axis' own mapping gives: either
// orientation, reversed or not, ranges far from zero, points outside the range.
void FigureViewTest::linearAxisMapsAsTheAxis()
{
    QCustomPlot plot;
    plot.resize(613, 457);
    plot.replot();
    QVERIFY(plot.axisRect()->width() > 0 && plot.axisRect()->height() > 0);
    struct Case {
        double lower, upper;
        bool reversed;
    };
    for (const Case &c :
         {Case{0, 10, false}, Case{-3.7, 0.13, true}, Case{1e9 + 0.1, 1e9 + 0.7, false},
          Case{-2e-12, 5e-13, true}, Case{7, 7 + 1e-9, false}}) {
        for (QCPAxis *a : {plot.xAxis, plot.yAxis}) {
            a->setRange(c.lower, c.upper);
            a->setRangeReversed(c.reversed);
            const LinearAxisMap map(*a);
            const double span = c.upper - c.lower;
            for (int i = -50; i <= 1050; ++i) {
                const double v = c.lower + span * (i / 1000.0 + 1e-7 * std::sin(i));
                // Bit for bit: QCOMPARE would allow a fuzzy difference.
                QVERIFY2(map(v) == a->coordToPixel(v), qPrintable(QString::number(v, 'g', 17)));
            }
        }
    }
}

void FigureViewTest::lineLandsOnItsRows()
{
    Axes *ax;
    auto fig = fixedFigure(&ax);
    Line2D *l = ax->plot({0, 10}, {5, 5}, "r-");
    l->linewidth = 2;
    const QImage img = renderFigure(*fig, 100);
    QCOMPARE(img.size(), QSize(400, 300));
    const QPoint mid = pixelOf(*fig, *ax, 5, 5);
    bool hit = false;
    for (int dy = -2; dy <= 2; ++dy)
        hit = hit || near(img.pixel(mid.x(), mid.y() + dy), qRgb(255, 0, 0), 40);
    QVERIFY2(hit, "no red at the line's row");
    const QPoint off = pixelOf(*fig, *ax, 5, 7);
    QVERIFY(near(img.pixel(off), qRgb(255, 255, 255)));
}

// Tens of thousands of markers of one look are blitted from pre-rasterised stamps; they must
// land where the marker paths would.
void FigureViewTest::manyMarkersDrawAsFewDo()
{
    std::vector<double> x, y;
    for (int i = 0; i < 6000; ++i) {
        x.push_back(std::fmod(i * 0.6180339887, 10.0));
        y.push_back(std::fmod(i * 0.3772839 + std::sin(i * 0.01), 10.0));
    }
    Axes *ax;
    auto many = fixedFigure(&ax);
    ax->plot(x, y, "C0o");
    auto halves = fixedFigure(&ax);
    const auto mid = x.begin() + 3000;
    ax->plot(std::vector<double>(x.begin(), mid), std::vector<double>(y.begin(), y.begin() + 3000),
             "C0o");
    ax->plot(std::vector<double>(mid, x.end()), std::vector<double>(y.begin() + 3000, y.end()),
             "C0o");
    const QImage a = renderFigure(*many, 100), b = renderFigure(*halves, 100);
    QCOMPARE(a.size(), b.size());
    int inked = 0, apart = 0;
    for (int r = 0; r < a.height(); ++r)
        for (int c = 0; c < a.width(); ++c) {
            inked += !near(b.pixel(c, r), qRgb(255, 255, 255));
            apart += !near(a.pixel(c, r), b.pixel(c, r), 60);
        }
    QVERIFY(inked > 1000);
    QVERIFY2(apart * 100 < inked, qPrintable(QStringLiteral("%1 of %2").arg(apart).arg(inked)));
}

void FigureViewTest::barFillsItsExtent()
{
    Axes *ax;
    auto fig = fixedFigure(&ax);
    ax->bar({4}, {6}, 2.0, {}, "center", toRgba("#00ff00"));
    const QImage img = renderFigure(*fig, 100);
    QVERIFY(near(img.pixel(pixelOf(*fig, *ax, 4, 3)), qRgb(0, 255, 0)));
    QVERIFY(near(img.pixel(pixelOf(*fig, *ax, 3.2, 5.8)), qRgb(0, 255, 0)));
    QVERIFY(near(img.pixel(pixelOf(*fig, *ax, 2.7, 3)), qRgb(255, 255, 255)));
    QVERIFY(near(img.pixel(pixelOf(*fig, *ax, 4, 6.3)), qRgb(255, 255, 255)));
}

void FigureViewTest::spinesLieOverGridAndLines_data()
{
    QTest::addColumn<bool>("grid");
    QTest::addColumn<double>("lineZ"); // 0: no line
    QTest::addColumn<bool>("spineShows");
    QTest::newRow("grid over a bar") << true << 0.0 << true;
    QTest::newRow("line at 2") << false << 2.0 << true;
    QTest::newRow("line at 3") << false << 3.0 << false;
}

// matplotlib's order: a bar (1), the grid (1.5), lines (2), the spines (2.5), texts (3). A
// grid line and a line lying on the bottom edge there, over a bar.
void FigureViewTest::spinesLieOverGridAndLines()
{
    QFETCH(bool, grid);
    QFETCH(double, lineZ);
    QFETCH(bool, spineShows);
    Axes *ax;
    auto fig = fixedFigure(&ax);
    ax->bar({5}, {4}, 4.0, {}, "center", toRgba("#ffff00"));
    if (grid) {
        ax->grid(true);
        ax->yaxis.gridColor = toRgba("#00ff00");
        ax->yaxis.gridLinewidth = 4;
    }
    if (lineZ > 0) {
        Line2D *l = ax->plot({0, 10}, {0, 0}, "b-");
        l->linewidth = 4;
        l->set_zorder(lineZ);
    }
    ax->spines[2].color = toRgba("#ff0000");
    ax->spines[2].linewidth = 3;
    const QImage img = renderFigure(*fig, 100);
    // just inside the box, where the clipped line still lies
    const QPoint edge = pixelOf(*fig, *ax, 5, 0) - QPoint(0, 2);
    QVERIFY2(near(img.pixel(edge), spineShows ? qRgb(255, 0, 0) : qRgb(0, 0, 255), 40),
             qPrintable(QColor(img.pixel(edge)).name()));
}

void FigureViewTest::ticksLieOverPatchesUnderLines_data()
{
    QTest::addColumn<QString>("under"); // "bar" (zorder 1) or "line" (2)
    QTest::addColumn<bool>("tickShows");
    QTest::newRow("over a bar") << "bar" << true;
    QTest::newRow("under a line") << "line" << false;
}

// matplotlib draws an axis' ticks with the grid (zorder 1.5): an inward tick shows over a bar
// and hides under a line, while the spine still lies over both.
void FigureViewTest::ticksLieOverPatchesUnderLines()
{
    QFETCH(QString, under);
    QFETCH(bool, tickShows);
    Axes *ax;
    auto fig = fixedFigure(&ax);
    if (under == "bar") {
        ax->bar({2}, {10}, 2.0, {}, "center", toRgba("#ffff00"));
    } else {
        Line2D *l = ax->plot({0, 10}, {0.35, 0.35}, "b-");
        l->linewidth = 8;
    }
    ax->xaxis.tickDirection = "in";
    ax->xaxis.majorTickLength = 12;
    ax->xaxis.majorTickWidth = 3;
    ax->xaxis.tickColor = toRgba("#ff0000");
    const QImage img = renderFigure(*fig, 100);
    // on the tick at x = 2, 8 pixels up from the bottom spine
    const QPoint onTick = pixelOf(*fig, *ax, 2, 0) - QPoint(0, 8);
    const QRgb below = under == "bar" ? qRgb(255, 255, 0) : qRgb(0, 0, 255);
    QVERIFY2(near(img.pixel(onTick), tickShows ? qRgb(255, 0, 0) : below, 40),
             qPrintable(QColor(img.pixel(onTick)).name()));
}

// matplotlib draws a twin after its base axes: the twin's lines lie over the base's legend,
// and the twin's legend, framed, over the base's legend in the same corner.
void FigureViewTest::twinDrawsOverTheBaseLegend()
{
    auto render = [](bool twinFrame) {
        Figure fig(4, 3, 100);
        Axes *ax = fig.add_subplot();
        ax->plot({0, 1}, {0, 1})->set_label("base line");
        ax->legend(2);
        Axes *twin = ax->twinx();
        twin->set_ylim(0, 1);
        // through the middle of the base's legend, 15 pixels under the top
        const double y = 1 - 15 / (twin->get_position().height() * fig.heightPixels());
        Line2D *l = twin->plot({0, 1}, {y, y}, "r-");
        l->linewidth = 3;
        l->set_label("twin");
        twin->legend(1).frameon = twinFrame;
        QImage img = renderFigure(fig, 100).convertToFormat(QImage::Format_RGB32);
        return std::pair{img, pixelOf(fig, *twin, 0, y) + QPoint(12, 0)};
    };
    const auto [framed, inLegend] = render(true);
    QVERIFY2(near(framed.pixel(inLegend), qRgb(255, 0, 0), 40),
             qPrintable(QColor(framed.pixel(inLegend)).name()));
    // The frame's 0.8 white pales the base legend's entry under it: matplotlib changes about a
    // thousand pixels here; under the base legend only its edge (48 pixels) would change.
    const QImage bare = render(false).first;
    int changed = 0;
    for (int y = 0; y < framed.height(); ++y)
        for (int x = 0; x < framed.width(); ++x)
            changed += framed.pixel(x, y) != bare.pixel(x, y);
    QVERIFY2(changed > 200, qPrintable(QString::number(changed)));
}

// A twiny's ticks, tick labels and label are drawn on top; set to "bottom" they leave the top
// margin bare and draw below the axes, beside the base's.
void FigureViewTest::twinAxisMovesToTheSideItsTicksName()
{
    auto render = [](const char *side) {
        Figure fig(4, 3, 100);
        Axes *ax = fig.add_subplot();
        ax->plot({0, 1}, {0, 1});
        Axes *twin = ax->twiny();
        twin->set_xlim(0, 100);
        twin->set_xlabel("index");
        if (side) {
            twin->xaxis.ticksPosition = side;
            twin->xaxis.labelPosition = side;
        }
        const Bbox box = ax->get_position();
        const int top = int(fig.heightPixels() * (1 - box.y1)),
                  bottom = int(fig.heightPixels() * (1 - box.y0));
        QImage img = renderFigure(fig, 100).convertToFormat(QImage::Format_RGB32);
        int above = 0, below = 0;
        for (int x = 0; x < img.width(); ++x) {
            for (int y = 0; y < top - 2; ++y)
                above += !near(img.pixel(x, y), qRgb(255, 255, 255), 60);
            for (int y = bottom + 2; y < img.height(); ++y)
                below += !near(img.pixel(x, y), qRgb(255, 255, 255), 60);
        }
        return std::pair{above, below};
    };
    const auto [freshAbove, freshBelow] = render(nullptr);
    const auto [movedAbove, movedBelow] = render("bottom");
    QVERIFY2(freshAbove > 100 && movedAbove == 0 && movedBelow > freshBelow + 100,
             qPrintable(QString("above %1 then %2, below %3 then %4")
                            .arg(freshAbove)
                            .arg(movedAbove)
                            .arg(freshBelow)
                            .arg(movedBelow)));
}

void FigureViewTest::selfOverlappingFillsByTheNonzeroRule_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<int>("repeat"); // points along each straight stretch of a band's edges
    QTest::addColumn<bool>("svg");   // drawn from the written SVG
    QTest::newRow("pentagram") << "star" << 1 << false;
    QTest::newRow("unsorted band") << "band" << 1 << false;
    QTest::newRow("long unsorted band (coverage mask)") << "band" << 4000 << false;
    // Qt's SVG writer would drop a polygon's fill rule.
    QTest::newRow("pentagram in SVG") << "star" << 1 << true;
}

// matplotlib fills by the nonzero rule: where an outline goes round twice the fill stays, at
// a pentagram's centre and where an unsorted band (x 0, 6, 1, 5) folds over itself.
void FigureViewTest::selfOverlappingFillsByTheNonzeroRule()
{
    QFETCH(QString, shape);
    QFETCH(int, repeat);
    QFETCH(bool, svg);
    Figure fig(4, 3, 100);
    Axes *ax = fig.add_subplot();
    std::pair<double, double> inside;
    if (shape == "star") {
        auto star = std::make_unique<Polygon>();
        for (int i = 0; i < 5; ++i) {
            const double t = i * 4 * M_PI / 5 + M_PI / 2;
            star->x.push_back(std::cos(t));
            star->y.push_back(std::sin(t));
        }
        star->facecolor = toRgba("#0000ff");
        ax->add_patch(std::move(star));
        ax->set_xlim(-1.2, 1.2);
        ax->set_ylim(-1.2, 1.2);
        inside = {0, 0};
    } else {
        const double at[] = {0, 6, 1, 5};
        std::vector<double> x, y1, y2;
        for (size_t k = 0; k + 1 < 4; ++k)
            for (int i = 0; i < repeat + (k == 2); ++i) {
                const double v = at[k] + (at[k + 1] - at[k]) * i / repeat;
                const double t =
                    (std::sin(at[k]) * (repeat - i) + std::sin(at[k + 1]) * i) / repeat;
                x.push_back(v);
                y1.push_back(t - 1);
                y2.push_back(t + 1);
            }
        std::vector<double> ox = x, oy = y1;
        ox.insert(ox.end(), x.rbegin(), x.rend());
        oy.insert(oy.end(), y2.rbegin(), y2.rend());
        ax->fill_outline(ox, oy, toRgba("#0000ff"));
        ax->set_xlim(-0.5, 6.5);
        ax->set_ylim(-2.5, 2.5);
        inside = {3, -0.7};
    }
    QImage img = renderFigure(fig, 100);
    if (svg) {
        QTemporaryDir dir;
        const QString path = dir.filePath("fill.svg");
        QVERIFY(saveFigure(fig, path.toStdString()).success);
        img.fill(Qt::white);
        QPainter p(&img);
        QSvgRenderer(path).render(&p);
    }
    const QRgb got = img.pixel(pixelOf(fig, *ax, inside.first, inside.second));
    QVERIFY2(near(got, qRgb(0, 0, 255)), qPrintable(QColor(got).name()));
}

void FigureViewTest::imageTakesTheMapsColours()
{
    auto fig = std::make_unique<Figure>(4, 4, 100);
    Axes *ax = fig->add_subplot();
    const std::vector<double> v = {0, 1, 2, 3};
    ax->imshow(2, 2, v, "viridis");
    const QImage img = renderFigure(*fig, 100);
    const Colormap &cm = colormap("viridis");
    // Row 0 (origin upper) is drawn at the top: value 0 at data (0, 0), value 3 at (1, 1).
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            const auto b = cm.bytes(v[size_t(r * 2 + c)] / 3.0);
            const QRgb got = img.pixel(pixelOf(*fig, *ax, c, r));
            QVERIFY2(near(got, qRgb(b[0], b[1], b[2]), 2),
                     qPrintable(QString("cell %1,%2").arg(r).arg(c)));
        }
}

// Cells under, over, at the top of and outside the norm, NaN, and colour indices past either
// end each take the entry the map itself gives that value.
void FigureViewTest::imageCellsOutsideTheNormTakeTheMapsEdgeEntries()
{
    const double nan = std::nan("");
    struct Case {
        const char *name;
        std::shared_ptr<Norm> norm;
        std::vector<double> v;
    };
    const std::vector<Case> cases = {
        {"linear", std::make_shared<Normalize>(1.0, 3.0), {0.5, 1.0, 3.0, 4.0, nan, 2.0}},
        {"boundaries",
         std::make_shared<BoundaryNorm>(std::vector<double>{0, 1, 2, 3}, 256),
         {-1.0, 0.5, nan, 2.5, 3.0, 9.0}},
    };
    for (const Case &k : cases) {
        auto fig = std::make_unique<Figure>(6, 4, 100);
        Axes *ax = fig->add_subplot();
        ax->imshow(2, 3, k.v, "viridis", k.norm);
        const QImage img = renderFigure(*fig, 100);
        std::unique_ptr<Norm> n = k.norm->clone();
        const std::vector<double> t = (*n)(k.v);
        const Colormap &cm = colormap("viridis");
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) {
                const double ti = t[size_t(r * 3 + c)];
                // A missing value's index is NaN: the bad colour. An image takes the map's
                // bytes (its floats times 255, truncated).
                const int entries = cm.N();
                const std::array<uint8_t, 4> want =
                    n->givesIndices() && !std::isnan(ti)
                        ? cm.entryBytes(ti < 0          ? entries
                                        : ti >= entries ? entries + 1
                                                        : int(ti))
                        : cm.bytes(ti);
                // A transparent cell shows the axes' white face.
                const QRgb expect =
                    want[3] == 0 ? qRgb(255, 255, 255) : qRgb(want[0], want[1], want[2]);
                const QRgb got = img.pixel(pixelOf(*fig, *ax, c, r));
                QVERIFY2(got == expect, qPrintable(QString("%1: cell %2,%3 %4 against %5")
                                                       .arg(k.name)
                                                       .arg(r)
                                                       .arg(c)
                                                       .arg(got, 8, 16)
                                                       .arg(expect, 8, 16)));
            }
    }
}

void FigureViewTest::everyFormatIsWrittenAndReadBack()
{
    QTemporaryDir dir;
    Axes *ax;
    auto fig = fixedFigure(&ax);
    ax->plot({0, 10}, {0, 10}, "k-");
    ax->set_title("export");
    for (const char *fmt : {"png", "jpg", "tiff", "bmp"}) {
        const QString path = dir.filePath(QString("f.") + fmt);
        const ExportResult r = saveFigure(*fig, path.toStdString(), {.dpi = 50.0});
        QVERIFY2(r.success, r.message.c_str());
        QImage back(path);
        QCOMPARE(back.size(), QSize(200, 150));
    }
    // A TIFF is stored compressed (LZW, lossless): a plain figure takes a small part of its
    // 4 bytes a pixel, and reads back pixel for pixel.
    {
        const QString path = dir.filePath("big.tiff");
        QVERIFY(saveFigure(*fig, path.toStdString(), {.dpi = 200.0}).success);
        const QImage back(path);
        QCOMPARE(back.size(), QSize(800, 600));
        QVERIFY2(QFileInfo(path).size() < 800 * 600 * 4 / 8,
                 qPrintable(QString::number(QFileInfo(path).size())));
        const QImage drawn = renderFigure(*fig, 200.0, false, false);
        QCOMPARE(back.convertToFormat(QImage::Format_ARGB32).pixel(400, 300),
                 drawn.convertToFormat(QImage::Format_ARGB32).pixel(400, 300));
    }
    ExportOptions tight;
    tight.tight = true;
    const QString tpath = dir.filePath("tight.png");
    QVERIFY(saveFigure(*fig, tpath.toStdString(), tight).success);
    const QImage t(tpath);
    QVERIFY(t.width() < 400 && t.height() < 300 && t.width() > 200);
    ExportOptions transparent;
    transparent.transparent = true;
    const QString apath = dir.filePath("alpha.png");
    QVERIFY(saveFigure(*fig, apath.toStdString(), transparent).success);
    QCOMPARE(qAlpha(QImage(apath).pixel(2, 2)), 0);

    const QString svg = dir.filePath("f.svg");
    QVERIFY(saveFigure(*fig, svg.toStdString()).success);
    QSvgRenderer renderer(svg);
    QVERIFY(renderer.isValid());
    QCOMPARE(renderer.viewBoxF(), QRectF(0, 0, 288, 216));

    const QString pdf = dir.filePath("f.pdf");
    QVERIFY(saveFigure(*fig, pdf.toStdString()).success);
    QFile pf(pdf);
    QVERIFY(pf.open(QIODevice::ReadOnly));
    const QByteArray pdfBytes = pf.readAll();
    QVERIFY(pdfBytes.startsWith("%PDF-"));
    QVERIFY(pdfBytes.contains("/MediaBox [0 0 288.000000 216.000000]"));

#ifndef ORVANE_THREAD_SANITIZER
    // EPS runs pdftops, and this clang's thread checker stops a program that starts a child
    // the way Qt does: the sanitized run leaves EPS to the other builds.
    const QString eps = dir.filePath("f.eps");
    const ExportResult e = saveFigure(*fig, eps.toStdString());
    QVERIFY2(e.success, e.message.c_str());
    QFile ef(eps);
    QVERIFY(ef.open(QIODevice::ReadOnly));
    const QByteArray epsBytes = ef.readAll();
    QVERIFY(epsBytes.startsWith("%!PS-Adobe"));
    QVERIFY(epsBytes.contains("%%BoundingBox: 0 0 288 216"));
#endif
}

void FigureViewTest::failedSaveNamesTheFileAndKeepsTheOldOne()
{
    QTemporaryDir dir;
    Axes *ax;
    auto fig = fixedFigure(&ax);
    const ExportResult bad = saveFigure(*fig, dir.filePath("f.xyz").toStdString());
    QVERIFY(!bad.success);
    QVERIFY(QString::fromStdString(bad.message).contains("f.xyz"));
    // A missing folder, a file in a folder's place and a read-only folder (not for root):
    // the file is named once, then the cause.
    QVERIFY(QDir(dir.path()).mkdir("locked"));
    QFile::setPermissions(dir.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner);
    QStringList targets{dir.filePath("no/such/f.png"), dir.filePath("f.xyz/f.png")};
    if (!QFileInfo(dir.filePath("locked")).isWritable())
        targets << dir.filePath("locked/f.svg") << dir.filePath("locked/f.pdf");
    QFile plain(dir.filePath("f.xyz"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    for (const QString &where : targets) {
        const ExportResult failed = saveFigure(*fig, where.toStdString());
        QVERIFY(!failed.success);
        const QString text = QString::fromStdString(failed.message);
        QCOMPARE(text.count(where), 1);
        QVERIFY2(text.startsWith("Could not write " + where + ": cannot create a temporary file: "),
                 qPrintable(text));
    }
    QFile::setPermissions(dir.filePath("locked"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(QFile::remove(dir.filePath("f.xyz")));
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

void FigureViewTest::writesGalleryWhenAsked()
{
    const QByteArray shots = qgetenv("ORVANE_PLOT_SHOTS");
    auto fig = gallery();
    const QImage img = renderFigure(*fig, 100);
    QCOMPARE(img.size(), QSize(1200, 800));
    if (shots.isEmpty())
        return;
    QDir().mkpath(QString::fromUtf8(shots));
    QVERIFY(saveFigure(*fig, (shots + "/gallery.png").toStdString()).success);
    QVERIFY(saveFigure(*fig, (shots + "/gallery.svg").toStdString()).success);
    QVERIFY(saveFigure(*fig, (shots + "/gallery.pdf").toStdString()).success);
    Figure one(6.4, 4.8, 100);
    Axes *ax = one.add_subplot();
    ax->plot({0, 1, 2}, {3, 1, 2}, "C1-o");
    ax->set_xlabel("time (s)");
    ax->set_ylabel("current (pA)");
    ax->set_title("one axes");
    QVERIFY(saveFigure(one, (shots + "/single.png").toStdString()).success);
    Figure stats(12, 4, 100);
    const auto pair = stats.subplots(1, 3);
    Axes::PieOptions po;
    po.labels = {"frogs", "hogs", "dogs", "logs"};
    po.autopct = "%1.1f%%";
    po.explode = {0, 0.1, 0, 0};
    po.startangle = 90;
    pair[2]->pie({15, 30, 45, 10}, po);
    std::vector<std::vector<double>> sets(3);
    for (int i = 0; i < 200; ++i) {
        const double u = std::sin(i * 12.9898) * 43758.5453;
        const double r = u - std::floor(u);
        sets[0].push_back(r * 4);
        sets[1].push_back(2 + std::tan((r - 0.5) * 2.8));
        sets[2].push_back(std::pow(r, 3) * 6);
    }
    pair[0]->boxplot(sets);
    pair[0]->set_title("boxplot");
    pair[1]->violinplot(sets);
    pair[1]->set_title("violinplot");
    QVERIFY(saveFigure(stats, (shots + "/stats.png").toStdString()).success);
    Figure cont(8, 4, 100);
    const auto two = cont.subplots(1, 2);
    const orvane::test::Field peaks = orvane::test::peaksField();
    two[0]->contour(peaks.x, peaks.y, peaks.z);
    two[0]->set_title("contour");
    two[1]->contourf(peaks.x, peaks.y, peaks.z);
    two[1]->set_title("contourf");
    QVERIFY(saveFigure(cont, (shots + "/contour.png").toStdString()).success);
    for (const char *style : {"ggplot", "dark_background", "bmh"}) {
        useStyle(style);
        auto styled = gallery();
        QVERIFY(saveFigure(*styled, (shots + "/style-" + style + ".png").toStdString()).success);
    }
    useStyle("default");
    QVERIFY(saveFigure(*fig, (shots + "/gallery.eps").toStdString()).success);
}

void FigureViewTest::pickReturnsTheArtistUnderThePointer()
{
    Shown s;
    Line2D *line = s.ax->plot({0, 10}, {8, 8}, "r-");
    std::vector<Rectangle *> bars = s.ax->bar({5}, {4}, 2.0);
    Text *text = s.ax->text(1, 1, "note");
    s.show();
    QCOMPARE(s.view.pick(s.at(3, 8)).artist, line);
    QCOMPARE(s.view.pick(QPointF(s.at(3, 8)) + QPointF(0, 4)).artist, line); // within 5 pt
    QCOMPARE(s.view.pick(s.at(5, 2)).artist, bars[0]);
    QCOMPARE(s.view.pick(QPointF(s.at(1, 1)) + QPointF(8, -4)).artist, text);
    const FigureView::Pick empty = s.view.pick(s.at(8, 5));
    QCOMPARE(empty.artist, nullptr);
    QCOMPARE(empty.axes, s.ax);
    QCOMPARE(s.view.pick(QPointF(2, 2)).axes, nullptr);
    QSignalSpy picked(&s.view, &FigureView::picked);
    QTest::mouseClick(&s.view, Qt::RightButton, {}, s.at(5, 2));
    QCOMPARE(picked.count(), 1);
}

void FigureViewTest::draggingTextsMovesThemInTheirCoordinates()
{
    Shown s;
    Text *data = s.ax->text(2, 2, "data");
    data->draggable = true;
    Text *frac = s.ax->text(0.6, 0.7, "axes", Coords::Axes);
    frac->draggable = true;
    s.show();
    QSignalSpy done(&s.view, &FigureView::dragFinished);
    const QPoint from = s.at(2, 2) + QPoint(6, -4);
    drag(&s.view, from, from + QPoint(50, -30));
    QVERIFY2(std::fabs(data->x - (2 + 50 * s.pxX())) < 1e-9, qPrintable(QString::number(data->x)));
    QVERIFY(std::fabs(data->y - (2 + 30 * s.pxY())) < 1e-9);
    QCOMPARE(done.count(), 1);
    const QPoint f2 = s.at(6, 7) + QPoint(6, -4);
    drag(&s.view, f2, f2 + QPoint(-40, 20));
    const double w = s.ax->get_position().width() * s.fig->widthPixels();
    const double h = s.ax->get_position().height() * s.fig->heightPixels();
    QVERIFY(std::fabs(frac->x - (0.6 - 40 / w)) < 0.01);
    QVERIFY(std::fabs(frac->y - (0.7 - 20 / h)) < 0.01);
}

void FigureViewTest::draggingLegendAndLineMovesThem()
{
    Shown s;
    s.ax->plot({0, 10}, {1, 2})->set_label("trace");
    s.ax->legend(1).draggable = true;
    AxLine *v = s.ax->axvline(4);
    s.show();
    const QRect lr = s.view.axisRectFor(s.ax)->insetLayout()->elementAt(0)->outerRect();
    drag(&s.view, lr.center(), lr.center() + QPoint(-100, 60));
    const Legend *lg = s.ax->get_legend();
    QVERIFY(lg->dragOffset.has_value());
    const QRect ar = s.view.axisRectFor(s.ax)->rect();
    const double x0 = double(lr.left() - ar.left()) / ar.width();
    QVERIFY2(std::fabs(lg->dragOffset->first - (x0 - 100.0 / ar.width())) < 1e-9,
             qPrintable(QString::number(lg->dragOffset->first)));
    // The rebuilt legend sits where it was dropped.
    const QRect moved = s.view.axisRectFor(s.ax)->insetLayout()->elementAt(0)->outerRect();
    QVERIFY(std::abs(moved.left() - (lr.left() - 100)) <= 1);
    QVERIFY(std::abs(moved.bottom() - (lr.bottom() + 60)) <= 1);
    // and keeps the size of its one entry's box
    QVERIFY2(std::abs(moved.width() - lr.width()) <= 1 &&
                 std::abs(moved.height() - lr.height()) <= 1,
             qPrintable(QString("%1x%2, was %3x%4")
                            .arg(moved.width())
                            .arg(moved.height())
                            .arg(lr.width())
                            .arg(lr.height())));
    const QPoint on = s.at(4, 5);
    drag(&s.view, on, on + QPoint(40, 0));
    QVERIFY2(std::fabs(v->value - (4 + 40 * s.pxX())) < 1e-9,
             qPrintable(QString::number(v->value)));
}

void FigureViewTest::panningWritesTheLimitsBack()
{
    Shown s;
    s.show();
    QSignalSpy changed(&s.view, &FigureView::limitsChanged);
    drag(&s.view, s.at(5, 5), s.at(5, 5) + QPoint(-40, 0));
    const auto [x0, x1] = s.ax->get_xlim();
    QVERIFY2(std::fabs(x0 - 40 * s.pxX()) < 2 * s.pxX(), qPrintable(QString::number(x0)));
    QVERIFY(std::fabs((x1 - x0) - 10) < 1e-9);
    QVERIFY(changed.count() >= 1);
}

// A value axis of a transformed scale, at limits typed by the user: a click of the pan tool, or
// a pan along x only, leaves them exactly as they were typed.
void FigureViewTest::anAxisThePanLeavesKeepsItsLimits_data()
{
    QTest::addColumn<QString>("scale");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<int>("dx");
    QTest::newRow("symlog, click") << "symlog" << 0.1 << 105.805 << 0;
    QTest::newRow("symlog, pan along x") << "symlog" << 0.1 << 105.805 << -40;
    QTest::newRow("symlog, reversed") << "symlog" << 1234.5678 << 57.3 << 0;
    QTest::newRow("logit, click") << "logit" << 0.105805 << 0.33 << 0;
    QTest::newRow("log, click") << "log" << 0.1 << 105.805 << 0;
}

void FigureViewTest::anAxisThePanLeavesKeepsItsLimits()
{
    QFETCH(QString, scale);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(int, dx);
    Shown s;
    s.ax->set_yscale(ScaleSpec{scale.toStdString()});
    s.ax->set_ylim(low, high);
    s.show();
    const QPoint from = s.view.axisRectFor(s.ax)->rect().center();
    drag(&s.view, from, from + QPoint(dx, 0));
    const auto [y0, y1] = s.ax->get_ylim();
    QVERIFY2(y0 == low && y1 == high,
             qPrintable(QString("%1 %2").arg(y0, 0, 'g', 17).arg(y1, 0, 'g', 17)));
    if (dx != 0)
        QVERIFY(s.ax->get_xlim().first > 0);
}

// Showing a window resizes its view several times and its owner rebuilds it: each used to draw
// the whole figure. Now the burst lays out at once (picks follow) and draws at the next paint.
void FigureViewTest::aBurstOfChangesDrawsOnce()
{
    Shown s;
    s.ax->plot({1, 5, 9}, {2, 8, 4});
    s.show();
    QSignalSpy drawn(&s.view, &QCustomPlot::afterReplot);
    for (const QSize size : {QSize(300, 200), QSize(420, 310), QSize(400, 300)}) {
        s.view.resize(size);
        s.view.rebuild();
    }
    // Laid out already: the axes' pixels follow the new size before any drawing.
    QCOMPARE(drawn.count(), 0);
    const int wide = s.view.axisRectFor(s.ax)->rect().width();
    QVERIFY2(std::abs(wide - s.ax->get_position().width() * 400) <= 1,
             qPrintable(QString::number(wide)));
    QTRY_COMPARE_WITH_TIMEOUT(drawn.count(), 1, 60000);
    QCoreApplication::processEvents();
    QCOMPARE(drawn.count(), 1);
    // What the paint shows is the figure as an export renders it.
    QCOMPARE(s.view.grab().toImage().convertToFormat(QImage::Format_RGB32),
             renderFigure(*s.fig, 100).convertToFormat(QImage::Format_RGB32));
}

QTEST_MAIN(FigureViewTest)
#include "figureview_test.moc"
