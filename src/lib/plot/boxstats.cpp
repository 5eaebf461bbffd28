#include "lib/plot/boxstats.h"

#include "lib/parallel/pool.h"
#include "lib/plot/pymath_p.h"
#include "lib/stats/distribution.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace orvane::plot {

namespace {

// The values a full sort of x puts at a few ranks. Large data is read once: two order
// statistics of a sample bracket each rank, one pass counts what lies below each bracket
// and keeps what lies inside, and the rank is selected among those few. Where a bracket misses
// its rank (a sample unlike the data) or a NaN makes the order partial, the whole data is
// selected instead; either way the values are exactly a sort's.
//
// The work comes in steps (begin, countPart for each part, counted, selectBracket for each
// bracket, finish) so that many datasets can take each step side by side; the parts and
// brackets depend only on the data, so the values do not depend on who runs them.
class RankedValues {
public:
    RankedValues() = default;
    // Every step in turn, each on the pool.
    RankedValues(std::span<const double> x, std::vector<size_t> ranks)
    {
        begin(x, std::move(ranks));
        parallel::run(parts(), [&](size_t part) { countPart(part); });
        parallel::run(counted(), [&](size_t j) { selectBracket(j); });
        finish();
    }

    void begin(std::span<const double> x, std::vector<size_t> ranks)
    {
        m_x = x;
        std::sort(ranks.begin(), ranks.end());
        ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
        while (!ranks.empty() && ranks.back() >= x.size())
            ranks.pop_back();
        m_ranks = std::move(ranks);
        m_values.assign(m_ranks.size(), std::numeric_limits<double>::quiet_NaN());
        m_mode = m_ranks.empty()                             ? Mode::Done
                 : x.size() >= kBracketFrom && bracketFrom() ? Mode::Bracketing
                                                             : Mode::Full;
    }
    // The parts of the counting pass (none unless bracketing).
    size_t parts() const { return m_mode == Mode::Bracketing ? m_partial.size() : 0; }
    void countPart(size_t part)
    {
        switch (m_partial[part].size()) {
        case 1:
            return countPartWith<1>(part);
        case 2:
            return countPartWith<2>(part);
        case 3:
            return countPartWith<3>(part);
        case 4:
            return countPartWith<4>(part);
        case 5:
            return countPartWith<5>(part);
        case 6:
            return countPartWith<6>(part);
        case 7:
            return countPartWith<7>(part);
        default:
            return countPartWith<kMostBrackets>(part);
        }
    }
    // Ends the counting pass: the brackets left to select, none where a NaN was met.
    size_t counted()
    {
        if (m_mode != Mode::Bracketing)
            return 0;
        for (size_t nan : m_nans)
            if (nan) {
                m_mode = Mode::Full;
                return 0;
            }
        m_missed.assign(m_brackets.size(), 0);
        return m_brackets.size();
    }
    // The brackets are independent: each gathers its values in part order (so that the
    // selection sees them as one pass would have kept them) and selects its ranks.
    void selectBracket(size_t j)
    {
        Bracket &b = m_brackets[j];
        size_t kept = 0;
        for (const std::vector<Bracket> &part : m_partial)
            kept += part[j].kept.size();
        b.kept.reserve(kept);
        for (const std::vector<Bracket> &part : m_partial) {
            b.below += part[j].below;
            b.tied += part[j].tied;
            b.kept.insert(b.kept.end(), part[j].kept.begin(), part[j].kept.end());
        }
        std::vector<size_t> local;
        const size_t inside = b.lo == b.hi ? b.tied : b.kept.size();
        for (size_t r : b.ranks) {
            if (r < b.below || r - b.below >= inside) {
                m_missed[j] = 1;
                return;
            }
            local.push_back(r - b.below);
        }
        if (b.lo != b.hi)
            stats::selectRanks(b.kept, local);
        for (size_t r : b.ranks)
            m_values[size_t(std::lower_bound(m_ranks.begin(), m_ranks.end(), r) -
                            m_ranks.begin())] = b.lo == b.hi ? b.lo : b.kept[r - b.below];
    }
    // True when finish() has the whole data to select (the brackets did not serve).
    bool selectsAll() const
    {
        return m_mode == Mode::Full ||
               (m_mode == Mode::Bracketing &&
                std::find(m_missed.begin(), m_missed.end(), 1) != m_missed.end());
    }
    // The whole data selected where the brackets did not serve.
    void finish()
    {
        if (m_mode == Mode::Bracketing &&
            std::find(m_missed.begin(), m_missed.end(), 1) != m_missed.end())
            m_mode = Mode::Full;
        if (m_mode == Mode::Full) {
            std::vector<double> sorted(m_x.begin(), m_x.end());
            stats::selectRanks(sorted, m_ranks);
            for (size_t i = 0; i < m_ranks.size(); ++i)
                m_values[i] = sorted[m_ranks[i]];
        }
        m_mode = Mode::Done;
        m_partial = {};
        m_brackets = {};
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

#if defined(__x86_64__)
    // The places of x[0, len) two values at a time, as the scalar loop finds them; returns
    // how many it took (the last odd one is left).
    template <size_t K>
    static size_t placesSse2(const double *x, size_t len, const std::array<double, K> &lo,
                             const std::array<double, K> &hi, std::array<size_t, K> &notBelow,
                             size_t &nan, uint8_t *place)
    {
        // A comparison gives -1 where it holds: subtracting the masks counts.
        __m128i counts[K];
        for (__m128i &c : counts)
            c = _mm_setzero_si128();
        __m128i nans = _mm_setzero_si128();
        size_t i = 0;
        for (; i + 2 <= len; i += 2) {
            const __m128d v = _mm_loadu_pd(x + i);
            nans = _mm_sub_epi64(nans, _mm_castpd_si128(_mm_cmpunord_pd(v, v)));
            __m128i at = _mm_setzero_si128();
            for (size_t j = 0; j < K; ++j) {
                const __m128i above = _mm_castpd_si128(_mm_cmpge_pd(v, _mm_set1_pd(lo[j])));
                counts[j] = _mm_sub_epi64(counts[j], above);
                at = _mm_sub_epi64(at, above);
                at = _mm_sub_epi64(at, _mm_castpd_si128(_mm_cmpgt_pd(v, _mm_set1_pd(hi[j]))));
            }
            place[i] = uint8_t(_mm_cvtsi128_si64(at));
            place[i + 1] = uint8_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(at, at)));
        }
        const auto sum = [](__m128i c) {
            return size_t(_mm_cvtsi128_si64(c)) +
                   size_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(c, c)));
        };
        for (size_t j = 0; j < K; ++j)
            notBelow[j] += sum(counts[j]);
        nan += sum(nans);
        return i;
    }
#endif

    // The counting pass over one part with K brackets, the bounds and counts in registers.
    // A value's place among the brackets' ends, which stand in order and apart, is 2j + 1
    // inside bracket j and even outside every one; the values inside are gathered with their
    // bracket a block at a time, so the loop over the data takes no branch on them.
    template <size_t K> void countPartWith(size_t part)
    {
        const size_t n = m_x.size(), parts = m_partial.size();
        const size_t begin = n * part / parts, end = n * (part + 1) / parts;
        std::vector<Bracket> &mine = m_partial[part];
        std::array<double, K> lo, hi;
        // Values at or above each bracket's low end; a NaN is neither below nor above.
        std::array<size_t, K> notBelow{};
        for (size_t j = 0; j < K; ++j)
            lo[j] = mine[j].lo, hi[j] = mine[j].hi;
        constexpr size_t kBlock = 1024;
        std::array<uint8_t, kBlock> place;
        std::array<double, kBlock> inside;
        std::array<uint8_t, kBlock> which;
        size_t nan = 0;
        for (size_t from = begin; from < end; from += kBlock) {
            const size_t len = std::min(end - from, kBlock);
            const double *x = m_x.data() + from;
            size_t i = 0;
#if defined(__x86_64__)
            i = placesSse2<K>(x, len, lo, hi, notBelow, nan, place.data());
#endif
            for (; i < len; ++i) {
                const double v = x[i];
                nan += v != v;
                unsigned at = 0;
                for (size_t j = 0; j < K; ++j) {
                    const unsigned above = v >= lo[j];
                    notBelow[j] += above;
                    at += above + unsigned(v > hi[j]);
                }
                place[i] = uint8_t(at);
            }
            size_t got = 0;
            for (size_t i = 0; i < len; ++i) {
                inside[got] = x[i];
                which[got] = uint8_t(place[i] >> 1);
                got += place[i] & 1;
            }
            for (size_t t = 0; t < got; ++t) {
                Bracket &b = mine[which[t]];
                // A bracket of one value counts it: each of its ranks holds that value.
                if (b.lo == b.hi)
                    ++b.tied;
                else
                    b.kept.push_back(inside[t]);
            }
        }
        for (size_t j = 0; j < K; ++j)
            mine[j].below = end - begin - nan - notBelow[j];
        m_nans[part] = nan;
    }

    struct Bracket {
        double lo = 0, hi = 0;     // values kept: lo <= v <= hi
        size_t below = 0;          // values under lo
        size_t tied = 0;           // values equal to lo when lo == hi (then none is kept)
        std::vector<double> kept;  // the values inside, in no order
        std::vector<size_t> ranks; // the ranks the bracket should hold
    };

    // The sample and the brackets it gives; false where they cannot serve.
    bool bracketFrom()
    {
        const std::span<const double> x = m_x;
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
        // Only the sample's values at the spans' ends are read (the outer ends stand for the
        // infinities): those of a sort, selected.
        std::vector<size_t> ends;
        for (const auto &[from, to] : spans) {
            if (from > 0)
                ends.push_back(from);
            if (to < kSample - 1)
                ends.push_back(to);
        }
        stats::selectRanks(sample, std::move(ends));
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
        if (merged.size() > kMostBrackets)
            return false;
        // The counting pass's parts; every part's counts and values merge the same way
        // whatever the thread count.
        const size_t parts = std::min<size_t>(16, std::max<size_t>(1, n / kBracketFrom));
        m_partial.assign(parts, merged);
        m_nans.assign(parts, 0);
        m_brackets = std::move(merged);
        return true;
    }

    enum class Mode { Done, Full, Bracketing };
    Mode m_mode = Mode::Done;
    std::span<const double> m_x;
    std::vector<size_t> m_ranks;
    std::vector<double> m_values;
    std::vector<Bracket> m_brackets;
    std::vector<std::vector<Bracket>> m_partial; // each part's own brackets
    std::vector<size_t> m_nans;
    std::vector<uint8_t> m_missed;
};

// numpy.percentile, linear interpolation, from the values at its ranks.
double percentile(const RankedValues &ranked, size_t n, double q)
{
    const auto [lo, hi] = stats::percentileRanks(n, q);
    return stats::percentileBetween(ranked[lo], ranked[hi], n, q);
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

// Whisker ends and fliers read every value: large data is read in parts, merged in part order
// so that the fliers keep the data's order.
constexpr size_t kPassPart = size_t(1) << 16;

size_t passParts(size_t n)
{
    return std::min<size_t>(16, std::max<size_t>(1, n / kPassPart));
}

// One dataset's box in steps (begin; the ranked values' steps; quartiles; whiskerPart for each
// part; whiskers; flierPart for each part; finish), as RankedValues takes its own.
class BoxColumn {
public:
    // finiteOnly: the box of x's finite values (the sheet's columns), else of x as it is.
    BoxColumn(std::span<const double> x, double whis,
              std::optional<std::pair<double, double>> whisPercentiles, bool autorange,
              bool finiteOnly)
        : m_x(x), m_whis(whis), m_whisPercentiles(whisPercentiles), m_autorange(autorange),
          m_finiteOnly(finiteOnly), m_small(x.size() < 2 * kPassPart)
    {
        constexpr double nan = std::numeric_limits<double>::quiet_NaN();
        m_s = BoxStats{nan, nan, nan, nan, nan, nan, nan, nan, nan, {}};
    }

    RankedValues ranked;

    // Data under two parts in every pass gain nothing from the steps: such a dataset takes
    // them all at once on one thread (whole()), in the first round. Fixed by the size given,
    // before a finite copy may shrink it.
    bool small() const { return m_small; }

    void begin()
    {
        if (m_finiteOnly) {
            // A sum that stays finite proves every value finite (an infinity or NaN never
            // leaves it): then the data are used as they are, and the sum in data order is
            // the mean's. Otherwise the box is of a copy of the finite values.
            const double sum = plainSum(m_x);
            if (std::isfinite(sum)) {
                m_sum = sum;
            } else {
                m_finite = stats::finiteValues(m_x);
                m_x = m_finite;
            }
        }
        if (m_x.empty())
            return;
        // Here, side by side with the other datasets': the quartiles may come on one thread.
        if (!m_sum)
            m_sum = plainSum(m_x);
        std::vector<size_t> ranks;
        std::vector<double> qs{25, 50, 75};
        if (m_whisPercentiles)
            qs.insert(qs.end(), {m_whisPercentiles->first, m_whisPercentiles->second});
        // The box may fall back to the whole range: its ends are ranks too.
        qs.insert(qs.end(), {0.0, 100.0});
        for (double q : qs) {
            const auto [lo, hi] = stats::percentileRanks(m_x.size(), q);
            ranks.insert(ranks.end(), {lo, hi});
        }
        ranked.begin(m_x, std::move(ranks));
    }

    bool quartered() const { return m_quartered; }

    void quartiles()
    {
        m_quartered = true;
        if (m_x.empty())
            return;
        BoxStats &s = m_s;
        const size_t n = m_x.size();
        s.mean = *m_sum / double(n);
        s.q1 = percentile(ranked, n, 25);
        s.med = percentile(ranked, n, 50);
        s.q3 = percentile(ranked, n, 75);
        s.iqr = s.q3 - s.q1;
        if (s.iqr == 0 && m_autorange)
            m_whisPercentiles = std::pair{0.0, 100.0};
        const double half = 1.57 * s.iqr / std::sqrt(double(n));
        s.cilo = s.med - half;
        s.cihi = s.med + half;
        if (m_whisPercentiles) {
            m_loval = percentile(ranked, n, m_whisPercentiles->first);
            m_hival = percentile(ranked, n, m_whisPercentiles->second);
        } else {
            m_loval = s.q1 - m_whis * s.iqr;
            m_hival = s.q3 + m_whis * s.iqr;
        }
        // The whisker ends are the data's furthest values inside [loval, hival], or the
        // quartiles where none lies beyond them; so when the quartiles are inside that range,
        // a value lies past a whisker exactly when it lies outside it, and the whisker pass
        // finds the fliers too.
        m_fliersWithWhiskers = m_loval <= s.q1 && m_hival >= s.q3;
        const size_t parts = passParts(n);
        m_his.assign(parts, -HUGE_VAL);
        m_los.assign(parts, HUGE_VAL);
        m_anyHis.assign(parts, 0);
        m_anyLos.assign(parts, 0);
        m_below.assign(parts, {});
        m_above.assign(parts, {});
    }

    // The passes' parts (none for an empty dataset).
    size_t parts() const { return m_his.size(); }

    // The passes' parts for the fliers alone: none where the whisker pass finds them.
    size_t flierParts() const { return m_fliersWithWhiskers ? 0 : parts(); }

    void whiskerPart(size_t part)
    {
        const auto [begin, end] = bounds(part);
        const double loval = m_loval, hival = m_hival;
        double hi = -HUGE_VAL, lo = HUGE_VAL;
        bool anyHi = false, anyLo = false;
        std::vector<double> &below = m_below[part], &above = m_above[part];
        const bool fliers = m_fliersWithWhiskers;
        for (size_t i = begin; i < end; ++i) {
            const double v = m_x[i];
            if (v <= hival)
                hi = std::max(hi, v), anyHi = true;
            if (v >= loval)
                lo = std::min(lo, v), anyLo = true;
            if (fliers) {
                if (v < loval)
                    below.push_back(v);
                if (v > hival)
                    above.push_back(v);
            }
        }
        m_his[part] = hi, m_los[part] = lo, m_anyHis[part] = anyHi, m_anyLos[part] = anyLo;
    }

    void whiskers()
    {
        if (m_x.empty())
            return;
        double hi = -HUGE_VAL, lo = HUGE_VAL;
        bool anyHi = false, anyLo = false;
        for (size_t p = 0; p < parts(); ++p) {
            if (m_anyHis[p])
                hi = std::max(hi, m_his[p]), anyHi = true;
            if (m_anyLos[p])
                lo = std::min(lo, m_los[p]), anyLo = true;
        }
        m_s.whishi = !anyHi || hi < m_s.q3 ? m_s.q3 : hi;
        m_s.whislo = !anyLo || lo > m_s.q1 ? m_s.q1 : lo;
    }

    void flierPart(size_t part)
    {
        const auto [begin, end] = bounds(part);
        const double whislo = m_s.whislo, whishi = m_s.whishi;
        for (size_t i = begin; i < end; ++i) {
            const double v = m_x[i];
            if (v < whislo)
                m_below[part].push_back(v);
            if (v > whishi)
                m_above[part].push_back(v);
        }
    }

    void whole()
    {
        begin();
        for (size_t p = 0; p < ranked.parts(); ++p)
            ranked.countPart(p);
        for (size_t j = 0, k = ranked.counted(); j < k; ++j)
            ranked.selectBracket(j);
        ranked.finish();
        quartiles();
        for (size_t p = 0; p < parts(); ++p)
            whiskerPart(p);
        whiskers();
        for (size_t p = 0; p < flierParts(); ++p)
            flierPart(p);
    }

    // Those below the whiskers first, then those above, each in data order.
    BoxStats finish()
    {
        for (const auto *side : {&m_below, &m_above})
            for (const std::vector<double> &got : *side)
                m_s.fliers.insert(m_s.fliers.end(), got.begin(), got.end());
        return std::move(m_s);
    }

private:
    std::pair<size_t, size_t> bounds(size_t part) const
    {
        const size_t n = m_x.size(), parts = m_his.size();
        return {n * part / parts, n * (part + 1) / parts};
    }

    std::span<const double> m_x;
    double m_whis;
    std::optional<std::pair<double, double>> m_whisPercentiles;
    bool m_autorange;
    bool m_finiteOnly;
    bool m_small;
    std::optional<double> m_sum;
    std::vector<double> m_finite;
    BoxStats m_s;
    double m_loval = 0, m_hival = 0;
    bool m_fliersWithWhiskers = false;
    bool m_quartered = false;
    std::vector<double> m_his, m_los;
    std::vector<uint8_t> m_anyHis, m_anyLos;
    std::vector<std::vector<double>> m_below, m_above;
};

// Every dataset's boxes, each step taken by all of them side by side on the pool: as many
// rounds as one dataset takes, however many there are.
std::vector<BoxStats> boxesOf(std::vector<BoxColumn> &columns)
{
    std::vector<size_t> starts;
    const auto across = [&](const auto &count, const auto &step) {
        starts.assign(1, 0);
        for (BoxColumn &c : columns)
            starts.push_back(starts.back() + count(c));
        parallel::run(starts.back(), [&](size_t t) {
            // The last dataset starting at or before t (those with no task share its start).
            const size_t j =
                size_t(std::upper_bound(starts.begin(), starts.end(), t) - starts.begin()) - 1;
            step(columns[j], t - starts[j]);
        });
    };
    // A small dataset is done in the first round and takes no task after it.
    const auto stepped = [](const auto &count) {
        return [count](BoxColumn &c) { return c.small() ? size_t(0) : size_t(count(c)); };
    };
    const auto once = [](BoxColumn &) { return size_t(1); };
    across(once, [](BoxColumn &c, size_t) { c.small() ? c.whole() : c.begin(); });
    across(stepped([](BoxColumn &c) { return c.ranked.parts(); }),
           [](BoxColumn &c, size_t part) { c.ranked.countPart(part); });
    across(stepped([](BoxColumn &c) { return c.ranked.counted(); }),
           [](BoxColumn &c, size_t j) { c.ranked.selectBracket(j); });
    // Only a dataset the brackets failed has work left before its quartiles: the others
    // take them here.
    across(stepped([](BoxColumn &c) { return size_t(c.ranked.selectsAll()); }),
           [](BoxColumn &c, size_t) {
               c.ranked.finish();
               c.quartiles();
           });
    for (BoxColumn &c : columns)
        if (!c.small() && !c.quartered()) {
            c.ranked.finish();
            c.quartiles();
        }
    across(stepped([](BoxColumn &c) { return c.parts(); }),
           [](BoxColumn &c, size_t part) { c.whiskerPart(part); });
    for (BoxColumn &c : columns)
        if (!c.small())
            c.whiskers();
    across(stepped([](BoxColumn &c) { return c.flierParts(); }),
           [](BoxColumn &c, size_t part) { c.flierPart(part); });
    std::vector<BoxStats> out;
    out.reserve(columns.size());
    for (BoxColumn &c : columns)
        out.push_back(c.finish());
    return out;
}

} // namespace

BoxStats boxplotStats(const std::vector<double> &x, double whis,
                      std::optional<std::pair<double, double>> whisPercentiles, bool autorange)
{
    std::vector<BoxColumn> one;
    one.emplace_back(x, whis, whisPercentiles, autorange, false);
    return std::move(boxesOf(one).front());
}

BoxStats finiteBoxplotStats(std::span<const double> x)
{
    return columnBoxplotStats({x}).front();
}

std::vector<BoxStats> columnBoxplotStats(const std::vector<std::span<const double>> &columns)
{
    // Columns go side by side in groups of at most this many values (a single longer one
    // alone): what a group keeps beside its data (finite copies, the brackets' values) stays
    // a fraction of that group, not of the whole table.
    constexpr size_t kGroupValues = size_t(1) << 24;
    std::vector<BoxStats> out;
    out.reserve(columns.size());
    for (size_t from = 0; from < columns.size();) {
        size_t to = from + 1, values = columns[from].size();
        while (to < columns.size() && values + columns[to].size() <= kGroupValues)
            values += columns[to++].size();
        // Every column's parts are fixed by its size, so its stats are the same whatever runs
        // beside it.
        std::vector<BoxColumn> boxes;
        boxes.reserve(to - from);
        for (size_t j = from; j < to; ++j)
            boxes.emplace_back(columns[j], 1.5, std::nullopt, false, true);
        for (BoxStats &b : boxesOf(boxes))
            out.push_back(std::move(b));
        from = to;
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
    const auto [mlo, mhi] = stats::percentileRanks(x.size(), 50);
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
