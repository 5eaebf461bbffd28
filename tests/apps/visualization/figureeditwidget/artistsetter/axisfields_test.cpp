// The three axes editors over one table of (key, widget, value) rows: each row changes one
// key of a complete setting, loads it, finds the value in the widget the row names and reads
// it back unchanged. A key loaded into the wrong field, or read from another, fails its row.
#include "apps/visualization/figureeditwidget/artistsetter/axesmarginalprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/axesprefs.h"
#include "apps/visualization/figureeditwidget/figpropssetter/axesstyler.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <functional>
#include <map>
#include <memory>

// Builds a complete setting for each of the editors "flat", "marginal" and "figure", and wraps the
// editor itself in an Editor, so that one test body can drive all of them through the same load,
// find and read calls. Row tables written as patterns are expanded per page into real keys and
// widget names, and the data function turns them into test rows. Order matters within a row: the
// setting is changed first, the editor is built from it, write() fills the widgets, and only then
// are widgets inspected and read() called. A second test does the same round trip with nothing
// changed. Value has to be a metatype here because it travels as a column of the test data.
Q_DECLARE_METATYPE(orvane::Value)

using namespace orvane;
using namespace orvane::visualization;

namespace {

// Expands a pattern one character at a time: '%' becomes the whole prefix and '@' the single
// letter. "%@lfont" with 'x' and "my" gives "myxlfont", and with an empty prefix "xlfont". The
// frame pages pass 0 as the letter, so their patterns must hold no '@', or a null character would
// land in the name.
std::string subst(std::string_view pattern, char letter, const std::string &prefix)
{
    std::string out;
    for (char c : pattern)
        if (c == '%')
            out += prefix;
        else
            out += c == '@' ? letter : c;
    return out;
}

// One axis of a setting: `lct` holds the editor's parameters for MaxNLocator; a marginal
// page has no minor locator.
ValueDict axis(char a, const char *axisPos, const ValueDict &lct, bool minor = true)
{
    ValueDict d;
    // Each key pattern here contains '@', so the x and y versions never collide and both axes can
    // be merged into one dictionary with a frame.
    for (const auto &[k, v] : std::initializer_list<std::pair<const char *, Value>>{
             {"@label", "time (s)"},
             {"@labelloc", a == 'x' ? "center" : "top"},
             {"pad_@l", 4.0},
             {"fontname_@l", "DejaVu Sans"},
             {"fontstyle_@l", "normal"},
             {"fontweight_@l", "normal"},
             {"fontsize_@l", 10.0},
             {"fontcolor_@l", "#000000ff"},
             {"@lim", Value::tuple({0.0, 10.0})},
             {"@axisPos", axisPos},
             {"direction_major@t", "out"},
             {"length_major@t", 3.5},
             {"width_major@t", 0.8},
             {"color_major@t", "#000000ff"},
             {"pad_major@t", 3.5},
             {"@locator", "MaxNLocator"},
             {"@lctvalue", lct},
             {"@mlocator", "LinearLocator"},
             {"@mlctvalue", ValueDict{{"numticks", 4}}},
             {"@fmt", "StrMethodFormatter"},
             {"@fmtvalue", ValueDict{{"fmt", "{x:.1f}"}}},
             {"fontname_@tl", "DejaVu Sans"},
             {"fontstyle_@tl", "normal"},
             {"fontweight_@tl", "normal"},
             {"fontsize_@tl", 9.0},
             {"color_@tl", "#000000ff"},
             {"@tl_deg", 0}})
        if (minor || std::string_view(k).substr(0, 3) != "@ml")
            d.set(subst(k, a, ""), v);
    return d;
}

// The part of a setting that belongs to no axis. The flags pick the groups a page carries: `title`
// brings the title and the aspect, `places` the visibility and location of the four sides,
// `legend` the legend keys. Background, side width and colour, and grid are present in every case.
// frameRows takes the same three flags, and the two must agree for a page, since a row may only
// change a key that exists here.
ValueDict frame(bool title, bool places, bool legend)
{
    ValueDict d;
    if (title)
        d.update(ValueDict{{"title", "Events"},
                           {"fontname_tl", "DejaVu Sans"},
                           {"fontstyle_tl", "normal"},
                           {"fontweight_tl", "normal"},
                           {"fontsize_tl", 12.0},
                           {"titleColor", "#000000ff"}});
    d.set("axfc", "#ffffffff");
    if (title)
        d.update(ValueDict{{"aspecttype", "auto"}, {"aspectvalue", 1.0}});
    // All four sides start with the same width and colour, so a row that alters one side leaves
    // the other three at 0.8 and "#000000ff".
    for (const char *side : {"left", "bottom", "right", "top"}) {
        const std::string s = side;
        if (places) {
            d.set(s + "Vis", true);
            d.set(s + "loc", Value::tuple({"outward", 0.0}));
        }
        d.set(s + "width", 0.8);
        d.set(s + "color", "#000000ff");
    }
    if (legend)
        d.update(ValueDict{{"lengedShow", true},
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

// An editor behind one face: its setting, its loader and reader, and the fields it makes in
// code, by the names of its members.
struct Editor {
    // Owns the editor. The closures and the map below hold plain pointers into it, which stay good
    // when an Editor is moved, because the widget itself stays where it is on the heap, but not
    // once this pointer is reset.
    std::unique_ptr<QWidget> widget;
    // Fills the widgets from the setting the editor was built with; `read` goes the other way and
    // builds a setting from the widgets.
    std::function<void()> write;
    std::function<Value()> read;
    std::map<std::string, QWidget *> members;

    // Looks in the member map first and falls back on a recursive search by object name. A name
    // found in neither place ends the whole run through qFatal rather than failing one row, so a
    // misspelt widget in a table can't go unnoticed.
    QWidget *find(const std::string &name) const
    {
        const auto it = members.find(name);
        QWidget *w = it != members.end()
                         ? it->second
                         : widget->findChild<QWidget *>(QString::fromStdString(name));
        if (!w)
            qFatal("no widget %s", name.c_str());
        return w;
    }
};

const ValueDict kMaxN{{"nbins", 7}};
// The figure editor shows the locator in two widgets, a count and an integer check box, so its
// setting needs both keys; the other editors have a single field for `nbins`.
const ValueDict kMaxNInt{{"nbins", 7}, {"integer", true}};

// Gives the starting setting in the shape its editor takes: one flat dictionary, a list of three
// dictionaries, or a dictionary of three named parts. Any name other than "flat" and "marginal"
// yields the last shape. The part names in the page table and in partOf depend on these shapes.
Value settingOf(const QString &editor)
{
    if (editor == "flat") {
        ValueDict d = frame(true, true, true);
        d.update(axis('x', "bottom", kMaxN));
        d.update(axis('y', "top", kMaxN));
        return d;
    }
    if (editor == "marginal") {
        ValueDict main = frame(false, false, true);
        main.update(axis('x', "bottom", kMaxN));
        main.update(axis('y', "left", kMaxN));
        // `right` is initialised while `top` holds only the frame. Taken after the next update, it
        // would also carry the y keys, and the third page would no longer be an x-only page.
        ValueDict top = frame(false, true, false), right = top;
        top.update(axis('y', "left", kMaxN, false));
        right.update(axis('x', "bottom", kMaxN, false));
        // The position in this list is the part number the rows use: "0" the main page, "1" the
        // page with only a y axis and widget prefix "mx", "2" the page with only an x axis and
        // prefix "my".
        return Value::list({main, top, right});
    }
    return ValueDict{{"faceparm", frame(true, true, true)},
                     {"xaxisparm", axis('x', "bottom", kMaxNInt)},
                     {"yaxisparm", axis('y', "left", kMaxNInt)}};
}

// A template, so that it accepts any editor class with public fields of these names, without a
// common base. The map keys must match what subst produces from the row patterns, since find()
// compares plain strings.
template <class E> void addAxisMembers(Editor &e, const E *w)
{
    e.members.insert({{"xlfont", w->xlfont},
                      {"xlcolor", w->xlcolor},
                      {"xtcolor", w->xtcolor},
                      {"xtlfont", w->xtlfont},
                      {"xtlcolor", w->xtlcolor},
                      {"ylfont", w->ylfont},
                      {"ylcolor", w->ylcolor},
                      {"ytcolor", w->ytcolor},
                      {"ytlfont", w->ytlfont},
                      {"ytlcolor", w->ytlcolor},
                      {"titlefont", w->titlefont},
                      {"titlecolor", w->titlecolor},
                      {"axfc", w->axfc},
                      {"splinecolor", w->splinecolor},
                      {"lgfont", w->lgfont},
                      {"lgcolor", w->lgcolor},
                      {"gridcolor", w->gridcolor}});
}

// Builds the editor from `setting` and hides its class behind the closures. Nothing is loaded
// explicitly here; the caller has to call write() before looking at widgets. The marginal reader
// already returns a Value holding a list, while the other two return a dictionary that is wrapped
// in one.
Editor make(const QString &editor, const Value &setting)
{
    Editor e;
    if (editor == "flat") {
        auto *w = new axesprefs::AxesEdit(setting);
        e.widget.reset(w);
        e.write = [w] { w->writesetting(); };
        e.read = [w] { return Value(w->readsetting()); };
        addAxisMembers(e, w);
    } else if (editor == "marginal") {
        auto *w = new axesmarginalprefs::AxesmarginalEdit(setting);
        e.widget.reset(w);
        e.write = [w] { w->writesetting(); };
        e.read = [w] { return w->readsetting(); };
        addAxisMembers(e, w);
        // The extra fields of the two side pages. Their names are prefix, axis letter and field,
        // so "%@tcolor" on page "1" becomes "mxytcolor" and on page "2" "myxtcolor".
        e.members.insert({{"mxfccolor", w->mxfccolor},
                          {"mxsplinecolor", w->mxsplinecolor},
                          {"mxgridcolor", w->mxgridcolor},
                          {"mxylfont", w->mxylfont},
                          {"mxylcolor", w->mxylcolor},
                          {"mxytcolor", w->mxytcolor},
                          {"mxytlfont", w->mxytlfont},
                          {"mxytlcolor", w->mxytlcolor},
                          {"myfccolor", w->myfccolor},
                          {"mysplinecolor", w->mysplinecolor},
                          {"mygridcolor", w->mygridcolor},
                          {"myxlfont", w->myxlfont},
                          {"myxlcolor", w->myxlcolor},
                          {"myxtcolor", w->myxtcolor},
                          {"myxtlfont", w->myxtlfont},
                          {"myxtlcolor", w->myxtlcolor}});
    } else {
        auto *w = new axesstyler::AxesEdit(setting.dict(), "ax0");
        e.widget.reset(w);
        e.write = [w] { w->writesetting(); };
        e.read = [w] { return Value(w->readsetting()); };
        addAxisMembers(e, w);
    }
    return e;
}

// The dictionary of `setting` a row addresses: the whole, a part by name or a list item.
ValueDict &partOf(Value &setting, const QString &part)
{
    // The empty part has to be handled before the number test: toInt fails on an empty string, and
    // the code would go on to look up a key with an empty name.
    if (part.isEmpty())
        return setting.dict();
    bool isIndex = false;
    const int i = part.toInt(&isIndex);
    // toInt reports success only when the whole string is a number, so "1" picks a list item and
    // "xaxisparm" a named part. The index isn't range checked and must be one of the list's
    // positions.
    if (isIndex)
        return setting.items()[size_t(i)].dict();
    return setting.dict().at(part.toStdString()).dict();
}

// The read-only twin, used on settings read back. It returns the Value itself, so callers take
// .dict() on the result.
const Value &partOf(const Value &setting, const QString &part)
{
    if (part.isEmpty())
        return setting;
    bool isIndex = false;
    const int i = part.toInt(&isIndex);
    return isIndex ? setting.items()[size_t(i)] : setting.dict().at(part.toStdString());
}

// What a widget shows against the value it was given, both as text; a font field shows the
// entry its key names.
std::pair<QString, QString> shownAndGiven(const QWidget *w, const std::string &key, const Value &v)
{
    const QString text = QString::fromStdString(v.isText() ? v.text() : v.str());
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return {e->text(), text};
    if (auto *c = qobject_cast<const QComboBox *>(w))
        return {c->currentText(), text};
    // Both sides pass through QString::number, so an integer box showing 45 and a value of 45 both
    // give "45", and doubles are compared to six significant digits instead of bit by bit.
    if (auto *s = qobject_cast<const QSpinBox *>(w))
        return {QString::number(s->value()), QString::number(v.toDouble())};
    if (auto *s = qobject_cast<const QDoubleSpinBox *>(w))
        return {QString::number(s->value()), QString::number(v.toDouble())};
    if (auto *b = qobject_cast<const QCheckBox *>(w))
        return {b->isChecked() ? "True" : "False", text};
    if (auto *c = qobject_cast<const ColorLayout *>(w))
        return {c->lineedit->text(), text};
    if (auto *f = qobject_cast<const Fontlayout *>(w)) {
        // The key "fontsize_xl" has its underscore at position 8, so four characters are taken
        // from position 4. A font key must therefore start with "font" and contain an underscore.
        // The font's own dictionary calls the name "family", hence the one translation.
        const std::string part = key.substr(4, key.find('_') - 4); // fontsize_xl -> size
        return {QString::fromStdString(f->font().at(part == "name" ? "family" : part).str()), text};
    }
    // Text that no row expects, so a widget class not handled above fails the comparison and says
    // why.
    return {"an unknown widget", text};
}

struct Row {
    std::string key;    // '@' the axis letter
    std::string widget; // '%' the page prefix, '@' the axis letter; blanks between several
    Value value;
    // Needed for combo boxes whose entries are worded differently from the stored value: line
    // style ":" appears as "Dotted". It affects only the check of the widget; the value read back
    // is still compared with `value`.
    std::string shows = {}; // what the widget shows, where not the value itself
};

// Rows for one axis. Each value must differ from the one axis() sets for that key, which the test
// verifies. `figureEditor` chooses the locator widgets, and `minor` must be false where axis() was
// called without minor keys, or the row would name a key the setting lacks.
std::vector<Row> axisRows(char letter, bool figureEditor, bool minor)
{
    std::vector<Row> rows{
        {"@label", "%@labeledit", "dwell (ms)"},
        {"pad_@l", "%@lpad", 6.5},
        {"fontsize_@l", "%@lfont", 13.0},
        {"fontweight_@l", "%@lfont", "bold"},
        {"fontcolor_@l", "%@lcolor", "#ff0000ff"},
        {"@lim", "%@limmin %@limmax", Value::tuple({-2.5, 40.0})},
        {"direction_major@t", "%@tickstyle", "inout"},
        {"length_major@t", "%@ticklength", 6.0},
        {"width_major@t", "%@tickwidth", 1.5},
        {"color_major@t", "%@tcolor", "#00ff00ff"},
        {"pad_major@t", "%@tickspad", 2.0},
        {"@fmtvalue", "%@tlfmt", ValueDict{{"fmt", "{x:.3f}"}}},
        {"fontsize_@tl", "%@tlfont", 8.0},
        {"fontstyle_@tl", "%@tlfont", "italic"},
        {"color_@tl", "%@tlcolor", "#0000ffff"},
        {"@tl_deg", "%@tldeg", 45},
    };
    if (figureEditor) {
        // The widgets are paired with the dictionary's entries by position, so `nbins` has to be
        // written first, to meet the spin box, and `integer` second, to meet the check box.
        rows.push_back({"@lctvalue", "spinBox_@maxlocator_nbins checkBox_@maxlocator_int",
                        ValueDict{{"nbins", 9}, {"integer", false}}});
    } else {
        rows.push_back({"@lctvalue", "%@locatorNum", ValueDict{{"nbins", 9}}});
    }
    // A stored label place is shown by every editor, so an untouched apply keeps it.
    rows.push_back({"@labelloc", "%@labelloc", letter == 'x' ? "right" : "bottom"});
    if (minor)
        rows.push_back({"@mlctvalue", "%@mlNum", ValueDict{{"numticks", 6}}});
    return rows;
}

// Rows for the frame of one page. `common` names the side whose width and colour the page's single
// field must show and read back. With "left" only `leftwidth` becomes 1.25, so a field loaded from
// another side would show 0.8 and fail.
std::vector<Row> frameRows(bool title, bool places, bool legend, const char *common)
{
    std::vector<Row> rows{{"axfc", "axfc", "#eeeeeeff"},
                          {"gridshow", "%gridshow", true},
                          {"gridlw", "%gridlw", 1.5},
                          {"gridls", "%gridls", ":", "Dotted"},
                          {"gridlc", "%gridcolor", "#aaaaaaff"}};
    rows.push_back({std::string(common) + "width", "%spWidth", 1.25});
    rows.push_back({std::string(common) + "color", "%splinecolor", "#333333ff"});
    if (title)
        for (const Row &r : std::initializer_list<Row>{{"title", "axtitleEdit", "Dwell"},
                                                       {"titleColor", "titlecolor", "#123456ff"},
                                                       {"fontsize_tl", "titlefont", 14.0},
                                                       {"aspecttype", "aspecttype", "equal"},
                                                       {"aspectvalue", "acpectvalue", 2.0}})
            rows.push_back(r);
    if (places)
        for (const Row &r : std::initializer_list<Row>{
                 {"leftVis", "checkBox_%spleft", false},
                 {"topVis", "checkBox_%spTop", false},
                 {"bottomloc", "%bottompostype %bottompossite", Value::tuple({"data", 0.25})},
                 {"rightloc", "%rightpostype %rightpossite", Value::tuple({"axes", -1.5})}})
            rows.push_back(r);
    if (legend)
        for (const Row &r :
             std::initializer_list<Row>{{"lengedShow", "legendshow", false},
                                        {"lengedloc", "comboBox_legendloc", 5, "right"},
                                        {"lgframeon", "frameonShow", false},
                                        {"fontsize_lg", "lgfont", 11.0},
                                        {"lgcolor", "lgcolor", "#445566ff"},
                                        {"lgncol", "lgncol", 3}})
            rows.push_back(r);
    return rows;
}

} // namespace

// Qt Test runs each private slot as a test and takes its rows from the slot of the same name
// ending in _data, so the names of a pair must be changed together.
class AxisFieldsTest : public QObject {
    Q_OBJECT
private slots:
    void everyKeyLoadsIntoItsWidgetAndReadsBack_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<Value>("value");
        QTest::addColumn<QString>("shows");
        struct Page {
            const char *editor, *part;
            char letter;
            const char *prefix;
            std::vector<Row> rows;
        };
        // One line per page and axis. Letter 0 marks frame rows. The flags given to frameRows and
        // axisRows repeat those settingOf used for the same part, and a mismatch shows up as a row
        // whose key isn't in the setting.
        const Page pages[] = {
            {"flat", "", 0, "", frameRows(true, true, true, "left")},
            {"flat", "", 'x', "", axisRows('x', false, true)},
            {"flat", "", 'y', "", axisRows('y', false, true)},
            {"marginal", "0", 0, "", frameRows(false, false, true, "bottom")},
            {"marginal", "0", 'x', "", axisRows('x', false, true)},
            {"marginal", "0", 'y', "", axisRows('y', false, true)},
            {"marginal", "1", 0, "mx", frameRows(false, true, false, "left")},
            {"marginal", "1", 'y', "mx", axisRows('y', false, false)},
            {"marginal", "2", 0, "my", frameRows(false, true, false, "left")},
            {"marginal", "2", 'x', "my", axisRows('x', false, false)},
            {"figure", "faceparm", 0, "", frameRows(true, true, true, "left")},
            {"figure", "xaxisparm", 'x', "", axisRows('x', true, true)},
            {"figure", "yaxisparm", 'y', "", axisRows('y', true, true)},
        };
        for (const Page &p : pages)
            for (const Row &r : p.rows) {
                // A marginal page names its frame colour field apart from the main page's.
                std::string widget = subst(r.widget, p.letter, p.prefix);
                if (*p.prefix && widget == "axfc")
                    widget = std::string(p.prefix) + "fccolor";
                // The prefix is left empty because setting keys carry no page prefix; the part
                // already tells which page is meant. Only widget names need it.
                const std::string key = subst(r.key, p.letter, "");
                QTest::addRow("%s %s %s", p.editor, p.part, key.c_str())
                    << p.editor << p.part << QString::fromStdString(key)
                    << QString::fromStdString(widget) << r.value << QString::fromStdString(r.shows);
            }
    }

    void everyKeyLoadsIntoItsWidgetAndReadsBack()
    {
        QFETCH(QString, editor);
        QFETCH(QString, part);
        QFETCH(QString, key);
        QFETCH(QString, widget);
        QFETCH(Value, value);
        QFETCH(QString, shows);
        Value setting = settingOf(editor);
        ValueDict &d = partOf(setting, part);
        QVERIFY2(d.find(key.toStdString()), "the row changes a key the setting holds");
        // A row that repeats the starting value would prove nothing, since an editor that ignored
        // the change would pass as well.
        QVERIFY(d.at(key.toStdString()).repr() != value.repr());
        // `d` refers into `setting`, so this changes the setting itself, and it must happen before
        // make() hands that to the editor.
        d.set(key.toStdString(), value);
        Editor e = make(editor, setting);
        e.write();

        const QStringList names = widget.split(' ');
        // Splits a compound value into one item per widget: the limits (-2.5, 40.0) become two
        // items for "xlimmin xlimmax", and the format dictionary becomes its single string.
        // Anything else is one item.
        ValueList items;
        if (value.isDict())
            for (const auto &[k, v] : value.dict())
                items.push_back(v);
        else if (value.isTuple())
            items = value.items();
        else
            items.push_back(value);
        // Guards the indexing below: on a mismatch QCOMPARE returns from the test, so the loop
        // never runs past the shorter side.
        QCOMPARE(items.size(), size_t(names.size()));
        for (int i = 0; i < names.size(); ++i) {
            const auto [seen, given] =
                shownAndGiven(e.find(names[i].toStdString()), key.toStdString(), items[size_t(i)]);
            QCOMPARE(seen, shows.isEmpty() ? given : shows);
        }

        // Kept in a named variable because `backPart` and `got` point into it.
        const Value back = e.read();
        const Value &backPart = partOf(back, part);
        const Value *got = backPart.dict().find(key.toStdString());
        QVERIFY2(got, "the key is read back");
        QCOMPARE(QString::fromStdString(got->repr()), QString::fromStdString(value.repr()));
    }

    // An untouched page reads back every key it was given, in the order of the table, with the
    // minor ticks the major fields stand for.
    void anUntouchedSettingReadsBackWhole_data()
    {
        QTest::addColumn<QString>("editor");
        for (const char *e : {"flat", "marginal", "figure"})
            QTest::newRow(e) << QString(e);
    }

    void anUntouchedSettingReadsBackWhole()
    {
        QFETCH(QString, editor);
        const Value setting = settingOf(editor);
        Editor e = make(editor, setting);
        e.write();
        const Value back = e.read();
        // The flat editor gets a list holding one empty name, which partOf resolves to the whole
        // setting. An empty list would skip the loop and check nothing.
        const QStringList parts = editor == "flat" ? QStringList{""}
                                  : editor == "marginal"
                                      ? QStringList{"0", "1", "2"}
                                      : QStringList{"faceparm", "xaxisparm", "yaxisparm"};
        for (const QString &part : parts) {
            const ValueDict &given = partOf(setting, part).dict();
            const ValueDict &got = partOf(back, part).dict();
            // Looks for lost or altered keys; the loop after it looks in the other direction, for
            // keys that were never given.
            for (const auto &[k, v] : given) {
                QVERIFY2(got.find(k) && got.at(k).repr() == v.repr(),
                         (part.toStdString() + " " + k + ": " + v.repr() + " -> " +
                          (got.find(k) ? got.at(k).repr() : "-"))
                             .c_str());
            }
            for (const auto &[k, v] : got) {
                // The settings built here hold no key containing "_minor", so the ones an editor
                // adds for minor ticks are let through by name, and any other extra key fails.
                const bool derived = k.find("_minor") != std::string::npos;
                QVERIFY2(given.find(k) || derived, (part.toStdString() + " reads " + k).c_str());
            }
        }
    }
};

// Supplies a main() with the application object that widgets need. The moc file is included below
// because a class with Q_OBJECT is defined in this source file rather than in a header.
QTEST_MAIN(AxisFieldsTest)
#include "axisfields_test.moc"
