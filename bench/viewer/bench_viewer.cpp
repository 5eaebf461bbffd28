// bench_viewer: the recording window on a mapped float32 recording (1e9 samples, 4 GB, by
// default; --samples N for another length): open to the first frame at 1920 x 1080 with the
// file in the page cache, then the frame times of pans and zooms (p50 and p99 of repaints).
// Ours only: no reference library opens this window. The file is written once into a
// temporary folder (ORVANE_BENCH_DIR, else the system's) and removed at the end; --huge
// makes it ORVANE_BENCH_HUGE_GIB (default 40 GiB) and runs only the job beyond memory; --pipeline
// runs only the peak-memory job of view, filter and extraction on it (try --samples 1e8 first: the
// filter holds the trace in double). Then the recording viewer's filter preview on 1e7 samples:
// from the request to the red curve drawn, with the frame times of repaints meanwhile, against
// scipy's sosfiltfilt of the same filter (bench/viewer/reference.py); and the superlet map the
// viewer asks for (20 kHz, 100 frequencies to 5 kHz, one column per 1000 samples) on 1e6 samples
// against the numpy transcription (bench/dsp/reference_superlet.py). --eventview runs only an
// extraction over the whole mapped trace and then opens its event view under a stall watchdog:
// the time to the window, to the overall preview drawn, the longest GUI-thread stall and the
// resident memory the view adds. --preview runs only the filter preview job. --cold runs only
// the open with the file out of the page cache (drop the system's caches too, and pin the
// process to one core with taskset, for the slowest case): the longest GUI-thread turn until
// the whole trace is drawn.

#include "apps/signalfrequency/superlets.h"
#include "utils/orvbase/orvdata.h"
#include "utils/orvbase/orvmodel.h"
#include "utils/orvbase/orvtbdict.h"
#include "utils/orvbase/stallwatchdog.h"
#include "widget/basewidget/asker.h"
#include "widget/orvdatawidget/signalview.h"
#include "widget/orvdatawidget/tracetools.h"
#include "widget/orvdatawidget/traceviewer.h"
#include "widget/orvdatawidget/tracewindow.h"
#include "widget/toolwidget/parameterinput.h"

#include "support/benchsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <qcustomplot.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace orvane;

namespace {

// A nanopore-like trace: a -100 pA baseline with noise and rectangular blockades.
bool writeTrace(const QString &path, size_t n)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    std::mt19937 rng(7);
    std::normal_distribution<float> noise(0.f, 3.f);
    std::vector<float> block(1 << 22);
    size_t written = 0;
    while (written < n) {
        const size_t m = std::min(block.size(), n - written);
        for (size_t i = 0; i < m; ++i) {
            const size_t k = written + i;
            const bool event = (k % 50000) < 800;
            block[i] = (event ? -60.f : -100.f) + noise(rng);
        }
        if (f.write(reinterpret_cast<const char *>(block.data()), qint64(m * sizeof(float))) !=
            qint64(m * sizeof(float)))
            return false;
        written += m;
    }
    return true;
}

void warmPageCache(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    std::vector<char> buf(1 << 24);
    while (f.read(buf.data(), qint64(buf.size())) > 0) {
    }
}

void coldPageCache(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

OrvSamDataPtr mappedRecording(const QString &path, size_t n, double fs)
{
    ValueDict info;
    info.set("channelname", Value(std::string("Current")));
    info.set("unit", Value(std::string("pA")));
    info.set("offset", Value(0.0));
    info.set("fs", Value(fs));
    auto ch = std::make_shared<OrvChannel>(
        SampleArray::mapFile(path.toStdString(), 0, n, SampleType::Float32), info);
    ChannelDict chs;
    chs.set("Current", ch);
    auto rec = std::make_shared<OrvSamData>();
    rec->fileinfo().set("filename", Value(path.toStdString()));
    rec->set("sweep0", std::make_shared<OrvDataSweep>(chs, "sweep0"));
    return rec;
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

std::string ms(double s)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f ms", s * 1e3);
    return buf;
}

const std::string kScript = std::string(ORVANE_SOURCE_DIR) + "/bench/viewer/reference.py";

// Serves events until a long trace's pyramid, built on a worker, is drawn.
void untilDrawn(gui::Tracewindow &w)
{
    while (w.drawing())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The filter dialog's defaults over the whole trace, previewed: the worker filters a snapshot
// and the result becomes the red curve; the window repaints meanwhile.
void filterPreviewJob(double fs)
{
    const size_t n = 10000000;
    std::vector<float> x(n);
    std::mt19937 rng(7);
    std::normal_distribution<float> noise(0.f, 3.f);
    for (size_t k = 0; k < n; ++k)
        x[k] = ((k % 50000) < 800 ? -60.f : -100.f) + noise(rng);
    ValueDict info;
    info.set("channelname", Value(std::string("Current")));
    info.set("unit", Value(std::string("pA")));
    info.set("offset", Value(0.0));
    info.set("fs", Value(fs));
    ChannelDict chs;
    chs.set("Current", std::make_shared<OrvChannel>(SampleArray::fromVector(std::move(x)), info));
    auto rec = std::make_shared<OrvSamData>();
    rec->set("sweep0", std::make_shared<OrvDataSweep>(chs, "sweep0"));
    gui::Traceviewer v;
    v.setAttribute(Qt::WA_DeleteOnClose, false);
    v.resize(1920, 1080);
    v.setmodel(rec);
    v.show();
    untilDrawn(v);
    v.pw->replot(QCustomPlot::rpImmediateRefresh);
    orvdatawidget::DataFilter dialog;
    ValueDict parm = dialog.getValue();
    parm.set("index", Value(false));
    std::vector<double> frames;
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        v.filter();
        // The dialog opens and is drawn before its preview is asked for, as a user sees it.
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        v.applyfilter(-1, parm);
        QElapsedTimer frame;
        while (v.busy()) {
            frame.start();
            v.pw->replot(QCustomPlot::rpImmediateRefresh);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            frames.push_back(double(frame.nsecsElapsed()) * 1e-9);
        }
        QCoreApplication::processEvents();
        v.pw->replot(QCustomPlot::rpImmediateRefresh);
        best = std::min(best, double(clock.nsecsElapsed()) * 1e-9);
        if (!v.tempfilteobj)
            std::fprintf(stderr, "bench_viewer: the preview did not arrive\n");
        v.applyfilter(0, parm);
        if (v.filerparm)
            v.filerparm->close();
        QCoreApplication::processEvents();
    }
    // The filter alone on the same samples, to tell the window's share from the filter's.
    const OrvChannel &ch = v.model->viewdata();
    const double alone = bench::timeBest([&] { (void)ch.runfilter(parm); }, 3);
    char args[256];
    std::snprintf(args, sizeof args, "filter_preview %zu %g %s %s %g %g %lld %s", n, fs,
                  parm.at("filtertype").text().c_str(), parm.at("btype").text().c_str(),
                  parm.at("low").toDouble(), parm.at("high").toDouble(),
                  static_cast<long long>(parm.at("order").toInt()),
                  parm.at("padmethod").text().c_str());
    bench::report("viewer_filter_preview_1e7", best,
                  bench::referenceSeconds(kScript, "filter_preview", args),
                  "to the red curve (the filter alone " + ms(alone) + "); frames meanwhile p50 " +
                      ms(percentile(frames, 0.5)) + ", p99 " + ms(percentile(frames, 0.99)) + " (" +
                      std::to_string(frames.size()) + " frames)");
    std::printf("viewer_filter_peak_rss: %.0f MiB\n", bench::peakRssMiB());
}

// A slow sine plus splitmix64 noise of the index, as bench/dsp/reference.py computes it.
std::vector<double> splitmixSamples(size_t n)
{
    std::vector<double> x(n);
    for (size_t i = 0; i < n; ++i) {
        uint64_t z = uint64_t(i) * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        x[i] = std::sin(double(i) * 1e-3) + double(z >> 11) * 0x1p-53 - 0.5;
    }
    return x;
}

void superletJob()
{
    const auto x = splitmixSamples(1000000);
    const ValueDict opts{{"basenorm", Value(true)},
                         {"f", Value(20000.0)},
                         {"ds", Value(int64_t(1000))},
                         {"endfs", Value(int64_t(5000))}};
    const double ours = bench::timeBest([&] { (void)signalfrequency::superletsrun(x, opts); }, 3);
    bench::report(
        "viewer_superlets_1e6x100", ours,
        bench::referenceSeconds(std::string(ORVANE_SOURCE_DIR) + "/bench/dsp/reference_superlet.py",
                                "superlet", "1e6 superlet"),
        "1000000 samples x 100 frequencies");
}

// Answers the viewer's messages without a dialog (it says them when the work ends).
struct QuietAsker : gui::Asker {
    QStringList said;
    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon, const QString &title,
                                        const QString &text, QMessageBox::StandardButtons) override
    {
        said << title + ": " + text;
        return QMessageBox::Ok;
    }
};

bool waitIdle(const gui::Traceviewer &v)
{
    QElapsedTimer clock;
    clock.start();
    while (v.busy() && clock.elapsed() < 3600 * 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    return !v.busy();
}

// A line of /proc/self/status in MiB ("RssAnon", "VmHWM").
double statusMiB(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(QByteArray(key) + ':'))
            return line.mid(int(std::strlen(key)) + 1).trimmed().split(' ').first().toDouble() /
                   1024.0;
    return 0;
}

// The largest resident size seen while it runs, sampled every 5 ms, with its anonymous and
// file-backed parts at that moment: where a peak's bytes are.
class RssSampler {
public:
    RssSampler()
        : m_thread([this] {
              QElapsedTimer clock;
              clock.start();
              while (!m_stop.load()) {
                  double rss = 0, anon = 0, file = 0;
                  if (std::FILE *f = std::fopen("/proc/self/status", "r")) {
                      char line[256];
                      while (std::fgets(line, sizeof line, f)) {
                          double kb = 0;
                          if (std::sscanf(line, "VmRSS: %lf", &kb) == 1)
                              rss = kb / 1024;
                          else if (std::sscanf(line, "RssAnon: %lf", &kb) == 1)
                              anon = kb / 1024;
                          else if (std::sscanf(line, "RssFile: %lf", &kb) == 1)
                              file = kb / 1024;
                      }
                      std::fclose(f);
                  }
                  if (rss > peak) {
                      peakAt = double(clock.nsecsElapsed()) * 1e-9;
                      peak = rss;
                      peakAnon = anon;
                      peakFile = file;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          })
    {
    }
    ~RssSampler() { stop(); }
    void stop()
    {
        m_stop.store(true);
        if (m_thread.joinable())
            m_thread.join();
    }
    // Read after stop().
    double peak = 0, peakAnon = 0, peakFile = 0, peakAt = 0;

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Serves events until the view has drawn what it reads on its worker.
template <class View> void waitDrawn(View &view)
{
    if constexpr (requires { view.busy(); }) {
        while (view.busy())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QCoreApplication::processEvents();
}

// --eventview: the extraction of the whole mapped trace, then its event view ("View fitted
// Signal") opened, previewed and stepped through while a watchdog times every GUI-thread stall
// of 20 ms or more.
int eventviewJob(const QString &path, size_t n, double fs)
{
    QuietAsker quiet;
    gui::setAsker(&quiet);
    gui::Traceviewer v;
    v.setAttribute(Qt::WA_DeleteOnClose, false);
    v.resize(1920, 1080);
    v.setmodel(mappedRecording(path, n, fs));
    v.show();
    untilDrawn(v);
    v.pw->replot(QCustomPlot::rpImmediateRefresh);
    std::shared_ptr<OrvTbModel> book;
    QObject::connect(&v, &gui::Tracewindow::extrateSignal,
                     [&](const QString &, std::shared_ptr<OrvTbModel> b, const QString &) {
                         book = std::move(b);
                     });
    toolwidget::Parameterinput input(nullptr, std::nullopt, std::make_pair(-100.0, -80.0));
    ValueDict detect = input.getInput();
    detect.set("model", std::string("singleStepOriginal"));
    detect.set("dataspan", false);
    detect.set("is_up", true);
    QElapsedTimer clock;
    clock.start();
    v.runsignalExtraction(true, detect);
    const bool detected = waitIdle(v);
    const double extraction = double(clock.nsecsElapsed()) * 1e-9;
    if (!detected || !book || !book->contains("result") || !book->at("result")->fitdata) {
        std::fprintf(stderr, "bench_viewer: the extraction gave no fit array\n");
        return 1;
    }
    const double peakBefore = bench::peakRssMiB(), before = statusMiB("VmRSS");

    StallWatchdog dog(std::chrono::milliseconds(20));
    dog.setTakeStacks(false);
    dog.start();
    QCoreApplication::processEvents();
    const OrvArrayPtr sheet = book->at("result");
    clock.start();
    auto view = std::make_unique<gui::Cavas2DSignalview>(sheet->fitdata, *sheet);
    view->resize(900, 600);
    view->_initplot();
    view->show();
    view->pw->replot(QCustomPlot::rpImmediateRefresh);
    const double firstView = double(clock.nsecsElapsed()) * 1e-9;
    waitDrawn(*view);
    view->pw->replot(QCustomPlot::rpImmediateRefresh);
    const double preview = double(clock.nsecsElapsed()) * 1e-9;
    std::vector<double> steps;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer step;
        step.start();
        QKeyEvent press(QEvent::KeyPress, i == 0 ? Qt::Key_Return : Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &press);
        waitDrawn(*view);
        view->pw->replot(QCustomPlot::rpImmediateRefresh);
        steps.push_back(double(step.nsecsElapsed()) * 1e-9);
    }
    const double after = statusMiB("VmRSS");
    // The heartbeat comes back after the last stall.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    dog.stop();
    double longest = 0;
    for (const Stall &s : dog.stalls())
        longest = std::max(longest, s.seconds);
    std::printf("viewer_eventview_%zu: extraction %.3f s; view shown %.3f s, overall preview "
                "drawn %.3f s, event steps p50 %s max %s; longest GUI stall %.3f s (%zu stalls "
                ">= 20 ms)\n",
                n, extraction, firstView, preview, ms(percentile(steps, 0.5)).c_str(),
                ms(*std::max_element(steps.begin(), steps.end())).c_str(), longest,
                dog.stalls().size());
    std::printf("viewer_eventview_rss: %.0f MiB before the view, %.0f MiB with it (+%.0f MiB); "
                "peak %.0f MiB before, %.0f MiB after\n",
                before, after, after - before, peakBefore, bench::peakRssMiB());
    gui::setAsker(nullptr);
    return 0;
}

// --pipeline: the recording viewer on the mapped trace, then the filter dialog's defaults
// applied over the whole trace and an event extraction over the whole trace, each on the
// viewer's worker; the peak resident memory against the file's size. Alone in its process,
// since the peak is the process's high-water mark.
int pipelineJob(const QString &path, size_t n, double fs)
{
    QuietAsker quiet;
    gui::setAsker(&quiet);
    const double fileMiB = double(n) * sizeof(float) / 1048576.0;
    gui::Traceviewer v;
    v.setAttribute(Qt::WA_DeleteOnClose, false);
    v.resize(1920, 1080);
    QElapsedTimer clock;
    clock.start();
    v.setmodel(mappedRecording(path, n, fs));
    v.show();
    untilDrawn(v);
    v.pw->replot(QCustomPlot::rpImmediateRefresh);
    const double open = double(clock.nsecsElapsed()) * 1e-9;
    const double viewRss = bench::peakRssMiB();
    const double viewAnon = statusMiB("RssAnon"), viewFile = statusMiB("RssFile");

    orvdatawidget::DataFilter dialog;
    ValueDict parm = dialog.getValue();
    // One second between the cursors: the write copies the channel and remakes the pyramid
    // over that second only.
    parm.set("index", Value(true));
    v.cv1->setValue(1.0);
    v.cv2->setValue(2.0);
    v.model->updatemask(1.0, 2.0);
    v.filter();
    clock.start();
    v.applyfilter(1, parm);
    const bool rangeDone = waitIdle(v);
    const double rangeApply = double(clock.nsecsElapsed()) * 1e-9;
    QElapsedTimer redraw;
    redraw.start();
    v.updateplot(false);
    const double fullRedraw = double(redraw.nsecsElapsed()) * 1e-9;
    if (v.filerparm)
        v.filerparm->close();
    parm.set("index", Value(false));
    RssSampler filterSample;
    clock.start();
    v.filter();
    v.applyfilter(1, parm);
    const bool filtered = waitIdle(v) && rangeDone;
    const double filter = double(clock.nsecsElapsed()) * 1e-9;
    const double filterRss = bench::peakRssMiB();
    filterSample.stop();
    const double filterAnon = statusMiB("RssAnon"), filterFile = statusMiB("RssFile");
    if (v.filerparm)
        v.filerparm->close();

    std::shared_ptr<OrvTbModel> book;
    QObject::connect(&v, &gui::Tracewindow::extrateSignal,
                     [&](const QString &, std::shared_ptr<OrvTbModel> b, const QString &) {
                         book = std::move(b);
                     });
    toolwidget::Parameterinput input(nullptr, std::nullopt, std::make_pair(-100.0, -80.0));
    ValueDict detect = input.getInput();
    detect.set("model", std::string("singleStepOriginal"));
    detect.set("dataspan", false);
    // The blockades rise from -100 to -60 pA: an upward search, or it is refused.
    detect.set("is_up", true);
    RssSampler detectSample;
    clock.start();
    v.runsignalExtraction(true, detect);
    const bool detected = waitIdle(v);
    const double extraction = double(clock.nsecsElapsed()) * 1e-9;
    const double peak = bench::peakRssMiB();
    detectSample.stop();
    const double endAnon = statusMiB("RssAnon"), endFile = statusMiB("RssFile");
    gui::setAsker(nullptr);
    // ORVANE_BENCH_PROJECT=file.orv: the filtered recording and the extraction's workbook
    // saved as a project there, to see where its bytes go.
    if (const QString project = qEnvironmentVariable("ORVANE_BENCH_PROJECT");
        !project.isEmpty() && book) {
        ORVModel model("2.4.0");
        model.projectInit();
        model.updateviewfolder("Folder1", "Data");
        model.addDataItem(v.model->model);
        model.updateviewfolder("Folder1", "Table");
        model.addTableItem(book, "events");
        clock.start();
        const SaveReport saved = model.saveproject(project.toStdString());
        std::printf("viewer_pipeline_project: saved %.3f s, %.0f MiB (%s)\n",
                    double(clock.nsecsElapsed()) * 1e-9,
                    double(QFileInfo(project).size()) / 1048576.0, saved.report.c_str());
    }
    std::printf("viewer_pipeline_%zu: open %.3f s, filter apply over 1 s %.3f s (a redraw "
                "building the whole pyramid %.3f s), over the trace %.3f s%s, extraction %.3f "
                "s%s\n",
                n, open, rangeApply, fullRedraw, filter, filtered ? "" : " (unfinished)",
                extraction, detected ? "" : " (unfinished)");
    std::printf("viewer_pipeline_peak_rss: %.0f MiB (file %.0f MiB, %.2f x file + %.0f MiB; "
                "after view %.0f MiB, after filter %.0f MiB)\n",
                peak, fileMiB, peak / fileMiB, peak - fileMiB, viewRss, filterRss);
    std::printf("viewer_pipeline_rss: after the view %.0f MiB anonymous, %.0f MiB of files; "
                "after the filter %.0f, %.0f; after the extraction %.0f, %.0f\n",
                viewAnon, viewFile, filterAnon, filterFile, endAnon, endFile);
    std::printf("viewer_pipeline_peaks: the filter's %.0f MiB at %.2f s (%.0f anonymous, %.0f of "
                "files), the extraction's %.0f MiB at %.2f s (%.0f, %.0f)\n",
                filterSample.peak, filterSample.peakAt, filterSample.peakAnon,
                filterSample.peakFile, detectSample.peak, detectSample.peakAt,
                detectSample.peakAnon, detectSample.peakFile);
    for (const QString &m : quiet.said)
        std::printf("  said: %s\n", qPrintable(m.left(160)));
    return filtered && detected ? 0 : 1;
}

// --huge: the recording viewer on a recording larger than memory (ORVANE_BENCH_HUGE_GIB,
// default 40, of float32): open to the first frame, pan frames, and the filter dialog's defaults
// applied over 40 s between the cursors (its written chunks spill), with the peak resident and
// the anonymous memory at the end. The file is never read whole into the page cache first.
int hugeJob(const QString &path, size_t n, double fs)
{
    QuietAsker quiet;
    gui::setAsker(&quiet);
    gui::Traceviewer v;
    v.setAttribute(Qt::WA_DeleteOnClose, false);
    v.resize(1920, 1080);
    QElapsedTimer clock;
    clock.start();
    v.setmodel(mappedRecording(path, n, fs));
    v.show();
    untilDrawn(v);
    v.pw->replot(QCustomPlot::rpImmediateRefresh);
    const double open = double(clock.nsecsElapsed()) * 1e-9;
    // What the open pass read stays cached only while the file fits in memory.
    coldPageCache(path);
    const double total = double(n - 1) / fs;
    std::vector<double> pan;
    v.pw->xAxis->setRange(0, total / 10);
    for (int i = 0; i < 200; ++i) {
        clock.start();
        v.pw->xAxis->moveRange(total / 97);
        v.pw->replot(QCustomPlot::rpImmediateRefresh);
        pan.push_back(double(clock.nsecsElapsed()) * 1e-9);
    }
    orvdatawidget::DataFilter dialog;
    ValueDict parm = dialog.getValue();
    parm.set("index", Value(true));
    const double from = std::min(total / 2, total - 41);
    v.cv1->setValue(from);
    v.cv2->setValue(from + 40);
    v.model->updatemask(from, from + 40);
    v.filter();
    clock.start();
    v.applyfilter(1, parm);
    const bool done = waitIdle(v);
    v.pw->replot(QCustomPlot::rpImmediateRefresh);
    const double apply = double(clock.nsecsElapsed()) * 1e-9;
    gui::setAsker(nullptr);
    std::printf("viewer_huge_%zu: open to first frame %.3f s, pan p50 %s p99 %s, filter apply "
                "over 40 s %.3f s%s\n",
                n, open, ms(percentile(pan, 0.5)).c_str(), ms(percentile(pan, 0.99)).c_str(), apply,
                done ? "" : " (unfinished)");
    std::printf("viewer_huge_peak_rss: %.0f MiB (file %.0f MiB), anonymous at the end %.0f MiB\n",
                bench::peakRssMiB(), double(n) * sizeof(float) / 1048576.0, statusMiB("RssAnon"));
    for (const QString &m : quiet.said)
        std::printf("  said: %s\n", qPrintable(m.left(160)));
    return done ? 0 : 1;
}

// --cold: the recording window opened on the mapped trace read from the disk, each turn of
// the GUI thread timed (the binding and first paint, then every pass of the event loop) until
// the trace is drawn from its pyramid. ORVANE_BENCH_FIRST_WINDOW=1 leaves out the window shown
// before it, so the open pays for the window system's start as well.
int coldJob(const QString &path, size_t n, double fs)
{
    // A window shown and closed first, as the program's main window is before any recording
    // opens: the one-time start of the window system, fonts and styles is not the open's.
    if (!qEnvironmentVariableIsSet("ORVANE_BENCH_FIRST_WINDOW")) {
        std::vector<float> few(1000, -100.f);
        ValueDict info;
        info.set("channelname", Value(std::string("Current")));
        info.set("unit", Value(std::string("pA")));
        info.set("fs", Value(fs));
        ChannelDict chs;
        chs.set("Current",
                std::make_shared<OrvChannel>(SampleArray::fromVector(std::move(few)), info));
        auto rec = std::make_shared<OrvSamData>();
        rec->set("sweep0", std::make_shared<OrvDataSweep>(chs, "sweep0"));
        gui::Tracewindow first;
        first.setAttribute(Qt::WA_DeleteOnClose, false);
        first.resize(1920, 1080);
        first.setmodel(rec);
        first.show();
        first.pw->replot(QCustomPlot::rpImmediateRefresh);
        QCoreApplication::processEvents();
    }
    coldPageCache(path);
    // Where allowed (as root), the system's caches go too: the libraries' pages and the file
    // system's own metadata, as after a reboot.
    ::sync();
    if (QFile drop(QStringLiteral("/proc/sys/vm/drop_caches")); drop.open(QIODevice::WriteOnly))
        drop.write("3\n");
    gui::Tracewindow w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.resize(1920, 1080);
    QElapsedTimer clock, turn;
    clock.start();
    w.setmodel(mappedRecording(path, n, fs));
    const double bind = double(clock.nsecsElapsed()) * 1e-9;
    w.show();
    const double shown = double(clock.nsecsElapsed()) * 1e-9;
    w.pw->replot(QCustomPlot::rpImmediateRefresh);
    const double first = double(clock.nsecsElapsed()) * 1e-9;
    double longest = first;
    size_t turns = 0;
    while (w.drawing() && clock.elapsed() < 600 * 1000) {
        turn.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        longest = std::max(longest, double(turn.nsecsElapsed()) * 1e-9);
        ++turns;
    }
    turn.start();
    w.pw->replot(QCustomPlot::rpImmediateRefresh);
    longest = std::max(longest, double(turn.nsecsElapsed()) * 1e-9);
    const double drawn = double(clock.nsecsElapsed()) * 1e-9;
    const bool whole = w.plotDataitem->sampleCount() == n;
    std::printf("viewer_open_cold_%zu: first turn %s (bind %s, show %s, first paint %s), longest "
                "GUI turn %s (%zu turns), trace drawn after %.3f s%s\n",
                n, ms(first).c_str(), ms(bind).c_str(), ms(shown - bind).c_str(),
                ms(first - shown).c_str(), ms(longest).c_str(), turns, drawn,
                whole ? "" : " (not drawn)");
    return whole ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    size_t n = 1000000000;
    bool pipeline = false, huge = false, eventview = false, cold = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--samples") == 0 && i + 1 < argc)
            n = size_t(std::stod(argv[i + 1]));
        // 40 GiB by default: more than this machine's memory; not run in CI.
        if (std::strcmp(argv[i], "--huge") == 0) {
            const QByteArray gib = qgetenv("ORVANE_BENCH_HUGE_GIB");
            const double size = gib.isEmpty() ? 40.0 : gib.toDouble();
            if (!(size > 0)) {
                std::fprintf(stderr, "bench_viewer: ORVANE_BENCH_HUGE_GIB '%s' is no size\n",
                             gib.constData());
                return 2;
            }
            n = size_t(size * double(1 << 30) / sizeof(float));
            huge = true;
        }
        if (std::strcmp(argv[i], "--pipeline") == 0)
            pipeline = true;
        if (std::strcmp(argv[i], "--eventview") == 0)
            eventview = true;
        if (std::strcmp(argv[i], "--cold") == 0)
            cold = true;
    }
    const double fs = 250000;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--preview") == 0) {
            filterPreviewJob(fs);
            return 0;
        }

    const QString base = qEnvironmentVariable("ORVANE_BENCH_DIR", QDir::tempPath());
    // The trace is written in full; a disk left nearly full would fail other programs too, so
    // 10 GB must stay free beside it.
    std::error_code spaceError;
    const auto space = std::filesystem::space(base.toStdString(), spaceError);
    const double needGB = double(n) * sizeof(float) / 1e9 + 10;
    if (spaceError || double(space.available) / 1e9 < needGB) {
        std::fprintf(stderr,
                     "bench_viewer: %s has %.1f GB free; the %zu-sample trace needs %.0f GB "
                     "(set ORVANE_BENCH_DIR to a larger disk): not run\n",
                     qPrintable(base), spaceError ? 0.0 : double(space.available) / 1e9, n, needGB);
        return 2;
    }
    QTemporaryDir dir(base + "/orvane-viewer-XXXXXX");
    const QString path = dir.path() + "/trace.f32";
    if (!writeTrace(path, n)) {
        std::fprintf(stderr, "bench_viewer: cannot write %s\n", qPrintable(path));
        return 1;
    }
    if (huge) {
        // The written pages leave the page cache, so a file smaller than memory is read from
        // the disk as one larger than memory would be.
        coldPageCache(path);
        return hugeJob(path, n, fs);
    }
    if (cold)
        return coldJob(path, n, fs);
    warmPageCache(path);
    if (pipeline)
        return pipelineJob(path, n, fs);
    if (eventview)
        return eventviewJob(path, n, fs);
    const std::string what = std::to_string(n) + " float32 samples mapped, 1920x1080";

    // Open to the first frame: construction, binding (backup, tree, pyramid, level guesses,
    // cursors) until the trace's pyramid is drawn, and the first paint.
    std::unique_ptr<gui::Tracewindow> w;
    double construct = 0, bind = 0, paint = 0;
    double open = bench::timeBest(
        [&] {
            QElapsedTimer clock;
            clock.start();
            w = std::make_unique<gui::Tracewindow>();
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            w->resize(1920, 1080);
            construct = double(clock.nsecsElapsed()) * 1e-9;
            w->setmodel(mappedRecording(path, n, fs));
            w->show();
            untilDrawn(*w);
            bind = double(clock.nsecsElapsed()) * 1e-9 - construct;
            w->pw->replot(QCustomPlot::rpImmediateRefresh);
            paint = double(clock.nsecsElapsed()) * 1e-9 - construct - bind;
        },
        3);
    bench::report("viewer_open_first_frame", open, std::nullopt,
                  what + " (last run: window " + ms(construct) + ", bind " + ms(bind) +
                      ", first paint " + ms(paint) + ")");

    // Frames: each step changes the range and repaints at once.
    auto frames = [&](const std::function<void(int)> &step, int count) {
        std::vector<double> t;
        QElapsedTimer clock;
        for (int i = 0; i < count; ++i) {
            clock.start();
            step(i);
            w->pw->replot(QCustomPlot::rpImmediateRefresh);
            t.push_back(double(clock.nsecsElapsed()) * 1e-9);
        }
        return t;
    };
    const double total = double(n - 1) / fs;
    w->pw->xAxis->setRange(0, total);
    const auto zoom = frames(
        [&](int i) {
            const double f = std::pow(0.8, i % 40);
            const double c = total * 0.37;
            w->pw->xAxis->setRange(c - total * f / 2, c + total * f / 2);
        },
        200);
    bench::report("viewer_zoom_frame_p99", percentile(zoom, 0.99), std::nullopt,
                  what + ", p50 " + ms(percentile(zoom, 0.5)));
    w->pw->xAxis->setRange(0, total / 10);
    const auto pan = frames([&](int) { w->pw->xAxis->moveRange(total / 97); }, 200);
    bench::report("viewer_pan_frame_p99", percentile(pan, 0.99), std::nullopt,
                  what + ", p50 " + ms(percentile(pan, 0.5)));
    w->pw->xAxis->setRange(0, 2);
    const auto play = frames([&](int) { w->update_view_range(); }, 200);
    bench::report("viewer_playback_frame_p99", percentile(play, 0.99), std::nullopt,
                  what + ", 2 s view, p50 " + ms(percentile(play, 0.5)));
    std::printf("viewer_peak_rss: %.0f MiB\n", bench::peakRssMiB());
    w.reset();
    filterPreviewJob(fs);
    superletJob();
    return 0;
}
