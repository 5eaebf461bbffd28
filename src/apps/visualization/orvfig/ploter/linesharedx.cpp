#include "apps/visualization/orvfig/ploter/linesharedx.h"

#include "apps/visualization/countguard.h"
#include "apps/visualization/orvfig/artist/orvlinewithfill.h"
#include "apps/visualization/orvfig/ploter/linechart.h"
#include "apps/visualization/orvfig/ploter/lineerrorband.h"
#include "apps/visualization/orvfig/ploter/lineerrorband_p.h"
#include "lib/plot/figure.h"
#include "lib/plot/ticker.h"

namespace orvane::visualization {

Linesharedx::Linesharedx(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/lineerror_blue.svg", "Linesharedx", true, "Linesharedx");
}

void Linesharedx::creatax(int rows)
{
    setupio->gs = setupio->fig->add_gridspec(rows, 1);
    // The bottom axes first; the others follow its x and are registered upwards.
    plot::Axes *bottom = setupio->fig->add_subplot(setupio->gs->cell(rows - 1, 0));
    addaxs(bottom, "ax" + std::to_string(rows - 1), std::nullopt, cellIndex(rows - 1, 0));
    for (int r = rows - 2; r >= 0; --r) {
        plot::Axes *ax = setupio->fig->add_subplot(setupio->gs->cell(r, 0));
        ax->sharex(bottom);
        addaxs(ax, "ax" + std::to_string(r), std::nullopt, cellIndex(r, 0));
    }
    setupio->fig->subplots_adjust({}, {}, {}, {}, {}, 0.0);
}

void Linesharedx::_plot(const PlotInput &data)
{
    const auto pairs = pairXY(data);
    checkYColumns("Linesharedx", pairs.size(), "axes");
    creatax(int(pairs.size()));
    // The k-th line goes to the k-th registered axes: the bottom one first.
    std::vector<plot::Axes *> axes;
    for (const std::string &name : axs().keys())
        axes.push_back(axs().at(name).ax);
    plot::Axes *bottom = axes.front();
    for (size_t k = 0; k < pairs.size() && k < axes.size(); ++k) {
        const auto &[x, y] = pairs[k];
        plot::Axes *ax = axes[k];
        creatartist("errfill" + std::to_string(k), bandData(data, k, x, y), ax, pairNames(x, y),
                    pairUnits(x, y));
        ax->margins(0.0, 0.0);
        if (k > 0) {
            hideSharedTickLabels(ax->xaxis);
            setupio->get_axparm(axobnameOf(ax), false, true, false, true);
        }
    }
    // The bottom axes' record holds the x range of the whole stack: taken before the upper
    // lines, it would give a reopened stack the first line's range alone.
    setupio->get_axparm(axobnameOf(bottom));
    getfigprops();
}

void Linesharedx::creatartist(const std::string &name, std::shared_ptr<XYErrData> plotdata,
                              plot::Axes *ax, NamePair longnames, NamePair units)
{
    visualization::creatlineartist(*this, name, std::move(plotdata), ax, std::move(longnames),
                                   std::move(units));
}

void Linesharedx::loadfig(h5::HDFStore &hf, const h5::Group &figgroup)
{
    OrvPlotter::loadfig(hf, figgroup);
    // The upper axes follow the bottom one's x without their tick labels, under the label
    // their own line gave them.
    for (const std::string &name : sharedWithoutPart(*setupio, 'x')) {
        plot::Axes *ax = setupio->axs.at(name).ax;
        hideSharedTickLabels(ax->xaxis);
        for (const auto &entry : setupio->figureArtists().at(name))
            if (const auto *line = dynamic_cast<const OrvLine2dfill *>(entry.second.get()))
                ax->set_xlabel(line->xlabel());
    }
}

} // namespace orvane::visualization
