/*
 * Gives the 3-D artists of column triples their shared parts: drawing one line through the points,
 * labelling the axes, and storing and reading the points as a three-column table. create() calls
 * plot(), which this class leaves to its kinds, and then sets the labels; drawLine() does the
 * drawing for a kind that wants a line. The points sit behind a shared pointer that may be null,
 * so the methods that use them test it first.
 */
#include "apps/visualization/orvfig/artist3d/xyzartist.h"

#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/artist/storedform.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/axes3d.h"

#include <stdexcept>

namespace orvane::visualization {

// Missing axes and axes of the wrong type throw different exceptions, std::logic_error and
// std::invalid_argument. The result keeps the base type, so callers cast it themselves.
plot::Axes *require3d(plot::Axes *ax, const std::string &who)
{
    if (!ax)
        throw std::logic_error(who + ": no axes to draw on");
    if (!dynamic_cast<plot::Axes3D *>(ax))
        throw std::invalid_argument(who + ": the axes is not a 3-D axes");
    return ax;
}

std::shared_ptr<XYZData> readXYZTable(h5::HDFStore &hf, const h5::Group &artistgroup,
                                      const std::string &key)
{
    const std::string path = artistgroup.path() + "/" + key;
    frame::Frame table = hf.get(path);
    // Tested before the loop, which reads columns 0 to 2 by position; column names play no part.
    if (table.columnCount() != 3)
        throw std::runtime_error(path + ": expected 3 columns (x, y, z), found " +
                                 std::to_string(table.columnCount()));
    auto data = std::make_shared<XYZData>();
    std::vector<double> *dest[] = {&data->x, &data->y, &data->z};
    for (size_t c = 0; c < 3; ++c) {
        const frame::Column *col = &table.columnAt(c);
        if (col->dtype() == frame::DType::Object || col->dtype() == frame::DType::Category ||
            col->dtype() == frame::DType::DateTime64)
            throw std::runtime_error(path + ": column " + std::to_string(c) + " is " +
                                     col->dtypeName() + ", not numeric");
        *dest[c] = col->toDoubles();
    }
    return data;
}

void writeXYZTable(StoredForm &hf, const StoredGroup &artistgroup, const std::string &key,
                   std::shared_ptr<const XYZData> data)
{
    // Checked here and not in the function below, so arrays of, say, 4, 4 and 3 values fail at
    // this call and not later while the form is being written.
    if (data->x.size() != data->y.size() || data->x.size() != data->z.size())
        throw std::invalid_argument(artistgroup.path() + ": x, y and z differ in length");
    // The function holds its own share of the data, so the points outlive the wrapper if need be
    // and are copied into columns when it runs.
    hf.putMade(artistgroup.path() + "/" + key, [data = std::move(data)] {
        std::vector<frame::Column> cols;
        cols.push_back(frame::Column::float64(data->x));
        cols.push_back(frame::Column::float64(data->y));
        cols.push_back(frame::Column::float64(data->z));
        return frame::Frame(std::move(cols), frame::Index::range(3),
                            frame::Index::range(data->x.size()));
    });
}

XYZArtist::XYZArtist(std::string name_, std::shared_ptr<XYZData> data, plot::Axes *ax,
                     NameTriple longnames, NameTriple units, Value plotparm)
{
    Value parm = checkedParm(plotparm);
    m_ax = ax;
    m_data = std::move(data);
    m_plotparm = std::move(parm);
    name = std::move(name_);
    m_longnames = std::move(longnames);
    m_units = std::move(units);
}

const XYZData &XYZArtist::own() const
{
    if (!m_data)
        throw std::logic_error(name + ": no data \"x\", \"y\", \"z\"");
    return *m_data;
}

std::vector<std::array<double, 3>> XYZArtist::xyzdata() const
{
    const XYZData &d = own();
    // The loop below indexes all three arrays by the length of x, so a shorter y or z would be
    // read past its end. Empty arrays pass and give no rows.
    if (d.x.size() != d.y.size() || d.x.size() != d.z.size())
        throw std::invalid_argument(name + ": x, y and z must have the same length, but have " +
                                    std::to_string(d.x.size()) + ", " + std::to_string(d.y.size()) +
                                    " and " + std::to_string(d.z.size()));
    std::vector<std::array<double, 3>> rows(d.x.size());
    // With x = 1, 2, y = 3, 4 and z = 5, 6 the rows are {1, 3, 5} and {2, 4, 6}.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = {d.x[i], d.y[i], d.z[i]};
    return rows;
}

std::string XYZArtist::xlabel() const
{
    return axisLabel(m_longnames[0], m_units[0]);
}

std::string XYZArtist::ylabel() const
{
    return axisLabel(m_longnames[1], m_units[1]);
}

std::string XYZArtist::zlabel() const
{
    return axisLabel(m_longnames[2], m_units[2]);
}

void XYZArtist::create()
{
    plot();
    // This cast is unchecked: it relies on plot() having refused axes that are missing or not 3-D,
    // as drawLine() does through require3d().
    auto *ax3 = static_cast<plot::Axes3D *>(m_ax);
    ax3->set_xlabel(xlabel());
    ax3->set_ylabel(ylabel());
    ax3->set_zlabel(zlabel());
    // Replaces the settings given to the constructor, so a plot() that wants those must read them
    // before this point.
    m_plotparm = parmgetter();
}

plot::Line3D &XYZArtist::drawLine()
{
    auto *ax3 = static_cast<plot::Axes3D *>(require3d(m_ax, name));
    if (!m_data)
        throw std::logic_error(name + ": no data to draw");
    const XYZData &d = *m_data;
    if (d.x.size() != d.y.size() || d.x.size() != d.z.size())
        throw std::invalid_argument("ValueError: x, y and z must have the same length, but have " +
                                    std::to_string(d.x.size()) + ", " + std::to_string(d.y.size()) +
                                    " and " + std::to_string(d.z.size()));
    // The pointer is kept for remove(), which needs it to take the line off the axes.
    m_artist = ax3->plot(d.x, d.y, d.z);
    m_artist->set_label(name);
    return *m_artist;
}

void XYZArtist::saveData(StoredForm &hf, const StoredGroup &artistgroup)
{
    if (!m_data)
        throw std::logic_error(name + ": no data to save");
    writeXYZTable(hf, artistgroup, "xyzdata", m_data);
}

void XYZArtist::loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info)
{
    // The value is not read here, but its absence is refused before the table is touched, leaving
    // m_data as it was.
    if (!info.contains("plotparm"))
        throw std::runtime_error(artistgroup.path() + ": artistinfo has no \"plotparm\"");
    m_data = readXYZTable(hf, artistgroup, "xyzdata");
}

void XYZArtist::remove()
{
    if (!m_artist)
        throw std::logic_error(name + ": never drawn");
    m_ax->remove_artist(m_artist);
    m_artist = nullptr;
}

} // namespace orvane::visualization
