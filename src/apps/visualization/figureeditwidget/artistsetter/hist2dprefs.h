#pragma once

#include "apps/visualization/figureeditwidget/artistsetter/colorbarblock.h"
#include "apps/visualization/figureeditwidget/artistsetter/settingpanel.h"
#include "lib/value/value.h"

#include <memory>

namespace Ui {
class hist2dedit;
}

namespace orvane::visualization {

// The settings panel of a two-dimensional histogram ("Hist2d"): label, bins and range per
// axis, density, and the colour-bar block; it offers its settings to the panel's siblings.
class Hist2dstyler : public SettingPanel, public ColorbarMembers<Hist2dstyler> {
    Q_OBJECT
public:
    explicit Hist2dstyler(ValueDict hist2dprefs, QWidget *parent = nullptr);
    ~Hist2dstyler() override;

    // "legend", the colour map to "alpha", "bins" [x, y], "range" [[x0, x1], [y0, y1]],
    // "density", then the bar's keys; throws std::invalid_argument naming the first key
    // that is missing or not of its pair form.
    void writesetting() override;
    // 34 keys, "norm" last. The ranges read back as loaded unless edited.
    ValueDict readsetting() const override;
    // Fills the choice lists anew, first entries current, running neither colour-bar rule;
    // construction has filled them.
    void _initcontrol();

    Ui::hist2dedit *form() const { return ui.get(); }
    ColorbarBlock *block() const { return m_block; }

protected:
    // For the frame histogram's panel, which trims the same form to one axis.
    Hist2dstyler(ValueDict settings, QWidget *parent, bool oneAxis);

private:
    std::unique_ptr<Ui::hist2dedit> ui;
    ColorbarBlock *m_block = nullptr;
    bool m_oneAxis = false;
};

} // namespace orvane::visualization
