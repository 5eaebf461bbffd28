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
    {"polynomial", "loess", loess},
    {"polynomial", "quant_reg", quant_reg},
    {"polynomial", "goldindec", goldindec},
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
    {"morphological", "mpspline", mpspline},
    {"morphological", "jbcd", jbcd},
    {"spline", "mixture_model", mixture_model},
    {"spline", "irsqr", irsqr},
    {"spline", "corner_cutting", corner_cutting},
    {"spline", "pspline_asls", pspline_asls},
    {"spline", "pspline_iasls", pspline_iasls},
    {"spline", "pspline_airpls", pspline_airpls},
    {"spline", "pspline_arpls", pspline_arpls},
    {"spline", "pspline_drpls", pspline_drpls},
    {"spline", "pspline_iarpls", pspline_iarpls},
    {"spline", "pspline_aspls", pspline_aspls},
    {"spline", "pspline_psalsa", pspline_psalsa},
    {"spline", "pspline_derpsalsa", pspline_derpsalsa},
    {"smooth", "noise_median", noise_median},
    {"smooth", "snip", snip},
    {"smooth", "swima", swima},
    {"smooth", "ipsa", ipsa},
    {"smooth", "ria", ria},
    {"classification", "dietrich", dietrich},
    {"classification", "golotvin", golotvin},
    {"classification", "std_distribution", std_distribution},
    {"classification", "fastchrom", fastchrom},
    {"classification", "cwt_br", cwt_br},
    {"classification", "fabc", fabc},
    {"misc", "beads", beads},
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
    return m->fn(y, x, kwargs);
}

} // namespace orvane::baseline
