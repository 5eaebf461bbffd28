#include "lib/stats/densityscatter.h"

#include "lib/stats/gaussiankde2d.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <utility>

namespace orvane::stats {

std::vector<std::string> DensityScatter::columnNames() const
{
    std::vector<std::string> n{"x", "y", "color"};
    if (!size.empty())
        n.push_back("size");
    return n;
}

std::vector<double> *DensityScatter::column(const std::string &name)
{
    return name == "x"       ? &x
           : name == "y"     ? &y
           : name == "color" ? &color
           : name == "size"  ? &size
                             : nullptr;
}

std::vector<double> DensityScatter::areas(double s) const
{
    std::vector<double> a = size.empty() ? std::vector<double>{1.0} : size;
    for (double &v : a)
        v = s * std::abs(v);
    return a;
}

void colourByDensity(DensityScatter &p)
{
    if (p.x.size() != p.y.size())
        throw std::length_error("x holds " + std::to_string(p.x.size()) + " values and y " +
                                std::to_string(p.y.size()));
    for (const auto &[v, what] : {std::pair{&p.size, "size"}, std::pair{&p.color, "colour"}})
        if (!v->empty() && v->size() != p.x.size())
            throw std::length_error("the " + std::string(what) + " column holds " +
                                    std::to_string(v->size()) + " values for " +
                                    std::to_string(p.x.size()) + " points");
    if (!p.color.empty())
        return;
    DensityOrder d = densityOrder(p.x, p.y);
    for (std::vector<double> *v : {&p.x, &p.y, &p.size})
        reorder(*v, d.order);
    p.color = std::move(d.scaled);
}

DensityOrder densityOrder(const std::vector<double> &x, const std::vector<double> &y)
{
    std::vector<double> density = kdeAtPoints(x, y);
    DensityOrder d;
    d.order.resize(density.size());
    std::iota(d.order.begin(), d.order.end(), 0);
    std::stable_sort(d.order.begin(), d.order.end(),
                     [&](size_t a, size_t b) { return density[a] < density[b]; });
    reorder(density, d.order);
    const double lo = density.front(), hi = density.back();
    d.scaled.resize(density.size());
    for (size_t i = 0; i < density.size(); ++i)
        d.scaled[i] = hi > lo ? (density[i] - lo) / (hi - lo) : 1.0;
    return d;
}

void reorder(std::vector<double> &v, const std::vector<size_t> &order)
{
    if (v.empty())
        return;
    std::vector<double> out(v.size());
    for (size_t i = 0; i < order.size(); ++i)
        out[i] = v[order[i]];
    v.swap(out);
}

} // namespace orvane::stats
