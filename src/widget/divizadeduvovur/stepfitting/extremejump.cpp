/*
 * Finds downward events from the jumps between neighbouring local extremes of the raw trace,
 * without denoising. The spread of those jumps sets one threshold, sigma, which both starts an
 * event and decides when it has ended. Each event gets a baseline from the samples before it, a
 * level, a charge and one row, while the fitted trace is overwritten with the two means.
 */
#include "widget/divizadeduvovur/stepfitting/stepfitting.h"
#include "widget/divizadeduvovur/stepfitting/working_p.h"

#include <cmath>

namespace orvane::stepfitting {

using namespace detail;

std::pair<EventRows, FitTrace> SignalExtraction::extremejump(double initialTime,
                                                             std::span<const double> data,
                                                             int64_t nsigma, int64_t fs, bool is_up)
{
    const std::size_t n = data.size();
    const double rate = double(fs);
    std::vector<double> pt, pc;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double a = data[i - 1], b = data[i], c = data[i + 1];
        // Keeps any point not strictly between its neighbours, so the points of a flat stretch
        // count as well: 1, 3, 2 keeps 3, but 1, 2, 3 drops 2.
        if (((a <= b) & (b >= c)) | ((a >= b) & (b <= c))) {
            pt.push_back(double(i));
            pc.push_back(b);
        }
    }
    const std::size_t m = pc.size();
    std::vector<double> diff;
    for (std::size_t p = 0; p + 1 < m; ++p)
        diff.push_back(pc[p + 1] - pc[p]);
    const double sigma = double(nsigma) * meanStd(diff).std;
    FitTrace fit;
    parallelCopy(data, fit.data1.vector());
    TraceVector &data1 = fit.data1.vector();
    EventRows rows;
    // For upward signals the result is an unchanged copy of the trace and no rows.
    if (is_up)
        return {std::move(rows), std::move(fit)};

    std::vector<std::size_t> jumps;
    for (std::size_t p = 0; p < diff.size(); ++p)
        if (std::fabs(diff[p]) > sigma && diff[p] < 0)
            jumps.push_back(p);
    int64_t startPoint = 0, endPoint = 0;
    bool any = false;
    double prevInitial = 0, prevTime = 0;
    for (std::size_t index = 0; index < jumps.size(); ++index) {
        progress(index, jumps.size());
        const auto top = int64_t(pt[jumps[index]]);
        // A jump inside the event just measured belongs to it; one exactly at endPoint may open
        // the next event.
        if (startPoint < top && top < endPoint)
            continue;
        startPoint = top;
        // The baseline takes up to 100 samples before the jump but never reaches behind the
        // previous event's end: startPoint = 250 and endPoint = 200 give samples 200 to 250.
        const int64_t first = startPoint - 100 > endPoint ? startPoint - 100 : endPoint;
        MeanStd base;
        if (first <= startPoint) {
            base = meanStd(data.subspan(std::size_t(first), std::size_t(startPoint - first + 1)));
            std::fill(data1.begin() + first, data1.begin() + startPoint + 1, base.mean);
        }
        const double b = base.mean, threshold = b - sigma;
        std::size_t j = jumps[index] + 1;
        const auto signalStart = int64_t(pt[j]);
        int64_t signalEnd = 0;
        bool ranOut = true;
        // Walks the extremes until one returns near the baseline. With b = 100 and sigma = 30,
        // values of 60 and 80 stay in the event, since 80 is still more than sigma / 3 below b,
        // and 95 ends it.
        while (j < m) {
            const double v = pc[j];
            if (v < threshold) {
                ++j;
            } else if (v > threshold && std::fabs(v - b) > sigma / 3 && v < b) {
                signalEnd = int64_t(pt[j - 1]);
                ++j;
            } else {
                signalEnd = int64_t(pt[j - 1]);
                ranOut = false;
                break;
            }
        }
        if (ranOut)
            j = m - 1;
        endPoint = int64_t(pt[j]);
        const double signalTime = double(endPoint - startPoint) / rate;
        MeanStd level;
        if (signalEnd >= signalStart)
            level = meanStd(
                data.subspan(std::size_t(signalStart), std::size_t(signalEnd - signalStart + 1)));
        for (int64_t i = startPoint + 1; i <= endPoint - 1; ++i)
            data1[std::size_t(i)] = level.mean;
        double area = 0;
        for (int64_t i = startPoint; i + 1 <= endPoint - 1; ++i)
            area += (data[std::size_t(i)] + data[std::size_t(i) + 1]) / 2.0 / rate;
        const double charge = b * signalTime - area;
        const double c = level.mean;
        const double initial = double(startPoint) / rate * 1000.0 + initialTime;
        // Gap between the previous event's end and this start: 10 ms plus a length of 2 ms, then a
        // start at 15 ms, gives 3 ms. The first row has 0.
        const double timediff = any ? initial - prevInitial - prevTime : 0.0;
        const double row[17] = {
            b,      base.std,  c,       c / b,    b - c, (b - c) / c, signalTime * 1000.0,
            charge, level.std, initial, timediff, -1.0,  -1.0,        double(index),
            1.0,    -1.0,      0.0};
        rows.append(row);
        any = true;
        prevInitial = initial;
        prevTime = signalTime * 1000.0;
    }
    return {std::move(rows), std::move(fit)};
}

} // namespace orvane::stepfitting
