#pragma once

#include <cstddef>
#include <vector>

namespace orvane::cluster {

// A table of points: `rows` samples of `cols` features, row-major.
struct Points {
    std::size_t rows = 0;
    std::size_t cols = 0;
    std::vector<double> values;

    double at(std::size_t r, std::size_t c) const { return values[r * cols + c]; }
    double &at(std::size_t r, std::size_t c) { return values[r * cols + c]; }
    const double *row(std::size_t r) const { return values.data() + r * cols; }
};

} // namespace orvane::cluster
