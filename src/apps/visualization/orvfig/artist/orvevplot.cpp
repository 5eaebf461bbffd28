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

constexpr const char *kWhat = "raster settings";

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
    : FigArtist(std::move(name_), ax, plotparm), m_data(std::move(data)),
      m_longnames(std::move(longnames))
{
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
    const auto &columns = m_data->columns;
    hf.put(artistgroup.path() + "/zdata",
           float64Block(columns, columns.empty() ? 0 : columns.back().size()));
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
    m_orientation = o.isText() ? o.text() : std::string("horizontal");
    (void)info.at("plotparm"); // a file without settings is refused before its data are read
    m_data = std::make_shared<EventData>(
        EventData{doubleColumns(hf.get(artistgroup.path() + "/zdata"))});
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
    const std::string style = lineStyle(settingsEntry(d, "linestyles", kWhat));
    const double width = pointSize(settingsEntry(d, "linewidths", kWhat), "linewidths");
    const ValueList &colors = settingsList(d, "colors", n, kWhat, "rows"),
                    &offsets = settingsList(d, "lineoffsets", n, kWhat, "rows"),
                    &lengths = settingsList(d, "linelengths", n, kWhat, "rows");
    std::vector<plot::Rgba> rgba;
    std::vector<double> off, len;
    for (size_t i = 0; i < n; ++i) {
        rgba.push_back(listColor(colors, i, "colors", kWhat));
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
    applyOrKeep(
        newparm, [this](const Value &p) { setevparm(p); }, lcOrvevplot);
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
