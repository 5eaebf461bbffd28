// The one-row list editor (cells, edits at full precision), the pie parameter form and dialog,
// and the drawing questions the workbench answers with the pie and box dialogs.
#include "apps/visualization/dialogdrawasker.h"
#include "apps/visualization/figureeditwidget/mpltool/artistdefaults.h"
#include "apps/visualization/figureeditwidget/mpltool/listtablestyler.h"
#include "apps/visualization/figureeditwidget/mpltool/pieinitparm.h"
#include "apps/visualization/figureentry.h"
#include "apps/visualization/orvfig/artist/orvbox.h"
#include "apps/visualization/orvfig/artist/orvpie.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/plotterprotocol.h"

#include "ui_boxdefaults.h"
#include "ui_pieinitstyler.h"

#include <QtTest>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>

#include "support/qtestmain.h"
#include <functional>

using namespace orvane;
using namespace orvane::visualization;

// ValueList and the callback type travel through the data tables as metatypes: addColumn names a
// column by its type, and QFETCH has to ask for exactly the same type. The macro specialises a Qt
// template, so it stands at global scope, ahead of the unnamed namespace.
Q_DECLARE_METATYPE(orvane::ValueList)
Q_DECLARE_METATYPE(std::function<void(orvane::visualization::GetPieInitParm &)>)

namespace {

// Reads the text on screen, not the entries behind it; datalist() is the way to those.
// QTableWidget::item() gives null for a cell without an item, so the helper relies on the editor
// filling each column of row 0.
QStringList cells(const Listtablestyler &e)
{
    QStringList out;
    for (int c = 0; c < e.htb->columnCount(); ++c)
        out << e.htb->item(0, c)->text();
    return out;
}

// Opens the cell editor on `column`, types `text` and presses Enter.
void editCell(Listtablestyler &e, int column, const QString &text)
{
    // The delegate makes its line edit when editItem() opens the cell, so the pointer is read
    // after that call. A failing QVERIFY leaves this helper alone and not the calling test, which
    // then goes on with the old entry.
    e.htb->setCurrentCell(0, column);
    e.htb->editItem(e.htb->item(0, column));
    QLineEdit *edit = e.deletaget->edit;
    QVERIFY(edit);
    QCOMPARE(e.deletaget->index, column);
    // Selecting everything first makes the keys replace the old text; otherwise typing 150 into a
    // cell showing 0 would mix both numbers.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    // Return ends the edit. listEdits reads the list right after this call without waiting, so the
    // new value must be in the list by then.
    QTest::keyClick(edit, Qt::Key_Return);
}

// Runs `act` on the modal dialog of type D once it shows.
template <class D> void onModal(std::function<void(D &)> act)
{
    // The timer is queued before the caller opens its dialog and fires inside the dialog's own
    // event loop, while the caller is blocked. So onModal comes before the call that opens the
    // dialog, and `act` has to end the dialog, or that call does not return.
    QTimer::singleShot(0, [act] {
        auto *d = qobject_cast<D *>(QApplication::activeModalWidget());
        QVERIFY(d);
        act(*d);
    });
}

// Works for any dialog whose button box has the object name "buttonBox", which is why the pie and
// the box dialogs can share it. A missing box or button would be a null pointer here.
void press(QDialog &d, QDialogButtonBox::StandardButton b)
{
    d.findChild<QDialogButtonBox *>("buttonBox")->button(b)->click();
}

// Pairs a named series with its four describing values. The second of them is "Y" even for the
// series that the asker test passes under "X"; there the role comes from the map given to
// fromRoles.
OrvSeriers column(const std::string &name, ValueList v, const std::string &dtype)
{
    return OrvSeriers(frame::Series(frame::Column::fromValues(v), Value(name)),
                      ValueList{Value(name), Value("Y"), Value(""), Value(dtype)});
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row.
class PieInitTest : public QObject {
    Q_OBJECT
private slots:
    void listCells_data()
    {
        QTest::addColumn<ValueList>("list");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("empty") << ValueList{} << QStringList{};
        QTest::newRow("ints") << ValueList{1, 2, 3, 4} << QStringList{"1", "2", "3", "4"};
        QTest::newRow("pie zeros") << ValueList{0, 0, 0} << QStringList{"0", "0", "0"};
        // Floats follow Python's repr: a whole number keeps its ".0", and the exponent form starts
        // below 0.0001 and from 1e16. Hence 0.0001 stays plain, while 0.00001 shows as 1e-05.
        QTest::newRow("floats") << ValueList{0.0, 0.1, 1e-05, 100.0, 1e16, 123.5, -3.0, 0.0001}
                                << QStringList{"0.0",   "0.1",   "1e-05", "100.0",
                                               "1e+16", "123.5", "-3.0",  "0.0001"};
        // With a range of 0 to 99.99 and two decimals these three would become 99.99, 0.12 and 0.
        // The cells are text, so neither range nor decimals cut them.
        QTest::newRow("beyond a spin box") << ValueList{150, 0.123456789012345, -2.5e-300}
                                           << QStringList{"150", "0.123456789012345", "-2.5e-300"};
    }

    void listCells()
    {
        QFETCH(ValueList, list);
        QFETCH(QStringList, shown);
        Listtablestyler e;
        QCOMPARE(e.htb->rowCount(), 1);
        QCOMPARE(e.htb->columnCount(), 0);
        // Ten entries are more than the longest row of the table has (eight), so the next call
        // shrinks the list in every row, down to no columns for the empty one.
        e.setDatalist(ValueList{9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
        e.setDatalist(list); // a shorter list drops the surplus cells
        QCOMPARE(cells(e), shown);
        QCOMPARE(e.datalist(), list);
        for (int c = 0; c < e.htb->columnCount(); ++c) {
            QCOMPARE(e.htb->item(0, c)->textAlignment(), int(Qt::AlignHCenter | Qt::AlignVCenter));
            // The user role holds the entry itself: an int as an int, a float as a double.
            const QVariant held = e.htb->item(0, c)->data(Qt::UserRole);
            const Value &entry = list[size_t(c)];
            // The type is checked beside the value because 1 and 1.0 compare equal as numbers,
            // while an answer has to print the one as "1" and the other as "1.0".
            QCOMPARE(held.typeId(),
                     entry.isInt() ? int(QMetaType::LongLong) : int(QMetaType::Double));
            QCOMPARE(held.toDouble(), entry.toDouble());
        }
        QCOMPARE(e.htb->itemDelegate(), e.deletaget);
        QCOMPARE(e.htb->maximumHeight(), 50);
        QCOMPARE(e.htb->minimumHeight(), 25);
        QVERIFY(!e.htb->horizontalHeader()->isVisible());
        QCOMPARE(e.htb->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // Text and booleans are refused, and the list {1, "a"} is refused as a whole although it
        // begins with a good entry. The compare after the two calls shows that the former entries
        // are still in place.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, e.setDatalist(ValueList{1, "a"}));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, e.setDatalist(ValueList{true}));
        QCOMPARE(e.datalist(), list);
    }

    // Every finished edit writes a float at full precision; a spin box clamped these to 0 to
    // 99.99 with two decimals, altering lengths and offsets.
    void listEdits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("shown");
        // Typing 0 over the int 0 is not without effect: the finished edit stores a float, so the
        // entry becomes 0.0.
        QTest::newRow("unchanged zero") << "0"
                                        << "0.0"
                                        << "0.0";
        QTest::newRow("one tenth") << "0.1"
                                   << "0.1"
                                   << "0.1";
        QTest::newRow("a long line") << "150"
                                     << "150.0"
                                     << "150.0";
        QTest::newRow("negative") << "-2.5"
                                  << "-2.5"
                                  << "-2.5";
        QTest::newRow("many decimals") << "0.123456789"
                                       << "0.123456789"
                                       << "0.123456789";
        QTest::newRow("tiny") << "1e-300"
                              << "1e-300"
                              << "1e-300";
        // "abc" and "inf" leave the entry at "0" without a point, so it is still the int it was
        // before the edit and not a float zero.
        QTest::newRow("not a number") << "abc"
                                      << "0"
                                      << "0";
        QTest::newRow("not finite") << "inf"
                                    << "0"
                                    << "0";
    }

    void listEdits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, entry);
        QFETCH(QString, shown);
        Listtablestyler e;
        // The widget is on screen before the cell is opened, so that the line edit takes its keys
        // in a live window.
        e.resize(300, 40);
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        const ValueList before{0, 0, 0};
        e.setDatalist(before);
        editCell(e, 1, typed);
        // The compare goes through repr because it tells 0 from 0.0; comparing the numbers would
        // not.
        QCOMPARE(QString::fromStdString(e.datalist()[1].repr()), entry);
        QCOMPARE(cells(e), (QStringList{"0", shown, "0"}));
        QVERIFY(e.datalist()[0].isInt());
        // The list handed to setDatalist keeps its zeros: edits go into the editor's own entries.
        QCOMPARE(before, (ValueList{0, 0, 0}));
        // A second report of a finished edit writes the same value again.
        if (e.datalist()[1].isFloat()) {
            // The text-to-number-to-text path must be stable: sending the stored double through
            // the delegate's signal again has to give the same repr, with no digit lost or gained.
            const ValueList after = e.datalist();
            emit e.deletaget->dataChanged(1, after[1].toDouble());
            QCOMPARE(e.datalist()[1].repr(), after[1].repr());
        }
    }

    // Checks the bare form without the dialog class around it, so what the dialog adds, such as
    // the offset list, its title or its disabled state, does not count here.
    void formMatchesItsTable()
    {
        QDialog host;
        Ui::PieinitDialog ui;
        ui.setupUi(&host);
        QCOMPARE(host.objectName(), QString("Dialog"));
        QCOMPARE(host.size(), QSize(400, 321));
        QCOMPARE(host.layout(), static_cast<QLayout *>(ui.formLayout));
        QCOMPARE(ui.formLayout->rowCount(), 10);
        // Rows 1 and 9 are left out because they hold a layout and a spanning button box, not a
        // label with a field; they are checked separately below. A null label means that the row
        // must have no label item.
        const struct {
            int row;
            const char *label, *caption, *field;
        } rows[] = {{0, "label", "explode", "checkBox"},
                    {2, "label_3", "autopct", "lineEdit"},
                    {3, "label_4", "pctdistance", "doubleSpinBox"},
                    {4, nullptr, nullptr, "checkBox_4"},
                    {5, nullptr, nullptr, "checkBox_5"},
                    {6, "label_5", "labeldistance", "doubleSpinBox_2"},
                    {7, "label_6", "startangle", "doubleSpinBox_3"},
                    {8, "label_7", "radius", "doubleSpinBox_4"}};
        for (const auto &r : rows) {
            // itemAt() gives null where a row has no label, so `l` is used only after the test for
            // r.label.
            QLayoutItem *l = ui.formLayout->itemAt(r.row, QFormLayout::LabelRole);
            QWidget *f = ui.formLayout->itemAt(r.row, QFormLayout::FieldRole)->widget();
            QCOMPARE(f->objectName(), QString(r.field));
            QCOMPARE(f->minimumHeight(), 25);
            QCOMPARE(f->maximumHeight(), 25);
            if (!r.label) {
                QVERIFY(!l);
                continue;
            }
            auto *label = qobject_cast<QLabel *>(l->widget());
            QCOMPARE(label->objectName(), QString(r.label));
            QCOMPARE(label->text(), QString(r.caption));
            QCOMPARE(label->maximumHeight(), 25);
        }
        QVERIFY(!ui.formLayout->itemAt(1, QFormLayout::LabelRole));
        QCOMPARE(ui.formLayout->itemAt(1, QFormLayout::FieldRole)->layout(),
                 static_cast<QLayout *>(ui.horizontalLayout));
        // The form leaves this layout empty. The dialog puts the offset list into it, at index 0,
        // as dialogAnswers checks.
        QCOMPARE(ui.horizontalLayout->count(), 0);
        QCOMPARE(ui.formLayout->itemAt(9, QFormLayout::SpanningRole)->widget(),
                 static_cast<QWidget *>(ui.buttonBox));
        QVERIFY(ui.buttonBox->centerButtons());
        QVERIFY(ui.checkBox->isChecked() && ui.checkBox_5->isChecked());
        QVERIFY(!ui.checkBox_4->isChecked());
        QCOMPARE(ui.checkBox->text(), QString("None"));
        QCOMPARE(ui.checkBox_4->text(), QString("shadow"));
        QCOMPARE(ui.checkBox_5->text(), QString("normalize"));
        // Values and bounds: only those of the table are set.
        const struct {
            QDoubleSpinBox *box;
            double value, lo, hi;
        } spins[] = {{ui.doubleSpinBox, 0.6, 0, 99.99},
                     {ui.doubleSpinBox_2, 1.1, 0, 99.99},
                     {ui.doubleSpinBox_3, 90, 0, 360},
                     {ui.doubleSpinBox_4, 1, 0.1, 10}};
        for (const auto &s : spins) {
            QCOMPARE(s.box->value(), s.value);
            QCOMPARE(s.box->minimum(), s.lo);
            QCOMPARE(s.box->maximum(), s.hi);
            QCOMPARE(s.box->decimals(), 2);
            // setValue() clamps instead of refusing: -1000 ends at the lower bound and 1000 at the
            // upper one, 360 for the start angle for instance.
            s.box->setValue(-1000);
            QCOMPARE(s.box->value(), s.lo);
            s.box->setValue(1000);
            QCOMPARE(s.box->value(), s.hi);
        }
        // No tab order is set: focus follows the order the fields are made in.
        QStringList chain;
        const QSet<QString> fields{"checkBox",        "lineEdit",        "doubleSpinBox",
                                   "checkBox_4",      "checkBox_5",      "doubleSpinBox_2",
                                   "doubleSpinBox_3", "doubleSpinBox_4", "buttonBox"};
        QWidget *at = &host;
        // The focus chain is a ring, so the walk starts at the host and ends on reaching it again.
        // Inner widgets count as the field around them: the OK button has no listed name, so the
        // loop climbs to "buttonBox". Neighbours with the same name are entered once.
        do {
            at = at->nextInFocusChain();
            QString name = at->objectName();
            for (QWidget *up = at; up && up != &host && !fields.contains(name);
                 up = up->parentWidget())
                name = up->objectName();
            if (fields.contains(name) && (chain.isEmpty() || chain.last() != name))
                chain << name;
        } while (at != &host);
        QCOMPARE(chain, (QStringList{"checkBox", "lineEdit", "doubleSpinBox", "checkBox_4",
                                     "checkBox_5", "doubleSpinBox_2", "doubleSpinBox_3",
                                     "doubleSpinBox_4", "buttonBox"}));
        // The format text is one of the form's captions, so captioning again overwrites "%d" with
        // the default. Whoever calls retranslateUi on an open dialog loses what was typed there.
        ui.lineEdit->setText("%d");
        host.setWindowTitle("other");
        ui.retranslateUi(&host);
        QCOMPARE(ui.lineEdit->text(), QString("%1.1f%%"));
        QCOMPARE(host.windowTitle(), QString("Dialog"));
        // setupUi names the dialog only when it has no name yet, so "mine" survives, while the
        // unnamed host above became "Dialog".
        QDialog named;
        named.setObjectName("mine");
        Ui::PieinitDialog again;
        again.setupUi(&named);
        QCOMPARE(named.objectName(), QString("mine"));
    }

    void dialogAnswers_data()
    {
        QTest::addColumn<int>("dim");
        QTest::addColumn<std::function<void(GetPieInitParm &)>>("act");
        QTest::addColumn<QString>("answer");
        // The part of the answer shared by the rows that leave the other fields alone. It also
        // fixes the order of the keys, since answers are compared as printed text.
        const QString rest = "'autopct': '%1.1f%%', 'pctdistance': 0.6, 'shadow': False, "
                             "'normalize': True, 'labeldistance': 1.1, 'startangle': 90.0, "
                             "'radius': 1.0}";
        using Act = std::function<void(GetPieInitParm &)>;
        QTest::newRow("Ok at once")
            << 3 << Act([](GetPieInitParm &d) { press(d, QDialogButtonBox::Ok); })
            << "{'explode': None, " + rest;
        // Unticking "None" opens the list, which starts with one int zero per wedge; so the
        // untouched answer prints 0 and not 0.0.
        QTest::newRow("offsets") << 3 << Act([](GetPieInitParm &d) {
            d.ui->checkBox->setChecked(false);
            QVERIFY(d.explodlist->isEnabled());
            press(d, QDialogButtonBox::Ok);
        }) << "{'explode': [0, 0, 0], " + rest;
        QTest::newRow("no wedges") << 0 << Act([](GetPieInitParm &d) {
            d.ui->checkBox->setChecked(false);
            press(d, QDialogButtonBox::Ok);
        }) << "{'explode': [], " + rest;
        // Ticking "None" again disables the list but does not clear it: the 0.25 is still there,
        // and just the answer says None.
        QTest::newRow("edited, then None") << 2 << Act([](GetPieInitParm &d) {
            d.ui->checkBox->setChecked(false);
            d.explodlist->updatedata(1, 0.25);
            d.ui->checkBox->setChecked(true);
            QVERIFY(!d.explodlist->isEnabled());
            QCOMPARE(d.explodlist->datalist()[1], Value(0.25));
            press(d, QDialogButtonBox::Ok);
        }) << "{'explode': None, " + rest;
        // An emptied format comes back as an empty string, not as None. The edited offset is a
        // float beside an untouched int, hence [0.125, 0].
        QTest::newRow("edited offsets, empty format")
            << 2 << Act([](GetPieInitParm &d) {
                   d.ui->checkBox->setChecked(false);
                   d.explodlist->updatedata(0, 0.125);
                   d.ui->lineEdit->clear();
                   d.ui->checkBox_4->setChecked(true);
                   d.ui->doubleSpinBox_3->setValue(45.5);
                   press(d, QDialogButtonBox::Ok);
               })
            << "{'explode': [0.125, 0], 'autopct': '', 'pctdistance': 0.6, 'shadow': True, "
               "'normalize': True, 'labeldistance': 1.1, 'startangle': 45.5, 'radius': 1.0}";
        QTest::newRow("Cancel") << 3 << Act([](GetPieInitParm &d) {
            d.ui->checkBox->setChecked(false);
            press(d, QDialogButtonBox::Cancel);
        }) << "";
        QTest::newRow("Escape") << 3 << Act([](GetPieInitParm &d) {
            QTest::keyClick(&d, Qt::Key_Escape);
        }) << "";
    }

    void dialogAnswers()
    {
        QFETCH(int, dim);
        QFETCH(std::function<void(GetPieInitParm &)>, act);
        QFETCH(QString, answer);
        QWidget owner;
        GetPieInitParm d(&owner, dim);
        QCOMPARE(d.parent(), static_cast<QObject *>(&owner));
        QCOMPARE(d.windowTitle(), QString("Set Plot InitParm"));
        QVERIFY(!d.explodlist->isEnabled());
        QCOMPARE(d.explodlist->htb->columnCount(), dim);
        QCOMPARE(d.ui->horizontalLayout->indexOf(d.explodlist), 0);
        // Queued before getValue(), which blocks until `act` has closed the dialog.
        onModal<GetPieInitParm>(act);
        const std::optional<ValueDict> got = d.getValue();
        // Cancel and Escape give no dictionary; that case is turned into an empty text, which the
        // table writes as "". A dictionary prints at least its braces, so the two cannot be
        // confused.
        QCOMPARE(got ? QString::fromStdString(Value(*got).repr()) : QString(), answer);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, GetPieInitParm(nullptr, -1));
    }

    // The workbench's asker answers the pie question with this dialog (one offset per value
    // of the first Y column) and the box question with the box dialog.
    void workbenchAskerShowsTheDialogs()
    {
        DialogDrawAsker asker;
        // The drawing code is not handed the asker in the draw() calls below; the scope object
        // puts it in place for the whole of this test.
        DrawAskerScope scope(asker);
        // Starts at a count no dialog can show, so the later compare with 4 also fails when the
        // pie is drawn without asking.
        int cellsShown = -1;
        onModal<GetPieInitParm>([&](GetPieInitParm &d) {
            cellsShown = d.explodlist->htb->columnCount();
            d.ui->checkBox->setChecked(false);
            d.explodlist->updatedata(0, 0.2);
            press(d, QDialogButtonBox::Ok);
        });
        Visual2D entry(ValueDict{{"rootitem", "Figure"}, {"childitem", "f"}}, "Pie");
        // Four values in the single Y column give four offset cells; the text column under "X"
        // does not add to the count.
        entry.loaddata(PlotInput::fromRoles(
            {{"X", {column("state", ValueList{"open", "blocked", "gated", "other"}, "object")}},
             {"Y", {column("n", ValueList{5.0, 3.0, 2.0, 1.0}, "float64")}}}));
        std::string message;
        auto [ok, win] = entry.draw(&message);
        QVERIFY2(ok, message.c_str());
        QCOMPARE(cellsShown, 4);
        auto pie = std::dynamic_pointer_cast<OrvPie>(win->setupio->getartist("ax0", "pie0"));
        QVERIFY(pie);
        QCOMPARE(pie->initparm().dict().at("explode"), Value(ValueList{0.2, 0, 0, 0}));
        // Set before close(), since no one is there to answer a question while the test runs.
        win->closewithoutconfirm = true;
        win->close();

        onModal<GetboxInitParm>([](GetboxInitParm &d) {
            d.ui->checkBox->setChecked(true);
            press(d, QDialogButtonBox::Ok);
        });
        QCOMPARE(QString::fromStdString(Value(*asker.boxParams(nullptr)).repr()),
                 QString("{'notch': True, 'showmeans': False, 'vert': True}"));
        // Cancel answers nothing, and the box plot then draws notched boxes with means.
        onModal<GetboxInitParm>([](GetboxInitParm &d) {
            // The tick is made and then thrown away by Cancel: the answer is empty, not a
            // dictionary holding the change.
            d.ui->checkBox_2->setChecked(true);
            press(d, QDialogButtonBox::Cancel);
        });
        QVERIFY(!asker.boxParams(nullptr));
        onModal<GetboxInitParm>([](GetboxInitParm &d) { press(d, QDialogButtonBox::Cancel); });
        Visual2D boxes(ValueDict{{"rootitem", "Figure"}, {"childitem", "f"}}, "Box");
        const std::vector<double> cells{1, 2, 2, 3, 4, 7};
        boxes.loaddata(PlotInput::fromBlock(OrvArray::fromMatrix(cells, 3, 2)));
        auto [boxOk, boxWin] = boxes.draw(&message);
        QVERIFY2(boxOk, message.c_str());
        auto box =
            std::dynamic_pointer_cast<OrvBoxPatch>(boxWin->setupio->getartist("ax0", "box1"));
        QVERIFY(box);
        // Cancel is not the same as a plain OK: it gives notches and means here, while OK on the
        // untouched dialog gives False for both, as the next question shows.
        QCOMPARE(QString::fromStdString(box->initparm().repr()),
                 QString("{'notch': True, 'showmeans': True, 'vert': True}"));
        // The module's own maker asks the same question and names its box "box1".
        onModal<GetboxInitParm>([](GetboxInitParm &d) { press(d, QDialogButtonBox::Ok); });
        const auto made = creatartist(box->zdata(), boxWin->getaxobject("ax0"), {"A", "B"});
        QCOMPARE(made->name, std::string("box1"));
        QCOMPARE(QString::fromStdString(made->initparm().repr()),
                 QString("{'notch': False, 'showmeans': False, 'vert': True}"));
        boxWin->closewithoutconfirm = true;
        boxWin->close();
        onModal<GetPieInitParm>([](GetPieInitParm &d) { press(d, QDialogButtonBox::Cancel); });
        QVERIFY(!asker.pieParams(nullptr, 3));

        // The twin question is an editable choice of "x" and "y", "x" first; a typed text
        // comes back as typed.
        QStringList shown;
        // The reply is collected into one flat list: title, label, both choices, the current text,
        // then "editable". That is why "x" stands twice in the expected list.
        onModal<QInputDialog>([&shown](QInputDialog &d) {
            shown << d.windowTitle() << d.labelText() << d.comboBoxItems() << d.textValue()
                  << (d.isComboBoxEditable() ? "editable" : "fixed");
            const QString out = qEnvironmentVariable("ORVANE_SHOTS");
            if (!out.isEmpty())
                d.grab().save(out + "/twinquestion.png");
            // "Y" is not among the choices; it comes back in upper case and is not matched to "y".
            d.setTextValue("Y");
            d.accept();
        });
        QCOMPARE(askTwinAxis(nullptr), std::string("Y"));
        QCOMPARE(shown, (QStringList{"Set twin x or y", "twin:", "x", "y", "x", "editable"}));
    }

    // With ORVANE_SHOTS=<folder>, writes the pie dialog with its offsets open for a look.
    void screenshotWhenAsked()
    {
        const QString out = qEnvironmentVariable("ORVANE_SHOTS");
        if (out.isEmpty())
            QSKIP("ORVANE_SHOTS is not set");
        GetPieInitParm d(nullptr, 5);
        d.ui->checkBox->setChecked(false);
        d.explodlist->updatedata(1, 0.15);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // A short run of the event loop lets the window finish painting before it is grabbed.
        QTest::qWait(200);
        d.grab().save(out + "/GetPieInitParm.png");
    }
};

ORVANE_QTEST_MAIN(PieInitTest)
#include "pieinit_test.moc"
