#pragma once

#include "apps/visualization/orvfig/artistrecords.h"
#include "apps/visualization/plotterprotocol.h"

namespace orvane::visualization {

// The twin-axes chart ("Linetwinxy"): the first Y on "ax0", every further Y on its twin "ax1",
// which shares x (a second y scale) or y (a second x scale) as the user answers.
class Linetwinxy : public OrvPlotter {
    Q_OBJECT
public:
    explicit Linetwinxy(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;

private:
    void creatlineartist(const std::string &name, std::shared_ptr<XYErrData> plotdata,
                         plot::Axes *ax, NamePair longnames, NamePair units);
};

} // namespace orvane::visualization
