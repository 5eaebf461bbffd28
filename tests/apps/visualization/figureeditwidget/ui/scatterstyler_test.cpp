// The scatter marker settings form built bare: the widget tree against the form's table and
// the cells the panel fills.
#include "mpltools/formfixture.h"

#include "ui_scatterstyler.h"

#include <QTest>

using namespace orvane;

// Both slots build the form on a fresh, unnamed QWidget and share nothing. The first checks the
// whole widget tree against a JSON table, the second picks out rows, limits and captions through
// the ui pointers.
class ScatterstylerFormTest : public QObject {
    Q_OBJECT
private slots:
    void formMatchesItsTable();
    void rowsAndStartValues();
};

void ScatterstylerFormTest::formMatchesItsTable()
{
    QWidget w;
    Ui::ScatterstylerForm ui;
    ui.setupUi(&w);
    const QStringList mismatches = test::formMismatches(
        &w, test::readFormFixture(ORVANE_TEST_DATA_DIR "/figure/forms/scatterstyler.json"));
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join('\n')));
}

void ScatterstylerFormTest::rowsAndStartValues()
{
    QWidget w;
    Ui::ScatterstylerForm ui;
    ui.setupUi(&w);
    // The host was left unnamed, so setupUi gives it the form's own name.
    QCOMPARE(w.objectName(), QString("ScatterstylerForm"));
    QCOMPARE(w.size(), QSize(400, 320));
    QCOMPARE(ui.formLayout->rowCount(), 9);
    for (int row : {1, 5, 6})
        QVERIFY(!ui.formLayout->itemAt(row, QFormLayout::FieldRole));
    // SpanningRole finds an item only if it covers both columns; row 8 is the last of the nine.
    QCOMPARE(ui.formLayout->itemAt(8, QFormLayout::SpanningRole)->widget(), ui.pbt_applytoall);
    QCOMPARE(ui.comboBox_markerstyle->maxVisibleItems(), 10);
    QCOMPARE(ui.comboBox_fs->count(), 0);
    QCOMPARE(ui.markersize->maximum(), 99.99);
    QVERIFY(ui.splinesLabel_5->font().bold());
    QCOMPARE(ui.pbt_applytoall->text(), QString("Applied to all scatter"));
}

QTEST_MAIN(ScatterstylerFormTest)
#include "scatterstyler_test.moc"
