#include "apps/visualization/orvfig/artist/orvellipse.h"

#include "apps/visualization/orvfig/artist/artiststyle.h"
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

// The look a settings dictionary asks for, every key checked before any is applied.
struct EllipseLook {
    std::string label, marker, fillstyle, linestyle;
    double markersize = 0, markeredgewidth = 0, linewidth = 0, nstd = 0;
    plot::Rgba mec, mfc, fc, ec;
};

const Value &need(const ValueDict &p, const char *key)
{
    const Value *v = p.find(key);
    if (!v)
        throw std::invalid_argument(std::string("ellipse settings: KeyError: '") + key + "'");
    return *v;
}

template <class F> auto checked(const char *key, F &&f)
{
    try {
        return f();
    } catch (const std::exception &e) {
        throw std::invalid_argument(std::string("ellipse settings: \"") + key + "\": " + e.what());
    }
}

plot::Rgba colorOf(const ValueDict &p, const char *key)
{
    const Value &v = need(p, key);
    return checked(key, [&] { return plot::toRgba(v); });
}

EllipseLook lookOf(const Value &parm)
{
    if (!parm.isDict())
        throw std::invalid_argument("TypeError: ellipse settings must be a dict, not " +
                                    parm.typeName());
    const ValueDict &p = parm.dict();
    EllipseLook l;
    l.label = labelText(need(p, "linelabel"));
    l.marker = checked("markerstyle", [&] { return markerCode(need(p, "markerstyle")); });
    l.markersize =
        checked("markersize", [&] { return pointSize(need(p, "markersize"), "markersize"); });
    l.markeredgewidth = checked("markeredgewidth", [&] {
        return pointSize(need(p, "markeredgewidth"), "markeredgewidth");
    });
    l.mec = colorOf(p, "markeredgecolor");
    l.mfc = colorOf(p, "markerfacecolor");
    l.fillstyle = checked("fillstyle", [&] { return fillStyle(need(p, "fillstyle")); });
    l.linewidth =
        checked("linewidth", [&] { return pointSize(need(p, "linewidth"), "linewidth"); });
    l.linestyle = checked("linestyle", [&] { return lineStyle(need(p, "linestyle")); });
    l.fc = colorOf(p, "fc");
    l.ec = colorOf(p, "ec");
    l.nstd = checked("nstd", [&] { return number(need(p, "nstd"), "nstd"); });
    if (!std::isfinite(l.nstd) || l.nstd <= 0)
        throw std::invalid_argument("ellipse settings: \"nstd\" must be a positive number, not " +
                                    need(p, "nstd").repr());
    return l;
}

double mean(const std::vector<double> &v)
{
    double s = 0;
    for (double d : v)
        s += d;
    return s / double(v.size());
}

} // namespace

ConfidenceShape ConfidenceShape::of(const std::vector<double> &x, const std::vector<double> &y,
                                    double nstd)
{
    if (x.size() != y.size())
        throw std::invalid_argument("ValueError: x and y must be the same size");
    ConfidenceShape s;
    s.nstd = nstd;
    const size_t n = x.size();
    if (n < 2) {
        s.why = n == 0 ? "there are no points" : "one point has no spread";
        return s;
    }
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

std::array<double, 2> ConfidenceShape::at(double t) const
{
    const double u = std::sqrt(1 + rho) * std::cos(t), v = std::sqrt(1 - rho) * std::sin(t);
    const double c = std::cos(M_PI / 4), sn = std::sin(M_PI / 4);
    const double sx = std::sqrt(cxx) * nstd, sy = std::sqrt(cyy) * nstd;
    return {(u * c - v * sn) * sx + mx, (u * sn + v * c) * sy + my};
}

OrvEllipse::OrvEllipse(std::string name_, std::shared_ptr<const XYData> data, plot::Axes *ax,
                       NamePair longnames, NamePair units, Value plotparm)
{
    m_plotparm = checkedParm(plotparm);
    name = std::move(name_);
    m_data = std::move(data);
    m_ax = ax;
    m_longnames = std::move(longnames);
    m_units = std::move(units);
}

const std::vector<double> &OrvEllipse::xdata() const
{
    if (!m_data)
        throw std::logic_error(name + ": the ellipse has no data");
    return m_data->x;
}

const std::vector<double> &OrvEllipse::ydata() const
{
    if (!m_data)
        throw std::logic_error(name + ": the ellipse has no data");
    return m_data->y;
}

void OrvEllipse::create()
{
    plot();
    m_ax->set_xlabel(xlabel());
    m_ax->set_ylabel(ylabel());
    m_plotparm = parmgetter();
}

void OrvEllipse::plot()
{
    if (!m_ax)
        throw std::logic_error(name + ": the ellipse has no axes to draw on");
    const auto &x = xdata(), &y = ydata();
    if (x.size() != y.size())
        throw std::invalid_argument("ValueError: x and y must have same first dimension, but "
                                    "have shapes (" +
                                    std::to_string(x.size()) + ",) and (" +
                                    std::to_string(y.size()) + ",)");
    m_points = m_ax->plot(x, y);
    m_points->set_picker(5.0);
    m_points->linestyle = "None";
    m_points->marker = "o";
    m_points->touch();
    m_points->set_label(name);
    buildEllipse(plot::Rgba{0, 0, 0, 0}, m_points->color, true);
}

void OrvEllipse::buildEllipse(const plot::Rgba &fc, const plot::Rgba &ec, bool rescale)
{
    const ConfidenceShape s = ConfidenceShape::of(xdata(), ydata(), m_nstd);
    m_why = s.why;
    auto face = std::make_unique<plot::Polygon>();
    auto edge = std::make_unique<plot::Line2D>();
    face->facecolor = fc;
    face->set_label("_ellipse");
    edge->color = ec;
    edge->linewidth = 1.0;
    edge->set_zorder(face->get_zorder());
    edge->set_label("_ellipse");
    std::vector<double> limx, limy;
    if (s.exists()) {
        for (int i = 0; i <= kOutline; ++i) {
            const auto [px, py] = s.at(2 * M_PI * (i % kOutline) / kOutline);
            if (i < kOutline) {
                face->x.push_back(px);
                face->y.push_back(py);
            }
            edge->xdata.push_back(px);
            edge->ydata.push_back(py);
            if (i % (kOutline / 8) == 0 && i < kOutline) {
                limx.push_back(px);
                limy.push_back(py);
            }
        }
    } else {
        printMessage(name + ": no confidence ellipse: " + s.why);
        qCWarning(lcOrvellipse, "%s: no confidence ellipse: %s", name.c_str(), s.why.c_str());
    }
    m_face = static_cast<plot::Polygon *>(m_ax->add_artist(std::move(face)));
    m_outline = static_cast<plot::Line2D *>(m_ax->add_artist(std::move(edge)));
    if (!limx.empty()) {
        // As matplotlib's patch limits: the unit ellipse's points at every 45 degrees.
        m_ax->update_datalim(limx, limy);
        // A first draw's view is scaled lazily by matplotlib, at the draw that follows the
        // points, so it takes the ellipse in; a patch added later leaves the view alone.
        if (rescale)
            m_ax->autoscale_view();
    }
}

void OrvEllipse::takeEllipse()
{
    if (m_face)
        m_ax->remove_artist(m_face);
    if (m_outline)
        m_ax->remove_artist(m_outline);
    m_face = nullptr;
    m_outline = nullptr;
}

Value OrvEllipse::parmgetter()
{
    if (!m_points || !m_face || !m_outline)
        throw std::logic_error(name + ": the ellipse was never drawn");
    const plot::Line2D &l = *m_points;
    return Value(ValueDict{{"linelabel", l.get_label()},
                           {"markerstyle", l.marker},
                           {"markersize", l.markersize},
                           {"markeredgewidth", l.markeredgewidth},
                           {"markeredgecolor", reportedColor(l.markeredgecolor, l.color)},
                           {"markerfacecolor", reportedColor(l.markerfacecolor, l.color)},
                           {"fillstyle", l.fillstyle},
                           {"linewidth", m_outline->linewidth},
                           // The outline's style is not read back, as the library's patches.
                           {"linestyle", "-"},
                           {"fc", plot::toHex(m_face->facecolor, true)},
                           {"ec", plot::toHex(m_outline->color, true)},
                           {"nstd", m_nstd}});
}

void OrvEllipse::setellipseparm(const Value &newparm)
{
    if (!m_points || !m_face || !m_outline)
        throw std::logic_error(name + ": the ellipse was never drawn");
    const EllipseLook l = lookOf(newparm);
    plot::Line2D &p = *m_points;
    p.set_label(l.label);
    p.linestyle = "None";
    p.marker = l.marker;
    p.markersize = l.markersize;
    p.markeredgewidth = l.markeredgewidth;
    p.markeredgecolor = l.mec;
    p.markerfacecolor = l.mfc;
    p.fillstyle = l.fillstyle;
    p.touch();
    if (l.nstd != m_nstd) {
        takeEllipse();
        m_nstd = l.nstd;
        buildEllipse(l.fc, l.ec, false);
    }
    m_outline->linestyle = l.linestyle;
    m_outline->linewidth = l.linewidth;
    m_outline->color = l.ec;
    m_outline->touch();
    m_face->facecolor = l.fc;
    m_face->touch();
}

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
    const bool face = m_face && m_ax->remove_artist(m_face);
    const bool edge = m_outline && m_ax->remove_artist(m_outline);
    if (!face || !edge)
        printMessage(name + ": the ellipse is not on the axes");
    m_points = nullptr;
    m_face = nullptr;
    m_outline = nullptr;
}

void OrvEllipse::saveData(h5::HDFStore &hf, const h5::Group &artistgroup)
{
    if (!m_data)
        throw std::logic_error(name + ": the ellipse has no data to save");
    writeXYTable(hf, artistgroup, "xydata", *m_data);
}

std::vector<std::string> OrvEllipse::savedKeys() const
{
    return {"objtype", "name", "plotparm", "nstd", "axobname"};
}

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
    auto w = std::make_shared<OrvEllipse>(newName.value_or(name), m_data, ax, m_longnames, m_units);
    w->plot();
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
