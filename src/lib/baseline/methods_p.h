#pragma once

#include "lib/baseline/baseline.h"

// The methods each family's source defines; registry.cpp lists them in the dialog's order.
namespace orvane::baseline::impl {

#define ORVANE_BASELINE_METHOD(name)                                                               \
    Fit name(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs);

#undef ORVANE_BASELINE_METHOD

} // namespace orvane::baseline::impl
