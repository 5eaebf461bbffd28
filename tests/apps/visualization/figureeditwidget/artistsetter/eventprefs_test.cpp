// The event raster panel: its five rows built without a form, the styles stored as chosen,
// the width held to 0.1 .. 10, lists of any length given back as held (an edited cell makes a
// new list, the caller's stays), a missing key stopping the load there.
#include "apps/visualization/figureeditwidget/artistsetter/eventprefs.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "apps/visualization/figureeditwidget/mpltool/listtablestyler.h"
#include "lib/value/qvariant.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <stdexcept>

// Checks how event raster settings move between a stored dictionary and the widgets of
// EventEditer. A test hands a dictionary over through the constructor or settingparm, calls
// writesetting to fill the fields from it, and calls readsetting to collect what the fields now
// hold. Construction alone loads nothing, so writesetting has to come before a read that should
// reflect the input. raster and with supply the input, and same compares values by their printed
// form. Declaring ValueDict as a metatype lets the last test take one back out of a recorded
// signal.
Q_DECLARE_METATYPE(orvane::ValueDict)

using namespace orvane;
using namespace orvane::visualization;

namespace {

// Comparing the printed form is stricter about number types: a whole 1 prints as "1" and a real
// one as "1.0", so a panel that turned a given integer into a real would be noticed.
bool same(const Value &a, const Value &b)
{
    return a.repr() == b.repr();
}

ValueDict raster()
{
    // The linelengths mix whole numbers with 1.5 on purpose of the check: a read-back that made
    // them uniform would print [1.0, 1.0, 1.5] and fail in same.
    return ValueDict{{"linestyles", "solid"},
                     {"linewidths", 1.5},
                     {"colors", Value::list({"#1f77b4ff", "#ff7f0eff", "#2ca02cff"})},
                     {"lineoffsets", Value::list({2, 4, 6})},
                     {"linelengths", Value::list({1, 1, 1.5})}};
}

// Takes the dictionary by value, so the caller's copy keeps its old entry and calls can be nested
// to change several keys.
ValueDict with(ValueDict d, const std::string &key, Value v)
{
    d.set(key, std::move(v));
    return d;
}

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data is not a test itself but fills
// the table for the slot of the same name. The tests build their own panels, so none depends on
// what another left behind.
class EventEditerTest : public QObject {
    Q_OBJECT
private slots:
    void fiveRowsStartEmpty();
    void loadsReadBackAsGiven();
    void stylesAreStoredAsChosen_data();
    void stylesAreStoredAsChosen();
    void widthsClampAndRound();
    void aMissingKeyStopsThere();
    void anEditedCellMakesANewList();
    void applyToAllCarriesTheName();
};

// The panel is given a full raster but writesetting is not called, so the read at the end shows
// the widgets' starting values, not the dictionary's.
void EventEditerTest::fiveRowsStartEmpty()
{
    QWidget host;
    EventEditer p(raster(), &host);
    QCOMPARE(p.parentWidget(), &host);
    QCOMPARE(p.minimumSize(), QSize(400, 0));
    QCOMPARE(p.maximumSize(), QSize(450, 600));
    QCOMPARE(p.layout(), p.formLayout);
    QCOMPARE(p.formLayout->objectName(), QString("formLayout"));
    QCOMPARE(p.formLayout->contentsMargins(), QMargins(2, 2, 2, 2));
    QCOMPARE(p.formLayout->rowCount(), 5);
    const QStringList captions{"linestyles", "linewidth", "color", "lineoffsets", "linelengths"};
    // Same order as the captions above, because one row index is used for both arrays.
    QWidget *fields[] = {p.ls, p.lw, p.coloredit, p.lineoffsetsedit, p.linelengthsedit};
    for (int row = 0; row < 5; ++row) {
        auto *label =
            qobject_cast<QLabel *>(p.formLayout->itemAt(row, QFormLayout::LabelRole)->widget());
        // The cast gives null when the row holds another kind of widget, so this check must
        // precede the uses of label.
        QVERIFY(label);
        QCOMPARE(label->objectName(), captions[row]);
        QCOMPARE(label->text(), captions[row]);
        QCOMPARE(label->maximumHeight(), 25);
        QCOMPARE(p.formLayout->itemAt(row, QFormLayout::FieldRole)->widget(), fields[row]);
    }
    // The two lists are edited with the pie dialog's one-row list editor and its cell editor.
    for (int row : {3, 4}) {
        auto *list = qobject_cast<Listtablestyler *>(
            p.formLayout->itemAt(row, QFormLayout::FieldRole)->widget());
        QVERIFY(list);
        QCOMPARE(list->parentWidget(), &p);
        QCOMPARE(list->htb->rowCount(), 1);
        QCOMPARE(list->htb->maximumHeight(), 50);
    }
    QCOMPARE(p.ls->count(), 8);
    QCOMPARE(p.lw->minimum(), 0.1);
    QCOMPARE(p.lw->maximum(), 10.0);
    QVERIFY(p.objectName().isEmpty());
    const ValueDict fresh = p.readsetting();
    QCOMPARE(fresh.at("linestyles"), Value("solid"));
    // The raster says 1.5; 0.1 is the spin box's lower limit, which shows that nothing has been
    // loaded yet.
    QCOMPARE(fresh.at("linewidths"), Value(0.1));
    QCOMPARE(fresh.at("lineoffsets"), Value(ValueList{}));
    QCOMPARE(p.lineoffsetsedit->htb->columnCount(), 0);
}

void EventEditerTest::loadsReadBackAsGiven()
{
    ValueDict given = raster();
    given.set("orientation", "horizontal"); // not one of the five: left out
    EventEditer p(given);
    p.writesetting();
    const ValueDict back = p.readsetting();
    // The order of the keys is compared as well as the set of them, and "orientation" must not
    // appear.
    QCOMPARE(back.keys(), (std::vector<std::string>{"linestyles", "linewidths", "colors",
                                                    "lineoffsets", "linelengths"}));
    for (const char *k : {"linestyles", "linewidths", "colors", "lineoffsets", "linelengths"})
        QVERIFY2(same(back.at(k), raster().at(k)), k);
    // The cells show Python's str of each element; the lists are the very ones given.
    QCOMPARE(p.lineoffsetsedit->htb->item(0, 2)->text(), QString("6"));
    QCOMPARE(p.linelengthsedit->htb->item(0, 2)->text(), QString("1.5"));
    // Comparing addresses proves that the panel hands back the same list object. It also means
    // that copies of a ValueDict share their lists, so a change made in place would reach the
    // other holders.
    QCOMPARE(&back.at("lineoffsets").items(), &given.at("lineoffsets").items());
    // Lists of different lengths and an empty one are taken as they are.
    p.settingparm =
        with(with(raster(), "lineoffsets", Value::list({})), "colors", Value::list({"red"}));
    // This second load runs on a panel that already shows three offsets; the old cells must go, or
    // the empty list would read back with leftovers.
    p.writesetting();
    QCOMPARE(p.readsetting().at("lineoffsets"), Value(ValueList{}));
    QCOMPARE(p.readsetting().at("colors"), Value::list({"red"}));
    QCOMPARE(p.readsetting().at("linelengths").items().size(), size_t(3));
}

void EventEditerTest::stylesAreStoredAsChosen_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("index");
    QTest::newRow("dashed") << "dashed" << 1;
    QTest::newRow("--") << "--" << 5;
    QTest::newRow(":") << ":" << 7;
    // A style missing from the combo box raises no error: the new panel stays on index 0 and that
    // entry is what reads back, so "loosely dotted" itself is lost. "Solid" ends the same way
    // because matching depends on case.
    QTest::newRow("not listed") << "loosely dotted" << 0;
    QTest::newRow("case") << "Solid" << 0;
}

void EventEditerTest::stylesAreStoredAsChosen()
{
    QFETCH(QString, style);
    QFETCH(int, index);
    EventEditer p(with(raster(), "linestyles", style.toStdString()));
    p.writesetting();
    QCOMPARE(p.ls->currentIndex(), index);
    QCOMPARE(p.readsetting().at("linestyles"),
             Value(EventEditer::linestyles()[index].toStdString()));
}

void EventEditerTest::widthsClampAndRound()
{
    // The pairs are the given width and the one read back: 0.05 rises to the minimum 0.1, 12 drops
    // to the maximum 10, and 1.234 is rounded to two decimals, 1.23.
    const std::pair<double, double> cases[] = {{0.05, 0.1}, {12, 10}, {1.234, 1.23}, {2, 2}};
    for (const auto &[given, shown] : cases) {
        EventEditer p(with(raster(), "linewidths", given));
        p.writesetting();
        QCOMPARE(p.readsetting().at("linewidths"), Value(shown));
    }
    // Text is not converted or clamped; it stops the load with an exception.
    EventEditer p(with(raster(), "linewidths", "thick"));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, p.writesetting());
}

// A failed load is not rolled back. Fields are filled in a fixed order, so the new line style and
// width are already in place when the missing colours throw, while the offsets after them still
// show the earlier load, 2, 4, 6, and not 10, 20.
void EventEditerTest::aMissingKeyStopsThere()
{
    EventEditer p(raster());
    p.writesetting();
    ValueDict next = with(with(raster(), "linestyles", "dotted"), "linewidths", 3.0);
    next.set("lineoffsets", Value::list({10, 20}));
    next.erase("colors");
    p.settingparm = next;
    try {
        p.writesetting();
        QFAIL("loaded without colours");
    } catch (const std::invalid_argument &e) {
        QVERIFY2(QString(e.what()).contains("\"colors\""), e.what());
    }
    const ValueDict back = p.readsetting();
    QCOMPARE(back.at("linestyles"), Value("dotted"));
    QCOMPARE(back.at("linewidths"), Value(3.0));
    QVERIFY(same(back.at("lineoffsets"), raster().at("lineoffsets")));
    // A key that is present but holds a plain number where a list is needed is refused with the
    // same exception type.
    p.settingparm = with(raster(), "lineoffsets", 5);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, p.writesetting());
    p.settingparm = with(raster(), "colors", 5);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, p.writesetting());
}

void EventEditerTest::anEditedCellMakesANewList()
{
    const ValueDict given = raster();
    EventEditer p(given);
    p.writesetting();
    p.show();
    // The cell editor is driven with real key events, so the test first waits until the window is
    // on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    QTableWidget *table = p.lineoffsetsedit->htb;
    table->editItem(table->item(0, 1));
    // The line edit exists while the cell is being edited and is a descendant of the table, which
    // is why it is looked up after editItem.
    auto *box = table->findChild<QLineEdit *>();
    QVERIFY(box);
    // A data value keeps its digits: a spin box's two decimals would make 1.0e-3 nothing.
    box->setText("0.00125");
    QTest::keyClick(box, Qt::Key_Return); // committed on the next turn of the event loop
    // The commit arrives later, so the comparison is retried until it holds. The untouched
    // neighbours must remain 2 and 6.
    QTRY_COMPARE(p.readsetting().at("lineoffsets"), Value::list({2, 0.00125, 6}));
    QCOMPARE(table->item(0, 1)->text(), QString("0.00125"));
    // The panel was holding the very list that given and settingparm hold. Had the edit written
    // into it, 0.00125 would show up in both.
    QVERIFY(same(given.at("lineoffsets"), Value::list({2, 4, 6})));
    QVERIFY(same(p.settingparm.at("lineoffsets"), Value::list({2, 4, 6})));
}

void EventEditerTest::applyToAllCarriesTheName()
{
    // The spy stores signal arguments as QVariants and needs the type registered to record the
    // dictionary.
    qRegisterMetaType<ValueDict>();
    EventEditer p(raster());
    p.writesetting();
    QSignalSpy spy(&p, &SettingPanel::applyall);
    p.applytoall();
    QCOMPARE(spy.count(), 1);
    // No object name was set on this panel, so the signal carries an empty one.
    QCOMPARE(spy[0][0].toString(), QString());
    QVERIFY(same(Value(spy[0][1].value<ValueDict>()), Value(p.readsetting())));
}

QTEST_MAIN(EventEditerTest)
#include "eventprefs_test.moc"
