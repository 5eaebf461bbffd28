/*
 * Finds blockades with several current levels in a trace and turns them into table rows and a
 * fitted trace. The three models share their opening: denoise, search candidate groups, then let
 * walkLevels bound each event and collect its extreme values. multistepsorv averages the levels
 * between jumps, multistepAdept uses a similar split as starting values for a curve fit, and
 * multistepsKmeans clusters the samples instead. Events are handled in trace order, because the
 * virtualEnd of one limits how far back the baseline of the next may reach.
 */
#include "widget/divizadeduvovur/stepfitting/stepfitting.h"
#include "widget/divizadeduvovur/stepfitting/working_p.h"

#include "apps/signalExtraction/adept.h"
#include "widget/divizadeduvovur/twostatefit.h"

#include <QLoggingCategory>

#include <cmath>
#include <stdexcept>

Q_DECLARE_LOGGING_CATEGORY(lcStepfitting)

namespace orvane::stepfitting {

using namespace detail;

namespace {

// What the multi-level models share for one group: onset, baseline, end walk and the level
// sequence of extreme values with the sample each position stands for.
struct LevelEvent {
    int64_t first = 0;      // sample of the group's first extreme
    int64_t startpoint = 0; // onset
    int64_t baseFrom = 0;
    MeanStd base;
    int64_t endpoint = 0;
    int64_t virtualEnd = 0;
    std::vector<double> levels; // signalextramepoint
    std::vector<int64_t> times; // peak_time[valuestart + q]
};

// Walks back from the group's first extreme to the onset and forward from its last one to the end.
// The extremes come from the denoised trace, the baseline statistics from the working copy. With
// baseLine 100 and tol 10, the backward walk passes extremes below 90 and stops at the first one
// of 90 or more. The group must not be empty.
LevelEvent walkLevels(const Extremes &x, const WorkingCopy &work, const Group &g, double th,
                      double baseLine, double tol, int64_t prevVirtualEnd)
{
    LevelEvent ev;
    ev.first = int64_t(g.front().time);
    std::size_t s = x.prev(std::size_t(ev.first));
    // Below extreme 0 the walk stops: an event under way at the trace start begins there.
    while (std::fabs(x.value(s) - baseLine) > tol && x.value(s) < baseLine && s != x.first())
        s = x.prev(s);
    ev.startpoint = int64_t(s);
    // The baseline covers up to 100 samples before the onset but does not reach back past the
    // previous event's end. For an onset at 500 it starts at 400, or at 450 if that event ended
    // there.
    ev.baseFrom = ev.startpoint - 100 > prevVirtualEnd ? ev.startpoint - 100 : prevVirtualEnd;
    // If the previous end lies past the onset, no stretch is left to average and base stays as
    // constructed. Callers repeat this comparison before they draw the baseline.
    if (ev.baseFrom <= ev.startpoint)
        ev.base = meanStd(work.read(std::size_t(ev.baseFrom), std::size_t(ev.startpoint) + 1));
    const auto last = std::size_t(g.back().time);
    for (std::size_t e = std::size_t(ev.first); e != npos && e <= last; e = x.next(e)) {
        ev.levels.push_back(x.value(e));
        ev.times.push_back(int64_t(e));
    }
    ev.endpoint = int64_t(last);
    std::size_t e = x.next(last);
    while (true) {
        if (e == npos) {
            // The extremes ran out, so the last one closes an event that is still open at the end
            // of the trace.
            e = x.last();
            break;
        }
        // An extreme below th still belongs to the event and moves endpoint. One between th and
        // baseLine is passed over without adding a level while it is more than tol away from the
        // measured baseline. Any other value ends the walk.
        const double v = x.value(e);
        if (v < th) {
            ev.endpoint = int64_t(e);
            ev.levels.push_back(v);
        } else if (!(v > th && v < baseLine && std::fabs(v - ev.base.mean) > tol)) {
            break;
        }
        e = x.next(e);
    }
    // endpoint is the last extreme counted as a level, virtualEnd the one where the walk stopped;
    // the return to the baseline lies between them.
    ev.virtualEnd = int64_t(e);
    // Positions appended after passed-over extremes stand for the extremes that follow in
    // the list, as the description counts them.
    std::size_t t = std::size_t(ev.times.back());
    // Both lists must end equally long, since callers look up times with an index found in levels.
    // Once no extreme follows, the last sample is repeated.
    while (ev.times.size() < ev.levels.size()) {
        const std::size_t n = x.next(t);
        t = n == npos ? t : n;
        ev.times.push_back(int64_t(t));
    }
    return ev;
}

// Both bounds are inclusive: over(v, 2, 4) covers three values.
MeanStd over(const std::vector<double> &v, std::size_t a, std::size_t b)
{
    return meanStd(std::span<const double>(v).subspan(a, b - a + 1));
}

// Both ends are inclusive, unlike the range in clipCharge. Parts outside the trace are cut and a
// reversed range writes nothing, so callers can pass start + 1 and end - 1 without a check.
void fill(TraceVector &v, int64_t a, int64_t b, double value)
{
    for (int64_t i = std::max<int64_t>(a, 0); i <= b && i < int64_t(v.size()); ++i)
        v[std::size_t(i)] = value;
}

// Clips [startpoint, virtualEnd) at the baseline and returns the charge below it.
double clipCharge(WorkingCopy &work, const LevelEvent &ev, double rate)
{
    // An end before the start becomes an empty range with a charge of 0.
    const auto a = std::size_t(ev.startpoint),
               b = std::size_t(std::max(ev.virtualEnd, ev.startpoint));
    // The clip comes before the sum, so samples above the baseline add nothing instead of
    // cancelling part of the blockade. 100 samples lying 50 below it at 100000 Hz give 5000 /
    // 100000 = 0.05.
    work.clipRange(a, b, ev.base.mean, false);
    double sum = 0;
    for (double v : work.read(a, b))
        sum += ev.base.mean - v;
    return sum / rate;
}

} // namespace

// Splits each event's levels wherever neighbours differ by at least fluctuation2, averages every
// piece and merges those that are too similar to the stage before or too short. An event without a
// jump gives one row; otherwise a summary row with stage index -1 precedes one row per stage.
// Without candidates the result is the denoised trace and no rows.
std::pair<EventRows, FitTrace>
SignalExtraction::multistepsorv(double initialTime, std::span<const double> data,
                                double stepThrehold, double baseLine, double fluctuation,
                                double fluctuation2, int64_t fs, bool is_up,
                                const PrepareParm &prepareparm, double timethrehold)
{
    if (is_up)
        throw std::invalid_argument("multistepsorv: upward events are not supported; this "
                                    "model measures blockades (is_up false)");
    if (fluctuation2 == 0.0)
        fluctuation2 = fluctuation;
    WorkingCopy work(data);
    const Denoised denoised(data, prepareparm);
    const std::span<const double> smooth = denoised.view();
    const auto groups = searchCandidates(smooth, fluctuation, stepThrehold, false);
    FitTrace fit;
    // data1 starts as the denoised trace and is overwritten event by event, so samples outside the
    // events and their baselines keep the denoised values.
    parallelCopy(smooth, fit.data1.vector());
    EventRows rows;
    if (groups.empty())
        return {std::move(rows), std::move(fit)};
    const Extremes x(smooth);
    const double tol = fluctuation / 3.0, rate = double(fs);
    TraceVector &d1 = fit.data1.vector();
    int64_t virtualEnd = 0;
    double prevInitial = 0, prevDuration = 0;
    bool any = false;
    for (std::size_t k = 0; k < groups.size(); ++k) {
        progress(k, groups.size());
        const double label = double(k + 1);
        LevelEvent ev = walkLevels(x, work, groups[k], stepThrehold, baseLine, tol, virtualEnd);
        virtualEnd = ev.virtualEnd;
        const double b = ev.base.mean;
        if (ev.baseFrom <= ev.startpoint)
            fill(d1, ev.baseFrom, ev.startpoint, b);
        const auto &lv = ev.levels;
        const std::size_t L = lv.size();
        // A jump at q means that level q closes a piece and q + 1 opens the next. Levels 60, 61,
        // 40 and 41 with fluctuation2 10 give one jump, at 1, and the pieces 0 to 1 and 2 to 3.
        std::vector<std::size_t> jumps;
        for (std::size_t q = 0; q + 1 < L; ++q)
            if (std::fabs(lv[q] - lv[q + 1]) >= fluctuation2)
                jumps.push_back(q);
        const double T0 = double(ev.startpoint) / rate * 1000.0 + initialTime;
        const double D = double(ev.virtualEnd - ev.startpoint) / rate * 1000.0;
        // Time in ms from the end of the previous event to this onset; the first event has no
        // predecessor and gets 0.
        const double timediff = any ? T0 - prevInitial - prevDuration : 0.0;
        if (jumps.empty()) {
            // This changes the working copy, so the level below is averaged over clipped samples.
            // In the other order, spikes above the baseline would enter the mean.
            const double charge = clipCharge(work, ev, rate);
            const MeanStd level =
                meanStd(work.read(std::size_t(ev.first), std::size_t(ev.endpoint) + 1));
            fill(d1, ev.startpoint + 1, ev.virtualEnd - 1, level.mean);
            const double c = level.mean;
            const double row[17] = {b,  ev.base.std, c,         c / b, b - c,    (b - c) / b,
                                    D,  charge,      level.std, T0,    timediff, -1,
                                    -1, label,       1,         -1,    0};
            rows.append(row);
        } else {
            std::vector<double> stage, stageStd, stageTime;
            int64_t stageStart = ev.startpoint;
            const std::size_t firstJump = jumps.front();
            MeanStd m = over(lv, 0, firstJump);
            int64_t stageEnd = ev.times[firstJump];
            stage.push_back(m.mean);
            stageStd.push_back(m.std);
            stageTime.push_back(double(stageEnd - stageStart) / rate);
            fill(d1, stageStart + 1, stageEnd, m.mean);
            // These two remember where the last kept stage begins, as a level index and as a
            // sample. A merge needs both to recompute that stage from its start.
            std::size_t prevFirst = 0;
            int64_t prevStart = ev.startpoint;
            std::size_t j = firstJump + 1;
            stageStart = stageEnd;
            // Judges the piece from level j to upto, which ends at sample e. It sees j, stageStart
            // and stageEnd by reference, so the loop may move them on only after the call. With
            // fluctuation2 10, a piece at 56 after a stage at 60 merges, as 4 is under 5; so does
            // any piece shorter than timethrehold, in ms.
            const auto candidate = [&](std::size_t upto, int64_t e) {
                const MeanStd c = over(lv, j, upto);
                const bool merge = std::fabs(c.mean - stage.back()) < fluctuation2 * 0.5 ||
                                   double(e - stageEnd) / rate * 1000.0 < timethrehold;
                if (merge) {
                    // Averaged again over the levels of both pieces, so the one with more extremes
                    // weighs more; the mean of the two means would count them equally.
                    const MeanStd all = over(lv, prevFirst, upto);
                    stage.back() = all.mean;
                    stageStd.back() = all.std;
                    stageTime.back() = double(e - prevStart) / rate;
                    fill(d1, prevStart + 1, e, all.mean);
                } else {
                    stage.push_back(c.mean);
                    stageStd.push_back(c.std);
                    stageTime.push_back(double(e - stageStart) / rate);
                    fill(d1, stageStart + 1, e, c.mean);
                    prevFirst = j;
                    prevStart = stageStart;
                }
            };
            // The first jump has already closed the opening stage, so the loop begins with the
            // second.
            for (std::size_t i = 1; i < jumps.size(); ++i) {
                const int64_t e = ev.times[jumps[i]];
                candidate(jumps[i], e);
                j = jumps[i] + 1;
                stageStart = stageEnd = e;
            }
            // The levels after the last jump form a piece that no jump closes. It is never empty,
            // because a jump at q needs a level q + 1.
            candidate(L - 1, ev.endpoint);
            fill(d1, ev.endpoint + 1, ev.virtualEnd, b);
            const double charge = clipCharge(work, ev, rate);
            // Each stage counts the same however long it lasts: stages at 60 and 40 give 50.
            double mean = 0, meanStdv = 0;
            for (std::size_t s = 0; s < stage.size(); ++s) {
                mean += stage[s];
                meanStdv += stageStd[s];
            }
            mean /= double(stage.size());
            meanStdv /= double(stage.size());
            const double count = double(stage.size());
            const double summary[17] = {
                b,  ev.base.std, mean, mean / b, b - mean, (b - mean) / b, D,  charge, meanStdv,
                T0, timediff,    -1,   -1,       label,    count,          -1, 0};
            rows.append(summary);
            for (std::size_t s = 0; s < stage.size(); ++s) {
                const double c = stage[s];
                // The charge stands only in the summary row, so stage rows carry 0 there. Stage
                // times were kept in seconds and become ms here.
                const double row[17] = {
                    b,     ev.base.std, c,  c / b,    b - c, (b - c) / b, stageTime[s] * 1000.0,
                    0.0,   stageStd[s], T0, timediff, -1,    -1,          label,
                    count, double(s),   0};
                rows.append(row);
            }
        }
        any = true;
        prevInitial = T0;
        prevDuration = D;
    }
    return {std::move(rows), std::move(fit)};
}

// Builds stages as starting values and fits a curve to a window around each event. Here pieces
// merge when their means differ by less than the full fluctuation2, and there is no minimum
// duration. An event that cannot be fitted is logged and gives no rows, while the remaining events
// go on.
std::pair<EventRows, FitTrace> SignalExtraction::multistepAdept(
    double initialTime, std::span<const double> data, double stepThrehold, double baseLine,
    double fluctuation, double fluctuation2, int64_t fs, bool is_up, const PrepareParm &prepareparm)
{
    if (is_up)
        throw std::invalid_argument("multistepAdept: upward events are not supported; this "
                                    "model fits blockades (is_up false)");
    WorkingCopy work(data);
    const Denoised denoised(data, prepareparm);
    const std::span<const double> smooth = denoised.view();
    const auto groups = searchCandidates(smooth, fluctuation, stepThrehold, false);
    FitTrace fit;
    parallelCopy(smooth, fit.data1.vector(), &fit.data2.vector());
    EventRows rows;
    if (groups.empty())
        return {std::move(rows), std::move(fit)};
    const Extremes x(smooth);
    const double tol = fluctuation / 3.0, rate = double(fs), dt = 1.0 / rate;
    const auto n = int64_t(data.size());
    TraceVector &d1 = fit.data1.vector(), &d2 = fit.data2.vector();
    int64_t virtualEnd = 0;
    double prevInitial = 0, prevTime = 0;
    bool any = false;
    // There is no bounds check: from plus the length of src must stay within dst.
    const auto copyInto = [](TraceVector &dst, std::size_t from, const std::vector<double> &src) {
        std::copy(src.begin(), src.end(), dst.begin() + std::ptrdiff_t(from));
    };
    for (std::size_t k = 0; k < groups.size(); ++k) {
        progress(k, groups.size());
        const double label = double(k + 1);
        LevelEvent ev = walkLevels(x, work, groups[k], stepThrehold, baseLine, tol, virtualEnd);
        virtualEnd = ev.virtualEnd;
        const double b = ev.base.mean;
        if (ev.baseFrom <= ev.startpoint)
            fill(d1, ev.baseFrom, ev.startpoint, b);
        const auto &lv = ev.levels;
        const std::size_t L = lv.size();
        std::vector<std::size_t> jumps;
        for (std::size_t q = 0; q + 1 < L; ++q)
            if (std::fabs(lv[q] - lv[q + 1]) > fluctuation2)
                jumps.push_back(q);
        // The window reaches 100 samples before the onset, cut at the trace start, and 100
        // samples past the end, cut at the trace end.
        const int64_t from = std::max<int64_t>(ev.startpoint - 100, 0);
        const int64_t to = std::min(ev.virtualEnd + 100, n);
        // The event start counted from the window's first sample. It is 100 as a rule, but 60 for
        // an event that starts at sample 60, where the window is cut at 0.
        const int64_t onset = ev.startpoint - from;
        const double inittime = double(from) / rate * 1000.0 + initialTime;
        // Taken from the caller's samples and not from the working copy, so clipping does not
        // change this value.
        const double signalRMS =
            meanStd(data.subspan(std::size_t(ev.first), std::size_t(ev.endpoint - ev.first + 1)))
                .std;
        // Rows are collected per event and appended after the fit, so an error on the way leaves
        // no partial event in the table.
        std::vector<std::array<double, 17>> eventRows;
        try {
            // Without a baseline stretch b was not measured, and the steps and the fit both depend
            // on it.
            if (ev.baseFrom > ev.startpoint)
                throw std::runtime_error("its start lies before the end of the event before it");
            if (!jumps.empty()) {
                // amps runs from the baseline through the stages and back, and times holds the
                // moment of each change in seconds from the window start. Baseline 100 with stages
                // 60 and 40 gives the steps -40, -20 and 60, and three times to match.
                std::vector<double> stage, amps{b}, times;
                int64_t stageStart = ev.startpoint;
                const std::size_t fj = jumps.front();
                const double m0 = over(lv, 0, fj).mean;
                int64_t stageEnd = ev.times[fj];
                stage.push_back(m0);
                amps.push_back(m0);
                fill(d1, stageStart + 1, stageEnd, m0);
                times.push_back(double(onset) / rate);
                std::size_t prevFirst = 0, j = fj + 1;
                int64_t prevStart = ev.startpoint;
                stageStart = stageEnd;
                const auto candidate = [&](std::size_t upto, int64_t e) {
                    const double c = over(lv, j, upto).mean;
                    if (std::fabs(c - stage.back()) < fluctuation2) {
                        // A merge corrects the last amplitude but adds no time, which keeps steps
                        // and times equally long.
                        const double all = over(lv, prevFirst, upto).mean;
                        stage.back() = all;
                        amps.back() = all;
                        fill(d1, prevStart + 1, e, all);
                    } else {
                        stage.push_back(c);
                        amps.push_back(c);
                        fill(d1, stageStart + 1, e, c);
                        times.push_back(double(stageStart - ev.startpoint + onset) / rate);
                        prevFirst = j;
                        prevStart = stageStart;
                    }
                };
                for (std::size_t i = 1; i < jumps.size(); ++i) {
                    const int64_t e = ev.times[jumps[i]];
                    candidate(jumps[i], e);
                    j = jumps[i] + 1;
                    stageStart = stageEnd = e;
                }
                candidate(L - 1, ev.endpoint);
                fill(d1, ev.endpoint + 1, ev.virtualEnd, b);
                amps.push_back(b);
                times.push_back(double(ev.endpoint - ev.startpoint + onset) / rate);
                std::vector<double> steps;
                for (std::size_t i = 0; i + 1 < amps.size(); ++i)
                    steps.push_back(amps[i + 1] - amps[i]);
                const auto window = work.read(std::size_t(from), std::size_t(to));
                signalextraction::adept fitter(window, dt, b, {steps, times}, inittime);
                const auto r = fitter.runfit();
                if (!r.success)
                    throw std::runtime_error(r.message);
                // The fitted curve replaces the step levels drawn above across the window.
                copyInto(d1, std::size_t(from), r.s2);
                copyInto(d2, std::size_t(from), r.s3);
                // The record's rows in the standard columns: levels as currents, times and time
                // constants in ms, the charge of each level over its dwell, and the levels
                // counted in stageCount (one fewer than the fit's states).
                const double levels = double(r.rs.size() - 1);
                double charge = 0;
                // Starts at 1 because record 0 supplies the event's summary row, not a level.
                for (std::size_t i = 1; i < r.rs.size(); ++i)
                    charge += (b - r.rs[i][1]) * r.rs[i][5];
                const auto &e0 = r.rs[0];
                // The current is rebuilt from the baseline and the ratio: 100 with a ratio of 0.4
                // gives 40.
                const double cur = e0[0] * e0[3];
                eventRows.push_back({e0[0], ev.base.std, cur, e0[3], e0[0] - cur,
                                     (e0[0] - cur) / e0[0], e0[5] * 1000.0, charge, signalRMS,
                                     e0[9], 0.0, e0[6] * 1000.0, e0[7] * 1000.0, label, levels,
                                     -1.0, 0.0});
                for (std::size_t i = 1; i < r.rs.size(); ++i) {
                    const auto &ri = r.rs[i];
                    eventRows.push_back({ri[0], ev.base.std, ri[1], ri[2], ri[3], ri[4],
                                         ri[5] * 1000.0, (ri[0] - ri[1]) * ri[5], signalRMS, ri[9],
                                         0.0, ri[6] * 1000.0, ri[7] * 1000.0, label, levels, ri[11],
                                         0.0});
                }
            } else {
                const double realtime = double(ev.endpoint - ev.startpoint) / rate;
                // The charge has to come before the window is read, because the fit then works on
                // the clipped samples. Divided by realtime it is a depth in the trace's own unit:
                // 0.05 over 0.001 s is 50.
                const double charge = clipCharge(work, ev, rate);
                const auto window = work.read(std::size_t(from), std::size_t(to));
                const auto r = twostatefit::fit_adept2(
                    window, dt, b, double(onset), double(ev.virtualEnd - ev.endpoint),
                    charge / realtime, inittime, signalRMS, ev.base.std, label);
                if (!r.converged)
                    throw std::runtime_error(r.message);
                copyInto(d1, std::size_t(from), r.s2);
                copyInto(d2, std::size_t(from), r.s3);
                std::array<double, 17> row{};
                // The record has no place for the gap between events. Its first ten values fill
                // columns 0 to 9 and the rest start at 11, which leaves column 10 for timediff.
                std::copy(r.rs.begin(), r.rs.begin() + 10, row.begin());
                std::copy(r.rs.begin() + 10, r.rs.end(), row.begin() + 11);
                eventRows.push_back(row);
            }
        } catch (const std::exception &e) {
            // virtualEnd has already moved past this event, but prevInitial and prevTime have not,
            // so the next gap is counted from the last fitted event.
            qCWarning(lcStepfitting, "event %zu not fitted: %s", k + 1, e.what());
            continue;
        }
        // Start and duration come from the event's first row, so the gap follows the fitted values
        // and not the bounds from walkLevels.
        const double start = eventRows.front()[9];
        const double timediff = any ? start - prevInitial - prevTime : 0.0;
        for (auto &row : eventRows) {
            row[10] = timediff;
            rows.append(row);
        }
        any = true;
        prevInitial = start;
        prevTime = eventRows.front()[6];
    }
    return {std::move(rows), std::move(fit)};
}

} // namespace orvane::stepfitting

namespace orvane::stepfitting {

// Clusters the samples of each event and writes one row per event: baseline mean and deviation,
// six values per cluster, then total time, start and gap. data1 receives the cluster means, data2
// the cluster number of each labelled sample and -1 elsewhere.
std::pair<EventRows, FitTrace>
SignalExtraction::multistepsKmeans(double initialTime, std::span<const double> data,
                                   double stepThrehold, double baseLine, double fluctuation,
                                   int64_t fs, int64_t n_cluster, int64_t kernel_size, bool is_up,
                                   const PrepareParm &prepareparm)
{
    if (is_up)
        throw std::invalid_argument("multistepsKmeans: upward events are not supported; this "
                                    "model measures blockades (is_up false)");
    if (n_cluster < 1)
        throw std::invalid_argument("multistepsKmeans: clusterNum must be at least 1");
    const WorkingCopy work(data); // never clipped here: the raw trace
    const Denoised denoised(data, prepareparm);
    const std::span<const double> smooth = denoised.view();
    const auto groups = searchCandidates(smooth, fluctuation, stepThrehold, false);
    FitTrace fit;
    parallelCopy(smooth, fit.data1.vector());
    fit.data2.vector().assign(data.size(), -1.0);
    const auto N = std::size_t(n_cluster);
    EventRows rows;
    // Set before the early return, so an empty table has its width too. Two clusters give 2 + 12 +
    // 3 = 17 columns.
    rows.cols = 6 * N + 5;
    if (groups.empty())
        return {std::move(rows), std::move(fit)};
    const Extremes x(smooth);
    const double tol = fluctuation / 3.0, rate = double(fs);
    TraceVector &d1 = fit.data1.vector(), &labelsOut = fit.data2.vector();
    int64_t virtualEnd = 0;
    std::vector<std::vector<double>> result;
    for (std::size_t k = 0; k < groups.size(); ++k) {
        progress(k, groups.size());
        const LevelEvent ev =
            walkLevels(x, work, groups[k], stepThrehold, baseLine, tol, virtualEnd);
        virtualEnd = ev.virtualEnd;
        const double b = ev.base.mean;
        if (ev.baseFrom <= ev.startpoint)
            fill(d1, ev.baseFrom, ev.startpoint, b);
        const int64_t a = ev.first;
        // The points are copies, so the median filter in signal_cluster leaves data unchanged and
        // the statistics below use unfiltered samples.
        std::vector<std::array<double, 2>> points;
        for (int64_t i = a; i <= ev.endpoint; ++i)
            points.push_back({double(i) / rate, data[std::size_t(i)]});
        const auto res = signal_cluster(points, fs, int(n_cluster), long(kernel_size), fluctuation);
        // An event without usable levels gives no row, and its samples keep the label -1.
        if (!res)
            continue;
        const auto &labels = res->labels;
        for (std::size_t r = 0; r < labels.size(); ++r)
            labelsOut[std::size_t(a) + r] = double(labels[r]);
        std::vector<double> row{b, ev.base.std};
        double timesum = 0;
        for (std::size_t c = 0; c < N; ++c) {
            std::vector<double> S;
            for (std::size_t r = 0; r < labels.size(); ++r)
                if (labels[r] == int64_t(c))
                    S.push_back(data[std::size_t(a) + r]);
            // A label merged into another has no samples left. Six zeros hold its place so that
            // the clusters after it keep their columns.
            if (S.empty()) {
                row.insert(row.end(), 6, 0.0);
                continue;
            }
            const MeanStd m = meanStd(S);
            const double t = double(S.size()) / rate * 1000.0;
            timesum += t;
            // Samples of one cluster need not be adjacent, so the mean is written label by label
            // and not as a range.
            for (std::size_t r = 0; r < labels.size(); ++r)
                if (labels[r] == int64_t(c))
                    d1[std::size_t(a) + r] = m.mean;
            row.insert(row.end(), {m.mean, m.mean / b, b - m.mean, (b - m.mean) / b, t, m.std});
        }
        row.push_back(timesum);
        row.push_back(double(ev.startpoint) / rate * 1000.0 + initialTime);
        result.push_back(std::move(row));
    }
    for (std::size_t r = 0; r < result.size(); ++r) {
        // Computed after the loop, so gaps lie between events that gave a row. Column 6N + 2 is
        // the total time and 6N + 3 the start, which are 14 and 15 for two clusters.
        const double gap =
            r == 0 ? 0.0
                   : result[r][6 * N + 3] - result[r - 1][6 * N + 3] - result[r - 1][6 * N + 2];
        result[r].push_back(gap);
        rows.append(result[r]);
    }
    return {std::move(rows), std::move(fit)};
}

} // namespace orvane::stepfitting
