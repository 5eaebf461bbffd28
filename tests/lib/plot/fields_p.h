#pragma once

// matplotlib's contour demonstration field (1 - x/2 + x^5 + y^3) exp(-x^2 - y^2) on a
// 61 x 41 grid over [-3, 3] x [-2, 2]: closed and open lines, a saddle, levels both signs.

#include <cmath>
#include <vector>

namespace orvane::test {

struct Field {
    std::vector<double> x, y, z;
};

inline Field peaksField()
{
    Field f;
    for (int i = 0; i < 61; ++i)
        f.x.push_back(-3 + i * 0.1);
    for (int j = 0; j < 41; ++j)
        f.y.push_back(-2 + j * 0.1);
    for (double yy : f.y)
        for (double xx : f.x)
            f.z.push_back((1 - xx / 2 + std::pow(xx, 5) + std::pow(yy, 3)) *
                          std::exp(-xx * xx - yy * yy));
    return f;
}

} // namespace orvane::test
