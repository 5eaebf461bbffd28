// Curve-fitting window jobs of bench_fitcluster:
// - fit_gaussian_1e4: a 1e4-point Gaussian from the click on Fit to the redrawn preview (guess,
//   fit on the worker, uncertainty, report, preview), against lmfit doing the same and
//   matplotlib redrawing the same preview in reference_fitting.py; the median of repeats on
//   both sides, with the window already open and its first fit done;
// - refit_gaussian_1e4: the same preview refitted from start values typed in the window, two
//   sets in turn (Auto Parms off), so that every report differs from the one the pane shows;
//   lmfit starts from the same values in the same turn;
// - fit_long_responsive: during a 50,000-evaluation fit (basin hopping on 1e4 points), the
//   longest repaint of the window, the longest pass of its event loop, and the time Stop
//   takes to end the fit (ours only).

#include "jobs.h"

#include "apps/curveFitting/fittingentry.h"
#include "apps/curveFitting/fittingwidget_p.h"
#include "support/benchsupport.h"

#include "ui_fittingform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

using namespace orvane;
using namespace orvane::curveFitting;

constexpr int kRepeats = 21;

const std::string kScript =
    std::string(ORVANE_SOURCE_DIR) + "/bench/fitcluster/reference_fitting.py";

// The reference script's own data (numpy's linspace, sin and exp), read once, so that both
// sides fit the same points; the formula (which differs from them in the last bits at over
// half the points) only where the script cannot write them.
std::pair<std::vector<double>, std::vector<double>> referenceData(int n, bool &theirs)
{
    const std::vector<double> &v = bench::referenceDoubles(kScript, n, 2 * size_t(n));
    theirs = !v.empty();
    if (theirs)
        return {{v.begin(), v.begin() + n}, {v.begin() + n, v.end()}};
    std::vector<double> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        x[size_t(i)] = -5.0 + 10.0 * i / (n - 1);
        double noise = std::sin(i * 12.9898) * 43758.5453;
        noise = (noise - std::floor(noise)) - 0.5;
        const double d = x[size_t(i)] - 0.3;
        y[size_t(i)] =
            2.0 / (0.9 * std::sqrt(2 * M_PI)) * std::exp(-d * d / (2 * 0.81)) + 0.01 * noise;
    }
    return {x, y};
}

// A Gaussian with a small deterministic wobble.
OrvArrayPtr gaussianSheet(int n, bool &theirs)
{
    auto [x, y] = referenceData(n, theirs);
    return std::make_shared<OrvArray>(
        frame::Frame::fromColumns({{Value(std::string("x")), frame::Column::float64(x)},
                                   {Value(std::string("y")), frame::Column::float64(y)}}));
}

std::unique_ptr<NonlinearFitting> window(int n, bool *theirs = nullptr)
{
    bool given = false;
    ValueDict info{{"rootitem", std::string("Folder1")},
                   {"childitem", std::string("Table")},
                   {"itemname", std::string("Book1")},
                   {"sheetname", std::string("Sheet1")}};
    ValueDict tag{{"widgettype", std::string("Table")}, {"fitenabled", true}};
    auto w = std::make_unique<NonlinearFitting>(nullptr, gaussianSheet(n, given), info, tag);
    if (theirs)
        *theirs = given;
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    QApplication::processEvents();
    return w;
}

// Times `fitOnce` (after one fit that builds what the others reuse) and reports it against
// the reference's `job`, with both sides' evaluations.
// `turns`: how many fits in a row differ (their counts are printed).
void measureFits(const std::string &job, NonlinearFitting &w, bool theirs, size_t turns,
                 const std::function<void()> &beforeFit, const std::string &scriptMode)
{
    auto fitOnce = [&] {
        beforeFit();
        w.form()->pbt_fit->click();
        w.waitForFit();
        // The paints the fit asked for (report pane, preview and the canvas's refresh), as a
        // user's event loop serves them; no extra paint of the whole window.
        QApplication::processEvents();
    };
    // The first fit builds what every later one reuses; the window's opening is measured
    // elsewhere.
    fitOnce();
    std::vector<int> nfevs;
    const double ours = bench::timeMedian(
        [&] {
            fitOnce();
            if (nfevs.size() < turns)
                nfevs.push_back(w.snapshot ? w.snapshot->result.nfev : -1);
        },
        kRepeats);
    if (w.form()->labelmsg->text() != QStringLiteral("fitting success!"))
        std::fprintf(stderr, "%s: %s\n", job.c_str(),
                     w.form()->labelmsg->text().toUtf8().constData());
    // The reference draws a canvas of the preview's size.
    const QSize size = w.canvas->size() * w.canvas->devicePixelRatioF();
    const std::string args = scriptMode + "10000 " + std::to_string(size.width()) + " " +
                             std::to_string(size.height()) + " " + std::to_string(kRepeats);
    // Both sides' evaluations (of the first timed fits, in turn): the same counts say they took
    // the same path.
    std::string ourCounts, theirCounts;
    for (size_t i = 0; i < nfevs.size(); ++i) {
        const auto ref =
            bench::referenceSeconds(kScript, job + "_nfev" + (i ? std::to_string(i) : ""), args);
        ourCounts += (i ? "/" : "") + std::to_string(nfevs[i]);
        theirCounts += (i ? "/" : "") + (ref ? std::to_string(int(*ref)) : std::string("?"));
    }
    bench::report(job, ours, bench::referenceSeconds(kScript, job, args),
                  "10000 points" + std::string(theirs ? "" : " (not the reference's)") +
                      ", median of " + std::to_string(kRepeats) + ", " + ourCounts +
                      " evaluations (reference " + theirCounts + ")");
}

void fitGaussian()
{
    bool theirs = false;
    auto w = window(10000, &theirs);
    measureFits(
        "fit_gaussian_1e4", *w, theirs, 1, [] {}, "");
}

// The two start values refits take in turn; the reference script uses the same.
constexpr double kStarts[2][3] = {{1.5, 0.0, 1.2}, {2.5, 0.6, 0.6}};

void refitGaussian()
{
    bool theirs = false;
    auto w = window(10000, &theirs);
    w->form()->checkBox->setChecked(false);
    int turn = 0;
    w->askStartValues = [&](const fit::Parameters &p) {
        fit::Parameters edited = p;
        const double *v = kStarts[turn++ % 2];
        edited.at("amplitude").setValue(v[0]);
        edited.at("center").setValue(v[1]);
        edited.at("sigma").setValue(v[2]);
        return edited;
    };
    // The start values typed before each Fit, as the window's parameter dialog sets them.
    measureFits(
        "refit_gaussian_1e4", *w, theirs, 2, [&] { w->cuntomedparm(); }, "refit ");
}

void fitLongResponsive()
{
    auto w = window(10000);
    w->form()->comboBox_methods->setCurrentText("basinhopping");
    // Basin hopping runs up to the window's 50,000 evaluations; Stop comes while it runs.
    w->runfit();
    QElapsedTimer clock;
    clock.start();
    double worstPaint = 0, worstEvents = 0;
    int paints = 0;
    while (clock.elapsed() < 400 && w->fitRunning()) {
        QElapsedTimer t;
        t.start();
        QApplication::processEvents();
        worstEvents = std::max(worstEvents, t.nsecsElapsed() * 1e-9);
        t.restart();
        w->repaint();
        worstPaint = std::max(worstPaint, t.nsecsElapsed() * 1e-9);
        ++paints;
    }
    const bool stillRunning = w->fitRunning();
    QElapsedTimer stop;
    stop.start();
    w->stopfit();
    w->waitForFit();
    const double stopSeconds = stop.nsecsElapsed() * 1e-9;
    std::printf("fit_long_responsive: ours %.6f s (slowest of %d repaints during the fit), "
                "reference unavailable, slowest event pass %.6f s, Stop %.6f s%s\n",
                worstPaint, paints, worstEvents, stopSeconds,
                stillRunning ? "" : " (the fit ended before Stop)");
}

const bench::JobRegistrar a{"fit_gaussian_1e4", fitGaussian};
const bench::JobRegistrar b{"fit_long_responsive", fitLongResponsive};
const bench::JobRegistrar c{"refit_gaussian_1e4", refitGaussian};

} // namespace
