// The toolbox's batches over signals of one long trace against the same loop in Python with
// scipy, numpy, Pillow and matplotlib in the same run: spectra, short-time Fourier maps,
// recurrence plots and superlet maps (the numpy superlet of tools/oracles). First data files
// only (figures neither drawn nor saved), then data with each signal's figure saved as .tif
// at 300 dpi and .svg (the spectrum as .tif), over fewer signals of the same length.
//
// usage: bench_toolbox [samples [signals [figure signals [superlet signals]]]]
#include "lib/plot/export.h"
#include "support/benchsupport.h"
#include "widget/divizadeduvovur/toolboxworkers.h"

#include <QApplication>
#include <QEventLoop>
#include <QThread>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>

using namespace orvane;
using namespace orvane::toolboxworkers;

namespace {

ValueDict parm(bool figures, const std::string &folder, const std::string &suffix)
{
    ValueDict p;
    p.set("input", Value(1));
    p.set("tofigure", Value(figures));
    p.set("tofile", Value(true));
    p.set("folder", Value(folder));
    p.set("suffix", Value(suffix));
    return p;
}

// Seconds the GUI thread spent saving the map figures of the last run, by file type.
std::map<std::string, double> saveSeconds;

// The worker on its own thread, as the window runs it: figures are saved on this (GUI)
// thread while the pool computes the next signals.
double runBatch(SignalModel &model, const ValueDict &p, void (RunBatch::*run)(), size_t threads,
                bool figures)
{
    return bench::timeBest(
        [&] {
            RunBatch w(&model, p);
            w.setMaxThreads(threads);
            saveSeconds.clear();
            if (!figures)
                w.setFigureSaver([](const plot::Figure &, const std::string &) {});
            else
                w.setFigureSaver([](const plot::Figure &fig, const std::string &path) {
                    const auto t0 = std::chrono::steady_clock::now();
                    plot::ExportOptions o;
                    o.dpi = 300;
                    const plot::ExportResult r = plot::saveFigure(fig, path, o);
                    if (!r.success)
                        throw std::runtime_error(r.message);
                    saveSeconds[std::filesystem::path(path).extension().string()] +=
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0)
                            .count();
                });
            QThread thread;
            w.moveToThread(&thread);
            QEventLoop loop;
            QObject::connect(&w, &RunBatch::finished, &loop, &QEventLoop::quit,
                             Qt::QueuedConnection);
            thread.start();
            QMetaObject::invokeMethod(&w, run, Qt::QueuedConnection);
            loop.exec();
            // Saves the finished signal was queued behind have run; the worker comes home to
            // be destroyed here.
            QMetaObject::invokeMethod(
                &w, [&] { w.moveToThread(QCoreApplication::instance()->thread()); },
                Qt::BlockingQueuedConnection);
            thread.quit();
            thread.wait();
            if (!w.failures().isEmpty())
                throw std::runtime_error(w.failures().first().toStdString());
        },
        1);
}

// `count` signals of `length` samples, one every `step` samples from step / 4.
void addSignals(SignalModel &model, size_t step, size_t count, size_t length)
{
    for (size_t n = 0; n < count; ++n) {
        auto rec = std::make_shared<SignalRecord>();
        rec->startindex = int64_t(n * step + step / 4);
        rec->stopindex = rec->startindex + int64_t(length);
        rec->name = int64_t(n);
        model.store("signal" + std::to_string(n), SignalArray(rec));
    }
}

struct Jobs {
    ValueDict psd, stft, recurrence, superlets;
};

Jobs jobs(bool figures, const std::string &folder, size_t length)
{
    Jobs j;
    j.psd = parm(figures, folder, ".npy");
    ValueDict props;
    props.set("window", Value("hann"));
    props.set("nfft", Value(int64_t(length)));
    props.set("detrend", Value("constant"));
    props.set("scaling", Value("density"));
    j.psd.set("psdprops", Value(props));

    j.stft = parm(figures, folder, ".mat");
    ValueDict sp;
    sp.set("window", Value("hann"));
    sp.set("nperseg", Value(256));
    sp.set("detrend", Value(false));
    j.stft.set("stftparm", Value(sp));

    j.recurrence = parm(figures, folder, ".npy");
    ValueDict rp;
    rp.set("pixel", Value("256"));
    j.recurrence.set("plotparm", Value(rp));

    j.superlets = parm(figures, folder, ".mat");
    ValueDict slp;
    slp.set("ds", Value(100));
    slp.set("endfs", Value(5000));
    slp.set("basenorm", Value(true));
    slp.set("adaptive", Value(true));
    slp.set("order_max", Value(10));
    slp.set("order_min", Value(1));
    slp.set("c_1", Value(3));
    j.superlets.set("superletsparm", Value(slp));
    return j;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const size_t samples = argc > 1 ? std::stoul(argv[1]) : 100'000'000;
    const size_t signalCount = argc > 2 ? std::stoul(argv[2]) : 400;
    const size_t figureCount = argc > 3 ? std::stoul(argv[3]) : 16;
    const size_t superletCount = argc > 4 ? std::stoul(argv[4]) : 16;
    const size_t length = samples / signalCount / 2;
    auto raw = std::make_shared<std::vector<double>>(samples);
    for (size_t i = 0; i < samples; ++i)
        (*raw)[i] = 100 + 5 * std::sin(double(i) * 2e-3) + double((i * 7919) % 13) * 0.1;
    const auto dir = std::filesystem::temp_directory_path() / "orvane-bench-toolbox";
    std::filesystem::create_directories(dir);
    const std::string folder = dir.string();
    const std::string script = ORVANE_TOOLBOX_REFERENCE;
    const std::string trace = std::to_string(samples) + "x";

    // A model of `count` signals of `n` samples spread over the whole trace.
    auto model = [&](size_t count, size_t n, size_t firstOf = 0) {
        auto m = std::make_unique<SignalModel>();
        m->setFs(100000);
        m->setRawdata(raw);
        addSignals(*m, samples / (firstOf ? firstOf : count), count, n);
        return m;
    };
    // The reference builds the n x n recurrence plot: kept to 3600-sample windows for it.
    const size_t rcLength = 3600;

    {
        const std::string args = std::to_string(samples) + " " + std::to_string(signalCount) + " " +
                                 std::to_string(length) + " '" + folder + "' data " +
                                 std::to_string(superletCount);
        auto ref = [&](const char *job) { return bench::referenceSeconds(script, job, args); };
        const Jobs j = jobs(false, folder, length);
        const std::string job = trace + std::to_string(signalCount);
        auto all = model(signalCount, length);
        const double psdOne = runBatch(*all, j.psd, &RunBatch::runpsd, 1, false);
        const double psdAll = runBatch(*all, j.psd, &RunBatch::runpsd, 0, false);
        bench::report("psd_" + job, psdAll, ref("psd"),
                      "one thread " + std::to_string(psdOne) + " s");
        bench::report("stft_" + job, runBatch(*all, j.stft, &RunBatch::runstft, 0, false),
                      ref("stft"));
        auto small = model(signalCount, rcLength);
        bench::report("recurrence_" + job,
                      runBatch(*small, j.recurrence, &RunBatch::runRecurrencePlot, 0, false),
                      ref("recurrence"));
        // The first signals of the same layout: the numpy transform takes seconds a signal.
        auto few = model(superletCount, length, signalCount);
        bench::report("superlets_" + trace + std::to_string(superletCount),
                      runBatch(*few, j.superlets, &RunBatch::runsuperlets, 0, false),
                      ref("superlets"));
    }

    {
        const std::string args = std::to_string(samples) + " " + std::to_string(figureCount) + " " +
                                 std::to_string(length) + " '" + folder + "' figures";
        auto ref = [&](const char *job) { return bench::referenceSeconds(script, job, args); };
        const Jobs j = jobs(true, folder, length);
        const std::string job = "_figures_" + trace + std::to_string(figureCount);
        auto all = model(figureCount, length);
        // What the GUI thread spent saving .tif and .svg files (the spectrum figure is saved
        // by the model's writer, outside these).
        auto saves = [] {
            std::string out;
            for (const auto &[ext, secs] : saveSeconds)
                out += (out.empty() ? "saving " : ", ") + ext + " " + std::to_string(secs) + " s";
            return out;
        };
        bench::report("psd" + job, runBatch(*all, j.psd, &RunBatch::runpsd, 0, true), ref("psd"));
        const double stftSecs = runBatch(*all, j.stft, &RunBatch::runstft, 0, true);
        bench::report("stft" + job, stftSecs, ref("stft"), saves());
        auto small = model(figureCount, rcLength);
        const double rcSecs = runBatch(*small, j.recurrence, &RunBatch::runRecurrencePlot, 0, true);
        bench::report("recurrence" + job, rcSecs, ref("recurrence"), saves());
        const double slSecs = runBatch(*all, j.superlets, &RunBatch::runsuperlets, 0, true);
        bench::report("superlets" + job, slSecs, ref("superlets"), saves());
    }
    std::printf("resident peak %.0f MiB\n", bench::peakRssMiB());
    std::filesystem::remove_all(dir);
    return 0;
}
