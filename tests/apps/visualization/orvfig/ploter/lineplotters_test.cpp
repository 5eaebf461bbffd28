// The line-family figure windows, drawn through the figure entry from role dictionaries:
// grid, axes and artist names, labels, messages, and the caller's input left as given.
#include "apps/visualization/figureeditwidget/mplpropeditor/figpropeditor.h"
#include "apps/visualization/figureentry.h"
#include "apps/visualization/orvfig/artist/orvevplot.h"
#include "apps/visualization/orvfig/artist/orvhistpatch.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/artist/orvlinewithfill.h"
#include "apps/visualization/orvfig/artist/orvstackpg.h"
#include "apps/visualization/orvfig/artist/orvstem.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/orvfig/base/figcanvas.h"
#include "apps/visualization/orvfig/base/figurefile.h"
#include "apps/visualization/plotterprotocol.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"
#include "lib/plot/ticker.h"
#include "support/testsupport.h"
#include "widget/basewidget/asker.h"

#include <nlohmann/json.hpp>

#include <fstream>

#include "support/qtestmain.h"
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// Builds a float64 column with its four header entries. The second entry is "X" for every column
// made here, Y and yerr columns included; the tests set a column's role by the key they file it
// under in PlotInput::fromRoles.
OrvSeriers column(const std::string &name, const std::string &unit, std::vector<double> v)
{
    return OrvSeriers(frame::Series(frame::Column::float64(std::move(v)), Value(name)),
                      ValueList{Value(name), Value("X"), Value(unit), Value("float64")});
}

// Result of one draw, and the owner of its window for the length of a test. QVERIFY and QCOMPARE
// return from the test function on failure, so the closing sits in the destructor, where it also
// runs on an early return.
struct Drawn {
    bool ok = false;
    std::string message;
    QPointer<OrvPlotter> win;
    ~Drawn()
    {
        // The QPointer turns null if the window has already been destroyed, so nothing is closed
        // twice. The flag has to be set before close(), which is the call it is there for.
        if (win) {
            win->closewithoutconfirm = true;
            win->close();
        }
    }
};

// Takes the Drawn by reference, so that the window is closed by the caller's object and not at the
// end of this helper. A refusal shows as ok == false with its text in d.message.
void draw(Drawn &d, const std::string &figtype, const PlotInput &input)
{
    // The entry is a local and is gone when this returns, while the tests go on using d.win: they
    // rely on the window outliving the entry that drew it.
    Visual2D entry(ValueDict{{"rootitem", "Figure"}, {"childitem", "f"}}, figtype);
    entry.loaddata(input);
    auto [ok, win] = entry.draw(&d.message);
    d.ok = ok;
    d.win = win;
}

// The grid position of an axes that covers a single cell: first and last row are the same, and so
// are the columns. cellIndexOf(0, 1) gives row (0, 0), col (1, 1), the top right cell of a
// two-column grid.
Value cellIndexOf(int r, int c)
{
    return Value(ValueDict{{"row", Value::tuple({r, r})}, {"col", Value::tuple({c, c})}});
}

// What each axes shows of its axes' labels and tick labels, and how it formats its ticks.
std::string axisLook(Figurestore &s)
{
    // One line of text per axes, in the store's order, so two figures compare equal only if the
    // order of their axes matches too.
    std::string out;
    // The brackets keep empty labels countable: two hidden tick labels read "[][]", where plain
    // joining would make them look like no ticks at all.
    auto join = [](const std::vector<std::string> &v) {
        std::string t;
        for (const std::string &l : v)
            t += "[" + l + "]";
        return t;
    };
    for (const auto &[name, a] : s.axs) {
        const plot::Axes &ax = *a.ax;
        out += name + " x '" + ax.get_xlabel() + "' " + join(ax.get_xticklabels()) + " " +
               ax.xaxis.majorFormatter->name() + "/" + ax.xaxis.minorFormatter->name() + "; y '" +
               ax.get_ylabel() + "' " + join(ax.get_yticklabels()) + " " +
               ax.yaxis.majorFormatter->name() + "/" + ax.yaxis.minorFormatter->name() + "\n";
    }
    return out;
}

} // namespace

// Qt Test runs a slot once for each row of the slot of the same name ending in _data, and a slot
// without one just once. Every run draws its own figures, so no slot depends on another having run
// before it.
class LinePlottersTest : public QObject {
    Q_OBJECT
private slots:
    void linechartPairsAndLabels_data()
    {
        QTest::addColumn<int>("nx");
        QTest::addColumn<int>("ny");
        // The length of this list is also the expected number of lines. There is one line per Y;
        // line i takes X number i, and the last X serves again once the X columns run out. With
        // two X and three Y that gives X0, X1, X1; with three X and two Y, X2 is left unused.
        QTest::addColumn<QStringList>("xOfLine"); // X long name of each line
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
        // Only X0 has no unit, so that both forms of the axis label get tested: "X0" alone, and
        // "X1/s" with the unit after a slash.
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
        // The X long name of each line shows which X column it was paired with, which the artist
        // names alone would not.
        for (int i = 0; i < xOfLine.size(); ++i) {
            auto line = std::dynamic_pointer_cast<OrvLine2d>(s.getartist("ax0", names[size_t(i)]));
            QVERIFY(line);
            QCOMPARE(QString::fromStdString(line->xname()), xOfLine[i]);
        }
        plot::Axes *ax = s.axs.at("ax0").ax;
        // The axis labels come from the last line drawn. Two X and three Y give "X1/s" and
        // "Current2/pA"; one X and three Y give "X0" and "Current2/pA".
        const std::string lastX = xOfLine.last().toStdString();
        QCOMPARE(ax->get_xlabel(), lastX == "X0" ? std::string("X0") : lastX + "/s");
        QCOMPARE(ax->get_ylabel(), "Current" + std::to_string(xOfLine.size() - 1) + "/pA");
        QVERIFY(s.parm.at("axesparm").dict().at("ax0").isDict());
        // The figure label is "Linechart", without the "1ax" that the figure type ends in, and the
        // window title starts with the same word.
        QCOMPARE(d.win->tag.at("figlabel"), Value("Linechart"));
        QCOMPARE(d.win->tag.at("fitenabled"), Value(true));
        QVERIFY(d.win->windowTitle().startsWith("Linechart"));
    }

    // The legend lists each artist under the long name of its Y column, as matplotlib shows
    // the label a plotter passes, not under the artist's own name (line0, sc0); a column
    // without a name leaves the artist's name, and the scatter's groups their label values.
    void legendShowsTheColumnLabels_data()
    {
        QTest::addColumn<std::string>("figtype");
        QTest::addColumn<bool>("labelled");
        QTest::addColumn<QStringList>("legend");
        // The third Y column has an empty name in every row of this table, so the last legend
        // entry is the artist's own name.
        QTest::newRow("line chart")
            << std::string("Linechart1ax") << false << QStringList{"Current", "Voltage", "line2"};
        QTest::newRow("error bands") << std::string("Lineerrorband1ax") << false
                                     << QStringList{"Current", "Voltage", "errfill2"};
        QTest::newRow("stems") << std::string("Stemchart1ax") << false
                               << QStringList{"Current", "Voltage", "stem2"};
        // The scatter chart names each "sc0"; the store renames them, the label stays.
        QTest::newRow("scatter") << std::string("2DScattering1ax") << false
                                 << QStringList{"Current", "Voltage", "sc0"};
        // Only the first Y is split by the label column: it gives the two group entries instead of
        // "Current", while the other two Y keep one entry each. The unnamed third column shows as
        // "sc2" here, where the plain scatter chart shows "sc0".
        QTest::newRow("scatter by label") << std::string("Scatternlabel") << true
                                          << QStringList{"label_0", "label_1", "Voltage", "sc2"};
    }
    void legendShowsTheColumnLabels()
    {
        QFETCH(std::string, figtype);
        QFETCH(bool, labelled);
        QFETCH(QStringList, legend);
        std::vector<OrvSeriers> ys{column("Current", "pA", {1, 3, 2, 4}),
                                   column("Voltage", "mV", {2, 1, 4, 3}),
                                   column("", "", {0, 1, 0, 1})};
        std::vector<std::pair<std::string, std::vector<OrvSeriers>>> roles{
            {"X", {column("t", "s", {0, 1, 2, 3})}}, {"Y", ys}};
        // The labels 0, 0, 1, 1 put the first two points in label_0 and the last two in label_1.
        // The other figure types get three error columns instead, one per Y, including those whose
        // legend has nothing to do with errors.
        if (labelled)
            roles.push_back({"label",
                             {OrvSeriers(frame::Series(frame::Column::int64({0, 0, 1, 1})),
                                         ValueList{Value("label"), Value("label"), Value(""),
                                                   Value("int64")})}});
        else
            roles.push_back(
                {"yerr",
                 {column("e", "", {0.5, 0.5, 0.5, 0.5}), column("e", "", {0.5, 0.5, 0.5, 0.5}),
                  column("e", "", {0.5, 0.5, 0.5, 0.5})}});
        // Two kinds of question can come up during these draws: those that go to the draw asker,
        // and those that go through gui::Asker. Both need an answer in place before draw() is
        // called, or the test could stop at a dialog.
        ScriptedDrawAsker ask;
        DrawAskerScope scope(ask);
        // Accepts whatever entry is preselected. QStringList::value returns an empty string for an
        // index out of range, so an empty list of choices does not crash the test.
        struct OfferedGrid : gui::Asker {
            std::optional<QString> item(QWidget *, const QString &, const QString &,
                                        const QStringList &items, int current, bool) override
            {
                return items.value(current);
            }
        } grid;
        gui::setAsker(&grid);
        Drawn d;
        draw(d, figtype, PlotInput::fromRoles(roles));
        // Has to come before the first QVERIFY2. A failed check returns at once, and the global
        // asker would then go on pointing at the local grid object after it is gone.
        gui::setAsker(nullptr);
        QVERIFY2(d.ok, d.message.c_str());
        QStringList shown;
        Figurestore &s = *d.win->setupio;
        // Collects the legend entries over all axes in store order; the comparison is therefore
        // about order as well as text.
        for (const std::string &axname : s.axs.keys())
            for (const plot::Artist *a : s.axs.at(axname).ax->legendHandles())
                shown << QString::fromStdString(a->get_label());
        QCOMPARE(shown, legend);
    }

    void linechartRefusesBeforeAnyAxes()
    {
        // Two different refusals: the first input has no "Y" role at all, the second has an "X"
        // role with an empty column list. The messages below are matched to these by index.
        const PlotInput inputs[] = {
            PlotInput::fromRoles({{"X", {column("t", "s", {1})}}}),
            PlotInput::fromRoles({{"X", {}}, {"Y", {column("c", "pA", {1})}}}),
        };
        const std::string messages[] = {"No selected column is labelled 'Y'; set a "
                                        "column's label to 'Y' with Set Label As",
                                        "one X and Y must be selected at least!"};
        for (size_t i = 0; i < 2; ++i) {
            // A fresh Drawn for each input, so a message left by the first draw cannot pass for
            // the second one's.
            Drawn d;
            draw(d, "Linechart1ax", inputs[i]);
            QVERIFY(!d.ok);
            QCOMPARE(d.message, messages[i]);
        }
    }

    // "figsize" given to the entry replaces the configured size and lasts through the draw;
    // the style changes nothing; a keyword no window takes, or a size that is none, is
    // refused by name and leaves no window.
    void entryPassesTheFigureSize()
    {
        const PlotInput input = PlotInput::fromRoles(
            {{"X", {column("t", "s", {1, 2, 3})}}, {"Y", {column("c", "pA", {4, 5, 6})}}});
        const ValueDict info{{"rootitem", "Figure"}, {"childitem", "f"}};
        // The size is given in centimetres and read back in inches: 25.4 / 2.54 = 10 and 12.7 /
        // 2.54 = 5. The entry is built here and not through draw(), since that helper passes
        // neither style nor keywords.
        Visual2D entry(info, "Linechart1ax", "ggplot",
                       ValueDict{{"figsize", Value::tuple({Value(25.4), Value(12.7)})}});
        entry.loaddata(input);
        std::string message;
        Drawn d;
        std::tie(d.ok, d.win) = entry.draw(&message);
        QVERIFY2(d.ok, message.c_str());
        const auto [w, h] = d.win->fig->get_size_inches();
        QVERIFY(std::abs(w - 10.0) < 1e-9 && std::abs(h - 5.0) < 1e-9);
        // Guards the check above: if the configured width were 10 inches as well, a keyword that
        // was ignored would go unnoticed. The window exists from construction on, without loaddata
        // or draw, and no Drawn holds it, so it is closed by hand.
        Visual2D plain(info, "Linechart1ax");
        const auto configured = plain.figobj()->fig->get_size_inches();
        QVERIFY(std::abs(configured.first - 10.0) > 1e-6);
        plain.figobj()->closewithoutconfirm = true;
        plain.figobj()->close();

        // Windows closed so far may still be waiting for their deferred deletion. Running those
        // deletions now keeps them out of the count; otherwise they could vanish later and hide a
        // window left behind by a refusal. The window held by d is open at both counts and cancels
        // out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const int before = QApplication::topLevelWidgets().size();
        // The three cases are an unknown keyword, a size with one number instead of two, and a
        // negative width. Each dictionary has a single key, so begin()->first in the catch block
        // is the keyword that the message has to name.
        for (const ValueDict &bad :
             {ValueDict{{"dpi", Value(300)}}, ValueDict{{"figsize", Value::tuple({Value(10)})}},
              ValueDict{{"figsize", Value::tuple({Value(-1), Value(5)})}}}) {
            try {
                Visual2D refused(info, "Linechart1ax", "default", bad);
                QFAIL("a bad keyword was taken");
            } catch (const std::invalid_argument &e) {
                QVERIFY2(QString(e.what()).contains(QString::fromStdString(bad.begin()->first)),
                         e.what());
            }
        }
        // Same flush as before the loop, so that a window which a refusal has already scheduled
        // for deletion is not counted as left over.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(QApplication::topLevelWidgets().size(), before);
    }

    // The three Y share one X column, and the caller's X list must still have one entry after the
    // draw.
    void stemchartFormatsByPosition()
    {
        const PlotInput input =
            PlotInput::fromRoles({{"X", {column("t", "s", {0, 1, 2})}},
                                  {"Y",
                                   {column("a", "pA", {1, 2, 3}), column("b", "pA", {3, 2, 1}),
                                    column("c", "nA", {0, 1, 0})}}});
        Drawn d;
        draw(d, "Stemchart1ax", input);
        QVERIFY2(d.ok, d.message.c_str());
        QCOMPARE(input.role("X").size(), size_t(1));
        Figurestore &s = *d.win->setupio;
        QCOMPARE(s.ax_artistlist("ax0"), (std::vector<std::string>{"stem0", "stem1", "stem2"}));
        for (int i = 0; i < 3; ++i) {
            auto stem =
                std::dynamic_pointer_cast<OrvStem>(s.getartist("ax0", "stem" + std::to_string(i)));
            QVERIFY(stem);
            // Each stem's line format takes the colour of its position in the cycle: "C0-", "C1-",
            // "C2-". The y label, as in the line chart, is that of the last column, here "c/nA".
            QCOMPARE(stem->linefmt(), "C" + std::to_string(i) + "-");
        }
        QCOMPARE(s.axs.at("ax0").ax->get_ylabel(), std::string("c/nA"));
        QCOMPARE(d.win->tag.at("figlabel"), Value("Stemchart"));
        // An empty Y list gets the same message as an empty X list does in the line chart.
        Drawn empty;
        draw(empty, "Stemchart1ax",
             PlotInput::fromRoles({{"X", {column("t", "s", {0})}}, {"Y", {}}}));
        QCOMPARE(empty.message, std::string("one X and Y must be selected at least!"));
    }

    void stackchartChecksAndStacks_data()
    {
        QTest::addColumn<int>("nx");
        QTest::addColumn<int>("ny");
        QTest::addColumn<QString>("message"); // empty: drawn
        // The Y count is checked before the X count: two X with one Y give this message, and the
        // one about a single X column appears only once there are two Y. Two Y columns are enough
        // to draw.
        const QString few = "one X and more than two Y column must be selected at least!";
        QTest::newRow("1 X, 2 Y") << 1 << 2 << QString();
        QTest::newRow("1 X, 3 Y") << 1 << 3 << QString();
        QTest::newRow("1 X, 1 Y") << 1 << 1 << few;
        QTest::newRow("0 X, 3 Y") << 0 << 3 << few;
        QTest::newRow("2 X, 1 Y") << 2 << 1 << few;
        QTest::newRow("2 X, 2 Y") << 2 << 2
                                  << QString("Only one X column is supported for this plot!");
    }

    void stackchartChecksAndStacks()
    {
        QFETCH(int, nx);
        QFETCH(int, ny);
        QFETCH(QString, message);
        std::vector<OrvSeriers> xs, ys;
        for (int i = 0; i < nx; ++i)
            xs.push_back(column("t" + std::to_string(i), "s", {0, 1, 2}));
        // The columns are named A, B, C and differ only in their last value, 1 + i.
        for (int i = 0; i < ny; ++i)
            ys.push_back(column(std::string(1, char('A' + i)), "pA", {1, 2, 1.0 + i}));
        Drawn d;
        draw(d, "Stackchart", PlotInput::fromRoles({{"X", xs}, {"Y", ys}}));
        // For a refused input the test ends here, before the code below reaches through d.win.
        if (!message.isEmpty()) {
            QVERIFY(!d.ok);
            QCOMPARE(QString::fromStdString(d.message), message);
            return;
        }
        QVERIFY2(d.ok, d.message.c_str());
        Figurestore &s = *d.win->setupio;
        // All Y columns go into one artist, stack0, with one part per column in input order, and
        // each part is labelled with the long name of its column.
        QCOMPARE(s.ax_artistlist("ax0"), std::vector<std::string>{"stack0"});
        auto stack = std::dynamic_pointer_cast<OrvStackPg>(s.getartist("ax0", "stack0"));
        QVERIFY(stack);
        QCOMPARE(stack->artist().size(), size_t(ny));
        QCOMPARE(stack->artist()[0]->get_label(), std::string("A"));
        QCOMPARE(stack->artist().back()->get_label(), std::string(1, char('A' + ny - 1)));
        plot::Axes *ax = s.axs.at("ax0").ax;
        QCOMPARE(ax->get_xlabel(), std::string("t0/s"));
        // The y label comes from the first Y column here, whereas the line and stem charts take
        // the last.
        QCOMPARE(ax->get_ylabel(), std::string("A/pA"));
        QCOMPARE(d.win->tag.at("fitenabled"), Value(true));
    }

    // Offsets and ticks against numpy (tools/oracles/figure_linefamily.py); the constant
    // column's case is ours: the step comes from the finite ranges.
    void offsetTracesEqualNumpys()
    {
        std::ifstream in(test::dataPath("figure/linefamily.json"));
        const nlohmann::json all = nlohmann::json::parse(in)["offset"];
        // JSON has no NaN, so a null in the expected data stands for one. A real number has to
        // agree within an absolute 1e-12.
        auto close = [](double a, const nlohmann::json &b) {
            return b.is_null() ? std::isnan(a) : std::abs(a - b.get<double>()) < 1e-12;
        };
        for (const nlohmann::json &c : all) {
            std::vector<OrvSeriers> ys;
            // The names y0, y1 and so on reappear below as tick labels.
            for (size_t i = 0; i < c["ys"].size(); ++i)
                ys.push_back(
                    column("y" + std::to_string(i), "pA", c["ys"][i].get<std::vector<double>>()));
            const PlotInput input =
                PlotInput::fromRoles({{"X", {column("t", "s", {0, 1, 2, 3})}}, {"Y", ys}});
            Drawn d;
            draw(d, "LineYoffset", input);
            QVERIFY2(d.ok, d.message.c_str());
            QCOMPARE(input.role("X").size(), size_t(1));
            Figurestore &s = *d.win->setupio;
            plot::Axes *ax = s.axs.at("ax0").ax;
            for (size_t i = 0; i < ys.size(); ++i) {
                auto line = std::dynamic_pointer_cast<OrvLine2d>(
                    s.getartist("ax0", "line" + std::to_string(i)));
                QVERIFY(line);
                // Four points per trace, to match the four X values. A failing check prints the
                // whole case, which tells which entry of the file it was.
                for (size_t k = 0; k < 4; ++k)
                    QVERIFY2(close(line->ydata()[k], c["traces"][i][k]), c.dump().c_str());
            }
            const std::vector<double> ticks = ax->get_yticks();
            // There is one y tick per trace, and it is labelled with the column's name instead of
            // a number. Fitting is switched off for this figure, unlike for the plain line chart.
            QCOMPARE(ticks.size(), ys.size());
            for (size_t i = 0; i < ticks.size(); ++i)
                QVERIFY(close(ticks[i], c["ticks"][i]));
            QCOMPARE(ax->get_yticklabels().front(), std::string("y0"));
            QCOMPARE(d.win->tag.at("fitenabled"), Value(false));
        }
    }

    void eventRasterAsksOrientationOnce_data()
    {
        QTest::addColumn<QString>("answer"); // empty: Cancel
        QTest::addColumn<QString>("xlabel");
        // Cancel still draws the figure, with horizontal rows and "Values" along x. Choosing
        // "vertical" puts "Items" there instead.
        QTest::newRow("cancel") << QString() << "Values";
        QTest::newRow("vertical") << "vertical"
                                  << "Items";
    }

    void eventRasterAsksOrientationOnce()
    {
        QFETCH(QString, answer);
        QFETCH(QString, xlabel);
        ScriptedDrawAsker asker;
        // An empty answer in the table becomes nullopt, the scripted form of Cancel. The answer
        // has to be queued before the draw that asks for it.
        asker.choices.push_back(answer.isEmpty() ? std::nullopt
                                                 : std::optional(answer.toStdString()));
        DrawAskerScope scope(asker);
        const std::vector<double> cells = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        Drawn d;
        draw(d, "Event", PlotInput::fromBlock(OrvArray::fromMatrix(cells, 3, 3)));
        QVERIFY2(d.ok, d.message.c_str());
        // Each recorded question is the dialog's title and its field label joined by "|".
        // Comparing the whole list proves that this one question was asked and no other.
        QCOMPARE(asker.asked, std::vector<std::string>{"Set Plot orientation|orientation:"});
        Figurestore &s = *d.win->setupio;
        auto ev = std::dynamic_pointer_cast<OrvEvent>(s.getartist("ax0", "ev1"));
        QVERIFY(ev);
        QCOMPARE(QString::fromStdString(s.axs.at("ax0").ax->get_xlabel()), xlabel);
        const ValueDict p = ev->plotparm().dict();
        // The order of the keys is checked too, not just their presence.
        QCOMPARE(p.keys(), (std::vector<std::string>{"linestyles", "colors", "lineoffsets",
                                                     "linelengths", "linewidths"}));
        // Rows sit two units apart starting at 2, so three rows are at 2, 4 and 6. The colours
        // follow matplotlib's default cycle with an opaque alpha appended, which makes the second
        // one "#ff7f0eff".
        QCOMPARE(p.at("lineoffsets"), Value::list({2, 4, 6}));
        QCOMPARE(p.at("colors").items()[1], Value("#ff7f0eff"));
        QCOMPARE(ev->artist().size(), size_t(3));
        QCOMPARE(d.win->tag.at("fitenabled"), Value(false));

        // A short list is refused whole: no row changes, the settings stay.
        const Value before = ev->plotparm();
        // The deep copy matters: the edits below must not reach the settings the artist is using.
        // Two line lengths for three rows are what makes this list short; the width of 4.0 goes
        // along to show that nothing from a refused set is applied.
        ValueDict bad = before.deepCopy().dict();
        bad.set("linelengths", Value::list({3, 3}));
        bad.set("linewidths", 4.0);
        ev->setPlotparm(Value(bad));
        // Compares addresses, not contents: the artist must still hold the very same dictionary,
        // not an equal one built anew. The widths of 1.5 then show that the drawn rows were not
        // touched either.
        QCOMPARE(&ev->plotparm().dict(), &before.dict());
        for (const plot::LineCollection *c : ev->artist())
            QCOMPARE(c->linewidth, 1.5);

        // A copy asks nothing and shares no settings with its source.
        plot::Figure other;
        auto copy =
            std::dynamic_pointer_cast<OrvEvent>(ev->copy(std::nullopt, other.add_subplot()));
        QCOMPARE(asker.asked.size(), size_t(1));
        QCOMPARE(copy->orientation(), ev->orientation());
        // The colour lists are compared by address, since a shared nested list would have equal
        // contents and slip through a comparison by value.
        QVERIFY(&copy->plotparm().dict().at("colors").items() !=
                &ev->plotparm().dict().at("colors").items());
        QCOMPARE(copy->data(), ev->data());
    }

    void errorBandsPairWithYByPosition()
    {
        // Three Y, two error columns of which the second is short: one band, the others
        // logged as drawn without one.
        const PlotInput input = PlotInput::fromRoles(
            {{"X", {column("t", "s", {0, 1, 2})}},
             {"Y",
              {column("a", "pA", {1, 2, 3}), column("b", "pA", {3, 2, 1}),
               column("c", "pA", {0, 1, 0})}},
             {"yerr", {column("ea", "pA", {0.5, 0.25, 1}), column("eb", "pA", {1, 1})}}});
        // Has to be set up before the draw that logs the warning. Qt Test fails the run if the
        // announced message never comes, so this line also checks that the warning is given.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("line 1 \\(b\\).*without a band"));
        Drawn d;
        draw(d, "Lineerrorband1ax", input);
        QVERIFY2(d.ok, d.message.c_str());
        Figurestore &s = *d.win->setupio;
        QCOMPARE(s.ax_artistlist("ax0"),
                 (std::vector<std::string>{"errfill0", "errfill1", "errfill2"}));
        auto b0 = std::dynamic_pointer_cast<OrvLine2dfill>(s.getartist("ax0", "errfill0"));
        QVERIFY(b0 && b0->isfilled());
        // The band's outline runs along the lower edge and back along the upper one. For y = 1, 2,
        // 3 with errors 0.5, 0.25, 1, the lower edge is 0.5, 1.75, 2 and the upper edge read
        // backwards is 4, 2.25, 1.5.
        QCOMPARE(b0->band()->y, (std::vector<double>{0.5, 1.75, 2, 4, 2.25, 1.5}));
        // The opacity appears twice: as alpha 0.2 and as the last two hex digits of the colour,
        // since 0.2 * 255 = 51 = 0x33.
        QCOMPARE(b0->plotparm().dict().at("fillparm").dict().at("pgparm"),
                 Value(ValueDict{{"fc", "#1f77b433"}, {"alpha", 0.2}}));
        for (const char *n : {"errfill1", "errfill2"})
            QVERIFY(!std::dynamic_pointer_cast<OrvLine2dfill>(s.getartist("ax0", n))->isfilled());
        QVERIFY(b0->fitobjdata().has_value());
        QCOMPARE(d.win->tag.at("fitenabled"), Value(true));
        QVERIFY(d.win->windowTitle().startsWith("Lineerrorband"));
    }

    void sharedXStacksFromTheBottom()
    {
        const PlotInput input =
            PlotInput::fromRoles({{"X", {column("t", "s", {0, 1, 2})}},
                                  {"Y",
                                   {column("a", "pA", {1, 2, 3}), column("b", "pA", {3, 2, 1}),
                                    column("c", "nA", {0, 1, 0})}},
                                  {"yerr", {column("ea", "pA", {0.5, 0.25, 1})}}});
        Drawn d;
        draw(d, "Linesharedx", input);
        QVERIFY2(d.ok, d.message.c_str());
        Figurestore &s = *d.win->setupio;
        // The first Y goes to the bottom row and later ones above it. The axes are numbered by row
        // from the top, so with three Y the first, errfill0, is in ax2 and the last, errfill2, in
        // ax0. The keys are in drawing order, bottom first.
        QCOMPARE(s.axs.keys(), (std::vector<std::string>{"ax2", "ax1", "ax0"}));
        QCOMPARE(s.axgs(), std::make_pair(3, 1));
        const char *placed[][2] = {{"ax2", "errfill0"}, {"ax1", "errfill1"}, {"ax0", "errfill2"}};
        for (const auto &[ax, name] : placed)
            QCOMPARE(s.ax_artistlist(ax), std::vector<std::string>{name});
        QVERIFY(
            std::dynamic_pointer_cast<OrvLine2dfill>(s.getartist("ax2", "errfill0"))->isfilled());
        QVERIFY(
            !std::dynamic_pointer_cast<OrvLine2dfill>(s.getartist("ax1", "errfill1"))->isfilled());
        // The x axis settings are recorded with the bottom axes, which owns the axis. The top axes
        // follows it and has no such part of its own.
        const ValueDict &parm = s.parm.at("axesparm").dict();
        QVERIFY(parm.at("ax2").dict().contains("xaxisparm"));
        QVERIFY(!parm.at("ax0").dict().contains("xaxisparm"));
        QCOMPARE(s.axs.at("ax0").gsindexing, cellIndexOf(0, 0));
        plot::Axes *top = s.axs.at("ax0").ax, *bottom = s.axs.at("ax2").ax;
        QCOMPARE(top->sharedX(), bottom);
        // An empty list of labels would pass this loop too; what matters is that no text shows on
        // the top row while the bottom row still has its tick labels.
        for (const std::string &l : top->get_xticklabels())
            QVERIFY2(l.empty(), l.c_str());
        QVERIFY(!bottom->get_xticklabels().empty());
        QCOMPARE(s.fig->subplotpars().hspace, 0.0);
    }

    void textErrorColumnLeavesOnlyItsLineWithoutABand()
    {
        // Built by hand because column() makes only float64 columns. It has the right length, so
        // its type is the only reason it cannot serve as an error column.
        const OrvSeriers text(
            frame::Series(frame::Column::object({Value("lo"), Value("mid"), Value("hi")}),
                          Value("note")),
            ValueList{Value("note"), Value("X"), Value(""), Value("object")});
        for (const char *figtype : {"Linesharedx", "Lineerrorband1ax"}) {
            const PlotInput input = PlotInput::fromRoles(
                {{"X", {column("t", "s", {0, 1, 2})}},
                 {"Y", {column("a", "pA", {1, 2, 3}), column("b", "pA", {3, 2, 1})}},
                 {"yerr", {text, column("eb", "pA", {0.5, 0.25, 1})}}});
            Drawn d;
            draw(d, figtype, input);
            QVERIFY2(d.ok, d.message.c_str());
            Figurestore &s = *d.win->setupio;
            // Gathers the flags over all axes, because one figure type spreads its lines over
            // several axes and the other keeps them in one. After sorting, {false, true} means
            // exactly one of the two lines has a band.
            std::vector<bool> filled;
            for (const std::string &ax : s.axs.keys())
                for (const std::string &name : s.ax_artistlist(ax))
                    filled.push_back(std::dynamic_pointer_cast<OrvLine2dfill>(s.getartist(ax, name))
                                         ->isfilled());
            std::sort(filled.begin(), filled.end());
            QCOMPARE(filled, (std::vector<bool>{false, true}));
        }
    }

    void sideHistogramsRowByRow()
    {
        const PlotInput input = PlotInput::fromRoles(
            {{"X", {column("t", "s", {0, 1, 2, 3})}},
             {"Y",
              {column("a", "pA", {1, 2, 3, 3}), column("b", "pA", {3, 2, 1, 1}),
               column("c", "nA", {0, 1, 0, 1})}},
             {"yerr", {column("ea", "pA", {0.5, 0.25, 1, 1})}}});
        Drawn d;
        draw(d, "Linehistcombo", input);
        QVERIFY2(d.ok, d.message.c_str());
        QCOMPARE(input.role("X").size(), size_t(1));
        Figurestore &s = *d.win->setupio;
        // The names are "ax" plus row and column. Rows fill from the bottom, each with its line on
        // the left and its histogram on the right: the first Y gives ax20 and ax21, the third ax00
        // and ax01.
        QCOMPARE(s.axs.keys(),
                 (std::vector<std::string>{"ax20", "ax21", "ax10", "ax11", "ax00", "ax01"}));
        QCOMPARE(s.axgs(), std::make_pair(3, 2));
        QCOMPARE(s.ax_artistlist("ax20"), std::vector<std::string>{"line0"});
        QCOMPARE(s.ax_artistlist("ax01"), std::vector<std::string>{"histmesh2"});
        QCOMPARE(s.axs.at("ax01").gsindexing, cellIndexOf(0, 1));
        // The single error column belongs to the first Y by position, so line0 has a band and
        // line2 has none.
        QVERIFY(std::dynamic_pointer_cast<OrvLine2dfill>(s.getartist("ax20", "line0"))->isfilled());
        QVERIFY(
            !std::dynamic_pointer_cast<OrvLine2dfill>(s.getartist("ax00", "line2"))->isfilled());
        QVERIFY(std::dynamic_pointer_cast<OrvHistPatch>(s.getartist("ax21", "histmesh0")));
        plot::Axes *line = s.axs.at("ax10").ax, *hist = s.axs.at("ax11").ax;
        // A histogram shares the y axis of the line in its own row, so both have the same limits.
        // Its tick labels are blank and the y axis settings are recorded with the line's axes
        // only.
        QCOMPARE(hist->sharedY(), line);
        QCOMPARE(hist->get_ylim(), line->get_ylim());
        for (const std::string &l : hist->get_yticklabels())
            QVERIFY(l.empty());
        const ValueDict &parm = s.parm.at("axesparm").dict();
        QVERIFY(parm.at("ax10").dict().contains("yaxisparm"));
        QVERIFY(!parm.at("ax11").dict().contains("yaxisparm"));
        const auto ratios = s.gs->widthRatios();
        // The line column is two and a half times as wide as the histogram column.
        QCOMPARE(ratios, (std::vector<double>{5, 2}));
    }

    // Saved and reopened, an axes that follows another's axis hides its tick labels (major and
    // minor) again and carries the label its drawing gave it, though the file keeps no part for
    // that axis; each row keeps its own X. An unchanged "Figure Options" OK then moves no pixel.
    void sharedAxesReopenAsDrawn_data()
    {
        QTest::addColumn<QString>("figtype");
        QTest::addColumn<QString>("strip");   // an axes that follows another
        QTest::addColumn<QString>("label");   // the label of its shared axis
        QTest::addColumn<QString>("partner"); // the axes it follows
        // With two X and three Y, the top row draws the third Y against the last X, hence "u/ms"
        // in ax0 although the axes it follows, ax2, was drawn against t.
        QTest::newRow("Linesharedx") << "Linesharedx"
                                     << "ax0"
                                     << "u/ms"
                                     << "ax2";
        QTest::newRow("Linehistcombo") << "Linehistcombo"
                                       << "ax01"
                                       << "Density"
                                       << "ax00";
    }
    void sharedAxesReopenAsDrawn()
    {
        QFETCH(QString, figtype);
        QFETCH(QString, strip);
        QFETCH(QString, label);
        QFETCH(QString, partner);
        const PlotInput input = PlotInput::fromRoles(
            {{"X", {column("t", "s", {0, 1, 2, 3}), column("u", "ms", {0, 10, 20, 30})}},
             {"Y",
              {column("a", "pA", {1, 2, 3, 3}), column("b", "pA", {3, 2, 1, 1}),
               column("c", "nA", {0, 1, 0, 1})}}});
        Drawn d;
        draw(d, figtype.toStdString(), input);
        QVERIFY2(d.ok, d.message.c_str());
        // Tells which axis is shared: x for the stacked rows, y for the histogram beside its line.
        // The checks below choose the axis to look at by it.
        const bool x = figtype == "Linesharedx";

        QTemporaryDir dir;
        const std::string path = dir.filePath("f.orvfig").toStdString();
        writeOrvfig(path, "1", "f",
                    [&](h5::HDFStore &hf, h5::Group &g) { d.win->getsavefigIO(hf, g); });
        // As the window shows it when saved (saving lays it out as a draw does).
        const std::string drawn = axisLook(*d.win->setupio);
        // Every rendering compared in this test uses the same 100 dpi, as images of different size
        // would never be equal.
        const QImage saved = plot::renderFigure(*d.win->setupio->fig, 100);
        std::unique_ptr<OrvPlotter> back;
        {
            // The store lives only in this block, so the reopened window is checked after the file
            // object is gone. The file holds the one figure written above, which is why the first
            // group is taken.
            h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
            back.reset(openStoredFigure(hf, figureGroups(hf).at(0).second));
        }
        // This window belongs to the unique_ptr and not to a Drawn, so the flag has to be set
        // here.
        back->closewithoutconfirm = true;
        Figurestore &s = *back->setupio;
        QCOMPARE(QString::fromStdString(axisLook(s)), QString::fromStdString(drawn));

        const plot::Axes &ax = *s.axs.at(strip.toStdString()).ax;
        const plot::Axes &with = *s.axs.at(partner.toStdString()).ax;
        const plot::Axis &axis = x ? ax.xaxis : ax.yaxis;
        QCOMPARE(QString::fromStdString(x ? ax.get_xlabel() : ax.get_ylabel()), label);
        QCOMPARE(x ? ax.sharedX() : ax.sharedY(), &with);
        // The axes that is followed must show text on its ticks; without that, the blank labels on
        // the other one would prove nothing about hiding.
        const std::vector<std::string> shown = x ? with.get_xticklabels() : with.get_yticklabels();
        QVERIFY(!shown.empty() && !shown.front().empty());
        for (const std::string &l : x ? ax.get_xticklabels() : ax.get_yticklabels())
            QVERIFY2(l.empty(), l.c_str());
        QCOMPARE(axis.minorFormatter->name(), std::string("NullFormatter"));
        // Compared once before the dialog is opened, so that a difference found after accept() can
        // only come from the dialog.
        QCOMPARE(plot::renderFigure(*s.fig, 100), saved);

        back->openParmSetDialog();
        back->parmsetdialog->accept();
        // Lets events queued by accept() run before the figure is looked at again.
        QCoreApplication::processEvents();
        QCOMPARE(QString::fromStdString(axisLook(s)), QString::fromStdString(drawn));
        QCOMPARE(plot::renderFigure(*s.fig, 100), saved);
    }

    void twinAxesAskOnlyXOrY_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QString>("twin");
        // Cancel counts as "x". Any answer other than exactly "x" shares the y axis, and the text
        // is stored as typed, so "Y" stays a capital.
        QTest::newRow("cancel") << QVariant() << "x";
        QTest::newRow("x") << QVariant("x") << "x";
        QTest::newRow("y") << QVariant("y") << "y";
        // The field is editable: a typed text is kept and twins the y axis.
        QTest::newRow("typed Y") << QVariant("Y") << "Y";
    }

    void twinAxesAskOnlyXOrY()
    {
        QFETCH(QVariant, answer);
        QFETCH(QString, twin);
        ScriptedDrawAsker asker;
        // For the Cancel row nothing is queued: a scripted asker without an answer left acts as if
        // the user had cancelled.
        if (answer.isValid())
            asker.choices.push_back(answer.toString().toStdString());
        DrawAskerScope scope(asker);
        const PlotInput input = PlotInput::fromRoles(
            {{"X", {column("t", "s", {0, 1, 2})}},
             {"Y",
              {column("a", "pA", {1, 2, 3}), column("b", "pA", {3, 2, 1}),
               column("c", "nA", {0, 1, 0})}},
             {"yerr", {column("ea", "pA", {0.5, 0.25, 1}), column("eb", "pA", {1, 1, 1})}}});
        Drawn d;
        draw(d, "Linetwinxy", input);
        QCOMPARE(asker.asked, std::vector<std::string>{"Set twin x or y|twin:"});
        QVERIFY2(d.ok, d.message.c_str());
        Figurestore &s = *d.win->setupio;
        QCOMPARE(s.axs.keys(), (std::vector<std::string>{"ax0", "ax1"}));
        QCOMPARE(s.axs.at("ax1").twinedax,
                 std::make_optional(std::make_pair(std::string("ax0"), twin.toStdString())));
        // The first Y stays on ax0 and all the others go to the twin. Error columns still pair by
        // the position of the Y in the input: the second one fills line1, and line2 has none.
        QCOMPARE(s.ax_artistlist("ax0"), std::vector<std::string>{"line0"});
        QCOMPARE(s.ax_artistlist("ax1"), (std::vector<std::string>{"line1", "line2"}));
        QVERIFY(std::dynamic_pointer_cast<OrvLine2dfill>(s.getartist("ax1", "line1"))->isfilled());
        QVERIFY(!std::dynamic_pointer_cast<OrvLine2dfill>(s.getartist("ax1", "line2"))->isfilled());
        const ValueDict &rec = s.parm.at("axesparm").dict().at("ax1").dict();
        // The twin's record holds only what it does not share: with a shared x axis it has the y
        // part and no x part, otherwise the reverse. It has no face settings in either case.
        QVERIFY(!rec.contains("faceparm"));
        QCOMPARE(rec.contains("yaxisparm"), twin == "x");
        QCOMPARE(rec.contains("xaxisparm"), twin != "x");
        QCOMPARE(s.axs.at("ax1").ax->isTwin(), true);
        plot::Axes *ax0 = s.axs.at("ax0").ax, *ax1 = s.axs.at("ax1").ax;
        // The record and the axes must agree, so the sharing is also checked on the drawn axes, in
        // both directions.
        QCOMPARE(ax1->sharedX() == ax0, twin == "x");
        QCOMPARE(ax1->sharedY() == ax0, twin != "x");
    }

    void screenshotsBesideMatplotlib()
    {
        // The variable is the switch and also the folder the images go to, so an ordinary run
        // skips this slot and writes nothing.
        if (!qEnvironmentVariableIsSet("ORVANE_SCREENSHOTS"))
            QSKIP("set ORVANE_SCREENSHOTS to a folder to write the screenshot");
        std::vector<double> x, a, b;
        for (int i = 0; i < 200; ++i) {
            x.push_back(i * 0.05);
            a.push_back(std::sin(i * 0.05));
            b.push_back(std::cos(i * 0.05) * 0.5);
        }
        std::vector<double> err(x.size(), 0.2);
        ScriptedDrawAsker cancel; // the twin question: Cancel, a twin sharing x
        DrawAskerScope cancelScope(cancel);
        for (const char *type :
             {"Linechart1ax", "Stemchart1ax", "Stackchart", "LineYoffset", "Lineerrorband1ax",
              "Linesharedx", "Linetwinxy", "Linehistcombo"}) {
            Drawn d;
            // True for the stack chart as well as the stem chart. Both take the first 20 samples;
            // the other types take all 200.
            const bool stem =
                std::string(type) == "Stemchart1ax" || std::string(type) == "Stackchart";
            const size_t n = stem ? 20 : x.size();
            auto head = [n](const std::vector<double> &v) {
                return std::vector<double>(v.begin(), v.begin() + long(n));
            };
            draw(d, type,
                 PlotInput::fromRoles(
                     {{"X", {column("Time", "s", head(x))}},
                      {"Y", {column("Current", "pA", head(a)), column("Cos", "pA", head(b))}},
                      {"yerr", {column("Err", "pA", head(err))}}}));
            QVERIFY2(d.ok, d.message.c_str());
            d.win->resize(800, 600);
            // The window is shown and given time for its events before the picture is taken; the
            // redraw then paints at the final size, so the grab does not catch an earlier layout.
            d.win->show();
            QTest::qWait(200);
            d.win->canvas->redraw();
            d.win->canvas->grab().save(qEnvironmentVariable("ORVANE_SCREENSHOTS") + "/" + type +
                                       ".png");
        }
        std::vector<double> cells;
        // Twelve rows of three values, kept below 5 by the remainder: row 5, column 2 gives 5 *
        // 0.37 * 3 = 5.55, stored as 0.55.
        for (int r = 0; r < 12; ++r)
            for (int c = 0; c < 3; ++c)
                cells.push_back(std::fmod(r * 0.37 * (c + 1), 5.0));
        ScriptedDrawAsker horizontal; // answers Cancel: horizontal rows
        DrawAskerScope scope(horizontal);
        Drawn ev;
        draw(ev, "Event", PlotInput::fromBlock(OrvArray::fromMatrix(cells, 12, 3)));
        QVERIFY2(ev.ok, ev.message.c_str());
        ev.win->resize(800, 600);
        ev.win->show();
        QTest::qWait(200);
        ev.win->canvas->redraw();
        ev.win->canvas->grab().save(qEnvironmentVariable("ORVANE_SCREENSHOTS") + "/Event.png");
    }
};

// The include after this line brings in the generated meta-object code; it is needed because the
// Q_OBJECT class is defined in a source file and not in a header.
ORVANE_QTEST_MAIN(LinePlottersTest)
#include "lineplotters_test.moc"
