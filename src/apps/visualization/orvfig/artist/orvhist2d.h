#pragma once

#include "apps/visualization/orvfig/artist/colormapped.h"
#include "apps/visualization/orvfig/artistrecords.h"

namespace orvane::plot {
struct Hist2dBins;
} // namespace orvane::plot

namespace orvane::visualization {

// The 2-D histogram of two columns ("Hist2d"): numpy.histogram2d drawn as a mesh through
// "jet", a colour bar "Density". Settings: the colour-mapped dictionary (colormapped.h) plus
// "bins" [x bins, y bins], "range" [[x low, x high], [y low, y high]] and "density". A change
// of any of the three re-bins: the new mesh keeps the artist's label, and when "density"
// changes the colour limits follow the new histogram (a count scale does not suit densities).
class OrvHist2d : public SingleMappedArtist<plot::QuadMesh> {
public:
    static constexpr const char *kArtisttype = "Hist2d";

    explicit OrvHist2d(std::string name = "histmesh1", std::shared_ptr<const XYData> data = {},
                       plot::Axes *ax = nullptr, Value plotparm = {},
                       NamePair longnames = {"X", "Y"});
    std::string artisttype() const override { return kArtisttype; }

    // plot(), the colour-bar keys read back, the axes labelled with the long names, margins 0.
    void create() override;
    void plot() override;
    // The settings applier of the histogram (re-binning included), without a redraw.
    ValueDict sethist2dparm(const Value &newparm) { return setquadmeshparm(newparm); }

protected:
    void saveData(StoredForm &hf, const StoredGroup &artistgroup) override;
    std::vector<std::string> savedKeys() const override;
    void saveOwn(ValueDict &info) const override;
    void loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info) override;

public:
    std::shared_ptr<FigArtist> twin(std::optional<std::string> name, plot::Axes *ax) override;

    const std::shared_ptr<const XYData> &data() const { return m_data; }
    // The data's "x" and "y" (refused, std::logic_error, on a wrapper without data) and the
    // long names of the two axes.
    const std::vector<double> &xdata() const;
    const std::vector<double> &ydata() const;
    const std::string &xname() const { return m_longnames.first; }
    const std::string &yname() const { return m_longnames.second; }
    const std::vector<double> &counts() const { return m_counts; }

protected:
    void checkExtra(const ValueDict &p, const MappedLook &look) const override;
    void restyle(const ValueDict &p, const MappedLook &look) override;

private:
    void draw(const plot::Hist2dBins &b, const std::string &cmap, std::shared_ptr<plot::Norm> norm);

    std::shared_ptr<const XYData> m_data;
    NamePair m_longnames;
    std::vector<double> m_counts;
    std::array<double, 4> m_lastRange{};
};

} // namespace orvane::visualization
