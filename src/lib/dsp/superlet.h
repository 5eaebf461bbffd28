#pragma once

// The adaptive superlet transform (Moca et al., Nat. Commun. 12, 337, 2021): at each
// frequency a set of Morlet wavelets of c1, 2 c1, ..., o c1 cycles (multiplicative orders),
// combined by the geometric mean of their response magnitudes. With `adaptive` the order
// grows linearly over the frequencies from orderMin to orderMax; without it every frequency
// has orderMax.
//
// Definition, so that other implementations can be held to it: a wavelet of c cycles at f Hz
// has the time spread sigma = c / (5 f) and the frequency response 2 exp(-2 pi^2 sigma^2
// (nu - f)^2) over the signed bin frequencies nu of an N-point DFT of the signal (zero-padded
// to N = ds * M, M the smallest 2^a 3^b 5^c with ds * M >= n + 2 ceil(5 sigma_max fs)); its
// response is the inverse DFT of the product. A unit sinusoid at f thus answers about 1.
// The map holds the geometric mean at the samples 0, ds, 2 ds, ... below n.

#include <cstddef>
#include <span>
#include <vector>

namespace orvane::dsp {

struct SuperletOptions {
    double fs = 1.0;                 // sampling rate, Hz
    std::vector<double> frequencies; // ascending, each in (0, fs / 2]
    int orderMin = 1;
    int orderMax = 30;
    double c1 = 5.0; // cycles of the first wavelet of each set
    bool adaptive = true;
    size_t ds = 1; // one column every ds samples
};

struct SuperletMap {
    size_t rows = 0;            // frequencies, the lowest first
    size_t cols = 0;            // ceil(n / ds) times
    std::vector<double> values; // row-major
    std::vector<int> orders;    // the order used at each frequency
};

// The superlet order at each of `count` frequencies: orderMin + floor((orderMax - orderMin)
// k / (count - 1)) when adaptive, else orderMax.
std::vector<int> superletOrders(size_t count, int orderMin, int orderMax, bool adaptive);

// Throws std::invalid_argument naming the option for an empty signal, a sampling rate, c1 or
// ds of 0 or less, orders below 1 or orderMin > orderMax, and a frequency outside (0, fs/2]
// or out of order. Runs in parallel over the frequencies; only the signal's spectrum and one
// M-point buffer per thread are held.
SuperletMap superlet(std::span<const double> x, const SuperletOptions &options);

} // namespace orvane::dsp
