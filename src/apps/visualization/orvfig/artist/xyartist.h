#pragma once

#include "apps/visualization/orvfig/artist/artistbase.h"
#include "apps/visualization/orvfig/artist/artistdata.h"

#include <memory>
#include <string>

namespace orvane::visualization {

// The kinds drawn from one XYData: their data (shared with their copies), the columns' names
// and units, the "xydata" table of the figure file, the axis labels of the first drawing and
// the fitting entries.
class XYArtist : public FigArtist, public AxisNames {
public:
    bool fitenabled() const override { return true; }
    // Draws, labels the axes "name/unit" and captures the settings the plot layer chose.
    void create() override;
    // The x and y entries; none without data.
    std::optional<Value> fitobjdata() const override;

    const std::shared_ptr<const XYData> &data() const { return m_data; }
    // The data's arrays; std::logic_error without data.
    const std::vector<double> &xdata() const;
    const std::vector<double> &ydata() const;
    // n x 2, row-major: x then y.
    std::vector<double> xydata() const;

protected:
    // `plotparm` must be a dict or none (std::invalid_argument naming it otherwise).
    XYArtist(std::string name, std::shared_ptr<const XYData> data, plot::Axes *ax,
             NamePair longnames, NamePair units, const Value &plotparm);
    void saveData(StoredForm &hf, const StoredGroup &artistgroup) override;
    void loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info) override;

    std::shared_ptr<const XYData> m_data;
};

} // namespace orvane::visualization
