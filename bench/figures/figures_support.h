#pragma once

#include "apps/visualization/plotinput.h"

#include <functional>
#include <string>
#include <vector>

namespace orvane::visualization {
class OrvPlotter;
}

namespace orvane::bench {

// The event table every figure job draws from: `rows` x 17 float64 columns c0 .. c16, made
// by the same formula as figures_reference.py so that both sides draw the same figure.
struct EventTable {
    std::vector<std::vector<double>> columns;
    size_t rows() const { return columns.empty() ? 0 : columns[0].size(); }
};
EventTable eventTable(size_t rows);

// The same rows in another order, all columns alike: "random" (sorted by a hash of the row
// number), "reversed", or "zigzag" (first, last, second, second to last, ...), as
// figures_reference.py orders them.
EventTable reordered(const EventTable &t, const std::string &order);
inline const char *const kRowOrders[] = {"random", "reversed", "zigzag"};

// Column records of the given columns, named "c<k>", as the sheet hands them to a plotter.
std::vector<OrvSeriers> records(const EventTable &t, const std::vector<int> &columns);

// One figure job: its name (also the reference script's job), and how to open the window and
// give it its plot input. The timing covers window, artists and the first complete off-screen
// frame at 100 dpi (a long fill left to a worker lands in it).
struct FigureJob {
    std::string name;
    std::function<visualization::OrvPlotter *()> make;
    std::function<visualization::PlotInput(const EventTable &)> input;
};

// The jobs of each family (figures_line.cpp, figures_dist.cpp, figures_field.cpp).
std::vector<FigureJob> lineJobs();
std::vector<FigureJob> distJobs();
std::vector<FigureJob> fieldJobs();
// The field figures on a kFieldSide x kFieldSide block (the table is not read), run once.
inline constexpr size_t kFieldSide = 1000;
std::vector<FigureJob> fieldBlockJobs();
// The time-frequency map, the 2-D histogram and the density scatter with marginals on the
// table, and the surface on a kFieldSide block (figures_mapdensity.cpp).
inline constexpr size_t kMapRows = 256, kMapCols = 1000;
std::vector<FigureJob> mapDensityJobs();
std::vector<FigureJob> surfaceBlockJobs();
// The largest cloud the reference density scatter draws (scipy's density is quadratic).
inline constexpr size_t kReferenceKdeRows = 20000;

// Seconds (best of `repeats`) to open, draw and paint one job's window on `t`.
double timeJob(const FigureJob &job, const EventTable &t, int repeats = 3);

} // namespace orvane::bench
