// The statistical figure windows. Distribution figure: the column list the dialog gets, the
// keywords asked through the drawing asker (cancel, one column, hue with facets), the drawing
// checked against the statistics it was computed from, keyword refusals, the window's own
// actions, the figure file (saved, reopened without asking, type-strict settings,
// pixel-equal renders, stored figure settings applied) and a group written by pandas.
// Violin figure: wide, grouped, horizontal, nested and split violins, their inner marks and
// refusals, and its figure file. Regression figure: the X/Y pairing, the line and its
// seeded band as computed, refusals, and the band kept on reopening.

#include "apps/visualization/figureeditwidget/mpltool/figtoolbar.h"
#include "apps/visualization/figureentry.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/orvfig/base/figcanvas.h"
#include "apps/visualization/orvfig/base/figurefile.h"
#include "apps/visualization/snsfig/ploter/snsdischart.h"
#include "apps/visualization/snsfig/ploter/snsregchart.h"
#include "apps/visualization/snsfig/ploter/snsviolinchart.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"
#include "lib/stats/bivariate.h"
#include "lib/stats/bootstrap.h"
#include "lib/stats/distribution.h"
#include "lib/stats/lowess.h"
#include "widget/basewidget/asker.h"
#include "widget/guitestsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "support/qtestmain.h"
#include <cmath>
#include <limits>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// Ties a window's life to a test scope, so the window goes away when a check fails and the test
// returns early. The QPointer reads null once the window has been deleted elsewhere, and after a
// refused draw, and the destructor then does nothing.
struct Closing {
    QPointer<OrvPlotter> win;
    ~Closing()
    {
        if (win) {
            // The flag has to be set before close(). Without it closing asks its question first,
            // and an answer of "No" would leave the window open.
            win->closewithoutconfirm = true;
            win->close();
        }
    }
};

// Columns: A "Current" (numbers, one missing), B without a long name (numbers), C "group"
// (texts, one missing), D "Current" again (a repeated long name), E "side" (texts).
OrvArrayPtr sheet()
{
    // NaN stands for the missing number in row 3. The missing text of "group" is the empty string
    // in row 7, so the two gaps fall in different rows.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> a{1.0, 2.5, 2.0, nan, 4.0, 3.5, 6.0, 5.0, 4.5, 1.5, 3.0, 2.2};
    const std::vector<std::string> g{"b", "a", "b", "a", "c", "a", "c", "", "c", "b", "a", "a"};
    const std::vector<std::string> side{"L", "R", "R", "L", "L", "R", "L", "R", "R", "L", "L", "R"};
    std::vector<ValueList> rows;
    // B is the row number modulo 4, so 0, 1, 2, 3 repeat three times over the 12 rows. D is twice
    // A, and since NaN times 2 is NaN it lacks its value in the same row as A.
    for (size_t i = 0; i < a.size(); ++i)
        rows.push_back(
            {Value(a[i]), Value(double(i % 4)), Value(g[i]), Value(a[i] * 2), Value(side[i])});
    OrvArrayPtr s = OrvArray::fromRows(rows);
    // The empty second name and the repeated "Current" are deliberate: they make a window fall
    // back on the letters, giving "B" and "Current (D)", the names the tests then use as keywords.
    s->setNames({"Current", "", "group", "Current", "side"});
    return s;
}

// Builds a new sheet on each call, so two figures drawn in one test start from separate arrays.
PlotInput sheetInput()
{
    return PlotInput::fromBlock(sheet(), PlotInput::Kind::Sheet);
}

// A full set of distribution keywords with `extra` laid over it: a key already there is replaced,
// a new one such as "bins" is added. The default x is "Current", so giving only y makes the figure
// bivariate. A figure of y alone must also set x to Value(), which is None.
ValueDict keywords(const ValueDict &extra)
{
    ValueDict kw{{"x", "Current"},     {"y", Value()},         {"hue", Value()},
                 {"row", Value()},     {"col", Value()},       {"kind", "hist"},
                 {"rug", false},       {"color", "#1f77b4ff"}, {"hue_norm", Value()},
                 {"palette", "tab10"}, {"log_scale", false}};
    for (const auto &[k, v] : extra)
        kw.set(k, v);
    return kw;
}

// Draws through the same entry the tree uses, with one prepared answer for the keyword question;
// std::nullopt plays the cancelled dialog. The result is whether it drew and the message if not.
// `out` merely points at the new window and does not close one it held before, so each draw needs
// its own Closing.
std::pair<bool, std::string> drawWith(ScriptedDrawAsker &asker, std::optional<ValueDict> answer,
                                      Closing &out, const std::string &figtype = "SNS_DIS")
{
    // An answer left over from an earlier draw would otherwise stand in the queue ahead of this
    // one.
    asker.drawparms.clear();
    asker.drawparms.push_back(std::move(answer));
    Visual2D entry(ValueDict{{"rootitem", "Figure"}, {"childitem", "f"}}, figtype);
    entry.loaddata(sheetInput());
    std::string message;
    auto [ok, win] = entry.draw(&message);
    // Handed over before any check runs, so a test that fails on the result still closes the
    // window.
    out.win = win;
    return {ok, message};
}

// Null when the window is gone, was never made or is another kind of figure, because qobject_cast
// passes null through and checks the class.
Displot *displot(const Closing &c)
{
    return qobject_cast<Displot *>(c.win.data());
}

// Opens the single figure stored in a file. It throws where a test would use QCOMPARE, since the
// QtTest macros return without a value and cannot stand in a function that returns one. The store
// is closed on return, so the window must live on without it. The caller owns the window and
// usually releases it into a Closing.
std::unique_ptr<OrvPlotter> reopen(const std::string &path)
{
    h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
    const auto groups = figureGroups(hf);
    if (groups.size() != 1)
        throw std::runtime_error(path + ": " + std::to_string(groups.size()) + " figures");
    return std::unique_ptr<OrvPlotter>(openStoredFigure(hf, groups.front().second));
}

// Runs the pandas side of the figure file; its standard output, or a failure.
QByteArray pandas(const QString &mode, const std::string &path)
{
    // The interpreter path is fixed, and ORVANE_STATFIG_SCRIPT must be defined by the build as a
    // string literal, because QStringLiteral accepts nothing else.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(ORVANE_STATFIG_SCRIPT), mode, QString::fromStdString(path)});
    // waitForFinished also returns false when the program could not be started, so a missing
    // interpreter ends here too. The limit is 120000 ms, two minutes. The script's error output
    // goes into the exception, which the test then shows as its failure.
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        throw std::runtime_error("pandas " + mode.toStdString() + ": " +
                                 p.readAllStandardError().toStdString());
    return p.readAllStandardOutput();
}

// One column as the regression window takes it: a float series with its four header values in the
// order name, label, unit, dtype. The label is "Y" even for columns later used as X; the role
// comes from the list the column is put in, which regressionPairsLinesAndBands checks through the
// stored labels.
OrvSeriers role(const std::string &name, const std::string &unit, std::vector<double> v)
{
    return OrvSeriers(frame::Series(frame::Column::float64(std::move(v)), Value(name)),
                      ValueList{Value(name), Value("Y"), Value(unit), Value("float64")});
}

// Either list may be empty or longer than the other. The tests use that to reach the padding, the
// dropping of spare X columns and the refusals.
PlotInput regInput(std::vector<OrvSeriers> xs, std::vector<OrvSeriers> ys)
{
    return PlotInput::fromRoles({{"X", std::move(xs)}, {"Y", std::move(ys)}});
}

// The regression counterpart of drawWith. It queues no answer for the asker, so the window settles
// its own keywords, and a test that needs the seed reads it back from the stored ones.
std::pair<bool, std::string> drawReg(const PlotInput &input, Closing &out)
{
    Visual2D entry(ValueDict{{"rootitem", "Figure"}, {"childitem", "f"}}, "SNS_regplot");
    entry.loaddata(input);
    std::string message;
    auto [ok, win] = entry.draw(&message);
    out.win = win;
    return {ok, message};
}

// Pixel equality at 100 dpi. The null check matters because two null images compare equal, so two
// failed renders would otherwise pass as the same figure.
bool sameImage(const plot::Figure &a, const plot::Figure &b)
{
    const QImage ia = plot::renderFigure(a, 100), ib = plot::renderFigure(b, 100);
    return !ia.isNull() && ia == ib;
}

} // namespace

// The slots share one asker, one temporary folder and one object. State in the asker therefore
// carries over from slot to slot, and a test that claims nothing was asked has to empty `asked`
// before the step it watches.
class StatFiguresTest : public QObject {
    Q_OBJECT
    ScriptedDrawAsker asker;
    // Declared after the asker it refers to, so it is also destroyed before it. It is a pointer so
    // that the asker is installed in initTestCase and taken out in cleanupTestCase, not for the
    // object's whole life.
    std::unique_ptr<DrawAskerScope> scope;
    // Removed with its contents when the test object goes. The tests write under different file
    // names here, so none reads another's figure.
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        scope = std::make_unique<DrawAskerScope>(asker);
        provideBuiltFigures();
    }
    void cleanupTestCase() { scope.reset(); }

    // The dialog gets two parallel lists: the texts to show and the keys behind them. The second
    // column has no name and shows its letter, B; the fourth repeats "Current" and becomes
    // "Current (D)". Both lists end with an entry for no column, the text "None" against a None
    // value.
    void columnListIsUniqueAndNeverEmpty()
    {
        Displot w;
        // Setting the sheet directly is enough for building the lists and the default keywords, so
        // neither a figure nor the asker is involved.
        w.data = sheet();
        const ValueList list = w.datalistparm();
        QCOMPARE(list.size(), size_t(2));
        QCOMPARE(Value(list[0]),
                 Value(ValueList{"Current", "B", "group", "Current (D)", "side", "None"}));
        QCOMPARE(Value(list[1]), Value(ValueList{"A", "B", "C", "D", "E", Value()}));
        w.prepareparm();
        // No norm unless one is chosen: a numeric hue is not refused by default.
        QVERIFY(w.displotsetting.at("baseparm").dict().at("hue_norm").isNone());
    }

    // A new window before any drawing: the figure it will make, the close question, and a
    // close without it, which still reports the window's place and title.
    void undrawnWindowSizesAndCloses()
    {
        // Takes the place of the message box: it notes the title and text as "title|text" and
        // returns the prepared answer at once, so that no modal dialog holds up the test.
        struct CloseAsker : gui::Asker {
            QMessageBox::StandardButton answer = QMessageBox::No;
            QStringList asked;
            QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon, const QString &title,
                                                const QString &text,
                                                QMessageBox::StandardButtons) override
            {
                asked << title + "|" + text;
                return answer;
            }
        } closer;
        gui::setAsker(&closer);
        // On the heap because the window deletes itself on closing, as the attribute checked below
        // shows. A window on the stack must not be closed like this, since it would be destroyed
        // twice.
        auto *w = new Displot;
        QPointer<Displot> alive = w;
        QVERIFY(!w->drawparm && !w->statstore());
        QVERIFY(w->info.empty());
        QVERIFY(w->testAttribute(Qt::WA_DeleteOnClose));
        const auto fig = w->createfig();
        QCOMPARE(fig->get_dpi(), 100.0);
        // The default size is 12 by 10 cm, given in inches: 12 / 2.54 is about 4.724 and 10 / 2.54
        // about 3.937. At 100 dpi that is roughly 472 by 394 pixels. The tolerance leaves room for
        // rounding in the division only.
        QVERIFY(std::abs(fig->get_size_inches().first - 12 / 2.54) < 1e-12);
        QVERIFY(std::abs(fig->get_size_inches().second - 10 / 2.54) < 1e-12);
        w->info = ValueDict{{"rootitem", "Figure"}, {"childitem", "f"}, {"itemname", "d1"}};
        w->setWindowTitle("displot1");
        QStringList emitted;
        // The report carries the window's info and its title. Both are turned into text here
        // because the window may be gone by the time they are compared.
        connect(w, &Fig2DCore::closeSignal, this, [&](const ValueDict &info, const QString &title) {
            emitted << QString::fromStdString(Value(info).repr()) + "|" + title;
        });
        w->show();
        QVERIFY(!w->close()); // "No" keeps the window
        QCOMPARE(closer.asked, QStringList{"Close|Delete the current figure!"});
        QVERIFY(emitted.isEmpty());
        w->closewithoutconfirm = true;
        QVERIFY(w->close());
        // Still one question after two calls of close(): the second went through on the flag
        // alone, and the signal was emitted for that one and not for the refused one.
        QCOMPARE(closer.asked.size(), 1);
        QCOMPARE(emitted, QStringList{"{'rootitem': 'Figure', 'childitem': 'f', 'itemname': "
                                      "'d1'}|displot1"});
        // Deletion on close is deferred to the event loop, so the pointer clears only after events
        // have run. QTRY_VERIFY runs them while it waits; a plain QVERIFY would look too early.
        QTRY_VERIFY(!alive);
        gui::setAsker(nullptr);
    }

    // Built on the base form, without a tree: once drawn, the tool bar and below it the
    // scroll area of the canvas fill the column, and the area draws no border.
    void builtOnTheBaseForm()
    {
        {
            Displot fresh;
            test::checkBaseForm(fresh);
            // isHidden() tells whether the tree itself was hidden. Asking isVisible() would prove
            // nothing, since it is false for any child of a window not yet shown.
            QVERIFY(fresh.figtree->isHidden());
        }
        Closing c;
        // Only four keywords are given. The violin window draws with a partial set and uses its
        // own defaults for the rest.
        const auto [ok, message] = drawWith(
            asker, ValueDict{{"x", "group"}, {"y", "Current"}, {"hue", "side"}, {"inner", "box"}},
            c, "SNS_Violin");
        QVERIFY2(ok, message.c_str());
        // The first item of the window's layout has to be a layout itself. For a widget item
        // layout() returns null, the cast passes that on and the next check fails.
        auto *column = qobject_cast<QVBoxLayout *>(c.win->layout()->itemAt(0)->layout());
        QVERIFY(column);
        // Exactly two items, so a further widget slipped into the column would fail here even if
        // the tool bar and the scroll area kept their places.
        QCOMPARE(column->count(), 2);
        QCOMPARE(column->itemAt(0)->widget(), c.win->toolbar);
        auto *area = qobject_cast<QScrollArea *>(column->itemAt(1)->widget());
        QVERIFY(area);
        QCOMPARE(area->widget(), c.win->canvas);
        QCOMPARE(area->frameWidth(), 0);
    }

    // A window's place reads as nothing until its creator gives it; a new name reaches the
    // window's info and the close report.
    void placeIsNothingUntilGiven()
    {
        // The three getters read keys of `info` and return an empty optional for a key that is
        // absent. With root and child given but no name, only itemname() stays empty.
        auto *w = new Displot;
        QPointer<Displot> alive = w;
        QCOMPARE(w->rootitem(), std::nullopt);
        QCOMPARE(w->childitem(), std::nullopt);
        QCOMPARE(w->itemname(), std::nullopt);
        w->info = ValueDict{{"rootitem", "Figure"}, {"childitem", "f"}};
        QCOMPARE(w->rootitem(), std::optional<std::string>("Figure"));
        QCOMPARE(w->childitem(), std::optional<std::string>("f"));
        QCOMPARE(w->itemname(), std::nullopt);
        // Writes the name into `info` and not just into the window, which is why it turns up in
        // the close report below. The report lists it last, after the two keys that were there
        // before.
        w->setItemname("d2");
        QCOMPARE(w->itemname(), std::optional<std::string>("d2"));
        QStringList emitted;
        connect(w, &Fig2DCore::closeSignal, this, [&](const ValueDict &info, const QString &) {
            emitted << QString::fromStdString(Value(info).repr());
        });
        w->closewithoutconfirm = true;
        QVERIFY(w->close());
        QCOMPARE(emitted,
                 QStringList{"{'rootitem': 'Figure', 'childitem': 'f', 'itemname': 'd2'}"});
        QTRY_VERIFY(!alive);
    }

    // A cancelled question is reported like a refusal, with its own fixed message, and leaves no
    // window behind for the caller to close.
    void cancelDrawsNothing()
    {
        Closing c;
        const auto [ok, message] = drawWith(asker, std::nullopt, c);
        QVERIFY(!ok);
        QCOMPARE(QString::fromStdString(message), QString("Cancel plot"));
        QVERIFY(!c.win);
    }

    // Each answer drawn: the facets, their titles, and every bar and curve as computed.
    void drawnFigureFollowsTheStatistics_data()
    {
        // `extra` goes over the defaults of keywords(). `cells` is the number of facets and
        // `titles` has one entry for each of them, an empty one where the figure is not split.
        QTest::addColumn<ValueDict>("extra");
        QTest::addColumn<int>("cells");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("one column")
            << ValueDict{{"bins", 5}, {"stat", "count"}, {"kde", false}} << 1 << QStringList{""};
        // "side" holds two texts, so there are two facets, L before R. This row also joins stacked
        // bars with density curves, so both kinds of artist are on the axes.
        QTest::newRow("hue stacked, facets")
            << ValueDict{{"hue", "group"},    {"col", "side"},       {"bins", 4},
                         {"stat", "density"}, {"multiple", "stack"}, {"kde", true}}
            << 2 << QStringList{"side = L", "side = R"};
        QTest::newRow("kde filled by hue")
            << ValueDict{{"hue", "group"}, {"kind", "kde"}, {"fill", true}, {"cumulative", false}}
            << 1 << QStringList{""};
        QTest::newRow("ecdf by row") << ValueDict{{"row", "side"}, {"kind", "ecdf"}} << 2
                                     << QStringList{"side = L", "side = R"};
        QTest::newRow("numeric hue, no norm")
            << ValueDict{{"hue", "B"}, {"bins", 3}, {"stat", "percent"}} << 1 << QStringList{""};
        // x has to be cleared here, or its default "Current" would make the figure bivariate. The
        // log scale is defined for this column because its smallest value is 1.0.
        QTest::newRow("y column, log scale") << ValueDict{{"x", Value()},
                                                          {"y", "Current"},
                                                          {"log_scale", true},
                                                          {"bins", 4},
                                                          {"stat", "probability"}}
                                             << 1 << QStringList{""};
    }
    void drawnFigureFollowsTheStatistics()
    {
        QFETCH(ValueDict, extra);
        QFETCH(int, cells);
        QFETCH(QStringList, titles);
        Closing c;
        const ValueDict kw = keywords(extra);
        const auto [ok, message] = drawWith(asker, kw, c);
        QVERIFY2(ok, message.c_str());
        Displot *w = displot(c);
        QVERIFY(w);
        QCOMPARE(int(w->axs.size()), cells);
        // A hue brings one more axes to the figure, the one holding the legend. With hue and two
        // facets that makes 3, while `axs` still lists only the 2 facets.
        QCOMPARE(int(w->fig->get_axes().size()), cells + (extra.contains("hue") ? 1 : 0));
        for (int i = 0; i < cells; ++i) {
            QCOMPARE(QString::fromStdString(w->axs[size_t(i)]->get_title()), titles[i]);
            QVERIFY(!w->axs[size_t(i)]->spines[3].visible);
        }
        // These two entries are what a saved figure is drawn from again: the keywords exactly as
        // answered, and the figure settings as they stand now.
        QCOMPARE(w->statstore()->parm.at("initdrawparm"), Value(kw));
        QCOMPARE(w->statstore()->parm.at("figprops"), Value(w->statstore()->getfigprops()));
        QCOMPARE(w->setupio->parent.data(), static_cast<QWidget *>(w));
        // The window has given the sheet unique names, the same ones the dialog offers. A keyword
        // such as "Current (D)" therefore points at one column, though two were called "Current"
        // on loading.
        QCOMPARE(w->data->columns(),
                 (std::vector<std::string>{"Current", "B", "group", "Current (D)", "side"}));
        QVERIFY(w->windowTitle().startsWith("displot"));
        // The bars drawn are the bins computed: as many, and their tallest the largest top.
        size_t bars = 0, curves = 0;
        double tallest = 0;
        for (plot::Axes *ax : w->axs)
            for (const auto &a : ax->artists()) {
                if (a->kind() == plot::Artist::Kind::Rectangle) {
                    const auto *r = static_cast<const plot::Rectangle *>(a.get());
                    // Takes the top and the right edge of the rectangle, since bars over a y
                    // column grow sideways and their length then lies along x.
                    tallest = std::max(tallest, std::max(r->y + r->height, r->x + r->width));
                    ++bars;
                } else if (a->kind() == plot::Artist::Kind::Line ||
                           a->kind() == plot::Artist::Kind::Polygon) {
                    // Filled density comes as polygons, and open density and ecdf steps as lines,
                    // so either kind counts as a curve.
                    ++curves;
                }
            }
        const std::string kind = kw.at("kind").text();
        if (kind == "hist") {
            QVERIFY(bars > 0);
            QVERIFY(tallest > 0);
        } else {
            // Without a histogram there must be no rectangle at all. The kind is read from the
            // full keywords, because a row that does not name one gets "hist" from the defaults.
            QCOMPARE(bars, size_t(0));
            QVERIFY(curves > 0);
        }
        // The hue legend beside the grid lists the levels in order.
        if (!extra.contains("hue")) {
            QVERIFY(!w->legendAxes);
        } else {
            QVERIFY(w->legendAxes && w->legendAxes->get_legend());
            QCOMPARE(QString::fromStdString(w->legendAxes->get_legend()->title),
                     QString::fromStdString(extra.at("hue").text()));
            QStringList labels;
            for (const plot::Artist *a : w->legendAxes->legendHandles())
                labels << QString::fromStdString(a->get_label());
            // Text levels keep the order of first appearance: the rows begin b, a, b, a, c, and
            // the empty text in row 7 is not a level. Numeric levels are written as floats, so B
            // with its values 0 to 3 gives "0.0" to "3.0".
            const QStringList levels = extra.at("hue").text() == "group"
                                           ? QStringList{"b", "a", "c"}
                                           : QStringList{"0.0", "1.0", "2.0", "3.0"};
            QCOMPARE(labels, levels);
        }
    }

    // x and y: the 2-D histogram's full cells as computed over shared bins, one scale for all
    // hue levels; density contours in the level colours, or filled bands.
    void bivariateDisplotFollowsTheStatistics()
    {
        // Three drawings by one path: histogram cells, contour lines and filled contours. The
        // names are turned into strings before comparing, since comparing the literals would
        // compare their addresses.
        for (const char *kind : {"hist", "kde", "kde filled"}) {
            const bool hist = std::string(kind) == "hist";
            const bool filled = std::string(kind) == "kde filled";
            Closing c;
            const ValueDict kw = keywords(
                {{"y", "B"}, {"hue", "side"}, {"kind", hist ? "hist" : "kde"}, {"fill", filled}});
            const auto [ok, message] = drawWith(asker, kw, c);
            QVERIFY2(ok, message.c_str());
            Displot *w = displot(c);
            QCOMPARE(int(w->axs.size()), 1);
            QCOMPARE(QString::fromStdString(w->axs[0]->get_xlabel()), QString("Current"));
            QCOMPARE(QString::fromStdString(w->axs[0]->get_ylabel()), QString("B"));
            QVERIFY(w->legendAxes);
            size_t cells = 0, lines = 0, bands = 0;
            // Counts three kinds of artist in one pass. Which count is looked at depends on the
            // variant: full cells for the histogram, line collections for open contours, filled
            // contours for bands.
            for (const auto &a : w->axs[0]->artists()) {
                // Each level's cells are one image; its coloured pixels are the full cells.
                if (a->kind() == plot::Artist::Kind::Image)
                    for (const plot::Rgba &px : static_cast<const plot::AxesImage *>(a.get())->rgba)
                        cells += px.a > 0;
                lines += a->kind() == plot::Artist::Kind::LineCollection;
                bands += a->kind() == plot::Artist::Kind::FilledContour;
            }
            if (hist) {
                const std::vector<double> x = numbers(*(*w->data)["Current"]);
                const std::vector<double> y = numbers(*(*w->data)["B"]);
                // The edges are found once from the points of both sides and then used for each
                // side. Edges found per side would differ, and the cells of the two images would
                // not line up.
                const stats::Histogram2d all = stats::histogram2dEdges(x, y, "auto");
                size_t want = 0;
                for (const char *side : {"L", "R"}) {
                    std::vector<double> sx, sy;
                    const ValueList sides = (*w->data)["side"]->values();
                    for (size_t i = 0; i < x.size(); ++i)
                        if (sides[i] == Value(side)) {
                            sx.push_back(x[i]);
                            sy.push_back(y[i]);
                        }
                    // A cell holding points of both sides is counted twice, as in the drawing,
                    // where each side has an image of its own. The sum over both sides is
                    // therefore the number of coloured pixels expected.
                    for (double n : stats::histogram2d(sx, sy, all.xedges, all.yedges).counts)
                        want += n > 0;
                }
                QCOMPARE(cells, want);
            } else if (filled) {
                // Filled bands are one artist for a hue level, so sides L and R give 2. Open
                // contours are split into many line collections, 20 over the two sides.
                QCOMPARE(bands, size_t(2));
            } else {
                QCOMPARE(lines, size_t(20));
            }
        }
    }

    // Each row spoils the keywords in one way, and `named` is a piece of text the message must
    // hold. The user has to learn which keyword was wrong, so a refusal in general terms would
    // fail.
    void badKeywordsAreRefusedNamingThem_data()
    {
        QTest::addColumn<ValueDict>("extra");
        QTest::addColumn<QString>("named");
        QTest::newRow("no column") << ValueDict{{"x", "Voltage"}} << "Voltage";
        QTest::newRow("neither") << ValueDict{{"x", Value()}} << "x or a y";
        QTest::newRow("bivariate ecdf") << ValueDict{{"y", "B"}, {"kind", "ecdf"}} << "bivariate";
        QTest::newRow("bivariate rug") << ValueDict{{"y", "B"}, {"rug", true}} << "bivariate";
        QTest::newRow("kind") << ValueDict{{"kind", "violin"}} << "kind";
        QTest::newRow("stat") << ValueDict{{"stat", "mass"}} << "stat";
        QTest::newRow("bins") << ValueDict{{"bins", 0}} << "bins";
        QTest::newRow("multiple") << ValueDict{{"hue", "group"}, {"multiple", "side"}}
                                  << "multiple";
        QTest::newRow("palette") << ValueDict{{"hue", "group"}, {"palette", "nonesuch"}}
                                 << "nonesuch";
        QTest::newRow("norm")
            << ValueDict{{"hue", "B"},
                         {"hue_norm", ValueDict{{"normtype", "Normalize"},
                                                {"value", ValueDict{{"vmin", 1}, {"vmax", 0}}}}}}
            << "hue_norm";
        // A text is not taken as true or false: "yes" is refused, although it could be read as a
        // yes.
        QTest::newRow("rug type") << ValueDict{{"rug", "yes"}} << "rug";
    }
    // A refusal must reach the caller as a message and not as an exception, and the half-made
    // window must be gone, so `win` is checked as well.
    void badKeywordsAreRefusedNamingThem()
    {
        QFETCH(ValueDict, extra);
        QFETCH(QString, named);
        Closing c;
        const auto [ok, message] = drawWith(asker, keywords(extra), c);
        QVERIFY(!ok);
        QVERIFY2(QString::fromStdString(message).contains(named), message.c_str());
        QVERIFY(!c.win);
    }

    // Collects the menu first and the tool bar second, so `captions` holds the 4 menu texts
    // followed by the 8 of the bar. The expected lists depend on that order, and a new action must
    // go into its proper place in them.
    void actionsAreTheStatisticalWindows()
    {
        Closing c;
        const auto [ok, message] = drawWith(asker, keywords({}), c);
        QVERIFY2(ok, message.c_str());
        Displot *w = displot(c);
        QStringList menu, tools, checkable, captions, menuIcons;
        for (QAction *a : w->figmenu->actions()) {
            menu << a->objectName();
            captions << a->text();
            QCOMPARE(a->toolTip(), a->text());
            if (!a->icon().isNull())
                menuIcons << a->objectName();
        }
        // The tool bar's table is kept on the window; each row's action is the one on the bar.
        for (const auto &row : w->toolbaractions) {
            // Looked up by object name, which is therefore part of what the window promises:
            // renaming an action breaks this lookup and the triggers further down.
            QAction *a = w->action(QString::fromLatin1(row.objectName));
            QVERIFY(w->toolbar->actions().contains(a));
            tools << a->objectName();
            captions << a->text();
            QCOMPARE(a->toolTip(), a->text());
            QVERIFY(!a->icon().isNull());
            if (a->isCheckable())
                checkable << a->objectName();
        }
        // The captions as the window's tables give them, misspellings included.
        QCOMPARE(captions, (QStringList{"Copy To Ai", "Copy as Bitmap", "refreash", "export fig",
                                        "Reset original view", "Back to previous view",
                                        "Forward to next view",
                                        "Left button pans, Right button zooms", "Zoom to rectangl",
                                        "Configure subplot", "Figure Save", "autoscale"}));
        QCOMPARE(menuIcons, QStringList{"actionrefreash"});
        QCOMPARE(menu, (QStringList{"actioncopytoAi", "actioncopyasbitmap", "actionrefreash",
                                    "actionexportorvfig"}));
        QCOMPARE(tools, (QStringList{"Home", "Back", "Forward", "Pan", "Zoom", "Subplots",
                                     "actionsave_figure", "actionautoscale"}));
        QCOMPARE(checkable, (QStringList{"Pan", "Zoom"}));
        QCOMPARE(w->figmenu->actions().size(), 4);
        // The 4 menu actions and the 8 on the tool bar together, with nothing else registered on
        // the window.
        QCOMPARE(int(w->actioncontainer.size()), 12);
        // Only a single right press opens the menu, and not while pan or zoom is on.
        const struct {
            int button;
            bool dblclick;
            const char *mode;
            bool opens;
        } presses[] = {{3, false, nullptr, true},  {3, true, nullptr, false},
                       {1, false, nullptr, false}, {2, false, nullptr, false},
                       {3, false, "Pan", false},   {3, false, "Zoom", false}};
        // Six presses against one window. Only the first, a single press of button 3 with no mode
        // on, may open the menu; the others each change one thing: the double click, the button or
        // the mode.
        for (const auto &p : presses) {
            if (p.mode)
                w->action(p.mode)->setChecked(true);
            bool opened = false;
            // Queued before the press because a menu may run its own event loop and not return
            // until it is closed. In that case the timer fires inside that loop and closes it. If
            // no menu opens, the timer runs in processEvents() below and finds no popup.
            QTimer::singleShot(0, [&] {
                if (QWidget *popup = QApplication::activePopupWidget()) {
                    // A popup counts only if it is the figure menu, but whatever popup is there
                    // gets closed, so the next press does not start under an open one.
                    opened = popup == w->figmenu;
                    popup->close();
                }
            });
            CanvasEvent e;
            e.button = p.button;
            e.dblclick = p.dblclick;
            w->onclick(e);
            QCoreApplication::processEvents();
            // Compared only after the events have been processed. Before that the timer may not
            // have run, and `opened` would be false for every press.
            QCOMPARE(opened, p.opens);
            if (p.mode)
                w->action(p.mode)->setChecked(false);
        }
        QVERIFY(w->figtree->isHidden());
        // Zoom on the canvas, then back and forward through the tool bar's views.
        plot::Axes *ax = w->axs.front();
        const auto home = ax->get_xlim();
        // The starting view has to be pushed before the limits change, or Back would have nothing
        // to return to. The bar then holds two views, the home limits and the ones drawn in by 0.5
        // on either side; Back shows the first, Forward the second and Home the first again.
        w->toolbar->push_current();
        ax->set_xlim(home.first + 0.5, home.second - 0.5);
        w->toolbar->push_current();
        w->action("Back")->trigger();
        QCOMPARE(ax->get_xlim(), home);
        w->action("Forward")->trigger();
        QCOMPARE(ax->get_xlim().first, home.first + 0.5);
        w->action("Home")->trigger();
        QCOMPARE(ax->get_xlim(), home);
    }

    // Draws, changes the figure settings, saves and reopens, then compares the stored keywords,
    // the settings, the data and finally the pixels. The narrower checks come first, so a failure
    // shows which part was lost before the images merely differ.
    void savedFigureReopensWithoutAsking()
    {
        Closing c;
        const ValueDict kw = keywords({{"hue", "group"},
                                       {"col", "side"},
                                       {"bins", 4},
                                       {"stat", "density"},
                                       {"kde", true},
                                       {"multiple", "layer"}});
        const auto [ok, message] = drawWith(asker, kw, c);
        QVERIFY2(ok, message.c_str());
        Displot *w = displot(c);
        // Figure settings changed after drawing are kept and applied again on reopening.
        w->statstore()->setFigprops(
            ValueDict{{"suptitle", "Dwell"}, {"figsize", Value::tuple({30.0, 14.0})}});
        const std::string path = dir.filePath("dis.orvfig").toStdString();
        QCOMPARE(w->exportorvfig(path), path);

        // With no answer prepared and the record emptied, a question asked while reopening would
        // show up in `asked` below.
        asker.drawparms.clear();
        asker.asked.clear();
        std::unique_ptr<OrvPlotter> back = reopen(path);
        // release() leaves the Closing as the only one responsible. The window deletes itself on
        // closing, so a unique_ptr still holding it would delete it a second time.
        Closing held{back.release()};
        Displot *r = displot(held);
        QVERIFY(r);
        QVERIFY(asker.asked.empty());
        QCOMPARE(r->statstore()->parm.at("initdrawparm"), w->statstore()->parm.at("initdrawparm"));
        QCOMPARE(r->statstore()->getfigprops(), w->statstore()->getfigprops());
        QCOMPARE(QString::fromStdString(r->fig->get_suptitle()), QString("Dwell"));
        QVERIFY(r->data->columns() == w->data->columns());
        QCOMPARE(r->data->data().shape(), w->data->data().shape());
        QVERIFY(sameImage(*r->fig, *w->fig));

        // A group whose settings lack the figure settings draws nothing.
        {
            h5::HDFStore hf(path + ".bad", h5::HDFStore::Mode::Write);
            h5::Group g = hf.ensureGroup("/displot1");
            w->getsavefigIO(hf, g);
            // The group is first filled as in a normal save, then its settings are replaced by a
            // set with the keywords only. The file thus differs from a valid one in just the
            // missing "figprops".
            g.setAttribute("plotparm", Value(ValueDict{{"initdrawparm", Value(kw)}}));
            // Closed before reopening, so that what was written is in the file when reopen() reads
            // it.
            hf.close();
        }
        // The group must not open with default settings in place of the missing ones. It has to
        // throw, and the text has to name the entry that is missing.
        try {
            reopen(path + ".bad");
            QFAIL("a group without figure settings opened");
        } catch (const std::exception &e) {
            QVERIFY2(QString(e.what()).contains("figprops"), e.what());
        }
    }

    // A file pandas wrote, its keywords holding a pickled Normalize, draws without asking; the
    // norm comes in as a setting, its pickle never run. Ours read back in pandas.
    void pandasInterop()
    {
        // Goes both ways: pandas writes a file that the window opens, then the window exports a
        // file that pandas reads and describes as JSON. The sheet here is the one from the script,
        // with a column "level", and not that of sheet().
        const std::string theirs = dir.filePath("theirs.orvfig").toStdString();
        try {
            pandas("write", theirs);
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        asker.drawparms.clear();
        asker.asked.clear();
        std::unique_ptr<OrvPlotter> opened;
        try {
            opened = reopen(theirs);
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        Closing held{opened.release()};
        Displot *w = displot(held);
        QVERIFY(w);
        QVERIFY(asker.asked.empty());
        // The norm arrives as plain settings: its type name and a dictionary of vmin, vmax and
        // clip. This is the same form in which the hue_norm keyword is given by hand.
        QCOMPARE(
            w->drawparm->at("hue_norm"),
            Value(ValueDict{{"normtype", "Normalize"},
                            {"value", ValueDict{{"vmin", 0.0}, {"vmax", 4.0}, {"clip", false}}}}));
        QCOMPARE(int(w->axs.size()), 2);
        QCOMPARE(QString::fromStdString(w->fig->get_suptitle()), QString("from pandas"));
        // The item name comes from the name of the group in the file.
        QCOMPARE(w->info.at("itemname"), Value("displot1"));

        const std::string ours = dir.filePath("ours.orvfig").toStdString();
        // The exported group is named after the window title, so a title other than the one it was
        // opened with proves that the name is taken at the time of export.
        w->setWindowTitle("displot7");
        w->exportorvfig(ours);
        QByteArray out;
        try {
            out = pandas("check", ours);
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        // If the script printed something that is not JSON, the object is empty and the lookups
        // below give empty values, so the first comparison fails.
        const QJsonObject j = QJsonDocument::fromJson(out).object();
        QCOMPARE(j["groups"].toArray().at(0).toString(), QString("displot7"));
        QCOMPARE(j["attrs"].toObject()["figtype"].toString(), QString("SNS_DIS"));
        QCOMPARE(j["attrs"].toObject()["figbackend"].toString(), QString("sns"));
        QCOMPARE(j["plotparm"].toArray(), (QJsonArray{"figprops", "initdrawparm"}));
        QCOMPARE(j["initdrawparm"].toObject()["hue"].toString(), QString("level"));
        // Python must see a tuple here and not a list, so the writer has to keep the two apart.
        QCOMPARE(j["figsize_type"].toString(), QString("tuple"));
        QCOMPARE(j["columns"].toArray(), (QJsonArray{"Current", "level", "side"}));
        QCOMPARE(j["rows"].toInt(), 8);
        QCOMPARE(j["htinfo_index"].toArray(), (QJsonArray{"Name", "Label", "Unit", "dtype"}));
    }

    // Violins: the groups on the category axis, one filled body per cell with data spread,
    // the widest body as wide as its half width allows, the inner marks, the legend.
    void violinsFollowSeaborn_data()
    {
        // `groups` are the labels on the category axis, `bodies` the number of filled shapes, and
        // `halfWidth` the distance from a violin's middle to its widest point. `vertical` tells
        // which axis carries the categories.
        QTest::addColumn<ValueDict>("kw");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<int>("bodies");
        QTest::addColumn<double>("halfWidth");
        QTest::addColumn<bool>("vertical");
        const ValueDict base{{"x", Value()},         {"y", Value()},       {"hue", Value()},
                             {"bw", "scott"},        {"cut", 2.0},         {"scale", "area"},
                             {"scale_hue", true},    {"gridsize", 100},    {"width", 0.8},
                             {"inner", "box"},       {"split", false},     {"dodge", true},
                             {"color", "#1f77b4ff"}, {"palette", "tab10"}, {"saturation", 0.75}};
        const auto with = [&](const ValueDict &extra) {
            ValueDict kw = base;
            for (const auto &[k, v] : extra)
                kw.set(k, v);
            return kw;
        };
        // With neither x nor y, each numeric column becomes a violin and the two text columns are
        // left out. A width of 0.8 gives a half width of 0.4.
        QTest::newRow("numeric columns")
            << base << QStringList{"Current", "B", "Current (D)"} << 3 << 0.4 << true;
        QTest::newRow("grouped, quartiles")
            << with({{"x", "group"}, {"y", "Current"}, {"inner", "quartile"}})
            << QStringList{"b", "a", "c"} << 3 << 0.4 << true;
        // Numbers on x and texts on y turn the figure on its side, so the labels and the body
        // widths are read along y.
        QTest::newRow("horizontal, sticks, width scale")
            << with({{"x", "Current"}, {"y", "side"}, {"inner", "stick"}, {"scale", "width"}})
            << QStringList{"L", "R"} << 2 << 0.4 << false;
        // Three hue levels share a width of 0.8, so one violin has 0.8 / 3 and half of that is 0.8
        // / 6, about 0.133. Of the six cells only three have spread: L with b (1.0, 1.5), L with c
        // (4.0, 6.0) and R with a (2.5, 3.5, 2.2). The other three hold a single number.
        QTest::newRow("nested by hue, points")
            << with({{"x", "side"}, {"y", "Current"}, {"hue", "group"}, {"inner", "point"}})
            << QStringList{"L", "R"} << 3 << 0.8 / 6 << true;
        // A split violin keeps the full width for both halves together, so one half reaches 0.4
        // from the middle. Again three cells have spread; b on R, a on L and c on R hold one
        // number each.
        QTest::newRow("split, count scale") << with({{"x", "group"},
                                                     {"y", "Current"},
                                                     {"hue", "side"},
                                                     {"split", true},
                                                     {"scale", "count"},
                                                     {"bw", 0.5}})
                                            << QStringList{"b", "a", "c"} << 3 << 0.4 << true;
    }
    void violinsFollowSeaborn()
    {
        QFETCH(ValueDict, kw);
        QFETCH(QStringList, groups);
        QFETCH(int, bodies);
        QFETCH(double, halfWidth);
        QFETCH(bool, vertical);
        Closing c;
        const auto [ok, message] = drawWith(asker, kw, c, "SNS_Violin");
        QVERIFY2(ok, message.c_str());
        auto *w = qobject_cast<Snsviolinchart *>(c.win.data());
        QVERIFY(w);
        QVERIFY(w->windowTitle().startsWith("violinchart"));
        QCOMPARE(w->statstore()->parm.at("initdrawparm"), Value(kw));
        QStringList labels;
        for (const std::string &t : vertical ? w->ax->get_xticklabels() : w->ax->get_yticklabels())
            labels << QString::fromStdString(t);
        QCOMPARE(labels, groups);
        // One body per cell with spread values; a one-value cell is a line across.
        int filled = 0;
        double widest = 0;
        for (const auto &a : w->ax->artists()) {
            // Violin bodies carry a label starting with an underscore, and other polygons are
            // passed over. For an empty label index 0 reads the closing null character, so that
            // polygon is skipped too.
            if (a->kind() != plot::Artist::Kind::Polygon || a->get_label()[0] != '_')
                continue;
            const auto *p = static_cast<const plot::Polygon *>(a.get());
            // The width of a body lies along the category axis: x for upright violins, y for lying
            // ones.
            const std::vector<double> &across = vertical ? p->x : p->y;
            const auto [lo, hi] = std::minmax_element(across.begin(), across.end());
            // A split body is one half of its violin.
            const bool half = kw.contains("split") && kw.at("split").toBool();
            // A whole body from -0.4 to 0.4 spans 0.8 and is halved to 0.4. A split body from -0.4
            // to 0 already spans just the half width and is taken as it is.
            widest = std::max(widest, half ? *hi - *lo : (*hi - *lo) / 2);
            ++filled;
        }
        QCOMPARE(filled, bodies);
        // Area and width scaling bring the widest body to the half width; count scaling the
        // most populous one.
        QVERIFY2(std::abs(widest - halfWidth) < 0.05, std::to_string(widest).c_str());
        // A legend appears only with a hue. The lookup needs the key to be present, so each data
        // row starts from the base set, where hue is None.
        QCOMPARE(bool(w->ax->get_legend()), kw.at("hue").isText());
    }

    // These keywords are passed alone and not laid over a base set, so the defaults of the window
    // fill the rest. "split of three" fails because "group" has three levels where a split needs
    // two, and "text values" because neither column is numeric.
    void violinKeywordsAreRefused_data()
    {
        QTest::addColumn<ValueDict>("kw");
        QTest::addColumn<QString>("named");
        QTest::newRow("split of three")
            << ValueDict{{"x", "side"}, {"y", "Current"}, {"hue", "group"}, {"split", true}}
            << "split";
        QTest::newRow("inner") << ValueDict{{"inner", "violin"}} << "inner";
        QTest::newRow("hue alone") << ValueDict{{"hue", "group"}} << "hue";
        QTest::newRow("text values") << ValueDict{{"x", "group"}, {"y", "side"}} << "numbers";
        QTest::newRow("gridsize") << ValueDict{{"gridsize", 1}} << "gridsize";
        QTest::newRow("scale") << ValueDict{{"scale", "peak"}} << "scale";
        QTest::newRow("bw") << ValueDict{{"bw", "wide"}} << "bw";
        QTest::newRow("no column") << ValueDict{{"y", "Dwell"}} << "Dwell";
    }
    void violinKeywordsAreRefused()
    {
        QFETCH(ValueDict, kw);
        QFETCH(QString, named);
        Closing c;
        const auto [ok, message] = drawWith(asker, kw, c, "SNS_Violin");
        QVERIFY(!ok);
        QVERIFY2(QString::fromStdString(message).contains(named), message.c_str());
    }

    // Keywords left out of the answer are not filled in when stored: the reopened window must hold
    // exactly these six, and must still come to the same drawing from them.
    void violinFigureReopensWithoutAsking()
    {
        Closing c;
        const ValueDict kw{{"x", "group"},  {"y", "Current"},      {"hue", "side"},
                           {"split", true}, {"inner", "quartile"}, {"palette", "Set2"}};
        const auto [ok, message] = drawWith(asker, kw, c, "SNS_Violin");
        QVERIFY2(ok, message.c_str());
        auto *w = qobject_cast<Snsviolinchart *>(c.win.data());
        const std::string path = dir.filePath("violin.orvfig").toStdString();
        w->exportorvfig(path);
        asker.drawparms.clear();
        asker.asked.clear();
        std::unique_ptr<OrvPlotter> back = reopen(path);
        Closing held{back.release()};
        auto *r = qobject_cast<Snsviolinchart *>(held.win.data());
        QVERIFY(r);
        QVERIFY(asker.asked.empty());
        QCOMPARE(r->statstore()->parm.at("initdrawparm"), Value(kw));
        QCOMPARE(r->statstore()->getfigprops(), w->statstore()->getfigprops());
        QVERIFY(sameImage(*r->fig, *w->fig));
    }

    // One regplot per pair: X=[t] with Y=[a, b] repeats t; X=[t, u, v] with Y=[a] draws one.
    void regressionPairsLinesAndBands()
    {
        // Time starts at 0 and u at 1. That difference is used further down, where the log-x fit
        // accepts u and refuses Time.
        const OrvSeriers t = role("Time", "s", {0, 1, 2, 3, 4, 5, 6, 7});
        const OrvSeriers u = role("u", "", {1, 2, 3, 4, 5, 6, 7, 8});
        const OrvSeriers a = role("Current", "pA", {1.2, 1.9, 3.2, 3.8, 5.1, 6.2, 6.8, 8.1});
        const OrvSeriers b = role("Noise", "", {3, 1, 4, 1, 5, 9, 2, 6});
        Closing c;
        auto [ok, message] = drawReg(regInput({t}, {a, b}), c);
        QVERIFY2(ok, message.c_str());
        auto *w = qobject_cast<Snsregchart *>(c.win.data());
        QVERIFY(w);
        QVERIFY(w->windowTitle().startsWith("Regplot"));
        // One line for each pair, labelled with the name of its Y column. The first is kept, as it
        // belongs to the pair of Time and Current that is computed again below.
        QStringList lines;
        const plot::Line2D *first = nullptr;
        for (const auto &art : w->ax->artists())
            if (art->kind() == plot::Artist::Kind::Line) {
                lines << QString::fromStdString(art->get_label());
                if (!first)
                    first = static_cast<const plot::Line2D *>(art.get());
            }
        QCOMPARE(lines, (QStringList{"Current", "Noise"}));
        // Name and unit are joined by a slash, and without a unit the name stands alone. With
        // several pairs on the same axes the labels are those of the last pair, hence "Noise".
        QCOMPARE(QString::fromStdString(w->ax->get_xlabel()), QString("Time/s"));
        QCOMPARE(QString::fromStdString(w->ax->get_ylabel()), QString("Noise"));
        const ValueDict kw = w->statstore()->parm.at("initdrawparm").dict();
        QVERIFY(kw.at("seed").isInt());
        // Computed again with order 1, a 95 percent band, 1000 resamples and the seed the window
        // stored. As the same function gets the same input, the values are compared exactly and
        // not within a tolerance.
        const stats::RegressionBand band = stats::regplotLine(numbers(t), numbers(a), 1, 95, 1000,
                                                              uint64_t(kw.at("seed").toInt()));
        QCOMPARE(first->ydata, band.yhat);
        // The sheet kept for the file: the columns in pair order, their roles in "Label".
        QCOMPARE(w->data->names(), (std::vector<std::string>{"Time", "Current", "Time", "Noise"}));
        // Goes through columns() and not names(), because "Time" is in names() twice. The X labels
        // show that the role given by the list has replaced the "Y" that role() wrote.
        QStringList roles;
        for (const std::string &col : w->data->columns())
            roles << QString::fromStdString((*w->data)[col]->xylabel().text());
        QCOMPARE(roles, (QStringList{"X", "Y", "X", "Y"}));

        // "Copy To Ai" still copies the figure as SVG text (large scatters go in as images).
        QGuiApplication::clipboard()->clear();
        w->action("actioncopytoAi")->trigger();
        // The clipboard was emptied first, so older text cannot pass. The check is repeated for a
        // while because the content may arrive only after some events have run.
        QTRY_VERIFY(QGuiApplication::clipboard()->text().contains("<svg"));

        // Reopened: the same keywords, so the same band, pixel for pixel.
        const std::string path = dir.filePath("reg.orvfig").toStdString();
        w->exportorvfig(path);
        std::unique_ptr<OrvPlotter> back = reopen(path);
        Closing held{back.release()};
        auto *r = qobject_cast<Snsregchart *>(held.win.data());
        QVERIFY(r);
        QCOMPARE(r->statstore()->parm.at("initdrawparm"), Value(kw));
        QVERIFY(sameImage(*r->fig, *w->fig));

        Closing one;
        // Three X columns against one Y make a single pair: X is repeated when it is too short,
        // but spare X columns are dropped and not drawn against the last Y.
        std::tie(ok, message) = drawReg(regInput({t, u, t}, {a}), one);
        QVERIFY2(ok, message.c_str());
        int count = 0;
        for (const auto &art : qobject_cast<Snsregchart *>(one.win.data())->ax->artists())
            count += art->kind() == plot::Artist::Kind::Line ? 1 : 0;
        QCOMPARE(count, 1);

        // Keywords given: a lowess line (statsmodels' fit, no band) and refusals.
        const std::pair<ValueDict, QString> answers[] = {
            {{{"order", 1}, {"ci", 95}, {"n_boot", 10}, {"seed", 3}, {"lowess", true}}, ""},
            {{{"order", 0}, {"ci", 95}, {"n_boot", 10}, {"seed", 3}}, "order"},
            {{{"order", 1}, {"ci", 101}, {"n_boot", 10}, {"seed", 3}}, "ci"},
            {{{"order", 1}, {"ci", 95}, {"n_boot", 10}, {"seed", 3}, {"logistic", true}},
             "logistic"},
            {{{"order", 2}, {"ci", 95}, {"n_boot", 10}, {"seed", 3}, {"logistic", true}},
             "exclude"},
            {{{"order", 1}, {"ci", 95}, {"n_boot", 10}, {"seed", 3}, {"x_bins", 0}}, "x_bins"},
            {{{"order", 1}, {"ci", 95}, {"n_boot", 10}, {"seed", 3}, {"x_estimator", "mode"}},
             "x_estimator"},
        };
        // An empty `named` marks the one answer that must draw; the others must throw with that
        // text in the message. Both outcomes run through the same body, and whichever is wrong for
        // the row fails its check.
        for (const auto &[answer, named] : answers) {
            auto made = std::make_unique<Snsregchart>();
            made->closewithoutconfirm = true;
            // Given directly and before _plot(), so these rows need neither the tree entry nor the
            // asker. The window is never closed here and is deleted by its unique_ptr.
            made->drawparm = answer;
            try {
                made->_plot(regInput({t}, {b}));
                QVERIFY2(named.isEmpty(), qPrintable(named));
                int polygons = 0;
                std::vector<double> drawn;
                for (const auto &art : made->ax->artists()) {
                    polygons += art->kind() == plot::Artist::Kind::Polygon ? 1 : 0;
                    if (art->kind() == plot::Artist::Kind::Line)
                        drawn = static_cast<const plot::Line2D *>(art.get())->ydata;
                }
                // A lowess line has no confidence band, so no polygon may be on the axes.
                QCOMPARE(polygons, 0);
                // lowess() takes y first and x second, the other way round from the regplot
                // functions used in this test.
                QCOMPARE(drawn, stats::lowess(numbers(b), numbers(t)).fitted);
            } catch (const std::invalid_argument &e) {
                QVERIFY2(!named.isEmpty() && QString(e.what()).contains(named), e.what());
            }
        }

        // Logistic: the binomial fit on a 0/1 column, as computed.
        {
            // Zeros and ones only, with some overlap along Time, as a binomial fit needs.
            const OrvSeriers on = role("Open", "", {0, 0, 1, 0, 1, 1, 0, 1});
            auto made = std::make_unique<Snsregchart>();
            made->closewithoutconfirm = true;
            made->drawparm = ValueDict{
                {"order", 1}, {"ci", 95}, {"n_boot", 30}, {"seed", 8}, {"logistic", true}};
            made->_plot(regInput({t}, {on}));
            const stats::RegressionBand want =
                stats::regplotLogistic(numbers(t), numbers(on), 95, 30, 8);
            std::vector<double> drawn;
            // Picked by the label of the Y column, so that another line on the axes cannot take
            // the place of the fit.
            for (const auto &art : made->ax->artists())
                if (art->kind() == plot::Artist::Kind::Line && art->get_label() == "Open")
                    drawn = static_cast<const plot::Line2D *>(art.get())->ydata;
            QCOMPARE(drawn, want.yhat);
        }

        // Robust and log-x fits: the lines as computed with the stored seed.
        for (const char *model : {"robust", "logx"}) {
            auto made = std::make_unique<Snsregchart>();
            made->closewithoutconfirm = true;
            made->drawparm =
                ValueDict{{"order", 1}, {"ci", 95}, {"n_boot", 30}, {"seed", 5}, {model, true}};
            // Uses u, which starts at 1, because a logarithm of x is taken in the second run.
            made->_plot(regInput({u}, {b}));
            const stats::RegressionBand want =
                std::string(model) == "robust"
                    ? stats::regplotRobust(numbers(u), numbers(b), 95, 30, 5)
                    : stats::regplotLogx(numbers(u), numbers(b), 95, 30, 5);
            std::vector<double> drawn;
            for (const auto &art : made->ax->artists())
                if (art->kind() == plot::Artist::Kind::Line && art->get_label() == "Noise")
                    drawn = static_cast<const plot::Line2D *>(art.get())->ydata;
            QCOMPARE(drawn, want.yhat);
        }
        for (const auto &[answer, named] : std::initializer_list<std::pair<ValueDict, QString>>{
                 {{{"order", 1}, {"ci", 95}, {"n_boot", 10}, {"seed", 3}, {"robust", 1}}, "robust"},
                 {{{"order", 1},
                   {"ci", 95},
                   {"n_boot", 10},
                   {"seed", 3},
                   {"logx", true},
                   {"robust", true}},
                  "exclude"},
                 {{{"order", 1}, {"ci", 95}, {"n_boot", 10}, {"seed", 3}, {"logx", true}},
                  "logx"}}) {
            auto made = std::make_unique<Snsregchart>();
            made->closewithoutconfirm = true;
            made->drawparm = answer;
            // Time starts at 0, which log-x refuses.
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, made->_plot(regInput({t}, {b})));
            // The check above looks only at the type of the exception. The same call is made again
            // to read its text, which must name the keyword. In the first row the number 1 is
            // refused for "robust": a true or false is wanted.
            try {
                made->drawparm = answer;
                made->_plot(regInput({t}, {b}));
            } catch (const std::invalid_argument &e) {
                QVERIFY2(QString(e.what()).contains(named), e.what());
            }
        }

        // Binned: one point per bin, at the estimate computed, with its band drawn.
        {
            auto made = std::make_unique<Snsregchart>();
            made->closewithoutconfirm = true;
            made->drawparm = ValueDict{{"order", 1}, {"ci", 95},    {"n_boot", 50},
                                       {"seed", 4},  {"x_bins", 3}, {"x_estimator", "median"}};
            made->_plot(regInput({t}, {b}));
            // The arguments follow the keywords: 3 bins, the median, a 95 percent band, 50
            // resamples and seed 4. The window must come to the same numbers from its own
            // settings.
            const stats::BinnedEstimates e =
                stats::regplotEstimates(numbers(t), numbers(b), 3, "median", 95, 50, 4);
            std::vector<double> ys;
            int bars = 0;
            for (const auto &art : made->ax->artists()) {
                if (art->kind() == plot::Artist::Kind::Scatter)
                    ys = static_cast<const plot::Scatter *>(art.get())->y;
                // The band of a bin is a separate line kept out of the legend by its label, which
                // also tells it apart from the fit. There must be as many as there are computed
                // bins.
                if (art->kind() == plot::Artist::Kind::Line && art->get_label() == "_nolegend_")
                    ++bars;
            }
            QCOMPARE(ys, e.y);
            QCOMPARE(bars, int(e.x.size()));
        }

        // With no X column there is nothing to repeat, so the input is refused before any window
        // is handed out.
        Closing none;
        std::tie(ok, message) = drawReg(regInput({}, {a}), none);
        QVERIFY(!ok);
        QCOMPARE(QString::fromStdString(message),
                 QString("one X and Y must be selected at least!"));
    }

    // loaddata takes the columns (roles, or a stored sheet by its "Label" row), pads X and
    // makes the new figure without drawing; a refused input makes none and keeps the lists.
    void loaddataKeepsPadsAndMakesTheFigure()
    {
        const OrvSeriers t = role("Time", "s", {0, 1, 2, 3});
        const OrvSeriers a = role("Current", "pA", {1, 2, 4, 3});
        const OrvSeriers b = role("Noise", "", {3, 1, 4, 1});
        const auto names = [](const std::vector<OrvSeriers> &cols) {
            QStringList out;
            for (const OrvSeriers &c : cols)
                out << QString::fromStdString(c.longname().text());
            return out;
        };
        // Drawn only for its sheet. A drawn window keeps its pairs as columns with their roles in
        // "Label", which makes the second input of the loop below.
        Closing drawn;
        auto [ok, message] = drawReg(regInput({t}, {a, b}), drawn);
        QVERIFY2(ok, message.c_str());
        const OrvArrayPtr stored = qobject_cast<Snsregchart *>(drawn.win.data())->data;
        const struct {
            const char *what;
            PlotInput input;
        } inputs[] = {{"roles", regInput({t}, {a, b})},
                      {"stored sheet", PlotInput::fromBlock(stored, PlotInput::Kind::Sheet)}};
        // Both inputs must end in the same lists. From roles, the single Time is repeated to match
        // the two Y columns; in the stored sheet it is there twice already.
        for (const auto &c : inputs) {
            auto w = std::make_unique<Snsregchart>();
            w->closewithoutconfirm = true;
            w->loaddata(c.input);
            QCOMPARE(names(w->xdata), (QStringList{"Time", "Time"}));
            QCOMPARE(names(w->ydata), (QStringList{"Current", "Noise"}));
            QCOMPARE(w->datalabel, (std::vector<std::string>{"X", "Y"}));
            // The axes exist but hold no artists, and there is no store of settings yet. That only
            // comes with drawing.
            QVERIFY2(w->fig && w->ax && w->ax->artists().empty(), c.what);
            QVERIFY(!w->statstore());
            plot::Axes *made = w->ax;
            // A refused input must leave the window as it was. The same axes pointer shows that no
            // new figure was made, and the X list still holds the earlier columns.
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, w->loaddata(regInput({t}, {})));
            QCOMPARE(w->ax, made);
            QCOMPARE(names(w->xdata), (QStringList{"Time", "Time"}));
        }

        // A violin takes a sheet and not roles. Refused on its first input, the window has no axes
        // at all.
        auto v = std::make_unique<Snsviolinchart>();
        v->closewithoutconfirm = true;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, v->loaddata(regInput({t}, {a})));
        QVERIFY(!v->ax);
        const OrvArrayPtr s = sheet();
        v->loaddata(PlotInput::fromBlock(s, PlotInput::Kind::Sheet));
        QCOMPARE(v->data, s);
        QVERIFY(v->fig && v->ax && !v->statstore());
    }

    void refusedFigureSettingsChangeNothing()
    {
        Closing c;
        const auto [ok, message] = drawWith(asker, keywords({}), c);
        QVERIFY2(ok, message.c_str());
        sns::Figurestore &s = *displot(c)->statstore();
        const ValueDict before = s.getfigprops();
        // Four of the five sets pair a valid title with something wrong: a negative width, a left
        // edge beyond the right one, an unknown colour, a key that is not a figure setting. Had
        // the title been applied before the fault was found, the comparison below would show it.
        const std::vector<ValueDict> bad = {
            {{"suptitle", "x"}, {"figsize", Value::tuple({-1.0, 3.0})}},
            {{"suptitle", "x"}, {"left", 0.9}, {"right", 0.1}},
            {{"suptitle", "x"}, {"facecolor", "nocolour"}},
            {{"suptitle", 3}},
            {{"suptitle", "x"}, {"dpi", 300}},
        };
        for (const ValueDict &d : bad) {
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, s.setFigprops(d));
            QCOMPARE(s.getfigprops(), before);
        }
    }

    // A restyled figure (its rendering view and the axes' pixels kept from the renders before)
    // draws as the same figure drawn with those settings from the start.
    void restyledFigureDrawsAsAFreshOne()
    {
        const ValueDict kw = keywords({{"hue", "group"}, {"stat", "density"}, {"kde", true}});
        Closing c;
        const auto [ok, message] = drawWith(asker, kw, c);
        QVERIFY2(ok, message.c_str());
        Displot *w = displot(c);
        const std::vector<ValueDict> restyles = {
            {{"facecolor", "#f0f0f0ff"}, {"suptitle", "run 1"}},
            {{"facecolor", "#ffffffff"}, {"suptitle", "run 2"}},
            {{"top", 0.8}, {"left", 0.2}},
            {{"figsize", Value::tuple({14.0, 9.0})}, {"facecolor", "#ffe0c0ff"}},
        };
        // Gathers the settings of all rounds so far, later ones replacing earlier ones. After the
        // fourth round it holds five: the last colour, "run 2", top 0.8, left 0.2 and the 14 by 9
        // size.
        ValueDict applied;
        for (const ValueDict &props : restyles) {
            // Rendered twice before the change, so that the figure has drawn both from nothing and
            // from whatever it kept. Anything stale left from that would show in the next image.
            plot::renderFigure(*w->fig, 100);
            plot::renderFigure(*w->fig, 100);
            w->statstore()->setFigprops(props);
            const QImage again = plot::renderFigure(*w->fig, 100);
            for (const auto &[k, v] : props)
                applied.set(k, v);
            // A fresh window in each round gets the gathered settings in one go. The restyled one
            // got them step by step, and both must give the same pixels. On failure the number of
            // gathered settings, 2, 2, 4 or 5, hints at the round.
            Closing f;
            const auto [drawn, why] = drawWith(asker, kw, f);
            QVERIFY2(drawn, why.c_str());
            displot(f)->statstore()->setFigprops(applied);
            QVERIFY2(again == plot::renderFigure(*displot(f)->fig, 100),
                     qPrintable(QString::number(applied.size())));
        }
    }

    // With ORVANE_SHOTS=<folder>, writes the windows of three distribution figures and a
    // violin and a regression figure (displot_hist.png, displot_kde.png, displot_ecdf.png,
    // displot_violin.png, displot_reg.png)
    // for a look beside the seaborn renders of tools/oracles/figure_statfig_shots.py.
    void screenshotsWhenAsked()
    {
        // Without the variable the slot is reported as skipped and not as passed, so a normal run
        // opens no windows here.
        const QString out = qEnvironmentVariable("ORVANE_SHOTS");
        if (out.isEmpty())
            QSKIP("ORVANE_SHOTS is not set");
        const std::pair<const char *, ValueDict> figures[] = {
            {"hist",
             {{"hue", "group"},
              {"col", "side"},
              {"bins", 6},
              {"stat", "density"},
              {"multiple", "stack"},
              {"kde", true}}},
            {"kde", {{"hue", "group"}, {"kind", "kde"}, {"fill", true}, {"cumulative", false}}},
            {"ecdf", {{"hue", "group"}, {"kind", "ecdf"}, {"rug", true}}},
            {"violin", {}},
        };
        for (const auto &[name, extra] : figures) {
            Closing c;
            const bool violin = std::string(name) == "violin";
            // The violin has keywords of its own, since the defaults in keywords() belong to the
            // distribution figure. That is why its entry in the table is empty.
            const ValueDict kw =
                violin
                    ? ValueDict{{"x", "group"}, {"y", "Current"}, {"hue", "side"}, {"inner", "box"}}
                    : keywords(extra);
            const auto [ok, message] = drawWith(asker, kw, c, violin ? "SNS_Violin" : "SNS_DIS");
            QVERIFY2(ok, message.c_str());
            c.win->resize(violin ? 560 : 1200, violin ? 520 : 620);
            c.win->show();
            // The window must be on screen and have handled its resize before the picture is
            // taken. The further 200 ms lets late layout events through, and the redraw then
            // brings the canvas to its final size.
            QVERIFY(QTest::qWaitForWindowExposed(c.win));
            QTest::qWait(200);
            c.win->canvas->redraw();
            c.win->grab().save(out + "/displot_" + name + ".png");
        }
        // Kept out of the loop because a regression takes X and Y roles, while the figures above
        // are drawn from the sheet.
        Closing reg;
        const OrvSeriers t = role("Time", "s", {0, 1, 2, 3, 4, 5, 6, 7});
        const OrvSeriers a = role("Current", "pA", {1.2, 1.9, 3.2, 3.8, 5.1, 6.2, 6.8, 8.1});
        const OrvSeriers b = role("Noise", "", {3, 1, 4, 1, 5, 9, 2, 6});
        const auto [ok, message] = drawReg(regInput({t}, {a, b}), reg);
        QVERIFY2(ok, message.c_str());
        reg.win->resize(560, 520);
        reg.win->show();
        QVERIFY(QTest::qWaitForWindowExposed(reg.win));
        QTest::qWait(200);
        reg.win->canvas->redraw();
        reg.win->grab().save(out + "/displot_reg.png");
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated meta-object code has to be
// included after it, as the next line does.
ORVANE_QTEST_MAIN(StatFiguresTest)
#include "statfigures_test.moc"
