#pragma once

#include "apps/visualization/orvfig/artistrecords.h"
#include "apps/visualization/plotterprotocol.h"

#include <memory>
#include <string>
#include <vector>

namespace orvane::visualization {

// The stacked area chart ("Stackchart"): one X column and two or more Y columns stacked as
// "stack0" on "ax0", the first Y column at the bottom.
class Stackchart : public OrvPlotter {
    Q_OBJECT
public:
    explicit Stackchart(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;

private:
    plot::Axes *creatax(int rows = 1, int cols = 1, bool build = false);
    void creatartist(std::shared_ptr<StackData> plotdata, plot::Axes *ax,
                     std::vector<std::string> ynames);
};

} // namespace orvane::visualization
