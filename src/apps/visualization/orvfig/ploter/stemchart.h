#pragma once

#include "apps/visualization/orvfig/ploter/linechart.h"

namespace orvane::visualization {

// The stem chart ("Stemchart1ax"): every Y column a stem plot over its paired X column on
// "ax0"; stem sets "stem0", "stem1", ... with the line formats "C0-", "C1-", ...
class Stemchart : public Linechart {
    Q_OBJECT
public:
    explicit Stemchart(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;
};

} // namespace orvane::visualization
