// Colour bars, layouts and the later artist kinds drawn off-screen: each is checked by the
// pixels it must cover, and with ORVANE_PLOT_SHOTS=<dir> their figures are written there for
// looking at.

#include "lib/plot/artistview.h"
#include "lib/plot/export.h"
#include "lib/plot/figureview.h"

#include "fields_p.h"
#include "fixture_p.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QtTest>

#include <cmath>
#include <fstream>

using namespace orvane::plot;

namespace {

bool near(QRgb a, QRgb b, int tol = 8)
{
    return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol &&
           std::abs(qBlue(a) - qBlue(b)) <= tol;
}

QRgb byteColour(const Rgba &c)
{
    return qRgb(int(std::lround(c.r * 255)), int(std::lround(c.g * 255)),
                int(std::lround(c.b * 255)));
}

// Pixel centre of figure fraction (fx, fy).
QPoint figurePixel(const Figure &fig, double fx, double fy)
{
    return QPoint(int(std::floor(fx * fig.widthPixels())),
                  int(std::floor((1 - fy) * fig.heightPixels())));
}

void shoot(const Figure &fig, const char *name)
{
    const QByteArray shots = qgetenv("ORVANE_PLOT_SHOTS");
    if (shots.isEmpty())
        return;
    QDir().mkpath(QString::fromUtf8(shots));
    QVERIFY(saveFigure(fig, (shots + "/" + name + ".png").toStdString()).success);
}

std::vector<double> field(int rows, int cols)
{
    std::vector<double> z;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            z.push_back(std::sin(r * 0.4) * std::cos(c * 0.3) * 10);
    return z;
}

} // namespace

class ArtistViewTest : public QObject {
    Q_OBJECT
private slots:
    void colorbarShowsTheMapAlongItsAxis();
    void tightLayoutKeepsLabelsInsideWithThePad();
    void laterArtistsLandOnTheirPixels();
    void symlogAndLogitAxesPlaceDataThroughTheirScale();
    void barEdgesDashAsMatplotlibs();
    void referenceLineMarkersStandAtBothEnds();
    void hatchesDarkenAsManyPixelsAsMatplotlibs();
};

void ArtistViewTest::colorbarShowsTheMapAlongItsAxis()
{
    Figure fig(8, 6, 100);
    const auto axs = fig.subplots(2, 2);
    QuadMesh *m = axs[0]->pcolormesh({0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4}, field(4, 6), "viridis",
                                     std::make_shared<Normalize>(-10, 10));
    ColorbarOptions v;
    v.label = "current (pA)";
    const Colorbar &cb = fig.colorbar(*m, axs[0], v);
    ColorbarOptions h;
    h.orientation = "horizontal";
    h.extend = "both";
    AxesImage *im = axs[1]->imshow(8, 8, field(8, 8), "RdBu", std::make_shared<Normalize>(-5, 5));
    const Colorbar &cbh = fig.colorbar(*im, axs[1], h);
    std::vector<double> logv;
    for (int i = 0; i < 30; ++i)
        logv.push_back(std::pow(10, i / 10.0));
    AxesImage *li = axs[2]->imshow(5, 6, logv, "magma", std::make_shared<LogNorm>(1, 1000));
    ColorbarOptions l;
    l.location = "left";
    l.extend = "max";
    fig.colorbar(*li, axs[2], l);
    std::vector<double> gx, gy, gz;
    for (int i = 0; i < 30; ++i)
        gx.push_back(i * 0.2), gy.push_back(i * 0.2);
    for (double yy : gy)
        for (double xx : gx)
            gz.push_back(std::sin(xx) * std::cos(yy));
    FilledContour *f = axs[3]->contourf(gx, gy, gz, 7, "plasma");
    ColorbarOptions top;
    top.location = "top";
    fig.colorbar(*f, axs[3], top);
    const QImage img = renderFigure(fig, 100);
    // The vertical bar: its bottom row takes the map's first colour, its top row the last.
    const Bbox b = cb.ax->get_position();
    const Colormap &viridis = colormap("viridis");
    const QRgb low = img.pixel(figurePixel(fig, (b.x0 + b.x1) / 2, b.y0 + 0.01 * b.height()));
    const QRgb high = img.pixel(figurePixel(fig, (b.x0 + b.x1) / 2, b.y1 - 0.01 * b.height()));
    QVERIFY(near(low, byteColour(viridis(0.0))));
    QVERIFY(near(high, byteColour(viridis(1.0))));
    // The horizontal bar's extensions beyond its ends take the under and over colours.
    const Bbox hb = cbh.ax->get_position();
    const Colormap &rdbu = colormap("RdBu");
    const double midY = (hb.y0 + hb.y1) / 2;
    QVERIFY(near(img.pixel(figurePixel(fig, hb.x0 - 0.01 * hb.width(), midY)),
                 byteColour(rdbu.getUnder()), 24));
    QVERIFY(near(img.pixel(figurePixel(fig, hb.x1 + 0.01 * hb.width(), midY)),
                 byteColour(rdbu.getOver()), 24));
    shoot(fig, "colorbar");
}

// The first column (from the left) and row (from the bottom) holding a dark pixel.
std::pair<int, int> inkFromLeftAndBottom(const QImage &img)
{
    int left = -1, bottom = -1;
    for (int x = 0; x < img.width() && left < 0; ++x)
        for (int y = 0; y < img.height(); ++y)
            if (qGray(img.pixel(x, y)) < 128) {
                left = x;
                break;
            }
    for (int y = img.height() - 1; y >= 0 && bottom < 0; --y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                bottom = img.height() - 1 - y;
                break;
            }
    return {left, bottom};
}

void ArtistViewTest::tightLayoutKeepsLabelsInsideWithThePad()
{
    Figure fig(6.4, 4.8, 100);
    const auto axs = fig.subplots(2, 2);
    std::vector<double> x, y;
    for (int i = 0; i <= 40; ++i)
        x.push_back(i * 0.25), y.push_back(std::sin(i * 0.25) * 250000);
    for (Axes *ax : axs) {
        ax->plot(x, y)->set_label("signal");
        ax->set_xlabel("time (s)");
        ax->set_ylabel("current (pA)");
        ax->set_title("trace");
        ax->legend(0);
    }
    QVERIFY(fig.tight_layout());
    const QImage img = renderFigure(fig, 100);
    // A colour bar's axes lie in its parent's cell and are laid out with it.
    Figure withBar(6.4, 4.8, 100);
    const auto two = withBar.subplots(1, 2);
    QuadMesh *m = two[1]->pcolormesh({0, 1, 2, 3}, {0, 1, 2}, {1, 2, 3, 4, 5, 6});
    ColorbarOptions o;
    o.label = "counts";
    const Colorbar &cb = withBar.colorbar(*m, two[1], o);
    for (Axes *ax : two) {
        ax->set_ylabel("y label");
        ax->set_title("title");
    }
    QVERIFY(withBar.tight_layout());
    const Bbox bar = cb.ax->get_position(), first = two[0]->get_position();
    QVERIFY(bar.x1 < 0.97 && bar.x0 > two[1]->get_position().x1);
    QVERIFY(first.x0 > 0.08 && first.x0 < 0.2);
    shoot(withBar, "tightcolorbar");
    // The outermost ink is the y label on the left and the x label below; the pad (1.08 font
    // sizes, 15 px) is kept to within the drawn label's offset from the measured one.
    const auto [left, bottom] = inkFromLeftAndBottom(img);
    QVERIFY2(left >= 10 && left <= 20, qPrintable(QString::number(left)));
    QVERIFY2(bottom >= 10 && bottom <= 20, qPrintable(QString::number(bottom)));
    // A sine over a full period leaves "best" nothing free of it; the legend goes where the
    // fewest vertices are.
    QVERIFY(axs[0]->legendLoc() >= 1 && axs[0]->legendLoc() <= 10);
    shoot(fig, "tightlayout");
}

// Pixel of data point (x, y) of an axes.
QPoint dataPixel(const Figure &fig, const Axes &ax, double x, double y)
{
    const Bbox b = ax.get_position();
    const auto [x0, x1] = ax.get_xlim();
    const auto [y0, y1] = ax.get_ylim();
    return figurePixel(fig, b.x0 + (x - x0) / (x1 - x0) * b.width(),
                       b.y0 + (y - y0) / (y1 - y0) * b.height());
}

void ArtistViewTest::laterArtistsLandOnTheirPixels()
{
    Figure fig(12, 8, 100);
    const auto axs = fig.subplots(3, 3);
    // Stems: C0 markers at the heads, the C3 baseline at the bottom.
    const auto st = axs[0]->stem({1, 2, 3, 4, 5}, {3, -1, 2, 4, 1.5});
    axs[0]->set_title("stem");
    // Stacked areas.
    axs[1]->stackplot({0, 1, 2, 3, 4}, {{1, 2, 3, 2, 1}, {1, 1, 2, 2, 1}, {2, 1, 1, 2, 3}},
                      {"a", "b", "c"}, {}, "sym");
    axs[1]->legend(0);
    axs[1]->set_title("stackplot sym");
    // Event raster.
    axs[2]->eventplot({{1, 2, 5, 6.5}, {0.5, 3, 3.2}, {4, 4.5, 6, 7}}, "horizontal", {}, {},
                      {toRgba("C0"), toRgba("C1"), toRgba("C2")});
    axs[2]->set_title("eventplot");
    // 2-D histogram with a colour bar.
    std::vector<double> hx, hy;
    for (int i = 0; i < 2000; ++i) {
        const double u = std::sin(i * 12.9898) * 43758.5453, v = std::sin(i * 78.233) * 12345.678;
        hx.push_back((u - std::floor(u)) * 4 - 2 + std::sin(i * 0.01));
        hy.push_back((v - std::floor(v)) * 2 - 1 + hx.back() * 0.5);
    }
    const auto h2 = axs[3]->hist2d(hx, hy, 20, 15);
    fig.colorbar(*h2.mesh, axs[3]);
    axs[3]->set_title("hist2d");
    // Hatched bars with labels.
    const auto bars = axs[4]->bar({1, 2, 3}, {3, 5, 2}, 0.8, {}, "center", toRgba("w"));
    const char *hatches[] = {"/", "\\|", "xo"};
    for (size_t i = 0; i < bars.size(); ++i) {
        bars[i]->hatch = hatches[i];
        bars[i]->edgecolor = toRgba("k");
        bars[i]->linewidth = 1;
    }
    axs[4]->bar_label(bars, {}, "%.1f", "edge", 2);
    axs[4]->set_ylim(0, 6);
    axs[4]->set_title("hatches, bar labels");
    // User patches.
    auto ell = std::make_unique<Ellipse>(2, 3, 4, 1, 30);
    ell->facecolor = toRgba("C1", 0.6);
    axs[5]->add_patch(std::move(ell));
    auto rect = std::make_unique<Rectangle>();
    rect->x = 5, rect->y = 0, rect->width = 2, rect->height = 1, rect->angle = 45;
    rect->facecolor = toRgba("C2");
    Rectangle *rotated = static_cast<Rectangle *>(axs[5]->add_patch(std::move(rect)));
    auto tri = std::make_unique<Polygon>();
    tri->x = {0, 1, -2};
    tri->y = {0, 4, 2};
    tri->facecolor = toRgba("C4");
    tri->hatch = "..";
    axs[5]->add_patch(std::move(tri));
    axs[5]->autoscale_view();
    axs[5]->set_title("patches");
    // Annotation arrow styles.
    axs[6]->set_xlim(0, 10);
    axs[6]->set_ylim(0, 7);
    const char *styles[] = {"-", "->", "-|>", "<->", "fancy", "simple", "wedge"};
    for (int i = 0; i < 7; ++i)
        axs[6]->annotate(styles[i], {9, 0.5 + i}, std::pair{1.0, 0.5 + i}, std::string(styles[i]));
    axs[6]->set_title("arrow styles");
    // Pie with shadows and rotated labels.
    Axes::PieOptions po;
    po.labels = {"frogs", "hogs", "dogs", "logs"};
    po.shadow = true;
    po.rotatelabels = true;
    po.startangle = 20;
    axs[7]->pie({15, 30, 45, 10}, po);
    // Legend "best" on a crowded axes.
    std::vector<double> x, y;
    for (int i = 0; i <= 50; ++i)
        x.push_back(i * 0.2), y.push_back(std::exp(-i * 0.1) * 5);
    axs[8]->plot(x, y)->set_label("decay");
    axs[8]->legend(0);
    axs[8]->set_title("legend best");
    const QImage img = renderFigure(fig, 100);

    const QRgb c0 = byteColour(toRgba("C0")), c3 = byteColour(toRgba("C3"));
    QVERIFY(near(img.pixel(dataPixel(fig, *axs[0], 4, 4)), c0, 30));
    QVERIFY(near(img.pixel(dataPixel(fig, *axs[0], 2.5, 0)), c3, 30));
    QCOMPARE(st.stemlines->segments.size(), size_t(5));
    // A rotated rectangle covers its rotated middle, not its unrotated far corner.
    const double m = std::sqrt(0.5);
    const QRgb green = byteColour(toRgba("C2"));
    QVERIFY(near(img.pixel(dataPixel(fig, *axs[5], 5 + m * 0.5, m * 1.5)), green, 30));
    QVERIFY(!near(img.pixel(dataPixel(fig, *axs[5], rotated->x + 1.9, 0.1)), green, 30));
    // The hatched white bar holds black hatch lines inside its edge.
    int dark = 0, total = 0;
    const QPoint lo = dataPixel(fig, *axs[4], 0.7, 0.2), hi = dataPixel(fig, *axs[4], 1.3, 2.8);
    for (int px = lo.x(); px <= hi.x(); ++px)
        for (int py = hi.y(); py <= lo.y(); ++py) {
            ++total;
            dark += qGray(img.pixel(px, py)) < 100;
        }
    QVERIFY2(dark > total / 20 && dark < total / 2,
             qPrintable(QString("%1 of %2").arg(dark).arg(total)));
    shoot(fig, "artists");
}

// Every hatch code's lines and marks, spaced and sized as matplotlib's (a 72-point cell,
// diagonals half as dense as the straight lines, rows of marks staggered): the dark pixels
// of a white square against matplotlib's in a 20-pixel box and over more than a cell
// (tools/oracles/plot_offsettext.py).
void ArtistViewTest::hatchesDarkenAsManyPixelsAsMatplotlibs()
{
    std::ifstream in(ORVANE_TEST_DATA_DIR "/plot/offsettext.json");
    const nlohmann::json hatches = nlohmann::json::parse(in)["hatches"];
    QString failed;
    for (const auto &[hatch, want] : hatches.items()) {
        Figure fig(2, 2, 100);
        Axes *ax = fig.add_axes(Bbox{0, 0, 1, 1});
        ax->set_axis_off();
        ax->set_xlim(0, 1);
        ax->set_ylim(0, 1);
        auto r = std::make_unique<Rectangle>();
        r->width = r->height = 1;
        r->facecolor = toRgba("w");
        r->edgecolor = toRgba("k");
        r->hatch = hatch;
        ax->add_patch(std::move(r));
        const QImage img = renderFigure(fig, 100).convertToFormat(QImage::Format_RGB32);
        const auto dark = [&](int from, int size) {
            int n = 0;
            for (int y = from; y < from + size; ++y)
                for (int x = from; x < from + size; ++x)
                    n += qGray(img.pixel(x, y)) < 128;
            return n;
        };
        const int small = dark(40, 20), large = dark(20, 160);
        const int wantSmall = want["small"].get<int>(), wantLarge = want["large"].get<int>();
        const QString msg = QString("%1: %2 and %3 dark pixels, matplotlib %4 and %5")
                                .arg(hatch.c_str())
                                .arg(small)
                                .arg(large)
                                .arg(wantSmall)
                                .arg(wantLarge);
        // Agg's and Qt's antialiasing of the marks' curves differ by a few per cent.
        if (std::abs(small - wantSmall) > std::max(3, wantSmall / 20) ||
            std::abs(large - wantLarge) > wantLarge / 16)
            failed += msg + "\n";
    }
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

void ArtistViewTest::symlogAndLogitAxesPlaceDataThroughTheirScale()
{
    Figure fig(8, 4, 100);
    const auto axs = fig.subplots(1, 2);
    ScaleSpec symlog;
    symlog.name = "symlog";
    symlog.linthresh = 1;
    ScaleSpec logit;
    logit.name = "logit";
    std::vector<double> x, ys, yl;
    for (int i = 0; i <= 200; ++i) {
        x.push_back(i / 200.0);
        ys.push_back(std::sinh((i - 100) / 12.0) * 10);
        yl.push_back(0.001 + 0.998 * i / 200.0);
    }
    axs[0]->plot(x, ys);
    axs[0]->set_yscale(symlog);
    axs[0]->set_title("symlog");
    axs[0]->grid(true);
    axs[1]->plot(x, yl);
    axs[1]->set_yscale(logit);
    axs[1]->set_ylim(0.001, 0.999);
    axs[1]->set_title("logit");
    axs[1]->grid(true);
    Line2D *red = axs[1]->plot({0, 1}, {0.99, 0.99}, "r-");
    Line2D *redS = axs[0]->plot({0, 1}, {100, 100}, "r-");
    const QImage img = renderFigure(fig, 100);
    // Each red line's row is where the scale's transform puts its value, not a linear one.
    for (const auto &[ax, line] : {std::pair{axs[0], redS}, std::pair{axs[1], red}}) {
        const ScaleTransform t = scaleTransform(ax->yaxis.scale);
        const auto [lo, hi] = ax->get_ylim();
        const double f =
            (t.transform(line->ydata[0]) - t.transform(lo)) / (t.transform(hi) - t.transform(lo));
        const Bbox b = ax->get_position();
        const QPoint at = figurePixel(fig, b.x0 + 0.5 * b.width(), b.y0 + f * b.height());
        bool found = false;
        for (int dy = -2; dy <= 2; ++dy)
            found |= near(img.pixel(at.x(), at.y() + dy), qRgb(255, 0, 0), 40);
        QVERIFY2(found, ax->get_title().c_str());
    }
    shoot(fig, "scales");
    // Contour labels in the gaps clabel cuts into their lines.
    Figure cont; // matplotlib's default size, where clabel makes 9 labels
    Axes *c = cont.add_subplot();
    const orvane::test::Field peaks = orvane::test::peaksField();
    c->contour(peaks.x, peaks.y, peaks.z);
    QVERIFY(c->clabel().size() == 9);
    shoot(cont, "clabel");
}

// The runs of dark pixels along a rectangle's dashed bottom edge match Agg's to a pixel: the
// pattern is scaled by the width and starts at the rectangle's own corner.
void ArtistViewTest::barEdgesDashAsMatplotlibs()
{
    const nlohmann::json &fx = orvane::test::plotFixture("patchdashes.json");
    const int row = fx["row"].get<int>(), c0 = fx["columns"][0].get<int>(),
              c1 = fx["columns"][1].get<int>();
    for (const nlohmann::json &c : fx["cases"]) {
        const std::string style = c["linestyle"].get<std::string>();
        const double width = c["linewidth"].get<double>();
        const QString name = QString("%1 at %2").arg(style.c_str()).arg(width);
        QVector<qreal> scaled = dashPattern(style);
        for (qreal &d : scaled)
            d *= width;
        const auto want = c["dashes"].get<std::vector<double>>();
        QCOMPARE(scaled.size(), qsizetype(want.size()));
        for (qsizetype i = 0; i < scaled.size(); ++i)
            QVERIFY2(std::fabs(scaled[i] - want[size_t(i)]) < 1e-9, qPrintable(name));

        Figure fig(4, 2, 100);
        Axes *ax = fig.add_axes(Bbox::fromBounds(0.1, 0.1, 0.8, 0.8));
        ax->set_xlim(0, 10);
        ax->set_ylim(0, 10);
        ax->set_axis_off();
        auto r = std::make_unique<Rectangle>();
        r->x = 1, r->y = 2, r->width = 8, r->height = 6;
        r->facecolor = Rgba{1, 1, 1, 0};
        r->edgecolor = toRgba("k");
        r->linewidth = width;
        r->linestyle = style;
        ax->add_patch(std::move(r));
        const QImage img = renderFigure(fig, 100);
        std::vector<std::pair<int, int>> runs;
        for (int x = c0, start = -1; x <= c1; ++x) {
            const bool dark = x < c1 && qGray(img.pixel(x, row)) < 128;
            if (dark && start < 0)
                start = x;
            else if (!dark && start >= 0)
                runs.emplace_back(start, x), start = -1;
        }
        const auto agg = c["runs"].get<std::vector<std::pair<int, int>>>();
        QString got;
        for (const auto &[a, b] : runs)
            got += QString(" [%1, %2)").arg(a).arg(b);
        QVERIFY2(runs.size() == agg.size(), qPrintable(name + ":" + got));
        for (size_t i = 0; i < runs.size(); ++i)
            QVERIFY2(std::abs(runs[i].first - agg[i].first) <= 1 &&
                         std::abs(runs[i].second - agg[i].second) <= 1,
                     qPrintable(name + ":" + got));
        if (style == "-.")
            shoot(fig, "dashed-rectangle");
    }
}

// An axis line's markers stand at its two ends, in data along it and axes fractions across.
void ArtistViewTest::referenceLineMarkersStandAtBothEnds()
{
    Figure fig(4, 4, 100);
    Axes *ax = fig.add_axes(Bbox::fromBounds(0.1, 0.1, 0.8, 0.8));
    ax->set_xlim(0, 10);
    ax->set_ylim(0, 10);
    ax->set_axis_off();
    AxLine *v = ax->axvline(3, 0.25, 0.75, toRgba("C0"));
    AxLine *h = ax->axhline(7, 0.5, 0.9, toRgba("C1"));
    for (AxLine *l : {v, h}) {
        l->marker = "s";
        l->markersize = 12;
        l->markerfacecolor = toRgba("C2");
        l->set_clip_on(false);
    }
    const QImage img = renderFigure(fig, 100);
    const QRgb face = byteColour(toRgba("C2"));
    // Beside each end, off the line by a third of the marker's 1/6-inch size.
    const struct {
        double fx, fy;
    } ends[] = {{0.1 + 0.8 * 0.3, 0.1 + 0.8 * 0.25},
                {0.1 + 0.8 * 0.3, 0.1 + 0.8 * 0.75},
                {0.1 + 0.8 * 0.5, 0.1 + 0.8 * 0.7},
                {0.1 + 0.8 * 0.9, 0.1 + 0.8 * 0.7}};
    for (const auto &e : ends) {
        const QPoint at = figurePixel(fig, e.fx, e.fy);
        QVERIFY(near(img.pixel(at + QPoint(5, 5)), face, 30));
        QVERIFY(near(img.pixel(at - QPoint(5, 5)), face, 30));
    }
    // None between them.
    QVERIFY(!near(img.pixel(figurePixel(fig, 0.1 + 0.8 * 0.3, 0.5) + QPoint(5, 0)), face, 30));
    shoot(fig, "axis-line-markers");
}

QTEST_MAIN(ArtistViewTest)
#include "artistview_test.moc"
