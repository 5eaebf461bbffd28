#include "lib/fit/shgo.h"
#include "lib/fit/slsqp.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>

namespace orvane::fit {

namespace {

struct Vertex {
    std::vector<double> x; // in the box
    double f = 0;
    std::vector<size_t> nn; // neighbours
};

std::string shortest(double v)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, r.ptr);
    if (s.find_first_of(".ein") == std::string::npos)
        s += ".0"; // as Python writes a whole float
    return s;
}

} // namespace

ShgoResult shgo(const ScalarFunction &f, const std::vector<std::pair<double, double>> &bounds,
                const ShgoOptions &o)
{
    const size_t dim = bounds.size();
    if (dim == 0)
        throw std::invalid_argument("shgo needs bounds for at least one variable");
    if (dim >= 8 * sizeof(size_t) - 1)
        throw std::invalid_argument("shgo: too many variables for the cube's corners");
    std::vector<std::pair<double, double>> box = bounds;
    for (auto &[lo, hi] : box) {
        if (!std::isfinite(lo))
            lo = -1e50;
        if (!std::isfinite(hi))
            hi = 1e50;
        if (lo > hi)
            throw std::invalid_argument("Error: lb > ub in bounds.");
    }

    // The corners in the order scipy's triangulation creates them (the extreme two, then
    // depth first along every path that sets one coordinate after another), the centre last;
    // each evaluated once, when it is created.
    const size_t ncorner = size_t(1) << dim;
    std::vector<Vertex> vs;
    std::vector<size_t> ofCorner(ncorner, SIZE_MAX);
    int nfev = 0;
    const auto vertexAt = [&](const std::vector<double> &unit) {
        Vertex v;
        v.x.resize(dim);
        for (size_t i = 0; i < dim; ++i)
            v.x[i] = unit[i] * (box[i].second - box[i].first) + box[i].first;
        v.f = f(v.x);
        ++nfev;
        vs.push_back(std::move(v));
        return vs.size() - 1;
    };
    const auto corner = [&](size_t mask) {
        if (ofCorner[mask] == SIZE_MAX) {
            std::vector<double> unit(dim);
            for (size_t i = 0; i < dim; ++i)
                unit[i] = (mask >> i) & 1 ? 1.0 : 0.0;
            ofCorner[mask] = vertexAt(unit);
        }
        return ofCorner[mask];
    };
    corner(0);
    corner(ncorner - 1);
    const auto walk = [&](auto &&self, size_t mask) -> void {
        for (size_t i = 0; i < dim; ++i)
            if (!((mask >> i) & 1)) {
                corner(mask | (size_t(1) << i));
                self(self, mask | (size_t(1) << i));
            }
    };
    walk(walk, 0);
    const size_t centre = vertexAt(std::vector<double>(dim, 0.5));
    for (size_t a = 0; a < ncorner; ++a)
        for (size_t b = 0; b < ncorner; ++b)
            if (a != b && ((a & b) == a || (a & b) == b) && !(a == 0 && b == ncorner - 1) &&
                !(b == 0 && a == ncorner - 1))
                vs[ofCorner[a]].nn.push_back(ofCorner[b]);
    for (size_t a = 0; a < ncorner; ++a) {
        vs[ofCorner[a]].nn.push_back(centre);
        vs[centre].nn.push_back(ofCorner[a]);
    }

    // the minimiser pool: vertices strictly below all their neighbours, lowest first
    std::vector<size_t> pool;
    for (size_t k = 0; k < vs.size(); ++k)
        if (std::all_of(vs[k].nn.begin(), vs[k].nn.end(),
                        [&](size_t j) { return vs[k].f < vs[j].f; }))
            pool.push_back(k);
    std::stable_sort(pool.begin(), pool.end(), [&](size_t a, size_t b) {
        return vs[a].f < vs[b].f || (!std::isnan(vs[a].f) && std::isnan(vs[b].f));
    });

    ShgoResult res;
    res.nit = 2; // scipy counts the one iteration done plus one
    if (pool.empty()) {
        double lowest = std::numeric_limits<double>::infinity();
        size_t at = SIZE_MAX;
        for (size_t k = 0; k < vs.size(); ++k)
            if (vs[k].f < lowest) {
                lowest = vs[k].f;
                at = k;
            }
        res.x = at == SIZE_MAX ? vs.front().x : vs[at].x;
        res.fun = at == SIZE_MAX ? std::numeric_limits<double>::quiet_NaN() : lowest;
        res.nfev = nfev;
        res.success = false;
        res.message = "Failed to find a feasible minimizer point. Lowest sampling point = " +
                      (at == SIZE_MAX ? std::string("None") : shortest(lowest));
        return res;
    }

    // SLSQP from a minimiser within the box spanned by its neighbours
    const SlsqpOptions local{.maxiter = o.localMaxiter, .ftol = o.localFtol};
    const auto minimise = [&](size_t k) {
        const Vertex &v = vs[k];
        std::vector<std::pair<double, double>> cb = box;
        for (size_t j : v.nn)
            for (size_t i = 0; i < dim; ++i) {
                const double xi = vs[j].x[i];
                if (xi < v.x[i] && xi > cb[i].first)
                    cb[i].first = xi;
                if (xi > v.x[i] && xi < cb[i].second)
                    cb[i].second = xi;
            }
        const ScalarResult r = slsqp(f, v.x, cb, local);
        res.nlfev += r.nfev;
        res.minima.push_back({r.x, r.fun});
        return r.x;
    };
    std::vector<double> last = minimise(pool.front());
    pool.erase(pool.begin());
    while (!pool.empty()) {
        // the remaining start farthest from the last minimum (the later one of a tie)
        std::vector<double> dist(pool.size());
        for (size_t p = 0; p < pool.size(); ++p) {
            double s = 0;
            for (size_t i = 0; i < dim; ++i) {
                const double d = last[i] - vs[pool[p]].x[i];
                s += d * d;
            }
            dist[p] = std::sqrt(s);
        }
        std::vector<size_t> order(pool.size());
        std::iota(order.begin(), order.end(), size_t(0));
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return dist[a] < dist[b]; });
        const size_t pick = order.back();
        last = minimise(pool[pick]);
        pool.erase(pool.begin() + std::ptrdiff_t(pick));
    }
    std::stable_sort(res.minima.begin(), res.minima.end(),
                     [](const ShgoMinimum &a, const ShgoMinimum &b) {
                         return a.fun < b.fun || (!std::isnan(a.fun) && std::isnan(b.fun));
                     });
    res.x = res.minima.front().x;
    res.fun = res.minima.front().fun;
    res.nfev = nfev + res.nlfev;
    res.success = true;
    res.message = "Optimization terminated successfully.";
    return res;
}

} // namespace orvane::fit
