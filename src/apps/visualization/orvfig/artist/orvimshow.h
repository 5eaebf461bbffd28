#pragma once

#include "apps/visualization/orvfig/artist/colormapped.h"

#include <array>

namespace orvane::visualization {

// The image of a 2-D block ("quadmesh"): origin at the lower left, filling the axes, through
// the colour map "jet" and a linear norm over the finite cells, with a colour bar "Value".
// Settings: the colour-mapped dictionary (see colormapped.h). The figure file keeps the block
// ("zdata") and the extent, so an image drawn in data coordinates (seconds and hertz of a
// time-frequency figure) reopens in them.
class OrvImshow : public SingleMappedArtist<plot::AxesImage> {
public:
    static constexpr const char *kArtisttype = "quadmesh";
    using Extent = std::array<double, 4>; // left, right, bottom, top

    explicit OrvImshow(std::string name = "image1", std::shared_ptr<const ZData> data = {},
                       plot::Axes *ax = nullptr, Value plotparm = {},
                       std::optional<Extent> extent = {});
    std::string artisttype() const override { return kArtisttype; }

    // plot(), then the axes labelled "xpixel" and "ypixel" with zero margins.
    void create() override;
    void plot() override;

protected:
    bool infoInTwoSteps() const override { return true; }
    void saveData(StoredForm &hf, const StoredGroup &artistgroup) override;
    void saveOwn(ValueDict &info) const override;
    void loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info) override;

public:
    std::shared_ptr<FigArtist> twin(std::optional<std::string> name, plot::Axes *ax) override;

    const std::shared_ptr<const ZData> &zdata() const { return m_data; }
    const std::optional<Extent> &extent() const { return m_extent; }

protected:
    void restyle(const ValueDict &p, const MappedLook &look) override;

private:
    std::shared_ptr<const ZData> m_data;
    std::optional<Extent> m_extent;
};

} // namespace orvane::visualization
