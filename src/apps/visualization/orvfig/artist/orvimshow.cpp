/*
 * Draws a two-dimensional block as a colour-mapped image and keeps what is needed to draw it
 * again. plot() builds the image and then derives the settings dict from it; restyle() later
 * applies changed settings to that same image. The block and the extent are saved separately and
 * read back together by loadOwn(). A twin shares the block, which is held as const data.
 */
#include "apps/visualization/orvfig/artist/orvimshow.h"

#include "apps/visualization/orvfig/artist/storedform.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/figure.h"

#include <QLoggingCategory>

#include <cmath>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcOrvimshow, "orvane.apps.visualization.orvfig.artist.orvimshow")

namespace orvane::visualization {

OrvImshow::OrvImshow(std::string name_, std::shared_ptr<const ZData> data, plot::Axes *ax,
                     Value plotparm, std::optional<Extent> extent)
    : SingleMappedArtist(std::move(name_), ax, std::move(plotparm), lcOrvimshow),
      m_data(std::move(data)), m_extent(extent)
{
}

void OrvImshow::create()
{
    // plot() comes first because it holds the axes check, and m_ax is dereferenced right after.
    plot();
    m_ax->set_xlabel("xpixel");
    m_ax->set_ylabel("ypixel");
    m_ax->margins(0, 0);
}

void OrvImshow::plot()
{
    requireAxes("the image");
    if (!m_data || m_data->values.empty())
        throw std::invalid_argument(name + ": the image has no data \"z\"");
    const auto [lo, hi] = finiteLimits(m_data->values, name + ": \"z\"");
    // Limits from the finite cells: a time-frequency map's 10·ln|Z| is -inf where Z is 0.
    // Such cells are masked as matplotlib masks invalid values: drawn in the "bad" colour.
    std::vector<double> shown = m_data->values;
    // Only this copy is masked; m_data keeps its infinities for saving and for twins. Cells {-inf,
    // 2, 5} are drawn as {NaN, 2, 5}.
    for (double &v : shown)
        if (!std::isfinite(v))
            v = std::nan("");
    m_drawn = m_ax->imshow(int(m_data->rows), int(m_data->cols), std::move(shown), "jet",
                           std::make_shared<plot::Normalize>(lo, hi), "lower", m_extent, "auto");
    m_drawn->set_label(name);
    ValueDict p = firstMappedSettings("jet", lo, hi);
    // The colour bar settings are built from the image, so the image has to exist by now.
    p.update(firstColorbar("Value", *m_drawn));
    // Settings given to the constructor are replaced here by those of the fresh drawing.
    m_plotparm = Value(std::move(p));
}

namespace {

std::vector<double> finiteCells(const std::vector<double> &v)
{
    std::vector<double> out;
    out.reserve(v.size());
    for (double x : v)
        if (std::isfinite(x))
            out.push_back(x);
    return out;
}

} // namespace

void OrvImshow::restyle(const ValueDict &p, const MappedLook &look)
{
    // The drawn values contain NaN for masked cells, which are dropped before the mapping is
    // worked out.
    applyMapping(*m_drawn, look, finiteCells(m_drawn->values));
    placeColorbar(p, look);
}

void OrvImshow::saveData(StoredForm &hf, const StoredGroup &artistgroup)
{
    putZData(hf, artistgroup.path() + "/zdata", m_data);
}

void OrvImshow::saveOwn(ValueDict &info) const
{
    // No extent is written as None, which loadOwn() turns back into an empty optional.
    info.set("extent", m_extent ? Value::tuple({(*m_extent)[0], (*m_extent)[1], (*m_extent)[2],
                                                (*m_extent)[3]})
                                : Value());
}

void OrvImshow::loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info)
{
    m_data = getZData(hf, artistgroup.path() + "/zdata");
    // Cleared first, so an absent or None entry cannot leave an earlier extent in place.
    m_extent.reset();
    if (const Value *e = info.find("extent"); e && !e->isNone()) {
        if (!e->isSequence() || e->items().size() != 4)
            throw std::runtime_error(artistgroup.path() +
                                     ": \"extent\" must be four numbers, not " + e->repr());
        Extent ext{};
        for (size_t i = 0; i < 4; ++i)
            ext[i] = e->items()[i].toDouble();
        m_extent = ext;
    }
}

std::shared_ptr<FigArtist> OrvImshow::twin(std::optional<std::string> newName, plot::Axes *ax)
{
    return std::make_shared<OrvImshow>(newName.value_or(name), m_data, ax, m_plotparm, m_extent);
}

void registerImshowKinds(ArtistKindAdder add)
{
    add(wrapperKind<OrvImshow>("OrvImshow"));
}

} // namespace orvane::visualization
