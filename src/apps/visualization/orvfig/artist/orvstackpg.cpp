/*
 * Draws several series as areas stacked over one shared x, and reads, applies and stores their
 * look. plot() makes the polygons and keeps plain pointers to them in series order; the getter,
 * the setter and remove() all work through that list. The settings dict follows the same order,
 * with item i of a list belonging to polygon i. Data is held by shared pointer, so a copy and the
 * callables handed to the store use the same series.
 */
#include "apps/visualization/orvfig/artist/orvstackpg.h"

#include "apps/visualization/orvfig/artist/artistdata.h"
#include "apps/visualization/orvfig/artist/artiststyle.h"
#include "apps/visualization/orvfig/artist/storedform.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/figure.h"

#include <QLoggingCategory>

#include <cmath>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcOrvstackpg, "orvane.apps.visualization.orvfig.artist.orvstackpg")

namespace orvane::visualization {

namespace {

constexpr double kAlpha = 0.8;

// The flag tells how a key is laid out: true means a list with one item per area, false a single
// value for the whole stack. setstackparm() indexes "fc", "ec" and "label" by polygon on that
// basis and reads "edgewidth" and "alpha" once for all.
const std::vector<ItemKey> kStackKeys{{"fc", true, colorAt},
                                      {"ec", true, colorAt},
                                      {"label", true},
                                      {"edgewidth", false, widthAt},
                                      {"alpha", false, opacityAt}};

} // namespace

OrvStackPg::OrvStackPg(std::string name_, std::shared_ptr<StackData> data, plot::Axes *ax,
                       std::vector<std::string> longnames, std::vector<std::string> units,
                       Value plotparm)
    : FigArtist(std::move(name_), ax, plotparm), m_data(std::move(data)),
      m_longnames(std::move(longnames)), m_units(std::move(units))
{
}

// The settings are read back from the polygons, so plot() must come first; whatever dict the
// constructor was given is replaced by the look actually drawn.
void OrvStackPg::create()
{
    plot();
    m_plotparm = parmgetter();
}

void OrvStackPg::plot()
{
    if (!m_ax)
        throw std::logic_error(name + ": the stacked areas have no axes to draw on");
    if (!m_data)
        throw std::logic_error(name + ": the stacked areas have no data");
    // Every series is measured before anything is drawn, so a bad one leaves the axes as they
    // were. Series count from 0: with 5 x values and 4 values in the second series, the message
    // names series 1.
    for (size_t j = 0; j < m_data->y.size(); ++j)
        if (m_data->y[j].size() != m_data->x.size())
            throw std::invalid_argument("ValueError: series " + std::to_string(j) + " holds " +
                                        std::to_string(m_data->y[j].size()) + " values for " +
                                        std::to_string(m_data->x.size()) + " x values");
    // Works on a copy, so the stored names keep their own length. One name "a" for three series
    // becomes "a", "", "", and names beyond the last series are dropped.
    std::vector<std::string> labels = m_longnames;
    labels.resize(m_data->y.size());
    m_polygons = m_ax->stackplot(m_data->x, m_data->y, labels);
    for (plot::Polygon *p : m_polygons) {
        p->set_alpha(kAlpha);
        p->set_picker(5.0);
    }
}

void OrvStackPg::saveData(StoredForm &hf, const StoredGroup &artistgroup)
{
    if (!m_data)
        throw std::logic_error(name + ": the stacked areas have no data to save");
    // The callables capture this pointer and not the artist, so the series stay alive for them
    // even if loadOwn() gives the artist other data.
    const std::shared_ptr<const StackData> data = m_data;
    hf.putMadeSeries(artistgroup.path() + "/xdata",
                     [data] { return frame::Series(frame::Column::float64(data->x)); });
    hf.putMade(artistgroup.path() + "/ydata",
               [data] { return float64Block(data->y, data->x.size()); });
}

void OrvStackPg::saveOwn(ValueDict &info) const
{
    info.set("longnames", textList(m_longnames));
}

void OrvStackPg::loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info)
{
    const frame::Frame x = hf.get(artistgroup.path() + "/xdata");
    if (x.columnCount() != 1)
        throw std::runtime_error(artistgroup.path() + "/xdata: expected one column of x values");
    // Both tables are read before m_data changes, so a failed read keeps the old data. Each column
    // of "ydata" is one series; their lengths are not compared with x until plot().
    m_data = std::make_shared<StackData>(
        StackData{x.columnAt(0).toDoubles(), doubleColumns(hf.get(artistgroup.path() + "/ydata"))});
    const Value *n = info.find("longnames");
    m_longnames = n ? textItems(*n) : std::vector<std::string>();
}

void OrvStackPg::restore(const ValueDict &info)
{
    // Bad stored settings keep the drawn look (parmsetter logs why), not the artist.
    restoreOverDefaults(info.at("plotparm"));
}

std::shared_ptr<FigArtist> OrvStackPg::copy(std::optional<std::string> newName, plot::Axes *ax)
{
    return copyOverDefaults(
        std::make_shared<OrvStackPg>(newName.value_or(name), m_data, ax, m_longnames, m_units));
}

// The list is cleared because its pointers are of no use once the axes have dropped the polygons.
// A second call, or one before drawing, finds it empty and does not touch m_ax.
void OrvStackPg::remove()
{
    for (plot::Polygon *p : m_polygons)
        m_ax->remove_artist(p);
    m_polygons.clear();
}

Value OrvStackPg::parmgetter()
{
    ValueList fc, ec, label;
    double width = 0;
    for (const plot::Polygon *p : m_polygons) {
        // The opacity of the polygon overrides the colours' own, as the renderer draws them.
        label.emplace_back(p->get_label());
        fc.emplace_back(shownHex8(p->facecolor, p->get_alpha()));
        // A polygon with no edge colour of its own reports its face colour, so "ec" has an item
        // for each area.
        ec.emplace_back(shownHex8(p->edgecolor.value_or(p->facecolor), p->get_alpha()));
        // The last polygon's width stands for the stack, which fits setstackparm() giving all of
        // them the same one. With no polygons the width is 0 and the lists are empty.
        width = p->linewidth;
    }
    return Value(ValueDict{{"fc", Value::list(fc)},
                           {"ec", Value::list(ec)},
                           {"label", Value::list(label)},
                           {"edgewidth", width},
                           {"alpha", kAlpha}});
}

void OrvStackPg::setstackparm(const Value &newparm)
{
    // The polygon count is passed along because the loop below indexes the lists by polygon: three
    // areas need three items in each list.
    const ValueDict c =
        checkItemSettings(newparm, kStackKeys, m_polygons.size(), "stack settings", "areas");
    for (size_t i = 0; i < m_polygons.size(); ++i) {
        plot::Polygon &p = *m_polygons[i];
        p.set_label(labelText(c.at("label").items()[i]));
        p.facecolor = plot::toRgba(c.at("fc").items()[i].text());
        p.edgecolor = plot::toRgba(c.at("ec").items()[i].text());
        p.linewidth = c.at("edgewidth").toDouble();
        p.set_alpha(c.at("alpha").toDouble());
    }
}

void OrvStackPg::parmsetter(const Value &newparm)
{
    // setstackparm checks the whole dict before it touches a polygon, so a refused one leaves
    // nothing to take back; and a wrapper with no settings yet must not raise either.
    applyOrKeep(
        newparm, [this](const Value &p) { setstackparm(p); }, lcOrvstackpg);
}

void registerStackPolygonKinds(ArtistKindAdder add)
{
    add(wrapperKind<OrvStackPg>("OrvStackPg"));
}

} // namespace orvane::visualization
