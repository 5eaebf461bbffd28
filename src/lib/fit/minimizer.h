#pragma once

#include "lib/fit/leastsq.h"
#include "lib/fit/neldermead.h"
#include "lib/fit/parameters.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvane::fit {

// What happens to non-finite residuals: lmfit's nan_policy. Raise stops the fit with an error;
// Propagate hands them to the solver unchanged; Omit drops them (Model::fit drops NaN data
// points before fitting). Under Omit the number of finite residuals at the starting point is
// the number of data; a later evaluation with another count stops the fit with scipy's
// "The array returned by a function changed size between calls".
enum class NanPolicy { Raise, Propagate, Omit };

// Residuals of `params` (all of them, constraints already evaluated) written into `out`.
using Objective = std::function<void(const Parameters &params, std::span<double> out)>;

// The sum of the squares of the residuals an Objective writes, with their bits (numpy's
// pairwise order), and whether every residual is finite.
struct SumOfSquares {
    double sum = 0;
    bool finite = true;
};
using SumObjective = std::function<SumOfSquares(const Parameters &params)>;

// Options of one fit. Fields a method does not use are ignored by it.
struct FitOptions {
    std::optional<int> maxNfev; // unset: 2000 * (nvarys + 1)
    // leastsq, with lmfit's (and scipy's) defaults
    double ftol = 1.49012e-08;
    double xtol = 1.49012e-08;
    double gtol = 0.0;
    std::optional<double> epsfcn;
    double factor = 100.0;
    std::vector<double> diag;
    // Nelder-Mead, with scipy's defaults
    double xatol = 1e-4;
    double fatol = 1e-4;
    bool adaptive = false;
    // brute: grid points per parameter
    int ns = 20;
    // the seeded methods (differential_evolution); lmfit draws a fresh seed when none is given,
    // we start from 0 so that a fit repeats
    uint64_t seed = 0;
    // emcee
    int steps = 1000;
    int nwalkers = 100;
    int burn = 0;
    int thin = 1;
    // Asked after every evaluation of the objective with the count so far (on the fitting
    // thread); false stops the fit, which then throws FitCancelled. Unset: never asked.
    std::function<bool(int nfev)> keepGoing;
};

// A fit stopped because FitOptions::keepGoing said so.
class FitCancelled : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The outcome of a fit, as lmfit's MinimizerResult.
struct MinimizerResult {
    std::string method;
    Parameters params; // best values, stdErr and correl filled when errorbars
    std::vector<std::string> varNames;
    std::vector<double> initVals;
    int nfev = 0;
    int nvarys = 0;
    int ndata = 0;
    int nfree = 0;
    double chisqr = 0;
    double redchi = 0;
    double aic = 0;
    double bic = 0;
    std::vector<double> residual;
    std::vector<double> covar; // nvarys x nvarys row-major, external parameters; empty if none
    bool success = false;
    bool errorbars = false;
    bool aborted = false;
    int ier = 0;              // MINPACK info, -1 when the evaluation limit aborted the fit
    std::string message;      // lmfit's message
    std::string lmdifMessage; // scipy's message
};

// The method lmfit's Minimizer.minimize runs for `method`: "leastsq", "least_squares",
// "brute", "basinhopping", "ampgo", "emcee", "shgo", "dual_annealing" or one of scipy's
// scalar minimisers by its scipy name ("Nelder-Mead", "L-BFGS-B", ...). Empty when lmfit
// knows no method by that name.
std::string resolveMethod(const std::string &method);

// lmfit's method names, in the order its documentation lists them.
const std::vector<std::string> &methodNames();

// Fits parameters by a named method. Each fit works on its own copy of the parameters, so one
// Minimizer may run fits from several threads only if the objective is thread-safe.
class Minimizer {
public:
    // `ndata` is the number of residuals the objective writes.
    Minimizer(Objective objective, Parameters params, int ndata,
              NanPolicy nanPolicy = NanPolicy::Raise, bool scaleCovar = true);

    // Method names as lmfit accepts them (case-insensitive, with its prefixes such as
    // "leasts" or "nelder"). Throws std::invalid_argument for a name lmfit does not know (where
    // lmfit falls back to Nelder-Mead unasked). The methods
    // that need a Jacobian lmfit does not hand them (Newton-CG, dogleg, trust-ncg, trust-exact,
    // trust-krylov) throw scipy's refusal, as lmfit does.
    MinimizerResult minimize(const std::string &method = "leastsq",
                             const FitOptions &options = {}) const;
    // Levenberg-Marquardt as lmfit runs scipy's leastsq: bounded parameters through their
    // internal variables, at most maxNfev evaluations (then aborted, ier -1, last values kept),
    // covariance scaled by the reduced chi-square unless scaleCovar is off. Throws
    // std::runtime_error with lmfit's message for a non-finite residual under Raise, and
    // std::invalid_argument when nothing varies or there are fewer residuals than variables.
    MinimizerResult leastsq(const FitOptions &options = {}) const;

    // scipy's Nelder-Mead on the sum of squared residuals, over the internal variables of
    // bounded parameters, as lmfit runs it. Passing maxNfev aborts the fit (success false,
    // lmfit's message, values of the last evaluation). No error bars (lmfit needs numdifftools
    // for them).
    MinimizerResult nelder(const FitOptions &options = {}) const;
    // scipy's BFGS with its forward-difference gradient, likewise.
    MinimizerResult bfgs(const FitOptions &options = {}) const;
    // scipy's conjugate gradients (CG), likewise.
    MinimizerResult cg(const FitOptions &options = {}) const;
    // scipy's L-BFGS-B (10 corrections, factr 1e7, pgtol 1e-5, its forward-difference
    // gradient), likewise: lmfit hands it no bounds, so it runs unconstrained over the internal
    // variables; scipy's message ("CONVERGENCE: REL_REDUCTION_OF_F_<=_FACTR*EPSMCH", ...).
    MinimizerResult lbfgsb(const FitOptions &options = {}) const;
    // scipy's Powell (no bounds handed to it: bounded parameters move through their internal
    // variables), likewise.
    MinimizerResult powell(const FitOptions &options = {}) const;
    // scipy's truncated Newton (TNC) with its defaults and forward-difference gradient, as
    // lmfit runs it: no bounds handed to it (bounded parameters move through their internal
    // variables), at most 2 * maxNfev gradient evaluations of its own within lmfit's limit.
    MinimizerResult tnc(const FitOptions &options = {}) const;
    // scipy's trust-constr, likewise: lmfit hands it no bounds, so scipy runs its trust-region
    // SQP with nothing to satisfy (BFGS Hessian, 2-point gradient: n + 1 evaluations at each
    // trial point), stopping on gtol or xtol 1e-8.
    MinimizerResult trustConstr(const FitOptions &options = {}) const;
    // scipy's COBYLA (rhobeg 1, tol 1e-4) with no constraints: bounded parameters move through
    // their internal variables, as lmfit runs it; likewise. It ends at the last point it
    // evaluated, which may be a little off its best one.
    MinimizerResult cobyla(const FitOptions &options = {}) const;
    // scipy's SLSQP (ftol 1e-6, forward-difference gradient), likewise: lmfit hands it no
    // bounds, so bounded parameters move through their internal variables.
    MinimizerResult slsqp(const FitOptions &options = {}) const;
    // scipy's differential evolution ("best1bin", Latin-hypercube start, 15 members per
    // variable, tol 0.01) as lmfit runs it: over the internal variables of the parameters, all
    // of which need finite bounds, each in [-pi/2, pi/2]; up to maxNfev generations within
    // lmfit's evaluation limit; polished, as scipy polishes, by L-BFGS-B inside the same box.
    // Seeded by `seed`. No error bars.
    MinimizerResult differentialEvolution(const FitOptions &options = {}) const;
    // scipy's basin hopping (100 hops, T 1, step 0.5, BFGS as the local minimiser) over the
    // internal variables, as lmfit runs it; seeded by `seed`. At most maxNfev evaluations in
    // all (unset: 200000 * (nvarys + 1)). No error bars.
    MinimizerResult basinhopping(const FitOptions &options = {}) const;
    // scipy's dual annealing within the parameters' own bounds (all finite), as lmfit runs it:
    // 1000 iterations, local searches by scipy's L-BFGS-B within the bounds (at most
    // max(6 * nvarys, 100) iterations each); seeded by `seed`. At most maxNfev evaluations
    // (unset: 200000 * (nvarys + 1)). No error bars.
    MinimizerResult dualAnnealing(const FitOptions &options = {}) const;
    // scipy's shgo as lmfit runs it: simplicial sampling of the box spanned by the parameters'
    // own bounds (one iteration: its corners and centre), SLSQP from each sampled minimiser
    // within its neighbours' box, the lowest minimum kept. Every varied parameter needs finite
    // bounds (lmfit hands the infinite ones on, which scipy turns into +-1e50). At most maxNfev
    // evaluations (unset: 200000 * (nvarys + 1)). No error bars.
    MinimizerResult shgo(const FitOptions &options = {}) const;
    // lmfit's emcee with its defaults (is_weighted: the log-probability is -chi-square / 2
    // inside the bounds, -inf outside): the ensemble starts at the values scattered by 1e-4
    // relative, runs `steps` steps of `nwalkers` walkers, and after `burn` steps taken every
    // `thin`-th gives each varied parameter its median as value, half the 15.87 to 84.13
    // percentile range as standard error, and the chain's correlations. Seeded by `seed`.
    // nfev is nwalkers * steps; maxNfev does not apply (nor does it in lmfit).
    MinimizerResult emcee(const FitOptions &options = {}) const;
    // lmfit's AMPGO over the internal variables (20 global iterations, 5 tunnelling phases
    // each, tabu list of 5, "farthest"), with lmfit's default local solver, L-BFGS-B without
    // bounds at ftol = gtol = 1e-8, seeded by `seed`. At most maxNfev evaluations (unset:
    // 200000 * (nvarys + 1)). No error bars.
    MinimizerResult ampgo(const FitOptions &options = {}) const;
    // scipy's least_squares (trust-region reflective, bounds handled by the solver, forward-
    // difference Jacobian) as lmfit runs it: error bars from the inverse of J^T J at the end,
    // scaled by the reduced chi-square unless scaleCovar is off. Every evaluation, the
    // Jacobian's too, counts against maxNfev.
    MinimizerResult leastSquares(const FitOptions &options = {}) const;
    // lmfit's brute: the penalty at every point of a grid of Ns points spanning each varied
    // parameter's bounds (both must be finite), the best point kept. At most maxNfev points
    // (unset: 200000 * (nvarys + 1)); more aborts the fit. No error bars.
    MinimizerResult brute(const FitOptions &options = {}) const;

    const Parameters &params() const { return m_params; }

    // What the scalar methods minimise, when the objective's caller can sum the squares in one
    // pass without the residual array (Model::fit does). It must give the sum of the squares
    // of what the objective writes, bit for bit. Not used under NanPolicy::Omit.
    void setSumOfSquares(SumObjective sum) { m_sum = std::move(sum); }
    // Where the objective records, at each call, whether every residual it wrote is finite
    // (it must outlive the fits): the check under NanPolicy::Raise then reads it instead of
    // passing over the residuals again.
    void setResidualsChecked(const bool *finite) { m_residualsChecked = finite; }

private:
    // A scalar method: minimises `f` from `x0` within lmfit's evaluation limit `maxNfev`.
    using ScalarSolver =
        std::function<ScalarResult(const ScalarFunction &f, std::vector<double> x0, int maxNfev)>;
    // `external`: the solver moves the parameters' own values (its bounds are theirs), not
    // their internal variables.
    MinimizerResult scalarMinimize(const std::string &method, const FitOptions &options,
                                   const ScalarSolver &solver, bool external = false) const;

    Objective m_objective;
    SumObjective m_sum;
    const bool *m_residualsChecked = nullptr;
    Parameters m_params;
    int m_ndata;
    NanPolicy m_nanPolicy;
    bool m_scaleCovar;
};

} // namespace orvane::fit
