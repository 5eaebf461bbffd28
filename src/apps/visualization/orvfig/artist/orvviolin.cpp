/*
 * Draws one violin per column of a data block, each from up to four artists: body, whisker line,
 * box line and median marker. plot() computes the shapes, adds the artists and then reads their
 * look back into the settings; later settings only restyle what is there. m_artist and m_fills run
 * parallel to the columns, so a column that draws nothing still keeps its entry. setvolinparm
 * applies without checking, so outside settings go through checkvolinparm first.
 */
#include "apps/visualization/orvfig/artist/orvviolin.h"

#include "apps/visualization/orvfig/artist/artiststyle.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/artist/settingsrules.h"
#include "apps/visualization/orvfig/artist/storedform.h"
#include "apps/visualization/orvfig/base/drawstatistics.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/figure.h"
#include "lib/plot/ticker.h"
#include "lib/stats/violin.h"

#include <QLoggingCategory>

#include <cmath>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcOrvviolin, "orvane.apps.visualization.orvfig.artist.orvviolin")

namespace orvane::visualization {

namespace {

// With keysFirst, a missing key is reported before any bad value: if "edgewidth" is negative and
// "centersize" is absent, the message names "centersize".
const SettingsWording kWording{.noPart = "",
                               .noKey = "violin settings: the key \"{k}\" is missing",
                               .notNumber = "{p} must be a number, not {t}",
                               .notSize = "violin settings: \"{p}\" must be a finite number of "
                                          "at least 0",
                               .badColor = "violin settings: \"{p}\": {e}",
                               .badStyle = "",
                               .keysFirst = true};

// Each element's keys, in the settings' order after "pygonfc" (one face colour per violin).
using enum KeyCheck;
const std::vector<RuleKey> kBody{{"edgewidth", Size, "linewidth"},
                                 {"edgecolor", Color, "edgecolor"}};
const std::vector<RuleKey> kQuartiles{{"qlinewidth", Size, "linewidth"},
                                      {"qlinecolor", Color, "color"}};
const std::vector<RuleKey> kBox{{"clinewidth", Size, "linewidth"}, {"clinecolor", Color, "color"}};
const std::vector<RuleKey> kCentre{{"centercolor", Color, "color"},
                                   {"centersize", Size, "markersize"}};

// Built once, on first use, as "pygonfc" followed by the four element tables, nine keys in all.
// "pygonfc" carries no check kind because it holds a list, which checkvolinparm tests itself.
const std::vector<RuleKey> &allKeys()
{
    static const std::vector<RuleKey> keys = [] {
        std::vector<RuleKey> k{{"pygonfc"}};
        for (const auto *part : {&kBody, &kQuartiles, &kBox, &kCentre})
            k.insert(k.end(), part->begin(), part->end());
        return k;
    }();
    return keys;
}

plot::Rgba rgba(const stats::Rgb &c)
{
    return plot::Rgba{c[0], c[1], c[2], 1.0};
}

plot::Line2D *line(plot::Axes &ax, std::vector<double> x, std::vector<double> y, plot::Rgba color,
                   double lw)
{
    auto l = std::make_unique<plot::Line2D>();
    // Must come before the moves below, which leave x and y without their values.
    ax.update_datalim(x, y);
    l->xdata = std::move(x);
    l->ydata = std::move(y);
    l->color = color;
    l->linewidth = lw;
    l->set_label("_nolegend_");
    return static_cast<plot::Line2D *>(ax.add_artist(std::move(l)));
}

} // namespace

OrvViolin::OrvViolin(std::string name_, std::shared_ptr<const frame::Frame> z, plot::Axes *ax,
                     Value plotparm, std::vector<std::string> longnames)
    : m_z(std::move(z)), m_longnames(std::move(longnames))
{
    checkedParm(plotparm);
    name = std::move(name_);
    m_ax = ax;
    m_plotparm = std::move(plotparm);
}

void OrvViolin::plot()
{
    if (!m_ax)
        throw std::logic_error(name + ": the violins have no axes to draw on");
    if (!m_z)
        throw std::logic_error(name + ": the violins have no data block \"z\"");
    const size_t n = m_z->columnCount();
    // An empty name list is allowed and leaves the axis formatter as it is; otherwise the names
    // must match the columns one to one.
    if (!m_longnames.empty() && m_longnames.size() != n)
        throw std::invalid_argument(name + ": " + std::to_string(m_longnames.size()) +
                                    " long names for " + std::to_string(n) + " columns");
    std::vector<std::vector<double>> groups;
    for (size_t j = 0; j < n; ++j)
        groups.push_back(m_z->columnAt(j).toDoubles());
    std::vector<stats::ViolinGroup> violins;
    runDrawStatistics(m_z->rowCount() * n, [&] { violins = stats::seabornViolins(groups); });

    // The palette: the tableau cycle desaturated to 0.75, the outline grey from it.
    std::vector<stats::Rgb> fills;
    // The cycle has ten colours, so column 10 gets the same fill as column 0.
    for (size_t j = 0; j < n; ++j) {
        const plot::Rgba c = plot::toRgba("C" + std::to_string(j % 10));
        fills.push_back(stats::desaturate({c.r, c.g, c.b}, 0.75));
    }
    // One outline colour is derived from the whole set of fills and shared by the violins.
    const plot::Rgba gray = rgba(stats::violinGray(fills));
    const double lw = 1.5, dwidth = 0.4;
    // Sized for the columns up front, so a skipped column keeps four null pointers and index j
    // still means column j in m_artist, m_fills and "pygonfc".
    m_artist.assign(n, {});
    m_fills.clear();
    for (size_t j = 0; j < n; ++j) {
        m_fills.push_back(hex8(rgba(fills[j])));
        const stats::ViolinGroup &g = violins[j];
        const double c = double(j);
        ViolinElements &p = m_artist[j];
        // The fill was already recorded above, so parmgetter can still report a colour for this
        // column.
        if (g.shape == stats::ViolinShape::Empty)
            continue;
        const stats::ViolinGlyph v = stats::violinGlyph(g, c, dwidth);
        // A column with one distinct value has no body or box; its single line takes the `qline`
        // slot and is therefore styled by the "qlinewidth" and "qlinecolor" settings.
        if (g.shape == stats::ViolinShape::Single) {
            p.qline = line(*m_ax, v.lineCat, v.lineVal, gray, lw);
            continue;
        }
        auto body = std::make_unique<plot::Polygon>();
        body->x = v.bodyCat;
        body->y = v.bodyVal;
        body->facecolor = rgba(fills[j]);
        body->edgecolor = gray;
        body->linewidth = lw;
        body->set_label("_nolegend_");
        m_ax->update_datalim(body->x, body->y);
        p.pygon = static_cast<plot::Polygon *>(m_ax->add_artist(std::move(body)));
        p.qline = line(*m_ax, v.lineCat, v.lineVal, gray, lw);
        // The box line is three times the base width, 4.5, and the median marker below is twice
        // it, 3.0. parmgetter repeats these numbers for figures without such elements, so change
        // both places together.
        p.cline = line(*m_ax, {c, c}, v.boxVal, gray, lw * 3);
        p.cpoint = line(*m_ax, {c}, {v.median}, plot::Rgba{1, 1, 1, 1}, lw);
        // A single point has no line to show; only the marker is wanted.
        p.cpoint->linestyle = "None";
        p.cpoint->marker = "o";
        p.cpoint->markersize = lw * 2;
        p.cpoint->markeredgecolor = gray;
        p.cpoint->markeredgewidth = 1.0;
        p.cpoint->set_zorder(3);
    }
    std::vector<double> ticks;
    for (size_t j = 0; j < n; ++j)
        ticks.push_back(double(j));
    m_ax->xaxis.majorLocator = std::make_unique<plot::FixedLocator>(ticks);
    if (!m_longnames.empty())
        m_ax->xaxis.majorFormatter = std::make_unique<plot::FixedFormatter>(m_longnames);
    // Half a unit of room on either side of the outer positions: three violins at 0, 1 and 2 give
    // limits of -0.5 and 2.5.
    m_ax->set_xlim(-0.5, double(n) - 0.5);
    m_ax->autoscale_view();
    // Replaces whatever settings the wrapper held with the look just drawn.
    m_plotparm = parmgetter();
}

void OrvViolin::create()
{
    plot();
    // Drawn as the settings read back say (8-bit colours), so that the figure reopened from
    // them renders the same.
    setvolinparm(m_plotparm.dict());
    m_ax->set_xlabel("Items");
    m_ax->set_ylabel("Values");
}

Value OrvViolin::parmgetter()
{
    // Values of the first violin that has each element; the palette's for a bodiless column.
    ValueList fc;
    // Same order as `elements` and `parts` below: body, whisker line, box line, median marker. The
    // index k ties an element to its key table.
    const plot::Artist *first[4] = {};
    for (size_t j = 0; j < m_artist.size(); ++j) {
        const ViolinElements &p = m_artist[j];
        if (p.pygon) {
            plot::Rgba face = p.pygon->facecolor;
            // An opacity set on the artist overrides the one in its face colour, so the colour
            // read back carries the opacity in force.
            if (p.pygon->get_alpha())
                face.a = *p.pygon->get_alpha();
            fc.push_back(hex8(face));
        } else {
            fc.push_back(m_fills[j]);
        }
        const plot::Artist *elements[4] = {p.pygon, p.qline, p.cline, p.cpoint};
        for (int k = 0; k < 4; ++k)
            if (!first[k])
                first[k] = elements[k];
    }
    // Used for an element that no violin has. If every column holds a single distinct value, only
    // `qline` exists, and the body, box and marker keys come from here, so the dict is complete
    // and passes checkvolinparm.
    const std::string gray = hex8(plot::Rgba{0.3, 0.3, 0.3, 1});
    const ValueDict drawnless{{"edgewidth", 1.5},
                              {"edgecolor", gray},
                              {"qlinewidth", 1.5},
                              {"qlinecolor", gray},
                              {"clinewidth", 4.5},
                              {"clinecolor", gray},
                              {"centercolor", hex8(plot::Rgba{1, 1, 1, 1})},
                              {"centersize", 3.0}};
    ValueDict out{{"pygonfc", Value(std::move(fc))}};
    const std::vector<RuleKey> *parts[4] = {&kBody, &kQuartiles, &kBox, &kCentre};
    for (int k = 0; k < 4; ++k) {
        const ValueDict read = first[k] ? readKeys(*first[k], *parts[k]) : drawnless;
        for (const RuleKey &r : *parts[k])
            out.set(r.key, read.at(r.key));
    }
    return Value(std::move(out));
}

void OrvViolin::checkvolinparm(const Value &newparm) const
{
    if (!newparm.isDict())
        throw std::invalid_argument("TypeError: newparm must be a dict, not " + newparm.typeName());
    const ValueDict &p = newparm.dict();
    checkKeys(p, allKeys(), kWording);
    const Value &fc = p.at("pygonfc");
    // A list longer than the number of violins is accepted. The surplus colours are still checked
    // below, though setvolinparm uses only the first ones.
    if (!fc.isSequence() || fc.items().size() < m_artist.size())
        throw std::invalid_argument("violin settings: \"pygonfc\" must be a list of one colour "
                                    "per violin (" +
                                    std::to_string(m_artist.size()) + "), not " + fc.repr());
    // Each colour is wrapped in a one-key dict so that the shared rule check can test it and name
    // "pygonfc" in the refusal.
    for (const Value &c : fc.items())
        checkKeys(ValueDict{{"pygonfc", c}}, {{"pygonfc", Color}}, kWording);
}

// Expects a dict that checkvolinparm has accepted, or one that parmgetter built: the colour list
// is indexed without a length test. The same dict styles each violin, so only the face colour can
// differ between them; null elements are skipped.
void OrvViolin::setvolinparm(const ValueDict &p)
{
    const ValueList &fc = p.at("pygonfc").items();
    for (size_t j = 0; j < m_artist.size(); ++j) {
        ViolinElements &v = m_artist[j];
        if (v.pygon) {
            const plot::Rgba face = plot::toRgba(fc[j]);
            v.pygon->facecolor = face;
            // The opacity is set on the artist as well, because parmgetter prefers it there;
            // otherwise an older value would hide the new colour's own.
            v.pygon->set_alpha(face.a);
            applyKeys(*v.pygon, p, kBody);
        }
        if (v.qline)
            applyKeys(*v.qline, p, kQuartiles);
        if (v.cline)
            applyKeys(*v.cline, p, kBox);
        if (v.cpoint) {
            // With no face colour of its own the marker takes the line colour, which is the
            // property "centercolor" sets. Left in place, an explicit face colour would hide that
            // setting.
            v.cpoint->markerfacecolor.reset();
            applyKeys(*v.cpoint, p, kCentre);
        }
    }
}

void OrvViolin::parmsetter(const Value &newparm)
{
    applyCheckedCopy(
        newparm, [this](const Value &p) { checkvolinparm(p); },
        [this](const ValueDict &p) { setvolinparm(p); }, lcOrvviolin);
}

void OrvViolin::saveData(StoredForm &hf, const StoredGroup &artistgroup)
{
    if (!m_z)
        throw std::logic_error(name + ": the violins have no data block to save");
    putLabelledBlock(hf, artistgroup.path() + "/zdata", *m_z);
}

void OrvViolin::saveOwn(ValueDict &info) const
{
    info.set("longname", textList(m_longnames));
}

// loadOwn reads "longname" and restore reads "plotparm", both with at().
std::vector<std::string> OrvViolin::requiredKeys() const
{
    return {"longname", "plotparm"};
}

void OrvViolin::loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info)
{
    m_longnames = textItems(info.at("longname"));
    // The path must stay the one saveData writes to.
    m_z = std::make_shared<const frame::Frame>(hf.get(artistgroup.path() + "/zdata"));
}

void OrvViolin::restore(const ValueDict &info)
{
    const Value stored = info.at("plotparm");
    restoreOrKeepDefaults(
        [&] {
            // Checked here although parmsetter checks again: parmsetter reports a refusal instead
            // of throwing it, and restoreOrKeepDefaults can only act on a failure that reaches it.
            checkvolinparm(stored);
            parmsetter(stored);
        },
        lcOrvviolin);
}

std::shared_ptr<FigArtist> OrvViolin::twin(std::optional<std::string> newName, plot::Axes *ax)
{
    // The block is const and can be shared between the two; the settings are copied deeply so that
    // restyling one leaves the other's dict alone.
    return std::make_shared<OrvViolin>(newName.value_or(name), m_z, ax, m_plotparm.deepCopy(),
                                       m_longnames);
}

void OrvViolin::remove()
{
    for (const ViolinElements &p : m_artist)
        for (const plot::Artist *a : {static_cast<const plot::Artist *>(p.pygon),
                                      static_cast<const plot::Artist *>(p.qline),
                                      static_cast<const plot::Artist *>(p.cline),
                                      static_cast<const plot::Artist *>(p.cpoint)})
            if (a)
                m_ax->remove_artist(a);
    // The block and the names stay, so col() still counts the columns. Calling remove() again
    // finds no elements to take off.
    m_artist.clear();
    drawIdle();
}

void registerViolinKinds(ArtistKindAdder add)
{
    add(wrapperKind<OrvViolin>("OrvViolin"));
}

} // namespace orvane::visualization
