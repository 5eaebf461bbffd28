#pragma once

namespace orvane::fit::detail {

// MINPACK-2's dcstep: the safeguarded cubic or quadratic step of the line search, shared by
// the line searches of BFGS/CG and of L-BFGS-B.
void dcstep(double &stx, double &fx, double &dx, double &sty, double &fy, double &dy, double &stp,
            double fp, double dp, bool &brackt, double stpmin, double stpmax);

} // namespace orvane::fit::detail
