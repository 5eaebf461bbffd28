#include "widget/divizadeduvovur/stepfitting/stepfitting.h"
#include "widget/divizadeduvovur/stepfitting/working_p.h"
#include "widget/divizadeduvovur/twostatefit.h"

#include "lib/parallel/pool.h"

#include <QLoggingCategory>

#include <cmath>
#include <exception>
#include <functional>

Q_LOGGING_CATEGORY(lcStepfitting, "orvane.widget.divizadeduvovur.stepfitting")

namespace orvane::stepfitting {

using namespace detail;

namespace {

// One event as the sequential pass prepares it for its fit.
struct Prepared {
    std::size_t group = 0;
    int64_t baseFrom = 0, startpoint = 0; // baseline marking [baseFrom, startpoint]
    double base = 0;
    std::size_t windowFrom = 0;
    std::vector<double> window;
    double estart = 0, eend = 0, deltaI = 0, inittime = 0, signalRMS = 0, baseStd = 0;
    std::string skip; // why the event is not fitted
    twostatefit::Adept2Result fit;
};

} // namespace

std::pair<EventRows, FitTrace>
SignalExtraction::singleStepAdept2(double initialTime, std::span<const double> data,
                                   double stepThrehold, double baseLine, double fluctuation,
                                   int64_t fs, bool is_up, const PrepareParm &prepareparm)
{
    WorkingCopy work(data);
    const Denoised denoised(data, prepareparm);
    const std::span<const double> smooth = denoised.view();
    const std::vector<Group> groups = searchCandidates(smooth, fluctuation, stepThrehold, is_up);
    // Both columns start as the denoised trace, with the fits written over it (kept as writes
    // until the trace is read).
    FitTrace fit;
    fit.data1.startOver(smooth, denoised.owner());
    fit.data2.startOver(smooth, denoised.owner());
    EventRows rows;
    const std::size_t k = groups.size();
    if (k == 0)
        return {std::move(rows), std::move(fit)};

    const Extremes x(smooth);
    const double tol = fluctuation / 3.0, rate = double(fs);
    const auto n = int64_t(data.size());
    const auto beyondBase = [&](double c) { return is_up ? c > baseLine : c < baseLine; };
    // Sequential pass: starts, baselines, ends, clipping and windows. The fits depend on
    // nothing that a fit returns, so they run afterwards on the worker pool.
    std::vector<Prepared> events(k);
    int64_t virtualEnd = 0;
    for (std::size_t g = 0; g < k; ++g) {
        Prepared &ev = events[g];
        ev.group = g;
        const auto first = std::size_t(groups[g].front().time);
        std::size_t s = x.prev(first);
        while (std::fabs(x.value(s) - baseLine) > tol && beyondBase(x.value(s)) && s != x.first())
            s = x.prev(s);
        const auto startpoint = int64_t(s);
        const int64_t baseFrom = startpoint - 100 > virtualEnd ? startpoint - 100 : virtualEnd;
        ev.baseFrom = baseFrom;
        ev.startpoint = startpoint;
        MeanStd base;
        if (baseFrom <= startpoint)
            base = meanStd(work.read(std::size_t(baseFrom), std::size_t(startpoint) + 1));
        ev.base = base.mean;
        ev.baseStd = base.std;
        std::size_t e = x.next(std::size_t(groups[g].back().time));
        auto endpoint = int64_t(groups[g].back().time);
        while (true) {
            if (e == npos) {
                e = x.last();
                break;
            }
            const double c = x.value(e);
            const bool inside = is_up ? c > stepThrehold : c < stepThrehold;
            const bool shallow =
                is_up ? (c < stepThrehold && c > baseLine) : (c > stepThrehold && c < baseLine);
            if (inside)
                endpoint = int64_t(e);
            else if (!(shallow && std::fabs(c - ev.base) > tol))
                break;
            e = x.next(e);
        }
        const int64_t prevVirtualEnd = virtualEnd;
        virtualEnd = int64_t(e);
        if (baseFrom > startpoint) {
            ev.skip = "its start lies before the end of the event before it";
            continue;
        }
        const int64_t fitBase =
            startpoint - 100 > prevVirtualEnd ? 100 : startpoint - prevVirtualEnd;
        const double realtime = double(endpoint - startpoint) / rate;
        // Clip the stretch from the start to the virtual end at the baseline, then charge.
        work.clipRange(std::size_t(startpoint), std::size_t(std::max(virtualEnd, startpoint)),
                       ev.base, is_up);
        double sum = 0;
        for (double v :
             work.read(std::size_t(startpoint), std::size_t(std::max(virtualEnd, startpoint))))
            sum += is_up ? v - ev.base : ev.base - v;
        const double charge = sum / rate;
        ev.deltaI = charge / realtime;
        ev.windowFrom = std::size_t(startpoint - fitBase);
        const auto windowTo = std::size_t(std::min(virtualEnd + 100, n));
        ev.window = work.read(ev.windowFrom, windowTo);
        ev.estart = double(fitBase);
        ev.eend = double(virtualEnd - endpoint);
        ev.inittime = double(startpoint - fitBase) / rate * 1000.0 + initialTime;
        ev.signalRMS = meanStd(data.subspan(first, std::size_t(endpoint) - first + 1)).std;
        if (is_up) {
            // The fit measures the depth below the open level; an upward event is a negative
            // depth of the same size.
            ev.deltaI = -ev.deltaI;
        }
    }

    const auto fitEvent = [&](std::size_t g) {
        Prepared &ev = events[g];
        if (!ev.skip.empty())
            return;
        try {
            ev.fit = twostatefit::fit_adept2(ev.window, 1.0 / rate, ev.base, ev.estart, ev.eend,
                                             ev.deltaI, ev.inittime, ev.signalRMS, ev.baseStd,
                                             double(g));
            if (!ev.fit.converged)
                ev.skip = ev.fit.message;
        } catch (const std::exception &e) {
            ev.skip = e.what();
        }
    };
    // The fits are the costly part: a group's progress value is sent once its fit has ended
    // (counted on this thread, in order), not during the quick pass before.
    std::size_t told = 0;
    const std::function<void(std::size_t, std::size_t)> tick = [&](std::size_t ended, std::size_t) {
        for (; told < ended; ++told)
            progress(told, k);
    };
    {
        const parallel::TickScope ticks(&tick);
        parallel::run(k, fitEvent);
    }
    tick(k, k);

    // Writes and rows in event order, as the sequential model makes them.
    double prevInitial = 0, prevTime = 0;
    bool any = false;
    for (Prepared &ev : events) {
        if (ev.baseFrom <= ev.startpoint)
            fit.data1.fill(std::size_t(ev.baseFrom), std::size_t(ev.startpoint) + 1, ev.base);
        if (!ev.skip.empty()) {
            // The failure's own text, at error level, and on to the next event.
            qCCritical(lcStepfitting, "%s", ev.skip.c_str());
            continue;
        }
        fit.data1.write(ev.windowFrom, std::move(ev.fit.s2));
        fit.data2.write(ev.windowFrom, std::move(ev.fit.s3));
        auto rs = ev.fit.rs;
        if (is_up) {
            // Changes and charge count in the event direction.
            rs[4] = -rs[4];
            rs[5] = -rs[5];
            rs[7] = -rs[7];
        }
        const double timediff = any ? rs[9] - prevInitial - prevTime : 0.0;
        double row[17];
        std::copy(rs.begin(), rs.begin() + 10, row);
        row[10] = timediff;
        std::copy(rs.begin() + 10, rs.end(), row + 11);
        rows.append(row);
        prevInitial = rs[9];
        prevTime = rs[6];
        any = true;
    }
    return {std::move(rows), std::move(fit)};
}

} // namespace orvane::stepfitting
