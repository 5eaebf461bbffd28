#include "apps/visualization/orvfig/artist/orvcolormesh.h"

#include "apps/visualization/orvfig/base/drawasker.h"
#include "lib/frame/frame.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/figure.h"
#include "lib/plot/ticker.h"

#include <QLoggingCategory>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcOrvcolormesh, "orvane.apps.visualization.orvfig.artist.orvcolormesh")

namespace orvane::visualization {

namespace {

// Spreadsheet letters: A..Z, AA, AB, ...
std::string letters(size_t i)
{
    std::string s;
    ++i;
    while (i > 0) {
        const size_t r = (i - 1) % 26;
        s.insert(s.begin(), char('A' + r));
        i = (i - 1) / 26;
    }
    return s;
}

std::string answer(const ValueDict &p, const char *key)
{
    const Value *v = p.find(key);
    if (!v || !v->isText())
        throw std::invalid_argument(std::string("Colormesh Init: \"") + key +
                                    "\" must be a text, not " + (v ? v->repr() : "missing"));
    return v->text();
}

bool allNumbers(const ValueList &v)
{
    for (const Value &x : v)
        if (!x.isNumber() || x.isBool())
            return false;
    return true;
}

// Cell edges around centres (matplotlib's "nearest" shading): midpoints, the ends mirrored.
std::vector<double> edgesOf(const std::vector<double> &c)
{
    std::vector<double> e(c.size() + 1);
    if (c.size() == 1) {
        e[0] = c[0] - 0.5;
        e[1] = c[0] + 0.5;
        return e;
    }
    for (size_t i = 1; i < c.size(); ++i)
        e[i] = 0.5 * (c[i - 1] + c[i]);
    e[0] = c[0] - (e[1] - c[0]);
    e[c.size()] = c.back() + (c.back() - e[c.size() - 1]);
    return e;
}

// Numbers as they are; texts as categories 0, 1, ... with their names as tick labels.
std::vector<double> positions(const ValueList &v, plot::Axis &axis)
{
    std::vector<double> p(v.size());
    if (allNumbers(v)) {
        for (size_t i = 0; i < v.size(); ++i)
            p[i] = v[i].toDouble();
        return p;
    }
    std::vector<std::string> names(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        p[i] = double(i);
        names[i] = v[i].isText() ? v[i].text() : v[i].str();
    }
    axis.majorLocator = std::make_unique<plot::FixedLocator>(p);
    axis.majorFormatter = std::make_unique<plot::FixedFormatter>(names);
    return p;
}

} // namespace

MeshData preparemesh(const OrvArray &sheet, const ValueDict &initparm)
{
    const std::string xl = answer(initparm, "xlabel"), yl = answer(initparm, "ylabel");
    if (xl != "Header" && xl != "Name" && xl != "First Row" && xl != "None")
        throw std::invalid_argument("Colormesh Init: \"xlabel\" " + Value(xl).repr() +
                                    " is not one of 'Header', 'Name', 'First Row', 'None'");
    if (yl != "RowIndex" && yl != "First Column")
        throw std::invalid_argument("Colormesh Init: \"ylabel\" " + Value(yl).repr() +
                                    " is not one of 'RowIndex', 'First Column'");
    const frame::Frame &f = sheet.data();
    const size_t rows = f.rowCount(), cols = f.columnCount();
    const std::vector<std::string> letter = sheet.columns();
    const std::vector<std::string> names = sheet.names();
    // A single column keeps itself: the sheet refuses to remove its only column.
    const size_t c0 = (yl == "First Column" && cols > 1) ? 1 : 0;
    const size_t r0 = xl == "First Row" && rows > 0 ? 1 : 0;
    MeshData m;
    m.z = std::make_shared<ZData>();
    m.z->rows = rows - r0;
    m.z->cols = cols - c0;
    // Numeric columns are read whole; only object cells go one by one (text becomes NaN).
    const size_t zc = cols - c0;
    m.z->values.assign(m.z->rows * zc, NAN);
    for (size_t c = c0; c < cols; ++c) {
        const frame::Column &col = f.columnAt(c);
        const frame::DType t = col.dtype();
        if (t == frame::DType::Float64 || t == frame::DType::Float32 || t == frame::DType::Int64) {
            const std::vector<double> d = col.toDoubles();
            for (size_t r = r0; r < rows; ++r)
                m.z->values[(r - r0) * zc + (c - c0)] = d[r];
            continue;
        }
        for (size_t r = r0; r < rows; ++r) {
            const Value v = col.get(r);
            m.z->values[(r - r0) * zc + (c - c0)] = v.isNumber() ? v.toDouble() : NAN;
        }
    }
    for (size_t c = c0; c < cols; ++c) {
        if (xl == "Name")
            m.x.push_back(Value(names[c]));
        else if (xl == "Header")
            m.x.push_back(Value(c0 ? letters(c - c0) : letter[c]));
        else if (xl == "None")
            m.x.push_back(Value(int64_t(c - c0)));
        else
            m.x.push_back(f.columnAt(c).get(0));
    }
    for (size_t r = r0; r < rows; ++r) {
        if (yl == "First Column")
            m.y.push_back(f.columnAt(0).get(r));
        else
            m.y.push_back(f.index().at(r));
    }
    return m;
}

OrvColormesh::OrvColormesh(std::string name_, OrvArrayPtr sheet, plot::Axes *ax, Value plotparm)
    : SingleMappedArtist(std::move(name_), ax, std::move(plotparm), lcOrvcolormesh),
      m_sheet(std::move(sheet))
{
}

void OrvColormesh::create()
{
    preparedata();
    plot();
}

void OrvColormesh::preparedata()
{
    if (!m_sheet)
        throw std::invalid_argument(name + ": the colour mesh has no sheet \"z\"");
    if (!m_initparm) {
        std::optional<ValueDict> got = drawAsker().colormeshParams(nullptr);
        if (!got)
            throw std::invalid_argument("Cancel plot");
        m_initparm = std::move(*got);
    }
    m_mesh = std::make_shared<MeshData>(preparemesh(*m_sheet, *m_initparm));
}

void OrvColormesh::plot()
{
    if (!m_ax)
        throw std::logic_error(name + ": the colour mesh has no axes to draw on");
    if (!m_mesh || m_mesh->z->values.empty())
        throw std::invalid_argument(name + ": the colour mesh has no prepared data");
    const ZData &z = *m_mesh->z;
    const auto [lo, hi] = finiteLimits(z.values, name + ": \"z\"");
    const bool trs = m_initparm && m_initparm->contains("trs") && m_initparm->at("trs").toBool();
    std::vector<double> values = z.values;
    const ValueList *xs = &m_mesh->x, *ys = &m_mesh->y;
    if (trs) {
        // The sheet's rows along x, its columns along y.
        values.assign(z.values.size(), 0.0);
        for (size_t r = 0; r < z.rows; ++r)
            for (size_t c = 0; c < z.cols; ++c)
                values[c * z.rows + r] = z.at(r, c);
        std::swap(xs, ys);
    }
    const std::vector<double> xe = edgesOf(positions(*xs, m_ax->xaxis));
    const std::vector<double> ye = edgesOf(positions(*ys, m_ax->yaxis));
    m_drawn =
        m_ax->pcolormesh(xe, ye, std::move(values), "jet", std::make_shared<plot::Normalize>());
    (*m_drawn->norm)(m_drawn->values);
    m_drawn->set_label("qm1");
    ValueDict p = firstMappedSettings("jet", lo, hi);
    p.update(firstColorbar("Value", *m_drawn));
    m_plotparm = Value(std::move(p));
}

void OrvColormesh::restyle(const ValueDict &p, const MappedLook &look)
{
    applyMapping(*m_drawn, look, m_drawn->values);
    placeColorbar(p, look);
}

void OrvColormesh::saveData(h5::HDFStore &hf, const h5::Group &artistgroup)
{
    putZData(hf, artistgroup.path() + "/zdata", *m_mesh->z);
    putColumn(hf, artistgroup.path() + "/xdata", frame::Column::fromValues(m_mesh->x));
    putColumn(hf, artistgroup.path() + "/ydata", frame::Column::fromValues(m_mesh->y));
}

void OrvColormesh::saveOwn(ValueDict &info) const
{
    info.set("initparm", m_initparm ? Value(*m_initparm) : Value());
}

void OrvColormesh::loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info)
{
    const Value *init = info.find("initparm");
    m_initparm = init && init->isDict() ? std::optional<ValueDict>(init->dict()) : std::nullopt;
    auto mesh = std::make_shared<MeshData>();
    mesh->z = getZData(hf, artistgroup.path() + "/zdata");
    mesh->x = hf.get(artistgroup.path() + "/xdata").columnAt(0).values();
    mesh->y = hf.get(artistgroup.path() + "/ydata").columnAt(0).values();
    if (mesh->x.size() != mesh->z->cols || mesh->y.size() != mesh->z->rows)
        throw std::runtime_error(artistgroup.path() + ": " + std::to_string(mesh->x.size()) +
                                 " x and " + std::to_string(mesh->y.size()) +
                                 " y values for a block of " + std::to_string(mesh->z->rows) +
                                 " x " + std::to_string(mesh->z->cols));
    m_mesh = std::move(mesh);
}

std::shared_ptr<FigArtist> OrvColormesh::twin(std::optional<std::string> newName, plot::Axes *ax)
{
    auto w = std::make_shared<OrvColormesh>(newName.value_or(name), m_sheet, ax, m_plotparm);
    w->m_initparm = m_initparm;
    w->m_mesh = m_mesh;
    return w;
}

void registerColormeshKinds(ArtistKindAdder add)
{
    add(wrapperKind<OrvColormesh>("OrvColormesh"));
}

} // namespace orvane::visualization
