#include "widget/divizadeduvovur/stepfitting/stepfitting.h"

#include "lib/parallel/pool.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

namespace orvane::stepfitting {

namespace {

// The extreme rule in the positive form, so NaN on either side rules a sample out.
template <class T> inline bool isExtreme(T a, T b, T c)
{
    return ((a <= b) & (b >= c)) | ((a >= b) & (b <= c));
}

template <class T> inline bool extremeAt(std::span<const T> x, std::size_t i)
{
    return isExtreme(x[i - 1], x[i], x[i + 1]);
}

std::vector<Group> groupRuns(std::span<const double> t, std::span<const double> c,
                             double stepThrehold, bool is_up)
{
    std::vector<Group> groups;
    Group run;
    const std::size_t n = std::min(t.size(), c.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Key 1 when (current > threshold) has the truth of is_up.
        if ((c[i] > stepThrehold) == is_up) {
            run.push_back({t[i], c[i]});
        } else if (!run.empty()) {
            groups.push_back(std::move(run));
            run.clear();
        }
    }
    if (!run.empty())
        groups.push_back(std::move(run));
    return groups;
}

// True when every value lies within `half` of `ref`. Built for AVX2 as well, where the
// 64-bit comparison masks reduce in vector registers.
__attribute__((target_clones("avx2", "default"))) bool quiet(const double *q, std::size_t n,
                                                             double ref, double half)
{
    int64_t any = 0;
    for (std::size_t i = 0; i < n; ++i)
        any |= int64_t(q[i] - ref >= half) | int64_t(ref - q[i] >= half);
    return any == 0;
}

__attribute__((target_clones("avx2", "default"))) bool quiet(const float *q, std::size_t n,
                                                             float ref, float half)
{
    int32_t any = 0;
    for (std::size_t i = 0; i < n; ++i)
        any |= int32_t(q[i] - ref >= half) | int32_t(ref - q[i] >= half);
    return any == 0;
}

struct Jump {
    std::size_t from;
    std::size_t to;
    double fromValue, toValue;
};

} // namespace

ExtremeList find_extreme(std::span<const double> time, std::span<const double> current)
{
    if (time.size() != current.size())
        throw std::invalid_argument("find_extreme: time holds " + std::to_string(time.size()) +
                                    " values, current " + std::to_string(current.size()));
    ExtremeList out;
    for (std::size_t i = 1; i + 1 < current.size(); ++i)
        if (extremeAt(current, i)) {
            out.time.push_back(time[i]);
            out.current.push_back(current[i]);
        }
    return out;
}

ExtremeList find_suspectSignallabel(std::span<const double> peak_time,
                                    std::span<const double> peak_current, double fluctuation)
{
    if (peak_time.size() != peak_current.size())
        throw std::invalid_argument("find_suspectSignallabel: times and currents differ in length");
    ExtremeList out;
    const auto &c = peak_current;
    for (std::size_t j = 1; j + 1 < c.size(); ++j)
        if (std::fabs(c[j] - c[j - 1]) >= fluctuation ||
            std::fabs(c[j] - c[j + 1]) >= fluctuation) {
            out.time.push_back(peak_time[j]);
            out.current.push_back(c[j]);
        }
    return out;
}

std::vector<Group> findsignalGroup(std::span<const double> re_peak_time,
                                   std::span<const double> re_peak_current, double stepThrehold,
                                   bool is_up)
{
    return groupRuns(re_peak_time, re_peak_current, stepThrehold, is_up);
}

namespace {

// Samples [at, at + n) of the searched trace, viewed where they lie or computed into `buf`.
template <class T> struct Window {
    const T *p = nullptr;
    std::size_t at = 0;
    T operator[](std::size_t i) const { return p[i - at]; }
    const T *ptr(std::size_t i) const { return p + (i - at); }
};

// A trace held whole.
template <class T> struct WholeTrace {
    using Value = T;
    static constexpr std::size_t kChunk = std::size_t(1) << 20;
    std::span<const T> x;
    std::size_t size() const { return x.size(); }
    Window<T> window(std::size_t, std::size_t, std::vector<T> &) const { return {x.data(), 0}; }
};

// A trace computed block by block where read: chunks are small, since each task holds its own.
struct BlockTrace {
    using Value = double;
    static constexpr std::size_t kChunk = std::size_t(1) << 16;
    std::size_t n;
    const std::function<void(std::size_t, std::span<double>)> &read;
    std::size_t size() const { return n; }
    Window<double> window(std::size_t from, std::size_t to, std::vector<double> &buf) const
    {
        buf.resize(to - from);
        read(from, buf);
        return {buf.data(), from};
    }
};

struct Extreme {
    std::size_t index = 0; // 0: none
    double value = 0;
};

// The interior extreme nearest to `i` in [1, n - 1), at or after it (forward) or at or before
// it, read in windows of a chunk.
template <class Src> Extreme nearestExtreme(const Src &src, std::size_t i, bool forward)
{
    using T = typename Src::Value;
    const std::size_t n = src.size();
    std::vector<T> buf;
    if (n < 3)
        return {};
    i = std::clamp<std::size_t>(i, 1, n - 2);
    for (;;) {
        const std::size_t lo = forward ? i : i + 1 - std::min(i, Src::kChunk),
                          hi = forward ? std::min(n - 1, i + Src::kChunk) : i + 1;
        if (lo >= hi)
            return {};
        const Window<T> w = src.window(lo - 1, hi + 1, buf);
        for (std::size_t k = 0; k < hi - lo; ++k) {
            const std::size_t j = forward ? lo + k : hi - 1 - k;
            if (j >= 1 && isExtreme(w[j - 1], w[j], w[j + 1]))
                return {j, double(w[j])};
        }
        if (forward ? hi >= n - 1 : lo <= 1)
            return {};
        i = forward ? hi : lo - 1;
    }
}

} // namespace

template <class Src> ExtremeList suspectsImpl(const Src &src, double fluctuation)
{
    using T = typename Src::Value;
    const std::size_t n = src.size();
    if (n < 3)
        return {};
    // First and last extremes are never suspects.
    const std::size_t first = nearestExtreme(src, 1, true).index;
    const std::size_t last = nearestExtreme(src, n - 2, false).index;
    if (first == 0 || first == last)
        return {};

    // Every jump between consecutive extremes marks both ends; chunks find the jumps whose
    // later end they hold, starting from the extreme before the chunk.
    constexpr std::size_t chunk = Src::kChunk;
    const std::size_t begin = 1, end = n - 1;
    const std::size_t tasks = (end - begin + chunk - 1) / chunk;
    std::vector<std::vector<Jump>> found(tasks);
    parallel::run(tasks, [&](std::size_t t) {
        const std::size_t s = begin + t * chunk, e = std::min(end, s + chunk);
        T pv = std::numeric_limits<T>::quiet_NaN();
        std::size_t pi = 0;
        if (s > begin)
            if (const Extreme before = nearestExtreme(src, s - 1, false); before.index) {
                pv = T(before.value);
                pi = before.index;
            }
        std::vector<T> buf;
        const Window<T> x = src.window(s - 1, e + 1, buf);
        auto &jumps = found[t];
        const T fl = T(fluctuation);
        // A block whose samples all lie within half the limit of one reference value (the
        // extreme before the block, or its first sample) holds no jump: every two extremes in
        // it, and the one before it, differ by less than the limit. The test is one
        // vectorised pass; only blocks at the flanks of events take the exact walk. The margin
        // keeps the test on the safe side of rounding.
        const T half = T(fluctuation * 0.5 * (1.0 - 1e-6));
        const bool usable = half > T(0);
        // Blocks of 512 samples, and within a block that is not quiet blocks of 32: most of
        // an event's flank block is quiet too, and only the few samples about the jump take
        // the exact walk.
        const auto walk = [&](std::size_t bs, std::size_t be) {
            for (std::size_t i = bs; i < be; ++i) {
                const T a = x[i - 1], b = x[i], c = x[i + 1];
                const bool ext = isExtreme(a, b, c);
                // NaN pv (no extreme yet) never jumps.
                if (ext & (std::fabs(b - pv) >= fl))
                    jumps.push_back({pi, i, double(pv), double(b)});
                pv = ext ? b : pv;
                pi = ext ? i : pi;
            }
        };
        const auto skip = [&](std::size_t bs, std::size_t be) {
            for (std::size_t i = be; i-- > bs;)
                if (isExtreme(x[i - 1], x[i], x[i + 1])) {
                    pv = x[i];
                    pi = i;
                    break;
                }
        };
        const auto isQuiet = [&](std::size_t bs, std::size_t be) {
            const T ref = pv == pv ? pv : x[bs];
            return usable && ref == ref && quiet(x.ptr(bs - 1), be - bs + 2, ref, half);
        };
        constexpr std::size_t block = 512, fine = 32;
        for (std::size_t bs = s; bs < e; bs += block) {
            const std::size_t be = std::min(e, bs + block);
            if (isQuiet(bs, be)) {
                skip(bs, be);
                continue;
            }
            for (std::size_t fs = bs; fs < be; fs += fine) {
                const std::size_t fe = std::min(be, fs + fine);
                if (isQuiet(fs, fe))
                    skip(fs, fe);
                else
                    walk(fs, fe);
            }
        }
    });

    std::vector<double> st, sc;
    std::size_t lastAdded = 0;
    const auto add = [&](std::size_t i, double v) {
        if (i > lastAdded) {
            st.push_back(double(i));
            sc.push_back(v);
            lastAdded = i;
        }
    };
    for (const auto &jumps : found)
        for (const Jump &j : jumps) {
            if (j.from != first)
                add(j.from, j.fromValue);
            if (j.to != last)
                add(j.to, j.toValue);
        }
    return {std::move(st), std::move(sc)};
}

template <class Src>
std::vector<Group> searchImpl(const Src &x, double fluctuation, double stepThrehold, bool is_up)
{
    const ExtremeList s = suspectsImpl(x, fluctuation);
    return groupRuns(s.time, s.current, stepThrehold, is_up);
}

ExtremeList suspectExtremes(std::span<const double> trace, double fluctuation)
{
    return suspectsImpl(WholeTrace<double>{trace}, fluctuation);
}

std::vector<Group> searchCandidates(std::span<const double> trace, double fluctuation,
                                    double stepThrehold, bool is_up)
{
    return searchImpl(WholeTrace<double>{trace}, fluctuation, stepThrehold, is_up);
}

std::vector<Group> searchCandidates(std::span<const float> trace, double fluctuation,
                                    double stepThrehold, bool is_up)
{
    return searchImpl(WholeTrace<float>{trace}, fluctuation, stepThrehold, is_up);
}

std::vector<Group> searchCandidates(std::size_t size, const TraceReader &read, double fluctuation,
                                    double stepThrehold, bool is_up)
{
    return searchImpl(BlockTrace{size, read}, fluctuation, stepThrehold, is_up);
}

std::vector<double> moving_average(std::span<const double> interval, double windowsize)
{
    if (!(windowsize >= 1.0))
        throw std::invalid_argument("moving_average: window size must be at least 1, got " +
                                    std::to_string(windowsize));
    const auto w = std::size_t(std::trunc(windowsize));
    const std::size_t n = interval.size();
    const std::size_t len = std::max(n, w);
    // numpy.convolve(mode="same"): the centred part of the full convolution.
    const std::size_t full = n + w - 1;
    const std::size_t offset = (full - len) / 2;
    std::vector<double> out(len, 0.0);
    const double weight = 1.0 / windowsize;
    for (std::size_t k = 0; k < len; ++k) {
        const std::size_t m = k + offset; // index into the full convolution
        double s = 0;
        for (std::size_t j = 0; j < w; ++j)
            if (m >= j && m - j < n)
                s += interval[m - j] * weight;
        out[k] = s;
    }
    return out;
}

std::vector<std::array<double, 2>> find_peaks(std::span<const std::array<double, 2>> data)
{
    std::vector<std::array<double, 2>> out;
    for (std::size_t i = 1; i + 1 < data.size(); ++i)
        if (isExtreme(data[i - 1][1], data[i][1], data[i + 1][1]))
            out.push_back(data[i]);
    return out;
}

} // namespace orvane::stepfitting
