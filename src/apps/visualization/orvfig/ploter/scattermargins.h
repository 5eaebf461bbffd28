#pragma once

#include "apps/visualization/orvfig/artistrecords.h"
#include "apps/visualization/plotterprotocol.h"

namespace orvane::visualization {

// The scatter with marginal histograms ("Scattermargins"): every X/Y pair as a marker scatter
// on "ax0", its X values in a histogram above ("ax_twinx", sharing x) and its Y values in a
// lying histogram to the right ("ax_twiny", sharing y), each pair in its cycle colour (the
// cycle repeating past its last colour).
class Scattermargins : public OrvPlotter {
    Q_OBJECT
public:
    explicit Scattermargins(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;
    void loadfig(h5::HDFStore &hf, const h5::Group &figgroup) override;

private:
    void creatScatterartist(const std::string &name, std::shared_ptr<XYData> plotdata,
                            plot::Axes *ax, NamePair longnames, NamePair units);
    void creathistartist(const std::string &name, std::shared_ptr<HistData> plotdata,
                         plot::Axes *ax, std::string longname, std::string unit,
                         std::string orientation = "horizontal",
                         std::string initcolor = "#1f77b4ff");
};

} // namespace orvane::visualization
