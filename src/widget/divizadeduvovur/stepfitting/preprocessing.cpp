#include "widget/divizadeduvovur/stepfitting/stepfitting.h"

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

namespace {

// The wavelet and Savitzky-Golay stages without arrays of the trace's length between them:
// each block of the result is computed from the samples under its windows, so a long trace
// holds the result and a quarter of it beside the samples, where the stages one after another
// held two or three whole copies. The low-pass filter runs sample after sample over the whole
// trace, so a trace with it on goes the whole-array way.
bool inBlocks(std::size_t size, const PrepareParm &parm)
{
    if (parm.filterChecked || !(parm.waveletChecked || parm.savgolfilterchecked))
        return false;
    if (parm.waveletChecked && size < dsp::WaveletLowpass::minimumLength(dsp::Wavelet("db4")))
        return false;
    return !parm.savgolfilterchecked || dsp::SavgolInterp::supports(parm.window_length);
}

std::vector<double> predenoiseInBlocks(std::span<const double> data, const PrepareParm &parm)
{
    const std::size_t size = data.size();
    std::optional<dsp::WaveletLowpass> wavelet;
    if (parm.waveletChecked)
        wavelet.emplace(data, dsp::Wavelet("db4"));
    // The wavelet stage cut to the trace's length, or the trace itself.
    const auto first = [&](std::size_t begin, std::span<double> out) {
        if (wavelet)
            wavelet->read(begin, out);
        else
            std::copy_n(data.begin() + std::ptrdiff_t(begin), out.size(), out.begin());
    };
    std::optional<dsp::SavgolInterp> savgol;
    if (parm.savgolfilterchecked)
        savgol.emplace(size, parm.window_length, parm.polyorder, first);
    std::vector<double> out(size);
    constexpr std::size_t block = std::size_t(1) << 16;
    parallel::run((size + block - 1) / block, [&](std::size_t k) {
        const std::size_t begin = k * block;
        const std::span<double> part(out.data() + begin, std::min(block, size - begin));
        if (savgol)
            savgol->apply(begin, part);
        else
            first(begin, part);
    });
    return out;
}

} // namespace

std::vector<double> predenoise(std::span<const double> data, const PrepareParm &parm)
{
    if (inBlocks(data.size(), parm))
        return predenoiseInBlocks(data, parm);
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
