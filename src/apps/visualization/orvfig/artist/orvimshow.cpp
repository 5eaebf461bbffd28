#include "apps/visualization/orvfig/artist/orvimshow.h"

#include "lib/frame/frame.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/figure.h"

#include <QLoggingCategory>

#include <cmath>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcOrvimshow, "orvane.apps.visualization.orvfig.artist.orvimshow")

namespace orvane::visualization {

void putZData(h5::HDFStore &hf, const std::string &key, const ZData &z)
{
    hf.put(key, frame::Frame::fromMatrix(z.values, z.rows, z.cols));
}

std::shared_ptr<ZData> getZData(const h5::HDFStore &hf, const std::string &key)
{
    const frame::Frame f = hf.get(key);
    auto z = std::make_shared<ZData>();
    z->rows = f.rowCount();
    z->cols = f.columnCount();
    z->values.assign(z->rows * z->cols, 0.0);
    for (size_t c = 0; c < z->cols; ++c) {
        const std::vector<double> col = f.columnAt(c).toDoubles();
        for (size_t r = 0; r < z->rows; ++r)
            z->values[r * z->cols + c] = col[r];
    }
    return z;
}

OrvImshow::OrvImshow(std::string name_, std::shared_ptr<const ZData> data, plot::Axes *ax,
                     Value plotparm, std::optional<Extent> extent)
    : m_data(std::move(data)), m_extent(extent)
{
    checkPlotparmArg(plotparm);
    name = std::move(name_);
    m_ax = ax;
    m_plotparm = std::move(plotparm);
}

const QLoggingCategory &OrvImshow::category() const
{
    return lcOrvimshow();
}

const plot::Artist *OrvImshow::mappable() const
{
    return m_image;
}

void OrvImshow::create()
{
    plot();
    m_ax->set_xlabel("xpixel");
    m_ax->set_ylabel("ypixel");
    m_ax->margins(0, 0);
}

void OrvImshow::plot()
{
    if (!m_ax)
        throw std::logic_error(name + ": the image has no axes to draw on");
    if (!m_data || m_data->values.empty())
        throw std::invalid_argument(name + ": the image has no data \"z\"");
    const auto [lo, hi] = finiteLimits(m_data->values, name + ": \"z\"");
    // Limits from the finite cells: a time-frequency map's 10·ln|Z| is -inf where Z is 0.
    // Such cells are masked as matplotlib masks invalid values: drawn in the "bad" colour.
    std::vector<double> shown = m_data->values;
    for (double &v : shown)
        if (!std::isfinite(v))
            v = std::nan("");
    m_image = m_ax->imshow(int(m_data->rows), int(m_data->cols), std::move(shown), "jet",
                           std::make_shared<plot::Normalize>(lo, hi), "lower", m_extent, "auto");
    m_image->set_label(name);
    ValueDict p = firstMappedSettings("jet", lo, hi);
    p.update(firstColorbar("Value", *m_image));
    m_plotparm = Value(std::move(p));
}

namespace {

std::vector<double> finiteCells(const std::vector<double> &v)
{
    std::vector<double> out;
    out.reserve(v.size());
    for (double x : v)
        if (std::isfinite(x))
            out.push_back(x);
    return out;
}

} // namespace

void OrvImshow::restyle(const ValueDict &p, const MappedLook &look)
{
    m_image->cmap = look.cmap;
    m_image->lut = look.lut;
    m_image->norm = std::shared_ptr<plot::Norm>(look.norm->clone());
    m_image->norm->autoscaleNone(finiteCells(m_image->values));
    m_image->set_alpha(look.alpha);
    if (look.legend)
        m_image->set_label(*look.legend);
    m_image->touch();
    placeColorbar(p, look);
}

void OrvImshow::removeDrawn()
{
    if (m_image && m_ax)
        m_ax->remove_artist(m_image);
    m_image = nullptr;
}

bool OrvImshow::save(h5::HDFStore &hf, h5::Group &artistgroup)
{
    saveData(hf, artistgroup);
    writeInfoInTwoSteps(artistgroup);
    return true;
}

void OrvImshow::saveData(h5::HDFStore &hf, const h5::Group &artistgroup)
{
    putZData(hf, artistgroup.path() + "/zdata", *m_data);
}

void OrvImshow::saveOwn(ValueDict &info) const
{
    info.set("extent", m_extent ? Value::tuple({(*m_extent)[0], (*m_extent)[1], (*m_extent)[2],
                                                (*m_extent)[3]})
                                : Value());
}

void OrvImshow::loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info)
{
    m_data = getZData(hf, artistgroup.path() + "/zdata");
    m_extent.reset();
    if (const Value *e = info.find("extent"); e && !e->isNone()) {
        if (!e->isSequence() || e->items().size() != 4)
            throw std::runtime_error(artistgroup.path() +
                                     ": \"extent\" must be four numbers, not " + e->repr());
        Extent ext{};
        for (size_t i = 0; i < 4; ++i)
            ext[i] = e->items()[i].toDouble();
        m_extent = ext;
    }
}

void OrvImshow::restore(const ValueDict &info)
{
    if (const Value *p = info.find("plotparm"); p && p->isDict())
        parmsetter(*p);
}

std::shared_ptr<FigArtist> OrvImshow::twin(std::optional<std::string> newName, plot::Axes *ax)
{
    auto w = std::make_shared<OrvImshow>(newName.value_or(name), m_data, ax, m_plotparm, m_extent);
    return w;
}

void registerImshowKinds(ArtistKindAdder add)
{
    add(wrapperKind<OrvImshow>("OrvImshow"));
}

} // namespace orvane::visualization
