// Commands that fill or derive columns and sheets: each do / undo / redo leaves the workbook
// equal (data, labels, header) to the state before or after, a failing one is never kept and
// changes nothing, added sheets come back under their names. Normalisation, covariance and
// the least-squares columns match pandas / statsmodels (tools/oracles/sheet_commands.py and
// sheet_ops.py).
#include "sheettestsupport.h"
#include "widget/tablewidget/sheetcommands.h"

#include <QFile>
#include <QTest>
#include <QUndoStack>

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <limits>

using namespace orvane;
using namespace orvane::gui;
using frame::Column;
using frame::Frame;
using sheettest::bookOf;
using sheettest::FakeTable;
using sheettest::sameSheet;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

nlohmann::json oracle(const char *file)
{
    QFile f(qEnvironmentVariable("ORVANE_TEST_DATA") + "/sheet/" + file);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read the fixture %s", file);
    return nlohmann::json::parse(f.readAll().toStdString());
}

std::vector<double> doubles(const nlohmann::json &j)
{
    std::vector<double> v;
    for (const auto &x : j)
        v.push_back(x.is_null() ? kNaN : x.get<double>());
    return v;
}

bool near(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) ||
           std::abs(a - b) <= 1e-12 * std::max(1.0, std::abs(b));
}

bool nearColumn(const Column &c, const std::vector<double> &want)
{
    const auto got = c.toDoubles();
    if (got.size() != want.size())
        return false;
    for (size_t i = 0; i < got.size(); ++i)
        if (!near(got[i], want[i]))
            return false;
    return true;
}

Frame numbers()
{
    return Frame::fromColumns({{Value("x"), Column::float64({0, 2, 4, 6, 8, 10})},
                               {Value("n"), Column::int64({1, 2, 3, 4, 5, 6})},
                               {Value("t"), Column::object({"a", "b", "c", "d", "e", "f"})}});
}

// A command that must fail: nothing kept, workbook unchanged.
void expectRefused(FakeTable &t, QUndoCommand *c, const char *what)
{
    const OrvArrayPtr before = t.book->viewdf()->deepCopy();
    const auto names = t.book->datalist();
    QUndoStack stack;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("failed"));
    stack.push(c);
    QVERIFY2(stack.count() == 0, what);
    QVERIFY2(t.book->datalist() == names, what);
    QVERIFY2(sameSheet(*t.book->viewdf(), *before), what);
}

} // namespace

class SheetDerivedCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void inPlaceCommandsRoundTrip();
    void failuresKeepNothing();
    void normalisationMatchesPandas();
    void leastSquaresColumnsAndReport();
    void covarianceSheetAndAddedSheetNames();
    void stackAndJoinSheets();
};

void SheetDerivedCommandsTest::inPlaceCommandsRoundTrip()
{
    using Make = std::function<QUndoCommand *(SheetTable *)>;
    const std::vector<std::pair<const char *, Make>> makers{
        {"fill",
         [](SheetTable *t) {
             return new Autofillcommand(t, {"C", "A"},
                                        std::vector<Column>{Column::float64({0, 1, 2, 3, 4, 5}),
                                                            Column::float64({5, 4, 3, 2, 1, 0})});
         }},
        {"normalise",
         [](SheetTable *t) {
             return new StandNormcommand(t, {"B"}, {"Min-Max", "col"});
         }},
        {"markov",
         [](SheetTable *t) {
             return new MarkovChaincommand(t, "A", {3, 7});
         }},
        {"least squares",
         [](SheetTable *t) {
             return new SMOLScommand(t, {"B", "A"});
         }},
        {"evaluate in place", [](SheetTable *t) { return new Dataevalcommand(t, "A = B * 2"); }},
        {"evaluate a new column",
         [](SheetTable *t) { return new Dataevalcommand(t, "D = B * 2"); }},
    };
    for (const auto &[what, make] : makers) {
        FakeTable t(bookOf(numbers()));
        t.book->viewdf()->setUnits(std::vector<std::string>{"s", "pA", ""});
        t.v = 7, t.h = 3;
        const OrvArrayPtr before = t.book->viewdf()->deepCopy();
        QUndoStack stack;
        stack.push(make(&t));
        QVERIFY2(stack.count() == 1, what);
        QVERIFY2(!sameSheet(*t.book->viewdf(), *before), what);
        QVERIFY2(t.v == 7 && t.h == 3, what);
        const OrvArrayPtr after = t.book->viewdf()->deepCopy();
        for (int round = 0; round < 2; ++round) {
            stack.undo();
            QVERIFY2(sameSheet(*t.book->viewdf(), *before), what);
            stack.redo();
            QVERIFY2(sameSheet(*t.book->viewdf(), *after), what);
        }
    }

    // Row deletion keeps only the rows it removes: back in their places with the old labels,
    // categories and all.
    {
        Frame f({Column::categorical(Column::object({"a", "b", "a", "c"})),
                 Column::float64({1, kNaN, 3, 4}), Column::boolean({1, 0, 1, 0})},
                frame::Index::texts({"k", "v", "b"}),
                frame::Index(std::vector<int64_t>{10, 20, 30, 40}));
        for (int kind = 0; kind < 2; ++kind) {
            FakeTable t(bookOf(f.copy(true)));
            t.book->viewdata().setIndex(frame::Index(std::vector<int64_t>{10, 20, 30, 40}));
            const OrvArrayPtr before = t.book->viewdf()->deepCopy();
            QUndoStack stack;
            if (kind == 0)
                stack.push(new DeleteRowscommand(&t, {40, 20}));
            else
                stack.push(new Deletenanrowscommand(&t));
            QCOMPARE(t.book->viewdf()->rowcount(), size_t(kind == 0 ? 2 : 3));
            const OrvArrayPtr after = t.book->viewdf()->deepCopy();
            for (int round = 0; round < 2; ++round) {
                stack.undo();
                QVERIFY(sameSheet(*t.book->viewdf(), *before));
                stack.redo();
                QVERIFY(sameSheet(*t.book->viewdf(), *after));
            }
        }
    }

    // Split keeps no copy either: undo takes its two columns away again.
    {
        FakeTable t(bookOf(Frame::fromColumns({{Value("p"), Column::object({"a-b", "c-d"})},
                                               {Value("q"), Column::float64({1, 2})}})));
        const OrvArrayPtr before = t.book->viewdf()->deepCopy();
        QUndoStack stack;
        stack.push(new SplitColumncommand(&t, 0, "-"));
        QCOMPARE(t.book->viewdf()->names(), (std::vector<std::string>{"p", "p0", "p1", "q"}));
        const OrvArrayPtr after = t.book->viewdf()->deepCopy();
        stack.undo();
        QVERIFY(sameSheet(*t.book->viewdf(), *before));
        stack.redo();
        QVERIFY(sameSheet(*t.book->viewdf(), *after));
    }

    // The fill's columns and the Type row follow the values; undo gives the int column back.
    FakeTable t(bookOf(numbers()));
    QUndoStack stack;
    stack.push(
        new Autofillcommand(&t, {"B"}, std::vector<Column>{Column::float64({0, 1, 2, 3, 4, 5})}));
    QCOMPARE(t.book->viewdata().columnAt(1).dtypeName(), std::string("float64"));
    QCOMPARE(t.book->viewdf()->dtypes()[1], std::string("float64"));
    stack.undo();
    QCOMPARE(t.book->viewdata().columnAt(1).dtypeName(), std::string("int64"));
    QCOMPARE(t.book->viewdf()->dtypes()[1], std::string("int64"));

    // Markov: edges -1, 3, 7, 11 give 0 0 1 1 2 2 in a category column group1; the cut list
    // stays as given; a second grouping is group2.
    FakeTable m(bookOf(numbers()));
    auto *markov = new MarkovChaincommand(&m, "A", {3, 7});
    stack.clear();
    stack.push(markov);
    const OrvArray &s = *m.book->viewdf();
    QCOMPARE(s.names().back(), std::string("group1"));
    QCOMPARE(s.dtypes().back(), std::string("category"));
    QCOMPARE(markov->cutlist, (std::vector<double>{3, 7}));
    for (size_t r = 0; r < 6; ++r)
        QCOMPARE(s.data().iat(r, 3).toInt(), int64_t(r / 2));
    stack.push(new MarkovChaincommand(&m, "A", {5, 6}));
    QCOMPARE(m.book->viewdf()->names().back(), std::string("group2"));
}

void SheetDerivedCommandsTest::failuresKeepNothing()
{
    FakeTable t(bookOf(numbers()));
    const std::string report = t.book->orvlog;
    expectRefused(t, new Autofillcommand(&t, {"A"}, std::nullopt), "cancelled fill");
    expectRefused(t, new Autofillcommand(&t, {"A"}, std::vector<Column>{Column::float64({1})}),
                  "fill of the wrong length");
    expectRefused(t, new StandNormcommand(&t, {"A", "C"}, {"Z-Score", "col"}), "text column");
    expectRefused(t, new StandNormcommand(&t, {"A"}, {"Z-Score", "rows"}), "unknown reference");
    expectRefused(t, new MarkovChaincommand(&t, "C", {1, 2}), "markov of text");
    expectRefused(t, new MarkovChaincommand(&t, "A", {3, 3}), "equal edges");
    expectRefused(t, new SMOLScommand(&t, {"A", "C"}), "least squares of text");
    QCOMPARE(t.book->orvlog, report); // a failed fit writes no report
}

void SheetDerivedCommandsTest::normalisationMatchesPandas()
{
    const nlohmann::json o = oracle("sheet_commands.json");
    auto cols = [](const nlohmann::json &j) {
        std::vector<Column> v;
        for (const auto &c : j)
            v.push_back(Column::float64(doubles(c)));
        return v;
    };
    const struct {
        const char *input, *method, *ref, *want;
    } cases[] = {
        {"norm_input", "Z-Score", "col", "zscore_col"},
        {"norm_input", "Min-Max", "col", "minmax_col"},
        {"block_input", "Z-Score", "all", "zscore_all"},
        {"block_input", "Min-Max", "all", "minmax_all"},
        {"norm_input", "Sigmoid", "all", "sigmoid"},
        {"norm_input", "Sigmoid", "col", "sigmoid"},
    };
    for (const auto &c : cases) {
        const auto got = StandNormcommand::normalised(cols(o[c.input]), c.method, c.ref);
        for (size_t i = 0; i < got.size(); ++i)
            QVERIFY2(nearColumn(got[i], doubles(o[c.want][i])), c.want);
    }
    // Over the block one NaN makes every cell NaN; a constant column gives NaN (0/0); a
    // single row has no sample deviation.
    const auto withNaN = StandNormcommand::normalised(cols(o["norm_input"]), "Min-Max", "all");
    QVERIFY(nearColumn(withNaN[1], std::vector<double>(5, kNaN)));
    const auto flat = StandNormcommand::normalised({Column::int64({5, 5})}, "Min-Max", "col");
    QVERIFY(nearColumn(flat[0], {kNaN, kNaN}));
    QCOMPARE(flat[0].dtypeName(), std::string("float64"));
    QVERIFY(nearColumn(StandNormcommand::normalised({Column::float64({4})}, "Z-Score", "col")[0],
                       {kNaN}));
}

void SheetDerivedCommandsTest::leastSquaresColumnsAndReport()
{
    const nlohmann::json ops = oracle("sheet_ops.json")["ols"];
    const nlohmann::json sum = oracle("sheet_commands.json")["ols_summary"];
    FakeTable t(bookOf(Frame::fromColumns({{Value("x"), Column::float64(doubles(ops["x"]))},
                                           {Value("y"), Column::float64(doubles(ops["y"]))}})));
    t.book->orvlog = "## report\n";
    QUndoStack stack;
    stack.push(new SMOLScommand(&t, {"A", "B"}));
    QCOMPARE(stack.undoText(), QString("OLS fit"));
    const OrvArray &s = *t.book->viewdf();
    QCOMPARE(s.names(), (std::vector<std::string>{"x", "y", "olsfit_B", "fitlower", "fitupper"}));
    QVERIFY(nearColumn(s.data().columnAt(2), doubles(ops["fitted"])));
    QVERIFY(nearColumn(s.data().columnAt(3), doubles(ops["lower"])));
    QVERIFY(nearColumn(s.data().columnAt(4), doubles(ops["upper"])));
    const std::string once = t.book->orvlog;
    for (const auto &fragment : sum["html_has"])
        QVERIFY2(once.find(fragment.get<std::string>()) != std::string::npos,
                 fragment.get<std::string>().c_str());
    // Undo keeps the report; redo appends the summary again; a second fit is olsfit_B2.
    stack.undo();
    QCOMPARE(t.book->viewdf()->colcount(), size_t(2));
    QCOMPARE(t.book->orvlog, once);
    stack.redo();
    auto count = [](const std::string &text, const std::string &what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    QCOMPARE(count(t.book->orvlog, "Adj. R-squared"), 2 * count(once, "Adj. R-squared"));
    stack.push(new SMOLScommand(&t, {"A", "B"}));
    QCOMPARE(t.book->viewdf()->names()[5], std::string("olsfit_B2"));
}

void SheetDerivedCommandsTest::covarianceSheetAndAddedSheetNames()
{
    const nlohmann::json o = oracle("sheet_ops.json");
    std::vector<std::pair<Value, Column>> in;
    for (size_t c = 0; c < o["cov_input"]["columns"].size(); ++c)
        in.push_back({Value(o["cov_input"]["columns"][c].get<std::string>()),
                      Column::float64(doubles(o["cov_input"]["data"][c]))});
    FakeTable t(bookOf(Frame::fromColumns(in)));
    const OrvArrayPtr source = t.book->viewdf()->deepCopy();
    const NamedSheetResult cov = t.book->viewdf()->getitem({"A", "B", "C"})->covariance();
    QVERIFY(cov.ok);
    QUndoStack stack;
    auto *c = new Covcommand(&t, cov.sheet, "Data_cov");
    c->setText("Covariance");
    stack.push(c);
    QCOMPARE(t.book->datalist(), (std::vector<std::string>{"Sheet1", "Data_cov"}));
    const OrvArray &m = *t.book->at("Data_cov");
    for (size_t r = 0; r < 3; ++r)
        for (size_t k = 0; k < 3; ++k)
            QVERIFY(near(m.data().iat(r, k + 1).toDouble(), o["cov"][r][k].get<double>()));
    stack.undo();
    QCOMPARE(t.book->datalist(), std::vector<std::string>{"Sheet1"});
    stack.redo();
    QCOMPARE(t.book->at("Data_cov"), cov.sheet); // the same sheet object each time
    QVERIFY(sameSheet(*t.book->at("Sheet1"), *source));

    // Empty sheets: Sheet2, Sheet3; both undone and redone come back under those names.
    FakeTable e(bookOf(numbers(), "Sheet1"));
    stack.clear();
    stack.push(new AddEmptysheetcommand(&e));
    stack.push(new AddEmptysheetcommand(&e, std::nullopt, 3, 10));
    QCOMPARE(e.book->datalist(), (std::vector<std::string>{"Sheet1", "Sheet2", "Sheet3"}));
    QCOMPARE(e.book->at("Sheet3")->shape(), std::make_pair(size_t(10), size_t(3)));
    stack.undo();
    stack.undo();
    stack.redo();
    stack.redo();
    QCOMPARE(e.book->datalist(), (std::vector<std::string>{"Sheet1", "Sheet2", "Sheet3"}));

    // Data from the console: header from the data; a dropped sheet under a taken or illegal
    // name gets the next counter name and stays the object handed in.
    stack.push(new AddDataSheet(&e, numbers()));
    const std::string added = e.book->datalist().back();
    QCOMPARE(e.book->at(added)->names(), (std::vector<std::string>{"x", "n", "t"}));
    stack.undo();
    QVERIFY(!e.book->contains(added));
    stack.redo();
    QCOMPARE(e.book->datalist().back(), added);
    const OrvArrayPtr dropped = source->deepCopy();
    stack.push(new Addsheetwithallinfocommand(&e, std::string("Sheet1"), dropped));
    QVERIFY(e.book->datalist().back() != "Sheet1");
    QCOMPARE(e.book->at(e.book->datalist().back()), dropped);
    stack.push(new Addnewsheetfromclustercommand(&e, std::string("a b"), source->deepCopy()));
    QCOMPARE(stack.undoText(), QString("add cluster sheet"));
    QVERIFY(e.book->datalist().back().rfind("Sheet", 0) == 0);
}

void SheetDerivedCommandsTest::stackAndJoinSheets()
{
    FakeTable t(bookOf(Frame::fromColumns(
        {{Value("k"), Column::int64({1, 2, 3})}, {Value("v"), Column::float64({.1, .2, .3})}})));
    t.book->addsheet(std::string("Sheet2"), std::make_shared<OrvArray>(Frame::fromColumns(
                                                {{Value("k"), Column::int64({2, 3, 4})},
                                                 {Value("w"), Column::object({"b", "c", "d"})}})));
    t.book->updateViewsheet("Sheet1");
    ValueDict stackparm;
    stackparm.set("sheetlist", Value(ValueList{Value("Sheet1"), Value("Sheet2")}));
    stackparm.set("colindex", Value("Header"));
    stackparm.set("ignore_index", Value(true));
    stackparm.set("axis", Value(int64_t(0)));
    stackparm.set("join", Value("outer"));
    stackparm.set("keys", Value());
    ValueDict joinparm;
    joinparm.set("left", Value("Sheet1"));
    joinparm.set("right", Value("Sheet2"));
    joinparm.set("colindex", Value("Name"));
    joinparm.set("how", Value("inner"));
    joinparm.set("on", Value(ValueList{Value("k")}));
    joinparm.set("left_on", Value());
    joinparm.set("right_on", Value());
    for (const char *flag : {"left_index", "right_index", "sort", "indicator"})
        joinparm.set(flag, Value(false));
    joinparm.set("suffixes", Value(ValueList{Value("Sheet1"), Value("Sheet2")}));

    QUndoStack stack;
    stack.push(new Concatcommand(&t, stackparm));
    QCOMPARE(t.book->datalist().back(), std::string("concatedSheet1_Sheet2"));
    QCOMPARE(t.book->viewdf()->rowcount(), size_t(6));
    stack.push(new Mergecommand(&t, joinparm));
    QCOMPARE(t.book->datalist().back(), std::string("mergeded_Sheet1_Sheet2"));
    QCOMPARE(t.book->viewdf()->rowcount(), size_t(2));
    QCOMPARE(stack.undoText(), QString("Merge"));
    stack.undo();
    stack.undo();
    QCOMPARE(t.book->datalist(), (std::vector<std::string>{"Sheet1", "Sheet2"}));
    stack.redo();
    stack.redo();
    QCOMPARE(t.book->datalist().size(), size_t(4));

    ValueDict missing = stackparm;
    missing.set("sheetlist", Value(ValueList{Value("Sheet1"), Value("Nope")}));
    expectRefused(t, new Concatcommand(&t, missing), "stack of a missing sheet");
    ValueDict badjoin = joinparm;
    badjoin.set("on", Value(ValueList{Value("nothere")}));
    expectRefused(t, new Mergecommand(&t, badjoin), "join on a missing key");
}

QTEST_MAIN(SheetDerivedCommandsTest)
#include "sheetderivedcommands_test.moc"
