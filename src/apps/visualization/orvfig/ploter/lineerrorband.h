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
};

// The shared-x stack ("Linesharedx"): one axes per Y column in one column without gaps, all
// following the bottom axes' x; the first Y column at the bottom ("errfill0" in the last row).
class Linesharedx : public OrvPlotter {
    Q_OBJECT
public:
    explicit Linesharedx(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;
};

// The twin-axes chart ("Linetwinxy"): the first Y on "ax0", every further Y on its twin "ax1",
// which shares x (a second y scale) or y (a second x scale) as the user answers.
class Linetwinxy : public OrvPlotter {
    Q_OBJECT
public:
    explicit Linetwinxy(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;
};

// The line with side histograms ("Linehistcombo"): per Y column one row of a line (with its
// band) and, sharing its y axis, a horizontal histogram of the same values; the first Y column
// in the bottom row ("ax{r}0" and "ax{r}1" in row r).
class Linehistcombo : public OrvPlotter {
    Q_OBJECT
public:
    explicit Linehistcombo(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;
};

// The plot data of pair i with the error column at position i when there is one of the
// pair's length; a line left without a band is logged naming it.
std::shared_ptr<XYErrData> bandData(const PlotInput &data, size_t i, const OrvSeriers &x,
                                    const OrvSeriers &y);

} // namespace orvane::visualization
