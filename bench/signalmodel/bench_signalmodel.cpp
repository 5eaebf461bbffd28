// Saving and loading a toolbox model: a trace with its fit trace and 10,000 signals with a
// 3-row event table each, against the same layout written and read by PyTables and pandas.
#include "support/benchsupport.h"
#include "widget/divizadeduvovur/poresignalmodel.h"

#include <cmath>
#include <filesystem>
#include <string>

using namespace orvane;

// Builds one model in memory, saves it to a temporary file, loads that file back and reports both
// times beside the reference script's figures. The optional arguments are the sample count, then
// the signal count.
int main(int argc, char **argv)
{
    const size_t samples = argc > 1 ? std::stoul(argv[1]) : 100'000'000;
    const size_t signalCount = argc > 2 ? std::stoul(argv[2]) : 10'000;
    // Declared outside the block because the cleanup after it still needs the path once the model
    // is destroyed.
    std::filesystem::path dir;
    {
        SignalModel m;
        m.setFs(100000);
        auto raw = std::make_shared<std::vector<double>>(samples);
        for (size_t i = 0; i < samples; ++i)
            (*raw)[i] = std::sin(double(i) * 1e-3);
        m.setRawdata(raw);
        // Copies the samples into a second vector, so trace and fit trace share no storage: at the
        // default size, 800 MB of doubles each.
        m.setFitdata(std::make_shared<std::vector<double>>(*raw));
        // Integer division spaces the signals evenly. By default step is 10,000, so signal 3 runs
        // from 30,000 to 35,000, half a step.
        const size_t step = samples / signalCount;
        for (size_t n = 0; n < signalCount; ++n) {
            std::vector<frame::Column> cols;
            // All three rows of a column hold one value: for signal 2, column 5 holds 7.0, column
            // 13 holds 2.0 and column 16 holds 0.0.
            for (size_t c = 0; c < 17; ++c)
                cols.push_back(frame::Column::float64(
                    std::vector<double>(3, c == 13   ? double(n)
                                           : c == 16 ? 0.0
                                                     : double(n) + double(c))));
            auto rec = std::make_shared<SignalRecord>();
            rec->startindex = int64_t(n * step);
            rec->stopindex = int64_t(n * step + step / 2);
            rec->signal = std::make_shared<frame::Frame>(
                std::move(cols), frame::Index::texts(poresignalmodel::head));
            m.addsignal(rec);
        }
        dir = std::filesystem::temp_directory_path() / "orvane-bench-signalmodel";
        std::filesystem::create_directories(dir);
        const std::string path = (dir / "bench.orvmd").string();
        const double save = bench::timeBest([&] { m.savemodelv2(path); }, 2);
        const double load = bench::timeBest(
            [&] {
                const auto back = SignalModel::loadmodel(path);
                // A load that returns the wrong counts throws, so it is never reported as a fast
                // time.
                if (back->size() != signalCount || back->datasize() != samples)
                    throw std::runtime_error("short read");
            },
            2);
        const std::string args = std::to_string(samples) + " " + std::to_string(signalCount);
        const std::string job = std::to_string(samples) + "x" + std::to_string(signalCount);
        // The shift divides by 1,048,576 and drops the fraction.
        const std::string size = std::to_string(std::filesystem::file_size(path) >> 20) + " MiB";
        bench::report("save_" + job, save,
                      bench::referenceSeconds(ORVANE_SIGNALMODEL_REFERENCE, "save_" + job, args),
                      size);
        const auto theirPeak =
            bench::referenceSeconds(ORVANE_SIGNALMODEL_REFERENCE, "peak_rss_mib", args);
        // The source model is still alive here, so our peak includes it as well as the loaded
        // copy.
        bench::report("load_" + job, load,
                      bench::referenceSeconds(ORVANE_SIGNALMODEL_REFERENCE, "load_" + job, args),
                      "peak memory ours " + std::to_string(int(bench::peakRssMiB())) +
                          " MiB, PyTables " +
                          (theirPeak ? std::to_string(int(*theirPeak)) + " MiB" : "unknown"));
    }
    std::filesystem::remove_all(dir);
    return 0;
}
