/*
 * Turns draws from one shared random stream into samples of fifteen distributions. Each sampling
 * method has its shape parameters checked, then hands a per-variate function to draws, which sizes
 * the result, locks the stream and fills the values in order. Methods going through byPpf spend
 * one uniform per variate, while the gamma-based ones use rejection and spend a varying number.
 * For a given seed the values depend on the order of the draws, so reordering them changes samples
 * even where the distribution stays right.
 */
#include "fileio/datasets/distribution.h"

#include "fileio/datasets/legacyrandom.h"

#include <boost/math/distributions/normal.hpp>

#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>

namespace orvane::datasets {
namespace {

constexpr double pi = std::numbers::pi;
const boost::math::normal standardNormal;

double ndtr(double x)
{
    return boost::math::cdf(standardNormal, x);
}

double ndtri(double p)
{
    // The ends are answered here because Boost's default policy throws there instead of returning
    // an infinity. Zero does occur: a uniform q of exactly 0 in alpha gives ndtri(0) = -inf and
    // the variate 1 / (a + inf) = 0.
    if (p <= 0)
        return -INFINITY;
    if (p >= 1)
        return INFINITY;
    return boost::math::quantile(standardNormal, p);
}

// Callers state what must hold, such as a > 0, so a NaN parameter compares false and is refused
// too.
void require(bool ok, const char *dist, const char *parm)
{
    if (!ok)
        throw std::invalid_argument(std::string(dist) + ": " + parm +
                                    " is outside the distribution's domain");
}

Samples draws(const SampleSize &size, const std::function<double(LegacyRandom &)> &one)
{
    // Counted before allocating: a huge or negative shape is refused, not attempted.
    int64_t count = 1;
    for (const int64_t d : size.shape) {
        if (d < 0)
            throw std::invalid_argument("size: negative dimensions are not allowed, not " +
                                        std::to_string(d));
        // Dividing the limit by d tests the product without forming it, so count * d cannot
        // overflow. For {16384, 16384}, 16384 exceeds 2^27 / 16384 = 8192 and count becomes the
        // limit plus one, which later nonzero dimensions keep. A zero dimension makes the sample
        // empty; an empty shape leaves count at 1.
        if (d != 0 && count > DistributionData::maxVariates / d)
            count = DistributionData::maxVariates + 1;
        else
            count *= d;
    }
    if (count > DistributionData::maxVariates)
        throw std::invalid_argument("size: more than " +
                                    std::to_string(DistributionData::maxVariates) +
                                    " variates are not drawn");
    Samples out{size.shape, std::vector<double>(size_t(count))};
    // Held for the whole fill, so one sample is an unbroken stretch of the shared stream even when
    // several threads draw.
    std::lock_guard lock(sharedRandomMutex());
    for (double &v : out.values)
        v = one(sharedRandom());
    return out;
}

// scipy's default sampling: the quantile of a uniform draw.
Samples byPpf(const SampleSize &size, const std::function<double(double)> &ppf)
{
    return draws(size, [&](LegacyRandom &rs) { return ppf(rs.random()); });
}

// The uniform lies in [0, 1), so 1 - U is never 0 and the logarithm stays finite.
double standardExponential(LegacyRandom &rs)
{
    return -std::log(1.0 - rs.random());
}

// numpy's legacy standard_gamma.
double standardGamma(LegacyRandom &rs, double shape)
{
    if (shape == 1.0)
        return standardExponential(rs);
    if (shape == 0.0)
        return 0.0;
    // Rejection for shapes below 1: U picks the branch and V is the exponential the candidate X is
    // held against. A refused pair is dropped and both are drawn again, U before V.
    if (shape < 1.0) {
        for (;;) {
            const double U = rs.random(), V = standardExponential(rs);
            if (U <= 1.0 - shape) {
                const double X = std::pow(U, 1. / shape);
                if (X <= V)
                    return X;
            } else {
                const double Y = -std::log((1 - U) / shape);
                const double X = std::pow(1.0 - shape + shape * Y, 1. / shape);
                if (X <= (V + Y))
                    return X;
            }
        }
    }
    // For shapes above 1, b * (1 + c * X)^3 with a normal X approximates the gamma and rejection
    // corrects it. Shape 4/3 gives b = 1 and c = 1/3, so X = 0 proposes the value 1.
    const double b = shape - 1. / 3., c = 1. / std::sqrt(9 * b);
    for (;;) {
        double X, V;
        do {
            X = rs.gauss();
            V = 1.0 + c * X;
        } while (V <= 0.0);
        V = V * V * V;
        const double U = rs.random();
        // A cheap bound that accepts many candidates without a logarithm; the others go to the
        // exact test below.
        if (U < 1.0 - 0.0331 * (X * X) * (X * X))
            return b * V;
        if (std::log(U) < 0.5 * X * X + b * (1. - V + std::log(V)))
            return b * V;
    }
}

// numpy's legacy beta: Johnk's method for both shapes at most 1, else two gammas.
double legacyBeta(LegacyRandom &rs, double a, double b)
{
    if (a <= 1.0 && b <= 1.0) {
        for (;;) {
            const double U = rs.random(), V = rs.random();
            const double X = std::pow(U, 1.0 / a), Y = std::pow(V, 1.0 / b);
            const double XpY = X + Y;
            if (XpY <= 1.0 && XpY > 0.0) {
                if (X + Y > 0)
                    return X / XpY;
                double logX = std::log(U) / a, logY = std::log(V) / b;
                const double logM = std::max(logX, logY);
                logX -= logM;
                logY -= logM;
                return std::exp(logX - std::log(std::exp(logX) + std::exp(logY)));
            }
        }
    }
    // Separate declarators are evaluated left to right, so a's gamma draws before b's. As operands
    // of one expression their order would be unspecified.
    const double Ga = standardGamma(rs, a), Gb = standardGamma(rs, b);
    return Ga / (Ga + Gb);
}

// The quantile of an increasing `cdf` on [lo, hi] by bisection to the last bit.
double invert(const std::function<double(double)> &cdf, double q, double lo, double hi)
{
    // The search ends when no double lies between lo and hi. The cap of 200 matters for a quantile
    // at 0, where halving [0, 1] could go on for about a thousand steps.
    for (int i = 0; i < 200 && lo < hi; ++i) {
        const double mid = 0.5 * (lo + hi);
        if (mid == lo || mid == hi)
            break;
        (cdf(mid) < q ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

} // namespace

const std::vector<std::pair<std::string, std::string>> &DistributionData::distributionlist()
{
    static const auto list = [] {
        const char *names =
            "alpha anglit arcsine argus beta betaprime bradford burr burr12 cauchy chi chi2 "
            "cosine crystalball dgamma dweibull erlang expon exponnorm exponpow exponweib f "
            "fatiguelife fisk foldcauchy foldnorm gamma gausshyper genexpon genextreme gengamma "
            "genhalflogistic genhyperbolic geninvgauss genlogistic gennorm genpareto gibrat "
            "gilbrat gompertz gumbel_l gumbel_r halfcauchy halfgennorm halflogistic halfnorm "
            "hypsecant invgamma invgauss invweibull johnsonsb johnsonsu kappa3 kappa4 ksone "
            "kstwo kstwobign laplace laplace_asymmetric levy levy_l loggamma logistic "
            "loglaplace lognorm loguniform lomax maxwell mielke moyal nakagami ncf nct ncx2 "
            "norm norminvgauss pareto pearson3 powerlaw powerlognorm powernorm rayleigh rdist "
            "recipinvgauss reciprocal rice semicircular skewcauchy skewnorm studentized_range t "
            "trapezoid trapz triang truncexpon truncnorm truncpareto truncweibull_min "
            "tukeylambda uniform vonmises vonmises_line wald weibull_max weibull_min wrapcauchy";
        std::vector<std::pair<std::string, std::string>> out;
        std::string word;
        // The loop also visits the terminating zero, which flushes the last name. Names are split
        // at single spaces, so each literal but the last has to end in one, or two names would
        // fuse.
        for (const char *p = names;; ++p) {
            if (*p == ' ' || *p == '\0') {
                out.emplace_back(word, word);
                word.clear();
                if (!*p)
                    break;
            } else {
                word += *p;
            }
        }
        return out;
    }();
    return list;
}

Samples DistributionData::alpha(double a) const
{
    require(a > 0, "alpha", "a");
    return byPpf(size, [a](double q) { return 1.0 / (a - ndtri(q * ndtr(a))); });
}

Samples DistributionData::anglit() const
{
    return byPpf(size, [](double q) { return std::asin(std::sqrt(q)) - pi / 4; });
}

Samples DistributionData::arcsine() const
{
    return byPpf(size, [](double q) { return std::pow(std::sin(pi / 2.0 * q), 2.0); });
}

Samples DistributionData::argus(double chi) const
{
    require(chi > 0, "argus", "chi");
    // Psi(chi) = Phi(chi) - chi phi(chi) - 1/2; cdf(x) = 1 - Psi(chi sqrt(1-x²)) / Psi(chi).
    auto psi = [](double x) {
        return ndtr(x) - x * std::exp(-x * x / 2) / std::sqrt(2 * pi) - 0.5;
    };
    // At x = 1 psi gets 0 and psi(0) = 1/2 - 0 - 1/2 = 0, giving a cdf of 1; at x = 0 the ratio is
    // 1 and the cdf 0. So [0, 1] brackets each quantile.
    const double whole = psi(chi);
    auto cdf = [&](double x) { return 1.0 - psi(chi * std::sqrt(1 - x * x)) / whole; };
    return byPpf(size, [&](double q) { return invert(cdf, q, 0.0, 1.0); });
}

Samples DistributionData::beta(double a, double b) const
{
    require(a > 0, "beta", "a");
    require(b > 0, "beta", "b");
    return draws(size, [=](LegacyRandom &rs) { return legacyBeta(rs, a, b); });
}

Samples DistributionData::betaprime(double a, double b) const
{
    require(a > 0, "betaprime", "a");
    require(b > 0, "betaprime", "b");
    // Every numerator first, then every denominator, as scipy draws them.
    auto u1 = draws(size, [=](LegacyRandom &rs) { return standardGamma(rs, a); });
    const auto u2 = draws(size, [=](LegacyRandom &rs) { return standardGamma(rs, b); });
    for (size_t i = 0; i < u1.size(); ++i)
        u1.values[i] /= u2.values[i];
    return u1;
}

Samples DistributionData::bradford(double c) const
{
    require(c > 0, "bradford", "c");
    // expm1 and log1p keep precision for small c, where (1 + c)^q - 1 would cancel. With c = 1 and
    // q = 0.5 the result is sqrt(2) - 1, about 0.414.
    return byPpf(size, [c](double q) { return std::expm1(q * std::log1p(c)) / c; });
}

Samples DistributionData::burr(double c, double d) const
{
    require(c > 0, "burr", "c");
    require(d > 0, "burr", "d");
    return byPpf(size, [=](double q) { return std::pow(std::pow(q, -1.0 / d) - 1, -1.0 / c); });
}

Samples DistributionData::burr12(double c, double d) const
{
    require(c > 0, "burr12", "c");
    require(d > 0, "burr12", "d");
    return byPpf(size,
                 [=](double q) { return std::pow(std::expm1(-1 / d * std::log1p(-q)), 1 / c); });
}

Samples DistributionData::cauchy() const
{
    return byPpf(size, [](double q) { return std::tan(pi * q - pi / 2.0); });
}

Samples DistributionData::chi(double df) const
{
    // Spends exactly the draws of chi2, which also checks df, so a refused df is reported under
    // the name chi2.
    auto v = chi2(df);
    for (double &x : v.values)
        x = std::sqrt(x);
    return v;
}

Samples DistributionData::chi2(double df) const
{
    require(df > 0, "chi2", "df");
    return draws(size, [=](LegacyRandom &rs) { return 2.0 * standardGamma(rs, df / 2.0); });
}

Samples DistributionData::cosine() const
{
    // Rises from 0 at -pi to 1 at pi and has no closed inverse, hence the bisection.
    auto cdf = [](double x) { return (pi + x + std::sin(x)) / (2 * pi); };
    return byPpf(size, [&](double q) { return invert(cdf, q, -pi, pi); });
}

Samples DistributionData::crystalball(double beta, double m) const
{
    require(beta > 0, "crystalball", "beta");
    require(m > 1, "crystalball", "m");
    const double C0 = std::sqrt(2 * pi);
    const double eb2 = std::exp(-beta * beta / 2);
    // C is the unnormalised mass of the power-law tail and C0 * ndtr(beta) that of the Gaussian
    // part. N scales their sum to 1, and pbeta = N * C is the probability of the tail.
    const double C = (m / beta) * eb2 / (m - 1);
    const double N = 1 / (C + C0 * ndtr(beta));
    const double pbeta = N * (m / beta) * eb2 / (m - 1);
    return byPpf(size, [=](double p) {
        // Below pbeta the variate lies left of -beta and the power law is inverted directly. Both
        // forms give -beta at p = pbeta: in the second, p / N - C is 0 and ndtri(ndtr(-beta))
        // remains.
        if (p < pbeta)
            return m / beta - beta -
                   std::pow((m - 1) * std::pow(m / beta, -m) / eb2 * p / N, 1 / (1 - m));
        return ndtri(ndtr(-beta) + (1 / C0) * (p / N - C));
    });
}

Samples DistributionData::dgamma(double a) const
{
    require(a > 0, "dgamma", "a");
    // The signs' uniforms first, then the magnitudes, as scipy draws them.
    const auto u = draws(size, [](LegacyRandom &rs) { return rs.random(); });
    auto gm = draws(size, [=](LegacyRandom &rs) { return standardGamma(rs, a); });
    for (size_t i = 0; i < gm.size(); ++i)
        gm.values[i] *= u[i] >= 0.5 ? 1 : -1;
    return gm;
}

} // namespace orvane::datasets
