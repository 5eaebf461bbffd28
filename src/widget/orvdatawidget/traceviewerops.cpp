/*
 * Turns viewer cursors into sample ranges and computes over those ranges: histograms, spectra,
 * audio, trend lines and export files. Cursor times become clipped index spans, the samples of a
 * span go through one computation, and the outcome comes back as a ViewerResult, a plain value or
 * a reason string that is empty when nothing stands in the way. The functions share no state, so
 * each depends only on its arguments. The refusal checks stand apart from the computations, and
 * audioSamples repeats its own check, while checkWriteTarget compares the place a result came from
 * with the place shown now.
 */
#include "widget/orvdatawidget/traceviewerops.h"

#include "lib/dsp/spectral.h"

#include "lib/dsp/resample.h"
#include "lib/io/replacefile.h"
#include "lib/memory/pages.h"
#include "lib/value/value.h"

#include <Eigen/Dense>
#include <QCoreApplication>
#include <QString>
#include <matio.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <stdexcept>

namespace orvane::traceviewer {

namespace {

// int(t * fs) as Python truncates it, clipped to [0, n]; NaN counts as 0.
int64_t clippedIndex(double t, double fs, size_t n)
{
    // For example t = 0.00129 s at fs = 10000 gives 12.9, so index 12.
    const double v = std::trunc(t * fs);
    // Written as a negated comparison so that NaN, which fails every ordering test, lands here
    // together with zero and negative times.
    if (!(v > 0))
        return 0;
    // The bound is tested while v is still a double, because casting a double too large for
    // int64_t is undefined. Infinity therefore also ends up as n.
    if (v >= double(n))
        return int64_t(n);
    return int64_t(v);
}

std::string spanText(const SampleSpan &s)
{
    return "[" + std::to_string(s.first) + ", " + std::to_string(s.last) + ")";
}

bool endsWith(const std::string &s, const std::string &tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

SampleSpan cursorSpan(double cv1, double cv2, double fs, size_t n)
{
    return {clippedIndex(cv1, fs, n), clippedIndex(cv2, fs, n)};
}

SampleSpan regionSpan(double edgeA, double edgeB, double fs, size_t n)
{
    return cursorSpan(std::min(edgeA, edgeB), std::max(edgeA, edgeB), fs, n);
}

std::string checkWriteTarget(const WriteTarget &origin, const WriteTarget &now, size_t result)
{
    // Identity is compared first, since version and length say something about an edit only when
    // both targets name the same channel.
    if (origin.sweep != now.sweep || origin.channel != now.channel)
        return "the result was computed for channel \"" + origin.channel + "\" of sweep \"" +
               origin.sweep + "\", but \"" + now.channel + "\" of \"" + now.sweep +
               "\" is shown now; it was not written";
    // The version catches edits that keep the length, which the length comparison alone would let
    // through.
    if (origin.version != now.version || origin.channelLength != now.channelLength)
        return "channel \"" + now.channel +
               "\" changed while the result was computed; it was not written";
    // The raw ends are compared, not the counts: [100, 350) and [200, 450) both hold 250 samples
    // but are different places.
    if (origin.span != now.span)
        return "the range moved from " + spanText(origin.span) + " to " + spanText(now.span) +
               " while the result was computed; it was not written";
    // Both spans are equal by now, so either could supply the count. A span whose end lies before
    // its start counts as 0 and accepts only an empty result.
    if (result != size_t(origin.span.count()))
        return "the result has " + std::to_string(result) + " samples for a range of " +
               std::to_string(origin.span.count()) + "; it was not written";
    return {};
}

std::string checkExpressionResult(size_t resultLength, bool inCursor, size_t expected,
                                  const std::string &channel)
{
    // An exact match is accepted before the single-value cases, so one value for a whole channel
    // of one sample still passes.
    if (resultLength == expected)
        return {};
    if (inCursor && resultLength == 1)
        return {}; // one value fills the range
    if (!inCursor && resultLength == 1)
        return QCoreApplication::translate("Traceviewer",
                                           "the expression gives a single value, not a trace; "
                                           "channel \"%1\" was not changed")
            .arg(QString::fromStdString(channel))
            .toStdString();
    // Over the whole trace the result replaces the channel as it comes, whatever its length
    // (channels of a sweep may differ in length).
    if (!inCursor)
        return {};
    // Only a cursor-range result with neither one value nor the expected length gets here, for
    // example 300 values for a range of 250.
    return QCoreApplication::translate("Traceviewer", "the expression gives %1 samples where "
                                                      "channel \"%2\" needs %3; it was not changed")
        .arg(resultLength)
        .arg(QString::fromStdString(channel))
        .arg(expected)
        .toStdString();
}

namespace {

// numpy.histogram's two passes (extremes, then the uniform-bin search with its two correction
// steps) over samples handed out stretch by stretch: forEach(f) calls f(span) in order.
template <class ForEach>
ViewerResult<Histogram> histogramOf(size_t n, const ForEach &forEach, int bins)
{
    using R = ViewerResult<Histogram>;
    // n must equal the number of samples forEach hands out, because it is the divisor of the
    // densities. forEach runs twice and must deliver the same samples both times, or a value
    // outside the first pass's extremes could index past the counts.
    if (bins < 1)
        return R::fail("histogram: bins must be at least 1, not " + std::to_string(bins));
    if (n == 0)
        return R::fail("histogram: the cursor range holds no samples");
    bool first = true, finite = true;
    double lo = 0, hi = 0;
    forEach([&](auto x) {
        for (auto s : x) {
            const double v = double(s);
            if (!std::isfinite(v))
                finite = false;
            // The first sample seeds both extremes; starting from 0 would stretch the range of a
            // trace that never reaches zero.
            if (first)
                lo = hi = v, first = false;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    });
    // This has to come before the second pass, where a NaN or infinity would be cast to a bin
    // index.
    if (!finite)
        return R::fail("histogram: the cursor range holds NaN or infinite samples");
    // A constant trace has zero width and would divide by zero below. Samples all equal to 5 get
    // the range 4.5 to 5.5 instead.
    if (lo == hi) {
        lo -= 0.5;
        hi += 0.5;
    }
    std::vector<double> edges(size_t(bins) + 1);
    const double step = (hi - lo) / double(bins);
    for (int i = 0; i < bins; ++i)
        edges[size_t(i)] = double(i) * step + lo;
    // The computed last edge can differ from hi by rounding, so it is set to the exact maximum.
    edges.back() = hi;
    std::vector<double> counts(size_t(bins), 0.0);
    const double denom = hi - lo;
    forEach([&](auto x) {
        for (auto s : x) {
            const double v = double(s);
            // With lo = 0, hi = 10 and 5 bins, the value 7 gives 3.5 and so bin 3, while the
            // maximum 10 gives 5, one past the last bin, and is moved back to bin 4.
            auto k = int64_t((v - lo) / denom * double(bins));
            if (k == bins)
                --k;
            // Rounding in the division can put a value near an edge one bin off. The stored edges
            // decide, so this step and the next move it by one where they disagree.
            if (v < edges[size_t(k)])
                --k;
            // The last bin is left out because it includes its upper edge; without that test the
            // maximum would move past the end.
            if (k != bins - 1 && v >= edges[size_t(k) + 1])
                ++k;
            counts[size_t(k)] += 1;
        }
    });
    Histogram h;
    h.width = step;
    h.upperEdges.assign(edges.begin() + 1, edges.end());
    h.density.resize(size_t(bins));
    const double total = double(n);
    // Each count is divided by its own bin's edge distance, so the bars' areas sum to 1. A count
    // of 4 among 10 samples in a bin of width 2 gives 4 / 2 / 10 = 0.2.
    for (size_t i = 0; i < size_t(bins); ++i)
        h.density[i] = counts[i] / (edges[i + 1] - edges[i]) / total;
    return R::ok(std::move(h));
}

} // namespace

ViewerResult<Histogram> allPointHistogram(std::span<const double> x, int bins)
{
    return histogramOf(
        x.size(), [&](auto &&f) { f(x); }, bins);
}

ViewerResult<Histogram> allPointHistogramOf(const SampleArray &x, int bins)
{
    return histogramOf(
        x.size(),
        [&](auto &&f) {
            // The end of the last stretch may lie past x.size(), so this loop relies on slice to
            // clip it.
            for (size_t b = 0; b < x.size(); b += kReadChunk)
                x.slice(b, b + kReadChunk).visit(f);
        },
        bins);
}

int64_t audioSampleCount(size_t n, double fs)
{
    // For n = 1000 at fs = 48000 this is 918.75, which truncates to 918. An fs of zero gives
    // infinity, or NaN when n is zero too, and both are handled below before the cast.
    const double v = double(n) / (fs / double(audioRate));
    if (std::isnan(v) || v <= 0)
        return 0;
    // A rate near zero asks for more samples than any count holds.
    if (v >= 9.2e18)
        return std::numeric_limits<int64_t>::max();
    return int64_t(v);
}

std::string audioRefusal(std::span<const double> x, double fs)
{
    // The rate is checked first because the sample count further down divides by it; the negated
    // test also refuses NaN.
    if (!(fs > 0) || !std::isfinite(fs))
        return "sound: the channel's sampling rate fs = " + std::to_string(fs) +
               " is not a positive number";
    if (x.empty())
        return "sound: the cursor range holds no samples";
    if (std::any_of(x.begin(), x.end(), [](double v) { return !std::isfinite(v); }))
        return "sound: the cursor range holds NaN or infinite samples";
    // Silence has no peak to scale to, so it is refused here before the costly resampling.
    if (std::all_of(x.begin(), x.end(), [](double v) { return v == 0; }))
        return "sound: the cursor range is silent (every sample is zero)";
    // One sample at fs = 100000 gives 0.441 and so a count of 0, which is refused next.
    const int64_t num = audioSampleCount(x.size(), fs);
    if (num < 1)
        return "sound: " + std::to_string(x.size()) +
               " samples are too short for one audio sample at 44100 Hz";
    // A 16-bit mono WAV holds at most this many samples in its 32-bit data chunk.
    constexpr int64_t kWavSamples = (int64_t(0xFFFFFFFF) - 36) / 2;
    // The limit works out at 2147483629 samples, about 13.5 hours at the audio rate.
    if (num > kWavSamples)
        return "sound: " + std::to_string(x.size()) + " samples at fs = " + std::to_string(fs) +
               " Hz make " + std::to_string(num) +
               " audio samples, more than a 16-bit WAV file holds (" + std::to_string(kWavSamples) +
               ")";
    // The input and output spectra, the resampled values and the 16-bit copy.
    const double need = 16.0 * double(x.size()) + 26.0 * double(num);
    // Ten million samples at 20000 Hz become about 22 million audio samples and need roughly 0.73
    // GB by this estimate.
    if (need > memory::physicalMemoryBytes() / 2)
        return "sound: resampling " + std::to_string(x.size()) + " samples to " +
               std::to_string(num) + " audio samples needs about " +
               std::to_string(int64_t(need / 1e9)) + " GB, more than half of this machine's memory";
    return {};
}

ViewerResult<std::vector<int16_t>> audioSamples(std::span<const double> x, double fs)
{
    using R = ViewerResult<std::vector<int16_t>>;
    // The refusal also bounds num: the WAV limit lies below 2^31 - 1, so the cast to long further
    // down fits even where long has 32 bits.
    if (const std::string why = audioRefusal(x, fs); !why.empty())
        return R::fail(why);
    const int64_t num = audioSampleCount(x.size(), fs);
    const std::vector<double> y = dsp::resample(x, long(num));
    double peak = 0;
    for (double v : y)
        peak = std::max(peak, std::abs(v));
    // Only frequencies above the audio band: nothing of the range is left to hear.
    if (!(peak > 0))
        return R::fail(
            "sound: the cursor range is silent at 44100 Hz (every resampled value is zero)");
    // Dividing by the peak keeps every ratio within -1 to 1, so the product fits 16 bits. With a
    // peak of 50, the value -25 becomes -16383.5 and truncates to -16383. The original amplitude
    // is not kept.
    std::vector<int16_t> out(y.size());
    for (size_t i = 0; i < y.size(); ++i)
        out[i] = int16_t(std::trunc(y[i] / peak * 32767.0));
    return R::ok(std::move(out));
}

ViewerResult<std::string> writeWav(const std::string &path, std::span<const int16_t> samples)
{
    using R = ViewerResult<std::string>;
    try {
        // Samples go to the temporary path, and each failure below returns before commit, so the
        // target is replaced only by a complete file.
        io::ReplaceFile file(path);
        SF_INFO info{};
        info.samplerate = audioRate;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE *sf = sf_open(file.tempPath().c_str(), SFM_WRITE, &info);
        if (!sf)
            return R::fail("cannot write the sound file " + path + ": " + sf_strerror(nullptr));
        const auto want = sf_count_t(samples.size());
        const sf_count_t wrote = sf_write_short(sf, samples.data(), want);
        // The error text is copied before closing, because the handle is no longer valid
        // afterwards.
        const std::string err = sf_strerror(sf);
        // sf_close stands first in the condition so that it runs even after a short write;
        // swapping the operands would leak the handle in that case.
        if (sf_close(sf) != 0 || wrote != want)
            return R::fail("cannot write the sound file " + path + ": " + err);
        // Commit follows the close because libsndfile finishes the header and flushes its data
        // there.
        file.commit();
        return R::ok(path);
    } catch (const std::exception &e) {
        return R::fail("cannot write the sound file " + path + ": " + e.what());
    }
}

ViewerResult<std::string> writeMat(const std::string &path, std::span<const double> time,
                                   std::span<const double> data)
{
    using R = ViewerResult<std::string>;
    // The test is case-sensitive: "run" becomes "run.mat", and "run.MAT" becomes "run.MAT.mat".
    // Callers should use the returned path, not the one they passed.
    const std::string target = endsWith(path, ".mat") ? path : path + ".mat";
    if (time.size() != data.size())
        return R::fail("MAT export: " + std::to_string(time.size()) + " times for " +
                       std::to_string(data.size()) + " samples");
    const size_t rows = data.size();
    // Three rows are laid out as t0 t1 t2 d0 d1 d2, all times before all samples.
    std::vector<double> cols(2 * rows); // column-major, as MATLAB stores matrices
    std::copy(time.begin(), time.end(), cols.begin());
    std::copy(data.begin(), data.end(), cols.begin() + std::ptrdiff_t(rows));
    try {
        io::ReplaceFile file(target);
        mat_t *mat = Mat_CreateVer(file.tempPath().c_str(), nullptr, MAT_FT_MAT5);
        if (!mat)
            return R::fail("cannot create the MAT file " + target);
        size_t dims[2] = {rows, 2};
        // The flag makes matio borrow the buffer instead of copying it, so cols must outlive var,
        // and Mat_VarFree leaves the buffer alone.
        matvar_t *var = Mat_VarCreate("d0", MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims, cols.data(),
                                      MAT_F_DONT_COPY_DATA);
        const bool ok = var && Mat_VarWrite(mat, var, MAT_COMPRESSION_NONE) == 0;
        if (var)
            Mat_VarFree(var);
        // Mat_Close comes first so that the file is closed even when the variable could not be
        // created or written.
        if (Mat_Close(mat) != 0 || !ok)
            return R::fail("cannot write the variable d0 to " + target);
        file.commit();
        return R::ok(target);
    } catch (const std::exception &e) {
        return R::fail("cannot write the MAT file " + target + ": " + e.what());
    }
}

std::pair<double, double> getlineequation(std::span<const std::pair<double, double>> points)
{
    const auto n = Eigen::Index(points.size());
    Eigen::MatrixXd a(n, 2);
    Eigen::VectorXd b(n);
    for (Eigen::Index i = 0; i < n; ++i) {
        // Each point gives one row [x, 1] with right-hand side y, so the two unknowns are slope
        // and intercept. The points (0, 1) and (2, 5) give m = 2 and c = 1.
        a(i, 0) = points[size_t(i)].first;
        a(i, 1) = 1.0;
        b(i) = points[size_t(i)].second;
    }
    // rcond -1 of numpy.linalg.lstsq: singular values below machine precision relative to
    // the largest are dropped, which gives the minimum-norm line for equal x.
    Eigen::JacobiSVD<Eigen::MatrixXd> svd(a, Eigen::ComputeThinU | Eigen::ComputeThinV);
    // For points (1, 2) and (1, 4) the columns are dependent and one singular value is dropped.
    // The answer is then m = 1.5, c = 1.5, which passes through the mean height 3 at x = 1.
    svd.setThreshold(std::numeric_limits<double>::epsilon());
    const Eigen::VectorXd s = svd.solve(b);
    return {s(0), s(1)};
}

ViewerResult<std::vector<double>> trendOfVertices(std::vector<std::pair<double, double>> vertices,
                                                  std::span<const double> t)
{
    using R = ViewerResult<std::vector<double>>;
    if (vertices.size() < 2)
        return R::fail("detrend: the trend line needs at least two vertices, it has " +
                       std::to_string(vertices.size()));
    if (t.empty())
        return R::fail("detrend: the channel holds no samples");
    // Pinning both ends makes the segments span the whole axis. It needs the two checks above, and
    // it changes only this function's own copy of the vertices.
    vertices.front().first = t.front();
    vertices.back().first = t.back();
    // This runs after the pinning, so an inner vertex dragged beyond either end of the axis is
    // caught too. Equal times pass, and the negated comparison refuses NaN.
    for (size_t k = 1; k < vertices.size(); ++k)
        if (!(vertices[k].first >= vertices[k - 1].first))
            return R::fail("detrend: vertex " + std::to_string(k + 1) + " of the trend line (" +
                           std::to_string(vertices[k].first) + " s) lies before vertex " +
                           std::to_string(k) + " (" + std::to_string(vertices[k - 1].first) +
                           " s); the vertices must follow the time axis");
    std::vector<double> trend;
    trend.reserve(t.size());
    for (size_t k = 0; k + 1 < vertices.size(); ++k) {
        const double x1 = vertices[k].first, x2 = vertices[k + 1].first;
        // Two points with different times determine the line exactly, so neighbouring segments
        // meet at their shared vertex up to rounding.
        const std::pair<double, double> seg[2] = {vertices[k], vertices[k + 1]};
        const auto [m, c] = getlineequation(seg);
        // A diagnostic for whoever runs the workbench from a console; nothing reads it back.
        std::cout << "Line Solution is y = " << pythonFloatRepr(m) << "x + " << pythonFloatRepr(c)
                  << std::endl;
        // t ascends, so each segment's selection is one contiguous run.
        const auto b = k == 0 ? std::lower_bound(t.begin(), t.end(), x1)
                              : std::upper_bound(t.begin(), t.end(), x1);
        // With t = 0, 1, 2, 3, 4 and vertices at 0, 2 and 4, the first segment takes 0, 1, 2 and
        // the second takes 3, 4. A sample exactly on a shared vertex belongs to the earlier
        // segment and is counted once.
        const auto e = std::upper_bound(t.begin(), t.end(), x2);
        for (auto it = b; it < e; ++it)
            trend.push_back(m * *it + c);
    }
    // The searches assume an ascending t; on an unsorted axis the runs can miss or repeat samples,
    // and this comparison stops a trend whose length then differs.
    if (trend.size() != t.size())
        return R::fail("detrend: the trend line covers " + std::to_string(trend.size()) + " of " +
                       std::to_string(t.size()) + " samples");
    return R::ok(std::move(trend));
}

namespace {

OrvArrayPtr twoColumnSheet(const std::vector<double> &a, const std::vector<double> &b,
                           const std::vector<std::string> &names,
                           const std::vector<std::string> &units)
{
    // Cells are interleaved row by row, a0 b0 a1 b1, unlike the column-major buffer in writeMat. b
    // must be at least as long as a, whose length sets the row count.
    std::vector<double> cells(2 * a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        cells[2 * i] = a[i];
        cells[2 * i + 1] = b[i];
    }
    auto sheet = OrvArray::fromMatrix(cells, a.size(), 2);
    sheet->setNames(names);
    sheet->setUnits(units);
    return sheet;
}

} // namespace

namespace {

ViewerResult<OrvArrayPtr> sheetOfHistogram(const ViewerResult<Histogram> &h,
                                           const std::string &unit)
{
    // The refusal is rebuilt because the two result types differ; only its message carries over.
    if (!h.success)
        return ViewerResult<OrvArrayPtr>::fail(h.message);
    return ViewerResult<OrvArrayPtr>::ok(
        twoColumnSheet(h.value.upperEdges, h.value.density, {"Current", "Density"}, {unit, ""}));
}

} // namespace

ViewerResult<OrvArrayPtr> histogramSheet(std::span<const double> x, const std::string &unit)
{
    return sheetOfHistogram(allPointHistogram(x), unit);
}

ViewerResult<OrvArrayPtr> histogramSheetOf(const SampleArray &x, const std::string &unit)
{
    return sheetOfHistogram(allPointHistogramOf(x), unit);
}

// psdSheet does not call this, so a caller has to ask before it loads the range as doubles. The
// limit of 2^27 is 134217728 samples, about 3.7 hours at 10 kHz.
std::string psdRangeRefusal(size_t n)
{
    if (n <= kPsdMaxSamples)
        return {};
    return "spectral density: the cursor range holds " + std::to_string(n) +
           " samples; one transform takes at most " + std::to_string(kPsdMaxSamples) +
           " (about 3 GB in double): narrow the cursors";
}

std::string levelSideRefusal(const ValueDict &parm)
{
    const Value *model = parm.find("model");
    // The key is looked up exactly as spelled here; a dictionary using another spelling counts as
    // having no threshold, and the check then passes.
    const Value *threshold = parm.find("stepThrehold");
    const Value *baseline = parm.find("baseLine");
    const Value *up = parm.find("is_up");
    // These two models search without the two levels.
    if (!model || !model->isText() || model->text() == "IDMS" || model->text() == "extremejump")
        return {};
    // An empty answer therefore also covers parameters that cannot be compared, not only levels
    // found to agree.
    if (!threshold || !baseline || !up || !threshold->isNumber() || !baseline->isNumber())
        return {};
    const double t = threshold->toDouble(), b = baseline->toDouble();
    const bool upward = up->toBool();
    // Both comparisons are strict, so equal levels are refused in either direction. With threshold
    // -20 and baseline -5, a downward search passes and an upward one is refused.
    if (upward ? t > b : t < b)
        return {};
    // Six significant digits keep the message short: -20 prints as "-20", where std::to_string
    // would give "-20.000000".
    const auto text = [](double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.6g", v);
        return std::string(buf);
    };
    return "the threshold " + text(t) +
           (t == b   ? " equals"
            : upward ? " lies below"
                     : " lies above") +
           " the baseline " + text(b) + ", but the signal direction is " +
           (upward ? "upward: events rise above the baseline, so the threshold must lie above it"
                   : "downward: events fall below the baseline, so the threshold must lie below "
                     "it") +
           "; nothing was searched";
}

ViewerResult<OrvArrayPtr> psdSheet(std::span<const double> x, double fs, const std::string &unit)
{
    if (x.empty())
        return ViewerResult<OrvArrayPtr>::fail(
            "spectral density: the cursor range holds no samples; place the second cursor "
            "right of the first");
    // Zero, negative, NaN and infinite rates all stop here, before the rate is used to scale
    // frequencies and densities.
    if (!(fs > 0) || !std::isfinite(fs))
        return ViewerResult<OrvArrayPtr>::fail("spectral density: the sampling rate " +
                                               std::to_string(fs) + " Hz is not positive");
    dsp::PeriodogramOptions o;
    o.fs = fs;
    o.window = "hann";
    const auto s = dsp::periodogram(x, o);
    // The unit is placed inside math markup, so "pA" yields "$pA^2/Hz$".
    return ViewerResult<OrvArrayPtr>::ok(
        twoColumnSheet(s.f, s.Pxx, {"Frequency", "psd"}, {"Hz", "$" + unit + "^2/Hz$"}));
}

} // namespace orvane::traceviewer
