#pragma once

#include "apps/visualization/figureeditwidget/artistsetter/colorbarblock.h"
#include "apps/visualization/figureeditwidget/artistsetter/settingpanel.h"
#include "apps/visualization/figureeditwidget/artistsetter/styletables.h"
#include "lib/value/value.h"

#include <memory>

namespace Ui {
class sckdeedit;
}

namespace orvane::visualization {

// The settings panel of a density-coloured scatter ("scatterkde2"): label, marker size and
// style, and the colour-bar block; it offers its settings to its siblings. The marker size
// "s" is one number.
class SCEditer2 : public SettingPanel, public ColorbarMembers<SCEditer2> {
    Q_OBJECT
public:
    explicit SCEditer2(ValueDict sckdeprefs, QWidget *parent = nullptr);
    ~SCEditer2() override;

    // "legend" .. "alpha", "s", "marker", "norm", then the bar's keys; throws
    // std::invalid_argument naming the first key missing or unreadable.
    void writesetting() override;
    // 33 keys: "legend", "norm", "alpha", "cmap", "clim", "s", "marker", then the bar's.
    // The single-size panel changes nothing by reading; the twin whose "s" is [size, scale]
    // stores the scale it returns into its stored pair, and a nonzero scale sets the size
    // field back to 1.
    ValueDict readsetting() const override;
    // Fills the choice lists anew, first entries current, running neither colour-bar rule;
    // construction has filled them.
    void _initcontrol();
    static styletables::CodeTable markerstyle() { return styletables::markerstyle(); }

    Ui::sckdeedit *form() const { return ui.get(); }
    ColorbarBlock *block() const { return m_block; }

protected:
    // For the twin whose "s" is a pair (size, scale).
    SCEditer2(ValueDict settings, QWidget *parent, bool sizePair);

private:
    std::unique_ptr<Ui::sckdeedit> ui;
    ColorbarBlock *m_block = nullptr;
    bool m_sizePair = false;
};

} // namespace orvane::visualization
