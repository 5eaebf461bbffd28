#pragma once

#include "apps/visualization/orvfig/artistrecords.h"
#include "apps/visualization/plotterprotocol.h"

#include <optional>

namespace orvane::visualization {

// The weighted histogram figure ("1DHistweighted"): Y column i weighted by weights column i
// (unweighted past the last one), laid out as the histogram figure, every histogram in the
// wrapper's own colour. Refuses input without the "weights" role before any axes is made.
class Histchartweighted : public OrvPlotter {
    Q_OBJECT
public:
    explicit Histchartweighted(QWidget *parent = nullptr);
    std::pair<int, int> setaxesgrid(int nums);
    void _plot(const PlotInput &data) override;
    void creatartist(const std::string &name, std::shared_ptr<HistData> plotdata, plot::Axes *ax,
                     const std::string &longname, const std::string &unit,
                     std::optional<std::string> initcolor = std::nullopt);
};

} // namespace orvane::visualization
