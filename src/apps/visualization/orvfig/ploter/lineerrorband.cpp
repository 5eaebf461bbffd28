/*
 * Draws lines with an optional error band, one per X/Y pair, on a single axes. bandData assembles
 * each pair's data and decides whether the band can be drawn; a problem with the error column
 * costs the band, not the line. creatlineartist is a free function so that the combined line and
 * histogram figure can draw the same artist on its own window.
 */
#include "apps/visualization/orvfig/ploter/lineerrorband.h"
#include "apps/visualization/orvfig/ploter/lineerrorband_p.h"

#include "apps/visualization/countguard.h"
#include "apps/visualization/orvfig/artist/orvlinewithfill.h"
#include "apps/visualization/orvfig/ploter/linechart.h"
#include "lib/plot/figure.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLineband, "orvane.apps.visualization.orvfig.ploter.lineerrorband")

namespace orvane::visualization {

std::shared_ptr<XYErrData> bandData(const PlotInput &data, size_t i, const OrvSeriers &x,
                                    const OrvSeriers &y)
{
    // yerr starts unset, and each early return below hands back the line in that state.
    auto d = std::make_shared<XYErrData>(XYErrData{numbers(x), numbers(y), std::nullopt});
    // Without the role no band was asked for, so nothing is logged.
    if (!data.hasRole("yerr"))
        return d;
    const std::vector<OrvSeriers> &errs = data.role("yerr");
    const std::string line = "line " + std::to_string(i) + " (" + pairNames(x, y).second + ")";
    // With three pairs and two error columns, pair 2 ends up here.
    if (i >= errs.size()) {
        qCInfo(lcLineband, "%s has no error column: drawn without a band", line.c_str());
        return d;
    }
    std::vector<double> e;
    try {
        // Converted into a local first, so a failure leaves d untouched. Errors other than
        // invalid_argument pass on to the caller.
        e = numbers(errs[i]);
    } catch (const std::invalid_argument &err) {
        // A column that is no numbers (text) leaves this line without a band, like a missing one.
        qCInfo(lcLineband, "%s: its error column cannot be read (%s): drawn without a band",
               line.c_str(), err.what());
        return d;
    }
    // Errors belong to points by index, so a column of another length is dropped whole and not cut
    // or padded.
    if (e.size() != d->y.size()) {
        qCWarning(lcLineband,
                  "%s: its error column holds %zu values for %zu points: drawn "
                  "without a band",
                  line.c_str(), e.size(), d->y.size());
        return d;
    }
    d->yerr = std::move(e);
    return d;
}

void creatlineartist(Fig2DCore &w, const std::string &name, std::shared_ptr<XYErrData> plotdata,
                     plot::Axes *ax, NamePair longnames, NamePair units)
{
    auto band = std::make_shared<OrvLine2dfill>(name, std::move(plotdata), ax, std::move(longnames),
                                                std::move(units));
    band->create();
    w.addartist(ax, band->name, band);
}

Lineerrorband::Lineerrorband(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/lineerror_blue.svg", "Lineerrorband1ax", true, "Lineerrorband");
}

plot::Axes *Lineerrorband::creatax(int rows, int cols, bool build)
{
    return visualization::creatax(*this, rows, cols, build);
}

void Lineerrorband::_plot(const PlotInput &data)
{
    const auto pairs = pairXY(data);
    checkYColumns("Lineerrorband1ax", pairs.size());
    plot::Axes *ax = creatax();
    for (size_t i = 0; i < pairs.size(); ++i) {
        const auto &[x, y] = pairs[i];
        // The same i picks the pair, its error column and the artist's name, so a line without a
        // band does not shift the ones after it.
        creatartist("errfill" + std::to_string(i), bandData(data, i, x, y), ax, pairNames(x, y),
                    pairUnits(x, y));
    }
    setupio->get_axparm(axobnameOf(ax));
    getfigprops();
}

void Lineerrorband::creatartist(const std::string &name, std::shared_ptr<XYErrData> plotdata,
                                plot::Axes *ax, NamePair longnames, NamePair units)
{
    visualization::creatlineartist(*this, name, std::move(plotdata), ax, std::move(longnames),
                                   std::move(units));
}

} // namespace orvane::visualization
