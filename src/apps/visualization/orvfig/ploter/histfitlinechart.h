#pragma once

#include "apps/visualization/plotterprotocol.h"

namespace orvane::visualization {

// The histogram with a fitted line ("Histfitline1ax"): the bars of X/Y entry 0 and the line of
// X/Y entry 1 on "ax0" ("barpatch1", "line1"); opened from code after a fit.
class Histfitlinechart : public OrvPlotter {
    Q_OBJECT
public:
    explicit Histfitlinechart(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;

private:
    plot::Axes *creatax(int rows = 1, int cols = 1, bool build = false);
};

} // namespace orvane::visualization
