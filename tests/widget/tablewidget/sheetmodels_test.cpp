// The sheet window's models and delegates: paging of the data grid, cell texts by declared
// type, sheet-name and header-name checks, the typed editors' conversions, and which edits
// leave as signals (unchanged ones, NaN included, leave nothing).
#include "sheettestsupport.h"
#include "widget/tablewidget/frametablemodel.h"
#include "widget/tablewidget/sheetdelegates.h"

#include <QColor>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryFile>
#include <QTest>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <limits>
#include <sstream>

using namespace orvane;
using namespace orvane::gui;
using frame::Column;
using frame::Frame;
using sheettest::bookOf;

namespace {

// NaN compares unequal to itself, so the tests below look for it with std::isnan instead of
// QCOMPARE, and the tables can use it to mean "no value expected".
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Row i holds the number i, so a cell's text tells which sheet row it came from: 507.0000 can come
// from row 507 alone. With n = 0 the frame still has its column "x", but no rows.
Frame rowsFrame(size_t n)
{
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = double(i);
    return Frame::fromColumns({{Value("x"), Column::float64(v)}});
}

// Columns: float64, int64, bool, object (with None and ""), category of 3, 1, 2.
Frame typedFrame()
{
    // The category column is built from codes into the list 3, 1, 2: code 0 reads as 3, code 1 as
    // 1, code 2 as 2, and -1 is a missing cell. Row 3 is therefore the missing category the later
    // tests rely on. Column f has its NaN in row 4, column o its None in row 1 and its empty text
    // in row 2.
    return Frame::fromColumns(
        {{Value("f"), Column::float64({1.23456, 2.5, -0.00001, kInf, kNaN})},
         {Value("i"), Column::int64({7, -3, 0, 1, 2})},
         {Value("b"), Column::boolean({1, 0, 1, 0, 1})},
         {Value("o"), Column::object({"a", Value(), "", "d", "e"})},
         {Value("c"), Column::category({0, 1, 2, -1, 0}, Column::int64({3, 1, 2}))}});
}

// An invalid QVariant also turns into an empty string here, so a result of "" does not tell an
// empty cell from a role without data. Tests that care about the difference call data() and check
// isValid().
QString shown(const QAbstractItemModel &m, int r, int c, int role = Qt::DisplayRole)
{
    return m.data(m.index(r, c), role).toString();
}

} // namespace

// QTest runs each private slot as a test, in the order declared, and a slot ending in _data fills
// the table for the slot of the same name. The class has no fields: the tests build their own book
// and models, so one can be moved or run alone.
class SheetModelsTest : public QObject {
    Q_OBJECT
private slots:
    void pagesCutTheSheet_data();
    void pagesCutTheSheet();
    void secondPageMapsToSheetRows();
    void cellTextsFollowTheDeclaredType();
    void float32CellsShowTheirOwnValue();
    void logSeededOnceAndResetsSignal();
    void sheetRenamesChecked_data();
    void sheetRenamesChecked();
    void headerGridShowsNameUnitTypeAndRoles();
    void headerSetDataChecks();
    void floatTexts_data();
    void floatTexts();
    void floatCellsNeverReadZeroForANonzeroValue();
    void editorsConvertValues();
    void cellTextsReadAsNumbersAsPythonReadsThem();
    void dataEditsLeaveOnlyWhenChanged();
    void numberCellsEditInTheirOwnType();
    void commitAndCloseEditorLeavesTheEditOpen();
    void headerEditsLeaveAsTheirSignals();
    void sheetNameEditorAdmitsIdentifiers();
    void missingAndEmptyCellsPaintFilled();
    void plainFrameModelShowsTheFrame();
};

// A page holds 500 rows, and the counts sit on both sides of that limit. 501 rows need a second
// page for the one row left over, while 1000 rows fill two pages and must not open an empty third.
void SheetModelsTest::pagesCutTheSheet_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("groups");
    QTest::addColumn<int>("lastPageRows");
    QTest::newRow("empty") << 0 << 0 << 0;
    QTest::newRow("one page exactly") << 500 << 1 << 500;
    QTest::newRow("one row over") << 501 << 2 << 1;
    QTest::newRow("two full pages") << 1000 << 2 << 500;
}

void SheetModelsTest::pagesCutTheSheet()
{
    QFETCH(int, rows);
    QFETCH(int, groups);
    QFETCH(int, lastPageRows);
    auto book = bookOf(rowsFrame(size_t(rows)));
    Frametablemodel m(book.get());
    // The page count is the row count divided by 500, rounded up: 0 gives 0, 500 gives 1, 501
    // gives 2.
    QCOMPARE(m.groups(), groups);
    // A new model stands on page 0, so it shows the whole sheet or its first 500 rows, whichever
    // is less.
    QCOMPARE(m.rowCount(), std::min(rows, 500));
    if (groups > 0) {
        // currentgroup counts from 0, so the last page is groups - 1. The empty sheet has no last
        // page and skips this block.
        m.currentgroup = groups - 1;
        m.reset();
        QCOMPARE(m.rowCount(), lastPageRows);
        // The mask is cut to the same page as the cells; a mask of another length would no longer
        // line up with the rows shown.
        QCOMPARE(int(m.maskview().rowCount()), lastPageRows);
    }
    // Past the last page of a long sheet nothing is shown rather than a wrong page.
    if (rows > 500) {
        // Here the page changes without a reset(), so rowCount() has to work from currentgroup at
        // the time of the call. With 501 rows, page 2 would start at row 1000, past the end, and
        // fetchindex() reports that with false.
        m.currentgroup = groups;
        QCOMPARE(m.rowCount(), 0);
        QVERIFY(!m.fetchindex());
    }
}

void SheetModelsTest::secondPageMapsToSheetRows()
{
    // 1500 rows make three pages, and page 1 covers sheet rows 500 to 999.
    auto book = bookOf(rowsFrame(1500));
    Frametablemodel m(book.get());
    m.currentgroup = 1;
    // The vertical header counts in sheet rows, not page rows: 1 * 500 + 0 for the first line and
    // 1 * 500 + 499 for the last.
    QCOMPARE(m.headerData(0, Qt::Vertical, Qt::DisplayRole).toLongLong(), 500LL);
    QCOMPARE(m.headerData(499, Qt::Vertical, Qt::DisplayRole).toLongLong(), 999LL);
    // The page offset goes on the row alone: 500 + 7 = 507. Column 3 comes back unchanged although
    // this sheet has one column, so the result does not prove that the cell exists.
    QCOMPARE(m.realindex(7, 3), std::make_pair(int64_t(507), int64_t(3)));
    QCOMPARE(shown(m, 7, 0), QString("507.0000"));
    QCOMPARE(m.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QString("A"));
    QCOMPARE(m.rowindex().size(), size_t(500));
}

void SheetModelsTest::cellTextsFollowTheDeclaredType()
{
    auto book = bookOf(typedFrame());
    Frametablemodel m(book.get());
    QCOMPARE(m.columnCount(), 5);
    // Fixed four decimals suit 1.23456 and 2.5, but would turn -0.00001 into -0.0000, so that cell
    // switches to the exponent form. NaN shows as "Nan", with a capital, while infinity stays
    // "inf".
    const QStringList floats{"1.2346", "2.5000", "-1.0000e-05", "inf", "Nan"};
    for (int r = 0; r < 5; ++r)
        QCOMPARE(shown(m, r, 0), floats[r]);
    // The integer cell answers the edit role with a LongLong, not a text, and the type is checked
    // as well as the value because toLongLong() would also convert a text "7".
    const QVariant seven = m.data(m.index(0, 1), Qt::EditRole);
    QCOMPARE(seven.typeId(), QMetaType::LongLong);
    QCOMPARE(seven.toLongLong(), 7LL);
    QCOMPARE(m.data(m.index(0, 1), Qt::ToolTipRole).toLongLong(), 7LL);
    QCOMPARE(shown(m, 0, 2), QString("True"));
    // None and the empty string must stay apart: the first shows "Nan" like any missing cell here,
    // the second shows nothing.
    QCOMPARE(shown(m, 1, 3), QString("Nan"));
    QCOMPARE(shown(m, 2, 3), QString(""));
    // Code 0 leads to the first category, 3, so the cell shows the category's value and not its
    // code. Row 3 has code -1 and shows as missing.
    QCOMPARE(shown(m, 0, 4), QString("3"));
    QCOMPARE(shown(m, 3, 4), QString("Nan"));
    // An invalid QVariant leaves the view to its own defaults for alignment, font and background,
    // which is what an ordinary cell should get.
    for (int role : {int(Qt::DecorationRole), int(Qt::TextAlignmentRole), int(Qt::FontRole),
                     int(Qt::BackgroundRole)})
        QVERIFY(!m.data(m.index(0, 0), role).isValid());
    QVERIFY(!m.data(QModelIndex()).isValid());
    // The flags do not depend on the index, so even an invalid one is reported as editable.
    QCOMPARE(m.flags(QModelIndex()), m.flags(m.index(0, 0)));
    QVERIFY(m.flags(QModelIndex()) & Qt::ItemIsEditable);
    // The editable flag lets a view open an editor, but the model itself refuses the write. Edits
    // leave through the delegate's signal instead, and the cell keeps its old text until the book
    // changes.
    QVERIFY(!m.setData(m.index(0, 0), 5.0, Qt::EditRole));
    QCOMPARE(shown(m, 0, 0), QString("1.2346"));
}

void SheetModelsTest::float32CellsShowTheirOwnValue()
{
    // Texts as numpy prints a float32, never its widened double.
    const std::vector<std::pair<float, QString>> cases{{5e-10f, "5e-10"},
                                                       {0.1f, "0.1"},
                                                       {16777216.0f, "16777216.0"},
                                                       {3.4028235e38f, "3.4028235e+38"},
                                                       {-2.5f, "-2.5"},
                                                       {1e-5f, "1e-05"},
                                                       {123456.79f, "123456.79"}};
    std::vector<float> values;
    for (const auto &c : cases)
        values.push_back(c.first);
    auto book = bookOf(Frame::fromColumns({{Value("a"), Column::float32(values)}}));
    Frametablemodel m(book.get());
    for (size_t r = 0; r < cases.size(); ++r) {
        // The three roles give the same text for float32; the four-decimal form used for float64
        // does not apply, or 0.1 would read 0.1000.
        for (int role : {int(Qt::DisplayRole), int(Qt::EditRole), int(Qt::ToolTipRole)})
            QCOMPARE(shown(m, int(r), 0, role), cases[r].second);
        // The delegate has to reach the same text from the bare cell value, so it is told by the
        // last argument whether the page's column is float32.
        const Value v = m.pageCell(int(r), 0);
        QCOMPARE(EditDelegate::cellText(v, false, "float32", m.pageColumnFloat32(0)),
                 cases[r].second);
    }
    // A float64 column keeps the double's own text under a non-float64 declared type.
    auto wide = bookOf(Frame::fromColumns({{Value("a"), Column::float64({double(5e-10f)})}}));
    Frametablemodel w(wide.get());
    QVERIFY(!w.pageColumnFloat32(0));
    // This double equals the first float32 case above. Only the storage type of the column
    // separates "5e-10" from the seventeen-odd digits wanted here.
    QCOMPARE(EditDelegate::cellText(w.pageCell(0, 0), false, "object"),
             QString("4.999999858590343e-10"));
}

void SheetModelsTest::logSeededOnceAndResetsSignal()
{
    auto book = bookOf(rowsFrame(3));
    Frametablemodel m(book.get());
    QCOMPARE(book->orvlog, std::string("## <center>Analysis report</center>\n"));
    // Building a model fills in the report heading, but a second model over the same book must
    // leave a log that already has text alone, or opening another window would wipe the user's
    // notes.
    book->orvlog = "kept";
    Frametablemodel again(book.get());
    QCOMPARE(book->orvlog, std::string("kept"));

    QList<QPair<QString, bool>> seen;
    // The flag is true between modelAboutToBeReset and modelReset. It lets the next listener prove
    // that viewdatachanged is sent inside that span, while views still treat the model as
    // changing.
    bool insideReset = false;
    connect(&m, &QAbstractItemModel::modelAboutToBeReset, this, [&] { insideReset = true; });
    connect(&m, &QAbstractItemModel::modelReset, this, [&] { insideReset = false; });
    // QVERIFY returns from this lambda alone, not from the test. The failure is still recorded,
    // and the entry missing from `seen` makes the comparison below fail too.
    connect(&m, &Frametablemodel::viewdatachanged, this, [&](const QString &s, bool full) {
        QVERIFY(insideReset);
        seen.append({s, full});
    });
    m.reset();
    m.resetview();
    // reset() reports true and resetview() false, one signal each, so a listener can tell a full
    // change from a change of view.
    QCOMPARE(seen, (QList<QPair<QString, bool>>{{"Sheet1", true}, {"Sheet1", false}}));
}

void SheetModelsTest::sheetRenamesChecked_data()
{
    // The name is a QVariant so that a row can pass no value at all, which a QString column could
    // not tell from an empty text.
    QTest::addColumn<QVariant>("name");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("warning");
    const QString exists = "New Sheet Name is Exist!";
    const QString form = "(None, empty, preffix with number) string is not supporting!";
    // A sheet's own present name counts as taken, so committing an editor without typing is
    // refused like a clash. The comparison respects case: "sheet1" passes beside "Sheet1".
    QTest::newRow("unchanged") << QVariant("Sheet1") << false << exists;
    QTest::newRow("other sheet's") << QVariant("Sheet2") << false << exists;
    QTest::newRow("empty") << QVariant("") << false << form;
    QTest::newRow("absent") << QVariant() << false << form;
    QTest::newRow("leading digit") << QVariant("1abc") << false << form;
    QTest::newRow("case differs") << QVariant("sheet1") << true << QString();
    QTest::newRow("new") << QVariant("newsheet") << true << QString();
}

void SheetModelsTest::sheetRenamesChecked()
{
    QFETCH(QVariant, name);
    QFETCH(bool, accepted);
    QFETCH(QString, warning);
    auto book = bookOf(rowsFrame(3));
    // The second sheet gives the "other sheet's" row something to clash with. The first one is
    // named Sheet1 by default.
    book->addsheet(std::string("Sheet2"), std::make_shared<OrvArray>(rowsFrame(2)));
    ListModel m(book.get());
    QCOMPARE(m.rowCount(), 2);
    QCOMPARE(shown(m, 1, 0), QString("Sheet2"));
    QCOMPARE(shown(m, 1, 0, Qt::ToolTipRole), QString("Sheet2"));
    QVERIFY(!m.data(m.index(1), Qt::EditRole).isValid());
    QSignalSpy spy(&m, &ListModel::editsignal);
    // The expected warning has to be announced before the call that prints it. QTest also fails
    // the test if the warning does not come, so this checks the text as well as hiding it.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, warning.toUtf8().constData());
    // The role is not looked at: display commits run the same checks.
    QCOMPARE(m.setData(m.index(0), name, Qt::DisplayRole), accepted);
    QCOMPARE(spy.count(), accepted ? 1 : 0);
    // The signal carries the old name first and the new one second.
    if (accepted) {
        QCOMPARE(spy[0][0].toString(), QString("Sheet1"));
        QCOMPARE(spy[0][1].toString(), name.toString());
    }
    // Even an accepted rename is just a request: the model sends the signal and leaves the book
    // alone. No listener renames anything here, so the old name still shows.
    QCOMPARE(shown(m, 0, 0), QString("Sheet1"));
}

void SheetModelsTest::headerGridShowsNameUnitTypeAndRoles()
{
    Frame f = Frame::fromColumns({{Value("Current"), Column::float64({1})},
                                  {Value("t"), Column::float64({1})},
                                  {Value("z"), Column::int64({1})}});
    auto book = bookOf(std::move(f));
    // Roles and units are lists with one entry per column, in column order. The role "None" means
    // no role, and column B accordingly shows its letter without brackets.
    book->viewdf()->setXylabel(std::vector<std::string>{"X", "None", "Y"});
    book->viewdf()->setUnits(std::vector<std::string>{"pA", "s", ""});
    HeadeTBModel m(book.get());
    QCOMPARE(m.rowCount(), 4);
    QCOMPARE(m.columnCount(), 3);
    QStringList titles;
    for (int c = 0; c < 3; ++c)
        titles << m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    QCOMPARE(titles, QStringList({"A [X]", "B", "C [Y]"}));
    for (int r = 0; r < 4; ++r)
        QCOMPARE(m.headerData(r, Qt::Vertical, Qt::DisplayRole).toString(), m.rowindex[r]);
    // The four rows of the grid are name, unit, type and an entry that starts empty, whose edits
    // leave as a formula. The delegate test further down addresses the same rows by number, so a
    // changed order would break both.
    QCOMPARE(shown(m, 0, 0), QString("Current"));
    QCOMPARE(shown(m, 1, 0), QString("pA"));
    QCOMPARE(shown(m, 2, 0), QString("float64"));
    QCOMPARE(shown(m, 3, 0), QString(""));
    QCOMPARE(shown(m, 2, 2, Qt::EditRole), QString("int64"));
    // The last row has a background of its own, so the place for formulas stands out from the unit
    // row, which has another colour.
    QCOMPARE(m.data(m.index(3, 1), Qt::BackgroundRole).value<QColor>(), QColor("#caa0ff"));
    QCOMPARE(m.data(m.index(1, 1), Qt::BackgroundRole).value<QColor>(), QColor("#D2B48C"));
    QCOMPARE(m.data(m.index(2, 2), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QCOMPARE(m.supportedDropActions(), Qt::MoveAction | Qt::CopyAction);

    // 27 columns are the fewest that need a two-letter title: index 25 is Z and index 26 carries
    // over to AA.
    std::vector<std::pair<Value, Column>> wide;
    for (int i = 0; i < 27; ++i)
        wide.emplace_back(Value("c" + std::to_string(i)), Column::float64({0}));
    auto book27 = bookOf(Frame::fromColumns(wide));
    HeadeTBModel m27(book27.get());
    QCOMPARE(m27.columnCount(), 27);
    QCOMPARE(m27.headerData(25, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Z"));
    QCOMPARE(m27.headerData(26, Qt::Horizontal, Qt::DisplayRole).toString(), QString("AA"));
}

void SheetModelsTest::headerSetDataChecks()
{
    auto book = bookOf(Frame::fromColumns(
        {{Value("a"), Column::float64({1})}, {Value("b"), Column::float64({1})}}));
    HeadeTBModel m(book.get());
    QSignalSpy spy(&m, &HeadeTBModel::datachanged);
    QTest::ignoreMessage(QtWarningMsg,
                         "',' or '+' is Internally reserved symbols of Unit and name!");
    // A unit with a reserved symbol is refused with a warning, and no signal leaves; the count
    // after these calls covers that.
    QVERIFY(!m.setData(m.index(1, 0), "p+A", Qt::EditRole));
    // No units were set, so the empty text is what the cell holds already. The call succeeds, yet
    // sends nothing.
    QVERIFY(m.setData(m.index(1, 0), "", Qt::EditRole)); // unchanged unit
    QTest::ignoreMessage(QtWarningMsg, "This name is already existed");
    QVERIFY(!m.setData(m.index(0, 0), "b", Qt::EditRole));
    // The role matters here, unlike in ListModel: the same name is refused as a display commit and
    // accepted two lines on as an edit.
    QVERIFY(!m.setData(m.index(0, 0), "new", Qt::DisplayRole));
    QCOMPARE(spy.count(), 0);
    QVERIFY(m.setData(m.index(0, 0), "new", Qt::EditRole));
    QCOMPARE(spy.count(), 1);
    // The signal's single argument is a list of row, column and new value.
    QCOMPARE(spy[0][0].toList(), (QVariantList{0, 0, "new"}));
    // Nobody changed the workbook: the old name shows again.
    QCOMPARE(shown(m, 0, 0), QString("a"));
    // A listener's error is caught and its text written to the standard output.
    QObject::connect(&m, &HeadeTBModel::datachanged, &m,
                     [](const QVariantList &) { throw std::runtime_error("listener failed"); });
    // setData reports the error through std::cout, so swapping its stream buffer is enough to
    // catch the text.
    std::ostringstream out;
    std::streambuf *const was = std::cout.rdbuf(out.rdbuf());
    const bool ok = m.setData(m.index(1, 0), "nA", Qt::EditRole);
    // The buffer goes back before the checks, because a failing QVERIFY returns at once and would
    // leave std::cout pointing at a destroyed stream.
    std::cout.rdbuf(was);
    QVERIFY(!ok);
    QCOMPARE(QString::fromStdString(out.str()), QString("listener failed\n"));
}

void SheetModelsTest::floatTexts_data()
{
    // Completeness and value are separate columns because they can differ: "5." is still
    // unfinished for the validator but already reads as 5.0.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<double>("value"); // NaN here: getvalue fails (or is NaN for "nan")
    QTest::newRow("exponent") << "6.02e23" << true << 6.02e23;
    QTest::newRow("minus inf") << "-inf" << true << -kInf;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    QTest::newRow("trailing point") << "5." << false << 5.0;
    QTest::newRow("empty") << "" << false << kNaN;
    QTest::newRow("lone sign") << "-" << false << kNaN;
    QTest::newRow("lone point") << "." << false << kNaN;
    QTest::newRow("open exponent") << "1e" << false << kNaN;
    QTest::newRow("word start") << "in" << false << kNaN;
}

void SheetModelsTest::floatTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, complete);
    QFETCH(double, value);
    FloatEditer e;
    QString t = text;
    int pos = 0;
    // An unfinished text may come back as Intermediate, which lets the user go on typing, so the
    // test asks just whether it is Acceptable.
    QCOMPARE(e.validator()->validate(t, pos) == QValidator::Acceptable, complete);
    // setText() does not run the validator, which is how texts such as "1e" can reach getvalue()
    // at all.
    e.setText(text);
    const auto got = e.getvalue();
    if (std::isnan(value))
        QVERIFY(!got);
    else
        QCOMPARE(got->toDouble(), value);
}

// Four decimals, but pandas' scientific form where they would read 0.0000 for a nonzero value
// (a column of amperes) or for 1e16 and more (tools/oracles/sheet_cell_text.py); the editor
// opens on the full value.
void SheetModelsTest::floatCellsNeverReadZeroForANonzeroValue()
{
    // ORVANE_TEST_DATA must name the folder of test data. When it is unset the path starts at the
    // root and the open fails, so the test stops here.
    QFile f(qEnvironmentVariable("ORVANE_TEST_DATA") + "/sheet/cell_texts.json");
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QJsonArray cases = QJsonDocument::fromJson(f.readAll()).array();
    // Broken JSON would give an empty array, and the loop would then pass without checking
    // anything.
    QVERIFY(cases.size() > 10);
    for (const auto &c : cases) {
        // Each case is a pair: the number as text and the cell text wanted for it. JSON has no way
        // to write NaN or infinity as numbers, hence the texts and the three special names.
        const QString repr = c.toArray().at(0).toString();
        const double v = repr == "nan"    ? kNaN
                         : repr == "inf"  ? kInf
                         : repr == "-inf" ? -kInf
                                          : repr.toDouble();
        QCOMPARE(EditDelegate::cellText(Value(v), false, "float64"), c.toArray().at(1).toString());
    }
    FloatEditer e;
    e.setvalue(Value(0.5e-9));
    QCOMPARE(e.text(), QString("5e-10"));
    QCOMPARE(e.getvalue()->toDouble(), 0.5e-9);
}

// What a pasted or typed cell reads as: Python's float() and int() within the forms taken
// (no underscores, no digits of other scripts), also for cells longer than a number is.
void SheetModelsTest::cellTextsReadAsNumbersAsPythonReadsThem()
{
    const double inf = std::numeric_limits<double>::infinity();
    // longOne has 70 characters and reads as 1e69. zeroLed has 41 characters but the value 5, so
    // neither length nor digit count may decide by itself that a number is out of range.
    const QString longOne = "1" + QString(69, '0'), zeroLed = QString(40, '0') + "5";
    const std::vector<std::pair<QString, std::optional<double>>> floats{
        {"1.", 1.0},
        {".5", 0.5},
        {" 2.5 ", 2.5},
        // 15 significant digits read by division, 16 the long way: both as the compiler rounds.
        {"0.1", 0.1},
        {"-123456789.012345", -123456789.012345},
        {"0.000000000000001", 0.000000000000001},
        {"1234567.890123456", 1234567.890123456},
        {"9007199254740993", 9007199254740993.0},
        {"1E5", 1e5},
        {"-inf", -inf},
        {"INFINITY", inf},
        {"+Inf", inf},
        {"1e400", inf},
        {longOne, 1e69},
        {zeroLed, 5.0},
        {".", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"e5", std::nullopt},
        {"+-1", std::nullopt},
        {"1.5.2", std::nullopt},
        {"0x10", std::nullopt},
        {"1_0", std::nullopt},
        {"nan(1)", std::nullopt},
        {"infinit", std::nullopt},
        {QString::fromUtf8("\u0661"), std::nullopt},
        {QString::fromUtf8("\uff11"), std::nullopt},
        {"", std::nullopt}};
    // An empty optional means the text must be refused; an overflowing one such as "1e400" is not
    // refused but reads as infinity.
    for (const auto &[text, want] : floats) {
        const auto got = parseFloatText(text);
        QVERIFY2(got.has_value() == want.has_value(), qPrintable(text));
        // The comparison is exact, with no tolerance. "9007199254740993" is 2^53 + 1, which no
        // double can hold, so the reader and the literal must both round it to 9007199254740992.
        if (want)
            QVERIFY2(*got == *want, qPrintable(text));
    }
    // NaN cannot go in the table above, as it would fail its own comparison.
    QVERIFY(std::isnan(*parseFloatText("nAn")));
    // -0 equals 0, so the sign bit has to be looked at directly. "-1e-400" is too small for a
    // double and becomes zero, but must keep its minus.
    QVERIFY(std::signbit(*parseFloatText("-0")) && std::signbit(*parseFloatText("-1e-400")));
    // The integer reader takes surrounding spaces and leading zeros, but no decimal point, even
    // where the value is whole as in "1.0". A 41-digit number is refused instead of being cut to
    // fit.
    const std::vector<std::pair<QString, std::optional<int64_t>>> ints{
        {zeroLed, 5},
        {" -3 ", -3},
        {"1" + QString(40, '0'), std::nullopt},
        {"1.0", std::nullopt},
        {QString::fromUtf8("\u0661"), std::nullopt},
        {"", std::nullopt}};
    for (const auto &[text, want] : ints) {
        const auto got = parseIntText(text);
        QVERIFY2(got.has_value() == want.has_value(), qPrintable(text));
        if (want)
            QCOMPARE(*got, *want);
    }
    // A paste reads each cell once, both ways at a time: as the two readers read it, also
    // where the plain digits it reads in one pass end.
    QStringList texts{"+5",
                      "-0",
                      "5.",
                      "-.5",
                      "007",
                      "123456789012345678",
                      "1234567890123456789",
                      "0.123456789012345",
                      "0.1234567890123456",
                      "-9223372036854775808",
                      "1e3",
                      " 7 ",
                      "1.2.3",
                      "+",
                      "-"};
    for (const auto &[text, want] : floats)
        texts << text;
    for (const QString &text : texts) {
        const auto got = parseNumberView(text);
        const auto real = parseFloatText(text);
        const auto whole = parseIntText(text);
        // The combined reader accepts a text exactly when the float reader does, and marks it as
        // an integer exactly when the integer reader does. For forty zeros and a 5 it gives whole
        // = 5 and real = 5.0 together.
        QVERIFY2(got.has_value() == real.has_value(), qPrintable(text));
        // A refused text has no value in `real` either, so the checks below must not look into it.
        if (!got)
            continue;
        QVERIFY2(got->isInt == whole.has_value(), qPrintable(text));
        if (whole)
            QVERIFY2(got->whole == *whole, qPrintable(text));
        // NaN is handled first since it equals nothing, and the sign bit is compared as well
        // because "-0" and "0" would pass as equal.
        QVERIFY2(std::isnan(*real)
                     ? std::isnan(got->real)
                     : got->real == *real && std::signbit(got->real) == std::signbit(*real),
                 qPrintable(text));
    }
}

void SheetModelsTest::editorsConvertValues()
{
    FloatEditer f;
    // The editor shows the shortest text that reads back as the same double, with ".0" on whole
    // numbers, so opening a cell loses no digits. From 1e16 up, and for small values such as
    // 0.00001, it uses an exponent.
    const std::vector<std::pair<double, QString>> floatShown{
        {0.1, "0.1"}, {5.0, "5.0"}, {1e16, "1e+16"}, {0.00001, "1e-05"}};
    for (const auto &[v, s] : floatShown) {
        f.setvalue(Value(v));
        QCOMPARE(f.text(), s);
    }
    f.setvalue(Value("nan"));
    QVERIFY(std::isnan(f.getvalue()->toDouble()));
    QTest::keyClicks(&f, "6.02E");
    QVERIFY(!f.text().contains('E')); // the capital E is refused

    IntEditer i;
    i.setvalue(Value(42));
    QCOMPARE(i.text(), QString("42"));
    // Any int64 can be typed; past it parseIntText refuses what the editor lets through.
    QString big = "12345678901234567890", max = "9223372036854775807";
    int pos = 0;
    // The largest int64 has 19 digits and is accepted; the 20-digit text is not.
    QCOMPARE(i.validator()->validate(max, pos), QValidator::Acceptable);
    QVERIFY(i.validator()->validate(big, pos) != QValidator::Acceptable);
    i.setText("+007");
    QCOMPARE(i.getvalue()->toInt(), 7);
    i.setText("");
    QVERIFY(!i.getvalue());
    // A cell of an int64 column reads back whole at both ends of the type, and not past them.
    const std::vector<std::pair<QString, std::optional<int64_t>>> ends{
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"+9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775809", std::nullopt},
        {"9223372036854775808", std::nullopt},
        {"-17", -17},
        {"+-5", std::nullopt},
        {"--5", std::nullopt},
        {"-", std::nullopt},
    };
    // The lower end has one more in magnitude than the upper, so reading the digits as a positive
    // int64 and then negating them would fail for -9223372036854775808. Its neighbour one further
    // down must give no value instead of wrapping round.
    for (const auto &[text, want] : ends) {
        i.setText(text);
        const auto got = i.getvalue();
        QVERIFY2(got.has_value() == want.has_value(), qPrintable(text));
        if (want)
            QCOMPARE(got->toInt(), *want);
    }
    i.setvalue(Value(std::numeric_limits<int64_t>::min()));
    QCOMPARE(i.getvalue()->toInt(), std::numeric_limits<int64_t>::min());

    BoolEditer b;
    QCOMPARE(b.currentText(), QString("False"));
    b.setvalue(Value(true));
    QCOMPARE(b.currentText(), QString("True"));
    // A value that is not a bool throws and leaves the earlier choice standing, so a failed call
    // does not quietly turn the cell to False.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, b.setvalue(Value("nan")));
    QCOMPARE(b.currentText(), QString("True"));
    b.setCurrentIndex(0);
    QCOMPARE(*b.getvalue(), Value(false));

    ObjectEditer o;
    // Spaces belong to the text in an object cell and are kept, whereas the number readers skip
    // them around a number. An integer is no text and throws.
    o.setvalue(Value("  padded  "));
    QCOMPARE(*o.getvalue(), Value("  padded  "));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, o.setvalue(Value(3)));

    // The box lists the categories in the order given, not sorted, so an index in the box is also
    // an index into the list.
    CategoryEditer c({Value(3), Value(1), Value(2)});
    QCOMPARE(c.count(), 3);
    QCOMPARE(c.itemText(0), QString("3"));
    c.setCurrentIndex(1);
    QCOMPARE(*c.getvalue(), Value(1)); // the category itself, not its text
    c.setvalue(Value(2));
    QCOMPARE(c.currentIndex(), 2);
    CategoryEditer ab({Value("a"), Value("b")});
    // A value outside the categories throws and leaves the first entry selected.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ab.setvalue(Value("c")));
    QCOMPARE(ab.currentText(), QString("a"));
    CategoryEditer floats({Value(1.0), Value(2.5)});
    QCOMPARE(floats.itemText(0), QString("1.0"));
    // Without categories there is nothing to select, and getvalue() has to say so with an empty
    // optional.
    CategoryEditer none(ValueList{});
    QVERIFY(!none.getvalue());
}

void SheetModelsTest::commitAndCloseEditorLeavesTheEditOpen()
{
    auto book = bookOf(Frame::fromColumns({{Value("a"), Column::float64({0.25})}}));
    Frametablemodel m(book.get());
    EditDelegate d;
    int emitted = 0;
    connect(&d, &EditDelegate::editeredSignal, this, [&] { ++emitted; });
    connect(&d, &QAbstractItemDelegate::commitData, this, [&] { ++emitted; });
    connect(&d, &QAbstractItemDelegate::closeEditor, this, [&] { ++emitted; });
    QWidget parent;
    const QModelIndex idx = m.index(0, 0);
    // The editor has a parent widget as well as this pointer. It is declared later and so
    // destroyed first, and a deleted child takes itself off its parent, so it is not freed twice.
    std::unique_ptr<QWidget> editor(d.createEditor(&parent, {}, idx));
    d.setEditorData(editor.get(), idx);
    qobject_cast<QLineEdit *>(editor.get())->setText("2");
    // The typed "2" stays pending: no commit or close signal goes out, the delegate still holds
    // 0.25 as the old value, and the model's cell is unchanged.
    d.commitAndCloseEditor();
    QCOMPARE(emitted, 0);
    QCOMPARE(d.oldvalue, Value(0.25));
    QCOMPARE(m.data(idx).toString(), QString("0.2500"));
}

void SheetModelsTest::dataEditsLeaveOnlyWhenChanged()
{
    std::vector<double> v(1500, 0.25);
    v[1003] = kNaN;
    auto book = bookOf(Frame::fromColumns({{Value("a"), Column::float64(v)},
                                           {Value("b"), Column::float64(v)},
                                           {Value("c"), Column::float64(v)}}));
    Frametablemodel m(book.get());
    m.currentgroup = 2;
    EditDelegate d;
    std::vector<SheetEdit> sent;
    connect(&d, &EditDelegate::editeredSignal, this,
            [&](const SheetEdit &e) { sent.push_back(e); });
    QWidget parent;
    // This goes through the steps in which a view drives a delegate: create, fill, commit. The
    // delegate carries the old value from one step to the next, so filling must come before
    // committing. The result is the text the editor opened with.
    auto edit = [&](int row, int col, const QString &typed) {
        const QModelIndex idx = m.index(row, col);
        std::unique_ptr<QWidget> editor(d.createEditor(&parent, {}, idx));
        d.setEditorData(editor.get(), idx);
        auto *line = qobject_cast<QLineEdit *>(editor.get());
        const QString before = line->text();
        // A null QString means "do not touch the editor", while an empty one would be typed in and
        // clear it.
        if (!typed.isNull())
            line->setText(typed);
        d.setModelData(editor.get(), &m, idx);
        return before;
    };
    QCOMPARE(edit(0, 0, QString()), QString("0.25"));
    QCOMPARE(edit(3, 2, QString()), QString("nan"));
    QVERIFY(sent.empty()); // an untouched value and an untouched NaN are no edits
    edit(3, 2, "1.5");
    QCOMPARE(sent.size(), size_t(1));
    QCOMPARE(sent[0].row, int64_t(1003));
    QCOMPARE(sent[0].col, int64_t(2));
    QCOMPARE(sent[0].flag, std::string("data"));
    // The old value must arrive as NaN too, and isnan is the check that can confirm it.
    QVERIFY(std::isnan(sent[0].oldvalue.toDouble()));
    QCOMPARE(sent[0].newvalue, Value(1.5));
    // "1e" reads as no number, so the commit is dropped and the count stays at one.
    edit(0, 0, "1e"); // incomplete number: nothing leaves
    QCOMPARE(sent.size(), size_t(1));
    QCOMPARE(m.data(m.index(3, 2)).toString(), QString("Nan")); // delegates never write

    // An int64 cell opens an integer editor, an unknown type the text editor.
    auto tbook = bookOf(typedFrame());
    Frametablemodel tm(tbook.get());
    std::unique_ptr<QWidget> ie(d.createEditor(&parent, {}, tm.index(0, 1)));
    QVERIFY(qobject_cast<IntEditer *>(ie.get()));
    std::unique_ptr<QWidget> ce(d.createEditor(&parent, {}, tm.index(3, 4)));
    QVERIFY(qobject_cast<CategoryEditer *>(ce.get()));
    // A missing category shows none, and committing it untouched sends nothing.
    d.setEditorData(ce.get(), tm.index(3, 4));
    // -1 is QComboBox's index for no selection. Left on entry 0, the box would show 3 for a cell
    // that has no value.
    QCOMPARE(qobject_cast<QComboBox *>(ce.get())->currentIndex(), -1);
}

// A float32 cell edits as a float32 and an int64 cell as the whole int64: untouched, neither
// sends an edit; a typed value leaves as a number the column keeps its type for.
void SheetModelsTest::numberCellsEditInTheirOwnType()
{
    // The largest int64 and 2^53 + 1 both change when passed through a double, so these cells show
    // up any detour by floating point. The smallest value is written as -big - 1 because its
    // digits alone do not fit an int64.
    const int64_t big = std::numeric_limits<int64_t>::max();
    auto book = bookOf(
        Frame::fromColumns({{Value("f"), Column::float32({5e-10f, 2.5f, 0.1f})},
                            {Value("i"), Column::int64({big, 9007199254740993, -big - 1})}}));
    Frametablemodel m(book.get());
    EditDelegate d;
    std::vector<SheetEdit> sent;
    connect(&d, &EditDelegate::editeredSignal, this,
            [&](const SheetEdit &e) { sent.push_back(e); });
    QWidget parent;
    auto edit = [&](int row, int col, const QString &typed) {
        const QModelIndex idx = m.index(row, col);
        std::unique_ptr<QWidget> editor(d.createEditor(&parent, {}, idx));
        d.setEditorData(editor.get(), idx);
        auto *line = qobject_cast<QLineEdit *>(editor.get());
        // A cell that opened some other editor gives a text that fails the comparison, instead of
        // a null pointer being used below.
        if (!line)
            return QString("no line editor");
        const QString before = line->text();
        if (!typed.isNull())
            line->setText(typed);
        d.setModelData(editor.get(), &m, idx);
        return before;
    };
    const struct {
        int row, col;
        const char *text;
    } untouched[] = {{0, 0, "5e-10"},
                     {1, 0, "2.5"},
                     {2, 0, "0.1"},
                     {0, 1, "9223372036854775807"},
                     {1, 1, "9007199254740993"},
                     {2, 1, "-9223372036854775808"}};
    for (const auto &c : untouched)
        QCOMPARE(edit(c.row, c.col, QString()), QString(c.text));
    QVERIFY(sent.empty());

    // 0.3 is rounded to the nearest float32 before it leaves, so the edit holds double(0.3f),
    // which is not the double 0.3. In the same way 9223372036854775806 must leave as an int64, as
    // a double would round it to 2^63.
    edit(1, 0, "0.3");
    edit(0, 1, "9223372036854775806");
    QCOMPARE(sent.size(), size_t(2));
    QCOMPARE(sent[0].newvalue, Value(double(0.3f)));
    QCOMPARE(sent[1].newvalue, Value(int64_t(9223372036854775806)));
    Column f = book->viewdf()->data().columnAt(0);
    // Putting the sent value into the column leaves it float32, which is the purpose of rounding
    // in the delegate.
    f.set(1, sent[0].newvalue);
    QCOMPARE(f.dtype(), frame::DType::Float32);
    edit(1, 0, "1e39"); // past float32's range: no value
    QCOMPARE(sent.size(), size_t(2));
}

namespace {

// What `run` writes to standard output.
QString stdoutOf(const std::function<void()> &run)
{
    // The redirection works on the file descriptor, not on one stream object, so it catches what
    // is written through stdio and through std::cout alike.
    QTemporaryFile out;
    // Without a temporary file `run` is not called at all, and the caller's comparison fails on
    // the null string.
    if (!out.open())
        return {};
    // Text already waiting in the buffer must go out first, or it would land in the file and be
    // taken for output of `run`.
    std::fflush(stdout);
    // A copy of the descriptor is kept because the next call makes number STDOUT_FILENO point at
    // the file; the copy is the way back.
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(out.handle(), STDOUT_FILENO);
    run();
    // This flush has to come before the descriptor is restored, otherwise buffered text would go
    // to the real output and be missing from the result.
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    // The duplicated descriptor shares its position with the file, which stands at the end after
    // the writing, so reading has to start over from 0.
    out.seek(0);
    return QString::fromUtf8(out.readAll());
}

} // namespace

void SheetModelsTest::headerEditsLeaveAsTheirSignals()
{
    auto book = bookOf(Frame::fromColumns(
        {{Value("a"), Column::float64({1})}, {Value("b"), Column::float64({1})}}));
    book->viewdf()->setUnits(std::vector<std::string>{"pA", ""});
    OrvTbModel other;
    HeadeTBModel m(book.get());
    // The header delegate splits edits over three signals: name and unit as a SheetEdit, the type
    // as a TypeChange and the last row as a FuncEdit. One list per signal shows that nothing
    // leaves by the wrong one.
    HeaderviewDelegate d;
    std::vector<SheetEdit> edits;
    std::vector<TypeChange> types;
    std::vector<FuncEdit> funcs;
    connect(&d, &HeaderviewDelegate::editeredSignal, this,
            [&](const SheetEdit &e) { edits.push_back(e); });
    connect(&d, &HeaderviewDelegate::updatetypesignal, this,
            [&](const TypeChange &e) { types.push_back(e); });
    connect(&d, &HeaderviewDelegate::funcsignal, this,
            [&](const FuncEdit &e) { funcs.push_back(e); });
    QWidget parent;
    auto commit = [&](int row, int col, const QString &value) {
        const QModelIndex idx = m.index(row, col);
        std::unique_ptr<QWidget> editor(d.createEditor(&parent, {}, idx));
        d.setEditorData(editor.get(), idx);
        if (auto *line = qobject_cast<QLineEdit *>(editor.get())) {
            // The formula row opens with an empty editor.
            if (row == 3)
                QCOMPARE(line->text(), QString());
            line->setText(value);
        } else if (auto *box = qobject_cast<QComboBox *>(editor.get())) {
            box->setCurrentText(value);
        }
        d.setModelData(editor.get(), &m, idx);
    };
    // The three refusals are the column's own name, another column's name and the empty text. Each
    // expected message is used up by one warning, so it is announced again on every round.
    for (const char *refused : {"a", "b", ""}) {
        QTest::ignoreMessage(QtWarningMsg, "This name is already existed or name is empty string");
        commit(0, 0, refused);
    }
    QVERIFY(edits.empty());
    // Each committed value is one line on standard output, refused or not.
    QCOMPARE(stdoutOf([&] { commit(0, 1, "Current"); }), QString("Current\n"));
    commit(1, 0, "pA"); // an unchanged unit is still an edit, old and new equal
    commit(1, 0, "nA");
    // The first edit was made inside stdoutOf(), which runs the commit as well as catching its
    // output. The three refused names added nothing.
    QCOMPARE(edits.size(), size_t(3));
    QCOMPARE(edits[0].newvalue, Value("Current"));
    QCOMPARE(std::make_pair(edits[0].row, edits[0].col), std::make_pair(int64_t(0), int64_t(1)));
    QCOMPARE(edits[1].oldvalue, Value("pA"));
    QCOMPARE(edits[1].newvalue, Value("pA"));
    // The row in a SheetEdit is not the row of the grid: a unit is edited in grid row 1 but leaves
    // with row 2, while a name leaves with row 0.
    QCOMPARE(std::make_pair(edits[1].row, edits[1].col), std::make_pair(int64_t(2), int64_t(0)));
    QCOMPARE(edits[2].oldvalue, Value("pA"));
    QCOMPARE(edits[2].newvalue, Value("nA"));
    // The flag "info" marks header edits; cell edits use the same struct with the flag "data".
    QCOMPARE(edits[2].flag, std::string("info"));
    {
        // The type menu holds the types a column converts to, by the names astype reads.
        std::unique_ptr<QWidget> editor(d.createEditor(&parent, {}, m.index(2, 0)));
        auto *box = qobject_cast<QComboBox *>(editor.get());
        QVERIFY(box);
        QStringList choices;
        for (int i = 0; i < box->count(); ++i)
            choices << box->itemText(i);
        QCOMPARE(choices,
                 QStringList({"object", "int64", "float64", "datetime64", "bool", "category"}));
    }
    // Choosing the type the column already has sends nothing, unlike the unchanged unit above.
    commit(2, 0, "float64");
    QVERIFY(types.empty());
    commit(2, 0, "int64");
    QCOMPARE(types.size(), size_t(1));
    QCOMPARE(types[0].oldtype, std::string("float64"));
    QCOMPARE(types[0].newtype, std::string("int64"));
    // The formula leaves as the text typed, together with the column it was entered for; it is not
    // worked out here.
    commit(3, 1, "A*2");
    QCOMPARE(funcs.size(), size_t(1));
    QCOMPARE(funcs[0].col, int64_t(1));
    QCOMPARE(funcs[0].formula, std::string("A*2"));
}

void SheetModelsTest::sheetNameEditorAdmitsIdentifiers()
{
    auto book = bookOf(rowsFrame(2), "data_1");
    ListModel m(book.get());
    ListDelegate d;
    QWidget parent;
    std::unique_ptr<QWidget> editor(d.createEditor(&parent, {}, m.index(0)));
    auto *line = qobject_cast<QLineEdit *>(editor.get());
    d.setEditorData(line, m.index(0));
    QCOMPARE(line->text(), QString("data_1"));
    line->clear();
    // Keys reach the validator one at a time, and a refused one leaves the text as it was. The 9
    // is dropped because a name cannot start with a digit, and the space, the hyphen and the point
    // are dropped too, which leaves "abcd_".
    QTest::keyClicks(line, "9a b-c.d_");
    QCOMPARE(line->text(), QString("abcd_"));
    // The second letter lies outside ASCII. The answer has to be Invalid, not Intermediate,
    // because an Intermediate text would let the key through.
    QString umlaut = QString::fromUtf8("a\xc3\xa4");
    int pos = 0;
    QCOMPARE(line->validator()->validate(umlaut, pos), QValidator::Invalid);
}

void SheetModelsTest::missingAndEmptyCellsPaintFilled()
{
    auto book = bookOf(typedFrame());
    Frametablemodel m(book.get());
    QTableView view;
    EditDelegate d;
    view.setItemDelegate(&d);
    view.setModel(&m);
    // Pixels can be read just for cells that were painted, so the view must be large enough to
    // hold row 4 and column 3.
    view.resize(640, 240);
    // grab() paints the widget without a window being shown. It is taken from the viewport, not
    // the whole view, so that visualRect() and the image share one origin and the headers do not
    // shift the points.
    const QImage img = view.viewport()->grab().toImage();
    // Setting ORVANE_SHOT to a path saves the picture for looking at; it does not change the
    // checks.
    if (qEnvironmentVariableIsSet("ORVANE_SHOT"))
        img.save(qEnvironmentVariable("ORVANE_SHOT"));
    auto centre = [&](int r, int c) { return view.visualRect(m.index(r, c)).center(); };
    QCOMPARE(img.pixelColor(centre(4, 0)), QColor(Qt::gray));  // NaN float
    QCOMPARE(img.pixelColor(centre(1, 3)), QColor(Qt::gray));  // None object
    QCOMPARE(img.pixelColor(centre(2, 3)), QColor("#D2B48C")); // empty text
    // A cell with text must not get the grey fill, which shows that the fill depends on the value
    // and not on the column.
    QVERIFY(img.pixelColor(centre(0, 3)) != QColor(Qt::gray));
    QCOMPARE(EditDelegate::cellText(Value(2.0 / 3), false, "float64"), QString("0.6667"));
    // Zero keeps the fixed form with its sign, since the exponent form is for nonzero values that
    // would read as 0.0000.
    QCOMPARE(EditDelegate::cellText(Value(-0.0), false, "float64"), QString("-0.0000"));
    QCOMPARE(EditDelegate::cellText(Value(7), false, "int64"), QString("7"));
    // A date arrives as text and passes through unchanged.
    QCOMPARE(EditDelegate::cellText(Value("2021-03-04 05:06:07"), false, "datetime64[ns]"),
             QString("2021-03-04 05:06:07"));
}

void SheetModelsTest::plainFrameModelShowsTheFrame()
{
    // The column labels are the integers 0 and 1, which the header check below depends on.
    const Frame f = Frame::fromColumns(
        {{Value(0), Column::float64({1.5, kNaN})}, {Value(1), Column::object({"x", "y"})}});
    Testmodel m(f);
    QCOMPARE(m.rowCount(), 2);
    QCOMPARE(m.columnCount(), 2);
    // This model writes a missing number as "nan", where Frametablemodel writes "Nan".
    QCOMPARE(shown(m, 1, 0), QString("nan"));
    QCOMPARE(shown(m, 0, 1, Qt::EditRole), QString("x"));
    QVERIFY(!m.data(m.index(0, 0), Qt::BackgroundRole).isValid());
    // The type is checked before any conversion to text, since a label turned into "1" would look
    // the same on screen.
    const QVariant label = m.headerData(1, Qt::Horizontal, Qt::DisplayRole);
    QCOMPARE(label.typeId(), QMetaType::LongLong); // a numeric label stays a number
    QVERIFY(!m.headerData(1, Qt::Horizontal, Qt::ToolTipRole).isValid());
    QCOMPARE(m.flags(QModelIndex()), m.flags(m.index(1, 1)));
    QVERIFY(!m.setData(m.index(0, 0), "9", Qt::EditRole));
    // A column without rows still counts as a column, so its header shows although the table is
    // empty.
    const Frame empty = Frame::fromColumns({{Value("a"), Column::float64({})}});
    Testmodel e(empty);
    QCOMPARE(e.rowCount(), 0);
    QCOMPARE(e.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QString("a"));
}

// QTEST_MAIN creates the QApplication that the widgets in these tests need. The moc output is
// included after it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(SheetModelsTest)
#include "sheetmodels_test.moc"
