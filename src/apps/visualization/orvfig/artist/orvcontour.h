#pragma once

#include "apps/visualization/orvfig/artist/colormapped.h"

namespace orvane::plot {
class FilledContour;
class LineCollection;
class Scatter;
class Text;
} // namespace orvane::plot

namespace orvane::visualization {

// What a drawn contour shows: its level lines, its colour bar (null when hidden) and its
// level labels (none when switched off).
struct ContourParts {
    std::vector<plot::LineCollection *> lines;
    plot::Colorbar *colorbar = nullptr;
    std::optional<std::vector<plot::Text *>> labels;
};

// Contour lines of a 2-D block ("QuadContourSet"): matplotlib's levels over the finite cells,
// x the column index and y the row index, coloured through "jet" with a norm over the outer
// levels (recorded as the first "norm" limits), labelled in opaque black
// at size 10 (not inline) and with a colour bar "Value" on the right.
//
// Settings: the colour-mapped dictionary (colormapped.h) plus
//   "clineparm"  {"linewidth": number >= 0, "linestyle": line style} for every level line;
//   "clabelparm" none (no labels) or {"fmt": %-format of one number, "font": {"family",
//                "style", "weight", "size"}, "color": optional colour}.
// A new "fmt" re-texts the labels shown; label formats go through the safe formatter only.
class OrvContour : public ColorMappedArtist {
public:
    static constexpr const char *kArtisttype = "QuadContourSet";

    explicit OrvContour(std::string name = "qcs1", std::shared_ptr<const ZData> data = {},
                        plot::Axes *ax = nullptr, Value plotparm = {});
    ~OrvContour() override;
    std::string artisttype() const override { return kArtisttype; }
    // The settings applier of the contour lines and labels, without a redraw.
    ValueDict setQuadContourSetparm(const Value &newparm) { return setquadmeshparm(newparm); }

    void create() override { plot(); }
    void plot() override;

protected:
    void saveData(StoredForm &hf, const StoredGroup &artistgroup) override;
    void loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info) override;
    // Stored settings that are not a dict are refused as a dialog's would be.
    void restore(const ValueDict &info) override { FigArtist::restore(info); }

public:
    std::shared_ptr<FigArtist> twin(std::optional<std::string> name, plot::Axes *ax) override;
    Value parmgetter() override { return {}; }
    // Every dialog signal is applied, an unchanged dictionary too.
    void applyset(const Value &parms, bool) override { parmsetter(parms); }

    const std::shared_ptr<const ZData> &zdata() const { return m_data; }
    const std::vector<double> &levels() const { return m_levels; }
    const std::vector<plot::LineCollection *> &lines() const { return m_lines; }
    const std::vector<plot::Text *> &labels() const { return m_labels; }
    bool hasLabels() const { return m_labelled; }
    // The parts shown; none before the first drawing.
    std::optional<ContourParts> artist() const;

protected:
    // Draws the level set (lines, or bands and the lines the labels sit on) and returns the
    // levels; sets m_lines (and the bands of the filled kind).
    virtual std::vector<double> drawSet();
    virtual bool filled() const { return false; }
    virtual std::shared_ptr<OrvContour> blank(std::string name, plot::Axes *ax) const;
    void checkExtra(const ValueDict &p, const MappedLook &look) const override;
    void restyle(const ValueDict &p, const MappedLook &look) override;
    const plot::Artist *mappable() const override;
    void removeDrawn() override;
    // Recolours the set through the look's map and norm.
    virtual void recolor(const MappedLook &look);

    std::shared_ptr<const ZData> m_data;
    std::vector<double> m_levels;
    std::vector<plot::LineCollection *> m_lines;
    std::vector<plot::Text *> m_labels;
    std::vector<double> m_labelLevels;
    bool m_labelled = false;
    // What the colour bar maps: the levels through the set's map and norm.
    std::unique_ptr<plot::Scatter> m_proxy;

private:
    void makeLabels(const ValueDict &clabelparm);
    void styleLabels(const ValueDict &clabelparm);
    void dropLabels();
};

} // namespace orvane::visualization
