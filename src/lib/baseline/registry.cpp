#include "lib/baseline/methods_p.h"
#include "lib/baseline/params_p.h"

#include <array>

namespace orvane::baseline {

namespace {

using namespace impl;

constexpr auto kMethods = std::to_array<MethodInfo>({
    {"polynomial", "poly", poly},
    {"polynomial", "modpoly", modpoly},
    {"polynomial", "imodpoly", imodpoly},
    {"polynomial", "penalized_poly", penalized_poly},
    {"polynomial", "loess", nullptr},
    {"polynomial", "quant_reg", quant_reg},
    {"polynomial", "goldindec", nullptr},
    {"whittaker", "asls", asls},
    {"whittaker", "iasls", iasls},
    {"whittaker", "airpls", airpls},
    {"whittaker", "arpls", arpls},
    {"whittaker", "drpls", drpls},
    {"whittaker", "iarpls", iarpls},
    {"whittaker", "aspls", aspls},
    {"whittaker", "psalsa", psalsa},
    {"whittaker", "derpsalsa", derpsalsa},
    {"morphological", "mpls", mpls},
    {"morphological", "mor", mor},
    {"morphological", "imor", imor},
    {"morphological", "mormol", mormol},
    {"morphological", "amormol", amormol},
    {"morphological", "rolling_ball", rolling_ball},
    {"morphological", "mwmv", mwmv},
    {"morphological", "tophat", tophat},
    {"morphological", "mpspline", nullptr},
    {"morphological", "jbcd", nullptr},
    {"spline", "mixture_model", nullptr},
    {"spline", "irsqr", nullptr},
    {"spline", "corner_cutting", nullptr},
    {"spline", "pspline_asls", nullptr},
    {"spline", "pspline_iasls", nullptr},
    {"spline", "pspline_airpls", nullptr},
    {"spline", "pspline_arpls", nullptr},
    {"spline", "pspline_drpls", nullptr},
    {"spline", "pspline_iarpls", nullptr},
    {"spline", "pspline_aspls", nullptr},
    {"spline", "pspline_psalsa", nullptr},
    {"spline", "pspline_derpsalsa", nullptr},
    {"smooth", "noise_median", noise_median},
    {"smooth", "snip", snip},
    {"smooth", "swima", nullptr},
    {"smooth", "ipsa", nullptr},
    {"smooth", "ria", nullptr},
    {"classification", "dietrich", nullptr},
    {"classification", "golotvin", nullptr},
    {"classification", "std_distribution", nullptr},
    {"classification", "fastchrom", nullptr},
    {"classification", "cwt_br", nullptr},
    {"classification", "fabc", nullptr},
    {"misc", "beads", nullptr},
});

} // namespace

std::span<const MethodInfo> methods()
{
    return kMethods;
}

const MethodInfo *findMethod(std::string_view name)
{
    for (const MethodInfo &m : kMethods)
        if (m.name == name)
            return &m;
    return nullptr;
}

Fit fit(std::string_view name, std::span<const double> y, std::span<const double> x,
        const ValueDict &kwargs)
{
    const MethodInfo *m = findMethod(name);
    if (!m)
        throw Error("unknown baseline method '" + std::string(name) + "'");
    if (!m->fn)
        throw Error(std::string(name) + " is not available yet");
    return m->fn(y, x, kwargs);
}

} // namespace orvane::baseline
