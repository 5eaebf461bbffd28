/*
 * Colours a cloud of points by its density, draws it with a colour bar, and stores and reloads the
 * coloured points. Control runs from create() through preparedata(), which fills the colour
 * column, to plot(), which refuses points whose colours are missing and builds the settings dict.
 * The point data is held by shared pointer and is the same object in a twin, so colouring or
 * sorting through one wrapper shows in the other. Later settings pass through checkExtra() and
 * restyle(), which work on the scatter that plot() made. For storage the table and its column
 * names are written separately and paired again by position in loadOwn().
 */
#include "apps/visualization/orvfig/artist/orvscatterkde.h"

#include "apps/visualization/orvfig/artist/storedform.h"
#include "apps/visualization/orvfig/base/drawstatistics.h"
#include "apps/visualization/orvfig/base/markerpaths.h"
#include "apps/visualization/orvfig/base/utils.h"
#include "lib/frame/frame.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/colorbar.h"
#include "lib/plot/figure.h"
#include "lib/plot/markercodes.h"
#include "lib/stats/densityscatter.h"
#include "lib/stats/gaussiankde2d.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcOrvscatterkde, "orvane.apps.visualization.orvfig.artist.orvscatterkde")

namespace orvane::visualization {

OrvScatterKDE::OrvScatterKDE(std::string name_, std::shared_ptr<KdeScatterData> data,
                             plot::Axes *ax, NamePair longnames, NamePair units, Value plotparm)
    : SingleMappedArtist(std::move(name_), ax, std::move(plotparm), lcOrvscatterkde),
      AxisNames(std::move(longnames), std::move(units)), m_data(std::move(data))
{
}

void OrvScatterKDE::create()
{
    preparedata();
    plot();
    labelAxes(m_ax, xlabel(), ylabel());
}

void OrvScatterKDE::preparedata()
{
    if (!m_data)
        throw std::invalid_argument(name + ": the density scatter has no data");
    try {
        // The callable holds its own reference to the data, so the points live as long as it does,
        // even if m_data is replaced meanwhile.
        runDrawStatistics(m_data->x.size(), [data = m_data] { stats::colourByDensity(*data); });
    } catch (const std::length_error &e) {
        throw std::invalid_argument(name + ": " + e.what());
    } catch (const stats::DegenerateCloud &e) {
        // No density to colour by: one colour, and the user is told why.
        m_flat = true;
        // One value per point is needed, because plot() compares the lengths: four identical
        // points get {1, 1, 1, 1} and are still drawn.
        m_data->color.assign(m_data->x.size(), 1.0);
        const std::string msg = name + ": " + e.what() + "; drawn in one colour";
        printMessage(msg);
        qCWarning(lcOrvscatterkde, "%s", msg.c_str());
    }
}

void OrvScatterKDE::plot()
{
    requireAxes("the density scatter");
    // An empty cloud is refused here, and so is a call before preparedata() when no colour column
    // was given, since the colours then number 0 against the points.
    if (!m_data || m_data->x.empty() || m_data->color.size() != m_data->x.size())
        throw std::invalid_argument(name + ": the density scatter has no prepared points");
    const auto [lo, hi] = finiteLimits(m_data->color, name + ": \"color\"");
    // Without a size column "s" is the marker area itself, so it starts at 3; with one it is a
    // factor on the absolute sizes, so it starts at 1 and a size of -4 is drawn with area 4.
    const int s = m_data->size.empty() ? 3 : 1;
    m_drawn = m_ax->scatter(m_data->x, m_data->y, m_data->areas(s), m_data->color, "jet_r",
                            std::make_shared<plot::Normalize>(lo, hi));
    m_drawn->marker = "o";
    m_drawn->set_label(name);
    // The dict is put together from the same s, limits and marker that were just drawn, because
    // parmgetter() returns it as it stands and does not read the drawing.
    ValueDict p{{"s", s}, {"cmap", ValueDict{{"name", "jet_r"}, {"lut", 256}}}, {"marker", "o"}};
    p.update(firstMappedSettings("jet_r", lo, hi));
    p.set("ishc", false);
    p.update(firstColorbar("", *m_drawn));
    m_plotparm = Value(std::move(p));
}

namespace {

// The marker is judged by its kept form: an empty one and a lone "$" pass, while a longer one that
// begins with "$", such as "$a$", is text and fails. A code that keptMarker() refuses by throwing
// std::invalid_argument gives false, so checkExtra() can word the error itself.
bool isTableCode(const Value &code)
{
    try {
        const std::string kept = plot::keptMarker(code);
        return kept.empty() || kept.front() != '$' || kept.size() == 1;
    } catch (const std::invalid_argument &) {
        return false;
    }
}

} // namespace

void OrvScatterKDE::checkExtra(const ValueDict &p, const MappedLook &) const
{
    const Value *s = p.find("s");
    // Booleans are excluded by name, so true does not pass as 1. The negated comparison refuses 0,
    // negative numbers and NaN alike; infinity would pass it and needs the isfinite() test.
    if (!s || !s->isNumber() || s->isBool() || !(s->toDouble() > 0) ||
        !std::isfinite(s->toDouble()))
        throw std::invalid_argument("\"s\" must be a positive number, not " +
                                    (s ? s->repr() : std::string("missing")));
    // Any code of the marker table, each of its no-marker codes included; text markers are
    // not in it.
    const Value *m = p.find("marker");
    if (!m || !isTableCode(*m))
        throw std::invalid_argument("\"marker\": " + (m ? m->repr() : std::string("missing")) +
                                    " is not a marker code");
}

void OrvScatterKDE::restyle(const ValueDict &p, const MappedLook &look)
{
    const Value &marker = p.at("marker");
    m_drawn->marker = plot::keptMarker(marker);
    // Areas are worked out from the data each time, not scaled from the sizes now drawn, so
    // applying "s" = 2 twice gives a point of size 4 the area 8 both times. The at() calls rely on
    // checkExtra() having found both keys.
    m_drawn->sizes = m_data->areas(p.at("s").toDouble());
    applyMapping(*m_drawn, look, m_drawn->array);
    placeColorbar(p, look);
}

ValueDict OrvScatterKDE::getcolorbarparm(const plot::Colorbar &mappable)
{
    if (!mappable.ax || mappable.ax->get_yticks().empty())
        throw std::out_of_range("IndexError: the colour bar's y axis has no major tick");
    // The namespace must be spelled out: the member of the same name hides the free function, and
    // an unqualified call would recurse without end.
    const ValueDict read = visualization::getcolorbarparm(mappable);
    ValueDict d;
    for (const char *k : {"ylabel", "fontname_yl", "fontstyle_yl", "fontweight_yl", "fontsize_yl",
                          "fontcolor_yl", "pad_yl"})
        d.set(k, read.at(k));
    d.set("blloc", "center");
    d.set("barvis", true);
    for (const char *k :
         {"length_yt", "width_yt", "color_yt", "pad_yt", "fontname_ytl", "fontstyle_ytl",
          "fontweight_ytl", "fontsize_ytl", "color_ytl", "ylocator"})
        d.set(k, read.at(k));
    // The settings panel fills the locator's and formatter's keywords.
    d.set("ylctvalue", ValueDict{});
    d.set("yfmt", read.at("yfmt"));
    d.set("yfmtvalue", ValueDict{});
    d.update(defaultPlacement());
    return d;
}

const KdeScatterData &OrvScatterKDE::points() const
{
    if (!m_data)
        throw std::logic_error(name + ": the density scatter has no data");
    return *m_data;
}

// The sign of a stored size is lost here, as it is in drawing: -4 comes back as 4.
std::optional<std::vector<double>> OrvScatterKDE::sizedata() const
{
    if (points().size.empty())
        return std::nullopt;
    return m_data->areas(1.0);
}

std::vector<double> OrvScatterKDE::xydata() const
{
    return interleavedXY(points().x, points().y);
}

namespace {

frame::Frame scatterTable(const KdeScatterData &d)
{
    // The sizes are computed into a local that outlives the column list, because the list holds
    // pointers and float64Block() reads through them. The column order has to agree with
    // columnNames(), whose names saveOwn() stores, since loadOwn() matches the two by position.
    std::optional<std::vector<double>> size;
    if (!d.size.empty())
        size = d.areas(1.0);
    std::vector<const std::vector<double> *> cols{&d.x, &d.y, &d.color};
    if (size)
        cols.push_back(&*size);
    return float64Block(cols, d.x.size());
}

} // namespace

frame::Frame OrvScatterKDE::savedata() const
{
    return scatterTable(points());
}

void OrvScatterKDE::saveData(StoredForm &hf, const StoredGroup &artistgroup)
{
    points(); // refuses a scatter without data
    // The table is made by a callable that shares the points and does not copy them. loadOwn()
    // puts a new object in m_data and leaves the old one untouched, so a callable made earlier
    // still sees the points it was given.
    hf.putMade(artistgroup.path() + "/savedata", [data = std::shared_ptr<const KdeScatterData>(
                                                      m_data)] { return scatterTable(*data); });
}

std::vector<std::string> OrvScatterKDE::savedKeys() const
{
    return {"objtype", "name", "plotparm", "datalabel", "axobname", "longnames", "units"};
}

void OrvScatterKDE::saveOwn(ValueDict &info) const
{
    ValueList label;
    for (const std::string &n : m_data->columnNames())
        label.push_back(Value(n));
    info.set("datalabel", Value::tuple(label));
    // Kept so that a reopened figure labels its axes as the drawn one did.
    info.set("longnames", namePairValue(m_longnames));
    info.set("units", namePairValue(m_units));
}

void OrvScatterKDE::loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info)
{
    const Value *labels = info.find("datalabel");
    if (!labels || !labels->isSequence())
        throw std::runtime_error(artistgroup.path() + ": \"artistinfo\" has no \"datalabel\"");
    const std::vector<std::vector<double>> cols =
        doubleColumns(hf.get(artistgroup.path() + "/savedata"));
    // Names and columns must pair one to one: three names for a table of four columns are refused,
    // as every later column could land under the wrong name.
    if (cols.size() != labels->items().size())
        throw std::runtime_error(artistgroup.path() + ": \"savedata\" has " +
                                 std::to_string(cols.size()) + " columns for " + labels->repr());
    auto d = std::make_shared<KdeScatterData>();
    for (size_t c = 0; c < cols.size(); ++c)
        if (std::vector<double> *col = d->column(labels->items()[c].text()))
            *col = cols[c];
    // The pointer is replaced only once all columns are read, so a throw above leaves the previous
    // data in place.
    m_data = std::move(d);
    m_longnames = namePairOf(info, "longnames", {"X", "Y"});
    m_units = namePairOf(info, "units", {"", ""});
}

std::shared_ptr<FigArtist> OrvScatterKDE::twin(std::optional<std::string> newName, plot::Axes *ax)
{
    return std::make_shared<OrvScatterKDE>(newName.value_or(name), m_data, ax, m_longnames,
                                           m_units);
}

void registerScatterKdeKinds(ArtistKindAdder add)
{
    add(wrapperKind<OrvScatterKDE>("OrvScatterKDE"));
}

} // namespace orvane::visualization
