#include "lib/plot/figureview.h"

#include "lib/parallel/pool.h"
#include "lib/parallel/vectorstate.h"
#include "lib/plot/axesdrawcache_p.h"
#include "lib/plot/colorbar.h"
#include "lib/plot/deferredfills_p.h"
#include "lib/plot/drawmeter_p.h"
#include "lib/plot/figureview_p.h"
#include "lib/plot/fontlookup_p.h"
#include "lib/plot/imagebands_p.h"
#include "lib/plot/markershapes_p.h"
#include "lib/plot/pixelgrid_p.h"
#include "lib/plot/polaraxes.h"
#include "lib/plot/projection3d.h"
#include "lib/plot/svgmarks_p.h"
#include "lib/plot/textmetrics.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainterPath>
#include <QRegion>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>

namespace orvane::plot {

namespace {

// The tick labels of a y axis as matplotlib aligns them (va "center_baseline"): the baseline
// half matplotlib's ascent (of the label and "lp") below the tick, where QCustomPlot centres
// the label's box on it.
class BaselinePainter : public QCPAxisPainterPrivate {
public:
    using QCPAxisPainterPrivate::QCPAxisPainterPrivate;
    double points = 0, dpi = 72;

    const QCPAxisRect *rect = nullptr;

    void draw(QCPPainter *painter) override
    {
        vector = painter->paintEngine() && painter->paintEngine()->type() != QPaintEngine::Raster;
        QCPAxisPainterPrivate::draw(painter);
    }

protected:
    // In a file the tick stands where transData puts it over the axes' exact box, not on the
    // rect of whole points QCustomPlot maps onto (its value axis from the rect's last row).
    void placeTickLabel(QCPPainter *painter, double position, int distanceToAxis,
                        const QString &text, QSize *tickLabelsSize) override
    {
        if (vector && rect && (type == QCPAxis::atLeft || type == QCPAxis::atRight) &&
            axisRect.height() > 0) {
            const QRectF exact = exactBoxOf(rect);
            position = exact.bottom() -
                       (axisRect.bottom() - position) / axisRect.height() * exact.height();
        }
        QCPAxisPainterPrivate::placeTickLabel(painter, position, distanceToAxis, text,
                                              tickLabelsSize);
    }

    QPointF getTickLabelDrawOffset(const TickLabelData &labelData) const override
    {
        QPointF offset = QCPAxisPainterPrivate::getTickLabelDrawOffset(labelData);
        if ((type != QCPAxis::atLeft && type != QCPAxis::atRight) || tickLabelRotation != 0 ||
            points <= 0)
            return offset;
        const std::string text = labelData.basePart.toStdString();
        // A file holds the font's own metrics, as matplotlib's vector backends measure them:
        // at 72 dpi whole pixels put the labels half a point high.
        const TextExtent e =
            vector ? exactTextExtent(text, points, dpi) : textExtent(text, points, dpi);
        const double ascent = QFontMetricsF(labelData.baseFont).ascent();
        offset.ry() += (e.height - e.descent) / 2 + labelData.totalBounds.height() / 2.0 - ascent;
        return offset;
    }

private:
    bool vector = false;
};

// QCustomPlot's axis keeps its painter to itself; a pointer to the member reaches it.
struct AxisPainterAccess : QCPAxis {
    static constexpr QCPAxisPainterPrivate *QCPAxis::*painter = &AxisPainterAccess::mAxisPainter;
};

// The axis' painter made a BaselinePainter (once), its settings carried over.
BaselinePainter *baselinePainter(QCPAxis *axis)
{
    QCPAxisPainterPrivate *&held = axis->*AxisPainterAccess::painter;
    if (auto *done = dynamic_cast<BaselinePainter *>(held))
        return done;
    auto *made = new BaselinePainter(axis->parentPlot());
    const QCPAxisPainterPrivate &was = *held;
    made->type = was.type;
    made->basePen = was.basePen;
    made->lowerEnding = was.lowerEnding;
    made->upperEnding = was.upperEnding;
    made->labelPadding = was.labelPadding;
    made->labelFont = was.labelFont;
    made->labelColor = was.labelColor;
    made->label = was.label;
    made->tickLabelPadding = was.tickLabelPadding;
    made->tickLabelRotation = was.tickLabelRotation;
    made->tickLabelSide = was.tickLabelSide;
    made->substituteExponent = was.substituteExponent;
    made->numberMultiplyCross = was.numberMultiplyCross;
    made->tickLengthIn = was.tickLengthIn;
    made->tickLengthOut = was.tickLengthOut;
    made->subTickLengthIn = was.subTickLengthIn;
    made->subTickLengthOut = was.subTickLengthOut;
    made->tickPen = was.tickPen;
    made->subTickPen = was.subTickPen;
    made->tickLabelFont = was.tickLabelFont;
    made->tickLabelColor = was.tickLabelColor;
    made->axisRect = was.axisRect;
    made->viewportRect = was.viewportRect;
    made->offset = was.offset;
    made->abbreviateDecimalPowers = was.abbreviateDecimalPowers;
    made->reversedEndings = was.reversedEndings;
    delete held;
    held = made;
    return made;
}
// 3-D and polar axes are drawn as flat artists of their own, none of the rect's axes showing.
bool drawnFlat(const Axes &ax)
{
    return dynamic_cast<const Axes3D *>(&ax) || dynamic_cast<const PolarAxes *>(&ax);
}

// The rect's axes in the order matplotlib draws its spines: left, right, bottom, top.
// QCPAxisRect::axes() lists them as a QHash visits them, in another order in each process.
QList<QCPAxis *> sideAxes(const QCPAxisRect *rect)
{
    QList<QCPAxis *> axes;
    for (const QCPAxis::AxisType side :
         {QCPAxis::atLeft, QCPAxis::atRight, QCPAxis::atBottom, QCPAxis::atTop})
        axes += rect->axes(side);
    return axes;
}
} // namespace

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
    // The unrounded boxes span the figure's own size where the view is that size rounded
    // (a PDF 230.4 points wide is laid out on 230).
    const bool figureSized = std::abs(m_figureSize.width() - r.width()) < 1 &&
                             std::abs(m_figureSize.height() - r.height()) < 1;
    const double fw = figureSized ? m_figureSize.width() : r.width();
    const double fh = figureSized ? m_figureSize.height() : r.height();
    const double top0 = r.top() + (m_onBottom ? r.height() - fh : 0.0);
    for (Entry &e : m_elements) {
        const Bbox b = e.axes->get_position();
        e.exact = QRectF(QPointF(r.left() + b.x0 * fw, top0 + (1.0 - b.y1) * fh),
                         QPointF(r.left() + b.x1 * fw, top0 + (1.0 - b.y0) * fh));
        const double left = r.left() + b.x0 * r.width();
        const double top = r.top() + (1.0 - b.y1) * r.height();
        const double right = r.left() + b.x1 * r.width();
        const double bottom = r.top() + (1.0 - b.y0) * r.height();
        e.element->setOuterRect(
            QRect(QPoint(int(std::lround(left)), int(std::lround(top))),
                  QPoint(int(std::lround(right)) - 1, int(std::lround(bottom)) - 1)));
    }
}

QRectF FigureLayout::exactRect(const QCPLayoutElement *element) const
{
    for (const Entry &e : m_elements)
        if (e.element == element)
            return e.exact;
    return {};
}

QRectF exactBoxOf(const QCPAxisRect *rect)
{
    if (const auto *layout = qobject_cast<const FigureLayout *>(rect->layout()))
        if (const QRectF box = layout->exactRect(rect); !box.isNull())
            return box;
    return QRectF(rect->rect());
}

// ---- FigureAxisRect ----

void FigureAxisRect::draw(QCPPainter *painter)
{
    if (onPixelGrid(painter) || mBackgroundBrush.style() == Qt::NoBrush) {
        QCPAxisRect::draw(painter);
        return;
    }
    const QRectF box = exactBoxOf(this);
    painter->fillRect(
        QRectF(QPointF(painterCoord(painter, box.left()), painterCoord(painter, box.top())),
               box.size()),
        mBackgroundBrush);
}

// ---- SpineLines ----

void drawLineInBands(QPainter *p, const QLineF &line, double width)
{
    constexpr int kRows = 24;
    const QTransform &t = p->deviceTransform();
    const QPaintEngine *engine = p->paintEngine();
    const QRectF reach = QRectF(t.map(line.p1()), t.map(line.p2()))
                             .normalized()
                             .adjusted(-width - 2, -width - 2, width + 2, width + 2);
    if (!engine || engine->type() != QPaintEngine::Raster ||
        (p->hasClipping() && p->clipRegion().rectCount() != 1) ||
        t.type() > QTransform::TxTranslate || reach.height() < 2 * kRows ||
        line.x1() != line.x2()) {
        p->drawLine(line);
        return;
    }
    const int left = int(std::floor(reach.left()));
    const int right = int(std::ceil(reach.right()));
    const int bottom = int(std::ceil(reach.bottom()));
    for (int top = int(std::floor(reach.top())); top < bottom; top += kRows) {
        p->save();
        // In device pixels: the painter's shift taken back out.
        p->setClipRect(QRectF(left - t.dx(), top - t.dy(), right - left, kRows), Qt::IntersectClip);
        p->drawLine(line);
        p->restore();
    }
}

SpineLines::SpineLines(QCPAxisRect *rect) : QCPLayerable(rect->parentPlot()), m_rect(rect) {}

void SpineLines::takeBasePens()
{
    m_spines.clear();
    for (QCPAxis *axis : sideAxes(m_rect)) {
        m_spines.emplace_back(axis, axis->basePen());
        axis->setBasePen(Qt::NoPen);
    }
}

void SpineLines::applyDefaultAntialiasingHint(QCPPainter *painter) const
{
    // Agg antialiases the frame: a spine of 1.1 pixels is one black row and faint grey beside.
    applyAntialiasingHint(painter, true, QCP::aeAxes);
}

void SpineLines::draw(QCPPainter *painter)
{
    // Along the rect's unrounded box, moved out by the axis' offset; in raster output a
    // two-vertex line snapped onto Agg's pixel grid, as matplotlib's spines are, with square ends.
    const QRectF box = exactBoxOf(m_rect);
    if (!m_outline.empty()) {
        // Not snapped: Agg snaps only a path of horizontal and vertical segments.
        const auto drawn = std::find_if(m_spines.begin(), m_spines.end(), [](const auto &sp) {
            return sp.first->realVisibility() && sp.second.style() != Qt::NoPen;
        });
        if (drawn == m_spines.end())
            return;
        QPainterPath path;
        for (const QPointF &f : m_outline) {
            const QPointF at(painterCoord(painter, box.left() + f.x() * box.width()),
                             painterCoord(painter, box.bottom() - f.y() * box.height()));
            path.elementCount() ? path.lineTo(at) : path.moveTo(at);
        }
        path.closeSubpath();
        QPen pen = drawn->second;
        pen.setJoinStyle(Qt::MiterJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(path);
        return;
    }
    for (const auto &spine : m_spines) {
        QCPAxis *const axis = spine.first;
        const QPen &basePen = spine.second;
        if (!axis->realVisibility() || basePen.style() == Qt::NoPen)
            continue;
        const double offset = axis->offset();
        QPointF from, to;
        switch (axis->axisType()) {
        case QCPAxis::atLeft:
            from = QPointF(box.left() - offset, box.bottom());
            to = QPointF(box.left() - offset, box.top());
            break;
        case QCPAxis::atRight:
            from = QPointF(box.right() + offset, box.bottom());
            to = QPointF(box.right() + offset, box.top());
            break;
        case QCPAxis::atTop:
            from = QPointF(box.left(), box.top() - offset);
            to = QPointF(box.right(), box.top() - offset);
            break;
        case QCPAxis::atBottom:
            from = QPointF(box.left(), box.bottom() + offset);
            to = QPointF(box.right(), box.bottom() + offset);
            break;
        }
        const auto place = [&](QPointF q) {
            if (onPixelGrid(painter)) {
                const double w = basePen.widthF();
                q = QPointF(snapped(q.x(), w), snapped(q.y(), w));
            }
            return QPointF(painterCoord(painter, q.x()), painterCoord(painter, q.y()));
        };
        QPen pen = basePen;
        pen.setCapStyle(Qt::SquareCap);
        painter->setPen(pen);
        QLineF line(place(from), place(to));
        if (axis->rangeReversed())
            line = QLineF(line.p2(), line.p1());
        drawLineInBands(painter, line, pen.widthF());
    }
}

// ---- AxisMarks ----

AxisMarks::AxisMarks(QCPAxisRect *rect) : QCPLayerable(rect->parentPlot()), m_rect(rect) {}

void AxisMarks::takePens()
{
    m_pens.clear();
    bool any = false;
    for (QCPAxis *axis : sideAxes(m_rect)) {
        QCPGrid *grid = axis->grid();
        Pens p{axis,
               axis->tickPen(),
               axis->subTickPen(),
               grid->pen(),
               grid->subGridPen(),
               grid->visible(),
               grid->subGridVisible()};
        axis->setTickPen(Qt::NoPen);
        axis->setSubTickPen(Qt::NoPen);
        grid->setPen(Qt::NoPen);
        grid->setSubGridPen(Qt::NoPen);
        grid->setZeroLinePen(Qt::NoPen);
        any = any || (axis->visible() && (p.tick.style() != Qt::NoPen ||
                                          p.subTick.style() != Qt::NoPen || p.gridShown));
        m_pens.push_back(p);
    }
    setVisible(any);
}

void AxisMarks::applyDefaultAntialiasingHint(QCPPainter *painter) const
{
    applyAntialiasingHint(painter, true, QCP::aeAxes);
}

void AxisMarks::draw(QCPPainter *painter)
{
    const QRectF box = exactBoxOf(m_rect);
    const bool grid = onPixelGrid(painter);
    // A tick value's place along the axis, in device pixels over the unrounded box.
    const auto along = [&](const QCPAxis *axis, double t) {
        const bool h = axis->orientation() == Qt::Horizontal;
        const QCPRange r = axis->range();
        const double a = axis->coordToPixel(r.lower), b = axis->coordToPixel(r.upper);
        const double f = b != a ? (axis->coordToPixel(t) - a) / (b - a) : 0;
        const bool rev = axis->rangeReversed();
        const double lo = h ? (rev ? box.right() : box.left()) : (rev ? box.top() : box.bottom());
        const double hi = h ? (rev ? box.left() : box.right()) : (rev ? box.bottom() : box.top());
        return lo + f * (hi - lo);
    };
    const auto line = [&](QPointF p, QPointF q) {
        painter->drawLine(QLineF(painterCoord(painter, p.x()), painterCoord(painter, p.y()),
                                 painterCoord(painter, q.x()), painterCoord(painter, q.y())));
    };
    // matplotlib draws the x axis' marks, then the y axis', each tick's grid line under it.
    for (const Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        for (const Pens &p : m_pens) {
            QCPAxis *axis = p.axis;
            if (axis->orientation() != o || !axis->realVisibility())
                continue;
            const bool h = o == Qt::Horizontal;
            // QCustomPlot keeps its minor ticks to itself: the ticker gives them again.
            QVector<double> major, minor;
            if (axis->ticks() && axis->subTicks())
                axis->ticker()->generate(axis->range(), QLocale::c(), 'g', 6, major, &minor,
                                         nullptr);
            // Grid lines: two-vertex lines across the box, snapped.
            const auto gridLines = [&](const QVector<double> &ticks, const QPen &pen) {
                if (pen.style() == Qt::NoPen)
                    return;
                QPen flat = pen;
                flat.setCapStyle(Qt::FlatCap);
                painter->setPen(flat);
                const double w = pen.widthF();
                for (double t : ticks) {
                    double at = along(axis, t);
                    double a0 = h ? box.bottom() : box.left(), a1 = h ? box.top() : box.right();
                    if (grid) {
                        at = snapped(at, w);
                        a0 = snapped(a0, w);
                        a1 = snapped(a1, w);
                    }
                    h ? line({at, a0}, {at, a1}) : line({a0, at}, {a1, at});
                }
            };
            if (p.gridShown && axis->ticks())
                gridLines(axis->tickVector(), p.grid);
            if (p.subGridShown && axis->ticks() && axis->subTicks())
                gridLines(minor, p.subGrid);
            if (!axis->ticks())
                continue;
            // Ticks: markers anchored at the spine, each a short snapped segment.
            const QCPAxis::AxisType type = axis->axisType();
            const double offset = axis->offset();
            const double spine = type == QCPAxis::atLeft    ? box.left() - offset
                                 : type == QCPAxis::atRight ? box.right() + offset
                                 : type == QCPAxis::atTop   ? box.top() - offset
                                                            : box.bottom() + offset;
            // Out of the box is up on the top and left sides.
            const double outward = type == QCPAxis::atTop || type == QCPAxis::atLeft ? -1.0 : 1.0;
            // Whole pixels on the pixel grid (as Agg snaps the tick's ends), unrounded in a file.
            const auto exact = m_lengths.find(axis);
            const auto ticks = [&](const QVector<double> &values, const QPen &pen, double in,
                                   double out, size_t which) {
                if (pen.style() == Qt::NoPen || (in == 0 && out == 0))
                    return;
                if (!grid && exact != m_lengths.end()) {
                    in = exact->second[which];
                    out = exact->second[which + 1];
                }
                QPen flat = pen;
                flat.setCapStyle(Qt::FlatCap);
                painter->setPen(flat);
                const double w = pen.widthF();
                const double off = grid ? snapOffset(w) : 0.0;
                double base = spine;
                if (grid)
                    base = markerAnchor(spine) + off;
                const double e0 = base - outward * in, e1 = base + outward * out;
                for (double t : values) {
                    double at = along(axis, t);
                    if (grid)
                        at = markerAnchor(at) + off;
                    h ? line({at, e0}, {at, e1}) : line({e0, at}, {e1, at});
                }
            };
            ticks(axis->tickVector(), p.tick, axis->tickLengthIn(), axis->tickLengthOut(), 0);
            if (axis->subTicks())
                ticks(minor, p.subTick, axis->subTickLengthIn(), axis->subTickLengthOut(), 2);
        }
    }
}

// ---- BaselineText ----

BaselineText::BaselineText(QCustomPlot *plot, Placer place)
    : QCPItemText(plot), m_place(std::move(place))
{
}

void BaselineText::draw(QCPPainter *painter)
{
    QString text;
    QPointF at;
    if (!m_place(text, at) || text.isEmpty())
        return;
    painter->setFont(mainFont());
    const double width = QFontMetricsF(mainFont(), painter->device()).horizontalAdvance(text);
    const Qt::Alignment h = positionAlignment() & Qt::AlignHorizontal_Mask;
    const double x = h & Qt::AlignRight     ? at.x() - width
                     : h & Qt::AlignHCenter ? at.x() - width / 2
                                            : at.x();
    // Agg lays a line's bitmap on whole pixels, its baseline on the pixel edge nearest its
    // place; an antialiased painter stands half a pixel off, which Qt's glyphs would round down
    // a row.
    const double y = onPixelGrid(painter) ? painterCoord(painter, std::round(at.y())) : at.y();
    painter->setPen(QPen(mainColor()));
    painter->drawText(QPointF(x, y), text);
}

// ---- ModelTicker ----

AxisInfo ModelTicker::viewInfo(const QCPRange &range) const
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
    return info;
}

std::vector<double> ModelTicker::located(const AxisInfo &info) const
{
    const Axis &a = m_isX ? m_axes->xaxis : m_axes->yaxis;
    std::unique_ptr<Locator> major = a.majorLocator->clone();
    major->setAxis(info);
    try {
        return (*major)();
    } catch (const std::exception &) {
        return {}; // an axis with nothing tickable shows no ticks
    }
}

std::string ModelTicker::offsetText(const QCPRange &range) const
{
    const Axis &a = m_isX ? m_axes->xaxis : m_axes->yaxis;
    const AxisInfo info = viewInfo(range);
    std::unique_ptr<Formatter> f = a.majorFormatter->clone();
    f->setAxis(info);
    f->setLocs(located(info));
    return f->getOffset();
}

void ModelTicker::generate(const QCPRange &range, const QLocale &, QChar, int,
                           QVector<double> &ticks, QVector<double> *subTicks,
                           QVector<QString> *tickLabels)
{
    const Axis &a = m_isX ? m_axes->xaxis : m_axes->yaxis;
    const AxisInfo info = viewInfo(range);
    const std::vector<double> locs = located(info);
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
    : ArtistPlottable(keyAxis, valueAxis, axes, std::vector<const Artist *>{artist}, ppp)
{
}

ArtistPlottable::ArtistPlottable(QCPAxis *keyAxis, QCPAxis *valueAxis, const Axes *axes,
                                 std::vector<const Artist *> run, double ppp)
    : QCPAbstractPlottable(keyAxis, valueAxis), m_axes(axes), m_artist(run.at(0)),
      m_members(std::move(run)), m_ppp(ppp), m_revision(m_artist->revision())
{
    m_revisions.reserve(m_members.size());
    for (const Artist *a : m_members)
        m_revisions.push_back(a->revision());
    refresh();
    setAntialiased(true);
    setAntialiasedFill(true);
}

bool ArtistPlottable::upToDate() const
{
    for (size_t i = 0; i < m_members.size(); ++i)
        if (m_members[i]->revision() != m_revisions[i])
            return false;
    return true;
}

void ArtistPlottable::refresh()
{
    setName(QString::fromStdString(m_artist->get_label()));
    m_tx = transformedAxis(m_axes->xaxis) ? std::optional(scaleTransform(m_axes->xaxis.scale))
                                          : std::nullopt;
    m_ty = transformedAxis(m_axes->yaxis) ? std::optional(scaleTransform(m_axes->yaxis.scale))
                                          : std::nullopt;
    // A polar axes' artists are already in its plane.
    if (dynamic_cast<const PolarAxes *>(m_axes))
        m_tx = m_ty = std::nullopt;
}

QRect ArtistPlottable::clipRect() const
{
    if (!m_artist->get_clip_on() && mParentPlot)
        return mParentPlot->viewport();
    // QCustomPlot's layers clip a pixel above the rect (the rect moved up by one); the
    // artists lie where Agg puts them, which clips to the rect itself, so a line along the
    // bottom spine shows its upper half as there.
    return QCPAbstractPlottable::clipRect().translated(0, 1);
}

QPointF ArtistPlottable::toPixel(double x, double y, Coords xc, Coords yc) const
{
    const QRect r = keyAxis()->axisRect()->rect();
    const double px = xc == Coords::Data ? keyAxis()->coordToPixel(m_tx ? m_tx->transform(x) : x)
                                         : r.left() + x * r.width();
    const double py = yc == Coords::Data ? valueAxis()->coordToPixel(m_ty ? m_ty->transform(y) : y)
                                         : r.bottom() - y * r.height();
    return {px, py};
}

void ArtistPlottable::toPixels(const double *x, const double *y, size_t n, QPointF *out) const
{
    if (!m_tx && !m_ty && keyAxis()->scaleType() == QCPAxis::stLinear &&
        valueAxis()->scaleType() == QCPAxis::stLinear) {
        const LinearAxisMap kx(*keyAxis()), vy(*valueAxis());
        // A plain loop: spread on the pool it cost a filled contour's drawing (which maps its
        // bands from its own tasks) about 8 ms and saved the dense lines nothing.
        for (size_t i = 0; i < n; ++i)
            out[i] = QPointF(kx(x[i]), vy(y[i]));
        return;
    }
    const auto map = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            out[i] = toPixel(x[i], y[i]);
    };
    // The axes' mapping only reads their range and rect; a scale of the user's own functions
    // might not bear being called from several threads.
    const auto own = [](const std::optional<ScaleTransform> &t) {
        return t && t->kind() == ScaleTransform::Kind::Function;
    };
    if (own(m_tx) || own(m_ty))
        map(0, n);
    else
        parallel::forChunks(n, 1 << 15, map);
}

void ArtistPlottable::draw(QCPPainter *p)
{
    if (!keyAxis() || !valueAxis())
        return;
    // A stopped export's picture is dropped: nothing of it is kept either.
    if (!DrawMeter::drawing()) {
        if (m_cache)
            m_cache->incomplete();
        return;
    }
    // The loops over this artist's points run at full speed whatever Qt drew before.
    parallel::clearUpperVectorState();
    if (m_cache && m_cache->skip(*this, p)) {
        DrawMeter::drawn();
        return;
    }
    const size_t leftOut = m_fills ? m_fills->leftOut() : 0;
    // A polar axes clips its data to the circle, as matplotlib clips to the axes' patch.
    const bool round = dynamic_cast<const PolarAxes *>(m_axes) && m_artist->get_clip_on();
    if (round) {
        QPainterPath circle;
        circle.addEllipse(QRectF(keyAxis()->axisRect()->rect()));
        p->save();
        p->setClipPath(circle, Qt::IntersectClip);
    }
    paintArtist(p);
    if (round)
        p->restore();
    const bool whole = DrawMeter::drawing();
    DrawMeter::drawn();
    if (!m_cache)
        return;
    // Pixels without a fill left to the worker are no picture to keep.
    if (!whole || (m_fills && m_fills->leftOut() != leftOut))
        m_cache->incomplete();
    else
        m_cache->drawn(*this, p);
}

bool ArtistPlottable::fillLater(QPainter *p, const QPolygonF &outline) const
{
    return m_fills && m_fills->fill(m_artist, p, outline);
}

bool ArtistPlottable::deferring() const
{
    return m_fills && m_fills->open();
}

bool ArtistPlottable::leaveForLaterPass() const
{
    return m_fills && m_fills->leaveForLaterPass(m_artist);
}

bool ArtistPlottable::strokeLater(QPainter *p, const QPolygonF &run, bool simplify) const
{
    return m_fills && m_fills->stroke(m_artist, p, run, simplify);
}

bool ArtistPlottable::strokeRunsLater(QPainter *p, std::vector<QPolygonF> runs, bool strips) const
{
    return m_fills && m_fills->strokeRuns(m_artist, p, std::move(runs), strips);
}

bool ArtistPlottable::paintRectangleBands(QCPPainter *p, bool quiet) const
{
    // Qt's raster engine hands the spans of every fill and edge of 96 rows or more to its pool
    // and waits: a histogram's few hundred tall bars cost as many wake-ups as rows of work.
    // Painted on the pool's own threads in bands of rows, each painter clipped to its band,
    // the spans stay on the thread, and each pixel gets what the one painter gives it (Qt
    // rasterizes an outline the same whatever the clip). Dashes and hatches keep the one
    // painter: their patterns are laid out from where the clip begins.
    constexpr size_t kFewestRectangles = 64;
    constexpr int kFewestRows = 32;
    if (m_members.size() < kFewestRectangles)
        return false;
    for (const Artist *a : m_members) {
        if (a->kind() != Artist::Kind::Rectangle)
            return false;
        const auto &r = static_cast<const Rectangle &>(*a);
        if (!r.hatch.empty() || !dashPattern(r.linestyle).isEmpty())
            return false;
    }
    const ArtistKindView &view = artistKindView(Artist::Kind::Rectangle);
    return paintRowBands(p, kFewestRows, [&](QCPPainter &q, const QRectF &, size_t b) {
        for (const Artist *a : m_members) {
            if (!a->get_visible())
                continue;
            q.save();
            try {
                view.drawMember(*this, &q, *a);
            } catch (const parallel::Stopped &) {
            } catch (const std::exception &e) {
                if (!quiet && b == 0)
                    qWarning("orvane.lib.plot: drawing %s failed: %s", a->get_label().c_str(),
                             e.what());
            }
            q.restore();
        }
    });
}

void ArtistPlottable::paintArtist(QCPPainter *p, bool quiet) const
{
    if (m_members.size() == 1) {
        paintOne(p, quiet);
        return;
    }
    if (paintRectangleBands(p, quiet))
        return;
    // Each member from the state its own plottable would start from: the layer's clip and
    // antialiasing, set once for the run.
    for (const Artist *a : m_members) {
        m_artist = a;
        p->save();
        paintOne(p, quiet);
        p->restore();
    }
    m_artist = m_members.front();
}

std::pair<const Artist *, double> ArtistPlottable::hitMember(const QPointF &pos,
                                                             double radius) const
{
    std::pair<const Artist *, double> best{nullptr, HUGE_VAL};
    for (auto it = m_members.rbegin(); it != m_members.rend(); ++it) {
        if (!(*it)->get_visible())
            continue;
        m_artist = *it;
        const double dist = artistKindView(m_artist->kind()).hitTest(*this, pos);
        if (dist >= 0 && dist <= radius && dist < best.second)
            best = {m_artist, dist};
    }
    m_artist = m_members.front();
    return best;
}

void ArtistPlottable::paintOne(QCPPainter *p, bool quiet) const
{
    if (!m_artist->get_visible())
        return;
    try {
        artistKindView(m_artist->kind()).draw(*this, p);
    } catch (const parallel::Stopped &) {
        // A stopped export: the picture is dropped.
    } catch (const std::exception &e) {
        // One artist that cannot be drawn must not take the rest of the figure with it.
        if (!quiet)
            qWarning("orvane.lib.plot: drawing %s failed: %s", m_artist->get_label().c_str(),
                     e.what());
    }
}

std::optional<QRectF> ArtistPlottable::pickBox() const
{
    return artistKindView(m_artist->kind()).pickBox(*this);
}

namespace {

// The padding QCustomPlot's axis label needs so that the label sits where matplotlib's does:
// a labelpad beyond `reach` (the tick labels' reach as the layout measured it, in matplotlib's
// metrics). QCustomPlot puts the label past its own measure of the tick labels (Qt's metrics)
// and aligns the label's box, not its baseline, so the difference is made up here: on the
// near sides by the baseline, on the far sides, where the two turn the text differently, by
// the middle of the line. Pixels at the rendered dpi.
int labelPaddingFor(const QCPAxis &qa, const QFont &tickFont, const QFont &labelFont,
                    const QStringList &tickLabels, const std::string &label, double reach,
                    double labelpadPoints, double ppp)
{
    const QFontMetrics tf(tickFont), lf(labelFont);
    const bool horizontal = qa.orientation() == Qt::Horizontal;
    int extent = 0;
    for (const QString &t : tickLabels)
        if (!t.isEmpty()) {
            const QRect r = tf.boundingRect(0, 0, 0, 0, Qt::TextDontClip, t);
            extent = std::max(extent, horizontal ? r.height() : r.width());
        }
    double before = std::max(qa.tickLengthOut(), qa.subTickLengthOut()) + extent;
    if (!tickLabels.isEmpty())
        before += qa.tickLabelPadding();
    const QRect lb = lf.boundingRect(0, 0, 0, 0, Qt::TextDontClip, displayText(label));
    const TextExtent e = textExtent(label, labelFont.pixelSize() / ppp, ppp * 72.0);
    const double labelpad = labelpadPoints * ppp;
    double target = 0;
    switch (qa.axisType()) {
    case QCPAxis::atBottom: // baselines: below the label's top by its ascent (Qt's leading
                            // above the glyphs less, as measured against matplotlib's render)
        target = reach + labelpad + (e.height - e.descent) - lf.ascent() + lf.leading() + 2;
        break;
    case QCPAxis::atLeft: // turned up: the baseline a descent inside the box's outer edge
        target = reach + labelpad + e.descent - (lb.height() - lf.ascent());
        break;
    default:
        target = reach + labelpad + e.height / 2 - lb.height() / 2.0;
    }
    return int(std::lround(target - before));
}

// Tick lengths inside and outside the spine by direction ("in", "out", "inout"), the minor
// ticks' own direction where they have one.
// Returns the lengths unrounded (major in and out, minor in and out), as a vector file draws
// them.
TickLengths setTickLengths(QCPAxis &qa, const Axis &model, double ppp)
{
    TickLengths exact{};
    const auto split = [&](const std::string &dir, double length, int &in, int &out,
                           double *unrounded) {
        const int l = int(std::lround(length * ppp));
        in = dir == "in" ? l : dir == "inout" ? l / 2 : 0;
        out = dir == "out" ? l : dir == "inout" ? l - l / 2 : 0;
        const double u = length * ppp;
        unrounded[0] = dir == "in" ? u : dir == "inout" ? u / 2 : 0;
        unrounded[1] = dir == "out" ? u : dir == "inout" ? u / 2 : 0;
    };
    int in = 0, out = 0;
    split(model.tickDirection, model.majorTickLength, in, out, exact.data());
    qa.setTickLengthIn(in);
    qa.setTickLengthOut(out);
    split(model.minorTickDirection.value_or(model.tickDirection), model.minorTickLength, in, out,
          exact.data() + 2);
    qa.setSubTickLengthIn(in);
    qa.setSubTickLengthOut(out);
    return exact;
}

// A marker path drawn in a painter's pen and brush. Qt's raster engine flattens a stroke's
// curves to a quarter pixel, its chords inside the curve: a circle's edge would stand a tenth
// of a pixel inside Agg's (a 300 dpi scatter 1.5 % light in ink). On pixels a curved path's
// stroke is filled from an outline flattened finer, made once per shape; files keep the pen.
class MarkerInk {
public:
    MarkerInk(const QPainterPath &path, const QPen &pen, const QPainter *p)
    {
        const QPaintEngine *engine = p->paintEngine();
        if (pen.style() == Qt::NoPen || !engine || engine->type() != QPaintEngine::Raster)
            return;
        bool curved = false;
        for (int i = 0; i < path.elementCount() && !curved; ++i)
            curved = path.elementAt(i).type == QPainterPath::CurveToElement;
        if (!curved)
            return;
        QPainterPathStroker stroker(pen);
        stroker.setCurveThreshold(0.01);
        m_outline = stroker.createStroke(path);
        m_fine = true;
    }
    // The path (and its outline) moved by `at`, in q's pen and brush.
    void draw(QPainter &q, const QPainterPath &path, QPointF at = {}) const
    {
        if (!m_fine) {
            q.drawPath(at.isNull() ? path : path.translated(at));
            return;
        }
        if (q.brush().style() != Qt::NoBrush)
            q.fillPath(at.isNull() ? path : path.translated(at), q.brush());
        q.fillPath(at.isNull() ? m_outline : m_outline.translated(at), q.pen().brush());
    }

private:
    QPainterPath m_outline;
    bool m_fine = false;
};

// Calls draw(painter, i) for every finite point: on p in order, or, for many markers on an
// image, band by band of rows on the worker pool. A marker goes to every band its reach (its
// box around the point) touches, and each band draws its markers in order, so every pixel gets
// the same blends in the same order as on p. The blends cost far more than the bucketing.
template <typename Draw>
void paintMarkers(QPainter *p, const std::vector<QPointF> &pts, const QRectF &reach,
                  const Draw &draw)
{
    constexpr size_t kBandsFrom = 500;
    const std::optional<ImageBands> to = pts.size() < kBandsFrom ? std::nullopt : ImageBands::of(p);
    if (!to) {
        for (size_t i = 0; i < pts.size(); ++i)
            if (std::isfinite(pts[i].x()) && std::isfinite(pts[i].y()))
                draw(*p, i);
        return;
    }
    QRect rows = to->image->rect();
    if (to->clipped)
        rows &= to->device.mapRect(to->clip).toAlignedRect();
    if (rows.isEmpty())
        return;
    const int height = std::max(32, rows.height() / int(4 * parallel::threadCount()) + 1);
    const int bands = (rows.height() + height - 1) / height;
    std::vector<std::vector<uint32_t>> members(static_cast<size_t>(bands));
    for (size_t i = 0; i < pts.size(); ++i) {
        if (!std::isfinite(pts[i].x()) || !std::isfinite(pts[i].y()))
            continue;
        const double y = pts[i].y() + to->device.dy();
        const double lo = std::floor(y + reach.top()) - 1 - rows.top();
        const double hi = std::ceil(y + reach.bottom()) + 1 - rows.top();
        if (hi < 0 || lo >= rows.height())
            continue;
        const int b0 = int(std::max(lo, 0.0)) / height;
        const int b1 = int(std::min(hi, double(rows.height() - 1))) / height;
        for (int b = b0; b <= b1; ++b)
            members[size_t(b)].push_back(uint32_t(i));
    }
    const QPen pen = p->pen();
    const QBrush brush = p->brush();
    paintParts(size_t(bands), [&](size_t b) {
        if (members[b].empty())
            return;
        QImage view;
        QPainter q;
        to->begin(q, view,
                  QRectF(rows.left() - to->device.dx(),
                         rows.top() + int(b) * height - to->device.dy(), rows.width(), height));
        q.setPen(pen);
        q.setBrush(brush);
        for (uint32_t i : members[b])
            draw(q, i);
    });
}

// Qt's source-over of a premultiplied pixel on a premultiplied one, as its raster engine
// blends an unscaled image: the same rounding, so that the pixels are those drawImage makes.
inline uint32_t overPremultiplied(uint32_t s, uint32_t d)
{
    if (s >= 0xff000000u)
        return s;
    if (s == 0)
        return d;
    const uint32_t a = 255 - (s >> 24);
    uint32_t t = (d & 0xff00ffu) * a;
    t = (t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8;
    t &= 0xff00ffu;
    uint32_t x = ((d >> 8) & 0xff00ffu) * a;
    x = x + ((x >> 8) & 0xff00ffu) + 0x800080u;
    x &= 0xff00ff00u;
    return s + (x | t);
}

#ifdef __SSE2__
// overPremultiplied on four pixels at once: the same arithmetic per channel in 16-bit lanes.
// Without its shortcuts it gives the same pixels: a clear source leaves the destination, an
// opaque one replaces it.
inline void overPremultiplied4(const uint32_t *src, uint32_t *dst)
{
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(dst));
    const __m128i zero = _mm_setzero_si128();
    __m128i a = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(s, 24));
    a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    const __m128i half = _mm_set1_epi16(0x80);
    const auto scale = [&](__m128i c, __m128i f) {
        const __m128i m = _mm_mullo_epi16(c, f);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(m, _mm_srli_epi16(m, 8)), half), 8);
    };
    const __m128i lo = scale(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(a, a));
    const __m128i hi = scale(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(a, a));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), _mm_add_epi32(s, _mm_packus_epi16(lo, hi)));
}
#endif

// A stamp as the blend reads it: rows padded with clear pixels to whole groups of four and,
// per row, the groups that hold its drawn (nonzero) pixels. A clear source pixel leaves the
// destination as it was, so the pixels around the drawn ones may be blended alike.
struct StampRows {
    std::vector<uint32_t> bits;
    int stride = 0; // in pixels, a multiple of four
    int height = 0;
    std::vector<std::pair<int, int>> spans; // per row [first, last]; empty when first > last
    // For a stamp at most 64 pixels wide, per row a bit for each drawn pixel and for each
    // opaque one: an opaque pixel replaces whatever lies under it.
    std::vector<uint64_t> drawn, opaque;
};

StampRows stampRows(const QImage &img)
{
    StampRows s;
    s.stride = (img.width() + 3) / 4 * 4;
    s.height = img.height();
    s.bits.assign(size_t(s.stride) * size_t(s.height), 0);
    s.spans.resize(size_t(s.height));
    const bool masked = img.width() <= 64;
    if (masked) {
        s.drawn.assign(size_t(s.height), 0);
        s.opaque.assign(size_t(s.height), 0);
    }
    for (int y = 0; y < s.height; ++y) {
        const auto *row = reinterpret_cast<const uint32_t *>(img.constScanLine(y));
        std::copy(row, row + img.width(), s.bits.begin() + qsizetype(s.stride) * y);
        for (int x = 0; masked && x < img.width(); ++x) {
            s.drawn[size_t(y)] |= uint64_t(row[x] != 0) << x;
            s.opaque[size_t(y)] |= uint64_t(row[x] >= 0xff000000u) << x;
        }
        int first = 0, last = img.width() - 1;
        while (first <= last && row[first] == 0)
            ++first;
        while (last >= first && row[last] == 0)
            --last;
        s.spans[size_t(y)] =
            first <= last ? std::pair(first / 4 * 4, last / 4 * 4 + 3) : std::pair(0, -1);
    }
    return s;
}

// Markers of pre-rasterised stamps blended straight into a premultiplied image, band by band
// of rows on the pool, each pixel in the order drawImage would blend it: a marker costs its
// drawn pixels rather than a painter call. placeOf(i, d) gives the stamp of marker i, whose
// point stands on device point d, and the device pixel of the stamp's corner. False (nothing
// drawn) where the painter does more than shift and clip to whole pixels.
template <typename PlaceOf>
bool blendStamps(QPainter *p, const std::vector<QPointF> &pts, const QSize &most,
                 const std::vector<QImage> &images, const PlaceOf &placeOf)
{
    const std::optional<ImageBands> to = ImageBands::capture(p);
    if (!to || to->opacity != 1.0 || to->image->format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    QRect rows = to->image->rect();
    if (to->clipped) {
        const QRectF c = to->device.mapRect(to->clip);
        if (c != QRectF(c.toRect()))
            return false;
        rows &= c.toRect();
    }
    if (rows.isEmpty())
        return true;
    std::vector<StampRows> stamps;
    stamps.reserve(images.size());
    for (const QImage &img : images)
        stamps.push_back(stampRows(img));
    // Tiles of rows and columns: a clustered scatter fills few rows of the canvas, so bands
    // of rows alone would leave most threads idle. A tile is no smaller than a few markers.
    const bool pool = parallel::threadCount() > 1 && !parallel::inTask();
    // The same tiles on one thread, where they let the markers hidden later be skipped.
    const int height =
        std::max({8, most.height(), rows.height() / int(4 * parallel::threadCount()) + 1});
    const int width = std::max({32, 2 * most.width(), (rows.width() + 31) / 32});
    const int tileRows = (rows.height() + height - 1) / height;
    const int tileCols = (rows.width() + width - 1) / width;
    const size_t nt = size_t(tileRows) * size_t(tileCols);
    // Each marker placed once, then to every tile its stamp touches: counted, then laid out
    // tile after tile, each tile's markers in their order.
    struct Placed {
        int x, y;
        uint32_t stamp;
        int r0, r1, c0, c1;
    };
    // Placed on the pool in parts of consecutive markers, each counting its markers per tile;
    // a tile's markers are then laid out part after part, so in their order.
    const size_t n = pts.size();
    const size_t parts =
        pool ? std::clamp<size_t>(n / 2048, 1, 4 * parallel::threadCount()) : size_t(1);
    std::vector<Placed> placed(n);
    std::vector<uint32_t> counts(parts * nt, 0);
    const double dx = to->device.dx(), dy = to->device.dy();
    parallel::forParts(n, parts, [&](size_t begin, size_t end, size_t part) {
        uint32_t *count = counts.data() + part * nt;
        for (size_t i = begin; i < end; ++i) {
            Placed &m = placed[i];
            m.r0 = 0, m.r1 = -1, m.c0 = 0, m.c1 = -1;
            if (!std::isfinite(pts[i].x()) || !std::isfinite(pts[i].y()))
                continue;
            // The device is a shift at most: mapping a point adds it.
            const QPointF d(pts[i].x() + dx, pts[i].y() + dy);
            if (d.y() + most.height() + 1 < rows.top() ||
                d.y() - most.height() - 1 > rows.bottom() ||
                d.x() + most.width() + 1 < rows.left() || d.x() - most.width() - 1 > rows.right())
                continue;
            const auto [stamp, at] = placeOf(i, d);
            m.x = at.x(), m.y = at.y(), m.stamp = uint32_t(stamp);
            const StampRows &st = stamps[stamp];
            const int lo = std::max(at.y(), rows.top()) - rows.top();
            const int hi = std::min(at.y() + st.height - 1, rows.bottom()) - rows.top();
            const int le = std::max(at.x(), rows.left()) - rows.left();
            const int ri = std::min(at.x() + st.stride - 1, rows.right()) - rows.left();
            if (lo > hi || le > ri)
                continue;
            m.r0 = lo / height, m.r1 = hi / height;
            m.c0 = le / width, m.c1 = ri / width;
            for (int r = m.r0; r <= m.r1; ++r)
                for (int c = m.c0; c <= m.c1; ++c)
                    ++count[size_t(r) * size_t(tileCols) + size_t(c)];
        }
    });
    // counts becomes each part's first slot in each tile; starts each tile's first slot.
    std::vector<uint32_t> starts(nt + 1, 0);
    uint32_t slot = 0;
    for (size_t t = 0; t < nt; ++t) {
        starts[t] = slot;
        for (size_t part = 0; part < parts; ++part) {
            const uint32_t c = counts[part * nt + t];
            counts[part * nt + t] = slot;
            slot += c;
        }
    }
    starts[nt] = slot;
    std::vector<uint32_t> members(slot);
    parallel::forParts(n, parts, [&](size_t begin, size_t end, size_t part) {
        uint32_t *next = counts.data() + part * nt;
        for (size_t i = begin; i < end; ++i) {
            const Placed &m = placed[i];
            for (int r = m.r0; r <= m.r1; ++r)
                for (int c = m.c0; c <= m.c1; ++c)
                    members[next[size_t(r) * size_t(tileCols) + size_t(c)]++] = uint32_t(i);
        }
    });
    // The pixels the painter draws into, under its own header: no detach.
    auto *bits = const_cast<uchar *>(to->image->constBits());
    const qsizetype stride = to->image->bytesPerLine();
    // A marker's row whose drawn pixels in a tile all lie under opaque pixels of markers
    // drawn after it ends as if it was never blended, so it is not: a dense scatter draws a
    // few layers instead of all of them. Needs each tile row and stamp row in one word.
    const bool hides = width <= 64 && height <= 64 &&
                       std::all_of(stamps.begin(), stamps.end(),
                                   [](const StampRows &st) { return !st.opaque.empty(); }) &&
                       std::any_of(stamps.begin(), stamps.end(), [](const StampRows &st) {
                           return std::any_of(st.opaque.begin(), st.opaque.end(),
                                              [](uint64_t o) { return o != 0; });
                       });
    const auto tile = [&](size_t t) {
        const int y0 = rows.top() + int(t / size_t(tileCols)) * height;
        const int y1 = std::min(y0 + height - 1, rows.bottom());
        const int tx0 = rows.left() + int(t % size_t(tileCols)) * width;
        const int tx1 = std::min(tx0 + width - 1, rows.right());
        // Per member the tile rows (bit y - y0) it is blended on, found from the last member
        // back with the tile's opaque pixels so far.
        thread_local std::vector<uint64_t> shown;
        if (hides) {
            shown.assign(starts[t + 1] - starts[t], 0);
            const uint64_t inTile =
                tx1 - tx0 == 63 ? ~uint64_t(0) : (uint64_t(1) << (tx1 - tx0 + 1)) - 1;
            uint64_t covered[64] = {};
            for (uint32_t k = starts[t + 1]; k-- > starts[t];) {
                const Placed &m = placed[members[k]];
                const StampRows &s = stamps[m.stamp];
                const int off = m.x - tx0;
                const auto moved = [off, inTile](uint64_t b) {
                    return (off >= 0 ? b << off : b >> -off) & inTile;
                };
                const int sy0 = std::max(m.y, y0), sy1 = std::min(m.y + s.height - 1, y1);
                uint64_t rowsShown = 0;
                for (int y = sy0; y <= sy1; ++y) {
                    uint64_t &c = covered[y - y0];
                    if (moved(s.drawn[size_t(y - m.y)]) & ~c)
                        rowsShown |= uint64_t(1) << (y - y0);
                    c |= moved(s.opaque[size_t(y - m.y)]);
                }
                shown[k - starts[t]] = rowsShown;
            }
        }
        for (uint32_t k = starts[t]; k < starts[t + 1]; ++k) {
            const Placed &m = placed[members[k]];
            const StampRows &s = stamps[m.stamp];
            const int sy0 = std::max(m.y, y0), sy1 = std::min(m.y + s.height - 1, y1);
            const int cx0 = tx0 - m.x, cx1 = tx1 - m.x;
            const uint64_t rowsShown = hides ? shown[k - starts[t]] : ~uint64_t(0);
            for (int y = sy0; y <= sy1; ++y) {
                if (((rowsShown >> ((y - y0) & 63)) & 1) == 0)
                    continue;
                const auto [first, last] = s.spans[size_t(y - m.y)];
                const int x0 = std::max(first, cx0), x1 = std::min(last, cx1);
                const uint32_t *src = s.bits.data() + qsizetype(s.stride) * (y - m.y);
                auto *dst = reinterpret_cast<uint32_t *>(bits + stride * y) + m.x;
                int x = x0;
#ifdef __SSE2__
                for (; x + 3 <= x1; x += 4)
                    overPremultiplied4(src + x, dst + x);
#endif
                for (; x <= x1; ++x)
                    dst[x] = overPremultiplied(src[x], dst[x]);
            }
        }
        // A thread keeps at most a few hundred KiB of it between draws.
        if (shown.capacity() > (std::size_t(1) << 16))
            std::vector<uint64_t>().swap(shown);
    };
    if (pool && nt > 1)
        parallel::run(nt, tile);
    else
        for (size_t t = 0; t < nt; ++t)
            tile(t);
    return true;
}

} // namespace

namespace {
// Whether matplotlib snaps a marker `sizePixels` across: each kind has a size from which it is
// snapped whatever its segments (true), below which it never is (false); a kind without one
// (hexagons, text and custom markers, the pixel) is snapped only if all its segments are
// axis-aligned (empty).
std::optional<bool> markerSnaps(const std::string &kept, double sizePixels)
{
    static const std::map<std::string, double> threshold{{"o", INFINITY},
                                                         {".", INFINITY},
                                                         {"^", 5},
                                                         {"v", 5},
                                                         {"<", 5},
                                                         {">", 5},
                                                         {"s", 2},
                                                         {"D", 5},
                                                         {"d", 5},
                                                         {"p", 5},
                                                         {"*", 5},
                                                         {"8", 5},
                                                         {"|", 1},
                                                         {"_", 1},
                                                         {"1", 5},
                                                         {"2", 5},
                                                         {"3", 5},
                                                         {"4", 5},
                                                         {"+", 1},
                                                         {"x", 3},
                                                         {"P", 5},
                                                         {"X", 5},
                                                         {"tickleft", 1},
                                                         {"tickright", 1},
                                                         {"tickup", 1},
                                                         {"tickdown", 1},
                                                         {"caretleft", 3},
                                                         {"caretright", 3},
                                                         {"caretup", 3},
                                                         {"caretdown", 3},
                                                         {"caretleftbase", 3},
                                                         {"caretrightbase", 3},
                                                         {"caretupbase", 3},
                                                         {"caretdownbase", 3}};
    const auto it = threshold.find(kept);
    if (it == threshold.end())
        return std::nullopt;
    return sizePixels >= it->second;
}

// A marker path with its vertices where Agg snaps them about an anchor on a pixel edge, moved
// by the half pixel a marker's anchor stands off Agg's; a path not snapped unchanged.
QPainterPath snappedMarkerPath(const QPainterPath &path, double edgeWidth, std::optional<bool> snap)
{
    if (path.isEmpty() || snap == false)
        return path;
    if (!snap) {
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            if (e.isCurveTo() || e.type == QPainterPath::CurveToDataElement)
                return path;
            if (i > 0 && e.isLineTo()) {
                const QPainterPath::Element b = path.elementAt(i - 1);
                if (!axisAligned(QPointF(b.x, b.y), QPointF(e.x, e.y)))
                    return path;
            }
        }
    }
    QPainterPath out = path;
    for (int i = 0; i < out.elementCount(); ++i) {
        const QPainterPath::Element e = out.elementAt(i);
        out.setElementPositionAt(i, snapped(e.x, edgeWidth) - 0.5, snapped(e.y, edgeWidth) - 0.5);
    }
    return out;
}
} // namespace

void ArtistPlottable::drawMarkers(QCPPainter *p, const std::vector<QPointF> &pts,
                                  const std::string &marker, double size,
                                  const std::vector<QColor> &faces, const QColor &edge,
                                  double edgeWidth, const std::string &fillstyle,
                                  const QColor &altFace, bool edgeIsFace, MarkerRoute route) const
{
    MarkerShape shape = markerShape(marker, fillstyle, size);
    if (shape.path.isEmpty())
        return;
    parallel::clearUpperVectorState();
    // Unscaled in raster output, Agg puts every marker at the pixel nearest its point, its
    // centre on the pixel's centre: each is then drawn alike and thin strokes are crisp. This
    // view's pixels lie half a pixel right of and above Agg's, and an antialiased painter
    // stands half a pixel off (in dx, dy), hence floor(x + dx) + 1/2 - dx and
    // floor(y + dy + 1) + 1/2 - dy. A marker of axis-aligned segments only (a square, a plus, a
    // tick) is snapped as well, for its edge's width, and any marker matplotlib snaps at its size.
    // A PDF or SVG takes the exact places, as matplotlib writes them; scaled devices keep theirs.
    std::vector<QPointF> snapped;
    // A point where Agg places a marker at its exact point, in the painter's coordinates; the
    // painter's state is the same for every marker, so it is asked once.
    const bool halfShifted = painterHalfShifted(p);
    const auto aggPlace = [halfShifted](QPointF pt) {
        const QPointF d = aggDevice(pt);
        return QPointF(painterCoord(halfShifted, d.x()), painterCoord(halfShifted, d.y()));
    };
    // Each marker's own path, laid at its place, where they differ.
    std::vector<QPainterPath> ownPaths;
    const QTransform device = p->deviceTransform();
    if (device.type() <= QTransform::TxTranslate && onPixelGrid(p)) {
        snapped.reserve(pts.size());
        const double half = p->antialiasing() ? 0.5 : 0.0;
        // A scatter's markers take the collection's snapping, which knows no sizes.
        const std::optional<bool> snap =
            route == MarkerRoute::Line ? markerSnaps(marker, size) : std::nullopt;
        const QPainterPath path = snappedMarkerPath(shape.path, std::max(edgeWidth, 0.0), snap);
        // A path collection's markers stand at their exact points, unrounded; where their path
        // is snapped, Agg snaps it laid there, vertex by vertex, so that markers of one shape
        // differ by a pixel as their points fall.
        const bool exact = route == MarkerRoute::Collection;
        for (const QPointF &pt : pts)
            snapped.emplace_back(
                exact ? aggPlace(pt)
                      : QPointF(std::floor(pt.x() + device.dx()) + half - device.dx(),
                                std::floor(pt.y() + device.dy() + 1) + half - device.dy()));
        if (exact && path != shape.path && shape.alt.isEmpty()) {
            const double width = std::max(edgeWidth, 0.0);
            ownPaths.reserve(pts.size());
            for (const QPointF &pt : pts) {
                const QPointF d = aggDevice(pt);
                QPainterPath own = shape.path;
                for (int i = 0; i < own.elementCount(); ++i) {
                    const QPainterPath::Element e = own.elementAt(i);
                    own.setElementPositionAt(
                        i, painterCoord(p, orvane::plot::snapped(d.x() + e.x, width)),
                        painterCoord(p, orvane::plot::snapped(d.y() + e.y, width)));
                }
                ownPaths.push_back(std::move(own));
            }
        }
        shape.path = path;
        shape.alt = snappedMarkerPath(shape.alt, std::max(edgeWidth, 0.0), snap);
    } else if (aggPlaced(p)) {
        snapped.reserve(pts.size());
        for (const QPointF &pt : pts)
            snapped.push_back(aggPlace(pt));
    }
    const std::vector<QPointF> &at = snapped.empty() ? pts : snapped;
    QPen pen(edge, std::max(edgeWidth, 0.0));
    pen.setJoinStyle(shape.join);
    pen.setCapStyle(shape.cap);
    if (edgeWidth <= 0 || (edge.alpha() == 0 && !edgeIsFace))
        pen = QPen(Qt::NoPen);
    p->setPen(pen);
    shape.path.setFillRule(Qt::WindingFill);
    shape.alt.setFillRule(Qt::WindingFill);
    // Runs of markers share a colour (a colour map has a few hundred): a brush set anew costs
    // the engine more than the marker it fills.
    const auto fillWith = [](QPainter &q, const QColor &fill) {
        if (q.brush().style() != Qt::SolidPattern || q.brush().color() != fill)
            q.setBrush(QBrush(fill));
    };
    // matplotlib fills every marker path with the face colour, an open one (a caret) as if
    // closed; the markers it calls unfilled differ only on a scatter, where its callers say so.
    auto draw = [&](const QPainterPath &path, const std::vector<QColor> &fills) {
        if (!ownPaths.empty()) {
            const bool faceEdge = edgeIsFace && pen.style() != Qt::NoPen;
            const double grow = pen.style() == Qt::NoPen ? 1.0 : pen.widthF() + 1;
            paintMarkers(p, at, path.boundingRect().adjusted(-grow, -grow, grow, grow),
                         [&](QPainter &q, size_t i) {
                             const QColor &fill = fills[i % fills.size()];
                             if (faceEdge && q.pen().color() != fill) {
                                 QPen own = pen;
                                 own.setColor(fill);
                                 q.setPen(own);
                             }
                             fillWith(q, fill);
                             q.drawPath(ownPaths[i]);
                         });
            return;
        }
        // Many markers in a few colours (a clustering's groups): one stamp pass, not a path
        // filled per marker.
        if (fills.size() > 1 && !SvgMarks::active() &&
            drawMarkerStamps(p, at, path, true, fills, pen, edgeIsFace && pen.style() != Qt::NoPen))
            return;
        const MarkerInk ink(path, pen, p);
        if (edgeIsFace && pen.style() != Qt::NoPen && fills.size() > 1) {
            if (SvgMarks *svg = SvgMarks::active();
                svg && svg->draw(p, path, at, true, fills, pen, true))
                return;
            paintMarkers(p, at,
                         path.boundingRect().adjusted(-pen.widthF(), -pen.widthF(), pen.widthF(),
                                                      pen.widthF()),
                         [&](QPainter &q, size_t i) {
                             const QColor &fill = fills[i % fills.size()];
                             if (q.pen().color() != fill) {
                                 QPen own = pen;
                                 own.setColor(fill);
                                 q.setPen(own);
                             }
                             fillWith(q, fill);
                             ink.draw(q, path, at[i]);
                         });
            return;
        }
        if (edgeIsFace && pen.style() != Qt::NoPen) {
            QPen own = pen;
            own.setColor(fills[0]);
            p->setPen(own);
        }
        // With face edges the painter's pen has the face's colour: the stamps take it.
        if (SvgMarks *svg = SvgMarks::active();
            svg && svg->draw(p, path, at, true, fills, p->pen()))
            return;
        if (drawMarkerStamps(p, at, path, true, fills, p->pen()))
            return;
        const double grow = pen.style() == Qt::NoPen ? 0.0 : pen.widthF();
        const QRectF reach = path.boundingRect().adjusted(-grow, -grow, grow, grow);
        paintMarkers(p, at, reach, [&](QPainter &q, size_t i) {
            fillWith(q, fills[i % fills.size()]);
            ink.draw(q, path, at[i]);
        });
    };
    draw(shape.path, faces.empty() ? std::vector<QColor>{Qt::transparent} : faces);
    // The other half after every first half, as matplotlib draws the two in turn.
    if (!shape.alt.isEmpty())
        draw(shape.alt, {altFace});
}

bool ArtistPlottable::drawMarkerStamps(QCPPainter *p, const std::vector<QPointF> &pts,
                                       const QPainterPath &path, bool filled,
                                       const std::vector<QColor> &faces, const QPen &pen,
                                       bool edgeIsFace) const
{
    // Tens of thousands of markers of one shape (a clustering of an event table) would each be
    // rasterised anew; below that, and on scaled or high-density devices, every marker is
    // filled as a path. The stamps are the same path rasterised once per quarter-pixel
    // phase and face colour, so a marker lands within an eighth of a pixel of where the path
    // would, in its own colour; a marker rounded to a pixel (its phase 0 or one half) exactly.
    // A colour map's 256 entries fit: a density scatter of a million points is one such, and
    // its face-coloured rims would cost it a stroke per marker.
    constexpr size_t kStampFrom = 5000;
    constexpr int kPhases = 4;
    constexpr size_t kMostColours = 256;
    if (pts.size() < kStampFrom)
        return false;
    const QTransform device = p->deviceTransform();
    if (device.type() > QTransform::TxTranslate)
        return false;
    // The face colours as a few distinct looks; each marker's look by index.
    std::vector<QColor> looks;
    std::vector<uint8_t> lookOf;
    if (faces.size() > 1) {
        // Mapped colours come in runs: the last look is tried first, then the table.
        std::unordered_map<QRgb, uint8_t> seen;
        lookOf.resize(faces.size());
        QRgb last = 0;
        uint8_t lastLook = 0;
        for (size_t k = 0; k < faces.size(); ++k) {
            const QRgb c = faces[k].rgba();
            if (k == 0 || c != last) {
                auto it = seen.find(c);
                if (it == seen.end()) {
                    if (seen.size() == kMostColours)
                        return false;
                    it = seen.emplace(c, uint8_t(looks.size())).first;
                    looks.push_back(faces[k]);
                }
                last = c;
                lastLook = it->second;
            }
            lookOf[k] = lastLook;
        }
    } else {
        looks.push_back(faces.empty() ? QColor(Qt::transparent) : faces[0]);
    }
    const double grow = pen.style() == Qt::NoPen ? 0.0 : pen.widthF();
    const QRectF box = path.boundingRect().adjusted(-grow - 1, -grow - 1, grow + 2, grow + 2);
    const int left = int(std::floor(box.left())), top = int(std::floor(box.top()));
    const QSize size(int(std::ceil(box.right())) - left + 1,
                     int(std::ceil(box.bottom())) - top + 1);
    if (size.width() > 256 || size.height() > 256)
        return false;
    // On a premultiplied image a clear source pixel leaves the destination as it was, so each
    // stamp there keeps only the box of its drawn pixels (far fewer pixels blended per marker);
    // other formats convert every destination pixel the image covers, so they get it whole.
    QPaintEngine *engine = p->paintEngine();
    const bool crop = engine && engine->paintDevice() &&
                      engine->paintDevice()->devType() == QInternal::Image &&
                      static_cast<const QImage *>(engine->paintDevice())->format() ==
                          QImage::Format_ARGB32_Premultiplied;
    constexpr size_t kPerLook = kPhases * kPhases;
    std::vector<std::pair<QImage, QPoint>> stamps(looks.size() * kPerLook);
    // The edge's outline takes the pen's width and joins, not its colour: stroked once for
    // every look and phase (a colour map's 4096 stamps would stroke the shape 4096 times).
    std::optional<MarkerInk> ink;
    auto make = [&](size_t look, int px, int py) {
        auto &[img, at] = stamps[look * kPerLook + size_t(py * kPhases + px)];
        img = QImage(size, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter q(&img);
            q.setRenderHints(p->renderHints());
            QPen own = pen;
            if (edgeIsFace)
                own.setColor(looks[look]);
            q.setPen(own);
            q.setBrush(filled ? QBrush(looks[look]) : QBrush(Qt::NoBrush));
            if (!ink)
                ink.emplace(path, own, &q);
            ink->draw(q, path, QPointF(-left + double(px) / kPhases, -top + double(py) / kPhases));
        }
        QRect drawn = img.rect();
        if (crop) {
            drawn = QRect();
            for (int y = 0; y < img.height(); ++y) {
                const auto *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
                for (int x = 0; x < img.width(); ++x)
                    if (row[x] != 0)
                        drawn |= QRect(x, y, 1, 1);
            }
            if (drawn.isEmpty())
                drawn = QRect(0, 0, 1, 1);
            img = img.copy(drawn);
        }
        at = drawn.topLeft() + QPoint(left, top);
    };
    // Every stamp made up front: the bands draw them on several threads. The first strokes
    // the edge; the others, each on its own image, are made on the pool.
    make(0, 0, 0);
    parallel::run(stamps.size() - 1, [&](size_t k) {
        const size_t at = k + 1, phase = at % kPerLook;
        make(at / kPerLook, int(phase % kPhases), int(phase / kPhases));
    });
    // Marker i's stamp, whose point stands on device point d, and the device pixel its
    // stamp's origin stands on: the nearest phase.
    const auto stampAt = [&](size_t i, QPointF d, double &ix, double &iy) -> size_t {
        const double sx = std::floor(d.x() * kPhases + 0.5), sy = std::floor(d.y() * kPhases + 0.5);
        ix = std::floor(sx / kPhases);
        iy = std::floor(sy / kPhases);
        const int px = int(sx - ix * kPhases), py = int(sy - iy * kPhases);
        const size_t look = lookOf.empty() ? 0 : lookOf[i % lookOf.size()];
        return look * kPerLook + size_t(py * kPhases + px);
    };
    if (crop) {
        std::vector<QImage> images;
        images.reserve(stamps.size());
        for (const auto &s : stamps)
            images.push_back(s.first);
        const auto placeOf = [&](size_t i, QPointF d) -> std::pair<size_t, QPoint> {
            double ix = 0, iy = 0;
            const size_t k = stampAt(i, d, ix, iy);
            const QPoint at = stamps[k].second;
            return {k, QPoint(int(ix) + at.x(), int(iy) + at.y())};
        };
        if (blendStamps(p, pts, size, images, placeOf))
            return true;
    }
    const auto placed = [&](size_t i, double &ix, double &iy) -> const std::pair<QImage, QPoint> & {
        return stamps[stampAt(i, device.map(pts[i]), ix, iy)];
    };
    paintMarkers(p, pts, QRectF(QPointF(left, top), size), [&](QPainter &q, size_t i) {
        double ix = 0, iy = 0;
        const auto &[img, at] = placed(i, ix, iy);
        q.drawImage(QPointF(ix + at.x() - device.dx(), iy + at.y() - device.dy()), img);
    });
    return true;
}

void ArtistPlottable::drawHatch(QCPPainter *p, const QPainterPath &outline,
                                const std::string &hatch, const QColor &colour) const
{
    // matplotlib's hatch: a cell of 72 points (a whole number of pixels) repeated from the
    // canvas' top left corner, in which each repeat of a code draws 6 more of its lines or
    // rows of marks (a diagonal's lines cross the cell's sides twice as far apart), with
    // 1 point wide strokes.
    auto count = [&](const char *codes) {
        int n = 0;
        for (char c : hatch)
            n += std::strchr(codes, c) != nullptr;
        return 6 * n;
    };
    const double cell = std::max(1.0, std::floor(72 * m_ppp + 1e-9));
    p->save();
    p->setClipPath(outline, Qt::IntersectClip);
    // The cells start at the device's corner, whatever half pixel the painter is shifted by.
    const QPointF corner = p->transform().inverted().map(QPointF(0, 0));
    p->translate(corner);
    const QRectF box = outline.boundingRect().translated(-corner);
    p->setPen(QPen(colour, 1.0 * m_ppp));
    p->setBrush(Qt::NoBrush);
    // Lines x + y = k * step ("/", sign 1) or x - y = k * step ("\\", sign -1) over the box.
    const auto diagonals = [&](int n, double sign) {
        if (n <= 0)
            return;
        const double step = 2 * cell / n;
        const double lo = sign > 0 ? box.left() + box.top() : box.left() - box.bottom();
        const double hi = sign > 0 ? box.right() + box.bottom() : box.right() - box.top();
        for (double k = std::floor(lo / step); k * step <= hi + step; ++k) {
            const double c = k * step;
            p->drawLine(QLineF(box.left() - 1, sign * (c - box.left() + 1), box.right() + 1,
                               sign * (c - box.right() - 1)));
        }
    };
    diagonals(count("/xX"), 1);
    diagonals(count("\\xX"), -1);
    // Vertical and horizontal lines half a step off the cell's corner.
    if (const int n = count("|+"); n > 0) {
        const double step = cell / n;
        for (double k = std::floor(box.left() / step - 0.5); (k + 0.5) * step <= box.right(); ++k)
            p->drawLine(QLineF((k + 0.5) * step, box.top(), (k + 0.5) * step, box.bottom()));
    }
    if (const int n = count("-+"); n > 0) {
        const double step = cell / n;
        for (double k = std::floor(box.top() / step - 0.5); (k + 0.5) * step <= box.bottom(); ++k)
            p->drawLine(QLineF(box.left(), (k + 0.5) * step, box.right(), (k + 0.5) * step));
    }
    // Marks in rows a step apart, every other row shifted half a step: small and large
    // rings "o" "O" (the shape, then nine tenths of it back, stroked), dots ".", stars "*".
    for (const auto &[code, size, filled] :
         {std::tuple{'o', 0.2, false}, std::tuple{'O', 0.35, false}, std::tuple{'.', 0.1, true},
          std::tuple{'*', 1.0 / 3, true}}) {
        const int n = 6 * int(std::count(hatch.begin(), hatch.end(), code));
        if (n == 0)
            continue;
        const double step = cell / n, r = size * step;
        QPainterPath shape;
        if (code == '*') {
            QPolygonF star;
            for (int i = 0; i <= 10; ++i) {
                const double rad = i % 2 ? r / 2 : r;
                const double a = M_PI / 2 + i * M_PI / 5;
                star << QPointF(rad * std::cos(a), -rad * std::sin(a));
            }
            shape.addPolygon(star);
        } else {
            shape.addEllipse(QPointF(0, 0), r, r);
            if (!filled)
                shape.addEllipse(QPointF(0, 0), 0.9 * r, 0.9 * r);
        }
        shape.setFillRule(Qt::OddEvenFill);
        p->setBrush(QBrush(colour));
        for (double j = std::floor(box.top() / step) - 1; j * step <= box.bottom() + step; ++j) {
            const double shift = std::fmod(std::abs(j), 2.0) == 1 ? step / 2 : 0;
            for (double k = std::floor(box.left() / step) - 1; k * step <= box.right() + step; ++k)
                p->drawPath(shape.translated(k * step + shift, j * step));
        }
    }
    p->restore();
}

void ArtistPlottable::drawLegendIcon(QCPPainter *p, const QRectF &rect) const
{
    artistKindView(m_artist->kind()).drawLegendIcon(*this, p, rect);
}

double ArtistPlottable::selectTest(const QPointF &pos, bool onlySelectable, QVariant *) const
{
    if ((onlySelectable && mSelectable == QCP::stNone) || !keyAxis() || !valueAxis())
        return -1;
    if (m_members.size() == 1)
        return artistKindView(m_artist->kind()).hitTest(*this, pos);
    const auto [hit, dist] = hitMember(pos, HUGE_VAL);
    return hit ? dist : -1;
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
    // Each axes' plottables in drawing order, kept between rebuilds while their artists
    // keep their revisions.
    std::map<const Axes *, std::vector<ArtistPlottable *>> axesPlottables;
    // Each 2-D axes' kept pixels, shared with its plottables: of the run under its grid and
    // ticks, and of the run over them.
    std::map<const Axes *, std::array<std::shared_ptr<AxesDrawCache>, 2>> drawCaches;
    // Each 2-D axis rect's spines, drawn over its lines.
    std::map<const Axes *, SpineLines *> spines;
    // ... and its ticks and grid lines, drawn with its axes.
    std::map<const Axes *, AxisMarks *> marks;
    // Long fills of the view's own paints, made on a worker; a child of the view.
    DeferredFills *fills = nullptr;
    // The fills' pass was opened by a replot outside a paint, and ends with it.
    bool replotPass = false;
    // A mouse or wheel event came since the last replot: the replot it asks for is the user's.
    bool interacting = false;
    // Each axes' revision at the last rebuild.
    std::map<const Axes *, uint64_t> axesRevisions;
    // What each axis rect put on the main layer when it was made (itself, axes, grids).
    std::map<const Axes *, std::vector<QCPLayerable *>> rectLayerables;
    // What the axis rects were made for: reused while the figure keeps its axes list.
    const Figure *builtFor = nullptr;
    uint64_t builtRevision = 0;
    std::vector<const Axes *> builtAxes;
    double builtPpp = 0;
    size_t plottablesBuilt = 0;
    // Whether long runs of patches may share a plottable: not once the view drew to a
    // vector device.
    bool patchRuns = true;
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
    // A drag on an editable 3-D axes: the left button turns its view, the middle one pans and
    // the right one zooms, step by step from the last pointer position as mplot3d does.
    Axes3D *rotating = nullptr;
    Qt::MouseButton rotateButton = Qt::NoButton;
    QPointF lastPos;
};

FigureView::FigureView(QWidget *parent) : QCustomPlot(parent), d(std::make_unique<Private>())
{
    setNoAntialiasingOnDrag(false);
    // Legends list only the handles the model names; a legend must not collect every plottable.
    setAutoAddPlottableToLegend(false);
    // A fill left to the worker is laid in the next drawing, also of a view hidden meanwhile.
    d->fills = new DeferredFills(this);
    // Whatever draws the buffers first serves a draw still waiting for the next paint. The
    // replot a zoom rectangle, a pan or the wheel makes (at once or queued) may leave long runs
    // to the worker as a paint does: stroked in place a long dashed line held the window for
    // seconds. Other direct replots still draw whole.
    connect(this, &QCustomPlot::beforeReplot, this, [this] {
        m_drawPending = false;
        if (d->interacting && !d->fills->open()) {
            d->fills->beginPass();
            d->replotPass = true;
        }
    });
    connect(this, &QCustomPlot::afterReplot, this, [this] {
        d->interacting = false;
        if (d->replotPass) {
            d->replotPass = false;
            d->fills->endPass();
        }
    });
    connect(d->fills, &DeferredFills::landed, this, [this] {
        m_drawPending = true;
        update();
    });
    // The base queues a drawing when it is made, which runs before a window being shown has
    // its final size and is drawn again at its first paint: the first paint draws alone.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    mReplotQueued = false;
    m_drawPending = true;
}

FigureView::~FigureView()
{
    dropPlottables();
}

void FigureView::dropPlottables()
{
    // QCustomPlot finds each plottable it removes from the front of its lists, and its own
    // clearing goes from the back: thousands of patches (a hexbin's cells) took quadratic
    // time to tear down. From the front each is found at once.
    while (plottableCount() > 0)
        removePlottable(plottable(0));
}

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
            if (pl->axes() != ax)
                continue;
            if (pl->members().size() > 1) {
                const auto [member, dist] = pl->hitMember(pos, radius);
                if (member && dist < bestDist) {
                    bestDist = dist;
                    hit = member;
                }
                continue;
            }
            if (!pl->artist()->get_visible())
                continue;
            // A flat artist of a 3-D axes stands for its model artist.
            const Artist *model = pl->artist();
            if (const auto src = d->flatSource.find(model); src != d->flatSource.end()) {
                if (!src->second)
                    continue;
                model = src->second;
            }
            if (const std::optional<QRectF> box = pl->pickBox()) {
                if (box->adjusted(-radius, -radius, radius, radius).contains(pos))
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
    d->interacting = true;
    try {
        const Pick p = pick(event->position());
        if (p.axes || p.artist)
            emit picked(p.axes, p.artist, p.legend);
        d->drag = {};
        d->rotating = nullptr;
        const Qt::MouseButton b = event->button();
        if (m_editable && p.axes && dynamic_cast<const Axes3D *>(p.axes) &&
            (b == Qt::LeftButton || b == Qt::MiddleButton || b == Qt::RightButton)) {
            for (const auto &a : m_editable->get_axes())
                if (a.get() == p.axes)
                    d->rotating = dynamic_cast<Axes3D *>(a.get());
            d->rotateButton = b;
            d->lastPos = event->position();
            event->accept();
            return;
        }
        if (m_editable && event->button() == Qt::LeftButton && p.axes) {
            const std::optional<std::pair<double, double>> start =
                p.artist ? artistKindView(p.artist->kind()).dragStart(*p.artist) : std::nullopt;
            const Legend *lg = p.axes->get_legend();
            if (start || (p.legend && lg && lg->draggable)) {
                d->drag = p;
                d->dragStart = event->position();
                if (start) {
                    d->startX = start->first;
                    d->startY = start->second;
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
    if (event->buttons() != Qt::NoButton)
        d->interacting = true;
    try {
        if (d->rotating && m_editable) {
            const QCPAxisRect *rect = axisRectFor(d->rotating);
            if (!rect || rect->width() <= 0 || rect->height() <= 0)
                return;
            // Steps as fractions of the box (mplot3d's dx / w and dy / h, y upwards).
            const QPointF delta = event->position() - d->lastPos;
            d->lastPos = event->position();
            const double dx = delta.x() / rect->width(), dy = -delta.y() / rect->height();
            if (dx == 0 && dy == 0)
                return;
            Axes3D &ax = *d->rotating;
            const double deg = 3.141592653589793 / 180;
            const auto [x0, x1, y0, y1, z0, z1] = ax.get_w_lims();
            if (d->rotateButton == Qt::LeftButton) {
                // 180 degrees per width of the box, along the rolled axes.
                const double roll = ax.roll * deg;
                ax.elev += -dy * 180 * std::cos(roll) + dx * 180 * std::sin(roll);
                ax.azim += -dy * 180 * std::sin(roll) - dx * 180 * std::cos(roll);
            } else if (d->rotateButton == Qt::MiddleButton) {
                const double e = ax.elev * deg, a = ax.azim * deg;
                const double dxx = (x1 - x0) * (dy * std::sin(e) * std::cos(a) + dx * std::sin(a));
                const double dyy = (y1 - y0) * (-dx * std::cos(a) + dy * std::sin(e) * std::sin(a));
                const double dzz = (z1 - z0) * (-dy * std::cos(e));
                ax.set_xlim3d(x0 + dxx, x1 + dxx);
                ax.set_ylim3d(y0 + dyy, y1 + dyy);
                ax.set_zlim3d(z0 + dzz, z1 + dzz);
            } else {
                // Dragging up widens every range by that fraction on each side.
                ax.set_xlim3d(x0 - (x1 - x0) * dy, x1 + (x1 - x0) * dy);
                ax.set_ylim3d(y0 - (y1 - y0) * dy, y1 + (y1 - y0) * dy);
                ax.set_zlim3d(z0 - (z1 - z0) * dy, z1 + (z1 - z0) * dy);
            }
            rebuild();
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
        QCPAxis *xa = rect->axis(QCPAxis::atBottom), *ya = rect->axis(QCPAxis::atLeft);
        if (d->drag.legend) {
            Legend *lg = ax->get_legend();
            lg->dragOffset = std::pair{d->startLegend->first + delta.x() / rect->width(),
                                       d->startLegend->second - delta.y() / rect->height()};
            rebuild();
        } else {
            artistKindView(artist->kind())
                .dragTo(*artist, DragFrame{*ax, xa, ya, rect->rect(), viewport()},
                        {d->startX, d->startY}, delta);
            artist->touch();
            replot(rpQueuedReplot);
        }
    } catch (const std::exception &e) {
        qWarning("orvane.lib.plot: drag failed: %s", e.what());
    }
}

void FigureView::wheelEvent(QWheelEvent *event)
{
    d->interacting = true;
    try {
        QCustomPlot::wheelEvent(event);
    } catch (const std::exception &e) {
        qWarning("orvane.lib.plot: wheel failed: %s", e.what());
    }
}

void FigureView::mouseReleaseEvent(QMouseEvent *event)
{
    d->interacting = true;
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
        if (!rect || drawnFlat(*a))
            continue;
        const QCPRange xt = rect->axis(QCPAxis::atBottom)->range();
        const QCPRange yt = rect->axis(QCPAxis::atLeft)->range();
        // An axis the mouse left where it was drawn keeps its limits as set: mapped back
        // through a transformed scale they would come back a few ulps off (105.805 as
        // 105.80499999999996).
        const auto back = [](const Axis &axis, const QCPRange &t, std::pair<double, double> lim) {
            const double t0 = axisCoord(axis, lim.first), t1 = axisCoord(axis, lim.second);
            if (t == QCPRange(std::min(t0, t1), std::max(t0, t1)))
                return lim;
            const double lo = dataCoord(axis, t.lower), hi = dataCoord(axis, t.upper);
            return lim.second < lim.first ? std::pair{hi, lo} : std::pair{lo, hi};
        };
        const auto [x0, x1] = a->get_xlim();
        const auto [y0, y1] = a->get_ylim();
        const std::pair<double, double> nx = back(a->xaxis, xt, {x0, x1});
        const std::pair<double, double> ny = back(a->yaxis, yt, {y0, y1});
        if (nx != std::pair{x0, x1} || ny != std::pair{y0, y1}) {
            if (!a->sharedX())
                a->set_xlim(nx.first, nx.second);
            if (!a->sharedY())
                a->set_ylim(ny.first, ny.second);
            emit limitsChanged(a.get());
        }
    }
}

bool FigureView::unchanged(const Axes &ax, const std::vector<ArtistPlottable *> &made,
                           const QCPAxis *xa, const QCPAxis *ya) const
{
    // The same artist list (the axes' revision) with every artist at its revision: the
    // drawing order cannot have moved, since a z-order goes through the artist's setter.
    const auto it = d->axesRevisions.find(&ax);
    if (it == d->axesRevisions.end() || it->second != ax.revision())
        return false;
    size_t members = 0;
    for (const ArtistPlottable *pl : made) {
        if (!pl->upToDate() || pl->keyAxis() != xa || pl->valueAxis() != ya)
            return false;
        members += pl->members().size();
    }
    return members == ax.artists().size();
}

void FigureView::restoreOrder(const std::vector<QCPLayerable *> &order)
{
    // A layerable can only join the end of its layer. The longest start of the wanted order
    // already standing in order stays; the rest joins the end again, in order. Only the few
    // out of place move: each move searches the whole layer.
    QCPLayer *main = layer("main");
    if (!main)
        return;
    std::vector<QCPLayerable *> wanted;
    for (QCPLayerable *l : order)
        if (l->layer() == main)
            wanted.push_back(l);
    const QList<QCPLayerable *> current = main->children();
    size_t first = 0;
    for (qsizetype at = 0; first < wanted.size() && at < current.size(); ++at)
        if (current[at] == wanted[first])
            ++first;
    for (size_t i = first; i < wanted.size(); ++i)
        wanted[i]->setLayer(main);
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

void FigureView::clearAll()
{
    dropPlottables();
    clearItems();
    plotLayout()->clear();
    d->rects.clear();
    d->legends.clear();
    d->plottables.clear();
    d->axesPlottables.clear();
    d->rectLayerables.clear();
    d->axesRevisions.clear();
    d->drawCaches.clear();
    d->spines.clear();
    d->marks.clear();
    d->projected.clear();
    d->flatSource.clear();
    d->layout = nullptr;
    d->builtFor = nullptr;
    d->builtAxes.clear();
}

size_t FigureView::plottablesBuilt() const
{
    return d->plottablesBuilt;
}

bool FigureView::beginRebuild(const Figure &fig, double ppp)
{
    std::vector<const Axes *> axesList;
    for (const auto &a : fig.get_axes())
        axesList.push_back(a.get());
    // The axis rects and the plottables of unchanged artists stay while the figure keeps its
    // axes; everything the model may have changed in place is set again afterwards.
    const bool reuse = d->layout && d->builtFor == &fig && d->builtRevision == fig.revision() &&
                       d->builtAxes == axesList && d->builtPpp == ppp;
    if (reuse) {
        clearItems();
        for (const auto &[ax, legend] : d->legends)
            d->rects.at(ax)->insetLayout()->remove(legend);
        d->legends.clear();
        // Flat artists of 3-D and polar axes are made anew by each projection.
        for (const Projected3D &flat : d->projected)
            for (const auto &a : flat.artists)
                d->flatSource.erase(a.get());
        for (auto &[ax, pls] : d->axesPlottables)
            if (drawnFlat(*ax)) {
                for (ArtistPlottable *pl : pls)
                    removePlottable(pl);
                pls.clear();
            }
        d->projected.clear();
        d->flatSource.clear();
        // Plottables not made here go, as a full rebuild would drop them.
        std::set<const QCPAbstractPlottable *> own;
        for (const auto &[ax, pls] : d->axesPlottables)
            own.insert(pls.begin(), pls.end());
        for (int i = plottableCount() - 1; i >= 0; --i)
            if (!own.count(plottable(i)))
                removePlottable(i);
    } else {
        clearAll();
    }
    d->builtFor = &fig;
    d->builtRevision = fig.revision();
    d->builtAxes = axesList;
    d->builtPpp = ppp;
    d->plottables.clear();
    setBackground(m_transparent ? QBrush(Qt::transparent) : QBrush(toQColor(fig.get_facecolor())));
    if (!reuse) {
        d->layout = new FigureLayout;
        plotLayout()->addElement(0, 0, d->layout);
        plotLayout()->setMargins(QMargins(0, 0, 0, 0));
        plotLayout()->setRowSpacing(0);
    }
    const auto [figW, figH] = fig.get_size_inches();
    d->layout->setFigureSize(QSizeF(figW * 72 * ppp, figH * 72 * ppp));
    return reuse;
}

QCPAxisRect *FigureView::axisRectOf(const Axes &ax, bool reuse)
{
    if (reuse)
        return d->rects.at(&ax);
    QCPLayer *main = layer("main");
    const qsizetype before = main ? main->children().size() : 0;
    auto *rect = new FigureAxisRect(this, true);
    if (!drawnFlat(ax)) {
        auto *marks = new AxisMarks(rect);
        marks->setParent(rect);
        d->marks[&ax] = marks;
        auto *spines = new SpineLines(rect);
        spines->setParent(rect);
        d->spines[&ax] = spines;
    }
    // The rect, its axes, grids and spines join the main layer; they keep their place there.
    if (main) {
        const QList<QCPLayerable *> made = main->children().mid(before);
        d->rectLayerables[&ax].assign(made.begin(), made.end());
    }
    rect->setAutoMargins(QCP::msNone);
    rect->setMargins(QMargins(0, 0, 0, 0));
    rect->setMinimumSize(1, 1);
    rect->setRangeDrag(Qt::Horizontal | Qt::Vertical);
    rect->setRangeZoom(Qt::Horizontal | Qt::Vertical);
    d->layout->addAxes(rect, &ax);
    d->rects[&ax] = rect;
    return rect;
}

namespace {

// A colour bar's font as its settings name it: matplotlib's family, style ("normal",
// "italic", "oblique") and weight (a name or 100..1000).
QFont colorbarTextFont(const std::string &family, const std::string &style,
                       const std::string &weight, int pixelSize)
{
    QFont f(QString::fromStdString(family == "sans-serif"  ? "DejaVu Sans"
                                   : family == "serif"     ? "DejaVu Serif"
                                   : family == "monospace" ? "DejaVu Sans Mono"
                                                           : family));
    f.setPixelSize(std::max(1, pixelSize));
    f.setStyle(style == "italic"    ? QFont::StyleItalic
               : style == "oblique" ? QFont::StyleOblique
                                    : QFont::StyleNormal);
    static const std::pair<const char *, int> named[] = {
        {"ultralight", 100}, {"light", 200}, {"normal", 400},     {"regular", 400},  {"book", 400},
        {"medium", 500},     {"roman", 500}, {"semibold", 600},   {"demibold", 600}, {"demi", 600},
        {"bold", 700},       {"heavy", 800}, {"extra bold", 800}, {"black", 900}};
    int w = 400;
    for (const auto &[n, v] : named)
        if (weight == n)
            w = v;
    if (!weight.empty() &&
        std::all_of(weight.begin(), weight.end(), [](unsigned char c) { return std::isdigit(c); }))
        w = std::clamp(std::stoi(weight.substr(0, 4)), 100, 900);
    f.setWeight(QFont::Weight(w));
    return f;
}

} // namespace

namespace {

// An extended colour bar's outline in fractions of its box: around the interior and its
// triangles, each extendFrac of the interior long.
std::vector<QPointF> colorbarOutline(const Axes &ax)
{
    const Colorbar *bar = ax.get_colorbar();
    if (!bar || bar->extend == "neither")
        return {};
    const double bot = bar->extendsLower() ? -bar->extendFrac : 0.0;
    const double top = bar->extendsUpper() ? 1 + bar->extendFrac : 1.0;
    std::vector<QPointF> along{{0, 0}, {0.5, bot}, {1, 0}, {1, 1}, {0.5, top}, {0, 1}};
    if (bar->orientation == "horizontal")
        for (QPointF &p : along)
            p = {p.y(), p.x()};
    return along;
}

} // namespace

std::pair<QCPAxis *, QCPAxis *> FigureView::styleAxes(const Axes &ax, QCPAxisRect *rect, double ppp)
{
    const Figure &fig = *m_figure;
    // A polar axes' face is its circle, drawn with its artists; a twin's face is hidden, its
    // base shows through whatever colour it is given.
    const bool polar = dynamic_cast<const PolarAxes *>(&ax) != nullptr;
    rect->setBackground(m_transparent || polar || !ax.get_frame_on() || ax.isTwin()
                            ? QBrush(Qt::NoBrush)
                            : QBrush(toQColor(ax.get_facecolor())));
    // Pan and zoom move 2-D limits; a polar rect's range is the plane, not theta and r.
    rect->setRangeDrag(polar ? Qt::Orientations() : Qt::Horizontal | Qt::Vertical);
    rect->setRangeZoom(polar ? Qt::Orientations() : Qt::Horizontal | Qt::Vertical);
    QCPAxis *xa = rect->axis(QCPAxis::atBottom);
    QCPAxis *ya = rect->axis(QCPAxis::atLeft);
    QCPAxis *xt = rect->axis(QCPAxis::atTop);
    QCPAxis *yr = rect->axis(QCPAxis::atRight);
    // Ticks and label moved to the far side (twins, colour bars, set_ticks_position).
    if (ax.yaxis.ticksPosition == "right")
        std::swap(ya, yr);
    if (ax.xaxis.ticksPosition == "top")
        std::swap(xa, xt);
    // The box as the layout will place it (the rect itself is laid out later).
    const Bbox pos = ax.get_position();
    const auto [figW, figH] = fig.get_size_inches();
    const double rectW = pos.width() * figW * 72 * ppp, rectH = pos.height() * figH * 72 * ppp;
    // Each side's line is the spine of that side, whichever axis model ticks there.
    const auto spineAt = [&](const QCPAxis *qa) -> const Spine & {
        switch (qa->axisType()) {
        case QCPAxis::atLeft:
            return ax.spines[0];
        case QCPAxis::atRight:
            return ax.spines[1];
        case QCPAxis::atBottom:
            return ax.spines[2];
        default:
            return ax.spines[3];
        }
    };
    const auto spinePen = [&](const QCPAxis *qa) {
        const Spine &sp = spineAt(qa);
        return sp.visible && ax.get_frame_on() ? QPen(toQColor(sp.color), sp.linewidth * ppp)
                                               : QPen(Qt::NoPen);
    };
    const std::pair<const Axis *, QCPAxis *> pairs[] = {{&ax.xaxis, xa}, {&ax.yaxis, ya}};
    for (const auto &[model, qa] : pairs) {
        const bool isX = model == &ax.xaxis;
        qa->setTicker(QSharedPointer<QCPAxisTicker>(new ModelTicker(&ax, isX)));
        qa->setScaleType(model->scale.name == "log" ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
        const auto lim = isX ? ax.get_xlim() : ax.get_ylim();
        const double t0 = axisCoord(*model, lim.first), t1 = axisCoord(*model, lim.second);
        qa->setRange(std::min(t0, t1), std::max(t0, t1));
        qa->setRangeReversed(lim.second < lim.first);
        QFont tickFont = figureFont(model->tickFont, model->tickLabelSize * ppp);
        QFont labelFont = figureFont(model->labelFont, model->labelSize * ppp);
        // A colour bar's long axis draws the label and tick-label fonts its settings name.
        const Colorbar *bar = ax.get_colorbar();
        const bool barAxis = bar && model == &bar->longAxis();
        if (barAxis) {
            tickFont = colorbarTextFont(bar->tickFontname, bar->tickFontstyle, bar->tickFontweight,
                                        tickFont.pixelSize());
            labelFont = colorbarTextFont(bar->labelFontname, bar->labelFontstyle,
                                         bar->labelFontweight, labelFont.pixelSize());
        }
        qa->setTickLabelFont(tickFont);
        if (!isX && !barAxis) {
            BaselinePainter *baseline = baselinePainter(qa);
            baseline->rect = rect;
            baseline->points = model->tickLabelSize;
            baseline->dpi = 72 * ppp;
        }
        qa->setTickLabelColor(toQColor(model->tickLabelColor));
        qa->setLabelFont(labelFont);
        qa->setLabel(displayText(model->label));
        qa->setTickLabelPadding(int(std::lround(model->tickPad * ppp)));
        qa->setLabelPadding(int(std::lround(model->labelpad * ppp)));
        qa->setTickLabelRotation(model->tickLabelRotation);
        const TickLengths lengths = setTickLengths(*qa, *model, ppp);
        if (const auto m = d->marks.find(&ax); m != d->marks.end())
            m->second->setExactLengths(qa, lengths);
        // The label a labelpad beyond the tick labels as the layout measured them (aligned
        // labels, Figure::align_xlabels, beyond the group's outermost ones).
        if (!drawnFlat(ax) && !model->label.empty()) {
            QVector<double> ticks;
            QVector<QString> labels;
            ModelTicker(&ax, isX).generate(qa->range(), QLocale::c(), 'g', 6, ticks, nullptr,
                                           &labels);
            const double reach = ax.labelReach(isX) * ppp * 72.0 / fig.get_dpi();
            // a colour bar's long axis stands its label off by the bar's own pad
            qa->setLabelPadding(labelPaddingFor(*qa, tickFont, labelFont, labels, model->label,
                                                reach, barAxis ? bar->labelPad : model->labelpad,
                                                ppp));
        }
        qa->setTickPen(QPen(toQColor(model->tickColor), model->majorTickWidth * ppp));
        qa->setSubTickPen(QPen(toQColor(model->minorTickColor.value_or(model->tickColor)),
                               model->minorTickWidth * ppp));
        qa->setBasePen(spinePen(qa));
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
        qa->setVisible(ax.axison() && !polar);
        // A kept rect's near axis may have been the far one last time. A twin's shared axis
        // is its base's, drawn there (matplotlib hides it); its spine stays.
        const bool shared = ax.isTwin() && (isX ? ax.sharedX() : ax.sharedY());
        qa->setTicks(!shared);
        qa->setTickLabels(!shared);
        if (shared)
            qa->setLabel(QString());
        // "none" hides the marks and keeps the labels (QCustomPlot labels only ticked axes).
        if (model->ticksPosition == "none") {
            qa->setTickPen(Qt::NoPen);
            qa->setSubTickPen(Qt::NoPen);
        }
    }
    for (QCPAxis *other : {xt, yr}) {
        const bool top = other == xt;
        // A twin draws all four of its spines over its base's, as matplotlib does.
        other->setVisible(ax.axison() && ax.get_frame_on() && spineAt(other).visible && !polar);
        other->setTicks(false);
        other->setTickLabels(false);
        other->setLabel(QString());
        other->setBasePen(spinePen(other));
        other->setRange(top ? xa->range() : ya->range());
        other->setRangeReversed(top ? xa->rangeReversed() : ya->rangeReversed());
        other->grid()->setVisible(false);
    }
    // Ticks on both sides ("both", "default"), and a label on the side away from the ticks.
    const std::tuple<const Axis *, QCPAxis *, QCPAxis *> sides[] = {{&ax.xaxis, xa, xt},
                                                                    {&ax.yaxis, ya, yr}};
    for (const auto &[model, near, far] : sides) {
        if (drawnFlat(ax))
            break;
        const bool isX = model == &ax.xaxis;
        // A twin's shared axis is drawn by its base.
        if (ax.isTwin() && (isX ? ax.sharedX() : ax.sharedY()))
            continue;
        if (model->ticksPosition == "both" || model->ticksPosition == "default") {
            far->setTicker(near->ticker());
            far->setScaleType(near->scaleType());
            const TickLengths lengths = setTickLengths(*far, *model, ppp);
            if (const auto m = d->marks.find(&ax); m != d->marks.end())
                m->second->setExactLengths(far, lengths);
            far->setTickPen(near->tickPen());
            far->setSubTickPen(near->subTickPen());
            far->setTicks(true);
            far->setVisible(near->visible());
            if (!ax.spines[isX ? 3 : 1].visible || !ax.get_frame_on())
                far->setBasePen(Qt::NoPen);
        }
        const std::string ticksSide = isX ? (model->ticksPosition == "top" ? "top" : "bottom")
                                          : (model->ticksPosition == "right" ? "right" : "left");
        if (model->labelPosition.empty() || model->labelPosition == ticksSide ||
            model->label.empty())
            continue;
        // The label alone on the far side: a labelpad beyond the spine and its ticks.
        QCPAxis *to = far;
        if (!to->visible()) {
            to->setVisible(near->visible());
            to->setBasePen(Qt::NoPen);
        }
        to->setLabel(near->label());
        to->setLabelFont(near->labelFont());
        to->setLabelColor(near->labelColor());
        const double reach = to->ticks() ? std::max(to->tickLengthOut(), 0) : 0;
        to->setLabelPadding(labelPaddingFor(*to, near->tickLabelFont(), near->labelFont(), {},
                                            model->label, reach, model->labelpad, ppp));
        near->setLabel(QString());
    }
    // Spines moved off the box carry their axis with them.
    const double lengths[4] = {rectW, rectW, rectH, rectH};
    QCPAxis *bySpine[4] = {rect->axis(QCPAxis::atLeft), rect->axis(QCPAxis::atRight),
                           rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atTop)};
    for (size_t i = 0; i < 4; ++i)
        bySpine[i]->setOffset(drawnFlat(ax) ? 0
                                            : int(std::lround(spineShift(ax, i, lengths[i], ppp))));
    if (const auto sp = d->spines.find(&ax); sp != d->spines.end()) {
        sp->second->takeBasePens();
        sp->second->setOutline(colorbarOutline(ax));
    }
    if (const auto m = d->marks.find(&ax); m != d->marks.end())
        m->second->takePens();
    return {xa, ya};
}

std::vector<std::vector<const Artist *>> FigureView::drawRuns(const Axes &ax) const
{
    // Long runs of plain patches share a plottable; everything else, and whatever a legend
    // may list (its entry names a plottable), has its own.
    constexpr size_t kShortestRun = 64;
    const std::vector<const Artist *> order = ax.drawOrder();
    const auto joins = [&](const Artist *a) {
        const std::string &label = a->get_label();
        return d->patchRuns &&
               (a->kind() == Artist::Kind::Polygon || a->kind() == Artist::Kind::Rectangle) &&
               (label.empty() || label[0] == '_');
    };
    std::vector<std::vector<const Artist *>> runs;
    for (size_t i = 0; i < order.size();) {
        size_t end = i + 1;
        if (joins(order[i]))
            while (end < order.size() && joins(order[end]) &&
                   order[end]->get_clip_on() == order[i]->get_clip_on())
                ++end;
        if (end - i >= kShortestRun) {
            runs.emplace_back(order.begin() + std::ptrdiff_t(i),
                              order.begin() + std::ptrdiff_t(end));
        } else {
            for (size_t k = i; k < end; ++k)
                runs.push_back({order[k]});
        }
        i = end;
    }
    return runs;
}

std::vector<ArtistPlottable *> &FigureView::syncPlottables(const Axes &ax, QCPAxis *xa, QCPAxis *ya,
                                                           double ppp)
{
    std::vector<ArtistPlottable *> &mine = d->axesPlottables[&ax];
    auto make = [&](std::vector<const Artist *> run) {
        auto *pl = new ArtistPlottable(xa, ya, &ax, std::move(run), ppp);
        pl->setSelectable(QCP::stWhole);
        pl->setDeferredFills(d->fills);
        ++d->plottablesBuilt;
        return pl;
    };
    if (const auto *ax3 = dynamic_cast<const Axes3D *>(&ax)) {
        // The projection is drawn into the fixed 2-D view of the box.
        for (QCPAxis *qa : {xa, ya})
            qa->setRange(Axes3D::viewLow, Axes3D::viewHigh);
        d->projected.push_back(projectAxes3D(*ax3));
        const Projected3D &flat = d->projected.back();
        for (size_t i = 0; i < flat.artists.size(); ++i) {
            mine.push_back(make({flat.artists[i].get()}));
            d->flatSource[flat.artists[i].get()] = flat.source[i];
        }
    } else if (const auto *pa = dynamic_cast<const PolarAxes *>(&ax)) {
        const double R = pa->planeRadius();
        for (QCPAxis *qa : {xa, ya}) {
            qa->setRangeReversed(false);
            qa->setScaleType(QCPAxis::stLinear);
            qa->setRange(-R, R);
        }
        d->projected.push_back(projectPolar(*pa, !m_transparent));
        const Projected3D &flat = d->projected.back();
        for (size_t i = 0; i < flat.artists.size(); ++i) {
            mine.push_back(make({flat.artists[i].get()}));
            d->flatSource[flat.artists[i].get()] = flat.source[i];
        }
    } else if (unchanged(ax, mine, xa, ya)) {
        for (ArtistPlottable *pl : mine)
            pl->refresh();
    } else {
        // A plottable stays while its artists keep the revisions it was made at.
        std::map<const Artist *, ArtistPlottable *> old;
        for (ArtistPlottable *pl : mine)
            old[pl->artist()] = pl;
        std::vector<ArtistPlottable *> next;
        for (std::vector<const Artist *> &run : drawRuns(ax)) {
            const auto it = old.find(run.front());
            if (it != old.end() && it->second->members() == run && it->second->upToDate() &&
                it->second->keyAxis() == xa && it->second->valueAxis() == ya) {
                it->second->refresh();
                next.push_back(it->second);
                old.erase(it);
            } else {
                next.push_back(make(std::move(run)));
            }
        }
        for (const auto &[artist, pl] : old)
            removePlottable(pl);
        mine = std::move(next);
    }
    d->axesRevisions[&ax] = ax.revision();
    return mine;
}

void FigureView::keepRuns(const Axes &ax, std::vector<ArtistPlottable *>::const_iterator from,
                          std::vector<ArtistPlottable *>::const_iterator split,
                          std::vector<ArtistPlottable *>::const_iterator to,
                          std::vector<ArtistPlottable *>::const_iterator end)
{
    auto &caches = d->drawCaches[&ax];
    auto group = std::make_shared<uint64_t>(uint64_t(-1));
    const std::pair<decltype(from), decltype(from)> runs[] = {{from, split}, {split, to}};
    for (size_t i = 0; i < 2; ++i) {
        const auto [first, last] = runs[i];
        if (first == last) {
            caches[i].reset();
            continue;
        }
        if (!caches[i])
            caches[i] = std::make_shared<AxesDrawCache>();
        caches[i]->setMembers({first, last});
        caches[i]->setGroup(group);
        for (auto it = first; it != last; ++it)
            (*it)->setDrawCache(caches[i]);
    }
    for (auto it = to; it != end; ++it)
        (*it)->setDrawCache(nullptr);
}

void FigureView::addTitles(const Axes &ax, QCPAxisRect *rect, double ppp,
                           std::vector<QCPLayerable *> &order)
{
    // Titles stand on their baseline 6 points above the axes, or above the x axis' ticks and
    // label on top, its own or a twin's (matplotlib's title clears every sibling's top axis).
    double above = 0;
    if (const auto *pa = dynamic_cast<const PolarAxes *>(&ax))
        above = pa->thetaLabelsAbove(m_figure->get_dpi()) * ppp;
    else
        above = ax.titleRise() * ppp * 72.0 / m_figure->get_dpi();
    const double lift = 6 * ppp + above;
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
        const QString text = displayText(t.t->text);
        const double fx = t.x;
        auto *item = new BaselineText(this, [rect, text, fx, lift](QString &s, QPointF &at) {
            const QRect r = rect->rect();
            s = text;
            at = QPointF(r.left() + fx * r.width(), r.top() - lift);
            return true;
        });
        item->setClipToAxisRect(false);
        item->position->setType(QCPItemPosition::ptAxisRectRatio);
        item->position->setAxisRect(rect);
        item->position->setCoords(t.x, 0);
        item->setPositionAlignment(t.align | Qt::AlignBottom);
        item->setFont(figureFont(t.t->font, t.t->fontsize * ppp));
        item->setText(text);
        item->setColor(toQColor(t.t->color));
        item->setPadding(QMargins(0, 0, 0, int(std::lround(lift))));
        order.push_back(item);
    }
}

void FigureView::addOffsetTexts(const Axes &ax, QCPAxisRect *rect, QCPAxis *xa, QCPAxis *ya,
                                double ppp, std::vector<QCPLayerable *> &order)
{
    // A polar axes' r axis has its offset text over the box as a 2-D y axis does; theta none.
    const bool polar = dynamic_cast<const PolarAxes *>(&ax) != nullptr;
    if ((drawnFlat(ax) && !polar) || !ax.axison())
        return;
    const double dpi = m_figure->get_dpi();
    // Model pixels to the view's: texts and pads scale with the points.
    const double scale = ppp * 72.0 / dpi;
    for (const bool isX : {true, false}) {
        if ((ax.isTwin() && (isX ? ax.sharedX() : ax.sharedY())) || (polar && isX))
            continue;
        QCPAxis *qa = isX ? xa : ya;
        const Axis &model = isX ? ax.xaxis : ax.yaxis;
        const Axes::OffsetTextPlace place = ax.offsetTextPlace(isX);
        const double size = model.tickLabelSize;
        const Axes *axes = &ax;
        // The string follows the view's range, as the tick labels do.
        auto *item = new BaselineText(this, [=](QString &text, QPointF &at) {
            // The polar view's axes span the plane, not r: the model's limits give the string.
            const std::string off =
                polar ? axes->yOffsetText() : ModelTicker(axes, isX).offsetText(qa->range());
            if (off.empty() || (!polar && !qa->visible()))
                return false;
            const TextExtent e = textExtent(off, size, dpi);
            const double g = place.baselineGap(e.height, e.descent) * scale;
            const QRect r = rect->rect();
            text = displayText(off);
            at = QPointF(place.right ? r.left() + r.width() : r.left(),
                         place.above ? r.top() - g : r.top() + r.height() + g);
            return true;
        });
        item->setClipToAxisRect(false);
        item->position->setType(QCPItemPosition::ptAxisRectRatio);
        item->position->setAxisRect(rect);
        item->position->setCoords(place.right ? 1 : 0, place.above ? 0 : 1);
        item->setPositionAlignment((place.right ? Qt::AlignRight : Qt::AlignLeft) |
                                   (place.above ? Qt::AlignBottom : Qt::AlignTop));
        item->setSelectable(false);
        item->setFont(qa->tickLabelFont());
        item->setColor(toQColor(model.tickLabelColor));
        order.push_back(item);
    }
}

void FigureView::addLegend(const Axes &ax, QCPAxisRect *rect,
                           const std::vector<ArtistPlottable *> &mine, double ppp,
                           std::vector<QCPLayerable *> &order)
{
    const Legend *lg = ax.get_legend();
    if (!lg)
        return;
    const std::vector<const Artist *> handles = ax.legendHandles();
    if (handles.empty())
        return;
    auto *legend = new QCPLegend;
    rect->insetLayout()->addElement(legend, Qt::AlignTop | Qt::AlignRight);
    // legend.borderaxespad: half a font size between the legend and the axes.
    const int axesPad = int(std::lround(0.5 * lg->fontsize * ppp));
    rect->insetLayout()->setMargins(QMargins(axesPad, axesPad, axesPad, axesPad));
    d->legends[&ax] = legend;
    // Each axes' legend lies over all of that axes, and under every axes drawn after it (a
    // twin's lines and legend), as matplotlib draws axes one after the other.
    legend->setLayer("main");
    order.push_back(legend);
    legend->setFont(figureFont(lg->font, lg->fontsize * ppp));
    legend->setBorderPen(lg->frameon ? QPen(QColor(0xcc, 0xcc, 0xcc), 0.8 * ppp) : QPen(Qt::NoPen));
    // legend.facecolor "inherit": the rc axes.facecolor, not this axes' own face (a twin's is
    // clear), at legend.framealpha 0.8.
    legend->setBrush(lg->frameon ? QBrush(toQColor(m_figure->rcParams().axesFacecolor, 0.8))
                                 : Qt::NoBrush);
    legend->setTextColor(toQColor(lg->labelcolor.value_or(m_figure->rcParams().textColor)));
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
    // ncols columns filled top to bottom, the first ones one longer, columnspacing 2 font
    // sizes apart (as the layout measures the legend).
    const int ncols = std::max(1, std::min(lg->ncols, int(handles.size())));
    if (ncols > 1) {
        legend->setFillOrder(QCPLayoutGrid::foRowsFirst, false);
        legend->setWrap(int((handles.size() + size_t(ncols) - 1) / size_t(ncols)));
        legend->setColumnSpacing(int(std::lround(2.0 * lg->fontsize * ppp)));
    }
    // A 3-D artist is drawn as several flat artists: the first one stands for it.
    std::set<const Artist *> listed;
    for (ArtistPlottable *pl : mine) {
        const Artist *model = pl->artist();
        if (const auto src = d->flatSource.find(model); src != d->flatSource.end())
            model = src->second;
        if (model && listed.insert(model).second &&
            std::find(handles.begin(), handles.end(), model) != handles.end()) {
            auto *item = new QCPPlottableLegendItem(legend, pl);
            legend->addItem(item);
            item->setLayer("main");
            order.push_back(item);
        }
    }
    const int idx = rect->insetLayout()->elementCount() - 1;
    if (lg->dragOffset) {
        // A dropped legend keeps its own size, its entries' box, with its lower-left corner at
        // the fractions of the axes rect as last laid out (before the first layout, as the
        // axes' position gives it); the inset's fractions count inside its margins.
        rect->insetLayout()->setInsetPlacement(idx, QCPLayoutInset::ipFree);
        const QSize hint = legend->minimumOuterSizeHint();
        const Bbox pos = ax.get_position();
        const auto [figW, figH] = m_figure->get_size_inches();
        const QRectF ar = rect->rect().isEmpty() ? QRectF(0, 0, pos.width() * figW * 72 * ppp,
                                                          pos.height() * figH * 72 * ppp)
                                                 : QRectF(rect->rect());
        const QRectF in = ar.marginsRemoved(QMarginsF(rect->insetLayout()->margins()));
        if (in.width() > 0 && in.height() > 0) {
            const double left = ar.left() + ar.width() * lg->dragOffset->first;
            const double top =
                ar.top() + ar.height() * (1 - lg->dragOffset->second) - hint.height();
            // The inset truncates its pixels: half a pixel on rounds them.
            rect->insetLayout()->setInsetRect(idx, QRectF((left + 0.5 - in.left()) / in.width(),
                                                          (top + 0.5 - in.top()) / in.height(),
                                                          hint.width() / in.width(),
                                                          hint.height() / in.height()));
        }
    } else {
        rect->insetLayout()->setInsetAlignment(idx, locs[ax.legendLoc()]);
    }
}

void FigureView::addPlacedLabels(const Axes &ax, QCPAxisRect *rect, double ppp,
                                 std::vector<QCPLayerable *> &order)
{
    if (drawnFlat(ax) || !ax.axison())
        return;
    const Colorbar *bar = ax.get_colorbar();
    for (const bool isX : {true, false}) {
        const Axis &a = isX ? ax.xaxis : ax.yaxis;
        // A colour bar's long axis keeps its place, pad and fonts with the bar.
        const bool barAxis = bar && &a == &bar->longAxis();
        const std::string &loc = barAxis ? bar->labelLoc : a.labelLoc;
        if (a.label.empty() || loc == "center")
            continue;
        if (ax.isTwin() && (isX ? ax.sharedX() : ax.sharedY()))
            continue;
        // The side the label is on, and the axis that drew it there centred.
        const std::string side = !a.labelPosition.empty() ? a.labelPosition
                                 : isX ? (a.ticksPosition == "top" ? "top" : "bottom")
                                       : (a.ticksPosition == "right" ? "right" : "left");
        const bool far = side == "top" || side == "right";
        QCPAxis *drawn = rect->axis(isX ? (far ? QCPAxis::atTop : QCPAxis::atBottom)
                                        : (far ? QCPAxis::atRight : QCPAxis::atLeft));
        drawn->setLabel(QString());
        const Bbox pos = ax.get_position();
        const auto [figW, figH] = m_figure->get_size_inches();
        const double length = (isX ? pos.height() * figH : pos.width() * figW) * 72 * ppp;
        const size_t spine = isX ? (far ? 3 : 2) : (far ? 1 : 0);
        const bool ticksHere =
            isX ? (a.ticksPosition == "top") == far : (a.ticksPosition == "right") == far;
        const double reach =
            (ticksHere ? ax.labelReach(isX) * ppp * 72.0 / m_figure->get_dpi() : 0) +
            spineShift(ax, spine, length, ppp) + (barAxis ? bar->labelPad : a.labelpad) * ppp;
        const bool start = loc == "left" || loc == "bottom";
        auto *item = new QCPItemText(this);
        item->setClipToAxisRect(false);
        item->position->setType(QCPItemPosition::ptAxisRectRatio);
        item->position->setAxisRect(rect);
        QFont font = figureFont(a.labelFont, a.labelSize * ppp);
        if (barAxis)
            font = colorbarTextFont(bar->labelFontname, bar->labelFontstyle, bar->labelFontweight,
                                    font.pixelSize());
        item->setFont(font);
        item->setText(displayText(a.label));
        item->setColor(toQColor(a.labelColor));
        const int gap = int(std::lround(reach));
        if (isX) {
            item->position->setCoords(start ? 0 : 1, far ? 0 : 1);
            item->setPositionAlignment((start ? Qt::AlignLeft : Qt::AlignRight) |
                                       (far ? Qt::AlignBottom : Qt::AlignTop));
            item->setPadding(far ? QMargins(0, 0, 0, gap) : QMargins(0, gap, 0, 0));
        } else {
            // Turned a quarter up: the text's own bottom faces the axis on the left side.
            item->setRotation(-90);
            item->position->setCoords(far ? 1 : 0, start ? 1 : 0);
            item->setPositionAlignment((start ? Qt::AlignLeft : Qt::AlignRight) |
                                       (far ? Qt::AlignTop : Qt::AlignBottom));
            item->setPadding(far ? QMargins(0, gap, 0, 0) : QMargins(0, 0, 0, gap));
        }
        order.push_back(item);
    }
}

void FigureView::addSuperTexts(std::vector<QCPLayerable *> &order, double ppp)
{
    const Figure &fig = *m_figure;
    const std::pair<const Figure::SuperText *, bool> texts[] = {
        {&fig.suptitleText(), false}, {&fig.supxlabelText(), false}, {&fig.supylabelText(), true}};
    const double dpi = fig.get_dpi();
    for (const auto &[t, turned] : texts) {
        if (t->text.empty())
            continue;
        // An unturned line stands on its baseline where matplotlib's does: its box is that of
        // the ink of the text and of "lp", not Qt's ascent, which stood a title 4 pixels low.
        const std::string va = t->va;
        if (!turned && t->text.find('\n') == std::string::npos &&
            (va == "top" || va == "center" || va == "bottom" || va == "baseline")) {
            const QString text = displayText(t->text);
            const std::string raw = t->text;
            const double size = t->size, fx = t->x, fy = t->y, scale = ppp * 72.0 / dpi;
            auto *item = new BaselineText(this, [=, this](QString &s, QPointF &at) {
                const TextExtent e = textExtent(raw, size, dpi);
                const double rise = va == "top"      ? e.height - e.descent
                                    : va == "center" ? e.height / 2 - e.descent
                                    : va == "bottom" ? -e.descent
                                                     : 0.0;
                const QRect v = viewport();
                s = text;
                at = QPointF(v.left() + fx * v.width(),
                             v.top() + (1 - fy) * v.height() + rise * scale);
                return true;
            });
            item->setClipToAxisRect(false);
            item->position->setType(QCPItemPosition::ptViewportRatio);
            item->position->setCoords(fx, 1 - fy);
            item->setPositionAlignment((t->ha == "left"    ? Qt::AlignLeft
                                        : t->ha == "right" ? Qt::AlignRight
                                                           : Qt::AlignHCenter) |
                                       Qt::AlignBottom);
            item->setFont(figureFont(t->font, size * ppp));
            item->setText(text);
            item->setColor(toQColor(t->color));
            order.push_back(item);
            continue;
        }
        auto *item = new QCPItemText(this);
        item->setClipToAxisRect(false);
        item->position->setType(QCPItemPosition::ptViewportRatio);
        item->position->setCoords(t->x, 1 - t->y);
        // The alignment holds for the turned text's box, as matplotlib's default rotation
        // mode has it: a quarter turn up makes the box's left the text's top.
        const Qt::Alignment h = t->ha == "left"    ? Qt::AlignLeft
                                : t->ha == "right" ? Qt::AlignRight
                                                   : Qt::AlignHCenter;
        const Qt::Alignment v = t->va == "top"      ? Qt::AlignTop
                                : t->va == "center" ? Qt::AlignVCenter
                                                    : Qt::AlignBottom;
        Qt::Alignment align = h | v;
        if (turned) {
            const Qt::Alignment th = v == Qt::AlignTop      ? Qt::AlignRight
                                     : v == Qt::AlignBottom ? Qt::AlignLeft
                                                            : Qt::AlignHCenter;
            const Qt::Alignment tv = h == Qt::AlignLeft    ? Qt::AlignTop
                                     : h == Qt::AlignRight ? Qt::AlignBottom
                                                           : Qt::AlignVCenter;
            align = th | tv;
            item->setRotation(-90);
        }
        item->setPositionAlignment(align);
        item->setFont(figureFont(t->font, t->size * ppp));
        item->setText(displayText(t->text));
        item->setColor(toQColor(t->color));
        order.push_back(item);
    }
}

void FigureView::rebuild()
{
    if (!m_figure) {
        clearAll();
        drawSoon();
        return;
    }
    // A draw runs the figure's layout first, as matplotlib's does.
    if (m_editable)
        m_editable->execute_layout();
    const Figure &fig = *m_figure;
    const double ppp = pixelsPerPoint();
    const bool reuse = beginRebuild(fig, ppp);
    // The drawing order of the main layer as a full rebuild makes it.
    std::vector<QCPLayerable *> mainOrder;
    for (const auto &axPtr : fig.get_axes()) {
        const Axes &ax = *axPtr;
        QCPAxisRect *rect = axisRectOf(ax, reuse);
        const std::vector<QCPLayerable *> own = d->rectLayerables[&ax];
        const auto [xa, ya] = styleAxes(ax, rect, ppp);
        const std::vector<ArtistPlottable *> &mine = syncPlottables(ax, xa, ya, ppp);
        d->plottables.insert(d->plottables.end(), mine.begin(), mine.end());
        if (drawnFlat(ax)) {
            // The projection draws its own panes, grid and spines among its artists.
            mainOrder.insert(mainOrder.end(), own.begin(), own.end());
            mainOrder.insert(mainOrder.end(), mine.begin(), mine.end());
        } else {
            // matplotlib's zorders: the face, then patches and images (1), the grid and the
            // axes' ticks and labels (axes.axisbelow "line", 1.5), lines (2), the spines (2.5),
            // texts.
            const auto from = [&](double z) {
                return std::find_if(mine.begin(), mine.end(), [z](const ArtistPlottable *pl) {
                    return !pl->artist() || pl->artist()->get_zorder() >= z;
                });
            };
            const auto gridAt = from(1.5), spinesAt = from(2.5);
            // Hidden grids and axes stay with the face, out of the way of the kept runs.
            std::vector<QCPLayerable *> between, spines;
            for (QCPLayerable *l : own) {
                const bool axisPart = qobject_cast<QCPGrid *>(l) || qobject_cast<QCPAxis *>(l) ||
                                      qobject_cast<AxisMarks *>(l);
                (qobject_cast<SpineLines *>(l) ? spines
                 : axisPart && l->visible()    ? between
                                               : mainOrder)
                    .push_back(l);
            }
            mainOrder.insert(mainOrder.end(), mine.begin(), gridAt);
            mainOrder.insert(mainOrder.end(), between.begin(), between.end());
            mainOrder.insert(mainOrder.end(), gridAt, spinesAt);
            mainOrder.insert(mainOrder.end(), spines.begin(), spines.end());
            mainOrder.insert(mainOrder.end(), spinesAt, mine.end());
            // A draw cache keeps one unbroken run: one each side of a shown grid or axis.
            keepRuns(ax, mine.begin(), between.empty() ? spinesAt : gridAt, spinesAt, mine.end());
        }
        addTitles(ax, rect, ppp, mainOrder);
        addOffsetTexts(ax, rect, xa, ya, ppp, mainOrder);
        addPlacedLabels(ax, rect, ppp, mainOrder);
        addLegend(ax, rect, mine, ppp, mainOrder);
    }
    addSuperTexts(mainOrder, ppp);
    restoreOrder(mainOrder);
    drawSoon();
}

void FigureView::draw(QCPPainter *painter)
{
    AxesDrawCache::beginDrawing();
    // A vector engine sees each plottable's state changes: there, one plottable an artist.
    const QPaintDevice *dev = painter->device();
    const bool raster =
        dev && (dev->devType() == QInternal::Image || dev->devType() == QInternal::Pixmap ||
                dev->devType() == QInternal::Widget);
    // Pixels, on screen as in a picture, stand on Agg's canvas of whole pixels; a vector page
    // is the figure's own size.
    if (d->layout && d->layout->setOnBottom(raster))
        updateLayout();
    if (!raster) {
        prepareVectorOutput();
        // Qt's PDF engine writes images as JPEG unless told otherwise; a colour map's cells
        // would come out blended with their neighbours and off in colour.
        painter->setRenderHint(QPainter::LosslessImageRendering);
    }
    QCustomPlot::draw(painter);
    // A window draws from its paint buffers, not through here: it stays on its bottom edge.
    if (d->layout && d->layout->setOnBottom(true))
        updateLayout();
}

void FigureView::prepareVectorOutput()
{
    if (!d->patchRuns)
        return;
    d->patchRuns = false;
    const bool runs =
        std::any_of(d->plottables.begin(), d->plottables.end(),
                    [](const ArtistPlottable *pl) { return pl->members().size() > 1; });
    if (runs && m_figure) {
        clearAll();
        rebuild();
    }
}

void FigureView::drawSoon()
{
    // Off-screen views draw when exported; drawing here as well would double the work. A shown
    // one lays out now (positions and picks follow the model at once) and draws at its next
    // paint, so that a rebuild, the resizes of a window being shown and a deferred redraw
    // arriving together cost one drawing.
    if (!isVisible())
        return;
    updateLayout();
    m_drawPending = true;
    update();
}

void FigureView::resizeEvent(QResizeEvent *)
{
    setViewport(rect());
    drawSoon();
}

void FigureView::paintEvent(QPaintEvent *event)
{
    if (m_drawPending) {
        m_drawPending = false;
        // Into the buffers; the update it asks for repaints them once more, without drawing.
        // Long fills may go to the worker here only: the picture is the user's to wait for.
        struct Pass {
            DeferredFills &f;
            explicit Pass(DeferredFills &fills) : f(fills) { f.beginPass(); }
            ~Pass() { f.endPass(); }
        } pass(*d->fills);
        replot(rpQueuedRefresh);
        // This paint shows the buffers just drawn: the refresh replot queued would show them
        // once more. Kept when the paint covers only part of the view, or something asked for
        // a new drawing meanwhile.
        if (!m_drawPending && (QRegion(rect()) - event->region()).isEmpty())
            QCoreApplication::removePostedEvents(this, QEvent::UpdateLater);
    }
    QCustomPlot::paintEvent(event);
}

} // namespace orvane::plot
