#pragma once

#include "lib/fit/model.h"

#include <string>

namespace orvane::fit {

// A model typed as a formula in `x` (lmfit's ExpressionModel). The formula is read by the
// closed array evaluator (numexpr's operators and functions, and the constants pi, e, inf and
// nan); every other name it reads becomes a parameter, in order of first appearance, with no
// start value. Throws std::invalid_argument for a syntax error, a formula without `x`, a
// function the evaluator lacks, or a function name used as a value.
Model expressionModel(const std::string &formula, NanPolicy nanPolicy = NanPolicy::Raise);

} // namespace orvane::fit
