/*
 * Searches for the global minimum of a scalar function by differential evolution, basin hopping,
 * dual annealing or tabu tunnelling, and samples a log probability with an ensemble of walkers.
 * The minimisers decide where to look next and remember the best point, while the caller's
 * LocalSolver does the descent into a basin. They seed their own Random from the options; the
 * sampler advances the generator its caller passes. Results repeat for a given seed only while the
 * order and number of draws stay the same, so adding, removing or moving a draw changes everything
 * after it.
 */
#include "lib/fit/globalopt.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>
#include <stdexcept>
#include <string>

namespace orvane::fit {

Random::Random(uint64_t seed)
{
    m_state[0] = seed;
    // Each word is derived from the one before it, so one 64-bit seed fills the whole state. The
    // multiplication wraps modulo 2^64 by design.
    for (size_t i = 1; i < 312; ++i)
        m_state[i] = 6364136223846793005ULL * (m_state[i - 1] ^ (m_state[i - 1] >> 62)) + i;
}

uint64_t Random::next()
{
    // MT19937-64 (Matsumoto and Nishimura)
    constexpr uint64_t upper = 0xFFFFFFFF80000000ULL, lower = 0x7FFFFFFFULL;
    // Outputs are served from a block of 312 words, and the block is rebuilt only once it is used
    // up.
    if (m_index >= 312) {
        for (size_t i = 0; i < 312; ++i) {
            const uint64_t x = (m_state[i] & upper) | (m_state[(i + 1) % 312] & lower);
            uint64_t xa = x >> 1;
            if (x & 1)
                xa ^= 0xB5026F5AA96619E9ULL;
            // The rebuild works in place, so from i = 156 on it reads words already renewed in
            // this same pass. The loop must therefore run upwards.
            m_state[i] = m_state[(i + 156) % 312] ^ xa;
        }
        m_index = 0;
    }
    uint64_t y = m_state[m_index++];
    // Tempering mixes the bits of the returned copy only; the stored word stays untouched because
    // the next rebuild needs it.
    y ^= (y >> 29) & 0x5555555555555555ULL;
    y ^= (y << 17) & 0x71D67FFFEDA60000ULL;
    y ^= (y << 37) & 0xFFF7EEE000000000ULL;
    y ^= y >> 43;
    return y;
}

double Random::uniform()
{
    // The top 53 bits fill a double's mantissa exactly, so the result lies in [0, 1) and never
    // reaches 1.
    return double(next() >> 11) * 0x1p-53;
}

// Polar method: a point drawn uniformly inside the unit circle yields two independent normal
// values. One is returned and the other kept, so every second call consumes no uniform draws.
double Random::normal()
{
    if (m_hasSpare) {
        m_hasSpare = false;
        return m_spare;
    }
    double u, v, s;
    // Points outside the circle are redrawn, and so is the centre, where log(0) / 0 would follow.
    // The number of uniforms used thus varies from call to call.
    do {
        u = 2.0 * uniform() - 1.0;
        v = 2.0 * uniform() - 1.0;
        s = u * u + v * v;
    } while (s >= 1.0 || s == 0.0);
    const double factor = std::sqrt(-2.0 * std::log(s) / s);
    m_spare = u * factor;
    m_hasSpare = true;
    return v * factor;
}

// Scales a uniform draw to an index from 0 to n - 1, for example 0.7 with n = 5 gives 3. The
// minimum holds the result inside the range whatever the rounding.
size_t Random::below(size_t n)
{
    return std::min(n - 1, size_t(uniform() * double(n)));
}

// Members live in the unit cube and are scaled to the bounds only for evaluation. Slot 0 of pop
// holds the best member, which the mutation step relies on. The search ends when the energies have
// drawn together or maxiter generations have passed, and the optional polish then starts from the
// best member.
ScalarResult differentialEvolution(const ScalarFunction &f,
                                   const std::vector<std::pair<double, double>> &bounds,
                                   const DeOptions &o, const LocalSolver &polish)
{
    const size_t n = bounds.size();
    // At least five members are kept, because a mutation needs two distinct partners besides the
    // member being replaced.
    const size_t np = std::max<size_t>(5, size_t(o.popsize) * n);
    Random rng(o.seed);
    int nfev = 0;
    const auto scaled = [&](const std::vector<double> &t) {
        std::vector<double> x(n);
        for (size_t j = 0; j < n; ++j) {
            const double lo = bounds[j].first, hi = bounds[j].second;
            // The absolute width makes reversed bounds work too. With bounds 2 and 6, t = 0.25
            // gives 4 - 0.25 * 4 = 3.
            x[j] = 0.5 * (lo + hi) + (t[j] - 0.5) * std::fabs(lo - hi);
        }
        return x;
    };
    const auto energy = [&](const std::vector<double> &t) {
        ++nfev;
        return f(scaled(t));
    };

    // Latin hypercube: one member in each of np strata of every parameter
    std::vector<std::vector<double>> pop(np, std::vector<double>(n));
    const double seg = 1.0 / double(np);
    std::vector<std::vector<double>> samples(np, std::vector<double>(n));
    // Row i falls in stratum i for every parameter: with np = 5, row 2 lies between 0.4 and 0.6.
    for (size_t i = 0; i < np; ++i)
        for (size_t j = 0; j < n; ++j)
            samples[i][j] = seg * rng.uniform() + double(i) / double(np);
    // Each column is shuffled separately, which breaks the diagonal pattern of the rows yet leaves
    // one member in every stratum.
    for (size_t j = 0; j < n; ++j) {
        std::vector<size_t> order(np);
        std::iota(order.begin(), order.end(), 0);
        for (size_t i = np - 1; i > 0; --i)
            std::swap(order[i], order[rng.below(i + 1)]);
        for (size_t i = 0; i < np; ++i)
            pop[i][j] = samples[order[i]][j];
    }
    std::vector<double> energies(np);
    for (size_t i = 0; i < np; ++i)
        energies[i] = energy(pop[i]);
    // Swaps the lowest energy into slot 0 together with its member. Comparisons with NaN are
    // false, so the second condition is needed to move off a NaN held as the lowest so far.
    const auto promoteLowest = [&] {
        size_t l = 0;
        for (size_t i = 1; i < np; ++i)
            if (energies[i] < energies[l] || (std::isnan(energies[l]) && !std::isnan(energies[i])))
                l = i;
        std::swap(energies[0], energies[l]);
        std::swap(pop[0], pop[l]);
    };
    promoteLowest();
    // Compares the standard deviation of the energies with a tolerance relative to their mean. One
    // NaN or infinite energy makes the deviation NaN, the test fails and the search goes on.
    const auto converged = [&] {
        double mean = 0;
        for (double e : energies)
            mean += e;
        mean /= double(np);
        double var = 0;
        for (double e : energies)
            var += (e - mean) * (e - mean);
        return std::sqrt(var / double(np)) <= o.atol + o.tol * std::fabs(mean);
    };

    ScalarResult r;
    r.message = "Optimization terminated successfully.";
    r.success = true;
    int nit = 0;
    bool done = false;
    std::vector<size_t> idxs;
    for (nit = 1; nit <= o.maxiter; ++nit) {
        // The mutation factor is drawn once a generation and shared by all its trials.
        const double scale = rng.uniform(o.mutationLo, o.mutationHi);
        for (size_t c = 0; c < np; ++c) {
            // best1bin: best + F (r0 - r1), crossed over binomially with one forced gene
            idxs.clear();
            for (size_t i = 0; i < np; ++i)
                if (i != c)
                    idxs.push_back(i);
            // This gene is always taken from the mutant, so a trial does not end up a plain copy
            // of its parent through crossover alone.
            const size_t fill = rng.below(n);
            // A shuffle cut short after two places: it picks two different members, neither of
            // them c, without rejecting draws.
            for (size_t k = 0; k < 2; ++k)
                std::swap(idxs[k], idxs[k + rng.below(idxs.size() - k)]);
            const size_t r0 = idxs[0], r1 = idxs[1];
            std::vector<double> trial = pop[c];
            for (size_t j = 0; j < n; ++j) {
                const bool cross = rng.uniform() < o.recombination || j == fill;
                if (cross)
                    trial[j] = pop[0][j] + scale * (pop[r0][j] - pop[r1][j]);
            }
            // A gene outside the unit interval is drawn afresh rather than clipped, so members do
            // not pile up on the bounds.
            for (double &t : trial)
                if (t > 1 || t < 0)
                    t = rng.uniform();
            const double e = energy(trial);
            // Ties are accepted, which lets the population drift across flat regions; a NaN trial
            // loses. The replacement takes effect at once, so later trials of the same generation
            // already use it.
            if (e <= energies[c]) {
                pop[c] = trial;
                energies[c] = e;
                if (e <= energies[0])
                    promoteLowest();
            }
        }
        if (converged()) {
            done = true;
            break;
        }
    }
    if (!done) {
        // A loop that runs out leaves nit at maxiter + 1.
        nit = o.maxiter;
        r.success = false;
        r.message = "Maximum number of iterations has been exceeded.";
    }
    r.x = scaled(pop[0]);
    r.fun = energies[0];
    r.nit = nit;
    if (polish) {
        const ScalarResult p = polish(f, r.x);
        // The polish gets no bounds, so its point counts only if it succeeded, lies within them
        // and is lower. Its evaluations are added below either way, since it calls f directly and
        // bypasses the counter in energy.
        bool inside = p.success;
        for (size_t j = 0; j < n && inside; ++j)
            inside = p.x[j] >= std::min(bounds[j].first, bounds[j].second) &&
                     p.x[j] <= std::max(bounds[j].first, bounds[j].second);
        if (p.fun < r.fun && inside) {
            r.fun = p.fun;
            r.x = p.x;
        }
        nfev += p.nfev;
    }
    r.nfev = nfev;
    r.status = r.success ? 0 : 2;
    return r;
}

// Alternates a random displacement with a local minimisation and accepts or rejects the resulting
// minimum. The walk may move uphill to leave a basin, so the lowest minimum is kept apart from the
// current one.
ScalarResult basinHopping(const ScalarFunction &f, std::vector<double> x0,
                          const BasinHoppingOptions &o, const LocalSolver &local)
{
    Random rng(o.seed);
    // At zero temperature beta is infinite: a lower minimum gets weight 1 and a higher one weight
    // 0. An equal one gives 0 * infinity, a NaN, which the weight below turns into acceptance.
    const double beta = o.T != 0 ? 1.0 / o.T : std::numeric_limits<double>::infinity();
    int nfev = 0;
    ScalarResult minres = local(f, std::move(x0));
    nfev += minres.nfev;
    std::vector<double> x = minres.x;
    double energy = minres.fun;
    ScalarResult lowest = minres;
    double stepsize = o.stepsize;
    int nstep = 0, naccept = 0;
    const int niterSuccess = o.niter + 2;
    std::string message = "requested number of basinhopping iterations completed successfully";
    int count = 0, i = 0;
    for (i = 0; i < o.niter; ++i) {
        // the adaptive displacement
        ++nstep;
        if (nstep % o.interval == 0) {
            // The rate covers the whole run so far, with the present step already counted in
            // nstep. Too many acceptances suggest the walk stays in one basin, so the step grows
            // when the factor is below 1: with 0.9, a step of 0.5 becomes about 0.556, or 0.45 in
            // the other case.
            const double rate = double(naccept) / double(nstep);
            if (rate > o.targetAcceptRate)
                stepsize /= o.stepwiseFactor;
            else
                stepsize *= o.stepwiseFactor;
        }
        std::vector<double> trial = x;
        for (double &v : trial)
            v += rng.uniform(-stepsize, stepsize);
        minres = local(f, std::move(trial));
        nfev += minres.nfev;
        // Metropolis
        const double prod = -(minres.fun - energy) * beta;
        const double w = std::exp(std::min(0.0, prod)); // NaN: accepted, as Python's min(0, nan)
        const bool accept = w >= rng.uniform();
        if (accept)
            ++naccept;
        bool newGlobalMin = false;
        if (accept) {
            energy = minres.fun;
            x = minres.x;
            if (minres.fun < lowest.fun) {
                lowest = minres;
                newGlobalMin = true;
            }
        }
        ++count;
        if (newGlobalMin) {
            count = 0;
        } else if (count > niterSuccess) {
            message = "success condition satisfied";
            break;
        }
    }
    ScalarResult r = lowest;
    r.message = message;
    // After a full loop i already equals niter, so i + 1 would count one too many.
    r.nit = std::min(i + 1, o.niter);
    r.nfev = nfev;
    return r;
}

namespace {

// The stop of an annealing run, with scipy's message.
struct AnnealStop {
    std::string message;
};

} // namespace

// Anneals with heavy-tailed random moves and refines promising points with the local solver. When
// the temperature has fallen far enough, it restarts from a random point while keeping the best
// one. The lambdas share the current point, the best point and the stagnation counters, so run
// must precede searchLocally in each iteration.
ScalarResult dualAnnealing(const ScalarFunction &func,
                           const std::vector<std::pair<double, double>> &bounds,
                           const DualAnnealingOptions &o, const LocalSolver &local)
{
    const size_t dim = bounds.size();
    std::vector<double> lower(dim), upper(dim), range(dim);
    for (size_t j = 0; j < dim; ++j) {
        lower[j] = bounds[j].first;
        upper[j] = bounds[j].second;
        if (!std::isfinite(lower[j]) || !std::isfinite(upper[j]))
            throw std::invalid_argument("Some bounds values are inf values or nan values");
        // Written as a negation, the test also refuses equal bounds, which would give a zero range
        // and a NaN in the wrapping.
        if (!(lower[j] < upper[j]))
            throw std::invalid_argument("Bounds are not consistent min < max");
        range[j] = upper[j] - lower[j];
    }
    Random rng(o.seed);
    long long nfev = 0;
    // Every evaluation goes through here, those of the local solver included, so the solver's own
    // nfev must not be added as well.
    const auto fun = [&](const std::vector<double> &x) {
        ++nfev;
        return func(x);
    };
    const double qv = o.visit;
    // These factors depend only on the visiting parameter, so they are computed once. The
    // logarithm of qv - 1 and the division by 3 - qv need qv strictly between 1 and 3.
    const double factor2 = std::exp((4.0 - qv) * std::log(qv - 1.0));
    const double factor3 = std::exp((2.0 - qv) * std::log(2.0) / (qv - 1.0));
    const double factor4p = std::sqrt(std::numbers::pi) * factor2 / (factor3 * (3.0 - qv));
    const double factor5 = 1.0 / (qv - 1.0) - 0.5;
    const double d1 = 2.0 - factor5;
    const double factor6 = std::numbers::pi * (1.0 - factor5) /
                           std::sin(std::numbers::pi * (1.0 - factor5)) / std::exp(std::lgamma(d1));
    constexpr double tailLimit = 1.e8, minVisitBound = 1.e-10;
    // Draws one step as a normal value divided by a power of another. A small divisor gives a very
    // long jump, and a higher temperature widens the steps.
    const auto visitFn = [&](double temperature) {
        const double x = rng.normal(), y = rng.normal();
        const double factor1 = std::exp(std::log(temperature) / (qv - 1.0));
        const double factor4 = factor4p * factor1;
        const double xs = x * std::exp(-(qv - 1.0) * std::log(factor6 / factor4) / (3.0 - qv));
        const double den = std::exp((qv - 1.0) * std::log(std::fabs(y)) / (3.0 - qv));
        return xs / den;
    };
    // Folds a coordinate back into its range as if the range were periodic. The second fmod deals
    // with negative remainders: with lower 2 and range 4, v = 1 gives -1, then 3, then 5. A result
    // on the lower bound is nudged just off it.
    const auto wrap = [&](double v, size_t j) {
        const double a = v - lower[j];
        const double b = std::fmod(a, range[j]) + range[j];
        double w = std::fmod(b, range[j]) + lower[j];
        if (std::fabs(w - lower[j]) < minVisitBound)
            w += minVisitBound;
        return w;
    };
    // a move of every coordinate in the first dim steps of a chain, of one after that
    const auto visiting = [&](const std::vector<double> &x, size_t step, double temperature) {
        std::vector<double> xv = x;
        if (step < dim) {
            std::vector<double> visits(dim);
            for (double &v : visits)
                v = visitFn(temperature);
            // One pair of fractions serves all coordinates of this move. Scaling the clipped tail
            // by a random fraction keeps extreme jumps from landing on the same wrapped spot.
            const double up = rng.uniform(), low = rng.uniform();
            for (size_t j = 0; j < dim; ++j) {
                double v = visits[j];
                if (v > tailLimit)
                    v = tailLimit * up;
                else if (v < -tailLimit)
                    v = -tailLimit * low;
                xv[j] = wrap(v + x[j], j);
            }
        } else {
            double v = visitFn(temperature);
            if (v > tailLimit)
                v = tailLimit * rng.uniform();
            else if (v < -tailLimit)
                v = -tailLimit * rng.uniform();
            const size_t j = step - dim;
            xv[j] = wrap(v + x[j], j);
        }
        return xv;
    };

    std::vector<double> current(dim), xbest;
    double currentEnergy = 0, ebest = 0;
    bool haveBest = false;
    // Starts a chain at a random point, drawing again until the energy is finite. Only the first
    // call sets the best point, so a restart cannot lose it.
    const auto reset = [&] {
        for (size_t j = 0; j < dim; ++j)
            current[j] = rng.uniform(lower[j], upper[j]);
        for (int tries = 0;; ++tries) {
            currentEnergy = fun(current);
            if (std::isfinite(currentEnergy))
                break;
            if (tries >= 1000)
                throw std::invalid_argument(
                    "Stopping algorithm because function create NaN or (+/-) infinity values "
                    "even with trying new random parameters");
            for (size_t j = 0; j < dim; ++j)
                current[j] = rng.uniform(lower[j], upper[j]);
        }
        if (!haveBest) {
            ebest = currentEnergy;
            xbest = current;
            haveBest = true;
        }
    };
    // Returns the solver's minimum only if it is finite, within the bounds and lower than e.
    // Otherwise the input pair comes back unchanged, so callers can assign the result without
    // checking it.
    const auto localSearch = [&](const std::vector<double> &x, double e) {
        const ScalarResult m = local(
            [&](std::span<const double> v) { return fun(std::vector<double>(v.begin(), v.end())); },
            x);
        bool valid = std::isfinite(m.fun);
        for (size_t j = 0; j < dim && valid; ++j)
            valid = std::isfinite(m.x[j]) && m.x[j] >= lower[j] && m.x[j] <= upper[j];
        return valid && m.fun < e ? std::pair{m.fun, m.x} : std::pair{e, x};
    };
    reset();

    std::vector<double> xmin = current;
    double emin = currentEnergy;
    int notImprovedIdx = 0, notImprovedMaxIdx = 1000;
    const double K = 100.0 * double(dim);
    double temperatureStep = 0;
    bool improved = false;
    const auto checkCalls = [&](const char *when) {
        if (nfev >= o.maxfun)
            throw AnnealStop{std::string("Maximum number of function call reached during ") + when};
    };
    // One chain at a fixed temperature, with two moves per dimension: first dim moves of all
    // coordinates, then one move of each coordinate alone.
    const auto run = [&](int step, double temperature) {
        temperatureStep = temperature / double(step + 1);
        ++notImprovedIdx;
        for (size_t j = 0; j < dim * 2; ++j) {
            // The flag starts out true on the first step of a schedule, which makes a local search
            // follow even when no new best point is found.
            if (j == 0)
                improved = step == 0;
            const std::vector<double> xv = visiting(current, j, temperature);
            const double e = fun(xv);
            if (e < currentEnergy) {
                currentEnergy = e;
                current = xv;
                if (e < ebest) {
                    ebest = e;
                    xbest = xv;
                    improved = true;
                    notImprovedIdx = 0;
                }
            } else {
                const double r = rng.uniform();
                // Generalised acceptance: with accept = -5 and a rise of 0.1 temperature steps,
                // the base is 1 - 6 * 0.1 = 0.4 and the probability 0.4^(1/6), about 0.86. A base
                // at or below zero has no real logarithm and counts as probability 0. A NaN energy
                // fails the comparison and is rejected.
                const double pqvTemp =
                    1.0 - ((1.0 - o.accept) * (e - currentEnergy) / temperatureStep);
                const double pqv =
                    pqvTemp <= 0. ? 0. : std::exp(std::log(pqvTemp) / (1. - o.accept));
                if (r <= pqv) {
                    currentEnergy = e;
                    current = xv;
                    xmin = current;
                }
                if (notImprovedIdx >= notImprovedMaxIdx && (j == 0 || currentEnergy < emin)) {
                    emin = currentEnergy;
                    xmin = current;
                }
            }
            checkCalls("annealing");
        }
    };
    const auto searchLocally = [&] {
        if (improved) {
            const auto [e, x] = localSearch(xbest, ebest);
            if (e < ebest) {
                notImprovedIdx = 0;
                ebest = e;
                xbest = x;
                currentEnergy = e;
                current = x;
            }
            checkCalls("local search");
        }
        bool doLs = false;
        if (K < 90.0 * double(dim)) {
            const double pls = std::exp(K * (ebest - currentEnergy) / temperatureStep);
            doLs = pls >= rng.uniform();
        }
        // After a long spell without a new best point, a search from xmin is forced. The first
        // spell lasts 1000 chains; later ones last dim chains, as set below.
        if (notImprovedIdx >= notImprovedMaxIdx)
            doLs = true;
        if (doLs) {
            const auto [e, x] = localSearch(xmin, emin);
            xmin = x;
            emin = e;
            notImprovedIdx = 0;
            notImprovedMaxIdx = int(dim);
            if (e < ebest) {
                ebest = emin;
                xbest = xmin;
                currentEnergy = e;
                current = x;
            }
            checkCalls("dual annealing");
        }
    };

    ScalarResult res;
    res.success = true;
    int iteration = 0;
    const double t1 = std::exp((o.visit - 1) * std::log(2.0)) - 1.0;
    const double restartTemp = o.initialTemp * o.restartTempRatio;
    try {
        bool stop = false;
        while (!stop) {
            for (int i = 0; i < o.maxiter; ++i) {
                const double s = double(i) + 2.0;
                const double t2 = std::exp((o.visit - 1) * std::log(s)) - 1.0;
                // The first step runs at exactly initialTemp because t1 equals t2 at s = 2. With
                // visit = 2 the schedule is initialTemp / (i + 1), so i = 3 gives a quarter of it.
                const double temperature = o.initialTemp * t1 / t2;
                // This counter runs on across restarts, whereas i begins again at 0, so maxiter
                // limits the chains of the whole search.
                if (iteration >= o.maxiter) {
                    res.message = "Maximum number of iteration reached";
                    stop = true;
                    break;
                }
                // Leaving the inner loop restarts the schedule at i = 0, hot again and from the
                // new random point.
                if (temperature < restartTemp) {
                    reset();
                    break;
                }
                run(i, temperature);
                searchLocally();
                ++iteration;
            }
        }
    } catch (const AnnealStop &s) {
        res.message = s.message;
        res.success = false;
    }
    res.x = xbest;
    res.fun = ebest;
    res.nit = iteration;
    res.nfev = int(nfev);
    return res;
}

// Moves walkers along lines through one another, so the step size adapts to the spread of the
// ensemble. Half of the walkers move at a time against the resting other half, which keeps each
// update a valid Markov step. The starting rows must all have the same length.
EnsembleChain sampleEnsemble(const LogProbability &lnprob,
                             const std::vector<std::vector<double>> &start,
                             const EnsembleOptions &o, Random &rng)
{
    const size_t nw = start.size();
    const size_t n = nw ? start[0].size() : 0;
    if (nw < 2 * n || nw < 2)
        throw std::invalid_argument("emcee needs at least twice as many walkers (" +
                                    std::to_string(nw) + ") as varied parameters (" +
                                    std::to_string(n) + ")");
    std::vector<std::vector<double>> coords = start;
    std::vector<double> lp(nw);
    for (size_t w = 0; w < nw; ++w) {
        lp[w] = lnprob(coords[w]);
        if (std::isnan(lp[w]))
            throw std::invalid_argument("The initial log_prob was NaN");
    }
    EnsembleChain out;
    out.chain.reserve(size_t(o.steps) * nw * n);
    out.logProb.reserve(size_t(o.steps) * nw);
    std::vector<double> accepted(nw, 0.0);
    std::vector<int> split(nw);
    for (int step = 0; step < o.steps; ++step) {
        // Alternating labels are shuffled, so the halves change every step but differ in size by
        // at most one.
        for (size_t w = 0; w < nw; ++w)
            split[w] = int(w % 2);
        for (size_t i = nw - 1; i > 0; --i)
            std::swap(split[i], split[rng.below(i + 1)]);
        for (int half = 0; half < 2; ++half) {
            std::vector<size_t> mine, other;
            for (size_t w = 0; w < nw; ++w)
                (split[w] == half ? mine : other).push_back(w);
            // proposals from the positions before this half moves
            std::vector<std::vector<double>> q(mine.size(), std::vector<double>(n));
            std::vector<double> factors(mine.size());
            for (size_t k = 0; k < mine.size(); ++k) {
                const double u = rng.uniform();
                // Maps u to a stretch between 1/a and a: with a = 2, u = 0 gives 0.5, u = 0.5
                // gives 1.125, and u near 1 approaches 2.
                const double z = std::pow((o.a - 1.0) * u + 1, 2.0) / o.a;
                // The power n - 1 of z corrects for the change of volume under stretching; without
                // it the sampled distribution would be biased.
                factors[k] = (double(n) - 1.0) * std::log(z);
                const auto &c = coords[other[rng.below(other.size())]];
                const auto &sPos = coords[mine[k]];
                for (size_t j = 0; j < n; ++j)
                    q[k][j] = c[j] - (c[j] - sPos[j]) * z;
            }
            for (size_t k = 0; k < mine.size(); ++k) {
                const double nlp = lnprob(q[k]);
                const size_t w = mine[k];
                const double diff = factors[k] + nlp - lp[w];
                // The test is made in logarithms to avoid overflow. A proposal of NaN or minus
                // infinity fails it and the walker stays put.
                if (diff > std::log(rng.uniform())) {
                    coords[w] = q[k];
                    lp[w] = nlp;
                    accepted[w] += 1;
                }
            }
        }
        // Positions are stored step by step and walker by walker, n values each. A walker that did
        // not move is stored again, since repeats carry the statistical weight.
        for (size_t w = 0; w < nw; ++w) {
            out.chain.insert(out.chain.end(), coords[w].begin(), coords[w].end());
            out.logProb.push_back(lp[w]);
        }
    }
    out.acceptance.resize(nw);
    for (size_t w = 0; w < nw; ++w)
        out.acceptance[w] = accepted[w] / double(std::max(1, o.steps));
    return out;
}

// Alternates a local minimisation with tunnelling phases that look for another point at or below
// the best level. Minimised points go on a tabu list that pushes the tunnelling function up around
// them. The budget is checked after each solver call, so one call can overrun it.
ScalarResult ampgo(const ScalarFunction &objfun, std::vector<double> x0, const AmpgoOptions &o,
                   const LocalSolver &local)
{
    const size_t n = x0.size();
    if (o.tabulistsize < 1)
        throw std::invalid_argument("Invalid tabulistsize specified: 0. It should be an integer "
                                    "greater than zero.");
    Random rng(o.seed);
    std::vector<std::vector<double>> tabulist;
    double bestF = std::numeric_limits<double>::infinity();
    std::vector<double> bestX = x0;
    double maxfunevals = o.maxfunevals;
    int evaluations = 0;
    const auto distance = [&](const std::vector<double> &a, std::span<const double> b) {
        double s = 0;
        for (size_t j = 0; j < n; ++j)
            s += (a[j] - b[j]) * (a[j] - b[j]);
        return std::sqrt(s);
    };
    // Makes room before a push, so the list never outgrows tabulistsize. The victim is the point
    // farthest from xf or, without that option, the oldest, which sits at the front.
    const auto dropTabu = [&](const std::vector<double> &xf) {
        if (tabulist.size() < o.tabulistsize)
            return;
        size_t index = 0;
        if (o.farthest)
            for (size_t i = 1; i < tabulist.size(); ++i)
                if (distance(tabulist[i], xf) > distance(tabulist[index], xf))
                    index = i;
        tabulist.erase(tabulist.begin() + std::ptrdiff_t(index));
    };
    const auto finish = [&](const char *message) {
        ScalarResult r;
        r.x = bestX;
        r.fun = bestF;
        r.nfev = evaluations;
        r.success = true;
        r.message = message;
        return r;
    };
    for (int globalIter = 0;;) {
        ScalarResult res = local(objfun, x0);
        std::vector<double> xf = res.x;
        double yf = res.fun;
        maxfunevals -= res.nfev;
        evaluations += res.nfev;
        if (yf < bestF) {
            bestF = yf;
            bestX = xf;
        }
        if (maxfunevals <= 0)
            return finish("Maximum number of function evaluations exceeded");
        dropTabu(xf);
        tabulist.push_back(xf);
        bool improve = false;
        for (int i = 0; i < o.maxiter && !improve; ++i) {
            std::vector<double> r(n);
            for (double &v : r)
                v = rng.uniform(-1.0, 1.0);
            double xnorm = 0, rnorm = 0;
            for (size_t j = 0; j < n; ++j) {
                xnorm += xf[j] * xf[j];
                rnorm += r[j] * r[j];
            }
            // Sets the displacement to eps2 times the length of xf: for xf = (3, 4) and eps2 = 0.1
            // it is 0.5 long. Near the origin that would vanish, so eps2 scales the random vector
            // directly.
            double beta = o.eps2 * std::sqrt(xnorm) / std::sqrt(rnorm);
            if (std::fabs(beta) < 1e-8)
                beta = o.eps2;
            for (size_t j = 0; j < n; ++j)
                x0[j] = xf[j] + beta * r[j];
            // The target lies a little below the best value: a best of 3 with eps1 = 0.1 gives 3 -
            // 0.1 * 4 = 2.6.
            const double aspiration = bestF - o.eps1 * (1.0 + std::fabs(bestF));
            const auto tabuProduct = [&](std::span<const double> x) {
                double d = 1.0;
                for (const auto &t : tabulist)
                    d *= distance(t, x);
                return d;
            };
            const ScalarFunction tunnel = [&](std::span<const double> x) {
                const double num = objfun(x) - aspiration;
                // The numerator shrinks as the objective nears the target, while division by the
                // distances makes the function soar close to tabu points and drives the solver
                // away.
                return num * num / tabuProduct(x);
            };
            res = local(tunnel, x0);
            xf = res.x;
            maxfunevals -= res.nfev;
            evaluations += res.nfev;
            // Solves the tunnelling formula for the objective, which saves an evaluation. This
            // must come before the tabu list changes below, because the product has to be the one
            // the solver saw.
            yf = aspiration + std::sqrt(res.fun * tabuProduct(xf));
            // The tolerance also accepts another minimum of practically the same depth, so the
            // best value may rise by up to glbtol.
            if (yf <= bestF + o.glbtol) {
                bestF = yf;
                bestX = xf;
                improve = true;
            }
            if (maxfunevals <= 0)
                return finish("Maximum number of function evaluations exceeded");
            dropTabu(xf);
            tabulist.push_back(xf);
        }
        ++globalIter;
        // The next descent starts from the last tunnelling point, whether or not it was an
        // improvement.
        x0 = xf;
        if (globalIter >= o.totaliter)
            return finish("Maximum number of global iterations exceeded");
    }
}

} // namespace orvane::fit
