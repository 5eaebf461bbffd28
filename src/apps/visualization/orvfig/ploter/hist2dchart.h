#pragma once

#include "apps/visualization/orvfig/artistrecords.h"
#include "apps/visualization/plotterprotocol.h"

#include <memory>
#include <string>
#include <utility>

namespace orvane::visualization {

struct XYData;

// The 2-D histogram figure ("Hist2d"): one 2-D histogram artist per X/Y pair ("histmesh0" on
// "ax0", ...), each on an axes of its own and with its own colour bar; two or three pairs take
// two columns without asking, four or more ask. Figures stored while the pairs were drawn
// through the heat-map artist still open: the file names each artist's own kind.
class Hist2dchart : public OrvPlotter {
    Q_OBJECT
public:
    explicit Hist2dchart(QWidget *parent = nullptr);
    std::pair<int, int> setaxesgrid(int nums);
    void _plot(const PlotInput &data) override;
    void creatartist(const std::string &name, std::shared_ptr<const XYData> plotdata,
                     plot::Axes *ax, NamePair longnames);
};

} // namespace orvane::visualization
