// SI prefixes of axis units: the scale and prefix for values across the prefix range (fixture
// from tools/oracles/plot_siscale.py), and an axis whose label and tick labels follow its
// visible range.

#include "lib/plot/siunits.h"

#include <QtTest>

#include "fixture_p.h"

#include <cmath>

using namespace orvane::plot;

// Two separate checks: the scale function alone, against stored cases, and a live QCustomPlot axis
// whose range is set and whose label and ticks are then read back.
class SiUnitsTest : public QObject {
    Q_OBJECT
private slots:
    void scalesMatchTheLibrary()
    {
        for (const auto &c : orvane::test::plotFixture("siscale.json")["cases"]) {
            const double x = c["x"].get<double>();
            const SiScale s = siScale(x);
            const double want = c["scale"].get<double>();
            // The bound is relative: a wanted scale of 1e-6 allows an error of 1e-18, where one
            // fixed bound would let a wrong small scale pass.
            QVERIFY2(std::abs(s.scale - want) <= 1e-12 * want, qPrintable(QString::number(x)));
            QCOMPARE(s.prefix, QString::fromStdString(c["prefix"].get<std::string>()));
        }
        // Neither value can be written in standard JSON, so they are tested here rather than in
        // the fixture.
        QCOMPARE(siScale(std::nan("")).scale, 1.0);
        QCOMPARE(siScale(INFINITY).prefix, QString());
    }

    void axisFollowsItsRange_data()
    {
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("tick");
        QTest::addColumn<QString>("tickLabel");
        // The tick is a position in the axis's own units and the tick label its text after
        // scaling: -2e-5 s must read "-20" under µs.
        QTest::newRow("plain") << 0.0 << 2.0 << "Time (s)" << 1.5 << "1.5";
        QTest::newRow("milli") << 0.0 << 0.004 << "Time (ms)" << 0.002 << "2";
        QTest::newRow("micro, negative end")
            << -3e-5 << 1e-6 << QString::fromUtf8("Time (µs)") << -2e-5 << "-20";
        QTest::newRow("kilo") << 1000.0 << 5000.0 << "Time (ks)" << 2000.0 << "2";
        // Values already in milliseconds: 200 s of them read in seconds, never "kms".
        QTest::newRow("ms over 200 s") << 0.0 << 200000.0 << "Time (s)" << 100000.0 << "100";
        QTest::newRow("ms over 40 ms") << 0.0 << 40.0 << "Time (ms)" << 20.0 << "20";
        QTest::newRow("ms over 0.5 ms")
            << 0.0 << 0.5 << QString::fromUtf8("Time (µs)") << 0.2 << "200";
    }
    void axisFollowsItsRange()
    {
        QFETCH(double, lower);
        QFETCH(double, upper);
        QFETCH(QString, label);
        QFETCH(double, tick);
        QFETCH(QString, tickLabel);
        QCustomPlot plot;
        plot.resize(400, 300);
        // The row's name picks the unit: "milli" and "micro" start with "mi" and stay in seconds.
        // A new row of millisecond data has to start with "ms".
        const bool ms = QString(QTest::currentDataTag()).startsWith("ms");
        new SiAxisUnits(plot.xAxis, QStringLiteral("Time"), ms ? QString("ms") : QString("s"));
        plot.xAxis->setRange(lower, upper);
        // The label is compared before any replot, so it has to follow the range change itself.
        // The tick vectors are filled by QCustomPlot while it replots, hence the call before they
        // are read.
        QCOMPARE(plot.xAxis->label(), label);
        plot.replot();
        const QVector<double> ticks = plot.xAxis->tickVector();
        const QVector<QString> labels = plot.xAxis->tickVectorLabels();
        const auto at = std::find_if(ticks.begin(), ticks.end(), [&](double t) {
            return std::abs(t - tick) <= 1e-9 * std::max(1.0, std::abs(tick));
        });
        QVERIFY2(at != ticks.end(), qPrintable(QString::number(tick)));
        QCOMPARE(labels[qsizetype(at - ticks.begin())], tickLabel);
        // No units: the axis keeps the name alone and its own ticks.
        QCustomPlot bare;
        new SiAxisUnits(bare.yAxis, QStringLiteral("Density"), QString());
        // This range earns a milli prefix in the "milli" row.
        bare.yAxis->setRange(0, 0.004);
        QCOMPARE(bare.yAxis->label(), QString("Density"));
    }
};

QTEST_MAIN(SiUnitsTest)
#include "siunits_test.moc"
