#pragma once

#include "apps/visualization/orvfig/artistrecords.h"
#include "apps/visualization/plotterprotocol.h"

namespace orvane::visualization {

// The line with side histograms ("Linehistcombo"): per Y column one row of a line (with its
// band) and, sharing its y axis, a horizontal histogram of the same values; the first Y column
// in the bottom row ("ax{r}0" and "ax{r}1" in row r).
class Linehistcombo : public OrvPlotter {
    Q_OBJECT
public:
    explicit Linehistcombo(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;
    void loadfig(h5::HDFStore &hf, const h5::Group &figgroup) override;

private:
    void creatlineartist(const std::string &name, std::shared_ptr<XYErrData> plotdata,
                         plot::Axes *ax, NamePair longnames, NamePair units);
    // A lying histogram of the values.
    void creathistartist(const std::string &name, std::shared_ptr<HistData> plotdata,
                         plot::Axes *ax, std::string longname, std::string unit);
};

} // namespace orvane::visualization
