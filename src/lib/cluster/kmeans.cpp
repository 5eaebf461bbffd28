#include "lib/cluster/kmeans.h"

#include "lib/cluster/randomstate.h"
#include "lib/cluster/runcontrol.h"
#include "lib/parallel/pool.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <thread>

namespace orvane::cluster {

namespace {

// Per-point loops run in blocks on the pool; sums over points run over parts fixed by the
// point count, each in order and merged in order, so the result is the same on any machine.
constexpr std::size_t kPointBlock = 4096;

struct Data {
    std::size_t n = 0, d = 0;
    std::vector<double> x;     // centred, row-major
    std::vector<double> norms; // squared row norms
    const double *row(std::size_t i) const { return x.data() + i * d; }
};

double dot(const double *a, const double *b, std::size_t d)
{
    double s = 0;
    for (std::size_t k = 0; k < d; ++k)
        s += a[k] * b[k];
    return s;
}

double sqDist(const double *a, const double *b, std::size_t d)
{
    double s = 0;
    for (std::size_t k = 0; k < d; ++k) {
        const double t = a[k] - b[k];
        s += t * t;
    }
    return s;
}

// Calls f.template operator()<D>() with D the data's width where a fixed-width loop is
// compiled for it, else with D == 0. The loops pass `D ? D : d` to dot and sqDist, which the
// compiler then unrolls and vectorises; the order of the sums, and so their bits, stay.
template <class F> void byWidth(std::size_t d, F &&f)
{
    switch (d) {
    case 1:
        f.template operator()<1>();
        break;
    case 2:
        f.template operator()<2>();
        break;
    case 3:
        f.template operator()<3>();
        break;
    default:
        f.template operator()<0>();
    }
}

// The parts a sum over points runs over: fixed by the point count alone, so the sums,
// each part's in order and the parts merged in order, are the same on any machine.
std::size_t sumParts(std::size_t n)
{
    return std::clamp<std::size_t>(n / kPointBlock, 1, 64);
}

// The sum of partSum(begin, end) over the parts of n points, on the pool, merged in order.
template <typename PartSum> double sumOverParts(std::size_t n, const PartSum &partSum)
{
    const std::size_t parts = sumParts(n);
    std::vector<double> sums(parts, 0.0);
    parallel::forParts(
        n, parts, [&](std::size_t b, std::size_t e, std::size_t p) { sums[p] = partSum(b, e); });
    return std::accumulate(sums.begin(), sums.end(), 0.0);
}

// The squared distance of point i to a point of norm `cc` at `pc`, by the norm expansion
// scikit-learn uses.
template <std::size_t D>
double distanceTo(const Data &data, const double *pc, double cc, std::size_t i)
{
    const std::size_t d = D ? D : data.d;
    double v = -2.0 * dot(pc, data.x.data() + i * d, d);
    v += cc;
    v += data.norms[i];
    return std::max(v, 0.0);
}

// Squared distances of every point to point `c` into `out`; returns their sum.
double distancesTo(const Data &data, std::size_t c, std::vector<double> &out)
{
    out.resize(data.n);
    const double *pc = data.row(c);
    const double cc = data.norms[c];
    double total = 0;
    byWidth(data.d, [&]<std::size_t D>() {
        total = sumOverParts(data.n, [&](std::size_t b, std::size_t e) {
            double *o = out.data();
            double sum = 0;
            for (std::size_t i = b; i < e; ++i)
                sum += (o[i] = distanceTo<D>(data, pc, cc, i));
            return sum;
        });
    });
    return total;
}

// For each candidate centre, the potential the points would have with it added: the sum of
// each point's distance to it, capped by `closest`. One walk of the points for all of them;
// each candidate's sum takes the parts and orders a walk of its own would.
std::vector<double> candidatePotentials(const Data &data, const std::vector<std::size_t> &ids,
                                        const std::vector<double> &closest)
{
    const std::size_t trials = ids.size(), parts = sumParts(data.n);
    std::vector<double> sums(parts * trials, 0.0);
    byWidth(data.d, [&]<std::size_t D>() {
        parallel::forParts(data.n, parts, [&](std::size_t b, std::size_t e, std::size_t p) {
            for (std::size_t t = 0; t < trials; ++t) {
                const double *pc = data.row(ids[t]);
                const double cc = data.norms[ids[t]];
                double sum = 0;
                for (std::size_t i = b; i < e; ++i)
                    sum += std::min(closest[i], distanceTo<D>(data, pc, cc, i));
                sums[p * trials + t] = sum;
            }
        });
    });
    std::vector<double> pot(trials, 0.0);
    for (std::size_t p = 0; p < parts; ++p)
        for (std::size_t t = 0; t < trials; ++t)
            pot[t] += sums[p * trials + t];
    return pot;
}

// Caps each point's distance in `closest` by its distance to point `c`.
void capDistances(const Data &data, std::size_t c, std::vector<double> &closest)
{
    const double *pc = data.row(c);
    const double cc = data.norms[c];
    byWidth(data.d, [&]<std::size_t D>() {
        parallel::forChunks(data.n, kPointBlock, [&](std::size_t b, std::size_t e) {
            for (std::size_t i = b; i < e; ++i)
                closest[i] = std::min(closest[i], distanceTo<D>(data, pc, cc, i));
        });
    });
}

// The buffers of the seeding, kept from one run to the next.
struct Seeding {
    std::vector<double> closest;
};

int plusPlusTrials(int k)
{
    return 2 + int(std::log(double(k)));
}

// The random draws of one run's seeding. They are taken from the stream in run order before
// the runs start, so runs may go side by side and still seed as the one stream would; none of
// them depends on the data.
struct SeedDraws {
    std::size_t first = 0;          // k-means++: the first centre
    std::vector<double> samples;    // k-means++: (k - 1) * trials uniform draws
    std::vector<std::size_t> picks; // random: the k centres
};

SeedDraws drawSeeds(std::size_t n, int k, bool random, RandomState &rng)
{
    SeedDraws s;
    if (random) {
        std::vector<std::size_t> perm(n);
        std::iota(perm.begin(), perm.end(), 0);
        for (std::size_t i = n - 1; i >= 1; --i)
            std::swap(perm[i], perm[rng.interval(i)]);
        s.picks.assign(perm.begin(), perm.begin() + k);
        return s;
    }
    s.first = std::size_t(rng.randint(int64_t(n)));
    s.samples.resize(std::size_t(k - 1) * std::size_t(plusPlusTrials(k)));
    for (double &v : s.samples)
        v = rng.randomSample();
    return s;
}

std::vector<double> plusPlus(const Data &data, int k, const SeedDraws &draws, Seeding &s)
{
    const std::size_t n = data.n, d = data.d;
    std::vector<double> centers(std::size_t(k) * d);
    const auto trials = std::size_t(plusPlusTrials(k));
    const std::size_t first = draws.first;
    std::copy_n(data.row(first), d, centers.begin());
    std::vector<double> &closest = s.closest;
    double pot = distancesTo(data, first, closest);
    std::vector<double> rv(trials);
    std::vector<std::size_t> ids(trials), byDraw(trials);
    for (int c = 1; c < k; ++c) {
        for (std::size_t t = 0; t < trials; ++t)
            rv[t] = draws.samples[std::size_t(c - 1) * trials + t] * pot;
        // Each draw's point is the first whose running sum of distances reaches the draw (the
        // lower bound in the running sums), found in one walk with the draws in rising order.
        std::iota(byDraw.begin(), byDraw.end(), 0);
        std::stable_sort(byDraw.begin(), byDraw.end(),
                         [&](std::size_t a, std::size_t b) { return rv[a] < rv[b]; });
        std::size_t next = 0;
        double run = 0;
        for (std::size_t i = 0; i < n && next < trials; ++i) {
            run += closest[i];
            while (next < trials && !(run < rv[byDraw[next]]))
                ids[byDraw[next++]] = i;
        }
        for (; next < trials; ++next)
            ids[byDraw[next]] = n - 1;
        const std::vector<double> candPot = candidatePotentials(data, ids, closest);
        double bestPot = std::numeric_limits<double>::infinity();
        std::size_t best = 0;
        for (std::size_t t = 0; t < trials; ++t)
            if (t == 0 || candPot[t] < bestPot) {
                bestPot = candPot[t];
                best = t;
            }
        pot = bestPot;
        capDistances(data, ids[best], closest);
        std::copy_n(data.row(ids[best]), d, centers.begin() + std::ptrdiff_t(std::size_t(c) * d));
    }
    return centers;
}

std::vector<double> randomInit(const Data &data, int k, const SeedDraws &draws)
{
    std::vector<double> centers(std::size_t(k) * data.d);
    for (int c = 0; c < k; ++c)
        std::copy_n(data.row(draws.picks[std::size_t(c)]), data.d,
                    centers.begin() + std::ptrdiff_t(std::size_t(c) * data.d));
    return centers;
}

// Labels points [b, e) with their nearest centre; `norm` holds the centres' squared norms.
// Returns how many labels changed from those `out` held.
template <std::size_t D>
std::size_t labelRange(const Data &data, const double *ctr, const double *norm, int k,
                       std::size_t b, std::size_t e, int64_t *out)
{
    std::size_t changed = 0;
    const std::size_t d = D ? D : data.d;
    const double *x = data.x.data();
    for (std::size_t i = b; i < e; ++i) {
        const double *row = x + i * d;
        double best = std::numeric_limits<double>::infinity();
        int64_t bl = 0;
        for (int j = 0; j < k; ++j) {
            const double v = norm[j] - 2.0 * dot(row, ctr + std::size_t(j) * d, d);
            if (v < best) {
                best = v;
                bl = j;
            }
        }
        changed += out[i] != bl;
        out[i] = bl;
    }
    return changed;
}

std::vector<double> centreNorms(const std::vector<double> &centers, int k, std::size_t d)
{
    std::vector<double> cn(static_cast<std::size_t>(k));
    for (int j = 0; j < k; ++j)
        cn[std::size_t(j)] = dot(&centers[std::size_t(j) * d], &centers[std::size_t(j) * d], d);
    return cn;
}

void assign(const Data &data, const std::vector<double> &centers, int k,
            std::vector<int64_t> &labels)
{
    const std::vector<double> cn = centreNorms(centers, k, data.d);
    byWidth(data.d, [&]<std::size_t D>() {
        parallel::forChunks(data.n, kPointBlock, [&](std::size_t b, std::size_t e) {
            labelRange<D>(data, centers.data(), cn.data(), k, b, e, labels.data());
        });
    });
}

struct Step {
    double shift = 0;        // the squared total shift of the centres
    std::size_t changed = 0; // labels changed from those `labels` held before
};

// One Lloyd step: labels from `centers` over the previous ones, new centres into `next`.
Step lloydStep(const Data &data, const std::vector<double> &centers, int k,
               std::vector<int64_t> &labels, std::vector<double> &next)
{
    const std::size_t d = data.d, kk = std::size_t(k);
    const std::vector<double> cn = centreNorms(centers, k, d);
    const std::size_t parts = sumParts(data.n);
    std::vector<double> partSums(parts * kk * d, 0.0), partWeights(parts * kk, 0.0);
    std::vector<std::size_t> partChanged(parts, 0);
    byWidth(d, [&]<std::size_t D>() {
        parallel::forParts(data.n, parts, [&](std::size_t b, std::size_t e, std::size_t p) {
            partChanged[p] = labelRange<D>(data, centers.data(), cn.data(), k, b, e, labels.data());
            double *sums = partSums.data() + p * kk * d, *weights = partWeights.data() + p * kk;
            const double *x = data.x.data();
            const std::size_t w = D ? D : d;
            for (std::size_t i = b; i < e; ++i) {
                const auto l = std::size_t(labels[i]);
                weights[l] += 1.0;
                for (std::size_t c = 0; c < w; ++c)
                    sums[l * w + c] += x[i * w + c];
            }
        });
    });
    next.assign(kk * d, 0.0);
    std::vector<double> weight(kk, 0.0);
    for (std::size_t p = 0; p < parts; ++p)
        for (std::size_t j = 0; j < kk; ++j) {
            weight[j] += partWeights[p * kk + j];
            for (std::size_t c = 0; c < d; ++c)
                next[j * d + c] += partSums[(p * kk + j) * d + c];
        }
    // Empty clusters take the points farthest from their centres.
    std::vector<std::size_t> empty;
    for (int j = 0; j < k; ++j)
        if (weight[std::size_t(j)] == 0)
            empty.push_back(std::size_t(j));
    if (!empty.empty()) {
        std::vector<double> dist(data.n);
        for (std::size_t i = 0; i < data.n; ++i)
            dist[i] = sqDist(data.row(i), &centers[std::size_t(labels[i]) * d], d);
        std::vector<std::size_t> order(data.n);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return dist[a] > dist[b]; });
        for (std::size_t e = 0; e < empty.size(); ++e) {
            const std::size_t far = order[e], to = empty[e];
            const auto from = std::size_t(labels[far]);
            for (std::size_t c = 0; c < d; ++c) {
                next[from * d + c] -= data.row(far)[c];
                next[to * d + c] = data.row(far)[c];
            }
            weight[to] = 1.0;
            weight[from] -= 1.0;
        }
    }
    Step step;
    for (std::size_t j = 0; j < std::size_t(k); ++j) {
        if (weight[j] > 0)
            for (std::size_t c = 0; c < d; ++c)
                next[j * d + c] *= 1.0 / weight[j];
        step.shift += sqDist(&next[j * d], &centers[j * d], d);
    }
    step.changed = std::accumulate(partChanged.begin(), partChanged.end(), std::size_t(0));
    return step;
}

double inertia(const Data &data, const std::vector<double> &centers,
               const std::vector<int64_t> &labels)
{
    double total = 0;
    byWidth(data.d, [&]<std::size_t D>() {
        total = sumOverParts(data.n, [&](std::size_t b, std::size_t e) {
            const std::size_t d = D ? D : data.d;
            double s = 0;
            for (std::size_t i = b; i < e; ++i)
                s += sqDist(data.row(i), &centers[std::size_t(labels[i]) * d], d);
            return s;
        });
    });
    return total;
}

// scikit-learn keeps a later run only when it is better and not the same partition.
bool samePartition(const std::vector<int64_t> &a, const std::vector<int64_t> &b, int k)
{
    std::vector<int64_t> map(std::size_t(k), -1);
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto &m = map[std::size_t(a[i])];
        if (m == -1)
            m = b[i];
        else if (m != b[i])
            return false;
    }
    return true;
}

struct RunBuffers {
    std::vector<int64_t> labels;
    std::vector<double> next;
    Seeding seeding;
};

struct RunResult {
    std::vector<int64_t> labels;
    std::vector<double> centers;
    double inertia = 0;
    int nIter = 0;
};

// One seeding and its Lloyd steps until the labels hold or the shift falls to `tol`.
RunResult lloydRun(const Data &data, const KMeansOptions &options, int k, double tol, bool random,
                   const SeedDraws &draws, RunBuffers &buf)
{
    std::vector<double> centers =
        random ? randomInit(data, k, draws) : plusPlus(data, k, draws, buf.seeding);
    buf.labels.resize(data.n);
    // Each step labels every point over the step before's labels: the first has none before
    // it to compare with.
    bool strict = false;
    int it = 0;
    for (; it < options.maxIter; ++it) {
        detail::checkpoint();
        const Step step = lloydStep(data, centers, k, buf.labels, buf.next);
        centers.swap(buf.next);
        if (it > 0 && step.changed == 0) {
            strict = true;
            break;
        }
        if (step.shift <= tol)
            break;
    }
    if (!strict)
        assign(data, centers, k, buf.labels);
    RunResult r;
    r.inertia = inertia(data, centers, buf.labels);
    // The buffer's labels go with the result; a caller may hand the storage back.
    r.labels = std::move(buf.labels);
    r.centers = std::move(centers);
    r.nIter = std::min(it + 1, options.maxIter);
    return r;
}

// How many runs go side by side: all of them (or one per thread) when the pool has the threads
// and their buffers stay within a bound; else one at a time.
std::size_t runsSideBySide(std::size_t n, std::size_t runs)
{
    constexpr std::size_t kSideBySideBytes = std::size_t(256) << 20;
    // A run's labels, which its result keeps, and its seeding's distances.
    const std::size_t perRun = n * (sizeof(int64_t) + sizeof(double));
    const std::size_t wanted = std::min(runs, parallel::threadCount());
    if (wanted < 2 || parallel::inTask() || perRun * wanted > kSideBySideBytes)
        return 1;
    return wanted;
}

} // namespace

KMeansResult kmeans(const Points &points, const KMeansOptions &options)
{
    RandomState rng(options.randomState);
    return kmeans(points, options, rng);
}

KMeansResult kmeans(const Points &points, const KMeansOptions &options, RandomState &rng)
{
    const int k = options.nClusters;
    if (k < 1)
        throw std::invalid_argument("KMeans: n_clusters must be at least 1, got " +
                                    std::to_string(k));
    if (options.nInit < 1)
        throw std::invalid_argument("KMeans: n_init must be at least 1");
    if (options.maxIter < 1)
        throw std::invalid_argument("KMeans: max_iter must be at least 1");
    if (options.init != "k-means++" && options.init != "random")
        throw std::invalid_argument("KMeans: init must be 'k-means++' or 'random', got '" +
                                    options.init + "'");
    if (points.rows < std::size_t(k))
        throw std::invalid_argument("KMeans: n_samples=" + std::to_string(points.rows) +
                                    " should be >= n_clusters=" + std::to_string(k) + ".");
    if (points.cols == 0)
        throw std::invalid_argument("KMeans: the points have no features");
    for (double v : points.values)
        if (!std::isfinite(v))
            throw std::invalid_argument("KMeans: input contains NaN or infinity");

    Data data;
    data.n = points.rows;
    data.d = points.cols;
    data.x = points.values;
    std::vector<double> mean(data.d, 0.0), var(data.d, 0.0);
    for (std::size_t c = 0; c < data.d; ++c) {
        double s = 0;
        for (std::size_t i = 0; i < data.n; ++i)
            s += points.at(i, c);
        mean[c] = s / double(data.n);
        double ss = 0;
        for (std::size_t i = 0; i < data.n; ++i) {
            const double t = points.at(i, c) - mean[c];
            ss += t * t;
        }
        var[c] = ss / double(data.n);
    }
    const double tol = std::accumulate(var.begin(), var.end(), 0.0) / double(data.d) * options.tol;
    for (std::size_t i = 0; i < data.n; ++i)
        for (std::size_t c = 0; c < data.d; ++c)
            data.x[i * data.d + c] -= mean[c];
    data.norms.resize(data.n);
    for (std::size_t i = 0; i < data.n; ++i)
        data.norms[i] = dot(data.row(i), data.row(i), data.d);

    const bool random = options.init == "random";
    std::vector<SeedDraws> draws;
    draws.reserve(std::size_t(options.nInit));
    for (int run = 0; run < options.nInit; ++run)
        draws.push_back(drawSeeds(data.n, k, random, rng));

    KMeansResult best;
    bool haveBest = false;
    // Runs are kept in run order, as scikit-learn keeps them.
    auto keep = [&](RunResult &r) {
        if (!haveBest || (r.inertia < best.inertia && !samePartition(r.labels, best.labels, k))) {
            haveBest = true;
            // The labels kept before go back with the run, whose storage its caller may reuse.
            best.labels.swap(r.labels);
            best.inertia = r.inertia;
            best.nIter = r.nIter;
            best.centers.rows = std::size_t(k);
            best.centers.cols = data.d;
            best.centers.values = std::move(r.centers);
        }
    };
    const std::size_t runs = std::size_t(options.nInit);
    const std::size_t side = runsSideBySide(data.n, runs);
    if (side <= 1) {
        // One run at a time, each pass spread over the pool.
        RunBuffers buffers;
        for (std::size_t run = 0; run < runs; ++run) {
            RunResult r = lloydRun(data, options, k, tol, random, draws[run], buffers);
            keep(r);
            buffers.labels = std::move(r.labels);
            detail::reportProgress(double(run + 1), double(runs));
        }
    } else {
        // Small data: a pass is too short to pay for its threads, so whole runs go side by
        // side instead, each on one thread with the same parts in the same order (same bits).
        const RunControl *control = detail::currentControl();
        const auto caller = std::this_thread::get_id();
        std::vector<RunBuffers> buffers(side);
        std::atomic<std::size_t> finished{0};
        for (std::size_t start = 0; start < runs; start += side) {
            const std::size_t count = std::min(side, runs - start);
            std::vector<RunResult> results(count);
            parallel::run(count, [&](std::size_t i) {
                const detail::ControlScope scope(control);
                results[i] = lloydRun(data, options, k, tol, random, draws[start + i], buffers[i]);
                const std::size_t done = finished.fetch_add(1) + 1;
                if (std::this_thread::get_id() == caller)
                    detail::reportProgress(double(done), double(runs));
            });
            for (RunResult &r : results)
                keep(r);
            detail::reportProgress(double(start + count), double(runs));
        }
    }
    for (std::size_t j = 0; j < best.centers.rows; ++j)
        for (std::size_t c = 0; c < data.d; ++c)
            best.centers.at(j, c) += mean[c];
    return best;
}

KMeansResult miniBatchKMeans(const Points &points, const MiniBatchKMeansOptions &o)
{
    const int k = o.nClusters;
    if (k < 1 || o.nInit < 1 || o.maxIter < 0 || o.batchSize < 1 || o.maxNoImprovement < 0 ||
        !(o.reassignmentRatio >= 0))
        throw std::invalid_argument("MiniBatchKMeans: n_clusters, n_init and batch_size must be "
                                    "at least 1, max_iter, max_no_improvement and "
                                    "reassignment_ratio at least 0");
    if (o.init != "k-means++" && o.init != "random")
        throw std::invalid_argument("MiniBatchKMeans: init must be 'k-means++' or 'random', got '" +
                                    o.init + "'");
    const std::size_t n = points.rows, d = points.cols;
    if (n < std::size_t(k))
        throw std::invalid_argument("MiniBatchKMeans: n_samples=" + std::to_string(n) +
                                    " should be >= n_clusters=" + std::to_string(k) + ".");
    if (d == 0)
        throw std::invalid_argument("MiniBatchKMeans: the points have no features");
    for (double v : points.values)
        if (!std::isfinite(v))
            throw std::invalid_argument("MiniBatchKMeans: input contains NaN or infinity");

    auto sample = [&](const std::vector<int64_t> &idx) {
        Data s;
        s.n = idx.size();
        s.d = d;
        s.x.reserve(s.n * d);
        for (int64_t i : idx)
            s.x.insert(s.x.end(), points.row(std::size_t(i)), points.row(std::size_t(i)) + d);
        s.norms.resize(s.n);
        for (std::size_t i = 0; i < s.n; ++i)
            s.norms[i] = dot(s.row(i), s.row(i), d);
        return s;
    };
    RandomState rng(o.randomState);
    auto draw = [&](std::size_t count) {
        std::vector<int64_t> idx(count);
        for (auto &i : idx)
            i = rng.randint(int64_t(n));
        return idx;
    };
    const std::size_t batch = std::min<std::size_t>(std::size_t(o.batchSize), n);
    std::size_t initSize = 3 * batch;
    if (initSize < std::size_t(k))
        initSize = 3 * std::size_t(k);
    initSize = std::min(initSize, n);

    const Data valid = sample(draw(initSize));
    std::vector<double> centers;
    double bestInertia = 0;
    std::vector<int64_t> labels;
    Seeding seeding;
    const bool random = o.init == "random";
    for (int run = 0; run < o.nInit; ++run) {
        std::vector<int64_t> idx(n);
        if (initSize < n)
            idx = draw(initSize);
        else
            std::iota(idx.begin(), idx.end(), int64_t(0));
        const Data init = sample(idx);
        const SeedDraws draws = drawSeeds(init.n, k, random, rng);
        std::vector<double> c =
            random ? randomInit(init, k, draws) : plusPlus(init, k, draws, seeding);
        labels.resize(valid.n);
        assign(valid, c, k, labels);
        const double in = inertia(valid, c, labels);
        if (run == 0 || in < bestInertia) {
            centers = std::move(c);
            bestInertia = in;
        }
    }

    std::vector<double> counts(std::size_t(k), 0.0), next(centers.size());
    std::optional<double> ewa, ewaMin;
    int noImprovement = 0, sinceReassign = 0;
    const std::size_t steps = std::size_t(o.maxIter) * n / batch;
    std::size_t step = 0;
    for (; step < steps; ++step) {
        if (step % 16 == 0) {
            detail::checkpoint();
            detail::reportProgress(double(step), double(steps));
        }
        const Data b = sample(draw(batch));
        labels.resize(b.n);
        assign(b, centers, k, labels);
        const double batchInertia = inertia(b, centers, labels) / double(batch);
        next = centers;
        std::vector<double> sums(centers.size(), 0.0), hits(std::size_t(k), 0.0);
        for (std::size_t i = 0; i < b.n; ++i) {
            const auto j = std::size_t(labels[i]);
            hits[j] += 1;
            for (std::size_t c = 0; c < d; ++c)
                sums[j * d + c] += b.row(i)[c];
        }
        for (std::size_t j = 0; j < std::size_t(k); ++j) {
            if (hits[j] == 0)
                continue;
            for (std::size_t c = 0; c < d; ++c)
                next[j * d + c] =
                    (centers[j * d + c] * counts[j] + sums[j * d + c]) / (counts[j] + hits[j]);
            counts[j] += hits[j];
        }
        // Centres that gather too little move to batch points, as the reference moves them.
        ++sinceReassign;
        const bool anyEmpty = std::find(counts.begin(), counts.end(), 0.0) != counts.end();
        if ((anyEmpty || sinceReassign >= 10 * k) && o.reassignmentRatio > 0) {
            sinceReassign = 0;
            const double top = *std::max_element(counts.begin(), counts.end());
            std::vector<char> move(std::size_t(k), 0);
            std::size_t moves = 0;
            for (std::size_t j = 0; j < std::size_t(k); ++j)
                if (counts[j] < o.reassignmentRatio * top) {
                    move[j] = 1;
                    ++moves;
                }
            if (moves > b.n / 2) {
                std::vector<std::size_t> order(counts.size());
                std::iota(order.begin(), order.end(), std::size_t(0));
                std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t c) {
                    return counts[a] < counts[c];
                });
                for (std::size_t r = b.n / 2; r < order.size(); ++r)
                    move[order[r]] = 0;
            }
            double keepMin = std::numeric_limits<double>::infinity();
            for (std::size_t j = 0; j < std::size_t(k); ++j)
                if (!move[j])
                    keepMin = std::min(keepMin, counts[j]);
            std::vector<std::size_t> pool(b.n);
            std::iota(pool.begin(), pool.end(), std::size_t(0));
            for (std::size_t j = 0; j < std::size_t(k); ++j) {
                if (!move[j])
                    continue;
                const std::size_t pick = std::size_t(rng.randint(int64_t(pool.size())));
                std::copy_n(b.row(pool[pick]), d, next.begin() + std::ptrdiff_t(j * d));
                pool.erase(pool.begin() + std::ptrdiff_t(pick));
                counts[j] = keepMin;
            }
        }
        centers.swap(next);
        // Convergence on the smoothed batch inertia; the first batch only starts it.
        if (step == 0)
            continue;
        const double alpha = std::min(1.0, double(batch) * 2.0 / double(n + 1));
        ewa = ewa ? *ewa * (1 - alpha) + batchInertia * alpha : batchInertia;
        if (!ewaMin || *ewa < *ewaMin) {
            noImprovement = 0;
            ewaMin = ewa;
        } else if (++noImprovement >= o.maxNoImprovement) {
            ++step;
            break;
        }
    }

    Data all = sample([&] {
        std::vector<int64_t> idx(n);
        std::iota(idx.begin(), idx.end(), int64_t(0));
        return idx;
    }());
    KMeansResult out;
    out.labels.resize(n);
    assign(all, centers, k, out.labels);
    out.inertia = inertia(all, centers, out.labels);
    out.nIter = int((step * batch + n - 1) / n);
    out.centers.rows = std::size_t(k);
    out.centers.cols = d;
    out.centers.values = std::move(centers);
    return out;
}

} // namespace orvane::cluster
