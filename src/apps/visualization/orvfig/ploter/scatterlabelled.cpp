#include "apps/visualization/orvfig/ploter/scatterlabelled.h"

#include "apps/visualization/countguard.h"

#include "apps/visualization/orvfig/artist/orvscatter.h"
#include "apps/visualization/orvfig/artistrecords.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "lib/plot/figure.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcScatterlabelled, "orvane.apps.visualization.orvfig.ploter.scatterlabelled")

namespace orvane::visualization {

namespace {

std::string headerText(const Value &v)
{
    return v.isText() ? v.text() : labelText(v);
}

// Groups in ascending label order (numbers by value, texts after them by text), so that
// the colours of a redrawn clustering follow the cluster numbers.
struct LabelOrder {
    bool operator()(const Value &a, const Value &b) const
    {
        const bool na = a.isNumber(), nb = b.isNumber();
        if (na != nb)
            return na;
        if (na)
            return a.toDouble() < b.toDouble();
        return labelText(a) < labelText(b);
    }
};

// The groups of a label column: each row's group (-1 for no label) and each group's name, in
// LabelOrder (named only when there are no more than the guard allows).
struct Grouping {
    std::vector<int32_t> of;
    size_t count = 0;
    std::vector<std::string> names;
};

// Number columns group on their cells, not on a Value per row (a clustering has 1e5 rows and a
// few labels); a group's name is its first row's value, as the map of Values kept it.
std::optional<Grouping> numberGroups(const frame::Column &c, size_t most)
{
    const size_t n = c.size();
    Grouping g;
    g.of.assign(n, -1);
    if (c.dtype() == frame::DType::Int64) {
        const std::span<const int64_t> v = c.i64();
        if (n == 0)
            return g;
        const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
        const uint64_t span = uint64_t(*hi) - uint64_t(*lo);
        std::vector<int64_t> keys;
        if (span < (uint64_t(1) << 16)) {
            std::vector<uint8_t> seen(size_t(span) + 1, 0);
            for (int64_t x : v)
                seen[size_t(uint64_t(x) - uint64_t(*lo))] = 1;
            for (size_t k = 0; k < seen.size(); ++k)
                if (seen[k])
                    keys.push_back(int64_t(uint64_t(*lo) + k));
            std::vector<int32_t> id(seen.size(), -1);
            for (size_t k = 0; k < keys.size(); ++k)
                id[size_t(uint64_t(keys[k]) - uint64_t(*lo))] = int32_t(k);
            for (size_t r = 0; r < n; ++r)
                g.of[r] = id[size_t(uint64_t(v[r]) - uint64_t(*lo))];
        } else {
            keys.assign(v.begin(), v.end());
            std::sort(keys.begin(), keys.end());
            keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
            for (size_t r = 0; r < n; ++r)
                g.of[r] = int32_t(std::lower_bound(keys.begin(), keys.end(), v[r]) - keys.begin());
        }
        g.count = keys.size();
        for (size_t k = 0; g.count <= most && k < keys.size(); ++k)
            g.names.push_back(labelText(Value(static_cast<long long>(keys[k]))));
        return g;
    }
    if (c.dtype() != frame::DType::Float64)
        return std::nullopt;
    const std::span<const double> v = c.f64();
    std::vector<double> keys;
    keys.reserve(n);
    for (double x : v)
        if (!std::isnan(x))
            keys.push_back(x == 0 ? 0.0 : x);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::vector<size_t> first(keys.size(), n);
    for (size_t r = 0; r < n; ++r) {
        if (std::isnan(v[r]))
            continue;
        const size_t k = size_t(std::lower_bound(keys.begin(), keys.end(), v[r] == 0 ? 0.0 : v[r]) -
                                keys.begin());
        g.of[r] = int32_t(k);
        first[k] = std::min(first[k], r);
    }
    g.count = keys.size();
    for (size_t k = 0; g.count <= most && k < keys.size(); ++k)
        g.names.push_back(labelText(Value(v[first[k]])));
    return g;
}

// Any other column by its values, in LabelOrder; none and NaN are no label.
Grouping valueGroups(const ValueList &values)
{
    std::map<Value, int32_t, LabelOrder> ids;
    for (const Value &v : values)
        if (!(v.isNone() || (v.isFloat() && std::isnan(v.toDouble()))))
            ids.emplace(v, 0);
    Grouping g;
    int32_t k = 0;
    for (auto &[value, id] : ids) {
        id = k++;
        g.names.push_back(labelText(value));
    }
    g.count = g.names.size();
    g.of.reserve(values.size());
    for (const Value &v : values) {
        const bool none = v.isNone() || (v.isFloat() && std::isnan(v.toDouble()));
        g.of.push_back(none ? -1 : ids.find(v)->second);
    }
    return g;
}

// A column's numbers: a number column's own cells, else converted into `copy`.
std::span<const double> numbersOf(const OrvSeriers &s, std::vector<double> &copy)
{
    const frame::Column &c = s.data().column();
    if (c.dtype() == frame::DType::Float64)
        return c.f64();
    copy = numbers(s);
    return copy;
}

} // namespace

ScatterNlabel::ScatterNlabel(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/sclabel_blue.svg", "Scatternlabel", false, "ScatterN");
}

std::pair<int, int> ScatterNlabel::setaxesgrid(int nums)
{
    return askColumnGrid(this, nums);
}

void ScatterNlabel::_plot(const PlotInput &data)
{
    std::vector<OrvSeriers> xs = data.role("X");
    const std::vector<OrvSeriers> &ys = data.role("Y");
    const std::vector<OrvSeriers> &labels = data.role("label");
    if (xs.empty() || ys.empty())
        throw std::invalid_argument("one X and Y must be selected at least!");
    while (xs.size() < ys.size())
        xs.push_back(xs.back());
    // One scatter per label value: a continuous column as the label is refused before any axes.
    std::vector<Grouping> groupings;
    for (size_t i = 0; i < labels.size() && i < ys.size(); ++i) {
        std::optional<Grouping> g = numberGroups(labels[i].data().column(), kMostLabelGroups);
        if (!g) {
            checkDistinct("label", headerText(labels[i].longname()), distinctValues(labels[i]),
                          kMostLabelGroups);
            g = valueGroups(labels[i].values());
        } else {
            checkDistinct("label", headerText(labels[i].longname()), g->count, kMostLabelGroups);
        }
        groupings.push_back(std::move(*g));
    }
    if (labels.empty())
        qCWarning(lcScatterlabelled,
                  "no label data is selected! Maybe you could use scatter to plot this datasets.");
    const auto [rows, cols] = setaxesgrid(int(ys.size()));
    buildgridspec(rows, cols, true, int(ys.size()));

    std::vector<std::string> axesNames = axs().keys();
    const std::size_t pairs = std::min({xs.size(), ys.size(), axesNames.size()});
    for (std::size_t i = 0; i < pairs; ++i) {
        plot::Axes *ax = axs().at(axesNames[i]).ax;
        const NamePair longnames{headerText(xs[i].longname()), headerText(ys[i].longname())};
        const NamePair units{headerText(xs[i].unit()), headerText(ys[i].unit())};
        std::vector<double> xcopy, ycopy;
        const std::span<const double> x = numbersOf(xs[i], xcopy), y = numbersOf(ys[i], ycopy);
        auto addScatter = [&](std::vector<double> px, std::vector<double> py,
                              const std::string &name, bool group) {
            creatScatterartist(name, std::make_shared<XYData>(XYData{std::move(px), std::move(py)}),
                               ax, longnames, units, group);
        };
        if (i < labels.size()) {
            const Grouping &g = groupings.at(i);
            if (g.of.size() != x.size() || g.of.size() != y.size())
                throw std::invalid_argument(
                    "the label column holds " + std::to_string(g.of.size()) + " values for " +
                    std::to_string(std::min(x.size(), y.size())) + " points");
            // Points without a label are one group of their own, drawn after the others, so
            // that no point of the pair is lost.
            const size_t k = g.names.size();
            std::vector<size_t> counts(k + 1, 0);
            for (int32_t id : g.of)
                ++counts[id < 0 ? k : size_t(id)];
            std::vector<std::vector<double>> px(k + 1), py(k + 1);
            for (size_t j = 0; j <= k; ++j) {
                px[j].reserve(counts[j]);
                py[j].reserve(counts[j]);
            }
            for (size_t r = 0; r < g.of.size(); ++r) {
                const size_t j = g.of[r] < 0 ? k : size_t(g.of[r]);
                px[j].push_back(x[r]);
                py[j].push_back(y[r]);
            }
            for (size_t j = 0; j < k; ++j)
                addScatter(std::move(px[j]), std::move(py[j]), "label_" + g.names[j], true);
            if (counts[k] > 0)
                addScatter(std::move(px[k]), std::move(py[k]), "label_nan", true);
        } else {
            addScatter({x.begin(), x.end()}, {y.begin(), y.end()}, "sc" + std::to_string(i), false);
            ax->legend();
        }
        setupio->get_axparm(axesNames[i]);
    }
    getfigprops();
}

void ScatterNlabel::creatScatterartist(const std::string &name, std::shared_ptr<XYData> plotdata,
                                       plot::Axes *ax, NamePair longnames, NamePair units,
                                       bool group)
{
    auto sc = Artistobj::createscatter(std::move(plotdata), ax, std::move(longnames),
                                       std::move(units), name);
    // A group's legend entry is its scatter's name, "label_" and the group's value; the
    // ungrouped scatter's is its Y column's name.
    if (group) {
        sc->artist()->set_label(name);
        sc->parmsetter(sc->parmgetter());
    }
    addartist(ax, sc->name, sc);
}

} // namespace orvane::visualization
