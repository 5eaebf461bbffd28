/*
 * Lays a parsed formula out as positioned glyph runs and stroked lines, then paints them. The
 * constructor parses the text and hands the tree to Layout, whose box() calls itself for each
 * child and merges the child's items into the parent's box, shifted to their place. What remains
 * is a flat list of items relative to the left end of the baseline, with the width, ascent and
 * descent around it. paint() only walks that list, so all measuring is finished before any
 * drawing.
 */
#include "lib/plot/mathtext.h"

#include "lib/plot/mathparse_p.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

namespace orvane::plot {

namespace {

using mathparse::Node;
using mathparse::NodePtr;

// Sizes relative to the surrounding text, as mathtext's TeX-like layout shrinks them.
constexpr double kScriptScale = 0.7;
constexpr double kFracScale = 0.85;
// Floor for nested shrinking: scripts within scripts go 0.7, 0.49, then 0.35 instead of 0.343, and
// stay there.
constexpr double kMinScale = 0.35;

// A laid-out chunk: items relative to its origin on the baseline at the left edge, y down.
struct Box {
    // Both asc and desc are distances from the baseline, positive upward and downward, while item
    // positions count y downward; hence the changes of sign throughout the layout.
    double w = 0, asc = 0, desc = 0;
    std::vector<MathText::Item> items;

    // Copies the items of `other`, moved by the offset. It leaves w, asc and desc alone, so each
    // caller has to enlarge them itself.
    void place(const Box &other, double dx, double dy)
    {
        for (const auto &item : other.items) {
            if (const auto *g = std::get_if<MathText::Glyphs>(&item)) {
                MathText::Glyphs m = *g;
                m.x += dx;
                m.y += dy;
                items.emplace_back(m);
            } else {
                MathText::Rule r = std::get<MathText::Rule>(item);
                for (QPointF &p : r.points)
                    p += QPointF(dx, dy);
                items.emplace_back(r);
            }
        }
    }
};

// Measures with the fonts of one device, or with the default metrics when the device is null. It
// keeps only the pointer and lives no longer than the MathText constructor.
class Layout {
public:
    Layout(const QFont &font, const QPaintDevice *device) : m_font(font), m_device(device) {}

    Box box(const Node &n, double scale) const
    {
        switch (n.kind) {
        case Node::Kind::Group: {
            Box b;
            for (const auto &c : n.children)
                append(b, box(*c, scale));
            // An empty group has no width but keeps half the ascent, so "{}^2" has a base whose
            // height the script can be placed against.
            if (n.children.empty())
                b.asc = metrics(scale, false).ascent() * 0.5;
            return b;
        }
        case Node::Kind::Text:
            return glyphs(n.text, n.italic, scale);
        case Node::Kind::Space: {
            Box b;
            // The font's height serves as the em. With a height of 18, "\," adds 3 and "\!" takes
            // 3 away, which pulls the next item back over the last.
            b.w = n.em * metrics(scale, false).height();
            return b;
        }
        case Node::Kind::Script:
            return script(n, scale);
        case Node::Kind::Frac:
            return frac(n, scale);
        case Node::Kind::Sqrt:
            return sqrt(n, scale);
        case Node::Kind::Delimited:
            return delimited(n, scale);
        }
        return {};
    }

private:
    QFont fontAt(double scale, bool italic) const
    {
        QFont f = m_font;
        f.setPointSizeF(std::max(1.0, m_font.pointSizeF() * scale));
        f.setItalic(italic);
        return f;
    }
    QFontMetricsF metrics(double scale, bool italic) const
    {
        const QFont f = fontAt(scale, italic);
        return m_device ? QFontMetricsF(f, m_device) : QFontMetricsF(f);
    }
    double ruleWidth(double scale) const
    {
        // Lines never get thinner than one unit, however small the script.
        return std::max(1.0, metrics(scale, false).lineWidth());
    }
    // Height above the baseline, half an x-height, at which fraction bars run.
    double axis(double scale) const { return metrics(scale, false).xHeight() * 0.5; }

    static void append(Box &b, const Box &next)
    {
        // Placed before the width grows, since the old width is where the next box begins.
        b.place(next, b.w, 0);
        b.w += next.w;
        b.asc = std::max(b.asc, next.asc);
        b.desc = std::max(b.desc, next.desc);
    }

    Box glyphs(const QString &text, bool italic, double scale) const
    {
        Box b;
        if (text.isEmpty())
            return b;
        const QFontMetricsF fm = metrics(scale, italic);
        const QRectF tight = fm.tightBoundingRect(text);
        b.w = fm.horizontalAdvance(text);
        // Italics lean past their advance; keep the overhang inside the box.
        if (italic)
            b.w = std::max(b.w, tight.right() + 1);
        // Low glyphs such as a full stop still count as one x-height tall, so scripts and bars
        // above them do not drop down.
        b.asc = std::max(-tight.top(), fm.xHeight());
        // The tight box of a raised glyph such as a minus ends above the baseline; the descent is
        // then held at 0.
        b.desc = std::max(tight.bottom(), 0.0);
        // Stores the size that fontAt() settled on, limit included, so whoever draws the item gets
        // the font measured here.
        b.items.emplace_back(
            MathText::Glyphs{text, 0, 0, fontAt(scale, italic).pointSizeF(), italic});
        return b;
    }

    Box script(const Node &n, double scale) const
    {
        Box b = box(*n.children[0], scale);
        const double s = std::max(kMinScale, scale * kScriptScale);
        const QFontMetricsF fm = metrics(scale, false);
        // Both scripts start at this x, one above the other, so b.w must stay unchanged until both
        // are placed.
        const double x = b.w + 1;
        double right = b.w;
        if (n.children[1]) {
            const Box sup = box(*n.children[1], s);
            // With a base ascent of 10, a script ascent of 6 and an x-height of 7, the shift is
            // the larger of 6.4 and 6.3; the box then rises to 12.4. The second term keeps the
            // script up when the base is low.
            const double shift = std::max(b.asc - sup.asc * 0.6, fm.xHeight() * 0.9);
            b.place(sup, x, -shift);
            right = std::max(right, x + sup.w);
            b.asc = std::max(b.asc, shift + sup.asc);
        }
        if (n.children[2]) {
            const Box sub = box(*n.children[2], s);
            const double shift = std::max(fm.xHeight() * 0.45, b.desc * 0.5);
            b.place(sub, x, shift);
            right = std::max(right, x + sub.w);
            b.desc = std::max(b.desc, shift + sub.desc);
        }
        b.w = right;
        return b;
    }

    Box frac(const Node &n, double scale) const
    {
        const double s = std::max(kMinScale, scale * kFracScale);
        const Box num = box(*n.children[0], s);
        const Box den = box(*n.children[1], s);
        const double rule = ruleWidth(scale);
        const double gap = std::max(rule * 1.5, metrics(scale, false).height() * 0.08);
        const double pad = rule * 2;
        // Numerator 10 wide, denominator 20 and pad 2 give a width of 24, with the numerator
        // starting at 7 and the denominator at 2.
        const double w = std::max(num.w, den.w) + 2 * pad;
        const double bar = -axis(scale);
        Box b;
        b.w = w;
        // Raised by its own descent, so its lowest ink, not its baseline, clears the bar by the
        // gap. The denominator is lowered by its ascent for the same reason.
        b.place(num, (w - num.w) / 2, bar - gap - num.desc);
        b.place(den, (w - den.w) / 2, bar + gap + den.asc);
        b.items.emplace_back(MathText::Rule{{QPointF(0, bar), QPointF(w, bar)}, rule});
        b.asc = -bar + gap + num.desc + num.asc;
        b.desc = std::max(0.0, bar + gap + den.asc + den.desc);
        return b;
    }

    Box sqrt(const Node &n, double scale) const
    {
        const Box body = box(*n.children[0], scale);
        const double rule = ruleWidth(scale);
        const double gap = rule * 2;
        // A body with ascent 10 and descent 2 under a rule of 1 puts the overline at 12 and makes
        // the sign 14 high, with a hook 4.9 wide.
        const double top = body.asc + gap;
        const double h = top + body.desc;
        const double hook = std::max(h * 0.35, 4.0);
        Box b;
        double x0 = 0;
        if (n.children[1]) {
            const Box index = box(*n.children[1], std::max(kMinScale, scale * 0.55));
            b.place(index, 0, -(h * 0.45));
            // The index may overlap the first 0.4 of the hook; only the part wider than that
            // pushes the sign to the right.
            x0 = std::max(0.0, index.w - hook * 0.4);
            b.asc = std::max(b.asc, h * 0.45 + index.asc);
        }
        // The stroke dips at a, turns at its lowest point c, climbs to d and ends as the overline
        // at e.
        const QPointF a(x0, -h * 0.35), c(x0 + hook * 0.45, body.desc), d(x0 + hook, -top),
            e(x0 + hook + body.w + gap, -top);
        b.items.emplace_back(
            MathText::Rule{{QPointF(x0 - hook * 0.15, -h * 0.3), a, c, d, e}, rule});
        b.place(body, x0 + hook + gap * 0.5, 0);
        b.w = e.x() + rule;
        b.asc = std::max(b.asc, top + rule);
        b.desc = std::max(b.desc, body.desc);
        return b;
    }

    // A bracket drawn as a stroke from `top` to `bottom` at the left edge of a box `w` wide.
    static MathText::Rule bracket(QChar d, double w, double top, double bottom, double pen,
                                  bool left)
    {
        // Maps a fraction of the width, mirrored for the right side, so one list of points serves
        // both: with w 10, 0.3 is 3 on the left and 7 on the right.
        auto X = [&](double f) { return left ? f * w : w - f * w; };
        const double mid = (top + bottom) / 2;
        std::vector<QPointF> p;
        if (d == '(' || d == ')') {
            QPainterPath path(QPointF(X(0.85), top));
            // The control point lies outside the box, but the curve only reaches 0.375 of the
            // width. It is sampled at 17 points because a Rule holds straight segments.
            path.quadTo(QPointF(X(-0.1), mid), QPointF(X(0.85), bottom));
            for (int i = 0; i <= 16; ++i)
                p.push_back(path.pointAtPercent(i / 16.0));
        } else if (d == '[' || d == ']') {
            p = {{X(0.85), top}, {X(0.3), top}, {X(0.3), bottom}, {X(0.85), bottom}};
        } else if (d == '{' || d == '}') {
            p = {{X(0.9), top},
                 {X(0.5), top + 0.05 * (bottom - top)},
                 {X(0.5), mid - 0.06 * (bottom - top)},
                 {X(0.1), mid},
                 {X(0.5), mid + 0.06 * (bottom - top)},
                 {X(0.5), bottom - 0.05 * (bottom - top)},
                 {X(0.9), bottom}};
        } else if (d == QChar(0x27e8) || d == QChar(0x27e9)) {
            p = {{X(0.85), top}, {X(0.2), mid}, {X(0.85), bottom}};
        } else if (d == '/') {
            p = {{w * 0.9, top}, {w * 0.1, bottom}};
        } else {
            p = {{w / 2, top}, {w / 2, bottom}};
            if (d == QChar(0x2016))
                p = {{w * 0.35, top}, {w * 0.35, bottom}};
        }
        return {p, pen};
    }

    Box delimited(const Node &n, double scale) const
    {
        const Box body = box(*n.children[0], scale);
        const QFontMetricsF fm = metrics(scale, false);
        const double pen = ruleWidth(scale) * 1.2;
        // The delimiters span at least a usual line of text, so those around a small body do not
        // shrink to its size.
        const double top = -std::max(body.asc, fm.ascent() * 0.75) - pen;
        const double bottom = std::max(body.desc, fm.descent() * 0.6) + pen;
        // Tall delimiters widen with their height: at 42 high they take at least 7.56.
        const double dw = std::max(fm.horizontalAdvance('(') * 0.8, (bottom - top) * 0.18);
        Box b;
        if (!n.text.isEmpty()) {
            Box l;
            l.w = dw;
            l.items.emplace_back(bracket(n.text[0], dw, top, bottom, pen, true));
            b.place(l, 0, 0);
            b.w = dw;
        }
        b.place(body, b.w, 0);
        b.w += body.w;
        if (!n.right.isEmpty()) {
            Box r;
            r.items.emplace_back(bracket(n.right[0], dw, top, bottom, pen, false));
            if (n.right[0] == QChar(0x2016)) {
                auto second = bracket(n.right[0], dw, top, bottom, pen, false);
                // The first bar stands at 0.35 of the width, so this shift puts its twin at 0.65,
                // evenly about the middle.
                for (QPointF &p : second.points)
                    p.rx() += dw * 0.3;
                r.items.emplace_back(second);
            }
            b.place(r, b.w, 0);
            b.w += dw;
        }
        if (n.text.size() == 1 && n.text[0] == QChar(0x2016)) {
            auto second = bracket(n.text[0], dw, top, bottom, pen, true);
            for (QPointF &p : second.points)
                p.rx() += dw * 0.3;
            // Needs no offset, as the left delimiter begins at x 0 of this box.
            b.items.emplace_back(second);
        }
        b.asc = -top + pen / 2;
        b.desc = bottom + pen / 2;
        return b;
    }

    QFont m_font;
    const QPaintDevice *m_device;
};

} // namespace

MathText::MathText(const std::string &tex, const QFont &font, const QPaintDevice *device)
    : m_font(font)
{
    // A syntax error throws std::invalid_argument from here, before any font is measured.
    const NodePtr root = mathparse::parse(tex);
    Layout layout(font, device);
    Box b = layout.box(*root, 1.0);
    m_width = b.w;
    m_ascent = b.asc;
    m_descent = b.desc;
    m_items = std::move(b.items);
}

void MathText::paint(QPainter &painter, QPointF topLeft) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The caller gives the top left corner, while items are relative to the baseline, one ascent
    // further down.
    const QPointF origin = topLeft + QPointF(0, m_ascent);
    // Read once before the loop, because each item replaces the painter's pen; restore() gives the
    // caller's back.
    const QColor color = painter.pen().color();
    for (const Item &item : m_items) {
        if (const auto *g = std::get_if<Glyphs>(&item)) {
            QFont f = m_font;
            f.setPointSizeF(g->pointSize);
            f.setItalic(g->italic);
            painter.setFont(f);
            painter.setPen(color);
            painter.drawText(origin + QPointF(g->x, g->y), g->text);
        } else {
            const Rule &r = std::get<Rule>(item);
            QPen pen(color, r.width);
            // Flat caps end a fraction bar exactly at the edges of its box, where other caps would
            // reach past them.
            pen.setCapStyle(Qt::FlatCap);
            pen.setJoinStyle(Qt::MiterJoin);
            painter.setPen(pen);
            QPolygonF line;
            for (const QPointF &p : r.points)
                line << origin + p;
            painter.drawPolyline(line);
        }
    }
    painter.restore();
}

} // namespace orvane::plot
