#pragma once

// Spectral estimates and detrending of one-dimensional float64 signals with scipy.signal's
// arguments, defaults, results and error texts (std::invalid_argument).
//
// Where scipy warns and goes on, the same happens here and the warning text is returned in
// the result: an nperseg longer than the signal is shrunk to the signal's length.
// NaN: a NaN sample turns every bin of each segment that holds it into NaN (the transform
// spreads it), so the mean over segments is NaN at every frequency; linear detrending refuses
// NaN and infinities as scipy's least-squares solver does.

#include "lib/dsp/windows.h"

#include <complex>
#include <concepts>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace orvane::dsp {

// scipy.signal.detrend: type "linear" ("l") or "constant" ("c"); bp are the breakpoints of
// a segmented linear trend (indices into data; 0 and len(data) are implied).
std::vector<double> detrend(std::span<const double> data, const std::string &type = "linear",
                            std::span<const long> bp = {});

// How each segment is detrended: off (scipy's False), a type name given to detrend(), or a
// function that rewrites a segment in place (called once per segment, possibly from several
// threads at once; scipy hands its callable all segments as one 2-D array).
class Detrend {
public:
    Detrend() = default;
    template <class B>
    requires std::same_as<B, bool> Detrend(B on) : m_how(on) {}
    Detrend(const char *type) : m_how(std::string(type)) {}
    Detrend(std::string type) : m_how(std::move(type)) {}
    Detrend(std::function<void(std::span<double>)> f) : m_how(std::move(f)) {}

    bool off() const;
    // Detrends one segment in place (throws for a type detrend() refuses).
    void apply(std::span<double> segment) const;

private:
    std::variant<bool, std::string, std::function<void(std::span<double>)>> m_how = false;
};

struct Spectrum {
    std::vector<double> f;
    std::vector<double> Pxx;
    std::string warning; // what scipy would have warned, or empty
};

struct StftResult {
    std::vector<double> f;
    std::vector<double> t;
    // f.size() rows by `segments` columns (t.size() unless the signal is shorter than one
    // segment after padding), row-major.
    std::vector<std::complex<double>> Zxx;
    size_t segments = 0;
    std::string warning;
    std::complex<double> at(size_t freq, size_t seg) const { return Zxx[freq * segments + seg]; }
};

struct WelchOptions {
    double fs = 1.0;
    Window window = "hann";
    std::optional<long> nperseg = {};  // 256, or the signal's length when shorter
    std::optional<long> noverlap = {}; // nperseg / 2
    std::optional<long> nfft = {};     // nperseg
    Detrend detrend = "constant";
    bool return_onesided = true;
    std::string scaling = "density"; // or "spectrum"
    std::string average = "mean";    // or "median"
};

struct PeriodogramOptions {
    double fs = 1.0;
    Window window = "boxcar";
    // Shorter than the signal: the signal is cut to nfft. Below 1 it is refused (scipy
    // returns empty arrays for 0 and wraps a negative count around).
    std::optional<long> nfft = {};
    Detrend detrend = "constant";
    bool return_onesided = true;
    std::string scaling = "density";
};

struct StftOptions {
    double fs = 1.0;
    Window window = "hann";
    long nperseg = 256;
    std::optional<long> noverlap = {};
    std::optional<long> nfft = {};
    Detrend detrend = false;
    bool return_onesided = true;
    // "zeros", "even", "odd", "constant" or none: extends both ends by nperseg / 2.
    std::optional<std::string> boundary = std::string("zeros");
    bool padded = true;
    std::string scaling = "spectrum"; // or "psd"
};

// Welch's averaged periodogram. Segments are split over the cores; the result does not
// depend on the split.
Spectrum welch(std::span<const double> x, const WelchOptions &options = {});
// One segment over the whole signal (or its first nfft samples).
Spectrum periodogram(std::span<const double> x, const PeriodogramOptions &options = {});
// Short-time Fourier transform.
StftResult stft(std::span<const double> x, const StftOptions &options = {});

// Smallest power of two >= i (1 for i <= 1), and the largest power of two < i (0 for i <= 1).
long nextpow2(long i);
long prepow2(long i);

} // namespace orvane::dsp
