#include "lib/dsp/filterdesign.h"

#include "lib/dsp/elliptic_p.h"

#include <boost/multiprecision/cpp_bin_float.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace orvane::dsp {

namespace {

constexpr double kPi = std::numbers::pi;

// numpy promotes a real operand to (r, +0) and multiplies and divides in full complex
// arithmetic (Smith's division); signed zeros that come out of this pick the sqrt branch in
// the band transforms, so the order of the returned roots follows it.
Complex cx(double r)
{
    return Complex(r, 0.0);
}

Complex mul(Complex a, Complex b)
{
    return Complex(a.real() * b.real() - a.imag() * b.imag(),
                   a.real() * b.imag() + a.imag() * b.real());
}

Complex div(Complex a, Complex b)
{
    const double br = b.real(), bi = b.imag();
    if (std::fabs(br) >= std::fabs(bi)) {
        if (br == 0.0 && bi == 0.0)
            return Complex(a.real() / std::fabs(br), a.imag() / std::fabs(br));
        const double rat = bi / br;
        const double scl = 1.0 / (br + bi * rat);
        return Complex((a.real() + a.imag() * rat) * scl, (a.imag() - a.real() * rat) * scl);
    }
    const double rat = br / bi;
    const double scl = 1.0 / (bi + br * rat);
    return Complex((a.real() * rat + a.imag()) * scl, (a.imag() * rat - a.real()) * scl);
}

Complex prod(const std::vector<Complex> &v)
{
    if (v.empty())
        return cx(1.0);
    Complex r = v[0];
    for (size_t i = 1; i < v.size(); ++i)
        r = mul(r, v[i]);
    return r;
}

std::vector<Complex> negated(const std::vector<Complex> &v)
{
    std::vector<Complex> r(v.size());
    for (size_t i = 0; i < v.size(); ++i)
        r[i] = -v[i];
    return r;
}

bool isReal(Complex c)
{
    return c.imag() == 0.0;
}

void checkOrder(int N)
{
    if (N < 0)
        throw std::invalid_argument("Filter order must be a nonnegative integer");
}

int relativeDegree(const Zpk &f)
{
    const int degree = int(f.p.size()) - int(f.z.size());
    if (degree < 0)
        throw std::invalid_argument(
            "Improper transfer function. Must have at least as many poles as zeros.");
    return degree;
}

// exp(1j*pi*m/(2N)) for m = -N+1, -N+3, ..., N-1, in numpy's operation order.
std::vector<Complex> unitArc(int N)
{
    std::vector<Complex> r;
    for (int m = -N + 1; m < N; m += 2) {
        const Complex t = mul(mul(Complex(0.0, 1.0), cx(kPi)), cx(double(m)));
        r.push_back(std::exp(div(t, cx(2.0 * N))));
    }
    return r;
}

double pow10m1(double x)
{
    return std::expm1(std::log(10.0) * x);
}

// numpy.poly: product of (x - root), highest power first, in complex arithmetic.
std::vector<double> polyReal(const std::vector<Complex> &roots)
{
    std::vector<Complex> a{cx(1.0)};
    for (const Complex &r : roots) {
        std::vector<Complex> n(a.size() + 1);
        const Complex m = -r;
        n[0] = a[0];
        for (size_t i = 1; i < a.size(); ++i)
            n[i] = a[i] + mul(a[i - 1], m);
        n[a.size()] = mul(a.back(), m);
        a.swap(n);
    }
    std::vector<double> out(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        out[i] = a[i].real();
    return out;
}

// ---- Bessel polynomial roots ----

// Near the roots the recurrence below cancels badly: about 0.6 N digits are lost, and
// Aberth's test asks for steps below 1e-15. The working precision grows with the order.
using Quad = __float128;
using Wide50 = boost::multiprecision::cpp_bin_float_50;
using Wide100 = boost::multiprecision::cpp_bin_float_100;

// kve(n + 1/2, 1/x) / kve(1/2, 1/x) for n = N-1, N, N+1 by the recurrence
// k[v+1] = k[v-1] + (2v/z) k[v] with z = 1/x. The common factor kve(1/2, z) cancels in
// every Newton ratio.
template <typename T>
void besselTriple(int N, const std::complex<T> &x, std::complex<T> &km, std::complex<T> &k0,
                  std::complex<T> &kp)
{
    using C = std::complex<T>;
    C prev(T(1)), cur = C(T(1)) + x; // orders 1/2 and 3/2
    std::vector<C> k{prev, cur};
    for (int m = 1; m <= N; ++m) {
        const C next = prev + C(T(2 * m + 1)) * x * cur;
        prev = cur;
        cur = next;
        k.push_back(cur);
    }
    km = k[size_t(N - 1)];
    k0 = k[size_t(N)];
    kp = k[size_t(N + 1)];
}

// Newton step f/f' for f(x) = kve(N+0.5, 1/x), with scipy's derivative formula.
template <typename T> Complex besselStepIn(int N, Complex xd, bool *isRoot)
{
    using C = std::complex<T>;
    const C x{T(xd.real()), T(xd.imag())};
    C km, k0, kp;
    besselTriple<T>(N, x, km, k0, kp);
    if (isRoot)
        *isRoot = k0.real() == 0 && k0.imag() == 0;
    const C x2 = x * x;
    const C twoX2 = C(T(2)) * x2;
    const C fp = km / twoX2 - k0 / x2 + kp / twoX2;
    const C r = k0 / fp;
    return Complex(static_cast<double>(r.real()), static_cast<double>(r.imag()));
}

Complex besselStep(int N, Complex x, bool *isRoot = nullptr)
{
    if (N <= 25)
        return besselStepIn<Quad>(N, x, isRoot);
    if (N <= 60)
        return besselStepIn<Wide50>(N, x, isRoot);
    return besselStepIn<Wide100>(N, x, isRoot);
}

bool besselIsRoot(int N, Complex x)
{
    bool root = false;
    besselStep(N, x, &root);
    return root;
}

// Starting points of Campos and Calderon for the roots of the N-th Bessel polynomial.
std::vector<Complex> camposZeros(int n)
{
    if (n == 1)
        return {Complex(-1.0, 0.0)};
    auto pv = [](double x, std::initializer_list<double> c) {
        double s = 0.0, p = 1.0;
        for (double ci : c) {
            s += ci * p;
            p *= x;
        }
        return s;
    };
    const double dn = n;
    const double s = pv(dn, {0, 0, 2, 0, -3, 1});
    const double b3 = pv(dn, {16, -8}) / s;
    const double b2 = pv(dn, {-24, -12, 12}) / s;
    const double b1 = pv(dn, {8, 24, -12, -2}) / s;
    const double b0 = pv(dn, {0, -6, 0, 5, -1}) / s;
    const double r = pv(dn, {0, 0, 2, 1});
    const double a1 = pv(dn, {-6, -6}) / r;
    const double a2 = 6 / r;
    std::vector<Complex> out;
    for (int k = 1; k <= n; ++k) {
        const double dk = k;
        out.emplace_back(pv(dk, {0, a1, a2}), pv(dk, {b0, b1, b2, b3}));
    }
    return out;
}

std::vector<Complex> besselZeros(int N)
{
    if (N > 120)
        throw std::invalid_argument("Bessel filters are designed up to order 120");
    std::vector<Complex> x = camposZeros(N);
    const size_t n = x.size();
    // Aberth iteration: Newton steps with repulsion between the roots.
    bool converged = false;
    std::vector<Complex> alpha(n), beta(n);
    for (int it = 0; it < 50 && !converged; ++it) {
        for (size_t k = 0; k < n; ++k)
            alpha[k] = -besselStep(N, x[k]);
        for (size_t k = 0; k < n; ++k) {
            Complex b(0.0, 0.0);
            for (size_t j = k + 1; j < n; ++j)
                b += 1.0 / (x[k] - x[j]);
            Complex c(0.0, 0.0);
            for (size_t j = 0; j < k; ++j)
                c += 1.0 / (x[k] - x[j]);
            beta[k] = b + c;
        }
        for (size_t k = 0; k < n; ++k) {
            x[k] += alpha[k] / (1.0 + alpha[k] * beta[k]);
            if (!std::isfinite(x[k].real()) || !std::isfinite(x[k].imag()))
                throw std::runtime_error("Root-finding calculation failed");
        }
        converged =
            std::all_of(alpha.begin(), alpha.end(), [](Complex a) { return std::abs(a) <= 1e-15; });
    }
    if (!converged)
        throw std::runtime_error("Zeros failed to converge");
    // Polish each root by Newton's method, tolerance 1e-15 as scipy asks.
    for (size_t i = 0; i < n; ++i) {
        Complex p0 = x[i];
        for (int it = 0; it < 50; ++it) {
            if (besselIsRoot(N, p0))
                break;
            const Complex p = p0 - besselStep(N, p0);
            const bool done = std::abs(p - p0) <= 1e-15;
            p0 = p;
            if (done)
                break;
        }
        x[i] = p0;
    }
    // Average conjugates so that the set is exactly symmetric.
    std::vector<Complex> y(n);
    Complex sum(0.0, 0.0);
    for (size_t i = 0; i < n; ++i) {
        y[i] = (x[i] + std::conj(x[n - 1 - i])) / 2.0;
        sum += y[i];
    }
    if (std::abs(sum + 1.0) > 1e-15)
        throw std::runtime_error("Generated zeros are inaccurate");
    return y;
}

// Frequency where |H| falls to 1/sqrt(2): scipy's secant iteration from 1.5.
double besselNormFactor(const std::vector<Complex> &p, double k)
{
    auto cutoff = [&](double w) {
        std::vector<Complex> d(p.size());
        for (size_t i = 0; i < p.size(); ++i)
            d[i] = mul(Complex(0.0, 1.0), cx(w)) - p[i];
        return std::abs(div(cx(k), prod(d))) - 1.0 / std::sqrt(2.0);
    };
    const double tol = 1.48e-8;
    double p0 = 1.5;
    double p1 = 1.5 * (1 + 1e-4);
    p1 += 1e-4;
    double q0 = cutoff(p0), q1 = cutoff(p1);
    if (std::fabs(q1) < std::fabs(q0)) {
        std::swap(p0, p1);
        std::swap(q0, q1);
    }
    for (int it = 0; it < 50; ++it) {
        if (q1 == q0) {
            if (p1 != p0)
                throw std::runtime_error("Bessel normalisation: secant iteration stalled");
            return (p1 + p0) / 2.0;
        }
        double p;
        if (std::fabs(q1) > std::fabs(q0))
            p = (-q0 / q1 * p1 + p0) / (1 - q0 / q1);
        else
            p = (-q1 / q0 * p0 + p1) / (1 - q1 / q0);
        if (std::fabs(p - p1) <= tol)
            return p;
        p0 = p1;
        q0 = q1;
        p1 = p;
        q1 = cutoff(p1);
    }
    throw std::runtime_error("Bessel normalisation: failed to converge after 50 iterations");
}

// ---- elliptic helpers ----

// Nome-series solution of the degree equation (Orfanidis).
double ellipdeg(int n, double m1)
{
    const double K1 = ellipk(m1);
    const double K1p = ellipkm1(m1);
    const double q1 = std::exp(-kPi * K1p / K1);
    const double q = std::pow(q1, 1.0 / n);
    double num = 0.0, den = 0.0;
    for (int m = 0; m <= 7; ++m)
        num += std::pow(q, double(m * (m + 1)));
    for (int m = 1; m <= 8; ++m)
        den += std::pow(q, double(m * m));
    den = 1 + 2 * den;
    return 16 * q * std::pow(num / den, 4);
}

// Inverse Jacobi sn by descending Landen transformations, for complex argument.
Complex arcJacSn(Complex w, double m)
{
    auto complement = [](double kx) { return std::sqrt((1 - kx) * (1 + kx)); };
    auto complementC = [](Complex kx) { return std::sqrt(mul(cx(1.0) - kx, cx(1.0) + kx)); };
    const double k = std::sqrt(m);
    if (k > 1)
        return Complex(std::numeric_limits<double>::quiet_NaN(), 0.0);
    if (k == 1)
        return std::atanh(w);
    std::vector<double> ks{k};
    int niter = 0;
    while (ks.back() != 0) {
        const double kp = complement(ks.back());
        ks.push_back((1 - kp) / (1 + kp));
        if (++niter > 10)
            throw std::runtime_error("Landen transformation not converging");
    }
    double K = 1.0;
    for (size_t i = 1; i < ks.size(); ++i)
        K *= 1 + ks[i];
    K *= kPi / 2;
    Complex wn = w;
    for (size_t i = 0; i + 1 < ks.size(); ++i) {
        const Complex den = mul(cx(1 + ks[i + 1]), cx(1.0) + complementC(mul(cx(ks[i]), wn)));
        wn = div(mul(cx(2.0), wn), den);
    }
    const Complex u = mul(cx(2 / kPi), std::asin(wn));
    return mul(cx(K), u);
}

double arcJacSc1(double w, double m)
{
    const Complex z = arcJacSn(mul(Complex(0.0, 1.0), cx(w)), m);
    if (std::fabs(z.real()) > 1e-14)
        throw std::invalid_argument("Cannot design a filter with given rp and rs specifications.");
    return z.imag();
}

// ---- pairing helpers (zpk2sos) ----

// Splits into complex values with positive imaginary part (conjugates averaged) and reals.
void cplxreal(std::vector<Complex> z, std::vector<Complex> &zc, std::vector<double> &zr)
{
    zc.clear();
    zr.clear();
    if (z.empty())
        return;
    const double tol = 100 * std::numeric_limits<double>::epsilon();
    std::stable_sort(z.begin(), z.end(), [](Complex a, Complex b) {
        if (a.real() != b.real())
            return a.real() < b.real();
        return std::fabs(a.imag()) < std::fabs(b.imag());
    });
    std::vector<Complex> zp, zn;
    for (const Complex &c : z) {
        if (std::fabs(c.imag()) <= tol * std::abs(c))
            zr.push_back(c.real());
        else if (c.imag() > 0)
            zp.push_back(c);
        else
            zn.push_back(c);
    }
    if (zp.empty() && zn.empty())
        return;
    if (zp.size() != zn.size())
        throw std::invalid_argument("Array contains complex value with no matching conjugate.");
    // Runs of the same real part are sorted by imaginary magnitude.
    const size_t n = zp.size();
    size_t i = 0;
    while (i < n) {
        size_t j = i;
        while (j + 1 < n && zp[j + 1].real() - zp[j].real() <= tol * std::abs(zp[j]))
            ++j;
        if (j > i) {
            auto byImag = [](Complex a, Complex b) {
                return std::fabs(a.imag()) < std::fabs(b.imag());
            };
            std::stable_sort(zp.begin() + i, zp.begin() + j + 1, byImag);
            std::stable_sort(zn.begin() + i, zn.begin() + j + 1, byImag);
        }
        i = j + 1;
    }
    for (size_t q = 0; q < n; ++q) {
        if (std::abs(zp[q] - std::conj(zn[q])) > tol * std::abs(zn[q]))
            throw std::invalid_argument("Array contains complex value with no matching conjugate.");
        zc.push_back((zp[q] + std::conj(zn[q])) / 2.0);
    }
}

std::vector<Complex> cplxrealJoined(const std::vector<Complex> &z)
{
    std::vector<Complex> zc;
    std::vector<double> zr;
    cplxreal(z, zc, zr);
    for (double r : zr)
        zc.push_back(cx(r));
    return zc;
}

enum class Which { Real, Complex, Any };

size_t nearestIdx(const std::vector<Complex> &fro, Complex to, Which which)
{
    std::vector<size_t> order(fro.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::abs(fro[a] - to) < std::abs(fro[b] - to);
    });
    for (size_t i : order) {
        if (which == Which::Any || (which == Which::Real) == isReal(fro[i]))
            return i;
    }
    throw std::runtime_error(std::string("zpk2sos: no ") +
                             (which == Which::Real ? "real" : "complex") +
                             " zero left to pair with a pole");
}

Complex takeAt(std::vector<Complex> &v, size_t i)
{
    const Complex c = v[i];
    v.erase(v.begin() + long(i));
    return c;
}

std::array<double, 6> singleSos(const std::vector<Complex> &z, const std::vector<Complex> &p)
{
    std::array<double, 6> s{};
    const std::vector<double> b = polyReal(z);
    const std::vector<double> a = polyReal(p);
    for (size_t i = 0; i < b.size(); ++i)
        s[3 - b.size() + i] = b[i];
    for (size_t i = 0; i < a.size(); ++i)
        s[6 - a.size() + i] = a[i];
    return s;
}

std::string lower(std::string s)
{
    for (char &c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

enum class BandType { Lowpass, Highpass, Bandpass, Bandstop };

BandType bandType(const std::string &name)
{
    static const std::pair<const char *, BandType> table[] = {
        {"band", BandType::Bandpass},   {"bandpass", BandType::Bandpass},
        {"pass", BandType::Bandpass},   {"bp", BandType::Bandpass},
        {"bs", BandType::Bandstop},     {"bandstop", BandType::Bandstop},
        {"bands", BandType::Bandstop},  {"stop", BandType::Bandstop},
        {"l", BandType::Lowpass},       {"low", BandType::Lowpass},
        {"lowpass", BandType::Lowpass}, {"lp", BandType::Lowpass},
        {"high", BandType::Highpass},   {"highpass", BandType::Highpass},
        {"h", BandType::Highpass},      {"hp", BandType::Highpass},
    };
    for (const auto &[key, type] : table)
        if (name == key)
            return type;
    throw std::invalid_argument("'" + name + "' is an invalid bandtype for filter.");
}

enum class Family { Butter, Cheby1, Cheby2, Ellip, BesselPhase, BesselDelay, BesselMag };

Family family(const std::string &name)
{
    static const std::pair<const char *, Family> table[] = {
        {"butter", Family::Butter},
        {"butterworth", Family::Butter},
        {"cauer", Family::Ellip},
        {"elliptic", Family::Ellip},
        {"ellip", Family::Ellip},
        {"bessel", Family::BesselPhase},
        {"bessel_phase", Family::BesselPhase},
        {"bessel_delay", Family::BesselDelay},
        {"bessel_mag", Family::BesselMag},
        {"cheby1", Family::Cheby1},
        {"chebyshev1", Family::Cheby1},
        {"chebyshevi", Family::Cheby1},
        {"cheby2", Family::Cheby2},
        {"chebyshev2", Family::Cheby2},
        {"chebyshevii", Family::Cheby2},
    };
    for (const auto &[key, f] : table)
        if (name == key)
            return f;
    throw std::invalid_argument("'" + name + "' is not a valid basic IIR filter.");
}

std::string formatNumber(double v)
{
    // Python's repr of a float: shortest round-trip digits, positional for exponents -4..15.
    if (!std::isfinite(v))
        return std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf");
    char buf[64];
    int prec = 1;
    for (; prec <= 17; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*e", prec - 1, v);
        if (std::strtod(buf, nullptr) == v)
            break;
    }
    const std::string e = buf;
    const size_t ePos = e.find('e');
    const int exp10 = std::atoi(e.c_str() + ePos + 1);
    std::string digits;
    for (size_t i = 0; i < ePos; ++i)
        if (std::isdigit(static_cast<unsigned char>(e[i])))
            digits += e[i];
    const std::string sign = v < 0 ? "-" : "";
    if (exp10 < -4 || exp10 >= 16) {
        std::string m = digits.substr(0, 1);
        if (digits.size() > 1)
            m += "." + digits.substr(1);
        char ex[16];
        std::snprintf(ex, sizeof ex, "e%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
        return sign + m + ex;
    }
    std::string out;
    if (exp10 < 0) {
        out = "0." + std::string(size_t(-exp10 - 1), '0') + digits;
    } else if (size_t(exp10) + 1 >= digits.size()) {
        out = digits + std::string(size_t(exp10) + 1 - digits.size(), '0') + ".0";
    } else {
        out = digits.substr(0, size_t(exp10) + 1) + "." + digits.substr(size_t(exp10) + 1);
    }
    return sign + out;
}

// numpy divides by the roots of a real array in real arithmetic (only the first-order
// elliptic prototype is real), by complex roots in complex arithmetic. The sign of the zero
// imaginary part this gives picks the sqrt branch in the band transforms.
Complex divByRoot(double s, Complex c, bool realRoots)
{
    if (realRoots)
        return Complex(s / c.real(), 0.0);
    return div(cx(s), c);
}

} // namespace

// ---- prototypes ----

Zpk buttap(int N)
{
    checkOrder(N);
    Zpk f;
    for (const Complex &c : unitArc(N))
        f.p.push_back(-c);
    f.k = 1.0;
    return f;
}

Zpk cheb1ap(int N, double rp)
{
    checkOrder(N);
    Zpk f;
    if (N == 0) {
        f.k = std::pow(10.0, -rp / 20);
        return f;
    }
    const double eps = std::sqrt(std::pow(10.0, 0.1 * rp) - 1.0);
    const double mu = 1.0 / N * std::asinh(1 / eps);
    for (int m = -N + 1; m < N; m += 2) {
        const double theta = kPi * m / (2 * N);
        const Complex arg = cx(mu) + mul(Complex(0.0, 1.0), cx(theta));
        f.p.push_back(-std::sinh(arg));
    }
    f.k = prod(negated(f.p)).real();
    if (N % 2 == 0)
        f.k = f.k / std::sqrt(1 + eps * eps);
    return f;
}

Zpk cheb2ap(int N, double rs)
{
    checkOrder(N);
    Zpk f;
    if (N == 0) {
        f.k = 1.0;
        return f;
    }
    const double de = 1.0 / std::sqrt(std::pow(10.0, 0.1 * rs) - 1);
    const double mu = std::asinh(1.0 / de) / N;
    std::vector<int> ms;
    if (N % 2) {
        for (int m = -N + 1; m < 0; m += 2)
            ms.push_back(m);
        for (int m = 2; m < N; m += 2)
            ms.push_back(m);
    } else {
        for (int m = -N + 1; m < N; m += 2)
            ms.push_back(m);
    }
    for (int m : ms) {
        const Complex q = div(Complex(0.0, 1.0), cx(std::sin(m * kPi / (2.0 * N))));
        f.z.push_back(-std::conj(q));
    }
    const double sh = std::sinh(mu), ch = std::cosh(mu);
    for (const Complex &c : unitArc(N)) {
        const Complex p = -c;
        const Complex w = cx(sh * p.real()) + mul(Complex(0.0, 1.0), cx(ch * p.imag()));
        f.p.push_back(div(cx(1.0), w));
    }
    f.k = div(prod(negated(f.p)), prod(negated(f.z))).real();
    return f;
}

Zpk ellipap(int N, double rp, double rs)
{
    checkOrder(N);
    Zpk f;
    if (N == 0) {
        f.k = std::pow(10.0, -rp / 20);
        return f;
    }
    if (N == 1) {
        const double p = -std::sqrt(1.0 / pow10m1(0.1 * rp));
        f.p.push_back(cx(p));
        f.k = -p;
        return f;
    }
    const double epsSq = pow10m1(0.1 * rp);
    const double eps = std::sqrt(epsSq);
    const double ck1Sq = epsSq / pow10m1(0.1 * rs);
    if (ck1Sq == 0)
        throw std::invalid_argument("Cannot design a filter with given rp and rs specifications.");
    const double val0 = ellipk(ck1Sq);
    const double m = ellipdeg(N, ck1Sq);
    const double capk = ellipk(m);
    std::vector<JacobiValues> jv;
    for (int j = 1 - N % 2; j < N; j += 2)
        jv.push_back(ellipj(j * capk / N, m));
    const double EPSILON = 2e-16;
    std::vector<Complex> zs;
    for (const JacobiValues &v : jv) {
        if (std::fabs(v.sn) > EPSILON)
            zs.push_back(mul(Complex(0.0, 1.0), cx(1.0 / (std::sqrt(m) * v.sn))));
    }
    f.z = zs;
    for (const Complex &c : zs)
        f.z.push_back(std::conj(c));
    const double r = arcJacSc1(1. / eps, ck1Sq);
    const double v0 = capk * r / (N * val0);
    const JacobiValues w = ellipj(v0, 1 - m);
    std::vector<Complex> p;
    for (const JacobiValues &v : jv) {
        const Complex num = cx(v.cn * v.dn * w.sn * w.cn) + mul(Complex(0.0, 1.0), cx(v.sn * w.dn));
        const double dsv = v.dn * w.sn;
        p.push_back(div(-num, cx(1 - std::pow(dsv, 2.0))));
    }
    f.p = p;
    if (N % 2) {
        double s = 0.0;
        for (const Complex &c : p)
            s += mul(c, std::conj(c)).real();
        const double lim = EPSILON * std::sqrt(s);
        for (const Complex &c : p)
            if (std::fabs(c.imag()) > lim)
                f.p.push_back(std::conj(c));
    } else {
        for (const Complex &c : p)
            f.p.push_back(std::conj(c));
    }
    f.k = div(prod(negated(f.p)), prod(negated(f.z))).real();
    if (N % 2 == 0)
        f.k = f.k / std::sqrt(1 + epsSq);
    return f;
}

Zpk besselap(int N, const std::string &norm)
{
    checkOrder(N);
    if (norm != "phase" && norm != "delay" && norm != "mag")
        throw std::invalid_argument("normalization not understood");
    Zpk f;
    if (N == 0) {
        f.k = 1.0;
        return f;
    }
    for (const Complex &x : besselZeros(N))
        f.p.push_back(div(cx(1.0), x));
    long double aLast = 1.0L;
    for (int k = N + 1; k <= 2 * N; ++k)
        aLast *= k;
    aLast /= std::pow(2.0L, N);
    if (norm == "delay" || norm == "mag") {
        f.k = double(aLast);
        if (norm == "mag") {
            const double nf = besselNormFactor(f.p, f.k);
            for (Complex &c : f.p)
                c = div(c, cx(nf));
            f.k = std::pow(nf, -N) * double(aLast);
        }
    } else {
        const double s = std::pow(10.0, -std::log10(double(aLast)) / N);
        for (Complex &c : f.p)
            c = mul(c, cx(s));
        f.k = 1.0;
    }
    return f;
}

// ---- transforms ----

Zpk lp2lp_zpk(const Zpk &f, double wo)
{
    const int degree = relativeDegree(f);
    Zpk r;
    for (const Complex &c : f.z)
        r.z.push_back(mul(cx(wo), c));
    for (const Complex &c : f.p)
        r.p.push_back(mul(cx(wo), c));
    r.k = f.k * std::pow(wo, degree);
    return r;
}

namespace {
Zpk lp2hpImpl(const Zpk &f, double wo, bool realRoots)
{
    const int degree = relativeDegree(f);
    Zpk r;
    for (const Complex &c : f.z)
        r.z.push_back(divByRoot(wo, c, realRoots));
    for (const Complex &c : f.p)
        r.p.push_back(divByRoot(wo, c, realRoots));
    for (int i = 0; i < degree; ++i)
        r.z.push_back(cx(0.0));
    r.k = f.k * div(prod(negated(f.z)), prod(negated(f.p))).real();
    return r;
}

// Duplicates each root and shifts the copies to +wo and -wo: r + sqrt(r^2 - wo^2), then
// r - sqrt(r^2 - wo^2), all "+" roots before all "-" roots as numpy concatenates them.
std::vector<Complex> shiftPairs(const std::vector<Complex> &v, double wo)
{
    std::vector<Complex> plus, minus;
    for (const Complex &c : v) {
        const Complex s = std::sqrt(mul(c, c) - cx(wo * wo));
        plus.push_back(c + s);
        minus.push_back(c - s);
    }
    plus.insert(plus.end(), minus.begin(), minus.end());
    return plus;
}

} // namespace

Zpk lp2bp_zpk(const Zpk &f, double wo, double bw)
{
    const int degree = relativeDegree(f);
    std::vector<Complex> zl, pl;
    for (const Complex &c : f.z)
        zl.push_back(div(mul(c, cx(bw)), cx(2.0)));
    for (const Complex &c : f.p)
        pl.push_back(div(mul(c, cx(bw)), cx(2.0)));
    Zpk r;
    r.z = shiftPairs(zl, wo);
    r.p = shiftPairs(pl, wo);
    for (int i = 0; i < degree; ++i)
        r.z.push_back(cx(0.0));
    r.k = f.k * std::pow(bw, degree);
    return r;
}

namespace {
Zpk lp2bsImpl(const Zpk &f, double wo, double bw, bool realRoots)
{
    const int degree = relativeDegree(f);
    std::vector<Complex> zh, ph;
    for (const Complex &c : f.z)
        zh.push_back(divByRoot(bw / 2, c, realRoots));
    for (const Complex &c : f.p)
        ph.push_back(divByRoot(bw / 2, c, realRoots));
    Zpk r;
    r.z = shiftPairs(zh, wo);
    r.p = shiftPairs(ph, wo);
    for (int i = 0; i < degree; ++i)
        r.z.push_back(mul(Complex(0.0, 1.0), cx(wo)));
    for (int i = 0; i < degree; ++i)
        r.z.push_back(mul(Complex(-0.0, -1.0), cx(wo)));
    r.k = f.k * div(prod(negated(f.z)), prod(negated(f.p))).real();
    return r;
}
} // namespace

Zpk lp2hp_zpk(const Zpk &f, double wo)
{
    return lp2hpImpl(f, wo, false);
}

Zpk lp2bs_zpk(const Zpk &f, double wo, double bw)
{
    return lp2bsImpl(f, wo, bw, false);
}

Zpk bilinear_zpk(const Zpk &f, double fs)
{
    const int degree = relativeDegree(f);
    const double fs2 = 2.0 * fs;
    Zpk r;
    std::vector<Complex> dz, dp;
    for (const Complex &c : f.z) {
        r.z.push_back(div(cx(fs2) + c, cx(fs2) - c));
        dz.push_back(cx(fs2) - c);
    }
    for (const Complex &c : f.p) {
        r.p.push_back(div(cx(fs2) + c, cx(fs2) - c));
        dp.push_back(cx(fs2) - c);
    }
    for (int i = 0; i < degree; ++i)
        r.z.push_back(cx(-1.0));
    r.k = f.k * div(prod(dz), prod(dp)).real();
    return r;
}

// ---- conversions ----

Ba zpk2tf(const Zpk &f)
{
    Ba r;
    r.b = polyReal(f.z);
    for (double &v : r.b)
        v *= f.k;
    r.a = polyReal(f.p);
    return r;
}

Sos zpk2sos(const Zpk &f, const std::string &pairingIn, bool analog)
{
    const std::string pairing = pairingIn.empty() ? (analog ? "minimal" : "nearest") : pairingIn;
    if (pairing != "nearest" && pairing != "keep_odd" && pairing != "minimal")
        throw std::invalid_argument(
            "pairing must be one of ['nearest', 'keep_odd', 'minimal'], not " + pairing);
    if (analog && pairing != "minimal")
        throw std::invalid_argument("for analog zpk2sos conversion, pairing must be \"minimal\"");
    if (f.z.empty() && f.p.empty()) {
        if (!analog)
            return {{f.k, 0., 0., 1., 0., 0.}};
        return {{0., 0., f.k, 0., 0., 1.}};
    }
    std::vector<Complex> z = f.z, p = f.p;
    size_t nSections;
    if (pairing != "minimal") {
        while (p.size() < z.size())
            p.push_back(cx(0.0));
        while (z.size() < p.size())
            z.push_back(cx(0.0));
        nSections = (std::max(p.size(), z.size()) + 1) / 2;
        if (p.size() % 2 == 1 && pairing == "nearest") {
            p.push_back(cx(0.0));
            z.push_back(cx(0.0));
        }
    } else {
        if (p.size() < z.size())
            throw std::invalid_argument("for analog zpk2sos conversion, must have len(p)>=len(z)");
        nSections = (p.size() + 1) / 2;
    }
    z = cplxrealJoined(z);
    p = cplxrealJoined(p);

    auto idxWorst = [analog](const std::vector<Complex> &v, const std::vector<size_t> &idx) {
        size_t best = idx[0];
        double bestVal = std::numeric_limits<double>::infinity();
        for (size_t i : idx) {
            const double d = analog ? std::fabs(v[i].real()) : std::fabs(1 - std::abs(v[i]));
            if (d < bestVal) {
                bestVal = d;
                best = i;
            }
        }
        return best;
    };
    auto allIdx = [](const std::vector<Complex> &v) {
        std::vector<size_t> r(v.size());
        for (size_t i = 0; i < r.size(); ++i)
            r[i] = i;
        return r;
    };
    auto countReal = [](const std::vector<Complex> &v) {
        return size_t(std::count_if(v.begin(), v.end(), isReal));
    };

    Sos sos(nSections, std::array<double, 6>{});
    for (size_t si = nSections; si-- > 0;) {
        const Complex p1 = takeAt(p, idxWorst(p, allIdx(p)));
        if (isReal(p1) && countReal(p) == 0) {
            // Last remaining real pole.
            if (pairing != "minimal") {
                const Complex z1 = takeAt(z, nearestIdx(z, p1, Which::Real));
                sos[si] = singleSos({z1, cx(0.0)}, {p1, cx(0.0)});
            } else if (!z.empty()) {
                const Complex z1 = takeAt(z, nearestIdx(z, p1, Which::Real));
                sos[si] = singleSos({z1}, {p1});
            } else {
                sos[si] = singleSos({}, {p1});
            }
        } else if (p.size() + 1 == z.size() && !isReal(p1) && countReal(p) == 1 &&
                   countReal(z) == 1) {
            // One real pole and one real zero left: this pole must take a complex zero.
            const Complex z1 = takeAt(z, nearestIdx(z, p1, Which::Complex));
            sos[si] = singleSos({z1, std::conj(z1)}, {p1, std::conj(p1)});
        } else {
            Complex p2;
            if (isReal(p1)) {
                std::vector<size_t> realIdx;
                for (size_t i = 0; i < p.size(); ++i)
                    if (isReal(p[i]))
                        realIdx.push_back(i);
                p2 = takeAt(p, idxWorst(p, realIdx));
            } else {
                p2 = std::conj(p1);
            }
            if (!z.empty()) {
                const Complex z1 = takeAt(z, nearestIdx(z, p1, Which::Any));
                if (!isReal(z1)) {
                    sos[si] = singleSos({z1, std::conj(z1)}, {p1, p2});
                } else if (!z.empty()) {
                    const Complex z2 = takeAt(z, nearestIdx(z, p1, Which::Real));
                    sos[si] = singleSos({z1, z2}, {p1, p2});
                } else {
                    sos[si] = singleSos({z1}, {p1, p2});
                }
            } else {
                sos[si] = singleSos({}, {p1, p2});
            }
        }
    }
    for (int i = 0; i < 3; ++i)
        sos[0][i] *= f.k;
    return sos;
}

// ---- front end ----

FilterDesign iirfilter(int N, const std::vector<double> &WnIn, std::optional<double> rp,
                       std::optional<double> rs, const std::string &btypeIn, bool analog,
                       const std::string &ftypeIn, const std::string &outputIn,
                       std::optional<double> fs)
{
    const std::string ftype = lower(ftypeIn), btypeName = lower(btypeIn), output = lower(outputIn);
    std::vector<double> Wn = WnIn;
    if (fs) {
        if (analog)
            throw std::invalid_argument("fs cannot be specified for an analog filter");
        for (double &w : Wn)
            w = 2 * w / *fs;
    }
    for (double w : Wn) {
        // NaN passes every comparison scipy makes and yields a NaN filter; refuse it instead.
        if (!std::isfinite(w))
            throw std::invalid_argument("filter critical frequencies must be finite");
        if (w <= 0)
            throw std::invalid_argument("filter critical frequencies must be greater than 0");
    }
    if (Wn.size() > 1 && !(Wn[0] < Wn[1]))
        throw std::invalid_argument("Wn[0] must be less than Wn[1]");
    const BandType btype = bandType(btypeName);
    const Family fam = family(ftype);
    FilterOutput out;
    if (output == "ba")
        out = FilterOutput::Ba;
    else if (output == "zpk")
        out = FilterOutput::Zpk;
    else if (output == "sos")
        out = FilterOutput::Sos;
    else
        throw std::invalid_argument("'" + output + "' is not a valid output form.");
    if (rp && *rp < 0)
        throw std::invalid_argument("passband ripple (rp) must be positive");
    if (rs && *rs < 0)
        throw std::invalid_argument("stopband attenuation (rs) must be positive");

    Zpk f;
    switch (fam) {
    case Family::Butter:
        f = buttap(N);
        break;
    case Family::BesselPhase:
        f = besselap(N, "phase");
        break;
    case Family::BesselDelay:
        f = besselap(N, "delay");
        break;
    case Family::BesselMag:
        f = besselap(N, "mag");
        break;
    case Family::Cheby1:
        if (!rp)
            throw std::invalid_argument(
                "passband ripple (rp) must be provided to design a Chebyshev I filter.");
        f = cheb1ap(N, *rp);
        break;
    case Family::Cheby2:
        if (!rs)
            throw std::invalid_argument(
                "stopband attenuation (rs) must be provided to design an Chebyshev II filter.");
        f = cheb2ap(N, *rs);
        break;
    case Family::Ellip:
        if (!rs || !rp)
            throw std::invalid_argument(
                "Both rp and rs must be provided to design an elliptic filter.");
        f = ellipap(N, *rp, *rs);
        break;
    }

    // Ripples that cannot be met (rp 0, rs 0, rs below rp for an elliptic filter, NaN) give
    // scipy a NaN filter; refuse them instead.
    bool finite = std::isfinite(f.k);
    for (const Complex &c : f.z)
        finite = finite && std::isfinite(c.real()) && std::isfinite(c.imag());
    for (const Complex &c : f.p)
        finite = finite && std::isfinite(c.real()) && std::isfinite(c.imag());
    if (!finite)
        throw std::invalid_argument("Cannot design a filter with given rp and rs specifications.");

    const bool realPrototype = fam == Family::Ellip && N == 1;
    std::vector<double> warped = Wn;
    double fsDesign = 2.0;
    if (!analog) {
        for (double w : Wn) {
            if (w <= 0 || w >= 1) {
                if (fs)
                    throw std::invalid_argument(
                        "Digital filter critical frequencies must be 0 < Wn < fs/2 (fs=" +
                        formatNumber(*fs) + " -> fs/2=" + formatNumber(*fs / 2) + ")");
                throw std::invalid_argument(
                    "Digital filter critical frequencies must be 0 < Wn < 1");
            }
        }
        for (size_t i = 0; i < Wn.size(); ++i)
            warped[i] = 2 * fsDesign * std::tan(kPi * Wn[i] / fsDesign);
    }

    if (btype == BandType::Lowpass || btype == BandType::Highpass) {
        if (Wn.size() != 1)
            throw std::invalid_argument(
                "Must specify a single critical frequency Wn for lowpass or highpass filter");
        f = btype == BandType::Lowpass ? lp2lp_zpk(f, warped[0])
                                       : lp2hpImpl(f, warped[0], realPrototype);
    } else {
        // scipy reads the first two and ignores the rest; a third is refused here.
        if (Wn.size() != 2)
            throw std::invalid_argument(
                "Wn must specify start and stop frequencies for bandpass or bandstop filter");
        const double bw = warped[1] - warped[0];
        const double wo = std::sqrt(warped[0] * warped[1]);
        f = btype == BandType::Bandpass ? lp2bp_zpk(f, wo, bw)
                                        : lp2bsImpl(f, wo, bw, realPrototype);
    }
    if (!analog)
        f = bilinear_zpk(f, fsDesign);

    FilterDesign d;
    d.output = out;
    switch (out) {
    case FilterOutput::Zpk:
        d.zpk = f;
        break;
    case FilterOutput::Ba:
        d.ba = zpk2tf(f);
        break;
    case FilterOutput::Sos:
        d.sos = zpk2sos(f, {}, analog);
        break;
    }
    return d;
}

FilterDesign butter(int N, const std::vector<double> &Wn, const std::string &btype, bool analog,
                    const std::string &output, std::optional<double> fs)
{
    return iirfilter(N, Wn, {}, {}, btype, analog, "butter", output, fs);
}

FilterDesign cheby1(int N, double rp, const std::vector<double> &Wn, const std::string &btype,
                    bool analog, const std::string &output, std::optional<double> fs)
{
    return iirfilter(N, Wn, rp, {}, btype, analog, "cheby1", output, fs);
}

FilterDesign cheby2(int N, double rs, const std::vector<double> &Wn, const std::string &btype,
                    bool analog, const std::string &output, std::optional<double> fs)
{
    return iirfilter(N, Wn, {}, rs, btype, analog, "cheby2", output, fs);
}

FilterDesign ellip(int N, double rp, double rs, const std::vector<double> &Wn,
                   const std::string &btype, bool analog, const std::string &output,
                   std::optional<double> fs)
{
    return iirfilter(N, Wn, rp, rs, btype, analog, "elliptic", output, fs);
}

FilterDesign bessel(int N, const std::vector<double> &Wn, const std::string &btype, bool analog,
                    const std::string &output, const std::string &norm, std::optional<double> fs)
{
    return iirfilter(N, Wn, {}, {}, btype, analog, "bessel_" + norm, output, fs);
}

} // namespace orvane::dsp
