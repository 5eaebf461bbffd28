// bench_figureshow: the GUI thread's own processor time to show a figure window the way the
// workbench does (inside the item area, at the sizes the GUI monkey gives) and to resize it:
// a Linechart of four X/Y pairs, an Error Band figure (30 and 1e6 rows), the density scatters
// of 1e6 points (their colours come from a worker), a pair grid, the recurrence plot a toolbox
// shows as a plain figure view, and the event view's overall preview;
// then Error Bands and Linecharts of 1e5 and 1e6 rows sorted and in random, reversed and
// zig-zag order, and those Linecharts dashed and dotted (with the resident peak so far); then a
// window of one dashed line of 1e6 points (random order) saved to PNG at 300 dpi and to PDF as its
// Figure Save does (beside the same saves made on the GUI thread) and zoomed as a zoom rectangle
// does. What is counted is the thread's CPU time, so a loaded machine shows the same figures; the
// longest turn's wall time is given beside it. Ours only. With --repeat N each job runs N times
// (for a profiler).

#include "apps/visualization/figureeditwidget/mpltool/figtoolbar.h"
#include "apps/visualization/figureentry.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/orvfig/base/figcanvas.h"
#include "apps/visualization/plotterprotocol.h"
#include "lib/plot/deferredfills_p.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"
#include "lib/plot/figureview.h"

#include "widget/orvdatawidget/signalview.h"

#include "support/benchsupport.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace orvane;
using namespace orvane::visualization;

namespace {

double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + 1e-9 * double(ts.tv_nsec);
}

double wallSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + 1e-9 * double(ts.tv_nsec);
}

// The longest and the total CPU time of the event-loop turns that follow `step`, the longest
// wall time of one (waits on the pool count there, as a user sees them), and the drawings of
// the figure's view they made.
struct Cost {
    double longest = 0, total = 0, longestWall = 0;
    // The longest wall time of a turn after the step's own call: the drawings it posted.
    double longestLaterWall = 0;
    // The longest wall time from a step to its complete picture (long fills land later).
    double complete = 0;
    int draws = 0;
    void add(double s, double wall)
    {
        longest = std::max(longest, s);
        longestWall = std::max(longestWall, wall);
        total += s;
    }
};

void settle(Cost &cost)
{
    // Posted events (deferred draws, layouts, paints) run in several turns of the loop.
    for (int i = 0; i < 5; ++i) {
        const double t0 = threadSeconds(), w0 = wallSeconds();
        QApplication::processEvents();
        QApplication::sendPostedEvents();
        cost.add(threadSeconds() - t0, wallSeconds() - w0);
        cost.longestLaterWall = std::max(cost.longestLaterWall, wallSeconds() - w0);
    }
}

void step(Cost &cost, const std::function<void()> &job,
          const std::function<const plot::FigureView *()> &view = {})
{
    const double t0 = threadSeconds(), w0 = wallSeconds();
    job();
    cost.add(threadSeconds() - t0, wallSeconds() - w0);
    settle(cost);
    // A long fill made on a worker lands in a later drawing: the turns up to it count, the
    // idle waits between them do not.
    while (view && view() && plot::DeferredFills::busyIn(*view())) {
        QThread::msleep(1);
        settle(cost);
    }
    cost.complete = std::max(cost.complete, wallSeconds() - w0);
}

void report(const std::string &job, const Cost &c, int repeat)
{
    char extra[200];
    std::snprintf(extra, sizeof extra,
                  "longest turn of GUI-thread CPU; %.4f s in all, %.1f drawings a run, "
                  "longest turn %.4f s of wall time (%.4f s after the call), complete after "
                  "%.4f s",
                  c.total / repeat, double(c.draws) / repeat, c.longestWall, c.longestLaterWall,
                  c.complete);
    bench::report(job, c.longest, std::nullopt, extra);
}

OrvSeriers column(const std::string &name, const char *role, std::vector<double> v)
{
    return OrvSeriers(frame::Series(frame::Column::float64(std::move(v)), Value(name)),
                      ValueList{Value(name), Value(role), Value("pA"), Value("float64")});
}

// The monkey's sheet: 30 rows of A = 0.1 i and B = sin A.
std::vector<double> colA()
{
    std::vector<double> a;
    for (int i = 0; i < 30; ++i)
        a.push_back(i * 0.1);
    return a;
}
std::vector<double> colB(double shift)
{
    std::vector<double> b;
    for (int i = 0; i < 30; ++i)
        b.push_back(std::sin(i * 0.1 + shift));
    return b;
}

PlotInput fourPairs()
{
    std::vector<OrvSeriers> xs, ys;
    for (int k = 0; k < 4; ++k) {
        xs.push_back(column("A" + std::to_string(k), "X", colA()));
        ys.push_back(column("B" + std::to_string(k), "Y", colB(k)));
    }
    return PlotInput::fromRoles({{"X", xs}, {"Y", ys}});
}

PlotInput band()
{
    std::vector<double> e(30, 0.1);
    return PlotInput::fromRoles({{"X", {column("A", "X", colA())}},
                                 {"Y", {column("B", "Y", colB(0))}},
                                 {"yerr", {column("E", "yerr", e)}}});
}

// A long band: 1e6 rows of a noisy line with a varying error.
PlotInput bigBand()
{
    const size_t n = 1000000;
    std::vector<double> x(n), y(n), e(n);
    for (size_t i = 0; i < n; ++i) {
        x[i] = double(i) * 1e-4;
        y[i] = std::sin(x[i]) + 0.1 * std::sin(double(i) * 0.37);
        e[i] = 0.05 + 0.02 * std::cos(double(i) * 0.011);
    }
    return PlotInput::fromRoles({{"X", {column("A", "X", std::move(x))}},
                                 {"Y", {column("B", "Y", std::move(y))}},
                                 {"yerr", {column("E", "yerr", std::move(e))}}});
}

// A cloud of 1e6 X/Y points, as bench_figures' table makes its columns 1 and 2.
PlotInput bigCloud()
{
    const size_t n = 1000000;
    std::vector<double> x(n), y(n);
    for (size_t i = 0; i < n; ++i) {
        const double r = double(i);
        x[i] = std::sin(r * 1e-3) + std::fmod(r * 0.618, 1.0);
        y[i] = 2 * std::sin(r * 2e-3) + std::fmod(r * 1.236, 1.0);
    }
    return PlotInput::fromRoles(
        {{"X", {column("A", "X", std::move(x))}}, {"Y", {column("B", "Y", std::move(y))}}});
}

// Rows of a noisy line in another order (bench::rowOrder): a line in table order crossing the
// plot. Four pairs for the Linechart, one line with its error for the band.
PlotInput orderedLines(size_t n, const std::string &order, bool band)
{
    const std::vector<size_t> rows = bench::rowOrder(n, order);
    std::vector<OrvSeriers> xs, ys, es;
    for (int k = 0; k < (band ? 1 : 4); ++k) {
        std::vector<double> x(n), y(n), e(n);
        for (size_t i = 0; i < n; ++i) {
            const double r = double(rows[i]);
            x[i] = r * 1e-4;
            y[i] = std::sin(x[i] + k) + 0.1 * std::sin(r * 0.37);
            e[i] = 0.05 + 0.02 * std::cos(r * 0.011);
        }
        xs.push_back(column("A" + std::to_string(k), "X", std::move(x)));
        ys.push_back(column("B" + std::to_string(k), "Y", std::move(y)));
        es.push_back(column("E" + std::to_string(k), "yerr", std::move(e)));
    }
    if (band)
        return PlotInput::fromRoles({{"X", xs}, {"Y", ys}, {"yerr", es}});
    return PlotInput::fromRoles({{"X", xs}, {"Y", ys}});
}

PlotInput sheet()
{
    return PlotInput::fromBlock(std::make_shared<OrvArray>(frame::Frame::fromColumns(
                                    {{Value("A"), frame::Column::float64(colA())},
                                     {Value("B"), frame::Column::float64(colB(0))}})),
                                PlotInput::Kind::Sheet);
}

const QSize kResizes[] = {{1027, 612}, {640, 905}, {1480, 420}};

// Opens the window of `figtype` in an item area, as the workbench does, then resizes it. With
// a line style, the figure's lines are set to it before the window first shows.
void figureWindow(const char *job, const char *figtype, PlotInput input,
                  const std::function<void(ScriptedDrawAsker &)> &answers, int repeat,
                  const char *linestyle = nullptr)
{
    Cost open, resize;
    for (int r = 0; r < repeat; ++r) {
        ScriptedDrawAsker asker;
        DrawAskerScope scope(asker);
        if (answers)
            answers(asker);
        QMdiArea area;
        area.resize(1400, 900);
        area.show();
        settle(open);
        OrvPlotter *w = nullptr;
        QMdiSubWindow *sub = nullptr;
        const auto canvas = [&]() -> const plot::FigureView * { return w ? w->canvas : nullptr; };
        step(
            open,
            [&] {
                Visual2D entry(ValueDict{{"rootitem", "Figure"}, {"childitem", "f"}}, figtype);
                entry.loaddata(input);
                std::string message;
                bool ok = false;
                std::tie(ok, w) = entry.draw(&message);
                if (!ok || !w) {
                    std::fprintf(stderr, "%s: %s\n", figtype, message.c_str());
                    std::exit(1);
                }
                if (linestyle) {
                    for (const auto &ax : w->canvas->figure().get_axes())
                        for (const auto &a : ax->artists())
                            if (auto *line = dynamic_cast<plot::Line2D *>(a.get())) {
                                line->linestyle = linestyle;
                                line->touch();
                            }
                    w->canvas->draw_idle();
                }
                sub = area.addSubWindow(w);
                sub->setAttribute(Qt::WA_DeleteOnClose);
                sub->setGeometry(0, 0, 900, 650);
                QObject::connect(w->canvas, &QCustomPlot::afterReplot, [&] { ++open.draws; });
                sub->show();
            },
            canvas);
        const int opened = open.draws;
        for (const QSize &s : kResizes)
            step(
                resize, [&] { sub->resize(s); }, canvas);
        resize.draws += open.draws - opened;
        open.draws = opened;
        w->closewithoutconfirm = true;
        sub->close();
        settle(open);
    }
    report(std::string(job) + "_open", open, repeat);
    report(std::string(job) + "_resize", resize, repeat);
    if (linestyle)
        std::printf("%s: peak RSS %.0f MiB\n", job, bench::peakRssMiB());
}

// One dashed line of 1e6 points in random order in its window (900 x 650): saved to PNG at 300 dpi
// and to PDF through the tool bar, which writes on a worker, and the same saves made on the GUI
// thread (as they were); then zoomed to the middle tenth as a zoom rectangle does (new limits, a
// redraw). The rows give the longest GUI turn from the call until the file is written.
void exportsAndZoom(int repeat, const std::function<bool(const char *)> &wanted)
{
    // Rows in random order: x goes back and forth, the heaviest line to dash.
    const size_t n = 1000000;
    const std::vector<size_t> order = bench::rowOrder(n, "random");
    std::vector<double> x(n), y(n);
    for (size_t i = 0; i < n; ++i) {
        const double r = double(order[i]);
        x[i] = r * 1e-4;
        y[i] = std::sin(x[i]) + 0.1 * std::sin(r * 0.37);
    }
    const PlotInput input = PlotInput::fromRoles(
        {{"X", {column("A", "X", std::move(x))}}, {"Y", {column("B", "Y", std::move(y))}}});
    struct Row {
        const char *job;
        const char *suffix;
        bool worker;
        Cost cost;
    };
    std::vector<Row> rows{{"export_dashed_1e6_png", "png", true, {}},
                          {"export_dashed_1e6_pdf", "pdf", true, {}},
                          {"export_dashed_1e6_png_guithread", "png", false, {}},
                          {"export_dashed_1e6_pdf_guithread", "pdf", false, {}}};
    Cost zoom;
    QTemporaryDir dir;
    for (int r = 0; r < repeat; ++r) {
        ScriptedDrawAsker asker;
        DrawAskerScope scope(asker);
        QMdiArea area;
        area.resize(1400, 900);
        area.show();
        Visual2D entry(ValueDict{{"rootitem", "Figure"}, {"childitem", "f"}}, "Linechart1ax");
        entry.loaddata(input);
        std::string message;
        auto [ok, w] = entry.draw(&message);
        if (!ok || !w) {
            std::fprintf(stderr, "Linechart1ax: %s\n", message.c_str());
            std::exit(1);
        }
        for (const auto &ax : w->canvas->figure().get_axes())
            for (const auto &a : ax->artists())
                if (auto *line = dynamic_cast<plot::Line2D *>(a.get())) {
                    line->linestyle = "--";
                    line->touch();
                }
        w->canvas->draw_idle();
        QMdiSubWindow *sub = area.addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setGeometry(0, 0, 900, 650);
        sub->show();
        const auto canvas = [&]() -> const plot::FigureView * { return w->canvas; };
        Cost shown;
        step(
            shown, [] {}, canvas);
        for (Row &row : rows) {
            if (!wanted(row.job))
                continue;
            const std::string path =
                dir.filePath(QStringLiteral("f.%1").arg(row.suffix)).toStdString();
            bool done = false;
            const double w0 = wallSeconds();
            step(row.cost, [&] {
                if (row.worker) {
                    w->toolbar->saveFigureAs(
                        ValueDict{{"fname", path}, {"dpi", 300}, {"transparent", false}},
                        [&](bool written) {
                            done = true;
                            if (!written)
                                std::exit(1);
                        });
                    return;
                }
                plot::ExportOptions o;
                o.dpi = 300;
                w->canvas->figure().execute_layout();
                if (!plot::saveFigure(w->canvas->figure(), path, o).success)
                    std::exit(1);
                done = true;
            });
            while (!done) {
                QThread::msleep(1);
                settle(row.cost);
            }
            row.cost.complete = std::max(row.cost.complete, wallSeconds() - w0);
        }
        if (wanted("zoom_dashed_1e6")) {
            // A rectangle dragged over the middle of the axes in the tool bar's zoom mode.
            w->toolbar->zoom();
            const QRect box = w->canvas->rect();
            const QPointF from(box.width() * 0.4, box.height() * 0.35),
                to(box.width() * 0.6, box.height() * 0.65);
            const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons held) {
                QMouseEvent e(type, at, w->canvas->mapToGlobal(at), Qt::LeftButton, held,
                              Qt::NoModifier);
                QApplication::sendEvent(w->canvas, &e);
            };
            send(QEvent::MouseButtonPress, from, Qt::LeftButton);
            send(QEvent::MouseMove, to, Qt::LeftButton);
            step(
                zoom, [&] { send(QEvent::MouseButtonRelease, to, Qt::NoButton); }, canvas);
            w->toolbar->zoom();
        }
        w->closewithoutconfirm = true;
        sub->close();
        settle(shown);
    }
    for (const Row &row : rows)
        if (wanted(row.job))
            report(row.job, row.cost, repeat);
    if (wanted("zoom_dashed_1e6"))
        report("zoom_dashed_1e6", zoom, repeat);
}

// The toolbox's recurrence plot: a line of 2,000 dots over a 1,000 x 1,000 binary image, in a
// plain figure view of 640 x 480.
void recurrenceView(int repeat)
{
    Cost open, resize;
    for (int r = 0; r < repeat; ++r) {
        auto fig = std::make_shared<plot::Figure>();
        plot::GridSpec::Params grid;
        grid.heightRatios = {1, 3};
        const auto gs = fig->add_gridspec(2, 1, grid);
        plot::Axes *top = fig->add_subplot(gs->cell(0, 0));
        std::vector<double> t(2000), y(2000);
        for (size_t i = 0; i < t.size(); ++i) {
            t[i] = double(i) * 1e-4;
            y[i] = std::sin(double(i) * 0.01);
        }
        plot::Line2D *line = top->plot(t, y);
        line->linestyle = "None";
        line->marker = ".";
        line->markersize = 1;
        top->set_xlabel("time (s)");
        top->set_ylabel("Current (pA)");
        top->set_title("Origin Data");
        plot::Axes *low = fig->add_subplot(gs->cell(1, 0));
        const int side = 1000;
        std::vector<double> res(size_t(side) * side);
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j)
                res[size_t(i) * side + size_t(j)] = std::abs(y[size_t(i)] - y[size_t(j)]) < 0.1;
        plot::AxesImage *image = low->imshow(side, side, res, "binary", {}, "lower");
        image->interpolation = "nearest";
        low->set_xlabel("time index");
        low->set_ylabel("time index");
        fig->tight_layout();
        std::unique_ptr<plot::FigureView> view;
        step(open, [&] {
            view = std::make_unique<plot::FigureView>();
            QObject::connect(view.get(), &QCustomPlot::afterReplot, [&] { ++open.draws; });
            view->setFigure(fig);
            view->resize(640, 480);
            view->show();
        });
        const int opened = open.draws;
        for (const QSize &s : kResizes)
            step(resize, [&] { view->resize(s); });
        resize.draws += open.draws - opened;
        open.draws = opened;
        view.reset();
    }
    report("recurrence_view_open", open, repeat);
    report("recurrence_view_resize", resize, repeat);
}

// The event view ("View fitted Signal") of 5e6 samples: its overall preview is three min/max
// envelopes of 32,768 points, read on a worker and drawn on the GUI thread.
void eventView(int repeat)
{
    const size_t n = 5000000;
    std::vector<double> cells(n * 3);
    uint64_t state = 88172645463325252ULL;
    for (size_t i = 0; i < n; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const bool blocked = i % 250000 > 200000;
        const double level = blocked ? -60.0 : -100.0;
        cells[i * 3] = double(i) / 250.0;
        cells[i * 3 + 1] = level + double(state % 1000) / 100.0 - 5.0;
        cells[i * 3 + 2] = level;
    }
    auto fit = std::make_shared<FitArray>(frame::Frame::fromMatrix(cells, n, 3));
    cells.clear();
    std::vector<double> rows;
    for (int e = 0; e < 20; ++e)
        rows.insert(rows.end(), {800.0 + 1000.0 * e, 200.0, 200.0, -60.0, -1.0});
    auto sheet = OrvArray::fromMatrix(rows, 20, 5);
    sheet->setNames({"InitialTime", "Time", "Timesum", "Current", "stageindex"});
    sheet->setAttrinfo(ValueDict{{"model", Value("singleStepOriginal")},
                                 {"Range", Value::list({Value(0.0), Value(20.0)})},
                                 {"fs", Value(250000.0)}});
    Cost open, resize;
    for (int r = 0; r < repeat; ++r) {
        std::unique_ptr<gui::Cavas2DSignalview> view;
        step(open, [&] {
            view = std::make_unique<gui::Cavas2DSignalview>(fit, *sheet);
            QObject::connect(view->pw, &QCustomPlot::afterReplot, [&] { ++open.draws; });
            view->resize(900, 600);
            view->show();
            view->_initplot();
        });
        while (view->busy())
            settle(open);
        settle(open);
        const int opened = open.draws;
        for (const QSize &s : kResizes)
            step(resize, [&] { view->resize(s); });
        resize.draws += open.draws - opened;
        open.draws = opened;
    }
    report("eventview_open", open, repeat);
    report("eventview_resize", resize, repeat);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    int repeat = 1;
    const char *only = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--repeat") && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else
            only = argv[i];
    }
    const auto wanted = [&](const char *job) { return !only || std::strstr(job, only); };
    provideBuiltFigures();
    if (wanted("linechart"))
        figureWindow("linechart_4pairs", "Linechart1ax", fourPairs(), {}, repeat);
    if (wanted("errorband"))
        figureWindow("errorband", "Lineerrorband1ax", band(), {}, repeat);
    if (wanted("errorband_1e6"))
        figureWindow("errorband_1e6", "Lineerrorband1ax", bigBand(), {}, repeat);
    // Lines whose rows come in another order than x, beside the sorted ones.
    for (const char *order : {"sorted", "random", "reversed", "zigzag"})
        for (size_t n : {size_t(100000), size_t(1000000)})
            for (bool band : {true, false}) {
                const std::string job = std::string(band ? "errorband_" : "linechart_") + order +
                                        (n > 100000 ? "_1e6" : "_1e5");
                if (wanted(job.c_str()))
                    figureWindow(job.c_str(), band ? "Lineerrorband1ax" : "Linechart1ax",
                                 orderedLines(n, order, band), {}, repeat);
            }
    // The same Linecharts dashed and dotted: the dashes run along each line in its own order.
    for (const char *style : {"dashed", "dotted"})
        for (const char *order : {"random", "reversed", "zigzag"})
            for (size_t n : {size_t(100000), size_t(1000000)}) {
                const std::string job = std::string("linechart_") + style + "_" + order +
                                        (n > 100000 ? "_1e6" : "_1e5");
                if (wanted(job.c_str()))
                    figureWindow(job.c_str(), "Linechart1ax", orderedLines(n, order, false), {},
                                 repeat, std::string(style) == "dashed" ? "--" : ":");
            }
    if (wanted("export_dashed_1e6") || wanted("zoom_dashed_1e6"))
        exportsAndZoom(repeat, wanted);
    // The density scatters: their colours come from a worker, the rest is the GUI thread's.
    if (wanted("scatterkde_1e6"))
        figureWindow("scatterkde_1e6", "Scatteringkde", bigCloud(), {}, repeat);
    if (wanted("scatterkdehist_1e6"))
        figureWindow("scatterkdehist_1e6", "Scatterkdehist", bigCloud(), {}, repeat);
    if (wanted("pairgrid"))
        figureWindow(
            "pairgrid", "SNS_PAIR", sheet(),
            [](ScriptedDrawAsker &a) {
                a.drawparms.push_back(ValueDict{{"vars", Value::list({"A", "B"})}});
            },
            repeat);
    if (wanted("recurrence"))
        recurrenceView(repeat);
    if (wanted("eventview"))
        eventView(repeat);
    return 0;
}
