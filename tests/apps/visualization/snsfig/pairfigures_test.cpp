// The pair and joint figures. Pair figure: the keywords the drawing asker answers (cancel,
// the dialog left as it opens, lists, one hue) and their refusals; the grid's cells and
// twins as seaborn's PairGrid lays them out (corner, diagonal kinds) with each cell's limits
// and ticks against seaborn 0.12.2 (fixture from tools/oracles/stats_bivariate.py, limits to
// 1e-9 relative); the figure file (reopened without asking, type-strict settings,
// pixel-equal); zoom, back and forward. Joint figure: its six kinds, only its own keywords,
// the joint cell against seaborn's; "Copy To Ai" of a large grid. displot with x and y: its cell
// against seaborn's.

#include "apps/visualization/figureeditwidget/mpltool/figtoolbar.h"
#include "apps/visualization/figureentry.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/orvfig/base/figcanvas.h"
#include "apps/visualization/orvfig/base/figurefile.h"
#include "apps/visualization/snsfig/ploter/snsdischart.h"
#include "apps/visualization/snsfig/ploter/snsjointchart.h"
#include "apps/visualization/snsfig/ploter/snspairchart.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/colormap.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"

#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

#include "support/qtestmain.h"
#include <cmath>
#include <limits>
#include <random>

using namespace orvane;
using namespace orvane::visualization;
using nlohmann::json;

namespace {

// Closes the drawn window at the end of the enclosing scope. A failed QVERIFY returns from the
// test function at once, so closing by hand at its end would be skipped. The QPointer is null if
// nothing was drawn or the window is already gone, and then nothing happens.
struct Closing {
    QPointer<OrvPlotter> win;
    ~Closing()
    {
        if (win) {
            win->closewithoutconfirm = true;
            win->close();
        }
    }
};

const json &fixture()
{
    // Parsed at the first call and kept for the whole run; later calls return the same object, so
    // callers may hold references into it.
    static const json j =
        json::parse(orvane::test::readFile(orvane::test::dataPath("stats/bivariate.json")));
    return j;
}

// Turns a JSON array into doubles. JSON has no NaN, so the fixture writes a missing value as null,
// which becomes NaN here.
std::vector<double> values(const json &a)
{
    std::vector<double> v;
    for (const json &e : a)
        v.push_back(e.is_null() ? std::numeric_limits<double>::quiet_NaN() : e.get<double>());
    return v;
}

// The oracle's frame: a, b, c numbers (a and b with a missing value), g two text levels.
OrvArrayPtr sheet()
{
    const std::vector<double> a = values(fixture()["x"]), b = values(fixture()["y"]),
                              c = values(fixture()["c"]);
    std::vector<ValueList> rows;
    // Row i takes the i-th entry of all three lists, so b and c must be at least as long as a. The
    // hue column g alternates: "one" in even rows, "two" in odd ones.
    for (size_t i = 0; i < a.size(); ++i)
        rows.push_back({Value(a[i]), Value(b[i]), Value(c[i]), Value(i % 2 == 0 ? "one" : "two")});
    OrvArrayPtr s = OrvArray::fromRows(rows);
    s->setNames({"a", "b", "c", "g"});
    return s;
}

// The dialog's answer as it opens, with some keywords changed.
ValueDict answer(const ValueDict &extra = {})
{
    // A none value for x_vars, y_vars and vars leaves the choice of columns to the figure, which
    // then takes the numeric ones: a, b and c, but not the text column g.
    ValueDict kw{{"x_vars", Value()},  {"y_vars", Value()}, {"vars", Value()},     {"hue", Value()},
                 {"palette", "tab10"}, {"kind", "scatter"}, {"diag_kind", "auto"}, {"height", 2.5},
                 {"aspect", 1.0},      {"corner", false},   {"dropna", false}};
    for (const auto &[k, v] : extra)
        kw.set(k, v);
    return kw;
}

// Draws the pair figure over sheet() through the figure entry, with one scripted answer; nullopt
// stands for a cancelled dialog. The window goes to the caller's Closing, and the result is the
// success flag with the entry's message. It relies on the asker being in force, which initTestCase
// sees to.
std::pair<bool, std::string> drawPair(ScriptedDrawAsker &asker, std::optional<ValueDict> a,
                                      Closing &out)
{
    // Drops answers left over from an earlier draw, so that the one pushed next is the one this
    // draw gets.
    asker.drawparms.clear();
    asker.drawparms.push_back(std::move(a));
    Visual2D entry(ValueDict{{"rootitem", "Figure"}, {"childitem", "f"}}, "SNS_PAIR");
    entry.loaddata(PlotInput::fromBlock(sheet(), PlotInput::Kind::Sheet));
    std::string message;
    auto [ok, win] = entry.draw(&message);
    out.win = win;
    return {ok, message};
}

// Opens the single figure stored in a file and gives its window to the caller. A file with no
// figure or several throws with the count, so a wrong export shows up as such and not as a failed
// comparison later.
std::unique_ptr<OrvPlotter> reopen(const std::string &path)
{
    h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
    const auto groups = figureGroups(hf);
    if (groups.size() != 1)
        throw std::runtime_error(path + ": " + std::to_string(groups.size()) + " figures");
    return std::unique_ptr<OrvPlotter>(openStoredFigure(hf, groups.front().second));
}

// Renders both figures at 100 dpi and compares them pixel by pixel. The null check is needed
// because two failed renders would be equal to each other.
bool sameImage(const plot::Figure &a, const plot::Figure &b)
{
    const QImage ia = plot::renderFigure(a, 100), ib = plot::renderFigure(b, 100);
    return !ia.isNull() && ia == ib;
}

// Turns the fixture's keywords into dialog values. Booleans keep their type and the rest is read
// as text, so a number or null among the fixture's keywords would throw here.
ValueDict fixtureKeywords(const json &kw)
{
    ValueDict out;
    for (const auto &[k, v] : kw.items())
        out.set(k, v.is_boolean() ? Value(v.get<bool>()) : Value(v.get<std::string>()));
    return out;
}

// A cell's limits and ticks against seaborn's.
void compareCell(const plot::Axes *ax, const json &want, const std::string &where)
{
    // The limits are compared to 1e-9 and the ticks more tightly, to 1e-12. A failed check returns
    // from this helper alone: the test is marked as failed, but the caller's loop goes on to its
    // next cell. The text built here names the cell, so that each failure can be told apart.
    const auto [x0, x1] = ax->get_xlim();
    const auto [y0, y1] = ax->get_ylim();
    const std::string got = where + ": got x " + std::to_string(x0) + " " + std::to_string(x1) +
                            " y " + std::to_string(y0) + " " + std::to_string(y1) + ", want " +
                            want["xlim"].dump() + " " + want["ylim"].dump();
    QVERIFY2(orvane::test::arraysClose({x0, x1}, values(want["xlim"]), 1e-9), got.c_str());
    QVERIFY2(orvane::test::arraysClose({y0, y1}, values(want["ylim"]), 1e-9), got.c_str());
    QVERIFY2(orvane::test::arraysClose(ax->get_xticks(), values(want["xticks"]), 1e-12, 1e-12),
             (where + " xticks").c_str());
    QVERIFY2(orvane::test::arraysClose(ax->get_yticks(), values(want["yticks"]), 1e-12, 1e-12),
             (where + " yticks").c_str());
}

} // namespace

// Lets a ValueDict be a column of a QtTest data table, for addColumn and QFETCH. The macro has to
// stand at global scope and before the first use of the type in them.
Q_DECLARE_METATYPE(orvane::ValueDict)

class PairFiguresTest : public QObject {
    Q_OBJECT
    ScriptedDrawAsker asker;
    // A pointer, so that the scope can begin in initTestCase and end in cleanupTestCase instead of
    // living as long as the test object. It is declared after asker and is therefore destroyed
    // before it.
    std::unique_ptr<DrawAskerScope> scope;
    // The folder for exported figures; QTemporaryDir removes it with its contents when the test
    // object is destroyed.
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        // Runs once before the first test, so all the draws below find the scripted asker in
        // place.
        scope = std::make_unique<DrawAskerScope>(asker);
        provideBuiltFigures();
    }
    void cleanupTestCase() { scope.reset(); }

    void cancelDrawsNothing()
    {
        // The empty optional is the cancelled dialog. It must come back as a failure with its own
        // message, and no window may be left behind.
        Closing c;
        const auto [ok, message] = drawPair(asker, std::nullopt, c);
        QVERIFY(!ok);
        QCOMPARE(QString::fromStdString(message), QString("Cancel plot"));
        QVERIFY(!c.win);
    }

    // Each answer: the grid it makes, stored as answered.
    void answersMakeTheirGrid_data()
    {
        // Columns and rows are the expected variables from left to right and from top to bottom.
        // The diagonals column counts the twin axes laid over diagonal cells, which is 0 when the
        // figure draws no separate diagonal plots.
        QTest::addColumn<ValueDict>("extra");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("diagonals");
        QTest::addColumn<bool>("legend");
        const QStringList abc{"a", "b", "c"};
        QTest::newRow("as it opens") << ValueDict{} << abc << abc << 3 << false;
        QTest::newRow("vars, hue") << ValueDict{{"vars", Value::list({"a", "c"})}, {"hue", "g"}}
                                   << QStringList{"a", "c"} << QStringList{"a", "c"} << 2 << true;
        // y_vars is given as plain text, not as a list, and must count as one variable. The x and
        // y lists differ here, so the grid has one row of two cells and no diagonal.
        QTest::newRow("x and y lists")
            << ValueDict{{"x_vars", Value::list({"a", "b"})}, {"y_vars", "c"}}
            << QStringList{"a", "b"} << QStringList{"c"} << 0 << false;
        QTest::newRow("no diagonal")
            << ValueDict{{"diag_kind", Value()}, {"kind", "kde"}} << abc << abc << 0 << false;
        // In a corner grid the variables stay three by three, and all three diagonal cells remain;
        // what drops out are the cells above the diagonal.
        QTest::newRow("hist grid, corner")
            << ValueDict{{"kind", "hist"}, {"corner", true}, {"hue", "g"}} << abc << abc << 3
            << true;
        QTest::newRow("reg") << ValueDict{{"kind", "reg"}, {"vars", Value::list({"a", "b"})}}
                             << QStringList{"a", "b"} << QStringList{"a", "b"} << 2 << false;
    }
    void answersMakeTheirGrid()
    {
        QFETCH(ValueDict, extra);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, rows);
        QFETCH(int, diagonals);
        QFETCH(bool, legend);
        Closing c;
        // Kept in a variable because the stored keywords are compared with this same answer
        // further down.
        const ValueDict kw = answer(extra);
        const auto [ok, message] = drawPair(asker, kw, c);
        QVERIFY2(ok, message.c_str());
        auto *w = qobject_cast<Pairplot *>(c.win.data());
        QVERIFY(w);
        QVERIFY(w->windowTitle().startsWith("pairplot"));
        QStringList gotColumns, gotRows;
        for (const std::string &v : w->xVars)
            gotColumns << QString::fromStdString(v);
        for (const std::string &v : w->yVars)
            gotRows << QString::fromStdString(v);
        QCOMPARE(gotColumns, columns);
        QCOMPARE(gotRows, rows);
        QCOMPARE(int(w->diagAxes.size()), diagonals);
        QCOMPARE(bool(w->legendAxes), legend);
        // Read from the presence of the key, not from its value. That holds for this table, where
        // the one row that names corner sets it to true.
        const bool corner = extra.contains("corner");
        for (int i = 0; i < rows.size(); ++i)
            for (int j = 0; j < columns.size(); ++j) {
                // Cells are stored row by row, and a corner grid keeps null in the places it
                // leaves out, so the index stays i * columns + j. With three variables the entries
                // 1, 2 and 5 are null, and entry 6 is still row c, column a.
                plot::Axes *ax = w->axs[size_t(i * columns.size() + j)];
                QCOMPARE(ax == nullptr, corner && j > i);
                if (!ax)
                    continue;
                QVERIFY(!ax->spines[1].visible && !ax->spines[3].visible);
                // Labels on the outer cells only.
                QCOMPARE(ax->get_xlabel().empty(), i != rows.size() - 1);
                // The first row of a corner grid consists of its diagonal cell alone, and the y
                // label of that cell is exempt from the rule for the first column.
                if (!(corner && i == 0))
                    QCOMPARE(ax->get_ylabel().empty(), j != 0);
            }
        // A diagonal twin lies over its cell and carries the diagonal plot, so its own axis must
        // be switched off while it still holds artists.
        for (plot::Axes *twin : w->diagAxes) {
            QVERIFY(!twin->axison());
            QVERIFY(!twin->artists().empty());
        }
        // The answer is stored as it was given, none values included, not with the columns the
        // figure worked out from it. Reopening and redrawing start from this entry.
        QCOMPARE(w->statstore()->parm.at("initdrawparm"), Value(kw));
        QCOMPARE(w->data->columns(), (std::vector<std::string>{"a", "b", "c", "g"}));
        if (legend) {
            QStringList labels;
            // The legend lists the hue levels in order of first appearance in g: row 0 is "one",
            // row 1 is "two".
            for (const plot::Artist *a : w->legendAxes->legendHandles())
                labels << QString::fromStdString(a->get_label());
            QCOMPARE(labels, (QStringList{"one", "two"}));
        }
    }

    // The dialog's diagonal "None" is text: no diagonal plots, the cells stay empty; a none
    // value draws the off-diagonal kind there too. Both redraw from the stored keywords.
    void diagonalNoneTextLeavesTheDiagonalEmpty()
    {
        for (const Value &diag : {Value("None"), Value()}) {
            Closing c;
            const ValueDict kw = answer({{"diag_kind", diag}});
            const auto [ok, message] = drawPair(asker, kw, c);
            QVERIFY2(ok, message.c_str());
            auto *w = qobject_cast<Pairplot *>(c.win.data());
            QVERIFY(w);
            QVERIFY(w->diagAxes.empty());
            const size_t n = w->xVars.size();
            // A cell may be empty in one case alone: it lies on the diagonal and the answer was
            // the text "None". With a none value all cells of the grid must hold artists.
            for (size_t i = 0; i < n; ++i)
                for (size_t j = 0; j < n; ++j)
                    QCOMPARE(w->axs[i * n + j]->artists().empty(), i == j && diag.isText());
            QCOMPARE(w->statstore()->parm.at("initdrawparm"), Value(kw));
        }
    }

    // A numeric hue through a continuous palette is coloured by value; through a
    // qualitative one, level by level.
    void numericHueFollowsThePalette()
    {
        for (const char *palette : {"viridis", "tab10"}) {
            Closing c;
            const auto [ok, message] = drawPair(
                asker,
                answer({{"vars", Value::list({"a", "b"})}, {"hue", "c"}, {"palette", palette}}), c);
            QVERIFY2(ok, message.c_str());
            auto *w = qobject_cast<Pairplot *>(c.win.data());
            const plot::Scatter *s = nullptr;
            // The kind is checked before the static cast, which would not notice a wrong type
            // itself. axs[1] is row a, column b of the two by two grid, so an off-diagonal cell
            // that holds the scatter.
            for (const auto &a : w->axs[1]->artists())
                if (a->kind() == plot::Artist::Kind::Scatter)
                    s = static_cast<const plot::Scatter *>(a.get());
            QVERIFY(s);
            const std::vector<double> cs = values(fixture()["c"]);
            const std::vector<double> xs = values(fixture()["x"]), ys = values(fixture()["y"]);
            std::vector<double> kept;
            // A point is drawn if its x, y and hue are all present. Keeping the hues of just those
            // rows, in row order, lines kept[i] up with facecolors[i].
            for (size_t i = 0; i < cs.size(); ++i)
                if (std::isfinite(xs[i]) && std::isfinite(ys[i]) && std::isfinite(cs[i]))
                    kept.push_back(cs[i]);
            // Levels and range come from the whole column, a missing hue no level.
            std::vector<double> sorted;
            for (double v : cs)
                if (std::isfinite(v))
                    sorted.push_back(v);
            std::sort(sorted.begin(), sorted.end());
            // Taken over the whole hue column, so a hue whose point is not drawn can still set an
            // end of the range.
            const double lo = sorted.front(), hi = sorted.back();
            // Checked before the loop, which indexes facecolors by the positions in kept.
            QCOMPARE(s->facecolors.size(), kept.size());
            // With the duplicates gone, the position of a value in the sorted list is its level
            // number.
            sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
            for (size_t i = 0; i < kept.size(); ++i) {
                // Each kept value is in the list, so lower_bound finds the value itself. With
                // levels -1, 0.5 and 2, the hue 0.5 is level 1.
                const size_t level = size_t(
                    std::lower_bound(sorted.begin(), sorted.end(), kept[i]) - sorted.begin());
                // The continuous palette maps the value onto 0 to 1: with a range of -1 to 3, a
                // hue of 1 is looked up at 0.5. The qualitative palette goes by level number and
                // starts again after ten colours, so level 12 has the colour of level 2.
                plot::Rgba want = std::string(palette) == "viridis"
                                      ? plot::colormap("viridis")((kept[i] - lo) / (hi - lo))
                                      : plot::colormap("tab10").lut()[level % 10];
                const std::string where = std::string(palette) + " point " + std::to_string(i) +
                                          ": " + std::to_string(s->facecolors[i].r) + " vs " +
                                          std::to_string(want.r);
                QVERIFY2(std::abs(s->facecolors[i].r - want.r) < 1e-12 &&
                             std::abs(s->facecolors[i].g - want.g) < 1e-12,
                         where.c_str());
            }
        }
    }

    // A hue's levels: -0.0 and 0.0 are one, missing values none.
    void hueLevelsMergeSignedZeros()
    {
        // The column starts with -0.0, so the later 0.0 has to join a level that already exists.
        // Two levels remain, zero and 1.5, and the missing value gets the index -1.
        OrvArrayPtr s = OrvArray::fromRows(
            {{Value(-0.0)}, {Value(1.5)}, {Value(0.0)}, {Value(std::nan(""))}, {Value(-0.0)}});
        const StatLevels l = statLevels(*(*s)[s->columns().front()], "hue", "label");
        QCOMPARE(l.levels.size(), size_t(2));
        QCOMPARE(l.index, (std::vector<int>{0, 1, 0, -1, 0}));
    }

    // Levels by column type: texts in order of first appearance, numbers sorted (ties in that
    // order); a text and a number never share a level; past the limit the refusal counts them
    // all.
    void hueLevelsFollowTheColumnsType()
    {
        // Both forms of a missing cell, none and NaN; each must give the index -1 and no level.
        const Value none, nan(std::nan(""));
        // One column and what statLevels makes of it. The levels are compared by their repr, which
        // keeps the text '1' apart from the number 1. The index holds one entry per cell: the
        // position of its level, or -1 if the cell is missing.
        struct Case {
            const char *name;
            ValueList cells;
            std::vector<std::string> levels;
            std::vector<int> index;
        };
        // In the int64 case the cells 3, -2, 3, 7 give the sorted levels -2, 3, 7, so the cells
        // point at 1, 0, 1, 2. The text case is not sorted: "b" comes first in the column and is
        // therefore level 0, ahead of "a".
        const std::vector<Case> cases = {
            {"texts",
             {Value("b"), Value("a"), none, Value("b"), Value(""), Value("c")},
             {"'b'", "'a'", "'c'"},
             {0, 1, -1, 0, -1, 2}},
            {"text and number",
             {Value("1"), Value(1), nan, Value("1")},
             {"'1'", "1"},
             {0, 1, -1, 0}},
            {"int64", {Value(3), Value(-2), Value(3), Value(7)}, {"-2", "3", "7"}, {1, 0, 1, 2}},
            {"float64", {Value(2.5), Value(-1.0), nan, Value(2.5)}, {"-1.0", "2.5"}, {1, 0, -1, 1}},
            {"bool", {Value(true), Value(false), Value(true)}, {"False", "True"}, {1, 0, 1}},
        };
        for (const Case &c : cases) {
            std::vector<ValueList> rows;
            for (const Value &v : c.cells)
                rows.push_back({v});
            OrvArrayPtr s = OrvArray::fromRows(rows);
            const StatLevels l = statLevels(*(*s)[s->columns().front()], "hue", "label");
            std::vector<std::string> reprs;
            for (const Value &v : l.levels)
                reprs.push_back(v.repr());
            // The case name is the failure message, because the loop runs all column types within
            // one test function.
            QVERIFY2(reprs == c.levels, c.name);
            QVERIFY2(l.index == c.index, c.name);
        }
        for (bool text : {true, false}) {
            std::vector<ValueList> rows;
            // 300 rows with 150 distinct values, each occurring twice: texts "g0" to "g149" in the
            // first pass, numbers 0 to 74.5 in steps of 0.5 in the second.
            for (int i = 0; i < 300; ++i)
                rows.push_back(
                    {text ? Value("g" + std::to_string(i % 150)) : Value(i % 150 * 0.5)});
            OrvArrayPtr s = OrvArray::fromRows(rows);
            try {
                // The limit is 100. The message must still say 150, so counting may not stop at
                // the first level beyond the limit.
                statLevels(*(*s)[s->columns().front()], "hue", "label", 100);
                QFAIL("150 levels were not refused");
            } catch (const std::invalid_argument &e) {
                QCOMPARE(QString(e.what()),
                         QString("hue: 150 distinct values in 'label'; at most 100 groups"));
            }
        }
    }

    void badAnswersAreRefusedNamingThem_data()
    {
        // The second column is a piece of text that the refusal must contain, so that the user can
        // tell which keyword or column is at fault.
        QTest::addColumn<ValueDict>("extra");
        QTest::addColumn<QString>("named");
        QTest::newRow("nothing for columns")
            << ValueDict{{"x_vars", Value::list({})}} << "grid columns";
        QTest::newRow("two hues") << ValueDict{{"hue", Value::list({"g", "c"})}} << "hue";
        QTest::newRow("no such column") << ValueDict{{"vars", "Voltage"}} << "Voltage";
        // g exists but holds text, so it cannot be a grid variable. The expected piece includes
        // the quotation marks, since a bare g would also match inside other words.
        QTest::newRow("text column") << ValueDict{{"vars", Value::list({"a", "g"})}} << "\"g\"";
        QTest::newRow("kind") << ValueDict{{"kind", "violin"}} << "kind";
        QTest::newRow("diag_kind") << ValueDict{{"diag_kind", "ecdf"}} << "diag_kind";
        QTest::newRow("height") << ValueDict{{"height", 0.0}} << "height";
        QTest::newRow("corner") << ValueDict{{"corner", "yes"}} << "corner";
        QTest::newRow("palette") << ValueDict{{"hue", "g"}, {"palette", "nonesuch"}} << "nonesuch";
        ValueList eleven;
        // Eleven entries made of just two names, "b" and "a" in turn. Repeated names are not
        // merged before the size check: with the three numeric columns left as x, the refusal
        // speaks of 11 x 3 cells.
        for (int i = 0; i < 11; ++i)
            eleven.push_back(Value(i % 2 ? "a" : "b"));
        QTest::newRow("too many variables")
            << ValueDict{{"y_vars", Value(eleven)}} << "11 x 3 cells is too large";
    }
    void badAnswersAreRefusedNamingThem()
    {
        QFETCH(ValueDict, extra);
        QFETCH(QString, named);
        Closing c;
        // All of these answers pass through the same entry as a good one, so a refusal has to come
        // back as a message and leave no window open.
        const auto [ok, message] = drawPair(asker, answer(extra), c);
        QVERIFY(!ok);
        QVERIFY2(QString::fromStdString(message).contains(named), message.c_str());
        QVERIFY(!c.win);
    }

    // Every visible cell of seaborn's grids: limits and ticks.
    void cellsFollowSeaborn()
    {
        // Each entry of the fixture holds the keywords of one grid and the limits and ticks of its
        // visible cells.
        for (const json &g : fixture()["pair"]) {
            const ValueDict extra = fixtureKeywords(g["kw"]);
            Closing c;
            const auto [ok, message] = drawPair(asker, answer(extra), c);
            QVERIFY2(ok, message.c_str());
            auto *w = qobject_cast<Pairplot *>(c.win.data());
            // A corner grid has null entries for the cells it leaves out. Skipping them while
            // keeping the row order makes cells[i] match the i-th cell of the fixture.
            std::vector<plot::Axes *> cells;
            for (plot::Axes *ax : w->axs)
                if (ax)
                    cells.push_back(ax);
            // The counts must agree before the loop, which uses one index for both lists.
            QCOMPARE(cells.size(), g["cells"].size());
            for (size_t i = 0; i < cells.size(); ++i)
                compareCell(cells[i], g["cells"][i], g["kw"].dump() + " cell " + std::to_string(i));
        }
    }

    void savedFigureReopensWithoutAsking()
    {
        Closing c;
        const auto [ok, message] =
            drawPair(asker, answer({{"hue", "g"}, {"kind", "kde"}, {"corner", true}}), c);
        QVERIFY2(ok, message.c_str());
        auto *w = qobject_cast<Pairplot *>(c.win.data());
        // Set after drawing and not part of the dialog's answer, so the title tests that figure
        // properties travel in the file separately from the keywords.
        w->statstore()->setFigprops(ValueDict{{"suptitle", "Events"}});
        const std::string path = dir.filePath("pair.orvfig").toStdString();
        w->exportorvfig(path);

        // With the queue and the log both emptied, a question asked while the file is opened would
        // leave an entry in asked, which is checked below.
        asker.drawparms.clear();
        asker.asked.clear();
        std::unique_ptr<OrvPlotter> back = reopen(path);
        // The window passes from the unique_ptr to Closing, so that a single owner ends it.
        // Without release() the unique_ptr would delete it as well.
        Closing held{back.release()};
        auto *r = qobject_cast<Pairplot *>(held.win.data());
        QVERIFY(r);
        QVERIFY(asker.asked.empty());
        // Type-strict: 2.5 stays a float, false a bool, none none.
        QCOMPARE(r->statstore()->parm.at("initdrawparm"), w->statstore()->parm.at("initdrawparm"));
        QVERIFY(r->statstore()->parm.at("initdrawparm").dict().at("height").isFloat());
        QCOMPARE(r->statstore()->getfigprops(), w->statstore()->getfigprops());
        QCOMPARE(QString::fromStdString(r->fig->get_suptitle()), QString("Events"));
        QVERIFY(r->data->columns() == w->data->columns());
        // Equal settings do not prove an equal drawing, so the reopened figure is also compared
        // with the drawn one pixel by pixel.
        QVERIFY(sameImage(*r->fig, *w->fig));
    }

    void zoomBackAndForward()
    {
        Closing c;
        const auto [ok, message] = drawPair(asker, answer(), c);
        QVERIFY2(ok, message.c_str());
        auto *w = qobject_cast<Pairplot *>(c.win.data());
        plot::Axes *ax = w->axs[3]; // row b, column a
        const auto home = ax->get_xlim();
        // Records the view before the zoom. The history then holds two views, this one and the
        // zoomed one pushed below; Back goes to the first and Forward to the second. Without this
        // push Back would have no earlier view to return to.
        w->toolbar->push_current();
        // Takes 0.5 off each end, so the x range of column a has to be wider than 1 for the limits
        // to stay in order.
        ax->set_xlim(home.first + 0.5, home.second - 0.5);
        w->toolbar->push_current();
        w->action("Back")->trigger();
        QCOMPARE(ax->get_xlim(), home);
        w->action("Forward")->trigger();
        QCOMPARE(ax->get_xlim().first, home.first + 0.5);
        // Pressed while the zoomed view is shown, so Home has to move the limits to pass the
        // check.
        w->action("Home")->trigger();
        QCOMPARE(ax->get_xlim(), home);
    }

    // The joint figure takes x, y, hue, palette, kind and height; its joint cell as
    // seaborn's.
    void jointKindsFollowSeaborn()
    {
        for (const json &j : fixture()["joint"]) {
            const std::string kind = j["kind"].get<std::string>();
            // The joint figure is created and drawn directly, with its keywords put in drawparm
            // beforehand, so neither the figure entry nor the scripted asker takes part. The
            // unique_ptr deletes each figure at the end of its turn.
            auto w = std::make_unique<JointPlot>();
            w->closewithoutconfirm = true;
            // Pair keywords the joint figure leaves alone: aspect, corner, diag_kind.
            w->drawparm = answer({{"x_vars", "a"},
                                  {"y_vars", "b"},
                                  {"kind", kind},
                                  {"height", 6.0},
                                  {"aspect", 3.0},
                                  {"corner", true},
                                  {"diag_kind", "kde"}});
            w->_plot(PlotInput::fromBlock(sheet(), PlotInput::Kind::Sheet));
            // Three axes: the joint cell and the two marginal ones.
            QCOMPARE(w->fig->get_axes().size(), size_t(3));
            // The figure is square, 6 by 6 inches, although the answer has an aspect of 3. If the
            // aspect counted as in the pair figure, the width would differ from the height.
            QCOMPARE(w->fig->get_size_inches(), (std::pair<double, double>{6.0, 6.0}));
            QVERIFY(!w->axMargX->artists().empty());
            QVERIFY(!w->axMargY->artists().empty());
            QCOMPARE(QString::fromStdString(w->axJoint->get_xlabel()), QString("a"));
            compareCell(w->axJoint, j["joint"], kind);
        }
        auto w = std::make_unique<JointPlot>();
        w->closewithoutconfirm = true;
        // One variable is not enough for a joint figure, which needs an x and a y; it must throw,
        // not fall back to a default.
        w->drawparm = answer({{"vars", "a"}});
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 w->_plot(PlotInput::fromBlock(sheet(), PlotInput::Kind::Sheet)));
        // A vars list of two names serves as x and y, so the columns are in order here. What must
        // be refused is the hue together with hexagonal bins, and the message has to name it.
        w->drawparm = answer({{"vars", Value::list({"a", "b"})}, {"hue", "g"}, {"kind", "hex"}});
        try {
            w->_plot(PlotInput::fromBlock(sheet(), PlotInput::Kind::Sheet));
            QFAIL("hue with hex drew");
        } catch (const std::invalid_argument &e) {
            QVERIFY2(QString(e.what()).contains("hue"), e.what());
        }
    }

    // "Copy To Ai" of a large grid: each scatter above 5e4 points goes in as an image, the
    // figure is as before afterwards; a small grid stays all vectors.
    void copyToAiRastersLargeScatters()
    {
        // A fixed seed gives the same points in each run, so the counts and pictures compared
        // below are repeatable.
        std::mt19937_64 rng(3);
        std::normal_distribution<double> normal;
        std::vector<ValueList> rows;
        // One point more than kRasterMarkersFrom, the smallest size that lies above the limit.
        for (size_t i = 0; i < kRasterMarkersFrom + 1; ++i) {
            const double a = normal(rng);
            rows.push_back({Value(a), Value(a + normal(rng))});
        }
        OrvArrayPtr big = OrvArray::fromRows(rows);
        big->setNames(std::vector<std::string>{"a", "b"});
        Pairplot w;
        w.closewithoutconfirm = true;
        w.drawparm = answer({{"x_vars", "a"}, {"y_vars", "b"}});
        w._plot(PlotInput::fromBlock(big, PlotInput::Kind::Sheet));
        // The picture and the number of artists before the guard. Both are compared after it has
        // gone, as the count would reveal a leftover image that happened not to show in the
        // picture.
        const QImage before = plot::renderFigure(*w.fig, 50);
        size_t artists = 0;
        for (const auto &ax : w.fig->get_axes())
            artists += ax->artists().size();
        {
            // At a low resolution here: the copy below takes the 300 dpi.
            const MarkerRasterGuard guard(*w.fig, kRasterMarkersFrom, 30);
            // While the guard lives, points() lists the size of each scatter it replaced. The
            // scatter stays in its axes but is hidden, and one image is added in its stead.
            QCOMPARE(guard.points(), (std::vector<size_t>{kRasterMarkersFrom + 1}));
            size_t images = 0, hidden = 0;
            for (const auto &ax : w.fig->get_axes())
                for (const auto &a : ax->artists()) {
                    images += a->kind() == plot::Artist::Kind::Image;
                    hidden += a->kind() == plot::Artist::Kind::Scatter && !a->get_visible();
                }
            QCOMPARE(images, size_t(1));
            QCOMPARE(hidden, size_t(1));
        }
        size_t after = 0;
        for (const auto &ax : w.fig->get_axes())
            after += ax->artists().size();
        // The inner block has ended and with it the guard: the added image must be gone and the
        // scatter visible again.
        QCOMPARE(after, artists);
        QCOMPARE(plot::renderFigure(*w.fig, 50), before);

        // Emptied first, so that the SVG found below must come from this action. The copy may
        // arrive a little later, hence the check that retries until the closing tag is there.
        QGuiApplication::clipboard()->clear();
        w.action("actioncopytoAi")->trigger();
        QTRY_VERIFY(QGuiApplication::clipboard()->text().contains("</svg>"));
        const QString svg = QGuiApplication::clipboard()->text();
        QVERIFY(svg.contains("<image"));
        // Bounds the size of the text. With more than fifty thousand markers written one by one it
        // would grow with the number of points, whereas an image depends on its resolution.
        QVERIFY2(svg.size() < 8'000'000, qPrintable(QString::number(svg.size())));

        Closing c;
        const auto [ok, message] = drawPair(asker, answer(), c);
        QVERIFY2(ok, message.c_str());
        // Needed again, because the clipboard still holds the large figure's SVG. That text would
        // satisfy the wait at once and then fail the check that no image is in it.
        QGuiApplication::clipboard()->clear();
        c.win->action("actioncopytoAi")->trigger();
        QTRY_VERIFY(QGuiApplication::clipboard()->text().contains("</svg>"));
        QVERIFY(!QGuiApplication::clipboard()->text().contains("<image"));
        QVERIFY(QGuiApplication::clipboard()->text().contains("<svg"));
    }

    // displot with x and y: the cell's limits and ticks as seaborn's.
    void bivariateDisplotCellFollowsSeaborn()
    {
        for (const json &d : fixture()["displot"]) {
            // The full set of displot keywords, with x and y both given, which makes the plot
            // bivariate. Row and col are none, so there is a single cell, the one compared as
            // axs.front().
            ValueDict kw{{"x", "a"},           {"y", "b"},          {"hue", Value()},
                         {"row", Value()},     {"col", Value()},    {"kind", "hist"},
                         {"rug", false},       {"color", "C0"},     {"hue_norm", Value()},
                         {"palette", "tab10"}, {"log_scale", false}};
            // The fixture's keywords come last and replace the defaults, so each case needs to
            // list just what it changes.
            for (const auto &[k, v] : fixtureKeywords(d["kw"]))
                kw.set(k, v);
            auto w = std::make_unique<Displot>();
            w->closewithoutconfirm = true;
            w->drawparm = kw;
            w->_plot(PlotInput::fromBlock(sheet(), PlotInput::Kind::Sheet));
            compareCell(w->axs.front(), d["cell"], d["kw"].dump());
        }
    }

    // With ORVANE_SHOTS=<folder>, writes pair_scatter.png, pair_kde.png, pair_hist.png and
    // joint_<kind>.png, joint_hue.png and displot2d_<kind>.png for a look beside the seaborn
    // renders of tools/oracles/figure_pair_shots.py.
    void screenshotsWhenAsked()
    {
        const QString out = qEnvironmentVariable("ORVANE_SHOTS");
        if (out.isEmpty())
            QSKIP("ORVANE_SHOTS is not set");
        // The first part of each pair becomes part of the file name, and the second changes the
        // default answer. The first entry leaves out the kind, since scatter is the default.
        const std::pair<const char *, ValueDict> figures[] = {
            {"scatter", {{"hue", "g"}}},
            {"kde", {{"hue", "g"}, {"kind", "kde"}, {"corner", true}}},
            {"hist", {{"kind", "hist"}}},
        };
        for (const auto &[name, extra] : figures) {
            Closing c;
            const auto [ok, message] = drawPair(asker, answer(extra), c);
            QVERIFY2(ok, message.c_str());
            c.win->resize(900, 860);
            c.win->show();
            // Waits until the window is really on screen, then lets pending events run before the
            // redraw. The saved picture is rendered from the figure at 100 dpi, not grabbed from
            // the window.
            QVERIFY(QTest::qWaitForWindowExposed(c.win));
            QTest::qWait(200);
            c.win->canvas->redraw();
            plot::renderFigure(*c.win->fig, 100).save(out + "/pair_" + name + ".png");
        }
        {
            // The joint figure with a hue; its kind is the scatter that answer() sets by default.
            // It is never shown, as rendering needs the figure alone.
            auto w = std::make_unique<JointPlot>();
            w->closewithoutconfirm = true;
            w->drawparm = answer({{"x_vars", "a"}, {"y_vars", "b"}, {"hue", "g"}, {"height", 6.0}});
            w->_plot(PlotInput::fromBlock(sheet(), PlotInput::Kind::Sheet));
            plot::renderFigure(*w->fig, 100).save(out + "/joint_hue.png");
        }
        for (const auto &[name, extra] :
             {std::pair<const char *, ValueDict>{"hist", {{"hue", "g"}}},
              std::pair<const char *, ValueDict>{"kde", {{"kind", "kde"}, {"hue", "g"}}},
              std::pair<const char *, ValueDict>{"kdefill", {{"kind", "kde"}, {"fill", true}}}}) {
            ValueDict kw{{"x", "a"},           {"y", "b"},          {"hue", Value()},
                         {"row", Value()},     {"col", Value()},    {"kind", "hist"},
                         {"rug", false},       {"color", "C0"},     {"hue_norm", Value()},
                         {"palette", "tab10"}, {"log_scale", false}};
            // Also adds keywords missing from the defaults: "fill" appears in the last variant
            // alone.
            for (const auto &[k, v] : extra)
                kw.set(k, v);
            auto w = std::make_unique<Displot>();
            w->closewithoutconfirm = true;
            w->drawparm = kw;
            w->_plot(PlotInput::fromBlock(sheet(), PlotInput::Kind::Sheet));
            plot::renderFigure(*w->fig, 100).save(out + "/displot2d_" + name + ".png");
        }
        // The six joint kinds without a hue, which hex would refuse.
        for (const char *kind : {"scatter", "kde", "hist", "hex", "reg", "resid"}) {
            auto w = std::make_unique<JointPlot>();
            w->closewithoutconfirm = true;
            w->drawparm =
                answer({{"x_vars", "a"}, {"y_vars", "b"}, {"kind", kind}, {"height", 6.0}});
            w->_plot(PlotInput::fromBlock(sheet(), PlotInput::Kind::Sheet));
            plot::renderFigure(*w->fig, 100).save(out + "/joint_" + kind + ".png");
        }
    }
};

ORVANE_QTEST_MAIN(PairFiguresTest)
#include "pairfigures_test.moc"
