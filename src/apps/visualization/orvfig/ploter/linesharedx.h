#pragma once

#include "apps/visualization/plotterprotocol.h"

namespace orvane::visualization {

// The shared-x stack ("Linesharedx"): one axes per Y column in one column without gaps, all
// following the bottom axes' x; the first Y column at the bottom ("errfill0" in the last row).
class Linesharedx : public OrvPlotter {
    Q_OBJECT
public:
    explicit Linesharedx(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;
    void loadfig(h5::HDFStore &hf, const h5::Group &figgroup) override;
};

} // namespace orvane::visualization
