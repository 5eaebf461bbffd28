#pragma once

#include "lib/value/value.h"

#include <QObject>
#include <QStringList>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace orvane::visualization {

class ColorLayout;
class Fontlayout;

// The colour-map and colour-bar controls every colour-mapped settings panel carries: colour
// map and lookup-table size, norm, colour limits, transparency, and the bar's ticks, tick
// labels, locator and formatter, placement and label. The panel's form provides the widgets
// under fixed object names; the block adds the five colour and font rows, fills the choosers
// and keeps the parameter fields' enabled state in step with the locator and formatter shown.
class ColorbarBlock : public QObject {
    Q_OBJECT
public:
    // Finds the block's widgets among the children of `panel` (std::logic_error naming the
    // first one missing), places the colour and font rows (the tick colour at (0, 1) of
    // `tickGrid`, the tick labels' font and colour at (0, 1) and (1, 1) of `tickLabelGrid`,
    // the label's font and colour as the fields of rows `labelFontRow` and `labelFontRow` + 1
    // of the form's `formLayout`), fills the choosers, and only then connects the two rules.
    ColorbarBlock(QWidget *panel, int labelFontRow, const char *tickGrid = "gridLayout_33",
                  const char *tickLabelGrid = "gridLayout_8");

    // The block's keys, in the order a panel's read-back holds them (30 entries).
    static const std::vector<std::string> &keys();

    // The colour-map names in the order the chooser lists them: the plot library's registry
    // sorted by upper-case form, stable.
    static QStringList colormapNames();

    // Loading, in three steps so that a panel can put its own keys between them: the colour
    // map, norm, limits and transparency; then the bar's ticks, formatter, placement and
    // label; then the closing locator rule. Each throws std::invalid_argument naming the key
    // that is missing or unreadable; the fields loaded before it keep their new contents.
    void writeMapping(const ValueDict &p);
    // writeMapping in two parts, for a panel that loads its own keys between the limits and
    // the norm: the colour map, limits and transparency; then the norm.
    void writeColors(const ValueDict &p);
    void writeNorm(const ValueDict &p);
    void writeBar(const ValueDict &p);
    void finishWrite(const ValueDict &p);

    // Reading, in the same split: "cmap", "clim", "alpha"; then "ylocator" .. "pad_yl";
    // then "norm". Throws std::invalid_argument naming "ylctvalue" or "yfmtvalue" when the
    // chooser shows a kind without a row (an emptied chooser).
    void readMapping(ValueDict &out) const;
    void readBar(ValueDict &out) const;
    void readNorm(ValueDict &out) const;

    // Fills the colour-map, locator and formatter lists anew, their first entries current,
    // running neither rule.
    void initcontrol();

    // The rules: the formatter list follows the locator, the parameter fields follow both.
    void updatebarlocator();
    void updatebarformatter();
    // Opens the norm dialog on a copy of `normparm`; OK replaces it, Cancel changes nothing.
    void getnormparm();

    // The choices a marginal axis page offers (axisfields::panelticks), set on construction.
    const QStringList locator;
    const QStringList formatter;
    const QStringList logformatter;

    // The norm under edit: an empty dictionary until the first load, then the loaded "norm"
    // itself (shared, not copied), then each dictionary the norm dialog returns on OK.
    Value normparm = Value(ValueDict{});
    // A locator the list does not offer (a filled contour's "FixedLocator" on its levels),
    // shown while its bar is loaded, with its loaded parameters, so that an untouched apply
    // keeps it.
    QString unlistedLocator;
    Value unlistedValue;

    ColorLayout *bartickcolor = nullptr;
    ColorLayout *ytcolor = nullptr;
    Fontlayout *ytfont = nullptr;
    ColorLayout *ylcolor = nullptr;
    Fontlayout *ylfont = nullptr;

    QComboBox *comboBox_cmap = nullptr;
    QSpinBox *lut = nullptr;
    QPushButton *norm_pbt = nullptr;
    QLineEdit *normlineEdit = nullptr;
    QDoubleSpinBox *clim_min = nullptr;
    QDoubleSpinBox *clim_max = nullptr;
    QDoubleSpinBox *coloralpha = nullptr;
    QDoubleSpinBox *barticklength = nullptr;
    QDoubleSpinBox *bartickwidth = nullptr;
    QDoubleSpinBox *bartickspad = nullptr;
    QComboBox *barlocator = nullptr;
    QSpinBox *barlocatorNum = nullptr;
    QSpinBox *barlocatorBase = nullptr;
    QComboBox *barformatter = nullptr;
    QLineEdit *barfmt = nullptr;
    QLineEdit *barunit = nullptr;
    QSpinBox *barvmax = nullptr;
    QCheckBox *barvis = nullptr;
    QComboBox *barpos = nullptr;
    QDoubleSpinBox *barspacing = nullptr;
    QDoubleSpinBox *barfraction = nullptr;
    QDoubleSpinBox *baraspect = nullptr;
    QLineEdit *baryl = nullptr;
    QComboBox *barlabelpos = nullptr;
    QDoubleSpinBox *barlabelpad = nullptr;

private:
    void writeCmap(const ValueDict &p);
    void writeLimits(const ValueDict &p);

    QWidget *m_panel;
};

// The block's rows, lists, norm and rules under the names a panel carrying one answers to;
// `Panel` gives its block through block().
template <class Panel> class ColorbarMembers {
public:
    ColorLayout *bartickcolor() const { return bar().bartickcolor; }
    ColorLayout *ytcolor() const { return bar().ytcolor; }
    Fontlayout *ytfont() const { return bar().ytfont; }
    ColorLayout *ylcolor() const { return bar().ylcolor; }
    Fontlayout *ylfont() const { return bar().ylfont; }
    const QStringList &locator() const { return bar().locator; }
    const QStringList &formatter() const { return bar().formatter; }
    const QStringList &logformatter() const { return bar().logformatter; }
    // The norm under edit, the block's own (see ColorbarBlock::normparm).
    Value &normparm() { return bar().normparm; }
    const Value &normparm() const { return bar().normparm; }
    void getnormparm() { bar().getnormparm(); }
    void updatebarlocator() { bar().updatebarlocator(); }
    void updatebarformatter() { bar().updatebarformatter(); }

protected:
    ~ColorbarMembers() = default;

private:
    ColorbarBlock &bar() const { return *static_cast<const Panel *>(this)->block(); }
};

} // namespace orvane::visualization
