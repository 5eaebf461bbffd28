#pragma once

// Points for the vector writers' long paths.

#include <QPointF>

#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace orvane::test {

// Points of a long path: page coordinates, halves of the last place written (`unit`), and a
// few too far for the integer route (1e12 and more) at the ends of the writers' chunks of 4096.
inline std::vector<QPointF> longPathPoints(double unit)
{
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> page(0, 500);
    std::vector<QPointF> pts(9000);
    for (size_t i = 0; i < pts.size(); ++i) {
        const double half = (std::floor(page(rng) / unit) + 0.5) * unit;
        pts[i] = i % 3 ? QPointF(page(rng), page(rng)) : QPointF(half, -half);
    }
    for (size_t i : {size_t(0), size_t(4095), size_t(4096), size_t(5000), size_t(8999)})
        pts[i] = QPointF(i % 2 ? 1e12 : -3.5e15, i == 5000 ? 1e300 : 250.0);
    return pts;
}

} // namespace orvane::test
