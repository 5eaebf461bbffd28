#pragma once

#include "apps/visualization/orvfig/artistrecords.h"
#include "apps/visualization/plotterprotocol.h"

#include <utility>

namespace orvane::visualization {

// The pie figure ("Pie"): one pie per Y column labelled by its paired X column, each on an
// axes of a grid of the asked column count ("pie0" on "ax0", ...). The pie options are asked
// once (Cancel stops the figure) and shared by every pie.
class Piechart : public OrvPlotter {
    Q_OBJECT
public:
    explicit Piechart(QWidget *parent = nullptr);
    // The grid for `nums` pies, asking the column count (askColumnGrid).
    std::pair<int, int> setaxesgrid(int nums);
    void _plot(const PlotInput &data) override;

private:
    void creatartist(const std::string &name, std::shared_ptr<const PieData> plotdata,
                     plot::Axes *ax, const Value &initparm);
};

} // namespace orvane::visualization
