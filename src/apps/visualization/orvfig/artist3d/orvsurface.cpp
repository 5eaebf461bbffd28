/*
 * Draws a block of heights as a 3-D surface and keeps a flat QuadMesh beside it to stand for the
 * surface at the colour bar. The proxy carries the surface's face values, colour map, norm and
 * label, so plot() and restyle() must update both together. The field has to be filled, by
 * preparedata() or loadOwn(), before plot() reads it.
 */
#include "apps/visualization/orvfig/artist3d/orvsurface.h"

#include "apps/visualization/orvfig/artist/orvimshow.h"
#include "apps/visualization/orvfig/artist3d/xyzartist.h"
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
    // Checked before the members are set, and while plotparm still holds its value: it is moved
    // from below.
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
    // Null until plot() has finished and again after removeDrawn(), though the proxy itself exists
    // throughout.
    return m_surface ? &m_barProxy : nullptr;
}

void OrvSurface::create()
{
    preparedata();
    plot();
    m_ax->set_xlabel("column");
    m_ax->set_ylabel("row index");
    // plot() has already passed these axes through require3d, which the unchecked cast relies on.
    auto *ax3 = static_cast<plot::Axes3D *>(m_ax);
    ax3->margins(0, 0);
    ax3->set_zmargin(0);
}

void OrvSurface::plot()
{
    auto *ax3 = static_cast<plot::Axes3D *>(require3d(m_ax, name));
    const bool transpose = m_field.transposed(name);
    const GridField &f = m_field;
    const size_t rows = f.z->rows, cols = f.z->cols;
    // A face lies between neighbouring rows and columns: 2 x 2 points give one face, 1 x 5 give
    // none.
    if (rows < 2 || cols < 2)
        throw std::invalid_argument(name + ": a surface needs at least 2 rows and 2 columns, not " +
                                    std::to_string(rows) + " x " + std::to_string(cols));
    // Drawn over the coordinates themselves: a block of a million cells lays out no grids.
    auto norm = std::make_shared<plot::Normalize>();
    // Transposing swaps which coordinate comes first. The flag travels with its array: false with
    // f.x, one value per column, true with f.y, one per row.
    plot::Poly3DCollection *pc = transpose
                                     ? ax3->plot_surface(int(rows), int(cols), f.x, false, f.y,
                                                         true, f.z->values, "jet", {}, 0, 0, norm)
                                     : ax3->plot_surface(int(rows), int(cols), f.y, true, f.x,
                                                         false, f.z->values, "jet", {}, 0, 0, norm);
    // The norm spans the finite face means: one infinite height must not flatten the map.
    std::pair<double, double> lim;
    // The limits need the face values, so the collection is already on the axes when they are
    // found; on a throw it is taken off again and m_surface is not set to it.
    try {
        lim = finiteLimits(pc->array, name + ": the surface heights");
    } catch (...) {
        ax3->remove_artist(pc);
        throw;
    }
    pc->norm = std::make_shared<plot::Normalize>(lim.first, lim.second);
    pc->set_label("qm1");
    m_surface = pc;
    // Started afresh, so no look from an earlier drawing stays on the proxy; the norm is shared
    // with the surface.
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
    m_surface->lut = look.lut;
    // Cloned because autoscaleNone may fill in limits from this surface's faces, which must not
    // change the norm in `look`.
    m_surface->norm = std::shared_ptr<plot::Norm>(look.norm->clone());
    m_surface->norm->autoscaleNone(m_surface->array);
    m_surface->set_alpha(look.alpha);
    if (look.legend)
        m_surface->set_label(*look.legend);
    m_surface->touch();
    m_barProxy.cmap = m_surface->cmap;
    m_barProxy.lut = m_surface->lut;
    m_barProxy.norm = m_surface->norm;
    m_barProxy.set_alpha(look.alpha);
    // Taken from the surface and not from look.legend, which may be unset; the surface then keeps
    // its former label.
    m_barProxy.set_label(m_surface->get_label());
    placeColorbar(p, look);
}

void OrvSurface::removeDrawn()
{
    if (m_surface && m_ax)
        m_ax->remove_artist(m_surface);
    // Cleared even without axes, so mappable() stops offering the proxy.
    m_surface = nullptr;
}

void OrvSurface::loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info)
{
    m_field.load(hf, artistgroup, info);
    const GridField &f = m_field;
    // One x per column and one y per row: a block of 3 x 4 needs 4 x and 3 y values. Checked at
    // loading, before plot() pairs them with the heights.
    if (f.x.size() != f.z->cols || f.y.size() != f.z->rows)
        throw std::runtime_error(artistgroup.path() + ": " + std::to_string(f.x.size()) +
                                 " x and " + std::to_string(f.y.size()) +
                                 " y values for a block of " + std::to_string(f.z->rows) + " x " +
                                 std::to_string(f.z->cols));
}

void OrvSurface::restore(const ValueDict &info)
{
    // Settings absent or not a dict are passed over, leaving the look that is there.
    if (const Value *p = info.find("plotparm"); p && p->isDict())
        parmsetter(*p);
}

std::shared_ptr<FigArtist> OrvSurface::twin(std::optional<std::string> newName, plot::Axes *ax)
{
    auto w = std::make_shared<OrvSurface>(newName.value_or(name), m_sheet, ax);
    // The copy gets the field as it stands along with the shared sheet, but neither the settings
    // nor the drawn surface.
    w->m_field = m_field;
    return w;
}

void registerSurfaceKinds(ArtistKindAdder add)
{
    add(wrapperKind<OrvSurface>("OrvSurface"));
}

} // namespace orvane::visualization
