#pragma once

#include "apps/visualization/figureeditwidget/artistsetter/colorbarblock.h"
#include "apps/visualization/figureeditwidget/artistsetter/settingpanel.h"
#include "lib/value/value.h"

#include <memory>

namespace Ui {
class pcmedit;
}

namespace orvane::visualization {

// The settings panel of the colour-mapped field artists ("quadmesh" images and
// time-frequency maps, "colormesh", "heatmesh", "surface3d"): the artist's label and the
// colour-bar block.
class Pcmstyler : public SettingPanel, public ColorbarMembers<Pcmstyler> {
    Q_OBJECT
public:
    explicit Pcmstyler(ValueDict pcmprefs, QWidget *parent = nullptr);
    ~Pcmstyler() override;

    // "legend", then the colour-bar block's keys; throws std::invalid_argument naming the
    // first key missing or unreadable.
    void writesetting() override;
    // "legend" and the block's 30 keys, "norm" last.
    ValueDict readsetting() const override;
    // Fills the choice lists anew, first entries current, running neither colour-bar rule;
    // construction has filled them.
    void _initcontrol();

    Ui::pcmedit *form() const { return ui.get(); }
    ColorbarBlock *block() const { return m_block; }

private:
    std::unique_ptr<Ui::pcmedit> ui;
    ColorbarBlock *m_block = nullptr;
};

} // namespace orvane::visualization
