#pragma once

// Keyword checks and cell drawing shared by the pair grid and the joint figure.

#include "apps/visualization/snsfig/ploter/snsdischart.h"
#include "lib/plot/color.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace orvane::visualization::pairgrid {

// Where a keyword's trouble is reported.
std::string at(const char *fn, const char *key);
// A column keyword: none, one name or a list of names (the dialog's answer). Empty when
// nothing is given; a list may be empty (nothing chosen).
std::optional<std::vector<std::string>> namesKeyword(const ValueDict &kw, const char *fn,
                                                     const char *key);
std::string textKeyword(const ValueDict &kw, const char *fn, const char *key,
                        const std::string &fallback);
double positiveKeyword(const ValueDict &kw, const char *fn, const char *key, double fallback);
OrvSeriers columnOf(const OrvArray &sheet, const std::string &name, const char *fn,
                    const char *key);
bool numericColumn(const OrvSeriers &c);
std::string levelText(const Value &v);
plot::Rgba withAlpha(plot::Rgba c, double a);
plot::Rgba rampColour(const std::vector<std::array<double, 3>> &ramp, double t);
std::array<double, 3> rgbOf(const plot::Rgba &c);

// The hue of a figure: the levels in seaborn's order and their colours.
struct Hue {
    bool on = false;
    std::string name;
    StatLevels levels;
    std::vector<plot::Rgba> colors;
    int level(size_t row) const { return on ? levels.index[row] : 0; }
    size_t count() const { return on ? levels.levels.size() : 1; }
};

Hue hueOf(const OrvArray &sheet, const ValueDict &kw, const char *fn, const std::string &palette);

// The rows of one hue level (all rows without a hue) where both values are finite.
struct Group {
    std::vector<double> x, y;
    plot::Rgba color;
};

std::vector<Group> groupsOf(const std::vector<double> &x, const std::vector<double> &y,
                            const Hue &hue, plot::Rgba single);

void scatterCell(plot::Axes *ax, const std::vector<double> &x, const std::vector<double> &y,
                 const Hue &hue, plot::Rgba single);
void kdeCell(plot::Axes *ax, const std::vector<Group> &groups);
void histCell(plot::Axes *ax, const std::vector<Group> &groups);
// regplot per hue level: the points, the line over their range and its band (seed 0, so a
// reopened figure draws the same band).
void regCell(plot::Axes *ax, const std::vector<Group> &groups);
// The one-column plots of the diagonal and the margins: histogram bars (with a density line
// when `kdeLine`) or density curves (filled or not), per hue level layered.
void univariate(plot::Axes *ax, const std::vector<double> &x, const Hue &hue, plot::Rgba single,
                const std::string &kind, bool fill, bool kdeLine, bool vertical);
// Bar edges as seaborn thins them: a tenth of the narrowest bar, at most 1 pt.
void thinBarEdges(const plot::Figure &f, plot::Axes *ax, bool vertical);
void despine(plot::Axes *ax);
void hideTickLabels(plot::Axes *ax, bool x);
void hideTicks(plot::Axes *ax, bool x);

} // namespace orvane::visualization::pairgrid
