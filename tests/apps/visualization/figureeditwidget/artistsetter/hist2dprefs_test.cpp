// The 2-D and frame histogram panels: bins and ranges in their pair forms, ranges kept as
// loaded, the frame histogram's trimmed form, apply-to-all, and the registry's rows.
#include "apps/visualization/figureeditwidget/artistsetter/colorbarblock.h"
#include "apps/visualization/figureeditwidget/artistsetter/framedhistprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/hist2dprefs.h"
#include "apps/visualization/figureeditwidget/figpropssetter/artisteditlookup.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"

#include "ui_hist2dstyler.h"

#include "support/qtestmain.h"
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

// Loads dictionaries into the two-axis panel Hist2dstyler and the one-axis panel Framedhiststyler,
// then reads them back and compares. Both show a shared group of colour bar settings, reached
// through block(), beside the histogram's own fields in form(). The two-axis panel takes bins as a
// pair and range as a pair of pairs, while the one-axis panel takes a single count and a flat
// pair. As elsewhere, writesetting fills the fields from settingparm and readsetting collects
// them, so a changed settingparm has no effect on the fields until the next writesetting. Panels
// are also made by kind name through panelKind.
Q_DECLARE_METATYPE(orvane::ValueDict)

using namespace orvane;
using namespace orvane::visualization;

namespace {

// Supplies the 30 entries that both kinds of histogram share. Together with the four added by
// hist2d or framed they make the 34 keys the tests count. The norm is a dictionary inside a
// dictionary.
ValueDict barKeys()
{
    return ValueDict{{"cmap", ValueDict{{"name", "viridis"}, {"lut", 256}}},
                     {"clim", Value::tuple({0.0, 1.5e-3})},
                     {"alpha", 1.0},
                     {"ylocator", "AutoLocator"},
                     {"ylctvalue", ValueDict{}},
                     {"color_yt", "#000000ff"},
                     {"length_yt", 3.5},
                     {"width_yt", 0.8},
                     {"pad_yt", 3.5},
                     {"yfmt", "ScalarFormatter"},
                     {"yfmtvalue", ValueDict{}},
                     {"fontname_ytl", "DejaVu Sans"},
                     {"fontstyle_ytl", "normal"},
                     {"fontweight_ytl", "normal"},
                     {"fontsize_ytl", 10.0},
                     {"color_ytl", "#000000ff"},
                     {"barvis", true},
                     {"location", "right"},
                     {"pad", 0.05},
                     {"fraction", 0.15},
                     {"aspect", 20.0},
                     {"ylabel", "count"},
                     {"blloc", "center"},
                     {"fontname_yl", "DejaVu Sans"},
                     {"fontstyle_yl", "normal"},
                     {"fontweight_yl", "normal"},
                     {"fontsize_yl", 10.0},
                     {"fontcolor_yl", "#000000ff"},
                     {"pad_yl", 4.0},
                     {"norm", ValueDict{{"normtype", "Normalize"},
                                        {"value", ValueDict{{"vmin", 0.0}, {"vmax", 1.0}}}}}};
}

ValueDict hist2d()
{
    // The second range is given in whole numbers, 0 and 10, so that the read-back shows their
    // conversion to reals.
    ValueDict d{{"legend", "dwell vs amplitude"},
                {"bins", Value::list({40, 60})},
                {"range", Value::list({Value::list({-1.5, 2.25}), Value::list({0, 10})})},
                {"density", true}};
    d.update(barKeys());
    return d;
}

// The one-axis form: bins is a bare integer and range a flat list. The ends are as small as 1e-12,
// which a field with a fixed handful of decimals would turn into zero.
ValueDict framed()
{
    ValueDict d{{"legend", "columns"},
                {"bins", 25},
                {"range", Value::list({1e-12, 5e-11})},
                {"density", false}};
    d.update(barKeys());
    return d;
}

} // namespace

class Hist2dprefsTest : public QObject {
    Q_OBJECT
private slots:
    void pairsRoundTrip();
    void pairForms_data();
    void pairForms();
    void rangesKeepTheLoadedValue();
    void framedFormIsTrimmedToOneAxis();
    void applyToAllEmitsTheReadBack();
    void registryMakesThePanels();
    void framedRoundTrip();
    void screenshots();
};

// Follows one two-axis dictionary through load and read, then checks which parts of the result are
// shared and which are built anew.
void Hist2dprefsTest::pairsRoundTrip()
{
    const ValueDict parm = hist2d();
    Hist2dstyler p(parm);
    QCOMPARE(p.objectName(), QString("hist2dedit"));
    p.writesetting();
    QCOMPARE(p.form()->xbins->value(), 40);
    QCOMPARE(p.form()->ybins->value(), 60);
    const ValueDict r = p.readsetting();
    // Four keys of the histogram itself plus the 30 from barKeys.
    QCOMPARE(r.size(), size_t(34));
    // The read-back has an order of its own: cmap, clim and alpha come between legend and bins,
    // although the input lists them after density.
    const std::vector<std::string> head{"legend", "cmap",  "clim",    "alpha",
                                        "bins",   "range", "density", "ylocator"};
    const std::vector<std::string> keys = r.keys();
    QCOMPARE(std::vector<std::string>(keys.begin(), keys.begin() + 8), head);
    QCOMPARE(r.keys().back(), std::string("norm"));
    QCOMPARE(r.at("bins").repr(), "[40, 60]");
    // The shape is kept, but 0 and 10 come back as 0.0 and 10.0 because the fields hold reals.
    QCOMPARE(r.at("range").repr(), "[[-1.5, 2.25], [0.0, 10.0]]");
    QCOMPARE(r.at("density"), Value(true));
    // The norm is passed through, not rebuilt: the result refers to the same inner dictionary as
    // settingparm, so changing it in place through one would show in the other.
    QCOMPARE(&r.at("norm").dict(), &p.settingparm.at("norm").dict());
    // Reading twice gives equal dictionaries that share no lists.
    ValueDict again = p.readsetting();
    QCOMPARE(again, r);
    // The range lists, unlike the norm, are made anew on each read, so a caller may alter one
    // result without touching another.
    QVERIFY(&again.at("range").items() != &r.at("range").items());
    // A reversed range is shown and returned unchanged.
    ValueDict reversed = parm;
    // The first pair runs from 3.0 down to 1.0. The panel must neither swap nor clamp the ends.
    reversed.set("range", Value::list({Value::list({3.0, 1.0}), Value::list({0.0, 1.0})}));
    p.settingparm = reversed;
    p.writesetting();
    QCOMPARE(p.readsetting().at("range").repr(), "[[3.0, 1.0], [0.0, 1.0]]");
}

// A third element is ignored, so {10, 20, 30} reads back as [10, 20]. A zero is lifted to the
// lowest count, 1. A bare number or a list of one cannot fill both fields and makes the load
// throw.
void Hist2dprefsTest::pairForms_data()
{
    QTest::addColumn<Value>("bins");
    QTest::addColumn<QString>("readBins"); // empty: the load fails naming "bins"
    QTest::newRow("three bins") << Value::list({10, 20, 30}) << "[10, 20]";
    QTest::newRow("zero clamps to one") << Value::list({0, 5}) << "[1, 5]";
    QTest::newRow("one number fails") << Value(40) << "";
    QTest::newRow("one element fails") << Value::list({40}) << "";
}

void Hist2dprefsTest::pairForms()
{
    QFETCH(Value, bins);
    QFETCH(QString, readBins);
    ValueDict parm = hist2d();
    parm.set("bins", bins);
    Hist2dstyler p(parm);
    // The failing rows end in this branch with a return; the others go on to the plain load and
    // read below.
    if (readBins.isEmpty()) {
        try {
            p.writesetting();
            QFAIL("loaded");
        } catch (const std::invalid_argument &e) {
            QVERIFY2(QString(e.what()).contains("bins"), e.what());
        }
        // What came before the bins is loaded, the bins are not.
        QCOMPARE(p.form()->hist2dlabeledit->text(), QString("dwell vs amplitude"));
        QCOMPARE(p.block()->normlineEdit->text(), QString("Normalize"));
        QCOMPARE(p.form()->xbins->value(), 1);
        return;
    }
    p.writesetting();
    QCOMPARE(QString::fromStdString(p.readsetting().at("bins").repr()), readBins);
}

// The fields may display rounded numbers, but an untouched end has to read back with the digits it
// was loaded with, down to -4e-12.
void Hist2dprefsTest::rangesKeepTheLoadedValue()
{
    ValueDict parm = hist2d();
    parm.set("range", Value::list({Value::list({0.123, 2.5e-3}), Value::list({-4e-12, 1e-9})}));
    Hist2dstyler p(parm);
    p.writesetting();
    QCOMPARE(p.readsetting().at("range").repr(), "[[0.123, 0.0025], [-4e-12, 1e-09]]");
    // The colour limits too (a density of a few thousandths).
    QCOMPARE(p.readsetting().at("clim").repr(), "(0.0, 0.0015)");
    // Editing one end replaces that end alone: the lower becomes 0.5 while the upper, not touched,
    // stays 0.0025.
    p.form()->xrangemin->setValue(0.5);
    QCOMPARE(p.readsetting().at("range").items()[0].repr(), "[0.5, 0.0025]");
}

// The one-axis panel uses a form that also has y fields, so this checks that the surplus widgets
// are hidden, the remaining labels are reworded, and values travel in the one-axis shape.
void Hist2dprefsTest::framedFormIsTrimmedToOneAxis()
{
    const ValueDict parm = framed();
    Framedhiststyler p(parm);
    // A child widget that was never shown also reports isHidden, so the panel has to be shown
    // first for the loop below to prove anything.
    p.show();
    for (QWidget *w : std::initializer_list<QWidget *>{
             p.form()->label_18, p.form()->label_19, p.form()->yrangemin, p.form()->yrangemax,
             p.form()->ybins, p.form()->label_21, p.form()->label_22, p.form()->pbt_applytoall})
        QVERIFY2(w->isHidden(), qPrintable(w->objectName()));
    QCOMPARE(p.form()->label_16->text(), QString("Min"));
    QCOMPARE(p.form()->label_17->text(), QString("Max"));
    QVERIFY(!p.offersApplyToAll());
    // Rows are counted from 0. The trimmed form must still carry the colour bar block's label font
    // and colour in rows 17 and 18.
    QCOMPARE(p.form()->formLayout->itemAt(17, QFormLayout::FieldRole)->widget(), p.block()->ylfont);
    QCOMPARE(p.form()->formLayout->itemAt(18, QFormLayout::FieldRole)->widget(),
             p.block()->ylcolor);
    p.writesetting();
    const ValueDict r = p.readsetting();
    QCOMPARE(r.size(), size_t(34));
    QCOMPARE(r.at("bins"), Value(25));
    // The count must remain an integer and not come back as 25.0 or as a pair.
    QVERIFY(r.at("bins").isInt());
    QCOMPARE(r.at("range").repr(), "[1e-12, 5e-11]");
    QCOMPARE(r.at("density"), Value(false));
    // A 2-D pair is refused, naming the key.
    ValueDict pair = parm;
    // A bare 3.0 has no two ends to load, so writesetting throws.
    pair.set("range", 3.0);
    p.settingparm = pair;
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, p.writesetting());
}

// Clicking the button sends the panel's object name and its current read-back in one signal. The
// stored settingparm is left as it was given.
void Hist2dprefsTest::applyToAllEmitsTheReadBack()
{
    Hist2dstyler p(hist2d());
    p.setObjectName("ax0/h2d0");
    p.writesetting();
    QVERIFY(p.offersApplyToAll());
    QSignalSpy spy(&p, &SettingPanel::applyall);
    p.form()->pbt_applytoall->click();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy[0][0].toString(), QString("ax0/h2d0"));
    QCOMPARE(spy[0][1].value<ValueDict>(), p.readsetting());
    QCOMPARE(p.settingparm, hist2d());
}

// The panels are made without a parent, so the unique_ptr is their owner and deletes them at the
// end of the scope.
void Hist2dprefsTest::registryMakesThePanels()
{
    std::unique_ptr<SettingPanel> h(panelKind("Hist2d").make(hist2d(), nullptr));
    // Both casts are needed: the kind must give the two-axis panel and not the trimmed one.
    QVERIFY(qobject_cast<Hist2dstyler *>(h.get()) && !qobject_cast<Framedhiststyler *>(h.get()));
    // Two kind names lead to a panel that accepts the one-axis dictionary and returns its count of
    // 25.
    for (const char *kind : {"Framedhist", "histmesh"}) {
        std::unique_ptr<SettingPanel> f(panelKind(kind).make(framed(), nullptr));
        QVERIFY2(qobject_cast<FrameHiststyler *>(f.get()), kind);
        f->writesetting();
        QCOMPARE(f->readsetting().at("bins"), Value(25));
    }
}

// Writes pictures for a person to look at and compares nothing. Without the environment variable
// the test is reported as skipped.
void Hist2dprefsTest::screenshots()
{
    const QString dir = qEnvironmentVariable("ORVANE_SHOT_DIR");
    if (dir.isEmpty())
        QSKIP("set ORVANE_SHOT_DIR to write the panels' pictures");
    Hist2dstyler h(hist2d());
    h.writesetting();
    h.show();
    // Waiting for the window lets the layout settle before the picture is taken.
    QVERIFY(QTest::qWaitForWindowExposed(&h));
    h.grab().save(QDir(dir).filePath("hist2dstyler.png"));
    Framedhiststyler f(framed());
    f.writesetting();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.grab().save(QDir(dir).filePath("framedhiststyler.png"));
}

// "Framedhist" has no wrapper here: its dictionary goes panel, read, new panel, read, and
// reads back as it was given, type for type.
void Hist2dprefsTest::framedRoundTrip()
{
    const ValueDict parm = framed();
    std::unique_ptr<SettingPanel> first(panelKind("Framedhist").make(parm, nullptr));
    first->writesetting();
    const ValueDict once = first->readsetting();
    // Walks the keys that were read, so one the input never had fails on contains, and a changed
    // type, such as 25 turned into 25.0, fails on the printed form.
    for (const std::string &k : once.keys())
        QVERIFY2(parm.contains(k) && parm.at(k).repr() == once.at(k).repr(),
                 qPrintable(QString::fromStdString(k + ": " + once.at(k).repr())));
    // The second panel is fed from the first one's output, which shows that the output is itself a
    // valid input and that another pass changes nothing, including the order of the keys.
    std::unique_ptr<SettingPanel> second(panelKind("Framedhist").make(once, nullptr));
    second->writesetting();
    QCOMPARE(second->readsetting(), once);
    QCOMPARE(second->readsetting().keys(), once.keys());
}

ORVANE_QTEST_MAIN(Hist2dprefsTest)
#include "hist2dprefs_test.moc"
