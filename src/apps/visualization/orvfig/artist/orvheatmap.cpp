#include "apps/visualization/orvfig/artist/orvheatmap.h"

#include "apps/visualization/figureeditwidget/mpltool/colornorm.h"
#include "apps/visualization/orvfig/artist/artiststyle.h"
#include "apps/visualization/orvfig/artist/storedform.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/figure.h"
#include "lib/plot/meshcells.h"
#include "lib/value/format.h"

#include <QLoggingCategory>

#include <stdexcept>

namespace orvane::visualization {

Q_LOGGING_CATEGORY(lcOrvheatmap, "orvane.apps.visualization.orvfig.artist.orvheatmap")

namespace {

// The colour-bar keys the heat map carries for its settings panel, with the bar's
// defaults: a heat map is first drawn without a bar, which "barvis" shows.
const ValueDict &barDefaults()
{
    static const ValueDict d{{"ylocator", "AutoLocator"},
                             {"ylctvalue", ValueDict{}},
                             {"color_yt", "#000000ff"},
                             {"length_yt", 3.5},
                             {"width_yt", 0.8},
                             {"pad_yt", 3.5},
                             {"yfmt", "ScalarFormatter"},
                             {"yfmtvalue", ValueDict{}},
                             {"fontname_ytl", "DejaVu Sans"},
                             {"fontstyle_ytl", "normal"},
                             {"fontweight_ytl", "normal"},
                             {"fontsize_ytl", 10.0},
                             {"color_ytl", "#000000ff"},
                             {"barvis", false},
                             {"location", "right"},
                             {"pad", 0.05},
                             {"fraction", 0.15},
                             {"aspect", 20.0},
                             {"ylabel", ""},
                             {"blloc", "center"},
                             {"fontname_yl", "DejaVu Sans"},
                             {"fontstyle_yl", "normal"},
                             {"fontweight_yl", "normal"},
                             {"fontsize_yl", 10.0},
                             {"fontcolor_yl", "#000000ff"},
                             {"pad_yl", 4.0}};
    return d;
}

ValueDict defaults()
{
    return ValueDict{{"cmap", "viridis"},
                     {"norm", Value()},
                     {"annot", false},
                     {"fmt", ".2g"},
                     {"alpha", Value()}};
}

// The colour-map name of a "cmap" setting: a bare name (files of older versions) or the
// panel's {"name", "lut"}.
std::string cmapName(const Value &cmap, const std::string &who)
{
    if (cmap.isText())
        return cmap.text();
    if (cmap.isDict()) {
        const Value *n = cmap.dict().find("name");
        if (n && n->isText())
            return n->text();
    }
    throw std::invalid_argument(who +
                                ": \"cmap\" must be a colour-map name or {\"name\", \"lut\"}, "
                                "not " +
                                cmap.repr());
}

// The norm `full` draws with: its own, or one over the data, then the colour limits, which
// win over the norm's own as set_clim does after the norm.
std::shared_ptr<plot::Norm> drawnNorm(const ValueDict &full)
{
    const Value &norm = full.at("norm");
    std::shared_ptr<plot::Norm> n = norm.isDict()
                                        ? std::shared_ptr<plot::Norm>(makeNorm(norm.dict()))
                                        : std::make_shared<plot::Normalize>();
    if (const Value *clim = full.find("clim");
        clim && clim->isSequence() && clim->items().size() == 2 && clim->items()[0].isNumber() &&
        clim->items()[1].isNumber()) {
        n->setVmin(clim->items()[0].toDouble());
        n->setVmax(clim->items()[1].toDouble());
    }
    return n;
}

// `p` with the colour-bar keys it lacks taken from the defaults.
ValueDict withBarDefaults(const ValueDict &p)
{
    ValueDict out = barDefaults();
    out.update(p);
    return out;
}

} // namespace

OrvHeatmap::OrvHeatmap(std::string name_, std::shared_ptr<frame::Frame> block, plot::Axes *ax,
                       Value plotparm)
{
    checkPlotparmArg(plotparm);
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
    for (size_t c = 0; c < cols; ++c) {
        const frame::Column &col = m_block->columnAt(c);
        if (col.dtype() == frame::DType::Object || col.dtype() == frame::DType::Category ||
            col.dtype() == frame::DType::DateTime64)
            throw std::invalid_argument(name + ": column " + labelText(m_block->columns().at(c)) +
                                        " of the block is " + col.dtypeName() + ", not numeric");
    }
    std::vector<std::string> xl(cols), yl(rows);
    for (size_t i = 0; i < cols; ++i)
        xl[i] = labelText(m_block->columns().at(i));
    for (size_t i = 0; i < rows; ++i)
        yl[i] = labelText(m_block->index().at(i));
    m_mesh =
        plot::drawTableCells(*m_ax, frameBlock(*m_block)->values, std::move(xl), std::move(yl));
    m_mesh->set_label(name);
    m_mesh->set_picker(5.0);
    if (m_plotparm.isDict())
        applyparm(m_plotparm.dict());
    drawIdle();
}

Value OrvHeatmap::parmgetter()
{
    const ValueDict stored = m_plotparm.isDict() ? m_plotparm.dict() : ValueDict{};
    auto kept = [&](const char *key, const Value &fallback) {
        const Value *v = stored.find(key);
        return v ? *v : fallback;
    };
    ValueDict p;
    p.set("legend", kept("legend", name));
    int lut = 256;
    if (const Value *c = stored.find("cmap"); c && c->isDict())
        if (const Value *l = c->dict().find("lut"); l && l->isInt())
            lut = int(l->toInt());
    const std::string cmap = m_mesh ? m_mesh->cmap : cmapName(kept("cmap", "viridis"), name);
    p.set("cmap", ValueDict{{"name", cmap}, {"lut", lut}});
    std::optional<double> vmin, vmax;
    if (m_mesh && m_mesh->norm) {
        vmin = m_mesh->norm->vmin();
        vmax = m_mesh->norm->vmax();
    }
    p.set("clim", vmin && vmax ? Value::tuple({*vmin, *vmax}) : kept("clim", Value()));
    const std::optional<double> alpha = m_mesh ? m_mesh->get_alpha() : std::nullopt;
    p.set("alpha", alpha ? Value(*alpha) : Value(1.0));
    for (const auto &[key, value] : barDefaults())
        p.set(key, kept(key.c_str(), value));
    // Without a norm of its own the mesh spans the data: the panel edits that as the plain
    // norm over the same range, which draws the same.
    const Value norm = kept("norm", Value());
    p.set("norm", norm.isDict()
                      ? norm
                      : Value(ValueDict{{"normtype", "Normalize"},
                                        {"value", ValueDict{{"vmin", vmin ? Value(*vmin) : Value()},
                                                            {"vmax", vmax ? Value(*vmax) : Value()},
                                                            {"clip", false}}}}));
    p.set("annot", kept("annot", false));
    p.set("fmt", kept("fmt", ".2g"));
    return p;
}

void OrvHeatmap::applyparm(const ValueDict &p)
{
    if (!m_mesh)
        return;
    ValueDict full = defaults();
    full.update(p);
    m_mesh->cmap = cmapName(full.at("cmap"), name);
    m_mesh->lut = 0;
    if (const Value &cmap = full.at("cmap"); cmap.isDict())
        if (const Value *lut = cmap.dict().find("lut"); lut && lut->isInt() && lut->toInt() > 0)
            m_mesh->lut = int(lut->toInt());
    if (const Value *legend = full.find("legend"); legend && legend->isText())
        m_mesh->set_label(legend->text());
    // Without settings the norm spans the data, as a fresh mesh's does; unset limits of a set
    // norm are taken from the data the same way.
    m_mesh->norm = drawnNorm(full);
    (*m_mesh->norm)(m_mesh->values);
    const Value &alpha = full.at("alpha");
    m_mesh->set_alpha(alpha.isNone() ? std::nullopt : std::optional(alpha.toDouble()));
    drawAnnotations(full);
    m_colorbar.remove();
    if (const Value *barvis = full.find("barvis"); barvis && barvis->isBool() && barvis->toBool())
        showColorbar(m_colorbar, *m_mesh, m_ax, withBarDefaults(full));
}

void OrvHeatmap::drawAnnotations(const ValueDict &p)
{
    for (plot::Text *t : m_annotations)
        m_ax->remove_artist(t);
    m_annotations.clear();
    if (p.at("annot").toBool())
        m_annotations =
            plot::annotateCells(*m_ax, *m_mesh, frameBlock(*m_block)->values, m_block->rowCount(),
                                m_block->columnCount(), p.at("fmt").text());
}

void OrvHeatmap::parmsetter(const Value &newparm)
{
    if (!newparm.isDict())
        throw std::invalid_argument("TypeError: newparm must be a dict, not " + newparm.typeName());
    // A settings panel's result carries the colour-bar keys only: what it lacks ("annot",
    // "fmt") stays as it was. Checked on a copy first, so a refused value leaves the drawing
    // and settings as they were.
    ValueDict merged = m_plotparm.isDict() ? m_plotparm.dict() : ValueDict{};
    merged.update(newparm.dict());
    // The stored "clim" wins over the norm when drawn; a norm edited under an unchanged
    // "clim" (the panel's limit boxes write the norm) gives its limits to "clim".
    if (m_plotparm.isDict())
        if (const Value *oldClim = m_plotparm.dict().find("clim"),
            *oldNorm = m_plotparm.dict().find("norm"), *clim = merged.find("clim"),
            *norm = merged.find("norm");
            oldClim && oldNorm && clim && norm && *clim == *oldClim && !(*norm == *oldNorm) &&
            norm->isDict())
            if (const Value *value = norm->dict().find("value"); value && value->isDict()) {
                const Value *lo = value->dict().find("vmin"), *hi = value->dict().find("vmax");
                if (lo && hi && lo->isNumber() && hi->isNumber() && !lo->isBool() && !hi->isBool())
                    merged.set("clim", Value::tuple({lo->toDouble(), hi->toDouble()}));
            }
    // A refusal is soft, as every kind's: reported, and nothing changes.
    applyCheckedCopy(
        Value(std::move(merged)),
        [this](const Value &candidate) {
            ValueDict full = defaults();
            full.update(candidate.dict());
            cmapName(full.at("cmap"), name);
            if (!full.at("fmt").isText())
                throw std::invalid_argument(name + ": \"fmt\" must be a text");
            formatValue(Value(1.0), full.at("fmt").text());
            // The norm is scaled over the data as the drawing will: limits a log norm cannot
            // take are refused here, not half way through the drawing.
            std::shared_ptr<plot::Norm> norm = drawnNorm(full);
            if (m_mesh)
                (*norm)(m_mesh->values);
            if (const Value *barvis = full.find("barvis")) {
                if (!barvis->isBool())
                    throw std::invalid_argument(name + ": \"barvis\" must be True or False, not " +
                                                barvis->repr());
                if (barvis->toBool())
                    checkColorbarLook(withBarDefaults(full), cmapName(full.at("cmap"), name),
                                      *norm);
            }
        },
        [this](const ValueDict &p) { applyparm(p); }, lcOrvheatmap);
}

void OrvHeatmap::saveData(StoredForm &hf, const StoredGroup &artistgroup)
{
    hf.put(artistgroup.path() + "/z", *m_block);
}

void OrvHeatmap::loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info)
{
    m_block = std::make_shared<frame::Frame>(hf.get(artistgroup.path() + "/z"));
    const Value parm = info.contains("plotparm") ? info.at("plotparm") : Value();
    m_plotparm = parm.isDict() ? parm : Value();
}

void OrvHeatmap::restore(const ValueDict &)
{
    if (m_plotparm.isNone())
        m_plotparm = parmgetter();
}

std::shared_ptr<FigArtist> OrvHeatmap::twin(std::optional<std::string> newName, plot::Axes *ax)
{
    return std::make_shared<OrvHeatmap>(newName.value_or("qm1"), m_block, ax, m_plotparm);
}

void OrvHeatmap::remove()
{
    m_colorbar.remove();
    for (plot::Text *t : m_annotations)
        m_ax->remove_artist(t);
    m_annotations.clear();
    if (m_mesh && m_ax)
        m_ax->remove_artist(m_mesh);
    m_mesh = nullptr;
}

void registerHeatmapKinds(ArtistKindAdder add)
{
    add(wrapperKind<OrvHeatmap>("OrvHeatmap"));
}

} // namespace orvane::visualization
