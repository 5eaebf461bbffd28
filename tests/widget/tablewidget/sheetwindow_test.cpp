// The sheet window's clipboard and column slots, and the sizes of its grids, tabs, tool bars
// and report pane: what is copied for whole columns or scattered cells, how pasted text is
// read (against pandas' reader) and how a pasted block grows or converts the sheet.
#include "orvane/version.h"
#include "sheettestsupport.h"
#include "support/chineseshots.h"
#include "support/testsupport.h"
#include "tabletool/modalanswer.h"
#include "utils/orvbase/orvmodel.h"
#include "widget/basewidget/asker.h"
#include "widget/tablewidget/orvtablewidget.h"
#include "widget/tablewidget/tabletool/markdowneditor/markdownpreview.h"
#include "widget/tablewidget/tableui/sheettabtools.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <numeric>
#include <thread>

using namespace orvane;
using namespace orvane::gui;
using frame::Column;
using frame::Frame;

namespace {

class QuietAsker : public Asker {
public:
    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon, const QString &title,
                                        const QString &text, QMessageBox::StandardButtons) override
    {
        messages << title + ": " + text;
        return QMessageBox::Ok;
    }
    QStringList messages;
};

// n rows of columns A..D (or more) holding row + column / 10 (row 3, column C: 3.2).
std::unique_ptr<OrvTbModel> grid(size_t n, int width = 4)
{
    std::vector<std::pair<Value, Column>> cols;
    for (int c = 0; c < width; ++c) {
        std::vector<double> v(n);
        for (size_t r = 0; r < n; ++r)
            v[r] = double(r) + c / 10.0;
        cols.emplace_back(Value(std::string(1, char('a' + c))), Column::float64(v));
    }
    return sheettest::bookOf(Frame::fromColumns(std::move(cols)));
}

void selectCells(ORVTableWidget &w, const std::vector<std::pair<int, int>> &cells)
{
    w.tb->clearSelection();
    for (auto [r, c] : cells)
        w.tb->selectionModel()->select(w.tb->model()->index(r, c), QItemSelectionModel::Select);
}

void selectColumns(ORVTableWidget &w, const std::vector<int> &cols)
{
    w.htview->clearSelection();
    for (int c : cols)
        w.htview->selectionModel()->select(w.htview->model()->index(0, c),
                                           QItemSelectionModel::Select |
                                               QItemSelectionModel::Columns);
}

// Notes each step the window hands to its long-work path, then runs it there.
class WatchedWindow : public ORVTableWidget {
public:
    using ORVTableWidget::ORVTableWidget;
    void runLong(const QString &text, const std::function<void()> &work) override
    {
        longWork << text;
        ORVTableWidget::runLong(text, work);
    }
    QStringList longWork;
};

// While `armed`, the next long step has a new sheet pushed into the window from the event loop
// it spins, as a result arriving then would be; the step's work ends only after that push,
// noting how many sheets the workbook held by then.
class ArrivalWindow : public ORVTableWidget {
public:
    using ORVTableWidget::ORVTableWidget;
    void runLong(const QString &text, const std::function<void()> &work) override
    {
        if (!armed) {
            ORVTableWidget::runLong(text, work);
            return;
        }
        armed = false;
        std::atomic<bool> arrived{false};
        QTimer::singleShot(0, this, [&] {
            pushCommand(new AddEmptysheetcommand(this));
            arrived = true;
        });
        ORVTableWidget::runLong(text, [&] {
            work();
            while (!arrived)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sheetsWhenDone = data->datalist().size();
        });
    }
    bool armed = false;
    size_t sheetsWhenDone = 0;
};

// Events of two signals in Sheet1 (signalLabel, Current, Time) and a label per signal in
// Sheet2: enough for every result sheet the window computes.
std::unique_ptr<OrvTbModel> eventBook()
{
    auto book = sheettest::bookOf(
        Frame::fromColumns({{Value("signalLabel"), Column::int64({1, 1, 1, 2, 2, 2, 2})},
                            {Value("Current"), Column::float64({0.5, 2, 3, 1, 4, 0.1, 2.5})},
                            {Value("Time"), Column::float64({1, 2, 3, 4, 5, 6, 7})}}));
    book->addsheet(std::string("Sheet2"), std::make_shared<OrvArray>(Frame::fromColumns(
                                              {{Value("signalLabel"), Column::int64({1, 2})},
                                               {Value("w"), Column::object({"p", "q"})}})));
    book->updateViewsheet("Sheet1");
    return book;
}

ValueDict stackParm()
{
    ValueDict p;
    p.set("sheetlist", Value(ValueList{Value("Sheet1"), Value("Sheet2")}));
    p.set("colindex", Value("Name"));
    p.set("ignore_index", Value(true));
    p.set("axis", Value(int64_t(1)));
    p.set("join", Value("outer"));
    p.set("keys", Value());
    return p;
}

ValueDict joinParm()
{
    ValueDict p;
    p.set("left", Value("Sheet1"));
    p.set("right", Value("Sheet2"));
    p.set("colindex", Value("Name"));
    p.set("how", Value("left"));
    p.set("on", Value(ValueList{Value("signalLabel")}));
    p.set("suffixes", Value(ValueList{Value("_x"), Value("_y")}));
    return p;
}

// Each result-sheet command, and the workbook operation that adds the same sheet in one step.
SheetCommand *resultCommand(const QString &kind, SheetTable *t)
{
    if (kind == "query")
        return new Rowquerycommand(t, "B > 1");
    if (kind == "counts")
        return new ValueCountcommand(t, 0);
    if (kind == "pivot")
        return new Pivotcommand(t, ValueList{"Current"}, ValueList{"signalLabel"}, ValueList{},
                                Value("sum"));
    if (kind == "melt")
        return new UnPivotcommand(t, ValueList{"signalLabel"}, std::nullopt, Value(),
                                  Value("value"));
    if (kind == "time sums")
        return new TimeSumcommand(t, 1.0);
    if (kind == "copy")
        return new copysheet(t);
    if (kind == "stack")
        return new Concatcommand(t, stackParm());
    return new Mergecommand(t, joinParm());
}

NameResult addedInOneStep(const QString &kind, OrvTbModel &b)
{
    if (kind == "query")
        return b.rowquery("B > 1");
    if (kind == "counts")
        return b.valuecounts(0);
    if (kind == "pivot")
        return b.pivottable(ValueList{"Current"}, ValueList{"signalLabel"}, ValueList{},
                            Value("sum"));
    if (kind == "melt")
        return b.unpivottable(ValueList{"signalLabel"}, std::nullopt, Value(), Value("value"));
    if (kind == "time sums")
        return b.mergetime(1.0);
    if (kind == "copy")
        return b.addsheet(std::nullopt, b.viewdf()->deepCopy());
    if (kind == "stack") {
        ValueDict p = stackParm();
        return b.stacksheets(p);
    }
    return b.joinsheets(joinParm());
}

} // namespace

class SheetWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init() { setAsker(&m_asker); }
    void cleanup()
    {
        setAsker(nullptr);
        m_asker.messages.clear();
    }
    void copyTakesWholeColumnsOrTheSelectedCells_data();
    void copyTakesWholeColumnsOrTheSelectedCells();
    void copyRefusesMoreCellsThanTheClipboardTakes();
    void copyWritesItsTextAsLongWork();
    void statisticsRunAsLongWork_data();
    void statisticsRunAsLongWork();
    void resultSheetsComputeAsLongWork_data();
    void resultSheetsComputeAsLongWork();
    void aResultThatFailsOffTheGuiThreadFailsItsCommand_data();
    void aResultThatFailsOffTheGuiThreadFailsItsCommand();
    void pastedTextIsReadAsPandasReadsIt();
    void pasteGrowsAndConvertsTheSheet();
    void pasteReadsItsTextAsLongWork();
    void pasteRefusesMoreCellsThanItTakes();
    void insertGoesBeforeTheFirstSelectedColumn();
    void transposeRefusesTooManyColumns_data();
    void transposeRefusesTooManyColumns();
    void deleteRowsTakesWholeRowsOnly_data();
    void deleteRowsTakesWholeRowsOnly();
    void gridsTabsAndBarsKeepTheirSizes();
    void headerGridSetsItsOwnNameAndMenu();
    void undoneSheetDeleteComesBackLastInView();
    void aCommandPushedDuringALongStepLandsAfterIt_data();
    void aCommandPushedDuringALongStepLandsAfterIt();
    void keysReachTheWindowWithTheFocus_data();
    void keysReachTheWindowWithTheFocus();
    void reportTablesBreakBetweenWords();
    void everyColumnEditsAndSavesInItsOwnType();

private:
    QuietAsker m_asker;
};

void SheetWindowTest::copyTakesWholeColumnsOrTheSelectedCells_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("head"); // the first lines copied
    QTest::addColumn<int>("lines");
    QTest::newRow("whole columns C then A, every page") << "C,A" << 1 << "0.2\t0.0\n1.2\t1.0\n"
                                                        << 1200;
    QTest::newRow("cells (1, A) and (3, C) only") << "1:0,3:2" << 0 << "1.0\t1.2\n3.0\t3.2\n" << 2;
    QTest::newRow("rows 0 and 1 of columns B and D on the third page")
        << "0:1,0:3,1:1,1:3" << 2 << "1000.1\t1000.3\n1001.1\t1001.3\n"
        << 2;
}

void SheetWindowTest::copyTakesWholeColumnsOrTheSelectedCells()
{
    QFETCH(QString, how);
    QFETCH(int, page);
    QFETCH(QString, head);
    QFETCH(int, lines);
    auto book = grid(1200);
    ORVTableWidget w(book.get());
    if (page == 2)
        w.scrolltobottom();
    QCOMPARE(w.tbmodel().currentgroup, int64_t(page == 2 ? 2 : 0));
    if (how.contains(':')) {
        std::vector<std::pair<int, int>> cells;
        for (const QString &cell : how.split(','))
            cells.emplace_back(cell.section(':', 0, 0).toInt(), cell.section(':', 1, 1).toInt());
        selectCells(w, cells);
    } else {
        std::vector<int> cols;
        for (const QString &letter : how.split(','))
            cols.push_back(letter[0].unicode() - 'A');
        selectColumns(w, cols);
        QCOMPARE(w.htview->selectedCols(), (std::vector<int64_t>{2, 0}));
        QVERIFY(!w.tb->selectionModel()->hasSelection());
    }
    QApplication::clipboard()->setText("untouched");
    w.actioncontainer["actionCopydata"]->trigger();
    const QString text = QApplication::clipboard()->text();
    QVERIFY2(text.startsWith(head), qPrintable(text.left(80)));
    QCOMPARE(text.count('\n'), lines);
    QCOMPARE(w.undoStack->count(), 0);

    // Nothing selected: the clipboard keeps what it had.
    w.tb->clearSelection();
    w.htview->clearSelection();
    QApplication::clipboard()->setText("untouched");
    w.actioncontainer["actionCopydata"]->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QString("untouched"));
}

// Whole columns of a long sheet are refused with a message before any text is built.
void SheetWindowTest::copyRefusesMoreCellsThanTheClipboardTakes()
{
    const size_t rows = ORVTableWidget::kMostCopiedCells / 2 + 1;
    auto book = sheettest::bookOf(
        Frame::fromColumns({{Value("a"), Column::float64(std::vector<double>(rows, 1.0))},
                            {Value("b"), Column::float64(std::vector<double>(rows, 2.0))}}));
    ORVTableWidget w(book.get());
    selectColumns(w, {0, 1});
    QApplication::clipboard()->setText("untouched");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("CopyData"));
    w.actioncontainer["actionCopydata"]->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QString("untouched"));
    QCOMPARE(m_asker.messages.size(), 1);
    QVERIFY2(m_asker.messages[0].contains(QString("%1 cells").arg(2 * rows)),
             qPrintable(m_asker.messages[0]));
}

// The text of a copy is built off the GUI thread (up to millions of cells) and is the same
// text as written directly.
void SheetWindowTest::copyWritesItsTextAsLongWork()
{
    auto book = grid(1200);
    WatchedWindow w(book.get());
    selectColumns(w, {3, 1});
    w.actioncontainer["actionCopydata"]->trigger();
    QCOMPARE(w.longWork, QStringList{"Copying 2400 cells ..."});
    std::vector<int64_t> rows(1200);
    std::iota(rows.begin(), rows.end(), int64_t(0));
    QCOMPARE(QApplication::clipboard()->text(),
             ORVTableWidget::textOfBlock(*book->viewdf(), rows, {3, 1}));
    QVERIFY(w.isEnabled());
}

void SheetWindowTest::statisticsRunAsLongWork_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("work");
    QTest::addColumn<QString>("sheet"); // the sheet added, empty: none
    QTest::newRow("describe") << "actiondestribe"
                              << "Describing 1200 rows ..."
                              << "";
    QTest::newRow("covariance") << "actionCov"
                                << "Computing the covariance of 2 columns ..."
                                << "Sheet1_cov";
    QTest::newRow("correlation") << "actionCorr"
                                 << "Computing the correlation of 2 columns ..."
                                 << "Sheet1_corr";
}

// The statistics over whole columns are computed off the GUI thread; their results land
// as before: a report entry, or a matrix sheet.
void SheetWindowTest::statisticsRunAsLongWork()
{
    QFETCH(QString, action);
    QFETCH(QString, work);
    QFETCH(QString, sheet);
    auto book = grid(1200);
    WatchedWindow w(book.get());
    selectColumns(w, {0, 2});
    if (action == "actionCorr")
        sheettest::acceptModal(); // pearson, the method offered first
    const size_t report = book->orvlog.size();
    w.actioncontainer[action]->trigger();
    QCOMPARE(w.longWork, QStringList{work});
    if (sheet.isEmpty()) {
        QVERIFY(book->orvlog.size() > report);
        QVERIFY(QString::fromStdString(book->orvlog).contains("| 75% |"));
    } else {
        QCOMPARE(QString::fromStdString(book->datalist().back()), sheet);
    }
}

// A result sheet is computed off the GUI thread and stored afterwards: the same sheet,
// under the same name, as the workbook adds in one step; undo takes it away and redo
// computes it again into the very sheet object the first redo stored.
void SheetWindowTest::resultSheetsComputeAsLongWork_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("work");
    QTest::newRow("query") << "query"
                           << "Computing the Date query sheet ...";
    QTest::newRow("value counts") << "counts"
                                  << "Computing the Value Count sheet ...";
    QTest::newRow("pivot") << "pivot"
                           << "Computing the Pivot sheet ...";
    QTest::newRow("melt") << "melt"
                          << "Computing the UnPivot sheet ...";
    QTest::newRow("time sums") << "time sums"
                               << "Computing the timesum sheet ...";
    QTest::newRow("copy sheet") << "copy"
                                << "Copying the 21 cells of Sheet1 ...";
    QTest::newRow("stack side by side") << "stack"
                                        << "Computing the Concat sheet ...";
    QTest::newRow("join") << "join"
                          << "Computing the Merge sheet ...";
}

void SheetWindowTest::resultSheetsComputeAsLongWork()
{
    QFETCH(QString, kind);
    QFETCH(QString, work);
    auto expected = eventBook();
    const NameResult want = addedInOneStep(kind, *expected);
    QVERIFY2(want.ok && want.name, want.message.c_str());
    const OrvArray &wanted = *expected->at(*want.name);

    auto book = eventBook();
    WatchedWindow w(book.get());
    w.undoStack->push(resultCommand(kind, &w));
    QVERIFY2(m_asker.messages.isEmpty(), qPrintable(m_asker.messages.join("; ")));
    QCOMPARE(w.longWork, QStringList{work});
    QCOMPARE(book->datalist(), expected->datalist());
    QCOMPARE(book->currentdataindex, want.name);
    const OrvArrayPtr stored = book->at(*want.name);
    QVERIFY(sheettest::sameSheet(*stored, wanted));
    QCOMPARE(stored->sheetname(), *want.name);
    QVERIFY(w.isEnabled());
    if (kind == "copy") // a copy of its own, which the source's edits leave alone
        for (size_t c = 0; c < stored->colcount(); ++c)
            QVERIFY(stored->data().columnPtr(c) != book->at("Sheet1")->data().columnPtr(c));

    w.undoStack->undo();
    QCOMPARE(book->datalist(), (std::vector<std::string>{"Sheet1", "Sheet2"}));
    w.undoStack->redo();
    QCOMPARE(w.longWork, (QStringList{work, work}));
    QCOMPARE(book->datalist(), expected->datalist());
    QCOMPARE(book->at(*want.name), stored);
    QVERIFY(sheettest::sameSheet(*stored, wanted));
}

// A failure the computing reports, or throws on the worker, reaches the command here: it is
// told, dropped from the history, and the workbook is as it was.
void SheetWindowTest::aResultThatFailsOffTheGuiThreadFailsItsCommand_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");
    QTest::newRow("reported: a query that does not parse") << "query"
                                                           << "Date query: ";
    QTest::newRow("thrown: time sums of a sheet without events")
        << "time sums"
        << "timesum: No objects to concatenate";
}

void SheetWindowTest::aResultThatFailsOffTheGuiThreadFailsItsCommand()
{
    QFETCH(QString, kind);
    QFETCH(QString, why);
    auto book = eventBook();
    WatchedWindow w(book.get());
    SheetCommand *command = nullptr;
    if (kind == "query") {
        command = new Rowquerycommand(&w, "B >");
    } else {
        w.setselect(1); // Sheet2: one row per signal, no events to sum
        command = new TimeSumcommand(&w, 1.0);
    }
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("failed"));
    w.undoStack->push(command);
    QCOMPARE(w.longWork.size(), 1);
    QCOMPARE(m_asker.messages.size(), 1);
    // A lead in the user's language, then the step's own reason in brackets.
    // "<step>: <reason>" as the box reads: its title, a lead in the user's language, then
    // the step's own reason in brackets.
    const QString step = why.section(QStringLiteral(": "), 0, 0) + QStringLiteral(": ");
    const QString reason = why.section(QStringLiteral(": "), 1);
    QVERIFY2(m_asker.messages[0].startsWith(step + "The step was not done.\n(" + reason),
             qPrintable(m_asker.messages[0]));
    {
        test::InChinese zh;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("failed"));
        w.undoStack->push(kind == "query"
                              ? static_cast<SheetCommand *>(new Rowquerycommand(&w, "B >"))
                              : new TimeSumcommand(&w, 1.0));
        QCOMPARE(m_asker.messages.size(), 2);
        QVERIFY2(m_asker.messages[1].contains(QStringLiteral(": 这一步未能完成。\n(") + reason),
                 qPrintable(m_asker.messages[1]));
    }
    QCOMPARE(w.undoStack->count(), 0);
    QCOMPARE(book->datalist(), (std::vector<std::string>{"Sheet1", "Sheet2"}));
    QVERIFY(w.isEnabled());
}

// The fixture is pandas.read_clipboard(header=None) over the same texts
// (tools/oracles/sheet_clipboard.py).
void SheetWindowTest::pastedTextIsReadAsPandasReadsIt()
{
    const auto fixture =
        nlohmann::json::parse(test::readFile(test::dataPath("widget/sheet_clipboard.json")));
    for (const auto &c : fixture["cases"]) {
        const QString text = QString::fromStdString(c["text"].get<std::string>());
        const Frame block = ORVTableWidget::blockFromText(text, 3, 1);
        const auto &want = c["rows"];
        QVERIFY2(block.rowCount() == want.size(), qPrintable(text));
        QVERIFY2(block.columnCount() == c["dtypes"].size(), qPrintable(text));
        for (size_t k = 0; k < block.columnCount(); ++k) {
            QCOMPARE(block.columnAt(k).dtypeName(), c["dtypes"][k].get<std::string>());
            QCOMPARE(block.columns().at(k), Value(std::string(1, char('B' + k))));
        }
        for (size_t r = 0; r < block.rowCount(); ++r) {
            QCOMPARE(block.index().at(r), Value(int64_t(3 + r)));
            for (size_t k = 0; k < block.columnCount(); ++k) {
                const auto &cell = want[r][k];
                const Value got = block.columnAt(k).get(r);
                const QString where = text + QString(" (%1, %2)").arg(r).arg(k);
                if (cell.is_null())
                    QVERIFY2(block.columnAt(k).isMissing(r), qPrintable(where));
                else if (cell.is_string())
                    QVERIFY2(got == Value(cell.get<std::string>()), qPrintable(where));
                else
                    QVERIFY2(got.toDouble() == cell.get<double>(), qPrintable(where));
            }
        }
    }
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ORVTableWidget::blockFromText(" \n\n", 0, 0));
    // A column read as whole numbers until a fraction comes keeps "-0" negative, as float()
    // reads it.
    const Frame zeros = ORVTableWidget::blockFromText("1\n-0\n2.5\n", 0, 0);
    QCOMPARE(zeros.columnAt(0).dtypeName(), std::string("float64"));
    QVERIFY(std::signbit(zeros.columnAt(0).get(1).toDouble()));
    // As many cells as the limit are taken, one more refused: a short row counts as long as
    // the longest.
    QCOMPARE(ORVTableWidget::blockFromText("1\t2\n3\t4\n", 0, 0, 4).rowCount(), size_t(2));
    QVERIFY_THROWS_EXCEPTION(std::length_error,
                             ORVTableWidget::blockFromText("1\t2\n3\t4\n5\n", 0, 0, 5));

    // A wide table whose second line lies past the first 10,000 characters and opens with an
    // empty cell is still split at tabs: no value of that row moves left.
    QStringList wide;
    for (int r = 0; r < 3; ++r) {
        QStringList cells;
        for (int c = 0; c < 1501; ++c)
            cells << (r == 1 && c == 0 ? QString() : QString::number(r * 10000 + c));
        wide << cells.join('\t');
    }
    QVERIFY(wide[0].size() < 10000 && 2 * wide[0].size() > 10000);
    const Frame block = ORVTableWidget::blockFromText(wide.join('\n') + '\n', 0, 0);
    QCOMPARE(block.rowCount(), size_t(3));
    QCOMPARE(block.columnCount(), size_t(1501));
    QVERIFY(block.columnAt(0).isMissing(1));
    QCOMPARE(block.columnAt(1).get(1).toDouble(), 10001.0);
    QCOMPARE(block.columnAt(1500).get(2).toDouble(), 21500.0);
}

void SheetWindowTest::pasteGrowsAndConvertsTheSheet()
{
    auto book = grid(4);
    const OrvArrayPtr original = book->at("Sheet1")->deepCopy();
    ORVTableWidget w(book.get());
    const OrvArray &sheet = *book->at("Sheet1");
    auto paste = [&](const char *text, int row, int col) {
        QApplication::clipboard()->setText(text);
        selectCells(w, {{row, col}});
        w.actioncontainer["actionPastedata"]->trigger();
    };

    // Three cells from column C of A..D: column E is new, the rows stay as they were.
    paste("7.5\t8.5\t9.5\n", 1, 2);
    QCOMPARE(sheet.shape(), (std::pair<size_t, size_t>{4, 5}));
    QCOMPARE(sheet.data().iat(1, 4), Value(9.5));
    QVERIFY(std::isnan(sheet.data().iat(0, 4).toDouble()));
    QCOMPARE(sheet.data().iat(1, 2), Value(7.5));
    QCOMPARE(sheet.names().back(), std::string("E"));
    QCOMPARE(sheet.htinfo().iat(1, 4), Value("None"));
    QCOMPARE(sheet.units().back(), std::string(""));
    QCOMPARE(sheet.dtypes().back(), std::string("float64"));
    QCOMPARE(w.tbmodel().columnCount(), 5);

    // Two lines at the last row add one row; a single line splits at its spaces.
    paste("5 6 7\n", 0, 0);
    QCOMPARE(sheet.shape(), (std::pair<size_t, size_t>{4, 5}));
    QCOMPARE(sheet.data().iat(0, 2), Value(7.0));
    paste("1\n2\n", 3, 0);
    QCOMPARE(sheet.shape(), (std::pair<size_t, size_t>{5, 5}));
    QVERIFY(sheet.data().index().isRange()); // contiguous new rows keep the range
    QCOMPARE(sheet.data().iat(4, 0), Value(2.0));
    QVERIFY(std::isnan(sheet.data().iat(4, 1).toDouble()));

    // Text into a number column makes it a text column; undo gives the numbers back.
    paste("x\n", 0, 1);
    QCOMPARE(sheet.dtypes()[1], std::string("object"));
    QCOMPARE(sheet.data().iat(0, 1), Value("x"));
    QCOMPARE(sheet.data().iat(1, 1), Value(1.1));
    QCOMPARE(w.undoStack->count(), 4);
    QVERIFY(m_asker.messages.isEmpty());

    // An empty clipboard pastes nothing and pushes nothing.
    QApplication::clipboard()->clear();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Paste.*no table"));
    w.actioncontainer["actionPastedata"]->trigger();
    QCOMPARE(w.undoStack->count(), 4);
    QVERIFY(m_asker.messages.isEmpty());

    while (w.undoStack->canUndo())
        w.undoStack->undo();
    QVERIFY(sheettest::sameSheet(sheet, *original));
}

// The clipboard text is read into a block, and the block written, off the GUI thread; the
// block lands as read.
void SheetWindowTest::pasteReadsItsTextAsLongWork()
{
    auto book = grid(10);
    WatchedWindow w(book.get());
    QApplication::clipboard()->setText("7\t8\n9\t10\n");
    w.actioncontainer["actionPastedata"]->trigger();
    QCOMPARE(w.longWork, (QStringList{"Reading 2 pasted lines ...", "Pasting 4 cells ..."}));
    const Frame &df = book->viewdf()->data();
    QCOMPARE(df.iat(0, 0).toDouble(), 7.0);
    QCOMPARE(df.iat(1, 1).toDouble(), 10.0);
    QCOMPARE(w.undoStack->count(), 1);
}

// One long line widens every row of the block: the cells are counted, and a block past the
// limit is refused with a message before it is built; the sheet and its history stay.
void SheetWindowTest::pasteRefusesMoreCellsThanItTakes()
{
    auto book = grid(10);
    ORVTableWidget w(book.get());
    // The window's limit lowered, so that its refusal costs little: 11 rows of 100,001 cells
    // are past it, from a text of some 200 kB.
    w.mostPastedCells = 1'000'000;
    const size_t wide = 100'000, rows = w.mostPastedCells / wide + 1;
    QApplication::clipboard()->setText(QString("1\t").repeated(int(wide)) + "1\n" +
                                       QString("2\n").repeated(int(rows - 1)));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Patse"));
    w.actioncontainer["actionPastedata"]->trigger();
    QCOMPARE(w.undoStack->count(), 0);
    QCOMPARE(book->viewdf()->colcount(), size_t(4));
    QCOMPARE(m_asker.messages.size(), 1);
    QVERIFY2(m_asker.messages[0].contains(QString("%1 cells").arg(rows * (wide + 1))),
             qPrintable(m_asker.messages[0]));
}

void SheetWindowTest::transposeRefusesTooManyColumns_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("done");
    QTest::newRow("at the limit") << int(ORVTableWidget::kMostTransposedRows) << true;
    QTest::newRow("one past it") << int(ORVTableWidget::kMostTransposedRows) + 1 << false;
}

// A transpose makes a column of every row: past the limit it is refused with a message
// that gives the count, and nothing changes.
void SheetWindowTest::transposeRefusesTooManyColumns()
{
    QFETCH(int, rows);
    QFETCH(bool, done);
    auto book = sheettest::bookOf(
        Frame::fromColumns({{Value("a"), Column::float64(std::vector<double>(size_t(rows)))}}));
    ORVTableWidget w(book.get());
    if (!done)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("transcope"));
    w.actioncontainer["actiontranscope"]->trigger();
    QCOMPARE(w.undoStack->count(), done ? 1 : 0);
    QCOMPARE(book->viewdf()->colcount(), done ? size_t(rows) : size_t(1));
    QCOMPARE(m_asker.messages.size(), done ? 0 : 1);
    if (!done)
        QVERIFY2(m_asker.messages[0].contains(QString::number(rows)),
                 qPrintable(m_asker.messages[0]));
}

void SheetWindowTest::insertGoesBeforeTheFirstSelectedColumn()
{
    auto book = grid(3);
    ORVTableWidget w(book.get());
    selectColumns(w, {3, 1});
    QCOMPARE(w.htview->selectedCols(), (std::vector<int64_t>{3, 1}));
    w.actioncontainer["actioninsertcol"]->trigger();
    const auto names = book->at("Sheet1")->names();
    QCOMPARE(names, (std::vector<std::string>{"a", "b", "c", "newCol1", "d"}));
}

void SheetWindowTest::deleteRowsTakesWholeRowsOnly_data()
{
    QTest::addColumn<QString>("how"); // "r" a whole page row, "r:c" one cell
    QTest::addColumn<int>("page");
    QTest::addColumn<QList<int>>("gone"); // sheet rows deleted
    QTest::newRow("one cell: nothing") << "3:0" << 0 << QList<int>{};
    QTest::newRow("cells of two rows: nothing") << "1:0,1:2,4:1" << 0 << QList<int>{};
    QTest::newRow("whole rows 8 then 2") << "8,2" << 0 << QList<int>{2, 8};
    QTest::newRow("whole rows 0 and 5 on the third page") << "0,5" << 2 << QList<int>{1000, 1005};
    QTest::newRow("a whole row beside a cell of another") << "6,9:1" << 0 << QList<int>{6};
}

// Only rows selected whole are deleted, as sheet rows of the page on show.
void SheetWindowTest::deleteRowsTakesWholeRowsOnly()
{
    QFETCH(QString, how);
    QFETCH(int, page);
    QFETCH(QList<int>, gone);
    auto book = grid(1200);
    ORVTableWidget w(book.get());
    if (page == 2)
        w.scrolltobottom();
    QCOMPARE(w.tbmodel().currentgroup, int64_t(page));
    w.tb->clearSelection();
    for (const QString &part : how.split(',')) {
        const int r = part.section(':', 0, 0).toInt();
        if (part.contains(':'))
            w.tb->selectionModel()->select(w.tb->model()->index(r, part.section(':', 1).toInt()),
                                           QItemSelectionModel::Select);
        else
            w.tb->selectionModel()->select(w.tb->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    w.actioncontainer["actionDelRows"]->trigger();
    QCOMPARE(w.undoStack->count(), gone.isEmpty() ? 0 : 1);
    const Column &a = book->viewdf()->data().columnAt(0);
    QCOMPARE(a.size(), size_t(1200 - gone.size()));
    // Column A holds the sheet row number: the rows left are all but those deleted.
    std::vector<double> left;
    for (int r = 0; r < 1200; ++r)
        if (!gone.contains(r))
            left.push_back(r);
    QCOMPARE(a.toDoubles(), left);
}

// The grid is named and offers its own menu whoever builds it, not only the sheet window.
void SheetWindowTest::headerGridSetsItsOwnNameAndMenu()
{
    HeaderViewWidget header;
    QCOMPARE(header.objectName(), QString("headertableview"));
    QCOMPARE(header.contextMenuPolicy(), Qt::CustomContextMenu);
    auto book = grid(3);
    ORVTableWidget w(book.get());
    QCOMPARE(w.htview->objectName(), QString("headertableview"));
    QCOMPARE(w.htview->contextMenuPolicy(), Qt::CustomContextMenu);
    QCOMPARE(w.tb->contextMenuPolicy(), Qt::CustomContextMenu);
    QCOMPARE(w.sheetlistview->contextMenuPolicy(), Qt::CustomContextMenu);
}

// A command pushed while a long step runs (a sort, its undo or redo, statistics read off the
// GUI thread) lands after it, as a step of its own: the history counts it done, undo takes
// exactly it away and redo brings it back once.
void SheetWindowTest::aCommandPushedDuringALongStepLandsAfterIt_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("step");
    QTest::newRow("sort pushed") << ""
                                 << "sort";
    QTest::newRow("sort undone") << "sort"
                                 << "undo";
    QTest::newRow("sort redone") << "sort,undo"
                                 << "redo";
    QTest::newRow("statistics") << ""
                                << "describe";
}

void SheetWindowTest::aCommandPushedDuringALongStepLandsAfterIt()
{
    QFETCH(QString, before);
    QFETCH(QString, step);
    auto book = grid(50);
    ArrivalWindow w(book.get());
    auto run = [&](const QString &what) {
        if (what == "sort") {
            selectColumns(w, {1});
            w.sortbycolumn(false);
        } else if (what == "undo") {
            w.undoStack->undo();
        } else if (what == "redo") {
            w.undoStack->redo();
        } else if (what == "describe") {
            w.datadestribe();
        }
    };
    for (const QString &b : before.split(',', Qt::SkipEmptyParts))
        run(b);
    w.armed = true;
    run(step);
    QVERIFY(!w.armed);
    QTRY_COMPARE(book->datalist().size(), size_t(2));
    QCOMPARE(w.sheetsWhenDone, size_t(1));
    QCOMPARE(w.undoStack->index(), w.undoStack->count());
    QCOMPARE(w.undoStack->undoText(), QStringLiteral("new sheet"));
    w.undoStack->undo();
    QCOMPARE(book->datalist(), std::vector<std::string>{"Sheet1"});
    w.undoStack->redo();
    QCOMPARE(book->datalist(), (std::vector<std::string>{"Sheet1", "Sheet2"}));
    QCOMPARE(w.undoStack->index(), w.undoStack->count());
    QVERIFY2(m_asker.messages.isEmpty(), qPrintable(m_asker.messages.join("; ")));
}

// A deleted sheet comes back as the last tab, on show, and scrolled into the narrow strip of
// tabs, however many sheets stand before it.
void SheetWindowTest::undoneSheetDeleteComesBackLastInView()
{
    auto book = grid(3);
    for (int i = 2; i <= 14; ++i)
        book->addsheet(std::string("Sheet") + std::to_string(i),
                       std::make_shared<OrvArray>(book->at("Sheet1")->data().copy(true)));
    book->updateViewsheet("Sheet1");
    ORVTableWidget w(book.get());
    w.resize(800, 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.sheetlistview->setselect(2);
    QCOMPARE(*book->currentdataindex, std::string("Sheet3"));
    w.actioncontainer["actionDelSheet"]->trigger();
    QVERIFY(!book->contains("Sheet3"));
    QCOMPARE(*book->currentdataindex, std::string("Sheet1"));
    w.undoStack->undo();
    QCOMPARE(book->datalist().back(), std::string("Sheet3"));
    QCOMPARE(*book->currentdataindex, std::string("Sheet3"));
    const QModelIndex tab = w.sheetlistview->currentIndex();
    QCOMPARE(tab.row(), 13);
    QCOMPARE(tab.data().toString(), QString("Sheet3"));
    const QRect shown = w.sheetlistview->visualRect(tab);
    QVERIFY2(w.sheetlistview->viewport()->rect().contains(shown),
             qPrintable(QString("the tab stands at x %1 of a strip %2 wide")
                            .arg(shown.x())
                            .arg(w.sheetlistview->viewport()->width())));
    const QString shots = qEnvironmentVariable("ORVANE_SHOTS");
    if (!shots.isEmpty())
        w.grab().save(shots + "/sheetwindow_undone_delete.png");
}

void SheetWindowTest::gridsTabsAndBarsKeepTheirSizes()
{
    auto book = grid(30, 12);
    ORVTableWidget w(book.get());
    w.resize(800, 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    for (QTableView *view :
         {static_cast<QTableView *>(w.htview), static_cast<QTableView *>(w.tb)}) {
        QCOMPARE(view->horizontalScrollMode(), QAbstractItemView::ScrollPerPixel);
        QCOMPARE(view->verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
        QHeaderView *h = view->horizontalHeader();
        QCOMPARE(h->minimumSectionSize(), 100);
        QCOMPARE(h->maximumSectionSize(), 100);
        QCOMPARE(h->sectionResizeMode(0), QHeaderView::Fixed);
        QCOMPARE(view->columnWidth(3), 100);
    }
    QCOMPARE(w.htview->horizontalHeader()->height(), 30);
    QCOMPARE(w.htview->verticalHeader()->width(), 50);
    QCOMPARE(w.htview->verticalHeader()->defaultAlignment(), Qt::AlignCenter);
    QCOMPARE(w.htview->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    QCOMPARE(w.tb->verticalHeader()->defaultAlignment(), Qt::AlignCenter);
    QVERIFY(!w.htview->isSortingEnabled());
    QCOMPARE(w.sheetlistview->height(), 25);
    QCOMPARE(w.sheetlistview->minimumHeight(), 25);
    QCOMPARE(w.sheetlistview->maximumHeight(), 25);
    for (TableToolBar *bar : {w.toolbar, w.toolbar_eval, w.toolbar_sheet, w.toolbar2}) {
        QCOMPARE(bar->allowedAreas(), Qt::TopToolBarArea | Qt::BottomToolBarArea);
        QCOMPARE(bar->contentsMargins(), QMargins());
    }

    // The grids scroll as one, pixel by pixel.
    w.horizontalScrollBar->setValue(37);
    QCOMPARE(w.htview->horizontalScrollBar()->value(), 37);
    QCOMPARE(w.htview->columnViewportPosition(0), w.tb->columnViewportPosition(0));

    // A short window (800 x 450, as a sub-window opens) takes its height from the grids, not
    // from the tool bars: no caption is cut at the bottom, on any page, pane open or not.
    w.resize(800, 450);
    const QString shots = qEnvironmentVariable("ORVANE_SHOTS");
    for (bool pane : {false, true}) {
        if (pane)
            w.showlog();
        TableToolBar *bars[] = {w.toolbar, w.toolbar_eval, w.toolbar_sheet};
        for (int page = 0; page < 3; ++page) {
            w.tabtool->setCurrentIndex(page);
            QTest::qWait(20);
            int seen = 0;
            for (QToolButton *b : bars[page]->findChildren<QToolButton *>()) {
                if (!b->isVisible() || b->text().isEmpty())
                    continue;
                ++seen;
                QVERIFY2(b->height() >= b->sizeHint().height(),
                         qPrintable(QString("%1: %2 of %3 pixels high")
                                        .arg(b->text())
                                        .arg(b->height())
                                        .arg(b->sizeHint().height())));
            }
            QVERIFY(seen >= 4);
            if (!shots.isEmpty())
                w.grab().save(shots +
                              QString("/sheetwindow_800x450_%1_%2.png").arg(page).arg(pane));
        }
    }
    QVERIFY(w.tb->height() > 0);
    // The fold still runs the strip down to its tab row.
    w.tabtool->toggleButton->click();
    QTRY_COMPARE(w.tabtool->height(), 25);
}

void SheetWindowTest::keysReachTheWindowWithTheFocus_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("before");   // "undone": both windows' step undone first
    QTest::addColumn<int>("focusedIndex"); // undo index of the window with the focus
    QTest::addColumn<int>("otherIndex");
    QTest::addColumn<QString>("clipboard"); // empty: not looked at
    QTest::newRow("undo") << "Ctrl+Z"
                          << "" << 0 << 1 << "";
    QTest::newRow("redo") << "Ctrl+Shift+Z"
                          << "undone" << 1 << 0 << "";
    QTest::newRow("new column") << "Ctrl+I"
                                << "" << 2 << 1 << "";
    QTest::newRow("paste") << "Ctrl+V"
                           << "" << 2 << 1 << "";
    QTest::newRow("copy") << "Ctrl+C"
                          << "" << 1 << 1 << "1.1\t1.2\n";
}

// Two sheet windows side by side in one main window, as sub-windows are: the keys of the
// window's actions act in the window that has the focus, wherever in it, not in the other
// and not nowhere (two equal shortcuts alive at once are ambiguous to Qt).
void SheetWindowTest::keysReachTheWindowWithTheFocus()
{
    QFETCH(QString, keys);
    QFETCH(QString, before);
    QFETCH(int, focusedIndex);
    QFETCH(int, otherIndex);
    QFETCH(QString, clipboard);
    auto one = grid(5), two = grid(5);
    QWidget top;
    auto *layout = new QHBoxLayout(&top);
    auto *w1 = new ORVTableWidget(one.get());
    auto *w2 = new ORVTableWidget(two.get());
    layout->addWidget(w1);
    layout->addWidget(w2);
    top.resize(1600, 600);
    top.show();
    QVERIFY(QTest::qWaitForWindowActive(&top));
    for (ORVTableWidget *w : {w1, w2}) {
        w->actioncontainer["actionAddSheet"]->trigger();
        if (before == "undone")
            w->undoStack->undo();
        w->setselect(0);
    }
    selectCells(*w2, {{1, 1}, {1, 2}});
    QApplication::clipboard()->setText("7\t8\n");
    w2->tb->setFocus();
    QTRY_VERIFY(w2->tb->hasFocus());
    QTest::keySequence(w2->tb, QKeySequence(keys));
    QCOMPARE(w2->undoStack->index(), focusedIndex);
    QCOMPARE(w1->undoStack->index(), otherIndex);
    if (!clipboard.isEmpty())
        QCOMPARE(QApplication::clipboard()->text(), clipboard);
}

// A least-squares summary in a narrow report pane: no word or number is broken across
// lines, and what does not fit is reached by scrolling.
void SheetWindowTest::reportTablesBreakBetweenWords()
{
    OrvArray sheet(
        Frame::fromColumns({{Value("x"), Column::float64({1, 2, 3, 4, 5, 6})},
                            {Value("y"), Column::float64({1.1, 1.9, 3.2, 3.9, 5.1, 6})}}));
    const FitResult fit = sheet.olsfit({"A", "B"});
    QVERIFY2(fit.ok, fit.message.c_str());
    Markdownpreview pane;
    pane.resize(220, 500);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    pane.setReport("## <center>Analysis report</center>\n\n" + fit.report);
    QTest::qWait(50);
    int broken = 0;
    QStringList where;
    for (QTextBlock b = pane.document()->begin(); b.isValid(); b = b.next()) {
        const QString text = b.text();
        for (int i = 1; b.layout() && i < b.layout()->lineCount(); ++i) {
            const int at = b.layout()->lineAt(i).textStart();
            if (at > 0 && at < text.size() && !text[at - 1].isSpace() && !text[at].isSpace()) {
                ++broken;
                where << text;
            }
        }
    }
    QVERIFY2(broken == 0, qPrintable(where.join(" | ")));
    QVERIFY(pane.horizontalScrollBar()->maximum() > 0);
    const QString shots = qEnvironmentVariable("ORVANE_SHOTS");
    if (!shots.isEmpty())
        pane.grab().save(shots + "/report_ols_220.png");
}

QTEST_MAIN(SheetWindowTest)
#include "sheetwindow_test.moc"

namespace {

// One column of every dtype the sheet holds, under the Type row texts readers give them
// (a .npy of int32 or uint8 is read as int64 under "int32" / "uint8").
struct TypedColumn {
    const char *name;
    const char *typeRow;
    Column cells;
    QString typed;   // typed into row 0 (line editors) or the item chosen (combo boxes)
    Value afterward; // row 0 after that edit
};

std::vector<TypedColumn> everyType()
{
    const int64_t big = std::numeric_limits<int64_t>::max();
    const auto cats = Column::object({"b", "a", "c"});
    return {
        {"f64", "float64", Column::float64({0.1, 2.5, std::nan("")}), "7.25", Value(7.25)},
        {"f32", "float32", Column::float32({0.1f, 5e-10f, 2.5f}), "0.3", Value(double(0.3f))},
        {"i32", "int32", Column::int64({big, 9007199254740993, -big - 1}), "-12",
         Value(int64_t(-12))},
        {"u8", "uint8", Column::int64({255, 0, 7}), "9", Value(int64_t(9))},
        {"flag", "bool", Column::boolean({1, 0, 1}), "False", Value(false)},
        {"text", "<U5", Column::object({"a", Value(int64_t(5)), Value()}), "zz", Value("zz")},
        {"when", "datetime64[ns]",
         Column::datetime64({1614834367000000000, frame::NaT, 86400000000000}),
         "2021-03-04 05:06:08", Value("2021-03-04 05:06:08")},
        {"cat", "category", Column::category({1, -1, 0}, cats), "c", Value("c")},
    };
}

// Commits row `row` of column `col` through the window's own delegate, typed or untouched.
void commitCell(ORVTableWidget &w, int row, int col, const QString &typed = QString())
{
    QAbstractItemDelegate *d = w.tb->itemDelegate();
    const QModelIndex idx = w.tb->model()->index(row, col);
    QWidget parent;
    std::unique_ptr<QWidget> editor(d->createEditor(&parent, {}, idx));
    d->setEditorData(editor.get(), idx);
    if (!typed.isNull()) {
        if (auto *line = qobject_cast<QLineEdit *>(editor.get()))
            line->setText(typed);
        else if (auto *box = qobject_cast<QComboBox *>(editor.get()))
            box->setCurrentIndex(box->findText(typed));
    }
    d->setModelData(editor.get(), w.tb->model(), idx);
    QCoreApplication::sendPostedEvents(); // the edit and the refusal are queued
}

} // namespace

// Each cell edits in its column's stored type, whatever the Type row says: untouched, no
// cell pushes an edit or loses a bit (a missing category stays missing); typed, the column
// keeps its type; a value its type cannot hold is refused by name. The workbook file and the
// project file give every column back in its type, the categories in their order.
void SheetWindowTest::everyColumnEditsAndSavesInItsOwnType()
{
    std::vector<std::pair<Value, Column>> cols;
    for (const TypedColumn &c : everyType())
        cols.emplace_back(Value(c.name), c.cells);
    std::shared_ptr<OrvTbModel> book = sheettest::bookOf(Frame::fromColumns(std::move(cols)));
    OrvArray &sheet = *book->at("Sheet1");
    const auto cases = everyType();
    for (size_t c = 0; c < cases.size(); ++c)
        sheet.htinfo().setIat(3, c, Value(cases[c].typeRow));
    ORVTableWidget w(book.get());

    for (int col = 0; col < int(cases.size()); ++col)
        for (int row = 0; row < 3; ++row)
            commitCell(w, row, col);
    QCOMPARE(w.undoStack->count(), 0);
    for (size_t c = 0; c < cases.size(); ++c)
        QVERIFY2(sheet.data().columnAt(c).equals(cases[c].cells), cases[c].name);

    for (int col = 0; col < int(cases.size()); ++col) {
        commitCell(w, 0, col, cases[size_t(col)].typed);
        const TypedColumn &c = cases[size_t(col)];
        QCOMPARE(w.undoStack->count(), col + 1);
        QVERIFY2(sheet.data().columnAt(size_t(col)).dtype() == c.cells.dtype(), c.name);
        QCOMPARE(sheet.data().iat(0, size_t(col)), c.afterward);
    }
    QVERIFY(m_asker.messages.isEmpty());

    // Past float32's and int64's range: refused with the column's name and type.
    commitCell(w, 1, 1, "1e39");
    commitCell(w, 1, 2, "9999999999999999999");
    QCOMPARE(w.undoStack->count(), int(cases.size()));
    QCOMPARE(m_asker.messages.size(), 2);
    QVERIFY2(m_asker.messages[0].contains("f32") && m_asker.messages[0].contains("float32"),
             qPrintable(m_asker.messages[0]));
    QVERIFY2(m_asker.messages[1].contains("i32") && m_asker.messages[1].contains("int64"),
             qPrintable(m_asker.messages[1]));
    QCOMPARE(sheet.data().iat(1, 1), Value(double(5e-10f)));
    m_asker.messages.clear();

    const Frame edited = sheet.data();
    QTemporaryDir dir;
    const std::string file = dir.filePath("book.orvtb").toStdString();
    book->saveorvtable(file);
    ORVModel project(get_versions());
    project.projectInit();
    project.updateviewfolder("Folder1", "Table");
    project.addTableItem(book, std::string("Table1"));
    const std::string orv = dir.filePath("p.orv").toStdString();
    QVERIFY(project.saveproject(orv).ok);
    ORVModel reopened(get_versions());
    reopened.projectInit();
    reopened.loadproject(orv);
    const OrvTbModel fromBook = OrvTbModel::readorvtable(file);
    const OrvTbModel *fromProject = reopened.getTableItem("Folder1", "Table1").get();
    for (const OrvTbModel *back : {&fromBook, fromProject}) {
        const Frame &f = back->at("Sheet1")->data();
        for (size_t c = 0; c < cases.size(); ++c)
            QVERIFY2(f.columnAt(c).equals(edited.columnAt(c)), cases[c].name);
        const Column &cat = f.columnAt(cases.size() - 1);
        QCOMPARE(cat.categories().values(), (ValueList{"b", "a", "c"}));
        QVERIFY(cat.isMissing(1));
    }
}
