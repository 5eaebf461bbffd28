/*
 * Stacks all Y columns as traces on one axes. _plot scales every column first, because offsetStep
 * needs the whole set to find one common step, and then lifts the i-th trace by i steps. Ticks and
 * labels are gathered in the same loop and replace the y scale, so the axis names the traces
 * instead of showing values. The axes record is taken after the margins and tickers are set.
 */
#include "apps/visualization/orvfig/ploter/lineoffsetstack.h"

#include "apps/preprocessing/normalization.h"
#include "apps/visualization/countguard.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "lib/plot/figure.h"

#include <QLoggingCategory>

#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcLineoffset, "orvane.apps.visualization.orvfig.ploter.lineoffsetstack")

namespace orvane::visualization {

namespace {

// NaN for an empty vector, and also as soon as one value is NaN, since the sum carries it; _plot
// relies on this to decide on its warning.
double mean(const std::vector<double> &v)
{
    double s = 0;
    for (double x : v)
        s += x;
    return v.empty() ? std::numeric_limits<double>::quiet_NaN() : s / double(v.size());
}

} // namespace

double offsetStep(const std::vector<std::vector<double>> &scaled)
{
    double m = -1;
    for (const auto &col : scaled) {
        // Inverted start limits: a column without a finite value keeps hi below lo and is skipped
        // by the test after the loop.
        double lo = HUGE_VAL, hi = -HUGE_VAL;
        for (double v : col)
            if (std::isfinite(v)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        if (hi >= lo)
            m = std::max(m, hi - lo);
    }
    // The step comes from the finite ranges only: a constant or gapped column (all NaN once
    // scaled) would make it NaN and blank every trace. Constant finite ranges (0) and no
    // finite values at all keep the traces one height apart.
    if (!(m > 0))
        m = 1;
    // Scaled columns spanning 0..1 and 0..0.5 give m = 1 and a step of 2, so a gap as high as the
    // tallest trace stays free.
    return m + m * 1;
}

LineYoffsetplot::LineYoffsetplot(QWidget *parent) : Linechart(parent)
{
    setProtocol(":/blue/line_blue.svg", "LineYoffset", false, "LineYoffset");
}

void LineYoffsetplot::_plot(const PlotInput &data)
{
    const auto pairs = pairXY(data);
    checkYColumns("LineYoffset", pairs.size());
    std::vector<std::vector<double>> scaled;
    for (const auto &[x, y] : pairs) {
        scaled.push_back(preprocessing::normlization(numbers(y)));
        if (std::isnan(mean(scaled.back())))
            qCWarning(lcLineoffset,
                      "%s: a constant column or a missing value leaves the trace "
                      "without a scale; it is not drawn",
                      pairNames(x, y).second.c_str());
    }
    const double step = offsetStep(scaled);
    std::vector<double> ticks;
    std::vector<std::string> labels;
    plot::Axes *ax = creatax();
    for (size_t i = 0; i < pairs.size(); ++i) {
        const auto &[x, y] = pairs[i];
        std::vector<double> lifted = scaled[i];
        for (double &v : lifted)
            v += double(i) * step;
        creatartist("line" + std::to_string(i),
                    std::make_shared<XYData>(XYData{numbers(x), std::move(lifted)}), ax,
                    pairNames(x, y), pairUnits(x, y));
        // Same as the mean of the lifted trace: a scaled mean of 0.4 at i = 2 with step 2 puts the
        // tick at 4.4.
        ticks.push_back(mean(scaled[i]) + double(i) * step);
        labels.push_back(pairNames(x, y).second);
    }
    ax->margins(0.0, 0.05);
    // Tick k takes label k, so the two lists must grow together.
    ax->yaxis.majorLocator = std::make_unique<plot::FixedLocator>(ticks);
    ax->yaxis.majorFormatter = std::make_unique<plot::FixedFormatter>(labels);
    setupio->get_axparm(axobnameOf(ax));
    getfigprops();
}

} // namespace orvane::visualization
