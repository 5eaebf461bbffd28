#pragma once

#include "apps/visualization/orvfig/artistrecords.h"
#include "apps/visualization/plotterprotocol.h"

#include <utility>

namespace orvane::visualization {

// The density-coloured scatter figure ("Scatteringkde", label "ScatterKDE"): every X/Y pair
// a density scatter "sckde0" on an axes of its own, in a grid whose column count is asked
// (from 1 to the number of pairs; Cancel gives 2). The i-th "color" and "size" columns belong
// to the i-th pair. The pairs come from a copy of the X list.
class Scatteringkde : public OrvPlotter {
    Q_OBJECT
public:
    explicit Scatteringkde(QWidget *parent = nullptr);
    // (rows, cols) for `nums` axes; asks for the column count above one axes.
    std::pair<int, int> setaxesgrid(int nums);
    void _plot(const PlotInput &data) override;

private:
    void creatScatterKDEartist(const std::string &name, std::shared_ptr<KdeScatterData> plotdata,
                               plot::Axes *ax, NamePair longnames, NamePair units);
};

} // namespace orvane::visualization
