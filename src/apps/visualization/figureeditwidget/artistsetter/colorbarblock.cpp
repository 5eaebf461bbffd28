/*
 * Drives the colour-bar fields that a host panel has on its form: it finds the widgets by name,
 * adds colour and font fields, and moves values between them and a flat settings dictionary.
 * Loading and reading come in parts for the map, the norm, the limits and the bar, so a panel can
 * call the ones it needs. The locator choice governs the list of formatters, so the locator is set
 * first and the formatter after it, and finishWrite() settles the pair once the bar is written.
 * The norm has no widgets of its own: it is kept as a value and edited in a dialog.
 */
#include "apps/visualization/figureeditwidget/artistsetter/colorbarblock.h"

#include "apps/visualization/figureeditwidget/artistsetter/axisfields_p.h"
#include "apps/visualization/figureeditwidget/artistsetter/panelfields_p.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "apps/visualization/figureeditwidget/mpltool/colornormdialog.h"
#include "lib/plot/colormap.h"
#include "ui/stylesheet/mplresource/pictures.h"
#include "widget/basewidget/asker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QIconEngine>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <stdexcept>

namespace orvane::visualization {

using namespace panelfields;

namespace {

// Names the dictionary in the errors about missing keys.
constexpr std::string_view kWhere = "colour-bar settings";

// Finds a child of the panel by object name and type, at any depth; layouts are found the same
// way, being QObjects. A widget that is missing or of another type throws at construction, so the
// pointers the constructor collects this way are never null.
template <class T> T *widget(QWidget *panel, const char *name)
{
    auto *w = panel->findChild<T *>(QString::fromLatin1(name));
    if (!w)
        throw std::logic_error(std::string("the colour-bar block finds no ") + name + " in " +
                               panel->objectName().toStdString());
    return w;
}

QString str(const Value &v, const std::string &what)
{
    return QString::fromStdString(text(v, what));
}

// These two kinds take both a tick count and a base, and they restrict the formatter list to the
// logarithmic ones.
bool isLogLocator(const QString &kind)
{
    return kind == QLatin1String("LogLocator") || kind == QLatin1String("SymmetricalLogLocator");
}

// The four font keys of a suffix, in the order initFont takes them.
void writeFont(Fontlayout *field, const ValueDict &p, const std::string &suffix)
{
    // The suffix picks the text: "ytl" gives "fontname_ytl" for the tick labels, "yl" gives
    // "fontname_yl" for the bar's label. All four values are looked up before the field is
    // touched.
    const Value &family = need(p, "fontname_" + suffix, kWhere);
    const Value &style = need(p, "fontstyle_" + suffix, kWhere);
    const Value &weight = need(p, "fontweight_" + suffix, kWhere);
    const Value &size = need(p, "fontsize_" + suffix, kWhere);
    named("fontname_" + suffix + " .. fontsize_" + suffix,
          [&] { field->initFont(family, style, weight, size); });
}

// The reverse of writeFont: splits the field's font dictionary into four flat keys, so "size"
// becomes "fontsize_ytl" for the suffix "ytl".
void readFont(ValueDict &out, const Fontlayout *field, const std::string &suffix)
{
    const ValueDict font = field->font();
    out.set("fontname_" + suffix, font.at("family"));
    out.set("fontstyle_" + suffix, font.at("style"));
    out.set("fontweight_" + suffix, font.at("weight"));
    out.set("fontsize_" + suffix, font.at("size"));
}

// A colour-map picture read on its first paint: a list shows ten of some 170 maps at a time,
// and reading every drawing up front took most of the first panel's construction. The
// drawing itself is shared by every list of the process (gui::pictureIcon).
class LazyPicture : public QIconEngine {
public:
    explicit LazyPicture(QString path) : m_path(std::move(path)) {}
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    // A drawing scales to any size, as its own engine answers; asked for every row when a
    // list lays out, so it reads nothing.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }
    // The copy takes the path alone and fetches its picture at its own first paint, so copying an
    // icon reads nothing.
    QIconEngine *clone() const override { return new LazyPicture(m_path); }
    QString key() const override { return QStringLiteral("orvane.lazypicture"); }
    // Answered without looking at the drawing, since finding out would mean reading it.
    bool isNull() override { return false; }

private:
    const QIcon &icon()
    {
        // A flag of its own, not a test for an empty icon, so that a path yielding no picture is
        // asked for just once.
        if (!m_loaded) {
            m_icon = gui::pictureIcon(m_path);
            m_loaded = true;
        }
        return m_icon;
    }
    QString m_path;
    QIcon m_icon;
    bool m_loaded = false;
};

} // namespace

// The panel must have set up its form before this runs, since the fields are looked up among its
// children. As a QObject child of the panel, the block is deleted with it. The row and the two
// grid names are parameters because they can differ between host panels.
ColorbarBlock::ColorbarBlock(QWidget *panel, int labelFontRow, const char *tickGrid,
                             const char *tickLabelGrid)
    : QObject(panel), locator(axisfields::panelticks::locatorChoices(false)),
      formatter(axisfields::panelticks::formatterChoices(false)),
      logformatter(axisfields::panelticks::logFormatterChoices()), m_panel(panel)
{
    comboBox_cmap = widget<QComboBox>(panel, "comboBox_cmap");
    lut = widget<QSpinBox>(panel, "lut");
    norm_pbt = widget<QPushButton>(panel, "norm_pbt");
    normlineEdit = widget<QLineEdit>(panel, "normlineEdit");
    clim_min = widget<QDoubleSpinBox>(panel, "clim_min");
    clim_max = widget<QDoubleSpinBox>(panel, "clim_max");
    coloralpha = widget<QDoubleSpinBox>(panel, "coloralpha");
    barticklength = widget<QDoubleSpinBox>(panel, "barticklength");
    bartickwidth = widget<QDoubleSpinBox>(panel, "bartickwidth");
    bartickspad = widget<QDoubleSpinBox>(panel, "bartickspad");
    barlocator = widget<QComboBox>(panel, "barlocator");
    barlocatorNum = widget<QSpinBox>(panel, "barlocatorNum");
    barlocatorBase = widget<QSpinBox>(panel, "barlocatorBase");
    barformatter = widget<QComboBox>(panel, "barformatter");
    barfmt = widget<QLineEdit>(panel, "barfmt");
    barunit = widget<QLineEdit>(panel, "barunit");
    barvmax = widget<QSpinBox>(panel, "barvmax");
    barvis = widget<QCheckBox>(panel, "barvis");
    barpos = widget<QComboBox>(panel, "barpos");
    barspacing = widget<QDoubleSpinBox>(panel, "barspacing");
    barfraction = widget<QDoubleSpinBox>(panel, "barfraction");
    baraspect = widget<QDoubleSpinBox>(panel, "baraspect");
    baryl = widget<QLineEdit>(panel, "baryl");
    barlabelpos = widget<QComboBox>(panel, "barlabelpos");
    barlabelpad = widget<QDoubleSpinBox>(panel, "barlabelpad");
    auto *form = widget<QFormLayout>(panel, "formLayout");
    auto *ticks = widget<QGridLayout>(panel, tickGrid);
    auto *tickLabels = widget<QGridLayout>(panel, tickLabelGrid);

    comboBox_cmap->setMaxVisibleItems(10);
    // Limits hold currents in amperes and densities: a box rounding to four decimals would
    // rewrite them on an untouched OK.
    makeExact(clim_min, form);
    makeExact(clim_max, form);

    auto fixed = [](QWidget *w) {
        w->setFixedHeight(25);
        return w;
    };
    bartickcolor = new ColorLayout(panel);
    fixed(bartickcolor);
    ticks->addWidget(bartickcolor, 0, 1, 1, 1);
    ytcolor = new ColorLayout(panel);
    fixed(ytcolor);
    // Made without a parent; adding it to the grid below gives it to the widget that owns the
    // layout.
    ytfont = new Fontlayout;
    fixed(ytfont);
    tickLabels->addWidget(ytfont, 0, 1, 1, 1);
    tickLabels->addWidget(ytcolor, 1, 1, 1, 1);
    ylcolor = new ColorLayout(panel);
    fixed(ylcolor);
    ylfont = new Fontlayout;
    fixed(ylfont);
    // Font and colour take two rows in succession: a labelFontRow of 12 fills rows 12 and 13, so
    // both must be free in the form.
    form->setWidget(labelFontRow, QFormLayout::FieldRole, ylfont);
    form->setWidget(labelFontRow + 1, QFormLayout::FieldRole, ylcolor);

    const QString what = tr("Colour-bar settings");
    gui::connectGuarded(norm_pbt, &QPushButton::clicked, panel, what, [this] { getnormparm(); });
    // The map list's look is set once; a refill keeps a view a panel has sized.
    comboBox_cmap->setStyleSheet(QStringLiteral("QAbstractItemView::item {height: 30px;}"));
    comboBox_cmap->setView(new QListView(comboBox_cmap));
    comboBox_cmap->setMinimumHeight(25);
    comboBox_cmap->setIconSize(QSize(150, 40));
    initcontrol();
    // Connected after the filling, so that filling runs neither rule.
    gui::connectGuarded(barlocator, &QComboBox::currentIndexChanged, panel, what,
                        [this] { updatebarlocator(); });
    gui::connectGuarded(barformatter, &QComboBox::currentIndexChanged, panel, what,
                        [this] { updatebarformatter(); });
}

// The 30 keys of a complete colour bar: readMapping() sets "cmap", "clim" and "alpha", readNorm()
// sets "norm", and readBar() sets the other 26. A key added to one of these belongs here as well.
const std::vector<std::string> &ColorbarBlock::keys()
{
    static const std::vector<std::string> k = {"cmap",          "clim",           "alpha",
                                               "ylocator",      "ylctvalue",      "color_yt",
                                               "length_yt",     "width_yt",       "pad_yt",
                                               "yfmt",          "yfmtvalue",      "fontname_ytl",
                                               "fontstyle_ytl", "fontweight_ytl", "fontsize_ytl",
                                               "color_ytl",     "barvis",         "location",
                                               "pad",           "fraction",       "aspect",
                                               "ylabel",        "blloc",          "fontname_yl",
                                               "fontstyle_yl",  "fontweight_yl",  "fontsize_yl",
                                               "fontcolor_yl",  "pad_yl",         "norm"};
    return k;
}

// Sorted once and kept for the life of the process; later calls return the same list.
QStringList ColorbarBlock::colormapNames()
{
    static const QStringList names = [] {
        QStringList out;
        for (const std::string &n : plot::colormapNames())
            out << QString::fromStdString(n);
        // Compares without regard to case, so "Blues" stands between "binary" and "bone" and not
        // ahead of all lower-case names. The stable sort leaves names that differ only in case in
        // the library's order.
        std::stable_sort(out.begin(), out.end(), [](const QString &a, const QString &b) {
            return a.toUpper() < b.toUpper();
        });
        return out;
    }();
    return names;
}

// Can be called again after construction: the blockers hold back the index changes that clearing
// and filling cause, so the locator and formatter rules do not run on half-filled lists.
void ColorbarBlock::initcontrol()
{
    const QSignalBlocker quietMaps(comboBox_cmap);
    const QSignalBlocker quietLocators(barlocator);
    const QSignalBlocker quietFormatters(barformatter);
    comboBox_cmap->clear();
    barlocator->clear();
    barformatter->clear();
    const QStringList names = colormapNames();
    comboBox_cmap->addItems(names);
    // The map's name is also the name of its drawing. The icons are only set up here; none is read
    // until it is painted.
    for (int i = 0; i < names.size(); ++i)
        comboBox_cmap->setItemIcon(
            i, QIcon(new LazyPicture(QStringLiteral(":/cmap/%1.svg").arg(names[i]))));
    // Offers the first six locators only. Any other one is added by writeBar() when a loaded bar
    // uses it.
    barlocator->addItems(locator.mid(0, 6));
    barformatter->addItems(formatter + logformatter);
}

void ColorbarBlock::updatebarlocator()
{
    const QString kind = barlocator->currentText();
    // Clearing and refilling emit index changes of their own, so updatebarformatter() runs in
    // between, the first time with an empty text, which it ignores.
    barformatter->clear();
    if (isLogLocator(kind)) {
        barformatter->addItems(logformatter);
        barformatter->setCurrentText(QStringLiteral("LogFormatterSciNotation"));
        barlocatorNum->setEnabled(true);
        barlocatorBase->setEnabled(true);
    } else {
        // Any other locator can go with either family of formatters. Both branches choose a
        // default, so a caller that wants a stored formatter has to select it afterwards.
        barformatter->addItems(formatter + logformatter);
        barformatter->setCurrentText(QStringLiteral("ScalarFormatter"));
    }
    // An unlisted locator has no fields for its parameters, so both boxes are locked. The
    // isEmpty() test keeps an empty combo text from matching when no locator is unlisted.
    if (kind == QLatin1String("AutoLocator") || kind == QLatin1String("NullLocator") ||
        kind == QLatin1String("StrCategoryLocator") ||
        (!unlistedLocator.isEmpty() && kind == unlistedLocator)) {
        barlocatorNum->setEnabled(false);
        barlocatorBase->setEnabled(false);
    } else if (kind == QLatin1String("MaxNLocator") || kind == QLatin1String("LinearLocator")) {
        // These two take a count but no base.
        barlocatorNum->setEnabled(true);
        barlocatorBase->setEnabled(false);
    }
}

void ColorbarBlock::updatebarformatter()
{
    const QString kind = barformatter->currentText();
    // While the list is being refilled the text can be empty; the three fields then keep their
    // state until a real entry is current.
    const bool known = formatter.contains(kind) || logformatter.contains(kind);
    if (!known)
        return;
    // At most one of the three fields is open, because each belongs to one formatter. Any other
    // known formatter closes all of them.
    barfmt->setEnabled(kind == QLatin1String("StrMethodFormatter"));
    barunit->setEnabled(kind == QLatin1String("EngFormatter"));
    barvmax->setEnabled(kind == QLatin1String("PercentFormatter"));
}

void ColorbarBlock::getnormparm()
{
    // Until a norm has been loaded, normparm has no "normtype" and the dialog would have nothing
    // to start from.
    if (!normparm.isDict() || !normparm.dict().contains("normtype"))
        throw std::invalid_argument(
            "norm: nothing is loaded yet, so there is no norm to edit (no \"normtype\")");
    Uniformcolornorm dialog(normparm.dict());
    const std::optional<ValueDict> chosen = dialog.getValue();
    // A dialog closed without a choice leaves both the norm and the text shown as they were.
    if (!chosen)
        return;
    // Puts a new value in place and does not write into the old dictionary, which is shared with
    // the settings it was loaded from.
    normparm = Value(*chosen);
    normlineEdit->setText(str(chosen->at("normtype"), "norm/normtype"));
}

void ColorbarBlock::writeMapping(const ValueDict &p)
{
    writeCmap(p);
    writeNorm(p);
    writeLimits(p);
}

// The same as writeMapping() without the norm: normparm and its text stay as they are.
void ColorbarBlock::writeColors(const ValueDict &p)
{
    writeCmap(p);
    writeLimits(p);
}

void ColorbarBlock::writeCmap(const ValueDict &p)
{
    const ValueDict &cmap = needDict(p, "cmap", kWhere);
    const QString name = str(need(cmap, "name", "colour-bar settings, \"cmap\""), "cmap/name");
    const Value &lutValue = need(cmap, "lut", "colour-bar settings, \"cmap\"");
    // The name is selected among the sorted entries of the list, while "lut" goes to its own box.
    selectText(comboBox_cmap, name);
    setSpin(lut, lutValue, "cmap/lut");
}

void ColorbarBlock::writeNorm(const ValueDict &p)
{
    const Value &norm = need(p, "norm", kWhere);
    const ValueDict &nd = asDict(norm, "norm");
    // Looked up before normparm is assigned, so the norm is only replaced once its type is at
    // hand.
    const QString normtype =
        str(need(nd, "normtype", "colour-bar settings, \"norm\""), "norm/normtype");
    normparm = norm; // the loaded dictionary itself: a Value shares it
    normlineEdit->setText(normtype);
}

void ColorbarBlock::writeLimits(const ValueDict &p)
{
    // "clim" is a pair, lower limit first; readMapping() writes it back as a tuple in the same
    // order.
    setSpin(clim_min, needItem(p, "clim", 0, kWhere), "clim");
    setSpin(clim_max, needItem(p, "clim", 1, kWhere), "clim");
    setSpin(coloralpha, need(p, "alpha", kWhere), "alpha");
}

// Loads the bar's ticks, tick labels, placement and label. The locator part must come before the
// formatter part, because selecting a locator refills the formatter list.
void ColorbarBlock::writeBar(const ValueDict &p)
{
    auto at = [&](std::string_view k) -> const Value & { return need(p, k, kWhere); };
    setSpin(barticklength, at("length_yt"), "length_yt");
    setSpin(bartickwidth, at("width_yt"), "width_yt");
    initColor(bartickcolor, at("color_yt"), "color_yt");
    setSpin(bartickspad, at("pad_yt"), "pad_yt");

    const QString loc = str(at("ylocator"), "ylocator");
    constexpr auto exact = Qt::MatchExactly | Qt::MatchCaseSensitive;
    // Takes out the entry an earlier load had added, so the list holds at most one unlisted
    // locator, the one of the current bar.
    if (!unlistedLocator.isEmpty()) {
        barlocator->removeItem(barlocator->findText(unlistedLocator, exact));
        unlistedLocator.clear();
        unlistedValue = Value();
    }
    if (!loc.isEmpty() && barlocator->findText(loc, exact) < 0) {
        // Set before the entry is added and selected, because updatebarlocator() recognises an
        // unlisted locator by this name.
        unlistedLocator = loc;
        // Kept as loaded when there is one; such a locator does not need it.
        const Value *given = p.find("ylctvalue");
        // A deep copy, so later changes to the loaded settings do not reach it. readBar() returns
        // it while this locator is still selected; without an "ylctvalue" that is an empty
        // dictionary.
        unlistedValue = given ? given->deepCopy() : Value(ValueDict{});
        barlocator->addItem(loc);
    }
    // If this changes the index, updatebarlocator() runs at once and replaces the formatter list
    // and its selection.
    selectText(barlocator, loc);
    // Set from every load: a bar loaded once with a category locator must not keep the
    // chooser locked for the next one.
    barlocator->setEnabled(loc != QLatin1String("StrCategoryLocator"));
    // Sets the boxes directly, because loading the same locator twice changes no index and so runs
    // no rule.
    if (loc == QLatin1String("AutoLocator") || loc == QLatin1String("NullLocator") ||
        loc == QLatin1String("StrCategoryLocator")) {
        barlocatorNum->setEnabled(false);
        barlocatorBase->setEnabled(false);
    } else if (loc == QLatin1String("MaxNLocator") || loc == QLatin1String("LinearLocator") ||
               isLogLocator(loc)) {
        const ValueDict &lv = needDict(p, "ylctvalue", kWhere);
        // The same box serves both names: {"nbins": 5} of a MaxNLocator and {"numticks": 5} of a
        // LinearLocator both show 5. readBar() makes the same distinction.
        const char *countKey = loc == QLatin1String("MaxNLocator") ? "nbins" : "numticks";
        barlocatorNum->setEnabled(true);
        setSpin(barlocatorNum, need(lv, countKey, "colour-bar settings, \"ylctvalue\""),
                std::string("ylctvalue/") + countKey);
        barlocatorBase->setEnabled(isLogLocator(loc));
        // The base is looked up for the logarithmic kinds alone; the others need not have one in
        // "ylctvalue".
        if (isLogLocator(loc))
            setSpin(barlocatorBase, need(lv, "base", "colour-bar settings, \"ylctvalue\""),
                    "ylctvalue/base");
    }

    const QString fmt = str(at("yfmt"), "yfmt");
    // Selected after the locator, when the list has its final entries.
    selectText(barformatter, fmt);
    barformatter->setEnabled(fmt != QLatin1String("StrCategoryFormatter"));
    const char *where = "colour-bar settings, \"yfmtvalue\"";
    // These have no parameters, so "yfmtvalue" is not looked at. A logarithmic formatter matches
    // neither branch and leaves the three fields as they are.
    if (fmt == QLatin1String("NullFormatter") || fmt == QLatin1String("ScalarFormatter") ||
        fmt == QLatin1String("StrCategoryFormatter")) {
        barfmt->setEnabled(false);
        barunit->setEnabled(false);
        barvmax->setEnabled(false);
    } else if (fmt == QLatin1String("StrMethodFormatter") || fmt == QLatin1String("EngFormatter") ||
               fmt == QLatin1String("PercentFormatter")) {
        // Exactly one field is opened and filled: "fmt", "unit" or "xmax", depending on the
        // formatter.
        const ValueDict &fv = needDict(p, "yfmtvalue", kWhere);
        barfmt->setEnabled(fmt == QLatin1String("StrMethodFormatter"));
        barunit->setEnabled(fmt == QLatin1String("EngFormatter"));
        barvmax->setEnabled(fmt == QLatin1String("PercentFormatter"));
        if (fmt == QLatin1String("StrMethodFormatter"))
            barfmt->setText(str(need(fv, "fmt", where), "yfmtvalue/fmt"));
        else if (fmt == QLatin1String("EngFormatter"))
            barunit->setText(str(need(fv, "unit", where), "yfmtvalue/unit"));
        else
            setSpin(barvmax, need(fv, "xmax", where), "yfmtvalue/xmax");
    }

    initColor(ytcolor, at("color_ytl"), "color_ytl");
    writeFont(ytfont, p, "ytl");
    const Value &vis = at("barvis");
    // Refuses a value of another type outright, so nothing is converted to a tick mark by its
    // truth value.
    if (!vis.isBool())
        throw std::invalid_argument("barvis: " + vis.repr() + " is no boolean");
    barvis->setChecked(vis.toBool());
    selectText(barpos, str(at("location"), "location"));
    setSpin(barspacing, at("pad"), "pad");
    setSpin(barfraction, at("fraction"), "fraction");
    setSpin(baraspect, at("aspect"), "aspect");
    baryl->setText(str(at("ylabel"), "ylabel"));
    writeFont(ylfont, p, "yl");
    initColor(ylcolor, at("fontcolor_yl"), "fontcolor_yl");
    selectText(barlabelpos, str(at("blloc"), "blloc"));
    setSpin(barlabelpad, at("pad_yl"), "pad_yl");
}

// Called after writeBar(), once the locator is selected, and needs "yfmt" again for that reason.
void ColorbarBlock::finishWrite(const ValueDict &p)
{
    // The formatter list follows the locator shown, whatever the panel showed before; the
    // stored formatter is chosen again when that list holds it.
    updatebarlocator();
    // updatebarlocator() has just selected its default, so the stored formatter must be chosen
    // again: with a LogLocator the list would otherwise rest on LogFormatterSciNotation, whatever
    // was loaded.
    selectText(barformatter, str(need(p, "yfmt", kWhere), "yfmt"));
}

// Leaves the norm out; readNorm() adds it for panels that want it.
void ColorbarBlock::readMapping(ValueDict &out) const
{
    out.set("cmap",
            ValueDict{{"name", comboBox_cmap->currentText().toStdString()}, {"lut", lut->value()}});
    out.set("clim", Value::tuple({clim_min->value(), clim_max->value()}));
    out.set("alpha", coloralpha->value());
}

// Collects what writeBar() loads, but decides by the current choices which parameters to include,
// so values left in a locked field of another locator or formatter stay out.
void ColorbarBlock::readBar(ValueDict &out) const
{
    const QString loc = barlocator->currentText();
    // Stays empty for listed locators without parameters, such as AutoLocator. An unlisted one
    // returns its remembered dictionary, and that case is tested before the table check so it does
    // not end in the exception.
    ValueDict lv;
    if (loc == QLatin1String("MaxNLocator"))
        lv.set("nbins", barlocatorNum->value());
    else if (loc == QLatin1String("LinearLocator"))
        lv.set("numticks", barlocatorNum->value());
    else if (isLogLocator(loc)) {
        // Both parameters go out together, as writeBar() expects both for these kinds.
        lv.set("numticks", barlocatorNum->value());
        lv.set("base", barlocatorBase->value());
    } else if (loc == unlistedLocator && unlistedValue.isDict())
        lv = unlistedValue.deepCopy().dict();
    else if (!locator.contains(loc))
        throw std::invalid_argument("ylctvalue: the locator \"" + loc.toStdString() +
                                    "\" has no parameters to read");
    out.set("ylocator", loc.toStdString());
    out.set("ylctvalue", std::move(lv));
    out.set("color_yt", bartickcolor->color());
    out.set("length_yt", barticklength->value());
    out.set("width_yt", bartickwidth->value());
    out.set("pad_yt", bartickspad->value());

    const QString fmt = barformatter->currentText();
    // A logarithmic formatter has no base field of its own and takes the locator's: with 10 in
    // that box, "yfmtvalue" becomes {"base": 10}. Formatters without parameters leave the
    // dictionary empty, and a name in neither table throws.
    ValueDict fv;
    if (fmt == QLatin1String("StrMethodFormatter"))
        fv.set("fmt", barfmt->text().toStdString());
    else if (fmt == QLatin1String("EngFormatter"))
        fv.set("unit", barunit->text().toStdString());
    else if (fmt == QLatin1String("PercentFormatter"))
        fv.set("xmax", barvmax->value());
    else if (logformatter.contains(fmt))
        fv.set("base", barlocatorBase->value());
    else if (!formatter.contains(fmt))
        throw std::invalid_argument("yfmtvalue: the formatter \"" + fmt.toStdString() +
                                    "\" has no parameters to read");
    out.set("yfmt", fmt.toStdString());
    out.set("yfmtvalue", std::move(fv));
    readFont(out, ytfont, "ytl");
    out.set("color_ytl", ytcolor->color());
    out.set("barvis", barvis->isChecked());
    out.set("location", barpos->currentText().toStdString());
    out.set("pad", barspacing->value());
    out.set("fraction", barfraction->value());
    out.set("aspect", baraspect->value());
    out.set("ylabel", baryl->text().toStdString());
    out.set("blloc", barlabelpos->currentText().toStdString());
    readFont(out, ylfont, "yl");
    out.set("fontcolor_yl", ylcolor->color());
    out.set("pad_yl", barlabelpad->value());
}

// Hands out the kept value: the loaded dictionary if the dialog changed nothing, otherwise the one
// chosen there.
void ColorbarBlock::readNorm(ValueDict &out) const
{
    out.set("norm", normparm);
}

} // namespace orvane::visualization
