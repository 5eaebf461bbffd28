// The 2-D histogram settings form built bare: the widget tree against the form's table, the
// cells the panels fill and the focus chain, whose last row fields come after the button.
#include "mpltools/formfixture.h"

#include "ui_hist2dstyler.h"

#include <QPushButton>
#include <QTest>

using namespace orvane;

namespace {

// The children belong to widget, so the pointers in ui are good as long as the struct lives and
// nothing has to be deleted by hand.
struct BuiltForm {
    QWidget widget;
    Ui::hist2dedit ui;
    BuiltForm() { ui.setupUi(&widget); }
};

} // namespace

class Hist2dstylerFormTest : public QObject {
    Q_OBJECT
private slots:
    void formMatchesItsTable();
    void frameAndRows();
    void focusEndsOnTheLastGrids();
};

void Hist2dstylerFormTest::formMatchesItsTable()
{
    BuiltForm f;
    const QStringList mismatches = test::formMismatches(
        &f.widget, test::readFormFixture(ORVANE_TEST_DATA_DIR "/figure/forms/hist2dstyler.json"));
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join('\n')));
}

void Hist2dstylerFormTest::frameAndRows()
{
    BuiltForm f;
    QCOMPARE(f.widget.objectName(), QString("hist2dedit"));
    QCOMPARE(f.widget.size(), QSize(400, 756));
    QCOMPARE(f.ui.formLayout->rowCount(), 20);
    // Rows 17 and 18 have no field but still count towards the 20 rows, which puts the button in
    // row 19.
    for (int row : {17, 18})
        QVERIFY(!f.ui.formLayout->itemAt(row, QFormLayout::FieldRole));
    QCOMPARE(f.ui.formLayout->itemAt(19, QFormLayout::SpanningRole)->widget(), f.ui.pbt_applytoall);
    QVERIFY(!f.ui.checkBox_density->isChecked());
    QCOMPARE(f.ui.xbins->value(), 1);
    QCOMPARE(f.ui.xbins->maximum(), 999999999);
}

void Hist2dstylerFormTest::focusEndsOnTheLastGrids()
{
    BuiltForm f;
    const QStringList tail{"pbt_applytoall", "barpos",     "barvis",
                           "barfraction",    "barspacing", "baraspect"};
    QWidget *w = f.ui.pbt_applytoall;
    // The walk starts on the button, tail[0], so comparing begins at index 1.
    for (int i = 1; i < tail.size(); ++i) {
        // The chain also runs through captions that take no focus and through the inner parts of
        // compound fields, whose parent is not the form. Both are stepped over. The body runs
        // before the test, so w leaves the field matched last.
        do
            w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus || w->parentWidget() != &f.widget);
        QCOMPARE(w->objectName(), tail[i]);
    }
}

QTEST_MAIN(Hist2dstylerFormTest)
#include "hist2dstyler_test.moc"
