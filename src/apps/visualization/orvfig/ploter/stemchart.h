#pragma once

#include "apps/visualization/orvfig/artistrecords.h"
#include "apps/visualization/plotterprotocol.h"

#include <memory>
#include <string>

namespace orvane::visualization {

// The stem chart ("Stemchart1ax"): every Y column a stem plot over its paired X column on
// "ax0"; stem sets "stem0", "stem1", ... with the line formats "C0-", "C1-", ...
class Stemchart : public OrvPlotter {
    Q_OBJECT
public:
    explicit Stemchart(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;
    // Builds, draws and registers one stem set.
    void creatartist(const std::string &name, std::shared_ptr<const XYData> plotdata,
                     plot::Axes *ax, NamePair longnames, NamePair units,
                     const std::string &linefmt);

private:
    plot::Axes *creatax(int rows = 1, int cols = 1, bool build = false);
};

} // namespace orvane::visualization
