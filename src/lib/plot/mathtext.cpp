#include "lib/plot/mathtext.h"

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

// Sizes relative to the surrounding text, as mathtext's TeX-like layout shrinks them.
constexpr double kScriptScale = 0.7;
constexpr double kFracScale = 0.85;
constexpr double kMinScale = 0.35;

const std::map<std::string, QString> &symbols()
{
    static const std::map<std::string, QString> table = [] {
        std::map<std::string, QString> t;
        const char *greek[][2] = {
            {"alpha", "\u03b1"},
            {"beta", "\u03b2"},
            {"gamma", "\u03b3"},
            {"delta", "\u03b4"},
            {"epsilon", "\u03f5"},
            {"varepsilon", "\u03b5"},
            {"zeta", "\u03b6"},
            {"eta", "\u03b7"},
            {"theta", "\u03b8"},
            {"iota", "\u03b9"},
            {"kappa", "\u03ba"},
            {"lambda", "\u03bb"},
            {"mu", "\u03bc"},
            {"nu", "\u03bd"},
            {"xi", "\u03be"},
            {"pi", "\u03c0"},
            {"rho", "\u03c1"},
            {"sigma", "\u03c3"},
            {"tau", "\u03c4"},
            {"upsilon", "\u03c5"},
            {"phi", "\u03d5"},
            {"varphi", "\u03c6"},
            {"chi", "\u03c7"},
            {"psi", "\u03c8"},
            {"omega", "\u03c9"},
            {"Gamma", "\u0393"},
            {"Delta", "\u0394"},
            {"Theta", "\u0398"},
            {"Lambda", "\u039b"},
            {"Xi", "\u039e"},
            {"Pi", "\u03a0"},
            {"Sigma", "\u03a3"},
            {"Phi", "\u03a6"},
            {"Psi", "\u03a8"},
            {"Omega", "\u03a9"},
            {"cdot", "\u00b7"},
            {"times", "\u00d7"},
            {"pm", "\u00b1"},
            {"mp", "\u2213"},
            {"infty", "\u221e"},
            {"approx", "\u2248"},
            {"leq", "\u2264"},
            {"le", "\u2264"},
            {"geq", "\u2265"},
            {"ge", "\u2265"},
            {"neq", "\u2260"},
            {"ne", "\u2260"},
            {"partial", "\u2202"},
            {"nabla", "\u2207"},
            {"sum", "\u2211"},
            {"prod", "\u220f"},
            {"int", "\u222b"},
            {"prime", "\u2032"},
            {"circ", "\u2218"},
            {"degree", "\u00b0"},
            {"ell", "\u2113"},
            {"hbar", "\u0127"},
            {"rightarrow", "\u2192"},
            {"leftarrow", "\u2190"},
            {"propto", "\u221d"},
            {"div", "\u00f7"},
            {"ast", "\u2217"},
            {"%", "%"},
            {"$", "$"},
            {"_", "_"},
            {"#", "#"},
            {"&", "&"},
            {"{", "{"},
            {"}", "}"},
            {"|", "\u2016"},
            {"backslash", "\\"},
            {"langle", "\u27e8"},
            {"rangle", "\u27e9"},
            {"lbrace", "{"},
            {"rbrace", "}"},
            {"lbrack", "["},
            {"rbrack", "]"},
        };
        for (const auto &g : greek)
            t[g[0]] = QString::fromUtf8(g[1]);
        return t;
    }();
    return table;
}

// Named operators set upright.
bool isFunctionName(const std::string &name)
{
    static const char *names[] = {"exp",    "log",  "ln",   "lg",   "sin",    "cos",
                                  "tan",    "sinh", "cosh", "tanh", "arcsin", "arccos",
                                  "arctan", "sec",  "csc",  "cot",  "min",    "max",
                                  "lim",    "det",  "erf",  "sgn",  "arg",    "deg"};
    return std::find_if(std::begin(names), std::end(names),
                        [&](const char *n) { return name == n; }) != std::end(names);
}

double spaceOf(const std::string &command)
{
    if (command == ",")
        return 3.0 / 18;
    if (command == ":" || command == ">")
        return 4.0 / 18;
    if (command == ";")
        return 5.0 / 18;
    if (command == " " || command == "space")
        return 0.33;
    if (command == "quad")
        return 1.0;
    if (command == "qquad")
        return 2.0;
    if (command == "!")
        return -3.0 / 18;
    return -100;
}

struct Node;
using NodePtr = std::unique_ptr<Node>;

struct Node {
    enum class Kind { Group, Text, Space, Script, Frac, Sqrt, Delimited };
    Kind kind = Kind::Group;
    QString text;                  // Text: the glyphs; Delimited: left then right delimiter
    bool italic = false;           // Text
    double em = 0;                 // Space
    std::vector<NodePtr> children; // Group: items; Script: base, sup, sub; Frac: num, den;
                                   // Sqrt: body, index; Delimited: body
    QString right;                 // Delimited
};

class Parser {
public:
    explicit Parser(const std::string &tex) : m_s(QString::fromStdString(tex)) {}

    NodePtr parse()
    {
        NodePtr root = group('\0');
        if (m_i < m_s.size())
            fail("unexpected '" + QString(m_s[m_i]) + "'");
        return root;
    }

private:
    [[noreturn]] void fail(const QString &why) const
    {
        throw std::invalid_argument(
            QStringLiteral("math text at character %1: %2").arg(m_i + 1).arg(why).toStdString());
    }

    bool atEnd() const { return m_i >= m_s.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_s[m_i]; }

    void skipSpaces()
    {
        while (!atEnd() && m_s[m_i].isSpace())
            ++m_i;
    }

    // Items up to `close` ('}' or ']'), or to the end when close is '\0'.
    NodePtr group(char close)
    {
        auto g = std::make_unique<Node>();
        g->kind = Node::Kind::Group;
        while (true) {
            skipSpaces();
            if (atEnd()) {
                if (close != '\0')
                    fail(QStringLiteral("missing '%1'").arg(QChar(close)));
                return g;
            }
            const QChar c = peek();
            if (close != '\0' && c == QChar(close)) {
                ++m_i;
                return g;
            }
            if (c == '}')
                fail(QStringLiteral("unbalanced '}'"));
            if (close == '\0' && c == ']') {
                // A bracket outside an optional argument is an ordinary character.
            }
            if (m_stopAtRight && c == '\\' && m_s.mid(m_i, 6) == QLatin1String("\\right"))
                return g;
            g->children.push_back(scripted());
        }
    }

    NodePtr scripted()
    {
        NodePtr base = atom();
        NodePtr sup, sub;
        while (true) {
            skipSpaces();
            const QChar c = peek();
            if (c != '^' && c != '_')
                break;
            ++m_i;
            skipSpaces();
            if (atEnd())
                fail(QStringLiteral("'%1' needs something to raise or lower").arg(c));
            NodePtr &slot = c == '^' ? sup : sub;
            if (slot)
                fail(QStringLiteral("double %1script").arg(c == '^' ? "super" : "sub"));
            slot = atom();
        }
        if (!sup && !sub)
            return base;
        auto s = std::make_unique<Node>();
        s->kind = Node::Kind::Script;
        s->children.push_back(std::move(base));
        s->children.push_back(std::move(sup));
        s->children.push_back(std::move(sub));
        return s;
    }

    NodePtr text(QString t, bool italic)
    {
        auto n = std::make_unique<Node>();
        n->kind = Node::Kind::Text;
        n->text = std::move(t);
        n->italic = italic;
        return n;
    }

    NodePtr required(const char *command)
    {
        skipSpaces();
        if (atEnd() || peek() == '}')
            fail(QStringLiteral("\\%1 needs an argument").arg(command));
        return atom();
    }

    QString delimiter(const char *command)
    {
        skipSpaces();
        if (atEnd())
            fail(QStringLiteral("\\%1 needs a delimiter").arg(command));
        const QChar c = m_s[m_i++];
        if (c == '.')
            return {};
        if (QStringLiteral("()[]|/").contains(c))
            return c;
        if (c == '\\') {
            const std::string name = commandName();
            if (name == "{" || name == "lbrace")
                return QStringLiteral("{");
            if (name == "}" || name == "rbrace")
                return QStringLiteral("}");
            if (name == "langle" || name == "rangle" || name == "|")
                return symbols().at(name);
        }
        fail(QStringLiteral("\\%1 takes no such delimiter").arg(command));
    }

    std::string commandName()
    {
        const qsizetype start = m_i;
        if (!atEnd() && m_s[m_i].isLetter()) {
            while (!atEnd() && m_s[m_i].isLetter())
                ++m_i;
        } else if (!atEnd()) {
            ++m_i;
        }
        return m_s.mid(start, m_i - start).toStdString();
    }

    NodePtr atom()
    {
        skipSpaces();
        if (atEnd())
            fail(QStringLiteral("unexpected end"));
        const QChar c = m_s[m_i];
        if (c == '{') {
            ++m_i;
            return group('}');
        }
        if (c == '}')
            fail(QStringLiteral("unbalanced '}'"));
        if (c == '^' || c == '_')
            fail(QStringLiteral("'%1' without a base").arg(c));
        if (c == '\\') {
            ++m_i;
            if (atEnd())
                fail(QStringLiteral("a lone backslash"));
            return command(commandName());
        }
        ++m_i;
        if (c.isLetter())
            return text(c, true);
        // Mathtext sets a hyphen as a minus sign.
        return text(c == '-' ? QChar(0x2212) : c, false);
    }

    NodePtr command(const std::string &name)
    {
        if (name == "frac" || name == "dfrac" || name == "tfrac") {
            auto f = std::make_unique<Node>();
            f->kind = Node::Kind::Frac;
            f->children.push_back(required("frac"));
            f->children.push_back(required("frac"));
            return f;
        }
        if (name == "sqrt") {
            auto r = std::make_unique<Node>();
            r->kind = Node::Kind::Sqrt;
            NodePtr index;
            skipSpaces();
            if (peek() == '[') {
                ++m_i;
                index = group(']');
            }
            r->children.push_back(required("sqrt"));
            r->children.push_back(std::move(index));
            return r;
        }
        if (name == "left") {
            auto d = std::make_unique<Node>();
            d->kind = Node::Kind::Delimited;
            d->text = delimiter("left");
            const bool outer = m_stopAtRight;
            m_stopAtRight = true;
            NodePtr body = group('\0');
            m_stopAtRight = outer;
            if (m_s.mid(m_i, 6) != QLatin1String("\\right"))
                fail(QStringLiteral("\\left without \\right"));
            m_i += 6;
            d->right = delimiter("right");
            d->children.push_back(std::move(body));
            return d;
        }
        if (name == "right")
            fail(QStringLiteral("\\right without \\left"));
        if (name == "mathrm" || name == "mathdefault" || name == "rm" || name == "text" ||
            name == "mathit" || name == "operatorname") {
            const bool italic = name == "mathit";
            skipSpaces();
            if (name == "rm")
                return text({}, false);
            if (peek() != '{')
                fail(QStringLiteral("\\%1 needs a {group}").arg(QString::fromStdString(name)));
            NodePtr g = atom();
            setUpright(*g, italic);
            return g;
        }
        if (isFunctionName(name))
            return text(QString::fromStdString(name), false);
        const double em = spaceOf(name);
        if (em > -100) {
            auto s = std::make_unique<Node>();
            s->kind = Node::Kind::Space;
            s->em = em;
            return s;
        }
        const auto it = symbols().find(name);
        if (it == symbols().end()) {
            m_i -= qsizetype(name.size()) + 1;
            fail(QStringLiteral("unknown command \\%1").arg(QString::fromStdString(name)));
        }
        const QString sym = it->second;
        const bool lowerGreek =
            sym.size() == 1 && sym[0].unicode() >= 0x3b1 && sym[0].unicode() <= 0x3f5;
        return text(sym, lowerGreek);
    }

    static void setUpright(Node &n, bool italic)
    {
        if (n.kind == Node::Kind::Text)
            n.italic = italic;
        for (auto &c : n.children)
            if (c)
                setUpright(*c, italic);
    }

    QString m_s;
    qsizetype m_i = 0;
    bool m_stopAtRight = false;
};

// A laid-out piece: items relative to its origin on the baseline at the left edge, y down.
struct Box {
    double w = 0, asc = 0, desc = 0;
    std::vector<MathText::Item> items;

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
            if (n.children.empty())
                b.asc = metrics(scale, false).ascent() * 0.5;
            return b;
        }
        case Node::Kind::Text:
            return glyphs(n.text, n.italic, scale);
        case Node::Kind::Space: {
            Box b;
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
        return std::max(1.0, metrics(scale, false).lineWidth());
    }
    double axis(double scale) const { return metrics(scale, false).xHeight() * 0.5; }

    static void append(Box &b, const Box &next)
    {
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
        b.asc = std::max(-tight.top(), fm.xHeight());
        b.desc = std::max(tight.bottom(), 0.0);
        b.items.emplace_back(
            MathText::Glyphs{text, 0, 0, fontAt(scale, italic).pointSizeF(), italic});
        return b;
    }

    Box script(const Node &n, double scale) const
    {
        Box b = box(*n.children[0], scale);
        const double s = std::max(kMinScale, scale * kScriptScale);
        const QFontMetricsF fm = metrics(scale, false);
        const double x = b.w + 1;
        double right = b.w;
        if (n.children[1]) {
            const Box sup = box(*n.children[1], s);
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
        const double w = std::max(num.w, den.w) + 2 * pad;
        const double bar = -axis(scale);
        Box b;
        b.w = w;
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
        const double top = body.asc + gap;
        const double h = top + body.desc;
        const double hook = std::max(h * 0.35, 4.0);
        Box b;
        double x0 = 0;
        if (n.children[1]) {
            const Box index = box(*n.children[1], std::max(kMinScale, scale * 0.55));
            b.place(index, 0, -(h * 0.45));
            x0 = std::max(0.0, index.w - hook * 0.4);
            b.asc = std::max(b.asc, h * 0.45 + index.asc);
        }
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
        auto X = [&](double f) { return left ? f * w : w - f * w; };
        const double mid = (top + bottom) / 2;
        std::vector<QPointF> p;
        if (d == '(' || d == ')') {
            QPainterPath path(QPointF(X(0.85), top));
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
        const double top = -std::max(body.asc, fm.ascent() * 0.75) - pen;
        const double bottom = std::max(body.desc, fm.descent() * 0.6) + pen;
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
    Parser parser(tex);
    const NodePtr root = parser.parse();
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
    const QPointF origin = topLeft + QPointF(0, m_ascent);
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
