#pragma once

#include "apps/visualization/orvfig/artist/artistbase.h"
#include "apps/visualization/orvfig/artist/colormapped.h"
#include "lib/frame/frame.h"

#include <memory>
#include <string>

namespace orvane::plot {
class QuadMesh;
class Text;
} // namespace orvane::plot

namespace orvane::visualization {

// The heat map of a data block: one cell per value on unit cells, the first row at the top,
// the column labels under the cells and the row labels beside them. Data {"z": block}.
// Settings: the colour-mapped panel's keys ("legend", "cmap" {"name", "lut"}, "clim",
// "alpha", the colour-bar keys, "norm" {"normtype", "value"}), then "annot" (write each value
// in its cell) and "fmt" (the cells' format spec). A bare colour-map name and a none norm
// (the data's range) of older files are taken as well; new settings merge into the old ones.
class OrvHeatmap : public FigArtist {
public:
    static constexpr const char *kArtisttype = "heatmesh";

    // `data`: the block "z" (numeric columns); `plotparm` a dict or none.
    explicit OrvHeatmap(std::string name = "qm1", std::shared_ptr<frame::Frame> data = {},
                        plot::Axes *ax = nullptr, Value plotparm = {});
    std::string artisttype() const override { return kArtisttype; }

    void create() override;
    void plot() override;

protected:
    void saveData(StoredForm &hf, const StoredGroup &artistgroup) override;
    void loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info) override;
    void restore(const ValueDict &info) override;

public:
    Regime regime() const override { return Regime::KeywordDriven; }
    std::shared_ptr<FigArtist> twin(std::optional<std::string> name, plot::Axes *ax) override;
    void remove() override;
    Value parmgetter() override;
    void parmsetter(const Value &newparm) override;

    const std::shared_ptr<frame::Frame> &block() const { return m_block; }
    plot::QuadMesh *artist() const { return m_mesh; }
    plot::Colorbar *colorbar() const { return m_colorbar.bar(); }

private:
    void applyparm(const ValueDict &p);
    void drawAnnotations(const ValueDict &p);
    std::shared_ptr<frame::Frame> m_block;
    plot::QuadMesh *m_mesh = nullptr;
    std::vector<plot::Text *> m_annotations;
    WrapperColorbar m_colorbar;
};

} // namespace orvane::visualization
