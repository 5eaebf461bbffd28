// The sheet window on a long workbook (default 1e7 rows x 17 float64 columns): opening to the
// first page drawn, a page change and a scroll step as frames, and the sort command with its
// undo and redo on the whole sheet, with the longest turn of the GUI thread and the peak
// memory, the first edit of a long text column that a copy shares, and a copy of 5e6 cells to the
// clipboard with the longest stall of the GUI thread meanwhile, the same text pasted back, that
// sheet copied as a new sheet, and a sheet of 5e6 number and text cells copied (the command, its
// undo and redo). Ours only: no reference program shows this. Frames are timed as the grid rendered
// to an image (grab), which paints every visible cell. Usage: bench_spreadsheet [rows]
#include "support/benchsupport.h"
#include "support/sheetsupport.h"
#include "widget/tablewidget/orvtablewidget.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTimer>
#include <QUndoStack>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>

using namespace orvane;
using namespace orvane::gui;
using Clock = std::chrono::steady_clock;
using bench::since;

int main(int argc, char **argv)
{
    bench::offscreenUnlessAsked();
    QApplication app(argc, argv);
    const size_t rows = argc > 1 ? size_t(std::strtod(argv[1], nullptr)) : size_t(1e7);
    constexpr size_t cols = 17;

    std::mt19937_64 rng(7);
    std::normal_distribution<double> normal;
    std::vector<std::pair<Value, frame::Column>> columns;
    for (size_t c = 0; c < cols; ++c) {
        std::vector<double> v(rows);
        for (auto &x : v)
            x = normal(rng);
        columns.emplace_back(Value("c" + std::to_string(c)), frame::Column::float64(std::move(v)));
    }
    const auto book = bench::oneSheetBook(frame::Frame::fromColumns(std::move(columns)));
    const std::string size = std::to_string(rows) + "x" + std::to_string(cols);

    auto t0 = Clock::now();
    auto window = std::make_unique<ORVTableWidget>(book.get());
    window->resize(1400, 900);
    window->show();
    (void)window->tb->viewport()->grab();
    bench::report("open " + size + " to first page", since(t0), std::nullopt);

    QScrollBar *bar = window->verticalScrollBar;
    const int pages = 20;
    t0 = Clock::now();
    for (int i = 0; i < pages; ++i) {
        bar->setValue(bar->maximum()); // past the bottom: next page
        (void)window->tb->viewport()->grab();
    }
    bench::report("page change (per frame)", since(t0) / pages, std::nullopt,
                  "page " + std::to_string(window->tbmodel().currentgroup));

    const int steps = 100;
    t0 = Clock::now();
    for (int i = 1; i <= steps; ++i) {
        bar->setValue(1 + i % std::max(1, bar->maximum() - 2));
        (void)window->tb->viewport()->grab();
    }
    bench::report("scroll step (per frame)", since(t0) / steps, std::nullopt);

    // Ticks as often as the event loop lets it: the widest gap is the GUI thread's longest turn.
    QTimer tick;
    auto last = Clock::now();
    double stall = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        stall = std::max(stall, since(last));
        last = Clock::now();
    });
    // Seconds of `step` and its longest GUI turn.
    auto turns = [&](const std::function<void()> &step) {
        tick.start(0);
        stall = 0;
        const auto begin = Clock::now();
        last = begin;
        step();
        const double seconds = since(begin);
        stall = std::max(stall, since(last));
        tick.stop();
        return std::pair{seconds, stall};
    };
    auto turnNote = [](double turn) {
        return "longest GUI turn " + std::to_string(int(turn * 1000)) + " ms, peak " +
               std::to_string(int(bench::peakRssMiB())) + " MiB";
    };

    window->htview->selectColumn(0);
    const auto [sortSeconds, sortTurn] = turns([&] { window->sortbycolumn(true); });
    bench::report("sort command", sortSeconds, std::nullopt, turnNote(sortTurn));
    const auto [undoSeconds, undoTurn] = turns([&] { window->undoStack->undo(); });
    bench::report("sort undo", undoSeconds, std::nullopt, turnNote(undoTurn));
    const auto [redoSeconds, redoTurn] = turns([&] { window->undoStack->redo(); });
    bench::report("sort redo", redoSeconds, std::nullopt, turnNote(redoTurn));
    window.reset();

    // The most cells one copy takes: 2.5e6 rows of two whole columns.
    const size_t copyRows = ORVTableWidget::kMostCopiedCells / 2;
    std::vector<std::pair<Value, frame::Column>> pair;
    for (int c = 0; c < 2; ++c) {
        std::vector<double> v(copyRows);
        for (auto &x : v)
            x = normal(rng);
        pair.emplace_back(Value("c" + std::to_string(c)), frame::Column::float64(std::move(v)));
    }
    const auto copyBook = bench::oneSheetBook(frame::Frame::fromColumns(std::move(pair)));
    auto copier = std::make_unique<ORVTableWidget>(copyBook.get());
    copier->show();
    copier->htview->selectColumn(0);
    copier->htview->selectionModel()->select(copier->htview->model()->index(0, 1),
                                             QItemSelectionModel::Select |
                                                 QItemSelectionModel::Columns);
    tick.start(0);
    t0 = Clock::now();
    last = t0;
    copier->copydata();
    const double copySeconds = since(t0);
    stall = std::max(stall, since(last));
    tick.stop();
    bench::report("copy 5e6 cells", copySeconds, std::nullopt,
                  "longest GUI stall " + std::to_string(int(stall * 1000)) + " ms, " +
                      std::to_string(QApplication::clipboard()->text().size() / 1000000) +
                      " M chars");

    // The same text pasted back over itself at the first cell.
    copier->htview->clearSelection();
    bench::selectCell(*copier, 0, 0);
    tick.start(0);
    stall = 0;
    t0 = Clock::now();
    last = t0;
    copier->pastedata();
    const double pasteSeconds = since(t0);
    stall = std::max(stall, since(last));
    tick.stop();
    bench::report("paste 5e6 cells", pasteSeconds, std::nullopt,
                  "longest GUI stall " + std::to_string(int(stall * 1000)) + " ms");

    // The whole sheet copied into a new one; the redo after an undo copies it again.
    auto timedStall = [&](const char *job, const std::function<void()> &step) {
        tick.start(0);
        stall = 0;
        t0 = Clock::now();
        last = t0;
        step();
        const double seconds = since(t0);
        stall = std::max(stall, since(last));
        tick.stop();
        bench::report(job, seconds, std::nullopt,
                      "longest GUI stall " + std::to_string(int(stall * 1000)) + " ms, " +
                          std::to_string(copier->data->size()) + " sheets");
    };
    timedStall("copy sheet 5e6 float cells", [&] { copier->copysheetcommand(); });
    copier.reset();

    // The same for an event table whose text labels make every cell of a column an object:
    // the copy the command makes, alone on this thread, is what the GUI thread would stall.
    const size_t textRows = 2'500'000;
    std::vector<double> current(textRows);
    ValueList labels;
    labels.reserve(textRows);
    for (size_t r = 0; r < textRows; ++r) {
        current[r] = normal(rng);
        labels.push_back(Value("event " + std::to_string(r % 1000)));
    }
    const auto textBook = bench::oneSheetBook(
        frame::Frame::fromColumns({{Value("current"), frame::Column::float64(std::move(current))},
                                   {Value("label"), frame::Column::object(std::move(labels))}}));
    t0 = Clock::now();
    (void)textBook->viewdf()->deepCopy();
    bench::report("deep copy of 5e6 float and text cells", since(t0), std::nullopt);
    copier = std::make_unique<ORVTableWidget>(textBook.get());
    copier->show();
    timedStall("copy sheet 5e6 float and text cells", [&] { copier->copysheetcommand(); });
    timedStall("copy sheet undo", [&] { copier->undoStack->undo(); });
    timedStall("copy sheet redo", [&] { copier->undoStack->redo(); });
    copier.reset();

    // The first edit of a long text column that a copy shares (an undo's, a copied sheet's):
    // the column is copied before the cell is written.
    {
        ValueList events;
        events.reserve(rows);
        for (size_t r = 0; r < rows; ++r)
            events.push_back(Value("event " + std::to_string(r % 1000)));
        const auto eventBook = bench::oneSheetBook(frame::Frame::fromColumns(
            {{Value("label"), frame::Column::object(std::move(events))}}));
        auto editor = std::make_unique<ORVTableWidget>(eventBook.get());
        editor->show();
        const frame::Frame kept = eventBook->viewdf()->data();
        const auto [editSeconds, editTurn] = turns([&] {
            editor->edittablevalue(SheetEdit{kept.iat(5, 0), Value("edited"), 5, 0, "data"});
        });
        bench::report("first edit of a shared " + std::to_string(rows) + "-row text column",
                      editSeconds, std::nullopt, turnNote(editTurn));
        const auto [backSeconds, backTurn] = turns([&] { editor->undoStack->undo(); });
        bench::report("its undo", backSeconds, std::nullopt, turnNote(backTurn));
    }
    return 0;
}
