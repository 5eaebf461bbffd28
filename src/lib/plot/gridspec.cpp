/*
 * Lays out grids of subplots in figure fractions, y upwards. create() or nested() makes a grid,
 * and cell(), flat() and span() pick rectangles of its cells as SubplotSpecs.
 * SubplotSpec::position() asks its grid for gridPositions(), which takes its parameters from
 * subplotParams(); for a nested grid that calls position() on the parent cell, so the calls climb
 * to the figure's grid and the numbers come back down. Positions are worked out anew on each call,
 * so a later GridSpec::update() shows in specs already handed out.
 */
#include "lib/plot/gridspec.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace orvane::plot {

Bbox Bbox::shrunkToAspect(double boxAspect, const Bbox &container, double figAspect) const
{
    const double w = container.width(), h = container.height();
    // Tries the container's full width first and falls back to its full height where that is too
    // tall. A 1 x 1 container with boxAspect 1 and figAspect 0.75 gives H = 1.33 > 1, so W becomes
    // 0.75 and H 1.
    double H = w * boxAspect / figAspect, W;
    if (H <= h) {
        W = w;
    } else {
        W = h * figAspect / boxAspect;
        H = h;
    }
    return {x0, y0, x0 + W, y0 + H};
}

Bbox Bbox::anchored(const std::string &c, const Bbox &container) const
{
    // cx and cy are the shares of the spare width and height left on the left of the box and below
    // it.
    double cx = 0.5, cy = 0.5;
    if (c == "SW")
        cx = 0, cy = 0;
    else if (c == "S")
        cx = 0.5, cy = 0;
    else if (c == "SE")
        cx = 1, cy = 0;
    else if (c == "E")
        cx = 1, cy = 0.5;
    else if (c == "NE")
        cx = 1, cy = 1;
    else if (c == "N")
        cx = 0.5, cy = 1;
    else if (c == "NW")
        cx = 0, cy = 1;
    else if (c == "W")
        cx = 0, cy = 0.5;
    else if (c != "C")
        throw std::invalid_argument("argument must be among C, SW, S, SE, E, NE, N, NW, W");
    const double l = container.x0, b = container.y0;
    // A box 0.5 wide in a container over 0..1 anchored "E" moves to x0 = 0.5. A box larger than
    // its container has negative spare room and sticks out on the side away from the anchor.
    const double dx = (l + cx * (container.width() - width())) - x0;
    const double dy = (b + cy * (container.height() - height())) - y0;
    return {x0 + dx, y0 + dy, x1 + dx, y1 + dy};
}

void SubplotParams::update(std::optional<double> l, std::optional<double> b,
                           std::optional<double> r, std::optional<double> t,
                           std::optional<double> ws, std::optional<double> hs)
{
    // Both checks run on the merged values before anything is assigned, so a throw leaves the
    // parameters as they were. With right at 0.9, left = 0.95 alone throws, but passes together
    // with right = 0.99.
    if (l.value_or(left) >= r.value_or(right))
        throw std::invalid_argument("left cannot be >= right");
    if (b.value_or(bottom) >= t.value_or(top))
        throw std::invalid_argument("bottom cannot be >= top");
    left = l.value_or(left);
    right = r.value_or(right);
    bottom = b.value_or(bottom);
    top = t.value_or(top);
    wspace = ws.value_or(wspace);
    hspace = hs.value_or(hspace);
}

std::shared_ptr<GridSpec> GridSpec::create(int nrows, int ncols, Params params)
{
    if (nrows <= 0)
        throw std::invalid_argument("Number of rows must be a positive integer, not " +
                                    std::to_string(nrows));
    if (ncols <= 0)
        throw std::invalid_argument("Number of columns must be a positive integer, not " +
                                    std::to_string(ncols));
    // The constructor is private, so std::make_shared cannot reach it. The grid must be owned by a
    // shared_ptr, since span() calls shared_from_this().
    std::shared_ptr<GridSpec> gs(new GridSpec());
    gs->m_nrows = nrows;
    gs->m_ncols = ncols;
    gs->update(params);
    if (!params.widthRatios.empty() && int(params.widthRatios.size()) != ncols)
        throw std::invalid_argument(
            "Expected the given number of width ratios to match the number of columns of the "
            "grid");
    if (!params.heightRatios.empty() && int(params.heightRatios.size()) != nrows)
        throw std::invalid_argument(
            "Expected the given number of height ratios to match the number of rows of the "
            "grid");
    // Ratios live in their own members, one for each column or row, and not in m_params: update()
    // ignores the lists in its argument, so they stay fixed from here on.
    gs->m_widthRatios =
        params.widthRatios.empty() ? std::vector<double>(size_t(ncols), 1.0) : params.widthRatios;
    gs->m_heightRatios =
        params.heightRatios.empty() ? std::vector<double>(size_t(nrows), 1.0) : params.heightRatios;
    return gs;
}

std::shared_ptr<GridSpec> GridSpec::nested(int nrows, int ncols, const SubplotSpec &parent,
                                           Params params)
{
    // The extent comes from the parent cell in subplotParams(), so only the spacing and the ratios
    // of `params` count.
    params.left = params.right = params.bottom = params.top = std::nullopt;
    std::shared_ptr<GridSpec> gs = create(nrows, ncols, std::move(params));
    // The copied spec shares ownership of its grid, which keeps the parent grid alive as long as
    // this one.
    gs->m_parent = std::make_shared<SubplotSpec>(parent);
    return gs;
}

void GridSpec::update(const Params &p)
{
    // An empty value keeps the earlier setting, so an override once set can be replaced but not
    // cleared here. Left against right is compared only when subplotParams() merges them with the
    // figure's.
    auto set = [](std::optional<double> &dst, const std::optional<double> &src) {
        if (src)
            dst = src;
    };
    set(m_params.left, p.left);
    set(m_params.right, p.right);
    set(m_params.bottom, p.bottom);
    set(m_params.top, p.top);
    set(m_params.wspace, p.wspace);
    set(m_params.hspace, p.hspace);
}

SubplotParams GridSpec::subplotParams(const SubplotParams &figure) const
{
    SubplotParams sp = figure;
    if (m_parent) {
        // GridSpecFromSubplotSpec: the parent cell's extent, the figure's spacing by default.
        const Bbox box = m_parent->position(figure);
        sp.left = box.x0;
        sp.bottom = box.y0;
        sp.right = box.x1;
        sp.top = box.y1;
        sp.wspace = m_params.wspace.value_or(figure.wspace);
        sp.hspace = m_params.hspace.value_or(figure.hspace);
        return sp;
    }
    // Works on the copy, so the figure's parameters stay untouched; throws where the merged extent
    // is empty or reversed.
    sp.update(m_params.left, m_params.bottom, m_params.right, m_params.top, m_params.wspace,
              m_params.hspace);
    return sp;
}

GridSpec::Positions GridSpec::gridPositions(const SubplotParams &figure) const
{
    const SubplotParams sp = subplotParams(figure);
    const int nrows = m_nrows, ncols = m_ncols;
    auto sum = [](const std::vector<double> &v) {
        double s = 0;
        for (double x : v)
            s += x;
        return s;
    };
    // np.cumsum over interleaved separators and cells, in the same order.
    auto cumulate = [&](double total, double space, int n, const std::vector<double> &ratios) {
        // n cells and n - 1 gaps of `space` cells fill the total. Two rows over 0.11..0.88 with
        // space 0.2 give a cell of 0.77 / 2.2 = 0.35 and a gap of 0.07.
        const double cell = total / (n + space * (n - 1));
        const double sep = space * cell;
        // Ratios share out the cells' total and leave the gaps alone: 1 and 3 with a cell of 0.35
        // give 0.175 and 0.525.
        const double norm = cell * n / sum(ratios);
        // Holds 2n distances: entry 2i is where cell i starts, entry 2i + 1 where it ends.
        std::vector<double> acc;
        double run = 0;
        for (int i = 0; i < n; ++i) {
            run += i == 0 ? 0.0 : sep;
            acc.push_back(run);
            run += ratios[size_t(i)] * norm;
            acc.push_back(run);
        }
        return acc;
    };
    const std::vector<double> hs = cumulate(sp.top - sp.bottom, sp.hspace, nrows, m_heightRatios);
    const std::vector<double> ws = cumulate(sp.right - sp.left, sp.wspace, ncols, m_widthRatios);
    Positions p;
    for (int i = 0; i < nrows; ++i) {
        // Row 0 is at the top while y grows upwards, so distances are taken off the top: equal
        // rows in the example above span 0.88..0.53 and 0.46..0.11.
        p.tops.push_back(sp.top - hs[size_t(2 * i)]);
        p.bottoms.push_back(sp.top - hs[size_t(2 * i + 1)]);
    }
    for (int j = 0; j < ncols; ++j) {
        p.lefts.push_back(sp.left + ws[size_t(2 * j)]);
        p.rights.push_back(sp.left + ws[size_t(2 * j + 1)]);
    }
    return p;
}

SubplotSpec GridSpec::cell(int row, int col) const
{
    // Negative indices must be resolved before the stop is formed: -1 passed on as span(-1, 0)
    // would select nothing.
    if (row < 0)
        row += m_nrows;
    if (col < 0)
        col += m_ncols;
    if (row < 0 || row >= m_nrows || col < 0 || col >= m_ncols)
        throw std::invalid_argument("index " + std::to_string(row) + ", " + std::to_string(col) +
                                    " is out of range of a " + std::to_string(m_nrows) + "x" +
                                    std::to_string(m_ncols) + " grid");
    return span(row, row + 1, col, col + 1);
}

SubplotSpec GridSpec::span(int r0, int r1, int c0, int c1) const
{
    auto norm = [](int v, int n) { return v < 0 ? v + n : v; };
    r0 = norm(r0, m_nrows);
    r1 = norm(r1, m_nrows);
    c0 = norm(c0, m_ncols);
    c1 = norm(c1, m_ncols);
    // Stops past the end are cut as in a Python slice, but starts are not: rows 1 to 9 of three
    // give rows 1 and 2, while a start of 3 throws below.
    r1 = std::min(r1, m_nrows);
    c1 = std::min(c1, m_ncols);
    if (r0 < 0 || c0 < 0 || r0 >= r1 || c0 >= c1)
        throw std::invalid_argument("the span selects no cell of a " + std::to_string(m_nrows) +
                                    "x" + std::to_string(m_ncols) + " grid");
    return SubplotSpec(shared_from_this(), r0, r1, c0, c1);
}

SubplotSpec GridSpec::flat(int index) const
{
    // The index counts from 0, the message from 1 as add_subplot does. In a 2 x 3 grid index 4 is
    // row 1, column 1.
    if (index < 0 || index >= m_nrows * m_ncols)
        throw std::invalid_argument(
            "num must be an integer with 1 <= num <= " + std::to_string(m_nrows * m_ncols) +
            ", not " + std::to_string(index + 1));
    return cell(index / m_ncols, index % m_ncols);
}

SubplotSpec::SubplotSpec(std::shared_ptr<const GridSpec> gs, int r0, int r1, int c0, int c1)
    : m_gs(std::move(gs)), m_r0(r0), m_r1(r1), m_c0(c0), m_c1(c1)
{
}

SubplotSpec SubplotSpec::topmost() const
{
    // Climbs one nesting level a call until a grid has no parent.
    const SubplotSpec *parent = m_gs->parentSpec();
    return parent ? parent->topmost() : *this;
}

bool SubplotSpec::isLastRow() const
{
    return m_r1 == m_gs->nrows();
}

Bbox SubplotSpec::position(const SubplotParams &figure) const
{
    const GridSpec::Positions p = m_gs->gridPositions(figure);
    // Starts inside out so that the first cell sets every side. The loops index unchecked and need
    // at least one cell, which span() ensures; gaps between the cells end up inside the box.
    Bbox b{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int r = m_r0; r < m_r1; ++r) {
        b.y0 = std::min(b.y0, p.bottoms[size_t(r)]);
        b.y1 = std::max(b.y1, p.tops[size_t(r)]);
    }
    for (int c = m_c0; c < m_c1; ++c) {
        b.x0 = std::min(b.x0, p.lefts[size_t(c)]);
        b.x1 = std::max(b.x1, p.rights[size_t(c)]);
    }
    return b;
}

} // namespace orvane::plot
