/*
 * Helpers that turn a grid of values into a drawn mesh with labelled axes. drawTableCells builds
 * unit cells from integer edges and ticks their centres, and annotateCells then writes the numbers
 * on the mesh it returned, so both must be given the same row-major values and row count. Row r
 * runs along y and column c along x throughout.
 */
#include "lib/plot/meshcells.h"

#include "lib/plot/figure.h"
#include "lib/plot/ticker.h"
#include "lib/value/format.h"

#include <algorithm>
#include <cmath>

namespace orvane::plot {

std::vector<double> nearestEdges(const std::vector<double> &c)
{
    if (c.empty())
        return {};
    std::vector<double> e(c.size() + 1);
    if (c.size() == 1) {
        e[0] = c[0] - 0.5;
        e[1] = c[0] + 0.5;
        return e;
    }
    // Centres 1, 2, 4 give midpoints 1.5 and 3; mirroring those about the end centres gives edges
    // 0.5, 1.5, 3, 5.
    for (size_t i = 1; i < c.size(); ++i)
        e[i] = 0.5 * (c[i - 1] + c[i]);
    e[0] = c[0] - (e[1] - c[0]);
    e[c.size()] = c.back() + (c.back() - e[c.size() - 1]);
    return e;
}

std::vector<double> cellCentres(size_t n)
{
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = i + 0.5;
    return v;
}

std::vector<double> transposed(const std::vector<double> &block, size_t rows, size_t cols)
{
    std::vector<double> t(block.size());
    for (size_t r = 0; r < rows; ++r)
        for (size_t c = 0; c < cols; ++c)
            t[c * rows + r] = block[r * cols + c];
    return t;
}

void setFixedTicks(Axis &axis, std::vector<double> at, std::vector<std::string> texts)
{
    axis.majorLocator = std::make_unique<FixedLocator>(std::move(at));
    axis.majorFormatter = std::make_unique<FixedFormatter>(std::move(texts));
}

std::vector<double> categoryPositions(const ValueList &v, Axis &axis)
{
    std::vector<double> p(v.size());
    // Booleans count as categories even where isNumber accepts them. An empty list passes this
    // test and leaves the axis ticks alone.
    const bool numbers =
        std::all_of(v.begin(), v.end(), [](const Value &x) { return x.isNumber() && !x.isBool(); });
    if (numbers) {
        for (size_t i = 0; i < v.size(); ++i)
            p[i] = v[i].toDouble();
        return p;
    }
    std::vector<std::string> names(v.size());
    // Equal texts are not merged: each entry gets its own position.
    for (size_t i = 0; i < v.size(); ++i) {
        p[i] = double(i);
        names[i] = v[i].isText() ? v[i].text() : v[i].str();
    }
    setFixedTicks(axis, p, std::move(names));
    return p;
}

// Linearises each channel, then weights them; alpha plays no part. Grey 0.5 has luminance about
// 0.21 and gets white text, grey 0.7 about 0.45 and gets black.
Rgba textColorOn(const Rgba &cell)
{
    auto lin = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double lum = 0.2126 * lin(cell.r) + 0.7152 * lin(cell.g) + 0.0722 * lin(cell.b);
    return lum > 0.408 ? Rgba{0, 0, 0, 1} : Rgba{1, 1, 1, 1};
}

QuadMesh *drawTableCells(Axes &ax, std::vector<double> values, std::vector<std::string> columns,
                         std::vector<std::string> rows)
{
    // The counts are taken first because both label vectors are moved from below.
    const size_t nc = columns.size(), nr = rows.size();
    std::vector<double> xe(nc + 1), ye(nr + 1);
    for (size_t i = 0; i <= nc; ++i)
        xe[i] = double(i);
    for (size_t i = 0; i <= nr; ++i)
        ye[i] = double(i);
    QuadMesh *mesh = ax.pcolormesh(std::move(xe), std::move(ye), std::move(values));
    setFixedTicks(ax.xaxis, cellCentres(nc), std::move(columns));
    setFixedTicks(ax.yaxis, cellCentres(nr), std::move(rows));
    ax.set_xlim(0, double(nc));
    // Reversed limits put row 0 at the top.
    ax.set_ylim(double(nr), 0);
    return mesh;
}

std::vector<Text *> annotateCells(Axes &ax, const QuadMesh &mesh, const std::vector<double> &values,
                                  size_t rows, size_t cols, const std::string &fmt)
{
    std::vector<Text *> out;
    for (size_t c = 0; c < cols; ++c)
        for (size_t r = 0; r < rows; ++r) {
            const double v = values[r * cols + c];
            // NaN cells get no text, so the result can be shorter than rows * cols and its indices
            // need not match cells.
            if (std::isnan(v))
                continue;
            Text *t = ax.text(c + 0.5, r + 0.5, formatValue(Value(v), fmt));
            t->color = textColorOn(mesh.cellColor(r, c));
            t->ha = "center";
            t->va = "center";
            out.push_back(t);
        }
    return out;
}

} // namespace orvane::plot
