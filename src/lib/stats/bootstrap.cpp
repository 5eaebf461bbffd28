/*
 * Draws random integers on numpy's PCG64 stream and uses them to bootstrap confidence bands around
 * regression fits and grouped estimates. The regplot functions that draw a line check their own
 * arguments, then hand a fitting function to bandOf, which drops incomplete pairs, fits once on a
 * 100-point grid and refits on resamples to read percentiles at each grid point. regplotEstimates
 * takes its own path: it optionally snaps x to bin centres, groups y by x and bootstraps each
 * group from a fresh generator. Results depend on the order of draws, so indices are drawn on one
 * thread and only the refits run in parallel.
 */
#include "lib/stats/bootstrap.h"

#include "lib/parallel/pool.h"
#include "lib/stats/distribution.h"
#include "lib/stats/gaussiankde.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace orvane::stats {

namespace {

constexpr uint32_t kInitA = 0x43b0d7e5, kMultA = 0x931e8875, kInitB = 0x8b51f9dd,
                   kMultB = 0x58f38ded, kMixL = 0xca01f9dd, kMixR = 0x4973f715;

// SeedSequence(seed).generate_state(4, uint64) with numpy's hash and mix.
std::array<uint64_t, 4> seedState(uint64_t seed)
{
    // The seed is split into 32-bit words, low word first: 2^32 + 5 becomes {5, 1}. The loop tests
    // at its end so that seed 0 still yields one word.
    std::vector<uint32_t> entropy;
    do {
        entropy.push_back(uint32_t(seed & 0xffffffffu));
        seed >>= 32;
    } while (seed != 0);
    uint32_t hashConst = kInitA;
    // Each call also advances hashConst, so the same word hashes differently from one call to the
    // next and the order of the calls below is part of the result.
    const auto hashmix = [&](uint32_t v) {
        v ^= hashConst;
        hashConst *= kMultA;
        v *= hashConst;
        v ^= v >> 16;
        return v;
    };
    // The two operands have different multipliers, so swapping them changes the result. The
    // subtraction relies on unsigned wraparound.
    const auto mix = [](uint32_t x, uint32_t y) {
        uint32_t r = kMixL * x - kMixR * y;
        r ^= r >> 16;
        return r;
    };
    // Missing words are hashed as 0 rather than skipped, which keeps hashConst advancing the same
    // four times for a short seed.
    std::array<uint32_t, 4> pool{};
    for (size_t i = 0; i < 4; ++i)
        pool[i] = hashmix(i < entropy.size() ? entropy[i] : 0);
    // The mixing is done in place: a later source word already carries what earlier ones put into
    // it, so the loops cannot be reordered or run from a copy of the pool.
    for (size_t s = 0; s < 4; ++s)
        for (size_t d = 0; d < 4; ++d)
            if (s != d)
                pool[d] = mix(pool[d], hashmix(pool[s]));
    for (size_t s = 4; s < entropy.size(); ++s)
        for (size_t d = 0; d < 4; ++d)
            pool[d] = mix(pool[d], hashmix(entropy[s]));
    // The output hash has its own running constant. The four pool words are read twice, and
    // because h has moved on, the second pass gives different words.
    uint32_t h = kInitB;
    std::array<uint32_t, 8> words{};
    for (size_t i = 0; i < 8; ++i) {
        uint32_t v = pool[i % 4];
        v ^= h;
        h *= kMultB;
        v *= h;
        v ^= v >> 16;
        words[i] = v;
    }
    // The first word of each pair becomes the low half of the 64-bit value, whatever the byte
    // order of the machine.
    std::array<uint64_t, 4> out{};
    for (size_t i = 0; i < 4; ++i)
        out[i] = uint64_t(words[2 * i]) | (uint64_t(words[2 * i + 1]) << 32);
    return out;
}

// The multiplier of the 128-bit state step, joined from two halves because C++ has no 128-bit
// literal.
const unsigned __int128 kMult =
    (unsigned __int128)(0x2360ED051FC65DA4ULL) << 64 | 0x4385DF649FCCF645ULL;

// numpy.percentile's linear rule over sorted values.
double percentileOf(const std::vector<double> &sorted, double q)
{
    // The values must be in ascending order and there must be at least one, since both ranks are
    // used as indices unchecked.
    const auto [lo, hi] = percentileRanks(sorted.size(), q);
    return percentileBetween(sorted[lo], sorted[hi], sorted.size(), q);
}

// The fitted values on `grid`: order 1 as seaborn's pinv fit, higher orders as polyfit.
std::vector<double> fitOn(const std::vector<double> &x, const std::vector<double> &y,
                          const std::vector<double> &grid, int order)
{
    if (order == 1) {
        // The straight line from centred sums: what pinv([1, x]) @ y gives, in O(n).
        double mx = 0, my = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            mx += x[i];
            my += y[i];
        }
        mx /= double(x.size());
        my /= double(y.size());
        double sxx = 0, sxy = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            sxx += (x[i] - mx) * (x[i] - mx);
            sxy += (x[i] - mx) * (y[i] - my);
        }
        // When all x are equal, which a resample can produce by repeating one point, the slope is
        // undefined and the code falls through to the minimum-norm solve. For x = {2, 2}, y = {1,
        // 3} that gives the coefficients 0.4 and 0.8, so the prediction at 2 is still the mean, 2.
        if (sxx > 0) {
            const double slope = sxy / sxx, intercept = my - slope * mx;
            std::vector<double> out(grid.size());
            for (size_t g = 0; g < grid.size(); ++g)
                out[g] = intercept + slope * grid[g];
            return out;
        }
    }
    const Eigen::Index n = Eigen::Index(x.size());
    Eigen::MatrixXd X(n, order + 1);
    // Powers ascend for order 1 and descend for higher orders. The evaluation on the grid repeats
    // the same exponent rule and must change together with this one.
    for (Eigen::Index i = 0; i < n; ++i)
        for (int k = 0; k <= order; ++k)
            X(i, k) = std::pow(x[size_t(i)], order == 1 ? k : order - k);
    const Eigen::VectorXd Y = Eigen::Map<const Eigen::VectorXd>(y.data(), n);
    Eigen::VectorXd beta;
    if (order == 1) {
        // pinv(X) @ y is the minimum-norm least-squares solution: solved without forming the
        // pseudo-inverse, whose Q would be n x n.
        beta = X.completeOrthogonalDecomposition().solve(Y);
    } else {
        // numpy.polyfit scales the Vandermonde columns before its least squares.
        Eigen::VectorXd scale = X.colwise().norm();
        // A column is all zero when every x is 0. Dividing it by 1 leaves it zero, where its own
        // norm would give 0/0.
        for (Eigen::Index k = 0; k < scale.size(); ++k)
            if (scale(k) == 0)
                scale(k) = 1;
        const Eigen::MatrixXd Xs = X.array().rowwise() / scale.transpose().array();
        // The solution belongs to the scaled columns, so dividing by scale brings the coefficients
        // back to the original powers of x.
        beta = Xs.completeOrthogonalDecomposition().solve(Y).array() / scale.array();
    }
    std::vector<double> out(grid.size());
    for (size_t g = 0; g < grid.size(); ++g) {
        double v = 0;
        for (int k = 0; k <= order; ++k)
            v += beta(k) * std::pow(grid[g], order == 1 ? k : order - k);
        out[g] = v;
    }
    return out;
}

// Sums the log-likelihood terms of 0/1 outcomes against their means. The clip keeps the log finite
// where a ratio is 0, so a term whose factor is 0 adds 0 instead of NaN. For y = 1 and a mean of
// 0.75 the first term is log(1 / 0.75) = 0.288, the second is 0, and the result is about 0.575.
double binomialDeviance(const std::vector<double> &y, const Eigen::VectorXd &mu)
{
    // statsmodels' residual deviance, its ratios clipped below at eps.
    const double eps = std::numeric_limits<double>::epsilon();
    double d = 0;
    for (size_t i = 0; i < y.size(); ++i) {
        const double m = mu(Eigen::Index(i));
        d += y[i] * std::log(std::max(y[i] / m, eps));
        d += (1 - y[i]) * std::log(std::max((1 - y[i]) / (1 - m), eps));
    }
    return 2 * d;
}

// statsmodels' GLM(y, [1, x], Binomial()).fit() by IRLS, predicted on `grid`.
std::vector<double> logisticOn(const std::vector<double> &x, const std::vector<double> &y,
                               const std::vector<double> &grid)
{
    const Eigen::Index n = Eigen::Index(x.size());
    Eigen::MatrixXd X(n, 2);
    for (Eigen::Index i = 0; i < n; ++i) {
        X(i, 0) = 1;
        X(i, 1) = x[size_t(i)];
    }
    // statsmodels clips the means to [eps, 1 - eps] wherever the link or variance uses them.
    const double eps = std::numeric_limits<double>::epsilon();
    const auto clip = [eps](double p) { return std::clamp(p, eps, 1 - eps); };
    Eigen::VectorXd mu(n), eta(n);
    // The starting means are pulled towards one half, 0.25 for y = 0 and 0.75 for y = 1, so the
    // first log-odds are finite, at about -1.1 and 1.1.
    for (Eigen::Index i = 0; i < n; ++i) {
        mu(i) = (y[size_t(i)] + 0.5) / 2;
        const double p = clip(mu(i));
        eta(i) = std::log(p / (1 - p));
    }
    double dev = binomialDeviance(y, mu);
    Eigen::VectorXd beta = Eigen::VectorXd::Zero(2);
    for (int iteration = 0; iteration < 100; ++iteration) {
        Eigen::VectorXd sw(n), z(n);
        // Each round linearises the model around the current means: z is the response on the
        // log-odds scale and w its weight. The clipped p keeps w above 0, so the division holds
        // even when a mean has reached 0 or 1.
        for (Eigen::Index i = 0; i < n; ++i) {
            const double p = clip(mu(i));
            const double w = p * (1 - p);
            sw(i) = std::sqrt(w);
            z(i) = eta(i) + (y[size_t(i)] - mu(i)) / w;
        }
        // Scaling the rows by the square root of the weights turns the weighted problem into an
        // ordinary least squares one.
        const Eigen::MatrixXd Xw = X.array().colwise() * sw.array();
        const Eigen::VectorXd zw = z.array() * sw.array();
        beta = Xw.completeOrthogonalDecomposition().solve(zw);
        eta = X * beta;
        for (Eigen::Index i = 0; i < n; ++i)
            mu(i) = 1 / (1 + std::exp(-eta(i)));
        // If every mean has reached its outcome, x separates the two classes and the slope would
        // grow without limit. The fit is given up as NaN, and bandOf leaves such resamples out of
        // its percentiles.
        bool separated = true;
        for (Eigen::Index i = 0; i < n && separated; ++i)
            separated = std::abs(mu(i) - y[size_t(i)]) <= 1e-8;
        if (separated)
            return std::vector<double>(grid.size(), NAN);
        // Convergence is an absolute change in deviance of at most 1e-8. If 100 rounds pass
        // without it, the last coefficients are used as they are.
        const double next = binomialDeviance(y, mu);
        const bool converged = std::abs(next - dev) <= 1e-8;
        dev = next;
        if (converged)
            break;
    }
    std::vector<double> out(grid.size());
    for (size_t g = 0; g < grid.size(); ++g)
        out[g] = 1 / (1 + std::exp(-(beta(0) + beta(1) * grid[g])));
    return out;
}

// statsmodels' RLM(y, [1, x]).fit() with its defaults: Huber's T (t = 1.345), scale by the
// MAD about 0 and refreshed every round, IRLS from the OLS fit until the change of the
// criterion sum rho(resid / scale) (scale there being the weighted residual variance) is at
// most 1e-8 or 50 rounds have run; every least squares by the pseudo-inverse.
std::vector<double> robustOn(const std::vector<double> &x, const std::vector<double> &y,
                             const std::vector<double> &grid)
{
    const double t = 1.345, mad = 0.6744897501960817;
    const Eigen::Index n = Eigen::Index(x.size());
    Eigen::MatrixXd X(n, 2);
    for (Eigen::Index i = 0; i < n; ++i) {
        X(i, 0) = 1;
        X(i, 1) = x[size_t(i)];
    }
    const Eigen::VectorXd Y = Eigen::Map<const Eigen::VectorXd>(y.data(), n);
    const double dfResid = double(n - 2);
    struct Fit {
        Eigen::VectorXd beta, resid;
        double variance;
    };
    // Returns two kinds of residual information: resid is unweighted and feeds the scale and the
    // next weights, while variance comes from the weighted residuals and serves only the stopping
    // criterion.
    const auto wls = [&](const Eigen::VectorXd &w) {
        const Eigen::VectorXd sw = w.array().sqrt();
        const Eigen::MatrixXd Xw = X.array().colwise() * sw.array();
        const Eigen::VectorXd Yw = Y.array() * sw.array();
        Fit f;
        f.beta = Xw.completeOrthogonalDecomposition().solve(Yw);
        f.resid = Y - X * f.beta;
        const Eigen::VectorXd wr = Yw - Xw * f.beta;
        f.variance = wr.squaredNorm() / dfResid;
        return f;
    };
    // The median absolute residual, divided by mad so that it estimates the standard deviation for
    // normal errors. Residuals of size 1, 2, 4 and 9 have the median 3 and give about 4.45.
    const auto madScale = [&](const Eigen::VectorXd &r) {
        std::vector<double> a(size_t(r.size()));
        for (Eigen::Index i = 0; i < r.size(); ++i)
            a[size_t(i)] = std::abs(r(i));
        std::sort(a.begin(), a.end());
        const size_t m = a.size();
        const double med = m % 2 ? a[m / 2] : 0.5 * (a[m / 2 - 1] + a[m / 2]);
        return med / mad;
    };
    // Quadratic up to t and linear beyond it, so a far outlier adds far less than its square. The
    // two branches meet at 0.5 * t * t.
    const auto rho = [t](double z) {
        const double a = std::abs(z);
        return a <= t ? 0.5 * z * z : t * a - 0.5 * t * t;
    };
    const auto deviance = [&](const Fit &f) {
        double d = 0;
        for (Eigen::Index i = 0; i < n; ++i)
            d += rho(f.resid(i) / f.variance);
        return d;
    };
    // The first fit has unit weights, which is ordinary least squares. It gives the loop a scale
    // and a criterion to start from.
    Fit fit = wls(Eigen::VectorXd::Ones(n));
    double scale = madScale(fit.resid);
    double previous = deviance(fit);
    // The count starts at 2 because the unweighted fit is round 1, so at most 49 reweighted fits
    // follow.
    for (int iteration = 2;; ++iteration) {
        // The scale is 0 when the median absolute residual is 0, as when more than half of the
        // points lie exactly on the line. The weights would divide by it, so the current fit is
        // kept.
        if (scale == 0.0)
            break;
        Eigen::VectorXd w(n);
        // Points within t scales of the line keep full weight and others lose it in proportion to
        // their distance: a residual of 2.69 scales gets the weight 0.5.
        for (Eigen::Index i = 0; i < n; ++i) {
            const double a = std::abs(fit.resid(i) / scale);
            w(i) = a <= t ? 1.0 : t / a;
        }
        fit = wls(w);
        scale = madScale(fit.resid);
        const double dev = deviance(fit);
        // The condition is the negation of "go on", so a NaN deviance, which compares false, also
        // ends the loop.
        const bool converged = !(std::abs(dev - previous) > 1e-8 && iteration < 50);
        previous = dev;
        if (converged)
            break;
    }
    std::vector<double> out(grid.size());
    for (size_t g = 0; g < grid.size(); ++g)
        out[g] = fit.beta(0) + fit.beta(1) * grid[g];
    return out;
}

// seaborn's logx fit: pinv([1, log x]) @ y, predicted at log(grid).
std::vector<double> logxOn(const std::vector<double> &x, const std::vector<double> &y,
                           const std::vector<double> &grid)
{
    const Eigen::Index n = Eigen::Index(x.size());
    Eigen::MatrixXd X(n, 2);
    // Every x must be above 0, which regplotLogx checks beforehand. Resamples only repeat those x,
    // and the grid runs between their minimum and maximum, so the logarithms on the grid are
    // defined too.
    for (Eigen::Index i = 0; i < n; ++i) {
        X(i, 0) = 1;
        X(i, 1) = std::log(x[size_t(i)]);
    }
    const Eigen::VectorXd Y = Eigen::Map<const Eigen::VectorXd>(y.data(), n);
    const Eigen::VectorXd beta = X.completeOrthogonalDecomposition().solve(Y);
    std::vector<double> out(grid.size());
    for (size_t g = 0; g < grid.size(); ++g)
        out[g] = beta(0) + beta(1) * std::log(grid[g]);
    return out;
}

} // namespace

// Seeds the 128-bit state and increment from the four derived words, high half first. The
// increment is made odd, which the generator needs for its full period. The state takes one step
// from 0, has the seed added and takes another step; this sequence must stay as it is for the
// stream to match numpy's.
NumpyGenerator::NumpyGenerator(uint64_t seed)
{
    const std::array<uint64_t, 4> v = seedState(seed);
    const unsigned __int128 s = (unsigned __int128)v[0] << 64 | v[1];
    const unsigned __int128 inc = (unsigned __int128)v[2] << 64 | v[3];
    m_inc = (inc << 1) | 1;
    m_state = 0;
    m_state = m_state * kMult + m_inc;
    m_state += s;
    m_state = m_state * kMult + m_inc;
}

namespace {

// One step of PCG64: the state advanced and its XSL-RR output.
inline uint64_t pcgStep(unsigned __int128 &state, unsigned __int128 inc)
{
    // The state advances before the output is taken. The two halves are XORed and rotated right by
    // the top six bits of the state, 0 to 63. For a rotation of 0 the mask turns the left shift of
    // 64, which is undefined, into 0.
    state = state * kMult + inc;
    const uint64_t x = uint64_t(state >> 64) ^ uint64_t(state);
    const unsigned r = unsigned(state >> 122);
    return (x >> r) | (x << ((64 - r) & 63));
}

// The 32-bit words of the stream, the low half of a 64-bit one first and its high half kept.
struct Words32 {
    // A working copy of the generator's state. Whoever draws from it must write state, hasHalf and
    // half back, or the generator will repeat the same words.
    unsigned __int128 state, inc;
    bool hasHalf;
    uint32_t half;
    uint32_t next()
    {
        if (hasHalf) {
            hasHalf = false;
            return half;
        }
        const uint64_t n = pcgStep(state, inc);
        hasHalf = true;
        half = uint32_t(n >> 32);
        return uint32_t(n & 0xffffffffu);
    }
};

} // namespace

// Takes a whole step and leaves a half word kept by next32 in place, so that half is still
// returned by the following 32-bit draw.
uint64_t NumpyGenerator::next64()
{
    return pcgStep(m_state, m_inc);
}

uint32_t NumpyGenerator::next32()
{
    // The increment never changes, so it is the one field not written back.
    Words32 w{m_state, m_inc, m_hasHalf, m_half};
    const uint32_t v = w.next();
    m_state = w.state;
    m_hasHalf = w.hasHalf;
    m_half = w.half;
    return v;
}

// Returns size draws from 0 to high - 1, through the overload that fills a vector already sized by
// its caller.
std::vector<int64_t> NumpyGenerator::integers(int64_t high, size_t size)
{
    std::vector<int64_t> out(size, 0);
    integers(high, out);
    return out;
}

void NumpyGenerator::integers(int64_t high, std::vector<int64_t> &out)
{
    // Each attempt at a value uses a single 32-bit word, which limits high to 2^32.
    if (high < 1 || high > (int64_t(1) << 32))
        throw std::invalid_argument("high: " + std::to_string(high) + " is outside 1 .. 2^32");
    const uint64_t rng = uint64_t(high - 1);
    // With high = 1 the only possible value is 0, and no word of the stream is used up.
    if (rng == 0) {
        std::fill(out.begin(), out.end(), 0);
        return;
    }
    // The stream stays in registers through the loop.
    Words32 w{m_state, m_inc, m_hasHalf, m_half};
    // For high = 2^32 each word is already a valid draw. The general branch could not serve here,
    // because rng + 1 would wrap to 0 in 32 bits.
    if (rng == 0xffffffffu) {
        for (int64_t &v : out)
            v = int64_t(w.next());
    } else {
        // Lemire's bounded draw on 32-bit words, as numpy's buffered_bounded_lemire_uint32.
        const uint32_t excl = uint32_t(rng + 1);
        // The high half of word * excl is the draw, and its low half tells whether the word must
        // be rejected to keep the values equally likely. The threshold is 2^32 mod excl, hence
        // below excl, so its division is needed only when leftover < excl. For excl = 3 the
        // threshold is 1: only the word 0 is rejected, and the other 2^32 - 1 words split evenly
        // over 0, 1 and 2.
        for (int64_t &v : out) {
            uint64_t m = uint64_t(w.next()) * excl;
            uint32_t leftover = uint32_t(m);
            if (leftover < excl) {
                const uint32_t threshold = uint32_t(0xffffffffu - uint32_t(rng)) % excl;
                while (leftover < threshold) {
                    m = uint64_t(w.next()) * excl;
                    leftover = uint32_t(m);
                }
            }
            v = int64_t(m >> 32);
        }
    }
    m_state = w.state;
    m_hasHalf = w.hasHalf;
    m_half = w.half;
}

namespace {

// The line and, for 0 < ci < 100, its band over resampled refits.
template <class Fit>
RegressionBand bandOf(std::span<const double> xs, std::span<const double> ys, double ci, int nBoot,
                      uint64_t seed, const Fit &fitOn)
{
    // Written as a negation so that a NaN ci is rejected as well.
    if (!(ci >= 0 && ci <= 100))
        throw std::invalid_argument("ci: must be from 0 to 100");
    if (nBoot < 1)
        throw std::invalid_argument("n_boot: at least one resample is needed");
    // Only NaN counts as missing here, and the surplus of the longer input is ignored.
    std::vector<double> x, y;
    for (size_t i = 0; i < xs.size() && i < ys.size(); ++i)
        if (!std::isnan(xs[i]) && !std::isnan(ys[i])) {
            x.push_back(xs[i]);
            y.push_back(ys[i]);
        }
    if (x.size() < 2)
        throw std::invalid_argument("regplot: at least two points with both values are needed");
    const auto [mn, mx] = std::minmax_element(x.begin(), x.end());
    RegressionBand out;
    out.grid = linspace(*mn, *mx, 100);
    // In this function fitOn is the callable passed in and hides the namespace function of that
    // name. With ci at 0 or 100 the result has a line but empty lower and upper.
    out.yhat = fitOn(x, y, out.grid);
    if (ci <= 0 || ci >= 100)
        return out;
    NumpyGenerator rng(seed);
    const size_t n = x.size();
    std::vector<std::vector<double>> boots(out.grid.size());
    // The resamples' indices come from the one stream in turn; their refits do not depend on
    // each other and run on the pool, a batch of resamples at a time, whose indices take at
    // most 32 MiB, each thread with its own copy of a resample.
    const size_t per = std::min<size_t>(
        std::clamp<size_t>((size_t(32) << 20) / (n * sizeof(int64_t)), 1, 256), size_t(nBoot));
    std::vector<std::vector<int64_t>> idx(per, std::vector<int64_t>(n));
    std::vector<std::vector<double>> fits(per);
    const size_t parts = std::min(parallel::threadCount(), per);
    // One pair of buffers for each part, reused across batches, so no two threads share a
    // resample.
    std::vector<std::vector<double>> bxs(parts, std::vector<double>(n)), bys = bxs;
    // For 100,000 points the indices of one resample take 800,000 bytes, so a batch holds 41. The
    // lower clamp keeps a batch at one resample or more however large n is; a step of 0 would
    // never end this loop.
    for (size_t b0 = 0; b0 < size_t(nBoot); b0 += per) {
        const size_t m = std::min(per, size_t(nBoot) - b0);
        // All indices of a batch are drawn here, in resample order, before any refit starts. The
        // band therefore does not depend on the number of threads.
        for (size_t j = 0; j < m; ++j)
            rng.integers(int64_t(n), idx[j]);
        parallel::forParts(m, parts, [&](size_t from, size_t to, size_t part) {
            std::vector<double> &bx = bxs[part], &by = bys[part];
            for (size_t j = from; j < to; ++j) {
                for (size_t i = 0; i < n; ++i) {
                    bx[i] = x[size_t(idx[j][i])];
                    by[i] = y[size_t(idx[j][i])];
                }
                // Each thread writes only the fits of its own range, so no lock is needed.
                fits[j] = fitOn(bx, by, out.grid);
            }
        });
        // Turns one row per resample into one column per grid point, on the calling thread after
        // the refits are done.
        for (size_t j = 0; j < m; ++j)
            for (size_t g = 0; g < fits[j].size(); ++g)
                boots[g].push_back(fits[j][g]);
    }
    // The share cut off on each side: ci = 95 gives 2.5, and so the 2.5th and 97.5th percentiles.
    const double half = (100 - ci) / 2;
    for (std::vector<double> &col : boots) {
        // NaN would break the ordering that the sort relies on, so failed fits are removed first.
        // A column with nothing left still gets a NaN bound, which keeps lower and upper as long
        // as the grid.
        std::vector<double> finite;
        for (double v : col)
            if (!std::isnan(v))
                finite.push_back(v);
        std::sort(finite.begin(), finite.end());
        out.lower.push_back(finite.empty() ? NAN : percentileOf(finite, half));
        out.upper.push_back(finite.empty() ? NAN : percentileOf(finite, 100 - half));
    }
    return out;
}

} // namespace

RegressionBand regplotLine(std::span<const double> x, std::span<const double> y, int order,
                           double ci, int nBoot, uint64_t seed)
{
    if (order < 1 || order > 20)
        throw std::invalid_argument("order: must be from 1 to 20");
    // The order travels inside the lambda, so bandOf can call each kind of fit with the same three
    // arguments.
    return bandOf(x, y, ci, nBoot, seed,
                  [order](const std::vector<double> &bx, const std::vector<double> &by,
                          const std::vector<double> &grid) { return fitOn(bx, by, grid, order); });
}

RegressionBand regplotLogistic(std::span<const double> x, std::span<const double> y, double ci,
                               int nBoot, uint64_t seed)
{
    // Pairs that bandOf will drop are passed over, so a stray y beside a missing x is no error.
    // The deviance and the separation test both count on y being exactly 0 or 1.
    for (size_t i = 0; i < y.size() && i < x.size(); ++i)
        if (!std::isnan(y[i]) && !std::isnan(x[i]) && y[i] != 0 && y[i] != 1)
            throw std::invalid_argument("logistic: y must be 0 or 1, not " + std::to_string(y[i]));
    return bandOf(x, y, ci, nBoot, seed, logisticOn);
}

RegressionBand regplotRobust(std::span<const double> x, std::span<const double> y, double ci,
                             int nBoot, uint64_t seed)
{
    return bandOf(x, y, ci, nBoot, seed, robustOn);
}

RegressionBand regplotLogx(std::span<const double> x, std::span<const double> y, double ci,
                           int nBoot, uint64_t seed)
{
    // Zero and negative x are refused here because their logarithm is not finite. As above,
    // incomplete pairs are ignored.
    for (size_t i = 0; i < y.size() && i < x.size(); ++i)
        if (!std::isnan(y[i]) && !std::isnan(x[i]) && !(x[i] > 0))
            throw std::invalid_argument("logx: x must be positive, not " + std::to_string(x[i]));
    return bandOf(x, y, ci, nBoot, seed, logxOn);
}

namespace {

// Takes its values by copy because the median sorts them. regplotEstimates goes on to pick from
// the same group by index, so sorting the caller's vector would change the resamples. The values
// must not be empty.
double estimate(std::vector<double> v, bool median)
{
    if (!median) {
        double s = 0;
        for (double d : v)
            s += d;
        return s / double(v.size());
    }
    std::sort(v.begin(), v.end());
    return percentileOf(v, 50);
}

} // namespace

BinnedEstimates regplotEstimates(std::span<const double> xs, std::span<const double> ys, int bins,
                                 const std::string &estimator, double ci, int nBoot, uint64_t seed)
{
    if (bins < 0 || bins > 10000)
        throw std::invalid_argument("x_bins: must be from 0 to 10000");
    if (estimator != "mean" && estimator != "median")
        throw std::invalid_argument("x_estimator: \"" + estimator + "\" is not mean or median");
    if (!(ci >= 0 && ci <= 100))
        throw std::invalid_argument("ci: must be from 0 to 100");
    if (nBoot < 1)
        throw std::invalid_argument("n_boot: at least one resample is needed");
    std::vector<double> x, y;
    for (size_t i = 0; i < xs.size() && i < ys.size(); ++i)
        if (!std::isnan(xs[i]) && !std::isnan(ys[i])) {
            x.push_back(xs[i]);
            y.push_back(ys[i]);
        }
    if (x.empty())
        throw std::invalid_argument("regplot: no point has both values");
    if (bins > 0) {
        std::vector<double> sorted = x;
        std::sort(sorted.begin(), sorted.end());
        // The centres are the inner percentiles, without the two ends: 3 bins give 0, 25, 50, 75
        // and 100, of which 25, 50 and 75 are kept.
        const std::vector<double> q = linspace(0, 100, size_t(bins) + 2);
        std::vector<double> centres;
        for (size_t i = 1; i + 1 < q.size(); ++i)
            centres.push_back(percentileOf(sorted, q[i]));
        // Each x is replaced by its nearest centre. The strict comparison gives a tie to the lower
        // one: with centres 2 and 4, an x of 3 becomes 2.
        for (double &v : x) {
            size_t best = 0;
            for (size_t k = 1; k < centres.size(); ++k)
                if (std::abs(v - centres[k]) < std::abs(v - centres[best]))
                    best = k;
            v = centres[best];
        }
    }
    // Sorting has to come first, as std::unique removes only adjacent duplicates.
    std::vector<double> values = x;
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    BinnedEstimates out;
    const bool median = estimator == "median";
    const double half = (100 - ci) / 2;
    const bool band = ci > 0 && ci < 100;
    for (double val : values) {
        std::vector<double> group;
        // Exact comparison is enough because val was copied out of x, and for the same reason no
        // group is empty.
        for (size_t i = 0; i < x.size(); ++i)
            if (x[i] == val)
                group.push_back(y[i]);
        out.x.push_back(val);
        out.y.push_back(estimate(group, median));
        if (!band)
            continue;
        // The generator restarts from the same seed for each x value, so a group's interval
        // depends on its own y values alone and not on how many groups came before.
        NumpyGenerator rng(seed);
        std::vector<double> boots;
        std::vector<double> sample(group.size());
        for (int b = 0; b < nBoot; ++b) {
            // A group of one point always draws index 0, so both of its bounds equal that point's
            // y.
            const std::vector<int64_t> idx = rng.integers(int64_t(group.size()), group.size());
            for (size_t i = 0; i < group.size(); ++i)
                sample[i] = group[size_t(idx[i])];
            boots.push_back(estimate(sample, median));
        }
        std::sort(boots.begin(), boots.end());
        out.lower.push_back(percentileOf(boots, half));
        out.upper.push_back(percentileOf(boots, 100 - half));
    }
    return out;
}

} // namespace orvane::stats
