#pragma once

#include "apps/visualization/orvfig/artist/artistbase.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orvane::plot {
class Line2D;
}

namespace orvane::visualization {

// The data of an x/y artist: two arrays of one length. Shared between a wrapper and its
// copies, never copied.
struct XYData {
    std::vector<double> x, y;
};

using NamePair = std::pair<std::string, std::string>;

// The line artist: one Line2D drawn from x and y. Settings are eleven keys, in this order:
// "linelabel", "linewidth", "linestyle", "drawstyle", "linecolor" ("#rrggbbaa"),
// "markerstyle", "markersize", "markeredgewidth", "markeredgecolor", "markerfacecolor",
// "fillstyle".
class OrvLine2d : public FigArtist {
public:
    static constexpr const char *kArtisttype = "Line2d";

    // `plotparm` must be a dict or none (std::invalid_argument naming it otherwise).
    explicit OrvLine2d(std::string name = "line0", std::shared_ptr<XYData> data = {},
                       plot::Axes *ax = nullptr, NamePair longnames = {"X", "Y"},
                       NamePair units = {"", ""}, Value plotparm = {});

    std::string artisttype() const override { return kArtisttype; }
    bool fitenabled() const override { return true; }

    void create() override;
    void plot() override;

protected:
    void saveData(h5::HDFStore &hf, const h5::Group &artistgroup) override;
    void loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info) override;

public:
    std::shared_ptr<FigArtist> twin(std::optional<std::string> name, plot::Axes *ax) override;
    void remove() override;

    Value parmgetter() override;
    // Applies the eleven keys in order and keeps `parm`; throws at the first missing key or
    // refused value, leaving the keys before it applied and the stored dict unchanged.
    void setline2dparm(const Value &parm);
    void parmsetter(const Value &newparm) override;
    std::optional<Value> fitobjdata() const override;

    plot::Line2D *artist() const { return m_artist; }
    const std::shared_ptr<XYData> &data() const { return m_data; }
    const std::vector<double> &xdata() const;
    const std::vector<double> &ydata() const;
    const std::string &xname() const { return m_longnames.first; }
    const std::string &yname() const { return m_longnames.second; }
    const std::string &xunits() const { return m_units.first; }
    const std::string &yunits() const { return m_units.second; }
    // "name/unit", or the name alone without a unit.
    std::string xlabel() const;
    std::string ylabel() const;
    // n x 2, row-major: x then y.
    std::vector<double> xydata() const;

private:
    std::shared_ptr<XYData> m_data;
    NamePair m_longnames, m_units;
    plot::Line2D *m_artist = nullptr;
};

// Fitting entries {"name": name, "data": float64 array} as the fitting dialog reads them.
Value fitEntry(const std::string &name, const std::vector<double> &data);
// A one-dimensional float64 array value.
Value float64Array(const std::vector<double> &values);

// The axis label rule shared by the x/y kinds.
std::string axisLabel(const std::string &name, const std::string &unit);

// The legend text a newly drawn x/y artist gets: the long name of its Y column, which the
// plotters hand over as the line's label, or the wrapper's own name where the column has none.
// A reopened or copied artist keeps the text stored with its settings.
std::string legendLabel(const std::string &yname, const std::string &name);

// Reads the n x 2 table "<group>/<key>" into x and y; throws naming the group when it is not
// a two-column numeric table.
std::shared_ptr<XYData> readXYTable(h5::HDFStore &hf, const h5::Group &artistgroup,
                                    const std::string &key);
void writeXYTable(h5::HDFStore &hf, const h5::Group &artistgroup, const std::string &key,
                  const XYData &data);

// Requires a dict or none for a constructor's settings argument.
Value checkedParm(const Value &plotparm);

} // namespace orvane::visualization
