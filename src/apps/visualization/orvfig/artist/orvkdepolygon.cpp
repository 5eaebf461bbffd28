/*
 * Estimates a Gaussian kernel density for the columns of a data block and draws the curves as
 * filled polygons. The estimates sit in m_kde, two entries per column (grid, then density), and
 * plot() turns them into polygons kept in m_artist under "kde0", "kde1" and so on, with m_order
 * holding the drawing order. The number in the key ties a polygon to its column's settings,
 * because a column without a density has no polygon. parmgetter() reads settings from the curves
 * and restyle() applies them. As m_kde is saved and copied to twins, plot() can draw again without
 * a new estimate.
 */
#include "apps/visualization/orvfig/artist/orvkdepolygon.h"

#include "apps/visualization/orvfig/artist/artiststyle.h"
#include "apps/visualization/orvfig/artist/colormapped.h"
#include "apps/visualization/orvfig/artist/storedform.h"
#include "apps/visualization/orvfig/base/drawstatistics.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/figure.h"
#include "lib/stats/gaussiankde.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

Q_LOGGING_CATEGORY(lcOrvkde, "orvane.apps.visualization.orvfig.artist.orvkdepolygon")

namespace orvane::visualization {

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

ValueDict defaults()
{
    // The per-column settings and "edgewidth" are missing here; they enter the dict when
    // parmgetter() reads the curves.
    return ValueDict{{"num", 200}, {"bw_method", "scott"}, {"alpha", 0.5}};
}

// The bandwidth rule of a settings value: a rule name or a positive factor.
std::pair<std::string, std::optional<double>> bwRule(const Value &bw)
{
    // The result is a rule name and an optional factor: "silverman" gives {"silverman", none},
    // while the number 0.3 gives {"scott", 0.3}.
    if (bw.isText() && (bw.text() == "scott" || bw.text() == "silverman"))
        return {bw.text(), std::nullopt};
    // A boolean is refused even where it would count as an integer.
    if ((bw.isInt() || bw.isFloat()) && !bw.isBool()) {
        const double f = bw.toDouble();
        if (std::isfinite(f) && f > 0)
            return {"scott", f};
    }
    throw std::invalid_argument("kde settings: \"bw_method\" must be 'scott', 'silverman' or a "
                                "positive number, not " +
                                bw.repr());
}

// The settings kept as one entry per data column, each read from and applied to the
// column's curve. A column without a curve reads "none" for a colour, its long name else.
struct ColumnKey {
    const char *key;
    // Whatever read returns must be accepted by apply, since create() hands the read-back straight
    // to restyle().
    Value (*read)(const plot::Polygon &);
    void (*apply)(plot::Polygon &, const Value &);
    // Decides both the placeholder for a column without a curve and whether parmsetter() tests the
    // entries as colours.
    bool color;
};

// Colours read back carry the curve's opacity.
plot::Rgba shown(plot::Rgba c, const plot::Polygon &poly)
{
    // The curve's opacity replaces the colour's own instead of multiplying it: a colour with alpha
    // 1 on a curve at 0.5 reads back with alpha 0.5.
    if (poly.get_alpha())
        c.a = *poly.get_alpha();
    return c;
}

const ColumnKey kColumnKeys[] = {
    {"fc", [](const plot::Polygon &q) { return Value(hex8(shown(q.facecolor, q))); },
     [](plot::Polygon &q, const Value &v) { q.facecolor = plot::toRgba(v); }, true},
    {"ec",
     [](const plot::Polygon &q) {
         // A curve without an edge colour reads back its face colour, so the first read-back fills
         // "ec" with the values of "fc".
         return Value(hex8(shown(q.edgecolor.value_or(q.facecolor), q)));
     },
     [](plot::Polygon &q, const Value &v) { q.edgecolor = plot::toRgba(v); }, true},
    {"label", [](const plot::Polygon &q) { return Value(q.get_label()); },
     [](plot::Polygon &q, const Value &v) { q.set_label(labelText(v)); }, false},
};

size_t gridCount(const Value &num)
{
    // The range is tested before the cast to size_t, where a negative number would become a huge
    // one. The upper bound limits the table: 100000 points take two vectors of 800 kB per column.
    if (!num.isInt() || num.isBool() || num.toInt() < 2 || num.toInt() > 100000)
        throw std::invalid_argument(
            "kde settings: \"num\" must be an integer from 2 to 100000, not " + num.repr());
    return size_t(num.toInt());
}

} // namespace

OrvKDEPolygons::OrvKDEPolygons(std::string name_, std::shared_ptr<const frame::Frame> z,
                               plot::Axes *ax, std::vector<std::string> longnames,
                               std::vector<std::string> units, Value plotparm)
    : m_z(std::move(z)), m_longnames(std::move(longnames)), m_units(std::move(units))
{
    checkPlotparmArg(plotparm);
    name = std::move(name_);
    m_ax = ax;
    // None becomes the defaults, because plot() and estimatorkde() read the settings as a dict.
    m_plotparm = plotparm.isNone() ? Value(defaults()) : std::move(plotparm);
}

// Column j lands at 2j and 2j + 1 of the result, and a skipped column still fills its two places.
// No member is touched, so parmsetter() can run an estimate while the old curves are still shown.
std::vector<std::vector<double>> OrvKDEPolygons::estimate(const frame::Frame &z, const Value &bw,
                                                          size_t num,
                                                          std::vector<std::string> &skipped)
{
    // A bad bandwidth throws here, before any work is started.
    const auto [rule, factor] = bwRule(bw);
    std::vector<std::vector<double>> out;
    skipped.clear();
    // Each curve costs about a value's term per grid point.
    const size_t work = z.rowCount() * z.columnCount() * std::max<size_t>(1, num / 128);
    // The block is taken as it is now: the worker reads its own copy.
    runDrawStatistics(work, [&, z = z, rule = rule, factor = factor] {
        for (size_t j = 0; j < z.columnCount(); ++j) {
            // Missing cells are dropped per column; a column without two distinct values has no
            // density and is left out, saying so.
            std::vector<double> x;
            try {
                x = z.columnAt(j).toDoubles();
            } catch (const std::invalid_argument &e) {
                // Rethrown with the column's position and label, which tell the user where the
                // unusable value is.
                throw std::invalid_argument("kde: column " + std::to_string(j) + " (" +
                                            z.columns().at(j).str() + "): " + e.what());
            }
            std::optional<stats::KdeCurve> curve = stats::finiteKdeCurve(x, rule, factor, num);
            if (!curve) {
                skipped.push_back("column " + std::to_string(j) +
                                  ": fewer than two distinct values");
                // NaN vectors of the usual length keep later columns at their index and all
                // columns equally long, as the saved frame needs. plot() recognises them by their
                // first value.
                out.emplace_back(num, kNan);
                out.emplace_back(num, kNan);
                continue;
            }
            out.push_back(std::move(curve->grid));
            out.push_back(std::move(curve->density));
        }
    });
    return out;
}

void OrvKDEPolygons::estimatorkde()
{
    ValueDict p = defaults();
    // The object's settings go over the defaults, so a dict holding only "num" still gets a
    // bandwidth.
    p.update(m_plotparm.dict());
    m_kde = estimate(*m_z, p.at("bw_method"), gridCount(p.at("num")), m_skipped);
}

void OrvKDEPolygons::create()
{
    if (!m_z)
        throw std::invalid_argument(name + ": the density curves have no data block \"z\"");
    // The estimate has to precede plot(), which draws only what is in m_kde.
    estimatorkde();
    for (const std::string &s : m_skipped) {
        printMessage(name + ": no density for " + s);
        qCWarning(lcOrvkde, "%s: no density for %s", name.c_str(), s.c_str());
    }
    plot();
    m_ax->set_xlabel("values");
    m_ax->set_ylabel("Density");
    // The read-back keeps the grid, bandwidth and opacity in use.
    m_plotparm = parmgetter();
    // Drawn as the settings read back say, so that the figure reopened from them renders the
    // same.
    restyle(m_plotparm.dict());
}

void OrvKDEPolygons::plot()
{
    if (!m_ax)
        throw std::logic_error(name + ": the density curves have no axes to draw on");
    if (!m_z)
        throw std::logic_error(name + ": the density curves have no data block \"z\"");
    // This forgets the old polygons without taking them off the axes, so redrawing over existing
    // curves needs remove() first, as in parmsetter().
    m_artist.clear();
    m_order.clear();
    const ValueDict &p = m_plotparm.dict();
    const std::optional<double> alpha =
        p.contains("alpha") ? std::optional<double>(p.at("alpha").toDouble()) : 0.5;
    for (size_t j = 0; 2 * j + 1 < m_kde.size(); ++j) {
        // A NaN at the start of the grid marks a skipped column. j counts on regardless, so column
        // 2 is "kde2" even when column 1 has no curve.
        if (m_kde[2 * j].empty() || std::isnan(m_kde[2 * j].front()))
            continue;
        plot::Polygon *poly = m_ax->fill_between(m_kde[2 * j], m_kde[2 * j + 1]);
        poly->set_alpha(alpha);
        poly->linewidth = 1.0;
        poly->set_label(j < m_longnames.size() ? m_longnames[j] : "");
        const std::string key = "kde" + std::to_string(j);
        // The curves share the wrapper's name as gid, so the gid leads to the wrapper but does not
        // tell columns apart.
        poly->set_gid(name);
        m_artist[key] = poly;
        m_order.push_back(key);
    }
}

Value OrvKDEPolygons::parmgetter()
{
    // One entry per data column; a skipped column keeps its label and "none" colours.
    const size_t columns = m_kde.size() / 2;
    ValueDict out;
    for (const ColumnKey &k : kColumnKeys) {
        ValueList entries;
        for (size_t j = 0; j < columns; ++j) {
            const auto it = m_artist.find("kde" + std::to_string(j));
            if (it != m_artist.end())
                entries.push_back(k.read(*it->second));
            else
                entries.push_back(k.color ? "none" : j < m_longnames.size() ? m_longnames[j] : "");
        }
        out.set(k.key, Value(std::move(entries)));
    }
    // There is one width for all curves, read from the last one drawn; with none drawn it is 1.0,
    // the width plot() uses.
    out.set("edgewidth", m_order.empty() ? 1.0 : m_artist.at(m_order.back())->linewidth);
    // The values in use, so that handing the dict back changes nothing.
    // Keyed in the order the settings panel and the figure file list them.
    const ValueDict cur = m_plotparm.isDict() ? m_plotparm.dict() : ValueDict();
    const ValueDict fallback = defaults();
    for (const char *k : {"bw_method", "num", "alpha"})
        out.set(k, cur.contains(k) ? cur.at(k) : fallback.at(k));
    return Value(std::move(out));
}

// Expects a complete dict whose per-column lists reach the highest drawn column; parmsetter()
// checks this for its callers, and parmgetter() produces such a dict.
void OrvKDEPolygons::restyle(const ValueDict &p)
{
    const double alpha = p.at("alpha").toDouble(), width = p.at("edgewidth").toDouble();
    for (const std::string &key : m_order) {
        plot::Polygon *poly = m_artist.at(key);
        // Cuts off "kde", so "kde12" gives 12. This column index differs from the position in
        // m_order once a column was skipped.
        const size_t j = std::stoul(key.substr(3));
        for (const ColumnKey &k : kColumnKeys)
            k.apply(*poly, p.at(k.key).items().at(j));
        poly->set_alpha(alpha);
        poly->linewidth = width;
        poly->touch();
    }
}

void OrvKDEPolygons::parmsetter(const Value &newparm)
{
    if (!newparm.isDict())
        throw std::invalid_argument("TypeError: newparm must be a dict, not " + newparm.typeName());
    const ValueDict &p = newparm.dict();
    // Every key is checked before anything changes.
    for (const char *key : {"fc", "ec", "label", "edgewidth", "bw_method", "num", "alpha"})
        if (!p.contains(key))
            throw std::invalid_argument("kde settings: the key \"" + std::string(key) +
                                        "\" is missing");
    // Counts skipped columns too, as their entries hold a place in the lists. Without a block no
    // length is demanded.
    const size_t columns = m_z ? m_z->columnCount() : 0;
    for (const ColumnKey &k : kColumnKeys) {
        const Value &v = p.at(k.key);
        if (!v.isSequence() || v.items().size() < columns)
            throw std::invalid_argument(std::string("kde settings: \"") + k.key +
                                        "\" must be a list of one entry per column (" +
                                        std::to_string(columns) + "), not " + v.repr());
    }
    for (const ColumnKey &k : kColumnKeys)
        for (const Value &c : p.at(k.key).items()) {
            try {
                // Converted only for its throw, so a bad colour in the last entry is found before
                // the first curve is repainted.
                if (k.color)
                    plot::toRgba(c);
            } catch (const std::exception &e) {
                throw std::invalid_argument(std::string("kde settings: \"") + k.key +
                                            "\": " + e.what());
            }
        }
    const double alpha = number(p.at("alpha"), "alpha");
    // Written as a negation so that NaN, for which both comparisons are false, is refused as well.
    if (!(alpha >= 0 && alpha <= 1))
        throw std::invalid_argument("kde settings: \"alpha\" must be from 0 to 1, not " +
                                    p.at("alpha").repr());
    const double width = number(p.at("edgewidth"), "edgewidth");
    if (!(width >= 0) || !std::isfinite(width))
        throw std::invalid_argument("kde settings: \"edgewidth\" must be a number of at least 0");
    const size_t num = gridCount(p.at("num"));
    // Called for its check; the result is not needed here.
    bwRule(p.at("bw_method"));

    const ValueDict old = m_plotparm.isDict() ? m_plotparm.dict() : ValueDict();
    // Compared as text: going from "scott" to 0.3 needs a new estimate, while a new colour or
    // label only restyles.
    const bool recompute = !old.contains("num") || !old.contains("bw_method") ||
                           old.at("num").repr() != p.at("num").repr() ||
                           old.at("bw_method").repr() != p.at("bw_method").repr();
    // The new table is finished before the old curves are removed, so an estimate that throws
    // leaves curves and settings as they were.
    if (recompute && m_z) {
        std::vector<std::string> skipped;
        std::vector<std::vector<double>> table = estimate(*m_z, p.at("bw_method"), num, skipped);
        if (!m_artist.empty())
            remove();
        m_kde = std::move(table);
        m_skipped = std::move(skipped);
        // Set before plot(), which takes the opacity from it.
        m_plotparm = newparm.deepCopy();
        plot();
    }
    // The wrapper's own dict: later edits of the caller's never reach it.
    m_plotparm = newparm.deepCopy();
    // Also needed after a redraw, because plot() sets its own label and width and none of the
    // colours in the dict.
    restyle(m_plotparm.dict());
    drawIdle();
}

void OrvKDEPolygons::saveData(StoredForm &hf, const StoredGroup &artistgroup)
{
    if (!m_z)
        throw std::logic_error(name + ": the density curves have no data block to save");
    putNumberedColumns(hf, artistgroup.path() + "/zdata", *m_z);
    // The curves are the artist's own and short (the density grid), so they are copied.
    hf.putMade(artistgroup.path() + "/kdedata", [kde = m_kde] {
        // Labelled as a frame made from a dict of columns: int64 0, 1, ...
        std::vector<frame::Column> cols;
        ValueList labels;
        // Two data columns give frame columns 0 to 3: grid, density, grid, density. loadOwn()
        // relies on this order.
        for (size_t j = 0; j < kde.size(); ++j) {
            cols.push_back(frame::Column::float64(kde[j]));
            labels.emplace_back(int64_t(j));
        }
        const size_t rows = cols.empty() ? 0 : cols.front().size();
        return frame::Frame(std::move(cols), frame::Index(std::move(labels)),
                            frame::Index::range(rows));
    });
}

void OrvKDEPolygons::saveOwn(ValueDict &info) const
{
    info.set("longnames", textList(m_longnames));
    info.set("units", textList(m_units));
}

std::vector<std::string> OrvKDEPolygons::requiredKeys() const
{
    // These are the entries loadOwn() looks up without a fallback.
    return {"longnames", "units", "plotparm"};
}

void OrvKDEPolygons::loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info)
{
    m_longnames = textItems(info.at("longnames"));
    m_units = textItems(info.at("units"));
    m_z = std::make_shared<const frame::Frame>(hf.get(artistgroup.path() + "/zdata"));
    const frame::Frame k = hf.get(artistgroup.path() + "/kdedata");
    m_kde.clear();
    for (size_t j = 0; j < k.columnCount(); ++j)
        m_kde.push_back(k.columnAt(j).toDoubles());
    // Later code derives the column count from half the table, so a table that does not match the
    // block is refused: 3 data columns need 6 here.
    if (m_kde.size() != 2 * m_z->columnCount())
        throw std::invalid_argument(artistgroup.path() +
                                    "/kdedata: " + std::to_string(m_kde.size()) + " columns for " +
                                    std::to_string(m_z->columnCount()) + " data columns");
    const Value stored = info.at("plotparm");
    m_plotparm = stored.isDict() ? stored.deepCopy() : Value(defaults());
}

void OrvKDEPolygons::restore(const ValueDict &)
{
    bool kept = false;
    restoreOrKeepDefaults(
        [&] {
            // The stored dict is compared with itself, so "num" and "bw_method" match and the
            // curves from the file are restyled without a new estimate.
            parmsetter(m_plotparm);
            // Reached only if parmsetter() did not throw, which is how the code below tells
            // success from refusal.
            kept = true;
        },
        lcOrvkde);
    // Refused: the curves stay with their drawing defaults, and so do the settings.
    if (!kept) {
        // The defaults go in first because parmgetter() takes "bw_method", "num" and "alpha" from
        // the current dict and would otherwise carry over the refused values.
        m_plotparm = Value(defaults());
        m_plotparm = parmgetter();
    }
}

std::shared_ptr<FigArtist> OrvKDEPolygons::twin(std::optional<std::string> newName, plot::Axes *ax)
{
    // The block is never changed in place and is shared; the settings are the copy's own.
    auto w = std::make_shared<OrvKDEPolygons>(newName.value_or(name), m_z, ax, m_longnames, m_units,
                                              m_plotparm.deepCopy());
    // With the table copied, the twin's plot() needs no estimate of its own. Its polygons do not
    // exist until then.
    w->m_kde = m_kde;
    w->m_skipped = m_skipped;
    return w;
}

void OrvKDEPolygons::remove()
{
    // The polygons leave the axes before their pointers are dropped. m_kde stays, so plot() can
    // draw the curves again.
    for (const std::string &key : m_order)
        m_ax->remove_artist(m_artist.at(key));
    m_artist.clear();
    m_order.clear();
    drawIdle();
}

void registerKdePolygonKinds(ArtistKindAdder add)
{
    add(wrapperKind<OrvKDEPolygons>("OrvKDEPolygons"));
}

} // namespace orvane::visualization
