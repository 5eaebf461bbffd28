// The marker scatter panel: marker codes kept by kind (4 against "4"), "None" markers against
// the "none" fill style, refused codes, apply-to-all, and its round trip on the scatter.
#include "apps/visualization/figureeditwidget/artistsetter/scatterlabelprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/scatterprefs.h"
#include "apps/visualization/figureeditwidget/figpropssetter/artisteditlookup.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "apps/visualization/orvfig/artist/orvscatter.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"

#include "ui_scatterlabelstyler.h"
#include "ui_scatterstyler.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

// Lets QVariant carry the type. The data columns, QFETCH and the value<ValueDict>() calls on
// recorded signal arguments all move Value and ValueDict through QVariant.
Q_DECLARE_METATYPE(orvane::Value)
Q_DECLARE_METATYPE(orvane::ValueDict)

using namespace orvane;
using namespace orvane::visualization;

namespace {

// Every call builds a fresh dictionary, so a test can change one entry without touching another
// test's input. The order of the keys matters too: markerCodesKeepTheirKind expects the panel to
// read back the same keys in the same order.
ValueDict scatter()
{
    return ValueDict{{"linelabel", "events"},   {"markerstyle", "o"},
                     {"markersize", 6.0},       {"markeredgewidth", 1.0},
                     {"markeredgecolor", "C0"}, {"markerfacecolor", "#1f77b4ff"},
                     {"fillstyle", "full"}};
}

} // namespace

class ScatterprefsTest : public QObject {
    Q_OBJECT
private slots:
    void construction();
    void markerCodesKeepTheirKind_data();
    void markerCodesKeepTheirKind();
    void refusedCodesNameTheKey();
    void applyToAll();
    void scatterRoundTrip();
    void labelledTabsOnePanelEach();
    void labelledEdgeCounts();
};

void ScatterprefsTest::construction()
{
    Scatterstyler p(scatter());
    QCOMPARE(p.objectName(), QString("ScatterstylerForm"));
    QCOMPARE(p.form()->comboBox_markerstyle->count(), 38);
    // The settings say "o", which would show as "circle", but nothing has been loaded yet. The
    // constructor only builds the form, and the lists stay on their starting items until
    // writesetting runs.
    QCOMPARE(p.form()->comboBox_markerstyle->currentText(), QString("point"));
    QCOMPARE(p.form()->comboBox_fs->currentText(), QString("full"));
    // The two colour fields must sit in rows 5 and 6 of the form's layout. itemAt gives null for
    // an empty cell, so a misplaced field ends in a crash here rather than in a failed comparison.
    QCOMPARE(p.form()->formLayout->itemAt(5, QFormLayout::FieldRole)->widget(), p.eccolor);
    QCOMPARE(p.form()->formLayout->itemAt(6, QFormLayout::FieldRole)->widget(), p.fccolor);
    QVERIFY(p.offersApplyToAll());
}

// Each row gives a marker code, the caption it must show, the fill style to load and the fill
// style to expect back. The integer 4 must show "caretleft" while the text "4" shows "tri_right",
// so a lookup that turned codes into text first would mix the two up.
void ScatterprefsTest::markerCodesKeepTheirKind_data()
{
    QTest::addColumn<Value>("marker");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<Value>("fill");
    QTest::addColumn<Value>("readFill");
    QTest::newRow("int 4") << Value(4) << "caretleft" << Value("full") << Value("full");
    QTest::newRow("text 4") << Value("4") << "tri_right" << Value("full") << Value("full");
    QTest::newRow("int 1") << Value(1) << "tickright" << Value("left") << Value("left");
    QTest::newRow("text 1") << Value("1") << "tri_down" << Value("left") << Value("left");
    QTest::newRow("text 8, bottom")
        << Value("8") << "octagon" << Value("bottom") << Value("bottom");
    QTest::newRow("None marker, none fill")
        << Value("None") << "nothing" << Value("none") << Value("none");
    // A fill style the list lacks is no error: the choice stays where it was.
    QTest::newRow("fill None not listed")
        << Value("o") << "circle" << Value("None") << Value("full");
    // The listed spelling comes back, not the one given: "Full" goes in and "full" is read.
    QTest::newRow("fill Full not listed")
        << Value("o") << "circle" << Value("Full") << Value("full");
}

void ScatterprefsTest::markerCodesKeepTheirKind()
{
    QFETCH(Value, marker);
    QFETCH(Value, fill);
    QFETCH(Value, readFill);
    ValueDict parm = scatter();
    parm.set("markerstyle", marker);
    parm.set("fillstyle", fill);
    Scatterstyler p(parm);
    // writesetting moves the settings into the form and readsetting collects them from the form
    // again, so it has to run first. Without it the read would give the form's starting values
    // instead of the row's marker.
    p.writesetting();
    QTEST(p.form()->comboBox_markerstyle->currentText(), "caption");
    const ValueDict r = p.readsetting();
    QCOMPARE(r.at("markerstyle").repr(), marker.repr()); // type and all
    QCOMPARE(r.at("fillstyle"), readFill);
    // keys() returns a vector, so this checks the order of the keys as well as their names.
    QCOMPARE(r.keys(), parm.keys());
}

void ScatterprefsTest::refusedCodesNameTheKey()
{
    // "none" is refused as a marker although "None" is a listed code, 12 is an integer outside the
    // list, and a None label is no text. A new dictionary per pass keeps it to one bad entry, so
    // the key in the message can be tied to it.
    for (const auto &[key, value] : std::initializer_list<std::pair<const char *, Value>>{
             {"markerstyle", Value("none")}, {"markerstyle", Value(12)}, {"linelabel", Value()}}) {
        ValueDict parm = scatter();
        parm.set(key, value);
        Scatterstyler p(parm);
        try {
            p.writesetting();
            // Reached only if the load accepted the bad value. QFAIL records the failure and
            // leaves the test, so the remaining pairs are not tried.
            QFAIL(key);
        } catch (const std::invalid_argument &e) {
            QVERIFY2(QString(e.what()).contains(key), e.what());
        }
    }
}

void ScatterprefsTest::applyToAll()
{
    Scatterstyler p(scatter());
    // The signal's first argument is the object name at the time of the click. The form starts out
    // as "ScatterstylerForm", and this new name is the one the spy must record.
    p.setObjectName("ax0/sc0");
    p.writesetting();
    QSignalSpy spy(&p, &SettingPanel::applyall);
    p.form()->pbt_applytoall->click();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy[0][0].toString(), QString("ax0/sc0"));
    QCOMPARE(spy[0][1].value<ValueDict>(), p.readsetting());
}

// The settings travel from the scatter to a panel, from its read back into the scatter through
// parmsetter, and on to a second panel. Both reads must agree, and the picture must stay the same.
void ScatterprefsTest::scatterRoundTrip()
{
    plot::Figure fig;
    plot::Axes *ax = fig.add_subplot();
    auto data = std::make_shared<XYData>(XYData{{1, 2, 3}, {3e-12, 4e-12, 1e-12}});
    OrvScatter s("sc0", data, ax);
    s.create();
    // Drawn before any panel reading is applied, so the comparison with a second rendering at the
    // same 72 dpi shows whether parmsetter changed a pixel.
    const QImage before = plot::renderFigure(fig, 72);
    Scatterstyler first(s.plotparm().dict());
    first.writesetting();
    const ValueDict r1 = first.readsetting();
    s.parmsetter(Value(r1));
    Scatterstyler second(s.plotparm().dict());
    second.writesetting();
    const ValueDict r2 = second.readsetting();
    QCOMPARE(r2.keys(), r1.keys());
    // Comparing repr rather than the values also catches an entry that changed its type on the
    // way, such as 6.0 turning into 6.
    for (const std::string &k : r1.keys())
        QVERIFY2(r1.at(k).repr() == r2.at(k).repr(), k.c_str());
    QCOMPARE(plot::renderFigure(fig, 72), before);
    // The panel is made without a parent, so no other widget deletes it and the unique_ptr has to
    // own it.
    std::unique_ptr<SettingPanel> viaRegistry(panelKind("scatter3d").make(r2, nullptr));
    QVERIFY(qobject_cast<Scatterstyler *>(viaRegistry.get()));
    const QString dir = qEnvironmentVariable("ORVANE_SHOT_DIR");
    if (!dir.isEmpty()) {
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        second.grab().save(QDir(dir).filePath("scatterstyler.png"));
    }
}

void ScatterprefsTest::labelledTabsOnePanelEach()
{
    ValueDict second = scatter();
    // The middle group gets an integer code, so a tab that loaded its neighbour's settings, or
    // turned 4 into "4", would show up in the comparison below.
    second.set("markerstyle", 4);
    second.set("linelabel", "closed");
    const Value groups = Value::list({scatter(), second, scatter()});
    Scatterlabelstyler p(groups);
    QCOMPARE(p.objectName(), QString("ScatterlabelstylerForm"));
    QCOMPARE(p.form()->tabWidget->tabPosition(), QTabWidget::South);
    QCOMPARE(p.form()->tabWidget->count(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(p.form()->tabWidget->tabText(i), QString("label%1").arg(i));
        QCOMPARE(p.form()->tabWidget->widget(i), p.sclabelEditer[size_t(i)]);
        // isHidden reports an explicit hide even while the window is not shown, whereas isVisible
        // would be false for every child at this point. The panels inside the tabs give up their
        // own button because the outer one sends all groups at once.
        QVERIFY(p.sclabelEditer[size_t(i)]->form()->pbt_applytoall->isHidden());
    }
    p.writesetting();
    const Value r = p.readsetting();
    QCOMPARE(r.repr(), groups.repr());
    QCOMPARE(r.items()[1].dict().at("markerstyle").repr(), "4");
    QSignalSpy spy(&p, &Scatterlabelstyler::applyall);
    p.form()->pbt_applytoall->click();
    QCOMPARE(spy.count(), 1);
    // The payload is a Value holding the list of groups, not a ValueDict as with the single panel,
    // so it is unpacked by that type.
    QCOMPARE(spy[0][1].value<Value>().repr(), r.repr());
    // Building reads no entry: a group that is no dictionary gets its tab, and loading
    // refuses it, naming the tab, after the groups before it.
    Scatterlabelstyler bad(Value::list({second, 3}));
    QCOMPARE(bad.form()->tabWidget->count(), 2);
    try {
        bad.writesetting();
        QFAIL("loaded");
    } catch (const std::invalid_argument &e) {
        QVERIFY2(QString(e.what()).contains("label1"), e.what());
    }
    // The load is not rolled back: the first tab keeps "closed" from its own group although the
    // second one failed.
    QCOMPARE(bad.sclabelEditer[0]->readsetting().at("linelabel"), Value("closed"));
    const QString dir = qEnvironmentVariable("ORVANE_SHOT_DIR");
    if (!dir.isEmpty()) {
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        p.grab().save(QDir(dir).filePath("scatterlabelprefs.png"));
    }
}

void ScatterprefsTest::labelledEdgeCounts()
{
    // No group: no tab, nothing to load, an empty list read and offered.
    Scatterlabelstyler none(Value::list({}));
    QCOMPARE(none.form()->tabWidget->count(), 0);
    none.writesetting();
    QCOMPARE(none.readsetting().repr(), "[]");
    QSignalSpy spy(&none, &Scatterlabelstyler::applyall);
    none.form()->pbt_applytoall->click();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy[0][0].toString(), QString("ScatterlabelstylerForm"));
    QCOMPARE(spy[0][1].value<Value>().repr(), "[]");
    // Read before loading: the form's defaults, one per group, the settings untouched.
    const Value groups = Value::list({scatter(), scatter()});
    Scatterlabelstyler fresh(groups);
    const Value defaults = fresh.readsetting();
    QCOMPARE(defaults.items().size(), size_t(2));
    // The label differs from "events", which shows that the values come from the unloaded form and
    // not from settingparm.
    QVERIFY(defaults.items()[0].dict().at("linelabel") != Value("events"));
    QCOMPARE(fresh.settingparm, groups);
    // More entries than tabs: the first ones load, the rest are left.
    ValueDict third = scatter();
    third.set("linelabel", "third");
    // Replacing settingparm does not rebuild the tabs; their number was fixed at two by the
    // constructor. With three entries the label "third" therefore appears nowhere in the read.
    fresh.settingparm = Value::list({scatter(), scatter(), third});
    fresh.writesetting();
    QCOMPARE(fresh.readsetting().repr(), groups.repr());
    // Fewer entries than tabs: the first tab loads, then the missing one is reported.
    fresh.settingparm = Value::list({third});
    try {
        fresh.writesetting();
        QFAIL("loaded");
    } catch (const std::invalid_argument &e) {
        QVERIFY2(QString(e.what()).contains("label1"), e.what());
    }
    // The single entry reached tab 0 before the load stopped at the missing "label1", so the old
    // label "events" is gone from it.
    QCOMPARE(fresh.readsetting().items()[0].dict().at("linelabel"), Value("third"));
    // Empty lists in place of groups, as a stand-alone run passes them, still make the tabs.
    Scatterlabelstyler blank(Value::list({Value::list({}), Value::list({}), Value::list({})}));
    QCOMPARE(blank.form()->tabWidget->count(), 3);
}

QTEST_MAIN(ScatterprefsTest)
#include "scatterprefs_test.moc"
