#include "lib/plot/boxstats.h"

#include "lib/parallel/pool.h"
#include "lib/plot/pymath_p.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace orvane::plot {

namespace {

// The two ranks numpy.percentile's linear interpolation reads for q in a dataset of n.
std::pair<size_t, size_t> percentileRanks(size_t n, double q)
{
    const double pos = q / 100.0 * double(n - 1);
    const size_t lo = size_t(std::floor(pos));
    return {lo, std::min(lo + 1, n - 1)};
}

// Puts the values of the given ranks where a full sort would, each by a selection over what
// the previous one left above it.
void selectRanks(std::vector<double> &v, std::vector<size_t> ranks)
{
    std::sort(ranks.begin(), ranks.end());
    ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
    auto from = v.begin();
    for (size_t r : ranks) {
        if (r >= v.size())
            break;
        const auto at = v.begin() + std::ptrdiff_t(r);
        std::nth_element(from, at, v.end());
        from = at + 1;
    }
}

// The values a full sort of x puts at a few ranks. Large data is read once: a sorted sample
// brackets each rank between two of its values, one pass counts what lies below each bracket
// and keeps what lies inside, and the rank is selected among those few. Where a bracket misses
// its rank (a sample unlike the data) or a NaN makes the order partial, the whole data is
// selected instead; either way the values are exactly a sort's.
class RankedValues {
public:
    RankedValues(std::span<const double> x, std::vector<size_t> ranks)
    {
        std::sort(ranks.begin(), ranks.end());
        ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
        while (!ranks.empty() && ranks.back() >= x.size())
            ranks.pop_back();
        m_ranks = ranks;
        m_values.assign(ranks.size(), std::numeric_limits<double>::quiet_NaN());
        if (ranks.empty())
            return;
        if (x.size() < kBracketFrom || !bracketed(x)) {
            std::vector<double> sorted(x.begin(), x.end());
            selectRanks(sorted, ranks);
            for (size_t i = 0; i < ranks.size(); ++i)
                m_values[i] = sorted[ranks[i]];
        }
    }

    double operator[](size_t rank) const
    {
        const auto it = std::lower_bound(m_ranks.begin(), m_ranks.end(), rank);
        return it != m_ranks.end() && *it == rank ? m_values[size_t(it - m_ranks.begin())]
                                                  : std::numeric_limits<double>::quiet_NaN();
    }

private:
    static constexpr size_t kBracketFrom = size_t(1) << 16, kSample = 8192, kReach = 192,
                            kMostBrackets = 8;

    struct Bracket {
        double lo = 0, hi = 0;     // values kept: lo <= v <= hi
        size_t below = 0;          // values under lo
        size_t tied = 0;           // values equal to lo when lo == hi (then none is kept)
        std::vector<double> kept;  // the values inside, in no order
        std::vector<size_t> ranks; // the ranks the bracket should hold
    };

    bool bracketed(std::span<const double> x)
    {
        const size_t n = x.size();
        // An even spread of positions, each at a hashed offset inside its stride so that data
        // repeating with the stride does not fool the sample.
        std::vector<double> sample(kSample);
        const size_t stride = n / kSample;
        uint64_t h = 0x9e3779b97f4a7c15ULL;
        for (size_t i = 0; i < kSample; ++i) {
            h ^= h >> 31, h *= 0xbf58476d1ce4e5b9ULL, h ^= h >> 29;
            sample[i] = x[i * stride + size_t(h % stride)];
            if (std::isnan(sample[i]))
                return false;
        }
        std::sort(sample.begin(), sample.end());
        // Each rank's place in the sample, widened by kReach (over four standard deviations of
        // where a rank falls in a sample this size); overlapping brackets merge.
        std::vector<Bracket> brackets;
        std::vector<std::pair<size_t, size_t>> spans;
        for (size_t r : m_ranks) {
            const double at = double(r) / double(n - 1) * double(kSample - 1);
            const size_t from = size_t(std::max(0.0, std::floor(at) - double(kReach)));
            const size_t to = size_t(std::min(double(kSample - 1), std::ceil(at) + double(kReach)));
            if (!spans.empty() && from <= spans.back().second) {
                spans.back().second = std::max(spans.back().second, to);
                brackets.back().ranks.push_back(r);
                continue;
            }
            spans.emplace_back(from, to);
            Bracket b;
            b.ranks.push_back(r);
            brackets.push_back(std::move(b));
        }
        constexpr double inf = std::numeric_limits<double>::infinity();
        for (size_t j = 0; j < brackets.size(); ++j) {
            brackets[j].lo = spans[j].first == 0 ? -inf : sample[spans[j].first];
            brackets[j].hi = spans[j].second == kSample - 1 ? inf : sample[spans[j].second];
        }
        // Brackets sharing values (ties in the sample) merge too, so that no value is kept
        // twice: what is kept never outgrows one copy of the data.
        std::vector<Bracket> merged;
        for (Bracket &b : brackets) {
            if (!merged.empty() && b.lo <= merged.back().hi) {
                merged.back().hi = std::max(merged.back().hi, b.hi);
                merged.back().ranks.insert(merged.back().ranks.end(), b.ranks.begin(),
                                           b.ranks.end());
                continue;
            }
            merged.push_back(std::move(b));
        }
        brackets = std::move(merged);
        if (brackets.size() > kMostBrackets)
            return false;
        // One pass, in parts on the pool; every part's counts and values merge the same way
        // whatever the thread count.
        const size_t parts = std::min<size_t>(16, std::max<size_t>(1, n / kBracketFrom));
        std::vector<std::vector<Bracket>> partial(parts, brackets);
        std::vector<size_t> nans(parts, 0);
        parallel::forParts(n, parts, [&](size_t begin, size_t end, size_t part) {
            std::vector<Bracket> &mine = partial[part];
            // The bounds and counts in registers-sized arrays: the loop runs once per value.
            const size_t k = mine.size();
            std::array<double, kMostBrackets> lo{}, hi{};
            std::array<size_t, kMostBrackets> below{};
            for (size_t j = 0; j < k; ++j)
                lo[j] = mine[j].lo, hi[j] = mine[j].hi;
            size_t nan = 0;
            for (size_t i = begin; i < end; ++i) {
                const double v = x[i];
                nan += v != v;
                for (size_t j = 0; j < k; ++j) {
                    below[j] += v < lo[j];
                    if (v >= lo[j] && v <= hi[j]) [[unlikely]] {
                        // A bracket of one value counts it: each of its ranks holds that value.
                        if (lo[j] == hi[j])
                            ++mine[j].tied;
                        else
                            mine[j].kept.push_back(v);
                    }
                }
            }
            for (size_t j = 0; j < k; ++j)
                mine[j].below = below[j];
            nans[part] = nan;
        });
        for (size_t p = 0; p < parts; ++p)
            if (nans[p])
                return false;
        // The brackets are independent: each gathers its values in part order (so that the
        // selection sees them as one pass would have kept them) and selects its ranks.
        std::vector<uint8_t> missed(brackets.size(), 0);
        parallel::run(brackets.size(), [&](size_t j) {
            Bracket &b = brackets[j];
            size_t kept = 0;
            for (size_t p = 0; p < parts; ++p)
                kept += partial[p][j].kept.size();
            b.kept.reserve(kept);
            for (size_t p = 0; p < parts; ++p) {
                b.below += partial[p][j].below;
                b.tied += partial[p][j].tied;
                b.kept.insert(b.kept.end(), partial[p][j].kept.begin(), partial[p][j].kept.end());
            }
            std::vector<size_t> local;
            const size_t inside = b.lo == b.hi ? b.tied : b.kept.size();
            for (size_t r : b.ranks) {
                if (r < b.below || r - b.below >= inside) {
                    missed[j] = 1;
                    return;
                }
                local.push_back(r - b.below);
            }
            if (b.lo != b.hi)
                selectRanks(b.kept, local);
            for (size_t r : b.ranks)
                m_values[size_t(std::lower_bound(m_ranks.begin(), m_ranks.end(), r) -
                                m_ranks.begin())] = b.lo == b.hi ? b.lo : b.kept[r - b.below];
        });
        if (std::find(missed.begin(), missed.end(), 1) != missed.end())
            return false;
        return true;
    }

    std::vector<size_t> m_ranks;
    std::vector<double> m_values;
};

// numpy.percentile, linear interpolation, from the values at its ranks.
double percentile(const RankedValues &ranked, size_t n, double q)
{
    const double pos = q / 100.0 * double(n - 1);
    const auto [lo, hi] = percentileRanks(n, q);
    const double frac = pos - double(lo);
    // numpy's _lerp: a + (b - a) * t, from the far end when t >= 0.5.
    const double a = ranked[lo], b = ranked[hi];
    return frac >= 0.5 ? b - (b - a) * (1 - frac) : a + (b - a) * frac;
}

// numpy's pairwise sum matters little here; a plain sum as numpy does for short arrays.
double plainSum(std::span<const double> x)
{
    double s = 0;
    for (double v : x)
        s += v;
    return s;
}

double mean(std::span<const double> x)
{
    return plainSum(x) / double(x.size());
}

// Whisker ends and fliers read every value: large data is read in parts on the pool, merged
// in part order so that the fliers keep the data's order.
constexpr size_t kPassPart = size_t(1) << 16;

size_t passParts(size_t n)
{
    return std::min<size_t>(16, std::max<size_t>(1, n / kPassPart));
}

BoxStats statsOf(std::span<const double> x, double whis,
                 std::optional<std::pair<double, double>> whisPercentiles, bool autorange,
                 std::optional<double> sum)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    BoxStats s{nan, nan, nan, nan, nan, nan, nan, nan, nan, {}};
    if (x.empty())
        return s;
    std::vector<size_t> ranks;
    std::vector<double> qs{25, 50, 75};
    if (whisPercentiles)
        qs.insert(qs.end(), {whisPercentiles->first, whisPercentiles->second});
    // The box may fall back to the whole range: its ends are ranks too.
    qs.insert(qs.end(), {0.0, 100.0});
    for (double q : qs) {
        const auto [lo, hi] = percentileRanks(x.size(), q);
        ranks.insert(ranks.end(), {lo, hi});
    }
    const RankedValues ranked(x, std::move(ranks));
    const size_t n = x.size();
    s.mean = (sum ? *sum : plainSum(x)) / double(n);
    s.q1 = percentile(ranked, n, 25);
    s.med = percentile(ranked, n, 50);
    s.q3 = percentile(ranked, n, 75);
    s.iqr = s.q3 - s.q1;
    if (s.iqr == 0 && autorange)
        whisPercentiles = std::pair{0.0, 100.0};
    const double half = 1.57 * s.iqr / std::sqrt(double(x.size()));
    s.cilo = s.med - half;
    s.cihi = s.med + half;
    double loval, hival;
    if (whisPercentiles) {
        loval = percentile(ranked, n, whisPercentiles->first);
        hival = percentile(ranked, n, whisPercentiles->second);
    } else {
        loval = s.q1 - whis * s.iqr;
        hival = s.q3 + whis * s.iqr;
    }
    const size_t parts = passParts(n);
    std::vector<double> his(parts, -HUGE_VAL), los(parts, HUGE_VAL);
    std::vector<uint8_t> anyHis(parts, 0), anyLos(parts, 0);
    parallel::forParts(n, parts, [&](size_t begin, size_t end, size_t part) {
        double hi = -HUGE_VAL, lo = HUGE_VAL;
        bool anyHi = false, anyLo = false;
        for (size_t i = begin; i < end; ++i) {
            const double v = x[i];
            if (v <= hival)
                hi = std::max(hi, v), anyHi = true;
            if (v >= loval)
                lo = std::min(lo, v), anyLo = true;
        }
        his[part] = hi, los[part] = lo, anyHis[part] = anyHi, anyLos[part] = anyLo;
    });
    double hi = -HUGE_VAL, lo = HUGE_VAL;
    bool anyHi = false, anyLo = false;
    for (size_t p = 0; p < parts; ++p) {
        if (anyHis[p])
            hi = std::max(hi, his[p]), anyHi = true;
        if (anyLos[p])
            lo = std::min(lo, los[p]), anyLo = true;
    }
    s.whishi = !anyHi || hi < s.q3 ? s.q3 : hi;
    s.whislo = !anyLo || lo > s.q1 ? s.q1 : lo;
    // Those below the whiskers first, then those above, each in data order.
    std::vector<std::vector<double>> below(parts), above(parts);
    parallel::forParts(n, parts, [&](size_t begin, size_t end, size_t part) {
        for (size_t i = begin; i < end; ++i) {
            const double v = x[i];
            if (v < s.whislo)
                below[part].push_back(v);
            if (v > s.whishi)
                above[part].push_back(v);
        }
    });
    for (const auto *side : {&below, &above})
        for (const std::vector<double> &got : *side)
            s.fliers.insert(s.fliers.end(), got.begin(), got.end());
    return s;
}

} // namespace

BoxStats boxplotStats(const std::vector<double> &x, double whis,
                      std::optional<std::pair<double, double>> whisPercentiles, bool autorange)
{
    return statsOf(x, whis, whisPercentiles, autorange, std::nullopt);
}

BoxStats finiteBoxplotStats(std::span<const double> x)
{
    return columnBoxplotStats({x}).front();
}

std::vector<BoxStats> columnBoxplotStats(const std::vector<std::span<const double>> &columns)
{
    // A sum that stays finite proves every value finite (an infinity or NaN never leaves it):
    // then the data are used as they are, and the sum in data order is the mean's. Each sum
    // runs in order on one thread, the columns' side by side.
    std::vector<double> sums(columns.size());
    parallel::run(columns.size(), [&](size_t j) { sums[j] = plainSum(columns[j]); });
    std::vector<BoxStats> out(columns.size());
    const auto column = [&](size_t j) {
        if (std::isfinite(sums[j])) {
            out[j] = statsOf(columns[j], 1.5, std::nullopt, false, sums[j]);
            return;
        }
        const std::vector<double> finite = stats::finiteValues(columns[j]);
        out[j] = statsOf(finite, 1.5, std::nullopt, false, std::nullopt);
    };
    // A column too short to be read in parts runs on one thread however many are free: such
    // columns go side by side. Longer ones each spread over the pool in turn. Either way a
    // column's parts, and so its stats, are the same.
    size_t longest = 0;
    for (const std::span<const double> &c : columns)
        longest = std::max(longest, c.size());
    if (longest < 2 * kPassPart) {
        parallel::run(columns.size(), column);
    } else {
        for (size_t j = 0; j < columns.size(); ++j)
            column(j);
    }
    return out;
}

double bxpWidth(size_t boxes)
{
    const double span = boxes > 1 ? double(boxes - 1) : 0.0;
    return std::clamp(0.15 * span, 0.15, 0.5);
}

BoxGlyph bxpGlyph(const BoxStats &s, double pos, double width, bool notch, bool showmean)
{
    const double bl = pos - 0.5 * width, br = pos + 0.5 * width, cl = pos - 0.25 * width,
                 cr = pos + 0.25 * width;
    BoxGlyph g;
    if (notch) {
        g.boxCat = {bl, br, br, cr, br, br, bl, bl, cl, bl, bl};
        g.boxVal = {s.q1, s.q1, s.cilo, s.med, s.cihi, s.q3, s.q3, s.cihi, s.med, s.cilo, s.q1};
        g.medianCat = {cl, cr};
    } else {
        g.boxCat = {bl, br, br, bl, bl};
        g.boxVal = {s.q1, s.q1, s.q3, s.q3, s.q1};
        g.medianCat = {bl, br};
    }
    g.capCat = {cl, cr};
    g.limits = {s.whislo, s.whishi};
    g.limits.insert(g.limits.end(), s.fliers.begin(), s.fliers.end());
    if (showmean)
        g.limits.push_back(s.mean);
    return g;
}

ViolinStats violinStats(const std::vector<double> &x, const std::string &bw,
                        std::optional<double> factor, int points)
{
    if (x.empty())
        throw std::invalid_argument("violin_stats needs at least one value");
    const auto [mlo, mhi] = percentileRanks(x.size(), 50);
    const RankedValues ranked(x, {0, x.size() - 1, mlo, mhi});
    ViolinStats v;
    v.min = ranked[0];
    v.max = ranked[x.size() - 1];
    v.mean = mean(x);
    v.median = percentile(ranked, x.size(), 50);
    v.coords = pymath::linspace(v.min, v.max, size_t(std::max(points, 1)));
    v.vals = GaussianKde(x, bw, factor).evaluate(v.coords);
    return v;
}

} // namespace orvane::plot
