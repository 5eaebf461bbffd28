/*
 * Draws x/y points as markers with the covariance ellipse computed from them, and applies, saves
 * and loads the settings of both. ConfidenceShape does the arithmetic; shape() turns its result
 * into vertices for a face polygon and a separate outline, both at the first draw and when nstd
 * changes. The axes own the drawn artists. This class keeps plain pointers to them, set by plot()
 * and nulled by remove(), so plot() must run before settings are read or applied.
 */
#include "apps/visualization/orvfig/artist/orvellipse.h"

#include "apps/visualization/orvfig/artist/artiststyle.h"
#include "apps/visualization/orvfig/artist/settingsrules.h"
#include "apps/visualization/orvfig/artist/storedform.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/figure.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcOrvellipse, "orvane.apps.visualization.orvfig.artist.orvellipse")

namespace orvane::visualization {

namespace {

// Outline vertices: a multiple of 8, so that the points matplotlib's limits take (every
// 45 degrees of the unit ellipse) are vertices too.
constexpr int kOutline = 192;

const SettingsWording kWording{
    .noKey = "ellipse settings: KeyError: '{k}'",
    .notNumber = "ellipse settings: \"{p}\": {p} must be a number, not {t}",
    .notSize = "ellipse settings: \"{p}\": {p} must be a finite number >= 0, not {r}",
    .badColor = "ellipse settings: \"{p}\": {e}",
    .badStyle = "ellipse settings: \"{p}\": {e}"};

using enum KeyCheck;

// The points' keys; the ellipse's follow them in the settings.
const std::vector<RuleKey> kPointKeys{{"linelabel", None, "label"},
                                      {"markerstyle", Marker, "marker", markerValue},
                                      {"markersize", Size, "markersize"},
                                      {"markeredgewidth", Size, "markeredgewidth"},
                                      {"markeredgecolor", Color, "markeredgecolor"},
                                      {"markerfacecolor", Color, "markerfacecolor"},
                                      {"fillstyle", FillStyle, "fillstyle", fillStyleValue}};

// nstd has a rule of its own because the Size rule lets 0 through, and 0 would shrink the ellipse
// to a point. The finite test is needed beside the sign test: NaN <= 0 is false, so NaN would pass
// the latter.
void checkNstd(const Value &v, const std::string &)
{
    if (!v.isInt() && !v.isFloat())
        throw std::invalid_argument("ellipse settings: \"nstd\": nstd must be a number, not " +
                                    v.typeName());
    if (!std::isfinite(v.toDouble()) || v.toDouble() <= 0)
        throw std::invalid_argument("ellipse settings: \"nstd\" must be a positive number, not " +
                                    v.repr());
}

// Seven point keys followed by five ellipse keys, in the order parmgetter writes them. The list is
// built on the first call and the same object is returned afterwards.
const std::vector<RuleKey> &allKeys()
{
    static const std::vector<RuleKey> keys = [] {
        std::vector<RuleKey> k = kPointKeys;
        k.insert(k.end(), {{"linewidth", Size},
                           {"linestyle", LineStyle},
                           {"fc", Color},
                           {"ec", Color},
                           {.key = "nstd", .own = checkNstd}});
        return k;
    }();
    return keys;
}

// Needs a non-empty list, since an empty one gives 0/0. The caller has already turned away fewer
// than two points.
double mean(const std::vector<double> &v)
{
    double s = 0;
    for (double d : v)
        s += d;
    return s / double(v.size());
}

} // namespace

// Only arrays of different size throw; every other obstacle comes back as a shape with `why`
// filled. Example: x = {0, 2, 4}, y = {0, 1, 5} have means 2 and 2, cxx = 8/2 = 4, cxy = 10/2 = 5,
// cyy = 14/2 = 7, so rho = 5/sqrt(28), about 0.945.
ConfidenceShape ConfidenceShape::of(const std::vector<double> &x, const std::vector<double> &y,
                                    double nstd)
{
    if (x.size() != y.size())
        throw std::invalid_argument("ValueError: x and y must be the same size");
    ConfidenceShape s;
    s.nstd = nstd;
    const size_t n = x.size();
    // Must come before the division by n - 1, which is 0 for one point and wraps around for none.
    if (n < 2) {
        s.why = n == 0 ? "there are no points" : "one point has no spread";
        return s;
    }
    // One NaN or infinity would spread through the means into every sum, so the first such point
    // is named instead, counting from 0.
    for (size_t i = 0; i < n; ++i)
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) {
            s.why = "point " + std::to_string(i) + " is not finite";
            return s;
        }
    s.mx = mean(x);
    s.my = mean(y);
    for (size_t i = 0; i < n; ++i) {
        const double dx = x[i] - s.mx, dy = y[i] - s.my;
        s.cxx += dx * dx;
        s.cxy += dx * dy;
        s.cyy += dy * dy;
    }
    const double f = double(n - 1);
    s.cxx /= f;
    s.cxy /= f;
    s.cyy /= f;
    // Zero spread would make rho a division by zero. `!(c > 0)` is also true for NaN, which `c <=
    // 0` would let pass.
    if (!(s.cxx > 0) || !(s.cyy > 0)) {
        s.why = !(s.cxx > 0) && !(s.cyy > 0) ? "x and y have no spread"
                : !(s.cxx > 0)               ? "x has no spread"
                                             : "y has no spread";
        return s;
    }
    // Collinear points can round past ±1: the ellipse is then the flat one, not none.
    s.rho = std::clamp(s.cxy / std::sqrt(s.cxx * s.cyy), -1.0, 1.0);
    return s;
}

// u and v are the point on the unit ellipse; the turn by 45 degrees comes before the scaling, so x
// and y may have very different units. With rho = 0, both variances 1 and nstd = 3, t = 0 gives
// (2.12, 2.12) from the means. With rho = 1, v is 0 at every angle and the ellipse becomes a line.
// A rho outside -1..1 would put a negative number under a root, hence the clamp in of().
std::array<double, 2> ConfidenceShape::at(double t) const
{
    const double u = std::sqrt(1 + rho) * std::cos(t), v = std::sqrt(1 - rho) * std::sin(t);
    const double c = std::cos(M_PI / 4), sn = std::sin(M_PI / 4);
    const double sx = std::sqrt(cxx) * nstd, sy = std::sqrt(cyy) * nstd;
    return {(u * c - v * sn) * sx + mx, (u * sn + v * c) * sy + my};
}

OrvEllipse::OrvEllipse(std::string name_, std::shared_ptr<const XYData> data, plot::Axes *ax,
                       NamePair longnames, NamePair units, Value plotparm)
    : XYArtist(std::move(name_), std::move(data), ax, std::move(longnames), std::move(units),
               plotparm)
{
}

void OrvEllipse::plot()
{
    if (!m_ax)
        throw std::logic_error(name + ": the ellipse has no axes to draw on");
    const auto &x = xdata(), &y = ydata();
    if (x.size() != y.size())
        throw std::invalid_argument("x and y must be the same size");
    m_points = m_ax->plot(x, y);
    m_points->set_picker(5.0);
    // Without a line style only the markers show; the points are not joined.
    m_points->linestyle = "None";
    m_points->marker = "o";
    m_points->touch();
    m_points->set_label(name);
    // The face starts fully transparent and the outline takes the colour the axes gave the points.
    // m_nstd is passed on, so a value loaded beforehand already shapes the first draw.
    const EllipsePatch e =
        confidence_ellipse(x, y, m_ax, m_nstd, plot::Rgba{0, 0, 0, 0}, m_points->color);
    m_face = e.face;
    m_outline = e.outline;
    m_why = e.why;
    reportNoEllipse();
}

OrvEllipse::EllipsePatch OrvEllipse::confidence_ellipse(const std::vector<double> &x,
                                                        const std::vector<double> &y,
                                                        plot::Axes *ax, double n_std,
                                                        const plot::Rgba &facecolor,
                                                        const plot::Rgba &edgecolor)
{
    if (!ax)
        throw std::logic_error("the confidence ellipse has no axes to draw on");
    if (x.size() != y.size())
        throw std::invalid_argument("ValueError: x and y must be the same size");
    auto face = std::make_unique<plot::Polygon>();
    auto edge = std::make_unique<plot::Line2D>();
    face->facecolor = facecolor;
    face->set_label("_ellipse");
    edge->color = edgecolor;
    edge->linewidth = 1.0;
    // Face and outline share one z-order, so they keep the same level against the other artists of
    // the axes.
    edge->set_zorder(face->get_zorder());
    edge->set_label("_ellipse");
    EllipsePatch e;
    // The axes take ownership here and hand back the pointer to keep. Both artists are added even
    // when the points have no ellipse: setellipseparm and parmgetter refuse to work without them.
    e.face = static_cast<plot::Polygon *>(ax->add_artist(std::move(face)));
    e.outline = static_cast<plot::Line2D *>(ax->add_artist(std::move(edge)));
    e.why = shape(*e.face, *e.outline, *ax, x, y, n_std, true);
    return e;
}

// Works on the artists already drawn and reads m_nstd, so a new value has to be stored before the
// call. The reason for a missing ellipse is worked out and reported again each time.
void OrvEllipse::shapeEllipse(bool rescale)
{
    m_why = shape(*m_face, *m_outline, *m_ax, xdata(), ydata(), m_nstd, rescale);
    reportNoEllipse();
}

void OrvEllipse::reportNoEllipse() const
{
    if (m_why.empty())
        return;
    printMessage(name + ": no confidence ellipse: " + m_why);
    qCWarning(lcOrvellipse, "%s: no confidence ellipse: %s", name.c_str(), m_why.c_str());
}

std::string OrvEllipse::shape(plot::Polygon &face, plot::Line2D &outline, plot::Axes &ax,
                              const std::vector<double> &x, const std::vector<double> &y,
                              double nstd, bool rescale)
{
    const ConfidenceShape s = ConfidenceShape::of(x, y, nstd);
    std::vector<double> fx, fy, ex, ey, limx, limy;
    if (s.exists()) {
        // Runs one step past the last vertex to close the outline: the face gets 192 points, the
        // outline 193. The modulo makes the closing point exactly the first one, which sin(2 * pi)
        // in floating point would miss slightly.
        for (int i = 0; i <= kOutline; ++i) {
            const auto [px, py] = s.at(2 * M_PI * (i % kOutline) / kOutline);
            if (i < kOutline) {
                fx.push_back(px);
                fy.push_back(py);
            }
            ex.push_back(px);
            ey.push_back(py);
            // Every 24th vertex, i = 0, 24, ..., 168, gives the eight points for the data limits;
            // the closing point is left out as a repeat of the first.
            if (i % (kOutline / 8) == 0 && i < kOutline) {
                limx.push_back(px);
                limy.push_back(py);
            }
        }
    }
    // Without an ellipse these lists are empty, which also clears whatever shape the artists had
    // before.
    face.x = std::move(fx);
    face.y = std::move(fy);
    outline.xdata = std::move(ex);
    outline.ydata = std::move(ey);
    face.touch();
    outline.touch();
    if (!limx.empty()) {
        // As matplotlib's patch limits: the unit ellipse's points at every 45 degrees.
        ax.update_datalim(limx, limy);
        // A first draw's view is scaled lazily by matplotlib, at the draw that follows the
        // points, so it takes the ellipse in; a patch added later leaves the view alone.
        if (rescale)
            ax.autoscale_view();
    }
    return s.why;
}

// Reads most values from the drawn artists rather than from m_plotparm. nstd comes from the
// member, as the vertices do not carry it, and the colours keep their alpha, so a transparent face
// comes back as transparent.
Value OrvEllipse::parmgetter()
{
    if (!m_points || !m_face || !m_outline)
        throw std::logic_error(name + ": the ellipse was never drawn");
    ValueDict p = readKeys(*m_points, kPointKeys);
    p.set("linewidth", m_outline->linewidth);
    // The outline's style is not read back, as the library's patches.
    p.set("linestyle", "-");
    p.set("fc", plot::toHex(m_face->facecolor, true));
    p.set("ec", plot::toHex(m_outline->color, true));
    p.set("nstd", m_nstd);
    return Value(std::move(p));
}

void OrvEllipse::setellipseparm(const Value &newparm)
{
    if (!m_points || !m_face || !m_outline)
        throw std::logic_error(name + ": the ellipse was never drawn");
    if (!newparm.isDict())
        throw std::invalid_argument("TypeError: ellipse settings must be a dict, not " +
                                    newparm.typeName());
    const ValueDict &p = newparm.dict();
    checkKeys(p, allKeys(), kWording);
    // Both colours are parsed before the first change, so a throw here still leaves everything as
    // it was.
    const plot::Rgba fc = plot::toRgba(p.at("fc")), ec = plot::toRgba(p.at("ec"));
    m_points->linestyle = "None";
    applyKeys(*m_points, p, kPointKeys);
    // The ellipse is reshaped where it stands: drawn again at the end of its axes, it would
    // come over the ellipses after it.
    if (const double nstd = p.at("nstd").toDouble(); nstd != m_nstd) {
        m_nstd = nstd;
        shapeEllipse(false);
    }
    m_outline->linestyle = lineStyle(p.at("linestyle"));
    m_outline->linewidth = p.at("linewidth").toDouble();
    m_outline->color = ec;
    m_outline->touch();
    m_face->facecolor = fc;
    m_face->touch();
}

// Errors end here as a message and a log entry; the caller gets no exception. m_plotparm is
// replaced only after the settings were applied, so a refused dictionary is never the one kept.
void OrvEllipse::parmsetter(const Value &newparm)
{
    try {
        setellipseparm(newparm);
        m_plotparm = newparm;
        drawIdle();
    } catch (const std::exception &e) {
        printMessage(e.what());
        qCCritical(lcOrvellipse, "newparm has error, return old parm");
    }
}

void OrvEllipse::remove()
{
    if (!m_points || !m_ax->remove_artist(m_points))
        printMessage(name + ": the points are not on the axes");
    // Two separate statements, so that the outline is removed even when the face was not found;
    // joined in one condition, the second call could be skipped.
    const bool face = m_face && m_ax->remove_artist(m_face);
    const bool edge = m_outline && m_ax->remove_artist(m_outline);
    if (!face || !edge)
        printMessage(name + ": the ellipse is not on the axes");
    m_points = nullptr;
    m_face = nullptr;
    m_outline = nullptr;
}

void OrvEllipse::saveData(StoredForm &hf, const StoredGroup &artistgroup)
{
    if (!m_data)
        throw std::logic_error(name + ": the ellipse has no data to save");
    writeXYTable(hf, artistgroup, "xydata", m_data);
}

std::vector<std::string> OrvEllipse::savedKeys() const
{
    return {"objtype", "name", "plotparm", "nstd", "axobname"};
}

// nstd is stored beside plotparm, although the settings carry it too, so that loadOwn can set the
// size without reading the settings.
void OrvEllipse::saveOwn(ValueDict &info) const
{
    info.set("nstd", m_nstd);
}

std::vector<std::string> OrvEllipse::requiredKeys() const
{
    return {"nstd", "plotparm"};
}

void OrvEllipse::loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info)
{
    // The size is checked before the table is read, and the members are assigned last: a bad value
    // or a failed read leaves the object as it was.
    const double nstd = number(info.at("nstd"), "nstd");
    if (!std::isfinite(nstd) || nstd <= 0)
        throw std::invalid_argument(artistgroup.path() + ": \"nstd\" must be a positive number");
    m_data = readXYTable(hf, artistgroup, "xydata");
    m_nstd = nstd;
}

void OrvEllipse::restore(const ValueDict &info)
{
    // Stored settings that cannot be applied leave the drawn defaults, logged.
    restoreOverDefaults(info.at("plotparm"));
}

std::shared_ptr<FigArtist> OrvEllipse::copy(std::optional<std::string> newName, plot::Axes *ax)
{
    // The copy shares the data but starts at the default size of 3. With kept settings of nstd =
    // 2, parmsetter finds 2 != 3 and reshapes the ellipse.
    auto w = std::make_shared<OrvEllipse>(newName.value_or(name), m_data, ax, m_longnames, m_units);
    w->plot();
    // Sets a baseline that matches what is drawn, which stays in place if the settings applied
    // next are refused.
    w->m_plotparm = w->parmgetter();
    // The copy keeps a settings dict of its own: editing one never restyles the other.
    w->parmsetter(m_plotparm.deepCopy());
    return w;
}

void registerEllipseKinds(ArtistKindAdder add)
{
    add(wrapperKind<OrvEllipse>("OrvEllipse"));
}

} // namespace orvane::visualization
