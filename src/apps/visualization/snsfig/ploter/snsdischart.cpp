/*
 * Draws distribution figures from a whole sheet and a dictionary of keywords: a histogram, density
 * curve or ECDF of one column, or a joint view of two columns, split by hue, row and col. _plot()
 * keeps the sheet, asks for keywords if none are set, renames the columns and calls draw(). draw()
 * turns columns into numbers and level indices, has the statistics computed and paints the groups,
 * or hands two-column data to drawBivariate(). Both paths end in buildui(), which makes the
 * settings store that _plot() reads, so drawing must come before addparm(). Bad keywords throw
 * std::invalid_argument naming the entry.
 */
#include "apps/visualization/snsfig/ploter/snsdischart.h"

#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/orvfig/base/drawstatistics.h"
#include "apps/visualization/orvfig/base/figcanvas.h"
#include "apps/visualization/snsfig/ploter/snspairchart.h"
#include "lib/plot/colormap.h"
#include "lib/plot/figure.h"
#include "lib/plot/ticker.h"
#include "lib/stats/distribution.h"

#include <QIcon>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <set>
#include <span>
#include <unordered_map>

namespace orvane::visualization {

namespace {

// seaborn hides the inner tick labels of shared axes (label_outer).
void labelOuter(const std::vector<plot::Axes *> &axs, int nrows, int ncols)
{
    for (int r = 0; r < nrows; ++r)
        for (int c = 0; c < ncols; ++c) {
            // The axes are stored row by row: in a grid of 3 columns, row 1 and column 2 is index
            // 5. `axs` must hold nrows * ncols entries. Both callers run this after
            // tight_layout(), so the layout is worked out with the inner labels still in place.
            plot::Axes *ax = axs[size_t(r) * size_t(ncols) + size_t(c)];
            if (c > 0)
                ax->yaxis.majorFormatter = std::make_unique<plot::NullFormatter>();
            if (r < nrows - 1)
                ax->xaxis.majorFormatter = std::make_unique<plot::NullFormatter>();
        }
}

// Tells which cells belong to no level: none, NaN and empty text. statLevels() gives such cells
// the index -1, and the drawing code then skips their rows.
bool missing(const Value &v)
{
    if (v.isNone())
        return true;
    if (v.isFloat())
        return std::isnan(v.toDouble());
    return v.isText() && v.text().empty();
}

std::string levelText(const Value &v)
{
    return v.isText() ? v.text() : v.str();
}

// A keyword naming a column: its text, or empty for none / "" (no column).
std::string columnKeyword(const ValueDict &kw, const char *key)
{
    const Value *v = kw.find(key);
    if (!v || v->isNone())
        return {};
    // A value of another type is refused instead of being turned into text, so a number cannot end
    // up as a column name. An empty text passes through and means "no column" to the callers, just
    // like none.
    if (!v->isText())
        throw std::invalid_argument(std::string("displot: \"") + key + "\" is a " + v->typeName() +
                                    ", not a column name");
    return v->text();
}

// Declared without a body: the bool and std::string specialisations below are the ones that exist,
// so asking for another type fails at link time.
template <class T> T keyword(const ValueDict &kw, const char *key, T fallback);

template <> bool keyword(const ValueDict &kw, const char *key, bool fallback)
{
    const Value *v = kw.find(key);
    if (!v || v->isNone())
        return fallback;
    if (!v->isBool())
        throw std::invalid_argument(std::string("displot: \"") + key + "\" is a " + v->typeName() +
                                    ", not a bool");
    return v->toBool();
}

// An empty text is returned as it stands; the fallback replaces just an absent or none entry.
template <> std::string keyword(const ValueDict &kw, const char *key, std::string fallback)
{
    const Value *v = kw.find(key);
    if (!v || v->isNone())
        return fallback;
    if (!v->isText())
        throw std::invalid_argument(std::string("displot: \"") + key + "\" is a " + v->typeName() +
                                    ", not a str");
    return v->text();
}

// Gives the bin setting as the text the statistics code takes: a count of 20 becomes "20", a rule
// name is passed on unchecked, and an absent or none entry becomes "auto".
std::string binsKeyword(const ValueDict &kw)
{
    const Value *v = kw.find("bins");
    if (!v || v->isNone())
        return "auto";
    // A bool is kept out of the count branch, so true is not read as one bin; it falls through to
    // the throw at the end.
    if (v->isInt() && !v->isBool()) {
        if (v->toInt() < 1)
            throw std::invalid_argument("displot: \"bins\" must be at least 1");
        return std::to_string(v->toInt());
    }
    if (v->isText())
        return v->text();
    throw std::invalid_argument("displot: \"bins\" is a " + v->typeName() +
                                ", not a count or rule");
}

std::string capitalised(std::string s)
{
    // std::toupper is undefined for negative values, which a plain char can hold for bytes above
    // 127, hence the cast to unsigned char.
    if (!s.empty())
        s[0] = char(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

// The colour normalisation of a numeric hue: none (the levels' range) or the dialog's
// {"normtype": "Normalize", "value": {"vmin", "vmax"}}.
std::pair<double, double> hueRange(const Value &norm, const std::vector<Value> &levels)
{
    // Needs a non-empty list sorted upwards, as statLevels() returns for numeric columns; front()
    // and back() are undefined on an empty vector. draw() checks for both before calling.
    double lo = levels.front().toDouble(), hi = levels.back().toDouble();
    if (norm.isNone())
        return {lo, hi};
    if (!norm.isDict())
        throw std::invalid_argument("displot: \"hue_norm\" is a " + norm.typeName() +
                                    ", not a norm setting");
    const ValueDict &d = norm.dict();
    const Value *type = d.find("normtype");
    if (!type || !type->isText() || type->text() != "Normalize")
        throw std::invalid_argument("displot: \"hue_norm\" must be a \"Normalize\" norm");
    // Each limit replaces its end on its own: levels from 2 to 10 with just vmin = 0 give the
    // range 0 to 10.
    if (const Value *value = d.find("value"); value && value->isDict()) {
        if (const Value *v = value->dict().find("vmin"); v && !v->isNone())
            lo = v->toDouble();
        if (const Value *v = value->dict().find("vmax"); v && !v->isNone())
            hi = v->toDouble();
    }
    // Written as a negated comparison so that a NaN limit is refused too. draw() divides by hi -
    // lo, so equal limits must not get through here either.
    if (!(lo < hi))
        throw std::invalid_argument("displot: \"hue_norm\" needs vmin below vmax");
    return {lo, hi};
}

} // namespace

// Gives each column a unique label, in column order: its name, or its letter when the name is
// empty or absent. Columns A, B, C named "x", "x" and "" become "x", "x (B)" and "C".
std::vector<std::string> statDisplayNames(const OrvArray &sheet)
{
    const std::vector<std::string> letters = sheet.columns();
    const std::vector<std::string> names = sheet.names();
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (size_t i = 0; i < letters.size(); ++i) {
        std::string n = i < names.size() && !names[i].empty() ? names[i] : letters[i];
        if (seen.count(n))
            n += " (" + letters[i] + ")";
        // The letter suffix can itself collide: names "x (C)", "x", "x" turn the third column into
        // "x (C)", which is taken, so it becomes "x (C)'".
        while (seen.count(n))
            n += "'";
        seen.insert(n);
        out.push_back(std::move(n));
    }
    return out;
}

// Returns two parallel lists, the labels to show and the values they stand for, so both must grow
// in step. The closing "None" label is paired with a none value, which columnKeyword() reads as no
// column; without a sheet it is the sole choice.
ValueList statColumnChoices(const OrvArray *sheet)
{
    ValueList names, keys;
    if (sheet) {
        for (const std::string &n : statDisplayNames(*sheet))
            names.emplace_back(n);
        for (const std::string &c : sheet->columns())
            keys.emplace_back(c);
    }
    names.emplace_back("None");
    keys.emplace_back(Value());
    return {Value(names), Value(keys)};
}

void useDisplayNames(OrvArray &sheet)
{
    const std::vector<std::string> names = statDisplayNames(sheet);
    // Changes the given sheet itself and not a copy; a sheet that already carries these names is
    // left untouched.
    if (sheet.columns() != names)
        sheet.setColumns(names);
}

// Gives n opaque colours. A short listed map is used entry by entry and wraps round, so level 10
// of a ten-colour map repeats colour 0. Other maps are sampled inside their range, leaving out
// both ends: n = 3 reads 0.25, 0.5 and 0.75.
std::vector<plot::Rgba> statPalette(const std::string &name, size_t n)
{
    const plot::Colormap &cmap = plot::colormap(name);
    std::vector<plot::Rgba> out;
    if (cmap.isListed() && cmap.N() < 256) {
        for (size_t i = 0; i < n; ++i)
            out.push_back(cmap.lut()[i % size_t(cmap.N())]);
    } else {
        for (size_t i = 0; i < n; ++i)
            out.push_back(cmap(double(i + 1) / double(n + 1)));
    }
    for (plot::Rgba &c : out)
        c.a = 1;
    return out;
}

// Splits a column into its distinct values and gives each row the index of its value. The texts
// "b", "a", "", "b" give levels b, a and indices 0, 1, -1, 0; the numbers 3, 1, 3 give levels 1, 3
// and indices 1, 0, 1. Too many levels are refused through checkDistinct().
StatLevels statLevels(const OrvSeriers &column, const std::string &role, const std::string &name,
                      size_t most, const std::string &what)
{
    StatLevels out;
    const std::string dtype = column.dtype();
    // A bool column counts as numeric, so its levels are sorted and draw() colours them by
    // position in the colour map instead of by palette entry.
    out.numeric = dtype.rfind("float", 0) == 0 || dtype.rfind("int", 0) == 0 ||
                  dtype.rfind("uint", 0) == 0 || dtype == "bool";
    const frame::Column &cells = column.data().column();
    // Each value's first-seen level, found by hashing: a text by its text, a float64 by its
    // value, anything else by its repr (a text's repr is quoted, so the two never meet). -0.0
    // and 0.0 are one level, as pandas' unique has them. Past `most` levels the gathering stops
    // and the whole column is counted for the refusal.
    std::vector<Value> levels;
    // Holds first-seen level numbers; a cell that is never assigned stays at -1 and so counts as
    // missing.
    std::vector<int> first(cells.size(), -1);
    std::unordered_map<std::string, int> byText, byRepr;
    std::unordered_map<double, int> byFloat;
    const auto tooMany = [&] {
        // The count handed over is at least most + 1, so it lies above the limit even if
        // distinctValues() counts the column differently from the maps here.
        checkDistinct(role, name, std::max(distinctValues(column), most + 1), most, what);
    };
    // A numeric column's count is the one its doubles give (wide int64 may share a double).
    const bool countDoubles = out.numeric && cells.dtype() != frame::DType::Float64;
    const auto add = [&](auto &map, const auto &key, const Value &v) {
        // The candidate number is the current size of `levels`, which is where push_back() puts a
        // new level, so map numbers and list positions agree. A known key keeps its earlier
        // number.
        const auto [it, added] = map.try_emplace(key, int(levels.size()));
        if (added) {
            if (!countDoubles && levels.size() == most)
                tooMany();
            levels.push_back(v);
        }
        return it->second;
    };
    // These columns are checked once before gathering starts, which is why add() leaves out its
    // own limit test for them.
    if (countDoubles)
        checkDistinct(role, name, distinctValues(column), most, what);
    if (cells.dtype() == frame::DType::Float64) {
        const std::span<const double> x = cells.f64();
        for (size_t i = 0; i < x.size(); ++i)
            if (!std::isnan(x[i]))
                first[i] = add(byFloat, x[i] == 0 ? 0.0 : x[i], Value(x[i]));
    } else {
        const auto one = [&](size_t i, const Value &v) {
            if (missing(v))
                return;
            // Text and repr keys live in separate maps, so in an object column the text "1" and
            // the integer 1 stay two levels.
            first[i] =
                v.isText()
                    ? add(byText, v.text(), v)
                    : add(byRepr, v.isFloat() && v.toDouble() == 0 ? Value(0.0).repr() : v.repr(),
                          v);
        };
        if (cells.dtype() == frame::DType::Object) {
            const std::span<const Value> x = cells.obj();
            for (size_t i = 0; i < x.size(); ++i)
                one(i, x[i]);
        } else {
            const ValueList values = column.values();
            for (size_t i = 0; i < values.size(); ++i)
                one(i, values[i]);
        }
    }
    // Levels in order of first appearance; numbers sorted, ties kept in that order.
    std::vector<int> rank(levels.size());
    // Starts as the identity, which is what non-numeric columns keep: their levels stay in order
    // of first appearance.
    std::iota(rank.begin(), rank.end(), 0);
    if (out.numeric) {
        std::vector<int> order(levels.size());
        std::iota(order.begin(), order.end(), 0);
        // `order` lists old level numbers in sorted order and `rank` is its inverse. Levels first
        // seen as 5, 1, 3 give order 1, 2, 0 and rank 2, 0, 1, so a row that held level 0 (value
        // 5) ends up with index 2.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return levels[size_t(a)].toDouble() < levels[size_t(b)].toDouble();
        });
        std::vector<Value> sorted;
        sorted.reserve(levels.size());
        for (size_t k = 0; k < order.size(); ++k) {
            rank[size_t(order[k])] = int(k);
            sorted.push_back(levels[size_t(order[k])]);
        }
        levels = std::move(sorted);
    }
    out.index.resize(first.size());
    // Translates the rows from first-seen numbers to final ones. The sign is tested first because
    // -1 would be an invalid subscript into `rank`.
    for (size_t i = 0; i < first.size(); ++i)
        out.index[i] = first[i] < 0 ? -1 : rank[size_t(first[i])];
    out.levels = std::move(levels);
    return out;
}

Displot::Displot(QWidget *parent) : Fig2DCoreSNS(parent)
{
    setProtocol(":/blue/line_blue.svg", "SNS_DIS", false, "displot");
}

ValueList Displot::datalistparm() const
{
    return statColumnChoices(data.get());
}

// Builds the settings offered to the user, afresh for the current sheet. Entries left out here,
// such as "stat", "bins" and "multiple", get their defaults where draw() reads them.
void Displot::prepareparm()
{
    // No hue norm by default: a numeric hue then spans its own range.
    const ValueDict base{{"x", "A"},
                         {"y", ""},
                         {"hue", ""},
                         {"row", ""},
                         {"col", ""},
                         {"kind", "hist"},
                         {"rug", false},
                         {"color", "#1f77b4ff"},
                         {"hue_norm", Value()},
                         {"palette", "tab10"},
                         {"log_scale", false}};
    displotsetting = ValueDict{{"baseparm", base}, {"datalist", Value(datalistparm())}};
}

void Displot::_plot(const PlotInput &input)
{
    if (input.kind != PlotInput::Kind::Sheet || !input.block)
        throw std::invalid_argument("displot: the figure is drawn from a whole sheet");
    // The sheet must be in place before prepareparm(), which lists its columns through `data`.
    data = input.block;
    prepareparm();
    // Keywords that are already set are used without asking. When the user cancels, the throw
    // comes before `drawparm` is assigned, so the next call asks again.
    if (!drawparm) {
        std::optional<ValueDict> asked = drawAsker().drawparm(this, "SNS_DIS", displotsetting);
        if (!asked)
            throw std::runtime_error("Cancel plot");
        drawparm = std::move(*asked);
    }
    useDisplayNames(*data);
    draw();
    // statstore() is null before the first drawing and is renewed by buildui() inside draw(), so
    // both entries are written afterwards. If draw() throws, nothing is stored.
    addparm("figprops", Value(statstore()->getfigprops()));
    // The deep copy keeps nested lists and dictionaries in the settings apart from the live
    // keywords.
    addparm("initdrawparm", Value(*drawparm).deepCopy());
}

// Reads and checks the keywords, splits the rows by hue and facet, then either passes on to
// drawBivariate() or computes and paints the one-column figure. Artists are placed first, then
// labels and limits, then the layout; bar edge widths depend on that layout and so follow it.
void Displot::draw()
{
    const ValueDict &kw = *drawparm;
    // An empty keyword gives no column, while a name the sheet lacks throws, so a misspelt column
    // cannot silently drop a split.
    const auto column = [&](const char *key) -> std::optional<OrvSeriers> {
        const std::string name = columnKeyword(kw, key);
        if (name.empty())
            return std::nullopt;
        std::optional<OrvSeriers> c = (*data)[name];
        if (!c)
            throw std::invalid_argument(std::string("displot: \"") + key + "\" names \"" + name +
                                        "\", which is no column of the sheet");
        return c;
    };
    const std::optional<OrvSeriers> xcol = column("x"), ycol = column("y");
    const std::optional<OrvSeriers> huecol = column("hue"), rowcol = column("row"),
                                    colcol = column("col");
    if (!xcol && !ycol)
        throw std::invalid_argument("displot: choose an x or a y column");
    const bool bivariate = xcol && ycol;
    // Settings that have no meaning for two columns are refused with a message instead of being
    // ignored.
    if (bivariate) {
        const std::string kind = keyword<std::string>(kw, "kind", "hist");
        if (kind == "ecdf")
            throw std::invalid_argument("displot: \"kind\" ecdf has no bivariate (x and y) form");
        for (const char *key : {"log_scale", "rug"})
            if (keyword<bool>(kw, key, false))
                throw std::invalid_argument(std::string("displot: \"") + key +
                                            "\" is not drawn for a bivariate (x and y) figure");
    }
    // With just a y column the figure lies on its side: values run up the y axis and the statistic
    // along x. The swapped calls below follow from this flag.
    const bool vertical = bool(xcol);
    const OrvSeriers &valuecol = vertical ? *xcol : *ycol;
    const std::string valueName = columnKeyword(kw, vertical ? "x" : "y");

    stats::DisplotOptions o;
    o.kind = keyword<std::string>(kw, "kind", "hist");
    o.stat = keyword<std::string>(kw, "stat", o.kind == "ecdf" ? "proportion" : "count");
    o.bins = binsKeyword(kw);
    o.kde = keyword<bool>(kw, "kde", false);
    o.cumulative = keyword<bool>(kw, "cumulative", false);
    o.commonNorm = keyword<bool>(kw, "common_norm", true);
    o.commonBins = keyword<bool>(kw, "common_bins", true);
    o.multiple = keyword<std::string>(kw, "multiple", "layer");
    const bool logScale = keyword<bool>(kw, "log_scale", false);
    const bool rug = keyword<bool>(kw, "rug", false);
    const std::string palette = keyword<std::string>(kw, "palette", "tab10");
    const plot::Rgba single = plot::toRgba(kw.contains("color") ? kw.at("color") : Value("C0"));
    const bool fillDefault = o.multiple == "stack" || o.multiple == "fill";
    const Value *fillValue = kw.find("fill");
    // An explicit bool wins; otherwise stacked and filled densities are painted as areas and the
    // rest as lines. An entry of another type is treated as absent and does not throw.
    const bool kdeFill = fillValue && fillValue->isBool() ? fillValue->toBool() : fillDefault;

    stats::DisplotData d;
    d.x = numbers(valuecol);
    // The statistics work on the logarithms, so bins have equal width in decades. back() undoes
    // this when drawing: a bin from 2 to 3 is painted from 100 to 1000.
    if (logScale)
        stats::toLog10(d.x);
    StatLevels hue, rows, cols;
    if (huecol) {
        hue = statLevels(*huecol, "hue", columnKeyword(kw, "hue"));
        d.hue = hue.index;
        d.hueLevels = int(hue.levels.size());
    }
    if (rowcol)
        rows = statLevels(*rowcol, "row", columnKeyword(kw, "row"), kMostFacets, "facets");
    if (colcol)
        cols = statLevels(*colcol, "col", columnKeyword(kw, "col"), kMostFacets, "facets");
    // A row or col column whose cells are all missing has no levels; the grid still gets one cell,
    // since it cannot have zero rows or columns.
    const int nrows = rowcol ? std::max<int>(1, int(rows.levels.size())) : 1;
    const int ncols = colcol ? std::max<int>(1, int(cols.levels.size())) : 1;
    if (rowcol || colcol) {
        d.facets = nrows * ncols;
        // An empty vector stands for a split that is not used. The result subscripts `axs`
        // directly, so it has to follow the same row-by-row order; rows with a negative index are
        // left out of the rug and the bivariate groups.
        d.facet = stats::facetIndex(d.x.size(), rowcol ? rows.index : std::vector<int>{},
                                    colcol ? cols.index : std::vector<int>{}, ncols);
    }
    if (bivariate) {
        drawBivariate(kw, *xcol, *ycol, huecol ? &hue : nullptr, rowcol ? &rows : nullptr,
                      colcol ? &cols : nullptr, d.facet, o.kind, palette, single, kdeFill);
        return;
    }
    if (o.kind == "hist" &&
        std::any_of(d.x.begin(), d.x.end(), [](double v) { return std::isfinite(v); })) {
        // One bar per bin of every hue level in every facet, counted on the common bins before
        // any group is binned.
        const size_t bins = stats::histBinEdges(d.x, o.bins).size() - 1;
        // Without a hue there is still one group per facet. For example, 30 bins, 3 hue levels and
        // a 2 x 2 grid make 12 groups and 360 bars.
        const size_t groups = std::max<size_t>(1, hue.levels.size()) * size_t(nrows * ncols);
        checkCount("bins", bins * groups,
                   "bars, " + countText(bins) + " bins in each of " + countText(groups) + " groups",
                   kMostBars, "bars");
    }
    stats::DisplotStats s;
    // The lambda fills `s` by reference, and `s` is read straight after this call, so the work has
    // to be finished when runDrawStatistics() returns.
    runDrawStatistics(d.x.size(), [&] { s = stats::displotStats(d, o); });

    std::vector<plot::Rgba> colors;
    if (huecol) {
        if (hue.numeric && !hue.levels.empty()) {
            const auto [lo, hi] =
                hueRange(kw.contains("hue_norm") ? kw.at("hue_norm") : Value(), hue.levels);
            const plot::Colormap &cmap = plot::colormap(palette);
            for (const Value &l : hue.levels) {
                // Maps a level linearly onto the colour map: with a range of 0 to 10, level 5
                // takes the middle colour. The alpha is then forced to 1, because the bars and
                // areas below set their own.
                plot::Rgba c = cmap((l.toDouble() - lo) / (hi - lo));
                c.a = 1;
                colors.push_back(c);
            }
        } else {
            colors = statPalette(palette, hue.levels.size());
        }
    }
    // Level -1 means the group has no hue and takes the single colour from the "color" keyword.
    const auto colourOf = [&](int level) { return level >= 0 ? colors[size_t(level)] : single; };
    const auto back = [&](double v) { return logScale ? std::pow(10.0, v) : v; };

    // seaborn's FacetGrid: 5 x 5 in per facet, a legend column beside it.
    const double legendWidth = huecol ? 1.0 : 0.0;
    // Three facet columns with a hue give a figure 16 inches wide, the last inch being for the
    // legend.
    auto f = std::make_shared<plot::Figure>(5.0 * ncols + legendWidth, 5.0 * nrows, 100.0);
    axs = f->subplots(nrows, ncols, "all", "all");
    if (logScale) {
        plot::ScaleSpec log;
        log.name = "log";
        for (plot::Axes *ax : axs)
            vertical ? ax->set_xscale(log) : ax->set_yscale(log);
    }

    const bool hasHue = bool(huecol);
    // Hue layers that overlap, and bars under a density curve, are made more transparent so that
    // what lies behind them still shows.
    const double barAlpha = hasHue && o.multiple == "layer" ? 0.5 : (o.kde ? 0.5 : 0.75);
    const double kdeAlpha = o.multiple == "layer" ? 0.25 : 0.75;
    // seaborn draws from the last level back, so the first lies on top; drawn in level order
    // (the legend's) with the earlier levels raised instead.
    for (const stats::DisplotGroup &g : s.groups) {
        // The clamp keeps the subscript inside the grid, so a negative facet number lands in the
        // first axes.
        plot::Axes *ax = axs[size_t(std::clamp(g.facet, 0, int(axs.size()) - 1))];
        const plot::Rgba c = colourOf(g.hue);
        // Three levels are raised by 0.003, 0.002 and 0.001. The offsets stay below 1 for fewer
        // than 1000 levels, so they reorder groups without lifting them a whole z-order step.
        const double raise = g.hue >= 0 ? double(d.hueLevels - g.hue) * 1e-3 : 0.0;
        for (size_t i = 0; i < g.heights.size(); ++i) {
            // Both ends are converted before the width is taken, because a width cannot be
            // converted alone: on a log axis edge 1 with width 1 runs from 10 to 100, which is 90
            // wide.
            const double lo = back(g.edges[i]), hi = back(g.edges[i] + g.widths[i]);
            // `heights` holds the top of a bar and `baselines` its foot: a stacked bar from 4 to 7
            // has height 3.
            const double height = g.heights[i] - g.baselines[i];
            std::vector<plot::Rectangle *> bars =
                vertical ? ax->bar({lo}, {height}, hi - lo, {g.baselines[i]}, "edge")
                         : ax->barh({lo}, {height}, hi - lo, {g.baselines[i]}, "edge");
            for (plot::Rectangle *r : bars) {
                r->facecolor = plot::Rgba{c.r, c.g, c.b, barAlpha};
                r->edgecolor = plot::Rgba{0, 0, 0, 1};
                r->linewidth = 1;
                r->set_label("_nolegend_");
                r->set_zorder(r->get_zorder() + raise);
            }
        }
        if (g.hasCurve) {
            std::vector<double> cx, cy, cb;
            for (size_t i = 0; i < g.curveX.size(); ++i) {
                // The ECDF's leading (-inf, 0) becomes a step from the first value.
                const double xv = std::isfinite(g.curveX[i])
                                      ? back(g.curveX[i])
                                      : (i + 1 < g.curveX.size() ? back(g.curveX[i + 1]) : 0);
                cx.push_back(xv);
                cy.push_back(g.curveY[i]);
                cb.push_back(g.curveBase[i]);
            }
            // Just kind "kde" can be filled; the density curve laid over a histogram and the ECDF
            // stay lines.
            const bool filled = o.kind == "kde" && kdeFill;
            if (filled) {
                plot::Polygon *p = vertical ? ax->fill_between(cx, cb, cy) : nullptr;
                if (!p) {
                    // A horizontal band: the outline down the top and back up the bottom.
                    std::vector<double> px, py;
                    for (size_t i = 0; i < cx.size(); ++i) {
                        px.push_back(cy[i]);
                        py.push_back(cx[i]);
                    }
                    // The index is tested before it is decremented, so the unsigned counter visits
                    // element 0 and stops without wrapping round.
                    for (size_t i = cx.size(); i-- > 0;) {
                        px.push_back(cb[i]);
                        py.push_back(cx[i]);
                    }
                    auto poly = std::make_unique<plot::Polygon>();
                    poly->x = px;
                    poly->y = py;
                    // The axes take ownership of the polygon; `p` is a plain pointer used for
                    // styling it below.
                    p = static_cast<plot::Polygon *>(ax->add_patch(std::move(poly)));
                }
                p->facecolor = plot::Rgba{c.r, c.g, c.b, kdeAlpha};
                p->edgecolor = plot::Rgba{c.r, c.g, c.b, 1};
                p->linewidth = 1;
                // Sticky values keep autoscaling from adding a margin beyond them, so an area
                // stands directly on the axis, and a "fill" stack also ends exactly at 1.
                p->stickyY =
                    o.multiple == "fill" ? std::vector<double>{0, 1} : std::vector<double>{0};
                p->set_label("_nolegend_");
                p->set_zorder(p->get_zorder() + raise);
            } else {
                plot::Line2D *line = vertical ? ax->plot(cx, cy) : ax->plot(cy, cx);
                line->color = c;
                line->linewidth = 1.5;
                // Proportions end at 1 as they start at 0; so does a filled stack.
                line->stickyY =
                    o.kind == "ecdf" ? std::vector<double>{0, 1} : std::vector<double>{0};
                // The curve holds its proportion from one value to the next. With the axes
                // swapped, the same staircase moves along the value axis first, which is what
                // "steps-pre" draws.
                if (o.kind == "ecdf")
                    line->drawstyle = vertical ? "steps-post" : "steps-pre";
                line->set_label("_nolegend_");
                line->set_zorder(line->get_zorder() + raise);
            }
        }
    }
    if (rug) {
        for (size_t i = 0; i < d.x.size(); ++i) {
            if (!std::isfinite(d.x[i]))
                continue;
            const int facet = d.facet.empty() ? 0 : d.facet[i];
            const int level = d.hue.empty() ? -1 : d.hue[i];
            // Rows that belong to no facet, or have a missing hue while hue is in use, get no
            // tick. Without a hue the level is -1 as well, but the tick is then drawn in the
            // single colour.
            if (facet < 0 || (!d.hue.empty() && level < 0))
                continue;
            plot::Axes *ax = axs[size_t(facet)];
            // The position along the value axis is in data units, while 0 to 0.025 is a fraction
            // of the axes, so ticks keep their length whatever the limits are.
            plot::AxLine *tick = vertical ? ax->axvline(back(d.x[i]), 0, 0.025, colourOf(level))
                                          : ax->axhline(back(d.x[i]), 0, 0.025, colourOf(level));
            tick->set_label("_nolegend_");
        }
    }

    // Labels, titles and despine, as FacetGrid sets them.
    const std::string statLabel = o.kind == "kde"    ? std::string("Density")
                                  : o.kind == "ecdf" ? std::string("Proportion")
                                                     : capitalised(o.stat);
    for (int r = 0; r < nrows; ++r)
        for (int c = 0; c < ncols; ++c) {
            plot::Axes *ax = axs[size_t(r) * size_t(ncols) + size_t(c)];
            const std::string xl = vertical ? valueName : statLabel;
            const std::string yl = vertical ? statLabel : valueName;
            ax->set_xlabel(r == nrows - 1 ? xl : std::string());
            ax->set_ylabel(c == 0 ? yl : std::string());
            std::string title;
            // The bound matters when all facet cells are missing: the grid then has one row but no
            // level to name. With both splits the title reads like "g = a | h = b".
            if (rowcol && r < int(rows.levels.size()))
                title = columnKeyword(kw, "row") + " = " + levelText(rows.levels[size_t(r)]);
            if (colcol && c < int(cols.levels.size()))
                title += (title.empty() ? "" : " | ") + columnKeyword(kw, "col") + " = " +
                         levelText(cols.levels[size_t(c)]);
            if (!title.empty()) {
                ax->set_title(title);
                // FacetGrid titles take the label size.
                ax->titleCenter.fontsize = 10;
            }
            ax->spines[1].visible = false;
            ax->spines[3].visible = false;
            // The data limits are gathered again from the artists before autoscale_view() derives
            // the visible range from them.
            ax->relim();
            ax->autoscale_view();
        }
    f->tight_layout();
    labelOuter(axs, nrows, ncols);
    // Bar edges as seaborn thins them: a tenth of the narrowest bar, at most 1 pt.
    for (plot::Axes *ax : axs) {
        const auto [x0, x1] = ax->get_xlim();
        const auto [y0, y1] = ax->get_ylim();
        const plot::Bbox box = ax->get_position();
        const auto [wIn, hIn] = f->get_size_inches();
        // Points per data unit, at 72 points to the inch. Axes 4 inches wide spanning 10 units
        // give 28.8, so a bar 0.1 wide measures 2.88 pt and gets an edge of 0.288 pt; one 0.5 wide
        // would give 1.44 and is capped at 1.
        const double ptX = box.width() * wIn * 72 / std::abs(x1 - x0);
        const double ptY = box.height() * hIn * 72 / std::abs(y1 - y0);
        double narrowest = std::numeric_limits<double>::infinity();
        for (const auto &a : ax->artists())
            if (a->kind() == plot::Artist::Kind::Rectangle) {
                const auto *r = static_cast<const plot::Rectangle *>(a.get());
                // On a log axis one data unit has no fixed length, so bars are not measured;
                // `narrowest` stays infinite and the edge falls back to 1 pt.
                const double w =
                    vertical ? (logScale ? 0 : r->width * ptX) : (logScale ? 0 : r->height * ptY);
                if (w > 0)
                    narrowest = std::min(narrowest, w);
            }
        const double lw = std::isfinite(narrowest) ? std::min(1.0, 0.1 * narrowest) : 1.0;
        for (const auto &a : ax->artists())
            if (a->kind() == plot::Artist::Kind::Rectangle)
                static_cast<plot::Rectangle *>(a.get())->linewidth = lw;
    }
    if (hasHue && !hue.levels.empty()) {
        // The legend stands beside the grid, in an axes of its own, in level order.
        const auto [wIn, hIn] = f->get_size_inches();
        // The share of the width that belongs to the facets: two columns plus the legend inch give
        // 10 / 11, about 0.91. The grid is pulled in to end at least 0.01 before it, and the
        // legend axes take the rest.
        const double right = 5.0 * ncols / wIn;
        f->subplots_adjust({}, {}, std::min(f->subplotpars().right, right - 0.01), {});
        plot::Axes *lax = f->add_axes(plot::Bbox{right, 0.0, 1.0, 1.0});
        lax->set_axis_off();
        const bool patches = o.kind == "hist" || (o.kind == "kde" && kdeFill);
        for (size_t i = 0; i < hue.levels.size(); ++i) {
            const plot::Rgba c = colors[i];
            if (patches) {
                // This polygon has no points and paints nothing itself; it just carries a colour
                // and label for legend() to collect, so it must be added before that call.
                auto p = std::make_unique<plot::Polygon>();
                p->facecolor = plot::Rgba{c.r, c.g, c.b, o.kind == "hist" ? barAlpha : kdeAlpha};
                p->edgecolor =
                    o.kind == "hist" ? plot::Rgba{0, 0, 0, 1} : plot::Rgba{c.r, c.g, c.b, 1};
                p->linewidth = 1;
                p->set_label(levelText(hue.levels[i]));
                lax->add_patch(std::move(p));
            } else {
                auto l = std::make_unique<plot::Line2D>();
                l->color = c;
                l->set_label(levelText(hue.levels[i]));
                lax->add_artist(std::move(l));
            }
        }
        lax->set_xlim(0, 1);
        lax->set_ylim(0, 1);
        plot::Legend &legend = lax->legend(plot::legendLocCode("center left"));
        legend.title = columnKeyword(kw, "hue");
        legend.frameon = false;
        // The view draws no legend title: it goes above the entries as a text.
        const double dpi = f->get_dpi();
        // The legend height as a fraction of the figure height, which fits because these axes span
        // the full height. A legend 100 px high in a 500 px figure puts the top of the title at
        // 0.6.
        const double legendH = lax->legendSize().second / (hIn * dpi);
        plot::Text *t = lax->text(0.05, 0.5 + legendH / 2, legend.title, plot::Coords::Axes);
        t->va = "top";
        legendAxes = lax;
    }
    // Hands over the finished figure, which keeps the axes that `axs` and `legendAxes` point to.
    // The canvas is set up in this call, so the redraw request follows it.
    buildui(f);
    canvas->draw_idle();
}

// Draws the two-column form on the same grid of facets. A null `hue`, `rows` or `cols` means that
// split is unused; `facet` is the per-row index made by draw(), empty for a single axes.
void Displot::drawBivariate(const ValueDict &kw, const OrvSeriers &xcol, const OrvSeriers &ycol,
                            const StatLevels *hue, const StatLevels *rows, const StatLevels *cols,
                            const std::vector<int> &facet, const std::string &kind,
                            const std::string &palette, plot::Rgba single, bool fill)
{
    if (kind != "hist" && kind != "kde")
        throw std::invalid_argument("displot: \"kind\" must be hist, kde or ecdf, not \"" + kind +
                                    "\"");
    const std::vector<double> x = numbers(xcol), y = numbers(ycol);
    const int nrows = rows ? std::max<int>(1, int(rows->levels.size())) : 1;
    const int ncols = cols ? std::max<int>(1, int(cols->levels.size())) : 1;
    // Each hue level of each facet is a mesh of its own: counted before any is made.
    if (hue)
        checkCount("hue", hue->levels.size() * size_t(nrows * ncols),
                   "groups, " + countText(hue->levels.size()) + " hue levels in each of " +
                       countText(size_t(nrows * ncols)) + " facets",
                   kMostGroups, "groups");
    std::vector<plot::Rgba> colors;
    // Hue levels take palette colours here, numeric ones included; "hue_norm" is read just in the
    // one-column path.
    if (hue)
        colors = statPalette(palette, hue->levels.size());
    auto f = std::make_shared<plot::Figure>(5.0 * ncols + (hue ? 1.0 : 0.0), 5.0 * nrows, 100.0);
    axs = f->subplots(nrows, ncols, "all", "all");
    // One group per facet and hue level, normalised and coloured over them all.
    const size_t levels = hue ? hue->levels.size() : 1;
    // Groups are laid out facet by facet: with 3 hue levels, level 1 of facet 2 is group 7. If all
    // hue cells are missing there are no groups, so the divisions by `levels` below are not
    // reached.
    std::vector<BivariateGroup> groups(axs.size() * levels);
    for (size_t g = 0; g < groups.size(); ++g) {
        groups[g].ax = axs[g / levels];
        groups[g].color = hue ? colors[g % levels] : single;
    }
    for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
        // A point needs both coordinates, so a row with one unusable value is dropped whole. Rows
        // with no facet or no hue level are dropped next, which also keeps the group subscript
        // valid.
        if (!std::isfinite(x[i]) || !std::isfinite(y[i]))
            continue;
        const int fc = facet.empty() ? 0 : facet[i];
        const int level = hue ? hue->index[i] : 0;
        if (fc < 0 || level < 0)
            continue;
        BivariateGroup &g = groups[size_t(fc) * levels + size_t(level)];
        g.x.push_back(x[i]);
        g.y.push_back(y[i]);
    }
    if (kind == "hist")
        drawBivariateHist(groups, binsKeyword(kw));
    else
        drawBivariateKde(groups, fill);
    const std::string xname = columnKeyword(kw, "x"), yname = columnKeyword(kw, "y");
    for (int r = 0; r < nrows; ++r)
        for (int c = 0; c < ncols; ++c) {
            plot::Axes *ax = axs[size_t(r) * size_t(ncols) + size_t(c)];
            ax->set_xlabel(r == nrows - 1 ? xname : std::string());
            ax->set_ylabel(c == 0 ? yname : std::string());
            std::string title;
            if (rows && r < int(rows->levels.size()))
                title = columnKeyword(kw, "row") + " = " + levelText(rows->levels[size_t(r)]);
            if (cols && c < int(cols->levels.size()))
                title += (title.empty() ? "" : " | ") + columnKeyword(kw, "col") + " = " +
                         levelText(cols->levels[size_t(c)]);
            if (!title.empty()) {
                ax->set_title(title);
                ax->titleCenter.fontsize = 10;
            }
            ax->spines[1].visible = false;
            ax->spines[3].visible = false;
            ax->autoscale_view();
        }
    f->tight_layout();
    labelOuter(axs, nrows, ncols);
    // Cleared first, because the branch below sets it just when there are hue levels to list.
    legendAxes = nullptr;
    if (hue && !hue->levels.empty()) {
        const auto [wIn, hIn] = f->get_size_inches();
        const double right = 5.0 * ncols / wIn;
        f->subplots_adjust({}, {}, std::min(f->subplotpars().right, right - 0.01), {});
        plot::Axes *lax = f->add_axes(plot::Bbox{right, 0.0, 1.0, 1.0});
        lax->set_axis_off();
        // The legend entries mirror the drawing: colour patches for meshes and filled densities,
        // line samples for unfilled contours.
        const bool patches = kind == "hist" || fill;
        for (size_t i = 0; i < hue->levels.size(); ++i) {
            if (patches) {
                auto p = std::make_unique<plot::Polygon>();
                p->facecolor = colors[i];
                p->edgecolor.reset();
                p->set_label(levelText(hue->levels[i]));
                lax->add_patch(std::move(p));
            } else {
                auto l = std::make_unique<plot::Line2D>();
                l->color = colors[i];
                l->set_label(levelText(hue->levels[i]));
                lax->add_artist(std::move(l));
            }
        }
        lax->set_xlim(0, 1);
        lax->set_ylim(0, 1);
        plot::Legend &legend = lax->legend(plot::legendLocCode("center left"));
        legend.title = columnKeyword(kw, "hue");
        legend.frameon = false;
        // The title is placed after legend() has collected the entries, since its height depends
        // on how many there are.
        const double legendH = lax->legendSize().second / (hIn * f->get_dpi());
        plot::Text *t = lax->text(0.05, 0.5 + legendH / 2, legend.title, plot::Coords::Axes);
        t->va = "top";
        legendAxes = lax;
    }
    buildui(f);
    canvas->draw_idle();
}

} // namespace orvane::visualization
