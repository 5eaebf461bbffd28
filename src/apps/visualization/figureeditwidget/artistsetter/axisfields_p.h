#pragma once

// The keys that the three axes editors (the figure editor's axes panel, the flat axes panel
// and the marginal axes panel) share, each with the widget that shows it and the kind of its
// value: one table for loading and reading, so that every editor takes and gives the same
// keys in the same order. How a kind of value is shown, and what an error says, stays with
// each editor (its Codec).

#include "apps/visualization/figureeditwidget/artistsetter/panelfields_p.h"
#include "lib/value/value.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QFormLayout;
class QGridLayout;
class QTabWidget;
class QWidget;

namespace orvane::visualization {
class ColorLayout;
class Fontlayout;
} // namespace orvane::visualization

namespace orvane::visualization::axisfields {

enum class Shown {
    Text,        // QLineEdit
    Choice,      // QComboBox, by its text
    Number,      // QSpinBox or QDoubleSpinBox
    Decimal,     // a number typed in a QLineEdit
    Check,       // QCheckBox
    Color,       // ColorLayout
    Font,        // Fontlayout; the key is the suffix of "fontname_" .. "fontsize_"
    Limits,      // two number fields (line edits or spin boxes): a (low, high) tuple
    Place,       // a spine place: type choice and amount, a (type, amount) tuple
    LineStyle,   // QComboBox of line-style captions, stored as codes
    LegendPlace, // QComboBox of legend locations, stored as their index
    Hook,        // no widget: the editor's own step at this place
};

// In a key, '@' stands for the axis letter; in a widget name, '%' for the page's prefix of
// object names ("mx" on a marginal page) and '@' for the axis letter. Two widgets are
// separated by a blank. Rows load in ascending `step` (table order within a step) and read
// in table order, which is the order of the keys in a stored setting.
struct Field {
    std::string_view key;
    std::string_view widget;
    Shown shown;
    int step = 0;
};

// One axis page. Steps: 0 the label, 1 its place (only the figure editor loads it), 2 the
// label and tick fields, then the tick kinds (the editor's), 3 to 5 the tick labels.
inline constexpr Field kAxisFields[] = {
    {"@label", "%@labeledit", Shown::Text, 0},
    {"@labelloc", "%@labelloc", Shown::Choice, 1},
    {"pad_@l", "%@lpad", Shown::Number, 2},
    {"@l", "@lfont", Shown::Font, 2},
    {"fontcolor_@l", "@lcolor", Shown::Color, 2},
    {"@lim", "%@limmin %@limmax", Shown::Limits, 2},
    {"@axisPos", "%@tickpos", Shown::Choice, 2},
    {"kinds", "", Shown::Hook, -1},
    {"@tl", "@tlfont", Shown::Font, 3},
    {"affixes", "", Shown::Hook, -1},
    {"direction_major@t", "%@tickstyle", Shown::Choice, 2},
    {"length_major@t", "%@ticklength", Shown::Number, 2},
    {"width_major@t", "%@tickwidth", Shown::Number, 2},
    {"color_major@t", "@tcolor", Shown::Color, 2},
    {"pad_major@t", "%@tickspad", Shown::Number, 2},
    {"minor ticks", "", Shown::Hook, -1},
    {"@tl_deg", "%@tldeg", Shown::Number, 5},
    {"color_@tl", "@tlcolor", Shown::Color, 4},
};

// The title rows of a frame page (steps 0 to 3).
inline constexpr Field kTitleFields[] = {
    {"title", "axtitleEdit", Shown::Text, 0},
    {"titleColor", "titlecolor", Shown::Color, 2},
    {"tl", "titlefont", Shown::Font, 1},
    {"axfc", "axfc", Shown::Color, 3},
    {"aspecttype", "aspecttype", Shown::Choice, 3},
    {"aspectvalue", "acpectvalue", Shown::Number, 3},
};

inline constexpr Field kLegendFields[] = {
    {"lengedShow", "legendshow", Shown::Check},
    {"lengedloc", "comboBox_legendloc", Shown::LegendPlace},
    {"lgframeon", "frameonShow", Shown::Check},
    {"lg", "lgfont", Shown::Font},
    {"lgcolor", "lgcolor", Shown::Color},
    {"lgncol", "lgncol", Shown::Number},
};

inline constexpr Field kGridFields[] = {
    {"gridshow", "%gridshow", Shown::Check},
    {"gridlw", "%gridlw", Shown::Number},
    {"gridls", "%gridls", Shown::LineStyle},
    {"gridlc", "%gridcolor", Shown::Color},
};

// A parameter of a locator or formatter kind, in the dictionary beside the kind's name. A
// kind with no parameters has a row with an empty key; `loads` false: read, never loaded.
struct Param {
    std::string_view kind;
    std::string_view key;
    std::string_view widget;
    Shown shown;
    bool loads = true;
};

// Grid line-style codes and their captions, in the order of the choice.
const QStringList &lineStyleCodes();
const QStringList &lineStyleCaptions();

// The widgets of one page, by the names of the tables.
class Page {
public:
    Page(const QWidget *form, char letter, std::string prefix = {});

    char letter() const { return m_letter; }
    // The key of this page's axis for a pattern ("pad_@l" -> "pad_xl").
    std::string key(std::string_view pattern) const;
    // A field made in code, under its table name ("@lfont").
    void place(std::string_view name, QWidget *field);
    // The widget under a table name: placed, else found on the form by object name.
    // Throws std::logic_error when the form has none of that kind.
    QWidget *widget(std::string_view name) const;
    template <class W> W *get(std::string_view name) const
    {
        auto *w = dynamic_cast<W *>(widget(name));
        if (!w)
            throw std::logic_error("axis field \"" + std::string(name) + "\" is of another kind");
        return w;
    }

private:
    const QWidget *m_form;
    char m_letter;
    std::string m_prefix;
    mutable std::map<std::string, QWidget *, std::less<>> m_widgets;
};

// Where keys are looked up: `where` names the dictionary when a key is missing, `prefix`
// goes before a key whose value is refused.
struct Scope {
    std::string where;
    std::string prefix;
};

// How an editor shows and reads each kind of value.
class Codec {
public:
    virtual ~Codec() = default;
    virtual const Value &need(const ValueDict &d, const std::string &key,
                              const Scope &scope) const = 0;
    virtual void show(Shown shown, const Page &page, std::string_view widget, const ValueDict &d,
                      const std::string &key, const Scope &scope) = 0;
    virtual void read(Shown shown, const Page &page, std::string_view widget,
                      const std::string &key, const Scope &scope, ValueDict &out) const = 0;
};

using Hook = std::function<void(std::string_view name)>;

// Loads the rows whose step lies in [first, last]; a hook row calls `hook`.
void load(std::span<const Field> rows, int first, int last, const Page &page, const ValueDict &d,
          Codec &codec, const Scope &scope, const Hook &hook = {});
// Reads every row into `out`, in table order; a hook row calls `hook`.
// The label place is read back, so a stored one is shown too; a dictionary from the figure
// may lack it, and then the form keeps its own.
void loadLabelPlace(const Page &page, const ValueDict &d, Codec &codec, const Scope &scope);
void read(std::span<const Field> rows, const Page &page, const Codec &codec, const Scope &scope,
          ValueDict &out, const Hook &hook = {});

// True when `table` lists `kind`.
bool lists(std::span<const Param> table, const QString &kind);
// Loads the parameters of `kind` that load, from the dictionary `params()` gives (asked for
// only when the kind has one).
void loadParams(std::span<const Param> table, const QString &kind, const Page &page,
                const std::function<const ValueDict &()> &params, Codec &codec, const Scope &scope);
// The parameters of `kind` as the fields show them.
ValueDict readParams(std::span<const Param> table, const QString &kind, const Page &page,
                     const Codec &codec, const Scope &scope);

// The four spines of a frame page: one width and one colour field stand for all sides, so
// the other sides' stored widths and colours come back while those two are untouched.
struct SpineMemo {
    bool written = false;
    double width = 0;
    QString color;
    ValueDict stored;
};
// `places`: the page shows each side's visibility and place; `common`: the side whose width
// and colour the common fields load; `keepCommon`: its own stored values come back too.
void loadSpines(const Page &page, const ValueDict &d, Codec &codec, const Scope &scope, bool places,
                const char *common, bool keepCommon, SpineMemo &memo);
void readSpines(const Page &page, const Codec &codec, const Scope &scope, bool places,
                const SpineMemo &memo, ValueDict &out);

// Makes `field` 25 pixels high, puts it into row `row` of `form` (or the cell of `grid`) and
// on `page` under `name`.
QWidget *placeInForm(Page &page, std::string_view name, QWidget *field, QFormLayout *form, int row);
QWidget *placeInGrid(Page &page, std::string_view name, QWidget *field, QGridLayout *grid, int row,
                     int column);
template <class F> F *place(Page &page, std::string_view name, F *field, QFormLayout *form, int row)
{
    placeInForm(page, name, field, form, row);
    return field;
}
template <class F>
F *place(Page &page, std::string_view name, F *field, QGridLayout *grid, int row, int column)
{
    placeInGrid(page, name, field, grid, row, column);
    return field;
}
// The font and colour fields of one axis page: label font and colour in rows `labelRow` and
// the next, tick colour in cell (1, 1) of `ticks`, tick-label font and colour in rows
// `tickLabelRow` and the next.
struct AxisMade {
    Fontlayout *lfont;
    ColorLayout *lcolor, *tcolor;
    Fontlayout *tlfont;
    ColorLayout *tlcolor;
};
AxisMade placeAxisFields(Page &page, QFormLayout *form, int labelRow, QGridLayout *ticks,
                         int tickLabelRow);

// Enables or disables the named fields of `page`, in this order.
void enable(const Page &page, std::initializer_list<std::pair<const char *, bool>> fields);

// The codec of the flat and marginal panels: numbers keep their stored type while untouched,
// a choice the list lacks leaves the box as it is, colours are read as their field's text.
class PanelCodec : public Codec {
public:
    // The stored legend location that "customed" stands for.
    std::function<Value()> storedLegendPlace;

    const Value &need(const ValueDict &d, const std::string &key,
                      const Scope &scope) const override;
    void show(Shown shown, const Page &page, std::string_view widget, const ValueDict &d,
              const std::string &key, const Scope &scope) override;
    void read(Shown shown, const Page &page, std::string_view widget, const std::string &key,
              const Scope &scope, ValueDict &out) const override;

    panelfields::StoredNumbers numbers;

private:
    // The pairs and the coded choices.
    void showComposite(Shown shown, const Page &page, std::string_view widget, const ValueDict &d,
                       const std::string &key, const Scope &scope);
    void readComposite(Shown shown, const Page &page, std::string_view widget,
                       const std::string &key, ValueDict &out) const;
};

// The codec of the figure editor's axes panel: a value a widget cannot show as it is (a word
// in a number box, a kind missing from a choice list) reads back as stored while the widget
// still shows what it showed. A missing key is std::out_of_range; errors name the part (the
// scope's `where`) and the key.
class KeepingCodec : public Codec {
public:
    // The stored legend location that "customed" stands for.
    std::function<Value()> storedLegendPlace;

    const Value &need(const ValueDict &d, const std::string &key,
                      const Scope &scope) const override;
    void show(Shown shown, const Page &page, std::string_view widget, const ValueDict &d,
              const std::string &key, const Scope &scope) override;
    void read(Shown shown, const Page &page, std::string_view widget, const std::string &key,
              const Scope &scope, ValueDict &out) const override;

    static const Value &at(const ValueDict &d, const std::string &part, const std::string &key);
    static const ValueDict &dictAt(const ValueDict &d, const std::string &part,
                                   const std::string &key);
    static QString textAt(const ValueDict &d, const std::string &part, const std::string &key);
    // Python's float() of a field's text: blanks around the number, nothing else.
    static double pyFloat(const QString &text, const std::string &part, const QString &field);

    void selectText(QComboBox *box, const Value &text, const std::string &part,
                    const std::string &key);
    Value readText(const QComboBox *box) const;
    // Remembers a stored kind (with its parameters) that the choice lacks.
    void keepKind(QComboBox *box, const QString &name, const ValueDict &params);
    const ValueDict *keptKind(const QComboBox *box) const;
    // A QSpinBox or QDoubleSpinBox.
    void setSpin(QWidget *box, const Value &v);
    Value readSpin(const QWidget *box) const;
    void forget(const QWidget *w) { m_kept.erase(w); }

private:
    // The pairs and the coded choices.
    void showComposite(Shown shown, const Page &page, std::string_view widget, const ValueDict &d,
                       const std::string &key, const Scope &scope);
    void readComposite(Shown shown, const Page &page, std::string_view widget,
                       const std::string &key, const Scope &scope, ValueDict &out) const;

    struct Kept {
        Value stored;
        QVariant shown;
    };
    std::map<const QWidget *, Kept> m_kept;
};

// The minor-tick style and the tick-label affixes a figure-editor page was given, which it has
// no fields for: the minor values come back while the major-tick fields that stand for them
// show what they were given, the affixes always.
class MinorTickMemo {
public:
    void remember(const Page &page, const ValueDict &d);
    void readAffixes(const Page &page, ValueDict &out) const;
    // The four minor-tick keys, each the stored value or the one its major field gives.
    void read(const Page &page, const KeepingCodec &codec, ValueDict &out) const;

private:
    struct Given {
        ValueDict stored;
        ValueDict affixes;
        int direction = -1;
        double length = 0, width = 0;
        QString color;
    };
    std::map<char, Given> m_pages;
};

// The tick kinds of the figure editor's axis pages: the choices and the parameters each kind
// keeps in its own fields, in the order they are read.
namespace figureticks {
extern const std::vector<std::string> kLocators, kFormatters, kLogFormatters;
std::span<const Param> locators();
std::span<const Param> minors();
std::span<const Param> formatters();

// One figure-editor axis page, with what its tick rules need beyond the fields.
struct AxisPage {
    Page fields;
    std::string part;  // "xaxisparm"
    QString fmtSuffix; // formatter pages are found by name: "", "_y", "_z"
    bool enablesChoices = false;
    QTabWidget *locStack = nullptr, *fmtStack = nullptr;
    bool present = false;

    template <class W> W *get(std::string_view name) const { return fields.get<W>(name); }
    std::string key(std::string_view pattern) const { return fields.key(pattern); }
};
// The minor and formatter choices follow the major locator; the refilled choices forget the
// stored kinds they lacked.
void updateMajor(const AxisPage &p, KeepingCodec &codec);
void updateFormatter(const AxisPage &p);
// Loads the major and minor locators (running updateMajor between them) and the formatter.
void writeLocators(const AxisPage &p, const ValueDict &d, KeepingCodec &codec);
void writeFormatter(const AxisPage &p, const ValueDict &d, KeepingCodec &codec);
// The six kind keys, a stored kind the list lacked with its parameters while its choice is
// untouched; a fixed locator's stored ticks (from `prefs`, the editor's settings) go first
// into `out`. Throws naming the part and the field that holds no number or no format.
ValueDict readKinds(const AxisPage &p, const ValueDict &prefs, const KeepingCodec &codec,
                    ValueDict &out);
} // namespace figureticks

// The tick kinds of the panels' axis pages.
namespace panelticks {
// The panels' choices, from the figure store's kinds in the panels' order: MaxNLocator before
// LinearLocator and ScalarFormatter after StrMethodFormatter, without MultipleLocator and
// FixedFormatter, which no panel page edits. Only the flat panel (`full`) offers FixedLocator
// and FuncFormatter.
QStringList locatorChoices(bool full);
QStringList formatterChoices(bool full);
QStringList logFormatterChoices();
extern const Param kLocators[];
extern const Param kMinors[];
extern const Param kFormatters[];
std::span<const Param> locators();
std::span<const Param> minors();
std::span<const Param> formatters();
// The minor and formatter choices follow the major kind; `withMinor` false on a page without
// minor ticks.
void updateMajor(const Page &page, bool withMinor, const QStringList &formatter,
                 const QStringList &logformatter);
void updateMinor(const Page &page);
void updateFormatter(const Page &page);
// The format, unit and maximum fields as formatter `kind` wants them.
void showFormatterFields(const Page &page, const QString &kind);
// The tick kinds read into `out` ("@locator" .. "@fmtvalue"); throws naming the choice that
// holds a kind the tables lack.
void readKinds(const Page &page, bool withMinor, const panelfields::UnlistedKinds &unlisted,
               const PanelCodec &codec, ValueDict &out);
// The minor ticks follow the major ones, shorter by matplotlib's ratio 2 : 3.5.
void readMinorTicks(const Page &page, ValueDict &out);
// Refuses a format text the plot's format interpreter cannot apply, naming `field`.
void checkFormat(const ValueDict &d, char letter, const std::string &field);
} // namespace panelticks

} // namespace orvane::visualization::axisfields
