// The box-plot settings panel: groups loaded and read back only where the settings hold them,
// marker codes told apart by type, clamps, the first missing key or unknown marker.
#include "apps/visualization/figureeditwidget/artistsetter/boxprefs.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"

#include "lib/value/qvariant.h"

#include "ui_boxstyler.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

// Builds a box-plot panel from a settings dictionary, loads the widgets with writesetting,
// collects them with readsetting, and compares the two dictionaries. Loading goes group by group
// from the stored settings and throws std::invalid_argument at the first problem. What a failed
// load leaves in the widgets therefore shows the order of its steps. The metatype declaration lets
// the apply-to-all test take a ValueDict out of the recorded signal's QVariant.
Q_DECLARE_METATYPE(orvane::ValueDict)

using namespace orvane;
using namespace orvane::visualization;

namespace {

ValueList fiveColors()
{
    return {"#1f77b4ff", "#ff7f0eff", "#2ca02cff", "#d62728ff", "#9467bdff"};
}

// Holds all five groups, with the width spelled "linewidth" for box and caps but "lw" for medians
// and whiskers, as the panel expects. The marker is a parameter so that tests can put an integer,
// a text or an unknown code into "means".
ValueDict allGroups(Value marker = "o")
{
    return ValueDict{
        {"box", ValueDict{{"linewidth", 1.5}, {"ec", "#000000ff"}, {"fc", fiveColors()}}},
        {"caps", ValueDict{{"linewidth", 1}, {"lc", "#111111ff"}}},
        {"means", ValueDict{{"marker", marker},
                            {"markersize", 6.0},
                            {"ew", 0.5},
                            {"ec", "#222222ff"},
                            {"fc", "#333333ff"}}},
        {"medians", ValueDict{{"lw", 2.0}, {"lc", "#ff7f0eff"}}},
        {"whiskers", ValueDict{{"lw", 1.25}, {"lc", "#444444ff"}}}};
}

std::string strict(const ValueDict &d)
{
    // The printed form keeps number kinds apart, 1 against 1.0, which a comparison by value could
    // let through.
    return Value(d).repr();
}

} // namespace

// Qt Test calls each slot whose name ends in _data first, then runs its partner once per row, with
// a fresh panel each time.
class BoxprefsTest : public QObject {
    Q_OBJECT
private slots:
    void allGroupsComeBack();
    void absentGroupsStayUntouched();
    void markerCodesByType_data();
    void markerCodesByType();
    void widthsClampToTheField();
    void firstFailureStopsTheLoad_data();
    void firstFailureStopsTheLoad();
    void applyToAllEmitsOnce();
};

void BoxprefsTest::allGroupsComeBack()
{
    const ValueDict given = allGroups();
    Boxstyler p(given);
    QCOMPARE(p.objectName(), QString("FormBox"));
    // With 38 entries the last index is 37, the position the "nothing" row below relies on.
    QCOMPARE(p.form()->comboBox_markerstyle->count(), 38);
    QCOMPARE(p.form()->comboBox_markerstyle->maxVisibleItems(), 10);
    p.writesetting();
    const ValueDict back = p.readsetting();
    ValueDict expected = allGroups();
    expected.at("caps").dict().set("linewidth", 1.0); // a spin box gives reals
    QCOMPARE(strict(back), strict(expected));
    // Neither loading nor reading may write into the stored settings, so the integer cap width is
    // still 1 here.
    QCOMPARE(strict(p.settingparm), strict(given));
    // A second load leaves the same widgets.
    p.writesetting();
    QCOMPARE(strict(p.readsetting()), strict(back));
    QCOMPARE(p.box_fc->colorTexts().size(), 5);
}

void BoxprefsTest::absentGroupsStayUntouched()
{
    Boxstyler p(ValueDict{{"box", allGroups().at("box")}, {"extra", 1}});
    // Set before the load so that a load which reset the fields of the absent "means" group would
    // show up as something other than 7.
    p.form()->markersize->setValue(7);
    p.writesetting();
    QCOMPARE(p.form()->markersize->value(), 7.0);
    QCOMPARE(p.form()->cap_lw->value(), 0.0);
    // Editing a field does not bring its group into being: "medians" was not in the settings, so
    // it stays out of the result, as does the unknown "extra".
    p.form()->medians_lw->setValue(3);
    const ValueDict back = p.readsetting();
    QCOMPARE(back.keys(), std::vector<std::string>{"box"});
    QVERIFY(p.form()->medians_lw->isEnabled());
}

void BoxprefsTest::markerCodesByType_data()
{
    QTest::addColumn<Value>("code");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("caption");
    // The same digit means two markers: integer 4 selects entry 29, text "4" entry 10. A lookup
    // that turned codes into text first would mix them up.
    QTest::newRow("integer 4") << Value(4) << 29 << "caretleft";
    QTest::newRow("text 4") << Value("4") << 10 << "tri_right";
    QTest::newRow("integer 1") << Value(1) << 26 << "tickright";
    QTest::newRow("text 1") << Value("1") << 7 << "tri_down";
    QTest::newRow("None is nothing") << Value("None") << 37 << "nothing";
}

void BoxprefsTest::markerCodesByType()
{
    QFETCH(Value, code);
    QFETCH(int, position);
    QFETCH(QString, caption);
    Boxstyler p(allGroups(code));
    p.writesetting();
    QCOMPARE(p.form()->comboBox_markerstyle->currentIndex(), position);
    QCOMPARE(p.form()->comboBox_markerstyle->currentText(), caption);
    const Value back = p.readsetting().at("means").dict().at("marker");
    // The type has to survive as well as the value, since integer 4 read back as "4" would be
    // another marker.
    QCOMPARE(back.repr(), code.repr());
}

void BoxprefsTest::widthsClampToTheField()
{
    ValueDict d = allGroups();
    // Out-of-range widths are not an error: 150 stops at 99.99 and -1 at 0. The third, 1.234, is
    // in range but loses its third decimal and reads 1.23.
    d.at("box").dict().set("linewidth", 150);
    d.at("medians").dict().set("lw", -1);
    d.at("whiskers").dict().set("lw", 1.234);
    Boxstyler p(d);
    p.writesetting();
    const ValueDict back = p.readsetting();
    QCOMPARE(back.at("box").dict().at("linewidth"), Value(99.99));
    QCOMPARE(back.at("medians").dict().at("lw"), Value(0.0));
    QCOMPARE(back.at("whiskers").dict().at("lw"), Value(1.23));
}

void BoxprefsTest::firstFailureStopsTheLoad_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("key"); // empty: the whole group goes
    QTest::addColumn<Value>("marker");
    QTest::addColumn<QString>("named");
    QTest::addColumn<double>("boxWidth"); // box_lw after the failure
    QTest::addColumn<double>("capWidth");
    QTest::addColumn<double>("size"); // markersize
    QTest::newRow("no box") << "box"
                            << "" << Value("o") << "box" << 0.0 << 0.0 << 0.0;
    // The cap width is already 1.0 when the missing colour is found, so a group's width is loaded
    // before its colour.
    QTest::newRow("caps without lc") << "caps"
                                     << "lc" << Value("o") << "lc" << 1.5 << 1.0 << 0.0;
    // With no group named nothing is erased, and only the marker is bad. Size 0.0 shows that the
    // marker is looked up before markersize is loaded.
    QTest::newRow("unknown marker") << ""
                                    << "" << Value("Q") << "marker" << 1.5 << 1.0 << 0.0;
    // Size 6.0 shows that "means" is complete before the whiskers are reached.
    QTest::newRow("whiskers without lw") << "whiskers"
                                         << "lw" << Value("o") << "lw" << 1.5 << 1.0 << 6.0;
}

void BoxprefsTest::firstFailureStopsTheLoad()
{
    QFETCH(QString, group);
    QFETCH(QString, key);
    QFETCH(Value, marker);
    QFETCH(QString, named);
    QFETCH(double, boxWidth);
    QFETCH(double, capWidth);
    QFETCH(double, size);
    ValueDict d = allGroups(marker);
    if (!group.isEmpty() && key.isEmpty())
        d.erase(group.toStdString());
    else if (!group.isEmpty())
        d.at(group.toStdString()).dict().erase(key.toStdString());
    Boxstyler p(d);
    try {
        p.writesetting();
        QFAIL("loaded");
    } catch (const std::invalid_argument &e) {
        QVERIFY2(QString(e.what()).contains(named), e.what());
    }
    // There is no rollback: fields loaded before the failure keep their new values and later ones
    // stay at 0.
    QCOMPARE(p.form()->box_lw->value(), boxWidth);
    QCOMPARE(p.form()->cap_lw->value(), capWidth);
    QCOMPARE(p.form()->markersize->value(), size);
}

void BoxprefsTest::applyToAllEmitsOnce()
{
    Boxstyler p(allGroups());
    p.writesetting();
    // The spy has to be connected before applytoall, as it records only signals emitted after
    // that.
    QSignalSpy spy(&p, &SettingPanel::applyall);
    p.applytoall();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy[0][0].toString(), QString("FormBox"));
    // The second argument carries the settings as the widgets give them, so the cap width travels
    // as 1.0 rather than the stored integer 1.
    QCOMPARE(strict(spy[0][1].value<ValueDict>()), strict(p.readsetting()));
}

QTEST_MAIN(BoxprefsTest)
#include "boxprefs_test.moc"
