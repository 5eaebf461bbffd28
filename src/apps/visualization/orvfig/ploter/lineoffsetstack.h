#pragma once

#include "apps/visualization/orvfig/ploter/linechart.h"

#include <vector>

namespace orvane::visualization {

// The offset traces ("LineYoffset"): every Y column min-max scaled to 0..1 and lifted by its
// position times a common step, one y tick per trace at its mean, labelled with its name.
class LineYoffsetplot : public Linechart {
    Q_OBJECT
public:
    explicit LineYoffsetplot(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;
};

// The step between traces: twice the largest finite range of the scaled columns, so a
// constant column (scaled to not-a-number) or a column with a gap no longer blanks the
// others; 2 when no column has a finite range.
double offsetStep(const std::vector<std::vector<double>> &scaled);

} // namespace orvane::visualization
