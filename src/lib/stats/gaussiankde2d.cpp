/*
 * Estimates the density of a cloud of points in the plane with a Gaussian kernel shaped by the
 * cloud's own covariance. The constructor scales that covariance by the squared bandwidth factor
 * and takes its Cholesky factor, which whiten uses to turn the slanted kernel into a round one of
 * unit width. evaluate then sums over all data for each point, while evaluateBinned spreads the
 * data on a grid, smooths it along each axis and interpolates, which is approximate but far
 * cheaper for large clouds. kdeAtPoints picks between the two by size.
 */
#include "lib/stats/gaussiankde2d.h"

#include "lib/parallel/pool.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvane::stats {

GaussianKde2d::GaussianKde2d(std::vector<double> x, std::vector<double> y, const std::string &bw)
    : m_x(std::move(x)), m_y(std::move(y))
{
    if (m_x.size() != m_y.size())
        throw std::invalid_argument("gaussian_kde: x holds " + std::to_string(m_x.size()) +
                                    " values and y " + std::to_string(m_y.size()));
    if (m_x.size() < 2)
        throw std::invalid_argument("`dataset` input should have multiple elements.");
    for (size_t i = 0; i < m_x.size(); ++i)
        if (!std::isfinite(m_x[i]) || !std::isfinite(m_y[i]))
            throw std::invalid_argument("`dataset` input should hold finite values only.");
    const double n = double(m_x.size());
    // In two dimensions the exponent is -1/(2 + 4), and Silverman's n(2 + 2)/4 is n itself, so
    // both rules give the same factor: 0.5 for n = 64.
    if (bw == "scott")
        m_factor = std::pow(n, -1.0 / 6);
    else if (bw == "silverman")
        m_factor = std::pow(n * 4 / 4.0, -1.0 / 6);
    else
        throw std::invalid_argument("`bw_method` should be 'scott' or 'silverman', not '" + bw +
                                    "'.");
    // numpy.cov: means first, then the centred products over n - 1.
    double mx = 0, my = 0;
    for (size_t i = 0; i < m_x.size(); ++i) {
        mx += m_x[i];
        my += m_y[i];
    }
    mx /= n;
    my /= n;
    double sxx = 0, sxy = 0, syy = 0;
    for (size_t i = 0; i < m_x.size(); ++i) {
        const double dx = m_x[i] - mx, dy = m_y[i] - my;
        sxx += dx * dx;
        sxy += dx * dy;
        syy += dy * dy;
    }
    const double f2 = m_factor * m_factor;
    m_cxx = sxx / (n - 1) * f2;
    m_cxy = sxy / (n - 1) * f2;
    m_cyy = syy / (n - 1) * f2;
    // Cholesky; a pivot at rounding level of its diagonal means no spread in that direction.
    const double scale = std::max(m_cxx, m_cyy);
    // Refuses a cloud with no spread in x, which would make the division by m_l11 below
    // meaningless, and one of identical points, where scale is 0. The negated comparisons refuse
    // NaN as well.
    if (!(m_cxx > 1e-14 * scale) || !(scale > 0))
        throw DegenerateCloud("the points do not span the plane: they are identical or lie on "
                              "one line, so they have no two-dimensional density");
    m_l11 = std::sqrt(m_cxx);
    m_l21 = m_cxy / m_l11;
    // What is left of the variance of y once x has explained its part. For points on y = 2x with
    // m_cxx = c, m_cxy is 2c and m_cyy is 4c, so d is 4c - 4c = 0 and the cloud is refused. The
    // limit is relative to m_cyy because rounding rarely leaves an exact zero.
    const double d = m_cyy - m_l21 * m_l21;
    if (!(d > 1e-12 * m_cyy))
        throw DegenerateCloud("the points do not span the plane: they are identical or lie on "
                              "one line, so they have no two-dimensional density");
    m_l22 = std::sqrt(d);
    // m_l11 * m_l22 is the square root of the covariance's determinant, so this is the usual
    // Gaussian constant times the number of points. Both evaluations divide by it.
    m_norm = 2 * M_PI * m_l11 * m_l22 * n;
}

// Solves L(u, v) = (x, y) by forward substitution, so u must come before v. The mean is not taken
// off, since only differences between whitened points are used and it would cancel.
void GaussianKde2d::whiten(double x, double y, double &u, double &v) const
{
    u = x / m_l11;
    v = (y - m_l21 * u) / m_l22;
}

std::vector<double> GaussianKde2d::evaluate(std::span<const double> px,
                                            std::span<const double> py) const
{
    if (px.size() != py.size())
        throw std::invalid_argument("gaussian_kde.evaluate: x and y of different lengths");
    const size_t n = m_x.size();
    // The data are whitened once, before the split; the chunks then only read them.
    std::vector<double> wu(n), wv(n);
    for (size_t j = 0; j < n; ++j)
        whiten(m_x[j], m_y[j], wu[j], wv[j]);
    std::vector<double> out(px.size());
    const size_t work = px.size() * n;
    // Up to 2^18 terms the minimum chunk is larger than the number of points, which asks for no
    // split.
    const size_t minChunk = work > (1u << 18) ? 16 : px.size() + 1;
    parallel::forChunks(px.size(), minChunk, [&](size_t b, size_t e) {
        for (size_t i = b; i < e; ++i) {
            double u, v;
            whiten(px[i], py[i], u, v);
            double s = 0;
            for (size_t j = 0; j < n; ++j) {
                const double du = wu[j] - u, dv = wv[j] - v;
                s += std::exp(-0.5 * (du * du + dv * dv));
            }
            out[i] = s / m_norm;
        }
    });
    return out;
}

namespace {

// One pass of the separable smoothing along rows (stride 1) or columns (stride nx).
void smooth(std::vector<double> &g, size_t nx, size_t ny, bool alongX,
            const std::vector<double> &taps)
{
    // taps has odd length 2r + 1 with the kernel's centre at index r.
    const long r = long(taps.size() / 2);
    const size_t lines = alongX ? ny : nx, len = alongX ? nx : ny;
    std::vector<double> out(g.size(), 0.0);
    // Each line reads and writes only its own cells, so chunks of lines never touch the same
    // element of out.
    parallel::forChunks(lines, 8, [&](size_t b, size_t e) {
        for (size_t line = b; line < e; ++line) {
            auto at = [&](size_t k) -> size_t { return alongX ? line * nx + k : k * nx + line; };
            for (size_t k = 0; k < len; ++k) {
                const double w = g[at(k)];
                if (w == 0)
                    continue;
                // Cuts the kernel at both ends of the line; weight that would fall outside the
                // grid is dropped.
                const long lo = std::max(0L, long(k) - r),
                           hi = std::min(long(len) - 1, long(k) + r);
                for (long m = lo; m <= hi; ++m)
                    out[at(size_t(m))] += w * taps[size_t(m - long(k) + r)];
            }
        }
    });
    // The result goes to a separate buffer and replaces the grid only now, so that no cell already
    // smoothed is spread a second time.
    g.swap(out);
}

} // namespace

std::vector<double> GaussianKde2d::evaluateBinned(std::span<const double> px,
                                                  std::span<const double> py) const
{
    if (px.size() != py.size())
        throw std::invalid_argument("gaussian_kde.evaluate: x and y of different lengths");
    const size_t n = m_x.size();
    // Whitening and reading the grid are per point, spread over the pool; the binning adds
    // up in data order, so the grid never depends on the threads.
    constexpr size_t kChunk = 16384;
    std::vector<double> wu(n), wv(n);
    parallel::forChunks(n, kChunk, [&](size_t b, size_t e) {
        for (size_t j = b; j < e; ++j)
            whiten(m_x[j], m_y[j], wu[j], wv[j]);
    });
    std::vector<double> qu(px.size()), qv(px.size());
    parallel::forChunks(px.size(), kChunk, [&](size_t b, size_t e) {
        for (size_t i = b; i < e; ++i)
            whiten(px[i], py[i], qu[i], qv[i]);
    });
    // The bounds cover both the data and the query points, so that each of them gets a place on
    // the grid. The infinities give way to the first value seen, and an empty list is passed over
    // because its iterators may not be read.
    double u0 = HUGE_VAL, u1 = -HUGE_VAL, v0 = HUGE_VAL, v1 = -HUGE_VAL;
    for (const auto &[u, v] : {std::pair{&wu, &wv}, std::pair{&qu, &qv}}) {
        const auto [ulo, uhi] = std::minmax_element(u->begin(), u->end());
        const auto [vlo, vhi] = std::minmax_element(v->begin(), v->end());
        if (!u->empty()) {
            u0 = std::min(u0, *ulo), u1 = std::max(u1, *uhi);
            v0 = std::min(v0, *vlo), v1 = std::max(v1, *vhi);
        }
    }
    // Four kernel widths of margin; cells of at most 0.2 widths up to 2048 per side.
    const double margin = 4.5;
    u0 -= margin, u1 += margin, v0 -= margin, v1 += margin;
    // One more cell than there are steps of 0.1, rounded up: a span of 25.04 gives 252 cells and a
    // step just under 0.1. From a span of about 205 on, the cap of 2048 holds and the step grows
    // with the span.
    auto cells = [](double span) {
        return std::clamp(size_t(std::ceil(span / 0.1)) + 1, size_t(64), size_t(2048));
    };
    const size_t nx = cells(u1 - u0), ny = cells(v1 - v0);
    const double du = (u1 - u0) / double(nx - 1), dv = (v1 - v0) / double(ny - 1);
    std::vector<double> grid(nx * ny, 0.0);
    for (size_t j = 0; j < n; ++j) {
        const double fx = (wu[j] - u0) / du, fy = (wv[j] - v0) / dv;
        // The cap at nx - 2 keeps the neighbour ix + 1 on the grid even for a point on the last
        // node. Each data point shares a weight of 1 among four cells: with ax = 0.3 and ay = 0.6
        // they get 0.28, 0.12, 0.42 and 0.18.
        const size_t ix = std::min(size_t(fx), nx - 2), iy = std::min(size_t(fy), ny - 2);
        const double ax = fx - double(ix), ay = fy - double(iy);
        grid[iy * nx + ix] += (1 - ax) * (1 - ay);
        grid[iy * nx + ix + 1] += ax * (1 - ay);
        grid[(iy + 1) * nx + ix] += (1 - ax) * ay;
        grid[(iy + 1) * nx + ix + 1] += ax * ay;
    }
    // Linear binning and linear interpolation each widen the kernel by a triangle of variance
    // step²/6; the taps are narrowed by both, so the error is of fourth order in the step.
    auto taps = [](double step) {
        // Two triangles of step^2/6 each make step^2/3: a step of 0.1 leaves a variance of about
        // 0.9967 and needs 45 taps on either side to reach 4.5 widths. Dividing by sqrt(var) keeps
        // the area of the narrowed kernel equal to that of the unit one, which m_norm expects.
        const double var = 1 - step * step / 3;
        const long r = long(std::ceil(4.5 / step));
        std::vector<double> t(size_t(2 * r + 1));
        for (long k = -r; k <= r; ++k)
            t[size_t(k + r)] = std::exp(-0.5 * (k * step) * (k * step) / var) / std::sqrt(var);
        return t;
    };
    // Two passes are enough because the whitened kernel is a product, exp(-u^2/2) * exp(-v^2/2).
    // Each axis has its own step and so its own taps.
    smooth(grid, nx, ny, true, taps(du));
    smooth(grid, nx, ny, false, taps(dv));
    std::vector<double> out(px.size());
    parallel::forChunks(px.size(), kChunk, [&](size_t b, size_t e) {
        for (size_t i = b; i < e; ++i) {
            // Reads the grid with the same cell and weight rule that filled it, which is the
            // second of the two triangles the taps allow for.
            const double fx = (qu[i] - u0) / du, fy = (qv[i] - v0) / dv;
            const size_t ix = std::min(size_t(fx), nx - 2), iy = std::min(size_t(fy), ny - 2);
            const double ax = fx - double(ix), ay = fy - double(iy);
            const double s =
                grid[iy * nx + ix] * (1 - ax) * (1 - ay) + grid[iy * nx + ix + 1] * ax * (1 - ay) +
                grid[(iy + 1) * nx + ix] * (1 - ax) * ay + grid[(iy + 1) * nx + ix + 1] * ax * ay;
            out[i] = s / m_norm;
        }
    });
    return out;
}

// The density of the cloud at its own points. The constructor throws for lengths that differ or a
// cloud without spread, and then *exact is left as it was; exact may be null when the caller does
// not need to know which way was taken.
std::vector<double> kdeAtPoints(const std::vector<double> &x, const std::vector<double> &y,
                                bool *exact)
{
    const GaussianKde2d kde(x, y);
    const bool small = x.size() <= kKde2dExactLimit;
    if (exact)
        *exact = small;
    return small ? kde.evaluate(x, y) : kde.evaluateBinned(x, y);
}

} // namespace orvane::stats
