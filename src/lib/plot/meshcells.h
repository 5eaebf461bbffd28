#pragma once

// The cells of a field drawn as a mesh: their edges and centres, a block turned on its side,
// tick labels at the cells, and the text colour that reads on a cell.

#include "lib/plot/color.h"
#include "lib/value/value.h"

#include <string>
#include <vector>

namespace orvane::plot {

class Axes;
struct Axis;
class QuadMesh;
class Text;

// Cell edges around centres ("nearest" shading): the midpoints, the outer edges mirrored; a
// single centre gets a cell of width 1. One more edge than centres; none for none.
std::vector<double> nearestEdges(const std::vector<double> &centres);
// i + 0.5 for i in 0..n-1: the centres of unit cells.
std::vector<double> cellCentres(size_t n);
// A row-major rows x cols block as its cols x rows transpose.
std::vector<double> transposed(const std::vector<double> &block, size_t rows, size_t cols);

// Major ticks of `axis` at `at`, labelled `texts`.
void setFixedTicks(Axis &axis, std::vector<double> at, std::vector<std::string> texts);
// The positions of values along an axis: numbers as they are; otherwise categories 0, 1, ...
// ticked with their texts on `axis`.
std::vector<double> categoryPositions(const ValueList &values, Axis &axis);

// Black on a light cell, white on a dark one, by the cell's relative luminance.
Rgba textColorOn(const Rgba &cell);

// A table of values (row-major, one label per column and per row) drawn as unit cells with
// the first row at the top: cell (r, c) spans [c, c + 1] x [r, r + 1], the axes span the
// table, and the centres are ticked with the labels.
QuadMesh *drawTableCells(Axes &ax, std::vector<double> values, std::vector<std::string> columns,
                         std::vector<std::string> rows);
// Each value of such a table but NaN written at its cell's centre through the format spec
// `fmt`, in the colour that reads on the cell; column by column.
std::vector<Text *> annotateCells(Axes &ax, const QuadMesh &mesh, const std::vector<double> &values,
                                  size_t rows, size_t cols, const std::string &fmt);

} // namespace orvane::plot
