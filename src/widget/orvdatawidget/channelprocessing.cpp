#include "widget/orvdatawidget/channelprocessing.h"

#include "apps/signalfrequency/filter.h"
#include "lib/memory/hugemap.h"
#include "lib/memory/pages.h"
#include "lib/memory/processusage.h"
#include "lib/parallel/pool.h"
#include "lib/parallel/threads.h"
#include "lib/plot/trace.h"
#include "utils/orvbase/orvarray.h"
#include "utils/orvbase/orvtbdict.h"
#include "widget/divizadeduvovur/stepfitting/stepfitting.h"
#include "widget/orvdatawidget/traceviewer_p.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcChannelProcessing, "orvane.widget.orvdatawidget.channelprocessing")

namespace orvane::gui {

namespace {

// A fitted column of `n` samples as the fit array keeps it. A lazy column whose base comes as
// samples too (the searched ones, or the denoised trace recomputed where read) keeps those
// instead of the base; one started over the engine's float64 copy of the searched samples
// reads them from `data` (the same values, as double), so the copy can go; one over a
// denoised trace keeps that trace through its owner.
FitArray::FittedColumn fittedColumn(stepfitting::FitColumn &c, size_t n,
                                    std::span<const double> samples, const SampleArray &data)
{
    if (c.size() != n)
        return {SampleArray::fromVector(c.take(n)), {}, {}, {}};
    std::optional<stepfitting::FitColumn::Parts> parts = c.release();
    if (!parts)
        return {SampleArray::fromVector(c.take(n)), {}, {}, {}};
    if (parts->samples.size() == n)
        return {std::move(parts->samples), {}, {}, std::move(parts->writes)};
    const auto ours = reinterpret_cast<std::uintptr_t>(samples.data());
    const auto base = reinterpret_cast<std::uintptr_t>(parts->base.data());
    if (base >= ours && base + n * sizeof(double) <= ours + samples.size() * sizeof(double)) {
        const size_t at = (base - ours) / sizeof(double);
        return {data.slice(at, at + n), {}, {}, std::move(parts->writes)};
    }
    if (!parts->owner) {
        // A trace nobody keeps alive beyond this run: the column keeps a copy of it.
        auto copy =
            std::make_shared<const std::vector<double>>(parts->base.begin(), parts->base.end());
        parts->base = *copy;
        parts->owner = copy;
    }
    return {SampleArray(), parts->base, std::move(parts->owner), std::move(parts->writes)};
}

// A long filter preview's output, readied around the filter's two passes on other threads:
// the samples are converted into it ahead of the forward pass (so its pages are faulted in
// there too, as the kernel clears them, often slower than the pass goes), and its pyramid is
// made behind the backward pass. The filter's thread takes what is still left when it gets
// there, so threads a busy machine holds back delay nothing.
class PreviewPipeline {
public:
    static constexpr size_t kAheadThreads = 3;
    // Samples converted at a time: the forward pass waits for the first chunk alone, and
    // each chunk costs a wake-up.
    static constexpr size_t kChunk = size_t(1) << 16;
    // Samples the backward pass goes between wake-ups of the pyramid's thread; the filter's
    // thread shares what is left of them with it once the pass ends.
    static constexpr size_t kWakeStep = size_t(1) << 18;

    PreviewPipeline(const SampleArray &samples, std::span<double> out,
                    plot::MinMaxPyramid<double> &pyramid)
        : m_samples(samples), m_out(out), m_pyramid(pyramid),
          m_chunks((out.size() + kChunk - 1) / kChunk), m_converted(m_chunks),
          m_step(pyramid.rangeStep()), m_ranges((out.size() + m_step - 1) / m_step),
          m_wakeAt(start(0))
    {
        try {
            m_threads.reserve(kAheadThreads);
            m_threads.emplace_back([this] { guard([&] { follow(); }); });
            for (size_t t = 1; t < kAheadThreads; ++t)
                m_threads.emplace_back([this] {
                    guard([&] {
                        memory::lowerThreadPriority(5);
                        convertAhead();
                    });
                });
        } catch (const std::system_error &) {
            // No thread to be had: the filter's thread does what the missing ones would.
        }
    }
    PreviewPipeline(const PreviewPipeline &) = delete;
    PreviewPipeline &operator=(const PreviewPipeline &) = delete;
    ~PreviewPipeline()
    {
        m_stopping.store(true);
        notify();
        for (parallel::Thread &t : m_threads)
            t.join();
    }

    // On the filter's thread: out[first, first + count) hold their samples once this returns.
    void ready(size_t first, size_t count)
    {
        const size_t last = (first + count + kChunk - 1) / kChunk;
        for (size_t k = first / kChunk; k < last; ++k) {
            if (!m_converted[k].load(std::memory_order_acquire)) {
                // Not there yet: the chunks nobody has taken up to this one are converted here.
                for (size_t j; (j = m_nextChunk.load()) <= k;)
                    if (m_nextChunk.compare_exchange_strong(j, j + 1))
                        convert(j);
                std::unique_lock lock(m_lock);
                m_wake.wait(lock, [&] { return m_converted[k].load(std::memory_order_acquire); });
            }
            if (m_failed.load(std::memory_order_acquire))
                rethrow();
        }
    }

    // On the filter's thread: out[first..] are final.
    void finished(size_t first)
    {
        m_from.store(first, std::memory_order_release);
        if (first > m_wakeAt)
            return;
        // The thread is woken a few dozen times a pass, not for every range.
        m_wakeAt = first > kWakeStep ? first - kWakeStep : 0;
        notify();
    }

    // After the pass: makes the ranges left here and waits for the one the thread makes.
    void finish()
    {
        finished(0);
        for (size_t r; (r = m_nextRange.fetch_add(1)) < m_ranges;)
            build(r);
        {
            std::unique_lock lock(m_lock);
            m_wake.wait(lock, [&] { return m_built == m_ranges; });
        }
        if (m_failed.load(std::memory_order_acquire))
            rethrow();
    }

private:
    void notify()
    {
        {
            const std::lock_guard lock(m_lock);
        }
        m_wake.notify_all();
    }

    void fail(std::exception_ptr error)
    {
        const std::lock_guard lock(m_lock);
        if (!m_error)
            m_error = error;
        m_failed.store(true, std::memory_order_release);
    }

    // A failure on a thread of ours is the filter's thread's to report.
    template <class F> void guard(F &&f) noexcept
    {
        try {
            f();
        } catch (...) {
            fail(std::current_exception());
        }
    }

    [[noreturn]] void rethrow()
    {
        std::exception_ptr error;
        {
            const std::lock_guard lock(m_lock);
            error = m_error;
        }
        std::rethrow_exception(error);
    }

    void convert(size_t k)
    {
        const size_t first = k * kChunk, count = std::min(kChunk, m_out.size() - first);
        try {
            m_samples.visitChunks(first, count, [&](size_t at, auto in) {
                std::copy(in.begin(), in.end(), m_out.begin() + ptrdiff_t(at));
            });
        } catch (...) {
            fail(std::current_exception());
        }
        m_converted[k].store(true, std::memory_order_release);
        notify();
    }

    // Range r of the pyramid covers [start(r), end(r)), the last samples first.
    size_t start(size_t r) const { return (m_ranges - 1 - r) * m_step; }
    size_t end(size_t r) const { return std::min(m_out.size(), start(r) + m_step); }

    void build(size_t r)
    {
        try {
            m_pyramid.buildRange(start(r), end(r));
        } catch (...) {
            fail(std::current_exception());
        }
        {
            const std::lock_guard lock(m_lock);
            ++m_built;
        }
        m_wake.notify_all();
    }

    void convertAhead()
    {
        for (size_t k; !m_stopping.load() && (k = m_nextChunk.fetch_add(1)) < m_chunks;)
            convert(k);
    }

    // Below the interface thread, as the filter's own thread is: pool threads would take
    // the filter's processor on a busy machine.
    void follow()
    {
        memory::lowerThreadPriority(5);
        convertAhead();
        while (true) {
            size_t r = m_nextRange.load();
            {
                std::unique_lock lock(m_lock);
                m_wake.wait(lock, [&] {
                    r = m_nextRange.load();
                    return m_stopping || r >= m_ranges ||
                           m_from.load(std::memory_order_acquire) <= start(r);
                });
                if (m_stopping || r >= m_ranges)
                    return;
            }
            if (m_nextRange.compare_exchange_strong(r, r + 1))
                build(r);
        }
    }

    const SampleArray &m_samples;
    std::span<double> m_out;
    plot::MinMaxPyramid<double> &m_pyramid;
    const size_t m_chunks;
    std::vector<std::atomic<bool>> m_converted;
    std::atomic<size_t> m_nextChunk{0}; // the next chunk nobody has taken
    const size_t m_step;
    const size_t m_ranges;
    std::atomic<size_t> m_from{SIZE_MAX}; // out[m_from..] are final
    std::atomic<size_t> m_nextRange{0};   // the next range nobody has taken
    size_t m_wakeAt;                      // the filter's thread's own
    std::mutex m_lock;
    std::condition_variable m_wake;
    size_t m_built = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_failed{false};
    std::exception_ptr m_error;
    std::vector<parallel::Thread> m_threads; // last: started once the rest is made
};

} // namespace

// ---- the ratio columns of a subtracted trace ----

BaselineBlocks BaselineBlocks::of(std::span<const double> baseline, size_t first)
{
    BaselineBlocks b;
    b.first = first;
    b.count = baseline.size();
    const size_t blocks = (b.count + kBlock - 1) / kBlock;
    b.sums.assign(blocks + 1, 0.0);
    parallel::forChunks(blocks, 1024, [&](size_t from, size_t to) {
        for (size_t k = from; k < to; ++k) {
            const size_t end = std::min(b.count, (k + 1) * kBlock);
            double s = 0;
            for (size_t i = k * kBlock; i < end; ++i)
                s += baseline[i];
            b.sums[k + 1] = s;
        }
    });
    for (size_t k = 1; k <= blocks; ++k)
        b.sums[k] += b.sums[k - 1];
    return b;
}

double BaselineBlocks::sum(size_t a, size_t b) const
{
    const auto upTo = [&](size_t x) {
        if (x <= first || sums.empty())
            return 0.0;
        const size_t rel = std::min(x - first, count);
        const size_t k = rel / kBlock;
        if (k + 1 >= sums.size())
            return sums.back();
        const double len = double(std::min(kBlock, count - k * kBlock));
        return sums[k] + (sums[k + 1] - sums[k]) * double(rel - k * kBlock) / len;
    };
    return b > a ? upTo(b) - upTo(a) : 0.0;
}

double RemovedBaseline::mean(size_t a, size_t b) const
{
    if (b <= a)
        return std::numeric_limits<double>::quiet_NaN();
    double s = 0;
    for (const BaselineBlocks &p : parts)
        s += p.sum(a + offset, b + offset);
    return s / double(b - a);
}

void rebaseRatios(frame::Frame &table, const std::string &model, const RemovedBaseline &removed,
                  double fs, double initialTime, size_t samples)
{
    const frame::Index &labels = table.columns();
    const auto position = [&](const std::string &name) { return labels.find(Value(name)); };
    struct Ratio {
        size_t column;
        std::optional<size_t> num, den;
        bool shiftNum; // a level, not a difference of levels
    };
    std::vector<Ratio> ratios;
    for (size_t c = 0; c < table.columnCount(); ++c) {
        const Value label = labels.at(c);
        if (!label.isText())
            continue;
        const std::string &name = label.text();
        const auto suffixAfter = [&](const std::string &prefix) -> std::optional<std::string> {
            if (name.rfind(prefix, 0) != 0)
                return std::nullopt;
            const std::string k = name.substr(prefix.size());
            if (!std::all_of(k.begin(), k.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
                return std::nullopt;
            return k;
        };
        // The level-cluster table names its baseline in lower case.
        const std::string base = position("Baseline") ? "Baseline" : "baseline";
        if (const auto k = suffixAfter("I_I0"))
            ratios.push_back({c, position("Current" + *k), position(base), true});
        else if (const auto k = name == "DeltaI_I0" ? std::optional<std::string>("")
                                                    : suffixAfter("DeltaI/I0"))
            // The derivative-jump model divides its change by the event level.
            ratios.push_back({c, position("DeltaI" + *k),
                              position(model == "extremejump" ? "Current" + *k : base), false});
    }
    if (ratios.empty())
        return;
    const size_t rows = table.rowCount();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (!removed.known) {
        for (const Ratio &r : ratios)
            table.setColumnAt(r.column, frame::Column::float64(std::vector<double>(rows, nan)));
        qCWarning(lcChannelProcessing,
                  "I_I0 and DeltaI_I0 left empty: the channel %s was changed after its baseline "
                  "was subtracted, so the baseline the ratios need is not known",
                  removed.channel.c_str());
        return;
    }
    // Where each row's event lies in the searched samples; the Faraday-step model times its
    // events from the start of the samples.
    std::vector<double> under(rows, nan);
    const auto start = position("InitialTime"), length = position("Time");
    if (start && length) {
        const auto t = table.columnAt(*start).toDoubles();
        const auto d = table.columnAt(*length).toDoubles();
        const double t0 = model == "faradayStep" ? 0.0 : initialTime;
        for (size_t i = 0; i < rows; ++i) {
            const double a = std::round((t[i] - t0) * fs / 1000);
            const double n = std::max(1.0, std::round(d[i] * fs / 1000));
            if (!std::isfinite(a) || !std::isfinite(n))
                continue;
            const double from = std::clamp(a, 0.0, double(samples));
            const double to = std::clamp(a + n, 0.0, double(samples));
            under[i] = removed.mean(size_t(from), size_t(to));
        }
    } else {
        std::fill(under.begin(), under.end(), removed.mean(0, samples));
    }
    // The summary row of the individual multi-step table holds the constant 1, no ratio.
    std::vector<double> summary(rows, 0.0);
    if (model == "IDMS")
        if (const auto s = position("stageindex"))
            summary = table.columnAt(*s).toDoubles();
    for (const Ratio &r : ratios) {
        if (!r.num || !r.den)
            continue;
        auto v = table.columnAt(r.column).toDoubles();
        const auto num = table.columnAt(*r.num).toDoubles();
        const auto den = table.columnAt(*r.den).toDoubles();
        for (size_t i = 0; i < rows; ++i) {
            if (r.shiftNum && summary[i] == -1)
                continue;
            v[i] = (num[i] + (r.shiftNum ? under[i] : 0.0)) / (den[i] + under[i]);
        }
        table.setColumnAt(r.column, frame::Column::float64(std::move(v)));
    }
}

ChannelProcessing::ChannelProcessing(OrvChannel &channel, std::string spillDir)
    : m_channel(channel), m_spillDir(std::move(spillDir))
{
}

SampleArray ChannelProcessing::run(bool filter, bool apply, const ValueDict &parm,
                                   const RangePair &mask, bool inCursor) const
{
    if (filter && apply) {
        // Chunk by chunk into spilled chunks: no whole-range arrays.
        const SampleArray samples = inCursor ? m_channel[mask].data() : m_channel.data();
        SampleArray out = OrvFilter(samples, parm, m_channel.fs()).runChunked(m_spillDir);
        // The pass's chunks, freed once spilled, went back to the worker threads' heaps, which
        // keep the pages: hand them back, or they stay resident beside the spilled result.
        memory::releaseFreedHeap();
        // A file changed on disk during the pass gave it other samples than the recording's.
        samples.requireUnchanged();
        return out;
    }
    SampleArray out = filter ? m_channel.runfilter(parm, mask) : m_channel.rundenoise(parm, mask);
    m_channel.data().requireUnchanged();
    return out;
}

SampleArray ChannelProcessing::previewFilter(const ValueDict &parm, const RangePair &mask,
                                             bool inCursor, plot::TracePyramid &pyramid) const
{
    const SampleArray samples = inCursor ? m_channel[mask].data() : m_channel.data();
    const OrvFilter filter(samples, parm, m_channel.fs());
    SampleArray out = SampleArray::uninitialized(SampleType::Float64, samples.size());
    const std::span<double> y = out.mutableView<double>();
    memory::adviseHugePages(y.data(), y.size_bytes());
    plot::MinMaxPyramid<double> levels(y, plot::MinMaxPyramid<double>::Deferred{});
    if (!y.empty()) {
        PreviewPipeline pipeline(samples, y, levels);
        filter.run(
            y, [&](size_t first) { pipeline.finished(first); },
            [&](size_t first, size_t count) { pipeline.ready(first, count); });
        pipeline.finish();
    }
    levels.finishRanges();
    pyramid.levels = std::move(levels);
    return out;
}

void ChannelProcessing::write(const SampleArray &result, bool inCursor, size_t first)
{
    OrvChannel &ch = m_channel;
    // The samples written over: the view draws the new ones, from a mapping of their own, so
    // the old ones' resident file pages would only sit beside those (the reset backup and
    // the new chunks read them again from the page cache when asked).
    const SampleArray before = ch.data();
    if (inCursor) {
        // New chunks holding the result in the range, in the channel's type: the reset
        // backup and running snapshots keep the samples they have.
        if (result.isChunked())
            ch.setData(writtenChunks(ch.data(), first, result.chunks(), m_spillDir));
        else
            result.visit([&](auto values) {
                ch.setData(writtenRange(
                    ch.data(), first, first + values.size(),
                    [&](size_t i, double) { return double(values[i - first]); }, m_spillDir));
            });
    } else {
        // The result becomes the channel, in its own type; chunks made for it are spilled
        // already.
        ch.setData(result.isChunked() ? result.copy() : spilledResult(result, m_spillDir));
    }
    before.releaseResidentPages();
}

std::shared_ptr<OrvTbModel>
ChannelProcessing::extractionWorkbook(const ValueDict &parm, const SampleArray &data,
                                      const std::function<void(int)> &progress,
                                      const RemovedBaseline *removed)
{
    // The search reads the samples through spans too, and the models catch what a read throws:
    // a file changed during the pass is asked about once it has ended, and refuses it whole.
    const SampleArray::ReadMark read = SampleArray::markRead();
    stepfitting::SignalExtraction engine(parm, data);
    if (progress)
        // no barrier: called on the worker, where the window's callback only posts the value
        QObject::connect(&engine, &stepfitting::SignalExtraction::_progresssignal,
                         [&progress](int index) { progress(index); });
    stepfitting::AnalysisResult r = engine.runanalysis();
    data.checkRead(read);
    const double fs = parm.at("fs").toDouble();
    const double t0 = parm.at("initialTime").toDouble();
    if (removed)
        rebaseRatios(r.table, parm.at("model").text(), *removed, fs, t0, data.size());
    auto sheet = std::make_shared<OrvArray>(std::move(r.table), std::move(r.header));
    if (r.fit && !r.fit->data1.empty()) {
        // The event view's fit array: time in ms, the searched current, the fitted levels.
        const size_t n = std::min(data.size(), r.fit->data1.size());
        const std::span<const double> samples = engine.samplesCopy();
        std::vector<FitArray::FittedColumn> fits;
        fits.push_back(fittedColumn(r.fit->data1, n, samples, data));
        if (r.fit->data2.size() >= n)
            fits.push_back(fittedColumn(r.fit->data2, n, samples, data));
        sheet->fitdata = FitArray::fromExtraction(t0, fs, data.slice(0, n), std::move(fits));
    }
    const std::string modelName =
        r.parm.contains("model") ? r.parm.at("model").text() : parm.at("model").text();
    sheet->setAttrinfo(ValueDict{
        {"model", Value(modelName)}, {"fs", Value(fs)}, {"unit", Value(parm.at("unit").text())}});
    auto book = std::make_shared<OrvTbModel>();
    book->addsheet(std::string("result"), sheet);
    // As after the filter: the blocks the search freed stay in the threads' heaps otherwise.
    memory::releaseFreedHeap();
    return book;
}

} // namespace orvane::gui
