#include "apps/visualization/orvfig/artist/orvevplot.h"

#include "apps/visualization/orvfig/artist/artiststyle.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/artist.h"
#include "lib/plot/color.h"
#include "lib/plot/figure.h"

#include <QLoggingCategory>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcOrvevplot, "orvane.apps.visualization.orvfig.artist.orvevplot")

namespace orvane::visualization {

namespace {

const Value &need(const ValueDict &d, const char *key)
{
    const Value *v = d.find(key);
    if (!v)
        throw std::out_of_range("raster settings: KeyError: '" + std::string(key) + "'");
    return *v;
}

const ValueList &rowList(const ValueDict &d, const char *key, size_t n)
{
    const Value &v = need(d, key);
    if (!v.isSequence())
        throw std::invalid_argument("raster settings: \"" + std::string(key) +
                                    "\" must be a list, not " + v.typeName());
    if (v.items().size() < n)
        throw std::invalid_argument("raster settings: \"" + std::string(key) + "\" holds " +
                                    std::to_string(v.items().size()) + " entries for " +
                                    std::to_string(n) + " rows");
    return v.items();
}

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

} // namespace

OrvEvent::OrvEvent(std::string name_, std::shared_ptr<EventData> data, plot::Axes *ax,
                   std::vector<std::string> longnames, Value plotparm)
{
    Value parm = checkedParm(plotparm);
    m_ax = ax;
    m_data = std::move(data);
    m_plotparm = std::move(parm);
    name = std::move(name_);
    m_longnames = std::move(longnames);
}

void OrvEvent::create()
{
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
    if (!m_orientation)
        m_orientation = askRasterOrientation(nullptr);
    const size_t n = colcount();
    ValueDict d = defaults(n);
    std::vector<double> offsets, lengths;
    std::vector<plot::Rgba> colors;
    for (size_t i = 0; i < n; ++i) {
        offsets.push_back(d.at("lineoffsets").items()[i].toDouble());
        lengths.push_back(1.0);
        colors.push_back(plot::toRgba(d.at("colors").items()[i].text()));
    }
    m_rows = m_ax->eventplot(m_data->columns, *m_orientation, offsets, lengths, colors);
    for (plot::LineCollection *c : m_rows) {
        c->linestyle = "-";
        c->linewidth = 1.5;
    }
    m_plotparm = Value(std::move(d));
}

void OrvEvent::saveData(h5::HDFStore &hf, const h5::Group &artistgroup)
{
    std::vector<frame::Column> cols;
    size_t rows = 0;
    for (const auto &c : m_data->columns) {
        cols.push_back(frame::Column::float64(c));
        rows = c.size();
    }
    hf.put(artistgroup.path() + "/zdata",
           frame::Frame(std::move(cols), frame::Index::range(m_data->columns.size()),
                        frame::Index::range(rows)));
}

std::vector<std::string> OrvEvent::savedKeys() const
{
    return {"objtype", "name", "longnames", "plotparm", "axobname", "orientation"};
}

void OrvEvent::saveOwn(ValueDict &info) const
{
    ValueList names;
    for (const std::string &s : m_longnames)
        names.emplace_back(s);
    info.set("longnames", Value::list(names));
    info.set("orientation", m_orientation ? Value(*m_orientation) : Value());
}

void OrvEvent::loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info)
{
    m_longnames.clear();
    for (const Value &v : info.at("longnames").items())
        m_longnames.push_back(labelText(v));
    const Value &o = info.at("orientation");
    m_orientation = o.isText() ? o.text() : std::string("horizontal");
    (void)info.at("plotparm"); // a file without settings is refused before its data are read
    auto data = std::make_shared<EventData>();
    const frame::Frame z = hf.get(artistgroup.path() + "/zdata");
    for (size_t c = 0; c < z.columnCount(); ++c)
        data->columns.push_back(z.columnAt(c).toDoubles());
    m_data = std::move(data);
}

std::shared_ptr<FigArtist> OrvEvent::copy(std::optional<std::string> newName, plot::Axes *ax)
{
    auto e = std::make_shared<OrvEvent>(newName.value_or(name), m_data, ax, m_longnames);
    e->m_orientation = m_orientation;
    e->plot();
    // The copy gets its own settings dictionary: editing it leaves this one as it is.
    if (m_plotparm.isDict())
        e->parmsetter(m_plotparm.deepCopy());
    return e;
}

void OrvEvent::remove()
{
    for (plot::LineCollection *c : m_rows) {
        try {
            m_ax->remove_artist(c);
        } catch (const std::exception &e) {
            printMessage(e.what());
        }
    }
}

void OrvEvent::setevparm(const Value &newparm)
{
    if (m_rows.empty() && colcount() > 0)
        throw std::logic_error(name + ": the raster was never drawn");
    if (!newparm.isDict())
        throw std::invalid_argument("raster settings must be a dictionary, not " +
                                    newparm.typeName());
    const ValueDict &d = newparm.dict();
    const size_t n = m_rows.size();
    const std::string style = lineStyle(need(d, "linestyles"));
    const double width = pointSize(need(d, "linewidths"), "linewidths");
    const ValueList &colors = rowList(d, "colors", n), &offsets = rowList(d, "lineoffsets", n),
                    &lengths = rowList(d, "linelengths", n);
    std::vector<plot::Rgba> rgba;
    std::vector<double> off, len;
    for (size_t i = 0; i < n; ++i) {
        try {
            rgba.push_back(plot::toRgba(checkedColor(colors[i]).text()));
        } catch (const std::exception &e) {
            throw std::invalid_argument("raster settings: \"colors\"[" + std::to_string(i) +
                                        "]: " + e.what());
        }
        off.push_back(number(offsets[i], "lineoffsets"));
        len.push_back(pointSize(lengths[i], "linelengths"));
    }
    const bool horizontal = m_orientation.value_or("horizontal") == "horizontal";
    for (size_t i = 0; i < n; ++i) {
        plot::LineCollection &c = *m_rows[i];
        c.linestyle = style;
        c.linewidth = width;
        const double a = off[i] + len[i] / 2, b = off[i] - len[i] / 2;
        for (plot::LineCollection::Segment &s : c.segments) {
            if (horizontal)
                s.y0 = a, s.y1 = b;
            else
                s.x0 = a, s.x1 = b;
        }
        c.color = rgba[i];
    }
}

void OrvEvent::parmsetter(const Value &newparm)
{
    // A refused dictionary leaves the rows and the kept settings as they were.
    try {
        setevparm(newparm);
        drawIdle();
        m_plotparm = newparm;
    } catch (const std::exception &e) {
        printMessage(e.what());
        qCCritical(lcOrvevplot, "newparm has error, return old parm");
    }
}

void OrvEvent::applyset(const Value &parms, bool)
{
    parmsetter(parms);
}

void registerEventKinds(ArtistKindAdder add)
{
    add(wrapperKind<OrvEvent>("OrvEvent"));
}

} // namespace orvane::visualization
