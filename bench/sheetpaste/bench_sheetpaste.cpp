// Ctrl+V of a two-column block of n lines into a new 50-row sheet, through the sheet window
// (clipboard text read, the paste command growing the sheet), for n from 1e4 to 1e6, and the
// same block pasted again from that sheet's last row, growing it once more. Each size prints its
// row; the last row of each kind prints the growth exponent log(t(1e6) / t(1e4)) / 2, 1 for
// work that grows as the lines do. Usage: bench_sheetpaste [largest]
#include "support/benchsupport.h"
#include "widget/tablewidget/orvtablewidget.h"

#include <QApplication>
#include <QClipboard>
#include <QUndoStack>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double largest = argc > 1 ? std::strtod(argv[1], nullptr) : 1e6;
    std::vector<size_t> sizes;
    for (double n = 1e4; n <= largest * 1.0001; n *= std::sqrt(10.0))
        sizes.push_back(size_t(std::llround(n)));
    std::string args;
    for (size_t n : sizes)
        args += " " + std::to_string(n);

    std::vector<double> first, second;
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
    }
    if (sizes.size() > 1) {
        const double decades = std::log10(double(sizes.back()) / double(sizes.front()));
        std::printf("growth exponent %zu..%zu lines: new rows %.2f, again %.2f\n", sizes.front(),
                    sizes.back(), std::log10(first.back() / first.front()) / decades,
                    std::log10(second.back() / second.front()) / decades);
    }
    return 0;
}
