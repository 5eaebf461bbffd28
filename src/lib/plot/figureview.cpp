#include "lib/plot/figureview.h"

#include "lib/plot/figureview_p.h"
#include "lib/plot/projection3d.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace orvane::plot {

QColor toQColor(const Rgba &c, std::optional<double> alpha)
{
    QColor q;
    q.setRgbF(float(std::clamp(c.r, 0.0, 1.0)), float(std::clamp(c.g, 0.0, 1.0)),
              float(std::clamp(c.b, 0.0, 1.0)), float(std::clamp(alpha.value_or(c.a), 0.0, 1.0)));
    return q;
}

QVector<qreal> dashPattern(const std::string &ls)
{
    if (ls == "--" || ls == "dashed")
        return {3.7, 1.6};
    if (ls == "-." || ls == "dashdot")
        return {6.4, 1.6, 1.0, 1.6};
    if (ls == ":" || ls == "dotted")
        return {1.0, 1.65};
    return {};
}

QString displayText(const std::string &text)
{
    QString s = QString::fromStdString(text);
    if (!s.contains('$'))
        return s;
    s.remove("\\mathdefault");
    s.replace("\\frac{1}{2}", QString::fromUtf8("\u00bd"));
    s.replace("\\cdot", QString::fromUtf8("\u00b7"));
    s.replace("\\times", QString::fromUtf8("\u00d7"));
    s.replace("\\mu", QString::fromUtf8("\u03bc"));
    s.replace("\\alpha", QString::fromUtf8("\u03b1"));
    s.replace("\\beta", QString::fromUtf8("\u03b2"));
    s.replace("\\sigma", QString::fromUtf8("\u03c3"));
    s.replace("\\Delta", QString::fromUtf8("\u0394"));
    s.replace("\\tau", QString::fromUtf8("\u03c4"));
    static const QString sup =
        QString::fromUtf8("\u2070\u00b9\u00b2\u00b3\u2074\u2075\u2076\u2077\u2078\u2079");
    static const QString sub =
        QString::fromUtf8("\u2080\u2081\u2082\u2083\u2084\u2085\u2086\u2087\u2088\u2089");
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == '$' || c == '{' || c == '}')
            continue;
        if ((c == '^' || c == '_') && i + 1 < s.size()) {
            const bool up = c == '^';
            int j = i + 1;
            const bool braced = s[j] == '{';
            if (braced)
                ++j;
            while (j < s.size() && (braced ? s[j] != '}' : j == i + 1)) {
                const QChar d = s[j];
                if (d.isDigit())
                    out += (up ? sup : sub)[d.digitValue()];
                else if (d == '-' || d == QChar(0x2212))
                    out += up ? QChar(0x207b) : QChar(0x208b);
                else if (d == '+')
                    out += up ? QChar(0x207a) : QChar(0x208a);
                else
                    out += d;
                ++j;
            }
            i = braced ? j : j - 1;
            continue;
        }
        // Mathtext sets a hyphen as a minus sign.
        out += c == '-' ? QChar(0x2212) : c;
    }
    return out;
}

bool transformedAxis(const Axis &axis)
{
    return axis.scale.name == "symlog" || axis.scale.name == "logit";
}

double axisCoord(const Axis &axis, double v)
{
    return transformedAxis(axis) ? scaleTransform(axis.scale).transform(v) : v;
}

double dataCoord(const Axis &axis, double t)
{
    return transformedAxis(axis) ? scaleTransform(axis.scale).inverted(t) : t;
}

namespace {

// Colours of mapped values in one pass through a copy of the norm (already scaled).
std::vector<QRgb> mappedColours(const std::vector<double> &values, const Norm &norm,
                                const std::string &cmap, std::optional<double> alpha)
{
    std::unique_ptr<Norm> n = norm.clone();
    const std::vector<double> t = (*n)(values);
    const Colormap &cm = colormap(cmap);
    std::vector<QRgb> out(values.size());
    for (size_t i = 0; i < t.size(); ++i) {
        const Rgba c = n->givesIndices() ? cm.atIndex(int64_t(t[i]), alpha) : cm(t[i], alpha);
        out[i] = toQColor(c).rgba();
    }
    return out;
}

bool uniform(const std::vector<double> &e)
{
    if (e.size() < 3)
        return true;
    const double step = (e.back() - e.front()) / double(e.size() - 1);
    for (size_t i = 1; i < e.size(); ++i)
        if (std::fabs(e[i] - (e.front() + double(i) * step)) >
            1e-9 * std::fabs(step) * double(e.size()))
            return false;
    return true;
}

} // namespace

// ---- FigureLayout ----

void FigureLayout::addAxes(QCPLayoutElement *element, const Axes *axes)
{
    m_elements.push_back({element, axes});
    adoptElement(element);
}

QCPLayoutElement *FigureLayout::elementAt(int index) const
{
    return index >= 0 && index < int(m_elements.size()) ? m_elements[size_t(index)].element
                                                        : nullptr;
}

QCPLayoutElement *FigureLayout::takeAt(int index)
{
    if (index < 0 || index >= int(m_elements.size()))
        return nullptr;
    QCPLayoutElement *el = m_elements[size_t(index)].element;
    releaseElement(el);
    m_elements.erase(m_elements.begin() + index);
    return el;
}

bool FigureLayout::take(QCPLayoutElement *element)
{
    for (size_t i = 0; i < m_elements.size(); ++i)
        if (m_elements[i].element == element) {
            takeAt(int(i));
            return true;
        }
    return false;
}

void FigureLayout::updateLayout()
{
    const QRect r = rect();
    for (const Entry &e : m_elements) {
        const Bbox b = e.axes->get_position();
        const double left = r.left() + b.x0 * r.width();
        const double top = r.top() + (1.0 - b.y1) * r.height();
        const double right = r.left() + b.x1 * r.width();
        const double bottom = r.top() + (1.0 - b.y0) * r.height();
        e.element->setOuterRect(
            QRect(QPoint(int(std::lround(left)), int(std::lround(top))),
                  QPoint(int(std::lround(right)) - 1, int(std::lround(bottom)) - 1)));
    }
}

// ---- ModelTicker ----

void ModelTicker::generate(const QCPRange &range, const QLocale &, QChar, int,
                           QVector<double> &ticks, QVector<double> *subTicks,
                           QVector<QString> *tickLabels)
{
    const Axis &a = m_isX ? m_axes->xaxis : m_axes->yaxis;
    AxisInfo info;
    const auto lim = m_isX ? m_axes->get_xlim() : m_axes->get_ylim();
    const bool inverted = lim.second < lim.first;
    const double lower = dataCoord(a, range.lower), upper = dataCoord(a, range.upper);
    info.viewMin = inverted ? upper : lower;
    info.viewMax = inverted ? lower : upper;
    info.tickSpace = m_axes->tickSpace(m_isX);
    info.minpos = m_isX ? m_axes->dataLim().minposx : m_axes->dataLim().minposy;
    info.scale = a.scale.name;
    if (a.scale.name == "symlog")
        info.linthresh = a.scale.linthresh;
    std::unique_ptr<Locator> major = a.majorLocator->clone();
    major->setAxis(info);
    std::vector<double> locs;
    try {
        locs = (*major)();
    } catch (const std::exception &) {
        locs.clear(); // an axis with nothing tickable shows no ticks
    }
    std::vector<double> shown;
    for (double v : locs) {
        const double t = axisCoord(a, v);
        if (t >= range.lower - 1e-9 * range.size() && t <= range.upper + 1e-9 * range.size())
            shown.push_back(v);
    }
    ticks.clear();
    for (double v : shown)
        ticks.push_back(axisCoord(a, v));
    if (tickLabels) {
        std::unique_ptr<Formatter> f = a.majorFormatter->clone();
        f->setAxis(info);
        // The formatter sees every located tick (offsets and precision depend on them), as
        // matplotlib's does.
        const std::vector<std::string> all = f->formatTicks(locs);
        tickLabels->clear();
        for (size_t i = 0; i < locs.size(); ++i)
            if (std::find(shown.begin(), shown.end(), locs[i]) != shown.end())
                tickLabels->push_back(displayText(all[i]));
    }
    if (subTicks) {
        AxisInfo minorInfo = info;
        minorInfo.majorLocs = locs;
        std::unique_ptr<Locator> minor = a.minorLocator->clone();
        minor->setAxis(minorInfo);
        subTicks->clear();
        try {
            for (double v : (*minor)()) {
                const double t = axisCoord(a, v);
                if (t >= range.lower && t <= range.upper &&
                    std::find(shown.begin(), shown.end(), v) == shown.end())
                    subTicks->push_back(t);
            }
        } catch (const std::exception &) {
        }
    }
}

// ---- ArtistPlottable ----

ArtistPlottable::ArtistPlottable(QCPAxis *keyAxis, QCPAxis *valueAxis, const Axes *axes,
                                 const Artist *artist, double ppp)
    : QCPAbstractPlottable(keyAxis, valueAxis), m_axes(axes), m_artist(artist), m_ppp(ppp)
{
    setName(QString::fromStdString(artist->get_label()));
    if (transformedAxis(axes->xaxis))
        m_tx = scaleTransform(axes->xaxis.scale);
    if (transformedAxis(axes->yaxis))
        m_ty = scaleTransform(axes->yaxis.scale);
    setAntialiased(true);
    setAntialiasedFill(true);
}

QRect ArtistPlottable::clipRect() const
{
    if (!m_artist->get_clip_on() && mParentPlot)
        return mParentPlot->viewport();
    return QCPAbstractPlottable::clipRect();
}

QPointF ArtistPlottable::toPixel(double x, double y, Coords xc, Coords yc) const
{
    const QRect r = keyAxis()->axisRect()->rect();
    const double px = xc == Coords::Data ? keyAxis()->coordToPixel(m_tx ? m_tx->transform(x) : x)
                                         : r.left() + x * r.width();
    const double py = yc == Coords::Data ? valueAxis()->coordToPixel(m_ty ? m_ty->transform(y) : y)
                                         : r.bottom() + 1 - y * r.height();
    return {px, py};
}

void ArtistPlottable::draw(QCPPainter *p)
{
    if (!keyAxis() || !valueAxis() || !m_artist->get_visible())
        return;
    const std::optional<double> alpha = m_artist->get_alpha();
    switch (m_artist->kind()) {
    case Artist::Kind::Line:
        drawLine(p, static_cast<const Line2D &>(*m_artist));
        break;
    case Artist::Kind::Scatter: {
        const auto &s = static_cast<const Scatter &>(*m_artist);
        for (size_t i = 0; i < s.x.size(); ++i) {
            const double size = std::sqrt(s.sizes[i % s.sizes.size()]) * m_ppp;
            const QColor edge = s.edgecolors.empty()
                                    ? Qt::transparent
                                    : toQColor(s.edgecolors[i % s.edgecolors.size()]);
            drawMarkers(p, {toPixel(s.x[i], s.y[i])}, s.marker, size, {toQColor(s.faceColor(i))},
                        edge, s.linewidths[i % s.linewidths.size()] * m_ppp);
        }
        break;
    }
    case Artist::Kind::Rectangle: {
        const auto &r = static_cast<const Rectangle &>(*m_artist);
        p->setPen(r.edgecolor && r.linewidth > 0
                      ? QPen(toQColor(*r.edgecolor, alpha), r.linewidth * m_ppp)
                      : QPen(Qt::NoPen));
        p->setBrush(toQColor(r.facecolor, alpha));
        QPainterPath outline;
        if (r.angle == 0) {
            outline.addRect(
                QRectF(toPixel(r.x, r.y + r.height), toPixel(r.x + r.width, r.y)).normalized());
        } else {
            // Rotated about its corner in data space, as matplotlib's.
            const double ca = std::cos(r.angle * M_PI / 180), sa = std::sin(r.angle * M_PI / 180);
            QPolygonF poly;
            for (const auto &[u, v] : {std::pair{0.0, 0.0}, std::pair{r.width, 0.0},
                                       std::pair{r.width, r.height}, std::pair{0.0, r.height}})
                poly << toPixel(r.x + u * ca - v * sa, r.y + u * sa + v * ca);
            outline.addPolygon(poly);
            outline.closeSubpath();
        }
        p->drawPath(outline);
        if (!r.hatch.empty())
            drawHatch(p, outline, r.hatch, r.edgecolor ? toQColor(*r.edgecolor, alpha) : Qt::black);
        break;
    }
    case Artist::Kind::Polygon: {
        const auto &g = static_cast<const Polygon &>(*m_artist);
        QPolygonF poly;
        for (size_t i = 0; i < g.x.size(); ++i)
            poly << toPixel(g.x[i], g.y[i]);
        p->setPen(g.edgecolor && g.linewidth > 0
                      ? QPen(toQColor(*g.edgecolor, alpha), g.linewidth * m_ppp)
                      : QPen(Qt::NoPen));
        p->setBrush(g.fill ? QBrush(toQColor(g.facecolor, alpha)) : QBrush(Qt::NoBrush));
        if (g.fill)
            p->drawPolygon(poly);
        else
            p->drawPolyline(poly);
        if (!g.hatch.empty()) {
            QPainterPath outline;
            outline.addPolygon(poly);
            outline.closeSubpath();
            drawHatch(p, outline, g.hatch, g.edgecolor ? toQColor(*g.edgecolor, alpha) : Qt::black);
        }
        break;
    }
    case Artist::Kind::LineCollection: {
        const auto &c = static_cast<const LineCollection &>(*m_artist);
        const bool caps = c.caps;
        QPen pen(toQColor(c.color, alpha), (caps ? 1.5 : c.linewidth) * m_ppp);
        const QVector<qreal> dash = dashPattern(c.linestyle);
        if (!dash.isEmpty() && !caps) {
            pen.setDashPattern(dash);
            pen.setCapStyle(Qt::FlatCap);
        }
        p->setPen(pen);
        for (const auto &s : c.segments) {
            const QPointF a = toPixel(s.x0, s.y0), b = toPixel(s.x1, s.y1);
            if (caps) {
                // A cap: a bar across the error bar's end, capsize points long.
                const double half = c.linewidth * m_ppp / 2;
                const bool vertical = std::fabs(a.x() - toPixel(s.x0, s.y0 + 1).x()) < 1e-9;
                if (vertical)
                    p->drawLine(QLineF(a.x() - half, a.y(), a.x() + half, a.y()));
                else
                    p->drawLine(QLineF(a.x(), a.y() - half, a.x(), a.y() + half));
            } else {
                p->drawLine(QLineF(a, b));
            }
        }
        break;
    }
    case Artist::Kind::Image:
        drawImage(p, static_cast<const AxesImage &>(*m_artist));
        break;
    case Artist::Kind::Mesh:
        drawMesh(p, static_cast<const QuadMesh &>(*m_artist));
        break;
    case Artist::Kind::Text:
        drawText(p, static_cast<const Text &>(*m_artist));
        break;
    case Artist::Kind::FilledContour:
        drawFilledContour(p, static_cast<const FilledContour &>(*m_artist));
        break;
    case Artist::Kind::AxLine: {
        const auto &l = static_cast<const AxLine &>(*m_artist);
        QPen pen(toQColor(l.color, alpha), l.linewidth * m_ppp);
        pen.setCapStyle(Qt::FlatCap);
        const QVector<qreal> dash = dashPattern(l.linestyle);
        if (!dash.isEmpty())
            pen.setDashPattern(dash);
        p->setPen(pen);
        const QPointF a = l.horizontal ? toPixel(l.from, l.value, Coords::Axes, Coords::Data)
                                       : toPixel(l.value, l.from, Coords::Data, Coords::Axes);
        const QPointF b = l.horizontal ? toPixel(l.to, l.value, Coords::Axes, Coords::Data)
                                       : toPixel(l.value, l.to, Coords::Data, Coords::Axes);
        p->drawLine(QLineF(a, b));
        break;
    }
    case Artist::Kind::AxSpan: {
        const auto &s = static_cast<const AxSpan &>(*m_artist);
        p->setPen(Qt::NoPen);
        p->setBrush(toQColor(s.facecolor, alpha));
        p->drawRect(spanRect(s));
        break;
    }
    }
}

QRectF ArtistPlottable::spanRect(const AxSpan &s) const
{
    // A span runs between axes fractions across its axis and data values along it.
    const QPointF a = s.horizontal ? toPixel(s.from, s.v0, Coords::Axes, Coords::Data)
                                   : toPixel(s.v0, s.from, Coords::Data, Coords::Axes);
    const QPointF b = s.horizontal ? toPixel(s.to, s.v1, Coords::Axes, Coords::Data)
                                   : toPixel(s.v1, s.to, Coords::Data, Coords::Axes);
    return QRectF(a, b).normalized();
}

void ArtistPlottable::drawLine(QCPPainter *p, const Line2D &l) const
{
    const std::optional<double> alpha = m_artist->get_alpha();
    const size_t n = l.xdata.size();
    const bool hasLine =
        l.linestyle != "None" && l.linestyle != "" && l.linestyle != " " && l.linestyle != "none";
    const bool hasMarkers = l.marker != "None" && l.marker != "" && l.marker != " ";
    if (hasLine) {
        QPen pen(toQColor(l.color, alpha), l.linewidth * m_ppp);
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::RoundJoin);
        const QVector<qreal> dash = dashPattern(l.linestyle);
        if (!dash.isEmpty()) {
            pen.setDashPattern(dash);
            pen.setCapStyle(Qt::FlatCap);
        }
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        // Consecutive points in one pixel column collapse to their first, lowest, highest and
        // last points as they are converted: the path is the same to the pixel and a
        // million-point line costs a few thousand segments (Agg simplifies paths alike).
        const bool simplify = l.drawstyle == "default" && dash.isEmpty() && n > 1024;
        // Linear data axes map by one multiply-add per coordinate.
        const bool affine = l.xcoords == Coords::Data && l.ycoords == Coords::Data &&
                            keyAxis()->scaleType() == QCPAxis::stLinear &&
                            valueAxis()->scaleType() == QCPAxis::stLinear && !m_tx && !m_ty;
        // Offsets from the range's lower ends keep far-from-zero data exact.
        const double xl = keyAxis()->range().lower, yl = valueAxis()->range().lower;
        const double kx0 = keyAxis()->coordToPixel(xl);
        const double kx1 = keyAxis()->range().size() > 0
                               ? (keyAxis()->coordToPixel(keyAxis()->range().upper) - kx0) /
                                     keyAxis()->range().size()
                               : 0;
        const double vy0 = valueAxis()->coordToPixel(yl);
        const double vy1 = valueAxis()->range().size() > 0
                               ? (valueAxis()->coordToPixel(valueAxis()->range().upper) - vy0) /
                                     valueAxis()->range().size()
                               : 0;
        auto toScreen = [&](double x, double y) {
            return affine ? QPointF(kx0 + kx1 * (x - xl), vy0 + vy1 * (y - yl))
                          : toPixel(x, y, l.xcoords, l.ycoords);
        };
        QPolygonF run;
        auto flush = [&] {
            if (run.size() > 1)
                p->drawPolyline(run);
            run.clear();
        };
        double col = qQNaN();
        QPointF lo, hi, last;
        int loAt = 0, hiAt = 0, count = 0;
        auto closeColumn = [&] {
            if (count > 1) {
                if (loAt < hiAt)
                    run << lo << hi;
                else
                    run << hi << lo;
                run << last;
            }
            count = 0;
        };
        for (size_t i = 0; i < n; ++i) {
            if (!std::isfinite(l.xdata[i]) || !std::isfinite(l.ydata[i])) {
                closeColumn();
                flush();
                col = qQNaN();
                continue;
            }
            const QPointF pt = toScreen(l.xdata[i], l.ydata[i]);
            if (simplify) {
                const double c = std::floor(pt.x());
                if (count > 0 && c == col) {
                    ++count;
                    if (pt.y() < lo.y())
                        lo = pt, loAt = count;
                    if (pt.y() > hi.y())
                        hi = pt, hiAt = count;
                    last = pt;
                    continue;
                }
                closeColumn();
                col = c;
                lo = hi = last = pt;
                loAt = hiAt = 0;
                count = 1;
                run << pt;
                continue;
            }
            if (!run.isEmpty() && l.drawstyle != "default") {
                const QPointF prev = run.back();
                if (l.drawstyle == "steps-mid") {
                    const double mx = (prev.x() + pt.x()) / 2;
                    run << QPointF(mx, prev.y()) << QPointF(mx, pt.y());
                } else if (l.drawstyle == "steps-post") {
                    run << QPointF(pt.x(), prev.y());
                } else {
                    run << QPointF(prev.x(), pt.y());
                }
            }
            run << pt;
        }
        closeColumn();
        flush();
    }
    if (hasMarkers) {
        std::vector<QPointF> pts;
        pts.reserve(n);
        for (size_t i = 0; i < n; ++i)
            pts.push_back(toPixel(l.xdata[i], l.ydata[i], l.xcoords, l.ycoords));
        const QColor face = toQColor(l.markerfacecolor.value_or(l.color), alpha);
        const QColor edge = toQColor(l.markeredgecolor.value_or(l.color), alpha);
        drawMarkers(p, pts, l.marker, l.markersize * m_ppp,
                    {l.fillstyle == "none" ? QColor(Qt::transparent) : face}, edge,
                    l.markeredgewidth * m_ppp);
    }
}

void ArtistPlottable::drawMarkers(QCPPainter *p, const std::vector<QPointF> &pts,
                                  const std::string &marker, double size,
                                  const std::vector<QColor> &faces, const QColor &edge,
                                  double edgeWidth) const
{
    const double r = size / 2;
    QPainterPath path;
    bool filled = true;
    const char m = marker.empty() ? 'o' : marker[0];
    switch (m) {
    case 'o':
        path.addEllipse(QPointF(0, 0), r, r);
        break;
    case '.':
        path.addEllipse(QPointF(0, 0), r / 2, r / 2);
        break;
    case ',':
        path.addRect(QRectF(-0.5, -0.5, 1, 1));
        break;
    case 's':
        path.addRect(QRectF(-r, -r, size, size));
        break;
    case 'D':
    case 'd': {
        const double w = m == 'd' ? r * 0.6 : r;
        path.moveTo(0, -r);
        path.lineTo(w, 0);
        path.lineTo(0, r);
        path.lineTo(-w, 0);
        path.closeSubpath();
        break;
    }
    case '^':
    case 'v':
    case '<':
    case '>': {
        QPolygonF tri({QPointF(0, -r), QPointF(r, r), QPointF(-r, r)});
        QTransform t;
        t.rotate(m == 'v' ? 180 : m == '<' ? -90 : m == '>' ? 90 : 0);
        path.addPolygon(t.map(tri));
        path.closeSubpath();
        break;
    }
    case 'p':
    case 'h':
    case 'H':
    case '8':
    case '*': {
        const int n = m == 'p' ? 5 : m == '8' ? 8 : m == '*' ? 5 : 6;
        QPolygonF poly;
        for (int i = 0; i < (m == '*' ? 2 * n : n); ++i) {
            const double rad = m == '*' && i % 2 ? r * 0.38 : r;
            const double ang =
                -M_PI / 2 + i * (m == '*' ? M_PI / n : 2 * M_PI / n) + (m == 'H' ? M_PI / 6 : 0);
            poly << QPointF(rad * std::cos(ang), rad * std::sin(ang));
        }
        path.addPolygon(poly);
        path.closeSubpath();
        break;
    }
    case '+':
    case 'x':
    case '|':
    case '_':
    case '1':
    case '2':
    case '3':
    case '4':
    default:
        filled = false;
        if (m == '+' || m == '|')
            path.moveTo(0, -r), path.lineTo(0, r);
        if (m == '+' || m == '_')
            path.moveTo(-r, 0), path.lineTo(r, 0);
        if (m == 'x') {
            path.moveTo(-r, -r), path.lineTo(r, r);
            path.moveTo(-r, r), path.lineTo(r, -r);
        }
        if (m >= '1' && m <= '4') {
            const double base = (m - '1') * 90.0;
            for (int k = 0; k < 3; ++k) {
                const double ang = (base + 90 + k * 120) * M_PI / 180;
                path.moveTo(0, 0);
                path.lineTo(r * std::cos(ang), r * std::sin(ang));
            }
        }
        if (m == 'P' || m == 'X') {
            filled = true;
            path.addRect(QRectF(-r / 3, -r, 2 * r / 3, size));
            path.addRect(QRectF(-r, -r / 3, size, 2 * r / 3));
            path.setFillRule(Qt::WindingFill);
            if (m == 'X')
                path = QTransform().rotate(45).map(path);
        }
        break;
    }
    QPen pen(filled ? edge : (faces.empty() ? edge : edge), std::max(edgeWidth, 0.0));
    if (edgeWidth <= 0 || edge.alpha() == 0)
        pen = QPen(Qt::NoPen);
    p->setPen(pen);
    for (size_t i = 0; i < pts.size(); ++i) {
        if (!std::isfinite(pts[i].x()) || !std::isfinite(pts[i].y()))
            continue;
        p->setBrush(filled ? QBrush(faces[i % faces.size()]) : QBrush(Qt::NoBrush));
        p->drawPath(path.translated(pts[i]));
    }
}

void ArtistPlottable::drawImage(QCPPainter *p, const AxesImage &im) const
{
    QImage img(im.cols, im.rows, QImage::Format_ARGB32);
    std::vector<QRgb> colours;
    if (im.rgba.empty())
        colours = mappedColours(im.values, *im.norm, im.cmap, m_artist->get_alpha());
    for (int r = 0; r < im.rows; ++r) {
        // Row 0 is at the top for origin "upper" and at the bottom for "lower".
        const int y = im.origin == "upper" ? r : im.rows - 1 - r;
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int c = 0; c < im.cols; ++c)
            line[c] = colours.empty() ? toQColor(im.cellColor(r, c)).rgba()
                                      : colours[size_t(r) * size_t(im.cols) + size_t(c)];
    }
    const double left = im.extent[0], right = im.extent[1];
    const double lowY = im.origin == "upper" ? im.extent[2] : im.extent[2];
    const double highY = im.origin == "upper" ? im.extent[3] : im.extent[3];
    // The image's top row sits at the extent end drawn higher on screen.
    const QPointF a = toPixel(left, highY), b = toPixel(right, lowY);
    QRectF target(a, b);
    const bool flipX = target.width() < 0, flipY = target.height() < 0;
    if (flipX || flipY)
        img = img.mirrored(flipX, flipY);
    const bool smooth = im.interpolation == "bilinear" || im.interpolation == "bicubic";
    p->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    p->drawImage(target.normalized(), img);
}

void ArtistPlottable::drawMesh(QCPPainter *p, const QuadMesh &m) const
{
    const size_t rows = m.yedges.size() - 1, cols = m.xedges.size() - 1;
    const std::vector<QRgb> colours =
        mappedColours(m.values, *m.norm, m.cmap, m_artist->get_alpha());
    if (uniform(m.xedges) && uniform(m.yedges) && keyAxis()->scaleType() == QCPAxis::stLinear &&
        valueAxis()->scaleType() == QCPAxis::stLinear && !m_tx && !m_ty) {
        // Evenly spaced cells: one image stretched over the mesh, cell edges on pixel edges.
        QImage img(int(cols), int(rows), QImage::Format_ARGB32);
        for (size_t r = 0; r < rows; ++r) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(int(rows - 1 - r)));
            std::copy(colours.begin() + qsizetype(r * cols),
                      colours.begin() + qsizetype((r + 1) * cols), line);
        }
        QRectF target(toPixel(m.xedges.front(), m.yedges.back()),
                      toPixel(m.xedges.back(), m.yedges.front()));
        const bool flipX = target.width() < 0, flipY = target.height() < 0;
        if (flipX || flipY)
            img = img.mirrored(flipX, flipY);
        p->setRenderHint(QPainter::SmoothPixmapTransform, false);
        p->drawImage(target.normalized(), img);
        return;
    }
    p->setPen(Qt::NoPen);
    const bool aa = p->testRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::Antialiasing, false);
    std::vector<double> xs(m.xedges.size()), ys(m.yedges.size());
    for (size_t i = 0; i < xs.size(); ++i)
        xs[i] = keyAxis()->coordToPixel(axisCoord(m_axes->xaxis, m.xedges[i]));
    for (size_t j = 0; j < ys.size(); ++j)
        ys[j] = valueAxis()->coordToPixel(axisCoord(m_axes->yaxis, m.yedges[j]));
    for (size_t r = 0; r < rows; ++r)
        for (size_t c = 0; c < cols; ++c) {
            p->setBrush(QColor::fromRgba(colours[r * cols + c]));
            p->drawRect(QRectF(QPointF(xs[c], ys[r + 1]), QPointF(xs[c + 1], ys[r])).normalized());
        }
    p->setRenderHint(QPainter::Antialiasing, aa);
}

void ArtistPlottable::drawFilledContour(QCPPainter *p, const FilledContour &f) const
{
    const size_t cols = f.x.size(), rows = f.y.size();
    if (cols < 2 || rows < 2)
        return;
    // Each screen pixel takes the band of the field interpolated bilinearly at its centre,
    // so the bands' edges are the level curves of the interpolated field.
    const QRectF grid = QRectF(toPixel(f.x.front(), f.y.back()), toPixel(f.x.back(), f.y.front()))
                            .normalized()
                            .intersected(QRectF(keyAxis()->axisRect()->rect()));
    const QRect box = grid.toAlignedRect();
    if (box.isEmpty())
        return;
    std::vector<QRgb> band(f.colors.size());
    for (size_t i = 0; i < band.size(); ++i)
        band[i] = toQColor(f.colors[i], m_artist->get_alpha()).rgba();
    const bool xUp = f.x.back() > f.x.front(), yUp = f.y.back() > f.y.front();
    auto locate = [](const std::vector<double> &e, bool up, double v, size_t &i, double &t) {
        const size_t n = e.size();
        // Pixel centres in the grid's partly covered border pixels take its edge value.
        v = std::clamp(v, std::min(e.front(), e.back()), std::max(e.front(), e.back()));
        size_t k = up ? size_t(std::upper_bound(e.begin(), e.end(), v) - e.begin())
                      : size_t(std::upper_bound(e.rbegin(), e.rend(), v) - e.rbegin());
        if (!up)
            k = n - k;
        k = std::clamp<size_t>(k, 1, n - 1);
        i = up ? k - 1 : k - 1;
        t = (v - e[i]) / (e[i + 1] - e[i]);
        return t >= -1e-9 && t <= 1 + 1e-9;
    };
    std::vector<size_t> ci(size_t(box.width()));
    std::vector<double> ct(size_t(box.width()));
    std::vector<char> cok(size_t(box.width()));
    for (int px = 0; px < box.width(); ++px)
        cok[size_t(px)] = locate(
            f.x, xUp, dataCoord(m_axes->xaxis, keyAxis()->pixelToCoord(box.left() + px + 0.5)),
            ci[size_t(px)], ct[size_t(px)]);
    QImage img(box.size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int py = 0; py < box.height(); ++py) {
        size_t r;
        double u;
        if (!locate(f.y, yUp,
                    dataCoord(m_axes->yaxis, valueAxis()->pixelToCoord(box.top() + py + 0.5)), r,
                    u))
            continue;
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(py));
        for (int px = 0; px < box.width(); ++px) {
            if (!cok[size_t(px)])
                continue;
            const size_t c = ci[size_t(px)];
            const double t = ct[size_t(px)];
            const double z00 = f.z[r * cols + c], z01 = f.z[r * cols + c + 1];
            const double z10 = f.z[(r + 1) * cols + c], z11 = f.z[(r + 1) * cols + c + 1];
            const double v = (z00 * (1 - t) + z01 * t) * (1 - u) + (z10 * (1 - t) + z11 * t) * u;
            if (!(v >= f.levels.front() && v <= f.levels.back()))
                continue;
            size_t b =
                size_t(std::upper_bound(f.levels.begin(), f.levels.end(), v) - f.levels.begin());
            b = std::clamp<size_t>(b, 1, f.levels.size() - 1) - 1;
            line[px] = band[b];
        }
    }
    p->drawImage(box.topLeft(), img);
}

void ArtistPlottable::drawText(QCPPainter *p, const Text &t) const
{
    QFont font(QString::fromStdString(t.family == "sans-serif" ? "DejaVu Sans" : t.family));
    font.setPixelSize(std::max(1, int(std::lround(t.fontsize * m_ppp))));
    font.setBold(t.fontweight == "bold");
    font.setItalic(t.fontstyle == "italic");
    p->setFont(font);
    const QString s = displayText(t.text);
    const QPointF at =
        toPixel(t.x, t.y, t.coords, t.coords) + QPointF(t.offsetX * m_ppp, -t.offsetY * m_ppp);
    if (t.xy && t.arrow)
        drawArrow(p, t, textRect());
    const QFontMetricsF fm(font);
    const QRectF box = fm.boundingRect(s);
    double dx = t.ha == "center" ? -box.width() / 2 : t.ha == "right" ? -box.width() : 0;
    double dy = t.va == "center"   ? fm.ascent() / 2 - fm.descent() / 2
                : t.va == "top"    ? fm.ascent()
                : t.va == "bottom" ? -fm.descent()
                                   : 0;
    p->save();
    p->translate(at);
    p->rotate(-t.rotation);
    p->setPen(toQColor(t.color, m_artist->get_alpha()));
    p->drawText(QPointF(dx, dy), s);
    p->restore();
}

QRectF ArtistPlottable::textRect() const
{
    if (m_artist->kind() != Artist::Kind::Text)
        return {};
    const auto &t = static_cast<const Text &>(*m_artist);
    QFont font(QString::fromStdString(t.family == "sans-serif" ? "DejaVu Sans" : t.family));
    font.setPixelSize(std::max(1, int(std::lround(t.fontsize * m_ppp))));
    font.setBold(t.fontweight == "bold");
    const QFontMetricsF fm(font);
    const QString s = displayText(t.text);
    const QRectF box = fm.boundingRect(s);
    const QPointF at =
        toPixel(t.x, t.y, t.coords, t.coords) + QPointF(t.offsetX * m_ppp, -t.offsetY * m_ppp);
    const double dx = t.ha == "center" ? -box.width() / 2 : t.ha == "right" ? -box.width() : 0;
    const double dy = t.va == "center"   ? fm.ascent() / 2 - fm.descent() / 2
                      : t.va == "top"    ? fm.ascent()
                      : t.va == "bottom" ? -fm.descent()
                                         : 0;
    return box.translated(at + QPointF(dx, dy));
}

void ArtistPlottable::drawHatch(QCPPainter *p, const QPainterPath &outline,
                                const std::string &hatch, const QColor &colour) const
{
    // matplotlib's hatches: each repeat of a code adds 6 lines (or rows of marks) per inch,
    // in a pattern fixed to the canvas, 1 point wide.
    auto count = [&](const char *codes) {
        int n = 0;
        for (char c : hatch)
            n += std::strchr(codes, c) != nullptr;
        return n;
    };
    const double inch = 72 * m_ppp;
    const QRectF box = outline.boundingRect();
    p->save();
    p->setClipPath(outline, Qt::IntersectClip);
    p->setPen(QPen(colour, 1.0 * m_ppp));
    p->setBrush(Qt::NoBrush);
    auto lines = [&](int n, double dx, double dy) {
        if (n <= 0)
            return;
        const double step = inch / (6.0 * n);
        // Lines through every k*step along the edge they leave from, long enough to cross.
        const double span = box.width() + box.height();
        for (double k = std::floor((box.left() - span) / step); k * step <= box.right() + span;
             ++k) {
            const QPointF o(k * step, dy > 0 ? box.top() : box.bottom());
            if (dx == 0)
                p->drawLine(QLineF(k * step, box.top(), k * step, box.bottom()));
            else
                p->drawLine(QLineF(o, o + QPointF(dx * span, dy * span)));
        }
    };
    const int slash = count("/x"), back = count("\\x"), vert = count("|+"), horiz = count("-+");
    lines(slash, 1, -1);
    lines(back, 1, 1);
    lines(vert, 0, 1);
    if (horiz > 0) {
        const double step = inch / (6.0 * horiz);
        for (double y = std::floor(box.top() / step) * step; y <= box.bottom(); y += step)
            p->drawLine(QLineF(box.left(), y, box.right(), y));
    }
    // Marks on a grid: small circles "o", large "O", dots ".", stars "*".
    for (const auto &[code, size, filled] :
         {std::tuple{'o', 0.2, false}, std::tuple{'O', 0.35, false}, std::tuple{'.', 0.1, true},
          std::tuple{'*', 1.0 / 3, true}}) {
        const int n = int(std::count(hatch.begin(), hatch.end(), code));
        if (n == 0)
            continue;
        const double step = inch / (6.0 * n), r = size * step / 2 * 2;
        p->setBrush(filled ? QBrush(colour) : QBrush(Qt::NoBrush));
        for (double y = std::floor(box.top() / step) * step; y <= box.bottom() + step; y += step)
            for (double x = std::floor(box.left() / step) * step; x <= box.right() + step;
                 x += step) {
                if (code == '*') {
                    QPolygonF star;
                    for (int i = 0; i < 10; ++i) {
                        const double rad = i % 2 ? r * 0.38 : r;
                        const double a = -M_PI / 2 + i * M_PI / 5;
                        star << QPointF(x + rad * std::cos(a), y + rad * std::sin(a));
                    }
                    p->drawPolygon(star);
                } else {
                    p->drawEllipse(QPointF(x, y), r, r);
                }
            }
    }
    p->restore();
}

void ArtistPlottable::drawArrow(QCPPainter *p, const Text &t, const QRectF &textBox) const
{
    // From the text box's centre, clipped at its edge, to the point; both ends shrunk by
    // shrinkA/shrinkB points. Heads scale with the text size (the arrow's mutation scale).
    const QPointF tip = toPixel(t.xy->first, t.xy->second);
    QPointF start = textBox.center();
    const QLineF full(start, tip);
    if (!textBox.contains(tip) && full.length() > 0) {
        const QLineF edges[] = {{textBox.topLeft(), textBox.topRight()},
                                {textBox.topRight(), textBox.bottomRight()},
                                {textBox.bottomRight(), textBox.bottomLeft()},
                                {textBox.bottomLeft(), textBox.topLeft()}};
        for (const QLineF &e : edges) {
            QPointF hit;
            if (full.intersects(e, &hit) == QLineF::BoundedIntersection)
                start = hit;
        }
    }
    QLineF line(start, tip);
    const double len = line.length();
    if (len <= 0)
        return;
    const QPointF unit = (tip - start) / len, normal(-unit.y(), unit.x());
    const double a = std::min(t.shrinkA * m_ppp, len / 2), b = std::min(t.shrinkB * m_ppp, len / 2);
    const QPointF pa = start + unit * a, pb = tip - unit * b;
    const double scale = t.fontsize * m_ppp; // mutation scale in pixels
    const QColor c = toQColor(t.arrowColor, m_artist->get_alpha());
    QPen pen(c, t.arrowLinewidth * m_ppp);
    pen.setJoinStyle(Qt::MiterJoin);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    const std::string &st = t.arrowstyle;
    if (st == "fancy" || st == "simple" || st == "wedge") {
        // Filled shapes along the line: tail, then head at the point.
        const double headL = (st == "fancy" ? 0.4 : 0.5) * scale;
        const double headW = (st == "fancy" ? 0.4 : 0.5) * scale;
        const double tailW = (st == "fancy" ? 0.4 : st == "simple" ? 0.2 : 0.3) * scale;
        QPolygonF shape;
        if (st == "wedge") {
            shape << pa + normal * tailW / 2 << pb << pa - normal * tailW / 2;
        } else {
            const QPointF neck = pb - unit * headL;
            shape << pa + normal * (st == "fancy" ? 0.0 : tailW / 2) << neck + normal * tailW / 2
                  << neck + normal * headW << pb << neck - normal * headW
                  << neck - normal * tailW / 2 << pa - normal * (st == "fancy" ? 0.0 : tailW / 2);
        }
        p->setBrush(c);
        p->drawPolygon(shape);
        return;
    }
    p->drawLine(QLineF(pa, pb));
    const double headL = 0.4 * scale, headW = 0.2 * scale;
    auto head = [&](QPointF at, QPointF dir, bool filled) {
        const QPointF back = at - dir * headL;
        if (filled) {
            p->setBrush(c);
            p->drawPolygon(QPolygonF({back + normal * headW, at, back - normal * headW}));
            p->setBrush(Qt::NoBrush);
        } else {
            p->drawPolyline(QPolygonF({back + normal * headW, at, back - normal * headW}));
        }
    };
    auto bar = [&](QPointF at, QPointF dir, double width, double length) {
        const QPointF w = normal * width * scale / 2;
        if (length > 0)
            p->drawPolyline(QPolygonF(
                {at + w + dir * length * scale, at + w, at - w, at - w + dir * length * scale}));
        else
            p->drawLine(QLineF(at + w, at - w));
    };
    const size_t dash = st.find('-');
    const std::string left = st.substr(0, dash), right = st.substr(dash + 1);
    if (left == "<")
        head(pa, -unit, false);
    else if (left == "<|")
        head(pa, -unit, true);
    else if (left == "]")
        bar(pa, unit, 1, 0.2);
    else if (left == "|")
        bar(pa, unit, 1, 0);
    if (right == ">")
        head(pb, unit, false);
    else if (right == "|>")
        head(pb, unit, true);
    else if (right == "[")
        bar(pb, -unit, 1, 0.2);
    else if (right == "|")
        bar(pb, -unit, 1, 0);
}

void ArtistPlottable::drawLegendIcon(QCPPainter *p, const QRectF &rect) const
{
    const std::optional<double> alpha = m_artist->get_alpha();
    switch (m_artist->kind()) {
    case Artist::Kind::Line: {
        const auto &l = static_cast<const Line2D &>(*m_artist);
        if (l.linestyle != "None") {
            QPen pen(toQColor(l.color, alpha), l.linewidth * m_ppp);
            const QVector<qreal> dash = dashPattern(l.linestyle);
            if (!dash.isEmpty())
                pen.setDashPattern(dash);
            p->setPen(pen);
            p->drawLine(QLineF(rect.left(), rect.center().y(), rect.right(), rect.center().y()));
        }
        if (l.marker != "None")
            drawMarkers(p, {rect.center()}, l.marker, l.markersize * m_ppp,
                        {toQColor(l.markerfacecolor.value_or(l.color), alpha)},
                        toQColor(l.markeredgecolor.value_or(l.color), alpha),
                        l.markeredgewidth * m_ppp);
        break;
    }
    case Artist::Kind::Scatter: {
        const auto &s = static_cast<const Scatter &>(*m_artist);
        drawMarkers(p, {rect.center()}, s.marker, std::sqrt(s.sizes[0]) * m_ppp,
                    {toQColor(s.faceColor(0))}, Qt::transparent, 0);
        break;
    }
    default: {
        Rgba c{0, 0, 0, 1};
        if (m_artist->kind() == Artist::Kind::Rectangle)
            c = static_cast<const Rectangle &>(*m_artist).facecolor;
        else if (m_artist->kind() == Artist::Kind::Polygon)
            c = static_cast<const Polygon &>(*m_artist).facecolor;
        else if (m_artist->kind() == Artist::Kind::AxSpan)
            c = static_cast<const AxSpan &>(*m_artist).facecolor;
        else if (m_artist->kind() == Artist::Kind::AxLine)
            c = static_cast<const AxLine &>(*m_artist).color;
        p->setPen(Qt::NoPen);
        p->setBrush(toQColor(c, alpha));
        p->drawRect(rect);
    }
    }
}

double ArtistPlottable::selectTest(const QPointF &pos, bool onlySelectable, QVariant *) const
{
    if ((onlySelectable && mSelectable == QCP::stNone) || !keyAxis() || !valueAxis())
        return -1;
    auto segDist = [](QPointF p, QPointF a, QPointF b) {
        const QPointF ab = b - a;
        const double len2 = QPointF::dotProduct(ab, ab);
        const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0;
        const QPointF d = p - (a + t * ab);
        return std::hypot(d.x(), d.y());
    };
    double best = -1;
    auto take = [&](double d) {
        if (best < 0 || d < best)
            best = d;
    };
    switch (m_artist->kind()) {
    case Artist::Kind::Line: {
        const auto &l = static_cast<const Line2D &>(*m_artist);
        for (size_t i = 0; i + 1 < l.xdata.size(); ++i)
            take(segDist(pos, toPixel(l.xdata[i], l.ydata[i], l.xcoords, l.ycoords),
                         toPixel(l.xdata[i + 1], l.ydata[i + 1], l.xcoords, l.ycoords)));
        if (l.xdata.size() == 1)
            take(segDist(pos, toPixel(l.xdata[0], l.ydata[0]), toPixel(l.xdata[0], l.ydata[0])));
        break;
    }
    case Artist::Kind::Scatter: {
        const auto &s = static_cast<const Scatter &>(*m_artist);
        for (size_t i = 0; i < s.x.size(); ++i) {
            const QPointF c = toPixel(s.x[i], s.y[i]);
            take(std::max(0.0, std::hypot(pos.x() - c.x(), pos.y() - c.y()) -
                                   std::sqrt(s.sizes[i % s.sizes.size()]) * m_ppp / 2));
        }
        break;
    }
    case Artist::Kind::Rectangle: {
        const auto &r = static_cast<const Rectangle &>(*m_artist);
        const QRectF rect =
            QRectF(toPixel(r.x, r.y + r.height), toPixel(r.x + r.width, r.y)).normalized();
        take(rect.contains(pos) ? 0.0 : -1.0);
        break;
    }
    case Artist::Kind::AxLine: {
        const auto &l = static_cast<const AxLine &>(*m_artist);
        const QPointF a = toPixel(l.value, l.value);
        take(l.horizontal ? std::fabs(pos.y() - a.y()) : std::fabs(pos.x() - a.x()));
        break;
    }
    case Artist::Kind::Polygon: {
        // Inside a filled polygon is a hit; otherwise the distance to its outline.
        const auto &g = static_cast<const Polygon &>(*m_artist);
        QPolygonF poly;
        for (size_t i = 0; i < g.x.size(); ++i)
            poly << toPixel(g.x[i], g.y[i]);
        if (g.fill && poly.containsPoint(pos, Qt::OddEvenFill))
            take(0);
        for (qsizetype i = 0; i + 1 < poly.size() + (g.fill ? 1 : 0); ++i)
            take(segDist(pos, poly[i], poly[(i + 1) % poly.size()]));
        break;
    }
    case Artist::Kind::LineCollection: {
        const auto &c = static_cast<const LineCollection &>(*m_artist);
        for (const auto &sg : c.segments)
            take(segDist(pos, toPixel(sg.x0, sg.y0), toPixel(sg.x1, sg.y1)));
        break;
    }
    case Artist::Kind::Image: {
        const auto &im = static_cast<const AxesImage &>(*m_artist);
        const QRectF box =
            QRectF(toPixel(im.extent[0], im.extent[3]), toPixel(im.extent[1], im.extent[2]))
                .normalized();
        take(box.contains(pos) ? 0.0 : -1.0);
        break;
    }
    case Artist::Kind::Mesh: {
        const auto &m = static_cast<const QuadMesh &>(*m_artist);
        if (m.xedges.size() < 2 || m.yedges.size() < 2)
            break;
        const auto [x0, x1] = std::minmax_element(m.xedges.begin(), m.xedges.end());
        const auto [y0, y1] = std::minmax_element(m.yedges.begin(), m.yedges.end());
        const QRectF box = QRectF(toPixel(*x0, *y1), toPixel(*x1, *y0)).normalized();
        take(box.contains(pos) ? 0.0 : -1.0);
        break;
    }
    case Artist::Kind::AxSpan:
        take(spanRect(static_cast<const AxSpan &>(*m_artist)).contains(pos) ? 0.0 : -1.0);
        break;
    default:
        break;
    }
    return best;
}

QCPRange ArtistPlottable::getKeyRange(bool &found, QCP::SignDomain) const
{
    const auto &d = m_axes->dataLim();
    const double a = axisCoord(m_axes->xaxis, d.x0), b = axisCoord(m_axes->xaxis, d.x1);
    found = std::isfinite(a) && std::isfinite(b);
    return found ? QCPRange(a, b) : QCPRange();
}

QCPRange ArtistPlottable::getValueRange(bool &found, QCP::SignDomain, const QCPRange &) const
{
    const auto &d = m_axes->dataLim();
    const double a = axisCoord(m_axes->yaxis, d.y0), b = axisCoord(m_axes->yaxis, d.y1);
    found = std::isfinite(a) && std::isfinite(b);
    return found ? QCPRange(a, b) : QCPRange();
}

// ---- FigureView ----

struct FigureView::Private {
    FigureLayout *layout = nullptr;
    std::map<const Axes *, QCPAxisRect *> rects;
    std::map<const Axes *, QCPLegend *> legends;
    std::vector<ArtistPlottable *> plottables; // in drawing order
    // 3-D axes drawn as flat artists, and the model artist each flat one shows (null for the
    // box's own panes, lines and labels).
    std::vector<Projected3D> projected;
    std::map<const Artist *, const Artist *> flatSource;
    // The drag in progress.
    Pick drag;
    QPointF dragStart;
    double startX = 0, startY = 0;
    std::optional<std::pair<double, double>> startLegend;
    bool panning = false;
    // A left drag on an editable 3-D axes turns its view.
    Axes3D *rotating = nullptr;
    double startElev = 0, startAzim = 0;
};

FigureView::FigureView(QWidget *parent) : QCustomPlot(parent), d(std::make_unique<Private>())
{
    setNoAntialiasingOnDrag(false);
    // Legends list only the handles the model names; a legend must not collect every plottable.
    setAutoAddPlottableToLegend(false);
}

FigureView::~FigureView() = default;

void FigureView::setFigure(std::shared_ptr<const Figure> figure)
{
    m_editable.reset();
    m_figure = std::move(figure);
    setInteractions({});
    rebuild();
}

void FigureView::setEditableFigure(std::shared_ptr<Figure> figure)
{
    m_editable = figure;
    m_figure = std::move(figure);
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    rebuild();
}

FigureView::Pick FigureView::pick(const QPointF &pos, double radiusPoints) const
{
    Pick best;
    if (!m_figure)
        return best;
    const double radius = radiusPoints * pixelsPerPoint();
    // Axes drawn later are on top: search them last to first.
    const auto &axes = m_figure->get_axes();
    for (auto it = axes.rbegin(); it != axes.rend(); ++it) {
        const Axes *ax = it->get();
        const auto lg = d->legends.find(ax);
        if (lg != d->legends.end() && lg->second->outerRect().contains(pos.toPoint()))
            return {ax, nullptr, true};
        double bestDist = HUGE_VAL;
        const Artist *hit = nullptr;
        for (auto pit = d->plottables.rbegin(); pit != d->plottables.rend(); ++pit) {
            const ArtistPlottable *pl = *pit;
            if (pl->axes() != ax || !pl->artist()->get_visible())
                continue;
            // A flat artist of a 3-D axes stands for its model artist.
            const Artist *model = pl->artist();
            if (const auto src = d->flatSource.find(model); src != d->flatSource.end()) {
                if (!src->second)
                    continue;
                model = src->second;
            }
            if (pl->artist()->kind() == Artist::Kind::Text) {
                if (pl->textRect().adjusted(-radius, -radius, radius, radius).contains(pos))
                    return {ax, model, false};
                continue;
            }
            const double dist = pl->selectTest(pos, false);
            if (dist >= 0 && dist <= radius && dist < bestDist) {
                bestDist = dist;
                hit = model;
            }
        }
        if (hit)
            return {ax, hit, false};
        const QCPAxisRect *rect = axisRectFor(ax);
        if (rect && rect->rect().contains(pos.toPoint()) && !best.axes)
            best.axes = ax;
    }
    return best;
}

void FigureView::mousePressEvent(QMouseEvent *event)
{
    try {
        const Pick p = pick(event->position());
        if (p.axes || p.artist)
            emit picked(p.axes, p.artist, p.legend);
        d->drag = {};
        d->rotating = nullptr;
        if (m_editable && event->button() == Qt::LeftButton && p.axes &&
            dynamic_cast<const Axes3D *>(p.axes)) {
            for (const auto &a : m_editable->get_axes())
                if (a.get() == p.axes)
                    d->rotating = dynamic_cast<Axes3D *>(a.get());
            d->startElev = d->rotating->elev;
            d->startAzim = d->rotating->azim;
            d->dragStart = event->position();
            event->accept();
            return;
        }
        if (m_editable && event->button() == Qt::LeftButton && p.axes) {
            const bool draggableText = p.artist && p.artist->kind() == Artist::Kind::Text &&
                                       static_cast<const Text *>(p.artist)->draggable;
            const bool line = p.artist && p.artist->kind() == Artist::Kind::AxLine;
            const bool span = p.artist && p.artist->kind() == Artist::Kind::AxSpan;
            const Legend *lg = p.axes->get_legend();
            if (draggableText || line || span || (p.legend && lg && lg->draggable)) {
                d->drag = p;
                d->dragStart = event->position();
                if (draggableText) {
                    const auto *t = static_cast<const Text *>(p.artist);
                    d->startX = t->x;
                    d->startY = t->y;
                } else if (line) {
                    d->startX = static_cast<const AxLine *>(p.artist)->value;
                } else if (span) {
                    d->startX = static_cast<const AxSpan *>(p.artist)->v0;
                    d->startY = static_cast<const AxSpan *>(p.artist)->v1;
                } else {
                    // The legend's lower-left corner in axes fractions.
                    const QRect lr = d->legends.at(p.axes)->outerRect();
                    const QRect ar = axisRectFor(p.axes)->rect();
                    d->startLegend =
                        std::pair{double(lr.left() - ar.left()) / ar.width(),
                                  double(ar.bottom() + 1 - (lr.bottom() + 1)) / ar.height()};
                }
                event->accept();
                return;
            }
        }
        QCustomPlot::mousePressEvent(event);
    } catch (const std::exception &e) {
        qWarning("orvane.lib.plot: press failed: %s", e.what());
    }
}

void FigureView::mouseMoveEvent(QMouseEvent *event)
{
    try {
        if (d->rotating && m_editable) {
            // mplot3d turns by 180 degrees per width of the box, along the rolled axes.
            const QCPAxisRect *rect = axisRectFor(d->rotating);
            if (!rect || rect->width() <= 0 || rect->height() <= 0)
                return;
            const QPointF delta = event->position() - d->dragStart;
            const double dx = delta.x() / rect->width(), dy = -delta.y() / rect->height();
            const double roll = d->rotating->roll * 3.141592653589793 / 180;
            d->rotating->elev =
                d->startElev - dy * 180 * std::cos(roll) + dx * 180 * std::sin(roll);
            d->rotating->azim =
                d->startAzim - dy * 180 * std::sin(roll) - dx * 180 * std::cos(roll);
            rebuild();
            replot(rpQueuedReplot);
            return;
        }
        if (!d->drag.axes || !m_editable) {
            QCustomPlot::mouseMoveEvent(event);
            if (event->buttons() & Qt::LeftButton)
                syncLimits();
            return;
        }
        // The model's axes are the editable figure's own; the pick held a const view of them.
        Axes *ax = nullptr;
        Artist *artist = nullptr;
        for (const auto &a : m_editable->get_axes())
            if (a.get() == d->drag.axes)
                ax = a.get();
        if (ax)
            for (const auto &a : ax->artists())
                if (a.get() == d->drag.artist)
                    artist = a.get();
        QCPAxisRect *rect = axisRectFor(d->drag.axes);
        if (!ax || !rect || (!d->drag.legend && !artist))
            return;
        const QPointF delta = event->position() - d->dragStart;
        // A data value moved by some pixels along its axis, through the axis's scale.
        auto moved = [](const Axis &model, QCPAxis *qa, double from, double pixels) {
            return dataCoord(model,
                             qa->pixelToCoord(qa->coordToPixel(axisCoord(model, from)) + pixels));
        };
        QCPAxis *xa = rect->axis(QCPAxis::atBottom), *ya = rect->axis(QCPAxis::atLeft);
        if (d->drag.legend) {
            Legend *lg = ax->get_legend();
            lg->dragOffset = std::pair{d->startLegend->first + delta.x() / rect->width(),
                                       d->startLegend->second - delta.y() / rect->height()};
            rebuild();
        } else if (d->drag.artist->kind() == Artist::Kind::Text) {
            auto *t = static_cast<Text *>(artist);
            if (t->coords == Coords::Data) {
                t->x = moved(ax->xaxis, xa, d->startX, delta.x());
                t->y = moved(ax->yaxis, ya, d->startY, delta.y());
            } else {
                const QRect box = t->coords == Coords::Axes ? rect->rect() : viewport();
                t->x = d->startX + delta.x() / box.width();
                t->y = d->startY - delta.y() / box.height();
            }
            replot(rpQueuedReplot);
        } else if (artist->kind() == Artist::Kind::AxSpan) {
            // A span moves whole: both edges by the pointer's travel along its axis.
            auto *sp = static_cast<AxSpan *>(artist);
            QCPAxis *along = sp->horizontal ? ya : xa;
            const double travel = sp->horizontal ? delta.y() : delta.x();
            sp->v0 = along->pixelToCoord(along->coordToPixel(d->startX) + travel);
            sp->v1 = along->pixelToCoord(along->coordToPixel(d->startY) + travel);
            replot(rpQueuedReplot);
        } else {
            auto *l = static_cast<AxLine *>(artist);
            l->value = l->horizontal ? moved(ax->yaxis, ya, d->startX, delta.y())
                                     : moved(ax->xaxis, xa, d->startX, delta.x());
            replot(rpQueuedReplot);
        }
    } catch (const std::exception &e) {
        qWarning("orvane.lib.plot: drag failed: %s", e.what());
    }
}

void FigureView::mouseReleaseEvent(QMouseEvent *event)
{
    try {
        if (d->rotating) {
            const Axes *turned = d->rotating;
            d->rotating = nullptr;
            replot();
            emit limitsChanged(turned);
            return;
        }
        if (d->drag.axes) {
            const Pick done = d->drag;
            d->drag = {};
            replot();
            emit dragFinished(done.axes, done.artist, done.legend);
            return;
        }
        QCustomPlot::mouseReleaseEvent(event);
        syncLimits();
    } catch (const std::exception &e) {
        qWarning("orvane.lib.plot: release failed: %s", e.what());
    }
}

void FigureView::syncLimits()
{
    if (!m_editable)
        return;
    for (const auto &a : m_editable->get_axes()) {
        QCPAxisRect *rect = axisRectFor(a.get());
        if (!rect)
            continue;
        const QCPRange xt = rect->axis(QCPAxis::atBottom)->range();
        const QCPRange yt = rect->axis(QCPAxis::atLeft)->range();
        const QCPRange xr(dataCoord(a->xaxis, xt.lower), dataCoord(a->xaxis, xt.upper));
        const QCPRange yr(dataCoord(a->yaxis, yt.lower), dataCoord(a->yaxis, yt.upper));
        const auto [x0, x1] = a->get_xlim();
        const auto [y0, y1] = a->get_ylim();
        const bool xinv = x1 < x0, yinv = y1 < y0;
        const std::pair<double, double> nx =
            xinv ? std::pair{xr.upper, xr.lower} : std::pair{xr.lower, xr.upper};
        const std::pair<double, double> ny =
            yinv ? std::pair{yr.upper, yr.lower} : std::pair{yr.lower, yr.upper};
        if (nx != std::pair{x0, x1} || ny != std::pair{y0, y1}) {
            if (!a->sharedX())
                a->set_xlim(nx.first, nx.second);
            if (!a->sharedY())
                a->set_ylim(ny.first, ny.second);
            emit limitsChanged(a.get());
        }
    }
}

QCPAxisRect *FigureView::axisRectFor(const Axes *axes) const
{
    const auto it = d->rects.find(axes);
    return it == d->rects.end() ? nullptr : it->second;
}

double FigureView::pixelsPerPoint() const
{
    return m_dpi ? *m_dpi / 72.0 : m_figure ? m_figure->get_dpi() / 72.0 : 100.0 / 72.0;
}

void FigureView::rebuild()
{
    clearPlottables();
    clearItems();
    plotLayout()->clear();
    d->rects.clear();
    d->legends.clear();
    d->plottables.clear();
    d->projected.clear();
    d->flatSource.clear();
    d->layout = nullptr;
    if (!m_figure) {
        replot();
        return;
    }
    const Figure &fig = *m_figure;
    const double ppp = pixelsPerPoint();
    setBackground(m_transparent ? QBrush(Qt::transparent) : QBrush(toQColor(fig.get_facecolor())));
    d->layout = new FigureLayout;
    plotLayout()->addElement(0, 0, d->layout);
    plotLayout()->setMargins(QMargins(0, 0, 0, 0));
    plotLayout()->setRowSpacing(0);
    QFont tickFont("DejaVu Sans");
    QFont labelFont("DejaVu Sans");
    for (const auto &axPtr : fig.get_axes()) {
        const Axes &ax = *axPtr;
        auto *rect = new QCPAxisRect(this, true);
        rect->setAutoMargins(QCP::msNone);
        rect->setMargins(QMargins(0, 0, 0, 0));
        rect->setMinimumSize(1, 1);
        rect->setRangeDrag(Qt::Horizontal | Qt::Vertical);
        rect->setRangeZoom(Qt::Horizontal | Qt::Vertical);
        rect->setBackground(m_transparent ? QBrush(Qt::NoBrush)
                                          : QBrush(toQColor(ax.get_facecolor())));
        d->layout->addAxes(rect, &ax);
        d->rects[&ax] = rect;
        QCPAxis *xa = rect->axis(QCPAxis::atBottom);
        QCPAxis *ya = rect->axis(QCPAxis::atLeft);
        QCPAxis *xt = rect->axis(QCPAxis::atTop);
        QCPAxis *yr = rect->axis(QCPAxis::atRight);
        // A twin draws its own axis on the far side.
        if (ax.isTwin() && ax.sharedX()) {
            std::swap(ya, yr);
        } else if (ax.isTwin() && ax.sharedY()) {
            std::swap(xa, xt);
        }
        // Ticks and label moved to the far side (colour bars, set_ticks_position).
        if (ax.yaxis.ticksPosition == "right" && !ax.isTwin())
            std::swap(ya, yr);
        if (ax.xaxis.ticksPosition == "top" && !ax.isTwin())
            std::swap(xa, xt);
        const std::pair<const Axis *, QCPAxis *> pairs[] = {{&ax.xaxis, xa}, {&ax.yaxis, ya}};
        for (const auto &[model, qa] : pairs) {
            const bool isX = model == &ax.xaxis;
            qa->setTicker(QSharedPointer<QCPAxisTicker>(new ModelTicker(&ax, isX)));
            qa->setScaleType(model->scale.name == "log" ? QCPAxis::stLogarithmic
                                                        : QCPAxis::stLinear);
            const auto lim = isX ? ax.get_xlim() : ax.get_ylim();
            const double t0 = axisCoord(*model, lim.first), t1 = axisCoord(*model, lim.second);
            qa->setRange(std::min(t0, t1), std::max(t0, t1));
            qa->setRangeReversed(lim.second < lim.first);
            tickFont.setPixelSize(std::max(1, int(std::lround(model->tickLabelSize * ppp))));
            labelFont.setPixelSize(std::max(1, int(std::lround(model->labelSize * ppp))));
            qa->setTickLabelFont(tickFont);
            qa->setTickLabelColor(toQColor(model->tickLabelColor));
            qa->setLabelFont(labelFont);
            qa->setLabel(displayText(model->label));
            qa->setTickLabelPadding(int(std::lround(model->tickPad * ppp)));
            qa->setLabelPadding(int(std::lround(4 * ppp)));
            qa->setTickLabelRotation(model->tickLabelRotation);
            const bool in = model->tickDirection == "in";
            const int major = int(std::lround(model->majorTickLength * ppp));
            const int minor = int(std::lround(model->minorTickLength * ppp));
            qa->setTickLengthIn(in ? major : 0);
            qa->setTickLengthOut(in ? 0 : major);
            qa->setSubTickLengthIn(in ? minor : 0);
            qa->setSubTickLengthOut(in ? 0 : minor);
            qa->setTickPen(QPen(toQColor(model->tickColor), model->majorTickWidth * ppp));
            qa->setSubTickPen(QPen(toQColor(model->tickColor), model->minorTickWidth * ppp));
            const Spine &sp = ax.spines[isX ? 2 : 0];
            qa->setBasePen(sp.visible ? QPen(toQColor(sp.color), sp.linewidth * ppp)
                                      : QPen(Qt::NoPen));
            QPen grid(toQColor(model->gridColor, model->gridAlpha), model->gridLinewidth * ppp);
            const QVector<qreal> gridDash = dashPattern(model->gridLinestyle);
            if (!gridDash.isEmpty())
                grid.setDashPattern(gridDash);
            qa->grid()->setPen(grid);
            QPen sub = grid;
            sub.setWidthF(grid.widthF() * 0.75);
            qa->grid()->setSubGridPen(sub);
            qa->setLabelColor(toQColor(model->labelColor));
            qa->grid()->setVisible(model->gridMajor);
            qa->grid()->setSubGridVisible(model->gridMinor);
            qa->grid()->setZeroLinePen(Qt::NoPen);
            qa->setVisible(ax.axison());
        }
        for (QCPAxis *other : {xt, yr}) {
            const bool top = other == xt;
            const Spine &sp = ax.spines[top ? 3 : 1];
            other->setVisible(ax.axison() && sp.visible && !ax.isTwin());
            other->setTicks(false);
            other->setTickLabels(false);
            other->setBasePen(QPen(toQColor(sp.color), sp.linewidth * ppp));
            other->setRange(top ? xa->range() : ya->range());
            other->grid()->setVisible(false);
        }
        if (const auto *ax3 = dynamic_cast<const Axes3D *>(&ax)) {
            // The projection is drawn into the fixed 2-D view of the box.
            for (QCPAxis *qa : {xa, ya})
                qa->setRange(Axes3D::viewLow, Axes3D::viewHigh);
            d->projected.push_back(projectAxes3D(*ax3));
            const Projected3D &flat = d->projected.back();
            for (size_t i = 0; i < flat.artists.size(); ++i) {
                auto *pl = new ArtistPlottable(xa, ya, &ax, flat.artists[i].get(), ppp);
                pl->setSelectable(QCP::stWhole);
                d->plottables.push_back(pl);
                d->flatSource[flat.artists[i].get()] = flat.source[i];
            }
        } else {
            for (const Artist *artist : ax.drawOrder()) {
                auto *pl = new ArtistPlottable(xa, ya, &ax, artist, ppp);
                pl->setSelectable(QCP::stWhole);
                d->plottables.push_back(pl);
            }
        }
        // Titles sit 6 points above the axes.
        struct T {
            const Axes::Title *t;
            double x;
            Qt::Alignment align;
        };
        for (const T &t :
             {T{&ax.titleLeft, 0.0, Qt::AlignLeft}, T{&ax.titleCenter, 0.5, Qt::AlignHCenter},
              T{&ax.titleRight, 1.0, Qt::AlignRight}}) {
            if (t.t->text.empty())
                continue;
            auto *item = new QCPItemText(this);
            item->setClipToAxisRect(false);
            item->position->setType(QCPItemPosition::ptAxisRectRatio);
            item->position->setAxisRect(rect);
            item->position->setCoords(t.x, 0);
            item->setPositionAlignment(t.align | Qt::AlignBottom);
            QFont f("DejaVu Sans");
            f.setPixelSize(std::max(1, int(std::lround(t.t->fontsize * ppp))));
            item->setFont(f);
            item->setText(displayText(t.t->text));
            item->setColor(toQColor(t.t->color));
            item->setPadding(QMargins(0, 0, 0, int(std::lround(6 * ppp))));
        }
        if (const Legend *lg = ax.get_legend()) {
            const std::vector<const Artist *> handles = ax.legendHandles();
            if (!handles.empty()) {
                auto *legend = new QCPLegend;
                rect->insetLayout()->addElement(legend, Qt::AlignTop | Qt::AlignRight);
                // legend.borderaxespad: half a font size between the legend and the axes.
                const int axesPad = int(std::lround(0.5 * lg->fontsize * ppp));
                rect->insetLayout()->setMargins(QMargins(axesPad, axesPad, axesPad, axesPad));
                d->legends[&ax] = legend;
                legend->setLayer("legend");
                QFont lf("DejaVu Sans");
                lf.setPixelSize(std::max(1, int(std::lround(lg->fontsize * ppp))));
                legend->setFont(lf);
                legend->setBorderPen(lg->frameon ? QPen(QColor(0xcc, 0xcc, 0xcc), 0.8 * ppp)
                                                 : QPen(Qt::NoPen));
                // legend.facecolor "inherit" (the axes' face) at legend.framealpha 0.8.
                legend->setBrush(
                    lg->frameon ? QBrush(toQColor(ax.get_facecolor(), 0.8 * ax.get_facecolor().a))
                                : Qt::NoBrush);
                legend->setTextColor(toQColor(fig.rcParams().textColor));
                legend->setIconSize(int(std::lround(20 * ppp)), int(std::lround(7 * ppp)));
                // Location codes 1-10; "best" (0) is resolved by the model.
                static const Qt::Alignment locs[] = {Qt::AlignTop | Qt::AlignRight,
                                                     Qt::AlignTop | Qt::AlignRight,
                                                     Qt::AlignTop | Qt::AlignLeft,
                                                     Qt::AlignBottom | Qt::AlignLeft,
                                                     Qt::AlignBottom | Qt::AlignRight,
                                                     Qt::AlignVCenter | Qt::AlignRight,
                                                     Qt::AlignVCenter | Qt::AlignLeft,
                                                     Qt::AlignVCenter | Qt::AlignRight,
                                                     Qt::AlignBottom | Qt::AlignHCenter,
                                                     Qt::AlignTop | Qt::AlignHCenter,
                                                     Qt::AlignCenter};
                const int idx = rect->insetLayout()->elementCount() - 1;
                if (lg->dragOffset) {
                    rect->insetLayout()->setInsetPlacement(idx, QCPLayoutInset::ipFree);
                    const QSize sz = legend->minimumOuterSizeHint();
                    const QRect ar = rect->rect();
                    const double w = ar.width() > 0 ? double(sz.width()) / ar.width() : 0.2;
                    const double h = ar.height() > 0 ? double(sz.height()) / ar.height() : 0.2;
                    rect->insetLayout()->setInsetRect(
                        idx, QRectF(lg->dragOffset->first, 1 - lg->dragOffset->second - h, w, h));
                } else {
                    rect->insetLayout()->setInsetAlignment(idx, locs[ax.legendLoc()]);
                }
                for (int i = 0; i < plottableCount(); ++i) {
                    auto *pl = qobject_cast<ArtistPlottable *>(plottable(i));
                    if (pl && pl->keyAxis() == xa &&
                        std::find(handles.begin(), handles.end(), pl->artist()) != handles.end())
                        legend->addItem(new QCPPlottableLegendItem(legend, pl));
                }
            }
        }
    }
    if (!fig.get_suptitle().empty()) {
        auto *item = new QCPItemText(this);
        item->setClipToAxisRect(false);
        item->position->setType(QCPItemPosition::ptViewportRatio);
        item->position->setCoords(0.5, 0.02);
        item->setPositionAlignment(Qt::AlignTop | Qt::AlignHCenter);
        QFont f("DejaVu Sans");
        f.setPixelSize(std::max(1, int(std::lround(12 * ppp))));
        item->setFont(f);
        item->setText(displayText(fig.get_suptitle()));
        item->setColor(toQColor(fig.rcParams().textColor));
    }
    // Off-screen views draw when exported; drawing here as well would double the work.
    if (isVisible())
        replot();
}

} // namespace orvane::plot
