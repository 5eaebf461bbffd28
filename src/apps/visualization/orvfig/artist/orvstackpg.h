#pragma once

#include "apps/visualization/orvfig/artist/artistbase.h"

#include <memory>
#include <string>
#include <vector>

namespace orvane::plot {
class Polygon;
}

namespace orvane::visualization {

// The data of a stacked area plot: n x values and k series of n values, bottom first. Shared
// between a wrapper and its copies.
struct StackData {
    std::vector<double> x;
    std::vector<std::vector<double>> y;
};

// The stacked area artist: one filled polygon per series, stacked from a zero baseline, at
// opacity 0.8. Settings, in this order: "fc" and "ec" (one "#rrggbbaa" colour per polygon),
// "label" (one text per polygon), "edgewidth" and "alpha" (one number each, for all).
class OrvStackPg : public FigArtist {
public:
    static constexpr const char *kArtisttype = "stackpolygon";

    explicit OrvStackPg(std::string name = "pg1", std::shared_ptr<StackData> data = {},
                        plot::Axes *ax = nullptr, std::vector<std::string> longnames = {"X", "Y"},
                        std::vector<std::string> units = {"", ""}, Value plotparm = {});

    std::string artisttype() const override { return kArtisttype; }
    bool fitenabled() const override { return true; }

    void create() override;
    void plot() override;

protected:
    void saveData(StoredForm &hf, const StoredGroup &artistgroup) override;
    void saveOwn(ValueDict &info) const override;
    void loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info) override;
    void restore(const ValueDict &info) override;

public:
    std::shared_ptr<FigArtist> copy(std::optional<std::string> name, plot::Axes *ax) override;
    void remove() override;

    Value parmgetter() override;
    // Checks the whole dictionary (every list as long as the polygons, every colour and number
    // valid) before touching a polygon; a refused dictionary changes nothing.
    void setstackparm(const Value &newparm);
    void parmsetter(const Value &newparm) override;

    const std::shared_ptr<StackData> &data() const { return m_data; }
    const std::vector<plot::Polygon *> &artist() const { return m_polygons; }
    const std::vector<std::string> &longnames() const { return m_longnames; }

private:
    std::shared_ptr<StackData> m_data;
    std::vector<std::string> m_longnames, m_units;
    std::vector<plot::Polygon *> m_polygons;
};

} // namespace orvane::visualization
