// The histogram settings panel: a full load and its read-back, the bin width rule, clamps,
// unlisted texts, the first missing key, range ends kept to the last digit, and apply-to-all.
#include "apps/visualization/figureeditwidget/artistsetter/histprefs.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"

#include "ui_histstyler.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

// Tests Histstyler, which turns a histogram's stored settings into form fields and back.
// writesetting loads settingparm into the fields in a fixed order and throws at the first missing
// or unusable key; readsetting returns twelve keys taken from the fields. The bins field has two
// modes: a rule name such as "sqrt" checks bincheck, while a whole number unchecks it and makes
// the bin width follow from the range. The tests vary sample and compare results mostly by printed
// form, because a changed type counts as a failure here.
Q_DECLARE_METATYPE(orvane::ValueDict)

using namespace orvane;
using namespace orvane::visualization;

namespace {

// What the histogram artist stores, with a key the panel does not edit.
ValueDict sample()
{
    return ValueDict{{"bins", "sqrt"},
                     {"density", true},
                     {"histtype", "barstacked"},
                     {"facecolor", "C0"},
                     {"edgecolor", "#1f77b4ff"},
                     {"linewidth", 0.2},
                     {"rwidth", 1},
                     {"orientation", "horizontal"},
                     {"hatch", Value()},
                     {"label", "blockade"},
                     {"range", Value::tuple({0.1, 0.9})},
                     {"alpha", 0.5}};
}

// Type- and order-strict: 1 is not 1.0, a tuple no list.
std::string strict(const ValueDict &d)
{
    return Value(d).repr();
}

} // namespace

// The three tests on bin width, clamping and range digits, and the one on missing keys, are driven
// by tables in the matching _data slots.
class HistprefsTest : public QObject {
    Q_OBJECT
private slots:
    void loadsAndReadsBackTheTwelveKeys();
    void binCountGivesTheWidth_data();
    void binCountGivesTheWidth();
    void widthFollowsEdits();
    void valuesAreClampedByTheirFields_data();
    void valuesAreClampedByTheirFields();
    void unlistedTextsKeepTheSelection();
    void missingKeyStopsTheLoad_data();
    void missingKeyStopsTheLoad();
    void rangeEndsKeepEveryDigit_data();
    void rangeEndsKeepEveryDigit();
    void applyToAllEmitsOnce();
};

// Input and output both have twelve keys but not the same ones: "alpha" is dropped because the
// panel does not edit it, and "stacked" is added from the form. An empty hatch comes back as "",
// and the bar width 1 as 1.0.
void HistprefsTest::loadsAndReadsBackTheTwelveKeys()
{
    const ValueDict given = sample();
    Histstyler p(given);
    Ui::HiststylerForm &f = *p.form();
    QCOMPARE(p.objectName(), QString("HiststylerForm"));
    QCOMPARE(f.comboBox->count(), 21);
    p.writesetting();
    QVERIFY(f.bincheck->isChecked());
    QCOMPARE(f.binstg->currentText(), QString("sqrt"));
    // With a rule name there is no count to divide by, so the width field shows -1.
    QCOMPARE(f.binwidth->value(), -1.0);
    // The slider works in tenths: a bar width of 1 stands at 10, and 0.7 further down stands at 7.
    QCOMPARE(f.rwSlider->value(), 10);
    QCOMPARE(f.comboBox->currentIndex(), 0);
    QCOMPARE(f.comboBox_fs->currentText(), QString("horizontal"));
    QCOMPARE(p.fccolor->lineedit->text(), QString("C0"));
    const ValueDict back = p.readsetting();
    QCOMPARE(strict(back), strict(ValueDict{{"bins", "sqrt"},
                                            {"range", Value::tuple({0.1, 0.9})},
                                            {"density", true},
                                            {"histtype", "barstacked"},
                                            {"facecolor", "C0"},
                                            {"edgecolor", "#1f77b4ff"},
                                            {"linewidth", 0.2},
                                            {"label", "blockade"},
                                            {"stacked", false},
                                            {"hatch", ""},
                                            {"orientation", "horizontal"},
                                            {"rwidth", 1.0}}));
    // Nothing is written into the stored settings, and each read is a dictionary of its own.
    QCOMPARE(strict(p.settingparm), strict(given));
    ValueDict first = p.readsetting();
    // Changing one result must not reach the panel, so the next read still gives the loaded label.
    first.set("label", "changed");
    QCOMPARE(p.readsetting().at("label"), Value("blockade"));

    // A hatch pattern and a slider between its ends.
    p.settingparm.set("hatch", "x*");
    p.settingparm.set("rwidth", 0.7);
    p.writesetting();
    QCOMPARE(f.rwSlider->value(), 7);
    QCOMPARE(p.readsetting().at("hatch"), Value("x*"));
    QCOMPARE(p.readsetting().at("rwidth"), Value(0.7));
}

// The width is (upper - lower) / bins: 50 / 100 gives 0.5, and the reversed range gives (0 - 1) /
// 4 = -0.25. For 5 down to 0 in one bin the result would be -5, which the field stops at -1.
void HistprefsTest::binCountGivesTheWidth_data()
{
    QTest::addColumn<int>("bins");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<double>("width");
    QTest::newRow("100 over 0..50") << 100 << 0.0 << 50.0 << 0.5;
    QTest::newRow("reversed range") << 4 << 1.0 << 0.0 << -0.25;
    QTest::newRow("below -1 shows -1") << 1 << 5.0 << 0.0 << -1.0;
}

void HistprefsTest::binCountGivesTheWidth()
{
    QFETCH(int, bins);
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(double, width);
    ValueDict d = sample();
    d.set("bins", bins);
    d.set("range", Value::tuple({lower, upper}));
    Histstyler p(d);
    p.writesetting();
    // A whole-number bins switches the panel from rule to count.
    QVERIFY(!p.form()->bincheck->isChecked());
    QCOMPARE(p.form()->binwidth->value(), width);
    const ValueDict back = p.readsetting();
    QCOMPARE(back.at("bins").repr(), std::to_string(bins));
    // strict takes a dictionary, so the range is wrapped in one; the check covers the tuple type
    // and a reversed order of the ends.
    QCOMPARE(strict(ValueDict{{"range", back.at("range")}}),
             strict(ValueDict{{"range", Value::tuple({lower, upper})}}));
}

// After one load the fields are edited directly, without another writesetting, so the width has to
// be recomputed by the edits themselves.
void HistprefsTest::widthFollowsEdits()
{
    ValueDict d = sample();
    d.set("bins", 10);
    d.set("range", Value::list({0, 5}));
    Histstyler p(d);
    p.writesetting();
    Ui::HiststylerForm &f = *p.form();
    QCOMPARE(f.binwidth->value(), 0.5);
    f.binnum->setValue(20);
    // Follows the range step by step: 5 / 20 = 0.25, then 10 / 20 = 0.5 with the new upper end,
    // then (10 - 5) / 20 = 0.25 with the new lower end.
    QCOMPARE(f.binwidth->value(), 0.25);
    f.binmax->setValue(10);
    QCOMPARE(f.binwidth->value(), 0.5);
    f.binmin->setValue(5);
    QCOMPARE(f.binwidth->value(), 0.25);
    f.bincheck->setChecked(true);
    QCOMPARE(f.binwidth->value(), -1.0);
    QCOMPARE(p.readsetting().at("bins"), Value("auto")); // the rule the box showed
    f.bincheck->setChecked(false);
    // The count of 20 and the range ends survive the switch to a rule and back, so the same width
    // returns.
    QCOMPARE(f.binwidth->value(), 0.25);
    // The range ends given as whole numbers come back as reals.
    QCOMPARE(p.readsetting().at("range").repr(), std::string("(5.0, 10.0)"));
}

// The expected text is the printed form, so it fixes the type too: the count comes back as "1" and
// a width as "100.0". The edge width keeps one decimal, so 0.26 becomes 0.3. The bar width moves
// in slider steps, so 0.33 lands on step 3 and reads 0.3.
void HistprefsTest::valuesAreClampedByTheirFields_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("given");
    QTest::addColumn<QString>("back");
    QTest::newRow("count below 1") << "bins" << 0.0 << "1";
    QTest::newRow("count above 5000") << "bins" << 6000.0 << "5000";
    QTest::newRow("width above 100") << "linewidth" << 150.0 << "100.0";
    QTest::newRow("width one decimal") << "linewidth" << 0.26 << "0.3";
    QTest::newRow("negative width") << "linewidth" << -2.0 << "0.0";
    QTest::newRow("bar width above 1") << "rwidth" << 3.0 << "1.0";
    QTest::newRow("bar width between steps") << "rwidth" << 0.33 << "0.3";
}

void HistprefsTest::valuesAreClampedByTheirFields()
{
    QFETCH(QString, key);
    QFETCH(double, given);
    QFETCH(QString, back);
    ValueDict d = sample();
    // The table has one real-valued column for all rows, so a count is turned back into a whole
    // number before it is stored.
    d.set(key.toStdString(), key == "bins" ? Value(int(given)) : Value(given));
    Histstyler p(d);
    p.writesetting();
    QCOMPARE(QString::fromStdString(p.readsetting().at(key.toStdString()).repr()), back);
}

// The panel is loaded twice, because what an unlisted text leaves behind can be seen only when an
// earlier choice is in place.
void HistprefsTest::unlistedTextsKeepTheSelection()
{
    Histstyler p(sample());
    p.writesetting();
    ValueDict d = sample();
    d.set("bins", "bogus");
    d.set("histtype", "area");
    d.set("orientation", "diagonal");
    d.set("hatch", "//");
    p.settingparm = d;
    p.writesetting();
    const ValueDict back = p.readsetting();
    QCOMPARE(back.at("bins"), Value("sqrt"));
    QCOMPARE(back.at("histtype"), Value("barstacked"));
    QCOMPARE(back.at("orientation"), Value("horizontal"));
    // The first load had already left the hatch empty, and the unlisted "//" leaves it so.
    QCOMPARE(back.at("hatch"), Value(""));
}

// The rows together show the load order: label, range, edge width, hatch, orientation. Without
// "range" the label is already filled but the edge width is still 0, while without "hatch" the
// width has reached 0.2. "vertical" is what a new panel shows; the sample's "horizontal" never
// arrives in these rows.
void HistprefsTest::missingKeyStopsTheLoad_data()
{
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QString>("label");  // what the label field shows after the failed load
    QTest::addColumn<double>("edge");    // the edge width field
    QTest::addColumn<QString>("orient"); // the orientation field
    QTest::newRow("label") << "label"
                           << "" << 0.0 << "vertical";
    QTest::newRow("linewidth") << "linewidth"
                               << "blockade" << 0.0 << "vertical";
    QTest::newRow("hatch") << "hatch"
                           << "blockade" << 0.2 << "vertical";
    QTest::newRow("orientation") << "orientation"
                                 << "blockade" << 0.2 << "vertical";
    QTest::newRow("range") << "range"
                           << "blockade" << 0.0 << "vertical";
}

void HistprefsTest::missingKeyStopsTheLoad()
{
    QFETCH(QString, missing);
    QFETCH(QString, label);
    QFETCH(double, edge);
    QFETCH(QString, orient);
    ValueDict d = sample();
    d.erase(missing.toStdString());
    Histstyler p(d);
    try {
        p.writesetting();
        QFAIL("loaded without the key");
    } catch (const std::invalid_argument &e) {
        // The key is looked for with its quotes, so the message has to name the key itself and not
        // merely contain the word.
        QVERIFY2(QString(e.what()).contains("\"" + missing + "\""), e.what());
    }
    QCOMPARE(p.form()->histlabeledit->text(), label);
    QCOMPARE(p.form()->edgewidth->value(), edge);
    QCOMPARE(p.form()->comboBox_fs->currentText(), orient);

    // A list of bin edges is no count: refused by its key.
    ValueDict edges = sample();
    // Three edges would describe two bins, but the panel takes a count or a rule name and throws
    // on a list.
    edges.set("bins", Value::list({0, 1, 2}));
    Histstyler q(edges);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, q.writesetting());
}

// An untouched OK must not move the bins: the range comes back as it was loaded.
void HistprefsTest::rangeEndsKeepEveryDigit_data()
{
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::newRow("five decimals") << 0.12345 << 0.98765;
    // Ends this small would vanish in a field that rounds to a few decimals.
    QTest::newRow("picoamperes") << 2.5e-11 << 1.25e-10;
    QTest::newRow("negative") << -0.0004 << 0.0007;
}

void HistprefsTest::rangeEndsKeepEveryDigit()
{
    QFETCH(double, lower);
    QFETCH(double, upper);
    ValueDict d = sample();
    // A count is needed here, since with the sample's rule name the width field would show -1.
    d.set("bins", 50);
    d.set("range", Value::tuple({lower, upper}));
    Histstyler p(d);
    p.writesetting();
    const ValueDict back = p.readsetting();
    QCOMPARE(back.at("range").repr(), Value::tuple({lower, upper}).repr());
    // The width of small bins shows every digit too.
    QCOMPARE(p.form()->binwidth->value(), (upper - lower) / 50);
    // An edit still reads as typed.
    QDoubleSpinBox *from = p.form()->binmin;
    // Selecting the text first makes the typed digits replace the loaded number instead of being
    // added to it. Enter then commits the edit.
    from->selectAll();
    QTest::keyClicks(from, "0.5");
    QTest::keyClick(from, Qt::Key_Enter);
    QCOMPARE(p.readsetting().at("range").items()[0], Value(0.5));
}

// Clicks twice with a rename in between, which shows that the object name is looked up when the
// button is pressed and not kept from construction.
void HistprefsTest::applyToAllEmitsOnce()
{
    Histstyler p(sample());
    p.writesetting();
    QVERIFY(p.offersApplyToAll());
    QSignalSpy spy(&p, &SettingPanel::applyall);
    p.form()->pbt_applytoall->click();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy[0][0].toString(), QString("HiststylerForm"));
    QCOMPARE(strict(spy[0][1].value<ValueDict>()), strict(p.readsetting()));
    p.setObjectName("histpatch0");
    p.form()->pbt_applytoall->click();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy[1][0].toString(), QString("histpatch0"));
}

QTEST_MAIN(HistprefsTest)
#include "histprefs_test.moc"
