#pragma once

#include "apps/visualization/figureeditwidget/artistsetter/axisfields_p.h"
#include "lib/value/value.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <utility>

class QSpinBox;

namespace Ui {
class AxesstylerForm;
}

namespace orvane::visualization {

class ColorLayout;
class Fontlayout;

// The flat axes settings panel: one 2-D axes (frame, x axis, y axis) kept in ONE flat
// dictionary of 100 keys, on the axes editor's form with the tabs on the left. Its own
// namespace keeps it apart from the axes editor of figpropssetter, also named AxesEdit.
namespace axesprefs {

class AxesEdit : public QWidget {
    Q_OBJECT
public:
    // Keeps `axesprefs` itself, not a copy: a dictionary value shares its entries, so what the
    // caller changes later is what writesetting() shows. Any value is accepted here (none
    // too); writesetting() and readsetting() say what is wrong with it.
    explicit AxesEdit(Value axesprefs);
    ~AxesEdit() override;

    // Swap the two limit fields of an axis.
    void reverseXlim();
    void reverseYlim();
    // Shows `axesprefs` in the widgets, frame, then x, then y. Throws std::invalid_argument
    // naming the key that is absent or unusable; the widgets before it show the new values.
    void writesetting();
    // The 100 keys read from the widgets into a new dictionary; throws naming the field that
    // cannot be read, and returns nothing then.
    ValueDict readsetting() const;
    // Line-style codes and their captions, in the order of `gridls`.
    static std::pair<QStringList, QStringList> linestyle();
    // The tick handlers: each reacts to its combo's new choice.
    void updatextmajor();
    void updatextminor();
    void updatexfmt();
    void updateytmajor();
    void updateytminor();
    void updateyfmt();
    // Emits applyall with readsetting(); a format text the plot cannot apply is refused first.
    void applytoall();

    Ui::AxesstylerForm *form() const { return ui.get(); }

    Value axesprefs;
    const QStringList tickpos{"in", "out", "inout"};
    const QStringList locator = axisfields::panelticks::locatorChoices(true);
    const QStringList formatter = axisfields::panelticks::formatterChoices(true);
    const QStringList logformatter = axisfields::panelticks::logFormatterChoices();

    // The colour and font fields, owned by the form's pages.
    Fontlayout *titlefont = nullptr;
    ColorLayout *titlecolor = nullptr;
    ColorLayout *axfc = nullptr;
    ColorLayout *splinecolor = nullptr;
    Fontlayout *lgfont = nullptr;
    ColorLayout *lgcolor = nullptr;
    ColorLayout *gridcolor = nullptr;
    Fontlayout *xlfont = nullptr;
    ColorLayout *xlcolor = nullptr;
    ColorLayout *xtcolor = nullptr;
    Fontlayout *xtlfont = nullptr;
    ColorLayout *xtlcolor = nullptr;
    Fontlayout *ylfont = nullptr;
    ColorLayout *ylcolor = nullptr;
    ColorLayout *ytcolor = nullptr;
    Fontlayout *ytlfont = nullptr;
    ColorLayout *ytlcolor = nullptr;
    Fontlayout *allfont = nullptr;

    // The whole-number fields the form lacks: the major locator's count and base and the
    // percent formatter's maximum, in the rows of the form's locator and formatter stacks.
    QSpinBox *xlocatorNum = nullptr;
    QSpinBox *xlocatorBase = nullptr;
    QSpinBox *xtlvmax = nullptr;
    QSpinBox *ylocatorNum = nullptr;
    QSpinBox *ylocatorBase = nullptr;
    QSpinBox *ytlvmax = nullptr;

signals:
    void applyall(const orvane::ValueDict &settings);

private:
    axisfields::Page &page(char letter) { return letter == 'x' ? m_x : m_y; }
    void placeParameterFields(axisfields::Page &page);
    void writeAxis(const ValueDict &prefs, const axisfields::Page &page);
    void connectChoices();
    void writeLocators(const ValueDict &prefs, const axisfields::Page &page);
    void writeMinor(const ValueDict &prefs, const axisfields::Page &page);
    void writeFormatter(const ValueDict &prefs, const axisfields::Page &page);
    void readAxis(const axisfields::Page &page, const ValueDict &kinds, ValueDict &out) const;

    std::unique_ptr<Ui::AxesstylerForm> ui;
    axisfields::Page m_frame, m_x, m_y;
    panelfields::UnlistedKinds m_unlisted;
    axisfields::PanelCodec m_codec;
    axisfields::SpineMemo m_spines;
};

} // namespace axesprefs
} // namespace orvane::visualization
