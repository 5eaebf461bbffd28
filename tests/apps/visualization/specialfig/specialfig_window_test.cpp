#include "apps/visualization/figurecatalog.h"
#include "apps/visualization/figureentry.h"
#include "apps/visualization/orvfig/base/figcanvas.h"
#include "apps/visualization/plotterprotocol.h"
#include "apps/visualization/specialfig/userlayoutfigure.h"

#include <QtTest>

using namespace orvane;
using namespace orvane::visualization;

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
        QCOMPARE(win->windowTitle(), QString("nanoporeinfo%1").arg(win->figureNumber()));
        QCOMPARE(win->setupio->ax_artistlist("ax1"), std::vector<std::string>{"hist0"});
        QCOMPARE(win->size(), QSize(1024, 400));
        entry.info().set("itemname", "later");
        QCOMPARE(win->info.at("itemname"), Value("later"));
        if (qEnvironmentVariableIsSet("ORVANE_SCREENSHOTS")) {
            win->show();
            QTest::qWait(100);
            win->grab().save(qEnvironmentVariable("ORVANE_SCREENSHOTS") + "/nanoporeplot.png");
        }
        win->closewithoutconfirm = true;
        win->close();
    }

    void failuresCloseTheWindowAndGiveTheReason()
    {
        std::string msg;
        Visual2D noInput(ValueDict{}, "nanoporeplot");
        QPointer<OrvPlotter> w = noInput.figobj();
        QVERIFY(!noInput.draw(&msg).first);
        QVERIFY(!msg.empty());
        QTest::qWait(0);
        QVERIFY(!w); // closed and deleted

        Visual2D noTime(ValueDict{}, "nanoporeplot");
        noTime.loaddata(PlotInput::fromTable(
            frame::Frame::fromColumns({{Value("Current"), frame::Column::float64({1.0})}})));
        QVERIFY(!noTime.draw(&msg).first);
        QCOMPARE(msg, std::string("KeyError: 'Time'"));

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
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, Visual2D(ValueDict{}, "Bar3D"));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, Visual2D(ValueDict{}, "psdplot"));
    }

    void userGridThroughTheEntry()
    {
        CustomPlot::askLayout = [](QWidget *) {
            CustomPlot::Answer a{{{"ax0", {0, 2}, {0, 1}}, {"ax1", {0, 2}, {1, 3}}},
                                 {"default", "default"},
                                 {2, 3},
                                 {25.4, 12.7}};
            return std::pair<bool, std::optional<CustomPlot::Answer>>{true, a};
        };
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

    // Every window asks the layout it was built with: replacing the default afterwards, or
    // building another window, changes nothing for it.
    void eachWindowAsksItsOwnLayout()
    {
        using Asked = std::pair<bool, std::optional<CustomPlot::Answer>>;
        const auto grid = [](int &asked, int cols) -> CustomPlot::LayoutAsker {
            return [&asked, cols](QWidget *) {
                ++asked;
                std::vector<UserAxes> axes;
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
        CustomPlot::askLayout = cancel;
        CustomPlot a(nullptr, grid(askedA, 1));
        CustomPlot byDefault;
        CustomPlot b(nullptr, grid(askedB, 2));
        CustomPlot::askLayout = grid(askedLater, 3);
        b._plot();
        a._plot();
        QCOMPARE(askedA, 1);
        QCOMPARE(askedB, 1);
        QCOMPARE(a.setupio->axs.keys(), (std::vector<std::string>{"ax0"}));
        QCOMPARE(b.setupio->axs.keys(), (std::vector<std::string>{"ax0", "ax1"}));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, byDefault._plot());
        QCOMPARE(askedLater, 0);
        CustomPlot::askLayout = cancel; // the counter above goes out of scope
    }
};

QTEST_MAIN(SpecialFigTest)
#include "specialfig_window_test.moc"
