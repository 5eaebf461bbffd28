// Clustering window jobs of bench_fitcluster: 1e5 points of a sheet clustered end to end in
// the window (Fit on its worker, the grouped redraw, Record, Apply into the workbook) with
// k-means, DBSCAN and a Gaussian mixture, against scikit-learn's scaler and fit.

#include "apps/clustering/orvclusterentrance.h"
#include "apps/visualization/orvfig/base/figcanvas.h"
#include "apps/visualization/orvfig/ploter/scatterlabelled.h"
#include "jobs.h"
#include "support/benchsupport.h"
#include "utils/orvbase/orvtbdict.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBrowser>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

using namespace orvane;

const std::string kScript = std::string(ORVANE_SOURCE_DIR) + "/bench/fitcluster/clustering.py";
constexpr std::size_t kPoints = 100000;

double unit(uint64_t i)
{
    uint64_t z = i * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return double(z >> 11) * 0x1p-53;
}

// The CPU time of the calling thread: the window's own share, which the load of the machine
// inflates far less than the wall time.
double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Three groups of event-like points (dwell in ms, blockade in pA), as clustering.py makes them.
OrvArrayPtr eventSheet(std::size_t n)
{
    const double cx[3] = {0.0, 3.0, 1.0}, cy[3] = {0.0, 1.0, 4.0};
    std::vector<double> cells;
    cells.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        cells.push_back(10.0 * (cx[i % 3] + 2.0 * unit(2 * i) - 1.0));
        cells.push_back(100.0 + 20.0 * (cy[i % 3] + 2.0 * unit(2 * i + 1) - 1.0));
    }
    return OrvArray::fromMatrix(cells, n, 2);
}

// The window's control of that name (the bench reaches the form as a user does).
template <class W> W *control(QWidget &w, const char *name)
{
    return w.findChild<W *>(QString::fromLatin1(name));
}

void windowJob(const char *job, int method, const char *spin, double value)
{
    OrvTbModel book;
    book.addsheet(std::string("Sheet1"), eventSheet(kPoints));
    const OrvArrayPtr sheet = book.at("Sheet1");
    gui::Clustering w(
        nullptr, sheet,
        ValueDict{{"rootitem", "Folder1"}, {"childitem", "Table"}, {"itemname", "Table1"}});
    QObject::connect(&w, &gui::Clustering::applysignal,
                     [&book](const ValueDict &, const gui::ClusterRecord &r) {
                         book.addsheet(r.name, r.sheet);
                     });
    w.show();
    control<QComboBox>(w, "comboBox_model")->setCurrentIndex(method);
    if (auto *i = control<QSpinBox>(w, spin))
        i->setValue(int(value));
    else
        control<QDoubleSpinBox>(w, spin)->setValue(value);
    QApplication::processEvents();
    const auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = threadSeconds();
    auto lap = [&t0](const char *what) {
        if (qEnvironmentVariableIsSet("ORVANE_BENCH_LAPS"))
            std::fprintf(
                stderr, "  %s at %.3f s\n", what,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    };
    control<QPushButton>(w, "pbt_fit")->click();
    w.waitForRun(600000);
    lap("run and grouped plot");
    w.figwidget->canvas->redraw();
    lap("redraw");
    control<QPushButton>(w, "pbt_record")->click();
    lap("record");
    control<QPushButton>(w, "pbt_apply")->click();
    QApplication::processEvents();
    lap("apply");
    const double ours =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double gui = threadSeconds() - cpu0;
    if (const QString shots = qEnvironmentVariable("ORVANE_SHOTS"); !shots.isEmpty())
        w.grab().save(shots + "/" + job + ".png");
    if (book.size() != 2)
        std::fprintf(stderr, "%s: the result did not reach the workbook: %s\n", job,
                     qPrintable(control<QTextBrowser>(w, "textBrowser")->toPlainText()));
    bench::report(job, ours, bench::referenceSeconds(kScript, job, std::to_string(kPoints)),
                  std::to_string(kPoints) + " points, Fit to Apply, GUI thread " +
                      std::to_string(int(std::lround(gui * 1e3))) + " ms");
}

const bench::JobRegistrar kmeans{
    "cluster_kmeans_window", [] { windowJob("cluster_kmeans_window", 0, "kmeans_ncluster", 3); }};
const bench::JobRegistrar dbscan{"cluster_dbscan_window",
                                 [] { windowJob("cluster_dbscan_window", 2, "DBSCAN_eps", 0.1); }};
const bench::JobRegistrar gmm{"cluster_gmm_window",
                              [] { windowJob("cluster_gmm_window", 4, "GMM_n_components", 3); }};

} // namespace
