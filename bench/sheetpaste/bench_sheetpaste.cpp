// Ctrl+V of a two-column block of n lines into a new 50-row sheet, through the sheet window
// (clipboard text read, the paste command growing the sheet), for n from 1e4 to 1e6, the
// same block pasted again from that sheet's last row, growing it once more, and pasted over its
// first n rows, growing nothing. Each size prints its row; each kind prints its growth exponent
// log(t(largest) / t(smallest)) / decades, 1 for work that grows as the lines do.
// The sheet operations follow for 1e5, 1e6, 1e7 rows: CSV import, Find/Replace with a number
// condition, float64 -> int64 with the undo copy, and a row query.
// Usage: bench_sheetpaste [largest] [all | paste | ops | csv | findreplace | typechange | rowquery]
#include "lib/frame/csv.h"
#include "support/benchsupport.h"
#include "utils/orvbase/orvarray.h"
#include "widget/tablewidget/orvtablewidget.h"

#include <QApplication>
#include <QClipboard>
#include <QUndoStack>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace orvane;
using namespace orvane::gui;
using Clock = std::chrono::steady_clock;

namespace {

double since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// As reference.py writes it: row i is "i*0.5 <tab> i%97".
QString blockText(size_t n)
{
    std::string text;
    text.reserve(n * 16);
    char line[64];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(line, sizeof line, "%.1f\t%zu\n", double(i) * 0.5, i % 97);
        text += line;
    }
    return QString::fromStdString(text);
}

// Seconds of one Ctrl+V of `text` at sheet row `row`, column 0.
double pasteAt(ORVTableWidget &window, const QString &text, int64_t row)
{
    QApplication::clipboard()->setText(text);
    const int64_t page = row / Frametablemodel::ROW_BATCH_COUNT;
    window.tbmodel().currentgroup = page;
    window.tbmodel().reset();
    window.tb->clearSelection();
    window.tb->selectionModel()->select(
        window.tb->model()->index(int(row - page * Frametablemodel::ROW_BATCH_COUNT), 0),
        QItemSelectionModel::Select);
    const auto t0 = Clock::now();
    window.pastedata();
    return since(t0);
}

std::string csvText(size_t n)
{
    std::string text = "A,B,C,D\n";
    text.reserve(n * 32);
    char line[96];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(line, sizeof line, "%.1f,%zu,%.2f,t%zu\n", double(i) * 0.5, i % 97,
                      double(i % 1000) * 0.25, i % 1000);
        text += line;
    }
    return text;
}

// As reference.py builds it: A = i*0.5, B = i%97, C = (i%1000)*0.25, D = i.
std::unique_ptr<OrvArray> opsSheet(size_t n)
{
    std::vector<double> a(n), c(n);
    std::vector<int64_t> b(n), d(n);
    for (size_t i = 0; i < n; ++i) {
        a[i] = double(i) * 0.5;
        b[i] = int64_t(i % 97);
        c[i] = double(i % 1000) * 0.25;
        d[i] = int64_t(i);
    }
    return std::make_unique<OrvArray>(
        frame::Frame::fromColumns({{Value("A"), frame::Column::float64(std::move(a))},
                                   {Value("B"), frame::Column::int64(std::move(b))},
                                   {Value("C"), frame::Column::float64(std::move(c))},
                                   {Value("D"), frame::Column::int64(std::move(d))}}));
}

// Best of `repeats` of job(sheet), each on a fresh sheet made outside the timing.
double timeOnFresh(size_t n, int repeats, const std::function<void(OrvArray &)> &job)
{
    double best = 1e300;
    for (int k = 0; k < repeats; ++k) {
        auto sheet = opsSheet(n);
        const auto t0 = Clock::now();
        job(*sheet);
        best = std::min(best, since(t0));
    }
    return best;
}

void runOps(double largest, const std::string &only)
{
    std::vector<size_t> sizes;
    for (double n = 1e5; n <= largest * 1.0001; n *= 10)
        sizes.push_back(size_t(std::llround(n)));
    const char *names[] = {"csv", "findreplace", "typechange", "rowquery"};
    for (const char *name : names) {
        if (only != "all" && only != "ops" && only != name)
            continue;
        std::vector<double> times;
        for (size_t n : sizes) {
            const int repeats = n >= 10'000'000 ? 1 : 3;
            const double load = bench::loadAverage();
            double t = 0;
            std::string extra;
            if (std::string(name) == "csv") {
                const std::string text = csvText(n);
                t = bench::timeBest(
                    [&] {
                        const frame::Frame f = frame::readCsvText(text);
                        if (f.rowCount() != n)
                            std::abort();
                    },
                    repeats);
            } else if (std::string(name) == "findreplace") {
                const double cut = double(n) * 0.25;
                t = timeOnFresh(n, repeats, [&](OrvArray &s) {
                    s.seekreplace(
                        ValueDict{{"cols", ValueList{"A"}},
                                  {"type", "float"},
                                  {"cond1", Value(ValueDict{{"cond", ">"}, {"value", cut}})},
                                  {"newvalue", -1.0}});
                });
            } else if (std::string(name) == "typechange") {
                t = timeOnFresh(n, repeats, [&](OrvArray &s) {
                    const auto undo = s.data().columnPtr(0); // as the command keeps it
                    if (!s.updatetype("A", "int64").ok || undo->size() != n)
                        std::abort();
                });
            } else {
                const std::string query = "A > " + std::to_string(double(n) * 0.25);
                t = timeOnFresh(n, repeats, [&](OrvArray &s) {
                    if (!s.rowquery(query).ok)
                        std::abort();
                });
            }
            times.push_back(t);
            char peak[64];
            std::snprintf(peak, sizeof peak, "peak %.0f MiB, ", bench::peakRssMiB());
            const std::string job = std::string(name) + "_" + std::to_string(n);
            bench::report(
                job, t,
                bench::referenceSeconds(ORVANE_SHEETPASTE_REFERENCE, job,
                                        "ops " + std::string(name) + " " + std::to_string(n)),
                peak + bench::loadNote(load));
        }
        if (sizes.size() > 1)
            std::printf("growth exponent %s %zu..%zu rows: %.2f\n", name, sizes.front(),
                        sizes.back(),
                        std::log10(times.back() / times.front()) /
                            std::log10(double(sizes.back()) / double(sizes.front())));
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double largest = argc > 1 ? std::strtod(argv[1], nullptr) : 1e6;
    const std::string only = argc > 2 ? argv[2] : "all";
    if (only != "all" && only != "paste") {
        runOps(largest, only);
        return 0;
    }
    std::vector<size_t> sizes;
    for (double n = 1e4; n <= largest * 1.0001; n *= std::sqrt(10.0))
        sizes.push_back(size_t(std::llround(n)));
    std::string args;
    for (size_t n : sizes)
        args += " " + std::to_string(n);

    std::vector<double> first, second, inPlace;
    for (size_t n : sizes) {
        const QString text = blockText(n);
        OrvTbModel book;
        book.newtable("Sheet1"); // two columns of 50 rows, as File > New sheet makes it
        ORVTableWidget window(&book);
        window.show();
        first.push_back(pasteAt(window, text, 0));
        const auto reference = bench::referenceSeconds(ORVANE_SHEETPASTE_REFERENCE,
                                                       "paste_" + std::to_string(n), args);
        bench::report("paste_" + std::to_string(n) + "_lines_new_rows", first.back(), reference,
                      std::to_string(book.viewdf()->shape().first) + " rows after");
        // The same sheet again from its last row: n - 1 rows more, looked up among the first.
        second.push_back(pasteAt(window, text, int64_t(book.viewdf()->shape().first) - 1));
        bench::report("paste_" + std::to_string(n) + "_lines_again", second.back(), reference,
                      std::to_string(book.viewdf()->shape().first) + " rows after");
        // Over the first n rows: no row added.
        const double load = bench::loadAverage();
        inPlace.push_back(pasteAt(window, text, 0));
        char peak[64];
        std::snprintf(peak, sizeof peak, ", peak %.0f MiB, ", bench::peakRssMiB());
        bench::report("paste_" + std::to_string(n) + "_lines_in_place", inPlace.back(), reference,
                      std::to_string(book.viewdf()->shape().first) + " rows after" + peak +
                          bench::loadNote(load));
    }
    if (sizes.size() > 1) {
        const double decades = std::log10(double(sizes.back()) / double(sizes.front()));
        std::printf("growth exponent %zu..%zu lines: new rows %.2f, again %.2f, in place %.2f\n",
                    sizes.front(), sizes.back(), std::log10(first.back() / first.front()) / decades,
                    std::log10(second.back() / second.front()) / decades,
                    std::log10(inPlace.back() / inPlace.front()) / decades);
    }
    if (only == "all")
        runOps(largest, "ops");
    return 0;
}
