/*
 * Measures steps in a trace by starting from thinned extremes of the smoothed signal and following
 * each one through the raw samples. thinClosePairs and removalFlags reduce the extremes to points
 * that differ by at least the fluctuation, and the individual multi-step analysis uses the same
 * two helpers. faradayStep then takes the point before each candidate as onset, a baseline before
 * that, and slides a window forward to find the end.
 */
#include "widget/divizadeduvovur/stepfitting/stepfitting.h"
#include "widget/divizadeduvovur/stepfitting/working_p.h"

#include <algorithm>
#include <cmath>

namespace orvane::stepfitting {

using namespace detail;

namespace detail {

// Turns flags for m - 1 neighbouring pairs into flags for m points. The second to last point
// always stays: close = {1, 0, 1} gives remove = {1, 0, 0, 1}. There must be at least one pair, or
// the index m - 2 would wrap.
std::vector<char> removalFlags(const std::vector<char> &close)
{
    const std::size_t m = close.size() + 1;
    std::vector<char> remove(m, 0);
    for (std::size_t q = 0; q + 2 < m; ++q)
        remove[q] = close[q];
    remove[m - 1] = close[m - 2];
    return remove;
}

} // namespace detail

// Thinning of close neighbours: of every pair closer than the limit the earlier point goes,
// except in the last pair, where the last point goes; repeated until no pair is close.
void thinClosePairs(std::vector<double> &t, std::vector<double> &c, double limit,
                    std::vector<std::size_t> *positions)
{
    // Removing a point makes new neighbours that may be close in turn, hence the repetition. It
    // ends because a close pair always costs at least one point. With limit 1, the values 1, 5,
    // 5.2, 9 become 1, 5.2, 9 in one pass.
    while (c.size() >= 2) {
        const std::size_t m = c.size();
        std::vector<char> close(m - 1);
        bool any = false;
        // The assignment sits inside a non-short-circuit |=, so each flag is set even after any
        // has become true.
        for (std::size_t q = 0; q + 1 < m; ++q)
            any |= (close[q] = std::fabs(c[q] - c[q + 1]) < limit);
        if (!any)
            break;
        const std::vector<char> remove = removalFlags(close);
        std::size_t w = 0;
        for (std::size_t q = 0; q < m; ++q)
            if (!remove[q]) {
                t[w] = t[q];
                c[w] = c[q];
                // positions is compacted in step with t and c and so must start with the same
                // length.
                if (positions)
                    (*positions)[w] = (*positions)[q];
                ++w;
            }
        t.resize(w);
        c.resize(w);
        if (positions)
            positions->resize(w);
    }
}

std::pair<EventRows, FitTrace>
SignalExtraction::faradayStep(std::span<const double> data, double fluctuation, int64_t fs,
                              double stepThrehold, double end_th, int64_t base_num, int64_t end_num,
                              bool is_up, double initialtime, const PrepareParm &prepareparm)
{
    const Denoised denoised(data, prepareparm);
    const std::span<const double> smooth = denoised.view();
    // Candidates come from the smoothed trace, but baseline, end and level below are measured on
    // the raw data.
    ExtremeList sus = suspectExtremes(smooth, fluctuation);
    thinClosePairs(sus.time, sus.current, fluctuation, nullptr);
    FitTrace fit;
    parallelCopy(smooth, fit.data1.vector());
    TraceVector &d1 = fit.data1.vector();
    EventRows rows;
    std::vector<std::size_t> t1;
    // t1 holds indices into the thinned list rather than sample numbers, so that t1[k] - 1 reaches
    // the preceding point.
    for (std::size_t q = 0; q < sus.current.size(); ++q)
        if (is_up ? sus.current[q] > stepThrehold : sus.current[q] < stepThrehold)
            t1.push_back(q);
    const auto n = int64_t(data.size());
    const double rate = double(fs);
    double prevInitial = 0, prevTime = 0;
    bool any = false;
    for (std::size_t k = 0; k < t1.size(); ++k) {
        progress(k, t1.size());
        // The first thinned point has no point before it to be the onset: no event.
        if (t1[k] == 0)
            continue;
        const auto s = int64_t(sus.time[t1[k] - 1]);
        // The baseline window is cut at the trace start.
        const int64_t startPoint = std::max<int64_t>(s - base_num, 0);
        const MeanStd base =
            meanStd(data.subspan(std::size_t(startPoint), std::size_t(s - startPoint)));
        const double b = base.mean;
        const auto window = [&](int64_t j) {
            const int64_t e = std::min(j + end_num, n);
            return j < e ? data.subspan(std::size_t(j), std::size_t(e - j))
                         : std::span<const double>();
        };
        auto j = int64_t(sus.time[t1[k]]);
        // Moves the window one sample at a time while its rms lies more than end_th from the
        // baseline on the signal's side. It stops at the first window that does not, or when the
        // trace has run out.
        while (true) {
            const auto w = window(j);
            if (w.empty())
                break;
            const double m = rms(w);
            if (std::fabs(m - b) > end_th && (is_up ? m > b : m < b))
                ++j;
            else
                break;
        }
        // Without a crossing the event ends end_num samples after j; otherwise it ends at the
        // first sample past the baseline. With j = 500 and end_num = 20, a crossing at r = 7 gives
        // e = 507, and none gives 520.
        int64_t e = j + end_num;
        const auto w = window(j);
        for (std::size_t r = 0; r < w.size(); ++r)
            if (is_up ? w[r] < b : w[r] > b) {
                e = j + int64_t(r);
                break;
            }
        const double D = double(e - s) / rate;
        const auto step = data.subspan(std::size_t(s), std::size_t(std::min(e, n) - s));
        // A NaN sample makes the level NaN, as numpy's min and max do: the row is dropped and
        // the fitted trace shows the gap rather than a level.
        double L = step.front();
        for (const double v : step) {
            if (std::isnan(v)) {
                L = v;
                break;
            }
            L = is_up ? std::max(L, v) : std::min(L, v);
        }
        // A candidate that never leaves the baseline on the right side yields no row. A NaN level
        // compares false and passes on, which is how its row reaches the table and is dropped
        // there.
        if (is_up ? L < b : L > b)
            continue;
        for (int64_t i = startPoint; i < s; ++i)
            d1[std::size_t(i)] = b;
        for (int64_t i = s; i < std::min(e, n); ++i)
            d1[std::size_t(i)] = L;
        // Trapezoid sum over the step in current times seconds. The baseline's share is then
        // subtracted in the order that makes a step in the expected direction count as positive.
        double Q = 0;
        for (std::size_t i = 0; i + 1 < step.size(); ++i)
            Q += (step[i] + step[i + 1]) / 2.0 * (1.0 / rate);
        const double charge = is_up ? Q - b * D : b * D - Q;
        const double sd = meanStd(step).std;
        const double dI = is_up ? L - b : b - L;
        const double initial = double(s) / rate * 1000.0 + initialtime;
        const double timediff = any ? initial - prevInitial - prevTime : 0.0;
        // The label is k, the candidate's number, so skipped candidates leave gaps in the
        // numbering.
        const double row[17] = {b,          base.std,  L,  L / b,   dI,       dI / b,
                                D * 1000.0, charge,    sd, initial, timediff, -1,
                                -1,         double(k), 1,  -1,      0};
        rows.append(row);
        any = true;
        prevInitial = initial;
        prevTime = D * 1000.0;
    }
    return {std::move(rows), std::move(fit)};
}

} // namespace orvane::stepfitting
