// The flat axes settings panel: its construction on the form, the tick handlers' table, the
// writer and reader over the 100-key dictionary, and the faults mended on the way (lossy
// limits, clamped spine positions, per-spine widths collapsed, unknown legend codes).
#include "apps/visualization/figureeditwidget/artistsetter/axesprefs.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "widget/basewidget/asker.h"

#include "ui_axisstyler.h"

#include <QSignalSpy>
#include <QTest>

#include "support/qtestmain.h"
#include <map>

// Fills AxesEdit panels from settings dictionaries, works their form fields as a user would, and
// checks what the panel reads back, emits or refuses. Most tests start from sample(), change a few
// keys, call writesetting() to move the dictionary into the form, then compare widgets or the
// result of readsetting(). An edit to a field has to come after writesetting(), which would
// otherwise overwrite it. A recording asker is installed around each test, so refusals on apply
// end up in a list instead of a dialog. The metatype declarations let ValueDict and Value travel
// through QVariant, which the test data columns and the signal spy rely on.
Q_DECLARE_METATYPE(orvane::ValueDict)
Q_DECLARE_METATYPE(orvane::Value)

using namespace orvane;
using namespace orvane::visualization;
using axesprefs::AxesEdit;

namespace {

// Builds the 26 entries of one axis by setting its letter into the key names: 'x' gives "xlabel",
// "pad_xl" and "direction_majorxt". The values mix whole numbers with floats (9 and 10.0), names
// with numbers for weights, and "C0" with hex colours, so that a reader which normalises any of
// them shows up in the comparisons.
ValueDict axisSample(char a)
{
    // The letter must be a string before it is joined: a char plus a literal such as "label" would
    // be pointer arithmetic, not text.
    const std::string x(1, a);
    return ValueDict{{x + "label", a == 'x' ? "time (s)" : "current (A)"},
                     {"pad_" + x + "l", 4.0},
                     {"fontname_" + x + "l", "DejaVu Sans"},
                     {"fontstyle_" + x + "l", "normal"},
                     {"fontweight_" + x + "l", "normal"},
                     {"fontsize_" + x + "l", 10.0},
                     {"fontcolor_" + x + "l", "#000000ff"},
                     {x + "lim", a == 'x' ? Value::list({0, 10}) : Value::list({1e-05, 2.5})},
                     {x + "axisPos", a == 'x' ? "bottom" : "top"},
                     {"direction_major" + x + "t", "out"},
                     {"length_major" + x + "t", 3.5},
                     {"width_major" + x + "t", 0.8},
                     {"color_major" + x + "t", "C0"},
                     {"pad_major" + x + "t", 3.5},
                     {x + "locator", "MaxNLocator"},
                     {x + "lctvalue", ValueDict{{"nbins", 7}}},
                     {x + "mlocator", "LinearLocator"},
                     {x + "mlctvalue", ValueDict{{"numticks", 4}}},
                     {x + "fmt", "ScalarFormatter"},
                     {x + "fmtvalue", ValueDict{}},
                     {"fontname_" + x + "tl", "DejaVu Sans"},
                     {"fontstyle_" + x + "tl", "italic"},
                     {"fontweight_" + x + "tl", 700},
                     {"fontsize_" + x + "tl", 9},
                     {"color_" + x + "tl", "#1f77b4ff"},
                     {x + "tl_deg", 30}};
}

// Returns a dictionary of 90 keys: 9 for title and face, 16 for the spines, 13 for legend and
// grid, and 26 for each axis. It leaves out the minor tick appearance, such as "length_minorxt",
// so a read-back of 100 keys has ten that the panel supplied itself.
ValueDict sample()
{
    ValueDict d{
        {"title", "Event trace"},  {"fontname_tl", "DejaVu Sans"}, {"fontstyle_tl", "normal"},
        {"fontweight_tl", "bold"}, {"fontsize_tl", 12.0},          {"titleColor", "black"},
        {"axfc", "#ffffffff"},     {"aspecttype", "auto"},         {"aspectvalue", 1.0}};
    // All four widths differ, so a reader that gives every spine the one common width cannot pass
    // unnoticed.
    const std::map<std::string, double> widths{
        {"left", 0.8}, {"bottom", 1.5}, {"right", 2.0}, {"top", 0.5}};
    for (const char *s : {"left", "bottom", "right", "top"}) {
        const std::string n = s;
        d.set(n + "Vis", n == "left" || n == "bottom");
        d.set(n + "loc", Value::list({"outward", 0.0}));
        d.set(n + "width", widths.at(n));
        // The name's length makes the colours differ too: "bottom" gets "C6", "right" "C5" and
        // "top" "C3", while "left" has a hex colour.
        d.set(n + "color", n == "left" ? "#000000ff" : "C" + std::to_string(n.size()));
    }
    // "gridls" holds the line style code "-.", not the text the combo box shows for it, and
    // "lengedloc" holds a whole number that serves as the index in the location list.
    d.update(ValueDict{{"lengedShow", true},
                       {"lengedloc", 3},
                       {"lgframeon", true},
                       {"fontname_lg", "DejaVu Sans"},
                       {"fontstyle_lg", "normal"},
                       {"fontweight_lg", "normal"},
                       {"fontsize_lg", 10.0},
                       {"lgcolor", "#000000ff"},
                       {"lgncol", 2},
                       {"gridshow", false},
                       {"gridlw", 0.8},
                       {"gridls", "-."},
                       {"gridlc", "#b0b0b0ff"}});
    d.update(axisSample('x'));
    d.update(axisSample('y'));
    return d;
}

QStringList items(const QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// Strict: keys in order, 1 apart from 1.0, list apart from tuple.
void compareStrict(const ValueDict &got, const ValueDict &want)
{
    // The keys are compared first, so every at(k) below is known to find its entry. A failed check
    // returns from this helper only, not from the test that called it, so the call belongs at the
    // end of a test.
    QCOMPARE(got.keys(), want.keys());
    for (const auto &[k, v] : want)
        QVERIFY2(got.at(k) == v && got.at(k).repr() == v.repr(),
                 (k + ": " + got.at(k).repr() + " != " + v.repr()).c_str());
}

// The same settings with every number's type turned over: 1 becomes 1.0, 2.0 becomes 2, inside
// pairs and parameter dictionaries too (fractions stay).
Value flipped(const Value &v)
{
    // The bool test keeps true and false as they are; without it a flag could turn into 1.0 or 0.0
    // and stop being a flag.
    if (v.isInt() && !v.isBool())
        return Value(double(v.toInt()));
    // A float counts as whole when cutting off its fraction changes nothing: 2.0 becomes 2, while
    // 0.8 is cut to 0, differs, and stays 0.8. The cast needs a number within the range of
    // int64_t, as those in sample() are.
    if (v.isFloat() && v.toDouble() == double(int64_t(v.toDouble())))
        return Value(int64_t(v.toDouble()));
    // Works on the values and keeps the keys, so {"nbins": 7} becomes {"nbins": 7.0}.
    if (v.isDict()) {
        ValueDict out;
        for (const auto &[k, item] : v.dict())
            out.set(k, flipped(item));
        return Value(out);
    }
    // The container kind is kept, so only the number types differ between the input and the
    // result.
    if (v.isTuple() || v.isList()) {
        ValueList items;
        for (const Value &item : v.items())
            items.push_back(flipped(item));
        return v.isTuple() ? Value::tuple(items) : Value::list(items);
    }
    return v;
}

// Equal with the number types, a pair's items alike whether a list or a tuple holds them.
bool sameNumbers(const Value &a, const Value &b)
{
    // Item by item, the stored list ["outward", 0.0] matches the tuple the reader returns, but
    // ["outward", 0] does not. If only one side is a sequence, the plain comparison at the end
    // decides.
    if (a.isSequence() && b.isSequence()) {
        if (a.items().size() != b.items().size())
            return false;
        for (size_t i = 0; i < a.items().size(); ++i)
            if (!sameNumbers(a.items()[i], b.items()[i]))
                return false;
        return true;
    }
    return a == b && a.repr() == b.repr();
}

// Every entry of `given` but the limits (read as a pair of floats) comes back as it was.
QByteArray changedEntries(const ValueDict &given, const ValueDict &back)
{
    // Differences are gathered into one text instead of stopping at the first, so a single failing
    // run names every changed key. An empty result means nothing changed. Keys that only `back`
    // has are not reported, since the loop runs over `given`.
    std::string out;
    for (const auto &[k, v] : given) {
        // The limits would always count as changed: the stored whole numbers [0, 10] come back as
        // the floats (0.0, 10.0).
        if (k == "xlim" || k == "ylim")
            continue;
        // find() gives a null pointer for a key the reader dropped; the report shows that as "-".
        const Value *b = back.find(k);
        if (!b || !sameNumbers(*b, v))
            out += k + ": " + v.repr() + " -> " + (b ? b->repr() : "-") + "; ";
    }
    return QByteArray::fromStdString(out);
}

// Stands in for the message box: it notes the text and answers Ok at once, so a refused apply
// neither blocks the run nor needs a click, and the test can look at what the user would have been
// told.
struct QuietAsker : gui::Asker {
    QStringList texts;
    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon, const QString &,
                                        const QString &text, QMessageBox::StandardButtons) override
    {
        texts << text;
        return QMessageBox::Ok;
    }
};

// The order counts as well as the names: the lists are compared item by item, and
// majorLocatorChoiceSetsTheAxis() picks its starting item by index, 1 for "MaxNLocator" and 5 for
// "NullLocator".
const QStringList kLocators{"AutoLocator",        "MaxNLocator",           "LinearLocator",
                            "LogLocator",         "SymmetricalLogLocator", "NullLocator",
                            "StrCategoryLocator", "FixedLocator"};
const QStringList kFormatters{
    "NullFormatter",        "StrMethodFormatter",   "ScalarFormatter", "EngFormatter",
    "PercentFormatter",     "StrCategoryFormatter", "FuncFormatter",   "LogFormatterSciNotation",
    "LogFormatterMathtext", "LogFormatterExponent"};
const QStringList kLogFormatters{"LogFormatterSciNotation", "LogFormatterMathtext",
                                 "LogFormatterExponent"};
// What a minor box offers after a major that is not logarithmic. "FixedLocator" and the two log
// kinds are absent, so a stored minor of those kinds has no item to select.
const QStringList kLinearMinors{"AutoLocator", "MaxNLocator", "LinearLocator", "NullLocator",
                                "StrCategoryLocator"};
const QStringList kLogMinors{"LogLocator", "SymmetricalLogLocator"};

} // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after it, and once
// per row where a slot of the same name ending in _data supplies rows. Panels are local to the
// tests, so the asker is the only state that passes from one to the next.
class AxesPrefsTest : public QObject {
    Q_OBJECT
private slots:
    void init() { gui::setAsker(&asker); }
    void cleanup()
    {
        // The recorded texts are cleared because the asker outlives each test, and later tests
        // expect exactly one text in it.
        gui::setAsker(nullptr);
        asker.texts.clear();
    }

    // ---- construction ----

    void constructionTakesAnyValueAndBuildsTheForm()
    {
        // A null value is accepted here and kept; only writesetting() needs a dictionary, which
        // the last check of this test shows.
        AxesEdit none{Value()};
        AxesEdit empty{Value(ValueDict{})};
        Ui::AxesstylerForm *f = empty.form();
        QCOMPARE(f->tabWidget->tabPosition(), QTabWidget::West);
        QCOMPARE(f->tabWidget->currentIndex(), 0);
        QCOMPARE(items(f->gridls), (QStringList{"Solid", "dashed", "Dash_dot", "Dotted", "None"}));
        // Until a major locator is chosen, the minor boxes offer the full list of eight, with the
        // first item current. Later tests use this full list as the sign that an axis's handler
        // has not run.
        for (QComboBox *c :
             {f->xmajorlocator, f->xminorlocator, f->ymajorlocator, f->yminorlocator}) {
            QCOMPARE(items(c), kLocators);
            QCOMPARE(c->currentText(), QStringLiteral("AutoLocator"));
        }
        for (QComboBox *c : {f->xtformatter, f->ytformatter}) {
            QCOMPARE(items(c), kFormatters);
            QCOMPARE(c->currentText(), QStringLiteral("NullFormatter"));
        }
        // Every spine position takes the left one's range.
        for (QDoubleSpinBox *b :
             {f->leftpossite, f->rightpossite, f->bottompossite, f->toppossite}) {
            QCOMPARE(b->minimum(), -1e29);
            QCOMPARE(b->maximum(), 1e29);
        }
        // A null dictionary is refused by the writer, by name, not by a crash.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, none.writesetting());
    }

    // Checks the widgets that the panel creates in code and places into the form's layouts. The x
    // page and the y page use the same rows, 2 and 3 for the label and 19 and 20 for the tick
    // labels, so moving a row in one page of the form needs the same move in the other.
    void fieldsSitInTheirCells()
    {
        AxesEdit p{Value(ValueDict{})};
        Ui::AxesstylerForm *f = p.form();
        // Gives null for an empty cell, so a misplaced widget makes the comparison fail instead of
        // crashing the test.
        auto field = [](QFormLayout *l, int row) {
            QLayoutItem *item = l->itemAt(row, QFormLayout::FieldRole);
            return item ? item->widget() : nullptr;
        };
        const std::vector<std::tuple<QFormLayout *, int, QWidget *>> rows{
            {f->formLayout_3, 1, p.titlefont},  {f->formLayout_3, 2, p.titlecolor},
            {f->formLayout_3, 3, p.axfc},       {f->formLayout_3, 8, p.splinecolor},
            {f->formLayout_3, 14, p.lgfont},    {f->formLayout_3, 15, p.lgcolor},
            {f->formLayout_3, 20, p.gridcolor}, {f->formLayout_5, 2, p.xlfont},
            {f->formLayout_5, 3, p.xlcolor},    {f->formLayout_5, 19, p.xtlfont},
            {f->formLayout_5, 20, p.xtlcolor},  {f->formLayout_4, 2, p.ylfont},
            {f->formLayout_4, 3, p.ylcolor},    {f->formLayout_4, 19, p.ytlfont},
            {f->formLayout_4, 20, p.ytlcolor}};
        for (const auto &[layout, row, widget] : rows) {
            QCOMPARE(field(layout, row), widget);
            QCOMPARE(widget->maximumHeight(), 25);
        }
        QCOMPARE(f->gridLayout_8->itemAtPosition(1, 1)->widget(), p.xtcolor);
        QCOMPARE(f->gridLayout_7->itemAtPosition(1, 1)->widget(), p.ytcolor);
        QCOMPARE(f->gridLayout->itemAtPosition(1, 0)->widget(), p.allfont);
        // The fields the form lacks are on the axis pages, in sight.
        for (QWidget *w : std::initializer_list<QWidget *>{p.xlocatorNum, p.xlocatorBase, p.xtlvmax,
                                                           f->xtlfmt, f->xtlunit})
            QVERIFY(f->xaxis->isAncestorOf(w));
        for (QWidget *w : std::initializer_list<QWidget *>{p.ylocatorNum, p.ylocatorBase, p.ytlvmax,
                                                           f->ytlfmt, f->ytlunit})
            QVERIFY(f->yaxis->isAncestorOf(w));
    }

    // ---- tick handlers ----

    void majorLocatorChoiceSetsTheAxis_data()
    {
        // Each row gives the state expected after choosing `major`: the formatter and minor lists
        // with the item each lands on, then which fields are enabled. The minor lands on the
        // major's own name where its list has it, and on the first item where it does not, as with
        // "FixedLocator".
        QTest::addColumn<QString>("major");
        QTest::addColumn<QStringList>("fmts");
        QTest::addColumn<QString>("fmt");
        QTest::addColumn<QStringList>("minors");
        QTest::addColumn<QString>("minor");
        QTest::addColumn<bool>("minorOn");
        QTest::addColumn<bool>("mlNumOn");
        QTest::addColumn<bool>("numOn");
        QTest::addColumn<bool>("baseOn");
        // The fields start enabled, so "FixedLocator" leaves them so.
        QTest::newRow("Auto") << "AutoLocator" << kFormatters << "ScalarFormatter" << kLinearMinors
                              << "AutoLocator" << true << false << false << false;
        QTest::newRow("MaxN") << "MaxNLocator" << kFormatters << "ScalarFormatter" << kLinearMinors
                              << "MaxNLocator" << true << true << true << false;
        QTest::newRow("Linear") << "LinearLocator" << kFormatters << "ScalarFormatter"
                                << kLinearMinors << "LinearLocator" << true << true << true
                                << false;
        QTest::newRow("Log") << "LogLocator" << kLogFormatters << "LogFormatterSciNotation"
                             << kLogMinors << "LogLocator" << false << false << true << true;
        QTest::newRow("SymLog") << "SymmetricalLogLocator" << kLogFormatters
                                << "LogFormatterSciNotation" << kLogMinors
                                << "SymmetricalLogLocator" << false << false << true << true;
        QTest::newRow("Null") << "NullLocator" << kFormatters << "ScalarFormatter" << kLinearMinors
                              << "NullLocator" << true << false << false << false;
        QTest::newRow("StrCategory")
            << "StrCategoryLocator" << kFormatters << "ScalarFormatter" << kLinearMinors
            << "StrCategoryLocator" << true << false << false << false;
        QTest::newRow("Fixed") << "FixedLocator" << kFormatters << "ScalarFormatter"
                               << kLinearMinors << "AutoLocator" << true << false << true << true;
    }
    void majorLocatorChoiceSetsTheAxis()
    {
        QFETCH(QString, major);
        QFETCH(QStringList, fmts);
        QFETCH(QString, fmt);
        QFETCH(QStringList, minors);
        QFETCH(QString, minor);
        QFETCH(bool, minorOn);
        QFETCH(bool, mlNumOn);
        QFETCH(bool, numOn);
        QFETCH(bool, baseOn);
        // Each axis gets a panel of its own, so the check on the untouched axis at the end of the
        // loop really sees an axis in its starting state.
        for (bool y : {false, true}) {
            AxesEdit p{Value(ValueDict{})};
            Ui::AxesstylerForm *f = p.form();
            QComboBox *majorBox = y ? f->ymajorlocator : f->xmajorlocator;
            QComboBox *fmtBox = y ? f->ytformatter : f->xtformatter;
            QComboBox *minorBox = y ? f->yminorlocator : f->xminorlocator;
            // Start away from the choice, so that the choice moves the current item.
            majorBox->setCurrentIndex(major == "NullLocator" ? 1 : 5);
            // The step above has already run the handler once, for "NullLocator" or, when that is
            // the kind under test, for "MaxNLocator". The log rows therefore also prove that the
            // linear lists are replaced and not added to.
            majorBox->setCurrentText(major);
            QCOMPARE(items(fmtBox), fmts);
            QCOMPARE(fmtBox->currentText(), fmt);
            QCOMPARE(items(minorBox), minors);
            QCOMPARE(minorBox->currentText(), minor);
            QCOMPARE(minorBox->isEnabled(), minorOn);
            QCOMPARE((y ? f->ymlNum : f->xmlNum)->isEnabled(), mlNumOn);
            QVERIFY(!(y ? f->ymlBase : f->xmlBase)->isEnabled());
            // "FixedLocator" is reached by way of "NullLocator", which has already disabled the
            // count and base fields. The row's two true values describe fields no choice has
            // touched yet, so they are not compared here.
            if (major != "FixedLocator") {
                QCOMPARE((y ? p.ylocatorNum : p.xlocatorNum)->isEnabled(), numOn);
                QCOMPARE((y ? p.ylocatorBase : p.xlocatorBase)->isEnabled(), baseOn);
            }
            // The formatter each list lands on, "ScalarFormatter" or "LogFormatterSciNotation",
            // takes no format text, unit or maximum, so all three fields end up disabled whatever
            // the major.
            for (QWidget *w : std::initializer_list<QWidget *>{y ? f->ytlfmt : f->xtlfmt,
                                                               y ? f->ytlunit : f->xtlunit,
                                                               y ? p.ytlvmax : p.xtlvmax})
                QVERIFY(!w->isEnabled());
            // The other axis is untouched.
            QCOMPARE(items(y ? f->xminorlocator : f->yminorlocator), kLocators);
            QVERIFY((y ? f->xtlfmt : f->ytlfmt)->isEnabled());
        }
    }

    // "AutoLocator" is already current, so the combo box reports no change and the handler does
    // not run; the minor box keeps all eight kinds instead of the shorter linear list.
    void sameMajorChoiceRefillsNothing()
    {
        AxesEdit p{Value(ValueDict{})};
        p.form()->xmajorlocator->setCurrentText("AutoLocator");
        QCOMPARE(items(p.form()->xminorlocator), kLocators);
    }

    void formatterAndMinorChoicesSetTheirFields_data()
    {
        QTest::addColumn<QString>("fmt");
        QTest::addColumn<QString>("state"); // fmt, unit, vmax: 1 enabled, 0 disabled
        QTest::newRow("Null") << "NullFormatter"
                              << "000";
        QTest::newRow("StrMethod") << "StrMethodFormatter"
                                   << "100";
        QTest::newRow("Eng") << "EngFormatter"
                             << "010";
        QTest::newRow("Percent") << "PercentFormatter"
                                 << "001";
        QTest::newRow("Func keeps StrMethod's") << "FuncFormatter"
                                                << "100";
        QTest::newRow("LogMathtext") << "LogFormatterMathtext"
                                     << "000";
    }
    void formatterAndMinorChoicesSetTheirFields()
    {
        QFETCH(QString, fmt);
        QFETCH(QString, state);
        AxesEdit p{Value(ValueDict{})};
        Ui::AxesstylerForm *f = p.form();
        // Starting from "StrMethodFormatter" gives the state "100", which makes the
        // "FuncFormatter" row meaningful: its choice leaves the fields alone, so the format text
        // is still enabled afterwards.
        f->xtformatter->setCurrentText("StrMethodFormatter");
        f->xtformatter->setCurrentText(fmt);
        QCOMPARE(f->xtlfmt->isEnabled(), state[0] == '1');
        QCOMPARE(f->xtlunit->isEnabled(), state[1] == '1');
        QCOMPARE(p.xtlvmax->isEnabled(), state[2] == '1');

        // A minor count has a meaning for "MaxNLocator" and none for "AutoLocator", so the field
        // must switch on and then off again.
        f->xminorlocator->setCurrentText("MaxNLocator");
        QVERIFY(f->xmlNum->isEnabled() && !f->xmlBase->isEnabled());
        f->xminorlocator->setCurrentText("AutoLocator");
        QVERIFY(!f->xmlNum->isEnabled() && !f->xmlBase->isEnabled());
    }

    // ---- writer and reader ----

    void untouchedPanelReadsBackWhatItWasGiven()
    {
        const ValueDict given = sample();
        AxesEdit p{Value(given)};
        p.writesetting();
        const ValueDict back = p.readsetting();
        QCOMPARE(back.size(), size_t(100));
        // Per-spine widths and colours come back as stored while the common fields are unedited.
        for (const char *k : {"bottomwidth", "rightwidth", "topwidth", "leftwidth", "bottomcolor",
                              "rightcolor", "topcolor", "leftcolor"})
            QVERIFY2(back.at(k) == given.at(k), k);
        // Limits are stored as lists, possibly of whole numbers, but come back as a tuple of
        // floats.
        QVERIFY(back.at("xlim") == Value::tuple({0.0, 10.0}));
        QVERIFY(back.at("ylim") == Value::tuple({1e-05, 2.5}));
        // The limit sits in a text field in its short form; a fixed number of decimals could round
        // 1e-05 to zero.
        QCOMPARE(p.form()->ylimmin->text(), QStringLiteral("1e-05"));
        QVERIFY(back.at("lengedloc") == Value(3));
        QVERIFY(back.at("gridls") == Value("-."));
        // sample() has no such key, so this value is the panel's own.
        QVERIFY(back.at("length_minorxt") == Value(2.0));
        QVERIFY(back.at("xlctvalue") == Value(ValueDict{{"nbins", 7}}));
        QVERIFY(back.at("xmlctvalue") == Value(ValueDict{{"numticks", 4}}));
        QVERIFY(back.at("fontweight_xtl") == Value(700) && back.at("fontsize_xtl") == Value(9));
        QVERIFY(back.at("color_majorxt") == Value("C0"));

        // Through a second panel: the read-backs equal strictly.
        AxesEdit again{Value(back)};
        // The first read-back has already been through the reader, with its tuples, float limits
        // and ten extra keys. A second pass must change nothing more, not even the key order or a
        // number's type.
        again.writesetting();
        compareStrict(again.readsetting(), back);
    }

    // Untouched number boxes give back the stored number, whole or not as it was stored.
    void untouchedNumbersKeepTheirType()
    {
        // The second dictionary has the same settings with the types swapped, such as "lgncol" 2.0
        // for 2 and "fontsize_lg" 10 for 10.0. A reader that always returned one type for a box
        // would pass one round and fail the other.
        for (const ValueDict &given : {sample(), flipped(Value(sample())).dict()}) {
            AxesEdit p{Value(given)};
            p.writesetting();
            const ValueDict back = p.readsetting();
            const QByteArray changed = changedEntries(given, back);
            QVERIFY2(changed.isEmpty(), changed);
        }
    }

    void editedCommonSpineFieldsGoToEverySpine()
    {
        AxesEdit p{Value(sample())};
        p.writesetting();
        // 3.0 is none of the four stored widths, so finding it on every spine shows that the edit
        // replaced each stored value.
        p.form()->spWidth->setValue(3.0);
        p.splinecolor->_initsetcolor(Value("red"));
        const ValueDict back = p.readsetting();
        for (const char *s : {"left", "bottom", "right", "top"}) {
            QVERIFY(back.at(std::string(s) + "width") == Value(3.0));
            QVERIFY(back.at(std::string(s) + "color") == Value("red"));
        }
    }

    // A QDoubleSpinBox runs from 0.0 to 99.99 by default, so without the wider range set by the
    // panel these amounts would be read back as 0.0 and 99.99.
    void spinePositionsKeepNegativeAmounts()
    {
        ValueDict d = sample();
        d.set("rightloc", Value::list({"data", -3.0}));
        d.set("toploc", Value::list({"axes", 250.5}));
        AxesEdit p{Value(d)};
        p.writesetting();
        const ValueDict back = p.readsetting();
        QVERIFY(back.at("rightloc") == Value::tuple({"data", -3.0}));
        QVERIFY(back.at("toploc") == Value::tuple({"axes", 250.5}));
    }

    // A whole number in the list selects the item with that index, and a pair of coordinates
    // selects item 11. true also goes to 11 and must not pass for code 1. Numbers with no item,
    // such as 12 and -1, leave the box without a selection, which is index -1.
    void legendLocationCodes_data()
    {
        QTest::addColumn<Value>("loc");
        QTest::addColumn<int>("index");
        QTest::newRow("3") << Value(3) << 3;
        QTest::newRow("pair") << Value::list({0.2, 0.8}) << 11;
        QTest::newRow("boolean") << Value(true) << 11;
        QTest::newRow("code the list lacks") << Value(12) << -1;
        QTest::newRow("negative") << Value(-1) << -1;
    }
    void legendLocationCodes()
    {
        QFETCH(Value, loc);
        QFETCH(int, index);
        ValueDict d = sample();
        d.set("lengedloc", loc);
        AxesEdit p{Value(d)};
        p.writesetting();
        QCOMPARE(p.form()->comboBox_legendloc->currentIndex(), index);
        // Whatever the box shows, the stored location comes back with its own type, even where no
        // item stands for it.
        const Value back = p.readsetting().at("lengedloc");
        QVERIFY2(back == loc && back.repr() == loc.repr(), back.repr().c_str());
    }

    void gridStyleOutsideTheCodesStopsTheWriter()
    {
        AxesEdit p{Value(sample())};
        p.writesetting();
        ValueDict d = sample();
        // "Solid" is the text of a combo box item, not a style code, so the writer has to refuse
        // it.
        d.set("gridls", "Solid");
        d.set("gridlc", "red");
        d.set("xlabel", "changed");
        p.axesprefs = Value(d);
        try {
            p.writesetting();
            QFAIL("no error");
        } catch (const std::invalid_argument &e) {
            QVERIFY2(QString(e.what()).contains("gridls"), e.what());
        }
        // The writer handles "gridls" before the grid colour and the x label, so both still show
        // the values of the first write. A failed write stops where it is and leaves the later
        // fields as they were.
        QCOMPARE(p.gridcolor->lineedit->text(), QStringLiteral("#b0b0b0ff"));
        QCOMPARE(p.form()->xlabeledit->text(), QStringLiteral("time (s)"));
        // The panel holds the dictionary itself: a change to it shows at the next write.
        p.axesprefs.dict().set("gridls", "None");
        p.writesetting();
        QCOMPARE(p.form()->gridls->currentText(), QStringLiteral("None"));
        QVERIFY(p.readsetting().at("gridls") == Value("None"));
    }

    // Each row spoils a single entry of an otherwise usable dictionary. The message has to contain
    // that entry's key, since it is what tells the user which setting to correct.
    void unusableValuesAreRefusedByKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<Value>("value");
        QTest::newRow("colour") << "gridlc" << Value();
        QTest::newRow("font size") << "fontsize_xtl" << Value(ValueList{});
        QTest::newRow("limit") << "ylim" << Value::list({"low", 2.5});
        QTest::newRow("count") << "xlctvalue" << Value(ValueDict{{"nbins", "auto"}});
        QTest::newRow("parameters") << "xmlctvalue" << Value(4);
    }
    void unusableValuesAreRefusedByKey()
    {
        QFETCH(QString, key);
        QFETCH(Value, value);
        ValueDict d = sample();
        d.set(key.toStdString(), value);
        AxesEdit p{Value(d)};
        try {
            p.writesetting();
            QFAIL("no error");
        } catch (const std::invalid_argument &e) {
            QVERIFY2(QString(e.what()).contains(key), e.what());
        }
    }

    // "ytl_deg" is the last key the writer needs, so the error comes after the other fields are
    // filled. The new label and the tick label colour show that writing is not undone on failure.
    void missingLastKeyFailsLast()
    {
        ValueDict d = sample();
        d.erase("ytl_deg");
        d.set("ylabel", "new label");
        AxesEdit p{Value(d)};
        try {
            p.writesetting();
            QFAIL("no error");
        } catch (const std::invalid_argument &e) {
            QVERIFY2(QString(e.what()).contains("ytl_deg"), e.what());
        }
        QCOMPARE(p.form()->ylabeledit->text(), QStringLiteral("new label"));
        QCOMPARE(p.ytlcolor->lineedit->text(), QStringLiteral("#1f77b4ff"));
    }

    void tickKindsWriteTheirFields()
    {
        ValueDict d = sample();
        d.set("xlocator", "FixedLocator");
        d.set("xmlocator", "AutoLocator");
        d.set("ylocator", "LogLocator");
        d.set("ylctvalue", ValueDict{{"numticks", 6}, {"base", 2}});
        d.set("ymlocator", "NullLocator");
        d.set("yfmt", "LogFormatterMathtext");
        d.set("xfmt", "EngFormatter");
        d.set("xfmtvalue", ValueDict{{"unit", "Hz"}});
        AxesEdit p{Value(d)};
        p.writesetting();
        Ui::AxesstylerForm *f = p.form();
        QVERIFY(!f->xmajorlocator->isEnabled());
        QVERIFY(!p.xlocatorNum->isEnabled() && !p.xlocatorBase->isEnabled());
        QCOMPARE(f->xtlunit->text(), QStringLiteral("Hz"));
        QVERIFY(f->xtlunit->isEnabled() && !f->xtlfmt->isEnabled() && !p.xtlvmax->isEnabled());
        // A log major offers only the log minors: the stored "NullLocator" is not among them.
        QCOMPARE(items(f->yminorlocator), kLogMinors);
        // The log major's handler filled this list and made its own name current; it also disabled
        // the box, and the y writer does not enable it again.
        QCOMPARE(f->yminorlocator->currentText(), QStringLiteral("LogLocator"));
        QVERIFY(!f->yminorlocator->isEnabled());
        QCOMPARE(p.ylocatorNum->value(), 6);
        QCOMPARE(p.ylocatorBase->value(), 2);
        const ValueDict back = p.readsetting();
        QVERIFY(back.at("xlocator") == Value("FixedLocator"));
        QVERIFY(back.at("xfmtvalue") == Value(ValueDict{{"unit", "Hz"}}));
        QVERIFY(back.at("ylctvalue") == Value(ValueDict{{"numticks", 6}, {"base", 2}}));
        // The stored "yfmtvalue" was empty; the log formatter reads back with base 2, the same
        // base that "ylctvalue" holds.
        QVERIFY(back.at("yfmtvalue") == Value(ValueDict{{"base", 2}}));

        // A log locator without its base keeps the field's value and goes on.
        ValueDict &kept = p.axesprefs.dict();
        kept.set("xlocator", "LogLocator");
        kept.set("xlctvalue", ValueDict{{"numticks", 3}});
        kept.set("yfmt", "PercentFormatter");
        kept.set("ylocator", "MaxNLocator");
        kept.set("ylctvalue", ValueDict{{"nbins", 4}});
        kept.set("yfmtvalue", ValueDict{{"xmax", 1000}});
        p.writesetting();
        QCOMPARE(p.xlocatorNum->value(), 3);
        QVERIFY(p.xlocatorBase->isEnabled());
        QVERIFY(p.readsetting().at("yfmtvalue") == Value(ValueDict{{"xmax", 1000}}));
    }

    // The x writer enables its three choices again before its own tests; the y writer never
    // does, and keeps the format field on a category or function formatter.
    void yChoicesKeepTheirEnabledState()
    {
        // Puts the same choices on both axes by adding the axis letter to each key, so "locator"
        // sets "xlocator" and "ylocator". The dictionary comes in by value, so the caller's copy
        // is unchanged.
        auto both = [](ValueDict d, const ValueDict &kinds) {
            for (const auto &[k, v] : kinds) {
                d.set("x" + k, v);
                d.set("y" + k, v);
            }
            return d;
        };
        {
            AxesEdit p{Value(both(sample(), {{"locator", "LogLocator"},
                                             {"lctvalue", ValueDict{{"numticks", 4}, {"base", 10}}},
                                             {"mlocator", "LogLocator"}}))};
            p.writesetting();
            QVERIFY(p.form()->xminorlocator->isEnabled());
            QVERIFY(!p.form()->yminorlocator->isEnabled());
        }
        AxesEdit p{Value(both(sample(), {{"locator", "StrCategoryLocator"}}))};
        p.writesetting();
        Ui::AxesstylerForm *f = p.form();
        QVERIFY(!f->xmajorlocator->isEnabled() && !f->ymajorlocator->isEnabled());
        p.axesprefs = Value(both(sample(), {{"locator", "AutoLocator"}}));
        p.writesetting();
        QVERIFY(f->xmajorlocator->isEnabled());
        // The stored kind is "AutoLocator" on both axes by now, yet the y box stays disabled from
        // the category locator written before it. What the y page shows depends on the order of
        // earlier writes, not only on the current dictionary.
        QVERIFY(!f->ymajorlocator->isEnabled());

        p.axesprefs = Value(both(sample(), {{"fmt", "StrMethodFormatter"},
                                            {"fmtvalue", ValueDict{{"fmt", "{x:.1f}"}}}}));
        p.writesetting();
        QVERIFY(f->xtlfmt->isEnabled() && f->ytlfmt->isEnabled());
        p.axesprefs = Value(both(sample(), {{"fmt", "FuncFormatter"}}));
        p.writesetting();
        QVERIFY(!f->xtformatter->isEnabled() && !f->ytformatter->isEnabled());
        QVERIFY(!f->xtlfmt->isEnabled());
        // The format field was enabled by the "StrMethodFormatter" write just before. The x writer
        // turns it off for a function formatter, while the y writer leaves it on.
        QVERIFY(f->ytlfmt->isEnabled());
        // The casts give the list one element type; with the different widget classes the loop
        // could not deduce one. The object name tells which of the four failed.
        for (QWidget *w : {static_cast<QWidget *>(f->xtlunit), static_cast<QWidget *>(p.xtlvmax),
                           static_cast<QWidget *>(f->ytlunit), static_cast<QWidget *>(p.ytlvmax)})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    }

    // The minor list after a linear major lacks "FixedLocator": the choice keeps the handler's
    // item, but the read-back gives the stored kind until the user moves the choice.
    void unlistedStoredKindReadsBackAsItself()
    {
        ValueDict d = sample();
        d.set("xmlocator", "FixedLocator");
        d.set("xmlctvalue", ValueDict{});
        AxesEdit p{Value(d)};
        p.writesetting();
        QCOMPARE(p.form()->xminorlocator->currentText(), QStringLiteral("MaxNLocator"));
        QVERIFY(p.readsetting().at("xmlocator") == Value("FixedLocator"));
        // The parameters follow the stored kind too: they stay empty, although the box shows
        // "MaxNLocator", which would bring a count.
        QVERIFY(p.readsetting().at("xmlctvalue") == Value(ValueDict{}));
        p.form()->xminorlocator->setCurrentText("NullLocator");
        QVERIFY(p.readsetting().at("xmlocator") == Value("NullLocator"));
    }

    void limitsReverseAndRefuseText()
    {
        AxesEdit p{Value(sample())};
        p.writesetting();
        Ui::AxesstylerForm *f = p.form();
        f->xlimmin->setText("5");
        f->xlimmax->setText("-1");
        // A minimum above the maximum is accepted and keeps its order, as that is how a reversed
        // axis is expressed.
        QVERIFY(p.readsetting().at("xlim") == Value::tuple({5.0, -1.0}));
        // The button swaps the two limits, so a second click brings back the first order.
        f->pbt_reverseX->click();
        QVERIFY(p.readsetting().at("xlim") == Value::tuple({-1.0, 5.0}));
        f->pbt_reverseX->click();
        QVERIFY(p.readsetting().at("xlim") == Value::tuple({5.0, -1.0}));

        // "Apply to all axes" over an unreadable limit names the field and emits nothing.
        QSignalSpy applied(&p, &AxesEdit::applyall);
        f->ylimmax->setText("ten");
        f->applyaxset->click();
        QCOMPARE(applied.count(), 0);
        QCOMPARE(asker.texts.size(), 1);
        QVERIFY2(asker.texts.front().contains("ylimmax"), qPrintable(asker.texts.front()));
        f->ylimmax->setText("10");
        f->applyaxset->click();
        QCOMPARE(applied.count(), 1);
        // The signal carries the whole dictionary, the same as a fresh readsetting() gives.
        QVERIFY(applied.front().front().value<ValueDict>() == p.readsetting());
    }

    void badFormatTextIsRefusedOnApply()
    {
        ValueDict d = sample();
        d.set("xfmt", "StrMethodFormatter");
        // The closing brace is left out on purpose. Writing this text into the form raises no
        // error; it is only checked on apply, where the message names the field "xtlfmt".
        d.set("xfmtvalue", ValueDict{{"fmt", "{x:.2f"}});
        AxesEdit p{Value(d)};
        p.writesetting();
        QSignalSpy applied(&p, &AxesEdit::applyall);
        p.form()->applyaxset->click();
        QCOMPARE(applied.count(), 0);
        QCOMPARE(asker.texts.size(), 1);
        QVERIFY(asker.texts.front().contains("xtlfmt"));
        // Correcting the field is enough for the next apply to go through, with no need to write
        // the settings again.
        p.form()->xtlfmt->setText("{x:.2f} s");
        p.form()->applyaxset->click();
        QCOMPARE(applied.count(), 1);
    }

    // With ORVANE_SCREENSHOTS set to a folder, every page of the filled panel is saved there to
    // be looked at (run under Xvfb for real fonts).
    void screenshotsWhenAsked()
    {
        // The folder must already exist: saving a picture does not create it, and a failed save
        // fails the test. Without the variable the test counts as skipped, not as passed.
        const QString dir = qEnvironmentVariable("ORVANE_SCREENSHOTS");
        if (dir.isEmpty())
            QSKIP("ORVANE_SCREENSHOTS not set");
        AxesEdit p{Value(sample())};
        p.writesetting();
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        for (int i = 0; i < p.form()->tabWidget->count(); ++i) {
            p.form()->tabWidget->setCurrentIndex(i);
            QTest::qWait(50);
            // Files are numbered by page from 0, as in "axesprefs_0.png", so a new run overwrites
            // the pictures of the last.
            QVERIFY(p.grab().save(QStringLiteral("%1/axesprefs_%2.png").arg(dir).arg(i)));
        }
    }

private:
    // A member and not a local, because init() hands out its address and it has to stay alive
    // until cleanup() withdraws it.
    QuietAsker asker;
};

// The class uses Q_OBJECT inside a .cpp file, so the .moc file generated from it has to be
// included below, after the class is complete.
ORVANE_QTEST_MAIN(AxesPrefsTest)
#include "axesprefs_test.moc"
