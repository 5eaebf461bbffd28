// The six forms of the line family's settings panels, built bare: each widget tree against
// its table (names, classes, cells, sizes, ranges, fonts, captions, creation order), the
// cells the panels fill, the captions' translation context, the focus chain, the rows held
// at 25 pixels, and the rows the band and offset forms fill out of order.
#include "../mpltools/formfixture.h"
#include "../mpltools/formtranslator.h"

#include "ui_errorbarstyler.h"
#include "ui_linefillstyler.h"
#include "ui_linestyler.h"
#include "ui_linexyerrorstyler.h"
#include "ui_lineyoffsetstyler.h"
#include "ui_stemstyler.h"

#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

using namespace orvane;

namespace {

// One built form: the widget, the form's context, and the function that builds it.
struct Form {
    const char *name;    // the table and fixture name
    const char *context; // the class and translation context
    std::function<void(QWidget *)> setup;
    QSize size, min, max;
    int rows;                    // rows of the top form layout (0: none)
    std::vector<int> emptyField; // rows whose field cell the form leaves empty
    QStringList focus;           // the input widgets in Tab order
    int captions;                // translated captions, the window title included
};

template <class Ui> std::function<void(QWidget *)> builder()
{
    return [](QWidget *w) {
        auto ui = std::make_shared<Ui>();
        ui->setupUi(w); // the widgets belong to `w`
    };
}

const QStringList kLineFocus{
    "linelabeledit",        "linewidth",  "comboBox_linestyle", "comboBox_drawstyle",
    "comboBox_markerstyle", "markersize", "markeredgewidth",    "comboBox_fs",
    "pbt_applytoall"};

std::vector<Form> forms()
{
    return {
        {"linestyler",
         "LinestylerForm",
         builder<Ui::LinestylerForm>(),
         {400, 469},
         {400, 0},
         {450, 469},
         14,
         {1, 5, 6, 10, 11},
         kLineFocus,
         15},
        {"linefillstyler",
         "LinefillstylerForm",
         builder<Ui::LinefillstylerForm>(),
         {400, 469},
         {400, 0},
         {450, 469},
         15,
         {1, 5, 6, 10, 11},
         kLineFocus,
         17},
        {"lineyoffsetstyler",
         "LineyoffsetstylerForm",
         builder<Ui::LineyoffsetstylerForm>(),
         {400, 463},
         {400, 0},
         {450, 469},
         15,
         {1, 5, 6, 10, 11},
         kLineFocus + QStringList{"yoffset"},
         16},
        {"stemstyler",
         "stemstylerForm",
         builder<Ui::stemstylerForm>(),
         {400, 538},
         {400, 0},
         {450, 600},
         17,
         {1, 5, 6, 8, 11, 12, 15},
         {"linelabeledit", "comboBox_markerstyle", "markersize", "markeredgewidth", "comboBox_fs",
          "linewidth", "comboBox_linestyle", "baselinewidth", "comboBox_baselinestyle",
          "pbt_applytoall"},
         18},
        {"errorbarstyler",
         "errorEditerForm",
         builder<Ui::errorEditerForm>(),
         {400, 469},
         {400, 0},
         {450, 469},
         11,
         {0, 3, 4, 8, 9},
         {"linewidth", "comboBox_linestyle", "comboBox_markerstyle", "markersize",
          "markeredgewidth", "comboBox_fs"},
         12},
        {"linexyerrorstyler",
         "LinexyerrorstylerForm",
         builder<Ui::LinexyerrorstylerForm>(),
         {400, 480},
         {400, 0},
         {450, 480},
         0,
         {},
         {"tabWidget", "pbt_applytoall"},
         2},
    };
}

// The form's own focusable widgets from the first one on, in Tab order (a tab widget's
// scroll buttons, named by Qt, left out).
QStringList focusChain(QWidget *root, const QStringList &own)
{
    auto *start = root->findChild<QWidget *>(own.front());
    if (!start)
        return {};
    QStringList chain{own.front()};
    for (const QString &n : test::tabOrderAfter(start, 40))
        if (own.contains(n) && !chain.contains(n))
            chain << n;
    return chain;
}

} // namespace

class LineFamilyFormsTest : public QObject {
    Q_OBJECT
private slots:
    void formsMatchTheirTables_data();
    void formsMatchTheirTables();
    void rootNameSizesAndLimits_data() { formsMatchTheirTables_data(); }
    void rootNameSizesAndLimits();
    void panelsCellsStayEmptyAndRowsAre25High_data() { formsMatchTheirTables_data(); }
    void panelsCellsStayEmptyAndRowsAre25High();
    void focusFollowsCreation_data() { formsMatchTheirTables_data(); }
    void focusFollowsCreation();
    void captionsComeFromTheFormsContext_data() { formsMatchTheirTables_data(); }
    void captionsComeFromTheFormsContext();
    void setupEnablesTheFormWidget();
    void retranslateSetsTheOffsetPrefixAgain();
    void rowsFilledOutOfOrderShowInOrder();
    void tabWidgetStartsEmptyOverTheButton();
};

void LineFamilyFormsTest::formsMatchTheirTables_data()
{
    QTest::addColumn<int>("index");
    int i = 0;
    for (const Form &f : forms())
        QTest::newRow(f.name) << i++;
}

void LineFamilyFormsTest::formsMatchTheirTables()
{
    QFETCH(int, index);
    const Form f = forms()[size_t(index)];
    QWidget w;
    f.setup(&w);
    const QStringList mismatches = test::formMismatches(
        &w, test::readFormFixture(
                QStringLiteral(ORVANE_TEST_DATA_DIR "/figure/forms/%1.json").arg(f.name)));
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join('\n')));
}

void LineFamilyFormsTest::rootNameSizesAndLimits()
{
    QFETCH(int, index);
    const Form f = forms()[size_t(index)];
    QWidget named;
    named.setObjectName("line0");
    f.setup(&named);
    QCOMPARE(named.objectName(), QString("line0"));
    QWidget w;
    f.setup(&w);
    QCOMPARE(w.objectName(), QString(f.context));
    QCOMPARE(w.size(), f.size);
    QCOMPARE(w.minimumSize(), f.min);
    QCOMPARE(w.maximumSize(), f.max);
    QCOMPARE(w.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    QCOMPARE(w.sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
    QCOMPARE(w.windowTitle(), QString("Form"));
    // No choice list comes from a form, and every spin box keeps Qt's defaults but the offset.
    for (auto *combo : w.findChildren<QComboBox *>()) {
        QCOMPARE(combo->count(), 0);
        QCOMPARE(combo->maxVisibleItems(), 10);
        QVERIFY(!combo->isEditable());
    }
    for (auto *spin : w.findChildren<QDoubleSpinBox *>()) {
        QCOMPARE(spin->decimals(), 2);
        QCOMPARE(spin->singleStep(), 1.0);
        if (spin->objectName() == "yoffset") {
            QCOMPARE(spin->minimum(), -1e40);
            QCOMPARE(spin->maximum(), 1e47);
            QCOMPARE(spin->prefix(), QString());
        } else {
            QCOMPARE(spin->minimum(), 0.0);
            QCOMPARE(spin->maximum(), 99.99);
        }
    }
}

void LineFamilyFormsTest::panelsCellsStayEmptyAndRowsAre25High()
{
    QFETCH(int, index);
    const Form f = forms()[size_t(index)];
    QWidget w;
    f.setup(&w);
    if (!f.rows)
        return;
    auto *form = w.findChild<QFormLayout *>("formLayout");
    QVERIFY(form);
    QCOMPARE(form->rowCount(), f.rows);
    for (int row : f.emptyField)
        QVERIFY2(!form->itemAt(row, QFormLayout::FieldRole), qPrintable(QString::number(row)));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (auto *child : w.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QString n = child->objectName();
        // The stem form's button keeps its own height; the band form's grid caption too.
        if (n.isEmpty() || (f.context == QString("stemstylerForm") && n == "pbt_applytoall") ||
            (n == "label_12" && f.context == QString("LinefillstylerForm")))
            continue;
        QVERIFY2(child->height() == 25, qPrintable(n));
    }
}

void LineFamilyFormsTest::focusFollowsCreation()
{
    QFETCH(int, index);
    const Form f = forms()[size_t(index)];
    QWidget w;
    f.setup(&w);
    QCOMPARE(focusChain(&w, f.focus), f.focus);
}

void LineFamilyFormsTest::captionsComeFromTheFormsContext()
{
    QFETCH(int, index);
    const Form f = forms()[size_t(index)];
    test::RecordingTranslator rec;
    QCoreApplication::installTranslator(&rec);
    QWidget w;
    w.setObjectName("renamed");
    f.setup(&w);
    QCoreApplication::removeTranslator(&rec);
    int ours = 0;
    for (const auto &[context, source] : rec.calls)
        if (!context.startsWith("Q")) {
            QCOMPARE(context, QString(f.context));
            ++ours;
        }
    QCOMPARE(ours, f.captions);
    // A translation under the form's context shows; a repeated source text everywhere.
    test::MapTranslator fr(f.context, {{"linewidth", "largeur"}, {"Form", "Formulaire"}});
    QCoreApplication::installTranslator(&fr);
    QWidget t;
    f.setup(&t);
    QCoreApplication::removeTranslator(&fr);
    QCOMPARE(t.windowTitle(), QString("Formulaire"));
    // Every label captioned "linewidth" (the stem form has two) shows the translation.
    for (auto *l : w.findChildren<QLabel *>())
        if (l->text() == "linewidth")
            QCOMPARE(t.findChild<QLabel *>(l->objectName())->text(), QString("largeur"));
}

// Every line-family form enables its form widget, also one that was disabled.
void LineFamilyFormsTest::setupEnablesTheFormWidget()
{
    for (const Form &f : forms()) {
        const QString name = f.name;
        QWidget w;
        w.setEnabled(false);
        f.setup(&w);
        QVERIFY2(w.isEnabled(), qPrintable(name));
    }
}

// retranslateUi sets the offset box's prefix back to empty, untranslated, over any prefix
// set since, and leaves its value and the captions' widgets alone.
void LineFamilyFormsTest::retranslateSetsTheOffsetPrefixAgain()
{
    Ui::LineyoffsetstylerForm ui;
    QWidget w;
    ui.setupUi(&w);
    ui.yoffset->setPrefix("dy ");
    ui.yoffset->setSuffix(" pA");
    ui.yoffset->setValue(3.5);
    w.setWindowTitle("line0");
    test::RecordingTranslator rec;
    QCoreApplication::installTranslator(&rec);
    ui.retranslateUi(&w);
    QCoreApplication::removeTranslator(&rec);
    QCOMPARE(ui.yoffset->prefix(), QString());
    QCOMPARE(ui.yoffset->suffix(), QString(" pA"));
    QCOMPARE(ui.yoffset->value(), 3.5);
    QCOMPARE(w.windowTitle(), QString("Form"));
    for (const auto &[context, source] : rec.calls)
        QVERIFY2(!source.isEmpty(), qPrintable(context));
}

void LineFamilyFormsTest::rowsFilledOutOfOrderShowInOrder()
{
    QWidget band;
    Ui::LinefillstylerForm b;
    b.setupUi(&band);
    int row = -1;
    QFormLayout::ItemRole role{};
    b.formLayout->getWidgetPosition(b.pbt_applytoall, &row, &role);
    QCOMPARE(row, 14);
    QCOMPARE(role, QFormLayout::SpanningRole);
    QCOMPARE(b.formLayout->itemAt(13, QFormLayout::FieldRole)->layout(), b.gridLayout);
    QVERIFY(!b.gridLayout->itemAtPosition(0, 1));
    band.show();
    QVERIFY(QTest::qWaitForWindowExposed(&band));
    QVERIFY(b.splinesLabel_6->y() < b.pbt_applytoall->y());
    QVERIFY(b.splinesLabel_6->font().bold());

    QWidget offset;
    Ui::LineyoffsetstylerForm o;
    o.setupUi(&offset);
    o.formLayout->getWidgetPosition(o.yoffset, &row, &role);
    QCOMPARE(row, 13);
    offset.show();
    QVERIFY(QTest::qWaitForWindowExposed(&offset));
    QVERIFY(o.yoffset->y() < o.pbt_applytoall->y());
    // The offset takes any value from -1e40 up to 1e47.
    o.yoffset->setValue(-1e50);
    QCOMPARE(o.yoffset->value(), -1e40);
    o.yoffset->setValue(1e50);
    QCOMPARE(o.yoffset->value(), 1e47);
}

void LineFamilyFormsTest::tabWidgetStartsEmptyOverTheButton()
{
    QWidget w;
    Ui::LinexyerrorstylerForm f;
    f.setupUi(&w);
    QCOMPARE(f.tabWidget->count(), 0);
    QCOMPARE(f.tabWidget->currentIndex(), -1);
    QCOMPARE(f.tabWidget->tabPosition(), QTabWidget::South);
    QCOMPARE(f.pbt_applytoall->text(), QString("Applied to all Linexyerror"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // No margins, no spacing: the tabs fill all above the 25-pixel button.
    QCOMPARE(f.tabWidget->geometry(), QRect(0, 0, 400, 455));
    QCOMPARE(f.pbt_applytoall->geometry(), QRect(0, 455, 400, 25));
}

QTEST_MAIN(LineFamilyFormsTest)
#include "linefamilyforms_test.moc"
