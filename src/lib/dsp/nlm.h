#pragma once

// Non-local means denoising of one trace: every clip of samples is replaced by an average of
// the clips of its block, weighted by how alike they look.

#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace orvane::dsp {

// The option names of the recording core's denoiser. The four the denoise dialog sets have no
// default (NaN / 0 until set) and are refused until given.
struct NlmOptions {
    double block_size_sec = std::numeric_limits<double>::quiet_NaN(); // search region
    long clip_size = 0;                                               // clip length, samples
    // Share of the clip variance, in percent (0, 100], that the principal components used for
    // comparing clips must explain.
    double whitening_pctvar = std::numeric_limits<double>::quiet_NaN();
    // Floor of a clip's total weight; a clip with fewer look-alikes keeps more of itself.
    double denom_threshold = std::numeric_limits<double>::quiet_NaN();
    std::optional<double> sigma;   // noise level; empty is "auto" (robust estimate)
    double sigma_scale_factor = 1; // filtering strength h = sigma * this
    bool whitening = true;         // "auto": compare clips on their principal components
};

// Denoised samples, as many as given. The trace is cut into blocks of
// round(block_size_sec * fs) samples (a tail shorter than a clip joins the block before it);
// clips of clip_size samples start every clip_size / 2 samples and at the block's end. A
// clip's estimate is sum_j w_j c_j + max(0, T - S) c_i over max(S, T), with
// w_j = exp(-|f_i - f_j|^2 / (2 m h^2)) over the m kept components f, S = sum_j w_j and T the
// denom_threshold; the estimates are overlapped with triangular windows. Runs on every core;
// the result does not depend on how many. Cost grows with the square of the clips per block.
// Throws std::invalid_argument for an empty or non-finite trace, a bad fs or a bad option.
std::vector<double> nlm_denoise(std::span<const double> data, double fs, const NlmOptions &options);

} // namespace orvane::dsp
