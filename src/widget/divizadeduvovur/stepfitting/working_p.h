#pragma once
// Shared parts of the step models: the clipped working copy of the raw trace and walks over
// the extremes of the denoised trace without building the extreme list.

#include "widget/divizadeduvovur/stepfitting/stepfitting.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

namespace orvane::stepfitting::detail {

constexpr std::size_t npos = std::size_t(-1);

// The raw trace as the models' working copy sees it: the caller's samples with every clip
// written so far applied in order. Only the clips are stored, so a long trace is never copied.
class WorkingCopy {
public:
    explicit WorkingCopy(std::span<const double> raw) : m_raw(raw) {}

    std::size_t size() const { return m_raw.size(); }

    // Samples [a, b) as the copy holds them now.
    std::vector<double> read(std::size_t a, std::size_t b) const
    {
        if (a >= b)
            return {};
        std::vector<double> out(m_raw.begin() + std::ptrdiff_t(a),
                                m_raw.begin() + std::ptrdiff_t(b));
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

// Extreme positions of the denoised trace, found on demand.
class Extremes {
public:
    explicit Extremes(std::span<const double> x) : m_x(x)
    {
        for (std::size_t i = 1; i + 1 < x.size(); ++i)
            if (at(i)) {
                m_first = i;
                break;
            }
        for (std::size_t i = x.size() >= 2 ? x.size() - 2 : 0; i >= 1; --i)
            if (at(i)) {
                m_last = i;
                break;
            }
    }

    bool at(std::size_t i) const
    {
        const double a = m_x[i - 1], b = m_x[i], c = m_x[i + 1];
        return ((a <= b) & (b >= c)) | ((a >= b) & (b <= c));
    }
    std::size_t first() const { return m_first; }
    std::size_t last() const { return m_last; }
    double value(std::size_t i) const { return m_x[i]; }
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
        for (std::size_t k = i + 1; k + 1 < m_x.size(); ++k)
            if (at(k))
                return k;
        return npos;
    }

private:
    std::span<const double> m_x;
    std::size_t m_first = npos, m_last = npos;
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
    Denoised(const Denoised &) = delete;
    Denoised &operator=(const Denoised &) = delete;
    std::span<const double> view() const { return m_view; }
    // The denoised copy's owner (null when view() is the caller's trace), for what must keep
    // the view alive beyond the model.
    std::shared_ptr<const void> owner() const { return m_store; }

private:
    std::shared_ptr<const std::vector<double>> m_store;
    std::span<const double> m_view;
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
