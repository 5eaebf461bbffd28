// The bar settings panel: bars and value labels loaded and read back, codes and texts the
// lists lack, the optional width, clamps, and the value-label format tried on four numbers.
#include "apps/visualization/figureeditwidget/artistsetter/barprefs.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"

#include "ui_barpatchstyler.h"

#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

// Checks the panel for a single set of bars and their value labels, from loading and reading back
// to typed input and the choice lists. Most tests change one entry of sample, call writesetting
// and look at what readsetting builds from the widgets, while a panel built from an empty
// dictionary shows the starting values of the form. The format tests also send key presses,
// because a typed format is accepted or put back when editing ends. The metatype declaration lets
// the settings be taken out of a recorded signal.
Q_DECLARE_METATYPE(orvane::ValueDict)

using namespace orvane;
using namespace orvane::visualization;

namespace {

QStringList items(const QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

ValueDict font()
{
    return ValueDict{
        {"family", "DejaVu Sans"}, {"style", "normal"}, {"weight", "bold"}, {"size", 9}};
}

// The input is deliberately not in the shape the panel returns: egcolor stands before fccolor, the
// padding is an integer, and zorder is a key that readsetting does not give back.
ValueDict sample()
{
    return ValueDict{{"barparm", ValueDict{{"label", "events"},
                                           {"linewidth", 1.5},
                                           {"linestyle", "--"},
                                           {"egcolor", "#000000ff"},
                                           {"fccolor", "C1"},
                                           {"hatch", "x*"},
                                           {"fill", true},
                                           {"width", 0.6},
                                           {"zorder", 2}}},
                     {"barlabelparm", ValueDict{{"exist", false},
                                                {"label_type", "center"},
                                                {"padding", 3},
                                                {"fontdict", font()},
                                                {"color", "#333333ff"},
                                                {"fmt", "%.2f"}}}};
}

// Comparing printed forms makes 3 and 3.0 differ, which the expected padding in loadsAndReadsBack
// depends on.
std::string strict(const ValueDict &d)
{
    return Value(d).repr();
}

} // namespace

class BarprefsTest : public QObject {
    Q_OBJECT
private slots:
    void loadsAndReadsBack();
    void freshPanelReadsTheFormsValues();
    void unlistedChoicesKeepTheSelection();
    void valuesClampToTheFields();
    void missingGroupIsNamed();
    void formatTrials_data();
    void formatTrials();
    void applyToAllEmitsOnce();
    void choiceTablesFillTheLists();
};

void BarprefsTest::loadsAndReadsBack()
{
    const ValueDict given = sample();
    Barpatchstyler p(given);
    QCOMPARE(p.objectName(), QString("barpatchstylerForm"));
    p.writesetting();
    QCOMPARE(p.form()->barls->currentText(), QString("dashed"));
    // The expected result is spelled out because it is not the input: zorder is gone, fccolor
    // comes before egcolor, color before fontdict, and the padding 3 has become 3.0. The font size
    // stays the integer 9, and the colour "C1" keeps its spelling.
    QCOMPARE(strict(p.readsetting()),
             strict(ValueDict{{"barparm", ValueDict{{"label", "events"},
                                                    {"linewidth", 1.5},
                                                    {"linestyle", "--"},
                                                    {"fccolor", "C1"},
                                                    {"egcolor", "#000000ff"},
                                                    {"hatch", "x*"},
                                                    {"fill", true},
                                                    {"width", 0.6}}},
                              {"barlabelparm", ValueDict{{"exist", false},
                                                         {"label_type", "center"},
                                                         {"padding", 3.0},
                                                         {"color", "#333333ff"},
                                                         {"fontdict", font()},
                                                         {"fmt", "%.2f"}}}}));
    QCOMPARE(strict(p.settingparm), strict(given));
    // A hatch given as none or empty is the first entry.
    for (const Value &none : {Value(), Value("")}) {
        // Both spellings of no hatch end up the same: a null value and an empty text select entry
        // 0, and reading gives the empty text for either, so the null is not preserved.
        p.settingparm.at("barparm").dict().set("hatch", none);
        p.writesetting();
        QCOMPARE(p.form()->barhatch->currentIndex(), 0);
        QCOMPARE(p.readsetting().at("barparm").dict().at("hatch"), Value(""));
    }
}

void BarprefsTest::freshPanelReadsTheFormsValues()
{
    // An empty dictionary is enough to build the panel and read it, since readsetting takes its
    // values from the widgets. Calling writesetting with it would be another matter, because a
    // missing group raises an exception.
    Barpatchstyler p(ValueDict{});
    const ValueDict back = p.readsetting();
    const ValueDict &bar = back.at("barparm").dict();
    QCOMPARE(bar.at("linestyle"), Value("-"));
    QCOMPARE(bar.at("hatch"), Value(""));
    QCOMPARE(bar.at("width"), Value(0.8));
    QCOMPARE(back.at("barlabelparm").dict().at("label_type"), Value("edge"));
    QCOMPARE(back.at("barlabelparm").dict().at("fmt"), Value("%g"));
    // Without a width the field keeps what it showed.
    ValueDict d = sample();
    // The width may be absent without an error. The result of 0.8 is the starting value of the
    // form, while sample() holds 0.6, so the two cannot be confused.
    d.at("barparm").dict().erase("width");
    p.settingparm = d;
    p.writesetting();
    QCOMPARE(p.readsetting().at("barparm").dict().at("width"), Value(0.8));
}

void BarprefsTest::unlistedChoicesKeepTheSelection()
{
    ValueDict d = sample();
    // An unknown code raises nothing in this panel; the list stays where it was. On a panel that
    // has not been loaded before, that is the first entry, hence "-", "" and "edge".
    d.at("barparm").dict().set("linestyle", "solid");
    d.at("barparm").dict().set("hatch", "//");
    d.at("barlabelparm").dict().set("label_type", "inside");
    Barpatchstyler p(d);
    p.writesetting();
    const ValueDict back = p.readsetting();
    QCOMPARE(back.at("barparm").dict().at("linestyle"), Value("-"));
    QCOMPARE(back.at("barparm").dict().at("hatch"), Value(""));
    QCOMPARE(back.at("barlabelparm").dict().at("label_type"), Value("edge"));
}

void BarprefsTest::valuesClampToTheFields()
{
    ValueDict d = sample();
    // Values beyond a field's range are cut to its limit without an error: 1.5 becomes 1.0, 120
    // becomes 99.99 and 80 becomes 50.0. Reading back therefore does not always return what was
    // loaded.
    d.at("barparm").dict().set("width", 1.5);
    d.at("barparm").dict().set("linewidth", 120);
    d.at("barlabelparm").dict().set("padding", 80);
    Barpatchstyler p(d);
    p.writesetting();
    const ValueDict back = p.readsetting();
    QCOMPARE(back.at("barparm").dict().at("width"), Value(1.0));
    QCOMPARE(back.at("barparm").dict().at("linewidth"), Value(99.99));
    QCOMPARE(back.at("barlabelparm").dict().at("padding"), Value(50.0));
}

void BarprefsTest::missingGroupIsNamed()
{
    ValueDict d = sample();
    // The bar group is loaded before the label group, so the missing key stops the load halfway
    // and the label text of the bars is already in its field.
    d.erase("barlabelparm");
    Barpatchstyler p(d);
    try {
        p.writesetting();
        QFAIL("loaded");
    } catch (const std::invalid_argument &e) {
        QVERIFY2(QString(e.what()).contains("\"barlabelparm\""), e.what());
    }
    QCOMPARE(p.form()->barlabel->text(), QString("events")); // the bars were loaded
}

void BarprefsTest::formatTrials_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("kept");
    // An accepted format takes exactly one value, and text around it is allowed, as in "%5.1e nA".
    for (const char *f : {"%g", "%.2f", "%d", "%5.1e nA", "%s", "%+i"})
        QTest::newRow(f) << QString(f) << true;
    // Among the rejected ones, "%%" and "plain" take no value, "%d %d" and "%*d" need two, "%(a)s"
    // wants a named one, and a lone "%" is incomplete. The empty format gets the row name "empty"
    // so that it can be recognised in the test output.
    for (const char *f : {"{:.2f}", "%x", "%%", "", "plain", "%d %d", "%*d", "%(a)s", "%", "%y"})
        QTest::newRow(*f ? f : "empty") << QString(f) << false;
}

void BarprefsTest::formatTrials()
{
    QFETCH(QString, typed);
    QFETCH(bool, kept);
    // The rule is checked directly first and then through the line edit, so a failure tells
    // whether the rule or its connection to the field is at fault.
    QCOMPARE(Barpatchstyler::formatsNumbers(typed), kept);
    Barpatchstyler p(sample());
    p.writesetting();
    QLineEdit *fmt = p.form()->fmt;
    fmt->setFocus();
    fmt->selectAll();
    // Typing an empty text would send no key at all and leave the selected format standing.
    // Backspace deletes the selection and so really empties the field.
    if (typed.isEmpty())
        QTest::keyClick(fmt, Qt::Key_Backspace);
    else
        QTest::keyClicks(fmt, typed);
    // Return ends the edit, and a rejected text is then replaced by the last good format. For
    // example, typing "%d %d" brings back "%.2f" from sample().
    QTest::keyClick(fmt, Qt::Key_Return);
    QCOMPARE(fmt->text(), kept ? typed : QString("%.2f"));
}

void BarprefsTest::applyToAllEmitsOnce()
{
    Barpatchstyler p(sample());
    p.writesetting();
    // Renaming the panel after loading shows that the signal carries its object name at the time
    // of the click, not the name set at construction.
    p.setObjectName("bar0");
    QSignalSpy spy(&p, &SettingPanel::applyall);
    p.form()->pbt_applytoall->click();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy[0][0].toString(), QString("bar0"));
    QCOMPARE(strict(spy[0][1].value<ValueDict>()), strict(p.readsetting()));
}

// The panel's tables fill its lists position for position. The hatch list starts with no
// pattern; single backslashes stay single.
void BarprefsTest::choiceTablesFillTheLists()
{
    Barpatchstyler p(ValueDict{});
    QCOMPARE(items(p.form()->barls), Barpatchstyler::linestyle().captions);
    const QStringList hatches = Barpatchstyler::hatchstyle();
    QCOMPARE(items(p.form()->barhatch), hatches);
    QCOMPARE(hatches.size(), 21);
    QVERIFY(hatches[0].isEmpty());
    QCOMPARE(hatches[2], QString("\\"));
    // In C++ source the two backslashes stand for one character, so this entry is a dash followed
    // by a single backslash.
    QCOMPARE(hatches[14], QString("-\\"));
    QCOMPARE(Barpatchstyler::drawstyle(),
             (QStringList{"default", "steps-mid", "steps-pre", "steps-post", "steps"}));
    const auto markers = Barpatchstyler::markerstyle();
    QCOMPARE(markers.codes.size(), size_t(38));
    // Captions and codes belong together by position, so inserting into one list alone would shift
    // the pairs. Entry 7 has the text "1" as its code and entry 26 the integer 1: they look alike
    // but are different markers, so the type of a code must be kept.
    QCOMPARE(markers.captions[7], QString("tri_down"));
    QCOMPARE(markers.codes[7], Value("1"));
    QCOMPARE(markers.codes[26], Value(1));
    QCOMPARE(Barpatchstyler::fillstyle().size(), 6);
}

QTEST_MAIN(BarprefsTest)
#include "barprefs_test.moc"
