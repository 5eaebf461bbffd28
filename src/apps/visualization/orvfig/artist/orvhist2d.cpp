#include "apps/visualization/orvfig/artist/orvhist2d.h"

#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/base/utils.h"
#include "lib/frame/frame.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/figure.h"

#include <QLoggingCategory>

#include <cmath>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcOrvhist2d, "orvane.apps.visualization.orvfig.artist.orvhist2d")

namespace orvane::visualization {

OrvHist2d::OrvHist2d(std::string name_, std::shared_ptr<const XYData> data, plot::Axes *ax,
                     Value plotparm, NamePair longnames)
    : SingleMappedArtist(std::move(name_), ax, std::move(plotparm), lcOrvhist2d),
      m_data(std::move(data)), m_longnames(std::move(longnames))
{
}

OrvHist2d::Binning OrvHist2d::binningOf(const ValueDict &p)
{
    Binning b{};
    const Value *bins = p.find("bins");
    if (!bins || !bins->isSequence() || bins->items().size() != 2)
        throw std::invalid_argument("\"bins\" must be [x bins, y bins]");
    for (int i = 0; i < 2; ++i) {
        const Value &v = bins->items()[size_t(i)];
        if (!v.isInt() || v.toInt() < 1 || v.toInt() > 100000)
            throw std::invalid_argument("\"bins\": " + v.repr() +
                                        " is not a bin count of 1 or more");
        (i ? b.by : b.bx) = int(v.toInt());
    }
    const Value *range = p.find("range");
    if (!range || !range->isSequence() || range->items().size() != 2)
        throw std::invalid_argument("\"range\" must be [[x low, x high], [y low, y high]]");
    for (size_t i = 0; i < 2; ++i) {
        const Value &pair = range->items()[i];
        if (!pair.isSequence() || pair.items().size() != 2)
            throw std::invalid_argument("\"range\": " + pair.repr() + " is not a pair");
        const Value &lo = pair.items()[0], &hi = pair.items()[1];
        if (!lo.isNumber() || lo.isBool() || !hi.isNumber() || hi.isBool() ||
            !std::isfinite(lo.toDouble()) || !std::isfinite(hi.toDouble()) ||
            !(lo.toDouble() < hi.toDouble()))
            throw std::invalid_argument("\"range\": " + pair.repr() +
                                        " must be two finite numbers, low before high");
        b.range[2 * i] = lo.toDouble();
        b.range[2 * i + 1] = hi.toDouble();
    }
    const Value *density = p.find("density");
    if (!density || !density->isBool())
        throw std::invalid_argument("\"density\" must be True or False");
    b.density = density->toBool();
    return b;
}

void OrvHist2d::draw(const Binning &b, const std::string &cmap, std::shared_ptr<plot::Norm> norm)
{
    std::optional<std::array<double, 4>> range;
    if (b.range[1] > b.range[0])
        range = b.range;
    plot::Axes::Hist2dResult r =
        m_ax->hist2d(m_data->x, m_data->y, b.bx, b.by, range, b.density, {}, {}, cmap);
    m_drawn = r.mesh;
    m_counts = std::move(r.counts);
    m_drawn->norm = std::move(norm);
    m_drawn->norm->autoscaleNone(m_drawn->values);
    // The re-binned mesh is the same artist to the user: it keeps the label.
    m_drawn->set_label(name);
    if (!range) {
        const auto &xe = r.xedges, &ye = r.yedges;
        m_lastRange = {xe.front(), xe.back(), ye.front(), ye.back()};
    } else {
        m_lastRange = *range;
    }
}

void OrvHist2d::plot()
{
    if (!m_ax)
        throw std::logic_error(name + ": the 2-D histogram has no axes to draw on");
    if (!m_data || m_data->x.size() != m_data->y.size() || m_data->x.empty())
        throw std::invalid_argument(name + ": the 2-D histogram needs x and y of one length");
    if (m_plotparm.isDict()) {
        // Drawn again from stored settings (load, copy): checked first, like any dictionary.
        const ValueDict &p = m_plotparm.dict();
        const MappedLook look = checkMappedLook(p);
        draw(binningOf(p), look.cmap, std::shared_ptr<plot::Norm>(look.norm->clone()));
        m_colorbar.draw(*m_drawn, m_ax, p, "Density");
        return;
    }
    draw(Binning{100, 100, {0, 0, 0, 0}, true}, "jet", std::make_shared<plot::Normalize>());
    const auto [lo, hi] = finiteLimits(m_drawn->values, name + ": the histogram");
    ValueDict p{{"bins", Value::list({100, 100})},
                {"density", true},
                {"cmap", ValueDict{{"name", "jet"}, {"lut", 256}}},
                {"alpha", 1}};
    p.update(defaultPlacement());
    p.set("norm",
          ValueDict{{"normtype", "Normalize"}, {"value", ValueDict{{"vmax", hi}, {"vmin", lo}}}});
    p.set("range", Value::list({Value::list({m_lastRange[0], m_lastRange[1]}),
                                Value::list({m_lastRange[2], m_lastRange[3]})}));
    m_colorbar.draw(*m_drawn, m_ax, defaultPlacement(), "Density");
    m_plotparm = Value(std::move(p));
}

void OrvHist2d::create()
{
    plot();
    ValueDict p = m_plotparm.dict();
    p.update(getframedhistparm(*m_drawn, *m_colorbar.bar()));
    m_plotparm = Value(std::move(p));
    m_ax->set_xlabel(m_longnames.first);
    m_ax->set_ylabel(m_longnames.second);
    m_ax->margins(0, 0);
}

void OrvHist2d::checkExtra(const ValueDict &p, const MappedLook &) const
{
    binningOf(p);
}

void OrvHist2d::restyle(const ValueDict &p, const MappedLook &look)
{
    const Binning b = binningOf(p);
    m_rescaled.reset();
    const ValueDict old = m_plotparm.isDict() ? m_plotparm.dict() : ValueDict{};
    auto differs = [&](const char *key) {
        const Value *o = old.find(key);
        return !o || !(*o == p.at(key));
    };
    if (differs("range") || differs("bins") || differs("density")) {
        const bool densityChanged = differs("density");
        m_ax->remove_artist(m_drawn);
        std::shared_ptr<plot::Norm> norm(look.norm->clone());
        if (densityChanged) {
            // Counts and densities differ by orders of magnitude: measure the new histogram.
            norm->setVmin(std::nullopt);
            norm->setVmax(std::nullopt);
        }
        draw(b, look.cmap, norm);
        if (densityChanged && m_drawn->norm->scaled())
            m_rescaled = std::pair{*m_drawn->norm->vmin(), *m_drawn->norm->vmax()};
        m_drawn->lut = look.lut;
        m_drawn->set_alpha(look.alpha);
        m_drawn->touch();
    } else {
        // The histogram's own label stays: "legend" is not one of its settings.
        applyMapping(*m_drawn, look, m_drawn->values, false);
    }
    placeColorbar(p, look);
}

void OrvHist2d::parmsetter(const Value &newparm)
{
    ColorMappedArtist::parmsetter(newparm);
    if (m_rescaled && m_plotparm == newparm) {
        // Keep what is shown: the measured limits replace the stale ones.
        ValueDict p = newparm.dict();
        ValueDict norm = p.at("norm").dict();
        ValueDict value = norm.at("value").dict();
        value.set("vmax", m_rescaled->second);
        value.set("vmin", m_rescaled->first);
        norm.set("value", value);
        p.set("norm", norm);
        m_plotparm = Value(std::move(p));
        m_rescaled.reset();
    }
}

void OrvHist2d::saveData(h5::HDFStore &hf, const h5::Group &artistgroup)
{
    putColumn(hf, artistgroup.path() + "/xdata", frame::Column::float64(m_data->x));
    putColumn(hf, artistgroup.path() + "/ydata", frame::Column::float64(m_data->y));
}

std::vector<std::string> OrvHist2d::savedKeys() const
{
    return {"objtype", "name", "longnames", "plotparm", "axobname"};
}

void OrvHist2d::saveOwn(ValueDict &info) const
{
    info.set("longnames", namePairValue(m_longnames));
}

void OrvHist2d::loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info)
{
    m_longnames = namePairOf(info, "longnames", m_longnames);
    auto d = std::make_shared<XYData>();
    d->x = hf.get(artistgroup.path() + "/xdata").columnAt(0).toDoubles();
    d->y = hf.get(artistgroup.path() + "/ydata").columnAt(0).toDoubles();
    m_data = std::move(d);
    const Value *p = info.find("plotparm");
    if (!p || !p->isDict())
        throw std::runtime_error(artistgroup.path() + ": \"artistinfo\" has no settings dict");
    m_plotparm = *p;
}

std::shared_ptr<FigArtist> OrvHist2d::twin(std::optional<std::string> newName, plot::Axes *ax)
{
    return std::make_shared<OrvHist2d>(newName.value_or(name), m_data, ax, m_plotparm, m_longnames);
}

void registerHist2dKinds(ArtistKindAdder add)
{
    add(wrapperKind<OrvHist2d>("OrvHist2d"));
}

} // namespace orvane::visualization
