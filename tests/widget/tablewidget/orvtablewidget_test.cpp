// The sheet window end to end: edits made through its delegates, tabs and query action are
// undone back to the workbook as opened; row pages follow the scroll bar; a copied block
// pastes into another sheet and a block that does not fit is refused with a message.
#include "sheettestsupport.h"
#include "tabletool/modalanswer.h"
#include "ui_joinsheets.h"
#include "ui_markovchain.h"
#include "ui_pivotsetup.h"
#include "ui_rowquery.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/orvqtwidget.h"
#include "widget/tablewidget/orvtablewidget.h"
#include "widget/tablewidget/tabletool/checkcombox.h"
#include "widget/tablewidget/tabletool/formulaengine.h"
#include "widget/tablewidget/tabletool/joinsheetsdialog.h"
#include "widget/tablewidget/tabletool/markdowneditor/markdownpreview.h"
#include "widget/tablewidget/tabletool/markovdialog.h"
#include "widget/tablewidget/tabletool/normalizedialog.h"
#include "widget/tablewidget/tabletool/pivotingdialog.h"
#include "widget/tablewidget/tabletool/sheetutilitydialogs.h"
#include "widget/tablewidget/tabletool/stacksheetsdialog.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <QUndoStack>

using namespace orvane;
using namespace orvane::gui;
using frame::Column;
using frame::Frame;
using sheettest::sameFrames;

namespace {

class FakeAsker : public Asker {
public:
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
    QStringList messages;
    std::optional<QString> answer;
};

Frame numbers(size_t n)
{
    std::vector<double> a(n), b(n);
    for (size_t i = 0; i < n; ++i) {
        a[i] = double(i);
        b[i] = double(i) * 10;
    }
    return Frame::fromColumns({{Value("a"), Column::float64(a)}, {Value("b"), Column::float64(b)}});
}

std::unique_ptr<OrvTbModel> twoSheets()
{
    auto book = std::make_unique<OrvTbModel>();
    book->addsheet(std::string("Sheet1"), std::make_shared<OrvArray>(numbers(4)));
    book->addsheet(std::string("Sheet2"), std::make_shared<OrvArray>(numbers(3)));
    book->updateViewsheet("Sheet1");
    return book;
}

bool sameBooks(const OrvTbModel &a, const OrvTbModel &b)
{
    if (a.datalist() != b.datalist())
        return false;
    for (const auto &name : a.datalist())
        if (!sameFrames(a.at(name)->data(), b.at(name)->data()) ||
            !sameFrames(a.at(name)->htinfo(), b.at(name)->htinfo()))
            return false;
    return true;
}

} // namespace

class OrvTableWidgetTest : public QObject {
    Q_OBJECT
private slots:
    void init() { setAsker(&m_asker); }
    void cleanup()
    {
        setAsker(nullptr);
        m_asker.messages.clear();
    }
    void editsRenameAndQueryUndoToTheOpenedWorkbook();
    void pagesFollowTheScrollBar();
    void copiedBlockPastesIntoAnotherSheet();
    void menusOfferTheirEntriesAndApplyTypes();
    void statisticsGoToTheSheetOrTheReport();
    void dialogsHandTheirRecordsToTheCommands();

private:
    FakeAsker m_asker;
};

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
    auto *line = w.tb->findChild<QLineEdit *>();
    QVERIFY(line);
    line->setText("42");
    QTest::keyClick(line, Qt::Key_Return);
    QTRY_COMPARE(book->at("Sheet1")->data().iat(1, 0), Value(42.0)); // the commit is queued
    QCOMPARE(w.tb->model()->index(1, 0).data().toString(), QString("42.0000"));

    // Renaming a tab in place.
    QVERIFY(w.sheetlistview->listmodel->setData(w.sheetlistview->listmodel->index(1), "events",
                                                Qt::EditRole));
    QCOMPARE(book->datalist(), (std::vector<std::string>{"Sheet1", "events"}));

    // A query from the action, into a new sheet.
    w.setselect(0);
    sheettest::acceptModal([](QDialog *d) {
        auto *query = qobject_cast<Rowquerydailog *>(d);
        QVERIFY(query);
        QCOMPARE(query->windowTitle(), QString("Data Query"));
        QCOMPARE(query->localvar, (QStringList{"A", "B"}));
        query->ui->lineEdit->setText("A > 1");
    });
    w.actioncontainer["actionRowQuery"]->trigger();
    QCOMPARE(book->size(), size_t(3));
    QCOMPARE(w.undoStack->count(), 3);
    // The accepted expression is offered again.
    QCOMPARE(w.compModel->item(w.compModel->rowCount() - 1)->text(), QString("A > 1"));

    // A pivot of Sheet1 through its dialog: index a, values b.
    w.setselect(0);
    sheettest::acceptModal([](QDialog *d) {
        auto *pivot = qobject_cast<PivotDialog *>(d);
        QVERIFY(pivot);
        pivot->ui->pivotindex->addItem(pivot->ui->rawcol->takeItem(0));
        pivot->ui->pivotvalue->addItem(pivot->ui->rawcol->takeItem(0));
        pivot->ui->comboBox_aggfunc->setCurrentText("max");
    });
    w.actioncontainer["actionpivot"]->trigger();
    QCOMPARE(book->size(), size_t(4));
    QCOMPARE(book->viewdf()->shape().first, size_t(4));

    // A least-squares fit through its dialog: the command receives [x letter, y letter].
    std::vector<std::string> fitted;
    w.olsfitcommand = [&](const std::vector<std::string> &xy) -> SheetCommand * {
        fitted = xy;
        return new Dataevalcommand(&w, "C = " + xy[1] + " * 2");
    };
    w.setselect(0);
    sheettest::acceptModal([](QDialog *d) {
        auto *ols = qobject_cast<OLSdailog *>(d);
        QVERIFY(ols);
        QCOMPARE(ols->combox_x->count(), 2);
        ols->combox_y->setCurrentIndex(1);
    });
    w.actioncontainer["actionolsfit"]->trigger();
    QCOMPARE(fitted, (std::vector<std::string>{"A", "B"}));
    QCOMPARE(book->at("Sheet1")->data().columnCount(), size_t(3));
    // Cancel pushes nothing.
    const int steps = w.undoStack->count();
    sheettest::rejectModal();
    w.actioncontainer["actionpivot"]->trigger();
    QCOMPARE(w.undoStack->count(), steps);
    if (qEnvironmentVariableIsSet("ORVANE_SHOT"))
        w.grab().save(qEnvironmentVariable("ORVANE_SHOT"));

    while (w.undoStack->canUndo())
        w.undoStack->undo();
    QVERIFY(sameBooks(*book, *original));
    QVERIFY(m_asker.messages.isEmpty());
}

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
    QCOMPARE(w.tbmodel().currentgroup, int64_t(1));
    QCOMPARE(w.verticalScrollBar->value(), 0);
    QCOMPARE(w.tb->model()->headerData(0, Qt::Vertical).toLongLong(), 500LL);
    w.verticalScrollBar->setValue(1);
    w.verticalScrollBar->setValue(0); // at the top again: back one page
    QCOMPARE(w.tbmodel().currentgroup, int64_t(0));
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
    w.closeSignal = [&](const ValueDict &info, const QString &title) {
        closedAs = QString::fromStdString(info.at("childitem").text()) + "/" + title;
    };
    w.close();
    QCOMPARE(closedAs, QString("t/s"));
}

void OrvTableWidgetTest::copiedBlockPastesIntoAnotherSheet()
{
    auto book = twoSheets();
    ORVTableWidget w(book.get());
    auto select = [&](int r0, int c0, int r1, int c1) {
        w.tb->clearSelection();
        w.tb->selectionModel()->select(
            QItemSelection(w.tb->model()->index(r0, c0), w.tb->model()->index(r1, c1)),
            QItemSelectionModel::Select);
    };
    select(2, 0, 3, 1);
    w.actioncontainer["actionCopydata"]->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QString("2.0\t20.0\n3.0\t30.0\n"));

    w.setselect(1);
    select(0, 0, 0, 0);
    w.actioncontainer["actionPastedata"]->trigger();
    const Frame &pasted = book->at("Sheet2")->data();
    QCOMPARE(pasted.iat(0, 0), Value(2.0));
    QCOMPARE(pasted.iat(1, 1), Value(30.0));
    QCOMPARE(pasted.iat(2, 0), Value(2.0)); // outside the block: as it was
    QCOMPARE(w.undoStack->count(), 1);

    // Two rows from row 2 of a three-row sheet: refused whole, with a message.
    const OrvArrayPtr before = book->at("Sheet2")->deepCopy();
    select(2, 0, 2, 0);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("failed"));
    w.actioncontainer["actionPastedata"]->trigger();
    QCOMPARE(m_asker.messages.size(), 1);
    QVERIFY(m_asker.messages[0].contains("row 3 is outside the sheet"));
    QVERIFY(sameFrames(book->at("Sheet2")->data(), before->data()));
    QCOMPARE(w.undoStack->count(), 1);
    QApplication::clipboard()->setText("x\n");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("failed"));
    w.actioncontainer["actionPastedata"]->trigger();
    QVERIFY(m_asker.messages.back().contains("text cannot be pasted into the float64 column A"));
}

void OrvTableWidgetTest::menusOfferTheirEntriesAndApplyTypes()
{
    auto book = std::make_unique<OrvTbModel>();
    book->addsheet(std::string("Sheet1"), std::make_shared<OrvArray>(numbers(3)));
    ORVTableWidget w(book.get());
    auto texts = [](QMenu *m) {
        QStringList t;
        for (QAction *a : m->actions())
            t << (a->menu() ? a->menu()->title() : a->text());
        return t;
    };
    QCOMPARE(texts(w.buildSheetMenu()), QStringList({"NewSheet", "copy sheet"}));
    QCOMPARE(texts(w.buildGridMenu(false)),
             QStringList({"CopyData", "DelRows", "DropNanRows", "Patse", "transcope"}));
    ORVMenu *menu = w.buildGridMenu(true);
    QCOMPARE(texts(menu).mid(0, 3), QStringList({"Set Label As", "Set Type As", "Ascending"}));
    QMenu *types = menu->actions()[1]->menu();
    QCOMPARE(texts(types), QStringList({"object", "int64", "float64", "datetime64", "bool"}));

    // Both columns to int64, as one step; a column that cannot convert undoes them all.
    auto selectBoth = [&] {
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
    book->viewdata().setIat(1, 1, Value(std::nan("")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("failed"));
    selectBoth(); // a reset of the grids clears the selection
    types->actions()[1]->trigger();
    QCOMPARE(book->viewdf()->dtypes(), (std::vector<std::string>{"float64", "float64"}));
    QCOMPARE(m_asker.messages.size(), 1);
    QVERIFY2(m_asker.messages.back().contains("cannot convert column B to int64"),
             qPrintable(m_asker.messages.join("; ")));
    QCOMPARE(w.undoStack->count(), 0);
    QCOMPARE(texts(w.buildSheetMenu()), QStringList({"NewSheet", "copy sheet"}));
    w.htview->selectColumn(0);
    w.actioncontainer["actionValuecount"]->trigger(); // counts land in a sheet of their own
    QCOMPARE(book->size(), size_t(2));
    QCOMPARE(book->viewdf()->rowcount(), size_t(3));
    w.undoStack->undo();
    QCOMPARE(book->size(), size_t(1));
    w.actioncontainer["actioncopysheet"]->trigger();
    QCOMPARE(texts(w.buildSheetMenu()), QStringList({"NewSheet", "DelSheet", "copy sheet"}));
}

void OrvTableWidgetTest::statisticsGoToTheSheetOrTheReport()
{
    auto book = twoSheets();
    const auto original = twoSheets();
    ORVTableWidget w(book.get());
    auto statics = [&](const char *function, int axis) {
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
    QCOMPARE(sheet.iat(3, 2), Value(16.5));
    QCOMPARE(w.undoStack->count(), 1);
    statics("peakTopeakValue", 0); // one value per column: the report
    QVERIFY(book->orvlog.find("### sheetname: Sheet1, function: ptp") != std::string::npos);
    QVERIFY(w.preview->toPlainText().contains("ptp"));
    QCOMPARE(w.undoStack->count(), 1);
    w.undoStack->undo();
    QVERIFY(sameBooks(*book, *original));
}

void OrvTableWidgetTest::dialogsHandTheirRecordsToTheCommands()
{
    auto book = twoSheets();
    ORVTableWidget w(book.get());
    // Without the commands each slot says so and pushes nothing.
    sheettest::acceptModal([](QDialog *d) {
        auto *s = qobject_cast<Stacksheets *>(d);
        QVERIFY(s);
        s->comboBox_sheetlist->box_list[0]->setChecked(true);
        s->comboBox_sheetlist->box_list[1]->setChecked(true);
    });
    w.actioncontainer["actionconcat"]->trigger();
    QCOMPARE(m_asker.messages.size(), 1);
    QVERIFY(m_asker.messages[0].contains("not available"));

    QStringList seen;
    auto stand_in = [&](const QString &what) -> SheetCommand * {
        seen << what;
        return new AddEmptysheetcommand(&w, std::nullopt, 1, 1);
    };
    w.concatcommand = [&](const ValueDict &p) {
        return stand_in(QString::fromStdString(p.at("join").text()));
    };
    w.mergecommand = [&](const ValueDict &p) {
        return stand_in(QString::fromStdString(p.at("right").text()));
    };
    w.markovcommand = [&](const std::string &letter, const std::vector<double> &cuts) {
        return stand_in(QString::fromStdString(letter) + QString::number(cuts.size()));
    };
    w.normcommand = [&](const std::string &m, const std::string &r, const std::vector<int64_t> &c) {
        return stand_in(QString::fromStdString(m + r) + QString::number(c.size()));
    };
    sheettest::acceptModal([](QDialog *d) {
        auto *s = qobject_cast<Stacksheets *>(d);
        s->comboBox_sheetlist->box_list[0]->setChecked(true);
        s->comboBox_sheetlist->box_list[1]->setChecked(true);
    });
    w.actioncontainer["actionconcat"]->trigger();
    sheettest::acceptModal(
        [](QDialog *d) { qobject_cast<Joinsheets *>(d)->ui->comboBox_right->setCurrentIndex(1); });
    w.actioncontainer["actionjoinsheets"]->trigger();
    w.setselect(0); // the stand-ins showed their new sheets
    sheettest::acceptModal([](QDialog *d) {
        auto *m = qobject_cast<MarkvchainInput *>(d);
        m->ui->comboBox->setCurrentIndex(1);
        m->ui->lineEdit->setText("1,5,9");
    });
    w.actioncontainer["actionMarkovchain"]->trigger();
    w.setselect(0);
    w.htview->selectColumn(1);
    sheettest::acceptModal();
    w.actioncontainer["actionstandard"]->trigger();
    QCOMPARE(seen.join(","), QString("outer,Sheet2,B3,Z-Scorecol1"));
    QCOMPARE(w.undoStack->count(), 4);
}

QTEST_MAIN(OrvTableWidgetTest)
#include "orvtablewidget_test.moc"
