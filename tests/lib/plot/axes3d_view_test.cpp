// 3-D axes drawn through the view: a surface face, a scatter point and a pane land on the
// pixels their projection gives, picking finds the model's artists behind the flat ones, and
// dragging on an editable 3-D axes turns the view. With ORVANE_PLOT_SHOTS=<dir> a gallery of
// 3-D kinds is written there for looking at.

#include "lib/plot/axes3d.h"
#include "lib/plot/export.h"
#include "lib/plot/figureview.h"

#include <QSignalSpy>
#include <QtTest>

#include "mouse_p.h"

#include <array>
#include <cmath>
#include <map>

using namespace orvane::plot;

namespace {

// Pixel of a point in the 3-D axes' flat view coordinates.
QPointF viewPixel(const Figure &fig, const Axes3D &ax, double vx, double vy)
{
    const Bbox b = ax.get_position();
    const double w = fig.widthPixels(), h = fig.heightPixels();
    const double span = Axes3D::viewHigh - Axes3D::viewLow;
    return {b.x0 * w + (vx - Axes3D::viewLow) / span * b.width() * w,
            (1 - b.y1) * h + (Axes3D::viewHigh - vy) / span * b.height() * h};
}

QPointF dataPixel(const Figure &fig, const Axes3D &ax, const Vec3 &p)
{
    const Vec3 q = ax.project(p);
    return viewPixel(fig, ax, q[0], q[1]);
}

bool near(QRgb a, QRgb b, int tol)
{
    return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol &&
           std::abs(qBlue(a) - qBlue(b)) <= tol;
}

QRgb rgbOf(const Rgba &c)
{
    return qRgb(int(std::lround(c.r * 255)), int(std::lround(c.g * 255)),
                int(std::lround(c.b * 255)));
}

void grid(int rows, int cols, double x0, double x1, double y0, double y1, std::vector<double> &X,
          std::vector<double> &Y)
{
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            X.push_back(x0 + (x1 - x0) * c / (cols - 1));
            Y.push_back(y0 + (y1 - y0) * r / (rows - 1));
        }
}

} // namespace

class Axes3DViewTest : public QObject {
    Q_OBJECT
private slots:
    void surfaceScatterAndPanesLandOnTheirPixels();
    void pickFindsTheModelArtists();
    void draggingTurnsTheView();
    void tickKeysDrawAsMatplotlibDoes_data();
    void tickKeysDrawAsMatplotlibDoes();
    void writesGalleryWhenAsked();
};

void Axes3DViewTest::surfaceScatterAndPanesLandOnTheirPixels()
{
    Figure fig(5, 5, 100);
    auto *ax = dynamic_cast<Axes3D *>(fig.add_subplot(1, 1, 1, "3d"));
    // A flat 2x2-cell surface at z = 0 with one value per face through the map.
    std::vector<double> X, Y, Z;
    grid(3, 3, 0, 2, 0, 2, X, Y);
    Z = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    Poly3DCollection *pc = ax->plot_surface(3, 3, X, Y, Z, "", Rgba{1, 0, 0, 1});
    ax->scatter({1}, {1}, {1}, {400}, {}, "viridis", {}, false);
    ax->set_zlim(-1, 1);
    const QImage img = renderFigure(fig, 100);
    if (const QByteArray shots = qgetenv("ORVANE_PLOT_SHOTS"); !shots.isEmpty())
        img.save(QString::fromUtf8(shots) + "/axes3d_pixels.png");
    // A face's centre takes the face's shaded colour.
    const QPointF face = dataPixel(fig, *ax, {0.5, 0.5, 0});
    QVERIFY(near(img.pixel(face.toPoint()), rgbOf(pc->faceColor(0)), 6));
    // The scatter point takes the first cycle colour (the surface was given red) and lies on top.
    const QPointF dot = dataPixel(fig, *ax, {1, 1, 1});
    QVERIFY(near(img.pixel(dot.toPoint()), rgbOf(fig.rcParams().cycle()[0]), 6));
    // The far yz pane (x at the box's low side) shows between grid lines: 0.95 grey at half
    // alpha over white.
    const QPointF pane = dataPixel(fig, *ax, {-2.0 / 48, 0.375, 0.625});
    // The commonest colour around it, so that a grid line nearby does not count.
    std::map<QRgb, int> seen;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx)
            ++seen[img.pixel(pane.toPoint() + QPoint(dx, dy))];
    const QRgb p = std::max_element(seen.begin(), seen.end(), [](auto &a, auto &b) {
                       return a.second < b.second;
                   })->first;
    QVERIFY2(std::abs(qRed(p) - 249) <= 2 && qRed(p) == qGreen(p) && qRed(p) == qBlue(p),
             qPrintable(QString::number(p, 16)));
}

void Axes3DViewTest::pickFindsTheModelArtists()
{
    auto fig = std::make_shared<Figure>(5, 5, 100);
    auto *ax = dynamic_cast<Axes3D *>(fig->add_subplot(1, 1, 1, "3d"));
    std::vector<double> X, Y, Z(9, 0.0);
    grid(3, 3, 0, 2, 0, 2, X, Y);
    Poly3DCollection *pc = ax->plot_surface(3, 3, X, Y, Z, "viridis");
    Line3D *line = ax->plot({0, 2}, {2, 2}, {1, 1});
    ax->set_zlim(-1, 1);
    FigureView view;
    view.resize(fig->widthPixels(), fig->heightPixels());
    view.setFigure(fig);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.replot();
    const auto at = [&](const Vec3 &p) { return dataPixel(*fig, *ax, p); };
    QCOMPARE(view.pick(at({1.5, 0.5, 0})).artist, static_cast<const Artist *>(pc));
    QCOMPARE(view.pick(at({1, 2, 1})).artist, static_cast<const Artist *>(line));
    // The box's own panes and labels are not artists: a pick there finds the bare axes.
    const FigureView::Pick bare = view.pick(at({-2.0 / 48, 0.375, 0.625}));
    QVERIFY(!bare.artist);
    QCOMPARE(bare.axes, static_cast<const Axes *>(ax));
}

void Axes3DViewTest::tickKeysDrawAsMatplotlibDoes_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("draws");
    QTest::newRow("tick label rotation") << "rotation" << true;
    // mplot3d draws its ticks as data-space segments: length and direction are marker
    // properties there, which matplotlib leaves undrawn.
    QTest::newRow("tick length") << "length" << false;
    QTest::newRow("tick direction") << "direction" << false;
    // Its ticks sit where the view puts them: of the sides only "top", which shows the second
    // labels (set on their points, not hanging from them), changes what matplotlib 3.6 draws;
    // the tick lines are redrawn each time whatever the side says.
    QTest::newRow("ticks top") << "top" << true;
    for (const char *side : {"bottom", "both", "none", "default"})
        QTest::newRow((std::string("ticks ") + side).c_str()) << side << false;
    // Its tick lines take the widths rc gave the axis, whatever the tick parameters say.
    QTest::newRow("tick width") << "width" << false;
    // Minor ticks: a minor locator draws them (and their grid lines); of their parameters only
    // the colour draws (the "minor ..." rows start from an axis with minor ticks).
    QTest::newRow("minor locator") << "locator" << true;
    QTest::newRow("minor colour") << "minor color" << true;
    for (const char *k : {"width", "length", "direction"})
        QTest::newRow((std::string("minor ") + k).c_str()) << QString("minor ") + k << false;
}

void Axes3DViewTest::tickKeysDrawAsMatplotlibDoes()
{
    QFETCH(QString, key);
    QFETCH(bool, draws);
    for (size_t which = 0; which < 3; ++which) {
        Figure fig(3, 3, 50);
        auto *ax = dynamic_cast<Axes3D *>(fig.add_subplot(1, 1, 1, "3d"));
        QVERIFY(ax);
        Axis *axis = std::array<Axis *, 3>{&ax->xaxis, &ax->yaxis, &ax->zaxis}[which];
        if (key.startsWith("minor "))
            axis->minorLocator = std::make_unique<AutoMinorLocator>();
        const QImage before = renderFigure(fig, 50);
        if (key == "rotation")
            axis->tickLabelRotation = 45;
        else if (key == "length")
            axis->majorTickLength = 12;
        else if (key == "direction")
            axis->tickDirection = "in";
        else if (key == "width")
            axis->majorTickWidth = 4;
        else if (key == "locator")
            axis->minorLocator = std::make_unique<AutoMinorLocator>();
        else if (key == "minor color")
            axis->minorTickColor = Rgba{1, 0, 0, 1};
        else if (key == "minor width")
            axis->minorTickWidth = 4;
        else if (key == "minor length")
            axis->minorTickLength = 12;
        else if (key == "minor direction")
            axis->minorTickDirection = "in";
        else
            ax->ticksPositions[which] = key.toStdString();
        QCOMPARE(renderFigure(fig, 50) != before, draws);
    }
}

void Axes3DViewTest::draggingTurnsTheView()
{
    auto fig = std::make_shared<Figure>(5, 5, 100);
    auto *ax = dynamic_cast<Axes3D *>(fig->add_subplot(1, 1, 1, "3d"));
    ax->set_xlim(0, 10);
    ax->set_ylim(0, 20);
    ax->set_zlim(-1, 1);
    FigureView view;
    view.resize(fig->widthPixels(), fig->heightPixels());
    view.setEditableFigure(fig);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QRect box = view.axisRectFor(ax)->rect();
    const double w = box.width(), h = box.height();
    const QPoint c = box.center();
    QSignalSpy changed(&view, &FigureView::limitsChanged);
    // Left: a drag across a tenth of the box turns the azimuth by 18 degrees (mplot3d: 180 per
    // box width); an upward drag lowers the elevation likewise.
    const int n = int(std::lround(w / 10));
    orvane::test::leftDrag(&view, c, c + QPoint(n, 0));
    QVERIFY(std::fabs(ax->azim - (-60 - 180.0 * n / w)) < 1e-9);
    QVERIFY(std::fabs(ax->elev - 30) < 1e-9);
    orvane::test::leftDrag(&view, c, c - QPoint(0, n));
    QVERIFY(std::fabs(ax->elev - (30 - 180.0 * n / h)) < 1e-9);
    QCOMPARE(changed.count(), 2);
    // Right: an upward drag in one step widens each range by that fraction on both sides.
    ax->view_init();
    orvane::test::buttonDrag(&view, c, c - QPoint(0, n), Qt::RightButton, 1);
    const double f = double(n) / h;
    QVERIFY2(std::fabs(ax->get_xlim().first - (0 - 10 * f)) < 1e-9,
             qPrintable(QString::number(ax->get_xlim().first)));
    QVERIFY(std::fabs(ax->get_ylim().second - (20 + 20 * f)) < 1e-9);
    QVERIFY(std::fabs(ax->get_zlim().first - (-1 - 2 * f)) < 1e-9);
    // Middle: a drag to the right pans along the view's horizontal (azimuth -60 degrees).
    const auto [x0, x1] = ax->get_xlim();
    const auto [y0, y1] = ax->get_ylim();
    const auto z = ax->get_zlim();
    orvane::test::buttonDrag(&view, c, c + QPoint(n, 0), Qt::MiddleButton, 1);
    const double g = double(n) / w, azim = -60 * 3.141592653589793 / 180;
    QVERIFY(std::fabs(ax->get_xlim().first - (x0 + (x1 - x0) * g * std::sin(azim))) < 1e-9);
    QVERIFY(std::fabs(ax->get_ylim().first - (y0 - (y1 - y0) * g * std::cos(azim))) < 1e-9);
    QCOMPARE(ax->get_zlim(), z);
}

void Axes3DViewTest::writesGalleryWhenAsked()
{
    const QByteArray shots = qgetenv("ORVANE_PLOT_SHOTS");
    Figure fig(12, 8, 100);
    fig.suptitle("3-D axes");
    std::vector<Axes3D *> axs;
    for (int i = 1; i <= 6; ++i)
        axs.push_back(dynamic_cast<Axes3D *>(fig.add_subplot(2, 3, i, "3d")));
    std::vector<double> t, x, y;
    for (int i = 0; i < 200; ++i) {
        t.push_back(i * 0.1);
        x.push_back(std::cos(i * 0.1));
        y.push_back(std::sin(i * 0.1));
    }
    axs[0]->plot(x, y, t)->set_label("helix");
    axs[0]->legend(2);
    axs[0]->set_title("plot");
    axs[0]->set_xlabel("x label");
    axs[0]->set_ylabel("y label");
    axs[0]->set_zlabel("time (s)");
    std::vector<double> sx, sy, sz, sc;
    for (int i = 0; i < 150; ++i) {
        sx.push_back(std::sin(i * 1.7) * 3);
        sy.push_back(std::cos(i * 2.3) * 3);
        sz.push_back(std::sin(i * 0.37) * 2);
        sc.push_back(sz.back());
    }
    axs[1]->scatter(sx, sy, sz, {}, sc, "plasma");
    axs[1]->set_title("scatter, depth shaded");
    std::vector<double> X, Y, Z;
    grid(30, 30, -3, 3, -3, 3, X, Y);
    for (size_t i = 0; i < X.size(); ++i)
        Z.push_back(std::sin(std::hypot(X[i], Y[i])));
    axs[2]->plot_surface(30, 30, X, Y, Z, "coolwarm")->set_label("sin r");
    axs[2]->legend(1);
    axs[2]->set_title("surface coolwarm");
    axs[3]->plot_surface(30, 30, X, Y, Z, "", std::nullopt, 2, 2);
    axs[3]->set_title("surface shaded");
    axs[3]->view_init(60, 30, 20);
    axs[4]->plot_wireframe(30, 30, X, Y, Z, std::nullopt, 3, 3);
    axs[4]->set_proj_type("ortho");
    axs[4]->set_title("wireframe ortho, minor ticks");
    axs[4]->xaxis.minorLocator = std::make_unique<AutoMinorLocator>();
    axs[4]->zaxis.minorLocator = std::make_unique<MultipleLocator>(0.1);
    axs[4]->zaxis.minorTickColor = Rgba{1, 0, 0, 1};
    axs[5]->plot(x, y, t, "r--");
    axs[5]->set_box_aspect(Vec3{1, 1, 2});
    axs[5]->view_init(20, 0, 0, "y");
    axs[5]->set_title("vertical y, box 1:1:2");
    const QImage img = renderFigure(fig, 100);
    QCOMPARE(img.size(), QSize(1200, 800));
    if (shots.isEmpty())
        return;
    QDir().mkpath(QString::fromUtf8(shots));
    QVERIFY(saveFigure(fig, (shots + "/axes3d.png").toStdString()).success);
    QVERIFY(saveFigure(fig, (shots + "/axes3d.svg").toStdString()).success);
}

QTEST_MAIN(Axes3DViewTest)
#include "axes3d_view_test.moc"
