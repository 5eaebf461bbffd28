// Saving and reopening an editable figure of 4 axes (2 x 2) with 10 lines of n points each
// (random walks), against the same layout written and read by pandas and PyTables.
// Arguments: n (default 100000) and the number of opens timed (default 3, the best reported).
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/base/figurefile.h"
#include "support/benchsupport.h"

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// CPU seconds of every thread of this process (the reference's interpreter is a child)
double processSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

} // namespace

int main(int argc, char **argv)
{
    const size_t n = argc > 1 ? std::stoul(argv[1]) : 100'000;
    // More opens give a profiler a longer look at the open path; the best one is reported.
    const int opens = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::mt19937_64 rng(1);
    std::normal_distribution<double> normal;
    plot::Figure figure;
    Figurestore store(&figure);
    store.gs = figure.add_gridspec(2, 2);
    for (int k = 0; k < 4; ++k) {
        const std::string name =
            store.addaxs(figure.add_subplot(store.gs->flat(k)), "ax" + std::to_string(k), {},
                         Value(ValueDict{{"row", Value::tuple({k / 2, k / 2})},
                                         {"col", Value::tuple({k % 2, k % 2})}}));
        for (int l = 0; l < 10; ++l) {
            auto data = std::make_shared<XYData>();
            data->x.resize(n);
            data->y.resize(n);
            double walk = 0;
            for (size_t i = 0; i < n; ++i) {
                data->x[i] = double(i) * 1e-5;
                data->y[i] = walk += normal(rng);
            }
            auto w = std::make_shared<OrvLine2d>("line0", data, store.axs.at(name).ax);
            w->create();
            store.addartist(name, w->name, w);
        }
        store.get_axparm(name);
    }
    store.getfigureparm();

    const auto dir = std::filesystem::temp_directory_path() / "orvane-bench-figure";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "bench.orvfig").string();
    // on a shared machine the save's wall time follows the other processes and the disk; its
    // CPU time (median of the same repeats) follows only this code
    std::vector<double> saveCpu;
    const double save = bench::timeBest(
        [&] {
            const double c0 = processSeconds();
            writeOrvfig(path, "bench", "Figure 1", [&](h5::HDFStore &hf, h5::Group &g) {
                getsavefigIO(hf, g, store, "Line", Value(ValueDict{{"itemname", "Figure 1"}}));
            });
            saveCpu.push_back(processSeconds() - c0);
        },
        5);
    std::nth_element(saveCpu.begin(), saveCpu.begin() + saveCpu.size() / 2, saveCpu.end());
    const double open = bench::timeBest(
        [&] {
            h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
            plot::Figure back;
            Figurestore model(&back);
            StoreHost host(model);
            loadfig(hf, figureGroups(hf).at(0).second, host);
            if (model.ax_artistlist("ax3").size() != 10)
                throw std::runtime_error("short read");
        },
        opens);
    const std::string args = std::to_string(n);
    const std::string job = "4x10x" + std::to_string(n);
    const std::string size = std::to_string(std::filesystem::file_size(path) >> 20) + " MiB";
    char cpu[48];
    std::snprintf(cpu, sizeof cpu, ", process CPU %.4g s", saveCpu[saveCpu.size() / 2]);
    bench::report("save_" + job, save,
                  bench::referenceSeconds(ORVANE_FIGURE_REFERENCE, "save_" + job, args),
                  size + cpu);
    bench::report("open_" + job, open,
                  bench::referenceSeconds(ORVANE_FIGURE_REFERENCE, "open_" + job, args), size);
    std::filesystem::remove_all(dir);
    return 0;
}
