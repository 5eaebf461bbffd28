#pragma once

// Window functions with scipy.signal.windows' names, aliases, parameters, defaults and error
// texts. sym = true gives the symmetric window (filter design), false the periodic one
// (spectral analysis: one sample longer, last sample dropped). M <= 1 gives ones(M).
// Errors are std::invalid_argument carrying scipy's message.

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orvane::dsp {

// One parameter after a window's name, as in scipy's tuple form: a number, None (the centre
// of ("exponential", None, 3.0)), or a sequence (the coefficients of "general_cosine").
using WindowArg = std::variant<std::monostate, double, std::vector<double>>;

// A window as scipy's spectral functions accept one: a name ("hann"), a name with parameters
// (("kaiser", 8.0)), a bare number (a Kaiser beta, also given as text such as "8.0"), or
// explicit samples.
struct Window {
    enum class Kind { Name, Tuple, Beta, Samples };

    Window(const char *name) : kind(Kind::Name), name(name) {}
    Window(std::string name) : kind(Kind::Name), name(std::move(name)) {}
    Window(std::string name, std::vector<WindowArg> args)
        : kind(Kind::Tuple), name(std::move(name)), args(std::move(args))
    {
    }
    static Window kaiserBeta(double beta);
    static Window fromSamples(std::vector<double> samples);

    Kind kind;
    std::string name;
    std::vector<WindowArg> args;
    double beta = 0.0;
    std::vector<double> samples;
};

// scipy.signal.get_window: fftbins = true gives the periodic window. Explicit samples are
// refused, as scipy refuses an array.
std::vector<double> get_window(const Window &window, long Nx, bool fftbins = true);

// The public names of scipy.signal.windows in its order (what window lists offer; it holds
// "get_window" and no "hanning", exactly as the module does).
const std::vector<std::string> &windowModuleNames();

std::vector<double> boxcar(long M, bool sym = true);
std::vector<double> triang(long M, bool sym = true);
std::vector<double> parzen(long M, bool sym = true);
std::vector<double> bohman(long M, bool sym = true);
std::vector<double> blackman(long M, bool sym = true);
std::vector<double> nuttall(long M, bool sym = true);
std::vector<double> blackmanharris(long M, bool sym = true);
std::vector<double> flattop(long M, bool sym = true);
std::vector<double> bartlett(long M, bool sym = true);
std::vector<double> barthann(long M, bool sym = true);
std::vector<double> hamming(long M, bool sym = true);
std::vector<double> hann(long M, bool sym = true);
std::vector<double> cosine(long M, bool sym = true);
std::vector<double> lanczos(long M, bool sym = true);
std::vector<double> general_cosine(long M, const std::vector<double> &a, bool sym = true);
std::vector<double> general_hamming(long M, double alpha, bool sym = true);
std::vector<double> kaiser(long M, double beta, bool sym = true);
// Only symmetric, even M.
std::vector<double> kaiser_bessel_derived(long M, double beta, bool sym = true);
std::vector<double> gaussian(long M, double std, bool sym = true);
std::vector<double> general_gaussian(long M, double p, double sig, bool sym = true);
// scipy warns below 45 dB attenuation; that warning is not raised here.
std::vector<double> chebwin(long M, double at, bool sym = true);
// center must stay unset for a symmetric window.
std::vector<double> exponential(long M, std::optional<double> center = {}, double tau = 1.0,
                                bool sym = true);
std::vector<double> tukey(long M, double alpha = 0.5, bool sym = true);
std::vector<double> taylor(long M, long nbar = 4, double sll = 30.0, bool norm = true,
                           bool sym = true);
// The first Slepian sequence with scipy's "approximate" normalisation (Kmax = None).
std::vector<double> dpss(long M, double NW, bool sym = true);

} // namespace orvane::dsp
