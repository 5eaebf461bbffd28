#include "apps/visualization/orvfig/artist/orvscatterkde.h"

#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/base/markerpaths.h"
#include "lib/frame/frame.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/figure.h"
#include "lib/stats/gaussiankde2d.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcOrvscatterkde, "orvane.apps.visualization.orvfig.artist.orvscatterkde")

namespace orvane::visualization {

namespace {

bool isMarkerCode(const Value &code)
{
    for (const auto &[name, c] : mplpaths())
        if (c == code)
            return true;
    return false;
}

} // namespace

OrvScatterKDE::OrvScatterKDE(std::string name_, std::shared_ptr<KdeScatterData> data,
                             plot::Axes *ax, NamePair longnames, NamePair units, Value plotparm)
    : SingleMappedArtist(std::move(name_), ax, std::move(plotparm), lcOrvscatterkde),
      m_data(std::move(data)), m_longnames(std::move(longnames)), m_units(std::move(units))
{
}

std::string OrvScatterKDE::xlabel() const
{
    return axisLabel(m_longnames.first, m_units.first);
}

std::string OrvScatterKDE::ylabel() const
{
    return axisLabel(m_longnames.second, m_units.second);
}

void OrvScatterKDE::create()
{
    preparedata();
    plot();
    m_ax->set_xlabel(xlabel());
    m_ax->set_ylabel(ylabel());
    m_ax->margins(0, 0);
}

void OrvScatterKDE::preparedata()
{
    if (!m_data)
        throw std::invalid_argument(name + ": the density scatter has no data");
    KdeScatterData &d = *m_data;
    if (d.x.size() != d.y.size())
        throw std::invalid_argument(name + ": x holds " + std::to_string(d.x.size()) +
                                    " values and y " + std::to_string(d.y.size()));
    if (!d.size.empty() && d.size.size() != d.x.size())
        throw std::invalid_argument(name + ": the size column holds " +
                                    std::to_string(d.size.size()) + " values for " +
                                    std::to_string(d.x.size()) + " points");
    if (!d.color.empty()) {
        if (d.color.size() != d.x.size())
            throw std::invalid_argument(name + ": the colour column holds " +
                                        std::to_string(d.color.size()) + " values for " +
                                        std::to_string(d.x.size()) + " points");
        return;
    }
    std::vector<double> density;
    try {
        density = stats::kdeAtPoints(d.x, d.y);
    } catch (const stats::DegenerateCloud &e) {
        // No density to colour by: one colour, and the user is told why.
        m_flat = true;
        d.color.assign(d.x.size(), 1.0);
        const std::string msg = name + ": " + e.what() + "; drawn in one colour";
        printMessage(msg);
        qCWarning(lcOrvscatterkde, "%s", msg.c_str());
        return;
    }
    std::vector<size_t> order(density.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return density[a] < density[b]; });
    auto reorder = [&](std::vector<double> &v) {
        if (v.empty())
            return;
        std::vector<double> out(v.size());
        for (size_t i = 0; i < order.size(); ++i)
            out[i] = v[order[i]];
        v.swap(out);
    };
    reorder(d.x);
    reorder(d.y);
    reorder(d.size);
    reorder(density);
    const double lo = density.front(), hi = density.back();
    d.color.resize(density.size());
    for (size_t i = 0; i < density.size(); ++i)
        d.color[i] = hi > lo ? (density[i] - lo) / (hi - lo) : 1.0;
}

std::vector<double> OrvScatterKDE::areas(double s) const
{
    if (m_data->size.empty())
        return {s};
    std::vector<double> a(m_data->size.size());
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = s * std::abs(m_data->size[i]);
    return a;
}

void OrvScatterKDE::plot()
{
    if (!m_ax)
        throw std::logic_error(name + ": the density scatter has no axes to draw on");
    if (!m_data || m_data->x.empty() || m_data->color.size() != m_data->x.size())
        throw std::invalid_argument(name + ": the density scatter has no prepared points");
    const auto [lo, hi] = finiteLimits(m_data->color, name + ": \"color\"");
    const int s = m_data->size.empty() ? 3 : 1;
    m_drawn = m_ax->scatter(m_data->x, m_data->y, areas(s), m_data->color, "jet_r",
                            std::make_shared<plot::Normalize>(lo, hi));
    m_drawn->marker = "o";
    m_drawn->set_label(name);
    ValueDict p{{"s", s}, {"cmap", ValueDict{{"name", "jet_r"}, {"lut", 256}}}, {"marker", "o"}};
    p.update(firstMappedSettings("jet_r", lo, hi));
    p.set("ishc", false);
    p.update(firstColorbar("", *m_drawn));
    m_plotparm = Value(std::move(p));
}

Value OrvScatterKDE::parmgetter()
{
    return m_plotparm;
}

void OrvScatterKDE::checkExtra(const ValueDict &p, const MappedLook &) const
{
    const Value *s = p.find("s");
    if (!s || !s->isNumber() || s->isBool() || !(s->toDouble() > 0) ||
        !std::isfinite(s->toDouble()))
        throw std::invalid_argument("\"s\" must be a positive number, not " +
                                    (s ? s->repr() : std::string("missing")));
    const Value *m = p.find("marker");
    if (!m || !isMarkerCode(*m))
        throw std::invalid_argument("\"marker\": " + (m ? m->repr() : std::string("missing")) +
                                    " is not a marker code");
}

void OrvScatterKDE::restyle(const ValueDict &p, const MappedLook &look)
{
    const Value &marker = p.at("marker");
    m_drawn->marker = marker.isText() ? marker.text() : marker.repr();
    m_drawn->sizes = areas(p.at("s").toDouble());
    applyMapping(*m_drawn, look, m_drawn->array);
    placeColorbar(p, look);
}

void OrvScatterKDE::saveData(h5::HDFStore &hf, const h5::Group &artistgroup)
{
    const KdeScatterData &d = *m_data;
    std::vector<frame::Column> cols{frame::Column::float64(d.x), frame::Column::float64(d.y),
                                    frame::Column::float64(d.color)};
    if (!d.size.empty()) {
        std::vector<double> a(d.size.size());
        for (size_t i = 0; i < a.size(); ++i)
            a[i] = std::abs(d.size[i]);
        cols.push_back(frame::Column::float64(std::move(a)));
    }
    const size_t n = cols.size();
    hf.put(artistgroup.path() + "/savedata", frame::Frame(std::move(cols), frame::Index::range(n)));
}

std::vector<std::string> OrvScatterKDE::savedKeys() const
{
    return {"objtype", "name", "plotparm", "datalabel", "axobname", "longnames", "units"};
}

void OrvScatterKDE::saveOwn(ValueDict &info) const
{
    ValueList label{Value("x"), Value("y"), Value("color")};
    if (!m_data->size.empty())
        label.push_back(Value("size"));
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
    const frame::Frame f = hf.get(artistgroup.path() + "/savedata");
    if (f.columnCount() != labels->items().size())
        throw std::runtime_error(artistgroup.path() + ": \"savedata\" has " +
                                 std::to_string(f.columnCount()) + " columns for " +
                                 labels->repr());
    auto d = std::make_shared<KdeScatterData>();
    for (size_t c = 0; c < f.columnCount(); ++c) {
        const std::string key = labels->items()[c].text();
        std::vector<double> v = f.columnAt(c).toDoubles();
        if (key == "x")
            d->x = std::move(v);
        else if (key == "y")
            d->y = std::move(v);
        else if (key == "color")
            d->color = std::move(v);
        else if (key == "size")
            d->size = std::move(v);
    }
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
