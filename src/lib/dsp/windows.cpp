/*
 * Computes spectral window samples in double precision, either by direct calls to the shape
 * functions or through get_window, which picks one from a Window description. A typical shape
 * function lets lenGuards deal with M below 2, asks extend for the working length Me, fills Me
 * symmetric samples and hands them to truncate, which drops the extra sample of a periodic window.
 * get_window turns fftbins into sym, recognises Kaiser betas, then looks the name up in
 * windowTable, whose entries check and unpack the parameters. The shared state is a few
 * function-local statics, built on first use and only read afterwards.
 */
#include "lib/dsp/windows.h"

#include "lib/dsp/fftw_p.h"

#include <boost/math/special_functions/bessel.hpp>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <locale.h>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <stdexcept>

namespace orvane::dsp {

namespace {

// strtod that reads a decimal point whatever LC_NUMERIC says.
double strtodC(const char *text)
{
    // Built on the first call and kept for the life of the process, so later calls allocate no
    // locale.
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    return strtod_l(text, nullptr, c);
}

using Vec = std::vector<double>;
constexpr double pi = std::numbers::pi;

// True when the window is trivially ones(M).
bool lenGuards(long M)
{
    // Runs before the callers convert M to size_t, where a negative length would become a huge
    // allocation.
    if (M < 0)
        throw std::invalid_argument("Window length M must be a non-negative integer");
    // True for 0 and 1, where callers return M ones at once. Beyond this point Me is at least 2,
    // so divisions by Me - 1 in the shape functions cannot hit zero.
    return M <= 1;
}

// A periodic window is the symmetric one of M + 1 samples without its last.
long extend(long M, bool sym)
{
    // Must be paired with truncate using the same sym. For example hann with M = 4 and sym = false
    // works on 5 samples, 0, 0.5, 1, 0.5, 0, and returns the first 4.
    return sym ? M : M + 1;
}

// Takes the vector by value so that callers can move their buffer in and get it back without a
// copy.
Vec truncate(Vec w, bool sym)
{
    if (!sym)
        w.pop_back();
    return w;
}

// numpy.linspace with its rounding: i * step + start, the last sample set to stop.
Vec linspace(double start, double stop, long num)
{
    Vec y(size_t(std::max(0L, num)));
    if (num <= 0)
        return y;
    // Callers have passed lenGuards, so num is at least 2 here and div at least 1.
    const long div = num - 1;
    const double delta = stop - start;
    const double step = div > 0 ? delta / double(div) : std::numeric_limits<double>::quiet_NaN();
    // A step of 0 means that start equals stop or that delta / div underflowed. Dividing i by div
    // before multiplying by delta then keeps what is left of a tiny span.
    for (long i = 0; i < num; ++i)
        y[size_t(i)] = (step == 0 ? double(i) / double(div) * delta : double(i) * step) + start;
    // i * step + start can miss stop by a rounding error, so the end point is stored exactly.
    if (num > 1)
        y.back() = stop;
    return y;
}

// Normalised sinc, sin(pi x) / (pi x), which crosses zero at the nonzero integers.
double sinc(double x)
{
    // Replacing 0 by a tiny value avoids 0 / 0, and the quotient then comes out as 1.
    const double y = pi * (x == 0 ? 1.0e-20 : x);
    return std::sin(y) / y;
}

// Modified Bessel function of order 0. It is even, so fabs changes nothing mathematically and a
// negative beta gives the same Kaiser window as a positive one. The policy makes boost return
// infinity on overflow and NaN on a domain error instead of throwing its own exceptions.
double besselI0(double x)
{
    using namespace boost::math::policies;
    using Quiet = policy<overflow_error<ignore_error>, domain_error<ignore_error>>;
    return boost::math::cyl_bessel_i(0, std::fabs(x), Quiet());
}

// Largest eigenvalue and its unit eigenvector of the symmetric tridiagonal matrix with
// diagonal d and off-diagonal e: Sturm bisection, then inverse iteration.
Vec topEigenvector(const Vec &d, const Vec &e)
{
    // Needs n of at least 2 and e of n - 1 entries; dpss guarantees both, since it returns early
    // for M <= 1. The back substitution below starts from n - 2.
    const size_t n = d.size();
    // Gershgorin bounds: each eigenvalue lies within some d[i] plus or minus the sum of its
    // neighbouring off-diagonals, so [lo, hi] encloses the whole spectrum before bisection starts.
    double lo = d[0], hi = d[0], norm = 0;
    for (size_t i = 0; i < n; ++i) {
        const double r = (i > 0 ? std::fabs(e[i - 1]) : 0.0) + (i + 1 < n ? std::fabs(e[i]) : 0.0);
        lo = std::min(lo, d[i] - r);
        hi = std::max(hi, d[i] + r);
        norm = std::max(norm, std::fabs(d[i]) + r);
    }
    const double tiny = std::numeric_limits<double>::min();
    // Counts the eigenvalues less than x. The values of q are the pivots of T - x, and the number
    // of negative pivots equals the number of eigenvalues below x.
    auto below = [&](double x) {
        size_t count = 0;
        double q = d[0] - x;
        for (size_t i = 0;; ++i) {
            if (q < 0)
                ++count;
            if (i + 1 == n)
                break;
            // A pivot near zero would blow up the division on the next line. It is replaced after
            // the sign test above, so the count for this row is not affected.
            if (std::fabs(q) < tiny)
                q = -tiny;
            q = d[i + 1] - x - e[i] * e[i] / q;
        }
        return count;
    };
    // Halves the interval until it is about as narrow as rounding permits at this magnitude. The
    // cap of 200 ends the loop even if the relative test is never met, as when both bounds
    // approach zero.
    for (int it = 0; it < 200 && hi - lo > 2 * std::numeric_limits<double>::epsilon() *
                                               std::max(std::fabs(lo), std::fabs(hi));
         ++it) {
        const double mid = 0.5 * (lo + hi);
        // All n eigenvalues below mid means the largest one is too, so the upper bound moves down;
        // otherwise at least one is at or above mid and the lower bound moves up.
        if (below(mid) >= n)
            hi = mid;
        else
            lo = mid;
    }
    // lambda is deliberately almost an eigenvalue, which makes T - lambda nearly singular. Solving
    // with it magnifies the wanted eigenvector far more than the others.
    const double lambda = 0.5 * (lo + hi);
    // Gaussian elimination with partial pivoting of T - lambda (as LAPACK's gttrf).
    Vec dl(e), dd(n), du(e), du2(n, 0.0);
    std::vector<char> swapped(n, 0);
    for (size_t i = 0; i < n; ++i)
        dd[i] = d[i] - lambda;
    const double floor = std::numeric_limits<double>::epsilon() * norm;
    for (size_t i = 0; i + 1 < n; ++i) {
        if (std::fabs(dd[i]) >= std::fabs(dl[i])) {
            if (dd[i] == 0)
                dd[i] = floor;
            const double fact = dl[i] / dd[i];
            dl[i] = fact;
            dd[i + 1] -= fact * du[i];
        } else {
            // The subdiagonal entry is the larger one, so rows i and i + 1 change places. This
            // keeps the multiplier below 1 in magnitude.
            const double fact = dd[i] / dl[i];
            dd[i] = dl[i];
            dl[i] = fact;
            const double temp = du[i];
            du[i] = dd[i + 1];
            dd[i + 1] = temp - fact * dd[i + 1];
            // The row moved up brings an entry two columns right of the diagonal, which exists
            // only while column i + 2 does.
            if (i + 2 < n) {
                du2[i] = du[i + 1];
                du[i + 1] = -fact * du[i + 1];
            }
            swapped[i] = 1;
        }
    }
    // The loop above repairs pivots only up to row n - 2, so the last one is tested separately.
    if (dd[n - 1] == 0)
        dd[n - 1] = floor;
    Vec v(n, 1.0);
    // Each pass solves (T - lambda) x = v and rescales x to unit length. The factors are computed
    // once and reused, and the rescaling keeps the rapidly growing values in range.
    for (int it = 0; it < 3; ++it) {
        // Forward step: replays on v the same swaps and multipliers, in the same order, that the
        // elimination applied to the matrix.
        for (size_t i = 0; i + 1 < n; ++i) {
            if (!swapped[i]) {
                v[i + 1] -= dl[i] * v[i];
            } else {
                const double t = v[i];
                v[i] = v[i + 1];
                v[i + 1] = t - dl[i] * v[i];
            }
        }
        v[n - 1] /= dd[n - 1];
        if (n > 1)
            v[n - 2] = (v[n - 2] - du[n - 2] * v[n - 1]) / dd[n - 2];
        // The decrement in the condition makes the first k equal to n - 3, as the last two entries
        // are already solved; for n = 2 the body does not run.
        for (size_t k = n - 2; k-- > 0;)
            v[k] = (v[k] - du[k] * v[k + 1] - du2[k] * v[k + 2]) / dd[k];
        double s = 0;
        for (double x : v)
            s += x * x;
        s = std::sqrt(s);
        for (double &x : v)
            x /= s;
    }
    return v;
}

// Joins quoted names the way Python lists missing arguments: 'a', then 'a' and 'b', then 'a', 'b',
// and 'c'.
std::string ordinalList(const std::vector<std::string> &names)
{
    std::string s;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            s += names.size() == 2 ? " and " : (i + 1 == names.size() ? ", and " : ", ");
        s += "'" + names[i] + "'";
    }
    return s;
}

// What get_window knows of each function: scipy's function name, its parameters after M
// (required ones first) and whether sym is keyword-only.
struct WindowFunction {
    std::string func;
    std::vector<std::string> params;
    // Count of leading params that must be given. get_window checks it before calling make, so
    // make may index that many arguments directly.
    size_t required;
    bool keywordSym;
    std::function<Vec(long, const std::vector<WindowArg> &, bool)> make;
};

// The fallback serves only an argument that was left out. One that is present but holds None or a
// sequence throws, with its position counted from 1 after the window name.
double number(const std::vector<WindowArg> &a, size_t i, double fallback, const std::string &func)
{
    if (i >= a.size())
        return fallback;
    if (const double *v = std::get_if<double>(&a[i]))
        return *v;
    throw std::invalid_argument("parameter " + std::to_string(i + 1) + " of the '" + func +
                                "' window must be a number");
}

const std::map<std::string, WindowFunction> &windowTable()
{
    // Built once on the first call. Every alias gets its own copy of the same entry, so a lookup
    // by any alias leads to the same function and reports scipy's function name in errors.
    static const std::map<std::string, WindowFunction> table = [] {
        std::map<std::string, WindowFunction> t;
        // For windows without parameters: wraps a (M, sym) function in the common make signature.
        // The argument list can be ignored because get_window rejects surplus arguments before
        // make runs.
        auto plain = [&](std::vector<std::string> aliases, std::string func, Vec (*f)(long, bool),
                         bool keywordSym = false) {
            WindowFunction w{
                func, {}, 0, keywordSym, [f](long M, const std::vector<WindowArg> &, bool sym) {
                    return f(M, sym);
                }};
            for (const auto &a : aliases)
                t.emplace(a, w);
        };
        auto param = [&](std::vector<std::string> aliases, WindowFunction w) {
            for (const auto &a : aliases)
                t.emplace(a, w);
        };
        plain({"barthann", "brthan", "bth"}, "barthann", barthann);
        plain({"bartlett", "bart", "brt"}, "bartlett", bartlett);
        plain({"blackman", "black", "blk"}, "blackman", blackman);
        plain({"blackmanharris", "blackharr", "bkh"}, "blackmanharris", blackmanharris);
        plain({"bohman", "bman", "bmn"}, "bohman", bohman);
        plain({"boxcar", "box", "ones", "rect", "rectangular"}, "boxcar", boxcar);
        plain({"cosine", "halfcosine"}, "cosine", cosine);
        plain({"flattop", "flat", "flt"}, "flattop", flattop);
        plain({"hamming", "hamm", "ham"}, "hamming", hamming);
        plain({"hann", "han"}, "hann", hann);
        plain({"lanczos", "sinc"}, "lanczos", lanczos, true);
        plain({"nuttall", "nutl", "nut"}, "nuttall", nuttall);
        plain({"parzen", "parz", "par"}, "parzen", parzen);
        plain({"triangle", "triang", "tri"}, "triang", triang);
        param({"chebwin", "cheb"},
              {"chebwin", {"at"}, 1, false, [](long M, const auto &a, bool sym) {
                   return chebwin(M, number(a, 0, 0, "chebwin"), sym);
               }});
        param({"dpss"}, {"dpss", {"NW"}, 1, false, [](long M, const auto &a, bool sym) {
                             return dpss(M, number(a, 0, 0, "dpss"), sym);
                         }});
        param({"exponential", "poisson"},
              {"exponential", {"center", "tau"}, 0, false, [](long M, const auto &a, bool sym) {
                   // An omitted argument and an explicit None both leave center unset, which means
                   // the middle of the window. A number is passed on, and exponential refuses it
                   // when sym is true.
                   std::optional<double> center;
                   if (!a.empty() && !std::holds_alternative<std::monostate>(a[0]))
                       center = number(a, 0, 0, "exponential");
                   return exponential(M, center, number(a, 1, 1.0, "exponential"), sym);
               }});
        param({"gaussian", "gauss", "gss"},
              {"gaussian", {"std"}, 1, false, [](long M, const auto &a, bool sym) {
                   return gaussian(M, number(a, 0, 0, "gaussian"), sym);
               }});
        param({"general cosine", "general_cosine"},
              {"general_cosine", {"a"}, 1, false, [](long M, const auto &a, bool sym) {
                   // Indexing a[0] relies on the required count of 1 checked in get_window. A
                   // single number is taken as a one-term sum, a constant window.
                   if (const Vec *c = std::get_if<Vec>(&a[0]))
                       return general_cosine(M, *c, sym);
                   return general_cosine(M, {number(a, 0, 0, "general_cosine")}, sym);
               }});
        param({"general gaussian", "general_gaussian", "general gauss", "general_gauss", "ggs"},
              {"general_gaussian", {"p", "sig"}, 2, false, [](long M, const auto &a, bool sym) {
                   return general_gaussian(M, number(a, 0, 0, "general_gaussian"),
                                           number(a, 1, 0, "general_gaussian"), sym);
               }});
        param({"general hamming", "general_hamming"},
              {"general_hamming", {"alpha"}, 1, false, [](long M, const auto &a, bool sym) {
                   return general_hamming(M, number(a, 0, 0, "general_hamming"), sym);
               }});
        param({"kaiser", "ksr"},
              {"kaiser", {"beta"}, 1, false, [](long M, const auto &a, bool sym) {
                   return kaiser(M, number(a, 0, 0, "kaiser"), sym);
               }});
        param({"kaiser bessel derived", "kbd"},
              {"kaiser_bessel_derived", {"beta"}, 1, true, [](long M, const auto &a, bool sym) {
                   return kaiser_bessel_derived(M, number(a, 0, 0, "kaiser_bessel_derived"), sym);
               }});
        param({"taylor", "taylorwin"},
              {"taylor", {"nbar", "sll", "norm"}, 0, false, [](long M, const auto &a, bool sym) {
                   // The fallbacks 4, 30 and 1 repeat the defaults declared in windows.h, because
                   // every argument is passed explicitly here. A change to one place needs the
                   // same change in the other.
                   const double nbar = number(a, 0, 4, "taylor");
                   // NaN fails this comparison as well and is refused before the cast to long. The
                   // message shows nbar - 1, so 4.5 is reported as '3.5'.
                   if (nbar != std::floor(nbar)) {
                       char text[32];
                       std::snprintf(text, sizeof text, "%.17g", nbar - 1);
                       throw std::invalid_argument(
                           "expected a sequence of integers or a single integer, got '" +
                           std::string(text) + "'");
                   }
                   return taylor(M, long(nbar), number(a, 1, 30, "taylor"),
                                 number(a, 2, 1, "taylor") != 0, sym);
               }});
        param({"tukey", "tuk"}, {"tukey", {"alpha"}, 0, false, [](long M, const auto &a, bool sym) {
                                     return tukey(M, number(a, 0, 0.5, "tukey"), sym);
                                 }});
        return t;
    }();
    return table;
}

// Python's float() of a text: surrounding blanks allowed, the whole rest must be a number.
std::optional<double> asFloat(const std::string &s)
{
    const size_t b = s.find_first_not_of(" \t\n\r\f\v");
    if (b == std::string::npos)
        return std::nullopt;
    const size_t e = s.find_last_not_of(" \t\n\r\f\v");
    std::string core = s.substr(b, e - b + 1);
    std::string digits;
    for (size_t i = 0; i < core.size(); ++i) {
        const char c = core[i];
        // An underscore is accepted only between two digits and then dropped: "1_000" becomes
        // 1000, while "_1" and "1__0" are not numbers. The neighbours are read from core, since
        // digits has already lost earlier underscores.
        if (c == '_') {
            const bool between = i > 0 && i + 1 < core.size() && std::isdigit(core[i - 1]) &&
                                 std::isdigit(core[i + 1]);
            if (!between)
                return std::nullopt;
            continue;
        }
        if (c == 'x' || c == 'X' || c == 'p' || c == 'P')
            return std::nullopt;
        digits += c;
    }
    // from_chars ignores the C locale, which the GUI may have set to a decimal comma.
    double v = 0;
    const char *first = digits.data(), *last = digits.data() + digits.size();
    const auto [end, ec] = std::from_chars(first, last, v);
    // Trailing characters disqualify the text, so a window name that merely starts like a number
    // goes on to the table lookup.
    if (ec == std::errc::invalid_argument || end != last)
        return std::nullopt;
    // from_chars leaves v untouched when out of range, so strtod supplies the limit: "1e999" gives
    // infinity and "1e-999" gives 0.
    if (ec == std::errc::result_out_of_range)
        v = strtodC(first); // inf or 0, as Python
    return v;
}

} // namespace

// The constructor sets Kind::Name, so kind has to be overwritten; as a plain name, "kaiser" would
// be refused by get_window for lacking its parameter.
Window Window::kaiserBeta(double beta)
{
    Window w("kaiser");
    w.kind = Kind::Beta;
    w.beta = beta;
    return w;
}

// Only carries the samples. get_window throws for this kind, so a caller that accepts explicit
// samples has to use them before asking for a window by name.
Window Window::fromSamples(std::vector<double> samples)
{
    Window w("");
    w.kind = Kind::Samples;
    w.samples = std::move(samples);
    return w;
}

// The order of tests matters: beta and samples first, then text that reads as a number, then the
// table. A plain name "8.0" thus gives a Kaiser window of beta 8, while a Tuple name is never
// tried as a number.
std::vector<double> get_window(const Window &window, long Nx, bool fftbins)
{
    const bool sym = !fftbins;
    if (window.kind == Window::Kind::Beta)
        return kaiser(Nx, window.beta, sym);
    if (window.kind == Window::Kind::Samples)
        throw std::invalid_argument("<class 'numpy.ndarray'> as window type is not supported.");
    if (window.kind == Window::Kind::Name) {
        if (const auto beta = asFloat(window.name))
            return kaiser(Nx, *beta, sym);
    }
    const auto &table = windowTable();
    // Exact, case-sensitive match: "hann" is found, "Hann" is not.
    const auto it = table.find(window.name);
    if (window.kind == Window::Kind::Name && it != table.end() && it->second.required > 0)
        throw std::invalid_argument("The '" + window.name +
                                    "' window needs one or more parameters -- pass a tuple.");
    if (it == table.end())
        throw std::invalid_argument("Unknown window type.");
    const WindowFunction &f = it->second;
    const std::vector<WindowArg> &args = window.args;
    // Lists the required names not yet covered. For general_gaussian with one argument, params[1]
    // up to params[2] gives 'sig'; with none, it gives 'p' and 'sig'.
    if (args.size() < f.required) {
        std::vector<std::string> missing(f.params.begin() + long(args.size()),
                                         f.params.begin() + long(f.required));
        throw std::invalid_argument(f.func + "() missing " + std::to_string(missing.size()) +
                                    " required positional argument" +
                                    (missing.size() > 1 ? "s: " : ": ") + ordinalList(missing));
    }
    if (args.size() > f.params.size()) {
        // One argument too many would land on sym in Python, where get_window also passes sym by
        // keyword. That clash cannot arise when sym is keyword-only, so those functions get the
        // count message below.
        if (!f.keywordSym && args.size() == f.params.size() + 1)
            throw std::invalid_argument(f.func + "() got multiple values for argument 'sym'");
        // Both counts are one higher than the vectors because M is a positional argument too.
        throw std::invalid_argument(f.func + "() takes " + std::to_string(f.params.size() + 1) +
                                    " positional arguments but " + std::to_string(args.size() + 1) +
                                    " were given");
    }
    return f.make(Nx, args, sym);
}

// A display list of function names, not of lookup keys: "get_window" and "kaiser_bessel_derived"
// are not in windowTable, so get_window answers them with "Unknown window type."
const std::vector<std::string> &windowModuleNames()
{
    static const std::vector<std::string> names = {"boxcar",
                                                   "triang",
                                                   "parzen",
                                                   "bohman",
                                                   "blackman",
                                                   "nuttall",
                                                   "blackmanharris",
                                                   "flattop",
                                                   "bartlett",
                                                   "barthann",
                                                   "hamming",
                                                   "kaiser",
                                                   "kaiser_bessel_derived",
                                                   "gaussian",
                                                   "general_gaussian",
                                                   "general_cosine",
                                                   "general_hamming",
                                                   "chebwin",
                                                   "cosine",
                                                   "hann",
                                                   "exponential",
                                                   "tukey",
                                                   "taylor",
                                                   "get_window",
                                                   "dpss",
                                                   "lanczos"};
    return names;
}

std::vector<double> general_cosine(long M, const std::vector<double> &a, bool sym)
{
    if (lenGuards(M))
        return Vec(size_t(M), 1.0);
    const long Me = extend(M, sym);
    // The angle runs from -pi to pi with 0 at the centre, so the terms add with plain plus signs.
    // At the centre every cosine is 1 and the window equals the sum of a; at the ends odd terms
    // change sign.
    const Vec fac = linspace(-pi, pi, Me);
    Vec w(size_t(Me), 0.0);
    for (size_t k = 0; k < a.size(); ++k)
        for (size_t i = 0; i < w.size(); ++i)
            w[i] += a[k] * std::cos(double(k) * fac[i]);
    return truncate(std::move(w), sym);
}

std::vector<double> boxcar(long M, bool sym)
{
    // The periodic window is the symmetric one: ones either way.
    (void)sym;
    // Called only for its exception on negative M; the result is not needed because the answer is
    // ones at any length.
    lenGuards(M);
    return Vec(size_t(M), 1.0);
}

std::vector<double> triang(long M, bool sym)
{
    if (lenGuards(M))
        return Vec(size_t(M), 1.0);
    const long Me = extend(M, sym);
    // Number of rising samples, including the middle one for odd Me. Me = 5 gives 1/3, 2/3, 1 and
    // then the mirrored 2/3, 1/3; Me = 4 gives 1/4, 3/4, 3/4, 1/4.
    const long half = (Me + 1) / 2;
    Vec w;
    w.reserve(size_t(Me));
    if (Me % 2 == 0) {
        for (long n = 1; n <= half; ++n)
            w.push_back((2.0 * double(n) - 1.0) / double(Me));
        for (long n = half; n >= 1; --n)
            w.push_back(w[size_t(n - 1)]);
    } else {
        for (long n = 1; n <= half; ++n)
            w.push_back(2.0 * double(n) / (double(Me) + 1.0));
        for (long n = half - 1; n >= 1; --n)
            w.push_back(w[size_t(n - 1)]);
    }
    return truncate(std::move(w), sym);
}

std::vector<double> parzen(long M, bool sym)
{
    if (lenGuards(M))
        return Vec(size_t(M), 1.0);
    const long Me = extend(M, sym);
    const double m = double(Me);
    const double start = -(m - 1) / 2.0;
    // Works out to ceil(Me - 0.5), which is Me, so n runs from -(Me - 1) / 2 to +(Me - 1) / 2 in
    // steps of 1.
    const long count = long(std::ceil(((m - 1) / 2.0 + 0.5 - start) / 1.0));
    Vec na, nb;
    for (long i = 0; i < count; ++i) {
        const double n = start + double(i);
        // Only the left outer quarter is collected; the right one is added later as its mirror
        // image. With Me = 5, na holds -2 and nb holds -1, 0, 1, giving 0.016, 0.424, 1, 0.424,
        // 0.016.
        if (n < -(m - 1) / 4.0)
            na.push_back(n);
        if (std::fabs(n) <= (m - 1) / 4.0)
            nb.push_back(n);
    }
    Vec w;
    Vec wa;
    for (double n : na)
        wa.push_back(2 * std::pow(1 - std::fabs(n) / (m / 2.0), 3.0));
    w = wa;
    for (double n : nb) {
        const double r = std::fabs(n) / (m / 2.0);
        w.push_back(1 - 6 * std::pow(r, 2.0) + 6 * std::pow(r, 3.0));
    }
    w.insert(w.end(), wa.rbegin(), wa.rend());
    return truncate(std::move(w), sym);
}

std::vector<double> bohman(long M, bool sym)
{
    if (lenGuards(M))
        return Vec(size_t(M), 1.0);
    const long Me = extend(M, sym);
    const Vec lin = linspace(-1, 1, Me);
    Vec w(size_t(Me), 0.0);
    // Skips the first and last sample, which keep the exact 0 they were created with instead of a
    // rounding residue.
    for (long i = 1; i + 1 < Me; ++i) {
        const double fac = std::fabs(lin[size_t(i)]);
        w[size_t(i)] = (1 - fac) * std::cos(pi * fac) + 1.0 / pi * std::sin(pi * fac);
    }
    return truncate(std::move(w), sym);
}

// The coefficients sum to 1, so the centre is 1, and the ends are 0.42 - 0.50 + 0.08, zero apart
// from rounding.
std::vector<double> blackman(long M, bool sym)
{
    return general_cosine(M, {0.42, 0.50, 0.08}, sym);
}

std::vector<double> nuttall(long M, bool sym)
{
    return general_cosine(M, {0.3635819, 0.4891775, 0.1365995, 0.0106411}, sym);
}

std::vector<double> blackmanharris(long M, bool sym)
{
    return general_cosine(M, {0.35875, 0.48829, 0.14128, 0.01168}, sym);
}

// The ends come out slightly negative, about -0.00042, so code using this window must not assume
// non-negative samples.
std::vector<double> flattop(long M, bool sym)
{
    return general_cosine(M, {0.21557895, 0.41663158, 0.277263158, 0.083578947, 0.006947368}, sym);
}

std::vector<double> bartlett(long M, bool sym)
{
    if (lenGuards(M))
        return Vec(size_t(M), 1.0);
    const long Me = extend(M, sym);
    Vec w(static_cast<size_t>(Me));
    for (long n = 0; n < Me; ++n) {
        const double r = 2.0 * double(n) / double(Me - 1);
        // Rises to 1 at the middle and falls back: Me = 5 gives 0, 0.5, 1, 0.5, 0. An even Me has
        // no sample at the peak.
        w[size_t(n)] = double(n) <= (double(Me) - 1) / 2.0 ? r : 2.0 - r;
    }
    return truncate(std::move(w), sym);
}

std::vector<double> hann(long M, bool sym)
{
    return general_hamming(M, 0.5, sym);
}

std::vector<double> hamming(long M, bool sym)
{
    return general_hamming(M, 0.54, sym);
}

// Two-term cosine sum with centre 1 and ends 2 * alpha - 1: 0 for hann's 0.5 and 0.08 for
// hamming's 0.54.
std::vector<double> general_hamming(long M, double alpha, bool sym)
{
    return general_cosine(M, {alpha, 1. - alpha}, sym);
}

std::vector<double> tukey(long M, double alpha, bool sym)
{
    if (lenGuards(M))
        return Vec(size_t(M), 1.0);
    if (alpha <= 0)
        return Vec(size_t(M), 1.0);
    // Passes the original M, since hann does its own extension and truncation.
    if (alpha >= 1.0)
        return hann(M, sym);
    // NaN fails both comparisons above and gets this far; it has to stop here, before the cast of
    // width to long.
    if (std::isnan(alpha))
        throw std::invalid_argument("cannot convert float NaN to integer");
    const long Me = extend(M, sym);
    const double m1 = double(Me - 1);
    // Index of the last sample in each cosine taper; samples between the tapers keep the initial
    // 1. With Me = 9 and alpha = 0.5 width is 2: samples 0 to 2 are 0, 0.5, 1 and samples 6 to 8
    // are 1, 0.5, 0.
    const long width = long(std::floor(alpha * m1 / 2.0));
    Vec w(size_t(Me), 1.0);
    for (long n = 0; n <= width && n < Me; ++n)
        w[size_t(n)] = 0.5 * (1 + std::cos(pi * (-1 + 2.0 * double(n) / alpha / m1)));
    for (long n = std::max(0L, Me - width - 1); n < Me; ++n)
        w[size_t(n)] = 0.5 * (1 + std::cos(pi * (-2.0 / alpha + 1 + 2.0 * double(n) / alpha / m1)));
    return truncate(std::move(w), sym);
}

std::vector<double> barthann(long M, bool sym)
{
    if (lenGuards(M))
        return Vec(size_t(M), 1.0);
    const long Me = extend(M, sym);
    Vec w(static_cast<size_t>(Me));
    for (long n = 0; n < Me; ++n) {
        const double fac = std::fabs(double(n) / (double(Me) - 1.0) - 0.5);
        w[size_t(n)] = 0.62 - 0.48 * fac + 0.38 * std::cos(2 * pi * fac);
    }
    return truncate(std::move(w), sym);
}

std::vector<double> kaiser(long M, double beta, bool sym)
{
    if (lenGuards(M))
        return Vec(size_t(M), 1.0);
    const long Me = extend(M, sym);
    const double alpha = (double(Me) - 1) / 2.0;
    const double denom = besselI0(beta);
    Vec w(static_cast<size_t>(Me));
    for (long n = 0; n < Me; ++n) {
        // r runs from -1 to 1, so the Bessel argument is 0 at the ends and beta at the middle. The
        // window therefore goes from 1 / I0(beta) up to 1, and beta = 0 gives ones.
        const double r = (double(n) - alpha) / alpha;
        w[size_t(n)] = besselI0(beta * std::sqrt(1 - std::pow(r, 2.0))) / denom;
    }
    return truncate(std::move(w), sym);
}

std::vector<double> kaiser_bessel_derived(long M, double beta, bool sym)
{
    if (!sym)
        throw std::invalid_argument(
            "Kaiser-Bessel Derived windows are only defined for symmetric shapes");
    // Takes the place of lenGuards: zero and negative M give an empty window, and M = 1 is refused
    // below as odd.
    if (M < 1)
        return {};
    if (M % 2)
        throw std::invalid_argument(
            "Kaiser-Bessel Derived windows are only defined for even number of points");
    // M / 2 + 1 Kaiser samples yield M / 2 partial sums short of the total. For M = 4 and beta = 0
    // the sums are 1, 2, 3 and the window is sqrt(1/3), sqrt(2/3), sqrt(2/3), sqrt(1/3). Samples
    // half a window apart have squares that sum to 1.
    const Vec k = kaiser(M / 2 + 1, beta);
    Vec csum(k.size());
    double s = 0;
    for (size_t i = 0; i < k.size(); ++i)
        csum[i] = s += k[i];
    Vec w;
    w.reserve(size_t(M));
    for (size_t i = 0; i + 1 < csum.size(); ++i)
        w.push_back(std::sqrt(csum[i] / csum.back()));
    // Mirrors the rising half; the first i is csum.size() - 2, its last element.
    for (size_t i = csum.size() - 1; i-- > 0;)
        w.push_back(w[i]);
    return w;
}

std::vector<double> gaussian(long M, double std, bool sym)
{
    if (lenGuards(M))
        return Vec(size_t(M), 1.0);
    const long Me = extend(M, sym);
    const double sig2 = 2 * std * std;
    Vec w(static_cast<size_t>(Me));
    for (long i = 0; i < Me; ++i) {
        const double n = double(i) - (double(Me) - 1.0) / 2.0;
        w[size_t(i)] = std::exp(-(n * n) / sig2);
    }
    return truncate(std::move(w), sym);
}

std::vector<double> general_gaussian(long M, double p, double sig, bool sym)
{
    if (lenGuards(M))
        return Vec(size_t(M), 1.0);
    const long Me = extend(M, sym);
    Vec w(static_cast<size_t>(Me));
    for (long i = 0; i < Me; ++i) {
        const double n = double(i) - (double(Me) - 1.0) / 2.0;
        // p = 1 gives the same curve as gaussian with std = sig, and p = 0.5 gives a two-sided
        // exponential. fabs keeps pow defined for fractional exponents left of the centre.
        w[size_t(i)] = std::exp(-0.5 * std::pow(std::fabs(n / sig), 2 * p));
    }
    return truncate(std::move(w), sym);
}

std::vector<double> chebwin(long M, double at, bool sym)
{
    if (lenGuards(M))
        return Vec(size_t(M), 1.0);
    const long Me = extend(M, sym);
    const double order = double(Me) - 1.0;
    // Scales the cosine so that the Chebyshev polynomial of degree order reaches 10^(|at| / 20) at
    // k = 0. The sign of at is ignored.
    const double beta = std::cosh(1.0 / order * std::acosh(std::pow(10.0, std::fabs(at) / 20.)));
    const size_t n = size_t(Me);
    FftwBuffer in(n * sizeof(fftw_complex)), out(n * sizeof(fftw_complex));
    std::complex<double> *p = in.cplx();
    for (size_t k = 0; k < n; ++k) {
        const double x = beta * std::cos(pi * double(k) / double(Me));
        double v;
        // The Chebyshev polynomial needs a different formula on each side of 1 and -1, as acosh
        // and acos are real only on their own ranges. Below -1 the sign is that of (-1)^order:
        // plus for odd Me, minus for even Me.
        if (x > 1)
            v = std::cosh(order * std::acosh(x));
        else if (x < -1)
            v = double(2 * (Me % 2) - 1) * std::cosh(order * std::acosh(-x));
        else
            v = std::cos(order * std::acos(x));
        p[k] = v;
        // For even Me the centre lies between two samples, so a linear phase shifts the result by
        // half a sample.
        if (Me % 2 == 0)
            p[k] = v * std::exp(std::complex<double>(0, pi / double(Me) * double(k)));
    }
    FftwPlan(FftwPlan::Kind::Forward, n).dft(in.complex(), out.complex());
    const std::complex<double> *f = out.cplx();
    Vec w;
    w.reserve(n);
    if (Me % 2) {
        // The transform yields the window from its centre outwards, so it is unfolded about f[0]:
        // Me = 5 gives f[2], f[1], f[0], f[1], f[2].
        const size_t h = (n + 1) / 2;
        for (size_t i = h - 1; i >= 1; --i)
            w.push_back(f[i].real());
        for (size_t i = 0; i < h; ++i)
            w.push_back(f[i].real());
    } else {
        // With no centre sample f[0] is left out: Me = 4 gives f[2], f[1], f[1], f[2].
        const size_t h = n / 2 + 1;
        for (size_t i = h - 1; i >= 1; --i)
            w.push_back(f[i].real());
        for (size_t i = 1; i < h; ++i)
            w.push_back(f[i].real());
    }
    const double mx = *std::max_element(w.begin(), w.end());
    for (double &v : w)
        v = v / mx;
    return truncate(std::move(w), sym);
}

std::vector<double> cosine(long M, bool sym)
{
    if (lenGuards(M))
        return Vec(size_t(M), 1.0);
    const long Me = extend(M, sym);
    Vec w(static_cast<size_t>(Me));
    // The half-sample offset keeps the ends above zero; two samples are both sin(pi / 4), about
    // 0.707.
    for (long i = 0; i < Me; ++i)
        w[size_t(i)] = std::sin(pi / double(Me) * (double(i) + .5));
    return truncate(std::move(w), sym);
}

std::vector<double> exponential(long M, std::optional<double> center, double tau, bool sym)
{
    // Checked before the length, so the combination is refused even for M of 0 or 1.
    if (sym && center)
        throw std::invalid_argument("If sym==True, center must be None.");
    if (lenGuards(M))
        return Vec(size_t(M), 1.0);
    const long Me = extend(M, sym);
    const double c = center ? *center : (double(Me) - 1) / 2;
    Vec w(static_cast<size_t>(Me));
    for (long i = 0; i < Me; ++i)
        w[size_t(i)] = std::exp(-std::fabs(double(i) - c) / tau);
    return truncate(std::move(w), sym);
}

std::vector<double> taylor(long M, long nbar, double sll, bool norm, bool sym)
{
    if (lenGuards(M))
        return Vec(size_t(M), 1.0);
    const long Me = extend(M, sym);
    // sll is a positive number of decibels: 30 gives B of about 31.6 and A of about 1.32. A
    // negative value would put B below 1, where acosh is NaN.
    const double B = std::pow(10.0, sll / 20);
    const double A = std::acosh(B) / pi;
    const double nb = double(nbar);
    const double s2 = nb * nb / (A * A + (nb - 0.5) * (nb - 0.5));
    // Number of cosine terms. With nbar of 1 or less there are none, and the window is ones.
    const long count = std::max(0L, nbar - 1);
    Vec Fm(static_cast<size_t>(count));
    for (long mi = 0; mi < count; ++mi) {
        const double m = double(mi + 1);
        const double m2 = m * m;
        double numer = 1;
        for (long j = 0; j < count; ++j) {
            const double ma = double(j + 1);
            numer *= 1 - m2 / s2 / (A * A + (ma - 0.5) * (ma - 0.5));
        }
        numer *= (mi % 2 == 0) ? 1 : -1;
        // The product over j is split to leave out j == mi, whose factor 1 - m2 / m2 would be 0
        // and make the denominator vanish.
        double left = 1, right = 1;
        for (long j = 0; j < mi; ++j)
            left *= 1 - m2 / (double(j + 1) * double(j + 1));
        for (long j = mi + 1; j < count; ++j)
            right *= 1 - m2 / (double(j + 1) * double(j + 1));
        Fm[size_t(mi)] = numer / (2 * left * right);
    }
    auto W = [&](double n) {
        double dot = 0;
        for (long j = 0; j < count; ++j)
            dot += Fm[size_t(j)] *
                   std::cos(2 * pi * double(j + 1) * (n - double(Me) / 2. + 0.5) / double(Me));
        return 1 + 2 * dot;
    };
    Vec w(static_cast<size_t>(Me));
    for (long i = 0; i < Me; ++i)
        w[size_t(i)] = W(double(i));
    if (norm) {
        // W at the middle of the window, where every cosine is 1. For even Me this point falls
        // between two samples.
        const double scale = 1.0 / W((double(Me) - 1) / 2);
        for (double &v : w)
            v *= scale;
    }
    return truncate(std::move(w), sym);
}

std::vector<double> dpss(long M, double NW, bool sym)
{
    if (lenGuards(M))
        return Vec(size_t(M), 1.0);
    // Written as a negated comparison so that NaN is refused too. The limit uses the requested M,
    // not the extended length.
    if (!(NW < double(M) / 2.))
        throw std::invalid_argument("NW must be less than M/2.");
    if (NW <= 0)
        throw std::invalid_argument("NW must be positive");
    const long Me = extend(M, sym);
    const double W = NW / double(Me);
    const size_t n = size_t(Me);
    // The Slepian sequences are eigenvectors of this tridiagonal matrix, and the largest
    // eigenvalue belongs to the first one. For Me = 4 the off-diagonal is 1.5, 2, 1.5.
    Vec d(n), e(n - 1);
    for (size_t i = 0; i < n; ++i) {
        const double h = (double(Me) - 1 - 2 * double(i)) / 2.;
        d[i] = h * h * std::cos(2 * pi * W);
    }
    for (size_t i = 1; i < n; ++i)
        e[i - 1] = double(i) * (double(Me) - double(i)) / 2.;
    Vec w = topEigenvector(d, e);
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += w[i];
    // An eigenvector's sign is arbitrary. It must be settled before the division by the maximum,
    // which would pick the wrong sample from a negated window.
    if (sum < 0)
        for (double &v : w)
            v = -v;
    const double mx = *std::max_element(w.begin(), w.end());
    for (double &v : w)
        v /= mx;
    // An even length has no sample on the true peak, so the largest sample is set a little below
    // 1: Me = 10 and NW = 2.5 give 100 / 102.5, about 0.976.
    if (Me % 2 == 0) {
        const double m = double(Me);
        const double correction = m * m / (m * m + NW);
        for (double &v : w)
            v *= correction;
    }
    return truncate(std::move(w), sym);
}

std::vector<double> lanczos(long M, bool sym)
{
    if (lenGuards(M))
        return Vec(size_t(M), 1.0);
    const long Me = extend(M, sym);
    const double m = double(Me);
    Vec wh;
    // First index right of the centre. Only this half is computed, then mirrored, which makes the
    // window exactly symmetric; for odd Me the middle 1 is inserted separately. Me = 5 computes k
    // = 3 and 4, about 0.637 and 0.
    const long first = Me % 2 == 0 ? Me / 2 : (Me + 1) / 2;
    for (long k = first; k < Me; ++k)
        wh.push_back(sinc(2. * double(k) / (m - 1) - 1.0));
    Vec w(wh.rbegin(), wh.rend());
    if (Me % 2)
        w.push_back(1.0);
    w.insert(w.end(), wh.begin(), wh.end());
    return truncate(std::move(w), sym);
}

} // namespace orvane::dsp
