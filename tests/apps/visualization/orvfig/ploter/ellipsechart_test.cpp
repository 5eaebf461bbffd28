// The confidence-ellipse figure drawn through the figure entry: pairing of the X and Y lists,
// names, colours and labels of the pairs, refusals, and the window beside matplotlib's render.
#include "apps/visualization/figureeditwidget/artistsetter/ellipseprefs.h"
#include "apps/visualization/figureeditwidget/figpropssetter/artisteditlookup.h"
#include "apps/visualization/figureeditwidget/figpropssetter/propertysetters.h"
#include "apps/visualization/figureentry.h"
#include "apps/visualization/orvfig/artist/orvellipse.h"
#include "apps/visualization/orvfig/ploter/ellipsechart.h"
#include "apps/visualization/plotterprotocol.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"
#include "utils/qtext.h"

#include "ui_ellipsestyler.h"

#include <QtTest>

#include "support/qtestmain.h"
#include <cmath>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// The header list carries name, "X", unit and type text. Its second entry stays "X" for columns
// that go in as Y too, so the side a column plays comes from the key given to fromRoles.
OrvSeriers column(const std::string &name, const std::string &unit, std::vector<double> v)
{
    return OrvSeriers(frame::Series(frame::Column::float64(std::move(v)), Value(name)),
                      ValueList{Value(name), Value("X"), Value(unit), Value("float64")});
}

// Result of one draw, which also closes the window when the test slot ends, early returns from a
// failed check included. QPointer turns null if the window is destroyed sooner, so the destructor
// does not touch a dead object.
struct Drawn {
    bool ok = false;
    std::string message;
    QPointer<OrvPlotter> win;
    ~Drawn()
    {
        if (win) {
            // Has to be set before close(), which delivers the close event before it returns.
            win->closewithoutconfirm = true;
            win->close();
        }
    }
};

// Takes Drawn by reference because the destructor of a copy would close the window the original
// still points to. A refusal shows as ok false with the reason in message.
void draw(Drawn &d, const PlotInput &input)
{
    Visual2D entry(ValueDict{{"rootitem", "Figure"}, {"childitem", "f"}}, "ConfidenceEllipse");
    entry.loaddata(input);
    auto [ok, win] = entry.draw(&d.message);
    d.ok = ok;
    // The window outlives the local entry: the tests go on using d.win after this function has
    // returned.
    d.win = win;
}

} // namespace

class EllipseChartTest : public QObject {
    Q_OBJECT
private slots:
    void pairsOnOneAxes_data()
    {
        QTest::addColumn<int>("nx");
        QTest::addColumn<int>("ny");
        // The X name expected for each Y, so its length equals ny. Y sets the number of pairs: a
        // short X list repeats its last column (two X, three Y gives X0, X1, X1) and surplus X
        // columns are not drawn.
        QTest::addColumn<QStringList>("xOfPair");
        QTest::newRow("one pair") << 1 << 1 << QStringList{"X0"};
        QTest::newRow("one X, three Y") << 1 << 3 << QStringList{"X0", "X0", "X0"};
        QTest::newRow("three X, one Y") << 3 << 1 << QStringList{"X0"};
        QTest::newRow("two X, three Y") << 2 << 3 << QStringList{"X0", "X1", "X1"};
    }

    void pairsOnOneAxes()
    {
        QFETCH(int, nx);
        QFETCH(int, ny);
        QFETCH(QStringList, xOfPair);
        std::vector<OrvSeriers> xs, ys;
        for (int i = 0; i < nx; ++i)
            xs.push_back(column("X" + std::to_string(i), "s", {0, 1, 2.0 + i, 4}));
        // Only the last Y has no unit, so the label check below sees a bare name for Y beside a
        // name with unit for X. With one Y, that one is the last.
        for (int i = 0; i < ny; ++i)
            ys.push_back(
                column("Y" + std::to_string(i), i == ny - 1 ? "" : "pA", {1, 3, 2, 5.0 + i}));
        const PlotInput input = PlotInput::fromRoles({{"X", xs}, {"Y", ys}});
        Drawn d;
        draw(d, input);
        QVERIFY2(d.ok, d.message.c_str());
        // The number is read back from the window, so the check does not depend on how many
        // figures were opened before.
        QCOMPARE(d.win->windowTitle(), QString("Correlation%1").arg(d.win->figureNumber()));
        QCOMPARE(d.win->tag.at("fitenabled"), Value(false));
        Figurestore &s = *d.win->setupio;
        QCOMPARE(s.axs.keys(), std::vector<std::string>{"ax0"});
        std::vector<std::string> names;
        // Names count the Y columns: three X with one Y still give only ellipse0.
        for (int i = 0; i < ny; ++i)
            names.push_back("ellipse" + std::to_string(i));
        QCOMPARE(s.ax_artistlist("ax0"), names);
        const std::vector<plot::Rgba> &cycle = plot::defaultColorCycle();
        for (int i = 0; i < ny; ++i) {
            // The cast gives null for an artist of another type, and the check after it leaves the
            // slot before w is used.
            auto w = std::dynamic_pointer_cast<OrvEllipse>(s.getartist("ax0", names[i]));
            QVERIFY(w);
            QCOMPARE(QString::fromStdString(w->xname()), xOfPair[i]);
            QCOMPARE(w->nstd(), 3.0);
            QVERIFY(w->noEllipseReason().empty());
            // Successive cycle colours; each ellipse in its own points' colour, unfilled.
            QCOMPARE(w->points()->color, cycle[size_t(i)]);
            QCOMPARE(w->outline()->color, cycle[size_t(i)]);
            QCOMPARE(w->face()->facecolor.a, 0.0);
        }
        plot::Axes *ax = s.axs.at("ax0").ax;
        // The last pair's labels stand on the shared axes. Two X with three Y end in "Y2" and
        // "X1/s"; the empty unit leaves out the slash as well.
        QCOMPARE(ax->get_ylabel(), "Y" + std::to_string(ny - 1));
        QCOMPARE(ax->get_xlabel(), xOfPair.last().toStdString() + "/s");
        QVERIFY(!ax->get_legend());
        // Repeating X for the pairs must not reach the caller's input: with one X and three Y it
        // still holds one column.
        QCOMPARE(int(input.role("X").size()), nx);
        QVERIFY(s.parm.at("axesparm").dict().contains("ax0"));
        QVERIFY(s.parm.contains("figprops"));
    }

    void refusals_data()
    {
        QTest::addColumn<int>("nx");
        QTest::addColumn<int>("ny");
        QTest::addColumn<QString>("message");
        QTest::newRow("no Y") << 1 << 0 << "one X and Y must be selected at least!";
        QTest::newRow("no X") << 0 << 1 << "one X and Y must be selected at least!";
        // The sizes differ because refusals() gives X three values and Y two. The rows above have
        // no pair to compare, so they meet the message about the selection instead.
        QTest::newRow("unequal pair") << 1 << 1 << "x and y must be the same size";
    }

    void refusals()
    {
        QFETCH(int, nx);
        QFETCH(int, ny);
        QFETCH(QString, message);
        std::vector<OrvSeriers> xs, ys;
        for (int i = 0; i < nx; ++i)
            xs.push_back(column("X", "", {1, 2, 3}));
        for (int i = 0; i < ny; ++i)
            ys.push_back(column("Y", "", {1, 2}));
        Drawn d;
        draw(d, PlotInput::fromRoles({{"X", xs}, {"Y", ys}}));
        QVERIFY(!d.ok);
        // Looks for the text inside the message, so words around it are allowed.
        QVERIFY2(QString::fromStdString(d.message).contains(message), d.message.c_str());
        // Also holds if a window was made and then destroyed during the refusal, since QPointer
        // goes null with it.
        QVERIFY(!d.win);
    }

    // loaddata keeps the input with the X list padded to the Y list, draws nothing, and a
    // refused input leaves what was kept before.
    void loaddataKeepsAndPads_data()
    {
        QTest::addColumn<int>("nx");
        QTest::addColumn<int>("ny");
        QTest::addColumn<QStringList>("xs");
        QTest::newRow("one X, three Y") << 1 << 3 << QStringList{"X0", "X0", "X0"};
        QTest::newRow("two X, three Y") << 2 << 3 << QStringList{"X0", "X1", "X1"};
        // Padding only lengthens. All three X columns are kept here, although drawing the same
        // counts yields a single pair.
        QTest::newRow("three X, one Y") << 3 << 1 << QStringList{"X0", "X1", "X2"};
    }

    void loaddataKeepsAndPads()
    {
        QFETCH(int, nx);
        QFETCH(int, ny);
        QFETCH(QStringList, xs);
        std::vector<OrvSeriers> x, y;
        for (int i = 0; i < nx; ++i)
            x.push_back(column("X" + std::to_string(i), "s", {0, 1, 2}));
        for (int i = 0; i < ny; ++i)
            y.push_back(column("Y" + std::to_string(i), "pA", {1, 2, 3}));
        // Works on the chart class directly, without the figure entry, so that its kept lists can
        // be read and a refusal arrives as an exception instead of a message.
        Confidenceellipsechart w;
        w.loaddata(PlotInput::fromRoles({{"X", x}, {"Y", y}}));
        const auto names = [](const std::vector<OrvSeriers> &cols) {
            QStringList out;
            for (const OrvSeriers &c : cols)
                out << QString::fromStdString(textOf(c.longname()));
            return out;
        };
        QCOMPARE(names(w.xdata), xs);
        QCOMPARE(names(w.ydata).size(), ny);
        // The padded list must stand in both places, xdata and the kept input, so the two cannot
        // disagree about the pairs.
        QCOMPARE(names(w.data.role("X")), xs);
        QCOMPARE(names(w.data.role("Y")), names(w.ydata));
        QVERIFY(w.axs().keys().empty());

        // The first pair of counts empties X, the second empties Y. Taking one column from the
        // other side is in range because each data row has at least one X and one Y.
        for (const auto &[bx, by] : {std::pair{0, 1}, std::pair{1, 0}}) {
            const std::vector<OrvSeriers> badX(x.begin(), x.begin() + bx),
                badY(y.begin(), y.begin() + by);
            try {
                w.loaddata(PlotInput::fromRoles({{"X", badX}, {"Y", badY}}));
                QFAIL("an empty list was kept");
            } catch (const std::invalid_argument &e) {
                QCOMPARE(QString(e.what()), QString("one X and Y must be selected at least!"));
            }
            // Compares with the padded names of the first load, so the refusal has to come before
            // anything kept is overwritten.
            QCOMPARE(names(w.xdata), xs);
            QCOMPARE(names(w.data.role("X")), xs);
        }
    }

    // The panel the registry names for the artist loads its settings, and what it reads back
    // restyles the artist: unchanged, the drawing stays; a new size rebuilds the ellipse.
    void settingsPanelRestylesTheArtist()
    {
        Drawn d;
        draw(d, PlotInput::fromRoles({{"X", {column("X", "", {0, 1, 2, 3, 5})}},
                                      {"Y", {column("Y", "", {1, 3, 2, 5, 4})}}}));
        QVERIFY2(d.ok, d.message.c_str());
        auto w =
            std::dynamic_pointer_cast<OrvEllipse>(d.win->setupio->getartist("ax0", "ellipse0"));
        QVERIFY(w);
        QWidget host;
        // The panel is looked up by the artist's own type and built from its present settings. The
        // cast gives null if the registry names another panel class.
        auto *panel = qobject_cast<Ellipsestyler *>(
            panelKind(w->artisttype()).make(w->plotparm().dict(), &host));
        QVERIFY(panel);
        // Mind the directions: writesetting fills the form from the settings, and readsetting
        // collects the form into a dict.
        panel->writesetting();
        QCOMPARE(panel->form()->nstd->value(), 3.0);
        const QImage before = plot::renderFigure(*d.win->fig, 100);
        w->applyset(Value(panel->readsetting()), true);
        // The round trip through the form must neither lose nor add a key, so a setting added to
        // the artist or taken from it changes this count.
        QCOMPARE(w->plotparm().dict().size(), size_t(12));
        QCOMPARE(w->nstd(), 3.0);
        QVERIFY(plot::renderFigure(*d.win->fig, 100) == before);
        panel->form()->nstd->setValue(1.5);
        w->applyset(Value(panel->readsetting()), true);
        QCOMPARE(w->nstd(), 1.5);
        // The new value has to show in the stored settings too, not only through the accessor.
        QCOMPARE(w->plotparm().dict().at("nstd"), Value(1.5));

        // The window's settings dialog shows the same panel, and OK restyles the artist.
        w->setterwidget(d.win);
        ArtistParmSetter *dialog = d.win->findChild<ArtistParmSetter *>();
        QVERIFY(dialog);
        auto *shown = qobject_cast<Ellipsestyler *>(dialog->setwidget);
        QVERIFY(shown);
        // The dialog starts from the 1.5 applied just before, not from the 3.0 the figure was
        // drawn with.
        QCOMPARE(shown->form()->nstd->value(), 1.5);
        shown->form()->nstd->setValue(2.5);
        // Emitted by hand with what the dialog reads from its panel, which tests the connection to
        // the artist without pressing a button.
        emit dialog->parmSignal(dialog->readsetting(), true);
        QCOMPARE(w->nstd(), 2.5);
        // Deleted before d closes the window. Qt takes a deleted child off its parent, so the
        // window does not delete it again.
        delete dialog;
    }

    // nstd changed and set back gives the first picture back, where the ellipses overlap
    // too: the reshaped ellipse keeps its place among the others.
    void nstdChangedAndBackDrawsTheFirstPicture()
    {
        Drawn d;
        // Both pairs lie in the same range, so their ellipses cross. If reshaping moved ellipse0
        // behind ellipse1 in the drawing order, the pixels at the crossings could change.
        draw(d,
             PlotInput::fromRoles(
                 {{"X", {column("X", "", {0, 1, 2, 3, 5}), column("X2", "", {1, 2, 2, 4, 5})}},
                  {"Y", {column("Y", "", {1, 3, 2, 5, 4}), column("Y2", "", {2, 2, 3, 4, 3})}}}));
        QVERIFY2(d.ok, d.message.c_str());
        auto w =
            std::dynamic_pointer_cast<OrvEllipse>(d.win->setupio->getartist("ax0", "ellipse0"));
        QVERIFY(w);
        plot::Figure &fig = *d.win->fig;
        // Lays out before each render, so a picture shows the settings of the moment. One fixed
        // image format keeps the comparison to size and pixels.
        auto drawing = [&] {
            fig.execute_layout();
            return plot::renderFigure(fig, fig.get_dpi()).convertToFormat(QImage::Format_ARGB32);
        };
        // The window's first layout pass starts from the default margins; the picture is
        // compared from the second on.
        drawing();
        const QImage first = drawing();
        ValueDict p = w->plotparm().dict();
        QCOMPARE(p.at("nstd"), Value(3.0));
        p.set("nstd", 4.5);
        w->parmsetter(Value(p));
        // Guards the last check: if nstd had no effect on the drawing, coming back to the first
        // picture would prove nothing.
        QVERIFY(drawing() != first);
        p.set("nstd", 3.0);
        w->parmsetter(Value(p));
        QVERIFY(drawing() == first);
    }

    // With ORVANE_SHOTS=<folder>, writes the window for a look beside the reference render of
    // tools/oracles/figure_ellipse.py --shots.
    void screenshotWhenAsked()
    {
        // An unset variable and an empty one both read as an empty string, and both skip the test.
        const QString out = qEnvironmentVariable("ORVANE_SHOTS");
        if (out.isEmpty())
            QSKIP("ORVANE_SHOTS is not set");
        // The same pairs as the reference render.
        std::vector<double> x, y1, y2;
        // Fixed formulas instead of random numbers, so each run gives the same points. For i = 0,
        // t is 1, y1 is 0.8 and y2 is 4.2. A change here has to be made in the reference script
        // too.
        for (int i = 0; i < 200; ++i) {
            const double t = std::sin(i * 0.37) * 2 + std::cos(i * 1.3);
            x.push_back(t);
            y1.push_back(0.8 * t + std::sin(i * 2.1));
            y2.push_back(-0.5 * t + 4 + std::cos(i * 0.9) * 0.7);
        }
        Drawn d;
        draw(d, PlotInput::fromRoles({{"X", {column("Current", "pA", x)}},
                                      {"Y", {column("Dwell", "ms", y1), column("Area", "", y2)}}}));
        QVERIFY2(d.ok, d.message.c_str());
        d.win->resize(640, 480);
        d.win->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.win));
        // Exposed means the window is on screen; the extra wait lets the event loop handle pending
        // paints before the grab.
        QTest::qWait(200);
        d.win->grab().save(out + "/ConfidenceEllipse.png");
    }
};

ORVANE_QTEST_MAIN(EllipseChartTest)
#include "ellipsechart_test.moc"
