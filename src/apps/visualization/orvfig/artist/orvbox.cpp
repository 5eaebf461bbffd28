/*
 * Draws one box plot from the columns of a frame and keeps its look as a dict of settings. plot()
 * adds the elements to the axes and gathers their pointers in m_artist; the settings are then read
 * from those elements, checked against them and written back to them. Reading, checking and
 * writing all walk the table in parts() beside the lists from lineGroups(), so the two must stay
 * in step. create() draws before it reads, and restore() likewise needs a finished drawing. Saving
 * stores the frame, the labels and the drawing options, from which loadOwn() sets up the object
 * again.
 */
#include "apps/visualization/orvfig/artist/orvbox.h"

#include "apps/visualization/orvfig/artist/artiststyle.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/artist/settingsrules.h"
#include "apps/visualization/orvfig/artist/storedform.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/boxstats.h"
#include "lib/plot/figure.h"

#include <QLoggingCategory>

#include <array>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcOrvbox, "orvane.apps.visualization.orvfig.artist.orvbox")

namespace orvane::visualization {

namespace {

// The drawing options, each a bool; refused naming the key.
Value checkedInit(const Value &init)
{
    if (!init.isDict())
        throw std::invalid_argument("box options must be a dict of \"notch\", \"showmeans\" and "
                                    "\"vert\", not " +
                                    init.typeName());
    // Only these three keys are looked at; further keys in the dict pass unnoticed.
    for (const char *key : {"notch", "showmeans", "vert"})
        if (!init.dict().contains(key) || !init.dict().at(key).isBool())
            throw std::invalid_argument("box options: \"" + std::string(key) +
                                        "\" must be True or False");
    return init;
}

// Takes x along the category axis and y along the value axis, and swaps them when the boxes lie. A
// whisker at position 2 with x {2, 2} is upright when vert is true and runs level at y = 2
// otherwise. The axes take ownership, so the returned pointer is for access only. The leading
// underscore of the label keeps the line out of the legend.
plot::Line2D *segment(plot::Axes &ax, std::vector<double> x, std::vector<double> y,
                      plot::Rgba color, bool vert, const std::string &ls = "-")
{
    auto l = std::make_unique<plot::Line2D>();
    l->xdata = vert ? std::move(x) : std::move(y);
    l->ydata = vert ? std::move(y) : std::move(x);
    l->color = color;
    l->linewidth = 1.0;
    l->linestyle = ls;
    l->set_label("_nolegend_");
    auto *raw = static_cast<plot::Line2D *>(ax.add_artist(std::move(l)));
    return raw;
}

const SettingsWording kWording{
    .noPart = "box settings: the group \"{k}\" is missing or is no dict",
    .noKey = "box settings: \"{g}\" lacks \"{k}\"",
    .notNumber = "{p} must be a number, not {t}",
    .notSize = "box settings: \"{p}\" must be a finite number of at least 0",
    .badColor = "box settings: \"{p}\": {e}",
    .badStyle = "box settings: \"{p}\": {e}",
    .notList = "box settings: \"{p}\" must be a list of colours, not {t}"};

// The element groups' keys in the settings' order; the box face colours are one per box.
const std::vector<RulePart> &parts()
{
    using enum KeyCheck;
    static const std::vector<RuleKey> lineKeys{{"lw", Size, "linewidth"}, {"lc", Color, "color"}};
    // Row 0 is the box and rows 1 to 4 are the line groups, which callers reach as index i + 1.
    // "fc" names no property because it holds a list: getboxparm() supplies it through a callback
    // and setboxparm() applies it by hand.
    static const std::vector<RulePart> table{
        {"box", {{"linewidth", Size, "linewidth"}, {"fc", ColorList}, {"ec", Color, "edgecolor"}}},
        {"caps", {{"linewidth", Size, "linewidth"}, {"lc", Color, "color"}}},
        {"means",
         {{"marker", Marker, "marker", markerValue},
          {"markersize", Size, "markersize"},
          {.key = "ec", .check = Color, .property = "markeredgecolor", .read = markerEdgeHex8},
          {.key = "fc", .check = Color, .property = "markerfacecolor", .read = markerFaceHex8},
          {"ew", Size, "markeredgewidth"}}},
        {"medians", lineKeys},
        {"whiskers", lineKeys}};
    return table;
}

// The drawn lines of the groups after "box", in the table's order.
template <class A> auto lineGroups(A &a)
{
    // The order must match rows 1 to 4 of parts(), or one group would get another's settings.
    // Fliers are left out, so no setting reaches them. Being a template, it serves both the const
    // reader and the writer.
    return std::array{&a.caps, &a.means, &a.medians, &a.whiskers};
}

} // namespace

OrvBoxPatch::OrvBoxPatch(std::string name_, std::shared_ptr<const frame::Frame> z, plot::Axes *ax,
                         std::vector<std::string> longnames, Value plotparm, Value initparm)
    : m_z(std::move(z)), m_longnames(std::move(longnames)), m_initparm(std::move(initparm))
{
    // Runs before plotparm is moved into the member below. The drawing options are not checked
    // here but in plot(), where they may still be None.
    checkedParm(plotparm);
    name = std::move(name_);
    m_ax = ax;
    m_plotparm = std::move(plotparm);
}

// Needs axes and data. Options, labels and column values are all checked or converted before the
// first element is added, so a refusal there leaves the axes as they were.
void OrvBoxPatch::plot()
{
    if (!m_ax)
        throw std::logic_error(name + ": the box plot has no axes to draw on");
    if (!m_z)
        throw std::logic_error(name + ": the box plot has no data block \"z\"");
    // None means the options were never chosen. Without an answer all three are true; either way
    // the result is kept, so a later plot() does not ask again.
    if (m_initparm.isNone()) {
        const std::optional<ValueDict> answer = drawAsker().boxParams(nullptr);
        m_initparm = answer
                         ? Value(*answer)
                         : Value(ValueDict{{"notch", true}, {"showmeans", true}, {"vert", true}});
    }
    checkedInit(m_initparm);
    const size_t n = m_z->columnCount();
    if (m_longnames.size() != n)
        throw std::invalid_argument("ValueError: Dimensions of labels and X must be compatible (" +
                                    std::to_string(m_longnames.size()) + " labels for " +
                                    std::to_string(n) + " columns)");
    const ValueDict &init = m_initparm.dict();
    const bool notch = init.at("notch").toBool(), showmeans = init.at("showmeans").toBool(),
               vert = init.at("vert").toBool();

    const double width = plot::bxpWidth(n);
    const plot::Rgba black{0, 0, 0, 1}, c1 = plot::toRgba("C1"), c2 = plot::toRgba("C2");
    // Float64 columns are read in place; others as numbers, refused before anything is drawn.
    std::vector<std::vector<double>> converted(n);
    std::vector<std::span<const double>> columns;
    for (size_t j = 0; j < n; ++j) {
        const frame::Column &c = m_z->columnAt(j);
        // The spans point into `converted`, which has its n entries from the start: growing it
        // here would move them. Columns read in place stay valid because m_z holds the frame.
        columns.push_back(c.dtype() == frame::DType::Float64 ? c.f64()
                                                             : (converted[j] = c.toDoubles()));
    }
    const std::vector<plot::BoxStats> stats = plot::columnBoxplotStats(columns);
    BoxArtist a;
    std::vector<double> positions;
    for (size_t j = 0; j < n; ++j) {
        const plot::BoxStats &s = stats[j];
        // Columns count from 0 and positions from 1, so three columns stand at 1, 2 and 3, where
        // the ticks go too.
        const double pos = double(j + 1);
        const plot::BoxGlyph g = plot::bxpGlyph(s, pos, width, notch, showmeans);
        positions.push_back(pos);
        auto box = std::make_unique<plot::Polygon>();
        box->x = vert ? g.boxCat : g.boxVal;
        box->y = vert ? g.boxVal : g.boxCat;
        box->facecolor = plot::toRgba("C0");
        box->edgecolor = black;
        box->linewidth = 1.0;
        box->set_zorder(2);
        box->set_label("_nolegend_");
        // A filled box is added as a plain artist, as matplotlib's is: a notch reaching past
        // the whiskers does not widen the view.
        a.boxes.push_back(static_cast<plot::Polygon *>(m_ax->add_artist(std::move(box))));
        // Each box adds two whiskers and two caps, the lower one first, so those of column j are
        // at 2j and 2j + 1.
        a.whiskers.push_back(segment(*m_ax, {pos, pos}, {s.q1, s.whislo}, black, vert, "-"));
        a.whiskers.push_back(segment(*m_ax, {pos, pos}, {s.q3, s.whishi}, black, vert, "-"));
        a.caps.push_back(segment(*m_ax, g.capCat, {s.whislo, s.whislo}, black, vert));
        a.caps.push_back(segment(*m_ax, g.capCat, {s.whishi, s.whishi}, black, vert));
        plot::Line2D *med = segment(*m_ax, g.medianCat, {s.med, s.med}, c1, vert);
        // The category axis ends half a unit past the outer boxes, margins included.
        (vert ? med->stickyX : med->stickyY) = {pos - 0.5, pos + 0.5};
        a.medians.push_back(med);
        // Without means the list stays empty, and the settings then carry no "means" part.
        if (showmeans) {
            plot::Line2D *m = segment(*m_ax, {pos}, {s.mean}, c2, vert, "None");
            m->marker = "^";
            m->markerfacecolor = c2;
            m->markeredgecolor = c2;
            a.means.push_back(m);
        }
        // Added even for a column without outliers, as a line with no points, so fliers holds one
        // entry per column. The position is repeated for each value: three outliers in column 2
        // give {2, 2, 2}.
        plot::Line2D *f = segment(*m_ax, std::vector<double>(s.fliers.size(), pos), s.fliers, black,
                                  vert, "None");
        f->marker = "o";
        f->markerfacecolor = plot::Rgba{0, 0, 0, 0};
        f->markeredgecolor = black;
        a.fliers.push_back(f);
        // Feeds the data limits by hand, since the box itself does not count towards them. Three
        // boxes span 0.5 to 3.5 on the category axis.
        const std::vector<double> cat{pos - 0.5, pos + 0.5};
        if (vert)
            m_ax->update_datalim(cat, g.limits);
        else
            m_ax->update_datalim(g.limits, cat);
    }
    plot::Axis &axis = vert ? m_ax->xaxis : m_ax->yaxis;
    axis.majorLocator = std::make_unique<plot::FixedLocator>(positions);
    axis.majorFormatter = std::make_unique<plot::FixedFormatter>(m_longnames);
    // Comes after the loop because the view depends on the limits and sticky edges of all the
    // boxes.
    m_ax->autoscale_view();
    m_artist = std::move(a);
    m_drawn = true;
}

// Returns a box plot that is already drawn and has its settings read. Null data or axes make it
// throw std::logic_error.
std::shared_ptr<OrvBoxPatch> creatartist(std::shared_ptr<const frame::Frame> plotdata,
                                         plot::Axes *ax, std::vector<std::string> longnames)
{
    auto box = std::make_shared<OrvBoxPatch>("box1", std::move(plotdata), ax, std::move(longnames));
    box->create();
    return box;
}

// The order matters: the settings are read from drawn elements, and plot() replaces options of
// None, so "vert" can be looked up afterwards. The axis labels are set here only, so a plain
// plot() leaves them alone.
void OrvBoxPatch::create()
{
    plot();
    m_plotparm = parmgetter();
    if (m_initparm.dict().at("vert").toBool()) {
        m_ax->set_xlabel("Items");
        m_ax->set_ylabel("Values");
    } else {
        m_ax->set_ylabel("Items");
        m_ax->set_xlabel("Values");
    }
}

// Widths and edge colours come from the first element of each group and stand for the whole group;
// only the face colours are read box by box. An empty group gets no key.
ValueDict OrvBoxPatch::getboxparm(const BoxArtist &a)
{
    if (a.boxes.empty())
        throw std::invalid_argument("box settings: the box plot has no box to read");
    ValueDict out;
    out.set("box", readKeys(*a.boxes.front(), parts()[0].rows, [&](const char *) {
                ValueList fc;
                for (const plot::Polygon *b : a.boxes)
                    fc.push_back(hex8(b->facecolor));
                return Value(std::move(fc));
            }));
    const auto groups = lineGroups(a);
    for (size_t i = 0; i < groups.size(); ++i)
        if (!groups[i]->empty())
            out.set(parts()[i + 1].key, readKeys(*groups[i]->front(), parts()[i + 1].rows));
    return out;
}

Value OrvBoxPatch::parmgetter()
{
    return Value(getboxparm(m_artist));
}

// Asks for the same parts that getboxparm() writes: a group with nothing drawn is skipped, so
// settings without "means" pass when no means are shown. Throws at the first fault and changes
// nothing.
void OrvBoxPatch::checkboxparm(const BoxArtist &a, const Value &newparm)
{
    if (!newparm.isDict())
        throw std::invalid_argument("TypeError: newparm must be a dict, not " + newparm.typeName());
    checkPart(newparm.dict(), parts()[0], kWording);
    const auto groups = lineGroups(a);
    for (size_t i = 0; i < groups.size(); ++i)
        if (!groups[i]->empty())
            checkPart(newparm.dict(), parts()[i + 1], kWording);
}

// Expects a dict that checkboxparm() has accepted. The shorter of boxes and colours ends the first
// loop: with five boxes and three colours, the last two boxes keep their whole look, and surplus
// colours are ignored.
void OrvBoxPatch::setboxparm(BoxArtist &a, const ValueDict &p)
{
    const ValueDict &box = p.at("box").dict();
    const ValueList &fc = box.at("fc").items();
    for (size_t i = 0; i < a.boxes.size() && i < fc.size(); ++i) {
        a.boxes[i]->facecolor = plot::toRgba(fc[i]);
        applyKeys(*a.boxes[i], box, parts()[0].rows);
    }
    const auto groups = lineGroups(a);
    // The group's key is looked up inside the inner loop, so a key missing for an empty group is
    // never asked for.
    for (size_t i = 0; i < groups.size(); ++i)
        for (plot::Line2D *l : *groups[i])
            applyKeys(*l, p.at(parts()[i + 1].key).dict(), parts()[i + 1].rows);
}

void OrvBoxPatch::parmsetter(const Value &newparm)
{
    applyCheckedCopy(
        newparm, [this](const Value &p) { checkboxparm(m_artist, p); },
        [this](const ValueDict &p) { setboxparm(m_artist, p); }, lcOrvbox);
}

void OrvBoxPatch::saveData(StoredForm &hf, const StoredGroup &artistgroup)
{
    if (!m_z)
        throw std::logic_error(name + ": the box plot has no data block to save");
    // loadOwn() reads the block back under this same "/zdata" path, so the two must change
    // together.
    putLabelledBlock(hf, artistgroup.path() + "/zdata", *m_z);
}

std::vector<std::string> OrvBoxPatch::savedKeys() const
{
    return {"objtype", "name", "longnames", "plotparm", "axobname", "initparm"};
}

void OrvBoxPatch::saveOwn(ValueDict &info) const
{
    info.set("longnames", textList(m_longnames));
    info.set("initparm", m_initparm);
}

std::vector<std::string> OrvBoxPatch::requiredKeys() const
{
    return {"longnames", "initparm", "plotparm"};
}

void OrvBoxPatch::loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info)
{
    // The stored options are checked before anything is drawn: a file never asks them again.
    checkedInit(info.at("initparm"));
    m_longnames = textItems(info.at("longnames"));
    // A deep copy, so the options share nothing with the info dict they were read from.
    m_initparm = info.at("initparm").deepCopy();
    m_z = std::make_shared<const frame::Frame>(hf.get(artistgroup.path() + "/zdata"));
}

// Runs on a drawn plot. The settings of the fresh drawing are taken first, so m_plotparm already
// holds the defaults if the stored ones are refused.
void OrvBoxPatch::restore(const ValueDict &info)
{
    const Value stored = info.at("plotparm");
    m_plotparm = parmgetter();
    restoreOrKeepDefaults(
        [&] {
            // Checked here directly so that a refusal arrives as an exception before parmsetter()
            // touches any element.
            checkboxparm(m_artist, stored);
            parmsetter(stored);
        },
        lcOrvbox);
}

// The copy keeps this name unless given another, and holds no drawn elements until it is plotted
// on its own axes.
std::shared_ptr<FigArtist> OrvBoxPatch::twin(std::optional<std::string> newName, plot::Axes *ax)
{
    // The block is never changed in place and is shared; settings and options are the copy's.
    return std::make_shared<OrvBoxPatch>(newName.value_or(name), m_z, ax, m_longnames,
                                         m_plotparm.deepCopy(), m_initparm.deepCopy());
}

void OrvBoxPatch::remove()
{
    // An element that cannot be removed is reported and passed over, so the remaining ones are
    // still taken off.
    auto take = [this](const plot::Artist *a) {
        try {
            m_ax->remove_artist(a);
        } catch (const std::exception &e) {
            printMessage(e.what());
        }
    };
    for (auto *b : m_artist.boxes)
        take(b);
    for (auto *list :
         {&m_artist.caps, &m_artist.whiskers, &m_artist.medians, &m_artist.means, &m_artist.fliers})
        for (auto *l : *list)
            take(l);
    // Drops the pointers to elements the axes have given up. From here until the next plot(),
    // parmgetter() throws because there is no box to read.
    m_artist = {};
    drawIdle();
}

void registerBoxKinds(ArtistKindAdder add)
{
    add(wrapperKind<OrvBoxPatch>("OrvBoxPatch"));
}

} // namespace orvane::visualization
