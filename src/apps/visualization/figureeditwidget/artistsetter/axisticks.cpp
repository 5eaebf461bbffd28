/*
 * Moves tick settings between stored dictionaries and the widgets of an axis page, for two
 * families of pages: the figure editor (figureticks) and the panels (panelticks). Parameter tables
 * tie a locator or formatter kind to the fields that hold its parameters, and the load and read
 * helpers walk those tables. The major locator leads: its update handler clears and refills the
 * formatter and minor choices, so on loading it has to run before those two are written. Reading
 * goes the other way, from the combo texts through the tables to name and parameter entries.
 * Stored values that the widgets can't show are held in a memo or a codec and come back while the
 * related widget is untouched.
 */
#include "apps/visualization/figureeditwidget/artistsetter/axisfields_p.h"

#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "lib/plot/ticker.h"
#include "lib/value/format.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

#include <stdexcept>

// The rules of the axis pages' tick kinds: which choices and fields follow a major locator,
// and how each kind's parameters load and read.
namespace orvane::visualization::axisfields {

using namespace panelfields;

// ---- the figure editor's minor ticks ----

void MinorTickMemo::remember(const Page &page, const ValueDict &d)
{
    // The widget values taken below serve as the untouched state in read(), so this has to run
    // once the widgets already show d. Calling it again for the same page letter replaces the
    // earlier memo.
    Given memo;
    // A key missing from d is skipped and leaves no stored entry, which makes read() fall back to
    // the value derived from the major tick.
    for (const char *k : {"direction_minor", "length_minor", "width_minor", "color_minor"})
        if (const Value *v = d.find(page.key(std::string(k) + "@t")))
            memo.stored.set(k, *v);
    // These are kept under their full page key, unlike the bare names above, so that readAffixes
    // can copy them out as they are.
    for (const char *k : {"prefix_@tl", "suffix_@tl"})
        if (const Value *v = d.find(page.key(k)))
            memo.affixes.set(page.key(k), *v);
    memo.direction = page.get<QComboBox>("%@tickstyle")->currentIndex();
    memo.length = page.get<QDoubleSpinBox>("%@ticklength")->value();
    memo.width = page.get<QDoubleSpinBox>("%@tickwidth")->value();
    memo.color = page.get<ColorLayout>("@tcolor")->lineedit->text();
    m_pages[page.letter()] = memo;
}

// Hands the remembered prefixes and suffixes back unchanged. A page that was never remembered adds
// nothing to out.
void MinorTickMemo::readAffixes(const Page &page, ValueDict &out) const
{
    const auto it = m_pages.find(page.letter());
    if (it != m_pages.end())
        for (const auto &[k, v] : it->second.affixes)
            out.set(k, v);
}

// Minor ticks are derived from the widgets of the major ones. To avoid overwriting a stored minor
// value that differs from that derivation, each property is compared on its own with its snapshot:
// changing the length replaces length_minor but still returns the stored direction, width and
// color.
void MinorTickMemo::read(const Page &page, const KeepingCodec &codec, ValueDict &out) const
{
    const auto it = m_pages.find(page.letter());
    const bool written = it != m_pages.end();
    const auto *style = page.get<QComboBox>("%@tickstyle");
    const auto *length = page.get<QDoubleSpinBox>("%@ticklength");
    const auto *width = page.get<QDoubleSpinBox>("%@tickwidth");
    const auto *color = page.get<ColorLayout>("@tcolor");
    auto minorTick = [&](const char *k, bool untouched, const Value &derived) {
        // The stored value wins only when the page was remembered, the widget still equals its
        // snapshot and the key was present on loading. The written test also guards the iterator,
        // which must not be dereferenced at end().
        const Value *kept = written && untouched ? it->second.stored.find(k) : nullptr;
        out.set(page.key(std::string(k) + "@t"), kept ? *kept : derived);
    };
    // The codec may return something that is not a number. Such a value goes through unscaled
    // below, since only a number can be multiplied.
    const Value l = codec.readSpin(length);
    minorTick("direction_minor", written && style->currentIndex() == it->second.direction,
              codec.readText(style));
    // The derived minor length is the major length times 2 / 3.5, so 3.5 gives 2 and 7 gives 4.
    minorTick("length_minor", written && length->value() == it->second.length,
              l.isNumber() ? Value(l.toDouble() * 2 / 3.5) : l);
    minorTick("width_minor", written && width->value() == it->second.width, codec.readSpin(width));
    minorTick("color_minor", written && color->lineedit->text() == it->second.color,
              color->color());
}

// ---- the figure editor's tick kinds ----

namespace figureticks {

namespace {

// The store's formatters: the log ones or the rest, each in the store's order.
std::vector<std::string> formattersWhere(bool log)
{
    // Splits on the name's prefix alone, so a formatter falls into exactly one of the two lists
    // and a new name starting with LogFormatter joins the log list by itself.
    std::vector<std::string> out;
    for (const std::string &name : plot::formatterNames())
        if (name.starts_with("LogFormatter") == log)
            out.push_back(name);
    return out;
}

} // namespace

// These lists are filled during static initialization. A static initializer in another source file
// can't count on them being ready.
const std::vector<std::string> kLocators = plot::locatorNames();
const std::vector<std::string> kFormatters = formattersWhere(false);
const std::vector<std::string> kLogFormatters = formattersWhere(true);

namespace {

// A kind with several parameters has one row for each, as LogLocator does. FixedLocator has no row
// because its nbins needs a translation between 0 and None, which writeLocators and readKinds do
// by hand.
const Param kLocatorParams[] = {
    {"LinearLocator", "numticks", "spinBox_@linelocator_numticks", Shown::Number},
    {"MultipleLocator", "base", "lineEdit_@MultipleLocatorbase", Shown::Decimal},
    {"MaxNLocator", "nbins", "spinBox_@maxlocator_nbins", Shown::Number},
    {"MaxNLocator", "integer", "checkBox_@maxlocator_int", Shown::Check},
    {"LogLocator", "numticks", "spinbox_@loglocator_numticks", Shown::Number},
    {"LogLocator", "base", "spinbox_@loglocator_base", Shown::Number},
    {"SymmetricalLogLocator", "numticks", "spinbox_@symloglocator_numticks", Shown::Number},
    {"SymmetricalLogLocator", "base", "spinbox_@symloglocator_base", Shown::Number},
    {"SymmetricalLogLocator", "linthresh", "spinbox_@symloglocator_linthresh", Shown::Number},
};
// Both kinds share one field. That works because a page has a single minor kind at a time, and the
// kind decides whether the number is stored as nbins or numticks.
const Param kMinorParams[] = {
    {"MaxNLocator", "nbins", "@mlNum", Shown::Number},
    {"LinearLocator", "numticks", "@mlNum", Shown::Number},
};
// FuncFormatter and the log formatters have no rows here: readFormatter adds their parameters
// itself, as they depend on a second combo or on the major locator's fields.
const Param kFormatterParams[] = {
    {"StrMethodFormatter", "fmt", "@tlfmt", Shown::Text},
    {"EngFormatter", "unit", "@tlunit", Shown::Text},
    {"EngFormatter", "sep", "@tlseq", Shown::Text},
    {"PercentFormatter", "xmax", "@tlxmax", Shown::Number},
    {"PercentFormatter", "decimals", "@tldecimals", Shown::Number},
};

} // namespace

std::span<const Param> locators()
{
    return kLocatorParams;
}
std::span<const Param> minors()
{
    return kMinorParams;
}
std::span<const Param> formatters()
{
    return kFormatterParams;
}

namespace {

QStringList qlist(const std::vector<std::string> &v)
{
    QStringList out;
    for (const std::string &s : v)
        out << QString::fromStdString(s);
    return out;
}

// Starts from the table's parameters and then adds what the table can't express. Throws
// std::invalid_argument for a StrMethodFormatter text that fails a trial formatting.
ValueDict readFormatter(const AxisPage &p, const QString &major, const KeepingCodec &codec)
{
    const QString fmt = p.get<QComboBox>("@tformatter")->currentText();
    ValueDict fv = readParams(formatters(), fmt, p.fields, codec, {p.part, {}});
    if (fmt == "StrMethodFormatter") {
        // The trial formats the sample x = 1.0 and pos = 0 and drops the result; only whether it
        // throws matters.
        const std::string text = fv.at("fmt").text();
        // The format goes to the plot through the safe interpreter; one it refuses is
        // refused here, before anything is applied.
        try {
            (void)formatString(text, {}, ValueDict{{"x", 1.0}, {"pos", 0}});
        } catch (const std::exception &e) {
            throw std::invalid_argument(
                p.part + ": \"" + p.fields.widget("@tlfmt")->objectName().toStdString() +
                "\": " + pythonTextRepr(text) + " is not a tick format: " + e.what());
        }
    } else if (isOneOf(fmt, {"LogFormatterSciNotation", "LogFormatterMathtext",
                             "LogFormatterExponent"})) {
        // The base has no field of its own with the formatter and is taken from the locator's
        // page. Any major kind other than LogLocator reads the symmetrical log box, also when a
        // log formatter is paired with a linear locator.
        fv.set("base", codec.readSpin(p.fields.widget(major == "LogLocator"
                                                          ? "spinbox_@loglocator_base"
                                                          : "spinbox_@symloglocator_base")));
    } else if (fmt == "FuncFormatter") {
        // The parameter is nested as parm.scalfactor, the same path writeFormatter looks up, so
        // the key's spelling has to stay equal in both. Any other choice stores func as None and
        // no parm.
        if (p.get<QComboBox>("comboBox_@func")->currentText() == "Scale Factor") {
            const auto *parm = p.get<QLineEdit>("lineEdit_@funcparm");
            fv.set("func", "Scale Factor");
            fv.set("parm", ValueDict{{"scalfactor", KeepingCodec::pyFloat(parm->text(), p.part,
                                                                          parm->objectName())}});
        } else {
            fv.set("func", Value());
        }
    }
    return fv;
}

} // namespace

// The major locator, its fields, then the handler that refits the other choices; then the
// minor locator among the refitted choices.
void writeLocators(const AxisPage &p, const ValueDict &d, KeepingCodec &codec)
{
    auto *major = p.get<QComboBox>("@majorlocator");
    auto *minor = p.get<QComboBox>("@minorlocator");
    const QString kind = KeepingCodec::textAt(d, p.part, p.key("@locator"));
    major->setCurrentText(kind);
    if (p.enablesChoices)
        major->setEnabled(true);
    const ValueDict &lct = KeepingCodec::dictAt(d, p.part, p.key("@lctvalue"));
    // Recorded before updateMajor runs below. That handler forgets the kept kinds of the minor and
    // formatter combos but not this one, so the major record survives.
    codec.keepKind(major, kind, lct);
    const Scope lctScope{p.part + "." + p.key("@lctvalue"), {}};
    loadParams(
        locators(), kind, p.fields, [&]() -> const ValueDict & { return lct; }, codec, lctScope);
    if (kind == "FixedLocator") {
        // None has no spin box value of its own and is shown as 0. The box's record in the codec
        // is dropped first so that an older stored number can't stand in for it; readKinds turns 0
        // back into None.
        const Value &nbins = KeepingCodec::at(lct, lctScope.where, "nbins");
        auto *box = p.get<QSpinBox>("spinBox_@fixlocator_nbins");
        if (nbins.isNone()) {
            codec.forget(box);
            box->setValue(0);
        } else {
            codec.setSpin(box, nbins);
        }
        // A fixed locator can be shown but not exchanged for another kind from this page.
        major->setEnabled(false);
    } else if (kind == "StrCategoryLocator") {
        major->setEnabled(false);
        if (p.enablesChoices)
            minor->setEnabled(false);
    }
    // Has to come before the minor locator is written: it clears and refills that combo, drops its
    // kept kind and sets its enabled state. Writing the minor choice earlier would lose it.
    updateMajor(p, codec);

    const QString mkind = KeepingCodec::textAt(d, p.part, p.key("@mlocator"));
    minor->setCurrentText(mkind);
    if (p.enablesChoices)
        minor->setEnabled(true);
    const ValueDict &mlct = KeepingCodec::dictAt(d, p.part, p.key("@mlctvalue"));
    // Kept after the refill, since updateMajor would have forgotten a record made earlier.
    codec.keepKind(minor, mkind, mlct);
    if (isOneOf(mkind, {"StrCategoryLocator", "FixedLocator"})) {
        minor->setEnabled(false);
        enable(p.fields, {{"@mlNum", false}, {"@mlBase", false}});
    }
    if (isOneOf(mkind, {"AutoLocator", "NullLocator", "LogLocator", "SymmetricalLogLocator"})) {
        enable(p.fields, {{"@mlNum", false}, {"@mlBase", false}});
    } else if (isOneOf(mkind, {"MaxNLocator", "LinearLocator"})) {
        enable(p.fields, {{"@mlNum", true}});
        // Reached only for the two kinds with rows in the minor table. The scope passed along
        // carries the part and key of the dictionary the values come from.
        loadParams(minors(), mkind, p.fields, [&]() -> const ValueDict & { return mlct; }, codec,
                   {p.part + "." + p.key("@mlctvalue"), {}});
        enable(p.fields, {{"@mlBase", false}});
    }
}

// Call this after writeLocators, whose updateMajor refills the formatter combo, selects a default
// and forgets its kept kind.
void writeFormatter(const AxisPage &p, const ValueDict &d, KeepingCodec &codec)
{
    auto *box = p.get<QComboBox>("@tformatter");
    const QString fmt = KeepingCodec::textAt(d, p.part, p.key("@fmt"));
    box->setCurrentText(fmt);
    box->setEnabled(true);
    const ValueDict &fv = KeepingCodec::dictAt(d, p.part, p.key("@fmtvalue"));
    codec.keepKind(box, fmt, fv);
    const std::string fvPart = p.part + "." + p.key("@fmtvalue");
    // The combo was enabled just above, so a page reused after one of these kinds becomes editable
    // again, while these two kinds lock it.
    if (isOneOf(fmt, {"StrCategoryFormatter", "FixedFormatter"}))
        box->setEnabled(false);
    loadParams(formatters(), fmt, p.fields, [&]() -> const ValueDict & { return fv; }, codec,
               {fvPart, {}});
    if (fmt != "FuncFormatter")
        return;
    const Value &func = KeepingCodec::at(fv, fvPart, "func");
    auto *funcBox = p.get<QComboBox>("comboBox_@func");
    auto *parm = p.get<QLineEdit>("lineEdit_@funcparm");
    if (func.isText() && func.text() == "Scale Factor") {
        funcBox->setCurrentText(QStringLiteral("Scale Factor"));
        const ValueDict &scale = KeepingCodec::dictAt(fv, fvPart, "parm");
        parm->setText(
            QString::fromStdString(KeepingCodec::at(scale, fvPart + ".parm", "scalfactor").str()));
    } else if (func.isNone()) {
        // With no function stored there is no factor to edit, so both widgets are disabled.
        funcBox->setCurrentText(QStringLiteral("None"));
        funcBox->setEnabled(false);
        parm->setEnabled(false);
    }
}

// The locator and formatter kinds with their parameters; a fixed locator's ticks go first
// into `out`.
ValueDict readKinds(const AxisPage &p, const ValueDict &prefs, const KeepingCodec &codec,
                    ValueDict &out)
{
    const QString major = p.get<QComboBox>("@majorlocator")->currentText();
    ValueDict lct = readParams(locators(), major, p.fields, codec, {p.part, {}});
    if (major == "FixedLocator") {
        // The tick positions are not read from a widget. They are carried over from the stored
        // preferences of this part, and are left out when the part is missing, is no dictionary or
        // has no ticks entry.
        const Value *kept = prefs.find(p.part);
        if (kept && kept->isDict())
            if (const Value *ticks = kept->dict().find(p.key("@ticks")))
                out.set(p.key("@ticks"), *ticks);
        const Value nbins = codec.readSpin(p.fields.widget("spinBox_@fixlocator_nbins"));
        // Reverses the loading rule: 0 becomes None, while 5 stays 5.
        lct.set("nbins", nbins == Value(0) ? Value() : nbins);
    }
    const QString minor = p.get<QComboBox>("@minorlocator")->currentText();
    const ValueDict mlct = readParams(minors(), minor, p.fields, codec, {p.part, {}});
    const ValueDict fv = readFormatter(p, major, codec);

    // A stored kind the list lacked comes back with its parameters while its choice is
    // untouched.
    ValueDict kinds;
    // Chooses name and parameters as a pair, so a kept name is never combined with parameters read
    // for another kind. The deep copy gives the result its own nested values, apart from the
    // codec's record.
    auto kind = [&](const char *combo, const char *nameKey, const char *valueKey,
                    const QString &name, const ValueDict &params) {
        if (const ValueDict *kept = codec.keptKind(p.get<QComboBox>(combo))) {
            kinds.set(p.key(nameKey), kept->at("name"));
            kinds.set(p.key(valueKey), kept->at("value").deepCopy());
        } else {
            kinds.set(p.key(nameKey), name.toStdString());
            kinds.set(p.key(valueKey), params);
        }
    };
    kind("@majorlocator", "@locator", "@lctvalue", major, lct);
    kind("@minorlocator", "@mlocator", "@mlctvalue", minor, mlct);
    kind("@tformatter", "@fmt", "@fmtvalue", p.get<QComboBox>("@tformatter")->currentText(), fv);
    return kinds;
}

// Refits the page to the major kind: the parameter page shown, the formatter and minor lists,
// their defaults and whether the minor combo can be used. It discards the earlier formatter and
// minor choices, so callers that load stored values write those two afterwards.
void updateMajor(const AxisPage &p, KeepingCodec &codec)
{
    auto *major = p.get<QComboBox>("@majorlocator");
    auto *minor = p.get<QComboBox>("@minorlocator");
    auto *fmt = p.get<QComboBox>("@tformatter");
    const QString t = major->currentText();
    // The refilled choices replace whatever stored kinds they lacked.
    codec.forget(minor);
    codec.forget(fmt);
    // The stack is addressed by combo index, so its pages have to stand in the same order as the
    // major combo's entries. Reordering one without the other shows the wrong fields.
    p.locStack->setCurrentIndex(major->currentIndex());
    p.locStack->setVisible(!isOneOf(t, {"AutoLocator", "StrCategoryLocator", "NullLocator"}));
    fmt->clear();
    minor->clear();
    const bool log = t == "LogLocator" || t == "SymmetricalLogLocator";
    // A log locator offers only log formatters. Any other kind offers both groups, with the log
    // ones last.
    fmt->addItems(log ? qlist(kLogFormatters) : qlist(kFormatters) + qlist(kLogFormatters));
    // StrCategoryLocator and FixedLocator get no default here; the combo stays at whatever filling
    // it selected until a caller sets it.
    if (log)
        fmt->setCurrentText(QStringLiteral("LogFormatterSciNotation"));
    else if (!(t == "StrCategoryLocator" || t == "FixedLocator"))
        fmt->setCurrentText(QStringLiteral("ScalarFormatter"));
    minor->addItems(
        log ? QStringList{QStringLiteral("LogLocator"), QStringLiteral("SymmetricalLogLocator")}
            : qlist(kLocators));
    // The minor kind starts out equal to the major one. For example, choosing LogLocator refills
    // the list with the two log kinds, selects LogLocator and disables the combo.
    minor->setCurrentText(t);
    minor->setEnabled(!log && !(t == "StrCategoryLocator" || t == "FixedLocator"));
}

void updateFormatter(const AxisPage &p)
{
    // Pages are found by object name, the formatter's name plus the page's suffix, so their order
    // in the stack doesn't matter, unlike that of the locator pages. Without a match the current
    // page stays.
    const QString f = p.get<QComboBox>("@tformatter")->currentText();
    // An empty name would match any unnamed child.
    if (!f.isEmpty()) {
        const QString name = f + p.fmtSuffix;
        for (int i = 0; i < p.fmtStack->count(); ++i)
            if (p.fmtStack->widget(i)->objectName() == name) {
                p.fmtStack->setCurrentIndex(i);
                break;
            }
    }
    // own list: the kinds whose page holds no field
    p.fmtStack->setVisible(!isOneOf(f, {"ScalarFormatter", "NullFormatter", "StrCategoryFormatter",
                                        "LogFormatterSciNotation", "LogFormatterMathtext",
                                        "LogFormatterExponent", "FixedFormatter"}));
}

} // namespace figureticks

// ---- the panels' tick kinds ----

namespace panelticks {

// MultipleLocator is left out because the panels' parameter table has no row for it, and readKinds
// refuses a kind its table lacks. FixedLocator is offered only in the full list.
QStringList locatorChoices(bool full)
{
    QStringList out;
    for (const std::string &name : plot::locatorNames())
        if (name != "MultipleLocator" && (full || name != "FixedLocator"))
            out << QString::fromStdString(name);
    // Puts MaxNLocator at the place LinearLocator held. Both names must be in the list, as indexOf
    // gives -1 for a missing one and move needs valid positions.
    out.move(out.indexOf("MaxNLocator"), out.indexOf("LinearLocator"));
    return out;
}

QStringList formatterChoices(bool full)
{
    QStringList out;
    // The qualifier matters: this is the figure editor's list of names, while kFormatters in this
    // namespace is the parameter table further down.
    for (const std::string &name : figureticks::kFormatters)
        if (name != "FixedFormatter" && (full || name != "FuncFormatter"))
            out << QString::fromStdString(name);
    // Needs both names in the list, for the same reason as the move in locatorChoices.
    // ScalarFormatter ends up where StrMethodFormatter was.
    out.move(out.indexOf("ScalarFormatter"), out.indexOf("StrMethodFormatter"));
    return out;
}

QStringList logFormatterChoices()
{
    return figureticks::qlist(figureticks::kLogFormatters);
}

// Kinds without parameters still need a row, since readKinds checks the chosen kind against the
// table before accepting it. The number field is shared, stored as nbins for MaxNLocator and as
// numticks for the others that use it.
const Param kLocators[] = {
    {"AutoLocator", "", "", Shown::Hook},
    {"NullLocator", "", "", Shown::Hook},
    {"StrCategoryLocator", "", "", Shown::Hook},
    {"FixedLocator", "", "", Shown::Hook},
    {"MaxNLocator", "nbins", "%@locatorNum", Shown::Number},
    {"LinearLocator", "numticks", "%@locatorNum", Shown::Number},
    {"LogLocator", "numticks", "%@locatorNum", Shown::Number},
    {"LogLocator", "base", "%@locatorBase", Shown::Number},
    {"SymmetricalLogLocator", "numticks", "%@locatorNum", Shown::Number},
    {"SymmetricalLogLocator", "base", "%@locatorBase", Shown::Number},
};
// The log kinds carry no parameters as minor locators, although the same kinds have a number and a
// base in the major table.
const Param kMinors[] = {
    {"AutoLocator", "", "", Shown::Hook},
    {"NullLocator", "", "", Shown::Hook},
    {"StrCategoryLocator", "", "", Shown::Hook},
    {"LogLocator", "", "", Shown::Hook},
    {"SymmetricalLogLocator", "", "", Shown::Hook},
    {"FixedLocator", "", "", Shown::Hook},
    {"MaxNLocator", "nbins", "%@mlNum", Shown::Number},
    {"LinearLocator", "numticks", "%@mlNum", Shown::Number},
};
// Smaller than the figure editor's set: EngFormatter has a unit but no separator, and
// PercentFormatter has xmax but no decimals.
const Param kFormatters[] = {
    {"NullFormatter", "", "", Shown::Hook},
    {"ScalarFormatter", "", "", Shown::Hook},
    {"StrCategoryFormatter", "", "", Shown::Hook},
    {"FuncFormatter", "", "", Shown::Hook},
    {"StrMethodFormatter", "fmt", "%@tlfmt", Shown::Text},
    {"EngFormatter", "unit", "%@tlunit", Shown::Text},
    {"PercentFormatter", "xmax", "%@tlvmax", Shown::Number},
    // A log formatter takes the base of its log locator.
    {"LogFormatterSciNotation", "base", "%@locatorBase", Shown::Number, false},
    {"LogFormatterMathtext", "base", "%@locatorBase", Shown::Number, false},
    {"LogFormatterExponent", "base", "%@locatorBase", Shown::Number, false},
};

std::span<const Param> locators()
{
    return kLocators;
}
std::span<const Param> minors()
{
    return kMinors;
}
std::span<const Param> formatters()
{
    return kFormatters;
}

// Each clear and fill runs the minor and formatter handlers at once, as the combos report
// their changes.
void updateMajor(const Page &page, bool withMinor, const QStringList &formatter,
                 const QStringList &logformatter)
{
    // withMinor tells whether the page has a minor locator combo; without it that widget must not
    // be looked up. The major text is read once up front and decides everything that follows.
    auto *major = page.get<QComboBox>("%@majorlocator");
    auto *fmt = page.get<QComboBox>("%@tformatter");
    const QString m = major->currentText();
    const bool log = isOneOf(m, {"LogLocator", "SymmetricalLogLocator"});
    fmt->clear();
    if (withMinor)
        page.get<QComboBox>("%@minorlocator")->clear();
    fmt->addItems(log ? logformatter : formatter + logformatter);
    selectText(fmt,
               log ? QStringLiteral("LogFormatterSciNotation") : QStringLiteral("ScalarFormatter"));
    // A log locator uses both fields. The tests at the end cover the remaining kinds that set
    // them; FixedLocator matches none of these and leaves the fields as they were.
    if (log)
        enable(page, {{"%@locatorNum", true}, {"%@locatorBase", true}});
    if (withMinor) {
        auto *minor = page.get<QComboBox>("%@minorlocator");
        // A fixed list rather than locatorChoices, so FixedLocator is not on offer as a minor kind
        // here.
        minor->addItems(log ? QStringList{"LogLocator", "SymmetricalLogLocator"}
                            : QStringList{"AutoLocator", "MaxNLocator", "LinearLocator",
                                          "NullLocator", "StrCategoryLocator"});
        selectText(minor, m);
        minor->setEnabled(!log);
    }
    if (isOneOf(m, {"AutoLocator", "NullLocator", "StrCategoryLocator"}))
        enable(page, {{"%@locatorNum", false}, {"%@locatorBase", false}});
    else if (isOneOf(m, {"MaxNLocator", "LinearLocator"}))
        enable(page, {{"%@locatorNum", true}, {"%@locatorBase", false}});
}

void updateMinor(const Page &page)
{
    // While updateMajor has the combo cleared the text is empty and matches neither group, so the
    // fields keep their state until the refill reports a choice.
    const QString m = page.get<QComboBox>("%@minorlocator")->currentText();
    if (isOneOf(m, {"LogLocator", "SymmetricalLogLocator", "AutoLocator", "NullLocator",
                    "StrCategoryLocator"}))
        enable(page, {{"%@mlNum", false}, {"%@mlBase", false}});
    else if (isOneOf(m, {"MaxNLocator", "LinearLocator"}))
        enable(page, {{"%@mlNum", true}, {"%@mlBase", false}});
}

void updateFormatter(const Page &page)
{
    showFormatterFields(page, page.get<QComboBox>("%@tformatter")->currentText());
}

// Takes the kind as an argument instead of reading the combo, so it can also be used for a kind
// the combo doesn't show. At most one of the three fields ends up enabled: EngFormatter, for
// instance, enables only the unit.
void showFormatterFields(const Page &page, const QString &f)
{
    auto set = [&](bool fmt, bool unit, bool vmax) {
        enable(page, {{"%@tlfmt", fmt}, {"%@tlunit", unit}, {"%@tlvmax", vmax}});
    };
    // own list: the kinds without a field; others (FuncFormatter) leave the fields alone
    if (isOneOf(f, {"NullFormatter", "ScalarFormatter", "StrCategoryFormatter",
                    "LogFormatterSciNotation", "LogFormatterMathtext", "LogFormatterExponent"}))
        set(false, false, false);
    else if (f == QLatin1String("StrMethodFormatter"))
        set(true, false, false);
    else if (f == QLatin1String("EngFormatter"))
        set(false, true, false);
    else if (f == QLatin1String("PercentFormatter"))
        set(false, false, true);
}

// Reads the choices in the order major, minor, formatter and throws std::invalid_argument at the
// first one its table doesn't know. Entries of earlier choices are already in out by then, so a
// caller should not use out after an exception.
void readKinds(const Page &page, bool withMinor, const UnlistedKinds &unlisted,
               const PanelCodec &codec, ValueDict &out)
{
    struct Choice {
        const char *combo, *nameKey, *valueKey, *refusal;
        std::span<const Param> table;
    };
    const Choice choices[] = {
        {"%@majorlocator", "@locator", "@lctvalue", ": no locator chosen", kLocators},
        {"%@minorlocator", "@mlocator", "@mlctvalue", ": no locator chosen", kMinors},
        {"%@tformatter", "@fmt", "@fmtvalue", ": no formatter chosen", kFormatters},
    };
    for (const Choice &c : choices) {
        // The minor row is recognized by the address of its table, so kMinors has to stay
        // exclusive to that row.
        if (!withMinor && c.table.data() == kMinors)
            continue;
        const auto *combo = page.get<QComboBox>(c.combo);
        // A stored kind the list lacks reads back as itself while its choice is left alone.
        const QString kind = unlisted.kind(combo);
        if (!lists(c.table, kind))
            throw std::invalid_argument(combo->objectName().toStdString() + c.refusal);
        out.set(page.key(c.nameKey), kind.toStdString());
        out.set(page.key(c.valueKey), readParams(c.table, kind, page, codec, {}));
    }
}

// Derives the minor ticks straight from the major widgets on every call. Unlike
// MinorTickMemo::read it has no snapshot, so it can't return a stored minor value that differs.
void readMinorTicks(const Page &page, ValueDict &out)
{
    out.set(page.key("direction_minor@t"),
            page.get<QComboBox>("%@tickstyle")->currentText().toStdString());
    // Same ratio as in the figure editor: a major length of 7 gives a minor length of 4.
    out.set(page.key("length_minor@t"),
            page.get<QDoubleSpinBox>("%@ticklength")->value() * 2 / 3.5);
    out.set(page.key("width_minor@t"), page.get<QDoubleSpinBox>("%@tickwidth")->value());
    out.set(page.key("color_minor@t"),
            page.get<ColorLayout>("@tcolor")->lineedit->text().toStdString());
}

// Works on values already read, not on widgets: d must hold the formatter's name and, for
// StrMethodFormatter, its fmt parameter under the keys readKinds writes. Other formatters pass
// without a look at their parameters.
void checkFormat(const ValueDict &d, char letter, const std::string &field)
{
    if (d.at(key(letter, "@fmt")).text() != "StrMethodFormatter")
        return;
    const std::string fmt = d.at(key(letter, "@fmtvalue")).dict().at("fmt").text();
    try {
        // A trial run with a sample tick whose result is dropped. A failure is rethrown as
        // std::invalid_argument with the caller's field name in front, so the message says which
        // input to correct.
        formatString(fmt, {}, ValueDict{{"x", 1.0}, {"pos", 0}});
    } catch (const std::exception &e) {
        throw std::invalid_argument(field + ": \"" + fmt +
                                    "\" is no format for a tick value: " + e.what());
    }
}

} // namespace panelticks

} // namespace orvane::visualization::axisfields
