// Polar axes: the circle, the theta and r tick labels and the r grid circles land where
// matplotlib 3.6 puts them (tests/data/plot/polar.json, from tools/oracles/plot_polar.py),
// data is drawn in the plane, and the face fills the circle only. With
// ORVANE_PLOT_SHOTS=<dir> the drawn cases are written there for looking at.

#include "lib/plot/export.h"
#include "lib/plot/polaraxes.h"

#include <QtTest>

#include "fixture_p.h"

#include <cmath>

using namespace orvane::plot;
using orvane::test::fixtureValues;
using orvane::test::plotFixture;

namespace {

constexpr double kTol = 1.5; // pixels

struct Built {
    std::unique_ptr<Figure> fig;
    PolarAxes *ax = nullptr;
};

Built build(const nlohmann::json &c)
{
    Built b;
    b.fig = std::make_unique<Figure>(c["size"][0].get<double>(), c["size"][1].get<double>(),
                                     c["dpi"].get<double>());
    const auto &w = c["subplot"];
    b.ax = dynamic_cast<PolarAxes *>(
        b.fig->add_subplot(w[0].get<int>(), w[1].get<int>(), w[2].get<int>(), "polar"));
    b.ax->plot(fixtureValues(c["theta"]), fixtureValues(c["r"]));
    b.ax->set_title("Polar");
    b.ax->set_xlabel("angle");
    b.ax->set_ylabel("radius");
    return b;
}

// A plane point (and an offset in points) in figure pixels, origin lower left.
QPointF pixel(const Built &b, double x, double y, double offX = 0, double offY = 0)
{
    const Bbox box = b.ax->get_position();
    const auto [fw, fh] = b.fig->get_size_inches();
    const double dpi = b.fig->get_dpi(), R = b.ax->planeRadius();
    return {box.x0 * fw * dpi + (x + R) / (2 * R) * box.width() * fw * dpi + offX * dpi / 72,
            box.y0 * fh * dpi + (y + R) / (2 * R) * box.height() * fh * dpi + offY * dpi / 72};
}

double distance(QPointF a, double x, double y)
{
    return std::hypot(a.x() - x, a.y() - y);
}

} // namespace

class PolarTest : public QObject {
    Q_OBJECT
private slots:
    void drawnPlacesMatchMatplotlib_data();
    void drawnPlacesMatchMatplotlib();
    void dataAndFaceAreDrawnInTheCircle();
    void tightLayoutMakesRoomForTheLabels();
};

void PolarTest::drawnPlacesMatchMatplotlib_data()
{
    QTest::addColumn<int>("index");
    const auto &cases = plotFixture("polar.json")["cases"];
    for (size_t i = 0; i < cases.size(); ++i)
        QTest::newRow(cases[i]["name"].get<std::string>().c_str()) << int(i);
}

void PolarTest::drawnPlacesMatchMatplotlib()
{
    QFETCH(int, index);
    const auto &c = plotFixture("polar.json")["cases"][size_t(index)];
    const Built b = build(c);
    const auto [r0, r1] = b.ax->get_ylim();
    QVERIFY(std::fabs(r0 - c["ylim"][0].get<double>()) < 1e-9);
    QVERIFY(std::fabs(r1 - c["ylim"][1].get<double>()) < 1e-9);

    const QPointF centre = pixel(b, 0, 0);
    const double radius = pixel(b, b.ax->planeRadius(), 0).x() - centre.x();
    QVERIFY2(distance(centre, c["centre"][0], c["centre"][1]) < kTol,
             qPrintable(QString("centre %1 %2").arg(centre.x()).arg(centre.y())));
    QVERIFY2(std::fabs(radius - c["radius"].get<double>()) < kTol,
             qPrintable(QString::number(radius)));
    // transData and back go through the same circle.
    const auto [ex, ey] = b.ax->dataToPixels(M_PI / 2, r1);
    QVERIFY(distance(QPointF(ex, ey), centre.x(), centre.y() + radius) < 1e-6);
    const auto [t, r] = b.ax->pixelsToData(centre.x() - radius / 2, centre.y());
    QVERIFY(std::fabs(t - M_PI) < 1e-9 && std::fabs(r - (r0 + r1) / 2) < 1e-9);

    // The flat artists: texts are the tick labels in order (theta, then r); the grid circles
    // are the closed lines before the outer one, which is the last line.
    const Projected3D flat = projectPolar(*b.ax);
    std::vector<const Text *> texts;
    std::vector<double> circles;
    for (size_t i = 0; i < flat.artists.size(); ++i) {
        if (flat.source[i])
            continue;
        if (const auto *t = dynamic_cast<const Text *>(flat.artists[i].get())) {
            // The axis labels: x hangs below the theta labels, y stands left of the box.
            const char *which = t->text == "angle"    ? "xlabel"
                                : t->text == "radius" ? "ylabel"
                                                      : nullptr;
            if (!which) {
                texts.push_back(t);
                continue;
            }
            const QPointF at = pixel(b, t->x, t->y, t->offsetX, t->offsetY);
            QVERIFY2(distance(at, c[which][0], c[which][1]) < kTol,
                     qPrintable(QString("%1 at %2 %3").arg(which).arg(at.x()).arg(at.y())));
        } else if (const auto *l = dynamic_cast<const Line2D *>(flat.artists[i].get())) {
            circles.push_back(pixel(b, l->xdata[0], l->ydata[0]).x() - centre.x());
        }
    }
    QVERIFY(!circles.empty());
    circles.pop_back(); // the outer circle
    const auto &theta = c["thetaLabels"], &rl = c["rLabels"];
    QCOMPARE(texts.size(), theta.size() + rl.size());
    QCOMPARE(circles.size(), c["rCircles"].size());
    for (size_t k = 0; k < circles.size(); ++k)
        QVERIFY2(std::fabs(circles[k] - c["rCircles"][k].get<double>()) < kTol,
                 qPrintable(QString("circle %1: %2").arg(k).arg(circles[k])));
    for (size_t k = 0; k < texts.size(); ++k) {
        const auto &want = k < theta.size() ? theta[k] : rl[k - theta.size()];
        const Text &t = *texts[k];
        QCOMPARE(QString::fromStdString(t.text), QString::fromStdString(want["text"]));
        QCOMPARE(QString::fromStdString(t.ha), QString::fromStdString(want["ha"]));
        QCOMPARE(QString::fromStdString(t.va), QString::fromStdString(want["va"]));
        const QPointF at = pixel(b, t.x, t.y, t.offsetX, t.offsetY);
        QVERIFY2(distance(at, want["at"][0], want["at"][1]) < kTol,
                 qPrintable(QString("%1 at %2 %3")
                                .arg(QString::fromStdString(t.text))
                                .arg(at.x())
                                .arg(at.y())));
    }
    // The title moves above the top theta label, 6 points over it.
    const double dpi = b.fig->get_dpi();
    const double top = centre.y() + radius + (b.ax->thetaLabelsAbove(dpi) + 6) * dpi / 72;
    QVERIFY2(std::fabs(top - c["title"][1].get<double>()) < kTol, qPrintable(QString::number(top)));

    if (const QByteArray shots = qgetenv("ORVANE_PLOT_SHOTS"); !shots.isEmpty())
        renderFigure(*b.fig, dpi)
            .save(QString::fromUtf8(shots) + "/polar_" + QString::fromStdString(c["name"]) +
                  ".png");
}

void PolarTest::dataAndFaceAreDrawnInTheCircle()
{
    Figure fig(4, 4, 100);
    auto *ax = dynamic_cast<PolarAxes *>(fig.add_subplot(1, 1, 1, "polar"));
    QVERIFY(ax);
    QCOMPARE(QString(ax->name()), QString("polar"));
    ax->set_facecolor({0.5, 0.5, 1, 1});
    ax->grid(false);
    // A thick red ray along 90 degrees: straight up from the centre.
    Line2D *ray = ax->plot({M_PI / 2, M_PI / 2}, {0, 1}, "r-");
    ray->linewidth = 6;
    ax->scatter({M_PI}, {0.5}, {400});
    // Past the limits a line is cut at the circle, not at the box.
    ax->plot({M_PI / 4, M_PI / 4}, {0.5, 1.4}, "g-")->linewidth = 6;
    ax->set_ylim(0, 1);
    ax->set_xlabel("angle");
    ax->set_ylabel("radius");
    const QImage img = renderFigure(fig, 100);
    const auto px = [&](double theta, double r) {
        const auto [x, y] = ax->toPlane(theta, r);
        const Bbox box = ax->get_position();
        const double R = ax->planeRadius();
        // Image rows run downwards.
        return QPoint(
            int(std::lround(box.x0 * 400 + (x + R) / (2 * R) * box.width() * 400)),
            int(std::lround(400 - (box.y0 * 400 + (y + R) / (2 * R) * box.height() * 400))));
    };
    QCOMPARE(QColor(img.pixel(px(M_PI / 2, 0.6))).name(), QString("#ff0000"));
    QCOMPARE(QColor(img.pixel(px(M_PI, 0.5))).name(), QColor(0x1f, 0x77, 0xb4).name());
    QCOMPARE(QColor(img.pixel(px(M_PI / 4, 0.8))).name(), QString("#008000"));
    QCOMPARE(QColor(img.pixel(px(M_PI / 4, 1.2))).name(), QString("#ffffff"));
    // Inside the circle the face; in the box's corner (outside it) the figure's white.
    QCOMPARE(QColor(img.pixel(px(-M_PI / 4, 0.9))).name(), QString("#8080ff"));
    const Bbox box = ax->get_position();
    QCOMPARE(QColor(img.pixel(int(box.x0 * 400) + 3, int(400 - box.y0 * 400) - 3)).name(),
             QString("#ffffff"));
    // The outer circle is drawn dark at its radius (a thin line: the darkest pixel about it).
    int darkest = 255;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            darkest = std::min(darkest, qGray(img.pixel(px(M_PI / 6, 1) + QPoint(dx, dy))));
    QVERIFY2(darkest < 100, qPrintable(QString::number(darkest)));
    if (const QByteArray shots = qgetenv("ORVANE_PLOT_SHOTS"); !shots.isEmpty())
        img.save(QString::fromUtf8(shots) + "/polar_face.png");
}

void PolarTest::tightLayoutMakesRoomForTheLabels()
{
    const auto &want = plotFixture("polar.json")["tight"];
    Figure fig(6, 3, 100);
    Axes *polar = fig.add_subplot(1, 2, 1, "polar");
    polar->plot(fixtureValues(want["theta"]), fixtureValues(want["r"]));
    polar->set_title("Polar");
    fig.add_subplot(1, 2, 2)->plot({0, 1}, {0, 1});
    QVERIFY(fig.tight_layout());
    const SubplotParams &p = fig.subplotpars();
    // Within 1.5 pixels of the 600 x 300 figure.
    const std::pair<const char *, double> got[] = {
        {"left", p.left}, {"bottom", p.bottom}, {"right", p.right}, {"top", p.top}};
    for (const auto &[key, value] : got) {
        const double scale = key[0] == 'l' || key[0] == 'r' ? 600 : 300;
        QVERIFY2(std::fabs(value - want[key].get<double>()) * scale < kTol,
                 qPrintable(QString("%1 %2").arg(key).arg(value)));
    }
    QVERIFY2(std::fabs(p.wspace - want["wspace"].get<double>()) < 0.01,
             qPrintable(QString::number(p.wspace)));
}

QTEST_MAIN(PolarTest)
#include "polar_test.moc"
