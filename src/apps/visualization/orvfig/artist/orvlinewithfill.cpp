/*
 * Draws a line with an optional error band and treats the two as one artist for settings, saving,
 * copying and removal. plot() builds both from the shared XYErrData and leaves m_band null when
 * there are no error values, which the other methods use as the test for a band. New settings are
 * tried on copies before they reach the drawing. For storage the data become a table whose column
 * order is matched by the "datalabel" entry, and loading uses those labels to sort the columns
 * back into x, y and yerr.
 */
#include "apps/visualization/orvfig/artist/orvlinewithfill.h"

#include "apps/visualization/orvfig/artist/artiststyle.h"
#include "apps/visualization/orvfig/artist/storedform.h"
#include "lib/frame/frame.h"
#include "lib/h5/hdfstore.h"
#include "lib/parallel/pool.h"
#include "lib/plot/artistkind.h"
#include "lib/plot/figure.h"

#include <QLoggingCategory>

#include <algorithm>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcOrvlinefill, "orvane.apps.visualization.orvfig.artist.orvlinewithfill")

namespace orvane::visualization {

namespace {

constexpr const char *kBandGid = "errorband";

// matplotlib takes fills from a colour cycle of their own: the n-th band of an axes gets Cn.
plot::Rgba nextFillColor(const plot::Axes &ax)
{
    // Bands are recognised by the gid that plot() gives them, so other filled shapes on the axes
    // do not advance the colour.
    size_t bands = 0;
    for (const auto &a : ax.artists())
        if (a->get_gid() == kBandGid)
            ++bands;
    // The first band finds none before it and gets C0, the third finds two and gets C2, and the
    // eleventh starts over at C0.
    return plot::toRgba("C" + std::to_string(bands % 10));
}

} // namespace

Value OrvLine2dfill::getline2dparm(const plot::Line2D &line2d)
{
    return visualization::getline2dparm(line2d);
}

ValueDict OrvLine2dfill::getPolyCollectionparm(const plot::Polygon &polygon)
{
    plot::Rgba face = polygon.facecolor;
    // A separate opacity replaces the colour's own, so the "fc" digits and "alpha" describe the
    // same look.
    if (polygon.get_alpha())
        face.a = *polygon.get_alpha();
    return ValueDict{{"fc", plot::toHex(face, true)},
                     {"alpha", polygon.get_alpha() ? Value(*polygon.get_alpha()) : Value()}};
}

void OrvLine2dfill::setpolygonparm(const Value &pg, plot::Polygon &band)
{
    if (!pg.isDict())
        throw std::invalid_argument("band settings: \"pgparm\" must be a dict, not " +
                                    pg.typeName());
    // Everything is read and checked into locals before the band is touched, so an exception from
    // here on cannot leave it half changed.
    const ValueDict &p = pg.dict();
    for (const char *k : {"fc", "alpha"})
        if (!p.contains(k))
            throw std::invalid_argument("band settings: \"pgparm\" lacks \"" + std::string(k) +
                                        "\"");
    plot::Rgba face;
    try {
        face = plot::toRgba(p.at("fc"));
    } catch (const std::exception &e) {
        throw std::invalid_argument(std::string("band settings: \"fc\": ") + e.what());
    }
    std::optional<double> alpha;
    if (!p.at("alpha").isNone()) {
        alpha = number(p.at("alpha"), "alpha");
        // Written as a negated range test so that NaN, for which both comparisons are false, is
        // refused too.
        if (!(*alpha >= 0 && *alpha <= 1))
            throw std::invalid_argument("band settings: \"alpha\" must be from 0 to 1, not " +
                                        p.at("alpha").repr());
    }
    // The explicit opacity wins over the colour's own alpha digits.
    band.facecolor = face;
    band.set_alpha(alpha);
    band.touch();
}

OrvLine2dfill::OrvLine2dfill(std::string name_, std::shared_ptr<XYErrData> data, plot::Axes *ax,
                             NamePair longnames, NamePair units, Value plotparm)
    : FigArtist(std::move(name_), ax, plotparm), AxisNames(std::move(longnames), std::move(units)),
      m_data(std::move(data))
{
}

void OrvLine2dfill::plot()
{
    if (!m_ax)
        throw std::logic_error(name + ": the line has no axes to draw on");
    if (!m_data)
        throw std::logic_error(name + ": the line has no data");
    const auto &x = m_data->x, &y = m_data->y;
    if (x.size() != y.size())
        throw std::invalid_argument("ValueError: x and y must have same first dimension, but "
                                    "have shapes (" +
                                    std::to_string(x.size()) + ",) and (" +
                                    std::to_string(y.size()) + ",)");
    // The band loop below reads one error per point by index, so a shorter array would be read
    // past its end.
    if (m_data->yerr && m_data->yerr->size() != y.size())
        throw std::invalid_argument(name + ": " + std::to_string(m_data->yerr->size()) +
                                    " error values for " + std::to_string(y.size()) + " points");
    // The line holds the wrapper's own arrays, as OrvLine2d's does: XYErrData never changes
    // once shared, and a copy of a million points cost milliseconds.
    m_line = m_ax->plot(plot::SharedArray(std::shared_ptr<const std::vector<double>>(m_data, &x)),
                        plot::SharedArray(std::shared_ptr<const std::vector<double>>(m_data, &y)));
    m_line->set_picker(5.0);
    m_line->set_label(legendLabel(yname(), name));
    // Reset first, so that drawing data without errors does not leave the pointer of an earlier
    // band behind.
    m_band = nullptr;
    if (m_data->yerr) {
        // fill_between(x, y - yerr, y + yerr), its outline built here at once: along the
        // line and back, copied rather than zeroed and written (a million points are 32 MB),
        // then the error taken off and added on.
        const size_t n = y.size();
        const std::vector<double> &e = *m_data->yerr;
        // The outline runs forward along the lower edge and back along the upper one. For x {1,
        // 2}, y {5, 6} and yerr {0.5, 1}, ox is {1, 2, 2, 1} and oy starts as {5, 6, 6, 5}; the
        // loop turns oy into {4.5, 5, 7, 5.5}.
        std::vector<double> ox, oy;
        ox.reserve(2 * n);
        oy.reserve(2 * n);
        ox.assign(x.begin(), x.end());
        ox.insert(ox.end(), x.rbegin(), x.rend());
        oy.assign(y.begin(), y.end());
        oy.insert(oy.end(), y.rbegin(), y.rend());
        // Point i writes only the elements i and 2n-1-i, which no other point touches, so the
        // chunks can run in parallel without locking.
        parallel::forChunks(n, 1 << 16, [&](size_t from, size_t to) {
            for (size_t i = from; i < to; ++i) {
                oy[i] -= e[i];
                oy[2 * n - 1 - i] += e[i];
            }
        });
        // The colour is worked out before this band exists on the axes, so the band does not count
        // itself.
        m_band = m_ax->fill_outline(std::move(ox), std::move(oy), nextFillColor(*m_ax));
        m_band->set_alpha(0.2);
        // Without this gid, nextFillColor() would miss the band and give the next one the same
        // colour.
        m_band->set_gid(kBandGid);
        m_band->set_label("_nolegend_");
    }
}

// Drawing has to come first, because parmgetter() reads from the finished line and band. What it
// reads replaces the dict given to the constructor, so the kept settings describe what is on the
// axes.
void OrvLine2dfill::create()
{
    plot();
    m_ax->set_xlabel(xlabel());
    m_ax->set_ylabel(ylabel());
    m_plotparm = parmgetter();
}

Value OrvLine2dfill::parmgetter()
{
    if (!m_line)
        throw std::logic_error(name + ": the line was never drawn");
    Value line = getline2dparm(*m_line);
    ValueDict fill;
    if (m_band) {
        fill.set("exist", true);
        fill.set("pgparm", getPolyCollectionparm(*m_band));
    } else {
        // Without a band the dict keeps the same shape, filled with the line's colour and the
        // opacity plot() gives a new band, so readers need no special case for "pgparm".
        fill.set("exist", false);
        fill.set("pgparm",
                 ValueDict{{"fc", plot::artistProperty(*m_line, "color")}, {"alpha", 0.2}});
    }
    return Value(ValueDict{{"lineparm", line}, {"fillparm", Value(std::move(fill))}});
}

// Expects a dict that parmsetter() has already tried on copies, and so does no checks of its own
// on the keys.
void OrvLine2dfill::apply(const ValueDict &p)
{
    applyLineStyle(*m_line, p.at("lineparm"));
    // "exist" only reports what was read: settings pasted from a line without a band must
    // not hide this one's band.
    if (m_band)
        setpolygonparm(p.at("fillparm").dict().at("pgparm"), *m_band);
}

void OrvLine2dfill::parmsetter(const Value &newparm)
{
    try {
        if (!m_line)
            throw std::logic_error(name + ": the line was never drawn");
        if (!newparm.isDict())
            throw std::invalid_argument("TypeError: newparm must be a dict, not " +
                                        newparm.typeName());
        const ValueDict &p = newparm.dict();
        if (!p.contains("lineparm"))
            throw std::invalid_argument("line settings: the key \"lineparm\" is missing");
        // Tried on copies first: a refused key leaves the drawing as it was.
        plot::Line2D probe = *m_line;
        applyLineStyle(probe, p.at("lineparm"));
        // The band part is demanded only when there is a band to style; a plain line accepts a
        // dict with "lineparm" alone.
        if (m_band) {
            if (!p.contains("fillparm") || !p.at("fillparm").isDict() ||
                !p.at("fillparm").dict().contains("pgparm"))
                throw std::invalid_argument("band settings: \"fillparm\" with \"pgparm\" is "
                                            "missing");
            plot::Polygon bandProbe = *m_band;
            setpolygonparm(p.at("fillparm").dict().at("pgparm"), bandProbe);
        }
    } catch (const std::exception &e) {
        // Nothing is thrown to the caller: a refusal, including a call before drawing, shows up
        // only as the message and the log entry.
        printMessage(e.what());
        qCCritical(lcOrvlinefill, "newparm has error, return old parm");
        return;
    }
    // Copied before it is applied, so later edits to the caller's dict cannot change the kept
    // settings.
    Value own = newparm.deepCopy();
    apply(own.dict());
    m_plotparm = std::move(own);
    drawIdle();
}

const std::vector<double> &OrvLine2dfill::xdata() const
{
    if (!m_data)
        throw std::logic_error(name + ": the line has no data");
    return m_data->x;
}

const std::vector<double> &OrvLine2dfill::ydata() const
{
    if (!m_data)
        throw std::logic_error(name + ": the line has no data");
    return m_data->y;
}

const std::vector<double> *OrvLine2dfill::yerrdata() const
{
    // The pointer leads into m_data itself, so it must not outlive that object or a change to its
    // yerr.
    return m_data && m_data->yerr ? &*m_data->yerr : nullptr;
}

std::vector<double> OrvLine2dfill::xydata() const
{
    return interleavedXY(xdata(), ydata());
}

namespace {

// The column order x, y, yerr is a contract with saveOwn(), which writes the labels in the same
// order.
frame::Frame bandTable(const XYErrData &d)
{
    std::vector<const std::vector<double> *> cols{&d.x, &d.y};
    if (d.yerr)
        cols.push_back(&*d.yerr);
    return float64Block(cols, d.x.size());
}

} // namespace

frame::Frame OrvLine2dfill::savedata() const
{
    if (!m_data)
        throw std::logic_error(name + ": the line has no data to save");
    return bandTable(*m_data);
}

void OrvLine2dfill::saveData(StoredForm &hf, const StoredGroup &artistgroup)
{
    if (!m_data)
        throw std::logic_error(name + ": the line has no data to save");
    // The table is built by the function handed over, not here. The function holds its own share
    // of the data, so it still works if the wrapper has been destroyed by the time it is called.
    hf.putMade(artistgroup.path() + "/savedata",
               [data = std::shared_ptr<const XYErrData>(m_data)] { return bandTable(*data); });
}

std::vector<std::string> OrvLine2dfill::savedKeys() const
{
    return {"objtype", "name", "longnames", "units", "plotparm", "axobname", "datalabel"};
}

void OrvLine2dfill::saveOwn(ValueDict &info) const
{
    info.set("longnames", Value::tuple({m_longnames.first, m_longnames.second}));
    info.set("units", Value::tuple({m_units.first, m_units.second}));
    info.set("datalabel",
             m_data->yerr ? Value::tuple({"x", "y", "yerr"}) : Value::tuple({"x", "y"}));
}

std::vector<std::string> OrvLine2dfill::requiredKeys() const
{
    return {"longnames", "units", "plotparm", "datalabel"};
}

// Rebuilds the names, units and data from a saved group. The labels are matched to the columns by
// position, so a table of three columns needs three labels, such as x, y and yerr.
void OrvLine2dfill::loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info)
{
    auto pair = [&](const char *k) {
        const Value &v = info.at(k);
        if (!v.isSequence() || v.items().size() != 2)
            throw std::invalid_argument(artistgroup.path() + ": \"" + std::string(k) +
                                        "\" is no pair");
        return NamePair{v.items()[0].str(), v.items()[1].str()};
    };
    m_longnames = pair("longnames");
    m_units = pair("units");
    const frame::Frame table = hf.get(artistgroup.path() + "/savedata");
    const Value &labels = info.at("datalabel");
    if (!labels.isSequence() || labels.items().size() != table.columnCount() ||
        table.columnCount() < 2)
        throw std::invalid_argument(artistgroup.path() + "/savedata: its columns do not match " +
                                    labels.repr());
    auto data = std::make_shared<XYErrData>();
    // The label decides where a column goes, so the stored order may differ from the one saved
    // here. If a label occurs twice, the later column wins.
    for (size_t i = 0; i < table.columnCount(); ++i) {
        const std::string key = labels.items()[i].str();
        std::vector<double> v = table.columnAt(i).toDoubles();
        if (key == "x")
            data->x = std::move(v);
        else if (key == "y")
            data->y = std::move(v);
        else if (key == "yerr")
            data->yerr = std::move(v);
        else
            throw std::invalid_argument(artistgroup.path() + ": unknown data label \"" + key +
                                        "\"");
    }
    // Replaced only once the whole table has been read, so a bad label leaves the previous data in
    // place.
    m_data = std::move(data);
}

void OrvLine2dfill::restore(const ValueDict &info)
{
    // Bad stored settings keep the drawn look (parmsetter reports why), not the artist.
    restoreOverDefaults(info.at("plotparm"));
}

// The copy shares the data but draws a line and band of its own. It has to be drawn before the
// settings are restored, since parmsetter() refuses them without a line; without axes, plot()
// throws.
std::shared_ptr<FigArtist> OrvLine2dfill::copy(std::optional<std::string> newName, plot::Axes *ax)
{
    auto w =
        std::make_shared<OrvLine2dfill>(newName.value_or(name), m_data, ax, m_longnames, m_units);
    w->plot();
    w->restoreOverDefaults(m_plotparm);
    return w;
}

void OrvLine2dfill::remove()
{
    if (!m_line)
        throw std::logic_error(name + ": the line was never drawn");
    m_ax->remove_artist(m_line);
    if (m_band)
        m_ax->remove_artist(m_band);
    // Both pointers are cleared together, so isfilled() turns false and a second remove() throws
    // instead of reaching for artists that are gone.
    m_line = nullptr;
    m_band = nullptr;
}

std::optional<Value> OrvLine2dfill::fitobjdata() const
{
    // Without data this returns an optional that holds a none value, not an empty optional, so
    // has_value() is true either way.
    if (!m_data)
        return Value();
    return Value::list({fitEntry(xname(), m_data->x), fitEntry(yname(), m_data->y)});
}

void registerLineWithFillKinds(ArtistKindAdder add)
{
    add(wrapperKind<OrvLine2dfill>("OrvLine2dfill"));
}

} // namespace orvane::visualization
