#include "apps/visualization/orvfig/artist3d/orvsurface.h"

#include "apps/visualization/orvfig/artist/orvimshow.h"
#include "apps/visualization/orvfig/artist3d/orvwireframe.h"
#include "apps/visualization/orvfig/artist3d/xyzartist.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "lib/frame/frame.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/axes3d.h"
#include "lib/plot/norm.h"

#include <QLoggingCategory>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcOrvsurface, "orvane.apps.visualization.orvfig.artist3d.orvsurface")

namespace orvane::visualization {

OrvSurface::OrvSurface(std::string name_, OrvArrayPtr sheet, plot::Axes *ax, Value plotparm)
    : m_sheet(std::move(sheet))
{
    checkPlotparmArg(plotparm);
    name = std::move(name_);
    m_ax = ax;
    m_plotparm = std::move(plotparm);
}

const QLoggingCategory &OrvSurface::category() const
{
    return lcOrvsurface();
}

const plot::Artist *OrvSurface::mappable() const
{
    return m_surface ? &m_barProxy : nullptr;
}

void OrvSurface::create()
{
    preparedata();
    plot();
    m_ax->set_xlabel("column");
    m_ax->set_ylabel("row index");
    auto *ax3 = static_cast<plot::Axes3D *>(m_ax);
    ax3->margins(0, 0);
    ax3->set_zmargin(0);
}

void OrvSurface::preparedata()
{
    // Checked before anything is kept: a refused block leaves the wrapper as it was.
    GridField f = prepareGridField(m_sheet, m_initparm, name, "surface");
    m_x = std::move(f.x);
    m_y = std::move(f.y);
    m_z = std::move(f.z);
}

void OrvSurface::plot()
{
    auto *ax3 = static_cast<plot::Axes3D *>(require3d(m_ax, name));
    if (!m_initparm)
        throw std::logic_error(name + ": the surface has no set-up answers");
    if (!m_z || m_x.size() != m_z->cols || m_y.size() != m_z->rows)
        throw std::invalid_argument(name + ": the surface needs one x per column and one y per "
                                           "row of z");
    if (m_z->rows < 2 || m_z->cols < 2)
        throw std::invalid_argument(name + ": a surface needs at least 2 rows and 2 columns, not " +
                                    std::to_string(m_z->rows) + " x " + std::to_string(m_z->cols));
    const size_t rows = m_z->rows, cols = m_z->cols;
    std::vector<double> X(rows * cols), Y(rows * cols);
    for (size_t r = 0; r < rows; ++r)
        for (size_t c = 0; c < cols; ++c) {
            X[r * cols + c] = m_x[c];
            Y[r * cols + c] = m_y[r];
        }
    // Only the boolean true transposes; 1 or "yes" do not.
    const Value *trs = m_initparm->find("trs");
    const bool transpose = trs && trs->isBool() && trs->toBool();
    auto norm = std::make_shared<plot::Normalize>();
    plot::Poly3DCollection *pc =
        transpose
            ? ax3->plot_surface(int(rows), int(cols), X, Y, m_z->values, "jet", {}, 0, 0, norm)
            : ax3->plot_surface(int(rows), int(cols), Y, X, m_z->values, "jet", {}, 0, 0, norm);
    // The norm spans the finite face means: one infinite height must not flatten the map.
    std::pair<double, double> lim;
    try {
        lim = finiteLimits(pc->array, name + ": the surface heights");
    } catch (...) {
        ax3->remove_artist(pc);
        throw;
    }
    pc->norm = std::make_shared<plot::Normalize>(lim.first, lim.second);
    pc->set_label("qm1");
    m_surface = pc;
    m_barProxy = plot::QuadMesh();
    m_barProxy.values = pc->array;
    m_barProxy.cmap = pc->cmap;
    m_barProxy.norm = pc->norm;
    m_barProxy.set_label("qm1");
    ValueDict p = firstMappedSettings("jet", lim.first, lim.second);
    p.update(firstColorbar("Value", m_barProxy));
    m_plotparm = Value(std::move(p));
}

void OrvSurface::restyle(const ValueDict &p, const MappedLook &look)
{
    m_surface->cmap = look.cmap;
    m_surface->norm = std::shared_ptr<plot::Norm>(look.norm->clone());
    m_surface->norm->autoscaleNone(m_surface->array);
    m_surface->set_alpha(look.alpha);
    if (look.legend)
        m_surface->set_label(*look.legend);
    m_surface->touch();
    m_barProxy.cmap = m_surface->cmap;
    m_barProxy.norm = m_surface->norm;
    m_barProxy.set_alpha(look.alpha);
    m_barProxy.set_label(m_surface->get_label());
    placeColorbar(p, look);
}

void OrvSurface::removeDrawn()
{
    if (m_surface && m_ax)
        m_ax->remove_artist(m_surface);
    m_surface = nullptr;
}

void OrvSurface::saveData(h5::HDFStore &hf, const h5::Group &artistgroup)
{
    putGridTables(hf, artistgroup, m_x, m_y, m_z, name + ": the surface");
}

void OrvSurface::saveOwn(ValueDict &info) const
{
    info.set("initparm", m_initparm ? Value(*m_initparm) : Value());
}

void OrvSurface::loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info)
{
    getGridTables(hf, artistgroup, info, m_initparm, m_x, m_y, m_z);
    if (m_x.size() != m_z->cols || m_y.size() != m_z->rows)
        throw std::runtime_error(artistgroup.path() + ": " + std::to_string(m_x.size()) +
                                 " x and " + std::to_string(m_y.size()) +
                                 " y values for a block of " + std::to_string(m_z->rows) + " x " +
                                 std::to_string(m_z->cols));
}

void OrvSurface::restore(const ValueDict &info)
{
    if (const Value *p = info.find("plotparm"); p && p->isDict())
        parmsetter(*p);
}

std::shared_ptr<FigArtist> OrvSurface::twin(std::optional<std::string> newName, plot::Axes *ax)
{
    auto w = std::make_shared<OrvSurface>(newName.value_or(name), m_sheet, ax);
    w->m_initparm = m_initparm;
    w->m_x = m_x;
    w->m_y = m_y;
    w->m_z = m_z;
    return w;
}

void registerSurfaceKinds(ArtistKindAdder add)
{
    add(wrapperKind<OrvSurface>("OrvSurface"));
}

} // namespace orvane::visualization
