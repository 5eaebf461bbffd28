#pragma once

#include "apps/visualization/orvfig/artist/artistbase.h"
#include "lib/frame/frame.h"

#include <memory>
#include <string>
#include <vector>

namespace orvane::plot {
class Line2D;
class Polygon;
} // namespace orvane::plot

namespace orvane::visualization {

// The elements of one violin: its body, the whisker line and the thick box line of its inner
// box, and the median marker. A column without values has none; a column of one distinct
// value has only its line across (in `qline`).
struct ViolinElements {
    plot::Polygon *pygon = nullptr;
    plot::Line2D *qline = nullptr, *cline = nullptr, *cpoint = nullptr;
};

// One violin per column of a block ("z") as the statistical figures draw them (Scott
// bandwidth, cut 2, 100 grid points, "area" scaling, the desaturated tableau palette and an
// inner box), missing cells dropped per column, at positions 0 .. n-1 labelled with the
// long names. Settings restyle the elements, never recompute the shapes: "pygonfc" (one per
// violin), "edgewidth", "edgecolor", "qlinewidth", "qlinecolor", "clinewidth", "clinecolor",
// "centercolor", "centersize".
class OrvViolin : public FigArtist {
public:
    static constexpr const char *kArtisttype = "violin";

    explicit OrvViolin(std::string name = "violin0", std::shared_ptr<const frame::Frame> z = {},
                       plot::Axes *ax = nullptr, Value plotparm = {},
                       std::vector<std::string> longnames = {});
    std::string artisttype() const override { return kArtisttype; }

    // plot(), then the axis titles "Items" and "Values".
    void create() override;
    // Draws the violins and reads their look into the settings.
    void plot() override;

protected:
    void saveData(StoredForm &hf, const StoredGroup &artistgroup) override;
    void saveOwn(ValueDict &info) const override;
    std::vector<std::string> requiredKeys() const override;
    void loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info) override;
    void restore(const ValueDict &info) override;

public:
    std::shared_ptr<FigArtist> twin(std::optional<std::string> name, plot::Axes *ax) override;
    void remove() override;
    Value parmgetter() override;
    // Checks the whole dict first; a refused one is reported ("newparm has error, return old
    // parm") and leaves the violins and the settings as they were.
    void parmsetter(const Value &newparm) override;
    // Throws std::invalid_argument naming the key.
    void checkvolinparm(const Value &newparm) const;
    void setvolinparm(const ValueDict &p);

    const std::shared_ptr<const frame::Frame> &zdata() const { return m_z; }
    // The number of violins: the block's columns (none without a block).
    size_t col() const { return m_z ? m_z->columnCount() : 0; }
    const std::vector<ViolinElements> &artist() const { return m_artist; }
    const std::vector<std::string> &longnames() const { return m_longnames; }

private:
    std::shared_ptr<const frame::Frame> m_z;
    std::vector<std::string> m_longnames;
    std::vector<ViolinElements> m_artist;
    std::vector<std::string> m_fills; // the palette colour of each violin
};

} // namespace orvane::visualization
