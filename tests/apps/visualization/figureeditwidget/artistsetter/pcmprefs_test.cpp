// The colour-bar block and the colour-mesh panel built on it: the choosers and their two
// rules, the 31 keys both ways with their clamps, the norm kept by identity and the norm
// dialog, the enabled state set by each load, the heat map's settings through the panel, and
// the block's members answered by each colour-mapped panel.
#include "apps/visualization/figureeditwidget/artistsetter/colorbarblock.h"
#include "apps/visualization/figureeditwidget/artistsetter/contourprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/hist2dprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/pcmprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/sckdeprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/sckdeprefs2.h"
#include "apps/visualization/figureeditwidget/figpropssetter/artisteditlookup.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "apps/visualization/figureeditwidget/mpltool/colornormdialog.h"
#include "apps/visualization/orvfig/artist/orvheatmap.h"
#include "apps/visualization/orvfig/base/utils.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"

#include "ui_hist2dstyler.h"
#include "ui_pcmstyler.h"
#include "ui_qcsstyler.h"
#include "ui_sckdestyler.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListView>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "support/qtestmain.h"
#include <cmath>
#include <set>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// A full set of 31 keys: "legend", which belongs to the panel, and the 30 of the colour-bar block.
// Several values are chosen to change on a round trip or to differ from a fallback, such as "left"
// where an unknown location reads as "right".
ValueDict sample()
{
    // The limits are a list with an integer in it, and the locator and formatter dictionaries each
    // hold one entry their kind does not use. The read returns a tuple of floats, (0.5, 2.0), and
    // drops "extra" and "unit".
    return ValueDict{
        {"legend", "trace A"},
        {"cmap", ValueDict{{"name", "magma"}, {"lut", 128}}},
        {"clim", Value::list({0.5, 2})},
        {"alpha", 0.8},
        {"ylocator", "MaxNLocator"},
        {"ylctvalue", ValueDict{{"nbins", 7}, {"extra", 1}}},
        {"color_yt", "C0"},
        {"length_yt", 3.5},
        {"width_yt", 0.8},
        {"pad_yt", 3.5},
        {"yfmt", "StrMethodFormatter"},
        {"yfmtvalue", ValueDict{{"fmt", "{x:.1f}"}, {"unit", "dropped"}}},
        {"fontname_ytl", "DejaVu Sans"},
        {"fontstyle_ytl", "normal"},
        {"fontweight_ytl", "normal"},
        {"fontsize_ytl", 10.0},
        {"color_ytl", "#000000ff"},
        {"barvis", true},
        {"location", "left"},
        {"pad", 0.05},
        {"fraction", 0.15},
        {"aspect", 20.0},
        {"ylabel", "current (A)"},
        {"blloc", "bottom"},
        {"fontname_yl", "DejaVu Sans"},
        {"fontstyle_yl", "italic"},
        {"fontweight_yl", "bold"},
        {"fontsize_yl", 12.0},
        {"fontcolor_yl", "#ff0000ff"},
        {"pad_yl", 4.0},
        {"norm", ValueDict{{"normtype", "LogNorm"},
                           {"value", ValueDict{{"vmin", 0.1}, {"vmax", 10.0}, {"clip", false}}}}}};
}

QStringList items(const QComboBox *c)
{
    // The texts keep their order and their repeats, so comparing the result finds a list that was
    // doubled or reordered, not just one with a wrong name.
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// Presses OK (after `edit`) or Cancel on the next modal dialog.
void answerNextDialog(bool accept, std::function<void(QDialog *)> edit = {})
{
    // Must be called before the code that opens the dialog, because that code blocks until the
    // dialog is answered. The zero timer fires inside the dialog's own event loop. The captures
    // are copies, since this function has returned by then.
    QTimer::singleShot(0, [accept, edit] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(d);
        // The edit runs in both cases, also ahead of a reject, which lets a test show that changes
        // made before Cancel are thrown away.
        if (edit)
            edit(d);
        accept ? d->accept() : d->reject();
    });
}

// Two rows by three columns with values from 1e-12 to 6e-12. Numbers this small make a heat map
// whose colour limits would vanish in a field with a few fixed decimals.
std::shared_ptr<frame::Frame> block()
{
    const std::vector<double> v{1e-12, 2e-12, 3e-12, 4e-12, 5e-12, 6e-12};
    auto f = std::make_shared<frame::Frame>(frame::Frame::fromMatrix(v, 2, 3));
    f->setColumns(frame::Index::texts({"a", "b", "c"}));
    f->setIndex(frame::Index::texts({"r0", "r1"}));
    return f;
}

// The block's members answered by the panel itself: the same rows, lists and norm, the rules
// run on the panel's block, and _initcontrol refilling the lists (the panel's own `own` with
// them) without doubling them and without running a rule.
template <class Panel> void checkBlockMembers(Panel &p, QComboBox *own, const QStringList &ownItems)
{
    // Works on a panel that has not been loaded and leaves its lists refilled. A failing check
    // returns from this function alone, so the caller has to ask currentTestFailed before it goes
    // on.
    ColorbarBlock *b = p.block();
    QCOMPARE(p.bartickcolor(), b->bartickcolor);
    QCOMPARE(p.ytcolor(), b->ytcolor);
    QCOMPARE(p.ytfont(), b->ytfont);
    QCOMPARE(p.ylcolor(), b->ylcolor);
    QCOMPARE(p.ylfont(), b->ylfont);
    QCOMPARE(p.locator().size(), 7);
    QCOMPARE(p.formatter().size(), 6);
    QCOMPARE(p.logformatter(), (QStringList{"LogFormatterSciNotation", "LogFormatterMathtext",
                                            "LogFormatterExponent"}));
    // Comparing addresses shows that the panel hands out the block's own norm and not a copy, so a
    // change made through one is seen through the other.
    QCOMPARE(&p.normparm(), &b->normparm);
    QVERIFY(p.normparm().dict().empty());
    // Before a load the norm button has nothing to edit.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, p.getnormparm());
    {
        // With the signals blocked, choosing the locator does not run the rule by itself. The log
        // formatters can then be there for no other reason than the explicit call that follows.
        const QSignalBlocker quiet(b->barlocator);
        b->barlocator->setCurrentText("LogLocator");
    }
    p.updatebarlocator();
    QCOMPARE(items(b->barformatter), p.logformatter());
    QVERIFY(b->barlocatorBase->isEnabled());
    {
        // The previous step left the three log formatters in the list, so "EngFormatter" has to be
        // put back before it can be chosen. The blocker keeps the rule from running on the way.
        const QSignalBlocker quiet(b->barformatter);
        b->barformatter->clear();
        b->barformatter->addItems(p.formatter());
        b->barformatter->setCurrentText("EngFormatter");
    }
    p.updatebarformatter();
    QVERIFY(b->barunit->isEnabled() && !b->barfmt->isEnabled());

    const int maps = b->comboBox_cmap->count();
    // Moves the box off its first entry so that the return to index 0 after the refill is a
    // visible change.
    b->comboBox_cmap->setCurrentIndex(3);
    if (own)
        own->setCurrentIndex(own->count() - 1);
    p._initcontrol();
    QCOMPARE(b->comboBox_cmap->count(), maps);
    QCOMPARE(b->comboBox_cmap->currentIndex(), 0);
    // The seventh locator, the category one, is left out of the offered list; it comes into the
    // chooser only when a stored setting names it.
    QCOMPARE(items(b->barlocator), p.locator().mid(0, 6));
    // Six ordinary formatters followed by the three log ones, nine in all, although the steps
    // before had cut the list down.
    QCOMPARE(items(b->barformatter), p.formatter() + p.logformatter());
    QCOMPARE(b->barformatter->currentText(), QString("NullFormatter"));
    // The formatter rule did not run on "NullFormatter": the unit field is still enabled.
    QVERIFY(b->barunit->isEnabled());
    if (own) {
        QCOMPARE(items(own), ownItems);
        QCOMPARE(own->currentIndex(), 0);
    }
}

} // namespace

// The slots run in this order, and each builds its own panel. What they share is sample() and the
// helpers above, so a changed value in sample() reaches most of the expectations below.
class PcmprefsTest : public QObject {
    Q_OBJECT
private slots:
    void constructionFillsTheChoosersWithoutRunningTheRules();
    void colormapsSortIgnoringCase();
    void locatorRuleRebuildsTheFormatters_data();
    void locatorRuleRebuildsTheFormatters();
    void formatterRuleEnablesOneField_data();
    void formatterRuleEnablesOneField();
    void keysAreTheBarKeysAndTheMapping();
    void loadsAndReadsBack();
    void storedKindsLoad_data();
    void storedKindsLoad();
    void clampsAndRounding();
    void categoryKindsLockOnlyTheirLoad();
    void exactLimitsSurviveAnUntouchedRead();
    void exactLimitsKeepTheirTabPlace();
    void formsReachTheExactLimits();
    void missingKeyStopsTheLoadNamingIt();
    void normDialogCancelAndOk();
    void unloadedNormButtonRefuses();
    void registryMakesThePanel();
    void panelsAnswerForTheirBlock();
    void heatmapRoundTripsThroughThePanel();
    void screenshot();
};

void PcmprefsTest::constructionFillsTheChoosersWithoutRunningTheRules()
{
    ValueDict parm = sample();
    Pcmstyler p(parm);
    // The block is reached through the panel that holds it, so this pointer is good for as long as
    // the panel lives.
    ColorbarBlock *b = p.block();
    QCOMPARE(p.objectName(), QString("pcmedit"));
    QCOMPARE(p.parentWidget(), nullptr);
    // The lists in the order the stored names are offered.
    QCOMPARE(b->locator,
             (QStringList{"AutoLocator", "MaxNLocator", "LinearLocator", "LogLocator",
                          "SymmetricalLogLocator", "NullLocator", "StrCategoryLocator"}));
    QCOMPARE(b->formatter,
             (QStringList{"NullFormatter", "StrMethodFormatter", "ScalarFormatter", "EngFormatter",
                          "PercentFormatter", "StrCategoryFormatter"}));
    // Six of the seven names are offered. The category locator goes with data that has text on its
    // axis and cannot be picked by hand here.
    QCOMPARE(items(b->barlocator), b->locator.mid(0, 6));
    QCOMPARE(b->barlocator->currentText(), QString("AutoLocator"));
    QCOMPARE(items(b->barformatter), b->formatter + b->logformatter);
    QCOMPARE(b->barformatter->currentText(), QString("NullFormatter"));
    QVERIFY(b->normparm.isDict() && b->normparm.dict().empty());
    QVERIFY(b->normlineEdit->text().isEmpty());
    // Filling ran neither rule: the fields keep the form's enabled state.
    for (QWidget *w : std::initializer_list<QWidget *>{b->barlocatorNum, b->barlocatorBase,
                                                       b->barfmt, b->barunit, b->barvmax})
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    QVERIFY(p.form()->pcmlabeledit->text().isEmpty());
    // The five rows, 25 high, in the cells the form leaves free.
    QCOMPARE(p.form()->gridLayout_33->itemAtPosition(0, 1)->widget(), b->bartickcolor);
    QCOMPARE(p.form()->gridLayout_8->itemAtPosition(0, 1)->widget(), b->ytfont);
    QCOMPARE(p.form()->gridLayout_8->itemAtPosition(1, 1)->widget(), b->ytcolor);
    QCOMPARE(p.form()->formLayout->itemAt(14, QFormLayout::FieldRole)->widget(), b->ylfont);
    QCOMPARE(p.form()->formLayout->itemAt(15, QFormLayout::FieldRole)->widget(), b->ylcolor);
    for (QWidget *w : std::initializer_list<QWidget *>{b->bartickcolor, b->ytfont, b->ytcolor,
                                                       b->ylfont, b->ylcolor}) {
        QCOMPARE(w->minimumHeight(), 25);
        QCOMPARE(w->maximumHeight(), 25);
    }
}

// The limit boxes swapped in for exact ones keep their place in the Tab order: the norm
// button, then clim_min, then clim_max, then coloralpha.
void PcmprefsTest::exactLimitsKeepTheirTabPlace()
{
    ValueDict parm = sample();
    Pcmstyler p(parm);
    // The walk starts at the norm button and goes by object name, so renaming one of these widgets
    // in the form fails the test even when the order is right.
    QWidget *w = p.findChild<QWidget *>("norm_pbt");
    QVERIFY(w);
    QStringList got;
    // The focus chain is a ring, so the loop ends by finding three named widgets and not by
    // reaching an end. Skipped are widgets that take no focus, lie outside the panel, or have no
    // name.
    while (got.size() < 3) {
        w = w->nextInFocusChain();
        // Qt's own parts (a spin box's line edit) follow their box.
        if (w->focusPolicy() != Qt::NoFocus && p.isAncestorOf(w) && !w->objectName().isEmpty() &&
            !w->objectName().startsWith("qt_"))
            got << w->objectName();
    }
    QCOMPARE(got, (QStringList{"clim_min", "clim_max", "coloralpha"}));
}

void PcmprefsTest::colormapsSortIgnoringCase()
{
    Pcmstyler p(sample());
    QComboBox *c = p.block()->comboBox_cmap;
    const QStringList names = items(c);
    // The chooser shows exactly the static list, so whatever else reads that list sees the same
    // names in the same order.
    QCOMPARE(names, ColorbarBlock::colormapNames());
    // The reference library's registry sorted by str.upper.
    QFile f(ORVANE_TEST_DATA_DIR "/figure/colorlist.json");
    QVERIFY(f.open(QIODevice::ReadOnly));
    QStringList want;
    // The expected order comes from a stored list and is compared as a whole; the pairs checked
    // further down point to the rule that broke when the whole list differs.
    for (const QJsonValue &v : QJsonDocument::fromJson(f.readAll())["sorted_names"].toArray())
        want << v.toString();
    QCOMPARE(names, want);
    auto at = [&](const char *n) { return names.indexOf(n); };
    // Its registry has no "grey"; the other sort cases are all there.
    for (const char *n : {"Accent", "flag", "gray", "jet", "Paired", "prism"})
        QVERIFY2(at(n) >= 0, n);
    QVERIFY(at("Accent") < at("flag"));
    QVERIFY(at("flag") < at("gray"));
    QVERIFY(at("gray") < at("jet"));
    // A sort that respects case would put all capitals first, so "Paired" would come before "jet".
    // Compared in capitals, JET comes before PAIRED and PAIRED before PRISM.
    QVERIFY(at("jet") < at("Paired"));
    QVERIFY(at("Paired") < at("prism"));
    // "_r" sorts after the longer names that share the stem ("_" is above the letters).
    QVERIFY(at("Blues") < at("Blues_r"));
    QVERIFY(at("gist_gray") < at("gist_gray_r"));
    QCOMPARE(c->maxVisibleItems(), 10);
    QCOMPARE(c->iconSize(), QSize(150, 40));
    QCOMPARE(c->minimumHeight(), 25);
    QVERIFY(qobject_cast<QListView *>(c->view()));
    // Also confirms that the icons follow the sorted order closely enough for a map found by name
    // to have one.
    QVERIFY(!c->itemIcon(at("viridis")).isNull());
}

// The count column tells the two lists apart: 9 is the six ordinary formatters plus the three log
// ones, 3 the log ones alone. The number field is on for all but the automatic and null locators,
// the base field for the two log locators.
void PcmprefsTest::locatorRuleRebuildsTheFormatters_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("num");
    QTest::addColumn<bool>("base");
    QTest::newRow("max to log") << "MaxNLocator"
                                << "LogLocator" << 3 << "LogFormatterSciNotation" << true << true;
    QTest::newRow("log to max") << "LogLocator"
                                << "MaxNLocator" << 9 << "ScalarFormatter" << true << false;
    QTest::newRow("to null") << "MaxNLocator"
                             << "NullLocator" << 9 << "ScalarFormatter" << false << false;
    QTest::newRow("to symlog") << "AutoLocator"
                               << "SymmetricalLogLocator" << 3 << "LogFormatterSciNotation" << true
                               << true;
    QTest::newRow("to linear") << "LogLocator"
                               << "LinearLocator" << 9 << "ScalarFormatter" << true << false;
    QTest::newRow("log to auto") << "LogLocator"
                                 << "AutoLocator" << 9 << "ScalarFormatter" << false << false;
    // An emptied chooser names no locator: the fields keep what the last one gave them.
    QTest::newRow("emptied") << "MaxNLocator"
                             << "" << 9 << "ScalarFormatter" << true << false;
}

void PcmprefsTest::locatorRuleRebuildsTheFormatters()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    Pcmstyler p(sample());
    ColorbarBlock *b = p.block();
    b->barlocator->setCurrentText(from);
    // Gives the rule a choice to replace. When the first locator is the log one the name is not in
    // the list, and setCurrentText on a box without that entry changes nothing.
    b->barformatter->setCurrentText("PercentFormatter");
    // Clearing the box also changes its current entry, so the rule runs with an empty name. It
    // rebuilds the nine formatters and selects "ScalarFormatter", but leaves the number and base
    // fields as MaxNLocator set them.
    if (to.isEmpty())
        b->barlocator->clear();
    else
        b->barlocator->setCurrentText(to);
    QTEST(int(b->barformatter->count()), "count");
    QTEST(b->barformatter->currentText(), "current");
    QTEST(b->barlocatorNum->isEnabled(), "num");
    QTEST(b->barlocatorBase->isEnabled(), "base");
    // After each row the current formatter is either the scalar one or the first log one, and
    // neither uses the format, unit or maximum field.
    QVERIFY(!b->barfmt->isEnabled() && !b->barunit->isEnabled() && !b->barvmax->isEnabled());
    // The count was checked against its row above, so here it merely picks which list the texts
    // must equal.
    if (b->barformatter->count() == 9)
        QCOMPARE(items(b->barformatter), b->formatter + b->logformatter);
    else
        QCOMPARE(items(b->barformatter), b->logformatter);
}

// Each row names the one field its formatter uses, or none, and the dictionary the read must build
// from it. The last row reads the base although its field is disabled, since disabling stops
// typing and not reading.
void PcmprefsTest::formatterRuleEnablesOneField_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("yfmtvalue");
    QTest::newRow("null") << "NullFormatter"
                          << ""
                          << "{}";
    QTest::newRow("str method") << "StrMethodFormatter"
                                << "barfmt"
                                << "{'fmt': '{x:.1f}'}";
    QTest::newRow("eng") << "EngFormatter"
                         << "barunit"
                         << "{'unit': 'A'}";
    QTest::newRow("percent") << "PercentFormatter"
                             << "barvmax"
                             << "{'xmax': 50}";
    QTest::newRow("category") << "StrCategoryFormatter"
                              << ""
                              << "{}";
    QTest::newRow("log, disabled base read") << "LogFormatterExponent"
                                             << ""
                                             << "{'base': 10}";
}

void PcmprefsTest::formatterRuleEnablesOneField()
{
    QFETCH(QString, kind);
    QFETCH(QString, enabled);
    Pcmstyler p(sample());
    p.writesetting();
    ColorbarBlock *b = p.block();
    // Brings back the nine-entry list for certain and turns the base field off, which the log row
    // relies on.
    b->barlocator->setCurrentText("AutoLocator");
    // All the fields are filled before the kind is chosen, disabled or not. Each read must then
    // pick its own value and leave the others out: "PercentFormatter" gives {'xmax': 50} with no
    // unit in it.
    b->barunit->setText("A");
    b->barvmax->setValue(50);
    b->barlocatorBase->setValue(10);
    b->barformatter->setCurrentText(kind);
    QCOMPARE(b->barfmt->isEnabled(), enabled == "barfmt");
    QCOMPARE(b->barunit->isEnabled(), enabled == "barunit");
    QCOMPARE(b->barvmax->isEnabled(), enabled == "barvmax");
    const ValueDict r = p.readsetting();
    QCOMPARE(QString::fromStdString(r.at("yfmt").text()), kind);
    QTEST(QString::fromStdString(r.at("yfmtvalue").repr()), "yfmtvalue");
}

void PcmprefsTest::keysAreTheBarKeysAndTheMapping()
{
    // The block owns the 26 keys the figures read and apply to a colour bar, and the four of
    // the colour mapping: a key added on one side only would be lost on the way.
    const std::vector<std::string> &bar = colorbarKeys();
    QCOMPARE(bar.size(), size_t(26));
    std::set<std::string> want(bar.begin(), bar.end());
    want.insert({"cmap", "norm", "clim", "alpha"});
    const std::vector<std::string> &own = ColorbarBlock::keys();
    // The size is checked beside the set because a key listed twice would disappear in the set and
    // go unnoticed: 26 bar keys and 4 mapping keys must give exactly 30 entries.
    QCOMPARE(own.size(), size_t(30));
    QCOMPARE(std::set<std::string>(own.begin(), own.end()), want);
}

void PcmprefsTest::loadsAndReadsBack()
{
    ValueDict parm = sample();
    Pcmstyler p(parm);
    p.writesetting();
    const ValueDict r = p.readsetting();
    // The panel's own key comes first and the block's keys follow in the block's order, 31 in all.
    // The comparison is by position, so a change in the order of either part is seen.
    std::vector<std::string> keys{"legend"};
    for (const std::string &k : ColorbarBlock::keys())
        keys.push_back(k);
    QCOMPARE(r.keys(), keys);
    // Starts from the stored settings and notes the three entries that may differ, so that any
    // other difference after the round trip counts as an error.
    ValueDict want = parm;
    want.set("clim", Value::tuple({0.5, 2.0}));
    want.set("ylctvalue", ValueDict{{"nbins", 7}}); // the extra keys are dropped
    want.set("yfmtvalue", ValueDict{{"fmt", "{x:.1f}"}});
    // Compared key by key in printed form, which tells 2 from 2.0 and a list from a tuple, and
    // names the key that went wrong.
    for (const std::string &k : keys)
        QVERIFY2(r.at(k).repr() == want.at(k).repr(),
                 qPrintable(QString::fromStdString(k + ": " + r.at(k).repr())));
    // Type-strict: the limits a tuple of floats, counts whole numbers.
    QVERIFY(r.at("clim").isTuple() && r.at("clim").items()[1].isFloat());
    QVERIFY(r.at("ylctvalue").dict().at("nbins").isInt());
    QVERIFY(r.at("cmap").dict().at("lut").isInt());
    // The norm is the loaded dictionary itself.
    QCOMPARE(&r.at("norm").dict(), &p.settingparm.at("norm").dict());
    // Stored settings, block and reading all share one dictionary here. Writing into the norm in
    // place would therefore change the stored settings as well; a new norm has to be a new
    // dictionary.
    QCOMPARE(&p.block()->normparm.dict(), &p.settingparm.at("norm").dict());
    QCOMPARE(p.block()->normlineEdit->text(), QString("LogNorm"));
    QVERIFY(p.block()->barfmt->isEnabled());
    // Reading changes nothing, and reading again gives the same.
    QCOMPARE(p.settingparm, parm);
    QCOMPARE(p.readsetting(), r);
    // An empty label is kept as an empty text.
    p.form()->pcmlabeledit->clear();
    QCOMPARE(p.readsetting().at("legend"), Value(""));
}

void PcmprefsTest::storedKindsLoad_data()
{
    QTest::addColumn<QString>("loc");
    QTest::addColumn<Value>("lctvalue");
    QTest::addColumn<QString>("fmt");
    QTest::addColumn<QString>("shownFmt");
    QTest::addColumn<QString>("enabled"); // of num, base, fmt, unit, vmax, locator, formatter
    QTest::addColumn<QString>("readLct");
    QTest::addColumn<QString>("readFmt");
    // The seven digits follow the order named at the column. In "1100011" the number and base
    // fields are on, the three formatter fields are off and both choosers are open.
    QTest::newRow("symlog 5, 10") << "SymmetricalLogLocator"
                                  << Value(ValueDict{{"numticks", 5}, {"base", 10}})
                                  << "LogFormatterMathtext"
                                  << "LogFormatterMathtext"
                                  << "1100011"
                                  << "{'numticks': 5, 'base': 10}"
                                  << "{'base': 10}";
    // The scalar formatter is not among the three a log locator allows, so the first of them is
    // shown instead. The base 2 is read twice, for the locator and for the formatter, because both
    // use the same field.
    QTest::newRow("log with scalar")
        << "LogLocator" << Value(ValueDict{{"numticks", 4}, {"base", 2}}) << "ScalarFormatter"
        << "LogFormatterSciNotation"
        << "1100011"
        << "{'numticks': 4, 'base': 2}"
        << "{'base': 2}";
    QTest::newRow("linear, str method")
        << "LinearLocator" << Value(ValueDict{{"numticks", 6}}) << "StrMethodFormatter"
        << "StrMethodFormatter"
        << "1010011"
        << "{'numticks': 6}"
        << "{'fmt': '{x:.1f}'}";
    QTest::newRow("eng") << "AutoLocator" << Value(ValueDict{}) << "EngFormatter"
                         << "EngFormatter"
                         << "0001011"
                         << "{}"
                         << "{'unit': 'pA'}";
    QTest::newRow("percent") << "AutoLocator" << Value(ValueDict{}) << "PercentFormatter"
                             << "PercentFormatter"
                             << "0000111"
                             << "{}"
                             << "{'xmax': 50}";
    // The base 10 is in neither stored dictionary. It is what the disabled base field holds, and a
    // log formatter reads it from there even under a locator that has no base.
    QTest::newRow("auto, log mathtext")
        << "AutoLocator" << Value(ValueDict{}) << "LogFormatterMathtext"
        << "LogFormatterMathtext"
        << "0000011"
        << "{}"
        << "{'base': 10}";
    // The last digit is 0 because a category formatter locks its chooser. The locator chooser
    // stays open, so the two locks do not depend on each other.
    QTest::newRow("category formatter")
        << "MaxNLocator" << Value(ValueDict{{"nbins", 3}}) << "StrCategoryFormatter"
        << "StrCategoryFormatter"
        << "1000010"
        << "{'nbins': 3}"
        << "{}";
    // Here the locator chooser is the locked one, and the formatter fields are off as the scalar
    // formatter uses none of them.
    QTest::newRow("category locator")
        << "StrCategoryLocator" << Value(ValueDict{}) << "ScalarFormatter"
        << "ScalarFormatter"
        << "0000001"
        << "{}"
        << "{}";
}

void PcmprefsTest::storedKindsLoad()
{
    QFETCH(QString, loc);
    QFETCH(Value, lctvalue);
    QFETCH(QString, fmt);
    QFETCH(QString, enabled);
    ValueDict parm = sample();
    parm.set("ylocator", loc.toStdString());
    parm.set("ylctvalue", lctvalue);
    parm.set("yfmt", fmt.toStdString());
    // Holds an entry for each of the three formatter fields, so one dictionary serves all rows,
    // and the read has to drop the entries that the shown kind does not use.
    parm.set("yfmtvalue", ValueDict{{"fmt", "{x:.1f}"}, {"unit", "pA"}, {"xmax", 50}});
    Pcmstyler p(parm);
    p.writesetting();
    ColorbarBlock *b = p.block();
    QTEST(b->barformatter->currentText(), "shownFmt");
    // One digit for each widget keeps the whole enabled state in a single comparison, and a
    // failure prints the expected and actual patterns side by side.
    QString got;
    for (QWidget *w :
         std::initializer_list<QWidget *>{b->barlocatorNum, b->barlocatorBase, b->barfmt,
                                          b->barunit, b->barvmax, b->barlocator, b->barformatter})
        got += w->isEnabled() ? '1' : '0';
    QCOMPARE(got, enabled);
    const ValueDict r = p.readsetting();
    QTEST(QString::fromStdString(r.at("ylctvalue").repr()), "readLct");
    QTEST(QString::fromStdString(r.at("yfmtvalue").repr()), "readFmt");
    // A category locator is not in the list: the chooser shows it, locked, and keeps it.
    QCOMPARE(r.at("ylocator"), Value(loc.toStdString()));
}

// Values out of range and names out of the lists do not stop this load. Numbers go to the nearest
// limit, such as 150 to 100.0 or 0.8 to 0.5, and 20.4 is rounded to 20.0.
void PcmprefsTest::clampsAndRounding()
{
    ValueDict parm = sample();
    parm.set("length_yt", 150);
    parm.set("width_yt", 12);
    parm.set("alpha", 2);
    // Both entries are wrong in one dictionary: the unknown name falls back to the first map of
    // the list and 2000 is cut to 1000, each without regard to the other.
    parm.set("cmap", ValueDict{{"name", "no such map"}, {"lut", 2000}});
    parm.set("pad", 0.8);
    parm.set("aspect", 20.4);
    parm.set("location", "nowhere");
    parm.set("blloc", "nowhere");
    Pcmstyler p(parm);
    p.writesetting();
    const ValueDict r = p.readsetting();
    QCOMPARE(r.at("length_yt"), Value(100.0));
    QCOMPARE(r.at("width_yt"), Value(10.0));
    QCOMPARE(r.at("alpha"), Value(1.0));
    QCOMPARE(r.at("cmap").repr(), "{'name': '" +
                                      ColorbarBlock::colormapNames().first().toStdString() +
                                      "', 'lut': 1000}");
    QCOMPARE(r.at("pad"), Value(0.5));
    QCOMPARE(r.at("aspect"), Value(20.0));
    // The sample uses "left" and "bottom" in these places, so "right" and "top" must come from the
    // fallback and cannot be left over from it.
    QCOMPARE(r.at("location"), Value("right"));
    QCOMPARE(r.at("blloc"), Value("top"));
}

void PcmprefsTest::categoryKindsLockOnlyTheirLoad()
{
    // A bar loaded with a category locator and formatter, then the same panel reloaded with
    // an ordinary one (as "Figure Options" does after "apply to all"): the choosers open
    // again.
    ValueDict parm = sample();
    parm.set("ylocator", "StrCategoryLocator");
    parm.set("yfmt", "StrCategoryFormatter");
    Pcmstyler p(parm);
    p.writesetting();
    QVERIFY(!p.block()->barlocator->isEnabled());
    QVERIFY(!p.block()->barformatter->isEnabled());
    // Reloads the same object on purpose. A new panel would start with open choosers and could not
    // show that a load lifts the lock set by the one before.
    p.settingparm = sample();
    p.writesetting();
    QVERIFY(p.block()->barlocator->isEnabled());
    QVERIFY(p.block()->barformatter->isEnabled());
    QCOMPARE(p.block()->barlocator->currentText(), QString("MaxNLocator"));
    // The number field is back too, as MaxNLocator needs it, which shows that the locator rule
    // applies after the unlock.
    QVERIFY(p.block()->barlocatorNum->isEnabled());
}

void PcmprefsTest::exactLimitsSurviveAnUntouchedRead()
{
    ValueDict parm = sample();
    // The first limit would become zero and the second would lose digits in a field with few fixed
    // decimals. Both have to come back digit for digit when nobody has touched them.
    parm.set("clim", Value::list({1.234e-12, 0.123456789}));
    Pcmstyler p(parm);
    p.writesetting();
    QCOMPARE(p.readsetting().at("clim").repr(), "(1.234e-12, 0.123456789)");
    QCOMPARE(p.block()->clim_min->text(), QString("1.234e-12"));
    // Edited limits are taken as typed.
    p.block()->clim_max->setValue(3.5);
    QCOMPARE(p.readsetting().at("clim").repr(), "(1.234e-12, 3.5)");
}

// Every colour-mapped panel exposes its form: the limit boxes there are the exact ones the
// block put in, not the deleted boxes they replaced.
void PcmprefsTest::formsReachTheExactLimits()
{
    // Shared by the four panels. The form, the block and a search by name must all lead to the
    // same box.
    auto check = [](const char *kind, QWidget *panel, QDoubleSpinBox *formMin,
                    QDoubleSpinBox *formMax, ColorbarBlock *block) {
        QVERIFY2(formMin == block->clim_min && formMax == block->clim_max, kind);
        // The result must be a list of exactly one. A replaced box still hanging under the panel
        // would appear as a second match with the same name.
        QCOMPARE(panel->findChildren<QDoubleSpinBox *>("clim_min"), {formMin});
        QCOMPARE(panel->findChildren<QDoubleSpinBox *>("clim_max"), {formMax});
    };
    Pcmstyler pcm(sample());
    check("mesh", &pcm, pcm.form()->clim_min, pcm.form()->clim_max, pcm.block());
    // An empty dictionary is enough here because the boxes are exchanged during construction,
    // before any key is read.
    SCEditer2 kde{ValueDict{}};
    check("density scatter", &kde, kde.form()->clim_min, kde.form()->clim_max, kde.block());
    ContourEditer contour{ValueDict{}};
    check("contour", &contour, contour.form()->clim_min, contour.form()->clim_max, contour.block());
    Hist2dstyler hist{ValueDict{}};
    check("2-D histogram", &hist, hist.form()->clim_min, hist.form()->clim_max, hist.block());
}

void PcmprefsTest::missingKeyStopsTheLoadNamingIt()
{
    // The keys are spread over the whole load, from "legend" to "pad_yl", so a look-up that skips
    // one without complaint is likely to be caught.
    for (const char *key : {"legend", "cmap", "norm", "clim", "alpha", "ylocator", "pad_yl"}) {
        ValueDict parm = sample();
        parm.erase(key);
        Pcmstyler p(parm);
        try {
            p.writesetting();
            QFAIL(key);
        } catch (const std::invalid_argument &e) {
            QVERIFY2(QString(e.what()).contains(key), e.what());
        }
        // The map, the norm and the limits come before "alpha" in the load, so they show the
        // values "magma", "LogNorm" and 0.5 even though the load was broken off. A caller that
        // catches the exception is left with a mixed panel.
        if (std::string(key) == "alpha") {
            // What was loaded before the key stays shown.
            QCOMPARE(p.block()->comboBox_cmap->currentText(), QString("magma"));
            QCOMPARE(p.block()->normlineEdit->text(), QString("LogNorm"));
            QCOMPARE(p.block()->clim_min->value(), 0.5);
        }
    }
    ValueDict parm = sample();
    // The key is there but its dictionary is empty. MaxNLocator needs "nbins", so an entry absent
    // one level down stops the load too.
    parm.set("ylctvalue", ValueDict{});
    Pcmstyler p(parm);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, p.writesetting());
    // An emptied locator chooser reads no dictionary, naming the one left unbuilt.
    Pcmstyler q(sample());
    q.writesetting();
    // With no current locator there is no kind to build the dictionary for, so the read throws
    // instead of returning settings with a hole in them.
    q.block()->barlocator->clear();
    try {
        q.readsetting();
        QFAIL("read an empty locator");
    } catch (const std::invalid_argument &e) {
        QVERIFY2(QString(e.what()).contains("ylctvalue"), e.what());
    }
}

void PcmprefsTest::normDialogCancelAndOk()
{
    ValueDict parm = sample();
    Pcmstyler p(parm);
    p.writesetting();
    // Remembers the address of the stored norm. Finding the same address after Cancel shows that
    // the norm was not exchanged, which equal contents alone would not prove.
    const ValueDict *loaded = &p.settingparm.at("norm").dict();
    // The kind is changed before the dialog is rejected, so the test would notice a dialog that
    // wrote its edits straight into the norm.
    answerNextDialog(false, [](QDialog *d) {
        d->findChild<QComboBox *>("comboBox_normype")->setCurrentText("PowerNorm");
    });
    p.block()->getnormparm();
    QCOMPARE(&p.block()->normparm.dict(), loaded);
    QCOMPARE(p.block()->normlineEdit->text(), QString("LogNorm"));
    QCOMPARE(p.settingparm.at("norm"), parm.at("norm"));
    answerNextDialog(true, [](QDialog *d) {
        d->findChild<QComboBox *>("comboBox_normype")->setCurrentText("Normalize");
    });
    p.block()->getnormparm();
    QCOMPARE(p.block()->normlineEdit->text(), QString("Normalize"));
    const ValueDict r = p.readsetting();
    QCOMPARE(r.at("norm").dict().at("normtype"), Value("Normalize"));
    // Until OK the block and the stored settings share one dictionary. Accepting must give the
    // block a new one, otherwise the stored norm would turn into "Normalize" along with it.
    QCOMPARE(p.settingparm.at("norm"), parm.at("norm")); // the stored one is untouched
}

void PcmprefsTest::unloadedNormButtonRefuses()
{
    Pcmstyler p(sample());
    // No answer is queued for a dialog, so the refusal has to come before one opens; an open
    // dialog would block the test here.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, p.block()->getnormparm());
    QVERIFY(p.block()->normparm.dict().empty());
}

void PcmprefsTest::registryMakesThePanel()
{
    // Four kinds of artist lead to the same panel class, so a change to that class reaches all of
    // them.
    for (const char *kind : {"quadmesh", "colormesh", "heatmesh", "surface3d"}) {
        // The panel is made without a parent, which leaves this pointer as its one owner and ends
        // it at the close of each round.
        std::unique_ptr<SettingPanel> panel(panelKind(kind).make(sample(), nullptr));
        QVERIFY2(qobject_cast<Pcmstyler *>(panel.get()), kind);
        panel->writesetting();
        QCOMPARE(panel->readsetting().at("legend"), Value("trace A"));
    }
}

void PcmprefsTest::panelsAnswerForTheirBlock()
{
    {
        Pcmstyler p(ValueDict{});
        checkBlockMembers(p, nullptr, {});
    }
    // The checks sit in a helper, and a failure there returns from the helper alone. Without this
    // test the next panel would be examined after a failure and blur the report.
    if (QTest::currentTestFailed())
        return;
    {
        Hist2dstyler p(ValueDict{});
        checkBlockMembers(p, nullptr, {});
    }
    if (QTest::currentTestFailed())
        return;
    {
        // This panel has a list of its own beside those of the block, so it is passed in to show
        // that the refill covers it as well, again without doubling.
        ContourEditer p(ValueDict{});
        checkBlockMembers(p, p.form()->clinestyle, ContourEditer::linestyle().second);
    }
    if (QTest::currentTestFailed())
        return;
    // Runs the same checks on the base panel and then on the one derived from it, both held
    // through a pointer to the base.
    for (const bool pair : {false, true}) {
        std::unique_ptr<SCEditer2> p = pair ? std::make_unique<SCEditer>(ValueDict{})
                                            : std::make_unique<SCEditer2>(ValueDict{});
        QCOMPARE(SCEditer2::markerstyle().captions.size(), 38);
        checkBlockMembers(*p, p->form()->mkstyle, SCEditer2::markerstyle().captions);
        if (QTest::currentTestFailed())
            return;
    }
    // Through the panel, the norm dialog's OK lands in the panel's norm.
    ValueDict parm = sample();
    Pcmstyler p(parm);
    p.writesetting();
    answerNextDialog(true, [](QDialog *d) {
        d->findChild<QComboBox *>("comboBox_normype")->setCurrentText("Normalize");
    });
    // Called on the panel this time and not on its block. The new kind must show in the norm that
    // the panel hands out.
    p.getnormparm();
    QCOMPARE(p.normparm().dict().at("normtype"), Value("Normalize"));
}

void PcmprefsTest::heatmapRoundTripsThroughThePanel()
{
    plot::Figure fig;
    plot::Axes *ax = fig.add_subplot();
    OrvHeatmap w("qm1", block(), ax);
    w.create();
    ValueDict own = w.plotparm().dict();
    // Neither key is among those the panel knows, so they are the probes for what happens to
    // settings that the panel does not return.
    own.set("annot", true);
    own.set("fmt", ".1e");
    w.setPlotparm(Value(own));
    // Taken after the annotation settings are in place, so the later comparison covers the drawn
    // texts as well as the colours.
    const QImage before = plot::renderFigure(fig, 72);
    // A heat map's settings open in the panel (they lacked "legend" and "lut").
    Pcmstyler first(w.plotparm().dict());
    first.writesetting();
    const ValueDict r1 = first.readsetting();
    QVERIFY(!r1.contains("annot"));
    // The panel's reading has no "annot", yet the setting must survive. The setter therefore has
    // to merge the keys it is given and not replace the whole dictionary.
    w.parmsetter(Value(r1));
    // What the panel does not carry stays.
    QCOMPARE(w.plotparm().dict().at("annot"), Value(true));
    QCOMPARE(w.plotparm().dict().at("fmt"), Value(".1e"));
    // Small limits (currents in amperes) come back as they went.
    QCOMPARE(w.plotparm().dict().at("clim").repr(), "(1e-12, 6e-12)");
    Pcmstyler second(w.plotparm().dict());
    second.writesetting();
    const ValueDict r2 = second.readsetting();
    QCOMPARE(r2.keys(), r1.keys());
    // A second trip must change nothing more: whatever the panel normalises is settled after the
    // first one, so repeated opening and applying does not drift.
    for (const std::string &k : r1.keys())
        QVERIFY2(r1.at(k).repr() == r2.at(k).repr(), k.c_str());
    // The pictures are compared whole, so an untouched trip through the panel must not alter a
    // single pixel.
    QCOMPARE(plot::renderFigure(fig, 72), before);
    // An edit reaches the drawing.
    ValueDict edited = r2;
    // One key is changed on top of the last reading, so the difference in the next picture can
    // come from the colour map alone.
    edited.set("cmap", ValueDict{{"name", "gray"}, {"lut", 256}});
    w.parmsetter(Value(edited));
    QCOMPARE(w.artist()->cmap, std::string("gray"));
    QVERIFY(plot::renderFigure(fig, 72) != before);
}

void PcmprefsTest::screenshot()
{
    // This slot checks no values; it writes a picture for a person to look at. Without the
    // variable it reports itself as skipped, so ordinary runs leave no file behind.
    const QString dir = qEnvironmentVariable("ORVANE_SHOT_DIR");
    if (dir.isEmpty())
        QSKIP("set ORVANE_SHOT_DIR to write the panel's picture");
    Pcmstyler p(sample());
    p.writesetting();
    p.show();
    // The picture is taken once the window system has exposed the window, when the layout has its
    // final size.
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    p.grab().save(QDir(dir).filePath("pcmstyler.png"));
}

ORVANE_QTEST_MAIN(PcmprefsTest)
#include "pcmprefs_test.moc"
