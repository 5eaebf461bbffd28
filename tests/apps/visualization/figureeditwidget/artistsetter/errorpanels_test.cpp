// The error-bar panel and the line with x/y error bars: "exist" given back as loaded (an
// untouched OK used to add bars), keys the panel does not show left out, construction
// refusing missing parts by name, the tabs by "exist", the parts without a panel given back
// as the caller's own objects, and what writesetting sees of parts changed in place.
#include "apps/visualization/figureeditwidget/artistsetter/errorbarprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/lineprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/linexyerrorprefs.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "lib/value/qvariant.h"

#include "ui_errorbarstyler.h"
#include "ui_linestyler.h"
#include "ui_linexyerrorstyler.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

// Covers Errorbarstyler on its own and LineXYerrEditer, which combines a line panel with an
// error-bar panel for each direction that has bars. Errorbarstyler loads from its own settingparm,
// while the combined panel loads from the nested dictionaries it was built with. Those are shared
// with the caller, so several tests depend on whether a dictionary was changed in place or
// replaced. Both check for missing parts when they are built and for missing keys inside a part
// only in writesetting(), which keeps what it wrote before it threw.
Q_DECLARE_METATYPE(orvane::ValueDict)

using namespace orvane;
using namespace orvane::visualization;

namespace {

// Compares by printed text, so True and 0, or 0 and False, stay apart and key order counts.
bool same(const Value &a, const Value &b)
{
    return a.repr() == b.repr();
}

// Makes new nested dictionaries on every call, so a test can change one without touching
// another's. The marker style is the integer 1, which is not the same marker as the text "1".
ValueDict errorbars(Value exist = true)
{
    return ValueDict{
        {"exist", exist},
        {"errorline",
         ValueDict{{"linewidth", 1.5}, {"linestyle", "--"}, {"linecolor", "#1f77b4ff"}}},
        {"errormarker", ValueDict{{"markerstyle", 1},
                                  {"markersize", 4.0},
                                  {"markeredgewidth", 0.5},
                                  {"markeredgecolor", "#1f77b4ff"},
                                  {"markerfacecolor", "none"},
                                  {"fillstyle", "full"}}}};
}

// Holds exactly the keys the line panel reads back, in its order and with its number types, so a
// round trip can be compared as a whole.
ValueDict line()
{
    return ValueDict{{"linelabel", "mean"},
                     {"linewidth", 1.5},
                     {"linestyle", "-"},
                     {"drawstyle", "default"},
                     {"linecolor", "#1f77b4ff"},
                     {"markerstyle", "o"},
                     {"markersize", 6.0},
                     {"markeredgewidth", 1.0},
                     {"markeredgecolor", "#1f77b4ff"},
                     {"markerfacecolor", "#1f77b4ff"},
                     {"fillstyle", "full"}};
}

// Takes y before x, although xerr comes first in the dictionary: xy(false, true) has bars in x
// only.
ValueDict xy(Value yexist, Value xexist)
{
    return ValueDict{
        {"lineparm", line()},
        {"errorparm", ValueDict{{"xerr", errorbars(xexist)}, {"yerr", errorbars(yexist)}}}};
}

// Lists the tab captions from left to right, so a comparison checks both which tabs are there and
// their order.
QStringList tabs(LineXYerrEditer &p)
{
    QStringList out;
    for (int i = 0; i < p.form()->tabWidget->count(); ++i)
        out << p.form()->tabWidget->tabText(i);
    return out;
}

} // namespace

class ErrorPanelsTest : public QObject {
    Q_OBJECT
private slots:
    void errorBarsReadBackAsLoaded_data();
    void errorBarsReadBackAsLoaded();
    void errorBarsStartAtTheFirstChoices();
    void errorBarsRefuseMissingParts();
    void errorBarsStopAtAMissingKey();
    void tabsFollowExist_data();
    void tabsFollowExist();
    void partsWithoutAPanelAreTheCallersOwn();
    void constructionRefusesMissingKeysInOrder();
    void writesettingSeesPartsChangedInPlace();
    void applyToAllFromTheFormsButton();
};

void ErrorPanelsTest::errorBarsReadBackAsLoaded_data()
{
    QTest::addColumn<Value>("exist");
    QTest::newRow("true") << Value(true);
    QTest::newRow("false") << Value(false);
    // The 0 must come back as 0. A panel that turned it into a bool would return False and fail
    // the printed comparison.
    QTest::newRow("zero") << Value(0);
}

void ErrorPanelsTest::errorBarsReadBackAsLoaded()
{
    QFETCH(Value, exist);
    ValueDict given = errorbars(exist);
    given.at("errorline").dict().set("dash_capstyle", "round"); // not shown: left out
    // The panel gets the dictionary with the additional key, and the result is compared with a
    // fresh errorbars() that lacks it.
    Errorbarstyler p(given);
    p.writesetting();
    const ValueDict back = p.readsetting();
    QVERIFY2(same(back.at("exist"), exist), back.at("exist").repr().c_str());
    QVERIFY(same(Value(back), Value(errorbars(exist))));
    // The integer 1 selects "tickright"; the text "1" selects "tri_down", as
    // errorBarsStartAtTheFirstChoices() shows.
    QCOMPARE(p.form()->comboBox_markerstyle->currentText(), QString("tickright"));
    // No "exist" at all: the panel shows bars, so they exist.
    ValueDict bare = errorbars();
    bare.erase("exist");
    Errorbarstyler q(bare);
    q.writesetting();
    QCOMPARE(q.readsetting().at("exist"), Value(true));
    // Three shown keys plus dash_capstyle make four: the key is left out of the result, not
    // removed from the caller's dictionary.
    QCOMPARE(given.at("errorline").dict().size(), size_t(4)); // the caller's, unchanged
}

void ErrorPanelsTest::errorBarsStartAtTheFirstChoices()
{
    Errorbarstyler p(errorbars());
    QVERIFY(!p.offersApplyToAll());
    // The colour buttons are checked by their place in the form: row 3 for the line colour, rows 8
    // and 9 for the marker's edge and face. A row added above them in the form would shift them.
    QCOMPARE(p.form()->formLayout->itemAt(3, QFormLayout::FieldRole)->widget(), p.linecolor);
    QCOMPARE(p.form()->formLayout->itemAt(8, QFormLayout::FieldRole)->widget(), p.eccolor);
    QCOMPARE(p.form()->formLayout->itemAt(9, QFormLayout::FieldRole)->widget(), p.fccolor);
    // Read before any writesetting(), so this shows the widgets' initial state: "-" and 0.0,
    // although the dictionary passed in has "--" and 1.5.
    const ValueDict fresh = p.readsetting();
    QCOMPARE(fresh.at("errorline").dict().at("linestyle"), Value("-"));
    QCOMPARE(fresh.at("errorline").dict().at("linewidth"), Value(0.0));
    QCOMPARE(fresh.at("errormarker").dict().at("markerstyle"), Value("."));
    QCOMPARE(fresh.at("errormarker").dict().at("fillstyle"), Value("full"));
    // The text "1" is another marker than the integer 1; a case-changed fill style no item.
    ValueDict text1 = errorbars();
    text1.at("errormarker").dict().set("markerstyle", "1");
    text1.at("errormarker").dict().set("fillstyle", "Full");
    // Replacing settingparm as a whole is enough here: this panel takes its parts from it at each
    // writesetting().
    p.settingparm = text1;
    // Selects "bottom" first, so that the check below can tell a selection that was kept from one
    // reset to the first item. "Full" differs from "full" only in case and must not match.
    p.form()->comboBox_fs->setCurrentIndex(3);
    p.writesetting();
    QCOMPARE(p.form()->comboBox_markerstyle->currentText(), QString("tri_down"));
    QCOMPARE(p.readsetting().at("errormarker").dict().at("markerstyle"), Value("1"));
    QCOMPARE(p.readsetting().at("errormarker").dict().at("fillstyle"), Value("bottom"));
}

void ErrorPanelsTest::errorBarsRefuseMissingParts()
{
    for (const char *part : {"errorline", "errormarker"}) {
        ValueDict d = errorbars();
        d.erase(part);
        try {
            // Here the constructor itself must throw, before any load. The message has to name the
            // missing part in quotes.
            Errorbarstyler p(d);
            QFAIL("built without a part");
        } catch (const std::invalid_argument &e) {
            QVERIFY2(QString(e.what()).contains(QString("\"%1\"").arg(part)), e.what());
        }
    }
}

void ErrorPanelsTest::errorBarsStopAtAMissingKey()
{
    Errorbarstyler p(errorbars());
    p.writesetting();
    ValueDict next = errorbars();
    next.at("errorline").dict().set("linewidth", 3.0);
    // The load goes through the line part first, then the marker part. The line width 3.0 is
    // therefore written before the missing size stops it, and the fill style, which comes after
    // the size, is not.
    next.at("errormarker").dict().erase("markersize");
    next.at("errormarker").dict().set("fillstyle", "none");
    p.settingparm = next;
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, p.writesetting());
    // Nothing is rolled back: the panel now holds the new line width and the old fill style
    // "full".
    QCOMPARE(p.readsetting().at("errorline").dict().at("linewidth"), Value(3.0));
    QCOMPARE(p.readsetting().at("errormarker").dict().at("fillstyle"), Value("full"));
    // Starts again from a complete dictionary, so the unknown line style is the only thing wrong
    // with it.
    next = errorbars();
    next.at("errorline").dict().set("linestyle", "dashed");
    p.settingparm = next;
    try {
        p.writesetting();
        QFAIL("loaded an unknown line style");
    } catch (const std::invalid_argument &e) {
        QVERIFY2(QString(e.what()).contains("linestyle"), e.what());
    }
}

void ErrorPanelsTest::tabsFollowExist_data()
{
    QTest::addColumn<Value>("yexist");
    QTest::addColumn<Value>("xexist");
    QTest::addColumn<QStringList>("want");
    QTest::newRow("both") << Value(true) << Value(true) << QStringList{"Line", "yError", "xError"};
    QTest::newRow("x only") << Value(false) << Value(true) << QStringList{"Line", "xError"};
    QTest::newRow("neither") << Value(false) << Value(false) << QStringList{"Line"};
    // "exist" is judged by truth, not by type: 0, an empty text and None count as no bars, while 1
    // and "yes" in the next rows count as bars.
    QTest::newRow("zero, empty text") << Value(0) << Value("") << QStringList{"Line"};
    QTest::newRow("none, one") << Value() << Value(1) << QStringList{"Line", "xError"};
    QTest::newRow("a text") << Value("yes") << Value(false) << QStringList{"Line", "yError"};
}

void ErrorPanelsTest::tabsFollowExist()
{
    QFETCH(Value, yexist);
    QFETCH(Value, xexist);
    QFETCH(QStringList, want);
    const ValueDict given = xy(yexist, xexist);
    LineXYerrEditer p(given);
    // The tabs are settled by the constructor, before writesetting() is called.
    QCOMPARE(tabs(p), want);
    QCOMPARE(p.form()->tabWidget->currentIndex(), 0);
    // The inner line panel's own button is hidden, since it would send only the line's settings;
    // the outer form has a button for the whole.
    QVERIFY(p.linestyler->form()->pbt_applytoall->isHidden());
    auto *pages = qobject_cast<QVBoxLayout *>(p.form()->tabWidget->layout());
    QVERIFY(pages);
    // The tab widget has a layout that holds no items and has no margins.
    QCOMPARE(pages->count(), 0);
    QCOMPARE(pages->contentsMargins(), QMargins());
    p.writesetting();
    const ValueDict back = p.readsetting();
    QCOMPARE(back.keys(), (std::vector<std::string>{"lineparm", "errorparm"}));
    QCOMPARE(back.at("errorparm").dict().keys(), (std::vector<std::string>{"xerr", "yerr"}));
    // Also holds in the rows without an error tab: a direction with no panel still comes back
    // complete, with its "exist" in the original type, such as 0 or an empty text.
    QVERIFY(same(Value(back), Value(given)));
    QVERIFY(same(Value(p.settingparm), Value(given)));
}

void ErrorPanelsTest::partsWithoutAPanelAreTheCallersOwn()
{
    ValueDict given = xy(false, true);
    given.set("third", 3);
    given.at("errorparm").dict().set("zerr", errorbars());
    LineXYerrEditer p(given);
    p.writesetting();
    const ValueDict back = p.readsetting();
    // Compares addresses, not contents. Without bars yerr has no panel, so the result contains the
    // caller's own dictionary, and a change to one shows in the other. xerr has a panel and is
    // read into a new one.
    QCOMPARE(&back.at("errorparm").dict().at("yerr").dict(),
             &given.at("errorparm").dict().at("yerr").dict());
    QVERIFY(&back.at("errorparm").dict().at("xerr").dict() !=
            &given.at("errorparm").dict().at("xerr").dict());
    // Passing parts through applies to xerr and yerr only; other keys at either level are dropped.
    QVERIFY(!back.contains("third"));
    QVERIFY(!back.at("errorparm").dict().contains("zerr"));
    // Follows from the dropped "zerr", which the caller's dictionary still has.
    QVERIFY(back.at("errorparm") != given.at("errorparm"));
}

void ErrorPanelsTest::constructionRefusesMissingKeysInOrder()
{
    // True only if the constructor throws and its message names the key in quotes. A panel that
    // builds gives false, and so does a message about some other key.
    const auto refused = [](const ValueDict &d, const QString &key) {
        try {
            LineXYerrEditer p(d);
        } catch (const std::invalid_argument &e) {
            return QString(e.what()).contains("\"" + key + "\"");
        }
        return false;
    };
    ValueDict d = xy(true, true);
    d.erase("lineparm");
    QVERIFY(refused(d, "lineparm"));
    d = xy(true, true);
    d.erase("errorparm");
    QVERIFY(refused(d, "errorparm"));
    d = xy(true, true);
    d.at("errorparm").dict().erase("xerr");
    QVERIFY(refused(d, "xerr"));
    d = xy(true, true);
    // Both directions lose the key, so this shows that "exist" is required, not which direction is
    // checked first.
    d.at("errorparm").dict().at("yerr").dict().erase("exist");
    d.at("errorparm").dict().at("xerr").dict().erase("exist");
    QVERIFY(refused(d, "exist"));
    d = xy(true, false);
    // y has bars, so its error-bar panel is built at once and refuses the missing part.
    d.at("errorparm").dict().at("yerr").dict().erase("errormarker");
    QVERIFY(refused(d, "errormarker"));
    // A part without bars needs nothing more; an empty line part builds and fails to load.
    d = xy(false, false);
    d.at("errorparm").dict().at("yerr").dict().erase("errorline");
    d.set("lineparm", ValueDict{});
    // Outside the lambda, so the construction itself must succeed, although yerr lacks a part and
    // the line part is empty.
    LineXYerrEditer p(d);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, p.writesetting());
}

void ErrorPanelsTest::writesettingSeesPartsChangedInPlace()
{
    ValueDict given = xy(true, true);
    LineXYerrEditer p(given);
    p.writesetting();
    // In place: seen. Replaced in settingparm: not seen.
    given.at("lineparm").dict().set("linelabel", "changed in place");
    // Changes the same nested dictionary the panel was built with, three levels down, so the next
    // load sees 4.0.
    given.at("errorparm").dict().at("xerr").dict().at("errorline").dict().set("linewidth", 4.0);
    // An empty line part would make writesetting() throw, as
    // constructionRefusesMissingKeysInOrder() shows. That the next call succeeds already proves
    // this replacement is not used.
    p.settingparm.set("lineparm", ValueDict{});
    p.writesetting();
    const ValueDict back = p.readsetting();
    QCOMPARE(back.at("lineparm").dict().at("linelabel"), Value("changed in place"));
    QCOMPARE(back.at("errorparm").dict().at("xerr").dict().at("errorline").dict().at("linewidth"),
             Value(4.0));
    // A missing key in the y part stops before the x part is written.
    given.at("errorparm").dict().at("yerr").dict().at("errorline").dict().erase("linecolor");
    // Would be loaded as 5.0 if the x part were reached. The y part comes first and fails on its
    // missing colour, so x still reads 4.0.
    given.at("errorparm").dict().at("xerr").dict().at("errorline").dict().set("linewidth", 5.0);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, p.writesetting());
    QCOMPARE(p.readsetting()
                 .at("errorparm")
                 .dict()
                 .at("xerr")
                 .dict()
                 .at("errorline")
                 .dict()
                 .at("linewidth"),
             Value(4.0));
}

void ErrorPanelsTest::applyToAllFromTheFormsButton()
{
    // Done before the spies are made, so that they can store the dictionary argument of the
    // signal.
    qRegisterMetaType<ValueDict>();
    LineXYerrEditer p(xy(true, false));
    p.writesetting();
    // No host has set a name, so the one from the form goes out with the signal.
    QCOMPARE(p.objectName(), QString("LinexyerrorstylerForm"));
    QSignalSpy spy(&p, &SettingPanel::applyall);
    p.form()->pbt_applytoall->click();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy[0][0].toString(), QString("LinexyerrorstylerForm"));
    QVERIFY(same(Value(spy[0][1].value<ValueDict>()), Value(p.readsetting())));
    // The error-bar panel has no button: a host calls applytoall().
    Errorbarstyler e(errorbars());
    e.writesetting();
    QSignalSpy espy(&e, &SettingPanel::applyall);
    // The signal is the same as from a button, with the panel's own object name as its first
    // argument.
    e.applytoall();
    QCOMPARE(espy.count(), 1);
    QCOMPARE(espy[0][0].toString(), QString("errorEditerForm"));
}

QTEST_MAIN(ErrorPanelsTest)
#include "errorpanels_test.moc"
