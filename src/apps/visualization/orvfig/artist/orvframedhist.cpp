/*
 * Bins the columns of a shared block into one matrix, draws it as a colour mesh with a bar, and
 * keeps mesh, bar and settings in step. plot() draws from m_plotparm, building defaults when it
 * holds no dict; create() also labels the axes and merges the drawn look back into the settings.
 * An edit enters through parmsetter(), which checks it first, lets setframedhistparm() compare it
 * with the kept dict to choose between recomputing and restyling, and stores it last. For a stored
 * artist, loadOwn() fills block and settings, and restore() finishes the work once mesh and bar
 * have been drawn.
 */
#include "apps/visualization/orvfig/artist/orvframedhist.h"

#include "apps/visualization/figureeditwidget/mpltool/colornorm.h"
#include "apps/visualization/orvfig/artist/artiststyle.h"
#include "apps/visualization/orvfig/artist/colormapped.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/artist/storedform.h"
#include "apps/visualization/orvfig/base/utils.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/colorbar.h"
#include "lib/plot/colormap.h"
#include "lib/plot/figure.h"
#include "lib/plot/histogram.h"
#include "lib/plot/histogrambars.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcOrvframed, "orvane.apps.visualization.orvfig.artist.orvframedhist")

namespace orvane::visualization {

namespace {

std::pair<double, double> rangeOf(const Value &v)
{
    // Accepts any two-item sequence, so a list and a tuple both pass; NaN and infinite ends are
    // refused before they can reach the bin edges.
    if (!v.isSequence() || v.items().size() != 2)
        throw std::invalid_argument("framed histogram settings: \"range\" must be a pair of "
                                    "numbers");
    const double lo = number(v.items()[0], "range"), hi = number(v.items()[1], "range");
    // Equal ends are numpy's too: its histogram widens them by 0.5 each way.
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(lo <= hi))
        throw std::invalid_argument("framed histogram settings: \"range\" must run from a lower "
                                    "to a higher (or equal) finite value, not " +
                                    v.repr());
    return {lo, hi};
}

int binsOf(const Value &v)
{
    // A bool is refused explicitly, so True cannot pass as one bin. The upper bound also keeps the
    // narrowing to int below from losing anything.
    if (!v.isInt() || v.isBool() || v.toInt() < 1 || v.toInt() > 100000)
        throw std::invalid_argument("framed histogram settings: \"bins\" must be an integer from "
                                    "1 to 100000, not " +
                                    v.repr());
    return int(v.toInt());
}

const Value &key(const ValueDict &p, const char *k)
{
    // Looks the key up by hand so that the error names it in this module's wording. The returned
    // reference points into p and lives no longer than p does.
    if (!p.contains(k))
        throw std::invalid_argument(std::string("framed histogram settings: the key \"") + k +
                                    "\" is missing");
    return p.at(k);
}

std::string cmapName(const Value &cmap)
{
    if (!cmap.isDict() || !cmap.dict().contains("name") || !cmap.dict().at("name").isText())
        throw std::invalid_argument("framed histogram settings: \"cmap\" must be {\"name\": ..., "
                                    "\"lut\": ...}");
    const std::string name = cmap.dict().at("name").text();
    // The name is matched exactly against the known maps, so an unknown one fails here with a
    // clear message rather than during drawing.
    const auto &names = plot::colormapNames();
    if (std::find(names.begin(), names.end(), name) == names.end())
        throw std::invalid_argument("framed histogram settings: unknown colour map \"" + name +
                                    "\"");
    return name;
}

// The entries of the map the settings ask for (0: the map's own).
int cmapLut(const Value &cmap)
{
    // Never throws: a missing, non-integer, zero or negative "lut" gives 0, while 256 gives 256.
    const Value *lut = cmap.isDict() ? cmap.dict().find("lut") : nullptr;
    return lut && lut->isInt() && lut->toInt() > 0 ? int(lut->toInt()) : 0;
}

// The block's columns read in place; columns of other dtypes are converted into `kept`.
std::vector<std::span<const double>> columnsOf(const frame::Frame &z,
                                               std::vector<std::vector<double>> &kept)
{
    // The spans own nothing, so both z and kept have to outlive the returned vector; plot() and
    // preparedata() keep them in scope for as long as the spans are used.
    std::vector<std::span<const double>> out;
    kept.reserve(z.columnCount()); // the spans point into it
    for (size_t j = 0; j < z.columnCount(); ++j) {
        const frame::Column &c = z.columnAt(j);
        if (c.dtype() == frame::DType::Float64) {
            out.push_back(c.f64());
        } else {
            kept.push_back(c.toDoubles());
            out.push_back(kept.back());
        }
    }
    return out;
}

ValueDict placement()
{
    // These are the four keys makeColorbar() reads, merged into the default settings by plot().
    return ValueDict{{"location", "right"}, {"pad", 0.05}, {"fraction", 0.1}, {"aspect", 20}};
}

} // namespace

OrvFrmeHist::OrvFrmeHist(std::string name_, std::shared_ptr<const frame::Frame> z, plot::Axes *ax,
                         Value plotparm)
    : m_z(std::move(z))
{
    // Nothing is drawn or computed yet. Settings left as none are filled in by plot(), and the
    // block is shared with the caller rather than copied.
    m_plotparm = checkedParm(plotparm);
    name = std::move(name_);
    m_ax = ax;
}

std::pair<std::vector<double>, std::vector<double>>
OrvFrmeHist::preparedata(const frame::Frame &z, std::pair<double, double> range, int bins,
                         bool density)
{
    if (z.columnCount() == 0)
        throw std::invalid_argument("framed histogram: the block has no column");
    // The edges come from the range and the bin count alone, which is why the sample passed is
    // empty. All columns are binned on these same edges, so a matrix row means the same value
    // interval in every frame.
    const std::vector<double> edges = plot::histogramBinEdges({}, std::to_string(bins), range);
    std::vector<std::vector<double>> kept;
    std::vector<double> matrix = plot::columnHistograms(columnsOf(z, kept), edges, density);
    return {std::move(matrix), edges};
}

void OrvFrmeHist::drawMesh(const ValueDict &p, Histograms *computed)
{
    // Expects p to be complete and valid. A matrix handed in is moved from, so the caller must not
    // read it afterwards, and it has to match the range, bins and density in p because they are
    // not looked at again.
    auto [matrix, edges] = computed ? std::move(*computed)
                                    : preparedata(*m_z, rangeOf(p.at("range")),
                                                  binsOf(p.at("bins")), p.at("density").toBool());
    // Counted here and not in preparedata(), which is static; a matrix the caller computed
    // beforehand is therefore counted once, when it is drawn.
    ++m_computations;
    m_matrix = std::move(matrix);
    m_edges = std::move(edges);
    // One more edge than there are columns, shifted by half a cell so that column j is centred on
    // x = j: three columns give -0.5, 0.5, 1.5, 2.5.
    std::vector<double> xedges;
    for (size_t j = 0; j <= m_z->columnCount(); ++j)
        xedges.push_back(double(j) - 0.5);
    // Overwrites m_mesh without taking the former mesh off the axes; setframedhistparm() removes
    // that one before it calls here.
    m_mesh = m_ax->pcolormesh(xedges, m_edges, m_matrix, cmapName(p.at("cmap")),
                              std::shared_ptr<plot::Norm>(makeNorm(p.at("norm").dict())));
    m_mesh->lut = cmapLut(p.at("cmap"));
    m_mesh->set_label("qm1");
}

void OrvFrmeHist::dropColorbar()
{
    // Having no bar is a normal case, so callers may call this without checking first.
    if (!m_colorbar)
        return;
    m_ax->get_figure()->delaxes(m_colorbar->ax);
    m_colorbar = nullptr;
    // The axes takes back the cell the bar had split off, and stays in the grid (a box set
    // after the cell would take it out of every later layout and margin change).
    if (m_parentSpec) {
        m_ax->set_position(m_parentSpec->position(m_ax->get_figure()->subplotpars()));
        m_ax->set_subplotspec(*m_parentSpec);
    }
}

void OrvFrmeHist::makeColorbar(const ValueDict &p, const std::string &label)
{
    // Taken before colorbar() splits the cell, and kept after the bar is dropped, so that every
    // later bar starts from the same full cell.
    if (!m_parentSpec)
        m_parentSpec = m_ax->get_subplotspec();
    plot::ColorbarOptions o;
    o.location = p.at("location").text();
    o.pad = p.at("pad").toDouble();
    o.fraction = p.at("fraction").toDouble();
    o.aspect = p.at("aspect").toDouble();
    o.label = label;
    m_colorbar = &m_ax->get_figure()->colorbar(*m_mesh, m_ax, o);
}

void OrvFrmeHist::plot()
{
    if (!m_ax)
        throw std::logic_error(name + ": the framed histogram has no axes to draw on");
    if (!m_z)
        throw std::logic_error(name + ": the framed histogram has no data block \"z\"");
    // The defaults' histograms, drawn as they are rather than computed again.
    std::optional<Histograms> computed;
    // No settings means defaults: the range covers all finite values of the block, with 100 bins,
    // as densities.
    if (!m_plotparm.isDict()) {
        std::vector<std::vector<double>> kept;
        const auto [lo, hi] = plot::finiteRange(columnsOf(*m_z, kept));
        // Written as a negation so that NaN ends are refused along with a reversed pair.
        if (!(lo <= hi))
            throw std::invalid_argument(name + ": the block holds no finite value");
        ValueDict p{{"range", Value::list({lo, hi})},
                    {"bins", 100},
                    {"density", true},
                    {"cmap", ValueDict{{"name", "jet"}, {"lut", 256}}},
                    {"alpha", 1}};
        p.update(placement());
        // The bin count and density flag repeat the values put in p above and must stay equal to
        // them, since drawMesh() takes this matrix without consulting p.
        computed = preparedata(*m_z, {lo, hi}, 100, true);
        const auto [mn, mx] = std::minmax_element(computed->first.begin(), computed->first.end());
        // The colour limits are those of the matrix, not of the block's values, so they can be set
        // only after the histograms exist.
        p.set("norm", ValueDict{{"normtype", "Normalize"},
                                {"value", ValueDict{{"vmax", *mx}, {"vmin", *mn}}}});
        m_plotparm = Value(std::move(p));
    }
    const ValueDict &p = m_plotparm.dict();
    drawMesh(p, computed ? &*computed : nullptr);
    // The bar is drawn without looking at "barvis", so create() and restore() find one to read
    // from; a false "barvis" takes effect in setframedhistparm().
    makeColorbar(p, "Density");
}

void OrvFrmeHist::create()
{
    plot();
    m_ax->set_xlabel("Frame");
    m_ax->set_ylabel("hist");
    m_ax->margins(0.0, 0.0);
    // Has to follow plot(), because it reads the look off the finished mesh and bar; keys already
    // in the settings are overwritten by what is read.
    m_plotparm.dict().update(getframedhistparm(*m_mesh, *m_colorbar));
}

void OrvFrmeHist::checkparm(const Value &newparm) const
{
    // Throws at the first bad entry and changes nothing. The drawing code relies on this check
    // when it later reads keys and converts values without testing them.
    if (!newparm.isDict())
        throw std::invalid_argument("TypeError: newparm must be a dict, not " + newparm.typeName());
    const ValueDict &p = newparm.dict();
    rangeOf(key(p, "range"));
    binsOf(key(p, "bins"));
    if (!key(p, "density").isBool() || !key(p, "barvis").isBool())
        throw std::invalid_argument("framed histogram settings: \"density\" and \"barvis\" must "
                                    "be True or False");
    cmapName(key(p, "cmap"));
    const double alpha = number(key(p, "alpha"), "alpha");
    // The negated test also refuses NaN, which would slip through a plain "below 0 or above 1".
    if (!(alpha >= 0 && alpha <= 1))
        throw std::invalid_argument("framed histogram settings: \"alpha\" must be from 0 to 1");
    const Value &norm = key(p, "norm");
    if (!norm.isDict())
        throw std::invalid_argument("framed histogram settings: \"norm\" must be a dict");
    try {
        // The norm is built just to see whether it can be, then discarded; its error is passed on
        // with the setting's name in front.
        makeNorm(norm.dict());
    } catch (const std::exception &e) {
        throw std::invalid_argument(std::string("framed histogram settings: \"norm\": ") +
                                    e.what());
    }
    const Value &loc = key(p, "location");
    if (!loc.isText() || (loc.text() != "right" && loc.text() != "left" && loc.text() != "top" &&
                          loc.text() != "bottom"))
        throw std::invalid_argument("framed histogram settings: \"location\" must be right, "
                                    "left, top or bottom");
    for (const char *k : {"pad", "fraction", "aspect"}) {
        const double v = number(key(p, k), k);
        if (!std::isfinite(v) || v < 0)
            throw std::invalid_argument(std::string("framed histogram settings: \"") + k +
                                        "\" must be a finite number of 0 or more");
    }
    // Presence is all that is required of "legend" and the look keys here; their values are not
    // examined.
    key(p, "legend");
    for (const std::string &k : colorbarLookKeys())
        key(p, k.c_str());
}

void OrvFrmeHist::parmsetter(const Value &newparm)
{
    try {
        // All that may refuse the dict belongs in this block: a throw here is reported and ends
        // the call with m_plotparm untouched, and the caller gets no exception.
        checkparm(newparm);
        const ValueDict &p = newparm.dict();
        // The bar's look is tried on the bar in place first: setcolorbarparm checks everything
        // before it changes anything.
        if (p.at("barvis").toBool() && m_colorbar)
            setcolorbarparm(*m_colorbar, p);
        // A norm that refuses the shown counts (a log norm from 0) is refused here, before
        // the mesh takes the new map.
        if (m_mesh) {
            const std::unique_ptr<plot::Norm> probe(
                makeNorm(withClimApplied(p, m_plotparm).at("norm").dict()));
            (*probe)(m_mesh->values);
        }
    } catch (const std::exception &e) {
        printMessage(e.what());
        qCCritical(lcOrvframed, "newparm has error, return old parm");
        return;
    }
    // An edited "clim" is drawn through the norm, which the colour bar shares.
    Value own = newparm.deepCopy();
    own = Value(withClimApplied(own.dict(), m_plotparm));
    // Works on the private copy, since a changed "density" rewrites the limits in it. m_plotparm
    // must still hold the old dict during this call, as the comparison inside decides what is
    // redrawn; it is replaced afterwards.
    setframedhistparm(own.dict());
    m_plotparm = std::move(own);
    drawIdle();
}

std::optional<std::pair<plot::QuadMesh *, plot::Colorbar *>>
OrvFrmeHist::setframedhistparm(ValueDict &p)
{
    // With no kept dict everything counts as changed, as does any key the old dict lacks, so the
    // first call draws in full.
    const ValueDict old = m_plotparm.isDict() ? m_plotparm.dict() : ValueDict();
    auto changed = [&](const char *k) { return !old.contains(k) || old.at(k) != p.at(k); };
    if (changed("range") || changed("bins") || changed("density")) {
        std::optional<Histograms> computed;
        // Going from 100 to 200 bins keeps the colour limits the settings ask for; switching
        // "density" replaces them. The second condition leaves the given limits alone when there
        // was no earlier density to switch from.
        if (changed("density") && old.contains("density")) {
            // Counts and densities differ by orders of magnitude: the limits follow the matrix.
            computed = preparedata(*m_z, rangeOf(p.at("range")), binsOf(p.at("bins")),
                                   p.at("density").toBool());
            // The matrix cannot be empty here: bins are at least 1 and preparedata() refuses a
            // block without columns. Norm and "clim" are both given the new limits so that they
            // agree.
            const auto [mn, mx] =
                std::minmax_element(computed->first.begin(), computed->first.end());
            ValueDict &value = p.at("norm").dict().at("value").dict();
            value.set("vmin", *mn);
            value.set("vmax", *mx);
            p.set("clim", Value::tuple({*mn, *mx}));
        }
        // The bar was made from the old mesh, so it goes first; drawMesh() then puts a new mesh in
        // m_mesh.
        dropColorbar();
        m_ax->remove_artist(m_mesh);
        drawMesh(p, computed ? &*computed : nullptr);
    } else {
        // Range, bins and density are unchanged, so the matrix stays and the mesh merely takes a
        // new map and norm.
        m_mesh->cmap = cmapName(p.at("cmap"));
        m_mesh->lut = cmapLut(p.at("cmap"));
        m_mesh->norm = std::shared_ptr<plot::Norm>(makeNorm(p.at("norm").dict()));
    }
    m_mesh->set_alpha(p.at("alpha").toDouble());
    m_mesh->set_label(labelText(p.at("legend")));
    m_mesh->touch();
    const bool placementChanged =
        changed("location") || changed("pad") || changed("fraction") || changed("aspect");
    if (!p.at("barvis").toBool()) {
        dropColorbar();
    } else {
        // A bar stays in place only if its placement is unchanged and it already holds the mesh's
        // norm; otherwise it is dropped and made again below, which also gives the axes its full
        // cell back in between.
        if (m_colorbar && (placementChanged || m_colorbar->norm != m_mesh->norm))
            dropColorbar();
        if (!m_colorbar)
            makeColorbar(p, "");
        // Map and norm are copied over first and the look applied last, because a bar just made
        // carries none of the look settings yet.
        m_colorbar->cmap = m_mesh->cmap;
        m_colorbar->lut = m_mesh->lut;
        m_colorbar->norm = m_mesh->norm;
        setcolorbarparm(*m_colorbar, p);
    }
    if (!m_colorbar)
        return std::nullopt;
    return std::make_pair(m_mesh, m_colorbar);
}

void OrvFrmeHist::saveData(StoredForm &hf, const StoredGroup &artistgroup)
{
    if (!m_z)
        throw std::logic_error(name + ": the framed histogram has no data block to save");
    // loadOwn() reads the block back from the same "/zdata" path, so the two must change together.
    putNumberedColumns(hf, artistgroup.path() + "/zdata", *m_z);
}

void OrvFrmeHist::loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info)
{
    m_z = std::make_shared<const frame::Frame>(hf.get(artistgroup.path() + "/zdata"));
    const Value stored = info.contains("plotparm") ? info.at("plotparm") : Value();
    // Cleared first, so that a refusal below leaves it as none, which plot() answers with
    // defaults. A file without "plotparm" takes the same way, since none is not a dict.
    m_plotparm = Value();
    restoreOrKeepDefaults(
        [&] {
            checkparm(stored);
            m_plotparm = stored.deepCopy();
        },
        lcOrvframed);
    // Remembered now because plot() fills m_plotparm, after which defaults and stored settings can
    // no longer be told apart.
    m_keptDefaults = m_plotparm.isNone();
}

void OrvFrmeHist::restore(const ValueDict &)
{
    // Kept defaults are completed from the drawing, as in create(). Stored settings go through
    // parmsetter() against themselves: range, bins and density compare equal, so the mesh is
    // restyled without computing the histograms again, and the bar follows "barvis".
    if (m_keptDefaults)
        m_plotparm.dict().update(getframedhistparm(*m_mesh, *m_colorbar));
    else
        parmsetter(m_plotparm);
}

std::shared_ptr<FigArtist> OrvFrmeHist::twin(std::optional<std::string> newName, plot::Axes *ax)
{
    // The block is shared, being const, while the settings are copied deeply so that editing one
    // artist leaves the other's alone.
    auto w = std::make_shared<OrvFrmeHist>(newName.value_or(name), m_z, ax, m_plotparm.deepCopy());
    return w;
}

void OrvFrmeHist::remove()
{
    // Can be called twice: the pointers are cleared, so a second call finds nothing to take away.
    // Block and settings stay.
    if (m_mesh && !m_ax->remove_artist(m_mesh))
        printMessage(name + ": the mesh was already gone");
    m_mesh = nullptr;
    dropColorbar();
    drawIdle();
}

void registerFramedHistKinds(ArtistKindAdder add)
{
    add(wrapperKind<OrvFrmeHist>("OrvFrmeHist"));
}

} // namespace orvane::visualization
