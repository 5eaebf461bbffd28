// The controller's clustering road: Cluster on the active sheet window opens the window on the
// viewed sheet; each method clusters two blob columns, every run is recorded into one result
// sheet, and Apply adds it to the source workbook as one undoable sheet.
#include "apps/clustering/orvclusterentrance.h"
#include "orvanegui.h"
#include "utils/orvbase/orvmodel.h"
#include "widget/guitestsupport.h"
#include "widget/tablewidget/orvtablewidget.h"

#include "ui_clusteringform.h"

#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTest>
#include <QUndoStack>

#include <cmath>
#include <set>

using namespace orvane;
using namespace orvane::gui;
using orvane::test::ScriptedAsker;

// One scripted asker answers for all three tests, and each test builds its own main window. That
// keeps the tests independent of their order, as long as init puts a fresh asker in place first.
class OrvaneClusterTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Assigning a new ScriptedAsker drops the questions and answers left by the previous test,
        // which matters because the tests below check how many questions were asked. The member is
        // assigned in place, so the pointer given to setAsker stays valid.
        m_asker = ScriptedAsker();
        setAsker(&m_asker);
    }
    void cleanup() { setAsker(nullptr); }
    void nothingOpensWithoutASheetWindow();
    void aCellThatIsNoNumberIsNamedAndLoggedAsARefusal();
    void everyMethodRecordedAndApplied();

private:
    ScriptedAsker m_asker;
};

// No table is created here, so there is no sheet window to take data from. cluster() must then
// leave clusterobj null and ask nothing.
void OrvaneClusterTest::nothingOpensWithoutASheetWindow()
{
    Orvane w(false);
    w.cluster();
    QVERIFY(!w.clusterobj);
    QVERIFY(m_asker.asked.isEmpty());
}

// An empty cell in a clustered column is bad input: the refusal says which cell, and the log
// keeps CRITICAL for failures.
void OrvaneClusterTest::aCellThatIsNoNumberIsNamedAndLoggedAsARefusal()
{
    Orvane w(false);
    w.show();
    w.createNewTable();
    auto *sheetwin = qobject_cast<ORVTableWidget *>(w.mdiMain->currentSubWindow()->widget());
    QVERIFY(sheetwin);
    OrvArray &sheet = *sheetwin->data->at(sheetwin->currentsheet());
    // Column 0 becomes 0, 1, an empty string, 3 and so on, while column 1 holds 0, 0.5, 1 and so
    // on. Index 2 is thus the one bad cell, and the refusal is expected to call it row 2, so its
    // rows count from zero.
    for (std::size_t i = 0; i < sheet.rowcount(); ++i) {
        sheet.data().setIat(i, 0, i == 2 ? Value("") : Value(double(i)));
        sheet.data().setIat(i, 1, Value(double(i) * 0.5));
    }
    sheetwin->resetview();
    // The capture starts after the sheet is set up, so that the lines checked below come from the
    // clustering attempt.
    test::LogCapture log;
    QAction *action = nullptr;
    // The action is looked up by object name and triggered, instead of calling cluster() directly,
    // so the connection from the action to the clustering road is tested too.
    for (QAction *a : w.findChildren<QAction *>())
        if (a->objectName() == QLatin1String("actioncluster"))
            action = a;
    QVERIFY(action);
    action->trigger();
    QCOMPARE(m_asker.asked.size(), 1);
    QVERIFY2(m_asker.asked[0].contains("column \"A\"") && m_asker.asked[0].contains("row 2") &&
                 m_asker.asked[0].contains("could not convert string to float: ''"),
             qPrintable(m_asker.asked[0]));
    // A captured line starts with its level and a bar. The pattern is anchored at the start, so
    // the word "critical" inside a message text would not count.
    QVERIFY2(log.lines.filter(QRegularExpression("^critical\\|")).isEmpty(),
             qPrintable(log.lines.join('\n')));
    QVERIFY2(!log.lines.filter(QRegularExpression("^warning\\|.*refused.*row 2")).isEmpty(),
             qPrintable(log.lines.join('\n')));
}

void OrvaneClusterTest::everyMethodRecordedAndApplied()
{
    const QString shots = qEnvironmentVariable("ORVANE_SHOTS");
    Orvane w(false);
    w.resize(1500, 950);
    w.show();
    w.createNewTable();
    auto *sheetwin = qobject_cast<ORVTableWidget *>(w.mdiMain->currentSubWindow()->widget());
    QVERIFY(sheetwin);
    // Two blobs in the new sheet's two columns.
    OrvArray &sheet = *sheetwin->data->at(sheetwin->currentsheet());
    const std::size_t n = sheet.rowcount();
    for (std::size_t i = 0; i < n; ++i) {
        // The first half of the rows is centred on 0 and the second on 8, and sine and cosine add
        // at most 1 either way. The blobs therefore lie within -1 to 1 and 7 to 9 on both axes, at
        // least 6 apart, and the values are the same on each run.
        const double c = i < n / 2 ? 0.0 : 8.0;
        sheet.data().setIat(i, 0, Value(c + std::sin(double(i) * 1.7)));
        sheet.data().setIat(i, 1, Value(c + std::cos(double(i) * 2.3)));
    }
    sheetwin->resetview();
    const std::size_t sheetsBefore = sheetwin->data->size();

    w.cluster();
    // A QPointer turns null when the window is destroyed, which the last check of this test relies
    // on.
    QPointer<Clustering> c = w.clusterobj;
    QVERIFY(c);
    QVERIFY(QTest::qWaitForWindowExposed(c));
    QCOMPARE(c->info.at("sheetname").text(), sheetwin->currentsheet());
    // These two settings are made once, before the loop, because the loop only switches the method
    // and demands two whole clusters from each of them.
    c->ui->HDBSCAN_min_cluster_size->setValue(10);
    c->ui->OPTICS_eps->setValue(0.5);
    const int methods = c->ui->comboBox_model->count();
    for (int m = 0; m < methods; ++m) {
        c->ui->comboBox_model->setCurrentIndex(m);
        c->ui->pbt_fit->click();
        // The click only starts the run. fitresult is read after waitForRun() has returned, and if
        // it is null the window's own text explains the failure.
        QVERIFY(c->waitForRun());
        QVERIFY2(c->fitresult, qPrintable(c->ui->textBrowser->toPlainText()));
        // Label values are free, but each half must carry a single label and the two must differ.
        // Labels 0 and 1 pass in either order, while one point of a blob labelled -1 as noise
        // makes its set two labels large and fails.
        const std::set<int64_t> a(c->fitresult->data.begin(), c->fitresult->data.begin() + n / 2);
        const std::set<int64_t> b(c->fitresult->data.begin() + n / 2, c->fitresult->data.end());
        QVERIFY2(a.size() == 1 && b.size() == 1 && *a.begin() != *b.begin(),
                 qPrintable(c->ui->comboBox_model->currentText()));
        if (!shots.isEmpty() && (m == 0 || m == 2 || m == 8)) {
            QTest::qWait(150);
            c->grab().save(QStringLiteral("%1/cluster_%2.png").arg(shots).arg(m));
        }
        c->ui->pbt_record->click();
    }
    QVERIFY(c->record);
    // The name is copied because c->record refers to another result once a new recording starts
    // after Apply.
    const std::string name = c->record->name;
    // rfind with position 0 is a prefix test. The sheet keeps the name of the first method
    // recorded, although the other methods were recorded into it afterwards.
    QVERIFY2(name.rfind("cluster_kmeans_", 0) == 0, name.c_str());
    QCOMPARE(c->record->sheet->colcount(), std::size_t(3 * methods));
    c->ui->pbt_apply->click();
    QVERIFY(c->ui->pbt_apply->isEnabled());

    // The workbook holds the recorded sheet under its name, with its layout.
    QCOMPARE(sheetwin->data->size(), sheetsBefore + 1);
    const OrvArrayPtr *added = sheetwin->data->find(name);
    QVERIFY(added && *added);
    // Nine methods with three columns each give 27. Index 2 is the last column of the first block
    // and index 26 that of the ninth, both holding labels. A method added to the combo box changes
    // these numbers.
    QCOMPARE((*added)->colcount(), std::size_t(27));
    QCOMPARE((*added)->names()[2], std::string("label"));
    QCOMPARE((*added)->dtypes()[26], std::string("int64"));
    if (!shots.isEmpty()) {
        w.mdiMain->setActiveSubWindow(w.mdiMain->subWindowList().front());
        QTest::qWait(150);
        w.grab().save(shots + "/cluster_applied.png");
    }
    // One undo step takes it away again.
    QCOMPARE(sheetwin->undoStack->undoText(), QStringLiteral("add cluster sheet"));
    sheetwin->undoStack->undo();
    QVERIFY(!sheetwin->data->find(name));
    QCOMPARE(sheetwin->data->size(), sheetsBefore);
    // The next Record starts a new result sheet with a name of its own.
    sheetwin->undoStack->redo();
    // The redo has put the first result back into the workbook. The new recording must begin at
    // three columns rather than grow the old 27 to 30.
    c->ui->comboBox_model->setCurrentIndex(0);
    c->ui->pbt_fit->click();
    QVERIFY(c->waitForRun());
    c->ui->pbt_record->click();
    QVERIFY(c->record && c->record->name.rfind("cluster_kmeans_", 0) == 0);
    QCOMPARE(c->record->sheet->colcount(), std::size_t(3));
    // With the workbook's window closed, Apply says so and the result stays recorded.
    QPointer<QMdiSubWindow> sub = w.mdiMain->subWindowList().front();
    // A closed window may be deleted only when the event loop runs again, so the test waits for
    // the pointer to clear before it clicks Apply.
    sub->close();
    QTRY_VERIFY(!sub);
    m_asker.asked.clear();
    c->ui->pbt_apply->click();
    QVERIFY(c->record && c->ui->pbt_apply->isEnabled());
    QVERIFY2(m_asker.asked.join('\n').contains("no longer open"),
             qPrintable(m_asker.asked.join('\n')));
    // A result that was recorded but not applied makes closing ask first. Without the scripted
    // Discard the window could stay open and the wait below would time out.
    m_asker.answers = {QMessageBox::Discard};
    c->close();
    QTRY_VERIFY(!c);
}

int main(int argc, char **argv)
{
    return orvane::test::runInTemporaryHome<OrvaneClusterTest>(argc, argv);
}

#include "orvanegui_cluster_test.moc"
