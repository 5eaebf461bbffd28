#pragma once

#include "apps/visualization/orvfig/artistrecords.h"
#include "apps/visualization/plotterprotocol.h"

namespace orvane::visualization {

// The shared-x stack ("Linesharedx"): one axes per Y column in one column without gaps, all
// following the bottom axes' x; the first Y column at the bottom ("errfill0" in the last row).
class Linesharedx : public OrvPlotter {
    Q_OBJECT
public:
    explicit Linesharedx(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;
    void creatartist(const std::string &name, std::shared_ptr<XYErrData> plotdata, plot::Axes *ax,
                     NamePair longnames, NamePair units);
    void loadfig(h5::HDFStore &hf, const h5::Group &figgroup) override;

private:
    // The grid of `rows` x 1 and its axes "ax0" (top) to "ax<rows - 1>" (bottom), the bottom
    // one registered first and followed by the others' x, without gaps between them.
    void creatax(int rows = 1);
};

} // namespace orvane::visualization
