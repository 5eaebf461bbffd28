// Saving and loading a project of one folder that holds a two-channel float32 recording and an
// event workbook, against PyTables, pandas and zipfile doing the same in the same run.
// With --reopen: a project with an extraction saved and reopened in a fresh process (reopen.h).
#include "support/benchsupport.h"
#include "utils/orvbase/orvmodel.h"

#ifdef ORVANE_BENCH_REOPEN
#include "reopen.h"
#endif

#include <QCoreApplication>

#include <filesystem>
#include <fstream>
#include <random>

using namespace orvane;

namespace {

// Resident memory of this process now, in MiB.
double rssMiB()
{
    // Reads the kernel's per-process status text, so the figure covers the whole process and not
    // just the model. Where the file can't be opened or has no matching line, the loop finds
    // nothing and the result is 0.
    std::ifstream status("/proc/self/status");
    std::string line;
    // The value follows the six-character prefix and is in kB. stod skips the leading blanks and
    // stops at the unit, so "VmRSS:   204800 kB" gives 204800 / 1024 = 200 MiB.
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
#ifdef ORVANE_BENCH_REOPEN
    // Must come before the sizes are parsed, since std::stoul throws on text such as "--reopen".
    // Only the prefix is compared, so longer arguments that start the same way also go to
    // benchReopen.
    if (argc > 1 && std::string(argv[1]).rfind("--reopen", 0) == 0)
        return benchReopen(argc, argv);
#endif
    QCoreApplication app(argc, argv);
    // Samples are per channel: the default gives 2 x 100,000,000 x 4 bytes, about 763 MiB of float
    // data.
    const size_t samples = argc > 1 ? std::stoul(argv[1]) : 100'000'000;
    const size_t rows = argc > 2 ? std::stoul(argv[2]) : 1'000'000;
    const auto dir = std::filesystem::temp_directory_path() / "orvane-bench-project";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "bench.orv").string();
    {
        // The writing model lives only in this block, so it is destroyed before the memory
        // baseline for the load is taken.
        ORVModel model("2.4.0");
        model.projectInit();
        model.updateviewfolder("Folder1", "Data");
        // A fixed seed makes repeated runs of the same build save the same values.
        std::mt19937_64 rng(1);
        std::normal_distribution<float> normal;
        auto rec = std::make_shared<OrvSamData>();
        rec->setFileinfo({{"filename", Value("trace.dat")}});
        ChannelDict chs;
        for (const char *name : {"Current", "Voltage"}) {
            std::vector<float> v(samples);
            for (float &x : v)
                x = normal(rng);
            chs.set(name,
                    std::make_shared<OrvChannel>(SampleArray::fromVector(std::move(v)),
                                                 ValueDict{{"channelname", Value(name)},
                                                           {"unit", Value("pA")},
                                                           {"offset", Value(0.0)},
                                                           {"fs", Value(250000.0)},
                                                           {"lowpassfilter", Value(10000.0)}}));
        }
        rec->set("sweep0", std::make_shared<OrvDataSweep>(chs, "sweep0"));
        model.addDataItem(rec);
        std::normal_distribution<double> nd;
        std::vector<std::pair<Value, frame::Column>> cols;
        // Seventeen float64 columns named A to Q; at the default row count that is about 130 MiB.
        for (int c = 0; c < 17; ++c) {
            std::vector<double> v(rows);
            for (double &x : v)
                x = nd(rng);
            cols.emplace_back(Value(std::string(1, char('A' + c))), frame::Column::float64(v));
        }
        auto book = std::make_shared<OrvTbModel>();
        auto sheet = std::make_shared<OrvArray>(frame::Frame::fromColumns(std::move(cols)));
        sheet->setAttrinfo({{"model", Value("adept")}});
        book->addsheet(std::string("result"), sheet);
        model.updateviewfolder("Folder1", "Table");
        model.addTableItem(book, "events");

        const double save = bench::timeBest(
            [&] {
                // Throwing here stops a failed save from being reported as a timing.
                if (!model.saveproject(path).ok)
                    throw std::runtime_error("save failed");
            },
            2);
        // The reference script gets the same two sizes, so both sides are measured on equal
        // amounts of data.
        const std::string args = std::to_string(samples) + " " + std::to_string(rows);
        const std::string ref =
            std::string(ORVANE_SOURCE_DIR) + "/bench/project/project_reference.py";
        bench::report("save_project", save, bench::referenceSeconds(ref, "save_project", args),
                      std::to_string(std::filesystem::file_size(path) >> 20) + " MiB");
    }
    // Taken before the second model exists, so the difference from the later reading includes the
    // model itself as well as what it loads.
    const double before = rssMiB();
    ORVModel back("2.4.0");
    back.projectInit();
    const double load = bench::timeBest([&] { back.loadproject(path); }, 2);
    const double after = rssMiB();
    const auto rec = std::get<OrvSamDataPtr>(back.getDataItem("Folder1", "Data1"));
    // Compares the sample count of one channel only; the values and the table are not compared.
    if ((*rec->at("sweep0"))["Current"].size() != samples)
        throw std::runtime_error("short read");
    const std::string args = std::to_string(samples) + " " + std::to_string(rows);
    const std::string ref = std::string(ORVANE_SOURCE_DIR) + "/bench/project/project_reference.py";
    // May hold no value, in which case the report prints "unknown" instead of a number.
    const auto theirRss = bench::referenceSeconds(ref, "load_rss_mib", args);
    bench::report("load_project", load, bench::referenceSeconds(ref, "load_project", args),
                  "resident after load: ours +" + std::to_string(int(after - before)) +
                      " MiB, reference " +
                      (theirRss ? std::to_string(int(*theirRss)) + " MiB" : "unknown"));
    std::filesystem::remove_all(dir);
    return 0;
}
