// The console's costs: a kernel's start to its first prompt, a trivial cell's round trip, and
// a large sheet fetched into the console. Ours only: there is no reference to run beside it.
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
    bench::report("kernel start to first prompt", start.nsecsElapsed() * 1e-9, std::nullopt);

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
    return 0;
}
