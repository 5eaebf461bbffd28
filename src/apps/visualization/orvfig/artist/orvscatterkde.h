#pragma once

#include "apps/visualization/orvfig/artist/artistdata.h"
#include "apps/visualization/orvfig/artist/colormapped.h"
#include "apps/visualization/orvfig/artistrecords.h"
#include "lib/stats/densityscatter.h"

namespace orvane::visualization {

// The points of a density-coloured scatter, one entry per point, in drawing order.
using KdeScatterData = stats::DensityScatter;

// The density-coloured scatter ("scatterkde2"): without a colour column each point is
// coloured by the 2-D Gaussian kernel density of the cloud at it (exact up to
// stats::kKde2dExactLimit points, binned above), min-max scaled, densest drawn last; through
// "jet_r" with a colour bar. Identical or collinear points have no density: they are drawn
// in one colour and a message says so.
//
// Settings: the colour-mapped dictionary (colormapped.h) plus "s" (marker area in points²;
// with a size column the area of a point is "s" times its absolute size; drawing and applying
// use the same rule, so loading and copying keep the areas), "marker" (a marker code of
// mplpaths()) and "ishc" (carried along).
class OrvScatterKDE : public SingleMappedArtist<plot::Scatter>, public AxisNames {
public:
    static constexpr const char *kArtisttype = "scatterkde2";

    explicit OrvScatterKDE(std::string name = "sckde1", std::shared_ptr<KdeScatterData> data = {},
                           plot::Axes *ax = nullptr, NamePair longnames = {"X", "Y"},
                           NamePair units = {"", ""}, Value plotparm = {});
    std::string artisttype() const override { return kArtisttype; }

    // preparedata(), plot(), then the axes labelled from the names and units, zero margins.
    void create() override;
    // Colours by density (and sorts the points) when there is no colour column.
    void preparedata();
    void plot() override;

protected:
    void saveData(StoredForm &hf, const StoredGroup &artistgroup) override;
    std::vector<std::string> savedKeys() const override;
    void saveOwn(ValueDict &info) const override;
    void loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info) override;

public:
    std::shared_ptr<FigArtist> twin(std::optional<std::string> name, plot::Axes *ax) override;
    Value parmgetter() override { return m_plotparm; }
    // The settings applied to the drawing and its colour bar, without keeping them or a
    // redraw; throws on a refused dictionary (nothing changed then).
    ValueDict setscatterkdeparm(const Value &newparm) { return setquadmeshparm(newparm); }
    // The colour-bar block as this kind reads it from a vertical bar: the label, tick and
    // tick-label look of its y axis, "blloc" "center", "barvis" true, empty locator and
    // formatter keywords, then the first placement. Throws std::out_of_range when the bar's
    // y axis has no major tick.
    static ValueDict getcolorbarparm(const plot::Colorbar &mappable);
    // Every dialog signal is applied, an unchanged dictionary too: the colour bar is made anew.
    void applyset(const Value &parms, bool) override { parmsetter(parms); }

    const std::shared_ptr<KdeScatterData> &data() const { return m_data; }
    // The data's columns; std::logic_error without data. The colours are empty until
    // preparedata() or a caller's colour column gave them.
    const std::vector<double> &xdata() const { return points().x; }
    const std::vector<double> &ydata() const { return points().y; }
    const std::vector<double> &colordata() const { return points().color; }
    // The absolute sizes; none without a size column.
    std::optional<std::vector<double>> sizedata() const;
    // n x 2, row-major: x then y.
    std::vector<double> xydata() const;
    // The "savedata" table: x, y, colour and, with sizes, the absolute sizes.
    frame::Frame savedata() const;
    // Whether the colours are one, because the cloud had no two-dimensional density.
    bool flat() const { return m_flat; }

protected:
    void checkExtra(const ValueDict &p, const MappedLook &look) const override;
    void restyle(const ValueDict &p, const MappedLook &look) override;

private:
    const KdeScatterData &points() const;
    std::shared_ptr<KdeScatterData> m_data;
    bool m_flat = false;
};

} // namespace orvane::visualization
