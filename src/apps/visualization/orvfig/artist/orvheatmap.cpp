#include "apps/visualization/orvfig/artist/orvheatmap.h"

#include "apps/visualization/figureeditwidget/mpltool/colornorm.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/figure.h"
#include "lib/plot/ticker.h"
#include "lib/value/format.h"

#include <cmath>
#include <stdexcept>

namespace orvane::visualization {

namespace {

ValueDict defaults()
{
    return ValueDict{{"cmap", "viridis"},
                     {"norm", Value()},
                     {"annot", false},
                     {"fmt", ".2g"},
                     {"alpha", Value()}};
}

std::string labelText(const Value &v)
{
    return v.isText() ? v.text() : v.str();
}

} // namespace

OrvHeatmap::OrvHeatmap(std::string name_, std::shared_ptr<frame::Frame> block, plot::Axes *ax,
                       Value plotparm)
{
    if (!plotparm.isNone() && !plotparm.isDict())
        throw std::invalid_argument("TypeError: plotparm must be a dict or None, not " +
                                    plotparm.typeName());
    name = std::move(name_);
    m_ax = ax;
    m_plotparm = std::move(plotparm);
    m_block = std::move(block);
}

void OrvHeatmap::create()
{
    plot();
    m_plotparm = parmgetter();
}

void OrvHeatmap::plot()
{
    if (!m_ax)
        throw std::logic_error(name + ": the heat map has no axes to draw on");
    if (!m_block || m_block->empty())
        throw std::invalid_argument(name + ": the heat map has no data block \"z\"");
    const size_t rows = m_block->rowCount(), cols = m_block->columnCount();
    std::vector<double> values(rows * cols);
    for (size_t c = 0; c < cols; ++c) {
        const frame::Column &col = m_block->columnAt(c);
        if (col.dtype() == frame::DType::Object || col.dtype() == frame::DType::Category ||
            col.dtype() == frame::DType::DateTime64)
            throw std::invalid_argument(name + ": column " + labelText(m_block->columns().at(c)) +
                                        " of the block is " + col.dtypeName() + ", not numeric");
        const std::vector<double> d = col.toDoubles();
        for (size_t r = 0; r < rows; ++r)
            values[r * cols + c] = d[r];
    }
    std::vector<double> xe(cols + 1), ye(rows + 1);
    for (size_t i = 0; i <= cols; ++i)
        xe[i] = double(i);
    for (size_t i = 0; i <= rows; ++i)
        ye[i] = double(i);
    m_mesh = m_ax->pcolormesh(xe, ye, values);
    m_mesh->set_label(name);
    m_mesh->set_picker(5.0);
    // Cell centres carry the labels; the first row at the top, as a table reads.
    std::vector<double> xc(cols), yc(rows);
    std::vector<std::string> xl(cols), yl(rows);
    for (size_t i = 0; i < cols; ++i) {
        xc[i] = i + 0.5;
        xl[i] = labelText(m_block->columns().at(i));
    }
    for (size_t i = 0; i < rows; ++i) {
        yc[i] = i + 0.5;
        yl[i] = labelText(m_block->index().at(i));
    }
    m_ax->xaxis.majorLocator = std::make_unique<plot::FixedLocator>(xc);
    m_ax->xaxis.majorFormatter = std::make_unique<plot::FixedFormatter>(xl);
    m_ax->yaxis.majorLocator = std::make_unique<plot::FixedLocator>(yc);
    m_ax->yaxis.majorFormatter = std::make_unique<plot::FixedFormatter>(yl);
    m_ax->set_xlim(0, double(cols));
    m_ax->set_ylim(double(rows), 0);
    if (m_plotparm.isDict())
        applyparm(m_plotparm.dict());
    drawIdle();
}

Value OrvHeatmap::parmgetter()
{
    ValueDict p = defaults();
    if (m_mesh) {
        p.set("cmap", m_mesh->cmap);
        if (m_mesh->get_alpha())
            p.set("alpha", *m_mesh->get_alpha());
    }
    if (m_plotparm.isDict())
        for (const char *k : {"norm", "annot", "fmt"})
            if (m_plotparm.dict().contains(k))
                p.set(k, m_plotparm.dict().at(k));
    return p;
}

void OrvHeatmap::applyparm(const ValueDict &p)
{
    if (!m_mesh)
        return;
    ValueDict full = defaults();
    full.update(p);
    m_mesh->cmap = full.at("cmap").text();
    const Value &norm = full.at("norm");
    // Without settings the norm spans the data, as a fresh mesh's does; unset limits of a set
    // norm are taken from the data the same way.
    m_mesh->norm = norm.isDict() ? std::shared_ptr<plot::Norm>(makeNorm(norm.dict()))
                                 : std::make_shared<plot::Normalize>();
    (*m_mesh->norm)(m_mesh->values);
    const Value &alpha = full.at("alpha");
    m_mesh->set_alpha(alpha.isNone() ? std::nullopt : std::optional(alpha.toDouble()));
    drawAnnotations(full);
}

void OrvHeatmap::drawAnnotations(const ValueDict &p)
{
    for (plot::Text *t : m_annotations)
        m_ax->remove_artist(t);
    m_annotations.clear();
    if (!p.at("annot").toBool())
        return;
    const std::string fmt = p.at("fmt").text();
    const size_t rows = m_block->rowCount(), cols = m_block->columnCount();
    for (size_t c = 0; c < cols; ++c) {
        const std::vector<double> d = m_block->columnAt(c).toDoubles();
        for (size_t r = 0; r < rows; ++r) {
            if (std::isnan(d[r]))
                continue;
            plot::Text *t = m_ax->text(c + 0.5, r + 0.5, formatValue(Value(d[r]), fmt));
            // Dark cells get white text, light ones black (by the cell's relative luminance).
            const plot::Rgba cell = m_mesh->cellColor(r, c);
            auto lin = [](double v) {
                return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            const double lum = 0.2126 * lin(cell.r) + 0.7152 * lin(cell.g) + 0.0722 * lin(cell.b);
            t->color = lum > 0.408 ? plot::Rgba{0, 0, 0, 1} : plot::Rgba{1, 1, 1, 1};
            t->ha = "center";
            t->va = "center";
            m_annotations.push_back(t);
        }
    }
}

void OrvHeatmap::parmsetter(const Value &newparm)
{
    if (!newparm.isDict())
        throw std::invalid_argument("TypeError: newparm must be a dict, not " + newparm.typeName());
    // Checked on a copy first, so a refused value leaves the drawing and settings as they were.
    ValueDict full = defaults();
    full.update(newparm.dict());
    if (!full.at("cmap").isText() || !full.at("fmt").isText())
        throw std::invalid_argument(name + ": \"cmap\" and \"fmt\" must be texts");
    formatValue(Value(1.0), full.at("fmt").text());
    applyparm(newparm.dict());
    m_plotparm = newparm;
    drawIdle();
}

bool OrvHeatmap::save(h5::HDFStore &hf, h5::Group &artistgroup)
{
    hf.put(artistgroup.path() + "/z", *m_block);
    saveInfo(artistgroup);
    return true;
}

bool OrvHeatmap::load(plot::Axes *ax, h5::HDFStore &hf, const h5::Group &artistgroup)
{
    m_ax = ax;
    const ValueDict info = loadInfo(artistgroup);
    name = info.at("name").text();
    m_block = std::make_shared<frame::Frame>(hf.get(artistgroup.path() + "/z"));
    const Value parm = info.contains("plotparm") ? info.at("plotparm") : Value();
    m_plotparm = parm.isDict() ? parm : Value();
    plot();
    if (m_plotparm.isNone())
        m_plotparm = parmgetter();
    return true;
}

std::shared_ptr<FigArtist> OrvHeatmap::copy(std::optional<std::string> newName, plot::Axes *ax)
{
    auto w = std::make_shared<OrvHeatmap>(newName.value_or("qm1"), m_block, ax, m_plotparm);
    w->plot();
    return w;
}

void OrvHeatmap::remove()
{
    for (plot::Text *t : m_annotations)
        m_ax->remove_artist(t);
    m_annotations.clear();
    if (m_mesh && m_ax)
        m_ax->remove_artist(m_mesh);
    m_mesh = nullptr;
}

} // namespace orvane::visualization
