// The line panel, the offset-line panel and the line settings dialog over the eleven line
// keys: what construction leaves, complete loads read back type for type and in key order,
// a missing key or an unknown code stopping the load at that key (the keys before it loaded,
// the ones after untouched), unlisted fill styles, clamps and roundings, marker codes told
// apart by type, apply-to-all, and the offset kept to its digits.
#include "apps/visualization/figureeditwidget/artistsetter/lineprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/lineyoffsetprefs.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "apps/visualization/figureeditwidget/mpltool/linestyledialog.h"
#include "lib/value/qvariant.h"

#include "ui_linestyler.h"
#include "ui_lineyoffsetstyler.h"

#include <QDialogButtonBox>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <stdexcept>

// Lets a ValueDict travel inside a QVariant, which the data columns, QFETCH and the recorded
// signal arguments below depend on. It has to stand at global scope, outside the anonymous
// namespace, and ahead of the first use of the type as a column.
Q_DECLARE_METATYPE(orvane::ValueDict)

using namespace orvane;
using namespace orvane::visualization;

namespace {

// The order is part of the contract, not just the set of names. Reads are compared with this list
// element by element, and the missing-key test uses an index into it as the position where a load
// stops.
const std::vector<std::string> kKeys{"linelabel",       "linewidth",       "linestyle",
                                     "drawstyle",       "linecolor",       "markerstyle",
                                     "markersize",      "markeredgewidth", "markeredgecolor",
                                     "markerfacecolor", "fillstyle"};

// Two complete dictionaries that differ in every key.
ValueDict first()
{
    // The markerstyle here is the integer 1 while second() holds the text "1", so at that key the
    // two dictionaries differ by type alone. A load that mixed up the two kinds of code would show
    // up when the dictionaries are compared.
    return ValueDict{
        {"linelabel", "trace"},      {"linewidth", 1.5},         {"linestyle", "--"},
        {"drawstyle", "steps-mid"},  {"linecolor", "#1f77b4ff"}, {"markerstyle", 1},
        {"markersize", 6.0},         {"markeredgewidth", 1.0},   {"markeredgecolor", "#ff7f0eff"},
        {"markerfacecolor", "none"}, {"fillstyle", "left"}};
}

ValueDict second()
{
    // The "None" of linestyle and the "none" of fillstyle are both valid codes, each in its own
    // list and its own case. Changing the case of either one turns it into an unlisted code.
    return ValueDict{{"linelabel", "fit"},       {"linewidth", 3.25},
                     {"linestyle", "None"},      {"drawstyle", "steps"},
                     {"linecolor", "C2"},        {"markerstyle", "1"},
                     {"markersize", 12.5},       {"markeredgewidth", 0.5},
                     {"markeredgecolor", "red"}, {"markerfacecolor", "#00000080"},
                     {"fillstyle", "none"}};
}

// Type-strict and order-strict: 1 is not 1.0, and the keys come in the same order.
bool same(const ValueDict &a, const ValueDict &b)
{
    // The printed form carries what a plain value comparison could blur: a float prints as 2.0 and
    // an integer as 2, a text prints in quotes as '1', and the entries print in their stored
    // order.
    return Value(a).repr() == Value(b).repr();
}

// Takes the dictionary by value and hands back the changed copy, so a caller can go on using the
// one it passed in.
ValueDict without(ValueDict d, const std::string &key)
{
    d.erase(key);
    return d;
}

// Works on its own copy, like without(). Expectations built here and compared through same() count
// on an overwritten key keeping its place in the order, because that comparison sees order too.
ValueDict with(ValueDict d, const std::string &key, Value v)
{
    d.set(key, std::move(v));
    return d;
}

// The three users of the line keys, each built on a dictionary and loaded on demand.
struct LineUser {
    const char *name;
    // The caller owns the returned widget. The two panels come back with nothing loaded, but the
    // dialog has already run a load in its constructor, so a dictionary it refuses throws from
    // make and not from load.
    std::function<std::unique_ptr<QWidget>(const ValueDict &)> make; // unloaded where it can
    // Throws std::invalid_argument when the dictionary is refused, leaving the widget partly
    // loaded. The tests then call read on the same widget to see how far the load came.
    std::function<void(QWidget *, const ValueDict &)> load;          // replaces and loads
    // Returns the eleven line keys for all three users, so one set of expectations fits them all.
    std::function<ValueDict(QWidget *)> read;
};

// Builds a new list on each call. The data functions store a position in this list, from 0 to 2,
// and loop up to a literal 3, so a user added or moved here needs those loops and the fixed 0 of
// the "whole widths" row changed as well.
std::vector<LineUser> users()
{
    return {
        {"Linestyler", [](const ValueDict &d) { return std::make_unique<Linestyler>(d); },
         [](QWidget *w, const ValueDict &d) {
             // The cast is unchecked. It holds because a test passes load and read the widget that
             // make of the same entry returned.
             auto *p = static_cast<Linestyler *>(w);
             // Assigning the settings does not touch the fields; the call to writesetting is what
             // moves them in.
             p->settingparm = d;
             p->writesetting();
         },
         [](QWidget *w) { return static_cast<Linestyler *>(w)->readsetting(); }},
        {"Lineyoffsetstyler",
         [](const ValueDict &d) {
             // This panel wants a twelfth key. Adding a constant offset lets the shared tests
             // speak of the eleven line keys alone.
             return std::make_unique<Lineyoffsetstyler>(with(d, "yoffset", 0.5));
         },
         [](QWidget *w, const ValueDict &d) {
             auto *p = static_cast<Lineyoffsetstyler *>(w);
             // The offset is added after any key has been taken out, so a failing load fails at
             // the line key under test and not at the offset.
             p->settingparm = with(d, "yoffset", 0.5);
             p->writesetting();
         },
         [](QWidget *w) {
             // Takes the offset out again, otherwise the key list would have twelve entries and
             // would not equal kKeys.
             return without(static_cast<Lineyoffsetstyler *>(w)->readsetting(), "yoffset");
         }},
        // The dialog loads as it is built; a load replaces it by a new one on the fields.
        {"FigLineprefs", [](const ValueDict &d) { return std::make_unique<FigLineprefs>(d); },
         [](QWidget *w, const ValueDict &d) {
             auto *dlg = static_cast<FigLineprefs *>(w);
             // The dialog object stays the same one; its settings are replaced and its fields
             // filled a second time, just as for the panels.
             dlg->settingparm = d;
             dlg->writesetting();
         },
         [](QWidget *w) { return static_cast<FigLineprefs *>(w)->readsetting(); }},
    };
}

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds each slot the rows of
// the slot with the same name plus "_data". Each test builds its own widgets, so no test leans on
// the state left by another.
class LinePanelsTest : public QObject {
    Q_OBJECT
private slots:
    void constructionFillsChoicesAndLoadsNothing();
    void completeLoadsReadBackTypeForType_data();
    void completeLoadsReadBackTypeForType();
    void aMissingKeyStopsAtThatKey_data();
    void aMissingKeyStopsAtThatKey();
    void anUnknownCodeStopsAtItsKey_data();
    void anUnknownCodeStopsAtItsKey();
    void unlistedFillStylesKeepTheChoice();
    void widthsClampAndRound_data();
    void widthsClampAndRound();
    void markersAreToldApartByType_data();
    void markersAreToldApartByType();
    void applyToAllEmitsOnceWithTheName();
    void settingsStayAsGiven();
    void offsetLoadsLastAndKeepsItsDigits();
    void offsetPanelTakesNoParent();
    void dialogOkCancelAndUnknownCodes();
};

void LinePanelsTest::constructionFillsChoicesAndLoadsNothing()
{
    // Declared before the panel so that it is destroyed after it. The panel then leaves its parent
    // first, and the parent does not try to delete an object that lives on the stack.
    QWidget host;
    Linestyler p(first(), &host);
    QCOMPARE(p.parentWidget(), &host);
    QCOMPARE(p.objectName(), QString("LinestylerForm"));
    Ui::LinestylerForm *f = p.form();
    // The colour buttons are members of the panel, not of the generated form, so their place is
    // checked by row: 5, 10 and 11, counted from 0. A row inserted in the form above them shifts
    // these numbers.
    QCOMPARE(f->formLayout->itemAt(5, QFormLayout::FieldRole)->widget(), p.linecolor);
    QCOMPARE(f->formLayout->itemAt(10, QFormLayout::FieldRole)->widget(), p.eccolor);
    QCOMPARE(f->formLayout->itemAt(11, QFormLayout::FieldRole)->widget(), p.fccolor);
    QCOMPARE(f->comboBox_linestyle->count(), 5);
    QCOMPARE(f->comboBox_drawstyle->count(), 5);
    QCOMPARE(f->comboBox_markerstyle->count(), 38);
    QCOMPARE(f->comboBox_fs->count(), 6);
    QCOMPARE(f->comboBox_linestyle->itemText(2), QString("Dash_dot"));
    QVERIFY(qobject_cast<QListView *>(f->comboBox_markerstyle->view()));
    for (int i = 0; i < 38; ++i)
        QVERIFY(!f->comboBox_markerstyle->itemIcon(i).isNull());
    QVERIFY(f->linelabeledit->text().isEmpty());
    QVERIFY(p.offersApplyToAll());
    // Unloaded: the first entry of every choice, zero for the numbers.
    const ValueDict fresh = p.readsetting();
    // These four codes are the first entries of their lists, which is what an untouched combo box
    // reads as. Reordering a list changes what an unloaded panel returns.
    QCOMPARE(fresh.at("linestyle"), Value("-"));
    QCOMPARE(fresh.at("drawstyle"), Value("default"));
    QCOMPARE(fresh.at("markerstyle"), Value("."));
    QCOMPARE(fresh.at("fillstyle"), Value("full"));
    QCOMPARE(fresh.at("markersize"), Value(0.0));
    // _initcontrol fills the lists anew: not doubled, first entries current.
    for (QComboBox *box :
         {f->comboBox_linestyle, f->comboBox_drawstyle, f->comboBox_markerstyle, f->comboBox_fs})
        box->setCurrentIndex(box->count() - 1);
    // The boxes were just moved to their last entries, so a refill that kept the old choice would
    // be noticed in the comparison with the fresh reading.
    p._initcontrol();
    QCOMPARE(f->comboBox_markerstyle->count(), 38);
    QCOMPARE(f->comboBox_fs->count(), 6);
    QVERIFY(same(p.readsetting(), fresh));
    QVERIFY(!f->comboBox_markerstyle->itemIcon(37).isNull());
    // An empty dictionary builds (the panel reads nothing yet) and fails at the first key.
    Linestyler empty{ValueDict{}};
    // Construction accepted the empty dictionary, so the exception has to come from the load,
    // which is where keys are looked up.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, empty.writesetting());
}

void LinePanelsTest::completeLoadsReadBackTypeForType_data()
{
    // The row carries the position of the user and not the user itself, which holds function
    // objects. Three users with two dictionaries give six rows, and the whole-number row makes
    // seven.
    QTest::addColumn<int>("user");
    QTest::addColumn<ValueDict>("dict");
    for (int u = 0; u < 3; ++u)
        for (const auto &[tag, d] : {std::pair{"first", first()}, std::pair{"second", second()}})
            QTest::newRow((std::string(users()[size_t(u)].name) + " " + tag).c_str()) << u << d;
    // A whole-number width comes back as the number the field holds: 2.0.
    QTest::newRow("whole widths") << 0 << with(with(first(), "linewidth", 2), "markersize", 6);
}

void LinePanelsTest::completeLoadsReadBackTypeForType()
{
    QFETCH(int, user);
    QFETCH(ValueDict, dict);
    const LineUser u = users()[size_t(user)];
    auto w = u.make(dict);
    // The panels need this call to show anything. For the dialog it is a second load of the same
    // dictionary, which must give the same fields as the first.
    u.load(w.get(), dict);
    const ValueDict back = u.read(w.get());
    QCOMPARE(back.keys(), kKeys);
    ValueDict want = dict;
    // These three live in fields that hold floating numbers, so an integer 2 is expected back as
    // 2.0. The markerstyle is left out on purpose: its integer 1 is a code and has to return as
    // the integer.
    for (const char *k : {"linewidth", "markersize", "markeredgewidth"})
        want.set(k, dict.at(k).toDouble());
    QVERIFY2(same(back, want), (Value(back).repr() + " != " + Value(want).repr()).c_str());
    // True for the "whole widths" row alone, the one whose linewidth is given as an integer.
    if (dict.at("linewidth").isInt())
        QCOMPARE(back.at("linewidth").repr(), std::string("2.0"));
}

// One row for each user and key, 3 times 11, so 33 loads are each stopped at a different place.
void LinePanelsTest::aMissingKeyStopsAtThatKey_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<int>("missing");
    for (int u = 0; u < 3; ++u)
        for (size_t k = 0; k < kKeys.size(); ++k)
            QTest::newRow((std::string(users()[size_t(u)].name) + " " + kKeys[k]).c_str())
                << u << int(k);
}

void LinePanelsTest::aMissingKeyStopsAtThatKey()
{
    QFETCH(int, user);
    QFETCH(int, missing);
    const LineUser u = users()[size_t(user)];
    const std::string key = kKeys[size_t(missing)];
    auto w = u.make(first());
    // A full load of first() gives every field a known value, so that after the broken load each
    // key can be traced to one of the two dictionaries.
    u.load(w.get(), first());
    try {
        u.load(w.get(), without(second(), key));
        QFAIL("loaded without a key");
    } catch (const std::invalid_argument &e) {
        // The quotes around the key make the match cover a whole name as the message prints it.
        QVERIFY2(QString(e.what()).contains("\"" + QString::fromStdString(key) + "\""), e.what());
    }
    const ValueDict back = u.read(w.get());
    for (size_t i = 0; i < kKeys.size(); ++i) {
        // With linecolor left out, position 4, the keys 0 to 3 read "fit", 3.25, "None" and
        // "steps" from second(), while linecolor and all after it still read as first() gave them.
        // A load that checked all keys before writing would fail here.
        const ValueDict &from = int(i) < missing ? second() : first();
        const Value want =
            from.at(kKeys[i]).isNumber() && !from.at(kKeys[i]).isBool() && kKeys[i] != "markerstyle"
                ? Value(from.at(kKeys[i]).toDouble())
                : from.at(kKeys[i]);
        QVERIFY2(back.at(kKeys[i]).repr() == want.repr(),
                 (kKeys[i] + ": " + back.at(kKeys[i]).repr()).c_str());
    }
}

// The codes are near misses: "step" for "steps", "none" for the "None" of the line style, the
// integer 12 just past the accepted 11, and the text "0" where the integer 0 is a marker. They pin
// exact matching by case and by type.
void LinePanelsTest::anUnknownCodeStopsAtItsKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<Value>("code");
    QTest::newRow("line style by name") << "linestyle" << Value("solid");
    QTest::newRow("line style none") << "linestyle" << Value("none");
    QTest::newRow("draw style") << "drawstyle" << Value("step");
    QTest::newRow("marker none") << "markerstyle" << Value("none");
    QTest::newRow("marker empty") << "markerstyle" << Value("");
    QTest::newRow("marker 12") << "markerstyle" << Value(12);
    QTest::newRow("marker text 0") << "markerstyle" << Value("0");
}

void LinePanelsTest::anUnknownCodeStopsAtItsKey()
{
    QFETCH(QString, key);
    QFETCH(Value, code);
    for (const LineUser &u : users()) {
        auto w = u.make(first());
        u.load(w.get(), first());
        try {
            // Every other key is a valid one from second(), so the load can stop at nothing but
            // the code under test.
            u.load(w.get(), with(second(), key.toStdString(), code));
            QFAIL("loaded an unknown code");
        } catch (const std::invalid_argument &e) {
            QVERIFY2(QString(e.what()).contains(key), e.what());
        }
        const ValueDict back = u.read(w.get());
        // The keys before it show the new dictionary, the one refused and after the old.
        QCOMPARE(back.at("linelabel"), Value("fit"));
        // For the marker row "0" the field must still show the integer 1 of first(), not the first
        // entry of the list and not the "1" of second().
        QCOMPARE(back.at(key.toStdString()), first().at(key.toStdString()));
        QCOMPARE(back.at("fillstyle"), Value("left"));
    }
}

// The fill style is the lenient one among the choices: a text not in its list raises nothing and
// leaves the current entry. Here "left" survives three loads in a row, among them "Full", which
// differs from a listed style by its case only.
void LinePanelsTest::unlistedFillStylesKeepTheChoice()
{
    for (const LineUser &u : users()) {
        auto w = u.make(first());
        u.load(w.get(), first());
        for (const char *fs : {"Full", "solid", ""})
            u.load(w.get(), with(first(), "fillstyle", fs));
        QCOMPARE(u.read(w.get()).at("fillstyle"), Value("left"));
    }
}

void LinePanelsTest::widthsClampAndRound_data()
{
    QTest::addColumn<double>("given");
    QTest::addColumn<double>("shown");
    QTest::newRow("above the range") << 150.0 << 99.99;
    QTest::newRow("three decimals") << 1.234 << 1.23;
    QTest::newRow("half up") << 1.235 << 1.24;
    QTest::newRow("negative") << -1.0 << 0.0;
    QTest::newRow("top") << 99.99 << 99.99;
}

void LinePanelsTest::widthsClampAndRound()
{
    QFETCH(double, given);
    QFETCH(double, shown);
    for (const LineUser &u : users()) {
        auto w = u.make(first());
        // One width at a time is changed on top of first(), so all three fields are held to the
        // same limits, and each load puts the previous field back to its ordinary value.
        for (const std::string k : {"linewidth", "markersize", "markeredgewidth"}) {
            u.load(w.get(), with(first(), k, given));
            QCOMPARE(u.read(w.get()).at(k).toDouble(), shown);
        }
    }
}

void LinePanelsTest::markersAreToldApartByType_data()
{
    QTest::addColumn<Value>("code");
    QTest::addColumn<QString>("caption");
    QTest::newRow("integer 1") << Value(1) << "tickright";
    QTest::newRow("text 1") << Value("1") << "tri_down";
    QTest::newRow("integer 0") << Value(0) << "tickleft";
    QTest::newRow("integer 11") << Value(11) << "caretdownbase";
    QTest::newRow("text 8") << Value("8") << "octagon";
    QTest::newRow("None") << Value("None") << "nothing";
    QTest::newRow("vertical bar") << Value("|") << "vline";
}

// Checks the lookup in both directions: from the stored code to the caption shown, then from a
// chosen entry back to a code with its type.
void LinePanelsTest::markersAreToldApartByType()
{
    QFETCH(Value, code);
    QFETCH(QString, caption);
    Linestyler p(with(first(), "markerstyle", code));
    p.writesetting();
    QCOMPARE(p.form()->comboBox_markerstyle->currentText(), caption);
    QCOMPARE(p.readsetting().at("markerstyle").repr(), code.repr());
    // Chosen by the user, the code of the item, of its own type.
    p.form()->comboBox_markerstyle->setCurrentIndex(25);
    QCOMPARE(p.readsetting().at("markerstyle").repr(), std::string("0"));
    p.form()->comboBox_markerstyle->setCurrentIndex(7);
    QCOMPARE(p.readsetting().at("markerstyle").repr(), std::string("'1'"));
    // "None" line style shows as "None"; "none" fill style as "none".
    Linestyler q(with(with(first(), "linestyle", "None"), "fillstyle", "none"));
    q.writesetting();
    QCOMPARE(q.form()->comboBox_linestyle->currentText(), QString("None"));
    QCOMPARE(q.form()->comboBox_fs->currentText(), QString("none"));
}

void LinePanelsTest::applyToAllEmitsOnceWithTheName()
{
    // The spy keeps signal arguments as QVariants, so the dictionary type has to be registered
    // before the spy records one.
    qRegisterMetaType<ValueDict>();
    Linestyler p(first());
    p.writesetting();
    QSignalSpy spy(&p, &SettingPanel::applyall);
    p.form()->pbt_applytoall->click();
    QCOMPARE(spy.count(), 1);
    // The name sent is the object name at the moment of the click. After setObjectName the second
    // click sends "ax0/line0", which is how a receiver can tell panels of one kind apart.
    QCOMPARE(spy[0][0].toString(), QString("LinestylerForm"));
    QVERIFY(same(spy[0][1].value<ValueDict>(), p.readsetting()));
    p.setObjectName("ax0/line0");
    p.form()->pbt_applytoall->click();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy[1][0].toString(), QString("ax0/line0"));
    QCOMPARE(spy[1][1].value<ValueDict>().size(), size_t(11));

    Lineyoffsetstyler o(with(first(), "yoffset", 2.5));
    o.writesetting();
    QSignalSpy ospy(&o, &SettingPanel::applyall);
    o.form()->pbt_applytoall->click();
    QCOMPARE(ospy.count(), 1);
    QCOMPARE(ospy[0][0].toString(), QString("LineyoffsetstylerForm"));
    // The offset panel sends its extra key along with the line keys, so its payload is the full
    // reading of that panel.
    QCOMPARE(ospy[0][1].value<ValueDict>().at("yoffset"), Value(2.5));
}

void LinePanelsTest::settingsStayAsGiven()
{
    const ValueDict given = first();
    Linestyler p(given);
    p.writesetting();
    p.form()->linelabeledit->setText("edited");
    p.form()->linewidth->setValue(7);
    const ValueDict a = p.readsetting();
    // Called between two readings to show that applying to all changes neither the fields nor the
    // stored settings.
    p.applytoall();
    const ValueDict b = p.readsetting();
    QVERIFY(same(p.settingparm, given));
    QVERIFY(same(a, b));
    QCOMPARE(a.at("linelabel"), Value("edited"));
    // A host's change to the settings shows at the next load.
    p.settingparm.set("linelabel", "renamed");
    // The load overwrites the text "edited" that was typed into the field, so edits that were not
    // read out before a reload are lost.
    p.writesetting();
    QCOMPARE(p.readsetting().at("linelabel"), Value("renamed"));
}

void LinePanelsTest::offsetLoadsLastAndKeepsItsDigits()
{
    Lineyoffsetstyler p(second());
    // Eleven keys: every line field loads, then the offset fails.
    try {
        p.writesetting();
        QFAIL("loaded without an offset");
    } catch (const std::invalid_argument &e) {
        QVERIFY2(QString(e.what()).contains("\"yoffset\""), e.what());
    }
    // Although the load threw, all eleven line keys read back as second() holds them, which proves
    // that the offset is looked up after them.
    QVERIFY(same(without(p.readsetting(), "yoffset"),
                 with(with(second(), "markerstyle", "1"), "linewidth", 3.25)));
    // The range is not symmetrical: 1e50 is cut to 1e47 but -1e50 to -1e40. The small values come
    // back unrounded, whereas a field with two decimals would turn 1.5e-10 into zero.
    const std::pair<double, double> cases[] = {
        {1e50, 1e47}, {-1e50, -1e40}, {0.5, 0.5}, {1.5e-10, 1.5e-10}, {-0.123456789, -0.123456789}};
    for (const auto &[given, back] : cases) {
        p.settingparm = with(second(), "yoffset", given);
        p.writesetting();
        QCOMPARE(p.readsetting().at("yoffset"), Value(back));
    }
    QCOMPARE(p.readsetting().keys().back(), std::string("yoffset"));
    // A text in place of the number stops the load with the same exception type as an absent key.
    p.settingparm = with(second(), "yoffset", "high");
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, p.writesetting());
}

void LinePanelsTest::offsetPanelTakesNoParent()
{
    // Built from the settings alone: the constructor has no parent parameter.
    static_assert(!std::is_constructible_v<Lineyoffsetstyler, ValueDict, QWidget *>);
    static_assert(std::is_constructible_v<Lineyoffsetstyler, ValueDict>);
    // first() has no offset, yet the panel builds, because construction does not look the keys up.
    Lineyoffsetstyler p(first());
    QVERIFY(!p.parentWidget());
    Ui::LineyoffsetstylerForm *f = p.form();
    QCOMPARE(f->formLayout->itemAt(5, QFormLayout::FieldRole)->widget(), p.linecolor);
    QCOMPARE(f->formLayout->itemAt(13, QFormLayout::FieldRole)->widget(), f->yoffset);
    QCOMPARE(f->yoffset->minimum(), -1e40);
    QCOMPARE(f->yoffset->maximum(), 1e47);
    // The four lists are filled at construction; a refill neither doubles them nor keeps
    // the user's choice.
    const std::initializer_list<std::pair<QComboBox *, qsizetype>> lists{
        {f->comboBox_linestyle, styletables::linestyle().captions.size()},
        {f->comboBox_drawstyle, styletables::drawstyle().size()},
        {f->comboBox_markerstyle, styletables::markerstyle().captions.size()},
        {f->comboBox_fs, styletables::fillstyle().size()}};
    for (const auto &[box, count] : lists) {
        QCOMPARE(box->count(), int(count));
        // Moving each box to its last entry makes the later check for index 0 meaningful, since a
        // filled box starts at 0 anyway.
        box->setCurrentIndex(int(count) - 1);
    }
    p._initcontrol();
    for (const auto &[box, count] : lists) {
        QCOMPARE(box->count(), int(count));
        QCOMPARE(box->currentIndex(), 0);
    }
    QCOMPARE(f->comboBox_markerstyle->itemText(0), QString("point"));
}

void LinePanelsTest::dialogOkCancelAndUnknownCodes()
{
    QWidget owner;
    // The extra key and the integer width are there to be changed on the way: OK returns the
    // eleven known keys without "extra", and 2 comes back as 2.0.
    const ValueDict given = with(with(first(), "extra", 1), "linewidth", 2);
    FigLineprefs dlg(given, &owner);
    QCOMPARE(dlg.windowTitle(), QString("Line Setting"));
    QCOMPARE(dlg.windowModality(), Qt::NonModal);
    // isHidden is asked because the dialog has not been shown yet. isVisible would be false for
    // any child at this point and would prove nothing.
    QVERIFY(dlg.form()->pbt_applytoall->isHidden());
    QCOMPARE(dlg.form()->formLayout->itemAt(14, QFormLayout::SpanningRole)->widget(),
             dlg.buttonBox);
    // Loaded as built.
    QCOMPARE(dlg.form()->comboBox_markerstyle->currentText(), QString("tickright"));
    // Queued before getValue, which blocks in the dialog until it is answered. The timer fires
    // inside that wait and clicks the button; set after the call it would come too late.
    QTimer::singleShot(0, &dlg, [&] { dlg.buttonBox->button(QDialogButtonBox::Ok)->click(); });
    const std::optional<ValueDict> ok = dlg.getValue();
    QVERIFY(ok);
    QCOMPARE(ok->keys(), kKeys);
    QCOMPARE(ok->at("linewidth").repr(), std::string("2.0"));
    QVERIFY(same(dlg.settingparm, given));
    QTimer::singleShot(0, &dlg, [&] { dlg.buttonBox->button(QDialogButtonBox::Cancel)->click(); });
    // An empty optional means cancelled, so a caller can tell this from an accepted reading.
    // Escape has to give the same result as the Cancel button.
    QVERIFY(!dlg.getValue());
    QTimer::singleShot(0, &dlg, [&] { QTest::keyClick(&dlg, Qt::Key_Escape); });
    QVERIFY(!dlg.getValue());
    // A fill style not listed leaves the first: "full".
    FigLineprefs unlisted(with(first(), "fillstyle", "half"));
    QCOMPARE(unlisted.readsetting().at("fillstyle"), Value("full"));
    // Unknown codes and missing keys are refused as the line panel refuses them.
    for (const auto &[key, code] : {std::pair<std::string, Value>{"linestyle", "dotted"},
                                    {"drawstyle", "stairs"},
                                    {"markerstyle", "none"}}) {
        try {
            // The load runs in the constructor, so a bad code means there is no dialog object at
            // all, unlike the panels, which exist and stay partly loaded.
            FigLineprefs bad(with(first(), key, code));
            QFAIL("built on an unknown code");
        } catch (const std::invalid_argument &e) {
            QVERIFY2(QString(e.what()).contains(QString::fromStdString(key)), e.what());
        }
    }
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, FigLineprefs(without(first(), "linecolor")));
    // The four lists come from _initcontrol: run again, it fills them anew (not doubled), the
    // first entries current, markers with icons.
    Ui::LinestylerForm *f = dlg.form();
    // The box showed "tickright" from the load, so "point" afterwards shows that the refill drops
    // the loaded choice. A caller has to load again after it.
    dlg._initcontrol();
    QCOMPARE(f->comboBox_markerstyle->currentText(), QString("point"));
    QCOMPARE(f->comboBox_linestyle->count(), 5);
    QCOMPARE(f->comboBox_drawstyle->itemText(4), QString("steps"));
    QCOMPARE(f->comboBox_markerstyle->count(), 38);
    QCOMPARE(f->comboBox_markerstyle->itemText(37), QString("nothing"));
    QVERIFY(!f->comboBox_markerstyle->itemIcon(2).isNull());
    QCOMPARE(f->comboBox_fs->itemText(5), QString("none"));
}

// Supplies main with the application object that widgets need. The moc output is included after it
// because the test class, with its Q_OBJECT macro, is defined in this source file and not in a
// header.
QTEST_MAIN(LinePanelsTest)
#include "linepanels_test.moc"
