#pragma once
// What the sheet benches share: the window offscreen, a workbook of one sheet, a cell selected
// on its page as a click selects it, and the process' own clocks and peak memory.
#include "widget/tablewidget/orvtablewidget.h"

#include <QItemSelectionModel>

#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

namespace orvane::bench {

inline double since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// CPU seconds of every thread of this process so far.
inline double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

// Before the QApplication: no display is needed unless one is asked for.
inline void offscreenUnlessAsked()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// A workbook whose one sheet, "Sheet1", holds `data`.
inline std::unique_ptr<OrvTbModel> oneSheetBook(frame::Frame data)
{
    auto book = std::make_unique<OrvTbModel>();
    book->addsheet(std::string("Sheet1"), std::make_shared<OrvArray>(std::move(data)));
    return book;
}

// Selects the cell at sheet row `row`, column `col` alone, on the page that shows it.
inline void selectCell(gui::ORVTableWidget &window, int64_t row, int col)
{
    const int64_t page = row / gui::Frametablemodel::ROW_BATCH_COUNT;
    window.tbmodel().currentgroup = page;
    window.tbmodel().reset();
    window.tb->clearSelection();
    window.tb->selectionModel()->select(
        window.tb->model()->index(int(row - page * gui::Frametablemodel::ROW_BATCH_COUNT), col),
        QItemSelectionModel::Select);
}

// "VmHWM" (the peak) or "VmRSS" of /proc/self/status, in MiB; 0 when unreadable.
inline double statusMiB(const std::string &key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + ":", 0) == 0)
            return std::stod(line.substr(key.size() + 1)) / 1024.0;
    return 0;
}

// Starts a new peak window: writing 5 to clear_refs sets VmHWM to VmRSS (Linux).
inline void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace orvane::bench
