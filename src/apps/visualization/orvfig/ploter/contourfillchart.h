#pragma once

#include "apps/visualization/plotterprotocol.h"

#include <memory>

namespace orvane::visualization {

struct ZData;

// The filled-contour figure ("Contourfillchart", label "contourf"): the selected block as the
// filled contours "qscf1" on the axes "ax0", labelled "X" and "Y", with zero margins.
class Contourfillchart : public OrvPlotter {
    Q_OBJECT
public:
    explicit Contourfillchart(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;
    // Builds, draws and registers the filled contours "qscf1" of the field `plotdata`.
    void creatartist(std::shared_ptr<const ZData> plotdata, plot::Axes *ax);

private:
    plot::Axes *creatax(int rows = 1, int cols = 1, bool build = false);
};

} // namespace orvane::visualization
