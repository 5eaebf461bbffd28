#pragma once

#include "apps/visualization/orvfig/artist/artistbase.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace orvane::plot {
class Line3D;
}

namespace orvane::visualization {

// The data of a 3-D artist drawn from columns: three arrays of one length, shared between a
// wrapper and its copies.
struct XYZData {
    std::vector<double> x, y, z;
};

using NameTriple = std::array<std::string, 3>;

// The 3-D artists of column triples: one 3-D line through x, y and z, the axes labelled from
// the columns' long names and units, stored as an n x 3 table "xyzdata". They offer no
// fitting data.
class XYZArtist : public FigArtist {
public:
    // `plotparm` must be a dict or none (std::invalid_argument naming it otherwise).
    XYZArtist(std::string name, std::shared_ptr<XYZData> data, plot::Axes *ax, NameTriple longnames,
              NameTriple units, Value plotparm);

    void create() override;
    void remove() override;
    std::optional<Value> fitobjdata() const override { return std::nullopt; }

    plot::Line3D *artist() const { return m_artist; }
    const std::shared_ptr<XYZData> &data() const { return m_data; }
    const NameTriple &longnames() const { return m_longnames; }
    const NameTriple &units() const { return m_units; }
    // The data's "x", "y" and "z"; refused (std::logic_error) on a wrapper without data.
    const std::vector<double> &xdata() const { return own().x; }
    const std::vector<double> &ydata() const { return own().y; }
    const std::vector<double> &zdata() const { return own().z; }
    const std::string &xname() const { return m_longnames[0]; }
    const std::string &yname() const { return m_longnames[1]; }
    const std::string &zname() const { return m_longnames[2]; }
    const std::string &xunits() const { return m_units[0]; }
    const std::string &yunits() const { return m_units[1]; }
    const std::string &zunits() const { return m_units[2]; }
    // The points as rows x, y, z, made anew on every call; arrays of unequal length are
    // refused naming their lengths.
    std::vector<std::array<double, 3>> xyzdata() const;
    // "name/unit", or the name alone without a unit.
    std::string xlabel() const;
    std::string ylabel() const;
    std::string zlabel() const;

protected:
    void saveData(StoredForm &hf, const StoredGroup &artistgroup) override;
    void loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info) override;
    const XYZData &own() const;
    // Draws the line through the data on the 3-D axes, labelled with the name.
    plot::Line3D &drawLine();
    std::shared_ptr<XYZData> m_data;
    NameTriple m_longnames, m_units;
    plot::Line3D *m_artist = nullptr;
};

// `ax` when it is a 3-D axes; throws naming `who` otherwise.
plot::Axes *require3d(plot::Axes *ax, const std::string &who);

// Reads the n x 3 table "<group>/<key>"; throws naming the table and the column that is not
// numeric.
std::shared_ptr<XYZData> readXYZTable(h5::HDFStore &hf, const h5::Group &artistgroup,
                                      const std::string &key);
// Stores the table of `data`, made when the form is written.
void writeXYZTable(StoredForm &hf, const StoredGroup &artistgroup, const std::string &key,
                   std::shared_ptr<const XYZData> data);

} // namespace orvane::visualization
