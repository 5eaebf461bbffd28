/*
 * Turns the numeric columns of a frame into a square correlation or covariance matrix, labelled by
 * those columns on both axes. corr and cov share one path: numericColumns copies the usable
 * columns out as doubles, lowerPairs lists the column pairs, parallel::run computes one pair per
 * task, and squareFrame wraps the filled k by k buffer. Tasks share that buffer without a lock,
 * because a pair writes just its own cell and the mirrored one. The statistics themselves are
 * plain functions over vectors, and averageRanks and kendallTau can also be called on their own.
 */
#include "lib/frame/correlation.h"

#include "lib/frame/factorize_p.h"
#include "lib/parallel/pool.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>

namespace orvane::frame {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// cols[i] and labels[i] belong to the same source column; skipped columns appear in neither, so
// positions here are not frame positions.
struct Numeric {
    std::vector<std::vector<double>> cols;
    ValueList labels;
    Value name;
};

Numeric numericColumns(const Frame &frame)
{
    Numeric m;
    for (size_t c = 0; c < frame.columnCount(); ++c) {
        const Column &col = frame.columnAt(c);
        const DType t = col.dtype();
        // A list of accepted types, so a text or datetime column drops out of the result instead
        // of failing the call.
        if (t != DType::Float64 && t != DType::Float32 && t != DType::Int64 && t != DType::Bool)
            continue;
        // Everything is computed in double, so integers beyond 2^53 may be rounded here.
        m.cols.push_back(col.toDoubles());
        m.labels.push_back(frame.columns().at(c));
    }
    m.name = frame.columns().name();
    return m;
}

// `values` is the k by k matrix row by row, while a Frame is built from columns, so column j
// gathers values[i * k + j] over the rows i. With k = 3, column 1 takes elements 1, 4 and 7.
Frame squareFrame(const Numeric &m, std::vector<double> values)
{
    const size_t k = m.labels.size();
    std::vector<Column> cols;
    for (size_t j = 0; j < k; ++j) {
        std::vector<double> c(k);
        for (size_t i = 0; i < k; ++i)
            c[i] = values[i * k + j];
        cols.push_back(Column::float64(std::move(c)));
    }
    Index labels(m.labels, m.name);
    return Frame(std::move(cols), labels, labels);
}

// Pairs with y <= x, diagonal included: k = 3 gives (0,0), (1,0), (1,1), (2,0), (2,1), (2,2), that
// is k(k+1)/2. Listing each unordered pair once is what lets the parallel tasks write both
// mirrored cells without meeting.
std::vector<std::pair<size_t, size_t>> lowerPairs(size_t k)
{
    std::vector<std::pair<size_t, size_t>> pairs;
    for (size_t x = 0; x < k; ++x)
        for (size_t y = 0; y <= x; ++y)
            pairs.emplace_back(x, y);
    return pairs;
}

// Work is measured in row visits: 10 columns make 55 pairs, and with 1000 rows that is 55000.
size_t pairThreads(size_t pairs, size_t rows)
{
    return detail::workerCount(pairs * rows, 1 << 18);
}

// pandas' nancorr: Welford's updates over rows where both cells are finite.
double welford(const std::vector<double> &a, const std::vector<double> &b, int minp, bool cov,
               int ddof)
{
    int64_t nobs = 0;
    double meanx = 0, meany = 0, ssqdmx = 0, ssqdmy = 0, covxy = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double vx = a[i], vy = b[i];
        if (!std::isfinite(vx) || !std::isfinite(vy))
            continue;
        ++nobs;
        // The deviations are taken from the means before this row, and the sums below multiply
        // them by deviations from the updated means. For 1 then 3: dx is 2, the mean becomes 2,
        // and ssqdmx grows by (3 - 2) * 2 = 2, the exact sum of squares. Moving the mean updates
        // up or down breaks this.
        const double dx = vx - meanx, dy = vy - meany;
        meanx += 1.0 / double(nobs) * dx;
        meany += 1.0 / double(nobs) * dy;
        ssqdmx += (vx - meanx) * dx;
        ssqdmy += (vy - meany) * dy;
        covxy += (vx - meanx) * dy;
    }
    if (nobs < minp)
        return kNaN;
    // `ddof` matters only for covariance. A zero divisor, from a constant column or from as many
    // rows as `ddof`, ends as NaN.
    const double divisor = cov ? double(nobs - ddof) : std::sqrt(ssqdmx * ssqdmy);
    return divisor != 0 ? covxy / divisor : kNaN;
}

// Discordant pairs of y (after sorting by x, ties by y): inversions by merge sort.
int64_t inversions(std::vector<int64_t> &v, std::vector<int64_t> &tmp, size_t lo, size_t hi)
{
    if (hi - lo < 2)
        return 0;
    const size_t mid = (lo + hi) / 2;
    int64_t count = inversions(v, tmp, lo, mid) + inversions(v, tmp, mid, hi);
    size_t i = lo, j = mid, k = lo;
    while (i < mid && j < hi) {
        // Strictly less: equal values are taken from the left half and add nothing, so ties in y
        // never count as discordant.
        if (v[j] < v[i]) {
            // v[j] is smaller than everything still waiting in the left half, so it forms mid - i
            // inversions at once.
            count += int64_t(mid - i);
            tmp[k++] = v[j++];
        } else {
            tmp[k++] = v[i++];
        }
    }
    while (i < mid)
        tmp[k++] = v[i++];
    while (j < hi)
        tmp[k++] = v[j++];
    std::copy(tmp.begin() + int64_t(lo), tmp.begin() + int64_t(hi), v.begin() + int64_t(lo));
    return count;
}

// Needs equal values next to each other. A run of c equal values holds c(c-1)/2 pairs: 1, 2, 2, 2
// gives 3.
int64_t tiedPairs(const std::vector<double> &sorted)
{
    int64_t ties = 0;
    for (size_t i = 0; i < sorted.size();) {
        size_t j = i + 1;
        while (j < sorted.size() && sorted[j] == sorted[i])
            ++j;
        const int64_t c = int64_t(j - i);
        ties += c * (c - 1) / 2;
        i = j;
    }
    return ties;
}

} // namespace

// Sorts positions, not values, so each rank can be written back to its original place. For 10, 20,
// 20, NaN the result is 1, 2.5, 2.5, NaN.
std::vector<double> averageRanks(std::span<const double> values)
{
    // NaN is kept out of the sort because it compares false with everything and would break the
    // ordering std::stable_sort relies on.
    std::vector<size_t> order;
    order.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        if (!std::isnan(values[i]))
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return values[a] < values[b]; });
    std::vector<double> ranks(values.size(), kNaN);
    for (size_t i = 0; i < order.size();) {
        size_t j = i + 1;
        while (j < order.size() && values[order[j]] == values[order[i]])
            ++j;
        // Positions i..j-1 share the mean of ranks i+1..j.
        const double r = (double(i + 1) + double(j)) / 2.0;
        for (size_t k = i; k < j; ++k)
            ranks[order[k]] = r;
        i = j;
    }
    return ranks;
}

// Sorting by x reduces discordant pairs to inversions in y, which takes n log n steps instead of
// visiting each pair.
double kendallTau(std::span<const double> x, std::span<const double> y)
{
    const size_t n = x.size();
    if (n != y.size())
        throw std::invalid_argument("All inputs to `kendalltau` must be of the same size, found "
                                    "x-size " +
                                    std::to_string(n) + " and y-size " + std::to_string(y.size()));
    if (n == 0)
        return kNaN;
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Ties in x are ordered by rising y, so pairs equal in x produce no inversions.
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return x[a] < x[b] || (x[a] == x[b] && y[a] < y[b]); });
    // Dense ranks of y so the inversion count works on integers.
    std::vector<double> ys(y.begin(), y.end());
    std::sort(ys.begin(), ys.end());
    std::vector<int64_t> yr(n);
    // The rank is the position of the first equal value in ys, so ties share it: y of 3, 1, 3
    // gives 1, 0, 1.
    for (size_t k = 0; k < n; ++k)
        yr[k] = std::lower_bound(ys.begin(), ys.end(), y[order[k]]) - ys.begin();
    std::vector<double> xs(n);
    for (size_t k = 0; k < n; ++k)
        xs[k] = x[order[k]];
    // Joint ties: runs equal in both x and y.
    int64_t ntie = 0;
    for (size_t i = 0; i < n;) {
        size_t j = i + 1;
        while (j < n && xs[j] == xs[i] && yr[j] == yr[i])
            ++j;
        const int64_t c = int64_t(j - i);
        ntie += c * (c - 1) / 2;
        i = j;
    }
    const int64_t xtie = tiedPairs(xs), ytie = tiedPairs(ys);
    std::vector<int64_t> tmp(n);
    // This sorts yr in place, so the joint ties above must be counted first, while yr still lines
    // up with xs.
    const int64_t dis = inversions(yr, tmp, 0, n);
    const int64_t tot = int64_t(n) * int64_t(n - 1) / 2;
    // All pairs tied on one side would make a square root below zero in value and divide by it; a
    // single element also ends here, with tot = 0.
    if (xtie == tot || ytie == tot)
        return kNaN;
    // Pairs tied in both were subtracted twice, hence + ntie; the rest is concordant plus
    // discordant. For x = 1, 2, 3 and y = 1, 3, 2: 3 - 0 - 0 + 0 - 2 = 1, so tau is 1/3.
    const int64_t conMinusDis = tot - xtie - ytie + ntie - 2 * dis;
    double tau =
        double(conMinusDis) / std::sqrt(double(tot - xtie)) / std::sqrt(double(tot - ytie));
    // Rounding in the divisions can land just outside -1 to 1.
    return std::min(1.0, std::max(-1.0, tau));
}

Frame corr(const Frame &frame, std::string_view method, int minPeriods)
{
    if (method != "pearson" && method != "kendall" && method != "spearman")
        throw std::invalid_argument("method must be either 'pearson', 'spearman', 'kendall', or "
                                    "a callable, '" +
                                    std::string(method) + "' was supplied");
    const Numeric m = numericColumns(frame);
    const size_t k = m.cols.size();
    const size_t n = k ? m.cols[0].size() : 0;
    // Starting from NaN lets a pair with too few rows simply be left unwritten.
    std::vector<double> out(k * k, kNaN);
    const auto pairs = lowerPairs(k);
    const size_t threads = pairThreads(pairs.size(), n);

    if (method == "pearson") {
        parallel::run(
            pairs.size(),
            [&](size_t p) {
                const auto [x, y] = pairs[p];
                // The diagonal goes through welford too: 1 up to rounding, but NaN for a constant
                // column.
                out[x * k + y] = out[y * k + x] =
                    welford(m.cols[x], m.cols[y], minPeriods, false, 1);
            },
            threads);
    } else if (method == "spearman") {
        // pandas' nancorr_spearman: ranks of whole columns, re-ranked over the shared rows
        // when the two columns miss different rows.
        std::vector<std::vector<double>> ranks(k);
        std::vector<std::vector<uint8_t>> finite(k);
        bool allFinite = true;
        for (size_t c = 0; c < k; ++c) {
            ranks[c] = averageRanks(m.cols[c]);
            finite[c].resize(n);
            for (size_t i = 0; i < n; ++i) {
                finite[c][i] = std::isfinite(m.cols[c][i]);
                allFinite = allFinite && finite[c][i];
            }
        }
        if (int64_t(n) >= minPeriods) {
            parallel::run(
                pairs.size(),
                [&](size_t p) {
                    const auto [x, y] = pairs[p];
                    std::vector<double> rx, ry;
                    bool sameRows = true;
                    for (size_t i = 0; i < n; ++i) {
                        sameRows = sameRows && finite[x][i] == finite[y][i];
                        if (finite[x][i] && finite[y][i]) {
                            rx.push_back(ranks[x][i]);
                            ry.push_back(ranks[y][i]);
                        }
                    }
                    const size_t nobs = rx.size();
                    if (!allFinite && int64_t(nobs) < minPeriods)
                        return;
                    // Whole-column ranks have gaps once rows drop out: 1, 2, 3 without its second
                    // row leaves 1, 3, which ranking again turns into 1, 2.
                    if (!allFinite && !sameRows) {
                        rx = averageRanks(rx);
                        ry = averageRanks(ry);
                    }
                    // Ranks 1 to nobs average (nobs + 1) / 2 even with ties, so no pass is needed:
                    // 4 rows give 2.5.
                    const double mean = (double(nobs) + 1.0) / 2.0;
                    double sxy = 0, sxx = 0, syy = 0;
                    for (size_t i = 0; i < nobs; ++i) {
                        const double vx = rx[i] - mean, vy = ry[i] - mean;
                        sxy += vx * vy;
                        sxx += vx * vx;
                        syy += vy * vy;
                    }
                    const double divisor = std::sqrt(sxx * syy);
                    out[x * k + y] = out[y * k + x] = divisor != 0 ? sxy / divisor : kNaN;
                },
                threads);
        }
    } else {
        parallel::run(
            pairs.size(),
            [&](size_t p) {
                const auto [x, y] = pairs[p];
                std::vector<double> a, b;
                for (size_t i = 0; i < n; ++i) {
                    // kendallTau sorts its input and expects no missing values, so the shared rows
                    // are copied out first.
                    if (std::isfinite(m.cols[x][i]) && std::isfinite(m.cols[y][i])) {
                        a.push_back(m.cols[x][i]);
                        b.push_back(m.cols[y][i]);
                    }
                }
                double c;
                // The diagonal skips kendallTau, which would return NaN for a constant column
                // because all its pairs are tied.
                if (int64_t(a.size()) < minPeriods)
                    c = kNaN;
                else if (x == y)
                    c = 1.0;
                else
                    c = kendallTau(a, b);
                out[x * k + y] = out[y * k + x] = c;
            },
            threads);
    }
    return squareFrame(m, std::move(out));
}

// Chooses one of two methods for the whole matrix: a single NaN in any numeric column sends every
// pair through welford, otherwise means are computed once per column and reused.
Frame cov(const Frame &frame, std::optional<int> minPeriods, int ddof)
{
    const Numeric m = numericColumns(frame);
    const size_t k = m.cols.size();
    const size_t n = k ? m.cols[0].size() : 0;
    std::vector<double> out(k * k, kNaN);
    bool anyNaN = false;
    for (const auto &c : m.cols)
        for (double v : c)
            anyNaN = anyNaN || std::isnan(v);
    const auto pairs = lowerPairs(k);
    const size_t threads = pairThreads(pairs.size(), n);
    if (!anyNaN) {
        // numpy's cov: centred products over every row.
        if (minPeriods && *minPeriods > int(n))
            return squareFrame(m, std::move(out));
        std::vector<double> means(k, 0.0);
        for (size_t c = 0; c < k; ++c) {
            double s = 0;
            for (double v : m.cols[c])
                s += v;
            means[c] = s / double(n);
        }
        // Signed arithmetic, since subtracting from an unsigned count would wrap when `ddof`
        // exceeds n. Three rows with ddof 1 divide by 2; one row gives 0 and so NaN.
        const double fact = double(int64_t(n) - ddof);
        parallel::run(
            pairs.size(),
            [&](size_t p) {
                const auto [x, y] = pairs[p];
                double s = 0;
                for (size_t i = 0; i < n; ++i)
                    s += (m.cols[x][i] - means[x]) * (m.cols[y][i] - means[y]);
                out[x * k + y] = out[y * k + x] = fact > 0 ? s / fact : kNaN;
            },
            threads);
        return squareFrame(m, std::move(out));
    }
    // Even at the default of 1, a pair sharing one row is NaN with ddof 1, through welford's zero
    // divisor.
    const int minp = minPeriods ? *minPeriods : 1;
    parallel::run(
        pairs.size(),
        [&](size_t p) {
            const auto [x, y] = pairs[p];
            out[x * k + y] = out[y * k + x] = welford(m.cols[x], m.cols[y], minp, true, ddof);
        },
        threads);
    return squareFrame(m, std::move(out));
}

} // namespace orvane::frame
