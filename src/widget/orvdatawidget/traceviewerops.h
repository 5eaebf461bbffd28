#pragma once

// The computations behind the recording viewer's actions, apart from the window so that each
// can run on a worker over a snapshot and be tested without a display. Every function that
// can refuse its input returns a ViewerResult whose message names what was wrong; none of
// them touches a recording: the viewer writes a result back only after checkWriteTarget
// agrees that the channel, range and data version it came from are still the shown ones.

#include "utils/orvbase/orvarray.h"
#include "utils/orvbase/samplearray.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace orvane::traceviewer {

// (success, message, value): a refusal leaves value default and says why in message.
template <class T> struct ViewerResult {
    bool success = false;
    std::string message;
    T value{};

    static ViewerResult ok(T v) { return {true, {}, std::move(v)}; }
    static ViewerResult fail(std::string why) { return {false, std::move(why), T{}}; }
};

// A half-open sample range [first, last); first >= last selects nothing.
struct SampleSpan {
    int64_t first = 0;
    int64_t last = 0;
    int64_t count() const { return last > first ? last - first : 0; }
    bool operator==(const SampleSpan &) const = default;
};

// Cursor times (seconds from the first sample) as sample indices: int(t * fs) truncated toward
// zero, then clipped into a channel of n samples so that no index reaches past its end. The
// cursors' order is kept: a second cursor left of the first gives an empty span.
SampleSpan cursorSpan(double cv1, double cv2, double fs, size_t n);
// A drop region's edges, lower edge first whatever way they were dragged, clipped the same way.
SampleSpan regionSpan(double edgeA, double edgeB, double fs, size_t n);

// Where a result was computed: the viewer stamps a preview, cache or fit with this and writes
// the result back only into the same place. `version` is the viewer's count of writes to the
// channel, so a result computed before another edit is refused.
struct WriteTarget {
    std::string sweep;
    std::string channel;
    SampleSpan span;
    size_t channelLength = 0;
    uint64_t version = 0;
    bool operator==(const WriteTarget &) const = default;
};
// Empty when `result` samples computed for `origin` may be written into `now`; else the reason.
std::string checkWriteTarget(const WriteTarget &origin, const WriteTarget &now, size_t result);

// An expression's result before it is stored into the shown channel. In the cursor range an
// array of the range's length, or a single value that fills the range, is taken; over the
// whole trace any array is, replacing the channel at its own length; a single value is not.
// Empty when it fits, else the reason.
std::string checkExpressionResult(size_t resultLength, bool inCursor, size_t expected,
                                  const std::string &channel);

// numpy.histogram(x, bins, range=(min, max), density=True) as the all-point histogram shows
// it: the upper edge and the density of each bin. An empty range, or one holding NaN or
// infinity, is refused.
struct Histogram {
    std::vector<double> upperEdges;
    std::vector<double> density;
    double width = 0;
};
ViewerResult<Histogram> allPointHistogram(std::span<const double> x, int bins = 120);
// The same over a channel's samples, read a stretch of kReadChunk at a time, so a long range
// is never held in double; the result is the same to the bit.
ViewerResult<Histogram> allPointHistogramOf(const SampleArray &x, int bins = 120);
inline constexpr size_t kReadChunk = size_t(1) << 20;
// The histogram's sheet: "Current" (the upper edges, in the channel's unit) and "Density".
ViewerResult<OrvArrayPtr> histogramSheet(std::span<const double> x, const std::string &unit);
ViewerResult<OrvArrayPtr> histogramSheetOf(const SampleArray &x, const std::string &unit);

// scipy.signal.periodogram(x, fs, window="hann") (one segment, mean removed, one-sided density)
// as a sheet: "Frequency" in Hz and "psd" in "$<unit>^2/Hz$". An empty range is refused.
ViewerResult<OrvArrayPtr> psdSheet(std::span<const double> x, double fs, const std::string &unit);
// The periodogram is one FFT over the whole range, so the range is held in double together
// with its transform (about 3 x 8 bytes a sample). Longer ranges are refused before any of
// that is allocated: empty when `n` samples may go, else the reason.
inline constexpr size_t kPsdMaxSamples = size_t(1) << 27;
std::string psdRangeRefusal(size_t n);

// Extraction parameters whose threshold lies on the wrong side of the baseline for the
// direction ("is_up"): a downward search needs the threshold below the baseline, an upward
// one above it. Empty when the levels agree or the model reads neither; else the reason,
// naming both levels.
std::string levelSideRefusal(const ValueDict &parm);

// The playback rate of the exported sound, in samples per second.
inline constexpr int audioRate = 44100;
// int(n / (fs / 44100)), computed in this order as the export does; the largest count when
// that is past what an int64 holds.
int64_t audioSampleCount(size_t n, double fs);
// Why the range cannot be played, found without resampling it; empty when it can be tried.
std::string audioRefusal(std::span<const double> x, double fs);
// The range resampled to the audio rate over the same duration (Fourier method), scaled so that
// the largest magnitude becomes 32767 and truncated to 16 bits. An empty or non-finite range,
// one too short for one audio sample or too long for a WAV file or this machine's memory, and
// one that is all zeros are refused.
ViewerResult<std::vector<int16_t>> audioSamples(std::span<const double> x, double fs);

// Writes 16-bit mono PCM at the audio rate to `path` (a temporary renamed over it when complete).
// Returns the path written, or a message naming the file and the cause.
ViewerResult<std::string> writeWav(const std::string &path, std::span<const int16_t> samples);

// Writes the variable "d0" (N x 2 doubles: time, sample) as an uncompressed MAT v5 file. A name
// without the extension ".mat" gets it appended. Returns the path written.
ViewerResult<std::string> writeMat(const std::string &path, std::span<const double> time,
                                   std::span<const double> data);

// The least-squares line y = m x + c through the points (rcond -1: the minimum-norm solution
// when all x are equal), slope first.
std::pair<double, double> getlineequation(std::span<const std::pair<double, double>> points);

// The segmented linear trend of a drawn polyline over the time axis t, one value per sample.
// The end vertices are moved onto t's first and last time (their heights kept); the first
// segment takes x1 <= t <= x2, later ones x1 < t <= x2. Fewer than two vertices, an empty
// axis, or vertices out of time order are refused, so a trend of the wrong length never
// reaches the samples.
ViewerResult<std::vector<double>> trendOfVertices(std::vector<std::pair<double, double>> vertices,
                                                  std::span<const double> t);

} // namespace orvane::traceviewer
