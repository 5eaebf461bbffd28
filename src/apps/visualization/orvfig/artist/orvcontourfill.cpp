/*
 * Draws filled contour bands through the line-contour base class. drawSet makes the bands first,
 * then a line set at the same levels that stays hidden and is kept in m_lines. recolor restyles
 * the base part and the bands in place, and removeDrawn takes the bands off before the base
 * removes the rest. The axes own the drawn artists; the pointers here only refer to them.
 */
#include "apps/visualization/orvfig/artist/orvcontourfill.h"

#include "lib/plot/colormap.h"
#include "lib/plot/figure.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcOrvcontourfill, "orvane.apps.visualization.orvfig.artist.orvcontourfill")

namespace orvane::visualization {

const QLoggingCategory &OrvContourfill::category() const
{
    return lcOrvcontourfill();
}

OrvContourfill::OrvContourfill(std::string name_, std::shared_ptr<const ZData> data, plot::Axes *ax,
                               Value plotparm)
    : OrvContour(std::move(name_), std::move(data), ax, std::move(plotparm))
{
}

std::vector<double> OrvContourfill::drawSet()
{
    const std::vector<double> x = indexGrid(m_data->cols), y = indexGrid(m_data->rows);
    m_bands = m_ax->contourf(x, y, m_data->values, 7, "jet");
    // The band boundaries as hidden lines: the labels sit on them.
    const size_t before = m_ax->artists().size();
    m_ax->contour(x, y, m_data->values, 7, "jet", m_bands->levels);
    m_lines.clear();
    // Starting at `before` picks up only what contour just added, not line collections drawn
    // earlier on the same axes.
    for (size_t i = before; i < m_ax->artists().size(); ++i)
        if (m_ax->artists()[i]->kind() == plot::Artist::Kind::LineCollection) {
            auto *lc = static_cast<plot::LineCollection *>(m_ax->artists()[i].get());
            lc->set_visible(false);
            m_lines.push_back(lc);
        }
    return m_bands->levels;
}

const plot::Artist *OrvContourfill::mappable() const
{
    return m_bands;
}

void OrvContourfill::recolor(const MappedLook &look)
{
    OrvContour::recolor(look);
    std::vector<double> layers;
    // n levels bound n - 1 bands. Written as `i + 1 < size` because size() - 1 would wrap around
    // for an empty list.
    for (size_t i = 0; i + 1 < m_levels.size(); ++i)
        layers.push_back(0.5 * (m_levels[i] + m_levels[i + 1]));
    // An unscaled norm takes the levels' range, as contourf's does, not the band middles'.
    std::shared_ptr<plot::Norm> norm(look.norm->clone());
    // Levels 0, 2, 4 have middles 1 and 3: a linear norm over 0..4 maps them to 0.25 and 0.75. The
    // norm is a clone, so the one in `look` stays unscaled.
    norm->autoscaleNone(m_levels);
    const plot::Colormap &cm = plot::colormap(look.cmap, look.lut);
    m_bands->colors.clear();
    for (double v : layers)
        m_bands->colors.push_back(cm((*norm)(v)));
    m_bands->set_alpha(look.alpha);
    if (look.legend)
        m_bands->set_label(*look.legend);
    m_bands->touch();
}

void OrvContourfill::removeDrawn()
{
    if (m_bands && m_ax)
        m_ax->remove_artist(m_bands);
    m_bands = nullptr;
    OrvContour::removeDrawn();
}

std::shared_ptr<OrvContour> OrvContourfill::blank(std::string n, plot::Axes *ax) const
{
    return std::make_shared<OrvContourfill>(std::move(n), m_data, ax, m_plotparm);
}

void registerContourfillKinds(ArtistKindAdder add)
{
    add(wrapperKind<OrvContourfill>("OrvContourfill"));
}

} // namespace orvane::visualization
