/*
 * Forwards each denoise call unchanged to the function of the same name in the enclosing orvane
 * namespace, so both names give the same result.
 */
#include "denoise.h"

#include "utils/orvbase/orvdata.h"

namespace orvane::preprocessing {

std::vector<double> wavelet_denoising(std::span<const double> data, const ValueDict &parm)
{
    // The orvane:: qualifier selects the outer function and not this wrapper.
    return orvane::wavelet_denoising(data, parm);
}

std::vector<double> savgol_filter(std::span<const double> data, const ValueDict &parm)
{
    return orvane::savgol_filter(data, parm);
}

std::vector<double> lowess(std::span<const double> data, std::span<const double> time,
                           const ValueDict &parm)
{
    return orvane::lowess(data, time, parm);
}

std::vector<double> medfilt(std::span<const double> data, const ValueDict &parm)
{
    return orvane::medfilt(data, parm);
}

} // namespace orvane::preprocessing
