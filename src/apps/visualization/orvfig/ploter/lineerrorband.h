#pragma once

#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/plotterprotocol.h"

#include <memory>
#include <string>

namespace orvane::visualization {

struct XYErrData;

// The error-band chart ("Lineerrorband1ax"): every Y column a line over its paired X column
// on "ax0", with a band from the error column at its position ("errfill0", "errfill1", ...).
class Lineerrorband : public OrvPlotter {
    Q_OBJECT
public:
    explicit Lineerrorband(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;
    void creatartist(const std::string &name, std::shared_ptr<XYErrData> plotdata, plot::Axes *ax,
                     NamePair longnames, NamePair units);

private:
    plot::Axes *creatax(int rows = 1, int cols = 1, bool build = false);
};

// The plot data of pair i with the error column at position i when there is one of the
// pair's length; a line left without a band is logged naming it.
std::shared_ptr<XYErrData> bandData(const PlotInput &data, size_t i, const OrvSeriers &x,
                                    const OrvSeriers &y);

} // namespace orvane::visualization
