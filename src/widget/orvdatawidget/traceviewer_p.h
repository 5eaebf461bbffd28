#pragma once

// Shared by the viewer's preview paths.

#include "lib/parallel/pool.h"
#include "utils/orvbase/chunkstore.h"
#include "utils/orvbase/samplearray.h"

#include <qcustomplot.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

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

// Heap chunks a write leaves go to a spill file once they reach this many bytes: a long apply
// then holds clean file pages the kernel may drop, not anonymous memory.
inline constexpr size_t spillBytes = size_t(64) << 20;

// ChunkStore::spillOrKeep, logging why a try failed.
void spillWritten(ChunkStore &store, const std::string &dir);

// A new array of `src`'s type with its samples, those in [first, last) replaced by
// value(i, sample as double), converted back to the type. It shares every chunk of `src` the
// range does not touch, so the reset backup and running snapshots keep the array they hold
// and a write costs the chunks it touches; those spill to `spillDir` (the system's temporary
// folder when empty) once there are many. `value` is called from several threads.
template <class F>
SampleArray writtenRange(const SampleArray &src, size_t first, size_t last, F &&value,
                         const std::string &spillDir = {})
{
    last = std::min(last, src.size());
    first = std::min(first, last);
    ChunkStore store = src.chunks();
    auto write = [&](auto zero) {
        using T = decltype(zero);
        // Parts are the stretches the range meets, so each chunk is copied once; a batch of
        // them is computed in parallel, then written in order.
        std::vector<std::pair<size_t, size_t>> parts;
        for (size_t i = store.stretchIndex(first); i < store.stretchCount(); ++i) {
            const auto [a, b] = store.stretchRange(i);
            if (a >= last)
                break;
            parts.emplace_back(std::max(a, first), std::min(b, last));
        }
        constexpr size_t batch = 16;
        std::vector<std::vector<T>> values(batch);
        size_t held = 0;
        for (size_t p = 0; p < parts.size(); p += batch) {
            const size_t count = std::min(batch, parts.size() - p);
            parallel::run(count, [&](size_t k) {
                // Plain names: clang 14 cannot capture structured bindings in a lambda.
                const size_t b = parts[p + k].first, e = parts[p + k].second;
                auto &out = values[k];
                out.resize(e - b);
                src.visitChunks(b, e - b, [&](size_t at, auto in) {
                    for (size_t i = 0; i < in.size(); ++i)
                        out[at - b + i] = T(value(at + i, double(in[i])));
                });
            });
            for (size_t k = 0; k < count; ++k) {
                store.write(parts[p + k].first, std::span<const T>(values[k]));
                held += values[k].size() * sizeof(T);
            }
            if (held >= spillBytes) {
                spillWritten(store, spillDir);
                held = 0;
            }
        }
        if (last - first >= spillBytes / sizeof(T))
            spillWritten(store, spillDir);
    };
    if (src.dtype() == SampleType::Float32)
        write(float());
    else
        write(double());
    return SampleArray::fromChunks(store);
}

// A new array of `src`'s type with `values` written from sample `first` stretch by stretch, so
// no array of their length is made; written chunks spill to `spillDir` as they grow.
inline SampleArray writtenChunks(const SampleArray &src, size_t first, const ChunkStore &values,
                                 const std::string &spillDir = {})
{
    ChunkStore store = src.chunks();
    size_t held = 0;
    values.visitRange(0, values.size(), [&](size_t at, auto span) {
        store.write(first + at, span);
        held += span.size_bytes();
        if (held >= spillBytes) {
            spillWritten(store, spillDir);
            held = 0;
        }
    });
    if (values.size() * sampleTypeSize(src.dtype()) >= spillBytes)
        spillWritten(store, spillDir);
    return SampleArray::fromChunks(store);
}

// What a worker or a cache reads: a snapshot sharing the array's chunks, never the live array.
// Samples of a file known to have changed on disk are refused (FileChangedError names the
// file); the worker's reads compare the bytes they read, which a touch leaves to them.
inline SampleArray snapshotOf(const SampleArray &a)
{
    if (auto change = a.knownChange())
        throw FileChangedError(*change);
    return a.isChunked() ? a.copy() : SampleArray::fromChunks(a.chunks());
}

// A whole-trace result as the channel's new samples: in chunks, spilled when long.
inline SampleArray spilledResult(const SampleArray &result, const std::string &spillDir)
{
    return writtenRange(
        result, 0, result.size(), [](size_t, double y) { return y; }, spillDir);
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
