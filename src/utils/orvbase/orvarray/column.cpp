// The column object that carries one sheet column to plots and analyses.
#include "utils/orvbase/orvarray.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace orvane {

using frame::Column;
using frame::Index;
using frame::Series;

// Both series start as empty object columns, so a default column has no cells and no header
// values, and headerAt refuses any position on it.
OrvSeriers::OrvSeriers() : m_data(Column::object({})), m_htinfo(Column::object({})) {}

OrvSeriers::OrvSeriers(Series data, Series htinfo)
    : m_data(std::move(data)), m_htinfo(std::move(htinfo))
{
}

OrvSeriers::OrvSeriers(Series data, const ValueList &htinfo)
    : m_data(std::move(data)), m_htinfo(Column::object(htinfo))
{
}

OrvSeriers::OrvSeriers(const ValueList &data, const ValueList &htinfo)
    : m_data(Column::fromValues(data)), m_htinfo(Column::object(htinfo))
{
}

OrvSeriers::OrvSeriers(Series data) : m_data(std::move(data)), m_htinfo(Column::object({})) {}

OrvSeriers::OrvSeriers(const ValueList &data)
    : m_data(Column::fromValues(data)), m_htinfo(Column::object({}))
{
}

std::string OrvSeriers::repr() const
{
    // One line per cell, the row label and then the value, with floats going through formatFloat.
    // The closing line has the name only if there is one, and ends without a line break.
    std::ostringstream out;
    for (size_t i = 0; i < m_data.size(); ++i) {
        const Value v = m_data.iat(i);
        out << labelText(m_data.index().at(i)) << "    "
            << (v.isFloat() ? frame::formatFloat(v.toDouble()) : labelText(v)) << '\n';
    }
    if (!m_data.name().isNone())
        out << "Name: " << labelText(m_data.name()) << ", ";
    out << "dtype: " << dtype();
    return out.str();
}

void OrvSeriers::setData(const Series &newdata)
{
    // The name belongs to this column, not to the incoming series: it is set on the copy before
    // the old series, its source, is replaced.
    Series s = newdata;
    s.setName(m_data.name());
    m_data = std::move(s);
}

void OrvSeriers::setData(Column newdata)
{
    m_data = Series(std::move(newdata), m_data.name());
}

Value OrvSeriers::headerAt(size_t pos) const
{
    // Positions are unsigned, so a negative number passed in wraps to a huge one and is refused
    // here too. With four header values, 3 is the last valid position.
    if (pos >= m_htinfo.size())
        throw std::out_of_range("index " + std::to_string(pos) +
                                " is out of bounds for the column's " +
                                std::to_string(m_htinfo.size()) + " header values");
    return m_htinfo.iat(pos);
}

void OrvSeriers::setHeaderAt(size_t pos, const Value &v)
{
    if (pos >= m_htinfo.size())
        throw std::out_of_range("index " + std::to_string(pos) +
                                " is out of bounds for the column's " +
                                std::to_string(m_htinfo.size()) + " header values");
    // The header keeps texts: the value's text form is stored.
    const Value text(labelText(v));
    // The column's own header changes first. The sheet's header follows only while it still
    // exists, still has this letter and has such a row; otherwise the edit stays here without an
    // error. Looking the letter up at each write finds the column even after it has moved.
    m_htinfo.setIat(pos, text);
    if (const auto header = m_sheetHeader.lock())
        if (const auto col = header->columns().find(m_letter); col && pos < header->rowCount())
            header->setIat(pos, *col, text);
}

std::string OrvSeriers::label() const
{
    // A long name "Time" with unit "s" gives "Time/s"; an empty text as unit gives "Time" without
    // the slash.
    const Value u = unit();
    const std::string name = labelText(longname());
    if (u.isText() && u.text().empty())
        return name;
    return name + "/" + labelText(u);
}

void OrvSeriers::dropna()
{
    // A new series: the sheet a column came from keeps all its rows.
    m_data = m_data.dropna();
}

namespace {

double plainReduce(const Column &c, bool largest)
{
    // An empty column has no first cell to start from, so it is refused before v[0] is read.
    if (c.size() == 0)
        throw std::invalid_argument("zero-size array to reduction operation " +
                                    std::string(largest ? "maximum" : "minimum") +
                                    " which has no identity");
    const std::vector<double> v = c.toDoubles();
    double best = v[0];
    for (double x : v) {
        // The first NaN decides the result: 1, NaN, 3 gives NaN. Without this test std::max and
        // std::min would keep best and pass over the NaN.
        if (std::isnan(x))
            return x;
        best = largest ? std::max(best, x) : std::min(best, x);
    }
    return best;
}

} // namespace

double OrvSeriers::max() const
{
    return plainReduce(m_data.column(), true);
}

double OrvSeriers::min() const
{
    return plainReduce(m_data.column(), false);
}

// Only the two series are copied. The link to the sheet's header is not handed over, so header
// edits on the copy do not reach the sheet.
OrvSeriers OrvSeriers::deepCopy() const
{
    return OrvSeriers(m_data.copy(true), m_htinfo.copy(true));
}

} // namespace orvane
