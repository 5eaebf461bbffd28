// The contour-set settings form built bare: the widget tree against the form's table, the
// cells the panel fills and the focus chain through the contour rows.
#include "mpltools/formfixture.h"

#include "ui_qcsstyler.h"

#include <QTest>

using namespace orvane;

namespace {

// The widget owns the controls that ui points to, so both are kept together and go away together.
struct BuiltForm {
    QWidget widget;
    Ui::qcsedit ui;
    BuiltForm() { ui.setupUi(&widget); }
};

} // namespace

class QcsstylerFormTest : public QObject {
    Q_OBJECT
private slots:
    void formMatchesItsTable();
    void frameAndRows();
    void focusRunsThroughTheContourRows();
};

void QcsstylerFormTest::formMatchesItsTable()
{
    BuiltForm f;
    const QStringList mismatches = test::formMismatches(
        &f.widget, test::readFormFixture(ORVANE_TEST_DATA_DIR "/figure/forms/qcsstyler.json"));
    // An empty list means the tree equals the table; otherwise the message shows each difference
    // on its own line.
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join('\n')));
}

void QcsstylerFormTest::frameAndRows()
{
    BuiltForm f;
    QCOMPARE(f.widget.objectName(), QString("qcsedit"));
    QCOMPARE(f.widget.size(), QSize(400, 705));
    QCOMPARE(f.ui.formLayout->rowCount(), 20);
    // Of the 20 rows, numbered 0 to 19, these four have no item in the field column.
    for (int row : {14, 15, 18, 19})
        QVERIFY(!f.ui.formLayout->itemAt(row, QFormLayout::FieldRole));
    QCOMPARE(f.ui.clinestyle->count(), 0);
    QCOMPARE(f.ui.clinewidth->maximum(), 1.0);
    QVERIFY(!f.ui.checkBox_clabelexist->isChecked());
    for (QLabel *l : {f.ui.label_126, f.ui.label_131, f.ui.label_18, f.ui.label_3})
        QVERIFY(l->font().bold());
}

void QcsstylerFormTest::focusRunsThroughTheContourRows()
{
    BuiltForm f;
    // Only the end of the chain is listed, starting at baryl, so the contour controls must
    // directly follow the barlabelpos stop.
    const QStringList tail{"baryl",      "barlabelpad",          "barlabelpos", "clinestyle",
                           "clinewidth", "checkBox_clabelexist", "clabel_fmt"};
    // baryl is the starting point and is not compared itself; the loop begins at index 1 with
    // barlabelpad.
    QWidget *w = f.ui.baryl;
    for (int i = 1; i < tail.size(); ++i) {
        do
            w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus || w->parentWidget() != &f.widget);
        // The first wrong stop ends the test, so the reported name is where the order first
        // departs from the list.
        QCOMPARE(w->objectName(), tail[i]);
    }
}

QTEST_MAIN(QcsstylerFormTest)
#include "qcsstyler_test.moc"
