#pragma once

// Whether drawn text can be read: the contrast ratio of two screen colours (sRGB, as WCAG
// defines it; 4.5:1 is the usual floor for body text), and the two colours a small area of a
// picture is painted in.
#include <QHash>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvane::test {

inline double luminance(QRgb c)
{
    auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}

inline double contrastRatio(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The commonest colour of `area` (what it is filled with) and the commonest other one (what is
// drawn on it): text drawn without antialiasing is all in its own colour.
inline std::pair<QRgb, QRgb> fillAndInk(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> count;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++count[image.pixel(x, y) | 0xff000000u];
    QRgb fill = 0, ink = 0;
    int most = 0, next = 0;
    for (auto it = count.cbegin(); it != count.cend(); ++it) {
        if (it.value() > most) {
            ink = fill;
            next = most;
            fill = it.key();
            most = it.value();
        } else if (it.value() > next) {
            ink = it.key();
            next = it.value();
        }
    }
    return {fill, ink};
}

} // namespace orvane::test
