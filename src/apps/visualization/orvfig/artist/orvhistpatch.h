#pragma once

#include "apps/visualization/orvfig/artist/artistbase.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane::plot {
class Artist;
}

namespace orvane::visualization {

// The values of a histogram and their optional weights (one per value).
struct HistData {
    std::vector<double> y;
    std::optional<std::vector<double>> weight;
};

// A one-dimensional histogram of one column. The settings dict is the truth: its entries are
// the histogram call's keywords ("bins", "density", "histtype", "facecolor", "edgecolor",
// "linewidth", "rwidth", "orientation", "hatch", "label", "range", and also "color",
// "alpha", "cumulative", "stacked"); the bars are rebuilt when it changes.
class OrvHistPatch : public FigArtist {
public:
    static constexpr const char *kArtisttype = "histpatch";

    explicit OrvHistPatch(std::string name = "histpatch0", std::shared_ptr<HistData> data = {},
                          plot::Axes *ax = nullptr, std::string longname = "Y",
                          std::string unit = "", Value plotparm = {},
                          std::string orientation = "vertical",
                          std::optional<std::string> initcolor = {});

    std::string artisttype() const override { return kArtisttype; }
    bool fitenabled() const override { return true; }

    void create() override;
    // Builds the default settings when there are none, draws the bars, records "range".
    void plot() override;

protected:
    void saveData(StoredForm &hf, const StoredGroup &artistgroup) override;
    std::vector<std::string> savedKeys() const override;
    void saveOwn(ValueDict &info) const override;
    void loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info) override;
    void restore(const ValueDict &info) override;

public:
    Regime regime() const override { return Regime::KeywordDriven; }
    std::shared_ptr<FigArtist> twin(std::optional<std::string> name, plot::Axes *ax) override;
    void remove() override;
    // Rebuilds the bars from `newparm` when it differs (type-strictly) from the stored dict,
    // in the old bars' place in the drawing order. Settings the histogram call refuses throw
    // and leave the bars, the limits and the stored dict as they were.
    void parmsetter(const Value &newparm) override;
    void applyset(const Value &parms, bool) override { parmsetter(parms); }
    // [{"name": "bins", bar centres}, {"name": "density", heights}] with "unit" and "dtype".
    std::optional<Value> fitobjdata() const override;
    // The same fit data, as a method of its own.
    std::optional<Value> getfitdata() const { return fitobjdata(); }

    const std::shared_ptr<HistData> &data() const { return m_data; }
    // Absolute weights, or empty when unweighted.
    std::optional<std::vector<double>> weightdata() const;
    const std::vector<double> &ydata() const;
    const std::string &yname() const { return m_longname; }
    // The one-entry name and unit lists of the values, and the orientation of the default
    // settings.
    std::vector<std::string> longnames() const { return {m_longname}; }
    std::vector<std::string> units() const { return {m_unit}; }
    const std::string &orientation() const { return m_orientation; }
    const std::string &yunits() const { return m_unit; }
    std::string ylabel() const;
    const std::string &initcolor() const { return m_initcolor; }
    const std::vector<plot::Artist *> &artist() const { return m_bars; }
    // Bin edges and heights of the last drawing.
    const std::vector<double> &edges() const { return m_edges; }
    const std::vector<double> &heights() const { return m_heights; }

private:
    struct Drawing;
    Value defaultParm() const;
    // Checks `parm` (a dict) against the data and works out its bars; throws for settings the
    // histogram call refuses, changing nothing.
    Drawing prepared(const Value &parm) const;
    // Adds the bars to the axes and records "range" in the stored dict when it has none.
    void draw(const Drawing &d);

    std::shared_ptr<HistData> m_data;
    std::string m_longname, m_unit, m_orientation, m_initcolor;
    std::vector<plot::Artist *> m_bars;
    std::vector<double> m_edges, m_heights;
    bool m_stepDrawn = false;
};

} // namespace orvane::visualization
