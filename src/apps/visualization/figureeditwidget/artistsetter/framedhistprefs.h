#pragma once

#include "apps/visualization/figureeditwidget/artistsetter/hist2dprefs.h"

namespace orvane::visualization {

// The settings panel of a frame histogram ("Framedhist", "histmesh"): one histogram per
// column side by side as a colour mesh. The 2-D histogram form trimmed to one bin count and
// one range ("bins" a number, "range" [low, high]), without the apply-to-all button.
class Framedhiststyler : public Hist2dstyler {
    Q_OBJECT
public:
    explicit Framedhiststyler(ValueDict settings, QWidget *parent = nullptr)
        : Hist2dstyler(std::move(settings), parent, true)
    {
    }
};

// The settings-panel registry's name for it.
using FrameHiststyler = Framedhiststyler;

} // namespace orvane::visualization
