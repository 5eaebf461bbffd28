// Long lines simplified as the renderers simplify them before dashing: the vertices kept are the
// plotting library's.

#include "lib/plot/lineviews_p.h"

#include "fixture_p.h"

#include <QtTest>

#include <cstdint>

using namespace orvane::plot;

namespace {

// The points of a simplification case, as tools/oracles/plot_simplify.py makes them.
QPolygonF simplifyCase(const std::string &kind, int n, uint32_t seed)
{
    uint32_t s = seed;
    const auto draw = [&] { return s = 1664525u * s + 1013904223u; };
    QPolygonF pts;
    if (kind == "reversed" || kind == "zigzag") {
        for (int i = 0; i < n; ++i)
            pts << QPointF((n - 1 - i) / 4.0, double(i) * (n - i) / 4096 + (draw() % 64) / 256.0);
        if (kind == "zigzag") {
            QPolygonF z;
            for (int k = 0; k < n; ++k)
                z << pts[k % 2 ? n - 1 - k / 2 : k / 2];
            pts = z;
        }
    } else if (kind == "folding") {
        for (int i = 0; i < n; ++i)
            pts << QPointF(i / 64.0, 100 + (draw() % 2048) / 64.0);
    } else if (kind == "oneline") {
        for (int i = 0; i < n; ++i) {
            const double x = 10 + (draw() % 1000) / 8.0;
            pts << QPointF(x, 20 + x / 2);
        }
    } else if (kind == "random") {
        for (int i = 0; i < n; ++i) {
            const double x = (draw() % 65536) / 128.0;
            pts << QPointF(x, (draw() % 65536) / 128.0);
        }
    } else if (kind == "stairs") {
        for (int i = 0; i < n; ++i) {
            const double x = i / 2 + (i % 2 ? (draw() % 4) / 8.0 : 0.0);
            pts << QPointF(x, (i + 1) / 2 * 3 / 4.0);
            if (i % 97 == 0)
                pts << pts.back();
        }
    }
    return pts;
}

} // namespace

class LineDashesTest : public QObject {
    Q_OBJECT
private slots:
    void longPathsSimplifyAsMatplotlibs();
};

// The vertices kept of long lines folding, going back and forth along one line, in random and
// zig-zag order, with repeated points: the same as matplotlib keeps, in the same order.
void LineDashesTest::longPathsSimplifyAsMatplotlibs()
{
    const nlohmann::json &fx = orvane::test::plotFixture("simplify.json");
    QCOMPARE(fx["threshold"].get<double>(), kPathSimplifyThreshold);
    for (const nlohmann::json &c : fx["cases"]) {
        const std::string kind = c["kind"].get<std::string>();
        const QPolygonF kept = mergedAlongDirections(
            simplifyCase(kind, c["points"].get<int>(), c["seed"].get<uint32_t>()));
        const auto want = c["kept"].get<std::vector<std::pair<double, double>>>();
        QVERIFY2(size_t(kept.size()) == want.size(), qPrintable(QString("%1: %2 kept, %3 wanted")
                                                                    .arg(kind.c_str())
                                                                    .arg(kept.size())
                                                                    .arg(want.size())));
        for (size_t i = 0; i < want.size(); ++i)
            QVERIFY2(kept[qsizetype(i)] == QPointF(want[i].first, want[i].second),
                     qPrintable(QString("%1: vertex %2").arg(kind.c_str()).arg(i)));
    }
}

QTEST_MAIN(LineDashesTest)
#include "linedashes_test.moc"
