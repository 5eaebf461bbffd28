// Colour-mapped images drawn as matplotlib draws them: each cell's colour from the map's byte
// table (truncated, not rounded), after the resampler's scaling of the values to 0.1..0.9 and
// back, each pixel the cell under its centre over the box stretched to whole pixels, against
// matplotlib's pictures of cells on the colour boundaries, under, over and bad.

#include "lib/plot/export.h"
#include "lib/plot/figure.h"

#include "fixture_p.h"

#include <QtTest>

#include <cmath>
#include <cstdlib>
#include <limits>

using namespace orvane::plot;

class MappedViewsTest : public QObject {
    Q_OBJECT
private slots:
    void imagesTakeMatplotlibsBytes();
};

// Every pixel equal: a rounded table is a level off in most cells, an unscaled value a colour
// off in a few on the boundaries.
void MappedViewsTest::imagesTakeMatplotlibsBytes()
{
    const nlohmann::json &fx = orvane::test::plotFixture("imshow.json");
    std::vector<double> values;
    for (const nlohmann::json &v : fx["values"])
        values.push_back(v.is_null() ? std::numeric_limits<double>::quiet_NaN() : v.get<double>());
    std::string failed;
    for (const nlohmann::json &c : fx["cases"]) {
        const std::string name = c["name"].get<std::string>();
        Figure fig(fx["inches"][0].get<double>(), fx["inches"][1].get<double>(),
                   fx["dpi"].get<double>());
        const std::vector<double> at = c["axes"].get<std::vector<double>>();
        Axes *ax = fig.add_axes(Bbox::fromBounds(at[0], at[1], at[2], at[3]));
        const auto limit = [&](const char *key) {
            return c[key].is_null() ? std::optional<double>() : c[key].get<double>();
        };
        AxesImage *im = ax->imshow(fx["rows"].get<int>(), fx["cols"].get<int>(), values,
                                   c["cmap"].get<std::string>(),
                                   std::make_shared<Normalize>(limit("vmin"), limit("vmax")),
                                   "upper", std::nullopt, "auto");
        im->lut = c["lut"].get<int>();
        ax->set_axis_off();
        const QImage ours = renderFigure(fig, fx["dpi"].get<double>());
        const QImage want(
            QString::fromStdString(orvane::test::dataPath("plot/imshow/" + name + ".png")));
        QCOMPARE(ours.size(), want.size());
        if (const char *shots = std::getenv("ORVANE_SHOTS"))
            ours.save(QString("%1/imshow-%2.png").arg(shots, name.c_str()));
        int off = 0, most = 0;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x) {
                const QRgb a = ours.pixel(x, y), b = want.pixel(x, y);
                const int d =
                    std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
                off += d > 0;
                most = std::max(most, d);
            }
        qInfo("%s: %d pixels off, by up to %d", name.c_str(), off, most);
        if (off)
            failed += " " + name;
    }
    QVERIFY2(failed.empty(), failed.c_str());
}

QTEST_MAIN(MappedViewsTest)
#include "mappedviews_test.moc"
