#pragma once

#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <string>
#include <variant>
#include <vector>

class QPainter;
class QPaintDevice;

namespace orvane::plot {

// A formula in matplotlib's mathtext (without the enclosing "$"), typeset for painting:
// superscripts and subscripts, \frac{a}{b}, \sqrt{x} and \sqrt[n]{x}, nested {groups},
// brackets (with \left and \right grown to their contents), Greek letters, the common
// operators and named functions (\exp, \sin, \ln, ...), \mathrm, \mathdefault and the spacing
// commands. Letters are set in italics and digits upright, as mathtext does.
class MathText {
public:
    // Lays `tex` out in `font` (its point size) for `device` (its dpi; null: the screen's).
    // Throws std::invalid_argument naming the position and cause of a syntax error (an
    // unbalanced brace, an unknown command, a missing argument).
    MathText(const std::string &tex, const QFont &font, const QPaintDevice *device = nullptr);

    // Extent of the typeset formula in device pixels.
    QSizeF size() const { return {m_width, m_ascent + m_descent}; }
    double ascent() const { return m_ascent; }
    // Paints with the painter's pen colour, the extent's top-left corner at `topLeft`.
    void paint(QPainter &painter, QPointF topLeft) const;

    // What the layout drew, for tests: glyph runs and rules, baseline-relative.
    struct Glyphs {
        QString text;
        double x = 0, y = 0, pointSize = 0;
        bool italic = false;
    };
    struct Rule {
        std::vector<QPointF> points;
        double width = 1;
    };
    using Item = std::variant<Glyphs, Rule>;
    const std::vector<Item> &items() const { return m_items; }

private:
    QFont m_font;
    double m_width = 0, m_ascent = 0, m_descent = 0;
    std::vector<Item> m_items;
};

} // namespace orvane::plot
