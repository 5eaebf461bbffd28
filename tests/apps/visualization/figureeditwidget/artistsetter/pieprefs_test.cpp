// The pie settings panel: wedge colours and the two text groups loaded and read back, the
// first missing group, and reads that share nothing with each other or the settings.
#include "apps/visualization/figureeditwidget/artistsetter/pieprefs.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"

#include "ui_piestyler.h"

#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

Q_DECLARE_METATYPE(orvane::ValueDict)

using namespace orvane;
using namespace orvane::visualization;

namespace {

ValueDict texts(const char *color, Value weight, Value size)
{
    return ValueDict{{"fontname", "DejaVu Sans"},
                     {"fontstyle", "italic"},
                     {"fontweight", weight},
                     {"fontsize", size},
                     {"color", color}};
}

ValueDict sample()
{
    return ValueDict{
        {"wedges", ValueDict{{"color", Value::list({"#1f77b4ff", "#ff7f0eff", "#2ca02cff"})}}},
        {"texts", texts("#000000ff", "bold", 10)},
        {"autotexts", texts("#ffffffff", 400, 8.5)},
        {"explode", Value::list({0, 0.1, 0})}};
}

std::string strict(const ValueDict &d)
{
    return Value(d).repr();
}

} // namespace

class PieprefsTest : public QObject {
    Q_OBJECT
private slots:
    void loadsAndReadsBack();
    void missingGroupStopsTheLoad();
    void hostUpdatesLeaveTheBuildersDictionary();
    void applyToAllEmitsOnce();
};

void PieprefsTest::loadsAndReadsBack()
{
    const ValueDict given = sample();
    Piestyler p(given);
    QCOMPARE(p.objectName(), QString("piestylerForm"));
    QCOMPARE(p.labelfont->height(), 25);
    p.writesetting();
    const ValueDict back = p.readsetting();
    const auto group = [](const char *color, Value weight, Value size) {
        return ValueDict{{"color", color},
                         {"fontname", "DejaVu Sans"},
                         {"fontstyle", "italic"},
                         {"fontweight", weight},
                         {"fontsize", size}};
    };
    QCOMPARE(strict(back), strict(ValueDict{{"wedges", given.at("wedges")},
                                            {"texts", group("#000000ff", "bold", 10)},
                                            {"autotexts", group("#ffffffff", 400, 8.5)}}));
    QVERIFY(p.settingparm.contains("explode"));
    // Reads share nothing: editing one leaves the next read and the settings as they were.
    ValueDict first = p.readsetting();
    first.at("wedges").dict().at("color").items()[0] = Value("red");
    first.at("texts").dict().set("color", "red");
    QCOMPARE(strict(p.readsetting()), strict(back));
    QCOMPARE(strict(p.settingparm), strict(given));
    // An empty colour list goes through as it is.
    p.settingparm.set("wedges", ValueDict{{"color", Value::list({})}});
    p.writesetting();
    QCOMPARE(p.readsetting().at("wedges").dict().at("color").repr(), std::string("[]"));
}

void PieprefsTest::missingGroupStopsTheLoad()
{
    ValueDict d = sample();
    d.erase("texts");
    Piestyler p(d);
    try {
        p.writesetting();
        QFAIL("loaded");
    } catch (const std::invalid_argument &e) {
        QVERIFY2(QString(e.what()).contains("\"texts\""), e.what());
    }
    QCOMPARE(p.wedgecolor->colorTexts().size(), 3);
    d = sample();
    d.at("autotexts").dict().erase("fontsize");
    Piestyler q(d);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, q.writesetting());
    QCOMPARE(q.labelfont->font().at("size"), Value(10)); // the label font was loaded
}

// "Figure Options" merges a sibling's read-back into the panel's settings: the dictionary the
// panel was built from keeps its own groups, and the panel now shows the sibling's.
void PieprefsTest::hostUpdatesLeaveTheBuildersDictionary()
{
    const ValueDict given = sample();
    Piestyler p(given);
    p.writesetting();
    ValueDict other = sample();
    other.set("wedges", ValueDict{{"color", Value::list({"#d62728ff"})}});
    other.set("texts", texts("#9467bdff", "normal", 12));
    p.settingparm.update(other);
    p.writesetting();
    QCOMPARE(strict(given), strict(sample()));
    QCOMPARE(p.readsetting().at("texts").dict().at("color"), Value("#9467bdff"));
    QCOMPARE(p.readsetting().at("wedges").dict().at("color").repr(), std::string("['#d62728ff']"));
    p.setObjectName("ax0/pie0");
    QSignalSpy spy(&p, &SettingPanel::applyall);
    p.applytoall();
    QCOMPARE(spy[0][0].toString(), QString("ax0/pie0"));
}

void PieprefsTest::applyToAllEmitsOnce()
{
    Piestyler p(sample());
    p.writesetting();
    QSignalSpy spy(&p, &SettingPanel::applyall);
    p.form()->pbt_applytoall->click();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy[0][0].toString(), QString("piestylerForm"));
    QCOMPARE(strict(spy[0][1].value<ValueDict>()), strict(p.readsetting()));
}

QTEST_MAIN(PieprefsTest)
#include "pieprefs_test.moc"
