#pragma once

#include "lib/fit/neldermead.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace orvane::fit {

// The random stream of the seeded methods: 64-bit Mersenne twister, doubles from its top 53
// bits, so a seed gives the same run on every platform.
class Random {
public:
    explicit Random(uint64_t seed);
    double uniform(); // [0, 1)
    double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    size_t below(size_t n); // [0, n)
    double normal();        // standard normal (Marsaglia's polar method)

private:
    uint64_t m_state[312];
    size_t m_index = 312;
    uint64_t next();
    bool m_hasSpare = false;
    double m_spare = 0;
};

// A local minimiser from a start point: polishes a global method's best point.
using LocalSolver = std::function<ScalarResult(const ScalarFunction &f, std::vector<double> x0)>;

// Options of scipy's differential_evolution as lmfit passes them.
struct DeOptions {
    int maxiter = 1000;
    int popsize = 15;
    double tol = 0.01;
    double atol = 0;
    double mutationLo = 0.5, mutationHi = 1.0; // dithered per generation
    double recombination = 0.7;
    uint64_t seed = 0;
};

// scipy's differential evolution, strategy "best1bin": Latin-hypercube start of
// popsize * n members, immediate updating, convergence when the energies' spread falls below
// atol + tol * |mean|, then `polish` (if given) from the best member, kept when it is better
// and inside the bounds.
ScalarResult differentialEvolution(const ScalarFunction &f,
                                   const std::vector<std::pair<double, double>> &bounds,
                                   const DeOptions &options, const LocalSolver &polish);

// Options of scipy's basinhopping as lmfit passes them.
struct BasinHoppingOptions {
    int niter = 100;
    double T = 1.0;
    double stepsize = 0.5;
    int interval = 50; // steps between step-size adjustments
    double targetAcceptRate = 0.5;
    double stepwiseFactor = 0.9;
    uint64_t seed = 0;
};

// scipy's basin hopping: a local minimisation from x0, then niter random displacements of up
// to +-stepsize in every coordinate, each followed by a local minimisation and accepted by the
// Metropolis test at temperature T; the step size adapts every `interval` steps towards the
// target acceptance rate. Stops early once niter + 2 steps in a row found no new lowest
// minimum. The lowest minimum is returned; success is that of its local minimisation.
ScalarResult basinHopping(const ScalarFunction &f, std::vector<double> x0,
                          const BasinHoppingOptions &options, const LocalSolver &local);

// Options of scipy's dual_annealing as lmfit passes them.
struct DualAnnealingOptions {
    int maxiter = 1000;
    double initialTemp = 5230.0;
    double restartTempRatio = 2e-5;
    double visit = 2.62;
    double accept = -5.0;
    long long maxfun = 10000000;
    uint64_t seed = 0;
};

// scipy's dual annealing within finite bounds: generalized simulated annealing (the Tsallis
// visiting distribution, wrapped into the box, and the generalized Metropolis acceptance) with
// a temperature that restarts when it falls below initialTemp * restartTempRatio, and a local
// search from the best point whenever it improved. `local` must keep within the bounds
// (outside points are discarded, as scipy does).
ScalarResult dualAnnealing(const ScalarFunction &f,
                           const std::vector<std::pair<double, double>> &bounds,
                           const DualAnnealingOptions &options, const LocalSolver &local);

// The log-probability of a point for the sampler; -inf outside the support.
using LogProbability = std::function<double(std::span<const double> x)>;

struct EnsembleOptions {
    int nwalkers = 100;
    int steps = 1000;
    double a = 2.0; // stretch scale
    uint64_t seed = 0;
};

// The affine-invariant ensemble sampler with the stretch move (Goodman and Weare), updating
// two randomly split halves of the ensemble in turn, each walker moved along the line to a
// random walker of the other half. Returns the chain, steps x nwalkers x n row-major, and
// each walker's acceptance fraction.
struct EnsembleChain {
    std::vector<double> chain;
    std::vector<double> logProb; // steps x nwalkers
    std::vector<double> acceptance;
};
EnsembleChain sampleEnsemble(const LogProbability &lnprob,
                             const std::vector<std::vector<double>> &start,
                             const EnsembleOptions &options, Random &rng);

// Options of lmfit's AMPGO with its defaults.
struct AmpgoOptions {
    int totaliter = 20;
    int maxiter = 5; // tunnelling phases per global iteration
    double glbtol = 1e-5;
    double eps1 = 0.02;
    double eps2 = 0.1;
    size_t tabulistsize = 5;
    bool farthest = true; // tabu strategy "farthest", else "oldest"
    double maxfunevals = std::numeric_limits<double>::infinity();
    uint64_t seed = 0;
};

// Adaptive memory programming for global optimisation (Lasdon et al.) as lmfit's _ampgo runs
// it: local minimisations alternating with tunnelling phases, each minimising
// (f - aspiration)^2 over the product of distances to a tabu list of earlier minima, from a
// random point near the last one. `local` minimises a function from a start point. The
// message is lmfit's reason for stopping.
ScalarResult ampgo(const ScalarFunction &f, std::vector<double> x0, const AmpgoOptions &options,
                   const LocalSolver &local);

} // namespace orvane::fit
