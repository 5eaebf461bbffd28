#pragma once

// The points of a density-coloured scatter and their drawing order: by the 2-D kernel density
// of the cloud at each point (kdeAtPoints), least dense first so that the densest are drawn
// on top.

#include <cstddef>
#include <string>
#include <vector>

namespace orvane::stats {

struct DensityScatter {
    std::vector<double> x, y;
    std::vector<double> color; // empty until coloured (or a caller's colour column)
    std::vector<double> size;  // empty without a size column

    // "x", "y", "color", and "size" when there is a size column: the columns kept, in order.
    std::vector<std::string> columnNames() const;
    // The column of that name; null for another name.
    std::vector<double> *column(const std::string &name);
    // Marker areas: `s` times each point's absolute size, or `s` alone without sizes.
    std::vector<double> areas(double s) const;
};

// Checks that y and the size and colour columns, when given, hold one value per point
// (std::length_error naming the column). Without a colour column the points (with their
// sizes) are sorted into densityOrder and coloured by the scaled density; a cloud without a
// density throws DegenerateCloud and is left as it was.
void colourByDensity(DensityScatter &points);

struct DensityOrder {
    // order[i]: the point drawn i-th (a stable sort: equal densities keep their order).
    std::vector<size_t> order;
    // The densities in drawing order, min-max scaled to 0..1; all 1 when they are equal.
    std::vector<double> scaled;
};

// Throws what kdeAtPoints throws (DegenerateCloud for a cloud that does not span the plane).
DensityOrder densityOrder(const std::vector<double> &x, const std::vector<double> &y);

// `v` permuted into `order` (v[order[0]], v[order[1]], ...); an empty `v` stays empty.
void reorder(std::vector<double> &v, const std::vector<size_t> &order);

} // namespace orvane::stats
