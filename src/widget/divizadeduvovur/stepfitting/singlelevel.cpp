#include "widget/divizadeduvovur/stepfitting/stepfitting.h"
#include "widget/divizadeduvovur/stepfitting/working_p.h"

#include "lib/parallel/pool.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace orvane::stepfitting {

namespace detail {

MeanStd meanStd(std::span<const double> v)
{
    MeanStd r;
    if (v.empty())
        return r;
    r.mean = rms(v);
    double ss = 0;
    for (double x : v) {
        const double d = x - r.mean;
        ss += d * d;
    }
    r.std = std::sqrt(ss / double(v.size()));
    return r;
}

ChunkedCopy::ChunkedCopy(std::span<const double> src, TraceVector &dst, TraceVector *second)
    : m_src(src), m_dst(dst), m_second(second)
{
    dst.resize(src.size());
    if (second)
        second->resize(src.size());
    // Chunks of a few MiB, about eight per thread, keep every thread busy to the end.
    const std::size_t threads = std::min<std::size_t>(parallel::threadCount(), 16);
    m_chunk = std::max(std::size_t(1) << 18, (src.size() + 8 * threads - 1) / (8 * threads));
    m_count = (src.size() + m_chunk - 1) / m_chunk;
}

void ChunkedCopy::run(std::size_t t) const
{
    const std::size_t a = t * m_chunk, n = std::min(m_chunk, m_src.size() - a);
    // One read feeds both copies.
    std::memcpy(m_dst.data() + a, m_src.data() + a, n * sizeof(double));
    if (m_second)
        std::memcpy(m_second->data() + a, m_src.data() + a, n * sizeof(double));
}

void parallelCopy(std::span<const double> src, TraceVector &dst, TraceVector *second)
{
    const ChunkedCopy copy(src, dst, second);
    parallel::run(copy.count(), [&](std::size_t t) { copy.run(t); });
}

} // namespace detail

using namespace detail;

void SignalExtraction::progress(std::size_t index, std::size_t count)
{
    emit _progresssignal(int(double(index) / double(count) * 100.0));
}

std::pair<EventRows, FitTrace> SignalExtraction::singleLevel(bool reduced, double initialTime,
                                                             const Trace &data, double stepThrehold,
                                                             double baseLine, double fluctuation,
                                                             int64_t fs, bool is_up,
                                                             const PrepareParm &prepareparm)
{
    // P1-P7: the working copy, the denoised trace, the candidates.
    WorkingCopy work(data);
    const Denoised denoised(data, prepareparm);
    const std::span<const double> smooth = denoised.view();
    // The fitted trace starts as the denoised one, with the levels written over it (kept as
    // writes until it is read; the walks read the denoised values themselves). A denoised
    // trace computed where read is never held whole: the search reads it in chunks, the walks
    // through a few cached blocks about the events.
    FitTrace fit;
    std::vector<Group> groups;
    std::optional<BlockCache> cache;
    if (const std::shared_ptr<const BlockDenoiser> &blocks = denoised.blocks()) {
        const TraceReader read = [&blocks](std::size_t begin, std::span<double> out) {
            blocks->read(begin, out);
        };
        groups = searchCandidates(blocks->size(), read, fluctuation, stepThrehold, is_up);
        cache.emplace(blocks->size(), read);
        fit.data1.startOver(denoised.samples());
    } else {
        groups = searchCandidates(smooth, fluctuation, stepThrehold, is_up);
        fit.data1.startOver(smooth, denoised.owner(), denoised.samples());
    }
    EventRows rows;
    const std::size_t k = groups.size();
    if (k == 0)
        return {std::move(rows), std::move(fit)};
    const Extremes x = cache ? Extremes(*cache) : Extremes(smooth);
    const double tol = fluctuation / 3.0;
    const double rate = double(fs);
    int64_t prevEnd = 0;
    double prevInitial = 0, prevTime = 0;
    FitColumn &fitted = fit.data1;
    const auto beyondBase = [&](double c) { return is_up ? c > baseLine : c < baseLine; };

    for (std::size_t n = 0; n < k; ++n) {
        progress(n, k);
        const Group &g = groups[n];
        // M2: walk back from the group to the last extreme back at the baseline. A walk that
        // would pass the first extreme (an event under way at the trace start) stops there.
        const auto g0 = std::size_t(g.front().time);
        std::size_t s = x.prev(g0);
        while (std::fabs(x.value(s) - baseLine) > tol && beyondBase(x.value(s)) && s != x.first())
            s = x.prev(s);
        const auto ts = int64_t(s);
        // M3: the baseline before the event, never reaching back into the previous event.
        const int64_t b = ts - 100 > prevEnd ? ts - 100 : prevEnd;
        MeanStd base;
        if (b <= ts) {
            const auto w = work.read(std::size_t(b), std::size_t(ts) + 1);
            base = meanStd(w);
            fitted.fill(std::size_t(b), std::size_t(ts) + 1, base.mean);
        }
        const double B = base.mean;
        // M4: walk forward to the end.
        const auto g1 = std::size_t(g.back().time);
        std::size_t tl = g1, e = x.next(g1);
        while (true) {
            if (e == npos) {
                e = x.last();
                break;
            }
            const double c = x.value(e);
            if (is_up) {
                if (c > stepThrehold) {
                    tl = e;
                } else if (!(c < stepThrehold && c > baseLine && std::fabs(c - B) > tol)) {
                    break;
                }
            } else {
                if (c < stepThrehold) {
                    if (reduced)
                        tl = e;
                } else if (!(c > stepThrehold && c < baseLine && std::fabs(c - B) > tol)) {
                    break;
                }
            }
            e = x.next(e);
        }
        const auto te = int64_t(e);
        prevEnd = te;

        // M5-M6: clip the event window at the baseline, then charge and level.
        const std::size_t lvA = g0, lvB = tl + 1;
        MeanStd level;
        if (reduced || !is_up)
            level.std = meanStd(work.read(lvA, lvB)).std;
        const auto evA = std::size_t(ts), evB = std::size_t(std::max(te, ts));
        work.clipRange(evA, evB, B, is_up);
        const auto ev = work.read(evA, evB);
        double sum = 0;
        for (double v : ev)
            sum += is_up ? v - B : B - v;
        const double charge = sum / rate;
        double current, deltaI, dwellMs;
        if (reduced) {
            const double D = double(int64_t(tl) - ts) / rate;
            deltaI = charge / D;
            current = is_up ? B + deltaI : B - deltaI;
            dwellMs = D * 1000.0;
        } else {
            const MeanStd after = meanStd(work.read(lvA, lvB));
            current = after.mean;
            if (is_up)
                level.std = after.std;
            deltaI = is_up ? current - B : B - current;
            dwellMs = double(te - ts) / rate * 1000.0;
        }
        // M8: the level over the event in the fitted trace.
        // Empty where the end comes first.
        const auto upTo = [](int64_t from, int64_t to) { return std::max(from, to); };
        if (reduced) {
            fitted.fill(std::size_t(ts + 1), std::size_t(upTo(ts + 1, int64_t(tl) + 1)), current);
            fitted.fill(std::size_t(int64_t(tl) + 1), std::size_t(upTo(int64_t(tl) + 1, te)), B);
        } else {
            fitted.fill(std::size_t(ts + 1), std::size_t(upTo(ts + 1, te)), current);
        }
        // M9
        const double initial = double(ts) / rate * 1000.0 + initialTime;
        const double timediff = n == 0 ? 0.0 : initial - prevInitial - prevTime;
        const double row[17] = {B,       base.std,  current,   current / B, deltaI,   deltaI / B,
                                dwellMs, charge,    level.std, initial,     timediff, -1.0,
                                -1.0,    double(n), 1.0,       -1.0,        0.0};
        rows.append(row);
        prevInitial = initial;
        prevTime = dwellMs;
    }
    return {std::move(rows), std::move(fit)};
}

std::pair<EventRows, FitTrace>
SignalExtraction::singleStepOriginal(double initialTime, std::span<const double> data,
                                     double stepThrehold, double baseLine, double fluctuation,
                                     int64_t fs, bool is_up, const PrepareParm &prepareparm)
{
    const Trace trace(data);
    return singleLevel(false, initialTime, trace, stepThrehold, baseLine, fluctuation, fs, is_up,
                       prepareparm);
}

std::pair<EventRows, FitTrace>
SignalExtraction::singleStepReduced(double initialTime, std::span<const double> data,
                                    double stepThrehold, double baseLine, double fluctuation,
                                    int64_t fs, bool is_up, const PrepareParm &prepareparm)
{
    const Trace trace(data);
    return singleLevel(true, initialTime, trace, stepThrehold, baseLine, fluctuation, fs, is_up,
                       prepareparm);
}

} // namespace orvane::stepfitting
