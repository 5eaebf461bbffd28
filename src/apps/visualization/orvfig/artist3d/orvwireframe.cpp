/*
 * Turns a sheet block into one x per column, one y per row and shared heights, and draws them as a
 * 3-D wireframe. prepare() or load() fills the grid field, grids() then spreads the coordinates
 * over the cells for the plot call, and save() with saveInfo() writes what load() reads. Data must
 * be in place before plot(), and a drawn wireframe before setquadmeshparm() or remove().
 */
#include "apps/visualization/orvfig/artist3d/orvwireframe.h"

#include "apps/visualization/orvfig/artist/orvimshow.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/artist/storedform.h"
#include "apps/visualization/orvfig/artist3d/xyzartist.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "lib/frame/frame.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/axes3d.h"

#include <stdexcept>

namespace orvane::visualization {

// An empty entry becomes NaN instead of being skipped, so positions still match the columns or
// rows: 1, none, 3 gives 1, NaN, 3.
std::vector<double> meshCoordinates(const ValueList &v, const std::string &what)
{
    std::vector<double> out;
    out.reserve(v.size());
    for (const Value &c : v) {
        if (c.isText())
            throw std::invalid_argument(what + " holds the text \"" + c.text() +
                                        "\", not a coordinate");
        out.push_back(c.isNone() ? std::nan("") : c.toDouble());
    }
    return out;
}

void GridField::prepare(const OrvArrayPtr &sheet, const std::string &who)
{
    if (!sheet)
        throw std::invalid_argument(who + ": the " + kind + " has no sheet \"z\"");
    if (!initparm) {
        // A cancelled question throws before initparm is set, so the next prepare() asks again.
        // Once given, the answers stay even if the sheet is refused below.
        std::optional<ValueDict> got = drawAsker().colormeshParams(nullptr);
        if (!got)
            throw std::invalid_argument("Cancel plot");
        initparm = std::move(*got);
    }
    MeshData mesh = preparemesh(*sheet, *initparm);
    // Both lists are converted into locals because the y values can still be refused after x has
    // passed; assigning x at once could leave it beside an older y and z.
    std::vector<double> xs = meshCoordinates(mesh.x, who + ": the x values (\"xlabel\" " +
                                                         initparm->at("xlabel").repr() + ")");
    std::vector<double> ys = meshCoordinates(mesh.y, who + ": the y values (\"ylabel\" " +
                                                         initparm->at("ylabel").repr() + ")");
    x = std::move(xs);
    y = std::move(ys);
    z = mesh.z;
}

bool GridField::transposed(const std::string &who) const
{
    if (!initparm)
        throw std::logic_error(who + ": the " + kind + " has no set-up answers");
    // z is tested first because the size comparisons dereference it. A z of 2 rows and 3 columns
    // needs three x and two y.
    if (!z || x.size() != z->cols || y.size() != z->rows)
        throw std::invalid_argument(who + ": the " + kind +
                                    " needs one x per column and one y per row of z");
    const Value *trs = initparm->find("trs");
    return trs && trs->isBool() && trs->toBool();
}

// For 2 rows and 3 columns with x = 1, 2, 3 and y = 10, 20, X becomes 1, 2, 3, 1, 2, 3 and Y
// becomes 10, 10, 10, 20, 20, 20. With "trs" true the pair is (X, Y), otherwise (Y, X), so the
// caller's first grid then changes from row to row.
std::pair<std::vector<double>, std::vector<double>> GridField::grids(const std::string &who) const
{
    // Must come before z is read: transposed() throws when z is missing or the coordinates do not
    // fit.
    const bool transpose = transposed(who);
    // Filled row by row as they are made: a block of millions of cells is written once.
    const size_t rows = z->rows, cols = z->cols;
    std::vector<double> X, Y;
    X.reserve(rows * cols);
    Y.reserve(rows * cols);
    for (size_t r = 0; r < rows; ++r) {
        X.insert(X.end(), x.begin(), x.end());
        Y.insert(Y.end(), cols, y[r]);
    }
    if (transpose)
        return {std::move(X), std::move(Y)};
    return {std::move(Y), std::move(X)};
}

void GridField::save(StoredForm &hf, const StoredGroup &artistgroup, const std::string &who) const
{
    if (!z)
        throw std::logic_error(who + " has no data to save");
    putZData(hf, artistgroup.path() + "/zdata", z);
    // x and y are the grid's coordinates, one per row or column: short, copied now.
    hf.put(artistgroup.path() + "/xdata", frame::Series(frame::Column::float64(x)));
    hf.put(artistgroup.path() + "/ydata", frame::Series(frame::Column::float64(y)));
}

void GridField::saveInfo(ValueDict &info) const
{
    // Missing answers are stored as none, which load() turns back into no answers.
    info.set("initparm", initparm ? Value(*initparm) : Value());
}

void GridField::load(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info)
{
    // After loading without a dict here, grids() refuses to work until prepare() or setInitparm()
    // supplies answers.
    const Value *init = info.find("initparm");
    initparm = init && init->isDict() ? std::optional<ValueDict>(init->dict()) : std::nullopt;
    z = getZData(hf, artistgroup.path() + "/zdata");
    x = hf.get(artistgroup.path() + "/xdata").columnAt(0).toDoubles();
    y = hf.get(artistgroup.path() + "/ydata").columnAt(0).toDoubles();
}

Orvwireframe::Orvwireframe(std::string name_, OrvArrayPtr sheet, plot::Axes *ax, Value plotparm)
{
    m_plotparm = checkedParm(plotparm);
    m_ax = ax;
    m_sheet = std::move(sheet);
    name = std::move(name_);
}

void Orvwireframe::create()
{
    preparedata();
    plot();
}

void Orvwireframe::plot()
{
    // require3d() has already tested the type, so the static_cast needs no check of its own.
    auto *ax3 = static_cast<plot::Axes3D *>(require3d(m_ax, name));
    const auto [X, Y] = m_field.grids(name);
    plot::Line3DCollection *lc =
        ax3->plot_wireframe(int(m_field.z->rows), int(m_field.z->cols), X, Y, m_field.z->values);
    lc->set_label("qm1");
    m_artist = lc;
    m_plotparm = Value();
}

std::shared_ptr<FigArtist> Orvwireframe::twin(std::optional<std::string> newName, plot::Axes *ax)
{
    // The twin starts undrawn and without a colour bar. It shares the sheet and the heights with
    // this wrapper but has its own copy of the answers and coordinates, so it can be plotted
    // without asking again.
    auto w = std::make_shared<Orvwireframe>(newName.value_or(name), m_sheet, ax);
    w->m_field = m_field;
    return w;
}

void Orvwireframe::remove()
{
    if (!m_artist)
        throw std::logic_error(name + ": the wireframe was never drawn");
    m_ax->remove_artist(m_artist);
    // Clearing the pointer makes a second remove() throw instead of handing the axes the same
    // collection twice.
    m_artist = nullptr;
    m_colorbar.remove();
}

ValueDict Orvwireframe::setquadmeshparm(const Value &newparm)
{
    if (!newparm.isDict())
        throw std::invalid_argument("TypeError: newparm must be a dict, not " + newparm.typeName());
    if (!m_artist || !m_field.z)
        throw std::logic_error(name + ": the wireframe was never drawn");
    const ValueDict &p = newparm.dict();
    const MappedLook look = checkMappedLook(p);
    auto proxy = std::make_unique<plot::QuadMesh>();
    proxy->values = m_field.z->values;
    applyMapping(*proxy, look, proxy->values);
    m_artist->set_alpha(look.alpha);
    if (look.legend)
        m_artist->set_label(*look.legend);
    m_artist->touch();
    // The old bar goes before the proxy is replaced, since it was shown from that proxy and the
    // assignment destroys it.
    m_colorbar.remove();
    m_barProxy = std::move(proxy);
    if (look.barvis)
        showColorbar(m_colorbar, *m_barProxy, m_ax, p);
    return p;
}

void registerWireframeKinds(ArtistKindAdder add)
{
    add(wrapperKind<Orvwireframe>("Orvwireframe"));
}

} // namespace orvane::visualization
