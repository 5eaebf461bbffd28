/*
 * Turns a sheet into a block of numbers with x and y values and draws it as coloured cells.
 * Creation prepares first, taking the sheet and the answers to a MeshData, and then draws from
 * that MeshData and the answers alone. Saving and loading move the same MeshData to and from the
 * figure file, so a loaded mesh can be drawn without its sheet. The finished MeshData is held as
 * const and shared with twins and with the series makers handed to the store, so new data means
 * building a new one, not editing it.
 */
#include "apps/visualization/orvfig/artist/orvcolormesh.h"

#include "apps/visualization/orvfig/artist/storedform.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "lib/frame/frame.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/figure.h"
#include "lib/plot/meshcells.h"
#include "utils/func.h"

#include <QLoggingCategory>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcOrvcolormesh, "orvane.apps.visualization.orvfig.artist.orvcolormesh")

namespace orvane::visualization {

namespace {

// A missing key and a value that is not a text both throw, so the caller can compare the returned
// string directly.
std::string answer(const ValueDict &p, const char *key)
{
    const Value *v = p.find(key);
    if (!v || !v->isText())
        throw std::invalid_argument(std::string("Colormesh Init: \"") + key +
                                    "\" must be a text, not " + (v ? v->repr() : "missing"));
    return v->text();
}

} // namespace

// Both answers are checked before a cell is read. A sheet of 4 rows and 3 columns with "First Row"
// and "First Column" has r0 = 1 and c0 = 1: the block is 3 x 2, with 2 x values from row 0 and 3 y
// values from column 0.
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
    // Labels may be texts; the values they label must be numbers.
    for (size_t c = c0; c < cols; ++c) {
        const frame::Column &col = f.columnAt(c);
        if (col.dtype() != frame::DType::Object && col.dtype() != frame::DType::Category)
            continue;
        // Starting at r0 lets the label row hold texts. The row in the message counts from 0 over
        // the whole sheet, so it is not shifted when a label row was taken out.
        for (size_t r = r0; r < rows; ++r)
            if (const Value v = col.get(r); v.isText())
                throw std::invalid_argument("column " + letter[c] + " holds the text " + v.repr() +
                                            " in row " + std::to_string(r) +
                                            ", not a number: the mesh draws numbers only");
    }
    MeshData m;
    m.z = frameBlock(f, r0, c0);
    // With the first column taken out, "Header" letters the remaining columns afresh from position
    // 0, and "None" counts them from 0 too. "Name" and "First Row" still read at the sheet's own
    // column c.
    for (size_t c = c0; c < cols; ++c)
        m.x.push_back(xl == "Name"     ? Value(names[c])
                      : xl == "Header" ? Value(c0 ? columnLetter(int64_t(c - c0)) : letter[c])
                      : xl == "None"   ? Value(int64_t(c - c0))
                                       : f.columnAt(c).get(0));
    // When the sheet has one column, "First Column" leaves c0 at 0, so column 0 supplies the y
    // values and stays in the block as well.
    for (size_t r = r0; r < rows; ++r)
        m.y.push_back(yl == "First Column" ? f.columnAt(0).get(r) : f.index().at(r));
    return m;
}

OrvColormesh::OrvColormesh(std::string name_, OrvArrayPtr sheet, plot::Axes *ax, Value plotparm)
    : SingleMappedArtist(std::move(name_), ax, std::move(plotparm), lcOrvcolormesh),
      m_sheet(std::move(sheet))
{
}

// The reference points into m_mesh, so it must not be kept across a new preparation or a load,
// which replace that object. The entry name is used for the message only.
const MeshData &OrvColormesh::prepared(const char *entry) const
{
    if (!m_mesh)
        throw std::out_of_range(name + ": the colour mesh has no \"" + entry +
                                "\" before its data is prepared");
    return *m_mesh;
}

// Answers already present, from setInitparm(), a twin or a load, skip the questions. If
// preparemesh() throws, the earlier m_mesh stays, because the assignment comes last.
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
    requireAxes("the colour mesh");
    if (!m_mesh || m_mesh->z->values.empty())
        throw std::invalid_argument(name + ": the colour mesh has no prepared data");
    const ZData &z = *m_mesh->z;
    // Transposing moves cells without changing them, so the limits can be taken from the block as
    // stored.
    const auto [lo, hi] = finiteLimits(z.values, name + ": \"z\"");
    const bool trs = m_initparm && m_initparm->contains("trs") && m_initparm->at("trs").toBool();
    // Transposed: the sheet's rows along x, its columns along y.
    std::vector<double> values = trs ? plot::transposed(z.values, z.rows, z.cols) : z.values;
    // The values and the axes must swap together. A 3 x 2 block has 2 x and 3 y values; transposed
    // it is 2 x 3, with the 3 y values along x.
    const ValueList &xs = trs ? m_mesh->y : m_mesh->x, &ys = trs ? m_mesh->x : m_mesh->y;
    const std::vector<double> xe = plot::nearestEdges(plot::categoryPositions(xs, m_ax->xaxis));
    const std::vector<double> ye = plot::nearestEdges(plot::categoryPositions(ys, m_ax->yaxis));
    // The values are moved into the mesh, so from here on they must be read from m_drawn. The norm
    // is called for its effect on itself, as the result is dropped, and before the colour bar
    // settings are built from the mesh.
    m_drawn =
        m_ax->pcolormesh(xe, ye, std::move(values), "jet", std::make_shared<plot::Normalize>());
    (*m_drawn->norm)(m_drawn->values);
    m_drawn->set_label("qm1");
    ValueDict p = firstMappedSettings("jet", lo, hi);
    p.update(firstColorbar("Value", *m_drawn));
    // The settings are replaced as the last step, so a drawing that throws earlier keeps the
    // previous ones.
    m_plotparm = Value(std::move(p));
}

void OrvColormesh::restyle(const ValueDict &p, const MappedLook &look)
{
    // The mapping goes first, because the colour bar shows the map and norm of the drawn mesh. The
    // mesh must already be drawn: m_drawn is used without a test.
    applyMapping(*m_drawn, look, m_drawn->values);
    placeColorbar(p, look);
}

void OrvColormesh::saveData(StoredForm &hf, const StoredGroup &artistgroup)
{
    // The callbacks capture this shared pointer by value, so the block stays alive and unchanged
    // for them even if m_mesh is replaced before they run.
    const std::shared_ptr<const MeshData> mesh = m_mesh;
    putZData(hf, artistgroup.path() + "/zdata", mesh->z);
    hf.putMadeSeries(artistgroup.path() + "/xdata",
                     [mesh] { return frame::Series(frame::Column::fromValues(mesh->x)); });
    hf.putMadeSeries(artistgroup.path() + "/ydata",
                     [mesh] { return frame::Series(frame::Column::fromValues(mesh->y)); });
}

void OrvColormesh::saveOwn(ValueDict &info) const
{
    // Absent answers are written as a none value, which loadOwn() reads back as no answers because
    // it is not a dict.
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
    // x needs one value per column and y one per row. The new mesh is published only after this
    // check, so a mismatch leaves the old m_mesh in place.
    if (mesh->x.size() != mesh->z->cols || mesh->y.size() != mesh->z->rows)
        throw std::runtime_error(artistgroup.path() + ": " + std::to_string(mesh->x.size()) +
                                 " x and " + std::to_string(mesh->y.size()) +
                                 " y values for a block of " + std::to_string(mesh->z->rows) +
                                 " x " + std::to_string(mesh->z->cols));
    m_mesh = std::move(mesh);
}

std::shared_ptr<FigArtist> OrvColormesh::twin(std::optional<std::string> newName, plot::Axes *ax)
{
    // The constructor takes neither the answers nor the mesh, so they are handed over here. The
    // mesh is shared, not copied, and the twin has no drawn cells of its own until it is plotted.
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
