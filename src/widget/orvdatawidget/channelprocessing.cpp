#include "widget/orvdatawidget/channelprocessing.h"

#include "apps/signalfrequency/filter.h"
#include "lib/memory/processusage.h"
#include "utils/orvbase/orvarray.h"
#include "utils/orvbase/orvtbdict.h"
#include "widget/divizadeduvovur/stepfitting/stepfitting.h"
#include "widget/orvdatawidget/traceviewer_p.h"

#include <cstdint>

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

} // namespace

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
        return out;
    }
    return filter ? m_channel.runfilter(parm, mask) : m_channel.rundenoise(parm, mask);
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
                                      const std::function<void(int)> &progress)
{
    stepfitting::SignalExtraction engine(parm, data);
    if (progress)
        // no barrier: called on the worker, where the window's callback only posts the value
        QObject::connect(&engine, &stepfitting::SignalExtraction::_progresssignal,
                         [&progress](int index) { progress(index); });
    stepfitting::AnalysisResult r = engine.runanalysis();
    auto sheet = std::make_shared<OrvArray>(std::move(r.table), std::move(r.header));
    const double fs = parm.at("fs").toDouble();
    const double t0 = parm.at("initialTime").toDouble();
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
