// The marginal-scatter panel: its tabs and colour rows, the read-only bin width, bins as a
// rule or a count, the bar-width slider in tenths, marker codes by kind, and the full
// dictionary read back as loaded.
#include "apps/visualization/figureeditwidget/artistsetter/scattermarginprefs.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"

#include "ui_scattermarginstyler.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

// Loads the marginal-scatter panel from settings dictionaries and checks its fields and what it
// reads back. writesetting loads the scatter tab before the histograms; the tabs also have write
// and read methods of their own, which several tests call directly to load one part. A load that
// throws leaves the later tabs as they were. Comparisons that must tell 30 from 30.0, or a tuple
// from a list, go through repr. Value is registered as a metatype so that it can be a column in a
// data-driven test.
Q_DECLARE_METATYPE(orvane::Value)

using namespace orvane;
using namespace orvane::visualization;

namespace {

// The keys stand in the order the panel reads them back, and C0 must return as written, not as a
// hex colour.
ValueDict markers()
{
    return ValueDict{{"linelabel", "events"},   {"markerstyle", "o"},
                     {"markersize", 6.0},       {"markeredgewidth", 1.0},
                     {"markeredgecolor", "C0"}, {"markerfacecolor", "#1f77b4ff"},
                     {"fillstyle", "full"}};
}

// bins is either a rule name as text or an integer count, and that choice decides whether "Auto"
// is on. The two parameters are taken by value, so they can be moved into the dictionary.
ValueDict hist(Value bins, Value range)
{
    return ValueDict{{"bins", std::move(bins)},
                     {"range", std::move(range)},
                     {"density", false},
                     {"histtype", "bar"},
                     {"facecolor", "#ff7f0eff"},
                     {"edgecolor", "#000000ff"},
                     {"linewidth", 0.5},
                     {"label", "dwell"},
                     {"stacked", false},
                     {"orientation", "vertical"},
                     {"rwidth", 0.8}};
}

// The x tab gets a count, (15 - 0) / 30 = 0.5 per bin, and the y tab a rule, so both forms of bins
// go through a full load.
ValueDict settings()
{
    return ValueDict{{"scaterparm", markers()},
                     {"histxparm", hist(30, Value::tuple({0.0, 15.0}))},
                     {"histyparm", hist("fd", Value::tuple({-1.0, 1.0}))}};
}

} // namespace

class ScattermarginprefsTest : public QObject {
    Q_OBJECT
private slots:
    void construction();
    void binWidthFollowsItsTab();
    void binsAsRuleOrCount_data();
    void binsAsRuleOrCount();
    void gapRatioInTenths();
    void markerCodesKeepTheirKind();
    void refusedMarkerStopsTheLoad();
    void readBackAsLoaded();
    void choiceListsAndTables();
};

void ScattermarginprefsTest::construction()
{
    // Built from the settings alone: the constructor has no parent parameter.
    static_assert(!std::is_constructible_v<Scattermarginstyler, ValueDict, QWidget *>);
    static_assert(std::is_constructible_v<Scattermarginstyler, ValueDict>);
    Scattermarginstyler p(settings());
    QVERIFY(!p.parentWidget());
    auto *ui = p.form();
    QCOMPARE(p.objectName(), QString("ScattermarginstylerForm"));
    QVERIFY(!p.offersApplyToAll());
    QCOMPARE(ui->tabWidget->count(), 3);
    QCOMPARE(ui->tabWidget->tabText(2), QString("HistY"));
    // The indices below depend on the order of the panel's marker table: "nothing" is last, at 37,
    // and has an icon too.
    QCOMPARE(ui->comboBox_markerstyle->count(), 38);
    QCOMPARE(ui->comboBox_markerstyle->itemText(0), QString("point"));
    QCOMPARE(ui->comboBox_markerstyle->itemText(37), QString("nothing"));
    QVERIFY(!ui->comboBox_markerstyle->itemIcon(37).isNull());
    QCOMPARE(ui->comboBox_fs->count(), 6);
    QCOMPARE(ui->comboBox_fs->itemText(5), QString("none"));
    // Pairs each colour field with the form row it must sit in; a row inserted above one of them
    // in the form would shift it and fail here.
    const std::initializer_list<std::tuple<QFormLayout *, int, ColorLayout *>> rows{
        {ui->formLayout, 5, p.eccolor},        {ui->formLayout, 6, p.fccolor},
        {ui->formLayout_2, 6, p.histXegcolor}, {ui->formLayout_2, 7, p.histXfccolor},
        {ui->formLayout_3, 6, p.histYegcolor}, {ui->formLayout_3, 7, p.histYfccolor}};
    for (const auto &[form, row, field] : rows)
        QCOMPARE(form->itemAt(row, QFormLayout::FieldRole)->widget(), field);
    // Nothing loaded yet: both widths show the form's -1 with "Auto" off.
    QVERIFY(!ui->histxbincheck->isChecked());
    QCOMPARE(ui->histxbinwidth->value(), -1.0);
    QCOMPARE(ui->histybinwidth->value(), -1.0);
}

void ScattermarginprefsTest::binWidthFollowsItsTab()
{
    Scattermarginstyler p(settings());
    auto *ui = p.form();
    ui->histxbinmax->setValue(10);
    // The minimum is still 0, so the width is (10 - 0) / 4 = 2.5; with 3 bins, 10 / 3 is shown to
    // six decimals.
    ui->histxbinnum->setValue(4);
    QCOMPARE(ui->histxbinwidth->value(), 2.5);
    ui->histxbinnum->setValue(3);
    QCOMPARE(ui->histxbinwidth->value(), 3.333333);
    ui->histxbincheck->setChecked(true);
    QCOMPARE(ui->histxbinwidth->value(), -1.0);
    // While "Auto" is on, edits to the count and range are kept but the width stays -1; switching
    // it off then gives (20 - 0) / 5 = 4.
    ui->histxbinnum->setValue(5);
    ui->histxbinmax->setValue(20);
    QCOMPARE(ui->histxbinwidth->value(), -1.0);
    ui->histxbincheck->setChecked(false);
    QCOMPARE(ui->histxbinwidth->value(), 4.0);
    // Equal limits give (20 - 20) / 5 = 0. The minimum of 30 set next would give -10 / 5 = -2,
    // which the field shows as -1.
    ui->histxbinmin->setValue(20);
    QCOMPARE(ui->histxbinwidth->value(), 0.0);
    ui->histxbinmin->setValue(30); // a reversed range shows -1, as "Auto" does
    QCOMPARE(ui->histxbinwidth->value(), -1.0);
    QCOMPARE(ui->histybinwidth->value(), -1.0);
    ui->histybinmax->setValue(1);
    ui->histybinnum->setValue(2);
    QCOMPARE(ui->histybinwidth->value(), 0.5);
    QCOMPARE(ui->histxbinwidth->value(), -1.0);
}

void ScattermarginprefsTest::binsAsRuleOrCount_data()
{
    QTest::addColumn<Value>("bins");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<double>("width");
    QTest::addColumn<Value>("readBack");
    // The panel starts at count 7 and rule "scott" (loaded before each case).
    QTest::newRow("rule fd") << Value("fd") << true << -1.0 << Value("fd");
    // The range is 0 to 15, so the width is 15 / 30 = 0.5. In the last two rows the count is cut
    // to 5000 or raised to 1 first, which gives 15 / 5000 = 0.003 and 15 / 1 = 15.
    QTest::newRow("count 30") << Value(30) << false << 0.5 << Value(30);
    QTest::newRow("unknown rule keeps scott") << Value("Auto") << true << -1.0 << Value("scott");
    QTest::newRow("count above 5000") << Value(6000) << false << 0.003 << Value(5000);
    QTest::newRow("count below 1") << Value(0) << false << 15.0 << Value(1);
}

void ScattermarginprefsTest::binsAsRuleOrCount()
{
    QFETCH(Value, bins);
    ValueDict parm = settings();
    Scattermarginstyler p(parm);
    auto *ui = p.form();
    // Two loads are needed for the starting state: the first sets the rule, the second the count,
    // and each leaves the other field as it is.
    p.writehistxsetting(hist("scott", Value::tuple({0.0, 15.0})));
    p.writehistxsetting(hist(7, Value::tuple({0.0, 15.0})));
    p.writehistxsetting(hist(bins, Value::list({0, 15})));
    QTEST(ui->histxbincheck->isChecked(), "automatic");
    QTEST(ui->histxbinwidth->value(), "width");
    // The field that the case does not address keeps its earlier value: 7 after a rule, scott
    // after a count.
    if (bins.isText())
        QCOMPARE(ui->histxbinnum->value(), 7);
    else
        QCOMPARE(ui->histxbinstg->currentText(), QString("scott"));
    const ValueDict r = p.readhistxsetting();
    QFETCH(Value, readBack);
    QCOMPARE(r.at("bins").repr(), readBack.repr()); // repr: 30 stays an integer
}

void ScattermarginprefsTest::gapRatioInTenths()
{
    Scattermarginstyler p(settings());
    for (int tenth = 0; tenth <= 10; ++tenth) {
        ValueDict h = hist(10, Value::tuple({0.0, 1.0}));
        h.set("rwidth", tenth / 10.0);
        p.writehistysetting(h);
        QCOMPARE(p.form()->histyrwSlider->value(), tenth);
        // The slider holds whole tenths. Reading must give the same double as a division by ten: 3
        // / 10.0 is 0.3, but 3 * 0.1 is 0.30000000000000004, which repr would show.
        QCOMPARE(p.readhistysetting().at("rwidth").repr(), Value(tenth / 10.0).repr());
    }
    ValueDict wide = hist(10, Value::tuple({0.0, 1.0}));
    // 1.5 is 15 tenths, beyond the slider's 10, so it comes back as 1.0.
    wide.set("rwidth", 1.5);
    p.writehistysetting(wide);
    QCOMPARE(p.form()->histyrwSlider->value(), 10);
    QCOMPARE(p.readhistysetting().at("rwidth").repr(), std::string("1.0"));
}

void ScattermarginprefsTest::markerCodesKeepTheirKind()
{
    // The integer 4 and the text "4" are different markers, caretleft and tri_right, so the type
    // of the code has to survive the trip through the list of captions.
    const std::initializer_list<std::tuple<Value, QString, Value>> cases{
        {Value(4), "caretleft", Value("full")},
        {Value("4"), "tri_right", Value("full")},
        {Value(1), "tickright", Value("left")},
        {Value("1"), "tri_down", Value("left")},
        {Value("None"), "nothing", Value("none")}};
    for (const auto &[marker, caption, fill] : cases) {
        ValueDict sc = markers();
        sc.set("markerstyle", marker);
        sc.set("fillstyle", fill);
        Scattermarginstyler p(settings());
        p.writescsetting(sc);
        QCOMPARE(p.form()->comboBox_markerstyle->currentText(), caption);
        const ValueDict r = p.readscsetting();
        QCOMPARE(r.at("markerstyle").repr(), marker.repr());
        QCOMPARE(r.at("fillstyle").repr(), fill.repr());
        QCOMPARE(r.keys(), sc.keys());
    }
}

void ScattermarginprefsTest::refusedMarkerStopsTheLoad()
{
    ValueDict parm = settings();
    ValueDict sc = markers();
    sc.set("markerstyle", "circle"); // a caption, not the code "o"
    // The label is loaded before the marker, so it has already changed when the marker is refused:
    // a failed load is not rolled back.
    sc.set("linelabel", "new");
    parm.set("scaterparm", sc);
    Scattermarginstyler p(parm);
    try {
        p.writesetting();
        QFAIL("loaded");
    } catch (const std::invalid_argument &e) {
        QVERIFY2(QString(e.what()).contains("markerstyle"), e.what());
    }
    QCOMPARE(p.form()->linelabeledit->text(), QString("new"));
    QCOMPARE(p.form()->histxbinnum->value(), 1); // the histogram tabs were not reached
    QCOMPARE(p.form()->histxlabeledit->text(), QString());
    // A missing key and bin edges name what is wrong.
    ValueDict noRange = hist(3, Value::tuple({0.0, 1.0}));
    noRange.erase("range");
    ValueDict edges = hist(Value::list({0.0, 1.0, 2.0}), Value::tuple({0.0, 1.0}));
    // The message has to name the part as well as the key, since both histograms use the same
    // keys.
    for (const auto &[h, key] : {std::pair{noRange, "range"}, std::pair{edges, "bins"}}) {
        try {
            p.writehistxsetting(h);
            QFAIL(key);
        } catch (const std::invalid_argument &e) {
            QVERIFY2(QString(e.what()).contains(key) && QString(e.what()).contains("histxparm"),
                     e.what());
        }
    }
}

void ScattermarginprefsTest::readBackAsLoaded()
{
    ValueDict parm = settings();
    ValueDict hx = hist(30, Value::list({0, 15}));
    hx.set("stacked", true); // never read: always false
    hx.set("color", "red");  // not a key of this panel
    hx.set("orientation", "horizontal");
    parm.set("histxparm", hx);
    // Currents in amperes: the range keeps every digit.
    ValueDict hy = hist(40, Value::tuple({1.25e-12, 5e-11}));
    hy.set("orientation", "horizontal");
    hy.set("density", true);
    hy.set("histtype", "stepfilled");
    parm.set("histyparm", hy);
    const std::string stored = Value(parm).repr();
    Scattermarginstyler p(parm);
    p.writesetting();
    const ValueDict r = p.readsetting();
    // Loading and reading must leave settingparm as it was, the extra color key and the true
    // stacked included.
    QCOMPARE(Value(p.settingparm).repr(), stored);
    QCOMPARE(p.readsetting(), r);
    QCOMPARE(r.keys(), (std::vector<std::string>{"scaterparm", "histxparm", "histyparm"}));
    QCOMPARE(Value(r.at("scaterparm")).repr(), Value(markers()).repr());
    // After the trip the list [0, 15] has become the tuple (0.0, 15.0), stacked is false and color
    // is gone, while orientation is kept.
    ValueDict wantX = hist(30, Value::tuple({0.0, 15.0}));
    wantX.set("orientation", "horizontal");
    QCOMPARE(Value(r.at("histxparm")).repr(), Value(wantX).repr());
    QCOMPARE(Value(r.at("histyparm")).repr(), Value(hy).repr());
    QCOMPARE(p.form()->histxbinwidth->value(), 0.5);

    // The read-back fed into a new panel must return itself, so a second round changes nothing.
    Scattermarginstyler again(r);
    again.writesetting();
    QCOMPARE(Value(again.readsetting()).repr(), Value(r).repr());

    const QString dir = qEnvironmentVariable("ORVANE_SHOT_DIR");
    if (!dir.isEmpty()) {
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        for (int i = 0; i < 3; ++i) {
            p.form()->tabWidget->setCurrentIndex(i);
            p.grab().save(QDir(dir).filePath(QString("scattermarginprefs_%1.png").arg(i)));
        }
    }
}

// _initcontrol fills the two lists anew from the panel's tables: run again on a loaded panel,
// it lists each entry once, the first current.
void ScattermarginprefsTest::choiceListsAndTables()
{
    Scattermarginstyler p(settings());
    p.writesetting();
    auto *ui = p.form();
    QCOMPARE(ui->comboBox_markerstyle->currentText(), QString("circle"));
    // A refill that did not clear the lists first would leave 76 markers instead of 38.
    p._initcontrol();
    QStringList markers, fills;
    for (int i = 0; i < ui->comboBox_markerstyle->count(); ++i)
        markers << ui->comboBox_markerstyle->itemText(i);
    for (int i = 0; i < ui->comboBox_fs->count(); ++i)
        fills << ui->comboBox_fs->itemText(i);
    QCOMPARE(markers, Scattermarginstyler::markerstyle().captions);
    QCOMPARE(fills, Scattermarginstyler::fillstyle());
    QCOMPARE(Scattermarginstyler::markerstyle().codes.size(), size_t(38));
    QCOMPARE(ui->comboBox_markerstyle->currentIndex(), 0);
    QCOMPARE(ui->comboBox_fs->currentIndex(), 0);
}

QTEST_MAIN(ScattermarginprefsTest)
#include "scattermarginprefs_test.moc"
