#pragma once

// The data and the stored forms the x/y wrappers share.

#include "lib/value/value.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvane::h5 {
class HDFStore;
class Group;
} // namespace orvane::h5

namespace orvane::frame {
class Frame;
} // namespace orvane::frame

namespace orvane::visualization {

class StoredForm;
class StoredGroup;

// The data of an x/y artist: two arrays of one length. Shared between a wrapper and its
// copies, never copied. A plotter may add the columns of its "color" and "size" roles; they
// travel with the points and are neither drawn nor stored.
struct XYData {
    std::vector<double> x, y;
    std::optional<std::vector<double>> color = std::nullopt, size = std::nullopt;
};

using NamePair = std::pair<std::string, std::string>;

// Fitting entries {"name": name, "data": float64 array} as the fitting dialog reads them.
Value fitEntry(const std::string &name, const std::vector<double> &data);
// A one-dimensional float64 array value.
Value float64Array(const std::vector<double> &values);

// The axis label rule shared by the x/y kinds.
std::string axisLabel(const std::string &name, const std::string &unit);

// The long names and units of an artist's x and y, and the axis labels they make.
class AxisNames {
public:
    const NamePair &longnames() const { return m_longnames; }
    const NamePair &units() const { return m_units; }
    const std::string &xname() const { return m_longnames.first; }
    const std::string &yname() const { return m_longnames.second; }
    const std::string &xunits() const { return m_units.first; }
    const std::string &yunits() const { return m_units.second; }
    // "name/unit", or the name alone without a unit.
    std::string xlabel() const { return axisLabel(xname(), xunits()); }
    std::string ylabel() const { return axisLabel(yname(), yunits()); }

protected:
    AxisNames(NamePair longnames, NamePair units)
        : m_longnames(std::move(longnames)), m_units(std::move(units))
    {
    }

    NamePair m_longnames, m_units;
};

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
// The same table in a stored form, streamed from the data's vectors when the form is written.
void writeXYTable(StoredForm &hf, const StoredGroup &artistgroup, const std::string &key,
                  std::shared_ptr<const XYData> data);

// Float64 columns as a stored block, columns and rows labelled 0, 1, ...
frame::Frame float64Block(const std::vector<const std::vector<double> *> &columns, size_t rows);
frame::Frame float64Block(const std::vector<std::vector<double>> &columns, size_t rows);
// The columns of a stored block as numbers.
std::vector<std::vector<double>> doubleColumns(const frame::Frame &block);

// Requires a dict or none for a constructor's settings argument.
Value checkedParm(const Value &plotparm);

// The points as n x 2, row-major (x then y), as far as both coordinates go.
std::vector<double> interleavedXY(const std::vector<double> &x, const std::vector<double> &y);

} // namespace orvane::visualization
