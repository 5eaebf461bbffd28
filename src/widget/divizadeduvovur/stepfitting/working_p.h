#pragma once
// Shared parts of the step models: the clipped working copy of the raw trace and walks over
// the extremes of the denoised trace without building the extreme list.

#include "widget/divizadeduvovur/stepfitting/stepfitting.h"

#include "lib/dsp/savgol.h"
#include "lib/dsp/wavelet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace orvane::stepfitting::detail {

constexpr std::size_t npos = std::size_t(-1);

// The searched samples: a float64 span, or a channel's samples read a block at a time and
// converted to double where read (exact), so a model that reads stretches of them needs no
// float64 copy of a long trace.
class Trace {
public:
    explicit Trace(std::span<const double> v) : m_whole(v), m_size(v.size()) {}
    explicit Trace(SampleArray a) : m_array(std::move(a)), m_inBlocks(true), m_size(m_array.size())
    {
    }
    Trace(const Trace &) = delete;
    Trace &operator=(const Trace &) = delete;

    std::size_t size() const { return m_size; }
    // Samples [first, first + out.size()).
    void read(std::size_t first, std::span<double> out) const
    {
        if (m_inBlocks)
            readInto(m_array, first, out);
        else
            std::copy_n(m_whole.begin() + std::ptrdiff_t(first), out.size(), out.begin());
    }
    // The samples when they are read in blocks, else null.
    const SampleArray *array() const { return m_inBlocks ? &m_array : nullptr; }
    // The trace as one float64 array: the span, or a copy made on the first call for the
    // models that walk the whole trace at once.
    std::span<const double> whole() const
    {
        if (m_inBlocks && m_copy.empty() && m_size > 0) {
            m_copy = m_array.toDoubles();
            m_whole = m_copy;
        }
        return m_whole;
    }
    // The copy whole() made, or empty.
    std::span<const double> copy() const { return m_copy; }

    // Reads samples of `a` and lets the file pages read go (see releaseResidentPages): a pass
    // over a spilled or mapped trace then holds none of it.
    static void readInto(const SampleArray &a, std::size_t first, std::span<double> out)
    {
        a.visitChunks(first, out.size(), [&](std::size_t at, auto in) {
            std::copy(in.begin(), in.end(), out.begin() + std::ptrdiff_t(at - first));
        });
        a.releaseResidentPages(first, out.size());
    }

private:
    SampleArray m_array;
    bool m_inBlocks = false;
    mutable std::vector<double> m_copy;
    mutable std::span<const double> m_whole;
    std::size_t m_size = 0;
};

// The raw trace as the models' working copy sees it: the caller's samples with every clip
// written so far applied in order. Only the clips are stored, so a long trace is never copied.
class WorkingCopy {
public:
    explicit WorkingCopy(std::span<const double> raw) : m_raw(raw), m_size(raw.size()) {}
    // `raw` must outlive the copy.
    explicit WorkingCopy(const Trace &raw) : m_trace(&raw), m_size(raw.size()) {}

    std::size_t size() const { return m_size; }

    // Samples [a, b) as the copy holds them now.
    std::vector<double> read(std::size_t a, std::size_t b) const
    {
        if (a >= b)
            return {};
        std::vector<double> out;
        if (m_trace) {
            out.resize(b - a);
            m_trace->read(a, out);
        } else {
            out.assign(m_raw.begin() + std::ptrdiff_t(a), m_raw.begin() + std::ptrdiff_t(b));
        }
        std::vector<std::size_t> hit;
        for (std::size_t k = m_clips.size(); k-- > 0 && m_maxEnd[k] > a;)
            if (m_clips[k].begin < b && m_clips[k].end > a)
                hit.push_back(k);
        for (std::size_t h = hit.size(); h-- > 0;) {
            const Clip &c = m_clips[hit[h]];
            const std::size_t s = std::max(a, c.begin), e = std::min(b, c.end);
            for (std::size_t i = s; i < e; ++i)
                out[i - a] = clip(c, out[i - a]);
        }
        return out;
    }

    // Raises samples of [a, b) below `level` to it (raise) or lowers those above it.
    void clipRange(std::size_t a, std::size_t b, double level, bool raise)
    {
        if (a >= b)
            return;
        m_clips.push_back({a, b, level, raise});
        m_maxEnd.push_back(std::max(b, m_maxEnd.empty() ? 0 : m_maxEnd.back()));
    }

private:
    std::span<const double> m_raw;
    const Trace *m_trace = nullptr;
    std::size_t m_size = 0;
    struct Clip {
        std::size_t begin, end;
        double level;
        bool raise;
    };
    std::vector<Clip> m_clips;
    std::vector<std::size_t> m_maxEnd;

public:
    static double clip(const Clip &c, double v)
    {
        // Comparisons with a NaN level are false: nothing changes, as numpy's masks do.
        if (c.raise)
            return v < c.level ? c.level : v;
        return v > c.level ? c.level : v;
    }
};

// A trace computed a block at a time where read, for walks that stay near a few places: the
// blocks read last are kept. One thread.
class BlockCache {
public:
    BlockCache(std::size_t size, TraceReader read) : m_size(size), m_read(std::move(read)) {}
    BlockCache(const BlockCache &) = delete;
    BlockCache &operator=(const BlockCache &) = delete;
    std::size_t size() const { return m_size; }
    double operator[](std::size_t i) const
    {
        const std::size_t b = i / kBlock;
        if (b != m_blocks[m_hit].index)
            load(b);
        return m_blocks[m_hit].values[i - b * kBlock];
    }

private:
    static constexpr std::size_t kBlock = 4096;
    struct Block {
        std::size_t index = std::size_t(-1);
        std::vector<double> values;
    };
    void load(std::size_t b) const
    {
        for (std::size_t k = 0; k < m_blocks.size(); ++k)
            if (m_blocks[k].index == b) {
                m_hit = k;
                return;
            }
        m_hit = m_next;
        m_next = (m_next + 1) % m_blocks.size();
        Block &slot = m_blocks[m_hit];
        const std::size_t first = b * kBlock;
        slot.values.resize(std::min(kBlock, m_size - first));
        m_read(first, slot.values);
        slot.index = b;
    }

    std::size_t m_size;
    TraceReader m_read;
    mutable std::array<Block, 8> m_blocks;
    mutable std::size_t m_hit = 0, m_next = 0;
};

// Extreme positions of the denoised trace, found on demand.
class Extremes {
public:
    explicit Extremes(std::span<const double> x) : m_x(x), m_size(x.size()) { findEnds(); }
    // `x` must outlive this.
    explicit Extremes(const BlockCache &x) : m_cache(&x), m_size(x.size()) { findEnds(); }

    bool at(std::size_t i) const
    {
        const double a = value(i - 1), b = value(i), c = value(i + 1);
        return ((a <= b) & (b >= c)) | ((a >= b) & (b <= c));
    }
    std::size_t first() const { return m_first; }
    std::size_t last() const { return m_last; }
    double value(std::size_t i) const { return m_cache ? (*m_cache)[i] : m_x[i]; }
    // The extreme before / after the sample, or npos.
    std::size_t prev(std::size_t i) const
    {
        for (std::size_t k = i; k-- > 1;)
            if (at(k))
                return k;
        return npos;
    }
    std::size_t next(std::size_t i) const
    {
        for (std::size_t k = i + 1; k + 1 < m_size; ++k)
            if (at(k))
                return k;
        return npos;
    }

private:
    void findEnds()
    {
        for (std::size_t i = 1; i + 1 < m_size; ++i)
            if (at(i)) {
                m_first = i;
                break;
            }
        for (std::size_t i = m_size >= 2 ? m_size - 2 : 0; i >= 1; --i)
            if (at(i)) {
                m_last = i;
                break;
            }
    }

    std::span<const double> m_x;
    const BlockCache *m_cache = nullptr;
    std::size_t m_size = 0;
    std::size_t m_first = npos, m_last = npos;
};

// The wavelet and Savitzky-Golay stages of predenoise for any range of the result, computed
// from the samples under its windows: no array of the trace's length is needed between the
// stages, and a range reads the same values as the whole result. The low-pass filter runs
// sample after sample over the whole trace, so settings with it on are not supported.
// Safe to read from several threads at once.
class BlockDenoiser {
public:
    using Read = std::function<void(std::size_t begin, std::span<double> out)>;
    static bool supports(std::size_t size, const PrepareParm &parm);
    // Over `data` in place (it must outlive this), or over `size` samples read by `raw`.
    BlockDenoiser(std::span<const double> data, const PrepareParm &parm);
    BlockDenoiser(std::size_t size, Read raw, const PrepareParm &parm);
    BlockDenoiser(const BlockDenoiser &) = delete;
    BlockDenoiser &operator=(const BlockDenoiser &) = delete;

    std::size_t size() const { return m_size; }
    void read(std::size_t begin, std::span<double> out) const;
    // The whole result, computed in blocks on the worker pool.
    std::vector<double> whole() const;

private:
    void init(const PrepareParm &parm);
    void first(std::size_t begin, std::span<double> out) const;

    std::size_t m_size = 0;
    std::span<const double> m_data;
    Read m_raw; // empty when m_data is read in place
    std::optional<dsp::WaveletLowpass> m_wavelet;
    std::optional<dsp::SavgolInterp> m_savgol;
};

// The trace the candidate search runs on: the caller's samples themselves when no
// preprocessing stage is on, else the denoised copy held here.
class Denoised {
public:
    Denoised(std::span<const double> data, const PrepareParm &parm)
    {
        if (parm.any()) {
            m_store = std::make_shared<const std::vector<double>>(predenoise(data, parm));
            m_view = *m_store;
        } else {
            m_view = data;
        }
    }
    // Over a trace read in blocks, the denoised trace also comes as samples() (the trace's
    // own, or float64 recomputed per block from them where read), so what outlives the model
    // need not keep a copy. Where the stages can be computed in blocks no copy is made at
    // all: view() is empty and blocks() reads the trace.
    Denoised(const Trace &data, const PrepareParm &parm);
    Denoised(const Denoised &) = delete;
    Denoised &operator=(const Denoised &) = delete;
    std::span<const double> view() const { return m_view; }
    // The denoised copy's owner (null when view() is the caller's trace), for what must keep
    // the view alive beyond the model.
    std::shared_ptr<const void> owner() const { return m_store; }
    // view()'s values as samples that hold no copy of them, or an empty array.
    const SampleArray &samples() const { return m_samples; }
    // The denoiser when the trace is computed where read, else null.
    const std::shared_ptr<const BlockDenoiser> &blocks() const { return m_blocks; }

private:
    std::shared_ptr<const std::vector<double>> m_store;
    std::span<const double> m_view;
    SampleArray m_samples;
    std::shared_ptr<const BlockDenoiser> m_blocks;
};

struct MeanStd {
    double mean = std::numeric_limits<double>::quiet_NaN();
    double std = std::numeric_limits<double>::quiet_NaN();
};

// Removal flags for a list whose neighbours q, q + 1 are `close`: of every close pair the
// earlier entry goes, except in the last pair, where the last entry goes.
std::vector<char> removalFlags(const std::vector<char> &close);

// Mean and population standard deviation, numpy's two-pass form; NaN for no samples.
MeanStd meanStd(std::span<const double> v);

// A copy of `src` into `dst`, and into `second` when given, as count() tasks to run on the
// worker pool, alone or among other work. Sizes the targets on construction.
class ChunkedCopy {
public:
    ChunkedCopy(std::span<const double> src, TraceVector &dst, TraceVector *second = nullptr);
    std::size_t count() const { return m_count; }
    void run(std::size_t task) const;

private:
    std::span<const double> m_src;
    TraceVector &m_dst;
    TraceVector *m_second;
    std::size_t m_chunk = 1, m_count = 0;
};

// Copies `src` into `dst`, and into `second` when given, on the worker pool.
void parallelCopy(std::span<const double> src, TraceVector &dst, TraceVector *second = nullptr);

} // namespace orvane::stepfitting::detail
