/*
 * Carries a colour-mapped field from its block of values to a styled drawing with an optional
 * colour bar. A settings dict enters through parmsetter(), which hands it to setquadmeshparm(): an
 * edited "clim" is merged into the norm, the look is checked, and then the derived kind's
 * restyle() applies it. WrapperColorbar records the state of its parent axes before a bar is cut
 * from them, so that taking the bar off can undo it. The checks come before the changes, so a
 * setting they refuse leaves the drawing and the kept settings alone.
 */
#include "apps/visualization/orvfig/artist/colormapped.h"

#include "apps/visualization/figureeditwidget/mpltool/colornorm.h"
#include "apps/visualization/orvfig/artist/storedform.h"
#include "apps/visualization/orvfig/base/utils.h"
#include "lib/frame/frame.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/colormap.h"
#include "lib/plot/figure.h"
#include "lib/plot/finitescan.h"

#include <QLoggingCategory>

#include <cmath>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcColormapped, "orvane.apps.visualization.orvfig.artist.colormapped")

namespace orvane::visualization {

// A 5 by 4 frame with r0 = 1 and c0 = 1 gives a 4 by 3 block, and the frame's cell (2, 3) lands at
// (2 - 1) * 3 + 3 - 1 = 5. r0 and c0 must not exceed the frame's counts, because the differences
// are unsigned.
std::shared_ptr<ZData> frameBlock(const frame::Frame &f, size_t r0, size_t c0)
{
    const size_t rows = f.rowCount(), cols = f.columnCount();
    auto z = std::make_shared<ZData>();
    z->rows = rows - r0;
    z->cols = cols - c0;
    z->values.assign(z->rows * z->cols, NAN);
    auto cell = [&](size_t r, size_t c) -> double & {
        return z->values[(r - r0) * z->cols + c - c0];
    };
    for (size_t c = c0; c < cols; ++c) {
        const frame::Column &col = f.columnAt(c);
        const frame::DType t = col.dtype();
        // These types are converted a column at a time; an Int64 beyond 2^53 in size can lose its
        // last digits as a double.
        if (t == frame::DType::Float64 || t == frame::DType::Float32 || t == frame::DType::Int64) {
            const std::vector<double> d = col.toDoubles();
            for (size_t r = r0; r < rows; ++r)
                cell(r, c) = d[r];
            continue;
        }
        for (size_t r = r0; r < rows; ++r) {
            const Value v = col.get(r);
            cell(r, c) = v.isNumber() ? v.toDouble() : NAN;
        }
    }
    return z;
}

void putZData(StoredForm &hf, const std::string &key, std::shared_ptr<const ZData> z)
{
    // A null block is refused at the call, because the function below runs later and would
    // dereference it only then.
    if (!z)
        throw std::logic_error(key + ": no block to save");
    // The function holds its own share of the block, so the values live until the frame is made
    // even if the caller lets go of them.
    hf.putMade(
        key, [z = std::move(z)] { return frame::Frame::fromMatrix(z->values, z->rows, z->cols); });
}

std::shared_ptr<ZData> getZData(const h5::HDFStore &hf, const std::string &key)
{
    const frame::Frame f = hf.get(key);
    auto z = std::make_shared<ZData>();
    z->rows = f.rowCount();
    z->cols = f.columnCount();
    z->values.assign(z->rows * z->cols, 0.0);
    // The frame hands out whole columns while the block is row-major, so a column is spread over
    // the rows: with 3 columns, row 2 of column 1 goes to index 2 * 3 + 1 = 7.
    for (size_t c = 0; c < z->cols; ++c) {
        const std::vector<double> col = f.columnAt(c).toDoubles();
        for (size_t r = 0; r < z->rows; ++r)
            z->values[r * z->cols + c] = col[r];
    }
    return z;
}

// `column` is kept and called after this function has returned, so whatever it captures must still
// be valid then.
void putColumn(StoredForm &hf, const std::string &key, std::function<frame::Column()> column)
{
    hf.putMade(key, [column = std::move(column)] {
        return frame::Frame({column()}, frame::Index::range(1));
    });
}

std::vector<double> getColumn(const h5::HDFStore &hf, const std::string &key)
{
    return hf.get(key).columnAt(0).toDoubles();
}

std::vector<double> indexGrid(size_t n)
{
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = double(i);
    return v;
}

Value namePairValue(const NamePair &p)
{
    return Value::tuple({p.first, p.second});
}

NamePair namePairOf(const ValueDict &info, const char *key, NamePair fallback)
{
    // Any sequence of exactly two items is taken, each by its str(), so a number in the pair
    // becomes a text instead of causing the fallback.
    const Value *v = info.find(key);
    if (!v || !v->isSequence() || v->items().size() != 2)
        return fallback;
    return NamePair{v->items()[0].str(), v->items()[1].str()};
}

std::pair<double, double> finiteLimits(const std::vector<double> &v, const std::string &what)
{
    // The bounds start crossed, so lo > hi after the scan means that no finite value was met. A
    // single finite value gives lo == hi and passes.
    double lo = HUGE_VAL, hi = -HUGE_VAL, smallestPositive = HUGE_VAL;
    plot::finiteScan(v, lo, hi, smallestPositive);
    if (lo > hi)
        throw std::invalid_argument(what + " has no finite values to colour");
    return {lo, hi};
}

namespace {

// The result refers into `d`, which must outlive it. A missing key is std::out_of_range, unlike a
// refused value, which is std::invalid_argument.
const Value &need(const ValueDict &d, const char *key)
{
    const Value *v = d.find(key);
    if (!v)
        throw std::out_of_range(std::string("KeyError: '") + key + "'");
    return *v;
}

double needNumber(const ValueDict &d, const char *key)
{
    const Value &v = need(d, key);
    // Bools are asked for separately so that True is not taken as 1; NaN and the infinities are
    // refused as well.
    if (!v.isNumber() || v.isBool() || !std::isfinite(v.toDouble()))
        throw std::invalid_argument(std::string("\"") + key + "\" must be a finite number, not " +
                                    v.repr());
    return v.toDouble();
}

plot::ColorbarOptions placementOptions(const ValueDict &p)
{
    plot::ColorbarOptions o;
    const Value &loc = need(p, "location");
    if (!loc.isText())
        throw std::invalid_argument("\"location\" must be a text, not " + loc.repr());
    o.location = loc.text();
    o.pad = needNumber(p, "pad");
    o.fraction = needNumber(p, "fraction");
    o.aspect = needNumber(p, "aspect");
    return o;
}

} // namespace

void WrapperColorbar::draw(const plot::Artist &mappable, plot::Axes *ax, const ValueDict &placement,
                           const std::string &label)
{
    if (!ax)
        throw std::logic_error("the colour bar has no axes to take its space from");
    // Read before remove(), so a missing or refused placement key throws while the old bar is
    // still shown.
    plot::ColorbarOptions o = placementOptions(placement);
    o.label = label;
    // The old bar goes first, so that the parent has its full box again when it is recorded below.
    // Recording earlier would save a box already reduced by the old bar, and the axes would shrink
    // with each redraw. The new bar is cut only after the recording.
    remove();
    m_parent = ax;
    m_parentSpec = ax->get_subplotspec();
    m_parentPosition = ax->get_position(true);
    m_parentAnchor = ax->get_anchor();
    m_bar = &ax->get_figure()->colorbar(mappable, ax, o);
}

void WrapperColorbar::remove()
{
    // m_bar and m_parent are plain pointers into the figure, which must still exist when a shown
    // bar is taken off. Without a bar nothing is touched, so a second call does nothing.
    if (!m_bar)
        return;
    plot::Figure *fig = m_parent->get_figure();
    fig->delaxes(m_bar->ax);
    // The parent takes back the cell and box the bar was cut from.
    m_parent->set_position(m_parentPosition);
    m_parent->set_subplotspec(m_parentSpec);
    m_parent->set_anchor(m_parentAnchor);
    fig->touch();
    m_bar = nullptr;
    m_parent = nullptr;
}

// Throws at the first key that is missing or refused. A missing "lut" leaves 256, and a "legend"
// that is missing or not a text is passed over, so that applyMapping() leaves the artist's label
// as it is.
MappedLook checkMappedLook(const ValueDict &p)
{
    MappedLook look;
    const Value &cmap = need(p, "cmap");
    if (!cmap.isDict())
        throw std::invalid_argument("\"cmap\" must be a dict {\"name\", \"lut\"}, not " +
                                    cmap.repr());
    const Value &cname = need(cmap.dict(), "name");
    if (!cname.isText() || !plot::hasColormap(cname.text()))
        throw std::invalid_argument("\"cmap\": " + cname.repr() + " is not a colour map name");
    look.cmap = cname.text();
    if (const Value *lut = cmap.dict().find("lut")) {
        if (!lut->isInt() || lut->toInt() < 1)
            throw std::invalid_argument("\"cmap\": \"lut\" must be a positive integer, not " +
                                        lut->repr());
        look.lut = int(lut->toInt());
    }
    const Value &norm = need(p, "norm");
    if (!norm.isDict())
        throw std::invalid_argument("\"norm\" must be a dict {\"normtype\", \"value\"}, not " +
                                    norm.repr());
    // Tested before makeNorm() reads it; withNormLimits() also needs this dict when measured
    // limits are written back.
    if (!need(norm.dict(), "value").isDict())
        throw std::invalid_argument("\"norm\": \"value\" must be a dict of keywords");
    look.norm = makeNorm(norm.dict());
    const double alpha = needNumber(p, "alpha");
    if (alpha < 0 || alpha > 1)
        throw std::invalid_argument("\"alpha\" must lie in 0..1, not " + Value(alpha).repr());
    look.alpha = alpha;
    if (const Value *legend = p.find("legend"); legend && legend->isText())
        look.legend = legend->text();
    const Value &barvis = need(p, "barvis");
    if (!barvis.isBool())
        throw std::invalid_argument("\"barvis\" must be True or False, not " + barvis.repr());
    look.barvis = barvis.toBool();
    // With the bar hidden, its placement and look keys are not tried, so they may be missing until
    // "barvis" is true.
    if (look.barvis)
        checkColorbarLook(p, look.cmap, *look.norm);
    return look;
}

void checkColorbarLook(const ValueDict &p, const std::string &cmap, const plot::Norm &norm)
{
    // A dry run on a scratch figure: placement and look are refused here, not after the
    // shown bar is gone.
    plot::Figure scratch(4, 3);
    plot::Axes *ax = scratch.add_subplot();
    // One cell is enough for a bar to map. The norm is cloned so that nothing done on the scratch
    // figure reaches the caller's norm.
    plot::QuadMesh *mesh =
        ax->pcolormesh({0, 1}, {0, 1}, {0.5}, cmap, std::shared_ptr<plot::Norm>(norm.clone()));
    (*mesh->norm)(std::vector<double>{0.0, 1.0});
    plot::Colorbar &cb = scratch.colorbar(*mesh, ax, placementOptions(p));
    setcolorbarparm(cb, p);
}

void showColorbar(WrapperColorbar &bar, const plot::Artist &mappable, plot::Axes *ax,
                  const ValueDict &p)
{
    // draw() makes a new bar, which has none of the old one's look, so the look is set after it
    // each time.
    bar.draw(mappable, ax, p);
    setcolorbarparm(*bar.bar(), p);
}

ValueDict firstMappedSettings(const std::string &cmap, double vmin, double vmax)
{
    return ValueDict{{"cmap", ValueDict{{"name", cmap}, {"lut", 256}}},
                     {"norm", normSettings(vmin, vmax)},
                     {"alpha", 1}};
}

ValueDict normSettings(double vmin, double vmax)
{
    return ValueDict{{"normtype", "Normalize"},
                     {"value", ValueDict{{"vmax", vmax}, {"vmin", vmin}}}};
}

namespace {

// `p` with the "vmin" and "vmax" of its norm's "value" replaced by `limits` (vmin, vmax).
ValueDict withNormLimits(ValueDict p, std::pair<double, double> limits)
{
    // The nested dicts are copied out, changed and put back from the inside outwards. Editing them
    // in place could reach other holders, since a Value can share its dict.
    ValueDict norm = p.at("norm").dict();
    ValueDict value = norm.at("value").dict();
    value.set("vmax", limits.second);
    value.set("vmin", limits.first);
    norm.set("value", value);
    p.set("norm", norm);
    return p;
}

// The norm's "value" limits, when it has both as numbers.
std::optional<std::pair<double, double>> normLimits(const ValueDict &p)
{
    const Value *norm = p.find("norm");
    const Value *value = norm && norm->isDict() ? norm->dict().find("value") : nullptr;
    if (!value || !value->isDict())
        return std::nullopt;
    const Value *lo = value->dict().find("vmin"), *hi = value->dict().find("vmax");
    if (!lo || !hi || !lo->isNumber() || !hi->isNumber() || lo->isBool() || hi->isBool())
        return std::nullopt;
    return std::pair{lo->toDouble(), hi->toDouble()};
}

std::optional<std::pair<double, double>> climOf(const ValueDict &p)
{
    const Value *c = p.find("clim");
    if (!c || !c->isSequence() || c->items().size() != 2)
        return std::nullopt;
    const Value &lo = c->items()[0], &hi = c->items()[1];
    if (!lo.isNumber() || !hi.isNumber() || lo.isBool() || hi.isBool())
        return std::nullopt;
    return std::pair{lo.toDouble(), hi.toDouble()};
}

} // namespace

// The colour limits are the norm's: a "clim" edited while the norm stayed as it was becomes
// the norm's limits, so that what the limit boxes say is what is drawn.
ValueDict withClimApplied(const ValueDict &p, const Value &before)
{
    // If the norm stays 0 to 1 and "clim" is edited from (0, 1) to (0.2, 0.8), the norm becomes
    // 0.2 to 0.8. Without numeric limits in the norm there is nothing to replace, and `p` is
    // returned as it came.
    const auto clim = climOf(p);
    if (!clim || !before.isDict() || !normLimits(p))
        return p;
    const ValueDict &old = before.dict();
    const Value *oldNorm = old.find("norm");
    // An unchanged "clim" has no say, and a norm changed in the same edit wins over it. Old
    // settings without a "clim" count as a change.
    if (climOf(old) == clim || !oldNorm || !(*oldNorm == p.at("norm")))
        return p;
    return withNormLimits(p, *clim);
}

void labelAxes(plot::Axes *ax, const std::string &xlabel, const std::string &ylabel)
{
    ax->set_xlabel(xlabel);
    ax->set_ylabel(ylabel);
    ax->margins(0, 0);
}

ValueDict defaultPlacement()
{
    return ValueDict{{"location", "right"}, {"pad", 0.05}, {"fraction", 0.1}, {"aspect", 20}};
}

void checkPlotparmArg(const Value &plotparm)
{
    if (!plotparm.isNone() && !plotparm.isDict())
        throw std::invalid_argument("TypeError: plotparm must be a dict or None, not " +
                                    plotparm.typeName());
}

ColorMappedArtist::ColorMappedArtist(std::string name_, plot::Axes *ax, Value plotparm,
                                     const QLoggingCategory &(*category)())
    : m_category(category)
{
    checkPlotparmArg(plotparm);
    name = std::move(name_);
    m_ax = ax;
    m_plotparm = std::move(plotparm);
}

const QLoggingCategory &ColorMappedArtist::category() const
{
    // A wrapper made by the default constructor has no category of its own and logs on the one
    // defined above.
    return m_category ? m_category() : lcColormapped();
}

void ColorMappedArtist::restore(const ValueDict &info)
{
    // Going through parmsetter() means that refused settings are reported and logged, not thrown.
    // The artist has to be drawn before, since setquadmeshparm() refuses to work without a
    // mappable.
    if (const Value *p = info.find("plotparm"); p && p->isDict())
        parmsetter(*p);
}

bool ColorMappedArtist::save(StoredForm &hf, StoredGroup &artistgroup)
{
    if (!infoInTwoSteps())
        return FigArtist::save(hf, artistgroup);
    saveData(hf, artistgroup);
    writeInfoInTwoSteps(artistgroup);
    return true;
}

void ColorMappedArtist::takeOff(const plot::Artist *a) const
{
    if (a && m_ax)
        m_ax->remove_artist(a);
}

void ColorMappedArtist::requireAxes(const char *what) const
{
    if (!m_ax)
        throw std::logic_error(name + ": " + what + " has no axes to draw on");
}

void ColorMappedArtist::checkExtra(const ValueDict &, const MappedLook &) const {}

void ColorMappedArtist::parmsetter(const Value &newparm)
{
    try {
        // m_plotparm must still hold the previous settings here, because withClimApplied()
        // compares with them. It is replaced only once the drawing has taken the new ones.
        ValueDict shown = setquadmeshparm(newparm);
        drawIdle();
        // The very dict received is kept: the panels and a pasted figure share it. Limits
        // the drawing settled on are written into it.
        Value kept = newparm;
        if (!(kept.dict() == shown))
            kept.dict() = std::move(shown);
        m_plotparm = kept;
    } catch (const std::exception &e) {
        printMessage(e.what());
        const QLoggingCategory &lc = category();
        qCCritical(lc, "newparm has error, return old parm");
    }
}

ValueDict ColorMappedArtist::setquadmeshparm(const Value &newparm)
{
    if (!newparm.isDict())
        throw std::invalid_argument("TypeError: newparm must be a dict, not " + newparm.typeName());
    if (!mappable())
        throw std::logic_error(name + ": nothing is drawn to take the settings");
    const ValueDict applied = withClimApplied(newparm.dict(), m_plotparm);
    const MappedLook look = checkMappedLook(applied);
    checkExtra(applied, look);
    // Cleared so that limits measured by an earlier restyle are not written into these settings; a
    // kind that measures anew sets it within restyle().
    m_measured.reset();
    restyle(applied, look);
    return m_measured ? withNormLimits(applied, *m_measured) : applied;
}

void ColorMappedArtist::placeColorbar(const ValueDict &p, const MappedLook &look)
{
    // The bar is taken off in both cases: for "barvis" false that is all, and for true a new one
    // is built. mappable() must not be null by now, which setquadmeshparm() has checked.
    m_colorbar.remove();
    if (look.barvis)
        showColorbar(m_colorbar, *mappable(), m_ax, p);
}

ValueDict ColorMappedArtist::firstColorbar(const std::string &label, const plot::Artist &mapped)
{
    const ValueDict placement = defaultPlacement();
    m_colorbar.draw(mapped, m_ax, placement, label);
    ValueDict d = placement;
    // What is read back from the drawn bar replaces a default of the same key; the other defaults
    // stay.
    d.update(getframedhistparm(mapped, *m_colorbar.bar()));
    return d;
}

void ColorMappedArtist::remove()
{
    try {
        // A failure here is only printed, so that the colour bar is still taken off below.
        removeDrawn();
    } catch (const std::exception &e) {
        printMessage(e.what());
    }
    m_colorbar.remove();
}

} // namespace orvane::visualization
