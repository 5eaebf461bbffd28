#pragma once

#include "apps/visualization/orvfig/artist/colormapped.h"

#include <array>

namespace orvane::plot {
class AxesImage;
}

namespace orvane::visualization {

// The image of a 2-D block ("quadmesh"): origin at the lower left, filling the axes, through
// the colour map "jet" and a linear norm over the finite cells, with a colour bar "Value".
// Settings: the colour-mapped dictionary (see colormapped.h). The figure file keeps the block
// ("zdata") and the extent, so an image drawn in data coordinates (seconds and hertz of a
// time-frequency figure) reopens in them.
class OrvImshow : public ColorMappedArtist {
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

    bool save(h5::HDFStore &hf, h5::Group &artistgroup) override;

protected:
    void saveData(h5::HDFStore &hf, const h5::Group &artistgroup) override;
    void saveOwn(ValueDict &info) const override;
    void loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info) override;
    void restore(const ValueDict &info) override;

public:
    std::shared_ptr<FigArtist> twin(std::optional<std::string> name, plot::Axes *ax) override;

    const std::shared_ptr<const ZData> &zdata() const { return m_data; }
    const std::optional<Extent> &extent() const { return m_extent; }
    plot::AxesImage *artist() const { return m_image; }

protected:
    void restyle(const ValueDict &p, const MappedLook &look) override;
    const plot::Artist *mappable() const override;
    void removeDrawn() override;
    const QLoggingCategory &category() const override;

private:
    std::shared_ptr<const ZData> m_data;
    std::optional<Extent> m_extent;
    plot::AxesImage *m_image = nullptr;
};

// Writes a block as a frame under `key` and reads it back (columns 0..n-1, rows 0..m-1).
void putZData(h5::HDFStore &hf, const std::string &key, const ZData &z);
std::shared_ptr<ZData> getZData(const h5::HDFStore &hf, const std::string &key);

} // namespace orvane::visualization
