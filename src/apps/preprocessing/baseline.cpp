/*
 * Takes a run of samples, cuts it into chunks when it is long, fits a baseline to the chunks in
 * parallel and emits the joined result or an error text. run() removes the segment length, family
 * and method name from the parameter dictionary, looks the method up in the fitfunc() table and
 * hands the remaining parameters to fit(). fit() gets its chunks from splitgroup() as slices that
 * share the storage of the whole run. The segment length travels in nums, which run() sets before
 * fit() reads it.
 */
#include "apps/preprocessing/baseline.h"

#include "lib/parallel/pool.h"

#include <QLoggingCategory>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <optional>

Q_LOGGING_CATEGORY(lcBaseline, "orvane.apps.preprocessing.baseline")

SampleView SampleView::owning(std::vector<double> samples)
{
    // The vector lives on the heap under a shared pointer, so the span stays valid however often
    // the view is copied, moved or sliced; the samples are freed with the last view that holds the
    // pointer.
    auto owner = std::make_shared<std::vector<double>>(std::move(samples));
    return SampleView(std::span<const double>(*owner), owner);
}

size_t SampleView::size() const
{
    return std::visit(
        [](const auto &s) -> size_t {
            if constexpr (std::is_same_v<std::decay_t<decltype(s)>, std::monostate>)
                return 0;
            else
                return s.size();
        },
        m_data);
}

const void *SampleView::data() const
{
    return std::visit(
        [](const auto &s) -> const void * {
            if constexpr (std::is_same_v<std::decay_t<decltype(s)>, std::monostate>)
                return nullptr;
            else
                return s.data();
        },
        m_data);
}

SampleView SampleView::slice(size_t begin, size_t end) const
{
    SampleView out;
    out.m_keepAlive = m_keepAlive;
    // end is clamped before begin, so begin <= end <= size() holds and end - begin cannot wrap
    // around. On 10 samples, slice(8, 12) gives samples 8 and 9, and slice(12, 15) an empty view.
    end = std::min(end, size());
    begin = std::min(begin, end);
    if (auto f = std::get_if<1>(&m_data))
        out.m_data = f->subspan(begin, end - begin);
    else if (auto d = std::get_if<2>(&m_data))
        out.m_data = d->subspan(begin, end - begin);
    return out;
}

std::span<const double> SampleView::toDouble(std::vector<double> &buffer) const
{
    // Float64 samples come back without touching the buffer. Otherwise the result points into the
    // buffer, which has to live and stay unchanged as long as the span is used; a view of none
    // gives an empty span.
    if (auto d = std::get_if<2>(&m_data))
        return *d;
    buffer.clear();
    if (auto f = std::get_if<1>(&m_data))
        buffer.assign(f->begin(), f->end());
    return buffer;
}

Orvbaseline::Orvbaseline(SampleView xdata, SampleView ydata, orvane::Value parm, QObject *parent)
    : QObject(parent), xdata(std::move(xdata)), ydata(std::move(ydata)), parm(std::move(parm))
{
}

namespace {

// The family of the library under that name, in the library's order.
Orvbaseline::Family libraryFamily(std::string_view family)
{
    Orvbaseline::Family out;
    for (const auto &m : orvane::baseline::methods()) {
        if (m.family != family)
            continue;
        Orvbaseline::Method method;
        // Every method of the library declares x_data.
        method.takesX = true;
        // The function is called after this loop has ended, so it captures its own copy of the
        // name.
        std::string name(m.name);
        method.function = [name](std::span<const double> y, std::span<const double> x,
                                 const orvane::ValueDict &kwargs) {
            return orvane::baseline::fit(name, y, x, kwargs);
        };
        out.emplace_back(name, std::move(method));
    }
    return out;
}

// Removes `key` from the dictionary and returns its value; throws when absent.
orvane::Value takeKey(orvane::ValueDict &dict, const char *key)
{
    const orvane::Value *v = dict.find(key);
    if (!v)
        throw std::runtime_error(std::string("the baseline parameters lack \"") + key + "\"");
    // The value is copied out before the erase, which ends the life of the entry v points to.
    orvane::Value out = *v;
    dict.erase(key);
    return out;
}

QVariantList failure(const std::string &message)
{
    std::fprintf(stdout, "%s\n", message.c_str());
    std::fflush(stdout);
    return QVariantList{false, QString::fromStdString(message)};
}

} // namespace

Orvbaseline::Family Orvbaseline::poly_baseline() const
{
    return libraryFamily("polynomial");
}
Orvbaseline::Family Orvbaseline::whittaker_baseline() const
{
    return libraryFamily("whittaker");
}
Orvbaseline::Family Orvbaseline::morphological_baseline() const
{
    return libraryFamily("morphological");
}
Orvbaseline::Family Orvbaseline::spline_baseline() const
{
    return libraryFamily("spline");
}
Orvbaseline::Family Orvbaseline::smooth_baseline() const
{
    return libraryFamily("smooth");
}
Orvbaseline::Family Orvbaseline::classification_baseline() const
{
    return libraryFamily("classification");
}
Orvbaseline::Family Orvbaseline::misc_baseline() const
{
    return libraryFamily("misc");
}

Orvbaseline::MethodTable Orvbaseline::fitfunc() const
{
    return {{"poly", poly_baseline()},
            {"whittaker", whittaker_baseline()},
            {"morphological", morphological_baseline()},
            {"spline", spline_baseline()},
            {"smooth", smooth_baseline()},
            {"classification", classification_baseline()}};
}

Orvbaseline::MethodTable Orvbaseline::funcs()
{
    return Orvbaseline().fitfunc();
}

std::pair<std::vector<SampleView>, std::vector<SampleView>> Orvbaseline::splitgroup() const
{
    const size_t n = ydata.size();
    if (nums <= 0)
        throw std::runtime_error("the segment length must be positive to split");
    const size_t s = size_t(nums);
    // Rounds up, so a partial last segment counts. The loop below stops before the last two
    // segments, which are joined into one final chunk so that a short remainder is not fitted
    // alone. With 10 samples and s = 3 there are 4 groups and the chunks [0, 3), [3, 6) and [6,
    // 10); the final chunk holds s + 1 to 2s samples.
    const size_t groups = (n + s - 1) / s;
    if (groups < 3)
        throw std::runtime_error("a split needs more than two segments of samples");
    std::vector<SampleView> xs, ys;
    for (size_t i = 0; i + 2 < groups; ++i) {
        xs.push_back(xdata.slice(i * s, (i + 1) * s));
        ys.push_back(ydata.slice(i * s, (i + 1) * s));
    }
    xs.push_back(xdata.slice((groups - 2) * s, n));
    ys.push_back(ydata.slice((groups - 2) * s, n));
    return {std::move(xs), std::move(ys)};
}

void Orvbaseline::run()
{
    // A barrier: nothing escapes to the thread's event loop.
    try {
        if (!parm.isDict()) {
            emit resultsignal(failure("the baseline fit was given no parameter dictionary"));
            return;
        }
        orvane::ValueDict &dict = parm.dict();
        // The first run takes these keys out of the dictionary, so a second call finds none of
        // them and emits nothing. If only some are there, takeKey() throws and a failure is
        // emitted.
        if (!dict.contains("segment") && !dict.contains("method") && !dict.contains("func"))
            return; // spent: an engine runs once
        const orvane::Value segment = takeKey(dict, "segment");
        const orvane::Value family = takeKey(dict, "method");
        const orvane::Value func = takeKey(dict, "func");
        if (!segment.isNumber())
            throw std::runtime_error("the segment length must be an integer, not " +
                                     segment.repr());
        // A fractional length is cut toward zero. Zero or less is accepted and means no split.
        nums = segment.isFloat() ? int64_t(segment.toDouble()) : segment.toInt();
        if (!family.isText() || !func.isText())
            throw std::runtime_error("the baseline method must be named by text");
        std::optional<Method> method;
        // fitfunc() returns a temporary table, so the match is copied into method and not pointed
        // to.
        for (auto &[key, members] : fitfunc())
            if (key == family.text())
                for (auto &[name, m] : members)
                    if (name == func.text())
                        method = m;
        if (!method)
            throw std::runtime_error("unknown baseline method \"" + family.text() + "\" / \"" +
                                     func.text() + "\"");
        emit resultsignal(fit(*method, dict));
    } catch (const std::exception &e) {
        qCWarning(lcBaseline) << "baseline fit failed:" << e.what();
        emit resultsignal(failure(e.what()));
    } catch (...) {
        emit resultsignal(failure("the baseline fit failed"));
    }
}

QVariantList Orvbaseline::fit(const Method &method, const orvane::ValueDict &kwargs) const
{
    try {
        const size_t n = ydata.size();
        std::vector<SampleView> xs, ys;
        // More than two full segments are what gives splitgroup() its minimum of three groups:
        // with nums = 3, 7 samples split into [0, 3) and [3, 7), while 6 are fitted whole.
        if (nums > 0 && n > 2 * size_t(nums)) {
            std::tie(xs, ys) = splitgroup();
        } else {
            xs.push_back(xdata);
            ys.push_back(ydata);
        }
        if (method.takesX && !xdata.isNone() && xdata.size() != n)
            throw std::runtime_error("the x values and the samples differ in length (" +
                                     std::to_string(xdata.size()) + " and " + std::to_string(n) +
                                     ")");
        // offsets[i] is where chunk i starts in the joined baseline: 0, 3, 6 for chunks of 3, 3
        // and 4 samples, with the total 10 at the end.
        std::vector<size_t> offsets(ys.size() + 1, 0);
        for (size_t i = 0; i < ys.size(); ++i)
            offsets[i + 1] = offsets[i] + ys[i].size();

        QList<double> baseline(qsizetype(n), 0.0);
        std::vector<std::string> errors(ys.size());
        // One char per chunk gives each its own memory location; vector<bool> packs bits, and
        // writing neighbours from two threads would be a data race.
        std::vector<char> failed(ys.size(), 0);
        // Only the first failing chunk is reported: chunks after a known failure are skipped.
        std::atomic<size_t> firstFailed{ys.size()};
        // Taken once before the threads start: the non-const data() of a QList may detach, which
        // must not happen inside the workers.
        double *out = baseline.data();
        orvane::parallel::run(
            ys.size(),
            [&](size_t i) {
                // A stale value here only costs a needless fit. Chunks before the known failure
                // still run, so the lowest failing chunk is the one reported, whatever the thread
                // timing.
                if (i > firstFailed.load(std::memory_order_relaxed))
                    return;
                try {
                    std::vector<double> ybuf, xbuf;
                    std::span<const double> y = ys[i].toDouble(ybuf);
                    std::span<const double> x;
                    if (method.takesX)
                        x = xs[i].toDouble(xbuf);
                    orvane::baseline::Fit r = method.function(y, x, kwargs);
                    // A longer result would run into the next chunk's range of the output, a
                    // shorter one would leave zeros behind.
                    if (r.baseline.size() != y.size())
                        throw std::runtime_error(
                            "the method returned " + std::to_string(r.baseline.size()) +
                            " baseline values for " + std::to_string(y.size()) + " samples");
                    std::copy(r.baseline.begin(), r.baseline.end(), out + offsets[i]);
                    return;
                } catch (const std::exception &e) {
                    errors[i] = e.what();
                } catch (...) {
                    errors[i] = "the baseline method failed";
                }
                failed[i] = 1;
                // Lowers firstFailed to i unless a smaller index is already there. A failed
                // exchange reloads seen, so the test is repeated against the newest value.
                size_t seen = firstFailed.load();
                while (i < seen && !firstFailed.compare_exchange_weak(seen, i)) {
                }
            },
            m_maxThreads);
        for (size_t i = 0; i < ys.size(); ++i)
            if (failed[i])
                return failure(errors[i]);
        return QVariantList{true, QVariant::fromValue(baseline)};
    } catch (const std::exception &e) {
        return failure(e.what());
    }
}
