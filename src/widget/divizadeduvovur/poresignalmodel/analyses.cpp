// Per-signal analyses: power spectra, short-time Fourier transforms, recurrence plots and
// detrending. The spectrum figure is drawn by the plot layer through an installed writer.
#include "widget/divizadeduvovur/poresignalmodel.h"

#include "lib/dsp/spectral.h"
#include "lib/numpy/sum.h"
#include "widget/divizadeduvovur/poresignalmodel/exportfiles.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <mutex>
#include <numeric>
#include <stdexcept>

namespace orvane {

namespace {

// Guards writerSlot(). Being a function-local static, it is constructed on first use, so a writer
// may be installed even during the static initialisation of another translation unit.
std::mutex &writerMutex()
{
    static std::mutex m;
    return m;
}

// Holds an empty function until setPsdFigureWriter() fills it; touch it only with writerMutex()
// held.
PsdFigureWriter &writerSlot()
{
    static PsdFigureWriter w;
    return w;
}

// Words the error as Python does for a bad keyword argument. Since it does not return, the option
// parsers can end their key chains with it.
[[noreturn]] void unexpected(const char *fn, const std::string &key)
{
    throw std::invalid_argument(std::string(fn) + "() got an unexpected keyword argument '" + key +
                                "'");
}

// The result refers into `parm`, so it must not outlive the caller's dictionary.
const ValueDict &innerDict(const ValueDict &parm, const char *key)
{
    const Value &v = parm.at(key);
    if (!v.isDict())
        throw std::invalid_argument("argument after ** must be a mapping, not " + v.typeName());
    return v.dict();
}

// Accepts three shapes: a text names the window, a bare number is a Kaiser beta, and a tuple is a
// name followed by its parameters. For example ("tukey", 0.25) becomes the name "tukey" with the
// one argument 0.25.
dsp::Window windowOf(const Value &v)
{
    if (v.isText())
        return dsp::Window(v.text());
    if (v.isNumber())
        return dsp::Window::kaiserBeta(v.toDouble());
    if (v.isTuple() && !v.items().empty() && v.items()[0].isText()) {
        std::vector<dsp::WindowArg> args;
        // Item 0 is the name, so arguments start at 1. A None keeps its place as an empty entry,
        // or the parameters after it would shift forward.
        for (size_t i = 1; i < v.items().size(); ++i) {
            const Value &a = v.items()[i];
            if (a.isNone())
                args.emplace_back(std::monostate{});
            else
                args.emplace_back(a.toDouble());
        }
        return dsp::Window(v.items()[0].text(), std::move(args));
    }
    throw std::invalid_argument("window " + v.repr() + " is not understood");
}

// None is not accepted here: switching detrending off takes the bool false.
dsp::Detrend detrendOf(const Value &v)
{
    if (v.isBool())
        return dsp::Detrend(v.toBool());
    if (v.isText())
        return dsp::Detrend(v.text());
    throw std::invalid_argument("detrend " + v.repr() + " is not understood");
}

std::optional<long> optionalLong(const Value &v)
{
    if (v.isNone())
        return std::nullopt;
    return long(v.toInt());
}

// Starts from the defaults of the options struct and overrides just the keys present. An unknown
// key throws instead of being skipped, so a misspelt setting cannot silently give a spectrum with
// default settings. The rate comes from the model, hence "fs" among the properties is refused as a
// second value.
dsp::PeriodogramOptions periodogramOptions(const ValueDict &props, double fs)
{
    dsp::PeriodogramOptions o;
    o.fs = fs;
    for (const auto &[key, v] : props) {
        if (key == "window")
            o.window = windowOf(v);
        else if (key == "nfft")
            o.nfft = optionalLong(v);
        else if (key == "detrend")
            o.detrend = detrendOf(v);
        else if (key == "return_onesided")
            o.return_onesided = v.toBool();
        else if (key == "scaling")
            o.scaling = v.text();
        else if (key == "fs")
            throw std::invalid_argument("periodogram() got multiple values for argument 'fs'");
        else
            unexpected("periodogram", key);
    }
    return o;
}

// Follows the same rules as periodogramOptions(). Here "noverlap", "nfft" and "boundary" may be
// None, which is passed on as an empty optional, while "nperseg" is read straight as an integer.
dsp::StftOptions stftOptions(const ValueDict &props, double fs)
{
    dsp::StftOptions o;
    o.fs = fs;
    for (const auto &[key, v] : props) {
        if (key == "window")
            o.window = windowOf(v);
        else if (key == "nperseg")
            o.nperseg = long(v.toInt());
        else if (key == "noverlap")
            o.noverlap = optionalLong(v);
        else if (key == "nfft")
            o.nfft = optionalLong(v);
        else if (key == "detrend")
            o.detrend = detrendOf(v);
        else if (key == "return_onesided")
            o.return_onesided = v.toBool();
        else if (key == "boundary")
            o.boundary = v.isNone() ? std::nullopt : std::optional<std::string>(v.text());
        else if (key == "padded")
            o.padded = v.toBool();
        else if (key == "scaling")
            o.scaling = v.text();
        else if (key == "fs")
            throw std::invalid_argument("stft() got multiple values for argument 'fs'");
        else
            unexpected("stft", key);
    }
    return o;
}

// A signal without a table counts as unmarked; otherwise one row whose "marker" equals 1 is
// enough.
bool markedTable(const SignalArray &sig)
{
    if (!sig.signal())
        return false;
    const frame::Frame &t = *sig.signal();
    for (const double v : t.columnAt(t.columnPosition(Value("marker"))).toDoubles())
        if (v == 1)
            return true;
    return false;
}

// Lays two columns out row by row, the order savedata() and the sheet expect: {1, 2} and {3, 4}
// give {1, 3, 2, 4}. The loop runs over the length of `a`, so `b` must be at least as long.
std::vector<double> interleave(const std::vector<double> &a, const std::vector<double> &b)
{
    std::vector<double> out(a.size() * 2);
    for (size_t i = 0; i < a.size(); ++i) {
        out[2 * i] = a[i];
        out[2 * i + 1] = b[i];
    }
    return out;
}

const std::string &textOf(const ValueDict &parm, const char *key)
{
    const Value &v = parm.at(key);
    if (!v.isText())
        throw std::invalid_argument(std::string("parameter '") + key + "' is a " + v.typeName() +
                                    ", not text");
    return v.text();
}

// numpy.savez appends ".npz" to a name that does not end in it.
std::string npzPath(const std::string &path)
{
    // The length test comes first because size() - 4 would wrap around for a shorter path.
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ".npz") == 0 ? path : path + ".npz";
}

// Number of ordered pairs (i, j) of the sorted samples with s[j] - s[i] <= v, both orders.
uint64_t pairsWithin(const std::vector<double> &s, double v)
{
    // Starts with the n pairs of a sample with itself, at distance 0.
    uint64_t count = s.size();
    size_t i = 0;
    for (size_t j = 0; j < s.size(); ++j) {
        // Since s[j] does not decrease, `i` never has to move back, which makes the whole count
        // linear. It stops at j at the latest, provided v is not negative.
        while (s[j] - s[i] > v)
            ++i;
        // The j - i earlier samples within v count once per order. For {0, 1, 3} and v = 1 the
        // total is 3 + 2 = 5.
        count += 2 * uint64_t(j - i);
    }
    return count;
}

// The k-th smallest (from 0) of the n x n distances |s[i] - s[j]|: the least distance value
// v with more than k pairs within v, found over the ordered bit patterns of doubles.
double kthDistance(const std::vector<double> &s, uint64_t k)
{
    // Non-negative doubles sort in the same order as their bit patterns, so bisecting the integers
    // ends on an exact distance in at most 64 steps. `hi` starts at the largest distance, which
    // covers all n * n pairs; this needs s sorted and not empty, and k below n * n. For {0, 1, 3}
    // and k = 5 the result is 2, as only five pairs lie within 1.
    uint64_t lo = 0, hi = std::bit_cast<uint64_t>(s.back() - s.front());
    while (lo < hi) {
        const uint64_t mid = lo + (hi - lo) / 2;
        if (pairsWithin(s, std::bit_cast<double>(mid)) > k)
            hi = mid;
        else
            lo = mid + 1;
    }
    return std::bit_cast<double>(lo);
}

} // namespace

std::vector<uint8_t> recurrencePlot(std::span<const double> x, size_t pixel, double percentage)
{
    const size_t n = x.size();
    if (pixel == 0)
        pixel = n;
    // Zero-filled up front, so the early returns below hand back a black image of the full size.
    std::vector<uint8_t> out(pixel * pixel, 0);
    if (n == 0)
        return out;
    // NaN distances make numpy's percentile NaN, and nothing is below NaN.
    if (!std::all_of(x.begin(), x.end(), [](double v) { return std::isfinite(v); }))
        return out;
    // Sorting works on a copy, because the image needs x in its time order.
    std::vector<double> s(x.begin(), x.end());
    std::sort(s.begin(), s.end());
    // numpy.percentile, method "linear", over all n * n distances.
    const uint64_t count = uint64_t(n) * uint64_t(n);
    // With n = 3 and 20 percent this is 8 * 0.2 = 1.6: the threshold lies between the distances
    // ranked 1 and 2, with gamma 0.6.
    const double virtualIndex = double(count - 1) * (percentage / 100);
    const double previous = std::floor(virtualIndex);
    const uint64_t lo = std::min<uint64_t>(uint64_t(previous), count - 1);
    const uint64_t hi = std::min<uint64_t>(lo + 1, count - 1);
    const double a = kthDistance(s, lo);
    const double b = hi == lo ? a : kthDistance(s, hi);
    const double gamma = virtualIndex - previous;
    const double diff = b - a;
    // Both forms are the same interpolation on paper; starting from the nearer end reproduces
    // numpy's rounding, and the strict comparison below is sensitive to the last bit.
    const double threshold = gamma >= 0.5 ? b - diff * (1 - gamma) : a + diff * gamma;
    // Pillow's nearest-neighbour resize steps through the source from half a step in, adding
    // the step each time (the running sum, not (u + 0.5) * step, decides at the boundaries).
    std::vector<size_t> src(pixel);
    const double scale = double(n) / double(pixel);
    double pos = scale * 0.5;
    for (size_t u = 0; u < pixel; ++u) {
        // For n = 10 and 4 pixels the step is 2.5 and the positions 1.25, 3.75, 6.25 and 8.75 pick
        // samples 1, 3, 6 and 8. The bound keeps an accumulated rounding error from reading past
        // the end.
        src[u] = std::min(n - 1, size_t(pos));
        pos += scale;
    }
    for (size_t r = 0; r < pixel; ++r) {
        const double xr = x[src[r]];
        uint8_t *row = out.data() + r * pixel;
        // The comparison is strict: with a threshold of 0 even the diagonal stays 0.
        for (size_t c = 0; c < pixel; ++c)
            row[c] = std::fabs(xr - x[src[c]]) < threshold ? 255 : 0;
    }
    return out;
}

// "input" chooses the signals: 0 the current one, 1 all, 2 those with an event table, 3 those with
// a marked row. Columns come back only for input 0 with "tofigure" set; the other choices draw
// through linechartpsd() and return none.
std::optional<PsdColumns> SignalModel::psdanalysis(const ValueDict &parm) const
{
    const ValueDict &props = innerDict(parm, "psdprops");
    const Value &scaling = props.at("scaling");
    // For the unit "pA" the label is "$pA^2/Hz$" for density and "$pA^2$" for any other scaling.
    const std::string specUnit = scaling.isText() && scaling.text() == "density"
                                     ? "$" + unit + "^2/Hz$"
                                     : "$" + unit + "^2$";
    const std::vector<std::string> columns = {"Frequenct(Hz)", "PSD(" + specUnit + ")"};
    if (!m_fs)
        throw std::runtime_error("spectra need the sampling rate fs");
    // Parsed once and shared by all signals, so a bad property throws before the first file is
    // written.
    const dsp::PeriodogramOptions options = periodogramOptions(props, *m_fs);
    const int64_t input = parm.at("input").toInt();
    const bool tofile = parm.at("tofile").toBool();
    const bool tofigure = parm.at("tofigure").toBool();
    const std::string &folder = textOf(parm, "folder");
    const std::string &suffix = textOf(parm, "suffix");

    if (input == 0) {
        const std::span<const double> samples = currentrawdata();
        const dsp::Spectrum sp = dsp::periodogram(samples, options);
        const std::vector<double> cells = interleave(sp.f, sp.Pxx);
        if (tofile)
            savedata(suffix, cells, sp.f.size(), 2,
                     detail::joinPath(folder, *m_currentindex + suffix), columns);
        if (!tofigure)
            return std::nullopt;
        // The four header rows are the long name, the axis role, the unit and the storage type,
        // one cell per column.
        const HeaderRows header = {{Value("Frequency"), Value("PSD")},
                                   {Value("X"), Value("Y")},
                                   {Value("Hz"), Value(cutU20(specUnit))},
                                   {Value("float64"), Value("float64")}};
        const OrvArrayPtr sheet = OrvArray::fromMatrix(cells, sp.f.size(), 2, header);
        const std::vector<std::string> labels = sheet->columns();
        PsdColumns out;
        out.X.push_back(sheet->getcolitem(labels.at(0)));
        out.Y.push_back(sheet->getcolitem(labels.at(1)));
        return out;
    }
    for (const auto &[key, sig] : m_entries) {
        // The marker column is read only for input 3, and a value of "input" outside 0 to 3
        // selects nothing.
        const bool analysed =
            input == 1 || (input == 2 && sig.signal()) || (input == 3 && markedTable(sig));
        if (!analysed)
            continue;
        const std::span<const double> samples = getrawdata(sig.startindex(), sig.stopindex());
        const dsp::Spectrum sp = dsp::periodogram(samples, options);
        if (tofile)
            savedata(suffix, interleave(sp.f, sp.Pxx), sp.f.size(), 2,
                     detail::joinPath(folder, key + suffix), columns);
        if (tofigure) {
            // The samples include the context around the signal, so the time values must span the
            // same window() and not the bare start and stop. With the default baseindex of 200, a
            // signal at [1000, 3000) inside a longer trace gives [800, 3200).
            const auto [first, end] = window(sig.startindex(), sig.stopindex());
            // Taken from the arithmetic axis, which spares building the time array of the whole
            // trace.
            const std::vector<double> time = m_timeaxis.values(size_t(first), size_t(end));
            linechartpsd(sp.f, sp.Pxx, {time, samples}, key, unit, folder);
        }
    }
    return std::nullopt;
}

// Replaces the writer installed before; passing an empty function uninstalls it, and
// linechartpsd() then throws.
void SignalModel::setPsdFigureWriter(PsdFigureWriter writer)
{
    std::lock_guard lock(writerMutex());
    writerSlot() = std::move(writer);
}

void SignalModel::linechartpsd(std::span<const double> x, std::span<const double> y,
                               std::pair<std::span<const double>, std::span<const double>> rawdata,
                               const std::string &key, const std::string &unit,
                               const std::string &folder)
{
    // The writer is copied under the lock and called after its release. Slow drawing therefore
    // does not block other threads, and a writer that itself calls setPsdFigureWriter() does not
    // deadlock. Two calls may run the writer at the same time.
    PsdFigureWriter writer;
    {
        std::lock_guard lock(writerMutex());
        writer = writerSlot();
    }
    if (!writer)
        throw std::runtime_error("the spectrum figure " + key +
                                 "_psd.tif needs the plot layer, which is not loaded");
    // The figure only borrows the spans, so the writer must finish with them, or copy them, before
    // it returns.
    writer(PsdFigure{x, y, rawdata.first, rawdata.second, unit,
                     detail::joinPath(folder, key + "_psd.tif")});
}

std::optional<StftView> SignalModel::stftanalysis(const ValueDict &parm) const
{
    const ValueDict &props = innerDict(parm, "stftparm");
    if (!m_fs)
        throw std::runtime_error("the time-frequency map needs the sampling rate fs");
    const dsp::StftOptions options = stftOptions(props, *m_fs);
    const bool tofile = parm.at("tofile").toBool();
    const bool tofigure = parm.at("tofigure").toBool();
    const std::span<const double> samples = currentrawdata();
    const dsp::StftResult r = dsp::stft(samples, options);
    StftView v;
    v.name = *m_currentindex;
    // Copied because the view outlives this call, while the span points into the model's own
    // arrays.
    v.samples.assign(samples.begin(), samples.end());
    v.f = r.f;
    v.t = r.t;
    v.columns = r.segments;
    v.amp.resize(r.Zxx.size());
    // The logarithm is natural: a magnitude of 1 gives 0, 10 gives about 23.03, and 0 gives minus
    // infinity.
    for (size_t i = 0; i < r.Zxx.size(); ++i)
        v.amp[i] = 10 * std::log(std::abs(r.Zxx[i]));
    // Unlike in psdanalysis(), "folder" and "suffix" are read only when a file is wanted. A suffix
    // other than ".mat" and ".npy" writes nothing.
    if (tofile) {
        const std::string &suffix = textOf(parm, "suffix");
        const std::string path = detail::joinPath(textOf(parm, "folder"), v.name + suffix);
        if (suffix == ".mat")
            detail::writeMat(path, {{"t", 1, v.t.size(), v.t, {}},
                                    {"f", 1, v.f.size(), v.f, {}},
                                    {"amp", v.f.size(), v.columns, v.amp, {}}});
        else if (suffix == ".npy")
            io::writeNpz(npzPath(path),
                         {{"t", detail::npyOf(v.t, {v.t.size()})},
                          {"f", detail::npyOf(v.f, {v.f.size()})},
                          {"amp", detail::npyOf(v.amp, {v.f.size(), v.columns})},
                          {"rawdata", detail::npyOf(v.samples, {v.samples.size()})}});
    }
    if (!tofigure)
        return std::nullopt;
    return v;
}

std::optional<RecurrenceView> SignalModel::rcplot(const ValueDict &parm) const
{
    const ValueDict &props = innerDict(parm, "plotparm");
    const bool tofile = parm.at("tofile").toBool();
    const bool tofigure = parm.at("tofigure").toBool();
    const std::span<const double> samples = currentrawdata();
    const size_t n = samples.size();
    // Standardised with numpy's mean and population standard deviation.
    const double mean = numpy::bufferedSum(samples) / double(n);
    // If every sample equals the mean, sd is 0, the division gives NaN and recurrencePlot()
    // returns an all-zero image.
    std::vector<double> squares(n);
    for (size_t i = 0; i < n; ++i)
        squares[i] = (samples[i] - mean) * (samples[i] - mean);
    const double sd = std::sqrt(numpy::bufferedSum(squares) / double(n));
    std::vector<double> z(n);
    for (size_t i = 0; i < n; ++i)
        z[i] = (samples[i] - mean) / sd;
    const Value &pixelValue = props.at("pixel");
    int64_t pixel = 0;
    // The edge may be text, a float or an integer. Text must be consumed whole, so "512px" is
    // refused; a float loses its fraction, so 512.9 becomes 512.
    if (pixelValue.isText()) {
        try {
            size_t used = 0;
            pixel = std::stoll(pixelValue.text(), &used);
            // Thrown into the handler just below, so trailing text, non-numbers and out-of-range
            // numbers share one message.
            if (used != pixelValue.text().size())
                throw std::invalid_argument("trailing text");
        } catch (const std::exception &) {
            throw std::invalid_argument("invalid literal for int() with base 10: " +
                                        pixelValue.repr());
        }
    } else {
        pixel = pixelValue.isFloat() ? int64_t(pixelValue.toDouble()) : pixelValue.toInt();
    }
    // Bounds the image, which takes one byte per pixel: 16384 x 16384 is 256 MiB.
    if (pixel < 0 || pixel > 16384)
        throw std::invalid_argument("recurrence plot edge of " + std::to_string(pixel) +
                                    " pixels is out of range (0 to 16384)");
    // An edge of 0 stands for one pixel per sample, so the same limit has to be applied to n.
    if (pixel == 0 && n > 16384)
        throw std::invalid_argument("a recurrence plot of one pixel per sample is limited to "
                                    "16384 samples; this signal has " +
                                    std::to_string(n));
    RecurrenceView v;
    v.name = *m_currentindex;
    v.samples.assign(samples.begin(), samples.end());
    // The resolved edge is stored, so readers of the view and the file writers below do not meet
    // the special value 0.
    v.pixel = pixel == 0 ? n : size_t(pixel);
    // The plot is computed from the standardised values, while the view and the files keep the
    // samples in their own unit.
    v.res = recurrencePlot(z, v.pixel);
    if (tofile) {
        const std::string &suffix = textOf(parm, "suffix");
        const std::string path = detail::joinPath(textOf(parm, "folder"), v.name + suffix);
        if (suffix == ".mat")
            detail::writeMat(
                path, {{"img", v.pixel, v.pixel, {}, v.res}, {"rawdata", 1, n, v.samples, {}}});
        else if (suffix == ".npy")
            io::writeNpz(npzPath(path), {{"img", detail::npyOf(v.res, {v.pixel, v.pixel})},
                                         {"rawdata", detail::npyOf(v.samples, {n})}});
    }
    if (!tofigure)
        return std::nullopt;
    return v;
}

// Subtracts a separate mean from the context before the signal, the signal itself and the context
// after it. The work is done on a copy, so the trace stays as it was.
std::vector<double> SignalModel::detrendsignal(const std::string &key) const
{
    const SignalArray &sig = at(key);
    const std::span<const double> view = getrawdata(sig.startindex(), sig.stopindex());
    std::vector<double> copy(view.begin(), view.end());
    // Cut where the signal starts and stops in the trace: the leading part ends after the
    // start sample, the middle one before the stop sample.
    const int64_t first = window(sig.startindex(), sig.stopindex())[0];
    // Turns a trace index into an index of the copy, held within its bounds.
    const auto clip = [&](int64_t p) {
        return size_t(std::clamp<int64_t>(p - first, 0, int64_t(copy.size())));
    };
    // A signal at [1000, 3000) in a window starting at 800 with 2400 samples is cut at 0, 201,
    // 2200 and 2400. The maximum keeps the cuts in order when the stop is not beyond the sample
    // after the start.
    const size_t cuts[4] = {0, clip(sig.startindex() + 1),
                            std::max(clip(sig.startindex() + 1), clip(sig.stopindex())),
                            copy.size()};
    for (int p = 0; p < 3; ++p) {
        const size_t b = cuts[p], e = cuts[p + 1];
        // An empty piece, for instance a signal that stops at the end of the trace, would
        // otherwise divide by zero.
        if (b >= e)
            continue;
        const double mean =
            numpy::bufferedSum(std::span<const double>(copy.data() + b, e - b)) / double(e - b);
        for (size_t i = b; i < e; ++i)
            copy[i] -= mean;
    }
    return copy;
}

} // namespace orvane
