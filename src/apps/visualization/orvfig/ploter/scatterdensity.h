#pragma once

#include "apps/visualization/orvfig/artistrecords.h"
#include "apps/visualization/plotterprotocol.h"

namespace orvane::visualization {

// The density-coloured scatter with marginal histograms ("Scatterkdehist"): one X/Y pair as
// the density scatter "sckde0" on "ax0" (coloured by the first "color" column when there is
// one), its X values in a histogram "histx" above ("ax_twinx", sharing x) and its Y values in
// a lying histogram "histy" to the right ("ax_twiny", sharing y); both histograms keep the
// histogram wrapper's own colour. More than one X or Y column is refused before any axes.
class Scatterkdehistchart : public OrvPlotter {
    Q_OBJECT
public:
    explicit Scatterkdehistchart(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;
    void loadfig(h5::HDFStore &hf, const h5::Group &figgroup) override;

private:
    void creatScatterKDEartist(const std::string &name, std::shared_ptr<KdeScatterData> plotdata,
                               plot::Axes *ax, NamePair longnames, NamePair units);
    // In the histogram wrapper's own colour.
    void creathistartist(const std::string &name, std::shared_ptr<HistData> plotdata,
                         plot::Axes *ax, std::string longname, std::string unit,
                         std::string orientation = "horizontal");
};

} // namespace orvane::visualization
