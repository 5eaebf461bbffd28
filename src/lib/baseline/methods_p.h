#pragma once

#include "lib/baseline/baseline.h"

// The methods each family's source defines; registry.cpp lists them in the dialog's order.
namespace orvane::baseline::impl {

#define ORVANE_BASELINE_METHOD(name)                                                               \
    Fit name(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs);

ORVANE_BASELINE_METHOD(poly)
ORVANE_BASELINE_METHOD(modpoly)
ORVANE_BASELINE_METHOD(imodpoly)
ORVANE_BASELINE_METHOD(penalized_poly)
ORVANE_BASELINE_METHOD(quant_reg)
ORVANE_BASELINE_METHOD(asls)
ORVANE_BASELINE_METHOD(iasls)
ORVANE_BASELINE_METHOD(airpls)
ORVANE_BASELINE_METHOD(arpls)
ORVANE_BASELINE_METHOD(drpls)
ORVANE_BASELINE_METHOD(iarpls)
ORVANE_BASELINE_METHOD(aspls)
ORVANE_BASELINE_METHOD(psalsa)
ORVANE_BASELINE_METHOD(derpsalsa)
ORVANE_BASELINE_METHOD(mor)
ORVANE_BASELINE_METHOD(imor)
ORVANE_BASELINE_METHOD(tophat)
ORVANE_BASELINE_METHOD(rolling_ball)
ORVANE_BASELINE_METHOD(mwmv)
ORVANE_BASELINE_METHOD(mpls)
ORVANE_BASELINE_METHOD(mormol)
ORVANE_BASELINE_METHOD(amormol)
ORVANE_BASELINE_METHOD(mpspline)
ORVANE_BASELINE_METHOD(noise_median)
ORVANE_BASELINE_METHOD(snip)
ORVANE_BASELINE_METHOD(pspline_asls)
ORVANE_BASELINE_METHOD(pspline_airpls)
ORVANE_BASELINE_METHOD(pspline_arpls)
ORVANE_BASELINE_METHOD(pspline_iarpls)
ORVANE_BASELINE_METHOD(pspline_psalsa)
ORVANE_BASELINE_METHOD(pspline_derpsalsa)
ORVANE_BASELINE_METHOD(pspline_iasls)
ORVANE_BASELINE_METHOD(irsqr)
ORVANE_BASELINE_METHOD(pspline_drpls)
ORVANE_BASELINE_METHOD(pspline_aspls)
ORVANE_BASELINE_METHOD(beads)
ORVANE_BASELINE_METHOD(loess)
ORVANE_BASELINE_METHOD(goldindec)
ORVANE_BASELINE_METHOD(corner_cutting)
ORVANE_BASELINE_METHOD(std_distribution)
ORVANE_BASELINE_METHOD(golotvin)
ORVANE_BASELINE_METHOD(dietrich)
ORVANE_BASELINE_METHOD(fabc)
ORVANE_BASELINE_METHOD(jbcd)
ORVANE_BASELINE_METHOD(fastchrom)
ORVANE_BASELINE_METHOD(cwt_br)
ORVANE_BASELINE_METHOD(mixture_model)
ORVANE_BASELINE_METHOD(swima)
ORVANE_BASELINE_METHOD(ipsa)
ORVANE_BASELINE_METHOD(ria)

#undef ORVANE_BASELINE_METHOD

} // namespace orvane::baseline::impl
