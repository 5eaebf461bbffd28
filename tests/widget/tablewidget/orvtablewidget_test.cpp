// The sheet window end to end: edits made through its delegates, tabs and query action are
// undone back to the workbook as opened; row pages follow the scroll bar; a copied block
// pastes into another sheet and grows it where it reaches past its last row.
#include "lang/translations.h"
#include "sheettestsupport.h"
#include "tabletool/modalanswer.h"
#include "ui_datageneratorform.h"
#include "ui_fillvalues.h"
#include "ui_joinsheets.h"
#include "ui_markovchain.h"
#include "ui_meltsetup.h"
#include "ui_normalizeform.h"
#include "ui_pivotsetup.h"
#include "ui_rowquery.h"
#include "ui_seekreplace.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/orvqtwidget.h"
#include "widget/qtipython/richjupyterwidget.h"
#include "widget/tablewidget/orvtablewidget.h"
#include "widget/tablewidget/tabletool/checkcombox.h"
#include "widget/tablewidget/tabletool/fillvaluesdialog.h"
#include "widget/tablewidget/tabletool/formulaengine.h"
#include "widget/tablewidget/tabletool/joinsheetsdialog.h"
#include "widget/tablewidget/tabletool/markdowneditor/markdownpreview.h"
#include "widget/tablewidget/tabletool/markovdialog.h"
#include "widget/tablewidget/tabletool/meltingdialog.h"
#include "widget/tablewidget/tabletool/normalizedialog.h"
#include "widget/tablewidget/tabletool/pivotingdialog.h"
#include "widget/tablewidget/tabletool/seekreplacedialog.h"
#include "widget/tablewidget/tabletool/sheetutilitydialogs.h"
#include "widget/tablewidget/tabletool/stacksheetsdialog.h"
#include "widget/tablewidget/tableui/sheettabtools.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using namespace orvane;
using namespace orvane::gui;
using frame::Column;
using frame::Frame;
using sheettest::sameFrames;

namespace {

// Stands in for the question boxes, so a test runs on without a person to answer. The window's
// code asks through setAsker; this object records what was told and returns prepared values. The
// one instance serves the whole run: cleanup empties messages, but answer, proposed and savePath
// keep their values from one test to the next.
class FakeAsker : public Asker {
public:
    // Title and text are kept as one string, which is why the tests match entries such as "Data
    // Query: SyntaxError". The reply is Ok whatever buttons were offered.
    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon, const QString &title,
                                        const QString &text, QMessageBox::StandardButtons) override
    {
        messages << title + ": " + text;
        return QMessageBox::Ok;
    }
    std::optional<QString> item(QWidget *, const QString &, const QString &, const QStringList &,
                                int, bool) override
    {
        return answer;
    }
    // The path the window suggests is kept apart from the path handed back, so a test can check
    // the suggestion and still have the file written to a folder of its own.
    QString saveFile(QWidget *, const QString &, const QString &dir, const QString &) override
    {
        proposed = dir;
        return savePath;
    }
    QStringList messages;
    std::optional<QString> answer;
    QString proposed, savePath;
};

// Row i holds i and 10·i, so a cell's value tells which row it came from: row 3 is 3 and 30. Both
// columns are float64 with whole values, so they convert to int64. The names are the small letters
// a and b, while queries and labels address the same columns as A and B.
Frame numbers(size_t n)
{
    std::vector<double> a(n), b(n);
    for (size_t i = 0; i < n; ++i) {
        a[i] = double(i);
        b[i] = double(i) * 10;
    }
    return Frame::fromColumns({{Value("a"), Column::float64(a)}, {Value("b"), Column::float64(b)}});
}

// The two sheets have 4 and 3 rows, so a row count or the size line shows which one is on view.
// Two calls give equal but separate workbooks; tests edit one and keep the second untouched to
// compare with after the undo.
std::unique_ptr<OrvTbModel> twoSheets()
{
    auto book = std::make_unique<OrvTbModel>();
    book->addsheet(std::string("Sheet1"), std::make_shared<OrvArray>(numbers(4)));
    book->addsheet(std::string("Sheet2"), std::make_shared<OrvArray>(numbers(3)));
    // The tests count on Sheet1 being the viewed sheet from the start, since many of them trigger
    // an action without selecting a tab first.
    book->updateViewsheet("Sheet1");
    return book;
}

// Two books are the same when their sheet names agree in order and each sheet's data and htinfo
// frames agree. The report text and the choice of viewed sheet are left out, so report lines that
// remain after an undo do not make the books differ.
bool sameBooks(const OrvTbModel &a, const OrvTbModel &b)
{
    // Comparing the name lists first also guards the loop below: it looks up a's names in b and
    // dereferences the result, which needs b to hold each of them.
    if (a.datalist() != b.datalist())
        return false;
    for (const auto &name : a.datalist())
        if (!sameFrames(a.at(name)->data(), b.at(name)->data()) ||
            !sameFrames(a.at(name)->htinfo(), b.at(name)->htinfo()))
            return false;
    return true;
}

} // namespace

// Qt Test calls the private slots in the order declared here. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row, with init and cleanup around
// each run.
class OrvTableWidgetTest : public QObject {
    Q_OBJECT
private slots:
    // Set again before each test function and data row, because cleanup takes the fake away after
    // each of them.
    void init() { setAsker(&m_asker); }
    void cleanup()
    {
        // The global asker is put back to none, so no pointer to a member of this object outlives
        // it. The messages are emptied so that a later test's count starts from zero.
        setAsker(nullptr);
        m_asker.messages.clear();
    }
    void constructionReadsTheParent_data();
    void constructionReadsTheParent();
    void editsRenameAndQueryUndoToTheOpenedWorkbook();
    void pagesFollowTheScrollBar();
    void downButtonReachesALastPageThatFits_data();
    void downButtonReachesALastPageThatFits();
    void newSheetsShowFromTheirFirstRow_data();
    void newSheetsShowFromTheirFirstRow();
    void undoOfAResultSheetKeepsTheView();
    void windowGoesWhileOnALaterPage();
    void copiedBlockPastesIntoAnotherSheet();
    void menusOfferTheirEntriesAndApplyTypes();
    void statisticsGoToTheSheetOrTheReport();
    void dialogsHandTheirRecordsToTheCommands();
    void dialogSlotsPushTheirCommands();
    void reshapeReplaceAndStatisticsSlots();
    void timeSumTakesOneDecimal();
    void oneLineQuestionsTakeTheTextAsTyped_data();
    void oneLineQuestionsTakeTheTextAsTyped();
    void sheetsAndColumnsMoveByDragText();
    void tabsDragNothingBeforeTheWindowHasItsPlace();
    void stepsReadInTheLanguageShown();
    void reportPaneAppendsTogglesAndExports();
    void plotDataFollowsRolesAndKinds();
    void standAloneReaders();
    void bindingShowsTheViewedSheetWithTheReportHidden();
    void tabsStripAndSizeLineFollowOnRequest();
    void oneActionAndSubMenuBuilders_data();
    void oneActionAndSubMenuBuilders();
    void screenshots();

private:
    FakeAsker m_asker;
};

// An invalid QVariant stands for something left out: without a style the window gets no parent at
// all, without a folder the parent lacks that property. The last two columns are what the window
// must then report, "blue" and an empty folder being its own defaults.
void OrvTableWidgetTest::constructionReadsTheParent_data()
{
    QTest::addColumn<QVariant>("style");  // the parent's skinstyle; invalid: no parent
    QTest::addColumn<QVariant>("folder"); // the parent's defaultsPath
    QTest::addColumn<QString>("skinstyle");
    QTest::addColumn<QString>("defaultsPath");
    QTest::newRow("no parent") << QVariant() << QVariant() << "blue"
                               << "";
    QTest::newRow("a style but no folder") << QVariant("white") << QVariant() << "white"
                                           << "";
    QTest::newRow("both") << QVariant("blue") << QVariant("/data/docs") << "blue"
                          << "/data/docs";
}

// The style and folder come from the parent; the window icon is the blue one whatever the
// style, and the completer offers the functions in the order the query dialogs list them.
void OrvTableWidgetTest::constructionReadsTheParent()
{
    QFETCH(QVariant, style);
    QFETCH(QVariant, folder);
    QFETCH(QString, skinstyle);
    QFETCH(QString, defaultsPath);
    auto book = twoSheets();
    QWidget parent;
    if (style.isValid())
        parent.setProperty("skinstyle", style);
    if (folder.isValid())
        parent.setProperty("defaultsPath", folder);
    // With a parent, Qt's parent-child rule deletes the window. Without one, nobody would, so the
    // unique_ptr on the next line takes it. It must stay null in the first case, or the window
    // would be deleted twice. The workbook is declared before both and so outlives the window
    // either way.
    auto *w = new ORVTableWidget(book.get(), style.isValid() ? &parent : nullptr);
    std::unique_ptr<ORVTableWidget> orphan(style.isValid() ? nullptr : w);
    QCOMPARE(w->skinstyle, skinstyle);
    QCOMPARE(w->defaultsPath, defaultsPath);
    // QIcon has no equality operator, so both icons are drawn at the same size and their images
    // compared. The null check matters: if the resource failed to load, two null images would
    // compare equal and the test would pass on nothing.
    const QImage blue = QIcon(":/blue/data_sheet_blue.svg").pixmap(32, 32).toImage();
    QVERIFY(!blue.isNull());
    QCOMPARE(w->windowIcon().pixmap(32, 32).toImage(), blue);
    // The model is read row by row, as order is part of the check. Accepted queries are appended
    // to this same model later, so the bare function list holds just for a fresh window.
    QStringList offered;
    for (int i = 0; i < w->compModel->rowCount(); ++i)
        offered << w->compModel->item(i)->text();
    QCOMPARE(offered, (QStringList{"sin", "cos", "exp", "log", "expm1", "log1p", "sqrt", "sinh",
                                   "cosh", "tanh", "arcsin", "arccos", "arctan", "arccosh",
                                   "arcsinh", "arctanh", "abs", "arctan2", "log10"}));
}

// A chain of edits on one workbook, each pushed on the same undo stack, so later counts build on
// earlier ones: the cell edit, the rename and the query make three steps. The end of the test
// undoes the whole chain and compares with a workbook that was never touched.
void OrvTableWidgetTest::editsRenameAndQueryUndoToTheOpenedWorkbook()
{
    auto book = twoSheets();
    const auto original = twoSheets();
    ORVTableWidget w(book.get());
    w.resize(1100, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // A cell edit through the grid's own delegate.
    const QModelIndex cell = w.tb->model()->index(1, 0);
    w.tb->edit(cell);
    // The grid's editor is created as a descendant of the view, so it can be found by type once
    // edit() has opened it. The cell at row 1, column 0 holds 1 before the edit.
    auto *line = w.tb->findChild<QLineEdit *>();
    QVERIFY(line);
    line->setText("42");
    QTest::keyClick(line, Qt::Key_Return);
    QTRY_COMPARE(book->at("Sheet1")->data().iat(1, 0), Value(42.0)); // the commit is queued
    // The grid shows four decimals while the sheet keeps the plain number. The display text is
    // therefore checked separately from the stored value.
    QCOMPARE(w.tb->model()->index(1, 0).data().toString(), QString("42.0000"));

    // Renaming a tab in place.
    QVERIFY(w.sheetlistview->listmodel->setData(w.sheetlistview->listmodel->index(1), "events",
                                                Qt::EditRole));
    // The renamed sheet keeps its second place in the workbook; the sheet list is ordered, so a
    // rename that moved it to the end would matter to code that goes by tab row.
    QCOMPARE(book->datalist(), (std::vector<std::string>{"Sheet1", "events"}));

    // A query from the action, into a new sheet.
    w.setselect(0);
    // The answer has to be arranged before the trigger: the action opens a modal dialog and does
    // not return until it is closed. The callback sees the open dialog, fills it in, and the
    // helper then accepts it.
    sheettest::acceptModal([](QDialog *d) {
        auto *query = qobject_cast<Rowquerydailog *>(d);
        QVERIFY(query);
        QCOMPARE(query->windowTitle(), QString("Data Query"));
        // The expression is written with the column letters A and B, not with the names a and b.
        QCOMPARE(query->localvar, (QStringList{"A", "B"}));
        query->ui->lineEdit->setText("A > 1");
    });
    w.actioncontainer["actionrowquery"]->trigger();
    QCOMPARE(book->size(), size_t(3));
    // Cell edit, rename and query: one step each.
    QCOMPARE(w.undoStack->count(), 3);
    // The accepted expression is offered again.
    QCOMPARE(w.compModel->item(w.compModel->rowCount() - 1)->text(), QString("A > 1"));

    // A syntax error is told with the dialog still open and the text kept for mending.
    w.setselect(0);
    // Emptied first, so the single message counted inside the dialog is the one for the syntax
    // error.
    m_asker.messages.clear();
    // Closing is left to the callback here, because the dialog is accepted twice. The first
    // accept, with an unclosed bracket, must leave it open; the second, with a valid expression,
    // closes it and lets the trigger return.
    sheettest::answerModal([this](QDialog *d) {
        auto *query = qobject_cast<Rowquerydailog *>(d);
        QVERIFY(query);
        query->ui->lineEdit->setText("A > (1");
        query->accept();
        QVERIFY(query->isVisible());
        QCOMPARE(query->ui->lineEdit->text(), QString("A > (1"));
        QCOMPARE(m_asker.messages.size(), 1);
        QVERIFY2(m_asker.messages[0].startsWith("Data Query: SyntaxError"),
                 qPrintable(m_asker.messages[0]));
        query->ui->lineEdit->setText("A > 1");
        query->accept();
    });
    w.actioncontainer["actionrowquery"]->trigger();
    QCOMPARE(book->size(), size_t(4));
    // Takes the second query's sheet away again, so the four sheets counted after the pivot
    // include the pivot's own result.
    w.undoStack->undo();
    QCOMPARE(book->size(), size_t(3));
    // The error message was expected and has been checked; the test ends by requiring that no
    // other message came.
    m_asker.messages.clear();

    // A pivot of Sheet1 through its dialog: index a, values b.
    w.setselect(0);
    sheettest::acceptModal([](QDialog *d) {
        auto *pivot = qobject_cast<PivotDialog *>(d);
        QVERIFY(pivot);
        // Taking row 0 twice moves both columns: once a has left the list, b is at row 0. takeItem
        // hands the item to the caller and addItem gives it to the new list, so each item has one
        // owner throughout.
        pivot->ui->pivotindex->addItem(pivot->ui->rawcol->takeItem(0));
        pivot->ui->pivotvalue->addItem(pivot->ui->rawcol->takeItem(0));
        pivot->ui->comboBox_aggfunc->setCurrentText("max");
    });
    w.actioncontainer["actionpivot"]->trigger();
    QCOMPARE(book->size(), size_t(4));
    // One row per distinct value of a. After the cell edit these are 0, 42, 2 and 3, hence four.
    QCOMPARE(book->viewdf()->shape().first, size_t(4));

    // A least-squares fit of B on A through its dialog: fitted values and both bounds.
    w.setselect(0);
    sheettest::acceptModal([](QDialog *d) {
        auto *ols = qobject_cast<OLSdailog *>(d);
        QVERIFY(ols);
        // Both columns are offered. The x box is left at its first entry and the y box is set to
        // the second, which gives the fit its name olsfit_B.
        QCOMPARE(ols->combox_x->count(), 2);
        ols->combox_y->setCurrentIndex(1);
    });
    w.actioncontainer["actionolsfit"]->trigger();
    // Two columns were there; the fitted values and the two bounds make five. The fit also writes
    // its summary, with R-squared, into the report.
    QCOMPARE(book->at("Sheet1")->data().columnCount(), size_t(5));
    QCOMPARE(book->at("Sheet1")->names().at(2), std::string("olsfit_B"));
    QCOMPARE(book->at("Sheet1")->names().back(), std::string("fitupper"));
    QVERIFY(book->orvlog.find("R-squared") != std::string::npos);
    // Cancel pushes nothing.
    const int steps = w.undoStack->count();
    sheettest::rejectModal();
    w.actioncontainer["actionpivot"]->trigger();
    QCOMPARE(w.undoStack->count(), steps);
    // Pictures are taken only when the variable is set and play no part in the checks. The
    // variable is used as a full file name, and the tab number is appended to it: "x.png" gives
    // "x.png", "x.png1.png" and "x.png2.png".
    if (qEnvironmentVariableIsSet("ORVANE_SHOT")) {
        w.grab().save(qEnvironmentVariable("ORVANE_SHOT"));
        for (int page : {1, 2}) {
            w.tabtool->setCurrentIndex(page);
            w.tabtool->grab().save(qEnvironmentVariable("ORVANE_SHOT") + QString::number(page) +
                                   ".png");
        }
        w.tabtool->setCurrentIndex(0);
    }

    // Undoing back to the bottom runs the steps in reverse order, which each step relies on: the
    // fit's columns go before the pivot, the rename is taken back after the sheets made later have
    // gone.
    while (w.undoStack->canUndo())
        w.undoStack->undo();
    QVERIFY(sameBooks(*book, *original));
    QVERIFY(m_asker.messages.isEmpty());
}

// The model shows 500 rows at a time, so 1200 rows make pages 0, 1 and 2 with 500, 500 and 200
// rows. Moving the bar to its end turns to the next page, moving it back to the top turns to the
// previous one.
void OrvTableWidgetTest::pagesFollowTheScrollBar()
{
    auto book = std::make_unique<OrvTbModel>();
    book->addsheet(std::string("Sheet1"), std::make_shared<OrvArray>(numbers(1200)));
    ORVTableWidget w(book.get());
    w.resize(900, 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.tbmodel().rowCount(), 500);
    QVERIFY(w.verticalScrollBar->maximum() > 0);
    w.verticalScrollBar->setValue(w.verticalScrollBar->maximum());
    // Reaching the end turned the page and put the bar back at the top of the new one, without
    // that return being taken for a turn back. The row header counts through the whole sheet: the
    // first row of page 1 is 500.
    QCOMPARE(w.tbmodel().currentgroup, int64_t(1));
    QCOMPARE(w.verticalScrollBar->value(), 0);
    QCOMPARE(w.tb->model()->headerData(0, Qt::Vertical).toLongLong(), 500LL);
    // The bar already stands at 0, and setting a QScrollBar to the value it has emits no change.
    // Moving it to 1 first makes the step back to 0 a real one.
    w.verticalScrollBar->setValue(1);
    w.verticalScrollBar->setValue(0); // at the top again: back one page
    QCOMPARE(w.tbmodel().currentgroup, int64_t(0));
    // Unlike the bar, this goes straight to the last page, past page 1: 1200 rows less two full
    // pages leave 200.
    w.scrolltobottom();
    QCOMPARE(w.tbmodel().currentgroup, int64_t(2));
    QCOMPARE(w.tbmodel().rowCount(), 200);
    w.scrolltotop();
    QCOMPARE(w.tbmodel().currentgroup, int64_t(0));
    QCOMPARE(w.sheetinfolabel->text(), QString("Rows: 1200, Columns:2"));

    QCOMPARE(w.widgettype(), QString("Table"));
    w.setinfo({{"rootitem", Value("p")}, {"childitem", Value("t")}, {"itemname", Value("s")}});
    w.setWindowTitle("s");
    QString closedAs;
    // The callback receives the window's location and its title, so the receiver can tell which
    // item of the project was closed. Joined here as childitem and title, "t" and "s" give "t/s".
    w.closeSignal = [&](const ValueDict &info, const QString &title) {
        closedAs = QString::fromStdString(info.at("childitem").text()) + "/" + title;
    };
    w.close();
    QCOMPARE(closedAs, QString("t/s"));
}

// Row counts just over one page of 500: the last page then holds 1 or 10 rows, few enough to fit
// the window without scrolling.
void OrvTableWidgetTest::downButtonReachesALastPageThatFits_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("one row") << 501;
    QTest::newRow("ten rows") << 510;
}

// The last page's range is 0: the clamp of the value to it is no scroll back a page.
void OrvTableWidgetTest::downButtonReachesALastPageThatFits()
{
    QFETCH(int, rows);
    auto book = std::make_unique<OrvTbModel>();
    book->addsheet(std::string("Sheet1"), std::make_shared<OrvArray>(numbers(size_t(rows))));
    ORVTableWidget w(book.get());
    w.resize(900, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The first page, with 500 rows, must have something to scroll. It makes the following fall of
    // the range to 0 a real change, which is the case under test.
    QVERIFY(w.verticalScrollBar->maximum() > 0);
    QTest::mouseClick(w.tb->floating_button_down, Qt::LeftButton);
    // Posted events are delivered before the checks, so a page turn that comes late, when the
    // bar's range shrinks, has had its chance to happen.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(w.tbmodel().currentgroup, int64_t(1));
    QCOMPARE(w.tbmodel().rowCount(), rows - 500);
    // Confirms that the window is tall enough for the rows left over: with a range above 0 the
    // test would not reach its case at all.
    QCOMPARE(w.verticalScrollBar->maximum(), 0);
    QTest::mouseClick(w.tb->floating_button_up, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(w.tbmodel().currentgroup, int64_t(0));
    QCOMPARE(w.verticalScrollBar->value(), 0);
}

// Each row names a way to make a sheet and the rows it must have. The query A > 0 drops the first
// of 2000 rows, whose value is 0, which leaves 1999.
void OrvTableWidgetTest::newSheetsShowFromTheirFirstRow_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("rows");
    QTest::newRow("new sheet") << "new" << 50;
    QTest::newRow("generated empty sheet") << "generate" << 7;
    QTest::newRow("console data") << "console" << 3;
    QTest::newRow("copy of the long sheet") << "copy" << 2000;
    QTest::newRow("query of the long sheet") << "query" << 1999;
}

// The window starts deep inside a long sheet and then gets a new one by the given route. The page
// and bar position belong to the old sheet; carried over, they would show the new sheet from a
// wrong row or point past its end.
void OrvTableWidgetTest::newSheetsShowFromTheirFirstRow()
{
    QFETCH(QString, how);
    QFETCH(int, rows);
    auto book = std::make_unique<OrvTbModel>();
    book->addsheet(std::string("long"), std::make_shared<OrvArray>(numbers(2000)));
    ORVTableWidget w(book.get());
    w.resize(900, 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Page 3 of the long sheet, scrolled down and right.
    w.verticalScrollBar->setValue(w.verticalScrollBar->maximum());
    // Each move to the end turns one page and returns the bar to the top, so two such moves lead
    // from page 0 to page 2.
    w.verticalScrollBar->setValue(w.verticalScrollBar->maximum());
    // Half way touches neither end, so the page stays. 2000 rows make four pages; page 2 is thus
    // neither the first nor the last.
    w.verticalScrollBar->setValue(w.verticalScrollBar->maximum() / 2);
    QCOMPARE(w.tbmodel().currentgroup, int64_t(2));

    // Three routes go through the window's actions or its copy command, one takes a frame as the
    // console hands it over, and the last pushes a command itself.
    if (how == "new") {
        w.actioncontainer["actionAddSheet"]->trigger();
    } else if (how == "generate") {
        // This has to come before the trigger, which blocks on the dialog. The seven rows set here
        // are the count the data row expects.
        sheettest::acceptModal([](QDialog *d) {
            auto *g = qobject_cast<Datageneratorform *>(d);
            g->ui->radioButton_empty->setChecked(true);
            g->ui->spinBox_cols->setValue(3);
            g->ui->spinBox_rows->setValue(7);
        });
        w.actioncontainer["actiondatageneratorform"]->trigger();
    } else if (how == "console") {
        w.addsheetfromIPython(Frame::fromColumns({{Value("v"), Column::float64({1, 2, 3})}}));
    } else if (how == "copy") {
        w.copysheetcommand();
    } else {
        // push() runs the command at once and gives it to the stack, which deletes it later; the
        // caller must not keep or free it.
        w.undoStack->push(new Rowquerycommand(&w, "A > 0"));
    }
    QCOMPARE(book->size(), size_t(2));
    // The new sheet is the last in the workbook and also the viewed one. Both are needed: the
    // checks below ask the view, which would otherwise still describe the long sheet.
    QCOMPARE(*book->currentdataindex, book->datalist().back());
    QCOMPARE(book->viewdf()->rowcount(), size_t(rows));
    QCOMPARE(w.tbmodel().currentgroup, int64_t(0));
    QCOMPARE(w.verticalScrollBar->value(), 0);
    // At most one page is shown: 2000 and 1999 rows give 500, the shorter sheets appear whole.
    QCOMPARE(w.tb->model()->rowCount(), std::min(rows, 500));
    QCOMPARE(w.sheetlistview->currentIndex().row(), 1);
    // A displayed cell is the sheet's cell of that row.
    QCOMPARE(w.tbmodel().realindex(3, 0), std::make_pair(int64_t(3), int64_t(0)));
    QVERIFY(m_asker.messages.isEmpty());
    if (qEnvironmentVariableIsSet("ORVANE_SHOT"))
        w.grab().save(qEnvironmentVariable("ORVANE_SHOT") + "-" + how + ".png");
}

// Destroyed while shown, the window hides its grids, which moves the scroll bar: the page
// it showed must not be turned any more.
void OrvTableWidgetTest::windowGoesWhileOnALaterPage()
{
    auto book = std::make_unique<OrvTbModel>();
    book->addsheet(std::string("long"), std::make_shared<OrvArray>(numbers(2000)));
    ORVTableWidget w(book.get());
    w.resize(900, 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.verticalScrollBar->setValue(w.verticalScrollBar->maximum());
    w.verticalScrollBar->setValue(w.verticalScrollBar->maximum());
    w.verticalScrollBar->setValue(w.verticalScrollBar->maximum() / 2);
    // The real test follows this line: the window is destroyed at the end of the block while still
    // on page 2. It was declared after the workbook and so goes first, with its data still there.
    // A page turned during that time would show as a crash or a failed run.
    QCOMPARE(w.tbmodel().currentgroup, int64_t(2));
}

// Undoing a step that made a sheet has two cases: the sheet is out of view, and what is on show
// must stay, page included; or it is the one on show, and the view has to move to a sheet that
// still exists.
void OrvTableWidgetTest::undoOfAResultSheetKeepsTheView()
{
    auto book = std::make_unique<OrvTbModel>();
    for (const char *name : {"S1", "S2", "S3"})
        book->addsheet(std::string(name), std::make_shared<OrvArray>(numbers(1200)));
    ORVTableWidget w(book.get());
    w.resize(900, 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // A result of S2, then S3 on show: the undo takes the result away and S3 stays.
    w.setselect(1);
    w.copysheetcommand();
    QCOMPARE(book->size(), size_t(4));
    w.setselect(2);
    // S3 is put on its second page, so that a reset to the first page during the undo would be
    // noticed.
    w.verticalScrollBar->setValue(w.verticalScrollBar->maximum());
    QCOMPARE(w.tbmodel().currentgroup, int64_t(1));
    w.undoStack->undo();
    QCOMPARE(book->datalist(), (std::vector<std::string>{"S1", "S2", "S3"}));
    QCOMPARE(*book->currentdataindex, std::string("S3"));
    QCOMPARE(w.tbmodel().currentgroup, int64_t(1));

    // With the result on show, the undo shows the first sheet, from its first row.
    w.undoStack->redo();
    // The redo puts the result back at the end of the workbook and shows it, even though S3 was on
    // view before.
    QCOMPARE(*book->currentdataindex, book->datalist().back());
    // Again two moves to the end, from page 0 to page 2, the last page of 1200 rows. The undo must
    // not keep that page number for S1.
    w.verticalScrollBar->setValue(w.verticalScrollBar->maximum());
    w.verticalScrollBar->setValue(w.verticalScrollBar->maximum());
    QCOMPARE(w.tbmodel().currentgroup, int64_t(2));
    w.undoStack->undo();
    QCOMPARE(*book->currentdataindex, std::string("S1"));
    QCOMPARE(w.tbmodel().currentgroup, int64_t(0));
    QCOMPARE(w.tb->model()->headerData(0, Qt::Vertical).toLongLong(), 0LL);
    QCOMPARE(w.sheetlistview->currentIndex().row(), 0);
}

// Copy and paste pass through the system clipboard as text. A paste starts at the selected cell
// and covers as many rows and columns as the text has, whatever the size of the selection.
void OrvTableWidgetTest::copiedBlockPastesIntoAnotherSheet()
{
    auto book = twoSheets();
    ORVTableWidget w(book.get());
    // Both corners are included, and the old selection is dropped first, so the copy and paste
    // actions see exactly this rectangle.
    auto select = [&](int r0, int c0, int r1, int c1) {
        w.tb->clearSelection();
        w.tb->selectionModel()->select(
            QItemSelection(w.tb->model()->index(r0, c0), w.tb->model()->index(r1, c1)),
            QItemSelectionModel::Select);
    };
    select(2, 0, 3, 1);
    w.actioncontainer["actionCopydata"]->trigger();
    // Cells are separated by tabs and each row ends with a newline, the last one too. Numbers are
    // written as 2.0, not with the four decimals the grid shows.
    QCOMPARE(QApplication::clipboard()->text(), QString("2.0\t20.0\n3.0\t30.0\n"));

    w.setselect(1);
    // One selected cell is enough as the anchor: the copied 2 by 2 block fills rows 0 and 1.
    // Column a goes from 0, 1, 2 to 2, 3, 2, its last value being the old one.
    select(0, 0, 0, 0);
    w.actioncontainer["actionPastedata"]->trigger();
    const Frame &pasted = book->at("Sheet2")->data();
    QCOMPARE(pasted.iat(0, 0), Value(2.0));
    QCOMPARE(pasted.iat(1, 1), Value(30.0));
    QCOMPARE(pasted.iat(2, 0), Value(2.0)); // outside the block: as it was
    QCOMPARE(w.undoStack->count(), 1);

    // Two rows from row 2 of a three-row sheet grow it by one row, as one undo step.
    const OrvArrayPtr before = book->at("Sheet2")->deepCopy();
    // The block is two rows high and starts at row 2, so it needs rows 2 and 3 of a sheet that has
    // 0 to 2. One row is added, and row 3 receives 3 and 30. The deep copy made above keeps the
    // state before the paste for comparison.
    select(2, 0, 2, 0);
    w.actioncontainer["actionPastedata"]->trigger();
    QVERIFY(m_asker.messages.isEmpty());
    QCOMPARE(book->at("Sheet2")->shape(), (std::pair<size_t, size_t>{4, 2}));
    QCOMPARE(book->at("Sheet2")->data().iat(3, 1), Value(30.0));
    QCOMPARE(w.sheetinfolabel->text(), QString("Rows: 4, Columns:2"));
    QCOMPARE(w.undoStack->count(), 2);
    // One undo takes back both the written cells and the added row, since they were pushed
    // together.
    w.undoStack->undo();
    QVERIFY(sameFrames(book->at("Sheet2")->data(), before->data()));
    // Text into the float64 column A makes it a text column.
    select(2, 0, 2, 0);
    QApplication::clipboard()->setText("x\n");
    w.actioncontainer["actionPastedata"]->trigger();
    QVERIFY(m_asker.messages.isEmpty());
    QCOMPARE(book->at("Sheet2")->dtypes()[0], std::string("object"));
    QCOMPARE(book->at("Sheet2")->data().iat(2, 0), Value("x"));
}

// Menus are built afresh for the state of the workbook, so the same builder is asked again after
// sheets come and go. The second half changes types through the built menu, first with a
// conversion that works and then with one that cannot.
void OrvTableWidgetTest::menusOfferTheirEntriesAndApplyTypes()
{
    auto book = std::make_unique<OrvTbModel>();
    book->addsheet(std::string("Sheet1"), std::make_shared<OrvArray>(numbers(3)));
    ORVTableWidget w(book.get());
    // An action that opens a sub-menu is listed by that menu's title, a plain one by its text, so
    // both kinds can be compared in one list.
    auto texts = [](QMenu *m) {
        QStringList t;
        for (QAction *a : m->actions())
            t << (a->menu() ? a->menu()->title() : a->text());
        return t;
    };
    // With a single sheet there is no DelSheet entry; it appears at the end of this test once a
    // copy has been made.
    QCOMPARE(texts(w.buildSheetMenu()), QStringList({"NewSheet", "copy sheet", "DataSheet"}));
    QCOMPARE(w.actioncontainer.size(), 36);
    // The rows behind the actions, in table order, one per action.
    QCOMPARE(w.actions.size(), size_t(36));
    QCOMPARE(w.actions.front().obname, QString("actionAddSheet"));
    QCOMPARE(w.actions.front().actionwidget, static_cast<QWidget *>(w.toolbar2));
    QCOMPARE(w.actions.front().ico, QString("newsheet"));
    QCOMPARE(w.actions.back().obname, QString("actiontimesum"));
    QCOMPARE(w.actions.back().actionwidget, static_cast<QWidget *>(&w));
    QCOMPARE(w.actions.back().shortcut, QString("Alt+Q"));
    // The ordered rows and the look-up by name must describe the same actions. Both have 36
    // entries, and each row's name has to be found with the same caption.
    for (const ORVTableWidget::ActionRow &r : w.actions) {
        QVERIFY2(w.actioncontainer.contains(r.obname), qPrintable(r.obname));
        QCOMPARE(w.actioncontainer.value(r.obname)->text(), r.text);
        QVERIFY(!r.Checkable);
        QVERIFY(!w.actioncontainer.value(r.obname)->isCheckable());
    }
    // A header column's width reaches both grids; a selection in one grid clears the other.
    w.tb->setColumnWidth(1, 60);
    w.resizecolumn(1, 60, 100);
    QCOMPARE(w.tb->columnWidth(1), w.htview->columnWidth(1));
    w.htview->selectColumn(0);
    // Selecting in one grid clears the other, in both directions, so an action that works on the
    // selection finds it in one place. The two grids are tried in turn for this reason.
    w.tb->selectRow(1);
    QVERIFY(w.tb->selectionModel()->hasSelection());
    QVERIFY(!w.htview->selectionModel()->hasSelection());
    w.htview->selectColumn(0);
    QVERIFY(!w.tb->selectionModel()->hasSelection());
    w.setHTsection();
    QVERIFY(!w.htview->selectionModel()->hasSelection());
    QCOMPARE(texts(w.buildGridMenu(false)),
             QStringList({"CopyData", "DelRows", "DropNanRows", "Patse", "transcope"}));
    // With true the menu starts with the entries for columns: labels, types and sorting. Position
    // 1 holds the type sub-menu, whose own entries are picked by position below, 1 being int64.
    ORVMenu *menu = w.buildGridMenu(true);
    QCOMPARE(texts(menu).mid(0, 3), QStringList({"Set Label As", "Set Type As", "Ascending"}));
    QMenu *types = menu->actions()[1]->menu();
    QCOMPARE(texts(types), QStringList({"object", "int64", "float64", "datetime64", "bool"}));

    // Both columns to int64, as one step; a column that cannot convert undoes them all.
    auto selectBoth = [&] {
        // selectColumn replaces whatever was selected, so it has to come first. The second call
        // then adds column 1, the Columns flag widening the single cell to the full column.
        w.htview->selectColumn(0);
        w.htview->selectionModel()->select(w.htview->model()->index(0, 1),
                                           QItemSelectionModel::Select |
                                               QItemSelectionModel::Columns);
    };
    selectBoth();
    types->actions()[1]->trigger();
    QCOMPARE(book->viewdf()->dtypes(), (std::vector<std::string>{"int64", "int64"}));
    w.undoStack->undo();
    QCOMPARE(book->viewdf()->dtypes(), (std::vector<std::string>{"float64", "float64"}));
    // A missing value has no int64 form, so column B cannot convert. Column A still could, which
    // makes this the case where a half-done change would show. The value is set directly in the
    // data and adds no undo step.
    book->viewdata().setIat(1, 1, Value(std::nan("")));
    // Qt Test fails the test when an announced message does not come, so this also checks that the
    // warning is given.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("failed"));
    selectBoth(); // a reset of the grids clears the selection
    types->actions()[1]->trigger();
    QCOMPARE(book->viewdf()->dtypes(), (std::vector<std::string>{"float64", "float64"}));
    QCOMPARE(m_asker.messages.size(), 1);
    QVERIFY2(m_asker.messages.back().contains("cannot convert column B to int64"),
             qPrintable(m_asker.messages.join("; ")));
    // QUndoStack counts undone steps too. Zero therefore means that the earlier conversion, undone
    // but still there to redo, has been dropped and that the failed one was not kept.
    QCOMPARE(w.undoStack->count(), 0);
    QCOMPARE(texts(w.buildSheetMenu()), QStringList({"NewSheet", "copy sheet", "DataSheet"}));
    w.htview->selectColumn(0);
    w.actioncontainer["actionValuecount"]->trigger(); // counts land in a sheet of their own
    QCOMPARE(book->size(), size_t(2));
    // Column a has the three distinct values 0, 1 and 2, so the counts take three rows.
    QCOMPARE(book->viewdf()->rowcount(), size_t(3));
    w.undoStack->undo();
    QCOMPARE(book->size(), size_t(1));
    w.actioncontainer["actioncopysheet"]->trigger();
    QCOMPARE(texts(w.buildSheetMenu()),
             QStringList({"NewSheet", "DelSheet", "copy sheet", "DataSheet"}));
}

// Runs the dialog actions one after another on one workbook. An accepted dialog pushes one step, a
// cancelled or refused one pushes none, and undoing them together has to give the opened workbook
// back.
void OrvTableWidgetTest::dialogSlotsPushTheirCommands()
{
    auto book = twoSheets();
    const auto original = twoSheets();
    ORVTableWidget w(book.get());
    // A cancelled dialog pushes nothing.
    w.htview->selectColumn(0);
    sheettest::rejectModal();
    w.actioncontainer["actionstandard"]->trigger();
    QCOMPARE(w.undoStack->count(), 0);

    w.htview->selectColumn(1);
    std::vector<double> filled;
    sheettest::acceptModal([&](QDialog *d) {
        auto *f = qobject_cast<Fillvalues *>(d);
        QVERIFY(f);
        f->ui->fillstart->setValue(2);
        f->ui->fillstep->setValue(3);
        // The expected values come from the dialog itself, for 4 rows and 1 column, while it is
        // open. The test thus checks that the sheet receives what the dialog computes, not the
        // formula behind it.
        filled = f->getparm(4, 1).at(0);
    });
    w.actioncontainer["actionAutoFill"]->trigger();
    QCOMPARE(book->viewdata().columnAt(1).toDoubles(), filled);
    QCOMPARE(filled.size(), size_t(4));
    w.htview->selectColumn(0);
    sheettest::acceptModal(
        [](QDialog *d) { qobject_cast<DataNorm *>(d)->ui->comboBox->setCurrentIndex(1); });
    w.actioncontainer["actionstandard"]->trigger(); // Min-Max
    // Column a runs from 0 to 3, so its largest value becomes (3 - 0) / (3 - 0) = 1.
    QCOMPARE(book->viewdata().iat(3, 0), Value(1.0));
    sheettest::acceptModal([](QDialog *d) {
        auto *m = qobject_cast<MarkvchainInput *>(d);
        m->ui->comboBox->setCurrentIndex(0);
        m->ui->lineEdit->setText("0.25,0.5");
    });
    w.actioncontainer["actionMarkovchain"]->trigger();
    // The Markov step adds one column to the two there.
    QCOMPARE(book->viewdf()->names().size(), size_t(3));
    sheettest::acceptModal(
        [](QDialog *d) { qobject_cast<OLSdailog *>(d)->combox_y->setCurrentIndex(1); });
    w.actioncontainer["actionolsfit"]->trigger();
    QCOMPARE(book->viewdf()->names().back(), std::string("fitupper"));
    QVERIFY(w.findChild<QFrame *>("frame")->isVisible() || !w.isVisible());
    w.htview->selectColumn(0);
    w.actioncontainer["actionCov"]->trigger();
    QCOMPARE(book->datalist().back(), std::string("Sheet1_cov"));
    QCOMPARE(w.undoStack->undoText(), QString("Covariance"));
    // The covariance sheet is on view after its step, so Sheet1 has to be chosen again for the
    // next action.
    w.setselect(0);
    sheettest::acceptModal();
    w.actioncontainer["actiontimesum"]->trigger(); // no event table: refused with a message
    QCOMPARE(m_asker.messages.size(), 1);
    sheettest::acceptModal([](QDialog *d) {
        auto *s = qobject_cast<Stacksheets *>(d);
        s->comboBox_sheetlist->box_list[0]->setChecked(true);
        s->comboBox_sheetlist->box_list[1]->setChecked(true);
    });
    w.actioncontainer["actionconcat"]->trigger();
    QCOMPARE(book->datalist().back(), std::string("concatedSheet1_Sheet2"));
    // Fill, normalize, Markov, fit, covariance and concatenation. The refused time sum and the
    // cancelled dialog are not among them.
    QCOMPARE(w.undoStack->count(), 6);
    while (w.undoStack->canUndo())
        w.undoStack->undo();
    QVERIFY(sameBooks(*book, *original));
}

// The split value is asked with Qt's number dialog and its one decimal place: 1.25 typed is
// 1.2, so the event at 1.22 counts as above it.
void OrvTableWidgetTest::timeSumTakesOneDecimal()
{
    auto book = sheettest::bookOf(
        Frame::fromColumns(
            {{Value("signalLabel"), Column::object({Value("s1"), Value("s1"), Value("s1"),
                                                    Value("s1"), Value("s2"), Value("s2")})},
             {Value("Current"), Column::float64({0.5, 1.22, 0.1, 3.0, 1, 1})},
             {Value("Time"), Column::float64({1, 2, 3, 4, 1, 1})}}),
        "Sheet2");
    ORVTableWidget w(book.get());
    sheettest::acceptModal([](QDialog *d) {
        auto *input = qobject_cast<QInputDialog *>(d);
        QVERIFY(input);
        QCOMPARE(input->windowTitle(), QString("spit value"));
        QCOMPARE(input->labelText(), QString("ref value"));
        QCOMPARE(input->doubleValue(), 0.0);
        auto *spin = input->findChild<QDoubleSpinBox *>();
        QVERIFY(spin);
        // The box opens with 0.0 in it; selecting that text makes the typed digits replace it
        // instead of being added to it.
        spin->selectAll();
        QTest::keyClicks(spin, "1.25");
    });
    w.actioncontainer["actiontimesum"]->trigger();
    QCOMPARE(book->datalist().back(), std::string("Sheet2_timesum"));
    const OrvArrayPtr sums = book->at("Sheet2_timesum");
    // One row although two labels go in: the currents of s2 are both 1 and never pass the split
    // value of 1.2.
    QCOMPARE(sums->rowcount(), size_t(1));
    const auto names = sums->names();
    // Columns are found by name, so the test does not depend on their order. An absent name gives
    // names.size(), one past the last column, so the names asked for must exist.
    const auto at = [&](const char *name) {
        return size_t(std::find(names.begin(), names.end(), name) - names.begin());
    };
    // 6 is the sum of the times 2 and 4, those of the currents 1.22 and 3.0. Had the split value
    // stayed at 1.25, the event at time 2 would have fallen out.
    QCOMPARE(sums->data().iat(0, at("Tsum")), Value(6.0));
    QCOMPARE(sums->data().iat(0, at("Rsum")), Value(3.0));

    // Cancelled: nothing is added.
    sheettest::rejectModal();
    w.actioncontainer["actiontimesum"]->trigger();
    // The source sheet and the result of the first, accepted run.
    QCOMPARE(book->size(), size_t(2));
}

// Each action is asked with OK and with Cancel. Text is typed in the cancelled cases as well, so
// they show that it is thrown away. Splitting "a-b" at the dash adds two columns to the two there,
// hence 4.
void OrvTableWidgetTest::oneLineQuestionsTakeTheTextAsTyped_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("commands");
    QTest::addColumn<int>("columns");     // of the sheet afterwards
    QTest::addColumn<QString>("logTail"); // how the report ends afterwards
    // This is the whole report of a fresh window. A report that still ends with it has had nothing
    // appended, which is how the cases without a log entry are told apart.
    const QString heading = "## <center>Analysis report</center>\n";
    QTest::newRow("split cancelled") << "actionSplitCol"
                                     << "Split Column by" << false << "-" << 0 << 2 << heading;
    QTest::newRow("split at a dash") << "actionSplitCol"
                                     << "Split Column by" << true << "-" << 1 << 4 << heading;
    // An empty separator is passed on as typed: as a pattern it splits between every letter
    // ("", "a", "-", "b", ""), as pandas does.
    QTest::newRow("split at nothing") << "actionSplitCol"
                                      << "Split Column by" << true << "" << 1 << 7 << heading;
    QTest::newRow("log cancelled") << "actionmanualaddlog"
                                   << "Customed log" << false << "a note" << 0 << 2 << heading;
    QTest::newRow("log empty") << "actionmanualaddlog"
                               << "Customed log" << true << "" << 0 << 2 << heading;
    QTest::newRow("log text") << "actionmanualaddlog"
                              << "Customed log" << true << "a note" << 0 << 2 << "\n\na note";
}

// The separator and the free log text are asked in Qt's one-line text dialog, empty at first.
void OrvTableWidgetTest::oneLineQuestionsTakeTheTextAsTyped()
{
    QFETCH(QString, action);
    QFETCH(QString, title);
    QFETCH(bool, ok);
    QFETCH(QString, typed);
    QFETCH(int, commands);
    QFETCH(int, columns);
    QFETCH(QString, logTail);
    auto book = sheettest::bookOf(Frame::fromColumns(
        {{Value("pair"), Column::object({Value("a-b"), Value("c-d"), Value("e-f")})},
         {Value("n"), Column::float64({1, 2, 3})}}));
    ORVTableWidget w(book.get());
    w.htview->selectColumn(0);
    // The checks on the dialog sit in a callback, and a failing QVERIFY there returns just from
    // the callback. Without this flag a dialog that never opened would leave those checks unrun
    // and unnoticed.
    bool asked = false;
    sheettest::answerModal([&](QDialog *d) {
        auto *input = qobject_cast<QInputDialog *>(d);
        QVERIFY(input);
        asked = true;
        QCOMPARE(input->inputMode(), QInputDialog::TextInput);
        QCOMPARE(input->windowTitle(), title);
        QCOMPARE(input->labelText(), QString("text"));
        QCOMPARE(input->textValue(), QString());
        QCOMPARE(input->textEchoMode(), QLineEdit::Normal);
        input->setTextValue(typed);
        ok ? input->accept() : input->reject();
    });
    w.actioncontainer[action]->trigger();
    QVERIFY(asked);
    // A log entry goes into the report and is not an undo step, so its rows expect 0 commands even
    // when text is added.
    QCOMPARE(w.undoStack->count(), commands);
    QCOMPARE(int(book->viewdf()->colcount()), columns);
    QVERIFY2(QString::fromStdString(book->orvlog).endsWith(logTail),
             qPrintable(QString::fromStdString(book->orvlog)));
}

// Each action here works on the viewed sheet, and the pivot and unpivot results take over the
// view. That is why Sheet1 is selected again before each following step that is meant for it.
void OrvTableWidgetTest::reshapeReplaceAndStatisticsSlots()
{
    auto book = twoSheets();
    const auto original = twoSheets();
    ORVTableWidget w(book.get());
    sheettest::acceptModal([](QDialog *d) {
        auto *p = qobject_cast<PivotDialog *>(d);
        p->ui->pivotindex->addItem(p->ui->rawcol->takeItem(0));
        p->ui->pivotvalue->addItem(p->ui->rawcol->takeItem(0));
    });
    w.actioncontainer["actionpivot"]->trigger();
    QCOMPARE(book->datalist().back(), std::string("Sheet1_pivot"));
    w.setselect(0);
    sheettest::acceptModal([](QDialog *d) {
        auto *m = qobject_cast<UnPivotDialog *>(d);
        // Column a stays as the identifier and b alone is unpivoted, so the result has 4 rows
        // times 1 value column, 4 in all.
        m->ui->idvars->addItem(m->ui->rawcol->takeItem(0));
    });
    w.actioncontainer["actionunpivot"]->trigger();
    QCOMPARE(book->datalist().back(), std::string("Sheet1_unpivot"));
    QCOMPARE(book->viewdf()->rowcount(), size_t(4));
    w.setselect(0);
    sheettest::acceptModal([](QDialog *d) {
        auto *r = qobject_cast<SeekreplaceDialog *>(d);
        r->ui->comboBox_datatype->setCurrentText("float");
        r->ui->comboBox_numcond1->setCurrentText(">");
        // Values above 1.5 become 0. Column a turns from 0, 1, 2, 3 into 0, 1, 0, 0, the 1 staying
        // below the limit; in b the values 10, 20 and 30 are replaced as well.
        r->ui->lineEdit_numcond1->setText("1.5");
        r->ui->lineEdit_replace->setText("0");
    });
    w.actioncontainer["actionfindreplace"]->trigger();
    // Nothing selected: every column is searched.
    QCOMPARE(book->viewdata().columnAt(0).toDoubles(), (std::vector<double>{0, 1, 0, 0}));
    QCOMPARE(book->viewdata().columnAt(1).toDoubles(), (std::vector<double>{0, 0, 0, 0}));
    sheettest::acceptModal([](QDialog *d) {
        auto *g = qobject_cast<Datageneratorform *>(d);
        g->ui->radioButton_empty->setChecked(true);
        g->ui->spinBox_cols->setValue(3);
        g->ui->spinBox_rows->setValue(7);
    });
    w.actioncontainer["actiondatageneratorform"]->trigger();
    // The shape is given as rows, then columns, the reverse of the order in which the dialog was
    // filled above.
    QCOMPARE(book->viewdf()->shape(), std::make_pair(size_t(7), size_t(3)));
    sheettest::acceptModal([](QDialog *d) {
        auto *g = qobject_cast<Datageneratorform *>(d);
        g->ui->radioButton_line->setChecked(true);
        g->ui->spinBox_cols->setValue(2);
        g->ui->spinBox_rows->setValue(5);
    });
    w.actioncontainer["actiondatageneratorform"]->trigger();
    // The line generator counts up from 0 by 1, so five rows end at 4.
    QCOMPARE(book->viewdata().columnAt(1).toDoubles(), (std::vector<double>{0, 1, 2, 3, 4}));
    while (w.undoStack->canUndo())
        w.undoStack->undo();
    QVERIFY(sameBooks(*book, *original));
}

// A dragged sheet travels as plain text naming its place, not as data. The receiving window turns
// that text back into a sheet through its getpj callback. The same text can therefore also land in
// a console, as ordinary typed text.
void OrvTableWidgetTest::sheetsAndColumnsMoveByDragText()
{
    auto source = twoSheets();
    auto target = twoSheets();
    ORVTableWidget from(source.get()), to(target.get());
    ValueDict info;
    info.set("rootitem", Value("Folder1"));
    info.set("childitem", Value("Table"));
    info.set("itemname", Value("Table1"));
    from.setinfo(info);
    // The three parts of the window's location and the sheet name, joined by commas.
    const QString text = from.sheetlistview->dragText("Sheet2");
    QCOMPARE(text, QString("Folder1,Table,Table1,Sheet2"));
    std::unique_ptr<QMimeData> mime(from.sheetlistview->sheetMime("Sheet2"));
    QCOMPARE(mime->formats(), QStringList{"text/plain"});
    // The console's text area takes the drag as text typed at its prompt.
    struct Console : console::ConsoleTextEdit {
        // Both calls are protected in Qt's text edit classes; the local struct makes them
        // reachable, so a drop can be tried without moving a mouse.
        bool accepts(const QMimeData *m) const { return canInsertFromMimeData(m); }
        void drop(const QMimeData *m) { insertFromMimeData(m); }
    } consoleText;
    QString inserted;
    QObject::connect(&consoleText, &console::ConsoleTextEdit::plainTextInserted,
                     [&](const QString &t) { inserted = t; });
    QVERIFY(consoleText.accepts(mime.get()));
    consoleText.drop(mime.get());
    QCOMPARE(inserted, text);
    // Stands in for the project's look-up: the one known text gives the source's own sheet,
    // anything else gives null.
    to.getpj = [&](const QString &t) { return t == text ? source->at("Sheet2") : nullptr; };
    to.dragdropsheet(text);
    const std::string added = target->datalist().back();
    QVERIFY(added != "Sheet2"); // taken in the target: the next free name
    // The look-up handed over the source's own object. The target must hold a different one with
    // equal content, or an edit in one window would change the other's workbook.
    QVERIFY(target->at(added) != source->at("Sheet2"));
    QVERIFY(sameFrames(target->at(added)->data(), source->at("Sheet2")->data()));
    to.dragdropsheet("Folder1,Table,Gone,Sheet9"); // the look-up finds nothing
    to.dragdropsheet("no,fields");
    // Just the first drop made a step. An unknown place and a text with too few fields are both
    // ignored without one.
    QCOMPARE(to.undoStack->count(), 1);

    // Columns: B dropped before A; dropped on itself, nothing.
    to.setselect(0);
    // Columns are named by position, and the second argument is the place to move to: column 1
    // goes before column 0, which turns a, b into b, a.
    to.movecolumn({1}, 0);
    QCOMPARE(target->viewdf()->names(), (std::vector<std::string>{"b", "a"}));
    to.movecolumn({1}, 1);
    // A target of -1 stands for the space after the last column. Column 1 is the last already, so
    // the order would not change and no step is pushed.
    to.movecolumn({1}, -1);
    QCOMPARE(to.undoStack->count(), 2); // past the last of two columns: no move
    QCOMPARE(target->viewdf()->names(), (std::vector<std::string>{"b", "a"}));
}

// The report is a Markdown text kept in the workbook, and the pane is a view of it that can be
// hidden. Text is appended whether the pane is shown or not.
void OrvTableWidgetTest::reportPaneAppendsTogglesAndExports()
{
    auto book = twoSheets();
    ORVTableWidget w(book.get());
    w.show();
    auto *pane = w.findChild<QFrame *>("frame");
    QVERIFY(!pane->isVisible());
    w.actioncontainer["actionshowlog"]->trigger();
    QVERIFY(pane->isVisible());
    w.actioncontainer["actionshowlog"]->trigger();
    QVERIFY(!pane->isVisible());
    // Clearing leaves the heading standing, the same text a new window starts with, not an empty
    // string.
    w.actioncontainer["actionclearlog"]->trigger();
    QCOMPARE(book->orvlog, std::string("## <center>Analysis report</center>\n"));
    // The heading is the second argument but is written before the body. Each of the two parts is
    // preceded by two newlines; with the newline that already ends the part before, three stand in
    // a row.
    w.updatelog(std::string("body"), std::string("### head\n"));
    QCOMPARE(book->orvlog,
             std::string("## <center>Analysis report</center>\n\n\n### head\n\n\nbody"));
    w.actioncontainer["actiondestribe"]->trigger();
    QVERIFY(book->orvlog.find("### sheetname: Sheet1, event: descriptive statistics") !=
            std::string::npos);
    QVERIFY(book->orvlog.find("| count |") != std::string::npos);

    QTemporaryDir dir;
    const QString path = dir.filePath("report.md");
    w.setWindowTitle("Table1");
    m_asker.savePath = path;
    w.actioncontainer["actionexportlog"]->trigger();
    // The suggested file name is built from the window title, Table1 plus _log. The file itself
    // goes to savePath, in the temporary folder.
    QVERIFY(m_asker.proposed.endsWith("Table1_log"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll().toStdString(), book->orvlog);
    f.remove();
}

// Four columns over five rows: a is X, b and c are Y, d has no role. The missing values are placed
// so that the row counts show which columns were looked at: one in b, two in d at rows 0 and 1.
void OrvTableWidgetTest::plotDataFollowsRolesAndKinds()
{
    auto book = std::make_unique<OrvTbModel>();
    const double nan = std::nan("");
    book->addsheet(std::string("Sheet1"),
                   std::make_shared<OrvArray>(
                       Frame::fromColumns({{Value("a"), Column::float64({1, 2, 3, 4, 5})},
                                           {Value("b"), Column::float64({1, 2, 3, nan, 5})},
                                           {Value("c"), Column::float64({5, 4, 3, 2, 1})},
                                           {Value("d"), Column::float64({nan, nan, 1, 1, 1})}})));
    book->viewdf()->setXylabel(std::vector<std::string>{"X", "Y", "Y", "None"});
    ORVTableWidget w(book.get());
    // The columns are added in the order given, because the result is expected to keep the order
    // of selection.
    auto select = [&](std::vector<int> cols) {
        w.htview->clearSelection();
        for (int c : cols)
            w.htview->selectionModel()->select(w.htview->model()->index(0, c),
                                               QItemSelectionModel::Select |
                                                   QItemSelectionModel::Columns);
    };
    // Builds a figure request: its kind, and the roles it needs in order. Figures that take a
    // plain block of columns are asked with an empty role list.
    auto fig = [](const char *type, std::vector<const char *> roles) {
        ValueDict d;
        d.set("figtype", Value(type));
        ValueList r;
        for (const char *x : roles)
            r.push_back(Value(x));
        d.set("datalabel", Value(r));
        return d;
    };
    QVERIFY(!w.getplotdata(fig("Line", {"X", "Y"}))); // nothing selected
    select({3, 2, 0, 1});
    // Column d is selected but has no role that the figure asks for, so it is ignored, missing
    // values included. Had it counted, rows 0 and 1 would have gone too and 2 points would remain,
    // not 4.
    const auto lines = w.getplotdata(fig("Line", {"X", "Y"}));
    QVERIFY(lines && lines->roles.size() == 2);
    QCOMPARE(lines->roles[0].first, std::string("X"));
    QCOMPARE(lines->roles[1].second.size(), size_t(2));
    QCOMPARE(lines->roles[1].second[0].longname(), Value("c")); // selection order
    QCOMPARE(lines->roles[0].second[0].shape(), size_t(4));     // b's missing row left out
    // A histogram takes each selected column whatever its role, d among them, and each is cleared
    // of its missing values separately. Column d was selected first and keeps 5 - 2 = 3 values.
    const auto hist = w.getplotdata(fig("1DHist", {"Y"}));
    QCOMPARE(hist->roles.at(0).second.size(), size_t(4));
    QCOMPARE(hist->roles.at(0).second[0].shape(), size_t(3)); // d: only its own NaN go
    QCOMPARE(w.getplotdata(fig("Heatmap", {}))->sheet->colcount(), size_t(4));
    // This kind gets the rows complete, missing values included, so all five are there.
    QCOMPARE(w.getplotdata(fig("SNS_PAIR", {}))->sheet->rowcount(), size_t(5));
    select({});
    // A block or column figure with nothing selected is refused with the window's own words.
    for (const char *type : {"Heatmap", "1DHist"}) {
        // The exception text is what the user gets to read, so it is compared word for word. An
        // empty string after the loop body would mean that nothing was thrown.
        QString why;
        try {
            w.getplotdata(fig(type, {"Y"}));
        } catch (const std::invalid_argument &e) {
            why = QString::fromStdString(e.what());
        }
        QCOMPARE(why, QStringLiteral("no data selected"));
    }
    // The pair figure is the exception to the rule above: with nothing selected it takes the whole
    // sheet, all four columns.
    QCOMPARE(w.getplotdata(fig("SNS_PAIR", {}))->sheet->colcount(), size_t(4));
}

// The two readers need no window: they take a path and return a workbook, the CSV reader a null
// one when there are no data rows.
void OrvTableWidgetTest::standAloneReaders()
{
    const auto book = readexcel(
        (qEnvironmentVariable("ORVANE_TEST_DATA") + "/fileio/excel/book.xlsx").toStdString());
    // "sheet1" and "Sheet1" differ only in the case of one letter and are separate sheets. The
    // last check of this block compares their content, so a look-up that ignored case would be
    // caught.
    QCOMPARE(book->datalist(), (std::vector<std::string>{"sheet1", "Sheet1", "Sheet2", "Sheet3"}));
    QCOMPARE(*book->currentdataindex, std::string("Sheet3"));
    const OrvArray &s = *book->at("Sheet1");
    QCOMPARE(s.shape(), std::make_pair(size_t(10000), size_t(5)));
    QCOMPARE(s.names(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    QCOMPARE(s.columns(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    QCOMPARE(s.xylabel(), std::vector<std::string>(5, "None"));
    QCOMPARE(s.dtypes(), std::vector<std::string>(5, "float64"));
    QVERIFY(!sameFrames(s.data(), book->at("sheet1")->data()));

    QTemporaryDir dir;
    const QString csv = dir.filePath("table.csv");
    // The file object is local to the lambda, so it is closed and its content written out before
    // the reader opens the path. Truncate removes the text of the previous call.
    auto write = [&](const char *text) {
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    // The second name has 25 characters and is expected back cut to its first 20,
    // "a_name_longer_than_t". Columns of whole numbers come in as int64.
    write("x,a_name_longer_than_twenty\n1,2\n3,4\n5,6\n");
    const auto one = readcsv(csv.toStdString());
    QCOMPARE(one->datalist(), std::vector<std::string>{"sheet1"});
    QCOMPARE(one->viewdf()->names(), (std::vector<std::string>{"x", "a_name_longer_than_t"}));
    QCOMPARE(one->viewdf()->dtypes(), (std::vector<std::string>{"int64", "int64"}));
    QCOMPARE(one->viewdf()->rowcount(), size_t(3));
    // A header with no rows below it gives no workbook at all, so a caller has to test the result
    // before using it.
    write("x,y\n");
    QVERIFY(!readcsv(csv.toStdString()));
    QFile::remove(csv);
}

// The axis decides where a result goes. One value per row fits beside the data and becomes a
// column, as an undo step; one value per column has no place in the sheet and goes to the report.
void OrvTableWidgetTest::statisticsGoToTheSheetOrTheReport()
{
    auto book = twoSheets();
    const auto original = twoSheets();
    ORVTableWidget w(book.get());
    auto statics = [&](const char *function, int axis) {
        // The two arguments are copied into the callback, which runs later, while the action's
        // dialog is open.
        sheettest::acceptModal([=](QDialog *d) {
            auto *s = qobject_cast<SimpleEval *>(d);
            QVERIFY(s);
            s->formula->setCurrentText(function);
            s->findChild<QComboBox *>("axiscombox")->setCurrentIndex(axis);
        });
        w.actioncontainer["actionsimplestatics"]->trigger();
    };
    statics("mean", 1); // one value per row: a new last column
    const Frame &sheet = book->at("Sheet1")->data();
    QCOMPARE(sheet.columnCount(), size_t(3));
    // The mean of row 3: (3 + 30) / 2.
    QCOMPARE(sheet.iat(3, 2), Value(16.5));
    QCOMPARE(w.undoStack->count(), 1);
    // The list shows a long name, while the report uses the short one, ptp.
    statics("peakTopeakValue", 0); // one value per column: the report
    QVERIFY(book->orvlog.find("### sheetname: Sheet1, function: ptp") != std::string::npos);
    QVERIFY(w.preview->toPlainText().contains("ptp"));
    // Still the one step from the mean: text added to the report is not undone, and sameBooks
    // leaves the report out of its comparison.
    QCOMPARE(w.undoStack->count(), 1);
    w.undoStack->undo();
    QVERIFY(sameBooks(*book, *original));
}

// Checks that what is set in each dialog reaches the command, by looking at the sheet that
// results. An accepted dialog makes one step, so four are expected at the end.
void OrvTableWidgetTest::dialogsHandTheirRecordsToTheCommands()
{
    auto book = twoSheets();
    const auto original = twoSheets();
    ORVTableWidget w(book.get());
    sheettest::acceptModal([](QDialog *d) {
        auto *s = qobject_cast<Stacksheets *>(d);
        QVERIFY(s);
        // Both sheets have to be ticked; the boxes stand in the order of the workbook's sheets.
        s->comboBox_sheetlist->box_list[0]->setChecked(true);
        s->comboBox_sheetlist->box_list[1]->setChecked(true);
    });
    w.actioncontainer["actionconcat"]->trigger();
    QCOMPARE(book->viewdf()->rowcount(), size_t(7)); // 4 + 3 rows, outer join
    sheettest::acceptModal(
        [](QDialog *d) { qobject_cast<Joinsheets *>(d)->ui->comboBox_right->setCurrentIndex(1); });
    w.actioncontainer["actionjoinsheets"]->trigger();
    QCOMPARE(book->datalist().back(), std::string("mergeded_Sheet1_Sheet2"));
    w.setselect(0);
    sheettest::acceptModal([](QDialog *d) {
        auto *m = qobject_cast<MarkvchainInput *>(d);
        m->ui->comboBox->setCurrentIndex(1);
        m->ui->lineEdit->setText("1,5,25");
    });
    w.actioncontainer["actionMarkovchain"]->trigger();
    QCOMPARE(book->at("Sheet1")->data().columnCount(), size_t(3));
    QCOMPARE(book->at("Sheet1")->names().back(), std::string("group1"));
    // The normalizing action works on the selected columns, so b has to be selected after the
    // Markov step has changed the sheet.
    w.htview->selectColumn(1);
    sheettest::acceptModal();
    w.actioncontainer["actionstandard"]->trigger(); // Z-Score per column
    // Column b is 0, 10, 20, 30 with a mean of 15, so its first value must come out negative. The
    // sign is enough to see that the column was standardized.
    QCOMPARE(book->at("Sheet1")->data().iat(0, 1).toDouble() < 0, true);
    QCOMPARE(w.undoStack->count(), 4);
    QVERIFY(m_asker.messages.isEmpty());
    while (w.undoStack->canUndo())
        w.undoStack->undo();
    QVERIFY(sameBooks(*book, *original));
}

// The macro supplies main() with a QApplication. The test class is declared in this source, so its
// moc output is included right below. The slots defined after that point still run, since moc goes
// by the declaration.
QTEST_MAIN(OrvTableWidgetTest)
#include "orvtablewidget_test.moc"

// The one binding at construction: the grids and tabs over the workbook, the tab of the viewed
// A window not yet given its place in the project has nothing to name in a drag text: a
// drag of its tabs does not start (it carried ",,,Sheet1").
void OrvTableWidgetTest::tabsDragNothingBeforeTheWindowHasItsPlace()
{
    auto book = twoSheets();
    ORVTableWidget w(book.get());
    // The caller owns the mime data, hence the unique_ptr. A null result means that there is
    // nothing to drag.
    std::unique_ptr<QMimeData> none(w.sheetlistview->sheetMime("Sheet1"));
    QVERIFY(!none);
    w.setinfo({{"rootitem", Value("p")}, {"childitem", Value("Table")}, {"itemname", Value("a")}});
    std::unique_ptr<QMimeData> mime(w.sheetlistview->sheetMime("Sheet1"));
    QVERIFY(mime);
    QCOMPARE(mime->text(), QString("p,Table,a,Sheet1"));
}

// The undo and redo actions name the step in the language shown; the command keeps its own
// text.
void OrvTableWidgetTest::stepsReadInTheLanguageShown()
{
    auto book = twoSheets();
    ORVTableWidget w(book.get());
    w.pushCommand(new Setaslabelcommand(&w, {"A"}, "X"));
    // Looked up among the window's direct children, so an action of the same name deeper in the
    // window cannot be picked instead.
    auto *undo = w.findChild<QAction *>("actionUndo", Qt::FindDirectChildrenOnly);
    auto *redo = w.findChild<QAction *>("actionRedo", Qt::FindDirectChildrenOnly);
    QVERIFY(undo && redo);
    QCOMPARE(undo->text(), QString("Undo Update Label"));
    lang::Translator zh;
    QVERIFY(zh.load(":/lang/zh-CN.qm"));
    QCoreApplication::installTranslator(&zh);
    // The language change is delivered now; no event loop is running here that would do it before
    // the captions are read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    // The caption is copied while the Chinese translation is in force. It goes back to English
    // once the translator is removed, so comparing it later would need this copy.
    const QString undoShown = undo->text();
    // The redo action has a step to name only after something has been undone.
    w.undoStack->undo();
    const QString redoShown = redo->text();
    QCoreApplication::removeTranslator(&zh);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(undoShown, QString::fromUtf8("撤销 更新标签"));
    QCOMPARE(redoShown, QString::fromUtf8("重做 更新标签"));
    QCOMPARE(redo->text(), QString("Redo Update Label"));
    // The stack still holds the English text, so the translation is made for display and a later
    // change of language can be followed.
    QCOMPARE(w.undoStack->text(0), QString("Update Label"));
}

// sheet current, the report seeded and pushed to the hidden pane; the copy-sheet slot the tool
// bar reaches.
void OrvTableWidgetTest::bindingShowsTheViewedSheetWithTheReportHidden()
{
    auto book = twoSheets();
    book->updateViewsheet("Sheet2");
    // With an empty report the window has to write the heading itself, and the next check sees it
    // there.
    book->orvlog.clear();
    ORVTableWidget w(book.get());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(book->orvlog, std::string("## <center>Analysis report</center>\n"));
    QCOMPARE(w.tb->model(), static_cast<QAbstractItemModel *>(&w.tbmodel()));
    QVERIFY(qobject_cast<EditDelegate *>(w.tb->itemDelegate()));
    // The data grid's model came through its setmodel: fixed 100-pixel columns, fixed rows.
    QCOMPARE(w.tb->columnWidth(1), 100);
    QCOMPARE(w.tb->horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    QCOMPARE(w.tb->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    // Rows keep the style's height, as a grid of its own has them.
    QTableView plain;
    // The expected height is read from an untouched grid, because it depends on the style and font
    // of the machine.
    QCOMPARE(w.tb->rowHeight(0), plain.verticalHeader()->defaultSectionSize());
    // The tabs read the window's own location, so a later item name shows in the drag text.
    w.setinfo({{"rootitem", Value("p")}, {"childitem", Value("Table")}, {"itemname", Value("a")}});
    // The addresses are compared, not the values: the tabs refer to the window's own record. That
    // is why the direct change below, made without setinfo, shows in the drag text.
    QCOMPARE(&w.sheetlistview->sheetinfo(), &w.info);
    w.info.set("itemname", Value("b"));
    QCOMPARE(w.sheetlistview->dragText("Sheet2"), QString("p,Table,b,Sheet2"));
    w.dataupdatetriger();
    QCOMPARE(w.sheetlistview->currentIndex().row(), 1);
    QCOMPARE(w.tbmodel().rowCount(), 3);
    QVERIFY(!w.findChild<QFrame *>("frame")->isVisible());
    // The pane's text is set although the pane is hidden, so it is up to date when it is first
    // shown.
    QVERIFY(w.preview->toPlainText().contains("Analysis report"));

    w.actioncontainer["actioncopysheet"]->trigger();
    QCOMPARE(book->size(), size_t(3));
    // The slot called directly does the same as the action before it: one more copy, as one undo
    // step.
    w.copysheet();
    QCOMPARE(book->size(), size_t(4));
    w.undoStack->undo();
    QCOMPARE(book->size(), size_t(3));
}

// The workbook's viewed sheet changed behind the window: the tabs mark it without a sheet
// switch (the size line still tells the old sheet) until the size line is asked again; the
// window folds its tool-tab strip as the strip's own button does.
void OrvTableWidgetTest::tabsStripAndSizeLineFollowOnRequest()
{
    auto book = twoSheets();
    ORVTableWidget w(book.get());
    QCOMPARE(w.sheetinfolabel->text(), QString("Rows: 4, Columns:2"));
    // This changes the workbook alone; the window is not told. The two calls that follow each
    // catch up one part of it, first the tabs, then the size line.
    book->updateViewsheet("Sheet2");
    w.sheetlistview->setviewsheet();
    QCOMPARE(w.sheetlistview->currentIndex().row(), 1);
    QCOMPARE(w.sheetinfolabel->text(), QString("Rows: 4, Columns:2"));
    w.updatetoolboxview();
    QCOMPARE(w.sheetinfolabel->text(), QString("Rows: 3, Columns:2"));
    // A workbook viewing none of its sheets leaves the tabs as they are.
    book->currentdataindex = "gone";
    // No tab matches, so the mark stays on Sheet2 and is not cleared.
    w.sheetlistview->setviewsheet();
    QCOMPARE(w.sheetlistview->currentIndex().row(), 1);
    // A valid name is put back before the window goes on being used.
    book->currentdataindex = "Sheet2";

    w.start_animation();
    QCOMPARE(w.tabtool->toggleButton->text(), QString::fromUtf8("\xe2\x86\x93"));
    // The strip's height is remembered when folding starts, as it is needed to open it again. No
    // events are processed between the call and this check.
    QCOMPARE(w.tabtool->toggleDEFAULT, std::optional<int>(w.tabtool->height()));
}

void OrvTableWidgetTest::oneActionAndSubMenuBuilders_data()
{
    QTest::addColumn<bool>("onBar");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("bound");
    QTest::newRow("on a tool bar, bound") << true << false << true;
    QTest::newRow("nowhere, unbound") << false << false << false;
    QTest::newRow("checkable") << true << true << true;
}

// One action: named, captioned (text and tip), placed and bound as asked, not kept in the
// action table; a sub-menu: its rows pass their captions to its slot.
void OrvTableWidgetTest::oneActionAndSubMenuBuilders()
{
    QFETCH(bool, onBar);
    QFETCH(bool, checkable);
    QFETCH(bool, bound);
    auto book = twoSheets();
    ORVTableWidget w(book.get());
    int runs = 0;
    // Both the tool bar and the function may be null. The action then stands on no bar, or does
    // nothing when triggered, which the run count of 0 below confirms.
    ORVAction *a = w.addoneAction("actionx", "Counts", onBar ? w.toolbar : nullptr, checkable,
                                  bound ? std::function<void()>([&] { ++runs; }) : nullptr);
    QCOMPARE(a->objectName(), QString("actionx"));
    QCOMPARE(a->text(), QString("Counts"));
    QCOMPARE(a->toolTip(), a->text());
    QCOMPARE(a->isCheckable(), checkable);
    QCOMPARE(w.toolbar->actions().contains(a), onBar);
    // An action made singly is left out of the look-up table, so the caller has to keep the
    // returned pointer to reach it again.
    QVERIFY(!w.actioncontainer.contains("actionx"));
    a->trigger();
    QCOMPARE(runs, bound ? 1 : 0);
    w.setIcon(a, "undo");
    QVERIFY(!a->icon().isNull());

    QStringList got;
    // The rows give an object name and a caption each. One slot serves the whole menu and learns
    // from the caption which row was chosen, so the captions are also what the slot has to tell
    // apart.
    ORVMenu *menu =
        w.addsubmenuaction({"menuSettype",
                            "Set Type As",
                            {{"actionsettypeint", "int64"}, {"actionsettypebool", "bool"}},
                            false,
                            [&](const QString &caption) { got << caption; }});
    QCOMPARE(menu->objectName(), QString("menuSettype"));
    QCOMPARE(menu->title(), QString("Set Type As"));
    QCOMPARE(menu->actions().size(), 2);
    for (QAction *row : menu->actions())
        row->trigger();
    QCOMPARE(got, (QStringList{"int64", "bool"}));
    QCOMPARE(menu->actions()[1]->objectName(), QString("actionsettypebool"));
}

// Pictures for a look by eye (ORVANE_SHOT_DIR=dir): the window as it opens on its second
// sheet, then with the report pane shown.
void OrvTableWidgetTest::screenshots()
{
    const QString dir = qEnvironmentVariable("ORVANE_SHOT_DIR");
    // Without the folder the test is reported as skipped, so an ordinary run writes no pictures.
    if (dir.isEmpty())
        QSKIP("ORVANE_SHOT_DIR not set");
    auto book = twoSheets();
    book->updateViewsheet("Sheet2");
    ORVTableWidget w(book.get());
    w.resize(1000, 620);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.grab().save(dir + "/sheetwindow.png"));
    w.showlog();
    // Gives the pane time to be laid out and painted before the second picture is taken.
    QTest::qWait(50);
    QVERIFY(w.grab().save(dir + "/sheetwindow_report.png"));
}
