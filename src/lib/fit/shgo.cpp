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
    // every one of the 2^dim corners is sampled and kept
    if (dim > 24)
        throw std::invalid_argument("shgo: " + std::to_string(dim) +
                                    " variables give too many corners to sample (at most 24)");
    std::vector<std::pair<double, double>> box = bounds;
    for (auto &[lo, hi] : box) {
        if (!std::isfinite(lo))
            lo = -1e50;
        if (!std::isfinite(hi))
            hi = 1e50;
        if (lo > hi)
            throw std::invalid_argument("Error: lb > ub in bounds.");
    }

    // Vertex k < 2^dim is the corner whose coordinate i is at its upper bound where bit i of k
    // is set; vertex 2^dim is the centre.
    const size_t ncorner = size_t(1) << dim, centre = ncorner, full = ncorner - 1;
    const auto position = [&](size_t k) {
        std::vector<double> x(dim);
        for (size_t i = 0; i < dim; ++i) {
            const double unit = k == centre ? 0.5 : ((k >> i) & 1 ? 1.0 : 0.0);
            x[i] = unit * (box[i].second - box[i].first) + box[i].first;
        }
        return x;
    };
    // Sampled in the order scipy's triangulation creates the vertices: the two extreme corners,
    // then depth first along the paths that raise one coordinate after another (a corner met
    // again has had all its upper corners made already), the centre last.
    std::vector<double> fv(ncorner + 1, 0.0);
    std::vector<char> made(ncorner, 0);
    std::vector<size_t> order;
    const auto sample = [&](size_t k) {
        fv[k] = f(position(k));
        order.push_back(k);
    };
    const auto corner = [&](size_t mask) {
        if (!made[mask]) {
            made[mask] = 1;
            sample(mask);
        }
    };
    corner(0);
    corner(full);
    std::vector<char> walked(ncorner, 0);
    const auto walk = [&](auto &&self, size_t mask) -> void {
        walked[mask] = 1;
        for (size_t i = 0; i < dim; ++i)
            if (!((mask >> i) & 1)) {
                const size_t up = mask | (size_t(1) << i);
                corner(up);
                if (!walked[up])
                    self(self, up);
            }
    };
    walk(walk, 0);
    sample(centre);
    const int nfev = int(order.size());

    // The cube's triangulation joins every two corners one of which lies below the other in
    // every coordinate, except the two extreme ones, and every corner to the centre.
    const auto forEachNeighbour = [&](size_t k, auto &&visit) {
        if (k == centre) {
            for (size_t b = 0; b < ncorner; ++b)
                if (!visit(b))
                    return;
            return;
        }
        if (!visit(centre))
            return;
        for (size_t b = (k - 1) & k; k != 0; b = (b - 1) & k) { // lower corners
            if (!(k == full && b == 0) && !visit(b))
                return;
            if (b == 0)
                break;
        }
        const size_t free = full & ~k;
        for (size_t t = free; t != 0; t = (t - 1) & free) // upper corners
            if (!(k == 0 && t == full) && !visit(k | t))
                return;
    };

    // the minimiser pool: vertices strictly below all their neighbours, lowest first
    std::vector<size_t> pool;
    for (size_t k : order) {
        bool lowest = true;
        forEachNeighbour(k, [&](size_t j) { return lowest = fv[k] < fv[j]; });
        if (lowest)
            pool.push_back(k);
    }
    std::stable_sort(pool.begin(), pool.end(), [&](size_t a, size_t b) {
        return fv[a] < fv[b] || (!std::isnan(fv[a]) && std::isnan(fv[b]));
    });

    ShgoResult res;
    res.nit = 2; // scipy counts the one iteration done plus one
    if (pool.empty()) {
        double lowest = std::numeric_limits<double>::infinity();
        size_t at = SIZE_MAX;
        for (size_t k : order)
            if (fv[k] < lowest) {
                lowest = fv[k];
                at = k;
            }
        res.x = position(at == SIZE_MAX ? 0 : at);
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
        const std::vector<double> x0 = position(k);
        std::vector<std::pair<double, double>> cb = box;
        forEachNeighbour(k, [&](size_t j) {
            const std::vector<double> xj = position(j);
            for (size_t i = 0; i < dim; ++i) {
                if (xj[i] < x0[i] && xj[i] > cb[i].first)
                    cb[i].first = xj[i];
                if (xj[i] > x0[i] && xj[i] < cb[i].second)
                    cb[i].second = xj[i];
            }
            return true;
        });
        const ScalarResult r = slsqp(f, x0, cb, local);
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
            const std::vector<double> xp = position(pool[p]);
            double s = 0;
            for (size_t i = 0; i < dim; ++i) {
                const double d = last[i] - xp[i];
                s += d * d;
            }
            dist[p] = std::sqrt(s);
        }
        std::vector<size_t> rank(pool.size());
        std::iota(rank.begin(), rank.end(), size_t(0));
        std::stable_sort(rank.begin(), rank.end(),
                         [&](size_t a, size_t b) { return dist[a] < dist[b]; });
        const size_t pick = rank.back();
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
