#pragma once

// IIR filter design with scipy.signal's names, arguments, defaults and error texts.
// Frequencies follow scipy: digital critical frequencies are fractions of Nyquist unless `fs`
// is given (then they are in the units of fs); analog ones are angular frequencies.

#include <array>
#include <complex>
#include <optional>
#include <string>
#include <vector>

namespace orvane::dsp {

using Complex = std::complex<double>;

// Zeros, poles and gain, in the order scipy returns them.
struct Zpk {
    std::vector<Complex> z;
    std::vector<Complex> p;
    double k = 1.0;
};

// Transfer-function coefficients, highest power first.
struct Ba {
    std::vector<double> b;
    std::vector<double> a;
};

// Second-order sections, each [b0 b1 b2 a0 a1 a2].
using Sos = std::vector<std::array<double, 6>>;

enum class FilterOutput { Ba, Zpk, Sos };

// What a design function returns; only the member named by `output` is filled.
struct FilterDesign {
    FilterOutput output = FilterOutput::Ba;
    Ba ba;
    Zpk zpk;
    Sos sos;
};

// Analog low-pass prototypes (cut-off 1 rad/s).
Zpk buttap(int N);
Zpk cheb1ap(int N, double rp);
Zpk cheb2ap(int N, double rs);
Zpk ellipap(int N, double rp, double rs);
// norm: "phase", "delay" or "mag".
Zpk besselap(int N, const std::string &norm = "phase");

// Frequency transformations of zpk forms.
Zpk lp2lp_zpk(const Zpk &f, double wo = 1.0);
Zpk lp2hp_zpk(const Zpk &f, double wo = 1.0);
Zpk lp2bp_zpk(const Zpk &f, double wo = 1.0, double bw = 1.0);
Zpk lp2bs_zpk(const Zpk &f, double wo = 1.0, double bw = 1.0);
Zpk bilinear_zpk(const Zpk &f, double fs);

// Conversions. zpk2tf keeps the real part (designs come in conjugate pairs).
Ba zpk2tf(const Zpk &f);
// pairing: "nearest", "keep_odd" or "minimal"; empty means scipy's default for `analog`.
Sos zpk2sos(const Zpk &f, const std::string &pairing = {}, bool analog = false);

// Front end shared by the design functions. btype and ftype accept scipy's aliases
// ("low", "lp", "bandpass", "bs", "butterworth", "ellip", "bessel_mag", ...).
FilterDesign iirfilter(int N, const std::vector<double> &Wn, std::optional<double> rp,
                       std::optional<double> rs, const std::string &btype = "band",
                       bool analog = false, const std::string &ftype = "butter",
                       const std::string &output = "ba", std::optional<double> fs = {});

FilterDesign butter(int N, const std::vector<double> &Wn, const std::string &btype = "low",
                    bool analog = false, const std::string &output = "ba",
                    std::optional<double> fs = {});
FilterDesign cheby1(int N, double rp, const std::vector<double> &Wn,
                    const std::string &btype = "low", bool analog = false,
                    const std::string &output = "ba", std::optional<double> fs = {});
FilterDesign cheby2(int N, double rs, const std::vector<double> &Wn,
                    const std::string &btype = "low", bool analog = false,
                    const std::string &output = "ba", std::optional<double> fs = {});
FilterDesign ellip(int N, double rp, double rs, const std::vector<double> &Wn,
                   const std::string &btype = "low", bool analog = false,
                   const std::string &output = "ba", std::optional<double> fs = {});
FilterDesign bessel(int N, const std::vector<double> &Wn, const std::string &btype = "low",
                    bool analog = false, const std::string &output = "ba",
                    const std::string &norm = "phase", std::optional<double> fs = {});

} // namespace orvane::dsp
