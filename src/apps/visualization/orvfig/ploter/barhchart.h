#pragma once

#include "apps/visualization/plotterprotocol.h"

#include <memory>
#include <string>
#include <vector>

namespace orvane::visualization {

struct BarData;

// The bar figures ("BarPlot1ax", "Barhchart1ax", "Barstackchart1ax", "Barhstackchart1ax"):
// one bar series per Y column over the one X column, on "ax0", in the artist "barpatch1";
// stacked when the figure type says "stack", lying when it says "Barh".
class Barplot : public OrvPlotter {
    Q_OBJECT
public:
    explicit Barplot(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;
    void creatartist(std::shared_ptr<const BarData> plotdata, plot::Axes *ax,
                     std::vector<std::string> xnames, std::vector<std::string> ynames);

private:
    plot::Axes *creatax(int rows = 1, int cols = 1, bool build = false);
};

// The x of a bar set from a sheet column: numeric positions for integer and floating columns
// ("Int64" included), categories labelled with their text otherwise.
void barX(BarData &d, const OrvSeriers &x);

} // namespace orvane::visualization
