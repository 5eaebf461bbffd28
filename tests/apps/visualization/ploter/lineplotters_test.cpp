// The line-family figure windows, drawn through the figure entry from role dictionaries:
// grid, axes and artist names, labels, messages, and the caller's input left as given.
#include "apps/visualization/figureentry.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/plotterprotocol.h"
#include "lib/plot/figure.h"

#include <QtTest>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// Builds one role column: the values as a float64 series under the name, and a header list of
// name, "X", unit and "float64". Name and unit reappear in the axis labels, "Current2" with "pA"
// as "Current2/pA".
OrvSeriers column(const std::string &name, const std::string &unit, std::vector<double> v)
{
    return OrvSeriers(frame::Series(frame::Column::float64(std::move(v)), Value(name)),
                      ValueList{Value(name), Value("X"), Value(unit), Value("float64")});
}

// Holds the result of one draw and closes its window when the test function ends, also when a
// failed check returns early. The QPointer turns null if the window is deleted elsewhere, so the
// destructor does not touch a dead window. The flag must be set before close() to have an effect
// on it.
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

// The entry is local and ends with this call; the window is handed over to d, whose destructor
// closes it.
void draw(Drawn &d, const std::string &figtype, const PlotInput &input)
{
    Visual2D entry(ValueDict{{"rootitem", "Figure"}, {"childitem", "f"}}, figtype);
    entry.loaddata(input);
    auto [ok, win] = entry.draw(&d.message);
    d.ok = ok;
    d.win = win;
}

} // namespace

class LinePlottersTest : public QObject {
    Q_OBJECT
private slots:
    void linechartPairsAndLabels_data()
    {
        QTest::addColumn<int>("nx");
        QTest::addColumn<int>("ny");
        QTest::addColumn<QStringList>("xOfLine"); // X long name of each line
        // The lines follow the Y count: with too few X the last one is reused (X0, X1, X1), and
        // with too many the surplus X2 is left undrawn.
        QTest::newRow("one X, three Y") << 1 << 3 << QStringList{"X0", "X0", "X0"};
        QTest::newRow("two X, three Y") << 2 << 3 << QStringList{"X0", "X1", "X1"};
        QTest::newRow("three X, two Y") << 3 << 2 << QStringList{"X0", "X1"};
    }

    void linechartPairsAndLabels()
    {
        QFETCH(int, nx);
        QFETCH(int, ny);
        QFETCH(QStringList, xOfLine);
        std::vector<OrvSeriers> xs, ys;
        // X0 has no unit and the later X columns have "s", so both label forms occur: plain "X0"
        // and "X1/s".
        for (int i = 0; i < nx; ++i)
            xs.push_back(column("X" + std::to_string(i), i == 0 ? "" : "s", {0, 1, 2}));
        for (int i = 0; i < ny; ++i)
            ys.push_back(column("Current" + std::to_string(i), "pA", {1.0 * i, 2, 3}));
        const PlotInput input = PlotInput::fromRoles({{"X", xs}, {"Y", ys}});
        Drawn d;
        draw(d, "Linechart1ax", input);
        QVERIFY2(d.ok, d.message.c_str());
        QCOMPARE(input.role("X").size(), size_t(nx)); // the caller's X list is not padded
        Figurestore &s = *d.win->setupio;
        QCOMPARE(s.axs.keys(), std::vector<std::string>{"ax0"});
        QCOMPARE(s.axs.at("ax0").gsindexing,
                 Value(ValueDict{{"row", Value::tuple({0, 0})}, {"col", Value::tuple({0, 0})}}));
        std::vector<std::string> names;
        for (int i = 0; i < xOfLine.size(); ++i)
            names.push_back("line" + std::to_string(i));
        QCOMPARE(s.ax_artistlist("ax0"), names);
        for (int i = 0; i < xOfLine.size(); ++i) {
            auto line = std::dynamic_pointer_cast<OrvLine2d>(s.getartist("ax0", names[size_t(i)]));
            QVERIFY(line);
            QCOMPARE(QString::fromStdString(line->xname()), xOfLine[i]);
        }
        plot::Axes *ax = s.axs.at("ax0").ax;
        // The axis labels are those of the last line. For two X and three Y that is line2 with X1
        // and Current2, giving "X1/s" and "Current2/pA".
        const std::string lastX = xOfLine.last().toStdString();
        QCOMPARE(ax->get_xlabel(), lastX == "X0" ? std::string("X0") : lastX + "/s");
        QCOMPARE(ax->get_ylabel(), "Current" + std::to_string(xOfLine.size() - 1) + "/pA");
        QVERIFY(s.parm.at("axesparm").dict().at("ax0").isDict());
        QCOMPARE(d.win->tag.at("figlabel"), Value("Linechart"));
        QCOMPARE(d.win->tag.at("fitenabled"), Value(true));
        QVERIFY(d.win->windowTitle().startsWith("Linechart"));
    }

    void linechartRefusesBeforeAnyAxes()
    {
        // The two refusals differ: the first input has no Y role at all, which gives the KeyError,
        // while the second has an X role with an empty list. Inputs and messages are paired by
        // index.
        const PlotInput inputs[] = {
            PlotInput::fromRoles({{"X", {column("t", "s", {1})}}}),
            PlotInput::fromRoles({{"X", {}}, {"Y", {column("c", "pA", {1})}}}),
        };
        const std::string messages[] = {"KeyError: 'Y'", "one X and Y must be selected at least!"};
        for (size_t i = 0; i < 2; ++i) {
            Drawn d;
            draw(d, "Linechart1ax", inputs[i]);
            QVERIFY(!d.ok);
            QCOMPARE(d.message, messages[i]);
        }
    }

    void linechartLooksLikeMatplotlibs()
    {
        if (!qEnvironmentVariableIsSet("ORVANE_SCREENSHOTS"))
            QSKIP("set ORVANE_SCREENSHOTS to a folder to write the screenshot");
        // 200 points at a step of 0.05, so x runs from 0 to 9.95; the second curve has half the
        // height of the first.
        std::vector<double> x, a, b;
        for (int i = 0; i < 200; ++i) {
            x.push_back(i * 0.05);
            a.push_back(std::sin(i * 0.05));
            b.push_back(std::cos(i * 0.05) * 0.5);
        }
        Drawn d;
        draw(d, "Linechart1ax",
             PlotInput::fromRoles({{"X", {column("Time", "s", x)}},
                                   {"Y", {column("Current", "pA", a), column("Cos", "pA", b)}}}));
        QVERIFY2(d.ok, d.message.c_str());
        d.win->resize(800, 600);
        d.win->show();
        // Runs the event loop for a moment, so that the shown window is painted before it is
        // grabbed.
        QTest::qWait(200);
        d.win->grab().save(qEnvironmentVariable("ORVANE_SCREENSHOTS") + "/Linechart1ax.png");
    }
};

QTEST_MAIN(LinePlottersTest)
#include "lineplotters_test.moc"
