#pragma once
// A Points table as an Eigen matrix, one row per point.

#include "lib/cluster/points.h"

#include <Eigen/Dense>

namespace orvane::cluster::detail {

inline Eigen::MatrixXd toMatrix(const Points &points)
{
    Eigen::MatrixXd X{Eigen::Index(points.rows), Eigen::Index(points.cols)};
    for (std::size_t i = 0; i < points.rows; ++i)
        for (std::size_t j = 0; j < points.cols; ++j)
            X(Eigen::Index(i), Eigen::Index(j)) = points.at(i, j);
    return X;
}

} // namespace orvane::cluster::detail
