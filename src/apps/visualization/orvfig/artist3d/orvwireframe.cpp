#include "apps/visualization/orvfig/artist3d/orvwireframe.h"

#include "apps/visualization/orvfig/artist/orvimshow.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/artist3d/xyzartist.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "lib/frame/frame.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/axes3d.h"

#include <stdexcept>

namespace orvane::visualization {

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

GridField prepareGridField(const OrvArrayPtr &sheet, std::optional<ValueDict> &initparm,
                           const std::string &who, const std::string &kind)
{
    if (!sheet)
        throw std::invalid_argument(who + ": the " + kind + " has no sheet \"z\"");
    if (!initparm) {
        std::optional<ValueDict> got = drawAsker().colormeshParams(nullptr);
        if (!got)
            throw std::invalid_argument("Cancel plot");
        initparm = std::move(*got);
    }
    MeshData mesh = preparemesh(*sheet, *initparm);
    GridField out;
    out.x = meshCoordinates(mesh.x, who + ": the x values (\"xlabel\" " +
                                        initparm->at("xlabel").repr() + ")");
    out.y = meshCoordinates(mesh.y, who + ": the y values (\"ylabel\" " +
                                        initparm->at("ylabel").repr() + ")");
    out.z = mesh.z;
    return out;
}

void Orvwireframe::preparedata()
{
    // Checked before anything is kept: a refused block leaves the wrapper as it was.
    GridField f = prepareGridField(m_sheet, m_initparm, name, "wireframe");
    m_x = std::move(f.x);
    m_y = std::move(f.y);
    m_z = std::move(f.z);
}

void Orvwireframe::plot()
{
    auto *ax3 = static_cast<plot::Axes3D *>(require3d(m_ax, name));
    if (!m_initparm)
        throw std::logic_error(name + ": the wireframe has no set-up answers");
    if (!m_z || m_x.size() != m_z->cols || m_y.size() != m_z->rows)
        throw std::invalid_argument(name + ": the wireframe needs one x per column and one y "
                                           "per row of z");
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
    plot::Line3DCollection *lc = transpose
                                     ? ax3->plot_wireframe(int(rows), int(cols), X, Y, m_z->values)
                                     : ax3->plot_wireframe(int(rows), int(cols), Y, X, m_z->values);
    lc->set_label("qm1");
    m_artist = lc;
    m_plotparm = Value();
}

void putGridTables(h5::HDFStore &hf, const h5::Group &artistgroup, const std::vector<double> &x,
                   const std::vector<double> &y, const std::shared_ptr<const ZData> &z,
                   const std::string &who)
{
    if (!z)
        throw std::logic_error(who + " has no data to save");
    putZData(hf, artistgroup.path() + "/zdata", *z);
    hf.put(artistgroup.path() + "/xdata",
           frame::Frame({frame::Column::float64(x)}, frame::Index::range(1)));
    hf.put(artistgroup.path() + "/ydata",
           frame::Frame({frame::Column::float64(y)}, frame::Index::range(1)));
}

void getGridTables(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info,
                   std::optional<ValueDict> &initparm, std::vector<double> &x,
                   std::vector<double> &y, std::shared_ptr<const ZData> &z)
{
    const Value *init = info.find("initparm");
    initparm = init && init->isDict() ? std::optional<ValueDict>(init->dict()) : std::nullopt;
    z = getZData(hf, artistgroup.path() + "/zdata");
    x = hf.get(artistgroup.path() + "/xdata").columnAt(0).toDoubles();
    y = hf.get(artistgroup.path() + "/ydata").columnAt(0).toDoubles();
}

void Orvwireframe::saveData(h5::HDFStore &hf, const h5::Group &artistgroup)
{
    putGridTables(hf, artistgroup, m_x, m_y, m_z, name + ": the wireframe");
}

void Orvwireframe::saveOwn(ValueDict &info) const
{
    info.set("initparm", m_initparm ? Value(*m_initparm) : Value());
}

void Orvwireframe::loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info)
{
    getGridTables(hf, artistgroup, info, m_initparm, m_x, m_y, m_z);
}

std::shared_ptr<FigArtist> Orvwireframe::twin(std::optional<std::string> newName, plot::Axes *ax)
{
    auto w = std::make_shared<Orvwireframe>(newName.value_or(name), m_sheet, ax);
    w->m_initparm = m_initparm;
    w->m_x = m_x;
    w->m_y = m_y;
    w->m_z = m_z;
    return w;
}

void Orvwireframe::remove()
{
    if (!m_artist)
        throw std::logic_error(name + ": the wireframe was never drawn");
    m_ax->remove_artist(m_artist);
    m_artist = nullptr;
}

void registerWireframeKinds(ArtistKindAdder add)
{
    add(wrapperKind<Orvwireframe>("Orvwireframe"));
}

} // namespace orvane::visualization
