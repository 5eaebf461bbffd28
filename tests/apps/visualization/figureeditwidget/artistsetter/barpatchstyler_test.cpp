// The bar-set settings panel: one tab per bar group, error rows only where a group has error
// bars, the bar artist's own spellings ("solid", a list of widths, no hatch) handed back
// untouched, edits read as codes, and the first missing key named with its group.
#include "apps/visualization/figureeditwidget/artistsetter/barpatchstyler.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"

#include "ui_barstyler.h"

#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <stdexcept>

// Checks a panel that edits several bar groups at once, each on its own tab, by loading nested
// dictionaries and comparing the printed form of what is read back. The helpers group and sets
// build the input with spellings that differ from the codes in the lists, so an untouched value
// and an edited one can be told apart. Control runs from settingparm through writesetting into the
// tabs, and readsetting gathers the tabs into one dictionary again. The metatype declaration lets
// that dictionary be taken out of a recorded signal.
Q_DECLARE_METATYPE(orvane::ValueDict)

using namespace orvane;
using namespace orvane::visualization;

namespace {

// Builds one complete bar group. The values are picked to be easy to lose in a round trip: "solid"
// instead of "-", a width inside a list, a colour as a tuple, and integers for the font size and
// padding.
ValueDict group(bool withErrors, Value hatch)
{
    ValueDict g{{"barparm", ValueDict{{"label", "open"},
                                      {"linewidth", 0.0},
                                      {"linestyle", "solid"},
                                      {"fccolor", "#1f77b4ff"},
                                      {"egcolor", "#000000ff"},
                                      {"hatch", hatch},
                                      {"fill", true},
                                      {"width", 0.8}}},
                {"barlabelparm", ValueDict{{"exist", false},
                                           {"fontdict", ValueDict{{"family", "Times New Roman"},
                                                                  {"style", "normal"},
                                                                  {"weight", "normal"},
                                                                  {"size", 10}}},
                                           {"label_type", "center"},
                                           {"padding", 0},
                                           {"color", "#000000ff"},
                                           {"fmt", "%g"}}}};
    // A group has error bars exactly when it holds the key errorparm; there is no separate flag.
    // The panel hides the error rows for a group without it.
    if (withErrors)
        g.set("errorparm", ValueDict{{"errorline", ValueDict{{"linewidth", Value::list({1.5})},
                                                             {"linestyle", "-"},
                                                             {"linecolor", "#000000ff"}}},
                                     {"errormarker", ValueDict{{"markerstyle", "_"},
                                                               {"markersize", 6.0},
                                                               {"markeredgewidth", 1.0},
                                                               {"markeredgecolor",
                                                                Value::tuple({0.0, 0.0, 0.0, 1.0})},
                                                               {"markerfacecolor", "#000000ff"},
                                                               {"fillstyle", "full"}}}});
    return g;
}

// The two groups differ in both respects that matter here: rect0 has error bars and no hatch,
// rect1 has no error bars and a hatch that the list does not offer.
ValueDict sets()
{
    return ValueDict{{"rect0", group(true, Value())}, {"rect1", group(false, "//")}};
}

std::string strict(const ValueDict &d)
{
    return Value(d).repr();
}

// The cast is unchecked, so the index must belong to an existing tab. QTabWidget returns null for
// an index out of range, and the callers use the result directly.
BarSetGroup *tab(BarPatchSetsEditer &p, int i)
{
    return static_cast<BarSetGroup *>(p.tabwidget->widget(i));
}

} // namespace

class BarPatchStylerTest : public QObject {
    Q_OBJECT
private slots:
    void untouchedGivesBackWhatItLoaded();
    void editsReadAsCodes();
    void missingKeyNamesItsGroup();
    void otherGroupsGetTheirTabs();
    void applyToAllEmitsOnce();
};

void BarPatchStylerTest::untouchedGivesBackWhatItLoaded()
{
    const ValueDict given = sets();
    BarPatchSetsEditer p(given);
    p.writesetting();
    QCOMPARE(p.tabwidget->count(), 2);
    QCOMPARE(p.tabwidget->tabText(1), QString("rect1"));
    // The list shows the entry "Solid", yet the read-back below must still give "solid" and not
    // the code "-". An untouched field therefore has to return the loaded value, not the code of
    // its selection.
    QCOMPARE(tab(p, 0)->form()->barls->currentText(), QString("Solid"));
    // The panel is not shown during the test, so isVisible would be false for both tabs. isHidden
    // reports whether the widget itself was hidden.
    QVERIFY(!tab(p, 0)->form()->errlinewidget->isHidden());
    QVERIFY(tab(p, 1)->form()->errlinewidget->isHidden());
    QCOMPARE(tab(p, 0)->form()->comboBox_markerstyle->currentText(), QString("hline"));
    QCOMPARE(strict(p.readsetting()), strict(given));
    QCOMPARE(strict(p.settingparm), strict(given));
}

void BarPatchStylerTest::editsReadAsCodes()
{
    BarPatchSetsEditer p(sets());
    p.writesetting();
    Ui::barstylerForm &f = *tab(p, 0)->form();
    // Once edited, a field gives its own value: entry 1 is "--", entry 6 of the hatches is "x",
    // and the error width becomes the plain number 2.0 in place of the list [1.5]. The padding of
    // 80 exceeds the limit of the field and reads as 50.0.
    f.barls->setCurrentIndex(1);
    f.errlw->setValue(2);
    f.barhatch->setCurrentIndex(6);
    f.blpad->setValue(80);
    const ValueDict back = p.readsetting();
    const ValueDict &bar = back.at("rect0").dict().at("barparm").dict();
    QCOMPARE(bar.at("linestyle"), Value("--"));
    QCOMPARE(bar.at("hatch"), Value("x"));
    QCOMPARE(back.at("rect0").dict().at("barlabelparm").dict().at("padding"), Value(50.0));
    QCOMPARE(back.at("rect0").dict().at("errorparm").dict().at("errorline").dict().at("linewidth"),
             Value(2.0));
    // The unlisted hatch of the other group still comes back as loaded.
    QCOMPARE(back.at("rect1").dict().at("barparm").dict().at("hatch"), Value("//"));
}

void BarPatchStylerTest::missingKeyNamesItsGroup()
{
    ValueDict d = sets();
    // The key is removed from the second group, so the message must carry the path rect1/barparm,
    // and rect0 has already been loaded when the exception is thrown.
    d.at("rect1").dict().at("barparm").dict().erase("fill");
    BarPatchSetsEditer p(d);
    try {
        p.writesetting();
        QFAIL("loaded");
    } catch (const std::invalid_argument &e) {
        QVERIFY2(QString(e.what()).contains("rect1/barparm") &&
                     QString(e.what()).contains("\"fill\""),
                 e.what());
    }
    QCOMPARE(tab(p, 0)->form()->barlabel->text(), QString("open")); // the first group loaded
}

void BarPatchStylerTest::otherGroupsGetTheirTabs()
{
    BarPatchSetsEditer p(sets());
    p.writesetting();
    // A group added after the first load gets its tab at the next writesetting. The count of 3
    // also shows that the two existing tabs are not created a second time.
    p.settingparm.set("rect2", group(false, Value()));
    p.writesetting();
    QCOMPARE(p.tabwidget->count(), 3);
    QCOMPARE(p.readsetting().keys(), (std::vector<std::string>{"rect0", "rect1", "rect2"}));
}

void BarPatchStylerTest::applyToAllEmitsOnce()
{
    BarPatchSetsEditer p(sets());
    p.writesetting();
    QVERIFY(p.offersApplyToAll());
    QSignalSpy spy(&p, &SettingPanel::applyall);
    // The button of the second tab is pressed, but the signal carries the settings of the whole
    // panel, rect0 included. The count of one shows that the other tab does not send its own
    // signal.
    tab(p, 1)->form()->pbt_applytoall->click();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy[0][0].toString(), QString("barstylerForm"));
    QCOMPARE(strict(spy[0][1].value<ValueDict>()), strict(p.readsetting()));
}

QTEST_MAIN(BarPatchStylerTest)
#include "barpatchstyler_test.moc"
