#pragma once

#include "apps/visualization/orvfig/artist/artistbase.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvane::plot {
class Line2D;
class Polygon;
} // namespace orvane::plot

namespace orvane::visualization {

// A series and the optional half-width of its band at each point (one per value).
struct XYErrData {
    std::vector<double> x, y;
    std::optional<std::vector<double>> yerr;
};

// A line and, with error values, the band from y - yerr to y + yerr around it (alpha 0.2,
// in the next colour of the axes' fill cycle), handled as one artist. Settings: "lineparm"
// (the line artist's eleven keys) and "fillparm" {"exist", "pgparm": {"fc", "alpha"}}; a
// wrapper without a band ignores the band part. Offers its x and y to curve fitting.
class OrvLine2dfill : public FigArtist, public AxisNames {
public:
    static constexpr const char *kArtisttype = "Line2d_fill";

    explicit OrvLine2dfill(std::string name = "errfill1", std::shared_ptr<XYErrData> data = {},
                           plot::Axes *ax = nullptr, NamePair longnames = {"X", "Y"},
                           NamePair units = {"", ""}, Value plotparm = {});
    std::string artisttype() const override { return kArtisttype; }
    bool fitenabled() const override { return true; }

    void create() override;
    void plot() override;

protected:
    void saveData(StoredForm &hf, const StoredGroup &artistgroup) override;
    std::vector<std::string> savedKeys() const override;
    void saveOwn(ValueDict &info) const override;
    std::vector<std::string> requiredKeys() const override;
    void loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info) override;
    void restore(const ValueDict &info) override;

public:
    std::shared_ptr<FigArtist> copy(std::optional<std::string> name, plot::Axes *ax) override;
    void remove() override;
    Value parmgetter() override;
    // Checks the whole dict on copies of the line and band first; a refused one is reported
    // ("newparm has error, return old parm") and changes nothing. An accepted one becomes the
    // wrapper's own copy.
    void parmsetter(const Value &newparm) override;
    void applyset(const Value &parms, bool) override { parmsetter(parms); }
    std::optional<Value> fitobjdata() const override;
    // The same fit data, as a method of its own.
    std::optional<Value> getfitdata() const { return fitobjdata(); }

    // The line part of the settings, read from `line2d`.
    static Value getline2dparm(const plot::Line2D &line2d);
    // {"fc", "alpha"} read from a band: the face colour with the band's opacity in its digits.
    static ValueDict getPolyCollectionparm(const plot::Polygon &polygon);
    // Applies {"fc", "alpha"} to `band`, "alpha" over the colour's own; checked whole first,
    // throwing naming the key, so a refused one leaves the band as it was.
    static void setpolygonparm(const Value &newparm, plot::Polygon &band);

    plot::Line2D *line() const { return m_line; }
    plot::Polygon *band() const { return m_band; }
    // (line, band or null); both null before drawing.
    std::pair<plot::Line2D *, plot::Polygon *> artist() const { return {m_line, m_band}; }
    bool isfilled() const { return m_band != nullptr; }
    const std::shared_ptr<XYErrData> &data() const { return m_data; }
    // The data's arrays; std::logic_error without data.
    const std::vector<double> &xdata() const;
    const std::vector<double> &ydata() const;
    // The "yerr" array, or null when the data has none.
    const std::vector<double> *yerrdata() const;
    // n x 2, row-major: x then y.
    std::vector<double> xydata() const;
    // The "savedata" table: x, y and, with error values, yerr, labelled 0, 1, 2.
    frame::Frame savedata() const;

private:
    void apply(const ValueDict &p);
    std::shared_ptr<XYErrData> m_data;
    plot::Line2D *m_line = nullptr;
    plot::Polygon *m_band = nullptr;
};

} // namespace orvane::visualization
