#pragma once

// Shared by the viewer's preview paths.

#include "lib/parallel/pool.h"
#include "utils/orvbase/samplearray.h"

#include <qcustomplot.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <type_traits>

namespace orvane::gui::traceviewerpreview {

// Longer previews are drawn by the trace plottable's pyramid: a graph of every point would
// cost each frame a pass over all of them.
inline constexpr size_t pyramidPoints = 200000;

// The points of a preview curve: sample i of `y` at time (first + i) / fs. Built on the worker,
// so the interface thread only hands the container to the curve.
inline QSharedPointer<QCPGraphDataContainer> curveData(const SampleArray &y, int64_t first,
                                                       double fs)
{
    if (y.size() > pyramidPoints)
        return {};
    QVector<QCPGraphData> points(qsizetype(y.size()));
    y.visit([&](auto s) {
        for (size_t i = 0; i < s.size(); ++i)
            points[qsizetype(i)] = QCPGraphData(double(first + int64_t(i)) / fs, double(s[i]));
    });
    auto data = QSharedPointer<QCPGraphDataContainer>::create();
    data->set(points, true);
    return data;
}

} // namespace orvane::gui::traceviewerpreview

namespace orvane::gui {

// A new array of `src`'s type with its samples, those in [first, last) replaced by
// value(i, sample as double), converted back to the type. Copied in parallel stretches and
// never through a double copy of the whole channel; `value` is called from several threads.
// The reset backup and running snapshots keep the array they hold.
template <class F>
SampleArray splicedCopy(const SampleArray &src, size_t first, size_t last, F &&value)
{
    SampleArray out = SampleArray::uninitialized(src.dtype(), src.size());
    last = std::min(last, src.size());
    src.visit([&](auto in) {
        using T = std::remove_const_t<typename decltype(in)::element_type>;
        auto dst = out.template mutableView<T>();
        constexpr size_t grain = size_t(1) << 20;
        parallel::run((in.size() + grain - 1) / grain, [&](size_t c) {
            const size_t b = c * grain, e = std::min(in.size(), b + grain);
            std::copy(in.begin() + std::ptrdiff_t(b), in.begin() + std::ptrdiff_t(e),
                      dst.begin() + std::ptrdiff_t(b));
            for (size_t i = std::max(b, first); i < std::min(e, last); ++i)
                dst[i] = T(value(i, double(in[i])));
        });
    });
    return out;
}

// A worker's results reach the interface thread through QThread::finished, a queued event
// ordered by Qt's own locks. The same order is stated once more in our code, one release store
// as the work ends and one acquire load before its results are read, so that a thread checker
// that cannot see inside Qt (an uninstrumented library) sees the hand-off too.
class WorkerHandoff {
public:
    void publish() { m_done.store(true, std::memory_order_release); }
    bool take() const { return m_done.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_done{false};
};

} // namespace orvane::gui
