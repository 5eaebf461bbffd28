#include "apps/signalfrequency/filter.h"

#include "lib/dsp/filterdesign.h"
#include "lib/dsp/filtering.h"
#include "utils/orvbase/chunkstore.h"

#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcSignalFilter, "orvane.apps.signalfrequency.filter")

namespace orvane {

namespace {

const Value &need(const ValueDict &parm, const char *key)
{
    const Value *v = parm.find(key);
    if (!v)
        throw std::invalid_argument(std::string("filter parameter \"") + key + "\" is missing");
    return *v;
}

double frequency(const ValueDict &parm, const char *key, double fs)
{
    const Value &v = need(parm, key);
    if (!v.isNumber())
        throw std::invalid_argument(std::string("filter parameter \"") + key +
                                    "\" must be a number, not " + v.typeName());
    const double f = v.toDouble();
    if (!(f > 0) || !(f < fs / 2))
        throw std::invalid_argument(std::string("filter parameter \"") + key + "\" (" + v.repr() +
                                    " Hz) must lie between 0 and half the sampling "
                                    "rate (" +
                                    Value(fs / 2).repr() + " Hz)");
    return f / (fs / 2);
}

// Samples [begin, begin + out.size()) as float64.
void readSamples(const SampleArray &data, size_t begin, std::span<double> out)
{
    data.visitChunks(begin, out.size(), [&](size_t at, auto in) {
        std::copy(in.begin(), in.end(), out.begin() + ptrdiff_t(at - begin));
    });
}

} // namespace

OrvFilter::OrvFilter(const SampleArray &data, const ValueDict &parm, double fs) : m_data(data)
{
    if (!(fs > 0) || !std::isfinite(fs))
        throw std::invalid_argument("the channel's sampling rate must be positive");
    m_filtertype = need(parm, "filtertype").text();
    if (m_filtertype != "butter" && m_filtertype != "cheby1" && m_filtertype != "cheby2" &&
        m_filtertype != "ellip" && m_filtertype != "bessel")
        throw std::invalid_argument("filter parameter \"filtertype\": unknown type \"" +
                                    m_filtertype + "\"");
    m_btype = need(parm, "btype").text();
    if (m_btype == "lowpass")
        m_wn = {frequency(parm, "low", fs)};
    else if (m_btype == "highpass")
        m_wn = {frequency(parm, "high", fs)};
    else if (m_btype == "bandpass" || m_btype == "bandstop") {
        m_wn = {frequency(parm, "low", fs), frequency(parm, "high", fs)};
        if (!(m_wn[0] < m_wn[1]))
            throw std::invalid_argument("filter parameters \"low\" and \"high\": the band "
                                        "needs low < high");
    } else
        throw std::invalid_argument("filter parameter \"btype\": unknown band type \"" + m_btype +
                                    "\"");
    const Value &order = need(parm, "order");
    if (!order.isInt() || order.toInt() < 1 || order.toInt() > 40)
        throw std::invalid_argument("filter parameter \"order\" must be a whole number from 1 "
                                    "to 40, not " +
                                    order.repr());
    m_order = int(order.toInt());
    m_padmethod = need(parm, "padmethod").text();
    if (m_padmethod != "odd" && m_padmethod != "even" && m_padmethod != "constant" &&
        m_padmethod != "none")
        throw std::invalid_argument("filter parameter \"padmethod\": unknown method \"" +
                                    m_padmethod + "\"");
    if (const Value *rp = parm.find("rp"))
        m_rp = rp->toDouble();
    if (const Value *rs = parm.find("rs"))
        m_rs = rs->toDouble();
}

dsp::FilterDesign OrvFilter::design() const
{
    if (m_filtertype == "butter")
        return dsp::butter(m_order, m_wn, m_btype, false, "sos");
    if (m_filtertype == "cheby1")
        return dsp::cheby1(m_order, m_rp, m_wn, m_btype, false, "sos");
    if (m_filtertype == "cheby2")
        return dsp::cheby2(m_order, m_rs, m_wn, m_btype, false, "sos");
    if (m_filtertype == "ellip")
        return dsp::ellip(m_order, m_rp, m_rs, m_wn, m_btype, false, "sos");
    return dsp::bessel(m_order, m_wn, m_btype, false, "sos");
}

void OrvFilter::run(std::span<double> out, const std::function<void(size_t)> &finished,
                    const std::function<void(size_t, size_t)> &ready) const
{
    if (out.size() != m_data.size())
        throw std::invalid_argument("OrvFilter::run: the output does not hold one value a sample");
    const std::optional<std::string> pad =
        m_padmethod == "none" ? std::nullopt : std::optional<std::string>(m_padmethod);
    // The blocks of the forward pass are read into `out` in place; the pad's edges and first
    // sample go elsewhere and are read here.
    dsp::sosfiltfiltBlocks(
        design().sos, out,
        [&](size_t begin, std::span<double> to) {
            if (ready && to.data() == out.data() + begin)
                ready(begin, to.size());
            else
                readSamples(m_data, begin, to);
        },
        pad, {}, finished);
}

std::vector<double> OrvFilter::run() const
{
    const std::optional<std::string> pad =
        m_padmethod == "none" ? std::nullopt : std::optional<std::string>(m_padmethod);
    // Read and converted block by block: a float64 copy of the samples would double the
    // memory and the time of a preview.
    return dsp::sosfiltfiltBlocks(
        design().sos, m_data.size(),
        [&](size_t begin, std::span<double> out) { readSamples(m_data, begin, out); }, pad);
}

namespace {

// Samples written to one spill file before the next: a file goes once its chunks are read, so
// the pass's forward outputs leave the disk while the backward pass reads them.
constexpr size_t kSpillBytes = size_t(64) << 20;

// A pass's blocks written straight to spill files in `dir`, else in the system's temporary
// folder, else kept on the heap: a failed spill costs memory, never samples.
class BlockSpill {
public:
    explicit BlockSpill(const std::string &dir)
    {
        if (!dir.empty())
            m_dirs.push_back(dir);
        m_dirs.emplace_back();
    }
    ChunkStore take(std::span<const double> y)
    {
        if (m_written >= kSpillBytes)
            finishFile();
        m_written += y.size_bytes();
        for (; m_try < m_dirs.size(); ++m_try) {
            try {
                if (!m_writer)
                    m_writer = std::make_unique<SpillWriter>(m_dirs[m_try]);
                return m_writer->write(y);
            } catch (const std::runtime_error &e) {
                qCWarning(lcSignalFilter, "filtered samples were not spilled there: %s", e.what());
                m_writer.reset();
            }
        }
        return ChunkStore::fromValues(y);
    }
    // Starts writing back the file written so far; the next block begins another, in the
    // first folder again.
    void finishFile()
    {
        if (m_writer)
            m_writer->startWriteBack();
        m_writer.reset();
        m_written = 0;
        m_try = 0;
    }

private:
    std::vector<std::string> m_dirs;
    std::unique_ptr<SpillWriter> m_writer;
    size_t m_written = 0, m_try = 0;
};

} // namespace

SampleArray OrvFilter::runChunked(const std::string &spillDir) const
{
    const std::optional<std::string> pad =
        m_padmethod == "none" ? std::nullopt : std::optional<std::string>(m_padmethod);
    // Each block goes to a spill file as it is made, with no heap block of its own: a heap
    // block per block, freed once spilled, had the heap's pages handed back and faulted in
    // again for every batch.
    ChunkStore forward;
    BlockSpill forwardSpill(spillDir), resultSpill(spillDir);
    bool backward = false;
    // The result is made from its end: `batch` gathers blocks before `later` and is joined in
    // front of it when full, so that no block joins the whole table.
    ChunkStore batch, later;
    size_t batchBytes = 0;
    dsp::SosBlockIo io;
    io.read = [&](size_t begin, std::span<double> out) { readSamples(m_data, begin, out); };
    io.keep = [&](size_t, std::span<const double> y) { forward.append(forwardSpill.take(y)); };
    io.kept = [&](size_t begin, std::span<double> out) {
        if (!backward) {
            backward = true;
            forwardSpill.finishFile();
            m_data.releaseResidentPages();
        }
        forward.visitRange(begin, begin + out.size(), [&](size_t at, auto in) {
            std::copy(in.begin(), in.end(), out.begin() + ptrdiff_t(at - begin));
        });
        // Read once: dropping the tail unmaps its pages.
        forward.erase(begin, forward.size());
    };
    io.deliver = [&](size_t, std::span<const double> y) {
        ChunkStore head = resultSpill.take(y);
        head.append(batch);
        batch = std::move(head);
        batchBytes += y.size_bytes();
        if (batchBytes >= kSpillBytes) {
            batch.append(later);
            later = std::move(batch);
            batch = ChunkStore();
            batchBytes = 0;
        }
    };
    dsp::sosfiltfiltBlocks(design().sos, m_data.size(), ChunkStore::kChunkSamples, io, pad);
    resultSpill.finishFile();
    batch.append(later);
    m_data.releaseResidentPages();
    return SampleArray::fromChunks(batch);
}

} // namespace orvane
