#pragma once

#include "lib/cluster/points.h"

#include <vector>

namespace orvane::cluster {

// Zero mean and unit variance per feature, as scikit-learn's StandardScaler: population
// variance, and a feature of zero variance keeps scale 1 (it is only centred).
class StandardScaler {
public:
    void fit(const Points &points);
    Points transform(const Points &points) const;
    Points fitTransform(const Points &points);

    const std::vector<double> &mean() const { return m_mean; }
    const std::vector<double> &scale() const { return m_scale; }

private:
    std::vector<double> m_mean;
    std::vector<double> m_scale;
};

} // namespace orvane::cluster
