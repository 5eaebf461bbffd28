// The violin settings panel: the nine keys loaded and read back, clamps, the first missing key
// and the copy it keeps.
#include "apps/visualization/figureeditwidget/artistsetter/violinprefs.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"

#include "ui_violinstyler.h"

#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

Q_DECLARE_METATYPE(orvane::ValueDict)

using namespace orvane;
using namespace orvane::visualization;

namespace {

ValueDict sample()
{
    return ValueDict{{"pygonfc", Value::list({"#1f77b480", "#ff7f0e80"})},
                     {"edgewidth", 2},
                     {"edgecolor", "#000000ff"},
                     {"qlinewidth", 1.5},
                     {"qlinecolor", "#333333ff"},
                     {"clinewidth", 0.75},
                     {"clinecolor", "#444444ff"},
                     {"centercolor", "#ffffffff"},
                     {"centersize", 120},
                     {"extra", "kept out"}};
}

std::string strict(const ValueDict &d)
{
    return Value(d).repr();
}

} // namespace

class ViolinprefsTest : public QObject {
    Q_OBJECT
private slots:
    void nineKeysComeBack();
    void missingKeyStopsTheLoad();
    void applyToAllEmitsTheFormName();
};

void ViolinprefsTest::nineKeysComeBack()
{
    ValueDict given = sample();
    Violinstyler p(given);
    QCOMPARE(p.objectName(), QString("Form"));
    given.set("later", 1); // the panel keeps its own top level
    QVERIFY(!p.settingparm.contains("later"));
    p.writesetting();
    const ValueDict back = p.readsetting();
    QCOMPARE(strict(back), strict(ValueDict{{"pygonfc", Value::list({"#1f77b480", "#ff7f0e80"})},
                                            {"edgewidth", 2.0},
                                            {"edgecolor", "#000000ff"},
                                            {"qlinewidth", 1.5},
                                            {"qlinecolor", "#333333ff"},
                                            {"clinewidth", 0.75},
                                            {"clinecolor", "#444444ff"},
                                            {"centercolor", "#ffffffff"},
                                            {"centersize", 99.99}}));
    p.form()->edgewidth->setValue(-3);
    QCOMPARE(p.readsetting().at("edgewidth"), Value(0.0));
    QCOMPARE(p.settingparm.at("edgewidth"), Value(2));
}

void ViolinprefsTest::missingKeyStopsTheLoad()
{
    ValueDict d = sample();
    d.erase("qlinecolor");
    Violinstyler p(d);
    try {
        p.writesetting();
        QFAIL("loaded");
    } catch (const std::invalid_argument &e) {
        QVERIFY2(QString(e.what()).contains("\"qlinecolor\""), e.what());
    }
    QCOMPARE(p.form()->edgewidth->value(), 2.0);
    QCOMPARE(p.form()->qlinewidth->value(), 1.5);
    QCOMPARE(p.form()->clinewidth->value(), 0.0);
    QCOMPARE(p.form()->centersize->value(), 0.0);
    QCOMPARE(p.polygoncolor->colorTexts().size(), 2);
    QVERIFY(p.clinecolor->color() != Value("#444444ff"));
}

void ViolinprefsTest::applyToAllEmitsTheFormName()
{
    Violinstyler p(sample());
    p.writesetting();
    p._initcontrol();
    QSignalSpy spy(&p, &SettingPanel::applyall);
    p.applytoall();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy[0][0].toString(), QString("Form"));
    QCOMPARE(strict(spy[0][1].value<ValueDict>()), strict(p.readsetting()));
}

QTEST_MAIN(ViolinprefsTest)
#include "violinprefs_test.moc"
