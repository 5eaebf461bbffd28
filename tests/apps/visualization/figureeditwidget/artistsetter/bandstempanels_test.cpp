// The band line and stem panels: the band part's alpha taken from the colour's alpha byte,
// a line without a band (disabled field, the line colour given back), the top-level copy of
// the settings, the stem's four groups read back in order and type, and a missing key or
// unknown code in any group stopping the load there.
#include "apps/visualization/figureeditwidget/artistsetter/linefillprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/stemprefs.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "lib/value/qvariant.h"
#include "widget/basewidget/asker.h"

#include "ui_linefillstyler.h"
#include "ui_stemstyler.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

// Loads settings dictionaries into two panels, one for a line with a filled band and one for a
// stem plot, and checks what comes back. A test builds a dictionary with band or stem, gives it to
// a panel, calls writesetting to move settingparm into the widgets, and calls readsetting to build
// a new dictionary from them. Variants come from edited, which replaces or drops one entry so that
// a load can be stopped at a known place. The metatype declaration lets a ValueDict travel in a
// QVariant, which the data columns and signal spies depend on.
Q_DECLARE_METATYPE(orvane::ValueDict)

using namespace orvane;
using namespace orvane::visualization;

namespace {

// Stands in for the message boxes, so a click that ends in an error does not wait for a person to
// close a dialog. Each message is kept as "title: text" and answered with Ok, which lets a test
// check both the count and the wording.
struct RecordingAsker : gui::Asker {
    QStringList texts;
    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon, const QString &title,
                                        const QString &text, QMessageBox::StandardButtons) override
    {
        texts << title + ": " + text;
        return QMessageBox::Ok;
    }
};

// Compares the printed forms rather than using the equality of Value, so a difference that repr
// shows counts as a mismatch.
bool same(const Value &a, const Value &b)
{
    return a.repr() == b.repr();
}

// The line part has eleven entries, and bandKeepsATopLevelCopy relies on that number. Change both
// together when a key is added.
ValueDict line()
{
    return ValueDict{{"linelabel", "mean"},
                     {"linewidth", 1.5},
                     {"linestyle", "-"},
                     {"drawstyle", "default"},
                     {"linecolor", "#1f77b4ff"},
                     {"markerstyle", "None"},
                     {"markersize", 6.0},
                     {"markeredgewidth", 1.0},
                     {"markeredgecolor", "#1f77b4ff"},
                     {"markerfacecolor", "#1f77b4ff"},
                     {"fillstyle", "full"}};
}

// The colour and the alpha are separate arguments so that a test can make them disagree. The
// default of 0.2 belongs to a colour ending in 33: hex 33 is 51, and 51 / 255 is 0.2, so
// band(true, "#1f77b433") survives a load and a read unchanged.
ValueDict band(Value exist, Value fc, Value alpha = 0.2)
{
    return ValueDict{{"lineparm", line()},
                     {"fillparm", ValueDict{{"exist", exist},
                                            {"pgparm", ValueDict{{"fc", fc}, {"alpha", alpha}}}}}};
}

// The stem line and the base line differ in width, style and colour (1.5, "-", "#ff7f0eff" against
// 2.0, "--", "#d62728ff"), so widgets swapped between the two groups show up in a comparison.
ValueDict stem()
{
    return ValueDict{
        {"label", "stem0"},
        {"markerparm", ValueDict{{"markerstyle", "o"},
                                 {"markersize", 6.0},
                                 {"markeredgewidth", 1.0},
                                 {"markeredgecolor", "#ff7f0eff"},
                                 {"markerfacecolor", "#ff7f0eff"},
                                 {"fillstyle", "full"}}},
        {"stemlineparm",
         ValueDict{{"linewidth", 1.5}, {"linestyle", "-"}, {"linecolor", "#ff7f0eff"}}},
        {"hlineparm",
         ValueDict{{"linewidth", 2.0}, {"linestyle", "--"}, {"linecolor", "#d62728ff"}}}};
}

// `d` with the entry at `path` ("group/key") replaced, or removed when `v` is absent.
ValueDict edited(const ValueDict &d, const std::string &path, std::optional<Value> v)
{
    // The deep copy matters because nested dictionaries are shared when a ValueDict is copied.
    // With a plain copy, changing "markerparm/markerstyle" would also change the dictionary the
    // caller passed in.
    ValueDict out = Value(d).deepCopy().dict();
    const auto slash = path.find('/');
    ValueDict *at = &out;
    std::string key = path;
    // One level of nesting is handled: "markerparm/markerstyle" selects the group markerparm and
    // the key markerstyle, while "label" has no slash and stays a key of the top level. The group
    // itself has to exist in the dictionary.
    if (slash != std::string::npos) {
        at = &out.at(path.substr(0, slash)).dict();
        key = path.substr(slash + 1);
    }
    if (v)
        at->set(key, *v);
    else
        at->erase(key);
    return out;
}

} // namespace

// Qt Test runs the private slots as tests, except those ending in _data, which fill the table for
// the slot of the same name. Each test builds its own panels, so no widget state carries over from
// one to the next.
class BandStemPanelsTest : public QObject {
    Q_OBJECT
private slots:
    void bandAlphaComesFromTheColour_data();
    void bandAlphaComesFromTheColour();
    void lineWithoutABandGivesTheLineColour();
    void bandFieldStaysDisabledOnceDisabled();
    void bandKeepsATopLevelCopy();
    void bandFailuresNameTheKey();
    void stemReadsBackItsFourGroups();
    void stemStartsAtTheFirstChoices();
    void stemStopsAtAMissingKey_data();
    void stemStopsAtAMissingKey();
    void stemGroupsAreIndependent();
    void applyToAllEmitsOnce();
    void applyButtonFailsInsideTheBarrier();
};

// The expected alpha is worked out from the colour alone: the byte 33 gives 51 / 255 = 0.2, ff
// gives 1.0, colours without an alpha part count as opaque, and a tuple supplies its fourth
// number.
void BandStemPanelsTest::bandAlphaComesFromTheColour_data()
{
    QTest::addColumn<Value>("fc");
    QTest::addColumn<double>("alpha");
    QTest::newRow("alpha byte 33") << Value("#1f77b433") << 51.0 / 255.0;
    QTest::newRow("alpha byte ff") << Value("#1f77b4ff") << 1.0;
    QTest::newRow("six digits") << Value("#1f77b4") << 1.0;
    QTest::newRow("a name") << Value("orange") << 1.0;
    QTest::newRow("rgba tuple") << Value::tuple({0.1, 0.2, 0.3, 0.4}) << 0.4;
}

void BandStemPanelsTest::bandAlphaComesFromTheColour()
{
    QFETCH(Value, fc);
    QFETCH(double, alpha);
    // The stored alpha of 0.9 matches none of the expected results, so a panel that merely handed
    // back the loaded number would fail in each row.
    Linefillstyler p(band(true, fc, 0.9));
    p.writesetting();
    QVERIFY(p.pgfc->isEnabled());
    const ValueDict back = p.readsetting();
    QCOMPARE(back.keys(), (std::vector<std::string>{"lineparm", "fillparm"}));
    const ValueDict &fill = back.at("fillparm").dict();
    QCOMPARE(fill.at("exist"), Value(true));
    // The keys are compared as an ordered list. With a band the order is fc, alpha; without one it
    // is alpha, fc, as lineWithoutABandGivesTheLineColour checks.
    QCOMPARE(fill.at("pgparm").dict().keys(), (std::vector<std::string>{"fc", "alpha"}));
    QVERIFY(same(fill.at("pgparm").dict().at("fc"), fc));
    QCOMPARE(fill.at("pgparm").dict().at("alpha").toDouble(), alpha);
    QVERIFY(same(back.at("lineparm"), Value(line())));
    // QCOMPARE on doubles allows a small tolerance, whereas this goes through the equality of
    // Value. It can hold because 51.0 / 255.0 rounds to the same double as the literal 0.2.
    if (fc == Value("#1f77b433"))
        QCOMPARE(fill.at("pgparm").dict().at("alpha"), Value(0.2));
}

void BandStemPanelsTest::lineWithoutABandGivesTheLineColour()
{
    // The alpha of 0.2 disagrees with the ff byte of the colour, which would give 1.0. Getting 0.2
    // back shows that without a band the stored alpha is returned and not one derived from a
    // colour.
    Linefillstyler p(band(false, "#1f77b4ff", 0.2));
    p.writesetting();
    QVERIFY(!p.pgfc->isEnabled());
    p.pgfc->lineedit->setText("not even a colour"); // ignored without a band
    ValueDict fill = p.readsetting().at("fillparm").dict();
    QCOMPARE(fill.at("exist"), Value(false));
    QCOMPARE(fill.at("pgparm").dict().keys(), (std::vector<std::string>{"alpha", "fc"}));
    QCOMPARE(fill.at("pgparm").dict().at("alpha"), Value(0.2));
    QCOMPARE(fill.at("pgparm").dict().at("fc"), Value("#1f77b4ff"));
    // After the user changed the line colour too.
    p.linecolor->lineedit->setText("#2ca02cff");
    // Band and line were loaded with the same colour, so changing the line field alone shows that
    // the returned fc follows the current text of that field, not the loaded settings.
    fill = p.readsetting().at("fillparm").dict();
    QCOMPARE(fill.at("pgparm").dict().at("fc"), Value("#2ca02cff"));
}

void BandStemPanelsTest::bandFieldStaysDisabledOnceDisabled()
{
    Linefillstyler p(band(false, "#1f77b4ff"));
    p.writesetting();
    // A panel loads from its own settingparm, so new settings are placed there before the second
    // writesetting. This time the band exists, yet the field remains disabled from the first load.
    // Its colour is still loaded and read: "#ff000033" comes back with alpha 0.2.
    p.settingparm.set("fillparm", band(true, "#ff000033").at("fillparm"));
    p.writesetting();
    QVERIFY(!p.pgfc->isEnabled());
    const ValueDict pg = p.readsetting().at("fillparm").dict().at("pgparm").dict();
    QCOMPARE(pg.at("fc"), Value("#ff000033"));
    QCOMPARE(pg.at("alpha"), Value(0.2));
}

void BandStemPanelsTest::bandKeepsATopLevelCopy()
{
    const ValueDict given = band(true, "#1f77b433");
    // Comparing addresses shows real sharing, which equal contents would not. Replacing an entry
    // in settingparm is therefore invisible to the caller, but changing something inside a nested
    // part reaches the caller's dictionary too.
    Linefillstyler p(given);
    // The nested parts are the caller's own, the top level the panel's.
    QCOMPARE(&p.settingparm.at("lineparm").dict(), &given.at("lineparm").dict());
    p.settingparm.set("lineparm", ValueDict{});
    QCOMPARE(given.at("lineparm").dict().size(), size_t(11));
    p.settingparm = given;
    p.writesetting();
    // Two reads give equal contents in separate nested dictionaries, so a caller may change one
    // result without touching the other. The last check confirms that loading and reading left the
    // shared source as it was.
    const ValueDict a = p.readsetting(), b = p.readsetting();
    QVERIFY(same(Value(a), Value(b)));
    QVERIFY(&a.at("lineparm").dict() != &b.at("lineparm").dict());
    QVERIFY(same(Value(given), Value(band(true, "#1f77b433"))));
}

void BandStemPanelsTest::bandFailuresNameTheKey()
{
    Linefillstyler p(band(true, "#00ff00ff"));
    p.writesetting();
    // A failure in the line part leaves the band part unloaded.
    p.settingparm = edited(band(false, "#ff0000ff"), "lineparm/markerstyle", Value("none"));
    try {
        p.writesetting();
        QFAIL("loaded an unknown marker");
    } catch (const std::invalid_argument &e) {
        QVERIFY2(QString(e.what()).contains("markerstyle"), e.what());
    }
    QCOMPARE(p.pgfc->color(), Value("#00ff00ff"));
    QVERIFY(p.pgfc->isEnabled());
    for (const auto &[path, key] : {std::pair<std::string, QString>{"fillparm/exist", "exist"},
                                    {"fillparm/pgparm", "pgparm"}}) {
        p.settingparm = edited(band(true, "#00ff00ff"), path, std::nullopt);
        try {
            p.writesetting();
            QFAIL("loaded without a key");
        } catch (const std::invalid_argument &e) {
            QVERIFY2(QString(e.what()).contains("\"" + key + "\""), e.what());
        }
    }
    // Reading needs "exist", and with a band a band colour that is a colour.
    p.settingparm = band(true, "#00ff00ff");
    p.writesetting();
    // Setting the text raises nothing by itself; the colour is judged when readsetting needs it.
    // Without a band the same kind of text is ignored.
    p.pgfc->lineedit->setText("greenish");
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, p.readsetting());
    p.settingparm.erase("fillparm");
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, p.readsetting());
}

void BandStemPanelsTest::stemReadsBackItsFourGroups()
{
    // Marker codes mix texts and integers, and "None" is a text. Comparing by repr checks that 0
    // and 3 come back as numbers and not as their captions or list positions.
    for (const Value &marker : {Value("o"), Value(0), Value("None"), Value(3)}) {
        const ValueDict given = edited(stem(), "markerparm/markerstyle", marker);
        Stemstyler p(given);
        p.writesetting();
        QVERIFY(same(Value(p.readsetting()), Value(given)));
        QCOMPARE(p.form()->comboBox_linestyle->currentText(), QString("Solid"));
        QCOMPARE(p.form()->comboBox_baselinestyle->currentText(), QString("dashed"));
        QVERIFY(same(Value(p.settingparm), Value(given)));
    }
    Stemstyler p(stem());
    // No writesetting has run on this panel, so the colour buttons are put in place during
    // construction. The row numbers are fixed: adding or removing a form row above one of them
    // moves what is found here.
    QCOMPARE(p.form()->formLayout->itemAt(5, QFormLayout::FieldRole)->widget(), p.eccolor);
    QCOMPARE(p.form()->formLayout->itemAt(6, QFormLayout::FieldRole)->widget(), p.fccolor);
    QCOMPARE(p.form()->formLayout->itemAt(11, QFormLayout::FieldRole)->widget(), p.stemlinecolor);
    QCOMPARE(p.form()->formLayout->itemAt(15, QFormLayout::FieldRole)->widget(), p.baselinecolor);
}

void BandStemPanelsTest::stemStartsAtTheFirstChoices()
{
    // Without writesetting the dictionary given to the constructor does not show in the widgets.
    // That is why "." and "-" are read although stem() holds "o" and, for the base line, "--".
    Stemstyler p(stem());
    const ValueDict fresh = p.readsetting();
    QCOMPARE(fresh.at("label"), Value(""));
    QCOMPARE(fresh.at("markerparm").dict().at("markerstyle"), Value("."));
    QCOMPARE(fresh.at("markerparm").dict().at("markersize"), Value(0.0));
    QCOMPARE(fresh.at("markerparm").dict().at("fillstyle"), Value("full"));
    QCOMPARE(fresh.at("stemlineparm").dict().at("linestyle"), Value("-"));
    QCOMPARE(fresh.at("hlineparm").dict().at("linestyle"), Value("-"));
    QCOMPARE(fresh.at("hlineparm").dict().at("linewidth"), Value(0.0));
    // _initcontrol fills the four lists anew: not doubled, first entries current.
    Ui::stemstylerForm *f = p.form();
    const std::initializer_list<std::pair<QComboBox *, int>> lists{{f->comboBox_linestyle, 5},
                                                                   {f->comboBox_baselinestyle, 5},
                                                                   {f->comboBox_markerstyle, 38},
                                                                   {f->comboBox_fs, 6}};
    // Moving each list to its last entry first makes the reset visible. If _initcontrol only
    // appended, the line style list would grow from 5 to 10 entries and stay on its old selection.
    for (const auto &[box, count] : lists)
        box->setCurrentIndex(count - 1);
    p._initcontrol();
    for (const auto &[box, count] : lists)
        QCOMPARE(box->count(), count);
    QVERIFY(same(p.readsetting(), fresh));
}

void BandStemPanelsTest::stemStopsAtAMissingKey_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("remove");
    QTest::addColumn<Value>("code");
    // These rows drop a group or a single key, and the code column is unused. The three rows after
    // them keep the key but give it a code its list does not have.
    for (const char *p : {"label", "markerparm", "markerparm/markerstyle",
                          "markerparm/markerfacecolor", "markerparm/fillstyle", "stemlineparm",
                          "stemlineparm/linecolor", "hlineparm/linewidth", "hlineparm/linecolor"})
        QTest::newRow(p) << p << true << Value();
    QTest::newRow("marker none") << "markerparm/markerstyle" << false << Value("none");
    QTest::newRow("stem style solid") << "stemlineparm/linestyle" << false << Value("solid");
    QTest::newRow("base style 1") << "hlineparm/linestyle" << false << Value(1);
}

void BandStemPanelsTest::stemStopsAtAMissingKey()
{
    QFETCH(QString, path);
    QFETCH(bool, remove);
    QFETCH(Value, code);
    // A complete load comes first, so the fields hold known values. The next settings differ in
    // the label, loaded first, and the base line colour, loaded last, and those two fields show
    // how far the failed load got.
    Stemstyler p(stem());
    p.writesetting();
    ValueDict next = edited(stem(), "label", Value("renamed"));
    next = edited(next, "hlineparm/linecolor", Value("#000000ff"));
    if (path != "label")
        next = edited(next, path.toStdString(), remove ? std::nullopt : std::optional(code));
    else
        next.erase("label");
    p.settingparm = next;
    try {
        p.writesetting();
        QFAIL("loaded");
    } catch (const std::invalid_argument &e) {
        // The message has to name the last part of the path, so "markerparm/fillstyle" must yield
        // fillstyle, and a path without a slash is used whole.
        QVERIFY2(QString(e.what()).contains(path.section('/', -1)), e.what());
    }
    const ValueDict back = p.readsetting();
    // Stopped there: the label loaded before any group (unless it was the missing key), the
    // base line colour, loaded last, untouched.
    QCOMPARE(back.at("label"), Value(path == "label" ? "stem0" : "renamed"));
    QCOMPARE(back.at("hlineparm").dict().at("linecolor"), Value("#d62728ff"));
}

void BandStemPanelsTest::stemGroupsAreIndependent()
{
    Stemstyler p(stem());
    p.writesetting();
    p.form()->comboBox_baselinestyle->setCurrentIndex(3);
    const ValueDict back = p.readsetting();
    QCOMPARE(back.at("hlineparm").dict().at("linestyle"), Value(":"));
    // Putting "--" back into the result must restore the complete original, which shows that the
    // one changed list affected no other entry.
    QVERIFY(same(Value(edited(back, "hlineparm/linestyle", Value("--"))), Value(stem())));
    // Colours given to the line groups come back as given while untouched.
    p.settingparm = edited(stem(), "stemlineparm/linecolor", Value("C3"));
    p.writesetting();
    QCOMPARE(p.readsetting().at("stemlineparm").dict().at("linecolor"), Value("C3"));
}

void BandStemPanelsTest::applyToAllEmitsOnce()
{
    // The type is registered at run time so that the spy can store the ValueDict argument of the
    // signal.
    qRegisterMetaType<ValueDict>();
    Stemstyler s(stem());
    s.writesetting();
    QSignalSpy stemSpy(&s, &SettingPanel::applyall);
    s.form()->pbt_applytoall->click();
    QCOMPARE(stemSpy.count(), 1);
    QCOMPARE(stemSpy[0][0].toString(), QString("stemstylerForm"));
    // The signal carries the settings as read back from the widgets. They equal the input here
    // because each loaded value survives the round trip; for the band below that needs the byte 33
    // to agree with the alpha of 0.2.
    QVERIFY(same(Value(stemSpy[0][1].value<ValueDict>()), Value(stem())));

    Linefillstyler b(band(true, "#1f77b433"));
    b.writesetting();
    QSignalSpy bandSpy(&b, &SettingPanel::applyall);
    b.form()->pbt_applytoall->click();
    QCOMPARE(bandSpy.count(), 1);
    QCOMPARE(bandSpy[0][0].toString(), QString("LinefillstylerForm"));
    QVERIFY(same(Value(bandSpy[0][1].value<ValueDict>()), Value(band(true, "#1f77b433"))));
}

// A read-back that fails under the button is shown over the panel and emits nothing.
void BandStemPanelsTest::applyButtonFailsInsideTheBarrier()
{
    RecordingAsker asker;
    gui::setAsker(&asker);
    Linefillstyler p(band(true, "#1f77b433"));
    p.writesetting();
    p.pgfc->lineedit->setText("greenish");
    QSignalSpy spy(&p, &SettingPanel::applyall);
    p.form()->pbt_applytoall->click();
    // The asker is a local object, so the global pointer is cleared before the checks. A failing
    // QCOMPARE returns from the function at once and would otherwise leave the pointer aimed at a
    // destroyed object.
    gui::setAsker(nullptr);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(asker.texts.size(), 1);
    QVERIFY2(asker.texts[0].contains("Applied to all Lines") && asker.texts[0].contains("fc"),
             qPrintable(asker.texts[0]));
}

QTEST_MAIN(BandStemPanelsTest)
#include "bandstempanels_test.moc"
