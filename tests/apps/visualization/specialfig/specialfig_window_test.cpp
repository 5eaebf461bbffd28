/*
 * Drives the special figures as the application does, through Visual2D, and through CustomPlot
 * windows built directly. The entry takes a figure type and optional table, and draw() returns a
 * success flag with the window, or false with the reason in a message. A user grid gets its layout
 * from a callback, so the tests put a ready answer where a dialog would ask. One test also saves a
 * figure to HDF5, loads it into a Fig2DCore and compares the two pictures.
 */
#include "apps/visualization/figurecatalog.h"
#include "apps/visualization/figureentry.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/base/figcanvas.h"
#include "apps/visualization/orvfig/base/figurecore.h"
#include "apps/visualization/orvfig/base/figurefile.h"
#include "apps/visualization/plotterprotocol.h"
#include "apps/visualization/specialfig/userlayoutfigure.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/export.h"
#include "lib/plot/polaraxes.h"

#include <QtTest>

using namespace orvane;
using namespace orvane::visualization;

// Qt Test runs each private slot as a test, in the order declared. CustomPlot::askLayout is static
// and outlives a slot, so a slot that depends on it sets it first.
class SpecialFigTest : public QObject {
    Q_OBJECT
private slots:
    void eventStatisticsThroughTheEntry()
    {
        Visual2D entry(ValueDict{{"rootitem", "Figure"}, {"childitem", "f"}}, "nanoporeplot");
        entry.loaddata(PlotInput::fromTable(frame::Frame::fromColumns(
            {{Value("Current"), frame::Column::float64({100, 120, 90, 110, 105, 98})},
             {Value("Time"), frame::Column::float64({1, 2, 1.5, 3, 2.2, 1.1})}})));
        std::string msg;
        auto [ok, win] = entry.draw(&msg);
        QVERIFY2(ok, msg.c_str());
        QCOMPARE(win->tag.at("figtype"), Value("nanoporeplot"));
        QVERIFY(win->windowTitle().startsWith("nanoporeinfo"));
        // The title starts with "nanoporeinfo" although the type is "nanoporeplot", and ends with
        // the figure number. That number is read from the window because it depends on the figures
        // made before.
        QCOMPARE(win->windowTitle(), QString("nanoporeinfo%1").arg(win->figureNumber()));
        QCOMPARE(win->setupio->ax_artistlist("ax1"), std::vector<std::string>{"hist0"});
        QCOMPARE(win->size(), QSize(1024, 400));
        // The entry and its window share one info: a key set through the entry after drawing shows
        // up in the window.
        entry.info().set("itemname", "later");
        QCOMPARE(win->info.at("itemname"), Value("later"));
        // Pictures are saved only when the variable is set; its value is the folder. The wait lets
        // the event loop show and paint the window before it is grabbed.
        if (qEnvironmentVariableIsSet("ORVANE_SCREENSHOTS")) {
            win->show();
            QTest::qWait(100);
            win->grab().save(qEnvironmentVariable("ORVANE_SCREENSHOTS") + "/nanoporeplot.png");
        }
        // Set before close(), since nobody is there to answer a question in a test run.
        win->closewithoutconfirm = true;
        win->close();
    }

    void failuresCloseTheWindowAndGiveTheReason()
    {
        std::string msg;
        Visual2D noInput(ValueDict{}, "nanoporeplot");
        // The window exists from the entry's construction, before any draw. QPointer becomes null
        // when the window is destroyed, which is what the check below relies on.
        QPointer<OrvPlotter> w = noInput.figobj();
        QVERIFY(!noInput.draw(&msg).first);
        QVERIFY(!msg.empty());
        // Runs the event loop once; a deferred deletion takes place there and not inside draw().
        QTest::qWait(0);
        QVERIFY(!w); // closed and deleted

        Visual2D noTime(ValueDict{}, "nanoporeplot");
        noTime.loaddata(PlotInput::fromTable(
            frame::Frame::fromColumns({{Value("Current"), frame::Column::float64({1.0})}})));
        QVERIFY(!noTime.draw(&msg).first);
        // The builder's exception text reaches the caller unchanged, as the message of the failed
        // draw.
        QCOMPARE(msg, std::string("KeyError: 'Time'"));

        // False with no answer is how the callback reports that the user gave up.
        CustomPlot::askLayout = [](QWidget *) {
            return std::pair<bool, std::optional<CustomPlot::Answer>>{false, std::nullopt};
        };
        Visual2D cancelled(ValueDict{}, "customplot");
        QVERIFY(!cancelled.draw(&msg).first);
        QCOMPARE(msg, std::string("Cancel plot"));

        // Every catalogued type has its window class; one the catalog lacks ("Bar3D") is
        // refused before any window exists.
        provideBuiltFigures();
        for (const FigureClass &c : figattrsnew())
            QVERIFY2(c.make, c.figtype.c_str());
        // The constructor itself throws here, unlike the cases above, where the entry is made and
        // draw() reports the failure.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, Visual2D(ValueDict{}, "Bar3D"));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, Visual2D(ValueDict{}, "psdplot"));
    }

    void userGridThroughTheEntry()
    {
        CustomPlot::askLayout = [](QWidget *) {
            // In order: the axes with row and column spans, their kinds matched by position, the
            // grid as rows and columns, and the size in centimetres. 25.4 by 12.7 gives the 10 by
            // 5 inches checked below.
            CustomPlot::Answer a{{{"ax0", {0, 2}, {0, 1}}, {"ax1", {0, 2}, {1, 3}}},
                                 {"default", "default"},
                                 {2, 3},
                                 {25.4, 12.7}};
            return std::pair<bool, std::optional<CustomPlot::Answer>>{true, a};
        };
        // The entry has no argument for a layout callback, so the static default has to be in
        // place before this line.
        Visual2D entry(ValueDict{}, "customplot");
        std::string msg;
        auto [ok, win] = entry.draw(&msg);
        QVERIFY2(ok, msg.c_str());
        QCOMPARE(win->windowTitle(), QString("customplot%1").arg(win->figureNumber()));
        QCOMPARE(win->setupio->axs.keys(), (std::vector<std::string>{"ax0", "ax1"}));
        QCOMPARE(win->fig->get_size_inches(), std::make_pair(10.0, 5.0));
        win->closewithoutconfirm = true;
        win->close();
    }

    // A "polar" cell is a polar axes; saved and reopened, it comes back polar and draws the
    // same pixels.
    void polarCellReopensAsDrawn()
    {
        // Here the callback goes in through the constructor, so the static default plays no part.
        CustomPlot w(nullptr, [](QWidget *) {
            return std::pair<bool, std::optional<CustomPlot::Answer>>{
                true, CustomPlot::Answer{{{"ax0", {0, 1}, {0, 1}}, {"ax1", {0, 1}, {1, 2}}},
                                         {"polar", "default"},
                                         {1, 2},
                                         {16.0, 8.0}}};
        });
        w._plot();
        plot::Axes *ax = w.setupio->axs.at("ax0").ax;
        // Checks the class and not just the recorded kind: the cast gives null for any other axes.
        QVERIFY(dynamic_cast<plot::PolarAxes *>(ax));
        auto data = std::make_shared<XYData>(XYData{{0, 1.5, 3, 4.5}, {1, 3, 2, 4}});
        auto line = std::make_shared<OrvLine2d>("line0", data, ax);
        line->create();
        // The line is entered in the store under the key of the axes it was created on, and under
        // its own name.
        w.setupio->addartist("ax0", line->name, line);
        ax->set_title("rose");
        // Read back as the settings panels do after a plot.
        w.setupio->get_axparm("ax0");
        // Drawn before it is saved, as the window draws a change: the automatic layout has
        // made room for the title, and the file holds the margins drawn.
        const QImage before = plot::renderFigure(*w.fig, 72);
        QTemporaryDir dir;
        const std::string path = dir.filePath("polar.orvfig").toStdString();
        w.exportorvfig(path);
        if (qEnvironmentVariableIsSet("ORVANE_SCREENSHOTS"))
            before.save(qEnvironmentVariable("ORVANE_SCREENSHOTS") + "/usergrid_polar.png");
        Fig2DCore again;
        {
            // The inner block closes the file before the picture is drawn, so the reopened figure
            // must live on what loadfig took in.
            h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
            again.loadfig(hf, figureGroups(hf).front().second);
        }
        QCOMPARE(QString(again.setupio->axs.at("ax0").ax->name()), QString("polar"));
        QCOMPARE(QString(again.setupio->axs.at("ax1").ax->name()), QString("rectilinear"));
        // Both figures get the same size in inches, and both are rendered at 72 dpi. Images of
        // different size never compare equal, so this leaves only the content to differ.
        again.fig->set_size_inches(w.fig->get_size_inches().first, w.fig->get_size_inches().second);
        const QImage after = plot::renderFigure(*again.fig, 72);
        if (qEnvironmentVariableIsSet("ORVANE_SCREENSHOTS"))
            after.save(qEnvironmentVariable("ORVANE_SCREENSHOTS") + "/usergrid_polar_reopened.png");
        QCOMPARE(after, before);
    }

    // Every window asks the layout it was built with: replacing the default afterwards, or
    // building another window, changes nothing for it.
    void eachWindowAsksItsOwnLayout()
    {
        using Asked = std::pair<bool, std::optional<CustomPlot::Answer>>;
        // Makes a callback that counts its calls and answers with one row of cols cells. The
        // counter is held by reference and must outlive the callback; cols is copied.
        const auto grid = [](int &asked, int cols) -> CustomPlot::LayoutAsker {
            return [&asked, cols](QWidget *) {
                ++asked;
                std::vector<UserAxes> axes;
                // Each cell is one column wide: with cols = 2, ax0 spans columns 0 to 1 and ax1
                // spans 1 to 2.
                for (int c = 0; c < cols; ++c)
                    axes.push_back({"ax" + std::to_string(c), {0, 1}, {c, c + 1}});
                return Asked{true, CustomPlot::Answer{axes,
                                                      std::vector<std::string>(cols, "default"),
                                                      {1, cols},
                                                      {16.0, 12.0}}};
            };
        };
        const auto cancel = [](QWidget *) { return Asked{false, std::nullopt}; };
        int askedA = 0, askedB = 0, askedLater = 0;
        // The order matters: the default is cancel while byDefault is built and is replaced only
        // after all three windows exist. A window that looked the default up at plot time would
        // get the three-column grid.
        CustomPlot::askLayout = cancel;
        CustomPlot a(nullptr, grid(askedA, 1));
        CustomPlot byDefault;
        CustomPlot b(nullptr, grid(askedB, 2));
        CustomPlot::askLayout = grid(askedLater, 3);
        // Plotted in the reverse of the building order, so a callback shared between windows would
        // show up in the counts or the axes.
        b._plot();
        a._plot();
        QCOMPARE(askedA, 1);
        QCOMPARE(askedB, 1);
        QCOMPARE(a.setupio->axs.keys(), (std::vector<std::string>{"ax0"}));
        QCOMPARE(b.setupio->axs.keys(), (std::vector<std::string>{"ax0", "ax1"}));
        // Still cancelled, as when it was built. Called directly, _plot() lets the refusal out as
        // an exception; through draw() it became a false result and a message.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, byDefault._plot());
        QCOMPARE(askedLater, 0);
        CustomPlot::askLayout = cancel; // the counter above goes out of scope
    }
};

QTEST_MAIN(SpecialFigTest)
#include "specialfig_window_test.moc"
