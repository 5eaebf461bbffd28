/*
 * Bins paired x and y values into a grid and shows it as a colour mesh with a colour bar. create()
 * runs plot(), which draws either from a stored settings dictionary or with defaults that it then
 * writes down as the dictionary. restyle() decides whether changed settings need a new histogram
 * or just a new colour mapping. Both routes to a new mesh go through draw(), which replaces the
 * mesh, the counts and the last range together, so axes and data must be set before it. Loading
 * brings back data, long names and settings but draws nothing.
 */
#include "apps/visualization/orvfig/artist/orvhist2d.h"

#include "apps/visualization/orvfig/artist/artistdata.h"
#include "apps/visualization/orvfig/artist/storedform.h"
#include "apps/visualization/orvfig/base/utils.h"
#include "lib/frame/frame.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/figure.h"
#include "lib/plot/hist2dbins.h"

#include <QLoggingCategory>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcOrvhist2d, "orvane.apps.visualization.orvfig.artist.orvhist2d")

namespace orvane::visualization {

// The reference points into the shared data block, so it is good only as long as something holds
// that block.
const std::vector<double> &OrvHist2d::xdata() const
{
    if (!m_data)
        throw std::logic_error(name + ": no data \"x\"");
    return m_data->x;
}

const std::vector<double> &OrvHist2d::ydata() const
{
    if (!m_data)
        throw std::logic_error(name + ": no data \"y\"");
    return m_data->y;
}

OrvHist2d::OrvHist2d(std::string name_, std::shared_ptr<const XYData> data, plot::Axes *ax,
                     Value plotparm, NamePair longnames)
    : SingleMappedArtist(std::move(name_), ax, std::move(plotparm), lcOrvhist2d),
      m_data(std::move(data)), m_longnames(std::move(longnames))
{
}

// Draws and replaces m_drawn without taking an earlier mesh off the axes; restyle() removes the
// old one first.
void OrvHist2d::draw(const plot::Hist2dBins &b, const std::string &cmap,
                     std::shared_ptr<plot::Norm> norm)
{
    const std::optional<std::array<double, 4>> range = b.givenRange();
    plot::Axes::Hist2dResult r =
        m_ax->hist2d(m_data->x, m_data->y, b.bx, b.by, range, b.density, {}, {}, cmap);
    m_drawn = r.mesh;
    m_counts = std::move(r.counts);
    m_drawn->norm = std::move(norm);
    // Fills in just the limits the norm lacks: a norm with stored limits keeps them, an empty one
    // takes the range of the new cell values.
    m_drawn->norm->autoscaleNone(m_drawn->values);
    // The re-binned mesh is the same artist to the user: it keeps the label.
    m_drawn->set_label(name);
    // Without a given range the outer bin edges stand in, in the order x low, x high, y low, y
    // high. Edges running 0 to 5 in x and -1 to 1 in y give {0, 5, -1, 1}.
    m_lastRange = range.value_or(
        std::array{r.xedges.front(), r.xedges.back(), r.yedges.front(), r.yedges.back()});
}

void OrvHist2d::plot()
{
    requireAxes("the 2-D histogram");
    if (!m_data || m_data->x.size() != m_data->y.size() || m_data->x.empty())
        throw std::invalid_argument(name + ": the 2-D histogram needs x and y of one length");
    if (m_plotparm.isDict()) {
        // Drawn again from stored settings (load, copy): checked first, like any dictionary.
        const ValueDict &p = m_plotparm.dict();
        const MappedLook look = checkMappedLook(p);
        // The mesh gets a clone of the norm, because draw() may write limits into the one it
        // receives.
        draw(plot::hist2dBins(p), look.cmap, std::shared_ptr<plot::Norm>(look.norm->clone()));
        if (look.legend)
            m_drawn->set_label(*look.legend);
        m_colorbar.draw(*m_drawn, m_ax, p, "Density");
        return;
    }
    draw(plot::Hist2dBins{}, "jet", std::make_shared<plot::Normalize>());
    // The norm began without limits, so the measured ones are read from the mesh values and
    // stored; a later drawing from this dictionary then has the same colour scale.
    const auto [lo, hi] = finiteLimits(m_drawn->values, name + ": the histogram");
    ValueDict p{{"bins", Value::list({100, 100})},
                {"density", true},
                {"cmap", ValueDict{{"name", "jet"}, {"lut", 256}}},
                {"alpha", 1}};
    p.update(defaultPlacement());
    p.set("norm", normSettings(lo, hi));
    p.set("range", plot::hist2dRangeValue(m_lastRange));
    m_colorbar.draw(*m_drawn, m_ax, defaultPlacement(), "Density");
    m_plotparm = Value(std::move(p));
}

void OrvHist2d::create()
{
    plot();
    ValueDict p = m_plotparm.dict();
    // plot() leaves a dictionary on both of its branches, so it can be extended here; values read
    // back from the drawn bar win over those already stored.
    p.update(getframedhistparm(*m_drawn, *m_colorbar.bar()));
    m_plotparm = Value(std::move(p));
    labelAxes(m_ax, m_longnames.first, m_longnames.second);
}

void OrvHist2d::checkExtra(const ValueDict &p, const MappedLook &) const
{
    // The parsed result is dropped: the call serves as the check of the binning keys, and
    // restyle() parses them again.
    plot::hist2dBins(p);
}

void OrvHist2d::restyle(const ValueDict &p, const MappedLook &look)
{
    const plot::Hist2dBins b = plot::hist2dBins(p);
    const ValueDict old = m_plotparm.isDict() ? m_plotparm.dict() : ValueDict{};
    // A key absent from the old settings counts as changed, so with no dictionary yet the
    // histogram is binned anew. The new settings must hold all three keys.
    auto differs = [&](const char *key) {
        const Value *o = old.find(key);
        return !o || !(*o == p.at(key));
    };
    if (differs("range") || differs("bins") || differs("density")) {
        const bool densityChanged = differs("density");
        m_ax->remove_artist(m_drawn);
        // Unless "density" changed, the clone keeps the limits of the new settings, and new bins
        // or a new range do not shift the colour scale.
        std::shared_ptr<plot::Norm> norm(look.norm->clone());
        if (densityChanged) {
            // Counts and densities differ by orders of magnitude: measure the new histogram.
            norm->setVmin(std::nullopt);
            norm->setVmax(std::nullopt);
        }
        draw(b, look.cmap, norm);
        // The limits in the settings belong to the old scale, so the measured ones are handed on
        // through the inherited m_measured. The scaled() test guards the reading of both
        // optionals.
        if (densityChanged && m_drawn->norm->scaled())
            m_measured = std::pair{*m_drawn->norm->vmin(), *m_drawn->norm->vmax()};
        // draw() takes no table size or opacity and sets the label to the wrapper's name, so these
        // settings have to follow it.
        m_drawn->lut = look.lut;
        m_drawn->set_alpha(look.alpha);
        if (look.legend)
            m_drawn->set_label(*look.legend);
        m_drawn->touch();
    } else {
        applyMapping(*m_drawn, look, m_drawn->values);
    }
    placeColorbar(p, look);
}

void OrvHist2d::saveData(StoredForm &hf, const StoredGroup &artistgroup)
{
    if (!m_data)
        throw std::logic_error(name + ": the 2-D histogram has no data to save");
    // The makers below capture this pointer by value, which keeps the columns alive for as long as
    // a maker exists.
    const std::shared_ptr<const XYData> data = m_data;
    putColumn(hf, artistgroup.path() + "/xdata",
              [data] { return frame::Column::float64(data->x); });
    putColumn(hf, artistgroup.path() + "/ydata",
              [data] { return frame::Column::float64(data->y); });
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
    // Long names missing from the stored information leave the present ones in place.
    m_longnames = namePairOf(info, "longnames", m_longnames);
    m_data = std::make_shared<XYData>(XYData{getColumn(hf, artistgroup.path() + "/xdata"),
                                             getColumn(hf, artistgroup.path() + "/ydata")});
    const Value *p = info.find("plotparm");
    if (!p || !p->isDict())
        throw std::runtime_error(artistgroup.path() + ": \"artistinfo\" has no settings dict");
    m_plotparm = *p;
}

std::shared_ptr<FigArtist> OrvHist2d::twin(std::optional<std::string> newName, plot::Axes *ax)
{
    // The twin shares the read-only data block and carries the settings along, so its plot()
    // repeats this look when they are a dictionary.
    return std::make_shared<OrvHist2d>(newName.value_or(name), m_data, ax, m_plotparm, m_longnames);
}

void registerHist2dKinds(ArtistKindAdder add)
{
    add(wrapperKind<OrvHist2d>("OrvHist2d"));
}

} // namespace orvane::visualization
