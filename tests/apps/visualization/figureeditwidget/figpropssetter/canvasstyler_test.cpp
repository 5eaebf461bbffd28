// The figure parameter form and the canvas settings editor on it: the form's structure and
// captions, loading and reading back a canvas dictionary (ratio tables, super-texts, flags,
// sizes the boxes cannot show), the canvases the plot would refuse, and the ratio cells'
// editor. With ORVANE_SHOTS=<folder>, writes the editor on a grid and on one axes there.
#include "apps/visualization/figureeditwidget/figpropssetter/canvasstyler.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"

#include "lang/translations.h"

#include "ui_figprops.h"

#include "support/qtestmain.h"
#include <QDoubleSpinBox>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyle>
#include <QTest>
#include <QToolButton>

using namespace orvane;
using namespace orvane::visualization;

// Lets Value be a QTest data column, as addColumn<Value> and QFETCH pass it through QVariant. It
// stands outside any namespace because the macro specialises a Qt template.
Q_DECLARE_METATYPE(orvane::Value)

namespace {

// Asks for equality and for the same printed form, so a value that compares equal but prints
// differently counts as changed. The read-back tests use it to catch a list turned into a tuple or
// 1 turned into 1.0.
bool same(const Value &a, const Value &b)
{
    return a == b && a.repr() == b.repr();
}

// One font for each super-text the tests store. The size is a double, so same() would notice it
// coming back as an integer.
ValueDict font()
{
    return ValueDict{
        {"family", "DejaVu Sans"}, {"style", "normal"}, {"weight", "normal"}, {"size", 12.0}};
}

// A canvas dictionary as the figure settings model writes it for a 1 x 3 grid.
ValueDict gridProps()
{
    // Other tests lean on what is left out here: there is no supxlabel, supylabel, alignedx or
    // alignedy. A test that needs one of them sets it on its own copy.
    return ValueDict{{"figsize", Value::tuple({16.0, 12.0})},
                     {"facecolor", "#ffffffff"},
                     {"height_ratios", ValueList{1.0}},
                     {"width_ratios", ValueList{1.0, 2.0, 1.0}},
                     {"suptitle", ValueDict{{"label", "Title"},
                                            {"font", font()},
                                            {"ha", "left"},
                                            {"va", "center"},
                                            {"pos", Value::tuple({0.4, 0.9})},
                                            {"color", "#ff0000ff"}}},
                     {"autolayout", false},
                     {"top", 0.88},
                     {"bottom", 0.11},
                     {"left", 0.125},
                     {"right", 0.9},
                     {"hspace", 0.2},
                     {"wspace", 0.2}};
}

ValueDict oneProps()
{
    // Only the ratio lists go. The suptitle stays in, which lets superTexts() show that the editor
    // ignores it when it is built for a single axes.
    ValueDict d = gridProps();
    d.erase("height_ratios");
    d.erase("width_ratios");
    return d;
}

QStringList rowTexts(const QTableWidget *t)
{
    QStringList out;
    for (int c = 0; c < t->columnCount(); ++c)
        out << (t->item(0, c) ? t->item(0, c)->text() : QStringLiteral("<none>"));
    return out;
}

// Does nothing unless ORVANE_SHOTS is set, so normal runs open no window here. The folder has to
// exist already, because QPixmap::save creates none.
void shot(QWidget *w, const QString &name)
{
    const QString out = qEnvironmentVariable("ORVANE_SHOTS");
    if (out.isEmpty())
        return;
    w->show();
    // Gives the event loop time to lay out and paint the window before it is grabbed.
    QTest::qWait(150);
    w->grab().save(out + "/" + name);
}

} // namespace

// Qt Test runs the private slots in declaration order and calls each one once per row of the slot
// with the same name plus _data. There are no members: each test builds its own form or editor, so
// none depends on another having run.
class CanvasstylerTest : public QObject {
    Q_OBJECT
private slots:
    void formStructure();
    void formFocusOrder();
    void formCaptions_data();
    void formCaptions();
    void ratios_data();
    void ratios();
    void superTexts();
    void flags();
    void untouchedReadBack_data();
    void untouchedReadBack();
    void missingKeyNamed();
    void refusedCanvas_data();
    void refusedCanvas();
    void editedRead();
    void delegate();
    void fontFieldsShowTheirText_data();
    void fontFieldsShowTheirText();
    void shots();
};

// Builds the form on a bare QWidget, without the editor, so the values checked are those setupUi
// leaves. Later tests rely on them wherever a stored dictionary says nothing about a field.
void CanvasstylerTest::formStructure()
{
    QWidget root;
    Ui::FigpropsForm f;
    f.setupUi(&root);
    QCOMPARE(root.objectName(), QStringLiteral("FigpropsForm"));
    // The height is Qt's own upper limit for widgets, so in effect only the width is capped.
    QCOMPARE(root.maximumSize(), QSize(800, 16777215));
    QCOMPARE(f.formLayout->rowCount(), 10);
    // Row 3's field waits for the host's colour field; rows 4, 7 and 9 have no caption.
    QVERIFY(!f.formLayout->itemAt(3, QFormLayout::FieldRole));
    for (int row : {4, 7, 9})
        QVERIFY(!f.formLayout->itemAt(row, QFormLayout::LabelRole));
    QCOMPARE(f.formLayout->itemAt(6, QFormLayout::FieldRole)->widget(), f.htb);
    QCOMPARE(f.formLayout->itemAt(7, QFormLayout::FieldRole)->widget(), f.wtb);
    QCOMPARE(f.formLayout->itemAt(9, QFormLayout::FieldRole)->layout(), f.horizontalLayout);
    QCOMPARE(f.gridLayout_12->count(), 0);
    QCOMPARE(f.gridLayout_13->count(), 0);
    // The caption column, created out of order, reads from top to bottom.
    const QList<QLabel *> captions = {f.label_27, f.label_20, f.label_21, f.label_22,
                                      f.label_23, f.label_28, f.label_30};
    // The position in the list is the expected grid row: label_27 must sit in row 0 and label_30
    // in row 6.
    for (int row = 0; row < captions.size(); ++row)
        QCOMPARE(f.gridLayout_6->itemAtPosition(row, 0)->widget(), captions[row]);
    QCOMPARE(f.gridLayout_8->itemAtPosition(5, 0)->layout(), f.gridLayout_12);
    QCOMPARE(f.gridLayout_8->itemAtPosition(6, 2)->layout(), f.gridLayout_13);
    // Both halves start flush with the top and keep the style's margins on the other sides.
    for (QGridLayout *grid : {f.gridLayout_6, f.gridLayout_8}) {
        // The expected margins are asked of the running style, because they differ between
        // platforms and fixed numbers would hold on only some of them.
        QWidget *holder = grid->parentWidget();
        const int left = holder->style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, holder);
        // Guards the comparison below: under a style with no left margin, a grid whose margins had
        // all been zeroed could pass unnoticed.
        QVERIFY(left > 0);
        QCOMPARE(
            grid->contentsMargins(),
            QMargins(left, 0,
                     holder->style()->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, holder),
                     holder->style()->pixelMetric(QStyle::PM_LayoutBottomMargin, nullptr, holder)));
    }
    // Starting alignments, set after the item texts.
    QCOMPARE(f.comboBox_titleha->currentText(), QStringLiteral("center"));
    QCOMPARE(f.comboBox_titleva->currentText(), QStringLiteral("top"));
    QCOMPARE(f.comboBox_xha->currentText(), QStringLiteral("center"));
    QCOMPARE(f.comboBox_xva->currentText(), QStringLiteral("bottom"));
    QCOMPARE(f.comboBox_yha->currentText(), QStringLiteral("left"));
    QCOMPARE(f.comboBox_yva->currentText(), QStringLiteral("center"));
    // QCOMPARE compares doubles with a small tolerance, so the rounding inside a spin box does not
    // matter here.
    QCOMPARE(f.title_y->value(), 0.98);
    QCOMPARE(f.yl_x->value(), 0.02);
    QCOMPARE(f.xl_y->value(), 0.01);
    // Three decimals are needed to show a value such as the 0.125 that gridProps() stores for
    // left.
    QCOMPARE(f.sub_left->decimals(), 3);
    QCOMPARE(f.sub_left->maximum(), 1.0);
    // This limit is why untouchedReadBack() can store a width of 120 and expect the box to show
    // 99.99.
    QCOMPARE(f.figwidth->maximum(), 99.99);
    QCOMPARE(f.htb->rowCount(), 1);
    // flags() depends on these starting states: a dictionary without alignedy must leave its box
    // checked.
    QVERIFY(f.checkBox_x->isChecked() && f.checkBox_y->isChecked());
    QVERIFY(!f.checkBox_2->isChecked());
    // The expected value comes from a fresh QLabel, so this says that label_27 was left at the
    // default while label_20 was centred.
    QCOMPARE(f.label_27->alignment(), QLabel().alignment());
    QCOMPARE(f.label_20->alignment(), Qt::AlignCenter);
    QCOMPARE(f.comboBox_sizemodel->minimumSize(), QSize(120, 30));
    QCOMPARE(f.checkBox_x->maximumHeight(), 25);
}

// No tab order is set, so focus follows creation; the super-text block is built column by
// column, not row by row.
void CanvasstylerTest::formFocusOrder()
{
    // Object names in the order Tab should visit them. Moving a widget's creation in the form
    // changes this order even if the layout looks the same.
    const QStringList expected =
        QStringLiteral("comboBox_sizemodel figwidth figheight checkBox_2 "
                       "sub_left sub_top sub_bottom sub_right sub_hspace sub_wspace htb wtb "
                       "yl_x yl_y comboBox_titleha suptitleedit xl_x xl_y comboBox_titleva "
                       "supxedit supyedit title_y title_x "
                       "comboBox_xha comboBox_yha comboBox_xva comboBox_yva checkBox_x checkBox_y")
            .split(' ');
    QWidget root;
    Ui::FigpropsForm f;
    f.setupUi(&root);
    QStringList chain;
    // The focus chain is a ring, so the walk ends when it comes back to root. It also passes
    // through widgets that are not listed, such as labels, and those are skipped by name.
    for (QWidget *w = root.nextInFocusChain(); w && w != &root; w = w->nextInFocusChain())
        if (expected.contains(w->objectName()) && !chain.contains(w->objectName()))
            chain << w->objectName();
    QCOMPARE(chain, expected);
    // Only three alignment boxes are moved off their first item.
    const QList<QComboBox *> boxes{f.comboBox_titleha, f.comboBox_titleva, f.comboBox_xha,
                                   f.comboBox_yha,     f.comboBox_xva,     f.comboBox_yva};
    QList<int> indexes;
    for (QComboBox *b : boxes)
        indexes << b->currentIndex();
    // Same order as the list above. Going by the texts in formStructure(), index 1 of comboBox_yha
    // is "left", index 2 of comboBox_xva is "bottom" and index 1 of comboBox_yva is "center".
    QCOMPARE(indexes, (QList<int>{0, 0, 0, 1, 2, 1}));
}

void CanvasstylerTest::formCaptions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    const std::pair<const char *, const char *> rows[] = {{"label", "SizeModel"},
                                                          {"label_2", "Width(cm)"},
                                                          {"label_3", "Height(cm)"},
                                                          {"label_4", "Facecolor"},
                                                          {"checkBox_2", "Auto tight layout"},
                                                          {"label_6", "subplots"},
                                                          {"label_10", "bottom"},
                                                          {"label_12", "left"},
                                                          {"label_9", "top"},
                                                          {"label_13", "right"},
                                                          {"label_15", "wspace"},
                                                          {"label_14", "hspace"},
                                                          {"label_19", "height_ratios"},
                                                          {"label_30", "Color"},
                                                          {"label_22", "H Align"},
                                                          {"label_27", ""},
                                                          {"label_20", "Label"},
                                                          {"label_28", "Font"},
                                                          {"label_21", "location"},
                                                          {"label_23", "V Align"},
                                                          {"label_24", "suptitle"},
                                                          {"label_25", "supxlabel"},
                                                          {"label_26", "supylabel"},
                                                          {"checkBox_x", "Align XLabel"},
                                                          {"checkBox_y", "Align YLabel"}};
    // The object name is also the row name, so a failure report says which widget has the wrong
    // caption.
    for (const auto &[name, text] : rows)
        QTest::newRow(name) << QString(name) << QString(text);
}

void CanvasstylerTest::formCaptions()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QWidget root;
    Ui::FigpropsForm f;
    f.setupUi(&root);
    QCOMPARE(root.windowTitle(), QStringLiteral("Form"));
    auto *w = root.findChild<QWidget *>(name);
    QVERIFY(w);
    // Read as a property because the rows mix labels and check boxes, which share no base class
    // with a text() method but both have a "text" property.
    QCOMPARE(w->property("text").toString(), text);
    // These texts belong to an item list and to spin box prefixes, which the "text" property
    // lookup above does not cover, so they are checked directly.
    QCOMPARE(f.comboBox_sizemodel->itemText(3), QStringLiteral("SCI 1/4 Column"));
    QCOMPARE(f.title_x->prefix(), QStringLiteral("x"));
    QCOMPARE(f.yl_y->prefix(), QStringLiteral("y"));
}

void CanvasstylerTest::ratios_data()
{
    QTest::addColumn<Value>("ratios");
    QTest::addColumn<QStringList>("texts"); // empty: the table is hidden
    // Integers are expected as "1" and doubles as "1.0", so the cell text keeps the number's type
    // visible.
    QTest::newRow("[1, 2, 1]") << Value(ValueList{1, 2, 1}) << QStringList{"1", "2", "1"};
    QTest::newRow("[0.5, 1.5]") << Value(ValueList{0.5, 1.5}) << QStringList{"0.5", "1.5"};
    QTest::newRow("[1.0, 1.0]") << Value(ValueList{1.0, 1.0}) << QStringList{"1.0", "1.0"};
    // A default Value is None, which ratios() takes to mean that the key is left out of the
    // dictionary.
    QTest::newRow("absent") << Value() << QStringList{};
    QTest::newRow("[]") << Value(ValueList{}) << QStringList{};
    // A single ratio hides the table just as an empty list does, yet the stored list must still
    // come back as [3].
    QTest::newRow("[3]") << Value(ValueList{3}) << QStringList{};
}

void CanvasstylerTest::ratios()
{
    QFETCH(Value, ratios);
    QFETCH(QStringList, texts);
    ValueDict props = gridProps();
    // Erased first so that the "absent" row really has no key; otherwise the list from gridProps()
    // would remain.
    props.erase("height_ratios");
    if (!ratios.isNone())
        props.set("height_ratios", ratios);
    props.erase("width_ratios");
    CanvasParmEditer ed(props, true);
    ed.writesetting();
    // isHidden() is used because the editor is never shown here: isVisible() would be false for
    // every child, while isHidden() reports only what was hidden explicitly.
    QCOMPARE(ed.ui->htb->isHidden(), texts.isEmpty());
    QCOMPARE(ed.ui->label_19->isHidden(), texts.isEmpty());
    // A missing width table hides itself alone.
    QVERIFY(ed.ui->wtb->isHidden());
    QVERIFY(!ed.ui->label_20->isHidden());
    if (!texts.isEmpty()) {
        QCOMPARE(rowTexts(ed.ui->htb), texts);
        for (int c = 0; c < texts.size(); ++c) {
            // Each cell holds its number twice, as text for display and as the exact double under
            // Qt::UserRole.
            QCOMPARE(ed.ui->htb->item(0, c)->data(Qt::UserRole).toDouble(),
                     ratios.items()[size_t(c)].toDouble());
            QCOMPARE(ed.ui->htb->item(0, c)->textAlignment(), int(Qt::AlignCenter));
        }
        QVERIFY(qobject_cast<DoubleDelegate *>(ed.ui->htb->itemDelegate()));
    }
    // Untouched, the read-back gives the stored list back as it was (an absent one as [1]).
    const Value back = ed.readsetting().at("height_ratios");
    QVERIFY2(same(back, ratios.isNone() ? Value(ValueList{1}) : ratios), back.repr().c_str());
}

void CanvasstylerTest::superTexts()
{
    {
        // Not a grid: the block is hidden and its widgets keep the built values.
        CanvasParmEditer ed(oneProps(), false);
        // The dictionary still holds a suptitle "Title" at x 0.4. The empty edit and the 0.5
        // checked below show that the constructor's flag, not the dictionary, decides whether
        // super-texts are loaded.
        ed.writesetting();
        QVERIFY(ed.ui->widget->isHidden() && ed.ui->verticalFrame->isHidden());
        QCOMPARE(ed.ui->suptitleedit->text(), QString());
        QCOMPARE(ed.ui->title_x->value(), 0.5);
        const ValueDict back = ed.readsetting();
        // The vectors are compared in order, so this fixes the key order as well as the absence of
        // ratios, super-texts and alignment flags.
        QCOMPARE(back.keys(),
                 (std::vector<std::string>{"figsize", "facecolor", "autolayout", "top", "bottom",
                                           "left", "right", "hspace", "wspace"}));
    }
    // Covers three cases at once: suptitle comes from gridProps(), supylabel is added here and
    // supxlabel stays absent.
    ValueDict props = gridProps();
    props.set("supylabel", ValueDict{{"label", "Current"},
                                     {"font", font()},
                                     {"ha", "right"},
                                     {"va", "baseline"},
                                     {"pos", Value::tuple({0.03, 0.6})},
                                     {"color", "#0000ffff"}});
    CanvasParmEditer ed(props, true);
    ed.writesetting();
    QVERIFY(!ed.ui->widget->isHidden() && !ed.ui->verticalFrame->isHidden());
    QCOMPARE(ed.ui->suptitleedit->text(), QStringLiteral("Title"));
    QCOMPARE(ed.ui->comboBox_titleha->currentText(), QStringLiteral("left"));
    QCOMPARE(ed.ui->title_x->value(), 0.4);
    QCOMPARE(ed.suptitlecolor->color().text(), std::string("#ff0000ff"));
    QCOMPARE(ed.ui->supyedit->text(), QStringLiteral("Current"));
    QCOMPARE(ed.ui->comboBox_yha->currentText(), QStringLiteral("right"));
    // "baseline" is no item: the box keeps its built choice.
    QCOMPARE(ed.ui->comboBox_yva->currentText(), QStringLiteral("center"));
    QCOMPARE(ed.ui->supxedit->text(), QString());
    QCOMPARE(ed.ui->comboBox_xva->currentText(), QStringLiteral("bottom"));

    // Typing only a label gives the built choices; clearing one drops its entry.
    ed.ui->supxedit->setText(QStringLiteral("Time"));
    ed.ui->suptitleedit->clear();
    const ValueDict back = ed.readsetting();
    QVERIFY(!back.contains("suptitle"));
    const ValueDict &x = back.at("supxlabel").dict();
    QCOMPARE(x.keys(), (std::vector<std::string>{"label", "font", "ha", "va", "pos", "color"}));
    // Both halves are values the form was built with, as no position was stored for supxlabel.
    QVERIFY(same(x.at("pos"), Value::tuple({0.5, 0.01})));
    QCOMPARE(x.at("ha").text(), std::string("center"));
    QCOMPARE(x.at("va").text(), std::string("bottom"));
    QVERIFY(same(back.at("supylabel").dict().at("pos"), Value::tuple({0.03, 0.6})));
}

void CanvasstylerTest::flags()
{
    // Each stored flag is the opposite of the form's starting state, so a flag that was never
    // loaded would show.
    ValueDict props = gridProps();
    props.set("autolayout", true);
    props.set("alignedx", false);
    CanvasParmEditer ed(props, true);
    ed.writesetting();
    QVERIFY(ed.ui->checkBox_2->isChecked());
    QVERIFY(!ed.ui->checkBox_x->isChecked());
    // Absent: the box keeps the form's checked state.
    QVERIFY(ed.ui->checkBox_y->isChecked());
    const ValueDict back = ed.readsetting();
    QVERIFY(same(back.at("alignedx"), Value(false)));
    // The read-back writes alignedy although it was not stored, taking it from the box.
    // untouchedReadBack() allows for this extra key.
    QVERIFY(same(back.at("alignedy"), Value(true)));
}

void CanvasstylerTest::untouchedReadBack_data()
{
    QTest::addColumn<bool>("grid");
    QTest::addColumn<Value>("figsize");
    QTest::addColumn<double>("shownWidth");
    // 120 is over the box's maximum, so the box shows 99.99 while the read-back must still give
    // 120. The integers in a list also check that neither the number type nor the container
    // changes.
    QTest::newRow("grid, [120, 8]") << true << Value(ValueList{120, 8}) << 99.99;
    QTest::newRow("one axes, (16.0, 12.0)") << false << Value::tuple({16.0, 12.0}) << 16.0;
    // The width shows as 16.12 and the height of 200 is beyond the box's range, yet both must come
    // back exactly as stored.
    QTest::newRow("one axes, width rounded") << false << Value::tuple({16.123, 200.0}) << 16.12;
}

void CanvasstylerTest::untouchedReadBack()
{
    QFETCH(bool, grid);
    QFETCH(Value, figsize);
    QFETCH(double, shownWidth);
    ValueDict props = grid ? gridProps() : oneProps();
    props.set("figsize", figsize);
    // 150.0 and 0.333 do not fit the cell editor, which stops at 99.99 and has two decimals. They
    // must survive as long as nobody edits the cells.
    props.set("width_ratios", ValueList{1.0, 150.0, 0.333});
    props.set("wspace", 1.5);
    // A deep copy, so that a change made inside a nested list or dictionary would still show in
    // the comparison at the end.
    const ValueDict before = Value(props).deepCopy().dict();
    CanvasParmEditer ed(props, grid);
    ed.writesetting();
    QCOMPARE(ed.ui->figwidth->value(), shownWidth);
    const ValueDict back = ed.readsetting();
    // Every key read back equals what was stored, type and all.
    for (const auto &[k, v] : back) {
        // The loop follows the keys read back, not the stored ones, because a single axes leaves
        // out keys such as suptitle. The only keys allowed to be new are the two alignment flags.
        if (!props.contains(k)) {
            QVERIFY2(k == "alignedx" || k == "alignedy", k.c_str());
            continue;
        }
        QVERIFY2(same(v, props.at(k)), (k + ": " + v.repr() + " vs " + props.at(k).repr()).c_str());
    }
    // Reading a second time must give the same result, so readsetting() may not use up or alter
    // what it remembers.
    QVERIFY(same(Value(ed.readsetting()), Value(back)));
    // Neither loading nor reading may change the caller's dictionary.
    QVERIFY(same(Value(props), Value(before)));
}

void CanvasstylerTest::missingKeyNamed()
{
    // Leaves out one required key from the middle of the load order, which makes the half-loaded
    // state visible on both sides of it.
    ValueDict props = gridProps();
    props.erase("wspace");
    props.set("figsize", ValueList{10.0, 5.0});
    CanvasParmEditer ed(props, true);
    try {
        ed.writesetting();
        QFAIL("loaded without wspace");
    } catch (const std::exception &e) {
        // The key is looked for with its quotes, so the message has to name the key itself.
        QVERIFY2(QString(e.what()).contains("\"wspace\""), e.what());
    }
    // What came before is loaded, what follows untouched.
    QCOMPARE(ed.ui->figwidth->value(), 10.0);
    QCOMPARE(ed.ui->sub_hspace->value(), 0.2);
    // gridProps() has three width ratios, so zero columns means the tables are filled only after
    // wspace has been read.
    QCOMPARE(ed.ui->wtb->columnCount(), 0);
    QCOMPARE(ed.ui->suptitleedit->text(), QString());
}

void CanvasstylerTest::refusedCanvas_data()
{
    // "edit" selects the change made in refusedCanvas(), and "field" is the text the error message
    // must begin with.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("field");
    QTest::newRow("width 0") << "width"
                             << "Width(cm)";
    QTest::newRow("height 0") << "height"
                              << "Height(cm)";
    QTest::newRow("left >= right") << "left"
                                   << "left";
    QTest::newRow("bottom >= top") << "bottom"
                                   << "bottom";
    // Entries are counted from 1 in the message, so the cell at column 1 is entry 2.
    QTest::newRow("ratio 0") << "ratio"
                             << "width_ratios entry 2";
    QTest::newRow("ratio text") << "word"
                                << "width_ratios entry 3";
}

void CanvasstylerTest::refusedCanvas()
{
    QFETCH(QString, edit);
    QFETCH(QString, field);
    CanvasParmEditer ed(gridProps(), true);
    ed.writesetting();
    // Each branch breaks one rule on a canvas that is otherwise valid. A left of 0.9 equals the
    // stored right, so equality is refused too, and a bottom of 0.95 lies above the stored top of
    // 0.88.
    if (edit == "width")
        ed.ui->figwidth->setValue(0);
    else if (edit == "height")
        ed.ui->figheight->setValue(0);
    else if (edit == "left")
        ed.ui->sub_left->setValue(0.9);
    else if (edit == "bottom")
        ed.ui->sub_bottom->setValue(0.95);
    else if (edit == "ratio")
        ed.ui->wtb->item(0, 1)->setText("0.0");
    else
        ed.ui->wtb->item(0, 2)->setText("wide");
    QSignalSpy spy(&ed, &CanvasParmEditer::parmSignal);
    try {
        // apply() has to throw before it emits: the spy's count of 0 below shows that a listener
        // never receives a refused canvas.
        ed.apply();
        QFAIL("a canvas the plot refuses was emitted");
    } catch (const std::invalid_argument &e) {
        QVERIFY2(QString(e.what()).startsWith(field), e.what());
    }
    QCOMPARE(spy.count(), 0);
}

void CanvasstylerTest::editedRead()
{
    CanvasParmEditer ed(gridProps(), true);
    ed.writesetting();
    QSignalSpy spy(&ed, &CanvasParmEditer::parmSignal);
    ed.ui->figwidth->setValue(20.5);
    ed.ui->sub_top->setValue(0.8);
    // setText changes only the text, and the double under Qt::UserRole stays 2.0. The 2.5 expected
    // below therefore has to come from the edited text.
    ed.ui->wtb->item(0, 1)->setText("2.5");
    ed.ui->checkBox_y->setChecked(false);
    ed.apply();
    QCOMPARE(spy.count(), 1);
    const ValueDict d = spy.at(0).at(0).value<ValueDict>();
    // Only the width was edited: the height keeps its stored 12.0 and the pair is still a tuple.
    QVERIFY(same(d.at("figsize"), Value::tuple({20.5, 12.0})));
    QVERIFY(same(d.at("top"), Value(0.8)));
    QVERIFY(same(d.at("width_ratios"), Value(ValueList{1.0, 2.5, 1.0})));
    QVERIFY(same(d.at("alignedy"), Value(false)));
    ed.reject();
    // Still 1, so reject() emits nothing.
    QCOMPARE(spy.count(), 1);
}

void CanvasstylerTest::delegate()
{
    QTableWidget table(1, 1);
    // 150 is over the editor's maximum, which makes it possible to tell the cell's text from its
    // stored number after an edit. The table owns the item once setItem is called.
    auto *item = new QTableWidgetItem("150");
    item->setData(Qt::UserRole, 150.0);
    table.setItem(0, 0, item);
    DoubleDelegate dd;
    table.setItemDelegate(&dd);
    const QModelIndex index = table.model()->index(0, 0);
    // Called directly and not through the view, so the caller owns the editor. The smart pointer
    // deletes it before the table, its widget ancestor, is destroyed.
    std::unique_ptr<QWidget> editor(dd.createEditor(table.viewport(), {}, index));
    auto *box = qobject_cast<QDoubleSpinBox *>(editor.get());
    QVERIFY(box);
    QCOMPARE(box->parentWidget(), table.viewport());
    QCOMPARE(box->minimum(), 0.0);
    QCOMPARE(box->maximum(), 99.99);
    QCOMPARE(box->decimals(), 2);
    dd.setEditorData(box, index);
    // The spin box clamps 150 to its maximum.
    QCOMPARE(box->value(), 99.99);
    dd.setModelData(box, table.model(), index);
    QCOMPARE(item->text(), QStringLiteral("99.99"));
    // Committing writes the text alone and leaves the loaded number in place, so the two now
    // differ and the cell can be recognised as edited.
    QCOMPARE(item->data(Qt::UserRole).toDouble(), 150.0);
    // The view does not own its delegate, and dd is destroyed before the table, so it is detached
    // first.
    table.setItemDelegate(nullptr);
}

void CanvasstylerTest::fontFieldsShowTheirText_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::newRow("English") << false;
    QTest::newRow("Chinese") << true;
}

// At the editor's smallest size, in either language, the super-texts' font fields are as wide
// as their text needs: the form's fixed minimum of their block must not squeeze them.
void CanvasstylerTest::fontFieldsShowTheirText()
{
    QFETCH(bool, chinese);
    // Declared before the scope guard below, so the guard removes it from the application before
    // it is destroyed.
    lang::Translator zh;
    if (chinese) {
        QVERIFY(zh.load(":/lang/zh-CN.qm"));
        // Installed before the editor is built, so that texts translated during construction come
        // out in Chinese.
        QCoreApplication::installTranslator(&zh);
    }
    // Runs on early returns too, since a failed QVERIFY leaves the function at once and would
    // otherwise leave later tests in Chinese. In the English row nothing was installed and the
    // removal has no effect.
    const auto english = qScopeGuard([&] { QCoreApplication::removeTranslator(&zh); });
    ValueDict props = gridProps();
    props.set("supxlabel", ValueDict{{"label", "Time (s)"},
                                     {"font", font()},
                                     {"ha", "center"},
                                     {"va", "bottom"},
                                     {"pos", Value::tuple({0.5, 0.01})},
                                     {"color", "#000000ff"}});
    CanvasParmEditer editor(props, true);
    editor.writesetting();
    editor.show();
    // Real widths exist only once the window is shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.resize(editor.minimumSizeHint());
    // Lets the layout react to the new size before the widths are measured.
    QCoreApplication::processEvents();
    const QList<Fontlayout *> fields = editor.findChildren<Fontlayout *>();
    // One field for each of the three super-texts. The count also keeps the loop below from
    // passing on an empty list.
    QCOMPARE(fields.size(), 3);
    for (Fontlayout *f : fields) {
        auto *b = f->findChild<QToolButton *>();
        QVERIFY(b && !b->text().isEmpty());
        const int text = b->fontMetrics().horizontalAdvance(b->text());
        // The size hint includes the button's own padding, so the first condition covers the whole
        // button. The second makes sure the bare text fits even if the hint were too small.
        QVERIFY2(b->width() >= b->sizeHint().width() && b->width() > text,
                 qPrintable(QStringLiteral("\"%1\" needs %2 px, gets %3")
                                .arg(b->text())
                                .arg(b->sizeHint().width())
                                .arg(b->width())));
    }
}

// Builds both kinds of editor whether or not pictures are wanted. The last check thus makes it a
// real test without ORVANE_SHOTS: the super-text block shows for a grid and is hidden for one
// axes.
void CanvasstylerTest::shots()
{
    ValueDict props = gridProps();
    props.set("supxlabel", ValueDict{{"label", "Time (s)"},
                                     {"font", font()},
                                     {"ha", "center"},
                                     {"va", "bottom"},
                                     {"pos", Value::tuple({0.5, 0.01})},
                                     {"color", "#000000ff"}});
    CanvasParmEditer grid(props, true);
    grid.writesetting();
    shot(&grid, "canvas_grid.png");
    CanvasParmEditer one(oneProps(), false);
    one.writesetting();
    shot(&one, "canvas_one_axes.png");
    QVERIFY(!grid.ui->widget->isHidden() && one.ui->widget->isHidden());
}

// The moc file is included after this because the Q_OBJECT class is declared in a source file and
// not in a header.
ORVANE_QTEST_MAIN(CanvasstylerTest)
#include "canvasstyler_test.moc"
