// The forms of the colour selector, the listed-colour builder and the font chooser, each
// built bare on a dialog and compared with a table of its objects (class, place, sizes),
// its properties, and its captions in the order and translation context they are set.
#include "ui_colorchoiceform.h"
#include "ui_colorlistform.h"
#include "ui_fontform.h"

#include <QApplication>
#include <QGridLayout>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

namespace {

// The value of QWIDGETSIZE_MAX, which a QWidget reports as its maximum when none was set. A row
// that leaves out max therefore asserts that the widget's size is not capped.
constexpr int kMax = 16777215;

// One expected object of a form. The rows must stand in the order in which the widgets are
// created, because checkPlaces compares that order as well as the places.
struct Place {
    const char *name;
    const char *cls;
    const char *layout; // the layout holding it
    int pos;            // position in a box layout, or -1 for a grid cell
    // Read only when pos is negative. A box row that needs sizes still has to pass -1, -1 here to
    // reach min and max, as the row {"lineEdit", "QLineEdit", "horizontalLayout_3", 2, -1, -1,
    // {100, 25}, {100, 25}} does.
    int row = -1, col = -1;
    // Compared for widgets only; on a row that describes a layout these values are ignored.
    QSize min = QSize(0, 0), max = QSize(kMax, kMax);
};

// Records every translate() call; translates nothing.
class Recorder : public QTranslator {
public:
    // Entries have the form "context|source", in call order and with repeats kept.
    QStringList calls;
    // Gate that limits the list to the calls made between the two assignments in checkCaptions.
    bool recording = false;
    // The override has to be const, so appending to the list goes through a const_cast.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // Installing a translator makes Qt's own widgets translate themselves too.
        if (recording)
            const_cast<Recorder *>(this)->calls << QString("%1|%2").arg(context, source);
        // A null string means "no translation here", so Qt falls back to the source text and the
        // captions on the form stay readable as written.
        return {};
    }
    // A QTranslator that has loaded no file counts as empty. Answering false makes
    // installTranslator treat this one as having content.
    bool isEmpty() const override { return false; }
};

// Finds the layout item that wraps a widget or a nested layout and stores its index. When nothing
// matches, the result is null and *index keeps its old value. obj must not be null: a spacer has
// neither widget nor layout, so it would compare equal to null.
QLayoutItem *itemOf(QLayout *layout, QObject *obj, int *index)
{
    for (int i = 0; i < layout->count(); ++i) {
        // The layout keeps ownership of the item; itemAt only lends it.
        QLayoutItem *it = layout->itemAt(i);
        if (it->widget() == obj || it->layout() == obj) {
            *index = i;
            return it;
        }
    }
    return nullptr;
}

// Looks up each row's object by name and checks its class, its place in the holding layout and,
// for widgets, sizes and parent. A failing check leaves this function at once, so later rows are
// not looked at, while the calling slot carries on with the failure recorded.
void checkPlaces(QDialog &form, const std::vector<Place> &places)
{
    // Gathers the widgets of the table, without the layouts, for the order check at the end.
    QList<QObject *> created;
    for (const Place &p : places) {
        // The search is recursive, so it also reaches layouts nested in other layouts.
        QObject *obj = form.findChild<QObject *>(p.name);
        QVERIFY2(obj, p.name);
        // Compares the exact class name: an object of a derived class with its own meta-object
        // fails here, where a qobject_cast would let it through.
        QCOMPARE(QString(obj->metaObject()->className()), QString(p.cls));
        auto *holder = qobject_cast<QLayout *>(QString(p.layout) == form.objectName()
                                                   ? static_cast<QObject *>(form.layout())
                                                   : form.findChild<QLayout *>(p.layout));
        QVERIFY2(holder, p.layout);
        int index = -1;
        // The index found here is used in two ways below: as the position itself in a box, or as
        // the key to the cell in a grid.
        QVERIFY2(itemOf(holder, obj, &index), p.name);
        // Spacers count as positions although the table cannot name them. In horizontalLayout_2,
        // for example, label_4 is at 0 and label at 2, because another item sits at 1.
        if (p.pos >= 0) {
            QVERIFY2(index == p.pos, p.name);
        } else {
            int r, c, rs, cs;
            // In a grid the index follows the order of insertion and says nothing about the cell,
            // so the cell has to be asked for. A row with pos -1 must therefore name a QGridLayout
            // as its holder.
            qobject_cast<QGridLayout *>(holder)->getItemPosition(index, &r, &c, &rs, &cs);
            // A span of one row and one column is part of the expectation: an item starting in the
            // right cell but stretching over its neighbour fails.
            QVERIFY2(r == p.row && c == p.col && rs == 1 && cs == 1, p.name);
        }
        // Layout rows end here, since sizes and a parent widget only make sense for widgets.
        if (auto *w = qobject_cast<QWidget *>(obj)) {
            QVERIFY2(w->minimumSize() == p.min, p.name);
            QVERIFY2(w->maximumSize() == p.max, p.name);
            // findChild would also accept a widget nested inside another one; this requires a
            // direct child of the form, which the order check below relies on.
            QVERIFY2(w->parent() == &form, p.name);
            created << w;
        }
    }
    // Creation order is the focus order: the widgets of the table, in its order.
    QList<QObject *> children;
    // children() lists objects in the order they were added to the form. Filtering by the table
    // drops layouts and other helpers but keeps that order.
    for (QObject *c : form.children())
        if (created.contains(c))
            children << c;
    // The parent check above has put each listed widget among the form's children, so a difference
    // here points to the order.
    QCOMPARE(children, created);
}

// Captions: the translate() calls of one retranslateUi, then a second run sets the same.
template <class Ui> void checkCaptions(QDialog &form, Ui &ui, const QStringList &expected)
{
    Recorder rec;
    // Installed before recording starts, so calls that the installation itself triggers stay out
    // of the list.
    QApplication::installTranslator(&rec);
    rec.recording = true;
    ui.retranslateUi(&form);
    rec.recording = false;
    QApplication::removeTranslator(&rec);
    // Order, context and number of calls all count. A caption translated twice, or under another
    // context, fails.
    QCOMPARE(rec.calls, expected);
    QStringList once;
    // Widgets without a text property contribute an empty string, which keeps both lists the same
    // length. The search is recursive, so inner widgets such as the buttons of a button box are
    // included.
    for (QWidget *w : form.findChildren<QWidget *>())
        once << w->property("text").toString();
    // The title is not a text property of the dialog, so it is added separately.
    once << form.windowTitle();
    // Runs without the recorder. As that one translated nothing, the source texts must come out
    // again unchanged.
    ui.retranslateUi(&form);
    QStringList twice;
    for (QWidget *w : form.findChildren<QWidget *>())
        twice << w->property("text").toString();
    twice << form.windowTitle();
    QCOMPARE(twice, once);
}

// Builds expected entries in the format Recorder writes: inContext("Fontform", {"FontName"}) gives
// "Fontform|FontName".
QStringList inContext(const QString &context, const QStringList &sources)
{
    QStringList out;
    for (const QString &s : sources)
        out << context + "|" + s;
    return out;
}

} // namespace

// Each slot builds its own dialog, so clicks and changed values in one do not reach another.
class PickerFormsTest : public QObject {
    Q_OBJECT
private slots:
    void colourSelectorForm()
    {
        QDialog form;
        Ui::Colorchoiceform ui;
        ui.setupUi(&form);
        QCOMPARE(form.objectName(), QString("Colorchoiceform"));
        QCOMPARE(form.size(), QSize(400, 440));
        // Minimum and maximum share the width 400, so the width is fixed, while the height may
        // shrink from 440.
        QCOMPARE(form.minimumSize(), QSize(400, 0));
        QCOMPARE(form.maximumSize(), QSize(400, 440));
        QCOMPARE(form.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
        QCOMPARE(form.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        const char *top = "verticalLayout";
        checkPlaces(
            form,
            {
                {"horizontalLayout_2", "QHBoxLayout", top, 0},
                {"label_4", "QLabel", "horizontalLayout_2", 0},
                {"label", "QLabel", "horizontalLayout_2", 2},
                {"horizontalLayout_3", "QHBoxLayout", top, 1},
                {"bctw", "QTableWidget", "horizontalLayout_3", 0},
                {"lineEdit", "QLineEdit", "horizontalLayout_3", 2, -1, -1, {100, 25}, {100, 25}},
                {"pbt_rcolor", "QPushButton", "horizontalLayout_3", 3, -1, -1, {25, 25}, {25, 25}},
                {"horizontalLayout_5", "QHBoxLayout", top, 2},
                {"label_6", "QLabel", "horizontalLayout_5", 0},
                {"label_2", "QLabel", "horizontalLayout_5", 2},
                {"horizontalLayout_4", "QHBoxLayout", top, 3},
                {"tctw", "QTableWidget", "horizontalLayout_4", 0},
                {"horizontalSlider",
                 "QSlider",
                 "horizontalLayout_4",
                 1,
                 -1,
                 -1,
                 {100, 0},
                 {100, kMax}},
                {"label_5", "QLabel", "horizontalLayout_4", 2, -1, -1, {25, 0}, {25, kMax}},
                {"label_3", "QLabel", top, 4},
                {"verticalLayout_2", "QVBoxLayout", top, 5},
                {"csstw", "QTableWidget", "verticalLayout_2", 0},
                {"horizontalLayout", "QHBoxLayout", top, 6},
                {"buttonBox", "QDialogButtonBox", "horizontalLayout", 0},
            });
        QCOMPARE(ui.verticalLayout->spacing(), 7);
        QCOMPARE(ui.verticalLayout->contentsMargins(), QMargins(2, 2, 2, 10));
        // Spacers are not QObjects, so findChild cannot find them and they are checked through the
        // ui members instead.
        for (QSpacerItem *s : {ui.horizontalSpacer, ui.horizontalSpacer_2, ui.horizontalSpacer_3}) {
            QCOMPARE(s->sizeHint(), QSize(40, 20));
            QCOMPARE(s->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        }
        // The hidden headers still set the cell size: both default sections are 25, giving square
        // cells. Only csstw may show a vertical scroll bar.
        for (QTableWidget *t : {ui.bctw, ui.tctw, ui.csstw}) {
            QCOMPARE(t->rowCount(), 0);
            QCOMPARE(t->selectionMode(), QAbstractItemView::SingleSelection);
            QVERIFY(!t->showGrid());
            QVERIFY(t->horizontalHeader()->isHidden() && t->verticalHeader()->isHidden());
            QCOMPARE(t->horizontalHeader()->defaultSectionSize(), 25);
            QCOMPARE(t->verticalHeader()->defaultSectionSize(), 25);
            QCOMPARE(t->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            QCOMPARE(t->verticalScrollBarPolicy(),
                     t == ui.csstw ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        }
        QCOMPARE(ui.csstw->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QVERIFY(ui.csstw->hasAutoScroll());
        QVERIFY(ui.pbt_rcolor->isFlat());
        QCOMPARE(ui.horizontalSlider->minimum(), 0);
        QCOMPARE(ui.horizontalSlider->maximum(), 100);
        QCOMPARE(ui.horizontalSlider->singleStep(), 10);
        QCOMPARE(ui.horizontalSlider->value(), 0);
        QCOMPARE(ui.buttonBox->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QVERIFY(ui.buttonBox->centerButtons());
        // The value label shows its caption until the slider first moves.
        QCOMPARE(ui.label_5->text(), QString("100"));
        // The slider is already at 0, so valueChanged is not emitted and the label keeps "100".
        // Moving to 30 is the first real change.
        ui.horizontalSlider->setValue(0);
        QCOMPARE(ui.label_5->text(), QString("100"));
        ui.horizontalSlider->setValue(30);
        QCOMPARE(ui.label_5->text(), QString("30"));
        // A stray text that retranslateUi has to clear. The expected list below has no entry for
        // it, so the clearing must happen without a translate() call.
        ui.pbt_rcolor->setText("x");
        // The trailing spaces in "Selected Color  " and "Alpha  " belong to the source texts and
        // must match exactly.
        checkCaptions(
            form, ui,
            inContext("Colorchoiceform", {"Color Selector", "Base Color", "Selected Color  ",
                                          "Tableau Color", "Alpha  ", "100", "CSS Color"}));
        QCOMPARE(ui.pbt_rcolor->text(), QString());
        // Retranslating puts the caption "100" back while the slider stays at 30, so the two
        // differ until the slider moves again.
        QCOMPARE(ui.label_5->text(), QString("100"));
        QCOMPARE(ui.horizontalSlider->value(), 30);
        // OK and Cancel close nothing by themselves.
        form.show();
        // The form must be shown first, or the visibility check after the click would have nothing
        // to observe.
        ui.buttonBox->button(QDialogButtonBox::Ok)->click();
        QVERIFY(form.isVisible());
        // A named form keeps its name.
        QDialog named;
        // The name has to be set before setupUi, which names only a form that has none; the first
        // dialog of this slot got "Colorchoiceform" that way.
        named.setObjectName("mine");
        Ui::Colorchoiceform other;
        other.setupUi(&named);
        QCOMPARE(named.objectName(), QString("mine"));
    }

    void listedColourForm()
    {
        QDialog form;
        Ui::Colorlistform ui;
        ui.setupUi(&form);
        QCOMPARE(form.objectName(), QString("Colorlistform"));
        QCOMPARE(form.size(), QSize(400, 190));
        // Equal heights of 25 with a free width: the row height is fixed and the columns can
        // stretch.
        const QSize h25min(0, 25), h25max(kMax, 25);
        const char *top = "verticalLayout";
        // The rows follow creation, not the screen: label_3 in column 2 comes first and label in
        // column 0 only fourth. Sorting them by column would break the order check.
        checkPlaces(form,
                    {
                        {"gridLayout", "QGridLayout", top, 0},
                        {"label_3", "QLabel", "gridLayout", -1, 0, 2, h25min, h25max},
                        {"label_2", "QLabel", "gridLayout", -1, 0, 5, h25min, h25max},
                        {"comboBox_cmap", "QComboBox", "gridLayout", -1, 0, 1, h25min, h25max},
                        {"label", "QLabel", "gridLayout", -1, 0, 0, h25min, h25max},
                        {"lineEdit", "QLineEdit", "gridLayout", -1, 0, 6, {50, 25}, {50, 25}},
                        {"spinBox_lut", "QSpinBox", "gridLayout", -1, 0, 3, {45, 25}, {45, 25}},
                        {"gridLayout_3", "QGridLayout", top, 1},
                        {"slider_alpha", "QSlider", "gridLayout_3", -1, 0, 1},
                        {"label_4", "QLabel", "gridLayout_3", -1, 0, 0},
                        {"label_alpha", "QLabel", "gridLayout_3", -1, 0, 2},
                        {"gridLayout_2", "QGridLayout", top, 2},
                        {"radioButton", "QRadioButton", "gridLayout_2", -1, 0, 0, h25min, h25max},
                        {"radioButton_2", "QRadioButton", "gridLayout_2", -1, 0, 1, h25min, h25max},
                        {"radioButton_3", "QRadioButton", "gridLayout_2", -1, 0, 2, h25min, h25max},
                        {"verticalLayout_2", "QVBoxLayout", top, 3},
                        {"buttonBox", "QDialogButtonBox", top, 4, -1, -1, h25min, h25max},
                    });
        int r, c, rs, cs;
        // The spacer cannot be a table row, so its cell is read directly. It fills column 4,
        // between spinBox_lut in column 3 and label_2 in column 5.
        ui.gridLayout->getItemPosition(ui.gridLayout->indexOf(ui.horizontalSpacer), &r, &c, &rs,
                                       &cs);
        QCOMPARE(QList<int>({r, c}), QList<int>({0, 4}));
        QCOMPARE(ui.verticalLayout_2->count(), 0);
        QCOMPARE(ui.comboBox_cmap->count(), 0);
        QVERIFY(ui.lineEdit->isReadOnly() && ui.lineEdit->text().isEmpty());
        QCOMPARE(ui.spinBox_lut->buttonSymbols(), QAbstractSpinBox::PlusMinus);
        QCOMPARE(ui.spinBox_lut->minimum(), 0);
        QCOMPARE(ui.spinBox_lut->maximum(), 256);
        QCOMPARE(ui.spinBox_lut->value(), 256);
        // A value above the range is clamped, not refused: 300 becomes 256.
        ui.spinBox_lut->setValue(300);
        QCOMPARE(ui.spinBox_lut->value(), 256);
        QCOMPARE(ui.slider_alpha->maximum(), 100);
        QCOMPARE(ui.slider_alpha->value(), 100);
        QCOMPARE(ui.slider_alpha->tickPosition(), QSlider::NoTicks);
        QVERIFY(!ui.slider_alpha->invertedAppearance() && !ui.slider_alpha->invertedControls());
        // One of the three modes is always on, "Evenly" at first.
        QVERIFY(!ui.radioButton->isChecked() && ui.radioButton_2->isChecked() &&
                !ui.radioButton_3->isChecked());
        // Buttons come back in the order they were added to the group.
        QCOMPARE(ui.buttonGroup->buttons(),
                 (QList<QAbstractButton *>{ui.radioButton, ui.radioButton_2, ui.radioButton_3}));
        QVERIFY(ui.buttonGroup->exclusive());
        ui.radioButton_3->click();
        QVERIFY(!ui.radioButton_2->isChecked());
        // A second click on the checked button must not switch it off, since an exclusive group
        // keeps one button checked.
        ui.radioButton_3->click();
        QVERIFY(ui.radioButton_3->isChecked());
        QVERIFY(ui.buttonBox->centerButtons());
        // OK accepts and Cancel rejects the form.
        form.show();
        ui.buttonBox->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // Accepting has hidden the dialog, so it is shown again and Cancel starts from an open
        // form.
        form.show();
        ui.buttonBox->button(QDialogButtonBox::Cancel)->click();
        QCOMPARE(form.result(), int(QDialog::Rejected));
        // Marks the label so the check after checkCaptions can tell that retranslateUi overwrites
        // it.
        ui.label_alpha->setText("42");
        checkCaptions(
            form, ui,
            inContext("Colorlistform", {"Dialog", "Segment", "List Num", "Colormap", "Alpha",
                                        "TextLabel", "From Start", "Evenly", "From End"}));
        QCOMPARE(ui.label_alpha->text(), QString("TextLabel"));
    }

    void fontChooserForm()
    {
        QDialog form;
        Ui::Fontform ui;
        ui.setupUi(&form);
        QCOMPARE(form.objectName(), QString("Fontform"));
        // Size, minimum and maximum agree, so the dialog cannot be resized.
        QCOMPARE(form.size(), QSize(600, 360));
        QCOMPARE(form.minimumSize(), QSize(600, 360));
        QCOMPARE(form.maximumSize(), QSize(600, 360));
        const char *grid = "gridLayout";
        // Captions are in row 2, line edits in row 3 and lists in row 4, with one column for each
        // font property.
        checkPlaces(form,
                    {
                        {"gridLayout", "QGridLayout", "verticalLayout", 0},
                        {"label", "QLabel", grid, -1, 2, 0},
                        {"label_2", "QLabel", grid, -1, 2, 1},
                        {"listView_FSY", "QListView", grid, -1, 4, 1},
                        {"lineEdit_FW", "QLineEdit", grid, -1, 3, 2},
                        {"lineEdit_fontname", "QLineEdit", grid, -1, 3, 0, {200, 0}, {200, kMax}},
                        {"label_4", "QLabel", grid, -1, 2, 3},
                        {"listView_FN", "QListView", grid, -1, 4, 0, {200, 0}, {200, kMax}},
                        {"listView_FW", "QListView", grid, -1, 4, 2},
                        {"lineEdit_FS", "QLineEdit", grid, -1, 3, 3},
                        {"listView_FS", "QListView", grid, -1, 4, 3},
                        {"lineEdit_FSY", "QLineEdit", grid, -1, 3, 1},
                        {"label_3", "QLabel", grid, -1, 2, 2},
                        {"horizontalLayout", "QHBoxLayout", "verticalLayout", 1},
                        {"buttonBox", "QDialogButtonBox", "horizontalLayout", 0},
                    });
        for (QLabel *l : {ui.label, ui.label_2, ui.label_3, ui.label_4})
            QCOMPARE(l->alignment(), Qt::AlignCenter);
        // A view may have no model at all at this point; either that or an empty one passes.
        for (QListView *v : {ui.listView_FN, ui.listView_FSY, ui.listView_FW, ui.listView_FS})
            QVERIFY(!v->model() || v->model()->rowCount() == 0);
        for (QLineEdit *e : {ui.lineEdit_fontname, ui.lineEdit_FSY, ui.lineEdit_FW, ui.lineEdit_FS})
            QVERIFY(e->text().isEmpty() && !e->isReadOnly());
        // The count includes rows 0 and 1, which hold nothing, because the used cells start at row
        // 2 and end at row 4.
        QCOMPARE(ui.gridLayout->rowCount(), 5);
        for (int row : {0, 1})
            for (int col = 0; col < 4; ++col)
                QVERIFY(!ui.gridLayout->itemAtPosition(row, col));
        QVERIFY(ui.buttonBox->centerButtons());
        // The form connects neither button.
        form.show();
        ui.buttonBox->button(QDialogButtonBox::Ok)->click();
        QVERIFY(form.isVisible());
        checkCaptions(form, ui,
                      inContext("Fontform", {"Font Selector", "FontName", "FontStyle", "FontSize",
                                             "FontWeight"}));
    }
};

// Supplies main() with the QApplication that widgets and installTranslator need, then runs the
// private slots. The moc include below is needed because the Q_OBJECT class is defined in this
// source file.
QTEST_MAIN(PickerFormsTest)
#include "pickerforms_test.moc"
