// The toolbox's batches over the signalCount of one long trace, data files only (figures are
// built but not saved), against the same loop in Python with scipy, numpy and Pillow in the
// same run: spectra, short-time Fourier maps and recurrence plots. Superlets report their time
// alone (no reference implementation ships with the reference libraries).
#include "support/benchsupport.h"
#include "widget/divizadeduvovur/toolboxworkers.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <cmath>
#include <filesystem>
#include <string>

using namespace orvane;
using namespace orvane::toolboxworkers;

namespace {

ValueDict parm(int input, const std::string &folder, const std::string &suffix)
{
    ValueDict p;
    p.set("input", Value(input));
    p.set("tofigure", Value(false));
    p.set("tofile", Value(true));
    p.set("folder", Value(folder));
    p.set("suffix", Value(suffix));
    return p;
}

double runBatch(SignalModel &model, const ValueDict &p, void (RunBatch::*run)(), size_t threads)
{
    return bench::timeBest(
        [&] {
            RunBatch w(&model, p);
            w.setMaxThreads(threads);
            w.setFigureSaver([](const plot::Figure &, const std::string &) {});
            QEventLoop loop;
            bool done = false;
            QObject::connect(&w, &RunBatch::finished, &loop, [&] {
                done = true;
                loop.quit();
            });
            (w.*run)();
            if (!done)
                loop.exec();
            if (!w.failures().isEmpty())
                throw std::runtime_error(w.failures().first().toStdString());
        },
        1);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const size_t samples = argc > 1 ? std::stoul(argv[1]) : 100'000'000;
    const size_t signalCount = argc > 2 ? std::stoul(argv[2]) : 400;
    const size_t length = samples / signalCount / 2;
    SignalModel model;
    model.setFs(100000);
    auto raw = std::make_shared<std::vector<double>>(samples);
    for (size_t i = 0; i < samples; ++i)
        (*raw)[i] = 100 + 5 * std::sin(double(i) * 2e-3) + double((i * 7919) % 13) * 0.1;
    model.setRawdata(raw);
    const size_t step = samples / signalCount;
    for (size_t n = 0; n < signalCount; ++n) {
        auto rec = std::make_shared<SignalRecord>();
        rec->startindex = int64_t(n * step + step / 4);
        rec->stopindex = rec->startindex + int64_t(length);
        rec->name = int64_t(n);
        model.store("signal" + std::to_string(n), SignalArray(rec));
    }
    const auto dir = std::filesystem::temp_directory_path() / "orvane-bench-toolbox";
    std::filesystem::create_directories(dir);
    const std::string folder = dir.string();
    const std::string args = std::to_string(samples) + " " + std::to_string(signalCount) + " " +
                             std::to_string(length) + " '" + folder + "'";
    const std::string job = std::to_string(samples) + "x" + std::to_string(signalCount);
    const std::string script = ORVANE_TOOLBOX_REFERENCE;

    ValueDict psd = parm(1, folder, ".npy");
    ValueDict props;
    props.set("window", Value("hann"));
    props.set("nfft", Value(int64_t(length)));
    props.set("detrend", Value("constant"));
    props.set("scaling", Value("density"));
    psd.set("psdprops", Value(props));
    const double psdOne = runBatch(model, psd, &RunBatch::runpsd, 1);
    const double psdAll = runBatch(model, psd, &RunBatch::runpsd, 0);
    bench::report("psd_" + job, psdAll, bench::referenceSeconds(script, "psd", args),
                  "one thread " + std::to_string(psdOne) + " s");

    ValueDict stft = parm(1, folder, ".mat");
    ValueDict sp;
    sp.set("window", Value("hann"));
    sp.set("nperseg", Value(256));
    sp.set("detrend", Value(false));
    stft.set("stftparm", Value(sp));
    const double stftAll = runBatch(model, stft, &RunBatch::runstft, 0);
    bench::report("stft_" + job, stftAll, bench::referenceSeconds(script, "stft", args));

    ValueDict rc = parm(1, folder, ".npy");
    ValueDict rp;
    rp.set("pixel", Value("256"));
    rc.set("plotparm", Value(rp));
    // The reference builds the n x n plot: kept to 4000-sample windows for it.
    SignalModel small;
    small.setFs(100000);
    small.setRawdata(raw);
    for (size_t n = 0; n < signalCount; ++n) {
        auto rec = std::make_shared<SignalRecord>();
        rec->startindex = int64_t(n * step + step / 4);
        rec->stopindex = rec->startindex + 3600;
        rec->name = int64_t(n);
        small.store("signal" + std::to_string(n), SignalArray(rec));
    }
    const double rcAll = runBatch(small, rc, &RunBatch::runRecurrencePlot, 0);
    bench::report("recurrence_" + job, rcAll, bench::referenceSeconds(script, "recurrence", args));

    ValueDict sl = parm(1, folder, ".mat");
    ValueDict slp;
    slp.set("ds", Value(100));
    slp.set("endfs", Value(5000));
    slp.set("basenorm", Value(true));
    slp.set("adaptive", Value(true));
    slp.set("order_max", Value(10));
    slp.set("order_min", Value(1));
    slp.set("c_1", Value(3));
    sl.set("superletsparm", Value(slp));
    bench::report("superlets_" + job, runBatch(model, sl, &RunBatch::runsuperlets, 0),
                  std::nullopt);
    std::filesystem::remove_all(dir);
    return 0;
}
