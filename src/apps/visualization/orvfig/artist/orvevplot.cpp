/*
 * Draws an event raster, one row of ticks per data column, with settings that hold either one
 * value for the whole raster or one entry per row. plot() settles the orientation, makes the rows
 * and sends the default settings through setevparm, the same path later changes take. Column i,
 * row i of m_rows and entry i of each per-row list belong together. Saving pads the columns to a
 * rectangle and loading strips the padding again.
 */
#include "apps/visualization/orvfig/artist/orvevplot.h"

#include "apps/visualization/orvfig/artist/artistdata.h"
#include "apps/visualization/orvfig/artist/artiststyle.h"
#include "apps/visualization/orvfig/artist/storedform.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/eventrows.h"
#include "lib/plot/figure.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcOrvevplot, "orvane.apps.visualization.orvfig.artist.orvevplot")

namespace orvane::visualization {

namespace {

// For three rows: colours C0 to C2, offsets 2, 4, 6 and lengths 1. Ticks one long on offsets two
// apart leave a gap of one between neighbouring rows.
ValueDict defaults(size_t n)
{
    ValueList colors, offsets, lengths;
    for (size_t i = 0; i < n; ++i) {
        colors.emplace_back(plot::toHex(plot::toRgba("C" + std::to_string(i)), true));
        offsets.emplace_back(int64_t(2 * (i + 1)));
        lengths.emplace_back(int64_t(1));
    }
    return ValueDict{{"linestyles", "solid"},
                     {"colors", Value::list(colors)},
                     {"lineoffsets", Value::list(offsets)},
                     {"linelengths", Value::list(lengths)},
                     {"linewidths", 1.5}};
}

// The flag marks the keys that take one entry per row. It has to agree with setevparm, which
// indexes those by row and reads the others as a single value.
const std::vector<ItemKey> kRasterKeys{{"linestyles", false, lineStyleAt},
                                       {"linewidths", false, sizeAt},
                                       {"colors", true, colorAt},
                                       {"lineoffsets", true, numberAt},
                                       {"linelengths", true, sizeAt}};

} // namespace

OrvEvent::OrvEvent(std::string name_, std::shared_ptr<EventData> data, plot::Axes *ax,
                   std::vector<std::string> longnames, Value plotparm)
    : FigArtist(std::move(name_), ax, plotparm), m_data(std::move(data)),
      m_longnames(std::move(longnames))
{
}

const std::vector<std::vector<double>> &OrvEvent::zdata() const
{
    // A static empty block gives the returned reference something lasting to point to when there
    // is no data.
    static const std::vector<std::vector<double>> none;
    return m_data ? m_data->columns : none;
}

void OrvEvent::create()
{
    // Has to come before the labels: the orientation may be decided only inside plot(), and it is
    // dereferenced right after.
    plot();
    const bool horizontal = *m_orientation == "horizontal";
    m_ax->set_xlabel(horizontal ? "Values" : "Items");
    m_ax->set_ylabel(horizontal ? "Items" : "Values");
}

void OrvEvent::plot()
{
    if (!m_ax)
        throw std::logic_error(name + ": the raster has no axes to draw on");
    if (!m_data)
        throw std::logic_error(name + ": the raster has no data");
    // A loaded or copied raster already has its orientation, so nobody is asked again.
    if (!m_orientation)
        m_orientation = askRasterOrientation(nullptr);
    std::vector<double> offsets;
    for (size_t i = 0; i < colcount(); ++i)
        offsets.push_back(double(2 * (i + 1)));
    m_rows = m_ax->eventplot(m_data->columns, *m_orientation, offsets);
    // This replaces any settings kept so far. Whoever wants others applies them after plot(), as
    // copy() does.
    m_plotparm = Value(defaults(colcount()));
    setevparm(m_plotparm);
}

void OrvEvent::saveData(StoredForm &hf, const StoredGroup &artistgroup)
{
    if (!m_data)
        throw std::logic_error(name + ": the event rows have no data to save");
    // The file holds one rectangular block: rows of unequal length are padded with NaN to
    // the longest, and the padding is dropped again on reading.
    hf.putMade(artistgroup.path() + "/zdata", [data = std::shared_ptr<const EventData>(m_data)] {
        // The padding is done on a copy, because the columns are shared with other wrappers.
        // Columns of 3 and 1 values give a block of 3 rows, the second column ending in two NaN.
        // The captured pointer keeps the data alive until the block is made.
        std::vector<std::vector<double>> block = data->columns;
        size_t rows = 0;
        for (const auto &c : block)
            rows = std::max(rows, c.size());
        for (auto &c : block)
            c.resize(rows, std::numeric_limits<double>::quiet_NaN());
        return float64Block(block, rows);
    });
}

std::vector<std::string> OrvEvent::savedKeys() const
{
    return {"objtype", "name", "longnames", "plotparm", "axobname", "orientation"};
}

void OrvEvent::saveOwn(ValueDict &info) const
{
    info.set("longnames", textList(m_longnames));
    info.set("orientation", m_orientation ? Value(*m_orientation) : Value());
}

void OrvEvent::loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info)
{
    m_longnames.clear();
    for (const Value &v : info.at("longnames").items())
        m_longnames.push_back(labelText(v));
    const Value &o = info.at("orientation");
    // A raster saved before an orientation was chosen has no text here and is taken as horizontal.
    m_orientation = o.isText() ? o.text() : std::string("horizontal");
    (void)info.at("plotparm"); // a file without settings is refused before its data are read
    auto columns = doubleColumns(hf.get(artistgroup.path() + "/zdata"));
    // Only the tail is stripped: {1, NaN, 3, NaN} becomes {1, NaN, 3}. A column of nothing but NaN
    // ends up empty yet still counts as a row, so the per-row settings keep their length.
    for (auto &c : columns)
        while (!c.empty() && std::isnan(c.back()))
            c.pop_back(); // padding of a shorter row, never a tick
    m_data = std::make_shared<EventData>(EventData{std::move(columns)});
}

std::shared_ptr<FigArtist> OrvEvent::copy(std::optional<std::string> newName, plot::Axes *ax)
{
    auto e = std::make_shared<OrvEvent>(newName.value_or(name), m_data, ax, m_longnames);
    // Set before plot(), which would otherwise ask the user about the copy.
    e->m_orientation = m_orientation;
    e->plot();
    // The copy gets its own settings dictionary: editing it leaves this one as it is.
    if (m_plotparm.isDict())
        e->parmsetter(m_plotparm.deepCopy());
    return e;
}

void OrvEvent::remove()
{
    for (plot::LineCollection *c : m_rows)
        m_ax->remove_artist(c);
}

void OrvEvent::setevparm(const Value &newparm)
{
    // A raster without columns has no rows either and passes; the loop below then has nothing to
    // do.
    if (m_rows.empty() && colcount() > 0)
        throw std::logic_error(name + ": the raster was never drawn");
    // The whole dictionary is checked against the number of columns before any row changes. The
    // loop reads the checked result, not newparm, and relies on its lists having an entry for each
    // row.
    const auto c = checkItemSettings(newparm, kRasterKeys, colcount(), "raster settings", "rows");
    const bool horizontal = m_orientation.value_or("horizontal") == "horizontal";
    for (size_t i = 0; i < m_rows.size(); ++i) {
        plot::LineCollection &r = *m_rows[i];
        r.linestyle = c.at("linestyles").text();
        r.linewidth = c.at("linewidths").toDouble();
        plot::placeEventRow(r, c.at("lineoffsets").items()[i].toDouble(),
                            c.at("linelengths").items()[i].toDouble(), horizontal);
        r.color = plot::toRgba(c.at("colors").items()[i].text());
    }
}

void OrvEvent::parmsetter(const Value &newparm)
{
    // A refused dictionary leaves the rows and the kept settings as they were.
    applyOrKeep(
        newparm, [this](const Value &p) { setevparm(p); }, lcOrvevplot);
}

void registerEventKinds(ArtistKindAdder add)
{
    add(wrapperKind<OrvEvent>("OrvEvent"));
}

} // namespace orvane::visualization
