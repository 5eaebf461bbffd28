#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane::plot {

// A rectangle in figure fractions (matplotlib's Bbox from extents).
struct Bbox {
    double x0 = 0, y0 = 0, x1 = 1, y1 = 1;
    static Bbox fromBounds(double left, double bottom, double width, double height)
    {
        return {left, bottom, left + width, bottom + height};
    }
    double width() const { return x1 - x0; }
    double height() const { return y1 - y0; }
    bool contains(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    // shrunk_to_aspect(box_aspect, container, fig_aspect), kept at this box's lower left.
    Bbox shrunkToAspect(double boxAspect, const Bbox &container, double figAspect) const;
    // anchored(c, container): c is "C", "SW", "S", "SE", "E", "NE", "N", "NW", "W".
    Bbox anchored(const std::string &anchor, const Bbox &container) const;
    bool operator==(const Bbox &) const = default;
};

// figure.subplot.* parameters. update() leaves empty values unchanged and throws
// std::invalid_argument for left >= right or bottom >= top, as matplotlib does.
struct SubplotParams {
    double left = 0.125, right = 0.9, bottom = 0.11, top = 0.88, wspace = 0.2, hspace = 0.2;
    void update(std::optional<double> left, std::optional<double> bottom,
                std::optional<double> right, std::optional<double> top,
                std::optional<double> wspace, std::optional<double> hspace);
};

class SubplotSpec;

// A grid of cells with ratios and spacing; its own subplot parameters override the figure's
// where set. A grid nested in a cell (GridSpecFromSubplotSpec) takes the cell as its extent.
class GridSpec : public std::enable_shared_from_this<GridSpec> {
public:
    struct Params {
        std::optional<double> left, bottom, right, top, wspace, hspace;
        std::vector<double> widthRatios, heightRatios;
    };
    // Throws std::invalid_argument for non-positive counts or ratio lists of the wrong size.
    static std::shared_ptr<GridSpec> create(int nrows, int ncols, Params params = {});
    static std::shared_ptr<GridSpec> nested(int nrows, int ncols, const SubplotSpec &parent,
                                            Params params = {});

    int nrows() const { return m_nrows; }
    int ncols() const { return m_ncols; }
    const std::vector<double> &widthRatios() const { return m_widthRatios; }
    const std::vector<double> &heightRatios() const { return m_heightRatios; }
    const Params &params() const { return m_params; }
    void update(const Params &params);

    // The parameters this grid is laid out with in a figure with the given ones.
    SubplotParams subplotParams(const SubplotParams &figure) const;
    struct Positions {
        std::vector<double> bottoms, tops, lefts, rights;
    };
    Positions gridPositions(const SubplotParams &figure) const;

    // gs[row, col] and spans gs[r0:r1, c0:c1] (stop exclusive; negative counts from the end).
    SubplotSpec cell(int row, int col) const;
    SubplotSpec span(int rowStart, int rowStop, int colStart, int colStop) const;
    // gs[k] in row-major order (add_subplot(nrows, ncols, k + 1)).
    SubplotSpec flat(int index) const;
    // The cell a nested grid fills, or null for a grid of the figure.
    const SubplotSpec *parentSpec() const { return m_parent.get(); }

private:
    GridSpec() = default;
    int m_nrows = 1, m_ncols = 1;
    Params m_params;
    std::vector<double> m_widthRatios, m_heightRatios;
    std::shared_ptr<SubplotSpec> m_parent;
};

// A rectangle of cells of a grid spec.
class SubplotSpec {
public:
    SubplotSpec(std::shared_ptr<const GridSpec> gs, int rowStart, int rowStop, int colStart,
                int colStop);
    const std::shared_ptr<const GridSpec> &gridspec() const { return m_gs; }
    int rowStart() const { return m_r0; }
    int rowStop() const { return m_r1; }
    int colStart() const { return m_c0; }
    int colStop() const { return m_c1; }
    bool isFirstCol() const { return m_c0 == 0; }
    bool isLastRow() const;
    Bbox position(const SubplotParams &figure) const;
    // The cell of the figure's grid this one lies in (itself when not nested).
    SubplotSpec topmost() const;

private:
    std::shared_ptr<const GridSpec> m_gs;
    int m_r0, m_r1, m_c0, m_c1;
};

} // namespace orvane::plot
