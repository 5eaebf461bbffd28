// Ctrl+V of a two-column block of n lines into a new 50-row sheet, through the sheet window
// (clipboard text read, the paste command growing the sheet), for n from 1e4 to the largest asked
// (1e6 unless given), the same block pasted again from that sheet's last row, growing it once more,
// and pasted over its first n rows, growing nothing. Each size prints its row; each kind prints its
// growth exponent log(t(largest) / t(smallest)) / decades, 1 for work that grows as the lines do.
// 1.25e7 lines of two columns are the most one paste takes (ORVTableWidget::kMostPastedCells).
// The sheet operations follow for 1e5, 1e6, 1e7 rows: CSV import, Find/Replace with a number
// condition, float64 -> int64 with the undo copy, a row query, and a workbook with a text
// column reopened, alone and as a project's. Every row gives the CPU seconds of its best run and
// the process' peak resident memory while it ran, pandas' beside it. Usage: bench_sheetpaste
// [largest]
//        [all | paste | ops | csv | findreplace | typechange | rowquery | reopen
//         | reopenproject]
#include "lib/frame/csv.h"
#include "support/benchsupport.h"
#include "support/sheetsupport.h"
#include "utils/orvbase/orvarray.h"
#include "utils/orvbase/orvmodel.h"
#include "widget/tablewidget/orvtablewidget.h"

#include <QApplication>
#include <QClipboard>
#include <QUndoStack>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace orvane;
using namespace orvane::gui;
using Clock = std::chrono::steady_clock;
using bench::since;

namespace {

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

struct Run {
    double seconds = 0, cpu = 0;
};

// Seconds of one Ctrl+V of `text` at sheet row `row`, column 0, and its CPU seconds.
Run pasteAt(ORVTableWidget &window, const QString &text, int64_t row)
{
    QApplication::clipboard()->setText(text);
    bench::selectCell(window, row, 0);
    const double cpu = bench::cpuSeconds();
    const auto t0 = Clock::now();
    window.pastedata();
    return {since(t0), bench::cpuSeconds() - cpu};
}

// ", CPU X s, peak Y MiB (pandas Z MiB)" for a row's extra text.
std::string cpuAndPeak(double cpu, double peak, std::optional<double> theirs)
{
    char text[128];
    std::snprintf(text, sizeof text, "CPU %.3g s, peak %.0f MiB (pandas %s MiB)", cpu, peak,
                  theirs ? std::to_string(int(*theirs)).c_str() : "?");
    return text;
}

double exponent(const std::vector<size_t> &sizes, const std::vector<double> &times, size_t from)
{
    const size_t i = size_t(std::find(sizes.begin(), sizes.end(), from) - sizes.begin());
    if (i + 1 >= sizes.size())
        return NAN;
    return std::log10(times.back() / times[i]) / std::log10(double(sizes.back()) / double(from));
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

// The same with a text column E = "event " + i%1000, as reference.py adds it.
frame::Frame textSheet(size_t n)
{
    frame::Frame df = opsSheet(n)->data();
    ValueList e;
    e.reserve(n);
    for (size_t i = 0; i < n; ++i)
        e.push_back(Value("event " + std::to_string(i % 1000)));
    df.insert(df.columnCount(), Value("E"), frame::Column::object(std::move(e)), true);
    return df;
}

// Best of `repeats` runs of job(), with the CPU seconds of the best.
Run best(int repeats, const std::function<void()> &setup, const std::function<void()> &job)
{
    Run out{1e300, 0};
    for (int k = 0; k < repeats; ++k) {
        setup();
        const double cpu = bench::cpuSeconds();
        const auto t0 = Clock::now();
        job();
        const double t = since(t0);
        if (t < out.seconds)
            out = {t, bench::cpuSeconds() - cpu};
    }
    return out;
}

// Best of `repeats` of job(sheet), each on a fresh sheet made outside the timing.
Run timeOnFresh(size_t n, int repeats, const std::function<void(OrvArray &)> &job)
{
    std::unique_ptr<OrvArray> sheet;
    return best(
        repeats,
        [&] {
            sheet.reset();
            sheet = opsSheet(n);
        },
        [&] { job(*sheet); });
}

void runOps(double largest, const std::string &only)
{
    std::vector<size_t> sizes;
    for (double n = 1e5; n <= largest * 1.0001; n *= 10)
        sizes.push_back(size_t(std::llround(n)));
    const char *names[] = {"csv",      "findreplace", "typechange",
                           "rowquery", "reopen",      "reopenproject"};
    const auto dir = std::filesystem::temp_directory_path() / "orvane-bench-sheetpaste";
    for (const char *name : names) {
        if (only != "all" && only != "ops" && only != name)
            continue;
        std::vector<double> times;
        for (size_t n : sizes) {
            // The quick jobs are repeated at every size: one run of milliseconds is noise.
            const bool slow =
                std::string(name) == "csv" || std::string(name).rfind("reopen", 0) == 0;
            const int repeats = slow && n >= 10'000'000 ? 1 : 3;
            const double load = bench::loadAverage();
            Run run;
            const std::string kind = name;
            std::string text;
            std::unique_ptr<OrvTbModel> book;
            const std::string path = (dir / "reopen.orvtb").string();
            const std::string projectPath = (dir / "reopen.orv").string();
            // What a job reads is made before the peak window opens.
            if (kind == "csv") {
                text = csvText(n);
            } else if (kind == "reopen") {
                std::filesystem::create_directories(dir);
                bench::oneSheetBook(textSheet(n))->saveorvtable(path);
            } else if (kind == "reopenproject") {
                // The same sheet as the one workbook of a project's folder.
                std::filesystem::create_directories(dir);
                ORVModel model("2.4.0");
                model.projectInit();
                model.updateviewfolder("Folder1", "Table");
                model.addTableItem(std::shared_ptr<OrvTbModel>(bench::oneSheetBook(textSheet(n))),
                                   "events");
                if (!model.saveproject(projectPath).ok)
                    std::abort();
            }
            bench::resetPeak();
            if (kind == "csv") {
                run = best(
                    repeats, [] {},
                    [&] {
                        const frame::Frame f = frame::readCsvText(text);
                        if (f.rowCount() != n)
                            std::abort();
                    });
            } else if (kind == "findreplace") {
                // As the command: its undo takes the column, shared with the sheet, and keeps
                // what the replace leaves it (the cells written over) past the clock.
                const double cut = double(n) * 0.25;
                std::unique_ptr<OrvArray> sheet;
                KeptColumns undo;
                run = best(
                    repeats,
                    [&] {
                        undo = {};
                        sheet.reset();
                        sheet = opsSheet(n);
                    },
                    [&] {
                        undo.columns = {sheet->data().columnPtr(0)};
                        if (!sheet->seekreplace(
                                ValueDict{
                                    {"cols", ValueList{"A"}},
                                    {"type", "float"},
                                    {"cond1", Value(ValueDict{{"cond", ">"}, {"value", cut}})},
                                    {"newvalue", -1.0}},
                                &undo))
                            std::abort();
                    });
            } else if (kind == "typechange") {
                // The old column outlives the change, as the command keeps it for its undo:
                // its release, when the command goes, is not part of the change.
                std::unique_ptr<OrvArray> sheet;
                std::shared_ptr<const frame::Column> undo;
                run = best(
                    repeats,
                    [&] {
                        undo.reset();
                        sheet.reset();
                        sheet = opsSheet(n);
                    },
                    [&] {
                        undo = sheet->data().columnPtr(0);
                        if (!sheet->updatetype("A", "int64").ok || undo->size() != n)
                            std::abort();
                    });
            } else if (kind == "rowquery") {
                const std::string query = "A > " + std::to_string(double(n) * 0.25);
                run = timeOnFresh(n, repeats, [&](OrvArray &s) {
                    if (!s.rowquery(query).ok)
                        std::abort();
                });
            } else if (kind == "reopen") {
                run = best(
                    repeats, [] {},
                    [&] {
                        const OrvTbModel back = OrvTbModel::readorvtable(path);
                        if (back.at("Sheet1")->rowcount() != n)
                            std::abort();
                    });
            } else {
                run = best(
                    repeats, [] {},
                    [&] {
                        ORVModel back("2.4.0");
                        back.projectInit();
                        back.loadproject(projectPath);
                        const auto &table = back.project().at("Folder1").Table;
                        if (table.at(table.keys().front())->at("Sheet1")->rowcount() != n)
                            std::abort();
                    });
            }
            const double peak = bench::statusMiB("VmHWM");
            std::string().swap(text);
            if (kind.rfind("reopen", 0) == 0)
                std::filesystem::remove_all(dir);
            times.push_back(run.seconds);
            const std::string job = kind + "_" + std::to_string(n);
            const std::string args = "ops " + kind + " " + std::to_string(n);
            bench::report(job, run.seconds,
                          bench::referenceSeconds(ORVANE_SHEETPASTE_REFERENCE, job, args),
                          cpuAndPeak(run.cpu, peak,
                                     bench::referenceSeconds(ORVANE_SHEETPASTE_REFERENCE,
                                                             job + ".peak_mib", args)) +
                              ", " + bench::loadNote(load));
        }
        if (sizes.size() > 1)
            std::printf("growth exponent %s %zu..%zu rows: %.2f\n", name, sizes.front(),
                        sizes.back(), exponent(sizes, times, sizes.front()));
    }
}

} // namespace

int main(int argc, char **argv)
{
    bench::offscreenUnlessAsked();
    QApplication app(argc, argv);
    const double largest = argc > 1 ? std::strtod(argv[1], nullptr) : 1e6;
    const std::string only = argc > 2 ? argv[2] : "all";
    if (only != "all" && only != "paste") {
        runOps(largest, only);
        return 0;
    }
    // A paste takes 1.25e7 lines of two columns at most.
    const double most = double(ORVTableWidget::kMostPastedCells / 2);
    std::vector<size_t> sizes;
    for (double n = 1e4; n <= std::min(largest, most) * 1.0001; n *= std::sqrt(10.0))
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
        const std::string job = "paste_" + std::to_string(n);
        const auto reference = bench::referenceSeconds(ORVANE_SHEETPASTE_REFERENCE, job, args);
        const auto theirPeak =
            bench::referenceSeconds(ORVANE_SHEETPASTE_REFERENCE, job + ".peak_mib", args);
        double load = bench::loadAverage();
        bench::resetPeak();
        const Run grown = pasteAt(window, text, 0);
        first.push_back(grown.seconds);
        bench::report(job + "_lines_new_rows", grown.seconds, reference,
                      std::to_string(book.viewdf()->shape().first) + " rows after, " +
                          cpuAndPeak(grown.cpu, bench::statusMiB("VmHWM"), theirPeak) + ", " +
                          bench::loadNote(load));
        // The same sheet again from its last row: n - 1 rows more, looked up among the first.
        load = bench::loadAverage();
        bench::resetPeak();
        const Run again = pasteAt(window, text, int64_t(book.viewdf()->shape().first) - 1);
        second.push_back(again.seconds);
        bench::report(job + "_lines_again", again.seconds, reference,
                      std::to_string(book.viewdf()->shape().first) + " rows after, " +
                          cpuAndPeak(again.cpu, bench::statusMiB("VmHWM"), theirPeak) + ", " +
                          bench::loadNote(load));
        // Over the first n rows: no row added.
        load = bench::loadAverage();
        bench::resetPeak();
        const Run over = pasteAt(window, text, 0);
        inPlace.push_back(over.seconds);
        bench::report(job + "_lines_in_place", over.seconds, reference,
                      std::to_string(book.viewdf()->shape().first) + " rows after, " +
                          cpuAndPeak(over.cpu, bench::statusMiB("VmHWM"), theirPeak) + ", " +
                          bench::loadNote(load));
    }
    if (sizes.size() > 1)
        for (size_t from : {sizes.front(), size_t(100'000)})
            if (from < sizes.back())
                std::printf(
                    "growth exponent %zu..%zu lines: new rows %.2f, again %.2f, in place %.2f\n",
                    from, sizes.back(), exponent(sizes, first, from), exponent(sizes, second, from),
                    exponent(sizes, inPlace, from));
    if (only == "all")
        runOps(largest, "ops");
    return 0;
}
