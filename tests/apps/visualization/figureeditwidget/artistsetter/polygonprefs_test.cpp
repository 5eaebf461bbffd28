// The polygon panels: kernel-density and stacked-area modes, labels that hold commas, the
// opacity taken from the face colour, the outlined polygon with its tabbed list, and the
// face-colour panel of the shaded spans.
#include "apps/visualization/figureeditwidget/artistsetter/polygonprefs.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"

#include "ui_kdepgstyler.h"
#include "ui_polygonstyler2.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <stdexcept>

// Checks three polygon panels and the tabbed list in one cycle: build from a settings dictionary,
// call writesetting to fill the widgets, then compare what readsetting gives. The kernel-density
// and outlined panels show the form's own defaults until writesetting runs, so that call must come
// before loaded values are read; the list is already filled once built. The helpers make fresh
// dictionaries for each test. ValueDict is registered as a metatype so that the list's applyall
// argument can be taken out of the signal spy.
Q_DECLARE_METATYPE(orvane::ValueDict)

using namespace orvane;
using namespace orvane::visualization;

namespace {

ValueList texts(const QStringList &l)
{
    ValueList out;
    for (const QString &s : l)
        out.emplace_back(s.toStdString());
    return out;
}

// The stored opacity 0.3 does not match the first face colour, whose alpha byte 80 is 128 / 255,
// about 0.502, so a panel that simply returned the stored value would be noticed.
ValueDict kde(const QStringList &labels = {"open", "blocked"})
{
    return ValueDict{{"label", Value::list(texts(labels))},
                     {"fc", Value::list({"#1f77b480", "#ff7f0eff"})},
                     {"edgewidth", 1},
                     {"ec", Value::list({"#000000ff", "#000000ff"})},
                     {"alpha", 0.3},
                     {"bw_method", "silverman"},
                     {"num", 300}};
}

// The panel takes the stacked-area mode from these two keys being absent, so both must go: with
// only num removed, loading throws, as kdeFailuresNameTheKey checks.
ValueDict stack()
{
    ValueDict d = kde();
    d.erase("bw_method");
    d.erase("num");
    return d;
}

// zorder is a key the panel does not show: it must be missing from readsetting but stay in
// settingparm and in the list's merged result.
ValueDict outlined(const char *label = "pore")
{
    return ValueDict{{"label", label},
                     {"pygonfc", "#2ca02cff"},
                     {"edgewidth", 2},
                     {"edgecolor", "#000000ff"},
                     {"zorder", 3}};
}

// Comparing by repr tells an integer 1 from a float 1.0 and also notices a changed key order.
std::string strict(const ValueDict &d)
{
    return Value(d).repr();
}

} // namespace

class PolygonprefsTest : public QObject {
    Q_OBJECT
private slots:
    void kernelDensityMode();
    void stackedAreaMode();
    // Qt Test runs a slot ending in _data first and then calls the slot of the same name once per
    // row.
    void labelsKeepTheirCount_data();
    void labelsKeepTheirCount();
    void typedLabelsSplitAtCommas();
    void kdeFailuresNameTheKey();
    void outlinedPolygon();
    void polygonListMergesIntoItsCopy();
    void faceColourPanelTakesTheColoursOpacity_data();
    void faceColourPanelTakesTheColoursOpacity();
};

void PolygonprefsTest::kernelDensityMode()
{
    KDEPolygonstyler p(kde());
    QCOMPARE(p.objectName(), QString("KDEPGForm"));
    // The settings ask for 300, but the form still shows its own 200 until writesetting runs.
    QCOMPARE(p.form()->spinBox_evnum->value(), 200);
    p.writesetting();
    QCOMPARE(p.form()->lineEdit->text(), QString("open,blocked"));
    QCOMPARE(p.form()->comboBox_method->currentText(), QString("silverman"));
    QVERIFY(!p.form()->comboBox_method->isHidden());
    const ValueDict back = p.readsetting();
    // The edge width went in as the integer 1 and comes back as 1.0, while num stays an integer;
    // the opacity is 128 / 255 from the colour, not the stored 0.3.
    QCOMPARE(strict(back), strict(ValueDict{{"label", Value::list({"open", "blocked"})},
                                            {"fc", Value::list({"#1f77b480", "#ff7f0eff"})},
                                            {"edgewidth", 1.0},
                                            {"ec", Value::list({"#000000ff", "#000000ff"})},
                                            {"alpha", 128 / 255.0},
                                            {"bw_method", "silverman"},
                                            {"num", 300}}));
    // Clamped count, an unlisted rule keeps the choice.
    p.settingparm.set("num", 5000);
    p.settingparm.set("bw_method", "bogus");
    p.writesetting();
    QCOMPARE(p.readsetting().at("num"), Value(1000));
    QCOMPARE(p.readsetting().at("bw_method"), Value("silverman"));
}

void PolygonprefsTest::stackedAreaMode()
{
    KDEPolygonstyler p(stack());
    p.writesetting();
    QVERIFY(p.form()->comboBox_method->isHidden());
    QVERIFY(p.form()->spinBox_evnum->isHidden());
    QVERIFY(p.form()->label_13->isHidden());
    QVERIFY(p.form()->label_14->isHidden());
    const ValueDict back = p.readsetting();
    QCOMPARE(back.keys(), (std::vector<std::string>{"label", "fc", "edgewidth", "ec", "alpha"}));
    // The stored opacity that the colour's alpha byte stands for is kept.
    p.settingparm.set("alpha", 0.5);
    // Read without a reload: 0.5 * 255 is 127.5, which rounds to 128, the byte 80 of the first
    // colour, so 0.5 is returned instead of 128 / 255. The earlier 0.3 gives 76.5 and did not
    // match.
    QCOMPARE(p.readsetting().at("alpha"), Value(0.5));
    // A first face colour without alpha is opaque; the other colours do not count.
    p.settingparm.set("fc", Value::list({"#1f77b4", "#ff7f0e10"}));
    // The stored 0.5 no longer fits an opaque colour, so 1.0 is returned; taking the second colour
    // would give 16 / 255.
    p.writesetting();
    QCOMPARE(p.readsetting().at("alpha"), Value(1.0));
}

void PolygonprefsTest::labelsKeepTheirCount_data()
{
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("plain") << QStringList{"a", "b", "c"};
    // Split at its comma, this would come back as three labels for two colours.
    QTest::newRow("a comma") << QStringList{"0.5, 1 nA", "blocked"};
    QTest::newRow("quotes") << QStringList{"\"open\"", "say \"x\", then"};
    QTest::newRow("blanks and empty") << QStringList{" a ", "", "b"};
    QTest::newRow("one empty") << QStringList{""};
}

void PolygonprefsTest::labelsKeepTheirCount()
{
    QFETCH(QStringList, labels);
    KDEPolygonstyler p(kde(labels));
    p.writesetting();
    QCOMPARE(p.readsetting().at("label").repr(), Value::list(texts(labels)).repr());
}

void PolygonprefsTest::typedLabelsSplitAtCommas()
{
    KDEPolygonstyler p(kde());
    p.writesetting();
    p.form()->lineEdit->setText("x, y,z");
    QCOMPARE(p.readsetting().at("label").repr(), Value::list({"x", " y", "z"}).repr());
    QCOMPARE(joinLabels({"a", "b"}), QString("a,b"));
}

void PolygonprefsTest::kdeFailuresNameTheKey()
{
    for (const char *key : {"label", "fc", "edgewidth", "ec"}) {
        ValueDict d = kde();
        d.erase(key);
        KDEPolygonstyler p(d);
        try {
            p.writesetting();
            QFAIL(key);
        } catch (const std::invalid_argument &e) {
            // The key is looked for with its quotes, so a short key such as ec cannot match by
            // chance inside another word.
            QVERIFY2(QString(e.what()).contains(QString("\"%1\"").arg(key)), e.what());
        }
    }
    ValueDict d = kde();
    d.erase("num");
    KDEPolygonstyler p(d);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, p.writesetting());
    QCOMPARE(p.form()->comboBox_method->currentText(), QString("silverman")); // loaded first
    d = kde();
    // A single text where a list of labels is expected is refused, not treated as one label.
    d.set("label", "open");
    KDEPolygonstyler q(d);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, q.writesetting());
}

void PolygonprefsTest::outlinedPolygon()
{
    Polygonstyler2 p(outlined());
    QCOMPARE(p.objectName(), QString("Form"));
    QCOMPARE(p.readsetting().at("label"), Value(""));
    QCOMPARE(p.readsetting().at("edgewidth"), Value(0.0));
    p.writesetting();
    QCOMPARE(strict(p.readsetting()), strict(ValueDict{{"label", "pore"},
                                                       {"pygonfc", "#2ca02cff"},
                                                       {"edgewidth", 2.0},
                                                       {"edgecolor", "#000000ff"}}));
    QVERIFY(p.settingparm.contains("zorder"));
    p.settingparm.set("edgewidth", 150);
    p.writesetting();
    QCOMPARE(p.readsetting().at("edgewidth"), Value(99.99));
    QSignalSpy spy(&p, &SettingPanel::applyall);
    p.applytoall();
    QCOMPARE(spy.count(), 1);
    // The signal's first argument is the sender's object name, which a host can use to leave the
    // sender out.
    QCOMPARE(spy[0][0].toString(), QString("Form"));
}

void PolygonprefsTest::polygonListMergesIntoItsCopy()
{
    const ValueDict given{{"first", outlined("one")}, {"second", outlined("two")}};
    const std::string before = strict(given);
    Polygonstylerlist list(given);
    QCOMPARE(list.tabwidget->count(), 2);
    QCOMPARE(list.tabwidget->tabText(0), QString("first"));
    QCOMPARE(list.tabwidget->tabText(1), QString("second"));
    // The list has loaded its panels on construction, so the edit is made on a filled field;
    // loading again in applytoall would overwrite it.
    list.barstylers.at("second")->form()->lineEdit->setText("edited");
    QSignalSpy spy(&list, &Polygonstylerlist::applyall);
    list.applytoall();
    QCOMPARE(spy.count(), 1);
    const ValueDict back = spy[0][0].value<ValueDict>();
    QCOMPARE(back.at("second").dict().at("label"), Value("edited"));
    QCOMPARE(back.at("second").dict().at("zorder"), Value(3)); // other keys stay
    QCOMPARE(back.at("first").dict().at("edgewidth"), Value(2.0));
    // The merge must reach only the list's own copy, nested dictionaries included.
    QCOMPARE(strict(given), before);

    Polygonstylerlist empty{ValueDict{}};
    QCOMPARE(empty.tabwidget->count(), 0);
    QVERIFY(empty.readsetting().empty());
    QSignalSpy emptySpy(&empty, &Polygonstylerlist::applyall);
    empty.applytoall();
    QCOMPARE(emptySpy.count(), 1);
    QVERIFY(emptySpy[0][0].value<ValueDict>().empty());
}

void PolygonprefsTest::faceColourPanelTakesTheColoursOpacity_data()
{
    QTest::addColumn<QString>("fc");
    QTest::addColumn<double>("alpha");
    QTest::newRow("alpha 80") << "#1f77b480" << 128 / 255.0;
    QTest::newRow("no alpha") << "#1f77b4" << 1.0;
    QTest::newRow("named") << "red" << 1.0;
}

void PolygonprefsTest::faceColourPanelTakesTheColoursOpacity()
{
    QFETCH(QString, fc);
    QFETCH(double, alpha);
    Polygonstyler p(ValueDict{{"fc", fc.toStdString()}, {"alpha", 0.3}, {"zorder", 1}});
    QCOMPARE(p.objectName(), QString("PolygonstylerForm"));
    QVERIFY(!p.offersApplyToAll());
    p.writesetting();
    const ValueDict back = p.readsetting();
    // The colour comes back as the text given, so red is not turned into hex digits; zorder is
    // left out, and 0.3 gives way to the colour's opacity.
    QCOMPARE(strict(back), strict(ValueDict{{"fc", fc.toStdString()}, {"alpha", alpha}}));
    p.settingparm.set("fc", "#00000040");
    p.writesetting();
    QCOMPARE(p.pgfc->lineedit->text(), QString("#00000040"));
    Polygonstyler q(ValueDict{{"alpha", 0.3}});
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, q.writesetting());
}

// The test class is declared in this source file, so its moc output has to be included after it;
// the macro supplies main with the application object that widgets need.
QTEST_MAIN(PolygonprefsTest)
#include "polygonprefs_test.moc"
