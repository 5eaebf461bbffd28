// Saving and loading a rows x 17 float64 frame in the workbook store, against pandas' HDFStore
// on the same shape (normal random values, which blosc barely compresses).
#include "lib/h5/hdfstore.h"
#include "support/benchsupport.h"

#include <filesystem>
#include <random>
#include <string>

using namespace orvane;

// Builds one frame in memory, then times writing it to a file in the temporary directory and
// reading it back. The order matters: the load opens the file the save left, and the file's size
// is read before the directory is removed.
int main(int argc, char **argv)
{
    // The optional first argument sets the row count. The default holds 10,000,000 x 17 doubles of
    // 8 bytes, 1.36 GB before any copy.
    const size_t rows = argc > 1 ? std::stoul(argv[1]) : 10'000'000;
    // The fixed seed gives the same values on every run with the same standard library.
    std::mt19937_64 rng(1);
    std::normal_distribution<double> normal;
    std::vector<frame::Column> cols;
    std::vector<std::string> labels;
    for (int c = 0; c < 17; ++c) {
        std::vector<double> v(rows);
        for (double &x : v)
            x = normal(rng);
        cols.push_back(frame::Column::float64(std::move(v)));
        // One letter per column, A for 0 up to Q for 16.
        labels.push_back(std::string(1, char('A' + c)));
    }
    const frame::Frame df(std::move(cols), frame::Index::texts(labels));
    const auto dir = std::filesystem::temp_directory_path() / "orvane-bench-h5";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "bench.orvtb").string();

    // Opening and closing the store are inside the timed block, so whatever is written only on
    // close counts too.
    const double save = bench::timeBest(
        [&] {
            h5::HDFStore store(path, h5::HDFStore::Mode::Write);
            store.put("Sheet1/df", df);
            store.close();
        },
        2);
    const double load = bench::timeBest(
        [&] {
            // Only the row count is checked; a mismatch throws out of main before any report line
            // is printed.
            h5::HDFStore store(path, h5::HDFStore::Mode::Read);
            frame::Frame back = store.get("Sheet1/df");
            if (back.rowCount() != rows)
                throw std::runtime_error("short read");
        },
        2);
    const std::string args = std::to_string(rows);
    // The row count is part of the job name, for example save_1000x17, and the reference is asked
    // for that same name.
    const std::string job = std::to_string(rows) + "x17";
    bench::report("save_" + job, save,
                  bench::referenceSeconds(ORVANE_H5_REFERENCE, "save_" + job, args),
                  std::to_string(std::filesystem::file_size(path) >> 20) + " MiB");
    // Both runs hold the frame and one read-back copy at their peak.
    const auto theirPeak = bench::referenceSeconds(ORVANE_H5_REFERENCE, "peak_rss_mib", args);
    bench::report("load_" + job, load,
                  bench::referenceSeconds(ORVANE_H5_REFERENCE, "load_" + job, args),
                  "peak memory ours " + std::to_string(int(bench::peakRssMiB())) + " MiB, pandas " +
                      (theirPeak ? std::to_string(int(*theirPeak)) + " MiB" : "unknown"));
    std::filesystem::remove_all(dir);
    return 0;
}
