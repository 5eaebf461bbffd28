#pragma once

#include "apps/visualization/snsfig/figbase/statfigurecore.h"
#include "lib/plot/color.h"

#include <string>
#include <vector>

namespace orvane::visualization {

// One hue level (and facet) of a bivariate figure: its finite pairs, its axes and colour.
struct BivariateGroup {
    plot::Axes *ax = nullptr;
    std::vector<double> x, y;
    plot::Rgba color;
};
// seaborn's bivariate kdeplot over all groups together: each density scaled by its share of
// the points, contour lines (or filled bands in a map seeded by the colour) at the
// iso-proportion levels of them all. A group whose points do not span the plane draws
// nothing.
void drawBivariateKde(const std::vector<BivariateGroup> &groups, bool fill);
// seaborn's bivariate histplot: shared bins over all groups, each group's cells in a map
// seeded by its colour, one scale from 0 to the fullest cell, empty cells left out.
void drawBivariateHist(const std::vector<BivariateGroup> &groups, const std::string &bins = "auto");

// Copied as SVG text, a scatter of more markers than this goes in as an image of itself.
inline constexpr size_t kRasterMarkersFrom = 50'000;
inline constexpr double kRasterMarkersDpi = 300;

// For as long as it lives, every scatter of `figure` with more than `from` points is hidden
// behind an image of itself at `dpi` (transparent around the markers, spanning its axes'
// view); the destructor takes the images away and shows the scatters again.
class MarkerRasterGuard {
public:
    MarkerRasterGuard(plot::Figure &figure, size_t from = kRasterMarkersFrom,
                      double dpi = kRasterMarkersDpi);
    ~MarkerRasterGuard();
    MarkerRasterGuard(const MarkerRasterGuard &) = delete;
    MarkerRasterGuard &operator=(const MarkerRasterGuard &) = delete;
    // The layers drawn as images and their point counts.
    const std::vector<size_t> &points() const { return m_points; }

private:
    struct Swap {
        plot::Axes *ax;
        plot::Artist *scatter;
        const plot::Artist *image;
    };
    std::vector<Swap> m_swaps;
    std::vector<size_t> m_points;
};

// A statistical window's "Copy To Ai" with the scatters above kRasterMarkersFrom points as
// images (logged), and the window's action pointed at it.
void copyToAiRasterised(Fig2DCoreSNS &window);
void wireRasterisedCopy(Fig2DCoreSNS &window);

// The pair figure ("SNS_PAIR"): the chosen numeric columns of a sheet against each other in
// a grid (seaborn's pairplot and PairGrid): one column's histogram or density on the
// diagonal, scatters, density contours, 2-D histograms or regression lines off it, coloured
// by a hue column with one legend; axes shared per column and row, inner tick labels hidden,
// despined; `corner` keeps the lower triangle. The keywords come from the pair-plot dialog
// (asked through the drawing asker) or from the figure file.
class Pairplot : public Fig2DCoreSNS {
    Q_OBJECT
public:
    explicit Pairplot(QWidget *parent = nullptr);

    // [display names + "None", column letters + none].
    ValueList datalistparm() const;
    void prepareparm();
    void _plot(const PlotInput &input) override;
    // "Copy To Ai": the figure as SVG text, each scatter above kRasterMarkersFrom points as
    // a 300-dpi image (logged), so a 1e5-row grid stays a small text.
    void copyToAi();

    ValueDict pairplotsetting;
    // The grid's cells, row-major; null where `corner` removed one.
    std::vector<plot::Axes *> axs;
    // The twins on the diagonal that hold its plots (axis off), in diagonal order.
    std::vector<plot::Axes *> diagAxes;
    std::vector<std::string> xVars, yVars;
    plot::Axes *legendAxes = nullptr;

protected:
    // Points the window's "Copy To Ai" at copyToAi.
    void wireCopy();
    // The dialog's answer, asked once; the sheet then takes the display names as labels.
    void askAndRelabel(const char *figtype);
    virtual void draw();
};

} // namespace orvane::visualization
