#pragma once

// One-dimensional discrete wavelet transforms with PyWavelets' names, filters, signal
// extension modes, output lengths and error texts.
//
// Errors are std::invalid_argument carrying pywt's ValueError text. Where pywt would loop
// forever ("reflect" or "antireflect" on a single sample) the transform refuses the input.
// NaN spreads to every coefficient whose filter window covers it, as in pywt.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace orvane::dsp {

// A discrete wavelet's filter bank. Built from a name of wavelist() ("db4", "bior3.5",
// "haar", ...; case is ignored as pywt does); continuous and unknown names are refused.
struct Wavelet {
    Wavelet(const std::string &name);
    Wavelet(const char *name) : Wavelet(std::string(name)) {}

    std::string name;
    std::string short_family_name;
    std::vector<double> dec_lo, dec_hi, rec_lo, rec_hi;
    long dec_len = 0;
    long rec_len = 0;
};

struct DwtResult {
    std::vector<double> cA;
    std::vector<double> cD;
};

// pywt.wavelist(): every wavelet name, discrete and continuous, in the library's order.
const std::vector<std::string> &wavelist();
// pywt.Modes.modes, in the library's order.
const std::vector<std::string> &modes();

// Deepest useful level: floor(log2(data_len / (filter_len - 1))), 0 for short data.
long dwt_max_level(long data_len, long filter_len);
long dwt_max_level(long data_len, const Wavelet &wavelet);
// Length of each coefficient array one level of dwt gives.
long dwt_coeff_len(long data_len, long filter_len, const std::string &mode);

// One level of the transform; mode is one of modes() (or pywt's legacy aliases).
DwtResult dwt(std::span<const double> data, const Wavelet &wavelet,
              const std::string &mode = "symmetric");
// Inverse of one level; either array may be absent (pywt's None), not both. Non-periodic
// modes give 2 * len - dec_len + 2 samples, "periodization" 2 * len.
std::vector<double> idwt(std::optional<std::span<const double>> cA,
                         std::optional<std::span<const double>> cD, const Wavelet &wavelet,
                         const std::string &mode = "symmetric");

// [cA_n, cD_n, ..., cD_1]. level defaults to dwt_max_level. A level above it still runs, as
// in pywt, and when `warning` is given it receives pywt's warning text (else it is cleared).
// Long signals are split over the cores; the result does not depend on the split.
std::vector<std::vector<double>> wavedec(std::span<const double> data, const Wavelet &wavelet,
                                         const std::string &mode = "symmetric",
                                         std::optional<long> level = {},
                                         std::string *warning = nullptr);
// Inverse of wavedec. An approximation one longer than the next details is cut, as pywt
// does for odd lengths; any other mismatch is an error.
std::vector<double> waverec(std::span<const std::vector<double>> coeffs, const Wavelet &wavelet,
                            const std::string &mode = "symmetric");

// waverec(wavedec(x, wavelet, mode)) with the two finest detail levels multiplied by 0.0, read
// in any range without an array of the signal's length: only the second level's approximation
// and its reconstruction (a quarter of the samples each, one at a time) are held; the rest is
// computed from x where read. Bit for bit the whole computation's, NaN and signed zeros
// included. Signals shorter than minimumLength() and "periodization" are refused; x must
// outlive the object. The second form reads the n samples of x through `read` (safe from
// several threads at once), so x need not be one float64 array.
class WaveletLowpass {
public:
    using Read = std::function<void(size_t begin, std::span<double> out)>;
    WaveletLowpass(std::span<const double> x, const Wavelet &wavelet,
                   const std::string &mode = "symmetric");
    WaveletLowpass(size_t n, Read read, const Wavelet &wavelet,
                   const std::string &mode = "symmetric");
    static size_t minimumLength(const Wavelet &wavelet);
    // Samples of the reconstruction (the signal's length, or one more for odd lengths).
    size_t size() const { return 2 * (m_count1 - m_H + 1); }
    // Samples [begin, begin + out.size()); safe from several threads at once.
    void read(size_t begin, std::span<double> out) const;

private:
    void init(const std::string &mode);
    void level1(ptrdiff_t o0, ptrdiff_t o1, double *a, double *d) const;
    void level2(ptrdiff_t o0, ptrdiff_t o1, double *a, double *d) const;
    // The second level's approximation [c0, c1) that third-level outputs [o0, o1) read.
    std::pair<ptrdiff_t, ptrdiff_t> level3Window(ptrdiff_t o0, ptrdiff_t o1) const;
    void level3(ptrdiff_t o0, ptrdiff_t o1, double *a, double *d) const;

    std::span<const double> m_x;
    size_t m_n = 0;
    Read m_read; // empty when m_x is read in place
    Wavelet m_w;
    ptrdiff_t m_H = 0, m_count1 = 0, m_count2 = 0, m_count3 = 0;
    std::vector<double> m_left1, m_right1, m_left2, m_right2, m_left3, m_right3;
    // The second level's approximation decomposed once more: that decomposition's
    // approximation, reconstructed from the coarse levels. The second level's reconstructed
    // approximation, twice as long, is rebuilt from it where read.
    std::vector<double> m_r3;
};

} // namespace orvane::dsp
