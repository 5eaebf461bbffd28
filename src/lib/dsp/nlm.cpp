/*
 * Denoises a trace by replacing each clip with a weighted mean of the clips in its block, then
 * blending the overlapping estimates back into samples. The option checks come first because the
 * later indexing relies on a finite, non-empty trace and a clip length between 1 and the trace
 * length. The noise level sets the filter strength, the block and clip tables fix the layout, and
 * the eigenvector step can shorten clips into feature vectors. Features decide only the weights;
 * the averages are taken over the raw samples. Parallel steps write separate rows per clip, while
 * the final overlap runs serially because neighbouring clips add to the same samples.
 */
#include "lib/dsp/nlm.h"

#include "lib/dsp/parallel_p.h"
#include "lib/parallel/pool.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>

namespace orvane::dsp {

namespace {

// Takes a copy because the selection reorders it. The vector must not be empty, since v[hi] is
// read unconditionally.
double median(std::vector<double> v)
{
    const size_t n = v.size(), hi = n / 2;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(hi), v.end());
    const double upper = v[hi];
    if (n % 2 == 1)
        return upper;
    // Everything before hi is now no larger than upper, so the largest of it is the lower middle
    // value: {4, 1, 3, 2} gives upper 3, lower 2 and the result 2.5.
    const double lower = *std::max_element(v.begin(), v.begin() + std::ptrdiff_t(hi));
    return (lower + upper) / 2.0;
}

// Noise level from the first differences (median absolute deviation, scaled to a Gaussian's
// standard deviation): steps and slow drifts barely move it.
double estimateSigma(std::span<const double> x)
{
    // A single sample has no difference to measure; the zero makes the caller return the trace
    // unchanged.
    if (x.size() < 2)
        return 0.0;
    std::vector<double> d(x.size() - 1);
    for (size_t i = 0; i + 1 < x.size(); ++i)
        d[i] = x[i + 1] - x[i];
    // Passed as a copy, because the differences are needed again in their own right for the
    // deviations.
    const double m = median(d);
    for (double &t : d)
        t = std::fabs(t - m);
    constexpr double q75 = 0.6744897501960817; // standard normal quantile at 0.75
    // The difference of two independent noise samples has sqrt(2) times the spread of one, hence
    // the second division.
    return median(std::move(d)) / q75 / std::sqrt(2.0);
}

// Eigenvalues (descending) and eigenvectors (columns of v, n x n row-major) of a symmetric
// matrix by cyclic Jacobi rotations; clips are short, so the cubic cost is negligible.
void symmetricEigen(std::vector<double> a, size_t n, std::vector<double> &values,
                    std::vector<double> &vectors)
{
    // Starts as the identity and collects every rotation, so its columns end up as the
    // eigenvectors.
    std::vector<double> v(n * n, 0.0);
    for (size_t i = 0; i < n; ++i)
        v[i * n + i] = 1.0;
    for (int sweep = 0; sweep < 100; ++sweep) {
        double off = 0.0, diag = 0.0;
        for (size_t p = 0; p < n; ++p) {
            diag += a[p * n + p] * a[p * n + p];
            for (size_t q = p + 1; q < n; ++q)
                off += a[p * n + q] * a[p * n + q];
        }
        // The limit is relative to the diagonal, so convergence does not depend on the signal's
        // scale.
        if (off <= 1e-32 * diag || off == 0.0)
            break;
        for (size_t p = 0; p < n; ++p) {
            for (size_t q = p + 1; q < n; ++q) {
                const double apq = a[p * n + q];
                if (apq == 0.0)
                    continue;
                // Picks the smaller of the two angles that zero a[p][q]. With both diagonal
                // entries 2 and apq = 1, theta is 0, t is 1 and the diagonal becomes 1 and 3;
                // copysign keeps t from being 0 there.
                const double theta = (a[q * n + q] - a[p * n + p]) / (2.0 * apq);
                const double t =
                    std::copysign(1.0, theta) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
                for (size_t k = 0; k < n; ++k) {
                    const double akp = a[k * n + p], akq = a[k * n + q];
                    a[k * n + p] = c * akp - s * akq;
                    a[k * n + q] = s * akp + c * akq;
                }
                // The row pass must follow the completed column pass and read its results;
                // together they keep the matrix symmetric and its eigenvalues unchanged.
                for (size_t k = 0; k < n; ++k) {
                    const double apk = a[p * n + k], aqk = a[q * n + k];
                    a[p * n + k] = c * apk - s * aqk;
                    a[q * n + k] = s * apk + c * aqk;
                }
                for (size_t k = 0; k < n; ++k) {
                    const double vkp = v[k * n + p], vkq = v[k * n + q];
                    v[k * n + p] = c * vkp - s * vkq;
                    v[k * n + q] = s * vkp + c * vkq;
                }
            }
        }
    }
    // Sorts indices rather than values, so that each eigenvector column can follow its eigenvalue.
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t i, size_t j) { return a[i * n + i] > a[j * n + j]; });
    values.resize(n);
    vectors.assign(n * n, 0.0);
    for (size_t c = 0; c < n; ++c) {
        values[c] = a[order[c] * n + order[c]];
        for (size_t k = 0; k < n; ++k)
            vectors[k * n + c] = v[k * n + order[c]];
    }
}

// A clip lies wholly inside its block, so start + clip length never passes the block's end.
struct Clip {
    size_t start; // first sample
    size_t block; // index of its block in blockFirst
};

void check(bool ok, const std::string &message)
{
    if (!ok)
        throw std::invalid_argument(message);
}

} // namespace

std::vector<double> nlm_denoise(std::span<const double> data, double fs, const NlmOptions &o)
{
    check(!data.empty(), "nlm: the trace is empty");
    // A NaN would break the ordering that the median's selection needs and would spread through
    // the means and weights.
    check(std::all_of(data.begin(), data.end(), [](double t) { return std::isfinite(t); }),
          "nlm: the trace holds NaN or infinite samples");
    check(std::isfinite(fs) && fs > 0, "nlm: fs must be a positive number of hertz");
    check(std::isfinite(o.block_size_sec) && o.block_size_sec > 0,
          "nlm: block_size_sec must be a positive number of seconds");
    check(o.clip_size >= 1, "nlm: clip_size must be at least 1 sample");
    check(std::isfinite(o.whitening_pctvar) && o.whitening_pctvar > 0 && o.whitening_pctvar <= 100,
          "nlm: whitening_pctvar must be a percentage in (0, 100]");
    check(std::isfinite(o.denom_threshold) && o.denom_threshold >= 0,
          "nlm: denom_threshold must be a non-negative number");
    check(std::isfinite(o.sigma_scale_factor) && o.sigma_scale_factor > 0,
          "nlm: sigma_scale_factor must be positive");
    check(!o.sigma || (std::isfinite(*o.sigma) && *o.sigma >= 0),
          "nlm: sigma must be \"auto\" or a non-negative number");

    const size_t n = data.size(), len = size_t(o.clip_size);
    check(len <= n, "nlm: clip_size (" + std::to_string(len) + ") is longer than the trace (" +
                        std::to_string(n) + " samples)");
    const double blockSamples = std::round(o.block_size_sec * fs);
    check(blockSamples >= double(len), "nlm: block_size_sec * fs (" + std::to_string(blockSamples) +
                                           " samples) is shorter than clip_size");
    // Compared as double before converting, since a huge block length might not fit in size_t.
    const size_t block = blockSamples >= double(n) ? n : size_t(blockSamples);

    const double h = (o.sigma ? *o.sigma : estimateSigma(data)) * o.sigma_scale_factor;
    // h is a divisor in the weights below. A constant trace also ends here when sigma is
    // estimated.
    if (h == 0)
        return std::vector<double>(data.begin(), data.end()); // no noise to remove

    // Blocks, a short tail joined to the one before; clips every len / 2 and at each end.
    std::vector<size_t> blockFirst;
    for (size_t b = 0; b < n; b += block)
        blockFirst.push_back(b);
    // With n = 1050, block = 500 and len = 100, the start 1000 is dropped and the last block
    // becomes [500, 1050). Every block thus holds at least one full clip.
    if (blockFirst.size() > 1 && n - blockFirst.back() < len)
        blockFirst.pop_back();
    blockFirst.push_back(n);
    // A clip length of 1 would halve to 0 and the loop below would never advance.
    const size_t hop = std::max<size_t>(1, len / 2);
    std::vector<Clip> clips;
    std::vector<size_t> blockClips(blockFirst.size(), 0); // first clip of each block
    for (size_t b = 0; b + 1 < blockFirst.size(); ++b) {
        blockClips[b] = clips.size();
        const size_t first = blockFirst[b], end = blockFirst[b + 1];
        size_t s = first;
        for (; s + len <= end; s += hop)
            clips.push_back({s, b});
        // Covers samples the regular steps miss: in a block [0, 103) with len 10 the last step
        // starts at 90, so a clip at 93 is added. back() belongs to this block because each block
        // yields a clip.
        if (clips.back().start + len < end)
            clips.push_back({end - len, b});
    }
    // End marker, so blockClips[b + 1] closes the last block's range too.
    blockClips.back() = clips.size();
    const size_t nc = clips.size();

    // Features: the clips themselves, or their leading principal components.
    size_t m = len;
    std::vector<double> features;
    if (o.whitening) {
        std::vector<double> mean(len, 0.0), cov(len * len, 0.0);
        for (const Clip &c : clips)
            for (size_t t = 0; t < len; ++t)
                mean[t] += data[c.start + t];
        for (double &t : mean)
            t /= double(nc);
        std::vector<double> centred(len);
        for (const Clip &c : clips) {
            for (size_t t = 0; t < len; ++t)
                centred[t] = data[c.start + t] - mean[t];
            // Only the upper triangle is summed; the loop after this one divides it by the clip
            // count and mirrors it.
            for (size_t p = 0; p < len; ++p)
                for (size_t q = p; q < len; ++q)
                    cov[p * len + q] += centred[p] * centred[q];
        }
        for (size_t p = 0; p < len; ++p)
            for (size_t q = p; q < len; ++q)
                cov[q * len + p] = cov[p * len + q] /= double(nc);
        std::vector<double> values, vectors;
        symmetricEigen(std::move(cov), len, values, vectors);
        double total = 0.0;
        // Rounding can leave tiny negative eigenvalues, which are clamped in place before they
        // count towards the variance.
        for (double &v : values)
            total += v = std::max(v, 0.0);
        // Keeps at least one component. Eigenvalues 6, 3, 1 at 70 percent need 7, so two are kept;
        // the m < len test stops the loop if rounding leaves the sum just short at 100 percent.
        m = 1;
        double kept = values[0];
        while (m < len && kept < o.whitening_pctvar / 100.0 * total)
            kept += values[m++];
        features.assign(nc * m, 0.0);
        parallel::forThreadRanges(nc, 4096, [&](size_t b, size_t e) {
            for (size_t c = b; c < e; ++c)
                for (size_t t = 0; t < len; ++t) {
                    const double x = data[clips[c].start + t] - mean[t];
                    for (size_t q = 0; q < m; ++q)
                        features[c * m + q] += vectors[t * len + q] * x;
                }
        });
    } else {
        features.resize(nc * len);
        for (size_t c = 0; c < nc; ++c)
            std::copy_n(data.begin() + std::ptrdiff_t(clips[c].start), len,
                        features.begin() + std::ptrdiff_t(c * len));
    }

    // Each clip's estimate on its own: the split over threads cannot change a value.
    const double scale = 1.0 / (2.0 * double(m) * h * h);
    const double floor = o.denom_threshold;
    std::vector<double> estimate(nc * len);
    parallel::forThreadRanges(nc, 16, [&](size_t b, size_t e) {
        std::vector<double> acc(len);
        for (size_t i = b; i < e; ++i) {
            std::fill(acc.begin(), acc.end(), 0.0);
            const double *fi = &features[i * m];
            double sum = 0.0;
            const size_t blk = clips[i].block;
            // The range includes clip i itself at weight exp(0) = 1, so sum is at least 1 and
            // denom cannot be zero even with a threshold of 0.
            for (size_t j = blockClips[blk]; j < blockClips[blk + 1]; ++j) {
                const double *fj = &features[j * m];
                double d2 = 0.0;
                for (size_t q = 0; q < m; ++q) {
                    const double d = fi[q] - fj[q];
                    d2 += d * d;
                }
                // Dividing by m inside scale makes this depend on the mean squared difference,
                // whatever number of components was kept. With h = 2 and m = 4, d2 = 32 gives
                // exp(-1), about 0.37.
                const double w = std::exp(-d2 * scale);
                sum += w;
                const double *cj = &data[clips[j].start];
                for (size_t t = 0; t < len; ++t)
                    acc[t] += w * cj[t];
            }
            // With sum = 1.5 and a threshold of 5, the clip itself gets 3.5 extra and the division
            // is by 5, so the weights still total one. Once sum reaches the threshold this is the
            // plain weighted mean.
            const double own = std::max(0.0, floor - sum), denom = std::max(sum, floor);
            const double *ci = &data[clips[i].start];
            for (size_t t = 0; t < len; ++t)
                estimate[i * len + t] = (acc[t] + own * ci[t]) / denom;
        }
    });

    // Overlap the clip estimates with triangular windows (never zero inside a clip).
    std::vector<double> num(n, 0.0), den(n, 0.0);
    for (size_t c = 0; c < nc; ++c)
        for (size_t t = 0; t < len; ++t) {
            // For len = 4 the window is 1, 2, 2, 1.
            const double win = double(std::min(t + 1, len - t));
            num[clips[c].start + t] += win * estimate[c * len + t];
            den[clips[c].start + t] += win;
        }
    // Clips cover every sample and each window value is at least 1, so den is never zero.
    for (size_t s = 0; s < n; ++s)
        num[s] /= den[s];
    return num;
}

} // namespace orvane::dsp
