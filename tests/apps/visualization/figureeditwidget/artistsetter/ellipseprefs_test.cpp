// The ellipse settings panel: marker and ellipse keys loaded and read back, the optional
// "nstd", codes told apart by type, unknown codes refused by key, clamps.
#include "apps/visualization/figureeditwidget/artistsetter/barprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/ellipseprefs.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "lib/value/qvariant.h"

#include "ui_ellipsestyler.h"

#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

// Drives one Ellipsestyler directly, without an artist or the registry. Every test starts from
// sample(), changes a key or two, and follows the same path: the dictionary goes in through the
// constructor or settingparm, writesetting() moves it into the widgets, and readsetting() builds a
// new dictionary from them. Expected values therefore describe what the widgets can hold, not what
// was passed in. Failed loads are examined through the widgets, which show how far writesetting()
// got.
Q_DECLARE_METATYPE(orvane::ValueDict)

using namespace orvane;
using namespace orvane::visualization;

namespace {

// Collects the captions in list order, so they can be compared position for position with a
// caption table.
QStringList items(const QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// Differs on purpose from what the panel reads back: markersize and nstd are integers, ec stands
// before fc, and zorder is a key the panel does not return.
ValueDict sample()
{
    return ValueDict{{"linelabel", "pore A"},
                     {"markerstyle", "o"},
                     {"markersize", 6},
                     {"markeredgewidth", 0.5},
                     {"markeredgecolor", "C0"},
                     {"markerfacecolor", "#1f77b480"},
                     {"fillstyle", "top"},
                     {"linewidth", 1.5},
                     {"linestyle", "--"},
                     {"ec", "#d62728ff"},
                     {"fc", "none"},
                     {"nstd", 2},
                     {"zorder", 4}};
}

// Compares by printed text, so 6 and 6.0, or two keys in another order, count as different.
std::string strict(const ValueDict &d)
{
    return Value(d).repr();
}

} // namespace

class EllipseprefsTest : public QObject {
    Q_OBJECT
private slots:
    void loadsAndReadsBack();
    void withoutSize();
    void codesByType_data();
    void codesByType();
    void unknownCodesAreRefused_data();
    void unknownCodesAreRefused();
    void applyToAllEmitsOnce();
    void choiceTablesFillTheLists();
};

void EllipseprefsTest::loadsAndReadsBack()
{
    const ValueDict given = sample();
    QWidget host;
    // The panel is declared after its parent, so it is destroyed first. In the other order the
    // parent would try to delete an object on the stack.
    Ellipsestyler p(given, &host);
    QCOMPARE(p.objectName(), QString("ellipsestylerForm"));
    p.writesetting();
    // The result has the panel's own key order and number types: 6 comes back as 6.0, 2 as 2.0, fc
    // before ec, and zorder is left out.
    QCOMPARE(strict(p.readsetting()), strict(ValueDict{{"linelabel", "pore A"},
                                                       {"markerstyle", "o"},
                                                       {"markersize", 6.0},
                                                       {"markeredgewidth", 0.5},
                                                       {"markeredgecolor", "C0"},
                                                       {"markerfacecolor", "#1f77b480"},
                                                       {"fillstyle", "top"},
                                                       {"linewidth", 1.5},
                                                       {"linestyle", "--"},
                                                       {"fc", "none"},
                                                       {"ec", "#d62728ff"},
                                                       {"nstd", 2.0}}));
    // Loading and reading leave settingparm as it was given, with its integers and zorder.
    QCOMPARE(strict(p.settingparm), strict(given));
    // Clamps, and a fill style the list lacks keeps the selection.
    p.settingparm.set("markersize", 120);
    // Out-of-range numbers are pulled to the nearest limit of the spin box without an error: 0.1
    // becomes 0.5, and the 120 above becomes 99.99.
    p.settingparm.set("nstd", 0.1);
    // "top" is still selected from the first load. An unknown fill style is passed over in
    // silence, unlike an unknown marker or line style, which makes writesetting() throw.
    p.settingparm.set("fillstyle", "diagonal");
    p.writesetting();
    const ValueDict back = p.readsetting();
    QCOMPARE(back.at("markersize"), Value(99.99));
    QCOMPARE(back.at("nstd"), Value(0.5));
    QCOMPARE(back.at("fillstyle"), Value("top"));
}

void EllipseprefsTest::withoutSize()
{
    ValueDict d = sample();
    d.erase("nstd");
    Ellipsestyler p(d);
    p.writesetting();
    // With no "nstd" to load, the spin box stays at its initial 3.0.
    QCOMPARE(p.form()->nstd->value(), 3.0);
    // The whole key list in order. "nstd" is missing although its widget shows 3.0, so a
    // dictionary that came without the key does not gain one.
    const std::vector<std::string> keys{"linelabel",
                                        "markerstyle",
                                        "markersize",
                                        "markeredgewidth",
                                        "markeredgecolor",
                                        "markerfacecolor",
                                        "fillstyle",
                                        "linewidth",
                                        "linestyle",
                                        "fc",
                                        "ec"};
    QCOMPARE(p.readsetting().keys(), keys);
}

void EllipseprefsTest::codesByType_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<Value>("code");
    QTest::addColumn<QString>("caption");
    // The integer 4 and the text "4" are two different markers. A lookup that compared them as
    // text would pick the same caption for both rows.
    QTest::newRow("marker 4") << "markerstyle" << Value(4) << "caretleft";
    QTest::newRow("marker \"4\"") << "markerstyle" << Value("4") << "tri_right";
    // The same code has the caption "nothing" in the marker list and "None" in the line list.
    QTest::newRow("marker None") << "markerstyle" << Value("None") << "nothing";
    QTest::newRow("line None") << "linestyle" << Value("None") << "None";
    QTest::newRow("line dotted") << "linestyle" << Value(":") << "Dotted";
}

void EllipseprefsTest::codesByType()
{
    QFETCH(QString, key);
    QFETCH(Value, code);
    QFETCH(QString, caption);
    ValueDict d = sample();
    d.set(key.toStdString(), code);
    Ellipsestyler p(d);
    p.writesetting();
    QComboBox *combo =
        key == "markerstyle" ? p.form()->comboBox_markerstyle : p.form()->comboBox_linestyle;
    QCOMPARE(combo->currentText(), caption);
    // Compared by repr, so a "4" that came back as the integer 4 would fail.
    QCOMPARE(p.readsetting().at(key.toStdString()).repr(), code.repr());
}

void EllipseprefsTest::unknownCodesAreRefused_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<Value>("code");
    // Shows the loading order: 0.0 means the load stopped before the size was written, 6.0 that it
    // stopped later.
    QTest::addColumn<double>("size"); // markersize after the failed load
    QTest::newRow("marker") << "markerstyle" << Value("Q") << 0.0;
    QTest::newRow("marker 12") << "markerstyle" << Value(12) << 0.0;
    QTest::newRow("line") << "linestyle" << Value("solid") << 6.0;
    // An empty Value stands for "remove the key" in the test below, not for a None stored under
    // it.
    QTest::newRow("missing ec") << "ec" << Value() << 6.0;
}

void EllipseprefsTest::unknownCodesAreRefused()
{
    QFETCH(QString, key);
    QFETCH(Value, code);
    QFETCH(double, size);
    ValueDict d = sample();
    if (code.isNone())
        d.erase(key.toStdString());
    else
        d.set(key.toStdString(), code);
    // Construction accepts the faulty dictionary; the refusal comes with writesetting().
    Ellipsestyler p(d);
    try {
        p.writesetting();
        // Reached only if nothing was thrown. Without it, a panel that accepted the code would get
        // past the try block unnoticed.
        QFAIL("loaded");
    } catch (const std::invalid_argument &e) {
        QVERIFY2(QString(e.what()).contains(key), e.what());
    }
    QCOMPARE(p.form()->markersize->value(), size);
    // nstd is written after all the refused keys, so it still shows its initial 3.0 and not the
    // sample's 2. What was written before the throw stays in the widgets.
    QCOMPARE(p.form()->nstd->value(), 3.0);
}

void EllipseprefsTest::applyToAllEmitsOnce()
{
    Ellipsestyler p(sample());
    p.writesetting();
    p.setObjectName("ellipse0");
    // The spy must exist before the click, as it records only signals sent after it was made. The
    // object name is also set beforehand, because it is the first argument.
    QSignalSpy spy(&p, &SettingPanel::applyall);
    p.form()->pbt_applytoall->click();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy[0][0].toString(), QString("ellipse0"));
    // Unpacking the dictionary from the recorded QVariant needs the metatype declaration at the
    // top.
    QCOMPARE(strict(spy[0][1].value<ValueDict>()), strict(p.readsetting()));
}

// The panel's tables fill its three lists position for position, and are the bar panel's.
void EllipseprefsTest::choiceTablesFillTheLists()
{
    Ellipsestyler p(sample());
    // Captions and codes are paired by position, so a list with one entry out of place would show
    // one style and return the code of another.
    QCOMPARE(items(p.form()->comboBox_linestyle), Ellipsestyler::linestyle().captions);
    QCOMPARE(items(p.form()->comboBox_markerstyle), Ellipsestyler::markerstyle().captions);
    QCOMPARE(items(p.form()->comboBox_fs), Ellipsestyler::fillstyle());
    // Codes and captions are compared separately, so a changed code under the same caption is
    // noticed too.
    QCOMPARE(Ellipsestyler::linestyle().codes, Barpatchstyler::linestyle().codes);
    QCOMPARE(Ellipsestyler::linestyle().captions, Barpatchstyler::linestyle().captions);
    QCOMPARE(Ellipsestyler::markerstyle().codes, Barpatchstyler::markerstyle().codes);
    QCOMPARE(Ellipsestyler::markerstyle().captions, Barpatchstyler::markerstyle().captions);
    QCOMPARE(Ellipsestyler::fillstyle(), Barpatchstyler::fillstyle());
}

QTEST_MAIN(EllipseprefsTest)
#include "ellipseprefs_test.moc"
