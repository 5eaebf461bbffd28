#pragma once

#include "apps/visualization/orvfig/artist/artistbase.h"
#include "lib/frame/frame.h"
#include "lib/plot/gridspec.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvane::plot {
class QuadMesh;
struct Colorbar;
} // namespace orvane::plot

namespace orvane::visualization {

// The per-column histograms of a block ("z", one column per frame) over one common range,
// drawn as one colour mesh (x: frame, y: value) with a colour bar. Settings: "legend",
// "cmap" {"name", "lut"}, "clim", "alpha", "bins", "range", "density", "norm" {"normtype",
// "value"}, "barvis", the placement "location", "pad", "fraction", "aspect" and the colour
// bar's look keys. The histograms are recomputed only when "range", "bins" or "density"
// change; a recomputation for a new "density" also resets the colour limits to the new
// matrix. A refused dict leaves mesh, colour bar and settings as they were.
class OrvFrmeHist : public FigArtist {
public:
    static constexpr const char *kArtisttype = "histmesh";

    explicit OrvFrmeHist(std::string name = "qm1", std::shared_ptr<const frame::Frame> z = {},
                         plot::Axes *ax = nullptr, Value plotparm = {});
    std::string artisttype() const override { return kArtisttype; }

    void create() override;
    void plot() override;

protected:
    void saveData(StoredForm &hf, const StoredGroup &artistgroup) override;
    // Stored settings that are refused are reported, and the histograms keep their defaults.
    void loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info) override;
    void restore(const ValueDict &info) override;

public:
    std::shared_ptr<FigArtist> twin(std::optional<std::string> name, plot::Axes *ax) override;
    void remove() override;
    Value parmgetter() override { return Value(); }
    void parmsetter(const Value &newparm) override;
    // Draws a checked dict whose colour limits are applied: the histograms again when "range",
    // "bins" or "density" differ from the kept dict, else the mesh restyled; then the colour
    // bar. A new "density" resets the limits in `newparm` to the new matrix; the kept dict is
    // not changed. (mesh, colour bar) while a colour bar is shown, none otherwise.
    std::optional<std::pair<plot::QuadMesh *, plot::Colorbar *>>
    setframedhistparm(ValueDict &newparm);

    // The matrix (bins rows, one column per block column, row-major) and the bin edges.
    using Histograms = std::pair<std::vector<double>, std::vector<double>>;
    static Histograms preparedata(const frame::Frame &z, std::pair<double, double> range,
                                  int bins = 100, bool density = true);

    const std::shared_ptr<const frame::Frame> &zdata() const { return m_z; }
    plot::QuadMesh *mesh() const { return m_mesh; }
    plot::Colorbar *colorbar() const { return m_colorbar; }
    // (mesh, colour bar or null); both null before drawing.
    std::pair<plot::QuadMesh *, plot::Colorbar *> artist() const { return {m_mesh, m_colorbar}; }
    // How many times the histograms were computed (restyling computes none).
    int computations() const { return m_computations; }

private:
    void checkparm(const Value &newparm) const;
    // Draws the histograms of p, or `computed` where the caller has them already.
    void drawMesh(const ValueDict &p, Histograms *computed = nullptr);
    void dropColorbar();
    void makeColorbar(const ValueDict &p, const std::string &label);
    std::shared_ptr<const frame::Frame> m_z;
    plot::QuadMesh *m_mesh = nullptr;
    plot::Colorbar *m_colorbar = nullptr;
    std::optional<plot::SubplotSpec> m_parentSpec; // the axes' cell before any colour bar
    std::vector<double> m_matrix, m_edges;
    int m_computations = 0;
    bool m_keptDefaults = false; // a file's settings were refused
};

} // namespace orvane::visualization
