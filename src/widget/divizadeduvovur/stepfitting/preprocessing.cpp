#include "widget/divizadeduvovur/stepfitting/stepfitting.h"
#include "widget/divizadeduvovur/stepfitting/working_p.h"

#include "lib/dsp/filterdesign.h"
#include "lib/dsp/filtering.h"
#include "lib/dsp/savgol.h"
#include "lib/dsp/spectral.h"
#include "lib/dsp/wavelet.h"
#include "lib/numpy/sum.h"
#include "lib/parallel/pool.h"

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

namespace orvane::stepfitting {

const std::vector<std::pair<std::string, int>> &cutofffreq()
{
    static const std::vector<std::pair<std::string, int>> table{
        {"100 Hz", 100}, {"500 Hz", 500}, {"1k Hz", 1000}, {"3k Hz", 3000}, {"5k Hz", 5000}};
    return table;
}

namespace {

const char *const prepareKeys[] = {"waveletChecked",      "filterChecked", "filterNum", "fs",
                                   "savgolfilterchecked", "window_length", "polyorder"};

const Value &need(const ValueDict &d, const char *key)
{
    const Value *v = d.find(key);
    if (!v)
        throw std::invalid_argument(std::string("predenoise: missing setting '") + key + "'");
    return *v;
}

int64_t integer(const ValueDict &d, const char *key)
{
    const Value &v = need(d, key);
    if (!v.isInt())
        throw std::invalid_argument(std::string("predenoise: '") + key +
                                    "' must be an integer, got " + v.typeName());
    return v.toInt();
}

} // namespace

PrepareParm PrepareParm::fromDict(const ValueDict &dict)
{
    for (const auto &[key, value] : dict) {
        bool known = false;
        for (const char *k : prepareKeys)
            known = known || key == k;
        if (!known)
            throw std::invalid_argument("predenoise: unexpected setting '" + key + "'");
    }
    PrepareParm p;
    // An identity test with True in the description: only the boolean itself switches on.
    const Value &w = need(dict, "waveletChecked");
    p.waveletChecked = w.isBool() && w.toBool();
    const Value &f = need(dict, "filterChecked");
    p.filterChecked = f.isBool() && f.toBool();
    const Value &n = need(dict, "filterNum");
    p.filterNum = n.isText() ? n.text() : n.repr();
    p.fs = integer(dict, "fs");
    p.savgolfilterchecked = need(dict, "savgolfilterchecked").toBool();
    p.window_length = long(integer(dict, "window_length"));
    p.polyorder = long(integer(dict, "polyorder"));
    return p;
}

std::vector<double> wavelet_denoising(std::span<const double> data)
{
    const dsp::Wavelet db4("db4");
    auto coeffs = dsp::wavedec(data, db4);
    // The two finest detail bands go; a decomposition of fewer arrays loses all of them.
    for (std::size_t k = 0; k < 2 && k < coeffs.size(); ++k)
        for (double &c : coeffs[coeffs.size() - 1 - k])
            c *= 0.0;
    if (coeffs.size() == 1)
        return coeffs[0];
    if (coeffs.size() < 4)
        return dsp::waverec(coeffs, db4);
    // The coarse levels first, then the two finest one at a time: the coarse coefficients are
    // freed before the finest level's output is made, which a single inverse would hold
    // beside it. Each level is the same inverse step, so the samples come out the same.
    std::vector<double> d1 = std::move(coeffs.back());
    coeffs.pop_back();
    std::vector<double> d2 = std::move(coeffs.back());
    coeffs.pop_back();
    std::vector<double> a = dsp::waverec(coeffs, db4);
    coeffs = std::vector<std::vector<double>>();
    for (std::vector<double> *d : {&d2, &d1}) {
        if (a.size() == d->size() + 1)
            a.resize(d->size());
        else if (a.size() != d->size())
            throw std::invalid_argument("coefficient shape mismatch");
        a = dsp::idwt(std::span<const double>(a), std::span<const double>(*d), db4);
        *d = std::vector<double>(); // `= {}` would keep the capacity
    }
    return a;
}

std::vector<double> butter_lowpass_filter(std::span<const double> data, int64_t cutoff, int64_t fs,
                                          int order)
{
    const double nyq = 0.5 * double(fs);
    const double normal = double(cutoff) / nyq;
    if (!(normal > 0.0 && normal < 1.0))
        throw std::invalid_argument("butter_lowpass_filter: cut-off " + std::to_string(cutoff) +
                                    " Hz must lie between 0 and half the rate of " +
                                    std::to_string(fs) + " Hz");
    const auto design = dsp::butter(order, {normal}, "low");
    return dsp::lfilter(design.ba.b, design.ba.a, data);
}

namespace detail {

// Each block of the result is computed from the samples under its windows, so a long trace
// holds the result and a quarter of it beside the samples, where the stages one after another
// held two or three whole copies.
bool BlockDenoiser::supports(std::size_t size, const PrepareParm &parm)
{
    if (parm.filterChecked || !(parm.waveletChecked || parm.savgolfilterchecked))
        return false;
    if (parm.waveletChecked && size < dsp::WaveletLowpass::minimumLength(dsp::Wavelet("db4")))
        return false;
    return !parm.savgolfilterchecked || dsp::SavgolInterp::supports(parm.window_length);
}

BlockDenoiser::BlockDenoiser(std::span<const double> data, const PrepareParm &parm)
    : m_size(data.size()), m_data(data)
{
    init(parm);
}

BlockDenoiser::BlockDenoiser(std::size_t size, Read raw, const PrepareParm &parm)
    : m_size(size), m_raw(std::move(raw))
{
    init(parm);
}

void BlockDenoiser::init(const PrepareParm &parm)
{
    if (!supports(m_size, parm))
        throw std::invalid_argument("predenoise: these settings cannot be computed in blocks");
    if (parm.waveletChecked) {
        if (m_raw)
            m_wavelet.emplace(m_size, m_raw, dsp::Wavelet("db4"));
        else
            m_wavelet.emplace(m_data, dsp::Wavelet("db4"));
    }
    if (parm.savgolfilterchecked)
        m_savgol.emplace(m_size, parm.window_length, parm.polyorder,
                         [this](std::size_t begin, std::span<double> out) { first(begin, out); });
}

// The wavelet stage cut to the trace's length, or the trace itself.
void BlockDenoiser::first(std::size_t begin, std::span<double> out) const
{
    if (m_wavelet)
        m_wavelet->read(begin, out);
    else if (m_raw)
        m_raw(begin, out);
    else
        std::copy_n(m_data.begin() + std::ptrdiff_t(begin), out.size(), out.begin());
}

void BlockDenoiser::read(std::size_t begin, std::span<double> out) const
{
    if (begin > m_size || out.size() > m_size - begin)
        throw std::out_of_range("denoised trace: samples " + std::to_string(begin) + " to " +
                                std::to_string(begin + out.size()) + " of " +
                                std::to_string(m_size));
    if (out.empty())
        return;
    if (m_savgol)
        m_savgol->apply(begin, out);
    else
        first(begin, out);
}

std::vector<double> BlockDenoiser::whole() const
{
    std::vector<double> out(m_size);
    constexpr std::size_t block = std::size_t(1) << 16;
    parallel::run((m_size + block - 1) / block, [&](std::size_t k) {
        const std::size_t begin = k * block;
        read(begin, std::span<double>(out.data() + begin, std::min(block, m_size - begin)));
    });
    return out;
}

namespace {

// The denoised trace as samples: each read recomputes its range from the trace.
class DenoisedSource final : public SampleSource {
public:
    explicit DenoisedSource(std::shared_ptr<const BlockDenoiser> blocks)
        : m_blocks(std::move(blocks))
    {
    }
    size_t size() const override { return m_blocks->size(); }
    SampleType dtype() const override { return SampleType::Float64; }
    void read(size_t first, std::span<double> out) const override { m_blocks->read(first, out); }

private:
    std::shared_ptr<const BlockDenoiser> m_blocks;
};

} // namespace

Denoised::Denoised(const Trace &data, const PrepareParm &parm)
{
    const SampleArray *samples = data.array();
    if (!parm.any()) {
        m_view = data.whole();
        if (samples)
            m_samples = *samples;
        return;
    }
    if (samples && BlockDenoiser::supports(data.size(), parm)) {
        // The denoiser keeps its own view of the samples: it outlives the trace.
        auto blocks = std::make_shared<const BlockDenoiser>(
            data.size(),
            [raw = *samples](std::size_t begin, std::span<double> out) {
                Trace::readInto(raw, begin, out);
            },
            parm);
        m_samples = SampleArray::fromSource(std::make_shared<const DenoisedSource>(blocks));
        m_blocks = std::move(blocks);
        return;
    }
    m_store = std::make_shared<const std::vector<double>>(predenoise(data.whole(), parm));
    m_view = *m_store;
}

} // namespace detail

std::vector<double> predenoise(std::span<const double> data, const PrepareParm &parm)
{
    if (detail::BlockDenoiser::supports(data.size(), parm))
        return detail::BlockDenoiser(data, parm).whole();
    const std::size_t size = data.size();
    // The first stage reads the caller's samples: copying them first would hold a long trace
    // once more while the stage makes its own output.
    std::vector<double> work;
    bool copied = false;
    const auto input = [&]() -> std::span<const double> {
        return copied ? std::span<const double>(work) : data;
    };
    if (parm.waveletChecked) {
        work = wavelet_denoising(input());
        copied = true;
        work.resize(std::min(work.size(), size));
    }
    if (parm.filterChecked) {
        int64_t cutoff = -1;
        for (const auto &[label, hz] : cutofffreq())
            if (label == parm.filterNum)
                cutoff = hz;
        if (cutoff < 0)
            throw std::invalid_argument("predenoise: unknown filterNum '" + parm.filterNum + "'");
        work = butter_lowpass_filter(input(), cutoff, parm.fs, 5);
        copied = true;
        work.resize(std::min(work.size(), size));
    }
    if (parm.savgolfilterchecked) {
        work = dsp::savgol_filter(input(), parm.window_length, parm.polyorder);
        copied = true;
        work.resize(std::min(work.size(), size));
    }
    if (!copied)
        work.assign(data.begin(), data.end());
    return work;
}

double rms(std::span<const double> x)
{
    if (x.empty())
        return std::numeric_limits<double>::quiet_NaN();
    // Summed in numpy's order: on noise-free traces the mean is compared with the samples
    // themselves, and a last-bit difference moves where an event ends.
    return numpy::bufferedSum(x) / double(x.size());
}

double rmsPSD(std::span<const double> data, int64_t fs, const std::string &window)
{
    const auto n = int64_t(data.size());
    if (n < 2)
        throw std::invalid_argument("rmsPSD: needs at least two samples");
    dsp::WelchOptions o;
    o.fs = double(fs);
    o.window = window;
    o.nperseg = n < 65536 ? long(prepow2(n)) : 524288L;
    const auto s = dsp::welch(data, o);
    double sum = 0;
    for (double p : s.Pxx)
        sum += p;
    return std::sqrt(sum * s.f.at(1));
}

int64_t nextpow2(int64_t i)
{
    int64_t n = 1;
    while (n < i)
        n *= 2;
    return n;
}

int64_t prepow2(int64_t i)
{
    int64_t c = 0, n = 1;
    while (n < i) {
        c = n;
        n *= 2;
    }
    return c;
}

} // namespace orvane::stepfitting
