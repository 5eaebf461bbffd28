#pragma once

#include "apps/visualization/orvfig/artistrecords.h"
#include "apps/visualization/plotterprotocol.h"

#include <QLoggingCategory>

#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcScatterlabelled)

namespace orvane::visualization {

// The scatter-by-label figure (type "Scatternlabel", label "ScatterN"): one axes per Y column;
// a pair with a label column is split into one scatter per distinct label ("label_3",
// "label_-1", ...; missing labels together as "label_nan"), a pair without one is the
// scatter "sc<i>" with a legend. The clustering
// window embeds one as its live plot.
class ScatterNlabel : public OrvPlotter {
    Q_OBJECT
public:
    explicit ScatterNlabel(QWidget *parent = nullptr);

    // (rows, cols) for `nums` axes; above one axes the user is asked for the column count
    // (2 when the question is cancelled, a 1 x 1 grid for 0).
    std::pair<int, int> setaxesgrid(int nums);
    // Roles "X", "Y" and "label" (all present; "label" may be empty). Throws
    // std::invalid_argument "one X and Y must be selected at least!" when X or Y is empty,
    // and when a label column's length differs from its pair's.
    void _plot(const PlotInput &data) override;

private:
    // `group`: a scatter of one label value, listed in the legend under its name.
    void creatScatterartist(const std::string &name, std::shared_ptr<XYData> plotdata,
                            plot::Axes *ax, NamePair longnames, NamePair units, bool group = false);
};

} // namespace orvane::visualization
