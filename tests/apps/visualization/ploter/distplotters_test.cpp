// The distribution-family figure windows, drawn through the figure entry: the density chart
// from a block with missing cells and a constant column, and its refusal of other input.
#include "apps/visualization/figureentry.h"
#include "apps/visualization/orvfig/artist/orvkdepolygon.h"
#include "apps/visualization/plotterprotocol.h"
#include "lib/plot/figure.h"

#include <QtTest>

#include <limits>

using namespace orvane;
using namespace orvane::visualization;

namespace {

struct Drawn {
    bool ok = false;
    std::string message;
    QPointer<OrvPlotter> win;
    ~Drawn()
    {
        if (win) {
            win->closewithoutconfirm = true;
            win->close();
        }
    }
};

void draw(Drawn &d, const std::string &figtype, const PlotInput &input)
{
    Visual2D entry(ValueDict{{"rootitem", "Figure"}, {"childitem", "f"}}, figtype);
    entry.loaddata(input);
    auto [ok, win] = entry.draw(&d.message);
    d.ok = ok;
    d.win = win;
}

OrvArrayPtr block()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Row-major: columns "Current", "Flat" (constant) and "Dwell".
    const std::vector<double> cells{1.0, 5.0, 0.1, 2.0, 5.0, 0.4, nan, 5.0, 0.2,
                                    4.0, 5.0, nan, 3.5, 5.0, 0.9, 6.0, 5.0, 0.3};
    return OrvArray::fromMatrix(cells, 6, 3);
}

} // namespace

class DistPlottersTest : public QObject {
    Q_OBJECT
private slots:
    void kdechartDrawsOneCurvePerUsableColumn()
    {
        const PlotInput input = PlotInput::fromBlock(block());
        Drawn d;
        draw(d, "Kdechart", input);
        QVERIFY2(d.ok, d.message.c_str());
        Figurestore &s = *d.win->setupio;
        QCOMPARE(s.axs.keys(), std::vector<std::string>{"ax0"});
        QCOMPARE(s.axs.at("ax0").gsindexing,
                 Value(ValueDict{{"row", Value::tuple({0, 0})}, {"col", Value::tuple({0, 0})}}));
        QCOMPARE(s.ax_artistlist("ax0"), std::vector<std::string>{"kde1"});
        auto kde = std::dynamic_pointer_cast<OrvKdePolygon>(s.getartist("ax0", "kde1"));
        QVERIFY(kde);
        QCOMPARE(kde->artist().size(), size_t(2)); // the constant column is skipped
        QCOMPARE(kde->skipped().size(), size_t(1));
        QCOMPARE(kde->artist().at("kde0")->get_label(), std::string("col0"));
        QCOMPARE(kde->zdata()->rowCount(), size_t(6)); // the block is handed on whole
        QCOMPARE(d.win->tag.at("figtype"), Value("Kdechart"));
        QCOMPARE(d.win->tag.at("fitenabled"), Value(false));
    }

    // With ORVANE_SHOTS=<folder>, writes the density chart's window (kdechart.png) for a look
    // beside the reference render of tools/oracles/figure_dist_shots.py.
    void screenshotsWhenAsked()
    {
        const QString out = qEnvironmentVariable("ORVANE_SHOTS");
        if (out.isEmpty())
            QSKIP("ORVANE_SHOTS is not set");
        Drawn d;
        draw(d, "Kdechart", PlotInput::fromBlock(block()));
        QVERIFY2(d.ok, d.message.c_str());
        d.win->resize(640, 480);
        d.win->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.win));
        QTest::qWait(200);
        d.win->grab().save(out + "/kdechart.png");
    }

    void kdechartRefusesInputThatIsNoBlock()
    {
        Drawn d;
        draw(d, "Kdechart", PlotInput{});
        QVERIFY(!d.ok);
        QVERIFY2(d.message.find("block") != std::string::npos, d.message.c_str());
    }
};

QTEST_MAIN(DistPlottersTest)
#include "distplotters_test.moc"
