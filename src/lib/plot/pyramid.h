#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

namespace orvane::plot {

// A min/max decimation pyramid over a sample span it does not own or copy: level 0 holds the
// minimum and maximum of each block of kBase samples, each further level those of kFactor
// blocks of the level below. It is built in one parallel pass over the samples (each task
// reduces an aligned chunk through every level), so a trace of any length is drawn from the
// few blocks each screen column covers. NaN samples are skipped; a block of NaN only holds
// (+inf, -inf). The samples must outlive the pyramid and not change while it is in use.
template <typename T> class MinMaxPyramid {
public:
    static constexpr size_t kBase = 64;
    static constexpr size_t kFactor = 8;
    struct Extent {
        // Left unset, so the levels are not zero-filled on one thread before the build
        // writes every block.
        Extent() {}
        Extent(T lo, T hi) : min(lo), max(hi) {}
        T min, max;
    };

    // Called from the build's tasks with samples [first, last) the build has read and will
    // not read again, a stretch of a few MiB at a time, so that samples in a file mapping
    // can let their pages go behind the build rather than hold the whole trace at its end.
    using Read = std::function<void(size_t first, size_t last)>;

    MinMaxPyramid() = default;
    // maxThreads 0: every pool thread.
    explicit MinMaxPyramid(std::span<const T> samples, size_t maxThreads = 0,
                           const Read &read = {});
    // The pyramid of `samples`, which equal those `previous` was built over outside
    // [first, last): its blocks and sums are taken over and only the ones over that range
    // are made again (all of them when the lengths differ).
    MinMaxPyramid(std::span<const T> samples, const MinMaxPyramid &previous, size_t first,
                  size_t last, size_t maxThreads = 0);

    // Levels sized for `samples` with no block made yet: buildRange() makes them range by
    // range, in any order, so a pyramid can follow a pass that finishes the samples part by
    // part; finishRanges() then adds up the sum once every range is made.
    struct Deferred {};
    MinMaxPyramid(std::span<const T> samples, Deferred);
    // Ranges buildRange() takes start on multiples of this and end on one or at size().
    size_t rangeStep() const;
    // Makes the blocks over samples [first, last) on the calling thread, as the whole build
    // makes them; the samples there must be final. Calls for ranges that do not overlap may
    // run at once on several threads.
    void buildRange(size_t first, size_t last);
    void finishRanges();

    std::span<const T> samples() const { return m_samples; }
    size_t size() const { return m_samples.size(); }
    size_t levelCount() const { return m_levels.size(); }
    // Samples one block of `level` covers.
    static size_t blockSize(size_t level);
    const std::vector<Extent> &level(size_t l) const { return m_levels[l]; }

    // Minimum and maximum of samples [begin, end) (clamped); (+inf, -inf) when none is finite.
    Extent range(size_t begin, size_t end) const;
    // The sum of the samples in double, made by the same pass: blocks of kSumBlock added in
    // order within slices of kSumSlice, then the slices in order, as a recording channel's
    // mean adds them, so the level lines need no second pass over a long trace. NaN spreads.
    static constexpr size_t kSumSlice = size_t(1) << 20;
    static constexpr size_t kSumBlock = 4096;
    double sum() const;

private:
    // Samples each build task covers, and the build of tasks [firstChunk, lastChunk).
    size_t chunkSamples() const;
    void buildChunks(size_t firstChunk, size_t lastChunk, size_t maxThreads, const Read &read = {});
    void buildSpan(size_t s0, size_t s1, const Read &read, bool blockSums = false);

    std::span<const T> m_samples;
    std::vector<std::vector<Extent>> m_levels;
    std::vector<double> m_sliceSums;
    std::vector<double> m_blockSums; // a deferred build's, until finishRanges()
};

extern template class MinMaxPyramid<float>;
extern template class MinMaxPyramid<double>;

} // namespace orvane::plot
