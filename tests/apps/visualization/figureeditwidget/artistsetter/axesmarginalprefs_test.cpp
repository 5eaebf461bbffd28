// The marginal axes settings panel: construction on its form, the tick handlers' tables, the
// three loaders and readers over their 84-, 50- and 50-key dictionaries, and the faults mended
// (lossy limits, unlisted kinds read back as others, collapsed spine widths, wrong lengths).
#include "apps/visualization/figureeditwidget/artistsetter/axesmarginalprefs.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "widget/basewidget/asker.h"

#include "ui_axmarginstyler.h"

#include "support/qtestmain.h"
#include <QSignalSpy>
#include <QTest>

// Needed both for the data column of type Value and for taking the settings out of the spied
// signal's arguments.
Q_DECLARE_METATYPE(orvane::Value)

using namespace orvane;
using namespace orvane::visualization;
using axesmarginalprefs::AxesmarginalEdit;

namespace {

// The keys of one axis of a settings dictionary, for axis letter `a`.
ValueDict axisSample(char a, bool minor)
{
    const std::string x(1, a);
    // The y limits are chosen very small on purpose for the checks: at four decimals both 1e-05
    // and 2.5e-05 would become 0.0000, so any rounding in the panel shows up as changed limits.
    ValueDict d{{x + "label", a == 'x' ? "dwell time (s)" : "current (A)"},
                {"pad_" + x + "l", 4.0},
                {"fontname_" + x + "l", "DejaVu Sans"},
                {"fontstyle_" + x + "l", "normal"},
                {"fontweight_" + x + "l", "normal"},
                {"fontsize_" + x + "l", 10.0},
                {"fontcolor_" + x + "l", "#000000ff"},
                {x + "lim", a == 'x' ? Value::tuple({0.0, 2.5}) : Value::tuple({1e-05, 2.5e-05})},
                {x + "axisPos", a == 'x' ? "bottom" : "left"},
                {"direction_major" + x + "t", "out"},
                {"length_major" + x + "t", 3.5},
                {"width_major" + x + "t", 0.8},
                {"color_major" + x + "t", "#000000ff"},
                {"pad_major" + x + "t", 3.5},
                {x + "locator", "MaxNLocator"},
                {x + "lctvalue", ValueDict{{"nbins", 5}}}};
    // Only the main axes are built with minor locators; the marginal samples have no such keys.
    if (minor) {
        d.set(x + "mlocator", "AutoLocator");
        d.set(x + "mlctvalue", ValueDict{});
    }
    // The two letters carry different formatters, so that one sample covers an empty parameter
    // dictionary as well as one with a unit in it.
    d.update(ValueDict{{x + "fmt", a == 'x' ? "ScalarFormatter" : "EngFormatter"},
                       {x + "fmtvalue", a == 'x' ? ValueDict{} : ValueDict{{"unit", "A"}}},
                       {"fontname_" + x + "tl", "DejaVu Sans"},
                       {"fontstyle_" + x + "tl", "normal"},
                       {"fontweight_" + x + "tl", "normal"},
                       {"fontsize_" + x + "tl", 10.0},
                       {"color_" + x + "tl", "#000000ff"},
                       {x + "tl_deg", 0}});
    return d;
}

// Builds the entries that don't belong to an axis. Marginal frames add visibility and position for
// each spine, whereas the main frame adds the legend's keys; face colour, spine widths and colours
// and the grid are common to both.
ValueDict frame(bool marginal)
{
    ValueDict d{{"axfc", "#ffffffff"}};
    for (const char *s : {"left", "bottom", "right", "top"}) {
        const std::string n = s;
        d.set(n + "width", 0.8);
        d.set(n + "color", "#000000ff");
        if (marginal) {
            d.set(n + "Vis", n == "left" || n == "bottom");
            d.set(n + "loc", Value::tuple({"outward", 0.0}));
        }
    }
    if (!marginal)
        d.update(ValueDict{{"lengedShow", false},
                           {"lengedloc", 0},
                           {"lgframeon", true},
                           {"fontname_lg", "DejaVu Sans"},
                           {"fontstyle_lg", "normal"},
                           {"fontweight_lg", "normal"},
                           {"fontsize_lg", 10.0},
                           {"lgcolor", "#000000ff"},
                           {"lgncol", 1}});
    d.update(
        ValueDict{{"gridshow", false}, {"gridlw", 0.8}, {"gridls", "-"}, {"gridlc", "#b0b0b0ff"}});
    return d;
}

// The order of the list is fixed: main axes, top marginal, right marginal. The top one has only y
// keys and the right one only x keys, which is why the tests below set "ylocator" in entry 1 but
// "xfmt" in entry 2.
Value sample()
{
    ValueDict main = frame(false);
    main.update(axisSample('x', true));
    main.update(axisSample('y', true));
    ValueDict top = frame(true);
    top.update(axisSample('y', false));
    ValueDict right = frame(true);
    right.update(axisSample('x', false));
    return Value::list({Value(main), Value(top), Value(right)});
}

// The same settings with every number's type turned over: 1 becomes 1.0, 2.0 becomes 2, inside
// pairs and parameter dictionaries too (fractions stay).
Value flipped(const Value &v)
{
    // Flags are kept out of this branch, since turning true into 1.0 would change what a setting
    // means and not merely its number type.
    if (v.isInt() && !v.isBool())
        return Value(double(v.toInt()));
    // Casting to an integer and back finds whole numbers: 2.0 gives 2 and is turned over, while
    // 0.8 gives 0, differs and stays as it is.
    if (v.isFloat() && v.toDouble() == double(int64_t(v.toDouble())))
        return Value(int64_t(v.toDouble()));
    if (v.isDict()) {
        ValueDict out;
        for (const auto &[k, item] : v.dict())
            out.set(k, flipped(item));
        return Value(out);
    }
    if (v.isTuple() || v.isList()) {
        ValueList items;
        for (const Value &item : v.items())
            items.push_back(flipped(item));
        // The kind of container is kept, so that only the number types differ from the sample.
        return v.isTuple() ? Value::tuple(items) : Value::list(items);
    }
    return v;
}

// Equal with the number types, a pair's items alike whether a list or a tuple holds them.
bool sameNumbers(const Value &a, const Value &b)
{
    if (a.isSequence() && b.isSequence()) {
        if (a.items().size() != b.items().size())
            return false;
        for (size_t i = 0; i < a.items().size(); ++i)
            if (!sameNumbers(a.items()[i], b.items()[i]))
                return false;
        return true;
    }
    // The repr comparison is what separates 1 from 1.0, which equality of values alone needn't do.
    return a == b && a.repr() == b.repr();
}

// Every entry of `given` but the limits (read as a pair of floats) comes back as it was.
QByteArray changedEntries(const ValueDict &given, const ValueDict &back)
{
    std::string out;
    for (const auto &[k, v] : given) {
        // The limits come back as floats whatever was stored, so a flipped 0 returning as 0.0
        // would be reported here although it is expected.
        if (k == "xlim" || k == "ylim")
            continue;
        // A key that is missing from the result counts as changed and prints as "-", so the
        // message shows a lost entry and a wrong one alike.
        const Value *b = back.find(k);
        if (!b || !sameNumbers(*b, v))
            out += k + ": " + v.repr() + " -> " + (b ? b->repr() : "-") + "; ";
    }
    return QByteArray::fromStdString(out);
}

QStringList items(const QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

void compareStrict(const ValueDict &got, const ValueDict &want)
{
    // The key lists are compared first, which fixes their order and makes the lookups below find
    // each key. A failed check returns only from this helper; the caller goes on, but the test is
    // already marked as failed.
    QCOMPARE(got.keys(), want.keys());
    for (const auto &[k, v] : want)
        QVERIFY2(got.at(k) == v && got.at(k).repr() == v.repr(),
                 (k + ": " + got.at(k).repr() + " != " + v.repr()).c_str());
}

// Gives a reference into the panel's own settings, not a copy. A change made through it reaches
// the widgets only with the next writesetting, which is how the tests stage a later load on a
// panel already in use.
ValueDict &part(AxesmarginalEdit &p, size_t i)
{
    return p.axesprefs.items()[i].dict();
}

// Keeps the text of each message and answers at once, so that a refusal can be checked without a
// modal dialog halting the run.
struct QuietAsker : gui::Asker {
    QStringList texts;
    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon, const QString &,
                                        const QString &text, QMessageBox::StandardButtons) override
    {
        texts << text;
        return QMessageBox::Ok;
    }
};

// These lists hold the expected items in their shown order, and the comparisons check that order
// as well as the names.
const QStringList kFormatters{"NullFormatter",           "StrMethodFormatter",
                              "ScalarFormatter",         "EngFormatter",
                              "PercentFormatter",        "StrCategoryFormatter",
                              "LogFormatterSciNotation", "LogFormatterMathtext",
                              "LogFormatterExponent"};
const QStringList kLogFormatters{"LogFormatterSciNotation", "LogFormatterMathtext",
                                 "LogFormatterExponent"};
const QStringList kLinearMinors{"AutoLocator", "MaxNLocator", "LinearLocator", "NullLocator",
                                "StrCategoryLocator"};
const QStringList kLogMinors{"LogLocator", "SymmetricalLogLocator"};

} // namespace

class AxesMarginalPrefsTest : public QObject {
    Q_OBJECT
private slots:
    // QTest runs init and cleanup around each test function and each data row, so each starts with
    // this asker in place. Clearing the texts afterwards lets a test expect exactly one message.
    void init() { gui::setAsker(&asker); }
    void cleanup()
    {
        gui::setAsker(nullptr);
        asker.texts.clear();
    }

    void constructionFillsTheChoicesAndPlacesTheFields()
    {
        // A panel can be built on a null value; the settings are judged only when writesetting
        // loads them.
        AxesmarginalEdit p{Value()};
        Ui::AxesMarginalEditerForm *f = p.form();
        QCOMPARE(f->tabWidget->tabPosition(), QTabWidget::West);
        QCOMPARE(f->xmajorlocator->count(), 7);
        QCOMPARE(f->xminorlocator->count(), 7);
        QCOMPARE(f->ymajorlocator->count(), 6);
        QCOMPARE(f->yminorlocator->count(), 6);
        for (QComboBox *c : {f->xtformatter, f->ytformatter, f->mxytformatter, f->myxtformatter})
            QCOMPARE(items(c), kFormatters);
        for (QComboBox *c : {f->mxymajorlocator, f->myxmajorlocator}) {
            QCOMPARE(c->count(), 6);
            QVERIFY(c->findText("StrCategoryLocator") < 0);
        }
        for (QComboBox *c : {f->gridls, f->mxgridls, f->mygridls})
            QCOMPARE(items(c), (QStringList{"Solid", "dashed", "Dash_dot", "Dotted", "None"}));
        auto field = [](QFormLayout *l, int row) {
            // An empty place has no layout item, and the null returned for it makes the comparison
            // fail instead of ending the run with a null access.
            QLayoutItem *item = l->itemAt(row, QFormLayout::FieldRole);
            return item ? item->widget() : nullptr;
        };
        // Each entry names a form layout, a row in it and the widget expected in that row's field
        // column. The widgets are the panel's own members, placed among those that come from the
        // form.
        const std::vector<std::tuple<QFormLayout *, int, QWidget *>> rows{
            {f->formLayout_3, 1, p.titlefont},   {f->formLayout_3, 2, p.titlecolor},
            {f->formLayout_3, 3, p.axfc},        {f->formLayout_3, 13, p.lgfont},
            {f->formLayout_3, 14, p.lgcolor},    {f->formLayout_3, 19, p.gridcolor},
            {f->formLayout_5, 2, p.xlfont},      {f->formLayout_5, 3, p.xlcolor},
            {f->formLayout_5, 19, p.xtlfont},    {f->formLayout_5, 20, p.xtlcolor},
            {f->formLayout_4, 2, p.ylfont},      {f->formLayout_4, 3, p.ylcolor},
            {f->formLayout_4, 19, p.ytlfont},    {f->formLayout_4, 20, p.ytlcolor},
            {f->formLayout_9, 0, p.mxfccolor},   {f->formLayout_9, 7, p.mxylfont},
            {f->formLayout_9, 8, p.mxylcolor},   {f->formLayout_9, 22, p.mxytlfont},
            {f->formLayout_9, 23, p.mxytlcolor}, {f->formLayout_10, 0, p.myfccolor},
            {f->formLayout_10, 9, p.myxlfont},   {f->formLayout_10, 10, p.myxlcolor},
            {f->formLayout_10, 24, p.myxtlfont}, {f->formLayout_10, 25, p.myxtlcolor}};
        for (const auto &[layout, row, widget] : rows) {
            QCOMPARE(field(layout, row), widget);
            QCOMPARE(widget->maximumHeight(), 25);
        }
        // The same check for widgets placed in grids, here by row and column.
        const std::vector<std::tuple<QGridLayout *, int, int, QWidget *>> cells{
            {f->gridLayout_2, 1, 1, p.splinecolor},    {f->gridLayout_8, 1, 1, p.xtcolor},
            {f->gridLayout_7, 1, 1, p.ytcolor},        {f->gridLayout_57, 0, 3, p.mxsplinecolor},
            {f->gridLayout, 0, 3, p.mxgridcolor},      {f->gridLayout_32, 1, 1, p.mxytcolor},
            {f->gridLayout_43, 0, 3, p.mysplinecolor}, {f->gridLayout_16, 0, 3, p.mygridcolor},
            {f->gridLayout_37, 1, 1, p.myxtcolor}};
        for (const auto &[grid, r, c, widget] : cells)
            QCOMPARE(grid->itemAtPosition(r, c)->widget(), widget);
        // The exact limit boxes took the form's boxes' places.
        QCOMPARE(f->gridLayout_31->itemAtPosition(0, 1)->widget(), f->mxylimmin);
        // The replacement carries the object name of the box whose place it took, so a lookup by
        // name still finds it.
        QCOMPARE(f->mxylimmin->objectName(), QStringLiteral("mxylimmin"));
    }

    void wrongSettingsAreRefusedBeforeAnyWidgetChanges_data()
    {
        QTest::addColumn<Value>("settings");
        QTest::addColumn<QString>("message");
        const Value d = sample();
        const ValueList &three = d.items();
        // The second column is a fragment the error text must contain, so each kind of wrong input
        // has to be named and not just refused.
        QTest::newRow("null") << Value() << "NoneType";
        QTest::newRow("empty") << Value(ValueList{}) << "0 entries";
        QTest::newRow("two") << Value(ValueList{three[0], three[1]}) << "2 entries";
        QTest::newRow("four") << Value(ValueList{three[0], three[1], three[2], three[2]})
                              << "4 entries";
        // The first entry is valid here, so a loader that checked each entry only on reaching it
        // could already have filled the main page before meeting the 3.
        QTest::newRow("not a dictionary")
            << Value(ValueList{three[0], Value(3), three[2]}) << "top marginal axes";
    }
    void wrongSettingsAreRefusedBeforeAnyWidgetChanges()
    {
        QFETCH(Value, settings);
        QFETCH(QString, message);
        AxesmarginalEdit p{settings};
        // The face colour's text serves as the witness: it is read before the failed load and must
        // be the same after it.
        const QString before = p.axfc->lineedit->text();
        try {
            p.writesetting();
            QFAIL("no error");
        } catch (const std::invalid_argument &e) {
            QVERIFY2(QString(e.what()).contains(message), e.what());
        }
        QCOMPARE(p.axfc->lineedit->text(), before);
    }

    // ---- handlers ----

    void majorLocatorChoiceSetsTheAxis_data()
    {
        QTest::addColumn<QString>("major");
        QTest::addColumn<bool>("log");
        QTest::addColumn<bool>("numOn");
        QTest::addColumn<bool>("baseOn");
        // "log" says which set of formatters and minor locators is offered; the other two flags
        // say whether the tick count and the base can be edited. Both logarithmic kinds need the
        // two fields, the linear ones only the count and NullLocator neither.
        QTest::newRow("MaxN") << "MaxNLocator" << false << true << false;
        QTest::newRow("Linear") << "LinearLocator" << false << true << false;
        QTest::newRow("Log") << "LogLocator" << true << true << true;
        QTest::newRow("SymLog") << "SymmetricalLogLocator" << true << true << true;
        QTest::newRow("Null") << "NullLocator" << false << false << false;
    }
    void majorLocatorChoiceSetsTheAxis()
    {
        QFETCH(QString, major);
        QFETCH(bool, log);
        QFETCH(bool, numOn);
        QFETCH(bool, baseOn);
        AxesmarginalEdit p{Value()};
        Ui::AxesMarginalEditerForm *f = p.form();
        // One set of widgets for each axis, so that the same checks run over the four axes. The
        // marginal axes have no minor locator, and their null pointers skip those checks.
        struct Page {
            QComboBox *major, *minor, *fmt;
            QSpinBox *num, *base, *mlNum;
            QWidget *tlfmt, *tlunit, *vmax;
        };
        for (const Page &pg :
             {Page{f->xmajorlocator, f->xminorlocator, f->xtformatter, f->xlocatorNum,
                   f->xlocatorBase, f->xmlNum, f->xtlfmt, f->xtlunit, f->xtlvmax},
              Page{f->ymajorlocator, f->yminorlocator, f->ytformatter, f->ylocatorNum,
                   f->ylocatorBase, f->ymlNum, f->ytlfmt, f->ytlunit, f->ytlvmax},
              Page{f->mxymajorlocator, nullptr, f->mxytformatter, f->mxylocatorNum,
                   f->mxylocatorBase, nullptr, f->mxytlfmt, f->mxytlunit, f->mxytlvmax},
              Page{f->myxmajorlocator, nullptr, f->myxtformatter, f->myxlocatorNum,
                   f->myxlocatorBase, nullptr, f->myxtlfmt, f->myxtlunit, f->myxtlvmax}}) {
            pg.major->setCurrentText(major);
            // Choosing a logarithmic locator cuts the nine formatters down to three and selects
            // the first of them; the other locators bring the full list back with ScalarFormatter
            // selected.
            QCOMPARE(items(pg.fmt), log ? kLogFormatters : kFormatters);
            QCOMPARE(pg.fmt->currentText(), log ? QStringLiteral("LogFormatterSciNotation")
                                                : QStringLiteral("ScalarFormatter"));
            QCOMPARE(pg.num->isEnabled(), numOn);
            QCOMPARE(pg.base->isEnabled(), baseOn);
            // Neither formatter selected by the change takes a format text, a unit or a maximum,
            // so the three fields must be off.
            for (QWidget *w : {pg.tlfmt, pg.tlunit, pg.vmax})
                QVERIFY(!w->isEnabled());
            if (pg.minor) {
                QCOMPARE(items(pg.minor), log ? kLogMinors : kLinearMinors);
                // The minor choice follows the major one. On a logarithmic axis it is locked there
                // along with its count; for NullLocator it can still be changed, while its count
                // is off.
                QCOMPARE(pg.minor->currentText(), major);
                QCOMPARE(pg.minor->isEnabled(), !log);
                QCOMPARE(pg.mlNum->isEnabled(), !log && numOn);
            }
        }
        // Another axis's choices stay as built.
        AxesmarginalEdit q{Value()};
        // A fresh panel is needed because the loop has already changed the four axes of the first
        // one. Here only the top marginal's locator is changed, and the right marginal must keep
        // its full list and its starting item.
        q.form()->mxymajorlocator->setCurrentText(major);
        QCOMPARE(items(q.form()->myxtformatter), kFormatters);
        QCOMPARE(q.form()->myxtformatter->currentText(), QStringLiteral("NullFormatter"));
    }

    void formatterChoiceSetsItsFields_data()
    {
        QTest::addColumn<QString>("fmt");
        QTest::addColumn<QString>("state");
        // The three characters stand for the format, unit and maximum fields in that order: "010"
        // means that only the unit can be edited.
        QTest::newRow("StrMethod") << "StrMethodFormatter"
                                   << "100";
        QTest::newRow("Eng") << "EngFormatter"
                             << "010";
        QTest::newRow("Percent") << "PercentFormatter"
                                 << "001";
        QTest::newRow("Scalar") << "ScalarFormatter"
                                << "000";
        QTest::newRow("LogExponent") << "LogFormatterExponent"
                                     << "000";
    }
    void formatterChoiceSetsItsFields()
    {
        QFETCH(QString, fmt);
        QFETCH(QString, state);
        AxesmarginalEdit p{Value()};
        Ui::AxesMarginalEditerForm *f = p.form();
        struct Fields {
            QComboBox *combo;
            QWidget *fmt, *unit, *vmax;
        };
        for (const Fields &x :
             {Fields{f->xtformatter, f->xtlfmt, f->xtlunit, f->xtlvmax},
              Fields{f->ytformatter, f->ytlfmt, f->ytlunit, f->ytlvmax},
              Fields{f->mxytformatter, f->mxytlfmt, f->mxytlunit, f->mxytlvmax},
              Fields{f->myxtformatter, f->myxtlfmt, f->myxtlunit, f->myxtlvmax}}) {
            x.combo->setCurrentText(fmt);
            QCOMPARE(x.fmt->isEnabled(), state[0] == '1');
            QCOMPARE(x.unit->isEnabled(), state[1] == '1');
            QCOMPARE(x.vmax->isEnabled(), state[2] == '1');
        }
    }

    // ---- loaders and readers ----

    void untouchedPanelReadsBackWhatItWasGiven()
    {
        // The sample is altered so that one spine differs from its neighbours: topwidth is 2.0
        // against 0.8, and rightcolor is a colour name where the others are hex. A reader that
        // spread the shown spine's value over the four would lose both.
        Value given = sample();
        // Per-spine widths that differ from the one shown come back as stored.
        given.items()[0].dict().set("topwidth", 2.0);
        given.items()[1].dict().set("rightcolor", "C1");
        AxesmarginalEdit p{given};
        // The widgets are filled only by this call; building the panel stores the settings but
        // doesn't load them. Reading before it would not test the loaders.
        p.writesetting();
        const Value back = p.readsetting();
        QVERIFY(back.isList() && back.items().size() == 3);
        const ValueDict &main = back.items()[0].dict();
        const ValueDict &top = back.items()[1].dict();
        const ValueDict &right = back.items()[2].dict();
        QCOMPARE(main.size(), size_t(84));
        QCOMPARE(top.size(), size_t(50));
        QCOMPARE(right.size(), size_t(50));
        QVERIFY(main.at("topwidth") == Value(2.0));
        QVERIFY(top.at("rightcolor") == Value("C1"));
        // Limits in amperes survive: no rounding to the form's four decimals.
        QVERIFY(main.at("ylim") == Value::tuple({1e-05, 2.5e-05}));
        QVERIFY(top.at("ylim") == Value::tuple({1e-05, 2.5e-05}));
        QCOMPARE(p.form()->ylimmin->text(), QStringLiteral("1e-05"));
        // Parameter dictionaries must be rebuilt with the same keys and number types: the unit for
        // EngFormatter and nbins for MaxNLocator.
        QVERIFY(top.at("yfmtvalue") == Value(ValueDict{{"unit", "A"}}));
        QVERIFY(right.at("xlctvalue") == Value(ValueDict{{"nbins", 5}}));
        QVERIFY(top.at("leftloc") == Value::tuple({"outward", 0.0}));

        // The second round trip starts from the panel's own result, so it must reproduce this
        // exactly, key order and number types included. Repeated opening and applying therefore
        // can't make the settings drift.
        AxesmarginalEdit again{back};
        again.writesetting();
        const Value second = again.readsetting();
        for (size_t i = 0; i < 3; ++i)
            compareStrict(second.items()[i].dict(), back.items()[i].dict());
    }

    // Untouched number boxes give back the stored number, whole or not as it was stored.
    void untouchedNumbersKeepTheirType()
    {
        // Two passes make both directions visible: a font size is 10.0 in the first and 10 in the
        // second, nbins is 5 and then 5.0. A reader that always gave one type would pass only one
        // of them.
        for (const Value &given : {sample(), flipped(sample())}) {
            AxesmarginalEdit p{given};
            p.writesetting();
            const Value back = p.readsetting();
            for (size_t i = 0; i < 3; ++i) {
                // The list of changes is empty on success; otherwise the message names the
                // dictionary by its index and each key with its value before and after.
                const QByteArray changed =
                    changedEntries(given.items()[i].dict(), back.items()[i].dict());
                QVERIFY2(changed.isEmpty(), QByteArray::number(qulonglong(i)) + ": " + changed);
            }
        }
    }

    void unlistedCategoryLocatorReadsBackAsItself()
    {
        AxesmarginalEdit p{sample()};
        // The first load puts MaxNLocator into the choices. The second then meets a kind that
        // isn't in them, which is why MaxNLocator is still the text shown below.
        p.writesetting();
        part(p, 0).set("ylocator", "StrCategoryLocator");
        part(p, 1).set("ylocator", "StrCategoryLocator");
        p.writesetting();
        Ui::AxesMarginalEditerForm *f = p.form();
        // The lists lack the kind: the choices keep their item, disabled ...
        QCOMPARE(f->ymajorlocator->currentText(), QStringLiteral("MaxNLocator"));
        QVERIFY(!f->ymajorlocator->isEnabled() && !f->ylocatorNum->isEnabled());
        QCOMPARE(f->mxymajorlocator->currentText(), QStringLiteral("MaxNLocator"));
        QVERIFY(!f->mxymajorlocator->isEnabled());
        // ... and the read-back gives the stored kind, not the one shown.
        const Value back = p.readsetting();
        QVERIFY(back.items()[0].dict().at("ylocator") == Value("StrCategoryLocator"));
        // The stored nbins of 5 isn't handed on: the category kind comes back with an empty
        // parameter dictionary.
        QVERIFY(back.items()[0].dict().at("ylctvalue") == Value(ValueDict{}));
        QVERIFY(back.items()[1].dict().at("ylocator") == Value("StrCategoryLocator"));
    }

    // A category kind disables its choices; a later load enables them again only on the main
    // x axis and on the right marginal axes, whose loaders enable before their own tests.
    void categoryDisablingOutlivesLaterLoads()
    {
        AxesmarginalEdit p{sample()};
        Ui::AxesMarginalEditerForm *f = p.form();
        // Sets one locator and formatter on the four axes and loads once. The pairs give the list
        // entry and axis letter: main x, main y, top marginal y and right marginal x.
        auto load = [&](const char *locator, const char *formatter) {
            const std::pair<size_t, const char *> axes[] = {{0, "x"}, {0, "y"}, {1, "y"}, {2, "x"}};
            for (const auto &[i, a] : axes) {
                part(p, i).set(std::string(a) + "locator", locator);
                part(p, i).set(std::string(a) + "fmt", formatter);
            }
            p.writesetting();
        };
        load("StrCategoryLocator", "StrCategoryFormatter");
        for (QWidget *w : std::initializer_list<QWidget *>{
                 f->xmajorlocator, f->ymajorlocator, f->mxymajorlocator, f->myxmajorlocator,
                 f->xtformatter, f->ytformatter, f->mxytformatter, f->myxtformatter})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        load("MaxNLocator", "ScalarFormatter");
        // Only the two x axes come back enabled after the second load. The flags state this per
        // widget, so a change in the order of enabling and testing in any loader shows up here.
        const std::pair<QWidget *, bool> after[] = {
            {f->xmajorlocator, true},   {f->ymajorlocator, false}, {f->mxymajorlocator, false},
            {f->myxmajorlocator, true}, {f->xtformatter, true},    {f->ytformatter, false},
            {f->mxytformatter, false},  {f->myxtformatter, true}};
        for (const auto &[w, enabled] : after)
            QVERIFY2(w->isEnabled() == enabled, qPrintable(w->objectName()));
    }

    void legendCodesAndGridStyles()
    {
        AxesmarginalEdit p{sample()};
        // 12 has no item in the legend list, so the box shows no selection, yet the code must
        // survive reading. A pair of coordinates selects the item at index 11 and comes back as
        // the same tuple.
        part(p, 0).set("lengedloc", 12);
        part(p, 0).set("gridls", "--");
        p.writesetting();
        QCOMPARE(p.form()->comboBox_legendloc->currentIndex(), -1);
        // The stored style is "--" and the shown one is "dashed"; the loader translates between
        // them.
        QCOMPARE(p.form()->gridls->currentText(), QStringLiteral("dashed"));
        QVERIFY(p.readaxsetting().at("lengedloc") == Value(12));
        part(p, 0).set("lengedloc", Value::tuple({0.1, 0.9}));
        p.writesetting();
        QCOMPARE(p.form()->comboBox_legendloc->currentIndex(), 11);
        QVERIFY(p.readaxsetting().at("lengedloc") == Value::tuple({0.1, 0.9}));

        // An unknown style stops the top marginal's load at the grid, the right one untouched.
        part(p, 1).set("gridls", "dotted");
        part(p, 1).set("gridshow", true);
        // A text that could only have come from this entry, so its absence shows that the right
        // marginal's load never began.
        part(p, 2).set("xlabel", "not shown");
        try {
            p.writesetting();
            QFAIL("no error");
        } catch (const std::invalid_argument &e) {
            QVERIFY2(QString(e.what()).contains("gridls"), e.what());
        }
        QVERIFY(p.form()->mxgridshow->isChecked());
        QVERIFY(p.form()->myxlabeledit->text() != QStringLiteral("not shown"));
    }

    void missingLastKeyFailsLast()
    {
        AxesmarginalEdit p{sample()};
        // The missing key is found only when its turn comes: the label, loaded earlier, is already
        // in its box when the error is thrown. The right marginal is loaded after the top one and
        // its label box stays empty, although the sample holds a text for it.
        part(p, 1).erase("ytl_deg");
        part(p, 1).set("ylabel", "top label");
        try {
            p.writesetting();
            QFAIL("no error");
        } catch (const std::invalid_argument &e) {
            QVERIFY2(QString(e.what()).contains("ytl_deg"), e.what());
        }
        QCOMPARE(p.form()->mxylabeledit->text(), QStringLiteral("top label"));
        QCOMPARE(p.form()->myxlabeledit->text(), QString());
    }

    void tickKindsLoadTheirParameters()
    {
        AxesmarginalEdit p{sample()};
        // The three entries get different tick kinds so that one load covers them all: a
        // symmetrical logarithm on top, a percentage on the right and plain logarithms on both
        // main axes.
        part(p, 1).set("ylocator", "SymmetricalLogLocator");
        part(p, 1).set("ylctvalue", ValueDict{{"numticks", 6}, {"base", 2}});
        // The yfmtvalue stored beside it is still the sample's unit. The result must nevertheless
        // be a base of 2, the same as the locator's, so the unit of the former formatter must not
        // leak through.
        part(p, 1).set("yfmt", "LogFormatterMathtext");
        part(p, 2).set("xfmt", "PercentFormatter");
        part(p, 2).set("xfmtvalue", ValueDict{{"xmax", 1000}});
        part(p, 0).set("xlocator", "LogLocator");
        part(p, 0).set("xlctvalue", ValueDict{{"numticks", 4}, {"base", 10}});
        part(p, 0).set("xmlocator", "LogLocator");
        part(p, 0).set("ylocator", "LogLocator");
        part(p, 0).set("ylctvalue", ValueDict{{"numticks", 4}, {"base", 10}});
        part(p, 0).set("ymlocator", "LogLocator");
        p.writesetting();
        Ui::AxesMarginalEditerForm *f = p.form();
        QCOMPARE(f->mxylocatorNum->value(), 6);
        QCOMPARE(f->mxylocatorBase->value(), 2);
        QVERIFY(f->mxylocatorNum->isEnabled() && f->mxylocatorBase->isEnabled());
        QVERIFY(f->myxtlvmax->isEnabled() && !f->myxtlfmt->isEnabled());
        // The same logarithmic settings leave the minor choice enabled on the main x axis but
        // disabled on the main y axis; the two loaders aren't interchangeable.
        QVERIFY(f->xminorlocator->isEnabled());
        QVERIFY(!f->yminorlocator->isEnabled());
        const Value back = p.readsetting();
        QVERIFY(back.items()[1].dict().at("yfmtvalue") == Value(ValueDict{{"base", 2}}));
        // Beyond the form's 100: not clamped.
        QVERIFY(back.items()[2].dict().at("xfmtvalue") == Value(ValueDict{{"xmax", 1000}}));
        QVERIFY(back.items()[0].dict().at("xlctvalue") ==
                Value(ValueDict{{"numticks", 4}, {"base", 10}}));
    }

    void applyEmitsTheListOrRefusesABadFormat()
    {
        AxesmarginalEdit p{sample()};
        p.writesetting();
        // The spy counts emissions and keeps their arguments, which lets the test see both the
        // list sent and that a refused apply sends nothing.
        QSignalSpy applied(&p, &AxesmarginalEdit::applyall);
        p.applytoall();
        QCOMPARE(applied.count(), 1);
        // The signal carries the whole list of three dictionaries, the same value that a direct
        // reading gives.
        QVERIFY(applied.front().front().value<Value>() == p.readsetting());
        part(p, 2).set("xfmt", "StrMethodFormatter");
        // "q" isn't a presentation type for numbers, so the format can't be applied to a tick
        // value. Loading it is accepted; the refusal comes with applytoall.
        part(p, 2).set("xfmtvalue", ValueDict{{"fmt", "{x:q}"}});
        p.writesetting();
        // The error is caught by guarded, which returns false and reports through the asker. The
        // count stays at 1, and the message must name the field to correct, myxtlfmt.
        QVERIFY(!gui::guarded(&p, "apply", [&] { p.applytoall(); }));
        QCOMPARE(applied.count(), 1);
        QVERIFY2(asker.texts.size() == 1 && asker.texts.front().contains("myxtlfmt"),
                 qPrintable(asker.texts.join("; ")));
    }

    // With ORVANE_SCREENSHOTS set to a folder, every page of the filled panel is saved there.
    void screenshotsWhenAsked()
    {
        const QString dir = qEnvironmentVariable("ORVANE_SCREENSHOTS");
        if (dir.isEmpty())
            QSKIP("ORVANE_SCREENSHOTS not set");
        AxesmarginalEdit p{sample()};
        p.writesetting();
        p.show();
        // The panel has to be on the screen before it is grabbed, and the short wait after each
        // page change lets the events of that page be handled first.
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        for (int i = 0; i < p.form()->tabWidget->count(); ++i) {
            p.form()->tabWidget->setCurrentIndex(i);
            QTest::qWait(50);
            QVERIFY(p.grab().save(QStringLiteral("%1/axesmarginal_%2.png").arg(dir).arg(i)));
        }
    }

private:
    // Held by the test object rather than by a single test, since the pointer given to setAsker in
    // init has to stay valid until cleanup takes it back.
    QuietAsker asker;
};

ORVANE_QTEST_MAIN(AxesMarginalPrefsTest)
#include "axesmarginalprefs_test.moc"
