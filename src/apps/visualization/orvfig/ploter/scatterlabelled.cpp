#include "apps/visualization/orvfig/ploter/scatterlabelled.h"

#include "apps/visualization/countguard.h"

#include "apps/visualization/orvfig/artist/orvscatter.h"
#include "apps/visualization/orvfig/artistrecords.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "lib/plot/figure.h"

#include <algorithm>
#include <cmath>
#include <map>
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
    for (size_t i = 0; i < labels.size() && i < ys.size(); ++i)
        checkDistinct("label", headerText(labels[i].longname()), distinctValues(labels[i]),
                      kMostLabelGroups);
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
        const std::vector<double> x = numbers(xs[i]), y = numbers(ys[i]);
        auto addScatter = [&](std::vector<double> px, std::vector<double> py,
                              const std::string &name, bool group) {
            creatScatterartist(name, std::make_shared<XYData>(XYData{std::move(px), std::move(py)}),
                               ax, longnames, units, group);
        };
        if (i < labels.size()) {
            const ValueList values = labels[i].values();
            if (values.size() != x.size() || values.size() != y.size())
                throw std::invalid_argument(
                    "the label column holds " + std::to_string(values.size()) + " values for " +
                    std::to_string(std::min(x.size(), y.size())) + " points");
            std::map<Value, std::vector<std::size_t>, LabelOrder> groups;
            // Points without a label are one group of their own, drawn after the others, so
            // that no point of the pair is lost.
            std::vector<std::size_t> unlabelled;
            for (std::size_t r = 0; r < values.size(); ++r) {
                const Value &v = values[r];
                if (v.isNone() || (v.isFloat() && std::isnan(v.toDouble())))
                    unlabelled.push_back(r);
                else
                    groups[v].push_back(r);
            }
            for (const auto &[value, rowsOf] : groups) {
                std::vector<double> px, py;
                px.reserve(rowsOf.size());
                py.reserve(rowsOf.size());
                for (std::size_t r : rowsOf) {
                    px.push_back(x[r]);
                    py.push_back(y[r]);
                }
                addScatter(std::move(px), std::move(py), "label_" + labelText(value), true);
            }
            if (!unlabelled.empty()) {
                std::vector<double> px, py;
                for (std::size_t r : unlabelled) {
                    px.push_back(x[r]);
                    py.push_back(y[r]);
                }
                addScatter(std::move(px), std::move(py), "label_nan", true);
            }
        } else {
            addScatter(x, y, "sc" + std::to_string(i), false);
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
