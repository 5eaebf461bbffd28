// The console's costs: a kernel's start to its first prompt (against a bare jupyter_client start
// of the same kernel, and that start with the console's pre-execution imports), a trivial
// cell's round trip, and a large sheet fetched into the console (ours only).
#include "support/benchsupport.h"
#include "widget/divizadeduvovur/consolepanel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <random>

using namespace orvane;
using namespace orvane::console;

namespace {

bool waitUntil(const std::function<bool()> &done, int ms = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// One cell, from the request to its end.
double runCell(RichJupyterWidget &console, const QString &code)
{
    bool done = false;
    auto c = QObject::connect(&console, &RichJupyterWidget::executed, [&](bool) { done = true; });
    QElapsedTimer t;
    t.start();
    console.execute(code, false);
    waitUntil([&] { return done; });
    QObject::disconnect(c);
    return t.nsecsElapsed() * 1e-9;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const size_t rows = 1000000, cols = 17;
    std::vector<double> cells(rows * cols);
    std::mt19937_64 rng(7);
    std::normal_distribution<double> normal;
    for (double &v : cells)
        v = normal(rng);
    frame::Frame sheet = frame::Frame::fromMatrix(cells, rows, cols);
    auto names = std::make_shared<ConsoleNamespace>();
    names->setFunction("getpj", [&](const BridgeCall &) { return BridgeResult{sheet, {}}; });

    QElapsedTimer start;
    start.start();
    consolepanel::ConsoleWidget console(nullptr, names);
    bool ready = false;
    QObject::connect(&console, &RichJupyterWidget::kernelReady, [&] { ready = true; });
    waitUntil([&] { return ready; });
    const double started = start.nsecsElapsed() * 1e-9;

    runCell(console, "pass");
    // The protocol's own round trip: request, reply and the kernel's idle status.
    std::vector<double> trips;
    for (int i = 0; i < 200; ++i)
        trips.push_back(runCell(console, "pass"));
    std::sort(trips.begin(), trips.end());
    bench::report("execute round trip (median of 200)", trips[trips.size() / 2], std::nullopt);

    double best = 1e9;
    for (int i = 0; i < 3; ++i)
        best = std::min(best, runCell(console, "df = getpj('f,Table,wb,Sheet1')"));
    runCell(console, "print(df.shape)");
    bench::report("getpj of a 1e6 x 17 sheet", best, std::nullopt);
    console.consoleclose();
    // The reference kernels start after ours has ended, so they do not compete with it.
    const auto withImports =
        bench::referenceSeconds(ORVANE_KERNEL_REFERENCE, "kernel_start_with_imports");
    char extra[96] = "";
    if (withImports)
        std::snprintf(extra, sizeof extra, "bare start with the console's imports %.3g s",
                      *withImports);
    bench::report("kernel start to first prompt", started,
                  bench::referenceSeconds(ORVANE_KERNEL_REFERENCE, "kernel_start"), extra);
    return 0;
}
