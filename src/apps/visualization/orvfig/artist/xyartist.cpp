/*
 * Gives the kinds drawn from one XYData their common data access, first drawing and file table.
 * The derived kind supplies plot() and parmgetter(); create() calls them in that order, so the
 * captured settings are those of the drawn artist.
 */
#include "apps/visualization/orvfig/artist/xyartist.h"

#include "lib/plot/figure.h"

#include <algorithm>
#include <stdexcept>

namespace orvane::visualization {

XYArtist::XYArtist(std::string name_, std::shared_ptr<const XYData> data, plot::Axes *ax,
                   NamePair longnames, NamePair units, const Value &plotparm)
    : FigArtist(std::move(name_), ax, plotparm), AxisNames(std::move(longnames), std::move(units)),
      m_data(std::move(data))
{
}

const std::vector<double> &XYArtist::xdata() const
{
    if (!m_data)
        throw std::logic_error(name + ": the " + artisttype() + " artist has no data");
    return m_data->x;
}

const std::vector<double> &XYArtist::ydata() const
{
    if (!m_data)
        throw std::logic_error(name + ": the " + artisttype() + " artist has no data");
    return m_data->y;
}

std::vector<double> XYArtist::xydata() const
{
    // Both accessors throw without data, so this does too.
    return interleavedXY(xdata(), ydata());
}

void XYArtist::create()
{
    plot();
    m_ax->set_xlabel(xlabel());
    m_ax->set_ylabel(ylabel());
    m_plotparm = parmgetter();
}

std::optional<Value> XYArtist::fitobjdata() const
{
    // Without data the optional still holds a value, a default Value, and is not empty.
    if (!m_data)
        return Value();
    return Value::list({fitEntry(xname(), m_data->x), fitEntry(yname(), m_data->y)});
}

void XYArtist::saveData(StoredForm &hf, const StoredGroup &artistgroup)
{
    writeXYTable(hf, artistgroup, "xydata", m_data);
}

void XYArtist::loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &)
{
    // Replaces the pointer and not the data behind it, so a copy sharing the former data keeps it.
    m_data = readXYTable(hf, artistgroup, "xydata");
}

} // namespace orvane::visualization
