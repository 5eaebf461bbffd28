#include "lib/plot/pyramid.h"

#include "lib/memory/hugemap.h"
#include "lib/parallel/pool.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace orvane::plot {

namespace {

// Written as comparisons so the compiler vectorises them; NaN fails both and is skipped.
template <typename T> inline void scan(const T *p, size_t n, T &mn, T &mx)
{
    T lo = mn, hi = mx;
    for (size_t i = 0; i < n; ++i) {
        const T v = p[i];
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
    mn = lo;
    mx = hi;
}

// A full block of kBase samples reduced in eight independent lanes, so the loop vectorises.
template <typename T> inline typename MinMaxPyramid<T>::Extent block(const T *p)
{
    constexpr size_t lanes = 16;
    T lo[lanes], hi[lanes];
    for (size_t k = 0; k < lanes; ++k) {
        lo[k] = std::numeric_limits<T>::infinity();
        hi[k] = -std::numeric_limits<T>::infinity();
    }
    for (size_t i = 0; i < MinMaxPyramid<T>::kBase; i += lanes)
        for (size_t k = 0; k < lanes; ++k) {
            const T v = p[i + k];
            lo[k] = v < lo[k] ? v : lo[k];
            hi[k] = v > hi[k] ? v : hi[k];
        }
    T mn = lo[0], mx = hi[0];
    for (size_t k = 1; k < lanes; ++k) {
        mn = lo[k] < mn ? lo[k] : mn;
        mx = hi[k] > mx ? hi[k] : mx;
    }
    return {mn, mx};
}

#if defined(__SSE2__)
// minps/minpd return their second operand when either is NaN, so min(v, acc) skips NaN as the
// comparison form does.
template <> inline MinMaxPyramid<float>::Extent block<float>(const float *p)
{
    __m128 lo0 = _mm_set1_ps(HUGE_VALF), lo1 = lo0, lo2 = lo0, lo3 = lo0;
    __m128 hi0 = _mm_set1_ps(-HUGE_VALF), hi1 = hi0, hi2 = hi0, hi3 = hi0;
    for (size_t i = 0; i < MinMaxPyramid<float>::kBase; i += 16) {
        const __m128 a = _mm_loadu_ps(p + i), b = _mm_loadu_ps(p + i + 4);
        const __m128 c = _mm_loadu_ps(p + i + 8), d = _mm_loadu_ps(p + i + 12);
        lo0 = _mm_min_ps(a, lo0), hi0 = _mm_max_ps(a, hi0);
        lo1 = _mm_min_ps(b, lo1), hi1 = _mm_max_ps(b, hi1);
        lo2 = _mm_min_ps(c, lo2), hi2 = _mm_max_ps(c, hi2);
        lo3 = _mm_min_ps(d, lo3), hi3 = _mm_max_ps(d, hi3);
    }
    const __m128 lo = _mm_min_ps(_mm_min_ps(lo0, lo1), _mm_min_ps(lo2, lo3));
    const __m128 hi = _mm_max_ps(_mm_max_ps(hi0, hi1), _mm_max_ps(hi2, hi3));
    alignas(16) float l[4], h[4];
    _mm_store_ps(l, lo);
    _mm_store_ps(h, hi);
    return {std::min(std::min(l[0], l[1]), std::min(l[2], l[3])),
            std::max(std::max(h[0], h[1]), std::max(h[2], h[3]))};
}

template <> inline MinMaxPyramid<double>::Extent block<double>(const double *p)
{
    __m128d lo0 = _mm_set1_pd(HUGE_VAL), lo1 = lo0, lo2 = lo0, lo3 = lo0;
    __m128d hi0 = _mm_set1_pd(-HUGE_VAL), hi1 = hi0, hi2 = hi0, hi3 = hi0;
    for (size_t i = 0; i < MinMaxPyramid<double>::kBase; i += 8) {
        const __m128d a = _mm_loadu_pd(p + i), b = _mm_loadu_pd(p + i + 2);
        const __m128d c = _mm_loadu_pd(p + i + 4), d = _mm_loadu_pd(p + i + 6);
        lo0 = _mm_min_pd(a, lo0), hi0 = _mm_max_pd(a, hi0);
        lo1 = _mm_min_pd(b, lo1), hi1 = _mm_max_pd(b, hi1);
        lo2 = _mm_min_pd(c, lo2), hi2 = _mm_max_pd(c, hi2);
        lo3 = _mm_min_pd(d, lo3), hi3 = _mm_max_pd(d, hi3);
    }
    const __m128d lo = _mm_min_pd(_mm_min_pd(lo0, lo1), _mm_min_pd(lo2, lo3));
    const __m128d hi = _mm_max_pd(_mm_max_pd(hi0, hi1), _mm_max_pd(hi2, hi3));
    alignas(16) double l[2], h[2];
    _mm_store_pd(l, lo);
    _mm_store_pd(h, hi);
    return {std::min(l[0], l[1]), std::max(h[0], h[1])};
}
#endif

// The sum of a block of kSumBlock samples, added in order from zero.
template <typename T> inline double blockSum(const T *p)
{
    double acc = 0;
    for (size_t i = 0; i < MinMaxPyramid<T>::kSumBlock; ++i)
        acc += double(p[i]);
    return acc;
}

// Sums of kSumGroup consecutive blocks of kSumBlock samples into out. Each block's adds form
// one chain of dependent additions, four cycles each, which caps a thread at a quarter of the
// memory's pace; the vector kernel runs eight blocks' chains side by side, one block a lane,
// each still added in order from zero, so every sum is bit-identical to blockSum's.
constexpr size_t kSumGroup = 8;

template <typename T> void groupSumsInOrder(const T *p, double *out)
{
    for (size_t j = 0; j < kSumGroup; ++j)
        out[j] = blockSum(p + j * MinMaxPyramid<T>::kSumBlock);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void groupSumsAvx2(const float *p, double *out)
{
    constexpr size_t B = MinMaxPyramid<float>::kSumBlock;
    __m256d a0 = _mm256_setzero_pd(), a1 = _mm256_setzero_pd();
    // The next group is fetched while this one is summed from the cache, so the memory
    // stays busy between the min/max scans (two lines an iteration cover it exactly).
    const char *ahead = reinterpret_cast<const char *>(p + kSumGroup * B);
    for (size_t i = 0; i < B; i += 4) {
        _mm_prefetch(ahead + i * 32, _MM_HINT_T1);
        _mm_prefetch(ahead + i * 32 + 64, _MM_HINT_T1);
        __m128 r0 = _mm_loadu_ps(p + i), r1 = _mm_loadu_ps(p + B + i);
        __m128 r2 = _mm_loadu_ps(p + 2 * B + i), r3 = _mm_loadu_ps(p + 3 * B + i);
        __m128 r4 = _mm_loadu_ps(p + 4 * B + i), r5 = _mm_loadu_ps(p + 5 * B + i);
        __m128 r6 = _mm_loadu_ps(p + 6 * B + i), r7 = _mm_loadu_ps(p + 7 * B + i);
        // Rows become sample i + k of blocks 0..3 (and 4..7).
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        _MM_TRANSPOSE4_PS(r4, r5, r6, r7);
        a0 = _mm256_add_pd(a0, _mm256_cvtps_pd(r0));
        a1 = _mm256_add_pd(a1, _mm256_cvtps_pd(r4));
        a0 = _mm256_add_pd(a0, _mm256_cvtps_pd(r1));
        a1 = _mm256_add_pd(a1, _mm256_cvtps_pd(r5));
        a0 = _mm256_add_pd(a0, _mm256_cvtps_pd(r2));
        a1 = _mm256_add_pd(a1, _mm256_cvtps_pd(r6));
        a0 = _mm256_add_pd(a0, _mm256_cvtps_pd(r3));
        a1 = _mm256_add_pd(a1, _mm256_cvtps_pd(r7));
    }
    _mm256_storeu_pd(out, a0);
    _mm256_storeu_pd(out + 4, a1);
}

__attribute__((target("avx2"))) void groupSumsAvx2(const double *p, double *out)
{
    constexpr size_t B = MinMaxPyramid<double>::kSumBlock;
    __m256d a0 = _mm256_setzero_pd(), a1 = _mm256_setzero_pd();
    for (size_t i = 0; i < B; i += 4) {
        __m256d r[8];
        for (size_t j = 0; j < 8; ++j)
            r[j] = _mm256_loadu_pd(p + j * B + i);
        for (size_t h = 0; h < 8; h += 4) {
            // 4x4 transpose: rows become sample i + k of four blocks.
            const __m256d t0 = _mm256_unpacklo_pd(r[h], r[h + 1]);
            const __m256d t1 = _mm256_unpackhi_pd(r[h], r[h + 1]);
            const __m256d t2 = _mm256_unpacklo_pd(r[h + 2], r[h + 3]);
            const __m256d t3 = _mm256_unpackhi_pd(r[h + 2], r[h + 3]);
            r[h] = _mm256_permute2f128_pd(t0, t2, 0x20);
            r[h + 1] = _mm256_permute2f128_pd(t1, t3, 0x20);
            r[h + 2] = _mm256_permute2f128_pd(t0, t2, 0x31);
            r[h + 3] = _mm256_permute2f128_pd(t1, t3, 0x31);
        }
        for (size_t k = 0; k < 4; ++k) {
            a0 = _mm256_add_pd(a0, r[k]);
            a1 = _mm256_add_pd(a1, r[4 + k]);
        }
    }
    _mm256_storeu_pd(out, a0);
    _mm256_storeu_pd(out + 4, a1);
}

#endif

template <typename T> void groupSums(const T *p, double *out)
{
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        return groupSumsAvx2(p, out);
#endif
    groupSumsInOrder(p, out);
}

} // namespace

template <typename T> size_t MinMaxPyramid<T>::blockSize(size_t level)
{
    size_t b = kBase;
    for (size_t l = 0; l < level; ++l)
        b *= kFactor;
    return b;
}

template <typename T> size_t MinMaxPyramid<T>::chunkSamples() const
{
    // Chunks aligned to the top block, so every task owns whole blocks on every level. Block
    // sizes are powers of two, so a chunk (2^22 or one top block, if larger) also holds whole
    // sum slices.
    const size_t top = blockSize(m_levels.size() - 1);
    static_assert(kSumBlock % kBase == 0 && kSumSlice % kSumBlock == 0);
    return std::max(top, (size_t(1) << 22) / top * top);
}

template <typename T>
MinMaxPyramid<T>::MinMaxPyramid(std::span<const T> samples, size_t maxThreads, const Read &read)
    : MinMaxPyramid(samples, Deferred{})
{
    m_blockSums = {};
    const size_t n = samples.size();
    const size_t chunk = chunkSamples();
    buildChunks(0, (n + chunk - 1) / chunk, maxThreads, read);
}

template <typename T>
MinMaxPyramid<T>::MinMaxPyramid(std::span<const T> samples, Deferred) : m_samples(samples)
{
    const size_t n = samples.size();
    // Levels until the top one has fewer than a few thousand blocks.
    size_t levels = 1;
    while (n / blockSize(levels) >= 4096)
        ++levels;
    m_levels.resize(levels);
    for (size_t l = 0; l < levels; ++l) {
        m_levels[l].resize((n + blockSize(l) - 1) / blockSize(l));
        // Untouched until the tasks write them: on huge pages their first writes do not
        // queue on the kernel's page-fault locks.
        memory::adviseHugePages(m_levels[l].data(), m_levels[l].size() * sizeof(Extent));
    }
    m_sliceSums.resize((n + kSumSlice - 1) / kSumSlice);
    m_blockSums.resize((n + kSumBlock - 1) / kSumBlock);
}

template <typename T> size_t MinMaxPyramid<T>::rangeStep() const
{
    // Whole top blocks and whole groups of sum blocks (both powers of two).
    return std::max(blockSize(m_levels.size() - 1), kSumGroup * kSumBlock);
}

template <typename T> void MinMaxPyramid<T>::buildRange(size_t first, size_t last)
{
    const size_t step = rangeStep();
    last = std::min(last, m_samples.size());
    if (first % step != 0 || (last % step != 0 && last != m_samples.size()))
        throw std::invalid_argument("MinMaxPyramid::buildRange: the range is not on whole steps");
    if (first < last)
        buildSpan(first, last, {}, true);
}

template <typename T> void MinMaxPyramid<T>::finishRanges()
{
    // Each slice's blocks in order from zero, as the whole build adds them.
    const size_t perSlice = kSumSlice / kSumBlock;
    for (size_t s = 0; s < m_sliceSums.size(); ++s) {
        double slice = 0;
        for (size_t b = s * perSlice; b < std::min(m_blockSums.size(), (s + 1) * perSlice); ++b)
            slice += m_blockSums[b];
        m_sliceSums[s] = slice;
    }
    m_blockSums = {};
}

template <typename T>
MinMaxPyramid<T>::MinMaxPyramid(std::span<const T> samples, const MinMaxPyramid &previous,
                                size_t first, size_t last, size_t maxThreads)
{
    if (previous.size() != samples.size()) {
        *this = MinMaxPyramid(samples, maxThreads);
        return;
    }
    m_samples = samples;
    m_levels = previous.m_levels;
    m_sliceSums = previous.m_sliceSums;
    last = std::min(last, samples.size());
    if (first >= last)
        return;
    const size_t chunk = chunkSamples();
    buildChunks(first / chunk, (last + chunk - 1) / chunk, maxThreads);
}

template <typename T>
void MinMaxPyramid<T>::buildChunks(size_t firstChunk, size_t lastChunk, size_t maxThreads,
                                   const Read &read)
{
    const size_t n = m_samples.size();
    const size_t chunk = chunkSamples();
    parallel::run(
        lastChunk - firstChunk,
        [&](size_t task) {
            const size_t s0 = (firstChunk + task) * chunk;
            buildSpan(s0, std::min(n, s0 + chunk), read);
        },
        maxThreads);
}

// [s0, s1) starts on a top block and a sum slice, and ends on both or at the end; with
// `blockSums`, on a top block and a group of sum blocks, whose sums are kept one by one.
template <typename T>
void MinMaxPyramid<T>::buildSpan(size_t s0, size_t s1, const Read &read, bool blockSums)
{
    const std::span<const T> samples = m_samples;
    const size_t levels = m_levels.size();
    constexpr T inf = std::numeric_limits<T>::infinity();
    std::vector<Extent> &l0 = m_levels[0];
    size_t b = s0 / kBase;
    size_t s = s0;
    // A group's samples are summed while they are still in the cache (a group is
    // 128 KiB of float, well inside a core's second level).
    constexpr size_t group = kSumGroup * kSumBlock;
    static_assert(kSumSlice % group == 0);
    double slice = 0;
    size_t g = s0, done = s0;
    for (; g + group <= s1; g += group) {
        for (; s + kBase <= g + group; s += kBase, ++b)
            l0[b] = block<T>(samples.data() + s);
        double sums[kSumGroup];
        groupSums(samples.data() + g, sums);
        if (blockSums)
            std::copy(std::begin(sums), std::end(sums),
                      m_blockSums.begin() + ptrdiff_t(g / kSumBlock));
        for (double v : sums)
            slice += v;
        if (!blockSums && ((g + group) % kSumSlice == 0 || g + group == s1)) {
            m_sliceSums[(g + group - 1) / kSumSlice] = slice;
            slice = 0;
            if (read) {
                read(done, s);
                done = s;
            }
        }
    }
    for (; g < s1; g += kSumBlock) {
        const size_t g1 = std::min(s1, g + kSumBlock);
        for (; s + kBase <= g1; s += kBase, ++b)
            l0[b] = block<T>(samples.data() + s);
        double acc = 0;
        for (size_t i = g; i < g1; ++i)
            acc += double(samples[i]);
        if (blockSums)
            m_blockSums[g / kSumBlock] = acc;
        slice += acc;
        if (!blockSums && (g1 % kSumSlice == 0 || g1 == s1)) {
            m_sliceSums[(g1 - 1) / kSumSlice] = slice;
            slice = 0;
        }
    }
    if (s < s1) {
        T mn = inf, mx = -inf;
        scan(samples.data() + s, s1 - s, mn, mx);
        l0[b] = {mn, mx};
    }
    if (read && done < s1)
        read(done, s1);
    for (size_t l = 1; l < levels; ++l) {
        const std::vector<Extent> &below = m_levels[l - 1];
        std::vector<Extent> &here = m_levels[l];
        const size_t h0 = s0 / blockSize(l), h1 = (s1 + blockSize(l) - 1) / blockSize(l);
        for (size_t h = h0; h < h1; ++h) {
            T mn = inf, mx = -inf;
            const size_t c1 = std::min(below.size(), (h + 1) * kFactor);
            for (size_t c = h * kFactor; c < c1; ++c) {
                mn = below[c].min < mn ? below[c].min : mn;
                mx = below[c].max > mx ? below[c].max : mx;
            }
            here[h] = {mn, mx};
        }
    }
}

template <typename T>
typename MinMaxPyramid<T>::Extent MinMaxPyramid<T>::range(size_t begin, size_t end) const
{
    constexpr T inf = std::numeric_limits<T>::infinity();
    Extent e{inf, -inf};
    end = std::min(end, m_samples.size());
    if (begin >= end)
        return e;
    auto merge = [&](const Extent &x) {
        e.min = x.min < e.min ? x.min : e.min;
        e.max = x.max > e.max ? x.max : e.max;
    };
    // Walk up from the ends: raw samples to the first level-0 boundary, then whole blocks of
    // ever coarser levels, and back down on the right.
    size_t lo = begin, hi = end;
    const size_t b0 = std::min(hi, (lo + kBase - 1) / kBase * kBase);
    scan(m_samples.data() + lo, b0 - lo, e.min, e.max);
    lo = b0;
    if (lo >= hi)
        return e;
    const size_t h0 = hi / kBase * kBase;
    scan(m_samples.data() + h0, hi - h0, e.min, e.max);
    hi = h0;
    // [lo, hi) is now a whole number of level-0 blocks.
    size_t level = 0;
    while (lo < hi) {
        const size_t bs = blockSize(level);
        const size_t up = bs * kFactor;
        if (level + 1 < m_levels.size()) {
            // Blocks of this level until the next boundary of the level above, on each side.
            const size_t lUp = std::min(hi, (lo + up - 1) / up * up);
            const size_t hUp = std::max(lUp, hi / up * up);
            if (lUp < hUp) {
                for (size_t s = lo; s < lUp; s += bs)
                    merge(m_levels[level][s / bs]);
                for (size_t s = hUp; s < hi; s += bs)
                    merge(m_levels[level][s / bs]);
                lo = lUp;
                hi = hUp;
                ++level;
                continue;
            }
        }
        for (size_t s = lo; s < hi; s += bs)
            merge(m_levels[level][s / bs]);
        break;
    }
    return e;
}

template <typename T> double MinMaxPyramid<T>::sum() const
{
    double total = 0;
    for (double v : m_sliceSums)
        total += v;
    return total;
}

template class MinMaxPyramid<float>;
template class MinMaxPyramid<double>;

} // namespace orvane::plot
