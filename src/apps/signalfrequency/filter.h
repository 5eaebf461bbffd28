#pragma once

#include "lib/dsp/filterdesign.h"
#include "lib/value/value.h"
#include "utils/orvbase/samplearray.h"

#include <QLoggingCategory>

#include <functional>
#include <span>
#include <string>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcSignalFilter)

namespace orvane {

// Zero-phase IIR filtering of a channel's samples, as the filter dialog sets it up.
//
// Keys of the filter dictionary:
//   "filtertype": "butter", "cheby1", "cheby2", "ellip" or "bessel" (scipy's names)
//   "btype":      "lowpass", "highpass", "bandpass" or "bandstop"
//   "low", "high": cut-off frequencies in Hz; low- and high-pass read "low" and "high"
//                  respectively, band filters both (low < high)
//   "order":      filter order, a whole number >= 1
//   "padmethod":  edge extension of the forward-backward pass: "odd", "even", "constant"
//                 or "none"
//   optional "rp" (pass-band ripple, dB, default 1) and "rs" (stop-band attenuation, dB,
//   default 40) for the Chebyshev and elliptic types.
// The range flag "index" is carried in the dictionary and not read here.
//
// The filter runs as second-order sections, so high orders and low cut-offs stay stable.
// Bad parameters are refused by the constructor with std::invalid_argument naming the key.
class OrvFilter {
public:
    OrvFilter(const SampleArray &data, const ValueDict &parm, double fs);

    // The filtered samples, as many as given.
    std::vector<double> run() const;
    // The same samples written into `out` (one per sample given); `finished(first)` hears
    // during the backward pass that out[first..] are final (see dsp::sosfiltfiltBlocks).
    // With `ready`, someone else converts the samples into `out` ahead of the forward pass:
    // out[first, first + count) hold them once ready(first, count) returns.
    void run(std::span<double> out, const std::function<void(size_t first)> &finished,
             const std::function<void(size_t first, size_t count)> &ready = {}) const;
    // The same samples, bit for bit, as a chunked float64 array: both passes go chunk by
    // chunk and their results spill to `spillDir` (the temporary folder when empty or when
    // it cannot take them; memory when neither can), so no array of the range's length is
    // made.
    SampleArray runChunked(const std::string &spillDir = {}) const;

private:
    dsp::FilterDesign design() const;

    SampleArray m_data;
    std::string m_filtertype;
    std::string m_btype;
    std::string m_padmethod;
    std::vector<double> m_wn; // cut-offs as fractions of the Nyquist frequency
    int m_order = 0;
    double m_rp = 1;
    double m_rs = 40;
};

} // namespace orvane
