/*
 * Splits a trace into a staircase of constant levels and reports the stages between the first and
 * the last one. staircase finds extremes of the denoised signal, keeps the large jumps, merges
 * similar runs and computes levels, durations and the fit; stageRows turns these into a summary
 * row and one row per stage. Three entry points share this path: individualMultistep lets
 * exceptions through, runIDMS turns them into a message, and idms returns plain rows with a label
 * and a marker.
 */
#include "lib/value/characters.h"
#include "widget/divizadeduvovur/stepfitting/stepfitting.h"
#include "widget/divizadeduvovur/stepfitting/working_p.h"

#include <cmath>
#include <iostream>
#include <stdexcept>

namespace orvane::stepfitting {

using namespace detail;

// Defined in faraday.cpp; this declaration must keep the same signature, or the link fails.
void thinClosePairs(std::vector<double> &t, std::vector<double> &c, double limit,
                    std::vector<std::size_t> *positions);

namespace {

// levels and durations have the same length K, at least 2 when staircase returns, and fit has one
// value per input sample.
struct Staircase {
    std::vector<double> levels, durations; // L_0 .. L_(K-1), d_0 .. d_(K-1)
    TraceVector fit;
};

// The individual multi-step analysis up to the levels, durations and fit trace.
Staircase staircase(std::span<const double> data, double fluctuation, int64_t fs,
                    const PrepareParm &prepareparm)
{
    const std::vector<double> D = predenoise(data, prepareparm);
    std::vector<double> P, V;
    for (std::size_t i = 1; i + 1 < D.size(); ++i) {
        const double a = D[i - 1], b = D[i], c = D[i + 1];
        if (((a <= b) & (b >= c)) | ((a >= b) & (b <= c))) {
            P.push_back(double(i));
            V.push_back(b);
        }
    }
    std::vector<double> J, W;
    std::vector<std::size_t> pos;
    // A jump point differs from at least one neighbouring extreme by fluctuation or more. The
    // first and last extremes lack a neighbour and are left out. J holds sample numbers, W values,
    // and pos the places in V.
    for (std::size_t q = 1; q + 1 < V.size(); ++q)
        if (std::fabs(V[q] - V[q - 1]) >= fluctuation ||
            std::fabs(V[q] - V[q + 1]) >= fluctuation) {
            J.push_back(P[q]);
            W.push_back(V[q]);
            pos.push_back(q);
        }
    // pos has to shrink together with J, because the runs below are cut by pos while the fit is
    // cut by J.
    thinClosePairs(J, W, fluctuation, &pos);
    // Runs of the extreme list and their levels, weights fixed before merging.
    std::vector<double> L, w;
    // Each run goes from just after the previous jump point up to and including its own: pos = {3,
    // 7} gives extremes 0 to 3 and 4 to 7, both of weight 4. Extremes after the last jump point
    // belong to no run.
    for (std::size_t k = 0; k < pos.size(); ++k) {
        const std::size_t s = k == 0 ? 0 : pos[k - 1] + 1, e = pos[k] + 1;
        L.push_back(rms(std::span<const double>(V).subspan(s, e - s)));
        w.push_back(double(e - s));
    }
    while (L.size() >= 2) {
        const std::size_t m = L.size();
        std::vector<char> close(m - 1);
        bool any = false;
        for (std::size_t q = 0; q + 1 < m; ++q)
            any |= (close[q] = std::fabs(L[q] - L[q + 1]) < fluctuation);
        if (!any)
            break;
        // Goes from left to right, so a merged level feeds into the next merge. With fluctuation
        // 1, levels 10, 10.4, 15 and equal weights, the second becomes 10.2 and the first is
        // removed, leaving 10.2 and 15. The jump point goes with its level, so the merged run ends
        // where its later part ended.
        for (std::size_t q = 0; q + 1 < m; ++q)
            if (close[q])
                L[q + 1] = (L[q] * w[q] + L[q + 1] * w[q + 1]) / (w[q] + w[q + 1]);
        const std::vector<char> remove = removalFlags(close);
        // Weights leave with their levels, so a later pass weighs each level by its own stretch.
        std::size_t keep = 0;
        for (std::size_t q = 0; q < m; ++q)
            if (!remove[q]) {
                L[keep] = L[q];
                w[keep] = w[q];
                J[keep] = J[q];
                ++keep;
            }
        L.resize(keep);
        w.resize(keep);
        J.resize(keep);
    }
    const std::size_t K = J.size();
    // The code below reads J[K - 2], which needs two jump points.
    if (K < 2)
        throw std::out_of_range("individual multi-step: " + std::to_string(K) +
                                " jump points left; at least two are needed for the final level");
    Staircase out;
    out.fit.assign(data.size(), 0.0);
    std::size_t a = 0;
    // Level k covers the samples after the previous jump up to and including J[k].
    for (std::size_t k = 0; k < K; ++k) {
        const auto jk = std::size_t(J[k]);
        for (std::size_t i = a; i <= jk; ++i)
            out.fit[i] = L[k];
        a = jk + 1;
    }
    // The closing level is the rms of the raw samples after the last jump. It replaces the fit
    // from just after the second to last jump to the end, and takes the place of the last level.
    // Jump points are never the final sample, since extremes are sought only between the two ends.
    const auto last = std::size_t(J[K - 1]), second = std::size_t(J[K - 2]);
    const double T = rms(data.subspan(last + 1));
    for (std::size_t i = second + 1; i < data.size(); ++i)
        out.fit[i] = T;
    L[K - 1] = T;
    double prev = 0;
    // The first duration counts from sample 0. With fs = 10000, jumps at 200 and 500 give 20 ms
    // and 30 ms; the time after the last jump is in no duration.
    for (std::size_t k = 0; k < K; ++k) {
        out.durations.push_back((J[k] - prev) * 1000.0 / double(fs));
        prev = J[k];
    }
    out.levels = std::move(L);
    return out;
}

// The stage array: summary row then one row per stage, eight numeric columns.
EventRows stageRows(const Staircase &s)
{
    const std::size_t K = s.levels.size();
    const std::size_t m = K >= 2 ? K - 2 : 0;
    const double L0 = s.levels[0];
    double M = 0, S = 0;
    for (std::size_t j = 1; j <= m; ++j) {
        M += s.levels[j];
        S += s.durations[j];
    }
    // With two levels there is no stage to average, and NaN marks the summary as undefined instead
    // of dividing by zero.
    M = m ? M / double(m) : std::numeric_limits<double>::quiet_NaN();
    EventRows rows;
    rows.cols = 8;
    // A stage index of -1 tells the summary from the stages, which count from 0.
    const double summary[8] = {L0, M, 1.0, L0 - M, (L0 - M) / L0, S, double(m), -1.0};
    rows.append(summary);
    for (std::size_t j = 1; j <= m; ++j) {
        const double Lj = s.levels[j];
        const double row[8] = {
            L0, Lj, Lj / L0, L0 - Lj, (L0 - Lj) / L0, s.durations[j], double(m), double(j - 1)};
        rows.append(row);
    }
    return rows;
}

} // namespace

std::pair<EventRows, FitTrace> SignalExtraction::individualMultistep(std::span<const double> data,
                                                                     double fluctuation, int64_t fs,
                                                                     const PrepareParm &prepareparm)
{
    Staircase s = staircase(data, fluctuation, fs, prepareparm);
    EventRows rows = stageRows(s);
    FitTrace fit;
    fit.data1.vector() = std::move(s.fit);
    return {std::move(rows), std::move(fit)};
}

// Catches std::exception, so a trace with too few jumps comes back with its text in message.
// success is set last, and a caller should test it before using table or fit. Unlike runanalysis,
// it does not drop rows with NaN.
IdmsResult SignalExtraction::runIDMS(std::span<const double> data, double fluctuation, int64_t fs,
                                     const PrepareParm &prepareparm, int64_t signallabel,
                                     const std::string &unit, double initialTime)
{
    (void)signallabel;
    (void)initialTime;
    IdmsResult out;
    try {
        auto [rows, fit] = individualMultistep(data, fluctuation, fs, prepareparm);
        const std::vector<std::string> names{"Baseline",  "Current", "I_I0",       "DeltaI",
                                             "DeltaI_I0", "Time",    "stageCount", "stageindex"};
        const std::vector<std::string> units{unit, unit, "", unit, "", "ms", "", ""};
        frame::Frame table = frame::Frame::fromMatrix(rows.values, rows.rows(), rows.cols);
        table.setColumns(frame::Index::texts(names));
        out.table = std::move(table);
        out.fit = std::move(fit.data1.vector());
        // Four rows of eight cells: names, "None", units and types. They hold the same texts as
        // headerFrame but are laid out by row instead of by column.
        out.header = {names, std::vector<std::string>(8, "None"), units,
                      std::vector<std::string>(8, "float64")};
        for (auto &row : out.header)
            for (auto &cell : row)
                cell = leftCharacters(cell, 20);
        out.success = true;
    } catch (const std::exception &e) {
        out.message = e.what();
        std::cout << e.what() << std::endl;
    }
    return out;
}

IdmsTable idms(std::span<const double> data, double fluctuation, int64_t fs,
               const std::string &unit, double signallabel, double initialTime,
               PrepareParm prepareparm)
{
    (void)unit;
    (void)initialTime;
    // prepareparm was taken by value, so setting the rate here does not reach the caller.
    prepareparm.fs = fs;
    const Staircase s = staircase(data, fluctuation, fs, prepareparm);
    // staircase accepts two levels, but those contain no stage and would give a NaN summary, so
    // this entry point asks for one more.
    if (s.levels.size() < 3)
        throw std::runtime_error("individual multi-step: " + std::to_string(s.levels.size()) +
                                 " levels; a stage needs three");
    const EventRows rows = stageRows(s);
    IdmsTable out;
    out.fit = s.fit;
    for (std::size_t r = 0; r < rows.rows(); ++r) {
        // The stride of 8 must match the cols set in stageRows. The label is inserted after the
        // sixth value, which moves the stage count and index one place to the right.
        const double *v = rows.values.data() + r * 8;
        // "Baseline" .. "Time", "signalLabel", "stageCount", "stageindex", "marker".
        out.rows.push_back({v[0], v[1], v[2], v[3], v[4], v[5], signallabel, v[6], v[7], 0.0});
    }
    return out;
}

} // namespace orvane::stepfitting
