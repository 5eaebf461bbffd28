// The contour-set panel: the mode from "clineparm", the label keys, the line styles, the
// label format tried by the %-interpreter (taken back when refused), and its round trip.
#include "apps/visualization/figureeditwidget/artistsetter/colorbarblock.h"
#include "apps/visualization/figureeditwidget/artistsetter/contourprefs.h"
#include "apps/visualization/figureeditwidget/figpropssetter/artisteditlookup.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"

#include "ui_qcsstyler.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QTest>

// Loads a ContourEditer from one base dictionary, usually changed by a key or two, and checks the
// widgets and the dictionary read back. writesetting first decides between line and filled
// contours and records it in isfill, then fills the widgets and shows those of that mode.
// readsetting depends on that decision and throws if no load has come before. The panel can be
// loaded again after its settingparm is replaced. The metatype declaration lets a Value be a
// column of the mode table.
Q_DECLARE_METATYPE(orvane::Value)

using namespace orvane;
using namespace orvane::visualization;

namespace {

ValueDict contour()
{
    // Describes line contours, because "clineparm" is present; tests erase that key to get filled
    // ones. The "extra" entry and the label "color" are there to be dropped on reading in line
    // mode.
    ValueDict d{{"legend", "level sets"},
                {"cmap", ValueDict{{"name", "RdBu"}, {"lut", 256}}},
                {"clim", Value::tuple({-2.0, 2.0})},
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
                {"ylabel", ""},
                {"blloc", "center"},
                {"fontname_yl", "DejaVu Sans"},
                {"fontstyle_yl", "normal"},
                {"fontweight_yl", "normal"},
                {"fontsize_yl", 10.0},
                {"fontcolor_yl", "#000000ff"},
                {"pad_yl", 4.0},
                {"norm", ValueDict{{"normtype", "Normalize"},
                                   {"value", ValueDict{{"vmin", -2.0}, {"vmax", 2.0}}}}},
                {"clineparm", ValueDict{{"linewidth", 1.5}, {"linestyle", ":"}, {"extra", 1}}},
                {"clabelparm", ValueDict{{"font", ValueDict{{"family", "DejaVu Sans"},
                                                            {"style", "normal"},
                                                            {"weight", "normal"},
                                                            {"size", 8}}},
                                         {"fmt", "%.2f"},
                                         {"color", "red"}}}};
    return d;
}

} // namespace

// Each slot builds its own panel, so no state passes from one test to the next.
class ContourprefsTest : public QObject {
    Q_OBJECT
private slots:
    void construction();
    void modeFollowsClineparm_data();
    void modeFollowsClineparm();
    void linesAndLabelsRoundTrip();
    void labelsOffGiveGAndNoKey();
    void levelLocatorSurvivesAnUntouchedApply();
    void formatTrials_data();
    void formatTrials();
    void registryAndScreenshots();
};

void ContourprefsTest::construction()
{
    ContourEditer p(contour());
    QCOMPARE(p.objectName(), QString("qcsedit"));
    QCOMPARE(p.form()->clinestyle->count(), 5);
    QCOMPARE(p.form()->clinestyle->itemText(3), QString("Dotted"));
    // The codes run parallel to the chooser's entries: index 3 is ":" in the list and "Dotted" on
    // screen. Changing the order of one without the other would save the wrong style.
    QCOMPARE(ContourEditer::linestyle().first[3], Value(":"));
    // The line width stops at 10, so 12 is cut back rather than refused.
    p.form()->clinewidth->setValue(12);
    QCOMPARE(p.form()->clinewidth->value(), 10.0);
    // The font and colour controls belong to the panel, not to the generated form, so their places
    // in rows 18 and 19 are pinned here.
    QCOMPARE(p.form()->formLayout->itemAt(18, QFormLayout::FieldRole)->widget(), p.clabelfont);
    QCOMPARE(p.form()->formLayout->itemAt(19, QFormLayout::FieldRole)->widget(), p.clcolor);
    QCOMPARE(p.clcolor->maximumHeight(), 25);
    QVERIFY(p.clabelfont->maximumHeight() > 25);
    // Before the first load the mode is unset, which is a third state besides line and filled;
    // reading then is a logic_error rather than a guess.
    QVERIFY(!p.isfill);
    QVERIFY_THROWS_EXCEPTION(std::logic_error, p.readsetting());
}

void ContourprefsTest::modeFollowsClineparm_data()
{
    QTest::addColumn<Value>("clineparm"); // an int: the key is absent
    QTest::addColumn<bool>("fill");
    QTest::addColumn<bool>("fails");
    QTest::newRow("absent") << Value(0) << true << false;
    // A null value counts the same as a missing key: filled contours.
    QTest::newRow("null") << Value() << true << false;
    // An empty dictionary still selects line mode, and the load then fails because the line's own
    // keys are missing.
    QTest::newRow("empty") << Value(ValueDict{}) << false << true;
    QTest::newRow("lines") << Value(ValueDict{{"linewidth", 1.5}, {"linestyle", "None"}}) << false
                           << false;
    // Both keys are present here, so it is the code "~", absent from the style list, that stops
    // the load.
    QTest::newRow("unknown style")
        << Value(ValueDict{{"linewidth", 1.5}, {"linestyle", "~"}}) << false << true;
}

void ContourprefsTest::modeFollowsClineparm()
{
    QFETCH(Value, clineparm);
    QFETCH(bool, fill);
    QFETCH(bool, fails);
    ValueDict parm = contour();
    if (clineparm.isInt())
        parm.erase("clineparm");
    else
        parm.set("clineparm", clineparm);
    ContourEditer p(parm);
    p.show();
    if (fails) {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, p.writesetting());
        // The mode is set even though the load failed, so it is decided before the line keys are
        // read.
        QCOMPARE(*p.isfill, fill);
        return;
    }
    p.writesetting();
    QCOMPARE(*p.isfill, fill);
    // isHidden asks about the widget's own hidden state. The label colour and its caption show for
    // filled sets, the line controls below for line sets.
    QCOMPARE(p.clcolor->isHidden(), !fill);
    QCOMPARE(p.form()->label_19->isHidden(), !fill);
    for (QWidget *w : std::initializer_list<QWidget *>{p.form()->label_18, p.form()->label_12,
                                                       p.form()->label_16, p.form()->clinestyle,
                                                       p.form()->clinewidth})
        QCOMPARE(w->isHidden(), fill);
    const ValueDict r = p.readsetting();
    QCOMPARE(r.contains("clineparm"), !fill);
    // The label colour is read for filled sets only.
    QCOMPARE(r.at("clabelparm").dict().contains("color"), fill);
    // The colour comes back as the name "red", not turned into a hex code, as long as nobody edits
    // it.
    if (fill)
        QCOMPARE(r.at("clabelparm").dict().at("color"), Value("red"));
    else
        QCOMPARE(r.at("clineparm").dict().at("linestyle"), Value("None"));
}

void ContourprefsTest::linesAndLabelsRoundTrip()
{
    const ValueDict parm = contour();
    ContourEditer p(parm);
    p.writesetting();
    QCOMPARE(p.form()->clinestyle->currentText(), QString("Dotted"));
    QVERIFY(p.form()->checkBox_clabelexist->isChecked());
    const ValueDict r = p.readsetting();
    QCOMPARE(r.keys().front(), std::string("legend"));
    // One for "legend", the colour bar block's own keys, and two for "clineparm" and "clabelparm".
    QCOMPARE(r.size(), size_t(1 + ColorbarBlock::keys().size() + 2));
    QCOMPARE(r.at("clineparm").repr(), "{'linewidth': 1.5, 'linestyle': ':'}");
    // The font size stays the integer 8, and "color" is gone because this is a line set.
    QCOMPARE(r.at("clabelparm").repr(),
             "{'font': {'family': 'DejaVu Sans', 'style': 'normal', 'weight': 'normal', "
             "'size': 8}, 'fmt': '%.2f'}");
    // A second panel on the read-back reads the same, type for type.
    ContourEditer q(r);
    q.writesetting();
    QCOMPARE(q.readsetting(), r);
    for (const std::string &k : r.keys())
        QCOMPARE(q.readsetting().at(k).repr(), r.at(k).repr());
    // The unread entries are still in the stored settings: reading builds a new dictionary and
    // leaves this one alone.
    QCOMPARE(p.settingparm, parm);
}

// A filled contour's bar ticks its levels with a locator the list does not offer: an untouched
// apply keeps it and its parameters, and the next bar loaded no longer sees it offered.
void ContourprefsTest::levelLocatorSurvivesAnUntouchedApply()
{
    ValueDict parm = contour();
    parm.set("ylocator", "FixedLocator");
    parm.set("ylctvalue", ValueDict{{"nbins", 4}});
    ContourEditer p(parm);
    QComboBox *locators = p.form()->barlocator;
    // Counted before the load, because loading an unlisted locator adds an entry to the chooser
    // for as long as it is in use.
    const int offered = locators->count();
    p.writesetting();
    QCOMPARE(locators->currentText(), QString("FixedLocator"));
    QVERIFY(!p.form()->barlocatorNum->isEnabled());
    const ValueDict r = p.readsetting();
    QCOMPARE(r.at("ylocator").repr(), "'FixedLocator'");
    // The parameters come back unchanged although the number field is disabled, so they are
    // carried over from the settings and not read from that field.
    QCOMPARE(r.at("ylctvalue").repr(), "{'nbins': 4}");

    // Replacing settingparm changes nothing on screen by itself; the next writesetting takes it
    // up.
    p.settingparm = contour();
    p.writesetting();
    // The borrowed entry has to go again, or the chooser would grow and offer a locator that does
    // not belong to the new settings.
    QCOMPARE(locators->count(), offered);
    QCOMPARE(locators->findText("FixedLocator"), -1);
    QCOMPARE(p.readsetting().at("ylocator").repr(), "'AutoLocator'");

    // Such a locator takes no parameters from the dictionary: without "ylctvalue" it loads,
    // and reads back with none.
    parm.erase("ylctvalue");
    p.settingparm = parm;
    p.writesetting();
    QCOMPARE(locators->currentText(), QString("FixedLocator"));
    QCOMPARE(p.readsetting().at("ylctvalue").repr(), "{}");
}

void ContourprefsTest::labelsOffGiveGAndNoKey()
{
    ValueDict parm = contour();
    parm.erase("clabelparm");
    ContourEditer p(parm);
    p.writesetting();
    QCOMPARE(p.form()->clabel_fmt->text(), QString("%g"));
    QVERIFY(!p.form()->checkBox_clabelexist->isChecked());
    // Without the tick the whole key is left out, which is how the settings say that there are no
    // labels.
    QVERIFY(!p.readsetting().contains("clabelparm"));
    // Ticking the box is enough to bring the key back, with the default format the load put in the
    // field.
    p.form()->checkBox_clabelexist->setChecked(true);
    QCOMPARE(p.readsetting().at("clabelparm").dict().at("fmt"), Value("%g"));
    // A reload without labels keeps the box as the user left it and resets the format.
    p.form()->clabel_fmt->setText("%.1f");
    p.writesetting();
    QVERIFY(p.form()->checkBox_clabelexist->isChecked());
    QCOMPARE(p.form()->clabel_fmt->text(), QString("%g"));
}

void ContourprefsTest::formatTrials_data()
{
    // Each text is tried on the number 0.25 under Python's % rules and must use up exactly that
    // one value.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("kept");
    QTest::newRow("%.2f") << "%.2f" << true;
    // Python's %d takes a real number and cuts it, so 0.25 prints as 0 and the format stays; %x
    // and %c below refuse a real number.
    QTest::newRow("%d") << "%d" << true;
    QTest::newRow("%x at 0.25") << "%x" << false;
    QTest::newRow("%c at 0.25") << "%c" << false;
    // A text with no conversion leaves the value unused, which is an error. The same goes for
    // "%%", a mere literal percent sign, and for "{}", which means nothing to the % operator.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("%%") << "%%" << false;
    QTest::newRow("braces") << "{}" << false;
    QTest::newRow("%.1f %%") << "%.1f %%" << true;
    // The second %d finds no value left.
    QTest::newRow("two conversions") << "%d %d" << false;
    // Python accepts the C length letters h, l and L and ignores them, so this works as %d.
    QTest::newRow("length letter") << "%hd" << true;
    // A named key needs a mapping, and the trial value is a plain number.
    QTest::newRow("key") << "%(a)f" << false;
    // The star takes its width from the arguments as well, so one value cannot serve both.
    QTest::newRow("star width") << "%*d" << false;
    // The first conversion is fine, but the lone percent sign at the end is an incomplete format.
    QTest::newRow("trailing %") << "%d %" << false;
}

void ContourprefsTest::formatTrials()
{
    QFETCH(QString, typed);
    QFETCH(bool, kept);
    ContourEditer p(contour());
    // Loading puts "%.2f" in the field, the text a refused format falls back to.
    p.writesetting();
    p.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    QLineEdit *fmt = p.form()->clabel_fmt;
    fmt->setFocus();
    // With the old text selected, typing replaces it; otherwise the new characters would be added
    // to "%.2f".
    fmt->selectAll();
    // Typing an empty string sends no keys and would leave the old text standing, so the empty row
    // deletes the selection instead.
    if (typed.isEmpty())
        QTest::keyClick(fmt, Qt::Key_Delete);
    else
        QTest::keyClicks(fmt, typed);
    // Return finishes the edit, and the format is judged then, not while half-typed text such as
    // "%" is in the field.
    QTest::keyClick(fmt, Qt::Key_Return);
    QCOMPARE(fmt->text(), kept ? typed : QString("%.2f"));
}

void ContourprefsTest::registryAndScreenshots()
{
    // Both kinds open the same panel class; whether it shows lines or fills depends on the
    // settings and not on the kind's name.
    for (const char *kind : {"QuadContourSet", "QuadContourSetfill"}) {
        std::unique_ptr<SettingPanel> panel(panelKind(kind).make(contour(), nullptr));
        QVERIFY2(qobject_cast<ContourEditer *>(panel.get()), kind);
    }
    const QString dir = qEnvironmentVariable("ORVANE_SHOT_DIR");
    if (dir.isEmpty())
        return;
    ContourEditer lines(contour());
    lines.writesetting();
    lines.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lines));
    lines.grab().save(QDir(dir).filePath("contour_lines.png"));
    ValueDict f = contour();
    // Taking out "clineparm" is all it needs to turn the base settings into a filled set for the
    // second picture.
    f.erase("clineparm");
    ContourEditer filled(f);
    filled.writesetting();
    filled.show();
    QVERIFY(QTest::qWaitForWindowExposed(&filled));
    filled.grab().save(QDir(dir).filePath("contour_filled.png"));
}

QTEST_MAIN(ContourprefsTest)
#include "contourprefs_test.moc"
