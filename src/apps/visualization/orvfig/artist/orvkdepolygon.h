#pragma once

#include "apps/visualization/orvfig/artist/artistbase.h"
#include "lib/frame/frame.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvane::plot {
class Polygon;
}

namespace orvane::visualization {

// One filled kernel-density curve per column of a block ("z"), between zero and the density
// over the column's own range. The densities are computed once into a table (grid and
// density per column, "num" rows) that is saved with the figure; loading, copying and
// restyling reuse it, and only a change of "num" or "bw_method" recomputes it.
// Settings: "fc", "ec", "label" (one per curve), "edgewidth", "bw_method" ("scott",
// "silverman" or a positive factor), "num" (grid points, at least 2), "alpha" (0 to 1).
class OrvKDEPolygons : public FigArtist {
public:
    static constexpr const char *kArtisttype = "kdePolygon";

    explicit OrvKDEPolygons(std::string name = "kde1", std::shared_ptr<const frame::Frame> z = {},
                            plot::Axes *ax = nullptr,
                            std::vector<std::string> longnames = {"X", "Y"},
                            std::vector<std::string> units = {"", ""}, Value plotparm = {});
    std::string artisttype() const override { return kArtisttype; }

    void create() override;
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
    // Checks the whole dict first: a refused one throws std::invalid_argument naming the key
    // and leaves the curves, the table and the settings as they were.
    void parmsetter(const Value &newparm) override;
    // Applies also a dict equal to the kept one: it restyles and redraws with the same values.
    void applyset(const Value &parms, bool) override { parmsetter(parms); }

    const std::shared_ptr<const frame::Frame> &zdata() const { return m_z; }
    // Grid and density per column, 2N columns of "num" values (NaN for a skipped column).
    const std::vector<std::vector<double>> &kderesult() const { return m_kde; }
    const std::map<std::string, plot::Polygon *> &artist() const { return m_artist; }
    // Columns left out of the last computation, with the reason.
    const std::vector<std::string> &skipped() const { return m_skipped; }

private:
    static std::vector<std::vector<double>> estimate(const frame::Frame &z, const Value &bw,
                                                     size_t num, std::vector<std::string> &skipped);
    // kderesult (and the columns without a density) from the block and the kept settings'
    // "num" and "bw_method".
    void estimatorkde();
    void restyle(const ValueDict &p);
    std::shared_ptr<const frame::Frame> m_z;
    std::vector<std::string> m_longnames, m_units;
    std::vector<std::vector<double>> m_kde;
    std::vector<std::string> m_skipped;
    std::map<std::string, plot::Polygon *> m_artist;
    std::vector<std::string> m_order; // polygon names in column order
};

} // namespace orvane::visualization
