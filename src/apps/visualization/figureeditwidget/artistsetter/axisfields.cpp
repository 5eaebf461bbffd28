/*
 * Moves axis, title, legend, grid and spine settings between a ValueDict and the widgets of a
 * form, driven by tables of rows that pair a key pattern with a widget pattern and a kind of
 * value. load and read walk such a table and pass its rows to a Codec, while Page turns the
 * patterns into a concrete key and widget. PanelCodec and KeepingCodec convert the values, both
 * with one switch for plain kinds and a second for pairs and coded choices. Showing also records
 * what the widgets were given, so it has to come before reading if untouched values are to return
 * as stored. The spines bypass the row tables: loadSpines fills a SpineMemo that readSpines needs
 * later.
 */
#include "apps/visualization/figureeditwidget/artistsetter/axisfields_p.h"

#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "lib/value/format.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace orvane::visualization::axisfields {

using namespace panelfields;

// The position in this list is the row of the choice: showing looks a code up with indexOf and
// reading takes the code at the current row, so "-." is row 2 both ways. Reordering the list
// changes which style a row stands for.
const QStringList &lineStyleCodes()
{
    static const QStringList codes{"-", "--", "-.", ":", "None"};
    return codes;
}

// Runs parallel to lineStyleCodes: the caption at index 1, "dashed", belongs to the code "--". An
// entry added to one list has to go into the other at the same index.
const QStringList &lineStyleCaptions()
{
    static const QStringList captions{"Solid", "dashed", "Dash_dot", "Dotted", "None"};
    return captions;
}

// ---- pages ----

Page::Page(const QWidget *form, char letter, std::string prefix)
    : m_form(form), m_letter(letter), m_prefix(std::move(prefix))
{
}

std::string Page::key(std::string_view pattern) const
{
    return panelfields::key(m_letter, pattern);
}

// The field is filed under the pattern as written, "@lfont" and not "xlfont", so tables and
// callers must spell it the same way. A later call with the same name replaces the earlier field.
void Page::place(std::string_view name, QWidget *field)
{
    m_widgets[std::string(name)] = field;
}

// The cache is searched with the unexpanded name first, so a placed field wins over one of the
// form. Otherwise the object name is built character by character: with letter 'x' and prefix
// "mx", "%@lpad" becomes "mxxlpad".
QWidget *Page::widget(std::string_view name) const
{
    const auto it = m_widgets.find(name);
    if (it != m_widgets.end())
        return it->second;
    std::string object;
    for (char c : name)
        if (c == '%')
            object += m_prefix;
        else
            object += c == '@' ? m_letter : c;
    auto *w = m_form->findChild<QWidget *>(QString::fromStdString(object));
    if (!w)
        throw std::logic_error("the axes form has no field \"" + object + "\"");
    // The map is mutable so that this const lookup can remember its result. It holds plain
    // pointers and is not told when a widget is destroyed, so the form's fields must live as long
    // as the page is in use.
    m_widgets.emplace(std::string(name), w);
    return w;
}

namespace {

// A font field is stored as four keys around the field's own suffix.
void readFont(const Page &page, std::string_view widget, const std::string &key, ValueDict &out)
{
    // With the key "xl" this writes fontname_xl, fontstyle_xl, fontweight_xl and fontsize_xl, in
    // that order. Both codecs use it, so their font keys come out alike.
    const ValueDict font = page.get<Fontlayout>(widget)->font();
    out.set("fontname_" + key, font.at("family"));
    out.set("fontstyle_" + key, font.at("style"));
    out.set("fontweight_" + key, font.at("weight"));
    out.set("fontsize_" + key, font.at("size"));
}

} // namespace

// ---- rows ----

void load(std::span<const Field> rows, int first, int last, const Page &page, const ValueDict &d,
          Codec &codec, const Scope &scope, const Hook &hook)
{
    // The whole table is scanned once for each step, so a row's step outranks its position:
    // "color_@tl" with step 4 loads before "@tl_deg" with step 5, though it is listed after it.
    // Hook rows with step -1 are passed over when `first` is 0 or more and then act only in read.
    for (int step = first; step <= last; ++step)
        for (const Field &f : rows) {
            // A hook row without a hook falls through both branches and is skipped; it must not
            // reach the codec, as it names no widget.
            if (f.shown == Shown::Hook && hook && f.step == step)
                hook(f.key);
            else if (f.shown != Shown::Hook && f.step == step)
                codec.show(f.shown, page, f.widget, d, page.key(f.key), scope);
        }
}

void loadLabelPlace(const Page &page, const ValueDict &d, Codec &codec, const Scope &scope)
{
    // Step 1 of kAxisFields holds just the "@labelloc" row, so the range 1 to 1 loads that one
    // field. The key is looked for first because a codec's need may throw on a missing one, as
    // KeepingCodec's does.
    if (d.find(page.key("@labelloc")))
        load(kAxisFields, 1, 1, page, d, codec, scope);
}

void read(std::span<const Field> rows, const Page &page, const Codec &codec, const Scope &scope,
          ValueDict &out, const Hook &hook)
{
    // Steps play no part here. A hook is called at its row's position, so the keys it writes land
    // between those of the neighbouring rows.
    for (const Field &f : rows) {
        if (f.shown != Shown::Hook)
            codec.read(f.shown, page, f.widget, page.key(f.key), scope, out);
        else if (hook)
            hook(f.key);
    }
}

bool lists(std::span<const Param> table, const QString &kind)
{
    // The table's text is compared through a pointer and a length because a string_view need not
    // end in a null character.
    for (const Param &p : table)
        if (kind == QLatin1String(p.kind.data(), qsizetype(p.kind.size())))
            return true;
    return false;
}

void loadParams(std::span<const Param> table, const QString &kind, const Page &page,
                const std::function<const ValueDict &()> &params, Codec &codec, const Scope &scope)
{
    // params() is called anew for each matching row, and the reference it gives must stay valid
    // while the codec shows that row. A kind whose only row has an empty key never calls it, so
    // such a kind needs no parameter dictionary.
    for (const Param &p : table)
        if (p.loads && !p.key.empty() &&
            kind == QLatin1String(p.kind.data(), qsizetype(p.kind.size())))
            codec.show(p.shown, page, p.widget, params(), std::string(p.key), scope);
}

ValueDict readParams(std::span<const Param> table, const QString &kind, const Page &page,
                     const Codec &codec, const Scope &scope)
{
    // Rows with `loads` false are read here like the others. The result is empty both for a kind
    // without parameters and for one the table lacks; lists() tells the two apart.
    ValueDict out;
    for (const Param &p : table)
        if (!p.key.empty() && kind == QLatin1String(p.kind.data(), qsizetype(p.kind.size())))
            codec.read(p.shown, page, p.widget, std::string(p.key), scope, out);
    return out;
}

// ---- spines ----

namespace {

// `name` is the stem of the side's keys: "left" gives leftVis, leftloc, leftwidth and leftcolor.
// `place` holds two widget names split by a blank, as Shown::Place expects.
struct Side {
    const char *name;
    const char *vis;
    const char *place;
};
// Loaded in this order, read in the order of kReadSides.
constexpr Side kSides[] = {
    {"left", "checkBox_%spleft", "%leftpostype %leftpossite"},
    {"bottom", "checkBox_%spBottom", "%bottompostype %bottompossite"},
    {"right", "checkBox_%spRight", "%rightpostype %rightpossite"},
    {"top", "checkBox_%spTop", "%toppostype %toppossite"},
};
// Indices into kSides, giving bottom, top, left, right. They have to be adjusted whenever kSides
// is reordered.
constexpr int kReadSides[] = {1, 3, 0, 2};

} // namespace

void loadSpines(const Page &page, const ValueDict &d, Codec &codec, const Scope &scope, bool places,
                const char *common, bool keepCommon, SpineMemo &memo)
{
    if (places)
        for (const Side &s : kSides) {
            const std::string n = s.name;
            codec.show(Shown::Check, page, s.vis, d, n + "Vis", scope);
            codec.show(Shown::Place, page, s.place, d, n + "loc", scope);
        }
    // One side speaks for all four: with `common` "left", the two shared fields show leftwidth and
    // leftcolor.
    codec.show(Shown::Number, page, "%spWidth", d, std::string(common) + "width", scope);
    codec.show(Shown::Color, page, "%splinecolor", d, std::string(common) + "color", scope);
    // The memo takes what the fields hold after loading, not the dictionary's values. A spin box
    // rounds to its decimals and clamps to its range, so a comparison with the stored number could
    // look like an edit nobody made. Assigning a fresh memo also drops the values stored by an
    // earlier load.
    memo = SpineMemo{true,
                     page.get<QDoubleSpinBox>("%spWidth")->value(),
                     page.get<ColorLayout>("%splinecolor")->lineedit->text(),
                     {}};
    for (const int i : kReadSides)
        for (const char *what : {"width", "color"}) {
            const std::string k = std::string(kSides[i].name) + what;
            // A key the dictionary lacks is simply not stored, and readSpines then falls back to
            // the common field. Without `keepCommon` the common side is left out too, so its value
            // is taken from the field even when untouched.
            if (const Value *v = d.find(k);
                v && (keepCommon || kSides[i].name != std::string(common)))
                memo.stored.set(k, *v);
        }
}

void readSpines(const Page &page, const Codec &codec, const Scope &scope, bool places,
                const SpineMemo &memo, ValueDict &out)
{
    ValueDict common;
    codec.read(Shown::Number, page, "%spWidth", "width", scope, common);
    codec.read(Shown::Color, page, "%splinecolor", "color", scope, common);
    // Comparing doubles for equality works here because both numbers come from value() of the same
    // box with no arithmetic between them. Width and colour are judged separately, so editing the
    // colour does not lose the stored widths.
    const bool widthKept =
        memo.written && page.get<QDoubleSpinBox>("%spWidth")->value() == memo.width;
    const bool colorKept =
        memo.written && page.get<ColorLayout>("%splinecolor")->lineedit->text() == memo.color;
    for (const int i : kReadSides) {
        const std::string n = kSides[i].name;
        // Say left is the common side with width 1.0 and bottom is stored as 1.5. While the box
        // still shows 1.0, bottomwidth comes back as 1.5; once it is set to 2.0, all four sides
        // get 2.0.
        const Value *w = widthKept ? memo.stored.find(n + "width") : nullptr;
        const Value *c = colorKept ? memo.stored.find(n + "color") : nullptr;
        out.set(n + "width", w ? *w : common.at("width"));
        out.set(n + "color", c ? *c : common.at("color"));
        if (!places)
            continue;
        codec.read(Shown::Check, page, kSides[i].vis, n + "Vis", scope, out);
        codec.read(Shown::Place, page, kSides[i].place, n + "loc", scope, out);
    }
}

QWidget *placeInForm(Page &page, std::string_view name, QWidget *field, QFormLayout *form, int row)
{
    field->setFixedHeight(25);
    form->setWidget(row, QFormLayout::FieldRole, field);
    // Registering the field here lets widget() return it without searching the form for an object
    // name.
    page.place(name, field);
    return field;
}

QWidget *placeInGrid(Page &page, std::string_view name, QWidget *field, QGridLayout *grid, int row,
                     int column)
{
    field->setFixedHeight(25);
    grid->addWidget(field, row, column, 1, 1);
    page.place(name, field);
    return field;
}

// Has to run before these rows are first loaded or read, since until then widget() looks for them
// on the form and throws if they are not there. The names must match the widget column of
// kAxisFields letter for letter.
AxisMade placeAxisFields(Page &page, QFormLayout *form, int labelRow, QGridLayout *ticks,
                         int tickLabelRow)
{
    AxisMade m{};
    m.lfont = place(page, "@lfont", new Fontlayout, form, labelRow);
    m.lcolor = place(page, "@lcolor", new ColorLayout, form, labelRow + 1);
    m.tcolor = place(page, "@tcolor", new ColorLayout, ticks, 1, 1);
    m.tlfont = place(page, "@tlfont", new Fontlayout, form, tickLabelRow);
    m.tlcolor = place(page, "@tlcolor", new ColorLayout, form, tickLabelRow + 1);
    return m;
}

void enable(const Page &page, std::initializer_list<std::pair<const char *, bool>> fields)
{
    // A name the page cannot resolve throws from widget(), and by then the fields before it have
    // already been switched.
    for (const auto &[name, on] : fields)
        page.widget(name)->setEnabled(on);
}

// ---- the panels' codec ----

namespace {

// The kinds each codec shows in its second, longer switch.
bool composite(Shown shown)
{
    // Has to agree with the cases of the showComposite and readComposite methods of both codecs. A
    // kind routed to a switch that has no case for it ends in `default` and is silently ignored.
    return shown == Shown::Limits || shown == Shown::Place || shown == Shown::LineStyle ||
           shown == Shown::LegendPlace;
}

std::pair<std::string_view, std::string_view> twoNames(std::string_view widget)
{
    // "%@limmin %@limmax" splits into its two names at the blank. Without a blank, find gives
    // npos, and npos + 1 wraps to 0, so both halves are the whole text.
    const size_t blank = widget.find(' ');
    return {widget.substr(0, blank), widget.substr(blank + 1)};
}

// A widget that is not a QSpinBox is taken to be a QDoubleSpinBox without a check, so Number rows
// and spin-box pairs must name one of these two.
void setNumber(StoredNumbers &numbers, QWidget *w, const Value &v, const std::string &name)
{
    if (auto *whole = qobject_cast<QSpinBox *>(w))
        numbers.setSpin(whole, v, name);
    else
        numbers.setSpin(static_cast<QDoubleSpinBox *>(w), v, name);
}

Value readNumber(const StoredNumbers &numbers, const QWidget *w)
{
    if (auto *whole = qobject_cast<const QSpinBox *>(w))
        return numbers.read(whole);
    return numbers.read(static_cast<const QDoubleSpinBox *>(w));
}

} // namespace

const Value &PanelCodec::need(const ValueDict &d, const std::string &key, const Scope &scope) const
{
    return panelfields::need(d, key, scope.where);
}

void PanelCodec::show(Shown shown, const Page &page, std::string_view widget, const ValueDict &d,
                      const std::string &key, const Scope &scope)
{
    if (composite(shown))
        return showComposite(shown, page, widget, d, key, scope);
    // The prefixed name is for messages about a refused value; lookups use the bare key.
    const std::string name = scope.prefix + key;
    auto qtext = [&](const Value &v, const std::string &what) {
        return QString::fromStdString(text(v, what));
    };
    switch (shown) {
    case Shown::Text:
        page.get<QLineEdit>(widget)->setText(qtext(need(d, key, scope), name));
        break;
    case Shown::Choice:
        selectText(page.get<QComboBox>(widget), qtext(need(d, key, scope), name));
        break;
    case Shown::Number:
        setNumber(numbers, page.widget(widget), need(d, key, scope), name);
        break;
    case Shown::Decimal:
        page.get<QLineEdit>(widget)->setText(numberText(number(need(d, key, scope), name)));
        break;
    case Shown::Check:
        page.get<QCheckBox>(widget)->setChecked(need(d, key, scope).toBool());
        break;
    case Shown::Color:
        initColor(page.get<ColorLayout>(widget), need(d, key, scope), name);
        break;
    case Shown::Font: {
        // All four font values are fetched before the font field is touched, so a failed lookup
        // does not leave it half changed.
        const Value &family = need(d, "fontname_" + key, scope),
                    &style = need(d, "fontstyle_" + key, scope),
                    &weight = need(d, "fontweight_" + key, scope),
                    &size = need(d, "fontsize_" + key, scope);
        Fontlayout *f = page.get<Fontlayout>(widget);
        named("fontname_" + key + " .. fontsize_" + key,
              [&] { f->initFont(family, style, weight, size); });
        break;
    }
    default:
        break;
    }
}

void PanelCodec::showComposite(Shown shown, const Page &page, std::string_view widget,
                               const ValueDict &d, const std::string &key, const Scope &scope)
{
    auto qtext = [&](const Value &v, const std::string &what) {
        return QString::fromStdString(text(v, what));
    };
    switch (shown) {
    case Shown::Limits: {
        const auto [low, high] = twoNames(widget);
        // Low is shown before high, so if the second number is refused the first field already has
        // its new value. The item name, such as "xlim[1]", tells which of the two was at fault.
        for (const int i : {0, 1}) {
            QWidget *w = page.widget(i == 0 ? low : high);
            const Value &v = needItem(d, key, size_t(i), scope.where);
            const std::string item = key + "[" + std::to_string(i) + "]";
            if (auto *edit = qobject_cast<QLineEdit *>(w))
                edit->setText(numberText(number(v, item)));
            else
                setNumber(numbers, w, v, item);
        }
        break;
    }
    case Shown::Place: {
        const auto [type, amount] = twoNames(widget);
        selectText(page.get<QComboBox>(type), qtext(needItem(d, key, 0, scope.where), key + "[0]"));
        setNumber(numbers, page.widget(amount), needItem(d, key, 1, scope.where), key + "[1]");
        break;
    }
    case Shown::LineStyle: {
        const Value &code = need(d, key, scope);
        // A value that is no text gets -1 just like an unknown code, so both end in the same
        // exception instead of leaving an old style selected.
        const int i = code.isText() ? int(lineStyleCodes().indexOf(qtext(code, key))) : -1;
        if (i < 0)
            throw std::invalid_argument(scope.where + ", \"" + key + "\": " + code.repr() +
                                        " is none of the line styles '-', '--', '-.', ':', 'None'");
        page.get<QComboBox>(widget)->setCurrentIndex(i);
        break;
    }
    case Shown::LegendPlace: {
        // Integer codes are row numbers, so 3 selects row 3. "customed" has to stay at row 11,
        // because readComposite relies on the same position.
        const Value &loc = need(d, key, scope);
        auto *box = page.get<QComboBox>(widget);
        // A code the list lacks selects nothing rather than another location; any other kind
        // of place (a pair of axes fractions) is "customed".
        if (loc.isInt())
            box->setCurrentIndex(loc.toInt() >= 0 && loc.toInt() < box->count() ? int(loc.toInt())
                                                                                : -1);
        else
            box->setCurrentIndex(11);
        break;
    }
    default:
        break;
    }
}

void PanelCodec::read(Shown shown, const Page &page, std::string_view widget,
                      const std::string &key, const Scope &, ValueDict &out) const
{
    if (composite(shown))
        return readComposite(shown, page, widget, key, out);
    switch (shown) {
    case Shown::Text:
        out.set(key, page.get<QLineEdit>(widget)->text().toStdString());
        break;
    case Shown::Choice:
        out.set(key, page.get<QComboBox>(widget)->currentText().toStdString());
        break;
    case Shown::Number:
        out.set(key, readNumber(numbers, page.widget(widget)));
        break;
    case Shown::Decimal: {
        const auto *edit = page.get<QLineEdit>(widget);
        out.set(key, parseFloat(edit->text(), edit->objectName()));
        break;
    }
    case Shown::Check:
        out.set(key, page.get<QCheckBox>(widget)->isChecked());
        break;
    case Shown::Color:
        out.set(key, page.get<ColorLayout>(widget)->lineedit->text().toStdString());
        break;
    case Shown::Font:
        readFont(page, widget, key, out);
        break;
    default:
        break;
    }
}

void PanelCodec::readComposite(Shown shown, const Page &page, std::string_view widget,
                               const std::string &key, ValueDict &out) const
{
    switch (shown) {
    case Shown::Limits: {
        const auto [low, high] = twoNames(widget);
        // The kind of the low field decides for both; a high field of another kind makes page.get
        // throw std::logic_error.
        if (auto *edit = qobject_cast<const QLineEdit *>(page.widget(low))) {
            const auto *other = page.get<QLineEdit>(high);
            const double lo = parseFloat(edit->text(), edit->objectName());
            out.set(key, Value::tuple({lo, parseFloat(other->text(), other->objectName())}));
        } else {
            out.set(key, Value::tuple({page.get<QDoubleSpinBox>(low)->value(),
                                       page.get<QDoubleSpinBox>(high)->value()}));
        }
        break;
    }
    case Shown::Place: {
        const auto [type, amount] = twoNames(widget);
        out.set(key, Value::tuple({page.get<QComboBox>(type)->currentText().toStdString(),
                                   readNumber(numbers, page.widget(amount))}));
        break;
    }
    case Shown::LineStyle: {
        const auto *box = page.get<QComboBox>(widget);
        const int i = box->currentIndex();
        // An index of -1 means that no row is selected. The upper bound guards against a choice
        // with more rows than there are codes.
        if (i < 0 || i >= lineStyleCodes().size())
            throw std::invalid_argument(box->objectName().toStdString() + ": no line style chosen");
        out.set(key, lineStyleCodes().at(i).toStdString());
        break;
    }
    case Shown::LegendPlace: {
        // "customed", or a stored code the list lacks: the kept location as it was stored.
        const int i = page.get<QComboBox>(widget)->currentIndex();
        // Rows 0 to 10 are their own code. For anything else storedLegendPlace must have been set
        // by the owner, as calling an empty std::function throws std::bad_function_call.
        out.set(key, i >= 0 && i < 11 ? Value(i) : storedLegendPlace());
        break;
    }
    default:
        break;
    }
}

// ---- the figure editor's codec ----

const Value &KeepingCodec::at(const ValueDict &d, const std::string &part, const std::string &key)
{
    // The returned reference points into `d`, so the dictionary must outlive its use.
    const Value *v = d.find(key);
    if (!v)
        throw std::out_of_range(part + ": missing key \"" + key + "\"");
    return *v;
}

const ValueDict &KeepingCodec::dictAt(const ValueDict &d, const std::string &part,
                                      const std::string &key)
{
    const Value &v = at(d, part, key);
    if (!v.isDict())
        throw std::invalid_argument(part + ": \"" + key + "\" must be a dictionary, not " +
                                    v.typeName());
    return v.dict();
}

namespace {

QString textOf(const Value &v, const std::string &part, const std::string &key)
{
    if (!v.isText())
        throw std::invalid_argument(part + ": \"" + key + "\" must be a text, not " + v.typeName() +
                                    " " + v.repr());
    return QString::fromStdString(v.text());
}

} // namespace

QString KeepingCodec::textAt(const ValueDict &d, const std::string &part, const std::string &key)
{
    return textOf(at(d, part, key), part, key);
}

double KeepingCodec::pyFloat(const QString &text, const std::string &part, const QString &field)
{
    const QByteArray raw = text.trimmed().toUtf8();
    // strtod would read "0x10" as 16, whereas Python's float() refuses it, so any text with an x
    // is turned away before parsing.
    const bool hex = raw.contains('x') || raw.contains('X');
    char *end = nullptr;
    errno = 0;
    const double v = raw.isEmpty() || hex ? 0.0 : std::strtod(raw.constData(), &end);
    // The number must use up the whole text: for "1.5abc" strtod stops after "1.5" and the text is
    // refused. `end` is still null for empty or hex text, which is why those two tests come first.
    // A number too large for a double, such as "1e999", gives infinity and no error.
    if (raw.isEmpty() || hex || end != raw.constData() + raw.size())
        throw std::invalid_argument(
            part + ": \"" + field.toStdString() +
            "\": could not convert string to float: " + pythonTextRepr(text.toStdString()));
    return v;
}

const Value &KeepingCodec::need(const ValueDict &d, const std::string &key,
                                const Scope &scope) const
{
    return at(d, scope.where, key);
}

void KeepingCodec::selectText(QComboBox *box, const Value &text, const std::string &part,
                              const std::string &key)
{
    const QString t = textOf(text, part, key);
    // The text is checked before the old entry is erased, so a refused value leaves the memory as
    // it was. Erasing comes before the lookup because a text the list has needs no entry.
    m_kept.erase(box);
    // For a text the list lacks, the box stays on its row and that row is noted as the mark of
    // "untouched". With the box at row 2, readText gives the stored text as long as row 2 is
    // current.
    if (box->findText(t) >= 0)
        box->setCurrentText(t);
    else
        m_kept[box] = Kept{text, box->currentIndex()};
}

Value KeepingCodec::readText(const QComboBox *box) const
{
    const auto it = m_kept.find(box);
    // The test looks at the current row, not at whether the user ever changed it: going to another
    // row and back brings the stored text out again.
    if (it != m_kept.end() && it->second.shown == QVariant(box->currentIndex()))
        return it->second.stored;
    return Value(box->currentText().toStdString());
}

void KeepingCodec::keepKind(QComboBox *box, const QString &name, const ValueDict &params)
{
    // The choice itself is not moved here. A name the list has just clears the entry; an unknown
    // one is kept with its parameters as a small dictionary of "name" and "value".
    m_kept.erase(box);
    if (box->findText(name) < 0)
        m_kept[box] =
            Kept{ValueDict{{"name", name.toStdString()}, {"value", params}}, box->currentIndex()};
}

const ValueDict *KeepingCodec::keptKind(const QComboBox *box) const
{
    // Meant for boxes whose entry came from keepKind, because selectText stores a plain text in
    // the same map and dict() is called here without a check. The pointer leads into m_kept and is
    // no longer valid once the box's entry is erased or replaced.
    const auto it = m_kept.find(box);
    if (it == m_kept.end() || it->second.shown != QVariant(box->currentIndex()))
        return nullptr;
    return &it->second.stored.dict();
}

Value KeepingCodec::readSpin(const QWidget *w) const
{
    const auto *whole = qobject_cast<const QSpinBox *>(w);
    const auto *real = qobject_cast<const QDoubleSpinBox *>(w);
    // The shown number is wrapped as an int or a double according to the box, the same way setSpin
    // recorded it, so the two compare like with like. `w` must be one of the two spin boxes, since
    // `real` is used without a null check.
    const QVariant shown = whole ? QVariant(whole->value()) : QVariant(real->value());
    const auto it = m_kept.find(w);
    if (it != m_kept.end() && it->second.shown == shown)
        return it->second.stored;
    return whole ? Value(whole->value()) : Value(real->value());
}

void KeepingCodec::setSpin(QWidget *w, const Value &v)
{
    m_kept.erase(w);
    // A bool is not treated as a number, so true is kept as a stored value beside whatever the box
    // shows and does not appear as 1.
    const bool number = v.isNumber() && !v.isBool();
    if (auto *box = qobject_cast<QSpinBox *>(w)) {
        const double d = number ? v.toDouble() : 0;
        // The bound of 2e9 keeps the rounded result inside a 32-bit int, whose largest value is
        // 2147483647; infinity and NaN are sorted out before lround sees them.
        if (number && std::isfinite(d) && std::abs(d) < 2e9) {
            // 2.5 is rounded away from zero and shows as 3, and the entry pairs 2.5 with 3, so it
            // reads back as 2.5 until the box shows something else. A whole 500 in a box that ends
            // at 100 shows 100, gets no entry and reads back as 100.
            box->setValue(int(std::lround(d)));
            // A fraction shows rounded and 0.0 as 0; untouched, either reads back as given.
            // One outside the range is clamped, as the range means.
            if (d != std::round(d) || (d >= box->minimum() && d <= box->maximum()))
                m_kept[box] = Kept{v, box->value()};
            return;
        }
        // A word ("auto"), none or a number the box cannot hold: the box keeps what it shows.
        m_kept[box] = Kept{v, box->value()};
        return;
    }
    auto *box = static_cast<QDoubleSpinBox *>(w);
    if (number) {
        const double d = v.toDouble();
        // In a box with two decimals 0.123 shows as 0.12. The entry is made after setValue, so it
        // is compared with 0.12, the number really shown, and 0.123 comes back.
        box->setValue(d);
        // Within the range a value reads back as given, whole numbers as whole numbers and
        // what the box rounds to its decimals unrounded; one outside is clamped, as the box's
        // range means.
        if (!(d < box->minimum() || d > box->maximum()))
            m_kept[box] = Kept{v, box->value()};
        return;
    }
    // A word leaves the box alone: with 1.0 showing, "auto" reads back as "auto" until the box
    // shows another number.
    m_kept[box] = Kept{v, box->value()};
}

void KeepingCodec::show(Shown shown, const Page &page, std::string_view widget, const ValueDict &d,
                        const std::string &key, const Scope &scope)
{
    if (composite(shown))
        return showComposite(shown, page, widget, d, key, scope);
    const std::string &part = scope.where;
    switch (shown) {
    case Shown::Text:
        page.get<QLineEdit>(widget)->setText(textAt(d, part, key));
        break;
    case Shown::Choice:
        selectText(page.get<QComboBox>(widget), need(d, key, scope), part, key);
        break;
    case Shown::Number:
        setSpin(page.widget(widget), need(d, key, scope));
        break;
    case Shown::Decimal:
        // The value is shown in its text form without a check, so a word appears as it is and is
        // refused by pyFloat when the field is read.
        page.get<QLineEdit>(widget)->setText(QString::fromStdString(need(d, key, scope).str()));
        break;
    case Shown::Check:
        page.get<QCheckBox>(widget)->setChecked(need(d, key, scope).toBool());
        break;
    case Shown::Color:
        page.get<ColorLayout>(widget)->_initsetcolor(need(d, key, scope));
        break;
    case Shown::Font:
        page.get<Fontlayout>(widget)->initFont(
            need(d, "fontname_" + key, scope), need(d, "fontstyle_" + key, scope),
            need(d, "fontweight_" + key, scope), need(d, "fontsize_" + key, scope));
        break;
    default:
        break;
    }
}

void KeepingCodec::showComposite(Shown shown, const Page &page, std::string_view widget,
                                 const ValueDict &d, const std::string &key, const Scope &scope)
{
    const std::string &part = scope.where;
    // Checks the shape before any field is touched and returns a reference into `d`, so a
    // malformed pair throws with both widgets unchanged.
    auto pair = [&](const char *what) -> const ValueList & {
        const Value &v = need(d, key, scope);
        if (!v.isSequence() || v.items().size() != 2)
            throw std::invalid_argument(part + ": \"" + key + "\" must be a pair " + what +
                                        ", not " + v.repr());
        return v.items();
    };
    switch (shown) {
    case Shown::Limits: {
        const ValueList &lim = pair("of numbers");
        const auto [lo, hi] = twoNames(widget);
        page.get<QLineEdit>(lo)->setText(QString::fromStdString(lim[0].str()));
        page.get<QLineEdit>(hi)->setText(QString::fromStdString(lim[1].str()));
        break;
    }
    case Shown::Place: {
        const ValueList &loc = pair("(position type, amount)");
        const auto [type, amount] = twoNames(widget);
        selectText(page.get<QComboBox>(type), loc[0], part, key);
        setSpin(page.widget(amount), loc[1]);
        break;
    }
    case Shown::LineStyle: {
        const Value &ls = need(d, key, scope);
        const QStringList &codes = axisfields::lineStyleCodes();
        const int i = ls.isText() ? int(codes.indexOf(QString::fromStdString(ls.text()))) : -1;
        if (i < 0)
            throw std::invalid_argument(part + ": \"gridls\": " + ls.repr() +
                                        " is not a line style; expected '-', '--', '-.', ':' or "
                                        "'None'");
        page.get<QComboBox>(widget)->setCurrentIndex(i);
        break;
    }
    case Shown::LegendPlace: {
        const Value &loc = need(d, key, scope);
        auto *box = page.get<QComboBox>(widget);
        // Reading a legend place does not consult m_kept; whatever the rows cannot express comes
        // from storedLegendPlace.
        m_kept.erase(box);
        // A location code outside the list leaves no current item; any other kind of place
        // (a pair of axes fractions) is "customed".
        int index = 11;
        if (loc.isInt())
            index = loc.toInt() >= 0 && loc.toInt() < box->count() ? int(loc.toInt()) : -1;
        box->setCurrentIndex(index);
        break;
    }
    default:
        break;
    }
}

void KeepingCodec::read(Shown shown, const Page &page, std::string_view widget,
                        const std::string &key, const Scope &scope, ValueDict &out) const
{
    if (composite(shown))
        return readComposite(shown, page, widget, key, scope, out);
    switch (shown) {
    case Shown::Text:
        out.set(key, page.get<QLineEdit>(widget)->text().toStdString());
        break;
    case Shown::Choice:
        out.set(key, readText(page.get<QComboBox>(widget)));
        break;
    case Shown::Number:
        out.set(key, readSpin(page.widget(widget)));
        break;
    case Shown::Decimal: {
        const auto *edit = page.get<QLineEdit>(widget);
        out.set(key, pyFloat(edit->text(), scope.where, edit->objectName()));
        break;
    }
    case Shown::Check:
        out.set(key, page.get<QCheckBox>(widget)->isChecked());
        break;
    case Shown::Color:
        // The colour is taken through color(), not from the line edit's text as PanelCodec does,
        // so the two codecs need not give the same value for one field.
        out.set(key, page.get<ColorLayout>(widget)->color());
        break;
    case Shown::Font:
        readFont(page, widget, key, out);
        break;
    default:
        break;
    }
}

void KeepingCodec::readComposite(Shown shown, const Page &page, std::string_view widget,
                                 const std::string &key, const Scope &scope, ValueDict &out) const
{
    switch (shown) {
    case Shown::Limits: {
        const auto [lo, hi] = twoNames(widget);
        const auto *low = page.get<QLineEdit>(lo);
        const auto *high = page.get<QLineEdit>(hi);
        // The low field is parsed first, so when neither text is a number the error names the low
        // one. Both limits come out as doubles, even if they were stored as whole numbers.
        const double l = pyFloat(low->text(), scope.where, low->objectName());
        const double h = pyFloat(high->text(), scope.where, high->objectName());
        out.set(key, Value::tuple({l, h}));
        break;
    }
    case Shown::Place: {
        const auto [type, amount] = twoNames(widget);
        // The two halves are restored independently: a position type the list lacks survives a
        // change of the amount, and a stored amount survives a change of the type.
        out.set(key,
                Value::tuple({readText(page.get<QComboBox>(type)), readSpin(page.widget(amount))}));
        break;
    }
    case Shown::LineStyle: {
        const int i = page.get<QComboBox>(widget)->currentIndex();
        if (i < 0 || i >= axisfields::lineStyleCodes().size())
            throw std::invalid_argument(scope.where + ": \"gridls\": no line style is chosen");
        out.set(key, axisfields::lineStyleCodes().at(i).toStdString());
        break;
    }
    case Shown::LegendPlace: {
        // "customed" (or a code the list lacks): the stored place, unchanged.
        const int i = page.get<QComboBox>(widget)->currentIndex();
        // Just rows 11 and -1 ask for the stored place, which needs storedLegendPlace to be set;
        // any other row is written as its own number.
        out.set(key, i == 11 || i == -1 ? storedLegendPlace() : Value(i));
        break;
    }
    default:
        break;
    }
}

} // namespace orvane::visualization::axisfields
