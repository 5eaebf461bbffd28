// The toolbox window on a long trace: opening to the first drawn frame (with the resident
// memory), and the frames of a pan, a zoom, a level-line drag and a step drag on a signal of a
// million samples. No reference: the Python window cannot be run here.
//   bench_toolboxwindow [SAMPLES]   (default 2e7 float32 samples, viewed where they lie)
#include "lib/plot/trace.h"
#include "support/benchsupport.h"
#include "widget/divizadeduvovur/toolboxwindow.h"
#include "widget/orvdatawidget/tracewindow.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cmath>
#include <cstring>

using namespace orvane;
using orvane::toolboxwindow::DivizadeDuvoVur;

namespace {

// Mean milliseconds of `frames` calls of `step`, each followed by an immediate replot.
double frameMs(DivizadeDuvoVur &w, int frames, const std::function<void(int)> &step)
{
    QElapsedTimer clock;
    clock.start();
    // The step runs inside the timed span, so the mean covers what a setter triggers as well as
    // the drawing. For example, 50 frames in 1e9 ns give 20 ms. The count must not be zero, as it
    // divides the sum.
    for (int i = 0; i < frames; ++i) {
        step(i);
        w.pw->replot(QCustomPlot::rpImmediateRefresh);
    }
    return double(clock.nsecsElapsed()) / 1e6 / frames;
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is constructed, because Qt picks its platform plugin there. It
    // replaces a value already in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Parsed as a double so that forms such as 5e7 work. The count must be at least 2000000, since
    // the signal below starts at n / 2 and spans a million samples.
    const size_t n = argc > 1 ? size_t(std::stod(argv[1])) : size_t(2e7);
    const double fs = 100000;
    NdArray a;
    a.dtype = "float32";
    a.shape = {int64_t(n)};
    a.bytes.resize(n * sizeof(float));
    auto *p = reinterpret_cast<float *>(a.bytes.data());
    // Each period of 200000 samples (2 s) holds a dip from 100 to 60 lasting about 0.5 s, starting
    // 1 s in, under a ripple of amplitude 1.
    for (size_t i = 0; i < n; ++i)
        p[i] = float((i % 200000 > 100000 && i % 200000 < 150000 ? 60 : 100) +
                     std::sin(double(i) * 0.37));
    // One signal of a million samples with a two-stage event in it.
    const int64_t s0 = int64_t(n / 2), s1 = s0 + 1000000;
    ValueDict info;
    // The buffer is handed over rather than copied, 80 MB at the default count; p is not used
    // after this.
    info.set("rawdata", Value(std::move(a)));
    info.set("fs", Value(fs));
    info.set("unit", Value("pA"));
    // A list of start and end pairs in sample indices, not seconds: by default the single pair
    // 10000000, 11000000.
    info.set("signal", Value(ValueList{Value(ValueList{Value(s0), Value(s1)})}));
    // Read once the samples are in place, so the difference reported later leaves them out.
    const double before = bench::peakRssMiB();

    DivizadeDuvoVur w;
    w.resize(1200, 800);
    QElapsedTimer clock;
    // Construction and resizing are already done and stay outside the open time.
    clock.start();
    w.initdata(info);
    w.plotrawdata();
    w.show();
    w.pw->replot(QCustomPlot::rpImmediateRefresh);
    QCoreApplication::processEvents();
    const double open = double(clock.nsecsElapsed()) / 1e9;
    bench::report("open " + std::to_string(n) + " samples to the first frame", open, std::nullopt,
                  "resident " + std::to_string(int(bench::peakRssMiB())) + " MiB (" +
                      std::to_string(int(bench::peakRssMiB() - before)) + " MiB for the window)");

    const double t1 = double(n - 1) / fs;
    // The view is half the trace wide and moves 1% per frame, so the last one ends at 0.99 of t1,
    // still inside the data.
    const double pan = frameMs(w, 50, [&](int i) {
        const double a0 = t1 * 0.01 * i;
        w.pw->xAxis->setRange(a0, a0 + t1 / 2);
    });
    bench::report("pan, ms per frame", pan / 1000, std::nullopt, std::to_string(pan) + " ms");
    // The exponent wraps at 25, giving two sweeps, each narrowing from the full trace to about
    // 1/79 of it.
    const double zoom = frameMs(w, 50, [&](int i) {
        const double half = t1 / 2 / std::pow(1.2, i % 25);
        w.pw->xAxis->setRange(t1 / 2 - half, t1 / 2 + half);
    });
    bench::report("zoom, ms per frame", zoom / 1000, std::nullopt, std::to_string(zoom) + " ms");
    const double level = frameMs(w, 50, [&](int i) { w.baselinecurose->setValue(90 + i * 0.2); });
    bench::report("level drag, ms per frame", level / 1000, std::nullopt,
                  std::to_string(level) + " ms");

    // The signal view of the million-sample signal, with its event table, in edit mode.
    w.listView->setCurrentIndex(w.listView->model()->index(0, 0));
    auto table = std::make_shared<frame::Frame>();
    {
        const auto &names = poresignalmodel::head;
        std::vector<frame::Column> cols;
        for (size_t c = 0; c < names.size(); ++c)
            cols.push_back(frame::Column::float64(std::vector<double>(3, 0)));
        // Row 0 describes the event and rows 1 and 2 its two stages; cells not set below stay
        // zero.
        table = std::make_shared<frame::Frame>(std::move(cols), frame::Index::texts(names));
        auto set = [&](size_t r, const char *name, double v) {
            table->setIat(r, table->columnPosition(Value(name)), Value(v));
        };
        // By default s0 / fs is 100 s, so start is 101 s, where the dip begins, and InitialTime is
        // stored as 101000 ms.
        const double start = double(s0) / fs + 1.0;
        set(0, "InitialTime", start * 1000);
        set(0, "Baseline", 100);
        set(0, "stageCount", 2);
        set(1, "Time", 2000);
        set(2, "Time", 3000);
        set(1, "Current", 60);
        set(2, "Current", 80);
    }
    w.model()->currentsignal().setSignal(table);
    w.pbt_editermode->setChecked(true);
    w.updateplot();
    // The drag begins at 103 s, which is start plus the 2000 ms of row 1, and ends at 103.39 s.
    const double step = frameMs(
        w, 40, [&](int i) { w.signaltimeline[1]->setValue(double(s0) / fs + 3.0 + 0.01 * i); });
    bench::report("step drag on 1e6 samples, ms per frame", step / 1000, std::nullopt,
                  std::to_string(step) + " ms");
    {
        // The same drag is split in two: 20 moves without an explicit replot, then 20 replots with
        // no moves between them.
        QElapsedTimer c;
        c.start();
        for (int i = 0; i < 20; ++i)
            w.signaltimeline[1]->setValue(double(s0) / fs + 3.5 + 0.01 * i);
        const double edit = double(c.nsecsElapsed()) / 1e6 / 20;
        c.restart();
        for (int i = 0; i < 20; ++i)
            w.pw->replot(QCustomPlot::rpImmediateRefresh);
        const double draw = double(c.nsecsElapsed()) / 1e6 / 20;
        bench::report("step drag on 1e6 samples: the edit alone", edit / 1000, std::nullopt,
                      "and the replot alone " + std::to_string(draw) + " ms");
    }
    // Starts from the 60 stored as row 1's Current and rises to 63.9.
    const double cl = frameMs(w, 40, [&](int i) { w.signalstepline[1]->setValue(60 + 0.1 * i); });
    bench::report("level drag on 1e6 samples, ms per frame", cl / 1000, std::nullopt,
                  std::to_string(cl) + " ms");
    if (const QString shots = qEnvironmentVariable("ORVANE_SCREENSHOT_DIR"); !shots.isEmpty())
        w.grab().save(shots + "/bench_signal.png");
    return 0;
}
