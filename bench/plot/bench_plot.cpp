// bench_plot [job...]: figures drawn off-screen against matplotlib's Agg canvas on the same
// figure at the same size and dpi (reference.py beside this file), SVG saves against its SVG
// writer, and the trace view alone:
// pyramid build over 1e9 float32 samples and the draw time of a 1920x1080 frame after random
// pans and zooms (no reference library); lines of every style in every row order, drawn and
// exported to PNG, SVG and PDF. bench_plot loaded [job...]: the line jobs (all, or those named)
// alternating with matplotlib's, seven runs each, medians compared. bench_plot onethread
// [job...]: no thread of ours is made (the pool and the painting pools are the caller alone),
// and the best-of rows time both sides by their process's CPU time, which a busy machine does
// not inflate; Qt's raster engine still hands long runs of spans to threads of its own, whose
// time counts too. ORVANE_BENCH_REPEAT=N: draws and line saves take the best of N runs (for a
// profile); ORVANE_BENCH_FRAMES=DIR keeps each line job's picture and file there.

#include "lib/parallel/pool.h"
#include "lib/parallel/threads.h"
#include "lib/plot/artistkind.h"
#include "lib/plot/export.h"
#include "lib/plot/figureview.h"
#include "lib/plot/trace.h"

#include "support/benchsupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProcess>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <time.h>

namespace {

using namespace orvane;
using namespace orvane::plot;

const std::string kScript = std::string(ORVANE_SOURCE_DIR) + "/bench/plot/reference.py";

// onethread: times are this process's CPU seconds, and the reference's its own (--cpu).
bool g_cpuTime = false;

double seconds()
{
    if (g_cpuTime) {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The reference's arguments: its timer first.
std::string referenceArgs(const std::string &args)
{
    return g_cpuTime ? " --cpu" + args : args;
}

// Best of `repeats` calls of `job`, by seconds().
double bestOf(const std::function<void()> &job, int repeats = 3)
{
    double best = HUGE_VAL;
    for (int r = 0; r < repeats; ++r) {
        const double t0 = seconds();
        job();
        best = std::min(best, seconds() - t0);
    }
    return best;
}

// Best of three draws; withMake also times building the figure (the reference's contourf does
// its work when called).
double drawBest(const std::function<std::unique_ptr<Figure>()> &make, bool withMake = false)
{
    double best = HUGE_VAL;
    const int repeats = std::max(3, qEnvironmentVariableIntValue("ORVANE_BENCH_REPEAT"));
    for (int r = 0; r < repeats; ++r) {
        double t0 = seconds();
        auto fig = make();
        if (!withMake)
            t0 = seconds();
        const QImage img = renderFigure(*fig, fig->get_dpi());
        const double s = seconds() - t0;
        if (img.isNull())
            std::fprintf(stderr, "render failed\n");
        best = std::min(best, s);
    }
    return best;
}

// One draw, for the loaded mode's alternating runs.
double drawOnce(const std::function<std::unique_ptr<Figure>()> &make)
{
    auto fig = make();
    const auto t0 = std::chrono::steady_clock::now();
    const QImage img = renderFigure(*fig, fig->get_dpi());
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (img.isNull())
        std::fprintf(stderr, "render failed\n");
    return s;
}

// reference.py --serve: one process that draws a line job once per request, so that the loaded
// mode can run it between our runs. When that process dies or stops answering, the run says why,
// and the request is sent once more to a fresh process; later requests go to the fresh one.
class ServedReference {
public:
    struct Run {
        std::optional<double> seconds;
        std::string failure; // why a run had no answer, also when its retry had one
    };

    ServedReference() { start(); }
    ~ServedReference() { stop(); }

    // One run of `request` (JOB[@ROWS]), timed by the reference; retried once in a fresh
    // process when the first one's process died or hung.
    Run once(const std::string &request, const std::string &job)
    {
        Run run;
        if (!m_running)
            start();
        run.seconds = ask(request, job, run.failure);
        if (run.seconds || m_running)
            return run;
        start();
        std::string again;
        run.seconds = ask(request, job, again);
        if (!run.seconds)
            run.failure += "; retried in a fresh process: " + again;
        return run;
    }

private:
    void start()
    {
        stop();
        m_process.setProgram("/usr/bin/python3");
        m_process.setArguments({QString::fromStdString(kScript), "--serve"});
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        m_running = m_process.waitForStarted(30000);
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(30000)) {
            m_process.kill();
            m_process.waitForFinished(30000);
        }
    }

    // The process's end, and the last line it wrote to stderr (a traceback's error).
    std::string death()
    {
        std::string why = m_process.exitStatus() == QProcess::CrashExit
                              ? "killed by signal " + std::to_string(m_process.exitCode())
                              : "exited with status " + std::to_string(m_process.exitCode());
        const QList<QByteArray> lines = m_process.readAllStandardError().trimmed().split('\n');
        if (!lines.isEmpty() && !lines.back().trimmed().isEmpty())
            why += " (" + lines.back().trimmed().toStdString() + ")";
        return why;
    }

    std::optional<double> ask(const std::string &request, const std::string &job,
                              std::string &failure)
    {
        if (!m_running) {
            failure =
                "the reference process did not start: " + m_process.errorString().toStdString();
            return std::nullopt;
        }
        // What an earlier run wrote to stderr is not this run's.
        m_process.readAllStandardError();
        m_process.write(QByteArray::fromStdString(request + "\n"));
        const QByteArray prefix = QByteArray::fromStdString(job + " ");
        // A run in another row order takes long on Agg: up to ten minutes.
        while (m_process.canReadLine() || m_process.waitForReadyRead(600000)) {
            while (m_process.canReadLine()) {
                const QByteArray line = m_process.readLine().trimmed();
                if (line.startsWith(prefix)) {
                    bool ok = false;
                    const double secs = line.mid(prefix.size()).toDouble(&ok);
                    if (ok)
                        return secs;
                    failure = "unreadable answer \"" + line.toStdString() + "\"";
                    return std::nullopt;
                }
            }
        }
        m_running = false;
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(30000);
            failure = "no answer in 600 s, stopped";
        } else {
            failure = death();
        }
        return std::nullopt;
    }

    QProcess m_process;
    bool m_running = false;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

void lineJob()
{
    std::vector<double> x(1'000'000), y(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = double(i) * 1e-3;
        y[i] = std::sin(x[i] * 0.01) + 0.1 * std::sin(x[i] * 7.3);
    }
    const double ours = drawBest([&] {
        auto fig = std::make_unique<Figure>();
        fig->add_subplot()->plot(x, y);
        return fig;
    });
    bench::report("line_1e6", ours, bench::referenceSeconds(kScript, "line_1e6"),
                  "1e6-point line, 640x480 px");
}

void scatterJob()
{
    const size_t n = 100'000;
    std::vector<double> x(n), y(n), c(n);
    for (size_t i = 0; i < n; ++i) {
        x[i] = std::sin(double(i) * 0.37) * 10;
        y[i] = std::cos(double(i) * 0.11) * 5 + std::sin(double(i) * 0.013);
        c[i] = x[i] * y[i];
    }
    const double ours = drawBest([&] {
        auto fig = std::make_unique<Figure>();
        fig->add_subplot()->scatter(x, y, {4.0}, c, "viridis");
        return fig;
    });
    bench::report("scatter_1e5", ours, bench::referenceSeconds(kScript, "scatter_1e5"),
                  "1e5 points through a norm and viridis");
}

// The same scatter seen through a window of 1% of its area: points that cannot reach the
// window are skipped.
void scatterZoomJob()
{
    const size_t n = 100'000;
    std::vector<double> x(n), y(n), c(n);
    for (size_t i = 0; i < n; ++i) {
        x[i] = std::sin(double(i) * 0.37) * 10;
        y[i] = std::cos(double(i) * 0.11) * 5 + std::sin(double(i) * 0.013);
        c[i] = x[i] * y[i];
    }
    const double ours = drawBest([&] {
        auto fig = std::make_unique<Figure>();
        Axes *ax = fig->add_subplot();
        ax->scatter(x, y, {4.0}, c, "viridis");
        ax->set_xlim(0, 2);
        ax->set_ylim(0, 1);
        return fig;
    });
    bench::report("scatter_zoom_1e5", ours, bench::referenceSeconds(kScript, "scatter_zoom_1e5"),
                  "1e5 points, 1% of them in view");
}

// A 5000-point walk seen through a millionth of its extent: its segments reach millions of
// pixels off the screen.
void lineZoomJob()
{
    const size_t n = 5000;
    std::vector<double> x(n), y(n);
    double w = 0;
    for (size_t i = 0; i < n; ++i) {
        w += std::sin(double(i) * 0.7) * 3 + std::cos(double(i) * 0.13);
        x[i] = double(i);
        y[i] = w;
    }
    const double ours = drawBest([&] {
        auto fig = std::make_unique<Figure>();
        Axes *ax = fig->add_subplot();
        ax->plot(x, y);
        const double half = double(n) * 5e-7;
        ax->set_xlim(double(n) / 2 - half, double(n) / 2 + half);
        ax->set_ylim(y[n / 2] - 1e-5, y[n / 2] + 1e-5);
        return fig;
    });
    bench::report("line_zoom_5000", ours, bench::referenceSeconds(kScript, "line_zoom_5000"),
                  "5000 points, a millionth of them in view");
}

// 40 axes of 10 lines; one line restyled, then the figure drawn again (the view remakes that
// line's plottable alone).
void restyleJob()
{
    auto fig = std::make_shared<Figure>(12.8, 9.6, 100);
    std::vector<Line2D *> lines;
    std::vector<double> x(1000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = double(i) * 0.01;
    for (Axes *ax : fig->subplots(8, 5))
        for (int k = 0; k < 10; ++k) {
            std::vector<double> y(x.size());
            for (size_t i = 0; i < x.size(); ++i)
                y[i] = std::sin(x[i] + k);
            lines.push_back(ax->plot(x, y));
        }
    FigureView view;
    view.resize(fig->widthPixels(), fig->heightPixels());
    view.setFigure(fig);
    view.replot();
    double best = HUGE_VAL;
    for (int r = 0; r < 5; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        setArtistProperty(*lines[size_t(r) * 37 % lines.size()], "color", r % 2 ? "red" : "C0");
        view.rebuild();
        view.replot();
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    bench::report("restyle_40x10", best, bench::referenceSeconds(kScript, "restyle_40x10"),
                  std::to_string(view.plottablesBuilt() - 400) + " plottables remade in 5 passes");
}

void meshJob()
{
    std::vector<double> xe(1001), ye(1001), v(1000 * 1000);
    for (size_t i = 0; i <= 1000; ++i)
        xe[i] = ye[i] = double(i);
    for (size_t r = 0; r < 1000; ++r)
        for (size_t q = 0; q < 1000; ++q)
            v[r * 1000 + q] = std::sin(double(r) * 0.01) * std::cos(double(q) * 0.013);
    const double ours = drawBest([&] {
        auto fig = std::make_unique<Figure>();
        fig->add_subplot()->pcolormesh(xe, ye, v, "viridis");
        return fig;
    });
    bench::report("mesh_1000", ours, bench::referenceSeconds(kScript, "mesh_1000"),
                  "1000x1000 colour mesh");
}

void contourfJob()
{
    const size_t n = 500;
    std::vector<double> xs(n), ys(n), z(n * n);
    for (size_t i = 0; i < n; ++i)
        xs[i] = ys[i] = -3.0 + 6.0 * double(i) / double(n - 1);
    for (size_t r = 0; r < n; ++r)
        for (size_t c = 0; c < n; ++c) {
            const double x = xs[c], y = ys[r];
            z[r * n + c] = (1 - x / 2 + std::pow(x, 5) + std::pow(y, 3)) * std::exp(-x * x - y * y);
        }
    const double ours = drawBest(
        [&] {
            auto fig = std::make_unique<Figure>();
            fig->add_subplot()->contourf(xs, ys, z);
            return fig;
        },
        true);
    bench::report("contourf_500", ours, bench::referenceSeconds(kScript, "contourf_500"),
                  "filled contours of a 500x500 field, levels and drawing");
}

void gridJob()
{
    std::vector<double> x(100);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = double(i) * 0.1;
    const double ours = drawBest([&] {
        auto fig = std::make_unique<Figure>(12.8, 9.6);
        const auto axs = fig->subplots(4, 5);
        for (size_t k = 0; k < axs.size(); ++k) {
            std::vector<double> y(x.size());
            for (size_t i = 0; i < x.size(); ++i)
                y[i] = std::sin(x[i] + double(k));
            axs[k]->plot(x, y);
            axs[k]->set_title("axes " + std::to_string(k));
        }
        return fig;
    });
    bench::report("grid_20", ours, bench::referenceSeconds(kScript, "grid_20"),
                  "20 axes of 100-point lines, 1280x960 px");
}

// A recorded strip (slow drift under noise) saved as SVG, as the toolbox's batch figures are.
std::unique_ptr<Figure> stripFigure(size_t n, bool dots)
{
    std::vector<double> x(n), y(n);
    for (size_t i = 0; i < n; ++i) {
        x[i] = double(i) * 1e-5;
        y[i] = std::sin(double(i) * 1e-4) + double((i * 2654435761u) % 1000) * 1e-3;
    }
    auto fig = std::make_unique<Figure>();
    Axes *ax = fig->add_subplot();
    ax->plot(x, y, dots ? "." : "-")->markersize = 1;
    ax->set_xlabel("time (s)");
    ax->set_ylabel("current (pA)");
    return fig;
}

void svgJob(size_t n, bool dots, const std::string &name)
{
    const auto fig = stripFigure(n, dots);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("orvane-bench-" + name + ".svg")).string();
    const double ours = bench::timeBest([&] {
        if (!saveFigure(*fig, path).success)
            std::fprintf(stderr, "svg export failed\n");
    });
    const std::string size = std::to_string(std::filesystem::file_size(path) >> 10) + " KiB";
    std::filesystem::remove(path);
    bench::report(name, ours, bench::referenceSeconds(kScript, name), size);
}

// The line of a line job: a noisy wave over `n` rows in `order` (bench::rowOrder), or for
// "walk" a random walk of steps of 0.01 up or down, as reference.py's line_data makes it.
void lineData(const std::string &order, size_t n, std::vector<double> &x, std::vector<double> &y)
{
    x.resize(n);
    y.resize(n);
    if (order == "walk") {
        double at = 0;
        for (size_t i = 0; i < n; ++i) {
            uint64_t z = uint64_t(i) * 0x9E3779B97F4A7C15ULL;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
            at += ((z ^ (z >> 31)) & 1) ? 0.01 : -0.01;
            x[i] = double(i) * 1e-4;
            y[i] = at;
        }
        return;
    }
    const std::vector<size_t> rows = bench::rowOrder(n, order);
    for (size_t i = 0; i < n; ++i) {
        const double r = double(rows[i]);
        x[i] = r * 1e-4;
        y[i] = std::sin(x[i]) + 0.1 * std::sin(r * 0.37);
    }
}

struct LineCase {
    std::string style, order;
    size_t n;
    bool translucent;

    std::string name() const
    {
        return std::string(translucent ? "translucent_" : "") + style + "_" + order +
               (n > 100'000 ? "_1e6" : "_1e5");
    }
};

// Every line style in every row order at 1e5 and 1e6 rows, and a translucent (alpha 0.4)
// dashed line in random order, each drawn at 6.4 x 4.8 in and 100 dpi and saved as PNG at
// 300 dpi, SVG and PDF: jobs STYLE_ORDER_N[_FORMAT], all of them by "lines". The file's size
// and matplotlib's, and the resident peak so far, are given beside each. Agg takes minutes
// over a million rows in random or zig-zag order: there matplotlib's draw and PNG are timed
// at 1e4 rows and scaled by the rows (its time grows with the path's length), said in the row.
// `loaded`: each job runs seven times alternating with matplotlib's run, and the medians are
// compared (on a busy machine the best of three follows whoever else is running).
void lineJobs(const std::function<bool(const std::string &)> &want, bool loaded)
{
    std::vector<LineCase> cases;
    for (const char *style : {"solid", "dashed", "dotted", "dashdot"})
        for (const char *order : {"sorted", "reversed", "walk", "random", "zigzag"})
            for (size_t n : {size_t(100'000), size_t(1'000'000)})
                cases.push_back({style, order, n, false});
    cases.push_back({"dashed", "random", 100'000, true});
    const char *formats[] = {"", "_png", "_svg", "_pdf"};
    // The reference's jobs, run in one process before ours.
    std::string args;
    const auto scaledRows = [](const LineCase &c, const std::string &format) -> size_t {
        const bool tangled = c.order == "random" || c.order == "zigzag";
        return tangled && (format.empty() || format == "_png") ? 10'000 : 0;
    };
    for (const LineCase &c : cases)
        for (const std::string format : formats)
            if (want(c.name() + format)) {
                const size_t rows = scaledRows(c, format);
                args += " " + c.name() + format + (rows ? "@" + std::to_string(rows) : "");
            }
    if (args.empty())
        return;
    const auto reference = [&](const std::string &job) {
        return bench::referenceSeconds(kScript, job, referenceArgs(args));
    };
    std::optional<ServedReference> served;
    if (loaded)
        served.emplace();
    constexpr int kAlternations = 7;
    // The medians of `ours` and of the served reference's runs of `request`, taken in turn.
    const auto alternate = [&](const std::function<double()> &ours, const std::string &request,
                               const std::string &job, const std::string &extra) {
        const double load = bench::loadAverage();
        std::vector<double> mine, theirs;
        std::string failures;
        for (int r = 0; r < kAlternations; ++r) {
            mine.push_back(ours());
            const ServedReference::Run run = served->once(request, job);
            if (run.seconds)
                theirs.push_back(*run.seconds);
            if (!run.failure.empty()) {
                // Said at once, so that a row that then has its ratio still shows it.
                std::printf("%s: reference run %d failed: %s%s\n", job.c_str(), r + 1,
                            run.failure.c_str(), run.seconds ? "; retried in a fresh process" : "");
                std::fflush(stdout);
                failures += ", reference run " + std::to_string(r + 1) +
                            (run.seconds ? " retried after: " : " failed: ") + run.failure;
            }
        }
        const std::optional<double> ref =
            theirs.size() == size_t(kAlternations) ? std::optional(median(theirs)) : std::nullopt;
        bench::report(job, median(mine), ref,
                      "median of " + std::to_string(kAlternations) + " alternating runs, " +
                          bench::loadNote(load) + extra + failures);
    };
    const auto peak = [] {
        char extra[64];
        std::snprintf(extra, sizeof extra, "peak RSS %.0f MiB", bench::peakRssMiB());
        return std::string(extra);
    };
    // ORVANE_BENCH_FRAMES=DIR keeps each drawn frame and saved file there, so that two builds'
    // pictures can be compared.
    const QString frames = qEnvironmentVariable("ORVANE_BENCH_FRAMES");
    std::vector<double> x, y;
    for (const LineCase &c : cases) {
        const std::string name = c.name();
        bool any = false;
        for (const std::string format : formats)
            any = any || want(name + format);
        if (!any)
            continue;
        lineData(c.order, c.n, x, y);
        const std::string fmt = c.style == "solid"    ? "-"
                                : c.style == "dashed" ? "--"
                                : c.style == "dotted" ? ":"
                                                      : "-.";
        const auto make = [&] {
            auto fig = std::make_unique<Figure>();
            Line2D *l = fig->add_subplot()->plot(x, y, fmt);
            if (c.translucent)
                l->set_alpha(0.4);
            return fig;
        };
        const auto scaled = [&](const std::string &format) {
            const size_t rows = scaledRows(c, format);
            return rows ? ", reference timed at " + std::to_string(rows) + " rows x" +
                              std::to_string(c.n / rows)
                        : std::string();
        };
        const auto request = [&](const std::string &format) {
            const size_t rows = scaledRows(c, format);
            return name + format + (rows ? "@" + std::to_string(rows) : "");
        };
        if (want(name) && loaded)
            alternate([&] { return drawOnce(make); }, request(""), name, scaled(""));
        else if (want(name)) {
            const double ours = drawBest(make);
            bench::report(name, ours, reference(name), peak() + scaled(""));
            if (!frames.isEmpty()) {
                const auto fig = make();
                renderFigure(*fig, fig->get_dpi())
                    .save(frames + "/" + QString::fromStdString(name) + ".png");
            }
        }
        const auto fig = make();
        for (const std::string format : {"_png", "_svg", "_pdf"}) {
            const std::string job = name + format;
            if (!want(job))
                continue;
            const std::string ext = format.substr(1);
            const std::string path =
                (std::filesystem::temp_directory_path() / ("orvane-bench-" + job + "." + ext))
                    .string();
            ExportOptions options;
            if (ext == "png")
                options.dpi = 300;
            const auto save = [&] {
                if (!saveFigure(*fig, path, options).success)
                    std::fprintf(stderr, "%s export failed\n", ext.c_str());
            };
            if (loaded) {
                alternate([&] { return bench::timeBest(save, 1); }, request(format), job,
                          scaled(format));
                std::filesystem::remove(path);
                continue;
            }
            const double ours =
                bestOf(save, std::max(3, qEnvironmentVariableIntValue("ORVANE_BENCH_REPEAT")));
            const double bytes = double(std::filesystem::file_size(path));
            if (!frames.isEmpty())
                std::filesystem::copy_file(path, frames.toStdString() + "/" + job + "." + ext,
                                           std::filesystem::copy_options::overwrite_existing);
            std::filesystem::remove(path);
            char size[96];
            if (const auto theirs = reference(job + ".bytes"))
                std::snprintf(size, sizeof size, "%.0f KiB, matplotlib %.0f KiB (x%.2f), ",
                              bytes / 1024, *theirs / 1024, bytes / *theirs);
            else
                std::snprintf(size, sizeof size, "%.0f KiB, ", bytes / 1024);
            bench::report(job, ours, reference(job), size + peak() + scaled(format));
        }
    }
}

// Four 1e6-point lines (sorted, reversed, walk, sorted again) on a 12 x 10 cm figure.
std::unique_ptr<Figure> printFigure()
{
    auto fig = std::make_unique<Figure>(12 / 2.54, 10 / 2.54);
    Axes *ax = fig->add_subplot();
    std::vector<double> x, y;
    int k = 0;
    for (const char *order : {"sorted", "reversed", "walk", "sorted"}) {
        lineData(order, 1'000'000, x, y);
        for (double &v : y)
            v += k;
        ax->plot(x, y);
        ++k;
    }
    return fig;
}

// printFigure saved as PNG at 1200 dpi, once, as reference.py's print_png.
void printPngJob()
{
    const auto fig = printFigure();
    const std::string path =
        (std::filesystem::temp_directory_path() / "orvane-bench-print.png").string();
    ExportOptions options;
    options.dpi = 1200;
    const auto t0 = std::chrono::steady_clock::now();
    if (!saveFigure(*fig, path, options).success)
        std::fprintf(stderr, "png export failed\n");
    const double ours =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double bytes = double(std::filesystem::file_size(path));
    std::filesystem::remove(path);
    char extra[96];
    std::snprintf(extra, sizeof extra, "%.0f KiB, peak RSS %.0f MiB", bytes / 1024,
                  bench::peakRssMiB());
    bench::report("png_print_4x1e6", ours, bench::referenceSeconds(kScript, "png_print_4x1e6"),
                  extra);
}

// printPngJob's export on a worker, as a window starts it: the percentage its notice shows at
// a quarter, half and three quarters of its time; then the same export cancelled half way,
// and the time from the Cancel to the worker's end.
void printCancelJob()
{
    const auto fig = printFigure();
    const std::string path =
        (std::filesystem::temp_directory_path() / "orvane-bench-print-cancel.png").string();
    using Clock = std::chrono::steady_clock;
    const auto exportOnce = [&](double cancelAfter, std::vector<std::pair<double, int>> &seen) {
        auto stop = std::make_shared<std::atomic<bool>>(false);
        std::atomic<int> percent{-1};
        ExportOptions options;
        options.dpi = 1200;
        options.stop = stop;
        options.progress = [&percent](int p) {
            percent = p;
            return true;
        };
        bool ended = false;
        QObject context;
        const auto t0 = Clock::now();
        double cancelled = 0, end = 0;
        startSaveFigure(*fig, path, options, &context, [&](const ExportResult &) {
            ended = true;
            end = std::chrono::duration<double>(Clock::now() - t0).count();
        });
        while (!ended) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const double t = std::chrono::duration<double>(Clock::now() - t0).count();
            seen.emplace_back(t, percent.load());
            if (cancelAfter > 0 && t >= cancelAfter && !stop->load()) {
                stop->store(true);
                cancelled = t;
            }
        }
        std::filesystem::remove(path);
        return cancelAfter > 0 ? end - cancelled : end;
    };
    std::vector<std::pair<double, int>> seen;
    const double whole = exportOnce(0, seen);
    const auto at = [&](double t) {
        int p = -1;
        for (const auto &[when, percent] : seen)
            if (when <= t)
                p = percent;
        return p;
    };
    std::vector<std::pair<double, int>> ignored;
    const double afterCancel = exportOnce(whole / 2, ignored);
    char extra[160];
    std::snprintf(extra, sizeof extra,
                  "whole export %.2f s, notice at 1/4 %d %%, 1/2 %d %%, 3/4 %d %%; "
                  "Cancel to the worker's end %.0f ms",
                  whole, at(whole / 4), at(whole / 2), at(whole * 3 / 4), afterCancel * 1e3);
    bench::report("png_print_cancel", afterCancel, std::nullopt, extra);
}

void traceJobs(bool pyramid, bool frame)
{
    const size_t n = 1'000'000'000;
    std::vector<float> x(n);
    parallel::run(1000, [&](size_t t) {
        const size_t a = t * (n / 1000), b = std::min(n, a + n / 1000);
        for (size_t i = a; i < b; ++i)
            x[i] = float(std::sin(double(i) * 1e-6)) + float((i * 2654435761u) % 1000) * 1e-4f;
    });
    QCustomPlot plot;
    auto *trace = new TracePlottable(plot.xAxis, plot.yAxis);
    double buildBest = HUGE_VAL;
    for (int r = 0; r < (pyramid ? 3 : 1); ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        trace->setSamples(x, 0.0, 1e-5);
        buildBest =
            std::min(buildBest,
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    if (pyramid) {
        char extra[96];
        std::snprintf(extra, sizeof extra, "%.3g samples/s on %zu threads", double(n) / buildBest,
                      parallel::threadCount());
        bench::report("pyramid_1e9", buildBest, std::nullopt, extra);
    }
    if (!frame)
        return;
    plot.yAxis->setRange(-1.2, 1.2);
    QImage img(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<double> times;
    const double total = double(n) * 1e-5;
    {
        // One frame first: fonts and glyph caches are made on the first draw only.
        QCPPainter painter(&img);
        plot.toPainter(&painter, 1920, 1080);
    }
    for (int f = 0; f < 40; ++f) {
        const double span = total * std::pow(10.0, -6 * u(rng)); // a zoom from all to 1e-6
        const double start = (total - span) * u(rng);
        plot.xAxis->setRange(start, start + span);
        img.fill(Qt::white);
        const auto t0 = std::chrono::steady_clock::now();
        {
            QCPPainter painter(&img);
            plot.toPainter(&painter, 1920, 1080);
        }
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(times.begin(), times.end());
    char extra[96];
    std::snprintf(extra, sizeof extra, "median of 40 random pans/zooms, worst %.1f ms",
                  times.back() * 1e3);
    bench::report("trace_frame_1920x1080", times[times.size() / 2], std::nullopt, extra);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::set<std::string> wanted(argv + 1, argv + argc);
    // Before the application, which fills the pools as it starts.
    if (wanted.erase("onethread") > 0) {
        parallel::limitThreadStarts(0);
        g_cpuTime = true;
    }
    QApplication app(argc, argv);
    // "loaded": the line jobs asked for (all of them when no other is named) run in the
    // loaded mode, and nothing else does.
    const bool loaded = wanted.erase("loaded") > 0;
    if (loaded) {
        lineJobs(
            [&](const std::string &job) {
                return wanted.empty() || wanted.count(job) || wanted.count("lines");
            },
            true);
        return 0;
    }
    auto want = [&](const char *j) { return wanted.empty() || wanted.count(j); };
    if (want("line_1e6"))
        lineJob();
    if (want("scatter_1e5"))
        scatterJob();
    if (want("scatter_zoom_1e5"))
        scatterZoomJob();
    if (want("restyle_40x10"))
        restyleJob();
    if (want("line_zoom_5000"))
        lineZoomJob();
    if (want("mesh_1000"))
        meshJob();
    if (want("contourf_500"))
        contourfJob();
    if (want("grid_20"))
        gridJob();
    if (want("svg_line_125k"))
        svgJob(125'000, false, "svg_line_125k");
    if (want("svg_line_1e6"))
        svgJob(1'000'000, false, "svg_line_1e6");
    if (want("svg_dots_125k"))
        svgJob(125'000, true, "svg_dots_125k");
    if (want("png_print_4x1e6"))
        printPngJob();
    if (want("png_print_cancel"))
        printCancelJob();
    // Lines of every style and row order: every job by its name, or all of them by "lines".
    lineJobs(
        [&](const std::string &job) {
            return wanted.empty() || wanted.count(job) || wanted.count("lines");
        },
        false);
    if (want("pyramid_1e9") || want("trace_frame_1920x1080"))
        traceJobs(want("pyramid_1e9"), want("trace_frame_1920x1080"));
    return 0;
}
