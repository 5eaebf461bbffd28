// Gouraud-shaded meshes against matplotlib's Agg pictures of the same meshes
// (tools/oracles/plot_gouraud.py), the shadings' grids as matplotlib reads them, and a mesh
// too large to draw refused before anything is made.

#include "lib/plot/export.h"
#include "lib/plot/figure.h"

#include "fixture_p.h"

#include <QtTest>

#include <cstdlib>

using namespace orvane::plot;

class GouraudTest : public QObject {
    Q_OBJECT
private slots:
    void drawnAsAggDrawsIt();
    void shadingsReadTheirGrids();
};

// Within a level or two where Agg's fixed-point steps and ours round apart; a triangle out of
// place or a colour from the wrong corner costs tens.
void GouraudTest::drawnAsAggDrawsIt()
{
    const nlohmann::json &fx = orvane::test::plotFixture("gouraud.json");
    std::vector<double> c;
    for (const nlohmann::json &row : fx["c"])
        for (const nlohmann::json &v : row)
            c.push_back(v.get<double>());
    for (const nlohmann::json &k : fx["cases"]) {
        const std::string name = k["name"].get<std::string>();
        Figure fig(fx["inches"][0].get<double>(), fx["inches"][1].get<double>(),
                   fx["dpi"].get<double>());
        Axes *ax = fig.add_axes(Bbox::fromBounds(0.1, 0.1, 0.8, 0.8));
        ax->pcolormesh(fx["x"].get<std::vector<double>>(), fx["y"].get<std::vector<double>>(), c,
                       "jet", {}, "gouraud");
        if (!k["lims"].is_null()) {
            ax->set_xlim(k["lims"][0][0].get<double>(), k["lims"][0][1].get<double>());
            ax->set_ylim(k["lims"][1][0].get<double>(), k["lims"][1][1].get<double>());
        }
        ax->set_axis_off();
        const QImage ours = renderFigure(fig, fx["dpi"].get<double>());
        const QImage want(
            QString::fromStdString(orvane::test::dataPath("plot/gouraud/" + name + ".png")));
        QCOMPARE(ours.size(), want.size());
        if (const char *shots = std::getenv("ORVANE_SHOTS"))
            ours.save(QString("%1/gouraud-%2.png").arg(shots, name.c_str()));
        qint64 sum = 0, far = 0;
        int most = 0;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x) {
                const QRgb a = ours.pixel(x, y), b = want.pixel(x, y);
                const int d =
                    std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
                sum += d;
                most = std::max(most, d);
                far += d > 8;
            }
        const double mean = double(sum) / (double(want.width()) * want.height());
        qInfo("%s: %.3f mean, %d most, %lld pixels off by more than 8", name.c_str(), mean, most,
              far);
        QVERIFY2(mean < 0.3 && far < 40, name.c_str());
    }
}

void GouraudTest::shadingsReadTheirGrids()
{
    Figure fig;
    Axes *ax = fig.add_subplot();
    // "auto": as many points as values is "nearest", whose edges lie halfway between them.
    QuadMesh *m = ax->pcolormesh({0, 1, 3}, {0, 2}, {1, 2, 3, 4, 5, 6}, "viridis", {}, "auto");
    QCOMPARE(m->shading, std::string("flat"));
    QCOMPARE(m->xedges, (std::vector<double>{-0.5, 0.5, 2, 4}));
    QCOMPARE(m->yedges, (std::vector<double>{-1, 1, 3}));
    QCOMPARE(ax->pcolormesh({0, 1, 3}, {0, 2}, {1, 2}, "viridis", {}, "auto")->shading,
             std::string("flat"));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             ax->pcolormesh({0, 1}, {0, 1}, {1, 2}, "viridis", {}, "gouraud"));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             ax->pcolormesh({0, 1}, {0, 1}, {1}, "viridis", {}, "smooth"));
    // Refused from the sizes alone: the values are not looked at.
    const size_t n = 3000;
    std::vector<double> x(n), y(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = y[i] = double(i);
    try {
        ax->pcolormesh(x, y, std::vector<double>(n * n), "jet", {}, "gouraud");
        QFAIL("accepted");
    } catch (const std::invalid_argument &e) {
        QVERIFY2(std::string(e.what()).find("35976004 triangles") != std::string::npos, e.what());
    }
}

QTEST_MAIN(GouraudTest)
#include "gouraud_test.moc"
