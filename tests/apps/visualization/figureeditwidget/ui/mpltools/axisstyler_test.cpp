// The axes editor form: the built widget tree against the form's table, the cells the
// editors fill, the ranges and starting values that the order of properties decides, the
// captions and their translation context, and a look at every page.
#include "formfixture.h"
#include "formtranslator.h"

#include "ui_axisstyler.h"

#include <QDir>
#include <QTest>

#include <QTest>
#include <algorithm>

using namespace orvane;

namespace {

// The context under which the form looks up its captions. It must match the form exactly, since a
// translator for another context does not reach these texts.
const char *const kContext = "AxesstylerForm";

// The widget owns everything setupUi creates, so a form built on the stack cleans up after itself
// and the pointers in ui live as long as it does.
struct BuiltForm {
    QWidget widget;
    Ui::AxesstylerForm ui;
    BuiltForm() { ui.setupUi(&widget); }
};

// QFormLayout also answers nullptr for a row past the end, so an empty cell proves something only
// together with a check of rowCount.
bool formCellEmpty(QFormLayout *form, int row, QFormLayout::ItemRole role)
{
    return form->itemAt(row, role) == nullptr;
}

} // namespace

// The slots run in the order declared here, and a slot ending in _data supplies rows to its
// namesake instead of being a test itself. The tests build their own forms, so a changed value
// does not carry over to the next.
class AxisstylerFormTest : public QObject {
    Q_OBJECT
private slots:
    void formMatchesItsTable();
    void rootKeepsAGivenName();
    void rootSizeLimits();
    void editorsCellsStayEmpty();
    void innerPagesInTheirOrder();
    void fieldsHoldTheirRanges_data();
    void fieldsHoldTheirRanges();
    void choiceListsStartWhereThePartsSay();
    void tabOrderFollowsCreation_data();
    void tabOrderFollowsCreation();
    void fontsPoliciesAndSeparators();
    void captionsComeFromOneContext();
    void translatorChangesARepeatedTextEverywhere();
    void secondCaptionPassKeepsState();
    void fixedSizesHoldWhenShown();
};

// Every object of the table: name, class, parent, cell, sizes, ranges, values, items,
// current index and caption; nothing else named; creation order among siblings.
void AxisstylerFormTest::formMatchesItsTable()
{
    BuiltForm f;
    // The differences are gathered first and reported together, one to a line, so a single run
    // shows them all.
    const QStringList mismatches = test::formMismatches(
        &f.widget, test::readFormFixture(ORVANE_TEST_DATA_DIR "/figure/forms/axisstyler.json"));
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join('\n')));
}

void AxisstylerFormTest::rootKeepsAGivenName()
{
    QWidget named;
    // The name must be there before setupUi runs, as the form names the widget only when it has no
    // name.
    named.setObjectName("axesPanel");
    Ui::AxesstylerForm ui;
    ui.setupUi(&named);
    QCOMPARE(named.objectName(), QString("axesPanel"));
    BuiltForm unnamed;
    QCOMPARE(unnamed.widget.objectName(), QString("AxesstylerForm"));
}

void AxisstylerFormTest::rootSizeLimits()
{
    BuiltForm f;
    QCOMPARE(f.widget.size(), QSize(460, 650));
    // A resize is clamped to the limits: 2000 by 2000 becomes 800 by 650 and 10 by 10 becomes 460
    // by 500. The starting height of 650 is thus already the maximum.
    f.widget.resize(2000, 2000);
    QCOMPARE(f.widget.size(), QSize(800, 650));
    f.widget.resize(10, 10);
    QCOMPARE(f.widget.size(), QSize(460, 500));
}

// The editors place their font and colour fields by row number: these cells must be empty
// and the empty rows must still be counted.
void AxisstylerFormTest::editorsCellsStayEmpty()
{
    BuiltForm f;
    auto &ui = f.ui;
    // Rows run from 0 to 20. Row 20 has a caption but no field, so it still counts and stays the
    // last one.
    QCOMPARE(ui.formLayout_3->rowCount(), 21);
    for (int row : {1, 2, 3, 8, 14, 15, 20}) {
        QVERIFY2(formCellEmpty(ui.formLayout_3, row, QFormLayout::FieldRole),
                 qPrintable(QString::number(row)));
        QVERIFY(!formCellEmpty(ui.formLayout_3, row, QFormLayout::LabelRole));
    }
    // Row 12 is empty on both sides but keeps its number. Were it dropped, the rows after it would
    // move up by one and fields placed by number would land beside the wrong captions.
    QVERIFY(formCellEmpty(ui.formLayout_3, 12, QFormLayout::LabelRole));
    QVERIFY(formCellEmpty(ui.formLayout_3, 12, QFormLayout::FieldRole));
    QCOMPARE(ui.formLayout_3->itemAt(11, QFormLayout::FieldRole)->layout(), ui.gridLayout_18);

    // The three pages share one pattern of free cells, so the same row numbers serve all of them.
    for (QFormLayout *page : {ui.formLayout_5, ui.formLayout_4, ui.formLayout_6}) {
        QCOMPARE(page->rowCount(), 22);
        // These rows are free altogether. The spanning role is asked as well, since one item could
        // otherwise take up the whole row.
        for (int row : {1, 6, 14}) {
            QVERIFY(formCellEmpty(page, row, QFormLayout::LabelRole));
            QVERIFY(formCellEmpty(page, row, QFormLayout::FieldRole));
            QVERIFY(formCellEmpty(page, row, QFormLayout::SpanningRole));
        }
        // These rows have their caption, and the field beside it is still to be placed.
        for (int row : {2, 3, 19, 20}) {
            QVERIFY(!formCellEmpty(page, row, QFormLayout::LabelRole));
            QVERIFY(formCellEmpty(page, row, QFormLayout::FieldRole));
        }
        for (int row : {11, 13, 17, 18})
            QVERIFY(formCellEmpty(page, row, QFormLayout::LabelRole));
    }
    for (QGridLayout *ticks : {ui.gridLayout_8, ui.gridLayout_7, ui.gridLayout_11})
        QVERIFY(!ticks->itemAtPosition(1, 1));
    // The cell at row 1, column 0 is free, yet the grid still has three rows.
    QVERIFY(!ui.gridLayout->itemAtPosition(1, 0));
    QCOMPARE(ui.gridLayout->rowCount(), 3);

    // A field set into an empty cell stands beside that row's caption.
    auto *field = new QLineEdit;
    // The page takes ownership of the field, so it needs no delete. Row 19 already exists, and
    // filling it must leave the caption in place and the count at 22.
    ui.formLayout_5->setWidget(19, QFormLayout::FieldRole, field);
    QCOMPARE(ui.formLayout_5->itemAt(19, QFormLayout::LabelRole)->widget(), ui.label_59);
    QCOMPARE(ui.formLayout_5->rowCount(), 22);
}

// The editors choose locator and formatter pages by index or by page name.
void AxisstylerFormTest::innerPagesInTheirOrder()
{
    BuiltForm f;
    auto &ui = f.ui;
    const QStringList pages{"frame", "xaxis", "yaxis", "zaxis", "Common"};
    for (int i = 0; i < pages.size(); ++i)
        QCOMPARE(ui.tabWidget->widget(i)->objectName(), pages[i]);
    const QStringList locators{"AutoLocator", "LinearLocator",      "MultipleLocator",
                               "MaxNLocator", "LogLocator",         "SymmetricalLogLocator",
                               "NullLocator", "StrCategoryLocator", "FixedLocator"};
    const QStringList formatters{"ScalarFormatter", "NullFormatter",    "StrMethodFormatter",
                                 "EngFormatter",    "PercentFormatter", "StrCategoryFormatter",
                                 "LogFormatter",    "FuncFormatter"};
    // The third locator set ends in "_y_2" but the third formatter set in "_z", so a page name
    // cannot be put together from one common suffix. Index 1 of tabWidget_6, for example, is
    // "LinearLocator_y_2".
    const std::pair<QTabWidget *, QString> locatorTabs[] = {
        {ui.tabWidget_2, ""}, {ui.tabWidget_3, "_y"}, {ui.tabWidget_6, "_y_2"}};
    const std::pair<QTabWidget *, QString> formatterTabs[] = {
        {ui.tabWidget_4, ""}, {ui.tabWidget_5, "_y"}, {ui.tabWidget_7, "_z"}};
    for (const auto &[tabs, suffix] : locatorTabs) {
        QCOMPARE(tabs->count(), 9);
        QCOMPARE(tabs->currentIndex(), 0);
        for (int i = 0; i < locators.size(); ++i) {
            QCOMPARE(tabs->widget(i)->objectName(), locators[i] + suffix);
            // The titles carry no suffix: the page "LinearLocator_y" shows "LinearLocator".
            QCOMPARE(tabs->tabText(i), locators[i]);
        }
    }
    for (const auto &[tabs, suffix] : formatterTabs) {
        QCOMPARE(tabs->count(), 8);
        QCOMPARE(tabs->currentIndex(), 0);
        for (int i = 0; i < formatters.size(); ++i) {
            QCOMPARE(tabs->widget(i)->objectName(), formatters[i] + suffix);
            QCOMPARE(tabs->tabText(i), formatters[i]);
        }
    }
    // The object name and the member name must agree, because pages can be looked up either way.
    QCOMPARE(f.widget.findChild<QWidget *>("PercentFormatter_y"), ui.PercentFormatter_y);
    QVERIFY(!f.widget.findChild<QWidget *>("FixedFormatter"));
    // These pages have neither a layout nor child widgets.
    for (QWidget *empty : {ui.NullLocator, ui.StrCategoryLocator_y, ui.AutoLocator_y_2})
        QVERIFY(!empty->layout() && empty->findChildren<QWidget *>().isEmpty());
}

// Each field's range and start value: properties set out of order would clamp them.
void AxisstylerFormTest::fieldsHoldTheirRanges_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("set");
    QTest::addColumn<double>("holds");
    // The row name joins field and tried value, as in "lgncol 500", because a field may appear
    // several times. Whole numbers are carried as doubles so that both kinds of spin box fit one
    // table.
    const auto row = [](const char *field, double start, double set, double holds) {
        QTest::addRow("%s %g", field, set) << QString(field) << start << set << holds;
    };
    // The two rows probe both ends of the range: 0.05 is raised to 0.1 and 20 is cut to 10.
    row("acpectvalue", 1.0, 0.05, 0.1);
    row("acpectvalue", 1.0, 20.0, 10.0);
    row("lgncol", 1, 0, 1);
    row("lgncol", 1, 500, 100);
    row("spWidth", 0, 25.0, 20.0);
    row("gridlw", 0, 25.0, 20.0);
    // Only the left spine's position has the wide range on the bare form; the editors widen
    // the other three themselves.
    row("leftpossite", 0, -5.0, -5.0);
    row("leftpossite", 0, 1000.0, 1000.0);
    for (const char *spine : {"rightpossite", "bottompossite", "toppossite"}) {
        // These three have the range a new QDoubleSpinBox starts with, 0 to 99.99, so -5 becomes 0
        // and 1000 becomes 99.99.
        row(spine, 0, -5.0, 0.0);
        row(spine, 0, 1000.0, 99.99);
    }
    row("xlpad", 0, 250.0, 200.0);
    // Here the value is inside the range and is rounded to the field's one decimal: 12.34 is kept
    // as 12.3, just as 1.26 becomes 1.3 in ytickwidth.
    row("zlpad", 0, 12.34, 12.3);
    row("xtickwidth", 0, 11.0, 10.0);
    row("ytickwidth", 0, 1.26, 1.3);
    row("zticklength", 0, 150.0, 100.0);
    row("xtickspad", 0, 150.0, 99.99);
    // The x field starts at 2 because that is its minimum, whereas its y and z counterparts start
    // at 0. The ranges differ between the axes and must not be copied from one to another.
    row("spinBox_xlinelocator_numticks", 2, 1, 2);
    row("spinBox_ylinelocator_numticks", 0, 0, 0);
    row("spinBox_zlinelocator_numticks", 0, 150, 99);
    row("spinBox_xmaxlocator_nbins", 3, 2, 3);
    row("spinBox_zmaxlocator_nbins", 0, 0, 0);
    row("spinbox_xloglocator_base", 10, 150, 99);
    row("spinbox_yloglocator_numticks", 10, 0, 0);
    row("spinbox_zsymloglocator_base", 10, 100, 99);
    // Trying 11 tells the axes apart: x cuts it to 10 and y keeps it. The z field is tried from
    // below, where 1 is raised to 2.
    row("spinbox_xsymloglocator_numticks", 5, 11, 10);
    row("spinbox_ysymloglocator_numticks", 5, 11, 11);
    row("spinbox_zsymloglocator_numticks", 5, 1, 2);
    // At two decimals 0.004 rounds to 0, so the smallest threshold above zero is 0.01.
    row("spinbox_xsymloglocator_linthresh", 0, 0.004, 0);
    row("spinbox_ysymloglocator_linthresh", 0, 150, 99.99);
    row("spinBox_xfixlocator_nbins", 5, 0, 0);
    row("spinBox_yfixlocator_nbins", 0, 150, 99);
    row("xmlNum", 0, 150, 99);
    row("ymlBase", 10, 150, 99);
    row("xtlxmax", 100, 150, 100);
    row("ztldecimals", 2, 11, 10);
    // Angles stop at a full turn in either direction: -400 becomes -360 and 400 becomes 360. The
    // 270 tried on z lies inside and is kept.
    row("xtldeg", 0, -400, -360);
    row("ytldeg", 0, 400, 360);
    row("ztldeg", 0, 270, 270);
}

void AxisstylerFormTest::fieldsHoldTheirRanges()
{
    QFETCH(QString, field);
    QFETCH(double, start);
    QFETCH(double, set);
    QFETCH(double, holds);
    BuiltForm f;
    // Going through QObject and the "value" property lets one test serve QSpinBox and
    // QDoubleSpinBox. Writing the property calls setValue, which rounds and clamps like a direct
    // call.
    QObject *box = f.widget.findChild<QObject *>(field);
    QVERIFY(box);
    QCOMPARE(box->property("value").toDouble(), start);
    box->setProperty("value", set);
    QCOMPARE(box->property("value").toDouble(), holds);
}

// No explicit tab order: focus follows the order in which the fields were created.
void AxisstylerFormTest::tabOrderFollowsCreation_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("next");
    // In x the maximum comes before the minimum, in y the other way round. Creating these fields
    // in another order would change where Tab goes.
    QTest::newRow("x limits") << "pbt_reverseX" << QStringList{"xlimmax", "xlimmin"};
    QTest::newRow("y limits") << "pbt_reverseY" << QStringList{"ylimmin", "ylimmax"};
    QTest::newRow("x ticks") << "xtickstyle"
                             << QStringList{"xtickpos", "xtickwidth", "xticklength", "xtickspad"};
    // The z row starts at the position and reaches the style after the width, while the x row
    // starts at the style.
    QTest::newRow("z ticks") << "ztickpos"
                             << QStringList{"ztickwidth", "ztickstyle", "zticklength", "ztickspad"};
}

void AxisstylerFormTest::tabOrderFollowsCreation()
{
    QFETCH(QString, from);
    QFETCH(QStringList, next);
    BuiltForm f;
    // As many steps are taken as there are names expected, so the rows can differ in length: two
    // for the limits, four for the ticks.
    QCOMPARE(test::tabOrderAfter(f.widget.findChild<QWidget *>(from), next.size()), next);
}

void AxisstylerFormTest::choiceListsStartWhereThePartsSay()
{
    BuiltForm f;
    auto &ui = f.ui;
    QCOMPARE(ui.tabWidget->currentIndex(), 0);
    // The text is compared instead of the index, so the check also fails if the entries behind a
    // right index have changed.
    const std::pair<QComboBox *, const char *> shown[] = {
        {ui.aspecttype, "on"},      {ui.leftpostype, "outward"},
        {ui.toppostype, "outward"}, {ui.comboBox_legendloc, "best"},
        {ui.xlabelloc, "center"},   {ui.ylabelloc, "center"},
        {ui.zlabelloc, "center"},   {ui.xtickpos, "bottom"},
        {ui.ytickpos, "top"},       {ui.ztickstyle, "in"}};
    for (const auto &[combo, text] : shown)
        QCOMPARE(combo->currentText(), QString(text));
    QCOMPARE(ui.comboBox_legendloc->itemText(11), QString("customed"));
    // These lists have no entries on the bare form, and an empty QComboBox reports -1 as its
    // current index.
    for (QComboBox *filledLater :
         {ui.gridls, ui.xmajorlocator, ui.ymajorlocator, ui.zmajorlocator, ui.xminorlocator,
          ui.yminorlocator, ui.zminorlocator, ui.xtformatter, ui.ytformatter, ui.ztformatter,
          ui.comboBox_xfunc, ui.comboBox_yfunc, ui.comboBox_zfunc}) {
        QCOMPARE(filledLater->count(), 0);
        QCOMPARE(filledLater->currentIndex(), -1);
    }
    // The bare form puts no limit on what can be typed into the parameter fields.
    for (QLineEdit *param : {ui.lineEdit_xfuncparm, ui.lineEdit_yfuncparm, ui.lineEdit_zfuncparm})
        QVERIFY(!param->validator());
    for (QLineEdit *sep : {ui.xtlseq, ui.yxtlseq, ui.zxtlseq})
        QVERIFY(sep->text().isEmpty());
}

// One heading font on 16 labels and a small font on the aspect label, no other font; the
// nine tick captions are the only widgets with a size policy of their own.
void AxisstylerFormTest::fontsPoliciesAndSeparators()
{
    BuiltForm f;
    QStringList headings, policies;
    int separators = 0;
    for (QWidget *w : f.widget.findChildren<QWidget *>()) {
        // A non-zero resolve mask means that some font attribute was set instead of taken from the
        // default. The aspect label has its own font and is left for the check after the loop.
        if (w->font().resolveMask() != 0 && w != f.ui.label_14) {
            QCOMPARE(w->font().families(), QStringList{"Microsoft YaHei UI"});
            QVERIFY(w->font().bold());
            QCOMPARE(qobject_cast<QLabel *>(w)->alignment(), Qt::AlignCenter);
            QCOMPARE(w->maximumHeight(), 25);
            headings << w->objectName();
        }
        // A QLabel normally has the Preferred policy, so an Expanding one was given it by the
        // form.
        if (w->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding &&
            qobject_cast<QLabel *>(w))
            policies << w->objectName();
        auto *frame = qobject_cast<QFrame *>(w);
        // QLabel, the scroll areas and other classes derive from QFrame too, so the cast alone
        // would let them through. The class name leaves plain frames, which are the separator
        // lines.
        if (frame && QByteArray(w->metaObject()->className()) == "QFrame") {
            QCOMPARE(frame->frameShape(), QFrame::HLine);
            QCOMPARE(frame->frameShadow(), QFrame::Sunken);
            QCOMPARE(frame->maximumSize(), QSize(56356, 10));
            ++separators;
        }
    }
    QCOMPARE(headings.size(), 16);
    // A small font here means 9 points and not bold.
    QCOMPARE(f.ui.label_14->font().pointSize(), 9);
    QVERIFY(!f.ui.label_14->font().bold());
    QCOMPARE(policies.size(), 9);
    QCOMPARE(separators, 12);
}

// The caption pass is the only source of text: 151 captions, 57 item texts, 56 tab titles
// and the window title, all under the form's own context; the five empty texts untranslated.
void AxisstylerFormTest::captionsComeFromOneContext()
{
    test::RecordingTranslator rec;
    // The translator has to be installed before the form is built, because the texts are looked up
    // during setupUi. It is taken out right after, so the later checks add no calls to the record.
    QCoreApplication::installTranslator(&rec);
    BuiltForm f;
    QCoreApplication::removeTranslator(&rec);
    // Qt's own widgets look up their texts too, under their class names.
    std::vector<QString> ours;
    for (const auto &[context, source] : rec.calls) {
        if (context == kContext)
            ours.push_back(source);
        else
            QVERIFY2(context.startsWith('Q'), qPrintable(context));
    }
    // The sum is 265 lookups. A caption added to the form or removed from it changes this number,
    // and its term here has to follow.
    QCOMPARE(ours.size(), size_t(1 + 151 + 57 + 56));
    QVERIFY(std::none_of(ours.begin(), ours.end(), [](const QString &s) { return s.isEmpty(); }));
    // The order of the lookups is checked at both ends: the window title comes first and the
    // button text last.
    QCOMPARE(ours.front(), QString("Form"));
    QCOMPARE(ours.back(), QString("Apply to all axes"));
    // These texts end in a full-width colon and a full-width question mark, which are different
    // characters from the ASCII ones and would not compare equal to them.
    QCOMPARE(f.ui.label_51->text(), QString::fromUtf8("Tick style\uFF1A"));
    QCOMPARE(f.ui.checkBox_ymaxlocator_int->text(), QString::fromUtf8("integer ticks\uFF1F"));
    QCOMPARE(f.ui.pbt_reverseX->text(), QString::fromUtf8("\u2194"));
    QCOMPARE(f.ui.pbt_reverseZ->text(), QString::fromUtf8("\u2195"));
    QCOMPARE(f.ui.checkBox_spBottom->text(), QString::fromUtf8("\u2193"));
    QCOMPARE(f.ui.tabWidget->tabText(3), QString("zaxis"));
}

void AxisstylerFormTest::translatorChangesARepeatedTextEverywhere()
{
    BuiltForm f;
    // The table tells which objects carry "Font" or "Color", so the test needs no list of label
    // names of its own.
    const QJsonObject fixture =
        test::readFormFixture(ORVANE_TEST_DATA_DIR "/figure/forms/axisstyler.json");
    test::MapTranslator ours(kContext, {{"Font", "Schrift"}, {"customed", "eigen"}});
    // This one knows "Color" under a different context, so the form's own "Color" labels must stay
    // as they are.
    test::MapTranslator other("AxesMarginalEditerForm", {{"Color", "Farbe"}});
    QCoreApplication::installTranslator(&ours);
    // Qt asks the translator installed last first. This one has nothing for the form's context, so
    // the lookup must go on to the one before it.
    QCoreApplication::installTranslator(&other);
    // The pass has to run while both are installed. The texts it sets stay on the labels after the
    // translators are removed.
    f.ui.retranslateUi(&f.widget);
    QCoreApplication::removeTranslator(&other);
    QCoreApplication::removeTranslator(&ours);

    int fonts = 0, colors = 0;
    for (const auto &value : fixture["objects"].toArray()) {
        const QJsonObject entry = value.toObject();
        const QString text = entry["props"].toObject()["text"].toString();
        if (text != "Font" && text != "Color")
            continue;
        auto *label = f.widget.findChild<QLabel *>(entry["name"].toString());
        QVERIFY(label);
        QCOMPARE(label->text(), text == "Font" ? QString("Schrift") : QString("Color"));
        ++(text == "Font" ? fonts : colors);
    }
    // The exact counts guard the loop itself: with no matching entry in the table it would compare
    // nothing and still get through.
    QCOMPARE(fonts, 5);
    QVERIFY(colors >= 6);
    // One source text serves both lists, at index 8 in one and 11 in the other, so a single
    // translation changes the two together.
    QCOMPARE(f.ui.aspecttype->itemText(8), QString("eigen"));
    QCOMPARE(f.ui.comboBox_legendloc->itemText(11), QString("eigen"));
    // Lookup goes by the whole source text, so "Font setting" is not touched by the entry for
    // "Font".
    QCOMPARE(f.ui.label_10->text(), QString("Font setting"));
}

// A second caption pass sets the texts again and nothing else, but it does empty the
// separator fields, as the first pass does.
void AxisstylerFormTest::secondCaptionPassKeepsState()
{
    BuiltForm f;
    auto &ui = f.ui;
    // Every choice is moved away from its start value, so a pass that reset it would be noticed.
    ui.aspecttype->setCurrentIndex(4);
    ui.comboBox_legendloc->setCurrentIndex(7);
    ui.tabWidget->setCurrentIndex(2);
    ui.legendshow->setChecked(true);
    // A single blank makes it visible that the pass empties the field.
    ui.xtlseq->setText(" ");
    ui.retranslateUi(&f.widget);
    // Item texts are replaced in place. A pass that added its items again would give 18 entries.
    QCOMPARE(ui.aspecttype->count(), 9);
    QCOMPARE(ui.aspecttype->currentText(), QString("tight"));
    QCOMPARE(ui.comboBox_legendloc->currentIndex(), 7);
    QCOMPARE(ui.tabWidget->currentIndex(), 2);
    QVERIFY(ui.legendshow->isChecked());
    QVERIFY(ui.xtlseq->text().isEmpty());
}

// Shown, the fixed sizes hold however much room there is; with ORVANE_FORM_SHOTS set, every
// page is saved there as a PNG to look at.
void AxisstylerFormTest::fixedSizesHoldWhenShown()
{
    BuiltForm f;
    auto &ui = f.ui;
    f.widget.show();
    // Sizes are read after the window is exposed, since the layouts settle the geometry when the
    // form is shown.
    QVERIFY(QTest::qWaitForWindowExposed(&f.widget));
    // Unset, the variable reads as an empty string and the loop merely visits the pages without
    // saving anything.
    const QString shots = qEnvironmentVariable("ORVANE_FORM_SHOTS");
    for (int page = 0; page < ui.tabWidget->count(); ++page) {
        ui.tabWidget->setCurrentIndex(page);
        // Lets the layout and paint events of the new page run before the picture is taken.
        QCoreApplication::processEvents();
        if (!shots.isEmpty())
            f.widget.grab().save(QDir(shots).filePath(QString("axisstyler-%1.png").arg(page)));
    }
    // This is the form's maximum size. The button below must then span the width less 5, which is
    // 795 at 800.
    f.widget.resize(800, 650);
    QCoreApplication::processEvents();
    QCOMPARE(ui.applyaxset->height(), 25);
    QCOMPARE(ui.applyaxset->width(), f.widget.width() - 5);
    // Page 1 is "xaxis". It has to be the current page before its widgets are measured, as a
    // hidden page may not be laid out to the new size.
    ui.tabWidget->setCurrentIndex(1);
    QCoreApplication::processEvents();
    QCOMPARE(ui.tabWidget_2->height(), 55);
    QCOMPARE(ui.tabWidget_4->height(), 55);
    QCOMPARE(ui.xtldeg->size(), QSize(80, 25));
    QCOMPARE(ui.pbt_reverseX->size(), QSize(25, 25));
    QCOMPARE(ui.xlpad->size(), QSize(80, 25));
    QCOMPARE(ui.line_9->height(), 10);
    QCOMPARE(ui.widget_2->height(), 25);
    // The contents are exactly as wide as the visible area, so this page does not need to scroll
    // sideways.
    QCOMPARE(ui.scrollAreaWidgetContents_4->width(), ui.scrollArea_2->viewport()->width());
}

// Widgets need an application object, which QTEST_MAIN creates before it runs the slots. The moc
// include has to stay below the class, whose definition it relies on.
QTEST_MAIN(AxisstylerFormTest)
#include "axisstyler_test.moc"
