#include "apps/visualization/orvfig/artist/orvline2d.h"

#include "apps/visualization/orvfig/artist/artiststyle.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/figure.h"

#include <QLoggingCategory>

#include <cstring>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcOrvline2d, "orvane.apps.visualization.orvfig.artist.orvline2d")

namespace orvane::visualization {

Value float64Array(const std::vector<double> &values)
{
    NdArray a;
    a.dtype = "float64";
    a.shape = {int64_t(values.size())};
    a.bytes.resize(values.size() * sizeof(double));
    if (!values.empty())
        std::memcpy(a.bytes.data(), values.data(), a.bytes.size());
    return Value(std::move(a));
}

Value fitEntry(const std::string &name, const std::vector<double> &data)
{
    return Value(ValueDict{{"name", name}, {"data", float64Array(data)}});
}

std::string axisLabel(const std::string &name, const std::string &unit)
{
    return unit.empty() ? name : name + "/" + unit;
}

Value checkedParm(const Value &plotparm)
{
    if (!plotparm.isNone() && !plotparm.isDict())
        throw std::invalid_argument("TypeError: plotparm must be a dict or None, not " +
                                    plotparm.typeName());
    return plotparm;
}

std::shared_ptr<XYData> readXYTable(h5::HDFStore &hf, const h5::Group &artistgroup,
                                    const std::string &key)
{
    const std::string path = artistgroup.path() + "/" + key;
    // The row labels are 0..n-1 as written and serve no line: they are not read.
    frame::Frame table = hf.getColumns(path);
    if (table.columnCount() != 2)
        throw std::runtime_error(path + ": expected 2 columns (x, y), found " +
                                 std::to_string(table.columnCount()));
    auto data = std::make_shared<XYData>();
    for (size_t c = 0; c < 2; ++c) {
        const std::shared_ptr<frame::Column> &col = table.columnPtr(c);
        if (col->dtype() == frame::DType::Object || col->dtype() == frame::DType::Category ||
            col->dtype() == frame::DType::DateTime64)
            throw std::runtime_error(path + ": column " + std::to_string(c) + " is " +
                                     col->dtypeName() + ", not numeric");
        // The table is this reader's own: its cells move into the line's data, whose pages
        // the store has already touched.
        (c == 0 ? data->x : data->y) =
            col.use_count() == 1 ? col->releaseDoubles() : col->toDoubles();
    }
    return data;
}

void writeXYTable(h5::HDFStore &hf, const h5::Group &artistgroup, const std::string &key,
                  const XYData &data)
{
    if (data.x.size() != data.y.size())
        throw std::invalid_argument(artistgroup.path() + ": x and y differ in length");
    // Streamed from the line's own vectors: the same datasets as a frame of their copies.
    const h5::StreamedFrame table{frame::Index::range(2), data.x.size(),
                                  [&data](size_t col, size_t first, std::span<double> out) {
                                      const std::vector<double> &cells = col == 0 ? data.x : data.y;
                                      std::memcpy(out.data(), cells.data() + first,
                                                  out.size() * sizeof(double));
                                  }};
    hf.put(artistgroup.path() + "/" + key, table);
}

OrvLine2d::OrvLine2d(std::string name_, std::shared_ptr<XYData> data, plot::Axes *ax,
                     NamePair longnames, NamePair units, Value plotparm)
{
    Value parm = checkedParm(plotparm);
    m_ax = ax;
    m_data = std::move(data);
    m_plotparm = std::move(parm);
    name = std::move(name_);
    m_longnames = std::move(longnames);
    m_units = std::move(units);
}

const std::vector<double> &OrvLine2d::xdata() const
{
    if (!m_data)
        throw std::logic_error(name + ": the line has no data");
    return m_data->x;
}

const std::vector<double> &OrvLine2d::ydata() const
{
    if (!m_data)
        throw std::logic_error(name + ": the line has no data");
    return m_data->y;
}

std::string legendLabel(const std::string &yname, const std::string &name)
{
    return yname.empty() ? name : yname;
}

std::string OrvLine2d::xlabel() const
{
    return axisLabel(xname(), xunits());
}

std::string OrvLine2d::ylabel() const
{
    return axisLabel(yname(), yunits());
}

std::vector<double> OrvLine2d::xydata() const
{
    const auto &x = xdata(), &y = ydata();
    std::vector<double> out;
    out.reserve(2 * x.size());
    for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
        out.push_back(x[i]);
        out.push_back(y[i]);
    }
    return out;
}

void OrvLine2d::create()
{
    plot();
    m_ax->set_xlabel(xlabel());
    m_ax->set_ylabel(ylabel());
    m_plotparm = parmgetter();
}

void OrvLine2d::plot()
{
    if (!m_ax)
        throw std::logic_error(name + ": the line has no axes to draw on");
    const auto &x = xdata(), &y = ydata();
    if (x.size() != y.size())
        throw std::invalid_argument("ValueError: x and y must have same first dimension, but "
                                    "have shapes (" +
                                    std::to_string(x.size()) + ",) and (" +
                                    std::to_string(y.size()) + ",)");
    m_artist = m_ax->plot(x, y);
    m_artist->set_picker(5.0);
    m_artist->set_label(legendLabel(yname(), name));
}

void OrvLine2d::saveData(h5::HDFStore &hf, const h5::Group &artistgroup)
{
    writeXYTable(hf, artistgroup, "xydata", *m_data);
}

void OrvLine2d::loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &)
{
    m_data = readXYTable(hf, artistgroup, "xydata");
}

std::shared_ptr<FigArtist> OrvLine2d::twin(std::optional<std::string> newName, plot::Axes *ax)
{
    auto line =
        std::make_shared<OrvLine2d>(newName.value_or("line0"), m_data, ax, m_longnames, m_units);
    return line;
}

void OrvLine2d::remove()
{
    if (!m_artist)
        throw std::logic_error(name + ": the line was never drawn");
    m_ax->remove_artist(m_artist);
    m_artist = nullptr;
}

Value OrvLine2d::parmgetter()
{
    if (!m_artist)
        throw std::logic_error(name + ": the line was never drawn");
    return readLineStyle(*m_artist);
}

void OrvLine2d::setline2dparm(const Value &parm)
{
    if (!m_artist)
        throw std::logic_error(name + ": the line was never drawn");
    applyLineStyle(*m_artist, parm);
    m_plotparm = parm;
}

void OrvLine2d::parmsetter(const Value &newparm)
{
    applyWithFallback(
        newparm, [this](const Value &p) { setline2dparm(p); }, lcOrvline2d);
}

std::optional<Value> OrvLine2d::fitobjdata() const
{
    return Value::list({fitEntry(xname(), xdata()), fitEntry(yname(), ydata())});
}

void registerLine2dKinds(ArtistKindAdder add)
{
    add(wrapperKind<OrvLine2d>("OrvLine2d"));
}

} // namespace orvane::visualization
