// The histogram-with-fit-line panel: bar and line groups loaded and read back, marker codes
// by type, unknown codes refused by key with earlier fields kept, and apply-to-all.
#include "apps/visualization/figureeditwidget/artistsetter/histlinefitprefs.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"

#include "lib/value/qvariant.h"

#include "ui_histfitlinestyler.h"

#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

// Exercises Histfitlinestyler, whose settings are two nested dictionaries, barparm for the bars
// and lineparm for the fit line. Each test loads a variant of sample through writesetting and
// looks at the form, at the dictionary from readsetting, or at the exception. The bar group is
// loaded before the line group, and a failure leaves the fields filled so far as they are; the
// table of bad codes relies on that to tell how far a load got.
Q_DECLARE_METATYPE(orvane::ValueDict)

using namespace orvane;
using namespace orvane::visualization;

namespace {

ValueDict sample()
{
    // Every call builds a new nested dictionary, so a test may change the inner groups without
    // affecting another. The line's width is the whole number 2, to show its conversion on the way
    // back.
    return ValueDict{{"barparm", ValueDict{{"label", "dwell"},
                                           {"linewidth", 0.5},
                                           {"linestyle", "-."},
                                           {"fccolor", "#1f77b480"},
                                           {"egcolor", "#000000ff"},
                                           {"hatch", "/o"},
                                           {"fill", true}}},
                     {"lineparm", ValueDict{{"linelabel", "exponential fit"},
                                            {"linewidth", 2},
                                            {"linestyle", "--"},
                                            {"drawstyle", "steps-mid"},
                                            {"linecolor", "#d62728ff"},
                                            {"markerstyle", 1},
                                            {"markersize", 4.5},
                                            {"markeredgewidth", 1.0},
                                            {"markeredgecolor", "C3"},
                                            {"markerfacecolor", "#ffffffff"},
                                            {"fillstyle", "left"}}}};
}

// Compares by printed form, so the order of the keys and the difference between 2 and 2.0 both
// count.
std::string strict(const ValueDict &d)
{
    return Value(d).repr();
}

} // namespace

class HistlinefitprefsTest : public QObject {
    Q_OBJECT
private slots:
    void loadsAndReadsBack();
    void unknownCodesAreRefused_data();
    void unknownCodesAreRefused();
    void applyToAllEmitsOnce();
};

void HistlinefitprefsTest::loadsAndReadsBack()
{
    Histfitlinestyler p(sample());
    QCOMPARE(p.objectName(), QString("histfitlinestylerForm"));
    QCOMPARE(p.form()->comboBox_markerstyle->count(), 38);
    p.writesetting();
    // Markers are stored as a number or as text, and the integer 1 selects the entry "tickright".
    QCOMPARE(p.form()->comboBox_markerstyle->currentText(), QString("tickright"));
    ValueDict expected = sample();
    // The width field holds a real, so the 2 that went in is expected back as 2.0. The rest must
    // match exactly, key order included.
    expected.at("lineparm").dict().set("linewidth", 2.0);
    QCOMPARE(strict(p.readsetting()), strict(expected));
}

void HistlinefitprefsTest::unknownCodesAreRefused_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("key");
    QTest::addColumn<Value>("code");
    // Tells whether the load got past the bar group. A bad bar line style stops it before the
    // check box is set, whereas the three bad line codes are met after the bars are done.
    QTest::addColumn<bool>("barsLoaded");
    QTest::newRow("bar line style") << "barparm"
                                    << "linestyle" << Value("solid") << false;
    QTest::newRow("draw style") << "lineparm"
                                << "drawstyle" << Value("step") << true;
    // The text "12" is refused: digits in a string do not stand for a numeric marker code.
    QTest::newRow("marker \"12\"") << "lineparm"
                                   << "markerstyle" << Value("12") << true;
    QTest::newRow("no fill style") << "lineparm"
                                   << "fillstyle" << Value() << true;
}

void HistlinefitprefsTest::unknownCodesAreRefused()
{
    QFETCH(QString, group);
    QFETCH(QString, key);
    QFETCH(Value, code);
    QFETCH(bool, barsLoaded);
    ValueDict d = sample();
    // A reference into d, so the change below alters the nested group itself; it must happen
    // before d is handed to the panel.
    ValueDict &g = d.at(group.toStdString()).dict();
    if (code.isNone())
        g.erase(key.toStdString());
    else
        g.set(key.toStdString(), code);
    Histfitlinestyler p(d);
    try {
        p.writesetting();
        QFAIL("loaded");
    } catch (const std::invalid_argument &e) {
        QVERIFY2(QString(e.what()).contains(key), e.what());
    }
    QCOMPARE(p.form()->checkBox->isChecked(), barsLoaded);
    // The bar label is loaded ahead of everything that fails here, so it shows in all four rows.
    QCOMPARE(p.form()->barlabel->text(), QString("dwell"));
}

void HistlinefitprefsTest::applyToAllEmitsOnce()
{
    Histfitlinestyler p(sample());
    p.writesetting();
    QSignalSpy spy(&p, &SettingPanel::applyall);
    // The panel keeps the object name from its form, and that name goes out with the dictionary.
    p.form()->pbt_applytoall->click();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy[0][0].toString(), QString("histfitlinestylerForm"));
    QCOMPARE(strict(spy[0][1].value<ValueDict>()), strict(p.readsetting()));
}

QTEST_MAIN(HistlinefitprefsTest)
#include "histlinefitprefs_test.moc"
