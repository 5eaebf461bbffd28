// The density-scatter panels: the marker size as a number (SCEditer2) against a pair
// (SCEditer), reading that changes nothing, the markers the library calls "nothing", the key
// order, apply-to-all and the round trip on the settings dictionary.
#include "apps/visualization/figureeditwidget/artistsetter/colorbarblock.h"
#include "apps/visualization/figureeditwidget/artistsetter/sckdeprefs.h"
#include "apps/visualization/figureeditwidget/figpropssetter/artisteditlookup.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"

#include "ui_sckdestyler.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// The data tables and the recorded signal arguments hold both types inside a QVariant, which needs
// them declared.
Q_DECLARE_METATYPE(orvane::Value)
Q_DECLARE_METATYPE(orvane::ValueDict)

using namespace orvane;
using namespace orvane::visualization;

namespace {

// A complete settings dictionary of 34 entries in which only the size varies: a number for
// SCEditer2, a two-entry list for SCEditer. Tests that need a broken or different entry change it
// on the returned copy.
ValueDict sckde(Value s)
{
    return ValueDict{{"legend", "dwell density"},
                     {"cmap", ValueDict{{"name", "viridis"}, {"lut", 256}}},
                     {"clim", Value::tuple({0.0, 4.2e-3})},
                     {"alpha", 0.9},
                     {"s", std::move(s)},
                     {"marker", "o"},
                     {"norm", ValueDict{{"normtype", "Normalize"},
                                        {"value", ValueDict{{"vmin", 0.0}, {"vmax", 1.0}}}}},
                     {"length_yt", 3.5},
                     {"width_yt", 0.8},
                     {"color_yt", "#000000ff"},
                     {"pad_yt", 3.5},
                     {"ylocator", "MaxNLocator"},
                     {"ylctvalue", ValueDict{{"nbins", 5}}},
                     {"yfmt", "ScalarFormatter"},
                     {"yfmtvalue", ValueDict{}},
                     {"color_ytl", "#000000ff"},
                     {"fontname_ytl", "DejaVu Sans"},
                     {"fontstyle_ytl", "normal"},
                     {"fontweight_ytl", "normal"},
                     {"fontsize_ytl", 10.0},
                     {"barvis", true},
                     {"location", "right"},
                     {"pad", 0.05},
                     {"fraction", 0.15},
                     {"aspect", 20.0},
                     {"ylabel", "density"},
                     {"fontname_yl", "DejaVu Sans"},
                     {"fontstyle_yl", "normal"},
                     {"fontweight_yl", "normal"},
                     {"fontsize_yl", 10.0},
                     {"fontcolor_yl", "#000000ff"},
                     {"blloc", "center"},
                     {"pad_yl", 4.0},
                     {"ishc", false}};
}

} // namespace

class SckdeprefsTest : public QObject {
    Q_OBJECT
private slots:
    void construction();
    void sizeAsNumberOrPair_data();
    void sizeAsNumberOrPair();
    void readingKeepsThePairsScale_data();
    void readingKeepsThePairsScale();
    void keyOrderAndRoundTrip();
    void nothingMarkers_data();
    void nothingMarkers();
    void applyToAllAndRegistry();
    void pairSizeRoundTrip();
    void aFailingRowLeavesTheNorm_data();
    void aFailingRowLeavesTheNorm();
};

void SckdeprefsTest::construction()
{
    // The constructor alone is under test here, with no writesetting, so the checks below cover
    // the form and not the loaded values.
    SCEditer2 p(sckde(2.0));
    QCOMPARE(p.objectName(), QString("sckdeedit"));
    QCOMPARE(p.form()->mkstyle->count(), 38);
    // Only the colour maps get 30-pixel rows; the markers keep the box's own popup rows,
    // each with its picture.
    QCOMPARE(p.form()->mkstyle->styleSheet(), QString());
    QVERIFY(p.form()->comboBox_cmap->styleSheet().contains("height: 30px"));
    for (int i = 0; i < 38; ++i)
        QVERIFY2(!p.form()->mkstyle->itemIcon(i).isNull(), qPrintable(QString::number(i)));
    QCOMPARE(p.form()->comboBox_cmap->view()->width(), 250);
    // The colour and font fields belong to the colour bar block and must have been placed in these
    // exact cells of the form. An empty cell gives a null item, which would crash here.
    QCOMPARE(p.form()->gridLayout_35->itemAtPosition(0, 1)->widget(), p.block()->bartickcolor);
    QCOMPARE(p.form()->gridLayout_11->itemAtPosition(0, 1)->widget(), p.block()->ytfont);
    QCOMPARE(p.form()->formLayout->itemAt(16, QFormLayout::FieldRole)->widget(), p.block()->ylfont);
    QCOMPARE(p.form()->formLayout->itemAt(17, QFormLayout::FieldRole)->widget(),
             p.block()->ylcolor);
    QCOMPARE(p.block()->barlocator->count(), 6);
}

// In a pair the second entry is a scale. With scale 0 the first entry is an absolute size, so [5,
// 0] shows 5. With any other scale shown here the field holds a factor that starts at 1, so [5, 2]
// shows 1.0 and reads as [1.0, 2.0]. The integers come back as floating-point numbers.
void SckdeprefsTest::sizeAsNumberOrPair_data()
{
    QTest::addColumn<bool>("pair");
    QTest::addColumn<Value>("s");
    QTest::addColumn<double>("shown");
    QTest::addColumn<QString>("read");
    QTest::newRow("number") << false << Value(2.5) << 2.5 << "2.5";
    QTest::newRow("pair, no scale") << true << Value::list({5, 0}) << 5.0 << "[5.0, 0.0]";
    QTest::newRow("pair, scaled") << true << Value::list({5, 2}) << 1.0 << "[1.0, 2.0]";
}

void SckdeprefsTest::sizeAsNumberOrPair()
{
    QFETCH(bool, pair);
    QFETCH(Value, s);
    // SCEditer derives from SCEditer2, so one pointer type serves both rows, and the calls below
    // still reach the pair's own handling.
    std::unique_ptr<SCEditer2> p(pair ? new SCEditer(sckde(s)) : new SCEditer2(sckde(s)));
    p->writesetting();
    QTEST(p->form()->mksize->value(), "shown");
    QTEST(QString::fromStdString(p->readsetting().at("s").repr()), "read");
}

// With [5, 2] and 1.5 typed into the field, the first read returns the factor 1.5 and the new
// scale 2 * 1.5 = 3.0. It stores 3.0 and resets the field to 1, so the second read returns [1.0,
// 3.0] and not 1.5 * 3.0 = 4.5. With scale 0 there is nothing to multiply, and 7.0 is returned
// both times.
void SckdeprefsTest::readingKeepsThePairsScale_data()
{
    QTest::addColumn<Value>("s");
    QTest::addColumn<double>("field");
    QTest::addColumn<QString>("first");
    QTest::addColumn<double>("fieldAfter");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("second");
    // An absolute size reads as it stands and leaves the field alone.
    QTest::newRow("scale 0") << Value::list({5, 0}) << 7.0 << "[7.0, 0.0]" << 7.0 << "[5, 0.0]"
                             << "[7.0, 0.0]";
    // A factor on a stored scale: the read keeps the product and the factor goes back to 1.
    QTest::newRow("scale 2") << Value::list({5, 2}) << 1.5 << "[1.5, 3.0]" << 1.0 << "[5, 3.0]"
                             << "[1.0, 3.0]";
}

void SckdeprefsTest::readingKeepsThePairsScale()
{
    QFETCH(Value, s);
    QFETCH(double, field);
    // Const guards the entries of this dictionary, not the list inside it, which the panel's copy
    // shares.
    const ValueDict parm = sckde(s);
    SCEditer p(parm);
    p.writesetting();
    p.form()->mksize->setValue(field);
    // This read changes the panel, so the checks of the field and of the stored pair must come
    // after it and before the second read.
    QTEST(QString::fromStdString(p.readsetting().at("s").repr()), "first");
    QTEST(p.form()->mksize->value(), "fieldAfter");
    QTEST(QString::fromStdString(p.settingparm.at("s").repr()), "stored");
    // The stored pair is the caller's own list, changed in place.
    QTEST(QString::fromStdString(parm.at("s").repr()), "stored");
    QTEST(QString::fromStdString(p.readsetting().at("s").repr()), "second");
    // The field is at 1 by now, or the scale is 0, so the second read leaves the stored pair as
    // the first one left it.
    QTEST(QString::fromStdString(p.settingparm.at("s").repr()), "stored");

    // The single-size panel changes nothing by reading.
    const ValueDict single = sckde(4.5);
    SCEditer2 q(single);
    q.writesetting();
    const ValueDict once = q.readsetting();
    QCOMPARE(q.readsetting(), once);
    QCOMPARE(q.form()->mksize->value(), 4.5);
    QCOMPARE(q.settingparm, single);
}

void SckdeprefsTest::keyOrderAndRoundTrip()
{
    const ValueDict parm = sckde(3.0);
    SCEditer2 p(parm);
    p.writesetting();
    const ValueDict r = p.readsetting();
    // The input has 34 entries, and "ishc" is the one that does not come back.
    QCOMPARE(r.size(), size_t(33));
    const std::vector<std::string> keys = r.keys();
    // The read has an order of its own: the input starts with "legend", "cmap", "clim", while here
    // "norm" and "alpha" come before "cmap". Code that relies on the order must take it from the
    // read and not from the settings.
    const std::vector<std::string> head{"legend", "norm", "alpha",  "cmap",
                                        "clim",   "s",    "marker", "ylocator"};
    QCOMPARE(std::vector<std::string>(keys.begin(), keys.begin() + 8), head);
    QVERIFY(!r.contains("ishc"));
    // Comparing addresses shows that the norm is shared and not copied. A caller who changes the
    // norm of the returned dictionary changes the panel's settings with it.
    QCOMPARE(&r.at("norm").dict(), &p.settingparm.at("norm").dict());
    QCOMPARE(r.at("clim").repr(), "(0.0, 0.0042)");
    for (const std::string &k : keys)
        QVERIFY2(r.at(k).repr() == parm.at(k).repr(), k.c_str());
    // The read has no "ishc", so this also shows that a panel loads without that entry.
    SCEditer2 q(r);
    q.writesetting();
    QCOMPARE(q.readsetting(), r);
}

// Three spellings load and all read back as "None". The marker scatter panel differs here, as it
// refuses "none". The rows with 4 and "4" make sure that this merging leaves the other codes and
// their types alone.
void SckdeprefsTest::nothingMarkers_data()
{
    QTest::addColumn<Value>("marker");
    QTest::addColumn<Value>("read");
    QTest::newRow("None") << Value("None") << Value("None");
    QTest::newRow("none") << Value("none") << Value("None");
    QTest::newRow("blank") << Value(" ") << Value("None");
    QTest::newRow("int 4") << Value(4) << Value(4);
    QTest::newRow("text 4") << Value("4") << Value("4");
}

void SckdeprefsTest::nothingMarkers()
{
    QFETCH(Value, marker);
    ValueDict parm = sckde(2.0);
    parm.set("marker", marker);
    SCEditer2 p(parm);
    p.writesetting();
    const Value read = p.readsetting().at("marker");
    QTEST(read, "read");
    QCOMPARE(read.isInt(), marker.isInt()); // 4 and "4" are different markers
}

void SckdeprefsTest::applyToAllAndRegistry()
{
    SCEditer2 p(sckde(2.0));
    p.setObjectName("ax0/kde0");
    p.writesetting();
    QSignalSpy spy(&p, &SettingPanel::applyall);
    p.form()->pbt_applytoall->click();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy[0][1].value<ValueDict>(), p.readsetting());
    std::unique_ptr<SettingPanel> two(panelKind("scatterkde2").make(sckde(2.0), nullptr));
    // SCEditer is itself an SCEditer2, so the first cast alone would also accept the pair panel.
    // The second cast has to fail to prove that the registry made the single-size one.
    QVERIFY(qobject_cast<SCEditer2 *>(two.get()) && !qobject_cast<SCEditer *>(two.get()));
    std::unique_ptr<SettingPanel> one(
        panelKind("scatterkde").make(sckde(Value::list({5, 0})), nullptr));
    QVERIFY(qobject_cast<SCEditer *>(one.get()));
    // Called through SettingPanel, as a user of the registry would, so the pair must survive
    // without the caller knowing the panel's real type.
    one->writesetting();
    QCOMPARE(one->readsetting().at("s").repr(), "[5.0, 0.0]");
    const QString dir = qEnvironmentVariable("ORVANE_SHOT_DIR");
    if (!dir.isEmpty()) {
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        p.grab().save(QDir(dir).filePath("sckdeprefs.png"));
    }
}

// "scatterkde" has no wrapper here: its dictionary goes panel, read, new panel, read. A stored
// factor loads as 1 and reads back the stored size; an absolute size reads as it was.
void SckdeprefsTest::pairSizeRoundTrip()
{
    for (const auto &[s, want] : {std::pair{Value::list({5, 2}), "[1.0, 2.0]"},
                                  std::pair{Value::list({5, 0}), "[5.0, 0.0]"}}) {
        std::unique_ptr<SettingPanel> first(panelKind("scatterkde").make(sckde(s), nullptr));
        first->writesetting();
        const ValueDict once = first->readsetting();
        QCOMPARE(once.at("s").repr(), std::string(want));
        std::unique_ptr<SettingPanel> second(panelKind("scatterkde").make(once, nullptr));
        second->writesetting();
        // One pass settles the pair: [5, 2] becomes [1.0, 2.0], which loads as factor 1 on scale 2
        // and reads as [1.0, 2.0] again.
        const ValueDict twice = second->readsetting();
        QCOMPARE(twice.keys(), once.keys());
        for (const std::string &k : once.keys())
            QVERIFY2(twice.at(k).repr() == once.at(k).repr(), k.c_str());
    }
}

// A None value in this table means that the key is removed, not that it is set to None. The other
// rows keep the key and give it something unusable, such as limits with one entry or a size that
// is text.
void SckdeprefsTest::aFailingRowLeavesTheNorm_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<Value>("value");
    QTest::newRow("clim missing") << "clim" << Value();
    QTest::newRow("clim short") << "clim" << Value::list({0.0});
    QTest::newRow("alpha missing") << "alpha" << Value();
    QTest::newRow("s missing") << "s" << Value();
    QTest::newRow("s no number") << "s" << Value("big");
    QTest::newRow("marker missing") << "marker" << Value();
}

// The norm loads after the limits, the transparency, the size and the marker: when one of
// those rows fails, the norm shown and held is still the one loaded before.
void SckdeprefsTest::aFailingRowLeavesTheNorm()
{
    QFETCH(QString, key);
    QFETCH(Value, value);
    SCEditer2 p(sckde(2.0));
    p.writesetting();
    ValueDict next = sckde(2.0);
    // The new norm differs from the loaded "Normalize", so a norm taken over too early would show
    // in the field or in normparm.
    next.set("norm", ValueDict{{"normtype", "LogNorm"}, {"value", ValueDict{}}});
    if (value.isNone())
        next.erase(key.toStdString());
    else
        next.set(key.toStdString(), value);
    // The same panel is loaded a second time, because the point is what remains of the first load
    // when the second one fails.
    p.settingparm = next;
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, p.writesetting());
    QCOMPARE(p.form()->normlineEdit->text(), QString("Normalize"));
    QCOMPARE(p.block()->normparm.dict().at("normtype"), Value("Normalize"));
    // A whole dictionary loads the norm as the last of the scatter's own rows.
    p.settingparm.set(key.toStdString(), sckde(2.0).at(key.toStdString()));
    p.writesetting();
    QCOMPARE(p.form()->normlineEdit->text(), QString("LogNorm"));
}

QTEST_MAIN(SckdeprefsTest)
#include "sckdeprefs_test.moc"
