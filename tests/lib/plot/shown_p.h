#pragma once

// An editable 4x3 inch figure at 100 dpi with one axes at limits 0..10 both ways, shown in a
// view of its own pixel size.

#include "lib/plot/figureview.h"

#include <QtTest>

#include <cmath>
#include <memory>

namespace orvane::test {

// Pixel of data point (x, y) of an axes of `fig`.
inline QPoint pixelOf(const plot::Figure &fig, const plot::Axes &ax, double x, double y)
{
    const plot::Bbox b = ax.get_position();
    const double w = fig.widthPixels(), h = fig.heightPixels();
    const auto [x0, x1] = ax.get_xlim();
    const auto [y0, y1] = ax.get_ylim();
    const double px = b.x0 * w + (x - x0) / (x1 - x0) * b.width() * w;
    const double py = (1 - b.y1) * h + (y1 - y) / (y1 - y0) * b.height() * h;
    return QPoint(int(std::floor(px)), int(std::floor(py)));
}

struct Shown {
    std::shared_ptr<plot::Figure> fig = std::make_shared<plot::Figure>(4, 3, 100);
    plot::Axes *ax = fig->add_subplot();
    plot::FigureView view;
    Shown()
    {
        ax->set_xlim(0, 10);
        ax->set_ylim(0, 10);
    }
    void show()
    {
        view.resize(fig->widthPixels(), fig->heightPixels());
        view.setEditableFigure(fig);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.replot();
    }
    QPoint at(double x, double y) const { return pixelOf(*fig, *ax, x, y); }
    double pxX() const { return 10.0 / (ax->get_position().width() * fig->widthPixels()); }
    double pxY() const { return 10.0 / (ax->get_position().height() * fig->heightPixels()); }
};

} // namespace orvane::test
