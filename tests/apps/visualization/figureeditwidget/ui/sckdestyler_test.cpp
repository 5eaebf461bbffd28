// The density-scatter settings form built bare: the widget tree against the form's table,
// the cells the panels fill and the button's place in the focus chain.
#include "mpltools/formfixture.h"

#include "ui_sckdestyler.h"

#include <QTest>

using namespace orvane;

class SckdestylerFormTest : public QObject {
    Q_OBJECT
private slots:
    void formMatchesItsTable();
    void rowsAndFocus();
};

void SckdestylerFormTest::formMatchesItsTable()
{
    QWidget w;
    Ui::sckdeedit ui;
    ui.setupUi(&w);
    const QStringList mismatches = test::formMismatches(
        &w, test::readFormFixture(ORVANE_TEST_DATA_DIR "/figure/forms/sckdestyler.json"));
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join('\n')));
}

void SckdestylerFormTest::rowsAndFocus()
{
    QWidget w;
    Ui::sckdeedit ui;
    ui.setupUi(&w);
    QCOMPARE(w.objectName(), QString("sckdeedit"));
    QCOMPARE(ui.formLayout->rowCount(), 19);
    for (int row : {16, 17})
        QVERIFY(!ui.formLayout->itemAt(row, QFormLayout::FieldRole));
    QVERIFY(!ui.gridLayout_35->itemAtPosition(0, 1));
    QCOMPARE(ui.mksize->decimals(), 3);
    QCOMPARE(ui.mksize->minimum(), 0.001);
    QCOMPARE(ui.mksize->value(), 1.0);
    // The button follows row 12's inputs and comes before row 13's.
    const QStringList chain{"barpos", "pbt_applytoall", "barspacing", "baraspect", "baryl"};
    QWidget *at = ui.barpos;
    for (int i = 1; i < chain.size(); ++i) {
        do
            at = at->nextInFocusChain();
        while (at->focusPolicy() == Qt::NoFocus || at->parentWidget() != &w);
        QCOMPARE(at->objectName(), chain[i]);
    }
}

QTEST_MAIN(SckdestylerFormTest)
#include "sckdestyler_test.moc"
