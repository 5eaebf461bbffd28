/*
 * Draws the level lines of a numeric block, with labels and a colour bar. The first drawing gets
 * lines and levels from drawSet(), builds a proxy that carries the levels, colours the lines
 * through it, then adds the bar and labels and records the settings. For later settings,
 * checkExtra() vets the line and label entries that restyle() reads without testing them again.
 * The line and label lists hold plain pointers to artists kept by the axes, so they must be
 * emptied whenever those artists are removed. A filled kind can change the outcome through
 * drawSet(), filled() and recolor().
 */
#include "apps/visualization/orvfig/artist/orvcontour.h"

#include "apps/visualization/orvfig/artist/artiststyle.h"
#include "apps/visualization/orvfig/artist/storedform.h"
#include "apps/visualization/orvfig/base/utils.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/color.h"
#include "lib/plot/colormap.h"
#include "lib/plot/contourlabels.h"
#include "lib/plot/figure.h"

#include <QLoggingCategory>

#include <optional>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcOrvcontour, "orvane.apps.visualization.orvfig.artist.orvcontour")

namespace orvane::visualization {

namespace {

// The label settings, refused as "clabelparm" entries.
plot::ContourLabels labelsOf(const ValueDict &clabelparm)
{
    return plot::contourLabels(clabelparm, "\"clabelparm\"");
}

} // namespace

OrvContour::OrvContour(std::string name_, std::shared_ptr<const ZData> data, plot::Axes *ax,
                       Value plotparm)
    : ColorMappedArtist(std::move(name_), ax, std::move(plotparm), lcOrvcontour),
      m_data(std::move(data))
{
}

// Defined here because destroying m_proxy needs the full Scatter type, which the header only
// declares.
OrvContour::~OrvContour() = default;

// Null until plot() has built the proxy, and again after removeDrawn().
const plot::Artist *OrvContour::mappable() const
{
    return m_proxy.get();
}

std::vector<double> OrvContour::drawSet()
{
    const std::vector<double> x = indexGrid(m_data->cols), y = indexGrid(m_data->rows);
    // contour() returns only the levels, so its lines are found as the artists added since this
    // count: with 5 before and 8 after, indices 5 to 7 are looked at. This relies on new artists
    // going to the end of the list.
    const size_t before = m_ax->artists().size();
    std::vector<double> levels = m_ax->contour(x, y, m_data->values, 7, "jet");
    m_lines.clear();
    for (size_t i = before; i < m_ax->artists().size(); ++i)
        if (m_ax->artists()[i]->kind() == plot::Artist::Kind::LineCollection)
            m_lines.push_back(static_cast<plot::LineCollection *>(m_ax->artists()[i].get()));
    return levels;
}

std::optional<ContourParts> OrvContour::artist() const
{
    if (!m_proxy)
        return std::nullopt;
    // An unset label list means labels are switched off, while an empty one means they are on but
    // none was placed.
    ContourParts parts{m_lines, colorbar(), std::nullopt};
    if (m_labelled)
        parts.labels = m_labels;
    return parts;
}

void OrvContour::plot()
{
    requireAxes("the contour");
    if (!m_data || m_data->rows < 2 || m_data->cols < 2)
        throw std::invalid_argument(name + ": contours need a block \"z\" of at least 2 x 2 cells");
    finiteLimits(m_data->values, name + ": \"z\"");
    // The first and last levels are read below as the lowest and highest, so drawSet() must return
    // at least one level, in ascending order.
    m_levels = drawSet();
    // A contour set's norm spans its outer levels (matplotlib's default), whatever lies
    // between the cells: lines on a band boundary take the colour between the bands.
    const double lo = m_levels.front(), hi = m_levels.back();
    // The proxy is not added to the axes; it only holds the array, map and norm that the colour
    // bar reads.
    m_proxy = std::make_unique<plot::Scatter>();
    m_proxy->array = m_levels;
    m_proxy->cmap = "jet";
    m_proxy->norm = std::make_shared<plot::Normalize>();
    m_proxy->set_label(name);
    // This forgets earlier labels without taking them off the axes, so they must have been removed
    // before a second drawing.
    m_labelled = false;
    m_labels.clear();
    m_labelLevels.clear();
    ValueDict p = firstMappedSettings("jet", lo, hi);
    // The first look is applied as stored, so that a reopened figure draws what this one
    // shows (the norm of the settings, not the levels' own range); the bar follows it.
    {
        // The bar's placement is not part of the settings yet, so the look is checked on a copy
        // with the bar off; p itself is not changed.
        ValueDict bare = p;
        bare.set("barvis", false);
        recolor(checkMappedLook(bare));
    }
    const ValueDict placement = defaultPlacement();
    // The bar has to exist before the settings are collected, since they are read from it through
    // a dereferenced pointer.
    m_colorbar.draw(*mappable(), m_ax, placement, "Value");
    p.update(placement);
    ValueDict clabel = plot::firstLabelSettings();
    if (filled())
        clabel.set("color", "#000000ff");
    p.update(filled() ? getQuadContourSetfillparm(*mappable(), *m_colorbar.bar(), clabel)
                      : getQuadContourSetparm(*mappable(), *m_colorbar.bar(), &m_lines, clabel));
    // Both kinds draw their first labels in black, but the line kind records its label settings
    // without this override.
    ValueDict firstLabels = clabel;
    firstLabels.set("color", "#000000ff");
    makeLabels(firstLabels);
    m_plotparm = Value(std::move(p));
}

void OrvContour::makeLabels(const ValueDict &c)
{
    const std::string fmt = c.at("fmt").text();
    plot::Axes::ClabelExtra extra;
    for (const plot::LineCollection *lc : m_lines)
        extra.sets.push_back(lc);
    extra.format = [fmt](double level) { return plot::levelLabel(fmt, level); };
    // clabel() fills this list through extra.levels, and styleLabels() pairs entry i with label i,
    // so the levels and the labels must be cleared and refilled together.
    m_labelLevels.clear();
    extra.levels = &m_labelLevels;
    m_labels = m_ax->clabel(10.0, false, 5, extra);
    m_labelled = true;
    styleLabels(c);
}

void OrvContour::styleLabels(const ValueDict &c)
{
    const plot::ContourLabels l = labelsOf(c);
    for (size_t i = 0; i < m_labels.size(); ++i) {
        plot::Text *t = m_labels[i];
        // The text is rebuilt from the stored level, not from the old text, so no digits are lost:
        // 0.125 shown as "0.1" under "%.1f" becomes "0.125" under "%.3f".
        t->text = plot::levelLabel(l.fmt, m_labelLevels[i]);
        l.font.applyTo(*t);
        // Without a "color" entry the label keeps the colour it has.
        if (l.color)
            t->color = *l.color;
        t->touch();
    }
}

void OrvContour::dropLabels()
{
    for (plot::Text *t : m_labels)
        m_ax->remove_artist(t);
    m_labels.clear();
    m_labelLevels.clear();
    m_labelled = false;
}

void OrvContour::checkExtra(const ValueDict &p, const MappedLook &) const
{
    if (!filled()) {
        const Value *cl = p.find("clineparm");
        if (!cl || !cl->isDict())
            throw std::invalid_argument(
                "\"clineparm\" must be a dict {\"linewidth\", \"linestyle\"}");
        const Value *lw = cl->dict().find("linewidth");
        // The negated comparison refuses NaN as well as negative widths, because a comparison with
        // NaN is false. Booleans are excluded so that true is not taken as a width of 1.
        if (!lw || !lw->isNumber() || lw->isBool() || !(lw->toDouble() >= 0))
            throw std::invalid_argument("\"clineparm\": \"linewidth\" must be a number >= 0");
        const Value *ls = cl->dict().find("linestyle");
        // The parsed style is dropped; the call is made for its exception, which is replaced by
        // one that names the entry.
        try {
            lineStyle(ls ? *ls : Value());
        } catch (const std::invalid_argument &) {
            throw std::invalid_argument("\"clineparm\": \"linestyle\" must be a line style, not " +
                                        (ls ? ls->repr() : std::string("missing")));
        }
    }
    const Value *c = p.find("clabelparm");
    if (!c || c->isNone())
        return;
    if (!c->isDict())
        throw std::invalid_argument("\"clabelparm\" must be None or a dict, not " + c->repr());
    labelsOf(c->dict());
}

void OrvContour::recolor(const MappedLook &look)
{
    m_proxy->cmap = look.cmap;
    m_proxy->lut = look.lut;
    // The norm is cloned so that fitting its open limits to the levels does not alter the one in
    // the look.
    m_proxy->norm = std::shared_ptr<plot::Norm>(look.norm->clone());
    m_proxy->norm->autoscaleNone(m_levels);
    const plot::Colormap &cm = plot::colormap(look.cmap, look.lut);
    for (plot::LineCollection *lc : m_lines) {
        // Each line is coloured by its own level, so a line collection without a level must not
        // get into m_lines.
        plot::Rgba c = cm((*m_proxy->norm)(*lc->level));
        lc->color = c;
        lc->set_alpha(look.alpha);
        lc->touch();
    }
}

void OrvContour::restyle(const ValueDict &p, const MappedLook &look)
{
    const Value *c = p.find("clabelparm");
    const bool wanted = c && c->isDict();
    // Labels shown but not wanted are dropped, wanted but not shown are made, and both shown and
    // wanted are restyled in place; otherwise nothing happens.
    if (m_labelled && !wanted)
        dropLabels();
    else if (!m_labelled && wanted)
        makeLabels(c->dict());
    else if (wanted)
        styleLabels(c->dict());
    recolor(look);
    if (look.legend)
        m_proxy->set_label(*look.legend);
    if (!filled()) {
        const ValueDict &cl = p.at("clineparm").dict();
        for (plot::LineCollection *lc : m_lines) {
            lc->linewidth = cl.at("linewidth").toDouble();
            lc->linestyle = lineStyle(cl.at("linestyle"));
            lc->touch();
        }
    }
    // The bar comes last, after the proxy has its new map, norm and label.
    placeColorbar(p, look);
}

void OrvContour::removeDrawn()
{
    if (!m_ax)
        return;
    // The artists leave the axes before the lists are cleared, as the lists are the only record
    // here of which ones to remove. The proxy is owned by this object and is simply released.
    for (plot::Text *t : m_labels)
        m_ax->remove_artist(t);
    m_labels.clear();
    for (plot::LineCollection *lc : m_lines)
        m_ax->remove_artist(lc);
    m_lines.clear();
    m_proxy.reset();
}

void OrvContour::saveData(StoredForm &hf, const StoredGroup &artistgroup)
{
    putZData(hf, artistgroup.path() + "/zdata", m_data);
}

void OrvContour::loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info)
{
    m_data = getZData(hf, artistgroup.path() + "/zdata");
    // Stored settings that are missing make the file damaged, not the defaults right.
    if (!info.contains("plotparm"))
        throw std::runtime_error("KeyError: 'plotparm': the artist '" + name +
                                 "' has no stored settings");
}

std::shared_ptr<OrvContour> OrvContour::blank(std::string n, plot::Axes *ax) const
{
    // Virtual so that twin() can produce a derived kind. The block is shared and the settings are
    // passed on, but lines and labels are not.
    return std::make_shared<OrvContour>(std::move(n), m_data, ax, m_plotparm);
}

std::shared_ptr<FigArtist> OrvContour::twin(std::optional<std::string> newName, plot::Axes *ax)
{
    return blank(newName.value_or(name), ax);
}

void registerContourKinds(ArtistKindAdder add)
{
    add(wrapperKind<OrvContour>("OrvContour"));
}

} // namespace orvane::visualization
