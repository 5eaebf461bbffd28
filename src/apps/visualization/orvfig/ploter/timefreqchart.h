#pragma once

#include "apps/visualization/orvfig/artist/orvimshow.h"
#include "apps/visualization/orvfig/artistrecords.h"
#include "apps/visualization/plotterprotocol.h"

#include <vector>

namespace orvane::visualization {

// The trace above its time-frequency map ("TimeFreq"), drawn on behalf of the analyses that
// compute the map: the input is the four items (amplitudes, extent, trace, sampling rate).
// The trace "line0" sits in a narrow strip "ax0" sharing its time axis with the image
// "image1" on "ax1" below it (heights 1 : 3). The image's placement comes from the extent
// alone; its colour limits come from the finite amplitudes, so the -inf of a logarithm at
// zero amplitude does not blank the map.
class Timefreqchart : public OrvPlotter {
    Q_OBJECT
public:
    explicit Timefreqchart(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;
    void loadfig(h5::HDFStore &hf, const h5::Group &figgroup) override;

private:
    void creatlineartist(const std::string &name, std::shared_ptr<XYData> plotdata, plot::Axes *ax,
                         NamePair longnames, NamePair units);
    void creatimageartist(std::shared_ptr<const ZData> plotdata, plot::Axes *ax,
                          const OrvImshow::Extent &extent);
};

// A numeric array item of a plot input (numpy array, or nested lists of numbers), row-major;
// one-dimensional items have one row. Throws naming `what` for anything else.
struct ItemArray {
    size_t rows = 0, cols = 0;
    std::vector<double> values;
};
ItemArray itemArray(const Value &item, const std::string &what);

} // namespace orvane::visualization
